// The weekly timer's General page and its three cam pages on a real view:
// the cams from the block and back with Sunday in its place, times kept in
// range while typed and checked when read, "Pulse Output" and the off time,
// the series rule, Apply in simulation and the Chinese texts.
#include "blocks/kinds/timebase.h"
#include "properties/pages/weeklypage.h"
#include "resources/property_ids.h"
#include "sheet_harness.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class WeeklyPageTest : public SheetHarness {
protected:
    std::vector<HarnessBlock> Program() const override { return {{410, 300, 100}, {300, 100, 100}}; }
    static CAllPropertySheet& All(CPropertySheet& sheet) { return dynamic_cast<CAllPropertySheet&>(sheet); }
    static CWeeklyCams1* Cam(CPropertySheet& sheet, int i)
    {
        return dynamic_cast<CWeeklyCams1*>(All(sheet).m_pCamsPage[i]);
    }
    // Shows cam i (its window is made when first shown).
    static CWeeklyCams1* ShowCam(CPropertySheet& sheet, int i)
    {
        EXPECT_TRUE(sheet.SetActivePage(i + 1));
        return Cam(sheet, i);
    }
    static void Click(CWnd* page, UINT id) { dynamic_cast<CButton*>(Item(page, id))->Click(); }
    static BOOL Checked(CWnd* page, UINT id) { return dynamic_cast<CButton*>(Item(page, id))->GetCheck(); }
    static BOOL Enabled(CWnd* page, UINT id) { return Item(page, id)->IsWindowEnabled(); }
    static void TypeInto(CWnd* page, UINT id, const char* text)
    {
        Item(page, id)->SetWindowText(u"");
        QTest::keyClicks(Item(page, id)->GetClientWidget(), text);
    }
    CBlockObj* Timer() { return FirstOfType(410); }
    void SetCam(int i, const WeeklyCam& cam)
    {
        auto* timer = dynamic_cast<CBlockTime*>(Timer());
        ASSERT_NE(timer, nullptr);
        for (int d = 0; d < 7; ++d)
            timer->m_bWeekDay[i][d] = cam.days[d];
        for (int k = 0; k < 2; ++k) {
            timer->m_nOnTime[i][k] = cam.on[k];
            timer->m_nOffTime[i][k] = cam.off[k];
        }
        timer->m_bOnUnset[i] = cam.onUnset;
        timer->m_bOffUnset[i] = cam.offUnset;
    }
    WeeklyCam CamOf(int i)
    {
        WeeklyCam cam;
        EXPECT_TRUE(Timer()->GetWeeklyCam(i, &cam));
        return cam;
    }
    static void ExpectOffTime(CWnd* cam, BOOL fields, BOOL disable)
    {
        for (UINT id : {IDC_WEEKLY_OFF_HOUR, IDC_WEEKLY_OFF_HOUR_SPIN, IDC_WEEKLY_OFF_MINUTE, IDC_WEEKLY_OFF_MINUTE_SPIN})
            EXPECT_EQ(Enabled(cam, id), fields) << id;
        EXPECT_EQ(Enabled(cam, IDC_WEEKLY_OFF_DISABLE), disable);
    }
};

