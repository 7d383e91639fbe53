// Field texts of message-text displays: what a block shows in a field of the
// module's text screen, proportional for the screen image and compact for the
// fixed-width character cells.
#include "blocks/blockobj.h"

#include "platform/timeutil.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace {

// Indexes a three-entry table, so the range test must come first. An unknown base, negative or
// above 2, gives an empty string, which still formats cleanly after "%s".
const char16_t* BaseName(long long base)
{
    static const char16_t* const kNames[] = {u"Hours(h:m)", u"Minutes(..", u"Seconds.."};
    return base >= 0 && base <= 2 ? kNames[base] : u"";
}

// The cell variant's unit letters by time base.
const char16_t* UnitLetter(long long base)
{
    // Has one entry more than the names above: index 3, "ms", is reached when TimeText passes a
    // referenced value's base plus one. Values outside 0 to 3 give an empty string.
    static const char16_t* const kUnits[] = {u"h", u"m", u"s", u"ms"};
    return base >= 0 && base <= 3 ? kUnits[base] : u"";
}

// A unit letter with the blank that follows every unit but "ms".
CString UnitAndBlank(long long base)
{
    // "ms" already fills two character cells; "h", "m" and "s" get a blank so that they fill two
    // as well. An unknown base yields the blank alone.
    CString unit = UnitLetter(base);
    if (unit != CString(u"ms"))
        unit += u' ';
    return unit;
}

// A real as an int: truncated, limited to the int range, NaN as 0.
int Saturate(double v)
{
    // NaN has to be tested first: it fails both comparisons below and would reach the cast, whose
    // result is then undefined.
    if (std::isnan(v))
        return 0;
    // Both int limits are exact as doubles, so the comparison itself loses nothing. 3e9 gives
    // INT_MAX and -2.7 falls through to the cast and gives -2.
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// The low 32 bits of a run value, as the module's 32-bit words show it.
int Low32(long long v) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Only area 1 reads as RAM; every other value falls back to AM.
const char16_t* DataRange(long long area) { return area == 1 ? u"RAM" : u"AM"; }

// One time parameter: its parts, its own base, its reference slot and the base
// of a referenced value.
struct TimeParam {
    // base and refBase count differently in cell text. A referenced value is a plain count of the
    // smaller unit, so its letter is that of refBase + 1: refBase 0 is named "Hours(h:m)" but a
    // cell shows "m", because the count is in minutes.
    int major, minor, base, slot, refBase;
};

// A second operand of the word and maths kinds: the value kept by the last
// step, the reference slot, the own setting and the limits of a referenced value.
struct Operand {
    // In display state 0 the text shows kept; in other states it shows own or, with a block in
    // slot, the referenced value held within lo and hi. own is shown without applying the limits.
    int kept, slot, own;
    long long lo, hi;
};

// Builds one field text for one block and is made afresh for each request. Get picks a method by
// block type, and that method picks the text by item number, reading the block's parameters, run
// values and kind values through the small helpers below. m_cell switches each text between the
// proportional and the compact form. Most texts only read the block, but running times, the on/off
// delay phase and the kept message times can be updated along the way.
class FieldText {
public:
    // Keeps a reference to the block and the bare view pointer, so the object must not outlive
    // either. Both callers use it as a temporary within one statement.
    FieldText(CBlockObj& b, IBlockView* view, bool cell) : m_b(b), m_view(view), m_cell(cell) {}

    // FALSE when the kind or item has no text.
    bool Get(int item, int selector, CString* out);

private:
    // The index reaches m_nPar unchecked, so callers must pass a valid slot.
    int Par(int i) const { return m_b.m_nPar[i]; }
    // Must be true before RefNo, RefCell or RefValue is used for the same slot, since these work
    // on the pointer without testing it.
    bool HasRef(int k) const { return m_b.m_pRefBlock[k] != nullptr; }
    // Turns the internal block number into the displayed one: 9012 becomes 12, which RefCell
    // prints as "B0012".
    int RefNo(int k) const { return Low32(static_cast<long long>(m_b.m_pRefBlock[k]->m_nNumber) - 9000); }
    CString RefCell(int k) const { return CString::Formatted(u"B%04d", RefNo(k)); }
    double RefValue(int k) const
    {
        // Starts at 0 so that a reference which delivers nothing reads as 0 instead of an
        // undefined value.
        double v = 0;
        m_b.GetReferencedValue(m_b.m_pRefBlock[k], &v);
        return v;
    }
    // Without a view the block counts as being edited, so Running is false and the texts show
    // settings rather than run values.
    int Mode() const { return m_view ? m_view->GetEditMode() : EDIT_MODE_SELECT; }
    bool Running() const { return Mode() == EDIT_MODE_SIMULATION || Mode() == EDIT_MODE_ONLINE_TEST; }
    // State 0 makes the word and maths texts show what the last step kept. The time kinds use the
    // state to tell which of their times is running, and with it whether a field shows the setting
    // or the running time.
    int State() const { return m_b.m_nDisplayState; }
    bool Kind(KindValue which, double* v) const { return m_b.GetKindValue(which, v) != FALSE; }
    // Reads a kind value as an integer. On false *v keeps its old content, so a caller must test
    // the result before using a variable it has not initialised.
    bool KindInt(KindValue which, long long* v) const
    {
        double d = 0;
        // The limits of plus and minus 2^32 keep the cast below defined and still leave room for
        // the full signed and unsigned 32-bit ranges. NaN needs its own test because clamp does
        // not remove it.
        if (!Kind(which, &d))
            return false;
        *v = std::isnan(d) ? 0 : static_cast<long long>(std::clamp(d, -4294967296.0, 4294967296.0));
        return true;
    }
    static CString Num(long long v) { return CString::Formatted(u"%lld", v); }
    // "%d", with the cell variant's trailing blank where its table shows one.
    CString NumCell(long long v, bool blank) const { return Num(v) + (m_cell && blank ? u" " : u""); }

    // The rules shared by the table's rows.
    int FirstBase() const { return HasRef(0) ? Par(9) : Par(8); }
    // A referenced time carries its base in a parameter of its own: 10 instead of 17 here, 9
    // instead of 8 for the first time. Times 3 and 4 follow whichever one applies to time 2.
    int SecondBase() const { return HasRef(1) ? Par(10) : Par(17); }
    TimeParam Time(int which) const;
    CString TimeText(const TimeParam& t) const;
    CString RunningText(int base, bool refresh);
    CString RemainingText(int base) const;
    bool Decimal(long long v, CString* out, bool narrow = false) const;
    // A set value with its reference: the referenced value or the own setting.
    long long Referenced(int slot, long long own, long long lo = LLONG_MIN, long long hi = LLONG_MAX) const;
    // Reads an input pin of the block, or the given kept value in state 0.
    long long Live(int pin, int kept);
    bool OperandText(const Operand& op, const char16_t* fmt, CString* out) const;

    bool TimeKinds(int item, CString* out);
    bool Calendar(int item, int selector, CString* out);
    bool Counters(int item, CString* out);
    bool Analog(int item, CString* out);
    bool Words(int item, CString* out);
    bool Maths(int item, CString* out);
    bool Selecting(int item, CString* out);
    bool Pulses(int item, CString* out);
    bool LateKinds(int item, CString* out);
    bool MessageText(int item, CString* out);
    // The simulated clock when simulated is set and the view has one, else the
    // computer's local time.
    SYSTEMTIME Now(bool simulated) const;

    // Not const, because a request may refresh the value text, reset the phase or use up a message
    // time mark.
    CBlockObj& m_b;
    // May be null; Mode and Now check it before use.
    IBlockView* m_view;
    // True for the compact text of the fixed-width character cells, false for the proportional
    // text.
    bool m_cell;
};

TimeParam FieldText::Time(int which) const
{
    // Each row lists major part, minor part, own base, reference slot and reference base. With
    // parameters 7, 6 and 8 holding 1, 30 and 0, time 1 is 01:30 in hours.
    switch (which) {
    case 1: return {Par(7), Par(6), Par(8), 0, Par(9)};
    case 2: return {Par(16), Par(15), Par(17), 1, Par(10)};
    // Times 3 and 4 run in the base of time 2.
    case 3: return {Par(21), Par(20), SecondBase(), 2, SecondBase()};
    // Serves time 4, and would also serve a number outside 1 to 4.
    default: return {Par(23), Par(22), SecondBase(), 3, SecondBase()};
    }
}

CString FieldText::TimeText(const TimeParam& t) const
{
    // A reference takes precedence over the time's own setting.
    if (HasRef(t.slot)) {
        // The cells name the referenced block rather than its value: block number 9003 with
        // refBase 2 gives "B0003ms".
        if (m_cell)
            return RefCell(t.slot) + UnitAndBlank(static_cast<long long>(t.refBase) + 1);
        double v = RefValue(t.slot);
        // The comparison also turns NaN and negative values into 0, and the upper limit keeps the
        // cast within long long.
        long long n = v > 0 ? static_cast<long long>(std::min(v, 1e15)) : 0;
        // With refBase 2 or above, or a negative one, the value is in milliseconds and is cut to
        // hundredths: 12340 becomes 1234 and shows as "12:34". With refBase 0 or 1 nothing is
        // divided and the parts split at 60, so 90 shows as "01:30".
        const bool hundredths = t.refBase >= 2 || t.refBase < 0;
        if (hundredths)
            n /= 10;
        const long long m = hundredths ? 100 : 60;
        return CString::Formatted(u"%02lld:%02lld %s", n / m, n % m, BaseName(t.refBase));
    }
    if (m_cell)
        return CString::Formatted(u"%02d:%02d", t.major, t.minor) + UnitAndBlank(t.base);
    return CString::Formatted(u"%02d:%02d %s", t.major, t.minor, BaseName(t.base));
}

CString FieldText::RunningText(int base, bool refresh)
{
    // Outside simulation and online test no step keeps the stored text current, so it is rebuilt
    // here before it is read. The cell form and callers with refresh off use the text as it
    // stands.
    if (refresh && !m_cell && !Running())
        m_b.GetTimeValueText(m_view, &m_b.m_strValueText);
    // Works on a copy, so that removing the unit letter leaves the block's own text unchanged.
    CString text = m_b.m_strValueText;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        // Takes out the first unit letter only, to make way for the unit appended below: "00:05s"
        // in base 2 becomes "00:05 Seconds.." or, in a cell, "00:05s" again.
        if (c == u's' || c == u'm' || c == u'h') {
            text = text.Left(i) + text.Mid(i + 1);
            break;
        }
    }
    if (m_cell)
        return text + UnitLetter(base);
    return text + u" " + BaseName(base);
}

