// Cut, Copy and Paste of the LCD grid: cell texts as Unicode text, one
// character per cell (tabs between cells, CR LF between rows); pasting and
// text drops follow the typing rules of the shown set.
#include "lcd/gridctrl.h"

#include "lcd/widget.h"
#include "platform/ui/controls_defs.h"
#include "platform/ui/oledrag.h"

namespace {
// Text of up to the longest clip the grid reads and its closing zero.
constexpr size_t kMaxClipBytes = (GRID_MAX_PASTE_CHARS + 1) * 2;

// Each UTF-16 unit goes out low byte first, as CF_UNICODETEXT expects on Windows: "A" (0x0041)
// becomes 41 00 and a tab 09 00. No closing zero is added here; CopyTextFromGrid appends one after
// the last row.
void AppendUnits(std::vector<BYTE>& out, const CString& s)
{
    for (int i = 0; i < s.GetLength(); ++i) {
        out.push_back(static_cast<BYTE>(s[i] & 0xFF));
        out.push_back(static_cast<BYTE>(s[i] >> 8));
    }
}
} // namespace

// Makes the change as a cell edit: the parent is asked first, the text is written, then
// ValidateEdit and the parent judge it. A negative answer from the parent refuses. PasteTextToGrid
// hands this method over as its cell writer, so a refusal leaves that cell as it was.
void CGridCtrl::ChangeCellText(int nRow, int nCol, const CString& str)
{
    if (!IsValid(nRow, nCol) || !IsCellEditable(nRow, nCol))
        return;
    if (SendMessageToParent(nRow, nCol, static_cast<int>(LVN_BEGINLABELEDITW)) < 0)
        return;
    const CString old = GetItemText(nRow, nCol);
    // An equal text stops here, so the cell is not marked modified and no end notification goes
    // out.
    if (old == str)
        return;
    // Taken before the write, because a refusal must bring back the state as well as the text.
    const UINT oldState = GetItemState(nRow, nCol);
    SetItemText(nRow, nCol, str);
    // The new text is already in the cell at this point, so a parent that reads the cell sees what
    // it is asked to accept. It is not asked when ValidateEdit has refused.
    if (ValidateEdit(nRow, nCol, str) && SendMessageToParent(nRow, nCol, static_cast<int>(LVN_ENDLABELEDITW)) >= 0) {
        SetItemState(nRow, nCol, GetItemState(nRow, nCol) | CELL_MODIFIED);
        RedrawCell(nRow, nCol);
    } else {
        SetItemText(nRow, nCol, old);
        SetItemState(nRow, nCol, oldState);
    }
}

// Builds the text for Cut, Copy and dragging out. Null means that nothing may be copied, and
// callers must then leave the cells alone; otherwise the caller owns the source. Two rows of two
// cells give a, tab, b, CR LF, c, tab, d.
std::unique_ptr<COleDataSource> CGridCtrl::CopyTextFromGrid()
{
    const CCellRange range = GetSelectedCellRange();
    if (!IsValid(range))
        return nullptr;
    // Widgets do not travel as text: a copy over one is refused while one is current.
    if (m_pCurWidget) {
        for (int line = 0; line < GRID_LCD_LINES; ++line) {
            // Widget list 0 belongs to grid row 1.
            const int row = line + 1;
            if (row < range.minRow || row > range.maxRow)
                continue;
            for (POSITION pos = m_LineWidgets[line].GetHeadPosition(); pos;) {
                const CWidget* w = m_LineWidgets[line].GetNext(pos);
                if (!w)
                    continue;
                // The last column is inclusive: a widget at column 5 with width 3 ends at 5 + 3 -
                // 1 = 7.
                const int last = w->m_nCol + w->m_nWidth - 1;
                if ((w->m_nCol >= range.minCol && w->m_nCol <= range.maxCol) ||
                    (last >= range.minCol && last <= range.maxCol)) {
                    AfxMessageBox(u"Copy/paste of parameters is not supported.", MB_ICONEXCLAMATION);
                    return nullptr;
                }
            }
        }
    }
    std::vector<BYTE> bytes;
    bool firstRow = true;
    for (int r = range.minRow; r <= range.maxRow; ++r) {
        if (GetRowHeight(r) <= 0)
            continue;
        // The break goes in front of each shown row but the first, so hidden rows leave no blank
        // lines and the text does not end in CR LF.
        if (!firstRow)
            AppendUnits(bytes, CString(u"\r\n"));
        firstRow = false;
        bool firstCol = true;
        for (int c = range.minCol; c <= range.maxCol; ++c) {
            if (GetColumnWidth(c) <= 0)
                continue;
            if (!firstCol)
                AppendUnits(bytes, CString(u"\t"));
            firstCol = false;
            // An unselected cell inside the range still has its tab and only lacks text, which
            // keeps the later columns in place.
            if (IsCellSelected(r, c))
                AppendUnits(bytes, GetItemText(r, c));
        }
    }
    bytes.insert(bytes.end(), {0, 0});
    auto source = std::make_unique<COleDataSource>();
    source->CacheData(CF_UNICODETEXT, std::move(bytes));
    return source;
}

