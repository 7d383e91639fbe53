/*
 * Carries a program document through its life: set-up from the shell's state, New, Open, Save and
 * destruction. Opening reads the file into bytes, lets LoadProgram put the new objects in place,
 * then brings the shell, the header flags, the logo path and the undo history into line with them.
 * Saving checks the logo path, writes the file through OnSaveDocument and then copies the logo
 * beside it. The document owns the objects in its block, line, comment and ladder lists, and
 * DeleteObjects frees them with m_bTearingDown set.
 */
#include "document/zoreldoc.h"
#include "document/logobitmap.h"

#include "blocks/comment.h"
#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"

#include <cstring>

IMPLEMENT_DYNCREATE(CZorelDoc, CDocument)

namespace {
// Lines read from an archive find their document through it.
IBlockDocument* ResolveArchiveDocument(CArchive& ar) { return dynamic_cast<CZorelDoc*>(ar.m_pDocument); }
// The constructor of this static object registers the resolver during static initialization, so no
// document has to do it.
struct ResolverInstaller {
    ResolverInstaller() { SetArchiveDocumentResolver(&ResolveArchiveDocument); }
} g_resolverInstaller;

constexpr UINT IDS_LAD_EXTENSION = 952;
} // namespace

// Sections 4, 6, 7 and 8 start absent; New, Open and Save mark them present later.
HeaderFlags::HeaderFlags()
{
    std::memset(flags, HEADER_ABSENT, sizeof(flags));
    for (int i : {0, 1, 2, 3, 5})
        flags[i] = HEADER_PRESENT;
}

// The tables get their full size here because FixedValue and SetFixedValue index pointTable
// without growing it.
ProgramSettings::ProgramSettings()
{
    byteTable.SetSize(32);
    pointTable.SetSize(32);
    HighSpeedInputs.SetSize(8);
}

// ------------------------------------------------------------------ construction

CZorelDoc::CZorelDoc() : m_UndoManager(this)
{
    CDocumentShell& shell = GetDocumentShell();
    const CSize screen = shell.GetScreenSize();
    m_rectDiagram = CRect(0, 0, screen.cx, screen.cy);
    m_sizeScreen = screen;
    m_nMode = 1;
    m_fZoom = 1.0f;
    BuildKindNameTable();

    // The count does not include this document yet, so zero means it is the first one open.
    if (shell.GetOpenDocumentCount() == 0)
        shell.ToggleInfoWindow();
    shell.SetOpenDocumentCount(shell.GetOpenDocumentCount() + 1);

    m_Settings.bShowAtNewFile = shell.GetShowAtNewFile();
    // The shell's next kind serves one document: once taken it goes back to 1, the default mode.
    const int kind = shell.GetNextDocKind();
    if (kind != m_nMode) {
        m_nMode = kind;
        shell.SetNextDocKind(1);
    }

    if (shell.HasMainWindow() && !shell.HasSeriesLabel()) {
        shell.AddStatusPaneControl(1, 4);
        shell.AddStatusPaneControl(2, 6);
    }
    m_Machine.MachineType = shell.GetCurrentMachineType();
    shell.GetSeriesName(m_Machine.MachineType, &m_Machine.strSeriesName, &m_Machine.MachineVersion);

    // Each address is packed with its first octet in the highest byte, so 0xC0 gives the leading
    // 192. The cast keeps the bit pattern in a signed int.
    m_LinkSettings[1] = static_cast<int>(0xC0A8010Au); // 192.168.1.10
    m_LinkSettings[2] = static_cast<int>(0xFFFFFF00u); // 255.255.255.0
    m_LinkSettings[3] = static_cast<int>(0xC0A80101u); // 192.168.1.1
    m_UndoManager.ResetToEmpty();
}

CZorelDoc::~CZorelDoc()
{
    DeleteObjects(m_blockList, m_lineList, m_commentList, m_ladderList);
    m_SimTables.Clear();
    CDocumentShell& shell = GetDocumentShell();
    const int count = shell.GetOpenDocumentCount() - 1;
    shell.SetOpenDocumentCount(count < 0 ? 0 : count);
    // The unclamped count is zero or less when the last document closes, and only then do the info
    // window and the panes go.
    if (count <= 0 && shell.IsInfoWindowVisible()) {
        shell.ToggleInfoWindow();
        shell.RemoveStatusPane(2);
        shell.RemoveStatusPane(1);
    }
    // The undo store's folder, with this document's working files, goes with m_UndoManager.
}

