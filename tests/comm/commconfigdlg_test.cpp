// "Communication Configuration" driven by control id: the two forms, the
// port list from the bindings, the mode switch, the framing and baud lists,
// the address checks on OK, and Automatic Detection against the module
// emulator and a pseudo-terminal nobody answers on.
#include "comm/deviceops.h"
#include "comm/dialogs/commconfigdlg.h"
#include "moduleemulator.h"
#include "ptypair.h"
#include "resources/link_ids.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the communication configuration dialog by control id inside a real DoModal run and checks
// what its members hold afterwards. A modal hook runs each script while the controls exist, and
// the helpers below find controls, click buttons and send the notifications a user would cause.
// Message boxes go to a recording sink, so scripts can count them and compare their texts. The
// fixture keeps one dialog and one sink for a whole test; tests that loop over cases build a fresh
// dialog per case, because a run leaves its choices in the members. Automatic Detection is reached
// through a callback that hands the port to a device session.
const CString kCableHint = u"Please check if cable connects Device and PC, Initial/Run Mode Setting, ComPort is "
                           u"selected correctly, and Machine type(Device/PC) matches!";

// The cast gives null when the id belongs to another kind of control, and callers use the result
// unchecked, so an id passed here must name a combo box.
CComboBox* List(CDialog& dlg, UINT id) { return dynamic_cast<CComboBox*>(dlg.GetDlgItem(static_cast<int>(id))); }
CString Selected(CDialog& dlg, UINT id)
{
    CString text;
    // With nothing selected GetCurSel is negative and the text stays empty, so a comparison with
    // an expected entry fails cleanly instead of reading a bad index.
    if (List(dlg, id)->GetCurSel() >= 0)
        List(dlg, id)->GetLBText(List(dlg, id)->GetCurSel(), text);
    return text;
}
void Click(CDialog& dlg, UINT id) { dynamic_cast<CButton*>(dlg.GetDlgItem(static_cast<int>(id)))->Click(); }
void Choose(CDialog& dlg, UINT id, int index)
{
    List(dlg, id)->SetCurSel(index);
    // SetCurSel changes the selection without notifying the parent, so CBN_SELCHANGE is sent by
    // hand. Without it the dialog's handler would not run and its members would keep their old
    // values.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(dlg.GetDlgItem(static_cast<int>(id))->GetSafeHwnd()));
}
// Reads the control's own style bit, not IsWindowVisible, whose answer would also depend on
// whether the parent window is shown.
BOOL Visible(CDialog& dlg, UINT id) { return (dlg.GetDlgItem(static_cast<int>(id))->GetStyle() & WS_VISIBLE) != 0; }
BOOL Enabled(CDialog& dlg, UINT id) { return dlg.GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
void SetAddress(CDialog& dlg, UINT id, DWORD value)
{
    dynamic_cast<CIPAddressCtrl*>(dlg.GetDlgItem(static_cast<int>(id)))->SetAddress(value);
}

class CommConfigTest : public ::testing::Test {
protected:
    // A dialog with the module's usual addresses and no ports but the bound ones.
    void SetUp() override
    {
        m_dlg.m_dwIpAddress = 0xC0A8010A;
        m_dlg.m_dwSubnetMask = 0xFFFFFF00;
        m_dlg.m_dwGateway = 0xC0A80101;
        // A root that does not exist hides the serial ports of the machine running the tests;
        // otherwise the port counts would depend on its hardware.
        m_dlg.m_strSysRoot = u"/nonexistent";
    }
    // Runs the script on m_dlg from the modal hook and returns the DoModal result. The sink and
    // the hook are both scoped to this call, but m_boxes keeps its records, so a test that calls
    // Run twice has to clear it in between.
    INT_PTR Run(const std::function<void(CDialog&)>& script)
    {
        CScopedMessageSink sink(&m_boxes);
        CScopedModalHook hook([&](CWnd*) { script(m_dlg); });
        return m_dlg.DoModal();
    }
    std::vector<CString> BoxTexts() const
    {
        std::vector<CString> texts;
        for (const auto& b : m_boxes.Boxes())
            texts.push_back(b.text);
        return texts;
    }
    CCommConfigDlg m_dlg;
    CRecordingMessageSink m_boxes;
};

TEST_F(CommConfigTest, FormsHideOrShowTheExternalModuleFields)
{
    // An index of -1 asks for the plain form, anything else here for the external module form.
    // Index 4 also proves that the stored rate is preselected: it must show as 19200 Baud.
    for (int ioBaud : {-1, 4}) {
        CCommConfigDlg dlg;
        dlg.m_nIoBaudIndex = ioBaud;
        dlg.m_strSysRoot = u"/nonexistent";
        CScopedModalHook hook([&](CWnd*) {
            for (UINT id : {IDC_LINK_IO_BAUD, IDC_LINK_DEVID, IDC_LINK_DEVID_LABEL, IDC_LINK_TIMEOUT,
                            IDC_LINK_TIMEOUT_LABEL, IDC_LINK_MS_LABEL})
                EXPECT_EQ(Visible(dlg, id), ioBaud != -1) << id;
            if (ioBaud != -1) {
                EXPECT_EQ(Selected(dlg, IDC_LINK_IO_BAUD), CString(u"19200 Baud"));
                EXPECT_EQ(List(dlg, IDC_LINK_IO_BAUD)->GetCount(), 12);
            }
            dlg.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
    }
}

TEST_F(CommConfigTest, TheExternalModuleFormTakesItsStationTimeOutAndBaudRate)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    m_dlg.m_comBindings[12] = CString(pair.a.c_str());
    m_dlg.m_nComPort = 12;
    m_dlg.m_nIoBaudIndex = 0;
    // The script clicks OK twice in one run. The first click is refused for the 150 ms time-out
    // and adds one box; the second, with 300, closes the dialog. Finding still exactly one box
    // afterwards shows that the accepted values raised none.
    const INT_PTR result = Run([this](CDialog& dlg) {
        Choose(dlg, IDC_LINK_IO_BAUD, 7);
        dlg.SetDlgItemText(IDC_LINK_DEVID, u"17");
        dlg.SetDlgItemText(IDC_LINK_TIMEOUT, u"150"); // below 200: refused, the dialog stays
        Click(dlg, IDC_LINK_CONNECT);
        EXPECT_EQ(m_boxes.Boxes().size(), 1u);
        dlg.SetDlgItemText(IDC_LINK_TIMEOUT, u"300");
        Click(dlg, IDC_LINK_CONNECT);
    });
    // The members are compared only after DoModal has returned, when the accepted OK has stored
    // the station, the time-out and the rate index.
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].Find(u"200"), -1) << BoxTexts()[0].ToUtf8();
    EXPECT_EQ(m_dlg.m_nIoBaudIndex, 7); // 57600 Baud
    EXPECT_EQ(m_dlg.m_nIoDeviceId, 17);
    EXPECT_EQ(m_dlg.m_nIoReplyTimeout, 300);
    EXPECT_EQ(m_dlg.m_nComPort, 12);
}

