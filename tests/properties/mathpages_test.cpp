// The pages of the average value, the mathematical error detection, the
// memory block and the quadratic equation on a real view: limits that follow
// the unit, the lists of blocks and of their values, the coefficient checks,
// and both ways back giving the same bytes.
#include "commpage_fixture.h"
#include "properties/pages/mathpages.h"
#include "resources/property_ids.h"
#include "support/test_locales.h"

#include <QFontMetrics>
#include <QLabel>

#include <cstdlib>
#include <utility>

namespace {

class MathPagesTest : public CommPageTest {
protected:
    std::vector<HarnessBlock> Program() const override
    {
        // Blocks are numbered by their place here, starting at 0: the two 815 stand at 4 and 7,
        // which is where B0004 and Block(9007) below come from. Moving an entry changes those
        // expectations.
        return {{822, 100, 100}, {823, 100, 200}, {847, 100, 300}, {879, 250, 100},
                {815, 250, 200}, {801, 250, 300}, {413, 400, 100}, {815, 400, 200}};
    }
};

TEST_F(MathPagesTest, AverageLimitsFollowTheUnit)
{
    struct Case {
        int unit;
        const char16_t* time;
        const char16_t* timeShown;
        const char16_t* samples;
        const char16_t* samplesShown;
    };
    // Units 0 to 3 are days, hours, minutes and seconds. The samples may reach 100 for each second
    // of the time, but not more than 32767: 2 minutes are 120 s and allow 12000, 6 minutes would
    // allow 36000 and stop at 32767. Zero is raised to 1 in both edits.
    const Case cases[] = {
        {2, u"2", u"2", u"20000", u"12000"},  {2, u"6", u"6", u"32767", u"32767"},
        {3, u"30", u"30", u"5000", u"3000"},  {1, u"100", u"23", u"40000", u"32767"},
        {3, u"100", u"59", u"9999", u"5900"}, {0, u"0", u"1", u"0", u"1"},
    };
    OpenModal(FirstOfType(822), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_FALSE(Shown(page, IDC_AVG_REFERENCE));
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.unit << " " << CString(c.time).ToUtf8());
            // Unit, time and samples go in this order because each sets the limit of the next.
            // Samples typed first would be measured against the previous row's time.
            Choose(page, IDC_AVG_UNIT, c.unit);
            SetText(page, IDC_AVG_TIME, c.time);
            EXPECT_EQ(Text(page, IDC_AVG_TIME), CString(c.timeShown));
            SetText(page, IDC_AVG_SAMPLES, c.samples);
            EXPECT_EQ(Text(page, IDC_AVG_SAMPLES), CString(c.samplesShown));
        }
        // Days with 100, then Hours: 23, and the samples stay within 32767.
        Choose(page, IDC_AVG_UNIT, 0);
        SetText(page, IDC_AVG_TIME, u"100");
        // The standing 100 is cut to 59 by the choice of the unit, with nothing typed in between.
        Choose(page, IDC_AVG_UNIT, 3);
        EXPECT_EQ(Text(page, IDC_AVG_TIME), CString(u"59"));
        // 59 seconds at 100 samples each allow 5900.
        SetText(page, IDC_AVG_SAMPLES, u"6000");
        EXPECT_EQ(Text(page, IDC_AVG_SAMPLES), CString(u"5900"));
        sheet.PressButton(PSBTN_OK);
    });
    CBlockObj* avg = FirstOfType(822);
    EXPECT_EQ(avg->Par1Base(), 3);
    EXPECT_EQ(avg->Par1Major(), 59);
    EXPECT_EQ(avg->Par1Minor(), 5900);

    // A unit from a file outside the list is kept; its limits are the first
    // row's.
    avg->Par1Base() = 9;
    OpenModal(avg, [&](CPropertySheet& sheet) { sheet.PressButton(PSBTN_OK); });
    EXPECT_EQ(avg->Par1Base(), 9);
}

