/*
 * Opens the in-place parameter editor for the grid's current widget, provided its block allows it.
 * The editor is built by an installed factory, so that must be set first.
 */
#include "lcd/gridctrl_param.h"

#include "blocks/blockiface.h"
#include "blocks/blockobj.h"
#include "lcd/paramedit.h"
#include "lcd/widget.h"

namespace {
GridParamEditorFactory g_editorFactory = nullptr;
} // namespace

void SetGridParamEditorFactory(GridParamEditorFactory factory) { g_editorFactory = factory; }

BOOL CGridCtrl::OpenParamEditor()
{
    // TRUE does not prove that an editor was made: it is also returned when one is open or no
    // factory is set.
    if (m_pParamEditor || !g_editorFactory)
        return TRUE;
    m_pParamEditor = g_editorFactory(this);
    return TRUE;
}

BOOL OpenParamEditorOnDoubleClick(CGridCtrl* grid)
{
    CWidget* widget = grid ? grid->m_pCurWidget : nullptr;
    // The six special elements show no single parameter.
    if (!widget || widget->m_nKind <= WK_BARGRAPH || !widget->m_pBlock)
        return FALSE;
    IGridOwner* owner = grid->GetGridOwner();
    IBlockView* view = owner ? owner->GetGridView() : nullptr;
    IBlockDocument* doc = view ? view->GetBlockDocument() : nullptr;
    if (!ParamEditorOpensFor(widget->m_pBlock, widget->m_nItem, doc ? doc->GetSeriesByte() : 0, view != nullptr))
        return FALSE;
    return grid->OpenParamEditor();
}
