// The typed constructors of the kinds (markers, sizes, flags, defaults), the
// default constructors the archive uses, and the registered creators.
#include "blocks/blockfactory.h"
#include "blocks/kinds/counters.h"
#include "blocks/kinds/relays.h"
#include "blocks/kinds/timers.h"
#include "kindrig.h"

#include <memory>

namespace {

// One expected state per kind, compared right after construction. Pins beyond the end of sources
// are not compared, so a short list leaves the later pins unchecked.
struct CtorRow {
    int type;
    const char* cls;
    int inputs;
    std::vector<int> sources; // m_nSource from pin 0
    int size, kindWord;
    BYTE flags;
    std::function<void(CBlockObj*)> check; // the kind's own defaults
};

// Builds the table anew on each call. Both table-driven tests walk it, so a kind added here is
// checked through its creator and through its default constructor.
std::vector<CtorRow> Rows()
{
    // Shared by the rows 400 to 413. The static_cast holds only for kinds derived from CBlockTime,
    // so this check must not be given to an 8xx row. A sum of 3 means that all three cams start as
    // unset, provided each flag is 0 or 1.
    auto time = [](CBlockObj* b) {
        EXPECT_EQ(b->m_nSimMax, 99);
        EXPECT_EQ(b->m_nDisplayState, -1);
        auto* t = static_cast<CBlockTime*>(b);
        EXPECT_EQ(t->m_bOnUnset[0] + t->m_bOnUnset[1] + t->m_bOnUnset[2], 3);
        EXPECT_EQ(t->m_bOffUnset[0] + t->m_bOffUnset[1] + t->m_bOffUnset[2], 3);
    };
    // The list of sources may be longer than the number of inputs: CBlockDPR has 2 inputs but
    // three markers, and CBlockAC has 1 input and twelve markers. The inputs count therefore
    // cannot serve as the bound of the pin loop.
    return {
        {400, "CBlockDPR", 2, {52, 55, 53}, 8, 0, 0x0F, time},
        {401, "CBlockDDR", 3, {52, 52, 55, 53, 53}, 12, 0, 0x0F, time},
        {402, "CBlockMPLR", 2, {52, 55, 53, 53}, 12, 0, 0x0F, time},
        {403, "CBlockPLR", 3, {52, 52, 55, 53, 53}, 12, 0, 0x0F, time},
        {404, "CBlockCPG", 2, {52, 55, 53}, 8, 0, 0x0F, time},
        {405, "CBlockRPR", 3, {52, 52, 55, 55, 53, 53, 53}, 16, 0, 0x0F, time},
        {406, "CBlockAPG", 3, {52, 52, 55, 55, 53}, 12, 0, 0x0F, time},
        {407, "CBlockRG", 2, {52, 55, 55, 53, 53}, 12, 0, 0x06, time},
        {408, "CBlockSLS", 2, {52, 55, 55, 55, 53}, 12, 0, 0x0F,
         [time](CBlockObj* b) {
             // The lambda holds its own copy of time. The rows are used after Rows() has returned,
             // when a reference to the local lambda would dangle.
             time(b);
             EXPECT_EQ(b->Par1Base(), 1);
             EXPECT_EQ(b->Par3Minor(), 15);
             EXPECT_EQ(b->Par4Minor(), 1);
         }},
        {409, "CBlockMFS", 3, {52, 52, 55, 55, 55, 55, 53}, 16, 0, 0x0F, time},
        {410, "CBlockWT", 3, {55, 55, 55, 55, 55, 55, 54, 54, 54, 56}, 20, 0, 0x06, time},
        {411, "CBlockYT", 1, {55, 55, 55, 55, 53, 53}, 8, 0, 0x06,
         [time](CBlockObj* b) {
             time(b);
             EXPECT_EQ(b->Par1Major(), 1);
             EXPECT_EQ(b->Par1Minor(), 1);
             EXPECT_EQ(b->Par2Major(), 1);
             EXPECT_EQ(b->Par2Minor(), 1);
             EXPECT_EQ(b->ParOnYear(), 2000);
             EXPECT_EQ(b->ParOffYear(), 2099);
         }},
        {412, "CBlockAC", 1, {55, 89, 90, 91, 88, 89, 90, 91, 92, 93, 0, 53}, 16, 0, 0x0E,
         [time](CBlockObj* b) {
             time(b);
             EXPECT_EQ(b->Par1Base(), 0);
             EXPECT_EQ(b->Par2Base(), 0);
         }},
        {413, "CBlockSW", 4, {52, 52, 52, 55, 53}, 16, 5, 0x3F,
         [time](CBlockObj* b) {
             time(b);
             EXPECT_EQ(b->Par1Base(), 1);
         }},
        {800, "CBlockCOUNTER", 4, {52, 52, 52, 55, 59, 53}, 24, 6, 0x1F,
         [](CBlockObj* b) {
             EXPECT_EQ(b->m_nSimMax, 999999);
             // Compares the two fields with each other and not with a number, so the default start
             // value may change as long as the running count follows it.
             EXPECT_EQ(b->m_llRun, b->StartValue());
         }},
        {801, "CBlockHCOUNTER", 4, {52, 52, 52, 55, 59, 58, 53}, 24, 7, 0x1E,
         [](CBlockObj* b) {
             EXPECT_EQ(b->m_bProtect, 1);
             EXPECT_EQ(b->ParOption(), 0);
             EXPECT_EQ(b->Par1Base(), 0);
             EXPECT_EQ(b->m_nSimMax, 9999);
         }},
        {802, "CBlockTHTRG", 2, {52, 55, 59, 58, 53}, 16, 5, 0x1F,
         [](CBlockObj* b) {
             EXPECT_EQ(b->Par2Major(), 1);
             EXPECT_EQ(b->m_nSimMax, 9999);
         }},
        {808, "CBlockLR", 3, {52, 52, 55}, 8, 3, 0x00, [](CBlockObj* b) { EXPECT_EQ(b->m_bRetentive, 1); }},
        {809, "CBlockPR", 4, {52, 52, 52, 55, 53}, 12, 5, 0x04,
         [](CBlockObj* b) {
             EXPECT_EQ(b->m_bRetentive, 1);
             EXPECT_EQ(b->ParSwitch(), 0);
         }},
        {812, "CBlockSREG", 4, {52, 52, 52, 55, 53}, 12, 5, 0x04,
         [](CBlockObj* b) {
             EXPECT_EQ(b->m_bRetentive, 1);
             EXPECT_EQ(b->ParWord(), 0);
             EXPECT_EQ(b->ParBit(), 0);
         }},
    };
}

TEST(KindConstructors, TypedConstructorsThroughTheRegisteredCreators)
{
    for (const CtorRow& r : Rows()) {
        SCOPED_TRACE(r.cls);
        // Asserts stop the whole test at the first kind without a creator, because the lines below
        // would dereference a null block. The trace names the class in each failure message.
        ASSERT_TRUE(HasBlockCreator(r.cls));
        // The block is created without a document and is owned here, so the values below come from
        // construction alone, before any pin is wired.
        std::unique_ptr<CBlockObj> b(CreateBlockOfClass(r.cls, r.type));
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->GetRuntimeClass()->m_lpszClassName, r.cls);
        EXPECT_EQ(b->m_nType, r.type);
        EXPECT_EQ(b->m_nInputs, r.inputs);
        EXPECT_EQ(b->m_nOutputs, 1);
        for (size_t i = 0; i < r.sources.size(); ++i)
            EXPECT_EQ(b->m_nSource[i], r.sources[i]) << "pin " << i;
        EXPECT_EQ(b->m_wDeviceSize, r.size);
        EXPECT_EQ(b->m_nKindWord, r.kindWord);
        EXPECT_EQ(b->m_byFlags, r.flags);
        // Checks both directions: types 400 to 413 must derive from CBlockTime, and the 8xx types
        // must not.
        EXPECT_EQ(b->IsKindOfName("CBlockTime"), r.type >= 400 && r.type <= 413);
        r.check(b.get());
    }
}