CString FieldText::RemainingText(int base) const
{
    int major = 0, minor = 0;
    // Display states -1 to 3 show a remaining time of 00:00. Only states outside that range split
    // m_llRun3 into its two parts, using the given base.
    if (State() < -1 || State() > 3)
        SplitTimeByBase(static_cast<double>(m_b.m_llRun3), base, &major, &minor, TRUE);
    if (m_cell)
        return CString::Formatted(u"%02d:%02d", major, minor) + UnitLetter(base);
    return CString::Formatted(u"%02d:%02d %s", major, minor, BaseName(base));
}

bool FieldText::Decimal(long long v, CString* out, bool narrow) const
{
    // The number of decimals belongs to the block. Without that kind value the method returns
    // false and leaves *out alone.
    long long d = 0;
    if (!KindInt(KindValue::Decimals, &d))
        return false;
    // v is a whole number scaled by ten to the decimals: 1234 with 2 decimals shows as 12.34. The
    // trailing blank in the first format stands in for the missing point, so short values fill
    // seven characters in the wide table and six in the narrow one, whatever the decimals.
    static const char16_t* const kWide[] = {u"%6.0f ", u"%7.1f", u"%7.2f", u"%7.3f"};
    static const char16_t* const kNarrow[] = {u"%5.0f ", u"%6.1f", u"%6.2f", u"%6.3f"};
    // Guards the table index below. Such a block counts as handled although *out is left
    // unchanged.
    if (d < 0 || d > 3)
        return true; // no text
    *out = CString::Formatted((narrow ? kNarrow : kWide)[d], static_cast<double>(v) / std::pow(10.0, static_cast<double>(d)));
    return true;
}

long long FieldText::Referenced(int slot, long long own, long long lo, long long hi) const
{
    // The own setting comes back as stored; lo and hi apply to a referenced value only. With
    // limits 1 and 15, a referenced 20 becomes 15 while an own setting of 20 would stay 20.
    if (!HasRef(slot))
        return own;
    return std::clamp(static_cast<long long>(Saturate(RefValue(slot))), lo, hi);
}

long long FieldText::Live(int pin, int kept)
{
    if (State() == 0)
        return kept;
    // Reads the low 16 bits as a signed word, so 65535 shows as -1.
    return static_cast<int16_t>(m_b.ReadAnalogInput(nullptr, pin));
}

bool FieldText::OperandText(const Operand& op, const char16_t* fmt, CString* out) const
{
    // A cell shows the referenced block's number only while no kept value is on display. State 0
    // shows the number the last step used, even with a reference set.
    if (State() != 0 && HasRef(op.slot) && m_cell) {
        *out = RefCell(op.slot);
        return true;
    }
    // fmt must contain exactly one conversion for an int, because v is narrowed to int before
    // formatting.
    const long long v = State() == 0 ? op.kept : Referenced(op.slot, op.own, op.lo, op.hi);
    *out = CString::Formatted(fmt, static_cast<int>(v));
    if (m_cell)
        *out += u' ';
    return true;
}

