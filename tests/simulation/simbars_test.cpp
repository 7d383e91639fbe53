// The Simulation Control bar's states and buttons, its step count and Power,
// and the Inputs and Outputs bars, on a real diagram window.
#include "simui_fixture.h"

#include "blocks/kinds/runstate.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QStyle>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives the simulation bars of a diagram window the way a user would and checks what they show
// and do to the blocks. Most tests save a small program, open it with its bars, press buttons
// through Click or real mouse events, and then read the control bar's suspend and step states, the
// blocks' pins or the docks' geometry. Ticks are made by calling the frame's tick handler
// directly, so step counts do not depend on a clock. Events are processed before a check wherever
// layout or posted messages have to settle first.
struct Enabling {
    bool start, stop, suspend, step, fields;
};

// One path through the bar: the clicks are made in order, then the ticks, and only the end state
// is compared with the remaining fields.
struct StateRow {
    const char* name;
    std::vector<UINT> clicks; // buttons pressed in order
    int ticks;                // CountStep calls afterwards
    int suspend, stepping;
    Enabling enabled;
};

TEST_F(SimWindowTest, TheControlBarMovesThroughItsStatesAsTheTableSays)
{
    // Suspend state 0 is stopped, 1 suspended and 2 running. Step state 0 is no stepping, 1 ready
    // to step and 2 stepping. The cycle count and unit fields can be used only in step state 1, as
    // the last column shows.
    const StateRow rows[] = {
        {"new", {}, 0, 2, 0, {false, true, true, false, false}},
        {"stop", {IDC_SIM_STOP}, 0, 0, 1, {true, false, false, true, true}},
        {"stop, start", {IDC_SIM_STOP, IDC_SIM_START}, 0, 2, 0, {false, true, true, false, false}},
        {"suspend", {IDC_SIM_SUSPEND}, 0, 1, 1, {false, true, true, true, true}},
        {"suspend, resume", {IDC_SIM_SUSPEND, IDC_SIM_SUSPEND}, 0, 2, 0, {false, true, true, false, false}},
        {"step from ready", {IDC_SIM_SUSPEND, IDC_SIM_STEP}, 0, 2, 2, {false, true, true, true, false}},
        {"step while stepping", {IDC_SIM_SUSPEND, IDC_SIM_STEP, IDC_SIM_STEP}, 0, 1, 1, {false, true, true, true, true}},
        // Cycles "1": the first tick counts 1 down to 0, the second ends stepping.
        {"one cycle, one tick", {IDC_SIM_SUSPEND, IDC_SIM_STEP}, 1, 2, 2, {false, true, true, true, false}},
        {"one cycle, two ticks", {IDC_SIM_SUSPEND, IDC_SIM_STEP}, 2, 1, 1, {false, true, true, true, true}},
        {"stepping after stop runs again", {IDC_SIM_STOP, IDC_SIM_STEP}, 0, 2, 2, {false, true, true, true, false}},
    };
    // Saved once; every row opens the same file again, so each starts from a new bar in the
    // running state.
    const CString path = SaveAndProgram();
    for (const StateRow& row : rows) {
        SCOPED_TRACE(row.name);
        OpenWithBars(path);
        for (UINT id : row.clicks)
            Click(ctrl, id);
        for (int k = 0; k < row.ticks; ++k)
            frame->OnTickOnUiThread();
        EXPECT_EQ(ctrl->m_nSuspendState, row.suspend);
        EXPECT_EQ(ctrl->m_nStepState, row.stepping);
        auto enabled = [&](UINT id) { return ctrl->GetDlgItem(id)->IsWindowEnabled() != FALSE; };
        EXPECT_EQ(enabled(IDC_SIM_START), row.enabled.start);
        EXPECT_EQ(enabled(IDC_SIM_STOP), row.enabled.stop);
        EXPECT_EQ(enabled(IDC_SIM_SUSPEND), row.enabled.suspend);
        EXPECT_EQ(enabled(IDC_SIM_STEP), row.enabled.step);
        EXPECT_EQ(enabled(IDC_SIM_CYCLES), row.enabled.fields);
        EXPECT_EQ(enabled(IDC_SIM_UNIT), row.enabled.fields);
        // Power and the clock button stay usable in each of the states.
        EXPECT_TRUE(enabled(IDC_SIM_POWER));
        EXPECT_TRUE(enabled(IDC_SIM_SET_CLOCK));
        // What the kinds and the drawing read follows the bar.
        SimControlState st;
        ASSERT_TRUE(view->GetSimControlState(&st));
        EXPECT_EQ(st.nSuspendState, row.suspend);
        EXPECT_EQ(st.nStepState, row.stepping);
        frame->CloseRunBars();
    }
}

