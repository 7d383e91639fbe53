// Block numbers, count limits, code lengths, lookups and hit tests.
#include "document/zoreldoc.h"

#include "blocks/comment.h"
#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {
// A half-open span of block numbers: first is included and first + size is not. A size of 0 means
// that the type has no range.
struct Range {
    int first = 0;
    int size = 0;
};

// Sizes grow with the series. The coil sizes equal the sum of what a coil can drive: 128 outputs,
// 512 flags and 128 open connectors make 768, and 256 retentive flags bring it to 1024. Ladder
// analog outputs follow the same pattern with 32 + 512 = 544 and 256 more for 800. Keep these in
// step with the limits in CanAddBlockOfType.
Range RangeOf(int type, BYTE series)
{
    switch (type) {
    case kInputType: return {100, 256};
    case kCursorKeyType: return {1280, 4};
    case kShiftBitType: return {1000, series < 0x51 ? 16 : 64};
    case kStatusLowType: return {1870, 1000};
    case kStatusHighType: return {2900, 1000};
    case kOutputType: return {600, 128};
    case kOpenConnectorType: return {4800, 128};
    case kFlagType: return {1316, 512};
    case kAnalogInputType: return {4000, 64};
    case kAnalogOutputType: return {4230, 32};
    case kAnalogFlagType: return {4288, 512};
    case kFunctionKeyType: return {1300, 5};
    case kRetentiveFlagType: return {23000, 256};
    case kRetentiveAnalogFlagType: return {24000, 256};
    case kMakeContactType: return {12000, 2560};
    case kBreakContactType: return {15000, 2560};
    case kAnalogContactType: return {18000, 2560};
    case kRelayCoilType:
    case kInvertedOutputType: return {21000, series < 0x53 ? 768 : 1024};
    case kLadderAnalogOutputType: return {22000, series < 0x53 ? 544 : 800};
    case kMaleJumpType: return {5000, 1900};
    case kFemaleJumpType: return {7000, 1900};
    case kDataLogType: return {8950, 1};
    // An unknown type gets an empty range, which makes NumberBlock find no free place and return
    // FALSE.
    default: return {};
    }
}

bool IsDataLog(const CBlockObj* b) { return b->IsKindOfName("CBlockDataLog"); }

// Does the block take a number from a range of its type (rather than a function-block number)?
bool UsesRange(const CBlockObj* b, bool pasted)
{
    // IsKindOf also accepts derived classes, so CBlockLow covers CBlockHigh and CBlockMake covers
    // CBlockBreak without entries of their own.
    for (const CRuntimeClass* c :
         {RUNTIME_CLASS(CBlockIn), RUNTIME_CLASS(CBlockShift), RUNTIME_CLASS(CBlockOut), RUNTIME_CLASS(CBlockOpenX),
          RUNTIME_CLASS(CBlockFlag), RUNTIME_CLASS(CBlockFKey), RUNTIME_CLASS(CBlockLow), RUNTIME_CLASS(CBlockAnalogIn),
          RUNTIME_CLASS(CBlockAnalogOut), RUNTIME_CLASS(CBlockAnalogFlag), RUNTIME_CLASS(CBlockRM),
          RUNTIME_CLASS(CBlockRAM), RUNTIME_CLASS(CBlockMake), RUNTIME_CLASS(CBlockAContact),
          RUNTIME_CLASS(CBlockRelayCoil), RUNTIME_CLASS(CBlockAOutLAD)})
        if (b->IsKindOf(c))
            return true;
    // Jump connectors and the data log draw from their type's range only when they are newly
    // added. When pasted they count as not using a range, and NumberBlock takes its function-block
    // path.
    if (pasted)
        return false;
    return b->IsKindOf(RUNTIME_CLASS(CBlockMale)) || b->IsKindOf(RUNTIME_CLASS(CBlockFemale)) || IsDataLog(b);
}

// Operand tables of ladder coils and analog outputs; the retentive ones exist
// only on the newest series.
struct OperandTable {
    int first;
    std::vector<bool> used;
    // An absent table has no entries, so Contains is false for every value, Mark does nothing and
    // FirstFree returns -1. Callers can therefore use the retentive tables without asking for the
    // series again.
    OperandTable(int f, int last, bool present = true)
        : first(f), used(present ? static_cast<size_t>(last - f + 1) : 0, false)
    {
    }
    bool Contains(int v) const { return v >= first && v < first + static_cast<int>(used.size()); }
    void Mark(int v)
    {
        // Values outside the table are dropped silently. That matters because callers choose a
        // table only by its lower bound, and an operand can lie in the gap above the table's last
        // number.
        if (Contains(v))
            used[static_cast<size_t>(v - first)] = true;
    }
    int FirstFree() const
    {
        for (size_t j = 0; j < used.size(); ++j)
            if (!used[j])
                return first + static_cast<int>(j);
        return -1;
    }
};
} // namespace

