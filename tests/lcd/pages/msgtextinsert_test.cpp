// Inserting into the newer message text: where an item fits and where it is
// refused (line end, other widgets, halves of wide characters, line limits of
// scopes and graphs), the limits per character set, the presence checks, and
// what the analog values, pointers and scale times take from their dialogs.
#include "msgtextpage_fixture.h"

#include "blocks/msgtextitems.h"
#include "editor/viewbase.h"
#include "document/names.h"
#include "lcd/iosndlg.h"

#include <gtest/gtest.h>

namespace {

// The block number is shown less 9000 and padded to four digits, so 9001 reads B0001. The box
// texts are compared whole.
CString Refusal(const CBlockObj* text)
{
    return CString::Formatted(u"Can't insert the selected Object at this position B%04d [Message Texts]",
                              text->m_nNumber - 9000);
}

} // namespace

TEST_F(MsgTextPageTest, ValueItemsFitUpToTheLineEndBesideOthersAndOffWideHalves)
{
    const int item = FindMsgTextItemRow(400)[MTI_ITEMS + 1];
    const int w = MsgTextItemWidths[item];
    ASSERT_LE(1 + 2 * w, 25);
    struct Case {
        const char* name;
        int row, col;
        bool fits;
    };
    // The order matters: the third case places the item that the next two meet. An item covers w
    // cells from its start, so 25 - w ends on column 24 and 26 - w would need column 25. Starting
    // at 6 - w ends on column 5, the left half of the wide character.
    const Case cases[] = {
        {"ends on the last column", 1, 25 - w, true},
        {"passes the last column", 4, 26 - w, false},
        {"at the line's start", 2, 1, true},
        {"right beside it", 2, 1 + w, true},
        {"over the first", 2, 2, false},
        {"starts on a right half", 3, 6, false},
        {"ends on a left half", 3, 6 - w, false},
        {"after the wide character", 3, 7, true},
    };
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        page.m_Grid.SetItemText(3, 5, u"温");
        page.m_Grid.SetItemState(3, 5, CELL_WIDE_FIRST);
        page.m_Grid.SetItemState(3, 6, CELL_WIDE_SECOND);
        // Nothing chosen in either list: nothing happens.
        page.m_Grid.SetFocusCell(4, 1);
        Click(&page, IDC_MT_INSERT);
        EXPECT_TRUE(Line(page, 4).empty());
        EXPECT_TRUE(Boxes().empty());
        for (const Case& c : cases) {
            // Both counts are taken before the insertion, so a refusal has to leave the line as it
            // was and add exactly one box.
            const size_t before = Line(page, c.row).size();
            const size_t boxes = m_boxes.Boxes().size();
            InsertItem(page, delay, 1, c.row, c.col);
            EXPECT_EQ(Line(page, c.row).size(), before + (c.fits ? 1 : 0)) << c.name;
            if (c.fits) {
                // An accepted item is appended to its line's list and becomes the grid's current
                // widget.
                EXPECT_EQ(page.m_Grid.m_pCurWidget, Line(page, c.row).back()) << c.name;
            } else {
                ASSERT_EQ(m_boxes.Boxes().size(), boxes + 1) << c.name;
                EXPECT_EQ(m_boxes.Boxes().back().text, Refusal(text)) << c.name;
                // The mask 0xF0 keeps the icon part of the box type and drops the button part.
                EXPECT_EQ(m_boxes.Boxes().back().type & 0xF0, MB_ICONWARNING) << c.name;
            }
        }
        // The covered cells of an accepted item are emptied.
        EXPECT_EQ(page.m_Grid.GetItemText(3, 5), u"温");
        Cancel(sheet);
    });
}

