// The ladder contact and coil sheet on a real ladder view: the operand
// lists by kind and series, every entry parsed back to its operand, the
// current operand selected, the function blocks that would close a loop
// left out, OK as one undo level with the operand's name and settings, and
// the Apply beside a running simulation (contact states, a coil refused an
// operand another sheet gave away, an analog output's value on a flag).
#include "blocks/ladder.h"
#include "properties/inputsimpage.h"
#include "properties/laddersheet.h"
#include "platform/ui/qtdc.h"
#include "properties/pages/ladderpage.h"
#include "resources/property_ids.h"
#include "sheet_harness.h"
#include "simulation/simpage.h"
#include "simulation/simulation_ids.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

class LadderSheetTest : public SheetHarness {
protected:
    // 700 x2, 701, 702, 703 x2, 704, 705 x2, an AND gate.
    std::vector<HarnessBlock> Program() const override
    {
        return {{700, 100, 60},  {700, 100, 140}, {701, 100, 220}, {702, 100, 300}, {703, 400, 60},
                {703, 400, 140}, {704, 400, 220}, {705, 400, 300}, {705, 400, 380}, {300, 250, 60}};
    }
    void SetUp() override
    {
        SetLanguage(0);
        OpenHost(&m_editorShell);
        m_shell.m_screen = CSize(640, 400);
        m_shell.m_nNextKind = DOC_MODE_LAD;
        m_shell.SetCurrentMachineType(0x5388);
        CZorelDoc doc;
        doc.OnNewDocument();
        doc.m_nMode = DOC_MODE_LAD;
        doc.m_Machine.MachineType = 0x5388;
        for (const HarnessBlock& b : Program()) {
            CBlockObj* block = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(b.type));
            ASSERT_NE(block, nullptr);
            block->m_ptPos = CPoint(b.x, b.y);
            ASSERT_TRUE(doc.AddBlock(block));
        }
        m_pView = SaveAndOpen(doc, m_folder.FilePath(u"program.qld"));
        ASSERT_NE(m_pView, nullptr);
        m_pDoc = m_pView->GetDocument();
        ASSERT_EQ(m_pDoc->m_nMode, DOC_MODE_LAD);
    }
    CBlockObj* Nth(int type, int n)
    {
        for (CObject* o : m_pDoc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            if (b->m_nType == type && n-- == 0)
                return b;
        }
        return nullptr;
    }
    static CPropShLadIO& Lad(CPropertySheet& sheet) { return dynamic_cast<CPropShLadIO&>(sheet); }
    static CListBox* List(CWnd* page) { return dynamic_cast<CListBox*>(Item(page, IDC_LADDER_OPERANDS)); }
    static CString Selected(CWnd* page)
    {
        CString t;
        if (CListBox* l = List(page); l && l->GetCurSel() >= 0)
            l->GetText(l->GetCurSel(), t);
        return t;
    }
    static void Choose(CWnd* page, const CString& prefix)
    {
        CListBox* l = List(page);
        const int i = l->FindString(-1, prefix);
        ASSERT_GE(i, 0) << prefix.ToUtf8();
        l->SetCurSel(i);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LADDER_OPERANDS, LBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(l->GetSafeHwnd()));
    }
    static bool Has(const std::vector<CString>& list, const char16_t* prefix)
    {
        const CString p(prefix);
        for (const CString& e : list)
            if (e.Left(p.GetLength()) == p)
                return true;
        return false;
    }
    CPropShLadIO* OpenLadModeless(CBlockObj* element)
    {
        Simulate(TRUE);
        Select(element);
        const INT_PTR before = m_pView->m_modelessLadSheets.GetCount();
        Command();
        QApplication::processEvents();
        if (m_pView->m_modelessLadSheets.GetCount() == before)
            return nullptr;
        return static_cast<CPropShLadIO*>(m_pView->m_modelessLadSheets.GetTail());
    }
    void SetSeries(BYTE series) { m_pDoc->m_Machine.MachineType = static_cast<WORD>(series << 8 | 0x88); }
};

