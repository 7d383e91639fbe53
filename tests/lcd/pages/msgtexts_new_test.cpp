// The newer series' message-text page: what it shows of the block, the
// lists, texts and widgets that OK stores, both character sets, the Apply
// copy beside a running simulation and the special characters.
#include "editcommands.h"
#include "msgtextpage_fixture.h"
#include "support/overlapping_controls.h"

#include "blocks/msgtextitems.h"
#include "document/names.h"
#include "properties/allpropsheet.h"
#include "properties/pages/pagetable.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <gtest/gtest.h>

namespace {

using NewPage = CMessageTexts_New;

} // namespace

// The block is filled in before Open because the page reads it while opening. The other message
// text and set 2 get values too, so the script can tell the shown block and set from the ones that
// must stay out of view.
TEST_F(MsgTextPageTest, OpensOnTheBlocksTextsNumbersAndBlocks)
{
    text->Par2Count() = 4;
    for (CObject* o : m_pDoc->m_blockList)
        if (auto* other = dynamic_cast<CBlockMSGTEXT*>(o); other && other != text)
            other->Par2Count() = 3;
    text->m_strCells[0][1][1] = u"T";
    // Only the first half of a wide character is stored. The page has to mark cell 3 as its second
    // half by itself, which the two state checks below look for.
    text->m_strCells[0][1][2] = u"温";
    // Text in set 2 at row 2, column 5. The page opens on set 1, so the same grid cell must read
    // empty.
    text->m_strCells[1][2][5] = u"x";
    text->ParOption() = 1;
    m_pView->MarkMessageTextSlots();
    // Open returns how many property sheets came up. Comparing it with 1 matters because the
    // checks sit inside the script: if no sheet opened, none of them would run and the test would
    // pass without testing anything.
    ASSERT_EQ(Open([&](CPropertySheet& sheet, CMsgTextPageBase& base) {
                  auto& page = dynamic_cast<NewPage&>(base);
                  CGridCtrl& g = page.m_Grid;
                  // Row 0 and column 0 are headers, so 5 by 25 leaves text cells in rows 1 to 4
                  // and columns 1 to 24.
                  EXPECT_EQ(g.GetRowCount(), 5);
                  EXPECT_EQ(g.GetColumnCount(), 25);
                  EXPECT_EQ(g.GetItemText(1, 1), u"T");
                  EXPECT_TRUE(g.GetItemState(1, 2) & CELL_WIDE_FIRST);
                  EXPECT_TRUE(g.GetItemState(1, 3) & CELL_WIDE_SECOND);
                  EXPECT_EQ(g.GetItemText(2, 5), u"");
                  // 3 is the other text's; its own 4 is chosen.
                  auto* priorities = List(&page, IDC_MT_PRIORITY);
                  EXPECT_EQ(priorities->GetCount(), 15);
                  EXPECT_EQ(Entry(&page, IDC_MT_PRIORITY, priorities->GetCurSel()), u"4");
                  EXPECT_TRUE(Check(&page, IDC_MT_ACKNOWLEDGE)->GetCheck());
                  const std::vector<CString> blocks = Entries(&page, IDC_MT_BLOCKS);
                  // Program() creates six blocks but just three may be offered here, so the list
                  // must be filtered and not simply be a copy of the document's blocks.
                  ASSERT_EQ(blocks.size(), 3u);
                  // Entries carry the number without its offset of 9000, followed directly by the
                  // title: a block numbered 9001 is listed as B0001 and then its title. InsertItem
                  // in the fixture finds blocks by these first five characters.
                  EXPECT_EQ(blocks[0], CString::Formatted(u"B%04d%s", delay->m_nNumber - 9000,
                                                          GetDocumentShell().GetBlockTitle(400).GetString()));
                  EXPECT_EQ(Entries(&page, IDC_MT_OWN_ITEMS),
                            (std::vector<CString>{g_ParameterNames[0], g_ParameterNames[1], g_ParameterNames[2],
                                                  g_ParameterNames[3]}));
                  EXPECT_EQ(Text(&page, IDC_MT_SPECIAL), CString(u'\u2103'));
                  EXPECT_TRUE(Item(&page, IDC_MT_RAM)->IsWindowVisible());
                  // Set 2 is not enabled: its radio is off.
                  EXPECT_FALSE(Item(&page, IDC_MT_SET2)->IsWindowEnabled());
                  EXPECT_TRUE(ClippedTexts(&sheet).empty());
                  Cancel(sheet);
              }),
              1);
}

