// The Set Clock dialog, the two value popups and the Simulation page, driven
// by control ids.
#include "simui_fixture.h"

#include "simulation/simclockdlg.h"
#include "simulation/simpage.h"
#include "simulation/valuepopups.h"

#include "platform/ui/propsheet.h"

#include <QAbstractSlider>
#include <QDateTimeEdit>
#include <QSlider>

namespace {

// A frame that only keeps a simulated date and time.
class ClockFrame : public IDiagramFrame {
public:
    BOOL GetSimTime(SYSTEMTIME* st) override
    {
        *st = m_time;
        return TRUE;
    }
    // The count lets a test tell "never written" from "written with the same value", which
    // comparing m_time alone could not show.
    void SetSimTime(const SYSTEMTIME& st) override
    {
        m_time = st;
        ++m_nSets;
    }
    // The requested style is appended as "s%d", so a test can also see which style the dialog
    // asked for: style 0 at the starting time gives "2024/5/17 13:05:09 s0".
    BOOL FormatSimDateTime(CString* out, int style, BOOL) override
    {
        *out = CString::Formatted(u"%d/%d/%d %d:%02d:%02d s%d", m_time.wYear, m_time.wMonth, m_time.wDay, m_time.wHour,
                                  m_time.wMinute, m_time.wSecond, style);
        return TRUE;
    }
    // SYSTEMTIME puts the day of the week before the day of the month, so this reads 2024-05-17, a
    // Friday (5), at 13:05:09.
    SYSTEMTIME m_time{2024, 5, 5, 17, 13, 5, 9, 0};
    int m_nSets = 0;
};

// Changes the Qt editor beneath the control, so the dialog hears of it through the widget's own
// change signal. The ASSERT leaves only this helper; the calling test runs on after a failure.
void SetPicker(CWnd* dlg, UINT id, const QDateTime& value)
{
    auto* edit = qobject_cast<QDateTimeEdit*>(dlg->GetDlgItem(id)->GetWidget());
    ASSERT_NE(edit, nullptr);
    edit->setDateTime(value);
    QApplication::processEvents();
}

// UTC has no daylight-saving gaps, so each hour passed in is the hour the picker gets.
QDateTime At(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

class SetClockTest : public SimWindowTest {
protected:
    void SetUp() override
    {
        SimWindowTest::SetUp();
        ASSERT_TRUE(bar.Create(m_pMain, &clock, nullptr, nullptr));
        Click(&bar, IDC_SIM_SET_CLOCK);
        dlg = bar.GetClockDialog();
        // A fatal failure here makes the test framework skip the test body, so tests may use dlg
        // without checking it.
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(dlg->GetSafeHwnd());
    }
    void TearDown() override
    {
        // The bar was created on m_pMain, so it is destroyed before the base class closes the
        // host.
        bar.DestroyWindow();
        SimWindowTest::TearDown();
    }
    // Declared ahead of the bar that is given its address: members are destroyed in reverse order,
    // so the frame outlives the bar.
    ClockFrame clock;
    CSimCtrlDlg bar;
    // Fetched once in SetUp and not refreshed. After Cancel, OK or a second click on the button,
    // ask bar.GetClockDialog() instead.
    CSimClockDlg* dlg = nullptr;
};

TEST_F(SetClockTest, ItOpensOnTheSimulatedTimeWithinTheCenturyOfTheModule)
{
    SYSTEMTIME shown{};
    dlg->m_pickDate.GetTime(&shown);
    EXPECT_EQ(shown.wYear, 2024);
    EXPECT_EQ(shown.wDay, 17);
    CString text;
    dlg->GetDlgItemText(IDC_CLOCK_TEXT, text);
    EXPECT_EQ(text, CString(u"2024/5/17 13:05:09 s0"));
    EXPECT_TRUE(bar.m_btnSetClock.GetChecked());
    // The date picker keeps to 2000-01-01 .. 2099-12-31.
    const SYSTEMTIME early{1999, 12, 5, 31, 0, 0, 0, 0};
    const SYSTEMTIME late{2100, 1, 5, 1, 0, 0, 0, 0};
    // Both dates lie just one day outside the range, so a limit that is off by a day would show.
    EXPECT_FALSE(dlg->m_pickDate.SetTime(&early));
    EXPECT_FALSE(dlg->m_pickDate.SetTime(&late));
}

TEST_F(SetClockTest, AppliedImmediatelyADateThenATimeKeepBoth)
{
    Click(dlg, IDC_CLOCK_IMMEDIATE);
    EXPECT_EQ(bar.m_bApplyImmediately, 1);
    // The value carries midnight and the next one carries 2024-05-17; each picker must pass on
    // only its own half, or the second step would undo the year 2031.
    SetPicker(dlg, IDC_CLOCK_DATE, At(2031, 2, 28, 0, 0, 0));
    EXPECT_EQ(clock.m_time.wYear, 2031);
    SetPicker(dlg, IDC_CLOCK_TIME, At(2024, 5, 17, 23, 59, 58));
    EXPECT_EQ(clock.m_time.wYear, 2031);
    EXPECT_EQ(clock.m_time.wMonth, 2);
    EXPECT_EQ(clock.m_time.wDay, 28);
    EXPECT_EQ(clock.m_time.wHour, 23);
    EXPECT_EQ(clock.m_time.wSecond, 58);
    EXPECT_EQ(clock.m_time.wDayOfWeek, 5); // a Friday
    // Cancel keeps what was applied; the button comes up and the bar forgets the dialog.
    Click(dlg, IDCANCEL);
    EXPECT_EQ(clock.m_time.wYear, 2031);
    EXPECT_EQ(bar.GetClockDialog(), nullptr);
    EXPECT_FALSE(bar.m_btnSetClock.GetChecked());
}

TEST_F(SetClockTest, WithoutTheCheckNothingChangesUntilApplyOrOk)
{
    SetPicker(dlg, IDC_CLOCK_DATE, At(2040, 1, 2, 0, 0, 0));
    // Zero also shows that opening the dialog wrote nothing to the frame.
    EXPECT_EQ(clock.m_nSets, 0);
    Click(dlg, IDC_CLOCK_APPLY);
    EXPECT_EQ(clock.m_time.wYear, 2040);
    // The date picker was given midnight, yet the hour stays 13 because the time comes from the
    // other picker.
    EXPECT_EQ(clock.m_time.wHour, 13);
    EXPECT_EQ(bar.m_bApplyImmediately, 0);
    SetPicker(dlg, IDC_CLOCK_TIME, At(2024, 1, 1, 7, 8, 9));
    // Apply is good for one time only: this later change waits again until OK, which writes it and
    // closes the dialog.
    EXPECT_EQ(clock.m_time.wHour, 13);
    Click(dlg, IDOK);
    EXPECT_EQ(clock.m_time.wHour, 7);
    EXPECT_EQ(bar.GetClockDialog(), nullptr);
    // Unchecking the button closes a dialog that is open.
    Click(&bar, IDC_SIM_SET_CLOCK);
    ASSERT_NE(bar.GetClockDialog(), nullptr);
    Click(&bar, IDC_SIM_SET_CLOCK);
    EXPECT_EQ(bar.GetClockDialog(), nullptr);
}

// ------------------------------------------------------------------ popups

class PopupTest : public SimWindowTest {
protected:
    // Saves a small program from a scratch document, then reopens it in a window, so the popups
    // work on blocks that were loaded from a file.
    void SetUp() override
    {
        SimWindowTest::SetUp();
        CZorelDoc d;
        d.OnNewDocument();
        ai = new CBlockAnalogIn(608);
        ai->m_ptPos = CPoint(300, 100);
        ai->m_size = CSize(25, 36);
        d.AddBlock(ai);
        auto* flag = new CBlockAnalogFlag(610);
        flag->m_ptPos = CPoint(300, 200);
        flag->m_size = CSize(25, 36);
        d.AddBlock(flag);
        const CString path = folder.FilePath(u"analog.qfb");
        ASSERT_TRUE(d.OnSaveDocument(path));
        OpenWithBars(path);
        // Until here ai pointed into the scratch document, which ends with this function; both
        // members must now refer to the blocks of the opened one.
        ai = Block(4000);
        af = Block(4288);
        ASSERT_TRUE(ai && af);
    }
    CBlockObj* ai = nullptr;
    CBlockObj* af = nullptr;
};

TEST_F(PopupTest, TheSliderSetsTheInputsValueAndPagesByATenthOfItsRange)
{
    ai->m_nSimMin = 0;
    ai->m_nSimMax = 1000;
    ai->m_nSimValue = 0;
    // A tenth of the range: (1000 - 0) / 10 = 100. The flag below has the same range but pages by
    // 15, so the step depends on the block and not on the range alone.
    EXPECT_EQ(SliderSetupOf(view, ai).page, 100);
    af->m_nSimMin = 0;
    af->m_nSimMax = 1000;
    EXPECT_EQ(SliderSetupOf(view, af).page, 15);

    EXPECT_EQ(view->OpenAnalogSlider(ai, 0, 0), 1);
    auto* popup = dynamic_cast<CDialogBar_Input*>(view->m_pAnalogSlider);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(view->m_pPopupBlock, ai);
    CString min, max;
    popup->GetDlgItemText(IDC_SIM_MIN_LABEL, min);
    popup->GetDlgItemText(IDC_SIM_MAX_LABEL, max);
    EXPECT_EQ(min, CString(u"0"));
    EXPECT_EQ(max, CString(u"1000"));
    auto* slider = qobject_cast<QSlider*>(popup->GetDlgItem(IDC_SIM_SLIDER)->GetWidget());
    ASSERT_NE(slider, nullptr);
    // triggerAction takes the path of a user's page step, from 0 up by one page of 100, where
    // setValue would bypass the step size.
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QApplication::processEvents();
    EXPECT_EQ(ai->m_nSimValue, 100);
    EXPECT_EQ(ai->m_nAnalogValue, 100); // the raw value of 100 in 0..1000
    // The same block again keeps the popup; Esc closes it and leaves the simulation alone.
    EXPECT_EQ(view->OpenAnalogSlider(ai, 0, 0), 1);
    EXPECT_EQ(view->m_pAnalogSlider, popup);
    QTest::keyClick(slider, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(view->m_pAnalogSlider, nullptr);
    EXPECT_EQ(view->m_pPopupBlock, nullptr);
    EXPECT_EQ(view->m_nEditMode, EDIT_MODE_SIMULATION);
}

TEST_F(PopupTest, TheValueEntryKeepsWithinItsBoundsAndSetsTheAnalogValue)
{
    af->m_nAnalogValue = 12;
    EXPECT_EQ(view->OpenValueEntry(af, 0, 0), 1);
    auto* popup = dynamic_cast<CAMDlg_Input*>(view->m_pValueEntry);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->m_edit.GetText(), CString(u"12"));
    popup->m_edit.SetText(u"-250");
    EXPECT_EQ(af->m_nAnalogValue, -250);
    // A value out of bounds is replaced by the nearest bound in the text as well as in the block.
    // The bounds are symmetric, so -40000 becomes -32767 and not -32768.
    popup->m_edit.SetText(u"40000");
    EXPECT_EQ(popup->m_edit.GetText(), CString(u"32767"));
    EXPECT_EQ(af->m_nAnalogValue, 32767);
    popup->m_edit.SetText(u"-40000");
    EXPECT_EQ(af->m_nAnalogValue, -32767);
    // A press on another block's slider closes the value entry first.
    view->OpenAnalogSlider(ai, 0, 0);
    EXPECT_EQ(view->m_pValueEntry, nullptr);
    EXPECT_EQ(view->m_pPopupBlock, ai);
    view->CloseSimulationPopups();
    EXPECT_EQ(view->m_pAnalogSlider, nullptr);
}

// ------------------------------------------------------------------ Simulation page

struct PageRun {
    int type;
    int behaviour;
    int autoRange;
    // Called while the sheet is up, so it can click and read live controls.
    std::function<void(CSimulation&)> check;
};

// Sets the page's data before the sheet is shown, then runs the check from inside DoModal. The
// page is declared before the sheet and so outlives it.
void RunPage(PageRun run)
{
    CSimulation page;
    page.m_nType = run.type;
    page.m_nBehaviour = run.behaviour;
    page.m_bAutoRange = run.autoRange;
    page.m_nMin = 10;
    page.m_nMax = 50;
    page.m_nValue = 20;
    CPropertySheet sheet(u"Block");
    sheet.AddPage(&page);
    bool ran = false;
    CScopedModalHook hook([&](CWnd*) {
        ran = true;
        run.check(page);
    });
    sheet.DoModal();
    // Without this flag a hook that was never called would let the test pass with nothing checked.
    EXPECT_TRUE(ran);
}

// The id must exist on the page, as the result of GetDlgItem is used unchecked.
bool Enabled(CWnd& page, UINT id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

TEST_F(SimWindowTest, TheSimulationPageEnablesItsFieldsByBehaviourAndRange)
{
    RunPage({600, 0, 1, [](CSimulation& p) {
                 EXPECT_TRUE(p.IsDlgButtonChecked(IDC_SIM_SWITCH));
                 EXPECT_FALSE(Enabled(p, IDC_SIM_VALUE));
                 // Behaviour 0 disables even the automatic range box, so the range fields stay
                 // shut whatever that box holds.
                 EXPECT_FALSE(Enabled(p, IDC_SIM_AUTO_RANGE));
                 EXPECT_FALSE(Enabled(p, IDC_SIM_MIN));
                 // Frequency with automatic range: the value, not the range.
                 Click(&p, IDC_SIM_FREQUENCY);
                 EXPECT_EQ(p.m_nBehaviour, 3);
                 EXPECT_TRUE(Enabled(p, IDC_SIM_VALUE));
                 EXPECT_FALSE(Enabled(p, IDC_SIM_MAX));
                 Click(&p, IDC_SIM_AUTO_RANGE);
                 EXPECT_EQ(p.m_bAutoRange, 0);
                 EXPECT_TRUE(Enabled(p, IDC_SIM_MAX));
                 EXPECT_TRUE(p.IsModified());
                 Click(&p, IDC_SIM_MAKE);
                 // The range was open a moment ago; choosing this behaviour shuts it although
                 // automatic range is still off.
                 EXPECT_FALSE(Enabled(p, IDC_SIM_MAX));
                 EXPECT_EQ(p.HintOf(IDC_SIM_MIN), CString(u"Number between 0 and 9999"));
             }});
}

TEST_F(SimWindowTest, TheSimulationPageHintsAndBoundsTheValues)
{
    RunPage({608, 3, 0, [](CSimulation& p) {
                 EXPECT_FALSE(p.GetDlgItem(IDC_SIM_SWITCH)->IsWindowVisible());
                 EXPECT_TRUE(Enabled(p, IDC_SIM_MIN));
                 EXPECT_EQ(p.HintOf(IDC_SIM_VALUE), CString(u"Number between 10 and 50"));
                 p.m_editMin.SetText(u"50");
                 p.m_editMax.SetText(u"10");
                 // The bounds are now entered the wrong way round, 50 to 10, and the hint still
                 // names the smaller one first.
                 EXPECT_EQ(p.HintOf(IDC_SIM_VALUE), CString(u"Number between 10 and 50"));
                 // An analog input holds no number beyond 32767.
                 p.m_editValue.SetText(u"40000");
                 // The text is cut to 32767 and not to the hinted 50: the hint's range is not
                 // forced on the text as it is entered.
                 EXPECT_EQ(p.m_editValue.GetText(), CString(u"32767"));
                 EXPECT_EQ(p.m_bValueChanged, 1);
             }});
    RunPage({702, 3, 1, [](CSimulation& p) {
                 p.m_editValue.SetText(u"40000");
                 // Type 702 takes the same 40000 unchanged, so the 32767 limit depends on the
                 // block type.
                 EXPECT_EQ(p.m_editValue.GetText(), CString(u"40000"));
                 EXPECT_FALSE(Enabled(p, IDC_SIM_MIN));
             }});
}

} // namespace
