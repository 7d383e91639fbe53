// The Modbus RTU and TCP pages: the words a request stores by kind, command
// and mode, the counts and areas each command allows (within libmodbus's
// limits), the corrections while typing, the "Set Coil State" dialog against
// libmodbus's bit packing, the TCP page's servers and both ways back.
#include "blocks/kinds/comm.h"
#include "commpage_fixture.h"
#include "properties/pages/modbuspage.h"
#include "resources/property_ids.h"

#include <QLineEdit>
#include <QTest>

#include <modbus.h>

#include <random>

namespace {

// Tests put a request into a block with Store, open its sheet and read the request back through
// Request. The RTU and TCP blocks share CModbusRequest, which lets one table of cases cover both.
class ModbusPageTest : public CommPageTest {
protected:
    std::vector<HarnessBlock> Program() const override
    {
        // 813 and 814 are the RTU blocks, 828 and 829 the TCP blocks; the first of each pair reads
        // and the second writes.
        return {{813, 100, 100}, {814, 200, 100}, {828, 300, 100}, {829, 400, 100}, {300, 100, 250}};
    }
    CModbusRequest* Request(int type)
    {
        CBlockObj* b = FirstOfType(type);
        // The request is a base of two block classes, so they are tried in turn; a block that is
        // neither gives null.
        if (auto* rtu = dynamic_cast<CBlockMR*>(b))
            return rtu;
        return dynamic_cast<CBlockTCPMR*>(b);
    }
    // A stored request: command index and its function code, mode, count, area, address, constants.
    void Store(int type, int command, int mode, int count, int area = 0, int address = 0, const char16_t* d1 = u"0",
               const char16_t* d2 = u"0")
    {
        CModbusRequest* r = Request(type);
        // m_nArea holds the index of the command, in spite of its name; the local area goes into
        // m_nLocalArea.
        r->m_nArea = static_cast<BYTE>(command);
        // The code is derived from kind and index, so the two cannot disagree: command 2 is
        // function 3 on block 813 and 15 on block 814.
        r->m_nFunction = ModbusRules::FunctionCode(type, command);
        r->m_nWriteMode = static_cast<BYTE>(mode);
        r->m_wCount = static_cast<WORD>(count);
        r->m_nLocalArea = area;
        r->m_wLocalOffset = static_cast<WORD>(address);
        // The constants are kept as hexadecimal text; the words are formed from them when the page
        // stores the request.
        r->m_strConstant1 = d1;
        r->m_strConstant2 = d2;
    }
    // The entries come in list order, so a comparison checks their order as well as their names.
    static std::vector<CString> Entries(CWnd* page, UINT id)
    {
        std::vector<CString> out;
        for (int i = 0; i < List(page, id)->GetCount(); ++i)
            out.push_back(Entry(page, id, i));
        return out;
    }
};

// The words a request stores: the local address (base of the area plus the
// data address) in Auto mode, the constants cut to the count in Manual mode.
TEST_F(ModbusPageTest, ApplyDataMappingByKindCommandAndMode)
{
    struct Case {
        const char* name;
        // The same area index names different areas by kind: 2 is AI for a register command on a
        // write block but RAM on a read block, whose list has no inputs.
        int type, command, mode, count, area, address;
        const char16_t *d1, *d2;
        int code;
        // word1 is compared with m_wDeviceAddress, which holds the local address in Auto and the
        // first constant in Manual; word2 is compared with m_wConstant2, which is 0 in the Auto
        // rows.
        WORD word1, word2;
    };
    // Coils keep as many bits as the count says: 20 coils leave 20 - 16 = 4 bits of the second
    // word, so FFFF becomes 0x000F, and 5 coils cut FF to 0x1F. Registers are kept whole, the
    // second one from count 2 on. In Auto the base shows by subtraction: Q 10 gives 266, so Q
    // starts at 256; likewise AI starts at 500, AQ at 564 and RAM at 7000.
    const Case cases[] = {
        {"15 coils, count 20", 814, 2, 1, 20, 0, 0, u"FFFF", u"FFFF", 15, 0xFFFF, 0x000F},
        {"15 coils, count 5", 814, 2, 1, 5, 0, 0, u"FF", u"0", 15, 0x001F, 0},
        {"15 coils, count 16", 814, 2, 1, 16, 0, 0, u"ABCD", u"FFFF", 15, 0xABCD, 0},
        {"15 coils, count 32", 814, 2, 1, 32, 0, 0, u"1234", u"8765", 15, 0x1234, 0x8765},
        {"05 one coil", 814, 0, 1, 1, 0, 0, u"3", u"7", 5, 0x0001, 0},
        {"06 one register", 814, 1, 1, 1, 0, 0, u"BEEF", u"7", 6, 0xBEEF, 0},
        {"16 one register", 814, 3, 1, 1, 0, 0, u"12", u"34", 16, 0x0012, 0},
        {"16 two registers", 814, 3, 1, 2, 0, 0, u"12", u"34", 16, 0x0012, 0x0034},
        {"15 Auto, Q 10", 814, 2, 0, 3, 1, 10, u"0", u"0", 15, 266, 0},
        {"06 Auto, AI 7", 814, 1, 0, 1, 2, 7, u"0", u"0", 6, 507, 0},
        {"03 Auto, RAM 5", 813, 2, 0, 4, 2, 5, u"0", u"0", 3, 7005, 0},
        {"02 Auto, M 0", 813, 1, 0, 8, 0, 0, u"0", u"0", 2, 384, 0},
        {"TCP 15 coils, count 17", 829, 2, 1, 17, 0, 0, u"0", u"FFFF", 15, 0, 0x0001},
        {"TCP 04 Auto, AQ 31", 828, 3, 0, 2, 1, 31, u"0", u"0", 4, 595, 0},
    };
    for (const Case& c : cases) {
        Store(c.type, c.command, c.mode, c.count, c.area, c.address, c.d1, c.d2);
        // OK without an edit is enough, because storing works the words out anew from the request.
        OpenModal(FirstOfType(c.type), [](CPropertySheet& sheet) { sheet.PressButton(PSBTN_OK); });
        CModbusRequest* r = Request(c.type);
        EXPECT_EQ(r->m_nFunction, c.code) << c.name;
        EXPECT_EQ(r->m_wDeviceAddress, c.word1) << c.name;
        EXPECT_EQ(r->m_wConstant2, c.word2) << c.name;
        EXPECT_EQ(r->m_wCount, c.count) << c.name;
    }
}

// Every count and function a page can produce is one that libmodbus accepts.
TEST(ModbusRulesTest, CountsAndFunctionsLieWithinLibmodbus)
{
    struct Limit {
        int code, max;
    };
    // One row for each function code the rules may give; a code without a row leaves limit null
    // and stops the test below.
    const Limit limits[] = {{MODBUS_FC_READ_COILS, MODBUS_MAX_READ_BITS},
                            {MODBUS_FC_READ_DISCRETE_INPUTS, MODBUS_MAX_READ_BITS},
                            {MODBUS_FC_READ_HOLDING_REGISTERS, MODBUS_MAX_READ_REGISTERS},
                            {MODBUS_FC_READ_INPUT_REGISTERS, MODBUS_MAX_READ_REGISTERS},
                            {MODBUS_FC_WRITE_SINGLE_COIL, 1},
                            {MODBUS_FC_WRITE_SINGLE_REGISTER, 1},
                            {MODBUS_FC_WRITE_MULTIPLE_COILS, MODBUS_MAX_WRITE_BITS},
                            {MODBUS_FC_WRITE_MULTIPLE_REGISTERS, MODBUS_MAX_WRITE_REGISTERS}};
    for (int kind : {813, 814, 828, 829}) {
        for (int command = 0; command < 4; ++command) {
            const int code = ModbusRules::FunctionCode(kind, command);
            const Limit* limit = nullptr;
            for (const Limit& l : limits)
                if (l.code == code)
                    limit = &l;
            ASSERT_NE(limit, nullptr) << kind << " command " << command << " gives code " << code;
            // Codes 1 to 4 read and 5, 6, 15 and 16 write, so 5 divides the two groups.
            EXPECT_EQ(ModbusRules::IsWriteKind(kind), code >= 5) << kind;
            // CommandOf takes no kind, so each code has to lead back to one index by itself: 3 and
            // 15 both belong to command 2.
            EXPECT_EQ(ModbusRules::CommandOf(static_cast<BYTE>(code)), command);
            for (BOOL manual : {FALSE, TRUE}) {
                // The bound depends on the mode too: function 16 on block 829 allows 120 registers
                // in Auto but 2 in Manual, where two constants hold the data.
                const int max = ModbusRules::MaxCount(kind, command, manual);
                EXPECT_GE(max, 1);
                EXPECT_LE(max, limit->max) << kind << " command " << command;
            }
        }
    }
}

// Hexadecimal texts read as python3's int(text, 16) reads them, kept to 16 bits.
TEST(ModbusRulesTest, HexTextsReadAsPythonReadsThem)
{
    // The five digits of 12345 test the cut to 16 bits: 0x12345 & 0xFFFF is 0x2345.
    for (const char* text : {"0", "1", "1b", "1B", "FF", "ffff", "8000", "7Fff", "ABCD", "12345"}) {
        const std::string cmd =
            std::string("/usr/bin/python3 -c \"print(int('") + text + "', 16) & 0xFFFF)\" 2>/dev/null";
        // With pclose as the deleter the pipe is closed on every way out, a failed ASSERT
        // included; unique_ptr does not call it for a null pointer.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
        // A value masked to 16 bits cannot be -1, so the start value does not pass for an answer.
        int expected = -1;
        ASSERT_TRUE(pipe && std::fscanf(pipe.get(), "%d", &expected) == 1) << "python3 did not run";
        EXPECT_EQ(ModbusRules::HexValue(CString::FromUtf8(text)), expected) << text;
    }
    EXPECT_EQ(ModbusRules::HexValue(u""), 0);
    // A character that is no hexadecimal digit counts for nothing.
    EXPECT_EQ(ModbusRules::HexValue(u"1G2"), 0x12);
}

// Typed counts and addresses beyond their bounds show the bound; a
// negative data address is refused on apply, as it would name another area.
TEST_F(ModbusPageTest, CountsAndAddressesStayInTheirRange)
{
    struct Case {
        int type, command, mode, area;
        UINT id;
        const char16_t* typed;
        const char16_t* shown;
    };
    // The count bound follows kind and command: 32 coils written but 128 read, and 2 registers
    // written by RTU but 120 by TCP in Auto. The address bound follows the area: M ends at 511, AQ
    // at 31, and Q on the read block at 127. The TCP count of 100 lies within its bound and stays
    // as typed.
    const Case cases[] = {
        {814, 2, 0, 0, IDC_MODBUS_COUNT, u"40", u"32"},     {814, 2, 0, 0, IDC_MODBUS_COUNT, u"0", u"1"},
        {814, 3, 0, 0, IDC_MODBUS_COUNT, u"3", u"2"},       {813, 0, 0, 0, IDC_MODBUS_COUNT, u"200", u"128"},
        {813, 2, 0, 0, IDC_MODBUS_COUNT, u"40", u"32"},     {829, 3, 0, 0, IDC_MODBUS_COUNT, u"100", u"100"},
        {829, 3, 0, 0, IDC_MODBUS_COUNT, u"121", u"120"},   {814, 3, 0, 1, IDC_MODBUS_DATA_ADDRESS, u"40", u"31"},
        {814, 2, 0, 0, IDC_MODBUS_DATA_ADDRESS, u"600", u"511"},
        {813, 0, 0, 1, IDC_MODBUS_DATA_ADDRESS, u"200", u"127"},
    };
    for (const Case& c : cases) {
        // Starts from count 1 and address 0, both inside the bounds, so that the text shown later
        // comes from the typed value.
        Store(c.type, c.command, c.mode, 1, c.area);
        OpenModal(FirstOfType(c.type), [&](CPropertySheet& sheet) {
            CWnd* page = Page(sheet);
            SetText(page, c.id, c.typed);
            EXPECT_EQ(Text(page, c.id), CString(c.shown)) << c.type << " " << CString(c.typed).ToUtf8();
            sheet.PressButton(PSBTN_CANCEL);
        });
    }

    Store(814, 2, 0, 1, 0, 7);
    // Earlier boxes are cleared, so the size check counts the refusal alone.
    m_boxes.Clear();
    OpenModal(FirstOfType(814), [&](CPropertySheet& sheet) {
        SetText(Page(sheet), IDC_MODBUS_DATA_ADDRESS, u"-5");
        // OK puts up the message and the sheet stays open, which is why a Cancel has to follow.
        sheet.PressButton(PSBTN_OK);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Please enter an integer between 0 and 511."));
        sheet.PressButton(PSBTN_CANCEL);
    });
    // The stored 7 remains: neither the refused OK nor the Cancel wrote the address.
    EXPECT_EQ(Request(814)->m_wLocalOffset, 7);
}

TEST_F(ModbusPageTest, AreasFollowKindCommandAndSeries)
{
    struct Case {
        int type, command;
        WORD machine;
        std::vector<CString> areas;
    };
    const Case cases[] = {
        {814, 0, 0x5388, {u"M", u"Q", u"I", u"RM"}}, {814, 1, 0x5388, {u"AM", u"AQ", u"AI", u"RAM"}},
        {813, 0, 0x5388, {u"M", u"Q", u"RM"}},       {813, 3, 0x5388, {u"AM", u"AQ", u"RAM"}},
        {814, 2, 0x5188, {u"M", u"Q", u"I"}},        {828, 2, 0x5288, {u"AM", u"AQ"}},
    };
    for (const Case& c : cases) {
        m_pDoc->m_Machine.MachineType = c.machine;
        Store(c.type, c.command, 0, 1);
        OpenModal(FirstOfType(c.type), [&](CPropertySheet& sheet) {
            CWnd* page = Page(sheet);
            EXPECT_EQ(Entries(page, IDC_MODBUS_AREA), c.areas) << c.type << " " << c.command;
            const BOOL write = c.type == 814 || c.type == 829;
            EXPECT_EQ(Enabled(page, IDC_MODBUS_AUTO), write);
            EXPECT_EQ(Enabled(page, IDC_MODBUS_MANUAL), write);
            // Write blocks are left out, as their coil button depends on mode and command.
            if (!write) {
                EXPECT_FALSE(Enabled(page, IDC_MODBUS_CONFIG));
            }
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
    // Below 0x51 the cycle is hidden.
    m_pDoc->m_Machine.MachineType = 0x2188;
    OpenModal(FirstOfType(813), [&](CPropertySheet& sheet) {
        EXPECT_FALSE(Shown(Page(sheet), IDC_MODBUS_CYCLE));
        EXPECT_FALSE(Shown(Page(sheet), IDC_MODBUS_CYCLE_LABEL));
        sheet.PressButton(PSBTN_CANCEL);
    });
    m_pDoc->m_Machine.MachineType = 0x5388;

    // Another command of the same group keeps the area; of the other group selects the first.
    Store(814, 0, 0, 1, 1);
    OpenModal(FirstOfType(814), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_EQ(Selected(page, IDC_MODBUS_AREA), CString(u"Q"));
        EXPECT_FALSE(Enabled(page, IDC_MODBUS_COUNT));
        // Commands 0 and 2 both write coils, so Q still fits and stays; the count opens because
        // command 2 may send several.
        Choose(page, IDC_MODBUS_COMMAND, 2);
        EXPECT_EQ(Selected(page, IDC_MODBUS_AREA), CString(u"Q"));
        EXPECT_TRUE(Enabled(page, IDC_MODBUS_COUNT));
        // Command 1 writes a register, so Q no longer fits and AM, the first analog area, is
        // selected.
        Choose(page, IDC_MODBUS_COMMAND, 1);
        EXPECT_EQ(Selected(page, IDC_MODBUS_AREA), CString(u"AM"));
        EXPECT_EQ(Text(page, IDC_MODBUS_COUNT), CString(u"1"));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(Request(814)->m_nFunction, 6);
    EXPECT_EQ(Request(814)->m_nLocalArea, 0);
}

// A port, command or area a file holds outside its list is kept until the
// user picks another; the area's bound and base then come from the first row.
TEST_F(ModbusPageTest, StoredPositionsOutsideTheListsStay)
{
    // The pointer is read again after each sheet, so this test relies on OK changing the block in
    // place.
    CModbusRequest* r = Request(814);
    Store(814, 2, 0, 4, 9, 3);
    r->m_nPort = 7;
    OpenModal(FirstOfType(814), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_EQ(Selected(page, IDC_MODBUS_PORT), CString(u"<none>"));
        EXPECT_EQ(Selected(page, IDC_MODBUS_AREA), CString(u"<none>"));
        EXPECT_EQ(Hint(page, IDC_MODBUS_DATA_ADDRESS), CString(u"Number between 0 and 511"));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(r->m_nPort, 7);
    EXPECT_EQ(r->m_nLocalArea, 9);
    // Area 9 has no base of its own, so the 384 of M in the first row is used, while the area
    // itself is stored back as 9.
    EXPECT_EQ(r->m_wDeviceAddress, 384 + 3);

    // An unknown function code keeps the stored one.
    r->m_nFunction = 0;
    // Index 6 lies past the four commands, and OK must hand back both numbers instead of deriving
    // a code from the index.
    r->m_nArea = 6;
    OpenModal(FirstOfType(814), [&](CPropertySheet& sheet) {
        EXPECT_EQ(Selected(Page(sheet), IDC_MODBUS_COMMAND), CString(u"<none>"));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(r->m_nArea, 6);
    EXPECT_EQ(r->m_nFunction, 0);
}

TEST_F(ModbusPageTest, ManualModeAndTheSecondConstant)
{
    // Ten coils in Auto take their data from a local area, so the constants and the coil button
    // are locked at first.
    Store(814, 2, 0, 10);
    OpenModal(FirstOfType(814), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_FALSE(Enabled(page, IDC_MODBUS_DATA1));
        EXPECT_FALSE(Enabled(page, IDC_MODBUS_CONFIG));
        Click(page, IDC_MODBUS_MANUAL);
        EXPECT_FALSE(Enabled(page, IDC_MODBUS_AREA));
        EXPECT_TRUE(Enabled(page, IDC_MODBUS_DATA1));
        // Ten coils fit the 16 bits of the first constant; the 17 typed below need the second.
        EXPECT_FALSE(Enabled(page, IDC_MODBUS_DATA2));
        EXPECT_TRUE(Enabled(page, IDC_MODBUS_CONFIG));
        SetText(page, IDC_MODBUS_COUNT, u"17");
        EXPECT_TRUE(Enabled(page, IDC_MODBUS_DATA2));
        // Command 3 writes registers, so the coil button is locked and the count 17 falls to 2,
        // one register for each constant.
        Choose(page, IDC_MODBUS_COMMAND, 3);
        EXPECT_FALSE(Enabled(page, IDC_MODBUS_CONFIG));
        EXPECT_EQ(Text(page, IDC_MODBUS_COUNT), CString(u"2"));
        EXPECT_TRUE(Enabled(page, IDC_MODBUS_DATA2));
        sheet.PressButton(PSBTN_CANCEL);
    });

    // 829's sixteen registers: 120 in Auto, 2 once Manual is clicked.
    Store(829, 3, 0, 100);
    OpenModal(FirstOfType(829), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_EQ(Text(page, IDC_MODBUS_COUNT), CString(u"100"));
        EXPECT_EQ(Hint(page, IDC_MODBUS_COUNT), CString(u"Number between 1 and 120(Auto)"));
        // The click has to lower the bound and the count together, or a count of 100 would remain
        // with constants for 2.
        Click(page, IDC_MODBUS_MANUAL);
        EXPECT_EQ(Text(page, IDC_MODBUS_COUNT), CString(u"2"));
        EXPECT_EQ(Hint(page, IDC_MODBUS_COUNT), CString(u"Number between 1 and 2(Manual)"));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// Typing, pasting or an input method leave upper-case hexadecimal digits,
// four at most, in the constant edits.
TEST_F(ModbusPageTest, ConstantEditsHoldHexDigitsOnly)
{
    // Manual mode with one register: the first constant is open, and no bits are cut from the
    // typed value.
    Store(814, 1, 1, 1);
    OpenModal(FirstOfType(814), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        // The Qt widget itself is fetched so that key events reach it one by one, as from a
        // keyboard.
        auto* edit = qobject_cast<QLineEdit*>(Item(page, IDC_MODBUS_DATA1)->GetWidget());
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        // x, - and g are refused, b and c turn to upper case, and the 9 arrives when four digits
        // are in, which leaves 1B2C. The old text was selected, so the first accepted digit
        // replaces it.
        QTest::keyClicks(edit, "x1b-g2c9");
        EXPECT_EQ(Text(page, IDC_MODBUS_DATA1), CString(u"1B2C"));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(Request(814)->m_strConstant1, CString(u"1B2C"));
    EXPECT_EQ(Request(814)->m_wDeviceAddress, 0x1B2C);
}

// "Set Coil State" packs coil k into bit k as libmodbus does.
TEST_F(ModbusPageTest, SetCoilStateAgreesWithLibmodbus)
{
    // "05 Write Single Coil": only Coil 0; checking it gives 1.
    Store(814, 0, 1, 1);
    OpenModal(FirstOfType(814), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        int opened = 0;
        // The hook runs when the dialog opens within the click on the button below, so it has to
        // be in place before that click.
        CScopedModalHook hook([&](CWnd* wnd) {
            ++opened;
            for (int k = 0; k < 32; ++k)
                EXPECT_EQ(Enabled(wnd, IDC_COIL_FIRST + k), k == 0) << k;
            Click(wnd, IDC_COIL_FIRST);
            // This is the message a click on OK sends to its parent; it ends the modal dialog.
            wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        Click(page, IDC_MODBUS_CONFIG);
        // Shows that the hook ran, since its expectations would otherwise be skipped in silence.
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(Text(page, IDC_MODBUS_DATA1), CString(u"1"));
        sheet.PressButton(PSBTN_CANCEL);
    });

    std::mt19937 rng(25);
    // The counts lie on both sides of the word border: 16 fills the first word, 17 puts one coil
    // into the second, and 32 fills both.
    for (int count : {3, 16, 17, 25, 32}) {
        // Zero at first, so coils past the count stand as 0 in the expected words.
        uint8_t coils[32] = {};
        for (int k = 0; k < count; ++k)
            coils[k] = static_cast<uint8_t>(rng() & 1);
        // What libmodbus puts on the wire: coil k is bit k of the little-endian bytes.
        const WORD low = static_cast<WORD>(modbus_get_byte_from_bits(coils, 0, 8) |
                                           (modbus_get_byte_from_bits(coils, 8, 8) << 8));
        // Coils 16 to 23 form the low byte and 24 to 31 the high byte, so coil 16 is bit 0 of the
        // second word.
        const WORD high = static_cast<WORD>(modbus_get_byte_from_bits(coils, 16, 8) |
                                            (modbus_get_byte_from_bits(coils, 24, 8) << 8));
        CSetCoilStateDlg dlg;
        dlg.m_nCommand = 2;
        dlg.m_nCount = count;
        dlg.m_strData1 = u"FFFF"; // set bits past the count are dropped
        dlg.m_strData2 = u"FFFF";
        CScopedModalHook hook([&](CWnd* wnd) {
            for (int k = 0; k < 32; ++k) {
                EXPECT_EQ(Enabled(wnd, IDC_COIL_FIRST + k), k < count) << k;
                // Boxes past the count are checked too, although they are disabled, so the dialog
                // has to drop them by the count and not by their state.
                Check(wnd, IDC_COIL_FIRST + k)->SetCheck(k < count ? coils[k] : 1);
            }
            wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(ModbusRules::HexValue(dlg.m_strData1), low) << count;
        EXPECT_EQ(ModbusRules::HexValue(dlg.m_strData2), high) << count;
        CString shown;
        // %X writes upper-case digits without leading zeros, so a low word of 5 must come back as
        // 5 and not as 0005.
        shown.Format(u"%X", low);
        EXPECT_EQ(dlg.m_strData1, shown);
    }

    // The boxes show the words' bits; Cancel leaves the page's texts.
    Store(814, 2, 1, 20, 0, 0, u"8001", u"A");
    OpenModal(FirstOfType(814), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        CScopedModalHook hook([&](CWnd* wnd) {
            for (int k = 0; k < 32; ++k) {
                // 8001 sets bits 0 and 15 of the first word; A is binary 1010, bits 1 and 3 of the
                // second word, which are coils 17 and 19.
                const BOOL on = k == 0 || k == 15 || k == 17 || k == 19;
                EXPECT_EQ(Check(wnd, IDC_COIL_FIRST + k)->GetCheck(), on ? 1 : 0) << k;
            }
            // A coil is changed before Cancel, so the unchanged texts afterwards show that the
            // edit was discarded.
            Click(wnd, IDC_COIL_FIRST + 1);
            wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        Click(page, IDC_MODBUS_CONFIG);
        EXPECT_EQ(Text(page, IDC_MODBUS_DATA1), CString(u"8001"));
        EXPECT_EQ(Text(page, IDC_MODBUS_DATA2), CString(u"A"));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(ModbusPageTest, TcpServersConnectionsAndProtection)
{
    ProgramSettings& s = m_pDoc->m_Settings;
    for (int i = 0; i < 7; ++i) {
        s.Ethernet.strAlias[i].Format(u"Eth%d", i);
        // The first octet is the high byte and i lands in the last octet, so the servers of one
        // table differ in their final number.
        s.Ethernet.nRemoteIp[i] = static_cast<int>(0xC0A80100u + static_cast<unsigned>(i));
        s.Wifi.strAlias[i].Format(u"Air%d", i);
        s.Wifi.nRemoteIp[i] = static_cast<int>(0x0A000000u + static_cast<unsigned>(i));
        // The ports differ by server, so the 603 expected below can come from entry 3 of this
        // table alone.
        s.Wifi.wRemotePort[i] = static_cast<WORD>(600 + i);
    }
    auto* tcp = dynamic_cast<CBlockTCPMR*>(FirstOfType(829));
    tcp->m_nRemote = 3;
    OpenModal(tcp, [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        ASSERT_NE(dynamic_cast<CModbusTCPPropPage*>(page), nullptr);
        EXPECT_EQ(Selected(page, IDC_MODBUS_SERVER), CString(u"Eth3 / [192.168.1.3] / 502"));
        EXPECT_EQ(Text(page, IDC_MODBUS_SERVER_ALIAS), CString(u"Eth3"));
        EXPECT_EQ(Text(page, IDC_MODBUS_SERVER_IP), CString(u"192.168.1.3"));
        EXPECT_FALSE(Enabled(page, IDC_MODBUS_SERVER_ALIAS));
        EXPECT_FALSE(Enabled(page, IDC_MODBUS_SERVER_IP));
        EXPECT_FALSE(Enabled(page, IDC_MODBUS_SERVER_PORT));
        // The other connection swaps the table behind the list while position 3 stays selected.
        Choose(page, IDC_MODBUS_PORT, 1);
        EXPECT_EQ(Selected(page, IDC_MODBUS_SERVER), CString(u"Air3 / [10.0.0.3] / 603"));
        EXPECT_EQ(Text(page, IDC_MODBUS_SERVER_PORT), CString(u"603"));
        Choose(page, IDC_MODBUS_SERVER, 5);
        EXPECT_EQ(Text(page, IDC_MODBUS_SERVER_ALIAS), CString(u"Air5"));
        Click(page, IDC_PAGE_PROTECTION);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(tcp->m_nPort, 1);
    EXPECT_EQ(tcp->m_nRemote, 5);
    EXPECT_EQ(tcp->m_bProtect, 1);

    // A server or connection a file holds outside the lists shows the first table's first server and stays.
    tcp->m_nRemote = 9;
    tcp->m_nPort = 4;
    OpenModal(tcp, [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_EQ(Selected(page, IDC_MODBUS_SERVER), CString(u"<none>"));
        EXPECT_EQ(Selected(page, IDC_MODBUS_PORT), CString(u"<none>"));
        EXPECT_EQ(Text(page, IDC_MODBUS_SERVER_ALIAS), CString(u"Eth0"));
        EXPECT_EQ(Text(page, IDC_MODBUS_SERVER_IP), CString(u"192.168.1.0"));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(tcp->m_nRemote, 9);
    EXPECT_EQ(tcp->m_nPort, 4);

    // In simulation the link fields are locked.
    for (int type : {813, 829}) {
        CAllPropertySheet* sheet = OpenModeless(FirstOfType(type));
        ASSERT_NE(sheet, nullptr);
        for (UINT id : {IDC_MODBUS_SLAVE, IDC_MODBUS_PORT, IDC_MODBUS_COMMAND})
            EXPECT_FALSE(Enabled(sheet->m_pMainPage, id)) << type << " " << id;
        if (type == 829) {
            EXPECT_FALSE(Enabled(sheet->m_pMainPage, IDC_MODBUS_SERVER));
        }
        sheet->PressButton(PSBTN_CANCEL);
        // The simulation is ended here, so that the next type opens its sheet from the editing
        // state again.
        Simulate(FALSE);
    }
}

TEST_F(ModbusPageTest, ModalAndModelessAgree)
{
    // The stored words follow from the stored request once the page has written them.
    auto settle = [&](int type) {
        OpenModal(FirstOfType(type), [](CPropertySheet& sheet) { sheet.PressButton(PSBTN_OK); });
    };
    // Store leaves m_wDeviceAddress and m_wConstant2 alone, so they may not match the new request.
    // One OK brings them in line before the two ways are compared.
    Store(814, 2, 1, 20, 0, 0, u"F0F0", u"3");
    settle(814);
    ExpectBothWaysAgree(814, [](CWnd* page) {
        SetText(page, IDC_PAGE_BLOCK_NAME, u"Pump");
        SetText(page, IDC_MODBUS_SLAVE, u"17");
        SetText(page, IDC_MODBUS_REGISTER, u"40001");
        SetText(page, IDC_MODBUS_CYCLE, u"250");
        SetText(page, IDC_MODBUS_COUNT, u"24");
        // With the count raised to 24 the second word keeps 24 - 16 = 8 bits, so FF is stored
        // whole; at the former 20 it would become 0x0F.
        SetText(page, IDC_MODBUS_DATA2, u"FF");
        Choose(page, IDC_MODBUS_PORT, 2);
    });
    CModbusRequest* r = Request(814);
    EXPECT_EQ(r->m_nSlaveAddress, 17);
    // 40001 is above 32767, so the register needs the full unsigned range of a WORD.
    EXPECT_EQ(r->m_wRegister, 40001);
    EXPECT_EQ(r->m_wConstant2, 0xFF);
    EXPECT_EQ(FirstOfType(814)->Par1Base(), 250);

    Store(828, 1, 0, 5, 1, 2);
    settle(828);
    ExpectBothWaysAgree(828, [](CWnd* page) {
        // Command 1 reads bits and command 2 registers, so this change selects the first area
        // anew; the area is therefore chosen after it.
        Choose(page, IDC_MODBUS_COMMAND, 2);
        Choose(page, IDC_MODBUS_AREA, 1);
        SetText(page, IDC_MODBUS_DATA_ADDRESS, u"20");
        Choose(page, IDC_MODBUS_SERVER, 6);
        Click(page, IDC_PAGE_PROTECTION);
    });
    // AQ starts at 564, so data address 20 is stored as 584.
    EXPECT_EQ(Request(828)->m_wDeviceAddress, 564 + 20);
    EXPECT_EQ(Request(828)->m_nFunction, 3);
}

TEST_F(ModbusPageTest, NoTextIsClipped)
{
    for (int language : {0, 1}) {
        SetLanguage(language);
        // One type for each page class: 813 opens the RTU page and 829 the TCP page.
        for (int type : {813, 829}) {
            OpenModal(FirstOfType(type), [&](CPropertySheet& sheet) {
                EXPECT_TRUE(ClippedTexts(&sheet).empty()) << type << " in language " << language;
                sheet.PressButton(PSBTN_CANCEL);
            });
        }
    }
    // Opened after the loop, so its texts are checked in the language set last. Command 2 with 32
    // coils enables every box.
    CSetCoilStateDlg dlg;
    dlg.m_nCount = 32;
    dlg.m_nCommand = 2;
    CScopedModalHook hook([&](CWnd* wnd) {
        EXPECT_TRUE(ClippedTexts(wnd).empty());
        wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    // Returns because the hook answers with Cancel; the hook must therefore exist before this
    // call.
    dlg.DoModal();
}

} // namespace