TEST_F(LadderSheetTest, ListsByKindAndSeries)
{
    CBlockObj* make = Nth(700, 0);
    CBlockObj* coil = Nth(703, 0);
    CBlockObj* other = Nth(703, 1);
    CBlockObj* aout = Nth(705, 0);
    coil->m_nRefNumber = 1316 + 5; // M5
    other->m_nRefNumber = 600 + 3; // Q003
    struct Row {
        BYTE series;
        int fixed; // I, F, High, Low, S
        bool keys;
    };
    for (const Row& r : {Row{0x50, 256 + 2 + 16, false}, Row{0x51, 256 + 5 + 2 + 64, true}}) {
        SetSeries(r.series);
        const std::vector<CString> list = BuildLadderOperandList(m_pDoc, m_pView, make, 700, make->m_nRefNumber);
        EXPECT_EQ(Has(list, u"F0"), r.keys);
        EXPECT_EQ(list[255].Left(4), CString(u"I731"));
        // The document's coils by their operand (the inverted output on Q002,
        // Q003, M5), then the gate.
        ASSERT_GE(list.size(), static_cast<size_t>(r.fixed + 4));
        EXPECT_EQ(list[static_cast<size_t>(r.fixed)].Left(4), CString(u"Q002"));
        EXPECT_EQ(list[static_cast<size_t>(r.fixed) + 1].Left(4), CString(u"Q003"));
        EXPECT_EQ(list[static_cast<size_t>(r.fixed) + 2].Left(3), CString(u"M5["));
        EXPECT_EQ(list[static_cast<size_t>(r.fixed) + 3].Left(5), CString(u"B0000"));
        EXPECT_TRUE(Has(list, u"B0000"));
        EXPECT_FALSE(Has(list, u"RM"));
    }
    SetSeries(0x53);
    // A coil is not offered what another coil drives, but keeps its own; a
    // contact reading it takes the open connectors away.
    std::vector<CString> coils = BuildLadderOperandList(m_pDoc, m_pView, coil, 703, coil->m_nRefNumber);
    EXPECT_TRUE(Has(coils, u"M5["));
    EXPECT_FALSE(Has(coils, u"Q003"));
    EXPECT_TRUE(Has(coils, u"X0"));
    EXPECT_TRUE(Has(coils, u"RM255"));
    Nth(700, 1)->m_nRefNumber = coil->m_nNumber;
    coils = BuildLadderOperandList(m_pDoc, m_pView, coil, 703, coil->m_nRefNumber);
    EXPECT_FALSE(Has(coils, u"X"));
    // Analog outputs: AM, AQ and, from series 0x53, RAM.
    const std::vector<CString> outs = BuildLadderOperandList(m_pDoc, m_pView, aout, 705, aout->m_nRefNumber);
    EXPECT_TRUE(Has(outs, u"AM511"));
    EXPECT_TRUE(Has(outs, u"AQ703"));
    EXPECT_TRUE(Has(outs, u"RAM255"));
}

// Every entry of every kind's list, parsed back, stands for the operand
// whose search text it begins with; the numbers follow the connector
// numbering (I5 on module 2 is 100 + 2 x 32 + 5).
TEST_F(LadderSheetTest, EveryEntryParsesBackToItsOperand)
{
    for (int kind : {700, 701, 702, 703, 704, 705}) {
        CBlockObj* element = Nth(kind, 0);
        for (const CString& entry : BuildLadderOperandList(m_pDoc, m_pView, element, kind, element->m_nRefNumber)) {
            const int op = ParseLadderEntry(kind, entry, m_pDoc, -1);
            ASSERT_NE(op, -1) << entry.ToUtf8();
            const CString search = LadderSearchText(kind, op, m_pDoc);
            EXPECT_EQ(entry.Left(search.GetLength()), search) << kind << " " << entry.ToUtf8();
        }
    }
    const struct {
        int kind;
        const char16_t* entry;
        int op;
    } cases[] = {{700, u"I205[Input]", 169},  {700, u"S1.5", 1021},     {700, u"F4", 1304},      {700, u"High", 2900},
                 {702, u"AI103", 4011},       {703, u"Q115", 631},      {703, u"X127", 4927},    {705, u"AQ703", 4261},
                 {705, u"RAM7", 24007},       {704, u"RM255", 23255},   {700, u"B0012", 9012},   {700, u"Low", 1870}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseLadderEntry(c.kind, c.entry, m_pDoc, -1), c.op) << CString(c.entry).ToUtf8();
    // A contact's Q entry stands for the coil that drives it; none left: the operand stays.
    Nth(703, 0)->m_nRefNumber = 605;
    EXPECT_EQ(ParseLadderEntry(700, u"Q005", m_pDoc, 7), Nth(703, 0)->m_nNumber);
    EXPECT_EQ(ParseLadderEntry(700, u"Q006", m_pDoc, 7), 7);
}

