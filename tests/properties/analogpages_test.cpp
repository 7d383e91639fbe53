// The analog ramp, PI controller and PWM pages on a real view: their own
// fields, holds and lists, the PI parameter sets, the PWM's periodic time
// and output, numbers typed in a locale's own signs, and OK and Apply giving
// the same block.
#include "kindpage_harness.h"
#include "support/test_locales.h"

#include "blocks/kinds/analog.h"
#include "properties/pages/pipage.h"
#include "properties/pages/pwmpage.h"
#include "properties/pages/ramppage.h"
#include "resources/property_ids.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Drives the property pages of block types 817, 818 and 819 through their real controls. Most
// tests open a modal sheet on a block of a fixed program, type, pick or click in the page, press
// OK and then read the block's stored fields. Sheets opened one after another in a test share that
// block, so what one OK stores is what the next sheet starts from. Other tests compare the results
// of OK and Apply, try stored values the page does not list, and measure whether texts fit.
class AnalogPagesTest : public KindPageHarness {
protected:
    // The first number of each entry is the block type. Types 817, 818 and 819 occur once each, so
    // looking a block up by type always finds the same one.
    std::vector<HarnessBlock> Program() const override
    {
        return {{817, 100, 100}, {818, 100, 250}, {819, 300, 100}, {803, 300, 250}, {300, 500, 100}};
    }
    // Looks the block up afresh on each call, so tests need not hold a pointer across an edit that
    // may rebuild the program.
    CBlockAnalog* Analog(int type) { return dynamic_cast<CBlockAnalog*>(FirstOfType(type)); }
    CBlockAnalog* AnalogOf(int number) { return dynamic_cast<CBlockAnalog*>(Block(number)); }
    static BOOL Enabled(CWnd* page, UINT id) { return Item(page, id)->IsWindowEnabled(); }
    static int Checked(CWnd* page, UINT id) { return Check(page, id)->GetCheck(); }
    // The edit runs while the sheet is open, and the button is pressed only after it returns. Page
    // controls must therefore be read inside the callback and stored block values after this call.
    // With ok FALSE the sheet is cancelled.
    void Modal(int type, const std::function<void(CParamPage*)>& edit, BOOL ok = TRUE)
    {
        OpenModal(FirstOfType(type), [&](CPropertySheet& sheet) {
            edit(Page(sheet));
            sheet.PressButton(ok ? PSBTN_OK : PSBTN_CANCEL);
        });
    }
};

TEST_F(AnalogPagesTest, RampFieldsAndHolds)
{
    Modal(817, [](CParamPage* page) {
        ASSERT_NE(dynamic_cast<CARAMP*>(page), nullptr);
        EXPECT_FALSE(Shown(page, IDC_PAGE_RETENTIVITY));
        // Each row types a number beyond one end of a field's range and expects the nearest limit.
        // The speed is tried at both ends: 0 becomes 1, and 12345 becomes 10000.
        const struct {
            UINT id;
            const char16_t* typed;
            const char16_t* shown;
        } holds[] = {
            {IDC_RAMP_SPEED, u"0", u"1"},         {IDC_RAMP_SPEED, u"12345", u"10000"},
            {IDC_ANALOG_ON, u"-15000", u"-10000"}, {IDC_RAMP_LARGEST, u"25000", u"20000"},
            {IDC_RAMP_START_STOP, u"25000", u"20000"},
        };
        // The field is read back straight after typing, while the sheet is still open, so the hold
        // must act on the text itself and not only on OK.
        for (const auto& h : holds) {
            SetText(page, h.id, h.typed);
            EXPECT_EQ(Text(page, h.id), CString(h.shown)) << h.id;
        }
        // The gain of a ramp is never negative.
        SetText(page, IDC_ANALOG_MIN, u"500");
        // The maximum now lies below the minimum, 100 against 500, which would make a falling
        // slope; the gain shows 0 instead.
        SetText(page, IDC_ANALOG_MAX, u"100");
        EXPECT_EQ(Text(page, IDC_ANALOG_GAIN), CString(u"0"));
        // With the minimum still 500 the gain becomes (1500 - 500) / 1000 = 1.0, the value checked
        // in the block below.
        SetText(page, IDC_ANALOG_MAX, u"1500");
        SetText(page, IDC_RAMP_SPEED, u"250");
        // A negative level within the range is taken as typed, unlike a speed below 1.
        SetText(page, IDC_RAMP_LARGEST, u"-300");
        SetText(page, IDC_RAMP_START_STOP, u"40");
    });
    CBlockAnalog* ramp = Analog(817);
    EXPECT_EQ(ramp->Par1Major(), 250);
    EXPECT_EQ(ramp->Par2Major(), -300);
    EXPECT_EQ(ramp->Par3Major(), 40);
    // This value comes from the table of holds: -15000 was cut to -10000, and nothing typed later
    // touches that field.
    EXPECT_EQ(ramp->m_nThreshold1, -10000);
    EXPECT_DOUBLE_EQ(ramp->m_dGain, 1.0);
    EXPECT_EQ(ramp->m_nRangeMax, 1500);

    // The levels' lists are filled on every series; the buttons show from 0x51 on.
    m_pDoc->m_Machine.MachineType = 0x1188;
    Modal(817, [](CParamPage* page) {
        // Only the button depends on the series. The list behind it must have entries even while
        // the button is hidden.
        EXPECT_FALSE(Shown(page, IDC_ANALOG_ON_REFERENCE));
        EXPECT_GT(List(page, IDC_ANALOG_ON_REF_BLOCK)->GetCount(), 0);
    }, FALSE);
}

