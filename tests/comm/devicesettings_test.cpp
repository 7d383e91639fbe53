// The settings payloads byte by byte against the documented layouts, and the
// readers of what a module returns: values a dialog cannot hold are refused
// and leave the record untouched.
#include "comm/devicesettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// 8 May 2024 is a Wednesday, day 3 when Sunday is 0, so the weekday agrees with the date. The
// reader test also uses this record as the one a refused block must leave alone.
ClockSettings SomeClock()
{
    ClockSettings c;
    c.m_nDayOfWeek = 3;
    c.m_nYear = 2024;
    c.m_nMonth = 5;
    c.m_nDay = 8;
    c.m_nHour = 13;
    c.m_nMinute = 14;
    c.m_nSecond = 15;
    return c;
}

TEST(DeviceSettingsPayloads, ClockWordsFollowTheSeries)
{
    // Seven words with the high byte first: weekday, year, month, day, hour, minute, second. 2024
    // is 0x07E8 and so becomes 0x07, 0xE8.
    const Bytes seven = {0, 3, 0x07, 0xE8, 0, 5, 0, 8, 0, 13, 0, 14, 0, 15};
    // Series 0x51 and 0x53 get all 14 bytes. 0x50, 0x21 and 0x11 get 12, because the weekday word
    // is dropped and the year comes first. 0x10 gets no payload at all.
    struct {
        BYTE series;
        Bytes bytes;
    } cases[] = {
        {0x53, seven}, {0x51, seven}, {0x50, Bytes(seven.begin() + 2, seven.end())},
        {0x21, Bytes(seven.begin() + 2, seven.end())}, {0x11, Bytes(seven.begin() + 2, seven.end())}, {0x10, {}},
    };
    for (const auto& c : cases) {
        BYTE out[14] = {};
        const int n = devset::BuildClockPayload(SomeClock(), c.series, out);
        // The returned length decides how many bytes are compared, so a wrong length fails as well
        // as a wrong byte.
        EXPECT_EQ(Bytes(out, out + n), c.bytes) << std::hex << int(c.series);
    }
}

TEST(DeviceSettingsPayloads, CalibrationAndSummerTime)
{
    BYTE cal[4];
    // The sign and the amount travel as separate words: -12 becomes 1 followed by 12, and a
    // positive value has 0 in the first word. A two's complement value would be misread by the
    // reader.
    devset::BuildCalibrationPayload(-12, cal);
    EXPECT_EQ(Bytes(cal, cal + 4), (Bytes{0, 1, 0, 0x0C}));
    devset::BuildCalibrationPayload(30, cal);
    EXPECT_EQ(Bytes(cal, cal + 4), (Bytes{0, 0, 0, 30}));

    SummerTimeSettings dst;
    dst.m_bDstActive = 1;
    dst.m_nDstPreset = SummerTimeSettings::kFreelyAdjustable;
    dst.m_nStartMonth = 3;
    dst.m_nStartDay = 25;
    dst.m_nEndMonth = 10;
    dst.m_nEndDay = 28;
    dst.m_nTimeDiff = 60;
    BYTE out[12];
    devset::BuildSummerTimePayload(dst, out);
    // The end date comes before the start date: 0x0A, 0x1C is 28 October and 0x03, 0x19 is 25
    // March, followed by 60 minutes as 0x3C. The freely adjustable setting is sent as rule 1,
    // outside the position + 2 scheme of the presets.
    EXPECT_EQ(Bytes(out, out + 12), (Bytes{0x01, 0, 0, 0, 0x0A, 0x1C, 0x03, 0x19, 0x3C, 0, 0, 0}));
    // Presets travel as their position + 2 with the dates as they stand; inactive as 0.
    struct {
        int active, preset, rule;
    } rules[] = {{1, 0, 2}, {1, 2, 4}, {1, 5, 7}, {0, 2, 0}, {0, 6, 0}};
    for (const auto& r : rules) {
        dst.m_bDstActive = r.active;
        dst.m_nDstPreset = r.preset;
        devset::BuildSummerTimePayload(dst, out);
        EXPECT_EQ(out[0], r.rule);
        // The start month is still there for presets and for inactive summer time, so neither may
        // clear the dates.
        EXPECT_EQ(out[6], 3);
    }
}

