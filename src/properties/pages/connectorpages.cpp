/*
 * Lets the user give a connector another number, on one page for inputs and outputs counted per
 * module and on another for kinds numbered straight through. Both look up the kind in a numbering
 * table, mark the indexes that the document's blocks hold, and offer the free ones plus the
 * block's own. The chosen label is later turned back into an index, and the block is renumbered
 * unless another block holds that number. FillFromBlock must run before OnInitDialog, which uses
 * the kind and index it sets to find m_pBlock.
 */
#include "properties/pages/connectorpages.h"

#include "app/appglobals.h"
#include "blocks/connectors.h"
#include "document/zoreldoc.h"
#include "editor/paramrecords.h"
#include "editor/viewbase.h"
#include "platform/ui/app.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "resources/app_ids.h"
#include "resources/property_ids.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CConstantsIOPar, CParamPage)
IMPLEMENT_DYNAMIC(CConstantsPar, CParamPage)

BEGIN_MESSAGE_MAP(CConstantsIOPar, CParamPage)
    ON_CBN_SELCHANGE(IDC_CONNECTOR_MODULE, &CConstantsIOPar::OnModuleChange)
    ON_CBN_SELCHANGE(IDC_CONNECTOR_NUMBER, &CConstantsIOPar::OnNumberChange)
    ON_BN_CLICKED(IDC_IO_AQ_STOP_MODE, &CConstantsIOPar::OnAnalogOutputSettings)
    ON_BN_CLICKED(IDC_IO_AQ_RANGE_TYPE, &CConstantsIOPar::OnAnalogOutputSettings)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CConstantsPar, CParamPage)
    ON_CBN_SELCHANGE(IDC_CONNECTOR_NUMBER, &CConstantsPar::OnNumberChange)
    ON_EN_CHANGE(IDC_CONNECTOR_VALUE, &CConstantsPar::OnNumberChange)
    ON_EN_KILLFOCUS(IDC_CONNECTOR_VALUE, &CConstantsPar::OnValueKillFocus)
END_MESSAGE_MAP()

