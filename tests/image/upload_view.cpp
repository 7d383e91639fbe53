// A program of every kind a series' palette offers, compiled into its image
// and converted back into a new diagram window, headless: the window draws
// the laid-out blocks, and the document saved as a program file opens again
// with the same blocks and lines; the fan-out programs open where their
// blocks stand. QF_WRITE_UPLOADS=<folder> keeps each converted program
// (upload-<machine type>.qfb, fanout-<gates>-<chain or flags>.qfb).
#include "../editor/diagram_window.h"
#include "../editor/editor_fixture.h"
#include "../editor/printedpages.h"
#include "app/palettelists.h"
#include "fanout.h"
#include "blocks/blockfactory.h"
#include "editor/blocktypes.h"
#include "image/corerule.h"
#include "image/imagecodes.h"
#include "image/uploadconvert.h"
#include "platform/file.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <regex>
#include <set>

using namespace image;

namespace {

// Each test gets its own host, opened before it and closed after it. EveryKind builds a source
// program, Compile turns it into an image, and Rebuild reads that image into a diagram window;
// Convert does the last two in one call and expects both to succeed.
class UploadViewTest : public ::testing::Test, protected DiagramWindowHost {
protected:
    void SetUp() override { OpenHost(&editorShell); }
    void TearDown() override { CloseHost(); }

    // Every palette kind with code on the module but those left out, inputs
    // wired from inputs and function blocks (fixed seed), outputs fed.
    static std::unique_ptr<CZorelDoc> EveryKind(WORD machine, const std::set<int>& leftOut)
    {
        // Blocks are all added before any pin is wired, so a pin can take its signal from a block
        // that comes later in the palette as well as from an earlier one.
        auto doc = std::make_unique<CZorelDoc>();
        doc->OnNewDocument();
        doc->m_Machine.MachineType = machine;
        std::vector<int> sources;
        for (int i = 0; i < 8; ++i) {
            auto* in = new CBlockIn(600);
            in->m_size = CSize(25, 36);
            EXPECT_TRUE(doc->AddBlock(in));
            sources.push_back(in->m_nNumber);
        }
        BuildToolboxLists();
        std::vector<CBlockObj*> functions;
        for (int tab = 0; tab < kPaletteTabCount; ++tab)
            for (int type : PaletteItemsFor(tab, 1, machine >> 8)) {
                const char* cls = BlockClassNameOf(type);
                if (!cls || leftOut.count(type) || CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(type)) != 2 ||
                    !HasCodeWord(type))
                    continue;
                CBlockObj* b = CreateBlockOfClass(cls, type);
                if (!b)
                    continue;
                b->m_size = CSize(40, 40);
                // A refused block is not in the document, so it is deleted here and must not reach
                // functions or sources.
                if (!doc->AddBlock(b)) {
                    delete b;
                    continue;
                }
                if (type == 810)
                    b->m_nPar[15 + 3] = 0; // its number
                functions.push_back(b);
                sources.push_back(b->m_nNumber);
            }
        doc->UpdateCodeLengths();
        // The generator's sequence is laid down by the C++ standard and is used raw, without a
        // distribution, so a given set of blocks is wired the same way on each run and with each
        // library.
        std::mt19937 rng(28);
        for (CBlockObj* b : functions)
            for (int pin = 0; pin < b->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin) {
                const int kind = b->m_nPinKind[pin];
                // rng() stands last, so a number is drawn only for an unwired digital or analog
                // pin; moving it would change the wiring that follows. An odd draw leaves the pin
                // open, so about half stay unwired.
                if (b->m_nSource[pin] != SRC_UNWIRED || (kind != PIN_DIGITAL && kind != PIN_ANALOG) || rng() % 2)
                    continue;
                const int src = sources[rng() % sources.size()];
                // A block that draws its own number is wired to input 100 instead, so none feeds
                // itself directly. Longer loops through other blocks can still arise.
                b->m_nSource[pin] = src == b->m_nNumber ? 100 : src;
            }
        // Each seventh function block feeds an output: numbers 0, 7, 14 and so on in the list. The
        // first output the document refuses ends the loop.
        for (size_t i = 0; i < functions.size(); i += 7) {
            auto* q = new CBlockOut(605);
            q->m_size = CSize(25, 36);
            if (!doc->AddBlock(q)) {
                delete q;
                break;
            }
            q->m_nSource[0] = functions[i]->m_nNumber;
        }
        return doc;
    }

