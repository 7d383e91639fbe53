// Block Number Exchange on a real view: the lists leave out the other side's
// block, a missing or doubled choice is refused, and OK swaps the two
// numbers as one undo step while every line keeps its pins, also after the
// program was saved and read again; the data log's items and the
// message-text widgets stay on the blocks they showed.
#include "blocks/kinds/datalog.h"
#include "document/kindseams.h"
#include "properties/numexchangedlg.h"
#include "resources/property_ids.h"
#include "sheet_harness.h"

#include <gtest/gtest.h>

namespace {

// A widget of a message text that shows a block (the widgets' own class
// comes with the message texts).
class FakeWidget : public CObject, public IBlockWidget {
public:
    explicit FakeWidget(int number) : m_nNumber(number) {}
    int GetShownBlockNumber() const override { return m_nNumber; }
    CBlockObj* GetShownBlock() const override { return m_pBlock; }
    BOOL NeedsBlock() const override { return TRUE; }
    void ShowBlock(CBlockObj* block) override
    {
        m_pBlock = block;
        m_nNumber = block->m_nNumber;
    }
    int m_nNumber;
    CBlockObj* m_pBlock = nullptr;
};

class NumExchangeTest : public SheetHarness {
protected:
    std::vector<HarnessBlock> Program() const override
    {
        return {{300, 100, 100}, {301, 250, 100}, {302, 400, 100}, {400, 250, 250}, {911, 500, 250}, {600, 30, 100}};
    }
    void SetUp() override
    {
        SheetHarness::SetUp();
        // B0000 -> B0001 -> B0002, B0003 -> B0001 and I0 -> B0000.
        Connect(Block(9000), Block(9001), 0);
        Connect(Block(9001), Block(9002), 0);
        Connect(Block(9003), Block(9001), 1);
        Connect(FirstOfType(600), Block(9000), 0);
    }
    void Connect(CBlockObj* from, CBlockObj* to, int pin)
    {
        ASSERT_NE(m_pView->CreateConnection(from->m_ptPos.x + 40, from->m_ptPos.y, from, 10, to->m_ptPos.x,
                                            to->m_ptPos.y, to, pin),
                  nullptr);
    }
    // Each line's ends and the pin sources they feed, by the blocks' places.
    std::vector<std::string> Wiring(CZorelDoc* doc)
    {
        std::vector<std::string> out;
        for (CObject* o : doc->m_lineList) {
            auto* l = static_cast<CConnectLineObj*>(o);
            EXPECT_EQ(l->m_nBlock1, l->m_pBlock1->m_nNumber);
            EXPECT_EQ(l->m_nBlock2, l->m_pBlock2->m_nNumber);
            EXPECT_EQ(l->m_pBlock2->m_nSource[l->m_nPin2], l->m_pBlock1->m_nNumber);
            out.push_back(std::to_string(l->m_pBlock1->m_ptPos.x) + "," + std::to_string(l->m_pBlock1->m_ptPos.y) + ":" +
                          std::to_string(l->m_nPin1) + ">" + std::to_string(l->m_pBlock2->m_ptPos.x) + "," +
                          std::to_string(l->m_pBlock2->m_ptPos.y) + ":" + std::to_string(l->m_nPin2));
        }
        return out;
    }
    static CComboBox* List(CWnd* dlg, UINT id) { return dynamic_cast<CComboBox*>(Item(dlg, id)); }
    static std::vector<CString> Entries(CWnd* dlg, UINT id)
    {
        std::vector<CString> out;
        for (int i = 0; i < List(dlg, id)->GetCount(); ++i) {
            CString t;
            List(dlg, id)->GetLBText(i, t);
            out.push_back(t);
        }
        return out;
    }
    static void Drop(CWnd* dlg, UINT id)
    {
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_DROPDOWN), reinterpret_cast<LPARAM>(Item(dlg, id)->GetSafeHwnd()));
    }
    static void Choose(CWnd* dlg, UINT id, const CString& text)
    {
        List(dlg, id)->SetCurSel(List(dlg, id)->FindStringExact(-1, text));
    }
    int RunExchange(std::function<void(CDialog&)> script)
    {
        int opened = 0;
        CScopedModalHook hook([&](CWnd* wnd) {
            auto* dlg = dynamic_cast<CDialog*>(wnd);
            ASSERT_NE(dlg, nullptr);
            ++opened;
            script(*dlg);
        });
        m_pMain->SendMessage(WM_COMMAND, ID_EDIT_BLOCK_NUMBER_EXCHANGE, 0);
        return opened;
    }
};

