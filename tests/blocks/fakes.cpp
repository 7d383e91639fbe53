/*
 * Backs the block tests with an in-memory document, a block that poses as another class, and
 * archive helpers. The document owns its blocks and lines and looks blocks up by number, which is
 * how sources are resolved. StoreObject and LoadObject run an archive over a memory file, while
 * Bytes and BlockRecord lay out the expected bytes by hand for comparison.
 */
#include "fakes.h"

#include <cstring>

// The power rail is held outside the block list, so ladder mode checks it first. With duplicate
// numbers the first block added wins.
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

// Lines hold raw pointers to blocks, so they go first. The flag lets destructors ask IsTearingDown
// meanwhile, and is reset because the document can be filled again.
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

// The runtime class records live inside the object, so a pointer to them is valid only as long as
// the block. Without a family the chain runs straight from the class to CBlockObj.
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
// The resolver lambda captures nothing, so the document reaches it through this variable; one load
// at a time.
IBlockDocument* g_pLoadingDoc = nullptr;
}

std::vector<BYTE> StoreObject(const CObject* obj)
{
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    ar.WriteObject(obj);
    // Closing flushes the archive's buffer; before that the file may lack the last bytes.
    ar.Close();
    return f.Data();
}

CObject* LoadObject(const std::vector<BYTE>& bytes, IBlockDocument* doc)
{
    CMemFile f(bytes);
    CArchive ar(&f, CArchive::load);
    g_pLoadingDoc = doc;
    SetArchiveDocumentResolver([](CArchive&) { return g_pLoadingDoc; });
    // Undoes the resolver on every way out, also when ReadObject throws.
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
    // Shifting the unsigned form gives defined bytes for negative numbers: -2 becomes FE FF FF FF.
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
    // "ab" gives FF FE FF 02 61 00 62 00.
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
    // The name follows its length without a terminating zero.
    u16(0xFFFF).u16(schema).u16(static_cast<int>(std::strlen(name)));
    for (const char* c = name; *c; ++c)
        u8(*c);
    return *this;
}

// Fields stand in stream order, not index order. When given, refs needs four entries from schema 1
// on, two before.
std::vector<BYTE> BlockRecord(const CBlockObj& b, int schema, const int* refs)
{
    Bytes r;
    r.i32(b.m_nType).i32(b.m_ptPos.x).i32(b.m_ptPos.y).i32(b.m_ptSaved.x).i32(b.m_ptSaved.y);
    r.i32(b.m_size.cx).i32(b.m_size.cy).i32(b.m_nNumber).u16(b.m_bShowComment);
    for (int v : b.m_nSource)
        r.i32(v);
    r.text(b.m_strModule).i32(b.m_nRefNumber).text(b.m_strName).u16(b.m_wDeviceSize).text(b.m_strComment);
    r.u16(b.m_nContactState).i32(b.m_nInputs).i32(b.m_nOutputs).i32(b.m_nReservedA).i32(b.m_nReservedB);
    r.i32(b.m_nPar[0]).i32(b.m_bRetentive).i32(b.m_bProtect);
    for (int i : {6, 7, 8, 9, 11, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28})
        r.i32(b.m_nPar[i]);
    auto ref = [&](int k) { return refs ? refs[k] : b.m_nRefBlock[k]; };
    r.i32(ref(0)).i32(b.m_nPar[12]).i32(ref(1)).i32(b.m_nKindWord);
    r.i32(b.m_bAutoRange).i32(b.m_nSimValue).i32(b.m_nSimMin).i32(b.m_nSimMax);
    for (int v : b.m_bInvert)
        r.i32(v);
    for (int v : b.m_nPinKind)
        r.i32(v);
    // Later schemas only append, so an older record is a prefix of a newer one.
    if (schema >= 1) {
        r.i32(b.m_nPar[10]).i32(b.m_nPar[1]).i32(b.m_nPar[4]).i32(b.m_nPar[3]).i32(b.m_nPar[2]);
        r.text(b.m_strPar).i32(b.m_nPar[5]).i32(b.m_nPar[13]).i32(ref(2)).i32(b.m_nPar[14]).i32(ref(3));
        r.i32(b.m_nPar[25]).f64(b.m_dPar);
    }
    if (schema >= 2)
        r.i32(b.m_bModified);
    return r.v;
}
