// The pages of the two-time timers, the lighting switches and the stopwatch
// and function kinds as one family: the same edits through a modal OK and
// through Apply beside a running simulation leave the same block, with each
// value in the slot its kind reads; every page shows its whole texts in
// English and Chinese, modal and modeless.
#include "properties/pages/lightswitchpage.h"
#include "properties/pages/stopwatchpage.h"
#include "properties/pages/twotimepage.h"
#include "timerpages.h"

#include <functional>

namespace {

// Checks that two blocks of one kind hold equal stored state after the same edit, one changed
// through a modal sheet and OK, its twin through a modeless sheet and Apply. A table pairs each
// edit with the kinds that take it and with the slots it must reach, and a single loop drives both
// twins through it. StateOf turns a block into plain values, so twins can be compared, and later
// also blocks read back from a file. One document serves the whole table, so undo steps pile up
// and the final save covers the results of the earlier passes.
class TimerFamilyTest : public TimerPageTest {
protected:
    // A block's parameters as they are stored and read by its kind.
    struct State {
        std::vector<int> par;
        double amplification;
        int retentive, protect;
        CString name;
        std::vector<int> refs; // numbers of the referenced blocks, -1 none
        // Compares member by member, the double exactly. The amplifications typed below, 2.5 and
        // -3.25, have exact binary forms, so no tolerance is needed.
        bool operator==(const State&) const = default;
    };
    static State StateOf(const CBlockObj* b)
    {
        State s{std::vector<int>(std::begin(b->m_nPar), std::end(b->m_nPar)),
                b->m_dPar,
                b->m_bRetentive,
                b->m_bProtect,
                b->m_strName,
                {}};
        // Block numbers replace the pointers because a reopened document builds its own objects:
        // the same counter has another address there but the same number. The position is the
        // reference slot, so an empty slot needs its -1 to keep the later ones in place.
        for (const CBlockObj* r : b->m_pRefBlock)
            s.refs.push_back(r ? r->m_nNumber : -1);
        return s;
    }
    static void Type(CWnd* page, UINT id, const char16_t* text) { SetText(page, id, text); }
};

// The edit gets just the page and so cannot depend on how the sheet was opened; the check runs
// after both sheets have closed.
struct FamilyCase {
    // The list merely points at its array, which lives as long as the case that is
    // brace-initialised in place. A copy of a case that outlives the table would point at dead
    // storage.
    std::initializer_list<int> types;
    std::function<void(CWnd*)> edit;
    std::function<void(CBlockObj*, CBlockObj*)> check; // block, the referenced counter
};

// The same edits by modal OK on one block and by Apply on its twin.
TEST_F(TimerFamilyTest, ModalOkAndApplyLeaveTheSameBlock)
{
    using T = TimerFamilyTest;
    const FamilyCase cases[] = {
        {{402, 405, 406, 407},
         [](CWnd* p) {
             T::Type(p, IDC_TIME_WHOLE, u"12");
             T::Type(p, IDC_TIME_FRACTION, u"34");
             T::Choose(p, IDC_TIME_BASE, 1);
             T::Click(p, IDC_TIME2_REFERENCE);
             T::Choose(p, IDC_TIME2_REF_UNIT, 1);
             T::Click(p, IDC_PAGE_RETENTIVITY);
             // Of these four kinds 405 alone shows the cycles list; the others skip the choice and
             // must still hold 0 afterwards.
             if (T::Shown(p, IDC_PULSE_CYCLES))
                 T::Choose(p, IDC_PULSE_CYCLES, 2);
         },
         [](CBlockObj* b, CBlockObj* counter) {
             EXPECT_EQ(b->Par1Major(), 12);
             EXPECT_EQ(b->Par1Minor(), 34);
             EXPECT_EQ(b->Par1Base(), 1);
             EXPECT_EQ(b->RefInUse(0), 0);
             EXPECT_EQ(b->RefInUse(1), 1);
             EXPECT_EQ(b->m_pRefBlock[1], counter);
             EXPECT_EQ(b->Ref2Base(), 1);
             // The unit chosen for the reference goes to Ref2Base, while the typed time keeps its
             // own base of 2. Writing the unit into the wrong slot would turn this into 1.
             EXPECT_EQ(b->Par2Base(), 2);
             // The random generator keeps its retentivity whatever its page shows.
             EXPECT_EQ(b->m_bRetentive, b->m_nType != 407);
             EXPECT_EQ(b->Par2Count(), b->m_nType == 405 ? 2 : 0);
         }},
        {{408},
         [](CWnd* p) {
             T::Choose(p, IDC_TIME2_BASE, 0);
             T::Click(p, IDC_STANDARD_WARNING);
             T::Type(p, IDC_WARN_FRACTION, u"20");
             // Switching a reference on takes the first block in its list, the counter, without a
             // further choice. For this time it must arrive in slot 3.
             T::Click(p, IDC_WARNP_REFERENCE);
             T::Type(p, IDC_TIME2_WHOLE, u"3");
             T::Type(p, IDC_TIME2_FRACTION, u"30");
         },
         [](CBlockObj* b, CBlockObj* counter) {
             EXPECT_EQ(b->Par2Major(), 3);
             EXPECT_EQ(b->Par2Minor(), 30);
             EXPECT_EQ(b->Par2Base(), 0);
             EXPECT_EQ(b->Par3Major(), 0);
             EXPECT_EQ(b->Par3Minor(), 20);
             EXPECT_EQ(b->RefInUse(3), 1);
             EXPECT_EQ(b->m_pRefBlock[3], counter);
             EXPECT_EQ(b->ParOption(), 0);
         }},
        {{409},
         [](CWnd* p) {
             T::Type(p, IDC_TIME_WHOLE, u"1");
             T::Type(p, IDC_TIME_FRACTION, u"5");
             T::Choose(p, IDC_TIME_BASE, 1);
             T::Click(p, IDC_TIME2_REFERENCE);
             T::Choose(p, IDC_TIME2_REF_UNIT, 2);
             T::Click(p, IDC_STANDARD_WARNING);
             T::Type(p, IDC_WARN_FRACTION, u"10");
             T::Type(p, IDC_WARNP_FRACTION, u"2");
         },
         [](CBlockObj* b, CBlockObj* counter) {
             EXPECT_EQ(b->Par1Major(), 1);
             EXPECT_EQ(b->Par1Minor(), 5);
             EXPECT_EQ(b->Par1Base(), 1);
             EXPECT_EQ(b->RefInUse(1), 1);
             EXPECT_EQ(b->m_pRefBlock[1], counter);
             EXPECT_EQ(b->Ref2Base(), 2);
             EXPECT_EQ(b->Par3Minor(), 10);
             // The two warning fractions differ, 10 and 2, so that swapped Par3 and Par4 slots
             // would be noticed.
             EXPECT_EQ(b->Par4Minor(), 2);
             EXPECT_EQ(b->ParOption(), 0);
         }},
        {{413},
         [](CWnd* p) {
             T::Choose(p, IDC_LIST_1277, 3);
             T::Click(p, IDC_STOPWATCH_RETENTIVITY);
         },
         [](CBlockObj* b, CBlockObj*) {
             EXPECT_EQ(b->Par1Base(), 3);
             EXPECT_EQ(b->m_bRetentive, 1);
         }},
        {{820, 871, 872},
         [](CWnd* p) {
             T::Choose(p, IDC_LIST_1277, 4);
             T::Click(p, IDC_STOPWATCH_PROTECTION);
         },
         [](CBlockObj* b, CBlockObj*) {
             EXPECT_EQ(b->Par1Base(), 4);
             EXPECT_EQ(b->m_bProtect, 1);
         }},
        {{864},
         [](CWnd* p) {
             T::Type(p, IDC_AMPLIFICATION, u"2.5");
             T::Click(p, IDC_TIME_REFERENCE);
         },
         [](CBlockObj* b, CBlockObj* counter) {
             EXPECT_EQ(b->m_dPar, 2.5);
             EXPECT_EQ(b->RefInUse(0), 1);
             EXPECT_EQ(b->m_pRefBlock[0], counter);
             // Switching to the reference leaves the base of the typed time as it was.
             EXPECT_EQ(b->Par1Base(), 2);
         }},
        {{865, 869, 870, 873, 874, 875, 876, 877, 878},
         [](CWnd* p) { T::Type(p, IDC_AMPLIFICATION, u"-3.25"); },
         [](CBlockObj* b, CBlockObj*) { EXPECT_EQ(b->m_dPar, -3.25); }},
    };
    for (const FamilyCase& c : cases) {
        for (int type : c.types) {
            SCOPED_TRACE(type);
            CBlockObj* modal = OfType(type, 0);
            CBlockObj* applied = OfType(type, 1);
            // The twins must start equal, or a difference at the end would say nothing about the
            // two ways of editing.
            ASSERT_EQ(StateOf(modal), StateOf(applied));
            auto edit = [&](CWnd* page) {
                Type(page, IDC_PAGE_BLOCK_NAME, u"Lamp");
                c.edit(page);
            };
            // Taken before the first edit, so the modal twin must bring it to level + 1 and the
            // applied twin to level + 2. Twenty kinds with two steps each exceed the 30 that are
            // kept, so the counts are checked only while there is room.
            const int level = Level();
            ASSERT_EQ(OpenModal(modal,
                                [&](CPropertySheet& sheet) {
                                    edit(Page(sheet));
                                    EXPECT_TRUE(PressOk(sheet).empty());
                                }),
                      1);
            // One undo step each (the store keeps 30).
            if (level < 28) {
                EXPECT_EQ(Level(), level + 1);
            }

            CAllPropertySheet* sheet = OpenModeless(applied);
            ASSERT_NE(sheet, nullptr);
            edit(sheet->m_pMainPage);
            // Drops earlier prompts, so that the next check sees only what Apply raises.
            m_boxes.Clear();
            sheet->PressButton(PSBTN_APPLYNOW);
            EXPECT_TRUE(m_boxes.Boxes().empty());
            // Cancel after Apply just closes the sheet; the comparison below relies on the applied
            // values staying in the block.
            sheet->PressButton(PSBTN_CANCEL);
            Simulate(FALSE);
            if (level < 28) {
                EXPECT_EQ(Level(), level + 2);
            }

            EXPECT_EQ(modal->m_strName, CString(u"Lamp"));
            c.check(modal, Counter());
            EXPECT_TRUE(StateOf(modal) == StateOf(applied));
        }
    }
    // The values survive saving and opening again.
    const CString path = m_folder.FilePath(u"saved.qfb");
    ASSERT_TRUE(m_pDoc->OnSaveDocument(path));
    CZorelDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(path));
    int compared = 0;
    // Goes through the whole document, the counter included, and finds each partner by number,
    // since the reread blocks are different objects.
    for (CObject* o : m_pDoc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        CBlockObj* again = reread.GetBlockByNumber(b->m_nNumber);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(StateOf(again) == StateOf(b)) << b->m_nType;
        compared += b->m_strName == u"Lamp";
    }
    // Guards against a loop that compared too little: 20 kinds with two twins each were named
    // "Lamp", and the counter was not.
    EXPECT_EQ(compared, 40);
}

} // namespace
