/*
 * Wraps POSIX file access for the program: open files, files held in memory, path strings,
 * whole-file reads and saves, and standard folders. Paths are UTF-16 strings inside the program
 * and become UTF-8 just before a system call. An open file is a descriptor in m_fd, negative when
 * closed, and failures mostly surface as CFileException carrying a cause, the errno and the path.
 * Whole-file reads go through ReadRegularFile, which caps the size; saves go through
 * WriteFileAtomically, which fills a temporary beside the target and renames it into place.
 * CPrivateTempFolder deletes the files registered with it when it is destroyed.
 */
#include "file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {
std::string Native(const char16_t* path) { return CString(path).ToUtf8(); }

// The process umask, read without changing it (umask(2) would open a window in
// which another thread creates files with the wrong mode).
mode_t CurrentUmask()
{
    // The "e" opens the file close-on-exec, so a child process started meanwhile does not inherit
    // it.
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned int mask = 0;
        bool found = false;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) {
                found = true;
                break;
            }
        std::fclose(f);
        if (found)
            return static_cast<mode_t>(mask & 0777);
    }
    // The customary mask, used when /proc cannot be read or has no Umask line.
    return 022;
}
} // namespace

CFile::CFile(const char16_t* path, UINT flags)
{
    // Open leaves m_fd unset on failure, so nothing has to be closed when this throws, although
    // the destructor will not run.
    CFileException e;
    if (!Open(path, flags, &e))
        throw e;
}

CFile::~CFile()
{
    // A close error is dropped here, since a destructor must not throw. Callers that need to hear
    // of it call Close first.
    if (m_fd >= 0)
        ::close(m_fd);
}

void CFile::ThrowErrno(int err) const { AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strPath); }

// Opens a file of any kind but a directory. On failure it returns FALSE, fills error if given, and
// leaves the object closed, with m_strPath already naming the path that was tried.
BOOL CFile::Open(const char16_t* path, UINT flags, CFileException* error)
{
    if (m_fd >= 0)
        Close();
    m_strPath = path;
    int oflags = O_CLOEXEC;
    // The low two bits hold the access mode; anything but modeWrite and modeReadWrite means
    // reading.
    switch (flags & 3) {
    case modeWrite:
        oflags |= O_WRONLY;
        break;
    case modeReadWrite:
        oflags |= O_RDWR;
        break;
    default:
        oflags |= O_RDONLY;
    }
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        // modeCreate alone empties an existing file; modeNoTruncate keeps its content.
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    const int fd = ::open(Native(path).c_str(), oflags, 0666);
    if (fd < 0) {
        // Saved at once, because the calls below may change errno.
        const int err = errno;
        if (error) {
            error->m_cause = CFileException::OsErrorToException(err);
            error->m_lOsError = err;
            error->m_strFileName = m_strPath;
        }
        return FALSE;
    }
    struct stat st {};
    // The system lets a directory be opened for reading, so it is turned away here, with the same
    // cause OsErrorToException gives for EISDIR.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error) {
            error->m_cause = CFileException::accessDenied;
            error->m_lOsError = EISDIR;
            error->m_strFileName = m_strPath;
        }
        return FALSE;
    }
    m_fd = fd;
    return TRUE;
}

// Opens for reading and accepts regular files alone, so a device or FIFO cannot stall or disturb
// the caller. Any other kind is reported as invalidFile, which ReadRegularFile depends on to tell
// it from a plain failure.
BOOL CFile::OpenRegularFile(const char16_t* path, CFileException* error)
{
    if (m_fd >= 0)
        Close();
    m_strPath = path;
    auto fail = [&](int cause, int err) {
        if (error) {
            error->m_cause = cause;
            error->m_lOsError = err;
            error->m_strFileName = m_strPath;
        }
        return FALSE;
    };
    const std::string native = Native(path);
    // Look before opening: opening a device can do something of its own.
    struct stat st {};
    // A failing stat is let through, so that the open below reports the real reason, such as a
    // missing file.
    if (::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail(CFileException::invalidFile, EINVAL);
    // Without blocking: the name may have become a FIFO meanwhile.
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return fail(CFileException::OsErrorToException(err), err);
    }
    // The name may point to something else since the stat. This check is on the descriptor itself,
    // which can no longer change.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(CFileException::invalidFile, EINVAL);
    }
    // Non-blocking mode was needed for the open alone; later reads expect an ordinary descriptor.
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0)
        ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    m_fd = fd;
    return TRUE;
}

