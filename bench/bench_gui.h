// What the benchmarks that draw need: an offscreen application, and a view
// of a document without a window, also in the simulation mode, so that the
// drawing shows live values.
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
    // Never destroyed: torn down at exit, after the start-up benchmark ran
    // the editor in it, it crashes deleting its input devices.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// A view of a document without a window, in the selection mode.
class WindowlessView : public CDiagramViewBase {
public:
    explicit WindowlessView(CZorelDoc* doc) : m_pDoc(doc) {}
    CZorelDoc* GetZorelDoc() const override { return m_pDoc; }
    BOOL GetCursorClientPos(CPoint*) const override { return FALSE; }
    CZorelDoc* m_pDoc;
};

class SimulatingView : public WindowlessView {
public:
    explicit SimulatingView(CZorelDoc* doc) : WindowlessView(doc) { m_nEditMode = EDIT_MODE_SIMULATION; }
};
