/*
 * Runs four modeless windows that edit the module's clock, summer time, WiFi and remote control
 * settings. Each dialog inherits its settings record, so the controls and the frame's operations
 * work on the same members. Refresh shows the members, UpdateData(TRUE) collects and checks what
 * was typed, and PostSettingsRequest then asks the frame to do the transfer. Change handlers
 * correct entries while they are typed; where a write by the code must not count as typing,
 * m_bSettingText is raised around it.
 */
#include "comm/dialogs/settingsdlgs.h"

#include "app/appglobals.h"
#include "app/settingsfile.h"
#include "comm/deviceopcodes.h"
#include "comm/dialogs/netpagecommon.h"
#include "editor/zorelview_ids.h"
#include "resources/settings_ids.h"

#include "platform/timeutil.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/ddx.h"

namespace {

const char16_t kAlnumMessage[] = u"Every character must be A - Z, a - z, and 0 - 9";
const char16_t kKeyMessage[] = u"Every character must be 1 - 6";
const char16_t kEnterOne[] = u"Enter 1 numerics or characters at least!";

BOOL IsKeyDigit(char16_t c) { return c >= u'1' && c <= u'6'; }

// Null both when the id is missing and when the control is not an edit, so callers test the
// result.
CEdit* Edit(CWnd* dlg, UINT id) { return dynamic_cast<CEdit*>(dlg->GetDlgItem(static_cast<int>(id))); }

void SetSpin(CWnd* dlg, UINT id, int low, int high, int pos)
{
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(dlg->GetDlgItem(static_cast<int>(id)))) {
        // The range goes in first because an up-down control limits a new position to the range it
        // has at that moment.
        spin->SetRange32(low, high);
        spin->SetPos32(pos);
    }
}

void Limit(CWnd* dlg, UINT id, int chars)
{
    if (CEdit* e = Edit(dlg, id))
        e->LimitText(chars);
}

void Enable(CWnd* dlg, UINT id, BOOL enable)
{
    // A missing control is skipped, so a loop over a block of ids, as in UpdateUsable, tolerates
    // gaps.
    if (CWnd* w = dlg->GetDlgItem(static_cast<int>(id)))
        w->EnableWindow(enable);
}

