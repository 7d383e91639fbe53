// The power meter's page: its defaults, the corrections while typing, the
// amplifier's 32-bit pattern (against python3's struct, also with a decimal
// comma) and both ways back.
#include "blocks/kinds/latekinds.h"
#include "commpage_fixture.h"
#include "properties/pages/powermeterpage.h"
#include "resources/property_ids.h"
#include "support/test_locales.h"

#include <bit>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Places a block of type 889 beside one of type 300, and each test edits the 889 block through its
// property sheet. Meter() looks the block up by type on every call instead of keeping a pointer,
// so checks made after a sheet closes read the block the document holds then.
class PowerMeterPageTest : public CommPageTest {
protected:
    std::vector<HarnessBlock> Program() const override { return {{889, 100, 100}, {300, 300, 100}}; }
    CBlockPowerMeter* Meter() { return dynamic_cast<CBlockPowerMeter*>(FirstOfType(889)); }
};

TEST_F(PowerMeterPageTest, ShowsTheNewBlocksValues)
{
    OpenModal(Meter(), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        ASSERT_NE(dynamic_cast<CPropPagePowerMeter*>(page), nullptr);
        EXPECT_EQ(Text(page, IDC_PM_CURRENT), CString(u"30"));
        EXPECT_EQ(Text(page, IDC_PM_VOLTAGE), CString(u"220"));
        EXPECT_EQ(Text(page, IDC_PM_AMPLIFIER), CString(u"1"));
        EXPECT_EQ(Text(page, IDC_PM_INTERVAL), CString(u"5"));
        EXPECT_EQ(Selected(page, IDC_PM_AREA), CString(u"RAM"));
        EXPECT_EQ(Text(page, IDC_PM_ADDRESS), CString(u"0"));
        // The upper bound in the hint goes with the RAM area selected above; with the other area
        // it reads 510, as the next test checks.
        EXPECT_EQ(Hint(page, IDC_PM_ADDRESS), CString(u"Number between 0 and 254"));
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// Typed values beyond a bound show the bound; the address follows the area.
TEST_F(PowerMeterPageTest, CorrectsValuesAsTheyAreTyped)
{
    struct Case {
        UINT id;
        // Otherwise an index into the area list: 1 is RAM, with addresses up to 254, and 0 is AM,
        // up to 510.
        int area; // -1: as it is
        const char16_t* typed;
        const char16_t* shown;
    };
    // The rows run in order on one open page, so later rows build on earlier ones. The last leaves
    // AM selected with address 510, where the checks after the loop begin; the third leaves the
    // current at 20000, which OK then stores.
    const Case cases[] = {
        {IDC_PM_VOLTAGE, -1, u"25000", u"20000"}, {IDC_PM_CURRENT, -1, u"-7", u"0"},
        {IDC_PM_CURRENT, -1, u"99999999999999", u"20000"}, {IDC_PM_INTERVAL, -1, u"70", u"60"},
        {IDC_PM_INTERVAL, -1, u"60", u"60"},       {IDC_PM_ADDRESS, 1, u"300", u"254"},
        {IDC_PM_ADDRESS, 0, u"600", u"510"},       {IDC_PM_ADDRESS, 0, u"510", u"510"},
    };
    OpenModal(Meter(), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        for (const Case& c : cases) {
            // The area goes first because it sets the address bound: 600 becomes 510 only once AM
            // is selected.
            if (c.area >= 0)
                Choose(page, IDC_PM_AREA, c.area);
            SetText(page, c.id, c.typed);
            // Read back with no OK in between, so the correction has to come from the typing
            // itself.
            EXPECT_EQ(Text(page, c.id), CString(c.shown)) << CString(c.typed).ToUtf8();
        }
        // RAM at 254, then AM keeps 254; AM at 510, then RAM turns it into 254.
        Choose(page, IDC_PM_AREA, 1);
        EXPECT_EQ(Text(page, IDC_PM_ADDRESS), CString(u"254"));
        Choose(page, IDC_PM_AREA, 0);
        EXPECT_EQ(Text(page, IDC_PM_ADDRESS), CString(u"254"));
        EXPECT_EQ(Hint(page, IDC_PM_ADDRESS), CString(u"Number between 0 and 510"));
        sheet.PressButton(PSBTN_OK);
    });
    CBlockPowerMeter* m = Meter();
    EXPECT_EQ(m->m_nVoltage, 20000);
    EXPECT_EQ(m->m_nPrimaryCurrent, 20000);
    EXPECT_EQ(m->m_nInterval, 60);
    EXPECT_EQ(m->m_nDataArea, 0);
    EXPECT_EQ(m->m_nDataOffset, 254);
}

// The amplifier travels as the bits of its single-precision value, the same
// bits python3 packs; a German user types the same value with a comma.
TEST_F(PowerMeterPageTest, TheAmplifierIsItsFloatsBits)
{
    struct Case {
        const char* value;
        const char16_t* typedC;
        const char16_t* typedDe;
    };
    const Case cases[] = {{"1.0", u"1", u"1"}, {"12.345", u"12.345", u"12,345"}, {"19.999", u"19.999", u"19,999"}};
    for (int german : {0, 1}) {
        if (german && !testlocales::Use("de_DE.UTF-8")) {
            // The skip leaves the test here and the reset at the end is not reached, so the C
            // locale is restored first. The C round has already run by then.
            testlocales::UseC();
            GTEST_SKIP() << "localedef could not build de_DE";
        }
        for (const Case& c : cases) {
            // Packs the value as a little-endian float and reads the four bytes back as an
            // unsigned integer: 1.0 gives 1065353216, which is 0x3F800000. Python takes the point
            // form in both locales.
            const std::string expected =
                Python(std::string("struct.unpack('<I', struct.pack('<f', ") + c.value + "))[0]");
            ASSERT_FALSE(expected.empty()) << "python3 did not run";
            OpenModal(Meter(), [&](CPropertySheet& sheet) {
                SetText(Page(sheet), IDC_PM_AMPLIFIER, german ? c.typedDe : c.typedC);
                sheet.PressButton(PSBTN_OK);
            });
            // Comparing bit patterns leaves no tolerance: 12.345 has no exact float, so the page
            // must round it just as python3 does.
            EXPECT_EQ(std::to_string(std::bit_cast<uint32_t>(Meter()->m_fAmplifier)), expected) << c.value;

            CAllPropertySheet* sheet = OpenModeless(Meter());
            ASSERT_NE(sheet, nullptr);
            // The modal pass has already stored this value; without the zero, the check below
            // would pass even if the modeless sheet stored nothing.
            Meter()->m_fAmplifier = 0;
            SetText(sheet->m_pMainPage, IDC_PM_AMPLIFIER, german ? c.typedDe : c.typedC);
            sheet->PressButton(PSBTN_OK);
            Simulate(FALSE);
            EXPECT_EQ(std::to_string(std::bit_cast<uint32_t>(Meter()->m_fAmplifier)), expected) << c.value;
        }
    }
    testlocales::UseC();
}

// The refused inputs are three empty fields and a nine-character name against a limit of eight.
// Numbers beyond a bound are covered by the typing test above.
TEST_F(PowerMeterPageTest, RefusesOutOfRangeValuesOnApply)
{
    struct Case {
        UINT id;
        const char16_t* text;
        const char16_t* prompt;
    };
    const Case cases[] = {
        {IDC_PM_AMPLIFIER, u"", u"Please enter a number."},
        {IDC_PM_ADDRESS, u"", u"Please enter a positive integer."},
        {IDC_PM_VOLTAGE, u"", u"Please enter a positive integer."},
        {IDC_PAGE_BLOCK_NAME, u"ABCDEFGHI", u"Please enter no more than 8 characters."},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the count of one and the first entry below belong to this
        // case alone.
        m_boxes.Clear();
        OpenModal(Meter(), [&](CPropertySheet& sheet) {
            SetText(Page(sheet), c.id, c.text);
            sheet.PressButton(PSBTN_OK);
            // Asserted rather than expected because the next line indexes the first box.
            ASSERT_EQ(m_boxes.Boxes().size(), 1u) << c.id;
            EXPECT_EQ(m_boxes.Boxes()[0].text, CString(c.prompt));
            // The refused OK leaves the sheet open, so it is closed here without storing.
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
    EXPECT_EQ(Meter()->m_nVoltage, 220);
}

TEST_F(PowerMeterPageTest, ModalAndModelessAgree)
{
    // Both clicks toggle, so each way has to start from the unedited block: repeated on an edited
    // one, they would switch retentivity and protection off again. The numbers all lie within
    // their bounds, so no correction alters them.
    ExpectBothWaysAgree(889, [](CWnd* page) {
        SetText(page, IDC_PAGE_BLOCK_NAME, u"Meter");
        SetText(page, IDC_PM_CURRENT, u"150");
        SetText(page, IDC_PM_VOLTAGE, u"380");
        SetText(page, IDC_PM_AMPLIFIER, u"2.5");
        SetText(page, IDC_PM_INTERVAL, u"15");
        Choose(page, IDC_PM_AREA, 0);
        SetText(page, IDC_PM_ADDRESS, u"100");
        Click(page, IDC_PAGE_RETENTIVITY);
        Click(page, IDC_PAGE_PROTECTION);
    });
    // Agreement alone would also hold if both ways dropped an edit, so the stored values are
    // checked as well.
    CBlockPowerMeter* m = Meter();
    EXPECT_EQ(m->m_strName, CString(u"Meter"));
    EXPECT_EQ(m->m_nPrimaryCurrent, 150);
    // 2.5 is exact in binary, so plain equality is enough here.
    EXPECT_EQ(m->m_fAmplifier, 2.5f);
    EXPECT_EQ(m->m_nDataOffset, 100);
    EXPECT_EQ(m->m_bRetentive, 1);
    EXPECT_EQ(m->m_bProtect, 1);
}

} // namespace
