// A running program's Apply of a message-text page, from a page that keeps its
// cells and widgets: priority slots, acknowledgement, the copy window of both
// sets, and which widgets the block takes.
#include "blocks/kinds/msgtext.h"
#include "editor/editor_fixture.h"
#include "editor/msgtextapply.h"
#include "lcd/widget.h"

#include <memory>

namespace {

// Replaces the sheet's reopening with a counter, so a test can tell whether Apply asked for it
// without a real sheet being opened.
class TextApplyView : public TestView {
public:
    using TestView::TestView;
    void ReopenMessageTextsSheet() override { ++m_nReopened; }
    int m_nReopened = 0;
};

// Plays the page that a record points to. The record holds only a pointer, so a KeptPage has to
// outlive each Apply that uses it. It owns the widgets in its lists; what Apply gives the block
// must be copies, or both would hold the same objects.
class KeptPage : public IMessageTextPageValues {
public:
    ~KeptPage() override
    {
        // The lists hold bare pointers and RemoveAll frees only the list nodes, so the widgets are
        // deleted first.
        for (auto& set : m_widgets)
            for (CObList& line : set) {
                for (CObject* w : line)
                    delete w;
                line.RemoveAll();
            }
    }
    CString GetPageText(int set, int row, int column) const override { return m_cells[set][row][column]; }
    const CObList& GetPageWidgets(int set, int line) const override { return m_widgets[set][line]; }
    void GetTextWindow(int* firstRow, int* endRow, int* firstColumn, int* endColumn) const override
    {
        *firstRow = m_window[0], *endRow = m_window[1], *firstColumn = m_window[2], *endColumn = m_window[3];
    }
    CWidget* Add(int set, int line, int kind, CBlockObj* block)
    {
        auto* w = new CWidget;
        w->m_nKind = kind;
        w->m_nRow = line + 1;
        w->m_nCol = 1;
        w->m_nWidth = 4;
        w->m_pBlock = block;
        w->m_nBlockNumber = block ? block->m_nNumber : 0;
        m_widgets[set][line].AddTail(w);
        return w;
    }
    CString m_cells[2][MSGTEXT_ROWS][MSGTEXT_COLUMNS];
    CObList m_widgets[2][4];
    // First row, end row, first column, end column, with both ends exclusive: rows 1 to 4 and
    // columns 1 to 24 by default, which leaves out row 0 and column 0.
    int m_window[4] = {1, 5, 1, 25};
};

class TextApplyTest : public EditorTest {
protected:
    // Has to run first in each test, because the other helpers use the blocks made here. The
    // text's priority and the view's slot table are set to agree on 3, so a later change of
    // priority has a used slot to give back.
    void Start(WORD machineType)
    {
        m_doc = NewDoc(DOC_MODE_FBD, machineType);
        m_view = std::make_unique<TextApplyView>(m_doc.get());
        m_view->m_nEditMode = EDIT_MODE_SIMULATION;
        m_text = static_cast<CBlockMSGTEXT*>(CDiagramViewBase::CreateBlockByType(810));
        ASSERT_TRUE(m_doc->AddBlock(m_text));
        m_delay = CDiagramViewBase::CreateBlockByType(400);
        ASSERT_TRUE(m_doc->AddBlock(m_delay));
        m_text->Par2Count() = 3;
        m_view->m_bMsgTextSlotUsed[3] = 1;
    }
    // The record a page sends that changes nothing.
    MessageTextParamRecord Unchanged(KeptPage& page, BOOL newer)
    {
        // Filled from the block as it stands at this call; later edits to the block do not reach
        // the page. Just one of the two page pointers is set, chosen by newer. Widgets are not
        // taken over, so a test that needs them adds them to the page itself.
        MessageTextParamRecord r;
        r.m_nBlockNumber = m_text->m_nNumber;
        r.m_strBlockName = m_text->m_strName;
        r.m_nPriority = m_text->Par2Count();
        r.m_bAcknowledge = m_text->ParOption();
        r.m_bProtected = m_text->m_bRetentive;
        r.m_strComment = m_text->m_strComment;
        (newer ? r.m_pPageNew : r.m_pPage) = &page;
        for (int i = 0; i < MSGTEXT_SETTINGS; ++i)
            r.m_nTextSettings[i] = m_text->m_nSettings[i];
        for (int set = 0; set < 2; ++set)
            for (int row = 0; row < MSGTEXT_ROWS; ++row)
                for (int column = 0; column < MSGTEXT_COLUMNS; ++column)
                    page.m_cells[set][row][column] = m_text->Cell(set, row, column);
        return r;
    }
    void Apply(const MessageTextParamRecord& r) { m_view->OnApplyBlockParams(810, &r); }

