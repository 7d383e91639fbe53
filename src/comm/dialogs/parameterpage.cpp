/*
 * Edits the program's name, password, redundancy, analog ranges and high-speed inputs on members
 * filled by LoadFromDocument. DoDataExchange handles the texts and lists and checks the passwords,
 * while the check boxes are set in OnInitDialog and read in OnOK. OnOK also settles which password
 * is kept, so it has to run before StoreToDocument on a page that was opened. The high byte of the
 * machine type, the series, decides which controls are shown and which settings are written. Two
 * small dialogs edit copies of the analog output tables, and the page takes them back on IDOK.
 */
#include "comm/dialogs/parameterpage.h"

#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "resources/progprops_ids.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CParameter, CPropertyPage)
IMPLEMENT_DYNAMIC(CFixedValueDlg, CDialog)
IMPLEMENT_DYNAMIC(CValueRangeDlg, CDialog)

BEGIN_MESSAGE_MAP(CParameter, CPropertyPage)
    ON_EN_CHANGE(IDC_PAR_PASSWORD, &CParameter::OnCurrentPasswordChanged)
    ON_EN_CHANGE(IDC_PAR_NEW_PASSWORD, &CParameter::OnNewPasswordChanged)
    ON_EN_CHANGE(IDC_PAR_REPEAT_PASSWORD, &CParameter::OnRepeatPasswordChanged)
    ON_EN_CHANGE(IDC_PAR_PROGRAM_NAME, &CParameter::OnNameChanged)
    ON_BN_CLICKED(IDC_PAR_RANGE_TYPES, &CParameter::OnRangeTypes)
    ON_BN_CLICKED(IDC_PAR_FIXED_VALUES, &CParameter::OnFixedValues)
    ON_BN_CLICKED(IDC_PAR_KEEP_LAST, &CParameter::OnKeepLastValues)
END_MESSAGE_MAP()

namespace {

// I0 has an id apart from the run that starts at I1, so the ids are listed instead of computed
// from one base. Entries 4 to 7 are in use from series 0x53 on.
constexpr UINT kSpeedChecks[8] = {IDC_PAR_I0,     IDC_PAR_I1,     IDC_PAR_I1 + 1, IDC_PAR_I1 + 2,
                                  IDC_PAR_I1 + 3, IDC_PAR_I1 + 4, IDC_PAR_I1 + 5, IDC_PAR_I1 + 6};

// A list choice from the document that the list does not offer stays as it is.
void ExchangeChoice(CDataExchange* pDX, UINT id, int& value)
{
    // The exchange works on a copy. A stored 7 in a list of four entries selects nothing, reads
    // back as -1, and value stays 7.
    int index = value;
    DDX_CBIndex(pDX, static_cast<int>(id), index);
    if (pDX->m_bSaveAndValidate && index >= 0)
        value = index;
}

// The length of the text's leading run of allowed characters.
int AllowedRun(const CString& text, bool digits)
{
    // Counting stops at the first character not allowed: "AB1C" without digits gives 2, so a
    // caller that cuts there loses the C as well.
    int n = 0;
    for (; n < text.GetLength(); ++n) {
        const TCHAR c = text[n];
        if (!((c >= u'A' && c <= u'Z') || (digits && c >= u'0' && c <= u'9')))
            break;
    }
    return n;
}

} // namespace

CParameter::CParameter() : CPropertyPage(IDD_PROG_PARAMETER) { m_psp.dwFlags |= PSP_HASHELP; }