TEST_F(AnalogPagesTest, PiParameterSets)
{
    Modal(818, [](CParamPage* page) {
        ASSERT_NE(dynamic_cast<CPI*>(page), nullptr);
        // Picking a ready-made set fills the fields from it: entry 3 gives a KC of 1.2 and a TI of
        // 0 minutes 12 seconds.
        Choose(page, IDC_PI_PARAMETER_SET, 3);
        EXPECT_EQ(Text(page, IDC_PI_KC), CString(u"1.2"));
        EXPECT_EQ(Text(page, IDC_PI_TI_MINUTES), CString(u"0"));
        EXPECT_EQ(Text(page, IDC_PI_TI_SECONDS), CString(u"12"));
        // Under a ready-made set the gain, the time, the integration switch and both directions
        // are locked, so they cannot drift from the set.
        for (UINT id : {IDC_PI_KC, IDC_PI_TI_MINUTES, IDC_PI_INTEGRATION, IDC_PI_UPWARDS, IDC_PI_DOWNWARDS})
            EXPECT_FALSE(Enabled(page, id)) << id;
        EXPECT_EQ(Checked(page, IDC_PI_UPWARDS), BST_CHECKED);
        // "User defined" starts from the set's values, enabled.
        Choose(page, IDC_PI_PARAMETER_SET, kPiUserDefined);
        EXPECT_EQ(Text(page, IDC_PI_KC), CString(u"1.2"));
        for (UINT id : {IDC_PI_KC, IDC_PI_TI_MINUTES, IDC_PI_INTEGRATION, IDC_PI_UPWARDS, IDC_PI_DOWNWARDS})
            EXPECT_TRUE(Enabled(page, id)) << id;
        SetText(page, IDC_PI_TI_MINUTES, u"3");
        SetText(page, IDC_PI_TI_SECONDS, u"15");
        // Switching integration off shows 99:59 and locks the time. The page has to remember the
        // 3:15 typed before, because the second click must bring it back.
        Click(page, IDC_PI_INTEGRATION);
        EXPECT_EQ(Text(page, IDC_PI_TI_MINUTES), CString(u"99"));
        EXPECT_EQ(Text(page, IDC_PI_TI_SECONDS), CString(u"59"));
        EXPECT_FALSE(Enabled(page, IDC_PI_TI_MINUTES));
        Click(page, IDC_PI_INTEGRATION);
        EXPECT_EQ(Text(page, IDC_PI_TI_MINUTES), CString(u"3"));
        EXPECT_EQ(Text(page, IDC_PI_TI_SECONDS), CString(u"15"));
        // The direction clicked counts, wherever the focus is.
        Item(page, IDC_PAGE_BLOCK_NAME)->SetFocus();
        Click(page, IDC_PI_DOWNWARDS);
    });
    CBlockAnalog* pi = Analog(818);
    EXPECT_EQ(pi->m_nPiSetting, kPiUserDefined);
    EXPECT_DOUBLE_EQ(pi->m_dKc, 1.2);
    EXPECT_EQ(pi->m_nTiMinutes, 3);
    EXPECT_EQ(pi->m_nTiSeconds, 15);
    // The two clicks on the integration switch cancel out, so the block is stored as integrating.
    EXPECT_EQ(pi->m_bActive, 1);
    EXPECT_EQ(pi->m_nDirection, 1);

    // 99:59 typed under "User defined" is no integration; "Full level 1" keeps it.
    for (auto [set, integrating] : {std::pair{kPiUserDefined, 0}, std::pair{4, 1}}) {
        // A lambda cannot portably capture a structured binding before C++20, hence the copy made
        // by the init capture.
        Modal(818, [&, set = set](CParamPage* page) {
            Choose(page, IDC_PI_PARAMETER_SET, set);
            SetText(page, IDC_PI_TI_MINUTES, u"99");
            SetText(page, IDC_PI_TI_SECONDS, u"59");
        });
        EXPECT_EQ(Analog(818)->m_bActive, integrating) << set;
        // The minutes are 99 in both passes, so the time alone does not tell whether the
        // controller integrates; m_bActive does.
        EXPECT_EQ(Analog(818)->m_nTiMinutes, 99) << set;
    }
}

