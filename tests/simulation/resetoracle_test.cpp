// The start's reset table as an oracle over every block class the factory
// makes: the rows of the connectors, logic gates and ladder elements and the
// default row for every block no row names. Each row replaces the default.
#include "simcore_fixture.h"

#include <map>
#include <set>

namespace {

// The first row whose class test matches; 0 for the rows of the kinds.
int RowOf(const CBlockObj* b)
{
    auto is = [b](const char* name) { return b->IsKindOfName(name) != FALSE; };
    if (is("CBlockIn") || is("CBlockFKey"))
        return 1;
    if (is("CBlockHigh"))
        return 2;
    if (is("CBlockAnalogIn"))
        return 3;
    // A wired source moves the analog flag, RAM and ladder analog output classes from row 4 to row
    // 5.
    const bool unwired = b->m_nSource[0] == SRC_UNWIRED;
    // Must stand before the row 5 test, which takes the same classes without a condition and would
    // leave row 4 unreachable. An unwired CBlockAOutLAD with reference 4300 gets row 4; with 4000
    // or 4850 it falls through to row 5.
    if (((is("CBlockAnalogFlag") || is("CBlockRAM")) && unwired) ||
        (is("CBlockAOutLAD") && unwired && b->m_nRefNumber >= 4288 && b->m_nRefNumber <= 4799))
        return 4;
    if (is("CBlockAnalogOut") || is("CBlockAnalogFlag") || is("CBlockAOutLAD") || is("CBlockRAM"))
        return 5;
    // These classes have to be caught by name here. Without the list they would fall through to a
    // later row or to the default 29 and be compared with values that are not theirs.
    for (const char* kind : {"CBlockAMUX", "CBlockAMATH", "CBlockAVGVAL", "CBlockMAXMIN", "CBlockAFILTER",
                             "CBlockARAMP", "CBlockPWM", "CBlockPI", "CBlockAnalog"})
        if (is(kind))
            return 0;
    if (is("CBlockLogic") || is("CBlockPTOE"))
        return 13;
    for (const char* kind : {"CBlockAC", "CBlockTime", "CBlockSREG", "CBlockCOUNTER", "CBlockENCODER",
                             "CBlockHCOUNTER", "CBlockTHTRG"})
        if (is(kind))
            return 0;
    if (is("CBlockMake"))
        return 20;
    if (is("CBlockInvOut"))
        return 21;
    if (is("CBlockAContact"))
        return 22;
    for (const char* kind : {"CBlockMSGTEXT", "CBlockMR", "CBlockTCPMR", "CBlockABPO", "CBlockPowerMeter", "CBlockTDT"})
        if (is(kind))
            return 0;
    return 29;
}

// A snapshot of what a reset may touch. The defaulted comparison takes in every member, so a reset
// that changes a field its row does not name fails just like one that leaves a named field alone.
struct State {
    int q, changed, simValue, simMin, simMax, analog, contact, display, pin0, bar, workA, workB, workC, recValue;
    LONGLONG run, stamp, start;
    double work;
    bool operator==(const State&) const = default;
};

// The bar value is reached through the derived classes, so each one that has it is tried in turn;
// null means the block has none.
int* BarValueOf(CBlockObj* b)
{
    if (auto* x = dynamic_cast<CBlockIn*>(b))
        return &x->m_nBarValue;
    if (auto* x = dynamic_cast<CBlockFKey*>(b))
        return &x->m_nBarValue;
    if (auto* x = dynamic_cast<CBlockAnalogIn*>(b))
        return &x->m_nBarValue;
    if (auto* x = dynamic_cast<CBlockMake*>(b))
        return &x->m_nBarValue;
    if (auto* x = dynamic_cast<CBlockAContact*>(b))
        return &x->m_nBarValue;
    return nullptr;
}

// The initialisers follow the order of State's members and must be kept in step with them. -999
// stands for a missing bar value or record, so a block without one compares equal before and
// after.
State Read(CBlockObj* b, const SimInputRecord* rec)
{
    const int* bar = BarValueOf(b);
    return {b->Q(),          b->m_bPinChanged[BLOCK_FIRST_OUTPUT], b->m_nSimValue, b->m_nSimMin, b->m_nSimMax,
            b->m_nAnalogValue, b->m_nContactState, b->m_nDisplayState, b->m_nPinValue[0], bar ? *bar : -999,
            b->m_nWorkA,     b->m_nWorkB, b->m_nWorkC, rec ? rec->nValue : -999, b->m_llRun, b->m_llStamp,
            b->m_llStart,    b->m_dWork};
}

// GoogleTest prints both states through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& o, const State& s)
{
    return o << "Q " << s.q << "/" << s.changed << " sim " << s.simValue << " [" << s.simMin << "," << s.simMax
             << "] analog " << s.analog << " contact " << s.contact << " display " << s.display << " pin0 " << s.pin0
             << " bar " << s.bar << " work " << s.workA << "," << s.workB << "," << s.workC << "," << s.work
             << " record " << s.recValue << " times " << s.run << "," << s.stamp << "," << s.start;
}

bool InRange(int n, int a, int b) { return n >= a && n <= b; }

// Takes the state before the reset by value and changes only what the row writes, so everything
// else is expected to stay. The block is passed as well for the type, parameters, source and
// reference, which the snapshot does not hold.
State Expected(int row, const CBlockObj* b, State s, const SimInputRecord* rec)
{
    switch (row) {
    // Only behaviours 2 and 3 change anything. With 3, the simulated value goes from 55 and the
    // bar from 44 to the minimum, -5; with 0 the block stays as it was.
    case 1:
        if (b->m_nPar[27] == 2)
            s.q = 1, s.changed = 1;
        else if (b->m_nPar[27] == 3)
            s.simValue = s.simMin, s.bar = s.simMin;
        break;
    case 2: s.q = 1, s.changed = 1; break;
    case 3: s.simValue = s.simMin, s.bar = s.simMin, s.analog = 0; break;
    case 4: s.analog = 0, s.simMin = -32767, s.simMax = 32767; break;
    case 5: s.analog = 0; break;
    case 13: s.run = s.stamp = s.start = 0; break;
    case 20: {
        const bool statusOne = InRange(b->m_nRefNumber, 2900, 3899);
        // Of the references tried, type 700 starts closed at 2900 only, and type 701 at 100, 4000,
        // 4300 and 4850.
        if ((b->m_nType == 700 && statusOne) || (b->m_nType == 701 && !statusOne))
            s.contact = 1;
        if (rec && rec->nBehaviour == 3)
            s.recValue = rec->nMin;
        break;
    }
    case 21:
        // Reference 4850 lies inside the range and leaves the block untouched; the other four
        // references tried lie outside.
        if (!InRange(b->m_nRefNumber, 4800, 4927))
            s.display = -2, s.contact = 1, s.q = 1;
        break;
    case 22:
        if (b->m_nSource[0] == SRC_UNWIRED)
            s.pin0 = 1;
        if (rec)
            s.bar = rec->nMin, s.recValue = rec->nMin;
        s.analog = 0;
        break;
    case 29:
        s.run = s.stamp = s.start = 0;
        // With the parameters the test sets, the three work values go from -3 to 12, 11 and 1.
        // Parameter 7 comes before parameter 6 here.
        s.workA = b->m_nPar[7], s.workB = b->m_nPar[6], s.workC = b->m_nPar[8];
        s.work = 0.0;
        break;
    default: break;
    }
    return s;
}

} // namespace