// ------------------------------------------------------------------ numbering

BOOL CZorelDoc::NumberBlock(CBlockObj* block, BOOL pasted)
{
    // Gives the block its number and, on most paths, its reference number. The block must not be
    // listed yet, or its own number would count as taken. All failing exits come before the first
    // assignment, so after FALSE the block's numbers are unchanged.
    const BYTE series = GetSeriesByte();
    if (!UsesRange(block, pasted)) {
        // The lowest free function-block number: a taken number would rewire the program.
        std::vector<bool> used(kFunctionBlockLast - kFunctionBlockFirst + 1, false);
        for (CObject* o : m_blockList) {
            const int n = static_cast<CBlockObj*>(o)->m_nNumber;
            if (InRange(n, kFunctionBlockFirst, kFunctionBlockLast))
                used[static_cast<size_t>(n - kFunctionBlockFirst)] = true;
        }
        auto it = std::find(used.begin(), used.end(), false);
        if (it == used.end())
            return FALSE;
        // Only m_nNumber is set here; function blocks leave m_nRefNumber as it was.
        block->m_nNumber = kFunctionBlockFirst + static_cast<int>(it - used.begin());
        return TRUE;
    }
    // GetBlockByNumber also knows the left-most entry of the ladder list, so a pasted block cannot
    // take over that number either. The block's reference number is kept together with its number.
    if (pasted && !GetBlockByNumber(block->m_nNumber)) {
        if (block->IsKindOf(RUNTIME_CLASS(CBlockIn)))
            static_cast<CBlockIn*>(block)->m_bHighSpeed = 0;
        return TRUE; // its own number is free: keep it
    }

    const Range r = RangeOf(block->m_nType, series);
    const bool connector = block->IsKindOf(RUNTIME_CLASS(CBlockMale)) || block->IsKindOf(RUNTIME_CLASS(CBlockFemale));
    // The shortcut applies only while a CJumpConnectorIndex is attached to the document. It has to
    // give the same numbers as the walk over the list, because callers cannot tell which of the
    // two ran.
    if (m_pConnectorIndex && connector && (block->m_nType == kMaleJumpType || block->m_nType == kFemaleJumpType)) {
        // The lowest number no connector of the type holds, as the walk below finds it.
        m_pConnectorIndex->KnowConnectors();
        const bool male = block->m_nType == kMaleJumpType;
        const auto& taken = male ? m_pConnectorIndex->m_maleNumbers : m_pConnectorIndex->m_femaleNumbers;
        // Numbers below where the last walk ended are still taken, unless one came free since.
        auto& known = male ? m_pConnectorIndex->m_maleTaken : m_pConnectorIndex->m_femaleTaken;
        // The remembered position counts only if it was stored for this range's start. The maximum
        // guards against a position below the range, which Removed can leave behind when a
        // connector with a smaller number goes.
        int next = known.first == r.first ? std::max(r.first, known.second) : r.first;
        // Steps over the unbroken run of taken numbers. With 5000, 5001 and 5003 taken, next goes
        // from 5000 to 5001 to 5002 and stops there, because 5003 is greater. The comparison with
        // <= also lets equal numbers pass.
        for (auto it = taken.lower_bound(next); it != taken.end() && *it <= next; ++it)
            next = std::max(next, *it + 1);
        // Stores next itself and not next + 1, since the block is not listed yet and may never be.
        // If it is added, the following walk finds this number taken and moves on.
        known = {r.first, next};
        if (next >= r.first + r.size)
            return FALSE;
        block->m_nNumber = next;
        block->m_nRefNumber = next - r.first;
        return TRUE;
    }
    // One entry per number of the range; the index is the offset from r.first and, outside the
    // ladder special cases, also becomes the reference number.
    std::vector<bool> used(static_cast<size_t>(r.size), false);
    const bool isIn = block->IsKindOf(RUNTIME_CLASS(CBlockIn));
    const bool isOut = block->IsKindOf(RUNTIME_CLASS(CBlockOut));
    // Only part of each group exists: 16 of every 32 inputs and 8 of every 16 outputs. Marking the
    // rest as used keeps them from being handed out, so after input offset 15 comes 32, shown as
    // I100. This leaves 128 of 256 inputs and 64 of 128 outputs, the limits in CanAddBlockOfType.
    for (int i = 0; i < r.size; ++i)
        if ((isIn && i % 32 > 15) || (isOut && i % 16 > 7))
            used[static_cast<size_t>(i)] = true;
    // A listed block can carry a number outside its type's range, so the bounds are tested before
    // the index is formed.
    auto markIndex = [&](int number) {
        if (number >= r.first && number < r.first + r.size)
            used[static_cast<size_t>(number - r.first)] = true;
    };

    const bool coil = block->IsKindOf(RUNTIME_CLASS(CBlockRelayCoil));
    const bool aoutLad = block->IsKindOf(RUNTIME_CLASS(CBlockAOutLAD));
    const bool newest = series >= 0x53;
    // These tables record which operands the existing coils and ladder analog outputs already
    // drive, so that a new one can start on a free operand. They are separate from used, which
    // tracks the blocks' own numbers.
    OperandTable q(kOutputFirst, kOutputLast), m(kFlagFirst, kFlagLast), x(kOpenConnectorFirst, kOpenConnectorLast);
    OperandTable rm(kRetentiveFlagFirst, kRetentiveFlagLast, newest);
    OperandTable aq(kAnalogOutputFirst, kAnalogOutputLast), am(kAnalogFlagFirst, kAnalogFlagLast);
    OperandTable ram(kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast, newest);
    for (CObject* o : m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (coil) {
            // Coils are compared by class and not by type, since normal and inverted coils share
            // one number range and the same operands.
            if (!b->IsKindOf(RUNTIME_CLASS(CBlockRelayCoil)))
                continue;
            markIndex(b->m_nNumber);
            const int op = b->m_nRefNumber;
            // The tests run from the highest band down, so the first match is the right one. In
            // ascending order the output test would catch everything.
            if (op >= kRetentiveFlagFirst)
                rm.Mark(op);
            else if (op >= kOpenConnectorFirst)
                x.Mark(op);
            else if (op >= kFlagFirst)
                m.Mark(op);
            else if (op >= kOutputFirst)
                q.Mark(op);
        } else if (b->m_nType == block->m_nType) {
            // Apart from coils, only blocks of exactly the same type compete for the numbers.
            markIndex(b->m_nNumber);
            if (aoutLad) {
                const int op = b->m_nRefNumber;
                if (op >= kRetentiveAnalogFlagFirst)
                    ram.Mark(op);
                else if (op >= kAnalogFlagFirst)
                    am.Mark(op);
                else if (op >= kAnalogOutputFirst)
                    aq.Mark(op);
            }
        }
    }
    auto free = std::find(used.begin(), used.end(), false);
    if (free == used.end())
        return FALSE; // the range is full
    const int i = static_cast<int>(free - used.begin());
    block->m_nNumber = r.first + i;

    // Outside ladder mode the reference number is the zero-based index in the range. In ladder
    // mode contacts, coils and ladder analog outputs hold a full operand number instead, which is
    // the form GetOperandName subtracts a base from.
    if (m_nMode != DOC_MODE_LAD) {
        block->m_nRefNumber = i;
    } else if (pasted && InRange(block->m_nType, kLadderTypeFirst, kContactTypeLast)) {
        // a pasted contact keeps the operand it reads
    } else if (block->IsKindOf(RUNTIME_CLASS(CBlockMake))) {
        // A new contact starts on the first input, and several contacts may read the same operand,
        // so no free one is searched.
        block->m_nRefNumber = kInputFirst;
    } else if (block->IsKindOf(RUNTIME_CLASS(CBlockAContact))) {
        block->m_nRefNumber = kAnalogInputFirst;
    } else if (coil) {
        // Takes the lowest free operand, trying outputs first, then flags, open connectors and
        // retentive flags. If no table has a free entry, the block keeps the operand it came with
        // and numbering still succeeds.
        for (const OperandTable* t : {&q, &m, &x, &rm}) {
            const int op = t->FirstFree();
            if (op >= 0) {
                block->m_nRefNumber = op;
                break;
            }
        }
    } else if (aoutLad) {
        // The same search for analog outputs: first analog outputs, then analog flags, then
        // retentive analog flags where the series has them.
        for (const OperandTable* t : {&aq, &am, &ram}) {
            const int op = t->FirstFree();
            if (op >= 0) {
                block->m_nRefNumber = op;
                break;
            }
        }
    } else {
        block->m_nRefNumber = i;
    }
    // A pasted input loses its high-speed setting on this path too, as it does above when it keeps
    // its number.
    if (pasted && block->IsKindOf(RUNTIME_CLASS(CBlockIn)))
        static_cast<CBlockIn*>(block)->m_bHighSpeed = 0;
    return TRUE;
}