TEST_F(MsgTextPageTest, ScopesAndGraphsKeepToTheirLinesAndEachSetHasItsOwnAllowance)
{
    // Puts two bar graphs on each of the four lines, at columns 1 and 4, which uses up the
    // allowance of eight for the first set.
    for (int i = 0; i < 8; ++i)
        AddStored(i % 4, WK_BARGRAPH, 1 + i % 4, 1 + 3 * (i / 4), 2, counter);
    text->m_nSettings[MSGSET_SET2_ENABLED] = 1;
    // The dialogs are queued before the page opens and answer in the order in which the clicks
    // below open them. A widget refused for its position still uses up its dialog, so refused ones
    // are queued too.
    auto scope = [&](CDialog& d) {
        Choose(&d, IDC_WIDGET_BLOCK, 0);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    auto graph = [&](CDialog& d) { d.SendMessage(WM_COMMAND, IDOK, 0); };
    // Set 1: a scope on line 3 is refused, a ninth bar graph is refused before its dialog.
    OnDialog(scope);
    // Set 2: a scope on line 2, then four graphs.
    OnDialog(scope);
    for (int i = 0; i < 4; ++i)
        OnDialog(graph);
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& base) {
        // The reference cast throws if the page is of another class. The derived type is needed
        // for m_nShownSet.
        auto& page = dynamic_cast<CMessageTexts_New&>(base);
        page.m_Grid.SetFocusCell(3, 13);
        Click(&page, IDC_MT_SCOPE);
        EXPECT_TRUE(Line(page, 3).size() == 2);
        Click(&page, IDC_MT_BAR);
        Click(&page, IDC_MT_SET2);
        EXPECT_EQ(page.m_nShownSet, 1);
        page.m_Grid.SetItemText(2, 14, u"p");
        page.m_Grid.SetItemText(3, 14, u"q");
        page.m_Grid.SetFocusCell(2, 13);
        Click(&page, IDC_MT_SCOPE);
        ASSERT_EQ(Line(page, 2).size(), 1u);
        // The scope covers lines 2 to 4 but empties only line 2's cells.
        EXPECT_EQ(Line(page, 2)[0]->GetLineCount(), 3);
        EXPECT_EQ(page.m_Grid.GetItemText(2, 14), u"");
        EXPECT_EQ(page.m_Grid.GetItemText(3, 14), u"q");
        // Graphs: only from line 1, not over the scope, and within the line.
        for (const CCellID at : {CCellID(2, 1), CCellID(1, 13), CCellID(1, 14), CCellID(1, 1)}) {
            page.m_Grid.SetFocusCell(at.row, at.col);
            Click(&page, IDC_MT_GRAPH);
        }
        ASSERT_EQ(Line(page, 1).size(), 1u);
        EXPECT_EQ(Line(page, 1)[0]->m_nCol, 1);
        EXPECT_EQ(Line(page, 1)[0]->m_nBlockNumber, -1);
        // The bar graphs of set 1 do not count here.
        OnDialog([](CDialog& d) { d.SendMessage(WM_COMMAND, IDCANCEL, 0); });
        Click(&page, IDC_MT_BAR);
        Cancel(sheet);
    });
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_EQ(Boxes(), (std::vector<CString>{Refusal(text), u"Maximun 8 bar graphs can be used in one message text.",
                                             Refusal(text), Refusal(text), Refusal(text)}));
}

TEST_F(MsgTextPageTest, ElementsNeedWhatTheyShow)
{
    for (POSITION pos = m_pDoc->m_blockList.GetHeadPosition(); pos;) {
        // GetNext moves pos on, so the position of the current entry is kept for RemoveAt.
        // Removing that entry leaves pos usable, and the block is deleted once it is out of the
        // list.
        const POSITION at = pos;
        auto* b = static_cast<CBlockObj*>(m_pDoc->m_blockList.GetNext(pos));
        if (b->m_nType == 608) {
            m_pDoc->m_blockList.RemoveAt(at);
            delete b;
        }
    }
    // No dialog is queued, because each button has to check for a matching block before it opens
    // one.
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        Click(&page, IDC_MT_AI);
        Click(&page, IDC_MT_AM);
        Click(&page, IDC_MT_RAM);
        Cancel(sheet);
    });
    EXPECT_EQ(Boxes(), (std::vector<CString>{u"No AI in the circuit program", u"No AM in the circuit program",
                                             u"No RAM in the circuit program"}));
    EXPECT_EQ(m_boxes.Boxes()[0].type & 0xF0, MB_ICONSTOP);
}

