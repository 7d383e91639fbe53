/*
 * Runs the application on top of Qt: AfxWinMain creates the Qt application, passes the arguments
 * to the CWinApp object already registered in g_pApp, initialises it and enters its loop.
 * QfApplication::notify turns Qt input into messages, offers them to CWinApp::PreTranslateMessage
 * before the widgets see them, and schedules the idle work that refreshes the command UI. Document
 * commands go through a document manager that exists once a template is added. Settings live in a
 * map that is read on first use and written out on each change; the recent files are stored there
 * too.
 */
#include "platform/ui/app.h"

#include "platform/ui/commondlg.h"
#include "platform/ui/controls_defs.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/qtclipboard.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/qtglue_p.h"
#include "platform/ui/view.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QLibraryInfo>
#include <QTranslator>
#include <QUrl>

#include <unordered_map>

// ---------------------------------------------------------------- globals

namespace {
// Set by the CWinApp constructor and handed back to the previous object by the destructor. Null
// until a first application object exists, which is why the accessors and AfxPreTranslateMessage
// test it.
CWinApp* g_pApp = nullptr;
}

CWinApp* AfxGetApp() { return g_pApp; }
CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }
HINSTANCE AfxGetInstanceHandle() { return g_pApp; }
HINSTANCE AfxGetResourceHandle() { return g_pApp; }

// Without an application object there is no main window to stop at, so the walk gets a null stop
// window.
BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    if (CWinApp* app = AfxGetApp())
        return app->PreTranslateMessage(pMsg);
    return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

// ---------------------------------------------------------------- cursors

struct CCursorHandle {
    // The cursor sits in a heap object whose address serves as the handle, so a handle stays valid
    // and comparable while the cache maps grow.
    QCursor cursor;
};
struct CIconHandle {
    QIcon icon;
};

QIcon AfxIconOf(HICON hIcon) { return hIcon ? hIcon->icon : QIcon(); }

namespace {
// The last non-null cursor given to SetCursor, whether or not a widget was found to show it; null
// before the first call.
HCURSOR g_currentCursor = nullptr;

// Returns the same handle for the same id on every call, so callers may compare handles.
const CCursorHandle* StandardCursor(UINT id)
{
    // Kept for the whole run (handles are never freed).
    static auto& cursors = *new std::unordered_map<UINT, std::unique_ptr<CCursorHandle>>;
    auto it = cursors.find(id);
    if (it != cursors.end())
        return it->second.get();
    Qt::CursorShape shape;
    switch (id) {
    case IDC_IBEAM: shape = Qt::IBeamCursor; break;
    case IDC_WAIT: shape = Qt::WaitCursor; break;
    case IDC_CROSS: shape = Qt::CrossCursor; break;
    case IDC_UPARROW: shape = Qt::UpArrowCursor; break;
    case IDC_SIZENWSE: shape = Qt::SizeFDiagCursor; break;
    case IDC_SIZENESW: shape = Qt::SizeBDiagCursor; break;
    case IDC_SIZEWE: shape = Qt::SizeHorCursor; break;
    case IDC_SIZENS: shape = Qt::SizeVerCursor; break;
    case IDC_SIZEALL: shape = Qt::SizeAllCursor; break;
    case IDC_NO: shape = Qt::ForbiddenCursor; break;
    case IDC_HAND: shape = Qt::PointingHandCursor; break;
    case IDC_APPSTARTING: shape = Qt::BusyCursor; break;
    // Ids without a case get the arrow, but each is cached under its own id and so has a handle of
    // its own.
    default: shape = Qt::ArrowCursor; break;
    }
    auto* h = new CCursorHandle{QCursor(shape)};
    cursors.emplace(id, std::unique_ptr<CCursorHandle>(h));
    return h;
}
} // namespace

// Records the cursor and applies it to one widget, returning the previous handle so that a caller
// can put it back. A null handle changes nothing and just reports the current one.
HCURSOR SetCursor(HCURSOR hCursor)
{
    const HCURSOR old = g_currentCursor;
    if (!hCursor)
        return old;
    g_currentCursor = hCursor;
    // The widget is sought in order: the window holding the capture, the window of the message
    // being handled, then whatever lies under the pointer. Qt stores a cursor per widget, so the
    // shape stays on that widget until it is set again.
    QWidget* target = nullptr;
    if (CWnd* cap = CWnd::GetCapture())
        target = cap->GetClientWidget();
    if (!target) {
        if (const MSG* m = CWnd::GetCurrentMessage())
            if (CWnd* w = CWnd::FromHandle(m->hwnd))
                target = w->GetClientWidget();
    }
    if (!target)
        target = QApplication::widgetAt(QCursor::pos());
    if (target)
        target->setCursor(hCursor->cursor);
    return old;
}

HCURSOR GetCursor() { return g_currentCursor; }

HCURSOR LoadCursorFromFile(LPCTSTR) { return StandardCursor(IDC_NO); }
// Handles are shared by all callers of an id and stay in the caches for the whole run, so
// destroying one leaves it valid for the others.
BOOL DestroyCursor(HCURSOR) { return TRUE; }
BOOL DestroyIcon(HICON) { return TRUE; }

HCURSOR CWinApp::LoadStandardCursor(UINT nID) const { return StandardCursor(nID); }

