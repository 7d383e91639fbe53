// The main frame's module commands on the running program: Communication
// Configuration lists the COM number bound to the module emulator's
// pseudo-terminal and finds the module by Automatic Detection; Get Run Mode
// IP shows its run-mode network settings, refuses an older series and
// reports a module that is gone; the ignored operation codes do nothing.
#include "app/mainfrm.h"
#include "comm/dialogs/commconfigdlg.h"
#include "comm/moduleemulator.h"
#include "document/zoreldoc.h"
#include "editor/zorelview_ids.h"
#include "platform/ui/dialog.h"
#include "resources/app_ids.h"
#include "resources/link_ids.h"

#include "app_fixture.h"
#include "app_test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>

namespace {

const CString kCableHint = u"Please check if cable connects Device and PC, Initial/Run Mode Setting, ComPort is "
                           u"selected correctly, and Machine type(Device/PC) matches!";

class DeviceCommandsTest : public AppTest {
protected:
    BOOL StartBound(const ModuleEmulator& emulator)
    {
        const std::string path = emulator.Path();
        PutSettings(Utf16(u"language=en_US\nCOM5=" + std::u16string(path.begin(), path.end()) + u"\nModuleTcpPort=" +
                          std::u16string(u"1502") + u"\n"));
        return Start();
    }
    std::vector<CString> Boxes() const
    {
        std::vector<CString> texts;
        for (const auto& b : m_sink.Boxes())
            texts.push_back(b.text);
        return texts;
    }
};

TEST_F(DeviceCommandsTest, CommunicationConfigurationFindsTheBoundModule)
{
    ModuleEmulator emulator;
    ASSERT_TRUE(emulator.Running());
    ASSERT_TRUE(StartBound(emulator));
    CMainFrame* frame = Frame();
    std::vector<CString> listed;
    {
        CScopedModalHook hook([&](CWnd* wnd) {
            auto* dlg = dynamic_cast<CCommConfigDlg*>(wnd);
            ASSERT_NE(dlg, nullptr);
            auto* ports = dynamic_cast<CComboBox*>(dlg->GetDlgItem(IDC_LINK_PORT_LIST));
            for (int i = 0; i < ports->GetCount(); ++i) {
                CString text;
                ports->GetLBText(i, text);
                listed.push_back(text);
                if (text == u"COM5")
                    ports->SetCurSel(i);
            }
            dynamic_cast<CButton*>(dlg->GetDlgItem(IDC_LINK_DETECT))->Click();
            dynamic_cast<CButton*>(dlg->GetDlgItem(IDC_LINK_CONNECT))->Click();
        });
        frame->SendMessage(WM_COMMAND, ID_OPTIONS_COMM_CONFIG);
    }
    EXPECT_NE(std::find(listed.begin(), listed.end(), CString(u"COM5")), listed.end());
    EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : Boxes()[0].ToUtf8());
    EXPECT_NE(emulator.Log().find("\"rx\": \"6500000000\""), std::string::npos) << emulator.Log();
    EXPECT_EQ(frame->m_nComPort, 5);
    EXPECT_EQ(frame->m_bUseTcpLink, 0);
    EXPECT_FALSE(frame->m_bPortOpen);
    EXPECT_EQ(frame->Device().Host().GetLinkSettings().tcpPort, 1502);

