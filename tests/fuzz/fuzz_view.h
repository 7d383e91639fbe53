#pragma once

// A diagram view without a window, for fuzz runs that edit or lay out a document.

#include "document/zoreldoc.h"
#include "editor/viewbase.h"

class CFuzzView : public CDiagramViewBase {
public:
    explicit CFuzzView(CZorelDoc* doc) : m_pDoc(doc) {}
    CZorelDoc* GetZorelDoc() const override { return m_pDoc; }
    BOOL GetCursorClientPos(CPoint*) const override { return FALSE; }
    CZorelDoc* m_pDoc;
};
