/*
 * Shows the series tree, checks the program on each selection change and moves it to the chosen
 * series on storing. LoadFromDocument must come before the window exists, since OnInitDialog
 * selects the item of the loaded machine type. The item data links the steps: an odd value is a
 * version that can be applied, and half of it indexes g_HardwareSeries. The check reports through
 * m_strResources and the sheet's OK button.
 */
#include "comm/dialogs/hardwarepage.h"

#include "comm/dialogs/hardwarecheck.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "resources/progprops_ids.h"

IMPLEMENT_DYNAMIC(CSelectHardware, CPropertyPage)

BEGIN_MESSAGE_MAP(CSelectHardware, CPropertyPage)
    ON_NOTIFY(TVN_SELCHANGED, IDC_HW_TREE, &CSelectHardware::CheckProgramAgainstHardware)
    ON_NOTIFY(NM_DBLCLK, IDC_HW_TREE, &CSelectHardware::OnDblclkTree)
END_MESSAGE_MAP()

CSelectHardware::CSelectHardware() : CPropertyPage(IDD_PROG_HARDWARE) { m_psp.dwFlags |= PSP_HASHELP; }

void CSelectHardware::LoadFromDocument(const CZorelDoc& doc)
{
    m_wMachineType = doc.m_Machine.MachineType;
    m_nSelected = HardwareItemOf(m_wMachineType);
    m_pDoc = const_cast<CZorelDoc*>(&doc);
}

void CSelectHardware::StoreToDocument(CZorelDoc& doc)
{
    // The test for -1 is needed on its own, because -1 % 2 is -1 in C++ and would pass the even
    // test. Item 5 goes on to table entry 5 / 2 = 2.
    if (m_nSelected < 0 || m_nSelected % 2 == 0 || m_nSelected == HardwareItemOf(doc.m_Machine.MachineType))
        return;
    ApplyHardwareSeries(doc, g_HardwareSeries[m_nSelected / 2].machineType);
}

void CSelectHardware::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HW_TREE, m_tree);
    DDX_Text(pDX, IDC_HW_RESOURCES, m_strResources);
}

BOOL CSelectHardware::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    for (int s = 0; s < kHardwareSeriesCount; ++s) {
        HTREEITEM series = m_tree.InsertItem(g_HardwareSeries[s].series);
        m_tree.SetItemData(series, static_cast<DWORD_PTR>(2 * s));
        HTREEITEM version = m_tree.InsertItem(g_HardwareSeries[s].version, series);
        m_tree.SetItemData(version, static_cast<DWORD_PTR>(2 * s + 1));
        m_hItems[2 * s] = series;
        m_hItems[2 * s + 1] = version;
        m_tree.Expand(series, TVE_EXPAND);
    }
    const int item = HardwareItemOf(m_wMachineType);
    if (item >= 0) {
        // Otherwise the handler would find item equal to previous and leave OK as it was.
        m_nSelected = -1; // the selection change below runs the check
        m_tree.SelectItem(m_hItems[item]);
    }
    TranslateControlTexts(this, {IDC_HW_SELECT_GROUP, IDC_HW_RESOURCES_GROUP});
    return TRUE;
}

void CSelectHardware::CheckProgramAgainstHardware(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (!selected)
        return;
    const int previous = m_nSelected;
    const int item = static_cast<int>(m_tree.GetItemData(selected));
    m_nSelected = item;
    CString finding;
    if (m_pDoc)
        finding = ::CheckProgramAgainstHardware(*m_pDoc, HardwareItemOf(m_wMachineType), item,
                                                m_tree.GetItemText(selected));
    // A finding disables OK even when the selection is unchanged.
    if (!finding.IsEmpty()) {
        m_strResources = finding;
        EnableSheetOk(FALSE);
    } else if (item != previous) {
        // A choice the program fits is always one to confirm.
        EnableSheetOk(TRUE);
    }
    if (item % 2 == 0)
        m_strResources.Empty();
    else if (finding.IsEmpty())
        m_strResources = HardwareResourcesText();
    UpdateData(FALSE);
}

void CSelectHardware::OnDblclkTree(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    HTREEITEM selected = m_tree.GetSelectedItem();
    CWnd* ok = GetSheet() ? GetSheet()->GetDlgItem(IDOK) : nullptr;
    // Only version items have a parent, so a double-click on a series does not close the sheet.
    // The enabled test keeps a finding's block on OK in force here too.
    if (selected && m_tree.GetParentItem(selected) && ok && ok->IsWindowEnabled())
        GetSheet()->PressButton(PSBTN_OK);
}

void CSelectHardware::EnableSheetOk(BOOL enable)
{
    if (CPropertySheet* sheet = GetSheet())
        if (CWnd* ok = sheet->GetDlgItem(IDOK))
            ok->EnableWindow(enable);
}
