// Opens arbitrary bytes as a program file. Whatever the bytes, reading ends
// in a program or in an exception of the class library's kinds that leaves
// the document as it was; never in a crash, a leak, a huge allocation or a
// sanitizer report. A program that was read is written, read again and
// written again to the same bytes, and an accepted file was read to its
// last byte.
//
// With QF_WRITE_SEEDS=<folder> in the environment the binary writes its seed
// programs there and exits.
//
// fuzz-link: qf_document qf_blocks qf_kinds qf_lcd

#include "blocks/comment.h"
#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "document/zoreldoc.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <cstdio>
#include <cstdlib>

namespace {
class CQuietSink : public IMessageSink {
public:
    int MessageBox(const CString&, const CString&, UINT) override { return IDOK; }
};

void Write(const char* folder, const char* name, const std::vector<BYTE>& bytes)
{
    const std::string path = std::string(folder) + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

template <class T>
T* Place(CZorelDoc& doc, int type, int x)
{
    auto* b = new T(type);
    b->m_ptPos = CPoint(x, 40);
    b->m_size = CSize(40, 40);
    if (!doc.AddBlock(b))
        delete b;
    return b;
}

void WriteSeeds(const char* folder)
{
    CDocumentShell shell;
    for (int mode : {1, 2}) {
        CZorelDoc doc;
        doc.OnNewDocument();
        doc.m_nMode = mode;
        Write(folder, mode == 1 ? "empty-fbd" : "empty-lad", doc.StoreProgram());
        if (mode == 2) {
            doc.m_ladderList.AddTail(new CPowerBusObj(951));
            Place<CBlockMake>(doc, 700, 40);
            Place<CBlockRelayCoil>(doc, 703, 100);
            doc.m_NameMap[100] = u"Start";
        } else {
            Place<CBlockIn>(doc, 600, 0);
            Place<CBlockLogic>(doc, 300, 60);
            Place<CBlockOut>(doc, 605, 120);
            Place<CBlockAnalogIn>(doc, 608, 180);
            Place<CBlockMale>(doc, 900, 240);
            doc.AddBlock(new CBlockObj(601, 0));
        }
        auto* line = new CConnectLineObj;
        line->m_nBlock1 = mode == 1 ? 100 : -1;
        line->m_nPin1 = 10;
        line->m_nBlock2 = mode == 1 ? 9000 : 12000;
        line->m_route.Add(CPoint(40, 60)), line->m_route.Add(CPoint(60, 60));
        doc.AddLine(line);
        auto* comment = new CBlockComment;
        comment->m_strText = u"seed";
        doc.AddComment(comment);
        Write(folder, mode == 1 ? "blocks-fbd" : "blocks-lad", doc.StoreProgram());
        const std::vector<BYTE> newer = doc.StoreProgram();
        doc.m_Machine.MachineType = 0x1188;
        Write(folder, mode == 1 ? "older-fbd" : "older-lad", doc.StoreProgram());
        if (mode != 1)
            continue;
        // Damaged on purpose: an older machine type over the newer layout,
        // bytes past the end, and cuts at a few places.
        doc.m_Machine.MachineType = 0x5288;
        const std::vector<BYTE> other = doc.StoreProgram();
        size_t at = 0;
        while (at < newer.size() && newer[at] == other[at])
            ++at;
        --at; // the low byte of the type is the same
        const struct {
            WORD type;
            const char* name;
        } older[] = {{0x1188, "older-type-newer-1188"}, {0x2188, "older-type-newer-2188"},
                     {0x0088, "older-type-newer-0088"}, {0x0000, "older-type-newer-0000"}};
        for (const auto& o : older) {
            std::vector<BYTE> b = newer;
            b[at] = BYTE(o.type), b[at + 1] = BYTE(o.type >> 8);
            Write(folder, o.name, b);
        }
        std::vector<BYTE> appended = newer;
        for (int i = 0; i < 64; ++i)
            appended.push_back(BYTE(i * 37 + 11));
        Write(folder, "appended-64", appended);
        for (size_t cut : {size_t(100), at, newer.size() / 2, newer.size() - 1}) {
            const std::string name = "cut-at-" + std::to_string(cut);
            Write(folder, name.c_str(), std::vector<BYTE>(newer.begin(), newer.begin() + std::ptrdiff_t(cut)));
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    if (const char* seeds = std::getenv("QF_WRITE_SEEDS")) {
        WriteSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CZorelDoc doc;
    try {
        doc.LoadProgram(data, size, u"fuzz");
    } catch (const CException&) {
        // Refused whole: nothing of the stream stays in the document.
        if (!doc.m_blockList.IsEmpty() || !doc.m_lineList.IsEmpty() || !doc.m_commentList.IsEmpty() ||
            !doc.m_ladderList.IsEmpty())
            __builtin_trap();
        return 0;
    }
    // Accepted: the same bytes read through an archive of our own leave
    // nothing unread.
    {
        CZorelDoc whole;
        CMemFile file(std::vector<BYTE>(data, data + size));
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = &whole;
        try {
            whole.Serialize(ar);
        } catch (const CException&) {
            __builtin_trap(); // accepted once, refused now
        }
        if (ar.BytesLeft() != 0)
            __builtin_trap();
        ar.Close();
    }
    // What the rest of the program does with a loaded document.
    for (CObject* o : doc.m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        b->ResetPinKinds(&doc);
        (void)doc.GetOperandName(b);
    }
    (void)doc.FindDuplicateNumbers();
    doc.BuildSimTables();
    doc.m_SimTables.PublishValues();
    doc.ClearSimTables();

    const std::vector<BYTE> first = doc.StoreProgram();
    CZorelDoc again;
    try {
        again.LoadProgram(first.data(), first.size(), u"again");
    } catch (const CException&) {
        __builtin_trap(); // what we wrote must read back
    }
    if (again.StoreProgram() != first)
        __builtin_trap();
    return 0;
}
