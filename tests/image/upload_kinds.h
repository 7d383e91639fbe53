// The kinds the upload's round trip generates, family by family, each with
// the random parameters that exercise its fields.
#pragma once

#include "platform/types.h"

#include <random>
#include <vector>

class CBlockObj;

namespace upload_kinds {

// Timers, clocks, counters, analog and the functions up to 829.
std::vector<int> FunctionKinds(WORD machine);
void RandomFunctionParameters(CBlockObj* b, const std::vector<CBlockObj*>& functions, std::mt19937& rng);

// Communication, word and maths kinds from 834 on.
std::vector<int> WordKinds(WORD machine);
void RandomWordParameters(CBlockObj* b, const std::vector<CBlockObj*>& functions, std::mt19937& rng);

// Cells in the document's character sets and widgets of every kind the
// text's series shows, on the given blocks and the inputs 100 to 107.
void RandomMessageText(CBlockObj* text, const std::vector<CBlockObj*>& functions, std::mt19937& rng);

} // namespace upload_kinds