// Builds a cursor from the embedded image of that id and caches it. If the image is missing or
// cannot be decoded the standard arrow is returned and nothing is cached under the id, so the next
// call tries again.
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    static auto& cursors = *new std::unordered_map<UINT, std::unique_ptr<CCursorHandle>>;
    auto it = cursors.find(nIDResource);
    if (it != cursors.end())
        return it->second.get();
    const ImageResource* img = AfxFindImage(kImageCursor, nIDResource);
    if (!img)
        return StandardCursor(IDC_ARROW);
    QPixmap pm;
    pm.loadFromData(img->data, static_cast<uint>(img->size));
    if (pm.isNull())
        return StandardCursor(IDC_ARROW);
    auto* h = new CCursorHandle{QCursor(pm, img->hotX, img->hotY)};
    cursors.emplace(nIDResource, std::unique_ptr<CCursorHandle>(h));
    return h;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    static auto& icons = *new std::unordered_map<UINT, std::unique_ptr<CIconHandle>>;
    auto it = icons.find(nIDResource);
    if (it != icons.end())
        return it->second.get();
    QPixmap pm;
    if (const ImageResource* img = AfxFindImage(kImageIcon, nIDResource))
        pm.loadFromData(img->data, static_cast<uint>(img->size));
    auto* h = new CIconHandle{QIcon(pm)};
    icons.emplace(nIDResource, std::unique_ptr<CIconHandle>(h));
    return h;
}

// ---------------------------------------------------------------- command line

void CCommandLineInfo::ParseParam(const char16_t* pszParam, BOOL bFlag, BOOL)
{
    const CString p(pszParam);
    // For "-pt a.txt P D O" the switch sets the counter to 3. a.txt still finds m_strFileName
    // empty and is taken as the file below; then P arrives at 3 as the printer, D at 2 as the
    // driver and O at 1 as the port. With the counter at 0, further names are files again.
    if (!bFlag && m_nPrintToArgs > 0 && !m_strFileName.IsEmpty()) {
        // /pt file printer driver port
        if (m_nPrintToArgs == 3)
            m_strPrinterName = p;
        else if (m_nPrintToArgs == 2)
            m_strDriverName = p;
        else
            m_strPortName = p;
        --m_nPrintToArgs;
        return;
    }
    if (bFlag) {
        // Switches are compared in lower case; one that matches nothing is kept in
        // m_ignoredSwitches as it was typed.
        CString s(p);
        s.MakeLower();
        if (s == u"pt") {
            m_nShellCommand = FilePrintTo;
            m_nPrintToArgs = 3;
        } else if (s == u"p")
            m_nShellCommand = FilePrint;
        else if (s == u"register" || s == u"regserver")
            m_nShellCommand = AppRegister;
        else if (s == u"unregister" || s == u"unregserver")
            m_nShellCommand = AppUnregister;
        else if (s == u"dde")
            m_nShellCommand = FileDDE;
        else if (s == u"embedding") {
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else if (s == u"automation") {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        } else if (s == u"nologo")
            m_bShowSplash = FALSE;
        else
            m_ignoredSwitches.push_back(p);
        return;
    }
    m_fileNames.push_back(p);
    if (m_strFileName.IsEmpty())
        m_strFileName = p;
    // Only the default command becomes an open. A print switch given before the file must keep its
    // command, or the file would be opened instead of printed.
    if (m_nShellCommand == FileNew)
        m_nShellCommand = FileOpen;
}

// ---------------------------------------------------------------- recent files

CRecentFileList::CRecentFileList(UINT nStart, const char16_t* lpszSection, const char16_t* lpszEntryFormat, int nSize)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat), m_nSize(std::max(nSize, 0)),
      m_names(static_cast<size_t>(std::max(nSize, 0)))
{
}

void CRecentFileList::Add(const char16_t* lpszPathName)
{
    // A list of size 0 has to leave here, because end() - 1 below needs at least one element.
    if (!lpszPathName || !*lpszPathName || m_nSize == 0)
        return;
    const CString path = AfxFullPath(CString(lpszPathName));
    auto it = std::find(m_names.begin(), m_names.end(), path);
    if (it == m_names.end())
        it = m_names.end() - 1; // the oldest falls off
    // Moves the found slot to the front and shifts those before it down by one. From [A, B, C],
    // adding B gives [B, A, C]; adding D takes C's slot, rotates to [C, A, B] and then overwrites
    // the front, giving [D, A, B].
    std::rotate(m_names.begin(), it, it + 1);
    m_names.front() = path;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    m_names.erase(m_names.begin() + nIndex);
    // Refills the end with an empty name, so that m_names keeps exactly m_nSize elements; the
    // index checks test m_nSize and not the vector.
    m_names.emplace_back();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, const char16_t* lpszCurDir, int, BOOL) const
{
    // An empty slot counts as no entry, so callers can loop over all slots and skip those that
    // return FALSE. Of a path of 61 or more characters the last 57 are shown behind three dots, 60
    // in all.
    if (nIndex < 0 || nIndex >= m_nSize || m_names[static_cast<size_t>(nIndex)].IsEmpty())
        return FALSE;
    const CString& path = m_names[static_cast<size_t>(nIndex)];
    // In the current folder the name alone; long paths keep their end.
    if (lpszCurDir && *lpszCurDir && PathFolder(path) == CString(lpszCurDir))
        strName = PathFindFileName(path);
    else if (path.GetLength() > 60)
        strName = CString(u"...") + path.Right(57);
    else
        strName = path;
    return TRUE;
}