// A count is in hundredths of a second, and the unit decides what the two halves of the text mean.
// 01:30 is 1 s and 30 hundredths = 130 in seconds, and 1 min 30 s = 90 * 100 = 9000 in minutes. In
// hours, 00:01 is one minute, 6000.
TEST(SimStepCount, TimeTextsAndCountTextsFollowTheUnit)
{
    EXPECT_EQ(SimStepCountOfTime(u"01:30", SIM_UNIT_SECONDS), 130);
    EXPECT_EQ(SimStepCountOfTime(u"01:30", SIM_UNIT_MINUTES), 9000);
    EXPECT_EQ(SimStepCountOfTime(u"00:01", SIM_UNIT_HOURS), 6000);
    EXPECT_EQ(SimStepCountOfTime(u"12:34", SIM_UNIT_HOURS), 12 * 360000 + 34 * 6000);
    // The way back: 9000 in minutes is 90 s, shown as 01:30m. Cycles are written as a plain
    // number, without padding or letter, and may be negative.
    EXPECT_EQ(FormatSimStepCount(100, SIM_UNIT_SECONDS), CString(u"01:00s"));
    EXPECT_EQ(FormatSimStepCount(5, SIM_UNIT_SECONDS), CString(u"00:05s"));
    EXPECT_EQ(FormatSimStepCount(9000, SIM_UNIT_MINUTES), CString(u"01:30m"));
    EXPECT_EQ(FormatSimStepCount(6000, SIM_UNIT_HOURS), CString(u"00:01h"));
    EXPECT_EQ(FormatSimStepCount(-3, SIM_UNIT_CYCLES), CString(u"-3"));
}

TEST_F(SimWindowTest, StepCountComesFromTheChosenUnitAndAnEmptyCountEndsAtTheNextTick)
{
    OpenWithBars(SaveAndProgram());
    // Suspending first makes the bar ready to step, the state in which the count and unit fields
    // are enabled.
    Click(ctrl, IDC_SIM_SUSPEND);
    ctrl->m_listUnit.SetCurSel(SIM_UNIT_SECONDS);
    // SetCurSel sends no CBN_SELCHANGE of its own, so the notice is sent by hand; on it the bar
    // swaps the cycles field for the time field.
    ctrl->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SIM_UNIT, CBN_SELCHANGE), reinterpret_cast<LPARAM>(ctrl->m_listUnit.GetSafeHwnd()));
    EXPECT_FALSE(ctrl->m_editCycles.IsWindowVisible());
    EXPECT_TRUE(ctrl->m_editTime.IsWindowVisible());
    ctrl->m_editTime.SetText(u"01:30");
    Click(ctrl, IDC_SIM_STEP);
    EXPECT_EQ(ctrl->m_nRemaining, 130);
    // One tick takes 130 down to 129, which the count shows as 01:29s.
    frame->OnTickOnUiThread();
    CString shown;
    ctrl->GetDlgItemText(IDC_SIM_COUNT, shown);
    EXPECT_EQ(shown, CString(u"01:29s"));
    EXPECT_TRUE(ctrl->GetDlgItem(IDC_SIM_COUNT)->IsWindowVisible());

    // Back to cycles with an empty count: it becomes "0" and the next tick ends stepping.
    Click(ctrl, IDC_SIM_STEP);
    ctrl->m_listUnit.SetCurSel(SIM_UNIT_CYCLES);
    ctrl->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SIM_UNIT, CBN_SELCHANGE), reinterpret_cast<LPARAM>(ctrl->m_listUnit.GetSafeHwnd()));
    ctrl->m_editCycles.SetText(u"");
    Click(ctrl, IDC_SIM_STEP);
    EXPECT_EQ(ctrl->m_editCycles.GetText(), CString(u"0"));
    EXPECT_EQ(ctrl->m_nStepState, 2);
    // A count of 1 would need two ticks, one to reach 0 and one to end; starting from 0, the first
    // tick already ends it.
    frame->OnTickOnUiThread();
    EXPECT_EQ(ctrl->m_nStepState, 1);
    EXPECT_EQ(ctrl->m_nSuspendState, 1);
}

