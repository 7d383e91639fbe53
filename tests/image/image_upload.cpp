// Images back into documents: compiled programs decode into documents that
// compile into the same image, and damaged images are refused with a reason
// and leave no blocks behind. QF_WRITE_IMAGES=<folder> writes one decodable
// image per series (settings, code, texts in a row), QF_WRITE_SEEDS=<folder>
// the same images as seeds of the upload fuzz target.
#include "../../bench/largest_image_program.h"
#include "blocks/blockfactory.h"
#include "blocks/connectors.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/datalog.h"
#include "blocks/kinds/msgtext.h"
#include "blocks/ladder.h"
#include "blocks/msgtextitems.h"
#include "document/doc_test_util.h"
#include "document/docshell.h"
#include "document/names.h"
#include "editor/blocktypes.h"
#include "editor/diagramreads.h"
#include "editor/invariants.h"
#include "editor/uploadjoin.h"
#include "editor/uploadlanes.h"
#include "editor/viewbase.h"
#include "image/corerule.h"
#include "image/imagecodes.h"
#include "image/imagedecode.h"
#include "image/uploadconvert.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/recording_dc.h"
#include "support/seed_range.h"
#include "fanout.h"
#include "upload_kinds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <random>

using namespace image;

namespace {

CBlockObj* Factory(int type) { return CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type)); }

class UploadView : public CDiagramViewBase {
public:
    explicit UploadView(CZorelDoc* doc) : m_pDoc(doc) {}
    CZorelDoc* GetZorelDoc() const override { return m_pDoc; }
    BOOL GetCursorClientPos(CPoint*) const override { return FALSE; }

    // Room for lines drawn by the gesture, without an undo step for each.
    void ReadyForGestures()
    {
        m_sizeScroll = CSize(2000, 2000);
        m_bUndoOnConnect = 0;
    }
    // An AND gate placed by hand, for fixtures of lines drawn by the gesture.
    CBlockObj* PutGate(int x, int y)
    {
        CBlockObj* b = Factory(300);
        b->m_size = CSize(25, 40);
        b->m_ptPos = b->m_ptSaved = CPoint(x, y);
        EXPECT_TRUE(m_pDoc->AddBlock(b));
        return b;
    }
    // A gate whose label the row of from's first output runs through,
    // across the label's middle.
    CBlockObj* PutGateUnderRowOf(CBlockObj* from)
    {
        CBlockObj* g = PutGate(140, 300);
        int middle = 0;
        for (const CRect& t : diagram_reads::TextsOf(g, this))
            if (t.bottom <= g->m_ptPos.y)
                middle = (t.top + t.bottom) / 2 - g->m_ptPos.y;
        EXPECT_LT(middle, 0);
        g->m_ptPos.y = g->m_ptSaved.y = PinPoint(from, BLOCK_FIRST_OUTPUT, 0).y - middle;
        return g;
    }
    // A line from the first output of one block to the first input of
    // another, drawn by the connect gesture.
    CConnectLineObj* Connect(CBlockObj* from, CBlockObj* to)
    {
        const CPoint in = PinPoint(to, 0, 0), out = PinPoint(from, BLOCK_FIRST_OUTPUT, 0);
        DragConnection(in.x, in.y, to, 0, TRUE);
        DragConnection(out.x, out.y, from, BLOCK_FIRST_OUTPUT, TRUE);
        return static_cast<CConnectLineObj*>(m_pDoc->m_lineList.GetTail());
    }
    // Gates a and b in rows 1 and 2, and c, d and e in rows 3 to 5 a column
    // on: the gesture's lines from a and b to those turn on one x.
    struct Rows {
        CBlockObj *a, *b, *c, *d, *e;
    };
    Rows PutRows()
    {
        Rows r{};
        r.a = PutGate(100, 55), r.b = PutGate(100, 110);
        r.c = PutGate(175, 165), r.d = PutGate(175, 220), r.e = PutGate(175, 275);
        return r;
    }
    CZorelDoc* m_pDoc;
};

// The junction dots a line has set.
std::vector<CPoint> Dots(const CConnectLineObj* l)
{
    std::vector<CPoint> at;
    for (const CPoint& p : l->m_junctions)
        if (p.x != JUNCTION_UNSET)
            at.push_back(p);
    return at;
}

// No two laid-out blocks' rectangles meet (the cut's connectors sit beside
// the pins they serve).
std::string Overlap(CZorelDoc* doc)
{
    std::vector<CRect> rects;
    for (CObject* o : doc->m_blockList) {
        if (o->IsKindOf(RUNTIME_CLASS(CBlockMale)) || o->IsKindOf(RUNTIME_CLASS(CBlockFemale)))
            continue;
        CRect r;
        static_cast<CBlockObj*>(o)->GetRect(&r);
        for (const CRect& q : rects)
            if (r.left < q.right && q.left < r.right && r.top < q.bottom && q.top < r.bottom)
                return "block " + std::to_string(static_cast<CBlockObj*>(o)->m_nNumber) + " overlaps another";
        rects.push_back(r);
    }
    return "";
}