TEST_F(LadderSheetTest, ABreakContactOnACoilOpensOnItAndOkKeepsIt)
{
    CBlockObj* coil = Nth(703, 0);
    coil->m_nRefNumber = 1316 + 5;
    CBlockObj* brk = Nth(701, 0);
    brk->m_nRefNumber = coil->m_nNumber;
    m_pDoc->m_NameMap[1316 + 5] = u"Pump";
    const int level = Level();
    ASSERT_EQ(OpenModal(brk,
                        [&](CPropertySheet& sheet) {
                            EXPECT_EQ(sheet.GetPageCount(), 2) << "no Simulation page on a coil's operand";
                            EXPECT_EQ(Selected(Lad(sheet).m_pLadIOPage).Left(3), CString(u"M5["));
                            EXPECT_EQ(Lad(sheet).m_pageComment.m_strComment, CString(u"Pump"));
                            sheet.SetActivePage(1);
                            SetText(sheet.GetActivePage(), IDC_PAGE_COMMENT_TEXT, u"Main pump");
                            sheet.PressButton(PSBTN_OK);
                        }),
              1);
    EXPECT_EQ(brk->m_nRefNumber, coil->m_nNumber);
    CString name;
    m_pDoc->m_NameMap.Lookup(1316 + 5, name);
    EXPECT_EQ(name, CString(u"Main pump"));
    EXPECT_EQ(Level(), level + 1);

    // Typing i02 selects the first I02 entry; a double click closes with OK.
    CBlockObj* make = Nth(700, 0);
    OpenModal(make, [&](CPropertySheet& sheet) {
        CWnd* page = Lad(sheet).m_pLadIOPage;
        EXPECT_EQ(sheet.GetPageCount(), 3) << "an input operand brings the Simulation page";
        SetText(page, IDC_LADDER_SEARCH, u"i02");
        EXPECT_EQ(Selected(page).Left(4), CString(u"I020"));
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LADDER_OPERANDS, LBN_DBLCLK),
                          reinterpret_cast<LPARAM>(List(page)->GetSafeHwnd()));
    });
    EXPECT_EQ(make->m_nRefNumber, 100 + 20);
    EXPECT_EQ(Level(), level + 2);
}

