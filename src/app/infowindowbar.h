// The information window: a docking bar at the bottom of the main frame
// whose edit control holds the running log of every exchange with the module.
#pragma once

#include "platform/ui/bars.h"
#include "platform/ui/controls.h"

class CInfoWindowBar : public CSizingControlBarG {
public:
    CEdit m_wndEdit;

    // Appends text at the end without rewriting what is there, then shows
    // the last four lines. Does nothing before the edit control exists.
    void Append(const CString& text);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnNcLButtonUp(UINT nHitTest, CPoint point) override;
};