// Keeps reading until count bytes are there or the file ends, so a short result means the end:
// asking for 10 bytes with 4 left returns 4. An error after some bytes throws and their number is
// lost.
UINT CFile::Read(void* buf, UINT count)
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strPath);
    size_t done = 0;
    while (done < count) {
        const ssize_t r = ::read(m_fd, static_cast<char*>(buf) + done, count - done);
        if (r < 0) {
            // A signal interrupted the call before any data moved, so it is simply repeated.
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (r == 0)
            break;
        done += static_cast<size_t>(r);
    }
    return static_cast<UINT>(done);
}

// Returns only when all count bytes have been handed to the system. After a throw, part of them
// may already be in the file.
void CFile::Write(const void* buf, UINT count)
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strPath);
    size_t done = 0;
    while (done < count) {
        const ssize_t r = ::write(m_fd, static_cast<const char*>(buf) + done, count - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        // Without this, a write that makes no progress would repeat forever.
        if (r == 0)
            AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strPath);
        done += static_cast<size_t>(r);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    // Any value of from other than current and end counts from the start of the file.
    const int whence = from == current ? SEEK_CUR : (from == end ? SEEK_END : SEEK_SET);
    const off_t r = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (r < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strPath);
    return static_cast<ULONGLONG>(r);
}

// Gives 0 for a closed file or a failed query, which looks the same as an empty file.
ULONGLONG CFile::GetLength() const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return 0;
    return static_cast<ULONGLONG>(st.st_size);
}

// The file position stays where it is, even when the file is cut short before it. Added length
// reads as zeros.
void CFile::SetLength(ULONGLONG length)
{
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        ThrowErrno(errno);
}

ULONGLONG CFile::GetPosition() const
{
    const off_t r = m_fd < 0 ? -1 : ::lseek(m_fd, 0, SEEK_CUR);
    return r < 0 ? 0 : static_cast<ULONGLONG>(r);
}

