// The exception classes the program throws and catches. They are thrown by
// value and caught by reference (catch (const CArchiveException& e)).
#pragma once

#include "cstring.h"
#include "object.h"

#include <exception>
#include <string>

class CException : public CObject, public std::exception {
    DECLARE_DYNAMIC(CException)
public:
    CException() = default;
    // Fills buf with the message (cut to maxLen - 1 units); FALSE when there is none.
    virtual BOOL GetErrorMessage(char16_t* buf, UINT maxLen, UINT* helpContext = nullptr) const;
    virtual CString GetErrorMessage() const;
    // Shows the message through the message sink; returns the button chosen.
    int ReportError(UINT type = 0x10 /* MB_ICONERROR */, UINT messageId = 0) const;
    const char* what() const noexcept override;

private:
    mutable std::string m_what;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    using CException::GetErrorMessage;
    CString GetErrorMessage() const override;
};

class CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    using CException::GetErrorMessage;
    CString GetErrorMessage() const override;
};

class CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
public:
    using CException::GetErrorMessage;
    CString GetErrorMessage() const override;
};

// Thrown after the user has already been told (or chose to cancel); no further message.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    using CException::GetErrorMessage;
    CString GetErrorMessage() const override;
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };
    explicit CFileException(int cause = none, LONG osError = -1, const CString& fileName = CString())
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
    {
    }
    using CException::GetErrorMessage;
    CString GetErrorMessage() const override;
    // Cause from an errno value.
    static int OsErrorToException(int err);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none = 0,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };
    explicit CArchiveException(int cause = none, const CString& fileName = CString())
        : m_cause(cause), m_strFileName(fileName)
    {
    }
    using CException::GetErrorMessage;
    CString GetErrorMessage() const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, const CString& fileName = CString());
[[noreturn]] void AfxThrowArchiveException(int cause, const CString& fileName = CString());