TEST_F(SimWindowTest, HoldingPowerCutsTheSupplyAndReleasingItReturnsTheStates)
{
    OpenWithBars(SaveAndProgram());
    // Power acts on the press and on the release separately, so the test sends the two mouse
    // events itself instead of using Click.
    QWidget* power = ctrl->GetDlgItem(IDC_SIM_POWER)->GetWidget();
    QTest::mousePress(power, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(view->IsPowerButtonDown());
    // Both states are 0 while the button is held, unlike after Stop, where the step state is 1.
    EXPECT_EQ(ctrl->m_nSuspendState, 0);
    EXPECT_EQ(ctrl->m_nStepState, 0);
    SimBarState st;
    ASSERT_TRUE(frame->ReadSimBar(&st));
    EXPECT_TRUE(st.bPowerChecked);
    EXPECT_EQ(st.nState, SIM_STATE_STOPPED);
    QTest::mouseRelease(power, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(view->IsPowerButtonDown());
    EXPECT_EQ(ctrl->m_nSuspendState, 2);
    EXPECT_EQ(ctrl->m_nStepState, 0);
    EXPECT_FALSE(ctrl->m_btnPower.GetChecked());

    // Suspended first: the release gives back suspended and ready.
    Click(ctrl, IDC_SIM_SUSPEND);
    // Press and release follow each other without events being processed in between; the states
    // from before the press must come back all the same.
    QTest::mousePress(power, Qt::LeftButton);
    QTest::mouseRelease(power, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(ctrl->m_nSuspendState, 1);
    EXPECT_EQ(ctrl->m_nStepState, 1);
}

TEST_F(SimWindowTest, PowerPressedWhileStoppedClearsThePinsUntilItIsReleased)
{
    OpenWithBars(SaveAndProgram());
    Click(ctrl, IDC_SIM_STOP);
    // The pins are set after the stop, so what changes afterwards comes from Power and not from
    // the Stop button.
    CBlockObj* q0 = Block(600);
    CBlockObj* gate = Block(9000);
    q0->Q() = 1;
    q0->m_nPinValue[0] = 1;
    gate->m_nPinValue[0] = 1;
    gate->Q() = 1;
    QWidget* power = ctrl->GetDlgItem(IDC_SIM_POWER)->GetWidget();
    QTest::mousePress(power, Qt::LeftButton);
    QApplication::processEvents();
    // Holding Power sets the running flag although the simulation was stopped, and clears the
    // outputs and pins set above.
    EXPECT_EQ(ctrl->m_nRunning, 1);
    EXPECT_EQ(q0->Q(), 0);
    EXPECT_EQ(q0->m_nPinValue[0], 0);
    EXPECT_EQ(gate->Q(), 0);
    QTest::mouseRelease(power, Qt::LeftButton);
    QApplication::processEvents();
    // The release ends that and puts the earlier pin values back, so a stopped program looks as it
    // did before the press.
    EXPECT_EQ(ctrl->m_nRunning, 0);
    EXPECT_EQ(ctrl->m_nStepState, 1);
    EXPECT_EQ(q0->Q(), 1);
    EXPECT_EQ(q0->m_nPinValue[0], 1);
    EXPECT_EQ(gate->Q(), 1);
}

TEST_F(SimWindowTest, BarsShowTheFirstInputsAndOutputsAndFollowTheirBlocks)
{
    OpenWithBars(SaveAndProgram());
    CInputBarDlg* inputs = frame->GetInputBarDlg();
    COutputBarDlg* outputs = frame->GetOutputBarDlg();
    ASSERT_EQ(inputs->GetItems().size(), 2u);
    CWnd* i0 = BarControl(inputs, IDC_BAR_INPUT, u"I0");
    CWnd* i1 = BarControl(inputs, IDC_BAR_INPUT, u"I1");
    ASSERT_TRUE(i0 && i1);
    CWnd* q0 = BarControl(outputs, IDC_BAR_OUTPUT, u"Q0");
    ASSERT_NE(q0, nullptr);
    auto* lamp = static_cast<CImageButton*>(q0);
    EXPECT_EQ(lamp->GetIconId(), static_cast<int>(IDI_LAMP_OFF));
    // Docked beside the Inputs bar, the Outputs bar keeps room for its lamps
    // and its caption, the Inputs bar for its caption, and the control bar's
    // unit shows whole.
    frame->GetWidget()->resize(800, 600);
    // The docks get their new sizes only while events are processed, so measuring has to wait for
    // this.
    QApplication::processEvents();
    auto* outputsDock = static_cast<CSizingControlBar*>(frame->GetRunTimeBar(IDiagramFrameBars::Outputs))->GetDockWidget();
    EXPECT_GE(outputsDock->widget()->width(), outputs->GetContentWidth());
    // Measured against the caption's width in the dock's own font plus a margin, so the check
    // holds whatever font the machine uses.
    EXPECT_GE(outputsDock->width(), outputsDock->fontMetrics().horizontalAdvance(outputsDock->windowTitle()) + 40);
    auto* inputsDock = static_cast<CSizingControlBar*>(frame->GetRunTimeBar(IDiagramFrameBars::Inputs))->GetDockWidget();
    EXPECT_GE(inputsDock->width(), inputsDock->fontMetrics().horizontalAdvance(inputsDock->windowTitle()) + 40);
    QWidget* unit = ctrl->GetDlgItem(IDC_SIM_UNIT)->GetWidget();
    EXPECT_GE(unit->width(), unit->fontMetrics().horizontalAdvance(QStringLiteral("Cycles")) + 24);

    // A plain input toggles: the first click sets it and the second clears it, and the lamp icon
    // follows.
    QTest::mouseClick(i0->GetWidget(), Qt::LeftButton);
    EXPECT_EQ(Block(100)->Q(), 1);
    EXPECT_EQ(static_cast<CImageButton*>(i0)->GetIconId(), static_cast<int>(IDI_LAMP_ON));
    QTest::mouseClick(i0->GetWidget(), Qt::LeftButton);
    EXPECT_EQ(Block(100)->Q(), 0);

    // The output is set directly on the block, so the bar is told to refresh before the lamp is
    // read.
    Block(600)->Q() = 1;
    view->RefreshOutputBar(Block(600));
    EXPECT_EQ(lamp->GetIconId(), static_cast<int>(IDI_LAMP_ON));
    // The bars go with the frame's simulation.
    frame->CloseRunBars();
    EXPECT_EQ(frame->GetRunTimeBar(IDiagramFrameBars::Inputs), nullptr);
    // Without bars there is no state to report, so the call returns false and the null pointer is
    // not filled.
    EXPECT_FALSE(view->GetSimControlState(nullptr));
}

// The Inputs bar shows every input of a program whose bars leave it room,
// and takes what the row has to spare when the window grows: the other two
// keep the widths of their controls.
TEST_F(SimWindowTest, TheInputsBarShowsEveryInputWhereTheRowHasRoom)
{
    CZorelDoc program;
    program.OnNewDocument();
    for (int i = 0; i < 4; ++i) {
        auto* in = new CBlockIn(600);
        in->m_ptPos = CPoint(100, 60 + 50 * i);
        in->m_size = CSize(25, 36);
        program.AddBlock(in);
    }
    const CString path = folder.FilePath(u"inputs.qfb");
    ASSERT_TRUE(program.OnSaveDocument(path));
    OpenWithBars(path);
    frame->GetWidget()->resize(800, 600);
    QApplication::processEvents();
    CInputBarDlg* inputs = frame->GetInputBarDlg();
    // All four inputs of the program must have a control in the bar before their widths mean
    // anything.
    ASSERT_EQ(inputs->GetItems().size(), 4u);
    auto dock = [this](IDiagramFrameBars::Bar bar) {
        return static_cast<CSizingControlBar*>(frame->GetRunTimeBar(bar))->GetDockWidget();
    };
    QDockWidget* inputsDock = dock(IDiagramFrameBars::Inputs);
    EXPECT_GE(inputsDock->widget()->width(), inputs->GetContentWidth());
    // The widths at 800 px are kept as the base. After the window grows by 200 px, the Inputs bar
    // alone must have taken all of it.
    const int inputsWidth = inputsDock->width();
    const int outputsWidth = dock(IDiagramFrameBars::Outputs)->width();
    const int controlWidth = dock(IDiagramFrameBars::SimulationControl)->width();
    frame->GetWidget()->resize(1000, 600);
    QApplication::processEvents();
    EXPECT_EQ(inputsDock->width(), inputsWidth + 200);
    EXPECT_EQ(dock(IDiagramFrameBars::Outputs)->width(), outputsWidth);
    EXPECT_EQ(dock(IDiagramFrameBars::SimulationControl)->width(), controlWidth);
}

// What of the Inputs bar's controls lies outside its bar or over another,
// and how many lines they stand in.
std::string CutControls(CInputBarDlg* inputs, QDockWidget* dock, std::set<int>* lines)
{
    // Builds a readable list of faults; an empty string means that every control lies whole inside
    // the bar and none overlaps another.
    std::string cut;
    const QWidget* client = dock->widget();
    // Control and bar rectangles are both taken in global coordinates, so they can be compared
    // whatever their parents are.
    const QRect inside(client->mapToGlobal(QPoint(0, 0)), client->size());
    std::vector<QRect> taken;
    for (const IoBarItem& item : inputs->GetItems()) {
        const QWidget* w = item.control->GetWidget();
        const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
        // Controls of one line share the same top, so the number of distinct tops is the number of
        // lines. Nothing is cleared here; callers empty the set before they measure again.
        lines->insert(r.top());
        for (const QRect& other : taken)
            if (other.intersects(r))
                cut += item.caption.ToUtf8() + " covers another; ";
        if (!inside.contains(r))
            cut += item.caption.ToUtf8() + " lies outside its bar; ";
        taken.push_back(r);
    }
    return cut;
}

// A bar wider than its window lays its controls out in further lines, each
// whole inside the bar, and the window needs no more width than the bar's
// narrowest lines; a bar rebuilt with wider controls is fitted at once.
TEST_F(SimWindowTest, ABarWiderThanItsWindowLaysItsControlsOutInLines)
{
    CZorelDoc program;
    program.OnNewDocument();
    // Two columns of eight inputs: number 9 lands at x = 250, y = 110.
    for (int i = 0; i < 16; ++i) {
        auto* in = new CBlockIn(600);
        in->m_ptPos = CPoint(100 + 150 * (i / 8), 60 + 50 * (i % 8));
        in->m_size = CSize(25, 36);
        program.AddBlock(in);
    }
    const CString path = folder.FilePath(u"sixteen.qfb");
    ASSERT_TRUE(program.OnSaveDocument(path));
    OpenWithBars(path);
    CInputBarDlg* inputs = frame->GetInputBarDlg();
    ASSERT_EQ(inputs->GetItems().size(), 16u);
    QDockWidget* dock = static_cast<CSizingControlBar*>(frame->GetRunTimeBar(IDiagramFrameBars::Inputs))->GetDockWidget();
    frame->GetWidget()->resize(1000, 600);
    QApplication::processEvents();
    std::set<int> lines;
    EXPECT_EQ(CutControls(inputs, dock, &lines), "");
    EXPECT_EQ(lines.size(), 1u);
    // As value fields the inputs take more than the window's width.
    for (const IoBarItem& item : inputs->GetItems())
        item.block->m_nPar[27] = 3;
    // The controls are made anew from the blocks' changed behaviour. The window is not resized
    // here, so the layout checked next comes from the rebuild alone.
    inputs->Rebuild();
    QApplication::processEvents();
    lines.clear();
    EXPECT_EQ(CutControls(inputs, dock, &lines), "") << "rebuilt";
    EXPECT_EQ(lines.size(), 1u) << "rebuilt";
    // Narrow first and then wide again, so the test sees the controls fold into two lines and also
    // return to one.
    const struct {
        int width;
        size_t lines;
    } cases[] = {{600, 2}, {1000, 1}};
    for (const auto& c : cases) {
        frame->GetWidget()->resize(c.width, 600);
        QApplication::processEvents();
        lines.clear();
        EXPECT_EQ(CutControls(inputs, dock, &lines), "") << c.width << " px";
        EXPECT_EQ(lines.size(), c.lines) << c.width << " px";
        // The bar's minimum width must not push the window wider than the size it was given.
        EXPECT_EQ(frame->GetWidget()->width(), c.width) << "the window is as wide as it was made";
    }
}

// Bars opened in a window narrower than the widest of them widen the window
// to hold it, and then stand in the rows of the window's new width: the
// Inputs and Outputs bars of a small program share the first row.
TEST_F(SimWindowTest, BarsOpenedInANarrowWindowFitTheWidthItGrowsTo)
{
    OpenWithBars(SaveAndProgram());
    // The bars are closed and opened again so that they are laid out in a window that is already
    // too narrow for them.
    frame->CloseRunBars();
    frame->GetWidget()->resize(100, 600);
    QApplication::processEvents();
    ASSERT_TRUE(frame->OpenSimulationBars());
    QApplication::processEvents();
    auto dock = [this](IDiagramFrameBars::Bar bar) {
        return static_cast<CSizingControlBar*>(frame->GetRunTimeBar(bar))->GetDockWidget();
    };
    const int room = frame->GetMainWindow()->width();
    // The window must have grown beyond the 100 px it was given, or the bars were never made to
    // fit.
    ASSERT_GT(room, 100);
    const int pair = dock(IDiagramFrameBars::Inputs)->widget()->minimumWidth() +
                     dock(IDiagramFrameBars::Outputs)->widget()->minimumWidth();
    // A precondition of the last check: both minimum widths and two separators have to fit the new
    // width, or the bars could not share a row at all.
    ASSERT_LT(pair + 2 * frame->GetMainWindow()->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent), room);
    // Docks in the same row have the same top.
    EXPECT_EQ(dock(IDiagramFrameBars::Inputs)->y(), dock(IDiagramFrameBars::Outputs)->y());
}

TEST_F(SimWindowTest, MomentaryAndFrequencyInputsGetTheirOwnControls)
{
    OpenWithBars(SaveAndProgram());
    Block(100)->m_nPar[27] = 1; // momentary make
    Block(101)->m_nPar[27] = 3; // frequency
    Block(101)->m_nSimValue = 25;
    CInputBarDlg* inputs = frame->GetInputBarDlg();
    // The behaviours were changed after the bars had opened, so the controls are rebuilt to match
    // them.
    inputs->Rebuild();
    CWnd* i0 = BarControl(inputs, IDC_BAR_INPUT, u"I0");
    ASSERT_NE(i0, nullptr);
    // A momentary input is on only while the button is held, so press and release are checked one
    // at a time.
    QTest::mousePress(i0->GetWidget(), Qt::LeftButton);
    EXPECT_EQ(Block(100)->Q(), 1);
    QTest::mouseRelease(i0->GetWidget(), Qt::LeftButton);
    EXPECT_EQ(Block(100)->Q(), 0);

    // With behaviour 3, the control is a number field: it starts with the block's simulated value,
    // and a new text goes straight back into the block.
    auto* edit = static_cast<CIntegerEdit*>(BarControl(inputs, IDC_BAR_INPUT, u"I1"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetText(), CString(u"25"));
    edit->SetFocus();
    edit->SetText(u"40");
    EXPECT_EQ(Block(101)->m_nSimValue, 40);
}

} // namespace

namespace {

TEST_F(SimWindowTest, LadderContactsOnOneInputFollowItsButtonMakeClosedBreakOpen)
{
    shell.m_nNextKind = DOC_MODE_LAD;
    CZorelDoc d;
    d.OnNewDocument();
    // Gives each element its reference number; both contacts get 100, the input the bar shows as
    // I0, and the coil gets 600, shown as Q0.
    auto add = [&](CBlockObj* b, int ref, int x) {
        b->m_nRefNumber = ref;
        b->m_ptPos = CPoint(x, 100);
        b->m_size = CSize(25, 36);
        EXPECT_TRUE(d.AddBlock(b));
        return b;
    };
    CBlockObj* make = add(new CBlockMake(700), 100, 100);
    CBlockObj* brk = add(new CBlockBreak(701), 100, 200);
    add(new CBlockRelayCoil(703), 600, 300);
    const CString path = folder.FilePath(u"ladder.qld");
    ASSERT_TRUE(d.OnSaveDocument(path));
    OpenWithBars(path);
    // The pointers so far belong to the saved document. The opened one has its own blocks, found
    // by the same numbers.
    make = Block(make->m_nNumber);
    brk = Block(brk->m_nNumber);
    ASSERT_TRUE(make && brk);
    // The contacts as they stand while the input is off: make open, break closed.
    make->m_nContactState = 0;
    brk->m_nContactState = 1;
    CInputBarDlg* inputs = frame->GetInputBarDlg();
    ASSERT_EQ(inputs->GetItems().size(), 1u); // one control per input number
    CWnd* i0 = BarControl(inputs, IDC_BAR_INPUT, u"I0");
    ASSERT_NE(i0, nullptr);
    // A single click on I0 must turn both contacts over, as they share its reference.
    QTest::mouseClick(i0->GetWidget(), Qt::LeftButton);
    EXPECT_EQ(make->m_nContactState, 1);
    EXPECT_EQ(brk->m_nContactState, 0);
    EXPECT_EQ(make->m_nDisplayState, 4);
    EXPECT_NE(BarControl(frame->GetOutputBarDlg(), IDC_BAR_OUTPUT, u"Q0"), nullptr);
}

// Catches the commands the bar posts.
class CommandSink : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        // The command's number is in the low word; returning TRUE marks the message as handled.
        ids.push_back(LOWORD(wParam));
        return TRUE;
    }
    std::vector<UINT> ids;
};

TEST_F(SimWindowTest, KeysInTheControlBarPostTheirCommandsToTheView)
{
    CommandSink sink;
    ASSERT_TRUE(sink.Create(nullptr, u"", WS_CHILD, CRect(0, 0, 10, 10), m_pMain, 1));
    CSimCtrlDlg bar;
    // The sink is passed in place of a view, so the commands the bar posts end up in its list.
    ASSERT_TRUE(bar.Create(m_pMain, nullptr, nullptr, &sink));
    QWidget* edit = bar.GetDlgItem(IDC_SIM_CYCLES)->GetWidget();
    QTest::keyClick(edit, Qt::Key_F3);
    QTest::keyClick(edit, Qt::Key_F5);
    QTest::keyClick(edit, Qt::Key_Escape); // the view does not simulate: nothing
    QApplication::processEvents();
    // F3 and F5 together give three commands, in this order, and Escape adds none. They are
    // posted, so the list is complete only after events have been processed.
    const std::vector<UINT> want = {32802, 32802, 32801};
    EXPECT_EQ(sink.ids, want);
    // The bar goes before the sink it posts to.
    bar.DestroyWindow();
    sink.DestroyWindow();
}

} // namespace

