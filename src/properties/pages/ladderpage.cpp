/*
 * Lets the user choose the operand of a ladder element from a list of texts and turns the chosen
 * text back into a number. BuildLadderOperandList writes the rows, LadderSearchText gives the
 * start of the row for the present operand, and ParseLadderEntry reads a row back, so the three
 * must agree on prefixes and numbering. Contacts store the number of the coil or output element
 * they read, whereas coils and analog outputs store the operand itself. The page keeps its choice
 * in m_nOperand, which OnOK settles from the selected row before the base class goes on.
 */
#include "properties/pages/ladderpage.h"

#include "app/appglobals.h"
#include "blocks/ladder.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "resources/property_ids.h"

#include <algorithm>
#include <map>

IMPLEMENT_DYNAMIC(CPropPageLadIO, CParamPage)

BEGIN_MESSAGE_MAP(CPropPageLadIO, CParamPage)
    ON_LBN_SELCHANGE(IDC_LADDER_OPERANDS, &CPropPageLadIO::OnSelectionChange)
    ON_LBN_DBLCLK(IDC_LADDER_OPERANDS, &CPropPageLadIO::OnDoubleClick)
    ON_EN_CHANGE(IDC_LADDER_SEARCH, &CPropPageLadIO::OnSearchChange)
    ON_EN_CHANGE(IDC_CONNECTOR_VALUE, &CPropPageLadIO::OnValueChange)
    ON_EN_KILLFOCUS(IDC_CONNECTOR_VALUE, &CPropPageLadIO::OnValueKillFocus)
END_MESSAGE_MAP()

namespace {

// The range is symmetric, so -32768 is refused although 16 bits could hold it.
constexpr int kValueLimit = 32767;

bool IsContact(int kind) { return kind == kMakeContactType || kind == kBreakContactType; }
bool IsCoil(int kind) { return kind == kRelayCoilType || kind == kInvertedOutputType; }

CString KindName(int type) { return GetBlockKindName(type); }

// Writes the module number and a two-digit position within the module. Input index 40 with 32 per
// module gives 40 / 32 = 1 and 40 % 32 = 8, hence "I108".
CString ModuleText(const char16_t* prefix, int index, int perModule)
{
    return CString::Formatted(u"%s%d%02d", prefix, index / perModule, index % perModule);
}

// The text of a coil's own operand (Q, M, RM) or of an analog output's (AQ, AM, RAM); empty for others.
CString OwnOperandText(int op, BOOL withName)
{
    CString text;
    // Doubles as the mark that a range matched: it stays 0 for other operands, and then no kind
    // name is added.
    int kind = 0;
    if (InRange(op, kOutputFirst, kOutputLast))
        text = ModuleText(u"Q", op - kOutputFirst, 16), kind = 605;
    else if (InRange(op, kFlagFirst, kFlagLast))
        text = CString::Formatted(u"M%d", op - kFlagFirst), kind = 607;
    else if (InRange(op, kRetentiveFlagFirst, kRetentiveFlagLast))
        text = CString::Formatted(u"RM%d", op - kRetentiveFlagFirst), kind = 612;
    else if (InRange(op, kAnalogOutputFirst, kAnalogOutputLast))
        text = ModuleText(u"AQ", op - kAnalogOutputFirst, 4), kind = 609;
    else if (InRange(op, kAnalogFlagFirst, kAnalogFlagLast))
        text = CString::Formatted(u"AM%d", op - kAnalogFlagFirst), kind = 610;
    else if (InRange(op, kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast))
        text = CString::Formatted(u"RAM%d", op - kRetentiveAnalogFlagFirst), kind = 613;
    if (withName && kind)
        text += KindName(kind);
    return text;
}

// Another element of the document that holds the operand.
bool OperandTaken(CZorelDoc* doc, const CBlockObj* element, int op)
{
    // The element itself is left out, so its present operand does not count as taken. With a null
    // element, the whole document is searched.
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b != element && InRange(b->m_nType, kLadderTypeFirst, kLadderTypeLast) && b->m_nRefNumber == op)
            return true;
    }
    return false;
}

