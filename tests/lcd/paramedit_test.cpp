// The in-place parameter editor of a running message-text display without a
// window: which widgets open it, the controls it starts with, and what Enter
// stores or refuses, by kind and item.
#include "blocks/kinds/analog.h"
#include "blocks/kinds/timebase.h"
#include "editor/viewbase.h"
#include "lcd/paramedit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Works on plain control records: a block is made from its type number, a form is built on it for
// one item, texts and selections are changed through SetText and Select, and Apply writes to the
// block and collects the messages. The form works on the block it was given, so every test
// declares the block before the form and reads the results from the block's own fields. The order
// is fixed: block fields first, then the form, then the input, then Apply. Tables of rows cover
// opening, storing and text lengths, and single tests follow one form through several steps.
std::unique_ptr<CBlockObj> Make(int type)
{
    return std::unique_ptr<CBlockObj>(CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type)));
}

// ASSERT_NE returns from this helper only, so after a missing control the test goes on with
// nothing typed. The id in the failure output tells which control was absent.
void SetText(CParamEditorForm& form, int id, const char16_t* text)
{
    ParamEditorControl* c = form.Find(id);
    ASSERT_NE(c, nullptr) << id;
    c->text = text;
}

// The selection is an index, not a text. For the delay, 1 is minutes and 2 is seconds, the same
// number the block keeps in m_nPar[8].
void Select(CParamEditorForm& form, int selection)
{
    ParamEditorControl* c = form.Find(PED_COMBO);
    ASSERT_NE(c, nullptr);
    c->selection = selection;
}

// Calls ParamEditorOpensFor directly with no form built, so a row's answer can depend only on the
// freshly made block, its four reference flags, the item, the series byte and the diagram flag.
TEST(ParamEditorOpens, ByKindItemAndReference)
{
    // Neighbouring rows often differ in one column to show what decides. 402 item 7 opens with
    // refs 1, where only the first reference is in use, and stays shut with refs 2, where only the
    // second is; 801 item 65 opens or not by the diagram flag alone.
    const struct {
        int type, item, refs; // refs: bit k set = reference k+1 in use
        BYTE series;
        BOOL diagram;
        BOOL opens;
    } rows[] = {
        {400, 4, 0, 0x53, 1, 1},   {400, 4, 1, 0x53, 1, 0},   {400, 5, 0, 0x53, 1, 0},
        {402, 7, 1, 0x53, 1, 1},   {402, 7, 2, 0x53, 1, 0},   {408, 5, 1, 0x53, 1, 1},
        {408, 5, 2, 0x53, 1, 0},   {409, 14, 2, 0x53, 1, 1},  {410, 99, 0, 0x53, 1, 1},
        {412, 78, 0, 0x53, 1, 0},  {800, 16, 3, 0x53, 1, 1},  {800, 17, 1, 0x53, 1, 0},
        {800, 18, 1, 0x53, 1, 1},  {801, 65, 0, 0x53, 1, 1},  {801, 65, 0, 0x53, 0, 0},
        {801, 19, 0, 0x53, 1, 0},  {801, 19, 1, 0x50, 1, 1},  {803, 31, 3, 0x53, 1, 1},
        {806, 69, 2, 0x53, 1, 0},  {807, 25, 0, 0x53, 1, 0},  {815, 86, 4, 0x53, 1, 0},
        {816, 87, 4, 0x53, 1, 1},  {817, 105, 3, 0x53, 1, 1}, {818, 111, 0, 0x53, 1, 0},
        {848, 141, 1, 0x53, 1, 0}, {848, 144, 3, 0x53, 1, 1}, {864, 122, 1, 0x53, 1, 0},
        {864, 123, 1, 0x53, 1, 1}, {838, 118, 0, 0x53, 1, 1}, {840, 118, 0, 0x53, 1, 0},
        {300, 0, 0, 0x53, 1, 0},
    };
    for (const auto& r : rows) {
        auto b = Make(r.type);
        // Ends the test on a type that cannot be created, because the lines after it dereference
        // the block.
        ASSERT_NE(b, nullptr) << r.type;
        // All four flags are written, the clear ones too, so nothing left from creation can decide
        // a row. For example refs 3 gives 1, 1, 0, 0 and refs 4 gives 0, 0, 1, 0.
        for (int k = 0; k < 4; ++k)
            b->RefInUse(k) = (r.refs >> k) & 1;
        EXPECT_EQ(ParamEditorOpensFor(b.get(), r.item, r.series, r.diagram), r.opens) << r.type << "/" << r.item;
    }
    // The PI controller's amplification only with the user-defined parameter set.
    auto pi = Make(818);
    // The table holds the same type, item, series and diagram flag with the opposite answer, so
    // this setting alone makes the difference. The static cast relies on type 818 being created as
    // a CBlockAnalog.
    static_cast<CBlockAnalog*>(pi.get())->m_nPiSetting = 6;
    EXPECT_TRUE(ParamEditorOpensFor(pi.get(), 111, 0x53, TRUE));
}

