// What the benchmarks that draw need: an offscreen application, and a view
// of a document in the simulation mode, so the drawing shows live values.
#pragma once

#include "editor/viewbase.h"

#include <QApplication>

#include <cstdlib>

inline void EnsureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "qf_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

class SimulatingView : public CDiagramViewBase {
public:
    explicit SimulatingView(CZorelDoc* doc) : m_pDoc(doc) { m_nEditMode = EDIT_MODE_SIMULATION; }
    CZorelDoc* GetZorelDoc() const override { return m_pDoc; }
    BOOL GetCursorClientPos(CPoint*) const override { return FALSE; }
    CZorelDoc* m_pDoc;
};
