/*
 * Runs the program from start-up to exit: it picks the language, creates the document templates
 * and the main window, opens the files of the command line and carries out the File and Help
 * commands. New and opened documents all go through the function-block template, ladder ones
 * included, so loops over the open documents walk that template alone. The menus are edited in
 * place, first by command captions and then, in a Chinese run, by the translation. One cached copy
 * of the printer settings, filled at first need, serves orientation, page set-up and the printer
 * queries. InitInstance depends on its order: language first, then printer and templates, then the
 * window, then the files.
 */
#include "app/zorelapp.h"

#include "app/appcommands.h"
#include "app/diagramhooks.h"
#include "app/helpmap.h"
#include "app/mainfrm.h"
#include "app/savealldlg.h"
#include "app/textmaps.h"

#include "document/zoreldoc.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/sysdraw.h"
#include "platform/ui/view.h"
#include "resources/app_ids.h"


#include <clocale>
#include <cmath>

// Print set-up goes straight to the framework's handler; the other commands listed here land in
// this class.
BEGIN_MESSAGE_MAP(CZorelApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, &CZorelApp::OnAppAbout)
    ON_COMMAND(ID_FILE_NEW_FBD, &CZorelApp::OnFileNewFbd)
    ON_COMMAND(ID_FILE_NEW_LAD, &CZorelApp::OnFileNewLad)
    ON_COMMAND(ID_FILE_OPEN, &CZorelApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PAGE_SETUP, &CZorelApp::OnFilePageSetup)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

namespace {

// Both shells are handed to the framework by address, so they live for the whole run; ExitInstance
// withdraws the pointers.
CAppDocumentShell g_documentShell;
CAppEditorShell g_editorShell;

// The menu bar as the menu translation edits it.
class CMenuBarCaptions : public IMenuCaptions {
public:
    // Holds the bar by reference only, so the menu must outlive this object; TranslateMenus keeps
    // both within one call.
    explicit CMenuBarCaptions(CMenu& bar) : m_bar(bar) {}
    int GetTopCount() const override { return m_bar.GetMenuItemCount(); }
    CString GetTopCaption(int top) const override { return m_bar.GetMenuString(top, MF_BYPOSITION); }
    void SetTopCaption(int top, const CString& caption) override { SetPopupCaption(m_bar, top, caption); }
    CString GetSubPopupCaption(int top, int pos) const override
    {
        CMenu* popup = m_bar.GetSubMenu(top);
        // A top entry without a popup reads as an empty caption instead of failing.
        return popup ? popup->GetMenuString(pos, MF_BYPOSITION) : CString();
    }
    void SetSubPopupCaption(int top, int pos, const CString& caption) override
    {
        if (CMenu* popup = m_bar.GetSubMenu(top))
            SetPopupCaption(*popup, pos, caption);
    }
    // Reports success only if the popup exists and at least one of its items carried the command.
    BOOL SetCommandCaption(int top, UINT id, const CString& caption) override
    {
        CMenu* popup = m_bar.GetSubMenu(top);
        return popup && popup->SetCaptionsById(id, caption) > 0;
    }

private:
    // Keeps the item's submenu.
    static void SetPopupCaption(CMenu& menu, int pos, const CString& caption)
    {
        // With MF_POPUP the third argument is the submenu handle, not a command. The present
        // handle is passed back in, otherwise changing the text would cut the popup off its item.
        CMenu* sub = menu.GetSubMenu(pos);
        menu.ModifyMenu(pos, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub ? sub->m_hMenu : nullptr), caption);
    }
    CMenu& m_bar;
};

// A menu text as a window caption: without its access key "(&A)" or "&".
CString WithoutMnemonic(CString text)
{
    const int open = text.Find(u"(&");
    // Only a single-letter key in brackets is cut out whole: in "关于(&A)" the "(&" is at 2 and the
    // ")" at 5, which is 2 + 3, so four characters go. In "&About" nothing matches here and just
    // the ampersand is dropped below.
    if (open >= 0 && text.Find(u')', open) == open + 3)
        text.Delete(open, 4);
    text.Remove(u'&');
    return text;
}