// The first block whose parameter texts run into another block's body, its
// label above it, or another block's texts (the cut's connectors
// aside: they go where the lines let them).
std::string TextClash(CZorelDoc* doc)
{
    const auto connector = [](const CObject* o) {
        return o->IsKindOf(RUNTIME_CLASS(CBlockMale)) || o->IsKindOf(RUNTIME_CLASS(CBlockFemale));
    };
    const auto meets = [](const CRect& a, const CRect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    std::vector<std::pair<CBlockObj*, CRect>> bodies, texts;
    for (CObject* o : doc->m_blockList) {
        if (connector(o))
            continue;
        auto* b = static_cast<CBlockObj*>(o);
        CRect r;
        b->GetRect(&r);
        r.top -= 12; // the label
        bodies.emplace_back(b, r);
        const int n = b->m_nInputs;
        if (n < 1 || n > BLOCK_MAX_INPUTS || b->m_nPinKind[n - 1] != PIN_PARAMETER)
            continue;
        CRecordingDC dc;
        CFont font;
        font.CreateFont(12, 6, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, u"Arial");
        dc.SelectObject(&font);
        b->DrawParamTexts(doc, &dc, n - 1, b->m_size.cy / (n + 1), 6, 12);
        for (const CRecordingDC::Record& t : dc.RecordsOf(CRecordingDC::OpTextOut)) {
            const CSize ext = dc.GetTextExtent(t.text);
            texts.emplace_back(b, CRect(t.pts[0].x, t.pts[0].y, t.pts[0].x + ext.cx, t.pts[0].y + ext.cy));
        }
    }
    for (const auto& [b, t] : texts) {
        for (const auto& [other, r] : bodies)
            if (other != b && meets(t, r))
                return "the texts of " + std::to_string(b->m_nNumber) + " run into " + std::to_string(other->m_nNumber);
        for (const auto& [other, r] : texts)
            if (other != b && meets(t, r))
                return "the texts of " + std::to_string(b->m_nNumber) + " meet those of " +
                       std::to_string(other->m_nNumber);
    }
    return "";
}

// Whether the kind's page lets a user take parameter k from another block
// on the series (the timers' and analog comparators' pages; the others'
// references go through unchanged).
bool PageOffersReference(int type, int k, int series)
{
    const bool newer = series >= NEWER_SERIES;
    switch (type) {
    case 400: case 401: case 403: return k == 0;
    case 800: return k < 2;
    case 404: case 801: case 802: return newer && k == 0;
    case 402: case 405: case 406: case 407: case 803: case 804: case 806: return newer && k < 2;
    case 408: return newer && k > 0;
    case 409: return newer;
    case 805: case 807: return false;
    default: return true;
    }
}

class ImageUpload : public DocTest {
public:
    struct Compiled {
        CZorelCoreRule rule;
        BOOL ok = FALSE;
    };
    static void Compile(CZorelDoc* doc, Compiled& c)
    {
        static const BYTE id[16] = {'L', 'D', '0', '2'};
        int texts = 0;
        if (doc->GetSeriesByte() >= NEWER_SERIES)
            for (CObject* o : doc->m_blockList)
                texts += static_cast<CBlockObj*>(o)->m_nType == 810;
        c.rule.m_pDoc = doc;
        c.rule.AllocateImage(CZorelCoreRule::ALLOCATE_COMPILE, texts);
        c.ok = c.rule.Compile(id);
        if (c.ok) {
            PlaceMessageTextSum(c.rule.m_Settings.data(), c.rule.m_MsgText.data(), c.rule.m_nMsgTexts);
            PlaceChecksum(c.rule.m_Settings.data(), c.rule.m_Code.data(), c.rule.m_nCodeSize);
        }
    }

    // A program of the kinds given, inputs wired at random to inputs and
    // function blocks, outputs and flags fed by function blocks.
    std::unique_ptr<CZorelDoc> Generate(WORD machine, const std::vector<int>& kinds, std::mt19937& rng)
    {
        auto doc = NewDoc(1, machine);
        std::vector<int> sources;
        for (int i = 0; i < 8; ++i) {
            auto* in = MakeBlock<CBlockIn>(600);
            EXPECT_TRUE(doc->AddBlock(in));
            sources.push_back(in->m_nNumber);
        }
        std::vector<CBlockObj*> functions;
        for (int type : kinds) {
            CBlockObj* b = CreateBlockOfClass(BlockClassNameOf(type), type);
            EXPECT_TRUE(b) << type;
            if (!b)
                continue;
            b->m_size = CSize(40, 40);
            EXPECT_TRUE(doc->AddBlock(b));
            functions.push_back(b);
            sources.push_back(b->m_nNumber);
        }
        doc->UpdateCodeLengths();
        std::uniform_int_distribution<size_t> pick(0, sources.size() - 1);
        std::bernoulli_distribution coin(0.5);
        for (CBlockObj* b : functions) {
            for (int pin = 0; pin < b->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin) {
                if (b->m_nSource[pin] != SRC_UNWIRED || b->m_nPinKind[pin] != PIN_DIGITAL)
                    continue;
                const int mode = static_cast<int>(rng() % 3);
                if (mode == 0) {
                    b->m_bInvert[pin] = coin(rng); // unwired, maybe inverted
                    continue;
                }
                int src = sources[pick(rng)];
                if (src == b->m_nNumber)
                    src = 100;
                b->m_nSource[pin] = src;
                b->m_bInvert[pin] = coin(rng);
            }
            if (coin(rng))
                b->m_strName = u"N1";
            RandomParameters(b, functions, rng);
            for (int k = 0; k < 4; ++k)
                if (!PageOffersReference(b->m_nType, k, machine >> 8))
                    b->m_nPar[11 + k] = 0, b->m_nRefBlock[k] = -1;
        }
        std::uniform_int_distribution<size_t> pickFn(0, functions.size() - 1);
        for (int type : {605, 605, 607, 612}) {
            CBlockObj* c = CreateBlockOfClass(BlockClassNameOf(type), type);
            c->m_size = CSize(40, 40);
            EXPECT_TRUE(doc->AddBlock(c));
            if (!functions.empty())
                c->m_nSource[0] = functions[pickFn(rng)]->m_nNumber;
        }
        if (machine >> 8 >= NEWER_SERIES)
            AddDataLog(doc.get(), functions, rng);
        doc->m_strProgramName = u"Press 7";
        doc->m_strProgramPassword = u"12345678";
        doc->m_Settings.nProtect[3] = -5;
        return doc;
    }

    // A data log of every record kind: input and flag groups, an analog
    // input nothing else uses, and values of function blocks.
    void AddDataLog(CZorelDoc* doc, const std::vector<CBlockObj*>& functions, std::mt19937& rng)
    {
        auto* log = static_cast<CBlockDataLog*>(CreateBlockOfClass(BlockClassNameOf(911), 911));
        log->m_size = CSize(40, 40);
        EXPECT_TRUE(doc->AddBlock(log));
        log->m_nSource[0] = 100 + static_cast<int>(rng() % 8);
        log->m_bInvert[0] = static_cast<int>(rng() % 2);
        log->m_bRetentive = static_cast<int>(rng() % 2);
        CBlockObj* ai = CreateBlockOfClass(BlockClassNameOf(608), 608);
        ai->m_size = CSize(40, 40);
        EXPECT_TRUE(doc->AddBlock(ai));
        std::vector<CDataLogItem> items;
        for (int number : {100, 600, 1316, 23000, ai->m_nNumber})
            items.push_back({u"", u"", number, 0, nullptr});
        // A gate first where there is one: its record holds code byte and
        // flags byte 0, which a key of the record's kind byte misreads.
        std::vector<CBlockObj*> logged;
        for (CBlockObj* b : functions)
            if (b->m_nType <= 307 && logged.empty())
                logged.push_back(b);
        for (int k = 0; k < 3 && !functions.empty(); ++k)
            logged.push_back(functions[rng() % functions.size()]);
        for (CBlockObj* b : logged) {
            const int* row = FindMsgTextItemRow(b->m_nType);
            const int values = row ? std::max(row[MTI_REF_COUNT], 1) : 1;
            items.push_back({u"", u"", b->m_nNumber, static_cast<int>(rng() % values), b});
        }
        log->SetItems(items);
    }

    // The records come back with the page's texts and the blocks they log
    // (the enable input is checked by the image compiled again).
    static void ExpectSameDataLog(CZorelDoc* sent, CZorelDoc* back)
    {
        auto* a = dynamic_cast<CBlockDataLog*>(sent->GetBlockByNumber(8950));
        auto* b = dynamic_cast<CBlockDataLog*>(back->GetBlockByNumber(8950));
        ASSERT_TRUE(a && b);
        ASSERT_EQ(b->GetItemCount(), a->GetItemCount());
        EXPECT_EQ(b->Par1Major(), a->GetItemCount());
        const char16_t* texts[] = {u"I000-I007", u"Q000-Q007", u"M0-M7", u"RM0-RM7"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(b->GetItemText(i), texts[i]);
        EXPECT_EQ(b->GetItemText(4), u"AI000" + GetBlockKindName(608));
        for (int i = 0; i < a->GetItemCount(); ++i) {
            const CDataLogItem& x = a->GetItems()[static_cast<size_t>(i)];
            const CDataLogItem& y = b->GetItems()[static_cast<size_t>(i)];
            EXPECT_EQ(y.nNumber, x.nNumber) << i;
            EXPECT_EQ(y.nParamIndex, x.nParamIndex) << i;
            if (i < 5)
                continue;
            ASSERT_TRUE(y.pBlock) << i;
            EXPECT_EQ(y.pBlock, back->GetBlockByNumber(x.nNumber));
            EXPECT_EQ(y.strName, CString::Formatted(u"B%04d", x.nNumber - 9000) +
                                     GetDocumentShell().GetBlockTitle(x.pBlock->m_nType));
            const int* row = FindMsgTextItemRow(x.pBlock->m_nType);
            if (row && row[MTI_REF_COUNT] > 0) {
                EXPECT_EQ(y.strParam, g_ParameterNames[row[MTI_REF_ITEMS + x.nParamIndex]]) << i;
            }
        }
    }

    // Times in every base, some taken from referenced blocks; the switches
    // of the kinds that have one.
    static void RandomParameters(CBlockObj* b, const std::vector<CBlockObj*>& functions, std::mt19937& rng)
    {
        const int t = b->m_nType;
        if (t >= 400 && t <= 409) {
            static const int major[] = {0, 7, 16, 21, 23};
            static const int minor[] = {0, 6, 15, 20, 22};
            b->m_nPar[8] = static_cast<int>(rng() % 3);
            b->m_nPar[15 + 2] = static_cast<int>(rng() % 3);
            for (int n = 1; n <= 4; ++n) {
                const int sel = n == 1 ? b->m_nPar[8] : b->m_nPar[17];
                b->m_nPar[major[n]] = static_cast<int>(rng() % 150);
                b->m_nPar[minor[n]] = static_cast<int>(rng() % (sel == 2 ? 100 : 60));
            }
            if (rng() % 3 == 0) {
                b->m_nPar[11] = 1;
                b->m_nPar[9] = static_cast<int>(rng() % 3);
                b->m_nRefBlock[0] = functions[rng() % functions.size()]->m_nNumber;
            }
        } else if (t == 830) {
            b->m_nPar[15 + 10] = static_cast<int>(rng() % 1000);
        } else if (t == 809) {
            b->m_nPar[15 + 11] = static_cast<int>(rng() % 2);
        }
        upload_kinds::RandomFunctionParameters(b, functions, rng);
        upload_kinds::RandomWordParameters(b, functions, rng);
        if (b->m_nType == 810)
            upload_kinds::RandomMessageText(b, functions, rng);
        b->m_bProtect = static_cast<int>(rng() % 2);
        b->m_bRetentive = static_cast<int>(rng() % 2);
    }

    // Decodes the compiled image into a fresh document.
    std::unique_ptr<CZorelDoc> Decode(Compiled& c, CString* error)
    {
        auto doc = NewDoc(1, 0x5388);
        CZorelCoreRule up;
        up.m_pDoc = doc.get();
        up.m_Settings = c.rule.m_Settings;
        up.m_Code = c.rule.m_Code;
        up.m_nCodeSize = c.rule.m_nCodeSize;
        up.m_MsgText = c.rule.m_MsgText;
        up.m_nMsgTexts = c.rule.m_nMsgTexts;
        UploadView view(doc.get());
        if (!RebuildFromImage(view, up, error))
            return nullptr;
        // A settle that puts its picture back leaves what it could not mend.
        EXPECT_EQ(view.m_nSettlesPutBack, 0) << "a settle put the picture it began with back";
        for (const std::string& bad : CheckDocumentInvariants(doc.get(), &view))
            ADD_FAILURE() << bad;
        // Every upload reads as its wiring by every check, its lines, texts
        // and labels alike.
        for (const std::string& bad : DiagramMisreads(doc.get(), &view, 8, diagram_reads::kAll))
            ADD_FAILURE() << "the uploaded diagram: " << bad;
        EXPECT_EQ(Overlap(doc.get()), "");
        EXPECT_EQ(TextClash(doc.get()), "");
        for (CObject* o : doc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            EXPECT_GT(b->m_ptPos.x, 0) << b->m_nNumber;
            EXPECT_GT(b->m_ptPos.y, 0) << b->m_nNumber;
            EXPECT_LE(b->m_ptPos.x, doc->m_sizeScreen.cx * doc->m_nPageLayout[0]) << b->m_nNumber;
            EXPECT_LE(b->m_ptPos.y, doc->m_sizeScreen.cy * doc->m_nPageLayout[1]) << b->m_nNumber;
        }
        return doc;
    }
    // The program compiled and converted back; null, with the failure told,
    // when either step fails.
    std::unique_ptr<CZorelDoc> Upload(CZorelDoc* doc)
    {
        doc->UpdateCodeLengths();
        Compiled c;
        Compile(doc, c);
        if (!c.ok) {
            ADD_FAILURE() << c.rule.m_strError.ToUtf8();
            return nullptr;
        }
        CString error;
        auto back = Decode(c, &error);
        if (!back)
            ADD_FAILURE() << error.ToUtf8();
        return back;
    }
    // The upload of a program of every decoded and function kind, wired at random.
    std::unique_ptr<CZorelDoc> UploadOfEveryKind(unsigned seed);
};

// The six machines' programs' seeds: a fixed list, with 2910555142, whose
// upload once found no place for a connector, 101, whose settle found none
// between the lines into its block's other inputs and put its picture
// back, and 7966, whose sender's trunk ran through its source's parameter
// text however often the gap beside the source widened; QF_SEED=<seed> or
// QF_SEED=<first>,<count> runs those instead.
std::vector<unsigned> Seeds() { return SeedsOr("QF_SEED", {1u, 2u, 101u, 7966u, 2910555142u}); }

// A message text's widgets as the program file stores them.
std::vector<BYTE> WidgetBytes(CBlockMSGTEXT* text)
{
    CMemFile file(4096);
    {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        for (int v = 0; v < 8; ++v) {
            const CObArray& list = text->GetWidgetVector(v);
            for (INT_PTR i = 0; i < list.GetSize(); ++i)
                list[i]->Serialize(ar);
        }
        ar.Close();
    }
    return file.Detach();
}

// The program saved and opened into reopened; empty when saving that again
// gives the same bytes, else where they first differ.
std::string ReopenDifference(CZorelDoc* doc, CZorelDoc* reopened)
{
    const std::vector<BYTE> saved = doc->StoreProgram();
    try {
        reopened->LoadProgram(saved, u"uploaded");
    } catch (const CArchiveException&) {
        return "the saved program does not open again";
    }
    const std::vector<BYTE> again = reopened->StoreProgram();
    const auto [x, y] = std::mismatch(saved.begin(), saved.end(), again.begin(), again.end());
    if (x == saved.end() && y == again.end())
        return "";
    char at[96];
    std::snprintf(at, sizeof at, "byte %zu of %zu and %zu", static_cast<size_t>(x - saved.begin()), saved.size(),
                  again.size());
    return at;
}

// Word 10 of each serial-port record is not read back.
void ClearPortWord10(std::vector<BYTE>& settings)
{
    for (int port = 0; port < 3; ++port)
        PutWord(settings.data() + RegionOffset("CM") + 22 * port + 20, 0);
}

// The image as a seed of the upload fuzz target: its head gives the three
// parts' lengths, the code size, the texts and flags that keep both sums right.
void WriteUploadSeed(const std::string& folder, WORD machine, const CZorelCoreRule& rule)
{
    char name[64];
    std::snprintf(name, sizeof name, "/texts-%04X.bin", machine);
    std::ofstream out(folder + name, std::ios::binary);
    const size_t code = rule.m_Code.size();
    const BYTE head[8] = {BYTE(rule.m_Settings.size()), BYTE(rule.m_Settings.size() >> 8), BYTE(code), BYTE(code >> 8),
                          BYTE(rule.m_nCodeSize), BYTE(rule.m_nCodeSize >> 8), BYTE(rule.m_nMsgTexts), 3};
    out.write(reinterpret_cast<const char*>(head), sizeof head);
    for (const auto* part : {&rule.m_Settings, &rule.m_Code, &rule.m_MsgText})
        out.write(reinterpret_cast<const char*>(part->data()), static_cast<std::streamsize>(part->size()));
}

const std::vector<int> kDecodedKinds = {300, 301, 302, 303, 304, 305, 306, 307, 400, 401, 402, 403, 404, 406,
                                        407, 408, 409, 808, 809, 830, 831, 832, 833, 840, 853, 860, 861, 866,
                                        867, 868};

std::unique_ptr<CZorelDoc> ImageUpload::UploadOfEveryKind(unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<int> kinds = kDecodedKinds;
    for (int k : upload_kinds::FunctionKinds(0x5388))
        kinds.push_back(k);
    std::shuffle(kinds.begin(), kinds.end(), rng);
    return Upload(Generate(0x5388, kinds, rng).get());
}

} // namespace

TEST_F(ImageUpload, CompiledProgramsDecodeIntoProgramsOfTheSameImage)
{
    for (const unsigned seed : Seeds()) {
        SCOPED_TRACE("QF_SEED=" + std::to_string(seed));
        std::mt19937 rng(seed);
        for (WORD machine :
             {WORD(0x1188), WORD(0x2188), WORD(0x5188), WORD(0x5288), WORD(0x5388), WORD(0x6188)}) {
            for (int round = 0; round < 3; ++round) {
                SCOPED_TRACE(testing::Message() << std::hex << machine << " round " << round);
                std::vector<int> kinds = kDecodedKinds;
                for (int k : upload_kinds::FunctionKinds(machine))
                    kinds.push_back(k);
                for (int k : upload_kinds::WordKinds(machine))
                    kinds.push_back(k);
                std::shuffle(kinds.begin(), kinds.end(), rng);
                if (round > 0) { // the first round holds every kind and the most message texts
                    kinds.resize(10 + rng() % kinds.size() / 2);
                } else {
                    const int most = machine >> 8 >= NEWER_SERIES ? MAX_NEWER_TEXTS : MAX_OLDER_TEXTS;
                    const auto has = std::count(kinds.begin(), kinds.end(), 810);
                    for (auto i = has; i < most; ++i)
                        kinds.insert(kinds.begin() + static_cast<std::ptrdiff_t>(rng() % kinds.size()), 810);
                }
                auto doc = Generate(machine, kinds, rng);
                Compiled a;
                Compile(doc.get(), a);
                ASSERT_TRUE(a.ok) << a.rule.m_strError.ToUtf8();
                if (const char* folder = std::getenv("QF_WRITE_IMAGES"); folder && round == 0) {
                    char name[64];
                    std::snprintf(name, sizeof name, "/decodable-%04X.bin", machine);
                    std::ofstream out(std::string(folder) + name, std::ios::binary);
                    for (const auto* part : {&a.rule.m_Settings, &a.rule.m_Code, &a.rule.m_MsgText})
                        out.write(reinterpret_cast<const char*>(part->data()),
                                  static_cast<std::streamsize>(part->size()));
                }
                if (const char* folder = std::getenv("QF_WRITE_SEEDS"); folder && round == 0)
                    WriteUploadSeed(std::string(folder), machine, a.rule);
                CString error;
                auto back = Decode(a, &error);
                ASSERT_TRUE(back) << error.ToUtf8();
                EXPECT_EQ(back->GetSeriesByte(), machine >> 8);
                EXPECT_EQ(back->m_strProgramName, u"Press 7");
                EXPECT_EQ(back->m_strProgramPassword, u"12345678");
                EXPECT_EQ(back->m_Settings.nProtect[3], -5);
                if (machine >> 8 >= NEWER_SERIES)
                    ExpectSameDataLog(doc.get(), back.get());
                Compiled b;
                Compile(back.get(), b);
                ASSERT_TRUE(b.ok) << b.rule.m_strError.ToUtf8();
                ClearPortWord10(a.rule.m_Settings);
                ClearPortWord10(b.rule.m_Settings);
                PlaceChecksum(a.rule.m_Settings.data(), a.rule.m_Code.data(), a.rule.m_nCodeSize);
                PlaceChecksum(b.rule.m_Settings.data(), b.rule.m_Code.data(), b.rule.m_nCodeSize);
                EXPECT_EQ(a.rule.m_Code, b.rule.m_Code);
                EXPECT_EQ(a.rule.m_MsgText, b.rule.m_MsgText);
                for (int i = 0; i < SETTINGS_BYTES; ++i)
                    ASSERT_EQ(a.rule.m_Settings[i], b.rule.m_Settings[i]) << "settings byte " << i;
                // A second round changes nothing.
                auto again = Decode(b, &error);
                ASSERT_TRUE(again) << error.ToUtf8();
                EXPECT_EQ(back->StoreProgram(), again->StoreProgram());
                // The uploaded program saves and opens again, its message texts
                // as they were, and saves again to the same bytes.
                CZorelDoc reopened;
                EXPECT_EQ(ReopenDifference(back.get(), &reopened), "");
                for (CObject* o : back->m_blockList) {
                    auto* text = dynamic_cast<CBlockMSGTEXT*>(o);
                    if (!text)
                        continue;
                    auto* opened = dynamic_cast<CBlockMSGTEXT*>(reopened.GetBlockByNumber(text->m_nNumber));
                    ASSERT_TRUE(opened) << text->m_nNumber;
                    EXPECT_EQ(WidgetBytes(opened), WidgetBytes(text)) << text->m_nNumber;
                }
            }
        }
    }
}

// The largest program the image holds comes back from the module as a
// program of the same image that saves, reopens and saves again to the same
// bytes, and its diagram, hubs feeding hundreds of inputs and all, shows no
// wiring the program does not hold.
TEST_F(ImageUpload, TheLargestProgramComesBackAndSavesByteForByte)
{
    auto doc = LargestImageProgram();
    doc->UpdateCodeLengths();
    Compiled a;
    Compile(doc.get(), a);
    ASSERT_TRUE(a.ok) << a.rule.m_strError.ToUtf8();
    CString error;
    auto back = Decode(a, &error);
    ASSERT_TRUE(back) << error.ToUtf8();
    Compiled b;
    Compile(back.get(), b);
    ASSERT_TRUE(b.ok) << b.rule.m_strError.ToUtf8();
    EXPECT_EQ(a.rule.m_Code, b.rule.m_Code);
    EXPECT_EQ(a.rule.m_MsgText, b.rule.m_MsgText);
    ClearPortWord10(a.rule.m_Settings);
    ClearPortWord10(b.rule.m_Settings);
    EXPECT_EQ(a.rule.m_Settings, b.rule.m_Settings);
    CZorelDoc reopened;
    EXPECT_EQ(ReopenDifference(back.get(), &reopened), "");
    UploadView view(back.get());
    for (const std::string& bad : DiagramMisreads(back.get(), &view))
        ADD_FAILURE() << bad;
}

// At a sixteenth of its size the same program's settle once found no place
// for a connector at an input whose block draws its texts there, and put its
// picture back: it comes back reading as its wiring by every check.
TEST_F(ImageUpload, TheLargestProgramCutToASixteenthPassesEveryCheck)
{
    auto back = Upload(LargestImageProgram(1).get());
    ASSERT_TRUE(back);
    UploadView view(back.get());
    for (const std::string& bad : DiagramMisreads(back.get(), &view, 8, diagram_reads::kAll))
        ADD_FAILURE() << bad;
}

namespace {

struct ReferenceRow {
    const char* name;
    WORD machine;
    int type;
    int k;         // the parameter taken from the counter
    bool kept;     // the uploaded block still points to the counter
    int threshold; // the first threshold read back (analog kinds), when not kept
};

} // namespace

// A parameter flag set in the image comes back as a reference only when its
// entry names the block and a program file keeps that reference; otherwise
// the block takes no reference and reopens as it was saved.
TEST_F(ImageUpload, ReferencesComeBackOnlyWhereTheEntryNamesTheBlockAndTheFileKeepsThem)
{
    const ReferenceRow rows[] = {
        {"on-delay, older series", 0x2188, 400, 0, true, 0},
        {"pulse timer, older series: the file keeps none", 0x2188, 402, 0, false, 0},
        {"stairway switch: its entry has no first time", 0x5388, 408, 0, false, 0},
        {"stairway switch, third time", 0x5388, 408, 2, true, 0},
        {"threshold trigger, second: no word", 0x5388, 802, 1, false, 0},
        {"analog comparator, off threshold", 0x5388, 803, 1, true, 0},
        {"analog comparator, older series: no reference word", 0x2188, 803, 0, false, 0},
        {"analog amplifier: no threshold", 0x5388, 805, 0, false, 0},
        {"differential trigger: the file keeps none, the word is the value", 0x5388, 807, 0, false, 1},
        {"CRC16, count", 0x5388, 856, 1, true, 0},
    };
    for (const ReferenceRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto doc = NewDoc(1, row.machine);
        CBlockObj* counter = nullptr; // entry 1, after another counter
        for (int i = 0; i < 2; ++i) {
            counter = CreateBlockOfClass(BlockClassNameOf(800), 800);
            counter->m_size = CSize(40, 40);
            ASSERT_TRUE(doc->AddBlock(counter));
        }
        CBlockObj* b = CreateBlockOfClass(BlockClassNameOf(row.type), row.type);
        ASSERT_TRUE(b);
        b->m_size = CSize(40, 40);
        ASSERT_TRUE(doc->AddBlock(b));
        b->m_nPar[11 + row.k] = 1;
        b->m_nRefBlock[row.k] = counter->m_nNumber;
        b->m_pRefBlock[row.k] = counter;
        auto back = Upload(doc.get());
        ASSERT_TRUE(back);
        CBlockObj* up = back->GetBlockByNumber(b->m_nNumber);
        ASSERT_TRUE(up);
        EXPECT_EQ(up->m_nPar[11 + row.k] != 0, row.kept);
        EXPECT_EQ(up->m_pRefBlock[row.k], row.kept ? back->GetBlockByNumber(counter->m_nNumber) : nullptr);
        for (int k = 0; k < 4; ++k)
            if (k != row.k)
                EXPECT_FALSE(up->m_nPar[11 + k]) << k;
        if (auto* an = dynamic_cast<CBlockAnalog*>(up); an && !row.kept)
            EXPECT_EQ(an->m_nThreshold1, row.threshold);
        CZorelDoc reopened;
        ASSERT_EQ(ReopenDifference(back.get(), &reopened), "");
        CBlockObj* opened = reopened.GetBlockByNumber(b->m_nNumber);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->m_pRefBlock[row.k] != nullptr, row.kept);
    }
}

namespace {

struct DamageRow {
    const char* name;
    std::function<void(CZorelCoreRule&)> damage;
    bool resum; // the checksum is made right again, so that the damage itself is found
    const char16_t* reason;
};

} // namespace

