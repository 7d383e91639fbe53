// The connector pages on a real view: the numbers offered (free ones and the
// block's own, by module and series), the label parsed back into the block
// number, "High Speed" only for the fast inputs, the flag page's note and
// value, the Simulation page of the inputs, and modal OK against Apply.
#include "app/appglobals.h"
#include "blocks/connectors.h"
#include "editor/paramrecords.h"
#include "properties/pages/connectorpages.h"
#include "resources/app_ids.h"
#include "resources/property_ids.h"
#include "sheet_harness.h"
#include "simulation/simpage.h"
#include "simulation/simulation_ids.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Exercises the pages on which a connector block gets its module and number. A test picks a block
// from the diagram laid out by Program, may set the machine series first because the offered
// numbers depend on it, and works the two lists in a modal sheet or beside a running simulation.
// It then checks the block's number, its reference number, the saved bytes or the messages shown.
// Label parsing is also tested directly on blocks that belong to no document, and the last test
// puts its own main window in place to catch commands.
class ConnectorPageTest : public SheetHarness {
protected:
    // There are two inputs (600) and two flags (607), so that one of each pair holds a number the
    // other must not be offered. The first input gets number 100 and the second 101.
    std::vector<HarnessBlock> Program() const override
    {
        return {{600, 100, 60},  {600, 100, 140}, {605, 400, 60},  {607, 400, 140}, {607, 400, 220},
                {610, 100, 220}, {602, 100, 300}, {601, 400, 300}, {608, 250, 300}, {300, 250, 60}};
    }
    static CParamPage* Page(CPropertySheet& sheet) { return dynamic_cast<CAllPropertySheet&>(sheet).m_pMainPage; }
    // Gives null when the control is missing or is no combo box; Entries and Selected then return
    // nothing instead of failing.
    static CComboBox* List(CWnd* page, UINT id) { return dynamic_cast<CComboBox*>(Item(page, id)); }
    static std::vector<CString> Entries(CWnd* page, UINT id)
    {
        std::vector<CString> out;
        CComboBox* list = List(page, id);
        for (int i = 0; list && i < list->GetCount(); ++i) {
            CString t;
            list->GetLBText(i, t);
            out.push_back(t);
        }
        return out;
    }
    // An empty result means that no entry is selected, or that there is no such list.
    static CString Selected(CWnd* page, UINT id)
    {
        CString t;
        if (CComboBox* list = List(page, id); list && list->GetCurSel() >= 0)
            list->GetLBText(list->GetCurSel(), t);
        return t;
    }
    // Setting the selection from code sends no notification, so CBN_SELCHANGE is sent by hand to
    // make the page react. The search compares whole entries, so "M1" does not find "M12". A
    // failed ASSERT leaves this helper but not the calling test.
    static void Choose(CWnd* page, UINT id, const CString& text)
    {
        CComboBox* list = List(page, id);
        ASSERT_NE(list, nullptr);
        const int i = list->FindStringExact(-1, text);
        ASSERT_GE(i, 0) << CString(text).ToUtf8();
        list->SetCurSel(i);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(page, id)->GetSafeHwnd()));
    }
    // Counts from 0 in the order of the document's list. The counter goes down only on a block of
    // the right type, because && skips the second half otherwise. Null means there are too few
    // such blocks.
    CBlockObj* NthOfType(int type, int n)
    {
        for (CObject* o : m_pDoc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            if (b->m_nType == type && n-- == 0)
                return b;
        }
        return nullptr;
    }
    // The series is the high byte of the machine type, so 0x53 gives 0x5388. Set it before opening
    // a sheet, since the tests expect the lists to follow the series in force at that moment.
    void SetSeries(BYTE series) { m_pDoc->m_Machine.MachineType = static_cast<WORD>(series << 8 | 0x88); }
};