    // Run/Stop and the progress window's closing are ignored.
    for (WPARAM code : {3, 85})
        frame->SendMessage(WM_DEVICE_OPERATION, code, 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(frame->Device().m_nDeviceOperation, 0);
}

void ChooseEntry(CWnd* dlg, UINT id, const char16_t* text)
{
    auto* list = dynamic_cast<CComboBox*>(dlg->GetDlgItem(static_cast<int>(id)));
    ASSERT_NE(list->SetCurSel(list->FindStringExact(-1, text)), CB_ERR) << CString(text).ToUtf8();
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
}

void ClickButton(CWnd* dlg, UINT id) { dynamic_cast<CButton*>(dlg->GetDlgItem(static_cast<int>(id)))->Click(); }

// A program keeps its link as it stores it while the user changes nothing:
// an unchanged OK in Communication Configuration leaves it, and the program
// unmodified. Once the user changes any field, the program stores the link
// as the dialog showed it, which may be the application's, and reopened the
// dialog shows what it showed. The application takes the dialog's link on
// every OK.
TEST_F(DeviceCommandsTest, CommunicationConfigurationStoresTheLinkAsShownOnceChanged)
{
    const DWORD address = g_dwModuleAddress, mask = g_dwModuleMask, gateway = g_dwModuleGateway;
    PutSettings(Utf16(u"COM3=/dev/null\nCOM5=/dev/null\n"));
    ASSERT_TRUE(Start());
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
    CView* view = Frame()->GetActiveDiagramView();
    ASSERT_NE(view, nullptr);
    auto* doc = dynamic_cast<CZorelDoc*>(view->GetDocument());
    ASSERT_GE(doc->GetSeriesByte(), 0x53) << "a series whose programs keep their link";
    using Fields = std::array<int, 13>;
    // Link mode, address, mask, gateway, two carried values, COM port, baud
    // index, baud rate, framing, eight data bits, two stop bits, parity.
    const auto linkOf = [doc] {
        Fields f;
        std::copy(std::begin(doc->m_LinkSettings), std::end(doc->m_LinkSettings), f.begin());
        return f;
    };
    // As another writer stores a program: serial, no COM port, its own addresses.
    const Fields stored = {0, static_cast<int>(0xC0A8000A), static_cast<int>(0xFFFFFF00), static_cast<int>(0xC0A80001),
                           0, 0, 0, 8, 115200, 0, 1, 0, 0};
    // What the dialog shows of the application's link set below: the first
    // port listed (filled in when shown), 9600 baud, the module's usual addresses.
    Fields shown = {0, static_cast<int>(0xC0A8010A), static_cast<int>(0xFFFFFF00), static_cast<int>(0xC0A80101),
                    0, 0, -1, 2, 9600, 0, 1, 0, 0};
    struct Case {
        const char* name;
        std::function<void(CWnd*)> change;
        std::map<int, int> changed; // field: its value after OK; none: the program keeps its link
    };
    const Case cases[] = {
        {"nothing changed", [](CWnd*) {}, {}},
        {"another port", [](CWnd* dlg) { ChooseEntry(dlg, IDC_LINK_PORT_LIST, u"COM5"); }, {{6, 5}}},
        {"Ethernet alone", [](CWnd* dlg) { ClickButton(dlg, IDC_LINK_ETHERNET_RADIO); }, {{0, 1}, {6, 0}}},
        {"Ethernet and an address",
         [](CWnd* dlg) {
             ClickButton(dlg, IDC_LINK_ETHERNET_RADIO);
             dynamic_cast<CIPAddressCtrl*>(dlg->GetDlgItem(IDC_LINK_IP))->SetAddress(0xC0A80014);
         },
         {{0, 1}, {1, static_cast<int>(0xC0A80014)}, {6, 0}}},
        {"the baud rate alone", [](CWnd* dlg) { ChooseEntry(dlg, IDC_LINK_BAUD, u"115200"); }, {{7, 8}, {8, 115200}}},
        {"the framing", [](CWnd* dlg) { ChooseEntry(dlg, IDC_LINK_FRAMING, u"Even,8,2"); },
         {{9, 5}, {11, 1}, {12, 2}}},
        {"a change taken back",
         [](CWnd* dlg) {
             ClickButton(dlg, IDC_LINK_ETHERNET_RADIO);
             ChooseEntry(dlg, IDC_LINK_BAUD, u"115200");
             ChooseEntry(dlg, IDC_LINK_BAUD, u"9600");
             ClickButton(dlg, IDC_LINK_COM_RADIO);
         },
         {}},
    };
    const auto addresses = [](CWnd* dlg) {
        std::array<DWORD, 3> a{};
        const UINT ids[] = {IDC_LINK_IP, IDC_LINK_MASK, IDC_LINK_GATEWAY};
        for (size_t i = 0; i < a.size(); ++i)
            dynamic_cast<CIPAddressCtrl*>(dlg->GetDlgItem(static_cast<int>(ids[i])))->GetAddress(a[i]);
        return a;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::copy(stored.begin(), stored.end(), doc->m_LinkSettings);
        doc->SetModifiedFlag(FALSE);
        CMainFrame* frame = Frame();
        frame->m_nComPort = 0;
        frame->m_bUseTcpLink = 0;
        frame->m_nBaudIndex = 2;
        frame->m_nBaud = 9600;
        frame->m_nFraming = frame->m_nParity = frame->m_nStopBits = 0;
        frame->m_nDataBits = 1;
        g_dwModuleAddress = 0; // none set: the module's usual addresses
        g_dwModuleMask = 0;
        g_dwModuleGateway = 0;
        std::array<DWORD, 3> confirmed{}, reopened{};
        {
            CScopedModalHook hook([&](CWnd* dlg) {
                auto* ports = dynamic_cast<CComboBox*>(dlg->GetDlgItem(IDC_LINK_PORT_LIST));
                CString port;
                if (ports->GetCurSel() >= 0)
                    ports->GetLBText(ports->GetCurSel(), port);
                shown[6] = port.IsEmpty() ? -1 : std::stoi(port.Mid(3).ToUtf8());
                c.change(dlg);
                confirmed = addresses(dlg);
                ClickButton(dlg, IDC_LINK_CONNECT);
            });
            frame->SendMessage(WM_COMMAND, ID_OPTIONS_COMM_CONFIG);
        }
        ASSERT_GT(shown[6], 0) << "a port listed";
        Fields expected = stored;
        if (!c.changed.empty()) {
            expected = shown;
            for (const auto& [field, value] : c.changed)
                expected[static_cast<size_t>(field)] = value;
        }
        EXPECT_EQ(linkOf(), expected);
        EXPECT_EQ(doc->IsModified(), !c.changed.empty());
        EXPECT_EQ(frame->m_bUseTcpLink, c.changed.count(0) ? 1 : 0);
        if (!frame->m_bUseTcpLink)
            EXPECT_GT(frame->m_nComPort, 0) << "the application takes the port shown";
        {
            CScopedModalHook hook([&](CWnd* dlg) {
                reopened = addresses(dlg);
                ClickButton(dlg, IDC_LINK_CANCEL);
            });
            frame->SendMessage(WM_COMMAND, ID_OPTIONS_COMM_CONFIG);
        }
        EXPECT_EQ(reopened, confirmed) << "reopened, the dialog shows the addresses confirmed";
    }

    // A program that stores a link of its own shows it, and the application
    // takes it over on OK; the program stays as it is.
    const Fields own = {1, 0x0A000007, static_cast<int>(0xFFFF0000), 0x0A000001, 0, 0, 3, 8, 115200, 0, 1, 0, 0};
    std::copy(own.begin(), own.end(), doc->m_LinkSettings);
    doc->SetModifiedFlag(FALSE);
    Frame()->m_bUseTcpLink = 0;
    {
        CScopedModalHook hook([](CWnd* dlg) { ClickButton(dlg, IDC_LINK_CONNECT); });
        Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_COMM_CONFIG);
    }
    EXPECT_EQ(Frame()->m_bUseTcpLink, 1);
    EXPECT_EQ(g_dwModuleAddress, 0x0A000007u);
    EXPECT_EQ(linkOf(), own);
    EXPECT_FALSE(doc->IsModified());
    Stop();
    g_dwModuleAddress = address;
    g_dwModuleMask = mask;
    g_dwModuleGateway = gateway;
}

