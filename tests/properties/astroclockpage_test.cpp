// The astronomical clock's page on a real view: a place chosen from the
// city table or typed, the user's cities saved, updated and removed (with
// Chinese names, read back from the city file by python3), refused entries,
// and Apply beside a running simulation.
#include "app/astrocities.h"
#include "properties/pages/astroclockpage.h"
#include "resources/property_ids.h"
#include "kindpage_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Drives the astronomical clock's page through real property sheets. A test prepares the clock
// block with SetPlace, works the controls inside a modal or modeless sheet, then compares the
// block's fields, the saved program bytes, the undo level or the city table. That table,
// g_AstroCities, is shared by the whole process, so SetUp and TearDown reload it around each test.
// Row 0 is "User-defined", rows 1 to 11 are built-in cities, and the first city a user saves lands
// at index 12.
class AstroClockPageTest : public KindPageHarness {
protected:
    std::vector<HarnessBlock> Program() const override { return {{412, 300, 100}, {300, 100, 100}}; }
    // The table is loaded from a path in the harness's folder, where no city file has been written
    // yet, so a test starts with the twelve rows its indexes count on.
    void SetUp() override
    {
        KindPageHarness::SetUp();
        m_cityFile = m_folder.FilePath(u"Astro.Property");
        LoadAstroCities(m_cityFile);
    }
    // Cities a test added would otherwise stay in the global table. Loading replaces the rows
    // instead of appending to them, and no test here writes a file called "none".
    void TearDown() override
    {
        KindPageHarness::TearDown();
        LoadAstroCities(m_folder.FilePath(u"none"));
    }
    // Sends the click notification alone, which is enough for push buttons because they carry no
    // check state.
    static void Press(CWnd* page, UINT id) { Notify(page, id, BN_CLICKED); }
    // Looks the block up at each call. A pointer kept from an earlier call goes stale once an undo
    // has replaced the blocks.
    CBlockObj* Clock() { return FirstOfType(412); }
    // The six numbers of the page, longitude first.
    static std::vector<CString> Numbers(CWnd* page)
    {
        // The texts are compared as shown, not as parsed integers, so an empty box or a leading
        // zero would fail a test too.
        std::vector<CString> v;
        for (UINT id : {IDC_ASTRO_LON_DEGREES, IDC_ASTRO_LON_MINUTES, IDC_ASTRO_LON_SECONDS, IDC_ASTRO_LAT_DEGREES,
                        IDC_ASTRO_LAT_MINUTES, IDC_ASTRO_LAT_SECONDS})
            v.push_back(Text(page, id));
        return v;
    }
    // Longitude goes into the Major halves and latitude into the Minor halves of parameters 2 to
    // 4, as degrees, minutes and seconds; the zone's list index goes into Par2Base. The row index
    // in Par1Base and the value in Par1Major are left as they were, so a page opened afterwards
    // has to find its row by the name.
    static void SetPlace(CBlockObj* b, const CString& name, int lonD, int lonM, int lonS, int latD, int latM, int latS,
                         int zone)
    {
        b->m_strPar = name;
        b->Par2Major() = lonD;
        b->Par3Major() = lonM;
        b->Par4Major() = lonS;
        b->Par2Minor() = latD;
        b->Par3Minor() = latM;
        b->Par4Minor() = latS;
        b->Par2Base() = zone;
    }

    // The file appears only when a test passes this path to SaveAstroCities.
    CString m_cityFile;
};

