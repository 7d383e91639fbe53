// Texts beside blocks, the run-value texts of the time kinds and the field
// texts of message-text displays.
#include "blocks/blockobj.h"
#include "platform/dc.h"

#include <algorithm>
#include <vector>

namespace {
// "%02d:%02d" and the unit letter of a run value already in minor units.
CString TimeText(long long units, const TimeBaseInfo& row)
{
    // The quotient is the part before the colon and the remainder the part after it. With a
    // modulus of 60, 125 units read as 02:05 followed by the row's unit letter. The narrowing to
    // int comes after the division, so the full 64-bit count is divided first.
    return CString::Formatted(u"%02d:%02d%s", static_cast<int>(units / row.modulus),
                              static_cast<int>(units % row.modulus), row.unit);
}

// A base outside 0..2 (from a damaged file) reads as seconds.
const TimeBaseInfo& RowOrSeconds(int base)
{
    // TimeBaseRow answers null for a base without a row. Falling back to row 2 means the callers
    // get a usable reference and can divide by its fields without a check of their own.
    const TimeBaseInfo* row = TimeBaseRow(base);
    return row ? *row : g_TimeBases[2];
}
} // namespace

// Works in two stages: first pick the base u that the block's running time is counted in, then
// turn the millisecond run value into text through that base's row. Blocks that show no time leave
// out as it was, so the caller must give it a starting value.
void CBlockObj::GetTimeValueText(IBlockView* view, CString* out)
{
    if (!out)
        return;
    // A value taken from a reference block is counted in that reference's base, so the reference
    // wins over the block's own parameter base. Both candidates are worked out here because the
    // kind decides below which of them applies.
    const int first = m_pRefBlock[0] ? Ref1Base() : Par1Base();
    const int second = m_pRefBlock[1] ? Ref2Base() : Par2Base();
    // The fallback for kinds that none of the branches below single out.
    int u = Par1Base();
    double v = 0;
    if (IsKindOfName("CBlockMPLR") || IsKindOfName("CBlockRPR") || IsKindOfName("CBlockAPG")) {
        // Kinds with two alternating times show the one now running: a non-zero phase means the
        // second time, zero the first. The short circuit keeps v from being judged when the block
        // reports no phase, and the first time is then taken.
        u = GetKindValue(KindValue::Phase, &v) && v != 0 ? second : first;
    } else if (IsKindOfName("CBlockRG")) {
        // This kind has a fixed base; 2 is the seconds row, whatever the parameters say.
        u = 2;
    } else if (IsKindOfName("CBlockSLS")) {
        u = second;
    } else if (IsKindOfName("CBlockMFS") && GetKindValue(KindValue::MfsMode, &v)) {
        // The mode tells which of the two times is running: 0, 2 and 4 take the second base, 1 and
        // 3 the first. Another mode leaves u at the block's own first base.
        const int mode = static_cast<int>(v);
        if (mode == 0 || mode == 2 || mode == 4)
            u = second;
        else if (mode == 1 || mode == 3)
            u = first;
    }
    // For these four types only the first value matters, so its reference sets the base. Without a
    // reference, u keeps what was chosen above.
    if (m_pRefBlock[0] && (m_nType == kOnDelayType || m_nType == kOffDelayType || m_nType == kRetentiveOnDelayType ||
                           m_nType == kWipingRelayType))
        u = Ref1Base();

    // This kind and the next show the simulated date or time, which the view keeps, not a run
    // value. Without a view there is nothing to ask, and out stays unchanged. The return keeps the
    // base arithmetic below from overwriting the view's text.
    if (IsKindOfName("CBlockYT")) {
        if (view)
            view->FormatSimDateTime(out, 1, TRUE);
        return;
    }
    if (IsKindOfName("CBlockWT")) {
        if (view)
            view->FormatSimDateTime(out, 0, FALSE);
        return;
    }
    // Both tests are needed: the class name and a type number within the range. The hours counter
    // is a class of its own and is let through separately.
    const BOOL timeKind = IsKindOfName("CBlockTime") && InRange(m_nType, kTimeTypeFirst, kTimerTypeLast);
    if (!timeKind && !IsKindOfName("CBlockHCOUNTER"))
        return;
    // The division brings milliseconds down to the base's minor units and drops the rest. For a
    // row with divisor 10 and modulus 100, 7509 ms become 750 units and read as 07:50.
    const TimeBaseInfo& row = RowOrSeconds(u);
    *out = TimeText(m_llRun / row.divisorMs, row);
}

// The counterpart of GetTimeValueText for values reported by a module. Here m_llRun already counts
// minor units, so it goes to TimeText without the division by divisorMs; dividing again would
// shrink the shown time.
void CBlockObj::GetPeriodText(IBlockView* view, CString* out)
{
    if (!out)
        return;
    if (IsKindOfName("CBlockYT")) {
        if (view)
            view->FormatSimDateTime(out, 1, TRUE);
        return;
    }
    // Uses the seconds row directly and ignores m_nPeriodBase, matching the fixed base this kind
    // has in GetTimeValueText.
    if (IsKindOfName("CBlockRG")) {
        *out = TimeText(m_llRun, g_TimeBases[2]);
        return;
    }
    // The module reports the value already in units of its base.
    const TimeBaseInfo& row = RowOrSeconds(m_nPeriodBase);
    // The range ends at kTimeTypeLast here, while GetTimeValueText goes up to kTimerTypeLast. The
    // PWM type is tested apart because its text carries a label; other blocks leave out unchanged.
    if (IsKindOfName("CBlockTime") && InRange(m_nType, kTimeTypeFirst, kTimeTypeLast))
        *out = TimeText(m_llRun, row);
    else if (m_nType == kPwmType)
        *out = u"Period_T=" + TimeText(m_llRun, row);
}

