#include "document/blocknumbers.h"

#include "blocks/blockobj.h"

#include <algorithm>

CBlockObj* CBlockNumberMap::Find(int number)
{
    if (!InStep())
        Build();
    const auto it = m_slots.find(number);
    return it == m_slots.end() ? nullptr : it->second.first;
}

BOOL CBlockNumberMap::FindRange(int first, int last, std::vector<CBlockObj*>* out)
{
    if (static_cast<long long>(last) - first + 1 > m_list.GetCount())
        return FALSE;
    if (!InStep())
        Build();
    std::vector<std::pair<unsigned long long, CBlockObj*>> found;
    for (long long n = first; n <= last; ++n) {
        const auto it = m_slots.find(static_cast<int>(n));
        if (it == m_slots.end())
            continue;
        if (it->second.count > 1)
            return FALSE;
        found.emplace_back(it->second.place, it->second.first);
    }
    std::sort(found.begin(), found.end());
    out->clear();
    for (const auto& f : found)
        out->push_back(f.second);
    return TRUE;
}

void CBlockNumberMap::Build()
{
    m_slots.clear();
    m_slots.reserve(static_cast<size_t>(m_list.GetCount()));
    m_nNextPlace = 0;
    for (CObject* o : m_list) {
        auto* b = static_cast<CBlockObj*>(o);
        Slot& s = m_slots[b->m_nNumber];
        if (s.count++ == 0)
            s.first = b, s.place = m_nNextPlace;
        ++m_nNextPlace;
    }
    m_bBuilt = true;
    m_nListChanges = m_list.GetChangeCount();
}

bool CBlockNumberMap::FollowsOneChange()
{
    if (!m_bBuilt || m_nListChanges + 1 != m_list.GetChangeCount())
        return false;
    m_nListChanges = m_list.GetChangeCount();
    return true;
}

void CBlockNumberMap::Appended(CBlockObj* block)
{
    if (!FollowsOneChange())
        return;
    Slot& s = m_slots[block->m_nNumber];
    if (s.count++ == 0)
        s.first = block, s.place = m_nNextPlace;
    ++m_nNextPlace; // at the tail, after any other block of its number
}

// Where the next first block of a shared number stands is not known without
// a walk: the map is built again instead, at the next question.
void CBlockNumberMap::Removed(CBlockObj* block)
{
    if (!FollowsOneChange())
        return;
    const auto it = m_slots.find(block->m_nNumber);
    if (it == m_slots.end() || (it->second.first == block) != (it->second.count == 1))
        m_bBuilt = false; // a shared number's first, or a block the map did not know
    else if (--it->second.count == 0)
        m_slots.erase(it);
}

void CBlockNumberMap::Renumbered(CBlockObj* block, int oldNumber)
{
    if (!InStep() || block->m_nNumber == oldNumber)
        return;
    const auto it = m_slots.find(oldNumber);
    if (it == m_slots.end() || it->second.first != block || it->second.count > 1) {
        m_bBuilt = false;
        return;
    }
    // The slot moves to the new number, unless one is there already.
    auto node = m_slots.extract(it);
    const Slot moved = node.mapped();
    node.key() = block->m_nNumber;
    const auto [at, inserted, rest] = m_slots.insert(std::move(node));
    if (inserted)
        return;
    Slot& s = at->second;
    ++s.count;
    if (moved.place < s.place)
        s.first = block, s.place = moved.place;
}