void CRecentFileList::ReadList()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        // Entry names count from 1: with the format "File%d", slot 0 is File1. WriteList has to
        // number the slots the same way.
        entry.Format(m_strEntryFormat, i + 1);
        m_names[static_cast<size_t>(i)] = app->GetProfileString(m_strSectionName, entry, u"");
    }
    // No gaps: entries move up.
    std::stable_partition(m_names.begin(), m_names.end(), [](const CString& s) { return !s.IsEmpty(); });
}

void CRecentFileList::WriteList()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        const CString& v = m_names[static_cast<size_t>(i)];
        // A null value deletes the entry, so names left from a longer list do not come back at the
        // next ReadList.
        app->WriteProfileString(m_strSectionName, entry, v.IsEmpty() ? nullptr : v.GetString());
    }
}

// ---------------------------------------------------------------- CWinApp

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
    ON_COMMAND_EX(ID_FILE_MRU_FILE1, &CWinApp::OnOpenRecentFile)
    ON_COMMAND_EX(ID_FILE_MRU_FILE2, &CWinApp::OnOpenRecentFile)
    ON_COMMAND_EX(ID_FILE_MRU_FILE3, &CWinApp::OnOpenRecentFile)
    ON_COMMAND_EX(ID_FILE_MRU_FILE4, &CWinApp::OnOpenRecentFile)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char16_t* lpszAppName) : m_pPrevApp(g_pApp), m_pPrevHost(AfxGetDocumentHost())
{
    // The initialiser list has already saved the previous application and document host. The
    // destructor restores them, so nested application objects have to be destroyed in reverse
    // order of construction.
    g_pApp = this;
    if (lpszAppName)
        m_pszAppName = lpszAppName;
    AfxSetDocumentHost(this);
}

CWinApp::~CWinApp()
{
    // The document manager goes first, while this object is still the registered application and
    // document host, so that code run by its teardown can still reach them.
    m_pDocManager.reset();
    // A second application object (tests) hands back to the first.
    if (AfxGetDocumentHost() == this)
        AfxSetDocumentHost(m_pPrevHost);
    if (g_pApp == this)
        g_pApp = m_pPrevApp;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

// Stores the recent files. Run calls it after the loop, and AfxWinMain calls it when
// initialisation fails, so it must also work when startup stopped half way.
int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return 0;
}

int CWinApp::Run()
{
    int code = 0;
    // A quit requested before the loop starts would be missed by exec(), so it is taken here and
    // the loop is skipped with its code. The loop is also skipped without a main window or a Qt
    // application.
    if (!AfxTakePendingQuit(&code) && m_pMainWnd && QCoreApplication::instance()) {
        AfxSetMainLoopRunning(true);
        code = QCoreApplication::exec();
        AfxSetMainLoopRunning(false);
    }
    const int exitCode = ExitInstance();
    // A non-zero result of ExitInstance wins over the loop's code: with 3 from the loop and 0 from
    // ExitInstance the program ends with 3.
    return exitCode ? exitCode : code;
}

// Command items are refreshed on the first pass of a round only. FALSE says that no further passes
// are wanted.
BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        if (auto* f = DYNAMIC_DOWNCAST(CFrameWnd, m_pMainWnd); f && IsWindow(f->m_hWnd))
            f->OnIdleUpdateCmdUI();
    }
    return FALSE;
}

void CWinApp::RunIdle()
{
    LONG n = 0;
    // An override of OnIdle that keeps returning TRUE is called with 0 to 15 and then cut off, so
    // one round makes at most 16 calls and control returns to the event loop.
    while (OnIdle(n++) && n < 16) {
    }
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg) { return pMsg->message != WM_TIMER && pMsg->message != WM_PAINT; }

static bool IsKeyboardMessage(UINT m)
{
    return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}

static bool IsFunctionKey(const MSG* pMsg)
{
    // WM_CHAR carries a character and not a key code: 'p' is 0x70, the same value as VK_F1, and
    // must not pass for a function key.
    return pMsg->message != WM_CHAR && pMsg->wParam >= VK_F1 && pMsg->wParam < VK_F1 + 24;
}

