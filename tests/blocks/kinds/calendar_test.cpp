// Weekly and yearly timers, the astronomical clock (against the Part's cases
// and a table python3-astral made) and the stopwatch.
#include "blocks/kinds/timers.h"
#include "kindrig.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Builds the simulated time from plain date parts. The weekday is worked out from the date, so a
// row can't hold a date and a weekday that disagree, and the milliseconds stay 0.
SYSTEMTIME Sim(int y, int mo, int d, int h, int mi, int s = 0)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wDayOfWeek = static_cast<WORD>(DayOfWeek(y, mo, d));
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    return st;
}

// ------------------------------------------------------------------ weekly timer

struct Cam {
    // Both the on and the off time apply on the listed days themselves. An off time earlier than
    // the on time is an event of the same morning, not of the next day.
    std::vector<int> days; // 0 Sunday
    int on = -1, off = -1; // minutes of the day, -1 unset
};

// Writes cam c into the block. Days are only set here, never cleared, so a second call for the
// same cam adds to its days. An unset time raises its flag and leaves the hour and minute words as
// they were.
void SetCam(CBlockWT& t, int c, const Cam& cam)
{
    for (int d : cam.days)
        t.m_bWeekDay[c][d] = 1;
    // Minute 0 is midnight and a real switching time, so only a negative value counts as unset.
    t.m_bOnUnset[c] = cam.on < 0;
    t.m_bOffUnset[c] = cam.off < 0;
    // Minutes of the day split into hour and minute: 22 * 60 = 1320 gives 22 and 0.
    if (cam.on >= 0)
        t.m_nOnTime[c][0] = cam.on / 60, t.m_nOnTime[c][1] = cam.on % 60;
    if (cam.off >= 0)
        t.m_nOffTime[c][0] = cam.off / 60, t.m_nOffTime[c][1] = cam.off % 60;
}

// Calls Evaluate directly with a weekday and a minute, so no clock or view takes part. The
// expected Q comes from looking back from that moment to the nearest event, up to a whole week.
// For the night cam on Tuesday 01:00 that is Monday 22:00, an on event, so Q is 1; at 03:00 it is
// Tuesday 02:00, an off event, so Q is 0.
TEST(WeeklyTimer, LatestEventOfTheWeekDecides)
{
    const int mon = 1, tue = 2, fri = 5, sat = 6, sun = 0;
    struct Row {
        const char* name;
        std::vector<Cam> cams;
        int day, minute, q;
    };
    const Cam office{{1, 2, 3, 4, 5}, 8 * 60, 17 * 60};
    const Cam night{{mon, tue}, 22 * 60, 2 * 60};
    // The last rows pin down the ties and the wrap. With equal times in one cam off wins, while
    // between two cams the higher index wins. An event later today counts as a week old: on Monday
    // 01:00 a lone Monday 23:00 on event still gives 1.
    const Row rows[] = {
        {"office hours", {office}, mon, 10 * 60, 1},
        {"office, before eight", {office}, mon, 7 * 60 + 59, 0},
        {"office, at eight", {office}, mon, 8 * 60, 1},
        {"office, at five", {office}, tue, 17 * 60, 0},
        {"office, Saturday", {office}, sat, 12 * 60, 0},
        {"office, Sunday", {office}, sun, 12 * 60, 0},
        {"office, Friday night", {office}, fri, 23 * 60, 0},
        {"night shift, Tuesday 01:00", {night}, tue, 60, 1},
        {"night shift, Tuesday 03:00", {night}, tue, 180, 0},
        {"night shift, Monday 23:00", {night}, mon, 23 * 60, 1},
        {"no used cam", {Cam{{}, 60, 120}, Cam{{mon}, -1, -1}}, mon, 100, 0},
        {"on only: from the week before", {Cam{{sat}, 20 * 60, -1}}, mon, 60, 1},
        {"off only", {Cam{{mon}, -1, 12 * 60}}, mon, 13 * 60, 0},
        {"equal times: off", {Cam{{mon}, 600, 600}}, mon, 700, 0},
        {"later cam wins at an equal time", {Cam{{mon}, -1, 600}, Cam{{mon}, 600, -1}}, mon, 700, 1},
        {"a later day wins over a later time", {Cam{{sun}, 23 * 60, -1}, Cam{{mon}, -1, 60}}, mon, 120, 0},
        {"last week: Saturday beats Tuesday", {Cam{{tue}, 10 * 60, -1}, Cam{{sat}, -1, 10 * 60}}, mon, 60, 0},
        {"last week: today after now", {Cam{{mon}, 23 * 60, -1}}, mon, 60, 1},
    };
    for (const Row& r : rows) {
        // A new block for each row, because SetCam leaves the days and times of earlier cams
        // standing.
        CBlockWT t(410);
        for (size_t c = 0; c < r.cams.size(); ++c)
            SetCam(t, static_cast<int>(c), r.cams[c]);
        EXPECT_EQ(t.Evaluate(r.day, r.minute), r.q) << r.name;
    }
}

