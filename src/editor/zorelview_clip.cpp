// The view's Copy, Cut, Paste and Delete commands with their update rules,
// and the context menu's Seperate and Join of jump-connector pairs.
#include "document/zoreldoc.h"
#include "editor/zorelview.h"

void CZorelView::OnEditClear()
{
    if (!IsEditable())
        return;
    // Delete first and save the undo level afterwards, so the new level holds the program without
    // the deleted objects.
    DeleteSelection();
    SaveUndoSnapshot();
}

void CZorelView::OnUpdateEditClear(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((!m_selBlocks.IsEmpty() || !m_selLines.IsEmpty() || !m_selComments.IsEmpty()) && IsEditable());
}

void CZorelView::OnEditCopy()
{
    if (IsEditable())
        CopySelection();
}

void CZorelView::OnEditCut()
{
    // The copy must succeed before anything is deleted, so a failed copy leaves the selection in
    // place. The deletion goes through OnEditClear, which gives Cut its single undo level.
    if (!IsEditable() || !CopySelection())
        return;
    OnEditClear();
}

void CZorelView::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    // Selected lines alone do not enable Copy, although they do enable Delete.
    pCmdUI->Enable((!m_selBlocks.IsEmpty() || !m_selComments.IsEmpty()) && IsEditable());
}

void CZorelView::OnEditPaste()
{
    if (IsEditable())
        PasteFromClipboard();
}

void CZorelView::OnUpdateEditPaste(CCmdUI* pCmdUI) { pCmdUI->Enable(IsEditable() && CanPaste()); }

void CZorelView::ApplyScrollSize() { UpdateScrollSizes(); }

void CZorelView::OnSeparate()
{
    if (IsEditable())
        CutOrJoinAt(m_ptLastClick);
}

void CZorelView::OnJoin()
{
    if (IsEditable() && JoinConnection())
        InvalidateDiagram();
}