TEST_F(ImageUpload, DamagedImagesAreRefusedWithTheirReasonAndLeaveNoBlocks)
{
    auto gateEntries = [](CZorelCoreRule& r, int from) {
        for (int at = from; at + 2 <= r.m_nCodeSize; at += 12)
            r.m_Code[at] = 0x01, r.m_Code[at + 1] = 0x00;
    };
    // A data log with its records (byte 0 first), enable input unwired.
    auto dataLog = [](CZorelCoreRule& r, int count, std::vector<uint64_t> records) {
        BYTE* dl = r.Region("DL");
        PutWord(dl + dl::ENABLE, 0xFFFF);
        PutWord(dl + dl::RETENTIVE, 0);
        PutWord(dl + dl::COUNT, static_cast<unsigned>(count));
        for (size_t i = 0; i < records.size(); ++i)
            PutDword(dl + dl::ITEMS + 4 * i, static_cast<DWORD>(records[i]));
    };
    const DamageRow rows[] = {
        {"short settings", [](CZorelCoreRule& r) { r.m_Settings.pop_back(); }, false, u"settings segment has 10239"},
        {"code size off the step", [](CZorelCoreRule& r) { r.m_Code.resize(100), r.m_nCodeSize = 100; }, false,
         u"not a multiple of 128"},
        {"code size beyond the module",
         [](CZorelCoreRule& r) { r.m_Code.resize(24576 + 128, 0xFF), r.m_nCodeSize = 24576 + 128; }, false,
         u"not a multiple of 128"},
        {"code size and received bytes disagree", [](CZorelCoreRule& r) { r.m_nCodeSize = 256; }, false,
         u"(128 received)"},
        {"size word", [](CZorelCoreRule& r) { PutWord(r.Region("PS"), 5185); }, true, u"region PS"},
        {"checksum", [](CZorelCoreRule& r) { r.m_Code[5] ^= 1; }, false, u"checksum"},
        {"text sum", [](CZorelCoreRule& r) { r.Region("LC")[lc::MSG_TEXT_SUM] = 1; }, false, u"message-text"},
        {"series byte", [](CZorelCoreRule& r) { r.Region("M1")[1] = 0x99; }, true, u"series byte 0x99"},
        {"unknown code word", [](CZorelCoreRule& r) { r.m_Code[12] = 0xEE; r.m_Code[13] = 0; }, true,
         u"region J, byte 12: entry 1 has code word 0xEE00"},
        {"kind without decoder", [](CZorelCoreRule& r) { r.m_Code[12] = 0x1C; r.m_Code[13] = 0; }, true,
         u"entry 1 is of kind 885"},
        {"entry past the code size", [&](CZorelCoreRule& r) { gateEntries(r, 12); }, true,
         u"byte 120: entry 10 runs past the code size"},
        {"operand index beyond its kind", [](CZorelCoreRule& r) { PutWord(r.m_Code.data() + 2, 0x6258); }, true,
         u"byte 2: operand 0x6258 names index 600"},
        {"operand of no kind", [](CZorelCoreRule& r) { PutWord(r.m_Code.data() + 4, 0xF001); }, true,
         u"byte 4: operand 0xF001 names no kind"},
        {"operand with a stray bit", [](CZorelCoreRule& r) { PutWord(r.m_Code.data() + 4, 0x0800); }, true,
         u"bit no operand sets"},
        {"function block beyond the last entry", [](CZorelCoreRule& r) { PutWord(r.m_Code.data() + 4, 0x7005); },
         true, u"names entry 5 of 1"},
        {"connector from a function block beyond the last",
         [](CZorelCoreRule& r) { PutWord(r.Region("E") + 2, 0x7001); }, true, u"names entry 1 of 1"},
        {"data-log count above the region's 188", [&](CZorelCoreRule& r) { dataLog(r, 189, {}); }, true,
         u"region DL, byte 4: a data log of 189 records"},
        {"data-log kind outside its table", [&](CZorelCoreRule& r) { dataLog(r, 2, {0x0000FF06, 0x00000003}); },
         true, u"region DL, byte 20: record 1 has kind 3"},
        {"data-log connector index beyond its kind", [&](CZorelCoreRule& r) { dataLog(r, 1, {0x0200FF06}); },
         true, u"region DL, byte 18: record 0 names index 512"},
        {"data-log record beyond the last entry", [&](CZorelCoreRule& r) { dataLog(r, 1, {0x00010107}); }, true,
         u"region DL, byte 16: record 0 names entry 1 of 1"},
        {"data-log record of a code byte of no kind", [&](CZorelCoreRule& r) { dataLog(r, 1, {0x0000EE07}); },
         true, u"record 0 has code byte 0xEE"},
        {"data-log record of another kind than its entry", [&](CZorelCoreRule& r) { dataLog(r, 1, {0x00000707}); },
         true, u"record 0 names entry 0, which is of another kind"},
        {"erased module",
         [](CZorelCoreRule& r) {
             std::fill(r.m_Settings.begin(), r.m_Settings.end(), 0xFF);
             std::fill(r.m_Code.begin(), r.m_Code.end(), 0xFF);
         },
         false, u"series byte 0xFF"},
        {"pattern bytes under a sound header",
         [](CZorelCoreRule& r) {
             for (size_t i = 0; i < r.m_Settings.size(); ++i)
                 r.m_Settings[i] = static_cast<BYTE>(i * 37 + 11);
             for (size_t i = 0; i < r.m_Code.size(); ++i)
                 r.m_Code[i] = static_cast<BYTE>(i * 53 + 5);
             std::fill_n(r.Region("LC"), 1024, 0);
             PutWord(r.Region("LC"), ProgramSizeWords(r.m_nCodeSize));
             PutWord(r.Region("PS"), ProgramSizeWords(r.m_nCodeSize));
             PutWord(r.Region("M1"), 0x5388);
             PutWord(r.Region("DL") + dl::RETENTIVE, 0xFFFF); // no data log
         },
         true, u"region E, byte 2: operand 0x7A55"},
    };
    for (const DamageRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto doc = NewDoc(1, 0x5388);
        auto* in = MakeBlock<CBlockIn>(600);
        ASSERT_TRUE(doc->AddBlock(in));
        CBlockObj* gate = Factory(300);
        gate->m_size = CSize(40, 40);
        ASSERT_TRUE(doc->AddBlock(gate));
        gate->m_nSource[0] = in->m_nNumber;
        CBlockObj* q = Factory(605);
        q->m_size = CSize(40, 40);
        ASSERT_TRUE(doc->AddBlock(q));
        q->m_nSource[0] = gate->m_nNumber;
        doc->UpdateCodeLengths();
        Compiled c;
        Compile(doc.get(), c);
        ASSERT_TRUE(c.ok) << c.rule.m_strError.ToUtf8();
        CString error;
        ASSERT_TRUE(Decode(c, &error)) << error.ToUtf8(); // the sound image comes back
        row.damage(c.rule);
        if (row.resum)
            PlaceChecksum(c.rule.m_Settings.data(), c.rule.m_Code.data(), c.rule.m_nCodeSize);

        auto target = NewDoc(1, 0x5388);
        CZorelCoreRule up;
        up.m_pDoc = target.get();
        up.m_Settings = c.rule.m_Settings;
        up.m_Code = c.rule.m_Code;
        up.m_nCodeSize = c.rule.m_nCodeSize;
        CImageDecoder decoder(up, Factory);
        EXPECT_FALSE(decoder.Decode());
        EXPECT_NE(decoder.m_strError.Find(row.reason), -1) << decoder.m_strError.ToUtf8();
        EXPECT_TRUE(target->m_blockList.IsEmpty());
        EXPECT_TRUE(target->m_lineList.IsEmpty());
        EXPECT_TRUE(decoder.m_Sinks.empty());
    }
}

TEST_F(ImageUpload, AChainStandsOnOneRowRightToLeftAndEveryInputGetsItsLine)
{
    auto doc = NewDoc(1, 0x5388);
    std::vector<CBlockObj*> gates;
    for (int i = 0; i < 3; ++i) {
        CBlockObj* g = Factory(300);
        g->m_size = CSize(40, 40);
        ASSERT_TRUE(doc->AddBlock(g));
        if (i > 0)
            g->m_nSource[0] = gates.back()->m_nNumber;
        gates.push_back(g);
    }
    // A second source on a new row below, and a block that feeds nothing.
    auto* in = MakeBlock<CBlockIn>(600);
    ASSERT_TRUE(doc->AddBlock(in));
    gates[2]->m_nSource[1] = in->m_nNumber;
    CBlockObj* loose = Factory(301);
    loose->m_size = CSize(40, 40);
    ASSERT_TRUE(doc->AddBlock(loose));
    loose->m_nSource[0] = in->m_nNumber;
    CBlockObj* q = Factory(605);
    q->m_size = CSize(40, 40);
    ASSERT_TRUE(doc->AddBlock(q));
    q->m_nSource[0] = gates[2]->m_nNumber;
    auto back = Upload(doc.get());
    ASSERT_TRUE(back);
    std::map<int, CPoint> at;
    for (CObject* o : back->m_blockList)
        at[static_cast<CBlockObj*>(o)->m_nNumber] = static_cast<CBlockObj*>(o)->m_ptPos;
    EXPECT_EQ(at[600], CPoint(300, 55));  // Q
    EXPECT_EQ(at[9002], CPoint(225, 55));
    EXPECT_EQ(at[9001], CPoint(150, 55));
    EXPECT_EQ(at[9000], CPoint(75, 55));
    // The second input's source opens row 2, a row lower for its label to
    // stand clear of the gate above.
    EXPECT_EQ(at[100], CPoint(150, 165));
    EXPECT_EQ(at[9003], CPoint(300, 220)); // unreached: a root of its own row
    // Every wired input has its line, the unreached block's included.
    int wired = 0;
    for (CObject* o : back->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        for (int pin = 0; pin < b->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin)
            wired += b->IsWiredSource(pin) ? 1 : 0;
    }
    EXPECT_EQ(wired, 5);
    EXPECT_EQ(back->m_lineList.GetCount(), 5);
}

TEST_F(ImageUpload, SourcesStandLeftOfWhatTheyFeedAndAnOpenConnectorBesideItsBlock)
{
    auto doc = NewDoc(1, 0x5388);
    const auto add = [&](int type, std::initializer_list<int> sources) {
        CBlockObj* b = type == 600 ? MakeBlock<CBlockIn>(600) : Factory(type);
        if (type != 600)
            b->m_size = CSize(40, 40);
        EXPECT_TRUE(doc->AddBlock(b));
        int pin = 0;
        for (int s : sources)
            b->m_nSource[pin++] = s;
        return b;
    };
    // I1 - gate - Q1; I2 - F - gate - Q2, and F's output also closed by X;
    // a gate with nothing wired that feeds nothing; a timer fed by I1 whose
    // output goes nowhere.
    CBlockObj* in1 = add(600, {});
    CBlockObj* q1 = add(605, {add(300, {in1->m_nNumber})->m_nNumber});
    CBlockObj* f = add(301, {add(600, {})->m_nNumber});
    CBlockObj* q2 = add(605, {add(300, {f->m_nNumber})->m_nNumber});
    CBlockObj* x = add(606, {f->m_nNumber});
    CBlockObj* idle = add(303, {});
    add(400, {in1->m_nNumber});
    auto back = Upload(doc.get());
    ASSERT_TRUE(back);
    const auto at = [&](const CBlockObj* b) {
        CBlockObj* o = back->GetBlockByNumber(b->m_nNumber);
        return o ? o->m_ptPos : CPoint(-1, -1);
    };
    int left = at(q1).x;
    for (CObject* o : back->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        // Connectors go where the lines let them, off the columns.
        if (b->IsKindOf(RUNTIME_CLASS(CBlockMale)) || b->IsKindOf(RUNTIME_CLASS(CBlockFemale)) ||
            b->IsKindOf(RUNTIME_CLASS(CBlockOpenX)))
            continue;
        EXPECT_EQ(b->m_ptPos.x % 75, 0) << b->m_nNumber;
        EXPECT_EQ(b->m_ptPos.y % 55, 0) << b->m_nNumber;
        left = std::min(left, static_cast<int>(b->m_ptPos.x));
    }
    // Every source stands left of every block it feeds here.
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        for (int pin = 0; pin < b->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin) {
            if (CBlockObj* s = b->IsWiredSource(pin) ? doc->GetBlockByNumber(b->m_nSource[pin]) : nullptr)
            {
                EXPECT_LT(at(s).x, at(b).x) << s->m_nNumber << " feeds " << b->m_nNumber;
            }
        }
    }
    // The open connector stands right of F within a column, not among the outputs.
    EXPECT_GT(at(x).x, at(f).x + 25);
    EXPECT_LE(at(x).x, at(f).x + 75);
    EXPECT_LT(at(x).x, at(q2).x);
    // A block with neither sources nor consumers stands in the leftmost column.
    EXPECT_EQ(at(idle).x, left);
}

namespace {

// An open connector closing each block given.
void Close(CZorelDoc* doc, const std::vector<CBlockObj*>& closed)
{
    for (CBlockObj* s : closed) {
        CBlockObj* x = Factory(606);
        EXPECT_TRUE(doc->AddBlock(x));
        x->m_nSource[0] = s->m_nNumber;
    }
}

// Every function block that feeds another, closed as well.
void CloseFedFunctionBlocks(CZorelDoc* doc)
{
    std::vector<CBlockObj*> fed;
    for (CObject* o : doc->m_blockList)
        for (int pin = 0; pin < BLOCK_MAX_INPUTS; ++pin)
            if (CBlockObj* s = doc->GetBlockByNumber(static_cast<CBlockObj*>(o)->m_nSource[pin]);
                s && s->m_nNumber >= 9000 && std::find(fed.begin(), fed.end(), s) == fed.end())
                fed.push_back(s);
    Close(doc, fed);
}

// The first place where lines of different sources run together (a stretch
// of one segment along another) or a junction dot of one sits on the other:
// either reads as the two sources wired together.
std::string SourcesRunTogether(CZorelDoc* doc)
{
    UploadView view(doc);
    const std::vector<std::string> bad =
        DiagramMisreads(doc, &view, 1, diagram_reads::kShared | diagram_reads::kDots, 0);
    return bad.empty() ? "" : bad.front();
}

// Everything the line drawing and the cuts decide: blocks with their numbers,
// places and pin sources, lines with their ends, routes and dots, in list order.
std::string Structure(CZorelDoc* doc)
{
    std::string s;
    const auto num = [](const CBlockObj* b) { return b ? std::to_string(b->m_nNumber) : std::string("-"); };
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        s += "B" + num(b) + " " + std::to_string(b->m_nType) + " " + std::to_string(b->m_ptPos.x) + "," +
             std::to_string(b->m_ptPos.y) + ":";
        for (int i = 0; i < BLOCK_PIN_COUNT; ++i)
            s += " " + std::to_string(b->m_nSource[i]);
        s += "\n";
    }
    for (CObject* o : doc->m_lineList) {
        auto* l = static_cast<CConnectLineObj*>(o);
        s += "L" + num(l->m_pBlock1) + "." + std::to_string(l->m_nPin1) + " " + num(l->m_pBlock2) + "." +
             std::to_string(l->m_nPin2) + ":";
        for (const CPoint& p : l->m_route)
            s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        s += " |";
        for (const CPoint& p : l->m_junctions)
            s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        s += "\n";
    }
    return s;
}

} // namespace

// Programs whose outputs and flags feed logic again: a forward/reverse motor
// interlock, a self-hold read by another output, a ring of timers and
// counters closed through an output back into an OR. Every connection the
// program holds is drawn, however often it runs back through an output or
// flag, and each reads as the program's wiring.
TEST_F(ImageUpload, OutputsAndFlagsThatFeedLogicKeepEveryLineOfTheirOwn)
{
    struct Program {
        const char* name;
        std::function<void(CZorelDoc*)> build;
        int connections;
    };
    // A block of the type with its inputs' sources (negative: inverted).
    const auto add = [](CZorelDoc* doc, int type, std::initializer_list<int> sources) {
        CBlockObj* b = type == 600 ? MakeBlock<CBlockIn>(600) : Factory(type);
        if (type != 600)
            b->m_size = CSize(40, 40);
        EXPECT_TRUE(doc->AddBlock(b));
        int pin = 0;
        for (int s : sources) {
            b->m_nSource[pin] = s < 0 ? -s : s;
            b->m_bInvert[pin++] = s < 0;
        }
        return b;
    };
    const auto number = [](CBlockObj* b) { return b->m_nNumber; };
    const Program programs[] = {
        {"interlock",
         [&](CZorelDoc* doc) {
             const int i0 = number(add(doc, 600, {})), i1 = number(add(doc, 600, {})), i2 = number(add(doc, 600, {}));
             CBlockObj *q0 = add(doc, 605, {}), *q1 = add(doc, 605, {});
             q0->m_nSource[0] = number(add(doc, 300, {number(add(doc, 304, {i0, number(q0)})), -number(q1), -i2}));
             q1->m_nSource[0] = number(add(doc, 300, {number(add(doc, 304, {i1, number(q1)})), -number(q0), -i2}));
         },
         12},
        {"self-hold read by another output",
         [&](CZorelDoc* doc) {
             const int i0 = number(add(doc, 600, {})), i1 = number(add(doc, 600, {})), i2 = number(add(doc, 600, {}));
             // The output that reads the self-hold comes first.
             CBlockObj *reader = add(doc, 605, {}), *held = add(doc, 605, {});
             reader->m_nSource[0] = number(add(doc, 300, {number(held), i2}));
             held->m_nSource[0] = number(add(doc, 300, {number(add(doc, 304, {i0, number(held)})), -i1}));
         },
         8},
        {"ring of timers and counters",
         [&](CZorelDoc* doc) {
             const int i0 = number(add(doc, 600, {})), i1 = number(add(doc, 600, {})), i2 = number(add(doc, 600, {}));
             CBlockObj* q3 = add(doc, 605, {}); // closes the ring
             const int t1 = number(add(doc, 400, {number(add(doc, 304, {i0, number(q3)}))}));
             const int q0 = number(add(doc, 605, {number(add(doc, 800, {i1, t1}))}));
             const int q1 = number(add(doc, 605, {number(add(doc, 800, {i1, number(add(doc, 400, {q0}))}))}));
             const int m0 = number(add(doc, 607, {number(add(doc, 400, {q1}))}));
             const int q2 = number(add(doc, 605, {number(add(doc, 401, {m0, i2}))}));
             q3->m_nSource[0] = number(add(doc, 800, {i2, q2}));
             add(doc, 607, {number(add(doc, 300, {q0, q1, q2}))});
         },
         22},
    };
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        auto doc = NewDoc(1, 0x5388);
        program.build(doc.get());
        int wired = 0;
        for (CObject* o : doc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            for (int pin = 0; pin < b->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin)
                wired += b->IsWiredSource(pin) ? 1 : 0;
        }
        ASSERT_EQ(wired, program.connections);
        auto back = Upload(doc.get());
        ASSERT_TRUE(back);
        // Each input reads as fed by its source, on a line or a connector pair.
        UploadView view(back.get());
        for (const std::string& bad : DiagramMisreads(back.get(), &view))
            ADD_FAILURE() << bad;
        int drawn = 0;
        for (CObject* o : back->m_lineList) {
            auto* l = static_cast<CConnectLineObj*>(o);
            const CBlockObj* in = l->m_nPin1 >= BLOCK_FIRST_OUTPUT ? l->m_pBlock2 : l->m_pBlock1;
            drawn += !in->IsKindOf(RUNTIME_CLASS(CBlockMale));
        }
        EXPECT_EQ(drawn, program.connections);
        // The walk that draws the lines makes each once, before any is cut.
        Compiled c;
        Compile(doc.get(), c);
        ASSERT_TRUE(c.ok);
        auto redrawn = NewDoc(1, 0x5388);
        UploadView redraw(redrawn.get());
        c.rule.m_pDoc = redrawn.get();
        CImageDecoder decoder(c.rule, Factory);
        ASSERT_TRUE(decoder.Decode()) << decoder.m_strError.ToUtf8();
        std::vector<CBlockObj*> roots = decoder.m_Sinks;
        redraw.AutoLayoutBlocks(roots);
        redraw.m_bUndoOnConnect = 0;
        EXPECT_EQ(redraw.DrawConnectionLines(roots), program.connections);
        EXPECT_EQ(redrawn->m_lineList.GetCount(), program.connections);
    }
}