TEST(WeeklyTimer, StepsOnTheSimulatedCalendar)
{
    // Here the block takes weekday and time from the view. The hour is 9:00 both times, so only
    // the weekday can change Q: on Saturday the nearest event is Friday 17:00, an off event.
    TimerRig rig;
    auto* t = rig.Make<CBlockWT>(410);
    SetCam(*t, 0, Cam{{1, 2, 3, 4, 5}, 8 * 60, 17 * 60});
    rig.view.m_bHasSimTime = TRUE;
    rig.view.m_simTime = Sim(2024, 3, 4, 9, 0); // a Monday
    rig.Scan(t);
    EXPECT_EQ(t->Q(), 1);
    rig.view.m_simTime = Sim(2024, 3, 9, 9, 0); // Saturday
    rig.Scan(t);
    EXPECT_EQ(t->Q(), 0);
}

// ------------------------------------------------------------------ yearly timer

TEST(YearlyTimer, DatesAndDaysOfTheMonth)
{
    struct Row {
        const char* name;
        BYTE series;
        int onM, onD, offM, offD, onYear, offYear, monthly;
        SYSTEMTIME now;
        int q;
    };
    // The on day counts from midnight and the off day no longer does. An on date after the off
    // date wraps over the new year, and monthly rows compare days only, so 25 to 5 wraps over the
    // end of the month. With series 0x53 the years join in and make one long span: May 2023 to
    // September 2026 includes December 2024, although December lies outside May to September.
    const Row rows[] = {
        {"winter: January", 0x21, 12, 1, 3, 1, 2000, 2099, 0, Sim(2024, 1, 15, 12, 0), 1},
        {"winter: June", 0x21, 12, 1, 3, 1, 2000, 2099, 0, Sim(2024, 6, 15, 12, 0), 0},
        {"winter: the off day itself", 0x21, 12, 1, 3, 1, 2000, 2099, 0, Sim(2024, 3, 1, 0, 0), 0},
        {"winter: the on day at midnight", 0x21, 12, 1, 3, 1, 2000, 2099, 0, Sim(2024, 12, 1, 0, 0), 1},
        {"summer", 0x21, 5, 1, 9, 30, 2000, 2099, 0, Sim(2024, 7, 1, 0, 0), 1},
        {"on = off", 0x21, 5, 1, 5, 1, 2000, 2099, 0, Sim(2024, 5, 1, 8, 0), 0},
        {"newer series: years count", 0x53, 5, 1, 9, 30, 2025, 2026, 0, Sim(2024, 7, 1, 0, 0), 0},
        {"newer series: inside the years", 0x53, 5, 1, 9, 30, 2023, 2026, 0, Sim(2024, 12, 1, 0, 0), 1},
        {"monthly: 10th to 20th", 0x21, 1, 10, 1, 20, 2000, 2099, 1, Sim(2024, 7, 15, 0, 0), 1},
        {"monthly: 25th to 5th", 0x21, 1, 25, 1, 5, 2000, 2099, 1, Sim(2024, 7, 15, 0, 0), 0},
        {"monthly: 25th to 5th, on the 2nd", 0x21, 1, 25, 1, 5, 2000, 2099, 1, Sim(2024, 7, 2, 0, 0), 1},
        {"a month from a damaged file", 0x21, 13, 1, 3, 1, 2000, 2099, 0, Sim(2024, 1, 15, 12, 0), 0},
        {"month 0", 0x21, 12, 1, 0, 1, 2000, 2099, 0, Sim(2024, 1, 15, 12, 0), 0},
    };
    for (const Row& r : rows) {
        // The series belongs to the document, so each row needs its own rig.
        TimerRig rig(DOC_MODE_FBD, r.series);
        auto* t = rig.Make<CBlockYT>(411);
        // Par1 holds the on date and Par2 the off date, month in Major and day in Minor.
        t->Par1Major() = r.onM, t->Par1Minor() = r.onD, t->Par2Major() = r.offM, t->Par2Minor() = r.offD;
        t->ParOnYear() = r.onYear, t->ParOffYear() = r.offYear, t->ParMonthly() = r.monthly;
        rig.view.m_bHasSimTime = TRUE;
        rig.view.m_simTime = r.now;
        rig.Scan(t);
        EXPECT_EQ(t->Q(), r.q) << r.name;
    }
}