// ------------------------------------------------------------------ 400 to 409

bool FieldText::TimeKinds(int item, CString* out)
{
    const int type = m_b.m_nType;
    // Both bases are worked out in advance; each already takes account of whether its time is
    // referenced.
    const int first = FirstBase(), second = SecondBase();
    // While a time is running, the proportional text shows the running time in place of its
    // setting; a cell keeps showing the setting. The stored text is used without a refresh here.
    const auto timeOrRunning = [&](int which, bool running) {
        const TimeParam t = Time(which);
        return running && !m_cell ? RunningText(which == 1 ? first : second, false) : TimeText(t);
    };
    switch (type) {
    case kOnDelayType: case kOffDelayType: case kRetentiveOnDelayType: case kWipingRelayType:
        switch (item) {
        case 0: *out = RunningText(first, true); return true;
        // These kinds have a single time, so all states from 0 to 3 count as that time running.
        case 4: case 5: case 7: *out = timeOrRunning(1, State() >= 0 && State() <= 3); return true;
        case 50: *out = RemainingText(first); return true;
        default: return false;
        }
    case kOnOffDelayType: case kEdgeWipingRelayType: case kAsyncPulseGeneratorType: {
        // The kinds share their logic but not their item numbers: the on/off delay uses 6 and 7
        // for its two times, the other two kinds 40 and 39.
        const int th = type == kOnOffDelayType ? 6 : 40, tl = type == kOnOffDelayType ? 7 : 39;
        // A phase other than 0 means the second time is running. A block without a phase value is
        // treated as being in the first.
        const auto runningBase = [&] {
            double phase = 0;
            return Kind(KindValue::Phase, &phase) && phase != 0 ? second : first;
        };
        // For an on/off delay that is not being run, the phase is set back to 0 before runningBase
        // reads it. In the other order the text could carry the unit of the phase left over from
        // the last run.
        if (item == 0) {
            if (type == kOnOffDelayType && !m_cell && !Running())
                m_b.SetKindValue(KindValue::Phase, 0);
            *out = RunningText(runningBase(), true);
        } else if (item == th) {
            *out = timeOrRunning(1, State() == 0);
        } else if (item == tl) {
            *out = timeOrRunning(2, State() == 1);
        } else if (item == 50) {
            *out = RemainingText(runningBase());
        } else {
            return false;
        }
        return true;
    }
    case kRandomGeneratorType:
        switch (item) {
        case 10: *out = TimeText(Time(1)); return true;
        case 11: *out = TimeText(Time(2)); return true;
        // The first input decides which time is running: the first while it is set, the second
        // otherwise.
        case 50: *out = RemainingText(m_b.m_nPinValue[0] ? first : second); return true;
        default:
            // Any other item shows a zero time in the proportional form and has no text in a cell.
            if (m_cell)
                return false;
            *out = CString::Formatted(u"%02d:%02d %s", 0, 0, BaseName(0));
            return true;
        }
    case kStairwayLightingType:
        // T is time 2; the pre-warning times 3 and 4 run in its base.
        switch (item) {
        // The running and remaining times use the base of time 2, since that is the main time of
        // this kind.
        case 0: *out = RunningText(second, true); return true;
        case 5: *out = timeOrRunning(2, State() == 1); return true;
        case 12: *out = TimeText(Time(3)); return true;
        case 13: *out = TimeText(Time(4)); return true;
        case 50: *out = RemainingText(second); return true;
        default: return false;
        }
    case kMultipleFunctionSwitchType: {
        // TL is time 1, T time 2; an even mode runs T.
        double mode = 0;
        // The result is not tested: without a mode value mode stays 0, which is even and so
        // selects T.
        Kind(KindValue::MfsMode, &mode);
        // Mode 2 gives the base of T and mode 1 that of TL. NaN is replaced by 0 before the cast,
        // which would otherwise be undefined.
        const int running = static_cast<long long>(std::isnan(mode) ? 0 : mode) % 2 == 0 ? second : first;
        switch (item) {
        case 0: *out = RunningText(running, true); return true;
        case 14: *out = timeOrRunning(1, State() == 0); return true;
        case 41: *out = timeOrRunning(2, State() == 1); return true;
        case 12: *out = TimeText(Time(3)); return true;
        case 13: *out = TimeText(Time(4)); return true;
        case 50: *out = RemainingText(running); return true;
        default: return false;
        }
    }
    default:
        return false;
    }
}

// ------------------------------------------------------------------ 410 to 413

