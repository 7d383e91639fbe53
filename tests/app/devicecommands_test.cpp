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

// A program keeps its link as it stores it: OK in Communication Configuration
// changes a field only where the user changed it, and only such a change marks
// the program modified, so that closing offers to save it. The application
// takes the dialog's link on every OK.
TEST_F(DeviceCommandsTest, CommunicationConfigurationChangesOnlyWhatTheUserChanged)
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
    struct Case {
        const char* name;
        std::function<void(CWnd*)> change;
        std::map<int, int> changed; // field: new value
    };
    const Case cases[] = {
        {"nothing changed", [](CWnd*) {}, {}},
        {"another port", [](CWnd* dlg) { ChooseEntry(dlg, IDC_LINK_PORT_LIST, u"COM5"); }, {{6, 5}}},
        {"Ethernet and an address",
         [](CWnd* dlg) {
             ClickButton(dlg, IDC_LINK_ETHERNET_RADIO);
             dynamic_cast<CIPAddressCtrl*>(dlg->GetDlgItem(IDC_LINK_IP))->SetAddress(0xC0A80014);
         },
         {{0, 1}, {1, static_cast<int>(0xC0A80014)}}},
        {"the framing", [](CWnd* dlg) { ChooseEntry(dlg, IDC_LINK_FRAMING, u"Even,8,2"); },
         {{9, 5}, {11, 1}, {12, 2}}},
        {"a change taken back",
         [](CWnd* dlg) {
             ClickButton(dlg, IDC_LINK_ETHERNET_RADIO);
             ChooseEntry(dlg, IDC_LINK_BAUD, u"9600");
             ChooseEntry(dlg, IDC_LINK_BAUD, u"115200");
             ClickButton(dlg, IDC_LINK_COM_RADIO);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::copy(stored.begin(), stored.end(), doc->m_LinkSettings);
        doc->SetModifiedFlag(FALSE);
        Frame()->m_nComPort = 0;
        Frame()->m_bUseTcpLink = 0;
        g_dwModuleAddress = address;
        int shownPort = -1;
        {
            CScopedModalHook hook([&](CWnd* dlg) {
                shownPort = dynamic_cast<CComboBox*>(dlg->GetDlgItem(IDC_LINK_PORT_LIST))->GetCurSel();
                c.change(dlg);
                ClickButton(dlg, IDC_LINK_CONNECT);
            });
            Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_COMM_CONFIG);
        }
        ASSERT_GE(shownPort, 0) << "a port listed";
        Fields expected = stored;
        for (const auto& [field, value] : c.changed)
            expected[static_cast<size_t>(field)] = value;
        EXPECT_EQ(linkOf(), expected);
        EXPECT_EQ(doc->IsModified(), !c.changed.empty());
        EXPECT_EQ(Frame()->m_bUseTcpLink, expected[0]);
        if (!expected[0])
            EXPECT_GT(Frame()->m_nComPort, 0) << "the application takes the port shown";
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