// The outermost dialog (dialog, page or property sheet) around the window a
// key was typed in, when the key is one that dialog uses: it goes to the
// focused control and never to the frame's accelerators. Null for other keys
// and for windows outside any dialog.
static CWnd* DialogUsingKey(const MSG* pMsg, const CWnd* main)
{
    const UINT m = pMsg->message;
    if (!IsKeyboardMessage(m))
        return nullptr;
    CWnd* target = CWnd::FromHandle(pMsg->hwnd);
    CWnd* dialog = nullptr;
    // The climb goes on after a match, so a page inside a property sheet yields the sheet. It ends
    // after the first window without WS_CHILD, so the owner of a popup dialog is not taken for a
    // part of it.
    for (CWnd* w = target; w && w != main && IsWindow(w->m_hWnd); w = w->GetParent()) {
        if (w->IsKindOf(RUNTIME_CLASS(CDialog)) || w->IsKindOf(RUNTIME_CLASS(CPropertySheet)))
            dialog = w;
        if (!(w->GetStyle() & WS_CHILD))
            break;
    }
    if (!dialog)
        return nullptr;
    const UINT key = static_cast<UINT>(pMsg->wParam);
    // The control with the focus tells through WM_GETDLGCODE which keys it needs. When the dialog
    // itself has the focus there is no control to ask and the code stays 0.
    const UINT code = target != dialog ? static_cast<UINT>(target->SendMessage(WM_GETDLGCODE, pMsg->wParam,
                                                                             reinterpret_cast<LPARAM>(pMsg)))
                                       : 0;
    if (code & DLGC_WANTALLKEYS)
        return dialog;
    // Must be settled before the switch on key codes: the character '%' is 0x25, which is also
    // VK_LEFT.
    if (m == WM_CHAR)
        return (code & DLGC_WANTCHARS) ? dialog : nullptr;
    if (m == WM_SYSKEYDOWN || m == WM_SYSKEYUP || GetKeyState(VK_MENU) < 0)
        return nullptr; // menus and mnemonics
    // Moving about and editing in a dialog.
    switch (key) {
    case VK_TAB: case VK_RETURN: case VK_ESCAPE: case VK_SPACE:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
    case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
    case VK_INSERT: case VK_DELETE: case VK_BACK:
        return dialog;
    default: break;
    }
    // Function keys are left to the caller even if the control wants characters, so they can still
    // reach the main window.
    if (IsFunctionKey(pMsg))
        return nullptr;
    // Letters, digits and their Ctrl forms (select all, copy, paste, undo) edit text.
    return (code & DLGC_WANTCHARS) ? dialog : nullptr;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    CWnd* main = m_pMainWnd;
    const HWND stop = main ? main->m_hWnd : nullptr;
    // A key a dialog uses passes the dialog's windows only, as the original
    // platform's dialog loop does, not the frame's accelerators.
    if (CWnd* dialog = DialogUsingKey(pMsg, main))
        return CWnd::WalkPreTranslateTree(dialog->m_hWnd, pMsg);
    // All other messages go up from the window they are for, with the main window as the stop.
    if (CWnd::WalkPreTranslateTree(stop, pMsg))
        return TRUE;
    // A window outside the main window (a modeless dialog) passes the main
    // window its function keys (F3 starts or ends the simulation), unless a
    // modal dialog runs; no other key of it reaches the document behind,
    // whatever control has the focus.
    if (main && IsWindow(stop) && !QApplication::activeModalWidget()) {
        CWnd* w = CWnd::FromHandle(pMsg->hwnd);
        // Windows whose top-level parent is the main window are left out, since the walk above has
        // already followed their chain.
        if (w && w->GetTopLevelParent() != main && (!IsKeyboardMessage(pMsg->message) || IsFunctionKey(pMsg)))
            return main->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // The manager is created with the first template. Until then the other document calls act as
    // if no document existed: opening gives null, the count is 0 and SaveAllModified answers TRUE,
    // so nothing holds up closing.
    if (!m_pDocManager)
        m_pDocManager = std::make_unique<CDocManager>();
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return m_pDocManager ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

BOOL CWinApp::SaveAllModified() { return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE; }

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    if (m_pDocManager)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() const { return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0; }

// Asks for a file name with the filters of one template or, when pTemplate is null, of all
// registered ones. fileName supplies the initial name and is changed only when the dialog ends
// with OK.
BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    // One filter per template ("Name (*.ext)|*.ext|"), then every file.
    CString filter, defExt;
    auto addTemplate = [&](CDocTemplate* t) {
        CString name, ext;
        if (!t->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty() ||
            !t->GetDocString(ext, CDocTemplate::filterExt) || ext.IsEmpty())
            return;
        filter += name + u"|*" + ext + u"|";
        // The first usable template sets the default extension, without its dot: ".abc" gives
        // "abc".
        if (defExt.IsEmpty())
            defExt = ext.Mid(1);
    };
    if (pTemplate)
        addTemplate(pTemplate);
    else if (m_pDocManager) {
        POSITION pos = m_pDocManager->GetFirstDocTemplatePosition();
        while (pos)
            addTemplate(m_pDocManager->GetNextDocTemplate(pos));
    }
    // "All Files (*.*)" names a pattern of the original platform: here every file is "*".
    CString all;
    all.LoadString(AFX_IDS_ALLFILTER);
    // Cuts "All Files (*.*)" down to "All Files". The entry then becomes "All Files|*||", where
    // the second bar ends the whole filter list.
    const int paren = all.Find(u'(');
    if (paren >= 0)
        all = all.Left(paren);
    all.TrimRight();
    filter += (all.IsEmpty() ? CString(u"All Files") : all) + u"|*||";
    CString title;
    title.LoadString(nIDSTitle);
    CFileDialog dlg(bOpenFileDialog, defExt.IsEmpty() ? nullptr : defExt.GetString(), fileName.GetString(),
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.GetString(), m_pMainWnd);
    dlg.m_ofn.Flags |= lFlags;
    // Only the pointer is stored, so title has to stay alive and unchanged until DoModal returns.
    if (!title.IsEmpty())
        dlg.m_ofn.lpstrTitle = title.GetString();
    if (dlg.DoModal() != IDOK)
        return FALSE;
    fileName = dlg.GetPathName();
    return TRUE;
}

void CWinApp::AddToRecentFileList(const CString& pathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(pathName);
}

// Counts nested requests, because Qt stacks override cursors. After the calls 1, 1, -1, -1 the
// wait cursor has been set once and is restored by the last. A surplus -1 is ignored, and 0
// changes nothing.
void CWinApp::DoWaitCursor(int nCode)
{
    if (!QCoreApplication::instance())
        return;
    if (nCode > 0) {
        if (m_nWaitCursorCount++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (nCode < 0) {
        if (m_nWaitCursorCount > 0 && --m_nWaitCursorCount == 0)
            QApplication::restoreOverrideCursor();
    }
}

// ---- profile

CString CWinApp::GetSettingsFolder() { return PathJoin(GetConfigFolder(), CString(u"QuoltProperty")); }

// An explicitly set profile name is used as it is; otherwise the name is the application's name,
// or a built-in one if that is empty, followed by ".profile".
CString CWinApp::GetProfilePath() const
{
    CString name = m_pszProfileName;
    if (name.IsEmpty())
        name = (m_pszAppName.IsEmpty() ? CString(u"QuoltEditor") : m_pszAppName) + u".profile";
    return PathJoin(GetSettingsFolder(), name);
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_pszRegistryKey = lpszRegistryKey;
    // Makes the next profile access read the file again in place of the values held in memory.
    m_bProfileRead = false;
}

namespace {
// Keeps a value on one line of the profile. Backslashes are doubled so that Unescape can tell them
// from escapes: C:\new is stored as C:\\new, since otherwise the \n in it would come back as a
// line break.
CString Escape(const CString& s)
{
    CString r;
    for (int i = 0; i < s.GetLength(); ++i) {
        const char16_t c = s[i];
        if (c == u'\\')
            r += u"\\\\";
        else if (c == u'\n')
            r += u"\\n";
        else if (c == u'\r')
            r += u"\\r";
        else
            r += c;
    }
    return r;
}
CString Unescape(const CString& s)
{
    CString r;
    for (int i = 0; i < s.GetLength(); ++i) {
        char16_t c = s[i];
        // A backslash makes the next character literal unless it is n or r. One at the very end
        // has nothing to escape and is kept.
        if (c == u'\\' && i + 1 < s.GetLength()) {
            const char16_t n = s[++i];
            c = n == u'n' ? u'\n' : (n == u'r' ? u'\r' : n);
        }
        r += c;
    }
    return r;
}
} // namespace

void CWinApp::ReadProfile()
{
    m_profile.clear();
    // Set before the file is touched, so a missing or unreadable profile leaves an empty map and
    // is not tried again on each access.
    m_bProfileRead = true;
    std::vector<BYTE> bytes;
    try {
        if (!PathFileExists(GetProfilePath()))
            return;
        bytes = ReadFileBytes(GetProfilePath());
    } catch (const CException&) {
        return; // an unreadable profile counts as empty
    }
    const CString text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    CString section;
    int start = 0;
    // The bound includes the length so that a last line without a line break is read too: end
    // becomes the length, start passes it and the loop stops.
    while (start <= text.GetLength()) {
        int end = text.Find(u'\n', start);
        if (end < 0)
            end = text.GetLength();
        CString line = text.Mid(start, end - start);
        start = end + 1;
        // Also accepts files whose lines end in CR LF.
        line.TrimRight(u'\r');
        if (line.IsEmpty() || line[0] == u';')
            continue;
        if (line[0] == u'[' && line[line.GetLength() - 1] == u']') {
            section = Unescape(line.Mid(1, line.GetLength() - 2));
            continue;
        }
        const int eq = line.Find(u'=');
        // Skips lines with no "=" or with nothing before it. The split is at the first one, so
        // "a=b=c" gives the key a and the value "b=c".
        if (eq <= 0)
            continue;
        m_profile[section][Unescape(line.Left(eq))] = Unescape(line.Mid(eq + 1));
    }
}

// Rebuilds the whole file from m_profile, so lines that ReadProfile skipped, such as those
// starting with ";", are not carried over. Sections without entries are left out.
void CWinApp::WriteProfile()
{
    CString text;
    for (const auto& [section, entries] : m_profile) {
        if (entries.empty())
            continue;
        text += u"[" + Escape(section) + u"]\n";
        for (const auto& [k, v] : entries)
            text += Escape(k) + u"=" + Escape(v) + u"\n";
    }
    try {
        // The folder has to exist before the file is written; mode 0700 gives access to its owner
        // only.
        CreateDirectories(GetSettingsFolder(), 0700);
        const std::string utf8 = text.ToUtf8();
        WriteFileAtomically(GetProfilePath(), utf8.data(), utf8.size());
    } catch (const CException&) {
        // Settings that cannot be written are not worth a message at exit.
    }
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    const CString v = GetProfileString(lpszSection, lpszEntry, nullptr);
    // An entry that is missing or stored empty gives nDefault. The result is unsigned, so a
    // default of -1 arrives as 0xFFFFFFFF and has to be cast back to int.
    if (v.IsEmpty())
        return static_cast<UINT>(nDefault);
    return static_cast<UINT>(Utf16ToInt(v));
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    CString v;
    v.Format(u"%d", nValue);
    return WriteProfileString(lpszSection, lpszEntry, v);
}

// The default applies only when the section or entry is absent; an entry stored with an empty
// value returns that empty value.
CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    if (!m_bProfileRead)
        ReadProfile();
    auto s = m_profile.find(CString(lpszSection));
    if (s != m_profile.end()) {
        auto e = s->second.find(CString(lpszEntry));
        if (e != s->second.end())
            return e->second;
    }
    return CString(lpszDefault);
}

// A null lpszEntry removes the whole section and a null lpszValue removes one entry. The map must
// be loaded first, because the file is rewritten from it and entries not in memory would be lost.
// TRUE speaks for the map only, as WriteProfile swallows write errors.
BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (!m_bProfileRead)
        ReadProfile();
    if (!lpszEntry)
        m_profile.erase(CString(lpszSection));
    else if (!lpszValue)
        m_profile[CString(lpszSection)].erase(CString(lpszEntry));
    else
        m_profile[CString(lpszSection)][CString(lpszEntry)] = lpszValue;
    WriteProfile();
    return TRUE;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // With nMaxMRU 0 the list stays null, which the methods using it take as "no recent files".
    // Larger requests are capped at 16 slots.
    m_pRecentFileList.reset();
    if (nMaxMRU == 0)
        return;
    m_pRecentFileList = std::make_unique<CRecentFileList>(0, u"Recent File List", u"File%d",
                                                          static_cast<int>(std::min<UINT>(nMaxMRU, 16)));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
}

// ---- command line

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    // Has to contain each switch that ParseParam knows; a "/name" not listed here is passed on as
    // a file name.
    static const char16_t* const kSwitches[] = {u"pt", u"p", u"dde", u"automation", u"embedding", u"register",
                                                u"regserver", u"unregister", u"unregserver", u"nologo"};
    for (size_t i = 0; i < m_arguments.size(); ++i) {
        const CString& a = m_arguments[i];
        const BOOL last = i + 1 == m_arguments.size();
        CString name;
        BOOL flag = FALSE;
        // "-p" and "--p" both give the switch p, and any name after a dash counts as a switch. A
        // lone "-" is too short and is passed on as a file name.
        if (a.GetLength() > 1 && a[0] == u'-') {
            flag = TRUE;
            name = a.Mid(a[1] == u'-' ? 2 : 1);
        } else if (a.GetLength() > 1 && a[0] == u'/' && !PathFileExists(a)) {
            // "/p" and the like, unless it names a file (Linux paths start with "/").
            CString lower = a.Mid(1);
            lower.MakeLower();
            for (const char16_t* s : kSwitches)
                if (lower == s) {
                    // The switch name keeps the case it was typed in. An argument such as
                    // /home/a.txt matches no switch and reaches ParseParam whole, with its leading
                    // slash.
                    flag = TRUE;
                    name = a.Mid(1);
                }
        }
        rCmdInfo.ParseParam(flag ? name.GetString() : a.GetString(), flag, last);
    }
}

