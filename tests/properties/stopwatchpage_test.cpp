// The page the stopwatch shares with the analog filter and the function
// kinds: its layout and list by kind, the reference of the logarithm and
// the rounding kinds, and the amplification with its bounds, its hundredth
// steps and the locale's decimal sign.
#include "properties/pages/stopwatchpage.h"
#include "support/test_locales.h"
#include "timerpages.h"

#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>

namespace {

// Drives the shared page through real sheets, both modal and modeless, and then reads the block to
// see what was stored. A test picks a block by kind with OfType, works on the page in a callback
// while the sheet is open, and leaves through OK or Cancel. The block is the only thing carried
// from one opening to the next, so several tests open a second sheet to prove that the page reads
// back what the first one wrote. The fixture adds the spin helper to the controls and helpers it
// inherits.
class StopWatchPageTest : public TimerPageTest {
protected:
    // One step moves the amplification by a hundredth in the sign of direction, so 1.5 becomes
    // 1.51 with 1 and 1.49 with -1.
    static void Spin(CWnd* page, int direction)
    {
        dynamic_cast<CSpinButtonCtrl*>(Item(page, IDC_AMPLIFICATION_SPIN))->Step(direction);
    }
};

TEST_F(StopWatchPageTest, LaysItselfOutByKind)
{
    // When label is nullptr, count and the three entry texts are placeholders: check reads them
    // only inside its label branch.
    struct Case {
        int kind;
        const char16_t* label; // nullptr: no list
        int count;
        const char16_t *first, *last, *selected;
        bool amplification, reference, retentivity;
    };
    // Row 864 is the one that shows the list, the amplification and the reference together, and
    // 413 the one with retentivity. The selected text is compared with the block as the program
    // created it, so no test step may change these blocks before this loop.
    const Case cases[] = {
        {413, u"Time Base", 4, u"Hours", u"10 milliseconds", u"Minutes", false, false, true},
        {820, u"Number of samples", 6, u"8", u"256", u"64", false, false, false},
        {864, u"Base", 3, u"e", u"10", u"10", true, true, false},
        {871, u"Base", 6, u"0", u"5", u"0", false, true, false},
        {872, u"Base", 6, u"0", u"5", u"0", false, true, false},
        {865, nullptr, 0, nullptr, nullptr, nullptr, true, false, false},
        {869, nullptr, 0, nullptr, nullptr, nullptr, true, false, false},
        {878, nullptr, 0, nullptr, nullptr, nullptr, true, false, false},
    };
    // The labels are English in both languages.
    for (int language : {0, 1}) {
        // The language is set before the sheets of this pass are opened, while the expected texts
        // stay the same for both passes.
        SetLanguage(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.kind << " language " << language);
            // Shared by the modal and the modeless sheet. A failed ASSERT in it leaves only this
            // lambda, so the caller still goes on to press Cancel.
            auto check = [&](CPropertySheet& sheet) {
                CParamPage* page = Page(sheet);
                EXPECT_EQ(Shown(page, IDC_LIST_1277), c.label != nullptr);
                EXPECT_EQ(Shown(page, IDC_LIST_LABEL), c.label != nullptr);
                if (c.label) {
                    EXPECT_EQ(Text(page, IDC_LIST_LABEL), CString(c.label));
                    CComboBox* list = List(page, IDC_LIST_1277);
                    // Must be fatal: the entry at count - 1 is read next and would not exist in a
                    // shorter list.
                    ASSERT_EQ(list->GetCount(), c.count);
                    EXPECT_EQ(Entry(page, IDC_LIST_1277, 0), CString(c.first));
                    EXPECT_EQ(Entry(page, IDC_LIST_1277, c.count - 1), CString(c.last));
                    // Compares the text under the selection and not its index, which ties the
                    // stored index to the entry the user sees.
                    EXPECT_EQ(Entry(page, IDC_LIST_1277, list->GetCurSel()), CString(c.selected));
                }
                EXPECT_EQ(Shown(page, IDC_AMPLIFICATION), c.amplification);
                EXPECT_EQ(Shown(page, IDC_AMPLIFICATION_SPIN), c.amplification);
                EXPECT_EQ(Shown(page, IDC_TIME_REFERENCE), c.reference);
                EXPECT_EQ(Shown(page, IDC_STOPWATCH_RETENTIVITY), c.retentivity);
                EXPECT_TRUE(Shown(page, IDC_STOPWATCH_PROTECTION));
                EXPECT_TRUE(ClippedTexts(&sheet).empty());
                // Compared with an empty vector so that a failure prints the clipped texts
                // themselves.
                EXPECT_EQ(ClippedListsAndLabels(&sheet), std::vector<std::string>{});
            };
            OpenModal(OfType(c.kind), [&](CPropertySheet& sheet) {
                check(sheet);
                sheet.PressButton(PSBTN_CANCEL);
            });
            CAllPropertySheet* modeless = OpenModeless(OfType(c.kind));
            ASSERT_NE(modeless, nullptr);
            check(*modeless);
            // Required of the modeless sheet alone, hence outside check.
            EXPECT_NE(modeless->m_pMainPage->m_pValueBox, nullptr);
            modeless->PressButton(PSBTN_CANCEL);
            // Turned off before the next kind, whose first sheet is modal again.
            Simulate(FALSE);
        }
    }
}