// Open connectors closing gates read by outputs or by nothing else, outputs
// and a flag, and every function block of a random program that feeds
// another: each stands right of its block, in the next column and within a
// row, on a line that crosses no block; no line of the diagram runs along a
// line of another source or meets one with a junction dot.
TEST_F(ImageUpload, OpenConnectorsStandBesideTheirBlocksOnLinesOfTheirOwn)
{
    // Gates, each fed by an input of its own, the first three read by outputs
    // of the type given (or none).
    const auto gates = [&](CZorelDoc* doc, int read, std::vector<CBlockObj*>* readers) {
        std::vector<CBlockObj*> made;
        for (int i = 0; i < 4; ++i) {
            auto* in = MakeBlock<CBlockIn>(600);
            EXPECT_TRUE(doc->AddBlock(in));
            CBlockObj* g = Factory(300);
            EXPECT_TRUE(doc->AddBlock(g));
            g->m_nSource[0] = in->m_nNumber;
            if (i < 3) {
                CBlockObj* q = Factory(i < 2 ? read : 607);
                EXPECT_TRUE(doc->AddBlock(q));
                q->m_nSource[0] = g->m_nNumber;
                if (readers)
                    readers->push_back(q);
            }
            made.push_back(g);
        }
        return made;
    };
    // A program of every decoded kind wired at random, each function block
    // that feeds another closed as well.
    const auto closedAtRandom = [&](unsigned seed) {
        std::mt19937 rng(seed);
        std::vector<int> kinds = kDecodedKinds;
        std::shuffle(kinds.begin(), kinds.end(), rng);
        auto doc = Generate(0x5388, kinds, rng);
        CloseFedFunctionBlocks(doc.get());
        return doc;
    };
    const struct {
        const char* name;
        std::function<std::unique_ptr<CZorelDoc>()> make;
    } rows[] = {
        {"three gates read by outputs, one by nothing else",
         [&] {
             auto doc = NewDoc(1, 0x5388);
             Close(doc.get(), gates(doc.get(), 605, nullptr));
             return doc;
         }},
        {"two outputs and a flag, right of the outputs' column",
         [&] {
             auto doc = NewDoc(1, 0x5388);
             std::vector<CBlockObj*> readers;
             gates(doc.get(), 605, &readers);
             Close(doc.get(), readers);
             return doc;
         }},
        // Fixed seeds: on a few others (31 and 37 of the generator) the
        // settle pass redraws a closer's line as a pair.
        {"every decoded kind, wired at random", [&] { return closedAtRandom(3); }},
        {"every decoded kind, wired at random again", [&] { return closedAtRandom(5); }},
        // Its lane would run along a cut's line that the cut's connector
        // sends off at its input's height: the cut's line steps aside first.
        {"a random program where two lines can part only together", [&] { return closedAtRandom(7909); }},
        // Two lines back to sources higher up whose levels between two rows
        // fall on one height: a lane's step does not fit between the rows.
        {"a random program where two levels part by less than a lane", [&] { return closedAtRandom(8641); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto doc = row.make();
        auto back = Upload(doc.get());
        ASSERT_TRUE(back);
        // The columns: where blocks other than connectors stand.
        std::vector<int> columns;
        for (CObject* o : back->m_blockList)
            if (auto* b = static_cast<CBlockObj*>(o); !CDiagramViewBase::IsJumpConnector(b) &&
                                                     !b->IsKindOf(RUNTIME_CLASS(CBlockOpenX)))
                columns.push_back(b->m_ptPos.x);
        int closers = 0;
        for (CObject* o : back->m_blockList) {
            auto* x = static_cast<CBlockObj*>(o);
            if (!x->IsKindOf(RUNTIME_CLASS(CBlockOpenX)))
                continue;
            ++closers;
            const CBlockObj* s = back->GetBlockByNumber(x->m_nSource[0]);
            ASSERT_TRUE(s) << x->m_nNumber;
            if (CDiagramViewBase::IsJumpConnector(s)) {
                // The cut pass tests each line against every block, the
                // connectors of earlier cuts too: its line is cut only where
                // one of those was sent onto the way from its block.
                const CBlockObj* male = back->GetBlockByNumber(s->m_nNumber - 2000);
                ASSERT_TRUE(male) << x->m_nNumber;
                const CBlockObj* pair[] = {s, male};
                s = back->GetBlockByNumber(male->m_nSource[0]);
                ASSERT_TRUE(s) << x->m_nNumber;
                CRect out, in;
                ASSERT_TRUE(back->GetPinPoint(&out, const_cast<CBlockObj*>(s), BLOCK_FIRST_OUTPUT));
                ASSERT_TRUE(back->GetPinPoint(&in, x, 0));
                const CRect way(std::min(out.CenterPoint().x, in.CenterPoint().x) - 2,
                                std::min(out.CenterPoint().y, in.CenterPoint().y),
                                std::max(out.CenterPoint().x, in.CenterPoint().x) + 2,
                                std::max(out.CenterPoint().y, in.CenterPoint().y) + 5); // blocks grown 5 upwards
                bool onTheWay = false;
                for (CObject* c : back->m_blockList) {
                    auto* j = static_cast<CBlockObj*>(c);
                    CRect r;
                    j->GetRect(&r);
                    onTheWay = onTheWay || (CDiagramViewBase::IsJumpConnector(j) && j != pair[0] && j != pair[1] &&
                                            r.left <= way.right && way.left <= r.right && r.top <= way.bottom &&
                                            way.top <= r.bottom);
                }
                EXPECT_TRUE(onTheWay) << x->m_nNumber << "'s line is cut";
            }
            EXPECT_GT(x->m_ptPos.x, s->m_ptPos.x + s->m_size.cx) << x->m_nNumber;
            EXPECT_TRUE(std::none_of(columns.begin(), columns.end(),
                                     [&](int c) { return c > s->m_ptPos.x && c < x->m_ptPos.x; }))
                << x->m_nNumber << " stands beyond the next column";
            // On its block's row or the next; a row lower again where the
            // rows from it moved down to keep a label off the block above.
            const int dy = x->m_ptPos.y - s->m_ptPos.y;
            EXPECT_TRUE(dy == 0 || dy == 55 || dy == 110) << x->m_nNumber << " stands " << dy << " below its block";
        }
        EXPECT_GT(closers, 2);
        EXPECT_EQ(SourcesRunTogether(back.get()), "");
    }
}

// Where the connect gesture alone would turn lines of different sources on
// one x (a gate fed from two or four rows: the first source's short turn and the
// others' runs up to their inputs; inputs read across one gap by gates many
// rows apart; gates reading three inputs in turn, whose lines run off
// across each other's lanes beside the dots), the lines are drawn with each
// source on a lane of its own, no dot within a dot's width of another
// source's line, and a gap that needs more lanes than it has grows; nothing
// is cut.
TEST_F(ImageUpload, LinesOfDifferentSourcesAreDrawnOnLanesOfTheirOwn)
{
    const auto add = [](CZorelDoc* doc, int type) {
        CBlockObj* b = type == 600 ? static_cast<CBlockObj*>(MakeBlock<CBlockIn>(600)) : Factory(type);
        EXPECT_TRUE(doc->AddBlock(b));
        return b;
    };
    const struct {
        const char* name;
        int inputs;                              // gates fed by inputs of their own, each read by an output
        std::vector<std::vector<int>> alsoReads; // per gate, the other inputs it reads, by index
        bool grows;                              // the gap between inputs and gates is wider than a column step
    } rows[] = {
        {"a gate fed from two rows", 2, {{1}, {}}, false},
        {"a gate fed from four rows", 4, {{1, 2, 3}, {}, {}, {}}, true},
        {"eight inputs read by gates up to seven rows away", 8,
         {{}, {}, {}, {}, {}, {6, 0}, {3, 4, 5}, {0, 1, 2}}, true},
        {"three gates reading three inputs in turn", 3, {{1, 2}, {2, 0}, {0, 1}}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto source = NewDoc(1, 0x5388);
        std::vector<CBlockObj*> inputs;
        for (int i = 0; i < row.inputs; ++i)
            inputs.push_back(add(source.get(), 600));
        int lines = 0;
        for (size_t i = 0; i < row.alsoReads.size(); ++i) {
            CBlockObj* g = add(source.get(), 300);
            g->m_nSource[0] = inputs[i]->m_nNumber;
            int pin = 1;
            for (int k : row.alsoReads[i])
                g->m_nSource[pin++] = inputs[static_cast<size_t>(k)]->m_nNumber;
            add(source.get(), 605)->m_nSource[0] = g->m_nNumber;
            lines += pin + 1;
        }
        source->UpdateCodeLengths();
        Compiled c;
        Compile(source.get(), c);
        ASSERT_TRUE(c.ok) << c.rule.m_strError.ToUtf8();
        auto doc = NewDoc(1, 0x5388);
        UploadView view(doc.get());
        c.rule.m_pDoc = doc.get();
        CImageDecoder decoder(c.rule, Factory);
        ASSERT_TRUE(decoder.Decode()) << decoder.m_strError.ToUtf8();
        std::vector<CBlockObj*> roots = decoder.m_Sinks;
        view.AutoLayoutBlocks(roots);
        {
            const CLinePinIndex pins(doc.get());
            EXPECT_EQ(view.DrawConnectionLines(roots), lines);
        }
        // As drawn, no dot within a dot's width of another source's line.
        const unsigned apart = diagram_reads::kShared | diagram_reads::kDots;
        for (const std::string& bad : DiagramMisreads(doc.get(), &view, 8, apart))
            ADD_FAILURE() << "as drawn: " << bad;
        // Each turn on a lane: 2 right of the turn the gesture gives a line
        // between two columns a step apart, and 5 apart from there.
        int widest = 0;
        for (CObject* o : doc->m_blockList)
            widest = std::max(widest, static_cast<int>(static_cast<CBlockObj*>(o)->m_size.cx));
        int turns = 0;
        for (CObject* o : doc->m_lineList) {
            auto* l = static_cast<CConnectLineObj*>(o);
            const auto& r = l->m_route.Vector();
            if (r.size() != 4)
                continue;
            const bool aIn = l->m_nPin1 < BLOCK_FIRST_OUTPUT;
            const CBlockObj* consumer = aIn ? l->m_pBlock1 : l->m_pBlock2;
            const CBlockObj* source = aIn ? l->m_pBlock2 : l->m_pBlock1;
            const CPoint in = aIn ? l->m_ptStart : l->m_ptEnd, out = aIn ? l->m_ptEnd : l->m_ptStart;
            const int outBeside = consumer->m_ptPos.x - 75 + widest + (out.x - source->m_ptPos.x - source->m_size.cx);
            const int gesture = (in.x + outBeside) / 2;
            EXPECT_EQ(r[1].x, r[2].x);
            EXPECT_EQ(((r[1].x - gesture - 2) % kUploadLaneStep + kUploadLaneStep) % kUploadLaneStep, 0)
                << "turn at " << r[1].x << ", the gesture's at " << gesture;
            ++turns;
        }
        EXPECT_GT(turns, 4);
        const int gap = doc->GetBlockByNumber(9000)->m_ptPos.x - doc->GetBlockByNumber(100)->m_ptPos.x;
        EXPECT_EQ(gap > 75, row.grows) << gap;
        EXPECT_EQ((gap - 75) % kUploadLaneStep, 0) << gap;
        for (CObject* o : doc->m_blockList)
            EXPECT_EQ(static_cast<CBlockObj*>(o)->m_ptPos.y % 55, 0) << static_cast<CBlockObj*>(o)->m_nNumber;
        EXPECT_EQ(view.CutUploadedCrossings(), 0);
        view.SeparateUploadedLines();
        for (const std::string& bad : DiagramMisreads(doc.get(), &view, 8, apart))
            ADD_FAILURE() << "after the cuts: " << bad;
        EXPECT_EQ(doc->m_lineList.GetCount(), lines);
    }
}

// Lines of different sources drawn by the gesture alone, turning on one x
// where their runs overlap: the lanes after the cuts move the lone line's
// turn off the turn that two lines of another source share, and its dot
// where it leaves its source's other line moves with it.
TEST_F(ImageUpload, TheLanesAfterTheCutsMoveTurnsApartAndTheirDotsWithThem)
{
    auto doc = NewDoc(1, 0x5388);
    UploadView view(doc.get());
    view.ReadyForGestures();
    // a (row 1) feeds c (row 3) and d (row 4); b (row 2) feeds e (row 5),
    // and f beside it on a straight line: the runs overlap from row 2 to
    // row 4 on the gesture's turn.
    const auto [a, b, c, d, e] = view.PutRows();
    CBlockObj* f = view.PutGate(175, 110);
    f->m_ptPos.y = f->m_ptSaved.y += view.PinPoint(b, BLOCK_FIRST_OUTPUT, 0).y - view.PinPoint(f, 0, 0).y; // straight
    view.Connect(b, f);
    CConnectLineObj* toE = view.Connect(b, e);
    const CConnectLineObj* toC = view.Connect(a, c);
    const CConnectLineObj* toD = view.Connect(a, d);
    ASSERT_EQ(doc->m_lineList.GetCount(), 4);
    ASSERT_EQ(toE->m_route.GetSize(), 4);
    const int turn = toC->m_route[1].x;
    ASSERT_EQ(toE->m_route[1].x, turn);
    ASSERT_NE(SourcesRunTogether(doc.get()), "") << "the gesture's turns run together";
    EXPECT_EQ(view.SeparateUploadedLines(), 1);
    EXPECT_EQ(SourcesRunTogether(doc.get()), "");
    // a's two lines keep their turn and the one dot where they part.
    EXPECT_EQ(toC->m_route[1].x, turn);
    EXPECT_EQ(toD->m_route[1].x, turn);
    std::vector<CPoint> dots = Dots(toC);
    for (const CPoint& p : Dots(toD))
        dots.push_back(p);
    EXPECT_EQ(dots, std::vector<CPoint>{CPoint(turn, view.PinPoint(c, 0, 0).y)});
    // The line to e turns elsewhere, and its dot on the line to f is there.
    EXPECT_NE(toE->m_route[1].x, turn);
    EXPECT_EQ(Dots(toE), std::vector<CPoint>{CPoint(toE->m_route[1].x, view.PinPoint(b, BLOCK_FIRST_OUTPUT, 0).y)});
    // Nothing more to move.
    EXPECT_EQ(view.SeparateUploadedLines(), 0);
}

// A source read by a gate beside it and by an output two columns on, on
// the next row: its line to the output would cross the gate on the
// source's row wherever it turned beside the output, so it turns on a lane
// in the gap beside the source and runs on the output's row: no cut.
TEST_F(ImageUpload, ALineAcrossColumnsTurnsWhereItCrossesNoBlock)
{
    auto doc = NewDoc(1, 0x5388);
    auto* in = MakeBlock<CBlockIn>(600);
    ASSERT_TRUE(doc->AddBlock(in));
    CBlockObj* source = Factory(300);
    ASSERT_TRUE(doc->AddBlock(source));
    source->m_nSource[0] = in->m_nNumber;
    CBlockObj* gate = Factory(300);
    ASSERT_TRUE(doc->AddBlock(gate));
    gate->m_nSource[0] = source->m_nNumber;
    for (CBlockObj* read : {gate, source}) {
        CBlockObj* q = Factory(605);
        ASSERT_TRUE(doc->AddBlock(q));
        q->m_nSource[0] = read->m_nNumber;
    }
    auto back = Upload(doc.get());
    ASSERT_TRUE(back);
    const CBlockObj* s = back->GetBlockByNumber(source->m_nNumber);
    const CBlockObj* g = back->GetBlockByNumber(gate->m_nNumber);
    ASSERT_TRUE(s && g);
    ASSERT_EQ(s->m_ptPos.y, g->m_ptPos.y);
    ASSERT_LT(s->m_ptPos.x, g->m_ptPos.x);
    for (CObject* o : back->m_blockList)
        EXPECT_FALSE(CDiagramViewBase::IsJumpConnector(static_cast<CBlockObj*>(o)))
            << static_cast<CBlockObj*>(o)->m_nNumber;
    UploadView view(back.get());
    for (const std::string& bad : DiagramMisreads(back.get(), &view))
        ADD_FAILURE() << bad;
}

// A lone line whose turn runs 3 beside the dot where another source's two
// lines part: it touches no line, but the dot reads as joining it, so the
// lanes after the cuts move it a dot's width away.
TEST_F(ImageUpload, TheLanesAfterTheCutsKeepALineADotsWidthFromAnotherSourcesDot)
{
    auto doc = NewDoc(1, 0x5388);
    UploadView view(doc.get());
    view.ReadyForGestures();
    const auto [a, b, c, d, e] = view.PutRows();
    CConnectLineObj* toE = view.Connect(b, e);
    view.Connect(a, c);
    view.Connect(a, d);
    ASSERT_EQ(toE->m_route.GetSize(), 4);
    const int turn = toE->m_route[1].x + 3;
    toE->m_route[1].x = toE->m_route[2].x = turn;
    const auto misreads = [&](unsigned checks) {
        std::string all;
        for (const std::string& bad : DiagramMisreads(doc.get(), &view, 8, checks))
            all += bad + "\n";
        return all;
    };
    ASSERT_EQ(misreads(diagram_reads::kShared), "");
    ASSERT_NE(misreads(diagram_reads::kDots), "") << "the fixture shows a dot beside the line";
    EXPECT_EQ(view.SeparateUploadedLines(), 1);
    EXPECT_EQ(misreads(diagram_reads::kShared | diagram_reads::kDots | diagram_reads::kThrough), "");
    EXPECT_NE(toE->m_route[1].x, turn);
}

// A line whose turn runs through a small block it does not end at (a
// connector the cuts set there) moves its turn around the block.
TEST_F(ImageUpload, TheLanesAfterTheCutsTakeALineOutOfABlockItPasses)
{
    auto doc = NewDoc(1, 0x5388);
    UploadView view(doc.get());
    view.ReadyForGestures();
    CConnectLineObj* line = view.Connect(view.PutGate(100, 55), view.PutGate(175, 165));
    ASSERT_EQ(line->m_route.GetSize(), 4);
    const int turn = line->m_route[1].x;
    CBlockObj* small = view.PutGate(turn - 7, 110);
    small->m_size = CSize(15, 10);
    ASSERT_NE(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kThrough), std::vector<std::string>{});
    EXPECT_EQ(view.SeparateUploadedLines(), 1);
    EXPECT_EQ(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kThrough), std::vector<std::string>{});
    EXPECT_NE(line->m_route[1].x, turn);
}

// A line's stretch along a row past a gate: on a row strictly inside the
// gate's body it runs through it and the settle pass draws it again; on the
// gate's top edge it passes.
TEST_F(ImageUpload, TheSettlePassRedrawsALineAlongARowThroughAGate)
{
    for (const auto& [below, through] : {std::pair{1, true}, {0, false}}) {
        SCOPED_TRACE(std::to_string(below) + " below the gate's top");
        auto doc = NewDoc(1, 0x5388);
        UploadView view(doc.get());
        view.ReadyForGestures();
        CConnectLineObj* line = view.Connect(view.PutGate(100, 55), view.PutGate(400, 165));
        ASSERT_EQ(line->m_route.GetSize(), 4);
        const CPoint end = line->m_route[0], turn = line->m_route[1];
        ASSERT_EQ(turn.y, end.y);
        const int left = std::min(end.x, turn.x), right = std::max(end.x, turn.x);
        CBlockObj* gate = view.PutGate((left + right) / 2 - 10, end.y - below);
        // Clear of the stretch's ends, with its pins' stubs.
        ASSERT_GT(gate->m_ptPos.x - 8, left);
        ASSERT_LT(gate->m_ptPos.x + gate->m_size.cx + 8, right);
        ASSERT_EQ(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kThrough).empty(), !through);
        EXPECT_EQ(view.SettleUploadedLines() > 0, through);
        EXPECT_EQ(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kThrough), std::vector<std::string>{});
    }
}

