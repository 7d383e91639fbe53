// Analog input ranges: the analog function blocks that read an analog input,
// the value range they give it, an input's simulation settings kept in line
// with them (and its raw value in simulation), and a reader's new measuring
// range carried back to the inputs that feed it.
#include "editor/viewbase.h"

#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "blocks/parwords.h"
#include "document/zoreldoc.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// Decides by type code alone; PropagateAnalogRange returns at once for a type that fails this
// test, and CollectReaders uses it to accept blocks that are not connectors.
bool IsReaderType(int type)
{
    return InRange(type, kAnalogTypeFirst, kAnalogTypeLast) || type == kPiControllerType || type == kPwmType;
}

bool IsAnalogFamily(const CBlockObj* b) { return b->IsKindOfName("CBlockAnalog"); }

// The fallback comes back when the block has no such value. A fractional value is cut toward zero,
// not rounded.
int KindInt(const CBlockObj* b, KindValue which, int fallback)
{
    double v = fallback;
    return b->GetKindValue(which, &v) ? static_cast<int>(v) : fallback;
}

struct ReaderRange {
    int lo, hi, sensor;
};

// Orders the two limits so that lo <= hi holds even for a reader set up backwards: limits 500 and
// -50 give lo -50, hi 500. The clamping and intersecting in SyncInputSimSettings rely on that
// order.
ReaderRange RangeOf(const CBlockObj* reader)
{
    const int a = KindInt(reader, KindValue::RangeMin, 0);
    const int b = KindInt(reader, KindValue::RangeMax, 1000);
    return {std::min(a, b), std::max(a, b), KindInt(reader, KindValue::Sensor, 0)};
}

// Do all readers share one range and sensor kind?
bool ReadersAgree(const std::vector<CBlockObj*>& readers)
{
    // The limits are compared as stored, before RangeOf orders them, so 0..1000 and 1000..0 count
    // as different. An empty list never touches readers[0] and yields true, which is why callers
    // handle the empty case first.
    for (CBlockObj* r : readers) {
        if (KindInt(r, KindValue::RangeMin, 0) != KindInt(readers[0], KindValue::RangeMin, 0) ||
            KindInt(r, KindValue::RangeMax, 1000) != KindInt(readers[0], KindValue::RangeMax, 1000) ||
            KindInt(r, KindValue::Sensor, 0) != KindInt(readers[0], KindValue::Sensor, 0))
            return false;
    }
    return true;
}

bool IsDigitalInput(const CBlockObj* b)
{
    return b->IsKindOf(RUNTIME_CLASS(CBlockIn)) || b->IsKindOf(RUNTIME_CLASS(CBlockFKey)) ||
           b->IsKindOf(RUNTIME_CLASS(CBlockMake));
}

// A ladder contact on an analog operand counts as an input here as well as the input block itself.
bool IsAnalogInput(const CBlockObj* b)
{
    return b->IsKindOf(RUNTIME_CLASS(CBlockAnalogIn)) || b->IsKindOf(RUNTIME_CLASS(CBlockAContact));
}

// A ladder contact's five settings from the document's record of its operand.
void LoadRecord(CZorelDoc* doc, CBlockObj* b)
{
    SimInputRecord rec;
    // Without a document or a record for the operand the block keeps the settings it already has.
    if (!doc || !doc->m_RecordMap.Lookup(static_cast<UINT>(b->m_nRefNumber), rec))
        return;
    b->m_bAutoRange = rec.nAutoRange;
    b->m_nSimValue = rec.nValue;
    b->m_nSimMin = rec.nMin;
    b->m_nSimMax = rec.nMax;
    b->m_nPar[kParSimBehaviour] = rec.nBehaviour;
}

// The record is keyed by the operand number, not by the contact's own number. Contacts on the same
// operand therefore share one record, and the last one stored is what LoadRecord gives the next.
void StoreRecord(CZorelDoc* doc, const CBlockObj* b)
{
    if (!doc)
        return;
    SimInputRecord rec;
    rec.nAutoRange = b->m_bAutoRange;
    rec.nValue = b->m_nSimValue;
    rec.nMin = b->m_nSimMin;
    rec.nMax = b->m_nSimMax;
    rec.nBehaviour = b->m_nPar[kParSimBehaviour];
    doc->m_RecordMap.SetAt(static_cast<UINT>(b->m_nRefNumber), rec);
}

// Whole number of a raw value: half a unit or more moves away from zero.
int RoundRaw(double x)
{
    // trunc drops the fraction toward zero for both signs, so the step away from zero is
    // symmetric: 2.4 gives 2, 2.5 gives 3 and -2.5 gives -3.
    double whole = std::trunc(x);
    if (x != 0 && std::fabs(x - whole) >= 0.5)
        whole += x > 0 ? 1 : -1;
    return static_cast<int>(whole);
}

} // namespace