void CZorelDoc::DeleteObjects(CObList& blocks, CObList& lines, CObList& comments, CObList& ladder)
{
    // The earlier value is put back at the end, so a call made during an outer teardown does not
    // end that teardown early.
    const BOOL wasTearingDown = m_bTearingDown;
    m_bTearingDown = TRUE;
    // Each object leaves its list before it is deleted, so a destructor that looks at the list
    // does not find its own object there.
    for (CObList* list : {&blocks, &lines, &comments, &ladder})
        while (!list->IsEmpty())
            delete list->RemoveHead();
    m_bTearingDown = wasTearingDown;
}

void CZorelDoc::DeleteContents()
{
    try {
        DeleteObjects(m_blockList, m_lineList, m_commentList, m_ladderList);
    } catch (const CException& e) {
        CString text = CString(u"The because of this error: ") + e.GetErrorMessage().Left(255);
        AfxMessageBoxCaption(text, u"ERROR", MB_ICONERROR);
    }
    CDocument::DeleteContents();
}

// Points blocks, ladder objects and lines at this document. Comments get no such pointer.
void CZorelDoc::AdoptObjects()
{
    for (CObList* list : {&m_blockList, &m_ladderList})
        for (CObject* o : *list)
            static_cast<CBlockObj*>(o)->SetOwnerDocument(this);
    for (CObject* o : m_lineList)
        static_cast<CConnectLineObj*>(o)->m_pDoc = this;
}

CBlockObj* CZorelDoc::GetPowerRail()
{
    return (m_nMode == DOC_MODE_LAD && !m_ladderList.IsEmpty()) ? static_cast<CBlockObj*>(m_ladderList.GetHead())
                                                                 : nullptr;
}

// ------------------------------------------------------------------ New, Open, Save

BOOL CZorelDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    for (int i : {4, 6, 7, 8})
        m_HeaderFlags.Set(i);
    // Level 0 becomes the empty program, so the first snapshot of a new document can be undone.
    m_UndoManager.ResetToEmpty();
    return TRUE;
}

void CZorelDoc::ShowLoadError(const CException& e)
{
    CString text = CString(u"The because of this error: ") + e.GetErrorMessage().Left(255) +
                   u"\nPlease confirm this file is not damaged or use lastest version editor.";
    AfxMessageBoxCaption(text, u"ERROR", MB_ICONERROR);
}