// Enter by kind and item: what the block holds afterwards and the message shown.
TEST(ParamEditorApply, StoresOrRefusesByKindAndItem)
{
    using Setup = std::function<void(CBlockObj&, CParamEditorForm&)>;
    using Read = std::function<long long(CBlockObj&)>;
    // Builds a reader for one slot. The index is captured by value because the returned function
    // outlives this call.
    const auto par = [](int i) { return Read([i](CBlockObj& b) { return b.m_nPar[i]; }); };
    // The cast is unchecked, so this reader may be used only in rows whose type is an analog
    // block, here 803 and 804.
    const auto a1 = Read([](CBlockObj& b) { return static_cast<CBlockAnalog&>(b).m_nThreshold1; });
    // For a refused entry the expected number is the value preset in the loop below, which proves
    // that nothing was written. Where two fields belong together, one bad half can hold back the
    // good one: 400 item 4 in minutes with 5 and 60 leaves slot 7 at 0, although 5 alone would be
    // accepted.
    const struct {
        int type, item, listPosition;
        // Runs when the form already exists, and gets the block as well, so a row can change the
        // block between building the form and Apply. The 822 item 92 rows set slots 7 and 8 this
        // way before 12000 and 12001 are judged.
        Setup input;
        // Everything is compared as a whole number, so readers of fractional fields scale first:
        // 0.5 times 100 reads as 50 and 2.5 times 10 as 25, both exact in binary.
        Read stored;
        long long expected;
        const char16_t* message; // null: none
    } rows[] = {
        // A delay in minutes keeps 60 seconds out; in seconds 60 hundredths are stored.
        {400, 4, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"5"); SetText(f, PED_EDIT_B, u"60"); Select(f, 1); },
         par(7), 0, u"Please enter an integer between 0 and 59"},
        {400, 4, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"5"); SetText(f, PED_EDIT_B, u"60"); Select(f, 2); },
         par(6), 60, nullptr},
        {402, 7, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"12"); Select(f, 2); }, par(16), 12, nullptr},
        {409, 14, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"9"); }, par(7), 9, nullptr},
        // Yearly timer: 31 April and 30 February are refused with the month's own last day.
        {411, 35, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_MONTH, u"4"); SetText(f, PED_DAY, u"31"); },
         par(6), 1, u"Enter an Integer between 1 and 30."},
        {411, 36, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_MONTH, u"2"); SetText(f, PED_DAY, u"30"); },
         par(15), 1, u"Enter an Integer between 1 and 29."},
        {411, 36, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_MONTH, u"13"); SetText(f, PED_DAY, u"1"); },
         par(16), 1, u"Enter an Integer between 1 and 12."},
        {411, 36, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_MONTH, u"12"); SetText(f, PED_DAY, u"24"); },
         par(15), 24, nullptr},
        // Longitude: the degrees are refused, the minutes still stored.
        {412, 75, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"200"); SetText(f, PED_EDIT_B, u"10"); },
         par(21), 10, u"Please enter an integer between 0 and 180"},
        {412, 76, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_C, u"60"); }, par(22), 0,
         u"Please enter an integer between 0 and 59"},
        {412, 77, 0, [](CBlockObj&, CParamEditorForm& f) { Select(f, 14); }, par(17), 14, nullptr},
        // The counter value is sign-extended to 64 bits.
        {800, 16, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"-7"); },
         Read([](CBlockObj& b) { return b.m_llRun; }), -7, nullptr},
        {800, 18, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"123456"); }, par(16), 123456, nullptr},
        {801, 65, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"12"); SetText(f, PED_EDIT_B, u"60"); },
         par(7), 0, u"Please enter an integer between 0 and 59"},
        {803, 24, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"20001"); }, a1, 0,
         u"Please enter an integer between -20000 and 20000"},
        {804, 68, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"-20000"); }, a1, -20000, nullptr},
        {815, 73, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"-32769"); }, par(21), 0,
         u"Please enter an integer between -32768 and 32767"},
        {817, 107, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"0"); }, par(7), 0,
         u"Please enter an integer between 1 and 10000"},
        {817, 106, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"20000"); }, par(21), 20000, nullptr},
        {818, 111, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"100"); },
         Read([](CBlockObj& b) { return static_cast<long long>(static_cast<CBlockAnalog&>(b).m_dKc * 100); }), 50,
         u"Please enter an number between 0.00 and 99.99"},
        {818, 112, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"3"); SetText(f, PED_EDIT_B, u"75"); },
         Read([](CBlockObj& b) { return static_cast<CBlockAnalog&>(b).m_nTiMinutes; }), 0,
         u"Please enter an integer between 0 and 59"},
        {821, 95, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"4"); }, par(7), 0,
         u"Please enter an integer between 1 and 3"},
        // Average value, minutes, sampling time 2: 12000 samples and no more.
        {822, 92, 0, [](CBlockObj& b, CParamEditorForm& f) { b.m_nPar[7] = 2; b.m_nPar[8] = 2; SetText(f, PED_EDIT_A, u"12000"); },
         par(6), 12000, nullptr},
        {822, 92, 0, [](CBlockObj& b, CParamEditorForm& f) { b.m_nPar[7] = 2; b.m_nPar[8] = 2; SetText(f, PED_EDIT_A, u"12001"); },
         par(6), 1, u"Please enter an integer between 1 and 12000"},
        {822, 91, 0, [](CBlockObj&, CParamEditorForm& f) { Select(f, 1); SetText(f, PED_EDIT_A, u"24"); }, par(7), 0,
         u"Please enter an integer between 1 and 23"},
        {834, 118, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"16"); }, par(7), 0,
         u"Please enter an integer between 1 and 15"},
        {854, 118, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"0"); }, par(7), 0, nullptr},
        // Masks are hexadecimal, first character most significant.
        {838, 118, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"1234"); }, par(7), 0x1234, nullptr},
        {843, 118, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"fG"); }, par(7), 0,
         u"Please enter an Hexadecimal number  between 0x0000 and 0xFFFF"},
        {844, 121, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"33"); }, par(16), 1,
         u"Please enter an integer between 1 and 32"},
        {848, 144, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"-999999"); },
         Read([](CBlockObj& b) { return b.m_llRun; }), -999999, nullptr},
        {851, 143, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"100000000"); }, par(21), 0,
         u"Please enter an integer between 0 and 99999999"},
        {862, 118, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"0"); }, par(7), 0,
         u"Please enter an integer between -32767 and 32767 and <> 0"},
        {864, 123, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"-10000.5"); },
         Read([](CBlockObj& b) { return static_cast<long long>(b.m_dPar); }), 0,
         u"Please enter an number between -10000 and 10000"},
        {873, 120, 0, [](CBlockObj&, CParamEditorForm& f) { SetText(f, PED_EDIT_A, u"2.5"); },
         Read([](CBlockObj& b) { return static_cast<long long>(b.m_dPar * 10); }), 25, nullptr},
        {871, 120, 0, [](CBlockObj&, CParamEditorForm& f) { Select(f, 3); }, par(8), 3, nullptr},
    };
    for (const auto& r : rows) {
        auto b = Make(r.type);
        ASSERT_NE(b, nullptr) << r.type;
        // Known values the rows start from.
        for (int i : {6, 7, 15, 16, 20, 21, 22, 23})
            b->m_nPar[i] = 0;
        // Must follow the zeroing loop, which also covers these slots. Refusals that read slots 6,
        // 15 or 16 therefore expect 1, not 0: 31 April leaves slot 6 at 1, and 33 for 844 item 121
        // leaves slot 16 at 1.
        b->m_nPar[15] = b->m_nPar[6] = 1;
        b->m_nPar[16] = 1;
        b->m_llRun = 0;
        b->m_dPar = 0;
        // Only analog blocks have these members, so other types skip the presets. The 0.5 is what
        // the refused 100 of 818 item 111 reads back as 50.
        if (auto* a = dynamic_cast<CBlockAnalog*>(b.get()))
            a->m_nThreshold1 = 0, a->m_nTiMinutes = 0, a->m_dKc = 0.5;
        // Built after the presets because the constructor fills the controls from the block. A
        // field the row does not touch then still holds a known value, as in 412 item 76, where
        // only PED_EDIT_C is typed.
        CParamEditorForm form(b.get(), r.item, r.listPosition, 0x53);
        r.input(*b, form);
        // A new list for each row, so the count below covers this row's Apply alone.
        std::vector<CString> messages;
        form.Apply(messages);
        const CString where = CString::Formatted(u"%d/%d", r.type, r.item);
        EXPECT_EQ(r.stored(*b), r.expected) << where.ToUtf8();
        if (r.message) {
            // Exactly one message is wanted, even when one field is refused and another stored.
            // This has to be an ASSERT, since the next line reads messages[0]; a failure also
            // skips the remaining rows.
            ASSERT_EQ(messages.size(), 1u) << where.ToUtf8();
            EXPECT_EQ(messages[0], CString(r.message)) << where.ToUtf8();
        } else {
            EXPECT_TRUE(messages.empty()) << where.ToUtf8() << " " << (messages.empty() ? "" : messages[0].ToUtf8());
        }
    }
}

