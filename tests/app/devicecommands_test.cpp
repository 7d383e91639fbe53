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

// The link chosen for a program is kept with it: a change marks the program
// modified, so that closing offers to save it; an OK that changes nothing
// does not.
TEST_F(DeviceCommandsTest, ChoosingTheLinkMarksTheProgramModified)
{
    const DWORD address = g_dwModuleAddress, mask = g_dwModuleMask, gateway = g_dwModuleGateway;
    ASSERT_TRUE(Start());
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
    CView* view = Frame()->GetActiveDiagramView();
    ASSERT_NE(view, nullptr);
    auto* doc = dynamic_cast<CZorelDoc*>(view->GetDocument());
    ASSERT_GE(doc->GetSeriesByte(), 0x53) << "a series whose programs keep their link";
    // A program that keeps a link of its own, as one opened after a start:
    // the application takes that link over on OK, the program stays as it is.
    doc->m_LinkSettings[0] = 1;
    doc->m_LinkSettings[1] = static_cast<int>(0x0A000007); // 10.0.0.7
    doc->m_LinkSettings[2] = static_cast<int>(0xFFFF0000);
    doc->m_LinkSettings[3] = static_cast<int>(0x0A000001);
    Frame()->m_bUseTcpLink = 0;
    g_dwModuleAddress = 0xC0A8010A;
    doc->SetModifiedFlag(FALSE);
    {
        CScopedModalHook hook([](CWnd* wnd) { dynamic_cast<CButton*>(wnd->GetDlgItem(IDC_LINK_CONNECT))->Click(); });
        Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_COMM_CONFIG);
    }
    EXPECT_EQ(Frame()->m_bUseTcpLink, 1);
    EXPECT_EQ(g_dwModuleAddress, 0x0A000007u);
    EXPECT_FALSE(doc->IsModified()) << "an unchanged OK";
    doc->m_LinkSettings[0] = 0;
    for (const bool changes : {true, false}) {
        SCOPED_TRACE(changes ? "Ethernet chosen" : "the same choice again");
        doc->SetModifiedFlag(FALSE);
        {
            CScopedModalHook hook([](CWnd* wnd) {
                dynamic_cast<CButton*>(wnd->GetDlgItem(IDC_LINK_ETHERNET_RADIO))->Click();
                dynamic_cast<CButton*>(wnd->GetDlgItem(IDC_LINK_CONNECT))->Click();
            });
            Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_COMM_CONFIG);
        }
        EXPECT_EQ(doc->m_LinkSettings[0], 1);
        EXPECT_EQ(doc->IsModified(), changes);
    }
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
