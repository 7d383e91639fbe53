// The blocks, lines and dots as the settle pass's last widening left them.
// The document only adds at the end of its lists between widenings: the
// next widening reads from the document only the items after those kept,
// and all of them where the kept ones are no longer its first.
#pragma once

#include "blocks/blockobj.h"
#include "blocks/connectline.h"
#include "platform/collections.h"
#include "platform/geometry.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace upload_settle {

// The junction dots of the lines that have them, in the document's order,
// each by its line, where it stands and the block at the line's output end
// (read with the line, not again).
struct LineDot {
    const CConnectLineObj* line;
    CPoint at;
    CBlockObj* end;
};
using LineDots = std::vector<LineDot>;

// The document's blocks in its order, each where it stands and its size.
struct BlockPlace {
    CBlockObj* block;
    CPoint at;
    CSize size;
    int across;     // where along the axis a cut takes it across: a connector's pin's centre
    bool connector; // a jump connector
    bool pinMoves;  // a connector whose pin's centre moves with it by whole pixels
};
using BlockPlaces = std::vector<BlockPlace>;

// The blocks and lines as a round's last widening left them. Between its
// widenings only the pair being placed, the document's last two blocks,
// moves but by a widening, and blocks come only at the document's end: all
// before those two are kept, not read from the document again. Lines too
// come and go only at the end, and a widening alone moves those before:
// they are kept in the document's order, to be walked without its list.
struct KeptItems {
    BlockPlaces places;
    size_t kept = 0;
    std::vector<CConnectLineObj*> lines;
    size_t linesKept = 0;
    // The blocks' spans a cut keeps clear of: a widening's, kept for the next
    // to fill, not freed and taken again.
    std::vector<std::pair<int, int>> across;
    void Forget() { kept = linesKept = 0; }
};

// Where the items of list after its first `kept` begin, if the kept-th is
// still `last`: else kept is 0 and they begin at the head.
inline POSITION AfterKept(const CObList& list, size_t& kept, const CObject* last)
{
    const auto count = static_cast<size_t>(list.GetCount());
    if (kept > 0 && kept <= count) {
        POSITION after = nullptr;
        POSITION at = list.GetTailPosition();
        for (size_t i = count; i > kept; --i) {
            after = at;
            list.GetPrev(at);
        }
        if (list.GetAt(at) == last)
            return after;
    }
    kept = 0;
    return list.GetHeadPosition();
}

} // namespace upload_settle
