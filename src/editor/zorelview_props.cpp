// Block Properties: the sheet of the selected block (modal while editing,
// modeless beside a running simulation) and the sheet of a diagram comment,
// with the view's list of open modeless sheets and their live values.
#include "editor/zorelview.h"

#include "document/zoreldoc.h"
#include "editor/paramrecords.h"
#include "editor/zoom.h"
#include "properties/allpropsheet.h"
#include "properties/comment.h"
#include "properties/laddersheet.h"
#include "properties/numexchangedlg.h"

#include <vector>

namespace {

// Copies the list into a vector, so a sheet that leaves the list during a walk does not disturb
// it. The cast is unchecked: only lists that hold nothing but CAllPropertySheet may be passed,
// which rules out the list of ladder sheets.
std::vector<CAllPropertySheet*> SheetsOf(const CObList& list)
{
    std::vector<CAllPropertySheet*> sheets;
    for (CObject* o : list)
        sheets.push_back(static_cast<CAllPropertySheet*>(o));
    return sheets;
}

} // namespace

// ------------------------------------------------------------------ IParamSheetHost

void CZorelView::CloseSheetPopups()
{
    CloseAnalogSlider();
    CloseValueEntry();
}

BOOL CZorelView::IsSheetPopup(const CWnd* wnd) const { return IsAnalogSlider(wnd) || IsValueEntry(wnd); }

BOOL CZorelView::SaveSheetSnapshot() { return SaveUndoSnapshot(); }

// Must run for each modeless sheet that goes, or the view keeps a dangling pointer. One sheet can
// be known in two places, in its list and in the pointer to the newest sheet, so all of them are
// checked. The address is only compared here and never followed, so it does not matter how far the
// sheet's destruction has come.
void CZorelView::OnParamSheetDestroyed(CWnd* sheet)
{
    for (CObList* list : {&m_modelessSheets, &m_modelessLadSheets}) {
        if (POSITION pos = list->Find(sheet))
            list->RemoveAt(pos);
    }
    if (m_pNewParamSheet == sheet)
        m_pNewParamSheet = nullptr;
    if (m_pNewLadSheet == sheet)
        m_pNewLadSheet = nullptr;
    if (m_pMsgTextsSheet == sheet)
        m_pMsgTextsSheet = nullptr;
    if (m_pTrendSheet == sheet)
        m_pTrendSheet = nullptr;
}

// ------------------------------------------------------------------ the command

void CZorelView::OnUpdateBlockProperties(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((m_pCurBlock || m_pCurComment) && m_nEditMode != EDIT_MODE_ONLINE_TEST);
}

CString CZorelView::GetSheetCaption()
{
    CZorelDoc* doc = GetDocument();
    if (!doc || !m_pCurBlock)
        return CString();
    CString caption = doc->GetOperandName(m_pCurBlock) + u" ";
    // Looked up with find, so an unknown kind adds no entry to the table. The caption is then the
    // operand name and the space alone.
    if (auto it = g_BlockKindNames.find(m_pCurBlock->m_nType); it != g_BlockKindNames.end())
        caption += it->second;
    return caption;
}

void CZorelView::OnBlockProperties()
{
    m_tip.ShowText(CString());
    if (m_nEditMode == EDIT_MODE_ONLINE_TEST)
        return;
    // A current comment comes first, and a current block follows with its own sheet after that.
    // The comment may be deleted inside this call, so it must not be used afterwards.
    if (m_pCurComment)
        RunCommentSheet(m_pCurComment);
    CBlockObj* block = m_pCurBlock;
    if (!block)
        return;
    // Ladder elements have a sheet class of their own and leave the function here, in simulation
    // too.
    if (InRange(block->m_nType, kLadderTypeFirst, kLadderTypeLast)) {
        RunLadderSheet(block);
        m_tip.ShowText(CString());
        InvalidateDiagram();
        return;
    }
    // During a simulation each block number gets at most one open sheet.
    if (m_nEditMode == EDIT_MODE_SIMULATION && IsParamSheetOpen())
        return;
    // A kind whose page is not built yet gets no sheet.
    if (HasBlockSheet(block->m_nType)) {
        const CString caption = GetSheetCaption();
        if (m_nEditMode == EDIT_MODE_SIMULATION) {
            // The order matters. NewParamSheet creates the sheet, which is filled before its
            // window appears. ShowParamSheet puts it in the list, and only then can
            // RefreshParamSheets find it and show the live value. If the window fails,
            // ShowParamSheet deletes the sheet, so m_pNewParamSheet must not be used after that
            // call.
            if (NewParamSheet(caption)) {
                m_pNewParamSheet->m_nBlockNumber = block->m_nNumber;
                m_pNewParamSheet->FillFromBlock(block);
                ShowParamSheet();
                RefreshParamSheets(block);
            }
        } else {
            CAllPropertySheet sheet(block->m_nType, caption, this, 0);
            sheet.m_nBlockNumber = block->m_nNumber;
            sheet.FillFromBlock(block);
            // The undo level is saved last, so the block's new values and the ranges passed on to
            // its inputs are undone in one step. Cancel leaves the block untouched.
            if (sheet.DoModal() == IDOK) {
                sheet.CopyToBlock(block);
                // An analog reader's new range reaches the inputs that feed it.
                PropagateAnalogRange(block);
                SaveUndoSnapshot();
            }
        }
    }
    m_tip.ShowText(CString());
    InvalidateDiagram();
}