// Creates each kind through its runtime class, as the archive does, instead of through the
// registered creator. Only the flags and the schema are compared; the other row values belong to
// the typed constructor.
TEST(KindConstructors, DefaultConstructorsKeepTheFlagsOfTheirKind)
{
    for (const CtorRow& r : Rows()) {
        const CRuntimeClass* c = CRuntimeClass::FromName(r.cls);
        ASSERT_NE(c, nullptr) << r.cls;
        std::unique_ptr<CObject> o(c->CreateObject());
        auto* b = static_cast<CBlockObj*>(o.get());
        EXPECT_EQ(b->m_byFlags, r.flags) << r.cls;
        // In MFC the VERSIONABLE_SCHEMA bit lets Serialize receive objects stored under another
        // schema number. Without it the archive rejects a number that differs from the class's
        // own.
        EXPECT_EQ(c->m_wSchema, VERSIONABLE_SCHEMA | 2) << r.cls;
    }
    // The shared base must be found by name too, but with schema 0 and without the versionable bit
    // that the concrete kinds carry.
    const CRuntimeClass* base = CRuntimeClass::FromName("CBlockTime");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->m_wSchema, 0u);
}

TEST(KindConstructors, ShiftRegistersTakeTheLowestFreeIndexInNewerSeries)
{
    // 0x53 and 0x21 stand for the two sides of the rule. The comparison with 0x50 below only tells
    // these two apart and does not pin the exact series where the behaviour changes.
    for (BYTE series : {BYTE(0x53), BYTE(0x21)}) {
        TimerRig rig(DOC_MODE_FBD, series);
        std::vector<int> indexes;
        for (int n = 0; n < 6; ++n) {
            // Each block joins the same document, so later ones see the indexes already taken. In
            // series 0x53 the first four get 0 to 3; with none free, the fifth and sixth fall back
            // to 0.
            auto* b = rig.Make<CBlockSREG>(812, n + 1);
            indexes.push_back(b->ParWord());
        }
        if (series > 0x50)
            EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3, 0, 0}));
        else
            EXPECT_EQ(indexes, (std::vector<int>{0, 0, 0, 0, 0, 0}));
    }
    // An index freed in the middle is taken again; a damaged index is no claim.
    TimerRig rig;
    auto* a = rig.Make<CBlockSREG>(812, 1);
    auto* b = rig.Make<CBlockSREG>(812, 2);
    // The two blocks were given 0 and 1. After the change only index 2 is claimed, since 77 is out
    // of range, so the next two blocks receive 0 and then 1.
    a->ParWord() = 2;
    b->ParWord() = 77;
    EXPECT_EQ(rig.Make<CBlockSREG>(812, 3)->ParWord(), 0);
    EXPECT_EQ(rig.Make<CBlockSREG>(812, 4)->ParWord(), 1);
}

} // namespace
