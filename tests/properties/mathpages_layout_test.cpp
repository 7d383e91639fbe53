// Every page of the mathematics, word and late kinds, modal and beside a
// running simulation, in English and in Chinese: every text fits (with
// QF_PAGE_SHOTS set the sheets are saved as pictures).
#include "kindpage_harness.h"

#include <gtest/gtest.h>

namespace {

const int kKinds[] = {815, 816, 821, 822, 823, 834, 836, 838, 840, 844, 845, 846, 847,
                      849, 850, 851, 852, 854, 856, 862, 863, 879, 887, 888, 890};

class MathPagesLayoutTest : public KindPageHarness {
protected:
    std::vector<HarnessBlock> Program() const override
    {
        std::vector<HarnessBlock> blocks;
        int i = 0;
        for (int kind : kKinds) {
            blocks.push_back({kind, 100 + (i % 5) * 120, 60 + (i / 5) * 80});
            ++i;
        }
        return blocks;
    }
};

TEST_F(MathPagesLayoutTest, EveryTextFitsInBothLanguages)
{
    for (int language : {0, 1}) {
        SetLanguage(language);
        for (int kind : kKinds) {
            const std::string name = std::to_string(kind) + (language ? "_zh" : "_en");
            OpenModal(FirstOfType(kind), [&](CPropertySheet& sheet) {
                ASSERT_NE(Page(sheet), nullptr) << kind;
                EXPECT_EQ(Page(sheet)->m_nKind, kind);
                ExpectTextsFit(sheet, name);
                sheet.PressButton(PSBTN_CANCEL);
            });
            CAllPropertySheet* sheet = OpenModeless(FirstOfType(kind));
            ASSERT_NE(sheet, nullptr) << kind;
            ExpectTextsFit(*sheet, name + "_sim");
            sheet->PressButton(PSBTN_CANCEL);
            Simulate(FALSE);
        }
    }
    SetLanguage(0);
}

} // namespace
