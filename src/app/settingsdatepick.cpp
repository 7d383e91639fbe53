// The summer/winter time dialog's "..." buttons open the month-and-day
// selection of the timer pages; February never offers its 29th there.
#include "comm/dialogs/settingsdlgs.h"
#include "properties/dateselectdlg.h"

namespace {

BOOL PickMonthDay(CWnd* parent, int* month, int* day)
{
    CDateSelectDlg dlg(parent);
    dlg.m_bAllowFeb29 = FALSE;
    dlg.m_bEditOn = TRUE;
    dlg.m_nOnMonth = *month;
    dlg.m_nOnDay = *day;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    *month = dlg.m_nOnMonth;
    *day = dlg.m_nOnDay;
    return TRUE;
}

struct Registrar {
    Registrar() { SetMonthDayPicker(&PickMonthDay); }
} g_registrar;

} // namespace