bool FieldText::Calendar(int item, int selector, CString* out)
{
    switch (m_b.m_nType) {
    case kWeeklyTimerType: {
        // The selector comes in groups of three per cam: 3 to 5 give cam 1 and 6 to 8 cam 2.
        // Everything else, negative values included, gives cam 0.
        const int cam = selector >= 3 && selector <= 5 ? 1 : selector >= 6 && selector <= 8 ? 2 : 0;
        WeeklyCam c;
        if (!m_b.GetWeeklyCam(cam, &c))
            return false;
        // An unset switching time shows as dashes in both forms, without the "Hours" label of the
        // proportional one.
        const auto clock = [&](int unset, const int hm[2]) {
            if (unset)
                return CString(u"--:--");
            return CString::Formatted(m_cell ? u"%02d:%02d" : u"%02d:%02d Hours", hm[0], hm[1]);
        };
        switch (item) {
        // One character per day starting with Sunday, a dash where the cam is off: Monday and
        // Friday give "-M---F-". The text is emptied first because the letters are appended one by
        // one.
        case 15: case 44: case 47:
            out->Empty();
            for (int d = 0; d < 7; ++d)
                *out += c.days[d] ? u"SMTWTFS"[d] : u'-';
            return true;
        case 42: case 45: case 48: *out = clock(c.onUnset, c.on); return true;
        case 43: case 46: case 49: *out = clock(c.offUnset, c.off); return true;
        default: return false;
        }
    }
    case kYearlyTimerType:
        // Item 35 is the on date and 36 the off date, each from its own pair of parameters. The
        // blank after the date separates it from the label in the proportional form.
        if (item == 35 || item == 36) {
            const bool on = item == 35;
            const int day = on ? Par(6) : Par(15), month = on ? Par(7) : Par(16);
            *out = Par(0) ? CString::Formatted(u"**-%02d ", month) : CString::Formatted(u"%02d-%02d ", day, month);
            if (!m_cell)
                *out += u"Day-Month";
            return true;
        }
        // Other items get only the label in the proportional form and nothing in a cell.
        if (m_cell)
            return false;
        *out = u"Day-Month";
        return true;
    case kAstronomicalClockType: {
        const int z = Par(17);
        // Settings above 12 stand for negative zones: 13 gives -1 and 24 gives -12.
        const int zone = z <= 12 ? z : static_cast<int>(12LL - z);
        switch (item) {
        // Position texts exist for cells only; the proportional form reports success and leaves
        // *out unchanged.
        case 75: case 76: {
            if (!m_cell)
                return true;
            // Longitude and latitude follow the same pattern with different parameters: one for
            // the hemisphere letter, then degrees, minutes and seconds. The closing seconds mark
            // is appended separately.
            const bool lon = item == 75;
            *out = CString::Formatted(u"%s%d\u00B0%d'%d", lon ? (Par(7) ? u"W" : u"E") : (Par(6) ? u"S" : u"N"),
                                      lon ? Par(16) : Par(15), lon ? Par(21) : Par(20), lon ? Par(23) : Par(22));
            *out += u'"';
            return true;
        }
        case 77: *out = CString::Formatted(m_cell ? u"%2d" : u"%d", zone); return true;
        // 395 minutes show as "06:35h" in a cell and as "06:35 Hours(h:m)" in the proportional
        // form.
        case 78: case 79: {
            // Sunrise and sunset in minutes after midnight.
            const long long m = item == 78 ? m_b.m_llRun : m_b.m_llRun2;
            *out = m_cell ? CString::Formatted(u"%02lld:%02lldh", m / 60, m % 60)
                          : CString::Formatted(u"%02lld:%02lld %s", m / 60, m % 60, BaseName(0));
            return true;
        }
        default: return false;
        }
    }
    case kStopwatchType:
        switch (item) {
        case 80: *out = Par(8) == 0 ? u"h" : Par(8) == 1 ? u"m" : Par(8) == 2 ? u"s" : u"10ms"; return true;
        // The current and output times are shown as plain counts, cut to 32 bits; item 80 supplies
        // the unit they are counted in.
        case 81: *out = CString::Formatted(m_cell ? u"%6d" : u"CurT=%6d", Low32(m_b.m_llRun)); return true;
        case 82: {
            double lap = 0;
            // The lap time is a kind value and not a run value, so it may be missing, and then
            // there is no text.
            if (!Kind(KindValue::L, &lap))
                return false;
            *out = CString::Formatted(m_cell ? u"%6d" : u"LapT=%6d", Saturate(lap));
            return true;
        }
        case 83: *out = CString::Formatted(m_cell ? u"%6d" : u"OutT=%6d", Low32(m_b.m_llRun3)); return true;
        default: return false;
        }
    default:
        return false;
    }
}

// ------------------------------------------------------------------ 800 to 802

bool FieldText::Counters(int item, CString* out)
{
    switch (m_b.m_nType) {
    case kUpDownCounterType:
        switch (item) {
        // In online test the proportional form prints the run value itself; otherwise the block's
        // stored value text is shown.
        case 16:
            *out = !m_cell && Mode() == EDIT_MODE_ONLINE_TEST ? Num(Low32(m_b.m_llRun)) : m_b.m_strValueText;
            return true;
        case 17: case 18: {
            // Items 17 and 18 are the two limits, from reference slots 0 and 1. A cell names the
            // referenced block, the proportional form shows its value.
            const int slot = item == 17 ? 0 : 1;
            *out = m_cell && HasRef(slot) ? RefCell(slot) : Num(Referenced(slot, item == 17 ? Par(7) : Par(16)));
            return true;
        }
        case 64: *out = Num(Par(5)); return true;
        default: return false;
        }
    case kHoursCounterType: {
        long long mn = 0, ot = 0;
        // Both values are in minutes and both are required: if either is missing, no item of this
        // kind has a text, not even those that show settings.
        if (!KindInt(KindValue::H1, &mn) || !KindInt(KindValue::H2, &ot))
            return false;
        switch (item) {
        // A referenced interval is cut at 9999 hours; the own setting is shown as it is.
        case 19:
            *out = m_cell && HasRef(0) ? RefCell(0) : Num(Referenced(0, Par(7), LLONG_MIN, 9999));
            return true;
        // Remaining minutes are rounded up to whole hours, so 61 shows as 2, 60 as 1 and 0 only
        // when nothing is left.
        case 20: *out = Num(mn / 60 + (mn % 60 > 0 ? 1 : 0)); return true;
        // Hours counted so far are rounded down. When the block is not being run, the proportional
        // form shows the setting in parameter 16 instead.
        case 21: *out = m_cell || Running() ? Num(ot / 60) : Num(Par(16)); return true;
        case 65:
            if (m_cell) {
                *out = HasRef(0) ? RefCell(0) : CString::Formatted(u"%dh:%dm", Par(7), Par(6));
            } else if (HasRef(0)) {
                // A reference supplies whole hours, so the minutes are 00. Beyond 9999 the text
                // stops at "9999:59".
                const int v = Saturate(RefValue(0));
                *out = CString::Formatted(u"%02d:%02d Hours(h:m)", std::min(v, 9999), v > 9999 ? 59 : 0);
            } else {
                *out = CString::Formatted(u"%02d:%02d Hours(h:m)", Par(7), Par(6));
            }
            return true;
        // 125 minutes show as "2h:5m" in a cell and as "2:5 Hours(h:m)" otherwise; the parts are
        // not padded with zeros.
        case 66:
            *out = CString::Formatted(m_cell ? u"%lldh:%lldm" : u"%lld:%lld Hours(h:m)", mn / 60, mn % 60);
            return true;
        case 67:
            // Follows the same rule as item 21: the start value from the parameters while editing,
            // the counted minutes otherwise and in cells.
            if (!m_cell && !Running())
                *out = CString::Formatted(u"%d:%d Hours(h:m)", Par(16), Par(15));
            else
                *out = CString::Formatted(m_cell ? u"%lldh:%lldm" : u"%lld:%lld Hours(h:m)", ot / 60, ot % 60);
            return true;
        default: return false;
        }
    }
    case kThresholdTriggerType:
        switch (item) {
        case 22: {
            long long f = 0;
            if (!KindInt(KindValue::T, &f))
                return false;
            *out = Num(f);
            return true;
        }
        case 37: *out = Num(Par(7)); return true;
        case 38: *out = Num(Par(6)); return true;
        case 23:
            if (HasRef(0)) {
                if (m_cell) {
                    *out = RefCell(0) + u"ms";
                } else {
                    // The factor turns milliseconds into hundredths of a second: 1234 becomes 123
                    // and shows as "01:23".
                    const long long v = Saturate(RefValue(0) * 0.1);
                    *out = CString::Formatted(u"%02lld:%02lld Seconds..", v / 100, v % 100);
                }
            } else {
                *out = CString::Formatted(m_cell ? u"%02d:%02ds " : u"%02d:%02d Seconds..", Par(16), Par(15));
            }
            return true;
        default: return false;
        }
    default:
        return false;
    }
}