namespace {

// The limit is symmetric, so -32768 is refused although it would fit in 16 bits.
constexpr int kValueLimit = 32767;
// Six characters hold the longest entry the table below can yield, such as RAM255.
constexpr int kNumberChars = 6;

// Each row gives the kind, the English label, the id of the Chinese label, the entry prefix, the
// numbers per module and the count of indexes. Where there are modules the count is eight times
// the numbers per module (32 * 8 = 256 for I), which matches the loop in OfferedModules. A 0 per
// module means that the kind is numbered straight through.
const ConnectorNumbering kNumberings[] = {
    {600, u"Input Number:", 154, u"I", 32, 256},
    {605, u"Output Number:", 155, u"Q", 16, 128},
    {608, u"Input Number:", 154, u"AI", 8, 64},
    {609, u"Output Number:", 155, u"AQ", 4, 32},
    {602, u"Input Number:", 154, u"S", 0, 64},
    {606, u"Output Number:", 155, u"X", 0, 128},
    {607, u"Flag Number:", 167, u"M", 0, 512},
    {610, u"Flag Number:", 167, u"AM", 0, 512},
    {611, u"Input Number:", 154, u"F", 0, 5},
    {612, u"Retentive Flag Number:", 167, u"RM", 0, 256},
    {613, u"Retentive Flag Number:", 167, u"RAM", 0, 256},
};

// The label of the number list in the user interface's language.
CString NumberLabel(const ConnectorNumbering* n)
{
    if (!n)
        return CString();
    return g_nLanguage == 1 ? ChineseTextOr(n->chineseLabel, n->label) : CString(n->label);
}

// The position in g_ModuleNames serves as the module number in the index arithmetic. -1 means that
// the name is not in the table, and callers treat that as the first module.
int ModulePosition(const CString& module)
{
    for (int i = 0; i < g_ModuleNames.GetSize(); ++i) {
        if (g_ModuleNames[i] == module)
            return i;
    }
    return -1;
}

// Reads the selected list entry, and gives an empty string when the list is missing or nothing is
// selected.
CString SelectedText(CComboBox* list)
{
    CString text;
    if (list && list->GetCurSel() >= 0)
        list->GetLBText(list->GetCurSel(), text);
    return text;
}

// The decimal digits that start at a position; 0 when there are none.
int DigitsAt(const CString& text, int pos)
{
    int n = 0;
    // Stopping after six digits keeps the result at 999999 or below, so the int cannot overflow
    // however long the text is.
    for (int i = pos; i < text.GetLength() && i < pos + 6 && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = n * 10 + (text[i] - u'0');
    return n;
}

// Is the block an analog flag or retentive analog flag whose value the page sets in simulation?
BOOL IsUnwiredAnalogFlag(const CBlockObj* block)
{
    return block && block->m_nSource[0] == SRC_UNWIRED &&
           (block->IsKindOf(RUNTIME_CLASS(CBlockAnalogFlag)) || block->IsKindOf(RUNTIME_CLASS(CBlockRAM)));
}

// The number the label names after a modal OK, when no other block has it.
void RenumberConnector(CBlockObj* block, const CString& label, const CString& module, CZorelDoc* doc,
                       CDiagramViewBase* view)
{
    // A label that cannot be turned into an index leaves the block as it is.
    const int index = ConnectorIndexOfLabel(block, label, module);
    if (index < 0)
        return;
    // The old number is kept before the renumbering, since the view needs it afterwards to find
    // the partners that still name it.
    const int oldNumber = block->m_nNumber;
    const int newNumber = ConnectorFirstNumber(block) + index;
    CBlockObj* holder = doc ? doc->GetBlockByNumber(newNumber) : nullptr;
    // A number held by another block cancels the whole change before any field is written. The
    // block itself may be the holder, when the number was not changed.
    if (holder && holder != block)
        return;
    block->m_strModule = label;
    block->m_nRefNumber = index;
    if (doc)
        doc->RenumberBlock(block, newNumber);
    else
        block->m_nNumber = newNumber;
    if (newNumber != oldNumber && view) {
        view->UpdatePartnerNumbers(oldNumber);
        view->DropRenumberedConnectorFields(block);
    }
}

} // namespace

// ------------------------------------------------------------------ numbering

const ConnectorNumbering* FindConnectorNumbering(int kind)
{
    for (const ConnectorNumbering& n : kNumberings) {
        if (n.kind == kind)
            return &n;
    }
    return nullptr;
}

// Gives one state per index for the blocks of a kind, and returns through own the block at
// ownIndex. Blocks of other kinds or with an index outside 0 to count - 1 are skipped, so the
// result can be indexed up to count. Without a document all indexes are free.
std::vector<IndexState> BuildIndexOccupancy(CZorelDoc* doc, int kind, int ownIndex, int count, CBlockObj** own)
{
    std::vector<IndexState> states(static_cast<size_t>(std::max(count, 0)), IndexState::Free);
    if (own)
        *own = nullptr;
    if (!doc)
        return states;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        const int i = b->m_nRefNumber;
        if (b->m_nType != kind || i < 0 || i >= count)
            continue;
        // When own is given, the first block at ownIndex becomes the own one. A second block with
        // the same index does not replace it, and the test below keeps the state at Own rather
        // than Taken.
        if (i == ownIndex && (!own || !*own)) {
            states[static_cast<size_t>(i)] = IndexState::Own;
            if (own)
                *own = b;
        } else if (states[static_cast<size_t>(i)] != IndexState::Own) {
            states[static_cast<size_t>(i)] = IndexState::Taken;
        }
    }
    return states;
}