// The program's icon on the About box.
class CProgramIcon : public CWnd {
protected:
    void OnPaint() override
    {
        // The paint context has to be created even if nothing is drawn: it validates the window,
        // and without it the paint message would keep coming back.
        CPaintDC dc(this);
        if (CWinApp* app = AfxGetApp())
            DrawIcon(&dc, 0, 0, app->LoadIcon(IDR_MAINFRAME));
    }
};

// Help > About.
class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

protected:
    BOOL OnInitDialog() override
    {
        // The base class runs first, so that the controls are there to be subclassed and given
        // texts.
        CDialog::OnInitDialog();
        m_icon.SubclassDlgItem(IDC_ABOUT_ICON, this);
        CString product, text;
        product.LoadString(IDS_PRODUCT_NAME);
        SetDlgItemText(IDC_ABOUT_LINE1, u"Function block and ladder diagrams for small logic modules:");
        SetDlgItemText(IDC_ABOUT_LINE2, u"drawing, simulation, transfer and online test.");
        text.Format(u"About %s", product);
        SetWindowText(text);
        text.Format(u"%s   %s", product, u"V3.10.24");
        SetDlgItemText(IDC_ABOUT_VERSION, text);
        // The English texts are already in place, so this branch merely overwrites them; if the
        // map has no entry for the About command, the English caption stays.
        if (g_nLanguage == 1) {
            CString about, title;
            title.LoadString(IDS_APP_TITLE);
            if (g_ChineseTextMap.Lookup(ID_APP_ABOUT, about))
                SetWindowText(WithoutMnemonic(about) + u" " + title);
            SetDlgItemText(IDOK, ChineseTextOr(1, u"OK"));
            SetDlgItemText(IDC_ABOUT_LINE1, u"用于小型逻辑模块的功能块图和梯形图：");
            SetDlgItemText(IDC_ABOUT_LINE2, u"绘图、仿真、传输和在线测试。");
        }
        return TRUE;
    }

private:
    // A member, not a local, because the subclassed control needs its window object for as long as
    // the dialog is open.
    CProgramIcon m_icon;
};

} // namespace

// Null when there is no application object or it is of another class.
CZorelApp* AfxGetZorelApp() { return dynamic_cast<CZorelApp*>(AfxGetApp()); }

CZorelApp::CZorelApp() : CWinApp(u"QuoltEditor")
{
    // The language has to be settled before any resource text is loaded. A read error is only kept
    // here, and InitInstance shows it once message boxes can be used.
    m_language = ReadLanguageSetting(GetSettingsFilePath());
    g_nLanguage = m_language.language;
    AfxSetResourceLanguage(g_nLanguage == 1 ? LANG_CHINESE_SIMPLIFIED : LANG_ENGLISH_US);
}

// Null until InitInstance has set the main window, and again if creating it failed; callers test
// for that.
CMainFrame* CZorelApp::GetMainFrame() const { return DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd); }

