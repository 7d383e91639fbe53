// The code entries of the function blocks, kind by kind: the code word, the
// input operands and the parameter fields in the order the module reads them.
#include "image/corerule.h"

#include "blocks/blockobj.h"
#include "blocks/parwords.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/comm.h"
#include "blocks/kinds/latekinds.h"
#include "blocks/kinds/timebase.h"
#include "document/zoreldoc.h"
#include "image/imagecodes.h"

#include <cmath>

using namespace image;

// Writes one entry field by field; the first refusal stops it.
struct CZorelCoreRule::Emitter {
    CZorelCoreRule& rule;
    CBlockObj* b;
    // The write cursor. It starts behind the two bytes of the code word, and every field helper
    // moves it on, so the order of calls is the layout of the entry.
    BYTE* p;
    bool newer;
    // Once false it stays false. Writing may go on after that, but EmitEntry then rejects the
    // whole entry.
    bool ok = true;

    // The parameter words: m_nPar[0..10], the extra words after the
    // reference flags, and whether reference slot k (0-based) is in use.
    int Param(int i) const { return b->m_nPar[i]; }
    int Extra(int k) const { return b->m_nPar[kParExtra + k]; }
    bool RefInUse(int k) const { return b->m_nPar[kParRefInUse + k] != 0; }

    // Only the first reason is reported. In and RefNum clear ok without calling this, so a later
    // Fail adds no second message after them either.
    bool Fail(const char16_t* why)
    {
        if (ok)
            rule.Refuse(b, why);
        ok = false;
        return false;
    }
    // Keeps the low eight bits without a range check. The callers that split an address or a code
    // word rely on this.
    void Byte(long long v) { *p++ = static_cast<BYTE>(v); }
    // A 16-bit field takes signed and unsigned values alike; beyond them the
    // module would read another number.
    void Word(long long v)
    {
        if (v < -32768 || v > 0xFFFF)
            Fail(u"a parameter does not fit its 16-bit field");
        // The low 16 bits are written even after a refusal, so the cursor stays in step. Both -1
        // and 65535 are stored as 0xFFFF.
        PutWord(p, static_cast<unsigned>(v & 0xFFFF));
        p += 2;
    }
    void Dword(long long v)
    {
        if (v < INT32_MIN || v > UINT32_MAX)
            Fail(u"a parameter does not fit its 32-bit field");
        PutDword(p, static_cast<unsigned long>(v & 0xFFFFFFFF));
        p += 4;
    }
    void Zero(int n)
    {
        for (int i = 0; i < n; ++i)
            *p++ = 0;
    }
    // Leaves the bytes as the buffer holds them, where Zero overwrites them. The two are not
    // interchangeable, since a fresh buffer is filled with 0xFF.
    void Skip(int n) { p += n; }
    // The block's own number counted from zero: the block numbered FIRST_FUNCTION_NUMBER writes 0.
    void Own() { Word(b->m_nNumber - FIRST_FUNCTION_NUMBER); }

    // One input field: a wired pin's operand, 0xF400 for an unwired inverted
    // pin, else the fresh 0xFFFF.
    void In(int pin)
    {
        if (b->IsWiredSource(pin)) {
            WORD code = 0;
            if (!rule.OperandOf(b, b->m_nSource[pin], b->m_bInvert[pin] != 0, &code)) {
                ok = false;
                code = 0xFFFF;
            }
            PutWord(p, code);
        } else if (b->m_nSource[pin] == SRC_UNWIRED && b->m_bInvert[pin]) {
            PutWord(p, OPERAND_UNWIRED_INVERTED);
        }
        // The cursor moves on in every case. For a pin that is neither wired nor inverted nothing
        // was written, and the field keeps the 0xFFFF it came with.
        p += 2;
    }
    void Ins(int n)
    {
        for (int pin = 0; pin < n; ++pin)
            In(pin);
    }
    // The referenced block k's number - 9000 (k 0-based).
    long long RefNum(int k)
    {
        int n = 0;
        if (!rule.RefNumber(b, k, &n))
            ok = false;
        return n;
    }
    // RefNum is asked only for a slot in use, so an empty slot can't cause a refusal.
    long long RefOr(int k, long long value) { return RefInUse(k) ? RefNum(k) : value; }
    long long Hundredths(double v, double lo, double hi)
    {
        long long r = 0;
        // The limits are in hundredths, not in units of v: 1.25 gives 125, and that is what is
        // compared. The finite test is needed because a NaN would pass both comparisons.
        if (!std::isfinite(v) || std::round(v * 100) < lo || std::round(v * 100) > hi) {
            Fail(u"a real parameter is not a number its field can hold");
            return 0;
        }
        r = static_cast<long long>(std::round(v * 100));
        return r;
    }

