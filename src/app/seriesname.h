// The module series of a machine type, as the status bar and the hardware
// page name it.
#pragma once

#include "platform/afx.h"

// Fills the series name and its version word and returns the series' item
// index (1, 3, 5, 7, 9 or 11); -1 for an unknown series, outputs untouched.
int GetSeriesNameOf(WORD machineType, CString* name, WORD* version);
