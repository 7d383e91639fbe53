/*
 * Routes commands through static message maps and manages documents from creation to deletion,
 * reaching windows, dialogs and the wait cursor only through interfaces. The manager asks its
 * templates how well they match a path, and the best one creates the document, makes its frame,
 * then loads or initialises it. Templates own their documents and documents keep unowned links to
 * their views; both sides are unlinked on destruction. A document with auto-delete set goes away
 * with its last view, so callers must not rely on a document pointer after removing a view or
 * closing. Name registration and path normalisation are shared helpers, the former guarded by a
 * mutex.
 */
#include "docbase.h"

#include "file.h"
#include "msgsink.h"
#include "stringtable.h"

#include <atomic>
#include <climits>
#include <unistd.h>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

// ---------------------------------------------------------------- framework texts

namespace {
// Where a text has %1, AfxFormatString1 puts in the file or document name.
const StringTableEntry kFrameworkStrings[] = {
    {AFX_IDS_IDLEMESSAGE, u"Ready"},
    {AFX_IDS_SAVEFILE, u"Save As"},
    {AFX_IDS_ALLFILTER, u"All Files (*.*)"},
    {AFX_IDS_UNTITLED, u"Untitled"},
    {AFX_IDS_SAVEFILECOPY, u"Save As"},
    {AFX_IDS_OPENFILE, u"Open"},
    {AFX_IDP_FAILED_TO_OPEN_DOC, u"Failed to open document."},
    {AFX_IDP_FAILED_TO_SAVE_DOC, u"Failed to save document."},
    {AFX_IDP_ASK_TO_SAVE, u"Save changes to %1?"},
    {AFX_IDP_FAILED_TO_CREATE_DOC, u"Failed to create empty document."},
    {AFX_IDP_FAILED_INVALID_FORMAT, u"Unexpected file format."},
    {AFX_IDP_FAILED_INVALID_PATH, u"%1\nCannot find this file.\nPlease verify that the correct path and file name are given."},
    {AFX_IDP_FAILED_DISK_FULL, u"Destination disk drive is full."},
    {AFX_IDP_FAILED_ACCESS_READ, u"Unable to read from %1, it is opened by someone else."},
    {AFX_IDP_FAILED_ACCESS_WRITE, u"Unable to write to %1, it is read-only or opened by someone else."},
};
// Covers seven of the fifteen ids above; the failure messages have no entry here.
const StringTableEntry kFrameworkStringsChinese[] = {
    {AFX_IDS_IDLEMESSAGE, u"就绪"},
    {AFX_IDS_SAVEFILE, u"另存为"},
    {AFX_IDS_ALLFILTER, u"所有文件 (*.*)"},
    {AFX_IDS_UNTITLED, u"无标题"},
    {AFX_IDS_SAVEFILECOPY, u"另存为"},
    {AFX_IDS_OPENFILE, u"打开"},
    {AFX_IDP_ASK_TO_SAVE, u"是否保存对 %1 的更改？"},
};
// The constructor of the one global object registers both tables during static initialisation, so
// static initialisers in other source files cannot count on the texts being present.
struct FrameworkStringsRegistrar {
    FrameworkStringsRegistrar()
    {
        AfxRegisterStringTable(LANG_CHINESE_SIMPLIFIED, kFrameworkStringsChinese, std::size(kFrameworkStringsChinese));
        AfxRegisterStringTable(LANG_ENGLISH_US, kFrameworkStrings, std::size(kFrameworkStrings));
    }
} g_frameworkStrings;

CString LoadText(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}
} // namespace

// ---------------------------------------------------------------- registered names

