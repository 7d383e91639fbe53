/*
 * Keeps the operand values of a simulated program in tables of atomic cells, so that a slave's
 * requests can read and write them without touching the blocks. Build sizes the tables and binds
 * entries to blocks by block number. From then on PublishValues copies block values into the
 * cells, and ApplyWrites carries written values from the cells back into the blocks. Read and
 * Write work on cells alone, and the bit and register functions at the end turn slave addresses
 * into a table and an index before calling them.
 */
#include "document/simtables.h"

#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "document/kindseams.h"
#include "document/zoreldoc.h"

namespace {
// Slot contents of a function block by type code.
enum SlotKind : BYTE { S_NONE, S_Q, S_RUN, S_KIND };

// The position in s is the offset from the block's first entry in SIM_TABLE_FUNCTION.
struct SlotRow {
    SlotKind s[4];
};

bool InList(int t, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (c == t)
            return true;
    return false;
}

// Spans of the slot table that no kind group covers.
constexpr int kDataArrayType = kArrayMaxMinAvgType; // the Max/Min/Avg kinds, RAND and MEM from here

// The first matching test wins, and a type that no test matches gets four empty slots. S_Q
// publishes Q(), S_RUN the low 16 bits of m_llRun, and S_KIND whatever the block reports through
// ISimSlotValues.
SlotRow SlotsOf(int t)
{
    constexpr SlotKind N = S_NONE, Q = S_Q, R = S_RUN, K = S_KIND;
    if (InRange(t, kLogicTypeFirst, kLogicTypeLast) || t == kWeeklyTimerType || t == kYearlyTimerType ||
        t == kLatchingRelayType || t == kPulseRelayType || t == kMessageTextType ||
        InRange(t, kPulseTypeFirst, kPulseTypeLast) || t == kOddType || t == kEvenType)
        return {{Q, N, N, N}};
    if (InRange(t, kTimeTypeFirst, kTimerTypeLast))
        return {{Q, N, R, N}};
    if (t == kAstronomicalClockType ||
        InList(t, {kUpDownCounterType, kEncoderType, kHoursCounterType, kThresholdTriggerType, kAnalogComparatorType,
                   kAnalogThresholdTriggerType, kAnalogDifferentialTriggerType, kMathErrorType}))
        return {{Q, N, K, K}};
    // kNotMaskType lies inside this range but is taken out, so that it falls through to the next
    // row, where slot 1 stays empty.
    if (t == kStopwatchType || InList(t, {kAnalogRampType, kPiControllerType, kAnalogFilterType, kMaxMinType}) ||
        (InRange(t, kShiftTypeFirst, kMaskTypeLast) && t != kNotMaskType))
        return {{K, K, K, K}};
    if (InList(t, {kAnalogAmplifierType, kMathInstructionType, kAnalogMuxType, kAverageValueType, kBcdType, kBinaryType,
                   kNotMaskType, kSegmentDisplayType}) ||
        InRange(t, kDataArrayType, kMemType) || InRange(t, kMathWordTypeFirst, kMathTypeLast))
        return {{K, N, K, K}};
    if (InList(t, {kAnalogWatchdogType, kModbusWriteType, kPwmType, kTriggerDateTimeType}))
        return {{Q, K, K, K}};
    if (t == kShiftRegisterType || t == kBooleanType)
        return {{Q, N, K, N}};
    if (t == kModbusReadType)
        return {{Q, K, K, N}};
    if (t == kWordToBitType || t == kUdcType)
        return {{Q, K, N, N}};
    if (t == kCrc16Type)
        return {{K, N, N, N}};
    return {{N, N, N, N}};
}

} // namespace

// An unknown table counts as empty, so the callers' index checks refuse it without a separate
// test.
int CSimOperandTables::GetSize(int table) const
{
    return table >= 0 && table < SIM_TABLE_COUNT ? m_tables[table].size : 0;
}

