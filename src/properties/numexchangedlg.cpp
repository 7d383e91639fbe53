/*
 * Lets the user pick two function blocks by number and has the view swap them. Both lists start
 * out complete, and each one is rebuilt as it drops down, without the block picked in the other.
 * The entries travel as text: OK reads the two selected strings, turns them back into block
 * numbers and looks the blocks up in the view's document. Without a view or a document the lists
 * stay empty, so OK stops at its message.
 */
#include "properties/numexchangedlg.h"

#include "document/zoreldoc.h"
#include "editor/viewbase.h"
#include "platform/ui/controls.h"
#include "resources/property_ids.h"

BEGIN_MESSAGE_MAP(CBlockNumExchangeDlg, CDialog)
    ON_CBN_DROPDOWN(IDC_EXCHANGE_SOURCE, &CBlockNumExchangeDlg::OnSourceDropDown)
    ON_CBN_DROPDOWN(IDC_EXCHANGE_TARGET, &CBlockNumExchangeDlg::OnTargetDropDown)
END_MESSAGE_MAP()

namespace {

class ComboFiller : public IListFiller {
public:
    // Adapts a combo box to the interface through which the document adds its entries.
    explicit ComboFiller(CComboBox* combo) : m_combo(combo) {}
    int AddString(const CString& text, DWORD_PTR data) override
    {
        const int i = m_combo->AddString(text);
        // A negative index means the string was not added, so there is no item to attach the data
        // to.
        if (i >= 0)
            m_combo->SetItemData(i, data);
        return i;
    }
    void SetCurSel(int index) override { m_combo->SetCurSel(index); }

private:
    CComboBox* m_combo;
};

// "B0012" names block 9012; -1 for a text that names none.
int NumberOfEntry(const CString& text)
{
    if (text.GetLength() < 2 || text[0] != u'B')
        return -1;
    int n = 0;
    for (int i = 1; i < text.GetLength(); ++i) {
        // Digits may stand at positions 1 to 5, which holds n to 99999 and keeps the int from
        // overflowing.
        if (text[i] < u'0' || text[i] > u'9' || i > 5)
            return -1;
        n = n * 10 + (text[i] - u'0');
    }
    return n + 9000;
}

CString SelectedText(CComboBox* list)
{
    // Stays empty for a missing list or no selection; NumberOfEntry turns that into -1 and OnOK
    // refuses it.
    CString text;
    if (list && list->GetCurSel() >= 0)
        list->GetLBText(list->GetCurSel(), text);
    return text;
}

} // namespace

CBlockNumExchangeDlg::CBlockNumExchangeDlg(CDiagramViewBase* view, CWnd* pParent)
    : CDialog(IDD_BLOCK_NUMBER_EXCHANGE, pParent), m_pView(view)
{
}

BOOL CBlockNumExchangeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (UINT id : {IDC_EXCHANGE_SOURCE, IDC_EXCHANGE_TARGET}) {
        auto* list = dynamic_cast<CComboBox*>(GetDlgItem(id));
        list->ResetContent();
        if (CZorelDoc* doc = m_pView ? m_pView->GetZorelDoc() : nullptr) {
            ComboFiller filler(list);
            doc->FillBlockNumberCombo(&filler, -1);
        }
    }
    return TRUE;
}

void CBlockNumExchangeDlg::Refill(UINT id, UINT otherId)
{
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(id));
    // With nothing chosen in the other list this is -1, the value OnInitDialog passes for the full
    // list.
    const int leaveOut = NumberOfEntry(SelectedText(dynamic_cast<CComboBox*>(GetDlgItem(otherId))));
    list->ResetContent();
    if (CZorelDoc* doc = m_pView ? m_pView->GetZorelDoc() : nullptr) {
        ComboFiller filler(list);
        doc->FillBlockNumberCombo(&filler, leaveOut);
    }
}

void CBlockNumExchangeDlg::OnSourceDropDown() { Refill(IDC_EXCHANGE_SOURCE, IDC_EXCHANGE_TARGET); }
void CBlockNumExchangeDlg::OnTargetDropDown() { Refill(IDC_EXCHANGE_TARGET, IDC_EXCHANGE_SOURCE); }

void CBlockNumExchangeDlg::OnOK()
{
    const CString source = SelectedText(dynamic_cast<CComboBox*>(GetDlgItem(IDC_EXCHANGE_SOURCE)));
    const CString target = SelectedText(dynamic_cast<CComboBox*>(GetDlgItem(IDC_EXCHANGE_TARGET)));
    if (source.IsEmpty() || target.IsEmpty() || source == target) {
        AfxMessageBox(u"Source and Target Block Number can not be empty or identical!", MB_ICONINFORMATION);
        return;
    }
    CZorelDoc* doc = m_pView ? m_pView->GetZorelDoc() : nullptr;
    CBlockObj* a = doc ? doc->GetBlockByNumber(NumberOfEntry(source)) : nullptr;
    CBlockObj* b = doc ? doc->GetBlockByNumber(NumberOfEntry(target)) : nullptr;
    // Both pointers can be set only when m_pView supplied the document, so m_pView needs no test
    // of its own here.
    if (a && b)
        m_pView->ExchangeBlockNumbers(a, b);
    CDialog::OnOK();
}
