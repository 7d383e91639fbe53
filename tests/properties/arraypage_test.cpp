// The page of the array statistics, stepping motor, pulse train and CRC16
// kinds on a real view: the rows each kind shows, the clamps, the rpm and Hz
// labels against python3's %-formatting, the substitutes of referenced
// parameters on both ways back.
#include "commpage_fixture.h"
#include "properties/pages/arraypage.h"
#include "resources/property_ids.h"

namespace {

// Checks one page that serves seven block kinds: which rows it shows for each, how it limits typed
// numbers, what its rate labels say and what it stores. The tests are mostly tables of cases, each
// opening a sheet on the block of its type. Checks of display and limits end with Cancel, so that
// cases do not affect each other. Tests of storing run the same edit through both ways back and
// compare the results.
class ArrayPageTest : public CommPageTest {
protected:
    std::vector<HarnessBlock> Program() const override
    {
        return {{844, 100, 100}, {845, 100, 200}, {849, 100, 300}, {850, 250, 100},
                {851, 250, 200}, {852, 250, 300}, {856, 400, 100}, {800, 400, 200}};
    }
};

TEST_F(ArrayPageTest, EachKindShowsItsRows)
{
    // The flags say which rows are visible for the kind; countLabel and addressTypes only mean
    // something where the row they describe is shown.
    struct Case {
        int type;
        BOOL mode, address, addressNumber, count, steps, ref1, ref2, valueBox;
        const char16_t* countLabel;
        int addressTypes;
    };
    const Case cases[] = {
        {844, TRUE, TRUE, TRUE, TRUE, FALSE, TRUE, TRUE, TRUE, u"Count", 4},
        {845, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE, FALSE, TRUE, u"Count", 4},
        {856, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, TRUE, u"Count", 2},
        {849, TRUE, TRUE, FALSE, TRUE, FALSE, FALSE, TRUE, FALSE, u"Speed", 2},
        {850, TRUE, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, FALSE, u"Speed", 2},
        {851, FALSE, TRUE, FALSE, TRUE, FALSE, FALSE, TRUE, FALSE, u"Pulse Width", 4},
        {852, FALSE, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, FALSE, u"Pulse Width", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The same checks run on the modal and the modeless sheet, so both must show a kind in the
        // same way.
        auto check = [&](CPropertySheet& sheet) {
            CWnd* page = Page(sheet);
            EXPECT_EQ(Shown(page, IDC_ARR_MODE), c.mode);
            EXPECT_EQ(Shown(page, IDC_ARR_ADDRESS_TYPE), c.address);
            EXPECT_EQ(Shown(page, IDC_ARR_ADDRESS), c.addressNumber);
            EXPECT_EQ(Shown(page, IDC_ARR_COUNT), c.count);
            EXPECT_EQ(Shown(page, IDC_ARR_STEPS), c.steps);
            EXPECT_EQ(Shown(page, IDC_WORD_REFERENCE), c.ref1);
            EXPECT_EQ(Shown(page, IDC_WORD_REFERENCE2), c.ref2);
            // Type 845 has no count row, so the label in its case is never compared; the same goes
            // for its number of address types below.
            if (c.count) {
                EXPECT_EQ(Text(page, IDC_ARR_COUNT_LABEL), CString(c.countLabel));
            }
            if (c.address) {
                EXPECT_EQ(List(page, IDC_ARR_ADDRESS_TYPE)->GetCount(), c.addressTypes);
            }
            EXPECT_TRUE(ClippedTexts(&sheet).empty());
        };
        OpenModal(FirstOfType(c.type), [&](CPropertySheet& sheet) {
            check(sheet);
            sheet.PressButton(PSBTN_CANCEL);
        });
        CAllPropertySheet* sheet = OpenModeless(FirstOfType(c.type));
        ASSERT_NE(sheet, nullptr);
        check(*sheet);
        // Only the modeless sheet is asked for a value box, which 844, 845 and 856 have and the
        // motor and pulse kinds do not.
        EXPECT_EQ(sheet->m_pMainPage->m_pValueBox != nullptr, c.valueBox);
        sheet->PressButton(PSBTN_CANCEL);
        // Leaves the run belonging to the modeless sheet, so the next case again opens its modal
        // sheet first.
        Simulate(FALSE);
    }
    // Before series 0x53 neither 844 nor 856 offers RAM.
    m_pDoc->m_Machine.MachineType = 0x5188;
    OpenModal(FirstOfType(856), [&](CPropertySheet& sheet) {
        EXPECT_EQ(List(Page(sheet), IDC_ARR_ADDRESS_TYPE)->GetCount(), 1);
        sheet.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(ArrayPageTest, NumbersAreClampedAsTyped)
{
    struct Case {
        int type;
        UINT id;
        int addressType; // -1: leave
        const char16_t* typed;
        const char16_t* shown;
    };
    // The address limit depends on both the kind and the chosen address type: index 1 allows up to
    // 31 for 844 but 255 for 856. The count limit is 32 for 844 and 128 for 856.
    const Case cases[] = {
        {844, IDC_ARR_COUNT, -1, u"0", u"1"},
        {844, IDC_ARR_COUNT, -1, u"40", u"32"},
        {856, IDC_ARR_COUNT, -1, u"200", u"128"},
        {844, IDC_ARR_ADDRESS, 1, u"40", u"31"},
        {844, IDC_ARR_ADDRESS, 2, u"70", u"63"},
        {844, IDC_ARR_ADDRESS, 3, u"300", u"255"},
        {856, IDC_ARR_ADDRESS, 1, u"300", u"255"},
        {856, IDC_ARR_ADDRESS, 0, u"600", u"511"},
        {850, IDC_ARR_STEPS, -1, u"123456789", u"99999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.id << " " << CString(c.typed).ToUtf8());
        OpenModal(FirstOfType(c.type), [&](CPropertySheet& sheet) {
            CWnd* page = Page(sheet);
            // The address type has to be chosen before the number is typed, because it sets the
            // limit for it.
            if (c.addressType >= 0)
                Choose(page, IDC_ARR_ADDRESS_TYPE, c.addressType);
            SetText(page, c.id, c.typed);
            EXPECT_EQ(Text(page, c.id), CString(c.shown));
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
    // A smaller type pulls a larger address down.
    OpenModal(FirstOfType(844), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        SetText(page, IDC_ARR_ADDRESS, u"500");
        // The limit is applied again to the number already in the field when the type changes,
        // giving 31, the limit of index 1 for this kind.
        Choose(page, IDC_ARR_ADDRESS_TYPE, 1);
        EXPECT_EQ(Text(page, IDC_ARR_ADDRESS), CString(u"31"));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(ArrayPageTest, RateLabelsMatchPythonsFormatting)
{
    struct Case {
        int type;
        int value;
        std::string expression;
    };
    // The rpm rate is 30000 divided by the value, so 300 gives 100.000000; the Hz rate is 100000
    // divided by it, so 1000 gives 100.000. A value of 0 has a fixed text, as there is nothing to
    // divide by.
    const Case cases[] = {
        {849, 300, "'(%.6f rpm)' % (30000.0 / 300)"},
        {849, 7, "'(%.6f rpm)' % (30000.0 / 7)"},
        {850, 0, "'(0 rpm)'"},
        {851, 1000, "'(%.3f Hz) [0.005ms/pulse]' % (100000.0 / 1000)"},
        {852, 3, "'(%.3f Hz) [0.005ms/pulse]' % (100000.0 / 3)"},
        {851, 0, "'(0 Hz) [0.005ms/pulse]'"},
    };
    for (const Case& c : cases) {
        const std::string expected = Python(c.expression);
        // Stops the test if python3 gives no text, rather than comparing the label with nothing.
        ASSERT_FALSE(expected.empty()) << c.expression;
        EXPECT_EQ(CARRMXIV::RateText(c.type, c.value).ToUtf8(), expected);
    }
    OpenModal(FirstOfType(849), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        SetText(page, IDC_ARR_COUNT, u"300");
        EXPECT_EQ(Text(page, IDC_ARR_RATE), CString(u"(100.000000 rpm)"));
        EXPECT_EQ(Text(page, IDC_ARR_STEP_TIME), CString(u"(0.005ms/step)"));
        // The mode changes the time of a step from 0.005 to 0.01 ms, and the label has to follow
        // at once.
        Choose(page, IDC_ARR_MODE, 1);
        EXPECT_EQ(Text(page, IDC_ARR_STEP_TIME), CString(u"(0.01ms/step)"));
        sheet.PressButton(PSBTN_CANCEL);
    });
    // A pulse train's second reference on and off: the Hz label back, no
    // step-time label.
    OpenModal(FirstOfType(851), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        // With the count taken from a reference there is no fixed number to work a rate from, so
        // the label is hidden until the reference is switched off again.
        Notify(page, IDC_WORD_REFERENCE2, BN_CLICKED);
        EXPECT_FALSE(Shown(page, IDC_ARR_RATE));
        Notify(page, IDC_WORD_REFERENCE2, BN_CLICKED);
        EXPECT_TRUE(Shown(page, IDC_ARR_RATE));
        EXPECT_FALSE(Shown(page, IDC_ARR_STEP_TIME));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// Referenced parameters store the record's substitutes on both ways back.
TEST_F(ArrayPageTest, ReferencedParametersStoreTheSubstitutes)
{
    struct Case {
        int type;
        BOOL first, second;
        int mode, count, steps;
    };
    // The first reference stores 0 for the mode of 844 and 845, and for the steps of 850 and 852.
    // The second stores a count of 1 for 844, 250 for 849 and 850, and 0 for 851 and 852. Without
    // a first reference 849 keeps the mode 1 chosen in the page.
    const Case cases[] = {
        {844, TRUE, TRUE, 0, 1, 0},   {845, TRUE, FALSE, 0, 5, 0}, {849, FALSE, TRUE, 1, 250, 0},
        {850, TRUE, TRUE, 1, 250, 0}, {851, FALSE, TRUE, 0, 0, 0}, {852, TRUE, TRUE, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CBlockObj* block = FirstOfType(c.type);
        // 5 is none of the count substitutes, so a count that was not replaced can be told apart.
        // Type 845 has no count row and must keep it.
        block->Par2Major() = 5;
        ExpectBothWaysAgree(c.type, [&](CWnd* page) {
            // The same edit serves all kinds, so it touches a row only where the kind shows it.
            if (Shown(page, IDC_ARR_MODE))
                Choose(page, IDC_ARR_MODE, 1);
            if (Shown(page, IDC_ARR_STEPS))
                SetText(page, IDC_ARR_STEPS, u"77");
            if (c.first)
                Notify(page, IDC_WORD_REFERENCE, BN_CLICKED);
            if (c.second)
                Notify(page, IDC_WORD_REFERENCE2, BN_CLICKED);
        });
        block = FirstOfType(c.type); // undo reloads the program
        EXPECT_EQ(block->Par1Major(), c.mode);
        EXPECT_EQ(block->Par2Major(), c.count);
        EXPECT_EQ(block->Par3Major(), c.steps);
        // Switching a reference on must also select a block for it, and a reference left off must
        // have none.
        EXPECT_EQ(block->m_pRefBlock[0] != nullptr, c.first);
        EXPECT_EQ(block->m_pRefBlock[1] != nullptr, c.second);
    }
}

TEST_F(ArrayPageTest, ModalAndModelessAgree)
{
    ExpectBothWaysAgree(844, [](CWnd* page) {
        Choose(page, IDC_ARR_MODE, 2);
        // Index 3 is chosen first because it allows addresses up to 255; under index 1 or 2 the
        // 200 would be cut to 31 or 63.
        Choose(page, IDC_ARR_ADDRESS_TYPE, 3);
        SetText(page, IDC_ARR_ADDRESS, u"200");
        SetText(page, IDC_ARR_COUNT, u"12");
        Click(page, IDC_PAGE_PROTECTION);
    });
    ExpectBothWaysAgree(856, [](CWnd* page) {
        Choose(page, IDC_ARR_ADDRESS_TYPE, 1);
        SetText(page, IDC_ARR_ADDRESS, u"9");
        SetText(page, IDC_ARR_COUNT, u"100");
    });
    // No reference is switched on here, so the count and steps go through as typed, where the test
    // above stores substitutes for them.
    ExpectBothWaysAgree(852, [](CWnd* page) {
        Choose(page, IDC_ARR_ADDRESS_TYPE, 2);
        SetText(page, IDC_ARR_COUNT, u"1000");
        SetText(page, IDC_ARR_STEPS, u"50");
    });
}

} // namespace
