// A program holding every analog and extended kind stores, loads and stores
// the same bytes, and again after a simulated minute and the stop reset; an
// older file whose comparator class is at schema 0 opens with the defaults of
// the record's second part.
#include "doc_test_util.h"

#include "blocks/blockfactory.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/extended.h"
#include "blocks/kinds/latekinds.h"

#include <algorithm>

namespace {

const std::pair<int, const char*> kKinds[] = {
    {803, "CBlockACOMP"},   {804, "CBlockATHTRG"},  {805, "CBlockAAMP"},       {806, "CBlockAWDOG"},
    {807, "CBlockADTRG"},   {815, "CBlockAMATH"},   {816, "CBlockAMUX"},       {817, "CBlockARAMP"},
    {818, "CBlockPI"},      {819, "CBlockPWM"},     {820, "CBlockAFILTER"},    {821, "CBlockMAXMIN"},
    {822, "CBlockAVGVAL"},  {847, "CBlockMEM"},     {848, "CBlockENCODER"},    {849, "CBlockSMC"},
    {850, "CBlockSMCE"},    {851, "CBlockPTO"},     {852, "CBlockPTOE"},       {853, "CBlockSEG"},
    {854, "CBlockWORD2BIT"}, {887, "CBlockABPO"},   {888, "CBlockMOV"},        {889, "CBlockPowerMeter"},
    {890, "CBlockConst"},
};

// Every kind with settings of its own; digital inputs wired to one input
// block, analog ones to one analog input; the analog kinds reference the
// first of them for their first parameter.
void FillWithEveryKind(CZorelDoc& doc, CBlockIn** input, CBlockAnalogIn** analog)
{
    *input = MakeBlock<CBlockIn>(600);
    ASSERT_TRUE(doc.AddBlock(*input));
    *analog = MakeBlock<CBlockAnalogIn>(608);
    ASSERT_TRUE(doc.AddBlock(*analog));
    // The power meter's two result flags.
    // Unwired analog flags with the range a simulation start gives them, so
    // that only the steps could change what is saved.
    auto* low = MakeBlock<CBlockAnalogFlag>(610);
    auto* high = MakeBlock<CBlockAnalogFlag>(610);
    for (CBlockObj* flag : {low, high}) {
        flag->m_nSimMin = -32767;
        flag->m_nSimMax = 32767;
    }
    ASSERT_TRUE(doc.AddBlock(low));
    ASSERT_TRUE(doc.AddBlock(high));
    int x = 40;
    CBlockObj* firstAnalog = nullptr;
    for (auto [type, cls] : kKinds) {
        CBlockObj* b = CreateBlockOfClass(cls, type);
        ASSERT_NE(b, nullptr) << cls;
        b->m_size = CSize(40, 40);
        b->m_ptPos = CPoint(x, 200);
        x += 50;
        WireUnwiredInputs(b, (*input)->m_nNumber, (*analog)->m_nNumber);
        ASSERT_TRUE(doc.AddBlock(b)) << cls;
        if (auto* a = dynamic_cast<CBlockAnalog*>(b)) {
            a->m_nThreshold1 = 40;
            a->m_nThreshold2 = 20;
            a->m_dGain = 1.5;
            a->m_nOffset = 3;
            a->m_nRangeMin = -5;
            a->m_nRangeMax = 500;
            a->Par1Major() = 3;
            a->Par1Minor() = 2;
            if (!firstAnalog) {
                firstAnalog = a;
            } else if (type == 804 || type == 806 || type == 815 || type == 816 || type == 817 || type == 818) {
                a->m_pRefBlock[1] = firstAnalog;
                a->RefInUse(1) = 1;
            }
        } else if (auto* ab = dynamic_cast<CBlockABPO*>(b)) {
            ab->m_nCycle = 3;
            ab->m_nPulseWidth = 1000;
        } else if (auto* pm = dynamic_cast<CBlockPowerMeter*>(b)) {
            pm->m_nInterval = 0;
            pm->m_nDataArea = 0;
            pm->m_nDataOffset = low->m_nNumber - 4288;
        } else if (auto* c = dynamic_cast<CBlockConst*>(b)) {
            c->m_nConstant = -1234;
        } else if (auto* mov = dynamic_cast<CBlockMOV*>(b)) {
            mov->m_nDestOffset = 2;
        } else {
            b->Par2Major() = 5;
            b->Par3Major() = 7;
            b->StartValue() = 2;
        }
    }
}

std::vector<BYTE> StoreAlone(const CObject* obj)
{
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    ar.WriteObject(obj);
    ar.Close();
    return f.Data();
}

} // namespace