namespace {
// Parameter pins' colour.
constexpr COLORREF kParamTextColor = RGB(64, 128, 64);
// The lowest series byte that gets the newer parameter layout. DrawParamTexts also uses it as the
// series when there is no document, so such blocks are drawn in the newer layout.
constexpr BYTE kNewerSeries = 0x51;

// One step finer than TimeUnit for the same base: base 0 gives m here but h there, base 1 s
// against m, and the rest ms against s. Swapping the two would mislabel the texts.
const char16_t* RefUnit(int base) { return base == 0 ? u"m" : base == 1 ? u"s" : u"ms"; }
const char16_t* TimeUnit(int base) { return base == 0 ? u"h" : base == 1 ? u"m" : u"s"; }
const char16_t* YesNo(bool yes) { return yes ? u"Y" : u"N"; }

// Takes the major part first, whereas the parameter array keeps the minor part at the lower index.
// Major 5, minor 30 and base 0 give 05:30h.
CString ClockText(int major, int minor, int base)
{
    return CString::Formatted(u"%02d:%02d%s", major, minor, TimeUnit(base));
}

// The texts of one block: line number and text; x is chosen per type.
struct ParamLines {
    // The number is a row counted in font heights from the pin's line, not a position in the
    // vector. Numbers may start at 0 or skip values, which leaves blank rows. An empty vector
    // means the block has nothing to draw.
    std::vector<std::pair<int, CString>> lines;
    // One left edge shared by all rows of the block, in the coordinates of the device context.
    int x = 0;
    void Add(int n, const CString& text) { lines.emplace_back(n, text); }
};

// The prepared value texts of a block.
struct ValueTexts {
    // What a slot holds depends on the block type: a time, a reference, a count or a labelled
    // setting. Slots that the preparing step does not fill stay empty strings.
    CString v[4]; // V1..V4
    CString gate; // threshold trigger's gate time
};

// Lives for one drawing call. Build sets the character width, prepares the value texts for the
// series, then lays out the rows by block type, handing larger families to the BuildXxx helpers.
// The helpers signal missing settings by adding no rows, or by stopping early.
class ParamTextBuilder {
public:
    // The layout is settled once here, so that base choice, value texts and date format agree for
    // the whole block.
    ParamTextBuilder(const CBlockObj& b, BYTE series) : m_b(b), m_newer(series >= kNewerSeries) {}

    ParamLines Build(int pin, int charWidth, CDC* dc);

private:
    // The index is not checked. Callers pass constants, and what an index means changes with the
    // block type: Par(7) is a major time part for one type and a mode for another.
    int Par(int i) const { return m_b.m_nPar[i]; }
    bool HasRef(int k) const { return m_b.m_pRefBlock[k] != nullptr; }
    // Call only after HasRef(k), because the pointer is dereferenced unchecked.
    int RefNo(int k) const
    {
        // The shown number is the stored one less 9000, so 9012 reads as 12. Widening first keeps
        // the subtraction itself from overflowing; the result is then narrowed to int.
        return static_cast<int>(static_cast<long long>(m_b.m_pRefBlock[k]->m_nNumber) - 9000);
    }
    // The protection mark, appended to one of the block's rows: an unprotected block with gain 1
    // shows "Gain= 1.00+", a protected one ends in a minus.
    CString P() const { return m_b.m_bProtect ? u"-" : u"+"; }
    CString R() const;
    // The base of time 1. In the newer layout a referenced value keeps its base in Par(9); in the
    // older layout, or without a reference, Par(8) holds it.
    int FirstBase() const { return m_newer && HasRef(0) ? Par(9) : Par(8); }
    // The base of time 2, and also of times 3 and 4. Those two can be plain values while time 2 is
    // a reference, and then they follow Par(10) instead of Par(17).
    int SecondBase() const { return m_newer && HasRef(1) ? Par(10) : Par(17); }
    CString RefText(int k, int base) const { return CString::Formatted(u"B%d%s", RefNo(k), RefUnit(base)); }
    // The format must hold exactly one %d, which receives the reference's shown number. HasRef(k)
    // must hold first.
    CString Named(const char16_t* fmt, int k) const { return CString::Formatted(fmt, RefNo(k)); }
    CString Time(int which) const;
    CString YearlyDate(bool on) const;
    ValueTexts Prepare() const;
    void PrepareNewer(ValueTexts& t) const;
    void PrepareOlder(ValueTexts& t) const;

    // Turns the BOOL answer into a bool. Callers either read v only after true or set it to a
    // default beforehand.
    bool Kind(KindValue which, double* v) const { return m_b.GetKindValue(which, v) != FALSE; }
    // The analog kinds' shared texts; FALSE when the block keeps no such settings.
    bool AnalogTexts(CString* gain, CString* offset, CString* point, CString* a, CString* b) const;
    void BuildAnalog(ParamLines& out, const ValueTexts& t, CDC* dc) const;
    void BuildWeekly(ParamLines& out, int pin) const;
    void BuildModbus(ParamLines& out) const;
    void BuildWifi(ParamLines& out) const;
    void BuildLateKinds(ParamLines& out) const;
    // A kind's setting as an int; FALSE when the kind keeps no such setting.
    bool KindInt(KindValue which, long long* v) const;

