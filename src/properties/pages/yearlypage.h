// The page of the yearly timer (411): an on and an off date (month and day,
// with a year each on the newer series), "Monthly", "Yearly" and "Pulse
// Output"; each date can also be picked in the date selection dialog.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "properties/parampage.h"

class CYearlyTimer : public CParamPage {
    DECLARE_DYNAMIC(CYearlyTimer)
public:
    CYearlyTimer();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL HasValueBox() const override { return TRUE; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nOnMonth = 1;
    int m_nOnDay = 1;
    int m_nOffMonth = 1;
    int m_nOffDay = 1;
    BOOL m_bMonthly = FALSE;
    BOOL m_bPulseOutput = FALSE;
    BOOL m_bYearly = TRUE;
    int m_nOffYear = 2099;
    int m_nOnYear = 2000;
    CCtrlTipWnd m_wndTip;

protected:
    void OnMonthly();
    void OnPulseOutput();
    void OnOnCalendar() { PickDate(TRUE); }
    void OnOffCalendar() { PickDate(FALSE); }
    void PickDate(BOOL on);
    // Enables the month, day and "Yearly" controls for the two rules.
    void ApplyRules();
    // The years and their order exist from series 0x51 on.
    BOOL NewerSeries() const;

    DECLARE_MESSAGE_MAP()
};
