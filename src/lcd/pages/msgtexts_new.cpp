// The newer series' message-text page: opening, the two character sets and
// their switching and clearing, OK, the Apply copy, special characters.
#include "lcd/pages/msgtextpages.h"

#include "app/appglobals.h"
#include "app/textmaps.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/msgtext.h"
#include "blocks/kinds/timers.h"
#include "blocks/msgtextitems.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"
#include "lcd/widget.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetable.h"
#include "resources/msgtext_ids.h"

// Edits a message text's two character sets in one grid. The grid shows one set at a time:
// m_strLcdText and m_CharSetWidgets keep the texts and widgets of both sets, while m_LineWidgets
// holds separate copies of the shown set's widgets. OnInitDialog fills the banks from the block,
// and SwitchCharSet saves the grid into the set being left before it loads the other. OnOK and
// PackRecord write the shown set back, because its latest edits can exist only in the grid and the
// ticker controls. OnOK also replaces the block's widgets with fresh copies.
IMPLEMENT_DYNCREATE(CMessageTexts_New, CMsgTextPageBase)

BEGIN_MESSAGE_MAP(CMessageTexts_New, CMsgTextPageBase)
    ON_BN_CLICKED(IDC_MT_SET1, &CMessageTexts_New::OnSet1)
    ON_BN_CLICKED(IDC_MT_SET2, &CMessageTexts_New::OnSet2)
    ON_BN_CLICKED(IDC_MT_SET1_ENABLE, &CMessageTexts_New::OnEnable1)
    ON_BN_CLICKED(IDC_MT_SET2_ENABLE, &CMessageTexts_New::OnEnable2)
    ON_BN_CLICKED(IDC_MT_BY_CHAR, &CMessageTexts_New::OnChanged)
    ON_BN_CLICKED(IDC_MT_BY_LINE, &CMessageTexts_New::OnChanged)
    ON_BN_CLICKED(IDC_MT_LINE1, &CMessageTexts_New::OnChanged)
    ON_BN_CLICKED(IDC_MT_LINE2, &CMessageTexts_New::OnChanged)
    ON_BN_CLICKED(IDC_MT_LINE3, &CMessageTexts_New::OnChanged)
    ON_BN_CLICKED(IDC_MT_LINE4, &CMessageTexts_New::OnChanged)
    ON_BN_CLICKED(IDC_MT_DETAILS, &CMessageTexts_New::OnChanged)
    ON_BN_CLICKED(IDC_MT_SPECIAL, &CMessageTexts_New::OnSpecialChars)
    ON_BN_CLICKED(IDC_MT_AI, &CMessageTexts_New::OnAi)
    ON_BN_CLICKED(IDC_MT_AM, &CMessageTexts_New::OnAm)
    ON_BN_CLICKED(IDC_MT_RAM, &CMessageTexts_New::OnRam)
    ON_BN_CLICKED(IDC_MT_IOSTATUS, &CMessageTexts_New::OnIoStatus)
    ON_BN_CLICKED(IDC_MT_BAR, &CMessageTexts_New::OnBar)
    ON_BN_CLICKED(IDC_MT_SCOPE, &CMessageTexts_New::OnScope)
    ON_BN_CLICKED(IDC_MT_POINTER, &CMessageTexts_New::OnPointer)
    ON_BN_CLICKED(IDC_MT_SCALETIME, &CMessageTexts_New::OnScaleTime)
    ON_BN_CLICKED(IDC_MT_GRAPH, &CMessageTexts_New::OnGraph)
END_MESSAGE_MAP()