// A module is offered as soon as one of its indexes is not taken, so the module of the block being
// edited stays in the list even when it is full. With 4 numbers per module, module 1 covers the
// indexes 4 to 7. Kinds without modules give an empty list.
std::vector<int> OfferedModules(const ConnectorNumbering& numbering, const std::vector<IndexState>& occupancy)
{
    std::vector<int> modules;
    if (numbering.perModule <= 0)
        return modules;
    for (int m = 0; m < 8; ++m) {
        for (int n = 0; n < numbering.perModule; ++n) {
            const size_t i = static_cast<size_t>(m * numbering.perModule + n);
            if (i < occupancy.size() && occupancy[i] != IndexState::Taken) {
                modules.push_back(m);
                break;
            }
        }
    }
    return modules;
}

std::vector<CString> OfferedModuleNumbers(const ConnectorNumbering& numbering, const std::vector<IndexState>& occupancy,
                                          int module, BYTE series)
{
    std::vector<CString> entries;
    if (numbering.perModule <= 0 || module < 0 || module > 7)
        return entries;
    for (int n = 0; n < numbering.perModule; ++n) {
        // An older series is offered inputs 0 to 15 and outputs 0 to 7 of a module. The index
        // arithmetic below keeps the full numbers per module, so input 0 of module 1 is index 32
        // on each series.
        if (series < 0x51 && ((numbering.kind == kInputType && n > 15) || (numbering.kind == kOutputType && n > 7)))
            continue;
        const size_t i = static_cast<size_t>(module * numbering.perModule + n);
        if (i < occupancy.size() && occupancy[i] != IndexState::Taken)
            entries.push_back(CString::Formatted(u"%s%d", numbering.prefix, n));
    }
    return entries;
}

// Shift bits are written as register and bit with 16 bits to a register, so index 35 becomes S2.3.
// Other kinds get their prefix and the plain index, as in M35.
CString ConnectorEntryText(const ConnectorNumbering& numbering, int index)
{
    if (numbering.kind == kShiftBitType)
        return CString::Formatted(u"S%d.%d", index / 16, index % 16);
    return CString::Formatted(u"%s%d", numbering.prefix, index);
}

// An older series has a quarter of the shift bits: 64 / 4 = 16, which is S0.0 to S0.15. The other
// kinds keep their full count.
int OfferedIndexCount(const ConnectorNumbering& numbering, BYTE series)
{
    return numbering.kind == kShiftBitType && series < 0x51 ? numbering.count / 4 : numbering.count;
}

// Turns a label and a module name into an index over all modules, or -1 when the label does not
// fit. With a span of 32, number 3 in the module at position 2 gives 3 + 2 * 32 = 67.
int ConnectorIndexOfLabel(const CBlockObj* block, const CString& label, const CString& module)
{
    int index = ConnectorIndexFromText(block, label);
    if (index < 0)
        return -1;
    const int span = ConnectorModuleSpan(block);
    if (span > 0) {
        // The label counts within its module, so a number at or above the span would run into the
        // next module's indexes and is refused.
        if (index >= span)
            return -1;
        const int m = ModulePosition(module);
        // An empty or unknown module name gives -1 and adds nothing, just as the first module
        // does.
        if (m > 0)
            index += m * span;
    }
    return index;
}

// ------------------------------------------------------------------ CConstantsIOPar

CConstantsIOPar::CConstantsIOPar() : CParamPage(IDD_PAGE_CONNECTOR_IO) {}

CComboBox* CConstantsIOPar::ModuleList() { return dynamic_cast<CComboBox*>(GetDlgItem(IDC_CONNECTOR_MODULE)); }
CComboBox* CConstantsIOPar::NumberList() { return dynamic_cast<CComboBox*>(GetDlgItem(IDC_CONNECTOR_NUMBER)); }

// Splits the index by the numbers per module: input index 35 with 32 per module belongs to the
// module at position 1. A kind without modules, or a position beyond the name table, leaves the
// module name empty.
void CConstantsIOPar::FillFromBlock(CBlockObj* block)
{
    m_nKind = block->m_nType;
    m_nIndex = block->m_nRefNumber;
    const ConnectorNumbering* n = Numbering();
    const int module = n && n->perModule ? m_nIndex / n->perModule : -1;
    m_strModule = module >= 0 && module < g_ModuleNames.GetSize() ? g_ModuleNames[module] : CString();
    m_strNumber.Format(u"%d", m_nIndex);
    if (m_nKind == kInputType)
        m_bHighSpeed = static_cast<CBlockIn*>(block)->m_bHighSpeed;
}