namespace {
// The lock guards both containers. Entries are only ever added, which keeps each index, and so
// each number handed out, valid for the whole run.
struct NameRegistry {
    std::mutex lock;
    std::unordered_map<std::u16string, UINT> byName;
    std::vector<std::u16string> names; // index = id - 0xC000
};
NameRegistry& registry()
{
    // Built on first use, so names can be registered from static initialisers elsewhere whatever
    // order those run in.
    static NameRegistry r;
    return r;
}
// Returns 0 for a null or empty name and when the range is full. Messages and clipboard formats
// share this one number space, so the same name registered as both gives the same number.
UINT RegisterName(const char16_t* name)
{
    if (!name || !*name)
        return 0;
    NameRegistry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    // Names compare without regard to ASCII case, as the system's atoms do.
    CString key(name);
    key.MakeLower();
    auto it = r.byName.find(key.str());
    if (it != r.byName.end())
        return it->second;
    // 0x4000 names fill the range exactly: the last one gets 0xC000 + 0x3FFF = 0xFFFF, the largest
    // 16-bit value. The lookup comes first, so known names still resolve when the range is full.
    if (r.names.size() >= 0x4000)
        return 0;
    // Taken from the size before the name is appended, so the first name gets 0xC000 and the
    // second 0xC001.
    const UINT id = kFirstRegisteredMessage + static_cast<UINT>(r.names.size());
    // Keeps the spelling of the first registration; a later caller using other capitals gets the
    // same number, and GetRegisteredName returns the first spelling.
    r.names.emplace_back(name);
    r.byName.emplace(key.str(), id);
    return id;
}
} // namespace

UINT RegisterWindowMessage(const char16_t* name) { return RegisterName(name); }
UINT RegisterClipboardFormat(const char16_t* name) { return RegisterName(name); }

// The string is copied while the lock is held, because a registration on another thread may make
// the vector move its elements.
CString GetRegisteredName(UINT id)
{
    NameRegistry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    if (id < kFirstRegisteredMessage || id - kFirstRegisteredMessage >= r.names.size())
        return CString();
    return CString(r.names[id - kFirstRegisteredMessage]);
}

// ---------------------------------------------------------------- message maps

AFX_MSGMAP_ENTRY AfxMsgMapEnd() { return AFX_MSGMAP_ENTRY{}; }

void CCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn ? TRUE : FALSE;
    // Set even for Enable(TRUE): it records that a handler decided, which is what stops DoUpdate
    // from choosing the state itself.
    m_bEnableChanged = TRUE;
}

// Shares m_nCheck with SetRadio; whichever is called last decides both the value and whether it is
// shown as a radio mark.
void CCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
    m_bCheckChanged = TRUE;
    m_bRadio = FALSE;
}

void CCmdUI::SetRadio(BOOL bOn)
{
    m_nCheck = bOn ? 1 : 0;
    m_bCheckChanged = TRUE;
    m_bRadio = TRUE;
}