void CParameter::LoadFromDocument(const CZorelDoc& doc)
{
    const ProgramSettings& s = doc.m_Settings;
    m_wMachineType = doc.m_Machine.MachineType;
    m_nRedundancy = s.Redundancy();
    m_nSyncTime = s.SyncTimeMs();
    m_strPassword = doc.m_strProgramPassword;
    // Kept apart because DoDataExchange overwrites m_strPassword with what the user types; this
    // copy is what the typed password is compared with.
    m_strDocPassword = doc.m_strProgramPassword;
    m_strProgramName = doc.m_strProgramName;
    for (int ai = 0; ai < 4; ++ai)
        m_nAiRange[ai] = s.AnalogInputRange(ai);
    m_bKeepLastValues = s.KeepLastValues();
    for (int i = 0; i < kAnalogOutputs; ++i) {
        // The document's tables may be shorter than 32 entries, and outputs beyond their end show
        // as 0.
        m_nRangeType[i] = i < s.byteTable.GetSize() ? s.byteTable[i] : 0;
        m_dFixedValue[i] = i < s.pointTable.GetSize() ? s.FixedValue(i) : 0.0;
    }
    for (int i = 0; i < 8; ++i)
        m_bHighSpeed[i] = i < s.HighSpeedInputs.GetSize() ? s.HighSpeedInputs[i] : 0;
}

void CParameter::StoreToDocument(CZorelDoc& doc)
{
    ProgramSettings& s = doc.m_Settings;
    s.nProtect[1] = m_nRedundancy;
    s.nProtect[2] = m_nSyncTime;
    // On a page that was never opened this is still the loaded password, so the document keeps its
    // own.
    doc.m_strProgramPassword = m_strPassword;
    doc.m_strProgramName = m_strProgramName;
    // For series 0x50 and below the analog and STOP settings in the document stay untouched. The
    // four input ranges go in pairs to two arrays.
    if (Series() > 0x50) {
        s.nParamFlag1[0] = m_nAiRange[0];
        s.nParamFlag1[1] = m_nAiRange[1];
        s.nParamFlag3[0] = m_nAiRange[2];
        s.nParamFlag3[1] = m_nAiRange[3];
        s.nNewerInt = m_bKeepLastValues;
        for (int i = 0; i < kAnalogOutputs; ++i) {
            // Only an edited value is written, so one the tables cannot show survives.
            if (i < s.byteTable.GetSize() && m_nRangeType[i] != s.byteTable[i])
                s.byteTable.SetAt(i, static_cast<BYTE>(m_nRangeType[i]));
            // The exact comparison of doubles works because an unedited value came from the same
            // FixedValue call at load. Outputs past the end of the table are skipped, so the table
            // does not grow.
            if (i < s.pointTable.GetSize() && m_dFixedValue[i] != s.FixedValue(i))
                s.SetFixedValue(i, m_dFixedValue[i]);
        }
    }
    const int inputs = Series() >= 0x53 ? 8 : 4;
    // The array grows when it is too short but is never shortened, so on a four-input series
    // entries 4 to 7 survive if present. The loop below sets each slot that was added.
    if (s.HighSpeedInputs.GetSize() < inputs)
        s.HighSpeedInputs.SetSize(inputs);
    for (int i = 0; i < inputs; ++i)
        s.HighSpeedInputs.SetAt(i, static_cast<BYTE>(m_bHighSpeed[i] ? 1 : 0));
}

