/*
 * Stores an empty string and an integer in a memory file, checks the exact bytes, then rewinds and
 * loads both back.
 */
#include "platform/afx.h"

#include <gtest/gtest.h>

TEST(Smoke, ArchiveRoundTrip)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar << CString(u"") << int32_t(7);
        ar.Close();
    }
    EXPECT_EQ(f.Data(), (std::vector<BYTE>{0xFF, 0xFE, 0xFF, 0x00, 7, 0, 0, 0}));
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CString s;
    int32_t v;
    ar >> s >> v;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(v, 7);
}
