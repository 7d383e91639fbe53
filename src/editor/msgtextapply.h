// Storing a message-text page into its block: the modal OK and a running
// program's Apply share it. The page keeps what its grid showed in its own
// text sets and widget banks; the block takes copies.
#pragma once

#include "editor/paramrecords.h"

class CBlockMSGTEXT;

// Writes the record into the block. slotUsed marks the priorities in use;
// running: the program runs, and a widget it has nothing to show for stays out.
// Returns TRUE when the priority changed.
BOOL StoreMessageTextRecord(CBlockMSGTEXT& block, const MessageTextParamRecord& rec, int (&slotUsed)[16],
                            BOOL running);
