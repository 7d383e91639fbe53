// The I/O status name dialog on real programs, driven by control ids, and the
// grid's double click on an I/O status element: the I/O lists by program
// kind, the decoding of the choice, the names in the dialog's grid, and the
// placement check that keeps a refused element as it was.
#include "document/doc_test_util.h"

#include "blocks/kinds/counters.h"
#include "lcd/gridctrl.h"
#include "lcd/iosndlg.h"
#include "lcd/widget.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/wndscroll.h"
#include "resources/msgtext_ids.h"

#include <functional>

namespace {

// Two fixtures share one way of working: put an element and a document together, let a modal hook
// operate the dialog while it is open, then check the element, the dialog's results and the
// message boxes caught in sink. The first fixture opens the dialog directly and keeps it alive
// after it ends, so its result members can still be read. The second builds on it with a page
// window that owns a grid, and reaches the dialogs through mouse messages at pixel positions.
// There the page supplies the document and the message text number 9003, which comes back as B0003
// in the refusal message.
class CPageWnd : public CWnd, public IGridOwner {
public:
    CZorelDoc* doc = nullptr;
    int GetGridOwnerKind() const override { return kMessageTextsNew; }
    CZorelDoc* GetGridDocument() const override { return doc; }
    int GetMessageTextNumber() const override { return 9003; }
};

class IOSNTest : public DocTest {
protected:
    // The 27 texts are three rows of nine cells, index = row * 9 + column, so CellText(2, 3) is
    // entry 21. The W in entry 0 marks a header cell, which lets a test see whether headers get
    // overwritten.
    std::unique_ptr<CWidget> Element(CBlockObj* block, int number)
    {
        auto w = std::make_unique<CWidget>(0, 0, 160, 24, 0);
        w->m_nKind = WK_IOSTATUS;
        w->m_pBlock = block;
        w->m_nBlockNumber = number;
        for (int i = 0; i < 27; ++i)
            w->m_strCellText[i] = u" ";
        w->m_strCellText[0] = u"W";
        return w;
    }
    // Runs the dialog for the widget; the script sees it open.
    int Run(CZorelDoc* doc, CWidget* w, const std::function<void(CIOSN&)>& script, CIOSN** out = nullptr)
    {
        // Each run replaces the previous dialog, so results in dlg belong to the latest run only.
        // Keeping it in the fixture is what lets a test read m_nOperand or m_strNames after
        // DoModal has returned.
        dlg = std::make_unique<CIOSN>(nullptr, doc);
        dlg->m_pWidget = w;
        // The dialog's grid shows m_strNames, so the element's texts have to be in place before
        // DoModal. A null widget leaves the names as constructed.
        if (w)
            for (int i = 0; i < 27; ++i)
                dlg->m_strNames[i] = w->m_strCellText[i];
        // The script runs while DoModal is still active. The cast result is dereferenced
        // unchecked, so the script must only ever meet this dialog. A script that returns without
        // closing it makes DoModal give IDCANCEL.
        CScopedModalHook hook([&](CWnd* wnd) { script(*dynamic_cast<CIOSN*>(wnd)); });
        if (out)
            *out = dlg.get();
        return static_cast<int>(dlg->DoModal());
    }
    static CComboBox* Combo(CIOSN& d, UINT id) { return dynamic_cast<CComboBox*>(d.GetDlgItem(id)); }
    static std::vector<CString> Entries(CIOSN& d)
    {
        std::vector<CString> e;
        CComboBox* c = Combo(d, IDC_IOSN_NUMBER);
        for (int i = 0; i < c->GetCount(); ++i) {
            CString t;
            c->GetLBText(i, t);
            e.push_back(t);
        }
        return e;
    }
    static CString Selected(CIOSN& d)
    {
        CComboBox* c = Combo(d, IDC_IOSN_NUMBER);
        CString t;
        // With nothing selected the index is negative, and the result stays an empty string.
        if (c->GetCurSel() >= 0)
            c->GetLBText(c->GetCurSel(), t);
        return t;
    }
    static void Ok(CIOSN& d) { dynamic_cast<CButton*>(d.GetDlgItem(IDOK))->Click(); }
    // Sets the number before the block goes in and then checks that it survived, because the tests
    // look blocks up by exact numbers. ref is the operand a ladder contact or coil works on, for
    // example 101 for I001.
    template <class T>
    T* Add(CZorelDoc& doc, int type, int number, int ref = 0)
    {
        T* b = MakeBlock<T>(type);
        b->m_nNumber = number;
        b->m_nRefNumber = ref;
        EXPECT_TRUE(doc.AddPastedBlock(b));
        EXPECT_EQ(b->m_nNumber, number);
        return b;
    }
    std::unique_ptr<CIOSN> dlg;
};

TEST_F(IOSNTest, InputsOfAProgramAreListedAndTheChoiceIsFiledIntoTheElement)
{
    auto doc = NewDoc(1, 0x5388);
    // 103 goes in before 101, so the expected order I001, I003 shows that the list is sorted and
    // not in block order.
    Add<CBlockIn>(*doc, 600, 103);
    CBlockIn* i1 = Add<CBlockIn>(*doc, 600, 101);
    auto w = Element(i1, 101);
    // One wide character in cell (2, 3) must mark (2, 3) as first half and (2, 4) as second half
    // once the dialog has filled its grid.
    w->CellText(2, 3) = u"温";
    const int r = Run(doc.get(), w.get(), [&](CIOSN& d) {
        EXPECT_EQ(Combo(d, IDC_IOSN_TYPE)->GetCurSel(), 0) << "Digital Inputs";
        EXPECT_EQ(Entries(d), (std::vector<CString>{u"I001", u"I003"}));
        EXPECT_EQ(Selected(d), CString(u"I001"));
        // The names: row 0 and column 0 hidden, a Chinese character over two cells.
        EXPECT_EQ(d.m_grid.GetRowHeight(0), 0);
        EXPECT_EQ(d.m_grid.GetColumnWidth(0), 0);
        EXPECT_EQ(d.m_grid.GetFocusCell(), CCellID(1, 1));
        EXPECT_EQ(d.GetDlgItem(IDC_IOSN_GRID), &d.m_grid) << "the grid took its control's place";
        EXPECT_TRUE(AfxHasScrollBars(&d.m_grid));
        CRect client;
        d.m_grid.GetClientRect(&client);
        // Stretched to its control; the hidden column 0 uses up one pixel of the remainder.
        EXPECT_GE(d.m_grid.GetVirtualWidth(), client.Width() - 1);
        EXPECT_LE(d.m_grid.GetVirtualWidth(), client.Width());
        EXPECT_TRUE(d.m_grid.GetItemState(2, 3) & CELL_WIDE_FIRST);
        EXPECT_TRUE(d.m_grid.GetItemState(2, 4) & CELL_WIDE_SECOND);
        // Three inputs cover the rules for taking names back: a plain character, a text of two
        // characters that is cut to its first, and an empty text that becomes a space. They land
        // in entries 10, 11 and 12.
        d.m_grid.SetItemText(1, 1, u"O");
        d.m_grid.SetItemText(1, 2, u"Np");
        d.m_grid.SetItemText(1, 3, u"");
        // Index 1 is I003, so number 103 must reach the element along with a pointer to that
        // block, replacing 101.
        Combo(d, IDC_IOSN_NUMBER)->SetCurSel(1);
        Ok(d);
    });
    ASSERT_EQ(r, IDOK);
    EXPECT_EQ(dlg->m_nResultNumber, 103);
    EXPECT_EQ(w->m_nBlockNumber, 103);
    EXPECT_EQ(w->m_pBlock, doc->GetBlockByNumber(103));
    EXPECT_EQ(dlg->m_strNames[10], CString(u"O"));
    EXPECT_EQ(dlg->m_strNames[11], CString(u"N")) << "one character a cell";
    EXPECT_EQ(dlg->m_strNames[12], CString(u" ")) << "an empty cell is a space";
    EXPECT_EQ(dlg->m_strNames[21], CString(u"温"));
}

TEST_F(IOSNTest, StartingTypeAndEntriesByProgramKind)
{
    // A function block diagram: an element without a block starts on the function blocks, sorted.
    auto fbd = NewDoc(1, 0x5388);
    CBlockObj* counters[3];
    for (CBlockObj*& c : counters) {
        c = MakeBlock<CBlockCOUNTER>(800);
        ASSERT_TRUE(fbd->AddBlock(c));
    }
    // The list now begins with 9003 followed by 9001, so B0001 can come first in the dialog only
    // through sorting.
    counters[0]->m_nNumber = 9003; // B0003 first in the block list
    CBlockObj* b1 = counters[1];
    ASSERT_EQ(b1->m_nNumber, 9001);
    auto none = Element(nullptr, 0);
    Run(fbd.get(), none.get(), [&](CIOSN& d) {
        EXPECT_EQ(Combo(d, IDC_IOSN_TYPE)->GetCurSel(), 6);
        ASSERT_EQ(Entries(d).size(), 3u);
        EXPECT_EQ(Entries(d)[0].Left(5), CString(u"B0001"));
        EXPECT_EQ(Entries(d)[2].Left(5), CString(u"B0003"));
    });
    auto counter = Element(b1, 9001);
    Run(fbd.get(), counter.get(), [&](CIOSN& d) { EXPECT_EQ(Selected(d).Left(5), CString(u"B0001")); });

    // A ladder program on 0x53: two contacts on I001 give one entry; a coil on retentive flag 5 is RM005.
    auto lad = NewDoc(2, 0x5388);
    // In a ladder program the entries come from the operands the blocks refer to, not from block
    // numbers: 101 reads I001, 1000 + 10 reads S0.10 and 23005 reads RM005. The S0.10 contact is
    // added before S0.1 to test the order.
    Add<CBlockMake>(*lad, 700, 12001, 101);
    Add<CBlockMake>(*lad, 700, 12002, 101);
    CBlockObj* coil = Add<CBlockRelayCoil>(*lad, 703, 12003, 23005);
    Add<CBlockMake>(*lad, 700, 12004, 1000 + 10);
    Add<CBlockMake>(*lad, 700, 12005, 1000 + 1);
    auto el = Element(nullptr, 0);
    Run(lad.get(), el.get(), [&](CIOSN& d) {
        Combo(d, IDC_IOSN_TYPE)->SetCurSel(0);
        // The number list is refilled in response to CBN_SELCHANGE. SetCurSel does not send it, so
        // the script has to; otherwise Entries would still show the former type.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IOSN_TYPE, CBN_SELCHANGE), 0);
        EXPECT_EQ(Entries(d), (std::vector<CString>{u"I001"}));
        Combo(d, IDC_IOSN_TYPE)->SetCurSel(4);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IOSN_TYPE, CBN_SELCHANGE), 0);
        EXPECT_EQ(Entries(d), (std::vector<CString>{u"S0.1", u"S0.10"}));
        Combo(d, IDC_IOSN_TYPE)->SetCurSel(5);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IOSN_TYPE, CBN_SELCHANGE), 0);
        EXPECT_EQ(Entries(d), (std::vector<CString>{u"RM005"}));
        Ok(d);
    });
    // The choice is an operand, yet the element stores a block: 23005 is resolved to the coil that
    // uses it, and the coil's number 12003 is filed.
    EXPECT_EQ(dlg->m_nOperand, 23005);
    EXPECT_EQ(dlg->m_pFoundElement, coil);
    EXPECT_EQ(el->m_nBlockNumber, 12003);
    EXPECT_EQ(el->m_pBlock, coil);
    // The way back: reopened with block 12003, the dialog must find type 5 and RM005 from the
    // coil's operand.
    Run(lad.get(), el.get(), [&](CIOSN& d) {
        EXPECT_EQ(Combo(d, IDC_IOSN_TYPE)->GetCurSel(), 5);
        EXPECT_EQ(Selected(d), CString(u"RM005"));
    });
}

