// The archive: the byte stream of program files, undo snapshots and the
// diagram clipboard, with object tags, class records and back-references.
#pragma once

#include "cstring.h"
#include "exceptions.h"
#include "geometry.h"
#include "object.h"

#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <vector>

class CFile;
class CDocument;

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

    static constexpr WORD wNullTag = 0x0000;
    static constexpr WORD wNewClassTag = 0xFFFF;
    static constexpr WORD wClassTag = 0x8000;
    static constexpr WORD wBigObjectTag = 0x7FFF;
    static constexpr DWORD dwBigClassTag = 0x80000000u;
    static constexpr DWORD nMaxMapCount = 0x3FFFFFFEu;
    static constexpr int nMaxClassNameLength = 64;
    // Objects nested deeper than this (an object read while reading another)
    // make a damaged stream, not a deep stack.
    static constexpr int nMaxObjectDepth = 1024;

    CArchive(CFile* file, UINT mode, int bufSize = 4096);
    // Flushes a storing archive unless it was aborted (errors are swallowed here;
    // call Close to see them).
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_bLoading; }
    BOOL IsStoring() const { return !m_bLoading; }
    CFile* GetFile() const { return m_pFile; }
    // Name used in error messages ("an unnamed file" when empty).
    void SetFileName(const CString& name) { m_strFileName = name; }
    const CString& GetFileName() const { return m_strFileName; }

    void Flush();
    void Close();
    void Abort();

    // Raw bytes. Read returns how many were read; EnsureRead throws at the end.
    UINT Read(void* buf, UINT count);
    void EnsureRead(void* buf, UINT count);
    void Write(const void* buf, UINT count);
    // Bytes that a loading archive can still deliver.
    ULONGLONG BytesLeft() const;
    // Throws end-of-file unless count items of at least minBytesEach bytes can still follow.
    void CheckCount(ULONGLONG count, ULONGLONG minBytesEach) const;

    CArchive& operator<<(BYTE v) { return WriteLE(v); }
    CArchive& operator<<(WORD v) { return WriteLE(v); }
    CArchive& operator<<(int16_t v) { return WriteLE(v); }
    CArchive& operator<<(int32_t v) { return WriteLE(v); }
    CArchive& operator<<(uint32_t v) { return WriteLE(v); }
    CArchive& operator<<(int64_t v) { return WriteLE(v); }
    CArchive& operator<<(uint64_t v) { return WriteLE(v); }
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(const char16_t* s) { return *this << CString(s); }
    CArchive& operator<<(const CObject* obj)
    {
        WriteObject(obj);
        return *this;
    }

    CArchive& operator>>(BYTE& v) { return ReadLE(v); }
    CArchive& operator>>(WORD& v) { return ReadLE(v); }
    CArchive& operator>>(int16_t& v) { return ReadLE(v); }
    CArchive& operator>>(int32_t& v) { return ReadLE(v); }
    CArchive& operator>>(uint32_t& v) { return ReadLE(v); }
    CArchive& operator>>(int64_t& v) { return ReadLE(v); }
    CArchive& operator>>(uint64_t& v) { return ReadLE(v); }
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(CString& s);

    template <class T>
        requires std::is_base_of_v<CObject, T>
    CArchive& operator>>(T*& obj)
    {
        obj = static_cast<T*>(ReadObject(RUNTIME_CLASS(T)));
        return *this;
    }

    // Counts: a word below 0xFFFF, else 0xFFFF and a 32-bit count.
    void WriteCount(ULONGLONG count);
    ULONGLONG ReadCount();

    void WriteObject(const CObject* obj);
    // A new object of the stored class, a back-reference, or nullptr. With a
    // requested class, an object of another class is a bad-class error.
    CObject* ReadObject(const CRuntimeClass* requested);
    void WriteClass(const CRuntimeClass* cls);
    // Reads a class tag; stored schema in *schema. An object tag yields nullptr
    // with the tag in *objTag, or a bad-index error without objTag.
    const CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr, DWORD* objTag = nullptr);
    // Registers an object as if written or read, for later back-references.
    void MapObject(const CObject* obj);

    // The stored schema of the object whose record is being read; (UINT)-1 outside one.
    UINT GetObjectSchema() const { return m_nObjectSchema; }
    void SetObjectSchema(UINT schema) { m_nObjectSchema = schema; }

    [[noreturn]] void ThrowError(int cause) const;

    CDocument* m_pDocument = nullptr;

private:
    // Primitives go straight into or out of the buffer when they fit.
    template <class T>
    CArchive& WriteLE(T v)
    {
        BYTE b[sizeof(T)];
        auto u = static_cast<std::make_unsigned_t<T>>(v);
        for (size_t i = 0; i < sizeof(T); ++i)
            b[i] = static_cast<BYTE>((u >> (8 * i)) & 0xFF);
        if (!m_bLoading && m_nBufSize - m_cur >= sizeof(T)) {
            std::memcpy(m_buf.data() + m_cur, b, sizeof(T));
            m_cur += sizeof(T);
        } else
            Write(b, sizeof(T));
        return *this;
    }
    template <class T>
    CArchive& ReadLE(T& v)
    {
        BYTE b[sizeof(T)];
        if (m_bLoading && m_len - m_cur >= sizeof(T)) {
            std::memcpy(b, m_buf.data() + m_cur, sizeof(T));
            m_cur += sizeof(T);
        } else
            EnsureRead(b, sizeof(T));
        std::make_unsigned_t<T> u = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            u |= static_cast<std::make_unsigned_t<T>>(static_cast<std::make_unsigned_t<T>>(b[i]) << (8 * i));
        v = static_cast<T>(u);
        return *this;
    }
    void CheckMode(bool wantLoading) const;
    void FillBuffer();
    DWORD NextMapIndex();

    CFile* m_pFile;
    bool m_bLoading;
    bool m_bClosed = false;
    bool m_bAborted = false;
    size_t m_nBufSize;
    std::vector<BYTE> m_buf; // m_nBufSize bytes
    size_t m_cur = 0;        // storing: bytes waiting in m_buf; loading: next unread byte
    size_t m_len = 0;        // loading: bytes of m_buf read from the file
    CString m_strFileName;
    UINT m_nObjectSchema = UINT(-1);
    int m_nDepth = 0;

    // Storing: index of each class and object written.
    std::unordered_map<const void*, DWORD> m_storeMap;
    DWORD m_nMapCount = 1;
    // Loading: entry per index; a class entry keeps its stored schema.
    struct LoadEntry {
        const CRuntimeClass* cls = nullptr;
        CObject* obj = nullptr;
        UINT schema = 0;
    };
    std::vector<LoadEntry> m_loadArray;
};

// Points, sizes and rectangles as their ints (x, y / cx, cy / left, top, right, bottom).
CArchive& operator<<(CArchive& ar, const POINT& p);
CArchive& operator<<(CArchive& ar, const SIZE& s);
CArchive& operator<<(CArchive& ar, const RECT& r);
CArchive& operator>>(CArchive& ar, POINT& p);
CArchive& operator>>(CArchive& ar, SIZE& s);
CArchive& operator>>(CArchive& ar, RECT& r);