    // The rule must know its document and have its image allocated, with the number of message
    // texts, before it compiles. On failure it returns false and the callers print m_strError.
    static bool Compile(CZorelDoc* doc, CZorelCoreRule& rule)
    {
        static const BYTE id[16] = {'L', 'D', '0', '2'};
        int texts = 0;
        if (doc->GetSeriesByte() >= NEWER_SERIES)
            for (CObject* o : doc->m_blockList)
                texts += static_cast<CBlockObj*>(o)->m_nType == 810;
        rule.m_pDoc = doc;
        rule.AllocateImage(CZorelCoreRule::ALLOCATE_COMPILE, texts);
        if (!rule.Compile(id))
            return false;
        PlaceMessageTextSum(rule.m_Settings.data(), rule.m_MsgText.data(), rule.m_nMsgTexts);
        PlaceChecksum(rule.m_Settings.data(), rule.m_Code.data(), rule.m_nCodeSize);
        return true;
    }

    // A compiled image read back into the view, as the upload reads it.
    static BOOL Rebuild(CZorelView* view, const CZorelCoreRule& image, CString* error)
    {
        // Only the image's contents are copied into a fresh rule. m_pDoc is not handed over, so
        // the conversion cannot draw on the source document through it.
        CZorelCoreRule up;
        up.m_Settings = image.m_Settings;
        up.m_Code = image.m_Code;
        up.m_nCodeSize = image.m_nCodeSize;
        up.m_MsgText = image.m_MsgText;
        up.m_nMsgTexts = image.m_nMsgTexts;
        return RebuildFromImage(*view, up, error);
    }

    // The image of a program, converted into a new diagram window.
    CZorelView* Convert(CZorelDoc* source)
    {
        // The caller gets the view of an open document and has to close that document itself. A
        // failed rebuild is recorded, but the view is still returned.
        CZorelCoreRule image;
        EXPECT_TRUE(Compile(source, image)) << image.m_strError.ToUtf8();
        CZorelView* view = ViewOf(m_pTemplate->OpenDocumentFile(nullptr, TRUE));
        EXPECT_NE(view, nullptr);
        // ASSERT_NE needs a function that returns void, so the expectation above is followed by a
        // plain return.
        if (!view)
            return nullptr;
        CString error;
        EXPECT_TRUE(Rebuild(view, image, &error)) << error.ToUtf8();
        // The views are told of the new program and pending events are run before returning, so
        // callers scroll and grab a window that has caught up.
        view->GetDocument()->UpdateAllViews(nullptr, HINT_PROGRAM_RESTORED);
        QApplication::processEvents();
        return view;
    }

    static CZorelView* ViewOf(CDocument* doc)
    {
        POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
        return pos ? DYNAMIC_DOWNCAST(CZorelView, doc->GetNextView(pos)) : nullptr;
    }

    // shell has to stay above shellScope, which takes its address: members are built in this order
    // and destroyed in reverse, so the shell outlives the scope.
    TestDocShell shell;
    CScopedDocumentShell shellScope{&shell};
    TestEditorShell editorShell;
    CPrivateTempFolder folder{"uploadview"};
};

const QColor kBackground(180, 180, 180);

} // namespace

