// A program holding every communication, data, word and maths kind stores,
// loads and stores the same bytes, and again after scans and the stop reset.
#include "doc_test_util.h"

#include "blocks/blockfactory.h"
#include "blocks/kinds/comm.h"
#include "blocks/kinds/datalog.h"
#include "blocks/kinds/msgtext.h"

namespace {

// Type number and class name go to CreateBlockOfClass together, and the object that comes back
// must report the same class name, so both halves of a row have to be right. The numbers have
// gaps, such as 846 to 855, so the table cannot become a counting loop.
const std::pair<int, const char*> kKinds[] = {
    {810, "CBlockMSGTEXT"}, {813, "CBlockMR"},      {814, "CBlockMW"},     {823, "CBlockMATHERR"},
    {824, "CBlockWIFIIn"},  {825, "CBlockWIFIOut"}, {826, "CBlockWIFIAI"}, {827, "CBlockWIFIAOut"},
    {828, "CBlockTCPMR"},   {829, "CBlockTCPMW"},   {830, "CBlockBoolean"}, {831, "CBlockTDT"},
    {832, "CBlockBCD"},     {833, "CBlockBIN"},     {834, "CBlockROL"},    {835, "CBlockROR"},
    {836, "CBlockSHL"},     {837, "CBlockSHR"},     {838, "CBlockANDM"},   {839, "CBlockORM"},
    {840, "CBlockNOTM"},    {841, "CBlockNANDM"},   {842, "CBlockNORM"},   {843, "CBlockXORM"},
    {844, "CBlockARRMXIV"}, {845, "CBlockACMXIV"},  {846, "CBlockRAND"},   {855, "CBlockUDC"},
    {856, "CBlockCRC16"},   {860, "CBlockODD"},     {861, "CBlockEVEN"},   {862, "CBlockMOD"},
    {863, "CBlockREM"},     {864, "CBlockLOG"},     {865, "CBlockSQRT"},   {866, "CBlockABS"},
    {867, "CBlockGCD"},     {868, "CBlockLCM"},     {869, "CBlockPOW2"},   {870, "CBlockEXP"},
    {871, "CBlockFIX"},     {872, "CBlockROUND"},   {873, "CBlockSIN"},    {874, "CBlockCOS"},
    {875, "CBlockTAN"},     {876, "CBlockCOT"},     {877, "CBlockSEC"},    {878, "CBlockCSC"},
    {879, "CBlockQUAD"},    {911, "CBlockDataLog"},
};

// Every kind, with values of its own in the fields it stores; the enable
// inputs wired to one input and the word inputs to one analog flag.
void FillWithEveryKind(CZorelDoc& doc, CBlockIn** input, CBlockAnalogFlag** flag)
{
    *input = MakeBlock<CBlockIn>(600);
    // The ASSERT macros return from the function they stand in and need it to return void, so the
    // two source blocks go back to the caller through pointers.
    ASSERT_TRUE(doc.AddBlock(*input));
    *flag = MakeBlock<CBlockAnalogFlag>(610);
    // The range a simulation start gives an unwired analog flag, so that
    // only the steps could change what is saved.
    (*flag)->m_nSimMin = -32767;
    (*flag)->m_nSimMax = 32767;
    ASSERT_TRUE(doc.AddBlock(*flag));
    int x = 40;
    for (auto [type, cls] : kKinds) {
        CBlockObj* b = CreateBlockOfClass(cls, type);
        ASSERT_NE(b, nullptr) << cls;
        ASSERT_STREQ(b->GetRuntimeClass()->m_lpszClassName, cls);
        b->m_size = CSize(40, 40);
        b->m_ptPos = CPoint(x, 200);
        x += 50;
        WireUnwiredInputs(b, (*input)->m_nNumber, (*flag)->m_nNumber);
        ASSERT_TRUE(doc.AddBlock(b)) << cls;
        // CModbusRequest and CBlockWIFI are not in the table: casting to them catches the kinds
        // derived from them, so one branch can fill several rows.
        if (auto* log = dynamic_cast<CBlockDataLog*>(b)) {
            CDataLogItem item;
            item.strName = u"I0001";
            item.nNumber = 100;
            CDataLogItem fb;
            fb.strName = u"B0003";
            fb.strParam = u"Cycle";
            fb.nNumber = 9003;
            fb.nParamIndex = 1;
            log->SetItems({item, fb});
        } else if (auto* msg = dynamic_cast<CBlockMSGTEXT*>(b)) {
            msg->Cell(0, 1, 1) = u"T";
            // A character beyond one byte: keeping the cell text in a narrow form would change it.
            msg->Cell(1, 2, 3) = u"\u6E29";
            msg->ParOption() = 1;
        } else if (auto* mr = dynamic_cast<CModbusRequest*>(b)) {
            mr->m_nSlaveAddress = 9;
            mr->m_strConstant1 = u"1F";
            b->Par1Base() = 2;
        } else if (auto* wifi = dynamic_cast<CBlockWIFI*>(b)) {
            wifi->m_nWifiId = 5;
            wifi->m_nBlockNumber = 17;
        }
    }
}

TEST_F(DocTest, EveryCommunicationWordAndMathsKindRoundTripsAndStepsWithoutChangingSave)
{
    auto doc = NewDoc(1);
    CBlockIn* input = nullptr;
    CBlockAnalogFlag* flag = nullptr;
    FillWithEveryKind(*doc, &input, &flag);
    const std::vector<BYTE> first = doc->StoreProgram();
    auto loaded = Load(first);
    ASSERT_EQ(loaded->m_blockList.GetCount(), doc->m_blockList.GetCount());
    // Comparing before the simulation keeps a loading or storing difference apart from one that
    // the scans cause.
    EXPECT_EQ(loaded->StoreProgram(), first);

    SimView view(loaded.get());
    std::vector<CBlockObj*> blocks = Blocks(*loaded);
    // Blocks returns list order, and the input and the flag were added first, hence indexes 0 and
    // 1.
    auto* in = dynamic_cast<CBlockIn*>(blocks[0]);
    auto* af = dynamic_cast<CBlockAnalogFlag*>(blocks[1]);
    ASSERT_TRUE(in && af);
    for (CBlockObj* b : blocks)
        b->ResetAtSimStart(&view);
    const int words[] = {12345, -7, 0x1234, 45, -32768, 16};
    for (int scan = 0; scan < 12; ++scan) {
        // The input is off at scans 0, 3, 6 and 9, which gives four rising edges. Six words over
        // twelve scans come round twice, and since 3 divides 6 a word meets the same input level
        // both times: 12345 and 45 with it off, the others with it on.
        in->Q() = scan % 3 != 0;
        af->m_nAnalogValue = words[scan % 6];
        for (CBlockObj* b : blocks)
            if (b != in && b != af)
                b->Simulate(&view);
    }
    for (CBlockObj* b : blocks)
        b->ResetAtSimStop(&view);
    // Stepping may change run-time state, but whatever part of it is stored has to be back at its
    // loaded value after the stop reset.
    EXPECT_EQ(loaded->StoreProgram(), first);
}

TEST_F(DocTest, AReferenceToAMissingBlockIsDroppedOnLoadingAndStaysDropped)
{
    auto doc = NewDoc(1);
    auto* rol = static_cast<CBlockObj*>(CreateBlockOfClass("CBlockROL", 834));
    ASSERT_TRUE(doc->AddBlock(rol));
    CBlockObj elsewhere(862, 2); // a block of another program
    elsewhere.m_nNumber = 9999;
    // The target was not added to this document, so no block of the loaded program can answer to
    // the reference.
    rol->m_pRefBlock[0] = &elsewhere;
    rol->RefInUse(0) = 1;
    const std::vector<BYTE> damaged = doc->StoreProgram();
    // The local block is destroyed before the document, which was declared earlier, so the pointer
    // is cleared while both still exist.
    rol->m_pRefBlock[0] = nullptr;

    auto loaded = Load(damaged);
    auto* back = static_cast<CBlockObj*>(loaded->m_blockList.GetHead());
    EXPECT_EQ(back->m_pRefBlock[0], nullptr);
    EXPECT_EQ(back->RefInUse(0), 0);
    const std::vector<BYTE> saved = loaded->StoreProgram();
    EXPECT_EQ(Load(saved)->StoreProgram(), saved);
}

} // namespace
