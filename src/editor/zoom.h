// Zoom and scroll arithmetic of the diagram view. Logical units are diagram
// units; the zoom maps them to device pixels.
#pragma once

#include "blocks/storedranges.h"
#include "platform/afx.h"

// Rounds half away from zero.
int RoundToInt(float x);
// The zoom limited to 0.25 .. 4.0.
float ClampZoomValue(float zoom);
// Steps of Zoom In / Zoom Out: half steps from 1.0 up, quarter steps below.
float ZoomInStep(float zoom);
float ZoomOutStep(float zoom);
inline BOOL CanZoomIn(float zoom) { return zoom < kZoomMax; }
inline BOOL CanZoomOut(float zoom) { return zoom > kZoomMin; }

// MM_ANISOTROPIC with window extent 100 x 100 and the zoomed viewport extent;
// returns the previous mapping mode.
int PrepareZoomDC(CDC* dc, float zoom);
// Scrollable size in device units of a diagram rectangle at a zoom.
CSize ZoomedDiagramSize(const CRect& diagram, float zoom);
// Where the view scrolls after a zoom change: the origin when either
// coordinate of the position after the resize is 0, else the old position
// scaled by the zoom ratio.
CPoint ScrollPositionAfterZoom(CPoint oldPos, CPoint posAfterResize, float oldZoom, float newZoom);

// Page counts across and down that hold the diagram (its right and bottom
// edges), at least one each; the diagram's right and bottom are then set to
// whole pages.
void FitDiagramToPages(CRect* diagram, CSize page, int* across, int* down);

// Pages of pageSize that reach past extent, at least one, and never more than
// the largest diagram a file may hold: a grown diagram must load again.
int PagesToReach(long long extent, int pageSize);
