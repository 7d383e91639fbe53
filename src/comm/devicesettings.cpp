/*
 * Converts the clock, calibration, summer time, WiFi and remote WiFi settings between their
 * structures and the byte or register blocks exchanged with the module. The Build functions fill a
 * buffer of fixed size that the caller provides. The Parse functions check a block first and write
 * to the caller's structure only once it is accepted, so a refused block leaves the structure as
 * it was. Register blocks hold their words high byte first, the remote image low byte first. The
 * layouts for writing and reading are not always the same, summer time being one case.
 */
#include "comm/devicesettings.h"

#include "platform/inrange.h"

#include <cstring>
#include <iterator>

const char16_t* const SummerTimeSettings::kPresets[SummerTimeSettings::kPresetCount] = {
    u"EU", u"UK", u"US", u"Australia", u"Tasmania", u"New Zealand", u"Freely adjustable"};

namespace {

void PutWordBe(BYTE* p, UINT value)
{
    // High byte first: 2024 is 0x07E8 and goes out as 07 E8.
    p[0] = BYTE(value >> 8);
    p[1] = BYTE(value);
}

UINT WordBe(const BYTE* p) { return (UINT(p[0]) << 8) | p[1]; }

// Image words are little-endian.
void PutWordLe(BYTE* p, UINT value)
{
    p[0] = BYTE(value);
    p[1] = BYTE(value >> 8);
}

UINT WordLe(const BYTE* p) { return UINT(p[0]) | (UINT(p[1]) << 8); }

// A text's characters as bytes; the dialogs admit letters and digits only.
void PutChars(const CString& text, int max, BYTE* out, int step)
{
    // Longer texts are cut at max. No terminator is written, so the caller has to clear the buffer
    // or add an end mark itself.
    const int n = text.GetLength() < max ? text.GetLength() : max;
    for (int i = 0; i < n; ++i) {
        const char16_t ch = text[i];
        out[i * step] = BYTE(ch < 0x100 ? ch : u'?');
    }
}

// The fields of a date and time as the module sends them.
constexpr int kFirstMonth = 1, kLastMonth = 12, kFirstDay = 1, kLastDay = 31;
constexpr int kFirstHour = 0, kLastHour = 23, kFirstMinute = 0, kLastMinute = 59, kFirstSecond = 0, kLastSecond = 59;
constexpr int kLeastTimeDiff = 0;
// The remote module's lists: key digits 1 to 6, TX powers 1 to 12 kept less one.
constexpr int kFirstKey = 1, kLastKey = 6;
constexpr int kFirstTxPower = 0, kLastTxPower = 11;

} // namespace