void Show(CWnd* dlg, UINT id, BOOL show)
{
    if (CWnd* w = dlg->GetDlgItem(static_cast<int>(id)))
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// An edit's number with its sign (the calibration can be negative); empty
// or not a number reads as 0.
int SignedEditNumber(CWnd* dlg, UINT id)
{
    CString text;
    if (CWnd* edit = dlg->GetDlgItem(static_cast<int>(id)))
        edit->GetWindowText(text);
    text.Trim();
    if (text.IsEmpty())
        return 0;
    const bool negative = text[0] == u'-';
    long long value = 0;
    // Reads up to the first character that is not a digit: "-12a" gives -12, and a lone "-" gives
    // 0.
    for (int i = negative ? 1 : 0; i < text.GetLength(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            break;
        value = value * 10 + (text[i] - u'0');
        // Stopping here keeps a long entry from overflowing, while the result still lies above
        // limits such as 59 or 255: "1234567" stops at 123456, which ClampText then replaces with
        // the upper end.
        if (value > 100000)
            break;
    }
    return static_cast<int>(negative ? -value : value);
}

PickMonthDayFn& MonthDayPicker()
{
    // Holds the one callback all dialogs share, null until SetMonthDayPicker assigns it through
    // the returned reference. Being local to the function, it is ready whenever the first call
    // comes.
    static PickMonthDayFn fn = nullptr;
    return fn;
}

// The defaults of the passwords, read from the per-user settings.
const ModuleDefaultsSetting& Defaults()
{
    // The file is read once, at the first construction of a WiFi or remote dialog. Changes made to
    // it later do not reach dialogs created in the same run.
    static const ModuleDefaultsSetting defaults = ReadModuleDefaultsSetting(GetSettingsFilePath());
    return defaults;
}

// Places the window's top-left corner 100 pixels left of the screen's
// centre, at the given height.
void PlaceWindow(CWnd* dlg, bool atSixth)
{
    const CSize screen = AfxGetScreenSize();
    // Without a usable screen size the window stays where it opened.
    if (screen.cx <= 0 || screen.cy <= 0)
        return;
    CRect r;
    dlg->GetWindowRect(&r);
    // On a 1920 x 1080 screen the left edge is at 860, and the top is at 180 with atSixth or at
    // 440 without.
    const int top = atSixth ? screen.cy / 6 : screen.cy / 2 - 100;
    dlg->MoveWindow(screen.cx / 2 - 100, top, r.Width(), r.Height());
}

// The Chinese user interface's caption and texts of a dialog's labels and buttons.
struct ChineseLabel {
    // One control and its replacement text; a label whose control is not in the dialog is skipped.
    UINT id;
    const char16_t* text;
};

void SetChineseTexts(CWnd* dlg, const char16_t* caption, std::initializer_list<ChineseLabel> labels)
{
    // In any other language the texts already in the window stay. The dialogs call this near the
    // end of OnInitDialog, so that it replaces a caption set earlier there.
    if (g_nLanguage != 1)
        return;
    dlg->SetWindowText(caption);
    for (const ChineseLabel& l : labels)
        if (CWnd* w = dlg->GetDlgItem(static_cast<int>(l.id)))
            w->SetWindowText(l.text);
}

} // namespace

// ---------------------------------------------------------------- shared

void SetMonthDayPicker(PickMonthDayFn fn) { MonthDayPicker() = fn; }

IMPLEMENT_DYNAMIC(CModuleSettingsDlg, CDialog)

CModuleSettingsDlg::CModuleSettingsDlg(UINT nIDTemplate, CWnd* pFrame) : CDialog(nIDTemplate, pFrame), m_pFrame(pFrame)
{
}

// Does nothing without a window, so it may be called after the user has closed the dialog; the
// members keep their values. The derived dialogs override it to hold back their change handlers
// and to adjust dependent controls.
void CModuleSettingsDlg::Refresh()
{
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void CModuleSettingsDlg::PostSettingsRequest(UINT flags)
{
    // Posting lets the button handler finish before the frame starts the operation. The frame
    // therefore finds the values in the members, which must be up to date before this call.
    // Without a frame window the request is dropped.
    if (m_pFrame && m_pFrame->GetSafeHwnd())
        m_pFrame->PostMessage(WM_DEVICE_OPERATION, kOpSettingsRequest, static_cast<LPARAM>(flags));
}

BOOL CModuleSettingsDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tip window exists only after the first AddHint; dialogs without hints have nothing to
    // relay to.
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    // Enter moves to the next control instead of closing the window.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        // Returning TRUE ends the handling here. Otherwise the dialog would take Enter as a press
        // of its default button and could run OnOK.
        NextDlgCtrl();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// A modeless window has to be destroyed; the base class would call EndDialog, which only hides it.
void CModuleSettingsDlg::OnCancel() { DestroyWindow(); }

BOOL CModuleSettingsDlg::CheckCharacters(UINT id, BOOL (*allowed)(char16_t), const char16_t* message)
{
    // Cutting the text raises EN_CHANGE again, and this test stops that nested call before it can
    // check the same edit once more.
    if (m_bSettingText)
        return FALSE;
    m_bSettingText = TRUE;
    const BOOL cut = CutEditText(this, id, allowed);
    // The flag drops before the message box opens, so it covers just the rewrite and typing
    // afterwards is checked again.
    m_bSettingText = FALSE;
    if (!cut)
        return FALSE;
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    GetDlgItem(static_cast<int>(id))->SetFocus();
    return TRUE;
}

void CModuleSettingsDlg::ClampText(UINT id, int low, int high, BOOL fillEmpty)
{
    CString text;
    GetDlgItemText(static_cast<int>(id), text);
    // An edit being cleared for a new number is left alone unless the caller asks for fillEmpty;
    // otherwise the lower limit would appear as soon as the last digit was deleted.
    if (text.IsEmpty() && !fillEmpty)
        return;
    const int value = SignedEditNumber(this, id);
    const int shown = value > high ? high : value < low ? low : value;
    // Writes only when the value has to change, because replacing the text on every keystroke
    // would move the caret. With limits 0 to 23, 45 becomes 23 and 7 is left as typed; an empty
    // edit that gets this far is filled with the number 0 brought into range.
    if (text.IsEmpty() || shown != value) {
        m_bSettingText = TRUE;
        SetDlgItemInt(static_cast<int>(id), static_cast<UINT>(shown));
        m_bSettingText = FALSE;
    }
}

void CModuleSettingsDlg::AddHint(UINT id, const CString& text)
{
    // The tip window is created with the first hint and shared by the later ones.
    if (!m_wndTip.GetSafeHwnd())
        m_wndTip.Create(this);
    if (CWnd* w = GetDlgItem(static_cast<int>(id)))
        m_wndTip.AddTool(w, text);
}

CString CModuleSettingsDlg::NumberHint(int low, int high)
{
    return CString::Formatted(u"Number between %d and %d", low, high);
}

// ---------------------------------------------------------------- Set Clock

IMPLEMENT_DYNAMIC(CSetClockDlg, CModuleSettingsDlg)

BEGIN_MESSAGE_MAP(CSetClockDlg, CModuleSettingsDlg)
    ON_BN_CLICKED(IDC_CLOCK_READ, &CSetClockDlg::OnRead)
    ON_BN_CLICKED(IDC_CLOCK_WRITE, &CSetClockDlg::OnWrite)
    ON_BN_CLICKED(IDC_CLOCK_CURRENT, &CSetClockDlg::OnCurrentTime)
    ON_BN_CLICKED(IDC_CLOCK_GET, &CSetClockDlg::OnGet)
    ON_BN_CLICKED(IDC_CLOCK_SET, &CSetClockDlg::OnSet)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_CLOCK_PICKER, &CSetClockDlg::OnPickerChange)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_CLOCK_HOUR, IDC_CLOCK_SECOND, &CSetClockDlg::OnTimeChange)
