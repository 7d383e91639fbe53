/*
 * Keeps the history as whole-program files in a private temporary folder. SaveSnapshot writes a
 * file and makes it the current level; Undo and Redo hand the neighbouring level to Restore and
 * move m_nLevel only when that succeeded. m_nLevel is the level the program was last saved to or
 * restored from, m_nTop the highest one Redo can reach. Level 0 must exist before the list is
 * used, so the constructor calls ResetToEmpty.
 */
#include "document/undo.h"

#include "document/zoreldoc.h"

CUndoManager::CUndoManager(CZorelDoc* doc) : m_pDoc(doc) { ResetToEmpty(); }

CUndoManager::~CUndoManager()
{
    m_nLevel = m_nTop = 0;
    m_levels.clear();
    m_folder.reset(); // deletes this document's files and the folder
}

// Makes the folder on first need. A failure leaves m_folder null, so the next call tries again.
BOOL CUndoManager::EnsureFolder()
{
    if (m_folder)
        return TRUE;
    try {
        m_folder = std::make_unique<CPrivateTempFolder>("OvrinTemp");
    } catch (const CException& e) {
        e.ReportError();
        return FALSE;
    }
    return TRUE;
}

CString CUndoManager::GetFolder() { return EnsureFolder() ? m_folder->Path() : CString(); }

CString CUndoManager::GetWorkFilePath(const CString& name)
{
    if (!EnsureFolder())
        return CString();
    return m_folder->FilePath(name);
}

CString CUndoManager::GetLevelFile(int level) const
{
    // A level has a file name only after SaveSnapshot wrote that file, so the folder exists once
    // this test has passed.
    if (level < 0 || level >= static_cast<int>(m_levels.size()) || m_levels[static_cast<size_t>(level)].file.IsEmpty())
        return CString();
    return PathJoin(m_folder->Path(), m_levels[static_cast<size_t>(level)].file);
}

void CUndoManager::DropLevel(Level& level)
{
    if (!level.file.IsEmpty() && m_folder)
        m_folder->RemoveFile(level.file);
    level.file.Empty();
    level.empty = false;
}

void CUndoManager::ResetToEmpty()
{
    m_bDeferred = false;
    for (Level& l : m_levels)
        DropLevel(l);
    m_levels.assign(1, Level{});
    m_levels[0].empty = true;
    m_nLevel = m_nTop = 0;
}

void CUndoManager::ResetToNothing()
{
    m_bDeferred = false;
    for (Level& l : m_levels)
        DropLevel(l);
    m_levels.assign(1, Level{});
    m_nLevel = m_nTop = 0;
}

void CUndoManager::TakeDeferredSnapshot()
{
    if (!m_bDeferred)
        return;
    // Cleared first because SaveSnapshot calls this method again; with the flag still set the two
    // would recurse without end.
    m_bDeferred = false;
    SaveSnapshot(m_pDoc);
}

// The serial number grows with each attempt, failed ones included, so a new file does not
// overwrite one that a redo level still needs.
BOOL CUndoManager::SaveSnapshot(CZorelDoc* doc)
{
    if (doc)
        m_pDoc = doc;
    TakeDeferredSnapshot();
    if (!m_pDoc || !EnsureFolder())
        return FALSE;
    // Write the new level first: when that fails the history stays as it was.
    const CString name = CString::Formatted(u"%06u.tmp", ++m_nSerial);
    try {
        const std::vector<BYTE> bytes = m_pDoc->StoreProgram();
        CFile file(m_folder->FilePath(name), CFile::modeCreate | CFile::modeWrite);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Close();
    } catch (const CException& e) {
        m_folder->RemoveFile(name);
        e.ReportError();
        return FALSE;
    } catch (const std::bad_alloc&) {
        m_folder->RemoveFile(name);
        CMemoryException().ReportError();
        return FALSE;
    }
    // A snapshot after an Undo ends the levels that could have been redone.
    for (size_t l = static_cast<size_t>(m_nLevel) + 1; l < m_levels.size(); ++l)
        DropLevel(m_levels[l]);
    // From level 2 of 4, the files of levels 3 and 4 are gone and entries 0 to 2 remain; the new
    // snapshot then becomes level 3.
    m_levels.resize(static_cast<size_t>(m_nLevel) + 1);
    // At level 30 the oldest entry goes and the others move down by one, so the new snapshot is
    // level 30 again and m_nLevel stays.
    if (m_nLevel == kMaxLevel) {
        DropLevel(m_levels.front());
        m_levels.erase(m_levels.begin());
    } else {
        ++m_nLevel;
    }
    Level l;
    l.file = name;
    m_levels.push_back(l);
    m_nTop = m_nLevel;
    return TRUE;
}

BOOL CUndoManager::CanUndo() const
{
    return m_pDoc && m_nLevel > 0 && m_levels[static_cast<size_t>(m_nLevel) - 1].Restorable();
}

BOOL CUndoManager::CanRedo() const
{
    return m_pDoc && m_nLevel >= 0 && m_nLevel < m_nTop && m_levels[static_cast<size_t>(m_nLevel) + 1].Restorable();
}

BOOL CUndoManager::Undo()
{
    if (!CanUndo() || !Restore(m_nLevel - 1))
        return FALSE;
    --m_nLevel;
    return TRUE;
}

BOOL CUndoManager::Redo()
{
    if (!CanRedo() || !Restore(m_nLevel + 1))
        return FALSE;
    ++m_nLevel;
    return TRUE;
}

BOOL CUndoManager::Restore(int level)
{
    const Level& l = m_levels[static_cast<size_t>(level)];
    try {
        // Undo and Redo have checked Restorable, so a level without a file stands for the empty
        // program here.
        if (l.file.IsEmpty()) {
            m_pDoc->ClearProgram();
        } else {
            const CString path = GetLevelFile(level);
            m_pDoc->LoadProgram(ReadFileBytes(path, kMaxProgramFileBytes), path);
        }
    } catch (const CException& e) {
        e.ReportError();
        return FALSE;
    } catch (const std::bad_alloc&) {
        CMemoryException().ReportError();
        return FALSE;
    }
    m_pDoc->SetModifiedFlag(TRUE);
    m_pDoc->UpdateAllViews(nullptr, HINT_PROGRAM_RESTORED);
    return TRUE;
}