// A referenced logarithm stores base 10; the rounding kinds store 0.
TEST_F(StopWatchPageTest, AReferenceReplacesTheList)
{
    // Index 2 is the last of the three entries of 864, the "10" that LaysItselfOutByKind expects
    // there.
    for (auto [kind, stored] : {std::pair{864, 2}, std::pair{871, 0}, std::pair{872, 0}}) {
        SCOPED_TRACE(kind);
        CBlockObj* block = OfType(kind, 1);
        // 1 differs from both expected results, 2 and 0, so the test passes only if OK really
        // wrote the base.
        block->Par1Base() = 1;
        OpenModal(block, [&](CPropertySheet& sheet) {
            CParamPage* page = Page(sheet);
            Click(page, IDC_TIME_REFERENCE);
            EXPECT_TRUE(Shown(page, IDC_TIME_REF_BLOCK));
            EXPECT_FALSE(Shown(page, IDC_LIST_1277));
            EXPECT_TRUE(PressOk(sheet).empty());
        });
        EXPECT_EQ(block->Par1Base(), stored);
        // The test picks no block itself: the page's own preselection is what OK stores. The
        // pointer and the in-use flag of slot 0 have to change together, here and when the
        // reference is switched off below.
        EXPECT_EQ(block->m_pRefBlock[0], Counter());
        EXPECT_EQ(block->RefInUse(0), 1);
        // The second sheet must come up with the reference already on, so this click switches it
        // off and brings the list back.
        OpenModal(block, [&](CPropertySheet& sheet) {
            CParamPage* page = Page(sheet);
            EXPECT_TRUE(Shown(page, IDC_TIME_REF_BLOCK));
            Click(page, IDC_TIME_REFERENCE);
            EXPECT_TRUE(Shown(page, IDC_LIST_1277));
            EXPECT_FALSE(Shown(page, IDC_TIME_REF_BLOCK));
            EXPECT_TRUE(PressOk(sheet).empty());
        });
        EXPECT_EQ(block->m_pRefBlock[0], nullptr);
        EXPECT_EQ(block->RefInUse(0), 0);
    }
}