// ------------------------------------------------------------------ astronomical clock

// Latitude and longitude into the block's degree, minute and second words.
void SetPlace(CBlockObj* b, double lat, double lon, int zone)
{
    // Rounds to whole seconds before splitting, so a carry reaches minutes and degrees and no part
    // can become 60. 48.1 gives 173160 seconds, which is 48, 6 and 0. The sign is dropped here and
    // kept in a word of its own.
    auto dms = [](double v, int* d, int* m, int* s) {
        const int total = static_cast<int>(std::lround(std::fabs(v) * 3600));
        *d = total / 3600, *m = total / 60 % 60, *s = total % 60;
    };
    dms(lat, &b->Par2Minor(), &b->Par3Minor(), &b->Par4Minor());
    dms(lon, &b->Par2Major(), &b->Par3Major(), &b->Par4Major());
    // The degree words hold no sign; 1 here marks a negative latitude or longitude.
    b->Par1Minor() = lat < 0;
    b->Par1Major() = lon < 0;
    // The block stores a zone index, not an offset: 0 and up stand for themselves and negative
    // zones follow after 12, so -1 becomes 13 and -5 becomes 17.
    b->Par2Base() = zone >= 0 ? zone : 12 - zone;
}

// One place and date with the expected minutes of the day. When rise is -1, polarDay tells a day
// without sunset from one without sunrise.
struct SunCase {
    std::string name;
    int y, m, d;
    double lat, lon;
    int zone;
    int rise, set; // -1: no event
    bool polarDay;
};

// Sets the place, resets the block and runs one scan at noon of the date. Afterwards m_llRun holds
// the sunrise and m_llRun2 the sunset in minutes of the day. The place goes in before the reset
// and the scan, because a changed place alone does not make the block compute again on the same
// date. The expected values in the case are not read here.
void RunDay(TimerRig& rig, CBlockAC* ac, const SunCase& c)
{
    SetPlace(ac, c.lat, c.lon, c.zone);
    ac->ResetAtSimStart(&rig.view);
    rig.view.m_bHasSimTime = TRUE;
    rig.view.m_simTime = Sim(c.y, c.m, c.d, 12, 0);
    rig.Scan(ac);
}