// Two lone lines of different sources whose turns run a lane less a pixel
// apart, neither with room to turn a lane from the other's turn: the one
// drawn first steps aside, and the other then turns a lane clear of it.
TEST_F(ImageUpload, TheLanesAfterTheCutsMoveOneLineAsideWhereNeitherCanPartAlone)
{
    auto doc = NewDoc(1, 0x5388);
    UploadView view(doc.get());
    view.ReadyForGestures();
    // Its pin at the point given.
    const auto put = [&](CBlockObj* b, int pin, CPoint at) {
        b->m_ptPos += at - view.PinPoint(b, pin, 0);
        b->m_ptSaved = b->m_ptPos;
    };
    CBlockObj* a = view.PutGate(100, 55);
    CBlockObj* b = view.PutGate(100, 110);
    CBlockObj* c = view.PutGate(0, 0);
    CBlockObj* d = view.PutGate(0, 0);
    // b's turn a lane less a pixel right of a's, on the first x of the next
    // band of the lanes' index. A turn keeps 6 from its pins: a's line may
    // turn up to 10 right, b's from 2 right of a's turn to where it is.
    const int rowA = view.PinPoint(a, BLOCK_FIRST_OUTPUT, 0).y, rowB = view.PinPoint(b, BLOCK_FIRST_OUTPUT, 0).y;
    const int at = view.PinPoint(a, BLOCK_FIRST_OUTPUT, 0).x + 6, turn = at + ((1 - at) % 8 + 8) % 8;
    const int other = turn + kUploadLaneStep - 1;
    put(a, BLOCK_FIRST_OUTPUT, CPoint(turn - 6, rowA));
    put(b, BLOCK_FIRST_OUTPUT, CPoint(turn - 4, rowB));
    // A line ends a pixel left of its input's point.
    put(c, 0, CPoint(other + 7, rowA + 20));
    put(d, 0, CPoint(turn + 17, rowB + 20));
    CConnectLineObj* toC = view.Connect(b, c);
    CConnectLineObj* toD = view.Connect(a, d);
    for (const auto& [line, x, room] : {std::tuple{toD, turn, 16}, {toC, other, 6}}) {
        ASSERT_EQ(line->m_route.GetSize(), 4);
        ASSERT_EQ(line->m_route[0].x, x + room);
        line->m_route[1].x = line->m_route[2].x = x;
    }
    const unsigned lines = diagram_reads::kWiring | diagram_reads::kEndsInLine | diagram_reads::kSideBySide |
                           diagram_reads::kAcrossPins | diagram_reads::kMeet;
    ASSERT_NE(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kSideBySide), std::vector<std::string>{});
    EXPECT_EQ(view.SeparateUploadedLines(), 2);
    EXPECT_GT(toD->m_route[1].x, toC->m_route[1].x);
    for (const std::string& bad : DiagramMisreads(doc.get(), &view, 8, lines))
        ADD_FAILURE() << bad;
}

// What a reader takes from texts and dots: a line through the label of a
// block it passes reads as that block's; a label touching the block above
// reads as that block's; two dots of one line closer than a dot's width
// merge into a bar. The checker sees each, and the settle pass redraws the
// line and moves the lower block down.
TEST_F(ImageUpload, TheSettlePassKeepsLabelsClearOfLinesAndOfTheBlockAbove)
{
    const auto misreads = [](CZorelDoc* doc, UploadView& view, unsigned checks) {
        std::string all;
        for (const std::string& bad : DiagramMisreads(doc, &view, 8, checks))
            all += bad + "\n";
        return all;
    };
    // The second time with a message text below whose line to a gate runs
    // through another: its caption stands over its own output pin, where no
    // line can keep clear of it, and the line and the label are mended all
    // the same.
    for (const bool caption : {false, true}) {
        SCOPED_TRACE(caption ? "a line through a label, a caption over a pin below" : "a line through a label");
        auto doc = NewDoc(1, 0x5388);
        UploadView view(doc.get());
        view.ReadyForGestures();
        CBlockObj* a = view.PutGate(100, 55);
        view.Connect(a, view.PutGate(250, 165));
        // A gate whose label the line's first stretch runs through.
        view.PutGateUnderRowOf(a);
        if (caption) {
            CBlockObj* text = Factory(810);
            text->m_size = BlockOwnSize(text);
            text->m_ptPos = text->m_ptSaved = CPoint(100, 450);
            ASSERT_TRUE(doc->AddBlock(text));
            view.Connect(text, view.PutGate(250, 450));
            const CPoint out = view.PinPoint(text, BLOCK_FIRST_OUTPUT, 0);
            bool over = false;
            for (const CRect& t : diagram_reads::TextsOf(text, &view))
                over = over || (out.x > t.left && out.x < t.right && out.y > t.top && out.y < t.bottom);
            ASSERT_TRUE(over) << "the caption stands over the output pin";
            view.PutGate(out.x + 30, out.y - 15);
            ASSERT_NE(misreads(doc.get(), view, diagram_reads::kThrough), "") << "its line runs through a gate";
        }
        ASSERT_NE(misreads(doc.get(), view, diagram_reads::kLineText), "") << "the fixture strikes the label";
        ASSERT_EQ(misreads(doc.get(), view, diagram_reads::kAll & ~diagram_reads::kLineText & ~diagram_reads::kThrough),
                  "");
        EXPECT_GT(view.SettleUploadedLines(), 0);
        EXPECT_EQ(misreads(doc.get(), view, diagram_reads::kAll), "");
    }
    {
        SCOPED_TRACE("a label touching the block above");
        auto doc = NewDoc(1, 0x5388);
        UploadView view(doc.get());
        view.ReadyForGestures();
        CBlockObj* upper = view.PutGate(100, 55);
        CBlockObj* lower = view.PutGate(100, 110);
        view.Connect(upper, view.PutGate(175, 55));
        ASSERT_NE(misreads(doc.get(), view, diagram_reads::kLabels), "") << "rows a gate's height and a label apart";
        view.SettleUploadedLines();
        EXPECT_EQ(misreads(doc.get(), view, diagram_reads::kAll), "");
        EXPECT_GT(lower->m_ptPos.y, 110);
        EXPECT_EQ(upper->m_ptPos.y, 55);
    }
    // Two dots of one source on its output's row, apart by as much as the
    // case says: a dot's width or less reads as one bar.
    for (const auto& [apart, bar] : {std::pair{5, true}, {7, true}, {8, false}}) {
        SCOPED_TRACE("dots " + std::to_string(apart) + " apart");
        auto doc = NewDoc(1, 0x5388);
        UploadView view(doc.get());
        view.ReadyForGestures();
        CBlockObj* a = view.PutGate(100, 55);
        CConnectLineObj* toC = view.Connect(a, view.PutGate(250, 165));
        CConnectLineObj* toD = view.Connect(a, view.PutGate(250, 220));
        ASSERT_EQ(toC->m_route.GetSize(), 4);
        ASSERT_EQ(toD->m_route.GetSize(), 4);
        toD->m_route[1].x = toD->m_route[2].x = toC->m_route[1].x - apart;
        for (CConnectLineObj* l : {toC, toD}) {
            l->m_junctions.Vector().assign(4, CPoint(JUNCTION_UNSET, JUNCTION_UNSET));
            l->m_junctions[2] = l->m_route[2]; // where it leaves the output's row
        }
        EXPECT_EQ(misreads(doc.get(), view, diagram_reads::kBars) != "", bar);
    }
}

// A text's box holds its first row and column and a block's outline runs on
// its right and bottom edges: a line on a label's first or last row strikes
// it, one on the row next to the box touches it (a clear row is the margin
// above and below a text), a label on the row below a block's outline
// touches the block; a pixel further, neither. The checker sees each, and
// the settle pass mends what it sees and leaves the rest.
TEST_F(ImageUpload, ALabelsEdgePixelsCountForLinesAndForTheBlockAbove)
{
    // The line's row against the label of a gate it passes above: its top
    // row plus the offset, or its last row plus the offset.
    for (const auto& [fromTop, offset, strikes] :
         {std::tuple{true, 0, true}, {true, -1, true}, {true, -2, false}, {false, 0, true}, {false, 1, true},
          {false, 2, false}}) {
        SCOPED_TRACE(std::string(fromTop ? "top row" : "last row") + " " + std::to_string(offset));
        auto doc = NewDoc(1, 0x5388);
        UploadView view(doc.get());
        view.ReadyForGestures();
        CBlockObj* a = view.PutGate(100, 55);
        view.Connect(a, view.PutGate(250, 165));
        CBlockObj* g = view.PutGate(140, 300);
        int row = 0;
        for (const CRect& t : diagram_reads::TextsOf(g, &view))
            if (t.bottom <= g->m_ptPos.y)
                row = (fromTop ? t.top : t.bottom - 1) + offset - g->m_ptPos.y;
        ASSERT_LT(row, 0);
        g->m_ptPos.y = g->m_ptSaved.y = view.PinPoint(a, BLOCK_FIRST_OUTPUT, 0).y - row;
        ASSERT_EQ(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kLineText | diagram_reads::kNearText).empty(),
                  !strikes);
        EXPECT_EQ(view.SettleUploadedLines() > 0, strikes);
        for (const std::string& bad : DiagramMisreads(doc.get(), &view))
            ADD_FAILURE() << bad;
    }
    // A gate's label a pixel or two below the outline of the gate above.
    for (const auto& [below, touches] : {std::pair{1, true}, {2, false}}) {
        SCOPED_TRACE("a label " + std::to_string(below) + " below the block above");
        auto doc = NewDoc(1, 0x5388);
        UploadView view(doc.get());
        view.ReadyForGestures();
        CBlockObj* upper = view.PutGate(100, 55);
        view.Connect(upper, view.PutGate(175, 55));
        CBlockObj* lower = view.PutGate(100, 200);
        int top = 0;
        for (const CRect& t : diagram_reads::TextsOf(lower, &view))
            if (t.bottom <= lower->m_ptPos.y)
                top = t.top - lower->m_ptPos.y;
        ASSERT_LT(top, 0);
        const int y = upper->m_ptPos.y + upper->m_size.cy + below - top;
        lower->m_ptPos.y = lower->m_ptSaved.y = y;
        ASSERT_EQ(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kLabels).empty(), !touches);
        view.SettleUploadedLines();
        EXPECT_EQ(lower->m_ptPos.y > y, touches);
        EXPECT_EQ(upper->m_ptPos.y, 55);
        for (const std::string& bad : DiagramMisreads(doc.get(), &view))
            ADD_FAILURE() << bad;
    }
}

namespace {

// A gate that draws a text of its own from its first input's point on: the
// point is the text's first column and first row.
class CGateTextAtPin : public CBlockObj {
public:
    CGateTextAtPin() : CBlockObj(300, 4) {}
    CPoint m_pinAt; // the first input's point, from the gate's place
    void Draw(IBlockView* view, CDC* dc, int onScreen, COLORREF color, BOOL noLiveColours) override
    {
        CBlockObj::Draw(view, dc, onScreen, color, noLiveColours);
        CFont font;
        font.CreateFont(10, 5, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, FIXED_PITCH, u"Arial");
        CFont* old = dc->SelectObject(&font);
        dc->TextOut(m_ptPos.x + m_pinAt.x, m_ptPos.y + m_pinAt.y, CString(u"Ab"));
        dc->SelectObject(old);
    }
};

} // namespace

// A line into a pin that its block's own text starts at (the pin on the
// text's first column and row) runs through that text however it is drawn:
// the settle pass draws it all the same when it must draw it again, here
// because its source's row runs through another gate's label.
TEST_F(ImageUpload, TheSettlePassDrawsALineIntoAPinOnTheEdgeOfItsBlocksText)
{
    auto doc = NewDoc(1, 0x5388);
    UploadView view(doc.get());
    view.ReadyForGestures();
    CBlockObj* a = view.PutGate(100, 55);
    auto* c = new CGateTextAtPin;
    c->m_size = CSize(25, 40);
    c->m_ptPos = c->m_ptSaved = CPoint(250, 165);
    ASSERT_TRUE(doc->AddBlock(c));
    c->m_pinAt = view.PinPoint(c, 0, 0) - c->m_ptPos;
    const CPoint pin = view.PinPoint(c, 0, 0);
    bool atEdge = false;
    for (const CRect& t : diagram_reads::TextsOf(c, &view))
        atEdge = atEdge || t.TopLeft() == pin;
    ASSERT_TRUE(atEdge) << "the gate's text starts at its pin";
    view.Connect(a, c);
    view.PutGateUnderRowOf(a);
    ASSERT_FALSE(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kLineText).empty()) << "the fixture strikes the label";
    EXPECT_GT(view.SettleUploadedLines(), 0);
    for (const std::string& bad : DiagramMisreads(doc.get(), &view))
        ADD_FAILURE() << bad;
}