TEST_F(DocTest, EveryAnalogAndExtendedKindRoundTripsAndAMinuteOfScansLeavesSaveUnchanged)
{
    auto doc = NewDoc(1);
    CBlockIn* input = nullptr;
    CBlockAnalogIn* analog = nullptr;
    FillWithEveryKind(*doc, &input, &analog);
    const std::vector<BYTE> first = doc->StoreProgram();
    auto loaded = Load(first);
    ASSERT_EQ(loaded->m_blockList.GetCount(), doc->m_blockList.GetCount());
    EXPECT_EQ(loaded->StoreProgram(), first);

    std::vector<CBlockObj*> blocks = Blocks(*loaded);
    auto* in = dynamic_cast<CBlockIn*>(blocks[0]);
    auto* ai = dynamic_cast<CBlockAnalogIn*>(blocks[1]);
    ASSERT_TRUE(in && ai);
    // References of the analog kinds are resolved after loading.
    auto* watchdog = dynamic_cast<CBlockAWDOG*>(blocks[7]);
    ASSERT_NE(watchdog, nullptr);
    EXPECT_EQ(watchdog->m_pRefBlock[1], blocks[4]);

    ScopedSimClock sc;
    sc.clock.SetRunning(TRUE);
    SimView view(loaded.get());
    for (CBlockObj* b : blocks) {
        b->m_nFirstWiredInput = b->FindFirstWiredInput();
        b->ResetAtSimStart(&view);
    }
    const int words[] = {12345, -7, 0x1234, 45, -32768, 16, 400};
    for (int scan = 0; scan < 1200; ++scan) {
        sc.clock.Advance(50);
        in->Q() = (scan / 7) % 3 != 0;
        ai->m_nAnalogValue = words[(scan / 5) % 7];
        for (CBlockObj* b : blocks)
            b->Simulate(&view);
    }
    const bool anyOn = std::any_of(blocks.begin(), blocks.end(), [](CBlockObj* b) { return b->Q() != 0; });
    EXPECT_TRUE(anyOn) << "the program did something";
    for (CBlockObj* b : blocks)
        b->ResetAtSimStop(&view);
    EXPECT_EQ(loaded->StoreProgram(), first);
}

TEST_F(DocTest, AComparatorStoredAtSchema0OpensWithTheSecondPartsDefaults)
{
    auto doc = NewDoc(1);
    auto* comp = MakeBlock<CBlockACOMP>(803);
    ASSERT_TRUE(doc->AddBlock(comp));
    comp->m_nThreshold1 = 77;
    comp->m_dKc = 3.0;
    comp->m_nTiSeconds = 5;
    std::vector<BYTE> bytes = doc->StoreProgram();

    // The same record as an old program stored it: class schema 0, the block
    // record up to the pin kinds and the first part only.
    const std::vector<BYTE> record = StoreAlone(comp);
    const std::string name = "CBlockACOMP";
    auto at = std::search(bytes.begin(), bytes.end(), record.begin(), record.end());
    ASSERT_NE(at, bytes.end());
    const size_t tag = 6 + name.size();
    const size_t blockTail = 5 * 4 + 4 + 6 * 4 + 8 + 4; // schema 1 and 2 fields, empty text
    const size_t secondPart = 4 + 8 + 4 * 4;
    const size_t firstPart = 3 * 4 + 8 + 6 * 4;
    std::vector<BYTE> old(at, at + static_cast<long>(tag));
    old[2] = 0; // schema 0
    const auto body = at + static_cast<long>(tag);
    const size_t blockLen = record.size() - tag - secondPart - firstPart;
    old.insert(old.end(), body, body + static_cast<long>(blockLen - blockTail));
    old.insert(old.end(), body + static_cast<long>(blockLen), body + static_cast<long>(blockLen + firstPart));
    const size_t offset = static_cast<size_t>(at - bytes.begin());
    bytes.erase(at, at + static_cast<long>(record.size()));
    bytes.insert(bytes.begin() + static_cast<long>(offset), old.begin(), old.end());

    auto loaded = Load(bytes);
    CBlockACOMP* back = nullptr;
    for (CObject* o : loaded->m_blockList)
        if (auto* c = dynamic_cast<CBlockACOMP*>(o))
            back = c;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nLoadedSchema, 0);
    EXPECT_EQ(back->m_nThreshold1, 77);
    EXPECT_EQ(back->m_dKc, 0.5);
    EXPECT_EQ(back->m_nTiSeconds, 30);
    EXPECT_EQ(back->m_bActive, 1);
}