TEST_F(AnalogPagesTest, PiFieldsSpinAndReferencedSetValue)
{
    // Written straight into the block before the sheet opens, so the page starts with unlocked
    // fields and a KC of 1.
    Analog(818)->m_nPiSetting = kPiUserDefined;
    Analog(818)->m_dKc = 1.0;
    const int number = Analog(818)->m_nNumber;
    OpenModal(Block(number), [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        // The field holds 0 to 1000: 1500 is cut to 1000 and -5 is raised to 0.
        SetText(page, IDC_ANALOG_OFF, u"1500");
        EXPECT_EQ(Text(page, IDC_ANALOG_OFF), CString(u"1000"));
        SetText(page, IDC_ANALOG_OFF, u"-5");
        EXPECT_EQ(Text(page, IDC_ANALOG_OFF), CString(u"0"));
        auto* spin = dynamic_cast<CSpinButtonCtrl*>(Item(page, IDC_PI_KC_SPIN));
        EXPECT_EQ(Text(page, IDC_PI_KC), CString(u"1"));
        // One spin step is 0.01, so 1 becomes 1.01. A step down from 0 stays at 0.
        spin->Step(1);
        EXPECT_EQ(Text(page, IDC_PI_KC), CString(u"1.01"));
        SetText(page, IDC_PI_KC, u"0");
        spin->Step(-1);
        EXPECT_EQ(Text(page, IDC_PI_KC), CString(u"0"));
        SetText(page, IDC_PI_KC, u"0.75");
        // A referenced set value keeps the number typed before.
        SetText(page, IDC_ANALOG_ON, u"640");
        Click(page, IDC_ANALOG_ON_REFERENCE);
        EXPECT_TRUE(Shown(page, IDC_ANALOG_ON_REF_BLOCK));
        sheet.PressButton(PSBTN_OK);
    });
    CBlockAnalog* pi = AnalogOf(number);
    EXPECT_DOUBLE_EQ(pi->m_dKc, 0.75);
    EXPECT_EQ(pi->m_nThreshold1, 640);
    // No entry was picked in the list, yet a block is referenced after OK: switching the reference
    // on is enough to select one.
    ASSERT_NE(pi->m_pRefBlock[0], nullptr);
    EXPECT_EQ(pi->RefInUse(0), 1);
    // The 0 is what the hold made of the -5 typed above.
    EXPECT_EQ(pi->m_nThreshold2, 0);
}