// Carries out what ParseParam collected. FALSE means that startup should not go on, either because
// opening failed or because the run was only for printing or registering.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The command is routed first, so a handler mapped to ID_FILE_NEW takes precedence over
        // the plain OnFileNew.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen: {
        // A file that fails to open does not stop the others, but one failure is enough to make
        // the result FALSE.
        BOOL ok = TRUE;
        for (const CString& f : rCmdInfo.m_fileNames)
            if (!OpenDocumentFile(f))
                ok = FALSE;
        return ok;
    }
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // Each file is printed and closed; the program then ends.
        for (const CString& f : rCmdInfo.m_fileNames) {
            CDocument* doc = OpenDocumentFile(f);
            if (!doc)
                continue;
            POSITION pos = doc->GetFirstViewPosition();
            // Printing goes through the document's first view. SendMessage returns only after the
            // command has been handled, so the document can be closed right after it.
            if (CView* v = doc->GetNextView(pos))
                v->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
            doc->OnCloseDocument();
        }
        return FALSE;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
        return FALSE; // nothing to register here; these runs only register and end
    default:
        return TRUE;
    }
}

// ---- commands

void CWinApp::OnFileNew()
{
    if (m_pDocManager)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager)
        m_pDocManager->OnFileOpen();
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog dlg(TRUE, PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION, m_pMainWnd);
    DEVMODE dm;
    // dm is filled only when this succeeds; without defaults the dialog opens with its own
    // settings.
    if (GetPrinterDeviceDefaults(&dm))
        dlg.SetDevMode(dm);
    if (dlg.DoModal() == IDOK)
        SelectPrinterDevMode(*dlg.GetDevMode());
}