// The walk remembers where it has been, so lines that form a loop end it.
static void CollectReaders(CDiagramViewBase* view, CZorelDoc* doc, CBlockObj* b, int* count, BOOL walkOn,
                           std::unordered_set<const CBlockObj*>& seen)
{
    // The set is shared by the whole recursion, so a block reached along two paths is listed and
    // counted once.
    if (!b || !seen.insert(b).second)
        return;
    // The walk passes only through these connector classes and the reader types; a different block
    // ends its branch without being counted.
    const bool connector = b->IsKindOf(RUNTIME_CLASS(CBlockAnalogIn)) || b->IsKindOf(RUNTIME_CLASS(CBlockAnalogOut)) ||
                           b->IsKindOf(RUNTIME_CLASS(CBlockAnalogFlag)) || b->IsKindOf(RUNTIME_CLASS(CBlockAContact)) ||
                           b->IsKindOf(RUNTIME_CLASS(CBlockAOutLAD));
    if (!connector && !IsReaderType(b->m_nType))
        return;
    if (IsAnalogFamily(b)) {
        // These three types count as readers only when the pin that takes their analog value is
        // wired: pin 1 for the watchdog and PWM, pin 2 for the PI controller. PropagateAnalogRange
        // starts from the same pins.
        const bool reader = !(b->m_nType == kAnalogWatchdogType && !b->IsWiredSource(1)) &&
                            !(b->m_nType == kPiControllerType && !b->IsWiredSource(2)) &&
                            !(b->m_nType == kPwmType && !b->IsWiredSource(1));
        if (reader) {
            view->m_arrAnalogReaders.push_back(b);
            ++*count;
            // Without walkOn the first reader on a branch ends it, so what lies behind that reader
            // has no say in the input's range. With walkOn the walk goes on through the reader's
            // output.
            if (!walkOn)
                return;
        } else if (walkOn) {
            // The unwired case is the reverse: it ends a walkOn search, while a search without
            // walkOn passes through the block to its output.
            return;
        }
    }
    if (b->IsKindOf(RUNTIME_CLASS(CBlockAOutLAD))) {
        if (!doc)
            return;
        // A ladder analog output is followed by reference instead of by lines: the walk goes on at
        // each block whose operand is this output's number.
        for (CObject* o : doc->m_blockList) {
            auto* other = static_cast<CBlockObj*>(o);
            if (other->m_nRefNumber == b->m_nNumber)
                CollectReaders(view, doc, other, count, walkOn, seen);
        }
        return;
    }
    CLineList lines;
    view->GetLinesAtPin(lines, b, BLOCK_FIRST_OUTPUT);
    std::vector<CConnectLineObj*> follow;
    for (CConnectLineObj* line : lines)
        follow.push_back(line);
    if (!walkOn && follow.size() > 1) {
        // Two lines between the same two blocks into a comparator: only the first counts.
        std::vector<CConnectLineObj*> kept;
        for (CConnectLineObj* line : follow) {
            CBlockObj* far = line->OtherEnd(b);
            const bool twin =
                far && far->m_nType == kAnalogComparatorType &&
                std::any_of(kept.begin(), kept.end(), [&](CConnectLineObj* k) { return k->OtherEnd(b) == far; });
            if (!twin)
                kept.push_back(line);
        }
        follow.swap(kept);
    }
    for (CConnectLineObj* line : follow)
        CollectReaders(view, doc, line->OtherEnd(b), count, walkOn, seen);
}

// Appends to m_arrAnalogReaders and adds to *count without resetting either, so callers clear the
// list and zero the counter first. A null count is allowed.
void CDiagramViewBase::CollectAnalogReaders(CBlockObj* block, int* count, BOOL walkOn)
{
    std::unordered_set<const CBlockObj*> seen;
    int local = 0;
    CollectReaders(this, GetZorelDoc(), block, count ? count : &local, walkOn, seen);
}

// Both results stay untouched when the block is no analog input or has no reader, so the caller
// must preset them. Readers that disagree give the widest range, -32767..32767. The reader list
// stays filled afterwards.
void CDiagramViewBase::GetAnalogInputRange(CBlockObj* block, int* upper, int* lower)
{
    if (!block || !IsAnalogInput(block) || !upper || !lower)
        return;
    m_arrAnalogReaders.clear();
    int count = 0;
    CollectAnalogReaders(block, &count, FALSE);
    if (m_arrAnalogReaders.empty())
        return;
    if (m_arrAnalogReaders.size() == 1 || ReadersAgree(m_arrAnalogReaders)) {
        const ReaderRange r = RangeOf(m_arrAnalogReaders[0]);
        *lower = r.lo;
        *upper = r.hi;
    } else {
        *lower = -32767;
        *upper = 32767;
    }
}

