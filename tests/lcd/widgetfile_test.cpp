// Widgets in program files: every kind in both character sets round trips,
// damaged widget lists fail the load and leave the document as it was, and
// the message-text block copies and restarts its widgets.
#include "document/doc_test_util.h"

#include "blocks/kinds/counters.h"
#include "blocks/kinds/msgtext.h"
#include "lcd/widget.h"
#include "platform/file.h"

namespace {

// The order matters: Program() places the kinds by index, and the activation test takes the bar
// graph from place 2 and the scope from place 5. The WK_ kinds are negative, which MakeWidget uses
// to tell them from 0 and 2.
const int kKinds[] = {0, 2, WK_BARGRAPH, WK_SCALETIME, WK_IOSTATUS, WK_SCOPE, WK_POINTER, WK_GRAPH};

// The caller puts the result into a widget vector. Only the block's number is set and m_pBlock is
// left alone, so linking the two is up to the load.
CWidget* MakeWidget(int kind, int row, int col, int number)
{
    auto* w = new CWidget(25 * col, 36 * row, 25 * 2, 36, 0x808080);
    w->m_nRow = row;
    w->m_nCol = col;
    w->m_nBlockNumber = number;
    w->m_nItem = kind >= 0 ? 16 : kind == WK_GRAPH ? -1 : 16;
    w->m_strFace = kind >= 0 ? u"Counter" : u"";
    w->m_nKind = kind;
    w->m_nWidth = 2;
    // The two plain kinds, the graph and the status name have no value to show and get -1; the
    // bar, scale time, scope and pointer take value 0.
    w->m_nValueIndex = kind >= 0 || kind == WK_GRAPH || kind == WK_IOSTATUS ? -1 : 0;
    w->m_nMin = 0;
    w->m_nMax = 1000;
    w->m_nFormat = kind == WK_GRAPH ? 7 : kind == WK_SCALETIME ? 2 : 0;
    // A Chinese character in a status cell makes sure that such texts survive the file too.
    if (kind == WK_IOSTATUS)
        w->CellText(2, 1) = u"\u4e2d";
    return w;
}

class WidgetFileTest : public DocTest {
protected:
    // A newer-series program: a counter and a message text whose eight lines
    // hold every kind of widget.
    std::unique_ptr<CZorelDoc> Program()
    {
        auto doc = NewDoc(1, 0x5388);
        auto* counter = MakeBlock<CBlockCOUNTER>(800);
        EXPECT_TRUE(doc->AddBlock(counter));
        // text follows the latest call of Program(). After a second call it points into the newer
        // document, and once that document is gone it must not be used.
        text = MakeBlock<CBlockMSGTEXT>(810);
        EXPECT_TRUE(doc->AddBlock(text));
        for (int v = 0; v < 8; ++v)
            for (int i = 0; i < 8; ++i)
                text->GetWidgetVector(v).Add(MakeWidget(kKinds[(v + i) % 8], v % 4 + 1, 1 + 3 * i, counter->m_nNumber));
        return doc;
    }
    CBlockMSGTEXT* text = nullptr;
};

CBlockMSGTEXT* TextOf(CZorelDoc& doc)
{
    for (CBlockObj* b : Blocks(doc))
        if (auto* t = dynamic_cast<CBlockMSGTEXT*>(b))
            return t;
    return nullptr;
}

std::vector<BYTE> StoreList(CObArray& list)
{
    CMemFile f;
    {
        // The archive is told not to flush when it is destroyed, so the explicit Close() must
        // bring the last buffered bytes into the memory file before Detach() takes them.
        CArchive ar(&f, CArchive::store | CArchive::bNoFlushOnDelete);
        list.Serialize(ar);
        ar.Close();
    }
    return f.Detach();
}

} // namespace

TEST_F(WidgetFileTest, EveryKindInBothSetsLoadsAndStoresTheSameBytes)
{
    auto doc = Program();
    const std::vector<BYTE> bytes = doc->StoreProgram();
    auto back = Load(bytes);
    EXPECT_EQ(back->StoreProgram(), bytes);
    CBlockMSGTEXT* loaded = TextOf(*back);
    ASSERT_TRUE(loaded);
    auto* first = static_cast<CWidget*>(loaded->GetWidgetVector(5).GetAt(0));
    EXPECT_EQ(first->m_nRow, 2);
    ASSERT_TRUE(first->m_pBlock);
    EXPECT_EQ(first->m_pBlock->m_nType, 800);

    // The committed program reads and writes back byte for byte too.
    const std::vector<BYTE> file = ReadTestData("lcd/widgets-every-kind.qfb");
    EXPECT_EQ(Load(file)->StoreProgram(), file);
}

