// Common dialogs answered by a test script: file filters and names, default
// extensions, several files, colours and fonts.
#include "platform/ui/commondlg.h"

#include <gtest/gtest.h>

TEST(CommonDialogs, FileDialogReadsFiltersAndCompletesTheName)
{
    const char16_t* filter = u"Function Block Files (*.qfb)|*.qfb|Ladder Files (*.qld)|*.qld;*.QLD|All Files (*.*)|*.*||";
    struct Case {
        const char16_t* defExt;
        DWORD filterIndex;
        const char16_t* chosen;
        const char16_t* path;
    };
    const Case cases[] = {
        {u"qfb", 1, u"/home/u/Projects/pump", u"/home/u/Projects/pump.qfb"},
        {u"qfb", 2, u"/home/u/Projects/pump", u"/home/u/Projects/pump.qld"}, // the chosen filter's own extension
        {u"qfb", 3, u"/home/u/Projects/pump", u"/home/u/Projects/pump.qfb"}, // "*.*": the default extension
        {u"qfb", 1, u"/home/u/Projects/pump.v2", u"/home/u/Projects/pump.v2"},
        {nullptr, 1, u"/home/u/Projects/pump", u"/home/u/Projects/pump"}, // no default: nothing added
    };
    for (const Case& c : cases) {
        CFileDialog dlg(FALSE, c.defExt, u"Diagram1", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
        CScopedCommonDialogHook hook([&](CCommonDialog* d) {
            auto* f = dynamic_cast<CFileDialog*>(d);
            EXPECT_FALSE(f->IsOpenDialog());
            EXPECT_EQ(f->GetInitialFileName(), CString(u"Diagram1"));
            const auto& filters = f->GetFilters();
            EXPECT_EQ(filters.size(), 3u);
            EXPECT_EQ(filters[1].first, CString(u"Ladder Files (*.qld)"));
            EXPECT_EQ(filters[1].second, CString(u"*.qld;*.QLD"));
            f->SetResult({c.chosen}, c.filterIndex);
            return IDOK;
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetPathName(), CString(c.path)) << CString(c.chosen).ToUtf8();
    }
    CFileDialog saved(FALSE, u"qfb", nullptr, 0, filter);
    CScopedCommonDialogHook hook([](CCommonDialog* d) {
        dynamic_cast<CFileDialog*>(d)->SetResult({u"/p/a.qfb"});
        return IDOK;
    });
    ASSERT_EQ(saved.DoModal(), IDOK);
    EXPECT_EQ(saved.GetFileName(), CString(u"a.qfb"));
    EXPECT_EQ(saved.GetFileTitle(), CString(u"a"));
    EXPECT_EQ(saved.GetFileExt(), CString(u"qfb"));
    EXPECT_EQ(saved.GetFolderPath(), CString(u"/p"));
}

TEST(CommonDialogs, SeveralFilesCancelColourAndFont)
{
    CFileDialog open(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, u"Programs|*.qfb;*.qld||");
    {
        CScopedCommonDialogHook hook([](CCommonDialog* d) {
            EXPECT_TRUE(dynamic_cast<CFileDialog*>(d)->IsOpenDialog());
            dynamic_cast<CFileDialog*>(d)->SetResult({u"/p/a.qfb", u"/p/b.txt", u"/p/c.qld"});
            return IDOK;
        });
        ASSERT_EQ(open.DoModal(), IDOK);
    }
    std::vector<CString> names;
    for (POSITION pos = open.GetStartPosition(); pos;)
        names.push_back(open.GetNextPathName(pos));
    EXPECT_EQ(names, (std::vector<CString>{u"/p/a.qfb", u"/p/b.txt", u"/p/c.qld"}));
    {
        // A cancelled dialog leaves no name behind.
        CScopedCommonDialogHook hook([](CCommonDialog* d) {
            dynamic_cast<CFileDialog*>(d)->SetResult({u"/p/x.qfb"});
            return IDCANCEL;
        });
        EXPECT_EQ(open.DoModal(), IDCANCEL);
        EXPECT_EQ(open.GetStartPosition(), nullptr);
        EXPECT_TRUE(open.GetPathName().IsEmpty());
    }

    CColorDialog color(RGB(1, 2, 3));
    {
        CScopedCommonDialogHook hook([](CCommonDialog* d) {
            auto* c = dynamic_cast<CColorDialog*>(d);
            EXPECT_TRUE(c->m_cc.Flags & CC_RGBINIT);
            EXPECT_EQ(c->GetColor(), RGB(1, 2, 3));
            c->SetCurrentColor(RGB(255, 0, 0));
            return IDOK;
        });
        ASSERT_EQ(color.DoModal(), IDOK);
    }
    EXPECT_EQ(color.GetColor(), RGB(255, 0, 0));

    LOGFONT lf{};
    lf.lfHeight = -16;
    lf.lfWeight = 400;
    lf.SetFaceName(u"Liberation Sans");
    CFontDialog font(&lf, CF_SCREENFONTS | CF_EFFECTS);
    font.m_cf.rgbColors = RGB(0, 0, 255);
    {
        CScopedCommonDialogHook hook([](CCommonDialog* d) {
            auto* f = dynamic_cast<CFontDialog*>(d);
            EXPECT_EQ(f->m_lf.lfHeight, -16);
            EXPECT_TRUE(f->m_cf.Flags & CF_INITTOLOGFONTSTRUCT);
            EXPECT_EQ(f->GetColor(), RGB(0, 0, 255));
            LOGFONT chosen = f->m_lf;
            chosen.lfHeight = -27; // 20 points at 96 dots per inch
            chosen.lfWeight = 700;
            chosen.lfUnderline = 1;
            f->SetResult(chosen, RGB(255, 0, 0));
            return IDOK;
        });
        ASSERT_EQ(font.DoModal(), IDOK);
    }
    EXPECT_EQ(font.GetSize(), 203); // tenths of a point: 27 pixels are 20.25 points, rounded as MulDiv does
    EXPECT_EQ(font.GetColor(), RGB(255, 0, 0));
    EXPECT_TRUE(font.IsBold());
    EXPECT_TRUE(font.IsUnderline());
    LOGFONT out{};
    font.GetCurrentFont(&out);
    EXPECT_EQ(out.lfHeight, -27);
    EXPECT_EQ(out.FaceName(), CString(u"Liberation Sans"));
}