void CCmdUI::SetText(const char16_t* text)
{
    m_strText = text;
    m_bTextChanged = TRUE;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    // An item without an id, or without a target, counts as handled and keeps its state.
    if (m_nID == 0 || !pTarget)
        return TRUE;
    // Cleared first, so that a decision left from an earlier update of the same object is not
    // taken for a new one.
    m_bEnableChanged = FALSE;
    const BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // Tests the flag rather than handled: a handler that only sets a check mark or text still
    // leaves the enabled state to be derived from whether the command has a handler.
    if (bDisableIfNoHandler && !m_bEnableChanged) {
        // Passing the info record turns the call into a question, so the command itself is not
        // run.
        AFX_CMDHANDLERINFO info;
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {AfxMsgMapEnd()};
    // The null base function marks the root of every map chain; the walks in OnCmdMsg and
    // FindMessageEntry end here.
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Searches from the most derived class's map towards the base, so a derived entry hides a base
// entry for the same id and code. Within one map the first match wins.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT message = WM_COMMAND;
    int code = nCode;
    // Undoes AfxNotifyCode, which puts WM_NOTIFY (0x4E) in the high word. Code -2 arrives as
    // 0x004EFFFE and leaves here as 0xFFFE. The update code is negative too and must not be split.
    if (nCode != CN_UPDATE_COMMAND_UI && HIWORD(static_cast<UINT>(nCode)) == WM_NOTIFY) {
        message = WM_NOTIFY;
        code = LOWORD(static_cast<UINT>(nCode));
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        // The end entry has neither a message nor a registered variable. Both must be tested,
        // because registered-message entries also have nMessage 0 and would otherwise end the walk
        // early.
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage != 0 || e->pnRegistered; ++e) {
            if (e->nMessage != message || e->pnRegistered)
                continue;
            // Encoding kept only 16 bits of a notify code, so the entry is cut down the same way:
            // -2 in the map becomes 0xFFFE and matches. Other codes compare in full.
            const bool codeMatches = message == WM_NOTIFY ? static_cast<WORD>(e->nCode) == static_cast<WORD>(code)
                                                          : e->nCode == code;
            if (!codeMatches || nID < e->nID || nID > e->nLastID)
                continue;
            // A query stops before the handler is called, so it reports that an entry exists, not
            // whether the handler would return TRUE.
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
            AfxMsgCall call;
            call.message = message;
            call.nID = nID;
            call.nCode = code;
            call.pExtra = pExtra;
            // A FALSE result also ends the search in this object, base maps included; it is the
            // caller that goes on to another target.
            return e->pfn(this, call);
        }
    }
    return FALSE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const
{
    // Commands and notifications need an id and code to match, which OnCmdMsg does. Message 0 must
    // be refused too, or it would match a registered entry whose variable is still 0.
    if (message == 0 || message == WM_COMMAND || message == WM_NOTIFY)
        return nullptr;
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage != 0 || e->pnRegistered; ++e) {
            // The registered number is read through the pointer on each search, so the map may be
            // built before the variable receives its value.
            if (e->pnRegistered ? *e->pnRegistered == message : e->nMessage == message)
                return e;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- hooks

namespace {
// Not owned. Each user loads it once into a local, so the null test and the call see the same
// pointer even if the host is replaced in between.
std::atomic<IDocumentHost*> g_docHost{nullptr};
}

void AfxSetDocumentHost(IDocumentHost* host) { g_docHost = host; }
IDocumentHost* AfxGetDocumentHost() { return g_docHost; }

CWaitCursor::CWaitCursor()
{
    if (IDocumentHost* h = g_docHost)
        h->DoWaitCursor(1);
}

CWaitCursor::~CWaitCursor()
{
    if (IDocumentHost* h = g_docHost)
        h->DoWaitCursor(-1);
}

void CWaitCursor::Restore()
{
    if (IDocumentHost* h = g_docHost)
        h->DoWaitCursor(0);
}

// Gives an absolute path: an existing file has its symbolic links resolved, while a missing one is
// tidied as text only. An empty path stays empty instead of becoming the current folder.
CString AfxFullPath(const CString& path)
{
    if (path.IsEmpty())
        return path;
    std::string p = path.ToUtf8();
    if (p[0] != '/')
        p = GetCurrentFolder().ToUtf8() + "/" + p;
    // With a null buffer realpath allocates the result by malloc, hence the free below. It fails
    // when the file does not exist, which leads to the textual route.
    if (char* real = ::realpath(p.c_str(), nullptr)) {
        CString r = CString::FromUtf8(real);
        std::free(real);
        return r;
    }
    // A file that does not exist yet: normalise the text only.
    std::vector<std::string> parts;
    size_t i = 0;
    // Splits at each slash and drops empty and "." parts; ".." removes the part before it and does
    // nothing at the root. "/a/./b/../c.txt" leaves "a" and "c.txt", giving "/a/c.txt". At the
    // last part j is the size, so i passes it and the loop ends.
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos)
            j = p.size();
        std::string part = p.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".")
            parts.push_back(part);
        i = j + 1;
    }
    std::string out;
    for (const auto& part : parts)
        out += "/" + part;
    return CString::FromUtf8(out.empty() ? "/" : out);
}

// ---------------------------------------------------------------- document

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views that still point here must not use the document any more.
    while (!m_viewList.IsEmpty())
        static_cast<IDocumentView*>(m_viewList.RemoveHead())->OnDocumentDeleted();
    // Takes the document off its template's list, which would otherwise keep a dangling pointer
    // and delete it a second time.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char16_t* title)
{
    m_strTitle = title;
    for (void* v : m_viewList)
        static_cast<IDocumentView*>(v)->OnDocumentTitleChanged();
}