// Reads the default printer's settings through a print dialog that is never shown. On failure
// *pDevMode is left untouched.
BOOL CWinApp::GetPrinterDeviceDefaults(DEVMODE* pDevMode)
{
    CPrintDialog pd(FALSE);
    if (!pd.GetDefaults())
        return FALSE;
    *pDevMode = *pd.GetDevMode();
    return TRUE;
}

void CWinApp::SelectPrinterDevMode(const DEVMODE&) {}

void CWinApp::OnAppExit()
{
    // Sends WM_CLOSE in place of quitting directly, so the exit command takes the same path as
    // closing the main window.
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList)
        return FALSE;
    const int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    // FALSE reports the command as not handled. An id below ID_FILE_MRU_FILE1 wraps in the
    // unsigned subtraction and shows up here as a negative index.
    if (index < 0 || index >= m_pRecentFileList->GetSize())
        return FALSE;
    // Held as a copy, since opening a document may reorder the list while the path is still in
    // use.
    const CString path = (*m_pRecentFileList)[index];
    if (path.IsEmpty())
        return FALSE;
    // A file that cannot be opened is dropped from the list. The command still counts as handled.
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(index);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    // The item's original text, taken from the menu on the first update before the item is
    // deleted, and shown again whenever the list is empty.
    static CString s_placeholder;
    const int count = m_pRecentFileList ? m_pRecentFileList->GetSize() : 0;
    int filled = 0;
    for (int i = 0; i < count; ++i)
        if (!(*m_pRecentFileList)[i].IsEmpty())
            ++filled;
    auto* menu = static_cast<CMenu*>(pCmdUI->m_pMenu);
    // Without a menu there are no items to rebuild, so only the enabled state is set.
    if (!menu) {
        pCmdUI->Enable(filled > 0);
        return;
    }
    if (s_placeholder.IsEmpty())
        s_placeholder = menu->GetMenuString(pCmdUI->m_nIndex, MF_BYPOSITION);
    // The list replaces the placeholder item and the entries shown before.
    for (int i = 0; i < std::max(count, 1); ++i)
        menu->DeleteMenu(pCmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);
    if (filled == 0) {
        menu->InsertMenu(pCmdUI->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED, pCmdUI->m_nID, s_placeholder);
        // Marks the enabled state as decided here, so the item stays grey although a handler
        // exists for its command.
        pCmdUI->m_bEnableChanged = TRUE;
        pCmdUI->m_bEnabled = FALSE;
        return;
    }
    const CString cur = GetCurrentFolder();
    UINT at = pCmdUI->m_nIndex;
    for (int i = 0; i < count; ++i) {
        CString name;
        if (!m_pRecentFileList->GetDisplayName(name, i, cur, cur.GetLength()))
            continue;
        // A single "&" would mark a mnemonic. For slot 0 and the name a&b.txt the caption is "&1
        // a&&b.txt", which shows as "1 a&b.txt" with 1 as its key.
        name.Replace(u"&", u"&&");
        CString caption;
        caption.Format(u"&%d %s", i + 1, name.GetString());
        menu->InsertMenu(at++, MF_BYPOSITION | MF_STRING, ID_FILE_MRU_FILE1 + static_cast<UINT>(i), caption);
    }
    // Lets the menu update that called this handler go on behind the inserted items with the new
    // item count. With index 5 and three names, at ends at 8 and the index becomes 7. At least one
    // name was inserted, since filled is not 0 here.
    pCmdUI->m_nIndex = at - 1;
    pCmdUI->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    pCmdUI->m_bEnableChanged = TRUE;
}