END_MESSAGE_MAP()

CSetClockDlg::CSetClockDlg(CWnd* pFrame) : CModuleSettingsDlg(IDD_SET_CLOCK, pFrame) {}

void CSetClockDlg::DoDataExchange(CDataExchange* pDX)
{
    // Only the time and the correction are exchanged as text. The date has no exchange line:
    // OnPickerChange and OnCurrentTime put it into the members, and SetPickerFromMembers shows it.
    DDX_Control(pDX, IDC_CLOCK_PICKER, m_dtPicker);
    DDX_Text(pDX, IDC_CLOCK_HOUR, m_nHour);
    DDX_Text(pDX, IDC_CLOCK_MINUTE, m_nMinute);
    DDX_Text(pDX, IDC_CLOCK_SECOND, m_nSecond);
    DDX_Text(pDX, IDC_CLOCK_CALIBRATION, m_nCalibration);
    // A typed correction outside what the module takes is refused here.
    DDV_MinMaxInt(pDX, m_nCalibration, -kCalibrationMax, kCalibrationMax);
}

BOOL CSetClockDlg::OnInitDialog()
{
    // The base call comes first because its data exchange attaches m_dtPicker, which SetRange
    // needs below.
    CDialog::OnInitDialog();
    SetSpin(this, IDC_CLOCK_HOUR_SPIN, 0, 23, m_nHour);
    SetSpin(this, IDC_CLOCK_MINUTE_SPIN, 0, 59, m_nMinute);
    SetSpin(this, IDC_CLOCK_SECOND_SPIN, 0, 59, m_nSecond);
    SetSpin(this, IDC_CLOCK_CALIBRATION_SPIN, -kCalibrationMax, kCalibrationMax, m_nCalibration);
    SetWindowText(u"Clock Setting/Calibration");
    PlaceWindow(this, false);
    const SYSTEMTIME low{WORD(kFirstYear), 1, 5, 1, 0, 0, 1, 0};
    const SYSTEMTIME high{WORD(kLastYear), 12, 3, 31, 23, 59, 59, 0};
    // The range must be set before OnCurrentTime puts a date into the picker. The first and last
    // years match the test there.
    m_dtPicker.SetRange(&low, &high);
    for (UINT id : {IDC_CLOCK_HOUR, IDC_CLOCK_MINUTE, IDC_CLOCK_SECOND})
        Limit(this, id, 2);
    // The window opens with the PC's time instead of the record's earlier values, provided the
    // PC's year is within the range.
    OnCurrentTime();
    SetChineseTexts(this, u"时钟设置/校准",
                    {{IDC_CLOCK_READ, u"读取"}, {IDC_CLOCK_WRITE, u"写入"}, {IDC_CLOCK_CURRENT, u"当前时间"},
                     {IDC_CLOCK_GET, u"获取"}, {IDC_CLOCK_SET, u"设置"}, {IDCANCEL, u"取消"}, {IDHELP, u"帮助"}});
    return TRUE;
}

void CSetClockDlg::Refresh()
{
    if (!GetSafeHwnd())
        return;
    // Filling the edits raises EN_CHANGE for each; the flag keeps OnTimeChange from correcting
    // them halfway through.
    m_bSettingText = TRUE;
    UpdateData(FALSE);
    m_bSettingText = FALSE;
    // UpdateData does not set the picker's date, so it follows as a separate step.
    SetPickerFromMembers();
}

void CSetClockDlg::SetPickerFromMembers()
{
    if (!m_dtPicker.GetSafeHwnd())
        return;
    // The PC's clock supplies just the milliseconds; every other part comes from the members.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    SYSTEMTIME st{WORD(m_nYear), WORD(m_nMonth), WORD(m_nDayOfWeek), WORD(m_nDay), WORD(m_nHour), WORD(m_nMinute),
                  WORD(m_nSecond), now.wMilliseconds};
    m_dtPicker.SetTime(&st);
}

// Needs no UpdateData first: what is typed in the window is not sent, and the values read replace
// it.
void CSetClockDlg::OnRead() { PostSettingsRequest(2); }

void CSetClockDlg::OnWrite()
{
    // Nothing is posted when the exchange refuses an entry, for example a correction beyond
    // kCalibrationMax. On success the members hold the typed time together with the date chosen
    // earlier.
    if (UpdateData(TRUE))
        PostSettingsRequest(1);
}

void CSetClockDlg::OnGet() { PostSettingsRequest(32); }

void CSetClockDlg::OnSet()
{
    // The same check as in OnWrite, so a correction out of range stops this request as well.
    if (UpdateData(TRUE))
        PostSettingsRequest(16);
}

void CSetClockDlg::OnCurrentTime()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // The picker holds no later date: the PC's clock past it stays at its end.
    if (now.wYear > kLastYear || now.wYear < kFirstYear)
        return;
    m_nYear = now.wYear;
    m_nMonth = now.wMonth;
    m_nDay = now.wDay;
    m_nDayOfWeek = now.wDayOfWeek;
    m_nHour = now.wHour;
    m_nMinute = now.wMinute;
    m_nSecond = now.wSecond;
    // Shows the new members in both the edits and the picker.
    Refresh();
}