void CConstantsIOPar::CopyToBlock(CBlockObj* block)
{
    // The renumbering comes from the texts the data exchange read, not from m_nIndex. It may be
    // refused, but the high speed flag is stored either way.
    RenumberConnector(block, m_strNumber, m_strModule, m_pDoc, m_pView);
    if (block->IsKindOf(RUNTIME_CLASS(CBlockIn)))
        static_cast<CBlockIn*>(block)->m_bHighSpeed = m_bHighSpeed;
}

void CConstantsIOPar::PackRecord(ParamRecordSet& records)
{
    records.io.m_strNumber = m_strNumber;
    records.io.m_strModule = m_strModule;
    if (m_nKind == kInputType)
        records.io.m_bHighSpeed = m_bHighSpeed;
}

void CConstantsIOPar::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_CBStringExact(pDX, IDC_CONNECTOR_MODULE, m_strModule);
    DDX_CBStringExact(pDX, IDC_CONNECTOR_NUMBER, m_strNumber);
    DDX_Check(pDX, IDC_CONNECTOR_HIGH_SPEED, m_bHighSpeed);
}

// Marks the indexes again from the document's present blocks and finds m_pBlock anew. An unknown
// kind gives a count of 0 and so an empty result.
void CConstantsIOPar::RebuildOccupancy()
{
    const ConnectorNumbering* n = Numbering();
    m_occupancy = BuildIndexOccupancy(m_pDoc, m_nKind, m_nIndex, n ? n->count : 0, &m_pBlock);
}

// Replaces the list with the numbers still to be had in one module. Clearing it drops the
// selection, so callers must select an entry afterwards.
void CConstantsIOPar::FillNumberList(int module)
{
    CComboBox* list = NumberList();
    list->ResetContent();
    const ConnectorNumbering* n = Numbering();
    if (!n || !m_pDoc)
        return;
    for (const CString& entry : OfferedModuleNumbers(*n, m_occupancy, module, m_pDoc->GetSeriesByte()))
        list->AddString(entry);
}

// The order matters: the occupancy must be known before the lists are filled, and the high speed
// check reads both selections, so it comes last. The divisions by perModule need a kind that has
// modules.
BOOL CConstantsIOPar::OnInitDialog()
{
    CParamPage::OnInitDialog();
    const BOOL input = m_nKind == kInputType;
    for (UINT id : {IDC_CONNECTOR_HIGH_SPEED, IDC_CONNECTOR_HIGH_SPEED_NOTE})
        GetDlgItem(id)->ShowWindow(input ? SW_SHOW : SW_HIDE);
    const ConnectorNumbering* n = Numbering();
    SetDlgItemText(IDC_CONNECTOR_NUMBER_LABEL, NumberLabel(n));
    if (g_nLanguage == 1)
        SetDlgItemText(IDC_CONNECTOR_MODULE_LABEL, ChineseTextOr(156, u"Main/Ext. Module"));

    CComboBox* modules = ModuleList();
    CComboBox* numbers = NumberList();
    modules->ResetContent();
    numbers->ResetContent();
    int module = 0;
    if (m_pDoc && n) {
        RebuildOccupancy();
        // When no block holds the index, the numbers of the first module are shown and no number
        // is selected.
        if (m_pBlock)
            module = m_nIndex / n->perModule;
    }
    const BOOL analogButtons = m_nKind == kAnalogOutputType && m_pDoc && m_pDoc->GetSeriesByte() >= 0x51;
    for (UINT id : {IDC_IO_AQ_STOP_MODE, IDC_IO_AQ_RANGE_TYPE})
        GetDlgItem(id)->ShowWindow(analogButtons ? SW_SHOW : SW_HIDE);
    if (m_pDoc && n) {
        for (int m : OfferedModules(*n, m_occupancy))
            if (m < g_ModuleNames.GetSize())
                modules->AddString(g_ModuleNames[m]);
        modules->SetCurSel(modules->FindStringExact(-1, m_strModule));
        FillNumberList(module);
        // The entry carries the number within the module, so input index 35 is looked up as I3.
        m_strOwnEntry = m_pBlock ? CString::Formatted(u"%s%d", n->prefix, m_nIndex % n->perModule) : CString();
        numbers->SetCurSel(m_strOwnEntry.IsEmpty() ? -1 : numbers->FindStringExact(-1, m_strOwnEntry));
    }
    UpdateHighSpeedCheck();
    return TRUE;
}