// Numbers first and lists second, because the indexes file a block under the number it has when it
// is appended. If no number is free, the block is not listed and the document is not marked as
// modified.
BOOL CZorelDoc::AddNumberedBlock(CBlockObj* block, BOOL pasted)
{
    if (!block)
        return FALSE;
    if (!NumberBlock(block, pasted))
        return FALSE;
    AppendBlock(block);
    SetModifiedFlag();
    return TRUE;
}

// The one place that keeps the list, the number index and the jump connector index in step; adding
// to m_blockList directly would leave the indexes behind. The block needs its final number before
// the call. The modified flag is left to the caller.
void CZorelDoc::AppendBlock(CBlockObj* block)
{
    block->SetOwnerDocument(this);
    m_blockList.AddTail(block);
    m_numbers.Appended(block);
    if (m_pConnectorIndex)
        m_pConnectorIndex->Added(block);
}

void CZorelDoc::RemoveBlockFromList(CBlockObj* block)
{
    // From the tail: what goes is mostly what came last, the connectors.
    POSITION pos = m_blockList.GetTailPosition();
    while (pos && m_blockList.GetAt(pos) != block)
        m_blockList.GetPrev(pos);
    // A block that is not in the list changes nothing. The block is read again after it was
    // unlinked, so it may be deleted only after this call returns.
    if (pos) {
        m_blockList.RemoveAt(pos);
        m_numbers.Removed(block);
        if (m_pConnectorIndex)
            m_pConnectorIndex->Removed(block);
    }
}

