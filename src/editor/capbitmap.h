// The printed picture of a diagram: its size, taken once per Print or Print
// Preview, and the page grid of the document's layout that cuts it into one
// tile per page. The tiles are drawn one at a time, when their page is shown
// or sent, so a long layout never holds more than the page in hand.
#pragma once

#include "platform/afx.h"

class CDiagramViewBase;
struct CPrintInfo;

class CCapBitmap : public CObject {
    DECLARE_DYNAMIC(CCapBitmap)
public:
    CCapBitmap() = default;

    // The tile of page n (1 is the top left, pages run left to right, then
    // down) in the picture of m_nCapWidth x m_nCapHeight; empty outside the grid.
    CRect TileRect(UINT nPage) const;
    // Draws the tile of page n as the view draws its diagram, pixel for pixel
    // as the whole picture drawn at once would show it, on a bitmap made
    // compatible with pCompatible (null: the screen). FALSE when it cannot be made.
    BOOL DrawTile(CDiagramViewBase& view, CDC* pCompatible, UINT nPage, CBitmap* pTile) const;
    // Prints the drawn tile of the current page inside the margins, in
    // thousandths of a millimetre, scaled to fit with its proportions kept.
    // Nothing without print info.
    void PrintPage(CDC* pPrinter, const CBitmap& tile, CPrintInfo* pInfo, const CRect* pMargins) const;

    int m_nCapWidth = 0;
    int m_nCapHeight = 0;
    int m_nPrintOption1 = 4; // paper code of Print Setup: 2 A2, 3 A3, 4 A4
    int m_nPagesAcross = 1;
    int m_nPagesDown = 1;
    double m_dPrintScale = 1.0;
    int m_nPrintOption2 = 1; // orientation: 1 landscape, 0 portrait
    int m_nPrintOption3 = 1; // scaling mode: 1 paper size, 2 page size, 3 scaling
    int m_nPrintOption4 = 4;
};