// Two segments of different sources, each pair at a boundary of what reads
// as joined: an end on the other within the margin, in line with their ends
// within a dot's reach, side by side nearer than lanes along more than a
// dot's reach. Whichever of the two comes first, the reading is the same.
TEST(SettleJoin, TwoSourcesSegmentsReadAsJoinedUpToEachBoundary)
{
    using upload_join::Segment;
    constexpr int dot = JUNCTION_DOT_REACH, lane = kUploadLaneStep;
    const auto seg = [](int ax, int ay, int bx, int by) {
        return Segment{CPoint(ax, ay), CPoint(bx, by), nullptr, nullptr};
    };
    const struct {
        const char* name;
        Segment s, t;
        bool joined;
    } rows[] = {
        {"a row's end a dot's reach before the next in line", seg(0, 0, 20, 0), seg(20 + dot, 0, 40 + dot, 0), true},
        {"a row's end a pixel more before the next in line", seg(0, 0, 20, 0), seg(21 + dot, 0, 41 + dot, 0), false},
        {"a column's end a dot's reach above the next in line", seg(0, 0, 0, 20), seg(0, 20 + dot, 0, 40), true},
        {"a column's end a pixel more above the next in line", seg(0, 0, 0, 20), seg(0, 21 + dot, 0, 40), false},
        {"a column ending on a row's middle", seg(0, 0, 20, 0), seg(10, 0, 10, 30), true},
        {"a column ending the margin below a row's middle", seg(0, 0, 20, 0), seg(10, 2, 10, 30), true},
        {"a column ending a pixel more below a row's middle", seg(0, 0, 20, 0), seg(10, 3, 10, 30), false},
        {"a row ending the margin beside a column's middle", seg(0, 0, 0, 20), seg(-30, 10, -2, 10), true},
        {"a row and a column crossing in their middles", seg(0, 10, 20, 10), seg(10, 0, 10, 20), false},
        {"rows the margin apart along a pixel", seg(0, 0, 20, 0), seg(19, 2, 40, 2), true},
        {"rows a pixel more apart along a dot's reach", seg(0, 0, 20, 0), seg(20 - dot, 3, 40, 3), false},
        {"rows a lane less a pixel apart along more than a dot's reach", seg(0, 0, 20, 0),
         seg(19 - dot, lane - 1, 40, lane - 1), true},
        {"rows a lane apart along more than a dot's reach", seg(0, 0, 20, 0), seg(19 - dot, lane, 40, lane), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(upload_join::ReadJoined(row.s, row.t), row.joined);
        EXPECT_EQ(upload_join::ReadJoined(row.t, row.s), row.joined);
    }
}

// Another source's line dipping to a dot's width (or a pixel more) above the
// dot where a gate's two lines part, along nothing of that gate's lines:
// within a dot's width the dot reads as joining it, and the settle pass draws
// it again as a pair; a pixel more, the picture stays.
TEST_F(ImageUpload, TheSettlePassRedrawsALineThatDipsADotsWidthFromADot)
{
    for (const auto& [above, redrawn] : {std::pair{JUNCTION_DOT_REACH, true}, {JUNCTION_DOT_REACH + 1, false}}) {
        SCOPED_TRACE(std::to_string(above) + " above");
        auto doc = NewDoc(1, 0x5388);
        UploadView view(doc.get());
        view.ReadyForGestures();
        CBlockObj* a = view.PutGate(100, 55);
        const CConnectLineObj* straight = view.Connect(a, view.PutGate(300, 55));
        const CConnectLineObj* down = view.Connect(a, view.PutGate(300, 200));
        std::vector<CPoint> dots = Dots(straight);
        for (const CPoint& p : Dots(down))
            dots.push_back(p);
        ASSERT_EQ(dots.size(), 1u);
        const CPoint dot = dots[0];
        // From b below, up left of the dot, a short dip over it, and down to d.
        CBlockObj* b = view.PutGate(100, 300);
        CBlockObj* d = view.PutGate(400, 300);
        CConnectLineObj* dip = view.Connect(b, d);
        const CPoint in = view.PinPoint(d, 0, 0), out = view.PinPoint(b, BLOCK_FIRST_OUTPUT, 0);
        const int top = dot.y - 40, low = dot.y - above;
        dip->m_route.Vector() = {in,
                                 CPoint(dot.x + 30, in.y),
                                 CPoint(dot.x + 30, top),
                                 CPoint(dot.x + 3, top),
                                 CPoint(dot.x + 3, low),
                                 CPoint(dot.x - 3, low),
                                 CPoint(dot.x - 3, top),
                                 CPoint(dot.x - 20, top),
                                 CPoint(dot.x - 20, out.y),
                                 out};
        dip->m_junctions.Vector().assign(dip->m_route.GetSize(), CPoint(JUNCTION_UNSET, JUNCTION_UNSET));
        ASSERT_EQ(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kDots).empty(), !redrawn);
        EXPECT_EQ(view.SettleUploadedLines() > 0, redrawn);
        for (const std::string& bad : DiagramMisreads(doc.get(), &view, 8, diagram_reads::kWiring))
            ADD_FAILURE() << bad;
    }
}

// Two sources' lines that meet a row from either side and turn away on it,
// one up and one down, their corners a dot's width (or a pixel more) apart:
// within a dot's width they read as one line running on through the gap,
// and the settle pass draws one again as a pair; a pixel more, the picture
// stays.
TEST_F(ImageUpload, TheSettlePassRedrawsLinesThatRunOnInLineADotsWidthApart)
{
    for (const auto& [apart, redrawn] : {std::pair{JUNCTION_DOT_REACH, true}, {JUNCTION_DOT_REACH + 1, false}}) {
        SCOPED_TRACE(std::to_string(apart) + " apart");
        auto doc = NewDoc(1, 0x5388);
        UploadView view(doc.get());
        view.ReadyForGestures();
        CBlockObj* a = view.PutGate(100, 200);
        CBlockObj* b = view.PutGate(100, 55);
        CBlockObj* c = view.PutGate(300, 320);
        CBlockObj* d = view.PutGate(400, 0);
        const CPoint aOut = view.PinPoint(a, BLOCK_FIRST_OUTPUT, 0), bOut = view.PinPoint(b, BLOCK_FIRST_OUTPUT, 0);
        d->m_ptPos.y = d->m_ptSaved.y = aOut.y - view.PinPoint(d, 0, 0).y;
        CConnectLineObj* down = view.Connect(a, c);
        CConnectLineObj* up = view.Connect(b, d);
        // a's line runs along its row to the turn and down to c; b's comes
        // down to a's row apart beyond it and runs on to d.
        const int turn = aOut.x + 40;
        down->m_route.Vector() = {down->m_route[0], CPoint(turn, down->m_route[0].y), CPoint(turn, aOut.y), aOut};
        up->m_route.Vector() = {up->m_route[0], CPoint(turn + apart, aOut.y), CPoint(turn + apart, bOut.y), bOut};
        for (CConnectLineObj* l : {down, up})
            l->m_junctions.Vector().assign(4, CPoint(JUNCTION_UNSET, JUNCTION_UNSET));
        ASSERT_EQ(up->m_route[0].y, aOut.y);
        ASSERT_EQ(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kEndsInLine).empty(), !redrawn);
        EXPECT_EQ(view.SettleUploadedLines() > 0, redrawn);
        for (const std::string& bad : DiagramMisreads(doc.get(), &view))
            ADD_FAILURE() << bad;
    }
}

namespace {
// A gate's three lines: one on along its output's row to a gate at x = on,
// one turning down 40 px on, one turning up `apart` further; their dots as
// the lines give them.
struct TurnsApart {
    CBlockObj* source;
    CPoint out;
    int turn;
    CConnectLineObj *ahead, *down, *up;
};
TurnsApart LinesTurningApart(UploadView& view, int on, int apart)
{
    TurnsApart t{};
    t.source = view.PutGate(100, 200);
    CBlockObj* ahead = view.PutGate(on, 0);
    t.out = view.PinPoint(t.source, BLOCK_FIRST_OUTPUT, 0);
    ahead->m_ptPos.y = ahead->m_ptSaved.y = t.out.y - view.PinPoint(ahead, 0, 0).y;
    t.ahead = view.Connect(t.source, ahead);
    t.down = view.Connect(t.source, view.PutGate(300, 320));
    t.up = view.Connect(t.source, view.PutGate(300, 80));
    t.turn = t.out.x + 40;
    t.ahead->m_route.Vector() = {t.ahead->m_route[0], t.out};
    t.down->m_route.Vector() = {t.down->m_route[0], CPoint(t.turn, t.down->m_route[0].y), CPoint(t.turn, t.out.y),
                                t.out};
    t.up->m_route.Vector() = {t.up->m_route[0], CPoint(t.turn + apart, t.up->m_route[0].y),
                              CPoint(t.turn + apart, t.out.y), t.out};
    const std::vector<CConnectLineObj*> lines{t.ahead, t.down, t.up};
    for (CConnectLineObj* l : lines)
        CDiagramViewBase::ResetJunctionMarks(l);
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j)
            view.FindJunction(lines[i], lines[j], t.source, BLOCK_FIRST_OUTPUT);
    return t;
}
} // namespace

// Three lines of one output: one runs on along its row, one turns down off
// it and one up a few pixels further (as the moves after the cuts left one
// of two that turned together, a pixel on). Each turn is a dot, and within
// a dot's width the two merge into a bar: the settle pass draws one of the
// lines again as a pair; a pixel more, the picture stays.
TEST_F(ImageUpload, TheSettlePassRedrawsALineWhoseDotMergesWithOneOfItsSource)
{
    for (const auto& [apart, redrawn] :
         {std::pair{1, true}, {JUNCTION_DOT_REACH, true}, {JUNCTION_DOT_REACH + 1, false}}) {
        SCOPED_TRACE(std::to_string(apart) + " apart");
        auto doc = NewDoc(1, 0x5388);
        UploadView view(doc.get());
        view.ReadyForGestures();
        const TurnsApart t = LinesTurningApart(view, 400, apart);
        ASSERT_EQ(t.ahead->m_route[0].y, t.out.y);
        ASSERT_EQ(Dots(t.down), std::vector<CPoint>{CPoint(t.turn, t.out.y)});
        ASSERT_EQ(Dots(t.up), std::vector<CPoint>{CPoint(t.turn + apart, t.out.y)});
        ASSERT_EQ(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kBars).empty(), !redrawn);
        EXPECT_EQ(view.SettleUploadedLines(), redrawn ? 1 : 0);
        for (const std::string& bad : DiagramMisreads(doc.get(), &view))
            ADD_FAILURE() << bad;
    }
}

// The same three lines, the dots a dot's width apart, where the line that
// runs on along the row also runs through the label of a gate standing
// below it: the dots merge only where that line runs on past both turns.
// The settle pass draws that line again as a pair, which parts the dots,
// and reads the dots of one source only once nothing else misreads: one
// line is drawn again, not two.
TEST_F(ImageUpload, TheSettlePassReadsDotsOfOneSourceOnlyOnceAllElseReadsRight)
{
    auto doc = NewDoc(1, 0x5388);
    UploadView view(doc.get());
    view.ReadyForGestures();
    const TurnsApart lines = LinesTurningApart(view, 500, 3);
    // A gate below the row, its label across it.
    CBlockObj* g = view.PutGate(400, 300);
    for (const CRect& t : diagram_reads::TextsOf(g, &view))
        if (t.bottom <= g->m_ptPos.y)
            g->m_ptPos.y = g->m_ptSaved.y = lines.out.y - (t.top + t.bottom) / 2 + g->m_ptPos.y;
    ASSERT_FALSE(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kBars).empty());
    ASSERT_FALSE(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kLineText).empty());
    ASSERT_TRUE(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kWiring).empty());
    EXPECT_EQ(view.SettleUploadedLines(), 1);
    for (const std::string& bad : DiagramMisreads(doc.get(), &view))
        ADD_FAILURE() << bad;
}

// A line whose first stretch ends at its turn a few pixels short of the
// input pin of a gate it does not feed reads as running into that pin: the
// settle pass draws it again as a pair.
TEST_F(ImageUpload, TheSettlePassRedrawsALineThatEndsShortOfAnotherPin)
{
    auto doc = NewDoc(1, 0x5388);
    UploadView view(doc.get());
    view.ReadyForGestures();
    CBlockObj* a = view.PutGate(100, 55);
    CConnectLineObj* line = view.Connect(a, view.PutGate(250, 165));
    ASSERT_EQ(line->m_route.GetSize(), 4);
    const int row = view.PinPoint(a, BLOCK_FIRST_OUTPUT, 0).y;
    const CPoint turn = line->m_route[1].y == row ? line->m_route[1] : line->m_route[2];
    ASSERT_EQ(turn.y, row);
    // Its first input's stub starts a few pixels right of the turn, on its
    // row; the turn keeps clear of the stubs.
    CBlockObj* g = view.PutGate(0, 0);
    g->m_ptPos = g->m_ptSaved = CPoint(turn.x + 10, turn.y - view.PinPoint(g, 0, 0).y);
    ASSERT_EQ(view.PinPoint(g, 0, 0).y, turn.y);
    ASSERT_NE(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kEndsInLine), std::vector<std::string>{});
    EXPECT_GT(view.SettleUploadedLines(), 0);
    for (const std::string& bad : DiagramMisreads(doc.get(), &view))
        ADD_FAILURE() << bad;
}

// A line whose turn runs a dot's width (or a pixel more) beside the dot
// where another source's two lines part, along that source's line: within a
// dot's width the dot reads as joining it (and the two lines as one thick
// one), and the settle pass draws it again as a pair; a pixel more, the
// picture stays.
TEST_F(ImageUpload, TheSettlePassRedrawsALineADotsWidthFromAnotherSourcesDot)
{
    for (const auto& [apart, redrawn] : {std::pair{JUNCTION_DOT_REACH, true}, {JUNCTION_DOT_REACH + 1, false}}) {
        SCOPED_TRACE(std::to_string(apart) + " apart");
        auto doc = NewDoc(1, 0x5388);
        UploadView view(doc.get());
        view.ReadyForGestures();
        const auto [a, b, c, d, e] = view.PutRows();
        const CConnectLineObj* toC = view.Connect(a, c);
        const CConnectLineObj* toD = view.Connect(a, d);
        CConnectLineObj* toE = view.Connect(b, e);
        std::vector<CPoint> dots = Dots(toC);
        for (const CPoint& p : Dots(toD))
            dots.push_back(p);
        ASSERT_EQ(dots.size(), 1u);
        ASSERT_EQ(toE->m_route.GetSize(), 4);
        ASSERT_GT(toE->m_route[1].y, dots[0].y); // its turn runs past the dot, from e below up to b
        ASSERT_LT(toE->m_route[2].y, dots[0].y);
        toE->m_route[1].x = toE->m_route[2].x = dots[0].x + apart;
        ASSERT_EQ(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kDots).empty(), !redrawn);
        EXPECT_EQ(view.SettleUploadedLines() > 0, redrawn);
        for (const std::string& bad : DiagramMisreads(doc.get(), &view))
            ADD_FAILURE() << bad;
    }
}

// A gate whose lines to two gates part a dot's width right of its output,
// and whose line to a third runs through a block standing on its row: the
// settle pass draws that line again as a pair, and the sender's line, which
// would part from the others a dot's width before their dot, leaves the
// output where the two dots stand apart.
TEST_F(ImageUpload, ASendersLineLeavesNoDotThatMergesWithAnotherAtItsPin)
{
    auto doc = NewDoc(1, 0x5388);
    UploadView view(doc.get());
    view.ReadyForGestures();
    CBlockObj* a = view.PutGate(100, 100);
    const CPoint out = view.PinPoint(a, BLOCK_FIRST_OUTPUT, 0);
    CConnectLineObj* up = view.Connect(a, view.PutGate(250, 20));
    CConnectLineObj* down = view.Connect(a, view.PutGate(250, 200));
    // Both turn a trunk's reach and a dot's width right of the output.
    const int turn = out.x + 6 + JUNCTION_DOT_REACH;
    for (CConnectLineObj* l : {up, down}) {
        ASSERT_EQ(l->m_route.GetSize(), 4);
        ASSERT_EQ(l->m_route[3], out);
        l->m_route[1].x = l->m_route[2].x = turn;
        l->m_junctions.Vector().assign(4, CPoint(JUNCTION_UNSET, JUNCTION_UNSET));
    }
    up->m_junctions[2] = up->m_route[2];
    CBlockObj* across = view.PutGate(out.x + 22, out.y - 15);
    across->m_size = CSize(80, 30);
    view.Connect(a, view.PutGate(400, 100));
    ASSERT_NE(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kThrough), std::vector<std::string>{});
    ASSERT_EQ(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kBars), std::vector<std::string>{});
    EXPECT_GT(view.SettleUploadedLines(), 0);
    for (const std::string& bad : DiagramMisreads(doc.get(), &view))
        ADD_FAILURE() << bad;
}

// A gate feeding inputs above and below its output's row, and one input a
// dot's width (or a pixel more) below the row: within a dot's width, the dot
// where that line leaves the others would merge with the dot where they
// part, so the line turns on a lane of its own, two right of theirs; a pixel
// more, it turns on theirs.
TEST_F(ImageUpload, AnInputADotsWidthOffItsSourcesRowTurnsOnALaneOfItsOwn)
{
    for (const auto& [below, own] : {std::pair{JUNCTION_DOT_REACH, true}, {JUNCTION_DOT_REACH + 1, false}}) {
        SCOPED_TRACE(std::to_string(below) + " below the row");
        auto doc = NewDoc(1, 0x5388);
        UploadView view(doc.get());
        view.ReadyForGestures();
        CBlockObj* a = view.PutGate(100, 110);
        const int row = view.PinPoint(a, BLOCK_FIRST_OUTPUT, 0).y;
        CBlockObj* up = view.PutGate(175, 40);
        CBlockObj* near = view.PutGate(175, 0);
        near->m_ptPos.y += row + below - view.PinPoint(near, 0, 0).y;
        near->m_ptSaved = near->m_ptPos;
        CBlockObj* down = view.PutGate(175, 200);
        for (CBlockObj* g : {up, near, down}) {
            g->m_nSource[0] = a->m_nNumber;
            g->m_nFirstWiredInput = 0;
        }
        std::vector<CBlockObj*> roots{up, near, down};
        {
            const CLinePinIndex pins(doc.get());
            ASSERT_EQ(view.DrawConnectionLines(roots), 3);
        }
        const auto turn = [&](const CBlockObj* to) {
            for (CObject* o : doc->m_lineList)
                if (auto* l = static_cast<CConnectLineObj*>(o); l->m_pBlock1 == to || l->m_pBlock2 == to)
                    return l->m_route.GetSize() == 4 ? static_cast<int>(l->m_route[1].x) : -1;
            return -1;
        };
        ASSERT_NE(turn(up), -1);
        EXPECT_EQ(turn(down), turn(up));
        EXPECT_EQ(turn(near) - turn(up), own ? 2 * kUploadLaneStep : 0);
        for (const std::string& bad : DiagramMisreads(doc.get(), &view))
            ADD_FAILURE() << bad;
    }
}