TEST_F(IOSNTest, NothingChosenKeepsTheDialogOpenWithTheMessage)
{
    auto doc = NewDoc(1, 0x5388);
    auto w = Element(nullptr, 0);
    bool stillOpen = false;
    const int r = Run(doc.get(), w.get(), [&](CIOSN& d) {
        Combo(d, IDC_IOSN_TYPE)->SetCurSel(0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IOSN_TYPE, CBN_SELCHANGE), 0);
        EXPECT_TRUE(Entries(d).empty());
        Ok(d);
        // Checked inside the script, since the window no longer exists once DoModal has returned.
        stillOpen = d.GetSafeHwnd() != nullptr && IsWindow(d.GetSafeHwnd());
    });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(sink.Boxes().size(), 1u);
    EXPECT_EQ(sink.Boxes()[0].text, CString(u"Invalid setting. Check I/O type and block number."));
    EXPECT_EQ(sink.Boxes()[0].type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(w->m_nBlockNumber, 0);
}

// The double click of an editing grid on an I/O status element.
class IOSNGridTest : public IOSNTest {
protected:
    void SetUp() override
    {
        doc = NewDoc(1, 0x5388);
        in = Add<CBlockIn>(*doc, 600, 101);
        // The page needs its document and its window before MakeGrid, which creates the grid as a
        // child of the page.
        page.doc = doc.get();
        ASSERT_TRUE(page.CreateEx(0, nullptr, u"page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 200), nullptr, 0));
        MakeGrid();
    }
    // Builds a fresh grid and element and points grid and w at them, so a test can call it again
    // for each case. Cells are 20 by 24 pixels and the whole grid, 500 by 120, fits its window;
    // without scrolling, a pixel position divides straight into a cell.
    void MakeGrid()
    {
        grid = std::make_unique<CGridCtrl>();
        ASSERT_TRUE(grid->Create(CRect(0, 0, 560, 130), &page, 1123));
        grid->SetRowCount(5);
        grid->SetColumnCount(25);
        grid->SetFixedRowCount(1);
        grid->SetFixedColumnCount(1);
        for (int c = 0; c < 25; ++c)
            grid->SetColumnWidth(c, 20);
        for (int r = 0; r < 5; ++r)
            grid->SetRowHeight(r, 24);
        auto e = Element(nullptr, 0);
        // Eight cells from column 3 cover columns 3 to 10 of row 2. The rectangle must agree: x
        // from 3 * 20 = 60 to 60 + 160 = 220, y from 2 * 24 = 48 to 72.
        e->m_nRow = 2;
        e->m_nCol = 3;
        e->m_nWidth = 8;
        e->m_rect = CRect(60, 48, 220, 72);
        w = e.release();
        // Row 2 is line index 1, because row 0 is the header. After release() w is only a plain
        // pointer to the listed element.
        grid->m_LineWidgets[1].AddTail(w);
    }
    // The point (70, 55) lies in column 70 / 20 = 3 and row 55 / 24 = 2, the element's first cell.
    // The press and release come first, as with a real mouse, and make the element the current
    // widget.
    void DoubleClick()
    {
        grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, 55));
        grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(70, 55));
        grid->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(70, 55));
    }
    // Picks only the type; the number list then preselects its first entry, which is I001 as the
    // document's single input.
    void ChooseAndName(CIOSN& d)
    {
        Combo(d, IDC_IOSN_TYPE)->SetCurSel(0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IOSN_TYPE, CBN_SELCHANGE), 0);
        d.m_grid.SetItemText(1, 1, u"Z");
        Ok(d);
    }
    std::unique_ptr<CZorelDoc> doc;
    CBlockIn* in = nullptr;
    CPageWnd page;
    // Declared after page and doc, so it is destroyed before the window that owns it and the
    // document that window points to.
    std::unique_ptr<CGridCtrl> grid;
    CWidget* w = nullptr;
};