namespace {

const UINT kLineChecks[4] = {IDC_MT_LINE1, IDC_MT_LINE2, IDC_MT_LINE3, IDC_MT_LINE4};

// The two halves of the 24-character line.
constexpr COLORREF kLeftHalf = RGB(85, 157, 85);
constexpr COLORREF kRightHalf = RGB(116, 170, 173);
// A COLORREF is stored as blue, green, red, so this is red 255, green 255, blue 224.
constexpr COLORREF kGridBackground = 0xE0FFFF;

CParamPage* MakeMessageTextPage(BOOL newer)
{
    if (newer)
        return new CMessageTexts_New;
    return new CMessageTexts;
}

// The block sheet finds the pages once this library is part of the program.
const bool kInstalled = (SetMessageTextPageFactory(&MakeMessageTextPage), true);

// The list owns its widgets. Emptying it right after the deletes keeps dangling pointers out of
// it.
void DeleteWidgets(CObList& list)
{
    for (CObject* o : list)
        delete o;
    list.RemoveAll();
}

// Fresh copies of one list's widgets, not selected, appended to another.
void CopyWidgets(const CObList& from, CObList& to)
{
    // This only appends, so callers that want a replacement must run DeleteWidgets on the target
    // first.
    for (CObject* o : from) {
        auto* copy = new CWidget;
        static_cast<CWidget*>(o)->CopyTo(copy);
        copy->m_bSelected = 0;
        to.AddTail(copy);
    }
}

} // namespace

CMessageTexts_New::CMessageTexts_New() : CMsgTextPageBase(IDD_MSGTEXT_PAGE_NEW, MT_COLUMNS) {}

CMessageTexts_New::~CMessageTexts_New()
{
    // The picker can still be open when the page goes, and it holds a pointer to the page.
    if (m_pSpecialChars && m_pSpecialChars->GetSafeHwnd())
        m_pSpecialChars->DestroyWindow();
    m_pSpecialChars = nullptr;
}

void CMessageTexts_New::GetTextSettings(int (&settings)[14]) const
{
    int i = 0;
    settings[i++] = m_nShownSet;
    settings[i++] = m_bSetEnabled[0];
    settings[i++] = m_bSetEnabled[1];
    settings[i++] = m_nTickerMode[0];
    settings[i++] = m_nTickerMode[1];
    for (const auto& line : m_bLineTicker) {
        settings[i++] = line[0];
        settings[i++] = line[1];
    }
    settings[i] = m_bShowDetails;
}

void CMessageTexts_New::SetTextSettings(const int (&settings)[14])
{
    int i = 0;
    // The value indexes two-element arrays later, so anything but zero is brought to 1.
    m_nShownSet = settings[i++] ? 1 : 0;
    m_bSetEnabled[0] = settings[i++];
    m_bSetEnabled[1] = settings[i++];
    m_nTickerMode[0] = settings[i++];
    m_nTickerMode[1] = settings[i++];
    for (auto& line : m_bLineTicker) {
        line[0] = settings[i++];
        line[1] = settings[i++];
    }
    m_bShowDetails = settings[i];
}

void CMessageTexts_New::GetTextWindow(int* firstRow, int* endRow, int* firstColumn, int* endColumn) const
{
    *firstRow = 1;
    *endRow = MT_ROWS;
    *firstColumn = 1;
    *endColumn = MT_COLUMNS;
}

const CObList& CMessageTexts_New::GetPageWidgets(int set, int line) const
{
    // Reads the bank, not the shown lines, so edits in the grid appear here only after
    // CopyGridToShownSet. An out-of-range set or line falls back to index 0.
    return m_Grid.m_CharSetWidgets[set == 1 ? 1 : 0][line < 0 || line > 3 ? 0 : line];
}

// ------------------------------------------------------------------ values in and out

void CMessageTexts_New::FillFromBlock(CBlockObj* block)
{
    CMsgTextPageBase::FillFromBlock(block);
    // A block of another kind leaves the current settings as they are.
    if (auto* text = dynamic_cast<CBlockMSGTEXT*>(block))
        SetTextSettings(text->m_nSettings);
}

