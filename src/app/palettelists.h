// The block palette's lists: which block kinds each WorkBox tab offers for a
// document mode (1 FBD, 2 LAD) and module series, their captions, where each
// item box lies and which box a point hits. Without windows, so the palette
// view and the tests share it.
#pragma once

#include "platform/afx.h"

#include <vector>

// The thirteen lists, filled once by BuildToolboxLists.
extern std::vector<int> g_arrToolboxBSC;
extern std::vector<int> g_arrToolboxTMR;
extern std::vector<int> g_arrToolboxLadIO;
extern std::vector<int> g_arrToolboxIOBase;
extern std::vector<int> g_arrToolboxIOExt;
extern std::vector<int> g_arrToolboxIOFull;
extern std::vector<int> g_arrToolboxMiscBase;
extern std::vector<int> g_arrToolboxMiscExt;
extern std::vector<int> g_arrToolboxMiscWiFi;
extern std::vector<int> g_arrToolboxMiscFull;
extern std::vector<int> g_arrToolboxAux;
extern std::vector<int> g_arrToolboxMath;
extern std::vector<int> g_arrToolboxProfile;

void BuildToolboxLists();

// Tab indices of the WorkBox; tabs from kPaletteTabAux on exist only for a
// newer series.
enum PaletteTab { kPaletteTabBSC, kPaletteTabTMR, kPaletteTabIO, kPaletteTabMisc, kPaletteTabAux, kPaletteTabMath,
                  kPaletteTabProfile, kPaletteTabCount };
// "BSC", "TMR", "I/O", "Misc", "Aux", "Math", "Profile".
const char16_t* PaletteTabTitle(int tab);

// The type codes a tab shows, in order, for a document mode and series byte
// (the high byte of the machine type); empty when it shows none.
std::vector<int> PaletteItemsFor(int tab, int mode, int series);

// The caption of a kind in the palette (language 1 Chinese, else English).
CString PaletteCaption(int typeCode, int language);

// Item i's icon box in content coordinates: 25 by 36 pixels, one every 46 down.
CRect PaletteItemRect(int i);

// The kind of the box at pt (content coordinates) among the items shown;
// 0 when no box holds it. Left and top edges are inside, right and bottom not.
int PaletteItemAt(const std::vector<int>& items, CPoint pt);

// What the palette knows of the active diagram: a document exists, its mode
// and its machine type (the application's current type without one).
struct PaletteContext {
    BOOL bHasDocument = FALSE;
    int nMode = 1;
    WORD wMachineType = 0x5388;
    int Series() const { return wMachineType >> 8; }
};

// The hit test of a palette view on its tab: *pbFlag is set to 1 once the
// machine-type check passes; on a hit *pKind gets the kind.
BOOL HitTestPalette(const PaletteContext& ctx, int tab, int x, int y, int* pbFlag, int* pKind);
