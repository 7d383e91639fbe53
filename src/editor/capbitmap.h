// The printed picture of a diagram: a copy of the whole drawing taken once
// per Print or Print Preview, cut into one tile per page of the document's
// page layout. Each capture is also kept as "123.bmp" in a private folder of
// the run, for the user to pick up while the program runs.
#pragma once

#include "platform/afx.h"

struct CPrintInfo;

class CCapBitmap : public CBitmap {
    DECLARE_DYNAMIC(CCapBitmap)
public:
    CCapBitmap() = default;

    // Copies the rectangle of the source DC and saves the copy. FALSE when
    // the picture cannot be made (then nothing is held).
    BOOL Capture(CDC* pSource, const CRect* pRect);
    // Prints the tile of the current page (1 is the top left, pages run left
    // to right, then down) inside the margins, in thousandths of a millimetre,
    // scaled to fit with its proportions kept. Nothing without print info.
    void PrintPage(CDC* pPrinter, const CRect* pImageRect, CPrintInfo* pInfo, const CRect* pMargins);
    // Writes a 24-bit BMP without colour table; FALSE when the file cannot be written.
    static BOOL SaveBitmapFile(const CBitmap& bitmap, const CString& path);
    // Where Capture keeps its file: "123.bmp" in a folder of this run (mode
    // 0700, removed at exit). Empty when that folder cannot be made.
    static CString GetCaptureFilePath();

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