void CMessageTexts_New::CopyGridToShownSet()
{
    const int set = m_nShownSet;
    // Starts at 1 because row 0 and column 0 are the fixed cells, whose stored texts stay
    // untouched.
    for (int r = 1; r < MT_ROWS; ++r)
        for (int c = 1; c < MT_COLUMNS; ++c)
            m_strLcdText[set][r][c] = m_Grid.GetItemText(r, c);
    // Every shown widget goes into the bank, graphs too (they name no block).
    for (int line = 0; line < 4; ++line) {
        // Without emptying the bank first, each further call would add the same widgets again.
        DeleteWidgets(m_Grid.m_CharSetWidgets[set][line]);
        CopyWidgets(m_Grid.m_LineWidgets[line], m_Grid.m_CharSetWidgets[set][line]);
    }
    for (auto& line : m_Grid.m_LineWidgets)
        for (CWidget* w : line)
            w->m_bSelected = 0;
}

void CMessageTexts_New::PackRecord(ParamRecordSet& records)
{
    // Before the window exists there is nothing to read, and the members already hold the values.
    // With a window, the controls and the grid must be read before the settings are packed below.
    if (GetSafeHwnd()) {
        ReadTickerControls(m_nShownSet);
        CopyGridToShownSet();
    }
    CMsgTextPageBase::PackRecord(records);
    MessageTextParamRecord& rec = records.messageText;
    // The record gets a pointer to this page, not a copy, so it is good only while the page lives.
    rec.m_pPageNew = this;
    GetTextSettings(rec.m_nTextSettings);
}

// ------------------------------------------------------------------ the dialog

void CMessageTexts_New::DoDataExchange(CDataExchange* pDX)
{
    CMsgTextPageBase::DoDataExchange(pDX);
    // Must come before the ticker controls, because the value exchanged here picks the set they
    // belong to.
    DDX_Radio(pDX, IDC_MT_SET1, m_nShownSet);
    DDX_Check(pDX, IDC_MT_SET1_ENABLE, m_bSetEnabled[0]);
    DDX_Check(pDX, IDC_MT_SET2_ENABLE, m_bSetEnabled[1]);
    // With no radio checked the exchange gives -1, and this keeps the array index at 0.
    const int set = m_nShownSet == 1 ? 1 : 0;
    DDX_Radio(pDX, IDC_MT_BY_CHAR, m_nTickerMode[set]);
    for (int line = 0; line < 4; ++line)
        DDX_Check(pDX, kLineChecks[line], m_bLineTicker[line][set]);
    DDX_Check(pDX, IDC_MT_DETAILS, m_bShowDetails);
    DDX_Control(pDX, IDC_MT_SCOPE, m_btnScope);
    DDX_Control(pDX, IDC_MT_POINTER, m_btnPointer);
}