void CConstantsIOPar::OnModuleChange()
{
    RebuildOccupancy();
    const int module = std::max(ModulePosition(SelectedText(ModuleList())), 0);
    // The selected number must be read before FillNumberList empties the list. It is kept if the
    // new module offers it too; otherwise the first entry is chosen, or none when the list is
    // empty.
    const CString remembered = SelectedText(NumberList());
    FillNumberList(module);
    CComboBox* numbers = NumberList();
    const int keep = remembered.IsEmpty() ? -1 : numbers->FindStringExact(-1, remembered);
    numbers->SetCurSel(keep >= 0 ? keep : (numbers->GetCount() > 0 ? 0 : -1));
    UpdateHighSpeedCheck();
    SetModified(TRUE);
}

void CConstantsIOPar::OnNumberChange()
{
    UpdateHighSpeedCheck();
    SetModified(TRUE);
}

void CConstantsIOPar::OnAnalogOutputSettings()
{
    // The analog outputs' settings live on the program's Properties sheet, on its Parameter page.
    CWnd* main = AfxGetMainWnd();
    if (!main)
        return;
    // The start page must be set before the command is sent, because SendMessage returns only
    // after the command has been handled.
    if (auto* start = dynamic_cast<IPropertiesStartPage*>(main))
        start->SetPropertiesStartPage(2);
    main->SendMessage(WM_COMMAND, ID_FILE_PROPERTIES, 0);
}

// Shows the check box and its note for inputs of the first module that can count fast, and hides
// them otherwise. The state shown comes from the document's settings, not from the page's own
// flag.
void CConstantsIOPar::UpdateHighSpeedCheck()
{
    if (m_nKind != kInputType)
        return;
    CWnd* check = GetDlgItem(IDC_CONNECTOR_HIGH_SPEED);
    CWnd* note = GetDlgItem(IDC_CONNECTOR_HIGH_SPEED_NOTE);
    const CString module = SelectedText(ModuleList());
    const CString number = SelectedText(NumberList());
    // The digits start after the one-letter prefix, so I3 gives 3.
    const int n = DigitsAt(number, 1);
    const BYTE series = m_pDoc ? m_pDoc->GetSeriesByte() : 0;
    // Inputs 0 to 3 qualify on each series, 4 to 7 from series 0x53 on. An empty selection must be
    // ruled out, since DigitsAt would read it as input 0.
    const BOOL fast = module.CompareNoCase(g_ModuleNames.GetSize() ? g_ModuleNames[0] : CString(u"Main")) == 0 &&
                      !number.IsEmpty() && (n <= 3 || (n <= 7 && series >= 0x53));
    if (!fast) {
        check->ShowWindow(SW_HIDE);
        note->ShowWindow(SW_HIDE);
        return;
    }
    if (g_nLanguage == 1) {
        check->SetWindowText(ChineseTextOr(157, u"High Speed"));
        note->SetWindowText(ChineseTextOr(1464, u"Set Value in [File->Properties->Parameter]"));
    }
    // The document exists here: without one the number list stays empty, and the function has
    // already returned above.
    const CByteArray& flags = m_pDoc->m_Settings.HighSpeedInputs;
    const BOOL on = n < flags.GetSize() && flags[n] != 0;
    static_cast<CButton*>(check)->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
    check->ShowWindow(SW_SHOW);
    note->ShowWindow(SW_SHOW);
}