// Goes through the whole edit path: an OK without changes, an OK with text, an item and a bar
// graph, then Cancel and another plain OK, and finally a reload of the saved bytes. Each stage
// compares against bytes taken just before it, so the order of the stages matters.
TEST_F(MsgTextPageTest, OkStoresTypedTextsTheInsertedItemAndTheBarGraph)
{
    text->m_strCells[0][0][3] = u"H"; // a header cell, which OK leaves alone
    const std::vector<BYTE> before = SavedBytes();
    // No edit: the same bytes.
    Open([&](CPropertySheet& sheet, CMsgTextPageBase&) { Ok(sheet); });
    EXPECT_EQ(SavedBytes(), before);

    // Queued before Open because the bar graph dialog appears in the middle of the Click on
    // IDC_MT_BAR. The modal hook takes the front script at that moment and reports a failure if
    // there is none.
    OnDialog([&](CDialog& bar) {
        Choose(&bar, IDC_WIDGET_BLOCK, 0);
        SetText(&bar, IDC_BAR_WIDTH, u"5");
        bar.SendMessage(WM_COMMAND, IDOK, 0);
    });
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        page.m_Grid.SetItemText(1, 1, u"T");
        page.m_Grid.SetItemText(1, 2, u"温");
        // SetItemText writes the cell directly and does not go through typing, so the test marks
        // both halves of the wide character itself, in cells 2 and 3.
        page.m_Grid.SetItemState(1, 2, CELL_WIDE_FIRST);
        page.m_Grid.SetItemState(1, 3, CELL_WIDE_SECOND);
        // Row 0 is the header row. The Z written here must not reach the block, whose own H is
        // still expected after OK.
        page.m_Grid.SetItemText(0, 3, u"Z");
        InsertItem(page, delay, 1, 2, 3);
        page.m_Grid.SetFocusCell(3, 10);
        Click(&page, IDC_MT_BAR);
        ASSERT_EQ(Line(page, 2).size(), 1u);
        ASSERT_EQ(Line(page, 3).size(), 1u);
        Ok(sheet);
    });
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().ToUtf8();
    EXPECT_EQ(text->m_strCells[0][1][1], u"T");
    EXPECT_EQ(text->m_strCells[0][1][2], u"温");
    EXPECT_EQ(text->m_strCells[0][0][3], u"H");
    const std::vector<CWidget*> line2 = Stored(1), line3 = Stored(2);
    ASSERT_EQ(line2.size(), 1u);
    ASSERT_EQ(line3.size(), 1u);
    // The 1 passed to InsertItem is a position in the item list, not the number the widget stores.
    // The table row for block type 400 translates it: the second entry after MTI_ITEMS is the
    // stored item, which also selects the expected width.
    const int item = FindMsgTextItemRow(400)[MTI_ITEMS + 1];
    EXPECT_EQ(line2[0]->m_pBlock, delay);
    EXPECT_EQ(line2[0]->m_nItem, item);
    EXPECT_EQ(line2[0]->m_nKind, 1);
    EXPECT_EQ(line2[0]->m_nCol, 3);
    EXPECT_EQ(line2[0]->m_nWidth, MsgTextItemWidths[item]);
    EXPECT_EQ(line2[0]->m_crColor, 0x808080u);
    EXPECT_EQ(line3[0]->m_nKind, WK_BARGRAPH);
    EXPECT_EQ(line3[0]->m_nCol, 10);
    EXPECT_EQ(line3[0]->m_nWidth, 5);
    EXPECT_EQ(line3[0]->m_nFormat, 5);

    // Cancel, and OK without an edit, leave the block as it is.
    const std::vector<BYTE> saved = SavedBytes();
    Open([&](CPropertySheet& sheet, CMsgTextPageBase&) { Cancel(sheet); });
    EXPECT_EQ(SavedBytes(), saved);
    Open([&](CPropertySheet& sheet, CMsgTextPageBase&) { Ok(sheet); });
    EXPECT_EQ(SavedBytes(), saved);
    // Saved and read back: the same program.
    CZorelDoc copy;
    copy.LoadProgram(saved, u"copy.qfb");
    g_bSavingToFile = TRUE;
    // This must stay an EXPECT. A failing ASSERT would return from the test at once and leave the
    // global flag set for the tests that run after it.
    EXPECT_EQ(copy.StoreProgram(), saved);
    g_bSavingToFile = FALSE;
}

