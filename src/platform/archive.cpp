/*
 * Turns values, strings and object graphs into a little-endian byte stream and back, through a
 * buffer in front of a CFile. One archive either stores or loads, and m_cur is used according to
 * that direction. Storing numbers classes and objects in m_storeMap, loading appends them to
 * m_loadArray; both count from 1 and must grow in the same order, since a repeated class or object
 * is stored as its number alone. WriteObject and ReadObject recurse through Serialize, so one call
 * can move a whole graph. Storing should end with Close, which lets write errors through.
 */
#include "archive.h"

#include "codepage.h"
#include "file.h"

#include <algorithm>
#include <cstring>

CArchive::CArchive(CFile* file, UINT mode, int bufSize)
    : m_pFile(file), m_bLoading((mode & load) != 0), m_nBufSize(static_cast<size_t>(std::max(bufSize, 128)))
{
    if (file)
        m_strFileName = file->GetFilePath();
    m_buf.resize(m_nBufSize);
    if (m_bLoading)
        m_loadArray.push_back({}); // index 0 stands for null
}

CArchive::~CArchive()
{
    if (!m_bClosed && !m_bAborted && !m_bLoading) {
        try {
            Flush();
        } catch (...) {
            // Errors of a store reach the caller only through Close.
        }
    }
}

