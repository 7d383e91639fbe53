// The blocks of a document's block list by number, so that a scan, a paint
// or an edit finds a block without walking the list. It answers as the walk
// does: the first block of the number in list order.
#pragma once

#include "platform/afx.h"

#include <unordered_map>
#include <vector>

class CBlockObj;

// Built at the first question after the list changed in a way the document
// did not report (a load, an undo, a list changed in place) or a number
// shared by two blocks changed; kept in step by the document's own appends,
// removals and renumbering otherwise.
class CBlockNumberMap {
public:
    explicit CBlockNumberMap(const CObList& list) : m_list(list) {}
    CBlockNumberMap(const CBlockNumberMap&) = delete;
    CBlockNumberMap& operator=(const CBlockNumberMap&) = delete;

    CBlockObj* Find(int number);
    // The blocks numbered first to last in list order; FALSE, out untouched,
    // when a walk of the list answers sooner or a number of the range is shared.
    BOOL FindRange(int first, int last, std::vector<CBlockObj*>* out);
    // After the block was added at the tail of the list.
    void Appended(CBlockObj* block);
    // After the block left the list.
    void Removed(CBlockObj* block);
    // After a block of the list took a new number.
    void Renumbered(CBlockObj* block, int oldNumber);

private:
    struct Slot {
        CBlockObj* first = nullptr;
        int count = 0;          // blocks of the list with the number
        unsigned long long place = 0; // of the first: ascending along the list
    };
    bool InStep() const { return m_bBuilt && m_nListChanges == m_list.GetChangeCount(); }
    // Follows one change of the list when the map was in step before it.
    bool FollowsOneChange();
    void Build();

    const CObList& m_list;
    std::unordered_map<int, Slot> m_slots;
    bool m_bBuilt = false;
    // The list's change count the map last followed.
    unsigned long long m_nListChanges = 0;
    unsigned long long m_nNextPlace = 0;
};