TEST_F(IOSNGridTest, AnElementThatFitsTakesBlockNamesAndClearsItsCells)
{
    // Columns 4, 5 and 6 all lie under the element's columns 3 to 10, so both the texts and the
    // wide character flags there must go.
    grid->SetItemText(2, 4, u"x");
    grid->SetItemText(2, 5, u"温");
    grid->SetItemState(2, 5, CELL_WIDE_FIRST);
    grid->SetItemState(2, 6, CELL_WIDE_SECOND);
    CScopedModalHook hook([&](CWnd* wnd) { ChooseAndName(*dynamic_cast<CIOSN*>(wnd)); });
    DoubleClick();
    EXPECT_EQ(w->m_nBlockNumber, 101);
    EXPECT_EQ(w->m_pBlock, in);
    EXPECT_EQ(w->CellText(1, 1), CString(u"Z"));
    EXPECT_EQ(w->CellText(0, 0), CString(u"W")) << "headers are not copied back";
    EXPECT_EQ(grid->GetItemText(2, 4), CString());
    EXPECT_EQ(grid->GetItemState(2, 5) & (CELL_WIDE_FIRST | CELL_WIDE_SECOND), 0u);
    EXPECT_EQ(grid->GetItemState(2, 6) & (CELL_WIDE_FIRST | CELL_WIDE_SECOND), 0u);
    EXPECT_TRUE(sink.Boxes().empty());
}

