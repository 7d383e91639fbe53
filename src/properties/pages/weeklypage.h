// The pages of the weekly timer (410): "General" with the name, protection
// and "Pulse Output", and one page per cam with its days and its on and off
// times, either of which may be disabled.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "properties/parampage.h"

// The General page's "Pulse Output", for the cam pages made after it.
extern BOOL g_bWeeklyPulseOutput;

class CWeeklyCams1 : public CParamPage {
    DECLARE_DYNAMIC(CWeeklyCams1)
public:
    CWeeklyCams1();

    BOOL HasValueBox() const override { return TRUE; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Index 0 Monday .. 6 Sunday.
    BOOL m_bDay[7] = {};
    int m_nOnHour = 0;
    int m_nOnMinute = 0;
    BOOL m_bOnDisabled = TRUE;
    int m_nOffHour = 0;
    int m_nOffMinute = 0;
    BOOL m_bOffDisabled = TRUE;
    CCtrlTipWnd m_wndTip;

protected:
    void OnOnDisable();
    void OnOffDisable();
    void OnOnHourUpdate() { LimitTyped(IDC_EDIT_ON_HOUR, 23); }
    void OnOnMinuteUpdate() { LimitTyped(IDC_EDIT_ON_MINUTE, 59); }
    void OnOffHourUpdate() { LimitTyped(IDC_EDIT_OFF_HOUR, 23); }
    void OnOffMinuteUpdate() { LimitTyped(IDC_EDIT_OFF_MINUTE, 59); }
    void OnDayClicked(UINT id);
    LRESULT OnQuerySiblings(WPARAM wParam, LPARAM lParam);
    // A typed value above the largest becomes the largest.
    void LimitTyped(UINT edit, int largest);
    void EnableOnTime();
    // "Pulse Output" leaves the off time unused: its fields and "Disable" rest.
    void EnableOffTime(BOOL pulse);
    BOOL PulseRuleApplies() const;
    // A part of a time: shown as stored; read and checked while it can be
    // edited; a disabled field keeps its value unless it holds a valid one.
    void ExchangeTimePart(CDataExchange* pDX, UINT id, int& value, int largest);

    static constexpr UINT IDC_EDIT_ON_HOUR = 1058, IDC_EDIT_ON_MINUTE = 1019, IDC_EDIT_OFF_HOUR = 1062,
                          IDC_EDIT_OFF_MINUTE = 1021;
    BOOL m_bFilling = FALSE;
    BOOL m_bPulse = FALSE;

    DECLARE_MESSAGE_MAP()
};

class CWeeklyGeneral : public CParamPage {
    DECLARE_DYNAMIC(CWeeklyGeneral)
public:
    CWeeklyGeneral();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Makes the three cam pages, which this page fills, copies and packs;
    // the sheet adds and owns them.
    void CreateCamPages(CPropertyPage* (&pages)[3]);

    BOOL m_bPulseOutput = FALSE;
    CWeeklyCams1* m_pCams[3] = {};

protected:
    void OnPulseOutput();
    BOOL PulseShown() const;

    DECLARE_MESSAGE_MAP()
};