void CSetClockDlg::OnPickerChange(NMHDR*, LRESULT* pResult)
{
    SYSTEMTIME st{};
    // A picker without a valid date leaves the members as they were.
    if (m_dtPicker.GetTime(&st) == GDT_VALID) {
        m_nYear = st.wYear;
        m_nMonth = st.wMonth;
        m_nDay = st.wDay;
        m_nDayOfWeek = st.wDayOfWeek;
        m_nSecond = st.wSecond;
    }
    if (pResult)
        *pResult = 0;
}

void CSetClockDlg::OnTimeChange(UINT id)
{
    // The message map covers a whole range of ids, so controls in it other than the three time
    // edits are filtered out.
    if (m_bSettingText || (id != IDC_CLOCK_HOUR && id != IDC_CLOCK_MINUTE && id != IDC_CLOCK_SECOND))
        return;
    // An empty edit is filled with 0 here, so each time field always holds a number: hour 24
    // becomes 23 and minute 75 becomes 59.
    ClampText(id, 0, id == IDC_CLOCK_HOUR ? 23 : 59, TRUE);
}

// ---------------------------------------------------------------- SummerTime/WinterTime

IMPLEMENT_DYNAMIC(CSummerTimeDlg, CModuleSettingsDlg)

BEGIN_MESSAGE_MAP(CSummerTimeDlg, CModuleSettingsDlg)
    ON_BN_CLICKED(IDC_DST_ACTIVE, &CSummerTimeDlg::OnChoice)
    ON_CBN_SELCHANGE(IDC_DST_PRESET, &CSummerTimeDlg::OnChoice)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DST_START_MONTH, IDC_DST_START_MONTH, &CSummerTimeDlg::OnMonthChange)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DST_END_MONTH, IDC_DST_END_MONTH, &CSummerTimeDlg::OnMonthChange)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DST_START_DAY, IDC_DST_START_DAY, &CSummerTimeDlg::OnDayChange)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DST_END_DAY, IDC_DST_END_DAY, &CSummerTimeDlg::OnDayChange)
    ON_EN_CHANGE(IDC_DST_DIFF, &CSummerTimeDlg::OnDiffChange)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DST_START_PICK, IDC_DST_END_PICK, &CSummerTimeDlg::OnPickDate)
END_MESSAGE_MAP()

CSummerTimeDlg::CSummerTimeDlg(CWnd* pFrame) : CModuleSettingsDlg(IDD_SUMMER_TIME, pFrame) {}

void CSummerTimeDlg::DoDataExchange(CDataExchange* pDX)
{
    // Each DDV check directly follows the DDX line of its own edit, because a failing check
    // returns the focus to the edit exchanged last. A failure also ends the exchange at once, and
    // members read before it keep their new values.
    DDX_Check(pDX, IDC_DST_ACTIVE, m_bDstActive);
    DDX_CBIndex(pDX, IDC_DST_PRESET, m_nDstPreset);
    DDX_Text(pDX, IDC_DST_START_MONTH, m_nStartMonth);
    DDV_MinMaxInt(pDX, m_nStartMonth, 1, 12);
    DDX_Text(pDX, IDC_DST_START_DAY, m_nStartDay);
    DDV_MinMaxInt(pDX, m_nStartDay, 1, 31);
    DDX_Text(pDX, IDC_DST_END_MONTH, m_nEndMonth);
    DDV_MinMaxInt(pDX, m_nEndMonth, 1, 12);
    DDX_Text(pDX, IDC_DST_END_DAY, m_nEndDay);
    DDV_MinMaxInt(pDX, m_nEndDay, 1, 31);
    DDX_Text(pDX, IDC_DST_DIFF, m_nTimeDiff);
    DDV_MinMaxInt(pDX, m_nTimeDiff, 0, kTimeDiffMax);
}

BOOL CSummerTimeDlg::OnInitDialog()
{
    // This first exchange runs while the preset list is still empty, so the preset is not selected
    // until Refresh runs after the list is filled.
    CDialog::OnInitDialog();
    SetSpin(this, IDC_DST_START_MONTH_SPIN, 1, 12, m_nStartMonth);
    SetSpin(this, IDC_DST_START_DAY_SPIN, 1, 31, m_nStartDay);
    SetSpin(this, IDC_DST_END_MONTH_SPIN, 1, 12, m_nEndMonth);
    SetSpin(this, IDC_DST_END_DAY_SPIN, 1, 31, m_nEndDay);
    SetSpin(this, IDC_DST_DIFF_SPIN, 0, kTimeDiffMax, m_nTimeDiff);
    for (UINT id : {IDC_DST_START_MONTH, IDC_DST_START_DAY, IDC_DST_END_MONTH, IDC_DST_END_DAY})
        Limit(this, id, 2);
    Limit(this, IDC_DST_DIFF, 3);
    PlaceWindow(this, false);
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_DST_PRESET))) {
        list->ResetContent();
        for (const char16_t* preset : kPresets)
            list->AddString(preset);
    }
    Refresh();
    SetChineseTexts(this, u"夏令时/冬令时",
                    {{IDC_DST_ACTIVE, u"启用夏令时/冬令时转换"}, {IDOK, u"确定"}, {IDCANCEL, u"取消"}, {IDHELP, u"帮助"}});
    return TRUE;
}