    // Time word n (1-4): value + base x 0x4000.
    void Time(int n)
    {
        // Word 1 has a time base of its own; words 2 to 4 share the second one. Which parameter
        // holds the base depends on whether the matching reference slot is in use.
        int sel = 0;
        if (n == 1)
            sel = RefInUse(0) ? Param(kParRefTimeBase1) : Param(kParTimeBase);
        else
            sel = RefInUse(1) ? Param(kParRefTimeBase2) : Extra(2);
        long long value = 0;
        int base = 0;
        // With a reference the value is the block's number, and only the base tells how its
        // content is to be read. Selections 0, 1 and 2 become bases 3, 2 and 1, as they do below.
        if (RefInUse(n - 1)) {
            value = RefNum(n - 1);
            base = sel == 0 ? 3 : sel == 1 ? 2 : 1;
        } else {
            if (sel < 0 || sel > 2) {
                Fail(u"a time base outside hours, minutes and seconds");
                return;
            }
            const long long hi = b->m_nPar[kParValueWhole[n - 1]], lo = b->m_nPar[kParValueFraction[n - 1]];
            // With selection 2 the lower part counts hundredths, otherwise sixtieths. For example,
            // 5 and 25 with selection 2 give 525 and base 1, written as 525 + 16384 = 16909; 3 and
            // 20 with selection 1 give 200 and base 2, written as 32968.
            value = sel == 2 ? hi * 100 + lo : hi * 60 + lo;
            base = 3 - sel;
        }
        // The base occupies the two bits above the value, so a larger value would change it. The
        // largest pair in sixtieths is 273 and 3, which makes 16383.
        if (value < 0 || value >= 0x4000) {
            Fail(u"a time does not fit the module's 14 bits");
            return;
        }
        Word(value + base * 0x4000);
    }

    // The word family's parameter fields, by the slot codes that ask for them.
    // 55: the kind's parameter word, or the first referenced block.
    void WordParameter()
    {
        // For kinds outside the stepping and pulse train ones, a reference in slot 0 replaces the
        // parameter. Logarithm, fixed point and round off keep that parameter in Param(8), the
        // rest in Param(7).
        const int t = b->m_nType;
        if (t == kSteppingMotorType || t == kSteppingMotorEdgeType)
            Word(Param(7));
        else if (t == kPulseTrainType || t == kPulseTrainEdgeType)
            Word(Param(6));
        else
            Word(RefOr(0, (t == kLogarithmType || t == kFixedPointType || t == kRoundOffType) ? Param(8) : Param(7)));
    }
    // 77 and 78: a referenced block, else a 32-bit parameter.
    void RefOrDword(int k, long long value) { Dword(RefOr(k, value)); }
    // 83: the MEM's source (its selection and block), else reference 2 or a word.
    void SourceOrSecondRefWord()
    {
        // The selection sits above the low twelve bits, which hold the block: selection 2 with
        // block 5 gives 2 * 4096 + 5 = 8197. Without a reference the whole word is 0.
        if (b->m_nType == kMemType)
            Word(RefInUse(0) ? (Param(6) * 4096LL + RefNum(0)) : 0);
        else
            Word(RefOr(1, Extra(1)));
    }
    // 84: the function number of the referenced block's kind.
    void ReferencedFunctionByte()
    {
        if (!RefInUse(0)) {
            Byte(0);
            return;
        }
        const CBlockObj* ref = rule.Find(b->m_nRefBlock[0]);
        // The result is dropped on purpose; the call is made because it clears ok when the
        // reference can't be resolved.
        RefNum(0);
        Byte(ref ? CodeWordTableValue(ref->m_nType) >> 8 : 0);
    }
    // A connector code, index byte first; selector picks the kind.
    void Connector(int selector, std::initializer_list<int> types, int index)
    {
        // The selection is an index into types, so the order of each caller's list carries
        // meaning. A refusal still skips two bytes to keep the later fields in place.
        if (selector < 0 || selector >= static_cast<int>(types.size())) {
            Fail(u"a data area selection outside its list");
            Skip(2);
            return;
        }
        const int type = types.begin()[selector];
        // Each type put in a list must have an operand kind, because its size is read straight
        // away.
        const OperandKind* k = OperandKindOfType(type);
        if (index < 0 || index >= k->size) {
            Fail(u"a data address outside its area");
            Skip(2);
            return;
        }
        const WORD code = MakeConnectorCode(type, index);
        Byte(code >> 8);
        Byte(code & 0xFF);
    }
    // 85: the connector code of the data area the kind reads.
    void DataAreaConnector()
    {
        // The same selection means different areas here: 1 is the analog outputs for the array
        // kind, but the retentive analog flags for the others.
        if (b->m_nType == kArrayMaxMinAvgType)
            Connector(Param(6), {kAnalogFlagType, kAnalogOutputType, kAnalogInputType, kRetentiveAnalogFlagType},
                      Extra(0));
        else
            Connector(Param(6), {kAnalogFlagType, kRetentiveAnalogFlagType}, Extra(0));
    }
    // 72: the value factor in hundredths.
    void FactorDword() { Dword(Hundredths(b->m_dPar, INT32_MIN, INT32_MAX)); }
    // Zero goes out as 0xFFFF; other values are written as they are.
    void OrFFFF(int v) { Word(v == 0 ? 0xFFFF : v); }