TEST_F(IOSNGridTest, ARefusedPlacementLeavesTheElementAsItWas)
{
    struct Case {
        const char* what;
        std::function<void()> setup;
    } cases[] = {
        {"ends on a first half", [&] { grid->SetItemState(2, 10, CELL_WIDE_FIRST); }},
        {"runs into another widget's first cell",
         [&] {
             auto* other = new CWidget(0, 0, 20, 24, 0);
             other->m_nRow = 2;
             other->m_nCol = 9;
             other->m_nWidth = 3;
             grid->m_LineWidgets[1].AddTail(other);
         }},
    };
    for (const Case& c : cases) {
        // The setups reach grid through the fixture when they are called, so they change the grid
        // made here, not the one from an earlier case.
        MakeGrid();
        c.setup();
        sink.Clear();
        CScopedModalHook hook([&](CWnd* wnd) { ChooseAndName(*dynamic_cast<CIOSN*>(wnd)); });
        DoubleClick();
        EXPECT_EQ(w->m_nBlockNumber, 0) << c.what;
        EXPECT_EQ(w->m_pBlock, nullptr) << c.what;
        EXPECT_EQ(w->CellText(1, 1), CString(u" ")) << c.what;
        ASSERT_EQ(sink.Boxes().size(), 1u) << c.what;
        EXPECT_EQ(sink.Boxes()[0].text, CString(u"Can't insert the selected Object at this position B0003 [Message Texts]"));
    }
}

