// The two small choosers the message-text page opens: the special-character
// picker (its symbols, its place over the grid, a pick and a dismissal) and
// the analog connector choice (which connectors each mode offers in both
// diagram kinds, and the number OK yields).
#include "app/aifilterdlg.h"
#include "blocks/ladder.h"
#include "lcd/pages/symbolpickerdlg.h"
#include "properties/page_harness.h"
#include "resources/app_ids.h"
#include "resources/msgtext_ids.h"

#include <gtest/gtest.h>

namespace {

// The page's side of the picker: the window it covers and what came back.
class FakeCharTarget : public ISpecialCharTarget {
public:
    CWnd* GetCharGridWnd() override { return m_pGrid; }
    void CloseSpecialChars(char16_t ch) override { m_picked.push_back(ch); }
    CWnd* m_pGrid = nullptr;
    std::vector<char16_t> m_picked;
};

class PickerTest : public PageHarness {
protected:
    // Analog inputs on two modules, two analog flags, one retentive analog flag.
    std::vector<HarnessBlock> Program() const override
    {
        return {{608, 40, 40}, {608, 40, 90}, {610, 40, 140}, {610, 40, 190}, {613, 40, 240}, {300, 200, 100}};
    }
};

} // namespace

TEST_F(PickerTest, SpecialCharactersLieOverTheGridAndHandBackThePickOrNothing)
{
    FakeCharTarget target;
    target.m_pGrid = m_pView;
    auto* picker = new CSpecialCharDlg(&target, m_pView);
    ASSERT_TRUE(picker->Create(IDD_SPECIAL_CHARS, m_pView));
    CRect grid, strip;
    m_pView->GetWindowRect(&grid);
    picker->GetWindowRect(&strip);
    EXPECT_EQ(strip.TopLeft(), grid.TopLeft());
    const std::u16string symbols = u"\u20AC\u2109\u2103\u25BA\u25C4\u25BC\u25B2\u00B1\u2551\u25A0";
    for (int i = 0; i < kSpecialCharCount; ++i)
        EXPECT_EQ(Text(picker, IDC_SPECIAL_CHAR_FIRST + i), CString(symbols[static_cast<size_t>(i)])) << i;
    Notify(picker, IDC_SPECIAL_CHAR_FIRST + 2, BN_CLICKED);
    picker->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(target.m_picked, (std::vector<char16_t>{u'\u2103', 0}));
    // The picker goes with its window.
    picker->DestroyWindow();
}

TEST_F(PickerTest, ConnectorChoiceOffersTheModesConnectorsAndYieldsTheirNumbers)
{
    auto numbers = [&](int mode) {
        std::vector<int> out;
        for (const auto& [n, text] : CAIFilterDlg::ListConnectors(m_pDoc, mode))
            out.push_back(n);
        return out;
    };
    std::vector<int> ai, am, ram, other;
    for (CObject* o : m_pDoc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        (b->m_nType == 608 ? ai : b->m_nType == 610 ? am : b->m_nType == 613 ? ram : other)
            .push_back(b->m_nNumber);
    }
    EXPECT_EQ(numbers(0), ai);
    EXPECT_EQ(numbers(1), am);
    EXPECT_EQ(numbers(3), ram);
    EXPECT_EQ(ai.front(), 4000);
    EXPECT_EQ(am.front(), 4288);
    EXPECT_EQ(ram.front(), 24000);

    // A ladder program: the elements that use a connector, once per connector.
    CZorelDoc ladder;
    ladder.OnNewDocument();
    ladder.m_nMode = DOC_MODE_LAD;
    std::vector<int> elements;
    for (const auto& [type, ref] : std::vector<std::pair<int, int>>{
             {702, 4003}, {705, 4290}, {702, 4290}, {702, 24001}, {705, 4231}, {700, 4000}}) {
        CBlockObj* b = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type));
        ASSERT_TRUE(ladder.AddBlock(b));
        b->m_nRefNumber = ref;
        elements.push_back(b->m_nNumber);
    }
    auto ladderNumbers = [&](int mode) {
        std::vector<int> out;
        for (const auto& [n, text] : CAIFilterDlg::ListConnectors(&ladder, mode))
            out.push_back(n);
        return out;
    };
    EXPECT_EQ(ladderNumbers(0), (std::vector<int>{elements[0]}));
    EXPECT_EQ(ladderNumbers(1), (std::vector<int>{elements[1]}));
    EXPECT_EQ(ladderNumbers(3), (std::vector<int>{elements[3]}));

    // OK yields the chosen entry's number; Cancel leaves it.
    CAIFilterDlg dlg(1, m_pView);
    dlg.m_pDoc = m_pDoc;
    CScopedModalHook hook([&](CWnd* wnd) {
        auto* d = dynamic_cast<CDialog*>(wnd);
        EXPECT_EQ(List(d, IDC_LANGUAGE_COMBO)->GetCount(), 2);
        EXPECT_EQ(Entry(d, IDC_LANGUAGE_COMBO, 1), m_pDoc->GetOperandName(m_pDoc->GetBlockByNumber(am[1])));
        EXPECT_TRUE(ClippedTexts(d).empty());
        List(d, IDC_LANGUAGE_COMBO)->SetCurSel(1);
        d->SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nNumber, am[1]);
}