// Would reading the function block through this element feed its own input?
bool ClosesLoop(CDiagramViewBase* view, CBlockObj* element, int blockNumber)
{
    if (!view || !element)
        return false;
    // The check works on the real diagram: the element points at the candidate block for a moment,
    // and the lines at its output are tested for recursion. The old number must be put back before
    // leaving, so the loop below has no early return.
    const int saved = element->m_nRefNumber;
    element->m_nRefNumber = blockNumber;
    CLineList lines;
    view->GetLinesAtPin(lines, element, BLOCK_FIRST_OUTPUT);
    bool loop = false;
    for (CConnectLineObj* line : lines)
        loop = loop || view->CheckRecursion(line);
    element->m_nRefNumber = saved;
    return loop;
}

// The value of the leading digits of the k characters from position p.
int ValueAt(const CString& text, int p, int k)
{
    // Stops at the first character that is not a digit, so the kind name behind the number does no
    // harm; no digit at all gives 0. The callers here ask for at most four digits, which cannot
    // overflow an int.
    int n = 0;
    for (int i = p; i < p + k && i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = n * 10 + (text[i] - u'0');
    return n;
}

bool Begins(const CString& text, const char16_t* prefix)
{
    const CString p(prefix);
    return text.Left(p.GetLength()) == p;
}

// The element of the kinds that stands on the operand, or -1 when none does.
int ElementOn(CZorelDoc* doc, int op, std::initializer_list<int> kinds)
{
    // Kinds are tried in the order given, and the first element found wins.
    for (int kind : kinds)
        if (CBlockObj* b = doc ? doc->FindBlockByConnectorNumber(op, kind) : nullptr)
            return b->m_nNumber;
    return -1;
}

} // namespace

// Returns the fixed connectors first, and for contacts the coils, outputs and function blocks of
// the document after them. The result is empty without a document or for a kind outside the ladder
// range. The texts are parsed again by ParseLadderEntry, so a new form of row needs a matching
// branch there.
std::vector<CString> BuildLadderOperandList(CZorelDoc* doc, CDiagramViewBase* view, CBlockObj* element, int kind,
                                            int operand)
{
    std::vector<CString> out;
    if (!doc || !InRange(kind, kLadderTypeFirst, kLadderTypeLast))
        return out;
    const BYTE series = doc->GetSeriesByte();
    std::multimap<int, CString> sorted;
    // The element's present operand is offered even if another element holds it too; otherwise its
    // own row could be absent when the page opens.
    auto free = [&](int op) { return op == operand || !OperandTaken(doc, element, op); };

    if (IsContact(kind)) {
        for (int i = 0; i < 256; ++i)
            out.push_back(ModuleText(u"I", i, 32) + KindName(600));
        if (series >= 0x51)
            for (int i = 0; i < 5; ++i)
                out.push_back(CString::Formatted(u"F%d", i) + KindName(611));
        out.push_back(CString(u"High") + KindName(604));
        out.push_back(CString(u"Low") + KindName(603));
        for (int i = 0; i < (series >= 0x51 ? 64 : 16); ++i)
            out.push_back(CString::Formatted(u"S%d.%d", i / 16, i % 16) + KindName(602));
    } else if (kind == kAnalogContactType) {
        for (int i = 0; i < 64; ++i)
            out.push_back(ModuleText(u"AI", i, 8) + KindName(608));
    } else if (IsCoil(kind)) {
        for (int i = 0; i < 512; ++i)
            if (free(kFlagFirst + i))
                out.push_back(CString::Formatted(u"M%d", i) + KindName(607));
        for (int i = 0; i < 128; ++i)
            if (free(kOutputFirst + i))
                out.push_back(ModuleText(u"Q", i, 16) + KindName(605));
        // A coil that a contact reads cannot drive an open connector.
        bool read = false;
        // A contact refers to a coil by element number, so the search compares m_nRefNumber with
        // the number of this element, not with its operand.
        for (CObject* o : doc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            read = read || (IsContact(b->m_nType) && element && b->m_nRefNumber == element->m_nNumber);
        }
        if (!read)
            for (int i = 0; i < 128; ++i)
                if (free(kOpenConnectorFirst + i))
                    out.push_back(CString::Formatted(u"X%d", i) + KindName(606));
        if (series >= 0x53)
            for (int i = 0; i < 256; ++i)
                if (free(kRetentiveFlagFirst + i))
                    out.push_back(CString::Formatted(u"RM%d", i) + KindName(612));
    } else {
        for (int i = 0; i < 512; ++i)
            if (free(kAnalogFlagFirst + i))
                out.push_back(CString::Formatted(u"AM%d", i) + KindName(610));
        for (int i = 0; i < 32; ++i)
            if (free(kAnalogOutputFirst + i))
                out.push_back(ModuleText(u"AQ", i, 4) + KindName(609));
        if (series >= 0x53)
            for (int i = 0; i < 256; ++i)
                if (free(kRetentiveAnalogFlagFirst + i))
                    out.push_back(CString::Formatted(u"RAM%d", i) + KindName(613));
    }

    // Contacts can also read what other elements produce. Plain contacts get coils and blocks
    // without the analog flag, analog contacts get analog outputs and blocks with it.
    if (IsContact(kind) || kind == kAnalogContactType) {
        const bool analog = kind == kAnalogContactType;
        for (CObject* o : doc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            const bool partner = analog ? b->m_nType == kLadderAnalogOutputType : IsCoil(b->m_nType);
            if (partner) {
                // The text is empty for an element on an open connector, which leaves that element
                // out of the list.
                const CString text = OwnOperandText(b->m_nRefNumber, TRUE);
                if (!text.IsEmpty())
                    sorted.emplace(b->m_nRefNumber, text);
            } else if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2 &&
                       ((b->m_byFlags & BLOCKCAP_ANALOG) != 0) == analog && !ClosesLoop(view, element, b->m_nNumber)) {
                // Block number 9002 is written as "B0002"; ParseLadderEntry adds the 9000 again.
                // ClosesLoop stands last in the condition, so the diagram is touched only for
                // blocks that passed the cheaper tests.
                sorted.emplace(b->m_nNumber, CString::Formatted(u"B%04d", b->m_nNumber - 9000) + KindName(b->m_nType));
            }
        }
    }
    // The map puts the rows in ascending order of number, whatever the order in the document. A
    // multimap keeps both rows when two elements stand on the same operand.
    for (const auto& [key, text] : sorted)
        out.push_back(text);
    return out;
}