TEST(DeviceSettingsReaders, ClockAndCalibration)
{
    // Builds the seven words as a module returns them, high byte first. The weekday word is fixed
    // at 6, which is wrong for the date read below, so a reader that copied it instead of working
    // it out would fail.
    auto block = [](int y, int mo, int d, int h, int mi, int s) {
        const int w[7] = {6, y, mo, d, h, mi, s};
        Bytes b;
        for (int v : w) {
            b.push_back(BYTE(v >> 8));
            b.push_back(BYTE(v));
        }
        return b;
    };
    ClockSettings clock;
    ASSERT_TRUE(devset::ParseClockBlock(block(2024, 2, 29, 23, 59, 58).data(), &clock));
    EXPECT_EQ((std::vector<int>{clock.m_nYear, clock.m_nMonth, clock.m_nDay, clock.m_nHour, clock.m_nMinute,
                                clock.m_nSecond, clock.m_nDayOfWeek}),
              (std::vector<int>{2024, 2, 29, 23, 59, 58, 4})); // a Thursday, whatever register 300 said
    // Accepted years run from 2010 to 2036. Midnight on 1 January 2010 itself is refused, while
    // one second later is accepted below. The other blocks go one step past a limit or name a day
    // the month does not have, such as 29 February 2023.
    const Bytes refused[] = {
        block(2009, 12, 31, 23, 59, 59), block(2037, 1, 1, 0, 0, 0), block(2010, 1, 1, 0, 0, 0),
        block(2023, 2, 29, 0, 0, 0),     block(2024, 13, 1, 0, 0, 0), block(2024, 4, 31, 0, 0, 0),
        block(2024, 1, 1, 24, 0, 0),     block(2024, 1, 1, 0, 60, 0), block(2024, 1, 1, 0, 0, 60),
    };
    for (const Bytes& b : refused) {
        ClockSettings untouched = SomeClock();
        EXPECT_FALSE(devset::ParseClockBlock(b.data(), &untouched));
        EXPECT_EQ(untouched.m_nYear, 2024);
        // Five of the nine refused blocks carry the year 2024 themselves, so the year would not
        // reveal a partial write there. None carries month 5, so this check does.
        EXPECT_EQ(untouched.m_nMonth, 5);
    }
    EXPECT_TRUE(devset::ParseClockBlock(block(2036, 12, 31, 23, 59, 59).data(), &clock));
    EXPECT_TRUE(devset::ParseClockBlock(block(2010, 1, 1, 0, 0, 1).data(), &clock));

    // The low byte of the first word carries the sign: {0, 5} is negative, while {1, 0} is
    // positive although the word is not zero. Amounts up to 30 are accepted and 31 is refused.
    struct {
        Bytes data;
        bool ok;
        int value;
    } cal[] = {{{0, 5, 0, 12}, true, -12}, {{0, 0, 0, 12}, true, 12}, {{1, 0, 0, 30}, true, 30},
               {{0, 1, 0, 31}, false, 7},  {{0, 0, 0xFF, 0xFF}, false, 7}};
    for (const auto& c : cal) {
        // Set again for each case, so that a refused block must leave 7 behind and no case can
        // pass on the value of the one before.
        clock.m_nCalibration = 7;
        EXPECT_EQ(bool(devset::ParseCalibrationBlock(c.data.data(), &clock)), c.ok);
        EXPECT_EQ(clock.m_nCalibration, c.value);
    }
}