// The result of Apply tells whether something changed. With the controls as loaded it is false and
// the display state stays 1; after 12 is replaced by 5 it is true, slot 7 holds 5 and the state
// becomes -2.
TEST(ParamEditorForm, ADelayStartsWithItsTimeAndMarksOnlyAChange)
{
    auto b = Make(400);
    // Slot 7 feeds the first edit, slot 6 the second and slot 8 the unit. Three different numbers
    // make a mix-up visible.
    b->m_nPar[7] = 12, b->m_nPar[6] = 34, b->m_nPar[8] = 2;
    b->m_nDisplayState = 1;
    CParamEditorForm form(b.get(), 4, 0, 0x53);
    EXPECT_EQ(form.Find(PED_EDIT_A)->text, CString(u"12"));
    EXPECT_EQ(form.Find(PED_EDIT_B)->text, CString(u"34"));
    EXPECT_EQ(form.Find(PED_COMBO)->selection, 2);
    EXPECT_EQ(form.Find(PED_SPIN_A)->buddy, PED_EDIT_A);
    // With unit 2 the second field counts hundredths, so its spin ends at 99. In minutes the same
    // field stops at 59, as the message in the table above says.
    EXPECT_EQ(form.Find(PED_SPIN_B)->upper, 99);
    std::vector<CString> messages;
    // This unchanged Apply has to come before the text is edited, or there would be no case left
    // in which nothing is marked.
    EXPECT_FALSE(form.Apply(messages));
    EXPECT_EQ(b->m_nDisplayState, 1);
    SetText(form, PED_EDIT_A, u"5");
    EXPECT_TRUE(form.Apply(messages));
    EXPECT_EQ(b->m_nPar[7], 5);
    EXPECT_EQ(b->m_nDisplayState, -2);

    // A kind without a row gets no controls and Enter writes nothing.
    auto gate = Make(300);
    CParamEditorForm none(gate.get(), 0, 0, 0x53);
    EXPECT_TRUE(none.m_controls.empty());
    EXPECT_FALSE(none.Apply(messages));
    // The same list went through all three Apply calls, so this also shows that neither delay
    // entry gave a message.
    EXPECT_TRUE(messages.empty());
}

