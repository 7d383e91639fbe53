// The comment pages: a diagram comment's text, font and colour through its
// "Property" sheet with a scripted font dialog, its measured size, the
// growth of the diagram, and deletion by an empty text that Undo reverses.
#include "sheet_harness.h"

#include "properties/comment.h"
#include "resources/property_ids.h"

#include <QFontMetrics>

namespace {

using CommentTest = SheetHarness;

CInsCommentsPropSh& CommentSheet(CPropertySheet& sheet) { return dynamic_cast<CInsCommentsPropSh&>(sheet); }

TEST_F(CommentTest, TheFontDialogAndCancelLeaveTheCommentAsItWas)
{
    CBlockComment* comment = Comment();
    const std::vector<BYTE> before = SavedBytes();
    const int level = Level();
    LOGFONT red{};
    red.lfHeight = -27;
    red.SetFaceName(u"Sans");
    for (INT_PTR fontAnswer : {IDCANCEL, IDOK}) {
        CScopedCommonDialogHook fonts([&](CCommonDialog* dlg) {
            auto* font = dynamic_cast<CFontDialog*>(dlg);
            EXPECT_NE(font, nullptr);
            if (font)
                font->SetResult(red, RGB(255, 0, 0));
            return fontAnswer;
        });
        SelectComment(comment);
        EXPECT_EQ(RunModal([&](CPropertySheet& sheet) {
                      CInsComments& page = CommentSheet(sheet).m_page;
                      EXPECT_EQ(Text(&page, IDC_PAGE_COMMENT_TEXT), CString(u"Comment"));
                      page.SendMessage(
                          WM_COMMAND, MAKEWPARAM(IDC_COMMENT_FONT, BN_CLICKED),
                          reinterpret_cast<LPARAM>(Item(&page, IDC_COMMENT_FONT)->GetSafeHwnd()));
                      EXPECT_EQ(page.m_crEdit, fontAnswer == IDOK ? RGB(255, 0, 0) : COLORREF(0));
                      sheet.PressButton(PSBTN_CANCEL);
                  }),
                  1);
    }
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_EQ(Level(), level);
}

// The measured size: one line at least as wide as "Comment"; three lines of
// which the second is the longest get its width and three line heights.
TEST_F(CommentTest, OkMeasuresTheTextAndIsOneUndoLevel)
{
    CBlockComment* comment = Comment();
    const struct {
        const char16_t* text;
        int lines;
    } cases[] = {{u"x", 1}, {u"a\r\na much longer second line\r\nb", 3}};
    for (const auto& c : cases) {
        const int level = Level();
        SelectComment(comment);
        int lineHeight = 0, commentWidth = 0, longest = 0;
        RunModal([&](CPropertySheet& sheet) {
            CInsComments& page = CommentSheet(sheet).m_page;
            SetText(&page, IDC_PAGE_COMMENT_TEXT, c.text);
            sheet.PressButton(PSBTN_OK);
            lineHeight = page.m_nLineCount ? page.m_nTextHeight / page.m_nLineCount : 0;
        });
        EXPECT_EQ(comment->m_strText, CString(c.text));
        EXPECT_EQ(comment->m_nLines, c.lines);
        EXPECT_GT(lineHeight, 0);
        EXPECT_EQ(comment->m_size.cy, c.lines * lineHeight);
        (void)commentWidth, (void)longest;
        EXPECT_EQ(Level(), level + 1);
    }
    // The width relations, in the font the comment uses.
    CRecordingDC dc;
    const CommentExtent one = MeasureCommentExtent(&dc, u"x", 1);
    const CommentExtent word = MeasureCommentExtent(&dc, u"Comment", 1);
    EXPECT_EQ(one.width, word.width);
    const CommentExtent three = MeasureCommentExtent(&dc, u"a\r\na much longer second line\r\nb", 3);
    EXPECT_EQ(three.width, dc.GetTextExtent(u"a much longer second line").cx);
    EXPECT_EQ(three.height, 3 * dc.GetTextExtent(u"a\r\na much longer second line\r\nb").cy);
}

TEST_F(CommentTest, AnEmptyTextDeletesTheCommentAndUndoBringsItBack)
{
    const INT_PTR count = m_pDoc->m_commentList.GetCount();
    const std::vector<BYTE> before = SavedBytes();
    const int level = Level();
    SelectComment(Comment());
    RunModal([&](CPropertySheet& sheet) {
        SetText(&CommentSheet(sheet).m_page, IDC_PAGE_COMMENT_TEXT, CString());
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(m_pDoc->m_commentList.GetCount(), count - 1);
    EXPECT_EQ(m_pView->m_pCurComment, nullptr);
    EXPECT_EQ(Level(), level + 1);
    m_pView->UndoEdit();
    EXPECT_EQ(m_pDoc->m_commentList.GetCount(), count);
    EXPECT_EQ(SavedBytes(), before);
}

// A comment that reaches past the last page adds whole pages; a smaller one never removes any.
TEST_F(CommentTest, TheDiagramGrowsByWholePages)
{
    CBlockComment* comment = Comment();
    const CSize page = m_pDoc->m_sizeScreen;
    const int across = m_pDoc->m_nPageLayout[0];
    comment->m_ptPos = CPoint(page.cx * across - 20, 10);
    SelectComment(comment);
    RunModal([&](CPropertySheet& sheet) {
        SetText(&CommentSheet(sheet).m_page, IDC_PAGE_COMMENT_TEXT, u"a text wider than twenty pixels");
        sheet.PressButton(PSBTN_OK);
    });
    const int right = comment->m_ptPos.x + comment->m_size.cx;
    EXPECT_EQ(m_pDoc->m_nPageLayout[0], right / page.cx + 1);
    EXPECT_EQ(m_pDoc->m_rectDiagram.Width(), page.cx * m_pDoc->m_nPageLayout[0]);

    const int grown = m_pDoc->m_nPageLayout[0];
    comment->m_ptPos = CPoint(10, 10);
    SelectComment(comment);
    RunModal([&](CPropertySheet& sheet) {
        SetText(&CommentSheet(sheet).m_page, IDC_PAGE_COMMENT_TEXT, u"small");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(m_pDoc->m_nPageLayout[0], grown);
}

// With a comment and a block selected, the comment's sheet comes first.
TEST_F(CommentTest, TheCommentSheetRunsBeforeTheBlocks)
{
    Select(FirstOfType(300));
    m_pView->m_pCurComment = Comment();
    std::vector<std::string> order;
    RunModal([&](CPropertySheet& sheet) {
        order.push_back(dynamic_cast<CInsCommentsPropSh*>(&sheet) ? "comment" : "block");
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(order, (std::vector<std::string>{"comment", "block"}));
}

// The block's Comment tab fills the tab like the page beside it, or is the
// template's edit widened by 120 pixels when the kind has no page.
TEST_F(CommentTest, TheCommentTabTakesThePagesSize)
{
    for (int type : {300, 604}) {
        OpenModal(FirstOfType(type), [&](CPropertySheet& sheet) {
            auto& all = dynamic_cast<CAllPropertySheet&>(sheet);
            sheet.SetActivePage(&all.m_pageComment);
            CWnd* edit = Item(&all.m_pageComment, IDC_PAGE_COMMENT_TEXT);
            CRect r;
            edit->GetWindowRect(&r);
            if (all.m_pMainPage) {
                EXPECT_EQ(r.Width(), all.m_pageComment.m_rcParamPage.Width() - 25);
                EXPECT_EQ(r.Height(), all.m_pageComment.m_rcParamPage.Height() - 20);
            } else {
                EXPECT_TRUE(all.m_pageComment.m_rcParamPage.IsRectEmpty());
                const CRect dlu = AfxMapDialogRect(CRect(0, 0, 120, 92), all.m_pageComment.GetBaseUnits());
                EXPECT_EQ(r.Width(), dlu.Width() + 120);
            }
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
}

} // namespace
