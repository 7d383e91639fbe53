// "Date Selection": a month and a day picked with buttons, for one of two
// dates (on or off). The yearly timer page and the summer/winter time dialog
// open it; the caller sets the edited date and reads it back after OK.
#pragma once

#include "platform/ui/dialog.h"

// Days of a month, February with 29 days when they are allowed; 0 for a
// month outside 1..12.
int DaysInMonth(int month, BOOL allowFeb29);

// What the dialog enables for a month and the chosen day: the day buttons
// of the days the month has (a month outside 1..12 counts as February), the
// chosen day's own button so that the choice stays visible, and OK only for
// a date that exists.
struct DateSelectButtons {
    BOOL day[31];
    BOOL ok;
};
DateSelectButtons DateSelectEnabling(int month, int day, BOOL allowFeb29);

class CDateSelectDlg : public CDialog {
    DECLARE_DYNAMIC(CDateSelectDlg)
public:
    explicit CDateSelectDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    int m_nOnMonth = 1;
    int m_nOnDay = 1;
    int m_nOffMonth = 1;
    int m_nOffDay = 1;
    BOOL m_bEditOn = TRUE;
    BOOL m_bAllowFeb29 = TRUE;

    // The month and day of the edited date.
    int& EditedMonth() { return m_bEditOn ? m_nOnMonth : m_nOffMonth; }
    int& EditedDay() { return m_bEditOn ? m_nOnDay : m_nOffDay; }

protected:
    void OnDateButton(UINT id);
    void UpdateButtons();

    DECLARE_MESSAGE_MAP()
};