BOOL CMessageTexts_New::OnInitDialog()
{
    CMsgTextPageBase::OnInitDialog();
    m_Grid.m_bAllowDragAndDrop = TRUE;
    m_Grid.GetDefaultCell(CGridModel::DEFAULT_NORMAL)->m_crBack = kGridBackground;
    m_Grid.m_bEditable = TRUE;
    m_Grid.m_bTrackFocusCell = TRUE;
    m_Grid.m_bFrameFocus = TRUE;
    m_Grid.m_bEnableSelection = TRUE;
    m_Grid.SetRowCount(MT_ROWS);
    m_Grid.SetColumnCount(MT_COLUMNS);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(1);
    // The texts go in before AutoSize, so that the cells are measured with their contents.
    LoadGridFromSet(m_nShownSet);
    m_Grid.AutoSize();
    m_Grid.SetFocusCell(1, 1);
    // The fixed column and row stay in the grid at size zero, so text cells keep counting from 1.
    // ExpandToFit comes after this and spreads the space over what is left visible.
    m_Grid.SetColumnWidth(0, 0);
    m_Grid.SetRowHeight(0, 0);
    m_Grid.ExpandToFit(TRUE);

    FillLists();
    // The widgets: the block's own, fitted to this grid, in the two banks.
    if (CBlockMSGTEXT* block = GetMessageBlock()) {
        for (int set = 0; set < 2; ++set)
            for (int line = 0; line < 4; ++line) {
                CObList& bank = m_Grid.m_CharSetWidgets[set][line];
                DeleteWidgets(bank);
                for (CObject* o : block->GetWidgetVector(set * 4 + line)) {
                    auto* w = dynamic_cast<CWidget*>(o);
                    if (!w)
                        continue;
                    // The copy is fitted to this grid; the block's own widget stays as stored.
                    auto* copy = new CWidget;
                    w->CopyTo(copy);
                    copy->m_bSelected = 0;
                    // Both ends of the range are inclusive, hence the - 1. A one-line widget at
                    // row 2, column 5 with width 4 covers columns 5 to 8 of row 2.
                    const CCellRange range(w->m_nRow, w->m_nCol, w->m_nRow + w->GetLineCount() - 1,
                                           w->m_nCol + w->m_nWidth - 1);
                    CRect rect;
                    // When the grid gives no rectangle for the range, the copy is left with the
                    // one it had.
                    if (m_Grid.GetCellRangeRect(&range, &rect))
                        copy->m_rect = rect;
                    bank.AddTail(copy);
                }
            }
        // The shown lines are copied from the bank, so this has to wait until the banks are
        // filled.
        ShowBank(m_nShownSet);
    }
    EnableNameEdit();
    // At most one radio is greyed, so the other set can still be chosen.
    if (!m_bSetEnabled[0])
        GetDlgItem(IDC_MT_SET1)->EnableWindow(FALSE);
    else if (!m_bSetEnabled[1])
        GetDlgItem(IDC_MT_SET2)->EnableWindow(FALSE);
    auto kindName = [](int kind) -> const char16_t* {
        return kind == 0 ? u"Simplfied Chinese" : kind == 1 ? u"Traditional Chinese" : u"English,Spanish,...";
    };
    // Without a document both kinds are 0 and take the first name.
    const int kinds[2] = {m_pDoc ? m_pDoc->m_MsgTextSettings[0] : 0, m_pDoc ? m_pDoc->m_MsgTextSettings[1] : 0};
    for (int set = 0; set < 2; ++set) {
        CWnd* radio = GetDlgItem(static_cast<int>(set == 0 ? IDC_MT_SET1 : IDC_MT_SET2));
        CString caption;
        radio->GetWindowText(caption);
        // The kind is appended to the caption from the dialog template, so this may run only once
        // per window.
        radio->SetWindowText(caption + kindName(kinds[set]));
    }
    // The two buttons carry the characters themselves: U+2103 is the degree Celsius sign and
    // U+2584 the lower half block.
    SetDlgItemText(IDC_MT_SPECIAL, CString(u'\u2103'));
    SetDlgItemText(IDC_MT_BAR, CString(u'\u2584'));
    m_btnScope.SetIcons(IDI_MT_SCOPE, 0);
    m_btnScope.SetFlatLook(TRUE, TRUE);
    m_btnPointer.SetIcons(IDI_MT_POINTER, 0);
    m_btnPointer.SetFlatLook(TRUE, TRUE);
    m_Grid.m_bDisplayMode = FALSE;
    // Series bytes from 0x53 up get the RAM button. Without a document it is hidden, and its hint
    // is then left out below.
    const BOOL ram = m_pDoc && m_pDoc->GetSeriesByte() >= 0x53;
    if (!ram)
        GetDlgItem(IDC_MT_RAM)->ShowWindow(SW_HIDE);
    AddHints({IDC_MT_PRIORITY, IDC_MT_ACKNOWLEDGE, IDC_MT_ITEMS, IDC_MT_OWN_ITEMS, IDC_MT_INSERT, IDC_MT_SPECIAL,
              IDC_MT_BAR, IDC_MT_AI, IDC_MT_IOSTATUS, IDC_MT_SCALETIME, IDC_MT_AM, IDC_MT_SCOPE, IDC_MT_POINTER,
              IDC_MT_GRAPH});
    if (ram)
        AddHints({IDC_MT_RAM});
    return TRUE;
}