// ---------------------------------------------------------------- QfApplication

QfApplication::QfApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    m_idleTimer = new QTimer(this);
    m_idleTimer->setSingleShot(true);
    // A single-shot timer of 0 ms fires once control is back in the event loop and pending events
    // have been handled, which is when idle work is due.
    m_idleTimer->setInterval(0);
    QObject::connect(m_idleTimer, &QTimer::timeout, this, []() {
        if (CWinApp* app = AfxGetApp())
            app->RunIdle();
    });
    // Otherwise Qt could end the loop when a dialog closes while no other window is visible.
    setQuitOnLastWindowClosed(false);
}

QfApplication::~QfApplication() = default;

void QfApplication::ScheduleIdle()
{
    // Many events in a row share one pending timer and so cause one idle round.
    if (!m_idleTimer->isActive())
        m_idleTimer->start();
}

// Each Qt event passes through here. Input from the window system is first translated to messages
// and offered to AfxPreTranslateMessage; what is not consumed goes on to Qt. Events that the
// program sends itself are not spontaneous and skip the translation.
bool QfApplication::notify(QObject* receiver, QEvent* event)
{
    const QEvent::Type t = event->type();
    const bool input = t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::MouseButtonPress ||
                       t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick ||
                       t == QEvent::MouseMove || t == QEvent::Wheel;
    // An open popup (menu, drop-down list) takes the input itself, as a menu's own loop does.
    if (input && event->spontaneous() && receiver->isWidgetType() && !QApplication::activePopupWidget()) {
        auto* widget = static_cast<QWidget*>(receiver);
        CWnd* w = CWnd::FromWidgetOrAncestor(widget);
        // Qt's own dialogs (print preview, file and print dialogs) keep their
        // keys: a modal dialog's loop translates no accelerators of the frame behind it.
        if (w && w->GetWidget() && w->GetWidget()->window() != widget->window())
            w = nullptr;
        if (w) {
            // The loop's pre-translation: the window's tree, accelerators, the main window.
            std::vector<MSG> msgs;
            const int n = AfxMessagesFromQtEvent(w, widget, event, msgs);
            for (int i = 0; i < n; ++i) {
                if (AfxPreTranslateMessage(&msgs[i])) {
                    // One key event can yield several messages. If a message other than WM_CHAR is
                    // consumed, the whole event ends here. If only the character is consumed, the
                    // event is still delivered, with its character marked to be left out.
                    if (msgs[i].message != WM_CHAR) {
                        ScheduleIdle();
                        return true;
                    }
                    AfxSuppressCharOfEvent(event);
                }
            }
        }
    }
    const bool result = QApplication::notify(receiver, event);
    // Clears the mark once the event has been delivered, so that it cannot affect a later one.
    AfxSuppressCharOfEvent(nullptr);
    // Besides input, activation, newly shown windows and custom events can change the state of
    // commands, so they request an idle round too.
    if (input || t == QEvent::WindowActivate || t == QEvent::Show || t >= QEvent::User)
        ScheduleIdle();
    return result;
}

// ---------------------------------------------------------------- message boxes

namespace {
// The box's lines break at spaces, as the system's boxes do, and never inside
// an arrow ("PC->Device", "Device-->PC", "<-"): a word joiner after each of
// its hyphens.
QString KeepArrowsWhole(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        // Matches a hyphen before "-" or ">" or after "<". In "-->" both hyphens get a joiner,
        // while the one in "a-b" gets none and can still break.
        const bool arrow = text[i] == u'-' && ((i + 1 < text.size() && (text[i + 1] == u'-' || text[i + 1] == u'>')) ||
                                               (i > 0 && text[i - 1] == u'<'));
        if (arrow)
            out += QChar(0x2060);
    }
    return out;
}
} // namespace