TEST_F(StopWatchPageTest, TheAmplificationStaysInItsBounds)
{
    CBlockObj* root = OfType(865);
    root->m_dPar = 1.5;
    OpenModal(root, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        EXPECT_EQ(Text(page, IDC_AMPLIFICATION), CString(u"1.5"));
        // One step up and two down: 1.5, 1.51, 1.50, 1.49.
        Spin(page, 1);
        EXPECT_EQ(Text(page, IDC_AMPLIFICATION), CString(u"1.51"));
        Spin(page, -1);
        Spin(page, -1);
        EXPECT_EQ(Text(page, IDC_AMPLIFICATION), CString(u"1.49"));
        // Typing clamps at once, before OK: 12345 turns into 10000 in the edit itself, which is
        // why OK then raises no prompt.
        SetText(page, IDC_AMPLIFICATION, u"12345");
        EXPECT_EQ(Text(page, IDC_AMPLIFICATION), CString(u"10000"));
        SetText(page, IDC_AMPLIFICATION, u"-12345");
        EXPECT_EQ(Text(page, IDC_AMPLIFICATION), CString(u"-10000"));
        EXPECT_TRUE(PressOk(sheet).empty());
    });
    EXPECT_EQ(root->m_dPar, -10000.0);

    // Stored values are checked when they are read; a hidden one is kept.
    struct Case {
        // A typed of nullptr leaves the text loaded from the block, and a prompt of nullptr means
        // that OK is accepted.
        int kind;
        double stored;
        const char16_t* typed;
        const char16_t* prompt;
    };
    // 20000 comes from the block and not from typing, so it is not clamped but refused at OK. Kind
    // 413 hides the amplification and lets the same 20000 through untouched. A lone "-" can be
    // typed as the start of a negative number but is not a number yet.
    const Case cases[] = {
        {865, 20000, nullptr, u"Please enter a number between -10000 and 10000."},
        {865, 1, u"", u"Please enter a number."},
        {865, 1, u"-", u"Please enter a number."},
        {413, 20000, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CBlockObj* block = OfType(c.kind, 1);
        block->m_dPar = c.stored;
        OpenModal(block, [&](CPropertySheet& sheet) {
            if (c.typed)
                SetText(Page(sheet), IDC_AMPLIFICATION, c.typed);
            const std::vector<CString> prompts = PressOk(sheet);
            // This return leaves the callback only. An accepted OK has closed the sheet, whereas a
            // refused one leaves it open and needs the Cancel below.
            if (!c.prompt) {
                EXPECT_TRUE(prompts.empty());
                return;
            }
            ASSERT_EQ(prompts.size(), 1u);
            EXPECT_EQ(prompts[0], CString(c.prompt));
            sheet.PressButton(PSBTN_CANCEL);
        });
        // Holds for all four rows: a refused entry writes nothing, and the accepted OK of 413
        // keeps its 20000.
        EXPECT_EQ(block->m_dPar, c.stored);
    }

    // The hint on a shown amplification names its bounds.
    OpenModal(OfType(864), [&](CPropertySheet& sheet) {
        auto* page = dynamic_cast<CStopWatch*>(Page(sheet));
        ASSERT_NE(page, nullptr);
        CRect edit;
        Item(page, IDC_AMPLIFICATION)->GetWindowRect(&edit);
        // ToolFromPoint is given client coordinates of the page, while GetWindowRect delivers
        // screen coordinates.
        page->ScreenToClient(&edit);
        CCtrlTipItem* tool = page->m_wndTip.ToolFromPoint(edit.CenterPoint());
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->m_strText, CString(u"Number between -10000.00 and 10000.00"));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// A stored list index outside the kind's list stays unless the user picks one.
TEST_F(StopWatchPageTest, KeepsAStoredIndexOutsideTheList)
{
    CBlockObj* filter = OfType(820);
    filter->Par1Base() = 9;
    OpenModal(filter, [&](CPropertySheet& sheet) {
        // -1 is the combo box's value for no selection. The list of 820 has six entries, 0 to 5,
        // so 9 selects nothing, and OK must not write that -1 over the stored 9.
        EXPECT_EQ(List(Page(sheet), IDC_LIST_1277)->GetCurSel(), -1);
        EXPECT_TRUE(PressOk(sheet).empty());
    });
    EXPECT_EQ(filter->Par1Base(), 9);
    OpenModal(filter, [&](CPropertySheet& sheet) {
        Choose(Page(sheet), IDC_LIST_1277, 1);
        EXPECT_TRUE(PressOk(sheet).empty());
    });
    EXPECT_EQ(filter->Par1Base(), 1);
}

// de_DE, built with localedef into a private folder: "1,5" stores 1.5 and a
// click up shows "1,51".
TEST_F(StopWatchPageTest, TheAmplificationUsesTheLocalesDecimalSign)
{
    if (!testlocales::Use("de_DE.UTF-8")) {
        // GTEST_SKIP returns from the test, so the locale has to be put back before it.
        testlocales::UseC();
        GTEST_SKIP() << "localedef could not build de_DE";
    }

    CBlockObj* block = OfType(870);
    OpenModal(block, [&](CPropertySheet& sheet) {
        SetText(Page(sheet), IDC_AMPLIFICATION, u"1,5");
        EXPECT_TRUE(PressOk(sheet).empty());
    });
    EXPECT_EQ(block->m_dPar, 1.5);
    OpenModal(block, [&](CPropertySheet& sheet) {
        EXPECT_EQ(Text(Page(sheet), IDC_AMPLIFICATION), CString(u"1,5"));
        Spin(Page(sheet), 1);
        // The step has to read "1,5" and write "1,51" with the same decimal sign, or the value
        // would be lost between the two.
        EXPECT_EQ(Text(Page(sheet), IDC_AMPLIFICATION), CString(u"1,51"));
        EXPECT_TRUE(PressOk(sheet).empty());
    });
    // The comparison is exact: the double stored must be the one the literal 1.51 gives.
    EXPECT_EQ(block->m_dPar, 1.51);
    // The other tests expect a point, as in "1.5", so the C locale must be back before they run.
    testlocales::UseC();
}

} // namespace
