// Command targets with message maps, documents and document templates. No Qt:
// the window layer supplies views, frames, file dialogs and the wait cursor
// through the small interfaces below, so documents run and test without a
// display.
#pragma once

#include "afxres.h"
#include "archive.h"
#include "collections.h"
#include "cstring.h"
#include "exceptions.h"
#include "object.h"

#include <functional>

class CCmdTarget;
class CCmdUI;
class CDocument;
class CDocTemplate;
// Window-layer classes, opaque here.
class CView;
class CFrameWnd;

// ---------------------------------------------------------------- message maps

// Filled instead of calling the handler when a caller only asks whether one exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

// The extra record of a WM_NOTIFY dispatch.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// One message or command on its way to a handler.
struct AfxMsgCall {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT nID = 0;
    int nCode = 0;
    void* pExtra = nullptr;
    LRESULT lResult = 0;
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage = 0; // WM_COMMAND, WM_NOTIFY or a window message; 0 ends the map
    int nCode = 0;     // CN_COMMAND, CN_UPDATE_COMMAND_UI or a notification code
    UINT nID = 0;
    UINT nLastID = 0;
    const UINT* pnRegistered = nullptr; // a registered message, read when dispatching
    // Calls the handler; FALSE lets the search go on to the next target.
    std::function<BOOL(CCmdTarget*, AfxMsgCall&)> pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Encodes a WM_NOTIFY code for OnCmdMsg.
constexpr int AfxNotifyCode(UINT code) { return static_cast<int>(MAKELONG(static_cast<WORD>(code), WM_NOTIFY)); }

// The state a menu item or button is asked to take; the window layer applies it.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1); // 0 unchecked, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(const char16_t* text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }
    // Routes the update through pTarget; without an update handler, an item
    // whose command has no handler is disabled when asked to.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    void* m_pMenu = nullptr;  // the window layer's menu, if any
    void* m_pOther = nullptr; // the window layer's bar or control, if any
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
    // What the handlers asked for.
    BOOL m_bEnabled = TRUE;
    BOOL m_bCheckChanged = FALSE;
    int m_nCheck = 0;
    BOOL m_bRadio = FALSE;
    BOOL m_bTextChanged = FALSE;
    CString m_strText;
};

// Entry builders; the map macros below call them with the class being mapped.
template <class T, class U>
AFX_MSGMAP_ENTRY AfxCommandEntry(UINT id, void (U::*pfn)())
{
    return {WM_COMMAND, CN_COMMAND, id, id, nullptr, [pfn](CCmdTarget* t, AfxMsgCall&) {
                (static_cast<T*>(t)->*pfn)();
                return TRUE;
            }};
}
template <class T, class U>
AFX_MSGMAP_ENTRY AfxCommandExEntry(UINT id, BOOL (U::*pfn)(UINT))
{
    return {WM_COMMAND, CN_COMMAND, id, id, nullptr,
            [pfn](CCmdTarget* t, AfxMsgCall& c) { return (static_cast<T*>(t)->*pfn)(c.nID); }};
}
template <class T, class U>
AFX_MSGMAP_ENTRY AfxCommandRangeEntry(UINT first, UINT last, void (U::*pfn)(UINT))
{
    return {WM_COMMAND, CN_COMMAND, first, last, nullptr, [pfn](CCmdTarget* t, AfxMsgCall& c) {
                (static_cast<T*>(t)->*pfn)(c.nID);
                return TRUE;
            }};
}
template <class T, class U>
AFX_MSGMAP_ENTRY AfxUpdateEntry(UINT first, UINT last, void (U::*pfn)(CCmdUI*))
{
    return {WM_COMMAND, CN_UPDATE_COMMAND_UI, first, last, nullptr, [pfn](CCmdTarget* t, AfxMsgCall& c) {
                auto* ui = static_cast<CCmdUI*>(c.pExtra);
                ui->m_bContinueRouting = FALSE;
                (static_cast<T*>(t)->*pfn)(ui);
                return !ui->m_bContinueRouting;
            }};
}
template <class T, class U>
AFX_MSGMAP_ENTRY AfxControlEntry(int code, UINT id, void (U::*pfn)())
{
    return {WM_COMMAND, code, id, id, nullptr, [pfn](CCmdTarget* t, AfxMsgCall&) {
                (static_cast<T*>(t)->*pfn)();
                return TRUE;
            }};
}
template <class T, class U>
AFX_MSGMAP_ENTRY AfxControlRangeEntry(int code, UINT first, UINT last, void (U::*pfn)(UINT))
{
    return {WM_COMMAND, code, first, last, nullptr, [pfn](CCmdTarget* t, AfxMsgCall& c) {
                (static_cast<T*>(t)->*pfn)(c.nID);
                return TRUE;
            }};
}
template <class T, class U>
AFX_MSGMAP_ENTRY AfxNotifyEntry(UINT code, UINT first, UINT last, void (U::*pfn)(NMHDR*, LRESULT*))
{
    return {WM_NOTIFY, static_cast<int>(code), first, last, nullptr, [pfn](CCmdTarget* t, AfxMsgCall& c) {
                auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
                (static_cast<T*>(t)->*pfn)(n->pNMHDR, n->pResult);
                return TRUE;
            }};
}
template <class T, class U>
AFX_MSGMAP_ENTRY AfxMessageEntry(UINT message, const UINT* registered, LRESULT (U::*pfn)(WPARAM, LPARAM))
{
    return {message, 0, 0, 0, registered, [pfn](CCmdTarget* t, AfxMsgCall& c) {
                c.lResult = (static_cast<T*>(t)->*pfn)(c.wParam, c.lParam);
                return TRUE;
            }};
}
AFX_MSGMAP_ENTRY AfxMsgMapEnd();

