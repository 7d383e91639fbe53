// Binary files on POSIX descriptors, and files in memory.
#pragma once

#include "cstring.h"
#include "exceptions.h"
#include "object.h"

#include <vector>

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Opens or throws CFileException.
    CFile(const char16_t* path, UINT flags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(const char16_t* path, UINT flags, CFileException* error = nullptr);
    // Opens a file for reading only when it is a regular file: a FIFO or a
    // device never blocks the program and is never read (invalidFile).
    BOOL OpenRegularFile(const char16_t* path, CFileException* error = nullptr);
    // Reads up to count bytes; returns how many were read (0 at the end).
    virtual UINT Read(void* buf, UINT count);
    // Writes all bytes or throws (disk full, access denied).
    virtual void Write(const void* buf, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    virtual ULONGLONG GetPosition() const;
    // Flushes to the disk (fsync), so that a rename afterwards is safe.
    virtual void Flush();
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();
    BOOL IsOpen() const { return m_fd >= 0; }

    CString GetFilePath() const { return m_strPath; }
    CString GetFileName() const;
    CString GetFileTitle() const;

    static void Rename(const char16_t* oldName, const char16_t* newName);
    static void Remove(const char16_t* name);

protected:
    [[noreturn]] void ThrowErrno(int err) const;

    int m_fd = -1;
    CString m_strPath;
};

// A file held in memory; grows as it is written.
class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT growBytes = 1024);
    CMemFile(const BYTE* data, UINT size);
    explicit CMemFile(std::vector<BYTE> data);

    BOOL Open(const char16_t*, UINT, CFileException* = nullptr) override { return FALSE; }
    UINT Read(void* buf, UINT count) override;
    void Write(const void* buf, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_data.size(); }
    void SetLength(ULONGLONG length) override;
    ULONGLONG GetPosition() const override { return m_pos; }
    void Flush() override {}
    void Close() override {}
    void Abort() override {}

    void Attach(std::vector<BYTE> data);
    std::vector<BYTE> Detach();
    const std::vector<BYTE>& Data() const { return m_data; }

private:
    std::vector<BYTE> m_data;
    size_t m_pos = 0;
};

// The name part of a path (after the last '/').
CString PathFindFileName(const CString& path);
// The folder part of a path, without the trailing '/'.
CString PathFolder(const CString& path);
// The path with a new extension (".qfb"); ext includes the dot.
CString PathRenameExtension(const CString& path, const char16_t* ext);
CString PathExtension(const CString& path);
CString PathJoin(const CString& folder, const CString& name);
BOOL PathFileExists(const CString& path);
BOOL PathIsDirectory(const CString& path);
// Creates the folder and its parents (mode 0700 for new ones); FALSE on failure.
BOOL CreateDirectories(const CString& path, UINT mode = 0700);
// Names (not paths) of the regular files in a folder whose names start with prefix.
std::vector<CString> ListFiles(const CString& folder, const CString& prefix = CString());
// Copies a file; FALSE on failure, leaving no partial target.
BOOL CopyFileTo(const CString& from, const CString& to);
// No file the program reads is larger; anything larger is not one of its files.
constexpr size_t kMaxReadFileBytes = 256u << 20;
enum class FileReadStatus { ok, notRegular, tooLarge };
// Reads a regular file whole into *out, never more than maxBytes + 1 bytes of
// it; a FIFO or a device is refused without being read or waited on. Errors
// of opening and reading throw CFileException.
FileReadStatus ReadRegularFile(const CString& path, size_t maxBytes, std::vector<BYTE>* out);
// The whole of a regular file as bytes; throws CFileException (invalidFile for
// anything but a regular file of at most maxBytes).
std::vector<BYTE> ReadFileBytes(const CString& path, size_t maxBytes = kMaxReadFileBytes);
// May the user replace this file? FALSE when it exists and the user may not
// write it, or when no one may (no write permission bit at all, as the
// read-only attribute of other systems, which holds for the superuser too).
BOOL IsFileWritable(const CString& path);
// Replaces a file in one step: writes a temporary file in the target's folder,
// flushes it, renames it over the target and flushes the folder. A symbolic
// link stays and its target gets the bytes. A file the user may not write
// (IsFileWritable) is refused as accessDenied and left alone. The temporary
// files that earlier writes of the same file left when they were killed are
// removed.
void WriteFileAtomically(const CString& path, const void* data, size_t size);

// UTF-16LE text files without byte-order mark. Reading drops a trailing odd
// byte and a leading byte-order mark.
CString ReadUtf16TextFile(const CString& path);
void WriteUtf16TextFile(const CString& path, const CString& text);

// Folders the program uses.
CString GetTempFolder();          // $TMPDIR or /tmp
CString GetConfigFolder();        // $XDG_CONFIG_HOME or ~/.config
CString GetProgramFolder();       // folder of the running executable
CString GetCurrentFolder();

// A private working folder: unpredictable name, mode 0700. On destruction it
// deletes only the files registered with it, then the folder if empty.
class CPrivateTempFolder {
public:
    // Creates "<tmp>/<prefix>XXXXXX"; throws CFileException when it cannot.
    explicit CPrivateTempFolder(const char* prefix = "OvrinTemp");
    ~CPrivateTempFolder();
    CPrivateTempFolder(const CPrivateTempFolder&) = delete;
    CPrivateTempFolder& operator=(const CPrivateTempFolder&) = delete;

    const CString& Path() const { return m_path; }
    // The path of a file in the folder, registered for deletion.
    CString FilePath(const CString& name);
    // Deletes one registered file now.
    void RemoveFile(const CString& name);
    // Deletes every registered file now.
    void RemoveAllFiles();

private:
    CString m_path;
    std::vector<CString> m_files;
};
