/*
 * Runs the dialog that picks the I/O whose state a message text shows and edits its two names, one
 * character per grid cell. OnInitDialog fills the grid from m_strNames, selects a type and has
 * FillNumberList list the program's matching entries; a change of type fills that list again. OnOK
 * reads the controls back, and DecodeChoice turns the chosen text into a block number, so its
 * parsing must stay the inverse of the list formats. The results stay in the public members and
 * also go into m_pWidget if the caller set one.
 */
#include "lcd/iosndlg.h"

#include "app/textmaps.h"
#include "blocks/blockobj.h"
#include "blocks/msgtextitems.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "lcd/widget.h"
#include "platform/ui/controls.h"
#include "platform/ui/ddx.h"
#include "resources/msgtext_ids.h"

IMPLEMENT_DYNAMIC(CIOSN, CDialog)

namespace {

// Entry i names the type in CIOSN::kTypeCodes[i]. InitialTypeIndex returns these positions as
// plain numbers, so a change of order must be made in all three places.
const char16_t* const kTypeTexts[7] = {u"Digital Inputs", u"Digital Outputs",       u"Flag",
                                       u"Function key",   u"Shift register bit",    u"Retentive Flag",
                                       u"Function block output"};

struct OperandRange {
    int typeCode;
    int first;
    int last;
};
// The operand numbers of each I/O type.
constexpr OperandRange kRanges[] = {
    {kInputType, kInputFirst, kInputLast},       {kOutputType, kOutputFirst, kOutputLast},
    {kFlagType, kFlagFirst, kFlagLast},         {kFunctionKeyType, kFunctionKeyFirst, kFunctionKeyLast},
    {kShiftBitType, kShiftBitFirst, kShiftBitLast}, {kRetentiveFlagType, kRetentiveFlagFirst, kRetentiveFlagLast},
};

// Each type has one row, so the first match decides. Code 9000 (function block outputs) has no row
// and gives false for every number.
bool IsOperandOfType(int typeCode, int n)
{
    for (const OperandRange& r : kRanges)
        if (r.typeCode == typeCode)
            return InRange(n, r.first, r.last);
    return false;
}

// The type an operand number belongs to (0 for none); retentive flags only when allowed.
int OperandType(int n, bool retentive)
{
    // With retentive false the retentive row is skipped, so a number found only there ends as 0,
    // which TypeIndex turns into 6.
    for (const OperandRange& r : kRanges)
        if (InRange(n, r.first, r.last) && (r.typeCode != kRetentiveFlagType || retentive))
            return r.typeCode;
    return 0;
}

// Only the first six codes are searched. Anything else, 0 and 9000 included, falls to 6, the
// function block entry, so the result is always a valid list index.
int TypeIndex(int typeCode)
{
    for (int i = 0; i < 6; ++i)
        if (CIOSN::kTypeCodes[i] == typeCode)
            return i;
    return 6;
}

// The value of the digits from position 'from'; *after the value of the digits after a point.
int LeadingNumber(const CString& text, int from, int* after = nullptr)
{
    int v = 0, i = from;
    // The bound is tested before each digit is added, so v cannot pass 999999 and stays within an
    // int. Without a digit at 'from' the result is 0.
    while (i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9' && v < 100000)
        v = v * 10 + (text[i++] - u'0');
    if (after) {
        *after = 0;
        // For "S1.2" with from = 1, the first loop stops at the point with v = 1, and this branch
        // then gives *after = 2.
        if (i < text.GetLength() && text[i] == u'.') {
            ++i;
            while (i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9' && *after < 100000)
                *after = *after * 10 + (text[i++] - u'0');
        }
    }
    return v;
}

} // namespace

// m_pWidget stays null unless the caller sets it before DoModal; without it the caller takes the
// result from the public members.
CIOSN::CIOSN(CWnd* pParent, CZorelDoc* doc) : CDialog(IDD_IOSN, pParent), m_pDoc(doc) {}

void CIOSN::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_IOSN_GRID, m_grid);
    DDX_CBIndex(pDX, IDC_IOSN_TYPE, m_nTypeIndex);
    DDX_CBIndex(pDX, IDC_IOSN_NUMBER, m_nNumberIndex);
}