// Handlers are named by member pointer: ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave).
#define DECLARE_MESSAGE_MAP()                                \
protected:                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();            \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                    \
    {                                                                                  \
        using ThisClass [[maybe_unused]] = theClass;                                   \
        using TheBaseClass = baseClass;                                                \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                  \
    AfxMsgMapEnd()                                                                         \
    }                                                                                      \
    ;                                                                                      \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, _messageEntries}; \
    return &messageMap;                                                                    \
    }

#define ON_COMMAND(id, memberFxn) AfxCommandEntry<ThisClass>((id), memberFxn),
#define ON_COMMAND_EX(id, memberFxn) AfxCommandExEntry<ThisClass>((id), memberFxn),
#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn) AfxCommandRangeEntry<ThisClass>((idFirst), (idLast), memberFxn),
#define ON_UPDATE_COMMAND_UI(id, memberFxn) AfxUpdateEntry<ThisClass>((id), (id), memberFxn),
#define ON_UPDATE_COMMAND_UI_RANGE(idFirst, idLast, memberFxn) AfxUpdateEntry<ThisClass>((idFirst), (idLast), memberFxn),
#define ON_CONTROL(code, id, memberFxn) AfxControlEntry<ThisClass>((code), (id), memberFxn),
#define ON_CONTROL_RANGE(code, idFirst, idLast, memberFxn) \
    AfxControlRangeEntry<ThisClass>((code), (idFirst), (idLast), memberFxn),
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_NOTIFY(code, id, memberFxn) AfxNotifyEntry<ThisClass>((code), (id), (id), memberFxn),
#define ON_NOTIFY_RANGE(code, idFirst, idLast, memberFxn) AfxNotifyEntry<ThisClass>((code), (idFirst), (idLast), memberFxn),
#define ON_MESSAGE(message, memberFxn) AfxMessageEntry<ThisClass>((message), nullptr, memberFxn),
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) AfxMessageEntry<ThisClass>(0, &(nMessageVariable), memberFxn),
// Standard window messages reach the window's virtual handlers (OnCreate,
// OnTimer, OnSize, ...) whether or not they are listed.
#define ON_WM_CREATE()
#define ON_WM_DESTROY()
#define ON_WM_CLOSE()
#define ON_WM_PAINT()
#define ON_WM_SIZE()
#define ON_WM_MOVE()
#define ON_WM_TIMER()
#define ON_WM_ERASEBKGND()
#define ON_WM_SETFOCUS()
#define ON_WM_KILLFOCUS()
#define ON_WM_ACTIVATE()
#define ON_WM_SHOWWINDOW()
#define ON_WM_SETCURSOR()
#define ON_WM_CONTEXTMENU()
#define ON_WM_DRAWITEM()
#define ON_WM_MEASUREITEM()
#define ON_WM_KEYDOWN()
#define ON_WM_KEYUP()
#define ON_WM_CHAR()
#define ON_WM_SYSKEYDOWN()
#define ON_WM_MOUSEMOVE()
#define ON_WM_MOUSEWHEEL()
#define ON_WM_LBUTTONDOWN()
#define ON_WM_LBUTTONUP()
#define ON_WM_LBUTTONDBLCLK()
#define ON_WM_RBUTTONDOWN()
#define ON_WM_RBUTTONUP()
#define ON_WM_RBUTTONDBLCLK()
#define ON_WM_NCLBUTTONUP()
#define ON_WM_NCLBUTTONDOWN()
#define ON_WM_HSCROLL()
#define ON_WM_VSCROLL()
#define ON_WM_CTLCOLOR()
#define ON_WM_DROPFILES()
#define ON_WM_MDIACTIVATE()
#define ON_WM_SYSCOMMAND()
#define ON_WM_INITMENUPOPUP()
#define ON_WM_GETMINMAXINFO()
#define ON_WM_WINDOWPOSCHANGED()
#define ON_WM_NCDESTROY()
#define ON_WM_HELPINFO()

