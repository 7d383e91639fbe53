// The module series a program is written for: the hardware tree's items, the
// check that names the first block an older series cannot take, and the
// adaptations a program gets when it moves to another series. No windows.
#pragma once

#include "platform/afx.h"

class CZorelDoc;

// One series of the hardware tree: the series item has data 2k, its version item 2k + 1.
struct HardwareSeries {
    const char16_t* series;  // "Tovak Series"
    const char16_t* version; // "B1.XX"
    WORD machineType;
    WORD machineVersion;
};
constexpr int kHardwareSeriesCount = 6;
extern const HardwareSeries g_HardwareSeries[kHardwareSeriesCount];

// The version item's data of a machine type; -1 outside the table.
int HardwareItemOf(WORD machineType);

// The Resources text of a version item (the same for all of them).
CString HardwareResourcesText();

// What the program of version item docItem (-1 when unknown) would break on
// the newly selected item newItem: the message naming the first offending
// block, or empty when none is found. *checked tells whether newItem asked for
// a check at all. itemText: the selected item's text, for the reference rule.
CString CheckProgramAgainstHardware(CZorelDoc& doc, int docItem, int newItem, const CString& itemText,
                                    BOOL* checked = nullptr);

// Moves the program to the machine type: series words and name, the blocks
// and settings that depend on the series, the code lengths; the status bar's
// series label, the palette and the program's views follow.
void ApplyHardwareSeries(CZorelDoc& doc, WORD machineType);