// Works out the index over all modules from the two selections: AQ2 in the module at position 1
// gives 2 + 1 * 4 = 6. The prefix length is taken from the table because it differs between kinds.
// With no window or no number selected, m_nIndex keeps its value.
void CConstantsIOPar::UpdateIoNumber()
{
    const ConnectorNumbering* n = Numbering();
    if (!n || !GetSafeHwnd())
        return;
    const int module = std::max(ModulePosition(SelectedText(ModuleList())), 0);
    const CString number = SelectedText(NumberList());
    if (number.IsEmpty())
        return;
    m_nIndex = DigitsAt(number, CString(n->prefix).GetLength()) +
               module * n->perModule;
}

void CConstantsIOPar::OnOK()
{
    // The flag is decided from the number the page names now, after the
    // controls were read: only I0 to I3 of the main module count fast.
    UpdateIoNumber();
    if (m_nKind == kInputType && m_nIndex > 3) {
        m_bHighSpeed = FALSE;
        if (auto* check = dynamic_cast<CButton*>(GetDlgItem(IDC_CONNECTOR_HIGH_SPEED)))
            check->SetCheck(BST_UNCHECKED);
    }
    CParamPage::OnOK();
}

// ------------------------------------------------------------------ CConstantsPar

CConstantsPar::CConstantsPar() : CParamPage(IDD_PAGE_CONNECTOR) {}

// The page owns the note that UpdateFlagNote creates. Destroying its window does not free the C++
// object, so it is deleted here; for other kinds the pointer is null and nothing happens.
CConstantsPar::~CConstantsPar() { delete m_pNoteStatic; }

void CConstantsPar::FillFromBlock(CBlockObj* block)
{
    m_nKind = block->m_nType;
    m_nIndex = block->m_nRefNumber;
    m_strNumber.Format(u"%d", m_nIndex);
    // The current value is taken over only in simulation and for an analog flag without a wired
    // source, so m_bSimulating has to be set before the page is filled.
    if (m_bSimulating && IsUnwiredAnalogFlag(block))
        m_nCurrentValue = block->m_nAnalogValue;
}

void CConstantsPar::CopyToBlock(CBlockObj* block) { RenumberConnector(block, m_strNumber, CString(), m_pDoc, m_pView); }

void CConstantsPar::PackRecord(ParamRecordSet& records)
{
    records.io.m_strNumber = m_strNumber;
    if (m_nKind == kAnalogFlagType || m_nKind == kRetentiveAnalogFlagType)
        records.io.m_nCurrentValue = m_nCurrentValue;
}

void CConstantsPar::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_CONNECTOR_NUMBER, m_strNumber);
    DDV_MaxChars(pDX, m_strNumber, kNumberChars);
    DDX_Text(pDX, IDC_CONNECTOR_VALUE, m_nCurrentValue);
    DDV_MinMaxInt(pDX, m_nCurrentValue, -kValueLimit, kValueLimit);
}

BOOL CConstantsPar::OnInitDialog()
{
    CParamPage::OnInitDialog();
    const ConnectorNumbering* n = FindConnectorNumbering(m_nKind);
    SetDlgItemText(IDC_CONNECTOR_NUMBER_LABEL, NumberLabel(n));
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_CONNECTOR_NUMBER));
    list->ResetContent();
    CString own;
    if (m_pDoc && n) {
        const int count = OfferedIndexCount(*n, m_pDoc->GetSeriesByte());
        // The states cover the full count although fewer may be offered, so a block whose index
        // lies beyond an older series' range is still found as m_pBlock. It then has no entry, and
        // nothing is selected.
        const std::vector<IndexState> states = BuildIndexOccupancy(m_pDoc, m_nKind, m_nIndex, n->count, &m_pBlock);
        for (int i = 0; i < count; ++i) {
            if (states[static_cast<size_t>(i)] == IndexState::Taken)
                continue;
            list->AddString(ConnectorEntryText(*n, i));
            if (states[static_cast<size_t>(i)] == IndexState::Own)
                own = ConnectorEntryText(*n, i);
        }
    }
    // FindString matches by beginning, so M1 would also match M10. The entries were added in
    // ascending order, which puts the exact one first.
    list->SetCurSel(own.IsEmpty() ? -1 : list->FindString(-1, own));
    UpdateFlagNote();
    // This and the hint below depend on m_pBlock, which BuildIndexOccupancy has set above. The
    // hint stays empty when the value is not shown.
    UpdateCurrentValue();
    if (m_wndTip.Create(this)) {
        CString hint;
        if (ShowsCurrentValue())
            hint = NumberHint(m_pBlock->m_nSimMin, m_pBlock->m_nSimMax);
        m_wndTip.AddTool(GetDlgItem(IDC_CONNECTOR_VALUE), hint);
    }
    return TRUE;
}