// Gives the text without its kind name, because the caller looks for a row that begins with it.
// The tests have only a lower bound, so they must run from the highest number range down: with the
// test for inputs first, a contact on a function block would come out as an input.
CString LadderSearchText(int kind, int op, CZorelDoc* doc)
{
    const bool contact = IsContact(kind), acontact = kind == kAnalogContactType, coil = IsCoil(kind),
               aout = kind == kLadderAnalogOutputType;
    if (op >= kRetentiveAnalogFlagFirst && (acontact || aout))
        return CString::Formatted(u"RAM%d", op - kRetentiveAnalogFlagFirst);
    if (op >= kRetentiveFlagFirst && (contact || coil))
        return CString::Formatted(u"RM%d", op - kRetentiveFlagFirst);
    if (op >= kLadderAnalogOutputFirst && acontact) {
        // For a contact the number is that of an element, so the text comes from the operand this
        // element stands on: a contact reading the coil on M5 yields "M5". The text is empty if
        // the block no longer exists.
        CBlockObj* b = doc ? doc->GetBlockByNumber(op) : nullptr;
        return b ? OwnOperandText(b->m_nRefNumber, FALSE) : CString();
    }
    if (op >= kCoilFirst && contact) {
        CBlockObj* b = doc ? doc->GetBlockByNumber(op) : nullptr;
        return b ? OwnOperandText(b->m_nRefNumber, FALSE) : CString();
    }
    if (op >= kFunctionBlockFirst && (contact || acontact))
        return CString::Formatted(u"B%04d", op - kFunctionBlockFirst);
    if (op >= kOpenConnectorFirst && coil)
        return CString::Formatted(u"X%d", op - kOpenConnectorFirst);
    if (op >= kAnalogFlagFirst && (acontact || aout))
        return CString::Formatted(u"AM%d", op - kAnalogFlagFirst);
    if (op >= kAnalogOutputFirst && (acontact || aout))
        return ModuleText(u"AQ", op - kAnalogOutputFirst, 4);
    if (op >= kAnalogInputFirst && acontact)
        return ModuleText(u"AI", op - kAnalogInputFirst, 8);
    if (op >= kStatusHighFirst && contact)
        return u"High";
    if (op >= kStatusLowFirst && contact)
        return u"Low";
    if (op >= kFlagFirst && (contact || coil))
        return CString::Formatted(u"M%d", op - kFlagFirst);
    if (op >= kFunctionKeyFirst && contact)
        return CString::Formatted(u"F%d", op - kFunctionKeyFirst);
    if (op >= kShiftBitFirst && contact)
        return CString::Formatted(u"S%d.%d", (op - kShiftBitFirst) / 16, (op - kShiftBitFirst) % 16);
    if (op >= kOutputFirst && (contact || coil))
        return ModuleText(u"Q", op - kOutputFirst, 16);
    if (op >= kInputFirst && contact)
        return ModuleText(u"I", op - kInputFirst, 32);
    // The element's default row.
    if (contact)
        return ModuleText(u"I", std::max(op - kInputFirst, 0), 32);
    // A number below the kind's first connector, such as 0 for a new element, is raised to index 0
    // and gives "AI000"; the other kinds do likewise.
    if (acontact)
        return ModuleText(u"AI", std::max(op - kAnalogInputFirst, 0), 8);
    if (coil)
        return ModuleText(u"Q", std::max(op - kOutputFirst, 0), 16);
    return ModuleText(u"AQ", std::max(op - kAnalogOutputFirst, 0), 4);
}