void CSummerTimeDlg::Refresh()
{
    if (!GetSafeHwnd())
        return;
    m_bSettingText = TRUE;
    UpdateData(FALSE);
    m_bSettingText = FALSE;
    // Has to follow UpdateData(FALSE), since it reads the check box and not the member.
    UpdateUsable();
}

void CSummerTimeDlg::OnOK()
{
    // A refused entry keeps the window open and posts nothing.
    if (!UpdateData(TRUE))
        return;
    // The frame handles the request after the window is gone, so it depends on the members that
    // UpdateData has just filled.
    PostSettingsRequest(4);
    DestroyWindow();
}

void CSummerTimeDlg::OnChoice()
{
    // Reads these two controls directly instead of calling UpdateData, which would check the dates
    // and complain about a half-typed month.
    m_bDstActive = IsDlgButtonChecked(IDC_DST_ACTIVE) ? 1 : 0;
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_DST_PRESET)))
        m_nDstPreset = list->GetCurSel();
    UpdateUsable();
}

void CSummerTimeDlg::UpdateUsable()
{
    // The dates and the time difference can be edited only when the switch is on and the freely
    // adjustable preset is chosen; under the other presets they are shown but locked.
    const BOOL usable = IsDlgButtonChecked(IDC_DST_ACTIVE) && m_nDstPreset == kFreelyAdjustable;
    // Relies on the month and day edits and their spins having consecutive ids. A control given an
    // id inside this block is locked and unlocked with them.
    for (UINT id = IDC_DST_START_MONTH; id <= IDC_DST_END_DAY_SPIN; ++id)
        Enable(this, id, usable);
    Enable(this, IDC_DST_DIFF, usable);
    Enable(this, IDC_DST_DIFF_SPIN, usable);
}

void CSummerTimeDlg::OnMonthChange(UINT id)
{
    if (m_bSettingText)
        return;
    CString text;
    GetDlgItemText(static_cast<int>(id), text);
    // While the month is being retyped, the day is not touched.
    if (text.IsEmpty())
        return;
    // Taken before ClampText rewrites the edit, so that the day is judged by what was typed.
    const int typed = SignedEditNumber(this, id);
    ClampText(id, 1, 12);
    // The day follows the month's length; a month out of range counts as December.
    const int month = typed < 1 || typed > 12 ? 12 : typed;
    // The two halves of the dialog share this handler, and the id tells which day belongs to the
    // month.
    const UINT day = id == IDC_DST_START_MONTH ? IDC_DST_START_DAY : IDC_DST_END_DAY;
    // 2001 is not a leap year, so February always ends at 28: typing month 2 with day 31 turns the
    // day into 28. ClampText raises the flag, so OnDayChange does not run for this write.
    ClampText(day, 1, devset::DaysInMonth(2001, month));
}

void CSummerTimeDlg::OnDayChange(UINT id)
{
    if (m_bSettingText)
        return;
    const UINT month = id == IDC_DST_START_DAY ? IDC_DST_START_MONTH : IDC_DST_END_MONTH;
    // An empty or invalid month falls back to December and allows 31 days; with month 4, day 31
    // becomes 30.
    const int m = SignedEditNumber(this, month);
    ClampText(id, 1, devset::DaysInMonth(2001, m >= 1 && m <= 12 ? m : 12));
}

void CSummerTimeDlg::OnDiffChange()
{
    if (!m_bSettingText)
        ClampText(IDC_DST_DIFF, 0, kTimeDiffMax);
}

void CSummerTimeDlg::OnPickDate(UINT id)
{
    const bool start = id == IDC_DST_START_PICK;
    const UINT monthId = start ? IDC_DST_START_MONTH : IDC_DST_END_MONTH;
    const UINT dayId = start ? IDC_DST_START_DAY : IDC_DST_END_DAY;
    int month = SignedEditNumber(this, monthId), day = SignedEditNumber(this, dayId);
    // With no callback set, or when the selection is cancelled, both edits keep their text.
    if (!MonthDayPicker() || !MonthDayPicker()(this, &month, &day))
        return;
    // The month goes first because these writes run the change handlers. Changing from February to
    // 31 March, a day written first would be cut to 28 by the old month.
    SetDlgItemInt(static_cast<int>(monthId), static_cast<UINT>(month));
    SetDlgItemInt(static_cast<int>(dayId), static_cast<UINT>(day));
}

// ---------------------------------------------------------------- WiFi Setup

IMPLEMENT_DYNAMIC(CWifiSetupDlg, CModuleSettingsDlg)

