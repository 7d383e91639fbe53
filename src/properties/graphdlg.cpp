/*
 * Lets the user pick one picture from a set of image buttons and repeats the pick on a preview
 * button. Control ids and icon ids both run without gaps in the same order, so a symbol index
 * turns into either one by adding the first id. While the dialog is open the choice is held as a
 * control id in m_nSymbolId; only OnOK turns it back into an index.
 */
#include "properties/graphdlg.h"

#include "platform/ui/ddx.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CGraphDlg, CDialog)

BEGIN_MESSAGE_MAP(CGraphDlg, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_GRAPH_FIRST_SYMBOL, IDC_GRAPH_FIRST_SYMBOL + kGraphSymbolCount - 1,
                     &CGraphDlg::OnSymbolClicked)
END_MESSAGE_MAP()

CGraphDlg::CGraphDlg(CWnd* pParentWnd) : CDialog(IDD_GRAPH, pParentWnd) {}

void CGraphDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < kGraphSymbolCount; ++i)
        DDX_Control(pDX, static_cast<int>(IDC_GRAPH_FIRST_SYMBOL) + i, m_btnSymbol[i]);
    DDX_Control(pDX, IDC_GRAPH_PREVIEW, m_btnPreview);
}

BOOL CGraphDlg::OnInitDialog()
{
    // The base call runs the data exchange that binds the buttons to their controls, so the icons
    // can only be set after it.
    CDialog::OnInitDialog();
    for (int i = 0; i < kGraphSymbolCount; ++i) {
        m_btnSymbol[i].SetIcons(IDI_GRAPH_FIRST_SYMBOL + static_cast<UINT>(i), 0);
        m_btnSymbol[i].SetFlatLook(TRUE, TRUE);
    }
    // A stored index outside the pictures shows the first one.
    const int symbol = (m_bHasSymbol && m_nSymbol >= 0 && m_nSymbol < kGraphSymbolCount) ? m_nSymbol : 0;
    ShowPreview(symbol);
    m_nSymbolId = static_cast<int>(IDC_GRAPH_FIRST_SYMBOL) + symbol;
    m_btnPreview.SetFlatLook(TRUE, TRUE);
    return TRUE;
}

void CGraphDlg::OnSymbolClicked(UINT nID)
{
    const int index = static_cast<int>(nID) - static_cast<int>(IDC_GRAPH_FIRST_SYMBOL);
    if (index < 0 || index >= kGraphSymbolCount)
        return;
    m_nSymbolId = static_cast<int>(nID);
    ShowPreview(index);
    m_btnPreview.SetFlatLook(TRUE, TRUE);
}

void CGraphDlg::ShowPreview(int symbol)
{
    const UINT icon = IDI_GRAPH_FIRST_SYMBOL + static_cast<UINT>(symbol);
    m_btnPreview.SetIcons(icon, 0);
    m_btnPreview.SetIconId(static_cast<int>(icon));
}

void CGraphDlg::OnOK()
{
    // m_nSymbol is written here alone, so Cancel leaves the caller's index as it was.
    m_nSymbol = m_nSymbolId - static_cast<int>(IDC_GRAPH_FIRST_SYMBOL);
    CDialog::OnOK();
}