TEST_F(CommConfigTest, NoPortListed)
{
    // With no bindings and no hardware ports the list is empty. Detect and Connect each raise the
    // cable hint, which is why the same text is expected twice.
    const INT_PTR result = Run([](CDialog& dlg) {
        EXPECT_EQ(List(dlg, IDC_LINK_PORT_LIST)->GetCount(), 0);
        Click(dlg, IDC_LINK_DETECT);
        Click(dlg, IDC_LINK_CONNECT);
    });
    // OK still closes, with no port, so the caller finds none chosen.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_dlg.m_nComPort, 0);
    EXPECT_EQ(BoxTexts(), (std::vector<CString>{kCableHint, kCableHint}));
}

TEST_F(CommConfigTest, ListsABoundPortAndTakesItsBaudRate)
{
    // The pseudo-terminal gives COM12 a device path that exists, which is what gets a bound port
    // into the list. COM13 points nowhere, so one entry remains.
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    m_dlg.m_comBindings[12] = CString(pair.a.c_str());
    m_dlg.m_comBindings[13] = u"/nonexistent/tty"; // not listed: its device is missing
    m_dlg.m_nComPort = 12;
    m_dlg.m_nBaudIndex = 20; // in no list: 9600
    const INT_PTR result = Run([](CDialog& dlg) {
        EXPECT_EQ(List(dlg, IDC_LINK_PORT_LIST)->GetCount(), 1);
        EXPECT_EQ(Selected(dlg, IDC_LINK_PORT_LIST), CString(u"COM12"));
        EXPECT_EQ(Selected(dlg, IDC_LINK_BAUD), CString(u"9600"));
        Choose(dlg, IDC_LINK_BAUD, 8);
        Click(dlg, IDC_LINK_CONNECT);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_dlg.m_nComPort, 12);
    EXPECT_EQ(m_dlg.m_nBaudIndex, 8);
    // The list index and the rate in baud are separate members and both must follow the choice:
    // entry 8 goes with 115200.
    EXPECT_EQ(m_dlg.m_nBaudRate, 115200);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CommConfigTest, FramingEntriesSetParityBitsAndStops)
{
    // In these rows the entry equals twice the parity plus the stop flag: 5 is parity 2 with two
    // stop bits, 2 is parity 1 with one, and 1 is parity 0 with two. A change in the order of the
    // list breaks this mapping.
    struct Case {
        int entry;
        int parity, eight, two;
    } cases[] = {{5, 2, 1, 1}, {2, 1, 1, 0}, {1, 0, 1, 1}};
    for (const Case& c : cases) {
        CCommConfigDlg dlg;
        dlg.m_strSysRoot = u"/nonexistent";
        dlg.m_bEightDataBits = 0; // 7 bits is in no entry: the first one shows
        CScopedModalHook hook([&](CWnd*) {
            EXPECT_EQ(Selected(dlg, IDC_LINK_FRAMING), CString(u"None,8,1"));
            Choose(dlg, IDC_LINK_FRAMING, c.entry);
            dlg.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        // The dialog was ended with IDCANCEL, yet the members hold the new framing: the selection
        // is stored when it changes, not on OK. The data bits flag also goes from the 0 set above
        // to 1.
        EXPECT_EQ(dlg.m_nParity, c.parity) << c.entry;
        EXPECT_EQ(dlg.m_bEightDataBits, c.eight) << c.entry;
        EXPECT_EQ(dlg.m_bTwoStopBits, c.two) << c.entry;
        EXPECT_EQ(dlg.m_nFraming, c.entry);
    }
    // A stored framing opens selected.
    m_dlg.m_nParity = 2;
    m_dlg.m_bTwoStopBits = 1;
    // Parity 2 with two stop bits must come back as entry 5, the reverse of the first row above.
    Run([](CDialog& dlg) {
        EXPECT_EQ(Selected(dlg, IDC_LINK_FRAMING), CString(u"Even,8,2"));
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(CommConfigTest, ModeSwitchAndComOnly)
{
    // Link mode 1 is Ethernet and 0 is the COM port. The script goes from Ethernet to COM and
    // back, checking that the controls of the side not chosen are disabled.
    m_dlg.m_nLinkMode = 1;
    INT_PTR result = Run([](CDialog& dlg) {
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_LINK_ETHERNET_RADIO), 1u);
        for (UINT id : {IDC_LINK_PORT_LIST, IDC_LINK_DETECT, IDC_LINK_BAUD, IDC_LINK_FRAMING})
            EXPECT_FALSE(Enabled(dlg, id)) << id;
        EXPECT_TRUE(Enabled(dlg, IDC_LINK_IP));
        Click(dlg, IDC_LINK_COM_RADIO);
        for (UINT id : {IDC_LINK_PORT_LIST, IDC_LINK_DETECT, IDC_LINK_BAUD, IDC_LINK_FRAMING})
            EXPECT_TRUE(Enabled(dlg, id)) << id;
        for (UINT id : {IDC_LINK_IP, IDC_LINK_MASK, IDC_LINK_GATEWAY})
            EXPECT_FALSE(Enabled(dlg, id)) << id;
        Click(dlg, IDC_LINK_ETHERNET_RADIO);
        // 0x0A000005 is 10.0.0.5. It is typed after switching back, while the address field is
        // enabled again, and must reach the member through OK.
        SetAddress(dlg, IDC_LINK_IP, 0x0A000005);
        Click(dlg, IDC_LINK_CONNECT);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_dlg.m_nLinkMode, 1);
    EXPECT_EQ(m_dlg.m_dwIpAddress, 0x0A000005u);
    EXPECT_TRUE(BoxTexts().empty()) << "an Ethernet OK needs no COM port";

    // A caller that allows no Modbus TCP: the dialog opens on the COM port and OK keeps it.
    m_boxes.Clear();
    m_dlg.m_nLinkMode = 1;
    m_dlg.m_bComOnly = 1;
    // The same dialog object runs a second time. Clicking the Ethernet radio must not bring mode 1
    // back, so the stored mode ends as 0 although it was 1 on entry.
    result = Run([](CDialog& dlg) {
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_LINK_COM_RADIO), 1u);
        Click(dlg, IDC_LINK_ETHERNET_RADIO);
        Click(dlg, IDC_LINK_CONNECT);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_dlg.m_nLinkMode, 0);
}

TEST_F(CommConfigTest, AddressChecksOnOk)
{
    // The message depends on the first octet alone: 0xE0 is 224, one above the limit, while 0xDF
    // is 223 and just passes. A mask may start with 255, and zeros in its lower octets are
    // accepted.
    struct Case {
        UINT id;
        DWORD value;
        const char16_t* message; // null: accepted
    } cases[] = {
        {IDC_LINK_IP, 0xE0000001, u"224 is not a valid entry.Specify a value between 1 and 223"},
        {IDC_LINK_IP, 0x00000001, u"0 is not a valid entry.Specify a value between 1 and 223"},
        {IDC_LINK_MASK, 0x00FFFF00, u"0 is not a valid entry.Specify a value between 1 and 255"},
        {IDC_LINK_MASK, 0xFF000000, nullptr},
        {IDC_LINK_GATEWAY, 0xE6000001, u"230 is not a valid entry.Specify a value between 1 and 223"},
        {IDC_LINK_IP, 0xDF000001, nullptr},
    };
    for (const Case& c : cases) {
        for (int mode : {0, 1}) {
            CCommConfigDlg dlg;
            dlg.m_strSysRoot = u"/nonexistent";
            dlg.m_dwIpAddress = 0xC0A8010A;
            dlg.m_dwSubnetMask = 0xFFFFFF00;
            dlg.m_dwGateway = 0xC0A80101;
            dlg.m_nLinkMode = mode;
            // The address controls of a COM port choice are disabled; what they hold is still checked.
            switch (c.id) {
            case IDC_LINK_IP: dlg.m_dwIpAddress = c.value; break;
            case IDC_LINK_MASK: dlg.m_dwSubnetMask = c.value; break;
            default: dlg.m_dwGateway = c.value; break;
            }
            // A local sink for each case keeps boxes from earlier rows out of the comparison.
            CRecordingMessageSink boxes;
            CScopedMessageSink sink(&boxes);
            BOOL stillOpen = FALSE;
            CScopedModalHook hook([&](CWnd*) {
                Click(dlg, IDC_LINK_CONNECT);
                // Has to be read inside the hook: once DoModal has returned, a refused OK can no
                // longer be told from an accepted one this way.
                stillOpen = !dlg.IsDialogEnded();
            });
            dlg.DoModal();
            // With the COM port chosen and none listed, 631 comes first.
            std::vector<CString> texts;
            for (const auto& b : boxes.Boxes())
                if (b.text != kCableHint) {
                    texts.push_back(b.text);
                    EXPECT_EQ(b.type & MB_ICONMASK, MB_ICONSTOP);
                }
            if (c.message) {
                // The whole list is compared, so one bad address must give exactly one stop box,
                // in either mode.
                EXPECT_EQ(texts, std::vector<CString>{c.message}) << c.value << " mode " << mode;
                EXPECT_TRUE(stillOpen);
            } else {
                EXPECT_TRUE(texts.empty()) << c.value;
                EXPECT_FALSE(stillOpen);
            }
        }
    }
}

// Automatic Detection probes the chosen port through the device operations.
struct ProbeHost : IDeviceHost {
    DeviceLinkSettings settings;
    CString log;
    void Log(const CString& text) override { log += text; }
    DeviceLinkSettings GetLinkSettings() override { return settings; }
    WORD GetMachineType() override { return 0x5388; }
    // Answers without recording anything, so the counts taken from m_boxes cover only boxes that
    // reach the message sink.
    int MessageBox(const CString&, UINT) override { return IDOK; }
    void ConfigureLink(BOOL) override {}
    int ShowDeviceDialog(int, BYTE*) override { return -1; }
    BOOL SendTransferProgress(int, int) override { return FALSE; }
    void CloseProgressWindow() override {}
    void SetPendingCommText(const CString&) override {}
};

TEST_F(CommConfigTest, AutomaticDetectionOnTheEmulatorAndADeadPort)
{
    ModuleEmulator emulator;
    ASSERT_TRUE(emulator.Running());
    PtyPair dead;
    ASSERT_TRUE(dead.Ready());
    ProbeHost host;
    host.settings.bindings[3] = CString(emulator.Path().c_str());
    host.settings.bindings[4] = CString(dead.a.c_str());
    CDeviceSession session(&host);
    // Dialog and session share the same bindings, so the number picked in the list leads the probe
    // to the same device.
    m_dlg.m_comBindings = host.settings.bindings;
    std::vector<int> probed;
    std::vector<CString> buttonWhileProbing;
    // Stands in for the caller's probe and looks at the dialog in the middle of a detection: the
    // button is disabled and shows the port's name. It captures locals of this test by reference,
    // so m_dlg must not run a detection after they are gone.
    m_dlg.m_probe = [&](int port) {
        CString text;
        m_dlg.GetDlgItemText(IDC_LINK_DETECT, text);
        buttonWhileProbing.push_back(text);
        EXPECT_FALSE(Enabled(m_dlg, IDC_LINK_DETECT));
        probed.push_back(port);
        int error = 0;
        return session.ProbeComPort(&error, 0, port);
    };
    std::vector<size_t> boxesAfter;
    Run([&](CDialog& dlg) {
        ASSERT_EQ(List(dlg, IDC_LINK_PORT_LIST)->GetCount(), 2);
        Choose(dlg, IDC_LINK_PORT_LIST, 0);
        Click(dlg, IDC_LINK_DETECT);
        // Taking the count after each click shows which of the two probes raised the box; the
        // total alone would not.
        boxesAfter.push_back(m_boxes.Boxes().size());
        Choose(dlg, IDC_LINK_PORT_LIST, 1);
        Click(dlg, IDC_LINK_DETECT);
        boxesAfter.push_back(m_boxes.Boxes().size());
        CString text;
        dlg.GetDlgItemText(IDC_LINK_DETECT, text);
        // Checked after the failed probe, so the caption and the enabled state must be restored on
        // that path too.
        EXPECT_EQ(text, CString(u"Automatic Detection"));
        EXPECT_TRUE(Enabled(dlg, IDC_LINK_DETECT));
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(probed, (std::vector<int>{3, 4}));
    EXPECT_EQ(buttonWhileProbing, (std::vector<CString>{u"COM3", u"COM4"}));
    // The module answered: no box; the silent port: string 631.
    EXPECT_EQ(boxesAfter, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(BoxTexts(), std::vector<CString>{kCableHint});
    // The emulator's own log proves that the probe's bytes reached it over the port.
    EXPECT_NE(emulator.Log().find("\"rx\": \"6500000000\""), std::string::npos) << emulator.Log();
    // The last port picked stays in the member even though the dialog was cancelled.
    EXPECT_EQ(m_dlg.m_nComPort, 4);
}

} // namespace
