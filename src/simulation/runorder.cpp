#include "simulation/runorder.h"

#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "document/zoreldoc.h"

#include <algorithm>

RunGroup RunGroupOf(const CBlockObj* b)
{
    auto is = [b](const CRuntimeClass* c) { return b->IsKindOf(c) != FALSE; };
    // The tests in the order they are tried; the first that passes decides,
    // so the groups of the scan are not the order of the tests.
    if (is(RUNTIME_CLASS(CBlockIn)) || is(RUNTIME_CLASS(CBlockShift)) || is(RUNTIME_CLASS(CBlockHigh)) ||
        is(RUNTIME_CLASS(CBlockLow)) || is(RUNTIME_CLASS(CBlockAnalogIn)) || is(RUNTIME_CLASS(CBlockFKey)) ||
        is(RUNTIME_CLASS(CBlockMake)) || is(RUNTIME_CLASS(CBlockAContact)))
        return RUN_GROUP_INPUTS;
    if (is(RUNTIME_CLASS(CBlockMale)))
        return RUN_GROUP_MALE_CONNECTORS;
    if (is(RUNTIME_CLASS(CBlockFemale)))
        return RUN_GROUP_FEMALE_CONNECTORS;
    if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2)
        return RUN_GROUP_FUNCTIONS;
    if (is(RUNTIME_CLASS(CBlockOut)) || is(RUNTIME_CLASS(CBlockRelayCoil)))
        return RUN_GROUP_OUTPUTS;
    if (is(RUNTIME_CLASS(CBlockFlag)))
        return RUN_GROUP_FLAGS;
    if (is(RUNTIME_CLASS(CBlockOpenX)))
        return RUN_GROUP_OPEN_CONNECTORS;
    if (is(RUNTIME_CLASS(CBlockAnalogOut)) || is(RUNTIME_CLASS(CBlockAOutLAD)))
        return RUN_GROUP_ANALOG_OUTPUTS;
    if (is(RUNTIME_CLASS(CBlockAnalogFlag)))
        return RUN_GROUP_ANALOG_FLAGS;
    // The data log is a kind above the block model.
    if (b->IsKindOfName("CBlockDataLog"))
        return RUN_GROUP_DATA_LOG;
    if (is(RUNTIME_CLASS(CBlockRM)))
        return RUN_GROUP_RETENTIVE_FLAGS;
    if (is(RUNTIME_CLASS(CBlockRAM)))
        return RUN_GROUP_RETENTIVE_ANALOG_FLAGS;
    return RUN_GROUP_OTHERS;
}

void SortBlocksForRun(const CObList& blocks, std::vector<CBlockObj*>* run)
{
    std::vector<std::pair<int, CBlockObj*>> keyed;
    keyed.reserve(static_cast<size_t>(blocks.GetCount()));
    for (CObject* o : blocks) {
        auto* b = static_cast<CBlockObj*>(o);
        keyed.emplace_back(RunGroupOf(b), b);
    }
    // Number order inside a group; the other-kinds group keeps list order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) {
        if (x.first != y.first)
            return x.first < y.first;
        return x.first != RUN_GROUP_OTHERS && x.second->m_nNumber < y.second->m_nNumber;
    });
    run->clear();
    run->reserve(keyed.size());
    for (const auto& k : keyed)
        run->push_back(k.second);
}