    // Not owned; the block must outlive the builder.
    const CBlockObj& m_b;
    bool m_newer;
    // Stays 0 until Build sets it. The helpers that place their rows by character count depend on
    // that, so they must run from Build.
    int m_charWidth = 0;
};

// Fetches all five settings before writing any output, so the five strings are either all set or
// all left alone. The set values show a reference's number when there is one and the stored value
// otherwise.
bool ParamTextBuilder::AnalogTexts(CString* gain, CString* offset, CString* point, CString* a, CString* b) const
{
    double g, o, d, va, vb;
    // The locals start unset, and the early return on the first missing setting is what keeps them
    // from being read in that state.
    if (!Kind(KindValue::Gain, &g) || !Kind(KindValue::Offset, &o) || !Kind(KindValue::Decimals, &d) ||
        !Kind(KindValue::SetA, &va) || !Kind(KindValue::SetB, &vb))
        return false;
    *gain = CString::Formatted(u"Gain=%5.2f", g);
    *offset = CString::Formatted(u"Offset=%d", static_cast<int>(o));
    *point = CString::Formatted(u"Point=%d", static_cast<int>(d));
    *a = HasRef(0) ? Named(u"On=B%d", 0) : CString::Formatted(u"On=%d", static_cast<int>(va));
    *b = HasRef(1) ? Named(u"Off=B%d", 1) : CString::Formatted(u"Off=%d", static_cast<int>(vb));
    return true;
}

// Leaves out empty when the shared settings are missing, which makes DrawParamTexts draw nothing
// for the block.
void ParamTextBuilder::BuildAnalog(ParamLines& out, const ValueTexts& t, CDC* dc) const
{
    const int type = m_b.m_nType;
    const int left = m_b.m_ptPos.x;
    const CString p = P();
    CString gain, offset, point, a, b;
    if (!AnalogTexts(&gain, &offset, &point, &a, &b))
        return;
    // Places the rows so that the measured text ends 20 units left of the block: with the block at
    // 300 and a text 70 wide, x is 210. Rows longer than the measured one reach closer to the
    // block. Without a device context the width counts as 0.
    const auto from = [&](const CString& measured) { out.x = left - (dc ? dc->GetTextExtent(measured).cx : 0) - 20; };
    // A reference wins over the stored value. v starts at 0, so a setting the block does not keep
    // is shown as 0. Both formats need one %d, since either may be used.
    const auto setValue = [&](const char16_t* plain, const char16_t* ref, int k, KindValue which) {
        double v = 0;
        Kind(which, &v);
        return HasRef(k) ? Named(ref, k) : CString::Formatted(plain, static_cast<int>(v));
    };
    switch (type) {
    case kAnalogComparatorType:
        from(gain);
        out.Add(0, a);
        out.Add(1, b);
        out.Add(2, gain + p);
        out.Add(3, offset);
        out.Add(4, point);
        break;
    case kAnalogThresholdTriggerType:
        from(gain);
        out.Add(1, gain + p);
        out.Add(2, offset);
        out.Add(3, a);
        out.Add(4, b);
        out.Add(5, point);
        break;
    case kAnalogAmplifierType:
        from(gain);
        out.Add(1, gain + p);
        out.Add(2, offset);
        out.Add(3, point);
        break;
    case kAnalogWatchdogType: {
        CString th1, th2;
        if (m_newer) {
            th1 = setValue(u"Threshold 1=%d+", u"Threshold 1=B%d+", 0, KindValue::SetA);
            th2 = setValue(u"Threshold 2=%d", u"Threshold 2=B%d", 1, KindValue::SetB);
        } else {
            double v = 0;
            Kind(KindValue::SetB, &v);
            th1 = CString::Formatted(u"Threshold 1=%d+", static_cast<int>(v));
            th2 = CString::Formatted(u"Threshold 2=%d", static_cast<int>(v));
        }
        // The threshold rows are wider than the gain row, so the second one is measured here in
        // place of the gain.
        from(th2);
        out.Add(1, th1);
        out.Add(2, th2);
        out.Add(3, gain);
        out.Add(4, offset);
        out.Add(5, point);
        break;
    }
    case kAnalogDifferentialTriggerType:
        from(gain);
        out.Add(1, gain);
        out.Add(2, offset);
        out.Add(3, a);
        // The second set value is a distance for this type, so it gets its own label and the
        // shared "Off" text is left out.
        out.Add(4, setValue(u"Delta=%d", u"Delta=B%d", 1, KindValue::SetB));
        break;
    case kMathInstructionType:
    case kAnalogMuxType:
        // The four operands come from the prepared value texts; the shared set-value texts a and b
        // are not used for these two types.
        from(t.v[0]);
        out.Add(1, t.v[0] + p);
        out.Add(2, t.v[1]);
        out.Add(3, t.v[2]);
        out.Add(4, t.v[3]);
        out.Add(5, point);
        if (type == kMathInstructionType) {
            CString formula;
            CStringArray tokens;
            // The block is held as const, hence the cast for this call. The formula text becomes
            // row 6, and the token list is needed only to make the call.
            const_cast<CBlockObj&>(m_b).GetFormulaTokens(&formula, tokens);
            out.Add(6, formula);
        }
        break;
    case kAnalogRampType:
        from(gain);
        out.Add(0, gain + p);
        out.Add(1, offset);
        out.Add(2, point);
        out.Add(3, CString::Formatted(u"Rate=%d", Par(7)) + p);
        out.Add(4, CString::Formatted(u"maxL=%d", Par(16)));
        out.Add(5, CString::Formatted(u"StSp=%d", Par(21)));
        // The two levels may come from references 0 and 1, while rate, limit and start/stop speed
        // above are read straight from the parameters.
        out.Add(6, setValue(u"L1=%d", u"L1=B%d", 0, KindValue::SetA));
        out.Add(7, setValue(u"L2=%d", u"L2=B%d", 1, KindValue::SetB));
        break;
    case kPiControllerType: {
        double kc, tiM, tiS, dir;
        // These four settings belong to this type alone. Checking them before the first Add means
        // a block lacking one shows no rows at all, not half of them.
        if (!Kind(KindValue::Kc, &kc) || !Kind(KindValue::TiMinutes, &tiM) || !Kind(KindValue::TiSeconds, &tiS) ||
            !Kind(KindValue::Direction, &dir))
            return;
        from(gain);
        out.Add(0, R());
        out.Add(1, gain + p);
        out.Add(2, offset);
        out.Add(3, setValue(u"SP=%d", u"SP=B%d", 0, KindValue::SetA));
        out.Add(4, setValue(u"Mq=%d", u"Mq=B%d", 1, KindValue::SetB));
        out.Add(5, CString::Formatted(u"KC=%5.2f", kc));
        // Minutes and seconds are printed without padding, so 2 minutes 5 seconds read as
        // "TI=2:5m".
        out.Add(6, CString::Formatted(u"TI=%d:%dm", static_cast<int>(tiM), static_cast<int>(tiS)));
        out.Add(7, CString::Formatted(u"Dir=%s", dir != 0 ? u"-" : u"+"));
        out.Add(8, point);
        break;
    }
    default:
        break;
    }
}

// Row 0 carries the protection mark, and each cam then takes three rows: days, on time and off
// time. Pins below 2 get nothing.
void ParamTextBuilder::BuildWeekly(ParamLines& out, int pin) const
{
    if (pin < 2)
        return;
    out.Add(0, P());
    for (int k = 0; k < 3; ++k) {
        WeeklyCam cam;
        // The first cam the block does not supply ends the list; rows already added stay.
        if (!m_b.GetWeeklyCam(k, &cam))
            return;
        CString days;
        // The days run from Sunday to Saturday, and a day not set becomes a dash. Monday to Friday
        // gives "-MTWTF-".
        for (int d = 0; d < 7; ++d)
            days += cam.days[d] == 1 ? u"SMTWTFS"[d] : u'-';
        // A cam with no day set never switches, so both its times are shown as "--:--", whatever
        // they hold. Otherwise the on and off times are blanked one by one by their own unset
        // flags.
        const bool none = days == CString(u"-------");
        const auto clock = [none](int unset, const int hm[2]) {
            return none || unset ? CString(u"--:--") : CString::Formatted(u"%02d:%02dh", hm[0], hm[1]);
        };
        // Three rows per cam after the mark: cam 0 uses rows 1 to 3, cam 1 rows 4 to 6 and cam 2
        // rows 7 to 9.
        out.Add(1 + 3 * k, days);
        out.Add(2 + 3 * k, clock(cam.onUnset, cam.on));
        out.Add(3 + 3 * k, clock(cam.offUnset, cam.off));
    }
}

// The cast drops the fraction, so 3.9 becomes 3. The accepted range spans both signed and unsigned
// 32-bit values, which is why the result is a long long. An out-of-range value still counts as
// present; only a setting the kind lacks gives false.
bool ParamTextBuilder::KindInt(KindValue which, long long* v) const
{
    double d = 0;
    if (!Kind(which, &d))
        return false;
    // The kinds keep these in 32 bits; a NaN or a value beyond that reads as 0.
    *v = d >= -2147483648.0 && d <= 4294967295.0 ? static_cast<long long>(d) : 0;
    return true;
}

void ParamTextBuilder::BuildModbus(ParamLines& out) const
{
    const int type = m_b.m_nType;
    long long slave, function, port;
    if (!KindInt(KindValue::SlaveAddress, &slave) || !KindInt(KindValue::FunctionIndex, &function) ||
        !KindInt(KindValue::Port, &port))
        return;
    // Indexed by the stored function index, which starts at 0 for reads and writes alike; it is
    // not the function code at the start of each text. Index 2 gives code 03 for a read and code
    // 15 for a write.
    static const char16_t* const kReads[] = {u"01 Read Coils(0x)", u"02 Read Discrete Input(1x)",
                                             u"03 Read Holding Registers(4x)", u"04 Read Input Registers(3x)"};
    static const char16_t* const kWrites[] = {u"05 Write Single Coil", u"06 Write Single Register",
                                              u"15 Write Multiple Coils", u"16 Write Multiple Registers"};
    const bool tcp = type == kModbusTcpReadType || type == kModbusTcpWriteType;
    const bool write = type == kModbusWriteType || type == kModbusTcpWriteType;
    out.x = m_b.m_ptPos.x - 14 * m_charWidth;
    out.Add(0, CString::Formatted(tcp ? u"Slave ID=%3d" : u"Slave Addr=%3d", static_cast<int>(slave)));
    // For the TCP types the port setting selects the network: 0 is Ethernet, and any other value
    // reads as WiFi.
    if (tcp) {
        out.Add(1, port == 0 ? u"Ethernet 0" : u"WiFi 1");
    } else if (port < 0 || port > 2) {
        // No slot chosen: a port outside the three slots is none too.
        out.Add(1, u"No Setting");
        out.Add(2, u"No Setting");
        // Leaves before the function row, because row 2 already holds the second "No Setting".
        return;
    } else {
        static const char16_t* const kPorts[] = {u"COM0(RS232)", u"COM1(RS485)", u"COM2(RS485)"};
        // The branch before this one has ruled out ports outside 0 to 2, so the index stays within
        // the table.
        out.Add(1, kPorts[port]);
    }
    // An index outside the four entries leaves row 2 blank instead of reading past the table.
    if (function >= 0 && function <= 3)
        out.Add(2, (write ? kWrites : kReads)[function]);
}

void ParamTextBuilder::BuildWifi(ParamLines& out) const
{
    const int type = m_b.m_nType;
    long long source, id, blockType, number;
    if (!KindInt(KindValue::WifiSource, &source) || !KindInt(KindValue::WifiId, &id) ||
        !KindInt(KindValue::WifiBlockType, &blockType) || !KindInt(KindValue::WifiBlockNumber, &number))
        return;
    const bool read = type == kWifiDigitalReadType || type == kWifiAnalogReadType;
    const bool analog = type == kWifiAnalogReadType || type == kWifiAnalogWriteType;
    out.x = m_b.m_ptPos.x - 16 * m_charWidth;
    // The source decides how the other settings are read. Station ids are stored from 0 and shown
    // from 1, so id 0 reads as "WiFi ID1".
    if (source == 0) {
        out.Add(1, CString::Formatted(u"Station : WiFi ID%lld", id + 1));
        const char16_t* range = analog ? (read && !blockType ? u"AI" : u"AQ") : (read && !blockType ? u"I" : u"Q");
        out.Add(2, CString::Formatted(u"Block : %s%lld", range, number));
    } else if (source == 1) {
        if (read)
            out.Add(1, CString::Formatted(u"WiFi ID%lld", id));
        // Both reads and writes name the variable, but the row with the id above is for reads
        // alone.
        out.Add(2, CString::Formatted(analog ? u"Block : VAM%lld" : u"Block : VM%lld", number));
    } else if (type == kWifiDigitalReadType) {
        out.Add(1, u"Diagnostic");
        // With this source the block type setting carries the station index, stored from 0: 2
        // reads as "WiFi ID3". The other three types add no rows for such a source.
        out.Add(2, CString::Formatted(u"WiFi ID%lld communication status", blockType + 1));
    }
}

void ParamTextBuilder::BuildLateKinds(ParamLines& out) const
{
    const int left = m_b.m_ptPos.x;
    // Area 1 is RAM; anything else reads as AM, so an unexpected value still gives a text.
    const auto range = [](long long area) { return area == 1 ? u"RAM" : u"AM"; };
    switch (m_b.m_nType) {
    case kAbPhaseOutputType: {
        long long pin, mode;
        if (!KindInt(KindValue::OutputPin, &pin) || !KindInt(KindValue::PulseMode, &mode))
            return;
        out.x = left - 19 * m_charWidth;
        out.Add(0, CString::Formatted(u"OutPin sel=%s", pin ? u"Q2+Q3" : u"Q0+Q1"));
        // Modes other than 0 and 1 share the last text.
        out.Add(1, CString::Formatted(u"Mode=%s", mode == 0   ? u"A/B Phase"
                                                  : mode == 1 ? u"CW/CCW"
                                                              : u"Pulse/Direction"));
        break;
    }
    case kMovType: {
        long long area, offset;
        if (!KindInt(KindValue::MovTargetKind, &area) || !KindInt(KindValue::MovTargetIndex, &offset))
            return;
        out.x = left - 17 * m_charWidth;
        out.Add(0, CString::Formatted(u"Move to : %s%lld", range(area), offset));
        break;
    }
    case kPowerMeterType: {
        long long current, voltage, interval, area, offset;
        double amplifier = 0;
        // The amplifier is fetched with Kind and not KindInt, as it has a fraction that the cast
        // to an integer would drop.
        if (!KindInt(KindValue::PrimaryCurrent, &current) || !KindInt(KindValue::Voltage, &voltage) ||
            !Kind(KindValue::Amplifier, &amplifier) || !KindInt(KindValue::Interval, &interval) ||
            !KindInt(KindValue::DataArea, &area) || !KindInt(KindValue::DataOffset, &offset))
            return;
        out.x = left - 19 * m_charWidth;
        out.Add(2, CString::Formatted(u"Primary Current=%lld", current));
        out.Add(3, CString::Formatted(u"Voltage=%lld", voltage));
        out.Add(4, CString::Formatted(u"Amplfier=%.3f", amplifier));
        out.Add(5, CString::Formatted(u"Interval=%lld(min)", interval));
        // The result takes two neighbouring places, so an offset of 10 in area 1 reads as
        // "RAM10/RAM11".
        out.Add(6, CString::Formatted(u"Move to : %s%lld/%s%lld", range(area), offset, range(area), offset + 1));
        break;
    }
    case kConstType: {
        long long constant;
        if (!KindInt(KindValue::Constant, &constant))
            return;
        out.x = left - 19 * m_charWidth;
        out.Add(2, CString::Formatted(u"Constant number=%lld", constant));
        break;
    }
    default:
        break;
    }
}

// Mostly the retentivity text, but two types use the row for something else. The line breaks at
// the end are removed by DrawParamTexts before drawing.
CString ParamTextBuilder::R() const
{
    const int type = m_b.m_nType;
    // A retentive hours counter tells what resets its output instead: a non-zero Par(19) means R
    // alone, zero means R or En.
    if (type == kHoursCounterType && m_b.m_bRetentive)
        return Par(19) ? u"Q->0=R" : u"Q->0=R+En";
    // A yearly timer without retentivity shows a legend for its dates, which must match the order
    // that YearlyDate prints for the same series.
    if (type == kYearlyTimerType && !m_b.m_bRetentive)
        return m_newer ? u"YY:MM-DD\n" : u"MM-DD\n";
    return m_b.m_bRetentive ? u"Rem=on\n" : u"Rem=off\n";
}

// The time text of value 1..4.
CString ParamTextBuilder::Time(int which) const
{
    // Each time is a pair with the major part at the higher index: 7 and 6, 16 and 15, 21 and 20,
    // 23 and 22. Any number other than 1 to 3 gives time 4.
    switch (which) {
    case 1: return ClockText(Par(7), Par(6), FirstBase());
    case 2: return ClockText(Par(16), Par(15), SecondBase());
    // The pre-warning times of the lighting switches run in the base of
    // their off-delay T, time 2, as their pages and simulation take them.
    case 3: return ClockText(Par(21), Par(20), SecondBase());
    default: return ClockText(Par(23), Par(22), SecondBase());
    }
}

CString ParamTextBuilder::YearlyDate(bool on) const
{
    // The on date uses the same parameter pair as time 1 and the off date the pair of time 2, with
    // the month in the major place and the day in the minor one.
    const int month = on ? Par(7) : Par(16);
    const int day = on ? Par(6) : Par(15);
    if (!m_newer)
        return Par(0) ? CString::Formatted(u"**-%02d", day) : CString::Formatted(u"%02d-%02d", month, day);
    // Wraps rather than overflows for a year from a damaged file.
    const int year = static_cast<int>(static_cast<long long>(on ? Par(4) : Par(3)) - 2000);
    return Par(0) ? CString::Formatted(u"%02d:**-%02d", year, day)
                  : CString::Formatted(u"%02d:%02d-%02d", year, month, day);
}

ValueTexts ParamTextBuilder::Prepare() const
{
    ValueTexts t;
    if (m_newer)
        PrepareNewer(t);
    else
        PrepareOlder(t);
    return t;
}

// Each of the references is looked at on its own, so a block can mix referenced and plain values.
// Types not named in a switch fall back to a time text; Build simply ignores slots its type does
// not use.
void ParamTextBuilder::PrepareNewer(ValueTexts& t) const
{
    const int type = m_b.m_nType;
    if (HasRef(0)) {
        switch (type) {
        case kUpDownCounterType: case kEncoderType: t.v[0] = Named(u"On=B%d", 0); break;
        case kHoursCounterType: t.v[0] = Named(u"MI=B%dh", 0); break;
        // The threshold trigger's first reference supplies the gate time, so it fills gate and
        // leaves v[0] empty.
        case kThresholdTriggerType: t.gate = Named(u"G_T=B%dms", 0); break;
        case kMathInstructionType: case kAnalogMuxType: t.v[0] = Named(u"V1=B%d", 0); break;
        case kArrayMaxMinAvgType: case kDataMaxMinAvgType: t.v[0] = Named(u"Mode=B%d", 0); break;
        case kRandType: case kLogarithmType: t.v[0] = Named(u"Base=B%d", 0); break;
        case kSteppingMotorEdgeType: t.v[0] = Named(u"Steps=B%d", 0); break;
        case kPulseTrainEdgeType: t.v[0] = Named(u"Number=B%d", 0); break;
        default: t.v[0] = RefText(0, Par(9)); break;
        }
    } else {
        // Shared by the two types that have a mode: 0 is MAX, 1 is MIN and anything else AVG.
        const auto mode = [&] { return Par(7) == 0 ? u"MAX" : Par(7) == 1 ? u"MIN" : u"AVG"; };
        switch (type) {
        case kUpDownCounterType: case kEncoderType: t.v[0] = CString::Formatted(u"On=%d", Par(7)); break;
        case kHoursCounterType: t.v[0] = CString::Formatted(u"MI=%dh%2dm", Par(7), Par(6)); break;
        case kThresholdTriggerType: t.gate = CString::Formatted(u"G_T=%02d:%02ds", Par(16), Par(15)); break;
        case kMathInstructionType: case kAnalogMuxType: t.v[0] = CString::Formatted(u"V1=%d", Par(7)); break;
        case kArrayMaxMinAvgType: t.v[0] = CString::Formatted(u"Mode=%s", mode()); break;
        case kDataMaxMinAvgType: t.v[0] = CString::Formatted(u"Mode=%s(Ax,Ay)", mode()); break;
        case kRandType: t.v[0] = CString::Formatted(u"Base=%d", Par(7)); break;
        case kSteppingMotorEdgeType: t.v[0] = CString::Formatted(u"Steps=%d", Par(21)); break;
        case kPulseTrainEdgeType: t.v[0] = CString::Formatted(u"Number=%d", Par(21)); break;
        case kLogarithmType:
            t.v[0] = CString::Formatted(u"Base=%s", Par(8) == 0 ? u"e" : Par(8) == 1 ? u"2" : u"10");
            break;
        default: t.v[0] = Time(1); break;
        }
    }
    if (HasRef(1)) {
        switch (type) {
        case kUpDownCounterType: case kEncoderType: t.v[1] = Named(u"Off=B%d", 1); break;
        case kMathInstructionType: case kAnalogMuxType: t.v[1] = Named(u"V2=B%d", 1); break;
        case kArrayMaxMinAvgType: t.v[1] = Named(u"Count=B%d", 1); break;
        case kSteppingMotorType: case kSteppingMotorEdgeType: t.v[1] = Named(u"Speed=B%d", 1); break;
        case kPulseTrainType: case kPulseTrainEdgeType: t.v[1] = Named(u"Pulse Width=B%d", 1); break;
        default: t.v[1] = RefText(1, Par(10)); break;
        }
    } else {
        switch (type) {
        case kUpDownCounterType: case kEncoderType: t.v[1] = CString::Formatted(u"Off=%d", Par(16)); break;
        case kHoursCounterType: t.v[1] = CString::Formatted(u"OT=%dh%2dm", Par(16), Par(15)); break;
        case kMathInstructionType: case kAnalogMuxType: t.v[1] = CString::Formatted(u"V2=%d", Par(16)); break;
        case kArrayMaxMinAvgType: t.v[1] = CString::Formatted(u"Count=%d", Par(16)); break;
        case kSteppingMotorType: case kSteppingMotorEdgeType: t.v[1] = CString::Formatted(u"Speed=%d", Par(16)); break;
        case kPulseTrainType: case kPulseTrainEdgeType: t.v[1] = CString::Formatted(u"Pulse Width=%d", Par(16)); break;
        default: t.v[1] = Time(2); break;
        }
    }
    if (type == kStairwayLightingType || type == kMultipleFunctionSwitchType) {
        // Both forms use SecondBase, so a referenced pre-warning time and a plain one are labelled
        // from the same base as time 2.
        t.v[2] = HasRef(2) ? RefText(2, SecondBase()) : Time(3);
        t.v[3] = HasRef(3) ? RefText(3, SecondBase()) : Time(4);
    } else if (type == kMathInstructionType || type == kAnalogMuxType) {
        t.v[2] = HasRef(2) ? Named(u"V3=B%d", 2) : CString::Formatted(u"V3=%d", Par(21));
        t.v[3] = HasRef(3) ? Named(u"V4=B%d", 3) : CString::Formatted(u"V4=%d", Par(23));
    }
}

void ParamTextBuilder::PrepareOlder(ValueTexts& t) const
{
    const int type = m_b.m_nType;
    const bool counter = type == kUpDownCounterType || type == kEncoderType;
    // In the older layout Par(11) says whether the first value is a reference; zero means plain
    // values. The pointer alone does not decide here, unlike in PrepareNewer.
    if (!Par(11)) {
        if (counter) {
            t.v[0] = CString::Formatted(u"On=%d", Par(7));
        } else if (type == kHoursCounterType) {
            t.v[0] = CString::Formatted(u"MI=%dh%2dm", Par(7), Par(6));
            t.v[1] = CString::Formatted(u"OT=%dh%2dm", Par(16), Par(15));
        } else if (type == kThresholdTriggerType) {
            t.gate = CString::Formatted(u"G_T=%02d:%02ds", Par(16), Par(15));
        } else {
            // Fills all four times whatever the type, because Build picks the ones it needs.
            for (int i = 0; i < 4; ++i)
                t.v[i] = Time(i + 1);
        }
    } else if (counter) {
        // The parameter may announce a reference that is not connected. The slot then stays empty,
        // as RefNo must not be called without a block.
        if (HasRef(0))
            t.v[0] = Named(u"On=B%d", 0);
    } else {
        t.v[0] = HasRef(0) ? RefText(0, Par(9)) : Time(1);
    }
    // A counter's off value has its own flag in Par(12), apart from Par(11), so On and Off can
    // come from different sources.
    if (counter) {
        if (!Par(12))
            t.v[1] = CString::Formatted(u"Off=%d", Par(16));
        else if (HasRef(1))
            t.v[1] = Named(u"Off=B%d", 1);
    }
}

ParamLines ParamTextBuilder::Build(int pin, int w, CDC* dc)
{
    ParamLines out;
    // Must be set before the switch, since the helpers read it to place their rows.
    m_charWidth = w;
    const int type = m_b.m_nType;
    const int left = m_b.m_ptPos.x;
    // Prepared before the type is known to need it, so PrepareNewer and PrepareOlder must cope
    // with every block type.
    const ValueTexts t = Prepare();
    const CString r = R();
    const CString p = P();
    // Places the rows k average characters left of the block. With the block at 300 and a width of
    // 7, at(8) gives 244.
    const auto at = [&](int k) { out.x = left - k * w; };
    switch (type) {
    case kOnDelayType: case kOffDelayType: case kRetentiveOnDelayType: case kWipingRelayType:
        at(8);
        out.Add(1, r);
        out.Add(2, t.v[0] + p);
        break;
    case kOnOffDelayType: case kAsyncPulseGeneratorType:
        at(8);
        out.Add(1, r);
        out.Add(2, t.v[0] + p);
        out.Add(3, t.v[1]);
        break;
    case kEdgeWipingRelayType:
        at(8);
        out.Add(1, r);
        out.Add(2, t.v[0] + p);
        out.Add(3, t.v[1]);
        // The cycle count is stored less one, so 0 is shown as 1. Adding in unsigned arithmetic
        // avoids signed overflow for the largest int.
        out.Add(4, CString::Formatted(u"%d", static_cast<int>(static_cast<unsigned>(Par(18)) + 1u)));
        break;
    case kRandomGeneratorType:
        at(8);
        out.Add(1, t.v[0] + p);
        out.Add(2, t.v[1]);
        break;
    case kStairwayLightingType:
        // Its off-delay T is time 2; time 1 is not used.
        at(8);
        out.Add(1, r);
        out.Add(2, t.v[1] + p);
        out.Add(3, t.v[2]);
        out.Add(4, t.v[3]);
        break;
    case kMultipleFunctionSwitchType:
        at(8);
        out.Add(1, r);
        out.Add(2, t.v[0] + p);
        out.Add(3, t.v[1]);
        out.Add(4, t.v[2]);
        out.Add(5, t.v[3]);
        break;
    case kWeeklyTimerType:
        at(8);
        BuildWeekly(out, pin);
        break;
    case kAnalogComparatorType:
    case kAnalogThresholdTriggerType:
    case kAnalogAmplifierType:
    case kAnalogWatchdogType:
    case kAnalogDifferentialTriggerType:
    case kMathInstructionType:
    case kAnalogMuxType:
    case kAnalogRampType:
    case kPiControllerType: BuildAnalog(out, t, dc); break;
    case kPwmType: {
        double va, vb;
        long long output;
        // Leaving the switch here returns no rows, so a block without these settings draws
        // nothing. The check also keeps the unset locals from being read.
        if (!Kind(KindValue::SetA, &va) || !Kind(KindValue::SetB, &vb) || !KindInt(KindValue::PwmOutput, &output))
            break;
        at(15);
        out.Add(0, CString::Formatted(u"RangeMax=%d", static_cast<int>(vb)));
        out.Add(1, CString::Formatted(u"RangeMin=%d", static_cast<int>(va)));
        // Output 4 stands for no output at all; other values name the output directly, so 2 reads
        // as "Out=Q2". The inner CString keeps both branches of the same type before the mark is
        // appended.
        out.Add(2, (output == 4 ? CString(u"Out=Disable") : CString::Formatted(u"Out=Q%lld", output)) + p);
        out.Add(3, t.v[0] + p);
        break;
    }
    case kModbusReadType: case kModbusWriteType: case kModbusTcpReadType: case kModbusTcpWriteType:
        BuildModbus(out);
        break;
    case kWifiDigitalReadType: case kWifiDigitalWriteType: case kWifiAnalogReadType: case kWifiAnalogWriteType:
        BuildWifi(out);
        break;
    case kAbPhaseOutputType: case kMovType: case kPowerMeterType: case kConstType:
        BuildLateKinds(out);
        break;
    case kYearlyTimerType:
        at(9);
        out.Add(1, r);
        out.Add(2, YearlyDate(true) + p);
        out.Add(3, YearlyDate(false));
        // These two switches exist only in the newer layout, where the dates also carry a year.
        if (m_newer) {
            out.Add(4, CString::Formatted(u"Yearly=%s\n", YesNo(Par(2) == 1)));
            out.Add(5, CString::Formatted(u"Pulse=%s\n", YesNo(Par(1) == 1)));
        }
        break;
    case kAstronomicalClockType: {
        at(11);
        CString lon = CString::Formatted(u"Lot:%s%d.%d'%d", Par(7) ? u"W" : u"E", Par(16), Par(21), Par(23));
        lon += u'"';
        // An unprotected block gets the plus as usual, but a protected one gets no mark here,
        // unlike the minus that P() would give.
        lon += m_b.m_bProtect ? u"" : u"+";
        CString lat = CString::Formatted(u"Lat:%s%d.%d'%d", Par(6) ? u"S" : u"N", Par(15), Par(20), Par(22));
        lat += u'"';
        const int z = Par(17);
        out.Add(1, lon);
        out.Add(2, lat);
        // Zones up to 12 are shown as stored; larger numbers encode the negative ones. 13 gives -1
        // and 24 gives -12.
        out.Add(3, CString::Formatted(u"TZ:%d", z <= 12 ? z : static_cast<int>(12LL - z)));
        break;
    }
    case kStopwatchType:
        at(8);
        out.Add(1, r);
        out.Add(2, CString::Formatted(u"TB = %s", Par(8) == 0 ? u"h" : Par(8) == 1 ? u"m" : Par(8) == 2 ? u"s" : u"ms") + p);
        break;
    case kUpDownCounterType: case kEncoderType:
        at(10);
        out.Add(1, r);
        out.Add(2, t.v[0] + p);
        out.Add(3, t.v[1]);
        if (m_newer) {
            out.Add(4, CString::Formatted(u"Start=%d\n", Par(5)));
            if (type == kEncoderType)
                out.Add(5, CString::Formatted(u"Source=%s\n", Par(21) ? u"I2 & I3" : u"I0 & I1"));
        }
        break;
    case kHoursCounterType:
        at(12);
        out.Add(1, t.v[0] + p);
        out.Add(2, t.v[1]);
        out.Add(3, r);
        break;
    case kThresholdTriggerType:
        // Measured on the gate text, so that row ends 5 units before the block. Without a device
        // context the width counts as 0.
        out.x = left - (dc ? dc->GetTextExtent(t.gate).cx : 0) - 5;
        out.Add(1, CString::Formatted(u"On=%d", Par(7)) + p);
        out.Add(2, CString::Formatted(u"Off=%d", Par(6)));
        out.Add(3, t.gate);
        break;
    case kLatchingRelayType:
        at(8);
        out.Add(1, r);
        break;
    case kPulseRelayType:
        at(8);
        out.Add(1, Par(26) ? u"SR" : u"RS");
        out.Add(2, r);
        break;
    case kMessageTextType:
        at(8);
        // As in BuildWeekly, pins below 2 get no rows, and nothing is then drawn.
        if (pin >= 2) {
            out.Add(1, CString::Formatted(u"Prio=%d", Par(18)));
            out.Add(2, CString::Formatted(u"Quit=%s", Par(19) == 1 ? u"On" : u"Off"));
        }
        break;
    case kShiftRegisterType:
        at(8);
        out.Add(1, CString::Formatted(u"Q=S%d.%d", Par(25), Par(24)));
        out.Add(2, r);
        break;
    case kAnalogFilterType: {
        at(8);
        // A shift from a damaged file stays defined.
        const int shift = std::clamp(Par(8), 0, 59);
        // The sample count doubles with each step: 0 gives 8 and 3 gives 64. The upper limit of 59
        // gives 2 to the power of 62, which still fits a signed 64-bit value.
        out.Add(1, CString::Formatted(u"SN = %lld", 8LL << shift));
        break;
    }
    case kMaxMinType:
        at(8);
        out.Add(1, r);
        out.Add(2, HasRef(0) ? Named(u"Mode = B%d", 0) : CString::Formatted(u"Mode = %d", Par(7)));
        out.Add(3, CString::Formatted(u"ResetMaxMin = %s", Par(19) ? u"true" : u"false"));
        break;
    case kAverageValueType: {
        at(8);
        const int u = Par(8);
        out.Add(1, r);
        out.Add(2, CString::Formatted(u"ST = %d%s", Par(7), u == 0 ? u"d" : u == 1 ? u"h" : u == 2 ? u"m" : u"s"));
        out.Add(3, CString::Formatted(u"SN = %d", Par(6)));
        break;
    }
    case kMathErrorType:
        at(8);
        out.Add(1, r);
        out.Add(2, HasRef(0) ? CString::Formatted(u"Source = B%d%s", RefNo(0), p)
                             : CString::Formatted(u"Source = null%s", p));
        // Par(6) combines two choices: 0 means zero division only, 1 overflow only, and other
        // values both. So 0 shows Y and N, 1 shows N and Y, and 2 shows Y twice.
        out.Add(3, CString::Formatted(u"Zero div = %s", Par(6) == 1 ? u"N" : u"Y"));
        out.Add(4, CString::Formatted(u"Overflow = %s", YesNo(Par(6) != 0)));
        out.Add(5, CString::Formatted(u"Auto Rst = %s", YesNo(Par(19) != 0)));
        break;
    case kRotateLeftType: case kRotateRightType: case kShiftLeftType: case kShiftRightType:
        at(8);
        out.Add(2, HasRef(0) ? Named(u"NbR = B%d", 0) : CString::Formatted(u"NbR = %d", Par(7)));
        break;
    case kAndMaskType: case kOrMaskType: case kNotMaskType: case kNandMaskType: case kNorMaskType: case kXorMaskType:
        at(8);
        // The plain mask is printed as at least four hexadecimal digits, so 255 reads as 0x00FF.
        out.Add(3, HasRef(0) ? Named(u"Mask = B%d", 0) : CString::Formatted(u"Mask = 0x%04X", Par(7)));
        break;
    case kArrayMaxMinAvgType:
        at(10);
        out.Add(1, t.v[0]);
        out.Add(2, CString::Formatted(u"Data=%s%d", Par(6) == 0 ? u"AM" : Par(6) == 1 ? u"AQ" : u"AI", Par(15)));
        out.Add(3, t.v[1]);
        break;
    case kDataMaxMinAvgType:
        at(10);
        out.Add(3, t.v[0]);
        break;
    case kRandType:
        at(10);
        out.Add(1, t.v[0]);
        break;
    case kSteppingMotorType: case kSteppingMotorEdgeType:
        at(10);
        out.Add(1, CString::Formatted(u"Mode=%s", Par(7) == 0 ? u"0.5 step" : Par(7) == 1 ? u"1 step" : u"2 steps"));
        out.Add(2, CString::Formatted(u"Pin=%s", Par(6) ? u"Q4~Q7" : u"Q0~Q3"));
        out.Add(3, t.v[1]);
        // The edge-triggered variant has a step count in v[0] as well; for the plain type that
        // slot holds an unrelated time text and must not be shown.
        if (type == kSteppingMotorEdgeType)
            out.Add(4, t.v[0]);
        break;
    case kPulseTrainType: case kPulseTrainEdgeType:
        at(10);
        out.Add(2, CString::Formatted(u"Pin=Q%d", Par(6)));
        out.Add(3, t.v[1]);
        // As with the stepping motor, v[0] holds a pulse count just for the edge-triggered
        // variant.
        if (type == kPulseTrainEdgeType)
            out.Add(4, t.v[0]);
        break;
    case kWordToBitType:
        at(8);
        out.Add(2, HasRef(0) ? Named(u"BitNo = B%d", 0) : CString::Formatted(u"BitNo = %d", Par(7)));
        break;
    case kCrc16Type:
        at(10);
        out.Add(3, CString::Formatted(u"Start Address=AM%d", Par(15)));
        out.Add(4, CString::Formatted(u"Count=%d", Par(16)));
        break;
    case kModuloType: case kRemainderType:
        at(8);
        out.Add(3, HasRef(0) ? Named(u"Base = B%d", 0) : CString::Formatted(u"Base = %d", Par(7)));
        break;
    case kLogarithmType:
        at(10);
        out.Add(2, t.v[0]);
        out.Add(3, CString::Formatted(u"Amp=%5.2f", m_b.m_dPar));
        break;
    case kSquareRootType:
    case kPowerOf2Type:
    case kPowerOfEType:
    case kSineType:
    case kCosineType:
    case kTangentType:
    case kCotangentType:
    case kSecantType:
    case kCosecantType:
        at(10);
        out.Add(3, CString::Formatted(u"Amp=%5.2f", m_b.m_dPar));
        break;
    case kFixedPointType: case kRoundOffType:
        at(8);
        out.Add(2, HasRef(0) ? Named(u"Base = B%d", 0) : CString::Formatted(u"Base = %d", Par(8)));
        break;
    case kQuadraticType:
        at(9);
        out.Add(1, CString::Formatted(u"A=%d", Par(7)));
        out.Add(2, CString::Formatted(u"B=%d", Par(16)));
        out.Add(3, CString::Formatted(u"C=%d", Par(21)));
        out.Add(4, CString::Formatted(u"Dir= %d", Par(8)));
        out.Add(5, CString::Formatted(u"Amp= %5.2f", m_b.m_dPar));
        break;
    default:
        break;
    }
    return out;
}
} // namespace