// Brings the block's limits into order, pulls its value inside them and, for a contact, writes the
// result back to the operand's record. The result is the set value for a digital contact and the
// raw value for an analog input in simulation; in the other cases, null included, it is 0.
int CDiagramViewBase::SyncInputSimSettings(CBlockObj* block)
{
    if (!block)
        return 0;
    CZorelDoc* doc = GetZorelDoc();
    const bool contact = block->IsKindOf(RUNTIME_CLASS(CBlockMake)) || block->IsKindOf(RUNTIME_CLASS(CBlockAContact));
    if (IsDigitalInput(block)) {
        // A contact's settings live in the record, so they must be loaded before the limits are
        // worked out; otherwise the store below would overwrite the record with stale values.
        if (contact)
            LoadRecord(doc, block);
        // Auto range means 0..9999 here. Otherwise the block's own limits are used, put in order
        // because std::clamp requires lo <= hi.
        int lo = 0, hi = 9999;
        if (!block->m_bAutoRange) {
            lo = std::min(block->m_nSimMin, block->m_nSimMax);
            hi = std::max(block->m_nSimMin, block->m_nSimMax);
        }
        block->m_nSimMin = lo;
        block->m_nSimMax = hi;
        block->m_nSimValue = std::clamp(block->m_nSimValue, lo, hi);
        if (!contact)
            return 0;
        StoreRecord(doc, block);
        return block->m_nSimValue;
    }
    if (!IsAnalogInput(block))
        return 0;

    // The list is a member shared with GetAnalogInputRange, so results of an earlier search must
    // go before this one.
    m_arrAnalogReaders.clear();
    int count = 0;
    CollectAnalogReaders(block, &count, FALSE);
    if (contact)
        LoadRecord(doc, block);
    // Taken after LoadRecord, since that call may replace the limits.
    const int ownLo = std::min(block->m_nSimMin, block->m_nSimMax);
    const int ownHi = std::max(block->m_nSimMin, block->m_nSimMax);
    int lo = 0, hi = 1000;
    bool scaled = true;
    const size_t readers = m_arrAnalogReaders.size();
    if (readers == 0) {
        if (!block->m_bAutoRange)
            lo = ownLo, hi = ownHi;
    } else if (readers == 1 || ReadersAgree(m_arrAnalogReaders)) {
        const ReaderRange r = RangeOf(m_arrAnalogReaders[0]);
        if (block->m_bAutoRange) {
            // Auto range takes over the readers' range whole.
            lo = r.lo, hi = r.hi;
        } else if (readers == 1) {
            // With one reader, its range is intersected with the input's own. For a reader of
            // 0..100, own limits 50..300 give 50..100, and 100..300 touch at one point and give
            // 100..100. Own limits 200..300 have nothing in common with it, so the reader's range
            // replaces them.
            if (r.hi == ownLo)
                lo = hi = ownLo;
            else if (r.lo == ownHi)
                lo = hi = ownHi;
            else if (r.hi < ownLo || r.lo > ownHi)
                lo = r.lo, hi = r.hi;
            else
                lo = std::max(r.lo, ownLo), hi = std::min(r.hi, ownHi);
        } else if (ownLo >= r.hi) {
            // Several agreeing readers treat a miss differently from a single one: the range
            // shrinks to the nearer end. For readers at 0..100, own limits 200..300 become
            // 100..100, not 0..100.
            lo = hi = r.hi;
        } else if (r.lo < ownHi) {
            lo = std::max(r.lo, ownLo), hi = std::min(r.hi, ownHi);
        } else {
            lo = hi = r.lo;
        }
    } else {
        if (!block->m_bAutoRange)
            lo = ownLo, hi = ownHi;
        // There is no common reader range to scale by, so the raw value is later taken from the
        // input's own limits.
        scaled = false;
    }
    block->m_nSimMin = lo;
    block->m_nSimMax = hi;
    block->m_nSimValue = std::clamp(block->m_nSimValue, lo, hi);
    if (contact)
        StoreRecord(doc, block);
    // The settings above are updated in every mode; the raw value is computed only while
    // simulating.
    if (m_nEditMode != EDIT_MODE_SIMULATION)
        return 0;

    // A zero-width range has no scale: the raw value is its lower end.
    double x = 0;
    const double v = block->m_nSimValue;
    if (readers == 0) {
        // Without readers the limits themselves span 0..1000: a value of 125 in 0..500 gives 250.
        x = hi == lo ? 0 : (v - lo) * 1000.0 / (hi - lo);
    } else if (scaled) {
        // The scale is the reader's full range, not the narrowed lo..hi, so that narrowing the
        // input does not shift the raw value. For a reader of -50..150 a value of 50 is half way:
        // 500, or 600 for sensor 2, whose raw values run from 200 to 1000.
        const ReaderRange r = RangeOf(m_arrAnalogReaders[0]);
        const double f = r.hi == r.lo ? 0 : (v - r.lo) / (r.hi - r.lo);
        x = r.sensor == 2 ? f * 800 + 200 : f * 1000;
    } else {
        x = hi == lo ? 0 : (v - lo) / (hi - lo) * 1000;
    }
    block->m_nAnalogValue = RoundRaw(x);
    return block->m_nAnalogValue;
}

