#include "collections.h"

// Collections are always stored in place through their Serialize, never as
// objects with a class tag, so a stream cannot create one.
IMPLEMENT_DYNAMIC(CObList, CObject)
IMPLEMENT_DYNAMIC(CObArray, CObject)
IMPLEMENT_DYNAMIC(CStringArray, CObject)
IMPLEMENT_DYNAMIC(CMapUIntToString, CObject)

void CObList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<ULONGLONG>(GetCount()));
        for (CObject* o : *this)
            ar << o;
    } else {
        const ULONGLONG n = ar.ReadCount();
        ar.CheckCount(n, 2); // every element takes at least a tag word
        for (ULONGLONG i = 0; i < n; ++i)
            AddTail(ar.ReadObject(nullptr));
    }
}

void CObArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<ULONGLONG>(GetSize()));
        for (CObject* o : m_v)
            ar << o;
    } else {
        const ULONGLONG n = ar.ReadCount();
        ar.CheckCount(n, 2);
        m_v.assign(static_cast<size_t>(n), nullptr);
        for (size_t i = 0; i < n; ++i)
            m_v[i] = ar.ReadObject(nullptr);
    }
}

void CStringArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(m_v.size());
        for (const CString& s : m_v)
            ar << s;
    } else {
        const ULONGLONG n = ar.ReadCount();
        ar.CheckCount(n, 1);
        m_v.assign(static_cast<size_t>(n), CString());
        for (CString& s : m_v)
            ar >> s;
    }
}

void CMapUIntToString::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<ULONGLONG>(m_count));
        ForEach([&](UINT k, const CString& v) { ar << k << v; });
    } else {
        const ULONGLONG n = ar.ReadCount();
        ar.CheckCount(n, 5); // a key and at least a length byte
        for (ULONGLONG i = 0; i < n; ++i) {
            UINT k;
            CString v;
            ar >> k >> v;
            SetAtLoaded(k, v);
        }
    }
}