TEST_F(SimCoreTest, TheStartResetsEveryBlockByTheFirstRowOfItsTable)
{
    auto doc = NewDoc(DOC_MODE_LAD);
    TestView view(doc.get());
    std::map<int, int> seen;
    std::set<std::string> classes;
    // Each type number is tried with 3 behaviours, 2 sources and 5 references, so a block the
    // factory makes goes through 30 resets, each on a fresh object.
    for (int type = 0; type < 1000; ++type) {
        for (int behaviour : {0, 2, 3}) {
            for (int source0 : {SRC_UNWIRED, 100}) {
                for (int ref : {100, 2900, 4000, 4300, 4850}) {
                    std::unique_ptr<CBlockObj> b(CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type)));
                    // Skips numbers the factory makes nothing for or turns into another type. The
                    // break leaves only the innermost loop, so such a number is tried six times,
                    // and nothing is counted.
                    if (!b || b->m_nType != type)
                        break;
                    // Collected before the row is known, so classes of row 0 count towards the
                    // total at the end too.
                    classes.insert(b->GetRuntimeClass()->m_lpszClassName);
                    b->SetOwnerDocument(doc.get());
                    b->m_nPar[27] = behaviour;
                    b->m_nPar[6] = 11, b->m_nPar[7] = 12, b->m_nPar[8] = 1;
                    b->m_nSource[0] = source0;
                    b->m_nRefNumber = ref;
                    // The start values differ from those the rows write, for example output 5
                    // against 1 and analog 99 against 0, so a write that is left out shows up.
                    b->Q() = 5, b->m_bPinChanged[BLOCK_FIRST_OUTPUT] = 0;
                    b->m_nSimValue = 55, b->m_nSimMin = -5, b->m_nSimMax = 77, b->m_nAnalogValue = 99;
                    b->m_nContactState = 0, b->m_nDisplayState = -1, b->m_nPinValue[0] = 0;
                    b->m_llRun = 123, b->m_llStamp = 456, b->m_llStart = 789;
                    b->m_nWorkA = b->m_nWorkB = b->m_nWorkC = -3, b->m_dWork = 2.5;
                    if (int* bar = BarValueOf(b.get()))
                        *bar = 44;
                    doc->m_RecordMap.RemoveAll();
                    SimInputRecord record{1, 30, 7, 900, behaviour};
                    doc->m_RecordMap.SetAt(static_cast<UINT>(ref), record);
                    // Looked up in the map instead of using the local record, so that a change the
                    // reset makes to the stored one is seen.
                    const SimInputRecord* rec = doc->m_RecordMap.Find(static_cast<UINT>(ref));

                    const int row = RowOf(b.get());
                    // Has to be taken before the reset, as it is the base from which the expected
                    // state is built.
                    const State before = Read(b.get(), rec);
                    b->ResetAtSimStart(&view);
                    if (row == 0)
                        continue; // the kinds' rows are checked with the kinds
                    ++seen[row];
                    EXPECT_EQ(Read(b.get(), rec), Expected(row, b.get(), before, rec))
                        << b->GetRuntimeClass()->m_lpszClassName << " type " << type << " row " << row << " behaviour "
                        << behaviour << " source " << source0 << " ref " << ref;
                }
            }
        }
    }
    // Without this, a row that no block reached would pass unnoticed, since the loop would have
    // compared nothing for it.
    for (int row : {1, 2, 3, 4, 5, 13, 20, 21, 22, 29})
        EXPECT_GT(seen[row], 0) << "no class of row " << row;
    EXPECT_GT(classes.size(), 60u);
}

