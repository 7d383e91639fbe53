/*
 * Lets the user edit a document's message text settings on a copy and writes them back after OK.
 * The caller runs TakeFrom, shows the dialog and calls Apply once it was accepted. The character
 * sets remembered by TakeFrom decide both whether OnOK warns about lost text and which cells Apply
 * empties. While the dialog is open, the character time drives the line time, and the chosen sets
 * drive the descriptions beside the lists. The scope colour bypasses this path and goes straight
 * to the document.
 */
#include "app/msgtxtsettingdlg.h"

#include "app/appglobals.h"
#include "app/hcolordialog.h"
#include "blocks/kinds/msgtext.h"
#include "document/zoreldoc.h"
#include "platform/ui/controls.h"
#include "platform/ui/ddx.h"
#include "resources/app_ids.h"
#include "resources/msgtext_ids.h"

CMsgTxtSettingDlg::CMsgTxtSettingDlg(CZorelDoc* doc, CWnd* pParent)
    : CDialog(IDD_MSGTXT_SETTING, pParent), m_pDoc(doc)
{
}

void CMsgTxtSettingDlg::TakeFrom(const CZorelDoc& doc)
{
    // The opened sets must come from the same document that Apply later changes; without this call
    // they stay 0, and the comparisons in OnOK and Apply would measure against the wrong choice.
    m_nCharSet1 = m_nOpenedSet1 = doc.m_MsgTextSettings[MTS_CHARSET_1];
    m_nCharSet2 = m_nOpenedSet2 = doc.m_MsgTextSettings[MTS_CHARSET_2];
    m_nDefaultSet = doc.m_MsgTextSettings[MTS_DEFAULT_SET];
    m_nCharTime = doc.m_MsgTextSettings[MTS_CHAR_TICKER_MS];
    m_nLineTime = doc.m_MsgTextSettings[MTS_LINE_TICKER_MS];
    m_nFilter = doc.m_MsgTextSettings[MTS_AI_FILTER];
    m_nScopeTime = doc.m_MsgTextSettings[MTS_SCOPE_TIME];
}

void RemoveNonAsciiCells(CZorelDoc* doc, int set)
{
    if (!doc)
        return;
    for (CObject* o : doc->m_blockList) {
        // Blocks that do not offer message text cells are passed over.
        auto* text = dynamic_cast<IMessageTextCells*>(o);
        if (!text)
            continue;
        for (int line = 0; line < 4; ++line)
            for (int cell = 0; cell < 24; ++cell) {
                // A reference, so Empty() changes the block's own cell. Just the first character
                // is tested: a cell beginning with U+00E9 is emptied, one beginning with "A"
                // stays.
                CString& c = text->GetTextCell(set, line, cell);
                if (!c.IsEmpty() && c[0] >= 0x80)
                    c.Empty();
            }
    }
}

void CMsgTxtSettingDlg::Apply(CZorelDoc* doc) const
{
    if (!doc)
        return;
    // The first set's cells have index 0, the second's index 1. Comparing with the opened choice
    // means that a set changed and then changed back loses nothing.
    if (m_nCharSet1 != m_nOpenedSet1)
        RemoveNonAsciiCells(doc, 0);
    if (m_nCharSet2 != m_nOpenedSet2)
        RemoveNonAsciiCells(doc, 1);
    int* s = doc->m_MsgTextSettings;
    s[MTS_CHARSET_1] = m_nCharSet1;
    s[MTS_CHARSET_2] = m_nCharSet2;
    s[MTS_DEFAULT_SET] = m_nDefaultSet;
    s[MTS_CHAR_TICKER_MS] = m_nCharTime;
    s[MTS_LINE_TICKER_MS] = m_nLineTime;
    s[MTS_AI_FILTER] = m_nFilter;
    s[MTS_SCOPE_TIME] = m_nScopeTime;
    doc->SetModifiedFlag(TRUE);
    // Taken last, so the emptied cells and the new settings land in the same snapshot.
    doc->m_UndoManager.SaveSnapshot(doc);
}

CString CMsgTxtSettingDlg::Description(int set, BOOL chinese)
{
    if (chinese) {
        switch (set) {
        case 0: return u"SC:简体中文, 英文";
        case 1: return u"TC:繁體中文, 英文";
        default: return u"Others:英文, 西班牙文,...";
        }
    }
    // Any number but 0 and 1 falls to the last text, including the -1 of a list without a
    // selection.
    switch (set) {
    case 0: return u"SC:Simplified Chinese, English";
    case 1: return u"TC:Traditional Chinese, English";
    default: return u"Others:English, Spanish,...";
    }
}

