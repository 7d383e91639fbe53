// The Hardware page: the blocks an older series cannot take (one offending
// block per rule, the first in list order is named), the page's flow with
// the sheet's OK, and what moving a program to another series changes.
#include "progprops_fixture.h"

#include "app/seriesname.h"
#include "blocks/kinds/comm.h"
#include "comm/dialogs/hardwarecheck.h"
#include "document/kindseams.h"
#include "resources/progprops_ids.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <string>
#include <vector>

namespace {

using HardwareTest = ProgPropsFixture;

// Version items of the tree.
constexpr int kTovak = 1, kKelda = 5, kSorin = 7, kVaneo = 9, kUlmar = 11;

// One row breaks one rule: a block of the given type, changed by setup, must draw exactly the
// expected text. A null setup means that the type alone is enough to be refused; name serves only
// to label a failing row.
struct Rule {
    const char* name;
    int type;
    std::function<void(CBlockObj*)> setup;
    const char16_t* expected;
};

// The device name is fixed at B1.XX whatever item is the target, so a message that quotes the
// device reads the same for all targets a row is checked against.
std::string Check(CZorelDoc& doc, int from, int to) { return U8(CheckProgramAgainstHardware(doc, from, to, u"B1.XX")); }

TEST_F(HardwareTest, OlderSeriesRulesNameTheOffendingBlock)
{
    // The reference row points a block at this object and its lambda captures it by reference, so
    // it has to be declared ahead of the table and outlive the loop.
    CBlockObj dummy;
    // In the shift bit rows the bit index splits by 16 into the two figures of the name: 16 gives
    // 1 and 0, hence S1.0, and the contact's 1035, less 1000, is 35, which gives 2 and 3, hence
    // S2.3. The yearly rows fill in the parameters step by step: each sets right what the row
    // before was refused for, so that the next check is the one that speaks.
    const Rule rules[] = {
        {"function key", 611, nullptr, u"F0 [TD Function key] : Not supported!"},
        {"shift bit 16", 602, [](CBlockObj* b) { b->m_nNumber = 1016, b->m_nRefNumber = 16; },
         u"S1.0 [Shift register bit] : Block number too high!"},
        {"input I16", 600, [](CBlockObj* b) { b->m_nNumber = 116, b->m_nRefNumber = 16; },
         u"I016 [Input] : Block number too high!"},
        {"output Q8", 605, [](CBlockObj* b) { b->m_nNumber = 608, b->m_nRefNumber = 8; },
         u"Q08 [Output] : Block number too high!"},
        {"astronomical clock", 412, nullptr, u"B0000[Astronomical clock] : Not supported!"},
        {"newer function", 820, nullptr, u"B0000[Analog filter] : Not supported!"},
        {"data log", 911, nullptr, u"L0[Data Log] : Not supported!"},
        {"reference", 402, [&](CBlockObj* b) { b->m_pRefBlock[2] = &dummy; },
         u"B0000[On-/Off-Delay] : The reference is not supported by this device B1.XX"},
        {"weekly pulse", 410, [](CBlockObj* b) { b->ParPulse() = 1; }, u"B0000 : The pulse function is not available"},
        {"yearly range", 411, [](CBlockObj* b) { b->ParOnYear() = 2001; },
         u"B0000:Year range function is not available. On year must be  2000 and Off year must be 2099."},
        {"yearly mode", 411, [](CBlockObj* b) { b->ParOnYear() = 2000, b->ParOffYear() = 2099, b->ParYearly() = 0; },
         u"B0000 : Yearly mode must be selected."},
        {"yearly pulse", 411,
         [](CBlockObj* b) { b->ParOnYear() = 2000, b->ParOffYear() = 2099, b->ParYearly() = 1, b->ParPulse() = 1; },
         u"B0000 : The pulse function is not available"},
        {"counter start", 800, [](CBlockObj* b) { b->StartValue() = 5; },
         u"B0000[Up/Down Counter] : The start value cannot be used"},
        {"hours", 801, [](CBlockObj* b) { b->m_nPar[15] = 1; }, u"B0000[Hours Counter] : Cannot convert time to hours"},
        {"watchdog", 806, [](CBlockObj* b) { b->SetKindValue(KindValue::SetA, 1), b->SetKindValue(KindValue::SetB, 2); },
         u"B0000[Analog watchdog] : The two threshold settings must be equal"},
        {"shift register", 812, [](CBlockObj* b) { b->m_nPar[25] = 1; },
         u"B0000[Shift Register] : Only the first shift register can be used."},
        {"message text", 810, nullptr, u"B0000[Message texts] : Rich Text Format not supported."},
        {"make contact", 700, [](CBlockObj* b) { b->m_nRefNumber = 1035; },
         u"S2.3 [Shift register bit] : Block number too high!"},
    };
    for (const Rule& r : rules) {
        // A new program for each row: the check names the first offender in list order, so a block
        // left from an earlier row would hide the one under test.
        NewProgram(0x5388);
        CBlockObj* b = Add(r.type);
        ASSERT_NE(b, nullptr) << r.name;
        // Calling an empty std::function throws, so rows without a setup have to be skipped here.
        if (r.setup)
            r.setup(b);
        // The whole text is compared, so the block's printed name and the reason are both pinned
        // down, not merely the fact of a refusal.
        EXPECT_EQ(Check(*m_doc, kVaneo, kTovak), U8(r.expected)) << r.name;
        // The older series' series item is checked too; newer choices are not.
        EXPECT_EQ(Check(*m_doc, kVaneo, 0), U8(r.expected)) << r.name;
        // The same block in the same state must pass towards the newer series, which shows that
        // the target decides and not the block by itself.
        EXPECT_TRUE(Check(*m_doc, kVaneo, kUlmar).empty()) << r.name;
        // Takes the pointer to the local dummy out of the program again, so that no block goes on
        // referring to an object that ends with this test.
        for (int p = 0; p < 4; ++p)
            b->m_pRefBlock[p] = nullptr;
    }
}

TEST_F(HardwareTest, NewestSeriesRulesNameTheOffendingBlock)
{
    // Retentive flags turn up here in two notations. The flag blocks carry the bare index, 7 for
    // RM7, while the ladder blocks and the data log items carry an offset one: 23002 is RM2, 23004
    // is RM4, 24005 is RAM5 and 24001 is RAM1.
    const Rule rules[] = {
        {"Modbus TCP", 828, nullptr, u"B0000[Modbus TCP Read] : Not supported!"},
        {"constant", 890, nullptr, u"B0000[Const] : Not supported!"},
        {"retentive flag", 612, [](CBlockObj* b) { b->m_nRefNumber = 7; }, u"RM7[Retentive Flag] : Not supported!"},
        {"retentive analog flag", 613, [](CBlockObj* b) { b->m_nRefNumber = 3; },
         u"RAM3[Retentive Analog Flag] : Not supported!"},
        {"Modbus read on RAM", 813, [](CBlockObj* b) { dynamic_cast<CBlockMR*>(b)->m_nLocalArea = 2; },
         u"B0000[Modbus Read] : The RM/RAM function is not available!"},
        {"Modbus write on RM", 814, [](CBlockObj* b) { dynamic_cast<CBlockMR*>(b)->m_nLocalArea = 3; },
         u"B0000[Modbus Write] : The RM/RAM function is not available!"},
        {"array statistics", 844, [](CBlockObj* b) { b->m_nPar[6] = 3; },
         u"B0000[Data array Max/Min/Avg] : The RAM(Analog Retentive Flag) function is not available!"},
        {"CRC16", 856, [](CBlockObj* b) { b->m_nPar[6] = 1; },
         u"B0000[CRC16] : The RAM(Analog Retentive Flag) function is not available!"},
        {"data log of a retentive flag", 911,
         [](CBlockObj* b) {
             // Three items in a deliberate order: I1 is acceptable, RM4 is the first that is not,
             // and RAM1 would be an offender of the other sort. The expected text speaks of RM, so
             // the first offending item decides the message.
             auto* log = dynamic_cast<IDataLogItems*>(b);
             log->AppendItem(u"I1", u"", 101, 0, nullptr);
             log->AppendItem(u"RM4", u"", 23004, 0, nullptr);
             log->AppendItem(u"RAM1", u"", 24001, 0, nullptr);
         },
         u"L0[Data Log] : The RM(Retentive Flag) function is not available!"},
        {"ladder analog output", 705, [](CBlockObj* b) { b->m_nRefNumber = 24005; },
         u"RAM5[Analog output] : Not supported!"},
        {"relay coil", 703, [](CBlockObj* b) { b->m_nRefNumber = 23002; }, u"RM2[Relay coil] : Not supported!"},
    };
    for (const Rule& r : rules) {
        NewProgram(0x6188);
        CBlockObj* b = Add(r.type);
        ASSERT_NE(b, nullptr) << r.name;
        if (r.setup)
            r.setup(b);
        // Two different starting items with targets below kUlmar must give the same text, and the
        // last check moves to kUlmar itself, where the block is accepted.
        EXPECT_EQ(Check(*m_doc, kUlmar, kSorin), U8(r.expected)) << r.name;
        EXPECT_EQ(Check(*m_doc, kVaneo, 8), U8(r.expected)) << r.name;
        EXPECT_TRUE(Check(*m_doc, kVaneo, kUlmar).empty()) << r.name;
    }
}

// Covers what one-block programs cannot show: which of several offenders is named, a block kind
// that is refused in both directions, and a starting series from which no target is refused.
TEST_F(HardwareTest, OnlyTheFirstOffendingBlockInListOrderIsNamedAndOlderProgramsMoveFreely)
{
    Add(402); // passes
    // Types 810 and 611 are both refused for kTovak, as the first table shows. The text block was
    // added first, so it is the one named, and the 611 block goes unmentioned.
    CBlockObj* text = Add(810);
    Add(611);
    // Block numbers start at 9000 in memory and at 0 in messages: 9001 is printed as B0001. The
    // expected text is built from the number Add assigned, so the test does not depend on how many
    // numbers were used up before.
    EXPECT_EQ(Check(*m_doc, kVaneo, kTovak), U8(CString::Formatted(u"B%04d[Message texts] : Rich Text Format not supported.",
                                                                   text->m_nNumber - 9000)));
    // A WiFi block leaves only with the Sorin series.
    NewProgram(0x5288);
    // An acceptable block ahead of the WiFi block, so that the name in the message has to come
    // from the offender and not from the head of the list.
    Add(300);
    CBlockObj* wifi = Add(824);
    ASSERT_NE(wifi, nullptr);
    const std::string wifiText = U8(CString::Formatted(u"B%04d%s : Not supported!", wifi->m_nNumber - 9000,
                                                       GetBlockKindName(824).GetString()));
    // Unlike the rules in the tables, this one works both ways: the older kKelda and the newer
    // kUlmar refuse the block alike, and staying on kSorin is accepted.
    EXPECT_EQ(Check(*m_doc, kSorin, kKelda), wifiText);
    EXPECT_EQ(Check(*m_doc, kSorin, kUlmar), wifiText);
    EXPECT_TRUE(Check(*m_doc, kSorin, kSorin).empty());
    // The oldest series is never refused anything.
    NewProgram(0x1188);
    // Each of these two is refused in the tables above when the program starts from a newer
    // series. Starting from kTovak, all twelve tree items, series and version items alike, must
    // return an empty text.
    Add(810);
    Add(828);
    for (int to = 0; to < 12; ++to)
        EXPECT_TRUE(Check(*m_doc, kTovak, to).empty()) << to;
}
// The status bar's series label as the main frame shows it.
class SeriesShell : public CDocumentShell {
public:
    // Keeps all names in the order shown instead of just the last, so that comparing with a list
    // of one entry also proves that the name was announced exactly once.
    void ShowSeriesName(const CString& name) override { m_shown.push_back(U8(name)); }
    std::vector<std::string> m_shown;
};

// Activates the page before handing it out, so that scripts work on the tree of the page that is
// showing. It has to be called inside the script, while the sheet is open.
CSelectHardware& Hardware(CPropertiesPropSh& sheet)
{
    sheet.SetActivePage(&sheet.m_pageHardware);
    return sheet.m_pageHardware;
}
// The item is an index into m_hItems, the same numbering as the constants at the top: 0 and 2 are
// series items, 1 and 5 are version items beneath a series.
void Choose(CSelectHardware& page, int item) { page.m_tree.SelectItem(page.m_hItems[item]); }
BOOL OkEnabled(CPropertySheet& sheet) { return sheet.GetDlgItem(IDOK)->IsWindowEnabled(); }

// The resource box has three states, and OK follows them: a version that can take the program
// shows the resources and enables OK, one that cannot shows the refusal, and a series item shows
// nothing. The last two disable OK.
TEST_F(HardwareTest, ChoosingASeriesShowsItsResourcesOrTheFirstBlockItCannotTake)
{
    CBlockObj* text = Add(810);
    ASSERT_NE(text, nullptr);
    const std::string refused = U8(CString::Formatted(u"B%04d[Message texts] : Rich Text Format not supported.",
                                                      text->m_nNumber - 9000));
    const std::string resources = U8(HardwareResourcesText());
    Run(
        [&](CPropertiesPropSh& sheet) {
            // Run is given a 1 after the script, and the sheet is expected to stand on the
            // Hardware page already, so this script does not go through Hardware().
            CSelectHardware& page = *dynamic_cast<CSelectHardware*>(sheet.GetActivePage());
            HTREEITEM selected = page.m_tree.GetSelectedItem();
            ASSERT_NE(selected, nullptr);
            // The program's type 0x5388 is preselected as a version item. Its own text is just the
            // version; the series name is the text of its parent.
            EXPECT_EQ(U8(page.m_tree.GetItemText(selected)), "C1.XX");
            EXPECT_EQ(U8(page.m_tree.GetItemText(page.m_tree.GetParentItem(selected))), "Vaneo Series");
            EXPECT_EQ(U8(Text(&page, IDC_HW_RESOURCES)), resources);
            EXPECT_TRUE(OkEnabled(sheet));
            // Each resource stands on its own line, its value at the same tab stop.
            auto* edit = qobject_cast<QPlainTextEdit*>(page.GetDlgItem(IDC_HW_RESOURCES)->GetWidget());
            ASSERT_NE(edit, nullptr);
            std::vector<int> valueAt;
            for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
                const QString line = b.text();
                // Only lines of the form name, tab, value are measured. A line with a comma is a
                // list and may wrap, so neither its line count nor its tab position is checked.
                if (!line.contains(u'\t') || line.contains(u','))
                    continue; // the lists of blocks wrap where they must
                EXPECT_EQ(b.layout()->lineCount(), 1) << line.toStdString();
                QTextCursor at(b);
                // Puts the cursor on the first character after the last tab, so that the x of its
                // rectangle is where the value starts on screen, in pixels.
                at.setPosition(b.position() + int(line.lastIndexOf(u'\t')) + 1);
                valueAt.push_back(edit->cursorRect(at).x());
            }
            // Without the count the comparison below would pass on an empty or shortened list, and
            // front() needs at least one element.
            ASSERT_EQ(valueAt.size(), 13u);
            for (int x : valueAt)
                EXPECT_EQ(x, valueAt.front());

            // The order makes the button change state in both directions: it goes off for the
            // refusal, stays off on a series item, comes on, goes off and comes on again. A
            // handler that only ever disabled OK would fail at kUlmar.
            const struct {
                int item;
                std::string box;
                bool ok;
            } steps[] = {{kTovak, refused, false}, {0, "", false}, {kUlmar, resources, true}, {2, "", false},
                         {kKelda, resources, true}};
            for (const auto& s : steps) {
                Choose(page, s.item);
                EXPECT_EQ(U8(Text(&page, IDC_HW_RESOURCES)), s.box) << s.item;
                EXPECT_EQ(OkEnabled(sheet), s.ok) << s.item;
            }
            sheet.PressButton(PSBTN_CANCEL);
        },
        1);
    // Five choices were made on the page, but the sheet was cancelled, so the document must still
    // have its old type.
    EXPECT_EQ(m_doc->m_Machine.MachineType, 0x5388);

