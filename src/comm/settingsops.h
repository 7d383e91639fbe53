// The module settings operations over the module link: the clock and its
// calibration, the summer/winter time rule, the WiFi block and the
// remote-control WiFi module's block, read into and written from the
// dialogs' records, on a COM port or over Modbus TCP; and the remote
// module's factory reset. Texts go to the link's sink.
#pragma once

#include "comm/devicesettings.h"
#include "comm/modulelink.h"

// Operation flags: one request each.
enum DeviceSettingsFlag : UINT {
    DS_CLOCK_WRITE = 1,
    DS_CLOCK_READ = 2,
    DS_SUMMER_TIME_WRITE = 4,
    DS_SUMMER_TIME_READ = 8,
    DS_CALIBRATION_WRITE = 16,
    DS_CALIBRATION_READ = 32,
    DS_WIFI_WRITE = 64,
    DS_WIFI_READ = 128,
    DS_REMOTE_WRITE = 256,
    DS_REMOTE_READ = 512,
};

// The records the operations read and fill (the dialogs); any may be null
// when no request touches it.
struct DeviceSettingsRecords {
    ClockSettings* clock = nullptr;
    SummerTimeSettings* summerTime = nullptr;
    WifiSettings* wifi = nullptr;
    RemoteWifiSettings* remote = nullptr;
};

class CDeviceSettingsLink {
public:
    // The result of a failure whose text has been written already.
    static constexpr int kReported = 8900;
    // Results of ReadWriteDeviceSettings.
    static constexpr int kDone = 2, kFailed = 0;

    CDeviceSettingsLink(CModuleLink& link, IModuleLinkSink* sink, const DeviceSettingsRecords& records,
                        BYTE deviceId);

    // ---- serial (the port is open)
    // One block: kind 2 clock (registers 300-), 32 calibration (262-), 128
    // WiFi (9160-), 512 and any other the remote module (0-), each code 3 of
    // byteCount / 2 registers; 8 summer/winter time by code 249 at
    // 0x200004B8. Data from buf[3] (code 3) or buf[7] (249).
    BOOL ReadDeviceSettingsBlock(BYTE* buf, int bufSize, int byteCount, int* error, UINT kind,
                                 BOOL alternativeStation);
    // One frame of code 220 (kind 1; address = the module's machine type
    // word), 234 (kind 16) or 233 (kind 4 or 64), its reply checked.
    BOOL SendSettingsFrame(const BYTE* payload, int payloadLength, int* error, UINT kind, UINT flags,
                           WORD address = 0);
    // One request of the flags above; kDone or kFailed with *error. The
    // remote module's write reports progress 0 and 100 through the sink, and
    // -1 when the progress window is to close (after 100 and on failure).
    int ReadWriteDeviceSettings(UINT flags, int* error);

    // ---- Modbus TCP twins over a connected socket
    BOOL ReadDeviceSettingsBlockTcp(CTcpClientSocket& socket, BYTE* buf, int bufSize, int byteCount, int* error,
                                    UINT kind);
    BOOL WriteDeviceSettingsBlockTcp(CTcpClientSocket& socket, const BYTE* payload, int payloadLength, int* error,
                                     UINT kind, UINT flags, WORD address = 0);
    int ReadWriteDeviceSettingsTcp(CTcpClientSocket& socket, UINT flags, int* error);

    // The remote module's factory reset (serial, the port open).
    enum class ResetOutcome {
        Stopped, // the identity read failed or another module answered: nothing more to report
        Failed,  // logged; the caller shows its box
        Done,
    };
    ResetOutcome FactoryResetRemoteModule();

private:
    BOOL CheckRemoteIdentity(const BYTE* reply, int* error);
    BOOL ReadSummerTimeInto(int* error);
    BOOL WriteWifiRegisters(int* error);
    BOOL WriteRemoteBlock(int* error);
    int CheckRemoteWriteReply(const BYTE* reply, int length, bool tcp) const;
    void Log(const CString& text) { m_pSink->Log(text); }
    BOOL OutOfRange(int* error);
    bool HasRecords(UINT flags) const;

    CModuleLink& m_link;
    IModuleLinkSink* m_pSink;
    DeviceSettingsRecords m_records;
    BYTE m_nDeviceId;
};