TEST_F(WidgetFileTest, TheBlockCopyMakesWidgetsOfItsOwn)
{
    auto doc = Program();
    auto copy = std::unique_ptr<CBlockMSGTEXT>(MakeBlock<CBlockMSGTEXT>(810));
    copy->GetWidgetVector(0).Add(MakeWidget(0, 1, 20, 9001)); // replaced by the copy
    text->CopyTo(copy.get(), TRUE);
    for (int v = 0; v < 8; ++v) {
        SCOPED_TRACE(v);
        // The sizes must agree before the loop below reads both vectors with the same index.
        ASSERT_EQ(copy->GetWidgetVector(v).GetSize(), text->GetWidgetVector(v).GetSize());
        for (INT_PTR i = 0; i < copy->GetWidgetVector(v).GetSize(); ++i)
            EXPECT_NE(copy->GetWidgetVector(v).GetAt(i), text->GetWidgetVector(v).GetAt(i));
        // The pointers differ but the stored bytes agree, so the copies are complete and not
        // merely present.
        EXPECT_EQ(StoreList(copy->GetWidgetVector(v)), StoreList(text->GetWidgetVector(v)));
    }
}

TEST_F(WidgetFileTest, OlderSeriesCopyTakesTheFirstSetOnly)
{
    auto doc = NewDoc(1, 0x2188);
    SimView view(doc.get());
    SetActiveBlockView(&view);
    auto* src = MakeBlock<CBlockMSGTEXT>(810);
    doc->AddBlock(src);
    src->GetWidgetVector(1).Add(MakeWidget(0, 2, 1, 9001));
    // Vector 5 is the same line as vector 1, but in the second set, which the copy must leave out.
    src->GetWidgetVector(5).Add(MakeWidget(0, 2, 1, 9001));
    CBlockMSGTEXT copy(810);
    src->CopyTo(&copy, TRUE);
    // The active view outlives this test while view is a local, so it has to be reset before the
    // function ends.
    SetActiveBlockView(nullptr);
    EXPECT_EQ(copy.GetWidgetVector(1).GetSize(), 1);
    EXPECT_EQ(copy.GetWidgetVector(5).GetSize(), 0);
}

TEST_F(WidgetFileTest, ActivationStartsTheScopesAnew)
{
    auto doc = Program();
    ScopedSimClock clock;
    // A time other than 0 shows below that the scope took its start from the clock and did not
    // just clear the field.
    clock.clock.SetClockMs(5000);
    auto* scope = static_cast<CWidget*>(text->GetWidgetVector(0).GetAt(5));
    ASSERT_EQ(scope->m_nKind, WK_SCOPE);
    scope->m_Samples = {1, 2, 3};
    scope->m_nSamplePos = 3;
    // The bar graph serves as a control: it is given samples that must survive the activation.
    auto* bar = static_cast<CWidget*>(text->GetWidgetVector(0).GetAt(2));
    bar->m_Samples = {7};
    auto* enable = MakeBlock<CBlockIn>(600);
    ASSERT_TRUE(doc->AddBlock(enable));
    // Blocks are linked by number. With the enable at 1, the first Simulate() switches the message
    // text on, and that change restarts its scopes.
    text->m_nSource[0] = enable->m_nNumber;
    enable->Q() = 1;
    SimView view(doc.get());
    text->Simulate(&view);
    EXPECT_EQ(text->Q(), 1);
    EXPECT_TRUE(scope->m_Samples.empty());
    EXPECT_EQ(scope->m_nSamplePos, 0);
    EXPECT_EQ(scope->m_nLastSample, 5000);
    EXPECT_EQ(bar->m_Samples.size(), 1u); // only scopes restart
}

TEST_F(WidgetFileTest, DamagedWidgetListsFailTheLoadAndChangeNothing)
{
    struct Case {
        const char* name;
        std::function<void(CBlockMSGTEXT*)> damage;
    };
    const Case cases[] = {
        {"widget on another line", [](CBlockMSGTEXT* t) { t->GetWidgetVector(6).Add(MakeWidget(0, 2, 22, 9001)); }},
        {"25 widgets on a line",
         [](CBlockMSGTEXT* t) {
             for (int i = 0; i < 17; ++i)
                 t->GetWidgetVector(3).Add(MakeWidget(0, 4, 1, 9001));
         }},
    };
    // The target must be built before the loop: the call of Program() inside it moves text on to
    // the document that is to be damaged.
    auto target = Program();
    const std::vector<BYTE> before = target->StoreProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = Program();
        c.damage(text);
        // Storing accepts the damaged lists as they are; it is the load that must refuse them.
        const std::vector<BYTE> bad = doc->StoreProgram();
        try {
            target->LoadProgram(bad.data(), bad.size(), u"bad");
            ADD_FAILURE() << "loaded";
        } catch (CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
        }
        // Comparing the stored bytes covers the whole program, so a load that failed halfway
        // cannot have left a part behind.
        EXPECT_EQ(target->StoreProgram(), before);
    }
}