    // The logic family: gates, Boolean function, trigger date time, BCD, binary code,
    // odd, even, NOT mask, absolute value, segment display.
    bool LogicEntry(int t)
    {
        // Each family method returns true when the kind is its own, even if a field was refused,
        // and false to let EmitEntry try the next family. Success is judged by ok alone.
        if (InRange(t, kLogicTypeFirst, kFourInputGateLast)) {
            // The comma operator evaluates from left to right, so the calls in such a line write
            // their fields in the order they are read. Reordering them changes the entry.
            Ins(4), Skip(2);
        } else if (t == kXorType) {
            Ins(2), Skip(2);
        } else if (t == kNotType) {
            In(0);
        } else if (t == kBooleanType) {
            Ins(4), Word(Extra(10)), Zero(4);
        } else if (t == kTriggerDateTimeType) {
            Ins(2), Zero(2);
        } else if (t == kBcdType || t == kBinaryType || t == kOddType || t == kEvenType || t == kNotMaskType ||
                   t == kAbsoluteType) {
            In(0), Zero(4);
        } else if (t == kSegmentDisplayType) {
            Ins(2), Zero(4);
        } else {
            return false;
        }
        return true;
    }

    // The time family: the delays, wiping relays, pulse generators and switches.
    bool TimeEntry(int t)
    {
        if (t == kOnDelayType || t == kWipingRelayType) {
            In(0), Time(1), Own();
        } else if (t == kOffDelayType || t == kRetentiveOnDelayType) {
            Ins(2), Time(1), Own(), Zero(2);
        } else if (t == kOnOffDelayType || t == kRandomGeneratorType) {
            In(0), Time(1), Time(2), Own(), Zero(2);
        } else if (t == kEdgeWipingRelayType) {
            // The parameter goes out one higher than it is stored: 0 is sent as 1.
            Ins(2), Time(1), Time(2), Byte(Extra(3) + 1), Byte(0), Own(), Zero(2);
        } else if (t == kAsyncPulseGeneratorType) {
            Ins(2), Time(1), Time(2), Own();
        } else if (t == kStairwayLightingType) {
            // This kind has no word 1. Its three times are words 2 to 4, so they all use the
            // second time base.
            In(0), Time(2), Time(3), Time(4), Own();
        } else if (t == kMultipleFunctionSwitchType) {
            Ins(2), Time(1), Time(2), Time(3), Time(4), Own();
        } else {
            return false;
        }
        return true;
    }