// Registered window messages and clipboard formats: the same name gives the
// same number for the whole run, numbers from 0xC000 up. Thread-safe.
UINT RegisterWindowMessage(const char16_t* name);
UINT RegisterClipboardFormat(const char16_t* name);
// The name of a registered number, or empty.
CString GetRegisteredName(UINT id);

// ---------------------------------------------------------------- command target

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    // Finds and calls the handler of a command (CN_COMMAND), an update
    // (CN_UPDATE_COMMAND_UI, pExtra the CCmdUI), a control notification
    // (its code) or a WM_NOTIFY (AfxNotifyCode(code), pExtra an AFX_NOTIFY).
    // With pHandlerInfo only tells whether a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo = nullptr);

    // The entry of this object's maps that handles a window message, or nullptr.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// Shows the wait cursor while it lives (through the document host).
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};

// ---------------------------------------------------------------- hooks

// What documents need of the application: the file dialog, the recent-file
// list and the wait cursor. The window layer's application installs itself;
// without a host the file dialog counts as cancelled.
class IDocumentHost {
public:
    virtual ~IDocumentHost() = default;
    // fileName is the initial name and receives the choice; TRUE on OK.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate) = 0;
    virtual void AddToRecentFileList(const CString& pathName) { (void)pathName; }
    virtual void DoWaitCursor(int nCode) { (void)nCode; } // 1 on, -1 off, 0 restore
};
void AfxSetDocumentHost(IDocumentHost* host);
IDocumentHost* AfxGetDocumentHost();

// A document's view as the document sees it. The window layer's CView
// implements it; tests may implement it directly.
class IDocumentView {
public:
    virtual ~IDocumentView() = default;
    virtual CView* GetView() = 0;
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) = 0;
    // The frame showing the view, or nullptr.
    virtual CFrameWnd* GetParentFrameOfView() const { return nullptr; }
    // Destroys that frame and with it the view, which leaves the document's list.
    virtual void DestroyViewFrame() {}
    virtual void ActivateViewFrame() {}
    // The document's title or path changed.
    virtual void OnDocumentTitleChanged() {}
    // The document is being deleted under the view.
    virtual void OnDocumentDeleted() {}
};