void CParameter::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    ExchangeChoice(pDX, IDC_PAR_REDUNDANCY, m_nRedundancy);
    DDX_Text(pDX, IDC_PAR_SYNC_TIME, m_nSyncTime);
    // In milliseconds, so from one second to one hour.
    DDV_MinMaxInt(pDX, m_nSyncTime, kMinSync, kMaxSync);
    // The program's password is never put into a control: the edit only takes what the user types.
    if (pDX->m_bSaveAndValidate)
        DDX_Text(pDX, IDC_PAR_PASSWORD, m_strPassword);
    DDX_Text(pDX, IDC_PAR_PROGRAM_NAME, m_strProgramName);
    DDV_MaxChars(pDX, m_strProgramName, kMaxName);
    DDX_Text(pDX, IDC_PAR_NEW_PASSWORD, m_strNewPassword);
    DDX_Text(pDX, IDC_PAR_REPEAT_PASSWORD, m_strRepeatPassword);
    for (int ai = 0; ai < 4; ++ai)
        ExchangeChoice(pDX, IDC_PAR_AI_RANGE0 + static_cast<UINT>(ai), m_nAiRange[ai]);
    // The password checks concern what the user typed and have no meaning while the controls are
    // being filled.
    if (!pDX->m_bSaveAndValidate)
        return;
    // Leaving both fields empty means no change and passes, even if the program has a password.
    // With the password "ABC", typing only a new one fails, since the empty old one differs from
    // "ABC". A program without a password accepts a new one directly.
    if ((!m_strPassword.IsEmpty() || !m_strNewPassword.IsEmpty()) && m_strPassword != m_strDocPassword) {
        AfxMessageBox(u"The old password is wrong!", MB_ICONERROR);
        pDX->Fail();
    }
    // Also catches a repeat typed without a new password.
    if (m_strNewPassword != m_strRepeatPassword) {
        AfxMessageBox(u"The new passwords are not identical!", MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

BOOL CParameter::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const bool newer = Series() > 0x50;
    for (UINT id : {IDC_PAR_STOP_GROUP, IDC_PAR_KEEP_LAST, IDC_PAR_FIXED_VALUES, IDC_PAR_OUT_RANGE_GROUP,
                    IDC_PAR_RANGE_TYPES, IDC_PAR_IN_RANGE_GROUP, IDC_PAR_IN_RANGE_LABEL})
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->ShowWindow(newer ? SW_SHOW : SW_HIDE);
    for (UINT i = 0; i < 4; ++i)
        for (UINT id : {IDC_PAR_AI_RANGE0 + i, IDC_PAR_AI_LABEL0 + i})
            if (CWnd* w = GetDlgItem(static_cast<int>(id)))
                w->ShowWindow(newer ? SW_SHOW : SW_HIDE);
    if (newer) {
        // This box has no DDX entry: it is set here and read in OnOK. Fixed values apply when the
        // last values are not kept, so the two controls exclude each other.
        CheckDlgButton(IDC_PAR_KEEP_LAST, m_bKeepLastValues ? BST_CHECKED : BST_UNCHECKED);
        if (CWnd* w = GetDlgItem(IDC_PAR_FIXED_VALUES))
            w->EnableWindow(!m_bKeepLastValues);
    }

    for (UINT id : {IDC_PAR_PASSWORD, IDC_PAR_NEW_PASSWORD, IDC_PAR_REPEAT_PASSWORD})
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(static_cast<int>(id))))
            edit->LimitText(kMaxPassword);
    SetDlgItemText(IDC_PAR_PASSWORD, u"");
    // m_strPassword still holds the loaded password here, as filling the controls leaves it alone.
    // Without one there is no old password to ask for, and the field is disabled.
    if (m_strPassword.IsEmpty())
        for (UINT id : {IDC_PAR_PASSWORD, IDC_PAR_PASSWORD_LABEL})
            if (CWnd* w = GetDlgItem(static_cast<int>(id)))
                w->EnableWindow(FALSE);

    const bool eight = Series() >= 0x53;
    for (int i = 0; i < 8; ++i) {
        if (i >= 4)
            if (CWnd* w = GetDlgItem(static_cast<int>(kSpeedChecks[i])))
                w->ShowWindow(eight ? SW_SHOW : SW_HIDE);
        // The first four boxes serve all series; the other four are left unset where they are
        // hidden.
        if (i < 4 || eight)
            CheckDlgButton(static_cast<int>(kSpeedChecks[i]), m_bHighSpeed[i] ? BST_CHECKED : BST_UNCHECKED);
    }
    if (CWnd* w = GetDlgItem(IDC_PAR_SPEED_GROUP2))
        w->ShowWindow(eight ? SW_SHOW : SW_HIDE);

    m_TipWnd.Create(this);
    for (UINT id : {IDC_PAR_NEW_PASSWORD, IDC_PAR_REPEAT_PASSWORD})
        m_TipWnd.AddTool(GetDlgItem(static_cast<int>(id)), u"Letters form A to Z.");
    m_TipWnd.AddTool(GetDlgItem(IDC_PAR_SYNC_TIME), CString::Formatted(u"Number between %d and %d", kMinSync, kMaxSync));

    TranslateControlTexts(this, {IDC_PROG_TRANSFER_NOTE, IDC_PAR_NAME_LABEL, IDC_PAR_PASSWORD_GROUP,
                                 IDC_PAR_PASSWORD_LABEL, IDC_PAR_NEW_LABEL, IDC_PAR_REPEAT_LABEL,
                                 IDC_PAR_REDUNDANCY_GROUP, IDC_PAR_SYNC_LABEL, IDC_PAR_MS_LABEL, 1193,
                                 IDC_PAR_STOP_GROUP, IDC_PAR_KEEP_LAST, IDC_PAR_FIXED_VALUES, IDC_PAR_OUT_RANGE_GROUP,
                                 IDC_PAR_RANGE_TYPES, IDC_PAR_IN_RANGE_GROUP, IDC_PAR_IN_RANGE_LABEL,
                                 IDC_PAR_SPEED_GROUP});
    if (eight)
        TranslateControlTexts(this, {IDC_PAR_SPEED_GROUP2});
    return TRUE;
}