BEGIN_MESSAGE_MAP(CWifiSetupDlg, CModuleSettingsDlg)
    ON_CBN_SELCHANGE(IDC_WIFI_MODE, &CWifiSetupDlg::OnModeChange)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_WIFI_DHCP, IDC_WIFI_DHCP, &CWifiSetupDlg::OnAddressMode)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_WIFI_FIXED_IP, IDC_WIFI_FIXED_IP, &CWifiSetupDlg::OnAddressMode)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_WIFI_SSID, IDC_WIFI_SSID, &CWifiSetupDlg::OnTextChange)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_WIFI_PASSWORD, IDC_WIFI_PASSWORD, &CWifiSetupDlg::OnTextChange)
END_MESSAGE_MAP()

CWifiSetupDlg::CWifiSetupDlg(CWnd* pFrame) : CModuleSettingsDlg(IDD_WIFI_SETUP, pFrame)
{
    // The user's default password is in place until a read or the user replaces it.
    m_strPassword = Defaults().wifiPassword;
}

void CWifiSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    // The IP address and mask are not exchanged here; Refresh writes them to their controls and
    // OnOK reads them back.
    DDX_CBIndex(pDX, IDC_WIFI_MODE, m_nDeviceMode);
    DDX_Check(pDX, IDC_WIFI_ENCRYPTION, m_bEncryption);
    DDX_Text(pDX, IDC_WIFI_SSID, m_strSsid);
    DDV_MaxChars(pDX, m_strSsid, kSsidMax);
    DDX_Text(pDX, IDC_WIFI_PASSWORD, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, kPasswordMax);
    DDX_CBIndex(pDX, IDC_WIFI_TX_POWER, m_nTxPower);
    DDX_CBIndex(pDX, IDC_WIFI_CHANNEL, m_nChannel);
    DDX_Text(pDX, IDC_WIFI_MAC, m_strMac);
    DDX_Text(pDX, IDC_WIFI_DEVICE_ID, m_nWifiDeviceId);
    DDX_Radio(pDX, IDC_WIFI_DHCP, m_nAddressMode);
    DDX_Text(pDX, IDC_WIFI_LOCAL_PORT, m_nLocalPort);
    DDV_MinMaxUInt(pDX, m_nLocalPort, 1, 65535);
    DDX_Text(pDX, IDC_WIFI_REMOTE_PORT, m_nRemotePort);
    DDV_MinMaxUInt(pDX, m_nRemotePort, 1, 65535);
}

BOOL CWifiSetupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    PlaceWindow(this, true);
    // Runs the mode and address rules once, so the right controls are shown and enabled from the
    // start.
    Refresh();
    AddHint(IDC_WIFI_SSID, u"32 numerics or characters at most");
    AddHint(IDC_WIFI_PASSWORD, u"8 numerics or characters at least");
    AddHint(IDC_WIFI_DEVICE_ID, u"Server:0, Station/Groups:1~7, Remote/Slave:1~255");
    AddHint(IDC_WIFI_LOCAL_PORT, NumberHint(1, 65535));
    AddHint(IDC_WIFI_REMOTE_PORT, NumberHint(1, 65535));
    SetChineseTexts(this, u"WiFi 设置",
                    {{IDC_WIFI_ENCRYPTION, u"启用加密(WPA2)"}, {IDC_WIFI_DHCP, u"DHCP"}, {IDC_WIFI_FIXED_IP, u"IP 地址"},
                     {IDOK, u"确定"}, {IDCANCEL, u"取消"}, {IDHELP, u"帮助"}});
    return TRUE;
}

void CWifiSetupDlg::Refresh()
{
    if (!GetSafeHwnd())
        return;
    // Values out of their lists open as the first entry.
    if (m_nDeviceMode < 0 || m_nDeviceMode > 4)
        m_nDeviceMode = 0;
    // These limits must match the lists in the dialog: 14 channels and 13 power levels, counted
    // from 0.
    if (m_nChannel < 0 || m_nChannel > 13)
        m_nChannel = 0;
    if (m_nTxPower < 0 || m_nTxPower > 12)
        m_nTxPower = 0;
    if (m_nAddressMode != 1)
        m_nAddressMode = 0;
    // The address controls take their four bytes directly from the record.
    if (auto* ip = dynamic_cast<CIPAddressCtrl*>(GetDlgItem(IDC_WIFI_IP)))
        ip->SetAddress(m_abIp[0], m_abIp[1], m_abIp[2], m_abIp[3]);
    if (auto* mask = dynamic_cast<CIPAddressCtrl*>(GetDlgItem(IDC_WIFI_MASK)))
        mask->SetAddress(m_abMask[0], m_abMask[1], m_abMask[2], m_abMask[3]);
    m_bSettingText = TRUE;
    UpdateData(FALSE);
    m_bSettingText = FALSE;
    // These two come last because they work on what the controls now show: the first enables the
    // address fields, and the second reads the device id edit.
    OnAddressMode(m_nAddressMode ? IDC_WIFI_FIXED_IP : IDC_WIFI_DHCP);
    ApplyModeRules();
}

void CWifiSetupDlg::OnModeChange()
{
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_WIFI_MODE)))
        m_nDeviceMode = list->GetCurSel();
    // A new mode can make the current device id invalid, so the rules are applied at once.
    ApplyModeRules();
}