TEST_F(AnalogPagesTest, PwmOutputAndPeriodicTime)
{
    Modal(819, [](CParamPage* page) {
        ASSERT_NE(dynamic_cast<CPWM*>(page), nullptr);
        EXPECT_EQ(List(page, IDC_PWM_OUTPUT)->GetCurSel(), 4);
        EXPECT_EQ(Entry(page, IDC_TIME_BASE, 2), CString(u"Seconds(s:1/100s)"));
        // The chosen output decides the wording of the third time base. Only that entry's text
        // changes; the selection must stay on index 2 while it is rewritten.
        Choose(page, IDC_PWM_OUTPUT, 2);
        EXPECT_EQ(Entry(page, IDC_TIME_BASE, 2), CString(u"100ms:ms"));
        EXPECT_EQ(List(page, IDC_TIME_BASE)->GetCurSel(), 2);
        Choose(page, IDC_PWM_OUTPUT, 4);
        EXPECT_EQ(Entry(page, IDC_TIME_BASE, 2), CString(u"Seconds(s:1/100s)"));
        // Back to an output with the millisecond wording, where the fraction may run to 99; the 80
        // typed next is therefore kept.
        Choose(page, IDC_PWM_OUTPUT, 1);
        // The third base takes 75, the coarser ones cut to 59.
        SetText(page, IDC_TIME_FRACTION, u"80");
        EXPECT_EQ(Text(page, IDC_TIME_FRACTION), CString(u"80"));
        auto* pwm = dynamic_cast<CPWM*>(page);
        EXPECT_EQ(pwm->FractionHint(), CString(u"Number between 0 and 99"));
        // Changing the base applies the new limit to the number already in the field, so 80 drops
        // to 59 without being typed again.
        Choose(page, IDC_TIME_BASE, 0);
        EXPECT_EQ(Text(page, IDC_TIME_FRACTION), CString(u"59"));
        Choose(page, IDC_TIME_BASE, 1);
        SetText(page, IDC_TIME_FRACTION, u"75");
        EXPECT_EQ(Text(page, IDC_TIME_FRACTION), CString(u"59"));
        EXPECT_EQ(pwm->FractionHint(), CString(u"Number between 0 and 59"));
        SetText(page, IDC_TIME_WHOLE, u"12");
        SetText(page, IDC_ANALOG_ON, u"-25000");
        EXPECT_EQ(Text(page, IDC_ANALOG_ON), CString(u"-20000"));
        SetText(page, IDC_ANALOG_OFF, u"900");
    });
    CBlockAnalog* pwm = Analog(819);
    // For this kind m_nDirection holds the index of the chosen output, not a direction of control.
    EXPECT_EQ(pwm->m_nDirection, 1);
    EXPECT_EQ(pwm->Par1Major(), 12);
    EXPECT_EQ(pwm->Par1Minor(), 59);
    EXPECT_EQ(pwm->Par1Base(), 1);
    EXPECT_EQ(pwm->m_nThreshold1, -20000);
    EXPECT_EQ(pwm->m_nThreshold2, 900);
    // Base 1 counts the two parts as minutes and seconds: 12 * 60 + 59 = 779 seconds, or 779000
    // ms.
    EXPECT_EQ(pwm->GetTimeLimitMs(1), (12 * 60 + 59) * 1000.0);
}