// Returns TRUE only when PasteTextToCells reports success.
BOOL CGridCtrl::PasteTextToGrid(CCellID cell, COleDataObject* pDataObject, BOOL bSelectPastedCells)
{
    if (!IsValid(cell) || !IsCellEditable(cell) || !pDataObject || !pDataObject->IsDataAvailable(CF_UNICODETEXT))
        return FALSE;
    std::vector<BYTE> bytes;
    CString text;
    // A clip too long for the grid, or unreadable, counts as no text.
    if (!pDataObject->GetData(CF_UNICODETEXT, kMaxClipBytes, &bytes) || !GridTextFromUnicode(bytes, &text))
        return FALSE;
    const CGridCharRules rules = GetCharRules();
    const CGridPasteResult res = PasteTextToCells(*this, rules, cell, text,
                                                  [this](int r, int c, const CString& t) { ChangeCellText(r, c, t); });
    // Stands before the bOk test, so characters outside the set are reported even when the paste
    // fails.
    if (res.nNotInSet)
        AfxMessageBox(GridNotInSetMessage(res.nNotInSet, rules), MB_ICONEXCLAMATION);
    if (!res.bOk) {
        if (res.bResetSelection) {
            ClearSelection();
            Refresh();
        }
        return FALSE;
    }
    if (bSelectPastedCells && IsValid(res.range))
        SetSelectedRange(res.range, TRUE);
    else
        ClearSelection();
    Refresh();
    return TRUE;
}

void CGridCtrl::ClearSelection()
{
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            if (IsCellSelected(r, c)) {
                SetItemState(r, c, GetItemState(r, c) & ~CELL_SELECTED);
                OnCellChanged(r, c);
            }
}

void CGridCtrl::OnEditCut()
{
    if (!m_bEditable)
        return;
    // The cells are emptied only once a source exists; a refused copy must not lose their text.
    if (std::unique_ptr<COleDataSource> source = CopyTextFromGrid()) {
        source->SetClipboard();
        ClearSelectedCells();
    }
}

void CGridCtrl::OnEditCopy()
{
    if (std::unique_ptr<COleDataSource> source = CopyTextFromGrid())
        source->SetClipboard();
}

void CGridCtrl::OnEditPaste()
{
    if (!m_bEditable)
        return;
    // The paste starts at the top left of the selection, else at the focus cell, else at the first
    // cell that is not fixed.
    CCellID cell;
    const CCellRange range = GetSelectedCellRange();
    if (IsValid(range))
        cell = CCellID(range.minRow, range.minCol);
    else if (IsValid(GetFocusCell()))
        cell = GetFocusCell();
    else
        cell = GetTopleftNonFixedCell();
    if (!IsValid(cell))
        return;
    COleDataObject data;
    data.AttachClipboard();
    PasteTextToGrid(cell, &data, TRUE);
}

// TRUE means handled. The command itself is sent to the grid's own window, and SendMessage returns
// only after its handler has run.
BOOL CGridCtrl::RouteEditCommand(UINT nID, int nCode, void* pExtra)
{
    if ((nID != ID_EDIT_COPY && nID != ID_EDIT_CUT && nID != ID_EDIT_PASTE) || !GetSafeHwnd())
        return FALSE;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(pExtra))
            ui->Enable(nID == ID_EDIT_PASTE ? AfxGetClipboard()->IsFormatAvailable(CF_UNICODETEXT)
                                            : GetSelectedCount() > 0);
        return TRUE;
    }
    if (nCode != CN_COMMAND)
        return FALSE;
    SendMessage(WM_COMMAND, nID, 0);
    return TRUE;
}

void CGridCtrl::OnUpdateEditCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(GetSelectedCount() > 0); }

void CGridCtrl::OnUpdateEditCut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bEditable && GetSelectedCount() > 0); }

void CGridCtrl::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    const CCellID focus = GetFocusCell();
    pCmdUI->Enable(IsValid(focus) && IsCellEditable(focus) && AfxGetClipboard()->IsFormatAvailable(CF_UNICODETEXT));
}