void CWifiSetupDlg::ApplyModeRules()
{
    const int id = SignedEditNumber(this, IDC_WIFI_DEVICE_ID);
    m_bSettingText = TRUE;
    // Mode 0 has the fixed id 0. Modes 1 and 2 take 1 to 7, and modes 3 and 4 take 1 to 255. An id
    // outside the new range becomes 1: id 9 survives a change to mode 3 but turns into 1 in mode
    // 2.
    if (m_nDeviceMode == 0) {
        SetDlgItemInt(IDC_WIFI_DEVICE_ID, 0);
    } else {
        const int high = m_nDeviceMode <= 2 ? 7 : 255;
        if (id < 1 || id > high)
            SetDlgItemInt(IDC_WIFI_DEVICE_ID, 1);
    }
    m_bSettingText = FALSE;
    Enable(this, IDC_WIFI_DEVICE_ID, m_nDeviceMode != 0);
    // The address and port controls appear only in modes 3 and 4.
    const BOOL network = m_nDeviceMode >= 3;
    for (UINT ctrl : {IDC_WIFI_DHCP, IDC_WIFI_FIXED_IP, IDC_WIFI_ADDRESS_GROUP, IDC_WIFI_IP, IDC_WIFI_MASK,
                      IDC_WIFI_IP_LABEL, IDC_WIFI_MASK_LABEL, IDC_WIFI_PORT_GROUP, IDC_WIFI_LOCAL_PORT,
                      IDC_WIFI_REMOTE_PORT, IDC_WIFI_LOCAL_LABEL, IDC_WIFI_REMOTE_LABEL})
        Show(this, ctrl, network);
}

void CWifiSetupDlg::OnAddressMode(UINT id)
{
    // Serves both radio buttons and Refresh, which passes the id of the button matching the
    // member.
    m_nAddressMode = id == IDC_WIFI_FIXED_IP ? 1 : 0;
    CheckRadioButton(IDC_WIFI_DHCP, IDC_WIFI_FIXED_IP, static_cast<int>(id));
    // The address and mask can be edited only with a fixed address; under DHCP they are disabled.
    Enable(this, IDC_WIFI_IP, m_nAddressMode);
    Enable(this, IDC_WIFI_MASK, m_nAddressMode);
}

// A pasted name such as "home-net" is cut to "home" if the hyphen is not a plain character.
void CWifiSetupDlg::OnTextChange(UINT id) { CheckCharacters(id, IsPlainCharacter, kAlnumMessage); }

void CWifiSetupDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Shows the reason and moves the focus to the field at fault. It returns nothing, so each
    // check below can refuse and leave in one statement, with the window still open.
    auto refuse = [this](const CString& text, UINT id) {
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->SetFocus();
    };
    if (m_strSsid.IsEmpty())
        return refuse(kEnterOne, IDC_WIFI_SSID);
    // The length matters only with encryption on; without it a shorter or empty password passes.
    if (m_bEncryption && m_strPassword.GetLength() < 8)
        return refuse(u"Enter 8 numerics or characters at least!", IDC_WIFI_PASSWORD);
    if (m_nDeviceMode != 0) {
        // The same limits as in ApplyModeRules; they must change together. They are tested again
        // because the id can be retyped after the mode was chosen.
        const UINT high = m_nDeviceMode <= 2 ? 7 : 255;
        if (m_nWifiDeviceId < 1 || m_nWifiDeviceId > high)
            return refuse(u"Please enter a " + NumberHint(1, static_cast<int>(high)), IDC_WIFI_DEVICE_ID);
    }
    // Read after all checks, so a refused OK leaves the record's address and mask unchanged.
    if (auto* ip = dynamic_cast<CIPAddressCtrl*>(GetDlgItem(IDC_WIFI_IP)))
        ip->GetAddress(m_abIp[0], m_abIp[1], m_abIp[2], m_abIp[3]);
    if (auto* mask = dynamic_cast<CIPAddressCtrl*>(GetDlgItem(IDC_WIFI_MASK)))
        mask->GetAddress(m_abMask[0], m_abMask[1], m_abMask[2], m_abMask[3]);
    PostSettingsRequest(64);
    DestroyWindow();
}

// ---------------------------------------------------------------- Remote Control WiFi

IMPLEMENT_DYNAMIC(CRemoteWifiDlg, CModuleSettingsDlg)

BEGIN_MESSAGE_MAP(CRemoteWifiDlg, CModuleSettingsDlg)
    ON_BN_CLICKED(IDC_REMOTE_FACTORY_RESET, &CRemoteWifiDlg::OnFactoryReset)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_WIFI_SSID, IDC_WIFI_SSID, &CRemoteWifiDlg::OnTextChange)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_WIFI_PASSWORD, IDC_WIFI_PASSWORD, &CRemoteWifiDlg::OnTextChange)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_REMOTE_KEY_PASSWORD, IDC_REMOTE_KEY_PASSWORD, &CRemoteWifiDlg::OnTextChange)
END_MESSAGE_MAP()

