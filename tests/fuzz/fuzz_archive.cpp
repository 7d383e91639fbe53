// Reads arbitrary bytes as an archive of a few small stored classes. Whatever
// the bytes, reading ends in an object graph or an exception of the class
// library's kinds, never in a crash, a leak or a sanitizer report; a graph
// that was read can be written and read again.
//
// The first byte picks the ANSI page for texts without the Unicode marker;
// the rest is the archive. With QF_WRITE_SEEDS=<folder> in the environment the
// binary writes its seed streams there and exits.
//
// fuzz-link: qf_platform

#include "platform/afx.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <unordered_set>

namespace {

// Every object the stream creates, so that whatever was read (complete or
// not, shared or cyclic) is deleted exactly once.
std::unordered_set<CObject*>& Live()
{
    static std::unordered_set<CObject*> live;
    return live;
}

void DeleteAllLive()
{
    while (!Live().empty())
        delete *Live().begin();
}

} // namespace

class CFzObject : public CObject {
public:
    CFzObject() { Live().insert(this); }
    ~CFzObject() override { Live().erase(this); }
};

struct CFzRecord20 {
    BYTE b[20];
};

// A fixed-schema record of primitives.
class CFzItem : public CFzObject {
    DECLARE_SERIAL(CFzItem)
public:
    int32_t m_n = 0;
    CString m_text;
    double m_d = 0;
    float m_f = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_n << m_text << m_d << m_f;
        else
            ar >> m_n >> m_text >> m_d >> m_f;
    }
};
IMPLEMENT_SERIAL(CFzItem, CObject, 1)

// A leaf that refers to an item (or nothing) by object tag.
class CFzLeaf : public CFzObject {
    DECLARE_SERIAL(CFzLeaf)
public:
    WORD m_w = 0;
    BYTE m_b = 0;
    CFzItem* m_item = nullptr;
    CRect m_rect;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_w << m_b << m_item << m_rect;
        else
            ar >> m_w >> m_b >> m_item >> m_rect;
    }
};
IMPLEMENT_SERIAL(CFzLeaf, CObject, 0)

// A versionable node with collections; later versions add fields, as block
// records do.
class CFzNode : public CFzObject {
    DECLARE_SERIAL(CFzNode)
public:
    CString m_name;
    CObList m_children;
    CByteArray m_bytes;
    CMapUIntToString m_texts;
    CPointArray m_points;
    CObArray m_refs;
    CMapUIntToRecord<CFzRecord20> m_records;
    CStringArray m_lines;
    void Serialize(CArchive& ar) override
    {
        UINT version = 3;
        if (ar.IsStoring()) {
            ar << m_name;
        } else {
            version = ar.GetObjectSchema();
            if (version > 3)
                ar.ThrowError(CArchiveException::badSchema);
            ar >> m_name;
        }
        m_children.Serialize(ar);
        m_bytes.Serialize(ar);
        if (version >= 1)
            m_texts.Serialize(ar);
        if (version >= 2) {
            m_points.Serialize(ar);
            m_refs.Serialize(ar);
        }
        if (version >= 3) {
            m_records.Serialize(ar);
            m_lines.Serialize(ar);
        }
    }
};
IMPLEMENT_SERIAL(CFzNode, CObject, VERSIONABLE_SCHEMA | 3)

namespace {

constexpr UINT kPages[] = {1252, 936, 950};

// Reads objects to the end of the stream; an archive error (or another
// exception of ours) is a proper answer to damaged bytes.
std::vector<CObject*> ReadAll(const BYTE* data, size_t size, bool* ok)
{
    std::vector<CObject*> roots;
    *ok = true;
    CMemFile file(data, static_cast<UINT>(size));
    CArchive ar(&file, CArchive::load, 128);
    try {
        while (ar.BytesLeft() > 0 && roots.size() < 4096)
            roots.push_back(ar.ReadObject(nullptr));
    } catch (const CArchiveException&) {
        *ok = false;
    } catch (const CFileException&) {
        *ok = false;
    }
    return roots;
}

std::vector<BYTE> WriteAll(const std::vector<CObject*>& roots)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    for (CObject* o : roots)
        ar << o;
    ar.Close();
    return file.Detach();
}