    // The clocks and the counters.
    bool ClockCounterEntry(int t)
    {
        if (t == kWeeklyTimerType) {
            // All three cams are fetched first, because the entry holds the three pairs of times
            // together and the three day bytes after them.
            WeeklyCam cams[3];
            for (int c = 0; c < 3; ++c)
                b->GetWeeklyCam(c, &cams[c]);
            for (const WeeklyCam& c : cams) {
                // Times are minutes of the day: 8:30 becomes 8 * 60 + 30 = 510. 0xFFFF marks an
                // unset time, which no real time of day can reach.
                Word(c.onUnset ? 0xFFFF : c.on[0] * 60LL + c.on[1]);
                Word(c.offUnset ? 0xFFFF : c.off[0] * 60LL + c.off[1]);
            }
            for (const WeeklyCam& c : cams) {
                int days = 0;
                // One bit for each day, with days[0] lowest: days[0] and days[2] set give 1 + 4 =
                // 5.
                for (int d = 0; d < 7; ++d)
                    days |= c.days[d] ? 1 << d : 0;
                Byte(days);
            }
            Byte(newer ? Param(1) : 0), Own();
        } else if (t == kYearlyTimerType) {
            // Day, then month; monthly mode (ParMonthly) has no months.
            const bool monthly = Param(0) != 0;
            Byte(Param(6)), Byte(monthly ? 0xFF : Param(7));
            // The newer series has an extra word after each day and month pair, and a flag byte
            // with a filler. Its entry is 14 bytes long with the code word, the older one 8.
            if (newer)
                Word(Param(4));
            Byte(Extra(0)), Byte(monthly ? 0xFF : Extra(1));
            if (newer) {
                Word(Param(3));
                // Three separate flags share the byte; with all of them set it is 0xC1.
                Byte((Param(0) ? 0x80 : 0) | (Param(2) ? 0x40 : 0) | (Param(1) ? 0x01 : 0)), Byte(0);
            }
            Own();
        } else if (t == kAstronomicalClockType) {
            // The order of this list is the byte order in the entry, not the order of the
            // parameters.
            for (int v : {Extra(8), Extra(6), Extra(1), Param(7), Extra(7), Extra(5), Extra(0), Param(6)})
                Byte(v);
            const int zone = Extra(2);
            if (zone < 0 || zone > 24)
                Fail(u"a time zone outside the list");
            // List positions 0 to 12 go out unchanged with a 0 behind them. Positions 13 to 24
            // become 1 to 12 with a 1 behind them, so 15 is written as 3 and 1.
            Byte(zone > 12 ? zone - 12 : zone), Byte(zone > 12 ? 1 : 0), Zero(4);
        } else if (t == kStopwatchType) {
            // The selection runs the other way round in the entry: 0 is sent as 3 and 2 as 1.
            Ins(3), Word(3 - Param(8)), Zero(6);
        } else if (t == kUpDownCounterType) {
            Ins(3), Dword(RefOr(0, Param(7))), Dword(RefOr(1, Extra(1)));
            // Both branches fill eight bytes. The older one carries the block's own number with
            // the top bit set, so the fifth block, number 4, gives 0x8004.
            if (newer)
                Dword(Param(5)), Zero(4);
            else
                Word((b->m_nNumber - FIRST_FUNCTION_NUMBER) | 0x8000), Zero(6);
        } else if (t == kHoursCounterType) {
            Ins(3);
            const int warn = Extra(4) == 1 ? 1 : 0;
            // Hours and minutes are joined into minutes: 2 hours 30 gives 150. The older form
            // takes Extra(1) and Param(7) alone, without the minutes and without a reference, and
            // is padded to the same sixteen bytes.
            if (newer)
                Dword(Extra(0) + Extra(1) * 60LL), Dword(RefOr(0, Param(6) + Param(7) * 60LL)), Word(warn), Own(),
                    Zero(4);
            else
                Dword(Extra(1) * 60LL), Word(Param(7)), Word(warn), Own(), Zero(6);
        } else if (t == kThresholdTriggerType) {
            // Adding 0x4000 gives the form that Time writes for base 1: 1 and 50 make 150 + 16384
            // = 16534. A reference is used only on the newer series; the older one gets the
            // block's parameters.
            const long long gate = newer && RefInUse(0) ? RefNum(0) : Extra(0) + Extra(1) * 100LL;
            In(0), Word(Param(7)), Word(Param(6)), Word(gate + 0x4000), Own(), Zero(4);
        } else {
            return false;
        }
        return true;
    }

