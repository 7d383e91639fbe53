// Message texts in the program image: an LCD screen's cells, line settings
// and widgets as the module's 1280-byte text block (newer series) or the 64
// bytes of region C (older series), and back after an upload. The compiler
// and the upload use these unless a test installs other ones.
#pragma once

#include "platform/afx.h"

class CBlockObj;
class CZorelCoreRule;
class CZorelDoc;

namespace image {

// Per block type offering graph values: the type, then for graph values 0-2
// the value's code on the module and its width flag (0 16-bit, 1 32-bit);
// -1 for a value the type has not.
constexpr int GRAPH_VALUE_ROWS = 55;
extern const int GraphValueCodeTable[GRAPH_VALUE_ROWS][7];
// The row of a type, or null.
const int* FindGraphValueRow(int type);

// Writes one message text; FALSE with the reason (block, set, line and cell)
// when a byte would mean something else than the block holds.
bool EncodeMessageText(CZorelCoreRule& rule, CBlockObj* block, BYTE* out, bool newer, CString* error);
// Reads one message text back into its block; FALSE with the reason when
// the bytes cannot be a text the compiler wrote.
bool DecodeMessageText(CZorelCoreRule& rule, CBlockObj* block, const BYTE* text, bool newer, CString* error);
// Gives the widgets whose block came later in the upload their block.
void RelinkMessageTextWidgets(CZorelDoc& doc);

} // namespace image