TEST_F(MsgTextPageTest, AnalogValuesShowTheChosenConnectorAtItsWidth)
{
    // Creates a block and adds it to the document. A ref of 0 leaves the reference number alone;
    // the ladder elements get the number of the connector they use.
    auto add = [&](int type, int ref) {
        CBlockObj* b = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type));
        b->m_ptPos = CPoint(20, 320);
        EXPECT_TRUE(m_pDoc->AddBlock(b));
        if (ref)
            b->m_nRefNumber = ref;
        return b;
    };
    CBlockObj* ai = FirstOfType(608);
    CBlockObj* am = add(610, 0);
    CBlockObj* ram = add(613, 0);
    // Ladder elements that use an AI, an AM and a RAM.
    CBlockObj* contactAi = add(702, 4003);
    CBlockObj* outputAm = add(705, 4290);
    CBlockObj* contactRam = add(702, 24001);
    auto widthOf = [](int type) { return MsgTextItemWidths[FindMsgTextItemRow(type)[MTI_ITEMS]]; };
    // A diagram shows the connector's own item; a ladder shows the element at its connector's width.
    const struct {
        const char* name;
        UINT button;
        bool ladder;
        CBlockObj* shown;
        int item, width;
    } rows[] = {
        {"AI", IDC_MT_AI, false, ai, FindMsgTextItemRow(608)[MTI_ITEMS], widthOf(608)},
        {"AM", IDC_MT_AM, false, am, FindMsgTextItemRow(610)[MTI_ITEMS], widthOf(610)},
        {"RAM", IDC_MT_RAM, false, ram, FindMsgTextItemRow(613)[MTI_ITEMS], widthOf(613)},
        {"ladder AI", IDC_MT_AI, true, contactAi, 0, 4},
        {"ladder AM", IDC_MT_AM, true, outputAm, 0, 7},
        {"ladder RAM", IDC_MT_RAM, true, contactRam, 0, 7},
    };
    // One dialog for each table row. The document holds blocks for both modes at once, so a count
    // of 1 shows that the list leaves out those of the other mode.
    for (size_t i = 0; i < std::size(rows); ++i)
        OnDialog([](CDialog& d) {
            // The one connector of the mode is offered.
            EXPECT_EQ(List(&d, IDC_LANGUAGE_COMBO)->GetCount(), 1);
            Choose(&d, IDC_LANGUAGE_COMBO, 0);
            d.SendMessage(WM_COMMAND, IDOK, 0);
        });
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        for (size_t i = 0; i < std::size(rows); ++i) {
            const auto& r = rows[i];
            const int line = 1 + static_cast<int>(i % 4), col = 1 + 12 * static_cast<int>(i / 4);
            // The mode is changed while the page is open, so the button must read it at the click.
            // It is set back before the sheet closes.
            m_pDoc->m_nMode = r.ladder ? DOC_MODE_LAD : DOC_MODE_FBD;
            page.m_Grid.SetFocusCell(line, col);
            Click(&page, r.button);
            ASSERT_FALSE(Line(page, line).empty()) << r.name;
            const CWidget* w = Line(page, line).back();
            EXPECT_EQ(w->m_nKind, 0) << r.name;
            EXPECT_EQ(w->m_pBlock, r.shown) << r.name;
            EXPECT_EQ(w->m_nBlockNumber, r.shown->m_nNumber) << r.name;
            EXPECT_EQ(w->m_nItem, r.item) << r.name;
            EXPECT_EQ(w->m_nCol, col) << r.name;
            EXPECT_EQ(w->m_nWidth, r.width) << r.name;
        }
        m_pDoc->m_nMode = DOC_MODE_FBD;
        Cancel(sheet);
    });
    EXPECT_TRUE(m_dialogs.empty());
    // gtest evaluates the streamed part only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().ToUtf8();
}

TEST_F(MsgTextPageTest, PointersAndScaleTimesTakeTheirDialogsChoiceUpToEightScaleTimes)
{
    // A base of 0 stands for a dialog without a base list. Otherwise the third entry, index 2, is
    // chosen, which is the m_nFormat expected of the scale time.
    auto chooseBlock = [](UINT base) {
        return [base](CDialog& d) {
            Choose(&d, IDC_WIDGET_BLOCK, 0);
            if (base)
                Choose(&d, base, 2);
            d.SendMessage(WM_COMMAND, IDOK, 0);
        };
    };
    OnDialog(chooseBlock(0));
    OnDialog(chooseBlock(IDC_SCALETIME_BASE));
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        page.m_Grid.SetFocusCell(2, 13);
        Click(&page, IDC_MT_POINTER);
        page.m_Grid.SetFocusCell(1, 1);
        Click(&page, IDC_MT_SCALETIME);
        ASSERT_EQ(Line(page, 2).size(), 1u);
        const CWidget* pointer = Line(page, 2)[0];
        EXPECT_EQ(pointer->m_nKind, WK_POINTER);
        EXPECT_EQ(pointer->m_nWidth, 12);
        EXPECT_EQ(pointer->GetLineCount(), 3);
        ASSERT_NE(pointer->m_pBlock, nullptr);
        EXPECT_EQ(pointer->m_nBlockNumber, pointer->m_pBlock->m_nNumber);
        ASSERT_EQ(Line(page, 1).size(), 1u);
        const CWidget* scale = Line(page, 1)[0];
        EXPECT_EQ(scale->m_nKind, WK_SCALETIME);
        EXPECT_EQ(scale->m_nWidth, 11);
        EXPECT_EQ(scale->m_nFormat, 2);
        ASSERT_NE(scale->m_pBlock, nullptr);
        EXPECT_EQ(scale->m_nBlockNumber, scale->m_pBlock->m_nNumber);
        Cancel(sheet);
    });
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().ToUtf8();

    // Seven stored: the eighth goes in, a ninth is refused before its dialog.
    for (int i = 0; i < 7; ++i)
        AddStored(i % 4, WK_SCALETIME, 1 + i % 4, 1 + 12 * (i / 4), 11, counter);
    OnDialog(chooseBlock(IDC_SCALETIME_BASE));
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        page.m_Grid.SetFocusCell(4, 13);
        Click(&page, IDC_MT_SCALETIME);
        EXPECT_EQ(Line(page, 4).size(), 2u);
        // Only column 24 is free here, too little for 11 cells, yet the box names the limit of
        // eight: the count is checked before the position.
        page.m_Grid.SetFocusCell(4, 24);
        Click(&page, IDC_MT_SCALETIME);
        Cancel(sheet);
    });
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_EQ(Boxes(), (std::vector<CString>{u"Maximun 8 scale times can be used in one message text."}));
    EXPECT_EQ(m_boxes.Boxes()[0].type & 0xF0, MB_ICONINFORMATION);
}