namespace {

// Global because the reset hook is a plain function pointer, which cannot carry a test's own
// object. Tests clear it before each action they measure.
std::vector<int> g_resetTypes;
// Stands in for the real reset: it notes the block's type and leaves the block as it is.
void RecordReset(CBlockObj* block, IBlockDocument*) { g_resetTypes.push_back(block->m_nType); }

// Installs the recorder for one test and puts the real reset back in the destructor, which also
// runs when a failed ASSERT leaves the test early.
struct ResetSeam {
    ResetSeam() { CSimCtrlDlg::SetBlockRunStateReset(&RecordReset); }
    ~ResetSeam()
    {
        // The cast picks the overload with two arguments, since the function also exists with a
        // time as a third.
        CSimCtrlDlg::SetBlockRunStateReset(static_cast<void (*)(CBlockObj*, IBlockDocument*)>(&ResetBlockRunState));
    }
};

TEST_F(SimWindowTest, StopAndThePowerReturnResetTheFunctionsButNotConnectorsOrGates)
{
    OpenWithBars(SaveAndProgram());
    CBlockObj* timer = CDiagramViewBase::CreateBlockByType(400);
    ASSERT_TRUE(Zdoc()->AddBlock(timer));
    ResetSeam seam;
    g_resetTypes.clear();
    Click(ctrl, IDC_SIM_STOP);
    // The program's connectors and gates are missing from the list; the added timer of type 400 is
    // the only block reset.
    EXPECT_EQ(g_resetTypes, std::vector<int>{400});

    // Power return while running: outputs drop, the functions are reset.
    Click(ctrl, IDC_SIM_START);
    Block(600)->Q() = 1;
    g_resetTypes.clear();
    QWidget* power = ctrl->GetDlgItem(IDC_SIM_POWER)->GetWidget();
    QTest::mousePress(power, Qt::LeftButton);
    QTest::mouseRelease(power, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(g_resetTypes, std::vector<int>{400});
    // Unlike Power pressed while stopped, a power return in a running simulation does not bring
    // the outputs back.
    EXPECT_EQ(Block(600)->Q(), 0);
}

} // namespace
