/*
 * Lets the user choose what a data log block records, and writes the choice back on OK. The block
 * list offers connectors, groups of eight and blocks; picking a block fills the parameter list
 * with what is not yet logged. Added rows live only in the list control until OnOK calls
 * ApplyLoggedItems, which has RebuildLoggedItems replace the block's items. The displayed text is
 * the key throughout: DataLogItemNumber derives the item number from it, and HasRow compares it to
 * find duplicates.
 */
#include "properties/pages/datalogpage.h"

#include "blocks/blockobj.h"
#include "blocks/msgtextitems.h"
#include "document/kindseams.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "platform/msgsink.h"
#include "platform/ui/ddx.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CDataLog, CParamPage)

BEGIN_MESSAGE_MAP(CDataLog, CParamPage)
    ON_LBN_SELCHANGE(IDC_DATALOG_BLOCKS, &CDataLog::OnSelchangeBlockList)
    ON_LBN_SELCHANGE(IDC_DATALOG_PARAMETERS, &CDataLog::OnSelchangeParameter)
    ON_LBN_DBLCLK(IDC_DATALOG_PARAMETERS, &CDataLog::OnAdd)
    ON_BN_CLICKED(IDC_DATALOG_ADD, &CDataLog::OnAdd)
    ON_BN_CLICKED(IDC_DATALOG_REMOVE, &CDataLog::OnRemove)
END_MESSAGE_MAP()

