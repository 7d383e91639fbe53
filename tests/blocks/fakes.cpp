#include "fakes.h"

#include <cstring>

CBlockObj* FakeDoc::GetBlockByNumber(int number)
{
    if (m_nMode == DOC_MODE_LAD && m_pRail && m_pRail->m_nNumber == number)
        return m_pRail;
    for (CObject* o : m_blocks)
        if (static_cast<CBlockObj*>(o)->m_nNumber == number)
            return static_cast<CBlockObj*>(o);
    return nullptr;
}

CConnectLineObj* FakeDoc::Connect(CBlockObj* b1, int pin1, CBlockObj* b2, int pin2)
{
    auto* line = new CConnectLineObj;
    line->m_pBlock1 = b1;
    line->m_pBlock2 = b2;
    line->m_nBlock1 = b1->m_nNumber;
    line->m_nBlock2 = b2->m_nNumber;
    line->m_nPin1 = pin1;
    line->m_nPin2 = pin2;
    line->m_pDoc = this;
    m_lines.AddTail(line);
    // Both ends record each other, as the connect gesture does.
    b2->m_nSource[pin2] = b1->m_nNumber;
    b1->m_nSource[pin1] = b2->m_nNumber;
    return line;
}

void FakeDoc::Delete(CBlockObj* b)
{
    m_blocks.Remove(b);
    delete b;
}

void FakeDoc::Clear()
{
    m_bTearingDown = TRUE;
    while (!m_lines.IsEmpty())
        delete m_lines.RemoveHead();
    while (!m_blocks.IsEmpty())
        delete m_blocks.RemoveHead();
    delete m_pRail;
    m_pRail = nullptr;
    m_bTearingDown = FALSE;
}

FakeKind::FakeKind(const char* className, int type, int inputs, const char* family)
    : CBlockObj(type, inputs),
      m_family{family ? family : "", static_cast<int>(sizeof(FakeKind)), VERSIONABLE_SCHEMA | 2, nullptr,
               RUNTIME_CLASS(CBlockObj)},
      m_class{className, static_cast<int>(sizeof(FakeKind)), VERSIONABLE_SCHEMA | 2, nullptr,
              family ? &m_family : RUNTIME_CLASS(CBlockObj)}
{
}

BOOL FakeKind::GetKindValue(KindValue which, double* out) const
{
    auto it = m_values.find(which);
    if (it == m_values.end())
        return FALSE;
    *out = it->second;
    return TRUE;
}

namespace {
IBlockDocument* g_pLoadingDoc = nullptr;
}

std::vector<BYTE> StoreObject(const CObject* obj)
{
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    ar.WriteObject(obj);
    ar.Close();
    return f.Data();
}

CObject* LoadObject(const std::vector<BYTE>& bytes, IBlockDocument* doc)
{
    CMemFile f(bytes);
    CArchive ar(&f, CArchive::load);
    g_pLoadingDoc = doc;
    SetArchiveDocumentResolver([](CArchive&) { return g_pLoadingDoc; });
    struct Reset {
        ~Reset()
        {
            SetArchiveDocumentResolver(nullptr);
            g_pLoadingDoc = nullptr;
        }
    } reset;
    return ar.ReadObject(nullptr);
}

Bytes& Bytes::u8(int x)
{
    v.push_back(static_cast<BYTE>(x));
    return *this;
}
Bytes& Bytes::u16(int x)
{
    u8(x & 0xFF);
    return u8((x >> 8) & 0xFF);
}
Bytes& Bytes::i32(int x)
{
    const uint32_t u = static_cast<uint32_t>(x);
    for (int i = 0; i < 4; ++i)
        u8((u >> (8 * i)) & 0xFF);
    return *this;
}
Bytes& Bytes::f64(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, 8);
    for (int i = 0; i < 8; ++i)
        u8(static_cast<int>((u >> (8 * i)) & 0xFF));
    return *this;
}
Bytes& Bytes::text(const char16_t* s)
{
    const size_t n = std::char_traits<char16_t>::length(s);
    u8(0xFF).u16(0xFFFE).u8(static_cast<int>(n)); // short texts only
    for (size_t i = 0; i < n; ++i)
        u16(s[i]);
    return *this;
}
Bytes& Bytes::raw(const std::vector<BYTE>& b)
{
    v.insert(v.end(), b.begin(), b.end());
    return *this;
}
Bytes& Bytes::newClass(int schema, const char* name)
{
    u16(0xFFFF).u16(schema).u16(static_cast<int>(std::strlen(name)));
    for (const char* c = name; *c; ++c)
        u8(*c);
    return *this;
}
