// The application object: start-up and shut-down, the two document
// templates, the application-wide commands and the printer queries.
#pragma once

#include "app/appglobals.h"
#include "app/settingsfile.h"

#include "platform/ui/app.h"
#include "platform/ui/commondlg.h"

#include <memory>

class CMultiDocTemplate;
class CMainFrame;
class CMenu;

class CZorelApp : public CWinApp {
public:
    // Reads the settings file: the language of this run.
    CZorelApp();

    CMultiDocTemplate* m_pFbdTemplate = nullptr; // every document of the run lives here
    CMultiDocTemplate* m_pLadTemplate = nullptr; // lends its texts to the file dialogs
    HCURSOR m_hcurArrow = nullptr;
    HCURSOR m_hcurNoPin = nullptr;
    CString m_strProgramFolder; // with a trailing '/'
    BOOL m_bDocMenuTranslated = FALSE;
    UINT m_cfWidget = 0;
    BOOL m_bLandscape = FALSE;
    // While the command line's programs open: their first undo levels wait
    // for the window (its first paint, or the first input, writes them).
    BOOL m_bOpeningAtStart = FALSE;

    BOOL InitInstance() override;
    int ExitInstance() override;
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;
    BOOL SaveAllModified() override;
    BOOL OnIdle(LONG lCount) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Writes the undo levels the start-up put off.
    void TakeDeferredSnapshots();
    // Save As of a document.
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                          CDocTemplate* pTemplate) override;
    BOOL DoPromptProjectFile(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                             CDocTemplate* pTemplate);

    // Gives the start menu or the document menu its Chinese captions.
    void TranslateMenus(BOOL bDocumentMenu, int nFirstPopup);
    // The start menu (FALSE) or the menu that every document window shows (TRUE).
    CMenu* GetAppMenu(BOOL bDocumentMenu) const;
    UINT GetWidgetClipboardFormat() const { return m_cfWidget; }
    CMainFrame* GetMainFrame() const;

    // Printer queries of the page set-up and printing.
    BOOL HasDefaultPrinter() const;
    BOOL IsPrinterLandscape();
    void SetPrinterOrientation(BOOL bLandscape);
    CString GetDefaultPrinterName();
    CString GetDefaultFormName();
    void PageSetup();
    BOOL GetPrinterDeviceDefaults(DEVMODE* pDevMode) override;
    void SelectPrinterDevMode(const DEVMODE& devMode) override;
    // The application's printer settings; null until the default printer was read.
    std::unique_ptr<DEVMODE> m_pDevMode;

    void OnAppAbout();
    void OnFileNewFbd();
    void OnFileNewLad();
    void OnFileOpen();
    void OnFilePageSetup();

protected:
    // After a document was made or opened: the module commands' captions and
    // no "Select hardware" in the menu bar.
    void AdjustDocumentMenu();
    // Reads the default printer's settings once; FALSE without a printer.
    BOOL LoadPrinterDefaults();

    // The settings file as read by the constructor; a read error is shown at start-up.
    LanguageSetting m_language;
    BOOL m_bSnapshotsDeferred = FALSE;

    DECLARE_MESSAGE_MAP()
};

CZorelApp* AfxGetZorelApp();
