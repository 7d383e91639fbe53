// Which values of a block kind a message text can show, the LCD cells each
// takes, and which of them other blocks may reference or a graph can show.
// Constant data shared by the message-text pages, the LCD drawing, the
// memory block's page, the data log and the upload conversion.
#pragma once

// Columns of a row of MsgTextItemTable.
enum MsgTextItemColumn {
    MTI_TYPE = 0,         // block type code
    MTI_COUNT_OLDER = 1,  // items offered on the older series (series byte 0x50 and below)
    MTI_COUNT_NEWER = 2,  // items offered on the newer series
    MTI_ITEMS = 3,        // 12 item ids in list order
    MTI_REF_COUNT = 15,   // number of referable values, -1 for none
    MTI_REF_ITEMS = 16,   // 8 item ids another block may take from this one
    MTI_GRAPH_COUNT = 24, // number of graph values, -1 for none
    MTI_GRAPH_ITEMS = 25, // 5 item ids a bar graph, scale time, scope or pointer can show
};

constexpr int MSG_TEXT_ITEM_ROWS = 89;
constexpr int MSG_TEXT_ITEM_COLUMNS = 30;
constexpr int MSG_TEXT_ITEM_IDS = 155;

// One row per block kind; empty slots hold -1.
extern const int MsgTextItemTable[MSG_TEXT_ITEM_ROWS][MSG_TEXT_ITEM_COLUMNS];
// The width in LCD cells of each item id.
extern const int MsgTextItemWidths[MSG_TEXT_ITEM_IDS];

// The first row whose type code is typeCode; nullptr for a kind that offers no
// items.
const int* FindMsgTextItemRow(int typeCode);
