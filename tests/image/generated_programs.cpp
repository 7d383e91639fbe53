// Generated programs of every kind each series' palette offers, inputs wired
// at random (the seed is printed; QF_SEED repeats a run): two compiles give
// the same bytes, the independent reader accepts the image, and walking the
// code region by the kinds' own code lengths finds each code word in place.
// QF_WRITE_IMAGES=<folder> writes each image (settings, code, texts in a row).
#include "app/palettelists.h"
#include "blocks/blockfactory.h"
#include "blocks/connectors.h"
#include "blocks/kinds/msgtext.h"
#include "document/doc_test_util.h"
#include "editor/blocktypes.h"
#include "image/corerule.h"
#include "image/imagecodes.h"
#include "image/imagereader.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

using namespace image;

namespace {

// Generate makes a random program for one module and Compile turns it into a finished image. The
// test runs Generate once and Compile twice per module, then compares the two images and walks the
// first.
class GeneratedPrograms : public DocTest {
public:
    // Blocks are placed first, kinds without code are removed next, and inputs are wired last, so
    // no wire can name a removed block. The generator is passed by reference and carries on from
    // module to module, so a module's program also depends on those made before it from the same
    // seed.
    std::unique_ptr<CZorelDoc> Generate(WORD machine, std::mt19937& rng)
    {
        auto doc = NewDoc(1, machine);
        const int series = machine >> 8;
        for (int i = 0; i < 8; ++i)
            doc->AddBlock(MakeBlock<CBlockIn>(600));
        // The eight inputs are taken to be numbered 100 to 107, in the order they were added.
        std::vector<int> sources;
        for (int i = 0; i < 8; ++i)
            sources.push_back(100 + i);
        BuildToolboxLists();
        for (int tab = 0; tab < kPaletteTabCount; ++tab)
            for (int type : PaletteItemsFor(tab, 1, series)) {
                const char* cls = BlockClassNameOf(type);
                // Type 600 is already present eight times, and the data log, 911, is not part of
                // these programs.
                if (!cls || type == 600 || type == 911)
                    continue;
                CBlockObj* b = CreateBlockOfClass(cls, type);
                if (!b)
                    continue;
                b->m_size = CSize(40, 40);
                // A refused block still belongs to this loop, so it is deleted and the program
                // goes on without that kind.
                if (!doc->AddBlock(b)) {
                    delete b;
                    continue;
                }
                if (type == 810)
                    b->m_nPar[15 + 3] = 0; // its number
                // Only function blocks that have a code word may feed others. Those without one
                // are deleted below, and a source naming one would point at nothing.
                if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(type)) == 2 && HasCodeWord(type))
                    sources.push_back(b->m_nNumber);
            }
        // Kinds without code on the module cannot be compiled: leave them out.
        for (POSITION pos = doc->m_blockList.GetHeadPosition(); pos;) {
            // GetNext moves pos on before the removal, so pos stays valid. RemoveAt only unlinks
            // the entry, hence the delete.
            POSITION at = pos;
            auto* b = static_cast<CBlockObj*>(doc->m_blockList.GetNext(pos));
            if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2 && !HasCodeWord(b->m_nType)) {
                doc->m_blockList.RemoveAt(at);
                delete b;
            }
        }
        doc->UpdateCodeLengths();
        // Both bounds are inclusive, hence the minus one. The eight inputs keep the list from
        // being empty.
        std::uniform_int_distribution<size_t> pick(0, sources.size() - 1);
        std::bernoulli_distribution coin(0.5);
        for (CObject* o : doc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            for (int pin = 0; pin < b->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin) {
                // Pins that already have a source keep it, and about half of the free ones stay
                // unwired.
                if (b->m_nSource[pin] != SRC_UNWIRED || !coin(rng))
                    continue;
                const int kind = b->m_nPinKind[pin];
                if (kind != PIN_DIGITAL && kind != PIN_ANALOG)
                    continue;
                int src = sources[pick(rng)];
                // A block that draws itself reads input 100 instead. Loops through two or more
                // blocks can still arise.
                if (src == b->m_nNumber)
                    src = 100;
                b->m_nSource[pin] = src;
                // Only digital pins may be inverted; for an analog pin no coin is drawn.
                b->m_bInvert[pin] = kind == PIN_DIGITAL && coin(rng);
            }
            if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2 && coin(rng))
                b->m_strName = u"N1";
        }
        return doc;
    }

    struct Compiled {
        CZorelCoreRule rule;
        BOOL ok = FALSE;
    };
    void Compile(CZorelDoc* doc, Compiled& c)
    {
        static const BYTE id[16] = {'L', 'D', '0', '2'};
        int texts = 0;
        // Room for message texts is counted only on the newer series; an older one allocates for
        // none, whatever blocks it holds.
        if (doc->GetSeriesByte() >= NEWER_SERIES)
            for (CObject* o : doc->m_blockList)
                texts += static_cast<CBlockObj*>(o)->m_nType == 810;
        c.rule.m_pDoc = doc;
        c.rule.AllocateImage(CZorelCoreRule::ALLOCATE_COMPILE, texts);
        c.ok = c.rule.Compile(id);
        if (c.ok) {
            // The text sum is placed in the settings, which the checksum is then computed with, so
            // the checksum has to come last.
            PlaceMessageTextSum(c.rule.m_Settings.data(), c.rule.m_MsgText.data(), c.rule.m_nMsgTexts);
            PlaceChecksum(c.rule.m_Settings.data(), c.rule.m_Code.data(), c.rule.m_nCodeSize);
        }
    }
};

