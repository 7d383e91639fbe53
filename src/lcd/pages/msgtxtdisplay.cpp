/*
 * Shows one message text of a running program in a read-only LCD grid, where a timer repaints the
 * widgets and the cells stay as drawn. The texts must arrive through SetCellText before
 * OnInitDialog, which builds the grid, copies the block's widgets and starts the timer. Each set
 * has a bank of widget copies, and m_LineWidgets holds a second copy of the shown set's widgets.
 * ShowCharSet moves the drawn traces between the two when the set changes. The parameter editor
 * refers to a shown widget, so it is closed before those widgets go.
 */
#include "lcd/pages/msgtxtdisplay.h"

#include "app/textmaps.h"
#include "blocks/blockiface.h"
#include "blocks/kinds/msgtext.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "lcd/gridctrl_param.h"
#include "lcd/pages/msgtxtparamdlg.h"
#include "lcd/widget.h"
#include "properties/sheethost.h"
#include "resources/msgtextdisplay_ids.h"

// Shared by the display pages: a change made on one applies to the others when they next draw.
int g_nMsgTextDisplayLook = 0;

IMPLEMENT_DYNAMIC(CMsgTxtDisplay, CPropertyPage)
IMPLEMENT_DYNAMIC(CMsgTxtDisplay_New, CMsgTxtDisplay)

namespace {

constexpr COLORREF kDefaultBack = 0xE0FFFF;
// Written as blue, green, red: 0x559D55 is RGB(85, 157, 85), and 0xADAA74 below is RGB(116, 170,
// 173).
constexpr COLORREF kLcdGreen = 0x559D55;
constexpr COLORREF kLcdRightHalf = 0xADAA74;

bool IsWide(const CString& text)
{
    return !text.IsEmpty() && text[0] >= 0x80 && GetCharSetClass(text[0]) == 1;
}

// Rows a widget covers, counted from its own row: a graph at row 1 fills rows 1 to 4.
int LinesOf(const CWidget* w)
{
    return w->m_nKind == WK_GRAPH ? 4 : w->m_nKind == WK_SCOPE || w->m_nKind == WK_POINTER ? 3 : 1;
}

void ClearList(CGridModel::CWidgetList& list)
{
    for (CWidget* w : list)
        delete w;
    list.RemoveAll();
}

// The comma expression registers the page maker during static initialisation and then yields true.
const bool kInstalled = (SetMsgTextDisplayPageFactory(&CreateMsgTextDisplayPage), true);

} // namespace

CMsgTextDisplayPage* CreateMsgTextDisplayPage(BOOL newer)
{
    if (newer)
        return new CMsgTxtDisplay_New;
    return new CMsgTxtDisplay;
}

CMsgTxtDisplay::CMsgTxtDisplay() : CMsgTxtDisplay(IDD_MSGTXT_DISPLAY, FALSE) {}

// The column counts include the hidden column 0, so 25 means 24 text columns and 13 means 12.
CMsgTxtDisplay::CMsgTxtDisplay(UINT nIDTemplate, BOOL newer)
    : CMsgTextDisplayPage(nIDTemplate), m_bNewer(newer), m_nColumns(newer ? 25 : 13)
{
    (void)kInstalled;
}

CMsgTxtDisplay_New::CMsgTxtDisplay_New() : CMsgTxtDisplay(IDD_MSGTXT_DISPLAY_NEW, TRUE) {}

// FALSE closes the editor without writing its values.
CMsgTxtDisplay::~CMsgTxtDisplay() { m_Grid.CloseParamEditor(FALSE); }

void CMsgTxtDisplay::SetCellText(int set, int row, int column, const CString& text)
{
    // Indexes outside the array are ignored. The text is only stored; the grid takes it up at the
    // next FillCells.
    if (set >= 0 && set < 2 && row >= 0 && row < 5 && column >= 0 && column < 25)
        m_strLcdText[set][row][column] = text;
}

CZorelDoc* CMsgTxtDisplay::GetGridDocument() const
{
    return m_pSheetHost ? m_pSheetHost->GetSheetDocument() : nullptr;
}

void CMsgTxtDisplay::OnDisplayModeDblClk(CGridCtrl* grid) { OpenParamEditorOnDoubleClick(grid); }