// Does nothing while IsBuilt() holds, so a changed block list is picked up only after Clear.
void CSimOperandTables::Build(const CObList& blocks)
{
    if (IsBuilt())
        return;
    for (int t = 0; t < SIM_TABLE_COUNT; ++t) {
        Table& tb = m_tables[t];
        tb.size = kTableSize[t];
        tb.entries.assign(static_cast<size_t>(tb.size), Entry{});
        // Atomics can't be copied or moved, so the cells live in a fixed array. The links keep raw
        // pointers into it and into entries, so neither may be resized before Clear.
        tb.cells = std::make_unique<Cell[]>(static_cast<size_t>(tb.size));
    }
    // The default cells: every flag, retentive flag, analog flag and
    // retentive analog flag has one even without its block.
    for (int k = 0; k < 512; ++k)
        Bind(SIM_TABLE_BITS, 384 + k, SimBinding::Default, nullptr);
    for (int k = 0; k < 256; ++k)
        Bind(SIM_TABLE_RM, k, SimBinding::Default, nullptr);
    for (int k = 0; k < 512; ++k)
        Bind(SIM_TABLE_ANALOG, 96 + k, SimBinding::Default, nullptr);
    for (int k = 0; k < 256; ++k)
        Bind(SIM_TABLE_RAM, k, SimBinding::Default, nullptr);

    // Blocks are bound after the defaults because Bind overwrites the entry; the other way round,
    // a default would wipe out the block's binding. A flag block numbered 1316, for example,
    // replaces the default at index 384, which coil 385 reaches.
    for (CObject* o : blocks) {
        auto* b = static_cast<CBlockObj*>(o);
        const int n = b->m_nNumber;
        if (b->IsKindOf(RUNTIME_CLASS(CBlockMale)) || b->IsKindOf(RUNTIME_CLASS(CBlockFemale)))
            continue;
        if (b->IsKindOf(RUNTIME_CLASS(CBlockIn)))
            Bind(SIM_TABLE_BITS, n - 100, SimBinding::BlockQ, b);
        else if (b->IsKindOf(RUNTIME_CLASS(CBlockOut)))
            Bind(SIM_TABLE_BITS, n - 344, SimBinding::BlockQ, b);
        else if (b->IsKindOf(RUNTIME_CLASS(CBlockFlag)))
            Bind(SIM_TABLE_BITS, n - 932, SimBinding::BlockQ, b);
        else if (b->IsKindOf(RUNTIME_CLASS(CBlockShift)))
            Bind(SIM_TABLE_BITS, n - 104, SimBinding::BlockQ, b);
        else if (b->IsKindOf(RUNTIME_CLASS(CBlockFKey)))
            Bind(SIM_TABLE_FKEYS, n - 1300, SimBinding::BlockQ, b);
        else if (b->IsKindOf(RUNTIME_CLASS(CBlockRM)))
            Bind(SIM_TABLE_RM, n - 23000, SimBinding::BlockQ, b);
        else if (b->IsKindOf(RUNTIME_CLASS(CBlockAnalogIn)))
            Bind(SIM_TABLE_ANALOG, n - 4000, SimBinding::BlockAnalog, b);
        else if (b->IsKindOf(RUNTIME_CLASS(CBlockAnalogOut)))
            Bind(SIM_TABLE_ANALOG, n - 4166, SimBinding::BlockAnalog, b);
        else if (b->IsKindOf(RUNTIME_CLASS(CBlockAnalogFlag)))
            Bind(SIM_TABLE_ANALOG, n - 4192, SimBinding::BlockAnalog, b);
        else if (b->IsKindOf(RUNTIME_CLASS(CBlockRAM)))
            Bind(SIM_TABLE_RAM, n - 24000, SimBinding::BlockAnalog, b);
        else
            BindBlockSlots(b);
    }
    // Fills the bound cells at once, so that a Read before the first scan already sees the blocks'
    // values.
    PublishValues();
}

