// The page of the timers with two times: its layout by kind in English and
// Chinese, the ranges it checks on what it shows and reads, each time's own
// fraction limit, the series without references, and a reference switched
// off beside a running simulation, which waits for Apply.
#include "app/appglobals.h"
#include "properties/pages/twotimepage.h"
#include "timerpages.h"

namespace {

// Tests the page that edits two times, TH and TL, on kinds 402, 405, 406 and 407. The tests put
// values straight into a block, open its sheet, drive the controls by id and then look at both the
// page and the block. Most work through a modal sheet, where OK either stores the values or
// prompts and stays open; the last one uses a modeless sheet, where the block may change on Apply
// but not on a click. Base 0 means hours and minutes, 1 minutes and seconds, 2 seconds and
// hundredths, which sets the limit of a fraction to 59, 59 or 99.
class TwoTimePageTest : public TimerPageTest {
protected:
    // Converts the screen rectangle to the page's client coordinates, so that tops measured on
    // different sheets can be compared wherever the windows stand.
    static int Top(CWnd* page, UINT id)
    {
        CRect r;
        Item(page, id)->GetWindowRect(&r);
        page->ScreenToClient(&r);
        return r.top;
    }
};

TEST_F(TwoTimePageTest, LaysItselfOutByKind)
{
    // Expected look of one kind. The ids fetch the Chinese group titles and the literals give the
    // English ones; a protectionRaise of -1 is a marker and not a distance.
    struct Case {
        int kind;
        WORD thId, tlId;
        const char16_t *th, *tl;
        bool pulses, retentivity;
        int protectionRaise; // pixels above its place on the edge triggered relay's page
    };
    const Case cases[] = {
        {402, 136, 137, u"On Time(TH)", u"Off Time(TL)", false, true, 15},
        {405, 132, 133, u"Pulse Width(TH)", u"Interpulse Width(TL)", true, true, 0},
        {406, 132, 133, u"Pulse Width(TH)", u"Interpulse Width(TL)", false, true, 15},
        {407, 134, 135, u"Max. On Delay(TH)", u"Max. Off Delay(TL)", false, false, -1},
    };
    for (int language : {0, 1}) {
        SetLanguage(language);
        int protection405 = 0, retentivity405 = 0;
        // Kind 405 shows both check boxes, so its page supplies the reference positions. They are
        // measured again for each language, before the cases use them.
        OpenModal(OfType(405), [&](CPropertySheet& sheet) {
            protection405 = Top(Page(sheet), IDC_PAGE_PROTECTION);
            retentivity405 = Top(Page(sheet), IDC_PAGE_RETENTIVITY);
            sheet.PressButton(PSBTN_CANCEL);
        });
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kind);
            // Shared by the modal and the modeless sheet, so both are held to the same layout.
            auto check = [&](CPropertySheet& sheet) {
                CParamPage* page = Page(sheet);
                EXPECT_EQ(Text(page, IDC_TIME_GROUP), language ? ChineseTextOr(c.thId, u"?") : CString(c.th));
                EXPECT_EQ(Text(page, IDC_TIME2_GROUP), language ? ChineseTextOr(c.tlId, u"?") : CString(c.tl));
                EXPECT_EQ(Shown(page, IDC_PULSE_CYCLES), c.pulses);
                EXPECT_EQ(Shown(page, IDC_PULSE_CYCLES_LABEL), c.pulses);
                EXPECT_EQ(Shown(page, IDC_PAGE_RETENTIVITY), c.retentivity);
                const int top = Top(page, IDC_PAGE_PROTECTION);
                // With a raise of 15 the protection box must sit 15 pixels above its place on 405.
                // With -1, for kind 407, which hides retentivity, it must stand exactly where 405
                // has its retentivity box.
                EXPECT_EQ(top, c.protectionRaise < 0 ? retentivity405 : protection405 - c.protectionRaise);
                EXPECT_TRUE(ClippedTexts(&sheet).empty());
                EXPECT_EQ(ClippedListsAndLabels(&sheet), std::vector<std::string>{});
            };
            OpenModal(OfType(c.kind), [&](CPropertySheet& sheet) {
                check(sheet);
                if (c.pulses) {
                    CComboBox* cycles = List(Page(sheet), IDC_PULSE_CYCLES);
                    ASSERT_EQ(cycles->GetCount(), 9);
                    EXPECT_EQ(Entry(Page(sheet), IDC_PULSE_CYCLES, 0), CString(u"1"));
                    EXPECT_EQ(Entry(Page(sheet), IDC_PULSE_CYCLES, 8), CString(u"9"));
                }
                sheet.PressButton(PSBTN_CANCEL);
            });
            CAllPropertySheet* modeless = OpenModeless(OfType(c.kind));
            ASSERT_NE(modeless, nullptr);
            check(*modeless);
            modeless->PressButton(PSBTN_CANCEL);
            // Ends the simulation that goes with the modeless sheet, so the next kind starts with
            // a modal sheet and no simulation.
            Simulate(FALSE);
        }
    }
}

