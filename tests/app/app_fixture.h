// The application started headless in a private configuration folder, for
// the tests that drive the main frame.
#pragma once

#include "app/appglobals.h"
#include "app/diagramhooks.h"
#include "app/mainfrm.h"
#include "app/settingsfile.h"
#include "app/zorelapp.h"

#include "platform/file.h"
#include "platform/msgsink.h"
#include "platform/ui/app.h"
#include "platform/ui/view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Inside the run's own configuration folder, which the test main removes
        // at the end (Qt may write its own settings into the first one it saw).
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_oldConfig = old;
        std::string pattern = (m_oldConfig.empty() ? std::string("/tmp") : m_oldConfig) + "/test-XXXXXX";
        char* dir = ::mkdtemp(pattern.data());
        ASSERT_NE(dir, nullptr);
        m_dir = dir;
        ::setenv("XDG_CONFIG_HOME", dir, 1);
    }
    void TearDown() override
    {
        Stop();
        ::setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
        std::filesystem::remove_all(m_dir);
    }
    void PutSettings(const std::vector<BYTE>& bytes)
    {
        CreateDirectories(GetSettingsFolder());
        WriteFileAtomically(GetSettingsFilePath(), bytes.data(), bytes.size());
    }
    BOOL Start(std::vector<CString> args = {})
    {
        m_app = std::make_unique<CZorelApp>();
        m_app->m_arguments = std::move(args);
        // File New would open the modal Properties sheet; the tests that want it say so.
        g_bShowPropertiesAtNewFile = 0;
        return m_app->InitInstance();
    }
    CMainFrame* Frame() const { return m_app ? m_app->GetMainFrame() : nullptr; }
    void Stop()
    {
        if (!m_app)
            return;
        m_app->CloseAllDocuments(TRUE);
        if (CWnd* main = m_app->m_pMainWnd; main && main->GetSafeHwnd())
            main->DestroyWindow();
        m_app->m_pMainWnd = nullptr;
        m_app->ExitInstance();
        m_app.reset();
        g_ChineseTextMap.RemoveAll();
        g_MenuCaptionMap.RemoveAll();
        g_nLanguage = 0;
        g_bShowPropertiesAtNewFile = 1;
        AfxSetResourceLanguage(LANG_ENGLISH_US);
    }
    CDocument* NewWindowlessDoc(const char16_t* title, BOOL modified)
    {
        CDocument* d = m_app->m_pFbdTemplate->OpenDocumentFile(nullptr, FALSE);
        d->SetTitle(title);
        d->SetModifiedFlag(modified);
        return d;
    }

    std::string m_dir;
    std::string m_oldConfig;
    CRecordingMessageSink m_sink;
    CScopedMessageSink m_scope{&m_sink};
    std::unique_ptr<CZorelApp> m_app;
};