// "High Speed" shows for a contact on I000 to I003 (to I007 from series 0x53).
TEST_F(LadderSheetTest, HighSpeedForTheFastInputs)
{
    CBlockObj* make = Nth(700, 0);
    for (auto [series, entry, shown] : {std::tuple{BYTE(0x53), u"I006", true}, std::tuple{BYTE(0x52), u"I006", false},
                                         std::tuple{BYTE(0x52), u"I003", true}, std::tuple{BYTE(0x53), u"I100", false}}) {
        SetSeries(series);
        OpenModal(make, [&, entry = entry, shown = shown](CPropertySheet& sheet) {
            CWnd* page = Lad(sheet).m_pLadIOPage;
            Choose(page, entry);
            EXPECT_EQ(Item(page, IDC_CONNECTOR_HIGH_SPEED)->IsWindowVisible(), shown) << CString(entry).ToUtf8();
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
}

// A function block whose use would feed its own input through this contact is not offered.
TEST_F(LadderSheetTest, FunctionBlocksThatCloseALoopAreLeftOut)
{
    CBlockObj* make = Nth(700, 0);
    CBlockObj* gate = Block(9000);
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(m_pView->CreateConnection(make->m_ptPos.x + 40, make->m_ptPos.y, make, 10, gate->m_ptPos.x,
                                        gate->m_ptPos.y, gate, 0),
              nullptr);
    EXPECT_FALSE(Has(BuildLadderOperandList(m_pDoc, m_pView, make, 700, make->m_nRefNumber), u"B0000"));
    EXPECT_TRUE(Has(BuildLadderOperandList(m_pDoc, m_pView, Nth(700, 1), 700, 100), u"B0000"));
}

// Beside a running simulation: the contact follows its behaviour even while
// another sheet was opened after it, a coil cannot take an operand another
// sheet gave away meanwhile, and an analog output on a RAM takes its value at once.
TEST_F(LadderSheetTest, ApplyBesideARunningSimulation)
{
    CBlockObj* make = Nth(700, 0);
    ASSERT_EQ(make->m_nRefNumber, 100);
    CPropShLadIO* contactSheet = OpenLadModeless(make);
    ASSERT_NE(contactSheet, nullptr);
    ASSERT_NE(contactSheet->m_pSimPage, nullptr);
    CPropShLadIO* first = OpenLadModeless(Nth(703, 0));
    CPropShLadIO* second = OpenLadModeless(Nth(703, 1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(m_pView->m_pNewLadSheet, second);

    InputSimValues v = GetSimPageValues(contactSheet->m_pSimPage);
    v.behaviour = 2;
    SetSimPageValues(contactSheet->m_pSimPage, v);
    contactSheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(make->m_nContactState, 1);
    SimInputRecord stored;
    ASSERT_TRUE(m_pDoc->m_RecordMap.Lookup(100, stored));
    EXPECT_EQ(stored.nBehaviour, 2);

    // Both coil sheets offer M200; the first takes it, the second is refused.
    Choose(first->m_pLadIOPage, u"M200[");
    Choose(second->m_pLadIOPage, u"M200[");
    first->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(Nth(703, 0)->m_nRefNumber, 1316 + 200);
    const int before = Nth(703, 1)->m_nRefNumber;
    m_boxes.Clear();
    second->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(Nth(703, 1)->m_nRefNumber, before);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text,
              CString(u"Another element already stands for this operand. The element keeps its operand."));

    // An unwired analog output moved onto RAM7 shows the typed value on that apply.
    CBlockObj* aout = Nth(705, 0);
    CPropShLadIO* outSheet = OpenLadModeless(aout);
    ASSERT_NE(outSheet, nullptr);
    Choose(outSheet->m_pLadIOPage, u"RAM7[");
    EXPECT_TRUE(Item(outSheet->m_pLadIOPage, IDC_CONNECTOR_VALUE)->IsWindowVisible());
    SetText(outSheet->m_pLadIOPage, IDC_CONNECTOR_VALUE, u"321");
    outSheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(aout->m_nRefNumber, 24007);
    EXPECT_EQ(aout->m_nAnalogValue, 321);
    // On a non-flag operand the value is 0.
    Choose(outSheet->m_pLadIOPage, u"AQ002[");
    outSheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(aout->m_nAnalogValue, 0);

    m_pView->CloseParamSheets();
    EXPECT_EQ(m_pView->m_pNewLadSheet, nullptr);
    EXPECT_TRUE(m_pView->m_modelessLadSheets.IsEmpty());
}

TEST_F(LadderSheetTest, TextsFitInEnglishAndChinese)
{
    for (int language : {0, 1}) {
        SetLanguage(language);
        for (int type : {700, 702, 703, 705}) {
            OpenModal(Nth(type, 0), [&](CPropertySheet& sheet) {
                for (int page = 0; page < sheet.GetPageCount(); ++page) {
                    sheet.SetActivePage(page);
                    const std::vector<std::string> clipped = ClippedTexts(&sheet);
                    EXPECT_TRUE(clipped.empty()) << type << " " << language << " " << (clipped.empty() ? "" : clipped[0]);
                }
                sheet.PressButton(PSBTN_CANCEL);
            });
        }
        Nth(705, 0)->m_nRefNumber = 4288;
        CPropShLadIO* sheet = OpenLadModeless(Nth(705, 0));
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(Item(sheet->m_pLadIOPage, IDC_CONNECTOR_VALUE)->IsWindowVisible());
        EXPECT_TRUE(ClippedTexts(sheet).empty()) << language;
        sheet->PressButton(PSBTN_CANCEL);
        Simulate(FALSE);
    }
}

// The refusal of an operand another sheet took meanwhile speaks Chinese in a
// Chinese session.
TEST_F(LadderSheetTest, AnOperandTakenMeanwhileIsToldInChinese)
{
    SetLanguage(1);
    CScopedResourceLanguage tables(1);
    CPropShLadIO* first = OpenLadModeless(Nth(703, 0));
    CPropShLadIO* second = OpenLadModeless(Nth(703, 1));
    ASSERT_TRUE(first && second);
    Choose(first->m_pLadIOPage, u"M201");
    Choose(second->m_pLadIOPage, u"M201");
    first->PressButton(PSBTN_APPLYNOW);
    m_boxes.Clear();
    second->PressButton(PSBTN_APPLYNOW);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"另一个元件已使用此操作数。该元件保留原来的操作数。"));
}

// The operand list keeps rows 20 pixels high in the dialog's font, as its
// search edit has it, and every entry fits its row and, scrolled, the list's
// width in both languages.
TEST_F(LadderSheetTest, OperandListRowsAndFont)
{
    for (int language : {0, 1}) {
        SetLanguage(language);
        for (int type : {700, 703, 705}) {
            OpenModal(Nth(type, 0), [&](CPropertySheet& sheet) {
                CWnd* page = Lad(sheet).m_pLadIOPage;
                CListBox* list = List(page);
                ASSERT_NE(list, nullptr);
                ASSERT_GT(list->GetCount(), 0);
                EXPECT_EQ(list->GetItemHeight(0), 20);
                auto* w = qobject_cast<QListWidget*>(list->GetWidget());
                ASSERT_NE(w, nullptr);
                const std::string font = w->font().toString().toStdString();
                EXPECT_EQ(font, Item(page, IDC_LADDER_SEARCH)->GetWidget()->font().toString().toStdString());
                EXPECT_EQ(font, page->GetWidget()->font().toString().toStdString());
                const QFontMetrics fm(w->font());
                EXPECT_LE(fm.height(), 20) << language;
                for (int i = 0; i < w->count(); ++i) {
                    EXPECT_EQ(w->visualItemRect(w->item(i)).height(), 20);
                    EXPECT_LE(fm.horizontalAdvance(w->item(i)->text()),
                              w->viewport()->width() + w->horizontalScrollBar()->maximum() - 4)
                        << type << " " << language << " " << w->item(i)->text().toStdString();
                }
                sheet.PressButton(PSBTN_CANCEL);
            });
        }
    }
}

} // namespace