void CSimOperandTables::BindBlockSlots(CBlockObj* block)
{
    if (!block || !IsBuilt())
        return;
    // Each block owns four consecutive entries, starting from number 9000. Block 9003 gets base
    // 12, so entries 12 to 15, which are registers 42013 to 42016. The 64-bit arithmetic keeps a
    // large block number from overflowing.
    const long long base = 4LL * (static_cast<long long>(block->m_nNumber) - 9000);
    // Either all four entries fit or none is bound.
    if (base < 0 || base + 3 >= m_tables[SIM_TABLE_FUNCTION].size)
        return;
    const SlotRow row = SlotsOf(block->m_nType);
    // A timer row {Q, N, R, N} binds offsets 0 and 2 only; the block's other two entries are left
    // alone.
    for (int s = 0; s < 4; ++s) {
        SimBinding b = SimBinding::None;
        switch (row.s[s]) {
        case S_Q: b = SimBinding::BlockQ; break;
        case S_RUN: b = SimBinding::RunLow16; break;
        case S_KIND: b = SimBinding::KindSlot; break;
        default: break;
        }
        if (b != SimBinding::None)
            Bind(SIM_TABLE_FUNCTION, static_cast<int>(base) + s, b, block, s);
    }
}

// The table must be valid, as only the index is checked. A null block gives the entry a binding
// without a block, and a second block with the same number replaces the first.
void CSimOperandTables::Bind(int table, int index, SimBinding binding, CBlockObj* block, int slot)
{
    Table& tb = m_tables[table];
    if (index < 0 || index >= tb.size)
        return; // a number outside its table has no entry
    Entry& e = tb.entries[static_cast<size_t>(index)];
    // Taken before the entry is overwritten, so that m_bound lists each entry with a block exactly
    // once: it grows when a block arrives, shrinks when one leaves and stays put when one block
    // replaces another.
    const bool wasBlock = e.block != nullptr;
    e.binding = binding;
    e.block = block;
    e.slot = static_cast<BYTE>(slot);
    // Needed even when m_bound doesn't change, because a link caches the slot interface of the
    // block that was bound when it was made.
    m_bLinksStale = true;
    if (block && !wasBlock)
        m_bound.emplace_back(table, index);
    else if (!block && wasBlock)
        std::erase(m_bound, std::make_pair(table, index));
}

// Frees the arrays that Read, Write and the links point into, so no other thread may be using the
// tables during this call.
void CSimOperandTables::Clear()
{
    for (Table& tb : m_tables) {
        tb.entries.clear();
        tb.entries.shrink_to_fit();
        tb.cells.reset();
        tb.size = 0;
    }
    m_bound.clear();
    m_links.clear();
    m_bLinksStale = true;
    m_bWritten.store(false, std::memory_order_relaxed);
}

// Both out parameters are optional, and they are left untouched when the table or index is out of
// range.
SimBinding CSimOperandTables::GetBinding(int table, int index, CBlockObj** block, int* slot) const
{
    if (table < 0 || table >= SIM_TABLE_COUNT || index < 0 || index >= m_tables[table].size)
        return SimBinding::None;
    const Entry& e = m_tables[table].entries[static_cast<size_t>(index)];
    if (block)
        *block = e.block;
    if (slot)
        *slot = e.slot;
    return e.binding;
}

// Rebuilds the list only after a Bind or Clear. A link joins the cell, the entry and the slot
// interface, so that a scan visits just the entries that have a block instead of whole tables.
const std::vector<CSimOperandTables::Link>& CSimOperandTables::Links()
{
    if (!m_bLinksStale)
        return m_links;
    m_links.clear();
    m_links.reserve(m_bound.size());
    for (const auto& [t, i] : m_bound) {
        const Entry& e = m_tables[t].entries[static_cast<size_t>(i)];
        // The cast is done once per rebuild rather than on every scan. A block without the
        // interface leaves slots null, and its value is then published as 0.
        const ISimSlotValues* slots =
            e.binding == SimBinding::KindSlot ? dynamic_cast<const ISimSlotValues*>(e.block) : nullptr;
        m_links.push_back({&m_tables[t].cells[static_cast<size_t>(i)], &e, slots});
    }
    m_bLinksStale = false;
    return m_links;
}