BOOL CMsgTxtSettingDlg::OnInitDialog()
{
    // The base class comes first: as in MFC, it loads the controls through DoDataExchange, and the
    // steps below build on the filled dialog.
    CDialog::OnInitDialog();
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_MTS_CHAR_TIME_SPIN))) {
        // The spin ranges repeat the limits checked in DoDataExchange; change both together.
        spin->SetRange32(100, 10000);
        spin->SetPos32(m_nCharTime);
    }
    // Five digits are enough for the upper limits, 10000 and 50000.
    for (UINT edit : {IDC_MTS_CHAR_TIME, IDC_MTS_SCOPE_TIME})
        if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(edit)))
            e->SetLimitText(5);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_MTS_SCOPE_TIME_SPIN))) {
        spin->SetRange32(5, 50000);
        spin->SetPos32(m_nScopeTime);
    }
    const BOOL chinese = g_nLanguage == 1;
    SetDlgItemText(IDC_MTS_CS1_TEXT, Description(m_nCharSet1, chinese));
    SetDlgItemText(IDC_MTS_CS2_TEXT, Description(m_nCharSet2, chinese));
    if (chinese) {
        // In Chinese the captions come from the text map. For the controls, the English caption is
        // read first and handed over as the fallback.
        SetWindowText(ChineseTextOr(static_cast<WORD>(ID_FILE_MESSAGE_TEXT_SETTINGS), u"Message Text Setting"));
        // The text map's entry under the ticker group's id (1177) is the LCD page's logo time: the group keeps its text.
        for (UINT id : {IDC_MTS_CHARSET1_LABEL, IDC_MTS_CHARSET2_LABEL, IDC_MTS_DEFAULT1,
                        IDC_MTS_CHAR_LABEL, IDC_MTS_LINE_LABEL, IDC_MTS_FILTER_LABEL, IDC_MTS_SCOPE_LABEL,
                        IDC_MTS_SCOPE_UNIT, IDC_MTS_COLOR_LABEL, static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL),
                        9u}) {
            CString english;
            if (CWnd* w = GetDlgItem(static_cast<int>(id)))
                w->GetWindowText(english);
            SetDlgItemText(static_cast<int>(id), ChineseTextOr(static_cast<WORD>(id), english));
        }
        // The second default button copies the first one's caption, so this has to follow the loop
        // that translates the first.
        CString text;
        GetDlgItemText(IDC_MTS_DEFAULT1, text);
        SetDlgItemText(IDC_MTS_DEFAULT2, text);
    }
    m_btnColor.SubclassDlgItem(IDC_MTS_COLOR, this);
    m_btnColor.SetIcons(IDI_MTS_COLOR);
    m_btnColor.SetFlatLook(TRUE);
    return TRUE;
}

void CMsgTxtSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_MTS_CHARSET1, m_nCharSet1);
    DDX_CBIndex(pDX, IDC_MTS_CHARSET2, m_nCharSet2);
    DDX_Radio(pDX, IDC_MTS_DEFAULT1, m_nDefaultSet);
    DDX_CBIndex(pDX, IDC_MTS_FILTER, m_nFilter);
    DDX_Text(pDX, IDC_MTS_SCOPE_TIME, m_nScopeTime);
    DDV_MinMaxInt(pDX, m_nScopeTime, 5, 50000);
    DDX_Text(pDX, IDC_MTS_CHAR_TIME, m_nCharTime);
    DDV_MinMaxInt(pDX, m_nCharTime, 100, 10000);
    // Checked when the values are read back, not when the controls are filled: 250 leaves 50 and
    // is refused, 300 passes. Fail() ends the exchange, so the line time is not read after it.
    if (pDX->m_bSaveAndValidate && m_nCharTime % 100 != 0) {
        AfxMessageBox(u"Please enter an integer number between 100 and 1000 with an interval of 100.",
                      MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    DDX_Text(pDX, IDC_MTS_LINE_TIME, m_nLineTime);
    DDV_MinMaxInt(pDX, m_nLineTime, 1000, 100000);
}

void CMsgTxtSettingDlg::OnOK()
{
    // The lists are read directly because the question comes before the base class validates and
    // transfers the values. Answering No leaves the dialog open with nothing stored.
    auto* list1 = dynamic_cast<CComboBox*>(GetDlgItem(IDC_MTS_CHARSET1));
    auto* list2 = dynamic_cast<CComboBox*>(GetDlgItem(IDC_MTS_CHARSET2));
    const bool changed = (list1 && list1->GetCurSel() != m_nOpenedSet1) || (list2 && list2->GetCurSel() != m_nOpenedSet2);
    if (changed && AfxMessageBox(u"Some message contents will be removed.\nDo you want to continue?",
                                 MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The texts lose their characters only when the dialog's values are
    // accepted and stored (Apply), never before.
    CDialog::OnOK();
}

BOOL CMsgTxtSettingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_MTS_CHAR_TIME && code == EN_UPDATE) {
        OnCharTimeUpdate();
        return TRUE;
    }
    if ((id == IDC_MTS_CHARSET1 || id == IDC_MTS_CHARSET2) && code == CBN_SELCHANGE) {
        OnCharSetChange(id);
        return TRUE;
    }
    if (id == IDC_MTS_COLOR && code == BN_CLICKED) {
        OnScopeColor();
        return TRUE;
    }
    if (id == 9 && code == BN_CLICKED)
        return TRUE; // Help has no page
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CMsgTxtSettingDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The cast is made before the kind of notification is known. That works because the common
    // header comes first in the structure; the position and step are read only after the code and
    // id match.
    auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
    if (nm && nm->hdr.code == UDN_DELTAPOS && nm->hdr.idFrom == IDC_MTS_CHAR_TIME_SPIN) {
        auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_MTS_CHAR_TIME_SPIN));
        BOOL ok = FALSE;
        const int typed = static_cast<int>(GetDlgItemInt(IDC_MTS_CHAR_TIME, &ok, TRUE));
        // A typed value below 100 cannot step up by one: the step becomes 0, so the control adds
        // nothing of its own afterwards.
        if (ok && typed < 100 && nm->iDelta == 1)
            nm->iDelta = 0;
        const int p = nm->iPos, d = nm->iDelta;
        // Moves to one short of the next multiple of 100, because the control still adds its own
        // step of 1 afterwards. From 350 upwards: 350 + 99 - 50 = 399, then 400. Downwards: 350 -
        // 99 - 50 = 201, then 200. The second modulo keeps the remainder from being negative.
        const int moved = p + 99 * d - (((p + 100 * d) % 100) + 100) % 100;
        if (spin)
            spin->SetPos32(moved);
        *pResult = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CMsgTxtSettingDlg::OnCharTimeUpdate()
{
    BOOL ok = FALSE;
    // The line time is ten times the character time rounded down to a hundred, kept within 1000 to
    // 100000: 250 gives 2000, 99 gives 0 and so 1000, 20000 gives 100000. An empty or unreadable
    // field counts as 0. The wider type keeps the multiplication from overflowing.
    const long long v = static_cast<int>(GetDlgItemInt(IDC_MTS_CHAR_TIME, &ok, TRUE));
    long long w = (v - v % 100) * 10;
    if (w < 999)
        w = 1000;
    else if (w > 99998 && w != 100000)
        w = 100000;
    SetDlgItemText(IDC_MTS_LINE_TIME, CString::Formatted(u"%lld", w));
}

void CMsgTxtSettingDlg::OnCharSetChange(UINT id)
{
    CWnd* focus = GetFocus();
    // The list with the keyboard focus; the notifying one when focus is elsewhere.
    if (focus && (focus->GetDlgCtrlID() == static_cast<int>(IDC_MTS_CHARSET1) ||
                  focus->GetDlgCtrlID() == static_cast<int>(IDC_MTS_CHARSET2)))
        id = static_cast<UINT>(focus->GetDlgCtrlID());
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
    if (!list)
        return;
    const int sel = list->GetCurSel();
    int& member = id == IDC_MTS_CHARSET1 ? m_nCharSet1 : m_nCharSet2;
    // Choosing the same entry again changes nothing, so the description is rewritten only for a
    // new choice.
    if (sel == member)
        return;
    member = sel;
    SetDlgItemText(id == IDC_MTS_CHARSET1 ? IDC_MTS_CS1_TEXT : IDC_MTS_CS2_TEXT, Description(sel, g_nLanguage == 1));
}

void CMsgTxtSettingDlg::OnScopeColor()
{
    if (!m_pDoc)
        return;
    // The document's colour is the starting choice, and a cancelled colour dialog leaves it alone.
    CHColorDialog dlg(u"Set Scope Color", static_cast<COLORREF>(m_pDoc->m_nFlag6Value), 0, this);
    if (dlg.DoModal() != IDOK)
        return;
    // The colour is stored at once, whatever the dialog ends with.
    m_pDoc->m_nFlag6Value = static_cast<int>(dlg.GetColor());
    m_pDoc->SetModifiedFlag(TRUE);
}