void CZorelDoc::RemoveBlocksFromList(const std::vector<CBlockObj*>& blocks)
{
    // One walk from the tail for them all: a settle round drops hundreds of
    // connectors from all over the list.
    std::unordered_set<const CBlockObj*> gone(blocks.begin(), blocks.end());
    // GetPrev moves pos on before the entry at the old position is removed, so the walk does not
    // depend on a deleted node. Each block found is erased from the set, which ends the walk as
    // soon as the last one is gone.
    for (POSITION pos = m_blockList.GetTailPosition(); pos && !gone.empty();) {
        const POSITION at = pos;
        auto* block = static_cast<CBlockObj*>(m_blockList.GetPrev(pos));
        if (!gone.erase(block))
            continue;
        m_blockList.RemoveAt(at);
        m_numbers.Removed(block);
        if (m_pConnectorIndex)
            m_pConnectorIndex->Removed(block);
    }
}

// The number index needs the old number to find the entry it has to move, hence the copy before
// the assignment. The reference number is not touched.
void CZorelDoc::RenumberBlock(CBlockObj* block, int number)
{
    const int old = block->m_nNumber;
    block->m_nNumber = number;
    m_numbers.Renumbered(block, old);
}

// Asks the number index first. A miss does not prove absence, because Find returns a single block
// and another one may share the number, so the list is then searched by address. The block must
// still be alive, as its number is read.
BOOL CZorelDoc::ListsBlock(const CBlockObj* block) const
{
    if (block && m_numbers.Find(block->m_nNumber) == block)
        return TRUE;
    for (CObject* o : m_blockList)
        if (o == block)
            return TRUE;
    return FALSE;
}

BOOL CZorelDoc::AddBlock(CBlockObj* block) { return AddNumberedBlock(block, FALSE); }

BOOL CZorelDoc::AddPastedBlock(CBlockObj* block) { return AddNumberedBlock(block, TRUE); }

std::vector<int> CZorelDoc::FindDuplicateNumbers()
{
    std::vector<int> numbers;
    for (CObject* o : m_blockList)
        numbers.push_back(static_cast<CBlockObj*>(o)->m_nNumber);
    std::sort(numbers.begin(), numbers.end());
    std::vector<int> dups;
    // After sorting, equal numbers are neighbours. The comparison with the last result reports
    // each number once: 9001, 9003, 9003, 9003 gives just 9003.
    for (size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i] == numbers[i - 1] && (dups.empty() || dups.back() != numbers[i]))
            dups.push_back(numbers[i]);
    return dups;
}

// ------------------------------------------------------------------ limits and counts