    // The analog family.
    bool AnalogEntry(int t)
    {
        auto* an = dynamic_cast<CBlockAnalog*>(b);
        // The cast must succeed too, since the fields below belong to CBlockAnalog. Otherwise the
        // kind falls past this branch.
        if (an && (t == kAnalogComparatorType || t == kAnalogThresholdTriggerType || t == kAnalogAmplifierType ||
                   t == kAnalogWatchdogType || t == kAnalogDifferentialTriggerType)) {
            const long long gain = Hundredths(an->m_dGain, -32768, 0xFFFF);
            const long long v1 = an->m_nThreshold1, v2 = an->m_nThreshold2;
            const int setting = an->m_nDecimals;
            const WORD ownFlag = static_cast<WORD>((b->m_nNumber - FIRST_FUNCTION_NUMBER) | 0x8000);
            if (t == kAnalogComparatorType || t == kAnalogThresholdTriggerType) {
                Ins(t == kAnalogComparatorType ? 2 : 1);
                // References for the thresholds are written only for the newer series; an older
                // one gets the plain numbers.
                Word(newer ? RefOr(0, v1) : v1), Word(newer ? RefOr(1, v2) : v2);
                Word(gain), Word(an->m_nOffset), Word(setting), Word(ownFlag);
                if (t == kAnalogComparatorType)
                    Zero(6);
            } else if (t == kAnalogAmplifierType) {
                In(0), Word(gain), Word(an->m_nOffset), Word(setting), Word(ownFlag);
            } else if (t == kAnalogWatchdogType) {
                Ins(2);
                // The older series gets only the second threshold. The padding at the end is two
                // bytes longer there, so both forms have the same length.
                if (newer)
                    Word(RefOr(0, v1)), Word(RefOr(1, v2));
                else
                    Word(v2);
                Word(gain), Word(an->m_nOffset), Word(setting), Own(), Zero(newer ? 2 : 4);
            } else {
                // The second limit is sent as the sum of both numbers, split into a low word here
                // and a high word at the end. 60000 and 10000 give 70000, written as 0x1170 and 1.
                // The 64-bit type keeps the sum from overflowing.
                const long long sum = v1 + v2;
                In(0), Word(newer ? RefOr(0, v1) : v1), Word(sum & 0xFFFF), Word(gain), Word(an->m_nOffset),
                    Word(setting), Word((sum >> 16) & 0xFFFF);
            }
        } else if (t == kAnalogMuxType || t == kMathInstructionType) {
            Ins(t == kAnalogMuxType ? 3 : 1);
            Word(RefOr(0, Param(7))), Word(RefOr(1, Extra(1))), Word(RefOr(2, Extra(6))), Word(RefOr(3, Extra(8)));
            // The last byte packs four fields of two bits, from the top Extra(11), Extra(7),
            // Extra(2) and Param(8). With 2, 1, 3 and 1 it is 128 + 16 + 12 + 1 = 0x9D. A value
            // above 3 would run into its neighbour.
            if (t == kMathInstructionType)
                Byte(Param(6)), Byte(Extra(0)), Byte(Extra(5)),
                    Byte((((Extra(7) | Extra(11) * 4) * 16) | Extra(2) * 4 | Param(8)));
            // A block of these kinds that is not a CBlockAnalog has no decimals field and sends 0.
            Word(an ? an->m_nDecimals : 0), Zero(2);
        } else if (t == kAnalogFilterType) {
            In(0), Byte(Param(8) + 3), Byte(0), Zero(2);
        } else if (t == kAverageValueType) {
            // The low three bits hold the first selection counted down from 4, and the second
            // starts at bit 3. Param(8) = 1 and Param(7) = 2 give 3 | 16 = 19.
            Ins(3), Word((4 - Param(8)) | Param(7) * 8), Word(Param(6)), Zero(4);
        } else if (t == kMaxMinType) {
            Ins(3), Word(RefOr(0, Param(7))), Word(Extra(4)), Zero(4);
        } else if (t == kMathErrorType) {
            Ins(2), Word(RefOr(0, 0xFFFF)), Byte(Extra(4)), Byte(0xFF);
            // The selection is translated rather than copied: 0 becomes 2, 2 becomes 3, and any
            // other value becomes 1.
            Word(Param(6) == 0 ? 2 : Param(6) == 2 ? 3 : 1), Zero(4);
        } else if (an && (t == kAnalogRampType || t == kPiControllerType || t == kPwmType)) {
            const long long gain = Hundredths(an->m_dGain, -32768, 0xFFFF);
            if (t == kAnalogRampType) {
                Ins(3), Word(RefOr(0, an->m_nThreshold1)), Word(RefOr(1, an->m_nThreshold2));
                Word(Extra(1)), Word(Extra(6)), Word(Param(7)), Word(gain), Word(an->m_nOffset), Word(an->m_nDecimals),
                    Zero(4);
            } else if (t == kPiControllerType) {
                Ins(3), Word(RefOr(0, an->m_nThreshold1)), Word(RefOr(1, an->m_nThreshold2));
                // The integral time is in seconds plus 0x8000, the same form as base 2 in Time: 1
                // minute 30 gives 90 + 32768 = 0x805A.
                Word(Hundredths(an->m_dKc, -32768, 0xFFFF)), Word(an->m_nTiMinutes * 60LL + an->m_nTiSeconds + 0x8000);
                Word(an->m_nRangeMin), Word(an->m_nRangeMax), Word(gain), Word(an->m_nOffset);
                Byte(an->m_nDirection ? 0x2D : 0x2B), Byte(an->m_nDecimals), Byte(an->m_nPiSetting), Byte(0);
            } else {
                Ins(2), Time(1), Word(gain), Word(an->m_nOffset), Word(an->m_nThreshold1), Word(an->m_nThreshold2);
                if (an->m_nDirection < 0 || an->m_nDirection > 4)
                    Fail(u"a PWM output outside its list");
                // Positions 0 to 3 become 1 to 4, and the last, 4, wraps round to 0.
                Byte(an->m_nPiSetting), Byte((an->m_nDirection + 1) % 5), Word(an->m_nDecimals), Zero(4);
            }
        } else {
            return false;
        }
        return true;
    }

