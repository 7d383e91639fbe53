// The run-time reset of the Simulation Control bar's Stop and of the power
// return: the time, counter and analog functions that keep a measurement
// start it again (or, protected, keep their time), every other block is left
// alone.
#pragma once

#include "blocks/blockobj.h"

// Does the reset act on blocks of this type code?
BOOL HasBlockRunState(int type);
// Resets the block's run-time state; clockMs is the simulation clock now.
void ResetBlockRunState(CBlockObj* block, IBlockDocument* doc, LONGLONG clockMs);
// The same at the process simulation clock (the bar's seam).
void ResetBlockRunState(CBlockObj* block, IBlockDocument* doc);