void WriteSeed(const std::string& folder, const char* name, UINT page, const std::vector<CObject*>& roots)
{
    std::vector<BYTE> bytes = WriteAll(roots);
    bytes.insert(bytes.begin(), static_cast<BYTE>(page == 936 ? 1 : page == 950 ? 2 : 0));
    const std::string path = folder + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void WriteSeeds(const std::string& folder)
{
    auto* item = new CFzItem;
    item->m_n = -7;
    item->m_text = u"\u4E2D\u6587 text";
    item->m_d = 2.5;
    item->m_f = 0.5f;
    WriteSeed(folder, "item", 1252, {item});

    auto* leaf = new CFzLeaf;
    leaf->m_w = 0x1234;
    leaf->m_b = 9;
    leaf->m_item = item;
    leaf->m_rect = CRect(1, 2, 30, 40);
    auto* root = new CFzNode;
    root->m_name = u"root";
    root->m_children.AddTail(item);
    root->m_children.AddTail(leaf);
    root->m_children.AddTail(static_cast<CObject*>(nullptr));
    root->m_bytes.Add(0x55);
    root->m_bytes.Add(0xAA);
    for (UINT k : {1u, 0x120u, 0x110u, 5000u})
        root->m_texts.SetAt(k, CString::Formatted(u"t%u", k));
    root->m_points.Add(CPoint(10, -20));
    root->m_refs.Add(leaf);
    root->m_refs.Add(nullptr);
    CFzRecord20 r{};
    r.b[0] = 1;
    r.b[19] = 2;
    root->m_records.SetAt(42, r);
    root->m_lines.Add(u"line");
    auto* child = new CFzNode;
    child->m_name = u"child";
    child->m_refs.Add(root); // a cycle back to the root
    root->m_children.AddTail(child);
    WriteSeed(folder, "graph", 936, {root, item});

    CFzNode* chain = new CFzNode;
    for (int i = 0; i < 8; ++i) {
        auto* outer = new CFzNode;
        outer->m_children.AddTail(chain);
        chain = outer;
    }
    WriteSeed(folder, "chain", 950, {chain});

    // Old writers: an ANSI text and a node of schema 0.
    const BYTE ansi[] = {0x00, 0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00, 'C', 'F', 'z', 'I', 't', 'e', 'm', 0x01, 0x00, 0x00, 0x00,
                         0x04, 'c', 'a', 'f', 0xE9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const BYTE old[] = {0x01, 0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00, 'C', 'F', 'z', 'N', 'o', 'd', 'e', 0x02, 0xD6, 0xD0,
                        0x00, 0x00, 0x01, 0x00, 0x07};
    for (auto [name, bytes, size] : {std::tuple{"ansi", ansi, sizeof ansi}, std::tuple{"old-schema", old, sizeof old}}) {
        if (FILE* f = std::fopen((folder + "/" + name).c_str(), "wb")) {
            std::fwrite(bytes, 1, size, f);
            std::fclose(f);
        }
    }
    DeleteAllLive();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* seeds = std::getenv("QF_WRITE_SEEDS")) {
        WriteSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    SetAnsiCodePage(kPages[data[0] % 3]);
    bool ok = false;
    const std::vector<CObject*> roots = ReadAll(data + 1, size - 1, &ok);
    if (ok) {
        // What was read can be written, and what was written can be read.
        const std::vector<BYTE> again = WriteAll(roots);
        bool okAgain = false;
        ReadAll(again.data(), again.size(), &okAgain);
        if (!okAgain) {
            std::fprintf(stderr, "a graph read from the stream could not be read back after writing\n");
            std::abort();
        }
    }
    DeleteAllLive();
    return 0;
}