TEST_F(NumExchangeTest, SwapsTwoBlocksAsOneStepAndTheLinesKeepTheirPins)
{
    CBlockObj* a = Block(9001);
    CBlockObj* b = Block(9003);
    auto* log = dynamic_cast<CBlockDataLog*>(FirstOfType(911));
    ASSERT_TRUE(a && b && log);
    std::vector<CDataLogItem> items(2);
    items[0].strName = u"B0001[OR]", items[0].nNumber = 9001, items[0].pBlock = a;
    items[1].strName = u"B0003[On-Delay]", items[1].nNumber = 9003, items[1].pBlock = b;
    log->SetItems(items);
    m_pView->SaveUndoSnapshot();
    const std::vector<std::string> wiring = Wiring(m_pDoc);
    const std::vector<BYTE> before = SavedBytes();
    const int level = Level();

    ASSERT_EQ(RunExchange([&](CDialog& dlg) {
                  EXPECT_EQ(Entries(&dlg, IDC_EXCHANGE_SOURCE).size(), 4u);
                  // Choosing a target leaves it out of the source list, which is chosen again.
                  Choose(&dlg, IDC_EXCHANGE_TARGET, u"B0003");
                  Drop(&dlg, IDC_EXCHANGE_SOURCE);
                  const std::vector<CString> sources = Entries(&dlg, IDC_EXCHANGE_SOURCE);
                  EXPECT_EQ(sources, (std::vector<CString>{u"B0000", u"B0001", u"B0002"}));
                  EXPECT_EQ(List(&dlg, IDC_EXCHANGE_SOURCE)->GetCurSel(), -1);
                  // Nothing chosen on one side: refused, the dialog stays.
                  m_boxes.Clear();
                  dlg.SendMessage(WM_COMMAND, IDOK, 0);
                  ASSERT_EQ(m_boxes.Boxes().size(), 1u);
                  EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Source and Target Block Number can not be empty or identical!"));
                  EXPECT_TRUE(dlg.GetSafeHwnd() != nullptr);
                  Choose(&dlg, IDC_EXCHANGE_SOURCE, u"B0001");
                  dlg.SendMessage(WM_COMMAND, IDOK, 0);
              }),
              1);
    EXPECT_EQ(a->m_nNumber, 9003);
    EXPECT_EQ(b->m_nNumber, 9001);
    EXPECT_TRUE(a->m_bModified && b->m_bModified);
    EXPECT_EQ(Wiring(m_pDoc), wiring);
    EXPECT_EQ(log->GetItemNumber(0), 9003);
    EXPECT_EQ(log->GetItemText(0).Left(5), CString(u"B0003"));
    EXPECT_EQ(log->GetItemNumber(1), 9001);
    EXPECT_EQ(log->GetItemText(1).Left(5), CString(u"B0001"));
    EXPECT_EQ(Level(), level + 1);

    // Saved and read again, every line joins the same pins.
    CZorelDoc reread;
    reread.OnNewDocument();
    reread.LoadProgram(SavedBytes(), u"again.qfb");
    EXPECT_EQ(Wiring(&reread), wiring);

    // Undo swaps them back.
    m_pView->UndoEdit();
    EXPECT_EQ(SavedBytes(), before);

    // Cancel changes nothing and takes no step.
    const int afterUndo = Level();
    RunExchange([&](CDialog& dlg) {
        Choose(&dlg, IDC_EXCHANGE_SOURCE, u"B0000");
        Choose(&dlg, IDC_EXCHANGE_TARGET, u"B0002");
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_EQ(Level(), afterUndo);
}

// A line between the two exchanged blocks keeps both ends; the widgets that
// showed either block follow it.
TEST_F(NumExchangeTest, ALineBetweenTheTwoAndTheWidgetsFollow)
{
    CBlockObj* a = Block(9000);
    CBlockObj* b = Block(9001);
    CBlockObj* text = CDiagramViewBase::CreateBlockByType(810);
    ASSERT_NE(text, nullptr);
    text->m_ptPos = CPoint(600, 100);
    ASSERT_TRUE(m_pDoc->AddBlock(text));
    CObArray& widgets = dynamic_cast<IMessageTextWidgets*>(text)->GetWidgetVector(0);
    auto* onA = new FakeWidget(9000);
    auto* onOther = new FakeWidget(9002);
    widgets.Add(onA);
    widgets.Add(onOther);
    const std::vector<std::string> wiring = Wiring(m_pDoc);
    ASSERT_EQ(m_pDoc->GetBlockByNumber(9000), a);
    EXPECT_TRUE(m_pView->ExchangeBlockNumbers(a, b));
    EXPECT_EQ(m_pDoc->GetBlockByNumber(9001), a); // the lookups follow
    EXPECT_EQ(m_pDoc->GetBlockByNumber(9000), b);
    EXPECT_EQ(Wiring(m_pDoc), wiring);
    EXPECT_EQ(onA->m_nNumber, 9001);
    EXPECT_EQ(onA->m_pBlock, a);
    EXPECT_EQ(onOther->m_pBlock, nullptr);
    EXPECT_FALSE(m_pView->ExchangeBlockNumbers(a, a));
    widgets.RemoveAll();
    delete onA;
    delete onOther;
}

TEST_F(NumExchangeTest, DisabledInLadderAndWithFewerThanTwoFunctionBlocks)
{
    auto enabled = [&] {
        CCmdUI ui;
        ui.m_nID = ID_EDIT_BLOCK_NUMBER_EXCHANGE;
        ui.DoUpdate(m_pMain->GetActiveFrame(), TRUE);
        return ui.m_bEnabled;
    };
    EXPECT_TRUE(enabled());
    m_pDoc->m_nMode = DOC_MODE_LAD;
    EXPECT_FALSE(enabled());
    m_pDoc->m_nMode = DOC_MODE_FBD;
    for (int n : {9001, 9002, 9003})
        m_pDoc->RenumberBlock(Block(n), 5000 + n);
    EXPECT_FALSE(enabled());
    EXPECT_EQ(RunExchange([](CDialog&) {}), 0);
    for (int n : {9001, 9002, 9003})
        m_pDoc->RenumberBlock(Block(5000 + n), n);
}

TEST_F(NumExchangeTest, TextsFitInEnglishAndChinese)
{
    for (int language : {0, 1}) {
        SetLanguage(language);
        RunExchange([&](CDialog& dlg) {
            EXPECT_TRUE(ClippedTexts(&dlg).empty()) << language;
            dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
    }
}

} // namespace