// ------------------------------------------------------------------ 803 to 822

bool FieldText::Analog(int item, CString* out)
{
    const int type = m_b.m_nType;
    double gain = 0;
    long long offset = 0, a = 0, b = 0;
    // Gain, offset and both set values are read for all kinds handled here. A block that lacks one
    // of them has no text for any item, whether or not the item uses it.
    if (!Kind(KindValue::Gain, &gain) || !KindInt(KindValue::Offset, &offset) || !KindInt(KindValue::SetA, &a) ||
        !KindInt(KindValue::SetB, &b))
        return false;
    const auto run = [&](KindValue which, long long* v) { return KindInt(which, v); };
    // A set value with rule P then rule D.
    const auto setValue = [&](int slot, long long own) {
        // Returns true even when Decimal writes nothing, so the item counts as known in either
        // case.
        if (m_cell && HasRef(slot))
            *out = RefCell(slot);
        else
            Decimal(Referenced(slot, own), out);
        return true;
    };
    // Shows a run value with the block's decimals. Unlike setValue it reports false when the value
    // is missing.
    const auto decimalOf = [&](KindValue which) {
        long long v = 0;
        if (!run(which, &v))
            return false;
        Decimal(v, out);
        return true;
    };
    const auto scaling = [&](int it) {
        if (it == 26)
            *out = CString::Formatted(u"%5.2f", gain);
        else
            *out = CString::Formatted(u"%6d", static_cast<int>(offset));
    };
    if (InRange(type, kAnalogTypeFirst, kAnalogTypeLast)) {
        switch (item) {
        case 24: case 68: return setValue(0, a);
        case 25: case 69:
            // For item 69 a cell shows the second setting itself. In the other cases the
            // differential trigger adds its on level to the delta: on 100 and delta 20 give an off
            // level of 120. Each part is resolved through its own reference before the sum.
            if (item == 69 && m_cell)
                return setValue(1, b);
            // The differential trigger's off level is on + delta.
            Decimal(Referenced(1, b) + (type == kAnalogDifferentialTriggerType ? Referenced(0, a) : 0), out);
            return true;
        case 31:
            if (m_cell && HasRef(1))
                *out = RefCell(1);
            else
                Decimal(b, out);
            return true;
        case 26: case 27: scaling(item); return true;
        case 28: return decimalOf(KindValue::R2);
        case 29: return decimalOf(KindValue::R3);
        case 30: return decimalOf(KindValue::R0);
        case 32: return decimalOf(KindValue::R1);
        default: return false;
        }
    }
    switch (type) {
    case kMathInstructionType: case kAnalogMuxType: {
        // Parameter numbers of the four own operands, in the order of reference slots 0 to 3.
        static const int kOwn[] = {7, 16, 21, 23};
        // Maps either group of four items to an operand index: 71 and 84 give 0, 86 gives 2, which
        // reads parameter 21 or slot 2. Anything else gives -1.
        const int k = item >= 71 && item <= 74 ? item - 71 : item >= 84 && item <= 87 ? item - 84 : -1;
        if (item == 70)
            return decimalOf(KindValue::R0);
        // Must come before k is used as an index. Unknown items show a formatted zero in the
        // proportional form and nothing in a cell.
        if (k < 0) {
            if (m_cell)
                return false;
            Decimal(0, out);
            return true;
        }
        // A referenced operand is held to the signed 16-bit range before the decimals are applied.
        if (m_cell && HasRef(k))
            *out = RefCell(k);
        else
            Decimal(Referenced(k, Par(kOwn[k]), -32768, 32767), out);
        return true;
    }
    case kAnalogRampType:
        switch (item) {
        case 26: case 27: scaling(item); return true;
        case 102: return decimalOf(KindValue::R1);
        case 103: return setValue(0, a);
        case 104: return setValue(1, b);
        case 105: Decimal(Par(16), out); return true;
        // Items 106 and 107 use the narrow table and are one character shorter than the other ramp
        // values.
        case 106: Decimal(Par(21), out, true); return true;
        case 107: Decimal(Par(7), out, true); return true;
        default: return false;
        }
    case kPiControllerType:
        switch (item) {
        case 26: case 27: scaling(item); return true;
        case 108: return decimalOf(KindValue::RangeMin);
        case 109: return decimalOf(KindValue::RangeMax);
        case 110: return setValue(0, a);
        case 111: {
            double kc = 0;
            if (!Kind(KindValue::Kc, &kc))
                return false;
            *out = CString::Formatted(u"%5.2f", kc);
            return true;
        }
        case 112: {
            long long m = 0, s = 0;
            if (!KindInt(KindValue::TiMinutes, &m) || !KindInt(KindValue::TiSeconds, &s))
                return false;
            *out = CString::Formatted(u"%02lld:%02lldm", m, s);
            return true;
        }
        case 113:
            // The cell form pads the number to six places and adds a blank, so that a new value
            // covers the whole of the previous one.
            if (m_cell)
                *out = HasRef(1) ? RefCell(1) : CString::Formatted(u"%6lld ", b);
            else
                *out = Num(Referenced(1, b));
            return true;
        case 114: {
            long long aq = 0;
            if (!run(KindValue::R0, &aq))
                return false;
            *out = CString::Formatted(m_cell ? u"%6lld " : u"%6lld", aq);
            return true;
        }
        case 115: {
            long long ax = 0;
            if (!run(KindValue::R2, &ax))
                return false;
            // The process value is rebuilt from the raw input: 200 with gain 1.5 and offset -50
            // gives 250, which shows as 25.0 with one decimal. It is limited to the signed 16-bit
            // range before it is formatted, and NaN shows as 0.
            const double pv = static_cast<double>(ax) * gain + static_cast<double>(offset);
            Decimal(std::isnan(pv) ? 0 : static_cast<long long>(std::clamp(pv, -32768.0, 32767.0)), out);
            return true;
        }
        default: return false;
        }
    case kPwmType:
        switch (item) {
        case 26: case 27: scaling(item); return true;
        case 116: *out = TimeText(Time(1)); return true;
        case 117: return decimalOf(KindValue::R0);
        default: return false;
        }
    case kAnalogFilterType: {
        // Read before the item is looked at, so a block without this value has no text for the
        // other items either.
        long long aq = 0;
        if (!run(KindValue::R0, &aq))
            return false;
        switch (item) {
        case 88: {
            // The sample count doubles with each step of the setting: 0 gives 8 and 3 gives 64.
            // Limiting the shift to 0 to 32 keeps it defined, and the largest result, 2^35, needs
            // the 64-bit type.
            const long long n = 8LL << std::clamp(Par(8), 0, 32);
            *out = m_cell ? CString::Formatted(u" %-6lld", n) : Num(n);
            return true;
        }
        case 89: *out = NumCell(static_cast<int16_t>(m_b.ReadAnalogInput(nullptr, 0)), true); return true;
        case 98: *out = NumCell(aq, true); return true;
        default: return false;
        }
    }
    case kMaxMinType: {
        static const struct {
            int item;
            KindValue which;
        } kValues[] = {{89, KindValue::R2}, {96, KindValue::M1}, {97, KindValue::M2}, {98, KindValue::R0}};
        // Items listed in the table print their kind value and leave here; only item 95, the mode,
        // is dealt with after the loop.
        for (const auto& v : kValues) {
            long long x = 0;
            if (v.item == item) {
                if (!run(v.which, &x))
                    return false;
                *out = NumCell(x, true);
                return true;
            }
        }
        if (item != 95)
            return false;
        *out = m_cell && HasRef(0) ? RefCell(0) : Num(Par(7));
        return true;
    }
    case kAverageValueType:
        switch (item) {
        case 91: {
            // This unit setting has its own coding, 0 for days, 1 hours, 2 minutes and the rest
            // seconds, so UnitLetter cannot be used for it.
            const int u = Par(8);
            *out = CString::Formatted(u"%d%s", Par(7), u == 0 ? u"d" : u == 1 ? u"h" : u == 2 ? u"m" : u"s");
            return true;
        }
        case 92: *out = Num(Par(6)); return true;
        case 93: case 94: {
            long long v = 0;
            if (!run(item == 93 ? KindValue::R2 : KindValue::R0, &v))
                return false;
            *out = Num(v);
            return true;
        }
        default: return false;
        }
    default:
        return false;
    }
}

