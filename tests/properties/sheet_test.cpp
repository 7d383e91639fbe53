// The block property sheet through Block Properties on a real view: modal
// while editing (OK one undo level, Cancel nothing), modeless in simulation
// (Apply changes the running block at once), the name rules, refused values,
// help, captions and texts that fit in English and Chinese.
#include "sheet_harness.h"

#include "properties/pages/logicpage.h"
#include "resources/property_ids.h"

#include <QTest>

namespace {

using SheetTest = SheetHarness;

// Gives null for a sheet that is not a CAllPropertySheet. SetText passes that null on to Item, so
// a wrong sheet shows up as a failed "control" assertion there.
CParamPage* MainPage(CPropertySheet& sheet)
{
    auto* all = dynamic_cast<CAllPropertySheet*>(&sheet);
    return all ? all->m_pMainPage : nullptr;
}

TEST_F(SheetTest, ModalOkIsOneUndoLevelAndCancelChangesNothing)
{
    // The script runs while the modal sheet is open, inside the command, and has to close the
    // sheet itself. The count of 1 proves that it ran at all; otherwise expectations inside a
    // script would be skipped silently.
    CBlockObj* gate = FirstOfType(300);
    const std::vector<BYTE> before = SavedBytes();
    const int level = Level();

    // Cancel after edits: not a byte changes, no level.
    EXPECT_EQ(OpenModal(gate,
                        [&](CPropertySheet& sheet) {
                            SetText(MainPage(sheet), IDC_PAGE_BLOCK_NAME, u"GATE1");
                            sheet.PressButton(PSBTN_CANCEL);
                        }),
              1);
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_EQ(Level(), level);
    // Checked on its own because the changed marks are not part of SavedBytes.
    EXPECT_FALSE(gate->m_bModified);

    // OK: the name and the comment reach the block in one level.
    OpenModal(gate, [&](CPropertySheet& sheet) {
        EXPECT_EQ(sheet.GetPageCount(), 2);
        EXPECT_FALSE(Visible(sheet, ID_APPLY_NOW));
        EXPECT_TRUE(Visible(sheet, IDOK));
        EXPECT_TRUE(Visible(sheet, IDHELP));
        SetText(MainPage(sheet), IDC_PAGE_BLOCK_NAME, u"GATE1");
        auto& all = dynamic_cast<CAllPropertySheet&>(sheet);
        // The comment page is made active before its edit is filled: in MFC a property page gets
        // its window, and so its controls, only when it is first shown.
        sheet.SetActivePage(&all.m_pageComment);
        SetText(&all.m_pageComment, IDC_PAGE_COMMENT_TEXT, u"first\r\nsecond");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(gate->m_strName, CString(u"GATE1"));
    EXPECT_EQ(gate->m_strComment, CString(u"first\r\nsecond"));
    EXPECT_TRUE(gate->m_bModified);
    // Both pages were edited, yet one OK adds a single level.
    EXPECT_EQ(Level(), level + 1);
}

// A modal OK or a modeless Apply without edits leaves what Save writes as it
// was; the same edit by both ways gives the same bytes.
TEST_F(SheetTest, RoundTripAndBothWaysGiveTheSameBytes)
{
    for (int type : {300, 604, 603}) {
        CBlockObj* block = FirstOfType(type);
        const std::vector<BYTE> before = SavedBytes();
        OpenModal(block, [](CPropertySheet& sheet) { sheet.PressButton(PSBTN_OK); });
        // OK marks the block as changed even when nothing was edited, while the bytes compared
        // next stay equal because they leave the mark out.
        EXPECT_TRUE(block->m_bModified) << type;
        EXPECT_EQ(SavedBytes(), before) << type;

        CAllPropertySheet* sheet = OpenModeless(block);
        ASSERT_NE(sheet, nullptr) << type;
        sheet->PressButton(PSBTN_APPLYNOW);
        EXPECT_EQ(SavedBytes(), before) << type;
        // Apply leaves the sheet open, so it is closed here. OpenModeless also switched simulation
        // on, and it must be off again or the next kind's OpenModal would get a modeless sheet.
        sheet->PressButton(PSBTN_CANCEL);
        Simulate(FALSE);
    }

    CBlockObj* gate = FirstOfType(300);
    const std::vector<BYTE> start = SavedBytes();
    OpenModal(gate, [&](CPropertySheet& sheet) {
        SetText(MainPage(sheet), IDC_PAGE_BLOCK_NAME, u"Valve");
        sheet.PressButton(PSBTN_OK);
    });
    const std::vector<BYTE> modal = SavedBytes();
    EXPECT_NE(modal, start);
    // Undoing the modal edit gives the modeless way the same starting bytes. This is an assertion
    // because comparing the two results means nothing if the starts differ.
    m_pView->UndoEdit();
    ASSERT_EQ(SavedBytes(), start);
    // Looked up again so that the rest does not depend on the old pointer surviving the undo.
    gate = FirstOfType(300);
    CAllPropertySheet* sheet = OpenModeless(gate);
    ASSERT_NE(sheet, nullptr);
    SetText(sheet->m_pMainPage, IDC_PAGE_BLOCK_NAME, u"Valve");
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(SavedBytes(), modal);
}

TEST_F(SheetTest, ModelessApplyRenamesTheRunningBlockAtOnce)
{
    CBlockObj* gate = FirstOfType(300);
    const int level = Level();
    CAllPropertySheet* sheet = OpenModeless(gate);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->m_nBlockNumber, gate->m_nNumber);
    // The casts give the braced list one element type, which the loop needs. Unlike in the modal
    // sheet, Apply is visible here.
    for (UINT id : {UINT(IDOK), UINT(IDCANCEL), ID_APPLY_NOW, UINT(IDHELP)})
        EXPECT_TRUE(Visible(*sheet, id)) << id;

    SetText(sheet->m_pMainPage, IDC_PAGE_BLOCK_NAME, u"Pump");
    sheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(gate->m_strName, CString(u"Pump"));
    EXPECT_TRUE(gate->m_bModified);
    EXPECT_EQ(gate->m_nDisplayState, -2);
    EXPECT_EQ(Level(), level + 1);
    // Apply without an edit still takes a level.
    sheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(Level(), level + 2);

    // The same block gets no second sheet.
    EXPECT_EQ(OpenModeless(gate), nullptr);
    // The null above only says that the list did not grow; the count of 1 shows that one sheet is
    // still open.
    EXPECT_EQ(m_pView->m_modelessSheets.GetCount(), 1);

    // Cancel closes without applying; earlier applies stay.
    SetText(sheet->m_pMainPage, IDC_PAGE_BLOCK_NAME, u"Other");
    sheet->PressButton(PSBTN_CANCEL);
    // No events are run between the press and this check, so the sheet has to leave the list
    // during PressButton itself. The old pointer is not used after this; a new sheet is fetched
    // below.
    EXPECT_EQ(m_pView->m_modelessSheets.GetCount(), 0);
    EXPECT_EQ(gate->m_strName, CString(u"Pump"));

    // OK applies and closes; Esc closes.
    sheet = OpenModeless(gate);
    ASSERT_NE(sheet, nullptr);
    SetText(sheet->m_pMainPage, IDC_PAGE_BLOCK_NAME, u"Fan");
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(gate->m_strName, CString(u"Fan"));
    EXPECT_EQ(m_pView->m_modelessSheets.GetCount(), 0);
    sheet = OpenModeless(gate);
    ASSERT_NE(sheet, nullptr);
    // The key goes to the name edit, not to the sheet, so Esc must also work while a child control
    // has the input. Events are run before the count in case the closing is posted.
    QTest::keyClick(sheet->m_pMainPage->GetDlgItem(IDC_PAGE_BLOCK_NAME)->GetWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(m_pView->m_modelessSheets.GetCount(), 0);
}

TEST_F(SheetTest, StoppingClosesEverySheet)
{
    ASSERT_NE(OpenModeless(FirstOfType(300)), nullptr);
    ASSERT_NE(OpenModeless(FirstOfType(604)), nullptr);
    ASSERT_NE(OpenModeless(FirstOfType(603)), nullptr);
    EXPECT_EQ(m_pView->m_modelessSheets.GetCount(), 3);
    // TearDown calls this again, so it also has to cope with an empty list.
    m_pView->CloseParamSheets();
    EXPECT_EQ(m_pView->m_modelessSheets.GetCount(), 0);
    EXPECT_EQ(m_pView->m_pNewParamSheet, nullptr);
}

// A refused value keeps the page with its edits: Apply sends nothing, and a
// modeless OK does not close the sheet.
TEST_F(SheetTest, ARefusedValueKeepsThePage)
{
    CBlockObj* gate = FirstOfType(300);
    // Written straight to the block before the level is read, so it is no undoable edit and gives
    // the refused value something to leave untouched.
    gate->m_strName = u"Old";
    const int level = Level();
    CAllPropertySheet* sheet = OpenModeless(gate);
    ASSERT_NE(sheet, nullptr);
    // Text the program sets is not cut by the edit's limit; the exchange refuses it.
    SetText(sheet->m_pMainPage, IDC_PAGE_BLOCK_NAME, u"NINECHARS");
    sheet->PressButton(PSBTN_OK);
    // Asserted, since the next line indexes the first box.
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Please enter no more than 8 characters."));
    EXPECT_EQ(m_pView->m_modelessSheets.GetCount(), 1);
    EXPECT_EQ(Text(sheet->m_pMainPage, IDC_PAGE_BLOCK_NAME), CString(u"NINECHARS"));
    EXPECT_EQ(gate->m_strName, CString(u"Old"));
    EXPECT_EQ(Level(), level);

    m_boxes.Clear();
    // The refused modeless sheet is still open at this point and is closed in TearDown. Only the
    // mode changes, so that the command now opens a modal sheet.
    Simulate(FALSE);
    OpenModal(gate, [&](CPropertySheet& modal) {
        SetText(MainPage(modal), IDC_PAGE_BLOCK_NAME, u"NINECHARS");
        modal.PressButton(PSBTN_OK);
        EXPECT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_TRUE(modal.GetSafeHwnd() != nullptr);
        // The refused OK left the sheet open, so the script has to end it with Cancel.
        modal.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(gate->m_strName, CString(u"Old"));
}

TEST_F(SheetTest, TheNameKeepsEightCharactersBelowCode128)
{
    // U+00A9 is code 169, above 127, so it is dropped and four characters become three.
    EXPECT_EQ(FilterBlockName(u"Ab\u00A9c"), CString(u"Abc"));
    OpenModal(FirstOfType(300), [&](CPropertySheet& sheet) {
        CWnd* edit = Item(MainPage(sheet), IDC_PAGE_BLOCK_NAME);
        ASSERT_NE(edit, nullptr);
        QWidget* w = edit->GetWidget();
        w->setFocus();
        // The literal is split before the c because a hex escape takes every hex digit that
        // follows, and "\xA9c" would read as one escape.
        QTest::keyClicks(w, QString::fromUtf8("Ab\xC2\xA9" "c"));
        EXPECT_EQ(Text(MainPage(sheet), IDC_PAGE_BLOCK_NAME), CString(u"Abc"));
        // Emptied first, or "Abc" would use up three of the eight places. Of the ten letters typed
        // next, the first eight stay.
        SetText(MainPage(sheet), IDC_PAGE_BLOCK_NAME, CString());
        QTest::keyClicks(w, QStringLiteral("ABCDEFGHIJ"));
        EXPECT_EQ(Text(MainPage(sheet), IDC_PAGE_BLOCK_NAME), CString(u"ABCDEFGH"));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// From 256 named function blocks on, only a named block keeps an editable name.
TEST_F(SheetTest, TheNameEditFollowsThe256NameRule)
{
    struct Case {
        int named;
        const char16_t* own;
        BOOL enabled;
    } cases[] = {{255, u"", TRUE}, {256, u"", FALSE}, {256, u"Own", TRUE}};
    for (const Case& c : cases) {
        int n = 0;
        CBlockObj* gate = FirstOfType(300);
        for (CObject* o : m_pDoc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            // Names left on other blocks would count towards the total, and the loop below can
            // only add to it.
            if (b != gate && CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2)
                b->m_strName.Empty();
        }
        while (m_pDoc->CountNamedFunctionBlocks() < c.named) {
            CBlockObj* extra = CDiagramViewBase::CreateBlockByType(301);
            // Spreads the extra blocks over 20 columns, 5 apart: n = 23 gives x = 400 + 3 * 5 =
            // 415. The number goes up only in the Format call after this.
            extra->m_ptPos = CPoint(400 + (n % 20) * 5, 200);
            extra->m_strName.Format(u"N%d", n++);
            ASSERT_TRUE(m_pDoc->AddBlock(extra));
        }
        // Set after the filling loop, so "Own" comes on top of the 256 names already counted. The
        // gate is unnamed while each case fills up.
        gate->m_strName = c.own;
        OpenModal(gate, [&](CPropertySheet& sheet) {
            EXPECT_EQ(Item(MainPage(sheet), IDC_PAGE_BLOCK_NAME)->IsWindowEnabled(), c.enabled)
                << c.named << " " << CString(c.own).ToUtf8();
            sheet.PressButton(PSBTN_CANCEL);
        });
        // The next case counts from a clean document again.
        for (POSITION pos = m_pDoc->m_blockList.GetHeadPosition(); pos;) {
            // GetNext moves pos on before the removal, so pos stays valid when the node at the
            // saved position goes.
            POSITION at = pos;
            auto* b = static_cast<CBlockObj*>(m_pDoc->m_blockList.GetNext(pos));
            if (b->m_nType == 301) {
                m_pDoc->m_blockList.RemoveAt(at);
                // RemoveAt only unlinks the pointer; a CObList does not delete its objects. The
                // harness program has no block of type 301, so just the extra ones are removed.
                delete b;
            }
        }
    }
}

TEST_F(SheetTest, CaptionsHelpAndTheCommandsState)
{
    struct Case {
        int type;
        const char16_t* caption;
        const char16_t* help;
    } cases[] = {
        {300, u"B0000 [AND]", u"BSC\\AND"},
        {604, u"High [Status 1 (high)]", u"IO\\Permanent logical levels"},
        {603, u"Low [Status 0 (low)]", u"IO\\Permanent logical levels"},
    };
    for (const Case& c : cases) {
        CBlockObj* block = FirstOfType(c.type);
        // Cleared for each kind, so the one page expected below comes from this sheet's Help
        // button.
        m_editorShell.m_pages.clear();
        OpenModal(block, [&](CPropertySheet& sheet) {
            CString caption;
            sheet.GetWindowText(caption);
            EXPECT_EQ(caption, CString(c.caption));
            sheet.PressButton(PSBTN_HELP);
            sheet.PressButton(PSBTN_CANCEL);
        });
        ASSERT_EQ(m_editorShell.m_pages.size(), 1u) << c.type;
        EXPECT_EQ(m_editorShell.m_pages[0], CString(c.help));
    }
    // A kind whose page is not there yet gets no sheet; online test disables the command.
    Select(FirstOfType(300));
    EXPECT_TRUE(CommandEnabled());
    m_pView->m_nEditMode = EDIT_MODE_ONLINE_TEST;
    EXPECT_FALSE(CommandEnabled());
    // Back to select mode first, so that the last check is decided by the missing block and not by
    // the online test.
    m_pView->m_nEditMode = EDIT_MODE_SELECT;
    m_pView->ClearSelection(0);
    m_pView->m_pCurBlock = nullptr;
    EXPECT_FALSE(CommandEnabled());
}

TEST_F(SheetTest, ADoubleClickOpensTheSheet)
{
    CBlockObj* gate = FirstOfType(300);
    m_pView->m_pCurComment = nullptr;
    int opened = 0;
    // The hook is set up by hand because OpenModal would send the menu command, and here the
    // double click must open the sheet.
    CScopedModalHook hook([&](CWnd* wnd) {
        ++opened;
        dynamic_cast<CPropertySheet*>(wnd)->PressButton(PSBTN_CANCEL);
    });
    // The gate stands at (300, 100), so the click lands at (305, 105).
    m_pView->LeftDoubleClick(0, gate->m_ptPos + CPoint(5, 5));
    EXPECT_EQ(opened, 1);
}

// No text of a sheet is cut off, in English and in Chinese.
TEST_F(SheetTest, NoTextIsClippedInEitherLanguage)
{
    for (int language : {0, 1}) {
        SetLanguage(language);
        for (int type : {300, 604}) {
            OpenModal(FirstOfType(type), [&](CPropertySheet& sheet) {
                auto& all = dynamic_cast<CAllPropertySheet&>(sheet);
                for (int page = 0; page < sheet.GetPageCount(); ++page) {
                    // Only visible texts are checked, so each page is brought to the front and its
                    // events are run before the check.
                    sheet.SetActivePage(page);
                    QApplication::processEvents();
                    EXPECT_EQ(ClippedTexts(&sheet), std::vector<std::string>{}) << language << " " << type;
                }
                if (language == 1 && all.m_pMainPage) {
                    // A sheet left in English could pass the clipping check too; comparing with
                    // the map's entry proves that the Chinese texts were on show.
                    EXPECT_EQ(Text(all.m_pMainPage, IDC_PAGE_BLOCK_NAME_LABEL), *g_ChineseTextMap.Find(1371));
                }
                if (language == 1) {
                    EXPECT_EQ(Text(&sheet, IDOK), *g_ChineseTextMap.Find(1));
                }
                sheet.PressButton(PSBTN_CANCEL);
            });
        }
        // OpenModal selects a block and resets the current comment, so the comment is selected
        // here and RunModal is called directly.
        SelectComment(Comment());
        RunModal([&](CPropertySheet& sheet) {
            QApplication::processEvents();
            EXPECT_EQ(ClippedTexts(&sheet), std::vector<std::string>{}) << language;
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
}

} // namespace