void CFile::Flush()
{
    // EINVAL comes from descriptors that cannot be synced, such as pipes, and EROFS from read-only
    // file systems; neither means lost data.
    if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

void CFile::Close()
{
    if (m_fd >= 0) {
        const int fd = m_fd;
        // Cleared before the close, so that after a throw the destructor does not close the same
        // number again, which might by then belong to another file.
        m_fd = -1;
        // On Linux the descriptor is gone even when close reports EINTR, so that is not an error
        // and must not be retried.
        if (::close(fd) != 0 && errno != EINTR)
            ThrowErrno(errno);
    }
}

// Closes like Close but drops errors, so it can be used while another failure is being handled.
void CFile::Abort()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CString CFile::GetFileName() const { return PathFindFileName(m_strPath); }

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    const int dot = name.ReverseFind(u'.');
    // A dot at position 0 is no extension: "a.tar.gz" gives "a.tar", while ".profile" stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

void CFile::Rename(const char16_t* oldName, const char16_t* newName)
{
    // An existing file called newName is replaced without a question, as rename does on POSIX
    // systems.
    if (::rename(Native(oldName).c_str(), Native(newName).c_str()) != 0) {
        const int err = errno;
        AfxThrowFileException(CFileException::OsErrorToException(err), err, CString(oldName));
    }
}

void CFile::Remove(const char16_t* name)
{
    if (::unlink(Native(name).c_str()) != 0) {
        const int err = errno;
        AfxThrowFileException(CFileException::OsErrorToException(err), err, CString(name));
    }
}

// ---------------------------------------------------------------- CMemFile

CMemFile::CMemFile(UINT growBytes) { m_data.reserve(growBytes); }
CMemFile::CMemFile(const BYTE* data, UINT size) : m_data(data, data + size) {}
// The vector is moved into the object, so a caller that passes it with std::move avoids a copy.
CMemFile::CMemFile(std::vector<BYTE> data) : m_data(std::move(data)) {}

UINT CMemFile::Read(void* buf, UINT count)
{
    // Seek may have put the position beyond the data; that reads as the end, not as an error.
    const size_t n = m_pos >= m_data.size() ? 0 : std::min<size_t>(count, m_data.size() - m_pos);
    if (n)
        std::memcpy(buf, m_data.data() + m_pos, n);
    m_pos += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buf, UINT count)
{
    // Overwrites from the position and grows the data as needed. With 10 bytes and position 8,
    // writing 4 makes 12. With position 20 it makes 24, and bytes 10 to 19 are zero.
    if (m_pos + count > m_data.size())
        m_data.resize(m_pos + count);
    if (count)
        std::memcpy(m_data.data() + m_pos, buf, count);
    m_pos += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = from == current ? static_cast<LONGLONG>(m_pos) : (from == end ? static_cast<LONGLONG>(m_data.size()) : 0);
    const LONGLONG p = base + offset;
    // Checked before m_pos is touched, so a refused seek leaves the position alone. Positions past
    // the end are allowed, as in a real file.
    if (p < 0)
        AfxThrowFileException(CFileException::badSeek, -1, m_strPath);
    m_pos = static_cast<size_t>(p);
    return m_pos;
}

void CMemFile::SetLength(ULONGLONG length)
{
    m_data.resize(static_cast<size_t>(length));
    // Unlike CFile::SetLength, cutting the data pulls the position back to the new end.
    if (m_pos > m_data.size())
        m_pos = m_data.size();
}

void CMemFile::Attach(std::vector<BYTE> data)
{
    m_data = std::move(data);
    m_pos = 0;
}

std::vector<BYTE> CMemFile::Detach()
{
    std::vector<BYTE> d;
    // Swapping hands over the storage without a copy and leaves this object empty and ready for
    // use.
    d.swap(m_data);
    m_pos = 0;
    return d;
}

// ---------------------------------------------------------------- paths

CString PathFindFileName(const CString& path)
{
    const int slash = path.ReverseFind(u'/');
    // A path that ends in a slash has an empty file name: "a/b/" gives "".
    return slash < 0 ? path : path.Mid(slash + 1);
}

// "/d/x" gives "/d", "/x" gives "/" and "x" gives an empty string. The root keeps its slash, since
// an empty result means no folder.
CString PathFolder(const CString& path)
{
    const int slash = path.ReverseFind(u'/');
    if (slash < 0)
        return CString();
    if (slash == 0)
        return CString(u"/");
    return path.Left(slash);
}

CString PathExtension(const CString& path)
{
    // The dot is looked for in the last part alone, so "/a.b/c" has no extension. The result
    // includes the dot.
    const CString name = PathFindFileName(path);
    const int dot = name.ReverseFind(u'.');
    return dot < 0 ? CString() : name.Mid(dot);
}

CString PathRenameExtension(const CString& path, const char16_t* ext)
{
    const CString name = PathFindFileName(path);
    const int dot = name.ReverseFind(u'.');
    // The dot's position in the name is counted back from the end of the path. For "/a.b/c.txt"
    // that is 10 - (5 - 1) = 6 units, "/a.b/c". ext must bring its own dot, and a name without one
    // just gets it appended.
    const CString base = dot < 0 ? path : path.Left(path.GetLength() - (name.GetLength() - dot));
    return base + ext;
}

CString PathJoin(const CString& folder, const CString& name)
{
    if (folder.IsEmpty())
        return name;
    if (folder[folder.GetLength() - 1] == u'/')
        return folder + name;
    return folder + u"/" + name;
}

BOOL PathFileExists(const CString& path)
{
    struct stat st {};
    // stat follows links, so a link whose target is missing counts as not existing.
    return ::stat(path.ToUtf8().c_str(), &st) == 0;
}

BOOL PathIsDirectory(const CString& path)
{
    struct stat st {};
    return ::stat(path.ToUtf8().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

BOOL CreateDirectories(const CString& path, UINT mode)
{
    const std::string p = path.ToUtf8();
    if (p.empty())
        return FALSE;
    // Makes each leading part in turn: "/a/b" gives "/a", then "/a/b". Starting at 1 skips the
    // empty part before a leading slash.
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            const std::string part = p.substr(0, i);
            // EEXIST also covers a plain file of that name, which is why the result is settled by
            // PathIsDirectory at the end.
            if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
                return FALSE;
        }
    }
    return PathIsDirectory(path);
}

// Returns bare names, not paths, of the regular files whose names begin with prefix; an empty
// prefix matches them all. A folder that cannot be opened gives an empty list.
std::vector<CString> ListFiles(const CString& folder, const CString& prefix)
{
    std::vector<CString> out;
    DIR* d = ::opendir(folder.ToUtf8().c_str());
    if (!d)
        return out;
    const std::string pre = prefix.ToUtf8();
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || name.compare(0, pre.size(), pre) != 0)
            continue;
        struct stat st {};
        const std::string full = folder.ToUtf8() + "/" + name;
        // lstat does not follow links, so symbolic links are left out even when they lead to
        // regular files.
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            out.push_back(CString::FromUtf8(name));
    }
    ::closedir(d);
    // readdir returns names in no set order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Reads a whole file of at most maxBytes. A wrong kind of file or too much data is returned as a