void CMessageTexts_New::LoadGridFromSet(int set)
{
    // The first pass clears the double-width marks in the whole grid and the second sets them. In
    // a single pass, the mark put on the next cell would be wiped as soon as the loop reached that
    // cell.
    for (int r = 0; r < MT_ROWS; ++r)
        for (int c = 0; c < MT_COLUMNS; ++c) {
            GridItem item;
            item.row = r;
            item.col = c;
            item.mask = GVIF_TEXT | GVIF_FGCLR | GVIF_BKCLR;
            item.strText = m_strLcdText[set][r][c];
            item.crFgClr = RGB(0, 0, 0);
            // Column 12 is the last of the left half and column 13 the first of the right.
            item.crBkClr = c <= 12 ? kLeftHalf : kRightHalf;
            m_Grid.SetItem(&item);
            m_Grid.SetItemState(r, c, m_Grid.GetItemState(r, c) & ~(CELL_WIDE_FIRST | CELL_WIDE_SECOND));
        }
    // A Chinese character takes its cell and the next.
    for (int r = 0; r < MT_ROWS; ++r)
        for (int c = 0; c < MT_COLUMNS; ++c) {
            const CString& text = m_strLcdText[set][r][c];
            // Characters below 0x80 are skipped without a class lookup; of the others, only class
            // 1 takes two cells.
            if (text.IsEmpty() || text[0] < 0x80 || GetCharSetClass(text[0]) != 1)
                continue;
            m_Grid.SetItemState(r, c, m_Grid.GetItemState(r, c) | CELL_WIDE_FIRST);
            // A wide character in the last column has no neighbour to mark.
            if (c + 1 < MT_COLUMNS)
                m_Grid.SetItemState(r, c + 1, m_Grid.GetItemState(r, c + 1) | CELL_WIDE_SECOND);
        }
}

// Replaces the shown lines with copies of a bank. Because the two lists never share a widget, each
// can be deleted without harming the other. Unsaved changes in the shown lines are lost, so
// callers store them first when they matter.
void CMessageTexts_New::ShowBank(int set)
{
    for (int line = 0; line < 4; ++line) {
        DeleteWidgets(m_Grid.m_LineWidgets[line]);
        CopyWidgets(m_Grid.m_CharSetWidgets[set][line], m_Grid.m_LineWidgets[line]);
    }
    // The current widget may be one of those just deleted.
    m_Grid.m_pCurWidget = nullptr;
    m_Grid.Refresh();
}

void CMessageTexts_New::ReadTickerControls(int set)
{
    // Mode 0 is by character and 1 by line; with neither radio checked the result is 1.
    m_nTickerMode[set] = IsDlgButtonChecked(IDC_MT_BY_CHAR) ? 0 : 1;
    for (int line = 0; line < 4; ++line)
        m_bLineTicker[line][set] = IsDlgButtonChecked(static_cast<int>(kLineChecks[line])) ? 1 : 0;
}

// The reverse of ReadTickerControls. It overwrites the controls, so the set shown before must have
// been read or given up by then.
void CMessageTexts_New::ShowTickerControls(int set)
{
    CheckRadioButton(IDC_MT_BY_CHAR, IDC_MT_BY_LINE, m_nTickerMode[set] ? IDC_MT_BY_LINE : IDC_MT_BY_CHAR);
    for (int line = 0; line < 4; ++line)
        CheckDlgButton(static_cast<int>(kLineChecks[line]), m_bLineTicker[line][set] ? 1 : 0);
}

// ------------------------------------------------------------------ the character sets

