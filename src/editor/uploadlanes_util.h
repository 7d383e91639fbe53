// What the upload's lane plan (uploadlanes.cpp) and the moves after the
// cuts (uploadshift.cpp) share: how far apart lines keep, and the blocks
// filed by place so that a segment finds those it may cross quickly.
#pragma once

#include "blocks/connectline.h"
#include "document/zoreldoc.h"
#include "editor/cellgrid.h"
#include "editor/uploadlanes.h"
#include "editor/viewbase.h"

#include <algorithm>
#include <map>
#include <vector>

namespace upload_lanes {

constexpr int kLaneStep = kUploadLaneStep;
constexpr int kNear = 2;     // this close reads as touching
// Lines on one x or y keep this much apart: nearer, their ends read as one
// line running on.
constexpr int kGapAlong = JUNCTION_DOT_REACH + 1;
constexpr int kEndStub = 6;  // a turn stays this far from the pin it serves

// The blocks by the x they stand at, those of each x by their tops: a
// segment can cross only the blocks of the few xs it reaches.
class BlockIndex {
public:
    explicit BlockIndex(const CZorelDoc& doc)
    {
        for (CObject* o : doc.m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            m_atX[b->m_ptPos.x].push_back(b);
            m_width = std::max(m_width, static_cast<int>(b->m_size.cx));
            m_height = std::max(m_height, static_cast<int>(b->m_size.cy));
        }
        for (auto& [x, blocks] : m_atX)
            std::sort(blocks.begin(), blocks.end(),
                      [](const CBlockObj* a, const CBlockObj* b) { return a->m_ptPos.y < b->m_ptPos.y; });
    }
    // Whether a block the segment from a to b may meet passes the test.
    template <class F> bool Any(CPoint a, CPoint b, F&& test) const
    {
        constexpr int kMargin = 8; // beyond what any test grows a block or a segment by
        const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        for (auto it = m_atX.lower_bound(x0 - m_width - kMargin); it != m_atX.end() && it->first <= x1 + kMargin;
             ++it) {
            const std::vector<const CBlockObj*>& blocks = it->second;
            auto b = std::lower_bound(blocks.begin(), blocks.end(), y0 - m_height - kMargin,
                                      [](const CBlockObj* block, int y) { return block->m_ptPos.y < y; });
            for (; b != blocks.end() && (*b)->m_ptPos.y <= y1 + kMargin; ++b)
                if (test(*b))
                    return true;
        }
        return false;
    }
    // Does the segment cross a block as the cuts see it?
    bool Crosses(CPoint a, CPoint b) const
    {
        return Any(a, b, [&](const CBlockObj* block) { return CDiagramViewBase::SegmentCrossesBlock(a, b, block); });
    }

private:
    std::map<int, std::vector<const CBlockObj*>> m_atX;
    int m_width = 0, m_height = 0;
};

} // namespace upload_lanes