BOOL CZorelDoc::OnOpenDocument(const char16_t* pathName)
{
    const CString path(pathName);
    try {
        CWaitCursor wait;
        // Only a regular file of a program's size is read: a FIFO, a device or
        // a link to one is not a program, and never blocks or floods the program.
        std::vector<BYTE> bytes;
        // A failed read is turned into an archive exception, so it ends in the same message as
        // damaged contents.
        if (ReadRegularFile(path, kMaxProgramFileBytes, &bytes) != FileReadStatus::ok)
            AfxThrowArchiveException(CArchiveException::badIndex, path);
        LoadProgram(std::move(bytes), path);
        // The loaded objects are already in place at this point, so a refusal has to clear them;
        // the settings from the file stay.
        if (!AreDrawable(m_blockList)) {
            ClearProgram();
            AfxThrowArchiveException(CArchiveException::badIndex, path);
        }
    } catch (const CArchiveException& e) {
        // A damaged file opens nothing, so no later Save can overwrite the good copy.
        ShowLoadError(e);
        return FALSE;
    } catch (...) {
        ReportCaughtException(pathName, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);

    // Duplicates only cause a warning and the program stays open. With 23 of them the message
    // lists the first 20 and then an ellipsis.
    const std::vector<int> dups = FindDuplicateNumbers();
    if (!dups.empty()) {
        CString list;
        for (size_t i = 0; i < dups.size() && i < 20; ++i)
            list.AppendFormat(i ? u", %d" : u"%d", dups[i]);
        if (dups.size() > 20)
            list += u", ...";
        AfxMessageBox(CString::Formatted(u"More than one block of this program has the same number (%s).\n"
                                         u"Lines and references to these numbers may reach the wrong block; "
                                         u"check them before you download or save the program.",
                                         list.GetString()),
                      MB_ICONEXCLAMATION);
    }

    CDocumentShell& shell = GetDocumentShell();
    shell.SetCurrentMachineType(m_Machine.MachineType);
    // The name and version are looked up from the machine type, replacing what the file held.
    shell.GetSeriesName(m_Machine.MachineType, &m_Machine.strSeriesName, &m_Machine.MachineVersion);
    shell.ShowSeriesName(m_Machine.strSeriesName);

    m_HeaderFlags.Set(0);
    m_HeaderFlags.Set(1);
    // Pin kinds are reset only for a file without section 2, so this test must come before the
    // flag is set.
    if (!m_HeaderFlags.IsSet(2)) {
        m_HeaderFlags.Set(2);
        for (CObject* o : m_blockList)
            static_cast<CBlockObj*>(o)->ResetPinKinds(this);
    }
    for (int i : {3, 4, 5, 6, 7, 8})
        m_HeaderFlags.Set(i);

    // The stored path may not exist on this computer; a bitmap beside the program then takes its
    // place. This is a reference into the settings, and it is changed before the snapshot so that
    // the first undo level holds the path found.
    CString& logo = m_Settings.LogoFile();
    if (!PathFileExists(logo)) {
        const CString beside = LogoPathBeside(path);
        if (PathFileExists(beside))
            logo = beside;
    }

    m_UndoManager.ResetToNothing();
    if (shell.DefersOpeningSnapshot())
        m_UndoManager.DeferSnapshot();
    else
        m_UndoManager.SaveSnapshot(this);
    shell.TranslateDocumentMenusOnce();
    return TRUE;
}

BOOL CZorelDoc::OnSaveDocument(const char16_t* pathName)
{
    // The flags are part of what is stored, so they are set before the base class writes the file.
    for (int i : {4, 6, 7, 8})
        m_HeaderFlags.Set(i);
    if (!CDocument::OnSaveDocument(pathName))
        return FALSE;
    // The file holds the program now: the blocks' changed marks go (only now,
    // so a failed save keeps them).
    if (g_bSavingToFile)
        for (CObject* o : m_blockList)
            static_cast<CBlockObj*>(o)->m_bModified = 0;
    return TRUE;
}

// An empty name asks the user for one, and cancelling returns FALSE with nothing written. With
// bReplace FALSE the file is written but the document keeps its present path.
BOOL CZorelDoc::DoSave(const char16_t* pathName, BOOL bReplace)
{
    CString newName(pathName);
    if (newName.IsEmpty()) {
        CString ext;
        if (m_nMode == DOC_MODE_LAD) {
            if (!ext.LoadString(IDS_LAD_EXTENSION))
                ext = u".qld";
        } else if (CDocTemplate* t = GetDocTemplate()) {
            t->GetDocString(ext, CDocTemplate::filterExt);
        }
        if (!PromptSaveName(newName, bReplace, ext))
            return FALSE;
    }

    // Runs before the write, so a path it drops does not reach the file. Its result is not needed,
    // as saving goes on either way.
    CheckLogoFile();
    BOOL ok;
    {
        CWaitCursor wait;
        // OnSaveDocument clears the blocks' changed marks only while this flag is set.
        g_bSavingToFile = TRUE;
        ok = OnSaveDocument(newName);
        g_bSavingToFile = FALSE;
    }
    // The file is written in one step: a failed save leaves any earlier file
    // as it was, so there is nothing to delete.
    if (!ok)
        return FALSE;

    UpdateAllViews(nullptr, HINT_REPAINT);
    if (bReplace)
        SetPathName(newName);
    if (!m_Settings.LogoFile().IsEmpty())
        CopyLogoBeside(newName);
    return TRUE;
}

// ------------------------------------------------------------------ the logo file

CString LogoPathBeside(const CString& programPath)
{
    const int slash = programPath.ReverseFind(u'/');
    const int dot = programPath.ReverseFind(u'.');
    // A dot counts only after the last slash: "/a/prog.qld" gives "/a/prog.bmp", while "/a.b/prog"
    // has its dot in the folder name and gives "/a.b/prog.bmp". With neither character both
    // positions are -1 and the ending is appended.
    if (dot > slash)
        return programPath.Left(dot + 1) + u"bmp";
    return programPath + u".bmp";
}

BOOL IsValidLogoBitmap(const CString& path)
{
    return ReadLogoBitmap(path, nullptr) == LOGO_OK;
}

BOOL CZorelDoc::CheckLogoFile()
{
    CString& logo = m_Settings.LogoFile();
    // A path to a file that does not exist is kept; only an existing file that fails the bitmap
    // check loses its reference.
    if (logo.IsEmpty() || !PathFileExists(logo) || IsValidLogoBitmap(logo))
        return TRUE;
    // The path came with the program; only a logo bitmap may travel beside it.
    AfxMessageBox(CString::Formatted(u"\"%s\" is not a logo bitmap (Windows BMP, 108 x 64 pixels, 1 bit per "
                                     u"pixel, uncompressed); the program no longer refers to it.",
                                     logo.GetString()),
                  MB_ICONEXCLAMATION);
    logo.Empty();
    return FALSE;
}

void CZorelDoc::CopyLogoBeside(const CString& programPath)
{
    const CString logo = m_Settings.LogoFile();
    const CString target = LogoPathBeside(programPath);
    // A file already at the target is left as it is, which also covers a logo that is itself the
    // file beside the program.
    if (PathFileExists(target) || !IsValidLogoBitmap(logo))
        return;
    CopyFileTo(logo, target);
}