namespace {

// The analog input upstream of a start block, or null.
CBlockObj* FindFeedingInput(CZorelDoc* doc, CBlockObj* b)
{
    // One step more than there are blocks bounds the walk, so blocks wired in a loop end in null
    // instead of running forever.
    const int limit = doc->m_blockList.GetCount() + 1;
    for (int step = 0; b && step < limit; ++step) {
        if (b->IsKindOf(RUNTIME_CLASS(CBlockFemale))) {
            // The two halves of an open connector are paired by number, 2000 apart: half 7003
            // belongs to 5003. The walk goes on at whatever feeds that partner, and a missing
            // partner ends it.
            CBlockObj* male = doc->GetBlockByNumber(b->m_nNumber - 2000);
            b = male ? male->GetSourceBlock(0, doc) : nullptr;
            continue;
        }
        if (b->IsKindOf(RUNTIME_CLASS(CBlockAnalogIn)))
            return b;
        const int t = b->m_nType;
        // An input behind an amplifier is not reported, so a reader's range is not carried past
        // the amplifier.
        if (t == kAnalogAmplifierType)
            return nullptr;
        if (b->IsKindOf(RUNTIME_CLASS(CBlockAContact))) {
            // A contact on an analog input operand is itself the input sought. On another operand
            // the walk jumps to the block with that number.
            if (InRange(b->m_nRefNumber, kAnalogInputFirst, kAnalogInputLast))
                return b;
            b = doc->GetBlockByNumber(b->m_nRefNumber);
            continue;
        }
        // These types end the search. PWM is excepted from the derived range and is passed through
        // by its pin 0.
        if (InRange(t, kWordTypeFirst, kMemType) || InRange(t, kMathWordTypeFirst, kMathTypeLast) ||
            t == kStopwatchType || (InRange(t, kAnalogDerivedTypeFirst, kAnalogDerivedTypeLast) && t != kPwmType) ||
            t == kSegmentDisplayType || t == kCrc16Type)
            return nullptr;
        CBlockObj* next = b->GetSourceBlock(0, doc);
        if (!next)
            return nullptr;
        // Stops at a block that feeds itself. In a ladder the feedback shows as a source whose
        // operand is this block's number, not as the same object.
        if (doc->m_nMode == DOC_MODE_LAD ? next->m_nRefNumber == b->m_nNumber : next == b)
            return nullptr;
        b = next;
    }
    return nullptr;
}

} // namespace

// Takes the reader's analog pins, walks back from each to its input and syncs that input. The new
// range must already be set in the reader, because the sync reads it from the block. Only the
// comparator has two such pins.
void CDiagramViewBase::PropagateAnalogRange(CBlockObj* block)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!block || !doc || !IsReaderType(block->m_nType))
        return;
    int pins[2] = {-1, -1};
    switch (block->m_nType) {
    case kAnalogComparatorType: pins[0] = 0, pins[1] = 1; break;
    case kAnalogThresholdTriggerType:
    case kAnalogAmplifierType:
    case kAnalogDifferentialTriggerType: pins[0] = 0; break;
    case kAnalogWatchdogType:
    case kPwmType: pins[0] = 1; break;
    case kPiControllerType: pins[0] = 2; break;
    default: break;
    }
    CBlockObj* first = FindFeedingInput(doc, block->GetSourceBlock(pins[0], doc));
    // A search that found no input passes null, which the sync ignores.
    SyncInputSimSettings(first);
    if (pins[1] < 0)
        return;
    CBlockObj* start = block->GetSourceBlock(pins[1], doc);
    // When the second pin is wired directly to the input just synced, there is nothing left to do.
    if (!start || start == first)
        return;
    SyncInputSimSettings(FindFeedingInput(doc, start));
}