// The reverse of the list texts. An unknown text returns current, so the operand stays unchanged.
// No prefix tested here begins another one ("AI" does not begin with "I"), so the order of the
// tests is free.
int ParseLadderEntry(int kind, const CString& e, CZorelDoc* doc, int current)
{
    // Undoes ModuleText: the hundreds are the module, the rest the position. "I108" gives 1 * 32 +
    // 8 + 100 = 140.
    auto moduled = [&](int p, int per, int first) {
        const int v = ValueAt(e, p, 3);
        return (v / 100) * per + v % 100 + first;
    };
    // A contact needs the number of the element on the operand. If none stands there, the present
    // operand is kept rather than a bare connector number being stored.
    auto onElement = [&](int op, std::initializer_list<int> kinds) {
        const int number = ElementOn(doc, op, kinds);
        return number >= 0 ? number : current;
    };
    if (kind == kMakeContactType || kind == kBreakContactType || kind == kAnalogContactType) {
        if (Begins(e, u"I"))
            return moduled(1, 32, 100);
        if (Begins(e, u"F"))
            return ValueAt(e, 1, 2) + 1300;
        if (Begins(e, u"High"))
            return 2900;
        if (Begins(e, u"Low"))
            return 1870;
        // The digit before the dot counts groups of 16, and the position starts behind the dot at
        // index 3: "S2.5" gives 2 * 16 + 5 + 1000 = 1037.
        if (Begins(e, u"S"))
            return ValueAt(e, 1, 1) * 16 + ValueAt(e, 3, 2) + 1000;
        if (Begins(e, u"AI"))
            return moduled(2, 8, 4000);
        // "Q107" is first 1 * 16 + 7 + 600 = 623; the result is the number of the element of type
        // 703 or 704 on 623.
        if (Begins(e, u"Q"))
            return onElement(moduled(1, 16, 600), {703, 704});
        if (Begins(e, u"M"))
            return onElement(ValueAt(e, 1, 3) + 1316, {703, 704});
        if (Begins(e, u"AQ"))
            return onElement(moduled(2, 4, 4230), {705});
        if (Begins(e, u"AM"))
            return onElement(ValueAt(e, 2, 3) + 4288, {705});
        if (Begins(e, u"RM"))
            return onElement(ValueAt(e, 2, 3) + 23000, {703, 704});
        if (Begins(e, u"RAM"))
            return onElement(ValueAt(e, 3, 3) + 24000, {705});
        if (Begins(e, u"B"))
            return ValueAt(e, 1, 4) + 9000;
        return current;
    }
    // Coils and analog outputs occupy the operand themselves, so the number is returned without a
    // search for an element: "Q107" stays 623 here.
    if (Begins(e, u"Q"))
        return moduled(1, 16, 600);
    if (Begins(e, u"M"))
        return ValueAt(e, 1, 3) + 1316;
    if (Begins(e, u"X"))
        return ValueAt(e, 1, 3) + 4800;
    if (Begins(e, u"AQ"))
        return moduled(2, 4, 4230);
    if (Begins(e, u"AM"))
        return ValueAt(e, 2, 3) + 4288;
    if (Begins(e, u"RM"))
        return ValueAt(e, 2, 3) + 23000;
    if (Begins(e, u"RAM"))
        return ValueAt(e, 3, 3) + 24000;
    return current;
}