void CDocument::SetPathName(const char16_t* pathName, BOOL bAddToMRU)
{
    // Stored in normalised form, which MatchDocType relies on to recognise an open file. It is set
    // before the title, because SetTitle notifies views that may read the path.
    m_strPathName = AfxFullPath(CString(pathName));
    SetTitle(PathFindFileName(m_strPathName));
    if (bAddToMRU) {
        if (IDocumentHost* h = AfxGetDocumentHost())
            h->AddToRecentFileList(m_strPathName);
    }
}

void CDocument::AddView(IDocumentView* pView)
{
    if (!pView || m_viewList.Find(pView))
        return;
    m_viewList.AddTail(pView);
    OnChangedViewList();
}

// Removing the last view of an auto-delete document deletes the document inside this call, so the
// caller must not touch it afterwards. An unknown view is ignored.
void CDocument::RemoveView(IDocumentView* pView)
{
    POSITION pos = m_viewList.Find(pView);
    if (!pos)
        return;
    m_viewList.RemoveAt(pos);
    OnChangedViewList();
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    IDocumentView* v = GetNextViewLink(rPosition);
    return v ? v->GetView() : nullptr;
}

IDocumentView* CDocument::GetNextViewLink(POSITION& rPosition) const
{
    if (!rPosition)
        return nullptr;
    return static_cast<IDocumentView*>(m_viewList.GetNext(rPosition));
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // A copy: an update may close a view.
    std::vector<IDocumentView*> views;
    for (void* v : m_viewList)
        views.push_back(static_cast<IDocumentView*>(v));
    for (IDocumentView* v : views) {
        // The list is checked before v is dereferenced, since an earlier update may have destroyed
        // that view. Views added during the round are not in the copy and get no call.
        if (m_viewList.Find(v) && v->GetView() != pSender)
            v->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        // This deletes the document, so the return must follow at once without touching any
        // member.
        OnCloseDocument();
        return;
    }
    for (void* v : m_viewList)
        static_cast<IDocumentView*>(v)->OnDocumentTitleChanged();
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    // With no path, a later Save asks for a name.
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char16_t* pathName)
{
    CFile file;
    CFileException fe;
    // The file is opened before anything is cleared, so a path that cannot be opened leaves the
    // present contents alone.
    if (!file.Open(pathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        ReportSaveLoadException(pathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE); // dirty while loading, in case it fails half way
    try {
        CWaitCursor wait;
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.SetFileName(CString(pathName));
        ar.m_pDocument = this;
        // An empty file is not an error: Serialize is skipped and the document stays as
        // DeleteContents left it.
        if (file.GetLength() != 0)
            Serialize(ar);
        ar.Close();
        file.Close();
    } catch (const CException& e) {
        // The file is declared outside the try block, so the archive that points to it has been
        // destroyed before the file is aborted.
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(pathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    } catch (const std::bad_alloc&) {
        file.Abort();
        DeleteContents();
        // Wrapped in the framework's own exception type so that running out of memory is reported
        // by the same method as other failures.
        CMemoryException me;
        ReportSaveLoadException(pathName, &me, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const char16_t* pathName)
{
    // The stream is built in memory and replaces the file in one step, so a
    // failed save never leaves a truncated file behind.
    try {
        CWaitCursor wait;
        CMemFile mem;
        CArchive ar(&mem, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.SetFileName(CString(pathName));
        ar.m_pDocument = this;
        Serialize(ar);
        // The archive is closed before the data is read, so that nothing it still holds is missing
        // from the bytes written. Errors raised by closing are caught here as well.
        ar.Close();
        const std::vector<BYTE>& data = mem.Data();
        WriteFileAtomically(CString(pathName), data.data(), data.size());
    } catch (...) {
        // Reports and returns for the kinds it knows; any other exception leaves this method from
        // inside the handler.
        ReportCaughtException(pathName, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Closing the frames removes the views; keep the document alive meanwhile.
    const BOOL autoDelete = m_bAutoDelete;
    // With the flag off, the last view leaving does not make OnChangedViewList call this method
    // again and delete the document in the middle of the loop.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        auto* v = static_cast<IDocumentView*>(m_viewList.GetHead());
        v->DestroyViewFrame();
        // Without this the loop would never end for a view whose DestroyViewFrame does nothing. v
        // may already be destroyed, so it is only compared, not used.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == v)
            m_viewList.RemoveHead(); // a view without a frame to destroy
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // Has to be the last step, and callers must treat the document as gone unless they know
    // auto-delete is off.
    if (m_bAutoDelete)
        delete this;
}

// TRUE means the caller may go on and close: the document was unchanged, was saved, or the user
// declined to save.
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name;
    if (m_strPathName.IsEmpty()) {
        name = m_strTitle;
        if (name.IsEmpty())
            name = LoadText(AFX_IDS_UNTITLED);
    } else
        name = PathFindFileName(m_strPathName);
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // A failed save or a cancelled Save As comes back as FALSE, so the document is not closed
        // with its changes unsaved.
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    // Another frame still showing the document: nothing to ask.
    for (void* v : m_viewList) {
        CFrameWnd* f = static_cast<IDocumentView*>(v)->GetParentFrameOfView();
        // Views without a frame are passed over, and several views inside pFrame itself still lead
        // to the question.
        if (f && f != pFrame)
            return TRUE;
    }
    return SaveModified();
}

BOOL CDocument::DoSave(const char16_t* pathName, BOOL bReplace)
{
    CString newName(pathName);
    if (newName.IsEmpty()) {
        CString ext;
        CDocTemplate* tmpl = GetDocTemplate();
        // Without a template, or when its texts have no extension field, the suggested name gets
        // no extension.
        if (!tmpl || !tmpl->GetDocString(ext, CDocTemplate::filterExt))
            ext.Empty();
        if (!PromptSaveName(newName, bReplace, ext))
            return FALSE;
    }
    if (!OnSaveDocument(newName))
        return FALSE; // the file on disk is untouched (saved in one step)
    // The new path is taken only once the file is written. With bReplace FALSE the document keeps
    // its own path and title, as for saving a copy.
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::PromptSaveName(CString& name, BOOL bReplace, const CString& ext)
{
    name = m_strPathName;
    if (bReplace && name.IsEmpty()) {
        name = m_strTitle;
        // The title is cut at the first of these characters, the space included: "Report #2" is
        // cut at index 6, and with ".txt" the suggestion is "Report.txt".
        const int bad = name.FindOneOf(u" #%;/\\");
        if (bad >= 0)
            name = name.Left(bad);
        name += ext;
    }
    IDocumentHost* h = AfxGetDocumentHost();
    return h && h->DoPromptFileName(name, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                    OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, GetDocTemplate());
}

BOOL CDocument::DoFileSave()
{
    if (m_strPathName.IsEmpty())
        return DoSave(nullptr);
    // A read-only file goes through Save As.
    if (PathFileExists(m_strPathName) && !IsFileWritable(m_strPathName))
        return DoSave(nullptr);
    // Also taken when the file has disappeared from disk; it is written again under the same path.
    return DoSave(m_strPathName);
}

// Call it only while an exception is being handled: the bare throw below raises that exception
// again to find its type, and with none active it would end the program.
void CDocument::ReportCaughtException(const char16_t* pathName, BOOL bSaving, UINT nIDPDefault)
{
    try {
        throw;
    } catch (const CException& e) {
        ReportSaveLoadException(pathName, &e, bSaving, nIDPDefault);
    } catch (const std::bad_alloc&) {
        CMemoryException me;
        ReportSaveLoadException(pathName, &me, bSaving, nIDPDefault);
    }
}

void CDocument::ReportSaveLoadException(const char16_t* pathName, const CException* e, BOOL bSaving, UINT nIDPDefault)
{
    (void)bSaving;
    // Two ways lead to the message: memory and file exceptions supply a finished text, while the
    // others only choose an id whose text is formatted at the end.
    UINT id = nIDPDefault;
    CString prompt;
    if (e) {
        if (e->IsKindOf(RUNTIME_CLASS(CUserException)))
            return; // already reported
        if (const auto* ae = dynamic_cast<const CArchiveException*>(e)) {
            switch (ae->m_cause) {
            case CArchiveException::badSchema:
            case CArchiveException::badClass:
            case CArchiveException::badIndex:
            case CArchiveException::endOfFile:
                id = AFX_IDP_FAILED_INVALID_FORMAT;
                break;
            default:
                break;
            }
        } else if (const auto* fe = dynamic_cast<const CFileException*>(e)) {
            // A copy, because e is const and the message may need the file name filled in.
            CFileException named(*fe);
            if (named.m_strFileName.IsEmpty())
                named.m_strFileName = pathName;
            prompt = named.GetErrorMessage();
        } else if (e->IsKindOf(RUNTIME_CLASS(CMemoryException))) {
            prompt = e->GetErrorMessage();
        }
    }
    // Also covers an exception that returned an empty text. Only the file name, without its
    // folder, is put in for %1.
    if (prompt.IsEmpty())
        AfxFormatString1(prompt, id, PathFindFileName(CString(pathName)));
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, id);
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

// The document's own maps come first, then its template's, for queries as well as for real
// commands.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---------------------------------------------------------------- templates

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass), m_nIDResource(nIDResource)
{
    if (nIDResource != 0)
        m_strDocStrings.LoadString(nIDResource);
}

CDocTemplate::~CDocTemplate()
{
    while (!m_docList.IsEmpty()) {
        auto* d = static_cast<CDocument*>(m_docList.RemoveHead());
        // Cut before the delete, so the document's destructor does not call back into the template
        // being destroyed.
        d->m_pDocTemplate = nullptr;
        delete d;
    }
}

// Field n starts after the nth newline. In "App\nDoc\n\nText\n.txt", filterExt (4) gives ".txt",
// index 2 gives an empty text with TRUE, and index 5 returns FALSE because there is no fifth
// newline.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    rString.Empty();
    int start = 0;
    for (int i = 0; i < index; ++i) {
        const int nl = m_strDocStrings.Find(u'\n', start);
        if (nl < 0)
            return FALSE;
        start = nl + 1;
    }
    const int end = m_strDocStrings.Find(u'\n', start);
    rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    if (!pDoc || m_docList.Find(pDoc))
        return;
    m_docList.AddTail(pDoc);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    if (POSITION pos = m_docList.Find(pDoc))
        m_docList.RemoveAt(pos);
    // The back link is cleared only if it points here, so a document that belongs to another
    // template keeps its own.
    if (pDoc && pDoc->m_pDocTemplate == this)
        pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    CObject* obj = m_pDocClass->CreateObject();
    auto* doc = obj && obj->IsKindOf(RUNTIME_CLASS(CDocument)) ? static_cast<CDocument*>(obj) : nullptr;
    if (!doc) {
        // An object of a class not derived from CDocument is discarded; deleting null is harmless
        // when creation itself failed.
        delete obj;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

CDocument* CDocTemplate::OpenDocumentFile(const char16_t* pathName, BOOL bMakeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    CFrameWnd* frame = nullptr;
    if (m_pFrameClass) {
        // A failure while the frame is made must not delete the document under us.
        const BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            delete doc;
            return nullptr;
        }
    }
    auto fail = [&]() -> CDocument* {
        if (frame && doc->GetViewCount() > 0)
            DestroyFrame(frame); // the last view going closes and deletes the document
        else {
            if (frame)
                DestroyFrame(frame);
            delete doc;
        }
        return nullptr;
    };
    if (!pathName || !*pathName) {
        SetDefaultTitle(doc);
        if (!bMakeVisible)
            doc->m_bEmbedded = TRUE;
        if (!doc->OnNewDocument())
            return fail();
        // Counted only after success, so a failed New does not use up a number.
        ++m_nUntitledCount;
    } else {
        CWaitCursor wait;
        if (!doc->OnOpenDocument(pathName))
            return fail();
        // Set after loading, so only files that really opened reach the recent-file list.
        doc->SetPathName(pathName);
    }
    if (frame)
        InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

// The number is one more than the count of untitled documents made so far: with the name "Doc" and
// a count of 0 the title is "Doc1", then "Doc2" after one success.
void CDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty())
        title = LoadText(AFX_IDS_UNTITLED);
    title.AppendFormat(u"%d", static_cast<int>(m_nUntitledCount + 1));
    pDocument->SetTitle(title);
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const char16_t* pathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    const CString full = AfxFullPath(CString(pathName));
    for (void* d : m_docList) {
        auto* doc = static_cast<CDocument*>(d);
        // Both sides have been through AfxFullPath, so a relative path still finds the open
        // document. Untitled documents have no path and are skipped.
        if (!doc->GetPathName().IsEmpty() && doc->GetPathName() == full) {
            rpDocMatch = doc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        const CString name(pathName);
        // Compares the end of the path without regard to case: ".txt" matches "NOTES.TXT". The
        // length test keeps names shorter than the extension out.
        if (name.GetLength() >= ext.GetLength() && name.Right(ext.GetLength()).CompareNoCase(ext) == 0)
            return yesAttemptNative;
    }
    // Any other path is still accepted, at a lower rank, so a file with an unknown extension can
    // be opened.
    return yesAttemptForeign;
}

// Stops at the first document the user cancels or that fails to save; those saved before it stay
// saved.
BOOL CDocTemplate::SaveAllModified()
{
    for (void* d : m_docList) {
        if (!static_cast<CDocument*>(d)->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    while (!m_docList.IsEmpty()) {
        auto* doc = static_cast<CDocument*>(m_docList.GetHead());
        doc->OnCloseDocument();
        // An auto-deleting document has left the list through its destructor. One still at the
        // head must be removed here, or the loop would never end.
        if (!m_docList.IsEmpty() && m_docList.GetHead() == doc) {
            // Not auto-deleting: it stays alive but leaves the list.
            RemoveDocument(doc);
        }
    }
}

// Null counts as failure in OpenDocumentFile, so a template with a frame class must override this.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument*, CFrameWnd*) { return nullptr; }
void CDocTemplate::InitialUpdateFrame(CFrameWnd*, CDocument*, BOOL) {}
void CDocTemplate::DestroyFrame(CFrameWnd*) {}

// ---------------------------------------------------------------- manager

CDocManager::~CDocManager()
{
    // Each template deletes its remaining documents in turn.
    while (!m_templateList.IsEmpty())
        delete static_cast<CDocTemplate*>(m_templateList.RemoveHead());
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate && !m_templateList.Find(pTemplate))
        m_templateList.AddTail(pTemplate);
}

int CDocManager::GetOpenDocumentCount() const
{
    int n = 0;
    for (void* t : m_templateList)
        n += static_cast<int>(static_cast<CDocTemplate*>(t)->GetDocCount());
    return n;
}

CDocument* CDocManager::OpenDocumentFile(const char16_t* pathName)
{
    if (!pathName || !*pathName)
        return nullptr;
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (void* t : m_templateList) {
        auto* tmpl = static_cast<CDocTemplate*>(t);
        CDocument* match = nullptr;
        const CDocTemplate::Confidence c = tmpl->MatchDocType(pathName, match);
        // Only a strictly better match replaces the earlier one, so among equal templates the one
        // added first wins.
        if (c > bestMatch) {
            bestMatch = c;
            best = tmpl;
            open = match;
        }
        if (c == CDocTemplate::yesAlreadyOpen)
            break;
    }
    if (bestMatch == CDocTemplate::yesAlreadyOpen && open) {
        POSITION pos = open->GetFirstViewPosition();
        // A document without views is returned without being activated.
        if (IDocumentView* v = open->GetNextViewLink(pos))
            v->ActivateViewFrame();
        return open;
    }
    // With no templates registered the result is null and no message is shown.
    return best ? best->OpenDocumentFile(pathName) : nullptr;
}

BOOL CDocManager::SaveAllModified()
{
    for (void* t : m_templateList) {
        if (!static_cast<CDocTemplate*>(t)->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession)
{
    for (void* t : m_templateList)
        static_cast<CDocTemplate*>(t)->CloseAllDocuments(bEndSession);
}

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate)
{
    IDocumentHost* h = AfxGetDocumentHost();
    return h && h->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

void CDocManager::OnFileNew()
{
    // Always uses the first template added; without any, nothing happens.
    POSITION pos = GetFirstDocTemplatePosition();
    if (CDocTemplate* t = pos ? GetNextDocTemplate(pos) : nullptr)
        t->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen()
{
    CString name;
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    OpenDocumentFile(name);
}