// A referenced period is 0 : 0 in base 2 with the unit list's unit, by OK
// and by Apply alike; the reference is offered on every series.
TEST_F(AnalogPagesTest, PwmReferencedPeriodBothWays)
{
    m_pDoc->m_Machine.MachineType = 0x1188;
    CBlockAnalog* pwm = Analog(819);
    // A period of 7 : 30 in base 1 differs from the expected 0 : 0 in base 2 in all three parts,
    // so a substitute that is not stored shows up.
    pwm->Par1Major() = 7;
    pwm->Par1Minor() = 30;
    pwm->Par1Base() = 1;
    pwm->m_nDirection = 0;
    // The values above were set without going through the editor, so they are put into the undo
    // history before BothWays works on the block.
    m_pView->SaveUndoSnapshot();
    const int number = pwm->m_nNumber;
    auto [modal, applied] = BothWays(number, [](CParamPage* page) {
        EXPECT_TRUE(Shown(page, IDC_TIME_REFERENCE));
        Click(page, IDC_TIME_REFERENCE);
        EXPECT_TRUE(Shown(page, IDC_TIME_REF_BLOCK));
        Choose(page, IDC_TIME_REF_UNIT, 2);
    });
    EXPECT_EQ(applied, modal);
    // Fetched again by number, since the pointer taken before BothWays may no longer be the block
    // in the program.
    pwm = AnalogOf(number);
    EXPECT_EQ(pwm->Par1Major(), 0);
    EXPECT_EQ(pwm->Par1Minor(), 0);
    EXPECT_EQ(pwm->Par1Base(), 2);
    // The unit picked for the reference is kept in Ref1Base, apart from Par1Base, which gets the
    // substitute 2.
    EXPECT_EQ(pwm->Ref1Base(), 2);
    EXPECT_EQ(pwm->RefInUse(0), 1);
    ASSERT_NE(pwm->m_pRefBlock[0], nullptr);

    // Opened with a referenced period, the third base keeps the template's text though the output is Q0.
    OpenModal(pwm, [&](CPropertySheet& sheet) {
        EXPECT_EQ(Entry(Page(sheet), IDC_TIME_BASE, 2), CString(u"Seconds(s:1/100s)"));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// A modal sheet has no Apply: OK settles the range as Apply would.
TEST_F(AnalogPagesTest, PwmOkSettlesTheRange)
{
    Modal(819, [](CParamPage* page) {
        // The gain is kept to two decimals: 1234 / 1000 = 1.234 shows as 1.23. On OK the maximum
        // is worked out again from that gain, 1.23 * 1000 = 1230.
        SetText(page, IDC_ANALOG_MAX, u"1234");
        EXPECT_EQ(Text(page, IDC_ANALOG_GAIN), CString(u"1.23"));
    });
    EXPECT_EQ(Analog(819)->m_nRangeMax, 1230);
    EXPECT_DOUBLE_EQ(Analog(819)->m_dGain, 1.23);
}

TEST_F(AnalogPagesTest, StoredValuesOutsideTheListsStay)
{
    // These numbers have no matching entry in the page's lists. A sheet that wrote back its list
    // selection would replace them, so opening and confirming must leave them alone.
    Analog(819)->m_nDirection = 7;
    Analog(818)->m_nPiSetting = 9;
    Analog(818)->m_nDirection = 3;
    Analog(817)->m_nSensor = 12;
    Analog(817)->m_nScaleSetting1 = 5;
    for (int type : {817, 818, 819})
        ExpectRoundTrip(FirstOfType(type)->m_nNumber);
    EXPECT_EQ(Analog(819)->m_nDirection, 7);
    EXPECT_EQ(Analog(818)->m_nPiSetting, 9);
    EXPECT_EQ(Analog(818)->m_nDirection, 3);
    EXPECT_EQ(Analog(817)->m_nSensor, 12);
    EXPECT_EQ(Analog(817)->m_nScaleSetting1, 5);
}

TEST_F(AnalogPagesTest, RoundTripAndBothWays)
{
    // Run before the cases below, while the blocks still have their initial values.
    for (int type : {817, 818, 819})
        ExpectRoundTrip(FirstOfType(type)->m_nNumber);

    struct Case {
        int type;
        std::function<void(CParamPage*)> edit;
    };
    // Each case mixes a list choice or switch with typed numbers, so that different kinds of
    // control are carried through both ways back.
    const Case cases[] = {
        {817,
         [](CParamPage* page) {
             Choose(page, IDC_ANALOG_SENSOR, measuring::kMilliAmp4To20);
             SetText(page, IDC_RAMP_SPEED, u"77");
             SetText(page, IDC_ANALOG_OFF, u"345");
             Click(page, IDC_ANALOG_ON_REFERENCE);
         }},
        {818,
         [](CParamPage* page) {
             Choose(page, IDC_PI_PARAMETER_SET, kPiUserDefined);
             SetText(page, IDC_PI_KC, u"2.5");
             SetText(page, IDC_ANALOG_ON, u"480");
             SetText(page, IDC_ANALOG_DECIMALS, u"1");
         }},
        {819,
         [](CParamPage* page) {
             Choose(page, IDC_PWM_OUTPUT, 3);
             SetText(page, IDC_ANALOG_GAIN, u"2.5");
             SetText(page, IDC_TIME_WHOLE, u"4");
             Click(page, IDC_PAGE_PROTECTION);
         }},
    };
    for (const Case& c : cases) {
        const int number = FirstOfType(c.type)->m_nNumber;
        auto [modal, applied] = BothWays(number, c.edit);
        EXPECT_EQ(applied, modal) << c.type;
        // Two empty results would also be equal, so the comparison above counts only if something
        // was stored.
        EXPECT_NE(modal, std::vector<BYTE>()) << c.type;
    }
    EXPECT_EQ(Analog(817)->Par1Major(), 77);
    EXPECT_DOUBLE_EQ(Analog(818)->m_dKc, 2.5);
    EXPECT_EQ(Analog(819)->m_nDirection, 3);
    // The maximum was never typed; it follows from the gain of 2.5 over a range that starts at 0.
    EXPECT_EQ(Analog(819)->m_nRangeMax, 2500);
}

// Gain and KC typed with the locale's decimal sign reach the block as the
// same double as the C library reads the C locale's text.
TEST_F(AnalogPagesTest, NumbersInTheLocalesSigns)
{
    for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        // A locale that cannot be set up counts as a failure, but the loop goes on so that the
        // other one is still tried.
        if (!testlocales::Use(locale)) {
            ADD_FAILURE() << "localedef could not build " << locale;
            continue;
        }
        Analog(818)->m_nPiSetting = kPiUserDefined;
        Modal(818, [](CParamPage* page) {
            SetText(page, IDC_PI_KC, u"12,34");
            SetText(page, IDC_ANALOG_GAIN, u"2,35");
        });
        // strtod reads the decimal sign of the current locale. Under a comma locale it would stop
        // at the point and give 12 for "12.34", so the C locale must be back before the
        // comparisons.
        testlocales::UseC();
        // Compared with exact equality, because the page must arrive at the very same double and
        // not merely a close one.
        EXPECT_EQ(Analog(818)->m_dKc, std::strtod("12.34", nullptr)) << locale;
        EXPECT_EQ(Analog(818)->m_dGain, std::strtod("2.35", nullptr)) << locale;
        EXPECT_EQ(Analog(818)->m_nRangeMax, 2350) << locale;
    }
}

TEST_F(AnalogPagesTest, TextsFitInEnglishAndChinese)
{
    for (int language : {0, 1}) {
        SetLanguage(language);
        for (int type : {817, 818, 819}) {
            // The sensor is varied as well, giving 2 * 3 * 3 = 18 sheets in all.
            for (int sensor : {measuring::kVolt10, measuring::kPt100, measuring::kNoSensor}) {
                OpenModal(FirstOfType(type), [&](CPropertySheet& sheet) {
                    Choose(Page(sheet), IDC_ANALOG_SENSOR, sensor);
                    // The name carries type, sensor and language, so each of the combinations has
                    // its own.
                    ExpectTextsFit(sheet, "analog_" + std::to_string(type) + "_s" + std::to_string(sensor) +
                                              (language ? "_zh" : "_en"));
                    // Cancelled so that the sensor picked here is not stored and the next sheet
                    // opens on an unchanged block.
                    sheet.PressButton(PSBTN_CANCEL);
                });
            }
        }
    }
}

} // namespace

namespace {

// The PWM's live text at its widest shows whole in its running sheet's value
// box: its last dark pixel lies clear of the clip at the box's right end.
TEST_F(AnalogPagesTest, PwmLiveTextShowsWhole)
{
    for (int language : {0, 1}) {
        SetLanguage(language);
        auto* pwm = dynamic_cast<CBlockPWM*>(Analog(819));
        ASSERT_NE(pwm, nullptr);
        CAllPropertySheet* sheet = OpenModeless(pwm);
        ASSERT_NE(sheet, nullptr);
        // The live strings are set by hand to long values instead of waiting for a simulation to
        // produce them; the refresh below then brings them into the open sheet.
        pwm->m_strPeriod = u"Period_T=99:59m";
        pwm->m_strValueText = u"AX_T=-32768";
        pwm->m_strRangeMin = u"RangeMin_T=-32767";
        pwm->m_strRangeMax = u"RangeMax_T=-32767";
        m_pView->RefreshParamSheets(pwm);
        CParamPage* page = sheet->m_pMainPage;
        ASSERT_EQ(page->GetCurrentValueText(),
                  CString(u"Period_T=99:59m / AX_T=-32768 / RangeMin_T=-32767 / RangeMax_T=-32767"));
        const QImage shot = page->GetWidget()->grab().toImage();
        const CRect& r = page->m_rcValueText;
        // The scan reads pixels up to the box's right end, so the box must lie within the grabbed
        // image.
        ASSERT_LE(r.right, shot.width());
        // Stays -1 when no dark pixel is found, which makes the first check after the scan fail
        // for an empty box.
        int last = -1;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (qGray(shot.pixel(x, y)) < 128)
                    last = std::max(last, x);
        EXPECT_GT(last, r.left) << language;
        // At least three columns at the right end must be free of dark pixels. With r.right at 200
        // the last dark one may be at 196, leaving 197 to 199 clear.
        EXPECT_LT(last, r.right - 3) << language;
        SaveShot(*sheet, language ? "819_live_zh" : "819_live_en");
        sheet->PressButton(PSBTN_CANCEL);
        // Ends the run that goes with the modeless sheet before the next language is set.
        Simulate(FALSE);
    }
    SetLanguage(0);
}

} // namespace