// ------------------------------------------------------------------ the page

CPropPageLadIO::CPropPageLadIO() : CParamPage(IDD_PAGE_LADDER_OPERAND) {}

CListBox* CPropPageLadIO::List() { return dynamic_cast<CListBox*>(GetDlgItem(IDC_LADDER_OPERANDS)); }

// Empty when no row is selected, which callers take as "leave the operand alone".
CString CPropPageLadIO::SelectedEntry()
{
    CString text;
    if (CListBox* list = List(); list && list->GetCurSel() >= 0)
        list->GetText(list->GetCurSel(), text);
    return text;
}

void CPropPageLadIO::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CONNECTOR_VALUE, m_nCurrentValue);
    DDV_MinMaxInt(pDX, m_nCurrentValue, -kValueLimit, kValueLimit);
}

BOOL CPropPageLadIO::OnInitDialog()
{
    CParamPage::OnInitDialog();
    for (UINT id : {IDC_CONNECTOR_HIGH_SPEED, IDC_CONNECTOR_HIGH_SPEED_NOTE})
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    CListBox* list = List();
    list->ResetContent();
    // Rows 20 high in the dialog's own font: on the original platform the
    // wide Arial was only selected into a device context of the list and
    // never reached its painting.
    list->SetItemHeight(0, 20);
    if (m_pDoc)
        for (const CString& entry : BuildLadderOperandList(m_pDoc, m_pView, m_pElement, m_nKind, m_nOperand))
            list->AddString(entry);
    if (list->GetCount() > 0) {
        // FindString matches the beginning of a row and takes the first hit. "M1" also fits "M10",
        // so the search relies on M1 standing before M10, as the list is built. Without a hit the
        // first row is selected.
        const int found = list->FindString(-1, LadderSearchText(m_nKind, m_nOperand, m_pDoc));
        const int select = found >= 0 ? found : 0;
        list->SetCurSel(select);
        list->SetTopIndex(select);
    }
    // Reads the selected row, so it can only run once the selection has been made.
    UpdateHighSpeed();
    if (g_nLanguage == 1) {
        SetDlgItemText(IDC_PAGE_BLOCK_NAME_LABEL, ChineseTextOr(1371, u"Block Name"));
        SetDlgItemText(IDC_LADDER_OPERANDS_LABEL, ChineseTextOr(1475, u"Available Blocks"));
    }
    UpdateCurrentValue(FALSE);
    if (m_wndTip.Create(this))
        m_wndTip.AddTool(GetDlgItem(IDC_CONNECTOR_VALUE),
                         NumberHint(-kValueLimit, kValueLimit));
    return TRUE;
}

// Without a selected row m_nOperand keeps its value, so pressing OK on an empty list changes
// nothing.
void CPropPageLadIO::ParseSelectedOperand()
{
    const CString entry = SelectedEntry();
    if (!entry.IsEmpty())
        m_nOperand = ParseLadderEntry(m_nKind, entry, m_pDoc, m_nOperand);
}

// The row has to be parsed before the base class goes on, because for most rows m_nOperand still
// holds the old operand until now.
void CPropPageLadIO::OnOK()
{
    ParseSelectedOperand();
    CParamPage::OnOK();
}

// Shows the high-speed mark for the first inputs of the module and hides it for other rows. The
// check box only mirrors the document's setting; nothing is written back here.
void CPropPageLadIO::UpdateHighSpeed()
{
    if (m_nKind != kMakeContactType && m_nKind != kBreakContactType)
        return;
    CWnd* check = GetDlgItem(IDC_CONNECTOR_HIGH_SPEED);
    CWnd* note = GetDlgItem(IDC_CONNECTOR_HIGH_SPEED_NOTE);
    check->ShowWindow(SW_HIDE);
    note->ShowWindow(SW_HIDE);
    const CString entry = SelectedEntry();
    if (!Begins(entry, u"I"))
        return;
    // Selecting an input row changes m_nOperand at once, without waiting for OnOK.
    m_nOperand = ParseLadderEntry(m_nKind, entry, m_pDoc, m_nOperand);
    const BYTE series = m_pDoc ? m_pDoc->GetSeriesByte() : 0;
    // Inputs 100 to 107 qualify from series 0x53 on, and 100 to 103 before that or without a
    // document. "I005" is 105, so it is marked on 0x53 but not on 0x52.
    if (m_nOperand >= (series >= 0x53 ? 108 : 104))
        return;
    if (g_nLanguage == 1) {
        check->SetWindowText(ChineseTextOr(157, u"High Speed"));
        note->SetWindowText(ChineseTextOr(1464, u"Set Value in [File->Properties->Parameter]"));
    }
    const int input = m_nOperand - 100;
    const CByteArray* flags = m_pDoc ? &m_pDoc->m_Settings.HighSpeedInputs : nullptr;
    // The operand less 100 is the index into the settings. An array too short for the input, or no
    // document, leaves the box unchecked.
    const BOOL on = flags && input >= 0 && input < flags->GetSize() && (*flags)[input] != 0;
    static_cast<CButton*>(check)->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
    check->ShowWindow(SW_SHOW);
    note->ShowWindow(SW_SHOW);
}

