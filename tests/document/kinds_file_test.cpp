// A program holding every timer, counter and relay kind opens, is written
// back byte for byte, and stays so after a simulated minute and the stop
// reset. With QF_WRITE_SEEDS=<folder> it is also written there as a seed of
// the program-file fuzzer.
#include "blocks/blockfactory.h"
#include "doc_test_util.h"
#include "platform/recording_dc.h"

#include <cstdlib>

namespace {

const std::pair<const char*, int> kKinds[] = {
    {"CBlockDPR", 400},     {"CBlockDDR", 401},      {"CBlockMPLR", 402},  {"CBlockPLR", 403}, {"CBlockCPG", 404},
    {"CBlockRPR", 405},     {"CBlockAPG", 406},      {"CBlockRG", 407},    {"CBlockSLS", 408}, {"CBlockMFS", 409},
    {"CBlockWT", 410},      {"CBlockYT", 411},       {"CBlockAC", 412},    {"CBlockSW", 413},  {"CBlockCOUNTER", 800},
    {"CBlockHCOUNTER", 801}, {"CBlockTHTRG", 802},   {"CBlockLR", 808},    {"CBlockPR", 809},  {"CBlockSREG", 812},
};

} // namespace

TEST_F(DocTest, EveryTimerCounterAndRelayKindRoundTripsAndSimulationLeavesTheBytes)
{
    auto doc = NewDoc(1);
    std::vector<CBlockIn*> inputs;
    for (int i = 0; i < 4; ++i) {
        auto* in = MakeBlock<CBlockIn>(600);
        ASSERT_TRUE(doc->AddBlock(in));
        inputs.push_back(in);
    }
    int n = 0;
    for (const auto& [name, type] : kKinds) {
        CBlockObj* b = CreateBlockOfClass(name, type);
        ASSERT_NE(b, nullptr) << name;
        b->m_size = CSize(40, 40);
        b->m_ptPos = CPoint(60 * (n % 5), 80 * (n / 5));
        b->Par1Minor() = 50; // short times, so the minute sees them run out
        b->Par2Minor() = 70;
        ++n;
        for (int i = 0; i < b->m_nInputs; ++i)
            if (b->m_nPinKind[i] == PIN_DIGITAL)
                b->m_nSource[i] = inputs[static_cast<size_t>(i)]->m_nNumber;
        ASSERT_TRUE(doc->AddBlock(b)) << name;
    }
    const std::vector<BYTE> first = doc->StoreProgram();
    // QF_WRITE_SEEDS=<folder>: the program also seeds the program-file fuzzer.
    if (const char* seeds = std::getenv("QF_WRITE_SEEDS"))
        WriteFileAtomically(CString(seeds) + u"/kinds-timers", first.data(), first.size());
    auto loaded = Load(first);
    ASSERT_EQ(loaded->m_blockList.GetCount(), doc->m_blockList.GetCount());
    EXPECT_TRUE(sink.Boxes().empty());
    EXPECT_EQ(loaded->StoreProgram(), first);

    // A simulated minute with the inputs toggling at different rates.
    ScopedSimClock clock;
    clock.clock.SetRunning(TRUE);
    SimView view(loaded.get());
    view.m_bHasTime = TRUE;
    for (CObject* o : loaded->m_blockList)
        static_cast<CBlockObj*>(o)->ResetAtSimStart(&view);
    CRecordingDC dc;
    for (int scan = 0; scan < 1200; ++scan) {
        for (int i = 0; i < 4; ++i)
            static_cast<CBlockIn*>(loaded->GetBlockByNumber(inputs[static_cast<size_t>(i)]->m_nNumber))->Q() =
                (scan / (7 + 5 * i)) % 2;
        for (CObject* o : loaded->m_blockList)
            static_cast<CBlockObj*>(o)->Simulate(&view);
        if (scan % 100 == 0)
            for (CObject* o : loaded->m_blockList)
                static_cast<CBlockObj*>(o)->DrawSimState(&view, &dc, FALSE);
        clock.clock.Advance(50);
        view.m_time.wSecond = static_cast<WORD>((view.m_time.wSecond + (scan % 20 == 19)) % 60);
    }
    EXPECT_EQ(loaded->StoreProgram(), first) << "after the scans";
    for (CObject* o : loaded->m_blockList)
        static_cast<CBlockObj*>(o)->ResetAtSimStop(&view);
    EXPECT_EQ(loaded->StoreProgram(), first) << "after the stop reset";
}