// ---------------------------------------------------------------- document

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char16_t* title);
    const CString& GetPathName() const { return m_strPathName; }
    // Also sets the title to the file name and adds the path to the recent files.
    virtual void SetPathName(const char16_t* pathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // Views.
    virtual void AddView(IDocumentView* pView);
    virtual void RemoveView(IDocumentView* pView);
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    CView* GetNextView(POSITION& rPosition) const;
    IDocumentView* GetNextViewLink(POSITION& rPosition) const;
    INT_PTR GetViewCount() const { return m_viewList.GetCount(); }
    // Calls OnUpdate of every view except pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    // The view list changed; a document without views closes itself when auto-delete.
    virtual void OnChangedViewList();

    // Life cycle.
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const char16_t* pathName);
    virtual BOOL OnSaveDocument(const char16_t* pathName);
    // Destroys the frames of every view, clears, and deletes itself when auto-delete.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    // Asks "Save changes to %1?" for a modified document; FALSE on Cancel or a failed save.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual void PreCloseFrame(CFrameWnd* pFrame) { (void)pFrame; }
    // Save (a known path) or Save As (path null: ask for a name).
    virtual BOOL DoSave(const char16_t* pathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();
    virtual void ReportSaveLoadException(const char16_t* pathName, const CException* e, BOOL bSaving, UINT nIDPDefault);
    // For a catch handler: reports the exception being handled (a CException, or
    // running out of memory) through ReportSaveLoadException; any other goes on up.
    void ReportCaughtException(const char16_t* pathName, BOOL bSaving, UINT nIDPDefault);

    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;

    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo = nullptr) override;

protected:
    // Save As: asks for a file name, suggesting the path, else (bReplace) the title
    // cut at the first character a file name cannot take, with ext. FALSE when cancelled.
    BOOL PromptSaveName(CString& name, BOOL bReplace, const CString& ext);

    friend class CDocTemplate;
    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    CPtrList m_viewList; // of IDocumentView*
    BOOL m_bModified = FALSE;

    DECLARE_MESSAGE_MAP()
};

// ---------------------------------------------------------------- templates

// Pairs a document class with its frame and view classes and keeps the open
// documents of that kind. The window layer's CMultiDocTemplate makes the frames;
// this base makes documents without windows (a null frame class).
class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen };

    // The seven newline-separated texts come from string nIDResource.
    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);
    ~CDocTemplate() override;
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    UINT GetResourceID() const { return m_nIDResource; }
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;
    // Replaces the texts (for tests and for templates built without a string resource).
    void SetDocStrings(const CString& strings) { m_strDocStrings = strings; }

    POSITION GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }
    CDocument* GetNextDoc(POSITION& rPos) const { return static_cast<CDocument*>(m_docList.GetNext(rPos)); }
    INT_PTR GetDocCount() const { return m_docList.GetCount(); }
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    virtual CDocument* CreateNewDocument();
    // New (path null) or Open: the document, its frame and view; nullptr on failure
    // (already reported).
    virtual CDocument* OpenDocumentFile(const char16_t* pathName, BOOL bMakeVisible = TRUE);
    virtual void SetDefaultTitle(CDocument* pDocument);
    virtual Confidence MatchDocType(const char16_t* pathName, CDocument*& rpDocMatch);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);

    // Frames: the window layer overrides these.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual void DestroyFrame(CFrameWnd* pFrame);

    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    UINT m_nUntitledCount = 0;

protected:
    UINT m_nIDResource;
    CString m_strDocStrings;
    CPtrList m_docList;
};

// The templates of the application and what works across them.
class CDocManager {
public:
    CDocManager() = default;
    virtual ~CDocManager(); // deletes the templates
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;

    void AddDocTemplate(CDocTemplate* pTemplate); // takes ownership
    POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const { return static_cast<CDocTemplate*>(m_templateList.GetNext(pos)); }
    INT_PTR GetDocTemplateCount() const { return m_templateList.GetCount(); }
    int GetOpenDocumentCount() const;

    // Opens through the best-matching template; a document already open on
    // that file is activated and returned instead.
    virtual CDocument* OpenDocumentFile(const char16_t* pathName);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    // File dialog through the host; the filter is built from the templates.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);
    // New through the first template; Open through the host's file dialog.
    virtual void OnFileNew();
    virtual void OnFileOpen();

private:
    CPtrList m_templateList;
};

// The path made absolute and normalised, for comparing document paths.
CString AfxFullPath(const CString& path);