// Commits the text as an input method does, without key presses, so this covers the way wide
// characters enter the grid where typed keys are not involved.
TEST_F(MsgTextPageTest, AnInputMethodCommitTypesIntoTheCellsThatOkStores)
{
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        page.m_Grid.SetFocusCell(2, 1);
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("温度A"));
        // sendEvent delivers the event before it returns, so the cells can be checked on the next
        // line without waiting.
        QApplication::sendEvent(page.m_Grid.GetClientWidget(), &commit);
        EXPECT_EQ(page.m_Grid.GetItemText(2, 1), u"温");
        EXPECT_TRUE(page.m_Grid.GetItemState(2, 1) & CELL_WIDE_FIRST);
        // Each wide character takes two cells: 温 fills columns 1 and 2, 度 fills 3 and 4, and A
        // lands in 5.
        EXPECT_TRUE(page.m_Grid.GetItemState(2, 4) & CELL_WIDE_SECOND);
        EXPECT_EQ(page.m_Grid.GetItemText(2, 5), u"A");
        Ok(sheet);
    });
    EXPECT_EQ(text->m_strCells[0][2][1], u"温");
    EXPECT_EQ(text->m_strCells[0][2][3], u"度");
    EXPECT_EQ(text->m_strCells[0][2][5], u"A");
}