BOOL CConstantsPar::ShowsCurrentValue() const { return m_bSimulating && IsUnwiredAnalogFlag(m_pBlock); }

// Creates the note on the first call and only refreshes its text on later ones. It applies to the
// plain flag kind alone.
void CConstantsPar::UpdateFlagNote()
{
    if (m_nKind != kFlagType)
        return;
    const CString text = g_nLanguage == 1 ? ChineseTextOr(168, u"M511 = Message Character Set Flag")
                                          : CString(u"M511 = Message Character Set Flag");
    if (!m_pNoteStatic) {
        CRect label, client;
        GetDlgItem(IDC_CONNECTOR_NUMBER_LABEL)->GetWindowRect(&label);
        ScreenToClient(&label);
        GetClientRect(&client);
        const int top = client.Height() * 3 / 5;
        auto* note = new CStatic;
        if (!note->Create(text, WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(label.left, top, client.right + 10, top + 30),
                          this, IDC_CONNECTOR_NUMBER_LABEL)) {
            // m_pNoteStatic is still null after a failed creation, so the next call tries again.
            delete note;
            return;
        }
        note->SetFont(GetFont());
        m_pNoteStatic = note;
        return;
    }
    m_pNoteStatic->SetWindowText(text);
}

void CConstantsPar::UpdateCurrentValue()
{
    const BOOL show = ShowsCurrentValue();
    if (show) {
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_CONNECTOR_VALUE_SPIN)))
            spin->SetRange32(-kValueLimit, kValueLimit);
        if (g_nLanguage == 1)
            SetDlgItemText(IDC_CONNECTOR_VALUE_LABEL, ChineseTextOr(1142, u"Current Value"));
    }
    for (UINT id : {IDC_CONNECTOR_VALUE_LABEL, IDC_CONNECTOR_VALUE, IDC_CONNECTOR_VALUE_SPIN})
        GetDlgItem(id)->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Serves both the number list and the value field, so a change in either marks the page as
// modified.
void CConstantsPar::OnNumberChange()
{
    SetModified(TRUE);
    UpdateFlagNote();
}

// Brings a typed value back into range when the field loses the focus: 40000 becomes 32767 and
// -40000 becomes -32767. Text within the range is left as typed, and so is text without leading
// digits, which counts as 0.
void CConstantsPar::OnValueKillFocus()
{
    CString text;
    GetDlgItemText(IDC_CONNECTOR_VALUE, text);
    bool negative = text.Left(1) == u"-";
    long long v = 0;
    // Reading stops once the value passes the limit, which is enough to know that it is too large
    // and keeps a long row of digits from overflowing.
    for (int i = negative ? 1 : 0; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9' && v <= kValueLimit; ++i)
        v = v * 10 + (text[i] - u'0');
    if (negative)
        v = -v;
    if (v > kValueLimit || v < -kValueLimit)
        SetDlgItemText(IDC_CONNECTOR_VALUE, CString::Formatted(u"%d", v > 0 ? kValueLimit : -kValueLimit));
}

BOOL CConstantsPar::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip sees the mouse messages only if they are relayed to it, and this must happen
    // before the base class may consume them. The handle test covers messages that arrive before
    // the tip is created.
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}