TEST_F(DeviceCommandsTest, GetRunModeIp)
{
    struct Case {
        const char* state;
        bool stop;
        const char16_t* box; // null: the dialog with the module's addresses
    } cases[] = {
        {"{}", false, nullptr},
        {R"({"series": 82})", false, u"Machine type must be Vaneo or newer."},
        {"{}", true, kCableHint},
    };
    for (const Case& c : cases) {
        ModuleEmulator emulator(c.state);
        ASSERT_TRUE(emulator.Running());
        ASSERT_TRUE(StartBound(emulator));
        Frame()->m_nComPort = 5;
        if (c.stop)
            emulator.Stop();
        m_sink.Clear();
        CString ip, mask, gateway, port;
        {
            CScopedModalHook hook([&](CWnd* wnd) {
                auto* dlg = dynamic_cast<CDialog*>(wnd);
                dlg->GetDlgItem(IDC_LINK_IP)->GetWindowText(ip);
                dlg->GetDlgItem(IDC_LINK_MASK)->GetWindowText(mask);
                dlg->GetDlgItem(IDC_LINK_GATEWAY)->GetWindowText(gateway);
                dlg->GetDlgItem(IDC_RUNIP_PORT)->GetWindowText(port);
            });
            Frame()->SendMessage(WM_COMMAND, ID_TOOLS_RUN_MODE_IP);
        }
        if (!c.box) {
            EXPECT_EQ(ip, CString(u"192.0.2.10"));
            EXPECT_EQ(mask, CString(u"255.255.255.0"));
            EXPECT_EQ(gateway, CString(u"192.0.2.1"));
            EXPECT_EQ(port, CString(u"502"));
            EXPECT_TRUE(Boxes().empty());
        } else {
            EXPECT_TRUE(ip.IsEmpty());
            EXPECT_EQ(Boxes(), std::vector<CString>{c.box}) << c.state;
        }
        EXPECT_FALSE(Frame()->m_bPortOpen);
        Stop();
    }
}

} // namespace
