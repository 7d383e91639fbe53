/*
 * Supplies the messages and throw helpers for the program's exception family. A message comes from
 * the virtual GetErrorMessage() without arguments; the buffer form, ReportError and what() all
 * call it, so an override changes what the three of them give. File and archive exceptions choose
 * a text by m_cause and put the file name into it. OsErrorToException turns errno values into such
 * causes for code that throws file exceptions.
 */
#include "exceptions.h"

#include "msgsink.h"

#include <algorithm>
#include <cerrno>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

BOOL CException::GetErrorMessage(char16_t* buf, UINT maxLen, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    // The call is virtual, so derived classes override just the form without arguments and share
    // this buffer handling.
    const CString msg = GetErrorMessage();
    if (buf && maxLen > 0) {
        // One unit is kept for the terminator. With maxLen 8, the 14 units of "Out of memory." are
        // cut to 7 and the zero goes to buf[7].
        const UINT n = std::min<UINT>(static_cast<UINT>(msg.GetLength()), maxLen - 1);
        std::copy_n(msg.GetString(), n, buf);
        buf[n] = 0;
    }
    // The result tells whether a message exists, not whether it was copied, so a null buf can
    // still give TRUE.
    return !msg.IsEmpty();
}

CString CException::GetErrorMessage() const { return CString(u"An unknown error occurred."); }

int CException::ReportError(UINT type, UINT messageId) const
{
    CString text = GetErrorMessage();
    // An empty message, as CUserException gives, falls back on the caller's string resource and
    // then on a fixed text.
    if (text.IsEmpty()) {
        if (messageId != 0)
            text.LoadString(messageId);
        if (text.IsEmpty())
            text = u"No error message is available.";
    }
    return AfxMessageBox(text, type);
}

const char* CException::what() const noexcept
{
    // Building the text can throw, and letting that out of a noexcept function would end the
    // program.
    try {
        // The member keeps the bytes alive after the return. The pointer holds until the next
        // what() on this object or its destruction.
        m_what = GetErrorMessage().ToUtf8();
    } catch (...) {
        return "exception";
    }
    return m_what.c_str();
}

CString CMemoryException::GetErrorMessage() const { return CString(u"Out of memory."); }
CString CNotSupportedException::GetErrorMessage() const { return CString(u"An unsupported operation was attempted."); }
CString CResourceException::GetErrorMessage() const { return CString(u"A required resource was unavailable."); }
CString CUserException::GetErrorMessage() const { return CString(); }

static CString WithName(const char16_t* text, const CString& fileName)
{
    const CString args[] = {fileName.IsEmpty() ? CString(u"an unnamed file") : fileName};
    return AfxFormatStrings(CString(text), args, 1);
}

CString CFileException::GetErrorMessage() const
{
    // Indexed by m_cause, so the order must follow the enum in CFileException from none (0) to
    // endOfFile (14).
    static const char16_t* const texts[] = {
        u"No error occurred.",
        u"An unknown error occurred while accessing %1.",
        u"%1 was not found.",
        u"%1 contains an invalid path.",
        u"%1 could not be opened because there are too many open files.",
        u"Access to %1 was denied.",
        u"An invalid file handle was associated with %1.",
        u"%1 could not be removed because it is the current directory.",
        u"%1 could not be created because the directory is full.",
        u"Seek failed on %1",
        u"A hardware I/O error was reported while accessing %1.",
        u"A sharing violation occurred while accessing %1.",
        u"A locking violation occurred while accessing %1.",
        u"Disk full while accessing %1.",
        u"An attempt was made to access %1 past its end.",
    };
    const int n = static_cast<int>(sizeof texts / sizeof texts[0]);
    // A cause outside the table, such as -1 or 15, takes the generic text instead of reading
    // beyond the array.
    return WithName(texts[(m_cause >= 0 && m_cause < n) ? m_cause : genericException], m_strFileName);
}

// Several errno values share one cause, so throwers also store the raw value in m_lOsError.
int CFileException::OsErrorToException(int err)
{
    switch (err) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    case EIO:
        return hardIO;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    case ESPIPE:
    case EOVERFLOW:
        return badSeek;
    default:
        return genericException;
    }
}

CString CArchiveException::GetErrorMessage() const
{
    // Indexed like the file texts: one entry per enum value, from none (0) to badSchema (7).
    static const char16_t* const texts[] = {
        u"Unexpected file format.",
        u"An unknown error occurred while accessing %1.",
        u"An attempt was made to write to %1 while it was being read.",
        u"An attempt was made to access %1 past its end.",
        u"An attempt was made to read from %1 while it was being written.",
        u"%1 has a bad format.",
        u"%1 contained an unexpected object.",
        u"%1 contains an incorrect schema.",
    };
    const int n = static_cast<int>(sizeof texts / sizeof texts[0]);
    return WithName(texts[(m_cause >= 0 && m_cause < n) ? m_cause : genericException], m_strFileName);
}

void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowNotSupportedException() { throw CNotSupportedException(); }
void AfxThrowResourceException() { throw CResourceException(); }
void AfxThrowUserException() { throw CUserException(); }
void AfxThrowFileException(int cause, LONG osError, const CString& fileName) { throw CFileException(cause, osError, fileName); }
void AfxThrowArchiveException(int cause, const CString& fileName) { throw CArchiveException(cause, fileName); }
