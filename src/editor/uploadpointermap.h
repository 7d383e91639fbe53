// The settle pass's look-ups by pointer (a line's reading, a block's place
// among the filed ones, an item gone) in its walks of every line and block.
// A look-up finds the first value put for the pointer, the null pointer
// included.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace upload_settle {

// Values by pointer, in one array of slots open to the next: a look-up reads
// a slot or a few side by side, not a bucket and then a node elsewhere. The
// first value put for a pointer stays.
template <class V> class PointerMap {
public:
    // The value put for key, or null.
    const V* Find(const void* key) const
    {
        if (!key)
            return m_bNull ? &m_null : nullptr;
        if (m_nUsed == 0)
            return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & (m_slots.size() - 1)) {
            if (m_slots[i].key == key)
                return &m_slots[i].value;
            if (!m_slots[i].key)
                return nullptr;
        }
    }
    // Puts the value for key where none was; whether it did.
    bool Add(const void* key, const V& value)
    {
        if (!key) {
            if (m_bNull)
                return false;
            m_bNull = true, m_null = value;
            return true;
        }
        if (2 * (m_nUsed + 1) > m_slots.size())
            Grow();
        for (size_t i = Home(key);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[i];
            if (slot.key == key)
                return false;
            if (!slot.key) {
                slot = {key, value};
                ++m_nUsed;
                return true;
            }
        }
    }

private:
    struct Slot {
        const void* key = nullptr;
        V value{};
    };
    size_t Home(const void* key) const
    {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> (64 - m_nBits));
    }
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_nBits = std::max(m_nBits + 1, 4);
        m_slots.assign(size_t{1} << m_nBits, Slot{});
        m_nUsed = 0;
        for (const Slot& slot : old)
            if (slot.key)
                Add(slot.key, slot.value);
    }
    std::vector<Slot> m_slots;
    int m_nBits = 0;
    size_t m_nUsed = 0;
    bool m_bNull = false;
    V m_null{};
};

} // namespace upload_settle