int32_t CSimOperandTables::ValueOf(const Link& link)
{
    const Entry& e = *link.entry;
    // Never null here, since links are made only from m_bound, which lists entries that have a
    // block.
    CBlockObj* b = e.block;
    switch (e.binding) {
    case SimBinding::BlockQ: return b->Q();
    case SimBinding::BlockAnalog: return b->m_nAnalogValue;
    // Only the low word is published: a run value of 70000 shows as 4464.
    case SimBinding::RunLow16: return static_cast<int32_t>(b->m_llRun & 0xFFFF);
    case SimBinding::KindSlot: {
        int32_t v = 0;
        // A slot the block declines to report counts as 0, whatever it may have left in v.
        if (link.slots && !link.slots->GetSimSlotValue(e.slot, &v))
            v = 0;
        return v;
    }
    default: return 0;
    }
}

void CSimOperandTables::Store(const Entry& e, int32_t value)
{
    switch (e.binding) {
    case SimBinding::BlockQ: e.block->Q() = value; break;
    case SimBinding::BlockAnalog: e.block->m_nAnalogValue = value; break;
    default: break; // function-block slots are read-only
    }
}

void CSimOperandTables::ApplyWrites()
{
    // Most scans find no master's write: one flag says so.
    if (!m_bWritten.exchange(false, std::memory_order_acq_rel))
        return;
    for (const Link& link : Links()) {
        Cell& c = *link.cell;
        // The plain load skips the costlier exchange for idle cells. Clearing pending before
        // reading the value means a write landing in between marks the cell again; at worst the
        // same value is stored twice, but none is lost.
        if (c.pending.load(std::memory_order_relaxed) && c.pending.exchange(0, std::memory_order_acq_rel))
            Store(*link.entry, c.value.load(std::memory_order_acquire));
    }
}

// A cell with a pending write is refreshed again only once ApplyWrites has taken that write.
// Default cells have no link, so they keep what was last written to them.
void CSimOperandTables::PublishValues()
{
    for (const Link& link : Links()) {
        Cell& c = *link.cell;
        if (c.pending.load(std::memory_order_acquire))
            continue; // a master's write not yet taken by the scan wins
        c.value.store(ValueOf(link), std::memory_order_release);
    }
}

BOOL CSimOperandTables::Read(int table, int index, int32_t* value) const
{
    *value = 0;
    if (table < 0 || table >= SIM_TABLE_COUNT || index < 0 || index >= m_tables[table].size)
        return FALSE;
    const Table& tb = m_tables[table];
    // An entry inside the table but without a binding fails, with the value left at 0.
    if (tb.entries[static_cast<size_t>(index)].binding == SimBinding::None)
        return FALSE;
    *value = tb.cells[static_cast<size_t>(index)].value.load(std::memory_order_acquire);
    return TRUE;
}

BOOL CSimOperandTables::Write(int table, int index, int32_t value)
{
    if (table < 0 || table >= SIM_TABLE_COUNT || index < 0 || index >= m_tables[table].size)
        return FALSE;
    Table& tb = m_tables[table];
    const Entry& e = tb.entries[static_cast<size_t>(index)];
    Cell& c = tb.cells[static_cast<size_t>(index)];
    switch (e.binding) {
    // No block stands behind this entry, so the cell itself is the storage and there is nothing
    // for the scan to collect.
    case SimBinding::Default:
        c.value.store(value, std::memory_order_release);
        return TRUE;
    case SimBinding::BlockQ:
    case SimBinding::BlockAnalog:
        // The order matters: the value first, then the cell's mark, then the shared flag.
        // ApplyWrites checks them in reverse, so whoever sees a mark also sees the value that
        // belongs to it.
        c.value.store(value, std::memory_order_release);
        c.pending.store(1, std::memory_order_release);
        m_bWritten.store(true, std::memory_order_release);
        return TRUE;
    default: return FALSE;
    }
}

