// Helpers shared by the tests of stored streams.
#pragma once

#include "platform/afx.h"

#include <vector>

using Bytes = std::vector<BYTE>;

// The bytes write stores through an archive.
template <class W>
Bytes Store(W write)
{
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    write(ar);
    ar.Close();
    return f.Data();
}

// Reads bytes through an archive with read; gives the bytes read left unread.
template <class R>
ULONGLONG Load(const Bytes& bytes, R read)
{
    CMemFile f(bytes);
    CArchive ar(&f, CArchive::load);
    read(ar);
    return ar.BytesLeft();
}
