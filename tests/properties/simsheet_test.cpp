// The sheets beside a simulation that Simulation (F3) really started: Apply
// renames the running block, Simulation again closes every sheet, and an
// emptied comment that was the last object of the program ends the run.
#include "sheet_harness.h"

#include "properties/comment.h"
#include "resources/property_ids.h"

namespace {

constexpr UINT kSimulationCommand = ID_TOOLS_SIMULATION; // F3

class SimSheetTest : public SheetHarness {
protected:
    void TearDown() override
    {
        if (m_pView->m_nEditMode == EDIT_MODE_SIMULATION)
            ToggleSimulation();
        SheetHarness::TearDown();
    }
    void ToggleSimulation()
    {
        m_pMain->SendMessage(WM_COMMAND, kSimulationCommand, 0);
        QApplication::processEvents();
    }
    CAllPropertySheet* OpenRunning(CBlockObj* block)
    {
        Select(block);
        const INT_PTR before = m_pView->m_modelessSheets.GetCount();
        Command();
        QApplication::processEvents();
        if (m_pView->m_modelessSheets.GetCount() == before)
            return nullptr;
        return static_cast<CAllPropertySheet*>(m_pView->m_modelessSheets.GetTail());
    }
    void EmptyComment()
    {
        SelectComment(Comment());
        RunModal([&](CPropertySheet& sheet) {
            SetText(&dynamic_cast<CInsCommentsPropSh&>(sheet).m_page, IDC_PAGE_COMMENT_TEXT, CString());
            sheet.PressButton(PSBTN_OK);
        });
    }
};

TEST_F(SimSheetTest, ApplyRenamesTheRunningBlockAndStoppingClosesEverySheet)
{
    ToggleSimulation();
    ASSERT_EQ(m_pView->m_nEditMode, EDIT_MODE_SIMULATION);
    CBlockObj* gate = FirstOfType(300);
    CAllPropertySheet* sheet = OpenRunning(gate);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(OpenRunning(FirstOfType(604)), nullptr);
    EXPECT_TRUE(Visible(*sheet, ID_APPLY_NOW));

    SetText(sheet->m_pMainPage, IDC_PAGE_BLOCK_NAME, u"Pump");
    sheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(gate->m_strName, CString(u"Pump"));
    EXPECT_EQ(m_pView->m_nEditMode, EDIT_MODE_SIMULATION);

    ToggleSimulation();
    EXPECT_EQ(m_pView->m_nEditMode, EDIT_MODE_SELECT);
    EXPECT_EQ(m_pView->m_modelessSheets.GetCount(), 0);
    EXPECT_EQ(m_pView->m_pNewParamSheet, nullptr);
    EXPECT_EQ(gate->m_strName, CString(u"Pump"));
}

// Blocks left: the run goes on without the comment.
TEST_F(SimSheetTest, AnEmptiedCommentLeavesARunWithBlocksGoing)
{
    ToggleSimulation();
    ASSERT_EQ(m_pView->m_nEditMode, EDIT_MODE_SIMULATION);
    EmptyComment();
    EXPECT_TRUE(m_pDoc->m_commentList.IsEmpty());
    EXPECT_EQ(m_pView->m_nEditMode, EDIT_MODE_SIMULATION);
}

// A program of one comment: emptying it ends the simulation.
class LastObjectTest : public SimSheetTest {
protected:
    std::vector<HarnessBlock> Program() const override { return {}; }
};

TEST_F(LastObjectTest, EmptyingTheLastCommentEndsTheSimulation)
{
    ToggleSimulation();
    ASSERT_EQ(m_pView->m_nEditMode, EDIT_MODE_SIMULATION);
    EmptyComment();
    EXPECT_TRUE(m_pDoc->m_commentList.IsEmpty());
    EXPECT_EQ(m_pView->m_nEditMode, EDIT_MODE_SELECT);
}

} // namespace