// Three sheets are opened on the same block one after another, each starting from what the
// previous OK stored: first switching between sets, then clearing the set that is not shown, then
// clearing the shown one. Reordering them would invalidate the later expectations.
TEST_F(MsgTextPageTest, BothCharacterSetsKeepTheirTextsWidgetsAndTickersAcrossSwitches)
{
    text->m_nSettings[MSGSET_SET2_ENABLED] = 1;
    text->m_nSettings[MSGSET_TICKER_MODE_SET2] = 1;
    text->m_nSettings[MSGSET_LINE3_TICKER_SET2] = 1;
    text->m_strCells[0][1][1] = u"A";
    text->m_strCells[1][1][1] = u"B";
    AddStored(0, 1, 1, 5, 4, delay);
    AddStored(5, WK_BARGRAPH, 2, 3, 6, counter);
    // Opening fits the page's copies to its grid, never the block's widgets.
    const std::vector<BYTE> stored = SavedBytes();
    Open([&](CPropertySheet& sheet, CMsgTextPageBase&) { Cancel(sheet); });
    EXPECT_EQ(SavedBytes(), stored);
    // Sets the box first and sends the notification second, the order in which a real click on a
    // check box reaches its parent.
    auto uncheck = [](CWnd* page, UINT id) {
        Check(page, id)->SetCheck(0);
        Notify(page, id, BN_CLICKED);
    };
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& base) {
        auto& page = dynamic_cast<CMessageTexts_New&>(base);
        // Typed into set 1 and not yet stored. It must vanish when set 2 is shown and return with
        // set 1, which requires the page to keep the edits of a set while the other one is on
        // display.
        page.m_Grid.SetItemText(1, 2, u"X");
        Click(&page, IDC_MT_SET2);
        EXPECT_EQ(page.m_Grid.GetItemText(1, 1), u"B");
        EXPECT_EQ(page.m_Grid.GetItemText(1, 2), u"");
        ASSERT_EQ(Line(page, 2).size(), 1u);
        EXPECT_TRUE(Line(page, 1).empty());
        EXPECT_TRUE(Check(&page, IDC_MT_BY_LINE)->GetCheck());
        EXPECT_TRUE(Check(&page, IDC_MT_LINE3)->GetCheck());
        Click(&page, IDC_MT_SET1);
        EXPECT_EQ(page.m_Grid.GetItemText(1, 2), u"X");
        EXPECT_EQ(Line(page, 1).size(), 1u);
        EXPECT_FALSE(Check(&page, IDC_MT_LINE3)->GetCheck());
        Ok(sheet);
    });
    EXPECT_EQ(text->m_strCells[0][1][2], u"X");
    EXPECT_EQ(text->m_strCells[1][1][1], u"B");
    EXPECT_EQ(Stored(0).size(), 1u);
    EXPECT_EQ(Stored(5).size(), 1u);
    EXPECT_EQ(text->m_nSettings[MSGSET_TICKER_MODE_SET2], 1);
    EXPECT_EQ(text->m_nSettings[MSGSET_LINE3_TICKER_SET2], 1);

    // Clearing the set not shown keeps the shown set's edits.
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        page.m_Grid.SetItemText(1, 3, u"Y");
        uncheck(&page, IDC_MT_SET2_ENABLE);
        EXPECT_EQ(page.m_Grid.GetItemText(1, 3), u"Y");
        EXPECT_EQ(Line(page, 1).size(), 1u);
        EXPECT_FALSE(Item(&page, IDC_MT_SET2)->IsWindowEnabled());
        Ok(sheet);
    });
    // One question was asked, and no answer had been queued for it. The deletion checked below
    // shows that the harness then lets the action go ahead; refusing needs a queued IDNO.
    EXPECT_EQ(Boxes(), (std::vector<CString>{u"The contents for this character set will be deleted.\nAre you sure?"}));
    EXPECT_EQ(text->m_strCells[0][1][3], u"Y");
    EXPECT_EQ(text->m_strCells[1][1][1], u"");
    // Clearing empties the text cells, but row 0 holds headers, and this one must still have its
    // letter afterwards.
    EXPECT_EQ(text->m_strCells[1][0][1], u"W");
    EXPECT_TRUE(Stored(5).empty());
    EXPECT_EQ(text->m_nSettings[MSGSET_SET2_ENABLED], 0);
    EXPECT_EQ(text->m_nSettings[MSGSET_TICKER_MODE_SET2], 0);

    // The last enabled set stays; No keeps everything; Yes on the shown set shows the other.
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& base) {
        auto& page = dynamic_cast<CMessageTexts_New&>(base);
        // Set 1 is the only enabled set at this point, so the page must tick the box again. Set 2
        // is enabled next, which makes clearing set 1 possible.
        uncheck(&page, IDC_MT_SET1_ENABLE);
        EXPECT_TRUE(Check(&page, IDC_MT_SET1_ENABLE)->GetCheck());
        Check(&page, IDC_MT_SET2_ENABLE)->SetCheck(1);
        Notify(&page, IDC_MT_SET2_ENABLE, BN_CLICKED);
        // Queued only now so that it answers the next uncheck, which must leave set 1 ticked and
        // shown. The uncheck after that has no answer queued and therefore goes through.
        m_boxes.QueueAnswer(IDNO);
        uncheck(&page, IDC_MT_SET1_ENABLE);
        EXPECT_TRUE(Check(&page, IDC_MT_SET1_ENABLE)->GetCheck());
        EXPECT_EQ(page.m_nShownSet, 0);
        uncheck(&page, IDC_MT_SET1_ENABLE);
        // Sets are counted from 0 here and in MSGSET_CURRENT_SET, so 1 means set 2.
        EXPECT_EQ(page.m_nShownSet, 1);
        EXPECT_TRUE(Line(page, 1).empty());
        EXPECT_FALSE(Item(&page, IDC_MT_SET1)->IsWindowEnabled());
        Ok(sheet);
    });
    EXPECT_EQ(text->m_strCells[0][1][1], u"");
    EXPECT_TRUE(Stored(0).empty());
    EXPECT_EQ(text->m_nSettings[MSGSET_CURRENT_SET], 1);
    EXPECT_EQ(text->m_nSettings[MSGSET_SET1_ENABLED], 0);
}