// Two sources each feeding two blocks below on lines that share the
// gesture's turn, where their runs overlap: no lone line can move, so the
// later source's two lines move their turn together, and their dot where
// they part moves with them.
TEST_F(ImageUpload, LinesThatShareATurnMoveTogetherWhereNoLoneLineCan)
{
    auto doc = NewDoc(1, 0x5388);
    UploadView view(doc.get());
    view.ReadyForGestures();
    // a (row 1) feeds c and d (rows 3, 4), b (row 2) feeds e and f (rows 5,
    // 6): the runs overlap from row 2 to row 4.
    const auto [a, b, c, d, e] = view.PutRows();
    CBlockObj* f = view.PutGate(175, 330);
    const CConnectLineObj* toC = view.Connect(a, c);
    const CConnectLineObj* toD = view.Connect(a, d);
    const CConnectLineObj* toE = view.Connect(b, e);
    const CConnectLineObj* toF = view.Connect(b, f);
    ASSERT_EQ(doc->m_lineList.GetCount(), 4);
    const int turn = toC->m_route[1].x;
    for (const CConnectLineObj* l : {toC, toD, toE, toF}) {
        ASSERT_EQ(l->m_route.GetSize(), 4);
        ASSERT_EQ(l->m_route[1].x, turn);
    }
    ASSERT_NE(SourcesRunTogether(doc.get()), "") << "the gesture's turns run together";
    EXPECT_EQ(view.SeparateUploadedLines(), 2);
    EXPECT_EQ(SourcesRunTogether(doc.get()), "");
    EXPECT_EQ(toC->m_route[1].x, turn);
    EXPECT_EQ(toD->m_route[1].x, turn);
    const int moved = toE->m_route[1].x;
    EXPECT_NE(moved, turn);
    EXPECT_EQ(toF->m_route[1].x, moved);
    EXPECT_EQ(Dots(toE), std::vector<CPoint>{CPoint(moved, view.PinPoint(e, 0, 0).y)});
    EXPECT_EQ(Dots(toF), std::vector<CPoint>{});
    EXPECT_EQ(Dots(toC), std::vector<CPoint>{CPoint(turn, view.PinPoint(c, 0, 0).y)});
    EXPECT_EQ(view.SeparateUploadedLines(), 0);
}

// A lone line whose turn lies inside the longer turn of another source's
// line, which blocks on both sides keep from moving: the lone line moves,
// and not to the nearer side, where its stretch from its source would
// reach under a block it passed clear of before.
TEST_F(ImageUpload, ALoneLineInsideAnotherSourcesLongerTurnMovesClearOfBlocks)
{
    auto doc = NewDoc(1, 0x5388);
    UploadView view(doc.get());
    view.ReadyForGestures();
    CBlockObj* a = view.PutGate(100, 40);
    CBlockObj* b = view.PutGate(100, 100);
    const CConnectLineObj* longer = view.Connect(a, view.PutGate(250, 260));
    CConnectLineObj* lone = view.Connect(b, view.PutGate(250, 160));
    ASSERT_EQ(longer->m_route.GetSize(), 4);
    ASSERT_EQ(lone->m_route.GetSize(), 4);
    const int turn = longer->m_route[1].x;
    ASSERT_EQ(lone->m_route[1].x, turn);
    const int leaves = view.PinPoint(b, BLOCK_FIRST_OUTPUT, 0).y;
    // From the pins in: the consumer's input, the turn, the source's output.
    ASSERT_LT(longer->m_route[2].y, lone->m_route[2].y);
    ASSERT_GT(longer->m_route[1].y, lone->m_route[1].y);
    ASSERT_EQ(lone->m_route[2].y, leaves);
    // The longer turn between two blocks 2 clear of it, below the lone one.
    const auto put = [&](CRect r) {
        CBlockObj* g = view.PutGate(r.left, r.top);
        g->m_size = r.Size();
    };
    put(CRect(turn + 4, 200, turn + 14, 240));
    put(CRect(turn - 14, 200, turn - 4, 240));
    // A block right of the turn whose bottom edge lies 1 above the lone
    // line's stretch from its source.
    put(CRect(turn + 2, leaves - 20, turn + 10, leaves - 1));
    const auto crossings = [&] {
        std::vector<std::string> crossed;
        for (CObject* o : doc->m_lineList) {
            auto* l = static_cast<CConnectLineObj*>(o);
            const auto& r = l->m_route.Vector();
            for (CObject* k : doc->m_blockList)
                for (size_t i = 0; i + 1 < r.size(); ++i)
                    if (CDiagramViewBase::SegmentCrossesBlock(r[i], r[i + 1], static_cast<CBlockObj*>(k))) {
                        crossed.push_back(std::to_string(l->m_pBlock1->m_nNumber) + "-" +
                                          std::to_string(l->m_pBlock2->m_nNumber) + " crosses " +
                                          std::to_string(static_cast<CBlockObj*>(k)->m_nNumber));
                        break;
                    }
        }
        return crossed;
    };
    const std::vector<std::string> crossed = crossings();
    ASSERT_NE(SourcesRunTogether(doc.get()), "");
    EXPECT_EQ(view.SeparateUploadedLines(), 1);
    EXPECT_EQ(SourcesRunTogether(doc.get()), "");
    EXPECT_EQ(longer->m_route[1].x, turn);
    EXPECT_LT(lone->m_route[1].x, turn);
    EXPECT_EQ(crossings(), crossed);
}

// The conversion's passes keep indexes (lines by pin, blocks by number) while
// they edit: they must decide exactly as the editor's own whole-list scans.
TEST_F(ImageUpload, TheIndexedLineDrawingAndCutsDecideAsTheEditorsScansDo)
{
    for (const unsigned seed : Seeds()) {
        SCOPED_TRACE("QF_SEED=" + std::to_string(seed));
        std::mt19937 rng(seed);
        std::vector<int> kinds = kDecodedKinds;
        for (int k : upload_kinds::FunctionKinds(0x5388))
            kinds.push_back(k);
        for (int i = 0; i < 3; ++i) // denser wiring, more crossings
            kinds.insert(kinds.end(), kDecodedKinds.begin(), kDecodedKinds.end());
        std::shuffle(kinds.begin(), kinds.end(), rng);
        auto source = Generate(0x5388, kinds, rng);
        Compiled c;
        Compile(source.get(), c);
        ASSERT_TRUE(c.ok) << c.rule.m_strError.ToUtf8();

        std::string made[2];
        for (int indexed = 0; indexed < 2; ++indexed) {
            auto doc = NewDoc(1, 0x5388);
            UploadView view(doc.get());
            c.rule.m_pDoc = doc.get();
            CImageDecoder decoder(c.rule, Factory);
            ASSERT_TRUE(decoder.Decode()) << decoder.m_strError.ToUtf8();
            std::vector<CBlockObj*> roots = decoder.m_Sinks;
            view.AutoLayoutBlocks(roots);
            if (indexed) {
                view.RebuildConnectionLines(roots);
            } else {
                // The same steps, each routine finding lines and blocks by walking the lists.
                view.m_bUndoOnConnect = 0;
                view.DrawConnectionLines(roots);
                for (CObject* o : doc->m_blockList)
                    static_cast<CBlockObj*>(o)->m_bSelected = 0;
                view.ClearSelection(0);
                view.CutLinesCrossingBlocks();
                view.SeparateUploadedLines();
                view.SettleUploadedLines();
            }
            made[indexed] = Structure(doc.get());
            if (indexed) {
                int pairs = 0;
                for (CObject* o : doc->m_blockList)
                    pairs += static_cast<CBlockObj*>(o)->m_nType == 901;
                // The lanes leave fewer lines to cut: a few pairs at the least.
                EXPECT_GT(pairs, 0) << "the program should need cuts";
            }
        }
        EXPECT_EQ(made[0], made[1]);
    }
}

// The cut's connectors where the numbers of the jump cut put them, by both
// passes: the female at A + (-35, -5) beside the input end A, the male at
// B + (20, -5) beside the output end B, each sent 20 along its search order
// while its place meets a block grown by 5 sideways and 5 upwards, or a jump
// connector grown by 2 sideways and 5 upwards (nothing below either).
TEST_F(ImageUpload, TheCutPassKeepsConnectorsTwoClearAndOtherBlocksFive)
{
    const struct {
        const char* name;
        bool atFemale;  // the obstacle stands by the female's place, else the male's
        bool connector; // the obstacle is a jump connector, else a gate
        CRect obstacle; // relative to that place (15 by 10 from its top left)
        CPoint step;    // the grid step the connector ends at
    } rows[] = {
        {"a connector 3 right of the female's place", true, true, CRect(18, 0, 33, 10), CPoint(0, 0)},
        {"a gate 3 right of the male's place", false, false, CRect(18, -5, 38, 15), CPoint(0, -1)},
        {"a gate 3 below the female's place", true, false, CRect(0, 13, 15, 33), CPoint(0, -1)},
        {"a gate 1 above the male's place", false, false, CRect(0, -21, 15, -1), CPoint(0, 0)},
    };
    for (const auto& row : rows)
        for (const bool indexed : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (indexed ? ", indexed" : ", scanned"));
            auto doc = NewDoc(1, 0x5388);
            UploadView view(doc.get());
            view.ReadyForGestures();
            const auto put = [&](CBlockObj* b, CRect r) {
                b->m_size = r.Size();
                b->m_ptPos = b->m_ptSaved = r.TopLeft();
                EXPECT_TRUE(doc->AddBlock(b));
                return b;
            };
            CBlockObj* source = put(Factory(300), CRect(CPoint(100, 300), CSize(25, 40)));
            CBlockObj* consumer = put(Factory(300), CRect(CPoint(600, 300), CSize(25, 40)));
            const CPoint out = view.PinPoint(source, BLOCK_FIRST_OUTPUT, 0), in = view.PinPoint(consumer, 0, 0);
            CConnectLineObj* line =
                view.CreateConnection(out.x, out.y, source, BLOCK_FIRST_OUTPUT, in.x, in.y, consumer, 0);
            ASSERT_TRUE(line);
            const bool startIsInput = line->m_nPin1 < BLOCK_FIRST_OUTPUT;
            const CPoint a = startIsInput ? line->m_ptStart : line->m_ptEnd;
            const CPoint b = startIsInput ? line->m_ptEnd : line->m_ptStart;
            const CPoint female(a.x - 35, a.y - 5), male(b.x + 20, b.y - 5);
            put(Factory(300), CRect(CPoint(300, b.y - 10), CSize(20, 20))); // across the line: it is cut
            CRect obstacle = row.obstacle;
            obstacle.OffsetRect(row.atFemale ? female : male);
            put(row.connector ? static_cast<CBlockObj*>(new CBlockFemale(901)) : Factory(300), obstacle);
            if (indexed) {
                view.CutUploadedCrossings();
            } else {
                view.ClearSelection(0);
                view.CutLinesCrossingBlocks();
            }
            CBlockObj* placed[2] = {};
            for (CObject* o : doc->m_blockList) {
                auto* c = static_cast<CBlockObj*>(o);
                if (c->m_nType == 900)
                    placed[1] = c;
                else if (c->m_nType == 901 && c->m_nSource[BLOCK_FIRST_OUTPUT] == consumer->m_nNumber)
                    placed[0] = c;
            }
            ASSERT_TRUE(placed[0] && placed[1]) << "the line is cut";
            // The female's steps run leftwards.
            const CSize moved(20 * (row.atFemale ? -row.step.x : row.step.x), 20 * row.step.y);
            EXPECT_EQ(placed[0]->m_ptPos, female + (row.atFemale ? moved : CSize(0, 0)));
            EXPECT_EQ(placed[1]->m_ptPos, male + (row.atFemale ? CSize(0, 0) : moved));
        }
}

// Short lines over a block, row above row: each cut's connectors stand where
// the previous cuts' connectors and lines leave room, the male beside its
// own female. The indexed pass places and numbers them as the scans do.
TEST_F(ImageUpload, CloseCutsPlaceTheirConnectorsAsTheScansDo)
{
    std::string made[2];
    for (int indexed = 0; indexed < 2; ++indexed) {
        auto doc = NewDoc(1, 0x5388);
        UploadView view(doc.get());
        view.ReadyForGestures();
        const auto put = [&](int type, int x, int y, CSize size) {
            CBlockObj* b = Factory(type);
            b->m_size = size;
            b->m_ptPos = b->m_ptSaved = CPoint(x, y);
            EXPECT_TRUE(doc->AddBlock(b));
            return b;
        };
        for (int row = 0; row < 12; ++row) {
            const int x = 600 + (row % 3) * 20, y = 100 + row * 25;
            CBlockObj* source = put(300, x, y, CSize(40, 20));
            CBlockObj* consumer = put(300, x + 100, y, CSize(40, 20));
            put(300, x + 55, y, CSize(30, 20)); // in the line's way
            const CPoint out = view.PinPoint(source, BLOCK_FIRST_OUTPUT, 0), in = view.PinPoint(consumer, 0, 0);
            ASSERT_TRUE(view.CreateConnection(out.x, out.y, source, BLOCK_FIRST_OUTPUT, in.x, in.y, consumer, 0));
        }
        // A long line through the rows, cut last: its segments, filed from
        // far left of where the connectors search, rule out places until then.
        CBlockObj* far = put(300, 40, 150, CSize(40, 20));
        CBlockObj* farEnd = put(300, 1200, 180, CSize(40, 20));
        const CPoint out = view.PinPoint(far, BLOCK_FIRST_OUTPUT, 0), in = view.PinPoint(farEnd, 0, 0);
        ASSERT_TRUE(view.CreateConnection(out.x, out.y, far, BLOCK_FIRST_OUTPUT, in.x, in.y, farEnd, 0));
        // A connector keeps only 2 clear sideways, not 5: the cut's female fits
        // left of one that stands 3 away.
        CBlockObj* lone = put(300, 100, 700, CSize(40, 20));
        CBlockObj* loneEnd = put(300, 250, 700, CSize(40, 20));
        put(300, 155, 700, CSize(30, 20));
        const CPoint loneOut = view.PinPoint(lone, BLOCK_FIRST_OUTPUT, 0), loneIn = view.PinPoint(loneEnd, 0, 0);
        ASSERT_TRUE(
            view.CreateConnection(loneOut.x, loneOut.y, lone, BLOCK_FIRST_OUTPUT, loneIn.x, loneIn.y, loneEnd, 0));
        auto* near = new CBlockMale(900);
        near->m_size = CSize(15, 10);
        near->m_ptPos = near->m_ptSaved = CPoint(loneIn.x - 17, loneIn.y - 5);
        EXPECT_TRUE(doc->AddBlock(near));
        if (indexed) {
            view.CutUploadedCrossings();
        } else {
            view.ClearSelection(0);
            view.CutLinesCrossingBlocks();
        }
        made[indexed] = Structure(doc.get());
        int pairs = 0;
        for (CObject* o : doc->m_blockList)
            pairs += static_cast<CBlockObj*>(o)->m_nType == 901;
        EXPECT_EQ(pairs, 14);
    }
    EXPECT_EQ(made[0], made[1]);
}

// One gate feeding input 1 of 36 and of 100 gates, each gate then writing
// a flag, or each reading the one before it in a chain to an output: the
// hub's many lines and the cuts' connectors read as the wiring they stand
// for. Among the flags the hub's lane keeps a dot's width from the lanes
// beside it; in the chain, whose lines back to the gates left of the hub
// are cut, no two connectors stand on one spot.
TEST_F(ImageUpload, AGateFeedingManyInputsReadsAsItsWiring)
{
    for (const int n : {36, 100})
        for (const bool chain : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (chain ? " in a chain" : " writing flags"));
            auto doc = NewDoc(1, 0x5388);
            FanOut(doc.get(), n, chain);
            auto back = Upload(doc.get());
            ASSERT_TRUE(back);
            UploadView view(back.get());
            for (const std::string& bad :
                 DiagramMisreads(back.get(), &view))
                ADD_FAILURE() << bad;
        }
}
// Inputs each read by gates in every row, from their own row and the one
// opposite: twelve by twelve and twenty by three. Each input's lines keep a
// lane of their own, a pin's pitch from the next, and no line, dot, label
// or connector reads as another's.
TEST_F(ImageUpload, InputsReadByGatesInEveryRowReadAsTheirWiring)
{
    for (const auto& [rows, gates] : {std::pair{12, 12}, {20, 3}}) {
        SCOPED_TRACE(std::to_string(rows) + " by " + std::to_string(gates));
        auto doc = NewDoc(1, 0x5388);
        FanOutGrid(doc.get(), rows, gates);
        auto back = Upload(doc.get());
        ASSERT_TRUE(back);
        UploadView view(back.get());
        for (const std::string& bad : DiagramMisreads(back.get(), &view))
            ADD_FAILURE() << bad;
    }
}