void CMessageTexts_New::SwitchCharSet(int from, int to, BOOL clearFrom)
{
    // Keep the set being left: texts, ticker settings and widgets.
    for (int r = 0; r < MT_ROWS; ++r)
        for (int c = 0; c < MT_COLUMNS; ++c) {
            // Clearing empties only the text cells; row 0 and column 0 keep their texts either
            // way.
            m_strLcdText[from][r][c] = clearFrom && r > 0 && c > 0 ? CString() : m_Grid.GetItemText(r, c);
            // Only the fixed-cell flags survive, so no selection or double-width mark of the old
            // set carries over.
            m_Grid.SetItemState(r, c, m_Grid.GetItemState(r, c) & (CELL_FIXED | CELL_FIXEDROW | CELL_FIXEDCOL));
        }
    // The controls still show the old settings here, so a cleared set gets zeros instead of being
    // read from them.
    if (clearFrom) {
        m_nTickerMode[from] = 0;
        for (auto& line : m_bLineTicker)
            line[from] = 0;
    } else {
        ReadTickerControls(from);
    }
    // The order matters: the bank is emptied, refilled from the shown lines, and only then are
    // those deleted. When clearing, the refill is skipped and the bank stays empty.
    for (int line = 0; line < 4; ++line) {
        DeleteWidgets(m_Grid.m_CharSetWidgets[from][line]);
        if (!clearFrom)
            CopyWidgets(m_Grid.m_LineWidgets[line], m_Grid.m_CharSetWidgets[from][line]);
        DeleteWidgets(m_Grid.m_LineWidgets[line]);
    }
    m_Grid.m_pCurWidget = nullptr;
    // Show the other set.
    LoadGridFromSet(to);
    m_Grid.SetFocusCell(1, 1);
    // Selecting one cell, taking its selected flag away and then setting an empty range leaves the
    // focus on cell 1,1 with nothing selected.
    m_Grid.SetSelectedRange(1, 1, 1, 1);
    m_Grid.SetItemState(1, 1, m_Grid.GetItemState(1, 1) & ~CELL_SELECTED);
    m_Grid.SetSelectedRange(-1, -1, -1, -1);
    // Changed only after the old set is stored, so the grid and the shown-set number agree again
    // from here on.
    m_nShownSet = to;
    ShowTickerControls(to);
    ShowBank(to);
    CheckRadioButton(IDC_MT_SET1, IDC_MT_SET2, to == 0 ? IDC_MT_SET1 : IDC_MT_SET2);
    SetModified(TRUE);
}

void CMessageTexts_New::OnEnableSet(int set)
{
    const UINT check = set == 0 ? IDC_MT_SET1_ENABLE : IDC_MT_SET2_ENABLE;
    const UINT other = set == 0 ? IDC_MT_SET2_ENABLE : IDC_MT_SET1_ENABLE;
    const UINT radio = set == 0 ? IDC_MT_SET1 : IDC_MT_SET2;
    // At least one set stays enabled.
    if (!IsDlgButtonChecked(static_cast<int>(other))) {
        // The click has already unchecked the box, so it is checked again and nothing else
        // changes.
        CheckDlgButton(static_cast<int>(check), 1);
        return;
    }
    // The box has toggled before this handler runs, so a checked box means the set has just been
    // enabled.
    if (IsDlgButtonChecked(static_cast<int>(check))) {
        m_bSetEnabled[set] = 1;
        GetDlgItem(static_cast<int>(radio))->EnableWindow(TRUE);
        SetModified(TRUE);
        return;
    }
    // On any answer but Yes the box is checked again, and the contents stay.
    if (AfxMessageBox(u"The contents for this character set will be deleted.\nAre you sure?", MB_YESNO) != IDYES) {
        CheckDlgButton(static_cast<int>(check), 1);
        return;
    }
    m_bSetEnabled[set] = 0;
    const int otherSet = 1 - set;
    // Clearing the shown set has to move the grid to the other one, which is known to be enabled
    // from the test above.
    if (m_nShownSet == set) {
        SwitchCharSet(set, otherSet, TRUE);
    } else {
        // The shown set stays in the grid as edited (nothing is reloaded); only the cleared set goes.
        for (int r = 0; r < MT_ROWS; ++r)
            for (int c = 0; c < MT_COLUMNS; ++c)
                m_strLcdText[set][r][c] = r > 0 && c > 0 ? CString() : m_strLcdText[set][r][c];
        m_nTickerMode[set] = 0;
        for (auto& line : m_bLineTicker)
            line[set] = 0;
        for (auto& line : m_Grid.m_CharSetWidgets[set])
            DeleteWidgets(line);
    }
    GetDlgItem(static_cast<int>(radio))->EnableWindow(FALSE);
    SetModified(TRUE);
}