// ------------------------------------------------------------------ word and maths kinds

bool FieldText::Words(int item, CString* out)
{
    const int type = m_b.m_nType;
    // Each step keeps its input word in work B and its second operand in work A;
    // GCD and LCM keep their second input in work A.
    const int keptAy = type == kGcdType || type == kLcmType ? m_b.m_nWorkA : m_b.m_nWorkC;
    switch (item) {
    case 89: case 90: {
        // keptAy is chosen above by kind and matters only for item 90 in state 0; otherwise the
        // pin is read. For the binary kind the mask drops the extended sign, so -1 prints as
        // 0xFFFF and not as eight digits.
        const long long v = Live(item == 89 ? 0 : 1, item == 89 ? m_b.m_nWorkB : keptAy);
        *out = type == kBinaryType ? CString::Formatted(m_cell ? u"0x%04X " : u"0x%04X", static_cast<int>(v & 0xFFFF))
                           : NumCell(v, true);
        return true;
    }
    case 114:
        *out = type == kBcdType
                   ? CString::Formatted(m_cell ? u"0x%04X " : u"0x%04X", static_cast<int>(m_b.m_llRun & 0xFFFF))
                   : NumCell(Low32(m_b.m_llRun), true);
        return true;
    case 118: case 119: case 124:
        // The three items share one operand and differ in the lower limit of a reference: 0 for
        // item 124, 1 for the others, and 15 at the top for all.
        return OperandText({m_b.m_nWorkA, 0, Par(7), item == 124 ? 0 : 1, 15}, u"%d", out);
    case 122:
        return OperandText({m_b.m_nWorkA, 0, Par(7), -32767, 32767}, u"%d", out);
    case 120: {
        // The same rules as OperandText, written out because the value must be masked to 16 bits
        // and printed in hexadecimal.
        if (State() != 0 && HasRef(0) && m_cell) {
            *out = RefCell(0);
            return true;
        }
        const long long v = State() == 0 ? m_b.m_nWorkA : Referenced(0, Par(7));
        *out = CString::Formatted(m_cell ? u"0x%04X " : u"0x%04X", static_cast<int>(v & 0xFFFF));
        return true;
    }
    default:
        return false;
    }
}

bool FieldText::Maths(int item, CString* out)
{
    const int type = m_b.m_nType;
    // These kinds hold their setting in parameter 8 and keep it in work C; the others use
    // parameter 7 and work A. Item 122 must pick the same pair for the live and the kept case.
    const bool baseKind = type == kLogarithmType || type == kFixedPointType || type == kRoundOffType;
    switch (item) {
    case 89: case 90:
        *out = NumCell(Live(item == 89 ? 0 : 1, item == 89 ? m_b.m_nWorkB : m_b.m_nWorkA), true);
        return true;
    case 114: *out = NumCell(Low32(m_b.m_llRun), true); return true;
    case 122: {
        if (State() != 0 && HasRef(0) && m_cell) {
            *out = RefCell(0);
            return true;
        }
        // For the logarithm the number is a choice of base: 0 shows "e", 1 shows "2" and
        // everything else "10". Other kinds print the number itself.
        const long long v = State() == 0 ? (baseKind ? m_b.m_nWorkC : m_b.m_nWorkA)
                                         : Referenced(0, baseKind ? Par(8) : Par(7), -32767, 32767);
        *out = type == kLogarithmType ? CString(v == 0 ? u"e" : v == 1 ? u"2" : u"10") : Num(v);
        if (m_cell)
            *out += u' ';
        return true;
    }
    case 123: *out = CString::Formatted(u"%.2f", m_b.m_dPar); return true;
    default: return false;
    }
}

bool FieldText::Selecting(int item, CString* out)
{
    const int type = m_b.m_nType;
    switch (item) {
    case 89: case 90:
        *out = NumCell(Live(item == 89 ? 0 : 1, item == 89 ? m_b.m_nWorkB : m_b.m_nWorkC), true);
        return true;
    case 95: {
        if (State() != 0 && HasRef(0) && m_cell) {
            *out = RefCell(0);
            return true;
        }
        // A reference is limited to the three valid modes, so a referenced 5 reads as 2,
        // "Average".
        const long long v = State() == 0 ? m_b.m_nWorkA : Referenced(0, Par(7), 0, 2);
        *out = v == 0 ? u"Maximum" : v == 1 ? u"Minimum" : u"Average";
        return true;
    }
    case 114:
        *out = type == kSegmentDisplayType
                   ? CString::Formatted(m_cell ? u"0x%02X " : u"0x%02X", static_cast<int>(m_b.m_llRun & 0xFF))
                   : NumCell(Low32(m_b.m_llRun), true);
        return true;
    case 121:
        // The element count is the second setting, hence slot 1 and parameter 16, with a reference
        // held between 1 and 32.
        return OperandText({m_b.m_nWorkB, 1, Par(16), 1, 32}, u"%d", out);
    default:
        return false;
    }
}