// Tries three cells with the picker: a free one, one covered by a widget and the second half of a
// wide character. A pick closes the picker in each case, but only the free cell may receive the
// character.
TEST_F(MsgTextPageTest, TheSpecialCharacterGoesToTheCursorUnlessAWidgetOrAWideHalfIsThere)
{
    AddStored(1, 1, 2, 5, 4, delay);
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& base) {
        auto& page = dynamic_cast<CMessageTexts_New&>(base);
        page.m_Grid.SetItemText(3, 2, u"温");
        page.m_Grid.SetItemState(3, 2, CELL_WIDE_FIRST);
        page.m_Grid.SetItemState(3, 3, CELL_WIDE_SECOND);
        Click(&page, IDC_MT_SPECIAL);
        CSpecialCharDlg* picker = page.m_pSpecialChars;
        ASSERT_NE(picker, nullptr);
        Click(&page, IDC_MT_SPECIAL); // one picker at a time
        EXPECT_EQ(page.m_pSpecialChars, picker);
        for (const CCellID at : {CCellID(1, 4), CCellID(2, 6), CCellID(3, 3)}) {
            page.m_Grid.SetFocusCell(at.row, at.col);
            // The first pass uses the picker opened above. Each pick closes it and clears the
            // page's pointer, so the later passes have to open a new one, and the pointer is read
            // from the page again instead of being reused from the local variable.
            if (!page.m_pSpecialChars)
                Click(&page, IDC_MT_SPECIAL);
            Notify(page.m_pSpecialChars, IDC_SPECIAL_CHAR_FIRST + 2, BN_CLICKED);
            EXPECT_EQ(page.m_pSpecialChars, nullptr);
        }
        EXPECT_EQ(page.m_Grid.GetItemText(1, 4), CString(u'\u2103'));
        EXPECT_EQ(page.m_Grid.GetItemText(2, 6), u"");
        EXPECT_EQ(page.m_Grid.GetItemText(3, 3), u"");
        // A press on the page dismisses the picker without inserting.
        Click(&page, IDC_MT_SPECIAL);
        page.m_Grid.SetFocusCell(4, 1);
        MSG press{};
        press.hwnd = page.GetSafeHwnd();
        press.message = WM_LBUTTONDOWN;
        // Called directly because PreTranslateMessage is run by the message loop; a message sent
        // with SendMessage would bypass it. The call is virtual, so it still reaches the page's
        // own override through the base reference.
        static_cast<CWnd&>(page).PreTranslateMessage(&press);
        EXPECT_EQ(page.m_pSpecialChars, nullptr);
        EXPECT_EQ(page.m_Grid.GetItemText(4, 1), u"");
        Cancel(sheet);
    });
}

TEST_F(MsgTextPageTest, ApplyBesideTheRunCopiesTheGridAndKeepsGraphs)
{
    CAllPropertySheet* sheet = OpenModeless(text);
    ASSERT_NE(sheet, nullptr);
    auto* page = dynamic_cast<CMessageTexts_New*>(sheet->m_pMainPage);
    ASSERT_NE(page, nullptr);
    page->m_Grid.SetItemText(4, 24, u"z");
    page->m_Grid.SetFocusCell(1, 1);
    OnDialog([](CDialog& d) { d.SendMessage(WM_COMMAND, IDOK, 0); });
    {
        // OpenModeless does not go through Open, so the hook that feeds the queued script to the
        // graph dialog is installed here. Its scope ends right after the click that needs it.
        CScopedModalHook hook([&](CWnd* wnd) {
            auto next = std::move(m_dialogs.front());
            m_dialogs.erase(m_dialogs.begin());
            next(*static_cast<CDialog*>(wnd));
        });
        Click(page, IDC_MT_GRAPH);
    }
    ASSERT_EQ(Line(*page, 1).size(), 1u);
    ParamRecordSet records;
    page->PackRecord(records);
    // The record points at the page itself instead of holding a copy, so its values can be read
    // only while the page exists.
    EXPECT_EQ(records.messageText.m_pPageNew, page);
    EXPECT_EQ(records.messageText.m_nBlockNumber, text->m_nNumber);
    IMessageTextPageValues* values = records.messageText.m_pPageNew;
    EXPECT_EQ(values->GetPageText(0, 4, 24), u"z");
    ASSERT_EQ(values->GetPageWidgets(0, 0).GetCount(), 1);
    EXPECT_EQ(static_cast<CWidget*>(values->GetPageWidgets(0, 0).GetHead())->m_nKind, WK_GRAPH);
    int window[4];
    values->GetTextWindow(&window[0], &window[1], &window[2], &window[3]);
    // The end values lie one past the last text cell: rows 1 up to but not including 5, and
    // columns 1 up to but not including 25.
    EXPECT_EQ((std::vector<int>(window, window + 4)), (std::vector<int>{1, 5, 1, 25}));
}