// Returning FALSE ends the program: without a program folder, without a main window, or if none of
// the files on the command line could be opened.
BOOL CZorelApp::InitInstance()
{
    if (m_language.readError)
        AfxMessageBox(m_language.errorText, MB_ICONSTOP);
    // Qt's own dialogs and buttons (file, colour, print, message boxes) speak the run's language.
    AfxLoadQtTranslations(g_nLanguage == 1 ? "zh_CN" : nullptr);

    m_strProgramFolder = GetProgramFolder();
    if (m_strProgramFolder.IsEmpty())
        return FALSE;
    // Other code appends names directly, as in "Projects" for the save dialog, so the slash must
    // be there exactly once.
    if (m_strProgramFolder.Right(1) != u"/")
        m_strProgramFolder += u'/';

    // Called for its side effect: it loads the default printer's settings. Without them
    // SetPrinterOrientation on the next line would return with nothing changed.
    IsPrinterLandscape();
    SetPrinterOrientation(TRUE);
    std::setlocale(LC_ALL, "");
    m_cfWidget = RegisterClipboardFormat(u"Widget");

    // The key comes before the profile settings are loaded, since they are read from beneath it.
    SetRegistryKey(u"Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);

    // Set before the templates can create a document or a frame, so that both shells are in place
    // for the first one.
    SetDocumentShell(&g_documentShell);
    SetEditorShell(&g_editorShell);
    // Once added, the templates belong to the framework; the two members merely point at them.
    m_pFbdTemplate = new CMultiDocTemplate(IDR_FBDTYPE, RUNTIME_CLASS(CZorelDoc), DiagramFrameClass(),
                                           DiagramViewClass());
    AddDocTemplate(m_pFbdTemplate);
    m_pLadTemplate = new CMultiDocTemplate(IDR_LADTYPE, RUNTIME_CLASS(CZorelDoc), DiagramFrameClass(),
                                           DiagramViewClass());
    AddDocTemplate(m_pLadTemplate);

    auto* frame = new CMainFrame;
    // Set before the frame is loaded, so that GetMainFrame already answers while the window is
    // being created; a failed load clears it again.
    m_pMainWnd = frame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        m_pMainWnd = nullptr;
        return FALSE;
    }

    // The text maps must be built before the first translation looks into them. Only the start
    // menu is done here; the document menu waits for OnFileNewFbd.
    if (g_nLanguage == 1) {
        BuildChineseTextMaps();
        TranslateMenus(FALSE, 0);
    }

    // Program files dropped on the window open; the desktop entry installed
    // with the program registers the two file types.
    frame->DragAcceptFiles();

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // An embedded or automated start stops here, with no window shown and no help topics or
    // cursors loaded.
    if (cmdInfo.m_bRunEmbedded || cmdInfo.m_bRunAutomated)
        return TRUE;
    // A command line without arguments asks for a new file; this turns it into an empty main
    // window.
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew)
        cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen) {
        // One damaged file among several does not end the program.
        int opened = 0;
        m_bOpeningAtStart = TRUE;
        for (const CString& f : cmdInfo.m_fileNames)
            if (OpenDocumentFile(f))
                ++opened;
        m_bOpeningAtStart = FALSE;
        // Armed only when a document did open; the first message that passes PreTranslateMessage
        // then writes the levels.
        m_bSnapshotsDeferred = opened > 0;
        if (opened == 0)
            return FALSE;
    } else if (!ProcessShellCommand(cmdInfo)) {
        return FALSE;
    }

    BuildHelpTopicMap();
    m_hcurArrow = LoadStandardCursor(IDC_ARROW);
    m_hcurNoPin = LoadCursor(IDC_NOPIN);

    // Shown only after the files are open, so a start that fails above does not flash up a window.
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    return TRUE;
}

BOOL CZorelApp::PreTranslateMessage(MSG* pMsg)
{
    // No input reaches a program before its first undo level is written.
    if (m_bSnapshotsDeferred)
        TakeDeferredSnapshots();
    return CWinApp::PreTranslateMessage(pMsg);
}

void CZorelApp::TakeDeferredSnapshots()
{
    // Cleared before the work, so that a message handled during the snapshots cannot start them a
    // second time.
    m_bSnapshotsDeferred = FALSE;
    if (!m_pFbdTemplate)
        return;
    for (POSITION pos = m_pFbdTemplate->GetFirstDocPosition(); pos;)
        if (auto* doc = dynamic_cast<CZorelDoc*>(m_pFbdTemplate->GetNextDoc(pos)))
            doc->m_UndoManager.TakeDeferredSnapshot();
}

int CZorelApp::ExitInstance()
{
    // The exit code is kept while the shells are withdrawn, which happens only after the base
    // class has shut down.
    const int code = CWinApp::ExitInstance();
    SetDocumentShell(nullptr);
    SetEditorShell(nullptr);
    AfxLoadQtTranslations(nullptr);
    return code;
}

CDocument* CZorelApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (!m_pFbdTemplate)
        return nullptr;
    // A program already open is shown instead of being read again.
    for (POSITION pos = m_pFbdTemplate->GetFirstDocPosition(); pos;) {
        CDocument* doc = m_pFbdTemplate->GetNextDoc(pos);
        // Paths are compared as text. An untitled document has an empty path and is passed over.
        if (!doc->GetPathName().IsEmpty() && doc->GetPathName() == CString(lpszFileName)) {
            POSITION vp = doc->GetFirstViewPosition();
            if (CView* view = doc->GetNextView(vp))
                if (CFrameWnd* f = view->GetParentFrame())
                    f->ActivateFrame();
            // The document found counts as a success for the callers, which test the result for
            // null.
            return doc;
        }
    }
    // Ladder files take this template as well; the ladder template only supplies texts.
    return m_pFbdTemplate->OpenDocumentFile(lpszFileName, TRUE);
}