// Stored values come from files: each number is checked against its range
// with the standard prompt when it is read, and the sheet stays open; a
// stored list index outside its list stays as it is.
TEST_F(TwoTimePageTest, ChecksEveryNumberItShowsAndReads)
{
    CBlockObj* relay = OfType(405);
    // The numbers are put into the block before the sheet opens. A typedId of 0 means nothing is
    // typed, so the stored values alone must cause the prompt.
    struct Case {
        const char* name;
        int thWhole, thFraction, thBase, tlWhole, tlFraction, tlBase, cycles;
        UINT typedId;
        const char16_t* typed;
        const char16_t* prompt; // nullptr: OK is taken
    };
    // Each rejected row breaks one rule. A TL fraction of 60 fails at base 1, where 59 is the
    // limit, while at base 2 it takes 100 to pass the limit of 99. In the last row base 5 and
    // cycles 12 match no list entry, yet OK is taken.
    const Case cases[] = {
        {"TH fraction in minutes", 1, 75, 0, 0, 0, 2, 0, 0, nullptr, u"Please enter an integer between 0 and 59."},
        {"TL fraction in seconds", 1, 0, 2, 0, 60, 1, 0, 0, nullptr, u"Please enter an integer between 0 and 59."},
        {"TL whole", 1, 0, 2, 120, 0, 2, 0, 0, nullptr, u"Please enter an integer between 0 and 99."},
        {"TL hundredths", 1, 0, 2, 0, 100, 2, 0, 0, nullptr, u"Please enter an integer between 0 and 99."},
        {"empty TH whole", 1, 0, 2, 0, 0, 2, 0, IDC_TIME_WHOLE, u"", u"Please enter an integer."},
        {"empty TL fraction", 1, 0, 2, 0, 0, 2, 0, IDC_TIME2_FRACTION, u"", u"Please enter an integer."},
        {"cycles and base outside their lists", 1, 40, 5, 2, 3, 2, 12, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relay->Par1Major() = c.thWhole;
        relay->Par1Minor() = c.thFraction;
        relay->Par1Base() = c.thBase;
        relay->Par2Major() = c.tlWhole;
        relay->Par2Minor() = c.tlFraction;
        relay->Par2Base() = c.tlBase;
        relay->Par2Count() = c.cycles;
        const std::vector<int> before(std::begin(relay->m_nPar), std::end(relay->m_nPar));
        OpenModal(relay, [&](CPropertySheet& sheet) {
            if (c.typedId)
                SetText(Page(sheet), c.typedId, c.typed);
            const std::vector<CString> prompts = PressOk(sheet);
            if (!c.prompt) {
                EXPECT_TRUE(prompts.empty());
                // OK has already closed the sheet here, so there is nothing left to cancel.
                return;
            }
            ASSERT_EQ(prompts.size(), 1u);
            EXPECT_EQ(prompts[0], CString(c.prompt));
            EXPECT_TRUE(sheet.GetSafeHwnd() != nullptr);
            sheet.PressButton(PSBTN_CANCEL);
        });
        // Holds for both outcomes: a refused OK must not leave part of its values in the block,
        // and an accepted one must write back the same numbers, including the base 5 and the
        // cycles 12.
        EXPECT_EQ(std::vector<int>(std::begin(relay->m_nPar), std::end(relay->m_nPar)), before);
    }
}

// Each time's fraction is limited by its own base, and so is its hint.
TEST_F(TwoTimePageTest, EachFractionFollowsItsOwnBase)
{
    CBlockObj* delay = OfType(402);
    // Different bases give the two fractions different limits, 59 for TH and 99 for TL, so a limit
    // taken from the wrong time would show.
    delay->Par1Base() = 1;
    delay->Par2Base() = 2;
    OpenModal(delay, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        SetText(page, IDC_TIME2_FRACTION, u"99");
        // Typed after TL's 99, so the next two checks show that cutting TH from 75 to 59 leaves
        // the other fraction alone.
        SetText(page, IDC_TIME_FRACTION, u"75");
        EXPECT_EQ(Text(page, IDC_TIME2_FRACTION), CString(u"99"));
        EXPECT_EQ(Text(page, IDC_TIME_FRACTION), CString(u"59"));
        EXPECT_EQ(Hint(page, IDC_TIME_FRACTION), CString(u"Number between 0 and 59"));
        EXPECT_EQ(Hint(page, IDC_TIME2_FRACTION), CString(u"Number between 0 and 99"));
        EXPECT_EQ(Hint(page, IDC_TIME2_WHOLE), CString(u""));
        // Changing TL to hours cuts TL's fraction, and TH's stays.
        Choose(page, IDC_TIME2_BASE, 0);
        EXPECT_EQ(Text(page, IDC_TIME2_FRACTION), CString(u"59"));
        EXPECT_EQ(Hint(page, IDC_TIME2_FRACTION), CString(u"Number between 0 and 59"));
        EXPECT_TRUE(PressOk(sheet).empty());
    });
    // OK stores the texts as they were cut: neither the typed 75 nor the 99 reaches the block.
    EXPECT_EQ(delay->Par1Minor(), 59);
    EXPECT_EQ(delay->Par2Minor(), 59);
    EXPECT_EQ(delay->Par2Base(), 0);
}