void CMsgTxtDisplay::PlaceParamEditor()
{
    // With no editor open the cast gives null and nothing happens.
    if (auto* editor = dynamic_cast<CMsgTxtParamDlg*>(m_Grid.m_pParamEditor))
        editor->PlaceOverWidget();
}

void CMsgTxtDisplay::CreateGrid()
{
    CRect rect(7, 7, 300, 120);
    // The template's placeholder gives the grid its position, and is destroyed so that the grid
    // can take over its ID. The fixed rectangle above serves when there is none.
    if (CWnd* placeholder = GetDlgItem(IDC_MTD_GRID)) {
        placeholder->GetWindowRect(&rect);
        ScreenToClient(&rect);
        placeholder->DestroyWindow();
    }
    m_Grid.Create(rect, this, IDC_MTD_GRID);
}

// Writes a set's texts and colours, then marks the double-width pairs on the newer page. It only
// adds marks, so the caller must have cleared those of an earlier set.
void CMsgTxtDisplay::FillCells(int set)
{
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < m_nColumns; ++column) {
            GridItem item;
            item.mask = GVIF_TEXT | GVIF_FGCLR | GVIF_BKCLR;
            item.row = row;
            item.col = column;
            item.strText = m_strLcdText[set][row][column];
            item.crFgClr = 0;
            item.crBkClr = m_bNewer && column >= 13 ? kLcdRightHalf : kLcdGreen;
            m_Grid.SetItem(&item);
        }
    }
    if (!m_bNewer)
        return;
    for (int row = 0; row < 5; ++row) {
        // Stops one short of the end because a pair needs a second cell. After a pair at columns 3
        // and 4 the extra step goes on with column 5, so a second half is never taken for a first.
        for (int column = 0; column + 1 < m_nColumns; ++column) {
            if (!IsWide(m_strLcdText[set][row][column]))
                continue;
            m_Grid.SetItemState(row, column, m_Grid.GetItemState(row, column) | CELL_WIDE_FIRST);
            m_Grid.SetItemState(row, column + 1, m_Grid.GetItemState(row, column + 1) | CELL_WIDE_SECOND);
            ++column;
        }
    }
}

void CMsgTxtDisplay::SetUpGrid()
{
    m_Grid.m_bAllowDragAndDrop = FALSE;
    if (CGridDefaultCell* cell = m_Grid.GetDefaultCell(CGridModel::DEFAULT_NORMAL))
        cell->m_crBack = kDefaultBack;
    m_Grid.SetVirtualMode(FALSE);
    m_Grid.SetRowCount(5);
    m_Grid.SetColumnCount(m_nColumns);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(1);
    // Set 0 matches the initial m_nShownSet, and the texts must be in before AutoSize measures
    // them.
    FillCells(0);
    m_Grid.AutoSize();
    m_Grid.m_bTrackFocusCell = TRUE;
    m_Grid.m_bFrameFocus = TRUE;
    m_Grid.m_bEnableSelection = TRUE;
    m_Grid.SetFocusCell(1, 1);
    m_Grid.SetSelectedRange(1, 1, 1, 1);
    // Row 0 and column 0 are hidden at size zero, and ExpandToFit then shares the space among the
    // rest.
    m_Grid.SetRowHeight(0, 0);
    m_Grid.SetColumnWidth(0, 0);
    m_Grid.ExpandToFit();
}