void CZorelView::RunCommentSheet(CBlockComment* comment)
{
    CZorelDoc* doc = GetDocument();
    if (!doc)
        return;
    CInsCommentsPropSh sheet(u"Property", nullptr, 0);
    // The page works on copies of the text, color and font, so Cancel leaves the comment as it
    // was.
    sheet.m_page.m_strComment = comment->m_strText;
    sheet.m_page.m_crColor = comment->m_crText;
    sheet.m_page.m_lfFont = comment->m_logFont;
    if (sheet.DoModal() != IDOK)
        return;
    const CInsComments& page = sheet.m_page;
    // Confirming an empty text means deleting the comment.
    if (page.m_strComment.IsEmpty()) {
        // The comment goes, and Undo brings it back.
        if (POSITION pos = doc->m_commentList.Find(comment))
            doc->m_commentList.RemoveAt(pos);
        if (POSITION pos = m_selComments.Find(comment))
            m_selComments.RemoveAt(pos);
        // The comment has to be out of the document, the selection and the current pointer before
        // it is deleted, because the snapshot and the repaint that follow must not meet the freed
        // object.
        m_pCurComment = nullptr;
        delete comment;
        SaveUndoSnapshot();
        // Nothing left to run: the simulation ends.
        if (m_nEditMode == EDIT_MODE_SIMULATION && doc->m_blockList.IsEmpty() && doc->m_commentList.IsEmpty())
            EndSimulation();
    } else {
        comment->m_strText = page.m_strComment;
        // The size and line count are those the page measured, so they match the text and font
        // taken over with them.
        comment->m_size = CSize(page.m_nTextWidth, page.m_nTextHeight);
        comment->m_nLines = page.m_nLineCount;
        comment->m_crText = page.m_crColor;
        comment->m_logFont = page.m_lfFont;
        // Comes after the new size is stored, because the pages needed are worked out from it.
        GrowPagesFor(comment);
        SaveUndoSnapshot();
    }
    InvalidateDiagram();
}

// Adds pages until the comment's right and bottom edges fit, and never takes any away. The
// document is not checked here, so the caller must have one.
void CZorelView::GrowPagesFor(CBlockComment* comment)
{
    CZorelDoc* doc = GetDocument();
    const CSize page = doc->m_sizeScreen;
    // A page without a size cannot be counted in, and would lead to a division by zero below.
    if (page.cx <= 0 || page.cy <= 0)
        return;
    const int right = comment->m_ptPos.x + comment->m_size.cx;
    const int bottom = comment->m_ptPos.y + comment->m_size.cy;
    // References into the document's layout: writing to them changes the page counts themselves.
    int& across = doc->m_nPageLayout[0];
    int& down = doc->m_nPageLayout[1];
    const int totalWidth = page.cx * across, totalHeight = page.cy * down;
    if (right <= totalWidth && bottom <= totalHeight)
        return;
    // With pages 800 wide, one page across and a right edge of 1700, this gives 1700 / 800 + 1 = 3
    // pages. The maximum protects the direction that already fits: a right edge of 300 on three
    // pages would give 1, and stays 3.
    across = std::max(across, right / page.cx + 1);
    down = std::max(down, bottom / page.cy + 1);
    // The top left corner stays where it is; the diagram grows to the right and down only. The
    // scroll range has to follow, or the new pages could not be reached.
    doc->m_rectDiagram.right = doc->m_rectDiagram.left + page.cx * across;
    doc->m_rectDiagram.bottom = doc->m_rectDiagram.top + page.cy * down;
    UpdateScrollSizes();
}