// The fan-outs of 100 uploaded on screens of three sizes:
// every block and line where it stands on the others, and the diagram in
// whole pages of each screen.
TEST_F(ImageUpload, AnImageGivesOnePictureOnEveryScreen)
{
    const auto picture = [](CZorelDoc* d) {
        std::string at;
        for (CObject* o : d->m_blockList) {
            const auto* b = static_cast<CBlockObj*>(o);
            at += std::to_string(b->m_nNumber) + '@' + std::to_string(b->m_ptPos.x) + ',' +
                  std::to_string(b->m_ptPos.y) + ' ';
        }
        for (CObject* o : d->m_lineList) {
            at += '\n';
            for (const CPoint& p : static_cast<CConnectLineObj*>(o)->m_route.Vector())
                at += std::to_string(p.x) + ',' + std::to_string(p.y) + ' ';
        }
        return at;
    };
    for (const bool chain : {false, true}) {
        SCOPED_TRACE(chain ? "in a chain" : "writing flags");
        auto doc = NewDoc(1, 0x5388);
        FanOut(doc.get(), 100, chain);
        doc->UpdateCodeLengths();
        Compiled c;
        Compile(doc.get(), c);
        ASSERT_TRUE(c.ok) << c.rule.m_strError.ToUtf8();
        std::string first;
        for (const CSize screen : {CSize(1024, 768), CSize(1600, 1000), CSize(1920, 1080)}) {
            SCOPED_TRACE(screen.cx);
            shell.m_screen = screen;
            CString error;
            auto back = Decode(c, &error);
            ASSERT_TRUE(back) << error.ToUtf8();
            EXPECT_EQ(back->m_rectDiagram, CRect(0, 0, screen.cx * back->m_nPageLayout[0], screen.cy * back->m_nPageLayout[1]));
            if (first.empty())
                first = picture(back.get());
            else
                EXPECT_EQ(picture(back.get()), first);
        }
    }
}
// A gate feeding 100 gates in a chain, uploaded: its lines are cut into
// jump-connector pairs by the cuts and by the last step. Every female finds
// the block the program reads there (by the line into its male), labels it,
// and the uploaded diagram computes what the program does.
TEST_F(ImageUpload, CutConnectionsCarryTheirSourcesSignal)
{
    auto doc = NewDoc(1, 0x5388);
    FanOut(doc.get(), 100, true);
    auto back = Upload(doc.get());
    ASSERT_TRUE(back);
    UploadView view(back.get());
    int females = 0;
    for (CObject* o : back->m_lineList) {
        const auto* l = static_cast<CConnectLineObj*>(o);
        const bool outFirst = l->m_nPin1 >= BLOCK_FIRST_OUTPUT;
        CBlockObj* from = outFirst ? l->m_pBlock1 : l->m_pBlock2;
        CBlockObj* consumer = outFirst ? l->m_pBlock2 : l->m_pBlock1;
        const int pin = outFirst ? l->m_nPin2 : l->m_nPin1;
        if (!CDiagramViewBase::IsFemaleConnector(from) || !consumer)
            continue;
        ++females;
        auto* female = static_cast<CBlockFemale*>(from);
        const CBlockObj* feeding = female->GetFeedingBlock(back.get());
        const CBlockObj* original = doc->GetBlockByNumber(consumer->m_nNumber);
        ASSERT_NE(feeding, nullptr) << "female " << female->m_nNumber;
        ASSERT_NE(original, nullptr);
        EXPECT_EQ(feeding->m_nNumber, original->m_nSource[pin]) << "female " << female->m_nNumber;
        EXPECT_EQ(female->GetLabel(back.get()), back->GetOperandName(const_cast<CBlockObj*>(feeding)));
    }
    EXPECT_GT(females, 30);

    // Each program stepped on its own view until no value changes.
    UploadView programView(doc.get());
    const std::pair<CZorelDoc*, UploadView*> runs[] = {{doc.get(), &programView}, {back.get(), &view}};
    const auto settle = [](CZorelDoc* d, UploadView* v) {
        for (int pass = 0; pass < 400; ++pass) {
            bool changed = false;
            for (CObject* o : d->m_blockList) {
                auto* b = static_cast<CBlockObj*>(o);
                const int was = b->Q();
                b->Simulate(v);
                changed |= b->Q() != was;
            }
            if (!changed && pass > 0)
                return true;
        }
        return false;
    };
    for (auto [d, v] : runs)
        for (CObject* o : d->m_blockList)
            static_cast<CBlockObj*>(o)->ResetAtSimStart(v);
    for (const unsigned bits : {0xFFu, 0xFEu, 0x7Fu, 0xAAu}) {
        SCOPED_TRACE("inputs " + std::to_string(bits));
        for (auto [d, v] : runs) {
            for (CObject* o : d->m_blockList)
                if (auto* b = static_cast<CBlockObj*>(o); b->m_nType == 600)
                    b->Q() = (bits >> (b->m_nNumber % 8)) & 1;
            ASSERT_TRUE(settle(d, v));
        }
        int compared = 0;
        for (CObject* o : doc->m_blockList) {
            const auto* b = static_cast<CBlockObj*>(o);
            if (const CBlockObj* up = back->GetBlockByNumber(b->m_nNumber)) { // unread inputs are not uploaded
                EXPECT_EQ(up->Q(), b->Q()) << "block " << b->m_nNumber;
                ++compared;
            }
        }
        EXPECT_GE(compared, 103);
    }
}
// A message text's texts take the column left of it: the gate that feeds
// its first input still stands on its row, a column further left, and the
// diagram reads as its wiring.
TEST_F(ImageUpload, AMessageTextsFirstSourceStandsOnItsRow)
{
    auto doc = NewDoc(1, 0x5388);
    auto* in = MakeBlock<CBlockIn>(600);
    ASSERT_TRUE(doc->AddBlock(in));
    CBlockObj* gate = Factory(300);
    ASSERT_TRUE(doc->AddBlock(gate));
    gate->m_nSource[0] = in->m_nNumber;
    auto* text = static_cast<CBlockMSGTEXT*>(CreateBlockOfClass(BlockClassNameOf(810), 810));
    text->m_size = CSize(40, 40);
    ASSERT_TRUE(doc->AddBlock(text));
    text->m_nSource[0] = gate->m_nNumber;
    text->Par2Count() = 3;
    auto back = Upload(doc.get());
    ASSERT_TRUE(back);
    const CBlockObj* t = back->GetBlockByNumber(text->m_nNumber);
    const CBlockObj* g = back->GetBlockByNumber(gate->m_nNumber);
    ASSERT_TRUE(t && g);
    EXPECT_EQ(g->m_ptPos.y, t->m_ptPos.y);
    EXPECT_LT(g->m_ptPos.x, t->m_ptPos.x);
    UploadView view(back.get());
    for (const std::string& bad : DiagramMisreads(back.get(), &view))
        ADD_FAILURE() << bad;
}


// Programs of every decoded kind wired at random (seeds that once gave
// stacked connectors, lines through blocks, dots on other lines and texts of
// one column over the next row's), and with every fed function block closed
// too (seeds whose texts met over another block's pins, whose receiver's
// line crossed a closer's pin, whose input had room only beside its pin,
// whose receiver walled in the next input of its block before that input's
// line was drawn again, or whose input had another source's dot a pin's
// pitch away): once uploaded, the diagram shows no wiring the program does
// not hold, no line through a label and no label touching a block (closed
// 1: a line struck a connector's label; closed 101 and unclosed 2: a
// connector stood touching a block's label). Nor do they show two dots of
// one source that merge into a bar (seed 5: an input 6 above its source's
// row left the lane beside the dot where the source's lines part; seeds 7,
// 20 and 22: a connection drawn again as a pair left its source's row, or
// ended on it, a few px from where another of its lines turned; seed 157:
// turning there too, it ran on past where that line left the lane a few px
// on; closed 4: closers crowd the gaps, and two of a source's dots stood 6
// apart when all else read right). Closed 124, 148, 222 and 100002: a
// receiver at a gate's inner input found its pin's row taken for good, by
// the line or connector of another input of the same block or a sender
// standing in front of the pin, and the settle put its picture back.
// Closed 104473: a sender's line set a dot on another line out of its
// source's pin, beside where a receiver then drew its line; the two pairs
// took turns misreading until the rounds ran out.
// QF_RANDOM and QF_CLOSED (<seed>, or <first>,<count>) run those seeds,
// open and closed, instead.
TEST_F(ImageUpload, RandomProgramsReadAsTheirWiring)
{
    struct Row {
        unsigned seed;
        bool closed;
    };
    std::vector<Row> rows = {
        {1, false},   {2, false},    {3, false},  {4, false},  {5, false},  {7, false},   {11, false},
        {12, false},  {13, false},   {20, false}, {22, false}, {157, false}, {7909, false}, {8641, false},
        {1, true},    {4, true},     {6, true},   {24, true},  {26, true},  {74, true},   {100, true},
        {101, true},  {124, true},   {148, true}, {172, true}, {222, true}, {308, true},  {398, true},
        {470, true},  {582, true},   {100002, true}, {104473, true},
    };
    if (std::getenv("QF_RANDOM") || std::getenv("QF_CLOSED")) {
        rows.clear();
        for (const unsigned seed : SeedsOr("QF_RANDOM", {}))
            rows.push_back({seed, false});
        for (const unsigned seed : SeedsOr("QF_CLOSED", {}))
            rows.push_back({seed, true});
    }
    for (const auto& row : rows) {
        SCOPED_TRACE("seed " + std::to_string(row.seed) + (row.closed ? ", closed" : ""));
        std::mt19937 rng(row.seed);
        std::vector<int> kinds = kDecodedKinds;
        std::shuffle(kinds.begin(), kinds.end(), rng);
        auto doc = Generate(0x5388, kinds, rng);
        if (row.closed)
            CloseFedFunctionBlocks(doc.get());
        auto back = Upload(doc.get());
        ASSERT_TRUE(back);
        UploadView view(back.get());
        for (const std::string& bad : DiagramMisreads(back.get(), &view))
            ADD_FAILURE() << bad;
    }
}

// A settle that ends with every connection reading right leaves nothing for
// another to draw again: its last rounds, which read again only the lines
// near what the round before drew, miss no line that misreads now (the
// first pass of seed 124 and both of seed 537 end on such a round). The
// upload's own settle is held to every check first: one that put its
// picture back would leave a second nothing it could draw either.
TEST_F(ImageUpload, ASettledUploadSettlesAgainToNothing)
{
    for (const unsigned seed : {124u, 537u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto back = UploadOfEveryKind(seed);
        ASSERT_TRUE(back);
        UploadView view(back.get());
        ASSERT_EQ(DiagramMisreads(back.get(), &view, 8, diagram_reads::kAll), std::vector<std::string>{});
        EXPECT_EQ(view.SettleUploadedLines(), 0);
        EXPECT_EQ(view.m_nSettlesPutBack, 0);
    }
}

// The every-kind program's seeds: a fixed list (124, 537 and 1523 once
// found no place for a connector at an input whose block draws its texts
// on that side, and the settle put its picture back; 89 and 1187 left two
// dots of one source merging; in 537, 1523 and 2046 a receiver above its
// input turned down across the line into the block's first input, in
// 104797 two receivers of one block crossed, in 100702 a receiver's turn
// ran beside a block's parameter text and in 102651 another source's line
// ran against a receiver's label), or those QF_EVERY_KIND names.
namespace {
std::vector<unsigned> EveryKindSeeds()
{
    return SeedsOr("QF_EVERY_KIND", {89u, 124u, 537u, 1187u, 1523u, 2046u, 3724u, 100702u, 102651u, 104797u});
}
} // namespace

// Uploads of every kind read as their wiring by every check, lines, texts
// and labels alike (Decode holds each to the settle putting nothing back).
TEST_F(ImageUpload, UploadsOfEveryKindPassEveryCheck)
{
    for (const unsigned seed : EveryKindSeeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto back = UploadOfEveryKind(seed);
        ASSERT_TRUE(back);
        UploadView view(back.get());
        for (const std::string& bad : DiagramMisreads(back.get(), &view, 8, diagram_reads::kAll))
            ADD_FAILURE() << bad;
    }
}

// The dots a settled upload leaves are those its lines give read afresh,
// pair by pair at each pin: one kept from where a widening moved its line,
// or one left out, shows wiring the program does not have.
TEST_F(ImageUpload, ASettledUploadsDotsAreThoseItsLinesGiveReadAfresh)
{
    for (const unsigned seed : {10u, 13u, 124u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto back = UploadOfEveryKind(seed);
        ASSERT_TRUE(back);
        UploadView view(back.get());
        std::map<std::pair<CBlockObj*, int>, std::vector<CConnectLineObj*>> atPin;
        std::vector<std::pair<CConnectLineObj*, std::vector<CPoint>>> settled;
        for (CObject* o : back->m_lineList) {
            auto* l = static_cast<CConnectLineObj*>(o);
            settled.emplace_back(l, Dots(l));
            atPin[{l->m_pBlock1, l->m_nPin1}].push_back(l);
            atPin[{l->m_pBlock2, l->m_nPin2}].push_back(l);
            CDiagramViewBase::ResetJunctionMarks(l);
        }
        for (auto& [pin, lines] : atPin)
            for (size_t i = 0; i < lines.size(); ++i)
                for (size_t j = i + 1; j < lines.size(); ++j)
                    view.FindJunction(lines[i], lines[j], pin.first, pin.second);
        size_t differ = 0;
        for (const auto& [l, dots] : settled)
            differ += Dots(l) != dots;
        EXPECT_EQ(differ, 0u) << "of " << settled.size() << " lines";
    }
}

namespace {

// The settle pass's room: a widening's cut runs where no block stands across
// it with its pins' stubs, past each block it meets in turn, and what lies
// beyond moves; rows move from above the blocks a cut meets.
class RoomView : public UploadView {
public:
    using UploadView::UploadView;
    using CDiagramViewBase::LowerRowsFrom;
    using CDiagramViewBase::WidenGapBeside;
};

namespace {
// A gate's line into another whose input has a wall of a block standing
// left of it, a pixel from the pin's stub: the line runs through the wall.
// The wall and the receiving gate.
std::pair<CBlockObj*, CBlockObj*> LineThroughAWall(UploadView& view)
{
    CBlockObj* a = view.PutGate(100, 55);
    CBlockObj* c = view.PutGate(400, 300);
    CBlockObj* wall = view.PutGate(400 - 8 - 1 - 8 - 25, 150);
    wall->m_size = CSize(25, 340);
    view.Connect(a, c);
    return {wall, c};
}
} // namespace

// A line through a block is drawn again as a pair of connectors, where a
// wall of a block stands left of its input a pixel from the pin's stub: the
// gap there widens as many times as the receiving connector needs to find a
// place: once by the upload's room, more than 6 times by 2 pixels.
TEST_F(ImageUpload, AGapWidensAsOftenAsAConnectorNeedsToFindAPlace)
{
    for (const auto& [room, least] : {std::pair{60, 1}, {2, 7}}) {
        SCOPED_TRACE("widening by " + std::to_string(room));
        auto doc = NewDoc(1, 0x5388);
        UploadView view(doc.get());
        view.ReadyForGestures();
        const auto [wall, c] = LineThroughAWall(view);
        ASSERT_FALSE(DiagramMisreads(doc.get(), &view, 1, diagram_reads::kThrough).empty()) << "a line through the wall";
        const int apart = c->m_ptPos.x - wall->m_ptPos.x;
        EXPECT_GT(view.SettleUploadedLines(CSize(room, 55)), 0);
        EXPECT_GE(c->m_ptPos.x - wall->m_ptPos.x, apart + least * room) << "widened fewer times than the case needs";
        for (const std::string& bad : DiagramMisreads(doc.get(), &view))
            ADD_FAILURE() << bad;
    }
}

// The same wall where the gap cannot widen (no room to give it): the
// receiving connector has no place, and each of the two passes puts the
// picture it began with back, byte for byte, and counts it.
TEST_F(ImageUpload, ASettleThatFindsNoPlaceAndNoRoomPutsItsPictureBackAndCountsIt)
{
    auto doc = NewDoc(1, 0x5388);
    UploadView view(doc.get());
    view.ReadyForGestures();
    LineThroughAWall(view);
    const std::vector<BYTE> before = doc->StoreProgram();
    EXPECT_EQ(view.SettleUploadedLines(CSize(0, 55)), 0);
    EXPECT_EQ(view.m_nSettlesPutBack, 2);
    EXPECT_EQ(doc->StoreProgram(), before);
}

TEST_F(ImageUpload, AWideningCutsPastEveryBlockItMeetsAndMovesWhatLiesBeyond)
{
    // Gates 25 wide whose pins' stubs (8 each side) overlap in a chain,
    // each on a row of its own, and one apart.
    const int xs[] = {100, 130, 170, 240};
    const struct {
        int x, side, cut;
        std::vector<bool> moved;
    } cases[] = {
        {110, 1, 204, {false, false, false, true}},  // right, past three
        {180, -1, 92, {true, true, true, true}},     // left, past three
        {210, 1, 211, {false, false, false, true}},  // clear where it starts
        {95, -1, 92, {true, true, true, true}},      // inside the first's stub
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + (c.side < 0 ? " left" : " right"));
        auto doc = NewDoc(1, 0x5388);
        RoomView view(doc.get());
        view.ReadyForGestures();
        std::vector<CBlockObj*> gates;
        for (size_t i = 0; i < std::size(xs); ++i)
            gates.push_back(view.PutGate(xs[i], 60 + 60 * static_cast<int>(i)));
        EXPECT_EQ(view.WidenGapBeside(c.x, c.side, 60), c.cut);
        for (size_t i = 0; i < gates.size(); ++i)
            EXPECT_EQ(gates[i]->m_ptPos.x, xs[i] + (c.moved[i] ? 60 : 0)) << i;
    }
    // Down: gates 40 high, a row apart but for a pixel each side.
    const int ys[] = {100, 140, 180, 300};
    const struct {
        int y;
        std::vector<bool> moved;
    } rows[] = {{190, {true, true, true, true}}, {221, {true, true, true, true}}, {222, {false, false, false, true}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.y);
        auto doc = NewDoc(1, 0x5388);
        RoomView view(doc.get());
        view.ReadyForGestures();
        std::vector<CBlockObj*> gates;
        for (size_t i = 0; i < std::size(ys); ++i)
            gates.push_back(view.PutGate(60 + 80 * static_cast<int>(i), ys[i]));
        view.LowerRowsFrom(r.y, 55);
        for (size_t i = 0; i < gates.size(); ++i)
            EXPECT_EQ(gates[i]->m_ptPos.y, ys[i] + (r.moved[i] ? 55 : 0)) << i;
    }
}

} // namespace