// The answer of a block without cams. BuildWeekly then stops after the protection mark in row 0.
BOOL CBlockObj::GetWeeklyCam(int, WeeklyCam*) const { return FALSE; }

// Reports that there are no enable texts and leaves the argument untouched.
BOOL CBlockObj::GetMessageEnableTexts(MessageEnableTexts*) { return FALSE; }

// Builds the rows first and touches the device context's colour only when there is something to
// draw. The document may be null; the block's own is then tried, and failing that the newer layout
// is used.
void CBlockObj::DrawParamTexts(IBlockDocument* doc, CDC* dc, int pin, int pitch, int charWidth, int fontHeight)
{
    if (!dc)
        return;
    if (!doc)
        doc = GetDocument();
    const BYTE series = doc ? doc->GetSeriesByte() : kNewerSeries;
    const ParamLines texts = ParamTextBuilder(*this, series).Build(pin, charWidth, dc);
    if (texts.lines.empty())
        return;
    // The old colour is put back after the loop, so a return added in between would leave the
    // caller drawing in the parameter colour.
    const COLORREF old = dc->SetTextColor(kParamTextColor);
    // The line of the pin: with the block at y 100, a pitch of 10 and pin 2, pinY is 130. With a
    // font height of 12, row 2 is then drawn at 130 - 3 + 24 = 151.
    const int pinY = m_ptPos.y + (pin + 1) * pitch;
    for (const auto& [n, text] : texts.lines) {
        // A copy, because the rows are const and the trimming below shortens the text.
        CString shown = text;
        // The retentivity lines end in a line break, which draws nothing.
        while (!shown.IsEmpty() && shown[shown.GetLength() - 1] == u'\n')
            shown = shown.Left(shown.GetLength() - 1);
        // A text that is empty after trimming is skipped, but its row stays blank, since the
        // others are placed by their own numbers.
        if (!shown.IsEmpty())
            dc->TextOut(texts.x, pinY - 3 + n * fontHeight, shown);
    }
    dc->SetTextColor(old);
}
