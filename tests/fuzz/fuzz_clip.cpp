// Pastes arbitrary bytes as the diagram on the clipboard. The first byte
// chooses the languages of the program the clip claims to come from and of
// the program it is pasted into, and where the user clicked last (nowhere
// yet: the clip keeps its coordinates); the rest is the clip. Whatever the bytes,
// the paste ends with the clip refused and the program unchanged, or with a
// program whose numbers, lines, pin sources and jump pairs are sound; never
// in a crash, a leak or a sanitizer report.
//
// With QF_WRITE_SEEDS=<folder> in the environment the binary writes its seed
// clips there (real copies of every class) and exits.
//
// fuzz-link: qf_editor_core qf_document qf_blocks qf_kinds

#include "../editor/invariants.h"

#include "blocks/comment.h"
#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "document/zoreldoc.h"
#include "editor/blocktypes.h"
#include "editor/clipdata.h"
#include "editor/viewbase.h"
#include "fuzz_view.h"
#include "platform/clipboard.h"

#include <cstdio>
#include <cstdlib>

namespace {
class CQuietSink : public IMessageSink {
public:
    int MessageBox(const CString&, const CString&, UINT) override { return IDYES; }
};

CProcessClipboard g_clipboard;

void Write(const char* folder, const char* name, BYTE flags, const std::vector<BYTE>& clip)
{
    const std::string path = std::string(folder) + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputc(flags, f);
        std::fwrite(clip.data(), 1, clip.size(), f);
        std::fclose(f);
    }
}

template <class T>
T* Place(CZorelDoc& doc, T* b, int x, int y = 100)
{
    b->m_ptPos = CPoint(x, y);
    b->m_size = BlockOwnSize(b);
    if (!doc.AddBlock(b)) {
        delete b;
        return nullptr;
    }
    return b;
}

void Wire(CDiagramViewBase& view, CBlockObj* from, int outPin, CBlockObj* to, int inPin)
{
    CRect a, b;
    view.GetZorelDoc()->GetPinPoint(&a, to, inPin);
    view.GetZorelDoc()->GetPinPoint(&b, from, outPin);
    view.CreateConnection(a.CenterPoint().x, a.CenterPoint().y, to, inPin, b.CenterPoint().x, b.CenterPoint().y,
                          from, outPin);
}

std::vector<BYTE> CopyAll(CDiagramViewBase& view)
{
    view.ClearSelection(0);
    view.SelectAll();
    view.CopySelection();
    std::vector<BYTE> clip;
    g_clipboard.GetItem(DiagramClipFormat(), kMaxClipBytes, &clip);
    return clip;
}

void WriteSeeds(const char* folder)
{
    CDocumentShell shell;
    {
        CZorelDoc doc;
        doc.OnNewDocument();
        doc.m_nMode = DOC_MODE_FBD;
        doc.m_Machine.MachineType = 0x5388;
        CFuzzView view(&doc);
        auto* in = Place(doc, new CBlockIn(600), 40);
        auto* gate = Place(doc, new CBlockLogic(300), 100);
        auto* out = Place(doc, new CBlockOut(605), 160);
        auto* analog = Place(doc, new CBlockAnalogIn(608), 40, 200);
        auto* male = Place(doc, new CBlockMale(900), 100, 200);
        auto* female = Place(doc, new CBlockFemale(901), 140, 200);
        Wire(view, in, BLOCK_FIRST_OUTPUT, gate, 0);
        Wire(view, gate, BLOCK_FIRST_OUTPUT, out, 0);
        Wire(view, analog, BLOCK_FIRST_OUTPUT, male, 0);
        (void)female;
        auto* comment = new CBlockComment;
        comment->m_strText = u"seed";
        comment->m_ptPos = CPoint(40, 300), comment->m_size = CSize(40, 16);
        doc.AddComment(comment);
        Write(folder, "fbd-into-fbd", 0x00, CopyAll(view));
        Write(folder, "fbd-into-lad", 0x02, CopyAll(view));
        if (CBlockObj* kind = CDiagramViewBase::CreateBlockByType(800)) {
            kind->m_ptPos = CPoint(220, 100);
            if (!doc.AddBlock(kind))
                delete kind;
        }
        Write(folder, "kinds", 0x00, CopyAll(view));
        // Other writers place objects left of and above the origin; pasted
        // before any click, they stay there.
        in->m_ptPos = CPoint(-40, -30);
        Write(folder, "left-of-origin-no-click", 0x20, CopyAll(view));
    }
    {
        CZorelDoc doc;
        doc.OnNewDocument();
        doc.m_nMode = DOC_MODE_LAD;
        doc.m_Machine.MachineType = 0x5388;
        auto* rail = new CPowerBusObj(951);
        rail->m_ptPos = CPoint(20, 4), rail->m_size = CSize(4, 600);
        doc.m_ladderList.AddTail(rail);
        CFuzzView view(&doc);
        auto* make = Place(doc, new CBlockMake(700), 60);
        auto* brk = Place(doc, new CBlockBreak(701), 120);
        auto* coil = Place(doc, new CBlockRelayCoil(703), 180);
        Wire(view, make, BLOCK_FIRST_OUTPUT, brk, 0);
        Wire(view, brk, BLOCK_FIRST_OUTPUT, coil, 0);
        Write(folder, "lad-into-lad", 0x03, CopyAll(view));
        Write(folder, "lad-into-fbd", 0x01, CopyAll(view));
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    AfxSetClipboard(&g_clipboard);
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
    static CDocumentShell shell;
    ClipSource source;
    source.nMode = (data[0] & 1) ? DOC_MODE_LAD : DOC_MODE_FBD;
    source.machine.MachineType = (data[0] & 4) ? 0x1188 : 0x5388;
    CZorelDoc doc;
    doc.OnNewDocument();
    doc.m_nMode = (data[0] & 2) ? DOC_MODE_LAD : DOC_MODE_FBD;
    doc.m_Machine.MachineType = 0x5388;
    doc.m_rectDiagram = CRect(0, 0, 800, 600);
    doc.m_sizeScreen = CSize(800, 600);
    if (doc.m_nMode == DOC_MODE_LAD) {
        auto* rail = new CPowerBusObj(951);
        rail->m_size = CSize(4, 600);
        doc.m_ladderList.AddTail(rail);
    }
    CFuzzView view(&doc);
    Place(doc, new CBlockIn(600), 40);
    Place(doc, new CBlockLogic(300), 100);
    view.m_ptLastClick = (data[0] & 0x20) ? CPoint(0, 0) : CPoint(data[0] & 0x10 ? 200 : 0, 150);
    const std::vector<BYTE> before = doc.StoreProgram();

    g_clipboard.SetItems({{DiagramClipFormat(), std::vector<BYTE>(data + 1, data + size)},
                          {ClipSourceFormat(), WriteClipSource(source)}});
    if (!view.PasteFromClipboard()) {
        if (doc.StoreProgram() != before)
            __builtin_trap();
        return 0;
    }
    if (const auto bad = CheckDocumentInvariants(&doc, &view); !bad.empty()) {
        for (const std::string& v : bad)
            std::fprintf(stderr, "%s\n", v.c_str());
        __builtin_trap();
    }
    // What was pasted saves and reads back.
    const std::vector<BYTE> first = doc.StoreProgram();
    CZorelDoc again;
    try {
        again.LoadProgram(first.data(), first.size(), u"again");
    } catch (const CException& e) {
        std::fprintf(stderr, "%s\n", e.GetErrorMessage().ToUtf8().c_str());
        __builtin_trap();
    }
    return 0;
}