// Inputs are split into groups of 32, outputs and shift bits into groups of 16. Input 133 gives 33
// / 32 = 1 and 33 % 32 = 1, so "I101"; shift bit 1018 gives "S1.2". DecodeChoice reverses each
// form, so a changed base or format must change there too.
CString CIOSN::OperandText(int typeCode, int n)
{
    CString text;
    switch (typeCode) {
    case kInputType: text.Format(u"I%d%02d", (n - 100) / 32, (n - 100) % 32); break;
    case kOutputType: text.Format(u"Q%d%02d", (n - 600) / 16, (n - 600) % 16); break;
    case kFlagType: text.Format(u"M%03d", n - 1316); break;
    case kFunctionKeyType: text.Format(u"F%d", n - 1300); break;
    case kShiftBitType: text.Format(u"S%d.%d", (n - 1000) / 16, (n - 1000) % 16); break;
    case kRetentiveFlagType: text.Format(u"RM%03d", n - 23000); break;
    default: break;
    }
    return text;
}

// Contacts and coils are sorted by the operand in m_nRefNumber, other blocks by their own type.
// Without a block, a ladder program's m_nBlockNumber is tried as an operand number. Without a
// widget the first type is used.
int CIOSN::InitialTypeIndex() const
{
    if (!m_pWidget)
        return 0;
    if (const CBlockObj* b = m_pWidget->m_pBlock) {
        const int operand = b->m_nRefNumber;
        switch (b->m_nType) {
        case kMakeContactType:
        case kBreakContactType:
            // DecodeChoice uses the same split: I, F and S are looked up through contacts, Q, M
            // and RM through coils.
            switch (OperandType(operand, true)) {
            case kInputType: return 0;
            case kFunctionKeyType: return 3;
            case kShiftBitType: return 4;
            default: return 6;
            }
        case kRelayCoilType:
        case kInvertedOutputType:
            switch (OperandType(operand, true)) {
            case kFlagType: return 2;
            case kOutputType: return 1;
            case kRetentiveFlagType: return 5;
            default: return 6;
            }
        default: return TypeIndex(b->m_nType);
        }
    }
    // Retentive flags are recognised here only from series byte 0x53 up.
    if (m_pDoc && m_pDoc->GetMode() == 2)
        return TypeIndex(OperandType(m_pWidget->m_nBlockNumber, m_pDoc->GetSeriesByte() >= 0x53));
    return 6;
}

BOOL CIOSN::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches m_grid to its window; the grid
    // calls below need that.
    CDialog::OnInitDialog();

    m_grid.GetDefaultCell(CGridModel::DEFAULT_NORMAL)->m_crBack = RGB(255, 255, 224);
    m_grid.m_bEditable = TRUE;
    m_grid.SetVirtualMode(FALSE);
    m_grid.SetRowCount(WIDGET_CELL_ROWS);
    m_grid.SetColumnCount(WIDGET_CELL_COLUMNS);
    m_grid.SetFixedRowCount(1);
    m_grid.SetFixedColumnCount(1);
    for (int r = 0; r < WIDGET_CELL_ROWS; ++r)
        for (int c = 0; c < WIDGET_CELL_COLUMNS; ++c) {
            // The index always uses the full row of 9, fixed cells included: row 1, column 2 is
            // entry 11.
            const CString& text = m_strNames[r * WIDGET_CELL_COLUMNS + c];
            m_grid.SetItemText(r, c, text);
            m_grid.SetItemBkColour(r, c, RGB(85, 157, 85));
            m_grid.SetItemFgColour(r, c, RGB(0, 0, 0));
        }
    // Double-width characters take their cell and the one to the right.
    for (int r = 0; r < WIDGET_CELL_ROWS; ++r)
        for (int c = 0; c + 1 < WIDGET_CELL_COLUMNS; ++c) {
            // The last column is left out of this loop because it has no right neighbour to take
            // the second half.
            const CString& text = m_strNames[r * WIDGET_CELL_COLUMNS + c];
            if (!text.IsEmpty() && GetCharSetClass(text[0]) == 1) {
                m_grid.SetItemState(r, c, m_grid.GetItemState(r, c) | CELL_WIDE_FIRST);
                m_grid.SetItemState(r, c + 1, m_grid.GetItemState(r, c + 1) | CELL_WIDE_SECOND);
            }
        }
    m_grid.AutoSize();
    m_grid.SetFocusCell(1, 1);
    // Zero sizes hide the fixed row and column, so only the two name rows remain visible.
    m_grid.SetRowHeight(0, 0);
    m_grid.SetColumnWidth(0, 0);
    m_grid.ExpandToFit();

    if (auto* types = dynamic_cast<CComboBox*>(GetDlgItem(IDC_IOSN_TYPE))) {
        types->ResetContent();
        for (const char16_t* t : kTypeTexts)
            types->AddString(t);
        // The selection must be set before FillNumberList runs, since that reads the type from the
        // combo box and not from m_nTypeIndex.
        m_nTypeIndex = InitialTypeIndex();
        types->SetCurSel(m_nTypeIndex);
    }
    FillNumberList();
    return TRUE;
}

