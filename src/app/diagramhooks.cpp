/*
 * Looks the diagram classes up by name at each call; while none is registered, no view counts as a
 * diagram view.
 */
#include "app/diagramhooks.h"

#include "platform/ui/view.h"

const CRuntimeClass* DiagramFrameClass() { return CRuntimeClass::FromName("CChildFrame"); }

const CRuntimeClass* DiagramViewClass() { return CRuntimeClass::FromName("CZorelView"); }

BOOL IsDiagramView(const CView* view)
{
    const CRuntimeClass* cls = DiagramViewClass();
    return view && cls && view->IsKindOf(cls);
}