// Every entry a list offers, parsed back with its module, names the block
// number the document computes from kind, module and number.
TEST_F(ConnectorPageTest, EveryEntryParsesBackToItsBlockNumber)
{
    // The second number is the block number that belongs to index 0 of the kind.
    struct Row {
        int type, first;
    };
    for (const Row& r : {Row{600, 100}, Row{605, 600}, Row{608, 4000}, Row{609, 4230}}) {
        // The block is never added to the document, so the test owns it and deletes it below.
        CBlockObj* block = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(r.type));
        const ConnectorNumbering* n = FindConnectorNumbering(r.type);
        ASSERT_NE(n, nullptr);
        // With every number marked free, the lists must offer the kind's full set.
        const std::vector<IndexState> free(static_cast<size_t>(n->count), IndexState::Free);
        int seen = 0;
        for (int m = 0; m < 8; ++m) {
            for (const CString& e : OfferedModuleNumbers(*n, free, m, 0x53)) {
                const int index = ConnectorIndexOfLabel(block, e, g_ModuleNames[m]);
                // As long as each module offers perModule entries, seen % perModule is the place
                // within the module. With 32 inputs to a module, I5 on module 2 must give 2 * 32 +
                // 5 = 69.
                EXPECT_EQ(r.first + index, r.first + m * n->perModule + seen % n->perModule) << CString(e).ToUtf8();
                ++seen;
            }
        }
        // Together the eight modules must offer as many entries as the kind has numbers, with none
        // left out.
        EXPECT_EQ(seen, n->count) << r.type;
        delete block;
    }
    struct Flag {
        int type, first;
    };
    // These kinds are parsed with an empty module name, so the text of entry i alone has to lead
    // back to i.
    for (const Flag& f : {Flag{602, 1000}, Flag{606, 4800}, Flag{607, 1316}, Flag{610, 4288}, Flag{611, 1300},
                          Flag{612, 23000}, Flag{613, 24000}}) {
        CBlockObj* block = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(f.type));
        const ConnectorNumbering* n = FindConnectorNumbering(f.type);
        for (int i = 0; i < n->count; ++i)
            ASSERT_EQ(ConnectorIndexOfLabel(block, ConnectorEntryText(*n, i), CString()), i) << f.type;
        delete block;
    }
    // The labels of the edge cases: I5 on Ext.2 is index 69 (block 169), S1.5 is 21;
    // a module name that is not one of the eight adds nothing.
    CBlockObj* input = CDiagramViewBase::CreateBlockByType(600);
    CBlockObj* bit = CDiagramViewBase::CreateBlockByType(602);
    EXPECT_EQ(ConnectorIndexOfLabel(input, u"I5", u"Ext.2"), 69);
    EXPECT_EQ(ConnectorIndexOfLabel(input, u"I5", u"Ext.9"), 5);
    // A module's inputs end at I31; a number past the end gives -1 and does not run on into the
    // next module.
    EXPECT_EQ(ConnectorIndexOfLabel(input, u"I32", u"Main"), -1);
    // Each group has sixteen bits, so S1.5 is 1 * 16 + 5 = 21.
    EXPECT_EQ(ConnectorIndexOfLabel(bit, u"S1.5", CString()), 21);
    delete input;
    delete bit;
}

