// The child frame of a diagram window: holds one diagram view in the main
// window's MDI area, always shown maximised. The simulated clock and the
// run-time bars of a simulation or online test are not here yet: until the
// simulation brings them the frame has no bars (GetRunTimeBar answers null)
// and no simulated time (GetSimTime and FormatSimDateTime answer FALSE).
#pragma once

#include "app/diagramhooks.h"
#include "editor/diagramframe.h"
#include "platform/ui/frame.h"

class CChildFrame : public CMDIChildWnd, public IDiagramFrame, public IDiagramFrameBars {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();
    ~CChildFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void ActivateFrame(int nCmdShow = -1) override;

    // ---- IDiagramFrame
    void ClearSimTimeSet() override { m_bSimTimeSet = 0; }
    void ClearBarsPainted() override { m_bBarsPainted = 0; }

    // ---- IDiagramFrameBars
    CControlBar* GetRunTimeBar(Bar bar) override;
    void SetBarsPainted(BOOL painted) override { m_bBarsPainted = painted ? 1 : 0; }

    // Raised when the simulated time is set; the diagram drawing clears it.
    int m_bSimTimeSet = 0;
    // 0 until the first clock tick has repainted the run-time bars.
    int m_bBarsPainted = 0;

    DECLARE_MESSAGE_MAP()
};