TEST(DeviceSettingsReaders, SummerTimeRules)
{
    // The stored copy: rule, -, end month, -, end day, -, start month, -, start day, -, minutes, -.
    auto stored = [](int rule, int endMonth, int diff) {
        // The values sit in every second byte, unlike the packed form that BuildSummerTimePayload
        // sends. The start date is fixed at 25 March and the end day at 28, so a case varies just
        // the rule, the end month and the minutes.
        return Bytes{BYTE(rule), 0, BYTE(endMonth), 0, 28, 0, 3, 0, 25, 0, BYTE(diff), 0};
    };
    // A preset's position is the rule minus 2, so 4 gives 2. Rule 1 gives position 6, the freely
    // adjustable one, and rule 0 switches summer time off without touching the position. The dates
    // and minutes decide over refusal for rule 1, whereas a preset with zeroed dates is accepted
    // and the record keeps its own. Refused rows expect the defaults of a fresh record, end month
    // 1 and 0 minutes.
    struct {
        const char* name;
        Bytes data;
        bool ok;
        int active, preset, endMonth, diff;
    } cases[] = {
        {"US", stored(4, 10, 60), true, 1, 2, 10, 60},
        {"New Zealand", stored(7, 10, 60), true, 1, 5, 10, 60},
        {"free", stored(1, 11, 120), true, 1, 6, 11, 120},
        {"off keeps the preset", stored(0, 10, 60), true, 0, 3, 10, 60},
        {"rule past the list", stored(8, 10, 60), false, 0, 3, 1, 0},
        {"free with month 13", stored(1, 13, 60), false, 0, 3, 1, 0},
        {"free with 181 minutes", stored(1, 10, 181), false, 0, 3, 1, 0},
        {"EU over zeroed dates keeps the dialog's", Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 1, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SummerTimeSettings dst;
        // No active case yields position 3, so finding it afterwards means that the reader left
        // the preset alone.
        dst.m_nDstPreset = 3;
        EXPECT_EQ(bool(devset::ParseSummerTimeBlock(c.data.data(), &dst)), c.ok) << c.name;
        EXPECT_EQ(dst.m_bDstActive, c.active) << c.name;
        EXPECT_EQ(dst.m_nDstPreset, c.preset) << c.name;
        EXPECT_EQ(dst.m_nEndMonth, c.endMonth) << c.name;
        EXPECT_EQ(dst.m_nTimeDiff, c.diff) << c.name;
    }
    // Ties the position to its name: rule 4 gives position 2, which has to be the entry the user
    // reads as US.
    EXPECT_EQ(CString(SummerTimeSettings::kPresets[2]), CString(u"US"));
}

// The WiFi registers as a module returns them: 119 big-endian words.
Bytes WifiReply(const WifiSettings& w, const char* mac)
{
    // BuildWifiRegisters fills the part that is written to a module. The rest starts as zero, and
    // the MAC is added by hand because it is part of the reply alone.
    WORD regs[WifiSettings::kReadRegisters] = {};
    devset::BuildWifiRegisters(w, regs);
    // Each of the registers 113 to 118 holds two characters with the first in the low byte, so
    // "02" becomes 0x3230. mac must therefore have at least 12 characters.
    for (int i = 0; i < 6; ++i)
        regs[113 + i] = WORD(BYTE(mac[2 * i]) | BYTE(mac[2 * i + 1]) << 8);
    Bytes b;
    for (WORD r : regs) {
        b.push_back(BYTE(r >> 8));
        b.push_back(BYTE(r));
    }
    return b;
}

TEST(DeviceSettingsWifi, RegistersAndReadBack)
{
    WifiSettings w;
    w.m_nDeviceMode = 3;
    w.m_bEncryption = 1;
    w.m_strSsid = u"Plant7";
    // 64 characters fill registers 34 to 97 completely and leave no room for an end mark, so the
    // reader has to stop at the field's length. Otherwise it would run on into the channel.
    w.m_strPassword = CString(u'p', 64);
    w.m_nChannel = 11;
    const BYTE ip[4] = {10, 1, 2, 3}, mask[4] = {255, 255, 0, 0};
    std::copy(ip, ip + 4, w.m_abIp);
    std::copy(mask, mask + 4, w.m_abMask);
    w.m_nWifiDeviceId = 200;
    w.m_nLocalPort = 65535;
    w.m_nRemotePort = 1;
    w.m_nAddressMode = 1;
    w.m_nTxPower = 12;
    // Left uninitialised, so the zeros expected after the SSID have to be written by the builder.
    WORD regs[WifiSettings::kWriteRegisters];
    devset::BuildWifiRegisters(w, regs);
    // Texts take one register per character: the SSID from 2, the password from 34. "Plant7" fills
    // 2 to 7, so 8 is its first zero. The channel is at 98, the address at 99 to 102, the mask at
    // 103 to 106, and the device ID, the two ports, the address mode and the TX power follow from
    // 107, with 111 left at 0.
    const std::vector<std::pair<int, WORD>> at = {
        {0, 3},     {1, 1},    {2, 'P'},    {7, '7'},    {8, 0},       {33, 0},     {34, 'p'},
        {97, 'p'},  {98, 11},  {99, 10},    {102, 3},    {103, 255},   {106, 0},    {107, 200},
        {108, 65535}, {109, 1}, {110, 1},   {111, 0},    {112, 12}};
    for (const auto& [i, v] : at)
        EXPECT_EQ(regs[i], v) << "register " << i;

    WifiSettings back;
    ASSERT_TRUE(devset::ParseWifiBlock(WifiReply(w, "020000000001").data(), &back));
    EXPECT_EQ(back.m_strSsid, CString(u"Plant7"));
    EXPECT_EQ(back.m_strPassword, w.m_strPassword);
    EXPECT_EQ(back.m_strMac, CString(u"02-00-00-00-00-01"));
    // Compared as UINT because a port goes up to 65535, which a signed 16-bit value could not
    // hold.
    EXPECT_EQ((std::vector<UINT>{UINT(back.m_nDeviceMode), UINT(back.m_bEncryption), UINT(back.m_nChannel),
                                 back.m_nWifiDeviceId, back.m_nLocalPort, back.m_nRemotePort,
                                 UINT(back.m_nAddressMode), UINT(back.m_nTxPower)}),
              (std::vector<UINT>{3, 1, 11, 200, 65535, 1, 1, 12}));
    EXPECT_EQ(Bytes(back.m_abIp, back.m_abIp + 4), Bytes(ip, ip + 4));
    EXPECT_EQ(Bytes(back.m_abMask, back.m_abMask + 4), Bytes(mask, mask + 4));

    // Texts end at 0xFFFF as at 0; a register beyond a byte, an octet above
    // 255 or an unknown address mode refuse the block.
    Bytes b = WifiReply(w, "020000000001");
    // Register 5 holds the fourth character of the SSID. Setting both of its bytes makes the word
    // 0xFFFF, so "Plant7" is cut to "Pla".
    b[2 * 5] = b[2 * 5 + 1] = 0xFF;
    ASSERT_TRUE(devset::ParseWifiBlock(b.data(), &back));
    EXPECT_EQ(back.m_strSsid, CString(u"Pla"));
    // One register each from the SSID, the password, the address, the mask and the address mode.
    // Setting the high byte to 1 adds 256, so register 3 goes from 0x6C to 0x016C. The block is
    // rebuilt each time, so that a refusal is due to that register alone.
    for (int reg : {3, 40, 100, 105, 110}) {
        b = WifiReply(w, "020000000001");
        b[2 * reg] = 0x01;
        WifiSettings untouched;
        EXPECT_FALSE(devset::ParseWifiBlock(b.data(), &untouched)) << reg;
        // The SSID of a fresh record. Register 3 lies inside the SSID and register 110 far behind
        // it, so the reader must have checked the whole block before it stores the text.
        EXPECT_EQ(untouched.m_strSsid, CString(u"SRWIFI"));
    }
}

TEST(DeviceSettingsRemote, ImageLayoutAndReadBack)
{
    RemoteWifiSettings r;
    r.m_strSsid = u"Crane";
    r.m_strPassword = u"abc12345";
    r.m_nTxPower = 11;
    r.m_nRemoteDeviceId = 7;
    r.m_nOnTime = 9999;
    r.m_nOffTime = 10;
    r.m_nLedMode = 1;
    r.m_nSleepMode = 3; // "2min"
    r.m_strKeyPassword = u"162";
    // The low byte holds the first character of a pair: 0x3130 is "01" and 0x3135 is "51". That
    // gives the MAC text 01-11-21-31-41-51 expected below.
    for (int i = 0; i < 6; ++i)
        r.m_awMac[i] = WORD(0x3130 + i);
    BYTE img[148];
    devset::BuildRemoteImage(r, img);
    // Texts in the image end with 0x0A and not with 0. The SSID field starts at 0 and the password
    // field at 33.
    EXPECT_EQ(Bytes(img, img + 6), (Bytes{'C', 'r', 'a', 'n', 'e', 0x0A}));
    EXPECT_EQ(Bytes(img + 33, img + 42), (Bytes{'a', 'b', 'c', '1', '2', '3', '4', '5', 0x0A}));
    EXPECT_EQ(img[98], 7);
    // The TX power is stored plus one, so 11 becomes 12 and a stored 0 is no valid power.
    EXPECT_EQ(img[99], 12);
    EXPECT_EQ(Bytes(img + 100, img + 102), (Bytes{0x30, 0x31}));
    // Four words with the low byte first: LED mode 1, on time 9999 as 0x270F, off time 10, and the
    // sleep time. Sleep position 3 is stored as its duration, 1200 or 0x04B0, and not as the
    // position.
    EXPECT_EQ(Bytes(img + 112, img + 120), (Bytes{1, 0, 0x0F, 0x27, 10, 0, 0xB0, 0x04})); // 1200
    // Each key digit takes four bytes and is stored as one bit, digit n as bit n - 1: 1 gives
    // 0x01, 6 gives 0x20 and 2 gives 0x02, each with 0x80 before it. An entry with 0x0A and
    // without the 0x80 ends the list.
    EXPECT_EQ(Bytes(img + 120, img + 136),
              (Bytes{0, 0x80, 0x01, 0, 0, 0x80, 0x20, 0, 0, 0x80, 0x02, 0, 0, 0, 0x0A, 0}));
    // On the wire each pair is swapped: the words travel high byte first.
    BYTE wire[148];
    devset::SwapBytePairs(img, 148, wire);
    EXPECT_EQ(Bytes(wire + 120, wire + 128), (Bytes{0x80, 0, 0, 0x01, 0x80, 0, 0, 0x20}));
    EXPECT_EQ(Bytes(wire + 118, wire + 120), (Bytes{0x04, 0xB0}));

    RemoteWifiSettings back;
    ASSERT_TRUE(devset::ParseRemoteImage(img, &back));
    EXPECT_EQ(back.m_strSsid, CString(u"Crane"));
    EXPECT_EQ(back.m_strPassword, CString(u"abc12345"));
    EXPECT_EQ(back.m_strKeyPassword, CString(u"162"));
    EXPECT_EQ(back.m_strMac, CString(u"01-11-21-31-41-51"));
    EXPECT_EQ((std::vector<int>{back.m_nTxPower, back.m_nRemoteDeviceId, back.m_nOnTime, back.m_nOffTime,
                                back.m_nLedMode, back.m_nSleepMode}),
              (std::vector<int>{11, 7, 9999, 10, 1, 3}));
    EXPECT_EQ(std::vector<WORD>(back.m_awMac, back.m_awMac + 6), std::vector<WORD>(r.m_awMac, r.m_awMac + 6));

    // Sleep times map back by their 30 s steps.
    struct {
        // Values between two steps are accepted too: 1199 lands on position 3 just as 1200 does.
        // Whatever lies beyond the last step, up to 65535, stays at position 5, so the result
        // remains a valid list position.
        WORD value;
        int position;
    } sleeps[] = {{0, 0}, {300, 1}, {600, 2}, {1199, 3}, {1200, 3}, {3000, 4}, {6000, 5}, {65535, 5}};
    for (const auto& s : sleeps) {
        // The image is patched in place, low byte first, and the other fields stay valid. A failed
        // parse could then come from the sleep time alone.
        img[118] = BYTE(s.value);
        img[119] = BYTE(s.value >> 8);
        ASSERT_TRUE(devset::ParseRemoteImage(img, &back));
        EXPECT_EQ(back.m_nSleepMode, s.position) << s.value;
    }
}

TEST(DeviceSettingsRemote, DamagedImagesAreRefused)
{
    RemoteWifiSettings r;
    r.m_strPassword = u"12345678";
    // Six digits are the longest key the image takes. At four bytes each from offset 120 they end
    // at 143, so byte 144 belongs to the entry where one damaged case puts a seventh digit.
    r.m_strKeyPassword = u"123456";
    BYTE good[148];
    devset::BuildRemoteImage(r, good);
    RemoteWifiSettings back;
    // The undamaged image has to parse first, otherwise the refusals below would prove nothing
    // about the single change.
    ASSERT_TRUE(devset::ParseRemoteImage(good, &back));
    EXPECT_EQ(back.m_strKeyPassword, CString(u"123456"));
    // The offsets follow from the record above: the default SSID "KPWIFI" has its end mark at 6,
    // and the eight-character password has its own at 33 + 8 = 41. The TX power byte is the power
    // plus one, so 0 and 13 lie just outside its range.
    struct {
        const char* name;
        int at;
        BYTE value;
    } cases[] = {
        {"SSID without its end", 6, 'x'},        {"password without its end", 41, 'x'},
        {"TX power byte 0", 99, 0},               {"TX power byte 13", 99, 13},
        {"LED mode 2", 112, 2},                   {"a seventh key digit", 144, 1},
    };
    for (const auto& c : cases) {
        BYTE img[148];
        std::copy(good, good + 148, img);
        img[c.at] = c.value;
        // Replacing the end mark alone could leave another one further on. Filling up to 33, where
        // the password starts, leaves the SSID field without an end.
        if (c.at == 6)
            std::fill(img + 6, img + 33, 'x');
        // The same for the password, whose field reaches up to the device ID at 98.
        if (c.at == 41)
            std::fill(img + 41, img + 98, 'x');
        RemoteWifiSettings untouched;
        EXPECT_FALSE(devset::ParseRemoteImage(img, &untouched)) << c.name;
        EXPECT_EQ(untouched.m_strSsid, CString(u"KPWIFI")) << c.name;
    }
}

} // namespace