int CQtMessageSink::MessageBox(const CString& text, const CString& caption, UINT type)
{
    UINT kind = type & MB_TYPEMASK;
    UINT icon = type & MB_ICONMASK;
    // A caller that names no icon gets a question mark for yes/no boxes and a warning sign for the
    // rest.
    if (icon == 0)
        icon = (kind == MB_YESNO || kind == MB_YESNOCANCEL) ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
    // The box belongs to the innermost modal window if there is one, so that it opens above it;
    // then to the active window, and last to the main window.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    if (!parent && AfxGetMainWnd())
        parent = AfxGetMainWnd()->GetWidget();
    QMessageBox box(parent);
    box.setWindowTitle(ToQString(caption));
    box.setText(KeepArrowsWhole(ToQString(text)));
    switch (icon) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    default: box.setIcon(QMessageBox::Information); break;
    }
    // Pairs a Qt button with the id to return. The order matters: the default-button flags count
    // in it, and the first entry is the last resort when the box is closed.
    struct B {
        QMessageBox::StandardButton qt;
        int id;
    };
    std::vector<B> buttons;
    switch (kind) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const B& b : buttons)
        all |= b.qt;
    box.setStandardButtons(all);
    const size_t def = (type & MB_DEFBUTTON3) ? 2 : ((type & MB_DEFBUTTON2) ? 1 : 0);
    // A default beyond the last button falls back to the last one: MB_DEFBUTTON2 on a box with
    // only OK gives index 0.
    box.setDefaultButton(buttons[std::min(def, buttons.size() - 1)].qt);
    const int r = box.exec();
    for (const B& b : buttons)
        if (b.qt == r)
            return b.id;
    // Closed without a button: Cancel where there is one, else the single button.
    for (const B& b : buttons)
        if (b.id == IDCANCEL)
            return IDCANCEL;
    // A yes/no box has no Cancel, so closing it counts as No; an abort/retry/ignore box gives
    // Abort, its first button.
    return kind == MB_YESNO ? IDNO : buttons.front().id;
}

// ---------------------------------------------------------------- main

void AfxInitQtEnvironment()
{
    // Faces of the original platform for widgets that name them.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Shell Dlg"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"));
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei"));
    // DejaVu Sans before WenQuanYi, whose degree signs and side triangles are empty.
    QFont::insertSubstitutions(QStringLiteral("Liberation Sans"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    // The running application may be a plain QApplication, whose constructor does not turn this
    // off as QfApplication's does.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);
    AfxSetClipboard(&QtClipboard());
}

int AfxWinMain(int argc, char** argv)
{
    // Has to exist before any widget is created, and as the first local it is destroyed last. The
    // CWinApp object must already have been constructed by this point, normally as a global;
    // without one the program returns 1.
    QfApplication qapp(argc, argv);
    AfxInitQtEnvironment();
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    app->m_arguments.clear();
    for (int i = 1; i < argc; ++i)
        app->m_arguments.push_back(CString::FromUtf8(argv[i]));
    if (argc > 0)
        app->m_pszExeName = PathFindFileName(CString::FromUtf8(argv[0]));
    if (!app->m_pszAppName.IsEmpty())
        AfxSetAppName(app->m_pszAppName);
    // Installed before InitApplication, so messages raised during startup already appear as Qt
    // boxes. The sink is declared before the scope that refers to it and so outlives it.
    CQtMessageSink sink;
    CScopedMessageSink scope(&sink);
    if (!app->InitApplication() || !app->InitInstance()) {
        const int code = app->ExitInstance();
        // No loop will run to close a window made before initialisation failed, so it is destroyed
        // here while Qt is still alive. The exit code is 1 if ExitInstance returned 0.
        if (CWnd* main = app->m_pMainWnd; main && IsWindow(main->m_hWnd))
            main->DestroyWindow();
        return code ? code : 1;
    }
    return app->Run();
}

BOOL AfxShellOpenFile(const CString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(path))) ? TRUE : FALSE;
}

namespace {
// Set only while a translation is installed; null makes the dialogs use the system locale and
// report themselves untranslated.
std::unique_ptr<QLocale> g_dialogLocale;
} // namespace

QLocale AfxQtDialogLocale() { return g_dialogLocale ? *g_dialogLocale : QLocale::system(); }

bool AfxQtDialogsTranslated() { return g_dialogLocale != nullptr; }

BOOL AfxLoadQtTranslations(const char* locale)
{
    // Qt does not take ownership of an installed translator, so it is kept here, and it is removed
    // from the application before being deleted.
    static std::unique_ptr<QTranslator> translator;
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
    // The former translation is already gone at this point, so a failed load leaves the dialogs
    // untranslated. A null locale asks for exactly that and succeeds.
    g_dialogLocale.reset();
    if (!locale)
        return TRUE;
    auto t = std::make_unique<QTranslator>();
    if (!t->load(QStringLiteral("qtbase_") + QString::fromLatin1(locale),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return FALSE;
    QCoreApplication::installTranslator(t.get());
    // Moving the pointer does not move the translator itself, so the address given to Qt stays
    // valid.
    translator = std::move(t);
    g_dialogLocale = std::make_unique<QLocale>(QString::fromLatin1(locale));
    return TRUE;
}