// Rebuilds the number list for the selected type from the program's blocks. Ladder programs are
// matched by the operand in m_nRefNumber, others by block type and m_nNumber; type 9000 lists
// function blocks in both.
void CIOSN::FillNumberList()
{
    auto* types = dynamic_cast<CComboBox*>(GetDlgItem(IDC_IOSN_TYPE));
    auto* numbers = dynamic_cast<CComboBox*>(GetDlgItem(IDC_IOSN_NUMBER));
    if (!types || !numbers)
        return;
    numbers->ResetContent();
    const int index = types->GetCurSel();
    const int typeCode = index >= 0 && index < 7 ? kTypeCodes[index] : 0;
    const CBlockObj* own = m_pWidget ? m_pWidget->m_pBlock : nullptr;
    if (!m_pDoc) {
        if (numbers->GetCount() > 0)
            numbers->SetCurSel(0);
        return;
    }
    CString remembered;
    const bool ladder = m_pDoc->GetMode() == 2;
    for (CObject* o : m_pDoc->GetBlockList()) {
        const auto* b = static_cast<const CBlockObj*>(o);
        CString text;
        if (typeCode == 9000) {
            if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) != 2 || (b->m_byFlags & BLOCKCAP_ANALOG))
                continue;
            // Block 9012 becomes "B0012" followed by its kind name. DecodeChoice reads the 12 and
            // adds 9000 back.
            text.Format(u"B%04d%s", b->m_nNumber - 9000, static_cast<const char16_t*>(GetBlockKindName(b->m_nType)));
        } else if (!ladder) {
            if (b->m_nType != typeCode)
                continue;
            text = OperandText(typeCode, b->m_nNumber);
        } else {
            if (!IsOperandOfType(typeCode, b->m_nRefNumber))
                continue;
            text = OperandText(typeCode, b->m_nRefNumber);
        }
        // Several ladder elements can use the same operand, so a text already listed is not added
        // again.
        if (numbers->FindStringExact(-1, text) < 0)
            numbers->AddString(text);
        if (b == own)
            remembered = text;
    }
    // The entry of the widget's own block is preferred, then the first one. With an empty list sel
    // stays -1, which OnOK rejects.
    int sel = -1;
    if (!remembered.IsEmpty())
        sel = typeCode == 9000 ? numbers->FindStringExact(-1, remembered) : numbers->FindString(-1, remembered);
    if (sel < 0 && numbers->GetCount() > 0)
        sel = 0;
    numbers->SetCurSel(sel);
}

