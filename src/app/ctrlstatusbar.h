// The main frame's status bar with child windows hosted in its panes (the
// module picture button and the series label), the painted label, and the
// two self-deleting pane controls.
#pragma once

#include "platform/ui/bars.h"
#include "platform/ui/bitmapbutton.h"
#include "platform/ui/controls.h"

#include <vector>

// One pane's description.
struct CtrlStatusPane {
    UINT nID = 0;
    int cxText = 0;
    UINT nStyle = 0;
    UINT nFlags = 0;
    CString strText;
};

// A window hosted in a pane.
struct CtrlPaneControl {
    HWND hWnd = nullptr;
    UINT nID = 0;
    BOOL bAutoDestroy = FALSE;
};

class CCtrlStatusBar : public CStatusBar {
    DECLARE_DYNAMIC(CCtrlStatusBar)
public:
    CCtrlStatusBar();
    ~CCtrlStatusBar() override;

    // A new pane of that id at that index (the end allowed); FALSE for an
    // index outside the bar or an id already there. Old panes keep their
    // id, style, width and text.
    BOOL AddPane(UINT nID, int nIndex);
    // Removes the pane and the first control hosted in it; never the last pane.
    BOOL RemovePane(UINT nID);
    BOOL AddPaneControl(HWND hWnd, UINT nID, BOOL bAutoDestroy);
    BOOL GetPaneInfoEx(int nIndex, CtrlStatusPane* pPane) const;
    // Also enables or disables the pane's controls by its style's disabled bit.
    BOOL SetPaneInfoEx(int nIndex, const CtrlStatusPane* pPane);
    // Moves every hosted control onto its pane.
    void RepositionControls();
    int GetPaneControlCount() const { return static_cast<int>(m_controls.size()); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

protected:
    void OnPaneLayoutChanged() override { RepositionControls(); }

private:
    std::vector<CtrlPaneControl*> m_controls;
};

// A static that paints its text itself: bold blue "Arial" with a light edge
// above left and a shadow below right, on the button face.
class CLabelStatic : public CStatic {
    DECLARE_DYNAMIC(CLabelStatic)
public:
    CLabelStatic();
    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    // The width of a text in the label's font.
    static int MeasureText(CWnd* pWnd, const CString& text);

private:
    CString m_strText; // the window text
};

// The pane controls delete themselves with their window and then clear the
// pointer the frame keeps to them (pSlot), so they are freed exactly once.
class CStatusPaneLabel : public CLabelStatic {
public:
    explicit CStatusPaneLabel(CWnd** pSlot) : m_pSlot(pSlot) {}
    void PostNcDestroy() override;

private:
    CWnd** m_pSlot;
};

class CStatusPaneButton : public CBitmapButton {
public:
    explicit CStatusPaneButton(CWnd** pSlot) : m_pSlot(pSlot) {}
    void PostNcDestroy() override;

private:
    CWnd** m_pSlot;
};
