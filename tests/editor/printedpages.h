// What a diagram's printed pages hold: every page drawn as printing draws
// it, and the columns and rows of pages with nothing drawn on them.
#pragma once

#include "document/zoreldoc.h"
#include "editor/zorelview.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Draws each printed page in turn and marks its column and row as used when it finds a pixel that
// isn't white, then returns one message per column or row left unmarked. An empty result means
// none is blank. If the picture or a page fails, that message is returned alone.
inline std::vector<std::string> BlankColumnsAndRowsOfPages(CZorelView* view)
{
    CZorelDoc* doc = view->GetDocument();
    const int across = doc->m_nPageLayout[0], down = doc->m_nPageLayout[1];
    if (!view->PreparePrintPicture())
        return {"the picture cannot be made"};
    std::vector<bool> column(static_cast<size_t>(across)), row(static_cast<size_t>(down));
    for (int page = 1; page <= across * down; ++page) {
        CBitmap tile;
        if (!view->DrawPrintPage(static_cast<UINT>(page), &tile))
            return {"page " + std::to_string(page) + " cannot be drawn"};
        const uint32_t* px = tile.Bits();
        // The mask drops the top byte, so a white pixel counts as blank whatever that byte holds.
        const bool drawn = std::any_of(px, px + static_cast<size_t>(tile.Width()) * static_cast<size_t>(tile.Height()),
                                       [](uint32_t p) { return (p & 0xFFFFFFu) != 0xFFFFFFu; });
        // Pages count from 1, row by row: with 3 across, page 5 gives column index 1 and row index
        // 1.
        if (drawn)
            column[static_cast<size_t>((page - 1) % across)] = row[static_cast<size_t>((page - 1) / across)] = true;
    }
    std::vector<std::string> blank;
    for (int k = 0; k < across; ++k)
        if (!column[static_cast<size_t>(k)])
            blank.push_back("column " + std::to_string(k + 1) + " of " + std::to_string(across) + " pages across is blank");
    for (int k = 0; k < down; ++k)
        if (!row[static_cast<size_t>(k)])
            blank.push_back("row " + std::to_string(k + 1) + " of " + std::to_string(down) + " pages down is blank");
    return blank;
}