TEST_F(MsgTextPageTest, ASheetTallerThanTheScreenPutsItsButtonsInAColumnAtTheRight)
{
    Open([&](CPropertySheet& sheet, CMsgTextPageBase&) {
        CRect window, ok, cancel, before;
        sheet.GetWindowRect(&before);
        Button(sheet, IDOK)->GetWindowRect(&ok);
        // A screen that holds it: nothing moves.
        dynamic_cast<CAllPropertySheet&>(sheet).FitMessageTextSheetToScreen(before.Height());
        sheet.GetWindowRect(&window);
        EXPECT_EQ(window, before);
        // One pixel less than the sheet needs is enough to trigger the new layout.
        dynamic_cast<CAllPropertySheet&>(sheet).FitMessageTextSheetToScreen(before.Height() - 1);
        sheet.GetWindowRect(&window);
        // The strip holding the buttons is cut off the bottom and a column is added at the right.
        // For example, a sheet 400 wide and 500 high with a 75 wide OK button from 460 to 483 has
        // a gap of 17, so it becomes 460 high and 400 + 17 + 75 = 492 wide. This uses the old
        // position of OK, so it has to come before that rectangle is read again.
        const int gap = before.bottom - ok.bottom;
        // (the window layer may add its frame to the size asked)
        EXPECT_NEAR(window.Height(), ok.top - before.top, 4);
        EXPECT_NEAR(window.Width(), before.Width() + gap + ok.Width(), 4);
        Button(sheet, IDOK)->GetWindowRect(&ok);
        Button(sheet, IDCANCEL)->GetWindowRect(&cancel);
        EXPECT_EQ(ok.left, cancel.left);
        EXPECT_GT(cancel.top, ok.top);
        EXPECT_LE(ok.bottom, window.bottom);
        EXPECT_LE(ok.right, window.right);
        Cancel(sheet);
    });
}

// The program links these pages, so the sheet tables give the message text a
// sheet: the older page below series 0x51, the newer one from there on.
TEST(SheetTables, TheMessageTextHasThePageOfItsSeries)
{
    ASSERT_TRUE(HasBlockSheet(810));
    const struct {
        BYTE series;
        // 0x50 and 0x51 sit on either side of the change, so an off-by-one in the comparison shows
        // up here.
        bool newer;
    } rows[] = {{0x11, false}, {0x42, false}, {0x50, false}, {0x51, true}, {0x53, true}};
    for (const auto& r : rows) {
        // The page is created without a sheet to own it, so the test deletes it through the
        // unique_ptr.
        std::unique_ptr<CParamPage> page(CreateMainPage(810, r.series));
        // A BYTE would be streamed as a character; the cast prints the series as a number.
        ASSERT_NE(page, nullptr) << int(r.series);
        EXPECT_EQ(dynamic_cast<CMessageTexts_New*>(page.get()) != nullptr, r.newer) << int(r.series);
        // Checked as well as the newer class, so that a page of some third class cannot pass as
        // the older one.
        EXPECT_EQ(dynamic_cast<CMessageTexts*>(page.get()) != nullptr, !r.newer) << int(r.series);
    }
}

// Opens the sheet by a double click in the view instead of by the command, for both languages and
// three machines, since text lengths and controls differ between them.
TEST_F(MsgTextPageTest, ADoubleClickOpensThePageWhoseTextsFitInBothLanguages)
{
    for (int language : {0, 1}) {
        // The high byte is the series: 0x53 has the newer page with the RAM element, 0x52 the
        // newer page without it, and 0x41 the older page.
        for (WORD machine : {WORD(0x5388), WORD(0x5288), WORD(0x4188)}) {
            SetLanguage(language);
            m_pDoc->m_Machine.MachineType = machine;
            int opened = 0;
            CScopedModalHook hook([&](CWnd* wnd) {
                auto* sheet = dynamic_cast<CPropertySheet*>(wnd);
                ASSERT_NE(sheet, nullptr);
                ++opened;
                auto* page = Page(*sheet);
                EXPECT_EQ(dynamic_cast<CMessageTexts_New*>(page) != nullptr, machine >= 0x5100);
                // The RAM element from series 0x53 on.
                if (machine >= 0x5100) {
                    EXPECT_EQ(Item(page, IDC_MT_RAM)->IsWindowVisible(), machine >= 0x5300) << machine;
                }
                // Compared with an empty list instead of calling empty(), so that a failure prints
                // the texts that are cut off.
                EXPECT_EQ(ClippedTexts(sheet), std::vector<std::string>{}) << language << " " << machine;
                // No control of either tab covers another or leaves its page.
                for (int tab = 0; tab < sheet->GetPageCount(); ++tab) {
                    // The overlap check looks at the sheet as it stands, so each tab is made
                    // active before it is examined.
                    sheet->SetActivePage(tab);
                    EXPECT_EQ(OverlappingControls(sheet), std::vector<std::string>{}) << language << " " << machine;
                }
                sheet->PressButton(PSBTN_CANCEL);
            });
            m_pView->LeftDoubleClick(0, text->m_ptPos + CPoint(5, 5));
            EXPECT_EQ(opened, 1);
        }
    }
}

