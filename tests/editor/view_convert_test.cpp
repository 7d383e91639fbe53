// Convert to FBD into a diagram window: the converted program's pages, as
// printed.
#include "diagram_window.h"
#include "editor_fixture.h"
#include "printedpages.h"

#include <QApplication>

#include <string>

namespace {

class ViewConvertTest : public ::testing::Test, protected DiagramWindowHost {
protected:
    void SetUp() override { OpenHost(&editorShell); }
    void TearDown() override { CloseHost(); }

    static CPoint PinAt(CZorelDoc* doc, CBlockObj* b, int pin)
    {
        CRect r;
        doc->GetPinPoint(&r, b, pin);
        return r.CenterPoint();
    }

    // A ladder program of rungs of contacts in series, each rung into a
    // coil of its own; the contacts read the inputs in turn.
    std::unique_ptr<CZorelDoc> Ladder(int rungs, int contacts, int inputs)
    {
        docShell.m_nNextKind = DOC_MODE_LAD;
        auto doc = std::make_unique<CZorelDoc>();
        EXPECT_TRUE(doc->OnNewDocument());
        docShell.m_nNextKind = DOC_MODE_FBD;
        doc->m_rectDiagram = CRect(0, 0, 4000, 4000);
        auto* rail = new CPowerBusObj(951);
        rail->m_ptPos = CPoint(20, 4);
        rail->m_size = CSize(4, 3990);
        doc->m_ladderList.AddTail(rail);
        TestView wiring(doc.get());
        const auto add = [&](CBlockObj* b, int number, CPoint at, CBlockObj* left) {
            b->m_nNumber = number;
            b->m_ptPos = at;
            b->m_size = BlockOwnSize(b);
            b->SetOwnerDocument(doc.get());
            doc->m_blockList.AddTail(b);
            const CPoint in = PinAt(doc.get(), b, 0);
            const CPoint out = left == rail ? CPoint(rail->m_ptPos.x, in.y) : PinAt(doc.get(), left, BLOCK_FIRST_OUTPUT);
            wiring.CreateConnection(in.x, in.y, b, 0, out.x, out.y, left, BLOCK_FIRST_OUTPUT);
        };
        for (int r = 0, read = 0; r < rungs; ++r) {
            CBlockObj* left = rail;
            for (int c = 0; c < contacts; ++c) {
                auto* contact = new CBlockMake(700);
                add(contact, 12000 + r * contacts + c, CPoint(60 + 40 * c, 60 + 50 * r), left);
                contact->m_nRefNumber = 100 + read++ % inputs;
                left = contact;
            }
            auto* coil = new CBlockRelayCoil(703);
            add(coil, 21000 + r, CPoint(3000, 60 + 50 * r), left);
            coil->m_nRefNumber = 1316 + r; // a flag
        }
        return doc;
    }

    TestDocShell docShell;
    CScopedDocumentShell docShellScope{&docShell};
    TestEditorShell editorShell;
};

} // namespace

// Converted programs printed page by page: the diagram ends in the screen's
// pages its picture reaches. The programs are sized so that their outputs
// end a little short of a page's right edge or their last row a little short
// of its bottom: room kept beside them while the lines were drawn added a
// column or a row of blank pages.
TEST_F(ViewConvertTest, EachRowAndColumnOfAConvertedProgramsPrintedPagesHoldsItsPicture)
{
    const struct {
        CSize screen;
        int rungs, contacts, inputs;
    } cases[] = {
        {{800, 600}, 12, 4, 4},   // two pages down
        {{800, 600}, 7, 6, 8},    // its outputs end 25 px short of the first page's right edge
        {{800, 600}, 15, 4, 8},   // its last row ends 5 px short of the second page's bottom
        {{1920, 1080}, 14, 7, 1}, // its last row ends 7 px short of the first page's bottom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rungs) + " rungs of " + std::to_string(c.contacts) + " contacts on " +
                     std::to_string(c.inputs) + " input(s), on a screen " + std::to_string(c.screen.cx) + " wide");
        docShell.m_screen = c.screen;
        auto ladder = Ladder(c.rungs, c.contacts, c.inputs);
        CDocument* opened = m_pTemplate->OpenDocumentFile(nullptr, TRUE);
        POSITION pos = opened ? opened->GetFirstViewPosition() : nullptr;
        auto* view = pos ? DYNAMIC_DOWNCAST(CZorelView, opened->GetNextView(pos)) : nullptr;
        ASSERT_NE(view, nullptr);
        view->CopyDocumentFrom(ladder.get());
        QApplication::processEvents();
        CZorelDoc* doc = view->GetDocument();
        for (const std::string& blank : BlankColumnsAndRowsOfPages(view))
            ADD_FAILURE() << blank;
        doc->SetModifiedFlag(FALSE);
        opened->OnCloseDocument();
    }
}