// ---------------------------------------------------------------- menus

CMenu* CZorelApp::GetAppMenu(BOOL bDocumentMenu) const
{
    if (bDocumentMenu)
        return m_pFbdTemplate ? CMenu::FromHandle(m_pFbdTemplate->m_hMenuShared) : nullptr;
    CMainFrame* frame = GetMainFrame();
    return frame ? CMenu::FromHandle(frame->m_hMenuDefault) : nullptr;
}

void CZorelApp::TranslateMenus(BOOL bDocumentMenu, int nFirstPopup)
{
    // Null is normal here, for example before the templates or the main window exist.
    CMenu* bar = GetAppMenu(bDocumentMenu);
    if (!bar)
        return;
    // The menus here carry no system menu of a maximised child: File comes first.
    if (nFirstPopup > 0 && bar->GetSubMenu(0) && bar->GetMenuString(0, MF_BYPOSITION) == u"&File")
        nFirstPopup = 0;
    CMenuBarCaptions captions(*bar);
    TranslateMenuCaptions(captions, bDocumentMenu, nFirstPopup);
    if (m_pMainWnd)
        m_pMainWnd->DrawMenuBar();
}

void CZorelApp::AdjustDocumentMenu()
{
    CMenu* bar = GetAppMenu(TRUE);
    if (!bar)
        return;
    for (UINT id : {ID_TOOLS_DOWNLOAD, ID_TOOLS_UPLOAD, ID_TOOLS_CLOCK}) {
        CString text;
        if (g_nLanguage == 1)
            g_ChineseTextMap.Lookup(static_cast<WORD>(id), text);
        else
            text.LoadString(id);
        // A text that is missing from the map or the resources leaves the present caption alone.
        if (!text.IsEmpty())
            bar->SetCaptionsById(id, text);
    }
    bar->RemoveMenu(ID_OPTIONS_SELECT_HARDWARE, MF_BYCOMMAND);
    if (m_pMainWnd)
        m_pMainWnd->DrawMenuBar();
}

// ---------------------------------------------------------------- commands

void CZorelApp::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.DoModal();
}

void CZorelApp::OnFileNewFbd()
{
    if (!m_pFbdTemplate)
        return;
    // A null name asks the template for a new, untitled document.
    m_pFbdTemplate->OpenDocumentFile(nullptr, TRUE);
    AdjustDocumentMenu();
    // Document windows share one menu, so it is translated a single time. The caption changes of
    // AdjustDocumentMenu come first.
    if (g_nLanguage == 1 && !m_bDocMenuTranslated) {
        TranslateMenus(TRUE, 1);
        m_bDocMenuTranslated = TRUE;
    }
    if (g_bShowPropertiesAtNewFile && m_pMainWnd)
        m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PROPERTIES);
}

void CZorelApp::OnFileNewLad()
{
    // The mode is left in the frame before the common path creates the document; 2 is the value
    // DoPromptProjectFile tests for ladder.
    if (CMainFrame* frame = GetMainFrame())
        frame->m_nNewDocMode = 2;
    OnFileNewFbd();
}

void CZorelApp::OnFileOpen()
{
    CString fbdName, ladName;
    if (m_pFbdTemplate)
        m_pFbdTemplate->GetDocString(fbdName, CDocTemplate::fileNewName);
    if (m_pLadTemplate)
        m_pLadTemplate->GetDocString(ladName, CDocTemplate::fileNewName);
    CString filter = ProjectFileFilter(fbdName, ladName);

    // The dialog starts without a chosen folder.
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT, filter,
                    m_pMainWnd);
    if (dlg.DoModal() != IDOK)
        return;
    std::vector<CString> files;
    for (POSITION pos = dlg.GetStartPosition(); pos;)
        files.push_back(dlg.GetNextPathName(pos));
    // Opening goes through OpenDocumentFile, so picking a file that is already open just brings it
    // forward and still counts as opened.
    const int opened = OpenProjectFiles(files, [this](const CString& f) { return OpenDocumentFile(f); });
    if (opened > 0)
        AdjustDocumentMenu();
}

