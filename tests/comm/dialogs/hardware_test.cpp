// The Hardware page: the blocks an older series cannot take (one offending
// block per rule, the first in list order is named), the page's flow with
// the sheet's OK, and what moving a program to another series changes.
#include "progprops_fixture.h"

#include "app/seriesname.h"
#include "blocks/kinds/comm.h"
#include "comm/dialogs/hardwarecheck.h"
#include "document/kindseams.h"
#include "resources/progprops_ids.h"

namespace {

using HardwareTest = ProgPropsFixture;

// Version items of the tree.
constexpr int kTovak = 1, kKelda = 5, kSorin = 7, kVaneo = 9, kUlmar = 11;

struct Rule {
    const char* name;
    int type;
    std::function<void(CBlockObj*)> setup;
    const char16_t* expected;
};

std::string Check(CZorelDoc& doc, int from, int to) { return U8(CheckProgramAgainstHardware(doc, from, to, u"B1.XX")); }

TEST_F(HardwareTest, OlderSeriesRulesNameTheOffendingBlock)
{
    CBlockObj dummy;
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
        NewProgram(0x5388);
        CBlockObj* b = Add(r.type);
        ASSERT_NE(b, nullptr) << r.name;
        if (r.setup)
            r.setup(b);
        EXPECT_EQ(Check(*m_doc, kVaneo, kTovak), U8(r.expected)) << r.name;
        // The older series' series item is checked too; newer choices are not.
        EXPECT_EQ(Check(*m_doc, kVaneo, 0), U8(r.expected)) << r.name;
        EXPECT_TRUE(Check(*m_doc, kVaneo, kUlmar).empty()) << r.name;
        for (int p = 0; p < 4; ++p)
            b->m_pRefBlock[p] = nullptr;
    }
}

TEST_F(HardwareTest, NewestSeriesRulesNameTheOffendingBlock)
{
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
        EXPECT_EQ(Check(*m_doc, kUlmar, kSorin), U8(r.expected)) << r.name;
        EXPECT_EQ(Check(*m_doc, kVaneo, 8), U8(r.expected)) << r.name;
        EXPECT_TRUE(Check(*m_doc, kVaneo, kUlmar).empty()) << r.name;
    }
}

TEST_F(HardwareTest, OnlyTheFirstOffendingBlockInListOrderIsNamedAndOlderProgramsMoveFreely)
{
    Add(402); // passes
    CBlockObj* text = Add(810);
    Add(611);
    EXPECT_EQ(Check(*m_doc, kVaneo, kTovak), U8(CString::Formatted(u"B%04d[Message texts] : Rich Text Format not supported.",
                                                                   text->m_nNumber - 9000)));
    // A WiFi block leaves only with the Sorin series.
    NewProgram(0x5288);
    Add(300);
    CBlockObj* wifi = Add(824);
    ASSERT_NE(wifi, nullptr);
    const std::string wifiText = U8(CString::Formatted(u"B%04d%s : Not supported!", wifi->m_nNumber - 9000,
                                                       GetBlockKindName(824).GetString()));
    EXPECT_EQ(Check(*m_doc, kSorin, kKelda), wifiText);
    EXPECT_EQ(Check(*m_doc, kSorin, kUlmar), wifiText);
    EXPECT_TRUE(Check(*m_doc, kSorin, kSorin).empty());
    // The oldest series is never refused anything.
    NewProgram(0x1188);
    Add(810);
    Add(828);
    for (int to = 0; to < 12; ++to)
        EXPECT_TRUE(Check(*m_doc, kTovak, to).empty()) << to;
}
} // namespace
