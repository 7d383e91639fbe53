// The page of the timers with one time, on a real view: the values shown
// from the block, OK as one undo step, refused entries, Apply beside a
// running simulation, the series rule of the reference and the Chinese lists.
#include "platform/ui/qtconv.h"
#include "properties/pages/timepage.h"
#include "resources/property_ids.h"
#include "sheet_harness.h"

#include <gtest/gtest.h>

namespace {

// Exercises the one-time timer page through sheets opened on blocks of a small program. A test
// usually writes a time straight into a block, opens the sheet, edits controls in the callback,
// and then compares the block, the undo level or the saved bytes. The time is held as whole,
// fraction and base, where base 0 means hours and minutes, 1 minutes and seconds, and 2 seconds
// and hundredths. Changes made to a list from code must be followed by Notify, since the page acts
// on the message.
class TimePageTest : public SheetHarness {
protected:
    // FirstOfType finds blocks by these codes, so a kind a test wants to open has to be listed
    // here. AReferenceStoresTheUnitAndTheBlock also needs a block other than the timer that it can
    // refer to.
    std::vector<HarnessBlock> Program() const override
    {
        return {{400, 300, 100}, {401, 300, 200}, {404, 300, 300}, {300, 100, 100}};
    }
    static CParamPage* Page(CPropertySheet& sheet) { return dynamic_cast<CAllPropertySheet&>(sheet).m_pMainPage; }
    static CComboBox* List(CWnd* page, UINT id) { return dynamic_cast<CComboBox*>(Item(page, id)); }
    // As in Windows, SetCurSel raises no CBN_SELCHANGE, so tests send the WM_COMMAND a user's
    // choice would cause: control id in the low word, notification code in the high word, the
    // control's handle as LPARAM.
    static void Notify(CWnd* page, UINT id, UINT code)
    {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(page, id)->GetSafeHwnd()));
    }
    // Writes the fields directly, past the page's range checks and without an undo step, so a test
    // can also store a time the page would refuse, such as a fraction of 75.
    static void SetTime(CBlockObj* b, int whole, int fraction, int base)
    {
        b->Par1Major() = whole;
        b->Par1Minor() = fraction;
        b->Par1Base() = base;
    }
};

