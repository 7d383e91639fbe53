/*
 * Runs one dialog template in two ways, picked by the mode given to the constructor: a language
 * choice or a choice among a program's analog connectors. In a connector mode OnInitDialog fills
 * the combo box from ListConnectors and keeps the matching block numbers in m_numbers; OnOK turns
 * the selected row back into m_nNumber through that vector. The caller must set m_pDoc before the
 * dialog opens, otherwise the list stays empty and OK acts as Cancel. In language mode the row
 * index itself is the value, carried in m_nSelection.
 */
#include "app/aifilterdlg.h"

#include "app/appglobals.h"
#include "app/mainfrm.h"
#include "blocks/connectors.h"
#include "document/zoreldoc.h"

#include "resources/app_ids.h"

#include <algorithm>

namespace {

// A connector kind of the modes: its class in a function block diagram and
// the numbers that ladder elements refer to.
struct ConnectorMode {
    int mode;
    const CRuntimeClass* cls;
    int first, last;
    const char16_t* caption;
    const char16_t* label;
};

// Gives null for the language mode and for unknown numbers, so callers must test the result before
// using it.
const ConnectorMode* FindMode(int mode)
{
    static const ConnectorMode modes[] = {
        {0, RUNTIME_CLASS(CBlockAnalogIn), kAnalogInputFirst, kAnalogInputLast, u"AI Filter", u"AI"},
        {1, RUNTIME_CLASS(CBlockAnalogFlag), kAnalogFlagFirst, kAnalogFlagLast, u"AM Filter", u"AM"},
        {3, RUNTIME_CLASS(CBlockRAM), kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast, u"RAM Filter", u"RAM"},
    };
    for (const ConnectorMode& m : modes)
        if (m.mode == mode)
            return &m;
    return nullptr;
}

} // namespace

CAIFilterDlg::CAIFilterDlg(int nMode, CWnd* pParent) : CDialog(IDD_LANGUAGE, pParent), m_nMode(nMode) {}

std::vector<std::pair<int, CString>> CAIFilterDlg::ListConnectors(CZorelDoc* doc, int mode)
{
    std::vector<std::pair<int, CString>> out;
    const ConnectorMode* m = FindMode(mode);
    if (!doc || !m)
        return out;
    const bool ladder = doc->m_nMode == DOC_MODE_LAD;
    std::vector<int> refs; // a connector that several elements use is offered once
    // A ladder diagram is searched in both lists, ladder elements first; a function block diagram
    // only in its block list.
    std::vector<CBlockObj*> blocks;
    for (CObList* list : {&doc->m_ladderList, &doc->m_blockList})
        if (ladder || list == &doc->m_blockList)
            for (CObject* o : *list)
                blocks.push_back(static_cast<CBlockObj*>(o));
    for (CBlockObj* b : blocks) {
        // In a function block diagram the connector is a block of its own, so its class is enough
        // to pick it and no check for repeats is needed.
        if (!ladder) {
            if (b->IsKindOf(m->cls))
                out.emplace_back(b->m_nNumber, doc->GetOperandName(b));
            continue;
        }
        if ((b->m_nType != kAnalogContactType && b->m_nType != kLadderAnalogOutputType) ||
            !InRange(b->m_nRefNumber, m->first, m->last))
            continue;
        if (std::find(refs.begin(), refs.end(), b->m_nRefNumber) != refs.end())
            continue;
        // The first element found stands for the connector, and its own number is returned, not
        // the reference. If elements 7 and 12 both refer to the same input and 7 comes first, only
        // 7 is offered.
        refs.push_back(b->m_nRefNumber);
        out.emplace_back(b->m_nNumber, doc->GetOperandName(b));
    }
    return out;
}

BOOL CAIFilterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_nMode == kLanguageMode) {
        InitLanguageMode();
        return TRUE;
    }
    auto* combo = DYNAMIC_DOWNCAST(CComboBox, GetDlgItem(IDC_LANGUAGE_COMBO));
    const ConnectorMode* m = FindMode(m_nMode);
    if (!combo || !m)
        return TRUE;
    SetWindowText(m->caption);
    SetDlgItemText(IDC_LANGUAGE_LABEL, m->label);
    if (g_nLanguage == 1) {
        SetDlgItemText(IDOK, ChineseTextOr(1, u"OK"));
        SetDlgItemText(IDCANCEL, ChineseTextOr(2, u"Cancel"));
    }
    combo->ResetContent();
    // Filled in the same loop as the combo box, because OnOK uses the selected row as an index
    // into this vector.
    m_numbers.clear();
    for (const auto& [number, text] : ListConnectors(m_pDoc, m_nMode)) {
        combo->AddString(text);
        m_numbers.push_back(number);
    }
    // With no connectors nothing is selected, and OnOK then ends the dialog as cancelled.
    combo->SetCurSel(m_numbers.empty() ? -1 : 0);
    return TRUE;
}

void CAIFilterDlg::InitLanguageMode()
{
    auto* combo = DYNAMIC_DOWNCAST(CComboBox, GetDlgItem(IDC_LANGUAGE_COMBO));
    if (!combo)
        return;
    combo->ResetContent();
    // English must stay row 0 and Chinese row 1 in both branches below, since m_nSelection is used
    // directly as the row index.
    combo->AddString(u"English");
    CString text;
    // The Chinese labels also depend on the menu text being in the map; without it the whole
    // dialog falls back to English.
    if (g_nLanguage == 1 && g_ChineseTextMap.Lookup(ID_OPTIONS_LANGUAGE, text)) {
        SetWindowText(text);
        SetDlgItemText(IDC_LANGUAGE_LABEL, text);
        combo->AddString(ChineseTextOr(183, u"Simple Chinese"));
        SetDlgItemText(IDOK, ChineseTextOr(1, u"OK"));
        SetDlgItemText(IDCANCEL, ChineseTextOr(2, u"Cancel"));
    } else {
        SetWindowText(u"Language");
        SetDlgItemText(IDC_LANGUAGE_LABEL, u"Language");
        combo->AddString(u"Simple Chinese");
    }
    combo->SetCurSel(m_nSelection);
}

void CAIFilterDlg::OnOK()
{
    auto* combo = DYNAMIC_DOWNCAST(CComboBox, GetDlgItem(IDC_LANGUAGE_COMBO));
    if (m_nMode != kLanguageMode) {
        const int sel = combo ? combo->GetCurSel() : -1;
        // A missing combo box and an empty selection both arrive here as -1.
        if (sel < 0 || sel >= static_cast<int>(m_numbers.size())) {
            // Nothing to choose: the caller inserts nothing.
            EndDialog(IDCANCEL);
            return;
        }
        m_nNumber = m_numbers[static_cast<size_t>(sel)];
        CDialog::OnOK();
        return;
    }
    if (combo) {
        const int sel = combo->GetCurSel();
        CMainFrame* frame = AfxGetMainFrame();
        // The main frame's value goes before the language of this run when there is a frame.
        // Choosing the same language again shows no message and leaves m_nSelection as the caller
        // set it.
        const int current = frame ? frame->m_nLanguage : g_nLanguage;
        if (sel >= 0 && sel != current) {
            AfxMessageBox(u"Chages are not applied until restart of the progam.", MB_ICONINFORMATION);
            m_nSelection = sel;
        }
    }
    CDialog::OnOK();
}
