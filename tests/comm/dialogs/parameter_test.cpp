// The Parameter page: the password rules, the character filters, what each
// series shows, and the analog output tables of its two dialogs, which reach
// the program only with the sheet's OK.
#include "progprops_fixture.h"

#include "resources/progprops_ids.h"

namespace {

using ParameterTest = ProgPropsFixture;

// Each test hands Run a script that is called with the open Properties sheet; the script edits
// controls by id, ends the sheet with a button, and the document is checked once Run has returned.
// Scripts reach their page through Page, which first makes it the active one, because Run starts
// the sheet on another page by default. The document and the recorded message boxes belong to the
// fixture and last through a whole test. Values stored by one run are therefore still there in the
// next, unless NewProgram replaces the document or the boxes are cleared.
CParameter& Page(CPropertiesPropSh& sheet)
{
    sheet.SetActivePage(&sheet.m_pageParameter);
    return sheet.m_pageParameter;
}

// Each row is one press of OK. In the three refused rows the result equals the stored password, so
// a refusal must leave the program as it was.
TEST_F(ParameterTest, PasswordRules)
{
    // Three empty boxes ask for no change: PW stays and OK passes. With the same empty current
    // password but AB as the new one, OK is refused.
    const struct {
        const char16_t* stored;
        const char16_t* current;
        const char16_t* fresh;
        const char16_t* repeat;
        const char* message; // null: accepted
        const char16_t* result;
    } cases[] = {
        {u"", u"", u"ABC", u"ABC", nullptr, u"ABC"},
        {u"PW", u"PW", u"", u"", nullptr, u""}, // the right password and no new one removes it
        {u"PW", u"", u"", u"", nullptr, u"PW"},
        {u"PW", u"PW", u"NEW", u"NEW", nullptr, u"NEW"},
        {u"PW", u"XX", u"AB", u"AB", "The old password is wrong!", u"PW"},
        {u"PW", u"", u"AB", u"AB", "The old password is wrong!", u"PW"},
        {u"", u"", u"AB", u"AC", "The new passwords are not identical!", u""},
    };
    for (const auto& c : cases) {
        NewProgram(0x5388);
        m_doc->m_strProgramPassword = c.stored;
        // The boxes outlive a run, and the checks below expect exactly one, from this row.
        m_boxes.Clear();
        const INT_PTR result = Run([&](CPropertiesPropSh& sheet) {
            CParameter& page = Page(sheet);
            // The stored password is never shown, and typed ones are masked.
            EXPECT_EQ(U8(Text(&page, IDC_PAR_PASSWORD)), "");
            for (UINT id : {IDC_PAR_PASSWORD, IDC_PAR_NEW_PASSWORD, IDC_PAR_REPEAT_PASSWORD})
                EXPECT_TRUE(Item(&page, id)->GetStyle() & ES_PASSWORD) << id;
            // The first character of an empty string is its terminator, 0, so the box for the
            // current password must be disabled when none is stored.
            EXPECT_EQ(Enabled(&page, IDC_PAR_PASSWORD), *c.stored != 0);
            SetText(&page, IDC_PAR_PASSWORD, c.current);
            SetText(&page, IDC_PAR_NEW_PASSWORD, c.fresh);
            SetText(&page, IDC_PAR_REPEAT_PASSWORD, c.repeat);
            sheet.PressButton(PSBTN_OK);
            // A refused OK leaves the sheet open on this page. Cancel then ends the run, which is
            // why the refused rows expect IDCANCEL.
            if (!SheetEnded(sheet)) {
                EXPECT_EQ(sheet.GetActivePage(), &page);
                sheet.PressButton(PSBTN_CANCEL);
            }
        });
        EXPECT_EQ(result, c.message ? IDCANCEL : IDOK) << U8(c.current) << "/" << U8(c.fresh);
        if (c.message) {
            ASSERT_EQ(BoxTexts().size(), 1u);
            EXPECT_EQ(U8(BoxTexts()[0]), c.message);
        }
        EXPECT_EQ(U8(m_doc->m_strProgramPassword), U8(c.result)) << U8(c.current) << "/" << U8(c.fresh);
    }
}

TEST_F(ParameterTest, TypedCharactersOutsideTheAllowedSetAreCut)
{
    // The text is cut at the first character not allowed, not just cleared of such characters:
    // AB1C keeps AB and loses the valid C as well, and A1b2 keeps A1 without the 2.
    const struct {
        UINT id;
        const char16_t* typed;
        const char* kept;
        const char* message;
    } cases[] = {
        {IDC_PAR_NEW_PASSWORD, u"ab", "", "Every character of the password must be A - Z"},
        {IDC_PAR_REPEAT_PASSWORD, u"AB1C", "AB", "Every character of the password must be A - Z"},
        {IDC_PAR_PROGRAM_NAME, u"A1b2", "A1", "Every character of the password must be A - Z, 0 - 9"},
        {IDC_PAR_PROGRAM_NAME, u"PUMP7", "PUMP7", nullptr},
    };
    for (const auto& c : cases) {
        m_boxes.Clear();
        Run([&](CPropertiesPropSh& sheet) {
            CParameter& page = Page(sheet);
            SetText(&page, c.id, c.typed);
            // Read back before a button is pressed: the filter works as the text is set, not at
            // OK.
            EXPECT_EQ(U8(Text(&page, c.id)), c.kept) << U8(c.typed);
            sheet.PressButton(PSBTN_CANCEL);
        });
        // One box for each refused text, however many characters were cut: "ab" loses two and
        // still gives one.
        ASSERT_EQ(BoxTexts().size(), c.message ? 1u : 0u) << U8(c.typed);
        if (c.message) {
            EXPECT_EQ(U8(BoxTexts()[0]), c.message);
        }
    }
}

TEST_F(ParameterTest, WhatEachSeriesShows)
{
    const struct {
        WORD type;
        bool analog; // STOP behaviour and value range groups
        bool eight;  // high-speed inputs I4-I7
    } cases[] = {{0x2188, false, false}, {0x5188, true, false}, {0x5288, true, false}, {0x5388, true, true},
                 {0x6188, true, true}};
    for (const auto& c : cases) {
        NewProgram(c.type);
        Run([&](CPropertiesPropSh& sheet) {
            CParameter& page = Page(sheet);
            // Shown reads the control's own visible style and gives 0 or 1, so it compares
            // directly with the flags of the table.
            for (UINT id : {IDC_PAR_STOP_GROUP, IDC_PAR_KEEP_LAST, IDC_PAR_FIXED_VALUES, IDC_PAR_RANGE_TYPES,
                            IDC_PAR_IN_RANGE_GROUP, IDC_PAR_AI_RANGE0 + 3})
                EXPECT_EQ(Shown(&page, id), c.analog) << c.type << " " << id;
            // The ids count up from I1, so + 3 is I4 and + 6 is I7.
            for (UINT id : {IDC_PAR_SPEED_GROUP2, IDC_PAR_I1 + 3, IDC_PAR_I1 + 6})
                EXPECT_EQ(Shown(&page, id), c.eight) << c.type << " " << id;
            // I3 lies below the second group and stays visible on each series in the table.
            EXPECT_TRUE(Shown(&page, IDC_PAR_I1 + 2));
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
}

TEST_F(ParameterTest, PageValuesReachTheProgramOnOk)
{
    NewProgram(0x5388);
    // OK has to store eight flags even though the program came with four; the size check below
    // depends on it.
    m_doc->m_Settings.HighSpeedInputs.SetSize(4); // an older file's four flags
    Run([&](CPropertiesPropSh& sheet) {
        CParameter& page = Page(sheet);
        dynamic_cast<CComboBox*>(Item(&page, IDC_PAR_REDUNDANCY))->SetCurSel(2);
        // Picks entry 1 for analog input 2. Input 1 is checked below as still 0, which would show
        // a neighbour being written instead.
        dynamic_cast<CComboBox*>(Item(&page, IDC_PAR_AI_RANGE0 + 2))->SetCurSel(1);
        SetText(&page, IDC_PAR_SYNC_TIME, u"7000");
        SetText(&page, IDC_PAR_PROGRAM_NAME, u"PUMP7");
        Click(&page, IDC_PAR_I0);
        Click(&page, IDC_PAR_I1 + 4); // I5
        // Keeping the last values leaves no fixed values to set.
        EXPECT_TRUE(page.IsDlgButtonChecked(IDC_PAR_KEEP_LAST));
        EXPECT_FALSE(Enabled(&page, IDC_PAR_FIXED_VALUES));
        // Click flips the check box and then sends the page its command, and the page enables the
        // button in answer.
        Click(&page, IDC_PAR_KEEP_LAST);
        EXPECT_TRUE(Enabled(&page, IDC_PAR_FIXED_VALUES));
        sheet.PressButton(PSBTN_OK);
    });
    const ProgramSettings& s = m_doc->m_Settings;
    EXPECT_EQ(s.Redundancy(), 2);
    EXPECT_EQ(s.SyncTimeMs(), 7000);
    EXPECT_EQ(U8(m_doc->m_strProgramName), "PUMP7");
    EXPECT_EQ(s.AnalogInputRange(2), 1);
    EXPECT_EQ(s.AnalogInputRange(1), 0);
    EXPECT_EQ(s.KeepLastValues(), 0);
    // A fatal check, because the loop below indexes all eight flags.
    ASSERT_EQ(s.HighSpeedInputs.GetSize(), 8);
    const BYTE expected[8] = {1, 0, 0, 0, 0, 1, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.HighSpeedInputs[i], expected[i]) << i;

    // The synchronising time's range.
    for (const auto& [text, accepted] : {std::pair{u"999", false}, {u"1000", true}, {u"3600000", true},
                                         {u"3600001", false}}) {
        m_boxes.Clear();
        // Before C++20 a lambda cannot capture a structured binding by name, so text is copied
        // into a capture of its own.
        const INT_PTR result = Run([&, text = text](CPropertiesPropSh& sheet) {
            CParameter& page = Page(sheet);
            SetText(&page, IDC_PAR_SYNC_TIME, text);
            sheet.PressButton(PSBTN_OK);
            if (!SheetEnded(sheet))
                sheet.PressButton(PSBTN_CANCEL);
        });
        // Both ends belong to the range: 1000 and 3600000 pass, while one less and one more are
        // refused.
        EXPECT_EQ(result == IDOK, accepted) << U8(text);
    }
}

TEST_F(ParameterTest, OutputTablesAreStagedUntilTheSheetsOk)
{
    m_doc->m_Settings.SetFixedValue(3, 2.5);
    m_doc->m_Settings.byteTable.SetAt(5, 1);
    m_doc->m_Settings.nNewerInt = 0;
    // One script serves both dialogs and tells them apart by type. It runs in both passes and
    // expects the starting values each time, so it also fails if the cancelled pass stored
    // anything.
    const auto dialogs = [&](CDialog& dlg) {
        if (dynamic_cast<CFixedValueDlg*>(&dlg)) {
            EXPECT_EQ(U8(Text(&dlg, IDC_AQ_FIXED0 + 3)), "2.5");
            SetText(&dlg, IDC_AQ_FIXED0 + 3, u"7.25");
            SetText(&dlg, IDC_AQ_FIXED0 + 31, u"10.5"); // beyond the range: 10
        } else {
            auto* combo = dynamic_cast<CComboBox*>(Item(&dlg, IDC_AQ_RANGE0 + 5));
            EXPECT_EQ(combo->GetCurSel(), 1);
            combo->SetCurSel(0);
            dynamic_cast<CComboBox*>(Item(&dlg, IDC_AQ_RANGE0 + 6))->SetCurSel(1);
        }
        dlg.SendMessage(WM_COMMAND, IDOK);
    };
    // Cancel has to come first: after an OK the program would hold 7.25, and the script's check
    // for 2.5 would fail.
    for (int confirm : {PSBTN_CANCEL, PSBTN_OK}) {
        Run(
            [&](CPropertiesPropSh& sheet) {
                CParameter& page = Page(sheet);
                // Keep last values is still on here, which disables this button. Click sends the
                // command straight to the page, so the dialog opens all the same.
                Click(&page, IDC_PAR_FIXED_VALUES);
                Click(&page, IDC_PAR_RANGE_TYPES);
                // The dialogs' OK has not reached the program yet.
                EXPECT_EQ(m_doc->m_Settings.FixedValue(3), 2.5);
                EXPECT_EQ(m_doc->m_Settings.byteTable[6], 0);
                sheet.PressButton(confirm);
            },
            0, dialogs);
    }
    EXPECT_EQ(m_doc->m_Settings.FixedValue(3), 7.25);
    // 10.5 was typed for this output, and the value stored is the upper limit.
    EXPECT_EQ(m_doc->m_Settings.FixedValue(31), 10.0);
    EXPECT_EQ(m_doc->m_Settings.FixedValue(0), 0.0);
    EXPECT_EQ(m_doc->m_Settings.byteTable[5], 0);
    EXPECT_EQ(m_doc->m_Settings.byteTable[6], 1);
}

} // namespace
