// The pages of the threshold trigger and of the up/down counter and encoder
// on a real view: values from the block and back, refused entries typed or
// stored, the Reference choices, the series rules, Apply beside a running
// simulation and the Chinese texts.
#include "properties/pages/counterpage.h"
#include "properties/pages/thresholdpage.h"
#include "resources/property_ids.h"
#include "sheet_harness.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tests change block fields directly, open the block's sheet, act on its controls inside a
// callback and then read the fields again. Level() and SavedBytes() tell whether the program as a
// whole changed.
class CounterPageTest : public SheetHarness {
protected:
    // The 802, 800 and 848 blocks own the pages under test. The 400 block is what Timer() returns
    // as a reference target, and the two 600 blocks give the program further blocks beside it.
    std::vector<HarnessBlock> Program() const override
    {
        return {{802, 300, 100}, {800, 300, 200}, {848, 300, 300}, {400, 500, 100}, {600, 100, 100}, {600, 100, 200}};
    }
    // A cast to a reference throws for any other sheet class, whereas the pointer casts below give
    // null when the id names a control of another class.
    static CParamPage* Page(CPropertySheet& sheet) { return dynamic_cast<CAllPropertySheet&>(sheet).m_pMainPage; }
    static CComboBox* List(CWnd* page, UINT id) { return dynamic_cast<CComboBox*>(Item(page, id)); }
    static void Click(CWnd* page, UINT id) { dynamic_cast<CButton*>(Item(page, id))->Click(); }
    // Empties the field and then sends real key events one by one, so the limits that act during
    // typing take part: "1234567" can end as "123456".
    static void TypeInto(CWnd* page, UINT id, const char* text)
    {
        Item(page, id)->SetWindowText(u"");
        QTest::keyClicks(Item(page, id)->GetClientWidget(), text);
    }
    // Reads the control's own style bit. IsWindowVisible would also depend on the parent windows.
    static BOOL Shown(CWnd* page, UINT id) { return (Item(page, id)->GetStyle() & WS_VISIBLE) != 0; }
    // OK is refused with one prompt; the sheet stays and is cancelled.
    void ExpectRefused(CPropertySheet& sheet, const CString& prompt)
    {
        // Drops earlier prompts, so that the single box counted below comes from this OK.
        m_boxes.Clear();
        sheet.PressButton(PSBTN_OK);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u) << prompt.ToUtf8();
        EXPECT_EQ(m_boxes.Boxes()[0].text, prompt);
        // A live window handle shows that the refused OK did not close the sheet; Cancel then
        // closes it.
        EXPECT_NE(sheet.GetSafeHwnd(), nullptr);
        sheet.PressButton(PSBTN_CANCEL);
    }
    CBlockObj* Timer() { return FirstOfType(400); }
};