TEST(AstronomicalClock, ThePartsCases)
{
    TimerRig rig;
    auto* ac = rig.Make<CBlockAC>(412);
    // Only place, zone and date matter in this call; the trailing zeros are fillers and the
    // expected times stand in the checks below.
    RunDay(rig, ac, {"equator", 2024, 3, 21, 0, 0, 0, 0, 0, false});
    EXPECT_EQ(ac->m_llRun, 6 * 60 + 4);
    EXPECT_EQ(ac->m_llRun2, 18 * 60 + 10);
    CRecordingDC dc;
    ac->m_size = CSize(40, 30);
    ac->DrawSimState(&rig.view, &dc, FALSE);
    // The sunset is the last text drawn, while the sunrise text stays in m_strValueText.
    EXPECT_EQ(dc.Texts().back(), CString(u"TS:18:10h"));
    EXPECT_EQ(ac->m_strValueText, CString(u"TR:06:04h"));
    auto fills = dc.RecordsOf(CRecordingDC::OpFillRect);
    ASSERT_FALSE(fills.empty());
    // The value box measures 100 by 24 although the block itself is 40 by 30.
    EXPECT_EQ(fills.back().pts[1].x - fills.back().pts[0].x, 100);
    EXPECT_EQ(fills.back().pts[1].y - fills.back().pts[0].y, 24);

    ac->m_nDisplayState = -1;
    // Zone 1 is applied without summer time, so the June sunset is 20:17 and not 21:17.
    RunDay(rig, ac, {"Munich", 2024, 6, 21, 48.1, 11.6, 1, 0, 0, false});
    EXPECT_EQ(ac->m_llRun, 4 * 60 + 14);
    EXPECT_EQ(ac->m_llRun2, 20 * 60 + 17);

    RunDay(rig, ac, {"70 north", 2024, 6, 21, 70, 0, 0, 0, 0, false});
    // A day without sunset is stored as 0 to 1440, which covers every minute, so Q must be 1 at
    // all the hours tried below.
    EXPECT_EQ(ac->m_llRun, 0);
    EXPECT_EQ(ac->m_llRun2, 1440);
    for (int h : {0, 3, 12, 23}) {
        rig.view.m_simTime = Sim(2024, 6, 21, h, 59);
        rig.Scan(ac);
        EXPECT_EQ(ac->Q(), 1) << h;
    }
    // Q between sunrise and sunset on an ordinary day.
    RunDay(rig, ac, {"equator", 2024, 3, 21, 0, 0, 0, 0, 0, false});
    // Sunrise belongs to the day and sunset does not: Q turns 1 at 06:04 exactly and 0 at 18:10
    // exactly.
    for (auto [h, m, q] : {std::tuple{6, 3, 0}, {6, 4, 1}, {18, 9, 1}, {18, 10, 0}}) {
        rig.view.m_simTime = Sim(2024, 3, 21, h, m);
        rig.Scan(ac);
        EXPECT_EQ(ac->Q(), q) << h << ":" << m;
    }
}

// Reads rows of name, year, month, day, latitude, longitude, zone, sunrise and sunset. A file that
// can't be opened gives an empty list, which the caller's row count catches. A cell that should be
// a number but isn't makes the conversion throw.
std::vector<SunCase> ReadSunTable()
{
    std::ifstream in(std::string(QF_TEST_DATA) + "/kinds/sun_table.csv");
    std::vector<SunCase> rows;
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::stringstream s(line);
        std::vector<std::string> f;
        for (std::string cell; std::getline(s, cell, ',');)
            f.push_back(cell);
        // getline yields no cell after a trailing comma, so a row whose last field is empty has
        // eight cells and is skipped.
        if (f.size() != 9)
            continue;
        SunCase c{f[0], std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), std::stod(f[4]), std::stod(f[5]),
                  std::stoi(f[6]), -1, -1, f[7] == "day"};
        // The eighth cell is either the sunrise minute or the word day or night. With a word, rise
        // and set keep their -1.
        if (f[7] != "day" && f[7] != "night")
            c.rise = std::stoi(f[7]), c.set = std::stoi(f[8]);
        rows.push_back(c);
    }
    return rows;
}

