// Every page of every sheet a kind of the block factory opens, modal and
// beside a running simulation, in English and in Chinese, below, from and
// above the series gates: every text fits, and no visible control covers
// another or sticks out of its page; the running pages' "Current Parameter
// Value" box holds no control (with QF_PAGE_SHOTS set the sheets are saved
// as pictures).
#include "kindpage_harness.h"

#include "properties/laddersheet.h"
#include "resources/property_ids.h"
#include "support/overlapping_controls.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <algorithm>
#include <sstream>

namespace {

// The quadratic's superscript 2 stands in the gap its formula line leaves for it.
bool IsSuperscriptOfFormula(int kind, CWnd* mark, CWnd* line)
{
    CString text;
    mark->GetWindowText(text);
    return kind == 879 && text == u"2" && qobject_cast<const QLabel*>(mark->GetWidget()) &&
           qobject_cast<const QLabel*>(line->GetWidget());
}

struct Layout {
    BYTE series;
    int language;
};

class SheetLayoutTest : public KindPageHarness, public ::testing::WithParamInterface<Layout> {
protected:
    std::vector<HarnessBlock> Program() const override { return OneBlockOfEachKindWithASheet(); }
    // Block Properties in simulation: the block's or the ladder element's modeless sheet.
    CPropertySheet* OpenRunning(CBlockObj* block)
    {
        CObList& open = IsLadderKind(block->m_nType) ? m_pView->m_modelessLadSheets : m_pView->m_modelessSheets;
        Simulate(TRUE);
        Select(block);
        const INT_PTR before = open.GetCount();
        Command();
        QApplication::processEvents();
        return open.GetCount() == before ? nullptr : static_cast<CPropertySheet*>(open.GetTail());
    }
    // Every page of the sheet in turn: texts fit, no control covers another.
    static void ExpectPagesLaidOut(CPropertySheet& sheet, int kind, const std::string& name)
    {
        auto deliberate = [kind](CWnd* a, CWnd* b) { return IsSuperscriptOfFormula(kind, a, b); };
        for (int page = 0; page < sheet.GetPageCount(); ++page) {
            sheet.SetActivePage(page);
            QApplication::processEvents();
            const std::string shot = name + "_" + std::to_string(page);
            ExpectTextsFit(sheet, shot);
            const std::vector<std::string> faults = OverlappingControls(&sheet, {IDC_PAGE_VALUE_BOX}, deliberate);
            std::ostringstream list;
            for (const std::string& f : faults)
                list << "\n  " << f;
            EXPECT_TRUE(faults.empty()) << shot << ":" << list.str();
        }
    }
};

TEST_P(SheetLayoutTest, NoControlIsCoveredOrCutOnAnyPage)
{
    const Layout layout = GetParam();
    // The kinds whose checks the value box covered are among them.
    const std::vector<int> kinds = KindsWithSheets();
    for (int kind : {411, 800, 802, 806, 817, 818, 819, 848})
        ASSERT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
    m_pDoc->m_Machine.MachineType = static_cast<WORD>(layout.series << 8 | 0x88);
    m_shell.SetCurrentMachineType(m_pDoc->m_Machine.MachineType);
    SetLanguage(layout.language);
    for (int kind : kinds) {
        std::ostringstream name;
        name << kind << "_" << std::hex << int(layout.series) << (layout.language ? "_zh" : "_en");
        EXPECT_EQ(OpenModal(FirstOfType(kind), [&](CPropertySheet& sheet) {
                      ExpectPagesLaidOut(sheet, kind, name.str());
                      sheet.PressButton(PSBTN_CANCEL);
                  }),
                  1)
            << kind;
        CPropertySheet* sheet = OpenRunning(FirstOfType(kind));
        ASSERT_NE(sheet, nullptr) << kind;
        ExpectPagesLaidOut(*sheet, kind, name.str() + "_sim");
        sheet->PressButton(PSBTN_CANCEL);
        Simulate(FALSE);
        // The closed sheets' windows go now, not when a later test's loop runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Below the gate at 0x51, from it, and from the gate at 0x53.
INSTANTIATE_TEST_SUITE_P(SeriesAndLanguages, SheetLayoutTest,
                         ::testing::Values(Layout{0x21, 0}, Layout{0x21, 1}, Layout{0x51, 0}, Layout{0x51, 1},
                                           Layout{0x53, 0}, Layout{0x53, 1}),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             std::ostringstream name;
                             name << "Series" << std::hex << int(info.param.series)
                                  << (info.param.language ? "Chinese" : "English");
                             return name.str();
                         });

} // namespace
