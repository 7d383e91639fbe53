// Undo and redo: whole-program snapshots in the program file format, one file
// per level in the document's private working folder, at most 30 levels.
#pragma once

#include "platform/afx.h"

#include <memory>
#include <vector>

class CZorelDoc;

class CUndoManager {
public:
    static constexpr int kMaxLevel = 30;

    explicit CUndoManager(CZorelDoc* doc);
    ~CUndoManager();
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;

    // Writes the program as the next level; a snapshot after an Undo drops
    // the levels that could have been redone. FALSE (reported) when the
    // snapshot cannot be written: the history is then unchanged.
    BOOL SaveSnapshot(CZorelDoc* doc);
    // Restores the previous or next level. The program is replaced only when
    // the snapshot has been read completely; FALSE (reported) otherwise.
    BOOL Undo();
    BOOL Redo();
    BOOL CanUndo() const;
    BOOL CanRedo() const;

    // A new program: level 0 is the empty program (no file).
    void ResetToEmpty();
    // An opened program: no level below the next snapshot can be restored.
    void ResetToNothing();
    // The next snapshot, the opened program's first level, is written later
    // by TakeDeferredSnapshot (a program opened at start-up shows first), or
    // first thing by the next SaveSnapshot.
    void DeferSnapshot() { m_bDeferred = true; }
    BOOL HasDeferredSnapshot() const { return m_bDeferred; }
    void TakeDeferredSnapshot();

    int GetLevel() const { return m_nLevel; }
    int GetTop() const { return m_nTop; }
    // The snapshot file of a level (empty when the level has none).
    CString GetLevelFile(int level) const;
    // The folder of this document's working files (created on first use);
    // empty when it cannot be created.
    CString GetFolder();
    // The path of a working file of this document in its folder; the file is
    // deleted with the document.
    CString GetWorkFilePath(const CString& name);

private:
    struct Level {
        CString file;     // snapshot file, or empty
        bool empty = false; // restores the empty program
        bool Restorable() const { return !file.IsEmpty() || empty; }
    };
    BOOL Restore(int level);
    BOOL EnsureFolder();
    void DropLevel(Level& level);

    CZorelDoc* m_pDoc;
    int m_nLevel = 0;
    int m_nTop = 0;
    std::vector<Level> m_levels; // index = level, size m_nTop + 1
    std::unique_ptr<CPrivateTempFolder> m_folder;
    unsigned m_nSerial = 0;
    bool m_bDeferred = false;
};