// Makes two separate copies of each widget of set 0, one for the bank and one for the shown line,
// since both lists delete what they hold. The order of the block's vector is kept in both, and
// ShowCharSet relies on it to pair them.
void CMsgTxtDisplay::CopyWidgets(CBlockMSGTEXT* text)
{
    // Only the copies are fitted to the grid: the file keeps the block's rectangles.
    auto copyOf = [this](CWidget* source) {
        auto* copy = new CWidget;
        source->CopyTo(copy);
        copy->m_bSelected = 0;
        // The range is inclusive: a three-row widget at row 2 with column 4 and width 6 spans rows
        // 2 to 4 and columns 4 to 9.
        CCellRange range(copy->m_nRow, copy->m_nCol, copy->m_nRow + LinesOf(copy) - 1,
                         copy->m_nCol + copy->m_nWidth - 1);
        CRect rect;
        if (m_Grid.GetCellRangeRect(&range, &rect))
            copy->m_rect = rect;
        return copy;
    };
    for (int set = 0; set < (m_bNewer ? 2 : 1); ++set)
        for (int line = 0; line < 4; ++line)
            for (CObject* o : text->GetWidgetVector(set * 4 + line))
                if (auto* source = dynamic_cast<CWidget*>(o))
                    m_Grid.m_CharSetWidgets[set][line].AddTail(copyOf(source));
    for (int line = 0; line < 4; ++line)
        for (CObject* o : text->GetWidgetVector(line))
            if (auto* source = dynamic_cast<CWidget*>(o))
                m_Grid.m_LineWidgets[line].AddTail(copyOf(source));
}

BOOL CMsgTxtDisplay::OnInitDialog()
{
    CMsgTextDisplayPage::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    // The starting size from which OnSize works out its differences.
    m_szClient = client.Size();
    CreateGrid();
    SetUpGrid();
    if (m_bNewer)
        CheckRadioButton(IDC_MTD_SET1, IDC_MTD_SET2, IDC_MTD_SET1);

    // The view that owns the sheet, whatever view is active by now.
    m_pView = dynamic_cast<IBlockView*>(m_pSheetHost);
    CZorelDoc* doc = m_pSheetHost ? m_pSheetHost->GetSheetDocument() : nullptr;
    // Without a view, a document or a message-text block of this number, the page shows its texts
    // with no widgets and no timer.
    if (m_pView && doc) {
        BuildParameterNames();
        if (auto* text = dynamic_cast<CBlockMSGTEXT*>(doc->GetBlockByNumber(m_nBlockNumber))) {
            CopyWidgets(text);
            SetTimer(MSGTXT_DISPLAY_TIMER, m_bNewer ? MSGTXT_DISPLAY_PERIOD_NEWER : MSGTXT_DISPLAY_PERIOD_OLDER);
        }
    }
    m_Grid.m_bDisplayMode = TRUE;
    // The look is shared, so opening a page sets it back to 0 for the others too.
    g_nMsgTextDisplayLook = 0;
    return TRUE;
}

void CMsgTxtDisplay::OnTimer(UINT_PTR nIDEvent)
{
    // The cells stay as they were drawn; only the widgets show live values.
    if (nIDEvent == MSGTXT_DISPLAY_TIMER && m_Grid.GetSafeHwnd())
        m_Grid.InvalidateWidgets();
    else
        CMsgTextDisplayPage::OnTimer(nIDEvent);
}

void CMsgTxtDisplay::OnDestroy()
{
    // The timer and the editor are stopped while the page's window still exists.
    KillTimer(MSGTXT_DISPLAY_TIMER);
    m_Grid.CloseParamEditor(FALSE);
    CMsgTextDisplayPage::OnDestroy();
}

// With an editor open the first press only closes it, and the look changes at the next press.
void CMsgTxtDisplay::OnDetails()
{
    if (m_Grid.m_pParamEditor)
        m_Grid.CloseParamEditor(FALSE);
    else
        g_nMsgTextDisplayLook = g_nMsgTextDisplayLook ? 0 : 1;
    if (m_Grid.GetSafeHwnd())
        m_Grid.Invalidate();
}