bool FieldText::Pulses(int item, CString* out)
{
    // A setting with a reference: the value the last step kept, else rule P.
    const auto operand = [&](int kept, int slot, int own, long long lo, long long hi) {
        // Differs from OperandText in that a cell gets no trailing blank.
        if (State() != 0 && HasRef(slot) && m_cell)
            *out = RefCell(slot);
        else
            *out = Num(State() == 0 ? kept : Referenced(slot, own, lo, hi));
        return true;
    };
    switch (item) {
    // Slots and work values are crossed here: work A belongs to slot 1 and work B to slot 0. For
    // items 141 and 142 work A belongs to slot 0 and work B to slot 1, so the rows cannot be
    // merged.
    case 126: case 138: return operand(m_b.m_nWorkA, 1, Par(16), 0, 99999999);
    case 127: case 143: return operand(m_b.m_nWorkB, 0, Par(21), 0, 99999999);
    // The number of pulses or steps; the kinds keep no periodic time (item 116).
    case 121: *out = m_cell && HasRef(0) ? RefCell(0) : Num(Par(21)); return true;
    case 130: *out = Par(21) ? u"I2&I3" : u"I0&I1"; return true;
    case 140: *out = Num(Par(5)); return true;
    // These two settings may be negative, so their limits are symmetrical, unlike the pulse
    // settings above, which start at 0.
    case 141: return operand(m_b.m_nWorkA, 0, Par(7), -999999, 999999);
    case 142: return operand(m_b.m_nWorkB, 1, Par(16), -999999, 999999);
    case 144: *out = Num(Low32(m_b.m_llRun)); return true;
    default: return false;
    }
}

// ------------------------------------------------------------------ 855, 856 and 887 to 890

bool FieldText::LateKinds(int item, CString* out)
{
    switch (m_b.m_nType) {
    case kUdcType:
        if (item != 128)
            return false;
        *out = Num(Par(8));
        return true;
    case kCrc16Type:
        if (item != 129)
            return false;
        *out = CString::Formatted(m_cell ? u"0x%04X " : u"0x%04X", static_cast<int>(m_b.m_llRun & 0xFFFF));
        return true;
    case kAbPhaseOutputType: {
        // Left uninitialised on purpose of the test below: it stops at the first missing value and
        // returns, so the variables are read only when all four have been set.
        long long width, cycle, pin, mode;
        if (!KindInt(KindValue::PulseWidth, &width) || !KindInt(KindValue::PulseCycle, &cycle) ||
            !KindInt(KindValue::OutputPin, &pin) || !KindInt(KindValue::PulseMode, &mode))
            return false;
        switch (item) {
        case 138: *out = Num(Low32(width)); return true;
        case 147: *out = Num(Low32(cycle)); return true;
        case 145: *out = pin ? u"Q2+Q3" : u"Q0+Q1"; return true;
        // Mode 0 and every mode above 1 have a shorter name for cells; "CW/CCW" is the same in
        // both forms.
        case 146:
            *out = mode == 0 ? (m_cell ? u"A/B" : u"A/B Phase")
                   : mode == 1 ? u"CW/CCW"
                               : (m_cell ? u"P/D" : u"Pulse/Direction");
            return true;
        default: return false;
        }
    }
    case kMovType: {
        long long area, offset;
        if (!KindInt(KindValue::MovTargetKind, &area) || !KindInt(KindValue::MovTargetIndex, &offset))
            return false;
        switch (item) {
        // The word MOV moves arrives at its second input; its first is the enable.
        case 93: *out = Num(static_cast<int16_t>(m_b.ReadAnalogInput(nullptr, 1))); return true;
        case 94: *out = Num(Low32(m_b.m_llRun)); return true;
        // Joins area name and offset without a blank: area 1 with offset 5 gives "RAM5".
        case 148: *out = CString::Formatted(u"%s%lld", DataRange(area), offset); return true;
        default: return false;
        }
    }
    case kPowerMeterType: {
        long long input, current, voltage, interval, area, offset;
        double amplifier = 0, energy = 0;
        // All eight values must be present, even though each item prints only one or two of them.
        if (!KindInt(KindValue::P0, &input) || !KindInt(KindValue::PrimaryCurrent, &current) ||
            !KindInt(KindValue::Voltage, &voltage) || !KindInt(KindValue::Interval, &interval) ||
            !KindInt(KindValue::DataArea, &area) || !KindInt(KindValue::DataOffset, &offset) ||
            !Kind(KindValue::Amplifier, &amplifier) || !Kind(KindValue::P, &energy))
            return false;
        switch (item) {
        case 93: *out = Num(input); return true;
        case 149: *out = Num(current); return true;
        case 150: *out = Num(voltage); return true;
        case 152: *out = Num(interval); return true;
        case 148: *out = CString::Formatted(u"%s%lld", DataRange(area), offset); return true;
        case 151: *out = CString::Formatted(u"%.3f", amplifier); return true;
        case 153: {
            // Limiting to the unsigned 32-bit range, with NaN as 0, keeps the cast defined. The
            // fraction is dropped, so 12.9 shows as 12.
            const double kwh = std::isnan(energy) ? 0 : std::clamp(energy, 0.0, 4294967295.0);
            *out = CString::Formatted(u"%u", static_cast<unsigned>(kwh));
            return true;
        }
        default: return false;
        }
    }
    case kConstType: {
        long long constant;
        if (!KindInt(KindValue::Constant, &constant))
            return false;
        switch (item) {
        case 94: *out = Num(Low32(m_b.m_llRun)); return true;
        case 154: *out = Num(constant); return true;
        default: return false;
        }
    }
    default:
        return false;
    }
}

// ------------------------------------------------------------------ 810

CString ClockText(const SYSTEMTIME& t)
{
    // Changes to a 12-hour clock with the half of the day in front: hour 0 gives "AM 12", hour 13
    // "PM 01". The remainder keeps an hour above 23 within the day.
    const int h = t.wHour % 24;
    return CString::Formatted(u"%s %02d:%02d:%02d", h < 12 ? u"AM" : u"PM", h % 12 == 0 ? 12 : h % 12,
                              static_cast<int>(t.wMinute), static_cast<int>(t.wSecond));
}