TEST_F(MsgTextPageTest, AGrownPageGrowsItsGridAndMovesTheOtherControlsRight)
{
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        auto rectOf = [&](UINT id) {
            CRect r;
            Item(&page, id)->GetWindowRect(&r);
            // Page coordinates make the rectangles before and after comparable, wherever the sheet
            // is on the screen.
            page.ScreenToClient(&r);
            return r;
        };
        const CRect grid = rectOf(IDC_MT_GRID), list = rectOf(IDC_MT_BLOCKS), grip = rectOf(IDC_MT_SIZE_GRIP);
        CRect client;
        page.GetClientRect(&client);
        // Sends the size message alone, with a client area 30 wider and 20 higher, so only the
        // page's own layout code is exercised. The grid's right and bottom edges must take up the
        // growth, the list moves right by 30 at the same size, and the grip moves by both amounts.
        page.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width() + 30, client.Height() + 20));
        EXPECT_EQ(rectOf(IDC_MT_GRID), CRect(grid.left, grid.top, grid.right + 30, grid.bottom + 20));
        EXPECT_EQ(rectOf(IDC_MT_BLOCKS), CRect(list.left + 30, list.top, list.right + 30, list.bottom));
        EXPECT_EQ(rectOf(IDC_MT_SIZE_GRIP).TopLeft(), grip.TopLeft() + CPoint(30, 20));
        EXPECT_TRUE(Item(&page, IDC_MT_SIZE_GRIP)->IsWindowVisible());
        Cancel(sheet);
    });
}

TEST_F(MsgTextPageTest, ApplyBesideTheRunStoresTheTextsAndEveryWidgetAndNothingWithoutAnEdit)
{
    AddStored(1, 1, 2, 14, 4, delay);
    // A widget as a page stores it: fitted to the grid.
    Open([&](CPropertySheet& sheet, CMsgTextPageBase&) { Ok(sheet); });
    // Taken after the OK above, so that the fitting of the widget is already part of the baseline
    // and an Apply without edits can be compared byte for byte.
    const std::vector<BYTE> before = SavedBytes();
    CAllPropertySheet* sheet = OpenModeless(text);
    ASSERT_NE(sheet, nullptr);
    auto* page = dynamic_cast<CMessageTexts_New*>(sheet->m_pMainPage);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(sheet->OnApplyNow());
    EXPECT_EQ(SavedBytes(), before);

    page->m_Grid.SetItemText(3, 24, u"z");
    page->m_Grid.SetFocusCell(1, 1);
    OnDialog([](CDialog& d) { d.SendMessage(WM_COMMAND, IDOK, 0); });
    {
        CScopedModalHook hook([&](CWnd* wnd) {
            auto next = std::move(m_dialogs.front());
            m_dialogs.erase(m_dialogs.begin());
            next(*static_cast<CDialog*>(wnd));
        });
        Click(page, IDC_MT_GRAPH);
    }
    ASSERT_TRUE(sheet->OnApplyNow());
    EXPECT_EQ(text->m_strCells[0][3][24], u"z");
    ASSERT_EQ(Stored(0).size(), 1u);
    EXPECT_EQ(Stored(0)[0]->m_nKind, WK_GRAPH);
    EXPECT_EQ(Stored(1).size(), 1u);
}

TEST_F(MsgTextPageTest, CopyCutAndPasteGoToTheGrid)
{
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        CheckEditCommandsReachTheGrid(&page, page.m_Grid);
        // Cancel, so that nothing the check leaves in the grid is stored in the block.
        Cancel(sheet);
    });
}
