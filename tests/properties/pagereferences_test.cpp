// Every reference a kind's Block Properties offers, picked there and OK'd,
// still names the same block once the program is saved and opened again:
// the program file keeps what the pages let the user set, below and from
// the series gate at 0x51. The reader leaves the references of a few kinds
// aside (the clocks, the stopwatch, the analog amplifier, differential
// trigger, filter and average value): a page of theirs that offered one
// would fail here.
#include "kindpage_harness.h"

#include "blocks/numberranges.h"
#include "blocks/typecodes.h"
#include "platform/file.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include <array>
#include <map>
#include <sstream>

namespace {

// The visible, enabled "Reference" buttons of a page, by id.
std::vector<UINT> ReferenceButtons(CWnd* page)
{
    std::vector<UINT> ids;
    QWidget* top = page->GetWidget();
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
        if (b->text() != QStringLiteral("Reference") || !b->isVisibleTo(top) || !b->isEnabled())
            continue;
        if (CWnd* w = CWnd::FromWidget(b))
            ids.push_back(static_cast<UINT>(w->GetDlgCtrlID()));
    }
    return ids;
}

// The older series hold no astronomical clock, no stopwatch and none of the
// newer function kinds: a program of theirs never has one to set.
bool OlderSeriesHolds(int kind)
{
    return kind != kAstronomicalClockType && kind != kStopwatchType && !InRange(kind, kNewerTypeFirst, kNewerTypeLast);
}

// The numbers of the blocks a block's four reference slots name; 0 for none.
using Slots = std::array<int, 4>;
Slots ReferencedNumbers(const CBlockObj* b)
{
    Slots n{};
    for (int k = 0; k < 4; ++k)
        n[k] = b->m_pRefBlock[k] ? b->m_pRefBlock[k]->m_nNumber : 0;
    return n;
}

class PageReferencesTest : public KindPageHarness, public ::testing::WithParamInterface<BYTE> {
protected:
    std::vector<HarnessBlock> Program() const override { return OneBlockOfEachKindWithASheet(); }
};

TEST_P(PageReferencesTest, EveryReferenceAPageOffersSurvivesSaveAndReopen)
{
    m_pDoc->m_Machine.MachineType = static_cast<WORD>(GetParam() << 8 | 0x88);
    m_shell.SetCurrentMachineType(m_pDoc->m_Machine.MachineType);
    std::map<int, Slots> picked; // block number: the blocks its page referenced
    for (int kind : KindsWithSheets()) {
        if (GetParam() < 0x51 && !OlderSeriesHolds(kind))
            continue;
        CBlockObj* block = FirstOfType(kind);
        ASSERT_NE(block, nullptr) << kind;
        const size_t boxes = m_boxes.Boxes().size();
        int clicked = 0;
        OpenModal(block, [&](CPropertySheet& sheet) {
            for (int page = 0; page < sheet.GetPageCount(); ++page) {
                sheet.SetActivePage(page);
                CWnd* shown = sheet.GetActivePage();
                for (UINT id : ReferenceButtons(shown)) {
                    Click(shown, id);
                    ++clicked;
                }
            }
            sheet.PressButton(PSBTN_OK);
            if (m_boxes.Boxes().size() != boxes) {
                ADD_FAILURE() << kind << ": the page refused its references";
                sheet.PressButton(PSBTN_CANCEL);
            }
        });
        if (clicked == 0)
            continue;
        const Slots set = ReferencedNumbers(block);
        EXPECT_NE(set, Slots{}) << kind << ": OK kept none of the references picked";
        picked[block->m_nNumber] = set;
    }
    // Some kinds offer references in either series.
    ASSERT_FALSE(picked.empty());

    // Saved, opened again as File > Open does, and saved again unchanged.
    const std::vector<BYTE> saved = SavedBytes();
    const CString path = m_folder.FilePath(u"references.qfb");
    WriteFileAtomically(path, saved.data(), saved.size());
    auto* reopened = dynamic_cast<CZorelDoc*>(m_pTemplate->OpenDocumentFile(path, TRUE));
    ASSERT_NE(reopened, nullptr);
    for (const auto& [number, set] : picked) {
        const CBlockObj* back = reopened->GetBlockByNumber(number);
        ASSERT_NE(back, nullptr) << number;
        EXPECT_EQ(ReferencedNumbers(back), set) << "kind " << back->m_nType << " lost a reference on reopening";
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(back->RefInUse(k) != 0, set[static_cast<size_t>(k)] != 0) << "kind " << back->m_nType;
    }
    g_bSavingToFile = TRUE;
    EXPECT_EQ(reopened->StoreProgram(), saved);
    g_bSavingToFile = FALSE;
}

// Below the gate at 0x51 (only a few kinds' references) and from it.
INSTANTIATE_TEST_SUITE_P(Series, PageReferencesTest, ::testing::Values(BYTE{0x21}, BYTE{0x53}),
                         [](const ::testing::TestParamInfo<BYTE>& info) {
                             std::ostringstream name;
                             name << "Series" << std::hex << int(info.param);
                             return name.str();
                         });

} // namespace