BOOL CZorelDoc::CanAddBlockOfType(int typeCode, BlockAddRequest* request)
{
    const BYTE series = GetSeriesByte();
    // Each case supplies a test for the blocks that count against the type and the highest number
    // allowed. Types without a case here return FALSE, so this method cannot be used to ask about
    // ordinary function blocks.
    std::function<bool(CBlockObj*)> counted;
    int limit = 0;
    switch (typeCode) {
    case kInputType: counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockIn)); }; limit = 128; break;
    case kShiftBitType:
        counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockShift)); };
        limit = series < 0x51 ? 16 : 64;
        break;
    case kStatusLowType:
        counted = [](CBlockObj* b) {
            // CBlockHigh is a kind of CBlockLow, so it has to be excluded or the High blocks would
            // use up the limit of the Low ones. Make and break contacts are separated in the same
            // way below.
            return b->IsKindOf(RUNTIME_CLASS(CBlockLow)) && !b->IsKindOf(RUNTIME_CLASS(CBlockHigh));
        };
        limit = 1000;
        break;
    case kStatusHighType:
        counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockHigh)); };
        limit = 1000;
        break;
    case kOutputType: counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockOut)); }; limit = 64; break;
    case kOpenConnectorType:
        counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockOpenX)); };
        limit = 128;
        break;
    case kFlagType: counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockFlag)); }; limit = 512; break;
    case kAnalogInputType:
        counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockAnalogIn)); };
        limit = 64;
        break;
    case kAnalogOutputType:
        counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockAnalogOut)); };
        limit = 32;
        break;
    case kAnalogFlagType:
        counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockAnalogFlag)); };
        limit = 512;
        break;
    case kFunctionKeyType:
        counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockFKey)); };
        limit = 5;
        break;
    case kRetentiveFlagType:
        counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockRM)); };
        limit = 256;
        break;
    case kRetentiveAnalogFlagType:
        counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockRAM)); };
        limit = 256;
        break;
    case kMakeContactType:
        counted = [](CBlockObj* b) {
            return b->IsKindOf(RUNTIME_CLASS(CBlockMake)) && !b->IsKindOf(RUNTIME_CLASS(CBlockBreak));
        };
        limit = 2560;
        break;
    case kBreakContactType:
        counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockBreak)); };
        limit = 2560;
        break;
    case kAnalogContactType:
        counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockAContact)); };
        limit = 2560;
        break;
    case kRelayCoilType:
    case kInvertedOutputType:
        // Normal and inverted coils share one limit, just as they share one number range.
        counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockRelayCoil)); };
        limit = series < 0x53 ? 768 : 1024;
        break;
    case kLadderAnalogOutputType:
        counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockAOutLAD)); };
        limit = series < 0x53 ? 544 : 800;
        break;
    case kMessageTextType: counted = [](CBlockObj* b) { return b->IsKindOfName("CBlockMSGTEXT"); }; limit = 16; break;
    case kShiftRegisterType:
        counted = [](CBlockObj* b) { return b->IsKindOfName("CBlockSREG"); };
        limit = series < 0x51 ? 1 : 4;
        break;
    case kAnalogFilterType: counted = [](CBlockObj* b) { return b->IsKindOfName("CBlockAFILTER"); }; limit = 8; break;
    case kMqttSubscribeType: counted = [](CBlockObj* b) { return b->m_nType == kMqttSubscribeType; }; limit = 64; break;
    case kMaleJumpType:
        counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockMale)); };
        limit = 1900;
        break;
    case kFemaleJumpType:
        counted = [](CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockFemale)); };
        limit = 1900;
        break;
    case kDataLogType: counted = [](CBlockObj* b) { return IsDataLog(b); }; limit = 1; break;
    default: return FALSE;
    }
    // The stored counts suffice for a plain yes or no. With a request the list has to be walked,
    // since the index does not know how the operands are distributed.
    if (m_pConnectorIndex && !request && (typeCode == kMaleJumpType || typeCode == kFemaleJumpType)) {
        m_pConnectorIndex->KnowConnectors();
        return (typeCode == kMaleJumpType ? m_pConnectorIndex->m_nMales : m_pConnectorIndex->m_nFemales) < limit;
    }
    int count = 0;
    for (CObject* o : m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (!counted(b))
            continue;
        ++count;
        if (!request)
            continue;
        // The counts are split by operand band. For coils, entries 0 to 3 are outputs, flags, open
        // connectors and retentive flags; for ladder analog outputs, 0 to 2 are analog outputs,
        // analog flags and retentive analog flags. They are added to what the request already
        // holds, so the caller has to clear them first.
        const int op = b->m_nRefNumber;
        if (typeCode == kRelayCoilType || typeCode == kInvertedOutputType) {
            if (op >= kRetentiveFlagFirst)
                ++request->nCounts[3];
            else if (op >= kOpenConnectorFirst)
                ++request->nCounts[2];
            else if (op >= kFlagFirst)
                ++request->nCounts[1];
            else if (op >= kOutputFirst)
                ++request->nCounts[0];
        } else if (typeCode == kLadderAnalogOutputType) {
            if (op >= kRetentiveAnalogFlagFirst)
                ++request->nCounts[2];
            else if (op >= kAnalogFlagFirst)
                ++request->nCounts[1];
            else if (op >= kAnalogOutputFirst)
                ++request->nCounts[0];
        }
    }
    if (count >= limit)
        return FALSE;
    // An exact fit is allowed: with 60 outputs of 64, a request for 4 more passes and one for 5
    // fails. The request's counts are filled in either case.
    return !request || count + request->nToAdd <= limit;
}

// Goes by the block's number, unlike CountNamedFunctionBlocks, which goes by its type.
int CZorelDoc::CountFunctionBlocks()
{
    int n = 0;
    for (CObject* o : m_blockList) {
        const int number = static_cast<CBlockObj*>(o)->m_nNumber;
        if (InRange(number, kFunctionBlockFirst, kFunctionBlockLast))
            ++n;
    }
    return n;
}

int CZorelDoc::CountBlocksExceptConnectors()
{
    int n = 0;
    for (CObject* o : m_blockList)
        if (!o->IsKindOf(RUNTIME_CLASS(CBlockMale)) && !o->IsKindOf(RUNTIME_CLASS(CBlockFemale)))
            ++n;
    return n;
}