void CMsgTxtDisplay::ShowCharSet(int set)
{
    if (!m_bNewer || set < 0 || set > 1 || set == m_nShownSet)
        return;
    // The editor holds a shown widget, which goes now: it closes without writing.
    m_Grid.CloseParamEditor(FALSE);
    // The old set number is still needed to find the bank that receives the traces.
    const int from = m_nShownSet;
    for (int line = 0; line < 4; ++line) {
        CGridModel::CWidgetList& shown = m_Grid.m_LineWidgets[line];
        CGridModel::CWidgetList& bank = m_Grid.m_CharSetWidgets[from][line];
        int index = 0;
        for (CWidget* w : shown) {
            // The bank's copy at the same place keeps the trace drawn so far.
            POSITION pos = bank.FindIndex(index++);
            // The lists are matched by position, and a bank that is shorter leaves the surplus
            // traces unsaved.
            if (CWidget* kept = pos ? bank.GetAt(pos) : nullptr) {
                kept->m_nLastSample = w->m_nLastSample;
                kept->m_Samples = w->m_Samples;
                kept->m_nSamplePos = w->m_nSamplePos;
            }
        }
        ClearList(shown);
    }
    // FillCells only adds double-width marks, so those of the old set are wiped first.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < m_nColumns; ++column)
            m_Grid.SetItemState(row, column, 0);
    FillCells(set);
    for (int line = 0; line < 4; ++line) {
        for (CWidget* w : m_Grid.m_CharSetWidgets[set][line]) {
            auto* copy = new CWidget;
            w->CopyTo(copy);
            copy->m_bSelected = 0;
            // The samples and the write position go together, so the trace carries on where it
            // stopped when this set was last shown.
            copy->m_nLastSample = w->m_nLastSample;
            copy->m_Samples = w->m_Samples;
            copy->m_nSamplePos = w->m_nSamplePos;
            m_Grid.m_LineWidgets[line].AddTail(copy);
        }
    }
    m_nShownSet = set;
    if (m_Grid.GetSafeHwnd())
        m_Grid.Invalidate();
}

BOOL CMsgTxtDisplay::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        if (id == IDC_MTD_DETAILS) {
            OnDetails();
            return TRUE;
        }
        // The older page has no set buttons, so these IDs go on to the base class there.
        if (m_bNewer && (id == IDC_MTD_SET1 || id == IDC_MTD_SET2)) {
            ShowCharSet(id == IDC_MTD_SET1 ? 0 : 1);
            return TRUE;
        }
    }
    return CMsgTextDisplayPage::OnCommand(wParam, lParam);
}

BOOL CMsgTxtDisplay::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // A handler-info pointer means the framework is only asking who would handle the command, so
    // the grid gets the command only when there is none.
    if (!pHandlerInfo && m_Grid.RouteEditCommand(nID, nCode, pExtra))
        return TRUE;
    return CMsgTextDisplayPage::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMsgTxtDisplay::PreTranslateMessage(MSG* pMsg)
{
    // Enter moves on, as Tab does; it never closes the sheet.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && !m_Grid.m_pParamEditor) {
        NextDlgCtrl();
        return TRUE;
    }
    return CMsgTextDisplayPage::PreTranslateMessage(pMsg);
}

void CMsgTxtDisplay::OnSize(UINT nType, int cx, int cy)
{
    CMsgTextDisplayPage::OnSize(nType, cx, cy);
    // Sizes below 2, as when minimised, are ignored and leave the stored size alone. If no size
    // was stored yet, the first usable one is only remembered.
    if (cx < 2 || cy < 2 || m_szClient.cx == 0 || !m_Grid.GetSafeHwnd()) {
        if (cx >= 2 && cy >= 2 && m_szClient.cx == 0)
            m_szClient = CSize(cx, cy);
        return;
    }
    // Growing from 400 by 300 to 450 by 280 gives dx = 50 and dy = -20.
    const int dx = cx - m_szClient.cx, dy = cy - m_szClient.cy;
    CRect grid;
    m_Grid.GetWindowRect(&grid);
    ScreenToClient(&grid);
    // A grid already down to 20 in height or width is moved rather than shrunk further: at height
    // 20 with dy = -5 it goes up by 5 instead of becoming 15 high.
    const bool move = (grid.Height() <= 20 && (grid.top < 7 || dy <= 0)) ||
                      (grid.Width() <= 20 && (grid.left < 7 || dx <= 0));
    if (move)
        grid.OffsetRect(dx, dy);
    else
        grid.InflateRect(0, 0, dx, dy);
    m_Grid.MoveWindow(&grid, FALSE);
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (child == &m_Grid)
            continue;
        CRect r;
        child->GetWindowRect(&r);
        ScreenToClient(&r);
        // The other controls follow the right edge and keep their height on the page.
        r.OffsetRect(dx, 0);
        child->MoveWindow(&r, FALSE);
    }
    // Stored last, so the next call measures only the change since this one.
    m_szClient = CSize(cx, cy);
    Invalidate();
}