namespace {

// Beyond this a digit run saturates: every number formed from it stays an int.
constexpr int kLargestDigitRun = 99999999;

// The number formed by the decimal digits from character k on, up to the first non-digit.
int DigitsAt(const CString& text, int k)
{
    int v = 0;
    // The test comes before the multiplication, so v never passes 99999999, and the largest sum
    // DataLogItemNumber builds from it still fits an int. Without a digit at k the result is 0.
    for (int i = k; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        v = v >= kLargestDigitRun / 10 ? kLargestDigitRun : v * 10 + (text[i] - u'0');
    return v;
}

// The cast is unchecked, so the id must be that of a list box on the page.
CListBox* Box(const CWnd* page, UINT id) { return static_cast<CListBox*>(page->GetDlgItem(static_cast<int>(id))); }

CString KindName(int type) { return GetBlockKindName(type); }

// The list box as the document's block filler sees it.
class ListFiller : public IListFiller {
public:
    explicit ListFiller(CListBox* box) : m_box(box) {}
    int AddString(const CString& text, DWORD_PTR data) override
    {
        // AddString returns where the entry landed, so the data goes to the right entry even in a
        // sorted list. A negative result means nothing was added.
        const int i = m_box->AddString(text);
        if (i >= 0)
            m_box->SetItemData(i, data);
        return i;
    }
    void SetCurSel(int index) override { m_box->SetCurSel(index); }

private:
    CListBox* m_box;
};

} // namespace

// Maps an entry text to its item number. Module entries carry the module in the hundreds: "AI305"
// gives 4000 + 3 * 8 + 5 = 4029. A group counts as its first member, because the digits end at the
// hyphen: "I108-I115" gives 100 + 1 * 32 + 8 = 140. An unknown prefix gives 0.
int DataLogItemNumber(const CString& text)
{
    auto starts = [&](const char16_t* prefix) { return text.Left(CString(prefix).GetLength()) == prefix; };
    if (starts(u"AI")) {
        const int v = DigitsAt(text, 2);
        return 4000 + (v / 100) * 8 + v % 100;
    }
    if (starts(u"AM"))
        return 4288 + DigitsAt(text, 2);
    if (starts(u"AQ")) {
        const int v = DigitsAt(text, 2);
        return 4230 + (v / 100) * 4 + v % 100;
    }
    // The digits of "RAM12" start at character 3, although only two letters are tested.
    if (starts(u"RA"))
        return 24000 + DigitsAt(text, 3);
    if (starts(u"RM"))
        return 23000 + DigitsAt(text, 2);
    if (starts(u"I")) {
        const int v = DigitsAt(text, 1);
        return 100 + (v / 100) * 32 + v % 100;
    }
    if (starts(u"M"))
        return 1316 + DigitsAt(text, 1);
    if (starts(u"Q")) {
        const int v = DigitsAt(text, 1);
        return 600 + (v / 100) * 16 + v % 100;
    }
    // For blocks the result is also the block number passed to GetBlockByNumber: "B001" gives
    // 9001.
    if (starts(u"B"))
        return 9000 + DigitsAt(text, 1);
    return 0;
}

// The names come from the kind's row in the message text table; a kind without a row has nothing
// to log.
std::vector<CString> LoggableParameters(int type)
{
    std::vector<CString> names;
    const int* row = FindMsgTextItemRow(type);
    if (!row)
        return names;
    // Builds the shared name table on first use, so callers outside the page need no preparation.
    if (g_ParameterNames.GetSize() == 0)
        BuildParameterNames();
    for (int i = 0; i < row[MTI_REF_COUNT] && i < 8; ++i) {
        // An id outside the name table is skipped and leaves no gap, so positions in the result
        // count only the names kept. RebuildLoggedItems stores such a position.
        const int id = row[MTI_REF_ITEMS + i];
        if (id >= 0 && id < g_ParameterNames.GetSize())
            names.push_back(g_ParameterNames[id]);
    }
    return names;
}

// Analog values are offered singly, digital ones in groups of eight. Below series 0x53 that makes
// 64 + 512 + 32 single entries and 32 + 64 + 16 groups, 720 in all; from 0x53 on, 256 RAM entries
// and 32 RM groups bring it to 1008.
std::vector<CString> DataLogConnectorEntries(BYTE series)
{
    std::vector<CString> e;
    const BOOL retentive = series >= 0x53;
    for (int m = 0; m < 8; ++m)
        for (int n = 0; n < 8; ++n)
            e.push_back(CString::Formatted(u"AI%d%02d%s", m, n, KindName(608).GetString()));
    for (int n = 0; n < 512; ++n)
        e.push_back(CString::Formatted(u"AM%d%s", n, KindName(610).GetString()));
    for (int m = 0; m < 8; ++m)
        for (int n = 0; n < 4; ++n)
            e.push_back(CString::Formatted(u"AQ%d%02d%s", m, n, KindName(609).GetString()));
    if (retentive) {
        for (int n = 0; n < 256; ++n)
            e.push_back(CString::Formatted(u"RAM%d%s", n, KindName(613).GetString()));
    }
    for (int m = 0; m < 8; ++m)
        for (int first = 0; first < 32; first += 8)
            e.push_back(CString::Formatted(u"I%d%02d-I%d%02d", m, first, m, first + 7));
    for (int first = 0; first < 512; first += 8)
        e.push_back(CString::Formatted(u"M%d-M%d", first, first + 7));
    for (int m = 0; m < 8; ++m)
        for (int first = 0; first < 16; first += 8)
            e.push_back(CString::Formatted(u"Q%d%02d-Q%d%02d", m, first, m, first + 7));
    if (retentive) {
        for (int first = 0; first < 256; first += 8)
            e.push_back(CString::Formatted(u"RM%d-RM%d", first, first + 7));
    }
    return e;
}

void RebuildLoggedItems(IDataLogItems& log, const std::vector<std::pair<CString, CString>>& rows,
                        CBlockObj* (*findBlock)(void* context, int number), void* context)
{
    // The items are replaced as a whole and in row order, so the old ones go first.
    log.ClearItems();
    for (const auto& [text, parameter] : rows) {
        const int number = DataLogItemNumber(text);
        CBlockObj* block = nullptr;
        int paramIndex = 0;
        // Only block rows are looked up. The others are stored with a null block and position 0,
        // as is a block row whose number finds no block.
        if (text.Left(1) == u"B") {
            block = findBlock ? findBlock(context, number) : nullptr;
            if (block) {
                // A parameter not in the kind's list is stored at position 0.
                const std::vector<CString> names = LoggableParameters(block->m_nType);
                for (size_t i = 0; i < names.size(); ++i) {
                    if (names[i] == parameter) {
                        paramIndex = static_cast<int>(i);
                        break;
                    }
                }
            }
        }
        log.AppendItem(text, parameter, number, paramIndex, block);
    }
}

CDataLog::CDataLog() : CParamPage(IDD_PAGE_DATA_LOG) {}

// Loads the protection flag alone; OnInitDialog reads the logged items straight from the block.
void CDataLog::FillFromBlock(CBlockObj* block) { m_bProtection = block->m_bProtect; }

// The count comes from the block's items, not from the list on the page, so rows not yet applied
// are not counted.
void CDataLog::CopyToBlock(CBlockObj* block)
{
    block->m_bProtect = m_bProtection;
    // The items are the page's own writing (ApplyLoggedItems); the count follows them.
    if (auto* log = dynamic_cast<IDataLogItems*>(block))
        block->Par1Major() = log->GetItemCount();
}

// The logged items do not travel in the record; they reach the block through ApplyLoggedItems.
void CDataLog::PackRecord(ParamRecordSet& records) { records.function.m_bProtected = m_bProtection; }

void CDataLog::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    // Binds m_listItems to its control, so the list can be used only after the first exchange.
    DDX_Control(pDX, IDC_DATALOG_ITEMS, m_listItems);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
}