TEST_F(UploadViewTest, AConvertedProgramOfEveryKindIsDrawnInItsWindowAndSavedAsAProgram)
{
    const char* keep = std::getenv("QF_WRITE_UPLOADS");
    for (WORD machine : {WORD(0x1188), WORD(0x2188), WORD(0x5188), WORD(0x5288), WORD(0x5388), WORD(0x6188)}) {
        SCOPED_TRACE(testing::Message() << std::hex << machine);
        // Kinds the upload cannot rebuild yet are left out, and said.
        std::set<int> leftOut;
        CDocument* opened = nullptr;
        CZorelView* view = nullptr;
        // Each failed round names one kind, which joins leftOut before a new program is built
        // without it, so the rounds shrink the program until it converts. An error that names no
        // kind ends the test.
        for (;;) {
            auto source = EveryKind(machine, leftOut);
            CZorelCoreRule image;
            ASSERT_TRUE(Compile(source.get(), image)) << image.m_strError.ToUtf8();
            opened = m_pTemplate->OpenDocumentFile(nullptr, TRUE);
            view = ViewOf(opened);
            ASSERT_NE(view, nullptr);
            CString error;
            if (Rebuild(view, image, &error))
                break;
            opened->OnCloseDocument();
            std::smatch m;
            // Needs a name of its own: the match in m points into this string, so a temporary
            // would be gone when m[1] is read.
            const std::string why = error.ToUtf8();
            ASSERT_TRUE(std::regex_search(why, m, std::regex("is of kind (\\d+), which the upload cannot rebuild")))
                << why;
            leftOut.insert(std::stoi(m[1]));
        }
        for (int type : leftOut)
            std::printf("upload view %04X: kind %d left out, not rebuilt yet\n", machine, type);
        CZorelDoc* doc = view->GetDocument();

        // Every block inside the diagram, and the window draws the farthest
        // function blocks where they stand.
        std::vector<CBlockObj*> far;
        for (CObject* o : doc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            CRect r;
            b->GetRect(&r);
            ASSERT_TRUE(doc->m_rectDiagram.PtInRect(r.TopLeft()) && doc->m_rectDiagram.PtInRect(r.BottomRight()))
                << b->m_nNumber;
            if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2)
                far.push_back(b);
        }
        // Orders by x + y, largest first: a block at 300, 400 comes before one at 500, 100.
        std::sort(far.begin(), far.end(), [](CBlockObj* a, CBlockObj* b) {
            return a->m_ptPos.x + a->m_ptPos.y > b->m_ptPos.x + b->m_ptPos.y;
        });
        far.resize(std::min<size_t>(far.size(), 6));
        int checked = 0;
        for (CBlockObj* b : far) {
            CRect r;
            b->GetRect(&r);
            // Positions in the diagram times the zoom give device pixels. A margin of 20 pixels is
            // left above and beside the block, and the result is held at 0 or more: at zoom 1 a
            // left edge of 500 scrolls to 480, one of 10 to 0.
            view->ScrollToPosition(CPoint(std::max(0L, static_cast<long>(r.left * doc->m_fZoom) - 20),
                                          std::max(0L, static_cast<long>(r.top * doc->m_fZoom) - 20)));
            QApplication::processEvents();
            const QImage shot = view->GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Read back instead of taken from the request, so the pixel lookup stays right where
            // the view stopped short of it.
            const CPoint scroll = view->GetDeviceScrollPosition();
            const auto at = [&](CPoint p) {
                return shot.pixelColor(static_cast<int>(p.x * doc->m_fZoom) - scroll.x,
                                       static_cast<int>(p.y * doc->m_fZoom) - scroll.y);
            };
            EXPECT_NE(at(r.CenterPoint()), kBackground) << "block " << b->m_nNumber << " is not drawn";
            ++checked;
        }
        EXPECT_EQ(checked, 6);

        // Saved as a program file, it opens again as it was converted.
        const int blocks = static_cast<int>(doc->m_blockList.GetCount());
        // Both counts are taken now because doc is closed before the file is opened again.
        const int lines = static_cast<int>(doc->m_lineList.GetCount());
        char name[64];
        std::snprintf(name, sizeof name, "upload-%04X.qfb", machine);
        const CString path = keep ? CString::FromUtf8(std::string(keep) + "/" + name) : folder.FilePath(CString::FromUtf8(name));
        ASSERT_TRUE(doc->OnSaveDocument(path));
        opened->OnCloseDocument();
        CDocument* again = m_pTemplate->OpenDocumentFile(path, TRUE);
        ASSERT_NE(again, nullptr);
        auto* reopened = static_cast<CZorelDoc*>(again);
        EXPECT_EQ(reopened->m_blockList.GetCount(), blocks);
        EXPECT_EQ(reopened->m_lineList.GetCount(), lines);
        again->OnCloseDocument();
    }
}