CRemoteWifiDlg::CRemoteWifiDlg(CWnd* pFrame) : CModuleSettingsDlg(IDD_REMOTE_WIFI, pFrame)
{
    // Both defaults come from the same per-user settings, read once by Defaults.
    m_strPassword = Defaults().wifiPassword;
    m_strKeyPassword = Defaults().keyPassword;
}

void CRemoteWifiDlg::DoDataExchange(CDataExchange* pDX)
{
    // As in the other dialogs, each limit check stands right after the exchange of its own field.
    DDX_Text(pDX, IDC_WIFI_SSID, m_strSsid);
    DDV_MaxChars(pDX, m_strSsid, 32);
    DDX_Text(pDX, IDC_WIFI_PASSWORD, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, 64);
    DDX_CBIndex(pDX, IDC_WIFI_TX_POWER, m_nTxPower);
    DDX_Text(pDX, IDC_WIFI_MAC, m_strMac);
    DDX_Text(pDX, IDC_WIFI_DEVICE_ID, m_nRemoteDeviceId);
    DDV_MinMaxInt(pDX, m_nRemoteDeviceId, 1, 7);
    DDX_Text(pDX, IDC_REMOTE_ON_TIME, m_nOnTime);
    DDV_MinMaxInt(pDX, m_nOnTime, 10, 9999);
    DDX_Text(pDX, IDC_REMOTE_OFF_TIME, m_nOffTime);
    DDV_MinMaxInt(pDX, m_nOffTime, 10, 9999);
    DDX_CBIndex(pDX, IDC_REMOTE_LED_MODE, m_nLedMode);
    DDX_CBIndex(pDX, IDC_REMOTE_SLEEP, m_nSleepMode);
    DDX_Text(pDX, IDC_REMOTE_KEY_PASSWORD, m_strKeyPassword);
    DDV_MaxChars(pDX, m_strKeyPassword, kKeyDigitsMax);
}

BOOL CRemoteWifiDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    PlaceWindow(this, true);
    Refresh();
    AddHint(IDC_WIFI_SSID, u"32 numerics or characters at most");
    AddHint(IDC_WIFI_PASSWORD, u"8 numerics or characters at least");
    AddHint(IDC_WIFI_DEVICE_ID, u"1 - 7");
    AddHint(IDC_REMOTE_ON_TIME, u"10 - 9999");
    AddHint(IDC_REMOTE_OFF_TIME, u"10 - 9999");
    AddHint(IDC_REMOTE_KEY_PASSWORD, u"6 numerics(1 - 6) at most");
    SetChineseTexts(this, u"遥控 WIFI(Pellan) 设置",
                    {{IDC_REMOTE_FACTORY_RESET, u"恢复出厂设置"}, {IDOK, u"确定"}, {IDCANCEL, u"取消"}, {IDHELP, u"帮助"}});
    return TRUE;
}

// Brings list positions into range before they are shown. The power list has 12 entries here, one
// fewer than in WiFi Setup, so the limits of the two dialogs are not interchangeable.
void CRemoteWifiDlg::Refresh()
{
    if (!GetSafeHwnd())
        return;
    // Values out of their lists open as the first entry.
    if (m_nTxPower < 0 || m_nTxPower > 11)
        m_nTxPower = 0;
    if (m_nLedMode < 0 || m_nLedMode > 1)
        m_nLedMode = 0;
    if (m_nSleepMode < 0 || m_nSleepMode > 5)
        m_nSleepMode = 0;
    // Without the flag, filling the three text fields would run the character check and could open
    // its message while the window is being refreshed.
    m_bSettingText = TRUE;
    UpdateData(FALSE);
    m_bSettingText = FALSE;
}

void CRemoteWifiDlg::OnTextChange(UINT id)
{
    // The key password takes only the digits 1 to 6, so "127" is cut to "12"; the other two edits
    // take plain characters.
    if (id == IDC_REMOTE_KEY_PASSWORD)
        CheckCharacters(id, IsKeyDigit, kKeyMessage);
    else
        CheckCharacters(id, IsPlainCharacter, kAlnumMessage);
}

void CRemoteWifiDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The one check the exchange does not make: it limits the length of the name but accepts an
    // empty one.
    if (m_strSsid.IsEmpty()) {
        AfxMessageBox(kEnterOne, MB_ICONEXCLAMATION);
        if (CWnd* w = GetDlgItem(IDC_WIFI_SSID))
            w->SetFocus();
        return;
    }
    // The window stays open after the request, unlike WiFi Setup, which closes itself.
    PostSettingsRequest(256);
}

void CRemoteWifiDlg::SendFactoryReset()
{
    // Sent and not posted, so the frame has handled the reset by the time this returns and
    // OnFactoryReset closes the window.
    if (m_pFrame && m_pFrame->GetSafeHwnd())
        m_pFrame->SendMessage(WM_DEVICE_OPERATION, kOpRemoteFactoryReset, 0);
}

void CRemoteWifiDlg::OnFactoryReset()
{
    // Anything but Yes leaves both the remote control and the window as they are.
    if (AfxMessageBox(u"Make sure to factory reset?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    SendFactoryReset();
    DestroyWindow();
}