// Outside ladder programs the type comes from m_nTypeIndex, so UpdateData must have run first. In
// a ladder program the first letter decides, and the operand is looked up to get the number of an
// element using it.
void CIOSN::DecodeChoice(const CString& text)
{
    m_pFoundElement = nullptr;
    m_nOperand = 0;
    int after = 0;
    if (!m_pDoc || m_pDoc->GetMode() != 2) {
        const int typeCode = m_nTypeIndex >= 0 && m_nTypeIndex < 7 ? kTypeCodes[m_nTypeIndex] : 9000;
        // The digits start after one letter, or after two for "RM".
        const int v = LeadingNumber(text, typeCode == kRetentiveFlagType ? 2 : 1, &after);
        switch (typeCode) {
        // "I101" gives v = 101, so 1 * 32 + 1 + 100 = 133; "Q101" gives 1 * 16 + 1 + 600 = 617.
        case kInputType: m_nResultNumber = (v / 100) * 32 + v % 100 + 100; break;
        case kShiftBitType: m_nResultNumber = v * 16 + after + 1000; break;
        case kOutputType: m_nResultNumber = (v / 100) * 16 + v % 100 + 600; break;
        case kFlagType: m_nResultNumber = v + 1316; break;
        case kFunctionKeyType: m_nResultNumber = v + 1300; break;
        case kRetentiveFlagType: m_nResultNumber = v + 23000; break;
        default: m_nResultNumber = v + 9000; break;
        }
        return;
    }
    const char16_t first = text.IsEmpty() ? u'\0' : text[0];
    const int v = LeadingNumber(text, first == u'R' ? 2 : 1, &after);
    int contactOrCoil = 0; // kMakeContactType for contacts, kRelayCoilType for coils
    switch (first) {
    // A function block's text holds its own number, so no lookup is needed and m_nOperand and
    // m_pFoundElement stay cleared.
    case u'B': m_nResultNumber = v + 9000; return;
    case u'F': m_nOperand = v + 1300; contactOrCoil = kMakeContactType; break;
    case u'I': m_nOperand = (v / 100) * 32 + v % 100 + 100; contactOrCoil = kMakeContactType; break;
    case u'S': m_nOperand = v * 16 + after + 1000; contactOrCoil = kMakeContactType; break;
    case u'M': m_nOperand = v + 1316; contactOrCoil = kRelayCoilType; break;
    case u'Q': m_nOperand = (v / 100) * 16 + v % 100 + 600; contactOrCoil = kRelayCoilType; break;
    case u'R': m_nOperand = v + 23000; contactOrCoil = kRelayCoilType; break;
    default: return;
    }
    // The operand may be used only by the other form of contact or coil, whose type code is one
    // higher, so that is tried second.
    CBlockObj* found = m_pDoc->FindBlockByConnectorNumber(m_nOperand, contactOrCoil);
    if (!found)
        found = m_pDoc->FindBlockByConnectorNumber(m_nOperand, contactOrCoil + 1);
    m_pFoundElement = found;
    if (found)
        m_nResultNumber = found->m_nNumber;
}

// The checks come first and return with the dialog still open; m_strNames and the widget are not
// touched until they pass.
void CIOSN::OnOK()
{
    auto* numbers = dynamic_cast<CComboBox*>(GetDlgItem(IDC_IOSN_NUMBER));
    if (!numbers || numbers->GetCurSel() < 0) {
        AfxMessageBox(u"Invalid setting. Check I/O type and block number.", MB_ICONERROR | MB_OK);
        return;
    }
    if (!UpdateData(TRUE))
        return;
    for (int r = m_grid.GetFixedRowCount(); r < m_grid.GetRowCount(); ++r)
        for (int c = m_grid.GetFixedColumnCount(); c < m_grid.GetColumnCount(); ++c) {
            const CString text = m_grid.GetItemText(r, c);
            // Each entry ends up with exactly one character, a space for an empty cell. Row 0 and
            // column 0 keep their entries, as the loops start after the fixed cells.
            m_strNames[r * WIDGET_CELL_COLUMNS + c] = text.IsEmpty() ? CString(u" ") : text.Left(1);
        }
    CString choice;
    numbers->GetLBText(numbers->GetCurSel(), choice);
    DecodeChoice(choice);
    if (m_pWidget) {
        m_pWidget->m_nBlockNumber = m_nResultNumber;
        m_pWidget->m_pBlock = m_pDoc ? m_pDoc->GetBlockByNumber(m_nResultNumber) : nullptr;
        // The item follows the new block's kind; a kind without a row leaves m_nItem as it was.
        if (m_pWidget->m_pBlock)
            if (const int* row = FindMsgTextItemRow(m_pWidget->m_pBlock->m_nType))
                m_pWidget->m_nItem = row[MTI_ITEMS];
    }
    EndDialog(IDOK);
}

BOOL CIOSN::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // The numbers must follow the type at once, or OnOK could decode a text of the old type with
    // the new type's formula.
    if (id == IDC_IOSN_TYPE && HIWORD(wParam) == CBN_SELCHANGE) {
        FillNumberList();
        return TRUE;
    }
    // The edit commands belong to the name grid.
    if ((id == ID_EDIT_COPY || id == ID_EDIT_CUT || id == ID_EDIT_PASTE) && lParam == 0 && m_grid.GetSafeHwnd()) {
        m_grid.SendMessage(WM_COMMAND, wParam, 0);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CIOSN::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // The grid's label edit notifications are answered with 0 and end here, so the base class does
    // not see them.
    if (wParam == IDC_IOSN_GRID && hdr && (hdr->code == LVN_BEGINLABELEDITW || hdr->code == LVN_ENDLABELEDITW)) {
        *pResult = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}