// The fan-out programs uploaded into a diagram window: the window opens on
// their blocks. A chain stands on a diagonal from the top right, far from
// the diagram's top-left corner.
TEST_F(UploadViewTest, AnUploadedProgramOpensWhereItsBlocksStand)
{
    const char* keep = std::getenv("QF_WRITE_UPLOADS");
    for (const int n : {36, 100})
        for (const bool chain : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (chain ? " in a chain" : " writing flags"));
            auto source = std::make_unique<CZorelDoc>();
            source->OnNewDocument();
            source->m_Machine.MachineType = 0x5388;
            FanOut(source.get(), n, chain);
            source->UpdateCodeLengths();
            CZorelView* view = Convert(source.get());
            ASSERT_NE(view, nullptr);
            CZorelDoc* doc = view->GetDocument();
            // Nothing is scrolled here: the visible area, the picture and the scroll position all
            // have to describe the window as it opened.
            const CRect visible = view->GetVisibleDiagramRect();
            const QImage shot = view->GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const CPoint scroll = view->GetDeviceScrollPosition();
            int shown = 0, drawn = 0;
            for (CObject* o : doc->m_blockList) {
                CRect r;
                static_cast<CBlockObj*>(o)->GetRect(&r);
                // Only blocks wholly in view count, since the centre of one cut by the edge may
                // lie outside the picture.
                if (r.left < visible.left || r.top < visible.top || r.right > visible.right ||
                    r.bottom > visible.bottom)
                    continue;
                ++shown;
                const CPoint c = r.CenterPoint();
                drawn += shot.pixelColor(static_cast<int>(c.x * doc->m_fZoom) - scroll.x,
                                         static_cast<int>(c.y * doc->m_fZoom) - scroll.y) != kBackground;
            }
            // Without a lower limit, a window showing no block would pass the next check with 0
            // drawn and 0 shown.
            EXPECT_GE(shown, 3) << "the window shows " << visible.left << "," << visible.top << " - "
                                << visible.right << "," << visible.bottom;
            EXPECT_EQ(drawn, shown);
            if (!chain)
                EXPECT_EQ(scroll, CPoint(0, 0)) << "the flags stand at the diagram's top-left";
            if (keep) {
                const std::string name = "/fanout-" + std::to_string(n) + (chain ? "-chain.qfb" : "-flags.qfb");
                EXPECT_TRUE(doc->OnSaveDocument(CString::FromUtf8(keep + name)));
            }
            doc->OnCloseDocument();
        }
}

// Uploads printed page by page on two screens: the diagram ends in the
// screen's pages its picture reaches, so each column and each row of pages
// holds something drawn (a chain stands on a diagonal, and pages off it
// stay empty; a fan-out writing flags is one column of pages, each drawn).
TEST_F(UploadViewTest, EachRowAndColumnOfAnUploadsPrintedPagesHoldsItsPicture)
{
    const auto fanOut = [](int n, bool chain) {
        auto doc = std::make_unique<CZorelDoc>();
        doc->OnNewDocument();
        doc->m_Machine.MachineType = 0x5388;
        FanOut(doc.get(), n, chain);
        doc->UpdateCodeLengths();
        return doc;
    };
    const struct {
        const char* name;
        // A maker instead of a finished document, so each screen size converts a program built
        // afresh. The entry for every kind passes an empty set of exclusions, so a single kind
        // that cannot be rebuilt fails the test.
        std::function<std::unique_ptr<CZorelDoc>()> make;
    } programs[] = {
        {"12 gates writing flags", [&] { return fanOut(12, false); }},
        {"36 gates in a chain", [&] { return fanOut(36, true); }},
        {"every kind", [] { return EveryKind(0x5388, {}); }},
    };
    for (const CSize screen : {CSize(800, 600), CSize(1920, 1080)})
        for (const auto& program : programs) {
            SCOPED_TRACE(std::string(program.name) + " on a screen " + std::to_string(screen.cx) + " wide");
            // Set before Convert, so that the window is opened and the program laid out with this
            // screen already in place.
            shell.m_screen = screen;
            auto source = program.make();
            CZorelView* view = Convert(source.get());
            ASSERT_NE(view, nullptr);
            // Each string returned becomes a failure of its own; ADD_FAILURE does not stop the
            // test, so one run lists them all.
            for (const std::string& blank : BlankColumnsAndRowsOfPages(view))
                ADD_FAILURE() << blank;
            view->GetDocument()->OnCloseDocument();
        }
}