TEST_F(TwoTimePageTest, OldSeriesOpenReferencedTimesTyped)
{
    CBlockObj* generator = OfType(406);
    for (int i : {0, 1}) {
        // The flag and the pointer together make a reference; both are set by hand, as the page of
        // this series has no controls for it.
        generator->RefInUse(i) = 1;
        generator->m_pRefBlock[i] = Counter();
    }
    // Has to be set before the sheet opens, as the page is expected to come up without its
    // reference controls.
    m_pDoc->m_Machine.MachineType = 0x2188;
    OpenModal(generator, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        for (UINT id : {IDC_TIME_REFERENCE, IDC_TIME2_REFERENCE, IDC_TIME_REF_BLOCK, IDC_TIME2_REF_BLOCK})
            EXPECT_FALSE(Shown(page, id)) << id;
        EXPECT_TRUE(Shown(page, IDC_TIME_WHOLE));
        EXPECT_TRUE(Shown(page, IDC_TIME2_BASE));
        EXPECT_TRUE(PressOk(sheet).empty());
    });
    // OK on such a page removes the stored references, clearing the flag and the pointer of both
    // times.
    for (int i : {0, 1}) {
        EXPECT_EQ(generator->RefInUse(i), 0);
        EXPECT_EQ(generator->m_pRefBlock[i], nullptr);
    }
}

// Beside a running simulation the page never writes the block: a reference
// switched off stays in the block until Apply, and Cancel keeps it.
TEST_F(TwoTimePageTest, AReferenceSwitchedOffWaitsForApply)
{
    CBlockObj* delay = OfType(402);
    delay->RefInUse(1) = 1;
    delay->m_pRefBlock[1] = Counter();
    // The reference's unit is 1 and the typed time's base is 2, so the selections checked below
    // tell which of the two slots a list was filled from.
    delay->Ref2Base() = 1;
    delay->Par2Base() = 2;
    CAllPropertySheet* sheet = OpenModeless(delay);
    ASSERT_NE(sheet, nullptr);
    CParamPage* page = sheet->m_pMainPage;
    EXPECT_TRUE(Shown(page, IDC_TIME2_REF_BLOCK));
    EXPECT_EQ(List(page, IDC_TIME2_REF_UNIT)->GetCurSel(), 1);
    Click(page, IDC_TIME2_REFERENCE);
    EXPECT_TRUE(Shown(page, IDC_TIME2_WHOLE));
    EXPECT_EQ(List(page, IDC_TIME2_BASE)->GetCurSel(), 2);
    // The page already shows the typed time, but the block must still hold its reference.
    EXPECT_EQ(delay->m_pRefBlock[1], Counter());
    EXPECT_EQ(delay->RefInUse(1), 1);
    sheet->PressButton(PSBTN_CANCEL);
    EXPECT_EQ(delay->m_pRefBlock[1], Counter());
    EXPECT_EQ(delay->Ref2Base(), 1);

    sheet = OpenModeless(delay);
    ASSERT_NE(sheet, nullptr);
    // The cancelled sheet changed nothing, so the box comes up checked again and this click
    // switches it off once more. The page is taken from the new sheet, since the earlier pointer
    // belongs to the closed one.
    Click(sheet->m_pMainPage, IDC_TIME2_REFERENCE);
    SetText(sheet->m_pMainPage, IDC_TIME2_WHOLE, u"4");
    sheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(delay->m_pRefBlock[1], nullptr);
    EXPECT_EQ(delay->RefInUse(1), 0);
    // Apply also resets the unit of the dropped reference from 1 to 0.
    EXPECT_EQ(delay->Ref2Base(), 0);
    EXPECT_EQ(delay->Par2Major(), 4);
    // With the reference gone the limit comes from the typed time: 4 whole seconds at base 2 and
    // no hundredths make 4000 ms.
    EXPECT_EQ(delay->GetTimeLimitMs(2), 4000.0);
    sheet->PressButton(PSBTN_CANCEL);
}

} // namespace
