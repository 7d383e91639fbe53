// The time kinds' record byte by byte: the block record, then the 39 weekly
// integers; every kind of these families reads back what it wrote.
#include "blocks/blockfactory.h"
#include "blocks/kinds/counters.h"
#include "blocks/kinds/relays.h"
#include "blocks/kinds/timers.h"
#include "kindrig.h"

#include <memory>

namespace {

// A block record of schema 2 with no references.
std::vector<BYTE> BlockRecord(const CBlockObj& b)
{
    static const int kNoRefs[4] = {-1, -1, -1, -1};
    // The leading colons are needed: the function of the same name in this namespace hides the
    // global helper, which takes the schema and the references. Each -1 stands for an unused
    // reference slot.
    return ::BlockRecord(b, 2, kNoRefs);
}

// Gives every field its own number range, so a swapped field, cam or day shows up as a wrong
// number. Day 6 of cam 2, for instance, is 100 + 20 + 6 = 126. The values are markers and not
// valid times.
void FillWeekly(CBlockTime& t)
{
    for (int c = 0; c < 3; ++c) {
        for (int d = 0; d < 7; ++d)
            t.m_bWeekDay[c][d] = 100 + 10 * c + d;
        t.m_nOnTime[c][0] = 200 + c;
        t.m_nOnTime[c][1] = 210 + c;
        t.m_bOnUnset[c] = 300 + c;
        t.m_nOffTime[c][0] = 400 + c;
        t.m_nOffTime[c][1] = 410 + c;
        t.m_bOffUnset[c] = 500 + c;
    }
}

TEST(TimeRecord, BlockRecordThenTheWeeklyIntegersInOrder)
{
    CBlockDPR b(400);
    b.m_nNumber = 9001;
    b.m_ptPos = CPoint(10, 20);
    b.m_size = CSize(30, 40);
    // All 30 parameters get distinct values, so the block record in front of the weekly table is
    // not just zeros.
    for (int i = 0; i < 30; ++i)
        b.m_nPar[i] = 1000 + i;
    FillWeekly(b);
    Bytes expected;
    expected.newClass(2, "CBlockDPR").raw(BlockRecord(b));
    // The table is grouped by field and not by cam: 21 days, 6 on times, 3 on flags, 6 off times
    // and 3 off flags make the 39 integers. Reordering them would make stored records unreadable.
    for (int c = 0; c < 3; ++c)
        for (int d = 0; d < 7; ++d)
            expected.i32(100 + 10 * c + d);
    for (int c = 0; c < 3; ++c)
        expected.i32(200 + c).i32(210 + c);
    for (int c = 0; c < 3; ++c)
        expected.i32(300 + c);
    for (int c = 0; c < 3; ++c)
        expected.i32(400 + c).i32(410 + c);
    for (int c = 0; c < 3; ++c)
        expected.i32(500 + c);
    const std::vector<BYTE> bytes = StoreObject(&b);
    EXPECT_EQ(bytes, expected.v);

    std::unique_ptr<CObject> back(LoadObject(bytes));
    auto* t = dynamic_cast<CBlockDPR*>(back.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_bWeekDay[2][6], 126);
    EXPECT_EQ(t->m_nOffTime[1][1], 411);
    EXPECT_EQ(t->m_bOffUnset[2], 502);
    // Storing the loaded object again compares every remaining field at once, beyond the three
    // spot checks above.
    EXPECT_EQ(StoreObject(t), bytes);
}

TEST(TimeRecord, ATruncatedWeeklyTableIsRefused)
{
    CBlockWT b(410);
    std::vector<BYTE> bytes = StoreObject(&b);
    // Six bytes remove the last integer and half of the one before it, so the input ends inside a
    // value.
    bytes.resize(bytes.size() - 6);
    try {
        // A load that succeeds by mistake is freed first and then reported as a failure.
        delete LoadObject(bytes);
        ADD_FAILURE() << "loaded";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

TEST(KindRecords, EveryKindReadsBackWhatItWrote)
{
    const std::vector<std::pair<const char*, int>> kinds = {
        {"CBlockDPR", 400}, {"CBlockDDR", 401}, {"CBlockMPLR", 402}, {"CBlockPLR", 403},     {"CBlockCPG", 404},
        {"CBlockRPR", 405}, {"CBlockAPG", 406}, {"CBlockRG", 407},   {"CBlockSLS", 408},     {"CBlockMFS", 409},
        {"CBlockWT", 410},  {"CBlockYT", 411},  {"CBlockAC", 412},   {"CBlockSW", 413},      {"CBlockCOUNTER", 800},
        {"CBlockHCOUNTER", 801}, {"CBlockTHTRG", 802}, {"CBlockLR", 808}, {"CBlockPR", 809}, {"CBlockSREG", 812}};
    for (const auto& [name, type] : kinds) {
        std::unique_ptr<CBlockObj> b(CreateBlockOfClass(name, type));
        ASSERT_NE(b, nullptr) << name;
        // The values run from -20 to 183, so negative parameters go through the record too.
        for (int i = 0; i < 30; ++i)
            b->m_nPar[i] = 7 * i - 20;
        const std::vector<BYTE> bytes = StoreObject(b.get());
        std::unique_ptr<CObject> back(LoadObject(bytes));
        ASSERT_NE(back, nullptr) << name;
        // Loading must recreate the exact class from the stored name, not merely some block with
        // equal fields.
        EXPECT_STREQ(back->GetRuntimeClass()->m_lpszClassName, name);
        EXPECT_EQ(StoreObject(back.get()), bytes) << name;
        // Types 400 to 413 carry the weekly table, 39 * 4 = 156 bytes behind the block record. The
        // other kinds must add nothing to it.
        const bool time = type >= 400 && type <= 413;
        EXPECT_EQ(bytes.size(), Bytes().newClass(2, name).raw(BlockRecord(*b)).v.size() + (time ? 39 * 4 : 0)) << name;
    }
}

TEST(WeeklyTimer, CopyToCopiesTheSwitchingProgram)
{
    CBlockWT src(410);
    // The marker values differ from field to field, so a field copied to the wrong place is
    // noticed.
    FillWeekly(src);
    src.ParPulse() = 1;
    src.m_nNumber = 9004;
    CBlockWT dst(410);
    src.CopyTo(&dst, FALSE);
    EXPECT_EQ(dst.m_nNumber, 9004);
    for (int c = 0; c < 3; ++c) {
        for (int d = 0; d < 7; ++d)
            EXPECT_EQ(dst.m_bWeekDay[c][d], src.m_bWeekDay[c][d]);
        EXPECT_EQ(dst.m_nOnTime[c][0], src.m_nOnTime[c][0]);
        EXPECT_EQ(dst.m_nOnTime[c][1], src.m_nOnTime[c][1]);
        EXPECT_EQ(dst.m_nOffTime[c][0], src.m_nOffTime[c][0]);
        EXPECT_EQ(dst.m_nOffTime[c][1], src.m_nOffTime[c][1]);
        EXPECT_EQ(dst.m_bOnUnset[c], src.m_bOnUnset[c]);
        EXPECT_EQ(dst.m_bOffUnset[c], src.m_bOffUnset[c]);
    }
    src.CopyTo(nullptr, TRUE); // nothing happens for a null target
}

} // namespace
