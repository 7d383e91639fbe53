// The hours counter's page on a real view: the values shown from the block
// and written back, retentivity both ways, refused entries, the fields the
// older series hide, the reference, and Apply beside a running simulation.
#include "properties/pages/hourscounterpage.h"
#include "resources/property_ids.h"
#include "kindpage_harness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>

namespace {

// Drives the hours counter's page through real property sheets and compares what the controls show
// with what the block holds. The tests mostly preset the counter's fields, open a modal or
// modeless sheet, edit controls and end with OK, Apply or Cancel. Checks inside a callback see the
// open page, and those after it see the stored result. The undo level and the saved bytes tell
// whether an edit reached the program and as how many steps. Further tests cover the running
// counter's values, the labels and the pixels left behind by a hidden control.
class HoursCounterPageTest : public KindPageHarness {
protected:
    // The block of type 400 is there to be referenced. LoneHoursCounterTest replaces it with one
    // that cannot be.
    std::vector<HarnessBlock> Program() const override { return {{801, 300, 100}, {400, 300, 250}}; }
    static BOOL Checked(CWnd* page, UINT id) { return Check(page, id)->GetCheck() == 1; }
    // The text of the Chinese map; "?" when it has none.
    static CString Zh(WORD id) { return ChineseTextOr(id, u"?"); }
    // Looks the counter up on each call. Undo replaces the blocks, so a pointer kept across it
    // would no longer name the counter in the program.
    CBlockObj* Counter() { return FirstOfType(801); }
    // Writes the fields directly, past the page's range checks and without an undo step. That lets
    // a test store values the page would refuse, such as 75 minutes.
    static void SetTimes(CBlockObj* b, int miH, int miM, int otH, int otM)
    {
        b->Par1Major() = miH;
        b->Par1Minor() = miM;
        b->Par2Major() = otH;
        b->Par2Minor() = otM;
    }
};

TEST_F(HoursCounterPageTest, ShowsTheBlockAndOkWritesEveryValueBackAsOneStep)
{
    CBlockObj* counter = Counter();
    SetTimes(counter, 12, 34, 100, 5);
    counter->ParOption() = 1;
    counter->m_bRetentive = 1;
    // Read after the direct writes above, so the difference measured later comes from the sheet
    // alone.
    const int level = Level();
    ASSERT_EQ(OpenModal(counter,
                        [&](CPropertySheet& sheet) {
                            CParamPage* page = Page(sheet);
                            ASSERT_NE(dynamic_cast<CHoursCounter*>(page), nullptr);
                            EXPECT_EQ(Text(page, IDC_HOURS_MI_HOURS), CString(u"12"));
                            EXPECT_EQ(Text(page, IDC_HOURS_MI_MINUTES), CString(u"34"));
                            EXPECT_EQ(Text(page, IDC_HOURS_OT_HOURS), CString(u"100"));
                            EXPECT_EQ(Text(page, IDC_HOURS_OT_MINUTES), CString(u"5"));
                            EXPECT_EQ(Text(page, IDC_HOURS_MI_UNIT), CString(u"Hours(h:m)"));
                            EXPECT_TRUE(Checked(page, IDC_HOURS_OUTPUT_KEPT));
                            // Retentivity shows the block's flag and carries it back.
                            EXPECT_TRUE(Checked(page, IDC_PAGE_RETENTIVITY));
                            EXPECT_TRUE(ClippedTexts(&sheet).empty());
                            // Both check boxes start checked, so one click each must store 0 in
                            // the option and in the retentive flag.
                            Click(page, IDC_PAGE_RETENTIVITY);
                            Click(page, IDC_HOURS_OUTPUT_KEPT);
                            // Uses the upper limits, 9999:59 for the interval and 99999 hours for
                            // the start value, which must still be accepted.
                            SetText(page, IDC_HOURS_MI_HOURS, u"9999");
                            SetText(page, IDC_HOURS_MI_MINUTES, u"59");
                            SetText(page, IDC_HOURS_OT_HOURS, u"99999");
                            SetText(page, IDC_HOURS_OT_MINUTES, u"0");
                            sheet.PressButton(PSBTN_OK);
                        }),
              1);
    // Six changed values make a single undo step, not one for each field.
    EXPECT_EQ(Level(), level + 1);
    EXPECT_EQ(counter->Par1Major(), 9999);
    EXPECT_EQ(counter->Par1Minor(), 59);
    EXPECT_EQ(counter->Par2Major(), 99999);
    EXPECT_EQ(counter->Par2Minor(), 0);
    EXPECT_EQ(counter->ParOption(), 0);
    EXPECT_EQ(counter->m_bRetentive, 0);

    // The whole saved program is compared, so Cancel is shown to leave every saved field alone,
    // not just the edited hours.
    const std::vector<BYTE> before = SavedBytes();
    OpenModal(counter, [&](CPropertySheet& sheet) {
        EXPECT_FALSE(Checked(Page(sheet), IDC_PAGE_RETENTIVITY));
        SetText(Page(sheet), IDC_HOURS_MI_HOURS, u"1");
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_EQ(Level(), level + 1);
}

// Typed or stored values outside their ranges are refused with the standard
// prompt; the sheet stays open and the block keeps its values.
TEST_F(HoursCounterPageTest, RefusesNumbersOutOfRange)
{
    CBlockObj* counter = Counter();
    struct Case {
        // Stored in the block before the sheet opens. In the last case nothing is typed, and this
        // 75 alone makes OK fail.
        int storedMiMinutes;
        UINT id;
        const char16_t* text;
        const char16_t* prompt;
    };
    const Case cases[] = {
        {0, IDC_HOURS_MI_HOURS, u"10000", u"Please enter an integer between 0 and 9999."},
        {0, IDC_HOURS_OT_HOURS, u"100000", u"Please enter an integer between 0 and 99999."},
        {0, IDC_HOURS_MI_MINUTES, u"60", u"Please enter an integer between 0 and 59."},
        {0, IDC_HOURS_OT_MINUTES, u"", u"Please enter an integer."},
        {75, 0, nullptr, u"Please enter an integer between 0 and 59."},
    };
    for (const Case& c : cases) {
        // Sets the block afresh for each case, so the checks after the sheet closes compare with
        // known values.
        SetTimes(counter, 1, c.storedMiMinutes, 2, 3);
        m_boxes.Clear();
        OpenModal(counter, [&](CPropertySheet& sheet) {
            if (c.text)
                SetText(Page(sheet), c.id, c.text);
            sheet.PressButton(PSBTN_OK);
            ASSERT_EQ(m_boxes.Boxes().size(), 1u) << c.id;
            EXPECT_EQ(m_boxes.Boxes()[0].text, CString(c.prompt));
            // The refused OK must not have closed the sheet; only the Cancel that follows does.
            EXPECT_TRUE(sheet.GetSafeHwnd() != nullptr);
            sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(counter->Par1Major(), 1);
        // Cancel does not correct a bad stored value: the 75 remains 75.
        EXPECT_EQ(counter->Par1Minor(), c.storedMiMinutes);
        EXPECT_EQ(counter->Par2Major(), 2);
    }
    // The hour edits take 4 and 5 digits.
    OpenModal(counter, [&](CPropertySheet& sheet) {
        // The limit holds back typing only. The 10000 above gets past it because the text is set
        // directly, so the range check on OK is still needed.
        EXPECT_EQ(dynamic_cast<CEdit*>(Item(Page(sheet), IDC_HOURS_MI_HOURS))->GetLimitText(), 4u);
        EXPECT_EQ(dynamic_cast<CEdit*>(Item(Page(sheet), IDC_HOURS_OT_HOURS))->GetLimitText(), 5u);
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// Below series 0x51 both values are whole hours: the hidden minutes are
// neither checked nor changed, and nothing can be referenced.
TEST_F(HoursCounterPageTest, OlderSeriesShowWholeHoursAndKeepTheHiddenMinutes)
{
    // The high byte, 0x21, is below 0x51, which selects the page without minutes and without a
    // reference.
    m_pDoc->m_Machine.MachineType = 0x2188;
    CBlockObj* counter = Counter();
    // 75 minutes would be refused if they were checked, so an OK without a message box shows that
    // hidden minutes are skipped.
    SetTimes(counter, 5, 75, 6, 7);
    m_boxes.Clear();
    OpenModal(counter, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        for (UINT id : {IDC_HOURS_REFERENCE, IDC_HOURS_REF_BLOCK, IDC_HOURS_MI_MINUTES, IDC_HOURS_MI_COLON,
                        IDC_HOURS_MI_UNIT, IDC_HOURS_OT_MINUTES, IDC_HOURS_OT_COLON, IDC_HOURS_OT_UNIT})
            EXPECT_FALSE(Item(page, id)->IsWindowVisible()) << id;
        EXPECT_TRUE(Item(page, IDC_HOURS_MI_HOURS)->IsWindowVisible());
        EXPECT_TRUE(Item(page, IDC_HOURS_OT_HOURS)->IsWindowVisible());
        SetText(page, IDC_HOURS_MI_HOURS, u"8");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(counter->Par1Major(), 8);
    // Still 75: OK writes the new hours but neither clears nor clamps the minutes the user could
    // not see.
    EXPECT_EQ(counter->Par1Minor(), 75);
    EXPECT_EQ(counter->Par2Minor(), 7);
}

TEST_F(HoursCounterPageTest, AReferencedIntervalStoresZeroAndTheBlock)
{
    CBlockObj* counter = Counter();
    SetTimes(counter, 3, 30, 0, 0);
    OpenModal(counter, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        ASSERT_TRUE(Item(page, IDC_HOURS_REFERENCE)->IsWindowEnabled());
        EXPECT_FALSE(Item(page, IDC_HOURS_REF_BLOCK)->IsWindowVisible());
        // The button switches between a typed interval and a referenced one, so the same
        // notification sent again in the second sheet takes the reference back.
        Notify(page, IDC_HOURS_REFERENCE, BN_CLICKED);
        EXPECT_TRUE(Item(page, IDC_HOURS_REF_BLOCK)->IsWindowVisible());
        EXPECT_FALSE(Item(page, IDC_HOURS_MI_HOURS)->IsWindowVisible());
        EXPECT_FALSE(Item(page, IDC_HOURS_MI_MINUTES)->IsWindowVisible());
        // With a reference the unit text loses its h:m form, because the hour and minute edits are
        // hidden.
        EXPECT_EQ(Text(page, IDC_HOURS_MI_UNIT), CString(u"Hours"));
        // A hidden interval is not checked.
        SetText(page, IDC_HOURS_MI_MINUTES, u"99");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(counter->RefInUse(0), 1);
    // The test picks no block in the list; the block of type 400 is taken as the one candidate.
    EXPECT_EQ(counter->m_pRefBlock[0], FirstOfType(400));
    // The typed 3:30 is replaced by zeros, so no old interval remains beside the reference.
    EXPECT_EQ(counter->Par1Major(), 0);
    EXPECT_EQ(counter->Par1Minor(), 0);

    OpenModal(counter, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        EXPECT_TRUE(Item(page, IDC_HOURS_REF_BLOCK)->IsWindowVisible());
        Notify(page, IDC_HOURS_REFERENCE, BN_CLICKED);
        EXPECT_EQ(Text(page, IDC_HOURS_MI_UNIT), CString(u"Hours(h:m)"));
        // A new interval is typed because the reference had set the stored one to 0:00.
        SetText(page, IDC_HOURS_MI_HOURS, u"4");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(counter->RefInUse(0), 0);
    // Dropping the reference must clear the pointer as well as the flag.
    EXPECT_EQ(counter->m_pRefBlock[0], nullptr);
    EXPECT_EQ(counter->Par1Major(), 4);
}

TEST_F(HoursCounterPageTest, ApplyChangesTheRunningCounter)
{
    CBlockObj* counter = Counter();
    SetTimes(counter, 10, 0, 20, 0);
    counter->m_bRetentive = 0;
    const int level = Level();
    CAllPropertySheet* sheet = OpenModeless(counter);
    ASSERT_NE(sheet, nullptr);
    CParamPage* page = sheet->m_pMainPage;
    // Changing only the minutes is a change the sheet can apply.
    page->SetModified(FALSE);
    SetText(page, IDC_HOURS_MI_MINUTES, u"30");
    EXPECT_TRUE(page->IsModified());
    // Together with the 30 minutes above this makes an interval of 2:30, down from 10:00.
    SetText(page, IDC_HOURS_MI_HOURS, u"2");
    Click(page, IDC_PAGE_RETENTIVITY);
    sheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(Level(), level + 1);
    EXPECT_EQ(counter->Par1Major(), 2);
    EXPECT_EQ(counter->Par1Minor(), 30);
    EXPECT_EQ(counter->m_bRetentive, 1);
    double mn = 0;
    ASSERT_TRUE(counter->GetKindValue(KindValue::H1, &mn));
    // The running value is in minutes: 2 * 60 + 30 = 150. Apply has restarted the remaining time
    // from the new interval.
    EXPECT_EQ(mn, 150.0);
    // The sheet's value box shows the running counter.
    ASSERT_NE(Item(page, IDC_PAGE_VALUE_BOX), nullptr);
    m_pView->RefreshParamSheets(counter);
    // Compares the first 27 characters, up to OT, so the running total that follows is left out.
    // The hours are padded, to four places in MI and five in MN.
    EXPECT_EQ(page->GetCurrentValueText().Left(27), CString(u"MI=   2h30m/MN=    2h30m/OT"));

    // With Ral on, OT restarts from 0 while the typed start value is stored.
    counter->m_nPinValue[2] = 1;
    SetText(page, IDC_HOURS_OT_HOURS, u"7");
    sheet->PressButton(PSBTN_APPLYNOW);
    // Starts at a value the counter is not expected to give, so a read that left it untouched
    // would fail the comparison with 0.
    double ot = -1;
    ASSERT_TRUE(counter->GetKindValue(KindValue::H2, &ot));
    EXPECT_EQ(ot, 0.0);
    EXPECT_EQ(counter->Par2Major(), 7);
    // With R on, OT restarts from the start value stored before.
    counter->m_nPinValue[2] = 0;
    // Pin 2 is switched off first, so that R alone decides how OT restarts.
    counter->m_nPinValue[0] = 1;
    SetText(page, IDC_HOURS_OT_HOURS, u"9");
    sheet->PressButton(PSBTN_APPLYNOW);
    ASSERT_TRUE(counter->GetKindValue(KindValue::H2, &ot));
    // 7 hours come from the previous Apply, not from the 9 just typed, so OT is 420 minutes. The 9
    // is stored for the next restart.
    EXPECT_EQ(ot, 7.0 * 60);
    EXPECT_EQ(counter->Par2Major(), 9);
    sheet->PressButton(PSBTN_CANCEL);
}

TEST_F(HoursCounterPageTest, ChineseLabelsFollowTheReference)
{
    SetLanguage(1);
    // Makes sure the three texts exist before they are compared, because a missing one would come
    // back as "?".
    for (WORD id : {1245, 169, 184})
        ASSERT_NE(Zh(id), CString(u"?")) << id;
    OpenModal(Counter(), [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        EXPECT_EQ(Text(page, IDC_HOURS_MI_UNIT), Zh(1245));
        EXPECT_EQ(Text(page, IDC_HOURS_OT_UNIT), Zh(1245));
        EXPECT_EQ(Text(page, IDC_HOURS_OUTPUT_KEPT), Zh(184));
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        Notify(page, IDC_HOURS_REFERENCE, BN_CLICKED);
        // The unit label changes from text 1245 to 169 when the interval is referenced, and it
        // must still fit in the new state.
        EXPECT_EQ(Text(page, IDC_HOURS_MI_UNIT), Zh(169));
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// OK and Apply store the same: each edit made both ways gives the same
// saved program, and opening and closing changes nothing.
TEST_F(HoursCounterPageTest, OkAndApplyStoreTheSame)
{
    SetTimes(Counter(), 12, 34, 100, 5);
    // Undo replaces the blocks: the number names the counter.
    const int number = Counter()->m_nNumber;
    ExpectRoundTrip(number);
    // Every edit differs from the preset 12:34 and 100:05 or toggles something, so each must
    // change the saved program.
    const std::function<void(CParamPage*)> edits[] = {
        [](CParamPage* p) { SetText(p, IDC_HOURS_MI_HOURS, u"77"); },
        [](CParamPage* p) { SetText(p, IDC_HOURS_MI_MINUTES, u"8"); },
        [](CParamPage* p) { SetText(p, IDC_HOURS_OT_HOURS, u"99999"); },
        [](CParamPage* p) { SetText(p, IDC_HOURS_OT_MINUTES, u"59"); },
        [](CParamPage* p) { Click(p, IDC_HOURS_OUTPUT_KEPT); },
        [](CParamPage* p) { Click(p, IDC_PAGE_RETENTIVITY); },
        [](CParamPage* p) { Click(p, IDC_PAGE_PROTECTION); },
        [](CParamPage* p) { SetText(p, IDC_PAGE_BLOCK_NAME, u"Pump"); },
        [](CParamPage* p) { Notify(p, IDC_HOURS_REFERENCE, BN_CLICKED); },
    };
    const std::vector<BYTE> start = SavedBytes();
    for (size_t i = 0; i < std::size(edits); ++i) {
        const auto [modal, applied] = BothWays(number, edits[i]);
        // Guards the comparison below: an edit that did nothing would make OK and Apply agree
        // without proving anything.
        EXPECT_NE(modal, start) << i;
        EXPECT_EQ(modal, applied) << i;
        // One undo must be enough to bring the start back. The ASSERT stops the loop otherwise,
        // since the next edit would begin from a changed program.
        m_pView->UndoEdit();
        ASSERT_EQ(SavedBytes(), start) << i;
    }
}

// With no block that may be referenced the button is disabled.
class LoneHoursCounterTest : public HoursCounterPageTest {
protected:
    std::vector<HarnessBlock> Program() const override { return {{801, 300, 100}, {412, 300, 250}}; }
};

TEST_F(LoneHoursCounterTest, NothingToReferenceDisablesReference)
{
    OpenModal(Counter(), [&](CPropertySheet& sheet) {
        // The button is still shown, only disabled; the older series hide it instead.
        EXPECT_TRUE(Shown(Page(sheet), IDC_HOURS_REFERENCE));
        EXPECT_FALSE(Item(Page(sheet), IDC_HOURS_REFERENCE)->IsWindowEnabled());
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// What the screen shows of a running sheet where a control was hidden:
// the page's background, not the control's old pixels.
TEST_F(HoursCounterPageTest, AHiddenControlLeavesThePageBackground)
{
    CAllPropertySheet* sheet = OpenModeless(Counter());
    ASSERT_NE(sheet, nullptr);
    CParamPage* page = sheet->m_pMainPage;
    QWidget* top = sheet->GetWidget()->window();
    top->show();
    // Lets the sheet paint the controls before one is hidden, otherwise there would be no old
    // pixels to leave behind.
    QApplication::processEvents();
    CRect unit, edit;
    Item(page, IDC_HOURS_MI_UNIT)->GetWindowRect(&unit);
    Item(page, IDC_HOURS_MI_HOURS)->GetWindowRect(&edit);
    Item(page, IDC_HOURS_MI_UNIT)->ShowWindow(SW_HIDE);
    // Gives the repaint after hiding a chance to run before the picture is taken.
    QApplication::processEvents();
    // Grabs what is on the screen instead of rendering the widget, because rendering would paint
    // it anew and never show stale pixels.
    const QImage shown = top->screen()->grabWindow(top->windowHandle()->winId()).toImage();
    // The group's padding left of the first edit never held a control.
    const QPoint hidden = top->mapFromGlobal(QPoint(unit.left + 3, unit.top + 3));
    // Window rectangles are in screen coordinates while the picture starts at the window's corner,
    // so both points are mapped before their pixels are read.
    const QPoint padding = top->mapFromGlobal(QPoint(edit.left - 3, edit.top + 3));
    EXPECT_EQ(shown.pixel(hidden), shown.pixel(padding));
    sheet->PressButton(PSBTN_CANCEL);
}

} // namespace