// ------------------------------------------------------------------ OK

void CMessageTexts_New::OnOK()
{
    // Runs before any copying, so that the bank and the block receive the same widgets.
    DropUnplacedWidgets();
    const int shown = m_nShownSet;
    // The shown set's texts and bank, for the values the sheet copies back.
    CopyGridToShownSet();
    // The block owns the widgets in its vectors, so the old ones are deleted and separate copies
    // go in. The page's own lists stay intact and can be freed independently.
    if (CBlockMSGTEXT* block = GetMessageBlock()) {
        for (int line = 0; line < 4; ++line) {
            for (int set = 0; set < 2; ++set) {
                CObArray& vector = block->GetWidgetVector(set * 4 + line);
                for (CObject* o : vector)
                    delete o;
                vector.RemoveAll();
                // The shown set is taken from the live lines, the other from its bank.
                const CObList& from = set == shown ? static_cast<const CObList&>(m_Grid.m_LineWidgets[line])
                                                   : static_cast<const CObList&>(m_Grid.m_CharSetWidgets[set][line]);
                for (CObject* o : from) {
                    auto* copy = new CWidget;
                    static_cast<CWidget*>(o)->CopyTo(copy);
                    copy->m_bSelected = 0;
                    vector.Add(copy);
                }
            }
        }
    }
    // The controls belong to the shown set only; the other set's ticker settings are already in
    // the members.
    ReadTickerControls(shown);
    CMsgTextPageBase::OnOK();
}

// ------------------------------------------------------------------ special characters

BOOL CMessageTexts_New::PreTranslateMessage(MSG* pMsg)
{
    // A press anywhere on the page dismisses the picker.
    if ((pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_RBUTTONDOWN) && m_pSpecialChars)
        CloseSpecialChars(0);
    // The press is passed on after the picker closes, so it still does its normal work.
    return CMsgTextPageBase::PreTranslateMessage(pMsg);
}

void CMessageTexts_New::OnSpecialChars()
{
    // Only one picker is open at a time.
    if (m_pSpecialChars)
        return;
    m_pSpecialChars = new CSpecialCharDlg(this, this);
    if (!m_pSpecialChars->Create(IDD_SPECIAL_CHARS, this)) {
        // Forgetting the picker after a failed Create lets the next click try again.
        m_pSpecialChars = nullptr;
        return;
    }
    m_pSpecialChars->ShowWindow(SW_SHOW);
}

// Closes the picker and, for a character other than 0, first writes it into the cursor cell. The
// character is dropped without a message if the cell lies outside rows 1 to 4, is half of a
// double-width pair, or is covered by a widget on that line.
void CMessageTexts_New::CloseSpecialChars(char16_t ch)
{
    if (m_pSpecialChars && ch != 0) {
        const CCellID cell = GetCursorCell();
        BOOL free = m_Grid.IsValid(cell) && cell.row >= 1 && cell.row <= 4 &&
                    !(m_Grid.GetItemState(cell.row, cell.col) & (CELL_WIDE_FIRST | CELL_WIDE_SECOND));
        // A widget at column 5 with width 4 blocks columns 5 to 8, and column 9 is free.
        if (free)
            for (CWidget* w : m_Grid.m_LineWidgets[cell.row - 1])
                if (cell.col >= w->m_nCol && cell.col < w->m_nCol + w->m_nWidth)
                    free = FALSE;
        if (free) {
            m_Grid.SetItemText(cell.row, cell.col, CString(ch));
            m_Grid.RedrawCell(cell.row, cell.col);
        }
    }
    // The member is cleared before the window is destroyed, so a call that comes back here during
    // the destruction finds no picker and does nothing.
    CSpecialCharDlg* picker = m_pSpecialChars;
    m_pSpecialChars = nullptr;
    if (picker && picker->GetSafeHwnd())
        picker->DestroyWindow();
}