TEST_F(MsgTextPageTest, BarGraphsAndScaleTimesNeedABlockWithAnActualValue)
{
    // Clears bit 0x10 in every block. Both buttons then find no block to offer and must say so
    // without opening a dialog, as none is queued.
    for (CObject* o : m_pDoc->m_blockList)
        static_cast<CBlockObj*>(o)->m_byFlags &= ~0x10;
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        Click(&page, IDC_MT_BAR);
        Click(&page, IDC_MT_SCALETIME);
        Cancel(sheet);
    });
    const CString none = u"No block contains actual value in the circuit program";
    EXPECT_EQ(Boxes(), (std::vector<CString>{none, none}));
    EXPECT_EQ(m_boxes.Boxes()[0].type & 0xF0, MB_ICONSTOP);
}

TEST_F(MsgTextPageTest, AnIoStatusNameTakesTheChosenIoAndItsTwoNames)
{
    OnDialog([&](CDialog& d) {
        // The counter, as a function block: eight cells.
        auto* iosn = dynamic_cast<CIOSN*>(&d);
        ASSERT_NE(iosn, nullptr);
        // The names lie in one flat array, addressed by row * WIDGET_CELL_COLUMNS + column. This
        // is the same cell that CellText(1, 2) reads from the finished widget.
        EXPECT_EQ(iosn->m_strNames[1 * WIDGET_CELL_COLUMNS + 2], u"O");
        EXPECT_EQ(iosn->m_strNames[2 * WIDGET_CELL_COLUMNS + 3], u"N");
        // Changes one cell of the second name in the dialog's own grid. OK has to carry it over,
        // so the widget shows Y at (2, 1) while the untouched O stays.
        iosn->m_grid.SetItemText(2, 1, u"Y");
        Choose(&d, IDC_IOSN_TYPE, 6);
        const CString wanted = CString::Formatted(u"B%04d", counter->m_nNumber - 9000);
        auto* numbers = List(&d, IDC_IOSN_NUMBER);
        // The entry is found by its first five characters, the length of B and four digits, so any
        // text after the number does not matter.
        for (int i = 0; i < numbers->GetCount(); ++i)
            if (Entry(&d, IDC_IOSN_NUMBER, i).Left(5) == wanted)
                Choose(&d, IDC_IOSN_NUMBER, i);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        // Eight cells from column 17 end on column 24, the last place where the widget fits.
        page.m_Grid.SetFocusCell(4, 17);
        Click(&page, IDC_MT_IOSTATUS);
        ASSERT_EQ(Line(page, 4).size(), 1u);
        const CWidget* w = Line(page, 4)[0];
        EXPECT_EQ(w->m_nKind, WK_IOSTATUS);
        EXPECT_EQ(w->m_pBlock, counter);
        EXPECT_EQ(w->m_nWidth, 8);
        EXPECT_EQ(w->m_strFace, g_BlockKindNames[800]);
        EXPECT_EQ(w->CellText(1, 2), u"O");
        EXPECT_EQ(w->CellText(2, 1), u"Y");
        Cancel(sheet);
    });
    EXPECT_TRUE(Boxes().empty());
}
