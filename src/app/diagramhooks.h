// Where the shell meets the diagram editor and the simulation: the classes
// of the diagram windows and what the main frame asks of the active diagram
// view and its child frame. The editor's and the simulation's classes
// register under their class names and implement these interfaces.
#pragma once

#include "blocks/blockiface.h"
#include "platform/afx.h"

class CControlBar;
class CView;
class CWnd;
class CFrameWnd;
class CZorelDoc;

// The child frame and the view of the two document templates: the runtime
// classes registered as "CChildFrame" and "CZorelView", null while the
// diagram editor is not part of the program (documents then have no window).
const CRuntimeClass* DiagramFrameClass();
const CRuntimeClass* DiagramViewClass();
// TRUE when the view is a diagram view.
BOOL IsDiagramView(const CView* view);

// What the main frame asks of a diagram view (CZorelView implements it).
class IDiagramViewState {
public:
    virtual ~IDiagramViewState() = default;
    // EDIT_MODE_SIMULATION and EDIT_MODE_ONLINE_TEST are the ones the shell tests.
    virtual int GetEditMode() const = 0;
    virtual CZorelDoc* GetDiagramDocument() const = 0;
    // Rebuilds this (new, function block) view's diagram from a ladder program.
    virtual void CopyDocumentFrom(CZorelDoc* ladder) { (void)ladder; }
    // The view's analog slider or value-entry popup was the other window of
    // an activation; the view closes it.
    virtual void CloseAnalogSlider() {}
    virtual void CloseValueEntry() {}
    virtual BOOL IsAnalogSlider(const CWnd* wnd) const { (void)wnd; return FALSE; }
    virtual BOOL IsValueEntry(const CWnd* wnd) const { (void)wnd; return FALSE; }
    // The Power button of the Simulation Control bar is held down; its
    // power return resets the simulated values.
    virtual BOOL IsPowerButtonDown() const { return FALSE; }
    virtual void ResetSimValues() {}
};

// The run-time bars of a diagram child frame (the simulation's child frame implements it).
class IDiagramFrameBars {
public:
    enum Bar { SimulationControl, OnlineTest, Inputs, Outputs };
    virtual ~IDiagramFrameBars() = default;
    // The bar's window, or null when the frame has none.
    virtual CControlBar* GetRunTimeBar(Bar bar) = 0;
    // Cleared when a bar is hidden, so the next clock tick repaints the bars.
    virtual void SetBarsPainted(BOOL painted) = 0;
};