TEST_F(WeeklyPageTest, FourTabsShowTheCamsAndOkWritesThemBack)
{
    WeeklyCam second;
    second.days[0] = 1; // Sunday
    second.on[0] = 7;
    second.on[1] = 30;
    second.onUnset = 0;
    second.offUnset = 1;
    SetCam(1, second);
    const int level = Level();
    ASSERT_EQ(OpenModal(Timer(),
                        [&](CPropertySheet& sheet) {
                            QTabBar* tabs = sheet.GetTabControl()->GetWidget()->findChild<QTabBar*>();
                            ASSERT_EQ(tabs->count(), 5);
                            const char* titles[] = {"General", "Cam 1", "Cam 2", "Cam 3", "Comment"};
                            for (int i = 0; i < 5; ++i)
                                EXPECT_EQ(tabs->tabText(i).toStdString(), titles[i]);
                            ASSERT_NE(dynamic_cast<CWeeklyGeneral*>(All(sheet).m_pMainPage), nullptr);
                            CWeeklyCams1* cam = ShowCam(sheet, 1);
                            EXPECT_TRUE(Checked(cam, IDC_WEEKLY_MONDAY + 6)); // Sunday, the last check
                            for (int d = 0; d < 6; ++d)
                                EXPECT_FALSE(Checked(cam, IDC_WEEKLY_MONDAY + d)) << d;
                            EXPECT_EQ(Text(cam, IDC_WEEKLY_ON_HOUR), CString(u"7"));
                            EXPECT_EQ(Text(cam, IDC_WEEKLY_ON_MINUTE), CString(u"30"));
                            EXPECT_TRUE(Enabled(cam, IDC_WEEKLY_ON_HOUR));
                            EXPECT_FALSE(Enabled(cam, IDC_WEEKLY_OFF_HOUR));
                            // Cam 1: only Sunday, an off time at 18:05.
                            cam = ShowCam(sheet, 0);
                            Click(cam, IDC_WEEKLY_MONDAY + 6);
                            Click(cam, IDC_WEEKLY_OFF_DISABLE);
                            EXPECT_TRUE(Enabled(cam, IDC_WEEKLY_OFF_HOUR));
                            TypeInto(cam, IDC_WEEKLY_OFF_HOUR, "18");
                            TypeInto(cam, IDC_WEEKLY_OFF_MINUTE, "5");
                            sheet.PressButton(PSBTN_OK);
                        }),
              1);
    EXPECT_EQ(Level(), level + 1);
    const WeeklyCam first = CamOf(0);
    EXPECT_EQ(first.days[0], 1);
    for (int d = 1; d < 7; ++d)
        EXPECT_EQ(first.days[d], 0) << d;
    EXPECT_EQ(first.off[0], 18);
    EXPECT_EQ(first.off[1], 5);
    EXPECT_EQ(first.offUnset, 0);
    EXPECT_EQ(first.onUnset, 1);
    EXPECT_EQ(CamOf(1).on[1], 30);

    const std::vector<BYTE> before = SavedBytes();
    OpenModal(Timer(), [&](CPropertySheet& sheet) {
        Click(ShowCam(sheet, 2), IDC_WEEKLY_MONDAY);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(SavedBytes(), before);
}

// Typing keeps hours to 23 and minutes to 59; a stored value out of range is
// refused where it can be edited and kept where its time is disabled.
TEST_F(WeeklyPageTest, TimesStayInRange)
{
    WeeklyCam cam;
    cam.onUnset = 0;
    cam.on[0] = 30;
    cam.offUnset = 1;
    cam.off[1] = 75;
    SetCam(0, cam);
    const std::vector<BYTE> before = SavedBytes();
    OpenModal(Timer(), [&](CPropertySheet& sheet) {
        CWeeklyCams1* page = ShowCam(sheet, 0);
        EXPECT_EQ(Text(page, IDC_WEEKLY_ON_HOUR), CString(u"30"));
        m_boxes.Clear();
        sheet.PressButton(PSBTN_OK);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Please enter an integer between 0 and 23."));
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(SavedBytes(), before);

    OpenModal(Timer(), [&](CPropertySheet& sheet) {
        CWeeklyCams1* page = ShowCam(sheet, 0);
        const struct {
            UINT edit;
            const char* typed;
            const char16_t* shown;
        } rows[] = {{IDC_WEEKLY_ON_HOUR, "75", u"23"}, {IDC_WEEKLY_ON_MINUTE, "75", u"59"},
                    {IDC_WEEKLY_ON_MINUTE, "60", u"59"}, {IDC_WEEKLY_ON_HOUR, "9", u"9"}};
        for (const auto& r : rows) {
            TypeInto(page, r.edit, r.typed);
            EXPECT_EQ(Text(page, r.edit), CString(r.shown)) << r.typed;
        }
        for (auto [spin, top] : {std::pair{IDC_WEEKLY_ON_HOUR_SPIN, 23}, std::pair{IDC_WEEKLY_OFF_MINUTE_SPIN, 59}}) {
            int lo = -1, hi = -1;
            dynamic_cast<CSpinButtonCtrl*>(Item(page, spin))->GetRange32(lo, hi);
            EXPECT_EQ(lo, 0);
            EXPECT_EQ(hi, top);
        }
        m_boxes.Clear();
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(m_boxes.Boxes().empty());
    });
    EXPECT_EQ(CamOf(0).on[0], 9);
    EXPECT_EQ(CamOf(0).on[1], 59);
    EXPECT_EQ(CamOf(0).off[1], 75);
}

// "Pulse Output" leaves the off times unused: the cams already open follow
// the check at once, cams opened later start so; the older series has no
// pulses and no rule.
TEST_F(WeeklyPageTest, PulseOutputRestsTheOffTimes)
{
    WeeklyCam cam;
    cam.offUnset = 0;
    SetCam(0, cam);
    OpenModal(Timer(), [&](CPropertySheet& sheet) {
        CWeeklyCams1* first = ShowCam(sheet, 0);
        CWeeklyCams1* second = ShowCam(sheet, 1);
        ExpectOffTime(first, TRUE, TRUE);
        ExpectOffTime(second, FALSE, TRUE);
        sheet.SetActivePage(0);
        CWnd* general = All(sheet).m_pMainPage;
        Click(general, IDC_WEEKLY_PULSE);
        ExpectOffTime(first, FALSE, FALSE);
        ExpectOffTime(second, FALSE, FALSE);
        CWeeklyCams1* third = ShowCam(sheet, 2);
        ExpectOffTime(third, FALSE, FALSE);
        sheet.SetActivePage(0);
        Click(general, IDC_WEEKLY_PULSE);
        ExpectOffTime(first, TRUE, TRUE);
        ExpectOffTime(third, FALSE, TRUE);
        Click(general, IDC_WEEKLY_PULSE);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(Timer()->ParPulse(), 1);

    m_pDoc->m_Machine.MachineType = 0x2188;
    OpenModal(Timer(), [&](CPropertySheet& sheet) {
        EXPECT_FALSE(Item(All(sheet).m_pMainPage, IDC_WEEKLY_PULSE)->GetStyle() & WS_VISIBLE);
        ExpectOffTime(ShowCam(sheet, 0), TRUE, TRUE);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(Timer()->ParPulse(), 1);
}

// Apply in simulation sends the cams and "Pulse Output"; the cam page in
// front shows the block's time.
TEST_F(WeeklyPageTest, ApplyChangesTheRunningTimer)
{
    const int level = Level();
    CAllPropertySheet* sheet = OpenModeless(Timer());
    ASSERT_NE(sheet, nullptr);
    Click(sheet->m_pMainPage, IDC_WEEKLY_PULSE);
    CWeeklyCams1* cam = ShowCam(*sheet, 2);
    Click(cam, IDC_WEEKLY_MONDAY + 2); // Wednesday
    Click(cam, IDC_WEEKLY_ON_DISABLE);
    TypeInto(cam, IDC_WEEKLY_ON_HOUR, "6");
    sheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(Level(), level + 1);
    EXPECT_EQ(Timer()->ParPulse(), 1);
    const WeeklyCam third = CamOf(2);
    EXPECT_EQ(third.days[3], 1);
    EXPECT_EQ(third.onUnset, 0);
    EXPECT_EQ(third.on[0], 6);

    // The simulated clock's text; only a cam page in front shows it.
    CString clock;
    if (FormatSheetValue(Timer(), m_pView, &clock)) {
        sheet->SetActivePage(0);
        m_pView->RefreshParamSheets(Timer());
        EXPECT_TRUE(sheet->m_pMainPage->GetCurrentValueText().IsEmpty());
        EXPECT_TRUE(cam->GetCurrentValueText().IsEmpty());
        sheet->SetActivePage(3);
        m_pView->RefreshParamSheets(Timer());
        EXPECT_FALSE(cam->GetCurrentValueText().IsEmpty());
    }
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(Level(), level + 2);
}

TEST_F(WeeklyPageTest, ChineseTextsFit)
{
    SetLanguage(1);
    OpenModal(Timer(), [&](CPropertySheet& sheet) {
        QTabBar* tabs = sheet.GetTabControl()->GetWidget()->findChild<QTabBar*>();
        const WORD ids[] = {175, 146, 148, 149};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(CString(tabs->tabText(i).toStdU16String().c_str()), ChineseTextOr(ids[i], u"?")) << i;
        EXPECT_EQ(Text(All(sheet).m_pMainPage, IDC_WEEKLY_PULSE), ChineseTextOr(1076, u"?"));
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        CWeeklyCams1* cam = ShowCam(sheet, 0);
        EXPECT_EQ(Text(cam, IDC_WEEKLY_MONDAY + 6), ChineseTextOr(166, u"?"));
        EXPECT_EQ(Text(cam, IDC_WEEKLY_OFF_DISABLE), ChineseTextOr(158, u"?"));
        EXPECT_EQ(Text(cam, IDC_WEEKLY_DAY_GROUP), ChineseTextOr(159, u"?"));
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        sheet.PressButton(PSBTN_CANCEL);
    });
}

} // namespace