// The first two letters of the English day name, a blank and the time.
CString DayClockText(const SYSTEMTIME& t)
{
    static const char16_t* const kDays[] = {u"Su", u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa"};
    // The range test protects the table; a day number above 6 leaves the name empty and still
    // prints the time.
    return CString::Formatted(u"%s %02d:%02d", t.wDayOfWeek < 7 ? kDays[t.wDayOfWeek] : u"",
                              static_cast<int>(t.wHour), static_cast<int>(t.wMinute));
}

CString DateText(const SYSTEMTIME& t)
{
    return CString::Formatted(u"%04d-%02d-%02d", static_cast<int>(t.wYear), static_cast<int>(t.wMonth),
                              static_cast<int>(t.wDay));
}

SYSTEMTIME FieldText::Now(bool simulated) const
{
    SYSTEMTIME st{};
    // If the view cannot supply a simulated time, the computer's clock is used instead.
    if (simulated && m_view && m_view->GetSimTime(&st))
        return st;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0, while SYSTEMTIME holds the full year and months
    // from 1. Weekdays start with Sunday as 0 in both.
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    // tm_sec can be 60 during a leap second, which SYSTEMTIME does not allow.
    st.wSecond = static_cast<WORD>(std::min(tm.tm_sec, 59));
    return st;
}

bool FieldText::MessageText(int item, CString* out)
{
    // The proportional variant shows the simulated clock also in online test.
    const bool simulated = m_cell ? Mode() == EDIT_MODE_SIMULATION : Running();
    switch (item) {
    // The current time, read anew at each request, as opposed to item 2, which shows a time that
    // was kept.
    case 34: *out = m_cell ? DayClockText(Now(simulated)) : ClockText(Now(simulated)); return true;
    case 1: *out = DateText(Now(Running())); return true;
    case 2: case 3: {
        // Holds pointers into the block's kept texts and marks, so writing through them changes
        // the block and lasts beyond this request.
        MessageEnableTexts kept;
        if (!m_b.GetMessageEnableTexts(&kept))
            return false;
        if (item == 3) {
            // The mark works once: the first request after it is set clears it and stores the
            // current date, and later requests return that stored date until the mark is set
            // again.
            if (*kept.dateMark) {
                *kept.dateMark = 0;
                *kept.date = DateText(Now(Running()));
            }
            *out = *kept.date;
            return true;
        }
        if (*kept.timeMark) {
            *kept.timeMark = 0;
            // The clock is read once for both stored texts, so they show the same moment. Both
            // must be written here because the mark is already cleared and the next request will
            // not store them again.
            const SYSTEMTIME now = Now(simulated);
            *kept.proportionalTime = ClockText(now);
            *kept.cellTime = m_cell ? DayClockText(now) : ClockText(now);
        }
        *out = m_cell ? *kept.cellTime : *kept.proportionalTime;
        return true;
    }
    default:
        return false;
    }
}

bool FieldText::Get(int item, int selector, CString* out)
{
    // Whole number ranges are tested first, then single kinds in the switch. The method chosen
    // decides which item numbers exist, so the same item can mean different things for different
    // types.
    const int type = m_b.m_nType;
    if (InRange(type, kTimeTypeFirst, kTimerTypeLast))
        return TimeKinds(item, out);
    if (InRange(type, kClockTypeFirst, kTimeTypeLast))
        return Calendar(item, selector, out);
    if (InRange(type, kCounterTypeFirst, kCounterTypeLast))
        return Counters(item, out);
    if (InRange(type, kAnalogTypeFirst, kAnalogTypeLast) ||
        InRange(type, kAnalogDerivedTypeFirst, kAnalogDerivedTypeLast))
        return Analog(item, out);
    switch (type) {
    case kMathErrorType:
        switch (item) {
        // Names the watched block in both forms, or shows dashes when none is set.
        case 99:
            *out = HasRef(0) ? RefCell(0) : CString(m_cell ? u"---- " : u"----");
            return true;
        // Each detection setting holds -1 for an overflow and -2 for a division by zero.
        case 100: *out = Par(27) == -1 || Par(16) == -1 ? u"1" : u"0"; return true;
        case 101: *out = Par(27) == -2 || Par(16) == -2 ? u"1" : u"0"; return true;
        default: return false;
        }
    // Grouped because they keep inputs and result in the work values that Words reads. A kind
    // added here must keep them in the same places.
    case kBcdType:
    case kBinaryType:
    case kRotateLeftType:
    case kRotateRightType:
    case kShiftLeftType:
    case kShiftRightType:
    case kAndMaskType:
    case kOrMaskType:
    case kNotMaskType:
    case kNandMaskType:
    case kNorMaskType:
    case kXorMaskType:
    case kRandType:
    case kWordToBitType:
    case kOddType:
    case kEvenType:
    case kModuloType:
    case kRemainderType:
    case kAbsoluteType:
    case kGcdType:
    case kLcmType:
        return Words(item, out);
    case kLogarithmType:
    case kSquareRootType:
    case kPowerOf2Type:
    case kPowerOfEType:
    case kFixedPointType:
    case kRoundOffType:
    case kSineType:
    case kCosineType:
    case kTangentType:
    case kCotangentType:
    case kSecantType: case kCosecantType: case kQuadraticType:
        return Maths(item, out);
    case kArrayMaxMinAvgType: case kDataMaxMinAvgType: case kSegmentDisplayType:
        return Selecting(item, out);
    case kEncoderType:
    case kSteppingMotorType:
    case kSteppingMotorEdgeType:
    case kPulseTrainType:
    case kPulseTrainEdgeType: return Pulses(item, out);
    case kUdcType: case kCrc16Type: case kAbPhaseOutputType: case kMovType: case kPowerMeterType: case kConstType:
        return LateKinds(item, out);
    case kMessageTextType:
        return MessageText(item, out);
    case kAnalogInputType: case kAnalogContactType:
    case kAnalogFlagType: case kRetentiveAnalogFlagType: case kLadderAnalogOutputType: {
        // Inputs and contacts are padded to four characters in a cell, the others to six. The
        // proportional form is left-aligned with one decimal, so 12 gives "12.0" and two blanks.
        const int v = m_b.m_nAnalogValue;
        if (m_cell)
            *out = CString::Formatted(type == kAnalogInputType || type == kAnalogContactType ? u"%4d" : u"%6d", v);
        else
            *out = CString::Formatted(u"%-6.1f", static_cast<double>(v));
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// Writes the proportional text of a field. The result of Get is not passed on: for a kind or item
// without a text *out keeps what the caller put there.
void CBlockObj::GetFieldText(IBlockView* view, CString* out, int itemId, int selector)
{
    if (!out)
        return;
    // These negative selectors ask for a graphic element, so its name is the text, whatever the
    // block or item. -100 and -101 return with *out unchanged; all others go on to Get, where only
    // the weekly timer uses the selector.
    switch (selector) {
    case -104: *out = u"Graph 12 X 4"; return;
    case -103: *out = u"Pointer 12 X 3"; return;
    case -102: *out = u"Scope 12 X 3"; return;
    case -99: *out = u"Bar"; return;
    case -101:
    case -100: return;
    default: break;
    }
    FieldText(*this, view, false).Get(itemId, selector, out);
}

// Writes the compact text for the character cells. It has no names for graphic elements, so
// negative selectors go straight to Get like any other.
void CBlockObj::GetFieldCellText(IBlockView* view, CString* out, int itemId, int selector)
{
    if (!out)
        return;
    FieldText(*this, view, true).Get(itemId, selector, out);
}
