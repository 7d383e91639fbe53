// The order in which a scan steps the blocks: inputs first, then the function
// blocks by number, then outputs, flags and the rest. The order is a list of
// its own; the document's block list, which is what is saved, keeps its order.
#pragma once

#include "platform/afx.h"

#include <vector>

class CBlockObj;

// Groups in the order the scan takes them.
enum RunGroup {
    RUN_GROUP_INPUTS,
    RUN_GROUP_FUNCTIONS,
    RUN_GROUP_OUTPUTS,
    RUN_GROUP_FLAGS,
    RUN_GROUP_RETENTIVE_FLAGS,
    RUN_GROUP_ANALOG_OUTPUTS,
    RUN_GROUP_ANALOG_FLAGS,
    RUN_GROUP_RETENTIVE_ANALOG_FLAGS,
    RUN_GROUP_OPEN_CONNECTORS,
    RUN_GROUP_MALE_CONNECTORS,
    RUN_GROUP_FEMALE_CONNECTORS,
    RUN_GROUP_DATA_LOG,
    // Kinds no group names (the cursor keys): stepped last, in list order.
    RUN_GROUP_OTHERS,
    RUN_GROUP_COUNT
};

RunGroup RunGroupOf(const CBlockObj* block);

// The blocks of the list in run order: by group, each group in ascending
// block number (equal numbers in list order). Every block of the list is in it.
void SortBlocksForRun(const CObList& blocks, std::vector<CBlockObj*>* run);
