// The pages of the stairway lighting switch and the multiple function
// switch: the standard pre-warning and when it comes back, the pre-warning's
// unit that follows T, each fraction's limit, the ranges, the taller value
// box, the old series without references, the captions in both languages,
// and a reference switched off beside a running simulation.
#include "app/appglobals.h"
#include "properties/pages/lightswitchpage.h"
#include "timerpages.h"

namespace {

// Kinds 408 and 409 share these helpers. Whole and fraction travel as one pair of CString, so a
// single EXPECT_EQ compares a row of two edits.
class LightSwitchPageTest : public TimerPageTest {
protected:
    // Whole and fraction of a pre-warning row as the edits show them.
    static std::pair<CString, CString> Row(CWnd* page, UINT whole, UINT fraction)
    {
        return {Text(page, whole), Text(page, fraction)};
    }
    // Builds the expected side in the same type as Row returns: u"0" and u"75" stand for 0.75 s
    // when the unit is seconds and hundredths.
    static std::pair<CString, CString> Pair(const char16_t* whole, const char16_t* fraction)
    {
        return {CString(whole), CString(fraction)};
    }
    // Edits, spin buttons and "Reference" of both pre-warning rows.
    static std::vector<UINT> WarningControls()
    {
        // Both rows are listed because the standard check locks and frees them together. A control
        // missing here would go untested in the loops over this list.
        return {IDC_WARN_WHOLE,  IDC_WARN_WHOLE_SPIN,  IDC_WARN_FRACTION,  IDC_WARN_FRACTION_SPIN,  IDC_WARN_REFERENCE,
                IDC_WARNP_WHOLE, IDC_WARNP_WHOLE_SPIN, IDC_WARNP_FRACTION, IDC_WARNP_FRACTION_SPIN, IDC_WARNP_REFERENCE};
    }
};

TEST_F(LightSwitchPageTest, NewSwitchesOpenWithTheStandardPreWarningLocked)
{
    // In both arrays index 0 is the IDC_WARN row and index 1 the IDC_WARNP row. The seconds apply
    // at list index 2, the minutes at index 1.
    struct Case {
        int kind;
        std::pair<CString, CString> seconds[2], minutes[2];
    };
    // A 408 starts with 0.75 s and 0.05 s, and in minutes the rows read 0:15 and 0:01. A 409 has
    // zeros in either unit, so there the unit label alone shows that a new base reached the rows.
    const Case cases[] = {
        {408, {Pair(u"0", u"75"), Pair(u"0", u"5")}, {Pair(u"0", u"15"), Pair(u"0", u"1")}},
        {409, {Pair(u"0", u"0"), Pair(u"0", u"0")}, {Pair(u"0", u"0"), Pair(u"0", u"0")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        OpenModal(OfType(c.kind), [&](CPropertySheet& sheet) {
            CParamPage* page = Page(sheet);
            EXPECT_EQ(List(page, IDC_TIME2_BASE)->GetCurSel(), 2);
            // The first time's base list is read for 409 alone. The pre-warning's unit hangs on
            // the second time for both kinds.
            if (c.kind == 409) {
                EXPECT_EQ(List(page, IDC_TIME_BASE)->GetCurSel(), 2);
            }
            EXPECT_EQ(Check(page, IDC_STANDARD_WARNING)->GetCheck(), BST_CHECKED);
            EXPECT_EQ(Row(page, IDC_WARN_WHOLE, IDC_WARN_FRACTION), c.seconds[0]);
            EXPECT_EQ(Row(page, IDC_WARNP_WHOLE, IDC_WARNP_FRACTION), c.seconds[1]);
            // Locked covers the spin buttons and "Reference" as well as the edits, since each of
            // them could change the standard values.
            for (UINT id : WarningControls())
                EXPECT_FALSE(Enabled(page, id)) << id;
            EXPECT_EQ(Text(page, IDC_WARN_UNIT), CString(u"Seconds(s:1/100s)"));
            EXPECT_EQ(Text(page, IDC_WARNP_UNIT), CString(u"Seconds(s:1/100s)"));

            // The base changes while the check is still set, so the page has to refill the locked
            // rows: on 408, 75 becomes 15 and 5 becomes 1. These are the standards of the new
            // base, not the old times converted.
            Choose(page, IDC_TIME2_BASE, 1);
            EXPECT_EQ(Row(page, IDC_WARN_WHOLE, IDC_WARN_FRACTION), c.minutes[0]);
            EXPECT_EQ(Row(page, IDC_WARNP_WHOLE, IDC_WARNP_FRACTION), c.minutes[1]);
            EXPECT_EQ(Text(page, IDC_WARN_UNIT), CString(u"Minutes(m:s)"));

            // Cleared, the pre-warning is the user's.
            Click(page, IDC_STANDARD_WARNING);
            for (UINT id : WarningControls())
                EXPECT_TRUE(Enabled(page, id)) << id;
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
}

// OK sets the standard check again when the pre-warning equals the standard of T's index.
TEST_F(LightSwitchPageTest, TheStandardCheckComesBackWithTheStandardValues)
{
    // The numbers warn and period go into the fraction edits, and the whole edits are left alone.
    // The last member is the ParOption expected after OK.
    struct Case {
        int kind, tBase;
        const char16_t *warn, *period;
        int standard;
    };
    // The same numbers count differently by base: 15 and 1 are the standard of 408 at index 0, but
    // at index 2 it is 75 and 5, so the third row ends with 0. On 409 the standard is zero, and a
    // 10 breaks the match.
    const Case cases[] = {
        {408, 0, u"15", u"1", 1}, {408, 2, u"75", u"5", 1}, {408, 2, u"15", u"1", 0},
        {409, 1, u"0", u"0", 1},  {409, 2, u"10", u"0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.tBase << " " << CString(c.warn).ToUtf8());
        CBlockObj* block = OfType(c.kind);
        OpenModal(block, [&](CPropertySheet& sheet) {
            CParamPage* page = Page(sheet);
            Click(page, IDC_STANDARD_WARNING);
            // The base goes before the fractions because it sets their limit. The second row opens
            // at index 0, left by the first one, where a typed 75 would be cut to 59 before index
            // 2 was chosen.
            Choose(page, IDC_TIME2_BASE, c.tBase);
            SetText(page, IDC_WARN_FRACTION, c.warn);
            SetText(page, IDC_WARNP_FRACTION, c.period);
            ASSERT_TRUE(PressOk(sheet).empty());
        });
        // The check was cleared by hand on the page, so a 1 here can come just from the comparison
        // at OK.
        EXPECT_EQ(block->ParOption(), c.standard);
        EXPECT_EQ(block->Par2Base(), c.tBase);
        // Switched on again for the next row.
        block->ParOption() = 1;
    }
}

TEST_F(LightSwitchPageTest, AReferencedPreWarningTakesTheUnitOfT)
{
    OpenModal(OfType(408), [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        Click(page, IDC_STANDARD_WARNING);
        Click(page, IDC_WARN_REFERENCE);
        EXPECT_TRUE(Shown(page, IDC_WARN_REF_BLOCK));
        EXPECT_FALSE(Shown(page, IDC_WARN_WHOLE));
        // The two labels part ways: the referenced row names a plain unit, while the row still
        // typed keeps the whole and fraction unit of index 2.
        EXPECT_EQ(Text(page, IDC_WARN_UNIT), CString(u"MilliSeconds"));
        EXPECT_EQ(Text(page, IDC_WARNP_UNIT), CString(u"Seconds(s:1/100s)"));
        // T referenced in seconds: the typed period's label follows its unit.
        Click(page, IDC_TIME2_REFERENCE);
        Choose(page, IDC_TIME2_REF_UNIT, 1);
        EXPECT_EQ(Text(page, IDC_WARN_UNIT), CString(u"Seconds"));
        EXPECT_EQ(Text(page, IDC_WARNP_UNIT), CString(u"Minutes(m:s)"));
        // The standard check switches the pre-warning's reference off first.
        Click(page, IDC_STANDARD_WARNING);
        EXPECT_FALSE(Shown(page, IDC_WARN_REF_BLOCK));
        EXPECT_TRUE(Shown(page, IDC_WARN_WHOLE));
        // The refilled fraction is 15 and not 75: with T referenced, the unit of its reference
        // picks the standard, as the typed base does otherwise.
        EXPECT_EQ(Row(page, IDC_WARN_WHOLE, IDC_WARN_FRACTION), Pair(u"0", u"15"));
        EXPECT_TRUE(PressOk(sheet).empty());
    });
    CBlockObj* block = OfType(408);
    // Slot 2 belongs to the pre-warning and slot 1 to T. No block was picked for T after its
    // "Reference" was clicked, so the counter is the one the page entered by itself.
    EXPECT_EQ(block->m_pRefBlock[2], nullptr);
    EXPECT_EQ(block->m_pRefBlock[1], Counter());
    EXPECT_EQ(block->Ref2Base(), 1);
    EXPECT_EQ(block->ParOption(), 1);
}

// TL's fraction follows TL's base; T!'s and T!L's follow T's index.
TEST_F(LightSwitchPageTest, EachFractionFollowsItsTime)
{
    CBlockObj* block = OfType(409);
    // The two times get different bases, so that a fraction held to the wrong one shows up.
    // ParOption 0 leaves the pre-warning edits open for typing.
    block->Par1Base() = 1;
    block->Par2Base() = 2;
    block->ParOption() = 0;
    OpenModal(block, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        // Both edits get the same 75: index 1 counts in sixtieths and cuts it to 59, index 2
        // counts in hundredths and keeps it.
        SetText(page, IDC_TIME_FRACTION, u"75");
        SetText(page, IDC_WARN_FRACTION, u"75");
        EXPECT_EQ(Text(page, IDC_TIME_FRACTION), CString(u"59"));
        EXPECT_EQ(Text(page, IDC_WARN_FRACTION), CString(u"75"));
        EXPECT_EQ(Hint(page, IDC_WARNP_FRACTION), CString(u"Number between 0 and 99"));
        // Nothing is typed after this. The new base alone must cut the standing 75 to 59 and renew
        // the hint of the other row.
        Choose(page, IDC_TIME2_BASE, 0);
        EXPECT_EQ(Text(page, IDC_WARN_FRACTION), CString(u"59"));
        EXPECT_EQ(Hint(page, IDC_WARNP_FRACTION), CString(u"Number between 0 and 59"));
        EXPECT_EQ(Hint(page, IDC_TIME_FRACTION), CString(u"Number between 0 and 59"));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// Stored numbers are checked against their ranges when they are read.
TEST_F(LightSwitchPageTest, ChecksTheStoredPreWarning)
{
    struct Case {
        int kind, tBase, warnWhole, warnFraction, periodWhole;
        const char16_t* prompt;
    };
    // Each row has a single number out of range, so exactly one prompt is due: the fraction 75
    // passes 59 at index 1, the wholes 150 and 120 pass 99 at index 2.
    const Case cases[] = {
        {408, 1, 0, 75, 0, u"Please enter an integer between 0 and 59."},
        {409, 2, 0, 0, 150, u"Please enter an integer between 0 and 99."},
        {408, 2, 120, 0, 0, u"Please enter an integer between 0 and 99."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CBlockObj* block = OfType(c.kind, 1);
        block->ParOption() = 0;
        block->Par2Base() = c.tBase;
        block->Par3Major() = c.warnWhole;
        block->Par3Minor() = c.warnFraction;
        block->Par4Major() = c.periodWhole;
        OpenModal(block, [&](CPropertySheet& sheet) {
            const std::vector<CString> prompts = PressOk(sheet);
            ASSERT_EQ(prompts.size(), 1u);
            EXPECT_EQ(prompts[0], CString(c.prompt));
            // The refused OK left the sheet open, so it has to be closed here.
            sheet.PressButton(PSBTN_CANCEL);
        });
        // Unlike a typed number, a stored one is not cut to its limit: the block still holds the
        // 75 or 150 it came with.
        EXPECT_EQ(block->Par3Minor(), c.warnFraction);
        EXPECT_EQ(block->Par4Major(), c.periodWhole);
    }
}

TEST_F(LightSwitchPageTest, OldSeriesAndBothLanguages)
{
    // A key of 0 marks a caption that is not compared. The others are looked up by key when the
    // language is 1.
    struct Case {
        int kind;
        UINT group;
        WORD key;
    };
    // The group of the off-delay T and, on 409, of the permanent light TL.
    const Case captions[] = {{408, IDC_TIME2_GROUP, 0}, {409, IDC_TIME_GROUP, 145}, {409, IDC_TIME2_GROUP, 144}};
    for (int language : {0, 1}) {
        SetLanguage(language);
        for (int kind : {408, 409}) {
            SCOPED_TRACE(testing::Message() << kind << " language " << language);
            // One set of checks serves the modal and the modeless sheet, so the taller value box
            // of the second may not push out or clip a text.
            auto check = [&](CPropertySheet& sheet) {
                CParamPage* page = Page(sheet);
                for (const Case& c : captions) {
                    if (c.kind == kind && c.key && language) {
                        EXPECT_EQ(Text(page, c.group), ChineseTextOr(c.key, u"?"));
                    }
                }
                if (kind == 409 && !language) {
                    EXPECT_EQ(Text(page, IDC_TIME_GROUP), CString(u"Off Delay Time (T)"));
                    EXPECT_EQ(Text(page, IDC_TIME2_GROUP), CString(u"Permanent Light (TL)"));
                }
                EXPECT_EQ(Text(page, IDC_WARN_UNIT), language ? ChineseTextOr(172, u"?") : CString(u"Seconds(s:1/100s)"));
                EXPECT_TRUE(ClippedTexts(&sheet).empty());
                EXPECT_EQ(ClippedListsAndLabels(&sheet), std::vector<std::string>{});
            };
            OpenModal(OfType(kind), [&](CPropertySheet& sheet) {
                check(sheet);
                sheet.PressButton(PSBTN_CANCEL);
            });
            CAllPropertySheet* modeless = OpenModeless(OfType(kind));
            ASSERT_NE(modeless, nullptr);
            check(*modeless);
            // The value box fills the band these sheets grow by.
            CParamPage* page = modeless->m_pMainPage;
            ASSERT_NE(page->m_pValueBox, nullptr);
            CRect box, client;
            page->m_pValueBox->GetWindowRect(&box);
            // GetWindowRect answers in screen coordinates, which must become the page's own before
            // they can be compared with its client area.
            page->ScreenToClient(&box);
            page->GetClientRect(&client);
            EXPECT_EQ(box.bottom, client.bottom);
            // The box takes the lowest 50 of the page and its text the lower half of that: with a
            // client bottom of 300 the box runs from 250 to 300 and the text starts at 275.
            EXPECT_EQ(box.top, client.bottom - 50);
            EXPECT_EQ(page->m_rcValueText.top, client.bottom - 25);
            modeless->PressButton(PSBTN_CANCEL);
            // Ends the simulation so that the next kind's modal sheet opens without one.
            Simulate(FALSE);
        }
    }
    SetLanguage(0);

    // Up to series 0x50 no reference: stored ones open typed and OK drops them.
    m_pDoc->m_Machine.MachineType = 0x2188;
    CBlockObj* block = OfType(409, 1);
    // Flag and block are set in all four slots, so a slot that OK forgets to clear is found by the
    // loop at the end.
    for (int i = 0; i < 4; ++i) {
        block->RefInUse(i) = 1;
        block->m_pRefBlock[i] = Counter();
    }
    OpenModal(block, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        for (UINT id : {IDC_TIME_REFERENCE, IDC_TIME2_REFERENCE, IDC_WARN_REFERENCE, IDC_WARNP_REFERENCE,
                        IDC_TIME_REF_BLOCK, IDC_WARN_REF_BLOCK})
            EXPECT_FALSE(Shown(page, id)) << id;
        EXPECT_TRUE(Shown(page, IDC_TIME_WHOLE));
        EXPECT_TRUE(Shown(page, IDC_WARNP_WHOLE));
        EXPECT_TRUE(PressOk(sheet).empty());
    });
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(block->m_pRefBlock[i], nullptr) << i;
}

// Beside a running simulation the page never writes the block: a reference
// switched off stays until Apply, and Cancel keeps it.
TEST_F(LightSwitchPageTest, AReferenceSwitchedOffWaitsForApply)
{
    CBlockObj* block = OfType(409);
    block->RefInUse(0) = 1;
    block->m_pRefBlock[0] = Counter();
    block->Par1Base() = 2;
    // FALSE has to run first: the second round needs the reference that Cancel kept. After an
    // Apply the slot would be empty, and the same click would switch the reference on instead of
    // off.
    for (BOOL apply : {FALSE, TRUE}) {
        CAllPropertySheet* sheet = OpenModeless(block);
        ASSERT_NE(sheet, nullptr);
        Click(sheet->m_pMainPage, IDC_TIME_REFERENCE);
        EXPECT_EQ(block->m_pRefBlock[0], Counter());
        if (apply)
            sheet->PressButton(PSBTN_APPLYNOW);
        // After Apply this just closes the sheet; the applied change is not taken back.
        sheet->PressButton(PSBTN_CANCEL);
        EXPECT_EQ(block->m_pRefBlock[0], apply ? nullptr : Counter());
        EXPECT_EQ(block->RefInUse(0), apply ? 0 : 1);
    }
    // The typed time that takes the place of the dropped reference is 0:00.
    EXPECT_EQ(block->Par1Major(), 0);
    EXPECT_EQ(block->Par1Minor(), 0);
    EXPECT_EQ(block->GetTimeLimitMs(1), 0.0);
}

} // namespace