TEST_F(IOSNGridTest, ABarGraphTakesItsNewLengthOnlyWhenItFits)
{
    auto* counter = MakeBlock<CBlockCOUNTER>(800);
    ASSERT_TRUE(doc->AddBlock(counter));
    // Taken out of the list before it is deleted, so the grid never holds a pointer to a dead
    // element.
    grid->m_LineWidgets[1].RemoveAll();
    delete w;
    auto* bar = new CWidget(60, 48, 80, 24, 0);
    bar->m_nKind = WK_BARGRAPH;
    bar->m_nRow = 2;
    bar->m_nCol = 3;
    bar->m_nWidth = 4;
    bar->m_pBlock = counter;
    bar->m_nBlockNumber = counter->m_nNumber;
    bar->m_nMin = 7;
    bar->m_nMax = 100;
    bar->m_strFace = u"old";
    grid->m_LineWidgets[1].AddTail(bar);
    w = bar;
    // Column 8 is outside the old bar (3 to 6) but is the last cell of one six long (3 + 6 - 1),
    // so this text must vanish only when the new length is accepted.
    grid->SetItemText(2, 8, u"y");
    struct Case {
        const char* what;
        int col;
        int length;
        bool fits;
    } cases[] = {{"ends past the last column", 20, 6, false}, {"fits", 3, 6, true}};
    // The refused case must run first: both cases compare against width 4, minimum 7 and the old
    // face text, which an accepted dialog overwrites. It fails because 20 + 6 - 1 = 25 is past the
    // last column, 24.
    for (const Case& c : cases) {
        bar->m_nCol = c.col;
        bar->m_rect = CRect(20 * c.col, 48, 20 * c.col + 79, 71);
        sink.Clear();
        CScopedModalHook hook([&](CWnd* wnd) {
            auto* dlg = dynamic_cast<CDialog*>(wnd);
            dlg->SetDlgItemInt(IDC_BAR_MIN, 3);
            dlg->SetDlgItemInt(IDC_BAR_WIDTH, static_cast<UINT>(c.length));
            dynamic_cast<CButton*>(wnd->GetDlgItem(IDOK))->Click();
        });
        grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20 * c.col + 5, 55));
        grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20 * c.col + 5, 55));
        // Makes sure the press hit the moved bar, so a later failure cannot come from a click that
        // missed it.
        ASSERT_EQ(grid->m_pCurWidget, bar) << c.what;
        grid->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20 * c.col + 5, 55));
        EXPECT_EQ(bar->m_nWidth, c.fits ? c.length : 4) << c.what;
        EXPECT_EQ(bar->m_nMin, c.fits ? 3 : 7) << c.what << ": nothing of a refused dialog is kept";
        EXPECT_EQ(bar->m_strFace == u"old", !c.fits) << c.what;
        ASSERT_EQ(sink.Boxes().size(), c.fits ? 0u : 1u) << c.what;
        if (!c.fits) {
            EXPECT_EQ(sink.Boxes()[0].text.Left(46), CString(u"Can't insert the selected Object at this posit"));
        }
    }
    CRect cells;
    // After the change the rectangle has to be recomputed from the cells, columns 3 to 8 of row 2,
    // and not merely keep the four-cell one set above.
    const CCellRange range(2, 3, 2, 8);
    ASSERT_TRUE(grid->GetCellRangeRect(&range, &cells));
    EXPECT_EQ(bar->m_rect, cells);
    EXPECT_EQ(grid->GetItemText(2, 8), CString()) << "the cells under the longer bar are cleared";
}

TEST_F(IOSNGridTest, NothingOpensWhileTheMonitorRuns)
{
    doc->m_bMonitoring = 1;
    int opened = 0;
    CScopedModalHook hook([&](CWnd*) { ++opened; });
    DoubleClick();
    EXPECT_EQ(opened, 0);
    // The same click with monitoring off opens one dialog, which proves that the zero before was
    // not due to a click that missed.
    doc->m_bMonitoring = 0;
    DoubleClick();
    EXPECT_EQ(opened, 1);
}

} // namespace