    // Latching and pulse relays, the shift register and message texts.
    bool RelayTextEntry(int t)
    {
        if (t == kLatchingRelayType) {
            Ins(2), Own();
        } else if (t == kPulseRelayType) {
            Ins(3), Word(Extra(11) ? 1 : 0), Own();
        } else if (t == kShiftRegisterType) {
            const int bit = Extra(9);
            if (bit < 0 || bit > 15)
                Fail(u"a shift-register bit outside 0 to 15");
            // The bit is written as a mask, so bit 3 gives 8 and bit 15 gives 32768, which Word
            // still accepts. The & 15 keeps the shift defined after a refused number.
            Ins(3), Word(1LL << (bit & 15));
            // The newer entry is four bytes longer and does not carry the block's own number.
            if (newer)
                Word(Extra(10)), Zero(4);
            else
                Own();
        } else if (t == kMessageTextType) {
            // A text placed but never given a number would reach the module as 127.
            if (Extra(3) < 0 || Extra(3) > 15)
                Fail(u"a message text without a number (Priority) from 0 to 15");
            // The top bit of the byte is a flag and the rest is the number: text 5 with the flag
            // set gives 0x85.
            In(0), Byte((Extra(4) ? 0x80 : 0) + Extra(3)), Byte(rule.m_nTextCounter), Own();
        } else {
            return false;
        }
        return true;
    }

    // Modbus read and write, serial and TCP.
    bool ModbusEntry(int t)
    {
        auto* mb = dynamic_cast<CModbusRequest*>(b);
        if (mb && (t == kModbusReadType || t == kModbusWriteType)) {
            if (auto* mr = dynamic_cast<CBlockMR*>(b))
                mr->GetRegisterBase();
            // Modbus function 5 writes a single coil, and the protocol encodes "on" as 0xFF00. The
            // other cases send the stored word as it is.
            const bool fc5 = mb->m_nFunction == 5 && mb->m_nWriteMode != 0 && mb->m_wDeviceAddress != 0;
            Ins(2), Byte(mb->m_nSlaveAddress), Byte(mb->m_nFunction), Word(mb->m_wRegister), Word(mb->m_wCount);
            Word(fc5 ? 0xFF00 : mb->m_wDeviceAddress);
            // On the newer series a read puts Param(8) into the field that otherwise holds the
            // second constant, so its length does not change. A write keeps the constant and adds
            // four bytes at the end instead.
            if (t == kModbusReadType && newer)
                OrFFFF(Param(8));
            else
                Word(mb->m_wConstant2);
            Byte(mb->m_nArea), Byte(mb->m_nWriteMode);
            if (t == kModbusWriteType && newer)
                OrFFFF(Param(8)), Byte(0xFF), Byte(0xFF);
        } else if (mb && (t == kModbusTcpReadType || t == kModbusTcpWriteType)) {
            auto* tcp = dynamic_cast<CBlockTCPMR*>(b);
            // The server is counted from 0 here and from 1 in the message. A block of another
            // class gets -1 and is refused by the same test.
            const int server = tcp ? tcp->m_nRemote : -1;
            if (server < 0 || server > 6)
                Fail(u"a remote server outside 1 to 7");
            const bool fc5 = mb->m_nFunction == 5 && mb->m_nWriteMode != 0 && mb->m_wDeviceAddress != 0;
            Ins(2), Byte(mb->m_nSlaveAddress), Byte(mb->m_nFunction), Word(mb->m_wRegister), Word(mb->m_wCount);
            Word(fc5 ? 0xFF00 : mb->m_wDeviceAddress);
            // Reads and writes order these six bytes differently: a read sends Param(8) first, a
            // write sends it last, after the area and mode.
            if (t == kModbusTcpReadType)
                OrFFFF(Param(8)), Byte(mb->m_nArea), Byte(0), Byte(0xFF), Byte(0xFF);
            else
                Word(mb->m_wConstant2), Byte(mb->m_nArea), Byte(mb->m_nWriteMode), OrFFFF(Param(8));
            // The entry is still filled after a refusal, so the index falls back to 0 to stay
            // inside the settings arrays.
            const int s = server >= 0 && server <= 6 ? server : 0;
            const unsigned ip = static_cast<unsigned>(rule.m_pDoc->m_Settings.Ethernet.nRemoteIp[s]);
            // The highest byte goes first, and Byte cuts off what lies above each one. The
            // unsigned type keeps the shifts free of sign bits.
            Byte(ip >> 24), Byte(ip >> 16), Byte(ip >> 8), Byte(ip);
            Word(rule.m_pDoc->m_Settings.Ethernet.wRemotePort[s]), Word(s);
        } else {
            return false;
        }
        return true;
    }