TEST(AstronomicalClock, AgreesWithAstralWithinAMinute)
{
    const std::vector<SunCase> rows = ReadSunTable();
    // Without this an empty or shortened table would let the loop pass with little or nothing
    // compared.
    ASSERT_GE(rows.size(), 60u);
    TimerRig rig;
    auto* ac = rig.Make<CBlockAC>(412);
    // Measures the distance around the clock, so 1439 and 0 are one minute apart. By the same rule
    // 0 and 1440 count as equal, which is why days without an event are compared exactly below.
    auto near = [](long long a, long long b) { return std::min(std::llabs(a - b), 1440 - std::llabs(a - b)) <= 1; };
    for (const SunCase& c : rows) {
        RunDay(rig, ac, c);
        const std::string at = c.name + " " + std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d);
        if (c.rise < 0) {
            // Polar day is 0 to 1440 and polar night the reverse, 1440 to 0, an interval that no
            // minute falls into.
            EXPECT_EQ(ac->m_llRun, c.polarDay ? 0 : 1440) << at;
            EXPECT_EQ(ac->m_llRun2, c.polarDay ? 1440 : 0) << at;
        } else {
            EXPECT_TRUE(near(ac->m_llRun, c.rise)) << at << ": sunrise " << ac->m_llRun << " vs " << c.rise;
            EXPECT_TRUE(near(ac->m_llRun2, c.set)) << at << ": sunset " << ac->m_llRun2 << " vs " << c.set;
        }
    }
}

TEST(AstronomicalClock, RecomputesOnANewDateOrAppliedParameters)
{
    TimerRig rig;
    auto* ac = rig.Make<CBlockAC>(412);
    RunDay(rig, ac, {"equator", 2024, 3, 21, 0, 0, 0, 0, 0, false});
    const LONGLONG rise = ac->m_llRun;
    SetPlace(ac, 48.1, 11.6, 1); // same date: nothing is recomputed
    rig.Scan(ac);
    EXPECT_EQ(ac->m_llRun, rise);
    // -2 asks for a new computation. The block does it in its next step and sets the state back to
    // -1, so one request leads to one computation.
    ac->m_nDisplayState = -2; // parameters applied
    rig.Scan(ac);
    EXPECT_NE(ac->m_llRun, rise);
    EXPECT_EQ(ac->m_nDisplayState, -1);
    int32_t v = 0;
    // Slots 2 and 3 report sunrise and sunset; slot 0 has no value to give and returns FALSE.
    ASSERT_TRUE(ac->GetSimSlotValue(2, &v));
    EXPECT_EQ(v, ac->m_llRun);
    ASSERT_TRUE(ac->GetSimSlotValue(3, &v));
    EXPECT_EQ(v, ac->m_llRun2);
    EXPECT_FALSE(ac->GetSimSlotValue(0, &v));
    // A zone index outside the table reads as UTC.
    ac->Par2Base() = 99;
    ac->m_nDisplayState = -2;
    rig.Scan(ac);
    EXPECT_GE(ac->m_llRun, 0);
    // 1440 is still allowed, as it is the value stored when there is no sunrise.
    EXPECT_LT(ac->m_llRun, 1441);
}

// ------------------------------------------------------------------ stopwatch