BOOL CZorelApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                 CDocTemplate* pTemplate)
{
    return DoPromptProjectFile(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

BOOL CZorelApp::DoPromptProjectFile(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                    CDocTemplate* pTemplate)
{
    CString title;
    title.LoadString(nIDSTitle);
    CString filter, defExt;
    if (pTemplate) {
        CString name, ext;
        pTemplate->GetDocString(name, CDocTemplate::filterName);
        pTemplate->GetDocString(ext, CDocTemplate::filterExt);
        // With an extension of ".qfb" the filter becomes "name|*.qfb|" and the default extension
        // "qfb", without its dot.
        filter = name + u"|*" + ext + u"|";
        defExt = ext.Mid(1);
        CMainFrame* frame = GetMainFrame();
        CView* view = frame ? frame->GetActiveDiagramView() : nullptr;
        auto* doc = view ? dynamic_cast<CZorelDoc*>(view->GetDocument()) : nullptr;
        // The template passed in may be the function-block one even for a ladder diagram, so the
        // active document's mode decides and the texts are swapped.
        if (doc && doc->m_nMode == 2) {
            CString ladExt;
            ladExt.LoadString(IDS_LAD_EXT);
            filter.Replace(u".qfb", ladExt);
            filter.Replace(u"Function Block", u"Ladder");
            defExt = ladExt.Mid(1);
        }
    }
    CString all;
    all.LoadString(AFX_IDS_ALLFILTER);
    // The filter list has to end in a double bar.
    filter += all + u"|*.*||";

    CFileDialog dlg(bOpenFileDialog, defExt.IsEmpty() ? nullptr : defExt.GetString(), fileName,
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags, filter, m_pMainWnd);
    // The dialog structure holds plain pointers, so this string and the title must stay alive
    // until DoModal returns.
    const CString projects = m_strProgramFolder + u"Projects";
    dlg.m_ofn.lpstrTitle = title.IsEmpty() ? nullptr : title.GetString();
    dlg.m_ofn.lpstrInitialDir = projects;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // The caller's name is replaced only on OK; after a cancel it is as before.
    fileName = dlg.GetPathName();
    return TRUE;
}

BOOL CZorelApp::SaveAllModified()
{
    if (!m_pFbdTemplate)
        return TRUE;
    // The callback shows the dialog and hands the user's choices back in the list; FALSE from it
    // reports a cancel.
    return SaveAllModifiedDocuments(*m_pFbdTemplate, [this](std::vector<SaveAllEntry>& entries) {
        CSaveAllDlg dlg(m_pMainWnd);
        for (const SaveAllEntry& e : entries)
            dlg.AddDocument(e.title);
        if (dlg.DoModal() != IDOK)
            return FALSE;
        entries = dlg.m_entries;
        return TRUE;
    });
}

BOOL CZorelApp::OnIdle(LONG lCount)
{
    // The base class does its idle work first, and its answer is what each exit returns, so the
    // status bar never asks for more idle time.
    const BOOL more = CWinApp::OnIdle(lCount);
    CMainFrame* frame = GetMainFrame();
    if (!frame || !frame->m_wndStatusBar.GetSafeHwnd())
        return more;
    CStatusBar& bar = frame->m_wndStatusBar;
    const int index = bar.CommandToIndex(ID_INDICATOR_ZOOM);
    if (index < 0)
        return more;
    // Without an active diagram the pane reads 100%; a factor of 0.75 reads 75%.
    int zoom = 100;
    if (CView* view = frame->GetActiveDiagramView())
        if (auto* doc = dynamic_cast<CZorelDoc*>(view->GetDocument()))
            zoom = static_cast<int>(doc->m_fZoom * 100);
    CString text;
    text.Format(IDS_ZOOM, zoom);
    text += u"%";
    // Idle runs very often, so the pane is resized and repainted only when its text really
    // changes.
    if (text != bar.GetPaneText(index)) {
        UINT id, style;
        int cx;
        bar.GetPaneInfo(index, id, style, cx);
        CClientDC dc(&bar);
        bar.SetPaneInfo(index, id, style, dc.GetTextExtent(text).cx);
        bar.SetPaneText(index, text);
    }
    return more;
}

// ---------------------------------------------------------------- printing

BOOL CZorelApp::HasDefaultPrinter() const
{
    // Asks the system anew instead of using the cached settings, so a printer added or removed
    // during the run is noticed.
    CPrintDialog pd(FALSE);
    if (!pd.GetDefaults())
        return FALSE;
    CString name = pd.GetDeviceName();
    return !name.Trim().IsEmpty();
}

BOOL CZorelApp::LoadPrinterDefaults()
{
    if (m_pDevMode)
        return TRUE;
    CPrintDialog pd(FALSE);
    if (!pd.GetDefaults())
        return FALSE;
    // A copy of its own, because the original belongs to the dialog object.
    m_pDevMode = std::make_unique<DEVMODE>(*pd.GetDevMode());
    return TRUE;
}

BOOL CZorelApp::IsPrinterLandscape()
{
    // FALSE can mean portrait or no printer at all.
    return LoadPrinterDefaults() && m_pDevMode->dmOrientation == DMORIENT_LANDSCAPE;
}

void CZorelApp::SetPrinterOrientation(BOOL bLandscape)
{
    // Works on settings already loaded and does not load them itself.
    if (!m_pDevMode)
        return;
    // The field mask tells the driver which members count; without this bit the orientation may be
    // ignored.
    m_pDevMode->dmFields |= DM_ORIENTATION;
    m_pDevMode->dmOrientation = bLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    m_bLandscape = bLandscape;
}

CString CZorelApp::GetDefaultPrinterName() { return LoadPrinterDefaults() ? m_pDevMode->dmDeviceName : CString(); }

CString CZorelApp::GetDefaultFormName() { return LoadPrinterDefaults() ? m_pDevMode->dmFormName : CString(); }

void CZorelApp::OnFilePageSetup() { PageSetup(); }

BOOL CZorelApp::GetPrinterDeviceDefaults(DEVMODE* pDevMode)
{
    if (!LoadPrinterDefaults())
        return FALSE;
    *pDevMode = *m_pDevMode;
    return TRUE;
}

void CZorelApp::SelectPrinterDevMode(const DEVMODE& devMode)
{
    // The copy is complete before the old settings are released, so the argument may even be the
    // current settings.
    m_pDevMode = std::make_unique<DEVMODE>(devMode);
    m_bLandscape = m_pDevMode->dmOrientation == DMORIENT_LANDSCAPE;
}

void CZorelApp::PageSetup()
{
    if (!HasDefaultPrinter()) {
        AfxMessageBox(IDS_NO_PRINTER, MB_ICONINFORMATION);
        return;
    }
    CPageSetupDialog dlg(PSD_MARGINS | PSD_INWININIINTLMEASURE, m_pMainWnd);
    // The dialog opens with the program's own settings, not the system's.
    if (LoadPrinterDefaults())
        dlg.SetDevMode(*m_pDevMode);
    if (dlg.DoModal() != IDOK)
        return;
    SelectPrinterDevMode(*dlg.GetDevMode());
    CRect chosen, minimum;
    dlg.GetMargins(&chosen, &minimum);
    // The documents keep thousandths of a millimetre, whatever unit the dialog's locale used.
    const bool metric = (dlg.m_psd.Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0;
    // Hundredths of a millimetre need a factor of 10: 2500 gives 25000. Thousandths of an inch
    // need 25.4: 1000 gives 25400, rounded to the nearest.
    const auto toThousandthsMm = [metric](LONG v) {
        return metric ? static_cast<int>(v * 10) : static_cast<int>(std::lround(v * 25.4));
    };
    const CRect margins(toThousandthsMm(chosen.left), toThousandthsMm(chosen.top), toThousandthsMm(chosen.right),
                        toThousandthsMm(chosen.bottom));
    // The margins reach the documents open at this moment and are not stored in the application.
    if (m_pFbdTemplate)
        for (POSITION pos = m_pFbdTemplate->GetFirstDocPosition(); pos;)
            if (auto* doc = dynamic_cast<CZorelDoc*>(m_pFbdTemplate->GetNextDoc(pos)))
                doc->m_rectMargins = margins;
}