// Looks the block up by number on each call instead of keeping a pointer; null without a document.
CBlockObj* CDataLog::DataLogBlock() const
{
    return m_pDoc ? m_pDoc->GetBlockByNumber(m_nBlockNumber) : nullptr;
}

BOOL CDataLog::OnInitDialog()
{
    CParamPage::OnInitDialog();
    m_bAddEnabled = FALSE;
    GetDlgItem(IDC_DATALOG_ADD)->EnableWindow(FALSE);
    CListBox* blocks = Box(this, IDC_DATALOG_BLOCKS);
    blocks->ResetContent();
    if (m_pDoc) {
        BuildParameterNames();
        for (const CString& entry : DataLogConnectorEntries(m_pDoc->GetSeriesByte()))
            blocks->AddString(entry);
        ListFiller filler(blocks);
        m_pDoc->FillValueBlockList(m_nBlockNumber, &filler);
    }
    m_listItems.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT);
    CRect rect;
    m_listItems.GetWindowRect(&rect);
    const int width = rect.Width();
    // The first column takes 28/64 of the width: at 322 pixels it gets 140 and the second 178,
    // together 4 less than the control.
    const int first = (width - 2) * 28 / 64;
    m_listItems.InsertColumn(0, u"Block", LVCFMT_LEFT, first);
    m_listItems.InsertColumn(1, u"Parameter", LVCFMT_LEFT, width - 2 - first - 2);
    // The cast gives null for a missing block as well as for one that keeps no items, and the list
    // then starts empty.
    if (auto* log = dynamic_cast<IDataLogItems*>(DataLogBlock())) {
        for (int i = 0; i < log->GetItemCount(); ++i) {
            const int row = m_listItems.InsertItem(m_listItems.GetItemCount(), log->GetItemText(i));
            m_listItems.SetItemText(row, 1, log->GetItemParameter(i));
        }
    }
    return TRUE;
}

// Returns an empty text when nothing is selected, which OnAdd takes as nothing to add.
CString CDataLog::SelectedBlockEntry() const
{
    CListBox* blocks = Box(this, IDC_DATALOG_BLOCKS);
    const int i = blocks->GetCurSel();
    CString text;
    if (i >= 0)
        blocks->GetText(i, text);
    return text;
}

// With anyParameter set, the second column is ignored, as connectors and groups have no parameter.
BOOL CDataLog::HasRow(const CString& block, const CString& parameter, BOOL anyParameter) const
{
    for (int r = 0; r < m_listItems.GetItemCount(); ++r) {
        if (m_listItems.GetItemText(r, 0) == block && (anyParameter || m_listItems.GetItemText(r, 1) == parameter))
            return TRUE;
    }
    return FALSE;
}

void CDataLog::UpdateAddButton()
{
    if (Box(this, IDC_DATALOG_BLOCKS)->GetCurSel() < 0)
        return;
    const CString entry = SelectedBlockEntry();
    // A block needs its parameter first; a connector or group is added once.
    m_bAddEnabled = entry.Left(1) != u"B" && !HasRow(entry, CString(), TRUE);
    GetDlgItem(IDC_DATALOG_ADD)->EnableWindow(m_bAddEnabled);
}