int CZorelDoc::CountNamedFunctionBlocks()
{
    int n = 0;
    for (CObject* o : m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2 && !b->m_strName.IsEmpty())
            ++n;
    }
    return n;
}

// Before series 0x51 a fixed set of four kinds may be referenced and the capability flags are not
// consulted. Later series decide by the BLOCKCAP_REFERENCE flag, with logic gates ruled out.
BOOL CZorelDoc::OffersAsReference(const CBlockObj* b) const
{
    if (GetSeriesByte() < 0x51) // counters and the analog comparator, trigger and amplifier
        return b->m_nType == kUpDownCounterType || b->m_nType == kAnalogComparatorType ||
               b->m_nType == kAnalogThresholdTriggerType || b->m_nType == kAnalogAmplifierType;
    return ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2 && !b->IsKindOf(RUNTIME_CLASS(CBlockLogic)) &&
           (b->m_byFlags & BLOCKCAP_REFERENCE);
}

int CZorelDoc::CountReferenceBlocks(int exceptNumber)
{
    int n = 0;
    for (CObject* o : m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b->m_nNumber != exceptNumber && OffersAsReference(b))
            ++n;
    }
    return n;
}

// Sorts a type code into 1 for connectors and ladder elements, 2 for function blocks, 3 for jump
// connectors, 4 for the data log and 0 for anything else. Much of the document code tests for
// class 2, so a new band of function-block types has to be added here to be counted, listed and
// measured.
int CZorelDoc::ClassifyTypeCode(unsigned typeCode)
{
    const int t = static_cast<int>(typeCode);
    if (InRange(t, kConnectorTypeFirst, kLadderBandLast))
        return 1;
    if (InRange(t, kLogicTypeFirst, kTimeTypeLast) || InRange(t, kSpecialTypeFirst, kSpecialTypeLast))
        return 2;
    if (typeCode == kMaleJumpType || typeCode == kFemaleJumpType)
        return 3;
    if (typeCode == kDataLogType)
        return 4;
    return 0;
}

int CZorelDoc::GetTotalCodeLength()
{
    // Only function blocks contribute. The sum uses the stored m_wDeviceSize, so after a change of
    // machine type UpdateCodeLengths has to run first to make the total fit.
    int total = 0;
    for (CObject* o : m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2)
            total += b->m_wDeviceSize;
    }
    return total;
}

// Knows the kinds whose length depends on the machine type. The result 0 means that the length
// does not vary, not that the block is empty.
WORD SeriesCodeLength(int type, WORD machineType)
{
    const bool newer = machineType >= 0x5188;
    switch (type) {
    case kYearlyTimerType: return newer ? 14 : 8;
    case kShiftRegisterType: return newer ? 16 : 12;
    case kModbusWriteType: return newer ? 22 : 18;
    default: return 0;
    }
}

void CZorelDoc::UpdateCodeLengths()
{
    for (CObject* o : m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        const WORD size = SeriesCodeLength(b->m_nType, m_Machine.MachineType);
        // The 0 from SeriesCodeLength must not be stored, or every other kind would lose its
        // length.
        if (size != 0 && b->m_wDeviceSize != size)
            b->m_wDeviceSize = size;
    }
}

// ------------------------------------------------------------------ lookups and hit tests

CBlockObj* CZorelDoc::GetBlockByNumber(int number)
{
    // In ladder mode the head of m_ladderList can be referred to by number as well, so it is
    // tested before the number index. Other entries of that list are not looked at.
    if (m_nMode == DOC_MODE_LAD && !m_ladderList.IsEmpty()) {
        auto* rail = static_cast<CBlockObj*>(m_ladderList.GetHead());
        if (rail->m_nNumber == number)
            return rail;
    }
    return m_numbers.Find(number);
}

void CZorelDoc::GetBlocksNumbered(int first, int last, std::vector<CBlockObj*>* out)
{
    // FindRange returning false means that the index could not answer, and the base class then
    // does the search.
    if (!m_numbers.FindRange(first, last, out))
        IBlockDocument::GetBlocksNumbered(first, last, out);
}

CBlockObj* CZorelDoc::FindBlockByConnectorNumber(int connectorNumber, int typeCode)
{
    // Searches by reference number and type together, because reference numbers repeat across
    // types: index 0 exists for inputs as well as for outputs. The first match in list order wins.
    for (CObject* o : m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b->m_nRefNumber == connectorNumber && b->m_nType == typeCode)
            return b;
    }
    return nullptr;
}

namespace {
bool InRect(int x, int y, int left, int top, int width, int height)
{
    // The left and top edges belong to the rectangle, the right and bottom ones do not. With left
    // 10 and width 5, x from 10 to 14 is inside, so blocks that touch do not both claim a point.
    return x >= left && x < left + width && y >= top && y < top + height;
}
} // namespace

