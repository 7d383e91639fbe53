// The block factory's tables: the class of each type code, the code lengths
// that depend on the series, and the texts shown when a kind's limit is
// reached. Read by the factory, insertion and Paste, and by the tests.
#pragma once

#include "platform/geometry.h"
#include "platform/types.h"

#include <vector>

class CBlockObj;

struct BlockClassEntry {
    int type;
    const char* className;
};

// Every type code with a class of its own, ascending.
const std::vector<BlockClassEntry>& BlockClassTable();
// The class name of a type code; null for codes made as a plain 4-input block.
const char* BlockClassNameOf(int type);
// The size every block has in the editor: a jump connector that cuts a line
// (a male or female connector) 15 x 10; any other block 25 wide and 36 high,
// 40 with four inputs.
constexpr int kJumpConnectorWidth = 15;
constexpr int kJumpConnectorHeight = 10;
CSize BlockOwnSize(const CBlockObj* block);
// Function blocks whose count is limited by the document (Message texts,
// Shift Register, Analog filter, MQTT).
bool IsCountLimitedFunctionType(int type);
// The string id shown when the kind's limit is reached, or 0.
UINT KindLimitStringId(int type);
// Shows the kind's limit text (the block limit text for a kind without one).
void ShowKindLimitText(int type);