// ------------------------------------------------------------------ modeless sheets

BOOL CZorelView::IsParamSheetOpen()
{
    // Sheets are matched by block number and not by address, so an open sheet depends on
    // RenumberParamSheet when its block gets another number.
    if (!m_pCurBlock)
        return FALSE;
    for (CAllPropertySheet* s : SheetsOf(m_modelessSheets)) {
        if (s->m_nBlockNumber == m_pCurBlock->m_nNumber)
            return TRUE;
    }
    return FALSE;
}

BOOL CZorelView::NewParamSheet(const CString& caption)
{
    if (IsParamSheetOpen() || !m_pCurBlock)
        return FALSE;
    // The view owns the new sheet only until ShowParamSheet, which must follow: it either lists
    // the sheet or deletes it. A sheet already open for the block refuses a second one.
    m_pNewParamSheet = new CAllPropertySheet(m_pCurBlock->m_nType, caption, this, 0);
    return TRUE;
}

void CZorelView::ShowParamSheet()
{
    if (!m_pNewParamSheet)
        return;
    // A style of -1 asks the property sheet for its default modeless style. On success the sheet
    // stays in m_pNewParamSheet as well as in the list, until OnParamSheetDestroyed clears both.
    if (m_pNewParamSheet->Create(this, static_cast<DWORD>(-1), 0)) {
        m_modelessSheets.AddTail(m_pNewParamSheet);
    } else {
        delete m_pNewParamSheet;
        m_pNewParamSheet = nullptr;
    }
}