// status; other failures, such as a missing file, are thrown.
FileReadStatus ReadRegularFile(const CString& path, size_t maxBytes, std::vector<BYTE>* out)
{
    std::vector<BYTE>& data = *out;
    data.clear();
    CFile f;
    CFileException e;
    if (!f.OpenRegularFile(path, &e)) {
        if (e.m_cause == CFileException::invalidFile)
            return FileReadStatus::notRegular;
        throw e;
    }
    const ULONGLONG length = f.GetLength();
    // Refused before any memory is set aside for it.
    if (length > maxBytes)
        return FileReadStatus::tooLarge;
    // What the file says it holds, then on (it may grow while it is read),
    // but never further than one byte past the cap.
    const size_t limit = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    data.resize(static_cast<size_t>(length));
    size_t got = 0;
    // Read takes a UINT count, so big files are fetched in pieces of at most 1 GiB. A result of 0
    // means the file is now shorter than it said, and the resize below drops the unused rest.
    for (UINT n; got < data.size() && (n = f.Read(data.data() + got, static_cast<UINT>(std::min<size_t>(data.size() - got, 1u << 30)))) > 0;)
        got += n;
    data.resize(got);
    BYTE chunk[4096];
    // Picks up data beyond the stated length, also for /proc files that claim to hold 0 bytes.
    // With a cap of 100 and a file that said 90 but now has 150, this asks for 11 more, reaches
    // 101, and the check below reports tooLarge.
    for (UINT n; data.size() < limit && (n = f.Read(chunk, static_cast<UINT>(std::min(sizeof chunk, limit - data.size())))) > 0;)
        data.insert(data.end(), chunk, chunk + n);
    if (data.size() > maxBytes) {
        data.clear();
        return FileReadStatus::tooLarge;
    }
    return FileReadStatus::ok;
}

std::vector<BYTE> ReadFileBytes(const CString& path, size_t maxBytes)
{
    std::vector<BYTE> data;
    // Wrong kind and too large both become invalidFile here; callers that must tell them apart use
    // ReadRegularFile.
    if (ReadRegularFile(path, maxBytes, &data) != FileReadStatus::ok)
        AfxThrowFileException(CFileException::invalidFile, EINVAL, path);
    return data;
}

