// What the checks of a connector's line gave for each of its segments, by
// the segment's ends, while the settle pass's picture stands as it did: the
// places tried at a sender's pin share most of their segments. Each check is
// made once until clear(), which empties the table at once.
#pragma once

#include "editor/uploadsettle_util.h"
#include "platform/geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace upload_settle {

// Whether each segment (by its ends) may run where it does, as found.
// Thousands of places are tried at a sender's pin, and the table is
// emptied before each line drawn: open addressing, emptied by generation.
class SegmentChecks {
public:
    // What check() gave for a segment with these ends, asked once.
    template <class F> bool Free(const Segment& s, F&& check)
    {
        if (2 * (m_nUsed + 1) > m_slots.size())
            Grow();
        Slot& slot = Place(KeyOf(s));
        if (slot.generation != m_nGeneration) {
            slot.generation = m_nGeneration;
            slot.free = check();
            ++m_nUsed;
        }
        return slot.free;
    }
    // Whether check() was asked for the segment and found it may not run there.
    bool KnownBlocked(const Segment& s) const
    {
        if (m_slots.empty())
            return false;
        const Key key = KeyOf(s);
        for (size_t i = Hash(key) >> (64 - m_nBits);; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot& slot = m_slots[i];
            if (slot.generation != m_nGeneration)
                return false;
            if (slot.key == key)
                return !slot.free;
        }
    }
    void clear()
    {
        m_nUsed = 0;
        if (++m_nGeneration == 0) { // wrapped: stale slots could read as filed
            m_slots.assign(m_slots.size(), Slot{});
            m_nGeneration = 1;
        }
    }

private:
    using Key = std::pair<uint64_t, uint64_t>;
    struct Slot {
        Key key{};
        uint32_t generation = 0;
        bool free = false;
    };
    static Key KeyOf(const Segment& s)
    {
        const auto pack = [](CPoint p) {
            return uint64_t{static_cast<uint32_t>(p.x)} << 32 | static_cast<uint32_t>(p.y);
        };
        return {pack(s.a), pack(s.b)};
    }
    static uint64_t Hash(const Key& key) { return (key.first * 0x9E3779B97F4A7C15ull ^ key.second) * 0xBF58476D1CE4E5B9ull; }
    // The key's slot, or the empty one where it goes (its key set).
    Slot& Place(const Key& key)
    {
        for (size_t i = Hash(key) >> (64 - m_nBits);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[i];
            if (slot.generation != m_nGeneration) {
                slot.key = key;
                return slot;
            }
            if (slot.key == key)
                return slot;
        }
    }
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_nBits = std::max(m_nBits + 1, 6);
        m_slots.assign(size_t{1} << m_nBits, Slot{});
        for (const Slot& slot : old)
            if (slot.generation == m_nGeneration)
                Place(slot.key) = slot;
    }
    std::vector<Slot> m_slots;
    int m_nBits = 0;
    size_t m_nUsed = 0;
    uint32_t m_nGeneration = 1;
};

} // namespace upload_settle