// Where blocks overlap, the one that comes first in the list is returned.
CBlockObj* CZorelDoc::BlockFromPoint(int x, int y)
{
    for (CObject* o : m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (InRect(x, y, b->m_ptPos.x, b->m_ptPos.y, b->m_size.cx, b->m_size.cy))
            return b;
    }
    return nullptr;
}

CBlockObj* CZorelDoc::BlockFromPointWithPins(int x, int y)
{
    for (CObject* o : m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        // Widens the block by 9 on each side to take in its pins; the width grows by 18 because
        // the left edge moves too. A block at x 100 with width 40 is hit from 91 to 148.
        if (InRect(x, y, b->m_ptPos.x - 9, b->m_ptPos.y, b->m_size.cx + 18, b->m_size.cy))
            return b;
    }
    return nullptr;
}

CBlockComment* CZorelDoc::CommentFromPoint(int x, int y)
{
    for (CObject* o : m_commentList) {
        auto* c = static_cast<CBlockComment*>(o);
        if (InRect(x, y, c->m_ptPos.x, c->m_ptPos.y, c->m_size.cx, c->m_size.cy))
            return c;
    }
    return nullptr;
}

int CZorelDoc::GetPinPoint(CRect* out, CBlockObj* block, int pin)
{
    // Returns 0 and leaves out unwritten for a null block, a pin index outside the array or a pin
    // of kind 0. The order matters, since the index is checked before it is used.
    if (!block || pin < 0 || pin >= BLOCK_PIN_COUNT || block->m_nPinKind[pin] == 0)
        return 0;
    return block->GetPinRect(out, pin, 5);
}

void CZorelDoc::AddComment(CBlockComment* comment)
{
    if (!comment)
        return;
    m_commentList.AddTail(comment);
    SetModifiedFlag();
}

CConnectLineObj* CZorelDoc::FindLineForConnector(CBlockObj* connector)
{
    // The index rebuilds itself when m_lineList has changed since it was made, so callers need not
    // prepare anything.
    return m_connectorLines.Find(m_lineList, connector);
}

namespace {
bool IsConnector(const CBlockObj* b)
{
    return b && (b->IsKindOf(RUNTIME_CLASS(CBlockMale)) || b->IsKindOf(RUNTIME_CLASS(CBlockFemale)));
}
} // namespace

// Open-addressing hash table keyed by the connector's address. With make set, a missing connector
// gets a slot; without it the result is null. A slot pointer is valid only until the next call
// with make, which may move the whole table.
CConnectorLineIndex::Slot* CConnectorLineIndex::SlotOf(const CBlockObj* connector, bool make)
{
    // Keeps the table at most half full, so the search below meets an empty slot and ends. 64
    // slots hold 32 connectors; for the next one 2 * 33 exceeds 64 and the table grows to 128.
    // Sizes start at 64 and double, because the mask works only for powers of two.
    if (make && 2 * (m_nUsed + 1) > m_slots.size()) {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(std::max<size_t>(64, 2 * old.size()), Slot{});
        m_nUsed = 0;
        for (const Slot& o : old)
            if (o.connector)
                *SlotOf(o.connector, true) = o;
    }
    if (m_slots.empty())
        return nullptr;
    const size_t mask = m_slots.size() - 1;
    // The low address bits barely differ between objects and are shifted out. The multiplication
    // spreads the rest, and the upper half of the product is masked to a slot index. On a
    // collision the search goes on to the next slot and wraps at the end.
    for (size_t i = (reinterpret_cast<std::uintptr_t>(connector) >> 4) * 0x9E3779B97F4A7C15ull >> 32 & mask;;
         i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.connector == connector)
            return &slot;
        if (!slot.connector) {
            if (!make)
                return nullptr;
            slot.connector = connector;
            ++m_nUsed;
            return &slot;
        }
    }
}

// Files a line under the connector at its second end; lines that end elsewhere are ignored. Most
// of the work stays in the slot: the first line is stored directly, and a list is created only
// when a second one arrives.
void CConnectorLineIndex::Add(CConnectLineObj* line)
{
    if (!IsConnector(line->m_pBlock2))
        return;
    Slot& slot = *SlotOf(line->m_pBlock2, true);
    if (!slot.first) {
        slot.first = line;
        return;
    }
    if (!slot.later) {
        m_later.emplace_back();
        // The position is stored one higher than the index, so that 0 can mean no list.
        slot.later = static_cast<uint32_t>(m_later.size());
    }
    m_later[slot.later - 1].push_back(line);
}

void CConnectorLineIndex::Make(const CObList& lines)
{
    m_slots.clear();
    m_nUsed = 0;
    m_later.clear();
    for (CObject* o : lines)
        Add(static_cast<CConnectLineObj*>(o));
    // Remembers the list's change count. As long as the count stays equal, the index is known to
    // match the list.
    m_nChanges = lines.GetChangeCount();
    m_bMade = true;
}