// The value can be edited only for an analog output in simulation whose input is unwired. After a
// change in the list the selected row decides, because m_nOperand of an analog output is not
// updated until OnOK; on opening, the operand itself decides.
void CPropPageLadIO::UpdateCurrentValue(BOOL bySelection)
{
    const BOOL unwired = m_pElement && m_pElement->m_nSource[0] == SRC_UNWIRED;
    const BOOL show = m_nKind == kLadderAnalogOutputType && m_bSimulating && unwired &&
                      (bySelection ? List()->GetCurSel() >= 0 : IsLadderAnalogFlagOperand(m_nOperand));
    if (show) {
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_CONNECTOR_VALUE_SPIN)))
            spin->SetRange32(-kValueLimit, kValueLimit);
        if (g_nLanguage == 1)
            SetDlgItemText(IDC_CONNECTOR_VALUE_LABEL, ChineseTextOr(1142, u"Current Value"));
    }
    for (UINT id : {IDC_CONNECTOR_VALUE_LABEL, IDC_CONNECTOR_VALUE, IDC_CONNECTOR_VALUE_SPIN})
        GetDlgItem(id)->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CPropPageLadIO::OnSelectionChange()
{
    UpdateHighSpeed();
    SetModified(TRUE);
    UpdateCurrentValue(TRUE);
}

// Acts as a press of OK. In simulation the OK command is sent straight to the sheet and handled
// before this method returns; otherwise the sheet presses its own button.
void CPropPageLadIO::OnDoubleClick()
{
    CPropertySheet* sheet = GetSheet();
    if (!sheet)
        return;
    if (m_bSimulating)
        sheet->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    else
        sheet->PressButton(PSBTN_OK);
}

void CPropPageLadIO::OnSearchChange()
{
    CString text;
    GetDlgItemText(IDC_LADDER_SEARCH, text);
    text.MakeUpper();
    CListBox* list = List();
    // An empty search text or one without a match leaves the selection where it was, so typing a
    // wrong letter does not lose the row.
    if (!text.IsEmpty()) {
        const int found = list->FindString(-1, text);
        if (found >= 0)
            list->SetCurSel(found);
    }
    // A selection made by code sends no LBN_SELCHANGE, so the value fields and the modified state
    // are updated from here.
    UpdateCurrentValue(TRUE);
    SetModified(TRUE);
}

void CPropPageLadIO::OnValueChange() { SetModified(TRUE); }

// Pulls a number beyond the range back to the nearest limit when the field is left, so that
// DDV_MinMaxInt does not reject it later. A text within the range is not rewritten.
void CPropPageLadIO::OnValueKillFocus()
{
    CString text;
    GetDlgItemText(IDC_CONNECTOR_VALUE, text);
    const bool negative = text.Left(1) == u"-";
    long long v = 0;
    // Reading stops as soon as the limit is passed, so v never exceeds 327679, however long the
    // text. "-40000" gives 40000 and is replaced by -32767.
    for (int i = negative ? 1 : 0; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9' && v <= kValueLimit; ++i)
        v = v * 10 + (text[i] - u'0');
    if (v > kValueLimit)
        SetDlgItemText(IDC_CONNECTOR_VALUE, CString::Formatted(u"%d", negative ? -kValueLimit : kValueLimit));
}

BOOL CPropPageLadIO::PreTranslateMessage(MSG* pMsg)
{
    // The tip window exists only if its creation in OnInitDialog succeeded, and messages can
    // arrive before that.
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}