// A module lists 32 inputs, less those held by other blocks. The second input therefore sees 31 on
// Main, its own I1 among them, and all 32 on Ext.2, where no block sits.
TEST_F(ConnectorPageTest, InputPageOffersFreeNumbersAndOkRenumbersAsOneStep)
{
    CBlockObj* first = NthOfType(600, 0);
    CBlockObj* second = NthOfType(600, 1);
    ASSERT_EQ(first->m_nNumber, 100);
    ASSERT_EQ(second->m_nNumber, 101);
    const int level = Level();
    OpenModal(second, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        ASSERT_NE(dynamic_cast<CConstantsIOPar*>(page), nullptr);
        EXPECT_EQ(sheet.GetPageCount(), 3) << "Parameter, Comment, Simulation";
        EXPECT_EQ(Text(page, IDC_CONNECTOR_NUMBER_LABEL), CString(u"Input Number:"));
        const std::vector<CString> numbers = Entries(page, IDC_CONNECTOR_NUMBER);
        ASSERT_EQ(numbers.size(), 31u) << "I0 is the other input's";
        EXPECT_EQ(numbers.front(), CString(u"I1"));
        EXPECT_EQ(Selected(page, IDC_CONNECTOR_NUMBER), CString(u"I1"));
        EXPECT_EQ(Entries(page, IDC_CONNECTOR_MODULE).size(), 8u);
        EXPECT_EQ(Selected(page, IDC_CONNECTOR_MODULE), CString(u"Main"));
        // Another module keeps the number text when it offers it.
        Choose(page, IDC_CONNECTOR_NUMBER, u"I5");
        // A new module refills the number list, and I5 stays selected because Ext.2 offers it as
        // well.
        Choose(page, IDC_CONNECTOR_MODULE, u"Ext.2");
        EXPECT_EQ(Selected(page, IDC_CONNECTOR_NUMBER), CString(u"I5"));
        EXPECT_EQ(Entries(page, IDC_CONNECTOR_NUMBER).size(), 32u);
        sheet.PressButton(PSBTN_OK);
    });
    // The first input number is 100 and the index of I5 on Ext.2 is 2 * 32 + 5 = 69. The block
    // takes both, and keeps the bare label without its module.
    EXPECT_EQ(second->m_nNumber, 169);
    EXPECT_EQ(second->m_nRefNumber, 69);
    EXPECT_EQ(second->m_strModule, CString(u"I5"));
    EXPECT_EQ(Level(), level + 1);

    // Below series 0x51 a module offers I0 to I15, and Cancel changes nothing.
    SetSeries(0x50);
    const std::vector<BYTE> before = SavedBytes();
    OpenModal(first, [&](CPropertySheet& sheet) {
        const std::vector<CString> numbers = Entries(Page(sheet), IDC_CONNECTOR_NUMBER);
        // All sixteen are there: the block's own I0, and I1 too, which became free when the other
        // input moved to Ext.2.
        ASSERT_EQ(numbers.size(), 16u);
        EXPECT_EQ(numbers.back(), CString(u"I15"));
        Choose(Page(sheet), IDC_CONNECTOR_NUMBER, u"I7");
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(SavedBytes(), before);
}

// "High Speed" shows the document's setting for I0 to I3 of the main module
// (I4 to I7 from series 0x53) and the block keeps the flag only on I0 to I3,
// whichever way the page was left.
TEST_F(ConnectorPageTest, HighSpeedOnlyForTheFastInputsOfTheMainModule)
{
    CBlockObj* input = NthOfType(600, 1);
    // All eight settings are on, so a hidden box or a cleared flag in the cases below can only
    // come from the series, the module or the number.
    m_pDoc->m_Settings.HighSpeedInputs.SetSize(8);
    for (int i = 0; i < 8; ++i)
        m_pDoc->m_Settings.HighSpeedInputs[i] = 1;
    // The two results are kept apart because they can differ: with series 0x53, I6 shows the box
    // but the block does not keep the flag.
    struct Case {
        BYTE series;
        const char16_t* module;
        const char16_t* number;
        BOOL shown;
        BOOL stored;
    };
    const Case cases[] = {
        {0x53, u"Main", u"I2", TRUE, TRUE},   {0x53, u"Main", u"I6", TRUE, FALSE},
        {0x52, u"Main", u"I6", FALSE, FALSE}, {0x53, u"Main", u"I9", FALSE, FALSE},
        {0x53, u"Ext.1", u"I2", FALSE, FALSE}, {0x51, u"Main", u"I3", TRUE, TRUE},
    };
    for (const Case& c : cases) {
        SetSeries(c.series);
        // Clears what the case before may have stored, so a TRUE afterwards was written by this
        // OK.
        static_cast<CBlockIn*>(input)->m_bHighSpeed = 0;
        OpenModal(input, [&](CPropertySheet& sheet) {
            CParamPage* page = Page(sheet);
            // The module comes first, because choosing it refills the number list. An earlier case
            // leaves the block on Ext.1, so Main has to be chosen explicitly as well.
            Choose(page, IDC_CONNECTOR_MODULE, c.module);
            Choose(page, IDC_CONNECTOR_NUMBER, c.number);
            EXPECT_EQ(Item(page, IDC_CONNECTOR_HIGH_SPEED)->IsWindowVisible(), c.shown) << CString(c.number).ToUtf8();
            EXPECT_EQ(Item(page, IDC_CONNECTOR_HIGH_SPEED_NOTE)->IsWindowVisible(), c.shown);
            // The box reports the document's setting and stays disabled even where it is shown.
            EXPECT_FALSE(Item(page, IDC_CONNECTOR_HIGH_SPEED)->IsWindowEnabled());
            sheet.PressButton(PSBTN_OK);
        });
        EXPECT_EQ(static_cast<CBlockIn*>(input)->m_bHighSpeed, c.stored) << CString(c.number).ToUtf8();
    }
    // The running input: the same rule through Apply.
    SetSeries(0x53);
    CAllPropertySheet* sheet = OpenModeless(input);
    ASSERT_NE(sheet, nullptr);
    Choose(sheet->m_pMainPage, IDC_CONNECTOR_MODULE, u"Main");
    // I7 is the case where the box is visible and the flag must still end up 0. The change to I1
    // on the same sheet then has to turn it on.
    Choose(sheet->m_pMainPage, IDC_CONNECTOR_NUMBER, u"I7");
    EXPECT_TRUE(Item(sheet->m_pMainPage, IDC_CONNECTOR_HIGH_SPEED)->IsWindowVisible());
    sheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(input->m_nNumber, 107);
    EXPECT_EQ(static_cast<CBlockIn*>(input)->m_bHighSpeed, 0);
    Choose(sheet->m_pMainPage, IDC_CONNECTOR_NUMBER, u"I1");
    sheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(static_cast<CBlockIn*>(input)->m_bHighSpeed, 1);
    CString caption;
    sheet->GetWindowText(caption);
    // The caption follows the number just applied, I1, while the sheet stays open.
    EXPECT_EQ(caption, CString(u"I001[Input]"));
}

// Covers the flags, the shift register bits and the cursor key, whose pages have no module to
// choose in these checks.
TEST_F(ConnectorPageTest, OtherConnectorsOfferTheirFreeNumbers)
{
    CBlockObj* flag = NthOfType(607, 1);
    OpenModal(flag, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        ASSERT_NE(dynamic_cast<CConstantsPar*>(page), nullptr);
        EXPECT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(Text(page, IDC_CONNECTOR_NUMBER_LABEL), CString(u"Flag Number:"));
        const std::vector<CString> numbers = Entries(page, IDC_CONNECTOR_NUMBER);
        // There are 512 flags, and M0 belongs to the other flag block.
        EXPECT_EQ(numbers.size(), 511u);
        EXPECT_EQ(numbers.front(), CString(u"M1"));
        EXPECT_EQ(Selected(page, IDC_CONNECTOR_NUMBER), CString(u"M1"));
        // The note is reached through the page's member because it is not looked up by a control
        // id here.
        auto* note = dynamic_cast<CConstantsPar*>(page)->m_pNoteStatic;
        ASSERT_NE(note, nullptr);
        CString text;
        note->GetWindowText(text);
        EXPECT_EQ(text, CString(u"M511 = Message Character Set Flag"));
        EXPECT_FALSE(Item(page, IDC_CONNECTOR_VALUE)->IsWindowVisible());
        Choose(page, IDC_CONNECTOR_NUMBER, u"M12");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(flag->m_nNumber, 1316 + 12);
    EXPECT_EQ(flag->m_nRefNumber, 12);

    // Shift register bits: S0.0 to S0.15 below series 0x51, S3.15 from it.
    for (auto [series, last] : {std::pair{BYTE(0x50), u"S0.15"}, std::pair{BYTE(0x51), u"S3.15"}}) {
        SetSeries(series);
        // The init capture gives the lambda a variable of its own, since C++17 does not let a
        // lambda capture a structured binding directly.
        OpenModal(FirstOfType(602), [&, last = last](CPropertySheet& sheet) {
            EXPECT_EQ(Entries(Page(sheet), IDC_CONNECTOR_NUMBER).back(), CString(last));
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
    // A cursor key has no number to choose.
    const int keyNumber = FirstOfType(601)->m_nNumber;
    OpenModal(FirstOfType(601), [&](CPropertySheet& sheet) {
        EXPECT_EQ(Text(Page(sheet), IDC_CONNECTOR_NUMBER_LABEL), CString());
        EXPECT_TRUE(Entries(Page(sheet), IDC_CONNECTOR_NUMBER).empty());
        // OK with an empty number list must not renumber the key.
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(FirstOfType(601)->m_nNumber, keyNumber);
}

// Two running sheets chose one flag number: the second Apply keeps its block's
// number and says so in the session's language.
TEST_F(ConnectorPageTest, ANumberTakenMeanwhileIsToldInTheSessionsLanguage)
{
    // The second round uses M6, because M5 stays with the first block after round one.
    struct Row {
        int language;
        const char16_t* number;
        const char16_t* message;
    } rows[] = {
        {0, u"M5", u"Another block already has this number. The block keeps its number."},
        {1, u"M6", u"另一个功能块已使用此编号。该功能块保留原来的编号。"},
    };
    for (const Row& r : rows) {
        SetLanguage(r.language);
        CScopedResourceLanguage tables(r.language);
        // Both sheets are open before either is applied, so both lists still offer the number and
        // both can choose it. The clash can only be noticed at Apply.
        CAllPropertySheet* first = OpenModeless(NthOfType(607, 0));
        CAllPropertySheet* second = OpenModeless(NthOfType(607, 1));
        ASSERT_TRUE(first && second);
        Choose(first->m_pMainPage, IDC_CONNECTOR_NUMBER, r.number);
        Choose(second->m_pMainPage, IDC_CONNECTOR_NUMBER, r.number);
        first->PressButton(PSBTN_APPLYNOW);
        // Read after the first Apply and before the second, to show that the refused Apply leaves
        // the number alone.
        const int before = NthOfType(607, 1)->m_nNumber;
        m_boxes.Clear();
        second->PressButton(PSBTN_APPLYNOW);
        EXPECT_EQ(NthOfType(607, 1)->m_nNumber, before);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u) << r.language;
        EXPECT_EQ(m_boxes.Boxes()[0].text, CString(r.message));
        // Closes both sheets, so the next round opens new ones in its own language with fresh
        // lists.
        m_pView->CloseParamSheets();
    }
}

// An unwired analog flag takes its value from the page in simulation only.
TEST_F(ConnectorPageTest, AnalogFlagValueInSimulation)
{
    CBlockObj* flag = FirstOfType(610);
    flag->m_nAnalogValue = 77;
    // Outside the simulation the value box stays hidden, even though the block already holds 77.
    OpenModal(flag, [&](CPropertySheet& sheet) {
        EXPECT_FALSE(Item(Page(sheet), IDC_CONNECTOR_VALUE)->IsWindowVisible());
        sheet.PressButton(PSBTN_CANCEL);
    });
    CAllPropertySheet* sheet = OpenModeless(flag);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(Item(sheet->m_pMainPage, IDC_CONNECTOR_VALUE)->IsWindowVisible());
    EXPECT_EQ(Text(sheet->m_pMainPage, IDC_CONNECTOR_VALUE), CString(u"77"));
    // 40000 is above 32767, so Apply shows the prompt. The sheet stays open, and the same box then
    // accepts -123.
    SetText(sheet->m_pMainPage, IDC_CONNECTOR_VALUE, u"40000");
    m_boxes.Clear();
    sheet->PressButton(PSBTN_APPLYNOW);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Please enter an integer between -32767 and 32767."));
    SetText(sheet->m_pMainPage, IDC_CONNECTOR_VALUE, u"-123");
    sheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(flag->m_nAnalogValue, -123);
    sheet->PressButton(PSBTN_CANCEL);

    // A running cursor key has no number to apply, and keeps the comment applied.
    CBlockObj* key = FirstOfType(601);
    const int number = key->m_nNumber;
    CAllPropertySheet* keySheet = OpenModeless(key);
    ASSERT_NE(keySheet, nullptr);
    // Page 1 is the Comment tab, between Parameter at 0 and Simulation at 2 on the inputs' sheets.
    keySheet->SetActivePage(1);
    SetText(keySheet->GetActivePage(), IDC_PAGE_COMMENT_TEXT, u"Up");
    m_boxes.Clear();
    keySheet->PressButton(PSBTN_APPLYNOW);
    // The key's empty number list must not be reported as a clash or a missing choice, or the
    // comment could not be applied.
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(key->m_strComment, CString(u"Up"));
    EXPECT_EQ(key->m_nNumber, number);
    keySheet->PressButton(PSBTN_CANCEL);
}

// The Simulation page of an input: a frequency with automatic range runs
// 0..9999, a reversed range turns round with the value inside it; modal OK
// and Apply leave the same bytes.
TEST_F(ConnectorPageTest, SimulationPageRulesAlikeModalAndApplied)
{
    CBlockObj* input = NthOfType(600, 0);
    // One lambda serves both routes, so a difference in the saved bytes can only come from OK
    // against Apply.
    auto edit = [&](CPropertySheet& sheet) {
        sheet.SetActivePage(2);
        CPropertyPage* sim = sheet.GetActivePage();
        ASSERT_NE(dynamic_cast<CSimulation*>(sim), nullptr);
        sim->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SIM_FREQUENCY, BN_CLICKED),
                         reinterpret_cast<LPARAM>(Item(sim, IDC_SIM_FREQUENCY)->GetSafeHwnd()));
        // SetCheck changes the box without telling the page, so the click is sent separately. The
        // range is released before the limits are typed, because the automatic range would set its
        // own.
        dynamic_cast<CButton*>(Item(sim, IDC_SIM_AUTO_RANGE))->SetCheck(BST_UNCHECKED);
        sim->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SIM_AUTO_RANGE, BN_CLICKED),
                         reinterpret_cast<LPARAM>(Item(sim, IDC_SIM_AUTO_RANGE)->GetSafeHwnd()));
        // Minimum and maximum are reversed on purpose, and 50 lies outside the range either way.
        SetText(sim, IDC_SIM_MIN, u"500");
        SetText(sim, IDC_SIM_MAX, u"100");
        SetText(sim, IDC_SIM_VALUE, u"50");
    };
    const std::vector<BYTE> start = SavedBytes();
    OpenModal(input, [&](CPropertySheet& sheet) {
        edit(sheet);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(input->m_nPar[27], 3);
    EXPECT_EQ(input->m_bAutoRange, 0);
    // 500 and 100 change places, giving 100 to 500, and the value 50 is raised to the new minimum
    // of 100.
    EXPECT_EQ(input->m_nSimMin, 100);
    EXPECT_EQ(input->m_nSimMax, 500);
    EXPECT_EQ(input->m_nSimValue, 100);
    const std::vector<BYTE> modal = SavedBytes();
    EXPECT_NE(modal, start);

    m_pView->UndoEdit();
    // Undo replaces the blocks, so the pointer is fetched again by number before it is used.
    input = Block(100);
    ASSERT_EQ(SavedBytes(), start);
    CAllPropertySheet* sheet = OpenModeless(input);
    ASSERT_NE(sheet, nullptr);
    edit(*sheet);
    sheet->PressButton(PSBTN_APPLYNOW);
    // Apply also writes the corrected numbers back into the boxes, so the open page shows what the
    // block now holds.
    EXPECT_EQ(Text(sheet->GetActivePage(), IDC_SIM_MIN), CString(u"100"));
    EXPECT_EQ(Text(sheet->GetActivePage(), IDC_SIM_VALUE), CString(u"100"));
    sheet->PressButton(PSBTN_CANCEL);
    // The simulation is ended first, so that both sets of bytes are taken from a document in
    // editing state.
    Simulate(FALSE);
    EXPECT_EQ(SavedBytes(), modal);
}

// Every page of the connectors, with its Simulation page, shows its whole
// texts in English and Chinese, also in simulation with the value shown.
TEST_F(ConnectorPageTest, TextsFitInEnglishAndChinese)
{
    SetSeries(0x53);
    for (int language : {0, 1}) {
        SetLanguage(language);
        for (int type : {600, 605, 607, 608, 601}) {
            OpenModal(FirstOfType(type), [&](CPropertySheet& sheet) {
                // Each tab is brought to the front before its texts are measured, so the Comment
                // and Simulation pages are covered too.
                for (int page = 0; page < sheet.GetPageCount(); ++page) {
                    sheet.SetActivePage(page);
                    const std::vector<std::string> clipped = ClippedTexts(&sheet);
                    EXPECT_TRUE(clipped.empty()) << type << " " << language << " " << (clipped.empty() ? "" : clipped[0]);
                }
                sheet.PressButton(PSBTN_CANCEL);
            });
        }
        // The analog outputs' buttons and the analog flag's value.
        CBlockObj* aq = CDiagramViewBase::CreateBlockByType(609);
        aq->m_ptPos = CPoint(500, 380);
        ASSERT_TRUE(m_pDoc->AddBlock(aq));
        OpenModal(aq, [&](CPropertySheet& sheet) {
            EXPECT_TRUE(Item(Page(sheet), IDC_IO_AQ_STOP_MODE)->IsWindowVisible());
            const std::vector<std::string> clipped = ClippedTexts(&sheet);
            EXPECT_TRUE(clipped.empty()) << language << " " << (clipped.empty() ? "" : clipped[0]);
            sheet.PressButton(PSBTN_CANCEL);
        });
        // The flag's value box is hidden in a modal sheet, so its texts can only be checked beside
        // the simulation.
        CAllPropertySheet* sheet = OpenModeless(FirstOfType(610));
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(ClippedTexts(sheet).empty()) << language;
        sheet->PressButton(PSBTN_CANCEL);
        // Back to editing before the next language opens its modal sheets.
        Simulate(FALSE);
    }
}

// The I/O page shows the module's picture at the bitmap's size, inside the
// page and clear of every other control.
TEST_F(ConnectorPageTest, IoPageShowsTheModulePicture)
{
    for (int language : {0, 1}) {
        SetLanguage(language);
        OpenModal(FirstOfType(600), [&](CPropertySheet& sheet) {
            CParamPage* page = Page(sheet);
            CWnd* picture = Item(page, IDC_IO_MODULE_PICTURE);
            ASSERT_NE(picture, nullptr);
            // The picture is checked on the Qt label behind the control, where the pixmap and its
            // size can be read.
            auto* label = qobject_cast<QLabel*>(picture->GetWidget());
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->isVisibleTo(page->GetWidget())) << language;
            const QPixmap pm = label->pixmap();
            ASSERT_FALSE(pm.isNull()) << language;
            EXPECT_EQ(pm.size(), QSize(60, 48));
            // Equal sizes mean that the picture is neither scaled nor cut off.
            EXPECT_EQ(label->size(), pm.size());
            // Not a blank: the body's grey and the display's green are drawn.
            const QImage img = pm.toImage();
            EXPECT_EQ(img.pixelColor(30, 10), QColor(0xC0, 0xC0, 0xC0));
            EXPECT_EQ(img.pixelColor(20, 18), QColor(0x00, 0xA0, 0x00));
            // The geometry is in the parent's coordinates, which is what the page's own rectangle
            // and the other children's geometry use as well.
            const QRect area = label->geometry();
            EXPECT_TRUE(page->GetWidget()->rect().contains(area)) << language;
            for (const QObject* o : page->GetWidget()->children()) {
                const auto* w = qobject_cast<const QWidget*>(o);
                // Children that are not widgets come out of the cast as null, and hidden controls
                // may share the picture's place.
                if (w && w != label && w->isVisibleTo(page->GetWidget())) {
                    EXPECT_FALSE(area.intersects(w->geometry())) << language << " " << w->metaObject()->className();
                }
            }
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
}

} // namespace

namespace {

// A main window that records the start page each Properties command finds.
class CStartPageMain : public CFrameWnd, public IPropertiesStartPage {
public:
    void SetPropertiesStartPage(int page) override { m_nPage = page; }
    // Records the page that was set and puts it back to 0, so a second command without a new start
    // page would record 0. Other commands go on to the frame.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) != ID_FILE_PROPERTIES)
            return CFrameWnd::OnCommand(wParam, lParam);
        m_opened.push_back(m_nPage);
        m_nPage = 0;
        return TRUE;
    }
    int m_nPage = 0;
    std::vector<int> m_opened;
};

// Both analog-output buttons open the program Properties on its Parameter page.
TEST_F(ConnectorPageTest, AnalogOutputButtonsOpenPropertiesOnTheParameterPage)
{
    SetSeries(0x53);
    CBlockObj* aq = CDiagramViewBase::CreateBlockByType(609);
    aq->m_ptPos = CPoint(500, 380);
    ASSERT_TRUE(m_pDoc->AddBlock(aq));
    // Allocated with new and not deleted here, because a CFrameWnd deletes itself when its window
    // is destroyed. m_opened must therefore be read before DestroyWindow.
    auto* main = new CStartPageMain;
    ASSERT_TRUE(main->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    // The application's main window is replaced for the duration of the sheet, so that the page's
    // command reaches the recording frame.
    CWnd* oldMain = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = main;
    OpenModal(aq, [&](CPropertySheet& sheet) {
        for (UINT id : {IDC_IO_AQ_STOP_MODE, IDC_IO_AQ_RANGE_TYPE})
            Page(sheet)->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                                     reinterpret_cast<LPARAM>(Item(Page(sheet), id)->GetSafeHwnd()));
        sheet.PressButton(PSBTN_CANCEL);
    });
    // Restored before the frame is destroyed, so the application never points at a deleted window.
    AfxGetApp()->m_pMainWnd = oldMain;
    // The second 2 shows that each button sets the page itself, since the first command put it
    // back to 0.
    EXPECT_EQ(main->m_opened, (std::vector<int>{2, 2}));
    main->DestroyWindow();
}

} // namespace