TEST(Stopwatch, CountsWholeUnitsWhileEnabled)
{
    // Enable goes on at 0, off at 2500 and on again at 5000. The first run yields 2 whole seconds
    // and the second 1 by 6700, which makes 3; carrying the half second over would give 4.
    TimerRig rig;
    auto* sw = rig.Make<CBlockSW>(413);
    sw->Par1Base() = 2; // seconds
    sw->ResetAtSimStart(&rig.view);
    // En, Lap, R.
    for (const ScanStep& s : std::vector<ScanStep>{{0, {1, 0, 0}, 0}, {2500, {0}, 0}, {5000, {1}, 0}, {6700, {}, 0}}) {
        // Runs the clock up to the step's time with the old inputs; the new ones take effect in
        // the scan after the loop.
        while (rig.Now() < s.at)
            rig.Scan(sw);
        rig.SetAll(sw, s.in);
        rig.Scan(sw);
    }
    EXPECT_EQ(sw->m_llRun, 3) << "the half second of the first run is dropped at the pause";
    EXPECT_EQ(sw->m_llRun3, 3);
    // Lap held: the output stands, the current time runs on.
    rig.SetAll(sw, {-1, 1});
    rig.Scan(sw);
    EXPECT_EQ(sw->m_dLapTime, 3);
    while (rig.Now() < 9000)
        rig.Scan(sw);
    // The second run has not quite filled its fourth second, so the count is 2 + 3 = 5. The next
    // scan completes it and gives 6.
    EXPECT_EQ(sw->m_llRun, 5);
    EXPECT_EQ(sw->m_llRun3, 3);
    rig.SetAll(sw, {-1, 0});
    rig.Scan(sw);
    EXPECT_EQ(sw->m_llRun, 6);
    EXPECT_EQ(sw->m_llRun3, 6) << "the output follows again";
    double v = -1;
    // Index 0 is the current time, 1 the lap time and 2 the output.
    sw->GetValue(0, &v);
    EXPECT_EQ(v, 6);
    sw->GetValue(1, &v);
    EXPECT_EQ(v, 3);
    sw->GetValue(2, &v);
    EXPECT_EQ(v, 6);

    CRecordingDC dc;
    sw->m_size = CSize(40, 30);
    sw->DrawSimState(&rig.view, &dc, FALSE);
    const auto texts = dc.Texts();
    ASSERT_GE(texts.size(), 3u);
    // The number is right-aligned in six places.
    EXPECT_EQ(texts[texts.size() - 3], CString(u"CurT=     6"));
    EXPECT_EQ(texts[texts.size() - 2], CString(u"LapT=     3"));
    EXPECT_EQ(texts[texts.size() - 1], CString(u"OutT=     6"));
    EXPECT_EQ(rig.view.m_sheetRefreshes.back(), sw);

    // R clears everything.
    rig.SetAll(sw, {-1, -1, 1});
    rig.Scan(sw);
    EXPECT_EQ(sw->m_llRun, 0);
    EXPECT_EQ(sw->m_llRun3, 0);
    EXPECT_EQ(sw->m_dLapTime, 0);
    // Starts at -1 so that the 0 has to come from the call.
    int32_t slot = -1;
    EXPECT_TRUE(sw->GetSimSlotValue(1, &slot));
    EXPECT_EQ(slot, 0);
}

TEST(Stopwatch, UnitsAndSlots)
{
    // Unit 3 counts hundredths of a second, 1 minutes and 0 hours: 1230 ms are 123 hundredths and
    // 125000 ms are 2 full minutes.
    for (auto [unit, after, expected] : {std::tuple{3, 1230, 123}, {1, 125000, 2}, {0, 3600000 * 2 + 5, 2}}) {
        TimerRig rig;
        auto* sw = rig.Make<CBlockSW>(413);
        sw->Par1Base() = unit;
        sw->ResetAtSimStart(&rig.view);
        rig.SetAll(sw, {1, 0, 0});
        rig.Scan(sw);
        // The scan that follows adds the last 50 ms, so exactly the wanted time has passed since
        // the enabling scan.
        rig.clock.clock.Advance(after - 50);
        rig.Scan(sw);
        EXPECT_EQ(sw->m_llRun, expected) << "unit " << unit;
    }
    CBlockSW sw(413);
    // Each count is split over two slots, low 16 bits first: 0x12345 reads as 0x2345 and 0x1.
    sw.m_llRun = 0x12345;
    sw.m_llRun3 = 0x6789A;
    int32_t v;
    ASSERT_TRUE(sw.GetSimSlotValue(0, &v));
    EXPECT_EQ(v, 0x2345);
    ASSERT_TRUE(sw.GetSimSlotValue(1, &v));
    EXPECT_EQ(v, 0x1);
    ASSERT_TRUE(sw.GetSimSlotValue(2, &v));
    EXPECT_EQ(v, 0x789A);
    ASSERT_TRUE(sw.GetSimSlotValue(3, &v));
    EXPECT_EQ(v, 0x6);
}

} // namespace