    std::unique_ptr<CZorelDoc> m_doc;
    std::unique_ptr<TextApplyView> m_view;
    CBlockMSGTEXT* m_text = nullptr;
    CBlockObj* m_delay = nullptr;
};

TEST_F(TextApplyTest, PriorityAcknowledgementAndProtectionReachTheRunningText)
{
    Start(0x5388);
    KeptPage page;
    MessageTextParamRecord r = Unchanged(page, TRUE);
    // The block starts at priority 3, so Apply has to free slot 3 and take slot 7.
    r.m_nPriority = 7;
    r.m_bAcknowledge = TRUE;
    r.m_bProtected = TRUE;
    r.m_strBlockName = u"Alarm";
    // The output is on before Apply, which is what makes the newly required acknowledgement
    // pending at once.
    m_text->Q() = 1;
    Apply(r);
    EXPECT_EQ(m_text->Par2Count(), 7);
    EXPECT_EQ(m_view->m_bMsgTextSlotUsed[3], 0);
    EXPECT_EQ(m_view->m_bMsgTextSlotUsed[7], 1);
    EXPECT_EQ(m_text->ParOption(), 1);
    EXPECT_EQ(m_text->m_bHeld, 1);
    EXPECT_EQ(m_text->m_bProtect, 1); // shown, so it now waits for its acknowledgement
    EXPECT_EQ(m_text->m_bRetentive, 1);
    EXPECT_EQ(m_text->m_strName, CString(u"Alarm"));
    EXPECT_EQ(m_view->m_nReopened, 1);

    // Switching it off again clears the pending mark; an older page with the same priority reopens nothing.
    r.m_bAcknowledge = FALSE;
    // The same record now goes through the older page's pointer. Its priority is still 7, equal to
    // the block's, so the reopen count stays at 1.
    r.m_pPageNew = nullptr;
    r.m_pPage = &page;
    Apply(r);
    EXPECT_EQ(m_text->m_bProtect, 0);
    EXPECT_EQ(m_text->m_bHeld, 0);
    EXPECT_EQ(m_view->m_nReopened, 1);
}

TEST_F(TextApplyTest, OnlyTheCopyWindowOfBothSetsComesBack)
{
    Start(0x5388);
    KeptPage page;
    MessageTextParamRecord r = Unchanged(page, TRUE);
    // Set after the page took its copy, and both lie outside the window used below: one in row 0,
    // the other at end row 4 and end column 24. They survive only if the window's ends are
    // exclusive.
    m_text->Cell(0, 0, 5) = u"h";
    m_text->Cell(1, 4, 24) = u"z";
    for (int set = 0; set < 2; ++set)
        for (int row = 0; row < MSGTEXT_ROWS; ++row)
            for (int column = 0; column < MSGTEXT_COLUMNS; ++column)
                page.m_cells[set][row][column] = set ? u"b" : u"a";
    // Rows 1 to 3 and columns 2 to 23 are taken, 66 cells in each set.
    page.m_window[0] = 1, page.m_window[1] = 4, page.m_window[2] = 2, page.m_window[3] = 24;
    r.m_nTextSettings[MSGSET_SET2_ENABLED] = 1;
    Apply(r);
    for (int set = 0; set < 2; ++set)
        for (int row = 0; row < MSGTEXT_ROWS; ++row)
            for (int column = 0; column < MSGTEXT_COLUMNS; ++column) {
                const bool inside = row >= 1 && row < 4 && column >= 2 && column < 24;
                if (inside)
                    EXPECT_EQ(m_text->Cell(set, row, column), CString(set ? u"b" : u"a")) << row << "," << column;
                else
                    EXPECT_NE(m_text->Cell(set, row, column), CString(set ? u"b" : u"a")) << row << "," << column;
            }
    EXPECT_EQ(m_text->Cell(0, 0, 5), CString(u"h"));
    EXPECT_EQ(m_text->Cell(1, 4, 24), CString(u"z"));
    EXPECT_EQ(m_text->m_nSettings[MSGSET_SET2_ENABLED], 1);

    // The older page has one set of 13 columns and no settings.
    KeptPage older;
    MessageTextParamRecord o = Unchanged(older, FALSE);
    for (int row = 0; row < MSGTEXT_ROWS; ++row)
        for (int column = 0; column < MSGTEXT_COLUMNS; ++column)
            older.m_cells[0][row][column] = older.m_cells[1][row][column] = u"o";
    // The window spans the whole grid, so the limit of 13 columns has to come from Apply: column
    // 12 is taken, column 13 is not.
    older.m_window[0] = 0, older.m_window[1] = 5, older.m_window[2] = 0, older.m_window[3] = 25;
    // Differs from the block's value of 1, so the last check shows that an older page's settings
    // are ignored.
    o.m_nTextSettings[MSGSET_SET2_ENABLED] = 0;
    Apply(o);
    EXPECT_EQ(m_text->Cell(0, 0, 0), CString(u"o"));
    EXPECT_EQ(m_text->Cell(0, 4, 12), CString(u"o"));
    EXPECT_NE(m_text->Cell(0, 1, 13), CString(u"o"));
    EXPECT_NE(m_text->Cell(1, 1, 1), CString(u"o"));
    EXPECT_EQ(m_text->m_nSettings[MSGSET_SET2_ENABLED], 1);
}

// A running program keeps the widgets that show a block or the text's own values, and graphs, which show a picture.
TEST_F(TextApplyTest, WidgetsThatShowSomethingAreCopiedIntoBothSets)
{
    Start(0x5388);
    KeptPage page;
    MessageTextParamRecord r = Unchanged(page, TRUE);
    m_text->GetWidgetVector(0).Add(new CWidget); // replaced, not kept
    // Kept to prove that the block receives a different object, since the page deletes this one.
    CWidget* value = page.Add(0, 0, 0, m_delay);
    page.Add(0, 1, WK_GRAPH, nullptr)->m_nFormat = 5;
    page.Add(0, 2, 0, nullptr); // shows nothing while running
    // No block pointer is set here; the number alone marks the widget as showing the text itself.
    page.Add(0, 3, 0, nullptr)->m_nBlockNumber = m_text->m_nNumber; // the text's own time
    page.Add(1, 3, WK_BARGRAPH, m_delay);
    Apply(r);
    ASSERT_EQ(m_text->GetWidgetVector(0).GetSize(), 1);
    auto* copied = static_cast<CWidget*>(m_text->GetWidgetVector(0)[0]);
    EXPECT_NE(copied, value);
    EXPECT_EQ(copied->m_pBlock, m_delay);
    ASSERT_EQ(m_text->GetWidgetVector(1).GetSize(), 1);
    EXPECT_EQ(static_cast<CWidget*>(m_text->GetWidgetVector(1)[0])->m_nFormat, 5);
    EXPECT_EQ(m_text->GetWidgetVector(2).GetSize(), 0);
    EXPECT_EQ(m_text->GetWidgetVector(3).GetSize(), 1);
    EXPECT_EQ(m_text->GetWidgetVector(4).GetSize(), 0);
    ASSERT_EQ(m_text->GetWidgetVector(7).GetSize(), 1);
    EXPECT_EQ(static_cast<CWidget*>(m_text->GetWidgetVector(7)[0])->m_nKind, WK_BARGRAPH);
}

TEST_F(TextApplyTest, AnApplyWithoutEditsLeavesTheSavedBytes)
{
    // One machine type on each side of the 0x5100 limit below, so both kinds of page are covered.
    for (WORD machine : {WORD(0x5388), WORD(0x5088)}) {
        Start(machine);
        m_text->Cell(0, 1, 3) = u"温";
        // Column 20 of the second set is beyond what an older page hands over, so there the cell
        // has to stay untouched.
        m_text->Cell(1, 2, 20) = u"x";
        auto* w = new CWidget;
        w->m_nRow = 1, w->m_nCol = 3, w->m_nWidth = 4, w->m_pBlock = m_delay, w->m_nBlockNumber = m_delay->m_nNumber;
        m_text->GetWidgetVector(0).Add(w);
        const std::vector<BYTE> before = m_doc->StoreProgram();
        KeptPage page;
        const BOOL newer = machine >= 0x5100;
        MessageTextParamRecord r = Unchanged(page, newer);
        // The block owns w and the page deletes its own widgets, so the page needs a separate
        // copy. Without one, Apply would find no widget to put back.
        auto* copy = new CWidget;
        w->CopyTo(copy);
        page.m_widgets[0][0].AddTail(copy);
        Apply(r);
        // As saved: the file drops the mark of a confirmed sheet.
        g_bSavingToFile = TRUE;
        const std::vector<BYTE> after = m_doc->StoreProgram();
        // The flag is global, so it is cleared before the next round stores its bytes for
        // comparison.
        g_bSavingToFile = FALSE;
        EXPECT_EQ(after, before) << machine;
    }
}

} // namespace