void CParameter::OnOK()
{
    // On older series the box is hidden and was never set from the member, so reading it would
    // replace the loaded value.
    if (Series() > 0x50)
        m_bKeepLastValues = IsDlgButtonChecked(IDC_PAR_KEEP_LAST) ? 1 : 0;
    // By now m_strPassword holds the typed text, not the program's password. With "ABC" stored,
    // typing "ABC" and a new "XY" keeps "XY"; leaving both fields empty must bring "ABC" back, or
    // storing would wipe it.
    if (!m_strPassword.IsEmpty() || !m_strNewPassword.IsEmpty())
        m_strPassword = m_strNewPassword; // an empty new password removes the program's
    else
        m_strPassword = m_strDocPassword;
    m_strNewPassword.Empty();
    m_strRepeatPassword.Empty();
    SetDlgItemText(IDC_PAR_NEW_PASSWORD, u"");
    SetDlgItemText(IDC_PAR_REPEAT_PASSWORD, u"");
    const int inputs = Series() >= 0x53 ? 8 : 4;
    // Reads just the boxes this series shows, so the hidden ones keep their loaded values.
    for (int i = 0; i < inputs; ++i)
        m_bHighSpeed[i] = IsDlgButtonChecked(static_cast<int>(kSpeedChecks[i])) ? 1 : 0;
    CPropertyPage::OnOK();
}

BOOL CParameter::PreTranslateMessage(MSG* pMsg)
{
    // The tip window sees the mouse messages only if they are relayed here before they are
    // dispatched.
    m_TipWnd.RelayEvent(pMsg);
    return CPropertyPage::PreTranslateMessage(pMsg);
}

void CParameter::OnPasswordChanged(UINT id)
{
    CString text;
    GetDlgItemText(static_cast<int>(id), text);
    // Lower-case letters and digits are refused, so "ABc" is cut to "AB".
    const int keep = AllowedRun(text, false);
    if (keep == text.GetLength())
        return;
    // Setting the text raises the change notification again. That second call finds the whole text
    // allowed and returns at once, which ends the recursion before the message is shown.
    SetDlgItemText(static_cast<int>(id), text.Left(keep));
    AfxMessageBox(u"Every character of the password must be A - Z", MB_ICONINFORMATION);
}

void CParameter::OnNameChanged()
{
    CString text;
    GetDlgItemText(IDC_PAR_PROGRAM_NAME, text);
    // Same cut as for the passwords, except that digits may stay.
    const int keep = AllowedRun(text, true);
    if (keep == text.GetLength())
        return;
    SetDlgItemText(IDC_PAR_PROGRAM_NAME, text.Left(keep));
    AfxMessageBox(u"Every character of the password must be A - Z, 0 - 9", MB_ICONINFORMATION);
}