TEST_F(CounterPageTest, ThresholdTriggerShowsAndWritesItsValues)
{
    CBlockObj* trigger = FirstOfType(802);
    // Four different values, so that two fields exchanged on the page would show up.
    trigger->Par1Major() = 120;
    trigger->Par1Minor() = 80;
    trigger->Par2Major() = 2;
    trigger->Par2Minor() = 50;
    const int level = Level();
    // The callback runs while the sheet is open. The expected result 1 is IDOK, which tells OK
    // from Cancel.
    ASSERT_EQ(OpenModal(trigger,
                        [&](CPropertySheet& sheet) {
                            CParamPage* page = Page(sheet);
                            ASSERT_NE(dynamic_cast<CThresholdTrigger*>(page), nullptr);
                            EXPECT_EQ(Text(page, IDC_THTRG_ON), CString(u"120"));
                            EXPECT_EQ(Text(page, IDC_THTRG_OFF), CString(u"80"));
                            EXPECT_EQ(Text(page, IDC_THTRG_SECONDS), CString(u"2"));
                            EXPECT_EQ(Text(page, IDC_THTRG_HUNDREDTHS), CString(u"50"));
                            EXPECT_EQ(Text(page, IDC_THTRG_UNIT), CString(u"Seconds (s:1/100s)"));
                            EXPECT_FALSE(Shown(page, IDC_THTRG_REF_BLOCK));
                            // The new values include the ends of the ranges: 9999 for the
                            // threshold, 0 for the seconds and 99 for the hundredths.
                            TypeInto(page, IDC_THTRG_ON, "9999");
                            TypeInto(page, IDC_THTRG_OFF, "7");
                            TypeInto(page, IDC_THTRG_SECONDS, "0");
                            TypeInto(page, IDC_THTRG_HUNDREDTHS, "99");
                            Click(page, IDC_PAGE_PROTECTION);
                            sheet.PressButton(PSBTN_OK);
                        }),
              1);
    // Five changed fields confirmed by one OK raise the level by one, not by five.
    EXPECT_EQ(Level(), level + 1);
    EXPECT_EQ(trigger->Par1Major(), 9999);
    EXPECT_EQ(trigger->Par1Minor(), 7);
    EXPECT_EQ(trigger->Par2Major(), 0);
    EXPECT_EQ(trigger->Par2Minor(), 99);
    EXPECT_EQ(trigger->m_bProtect, 1);

    // Taken after the first OK, so the cancelled "1" must leave 9999 in the block and the level
    // where it was.
    const std::vector<BYTE> before = SavedBytes();
    OpenModal(trigger, [&](CPropertySheet& sheet) {
        TypeInto(Page(sheet), IDC_THTRG_ON, "1");
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_EQ(Level(), level + 1);
}

// Typed and stored values outside their ranges are refused with the standard
// prompt, and the block keeps its values.
TEST_F(CounterPageTest, ThresholdTriggerRefusesValuesOutOfRange)
{
    CBlockObj* trigger = FirstOfType(802);
    // A row either types a bad entry over valid stored values or plants a bad value in the block
    // and types nothing.
    struct Case {
        UINT edit;
        const char16_t* typed; // nullptr: the stored value is out of range
        int stored;
        const char16_t* prompt;
    };
    const Case cases[] = {
        {IDC_THTRG_ON, u"10000", 0, u"Please enter an integer between 0 and 9999."},
        {IDC_THTRG_OFF, u"", 0, u"Please enter an integer."},
        {IDC_THTRG_SECONDS, u"100", 0, u"Please enter an integer between 0 and 99."},
        {IDC_THTRG_ON, nullptr, 10000, u"Please enter an integer between 0 and 9999."},
        {IDC_THTRG_OFF, nullptr, -1, u"Please enter an integer between 0 and 9999."},
        {IDC_THTRG_HUNDREDTHS, nullptr, 100, u"Please enter an integer between 0 and 99."},
    };
    for (const Case& c : cases) {
        // Only the field named by the row gets the bad value. The fourth row stores 10000 as the
        // on threshold and leaves 5, 1 and 0 in the others, so the one prompt can only come from
        // that field.
        trigger->Par1Major() = c.edit == IDC_THTRG_ON && !c.typed ? c.stored : 5;
        trigger->Par1Minor() = c.edit == IDC_THTRG_OFF && !c.typed ? c.stored : 5;
        trigger->Par2Major() = 1;
        trigger->Par2Minor() = c.edit == IDC_THTRG_HUNDREDTHS && !c.typed ? c.stored : 0;
        // Taken after the bad value is planted: a refused OK must leave even that value as it is,
        // not correct it.
        const std::vector<BYTE> before = SavedBytes();
        OpenModal(trigger, [&](CPropertySheet& sheet) {
            // For a stored value OK alone must bring the refusal, although the user has touched
            // nothing.
            if (c.typed)
                SetText(Page(sheet), c.edit, c.typed);
            ExpectRefused(sheet, c.prompt);
        });
        EXPECT_EQ(SavedBytes(), before) << c.edit;
    }
}

// A referenced gate time is stored as 0:00 with the block; switched off again
// the typed time comes back without a block. Below series 0x51 only typing.
TEST_F(CounterPageTest, ThresholdTriggerGateTimeFromAnotherBlock)
{
    CBlockObj* trigger = FirstOfType(802);
    // A gate time other than zero, so that the 0:00 stored with the reference is a visible change.
    trigger->Par2Major() = 3;
    trigger->Par2Minor() = 25;
    OpenModal(trigger, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        ASSERT_TRUE(Item(page, IDC_THTRG_REFERENCE)->IsWindowEnabled());
        // One click swaps the controls at once: the block list appears, the time fields go and the
        // unit text changes.
        Click(page, IDC_THTRG_REFERENCE);
        EXPECT_TRUE(Shown(page, IDC_THTRG_REF_BLOCK));
        for (UINT id : {IDC_THTRG_SECONDS, IDC_THTRG_SECONDS_SPIN, IDC_THTRG_COLON, IDC_THTRG_HUNDREDTHS,
                        IDC_THTRG_HUNDREDTHS_SPIN})
            EXPECT_FALSE(Shown(page, id)) << id;
        EXPECT_EQ(Text(page, IDC_THTRG_UNIT), CString(u"Milliseconds"));
        // A hidden field is not read: what it holds does not matter.
        SetText(page, IDC_THTRG_SECONDS, u"");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(trigger->RefInUse(0), 1);
    // No block was picked from the list, so switching the reference on must choose one by itself,
    // and it must not be the trigger.
    ASSERT_NE(trigger->m_pRefBlock[0], nullptr);
    EXPECT_NE(trigger->m_pRefBlock[0], trigger);
    EXPECT_EQ(trigger->Par2Major(), 0);
    EXPECT_EQ(trigger->Par2Minor(), 0);

    OpenModal(trigger, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        EXPECT_TRUE(Shown(page, IDC_THTRG_REF_BLOCK));
        // The page opens with the stored reference on, so the same click now switches it off and
        // brings the time fields back.
        Click(page, IDC_THTRG_REFERENCE);
        EXPECT_EQ(Text(page, IDC_THTRG_UNIT), CString(u"Seconds (s:1/100s)"));
        TypeInto(page, IDC_THTRG_SECONDS, "4");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(trigger->RefInUse(0), 0);
    EXPECT_EQ(trigger->m_pRefBlock[0], nullptr);
    EXPECT_EQ(trigger->Par2Major(), 4);

    // The older series types its gate time; a reference stored there is not kept.
    trigger->RefInUse(0) = 1;
    // Flag and block are set directly because the page of this series has no Reference button to
    // click.
    trigger->m_pRefBlock[0] = Timer();
    m_pDoc->m_Machine.MachineType = 0x2188;
    OpenModal(trigger, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        EXPECT_FALSE(Shown(page, IDC_THTRG_REFERENCE));
        EXPECT_FALSE(Shown(page, IDC_THTRG_REF_BLOCK));
        EXPECT_TRUE(Shown(page, IDC_THTRG_SECONDS));
        TypeInto(page, IDC_THTRG_SECONDS, "6");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(trigger->Par2Major(), 6);
    // OK clears both the flag and the pointer, though the user could not see the reference on the
    // page.
    EXPECT_EQ(trigger->RefInUse(0), 0);
    EXPECT_EQ(trigger->m_pRefBlock[0], nullptr);
}

// With the flag set but no block attached, the typed threshold is what the
// page shows and stores; the flag follows the block.
TEST_F(CounterPageTest, CounterReferenceFlagWithoutBlockKeepsTheTypedThreshold)
{
    CBlockObj* counter = FirstOfType(800);
    // Index 0 belongs to the on threshold and index 1 to the off threshold. The first gets a flag
    // without a block, the second a flag with one, so both cases meet on one page.
    counter->Par1Major() = 40;
    counter->Par2Major() = 30;
    counter->RefInUse(0) = 1;
    counter->m_pRefBlock[0] = nullptr;
    counter->RefInUse(1) = 1;
    counter->m_pRefBlock[1] = Timer();
    OpenModal(counter, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        ASSERT_NE(dynamic_cast<CUpDownCounter*>(page), nullptr);
        EXPECT_TRUE(Shown(page, IDC_COUNTER_ON));
        EXPECT_FALSE(Shown(page, IDC_COUNTER_ON_REF_BLOCK));
        EXPECT_FALSE(Shown(page, IDC_COUNTER_OFF));
        CComboBox* off = List(page, IDC_COUNTER_OFF_REF_BLOCK);
        // GetCurSel gives -1 without a selection, which must not be passed on to GetItemData.
        ASSERT_GE(off->GetCurSel(), 0);
        // The list entries carry the block number as item data, so the check does not depend on
        // the order of the list.
        EXPECT_EQ(static_cast<int>(off->GetItemData(off->GetCurSel())), Timer()->m_nNumber);
        sheet.PressButton(PSBTN_OK);
    });
    // The typed 40 survives and its flag is cleared. The 30 becomes 0, because a referenced
    // threshold is stored as 0 beside its block.
    EXPECT_EQ(counter->Par1Major(), 40);
    EXPECT_EQ(counter->RefInUse(0), 0);
    EXPECT_EQ(counter->Par2Major(), 0);
    EXPECT_EQ(counter->RefInUse(1), 1);
    EXPECT_EQ(counter->m_pRefBlock[1], Timer());
}

// Typing keeps each number within the kind's bounds at once; stored numbers
// out of range are refused with the standard prompt.
TEST_F(CounterPageTest, CounterBoundsFollowTheKind)
{
    // The limit is the length of the longest valid entry: six characters for 999999, seven for
    // -999999 with its sign.
    struct Case {
        int type;
        const char* typed;
        const char16_t* shown;
        int value;
        UINT limit;
    };
    // "-5" ends as 0 on the counter, not as 5. In "-9999999" the eighth character is dropped,
    // which leaves -999999.
    const Case cases[] = {
        {800, "-5", u"0", 0, 6},
        {800, "1234567", u"123456", 123456, 6},
        {848, "-999999", u"-999999", -999999, 7},
        {848, "-9999999", u"-999999", -999999, 7},
    };
    for (const Case& c : cases) {
        OpenModal(FirstOfType(c.type), [&](CPropertySheet& sheet) {
            CParamPage* page = Page(sheet);
            // Both thresholds and the start value follow the same bounds, so each field gets the
            // same typing and is checked before OK.
            for (UINT id : {IDC_COUNTER_ON, IDC_COUNTER_OFF, IDC_COUNTER_START}) {
                TypeInto(page, id, c.typed);
                EXPECT_EQ(Text(page, id), CString(c.shown)) << c.type << " " << id << " " << c.typed;
            }
            EXPECT_EQ(dynamic_cast<CEdit*>(Item(page, IDC_COUNTER_ON))->GetLimitText(), c.limit);
            sheet.PressButton(PSBTN_OK);
        });
        CBlockObj* b = FirstOfType(c.type);
        const int expected = c.value;
        EXPECT_EQ(b->Par1Major(), expected);
        EXPECT_EQ(b->Par2Major(), expected);
        EXPECT_EQ(b->StartValue(), expected);
    }

    // Each stored value lies one step outside its range, such as 1000000 beside 999999. The
    // thresholds keep valid numbers from the loop above, so the start value alone causes the
    // refusal.
    const struct {
        int type, stored;
        const char16_t* prompt;
    } stored[] = {
        {800, -1, u"Please enter an integer between 0 and 999999."},
        {800, 1000000, u"Please enter an integer between 0 and 999999."},
        {848, -1000000, u"Please enter an integer between -999999 and 999999."},
    };
    for (const auto& s : stored) {
        CBlockObj* b = FirstOfType(s.type);
        b->StartValue() = s.stored;
        const std::vector<BYTE> before = SavedBytes();
        OpenModal(b, [&](CPropertySheet& sheet) { ExpectRefused(sheet, s.prompt); });
        EXPECT_EQ(SavedBytes(), before);
        b->StartValue() = 0;
    }
}

// The series gates: below 0x51 neither start value nor source; the encoder
// shows its input pairs from 0x51 on. Hidden fields keep what is stored, and
// so does a stored pair outside the list until the user picks one.
TEST_F(CounterPageTest, CounterSeriesRulesKeepHiddenValues)
{
    CBlockObj* encoder = FirstOfType(848);
    // The list has two entries, 0 and 1, so 5 matches neither of them.
    encoder->Par3Major() = 5;
    OpenModal(encoder, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        EXPECT_TRUE(Shown(page, IDC_COUNTER_SOURCE));
        CComboBox* source = List(page, IDC_COUNTER_SOURCE);
        ASSERT_EQ(source->GetCount(), 2);
        CString text;
        source->GetLBText(1, text);
        EXPECT_EQ(text, CString(u"I2 & I3"));
        sheet.PressButton(PSBTN_OK);
    });
    // An OK without a choice must not replace the 5 with a list index.
    EXPECT_EQ(encoder->Par3Major(), 5);
    OpenModal(encoder, [&](CPropertySheet& sheet) {
        List(Page(sheet), IDC_COUNTER_SOURCE)->SetCurSel(1);
        sheet.PressButton(PSBTN_OK);
    });
    // The index of the chosen entry is what gets stored: "I2 & I3" is entry 1.
    EXPECT_EQ(encoder->Par3Major(), 1);

    OpenModal(FirstOfType(800), [&](CPropertySheet& sheet) {
        EXPECT_FALSE(Shown(Page(sheet), IDC_COUNTER_SOURCE));
        EXPECT_TRUE(Shown(Page(sheet), IDC_COUNTER_START));
        sheet.PressButton(PSBTN_CANCEL);
    });

    m_pDoc->m_Machine.MachineType = 0x2188;
    // Far below -999999, so OK would be refused if the hidden start value were still checked.
    encoder->StartValue() = -2000000;
    OpenModal(encoder, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        for (UINT id : {IDC_COUNTER_SOURCE, IDC_COUNTER_SOURCE_LABEL, IDC_COUNTER_START, IDC_COUNTER_START_LABEL})
            EXPECT_FALSE(Shown(page, id)) << id;
        EXPECT_TRUE(Shown(page, IDC_COUNTER_ON_REFERENCE));
        EXPECT_TRUE(Shown(page, IDC_COUNTER_OFF_REFERENCE));
        TypeInto(page, IDC_COUNTER_ON, "12");
        // An empty box list after OK shows that no prompt came up for the hidden field.
        m_boxes.Clear();
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(m_boxes.Boxes().empty());
    });
    EXPECT_EQ(encoder->Par1Major(), 12);
    EXPECT_EQ(encoder->StartValue(), -2000000);
    // Still the 1 picked on the newer series, as the hidden source list writes nothing.
    EXPECT_EQ(encoder->Par3Major(), 1);
}

// Beside a running simulation Apply sends the values: a referenced threshold
// as 0 with its block, a typed one without block; the encoder takes the
// state of its new input pair.
TEST_F(CounterPageTest, ApplyChangesTheRunningCounterAndTrigger)
{
    CBlockObj* encoder = FirstOfType(848);
    // Start with the second pair, before the page opens and loads it, so that selecting entry 0
    // later is a real change.
    encoder->Par3Major() = 1;
    const int level = Level();
    CAllPropertySheet* sheet = OpenModeless(encoder);
    ASSERT_NE(sheet, nullptr);
    CParamPage* page = sheet->m_pMainPage;
    // Both blocks output 1 while the encoder's pin 2 is set to 0. Pin 2 reads 1 after Apply only
    // if the page takes over the new pair's state.
    Block(100)->Q() = 1;
    Block(101)->Q() = 1;
    encoder->m_nPinValue[2] = 0;
    Click(page, IDC_COUNTER_ON_REFERENCE);
    TypeInto(page, IDC_COUNTER_OFF, "-77");
    List(page, IDC_COUNTER_SOURCE)->SetCurSel(0);
    sheet->PressButton(PSBTN_APPLYNOW);
    // Reference, threshold and source go out together as one step.
    EXPECT_EQ(Level(), level + 1);
    EXPECT_EQ(encoder->RefInUse(0), 1);
    EXPECT_NE(encoder->m_pRefBlock[0], nullptr);
    EXPECT_EQ(encoder->Par1Major(), 0);
    // The typed threshold has neither flag nor block, while the referenced one above has both and
    // the value 0.
    EXPECT_EQ(encoder->RefInUse(1), 0);
    EXPECT_EQ(encoder->m_pRefBlock[1], nullptr);
    EXPECT_EQ(encoder->Par2Major(), -77);
    EXPECT_EQ(encoder->Par3Major(), 0);
    EXPECT_EQ(encoder->m_nPinValue[2], 1);
    // A refused entry sends nothing.
    SetText(page, IDC_COUNTER_OFF, u"x");
    sheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(Level(), level + 1);
    sheet->PressButton(PSBTN_CANCEL);

    CBlockObj* trigger = FirstOfType(802);
    sheet = OpenModeless(trigger);
    ASSERT_NE(sheet, nullptr);
    TypeInto(sheet->m_pMainPage, IDC_THTRG_ON, "250");
    Click(sheet->m_pMainPage, IDC_THTRG_REFERENCE);
    // OK on the modeless sheet must send the values just as Apply does.
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(trigger->Par1Major(), 250);
    EXPECT_EQ(trigger->RefInUse(0), 1);
    EXPECT_NE(trigger->m_pRefBlock[0], nullptr);
    EXPECT_EQ(trigger->Par2Major(), 0);
    EXPECT_EQ(trigger->Par2Minor(), 0);
    // One step from the encoder's Apply and one from the trigger's OK; the refused Apply and the
    // Cancel add none.
    EXPECT_EQ(Level(), level + 2);
}

TEST_F(CounterPageTest, ChineseTextsFit)
{
    // The language is set before the sheets open, so that their pages are built with the Chinese
    // texts.
    SetLanguage(1);
    OpenModal(FirstOfType(848), [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        EXPECT_EQ(Text(page, IDC_COUNTER_ON_GROUP), ChineseTextOr(1344, u"?"));
        EXPECT_EQ(Text(page, IDC_COUNTER_SOURCE_LABEL), ChineseTextOr(1239, u"?"));
        EXPECT_EQ(Text(page, IDC_COUNTER_ON_REFERENCE), ChineseTextOr(1080, u"?"));
        // The whole sheet is searched for clipped texts, not just the page.
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        sheet.PressButton(PSBTN_CANCEL);
    });
    OpenModal(FirstOfType(802), [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        EXPECT_EQ(Text(page, IDC_THTRG_ON_LABEL), ChineseTextOr(1344, u"?"));
        EXPECT_EQ(Text(page, IDC_THTRG_OFF_LABEL), ChineseTextOr(1345, u"?"));
        EXPECT_EQ(Text(page, IDC_THTRG_UNIT), ChineseTextOr(172, u"?"));
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        Click(page, IDC_THTRG_REFERENCE);
        // The unit text changes with the Reference button in Chinese too, from text 172 to text
        // 1212.
        EXPECT_EQ(Text(page, IDC_THTRG_UNIT), ChineseTextOr(1212, u"?"));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// With no other block to take a value from, "Reference" shows but is disabled.
class LoneTriggerTest : public CounterPageTest {
protected:
    // Replaces the inherited program with a single trigger, which leaves nothing to refer to,
    // since a block is not offered itself.
    std::vector<HarnessBlock> Program() const override { return {{802, 300, 100}}; }
};

TEST_F(LoneTriggerTest, ReferenceIsDisabledWithoutOtherBlocks)
{
    OpenModal(FirstOfType(802), [&](CPropertySheet& sheet) {
        CWnd* button = Item(Page(sheet), IDC_THTRG_REFERENCE);
        // The button stays visible and is only disabled, unlike on the older series, where it is
        // hidden.
        EXPECT_TRUE(Shown(Page(sheet), IDC_THTRG_REFERENCE));
        EXPECT_FALSE(button->IsWindowEnabled());
        sheet.PressButton(PSBTN_CANCEL);
    });
}

} // namespace
