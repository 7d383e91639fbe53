// The application object: start-up, the message loop with idle processing,
// documents and templates, the recent-file list, profile settings, the
// command line, cursors and message boxes.
#pragma once

#include "platform/ui/wnd.h"

#include <QApplication>

#include <memory>

class CDocTemplate;
class CFrameWnd;
struct DEVMODE;

// Cursor ids of the system.
constexpr UINT IDC_ARROW = 32512;
constexpr UINT IDC_IBEAM = 32513;
constexpr UINT IDC_WAIT = 32514;
constexpr UINT IDC_CROSS = 32515;
constexpr UINT IDC_UPARROW = 32516;
constexpr UINT IDC_SIZENWSE = 32642;
constexpr UINT IDC_SIZENESW = 32643;
constexpr UINT IDC_SIZEWE = 32644;
constexpr UINT IDC_SIZENS = 32645;
constexpr UINT IDC_SIZEALL = 32646;
constexpr UINT IDC_NO = 32648;
constexpr UINT IDC_HAND = 32649;
constexpr UINT IDC_APPSTARTING = 32650;

// The cursor shown over the window being handled (or under the mouse);
// returns the previous one. nullptr hides nothing and keeps the current one.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
// An animated cursor file is not read: the "no" cursor stands in for it.
HCURSOR LoadCursorFromFile(LPCTSTR path);
BOOL DestroyCursor(HCURSOR) ;
BOOL DestroyIcon(HICON);

// The command line: program files to open and the standard switches.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
    virtual ~CCommandLineInfo() = default;
    // One argument; bFlag when it was a switch (without its "-", "--" or "/").
    virtual void ParseParam(const char16_t* pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;            // the first file
    std::vector<CString> m_fileNames; // every file, in order
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
    std::vector<CString> m_ignoredSwitches;

private:
    int m_nPrintToArgs = 0; // arguments still owed to /pt
};

// A list of recently used files, kept in the profile.
class CRecentFileList {
public:
    CRecentFileList(UINT nStart, const char16_t* lpszSection, const char16_t* lpszEntryFormat, int nSize);
    int GetSize() const { return m_nSize; }
    const CString& operator[](int n) const { return m_names[static_cast<size_t>(n)]; }
    // Puts the path first, removing it further down and dropping the oldest.
    void Add(const char16_t* lpszPathName);
    void Remove(int nIndex);
    BOOL GetDisplayName(CString& strName, int nIndex, const char16_t* lpszCurDir, int nCurDir, BOOL bAtLeastName = TRUE) const;
    void ReadList();
    void WriteList();
    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;

private:
    int m_nSize;
    std::vector<CString> m_names;
};

class CWinApp : public CCmdTarget, public IDocumentHost {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(const char16_t* lpszAppName = nullptr);
    ~CWinApp() override;

    CWnd* m_pMainWnd = nullptr;
    CString m_pszAppName;
    CString m_pszExeName;
    CString m_pszRegistryKey;
    CString m_pszProfileName; // the profile file (in the settings folder)
    CString m_pszHelpFilePath;
    std::vector<CString> m_arguments; // the command line, without the program
    int m_nCmdShow = SW_SHOWNORMAL;
    std::unique_ptr<CDocManager> m_pDocManager;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;

    // ---- life
    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();
    // Called when the queue is empty: lCount 0 updates the bars of the main window.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL IsIdleMessage(MSG* pMsg);

    // ---- documents
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    int GetOpenDocumentCount() const;
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                          CDocTemplate* pTemplate) override;
    void AddToRecentFileList(const CString& pathName) override;
    void DoWaitCursor(int nCode) override;
    void BeginWaitCursor() { DoWaitCursor(1); }
    void EndWaitCursor() { DoWaitCursor(-1); }

    // ---- profile: "<settings folder>/<profile file>", sections of name=value
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // Where the profile lives: $XDG_CONFIG_HOME (or ~/.config) / "QuoltProperty".
    static CString GetSettingsFolder();
    CString GetProfilePath() const;

    // ---- command line
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // ---- printer
    // The printer settings of print jobs (the default printer's here); FALSE without a printer.
    virtual BOOL GetPrinterDeviceDefaults(DEVMODE* pDevMode);
    // Print Setup chose a printer for the application's print jobs.
    virtual void SelectPrinterDevMode(const DEVMODE& devMode);

    // ---- cursors
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(UINT nID) const;
    HICON LoadIcon(UINT nIDResource) const;

    // ---- commands
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    BOOL OnOpenRecentFile(UINT nID);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    // Run by the loop when it is about to idle (tests call it directly).
    void RunIdle();

protected:
    void ReadProfile();
    void WriteProfile();
    std::map<CString, std::map<CString, CString>> m_profile;
    CWinApp* m_pPrevApp;
    IDocumentHost* m_pPrevHost;
    bool m_bProfileRead = false;
    int m_nWaitCursorCount = 0;

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// The Qt application of the program: it runs the loop's pre-translation of
// input and the idle processing. Tests make one too.
class QfApplication : public QApplication {
public:
    QfApplication(int& argc, char** argv);
    ~QfApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;
    void ScheduleIdle();

private:
    class QTimer* m_idleTimer;
};

// Shows message boxes with Qt (icons, OK/Cancel/Yes/No/Retry/Abort/Ignore).
class CQtMessageSink : public IMessageSink {
public:
    int MessageBox(const CString& text, const CString& caption, UINT type) override;
};

// Qt's own dialog and button texts in a language ("zh_CN"), from Qt's
// translations; nullptr goes back to English. FALSE when they are not installed.
BOOL AfxLoadQtTranslations(const char* locale);

// Opens a file with the desktop's default program for its type; FALSE when
// nothing could open it.
BOOL AfxShellOpenFile(const CString& path);

// main(): makes the Qt application, runs the application object's start-up,
// loop and exit, and returns its exit code.
int AfxWinMain(int argc, char** argv);
// Sets up fonts and font substitutions of the program on the Qt side (AfxWinMain and tests).
void AfxInitQtEnvironment();
