// The view's Delete command and its update rule.
#include "document/zoreldoc.h"
#include "editor/zorelview.h"

void CZorelView::OnEditClear()
{
    if (!IsEditable())
        return;
    DeleteSelection();
    SaveUndoSnapshot();
}

void CZorelView::OnUpdateEditClear(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((!m_selBlocks.IsEmpty() || !m_selLines.IsEmpty() || !m_selComments.IsEmpty()) && IsEditable());
}
