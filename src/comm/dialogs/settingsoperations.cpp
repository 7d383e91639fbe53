// The module settings operations of the dispatcher: 14 WiFi read, 18 the
// clock dialog, 19 summer/winter time read, 23 one settings request by its
// flag, 26 remote-control module read and 27 its factory reset; and the four
// module dialogs that ShowDeviceDialog shows by kind.
#include "comm/dialogs/devicehost.h"
#include "comm/dialogs/settingsdlgs.h"
#include "comm/settingsops.h"

namespace {

// The kind and the class made by the lambda belong together: Settings and the read operations
// below ask for the same pairs through Dialog<T>, where a mismatch yields a null pointer instead
// of an error.
QF_DEVICE_DIALOG(kClock, kDialogClock, [](CWnd* frame) { return std::make_unique<CSetClockDlg>(frame); });
QF_DEVICE_DIALOG(kSummerTime, kDialogSummerTime,
                 [](CWnd* frame) { return std::make_unique<CSummerTimeDlg>(frame); });
QF_DEVICE_DIALOG(kWifi, kDialogWifi, [](CWnd* frame) { return std::make_unique<CWifiSetupDlg>(frame); });
QF_DEVICE_DIALOG(kRemote, kDialogRemoteWifi, [](CWnd* frame) { return std::make_unique<CRemoteWifiDlg>(frame); });

// Shown by RunSummerTimeRead for any TCP choice, and by RunSettingsRequest for the three writes it
// refuses over TCP.
const char16_t kTcpRefused[] = u"Modbus TCP does not support this function yet, please select Comport Interface.";

// Null comes back in two cases: the session's host is not a CWindowDeviceHost, or its dialog of
// this kind is missing or not a T. Callers therefore test the pointer before they refresh through
// it.
template <class T>
T* Dialog(CDeviceSession& s, int kind)
{
    auto* host = dynamic_cast<CWindowDeviceHost*>(&s.Host());
    return host ? dynamic_cast<T*>(host->GetDeviceDialog(kind)) : nullptr;
}

// The operations' texts go to the information window; their progress to
// the progress window, -1 closing it.
class SessionSink : public IModuleLinkSink {
public:
    explicit SessionSink(CDeviceSession& s) : m_s(s) {}
    void Log(const CString& text) override { m_s.Host().Log(text); }
    void ReportProgress(int percent) override
    {
        // Any negative percent becomes exactly -1, sent with kind 0. Values from 0 up carry
        // kProgressSettings, which selects the settings text in the progress window.
        if (percent < 0)
            m_s.ReportProgress(-1, 0);
        else
            m_s.ReportProgress(kProgressSettings, percent);
    }
    void Idle() override { m_s.Host().Idle(); }

private:
    // Held by reference, so the session must outlive the sink; the operations ensure this by
    // keeping Settings as a local.
    CDeviceSession& m_s;
};

// The settings link over the session's link, filling the dialogs' records.
struct Settings {
    explicit Settings(CDeviceSession& s)
        : sink(s), clock(Dialog<CSetClockDlg>(s, kDialogClock)),
          summerTime(Dialog<CSummerTimeDlg>(s, kDialogSummerTime)), wifi(Dialog<CWifiSetupDlg>(s, kDialogWifi)),
          remote(Dialog<CRemoteWifiDlg>(s, kDialogRemoteWifi)),
          link(s.Link(), &sink, DeviceSettingsRecords{clock, summerTime, wifi, remote}, s.ModBus().m_nStation)
    {
    }
    // The order of these members matters. C++ initialises them as declared, not as listed in the
    // constructor, and link is built from &sink and the four dialog pointers. Declared any
    // earlier, link would receive pointers that are not set yet.
    SessionSink sink;
    CSetClockDlg* clock;
    CSummerTimeDlg* summerTime;
    CWifiSetupDlg* wifi;
    CRemoteWifiDlg* remote;
    CDeviceSettingsLink link;
};

// A read on the COM port alone that shows its dialog afterwards (14, 26).
void ReadAndShow(CDeviceSession& s, UINT flags, const char16_t* starts, const char16_t* error,
                 const char16_t* succeeds, int dialog, CModuleSettingsDlg* refreshed)
{
    // Without a COM port the operation ends silently, before anything is logged or sent.
    if (!s.ChooseComPort())
        return;
    Settings settings(s);
    // Starting from kFailed means that no dialog opens unless the lambda has run and stored kDone.
    int result = CDeviceSettingsLink::kFailed;
    // The lambda writes result by reference, and the code after RunSerial reads it, so the call
    // has to finish its work before it returns.
    s.RunSerial([&] {
        s.Host().Log(starts);
        int err = 0;
        result = settings.link.ReadWriteDeviceSettings(flags, &err);
        if (result == CDeviceSettingsLink::kFailed) {
            s.Host().Log(error);
            s.CheckCableBox();
        } else {
            s.Host().Log(succeeds);
        }
    });
    // The dialog opens only after RunSerial has returned, so the port is not held while the user
    // looks at the values.
    if (result == CDeviceSettingsLink::kDone) {
        s.Host().ShowDeviceDialog(dialog, nullptr);
        // The link has filled the dialog object's record directly; Refresh brings those values to
        // a window that may already be showing older ones. The pointer is null when the host has
        // no such dialog.
        if (refreshed)
            refreshed->Refresh();
    }
}

// The dialog is looked up by kDialogWifi here and again inside Settings, so that the object
// refreshed is the one whose record the read fills.
void RunWifiRead(CDeviceSession& s, LPARAM)
{
    ReadAndShow(s, DS_WIFI_READ, u"WIFI Setup Reading Starts...\n", u"WIFI(0xSorin) Setup Reading Error!\n",
                u"WIFI Setup Reading Succeeds\n", kDialogWifi, Dialog<CWifiSetupDlg>(s, kDialogWifi));
}

void RunRemoteRead(CDeviceSession& s, LPARAM)
{
    ReadAndShow(s, DS_REMOTE_READ, u"Remote Control WIFI Setup(Pellan) Reading Starts...\n",
                u"Recontrol Control WIFI(Pellan) Setup Reading Error!\n",
                u"Remote Control WIFI(Pellan) Setup Reading Succeeds\n", kDialogRemoteWifi,
                Dialog<CRemoteWifiDlg>(s, kDialogRemoteWifi));
}

// Opens the dialog without choosing a link or talking to the module. Clock values are read
// separately, through RunSettingsRequest with DS_CLOCK_READ.
void RunClockDialog(CDeviceSession& s, LPARAM) { s.Host().ShowDeviceDialog(kDialogClock, nullptr); }

void RunSummerTimeRead(CDeviceSession& s, LPARAM)
{
    // ChooseLink is used here instead of ChooseComPort, so that a TCP choice can be answered with
    // a message. A choice of no link ends silently at the next test.
    const CDeviceSession::LinkPath path = s.ChooseLink();
    if (path == CDeviceSession::LinkPath::Tcp) {
        s.Host().MessageBox(kTcpRefused, MB_ICONINFORMATION);
        return;
    }
    if (path != CDeviceSession::LinkPath::Serial)
        return;
    Settings settings(s);
    // As in ReadAndShow, kFailed stands until the lambda replaces it, which keeps the dialog
    // closed if no read took place.
    int result = CDeviceSettingsLink::kFailed;
    s.RunSerial([&] {
        s.Host().Log(u"Summer/Winter Time Reading Starts...\n");
        int err = 0;
        result = settings.link.ReadWriteDeviceSettings(DS_SUMMER_TIME_READ, &err);
        if (result == CDeviceSettingsLink::kFailed) {
            s.Host().Log(u"Summer/Winter Time Reading Error!\n");
            s.CheckCableBox();
        } else {
            s.Host().Log(u"Summer/Winter Time Reading Succeeds\n");
        }
    });
    if (result == CDeviceSettingsLink::kDone) {
        s.Host().ShowDeviceDialog(kDialogSummerTime, nullptr);
        if (settings.summerTime)
            settings.summerTime->Refresh();
    }
}

// The outcome of one settings request: its line and, on failure, box 631.
void ReportRequest(CDeviceSession& s, UINT flags, int result)
{
    // The rows are tried from the top and the first flag found in the request wins. A request
    // whose flags have no row here logs no line and only gets the cable check.
    static const std::pair<UINT, const char16_t*> kFailures[] = {
        {DS_CLOCK_WRITE, u"Clock Setting Suspend!\n"},
        {DS_CLOCK_READ, u"Clock Reading Suspend!\n"},
        {DS_CALIBRATION_WRITE, u"Clock Calibration Suspend!\n"},
        {DS_CALIBRATION_READ, u"Clock Calibration Reading Suspend!\n"},
        {DS_WIFI_WRITE, u"WIFI Setup Setting Suspend!\n"},
        {DS_REMOTE_WRITE, u"Remote Control WIFI(Pellan) Setup Setting Suspend!\n"},
    };
    // The same first-match rule applies, so a request with both DS_CLOCK_WRITE and DS_CLOCK_READ
    // set logs only the write's text.
    static const std::pair<UINT, const char16_t*> kSuccesses[] = {
        {DS_CLOCK_WRITE, u"Clock Setting Succeed!\n"},
        {DS_CALIBRATION_WRITE, u"Clock Calibration Setting Succeed!\n"},
        {DS_SUMMER_TIME_WRITE, u"Summer/Winter Time Writing Succeed!\n"},
        {DS_WIFI_WRITE, u"WIFI Setup Writing Succeed!\n"},
        {DS_REMOTE_WRITE, u"Remote Control WIFI Setup Writing Succeed!\n"},
        {DS_CLOCK_READ, u"Clock Reading Succeeds\n"},
        {DS_CALIBRATION_READ, u"Clock Calibration Reading Succeeds\n"},
    };
    // Only kFailed takes the failure branch; every other result goes on to the success table.
    if (result == CDeviceSettingsLink::kFailed) {
        s.CheckCableBox();
        for (const auto& [flag, text] : kFailures)
            if (flags & flag) {
                s.Host().Log(text);
                break;
            }
        return;
    }
    for (const auto& [flag, text] : kSuccesses)
        if (flags & flag) {
            s.Host().Log(text);
            break;
        }
}

void RunSettingsRequest(CDeviceSession& s, LPARAM lParam)
{
    // The operation's parameter is the flag word itself and is passed unchanged to the link, the
    // report and the refresh test.
    const UINT flags = static_cast<UINT>(lParam);
    const CDeviceSession::LinkPath path = s.ChooseLink();
    if (path == CDeviceSession::LinkPath::None)
        return;
    Settings settings(s);
    int result = CDeviceSettingsLink::kFailed;
    if (path == CDeviceSession::LinkPath::Serial) {
        s.RunSerial([&] {
            int err = 0;
            result = settings.link.ReadWriteDeviceSettings(flags, &err);
            ReportRequest(s, flags, result);
        });
    } else {
        // The test is by equality, so it refuses a request made of exactly one of these flags.
        // Reads and the WiFi and remote-control writes go on over TCP. The return comes before
        // RunTcp, so no socket work is started.
        if (flags == DS_CLOCK_WRITE || flags == DS_SUMMER_TIME_WRITE || flags == DS_CALIBRATION_WRITE) {
            s.Host().MessageBox(kTcpRefused, MB_ICONINFORMATION);
            return;
        }
        s.RunTcp([&](CTcpClientSocket& socket) {
            int err = 0;
            result = settings.link.ReadWriteDeviceSettingsTcp(socket, flags, &err);
            ReportRequest(s, flags, result);
        });
    }
    // Only the two reads change what the clock dialog should show; after a write its fields
    // already hold what was sent. Here the mask test also accepts combined flags.
    if (result == CDeviceSettingsLink::kDone && (flags & (DS_CLOCK_READ | DS_CALIBRATION_READ)) && settings.clock)
        settings.clock->Refresh();
}

void RunFactoryReset(CDeviceSession& s, LPARAM)
{
    // The reset runs on the COM port alone, with no message for other choices.
    if (!s.ChooseComPort())
        return;
    Settings settings(s);
    // The port closes on every way out, a refused identity included.
    s.RunSerial([&] {
        s.Host().Log(u"Remote Control WIFI(Pellan) Factory Reset Starts...\n");
        // Only Failed leads to the cable check; any other outcome ends the run without a further
        // line from this function.
        if (settings.link.FactoryResetRemoteModule() == CDeviceSettingsLink::ResetOutcome::Failed)
            s.CheckCableBox();
    });
}

} // namespace

// These lines tie each operation code to its function. All the functions share one signature, but
// RunSettingsRequest is the only one that uses its LPARAM.
QF_DEVICE_OPERATION(kWifiRead, kOpWifiRead, RunWifiRead);
QF_DEVICE_OPERATION(kClockDialogOperation, kOpClockDialog, RunClockDialog);
QF_DEVICE_OPERATION(kSummerTimeRead, kOpSummerTimeRead, RunSummerTimeRead);
QF_DEVICE_OPERATION(kSettingsRequest, kOpSettingsRequest, RunSettingsRequest);
QF_DEVICE_OPERATION(kRemoteRead, kOpRemoteWifiRead, RunRemoteRead);
QF_DEVICE_OPERATION(kFactoryReset, kOpRemoteFactoryReset, RunFactoryReset);