void CParameter::OnKeepLastValues()
{
    // Follows the box while the page is open; m_bKeepLastValues itself changes in OnOK.
    if (CWnd* w = GetDlgItem(IDC_PAR_FIXED_VALUES))
        w->EnableWindow(!IsDlgButtonChecked(IDC_PAR_KEEP_LAST));
}

void CParameter::OnFixedValues()
{
    CFixedValueDlg dlg(this);
    // The dialog works on its own copy, so Cancel leaves the page's values as they were.
    std::copy(std::begin(m_dFixedValue), std::end(m_dFixedValue), dlg.m_dValue);
    if (dlg.DoModal() == IDOK)
        std::copy(std::begin(dlg.m_dValue), std::end(dlg.m_dValue), m_dFixedValue);
}

void CParameter::OnRangeTypes()
{
    CValueRangeDlg dlg(this);
    std::copy(std::begin(m_nRangeType), std::end(m_nRangeType), dlg.m_nType);
    // The page's types change on IDOK alone; they reach the document later, through
    // StoreToDocument.
    if (dlg.DoModal() == IDOK)
        std::copy(std::begin(dlg.m_nType), std::end(dlg.m_nType), m_nRangeType);
}

// ---------------------------------------------------------------- CFixedValueDlg

CFixedValueDlg::CFixedValueDlg(CWnd* pParent) : CDialog(IDD_FIXED_VALUE, pParent)
{
    for (CNumericEdit& e : m_edits) {
        e.SetWholeDigits(-2); // two digits, no minus sign
        e.SetDecimalPlaces(2);
        e.SetRange(0.0, 10.0);
        e.ChangeFlags(NF_ADJUST_IF_INVALID, 0);
    }
}

void CFixedValueDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Attaches the edit objects to their controls, whose ids must run on without a gap from
    // IDC_AQ_FIXED0.
    for (int i = 0; i < kAnalogOutputs; ++i)
        DDX_Control(pDX, static_cast<int>(IDC_AQ_FIXED0) + i, m_edits[i]);
}

BOOL CFixedValueDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_TipWnd.Create(this);
    const CString hint = CString::Formatted(u"Number between %d and %d", 0, 10) + u"V";
    for (int i = 0; i < kAnalogOutputs; ++i) {
        // Has to come after the base class's OnInitDialog, which runs the exchange that attaches
        // m_edits.
        m_edits[i].SetDouble(m_dValue[i]);
        m_TipWnd.AddTool(&m_edits[i], hint);
    }
    return TRUE;
}

void CFixedValueDlg::OnOK()
{
    // Values outside the range are pulled to its ends: 12.5 is kept as 10.
    for (int i = 0; i < kAnalogOutputs; ++i)
        m_dValue[i] = std::clamp(m_edits[i].GetDouble(), 0.0, 10.0);
    CDialog::OnOK();
}

BOOL CFixedValueDlg::PreTranslateMessage(MSG* pMsg)
{
    m_TipWnd.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------- CValueRangeDlg

CValueRangeDlg::CValueRangeDlg(CWnd* pParent) : CDialog(IDD_VALUE_RANGE, pParent) {}

BOOL CValueRangeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A type that the list does not offer leaves its combo box without a selection.
    for (int i = 0; i < kAnalogOutputs; ++i)
        if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(IDC_AQ_RANGE0) + i)))
            combo->SetCurSel(m_nType[i]);
    return TRUE;
}

void CValueRangeDlg::OnOK()
{
    // A box without a selection reports -1 and is skipped, so a type the list could not show keeps
    // its old value.
    for (int i = 0; i < kAnalogOutputs; ++i)
        if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(IDC_AQ_RANGE0) + i)))
            if (combo->GetCurSel() >= 0)
                m_nType[i] = combo->GetCurSel();
    CDialog::OnOK();
}