// The programs' seeds: a fixed list, so that a failure always means a fault
// (the fuzz stage is where new inputs are searched); QF_SEED=<seed> runs
// that one instead.
std::vector<unsigned> Seeds()
{
    // Text that is not a number parses as 0 and runs seed 0.
    if (const char* env = std::getenv("QF_SEED"))
        return {static_cast<unsigned>(std::strtoul(env, nullptr, 10))};
    return {1u, 2u, 3u};
}

} // namespace

TEST_F(GeneratedPrograms, EveryKindOfEverySeriesCompilesIntoASoundImage)
{
    for (const unsigned seed : Seeds()) {
        SCOPED_TRACE("QF_SEED=" + std::to_string(seed));
        std::mt19937 rng(seed);
        for (WORD machine : {WORD(0x1188), WORD(0x2188), WORD(0x5188), WORD(0x5288), WORD(0x5388), WORD(0x6188)}) {
            SCOPED_TRACE(machine);
            auto doc = Generate(machine, rng);
            // The first message text: 中 in set 1 (GBK) and 國 in set 2 (Big5).
            CBlockMSGTEXT* text = nullptr;
            // The lowest-numbered message text is sought because the byte checks below read from
            // the start of the text area.
            for (CObject* o : doc->m_blockList)
                if (auto* t = dynamic_cast<CBlockMSGTEXT*>(o); t && (!text || t->m_nNumber < text->m_nNumber))
                    text = t;
            const bool newer = (machine >> 8) >= NEWER_SERIES;
            if (text && newer) {
                doc->m_MsgTextSettings[MTS_CHARSET_1] = 0;
                doc->m_MsgTextSettings[MTS_CHARSET_2] = 1;
                text->Cell(0, 1, 1) = u"\u4E2D";
                text->Cell(0, 1, 2).Empty();
                text->Cell(1, 1, 1) = u"\u570B";
                text->Cell(1, 1, 2).Empty();
            }
            Compiled a, b;
            Compile(doc.get(), a);
            ASSERT_TRUE(a.ok) << a.rule.m_strError.ToUtf8();
            // The same document is compiled again untouched, so anything the first run left behind
            // in it that alters the image shows up as a difference.
            Compile(doc.get(), b);
            ASSERT_TRUE(b.ok);
            EXPECT_EQ(a.rule.m_Settings, b.rule.m_Settings);
            EXPECT_EQ(a.rule.m_Code, b.rule.m_Code);
            EXPECT_EQ(a.rule.m_MsgText, b.rule.m_MsgText);

            if (text && newer) {
                const BYTE* t = a.rule.m_MsgText.data();
                EXPECT_EQ(t[0], 0x61);
                EXPECT_EQ(t[1], 0xFF);
                // 中 is 0xD6D0 in GBK and is stored low byte first; a space follows. 國, 0xB0EA in
                // Big5, is laid out the same way below.
                EXPECT_EQ(std::vector<BYTE>(t + 256, t + 260), (std::vector<BYTE>{0xD0, 0xD6, 0x20, 0x00}));
                EXPECT_EQ(t[128], 0x51);
                EXPECT_EQ(std::vector<BYTE>(t + 448, t + 452), (std::vector<BYTE>{0xEA, 0xB0, 0x20, 0x00}));
            }

            reader::Image im{a.rule.m_Settings, a.rule.m_Code, a.rule.m_MsgText};
            EXPECT_EQ(reader::Check(im, machine >> 8), "");

            // The code region by the kinds' own lengths: code words in place,
            // 0xFF after the last.
            std::vector<CBlockObj*> functions;
            for (CObject* o : doc->m_blockList) {
                auto* blk = static_cast<CBlockObj*>(o);
                if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(blk->m_nType)) == 2)
                    functions.push_back(blk);
            }
            // The block list is in palette order, while code entries follow block numbers, so the
            // walk needs them sorted.
            std::sort(functions.begin(), functions.end(),
                      [](auto* x, auto* y) { return x->m_nNumber < y->m_nNumber; });
            size_t at = 0;
            int kinds = 0;
            for (CBlockObj* blk : functions) {
                // This stops the walk before a wrong length could index past the end of the code.
                ASSERT_LT(at + 2, im.code.size());
                // A code word is stored high byte first and only that byte is compared. If the
                // first entry takes 12 bytes, the second code word is looked for at byte 12, so
                // one wrong length throws off the places after it.
                EXPECT_EQ(im.code[at], CodeWordTableValue(blk->m_nType) >> 8) << blk->m_nType << " at " << at;
                at += blk->m_wDeviceSize;
                ++kinds;
            }
            for (size_t i = at; i < im.code.size(); ++i)
                ASSERT_EQ(im.code[i], 0xFF) << i;
            // This keeps a nearly empty program from passing; it counts blocks, not distinct
            // kinds.
            EXPECT_GT(kinds, 20);

            if (const char* folder = std::getenv("QF_WRITE_IMAGES")) {
                char name[64];
                // The name holds only the module, as in image-5388.bin, so with several seeds a
                // later one overwrites the earlier file. The folder must already exist.
                std::snprintf(name, sizeof name, "/image-%04X.bin", machine);
                std::ofstream out(std::string(folder) + name, std::ios::binary);
                for (const auto* part : {&im.settings, &im.code, &im.texts})
                    out.write(reinterpret_cast<const char*>(part->data()), static_cast<std::streamsize>(part->size()));
            }
        }
    }
}