// ------------------------------------------------------------------ Stop and power return

#include "blocks/kinds/runstate.h"
#include "blocks/kinds/timebase.h"

TEST_F(SimCoreTest, StopRestartsTheTimeFunctionsAndProtectedOnesKeepTheirTime)
{
    auto doc = NewDoc();
    const struct {
        int type;
        int protect;
        int base; // the stopwatch's time base
        LONGLONG run, run2, start;
        int q;
    } rows[] = {
        {401, 0, 2, 0, 0, 789, 0},           // restarts from 0
        {401, 1, 2, 1500, 1500, 10000, 5},   // keeps its time, goes on from now
        {413, 1, 1, 7, 7 * 60000, 10000, 5}, // a stopwatch in minutes keeps them in ms
        {300, 0, 2, 123, 321, 789, 5},       // a gate has no run state
        {407, 0, 2, 123, 321, 789, 5},       // nor the random generator
    };
    for (const auto& r : rows) {
        std::unique_ptr<CBlockObj> b(CDiagramViewBase::CreateBlockByType(static_cast<UINT>(r.type)));
        ASSERT_TRUE(b) << r.type;
        b->m_bProtect = r.protect;
        b->Par1Base() = r.base;
        // Time run before the stop: 1500 for the protected 401, 7 for the 413, whose time base is
        // minutes, and 123 for the rest. The 7 minutes come back in m_llRun2 as 7 * 60000 = 420000
        // ms.
        b->m_llRun = r.type == 401 && r.protect ? 1500 : r.type == 413 ? 7 : 123;
        b->m_llRun2 = 321;
        b->m_llStart = 789;
        b->Q() = 5;
        b->m_nPinValue[0] = 1;
        // The table also holds a gate, so the flag is set only where the cast succeeds.
        if (auto* t = dynamic_cast<CBlockTime*>(b.get()))
            t->m_bTiming = 1;
        // 10000 is the time of the stop, which the protected rows expect as their new start, while
        // the other rows keep 789.
        ResetBlockRunState(b.get(), doc.get(), 10000);
        EXPECT_EQ(b->m_llRun, r.run) << r.type << " protect " << r.protect;
        EXPECT_EQ(b->m_llRun2, r.run2) << r.type << " protect " << r.protect;
        EXPECT_EQ(b->m_llStart, r.start) << r.type << " protect " << r.protect;
        EXPECT_EQ(b->Q(), r.q) << r.type << " protect " << r.protect;
        if (r.type == 401 && !r.protect) {
            EXPECT_EQ(static_cast<CBlockTime*>(b.get())->m_bTiming, 0);
            EXPECT_EQ(b->m_nPinValue[0], 0);
        }
    }
}

TEST_F(SimCoreTest, StopClearsAShiftRegistersWordAndItsBits)
{
    auto doc = NewDoc();
    auto* sreg = Place(doc.get(), CDiagramViewBase::CreateBlockByType(812), 9001);
    auto* bit = Place(doc.get(), new CBlockShift(602), 1000);
    // Picks the word at index 1: 0x1234 is cleared, while its neighbour at index 0 must keep
    // 0x00FF.
    sreg->ParWord() = 1;
    g_ShiftRegisterWords[0] = 0x00FF;
    g_ShiftRegisterWords[1] = 0x1234;
    bit->Q() = 1;
    ResetBlockRunState(sreg, doc.get(), 0);
    EXPECT_EQ(g_ShiftRegisterWords[0], 0x00FF);
    EXPECT_EQ(g_ShiftRegisterWords[1], 0);
    EXPECT_EQ(bit->Q(), 0);
    // The words are global and outlive the test, so the one still set is put back to 0 for the
    // tests that follow.
    g_ShiftRegisterWords[0] = 0;
}