    // AB-phase output, MOV, power meter and constant.
    bool LateKindEntry(int t)
    {
        if (t == kAbPhaseOutputType) {
            auto* k = dynamic_cast<CBlockABPO*>(b);
            if (!k) {
                Fail(u"this kind has no code on the module");
                // True although the block was refused: the kind belongs to this family, so
                // EmitEntry must not go on searching and refuse it a second time.
                return true;
            }
            Ins(3), Word(k->m_nOutputPin), Word(k->m_nMode), Dword(k->m_nPulseWidth), Dword(k->m_nCycle), Zero(2);
        } else if (t == kMovType) {
            auto* k = dynamic_cast<CBlockMOV*>(b);
            if (!k) {
                Fail(u"this kind has no code on the module");
                return true;
            }
            Ins(2), Word(k->m_nDestArea), Word(k->m_nDestOffset), Zero(12);
        } else if (t == kPowerMeterType) {
            auto* k = dynamic_cast<CBlockPowerMeter*>(b);
            if (!k) {
                Fail(u"this kind has no code on the module");
                return true;
            }
            // The factor is sent in thousandths, so 1.5 becomes 1500.
            const double f = static_cast<double>(k->m_fAmplifier) * 1000;
            if (!std::isfinite(f) || std::round(f) < -32768 || std::round(f) > 0xFFFF)
                Fail(u"a real parameter is not a number its field can hold");
            Ins(3), Skip(2), Word(k->m_nPrimaryCurrent), Word(k->m_nVoltage);
            // Converting a number that is not finite to an integer is undefined, so 0 is written
            // in its place; the entry has been refused by then.
            Word(std::isfinite(f) ? static_cast<long long>(std::round(f)) : 0);
            Word(k->m_nInterval), Word(k->m_nDataArea), Word(k->m_nDataOffset);
        } else if (t == kConstType) {
            auto* k = dynamic_cast<CBlockConst*>(b);
            if (!k) {
                Fail(u"this kind has no code on the module");
                return true;
            }
            In(0), Word(k->m_nConstant), Zero(4);
        } else {
            return false;
        }
        return true;
    }

    // The word family: rotations, shifts, masks, data and maths kinds, pulse outputs,
    // MEM, UDC, quadratic equation and encoder.
    bool WordEntry(int t)
    {
        // The NOT mask is left out of the range because LogicEntry writes it, with other fields.
        if ((InRange(t, kShiftTypeFirst, kMaskTypeLast) && t != kNotMaskType) || t == kModuloType ||
            t == kRemainderType || t == kFixedPointType || t == kRoundOffType) {
            In(0), WordParameter(), Zero(2);
        } else if (t == kArrayMaxMinAvgType) {
            // There is no input field here; the entry starts with the parameter word.
            WordParameter(), DataAreaConnector(), SourceOrSecondRefWord(), Zero(4);
        } else if (t == kDataMaxMinAvgType) {
            Ins(2), WordParameter(), Zero(4);
        } else if (t == kRandType) {
            WordParameter(), Zero(4);
        } else if (t == kLogarithmType) {
            In(0), WordParameter(), FactorDword(), Zero(2);
        } else if (t == kSquareRootType || t == kPowerOf2Type || t == kPowerOfEType ||
                   InRange(t, kTrigTypeFirst, kTrigTypeLast)) {
            In(0), FactorDword(), Zero(4);
        } else if (t == kGcdType || t == kLcmType) {
            Ins(2), Zero(2);
        } else if (t == kWordToBitType) {
            In(0), WordParameter(), Zero(4);
        } else if (t == kCrc16Type) {
            In(0), WordParameter(), DataAreaConnector(), SourceOrSecondRefWord(), Zero(2);
        } else if (t == kSteppingMotorType) {
            Ins(2), Word(Param(7)), Word(Param(6)), RefOrDword(1, Extra(1)), Zero(2);
        } else if (t == kSteppingMotorEdgeType) {
            // The double word of slot 1 comes before that of slot 0, against the numbering of the
            // slots.
            Ins(3), Word(Param(7)), Word(Param(6)), RefOrDword(1, Extra(1)), RefOrDword(0, Extra(6)), Zero(2);
        } else if (t == kPulseTrainType) {
            In(0), Word(Param(6)), RefOrDword(1, Extra(1)), Zero(2);
        } else if (t == kPulseTrainEdgeType) {
            Ins(2), Word(Param(6)), RefOrDword(1, Extra(1)), RefOrDword(0, Extra(6)), Zero(2);
        } else if (t == kMemType) {
            // Slot 0 is used twice: once for the kind of the referenced block and once, with the
            // selection, for its number.
            In(0), Byte(7), ReferencedFunctionByte(), SourceOrSecondRefWord(), Zero(4);
        } else if (t == kUdcType) {
            In(0), Word(Extra(2)), OrFFFF(Param(8));
            // The first connector can name four areas and the second only two, so equal selections
            // need not mean the same area.
            Connector(Extra(6), {kAnalogFlagType, kAnalogOutputType, kAnalogInputType, kRetentiveAnalogFlagType},
                      Param(3));
            Word(Extra(8));
            Connector(Extra(5), {kAnalogFlagType, kRetentiveAnalogFlagType}, Param(4));
            Word(Extra(7));
            for (int v : {Param(2), Param(0), Extra(4), Param(1), Param(7), Extra(1), Param(6), Extra(0)})
                Byte(v);
        } else if (t == kQuadraticType) {
            Ins(2), Word(Param(7)), Word(Extra(1)), Word(Extra(6)), Word(Param(8)), FactorDword(), Zero(2);
        } else if (t == kEncoderType) {
            In(0), Dword(Param(5)), Dword(RefOr(0, Param(7))), Dword(RefOr(1, Extra(1))), Word(Extra(6)), Zero(6);
        } else {
            return false;
        }
        return true;
    }

