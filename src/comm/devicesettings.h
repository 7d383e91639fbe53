// The module settings that the clock, summer/winter time, WiFi and
// remote-control WiFi dialogs hold, and the bytes they travel as: the
// settings frames' payloads, the WiFi registers, the remote module's block
// image, and the checked reading of what a module sends back. No link, no
// windows: the dialogs derive from these records, the link fills them.
#pragma once

#include "platform/afx.h"

// The module's clock and its weekly calibration.
struct ClockSettings {
    int m_nYear = 2010, m_nMonth = 1, m_nDay = 1, m_nDayOfWeek = 0; // month 1-12, day of week 0 = Sunday
    int m_nHour = 0, m_nMinute = 0, m_nSecond = 0;
    int m_nCalibration = 0; // seconds per week
    static constexpr int kCalibrationMax = 30;
    // The dates the date picker holds.
    static constexpr int kFirstYear = 2010, kLastYear = 2036;
};

// The daylight-saving rule: a preset of kPresets, dates only for the last.
struct SummerTimeSettings {
    int m_bDstActive = 0;
    int m_nDstPreset = 0;
    int m_nStartMonth = 1, m_nStartDay = 1, m_nEndMonth = 1, m_nEndDay = 1;
    int m_nTimeDiff = 0; // minutes
    static constexpr int kPresetCount = 7, kFreelyAdjustable = 6, kTimeDiffMax = 180;
    static const char16_t* const kPresets[kPresetCount];
};

// The WiFi block of the WiFi series (registers 9160-9278).
struct WifiSettings {
    int m_nDeviceMode = 0; // 0 server, 1 station, 2 groups, 3 remote, 4 slave
    int m_bEncryption = 0;
    CString m_strSsid = u"SRWIFI";
    CString m_strPassword;
    int m_nTxPower = 0; // 0 automatic, 1-12
    int m_nChannel = 0; // 0 automatic, 1-13
    CString m_strMac;   // read-only, "02-00-00-00-00-01"
    UINT m_nWifiDeviceId = 0;
    int m_nAddressMode = 0; // 0 DHCP, 1 fixed address
    BYTE m_abIp[4] = {192, 168, 1, 100};
    BYTE m_abMask[4] = {255, 255, 255, 0};
    UINT m_nLocalPort = 502, m_nRemotePort = 200;
    static constexpr int kSsidMax = 32, kPasswordMax = 64;
    static constexpr int kWriteRegisters = 113, kReadRegisters = 119;
    static constexpr WORD kFirstRegister = 9160;
};

// The separate remote-control WiFi module's block (74 registers at 0).
struct RemoteWifiSettings {
    CString m_strSsid = u"KPWIFI";
    CString m_strPassword;
    int m_nTxPower = 0; // list position: the module holds it + 1
    CString m_strMac;
    int m_nRemoteDeviceId = 1;
    int m_nOnTime = 10, m_nOffTime = 10; // ms
    int m_nLedMode = 0;
    int m_nSleepMode = 0; // list position of kSleepTimes
    CString m_strKeyPassword;
    WORD m_awMac[6] = {};
    static constexpr int kImageBytes = 148, kRegisters = 74, kKeyDigitsMax = 6;
    static constexpr BYTE kModuleType = 0x32;
    // Sleep times in 0.1 s for the list positions 0-5.
    static constexpr int kSleepTimes[6] = {0, 300, 600, 1200, 3000, 6000};
};

namespace devset {

// Code 220's payload for a module of this series byte: 7 words from the day
// of the week on (0x51 and above), 6 words from the year (0x11-0x50), none
// below; words high byte first. Returns the byte count (14, 12 or 0).
int BuildClockPayload(const ClockSettings& clock, BYTE series, BYTE* out14);
// Code 234's payload: 0, sign (1 negative), magnitude high, low.
void BuildCalibrationPayload(int calibration, BYTE* out4);
// Code 233's payload: rule, 0, 0, 0, end month, end day, start month, start
// day, minutes, 0, 0, 0. The rule is 0 when inactive, 1 for the freely
// adjustable dates, else the preset + 2.
void BuildSummerTimePayload(const SummerTimeSettings& dst, BYTE* out12);
int SummerTimeRule(const SummerTimeSettings& dst);
// The 113 registers written from 9160.
void BuildWifiRegisters(const WifiSettings& wifi, WORD* out113);
// The remote module's 148-byte image, and the image as the register bytes
// on the wire (each pair of image bytes swapped; the same step undoes it).
void BuildRemoteImage(const RemoteWifiSettings& remote, BYTE* out148);
void SwapBytePairs(const BYTE* in, int length, BYTE* out);

// Readers of what the module returned. Each takes the data bytes of a
// checked reply and fills the record only when every value is one its
// dialog can hold; FALSE leaves the record as it was.
// Registers 300-306: the date and time; the day of the week follows the date.
BOOL ParseClockBlock(const BYTE* data14, ClockSettings* clock);
// Registers 262-263.
BOOL ParseCalibrationBlock(const BYTE* data4, ClockSettings* clock);
// The 12 bytes of the module's stored copy (code 249 at 0x200004B8). Dates
// and minutes count only for the freely adjustable rule: for the others
// values out of range are not taken, and the dialog keeps its own.
BOOL ParseSummerTimeBlock(const BYTE* data12, SummerTimeSettings* dst);
// Registers 9160-9278 (238 bytes).
BOOL ParseWifiBlock(const BYTE* data238, WifiSettings* wifi);
// The 148-byte image (already swapped back).
BOOL ParseRemoteImage(const BYTE* image148, RemoteWifiSettings* remote);

// Days of a month, February with 29 in leap years.
int DaysInMonth(int year, int month);
// 0 = Sunday.
int DayOfWeek(int year, int month, int day);

} // namespace devset