    // A WiFi block stays with the Sorin series.
    NewProgram(0x5288);
    Add(824);
    Run([&](CPropertiesPropSh& sheet) {
        CSelectHardware& page = Hardware(sheet);
        Choose(page, kKelda);
        EXPECT_FALSE(OkEnabled(sheet));
        EXPECT_NE(U8(Text(&page, IDC_HW_RESOURCES)).find("Not supported!"), std::string::npos);
        Choose(page, kSorin);
        EXPECT_TRUE(OkEnabled(sheet));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// Sets up blocks with values the move has to change, confirms the sheet, and then checks three
// things: what the shell was told, that the document counts as changed, and what the saved bytes
// contain.
TEST_F(HardwareTest, MovingToTheNewerSeriesAdaptsTheBlocksAndIsSaved)
{
    SeriesShell shell;
    CScopedDocumentShell scope(&shell);
    NewProgram(0x5188);
    CBlockObj* yearly = Add(411);
    // All four values differ from those expected after the move, 2000, 2099, 1 and 0, so a field
    // that was skipped would show.
    yearly->ParOnYear() = 2005, yearly->ParOffYear() = 2010, yearly->ParYearly() = 0, yearly->ParPulse() = 1;
    CBlockObj* watchdog = Add(806);
    watchdog->SetKindValue(KindValue::SetA, 1);
    // The two thresholds must end up equal. SetA starts at 1 and is expected to read 2 afterwards,
    // so it is SetA that takes over the value of SetB.
    watchdog->SetKindValue(KindValue::SetB, 2);
    CBlockObj* write = Add(814);
    write->m_nSource[8] = 52;
    write->m_nPar[8] = 4;
    CBlockObj* shift = Add(812);
    shift->m_nPar[25] = 3;
    // Four inputs with just index 2 set: after the move the array has eight entries, index 2 is
    // still 1 and the last new one is 0, so it was extended and not rebuilt.
    m_doc->m_Settings.HighSpeedInputs.SetSize(4);
    m_doc->m_Settings.HighSpeedInputs.SetAt(2, 1);
    // Called after the whole setup, so that IsModified and the level measured next reflect the
    // move alone and not the preparation.
    AsOpened();
    const int level = Level();

    // A double click on a version item confirms the sheet.
    Run([&](CPropertiesPropSh& sheet) {
        CSelectHardware& page = Hardware(sheet);
        Choose(page, kVaneo);
        // The notification goes straight to the page, with the tree as its sender. The script
        // presses no button, so the sheet has to be ended by the page's own handling of the double
        // click.
        NMHDR hdr{&page.m_tree, IDC_HW_TREE, NM_DBLCLK};
        page.SendMessage(WM_NOTIFY, IDC_HW_TREE, reinterpret_cast<LPARAM>(&hdr));
    });
    EXPECT_EQ(shell.m_shown, std::vector<std::string>{"Vaneo Series C1.XX"});
    EXPECT_EQ(shell.GetCurrentMachineType(), 0x5388);
    EXPECT_TRUE(m_doc->IsModified());
    // However many blocks and settings were adapted, the move counts as a single step.
    EXPECT_EQ(Level(), level + 1);

    // What Save writes, read back.
    CZorelDoc saved;
    // A second document is loaded from the bytes, so the checks below concern what was really
    // written and not the objects still in memory.
    saved.LoadProgram(Bytes(), u"saved.qfb");
    EXPECT_EQ(saved.m_Machine.MachineType, 0x5388);
    EXPECT_EQ(saved.m_Machine.MachineVersion, 0xC100);
    EXPECT_EQ(U8(saved.m_Machine.strSeriesName), "Vaneo Series C1.XX");
    // Returns the first block of the type, which is enough as the program was given one of each.
    // The return type is spelled out because the two return statements would otherwise deduce
    // different types.
    const auto byType = [&](int type) -> CBlockObj* {
        for (CObject* o : saved.m_blockList)
            if (static_cast<CBlockObj*>(o)->m_nType == type)
                return static_cast<CBlockObj*>(o);
        return nullptr;
    };
    ASSERT_NE(byType(411), nullptr);
    EXPECT_EQ(byType(411)->ParOnYear(), 2000);
    EXPECT_EQ(byType(411)->ParOffYear(), 2099);
    EXPECT_EQ(byType(411)->ParYearly(), 1);
    EXPECT_EQ(byType(411)->ParPulse(), 0);
    double a = 0;
    ASSERT_TRUE(byType(806)->GetKindValue(KindValue::SetA, &a));
    EXPECT_EQ(a, 2.0);
    // The source 52 has become 57 and the slot after it ends the list, while the parameter at the
    // same index 8 fell from 4 to 0.
    EXPECT_EQ(byType(814)->m_nSource[8], 57);
    EXPECT_EQ(byType(814)->m_nSource[9], SRC_END);
    EXPECT_EQ(byType(814)->m_nPar[8], 0);
    EXPECT_EQ(byType(812)->m_nPar[25], 0);
    ASSERT_EQ(saved.m_Settings.HighSpeedInputs.GetSize(), 8);
    EXPECT_EQ(saved.m_Settings.HighSpeedInputs[2], 1);
    EXPECT_EQ(saved.m_Settings.HighSpeedInputs[7], 0);
}

TEST_F(HardwareTest, MovingToAnOlderSeriesResetsModbusAndFastBaudRates)
{
    CBlockObj* read = Add(813);
    read->m_nPar[8] = 5;
    // Three ports around the limit: 9 is the highest value expected to survive the move, while 10
    // and 12 must both fall back to 3.
    m_doc->m_ComPorts[0].nValues[3] = 9;
    m_doc->m_ComPorts[1].nValues[3] = 10;
    m_doc->m_ComPorts[2].nValues[3] = 12;
    // A series item, or the program's own series, changes nothing.
    const std::vector<BYTE> before = Bytes();
    // Item 2 is a series item, for which OK is disabled, and kVaneo is what the program already
    // has. Pressing OK must leave the bytes identical in both cases.
    for (int item : {2, kVaneo}) {
        Run([&](CPropertiesPropSh& sheet) {
            Choose(Hardware(sheet), item);
            sheet.PressButton(PSBTN_OK);
        });
        EXPECT_EQ(Bytes(), before) << item;
    }
    Run([&](CPropertiesPropSh& sheet) {
        Choose(Hardware(sheet), 3);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(m_doc->m_Machine.MachineType, 0x2188);
    EXPECT_EQ(m_doc->m_Machine.MachineVersion, 0xB100);
    // Read through the pointer obtained before the move: the blocks are adapted in place, not
    // replaced.
    EXPECT_EQ(read->m_nPar[8], 0);
    EXPECT_EQ(m_doc->m_ComPorts[0].nValues[3], 9);
    EXPECT_EQ(m_doc->m_ComPorts[1].nValues[3], 3);
    EXPECT_EQ(m_doc->m_ComPorts[2].nValues[3], 3);
}

} // namespace
