// The operand tables through which a simulated Modbus slave reads and writes
// the simulated program: six tables that map every operand an outside master
// can address onto a value cell. The slave's worker threads touch only the
// atomic cells; the scan, on the user-interface thread, copies pending writes
// into the blocks before its step (ApplySimWrites) and the blocks' values
// into the cells after it (PublishSimValues). The tables are built before the
// workers start and cleared after they have been joined.
#pragma once

#include "platform/afx.h"

#include <atomic>
#include <memory>
#include <vector>

class CBlockObj;
class ISimSlotValues;

enum SimTableId {
    SIM_TABLE_BITS = 0,      // I, Q, M, S
    SIM_TABLE_FKEYS = 1,     // F
    SIM_TABLE_RM = 2,        // RM
    SIM_TABLE_ANALOG = 3,    // AI, AQ, AM
    SIM_TABLE_RAM = 4,       // RAM
    SIM_TABLE_FUNCTION = 5,  // four register slots per function block
    SIM_TABLE_COUNT = 6
};

// What a table entry stands for.
enum class SimBinding : BYTE {
    None,        // no operand: reads 0, writes are dropped
    Default,     // a cell of one of the document's default value blocks
    BlockQ,      // the block's output Q
    BlockAnalog, // the block's analog value
    RunLow16,    // the low 16 bits of the block's run value
    KindSlot,    // a run-time value of the block's kind (ISimSlotValues)
};

class CSimOperandTables {
public:
    static constexpr int kTableSize[SIM_TABLE_COUNT] = {960, 16, 256, 608, 256, 4096};
    static constexpr int kDefaultBlockSize[4] = {256, 256, 512, 512};

    CSimOperandTables() = default;
    CSimOperandTables(const CSimOperandTables&) = delete;
    CSimOperandTables& operator=(const CSimOperandTables&) = delete;

    // ---- user-interface thread, no worker running
    // Sizes the tables, makes the default cells and binds every block of the
    // list; does nothing when the tables exist.
    void Build(const CObList& blocks);
    // Binds the four register slots of one function block (table 5).
    void BindBlockSlots(CBlockObj* block);
    // Empties the tables and frees the default cells.
    void Clear();
    BOOL IsBuilt() const { return !m_tables[0].entries.empty(); }
    int GetSize(int table) const;
    // The binding of an entry; block and slot when it names one.
    SimBinding GetBinding(int table, int index, CBlockObj** block = nullptr, int* slot = nullptr) const;

    // ---- user-interface thread, once per scan
    void ApplyWrites();
    void PublishValues();

    // ---- any thread (worker threads of the simulated slave)
    // The cell of an entry; FALSE outside the table, and for a null entry
    // (then *value is 0).
    BOOL Read(int table, int index, int32_t* value) const;
    // FALSE outside the table or for an entry that cannot be written (dropped).
    BOOL Write(int table, int index, int32_t value);

    // The slave's addressing: coils and discrete inputs numbered from 1
    // (protocol address + 1), registers from 40001 (protocol address + 40001,
    // 16-bit). A null entry reads 0 and drops writes; an address outside
    // every table gives FALSE, and nothing is read or written.
    BOOL ReadBit(UINT n, BOOL* bit) const;
    BOOL ReadRegister(UINT n, WORD* value) const;
    BOOL WriteCoil(UINT n, BOOL bit);
    BOOL WriteRegister(UINT n, WORD value);

private:
    struct Entry {
        SimBinding binding = SimBinding::None;
        BYTE slot = 0;
        CBlockObj* block = nullptr;
    };
    struct Cell {
        std::atomic<int32_t> value{0};
        std::atomic<BYTE> pending{0}; // written by a worker, not yet applied
    };
    struct Table {
        std::vector<Entry> entries;
        std::unique_ptr<Cell[]> cells;
        int size = 0;
    };

    // A block entry as the per-scan copies walk it: its cell and entry, and
    // the kind's slot values found once rather than on every scan.
    struct Link {
        Cell* cell;
        const Entry* entry;
        const ISimSlotValues* slots;
    };

    void Bind(int table, int index, SimBinding binding, CBlockObj* block, int slot = 0);
    const std::vector<Link>& Links();
    static int32_t ValueOf(const Link& link);
    static void Store(const Entry& e, int32_t value);

    Table m_tables[SIM_TABLE_COUNT];
    // The entries bound to blocks, and their links made from them when first needed.
    std::vector<std::pair<int, int>> m_bound;
    std::vector<Link> m_links;
    bool m_bLinksStale = true;
    // A worker wrote a block's cell since the last scan took the writes.
    std::atomic<bool> m_bWritten{false};
};