void CArchive::ThrowError(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

void CArchive::CheckMode(bool wantLoading) const
{
    if (m_bLoading != wantLoading)
        ThrowError(wantLoading ? CArchiveException::writeOnly : CArchiveException::readOnly);
}

void CArchive::Flush()
{
    if (m_bLoading)
        return;
    // Without a file the bytes go nowhere.
    const size_t n = m_cur;
    // The count is cleared before the write, so if Write throws, a later Flush from Close or the
    // destructor does not send the same bytes again.
    m_cur = 0;
    if (n && m_pFile)
        m_pFile->Write(m_buf.data(), static_cast<UINT>(n));
}

void CArchive::Close()
{
    if (m_bClosed)
        return;
    Flush();
    m_bClosed = true;
}

void CArchive::Abort()
{
    m_bAborted = true;
    if (!m_bLoading)
        m_cur = 0;
}

void CArchive::FillBuffer()
{
    // Keep unread bytes, then top up from the file.
    if (m_cur > 0) {
        std::memmove(m_buf.data(), m_buf.data() + m_cur, m_len - m_cur);
        m_len -= m_cur;
        m_cur = 0;
    }
    if (m_len >= m_nBufSize || !m_pFile)
        return;
    m_len += m_pFile->Read(m_buf.data() + m_len, static_cast<UINT>(m_nBufSize - m_len));
}

// Serves buffered bytes first and refills when they run out. With 1000 bytes left in a 4096-byte
// buffer, a read of 5000 copies those and fetches the other 4000 through FillBuffer; a read of
// 9000 asks the file directly for the last 8000. A result below count means the file gave nothing
// more.
UINT CArchive::Read(void* out, UINT count)
{
    CheckMode(true);
    BYTE* dst = static_cast<BYTE*>(out);
    UINT done = 0;
    while (done < count) {
        if (m_cur >= m_len) {
            const UINT rest = count - done;
            if (rest >= m_nBufSize && m_pFile) {
                // Large reads go straight to the file.
                m_cur = m_len = 0;
                const UINT got = m_pFile->Read(dst + done, rest);
                done += got;
                if (got == 0)
                    break;
                continue;
            }
            FillBuffer();
            if (m_cur >= m_len)
                break;
        }
        const size_t n = std::min<size_t>(count - done, m_len - m_cur);
        std::memcpy(dst + done, m_buf.data() + m_cur, n);
        m_cur += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::EnsureRead(void* buf, UINT count)
{
    if (Read(buf, count) != count)
        ThrowError(CArchiveException::endOfFile);
}

void CArchive::Write(const void* data, UINT count)
{
    CheckMode(false);
    const BYTE* src = static_cast<const BYTE*>(data);
    // Flushing first keeps the bytes in order. With 4000 of 4096 bytes used, 96 more still fit,
    // 200 cause a flush and are then buffered, and 5000 bypass the buffer after the flush.
    if (count > m_nBufSize - m_cur) {
        Flush();
        if (count >= m_nBufSize) {
            // Large writes go straight to the file.
            if (m_pFile)
                m_pFile->Write(src, count);
            return;
        }
    }
    std::memcpy(m_buf.data() + m_cur, src, count);
    m_cur += count;
}

ULONGLONG CArchive::BytesLeft() const
{
    if (!m_bLoading)
        return 0;
    // The file position is already past the buffered bytes, so they are added: 50 unread in the
    // buffer, length 1000 and position 400 give 650.
    const ULONGLONG inBuffer = m_len - m_cur;
    if (!m_pFile)
        return inBuffer;
    const ULONGLONG len = m_pFile->GetLength();
    const ULONGLONG pos = m_pFile->GetPosition();
    return inBuffer + (len > pos ? len - pos : 0);
}

// Dividing instead of multiplying keeps a huge count from overflowing. With 10 bytes left and 4
// per item the limit is 10 / 4 = 2, so a count of 3 throws.
void CArchive::CheckCount(ULONGLONG count, ULONGLONG minBytesEach) const
{
    if (minBytesEach == 0)
        minBytesEach = 1;
    // What the buffer holds needs no look at the file.
    if (m_bLoading && count <= (m_len - m_cur) / minBytesEach)
        return;
    if (count > BytesLeft() / minBytesEach)
        ThrowError(CArchiveException::endOfFile);
}

CArchive& CArchive::operator<<(float v)
{
    uint32_t u;
    // The bit pattern travels as an integer and so gets the byte order of WriteLE: 1.0f is
    // 0x3F800000 and is stored as 00 00 80 3F.
    std::memcpy(&u, &v, 4);
    return *this << u;
}

CArchive& CArchive::operator<<(double v)
{
    uint64_t u;
    std::memcpy(&u, &v, 8);
    return *this << u;
}

CArchive& CArchive::operator>>(float& v)
{
    uint32_t u;
    *this >> u;
    std::memcpy(&v, &u, 4);
    return *this;
}

CArchive& CArchive::operator>>(double& v)
{
    uint64_t u;
    *this >> u;
    std::memcpy(&v, &u, 8);
    return *this;
}

CArchive& CArchive::operator<<(const CString& s)
{
    // Unicode marker, then the length in characters.
    *this << BYTE(0xFF) << WORD(0xFFFE);
    const ULONGLONG n = static_cast<ULONGLONG>(s.GetLength());
    // The short forms stop below their escape values: the byte 0xFF announces a word, and the word
    // 0xFFFE is the Unicode marker. A length of 5 is stored as 05, 300 as FF 2C 01, and 65534
    // already needs the DWORD form.
    if (n < 255)
        *this << BYTE(n);
    else if (n < 0xFFFE)
        *this << BYTE(0xFF) << WORD(n);
    else
        *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(n);
    // UTF-16LE in chunks through a small stack buffer.
    const char16_t* p = s.GetString();
    BYTE chunk[512];
    for (size_t i = 0; i < n;) {
        const size_t k = std::min<size_t>(n - i, sizeof chunk / 2);
        for (size_t j = 0; j < k; ++j) {
            chunk[2 * j] = static_cast<BYTE>(p[i + j] & 0xFF);
            chunk[2 * j + 1] = static_cast<BYTE>(p[i + j] >> 8);
        }
        Write(chunk, static_cast<UINT>(2 * k));
        i += k;
    }
    return *this;
}

CArchive& CArchive::operator>>(CString& s)
{
    bool unicode = false;
    DWORD len = 0;
    // After the marker FF FE FF a second round reads the length. Without it the first round
    // already yields the length, and the text is one byte per unit of length, decoded by
    // AnsiToUnicode.
    for (int round = 0;; ++round) {
        BYTE b;
        *this >> b;
        if (b < 0xFF) {
            len = b;
            break;
        }
        WORD w;
        *this >> w;
        if (w == 0xFFFE && round == 0) {
            // The Unicode marker; the length follows in the same form.
            unicode = true;
            continue;
        }
        if (w == 0xFFFF) {
            *this >> len;
        } else
            len = w;
        break;
    }
    const ULONGLONG bytes = static_cast<ULONGLONG>(len) * (unicode ? 2 : 1);
    // The length comes from the stream, so it is compared with the bytes left before memory is
    // reserved for it.
    CheckCount(bytes, 1);
    std::vector<BYTE> raw(static_cast<size_t>(bytes));
    if (bytes)
        EnsureRead(raw.data(), static_cast<UINT>(bytes));
    if (unicode) {
        std::u16string t(len, u'\0');
        for (size_t i = 0; i < len; ++i)
            t[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
        s = CString(std::move(t));
    } else {
        s = AnsiToUnicode(reinterpret_cast<const char*>(raw.data()), raw.size());
    }
    return *this;
}

void CArchive::WriteCount(ULONGLONG count)
{
    // 65534 is stored as FE FF; 65535 would look like the escape word, so it becomes FF FF FF FF
    // 00 00.
    if (count < 0xFFFF)
        *this << WORD(count);
    else
        *this << WORD(0xFFFF) << DWORD(count);
}

ULONGLONG CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    DWORD d;
    *this >> d;
    return d;
}

DWORD CArchive::NextMapIndex()
{
    if (m_nMapCount >= nMaxMapCount)
        ThrowError(CArchiveException::badIndex);
    return m_nMapCount++;
}

// The first use of a class writes a full record, later uses just its number with the class bit.
// Class number 1 comes back as the word 0x8001; from 0x7FFF on, the number no longer fits beside
// the tags and follows the word 0x7FFF as a DWORD.
void CArchive::WriteClass(const CRuntimeClass* cls)
{
    CheckMode(false);
    if (cls->m_wSchema == 0xFFFF)
        AfxThrowNotSupportedException();
    auto it = m_storeMap.find(cls);
    if (it != m_storeMap.end()) {
        const DWORD idx = it->second;
        if (idx < wBigObjectTag)
            *this << WORD(wClassTag | idx);
        else
            *this << wBigObjectTag << DWORD(dwBigClassTag | idx);
        return;
    }
    const size_t nameLen = std::strlen(cls->m_lpszClassName);
    *this << wNewClassTag << WORD(cls->m_wSchema & 0xFFFF) << WORD(nameLen);
    Write(cls->m_lpszClassName, static_cast<UINT>(nameLen));
    m_storeMap[cls] = NextMapIndex();
}

void CArchive::WriteObject(const CObject* obj)
{
    CheckMode(false);
    if (!obj) {
        *this << wNullTag;
        return;
    }
    auto it = m_storeMap.find(obj);
    if (it != m_storeMap.end()) {
        const DWORD idx = it->second;
        if (idx < wBigObjectTag)
            *this << WORD(idx);
        else
            *this << wBigObjectTag << idx;
        return;
    }
    WriteClass(obj->GetRuntimeClass());
    // The object is numbered after its class and before its contents, so a reference back to it
    // from its own data stores a number instead of recursing without end. Lookup goes by address:
    // a stored object must stay alive until storing ends, or a new one at its address would pass
    // for it.
    m_storeMap[obj] = NextMapIndex();
    const_cast<CObject*>(obj)->Serialize(*this);
}

void CArchive::MapObject(const CObject* obj)
{
    if (m_bLoading) {
        if (m_loadArray.size() >= nMaxMapCount)
            ThrowError(CArchiveException::badIndex);
        m_loadArray.push_back({nullptr, const_cast<CObject*>(obj), 0});
    } else if (obj && !m_storeMap.count(obj)) {
        m_storeMap[obj] = NextMapIndex();
    }
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schemaOut, DWORD* objTagOut)
{
    CheckMode(true);
    WORD w;
    *this >> w;
    // The class bit moves from bit 15 to bit 31, so short and long tags look alike afterwards:
    // 0x8001 becomes 0x80000001, while 0x0002 stays 2, an object number.
    DWORD tag;
    if (w == wBigObjectTag)
        *this >> tag;
    else
        tag = (static_cast<DWORD>(w & wClassTag) << 16) | (w & ~wClassTag);
    if (!(tag & dwBigClassTag)) {
        // An object reference, for a caller that expects one.
        if (!objTagOut)
            ThrowError(CArchiveException::badIndex);
        *objTagOut = tag;
        return nullptr;
    }
    if (objTagOut)
        *objTagOut = tag;

    const CRuntimeClass* cls = nullptr;
    UINT schema = 0;
    if (w == wNewClassTag) {
        WORD storedSchema, nameLen;
        BYTE head[4];
        if (Read(head, 4) != 4)
            ThrowError(CArchiveException::badClass);
        storedSchema = static_cast<WORD>(head[0] | (head[1] << 8));
        nameLen = static_cast<WORD>(head[2] | (head[3] << 8));
        if (nameLen >= nMaxClassNameLength)
            ThrowError(CArchiveException::badClass);
        char name[nMaxClassNameLength + 1] = {};
        // Every stored byte belongs to the name: a NUL inside it would cut it short.
        if (Read(name, nameLen) != nameLen || std::memchr(name, 0, nameLen))
            ThrowError(CArchiveException::badClass);
        name[nameLen] = 0;
        cls = CRuntimeClass::FromName(name);
        // Only stored classes may be created from a stream, never merely creatable ones.
        if (!cls || !cls->m_pfnCreateObject || cls->m_wSchema == 0xFFFFu)
            ThrowError(CArchiveException::badClass);
        // A class that is not versionable must match the stored schema exactly; a versionable one
        // accepts a difference, and its Serialize can ask GetObjectSchema which layout to read.
        if (!cls->IsVersionable() && (cls->m_wSchema & 0xFFFF) != storedSchema)
            ThrowError(CArchiveException::badSchema);
        schema = storedSchema;
        if (m_loadArray.size() >= nMaxMapCount)
            ThrowError(CArchiveException::badIndex);
        m_loadArray.push_back({cls, nullptr, schema});
    } else {
        const DWORD idx = tag & ~dwBigClassTag;
        // Object entries have no cls, so a class tag that names an object's number is refused as
        // well.
        if (idx == 0 || idx >= m_loadArray.size() || !m_loadArray[idx].cls)
            ThrowError(CArchiveException::badIndex);
        cls = m_loadArray[idx].cls;
        schema = m_loadArray[idx].schema;
    }
    if (requested && !cls->IsDerivedFrom(requested))
        ThrowError(CArchiveException::badClass);
    if (schemaOut)
        *schemaOut = schema;
    return cls;
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested)
{
    UINT schema = 0;
    DWORD tag = 0;
    const CRuntimeClass* cls = ReadClass(requested, &schema, &tag);
    if (!cls) {
        if (tag == 0)
            return nullptr;
        if (tag >= m_loadArray.size() || !m_loadArray[tag].obj)
            ThrowError(CArchiveException::badIndex);
        CObject* obj = m_loadArray[tag].obj;
        if (requested && !obj->IsKindOf(requested))
            ThrowError(CArchiveException::badClass);
        return obj;
    }
    if (m_loadArray.size() >= nMaxMapCount || m_nDepth >= nMaxObjectDepth)
        ThrowError(CArchiveException::badIndex);
    CObject* obj = cls->CreateObject();
    if (!obj)
        AfxThrowMemoryException();
    const size_t slot = m_loadArray.size();
    // The slot is filled before Serialize, at the number WriteObject gave the object, so
    // references inside its own data resolve to it.
    m_loadArray.push_back({nullptr, obj, 0});
    const UINT saved = m_nObjectSchema;
    m_nObjectSchema = schema;
    ++m_nDepth;
    try {
        obj->Serialize(*this);
    } catch (...) {
        --m_nDepth;
        m_nObjectSchema = saved;
        // The slot is reached by index because nested reads can make m_loadArray reallocate.
        // Clearing it before the delete makes a later reference to this number fail as a bad index
        // instead of returning a dead object.
        m_loadArray[slot].obj = nullptr;
        delete obj;
        throw;
    }
    --m_nDepth;
    m_nObjectSchema = saved;
    return obj;
}

CArchive& operator<<(CArchive& ar, const POINT& p) { return ar << int32_t(p.x) << int32_t(p.y); }
CArchive& operator<<(CArchive& ar, const SIZE& s) { return ar << int32_t(s.cx) << int32_t(s.cy); }
CArchive& operator<<(CArchive& ar, const RECT& r)
{
    return ar << int32_t(r.left) << int32_t(r.top) << int32_t(r.right) << int32_t(r.bottom);
}
CArchive& operator>>(CArchive& ar, POINT& p) { return ar >> p.x >> p.y; }
CArchive& operator>>(CArchive& ar, SIZE& s) { return ar >> s.cx >> s.cy; }
CArchive& operator>>(CArchive& ar, RECT& r) { return ar >> r.left >> r.top >> r.right >> r.bottom; }
