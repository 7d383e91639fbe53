// OK and Apply agree for the threshold trigger, counter, encoder, weekly and
// yearly timer pages: OK and Apply without an edit keep Save's bytes, and
// every edit made by modal OK and by Apply in simulation gives the same
// program, on the newest series and on the oldest.
#include "kindpage_harness.h"
#include "properties/pages/weeklypage.h"
#include "resources/property_ids.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Edit = std::function<void(CParamPage*)>;

// Each edit starts from the same saved bytes, is carried out once through modal OK and once
// through Apply, and is then undone, so the edits in a list do not build on each other.
class CounterCalendarBothWaysTest : public KindPageHarness {
protected:
    // ExpectAgree looks a block up by its type, the first value here, and uses it at once, so a
    // type passed to it must be in this list.
    std::vector<HarnessBlock> Program() const override
    {
        return {{802, 300, 100}, {800, 300, 200}, {848, 300, 300}, {410, 500, 100}, {411, 500, 200}, {400, 500, 300}};
    }
    // A cam page of the weekly timer's sheet, shown.
    static CWnd* Cam(CParamPage* general, int i)
    {
        // Page 0 is the general page, so cam i is at index i + 1: Cam(p, 2) activates page 3.
        // Activation comes first because MFC creates a page's window when the page is first shown,
        // and the edits need its controls.
        general->GetSheet()->SetActivePage(i + 1);
        // The cast holds only for the weekly timer's general page, so Cam belongs in edits of type
        // 410.
        return dynamic_cast<CWeeklyGeneral*>(general)->m_pCams[i];
    }
    // Edits run in list order, and a failure message gives the type and the edit's index, since
    // the lambdas have no names.
    void ExpectAgree(int type, std::initializer_list<Edit> edits)
    {
        // Undo replaces the blocks: the number names the block.
        const int number = FirstOfType(type)->m_nNumber;
        ExpectRoundTrip(number);
        // The one baseline for the whole list: an edit must leave it, and undo must come back to
        // it byte for byte.
        const std::vector<BYTE> start = SavedBytes();
        int i = 0;
        for (const Edit& edit : edits) {
            const auto [modal, applied] = BothWays(number, edit);
            // Without this check an edit that changes nothing would pass, because two unchanged
            // programs are equal too. Each value typed below must therefore differ from what the
            // block holds at the start.
            EXPECT_NE(modal, start) << type << " edit " << i;
            EXPECT_EQ(modal, applied) << type << " edit " << i;
            m_pView->UndoEdit();
            // A failed undo ends this list, since later edits would start from the wrong bytes.
            // ASSERT leaves only this function, so the caller goes on with the next type.
            ASSERT_EQ(SavedBytes(), start) << type << " edit " << i;
            ++i;
        }
    }
    void ExpectAllAgree()
    {
        ExpectAgree(802, {
                             [](CParamPage* p) { SetText(p, IDC_THTRG_ON, u"9999"); },
                             [](CParamPage* p) { SetText(p, IDC_THTRG_OFF, u"12"); },
                             [](CParamPage* p) { SetText(p, IDC_THTRG_SECONDS, u"99"); },
                             [](CParamPage* p) { SetText(p, IDC_THTRG_HUNDREDTHS, u"7"); },
                             [](CParamPage* p) { Click(p, IDC_PAGE_PROTECTION); },
                             [](CParamPage* p) { SetText(p, IDC_PAGE_BLOCK_NAME, u"Gate"); },
                         });
        // Both kinds take 999999 as their upper bound, so one list serves the two.
        for (int type : {800, 848}) {
            ExpectAgree(type, {
                                  [](CParamPage* p) { SetText(p, IDC_COUNTER_ON, u"999999"); },
                                  [](CParamPage* p) { SetText(p, IDC_COUNTER_OFF, u"3"); },
                                  [](CParamPage* p) { Click(p, IDC_PAGE_RETENTIVITY); },
                                  [](CParamPage* p) { Click(p, IDC_PAGE_PROTECTION); },
                              });
        }
        // Day 31 is combined with the month the block starts with, not with the 12 of the edit
        // before, which has been undone by then.
        ExpectAgree(411, {
                             [](CParamPage* p) { SetText(p, IDC_YEARLY_OFF_MONTH, u"12"); },
                             [](CParamPage* p) { SetText(p, IDC_YEARLY_OFF_DAY, u"31"); },
                             [](CParamPage* p) { Click(p, IDC_YEARLY_MONTHLY); },
                             [](CParamPage* p) { Click(p, IDC_PAGE_PROTECTION); },
                         });
        // The weekday ids must be consecutive from Monday: + 6 reaches Sunday.
        ExpectAgree(410, {
                             [](CParamPage* p) { Click(Cam(p, 0), IDC_WEEKLY_MONDAY + 6); }, // Sunday
                             [](CParamPage* p) { Click(Cam(p, 2), IDC_WEEKLY_MONDAY); },
                             [](CParamPage* p) {
                                 // The three steps on this cam form one edit and are compared
                                 // once, after the last of them.
                                 CWnd* cam = Cam(p, 1);
                                 Click(cam, IDC_WEEKLY_ON_DISABLE);
                                 SetText(cam, IDC_WEEKLY_ON_HOUR, u"23");
                                 SetText(cam, IDC_WEEKLY_ON_MINUTE, u"59");
                             },
                             [](CParamPage* p) { Click(p, IDC_PAGE_PROTECTION); },
                         });
    }
};

TEST_F(CounterCalendarBothWaysTest, NewestSeries)
{
    ExpectAllAgree();
    // What only the newer series offers: references, start value, source,
    // years, "Yearly" and "Pulse Output".
    ExpectAgree(802, {[](CParamPage* p) { Click(p, IDC_THTRG_REFERENCE); }});
    // The second edit switches the reference on before it chooses from the list, and takes index
    // 1, the second entry, instead of the one selected by default.
    ExpectAgree(800, {
                         [](CParamPage* p) { Click(p, IDC_COUNTER_ON_REFERENCE); },
                         [](CParamPage* p) {
                             Click(p, IDC_COUNTER_OFF_REFERENCE);
                             Choose(p, IDC_COUNTER_OFF_REF_BLOCK, 1);
                         },
                         [](CParamPage* p) { SetText(p, IDC_COUNTER_START, u"17"); },
                     });
    // -999999 is the encoder's lower bound; the up/down counter's is 0.
    ExpectAgree(848, {
                         [](CParamPage* p) { SetText(p, IDC_COUNTER_START, u"-999999"); },
                         [](CParamPage* p) { Choose(p, IDC_COUNTER_SOURCE, 1); },
                     });
    ExpectAgree(411, {
                         [](CParamPage* p) { SetText(p, IDC_YEARLY_ON_YEAR, u"2050"); },
                         [](CParamPage* p) { SetText(p, IDC_YEARLY_OFF_YEAR, u"2098"); },
                         [](CParamPage* p) { Click(p, IDC_YEARLY_YEARLY); },
                         [](CParamPage* p) { Click(p, IDC_YEARLY_PULSE); },
                     });
    ExpectAgree(410, {[](CParamPage* p) { Click(p, IDC_WEEKLY_PULSE); }});
}

TEST_F(CounterCalendarBothWaysTest, OldestSeries)
{
    // Set before the first page opens, because the pages choose their controls by the series. The
    // gate time reference and the start value, for example, are hidden here, so the extra edits of
    // the newest series are left out.
    m_pDoc->m_Machine.MachineType = 0x2188;
    ExpectAllAgree();
}

} // namespace