TEST(ParamEditorForm, WeeklyTimerCamsDaysAndTheDisableCheck)
{
    auto b = Make(410);
    auto* timer = dynamic_cast<CBlockTime*>(b.get());
    ASSERT_NE(timer, nullptr);
    // The first index is the cam counted from 0, the second the day with Sunday as 0 and Monday as
    // 1. The checks run from Monday instead, so check 0 belongs to day 1 and check 6 to day 0.
    timer->m_bWeekDay[1][0] = 1; // Sunday of cam 2
    timer->m_bWeekDay[1][1] = 0;
    // Positions 3 to 5 are cam 2.
    CParamEditorForm days(b.get(), 44, 4, 0x53);
    EXPECT_TRUE(days.Find(PED_CHECK_FIRST + 6)->checked); // Sunday is the last check
    days.Find(PED_CHECK_FIRST)->checked = TRUE;          // Monday
    std::vector<CString> messages;
    EXPECT_TRUE(days.Apply(messages));
    EXPECT_EQ(timer->m_bWeekDay[1][1], 1);
    // Monday of cam 1 must not follow Monday of cam 2. The test never sets it, so this line relies
    // on the block being created with it clear.
    EXPECT_EQ(timer->m_bWeekDay[0][1], 0);

    timer->m_bOnUnset[2] = 1;
    // Three positions belong to each cam, so position 7 gives 7 / 3 = 2, the third cam. That is
    // why its fields are read at index 2 below.
    CParamEditorForm on(b.get(), 48, 7, 0x53);
    EXPECT_FALSE(on.Find(PED_EDIT_A)->enabled);
    // Toggling changes the controls only. The block keeps m_bOnUnset at 1 through the refused hour
    // 24 and drops it to 0 once 7:30 is accepted.
    EXPECT_TRUE(on.ToggleDisable());
    EXPECT_TRUE(on.Find(PED_EDIT_A)->enabled && on.Find(PED_SPIN_B)->enabled);
    SetText(on, PED_EDIT_A, u"24");
    on.Apply(messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CString(u"Please enter an integer between 0 and 23"));
    EXPECT_EQ(timer->m_bOnUnset[2], 1);
    messages.clear();
    SetText(on, PED_EDIT_A, u"7");
    SetText(on, PED_EDIT_B, u"30");
    EXPECT_TRUE(on.Apply(messages));
    EXPECT_EQ(timer->m_nOnTime[2][0], 7);
    EXPECT_EQ(timer->m_nOnTime[2][1], 30);
    EXPECT_EQ(timer->m_bOnUnset[2], 0);
}