namespace devset {

int DaysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 gives 0 days instead of an index outside the table.
    if (!InRange(month, kFirstMonth, kLastMonth))
        return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

int DayOfWeek(int year, int month, int day)
{
    // Sakamoto's method.
    static const int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as the end of the year before, which puts the leap day last. The
    // result is 0 for Sunday: 1 March 2024 gives 2024 + 506 - 20 + 5 + 2 + 1 = 2518, modulo 7 is
    // 5, a Friday. The month must be 1 to 12, as it indexes the table.
    if (month < 3)
        --year;
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

int BuildClockPayload(const ClockSettings& clock, BYTE series, BYTE* out14)
{
    const int words[7] = {clock.m_nDayOfWeek, clock.m_nYear,   clock.m_nMonth, clock.m_nDay,
                          clock.m_nHour,      clock.m_nMinute, clock.m_nSecond};
    int first;
    // From series 0x51 on all seven words are sent, 14 bytes; from 0x11 to 0x50 the day of the
    // week is left out, 12 bytes. Below that nothing is written and the length is 0.
    if (series >= 0x51)
        first = 0;
    else if (series >= 0x11)
        first = 1;
    else
        return 0;
    int n = 0;
    for (int i = first; i < 7; ++i, n += 2)
        PutWordBe(out14 + n, UINT(words[i]));
    return n;
}

void BuildCalibrationPayload(int calibration, BYTE* out4)
{
    // Sign and magnitude are sent apart, not as two's complement: -5 becomes 00 01 00 05.
    const UINT magnitude = UINT(calibration < 0 ? -calibration : calibration);
    out4[0] = 0;
    out4[1] = calibration < 0 ? 1 : 0;
    PutWordBe(out4 + 2, magnitude);
}

int SummerTimeRule(const SummerTimeSettings& dst)
{
    if (!dst.m_bDstActive)
        return 0;
    if (dst.m_nDstPreset == SummerTimeSettings::kFreelyAdjustable)
        return 1;
    // 0 and 1 are taken by "off" and the free rule, so the presets start at 2: EU, index 0, is
    // sent as 2 and New Zealand, index 5, as 7. ParseSummerTimeBlock takes the 2 off again.
    return dst.m_nDstPreset + 2;
}

void BuildSummerTimePayload(const SummerTimeSettings& dst, BYTE* out12)
{
    std::memset(out12, 0, 12);
    out12[0] = BYTE(SummerTimeRule(dst));
    // The end date stands before the start date, one byte a value. The block that is read back
    // spaces the same values two bytes apart, so the offsets here do not fit ParseSummerTimeBlock.
    out12[4] = BYTE(dst.m_nEndMonth);
    out12[5] = BYTE(dst.m_nEndDay);
    out12[6] = BYTE(dst.m_nStartMonth);
    out12[7] = BYTE(dst.m_nStartDay);
    out12[8] = BYTE(dst.m_nTimeDiff);
}

void BuildWifiRegisters(const WifiSettings& wifi, WORD* out113)
{
    std::memset(out113, 0, sizeof(WORD) * WifiSettings::kWriteRegisters);
    out113[0] = WORD(wifi.m_nDeviceMode);
    out113[1] = wifi.m_bEncryption ? 1 : 0;
    BYTE chars[WifiSettings::kPasswordMax] = {};
    PutChars(wifi.m_strSsid, WifiSettings::kSsidMax, chars, 1);
    for (int i = 0; i < WifiSettings::kSsidMax; ++i)
        out113[2 + i] = chars[i];
    // The buffer is shared with the SSID. Without clearing it, the end of a long SSID would follow
    // a shorter password into the registers.
    std::memset(chars, 0, sizeof chars);
    PutChars(wifi.m_strPassword, WifiSettings::kPasswordMax, chars, 1);
    for (int i = 0; i < WifiSettings::kPasswordMax; ++i)
        out113[34 + i] = chars[i];
    out113[98] = WORD(wifi.m_nChannel);
    for (int i = 0; i < 4; ++i) {
        // Each octet of an address takes a register of its own.
        out113[99 + i] = wifi.m_abIp[i];
        out113[103 + i] = wifi.m_abMask[i];
    }
    out113[107] = WORD(wifi.m_nWifiDeviceId);
    out113[108] = WORD(wifi.m_nLocalPort);
    out113[109] = WORD(wifi.m_nRemotePort);
    out113[110] = WORD(wifi.m_nAddressMode);
    out113[112] = WORD(wifi.m_nTxPower);
}

void BuildRemoteImage(const RemoteWifiSettings& remote, BYTE* out148)
{
    std::memset(out148, 0, RemoteWifiSettings::kImageBytes);
    const int ssid = remote.m_strSsid.GetLength() < 32 ? remote.m_strSsid.GetLength() : 32;
    PutChars(remote.m_strSsid, 32, out148, 1);
    // The end mark follows the last character directly. An SSID of 5 characters has it at byte 5,
    // one of 32 at byte 32, the last before the password's field at 33.
    out148[ssid] = 0x0A;
    const int password = remote.m_strPassword.GetLength() < 64 ? remote.m_strPassword.GetLength() : 64;
    PutChars(remote.m_strPassword, 64, out148 + 33, 1);
    // A password of 64 characters puts its mark at byte 97, just below the device id.
    out148[33 + password] = 0x0A;
    out148[98] = BYTE(remote.m_nRemoteDeviceId);
    // The list index counts from 0 and the image from 1; ParseRemoteImage subtracts the 1 again.
    out148[99] = BYTE(remote.m_nTxPower + 1);
    for (int i = 0; i < 6; ++i)
        PutWordLe(out148 + 100 + 2 * i, remote.m_awMac[i]);
    PutWordLe(out148 + 112, UINT(remote.m_nLedMode));
    PutWordLe(out148 + 114, UINT(remote.m_nOnTime));
    PutWordLe(out148 + 116, UINT(remote.m_nOffTime));
    // An index outside the table of sleep times falls back to its first entry.
    const int sleep = remote.m_nSleepMode >= 0 && remote.m_nSleepMode < int(std::size(RemoteWifiSettings::kSleepTimes))
                          ? remote.m_nSleepMode
                          : 0;
    PutWordLe(out148 + 118, UINT(RemoteWifiSettings::kSleepTimes[sleep]));
    int at = 120;
    const int digits = remote.m_strKeyPassword.GetLength() < RemoteWifiSettings::kKeyDigitsMax
                           ? remote.m_strKeyPassword.GetLength()
                           : RemoteWifiSettings::kKeyDigitsMax;
    for (int i = 0; i < digits; ++i) {
        const int d = remote.m_strKeyPassword[i] - u'0';
        // A key takes four bytes: the word 0x8000, then a mask with one bit for the digit. Digit 3
        // sets bit 2, so the bytes are 00 80 04 00. A character outside 1 to 6 leaves the mask
        // empty.
        PutWordLe(out148 + at, 0x8000);
        PutWordLe(out148 + at + 2, InRange(d, kFirstKey, kLastKey) ? 1u << (d - 1) : 0u);
        at += 4;
    }
    // The end entry is the words 0 and 0x000A, by which ParseRemoteImage finds the end of the
    // keys. After six digits it starts at byte 144 and fills the image to its last byte.
    PutWordLe(out148 + at, 0);
    PutWordLe(out148 + at + 2, 0x000A);
}

void SwapBytePairs(const BYTE* in, int length, BYTE* out)
{
    // The last byte of an odd length is not copied. As the first byte of a pair is saved before
    // writing, in and out may be the same buffer.
    for (int i = 0; i + 1 < length; i += 2) {
        const BYTE low = in[i];
        out[i] = in[i + 1];
        out[i + 1] = low;
    }
}

BOOL ParseClockBlock(const BYTE* data14, ClockSettings* clock)
{
    // The first word, the day of the week, is passed over; it is computed from the date below.
    const int year = int(WordBe(data14 + 2)), month = int(WordBe(data14 + 4)), day = int(WordBe(data14 + 6));
    const int hour = int(WordBe(data14 + 8)), minute = int(WordBe(data14 + 10)), second = int(WordBe(data14 + 12));
    // The order matters: the month is checked before DaysInMonth sets the upper limit for the day,
    // so 30 February is refused.
    if (!InRange(year, ClockSettings::kFirstYear, ClockSettings::kLastYear) ||
        !InRange(month, kFirstMonth, kLastMonth) || !InRange(day, kFirstDay, DaysInMonth(year, month)) ||
        !InRange(hour, kFirstHour, kLastHour) || !InRange(minute, kFirstMinute, kLastMinute) ||
        !InRange(second, kFirstSecond, kLastSecond))
        return FALSE;
    // The picker's first moment is one second past 2010's midnight.
    if (year == ClockSettings::kFirstYear && month == 1 && day == 1 && hour == 0 && minute == 0 && second == 0)
        return FALSE;
    clock->m_nYear = year;
    clock->m_nMonth = month;
    clock->m_nDay = day;
    clock->m_nHour = hour;
    clock->m_nMinute = minute;
    clock->m_nSecond = second;
    clock->m_nDayOfWeek = DayOfWeek(year, month, day);
    return TRUE;
}

BOOL ParseCalibrationBlock(const BYTE* data4, ClockSettings* clock)
{
    const int magnitude = int(WordBe(data4 + 2));
    if (magnitude > ClockSettings::kCalibrationMax)
        return FALSE;
    // Byte 1 is the sign, any value but 0 meaning negative.
    clock->m_nCalibration = data4[1] != 0 ? -magnitude : magnitude;
    return TRUE;
}

BOOL ParseSummerTimeBlock(const BYTE* data12, SummerTimeSettings* dst)
{
    const int rule = data12[0];
    if (rule > 7)
        return FALSE;
    const int endMonth = data12[2], endDay = data12[4], startMonth = data12[6], startDay = data12[8];
    const int diff = data12[10];
    const bool datesOk = InRange(endMonth, kFirstMonth, kLastMonth) && InRange(endDay, kFirstDay, kLastDay) &&
                         InRange(startMonth, kFirstMonth, kLastMonth) && InRange(startDay, kFirstDay, kLastDay) &&
                         InRange(diff, kLeastTimeDiff, SummerTimeSettings::kTimeDiffMax);
    // Only the free rule depends on the dates sent with it. With any other rule, dates out of
    // range are ignored and the structure keeps the ones it has.
    if (rule == 1 && !datesOk)
        return FALSE;
    // Switching off leaves the preset untouched, so the earlier choice is still there when summer
    // time is switched on again.
    if (rule == 0)
        dst->m_bDstActive = 0;
    else {
        dst->m_bDstActive = 1;
        dst->m_nDstPreset = rule == 1 ? SummerTimeSettings::kFreelyAdjustable : rule - 2;
    }
    if (datesOk) {
        dst->m_nEndMonth = endMonth;
        dst->m_nEndDay = endDay;
        dst->m_nStartMonth = startMonth;
        dst->m_nStartDay = startDay;
        dst->m_nTimeDiff = diff;
    }
    return TRUE;
}

namespace {

// Characters one a register, ending at the first 0 or 0xFFFF; FALSE for a
// register that holds no byte.
bool RegisterText(const BYTE* data, int count, CString* out)
{
    CString text;
    for (int i = 0; i < count; ++i) {
        const UINT reg = WordBe(data + 2 * i);
        if (reg == 0 || reg == 0xFFFF)
            break;
        if (reg > 0xFF)
            return false;
        text += char16_t(reg);
    }
    *out = text;
    return true;
}

// Image text ending at 0x0A within limit + 1 bytes; FALSE without one.
bool ImageText(const BYTE* data, int limit, CString* out)
{
    CString text;
    // The extra byte makes room for the end mark behind a text of full length.
    for (int i = 0; i <= limit; ++i) {
        if (data[i] == 0x0A) {
            *out = text;
            return true;
        }
        text += char16_t(data[i]);
    }
    return false;
}

char16_t MacChar(BYTE b) { return b >= 0x20 && b < 0x7F ? char16_t(b) : u'?'; }

} // namespace

BOOL ParseWifiBlock(const BYTE* data238, WifiSettings* wifi)
{
    auto reg = [data238](int i) { return WordBe(data238 + 2 * i); };
    CString ssid, password;
    // Offsets are twice the register number: the SSID starts at register 2, the password at
    // register 34, as BuildWifiRegisters places them.
    if (!RegisterText(data238 + 4, WifiSettings::kSsidMax, &ssid) ||
        !RegisterText(data238 + 68, WifiSettings::kPasswordMax, &password))
        return FALSE;
    BYTE ip[4], mask[4];
    for (int i = 0; i < 4; ++i) {
        if (reg(99 + i) > 255 || reg(103 + i) > 255)
            return FALSE;
        ip[i] = BYTE(reg(99 + i));
        mask[i] = BYTE(reg(103 + i));
    }
    if (reg(110) > 1)
        return FALSE;
    // Mode, channel and TX power out of their lists open as 0 (the dialog).
    wifi->m_nDeviceMode = int(reg(0));
    wifi->m_bEncryption = reg(1) != 0;
    wifi->m_strSsid = ssid;
    wifi->m_strPassword = password;
    wifi->m_nChannel = int(reg(98));
    std::memcpy(wifi->m_abIp, ip, 4);
    std::memcpy(wifi->m_abMask, mask, 4);
    wifi->m_nWifiDeviceId = reg(107);
    wifi->m_nLocalPort = reg(108);
    wifi->m_nRemotePort = reg(109);
    wifi->m_nAddressMode = int(reg(110));
    wifi->m_nTxPower = int(reg(112));
    CString mac;
    for (int i = 0; i < 6; ++i) {
        // These six registers lie behind the ones BuildWifiRegisters fills. Each holds two
        // characters, low byte first: 0x3231 reads "12", and a dash separates the pairs.
        const UINT word = reg(113 + i);
        if (i)
            mac += u'-';
        mac += MacChar(BYTE(word));
        mac += MacChar(BYTE(word >> 8));
    }
    wifi->m_strMac = mac;
    return TRUE;
}

BOOL ParseRemoteImage(const BYTE* image148, RemoteWifiSettings* remote)
{
    CString ssid, password;
    if (!ImageText(image148, 32, &ssid) || !ImageText(image148 + 33, 64, &password))
        return FALSE;
    // A stored 0 becomes -1 here and is refused by the range check.
    const int tx = image148[99] - 1;
    const UINT led = WordLe(image148 + 112);
    if (!InRange(tx, kFirstTxPower, kLastTxPower) || led > 1)
        return FALSE;
    CString keys;
    // Six digits at most are followed by the end entry, so the seventh entry may only be that one.
    for (int entry = 0; entry < 7; ++entry) {
        const BYTE* e = image148 + 120 + 4 * entry;
        const UINT first = WordLe(e), mask = WordLe(e + 2);
        if (first == 0 && mask == 0x000A)
            break;
        if (entry == RemoteWifiSettings::kKeyDigitsMax)
            return FALSE; // seven digits: more than the key password holds
        int digit = 0;
        // The lowest bit set decides the digit: mask 0x0004 gives 3. A mask without any of the six
        // bits gives 0, which BuildRemoteImage turns back into an empty mask.
        for (int bit = 0; bit < 6; ++bit)
            if (mask & (1u << bit)) {
                digit = bit + 1;
                break;
            }
        keys += char16_t(u'0' + digit);
    }
    remote->m_strSsid = ssid;
    remote->m_strPassword = password;
    remote->m_nRemoteDeviceId = image148[98];
    remote->m_nTxPower = tx;
    CString mac;
    for (int i = 0; i < 6; ++i) {
        // The words are kept beside the text because MacChar replaces unprintable bytes by '?',
        // while BuildRemoteImage has to write the original ones back.
        remote->m_awMac[i] = WORD(WordLe(image148 + 100 + 2 * i));
        if (i)
            mac += u'-';
        mac += MacChar(image148[100 + 2 * i]);
        mac += MacChar(image148[101 + 2 * i]);
    }
    remote->m_strMac = mac;
    remote->m_nLedMode = int(led);
    remote->m_nOnTime = int(WordLe(image148 + 114));
    remote->m_nOffTime = int(WordLe(image148 + 116));
    const int steps = int(WordLe(image148 + 118)) / 300;
    // Maps the time, in whole steps of 300, to a list index, going down to the nearest entry: 700
    // is 2 steps and index 2, 2000 is 6 steps and index 3, 3000 gives index 4, and 6000 or more
    // index 5.
    remote->m_nSleepMode = steps >= 20 ? 5 : steps >= 10 ? 4 : steps >= 4 ? 3 : steps;
    remote->m_strKeyPassword = keys;
    return TRUE;
}

} // namespace devset