// Returns the first line in list order whose second end is the connector, or null if there is none
// or the block is not a jump connector.
CConnectLineObj* CConnectorLineIndex::Find(const CObList& lines, const CBlockObj* connector)
{
    if (!IsConnector(connector))
        return nullptr;
    if (!m_bMade || m_nChanges != lines.GetChangeCount())
        Make(lines);
    const Slot* slot = SlotOf(connector, false);
    return slot ? slot->first : nullptr;
}

void CConnectorLineIndex::Added(const CObList& lines, CConnectLineObj* line, unsigned long long changes)
{
    // The argument changes is the list's count from before the line was added. Only an index that
    // was current at that moment can be patched; a stale one is left alone so that its old count
    // forces a rebuild. Add files the line last, which is correct only for a line appended at the
    // tail.
    if (!m_bMade || m_nChanges != changes)
        return; // made again at the next question
    Add(line);
    m_nChanges = lines.GetChangeCount();
}

void CConnectorLineIndex::Removed(const CObList& lines, CConnectLineObj* line, unsigned long long changes)
{
    if (!m_bMade || m_nChanges != changes)
        return;
    // The line's second end must still be the connector it was filed under. The slot itself stays
    // in place even without lines, since emptying it would cut the probe sequence for connectors
    // stored behind it.
    if (Slot* slot = SlotOf(line->m_pBlock2, false)) {
        std::vector<CConnectLineObj*>* later = slot->later ? &m_later[slot->later - 1] : nullptr;
        if (slot->first == line) {
            // The next line in list order moves up. With A in first and B, C in the list, removing
            // A leaves B in first and C in the list, so Find still returns the earliest line.
            slot->first = later && !later->empty() ? later->front() : nullptr;
            if (slot->first)
                later->erase(later->begin());
        } else if (later) {
            later->erase(std::remove(later->begin(), later->end(), line), later->end());
        }
    }
    m_nChanges = lines.GetChangeCount();
}

CJumpConnectorIndex::CJumpConnectorIndex(CZorelDoc* doc)
{
    // Only one index is attached to a document at a time. An index created while another is active
    // stays detached, and its destructor then leaves the active one in place.
    if (!doc || doc->m_pConnectorIndex)
        return;
    m_pDoc = doc;
    doc->m_pConnectorIndex = this;
}

CJumpConnectorIndex::~CJumpConnectorIndex()
{
    // Writes to the document, so the index has to be destroyed before the document is.
    if (m_pDoc)
        m_pDoc->m_pConnectorIndex = nullptr;
}

void CJumpConnectorIndex::KnowConnectors()
{
    if (m_bConnectors)
        return;
    // The flag is set before the loop because Added ignores blocks until it is set. The list is
    // read once, on the first question; later changes come in through AppendBlock and the two
    // removal methods.
    m_bConnectors = true;
    for (CObject* o : m_pDoc->m_blockList)
        Added(static_cast<CBlockObj*>(o));
}

void CJumpConnectorIndex::Added(CBlockObj* block)
{
    if (!m_bConnectors)
        return;
    // Counts go by class and numbers by type code, because CanAddBlockOfType counts by class while
    // NumberBlock searches by type.
    m_nMales += block->IsKindOf(RUNTIME_CLASS(CBlockMale));
    m_nFemales += block->IsKindOf(RUNTIME_CLASS(CBlockFemale));
    if (block->m_nType == kMaleJumpType)
        m_maleNumbers.insert(block->m_nNumber);
    else if (block->m_nType == kFemaleJumpType)
        m_femaleNumbers.insert(block->m_nNumber);
}

// Reverses Added, so the block must still have the number it was filed under.
void CJumpConnectorIndex::Removed(CBlockObj* block)
{
    if (!m_bConnectors)
        return;
    m_nMales -= block->IsKindOf(RUNTIME_CLASS(CBlockMale));
    m_nFemales -= block->IsKindOf(RUNTIME_CLASS(CBlockFemale));
    // For other block types these references name the female set, but the type test below keeps
    // them from being used.
    auto& numbers = block->m_nType == kMaleJumpType ? m_maleNumbers : m_femaleNumbers;
    auto& known = block->m_nType == kMaleJumpType ? m_maleTaken : m_femaleTaken;
    if (block->m_nType == kMaleJumpType || block->m_nType == kFemaleJumpType)
        if (const auto it = numbers.find(block->m_nNumber); it != numbers.end()) {
            numbers.erase(it);
            // Lowers the point from which NumberBlock searches. If everything below 5010 was known
            // to be taken and 5004 goes, the next search starts at 5004. Should another connector
            // still hold that number, the search simply steps over it.
            known.second = std::min(known.second, block->m_nNumber); // it may have come free
        }
}