TEST(ParamEditorForm, LimitsShapeTheSpinsAndTheRealStep)
{
    auto hours = Make(801);
    hours->m_nSimMax = 5;
    CParamEditorForm older(hours.get(), 19, 0, 0x50);
    // The constructor itself writes to the block here: the limit of 5 set above is replaced by
    // 9999 for this item and series before any input or Apply.
    EXPECT_EQ(hours->m_nSimMax, 9999);
    EXPECT_EQ(older.Find(PED_SPIN_A)->upper, 9999);
    // The limit 9999 has four digits, so four characters fit.
    EXPECT_EQ(older.Find(PED_EDIT_A)->textLimit, 4);
    EXPECT_EQ(older.Find(PED_EDIT_B), nullptr);

    auto log = Make(864);
    log->m_dPar = 1.5;
    // The limits have to be on the block before the form is built. They are narrow so that one
    // step can cross the upper one.
    log->m_nSimMin = -2, log->m_nSimMax = 2;
    CParamEditorForm real(log.get(), 123, 0, 0x53);
    EXPECT_EQ(real.Find(PED_EDIT_A)->text, CString(u"1.5"));
    EXPECT_TRUE(real.StepReal(1));
    // One step is 0.01 here. From 2 it would lead to 2.01, above the limit, so the step further
    // down is refused and the text stays as typed.
    EXPECT_EQ(real.Find(PED_EDIT_A)->text, CString(u"1.51"));
    SetText(real, PED_EDIT_A, u"2");
    EXPECT_FALSE(real.StepReal(1)); // past the upper limit nothing changes
    EXPECT_EQ(real.Find(PED_EDIT_A)->text, CString(u"2"));

    auto comparator = Make(803);
    comparator->m_nSimMin = -500, comparator->m_nSimMax = 12345;
    CParamEditorForm integer(comparator.get(), 24, 0, 0x53);
    EXPECT_EQ(integer.Find(PED_EDIT_A)->editKind, ParamEditKind::Integer);
    // Five is the length of 12345, the upper limit; the lower limit -500 would have given four.
    EXPECT_EQ(integer.Find(PED_EDIT_A)->textLimit, 5);
    EXPECT_EQ(integer.Find(PED_SPIN_A)->lower, -500);
}

// An edit without a limit of its own takes the length of the block's upper limit.
TEST(ParamEditorForm, EditsTakeTheUpperLimitsLengthUnlessTheyHaveTheirOwn)
{
    const struct {
        int type, item, id, limit; // -1: the upper limit's length
    } rows[] = {
        {400, 4, PED_EDIT_A, -1},  {400, 4, PED_EDIT_B, -1},  {402, 7, PED_EDIT_B, -1},
        {410, 42, PED_EDIT_A, -1}, {410, 49, PED_EDIT_B, -1}, {411, 35, PED_MONTH, -1},
        {411, 36, PED_DAY, -1},    {822, 91, PED_EDIT_A, -1}, {822, 92, PED_EDIT_A, -1},
        {818, 112, PED_EDIT_B, -1}, {818, 112, PED_EDIT_A, 2}, {412, 75, PED_EDIT_B, 2},
    };
    for (const auto& r : rows) {
        auto b = Make(r.type);
        ASSERT_NE(b, nullptr) << r.type;
        // Five characters long, so a length taken from this limit cannot be confused with the
        // fixed length of 2 in the last rows. It must be set before the form is built, because the
        // edits get their lengths there.
        b->m_nSimMax = 12345;
        CParamEditorForm form(b.get(), r.item, 0, 0x53);
        const ParamEditorControl* edit = form.Find(r.id);
        ASSERT_NE(edit, nullptr) << r.type << "/" << r.item << "/" << r.id;
        // A negative limit in the row stands for the five characters of 12345. Type 818 item 112
        // shows both sorts in one form: PED_EDIT_B takes 5, PED_EDIT_A keeps its own 2.
        EXPECT_EQ(edit->textLimit, r.limit < 0 ? 5 : r.limit) << r.type << "/" << r.item << "/" << r.id;
    }
}

} // namespace
