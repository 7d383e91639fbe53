// The code region's calendar and wiping kinds, counters, analog kinds,
// message texts, shift register, Modbus and WiFi blocks (405, 410-413,
// 800-829): each entry back into the fields the compiler's writer reads, so
// that compiling the decoded program gives the same entry.
#include "image/decodeentry.h"

#include "blocks/kinds/analog.h"
#include "blocks/kinds/comm.h"
#include "blocks/kinds/timebase.h"
#include "document/zoreldoc.h"
#include "image/msgtextcodec.h"

#include <cmath>

namespace image {

namespace {

// Holds the replaceable text decoder as one process-wide slot, shared by every CImageDecoder.
// SetMessageTextDecoder fills it, and MessageText falls back to DecodeMessageText while it tests
// false.
MessageTextDecoder& TextDecoder()
{
    // Built on the first call, so a setter that runs during another file's static initialisation
    // still finds a constructed object.
    static MessageTextDecoder decoder;
    return decoder;
}

// The same kind of slot for the relinker, read by RelinkMessageTextWidgets.
MessageTextRelinker& TextRelinker()
{
    static MessageTextRelinker relinker;
    return relinker;
}

using Entry = CImageDecoder::Entry;

// A reference (flag k set) or the value.
void RefOr(Entry& e, int k, long value, int& field)
{
    // The caller has read the value already, so the cursor moves alike in both cases. With a
    // reference the field keeps what the block was made with. SetRef reports at e.last, so the
    // value must be the field read last.
    if (e.Ref(k))
        e.SetRef(k, value);
    else
        field = static_cast<int>(value);
}

// The signed word of an analog value, or its reference.
void RefOrSigned(Entry& e, int k, int& field) { RefOr(e, k, e.Ref(k) ? e.W() : e.S(), field); }

// Gain in hundredths, as the writer rounds it.
double Gain(Entry& e) { return e.S() * 0.01; }

// The scale that gain and offset describe, as a custom sensor.
void CustomSensor(CBlockAnalog* an, bool sensor)
{
    // Without the sensor flag the sensor choice stays as it was, but the range below is still
    // derived.
    if (sensor)
        an->m_nSensor = 4;
    // The range is what the scale gives at 0 and at 1000: gain 2.50 with offset -100 yields -100
    // to 2400.
    an->m_nRangeMin = an->m_nOffset;
    // The gain is a binary fraction, so plain truncation could land one below the intended whole
    // number; lround prevents that.
    an->m_nRangeMax = static_cast<int>(std::lround(an->m_dGain * 1000)) + an->m_nOffset;
}

// Reports at the first byte of the field read last, so call it before reading another field. Skip
// and Own do not move that position.
void Fault(Entry& e, const char16_t* why) { e.Fail(why, e.last); }

// ---------------------------------------------------------------- calendar

void Weekly(Entry& e)
{
    auto* t = dynamic_cast<CBlockTime*>(e.b);
    if (!t) {
        Fault(e, u"the block made for a weekly timer keeps no cams");
        return;
    }
    // The six time words come first, on before off for each cam; the three day masks follow as
    // bytes.
    for (int cam = 0; cam < 3; ++cam) {
        for (int which = 0; which < 2; ++which) {
            const int w = e.W();
            int* time = which == 0 ? t->m_nOnTime[cam] : t->m_nOffTime[cam];
            int& unset = which == 0 ? t->m_bOnUnset[cam] : t->m_bOffUnset[cam];
            // 0xFFFF marks a switching time that is not set, and its hour and minute become 0.
            // Other words count minutes: 1110 gives 18:30.
            unset = w == 0xFFFF ? 1 : 0;
            time[0] = unset ? 0 : w / 60;
            time[1] = unset ? 0 : w % 60;
        }
    }
    for (int cam = 0; cam < 3; ++cam) {
        // Bit d belongs to day index d, so a mask of 0x3E sets indexes 1 to 5; bit 7 is ignored.
        const int days = e.Byte();
        for (int d = 0; d < 7; ++d)
            t->m_bWeekDay[cam][d] = (days >> d) & 1;
    }
    // The byte is present for either series and must be read to keep the cursor aligned, though
    // the older series does not store it.
    const int pulse = e.Byte();
    if (e.Newer())
        e.P(1) = pulse;
    e.Own();
}

// Checks the plain range without regard to the month's length.
bool IsDay(int d) { return d >= 1 && d <= 31; }
bool IsMonth(int m) { return m >= 1 && m <= 12; }

// Day and month of one switching date; a monthly timer's month byte is 0xFF.
void YearlyDate(Entry& e, int& day, int& month)
{
    // Each check follows its own read directly, because Fault points at the last field.
    day = e.Byte();
    if (!IsDay(day))
        Fault(e, u"a yearly timer's day outside 1 to 31");
    month = e.Byte();
    // 0xFF passes here because whether the timer is monthly is not settled until Yearly has read
    // the rest; Yearly then refuses it for a timer that is not monthly.
    if (!IsMonth(month) && month != 0xFF)
        Fault(e, u"a yearly timer's month outside 1 to 12");
}

// The newer series puts an extra word after each date and an option byte near the end, so the
// reads are interleaved with series tests and must keep this order.
void Yearly(Entry& e)
{
    int onDay = 0, onMonth = 0, offDay = 0, offMonth = 0;
    YearlyDate(e, onDay, onMonth);
    if (e.Newer())
        e.P(4) = e.W();
    YearlyDate(e, offDay, offMonth);
    // In the older series the off month alone tells a monthly timer. The newer series replaces
    // this answer with bit 7 of the option byte: 0xC1 means monthly, P(2) = 1 and P(1) = 1.
    bool monthly = offMonth == 0xFF;
    if (e.Newer()) {
        e.P(3) = e.W();
        const int option = e.Byte();
        e.Skip(1);
        monthly = (option & 0x80) != 0;
        e.P(2) = (option & 0x40) ? 1 : 0;
        e.P(1) = option & 0x01;
    }
    e.Own();
    // The cursor is past both months by now, so the fault is reported at the entry's start.
    if (!monthly && (onMonth == 0xFF || offMonth == 0xFF))
        e.Fail(u"a yearly timer's month outside 1 to 12", e.start);
    e.P(0) = monthly ? 1 : 0;
    // A monthly timer gets the months 1 and 12 in place of the 0xFF markers, so the block holds
    // real month numbers.
    e.P(6) = onDay, e.P(7) = monthly ? 1 : onMonth;
    e.X(0) = offDay, e.X(1) = monthly ? 12 : offMonth;
}

void Astro(Entry& e)
{
    // The list follows the order of the bytes in the image, not that of the parameters; reordering
    // it would swap fields silently.
    for (int* field : {&e.X(8), &e.X(6), &e.X(1), &e.P(7), &e.X(7), &e.X(5), &e.X(0), &e.P(6)})
        *field = e.Byte();
    // Kept because reading the direction byte moves e.last past the zone.
    const int zoneAt = e.offset;
    const int zone = e.Byte();
    const bool west = e.Byte() != 0;
    // West with zone 0 is refused because it would become 12, the number that east 12 already has.
    if (zone > 12 || (west && zone == 0))
        e.Fail(u"a time zone outside the list", zoneAt);
    e.Skip(4);
    // East and zero take 0 to 12, west takes 13 to 24: 5 west becomes 17.
    e.X(2) = west ? zone + 12 : zone;
}

void Stopwatch(Entry& e)
{
    e.Ins(3);
    // The image counts the units from 1 to 3 and the block in reverse from 2 to 0, the same
    // inversion as in Entry::Time.
    const int unit = e.W();
    if (unit < 1 || unit > 3)
        Fault(e, u"a stopwatch time base outside hours, minutes and seconds");
    e.Skip(6);
    e.P(8) = 3 - unit;
}

// ---------------------------------------------------------------- counters

void Counter(Entry& e)
{
    e.Ins(3);
    // A value is signed, a reference is an entry index and is read unsigned; both take four bytes.
    RefOr(e, 0, e.Ref(0) ? e.D() : e.SD(), e.P(7));
    RefOr(e, 1, e.Ref(1) ? e.D() : e.SD(), e.X(1));
    // Both branches consume eight bytes. The older series leaves P(5) as the block was made.
    if (e.Newer())
        e.P(5) = e.SD(), e.Skip(4);
    else
        e.Skip(8);
}

void HoursCounter(Entry& e)
{
    e.Ins(3);
    // The two layouts differ in order and width but both take 16 bytes after the inputs.
    if (e.Newer()) {
        const int interval = e.SD();
        // The interval is in minutes: 125 gives X(1) = 2 and X(0) = 5.
        e.X(1) = interval / 60, e.X(0) = interval % 60;
        if (e.Ref(0)) {
            e.SetRef(0, e.D());
        } else {
            // The offset is split like the interval when it is a value; a reference fills the same
            // four bytes.
            const int offset = e.SD();
            e.P(7) = offset / 60, e.P(6) = offset % 60;
        }
        e.X(4) = e.W() == 1 ? 1 : 0;
        e.Own(), e.Skip(4);
    } else {
        // The older series keeps whole hours: the remainder of the interval is dropped, and the
        // next word goes into P(7) undivided.
        e.X(1) = e.SD() / 60;
        e.P(7) = e.W();
        e.X(4) = e.W() == 1 ? 1 : 0;
        e.Own(), e.Skip(6);
    }
}

void ThresholdTrigger(Entry& e)
{
    e.In(0);
    e.P(7) = e.W(), e.P(6) = e.W();
    // The gate word is interpreted after the skips below, which leave e.last on it, so a bad
    // reference is still reported here.
    const int gate = e.W();
    e.Own(), e.Skip(4);
    if (e.Newer() && e.Ref(0)) {
        // The reference carries the same 0x4000 base as a time. A word below it turns negative
        // here, and SetRef refuses it.
        e.SetRef(0, gate - 0x4000);
    } else if (gate >= 0x4000) {
        // 0x4000 is time base 1, counted in hundredths: 0x40FA is 250 above it and gives X(1) = 2,
        // X(0) = 50.
        e.X(1) = (gate - 0x4000) / 100, e.X(0) = (gate - 0x4000) % 100;
    } else {
        e.X(1) = gate / 60, e.X(0) = gate % 60; // the older form of the gate time
    }
}

// ---------------------------------------------------------------- analog

void Analog(Entry& e, int t)
{
    auto* an = dynamic_cast<CBlockAnalog*>(e.b);
    if (!an)
        return Fault(e, u"the block made for an analog kind keeps no analog values");
    const bool newer = e.Newer();
    // Gain and offset are adjacent words, and the range is computed from both. Each case must call
    // this exactly where the pair lies in its entry.
    auto scale = [&](bool sensor) {
        an->m_dGain = Gain(e);
        an->m_nOffset = e.S();
        CustomSensor(an, sensor);
    };
    switch (t) {
    case kAnalogComparatorType:
    case kAnalogThresholdTriggerType:
        // The comparator differs from the threshold trigger by a second input and six trailing
        // bytes; the fields between are common.
        e.Ins(t == kAnalogComparatorType ? 2 : 1);
        // The comma operator fixes the reading order. The older series does not consult the
        // reference flags and takes both words as signed values.
        if (newer)
            RefOrSigned(e, 0, an->m_nThreshold1), RefOrSigned(e, 1, an->m_nThreshold2);
        else
            an->m_nThreshold1 = e.S(), an->m_nThreshold2 = e.S();
        scale(true);
        an->m_nDecimals = e.W();
        e.Own();
        if (t == kAnalogComparatorType)
            e.Skip(6);
        break;
    case kAnalogAmplifierType:
        e.In(0), scale(true), an->m_nDecimals = e.W(), e.Own();
        break;
    case kAnalogWatchdogType:
        e.Ins(2);
        if (newer)
            RefOrSigned(e, 0, an->m_nThreshold1), RefOrSigned(e, 1, an->m_nThreshold2);
        else
            an->m_nThreshold2 = e.S();
        scale(true);
        an->m_nDecimals = e.W();
        // The older entry has one threshold word fewer and two more bytes at the end, so both
        // forms have the same length. Its first threshold is left untouched.
        e.Own(), e.Skip(newer ? 2 : 4);
        break;
    case kAnalogDifferentialTriggerType: {
        // The second word and the last hold on + differential; with the on
        // threshold referenced, the whole sum becomes the differential.
        e.In(0);
        // Stays 0 when the threshold is a reference, which makes the subtraction below return the
        // whole sum.
        int on = 0;
        if (newer)
            RefOrSigned(e, 0, on);
        else
            on = e.S();
        const int low = e.W();
        scale(true);
        an->m_nDecimals = e.W();
        const int high = e.W();
        // Joined as unsigned and then made signed, so a negative sum survives: low 0xFFCE and high
        // 0xFFFF give -50.
        const auto sum = static_cast<int32_t>(static_cast<uint32_t>(high) << 16 | static_cast<uint32_t>(low));
        an->m_nThreshold1 = on;
        // With on = 200 and a sum of 150 the differential is -50. The subtraction is done in 64
        // bits so that it cannot overflow before the result is narrowed.
        an->m_nThreshold2 = static_cast<int>(static_cast<long long>(sum) - on);
        break;
    }
    case kMathInstructionType:
    case kAnalogMuxType:
        e.Ins(t == kAnalogMuxType ? 3 : 1);
        // Four operands, each a signed value or a reference under its own flag, 0 to 3; the two
        // kinds share this part.
        RefOrSigned(e, 0, e.P(7)), RefOrSigned(e, 1, e.X(1)), RefOrSigned(e, 2, e.X(6)), RefOrSigned(e, 3, e.X(8));
        if (t == kMathInstructionType) {
            e.P(6) = e.Byte(), e.X(0) = e.Byte(), e.X(5) = e.Byte();
            const int ops = e.Byte();
            // Four two-bit selectors in one byte, the highest pair first: 0xB1 gives X(11) = 2,
            // X(7) = 3, X(2) = 0 and P(8) = 1.
            e.X(11) = ops >> 6, e.X(7) = (ops >> 4) & 3, e.X(2) = (ops >> 2) & 3, e.P(8) = ops & 3;
        }
        an->m_nDecimals = e.W();
        e.Skip(2);
        break;
    case kAnalogRampType:
        e.Ins(3);
        RefOrSigned(e, 0, an->m_nThreshold1), RefOrSigned(e, 1, an->m_nThreshold2);
        e.X(1) = e.S(), e.X(6) = e.S(), e.P(7) = e.S();
        // The range is derived from gain and offset, but the sensor choice is not forced to 4 as
        // for the kinds above.
        scale(false);
        an->m_nDecimals = e.W();
        e.Skip(4);
        break;
    case kPiControllerType: {
        // The range words are the controller's own limits here, not a sensor's.
        e.Ins(3);
        RefOrSigned(e, 0, an->m_nThreshold1), RefOrSigned(e, 1, an->m_nThreshold2);
        an->m_dKc = e.S() * 0.01;
        // The word carries time base 2 in its top bits, so removing 0x8000 leaves seconds: 0x8096
        // is 150, or 2 min 30 s.
        const int ti = e.W() - 0x8000;
        an->m_nTiMinutes = ti / 60, an->m_nTiSeconds = ti % 60;
        an->m_nRangeMin = e.S(), an->m_nRangeMax = e.S();
        // Gain and offset are read directly, since the scale helper would overwrite the limits
        // just stored.
        an->m_dGain = Gain(e);
        an->m_nOffset = e.S();
        an->m_nDirection = e.Byte() != '+' ? 1 : 0;
        an->m_nDecimals = e.Byte();
        an->m_nPiSetting = e.Byte();
        e.Skip(1);
        // No separate flag is read for this. Setting 6 together with 99:59 stands for an inactive
        // controller; other combinations are active.
        an->m_bActive = an->m_nPiSetting == 6 && an->m_nTiMinutes == 99 && an->m_nTiSeconds == 59 ? 0 : 1;
        break;
    }
    case kPwmType: {
        e.Ins(2), e.Time(1);
        scale(false);
        an->m_nThreshold1 = e.S(), an->m_nThreshold2 = e.S();
        an->m_nPiSetting = e.Byte();
        const int output = e.Byte();
        // Must come before the modulo below, which would fold 5 onto 4 and hide the bad byte.
        if (output > 4)
            return Fault(e, u"a PWM output outside its list");
        // Rotates the list by one: 0 becomes 4, and 1 to 4 become 0 to 3.
        an->m_nDirection = (output + 4) % 5;
        an->m_nDecimals = e.W();
        e.Skip(4);
        break;
    }
    default: break;
    }
}

// The byte is stored three higher than the block's selection, so 3 gives 0.
void AnalogFilter(Entry& e) { e.In(0), e.P(8) = e.Byte() - 3, e.Skip(3); }

void MaxMin(Entry& e)
{
    e.Ins(3);
    // Read unsigned whether it is a value or a reference, unlike the analog thresholds.
    RefOr(e, 0, e.W(), e.P(7));
    e.X(4) = e.W();
    e.Skip(4);
}

void Average(Entry& e)
{
    e.Ins(3);
    const int w = e.W();
    // The low three bits hold the unit in reverse and the rest the count: 83 gives P(7) = 10 and
    // P(8) = 4 - 3 = 1.
    e.P(7) = w >> 3, e.P(8) = 4 - (w & 7);
    e.P(6) = e.W();
    e.Skip(4);
}

void MathError(Entry& e)
{
    e.Ins(2);
    // The word is read even without a reference, to keep the following fields in place; its
    // content is then dropped.
    const int ref = e.W();
    if (e.Ref(0))
        e.SetRef(0, ref);
    e.X(4) = e.Byte();
    e.Skip(1);
    const int mode = e.W();
    // 2 becomes 0 and 3 becomes 2; whatever else the word holds becomes 1.
    e.P(6) = mode == 2 ? 0 : mode == 3 ? 2 : 1;
    e.Skip(4);
}

// ---------------------------------------------------------------- relays and texts

void ShiftRegister(Entry& e)
{
    e.Ins(3);
    const int w = e.W();
    // w & (w - 1) clears the lowest set bit, so a remainder means several bits. Zero must be
    // refused too, or the search below would find no bit to stop at.
    if (w == 0 || (w & (w - 1)) != 0) {
        Fault(e, u"a shift-register word that names no single bit");
        return;
    }
    int bit = 0;
    while (!((w >> bit) & 1))
        ++bit;
    // The block keeps the bit's position, not the mask: 0x0010 gives 4.
    e.X(9) = bit;
    if (e.Newer())
        e.X(10) = e.W(), e.Skip(4);
    else
        e.Own();
}

void MessageText(Entry& e)
{
    e.In(0);
    const int v = e.Byte();
    // The top bit and the seven below it are separate fields: 0x85 gives X(4) = 1 and X(3) = 5.
    e.X(4) = v >> 7, e.X(3) = v & 0x7F;
    e.Skip(1); // the compiler's ordinal; the entry's place decides the text
    e.Own();
    // Counted from 1 and raised before the early returns below, so a skipped or failed text does
    // not shift the next one. Entries must therefore be decoded once each and in order.
    const int k = ++e.d.m_nTextOrdinal;
    CZorelCoreRule& rule = e.Rule();
    const BYTE* text = nullptr;
    if (e.Newer()) {
        if (rule.m_nMsgTexts == 0)
            return; // the upload read no texts: the block keeps fresh ones
        // The bound is checked before the pointer is formed, since k comes from the number of
        // entries and not from the texts received.
        if (k > rule.m_nMsgTexts) {
            CString why;
            why.Format(u"Message texts entry %d has no text among the %d received", k, rule.m_nMsgTexts);
            e.Fail(why, e.start);
            return;
        }
        text = rule.m_MsgText.data() + static_cast<size_t>(k - 1) * MSG_TEXT_BLOCK_BYTES;
    } else {
        if (k > MAX_OLDER_TEXTS) {
            CString why;
            why.Format(u"Message texts entry %d beyond the %d texts region C holds", k, MAX_OLDER_TEXTS);
            e.Fail(why, e.start);
            return;
        }
        // The older series has no separate text buffer; its texts lie in region C of the settings,
        // OLDER_TEXT_BYTES apart.
        text = rule.m_Settings.data() + RegionOffset("C") + OLDER_TEXT_BYTES * (k - 1);
    }
    CString error;
    // An installed decoder replaces the built-in one entirely; both report through the same error
    // string.
    const bool ok = TextDecoder() ? TextDecoder()(rule, e.b, text, e.Newer(), &error)
                                  : DecodeMessageText(rule, e.b, text, e.Newer(), &error);
    if (!ok) {
        CString why;
        why.Format(u"message text %d: %s", k, error.GetString());
        // The fault lies in the text, not in a field of J, so it is tied to the entry's start and
        // the message names the text's number.
        e.Fail(why, e.start);
    }
}

// ---------------------------------------------------------------- Modbus

// The local datum of an Auto-mode request from its module address: the area
// with the highest base at or below it. Below every base the area stays and
// the offset wraps, so that the writer's base + offset gives the address back.
void LocalArea(CModbusRequest& r, int a, const int* bases, int count)
{
    // The bases are not sorted, so the whole list is searched: with 384, 256, 0 and 7000, address
    // 300 gives area 1 and offset 44.
    int best = -1;
    for (int i = 0; i < count; ++i)
        if (bases[i] <= a && (best < 0 || bases[i] > bases[best]))
            best = i;
    // An area number outside the list falls back to 0, which keeps the lookup below in bounds.
    if (best < 0)
        best = r.m_nLocalArea >= 0 && r.m_nLocalArea < count ? r.m_nLocalArea : 0;
    r.m_nLocalArea = best;
    // Address 100 under base 596 stores 65040; adding the base in 16 bits gives 100 again.
    r.m_wLocalOffset = static_cast<WORD>(a - bases[best]);
}

// The local datum of a TCP request, for the page: the register address
// does not depend on it.
void TcpLocalArea(CModbusRequest& r, int a, bool write)
{
    const int f = r.m_nFunction;
    const bool bits = f == 1 || f == 2 || f == 5 || f == 15;
    const bool known = f == 1 || f == 2 || f == 3 || f == 4 || f == 5 || f == 6 || f == 15 || f == 16;
    // Without a known function the bases cannot be chosen, so the offset is cleared and the area
    // kept.
    if (!known) {
        r.m_wLocalOffset = 0;
        return;
    }
    // The tests run from the highest base down, and each relies on the ones before having failed.
    // Writes have one more area than reads, so this one is number 3 for them and 2 for reads.
    if (a >= 7000) {
        r.m_nLocalArea = write ? 3 : 2, r.m_wLocalOffset = static_cast<WORD>(a - 7000);
    } else if (a >= (bits ? 384 : 596)) {
        // For function 3, address 600 lies above 596 and gives area 0 with offset 4.
        r.m_nLocalArea = 0, r.m_wLocalOffset = static_cast<WORD>(a - (bits ? 384 : 596));
    } else if (a >= (bits ? 256 : 564)) {
        r.m_nLocalArea = 1, r.m_wLocalOffset = static_cast<WORD>(a - (bits ? 256 : 564));
    } else if (f == 5 || f == 15) {
        r.m_nLocalArea = 2, r.m_wLocalOffset = static_cast<WORD>(a);
    } else if ((f == 6 || f == 16) && a >= 500) {
        r.m_nLocalArea = 2, r.m_wLocalOffset = static_cast<WORD>(a - 500);
    } else {
        // Below the lowest base of its function the area stays and the offset wraps, as in
        // LocalArea.
        r.m_wLocalOffset = static_cast<WORD>(a - (f == 6 || f == 16 ? 500 : bits ? 256 : 564));
    }
}

// The request's head, common to the serial and the TCP masters.
void RequestHead(Entry& e, CModbusRequest& r)
{
    // The field order is shared by four kinds. Callers choose area tables by the function code, so
    // this must run first.
    e.Ins(2);
    r.m_nSlaveAddress = static_cast<BYTE>(e.Byte());
    r.m_nFunction = static_cast<BYTE>(e.Byte());
    r.m_wRegister = static_cast<WORD>(e.W());
    r.m_wCount = static_cast<WORD>(e.W());
    r.m_wDeviceAddress = static_cast<WORD>(e.W());
}

// Manual mode sends the two constants; their texts are what the page edits.
void ManualMode(CModbusRequest& r)
{
    // Needs the write mode, the function and both constants in place, so it is called after the
    // fields are read.
    if (r.m_nWriteMode == 0)
        return;
    if (r.m_nFunction == 5 && r.m_wDeviceAddress == 0xFF00)
        r.m_wDeviceAddress = 1; // the coil's "on" the writer sends for any value
    // The texts are hexadecimal without a prefix: 26 becomes 1A. The coil value is replaced
    // beforehand so that its text reads 1.
    r.m_strConstant1.Format(u"%X", static_cast<unsigned>(r.m_wDeviceAddress));
    r.m_strConstant2.Format(u"%X", static_cast<unsigned>(r.m_wConstant2));
}

// 0xFFFF in the image stands for 0 in the block; other words pass unchanged.
int FromOrFFFF(int w) { return w == 0xFFFF ? 0 : w; }

void Modbus(Entry& e, int t)
{
    auto* r = dynamic_cast<CModbusRequest*>(e.b);
    if (!r)
        return Fault(e, u"the block made for a Modbus kind keeps no request");
    RequestHead(e, *r);
    // In a newer read entry this word belongs to P(8); in the other forms the same place holds the
    // second constant.
    if (t == kModbusReadType && e.Newer())
        e.P(8) = FromOrFFFF(e.W());
    else
        r->m_wConstant2 = static_cast<WORD>(e.W());
    r->m_nArea = static_cast<BYTE>(e.Byte());
    r->m_nWriteMode = static_cast<BYTE>(e.Byte());
    if (t == kModbusWriteType && e.Newer())
        e.P(8) = FromOrFFFF(e.W()), e.Skip(2);
    // In manual mode the device address word is a constant, so no local area may be derived from
    // it.
    if (r->m_nWriteMode != 0) {
        ManualMode(*r);
        return;
    }
    // The position in each table is the area number, hence the unsorted bases; reordering them
    // would change the stored area.
    static const int kWriteBits[4] = {384, 256, 0, 7000};
    static const int kWriteWords[4] = {596, 564, 500, 7000};
    static const int kReadBits[3] = {384, 256, 7000};
    static const int kReadWords[3] = {596, 564, 7000};
    const int f = r->m_nFunction;
    const int a = r->m_wDeviceAddress;
    if (t == kModbusWriteType)
        LocalArea(*r, a, f == 5 || f == 15 ? kWriteBits : kWriteWords, 4);
    else
        LocalArea(*r, a, f == 1 || f == 2 ? kReadBits : kReadWords, 3);
}

void ModbusTcp(Entry& e, int t)
{
    auto* r = dynamic_cast<CBlockTCPMR*>(e.b);
    if (!r)
        return Fault(e, u"the block made for a Modbus TCP kind keeps no request");
    RequestHead(e, *r);
    // Both forms take six bytes up to the address. The read form has no write mode in it, so the
    // block's own stays.
    if (t == kModbusTcpReadType) {
        e.P(8) = FromOrFFFF(e.W());
        r->m_nArea = static_cast<BYTE>(e.Byte());
        e.Skip(3);
    } else {
        r->m_wConstant2 = static_cast<WORD>(e.W());
        r->m_nArea = static_cast<BYTE>(e.Byte());
        r->m_nWriteMode = static_cast<BYTE>(e.Byte());
        e.P(8) = FromOrFFFF(e.W());
    }
    const int ipAt = e.offset;
    BYTE ip[4];
    for (BYTE& byte : ip)
        byte = static_cast<BYTE>(e.Byte());
    const int port = e.W();
    const int server = e.W();
    // The server counts from 0 here and indexes the settings arrays below, so it is checked first.
    if (server > 6)
        return Fault(e, u"a remote server outside 1 to 7");
    // The peer's address and port are the network settings' own.
    const EthernetRecord& net = e.Rule().m_pDoc->m_Settings.Ethernet;
    // The first octet is the most significant. The shifts are unsigned because an octet of 128 or
    // more would reach the sign bit of an int.
    const auto address = static_cast<int>(static_cast<unsigned>(ip[0]) << 24 | static_cast<unsigned>(ip[1]) << 16 |
                                          static_cast<unsigned>(ip[2]) << 8 | ip[3]);
    // The entry repeats what the settings hold, so the settings must be decoded before the code
    // region for this comparison to mean anything.
    if (address != net.nRemoteIp[server] || port != net.wRemotePort[server]) {
        e.Fail(u"the remote server's address disagrees with the network settings", ipAt);
        return;
    }
    r->m_nRemote = server;
    ManualMode(*r);
    TcpLocalArea(*r, r->m_wDeviceAddress, t == kModbusTcpWriteType);
}

// ---------------------------------------------------------------- WiFi

void Wifi(Entry& e, int t)
{
    auto* w = dynamic_cast<CBlockWIFI*>(e.b);
    if (!w)
        return Fault(e, u"the block made for a WiFi kind keeps no address");
    // Write kinds have one input more and two skipped bytes fewer than read kinds, so both lengths
    // agree.
    e.Ins(t == kWifiDigitalWriteType || t == kWifiAnalogWriteType ? 2 : 1);
    const int source = e.Byte();
    // Source 2 exists for the digital read kind alone.
    if (source > (t == kWifiDigitalReadType ? 2 : 1))
        return Fault(e, u"a WiFi source outside its list");
    const int device = e.Byte();
    w->m_nBlockType = e.Byte();
    w->m_nBlockNumber = e.Byte();
    e.Skip(t == kWifiDigitalReadType || t == kWifiAnalogReadType ? 4 : 2);
    w->m_nWifiSource = source;
    // Source 0 numbers its devices from 1 in the image and from 0 in the block; source 1 is stored
    // as it is.
    if (source == 0)
        w->m_nWifiId = device - 1;
    else if (source == 1)
        w->m_nWifiId = device;
    // A diagnostic source names no device: the identifier is not in the image.
    if (t == kWifiDigitalWriteType || t == kWifiAnalogWriteType)
        e.Sink();
}

} // namespace

// Affects later entries of every decoder in the process. Install it before decoding starts.
void CImageDecoder::SetMessageTextDecoder(MessageTextDecoder decoder) { TextDecoder() = std::move(decoder); }

void CImageDecoder::SetMessageTextRelinker(MessageTextRelinker relinker) { TextRelinker() = std::move(relinker); }

// Does nothing without a document. It uses the installed relinker when there is one.
void CImageDecoder::RelinkMessageTextWidgets()
{
    if (!m_rule.m_pDoc)
        return;
    // The fallback is qualified with its namespace because the plain name would find this member
    // and call it again.
    if (TextRelinker())
        TextRelinker()(*m_rule.m_pDoc);
    else
        image::RelinkMessageTextWidgets(*m_rule.m_pDoc);
}

// True means the kind is known, even if its fields were faulty, so the caller must also look at
// e.ok. False is returned before a byte is read.
bool DecodeFunctionKinds(Entry& e, int t)
{
    switch (t) {
    case kEdgeWipingRelayType:
        // The comma operator keeps the reads in image order. X(3) is stored one higher in the
        // image, so a byte of 1 gives 0.
        e.Ins(2), e.Time(1), e.Time(2), e.X(3) = e.Byte() - 1, e.Skip(1), e.Own(), e.Skip(2);
        return true;
    case kWeeklyTimerType: Weekly(e); return true;
    case kYearlyTimerType: Yearly(e); return true;
    case kAstronomicalClockType: Astro(e); return true;
    case kStopwatchType: Stopwatch(e); return true;
    case kUpDownCounterType: Counter(e); return true;
    case kHoursCounterType: HoursCounter(e); return true;
    case kThresholdTriggerType: ThresholdTrigger(e); return true;
    case kAnalogComparatorType:
    case kAnalogThresholdTriggerType:
    case kAnalogAmplifierType:
    case kAnalogWatchdogType:
    case kAnalogDifferentialTriggerType:
    case kMathInstructionType: case kAnalogMuxType: case kAnalogRampType: case kPiControllerType: case kPwmType:
        Analog(e, t);
        return true;
    case kMessageTextType: MessageText(e); return true;
    case kShiftRegisterType: ShiftRegister(e); return true;
    case kModbusReadType: case kModbusWriteType: Modbus(e, t); return true;
    case kAnalogFilterType: AnalogFilter(e); return true;
    case kMaxMinType: MaxMin(e); return true;
    case kAverageValueType: Average(e); return true;
    case kMathErrorType: MathError(e); return true;
    case kWifiDigitalReadType:
    case kWifiDigitalWriteType:
    case kWifiAnalogReadType:
    case kWifiAnalogWriteType: Wifi(e, t); return true;
    case kModbusTcpReadType: case kModbusTcpWriteType: ModbusTcp(e, t); return true;
    default: return false;
    }
}

} // namespace image