BOOL IsFileWritable(const CString& path)
{
    const std::string p = path.ToUtf8();
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return errno == ENOENT;
    // The mode bits are tested as well because root passes the access check even on a file marked
    // read-only.
    return S_ISREG(st.st_mode) && (st.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) == 0;
}

namespace {
// The file a path names with its symbolic links followed, so that a save
// replaces the file and keeps the links.
std::string FollowLinks(const std::string& path)
{
    std::string p = path;
    // The hop limit ends chains of links that lead back to themselves.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A name that does not exist ends the walk too, so saving through a dangling link creates
        // the file it points to.
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        // readlink cuts a long target without saying so; a completely full buffer is therefore
        // treated as too long.
        if (n <= 0 || static_cast<size_t>(n) >= sizeof buf)
            AfxThrowFileException(CFileException::badPath, ENAMETOOLONG, CString::FromUtf8(path));
        std::string target(buf, static_cast<size_t>(n));
        const size_t slash = p.rfind('/');
        // A relative target counts from the link's own folder: "/a/link" pointing to "b/c" becomes
        // "/a/b/c".
        if (target[0] != '/' && slash != std::string::npos)
            target = p.substr(0, slash + 1) + target;
        p = target;
    }
    AfxThrowFileException(CFileException::badPath, ELOOP, CString::FromUtf8(path));
}

// Flushes a folder, so that a name just renamed into it survives a power cut.
int SyncFolder(const std::string& folder)
{
    // Returns an errno value, 0 for success, and leaves it to the caller to throw.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = 0;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        err = errno;
    ::close(fd);
    return err;
}

// A save's temporary beside the file it replaces: "." and the file's name,
// this mark, then the six letters or digits mkstemp puts for the X's. The
// mark keeps the user's own hidden files (".prog.qfb.backup") out of reach.
constexpr char kSaveMark[] = ".qfsave-";
// sizeof counts the terminating zero, so this is 9 - 1 + 6 = 14 bytes.
constexpr size_t kSaveSuffixBytes = sizeof kSaveMark - 1 + 6;

// What stands for the file's name in its temporaries. A name too long for the
// folder's limit once the dot, the mark and the six letters are added is cut
// (at a whole UTF-8 character) and followed by "~" and a hash of the whole
// name: the temporary fits, and a save still tells its own stale
// temporaries from those of another long name that begins alike.
std::string SaveTemporaryStem(const std::string& folder, const std::string& name)
{
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    // pathconf gives -1 on failure or when there is no limit; NAME_MAX stands in then.
    const size_t room = limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
    // With a limit of 255, names of up to 240 bytes are used whole: 1 + 240 + 14 = 255.
    if (1 + name.size() + kSaveSuffixBytes <= room)
        return name;
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ull;
    char tail[18];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(hash));
    // The dot, the 17 characters of tail and the 14 of the suffix make 32, so a limit of 255
    // leaves 223 bytes of the name.
    const size_t fixed = 1 + (sizeof tail - 1) + kSaveSuffixBytes;
    size_t keep = room > fixed ? std::min(name.size(), room - fixed) : 0;
    // Bytes of the form 10xxxxxx continue a character. Stepping back to a first byte drops the
    // character the cut would have split.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.substr(0, keep) + tail;
}

bool IsSaveTemporaryOf(const std::string& entry, const std::string& stem)
{
    const std::string prefix = "." + stem + kSaveMark;
    // The exact length makes sure that six characters follow the mark, neither fewer nor more.
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// What saves of this file left behind when they were killed mid-write: this
// user's temporaries of exactly this name, regular files older than the
// running save's own (one just as new may belong to a save running now).
void RemoveStaleTemporaries(const std::string& folder, const std::string& stem, const struct stat& own)
{
    DIR* d = ::opendir(folder.c_str());
    // Clearing up is optional, so an unreadable folder or a failed unlink does not make the save
    // fail.
    if (!d)
        return;
    while (dirent* e = ::readdir(d)) {
        if (!IsSaveTemporaryOf(e->d_name, stem))
            continue;
        const std::string path = folder + "/" + e->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        // Nanoseconds decide when the seconds agree; equal times do not count as older.
        const bool older = st.st_mtim.tv_sec < own.st_mtim.tv_sec ||
                           (st.st_mtim.tv_sec == own.st_mtim.tv_sec && st.st_mtim.tv_nsec < own.st_mtim.tv_nsec);
        if (older)
            ::unlink(path.c_str());
    }
    ::closedir(d);
}
} // namespace