TEST_F(TimePageTest, ShowsTheBlocksTimeAndOkWritesItBackAsOneStep)
{
    CBlockObj* timer = FirstOfType(400);
    SetTime(timer, 12, 34, 1);
    timer->m_bRetentive = 1;
    // Taken after the direct writes above, so that the difference counts only what the sheet does.
    const int level = Level();
    ASSERT_EQ(OpenModal(timer,
                        [&](CPropertySheet& sheet) {
                            CParamPage* page = Page(sheet);
                            ASSERT_NE(dynamic_cast<CSpecialFunPar*>(page), nullptr);
                            EXPECT_EQ(Text(page, IDC_TIME_WHOLE), CString(u"12"));
                            EXPECT_EQ(Text(page, IDC_TIME_FRACTION), CString(u"34"));
                            EXPECT_EQ(List(page, IDC_TIME_BASE)->GetCurSel(), 1);
                            EXPECT_EQ(Text(page, IDC_TIME_GROUP), CString(u"On-Delay"));
                            EXPECT_EQ(dynamic_cast<CButton*>(Item(page, IDC_PAGE_RETENTIVITY))->GetCheck(), 1);
                            SetText(page, IDC_TIME_WHOLE, u"7");
                            SetText(page, IDC_TIME_FRACTION, u"5");
                            List(page, IDC_TIME_BASE)->SetCurSel(0);
                            page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TIME_BASE, CBN_SELCHANGE),
                                              reinterpret_cast<LPARAM>(Item(page, IDC_TIME_BASE)->GetSafeHwnd()));
                            sheet.PressButton(PSBTN_OK);
                        }),
              1);
    // Three controls were changed, yet OK adds a single undo step.
    EXPECT_EQ(Level(), level + 1);
    EXPECT_EQ(timer->Par1Major(), 7);
    EXPECT_EQ(timer->Par1Minor(), 5);
    EXPECT_EQ(timer->Par1Base(), 0);
    EXPECT_EQ(timer->m_bRetentive, 1);
    // 7 hours and 5 minutes are 425 minutes, or 25,500,000 ms.
    EXPECT_EQ(timer->GetTimeLimitMs(1), (7 * 60 + 5) * 60000.0);

    // Cancel changes nothing.
    const std::vector<BYTE> before = SavedBytes();
    OpenModal(timer, [&](CPropertySheet& sheet) {
        SetText(Page(sheet), IDC_TIME_WHOLE, u"99");
        sheet.PressButton(PSBTN_CANCEL);
    });
    // Compares the whole saved program, so a change anywhere outside the timer would show as well.
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_EQ(Level(), level + 1);

    // The group's caption follows the kind.
    for (auto [type, caption] : {std::pair{401, u"Off-Delay"}, std::pair{404, u"Off Time(TL)"}}) {
        // The bindings are captured by copy under their own names, since C++17 does not let a
        // lambda capture structured bindings directly.
        OpenModal(FirstOfType(type), [&, type = type, caption = caption](CPropertySheet& sheet) {
            EXPECT_EQ(Text(Page(sheet), IDC_TIME_GROUP), CString(caption)) << type;
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
}

// Out-of-range entries, typed or stored, are refused with the standard
// prompt and the page stays; the coarser bases cut a fraction to 59.
TEST_F(TimePageTest, RefusesEntriesOutOfRange)
{
    CBlockObj* timer = FirstOfType(400);
    struct Case {
        // Stored straight into the block, so an invalid fraction reaches the page without being
        // typed.
        int storedBase, storedFraction;
        const char16_t* whole;
        // nullptr leaves the fraction as loaded from the block, an empty string clears it.
        const char16_t* fraction;
        const char16_t* prompt;
    };
    // The limit of the fraction follows the base: 60 is the first value refused with base 1 and
    // 100 the first with base 2.
    const Case cases[] = {
        {2, 0, u"", u"0", u"Please enter an integer."},
        {2, 0, u"5", u"", u"Please enter an integer."},
        {0, 75, u"5", nullptr, u"Please enter an integer between 0 and 59."},
        {1, 60, u"5", nullptr, u"Please enter an integer between 0 and 59."},
        {2, 100, u"5", nullptr, u"Please enter an integer between 0 and 99."},
    };
    for (const Case& c : cases) {
        SetTime(timer, 3, c.storedFraction, c.storedBase);
        // Emptied in each pass, so that the count of one below covers this case alone.
        m_boxes.Clear();
        OpenModal(timer, [&](CPropertySheet& sheet) {
            SetText(Page(sheet), IDC_TIME_WHOLE, c.whole);
            if (c.fraction)
                SetText(Page(sheet), IDC_TIME_FRACTION, c.fraction);
            sheet.PressButton(PSBTN_OK);
            ASSERT_EQ(m_boxes.Boxes().size(), 1u) << c.storedFraction;
            EXPECT_EQ(m_boxes.Boxes()[0].text, CString(c.prompt));
            // A refused OK must leave the sheet open, which is why Cancel follows.
            EXPECT_TRUE(sheet.GetSafeHwnd() != nullptr);
            sheet.PressButton(PSBTN_CANCEL);
        });
        // Even a valid whole of 5 is not stored when the fraction is refused: the block keeps its
        // 3, so OK writes everything or nothing.
        EXPECT_EQ(timer->Par1Major(), 3);
        EXPECT_EQ(timer->Par1Minor(), c.storedFraction);
    }

    // The fraction's hint follows the base shown.
    SetTime(timer, 0, 0, 2);
    OpenModal(timer, [&](CPropertySheet& sheet) {
        auto* page = dynamic_cast<CSpecialFunPar*>(Page(sheet));
        // Asks for the hint as a tooltip would: the control's id goes out in idFrom and the page
        // answers through lpszText. The zeroed struct turns a missing answer into an empty string.
        auto ask = [&] {
            NMTTDISPINFO info{};
            info.hdr.idFrom = IDC_TIME_FRACTION;
            info.hdr.code = TTN_NEEDTEXTW;
            page->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
            return CString(info.lpszText ? info.lpszText : u"");
        };
        EXPECT_EQ(ask(), CString(u"Number between 0 and 99"));
        List(page, IDC_TIME_BASE)->SetCurSel(1);
        Notify(page, IDC_TIME_BASE, CBN_SELCHANGE);
        EXPECT_EQ(ask(), CString(u"Number between 0 and 59"));
        sheet.PressButton(PSBTN_CANCEL);
    });

    // 12 : 75 in seconds switched to hours keeps 12 and cuts to 59.
    SetTime(timer, 12, 75, 2);
    OpenModal(timer, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        List(page, IDC_TIME_BASE)->SetCurSel(0);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TIME_BASE, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(Item(page, IDC_TIME_BASE)->GetSafeHwnd()));
        // The cut comes with the change of base and before OK, so the user sees the 59 that will
        // be stored, and OK raises no range prompt for the old 75.
        EXPECT_EQ(Text(page, IDC_TIME_FRACTION), CString(u"59"));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(timer->Par1Major(), 12);
    EXPECT_EQ(timer->Par1Minor(), 59);
    EXPECT_EQ(timer->Par1Base(), 0);
}

TEST_F(TimePageTest, ApplyChangesTheRunningTimer)
{
    CBlockObj* timer = FirstOfType(400);
    SetTime(timer, 20, 0, 2);
    const int level = Level();
    CAllPropertySheet* sheet = OpenModeless(timer);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(Text(sheet->m_pMainPage, IDC_TIME_WHOLE), CString(u"20"));
    SetText(sheet->m_pMainPage, IDC_TIME_WHOLE, u"2");
    SetText(sheet->m_pMainPage, IDC_TIME_FRACTION, u"50");
    sheet->PressButton(PSBTN_APPLYNOW);
    // The base is still 2, so 2 : 50 is 2 seconds and 50 hundredths, 2500 ms. The timer has it
    // while the sheet stays open.
    EXPECT_EQ(timer->GetTimeLimitMs(1), 2500.0);
    EXPECT_EQ(Level(), level + 1);
    // A refused entry sends nothing.
    SetText(sheet->m_pMainPage, IDC_TIME_WHOLE, u"");
    sheet->PressButton(PSBTN_APPLYNOW);
    // Neither an undo step nor a changed value: the whole is still the 2 of the first Apply.
    EXPECT_EQ(Level(), level + 1);
    EXPECT_EQ(timer->Par1Major(), 2);
    sheet->PressButton(PSBTN_CANCEL);
}

// A referenced time keeps 0 : 0 in seconds and the chosen unit and block;
// switching the reference off gives the typed time back.
TEST_F(TimePageTest, AReferenceStoresTheUnitAndTheBlock)
{
    CBlockObj* timer = FirstOfType(400);
    SetTime(timer, 4, 30, 1);
    OpenModal(timer, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        ASSERT_TRUE(Item(page, IDC_TIME_REFERENCE)->IsWindowEnabled());
        EXPECT_FALSE(Item(page, IDC_TIME_REF_BLOCK)->IsWindowVisible());
        // The page switches on the click message, so the same call turns the reference on here and
        // off in the second sheet.
        Notify(page, IDC_TIME_REFERENCE, BN_CLICKED);
        EXPECT_TRUE(Item(page, IDC_TIME_REF_BLOCK)->IsWindowVisible());
        EXPECT_TRUE(Item(page, IDC_TIME_REF_UNIT)->IsWindowVisible());
        EXPECT_FALSE(Item(page, IDC_TIME_WHOLE)->IsWindowVisible());
        // Guards the OK below: no block is chosen by the test, so the list's own selection is what
        // gets stored.
        ASSERT_GT(List(page, IDC_TIME_REF_BLOCK)->GetCount(), 0);
        List(page, IDC_TIME_REF_UNIT)->SetCurSel(1);
        Notify(page, IDC_TIME_REF_UNIT, CBN_SELCHANGE);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(timer->RefInUse(0), 1);
    ASSERT_NE(timer->m_pRefBlock[0], nullptr);
    // A timer must not take its time from itself.
    EXPECT_NE(timer->m_pRefBlock[0], timer);
    // The 4 : 30 set at the start is overwritten. While a reference is in use the timer's own time
    // is parked at 0 : 0 with base 2, and the unit goes into Ref1Base.
    EXPECT_EQ(timer->Par1Major(), 0);
    EXPECT_EQ(timer->Par1Minor(), 0);
    EXPECT_EQ(timer->Par1Base(), 2);
    EXPECT_EQ(timer->Ref1Base(), 1);

    OpenModal(timer, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        EXPECT_TRUE(Item(page, IDC_TIME_REF_BLOCK)->IsWindowVisible());
        EXPECT_EQ(List(page, IDC_TIME_REF_UNIT)->GetCurSel(), 1);
        Notify(page, IDC_TIME_REFERENCE, BN_CLICKED);
        EXPECT_TRUE(Item(page, IDC_TIME_WHOLE)->IsWindowVisible());
        EXPECT_EQ(List(page, IDC_TIME_BASE)->GetCurSel(), 2);
        // The fields show what the first OK stored, 0 : 0 in seconds, and not the earlier 4 : 30.
        EXPECT_EQ(Text(page, IDC_TIME_WHOLE), CString(u"0"));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(timer->RefInUse(0), 0);
    EXPECT_EQ(timer->m_pRefBlock[0], nullptr);
    // The unit goes back from 1 to 0 along with the flag and the pointer, so nothing of the old
    // reference stays in the block.
    EXPECT_EQ(timer->Ref1Base(), 0);
}

TEST_F(TimePageTest, SeriesRuleAndChineseLists)
{
    // The rule needs both series and kind: with this machine 404 hides the reference check while
    // 400 still shows it.
    m_pDoc->m_Machine.MachineType = 0x2188;
    for (auto [type, shown] : {std::pair{404, FALSE}, std::pair{400, TRUE}}) {
        OpenModal(FirstOfType(type), [&, type = type, shown = shown](CPropertySheet& sheet) {
            EXPECT_EQ(Item(Page(sheet), IDC_TIME_REFERENCE)->IsWindowVisible(), shown) << type;
            // Every time base fits beside the list's arrow.
            CComboBox* bases = List(Page(sheet), IDC_TIME_BASE);
            for (int i = 0; i < bases->GetCount(); ++i) {
                CString text;
                bases->GetLBText(i, text);
                QWidget* w = bases->GetWidget();
                // Measured in the list's own font, with 24 pixels reserved for the arrow: a text
                // of 60 pixels needs a list at least 84 wide.
                EXPECT_LE(w->fontMetrics().horizontalAdvance(ToQString(text)) + 24, w->width()) << i;
            }
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
    // Set before the Chinese part, so that the series rule above does not reach into it.
    m_pDoc->m_Machine.MachineType = 0x5388;

    SetLanguage(1);
    OpenModal(FirstOfType(400), [&](CPropertySheet& sheet) {
        CComboBox* bases = List(Page(sheet), IDC_TIME_BASE);
        CComboBox* units = List(Page(sheet), IDC_TIME_REF_UNIT);
        ASSERT_EQ(bases->GetCount(), 3);
        ASSERT_EQ(units->GetCount(), 3);
        // The two lists take their entries from different string ids, although both have three.
        const WORD baseIds[] = {1245, 171, 172}, unitIds[] = {173, 174, 1212};
        for (int i = 0; i < 3; ++i) {
            CString text;
            bases->GetLBText(i, text);
            EXPECT_EQ(text, ChineseTextOr(baseIds[i], u"?"));
            // ChineseTextOr falls back to "?" on a missing id, and then both sides of the
            // comparison above could agree on "?". This check closes that gap.
            EXPECT_NE(text, CString(u"?"));
            units->GetLBText(i, text);
            EXPECT_EQ(text, ChineseTextOr(unitIds[i], u"?"));
            EXPECT_NE(text, CString(u"?"));
        }
        // The group box takes the kind's text of the Chinese string table, the checks their own.
        CString text;
        // The text of control 1007 is chosen by kind, as the tables test shows with key 137 for
        // 404, while 1024 is looked up under its own number.
        Item(Page(sheet), 1007)->GetWindowText(text);
        EXPECT_EQ(text, CString(u"接通延时定时器"));
        Item(Page(sheet), 1024)->GetWindowText(text);
        EXPECT_EQ(text, ChineseTextOr(1024, u"?"));
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// The largest typed times reach the kinds as the durations the page's bases mean.
TEST_F(TimePageTest, TheLargestTypedTimesGiveTheirDurations)
{
    struct Case {
        int base;
        const char16_t *whole, *fraction;
        double ms;
    };
    // With base 0, 99 : 59 is 99 * 60 + 59 = 5999 minutes; with base 1 it is 5999 seconds. With
    // base 2, 99 : 99 is 99.99 seconds, and 0 : 1 is one hundredth, 10 ms.
    const Case cases[] = {
        {0, u"99", u"59", 5999.0 * 60000},
        {1, u"99", u"59", 5999000.0},
        {2, u"99", u"99", 99990.0},
        {2, u"0", u"1", 10.0},
    };
    CBlockObj* timer = FirstOfType(401);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        OpenModal(timer, [&](CPropertySheet& sheet) {
            CParamPage* page = Page(sheet);
            // The base goes first, because it decides which fractions are accepted: the 99 of the
            // third row would be out of range under the base 1 left by the second.
            List(page, IDC_TIME_BASE)->SetCurSel(c.base);
            Notify(page, IDC_TIME_BASE, CBN_SELCHANGE);
            SetText(page, IDC_TIME_WHOLE, c.whole);
            SetText(page, IDC_TIME_FRACTION, c.fraction);
            sheet.PressButton(PSBTN_OK);
        });
        EXPECT_EQ(timer->GetTimeLimitMs(1), c.ms);
    }
}

} // namespace
