// Short bracketed English titles of the function block kinds ("[On Delay]"),
// shown beside a block number in lists and messages ("B%04d%s"). Built once
// when the main frame is made; kinds without a title read as none.
#pragma once

#include "app/appglobals.h"

extern CTextIdMap g_BlockTitleMap;

// Fills g_BlockTitleMap with the 90 titles (any earlier content goes).
void BuildBlockTitleMap();
// The title of a kind, empty when it has none.
CString GetBlockTitleOf(int typeCode);
