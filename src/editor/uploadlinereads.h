// What the settle pass's last reading of the lines found and read them by,
// every line and block in a few arrays. A line or block Holds only where it
// stands as it was read (route, marks, texts, the connection it draws): the
// pass reads such a line again only where something near it changed.
#pragma once

#include "blocks/blockobj.h"
#include "blocks/connectline.h"
#include "editor/uploadpointermap.h"
#include "editor/uploadsettle_util.h"
#include "platform/geometry.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace upload_settle {

// Are the two the same connection, or both none?
inline bool Same(const std::optional<Connection>& a, const std::optional<Connection>& b)
{
    return a.has_value() == b.has_value() && (!a || (a->consumer == b->consumer && a->pin == b->pin));
}

// Which lines found nothing at the last reading of the lines, and what they
// read by: a line that stands as it did, with nothing that stood near it
// changed, finds nothing again. A round that only draws a few connections
// again reads the few lines near them.
struct LineReads {
    static constexpr int kReach = 24; // beyond what any check of a line reads around it
    static constexpr size_t kMostChanges = 256; // more, and every line is read again
    static constexpr size_t kMostRedone = 16;    // found more, and the next reading is not helped
    // A line as read, its route and marks in points one after the other:
    // kept for every line at once, they take no array each.
    struct Line {
        uint32_t route, marks, end; // where its route, then its marks, lie in points
        CBlockObj *block1, *block2;
        int pin1, pin2;
        const CBlockObj* source;
        std::optional<Connection> mine;
        bool mineNew;
        bool clean; // every check made, and none found a misreading
        uint32_t reading;
    };
    std::span<const CPoint> RouteOf(const Line& k) const { return {points.data() + k.route, k.marks - k.route}; }
    bool Holds(const Line& k, const CConnectLineObj* l, const CBlockObj* src, const std::optional<Connection>& c,
               bool isNew) const
    {
        const std::vector<CPoint>&route = l->m_route.Vector(), &marks = l->m_junctions.Vector();
        return k.block1 == l->m_pBlock1 && k.block2 == l->m_pBlock2 && k.pin1 == l->m_nPin1 && k.pin2 == l->m_nPin2 &&
               k.source == src && k.mineNew == isNew && Same(k.mine, c) &&
               std::equal(points.data() + k.route, points.data() + k.marks, route.begin(), route.end()) &&
               std::equal(points.data() + k.marks, points.data() + k.end, marks.begin(), marks.end());
    }
    // The line's reading as kept, or null.
    Line* Find(const CConnectLineObj* l)
    {
        const uint32_t* i = lineAt.Find(l);
        return i ? &lines[*i] : nullptr;
    }
    // A block as read, its texts (relative to it) one after the other in texts.
    struct Block {
        CPoint at;
        CSize size;
        int number, type, inputs, outputs;
        const CRuntimeClass* kind;
        uint32_t text, end; // where its texts lie in texts
        std::optional<Connection> carries; // a jump connector's
        CRect reach; // its body, pins' stubs and texts, grown by kReach
        uint32_t reading;
    };
    bool Holds(const Block& k, const CBlockObj* b, std::span<const Text> now, const std::optional<Connection>& c) const
    {
        return k.at == b->m_ptPos && k.size == b->m_size && k.number == b->m_nNumber && k.type == b->m_nType &&
               k.inputs == b->m_nInputs && k.outputs == b->m_nOutputs && k.kind == b->GetRuntimeClass() &&
               std::equal(texts.data() + k.text, texts.data() + k.end, now.begin(), now.end()) && Same(k.carries, c);
    }
    static CRect Bounds(std::span<const CPoint> route)
    {
        CRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (const CPoint& p : route)
            r = CRect(std::min<int>(r.left, p.x), std::min<int>(r.top, p.y), std::max<int>(r.right, p.x),
                      std::max<int>(r.bottom, p.y));
        return r;
    }
    std::vector<Line> lines; // in the document's order
    std::vector<CPoint> points;
    PointerMap<uint32_t> lineAt;
    std::vector<Block> blocks; // in the document's order
    std::vector<Text> texts;
    PointerMap<uint32_t> blockAt;
    uint32_t reading = 0;
    bool kept = false; // a reading of every line is kept
};

} // namespace upload_settle
