// The Simulation command on a real diagram window: F3's command starts the
// clock and the bars, ticks scan the program, the Inputs bar drives it, and
// the command again returns to editing with the program as it was saved.
#include "simui_fixture.h"

#include "blocks/simclock.h"
#include "platform/file.h"
#include "resources/app_ids.h"

#include <QElapsedTimer>

namespace {

// Runs the event loop until the condition holds (or a generous bound passes).
template <class Cond>
bool RunUntil(Cond cond)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return cond();
}

} // namespace

TEST_F(SimWindowTest, F3RunsTheProgramFromTheInputsBarAndF3AgainLeavesItAsSaved)
{
    const CString path = SaveAndProgram();
    const std::vector<BYTE> saved = ReadFileBytes(path);
    doc = m_pTemplate->OpenDocumentFile(path, TRUE);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    view = DYNAMIC_DOWNCAST(CZorelView, doc->GetNextView(pos));
    ASSERT_NE(view, nullptr);
    frame = DYNAMIC_DOWNCAST(CChildFrame, view->GetParentFrame());
    ASSERT_NE(frame, nullptr);

    view->SendMessage(WM_COMMAND, ID_TOOLS_SIMULATION);
    EXPECT_EQ(view->m_nEditMode, EDIT_MODE_SIMULATION);
    EXPECT_EQ(Zdoc()->m_bEditLock, 1);
    ASSERT_NE(frame->GetInputBarDlg(), nullptr);
    EXPECT_TRUE(frame->m_SimClock.IsRunning());
    ASSERT_TRUE(RunUntil([] { return ProcessSimClock().GetClockMs() >= 200; })) << "the clock ticks";

    CWnd* i0 = BarControl(frame->GetInputBarDlg(), IDC_BAR_INPUT, u"I0");
    CWnd* i1 = BarControl(frame->GetInputBarDlg(), IDC_BAR_INPUT, u"I1");
    ASSERT_TRUE(i0 && i1);
    QTest::mouseClick(i0->GetWidget(), Qt::LeftButton);
    QTest::mouseClick(i1->GetWidget(), Qt::LeftButton);
    // Scans carry the inputs through the AND to Q0, and its lamp lights.
    ASSERT_TRUE(RunUntil([&] { return Block(600)->Q() == 1; }));
    auto* lamp = static_cast<CImageButton*>(BarControl(frame->GetOutputBarDlg(), IDC_BAR_OUTPUT, u"Q0"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(RunUntil([&] { return lamp->GetIconId() == static_cast<int>(IDI_LAMP_ON); }));

    view->SendMessage(WM_COMMAND, ID_TOOLS_SIMULATION);
    EXPECT_EQ(view->m_nEditMode, EDIT_MODE_SELECT);
    EXPECT_EQ(Zdoc()->m_bEditLock, 0);
    EXPECT_FALSE(frame->m_SimClock.IsRunning());
    EXPECT_EQ(frame->GetRunTimeBar(IDiagramFrameBars::Inputs), nullptr);
    EXPECT_EQ(Block(600)->Q(), 0);
    QApplication::processEvents(); // messages posted before the stop change nothing
    EXPECT_EQ(Zdoc()->StoreProgram(), saved);
}
