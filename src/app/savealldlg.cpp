/*
 * Shows documents in a list with a tick box each and keeps the choice in m_entries. AddDocument
 * has to be called before the dialog opens, because OnInitDialog makes the rows from the entries.
 * Row and entry share one index, which OnItemChanged uses to carry a tick back and OnSelectAll to
 * set both sides.
 */
#include "app/savealldlg.h"

#include "resources/app_ids.h"

BEGIN_MESSAGE_MAP(CSaveAllDlg, CDialog)
    ON_BN_CLICKED(IDC_SAVEALL_SELECT_ALL, &CSaveAllDlg::OnSelectAll)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_SAVEALL_LIST, &CSaveAllDlg::OnItemChanged)
END_MESSAGE_MAP()

CSaveAllDlg::CSaveAllDlg(CWnd* pParent) : CDialog(IDD_SAVEALL, pParent) {}

BOOL CSaveAllDlg::AddDocument(const CString& title)
{
    if (static_cast<int>(m_entries.size()) >= kSaveAllMaxEntries)
        return FALSE;
    // Ticked, so that OK (the default button) keeps the user's work.
    m_entries.push_back({title, TRUE});
    return TRUE;
}

CListCtrl* CSaveAllDlg::List() { return DYNAMIC_DOWNCAST(CListCtrl, GetDlgItem(IDC_SAVEALL_LIST)); }

BOOL CSaveAllDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListCtrl* list = List();
    if (!list)
        return TRUE;
    // The tick boxes come from this style, so it has to be set before SetCheck is used on the
    // rows.
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
    CRect rc;
    list->GetClientRect(&rc);
    // A client width of 320 gives 320 * 14 / 64 - 2 = 68 for this column and 248 for the file
    // name.
    const int save = rc.Width() * 14 / 64 - 2;
    list->InsertColumn(0, u"Save", LVCFMT_LEFT, save);
    list->InsertColumn(1, u"File Name", LVCFMT_LEFT, rc.Width() - save - 4);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const int row = list->InsertItem(static_cast<int>(i), u"");
        list->SetItemText(row, 1, m_entries[i].title);
        list->SetCheck(row, m_entries[i].save);
    }
    CheckDlgButton(IDC_SAVEALL_SELECT_ALL, m_bAll ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CSaveAllDlg::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    *pResult = 0;
    // Selection and focus changes arrive here as state changes too; only a differing state image
    // means that a box was switched.
    if (!(nm->uChanged & LVIF_STATE) || ((nm->uNewState ^ nm->uOldState) & LVIS_STATEIMAGEMASK) == 0)
        return;
    // A list view can report -1 for a change to all items, which must not be used as an index.
    if (nm->iItem < 0 || nm->iItem >= static_cast<int>(m_entries.size()) || m_entries[nm->iItem].title.IsEmpty())
        return;
    // The state image tells the box: 1 clear, 2 ticked.
    m_entries[nm->iItem].save = ((nm->uNewState & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void CSaveAllDlg::OnSelectAll()
{
    // Flips the remembered state instead of reading the button, so both start from m_bAll in
    // OnInitDialog.
    m_bAll = !m_bAll;
    CListCtrl* list = List();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Written directly, so the choice holds even if the list control is not found.
        m_entries[i].save = m_bAll;
        if (list)
            list->SetCheck(static_cast<int>(i), m_bAll);
    }
}