// ------------------------------------------------------------------ the slave's address windows

namespace {
// Table and index of a coil or discrete input number.
bool BitAddress(UINT n, int* table, int* index)
{
    // The highest window is tested first. Numbers count from 1, so 1 gives index 0 of the bit
    // table, and 0 is refused. The upper end isn't checked here; the caller compares the index
    // with the table size.
    if (n >= 7001) {
        *table = SIM_TABLE_RM;
        *index = static_cast<int>(n - 7001);
    } else if (n >= 1793) {
        *table = SIM_TABLE_FKEYS;
        *index = static_cast<int>(n - 1793);
    } else if (n >= 1) {
        *table = SIM_TABLE_BITS;
        *index = static_cast<int>(n - 1);
    } else {
        return false;
    }
    return true;
}
} // namespace

BOOL CSimOperandTables::ReadBit(UINT n, BOOL* bit) const
{
    *bit = FALSE;
    int t, i;
    if (!BitAddress(n, &t, &i) || i >= GetSize(t))
        return FALSE;
    int32_t v;
    // The result is ignored on purpose of the range rule: an unbound entry within the table reads
    // as a clear bit and still succeeds. Only the low byte decides the bit.
    Read(t, i, &v);
    *bit = (v & 0xFF) != 0;
    return TRUE;
}

BOOL CSimOperandTables::ReadRegister(UINT n, WORD* value) const
{
    *value = 0;
    int t, i;
    if (n >= 47001) {
        t = SIM_TABLE_RAM;
        i = static_cast<int>(n - 47001);
    } else if (n >= 42001) {
        t = SIM_TABLE_FUNCTION;
        i = static_cast<int>(n - 42001);
    } else if (n >= 40501) {
        t = SIM_TABLE_ANALOG;
        i = static_cast<int>(n - 40501);
    } else {
        return FALSE;
    }
    if (i >= GetSize(t))
        return FALSE;
    int32_t v;
    // An unbound register reads as 0 and succeeds. Negative values go out as their low 16 bits, so
    // -5 is sent as 65531.
    Read(t, i, &v);
    *value = static_cast<WORD>(v & 0xFFFF);
    return TRUE;
}

BOOL CSimOperandTables::WriteCoil(UINT n, BOOL bit)
{
    int t, i;
    // Such a write is reported as accepted but changes nothing.
    if (n < 385) // inputs and outputs are the program's own
        return TRUE;
    if (n >= 7001) {
        t = SIM_TABLE_RM;
        i = static_cast<int>(n - 7001);
    } else {
        t = SIM_TABLE_BITS;
        i = static_cast<int>(n - 1);
    }
    if (i >= GetSize(t))
        return FALSE;
    // The outcome isn't passed on, so a number within the table succeeds even when its entry takes
    // no writes.
    Write(t, i, bit ? 1 : 0);
    return TRUE;
}

BOOL CSimOperandTables::WriteRegister(UINT n, WORD value)
{
    int t, i;
    // Numbers 40501 to 40596 are accepted without effect, and lower ones are refused. The first
    // register that is stored, 40597, has index 96, where the default analog cells begin.
    if (n < 40597) // analog inputs and outputs are the program's own
        return n >= 40501;
    if (n >= 47001) {
        t = SIM_TABLE_RAM;
        i = static_cast<int>(n - 47001);
    } else {
        t = SIM_TABLE_ANALOG;
        i = static_cast<int>(n - 40501);
    }
    if (i >= GetSize(t))
        return FALSE;
    // The cast restores the sign, the reverse of the masking in ReadRegister: 65531 is stored as
    // -5.
    Write(t, i, static_cast<int16_t>(value));
    return TRUE;
}

// ------------------------------------------------------------------ the document's side

void CZorelDoc::BuildSimTables() { m_SimTables.Build(m_blockList); }

// Table sizes drop to 0, so register reads fail until BuildSimTables runs again.
void CZorelDoc::ClearSimTables() { m_SimTables.Clear(); }