BOOL CZorelView::RenumberParamSheet(int oldNumber, int newNumber)
{
    for (CAllPropertySheet* s : SheetsOf(m_modelessSheets)) {
        // Only the first sheet with the old number is changed; FALSE means that none was open.
        if (s->m_nBlockNumber == oldNumber) {
            s->m_nBlockNumber = newNumber;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CZorelView::HasOpenParamSheet(const CBlockObj* block) const
{
    // The same test as IsParamSheetOpen, but for a given block, which must not be null.
    for (CAllPropertySheet* s : SheetsOf(m_modelessSheets))
        if (s->m_nBlockNumber == block->m_nNumber)
            return TRUE;
    return FALSE;
}

void CZorelView::RefreshParamSheets(CBlockObj* block)
{
    if (!block)
        return;
    for (CAllPropertySheet* s : SheetsOf(m_modelessSheets)) {
        // A sheet showing its comment page has no place for the live value and is passed over.
        if (s->GetActivePage() == &s->m_pageComment || s->m_nBlockNumber != block->m_nNumber)
            continue;
        // The weekly timer shows its time on the cam page in front, if one is.
        CParamPage* page = s->m_pMainPage;
        if (s->m_pCamsPage[0]) {
            CPropertyPage* active = s->GetActivePage();
            const bool cam = active == s->m_pCamsPage[0] || active == s->m_pCamsPage[1] || active == s->m_pCamsPage[2];
            // With none of the three cam pages in front there is no page to write to, and the
            // sheet is skipped.
            page = cam ? static_cast<CParamPage*>(active) : nullptr;
        }
        CString text;
        if (!page || !FormatSheetValue(block, this, &text))
            continue;
        page->ShowCurrentValue(text);
        // One sheet per call: the first one that takes the value ends the walk.
        return;
    }
}

void CZorelView::CloseParamSheets()
{
    // Each sheet leaves its list as its window goes: walk a copy.
    std::vector<CWnd*> open;
    for (CObList* list : {&m_modelessSheets, &m_modelessLadSheets})
        for (CObject* o : *list)
            open.push_back(static_cast<CWnd*>(o));
    for (CWnd* w : open) {
        // The window is tested again just before it is destroyed, as closing an earlier sheet may
        // have taken it along.
        if (IsWindow(w->GetSafeHwnd()))
            w->DestroyWindow();
    }
    // Sheets normally remove themselves through OnParamSheetDestroyed; clearing the lists also
    // drops those that had no window left to destroy.
    m_modelessSheets.RemoveAll();
    m_modelessLadSheets.RemoveAll();
    for (CWnd** single : {&m_pMsgTextsSheet, &m_pTrendSheet}) {
        if (*single && IsWindow((*single)->GetSafeHwnd()))
            (*single)->DestroyWindow();
        *single = nullptr;
    }
    m_pNewParamSheet = nullptr;
    m_pNewLadSheet = nullptr;
    // Sheet work still waiting is dropped together with the sheets.
    m_runSheetWork.clear();
}

LRESULT CZorelView::OnBlockParams(WPARAM wParam, LPARAM lParam)
{
    // The message carries an address in lParam, so the sender has to keep the data alive until
    // this handler has run.
    return OnApplyBlockParams(static_cast<int>(wParam), reinterpret_cast<const void*>(lParam));
}

// ------------------------------------------------------------------ block number exchange

int CZorelView::CountExchangeableBlocks() const
{
    const CZorelDoc* doc = GetDocument();
    if (!doc || doc->m_nMode != DOC_MODE_FBD)
        return 0;
    int count = 0;
    for (CObject* o : doc->m_blockList) {
        const auto* b = static_cast<CBlockObj*>(o);
        // The comparison counts as 1 or 0. A block needs both the right class of type code and a
        // number within the function block range.
        count += CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2 &&
                 InRange(b->m_nNumber, kFunctionBlockFirst, kFunctionBlockLast);
    }
    return count;
}

void CZorelView::OnUpdateBlockNumberExchange(CCmdUI* pCmdUI) { pCmdUI->Enable(CountExchangeableBlocks() >= 2); }

void CZorelView::OnBlockNumberExchange()
{
    LeaveSpecialModes();
    // Counted again here, because the command may arrive without its menu entry having been
    // updated. With fewer than two such blocks there is nothing to swap.
    if (CountExchangeableBlocks() < 2)
        return;
    CBlockNumExchangeDlg dlg(this, this);
    // OK always swaps: the swap is one step that Undo takes back.
    if (dlg.DoModal() == IDOK)
        SaveUndoSnapshot();
    InvalidateDiagram();
}

// ------------------------------------------------------------------ ladder sheets

void CZorelView::RunLadderSheet(CBlockObj* element)
{
    const CString caption = GetSheetCaption();
    // In simulation the sheet is modeless and is filled before it is shown. It is built for
    // m_pCurBlock, so the element passed in must be the current block.
    if (m_nEditMode == EDIT_MODE_SIMULATION) {
        if (NewLadSheet(caption)) {
            m_pNewLadSheet->FillFromElement();
            ShowLadSheet();
        }
        return;
    }
    CPropShLadIO sheet(element, caption, this, 0);
    sheet.FillFromElement();
    if (sheet.DoModal() != IDOK)
        return;
    // The result tells whether the element could take the chosen operand. The undo level is saved
    // in both cases, and the message about a taken operand comes after it.
    const BOOL kept = sheet.CopyToElement();
    SaveUndoSnapshot();
    if (!kept)
        AfxMessageBox(IDS_OPERAND_TAKEN, MB_ICONEXCLAMATION);
}

BOOL CZorelView::IsLadSheetOpen()
{
    for (CObject* o : m_modelessLadSheets) {
        // Ladder sheets are matched by the element's address, so a new block number does not
        // affect them.
        if (static_cast<CPropShLadIO*>(o)->m_pElement == m_pCurBlock)
            return TRUE;
    }
    return FALSE;
}

BOOL CZorelView::NewLadSheet(const CString& caption)
{
    if (!m_pCurBlock || IsLadSheetOpen())
        return FALSE;
    // As with NewParamSheet, ShowLadSheet has to follow and either lists the sheet or deletes it.
    m_pNewLadSheet = new CPropShLadIO(m_pCurBlock, caption, this, 0);
    return TRUE;
}

void CZorelView::ShowLadSheet()
{
    if (!m_pNewLadSheet)
        return;
    if (m_pNewLadSheet->Create(this, static_cast<DWORD>(-1), 0)) {
        m_modelessLadSheets.AddTail(m_pNewLadSheet);
    } else {
        delete m_pNewLadSheet;
        m_pNewLadSheet = nullptr;
    }
}

BOOL CZorelView::LadderSheetHasSimPage(const CBlockObj* element) const
{
    for (CObject* o : m_modelessLadSheets) {
        auto* sheet = static_cast<CPropShLadIO*>(o);
        if (sheet->m_pElement == element)
            return sheet->m_pSimPage != nullptr;
    }
    return FALSE;
}