// A built-in city opens selected with the block's own values, its
// coordinates locked; choosing another row loads that row.
TEST_F(AstroClockPageTest, ABuiltInCityOpensSelectedAndAnotherRowLoadsItsValues)
{
    CBlockObj* clock = Clock();
    SetPlace(clock, u"China - Beijing", 116, 24, 20, 39, 54, 10, 8);
    const int level = Level();
    ASSERT_EQ(OpenModal(clock,
                        [&](CPropertySheet& sheet) {
                            CParamPage* page = Page(sheet);
                            ASSERT_NE(dynamic_cast<CAstroClock*>(page), nullptr);
                            // "User-defined" at index 0 and eleven built-in cities make 12
                            // entries.
                            EXPECT_EQ(List(page, IDC_ASTRO_LOCATION)->GetCount(), 12);
                            EXPECT_EQ(List(page, IDC_ASTRO_LOCATION)->GetCurSel(), 7);
                            EXPECT_EQ(Numbers(page), (std::vector<CString>{u"116", u"24", u"20", u"39", u"54", u"10"}));
                            EXPECT_FALSE(Item(page, IDC_ASTRO_LON_DEGREES)->IsWindowEnabled());
                            EXPECT_FALSE(Item(page, IDC_ASTRO_TIME_ZONE)->IsWindowEnabled());
                            // Saving, removing and renaming belong to the user's own rows, so a
                            // built-in row hides these controls instead of greying them like the
                            // coordinates.
                            for (UINT id : {IDC_ASTRO_SAVE, IDC_ASTRO_REMOVE, IDC_ASTRO_LOCATION_NAME,
                                            IDC_ASTRO_NAME_LABEL})
                                EXPECT_FALSE(Shown(page, id)) << id;
                            EXPECT_EQ(Text(page, IDC_ASTRO_LON_DEGREE_SIGN), CString(u"\u00B0"));
                            EXPECT_TRUE(ClippedTexts(&sheet).empty());
                            // The choice alone has to refill the boxes; the block still holds
                            // Beijing until OK.
                            Choose(page, IDC_ASTRO_LOCATION, 9);
                            EXPECT_EQ(Numbers(page), (std::vector<CString>{u"32", u"51", u"15", u"39", u"55", u"15"}));
                            EXPECT_EQ(List(page, IDC_ASTRO_TIME_ZONE)->GetCurSel(), 2);
                            sheet.PressButton(PSBTN_OK);
                        }),
              1);
    // Name, row, coordinates and zone all change, yet OK counts as a single undo step.
    EXPECT_EQ(Level(), level + 1);
    EXPECT_EQ(clock->m_strPar, CString(u"Turkey - Ankara"));
    // The row index is stored beside the name, here the 9 chosen above.
    EXPECT_EQ(clock->Par1Base(), 9);
    EXPECT_EQ(clock->Par1Major(), 0);
    EXPECT_EQ(clock->Par2Major(), 32);
    EXPECT_EQ(clock->Par3Major(), 51);
    EXPECT_EQ(clock->Par4Major(), 15);
    EXPECT_EQ(clock->Par2Minor(), 39);
    EXPECT_EQ(clock->Par3Minor(), 55);
    EXPECT_EQ(clock->Par4Minor(), 15);
    EXPECT_EQ(clock->Par2Base(), 2);

    // Comparing the whole saved program catches a change to any stored field, not just those the
    // page shows. The baseline is taken after the OK above, so it holds Ankara.
    const std::vector<BYTE> before = SavedBytes();
    OpenModal(clock, [&](CPropertySheet& sheet) {
        Choose(Page(sheet), IDC_ASTRO_LOCATION, 3);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(SavedBytes(), before);
}

// A name that no row carries opens on "User-defined" and survives OK; a
// stored zone outside the list stays until the user picks one.
TEST_F(AstroClockPageTest, KeepsAnUnlistedNameAndAStoredIndexOutsideTheList)
{
    CBlockObj* clock = Clock();
    // Zone 24 has no entry in the list, so the page cannot show it as a selection. OK must then
    // keep the stored 24 instead of writing back what an empty selection yields.
    SetPlace(clock, u"Farm", 8, 30, 0, 47, 20, 0, 24);
    OpenModal(clock, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        EXPECT_EQ(List(page, IDC_ASTRO_LOCATION)->GetCurSel(), 0);
        EXPECT_TRUE(Shown(page, IDC_ASTRO_LOCATION_NAME));
        EXPECT_EQ(Text(page, IDC_ASTRO_LOCATION_NAME), CString(u"Farm"));
        // The button reads "Save" while the name belongs to no row; on one of the user's rows it
        // reads "Update".
        EXPECT_EQ(Text(page, IDC_ASTRO_SAVE), CString(u"Save"));
        EXPECT_EQ(Numbers(page), (std::vector<CString>{u"8", u"30", u"0", u"47", u"20", u"0"}));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(clock->m_strPar, CString(u"Farm"));
    EXPECT_EQ(clock->Par2Base(), 24);
    EXPECT_EQ(clock->Par2Major(), 8);

    // Choosing "User-defined" empties the name.
    OpenModal(clock, [&](CPropertySheet& sheet) {
        // Row 0 is already selected when the sheet opens with "Farm", so it is the act of choosing
        // it that clears the box.
        Choose(Page(sheet), IDC_ASTRO_LOCATION, 0);
        EXPECT_EQ(Text(Page(sheet), IDC_ASTRO_LOCATION_NAME), CString());
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// Each case spoils one entry on an otherwise valid page, so the single message must come from that
// entry. A refused OK has to leave the sheet open and the block untouched.
TEST_F(AstroClockPageTest, RefusesCoordinatesOutOfRange)
{
    CBlockObj* clock = Clock();
    struct Case {
        UINT id;
        const char16_t* text;
        const char16_t* prompt;
    };
    // The numbers are the first ones past each limit: 181 after 180, 91 after 90, 60 after 59. An
    // empty box gets a prompt of its own, and the 26 letters are one more than a name may have.
    const Case cases[] = {
        {IDC_ASTRO_LON_DEGREES, u"181", u"Please enter an integer between 0 and 180."},
        {IDC_ASTRO_LAT_DEGREES, u"91", u"Please enter an integer between 0 and 90."},
        {IDC_ASTRO_LON_SECONDS, u"60", u"Please enter an integer between 0 and 59."},
        {IDC_ASTRO_LAT_MINUTES, u"", u"Please enter a positive integer."},
        {IDC_ASTRO_LOCATION_NAME, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", u"Please enter no more than 25 characters."},
    };
    for (const Case& c : cases) {
        // Every round starts from the same place, with six different numbers so that a value
        // stored in the wrong field would show.
        SetPlace(clock, u"", 1, 2, 3, 4, 5, 6, 0);
        m_boxes.Clear();
        OpenModal(clock, [&](CPropertySheet& sheet) {
            SetText(Page(sheet), c.id, c.text);
            sheet.PressButton(PSBTN_OK);
            // ASSERT leaves the lambda here, before Boxes()[0] could be read from an empty list.
            ASSERT_EQ(m_boxes.Boxes().size(), 1u) << c.id;
            EXPECT_EQ(m_boxes.Boxes()[0].text, CString(c.prompt));
            EXPECT_TRUE(sheet.GetSafeHwnd() != nullptr);
            sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(clock->Par2Major(), 1);
        EXPECT_EQ(clock->Par3Minor(), 5);
    }

    // 180 degrees turn the minutes and seconds to 0 and allow no other.
    m_boxes.Clear();
    // The block still holds 1, 2, 3 and 4, 5, 6 from the last round, so the zeros seen below come
    // from typing the degrees.
    OpenModal(clock, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        SetText(page, IDC_ASTRO_LON_DEGREES, u"180");
        EXPECT_EQ(Text(page, IDC_ASTRO_LON_MINUTES), CString(u"0"));
        EXPECT_EQ(Text(page, IDC_ASTRO_LON_SECONDS), CString(u"0"));
        SetText(page, IDC_ASTRO_LON_MINUTES, u"5");
        sheet.PressButton(PSBTN_OK);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        // At 180 degrees the permitted range itself shrinks to 0..0, and the prompt quotes that
        // range instead of the usual 0 to 59.
        EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Please enter an integer between 0 and 0."));
        SetText(page, IDC_ASTRO_LAT_DEGREES, u"90");
        EXPECT_EQ(Text(page, IDC_ASTRO_LAT_MINUTES), CString(u"0"));
        // Puts the refused minutes right, so that the second OK on the same sheet goes through.
        SetText(page, IDC_ASTRO_LON_MINUTES, u"0");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(clock->Par2Major(), 180);
    EXPECT_EQ(clock->Par3Major(), 0);
    EXPECT_EQ(clock->Par2Minor(), 90);
    EXPECT_EQ(clock->Par4Minor(), 0);
}

// A refused Save must show one message with the stop icon and leave both the list and the global
// table at twelve entries.
TEST_F(AstroClockPageTest, SaveRefusesEmptyAndTakenNames)
{
    // Blanks at the end do not make a name new: three spaces count as empty, and "Italy - Rome"
    // followed by two spaces is still taken. The title of row 0 is answered like a missing name,
    // not like a duplicate.
    const struct {
        const char16_t* name;
        const char16_t* message;
    } cases[] = {
        {u"", u"Please enter a location."},
        {u"   ", u"Please enter a location."},
        {u"User-defined", u"Please enter a location."},
        {u"Italy - Rome", u"This city name already exists."},
        {u"Italy - Rome  ", u"This city name already exists."},
    };
    OpenModal(Clock(), [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        // The name box and the Save button are offered on "User-defined", so that row is chosen
        // before any name is typed.
        Choose(page, IDC_ASTRO_LOCATION, 0);
        for (const auto& c : cases) {
            m_boxes.Clear();
            SetText(page, IDC_ASTRO_LOCATION_NAME, c.name);
            Press(page, IDC_ASTRO_SAVE);
            ASSERT_EQ(m_boxes.Boxes().size(), 1u);
            EXPECT_EQ(m_boxes.Boxes()[0].text, CString(c.message));
            EXPECT_EQ(m_boxes.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
        }
        EXPECT_EQ(List(page, IDC_ASTRO_LOCATION)->GetCount(), 12);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(g_AstroCities.size(), 12u);
}

// Runs Debian's python3 on the city file; its output.
std::string PythonOnFile(const char* script, const CString& path)
{
    // The shell receives the script and the path in single quotes, so neither may contain one; the
    // scripts use double quotes inside.
    const std::string cmd = std::string("/usr/bin/python3 -c '") + script + "' '" + path.ToUtf8() + "'";
    std::string out;
    // If the pipe cannot be opened the result stays empty, which fails the caller's comparison.
    // Otherwise the output is returned whole, with Python's final newline.
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        while (size_t n = std::fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// A city with a Chinese name is saved, updated and removed; the file the
// program writes at exit holds it, and python3 reads it back.
TEST_F(AstroClockPageTest, SavesUpdatesAndRemovesAChineseNamedCity)
{
    CBlockObj* clock = Clock();
    // 26 UTF-16 units: the file keeps 25.
    const CString longName = u"瑞士苏黎世州温特图尔市郊外的一座小小农场和它的果园们";
    ASSERT_EQ(longName.GetLength(), 26);
    OpenModal(clock, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        Choose(page, IDC_ASTRO_LOCATION, 0);
        SetText(page, IDC_ASTRO_LOCATION_NAME, longName);
        Choose(page, IDC_ASTRO_EAST_WEST, 0);
        Choose(page, IDC_ASTRO_NORTH_SOUTH, 0);
        SetText(page, IDC_ASTRO_LON_DEGREES, u"8");
        SetText(page, IDC_ASTRO_LON_MINUTES, u"30");
        SetText(page, IDC_ASTRO_LON_SECONDS, u"0");
        SetText(page, IDC_ASTRO_LAT_DEGREES, u"47");
        // 75 is out of range on purpose. Save brings it down to 59, whereas OK refuses such a
        // number with a prompt.
        SetText(page, IDC_ASTRO_LAT_MINUTES, u"75");
        SetText(page, IDC_ASTRO_LAT_SECONDS, u"0");
        Choose(page, IDC_ASTRO_TIME_ZONE, 1);
        m_boxes.Clear();
        Press(page, IDC_ASTRO_SAVE);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Save successfully."));
        EXPECT_EQ(m_boxes.Boxes()[0].type & MB_ICONMASK, 0u);
        // The new city is appended behind the twelve rows and becomes the selection. From then on
        // the page treats it as a stored row: "Update" and Remove appear and the name box goes
        // away.
        EXPECT_EQ(List(page, IDC_ASTRO_LOCATION)->GetCurSel(), 12);
        EXPECT_EQ(Text(page, IDC_ASTRO_SAVE), CString(u"Update"));
        EXPECT_TRUE(Shown(page, IDC_ASTRO_REMOVE));
        EXPECT_FALSE(Shown(page, IDC_ASTRO_LOCATION_NAME));
        // Minutes of 60 and more were put into range.
        EXPECT_EQ(Text(page, IDC_ASTRO_LAT_MINUTES), CString(u"59"));
        sheet.PressButton(PSBTN_OK);
    });
    ASSERT_EQ(g_AstroCities.size(), 13u);
    const CString saved = longName.Left(25);
    // The record reads name, east or west, longitude in degrees, minutes and seconds, north or
    // south, latitude likewise, then zone: 8 30 0, 47 59 0 and zone 1.
    EXPECT_EQ(g_AstroCities[12], (CityRecord{saved, 0, 8, 30, 0, 0, 47, 59, 0, 1}));
    EXPECT_EQ(clock->m_strPar, saved);
    EXPECT_EQ(clock->Par1Base(), 12);
    // The program file keeps the Chinese name and the place.
    {
        CZorelDoc reopened;
        reopened.LoadProgram(SavedBytes(), u"again");
        // The second document has blocks of its own, so the clock is found there by its number,
        // not by the pointer.
        CBlockObj* again = reopened.GetBlockByNumber(clock->m_nNumber);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->m_strPar, saved);
        EXPECT_EQ(again->Par2Major(), 8);
        EXPECT_EQ(again->Par3Minor(), 59);
        EXPECT_EQ(again->Par2Base(), 1);
    }

    // The block opens on its city; Update changes the row, not its name.
    OpenModal(clock, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        EXPECT_EQ(List(page, IDC_ASTRO_LOCATION)->GetCurSel(), 12);
        EXPECT_TRUE(Item(page, IDC_ASTRO_LON_DEGREES)->IsWindowEnabled());
        // One of the user's rows has open coordinate boxes, unlike a built-in row. Update writes 9
        // degrees and the other hemisphere into row 12 instead of adding a row.
        SetText(page, IDC_ASTRO_LON_DEGREES, u"9");
        Choose(page, IDC_ASTRO_EAST_WEST, 1);
        Press(page, IDC_ASTRO_SAVE);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(g_AstroCities[12], (CityRecord{saved, 1, 9, 30, 0, 0, 47, 59, 0, 1}));
    SaveAstroCities(m_cityFile);
    // After the 25 characters of the name come nine values of two hex digits: 01 09 1E 00 for the
    // hemisphere, 9, 30 and 0, then 00 2F 3B 00 for the other hemisphere, 47, 59 and 0, and 01 for
    // the zone. A byte order mark would count as the first character and spoil the comparison.
    EXPECT_EQ(PythonOnFile("import sys; d = open(sys.argv[1], \"rb\").read().decode(\"utf-16-le\"); "
                           "print(d[:25] == \"" "瑞士苏黎世州温特图尔市郊外的一座小小农场和它的果园" "\", repr(d[25:]))",
                           m_cityFile),
              "True '01091E00002F3B0001\\n'\n");

    // Removing the last user city selects Madrid with Madrid's values.
    OpenModal(clock, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        Press(page, IDC_ASTRO_REMOVE);
        EXPECT_EQ(List(page, IDC_ASTRO_LOCATION)->GetCurSel(), 11);
        EXPECT_EQ(List(page, IDC_ASTRO_LOCATION)->GetCount(), 12);
        EXPECT_EQ(Numbers(page), (std::vector<CString>{u"3", u"42", u"1", u"40", u"25", u"0"}));
        EXPECT_EQ(List(page, IDC_ASTRO_EAST_WEST)->GetCurSel(), 1);
        // Madrid is built in, so there is nothing left to remove.
        EXPECT_FALSE(Shown(page, IDC_ASTRO_REMOVE));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(g_AstroCities.size(), 12u);
    EXPECT_EQ(clock->m_strPar, CString(u"Spain - Madrid"));
    EXPECT_EQ(clock->Par2Major(), 3);
    // With no user city left, saving has to delete the file written earlier, not leave the old one
    // behind.
    SaveAstroCities(m_cityFile);
    EXPECT_FALSE(PathFileExists(m_cityFile));
}

// What Save stores is a name the city file can hold whole: 25 UTF-16 units
// without splitting a character, on one line.
TEST_F(AstroClockPageTest, SavedNamesFitTheCityFile)
{
    const CString pair = u"\U0001F30D"; // two UTF-16 units
    // 23 letters and the pair make exactly 25 units and stay whole. With 24 letters the pair would
    // end at unit 26, and a cut at 25 would keep half of it, so the whole pair is dropped and 24
    // units remain. A tab becomes a space.
    const struct {
        CString typed, saved;
    } cases[] = {
        {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", u"ABCDEFGHIJKLMNOPQRSTUVWXY"},
        {CString(u"ABCDEFGHIJKLMNOPQRSTUVW") + pair, CString(u"ABCDEFGHIJKLMNOPQRSTUVW") + pair},
        {CString(u"ABCDEFGHIJKLMNOPQRSTUVWXY") + pair, u"ABCDEFGHIJKLMNOPQRSTUVWXY"},
        {CString(u"ABCDEFGHIJKLMNOPQRSTUVWX") + pair, u"ABCDEFGHIJKLMNOPQRSTUVWX"},
        {u"Tab\tName", u"Tab Name"},
    };
    for (const auto& c : cases) {
        // Drops the city of the previous case, so each new one lands at index 12 again.
        g_AstroCities.resize(kBuiltInCityCount);
        OpenModal(Clock(), [&](CPropertySheet& sheet) {
            CParamPage* page = Page(sheet);
            Choose(page, IDC_ASTRO_LOCATION, 0);
            SetText(page, IDC_ASTRO_LOCATION_NAME, c.typed);
            Press(page, IDC_ASTRO_SAVE);
            // Save has already put the city into the table; cancelling the sheet does not take it
            // back.
            sheet.PressButton(PSBTN_CANCEL);
        });
        ASSERT_EQ(g_AstroCities.size(), 13u);
        EXPECT_EQ(g_AstroCities[12].strName, c.saved) << c.typed.ToUtf8();
        SaveAstroCities(m_cityFile);
        // Loading replaces the table, so the count stays 13, and the name must come back from the
        // file without a further cut.
        LoadAstroCities(m_cityFile);
        ASSERT_EQ(g_AstroCities.size(), 13u);
        EXPECT_EQ(g_AstroCities[12].strName, c.saved);
    }
}

// OK and Apply store the same: each edit made both ways gives the same
// saved program, and opening and closing changes nothing.
TEST_F(AstroClockPageTest, OkAndApplyStoreTheSame)
{
    SetPlace(Clock(), u"Farm", 8, 30, 1, 47, 20, 2, 1);
    // Undo replaces the blocks: the number names the clock.
    const int number = Clock()->m_nNumber;
    ExpectRoundTrip(number);
    // Each edit touches one control and gives it a value other than the one "Farm" starts with; an
    // edit to the present value would fail the check against the starting bytes.
    const std::function<void(CParamPage*)> edits[] = {
        [](CParamPage* p) { Choose(p, IDC_ASTRO_LOCATION, 5); },
        [](CParamPage* p) { Choose(p, IDC_ASTRO_EAST_WEST, 1); },
        [](CParamPage* p) { Choose(p, IDC_ASTRO_NORTH_SOUTH, 1); },
        [](CParamPage* p) { Choose(p, IDC_ASTRO_TIME_ZONE, 23); },
        [](CParamPage* p) { SetText(p, IDC_ASTRO_LON_DEGREES, u"179"); },
        [](CParamPage* p) { SetText(p, IDC_ASTRO_LON_MINUTES, u"59"); },
        [](CParamPage* p) { SetText(p, IDC_ASTRO_LON_SECONDS, u"58"); },
        [](CParamPage* p) { SetText(p, IDC_ASTRO_LAT_DEGREES, u"89"); },
        [](CParamPage* p) { SetText(p, IDC_ASTRO_LAT_MINUTES, u"57"); },
        [](CParamPage* p) { SetText(p, IDC_ASTRO_LAT_SECONDS, u"56"); },
        [](CParamPage* p) { SetText(p, IDC_ASTRO_LOCATION_NAME, u"农场"); },
        [](CParamPage* p) { Click(p, IDC_ASTRO_PROTECTION); },
        [](CParamPage* p) { SetText(p, IDC_PAGE_BLOCK_NAME, u"Sun"); },
    };
    const std::vector<BYTE> start = SavedBytes();
    for (size_t i = 0; i < std::size(edits); ++i) {
        const auto [modal, applied] = BothWays(number, edits[i]);
        // Without this check, two edits that both did nothing would pass as equal.
        EXPECT_NE(modal, start) << i;
        EXPECT_EQ(modal, applied) << i;
        m_pView->UndoEdit();
        // The next edit has to begin from the same program, so a failed undo ends the test here.
        ASSERT_EQ(SavedBytes(), start) << i;
    }
}

// Apply must write to the block while the sheet stays open and the simulation runs, and must count
// as one undo step like OK.
TEST_F(AstroClockPageTest, ApplyMovesTheRunningClock)
{
    CBlockObj* clock = Clock();
    // Starting from zeros, each nonzero number checked below can only have come from the row that
    // was applied.
    SetPlace(clock, u"", 0, 0, 0, 0, 0, 0, 0);
    const int level = Level();
    CAllPropertySheet* sheet = OpenModeless(clock);
    ASSERT_NE(sheet, nullptr);
    CParamPage* page = sheet->m_pMainPage;
    Choose(page, IDC_ASTRO_LOCATION, 8);
    sheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(Level(), level + 1);
    EXPECT_EQ(clock->m_strPar, CString(u"Japan - Tokyo"));
    EXPECT_EQ(clock->Par2Major(), 139);
    EXPECT_EQ(clock->Par3Major(), 41);
    EXPECT_EQ(clock->Par4Major(), 30);
    EXPECT_EQ(clock->Par2Minor(), 35);
    EXPECT_EQ(clock->Par2Base(), 9);
    EXPECT_EQ(clock->Par1Base(), 8);
    // The next step computes the sun times for the new place.
    EXPECT_EQ(clock->m_nDisplayState, -2);
    sheet->PressButton(PSBTN_CANCEL);
}

TEST_F(AstroClockPageTest, ChineseSheetListsChineseCities)
{
    // Added straight to the global table before the sheet opens, so it is listed at index 12;
    // TearDown's reload drops it again.
    g_AstroCities.push_back(CityRecord{u"北京 - 海淀", 0, 116, 18, 0, 0, 39, 57, 0, 8});
    SetLanguage(1);
    OpenModal(Clock(), [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        CString text;
        List(page, IDC_ASTRO_LOCATION)->GetLBText(12, text);
        EXPECT_EQ(text, CString(u"北京 - 海淀"));
        Choose(page, IDC_ASTRO_LOCATION, 12);
        EXPECT_EQ(Text(page, IDC_ASTRO_LAT_MINUTES), CString(u"57"));
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        Choose(page, IDC_ASTRO_LOCATION, 0);
        // Checked a second time because row 0 shows other controls, the name box and "Save", than
        // the user's row did.
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        sheet.PressButton(PSBTN_CANCEL);
    });
}

} // namespace