    // The four WiFi kinds.
    bool WifiEntry(int t)
    {
        if (InRange(t, kWifiTypeFirst, kWifiTypeLast)) {
            auto* w = dynamic_cast<CBlockWIFI*>(b);
            if (!w) {
                Fail(u"this kind has no code on the module");
                return true;
            }
            // Source 0 stores the device from zero and sends it one higher, source 1 sends it
            // unchanged, and any other source sends 1.
            const int device = w->m_nWifiSource == 0 ? w->m_nWifiId + 1 : w->m_nWifiSource == 1 ? w->m_nWifiId : 1;
            Ins(t == kWifiDigitalWriteType || t == kWifiAnalogWriteType ? 2 : 1);
            Byte(w->m_nWifiSource), Byte(device), Byte(w->m_nBlockType), Byte(w->m_nBlockNumber);
            // The padding makes up for the differing inputs: a read has one input and four bytes
            // here, a write two inputs and two bytes. All four kinds come to 12 bytes with the
            // code word.
            if (t == kWifiDigitalReadType)
                Byte(w->m_nWifiSource == 2 ? w->m_nBlockType + 1 : 0), Byte(0), Zero(2);
            else
                Zero(t == kWifiAnalogReadType ? 4 : 2);
        } else {
            return false;
        }
        return true;
    }
};

// The buffer must hold the full code length and come filled with 0xFF, because unwired pins and
// skipped fields are not written. After a false return it may be partly filled.
bool CZorelCoreRule::EmitEntry(CBlockObj* b, BYTE* at)
{
    const BYTE series = m_pDoc->GetSeriesByte();
    const int t = b->m_nType;
    bool refs[4];
    for (int k = 0; k < 4; ++k)
        refs[k] = b->m_nPar[kParRefInUse + k] != 0;
    const WORD word = MakeCodeWord(t, b->m_bProtect != 0, b->m_bRetentive != 0, refs);
    at[0] = static_cast<BYTE>(word >> 8);
    at[1] = static_cast<BYTE>(word);
    // The entry's length includes the code word, so the cursor starts at the third byte while the
    // check below still counts from at.
    Emitter e{*this, b, at + 2, series >= NEWER_SERIES};
    using Family = bool (Emitter::*)(int);
    // The families are tried in this order and the first to claim the kind writes it, so a kind
    // must not be claimed by two of them.
    static constexpr Family kFamilies[] = {
        &Emitter::LogicEntry,    &Emitter::TimeEntry,      &Emitter::ClockCounterEntry,
        &Emitter::AnalogEntry,   &Emitter::RelayTextEntry, &Emitter::ModbusEntry,
        &Emitter::LateKindEntry, &Emitter::WordEntry,      &Emitter::WifiEntry};
    bool known = false;
    for (Family family : kFamilies)
        if ((e.*family)(t)) {
            known = true;
            break;
        }
    if (!known)
        return Refuse(b, u"this kind has no code on the module");
    // This comes before the length check because a refused field may have written nothing: Time
    // returns without moving the cursor, and the length would then be blamed instead.
    if (!e.ok)
        return false;
    // A changed field list must keep to the length table. An inverter takes 2 bytes for the code
    // word and 2 for its input, 4 in all; an on delay adds a time and its own number and takes 8.
    if (e.p - at != CodeLengthOf(t, series))
        return Refuse(b, u"its entry does not fill its code length"); // a table fault, never a file's
    return true;
}