void CDataLog::OnSelchangeBlockList()
{
    // The parameter list is emptied next, so for a block Add stays off until OnSelchangeParameter
    // runs.
    UpdateAddButton();
    CListBox* parameters = Box(this, IDC_DATALOG_PARAMETERS);
    parameters->ResetContent();
    const CString entry = SelectedBlockEntry();
    if (entry.Left(1) != u"B" || !m_pDoc)
        return;
    CBlockObj* block = m_pDoc->GetBlockByNumber(DataLogItemNumber(entry));
    if (!block)
        return;
    for (const CString& parameter : LoggableParameters(block->m_nType)) {
        if (!HasRow(entry, parameter, FALSE))
            parameters->AddString(parameter);
    }
}

// The list holds only parameters that are not logged yet, so whichever is picked may be added.
void CDataLog::OnSelchangeParameter()
{
    m_bAddEnabled = TRUE;
    GetDlgItem(IDC_DATALOG_ADD)->EnableWindow(TRUE);
}

// Also runs on a double click in the parameter list. The limit is tested first, so a full list
// gives the message whatever is selected.
void CDataLog::OnAdd()
{
    if (m_listItems.GetItemCount() >= kMaxDataLogItems) {
        AfxMessageBox(u"The maximun number of items to be logged has reached. To add more items, you must remove "
                      u"some other items from this list.",
                      MB_ICONINFORMATION);
        return;
    }
    const CString entry = SelectedBlockEntry();
    if (entry.IsEmpty())
        return;
    if (entry.Left(1) == u"B") {
        CListBox* parameters = Box(this, IDC_DATALOG_PARAMETERS);
        const int p = parameters->GetCurSel();
        if (p >= 0) {
            CString parameter;
            parameters->GetText(p, parameter);
            const int row = m_listItems.InsertItem(m_listItems.GetItemCount(), entry);
            m_listItems.SetItemText(row, 1, parameter);
            // The parameter leaves the list so that it cannot be logged twice. The selection is
            // then asked for again, because the delete may have removed it.
            parameters->DeleteString(static_cast<UINT>(p));
            m_bAddEnabled = parameters->GetCurSel() >= 0;
            GetDlgItem(IDC_DATALOG_ADD)->EnableWindow(m_bAddEnabled);
        }
    } else {
        const int row = m_listItems.InsertItem(m_listItems.GetItemCount(), entry);
        m_listItems.SetItemText(row, 1, CString());
        m_bAddEnabled = FALSE;
        GetDlgItem(IDC_DATALOG_ADD)->EnableWindow(FALSE);
    }
    SetModified(TRUE);
}

void CDataLog::OnRemove()
{
    // The rows are collected before any is deleted, since deleting would disturb the walk through
    // the selection.
    std::vector<int> selected;
    POSITION pos = m_listItems.GetFirstSelectedItemPosition();
    while (pos)
        selected.push_back(m_listItems.GetNextSelectedItem(pos));
    if (selected.empty())
        return;
    std::sort(selected.begin(), selected.end());
    // Deletes from the highest row down so that the remaining indexes stay valid: with rows 1 and
    // 3 selected, removing 1 first would turn 3 into 2.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        m_listItems.DeleteItem(*it);
    // Selects the row that moved into the first gap, so Remove can be pressed again; nothing is
    // selected if the gap was at the end.
    const int first = selected.front();
    if (first < m_listItems.GetItemCount())
        m_listItems.SetItemState(first, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Offers the removed entry again, by refilling the parameters or enabling Add for the selected
    // connector.
    OnSelchangeBlockList();
    SetModified(TRUE);
}

void CDataLog::ApplyLoggedItems()
{
    auto* log = dynamic_cast<IDataLogItems*>(DataLogBlock());
    // Without a list window there are no rows to read, and the stored items are left as they are.
    if (!log || !m_listItems.GetSafeHwnd())
        return;
    std::vector<std::pair<CString, CString>> rows;
    for (int r = 0; r < m_listItems.GetItemCount(); ++r)
        rows.emplace_back(m_listItems.GetItemText(r, 0), m_listItems.GetItemText(r, 1));
    // The lambda captures nothing, so it converts to a plain function pointer; the document
    // travels as the context. It is not null here, since the block was found through it.
    RebuildLoggedItems(
        *log, rows, [](void* doc, int number) { return static_cast<CZorelDoc*>(doc)->GetBlockByNumber(number); },
        m_pDoc);
}

// The rows go to the block before the base class continues.
void CDataLog::OnOK()
{
    ApplyLoggedItems();
    CParamPage::OnOK();
}