TEST_F(MathPagesTest, ErrorDetectionListsTheMathematicInstructions)
{
    CBlockObj* err = FirstOfType(823);
    OpenModal(err, [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        CComboBox* list = List(page, IDC_MATHERR_BLOCK);
        // The dash entry and the two 815 blocks; the other kinds of the program must not be
        // listed.
        ASSERT_EQ(list->GetCount(), 3);
        EXPECT_EQ(Entry(page, IDC_MATHERR_BLOCK, 0), CString(u"-----------------------------------"));
        EXPECT_EQ(Entry(page, IDC_MATHERR_BLOCK, 1).Left(5), CString(u"B0004"));
        // With no reference stored the list opens on the dashes, which stand for "no block".
        EXPECT_EQ(Selected(page, IDC_MATHERR_BLOCK), Entry(page, IDC_MATHERR_BLOCK, 0));
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        Choose(page, IDC_MATHERR_BLOCK, 2);
        Click(page, IDC_MATHERR_EITHER);
        sheet.PressButton(PSBTN_OK);
    });
    // List entry 2 is the second 815, at place 7 of the program.
    EXPECT_EQ(err->m_pRefBlock[0], Block(9007));
    EXPECT_EQ(err->RefInUse(0), 1);
    EXPECT_EQ(err->Par1Minor(), 2);
    EXPECT_EQ(err->Par1Major(), 0);
    // The dash entry clears the reference; the name keeps to 8 characters.
    OpenModal(err, [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_EQ(List(page, IDC_MATHERR_BLOCK)->GetCurSel(), 2);
        Choose(page, IDC_MATHERR_BLOCK, 0);
        // Nine characters, one more than allowed. Typing takes them, and the length is checked at
        // OK.
        SetText(page, IDC_PAGE_BLOCK_NAME, u"ABCDEFGHI");
        m_boxes.Clear();
        sheet.PressButton(PSBTN_OK);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Please enter no more than 8 characters."));
        // The refused OK leaves the sheet open with the dash entry still chosen, so a shorter name
        // is enough for the second OK to clear the reference.
        SetText(page, IDC_PAGE_BLOCK_NAME, u"Err");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(err->m_pRefBlock[0], nullptr);
    EXPECT_EQ(err->RefInUse(0), 0);
}

// The value names of a chosen block, as the data log lists them too.
TEST_F(MathPagesTest, MemoryListsTheChosenBlocksValues)
{
    // The order of the names is part of the contract: the block stores the place in this list, so
    // a name moved here would change what a saved index means.
    EXPECT_EQ(CMEM::ValueNames(801),
              (std::vector<CString>{u"Time-to-go(MN)", u"Total Time(OT)", u"MN-hour:miniute", u"OT-hour:miniute"}));
    EXPECT_EQ(CMEM::ValueNames(413), (std::vector<CString>{u"Current time", u"Lap Time", u"Output Time"}));
    EXPECT_EQ(CMEM::ValueNames(412), (std::vector<CString>{u"Sunrise Time", u"Sunset Time"}));
    EXPECT_EQ(CMEM::ValueNames(815), (std::vector<CString>{u"Aq amplified"}));
    // A kind without values gives an empty list, not a placeholder.
    EXPECT_TRUE(CMEM::ValueNames(300).empty());

    CBlockObj* mem = FirstOfType(847);
    OpenModal(mem, [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_EQ(Selected(page, IDC_MEM_BLOCK), CString(u"---------------------------------------------------"));
        EXPECT_EQ(Selected(page, IDC_MEM_INDEX), CString(u"---------------------------------"));
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        CComboBox* blocks = List(page, IDC_MEM_BLOCK);
        int hours = -1;
        // The entry is found by the block number kept as its item data, so the order of the list
        // does not matter. The search starts at 1 because entry 0 is the dash line, and -1 stays
        // if the block is missing.
        for (int i = 1; i < blocks->GetCount(); ++i)
            if (static_cast<int>(blocks->GetItemData(i)) == FirstOfType(801)->m_nNumber)
                hours = i;
        ASSERT_GT(hours, 0);
        Choose(page, IDC_MEM_BLOCK, hours);
        // Choosing a block replaces the dashes with its value names: four for 801, with no dash
        // entry among them and the first one selected.
        EXPECT_EQ(List(page, IDC_MEM_INDEX)->GetCount(), 4);
        EXPECT_EQ(Selected(page, IDC_MEM_INDEX), CString(u"Time-to-go(MN)"));
        Choose(page, IDC_MEM_INDEX, 2);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(mem->m_pRefBlock[0], FirstOfType(801));
    EXPECT_EQ(mem->RefInUse(0), 1);
    // The stored 2 is the place in the value list and brings back "MN-hour:miniute" when the page
    // opens again.
    EXPECT_EQ(mem->Par1Minor(), 2);
    OpenModal(mem, [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_EQ(Selected(page, IDC_MEM_INDEX), CString(u"MN-hour:miniute"));
        // Taking the block away must also empty the list of its values, or a name of the old block
        // would stay on show.
        Choose(page, IDC_MEM_BLOCK, 0);
        EXPECT_EQ(Selected(page, IDC_MEM_INDEX), CString(u"---------------------------------------------------"));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(mem->m_pRefBlock[0], nullptr);
    EXPECT_EQ(mem->RefInUse(0), 0);
}

// Each raised 2 stands in the two blanks after the x or B it squares, above
// the line, and covers nothing of its formula (the minus after B included).
TEST_F(MathPagesTest, QuadraticSquaresCoverNothingOfTheFormula)
{
    OpenModal(FirstOfType(879), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        for (auto [lineId, squareId] : {std::pair{IDC_QUAD_FORMULA_Y, IDC_QUAD_SQUARE_Y},
                                        std::pair{IDC_QUAD_FORMULA_DIR0, IDC_QUAD_SQUARE_DIR0},
                                        std::pair{IDC_QUAD_FORMULA_DIR1, IDC_QUAD_SQUARE_DIR1}}) {
            // The checks need font metrics and pixel positions, so they go down to the Qt labels.
            // A control that is no QLabel gives null and ends in the assert.
            auto* line = qobject_cast<QLabel*>(Item(page, lineId)->GetWidget());
            auto* square = qobject_cast<QLabel*>(Item(page, squareId)->GetWidget());
            ASSERT_TRUE(line && square) << lineId;
            EXPECT_EQ(square->text(), QStringLiteral("2"));
            const QString text = line->text();
            // The first two blanks in a row are the gap left for the raised 2. Single blanks
            // elsewhere in the formula are passed over.
            const qsizetype blanks = text.indexOf(QStringLiteral("  "));
            ASSERT_GT(blanks, 0) << text.toStdString();
            const QFontMetrics fm(line->font());
            // Left and right edge of the gap in the coordinates of the labels' parent. With the
            // text "x  + 1" the blanks are at 1, so the gap runs from the width of "x" to the
            // width of "x" and two blanks. This holds as long as the text starts at the label's
            // left edge.
            const int squared = line->x() + fm.horizontalAdvance(text.left(blanks));
            const int next = line->x() + fm.horizontalAdvance(text.left(blanks + 2));
            // Measured in the square's own font, which need not be that of the formula.
            const int two = QFontMetrics(square->font()).horizontalAdvance(QStringLiteral("2"));
            EXPECT_GE(square->x(), squared) << text.toStdString();
            EXPECT_LE(square->x() + two, next) << text.toStdString();
            // y grows downwards, so a smaller value means higher up.
            EXPECT_LT(square->y(), line->y());
        }
        sheet.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(MathPagesTest, QuadraticChecksItsCoefficients)
{
    OpenModal(FirstOfType(879), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        int lo = 0, hi = 0;
        // The range is symmetric: -32768 is left out, although a 16-bit number could hold it.
        dynamic_cast<CSpinButtonCtrl*>(Item(page, IDC_QUAD_A_SPIN))->GetRange32(lo, hi);
        EXPECT_EQ(lo, -32767);
        EXPECT_EQ(hi, 32767);
        // The amplification is cut to its limit while typing, unlike coefficient A below, which is
        // refused at OK.
        SetText(page, IDC_WORD_VALUE, u"20000");
        EXPECT_EQ(Text(page, IDC_WORD_VALUE), CString(u"10000"));
        SetText(page, IDC_WORD_VALUE, u"1.5");
        // One step is worth 0.01, so 1.5 becomes 1.51.
        dynamic_cast<CSpinButtonCtrl*>(Item(page, IDC_WORD_VALUE_SPIN))->Step(1);
        EXPECT_EQ(Text(page, IDC_WORD_VALUE), CString(u"1.51"));
        struct Case {
            const char16_t* a;
            const char16_t* prompt;
        };
        // Zero lies inside the range but would leave no quadratic term, so it has a prompt of its
        // own.
        const Case cases[] = {{u"0", u"Please enter a integer except 0"},
                              {u"40000", u"Please enter an integer between -32767 and 32767."}};
        for (const Case& c : cases) {
            SetText(page, IDC_QUAD_A, c.a);
            m_boxes.Clear();
            sheet.PressButton(PSBTN_OK);
            ASSERT_EQ(m_boxes.Boxes().size(), 1u);
            EXPECT_EQ(m_boxes.Boxes()[0].text, CString(c.prompt));
        }
        SetText(page, IDC_QUAD_A, u"-1");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(FirstOfType(879)->Par1Major(), -1);
    // The stepped 1.51 has outlasted two refused OKs before the third one stores it.
    EXPECT_DOUBLE_EQ(FirstOfType(879)->m_dPar, 1.51);
}

TEST_F(MathPagesTest, ModalAndModelessAgree)
{
    // Three minutes are 180 s and allow 18000 samples, so 777 reaches the block uncut.
    ExpectBothWaysAgree(822, [](CWnd* page) {
        Choose(page, IDC_AVG_UNIT, 2);
        SetText(page, IDC_AVG_TIME, u"3");
        SetText(page, IDC_AVG_SAMPLES, u"777");
        Click(page, IDC_WORD_RETENTIVITY);
    });
    ExpectBothWaysAgree(823, [](CWnd* page) {
        Choose(page, IDC_MATHERR_BLOCK, 1);
        Click(page, IDC_MATHERR_OVERFLOW);
        Click(page, IDC_MATHERR_AUTO_RESET);
    });
    ExpectBothWaysAgree(847, [](CWnd* page) {
        // Entry 1 is the first real block, as 0 is the dash line. The value index is left at the
        // one the page selects.
        Choose(page, IDC_MEM_BLOCK, 1);
        Click(page, IDC_PAGE_RETENTIVITY);
    });
    ExpectBothWaysAgree(879, [](CWnd* page) {
        SetText(page, IDC_QUAD_A, u"3");
        SetText(page, IDC_QUAD_B, u"-4");
        SetText(page, IDC_QUAD_C, u"5");
        Choose(page, IDC_QUAD_DIR, 1);
        SetText(page, IDC_WORD_VALUE, u"-2.25");
    });
    // The block is fetched anew because the undo inside the comparison reloads the program, and an
    // older pointer would be stale.
    EXPECT_DOUBLE_EQ(FirstOfType(879)->m_dPar, -2.25);
}

// The amplification typed with the locale's decimal sign (glibc de_DE and
// fr_FR, built with localedef into a private folder) reaches the block as
// the double strtod reads from the same number in the C locale.
TEST_F(MathPagesTest, AmplificationFollowsTheLocalesDecimalSign)
{
    // Both locales are tried before any page opens, so the test is skipped as a whole and not
    // halfway. The C locale goes back first because GTEST_SKIP leaves the function at once.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        if (!testlocales::Use(name)) {
            testlocales::UseC();
            GTEST_SKIP() << "localedef could not build " << name;
        }
    }
    const char* const texts[] = {"1.5", "-2.25", "9999.99", "0.01", "-10000"};
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        for (const char* text : texts) {
            SCOPED_TRACE(testing::Message() << name << " " << text);
            // strtod follows the current locale: under de_DE it would stop at the point and read
            // "1.5" as 1. The expected value is therefore read in the C locale before the page's
            // locale is set.
            testlocales::UseC();
            const double expected = std::strtod(text, nullptr);
            ASSERT_TRUE(testlocales::Use(name));
            CString typed(text);
            // The page gets the number as a user of that locale types it, "1,5" for "1.5". The
            // text -10000 has no decimal sign and stays as it is.
            typed.Replace(u'.', u',');
            OpenModal(FirstOfType(879), [&](CPropertySheet& sheet) {
                SetText(Page(sheet), IDC_WORD_VALUE, typed);
                m_boxes.Clear();
                sheet.PressButton(PSBTN_OK);
                EXPECT_TRUE(m_boxes.Boxes().empty());
            });
            // An exact comparison on purpose: EXPECT_DOUBLE_EQ would let a difference in the last
            // bits pass.
            EXPECT_EQ(FirstOfType(879)->m_dPar, expected);
        }
    }
    // The locale belongs to the whole process, so later tests would otherwise read and write
    // numbers with a comma.
    testlocales::UseC();
}

} // namespace