// Replaces or creates a file so that readers find either the old content or the new, never a
// mixture. The order matters: write the temporary, sync it, close it, rename it, then sync the
// folder. Up to the rename a failure removes the temporary and leaves the old file untouched.
void WriteFileAtomically(const CString& path, const void* data, size_t size)
{
    const std::string target = FollowLinks(path.ToUtf8());
    const CString targetPath = CString::FromUtf8(target);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // rename needs write permission on the folder, not on the file, so without this check a
    // read-only file would be replaced.
    if (exists && !IsFileWritable(targetPath))
        AfxThrowFileException(CFileException::accessDenied, EACCES, path);
    const size_t slash = target.rfind('/');
    // "x" gives ".", "/x" gives "/" and "/d/x" gives "/d". The temporary has to be in the target's
    // folder because rename cannot cross file systems.
    const std::string folder = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : target.substr(0, slash));
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string stem = SaveTemporaryStem(folder, name);
    std::string tmpl = folder + "/." + stem + kSaveMark + "XXXXXX";
    // mkstemp writes the chosen letters into tmpl, which from here on names the real temporary for
    // unlink and rename.
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        const int err = errno;
        AfxThrowFileException(CFileException::OsErrorToException(err), err, path);
    }
    // When this save began, on the file system's own clock.
    struct stat started {};
    ::fstat(fd, &started);
    // Always throws, so the code after a call to it does not run. err is passed by value, so close
    // and unlink cannot disturb it.
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmpl.c_str());
        AfxThrowFileException(CFileException::OsErrorToException(err), err, path);
    };
    // Keep the permissions of the file it replaces, else the usual ones.
    if (exists)
        ::fchmod(fd, st.st_mode & 07777);
    else
        ::fchmod(fd, 0666 & ~CurrentUmask());
    size_t done = 0;
    while (done < size) {
        const ssize_t r = ::write(fd, static_cast<const char*>(data) + done, size - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (r == 0)
            fail(ENOSPC);
        done += static_cast<size_t>(r);
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on an incomplete file.
    if (::fsync(fd) != 0 && errno != EINVAL)
        fail(errno);
    // fail is not used from here on, because it would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        AfxThrowFileException(CFileException::OsErrorToException(err), err, path);
    }
    if (::rename(tmpl.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        AfxThrowFileException(CFileException::OsErrorToException(err), err, path);
    }
    // Runs after the rename, when this save's own temporary no longer exists under its old name.
    RemoveStaleTemporaries(folder, stem, started);
    // A throw here comes when the new content is already in place; what failed is making the
    // rename last through a power cut.
    if (const int err = SyncFolder(folder))
        AfxThrowFileException(CFileException::OsErrorToException(err), err, path);
}

BOOL CopyFileTo(const CString& from, const CString& to)
{
    try {
        // The content passes through memory, and permissions are not copied: a new file gets the
        // usual ones, an existing one keeps its own.
        const std::vector<BYTE> data = ReadFileBytes(from);
        WriteFileAtomically(to, data.data(), data.size());
        return TRUE;
    } catch (const CException&) {
        return FALSE;
    }
}

CString ReadUtf16TextFile(const CString& path)
{
    const std::vector<BYTE> data = ReadFileBytes(path);
    const size_t units = data.size() / 2; // a trailing odd byte is dropped
    std::u16string s(units, u'\0');
    for (size_t i = 0; i < units; ++i)
        s[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    // A leading byte order mark is dropped, so it does not become part of the text.
    if (!s.empty() && s[0] == 0xFEFF)
        s.erase(0, 1);
    return CString(std::move(s));
}

void WriteUtf16TextFile(const CString& path, const CString& text)
{
    // No byte order mark is written. 0x20AC is stored as 0xAC, 0x20, the order ReadUtf16TextFile
    // expects.
    std::vector<BYTE> data(static_cast<size_t>(text.GetLength()) * 2);
    for (int i = 0; i < text.GetLength(); ++i) {
        data[2 * i] = static_cast<BYTE>(text[i] & 0xFF);
        data[2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
    }
    WriteFileAtomically(path, data.data(), data.size());
}

CString GetTempFolder()
{
    const char* t = std::getenv("TMPDIR");
    if (t && *t)
        return CString::FromUtf8(t);
    return CString(u"/tmp");
}

CString GetConfigFolder()
{
    const char* x = std::getenv("XDG_CONFIG_HOME");
    // A relative value is ignored, as the XDG rules ask.
    if (x && *x == '/')
        return CString::FromUtf8(x);
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // Without HOME, the home folder comes from the user's passwd entry. pw_dir points into
        // storage that a later getpwuid may overwrite, so it is copied into a string right away.
        if (const passwd* pw = ::getpwuid(::getuid()))
            home = pw->pw_dir;
    }
    return CString::FromUtf8(home ? home : "/tmp") + u"/.config";
}

CString GetProgramFolder()
{
    char buf[PATH_MAX];
    // readlink adds no terminator, so one byte is held back for the zero set below.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return GetCurrentFolder();
    buf[n] = 0;
    return PathFolder(CString::FromUtf8(buf));
}

CString GetCurrentFolder()
{
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? CString::FromUtf8(buf) : CString(u".");
}

// ---------------------------------------------------------------- CPrivateTempFolder

CPrivateTempFolder::CPrivateTempFolder(const char* prefix)
{
    // mkdtemp replaces the X's and creates the folder with access for this user alone.
    std::string tmpl = GetTempFolder().ToUtf8() + "/" + (prefix ? prefix : "tmp") + "XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
        const int err = errno;
        AfxThrowFileException(CFileException::OsErrorToException(err), err, CString::FromUtf8(tmpl));
    }
    // Set after success only. If the constructor throws, no folder was made and the destructor
    // does not run.
    m_path = CString::FromUtf8(tmpl);
}

CPrivateTempFolder::~CPrivateTempFolder()
{
    // The files go first, because rmdir removes only an empty folder.
    RemoveAllFiles();
    ::rmdir(m_path.ToUtf8().c_str()); // fails harmlessly when something else is inside
}

// Only plain names: a registered name must never reach outside the folder.
static void CheckPlainName(const CString& folder, const CString& name)
{
    // A slash or ".." would lead out of the folder, and a zero unit would cut the path short when
    // it is passed as a C string.
    if (name.IsEmpty() || name == u"." || name == u".." || name.Find(u'/') >= 0 || name.Find(u'\0') >= 0)
        AfxThrowFileException(CFileException::badPath, -1, PathJoin(folder, name));
}

CString CPrivateTempFolder::FilePath(const CString& name)
{
    CheckPlainName(m_path, name);
    const CString p = PathJoin(m_path, name);
    // Registers the name for later removal without creating a file. A repeated name is entered
    // once.
    if (std::find(m_files.begin(), m_files.end(), name) == m_files.end())
        m_files.push_back(name);
    return p;
}

void CPrivateTempFolder::RemoveFile(const CString& name)
{
    auto it = std::find(m_files.begin(), m_files.end(), name);
    // A name that FilePath never handed out is left alone, even if such a file exists in the
    // folder.
    if (it == m_files.end())
        return;
    ::unlink(PathJoin(m_path, name).ToUtf8().c_str());
    m_files.erase(it);
}

void CPrivateTempFolder::RemoveAllFiles()
{
    // Results are ignored, since a registered file may never have been created or may be gone
    // already.
    for (const CString& n : m_files)
        ::unlink(PathJoin(m_path, n).ToUtf8().c_str());
    m_files.clear();
}
