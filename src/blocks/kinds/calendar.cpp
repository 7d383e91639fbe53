// Weekly and yearly timers, astronomical clock and stopwatch, 410 to 413:
// the kinds that follow the simulated calendar or measure an enable time.
#include "blocks/blockfactory.h"
#include "blocks/drawhelpers.h"
#include "blocks/kinds/kindstep.h"
#include "blocks/kinds/timers.h"
#include "blocks/simclock.h"

#include <cmath>
#include <numbers>

IMPLEMENT_SERIAL(CBlockWT, CBlockTime, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockWT);
IMPLEMENT_SERIAL(CBlockYT, CBlockTime, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockYT);
IMPLEMENT_SERIAL(CBlockAC, CBlockTime, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockAC);
IMPLEMENT_SERIAL(CBlockSW, CBlockTime, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockSW);

namespace {
// Days from 1970-01-01 of a Gregorian date; a day past the month's end runs
// on into the next month.
long long DaysFromCivil(long long y, unsigned m, long long d)
{
    // January and February count as months of the year before, which puts the leap day at the end
    // of the counted year. Worked through for 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe
    // 135080, and 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    // C++ division truncates toward zero; subtracting 399 first makes it round down for negative
    // years, so yoe stays in 0..399. Year -1 gives era -1 and yoe 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days from 1 March to the first of the month: March 0, April 31, May 61. The day itself is
    // left out here.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The day is added last as a plain offset, which is why it may exceed the month: 31 February
    // 2023 comes out as 3 March.
    return era * 146097 + static_cast<long long>(doe) - 719468 + (d - 1);
}

BOOL IsMonth(int m) { return m >= 1 && m <= 12; }

// Q of a window from on to off on a circular scale: empty when equal,
// wrapping when on lies after off.
int InWindow(long long on, long long off, long long now)
{
    if (on == off)
        return 0;
    if (on < off)
        return on <= now && now < off;
    // With on 100 and off 50 the window covers 120 and 20 but not 60. The off moment itself is
    // already outside.
    return now >= on || now < off;
}

constexpr double kDeg = std::numbers::pi / 180.0;

// The stopwatch's unit in ms (0 hours .. 3 hundredths); 0 outside the table.
LONGLONG UnitMs(int unit)
{
    static const LONGLONG units[4] = {3600000, 60000, 1000, 10};
    // Callers must test for 0 before dividing by the result.
    return unit >= 0 && unit < 4 ? units[unit] : 0;
}
} // namespace

// ------------------------------------------------------------------ 410 weekly timer

CBlockWT::CBlockWT() { m_byFlags = 0x06; }
CBlockWT::CBlockWT(int type) : CBlockTime(type, 3)
{
    m_wDeviceSize = 20;
    m_byFlags = 0x06;
    SetSourceMarkers(0, {55, 55, 55, 55, 55, 55, 54, 54, 54, 56});
}

// A destination that is not a CBlockTime gets the base fields and no weekly cams.
void CBlockWT::CopyTo(CBlockObj* dst, BOOL withGeometry)
{
    if (!dst)
        return;
    CBlockObj::CopyTo(dst, withGeometry);
    if (auto* t = dynamic_cast<CBlockTime*>(dst))
        CopyWeeklyTo(t);
}

// Index 0 of on and off is the hour and index 1 the minute, as Evaluate reads them. On FALSE
// nothing has been written to out.
BOOL CBlockWT::GetWeeklyCam(int cam, WeeklyCam* out) const
{
    if (cam < 0 || cam > 2 || !out)
        return FALSE;
    for (int d = 0; d < 7; ++d)
        out->days[d] = m_bWeekDay[cam][d];
    for (int i = 0; i < 2; ++i) {
        out->on[i] = m_nOnTime[cam][i];
        out->off[i] = m_nOffTime[cam][i];
    }
    out->onUnset = m_bOnUnset[cam];
    out->offUnset = m_bOffUnset[cam];
    return TRUE;
}

// Q is the state left by the latest switching event up to now. Pass 0 looks through this week back
// to Sunday (day 0); if no cam has an event there, pass 1 takes the latest one of last week.
// Example: one cam, Monday, on 08:00, off 17:00. On Wednesday at 12:00 pass 0 finds Monday's off
// at 1020 minutes, so Q is 0; on Monday at 09:00 the on time 480 has passed but 1020 has not, so Q
// is 1.
int CBlockWT::Evaluate(int dayOfWeek, int minuteOfDay) const
{
    struct Event {
        // -1 means no event found yet; it loses against every real day 0..6 and also controls the
        // second pass.
        int day = -1;
        long long time = 0;
        int on = 0;
    };
    const int today = dayOfWeek, now = minuteOfDay;
    Event best;
    auto consider = [&best](int day, long long time, int on) {
        // A later day wins, then a later time; at equal times the later cam.
        if (day > best.day || (day == best.day && time >= best.time))
            best = Event{day, time, on};
    };
    // The event of one day from the counted times: the later one, off at a tie.
    auto dayEvent = [](bool onCounts, long long on, bool offCounts, long long off, long long* time, int* isOn) {
        if (!onCounts && !offCounts)
            return false;
        if (onCounts && (!offCounts || on > off)) {
            *time = on;
            *isOn = 1;
        } else {
            *time = off;
            *isOn = 0;
        }
        return true;
    };
    bool anyUsed = false;
    for (int pass = 0; pass < 2 && best.day < 0; ++pass) {
        for (int c = 0; c < 3; ++c) {
            bool anyDay = false;
            for (int d = 0; d < 7; ++d)
                anyDay = anyDay || m_bWeekDay[c][d] != 0;
            // A cam without a day, or with both times unset, can cause no event. If all three are
            // like this, anyUsed stays false and the search ends after the first pass with Q 0.
            if (!anyDay || (m_bOnUnset[c] && m_bOffUnset[c]))
                continue;
            anyUsed = true;
            // Hours and minutes from a file are not bounded by the pages' limits.
            const long long on = m_nOnTime[c][0] * 60LL + m_nOnTime[c][1];
            const long long off = m_nOffTime[c][0] * 60LL + m_nOffTime[c][1];
            const bool onSet = !m_bOnUnset[c], offSet = !m_bOffUnset[c];
            if (pass == 0) {
                // This week: from today back to Sunday, the first day with an event.
                for (int d = today; d >= 0; --d) {
                    if (!m_bWeekDay[c][d])
                        continue;
                    // Times are compared with now for today alone; on an earlier day of the week
                    // both have passed.
                    const bool limit = d == today;
                    long long time;
                    int isOn;
                    if (dayEvent(onSet && (!limit || on <= now), on, offSet && (!limit || off <= now), off, &time,
                                 &isOn)) {
                        consider(d, time, isOn);
                        // Going backwards, the first day with an event is this cam's latest, so
                        // older days need no look. The cams are weighed against each other in
                        // consider.
                        break;
                    }
                }
            } else {
                // Last week: today's times after now (only while neither has
                // passed yet) up to Saturday; the latest day counts.
                const bool nonePassed = !(onSet && on <= now) && !(offSet && off <= now);
                // Days before today need no second look, since pass 0 found nothing on them.
                // Today's weekday is included for its times still to come, which last happened a
                // week ago. The loop runs on without a break because consider lets the later day
                // replace the earlier one.
                for (int d = today; d <= 6; ++d) {
                    if (!m_bWeekDay[c][d] || (d == today && !nonePassed))
                        continue;
                    const bool limit = d == today;
                    long long time;
                    int isOn;
                    if (dayEvent(onSet && (!limit || on > now), on, offSet && (!limit || off > now), off, &time,
                                 &isOn))
                        consider(d, time, isOn);
                }
            }
        }
        if (!anyUsed)
            return 0;
    }
    return best.day >= 0 ? best.on : 0;
}

BOOL CBlockWT::Simulate(IBlockView* view)
{
    SYSTEMTIME st;
    // Without a simulated time Q stays as it was.
    if (!view || !view->GetSimTime(&st))
        return TRUE;
    SwitchQ(Evaluate(st.wDayOfWeek % 7, st.wHour * 60 + st.wMinute), view);
    return TRUE;
}

// ------------------------------------------------------------------ 411 yearly timer

CBlockYT::CBlockYT() { m_byFlags = 0x06; }
CBlockYT::CBlockYT(int type) : CBlockTime(type, 1)
{
    m_wDeviceSize = 8;
    m_byFlags = 0x06;
    SetSourceMarkers(0, {55, 55, 55, 55, 53, 53});
    // On and off start at the same day and month, which InWindow treats as an empty window when
    // the years agree too.
    Par1Major() = 1;
    Par1Minor() = 1;
    Par2Major() = 1;
    Par2Minor() = 1;
}

// With ParMonthly 0 the window runs between two dates, else between two days of the month. Both
// ends count from midnight, so the on day is inside and the off day is outside.
BOOL CBlockYT::Simulate(IBlockView* view)
{
    SYSTEMTIME st;
    if (!view || !view->GetSimTime(&st))
        return TRUE;
    int q = 0;
    if (ParMonthly() == 0) {
        // A month outside 1..12 (from a damaged file) never switches on.
        if (IsMonth(Par1Major()) && IsMonth(Par2Major()) && IsMonth(st.wMonth)) {
            IBlockDocument* doc = GetDocument(view);
            // From series byte 0x51 on, the stored years take part. Otherwise both dates are
            // placed in the current year, so the window returns yearly and may span New Year: on 1
            // December and off 1 February gives Q 1 on 15 January, because off lies before on and
            // the date is before off.
            const BOOL newer = doc && doc->GetSeriesByte() >= 0x51;
            const long long now =
                DaysFromCivil(st.wYear, st.wMonth, st.wDay) * 86400 + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
            const long long on = DaysFromCivil(newer ? ParOnYear() : st.wYear, Par1Major(), Par1Minor()) * 86400;
            const long long off = DaysFromCivil(newer ? ParOffYear() : st.wYear, Par2Major(), Par2Minor()) * 86400;
            q = InWindow(on, off, now);
        }
    } else {
        // Just the day of the month counts here: on 25 and off 5 gives 1 on the 28th and the 3rd,
        // and 0 on the 5th.
        q = InWindow(Par1Minor(), Par2Minor(), st.wDay);
    }
    SwitchQ(q, view);
    return TRUE;
}

// ------------------------------------------------------------------ 412 astronomical clock

BOOL SunEventMinutes(int year, int month, int day, double latitude, double longitude, double zoneHours, BOOL rise,
                     int* minutes)
{
    int y = year, m = month;
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    // Julian date at 0h UTC, with January and February taken as months 13 and 14 of the year
    // before. 2000-01-01 gives 2451544.5.
    const double jd = std::trunc(365.25 * (y + 4716)) + std::trunc(30.6001 * (m + 1)) + day + 2 -
                      std::trunc(y / 100.0) + std::trunc(std::trunc(y / 100.0) / 4) - 1524.5;
    // One estimate for the moment j: the sun's mean longitude and anomaly give its true position,
    // that gives the declination, and the hour angle together with the equation of time gives the
    // UTC minute.
    auto event = [&](double j, double* utcMinutes) {
        const double t = (j - 2451545.0) / 36525.0;
        double l0 = std::fmod(280.46646 + t * (36000.76983 + 0.0003032 * t), 360.0);
        // fmod keeps the sign of its first argument, so dates before the epoch can give a negative
        // angle.
        if (l0 < 0)
            l0 += 360.0;
        const double ma = 357.52911 + t * (35999.05029 - 0.0001537 * t);
        const double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
        const double c = std::sin(ma * kDeg) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                         std::sin(2 * ma * kDeg) * (0.019993 - 0.000101 * t) + std::sin(3 * ma * kDeg) * 0.000289;
        const double omega = 125.04 - 1934.136 * t;
        const double lambda = l0 + c - 0.00569 - 0.00478 * std::sin(omega * kDeg);
        const double eps =
            23 + (26 + (21.448 - t * (46.815 + t * (0.00059 - 0.001813 * t))) / 60) / 60 + 0.00256 * std::cos(omega * kDeg);
        const double sinDecl = std::sin(eps * kDeg) * std::sin(lambda * kDeg);
        // Written as a negated range so that NaN fails too; the same holds for cosH below.
        if (!(sinDecl > -1 && sinDecl < 1))
            return false;
        const double decl = std::asin(sinDecl);
        const double phi = latitude * kDeg;
        const double cosH = std::cos(90.833 * kDeg) / (std::cos(phi) * std::cos(decl)) - std::tan(phi) * std::tan(decl);
        // Outside this range the sun does not cross the horizon angle on that day: it stays above
        // or below it.
        if (!(cosH > -1 && cosH < 1))
            return false;
        // Hour angle in degrees; the earth turns one degree in 4 minutes. At longitude 0 with h 90
        // and no equation of time, the rise is 720 - 360 = 360 (06:00 UTC) and the set is 1080
        // (18:00).
        const double h = std::acos(cosH) / kDeg;
        const double yv = std::pow(std::tan(eps * kDeg / 2), 2);
        const double eqTime =
            4 * (yv * std::sin(2 * l0 * kDeg) - 2 * e * std::sin(ma * kDeg) +
                 4 * e * yv * std::sin(ma * kDeg) * std::cos(2 * l0 * kDeg) - 0.5 * yv * yv * std::sin(4 * l0 * kDeg) -
                 1.25 * e * e * std::sin(2 * ma * kDeg)) /
            kDeg;
        *utcMinutes = 720 - 4 * (rise ? longitude + h : longitude - h) - eqTime;
        return true;
    };
    double first, second;
    // The first estimate uses the sun's position at midnight; the second repeats the calculation
    // for the moment just found, because the declination drifts during the day.
    if (!event(jd, &first) || !event(jd + first / 1440.0, &second))
        return FALSE;
    const double total = std::trunc(second + zoneHours * 60 + 0.5);
    if (!std::isfinite(total))
        return FALSE;
    // Wrapped to the day before it becomes an int: extreme coordinates put it far outside one.
    int local = static_cast<int>(std::fmod(total, 1440.0));
    // The zone or longitude can push the event into the day before: -30 becomes 1410, which is
    // 23:30.
    if (local < 0)
        local += 1440;
    *minutes = local;
    return TRUE;
}

CBlockAC::CBlockAC() { m_byFlags = 0x0E; }
CBlockAC::CBlockAC(int type) : CBlockTime(type, 1)
{
    m_wDeviceSize = 16;
    m_byFlags = 0x0E;
    SetSourceMarkers(0, {55, 89, 90, 91, 88, 89, 90, 91, 92, 93});
    SetSourceMarkers(11, {53}); // after the output's slot
    Par1Base() = 0;
    Par2Base() = 0;
}

// The work fields hold the date last computed: m_nWorkA the year, m_nWorkB the month, m_dWork the
// day. m_llRun and m_llRun2 hold sunrise and sunset in minutes.
void CBlockAC::ResetAtSimStart(IBlockView*)
{
    m_llRun = m_llRun2 = m_llStart = m_llStamp = 0;
    // A date no simulation shows, so the first step computes the sun times.
    m_nWorkA = 1911;
    m_nWorkB = 1;
    m_dWork = 1.0;
}

void CBlockAC::ComputeSunTimes()
{
    // Degrees, minutes and seconds become decimal degrees, and a nonzero flag makes them negative:
    // 52, 30, 0 with the flag set gives -52.5.
    const double lat = (Par2Minor() + Par3Minor() / 60.0 + Par4Minor() / 3600.0) * (Par1Minor() ? -1 : 1);
    const double lon = (Par2Major() + Par3Major() / 60.0 + Par4Major() / 3600.0) * (Par1Major() ? -1 : 1);
    const int zoneIndex = Par2Base();
    // Index 0..12 stands for 0 to +12 hours and 13..24 for -1 to -12, so 17 means -5. Other values
    // count as 0.
    const double zone = zoneIndex >= 0 && zoneIndex <= 12 ? zoneIndex : zoneIndex <= 24 && zoneIndex > 12 ? 12 - zoneIndex : 0;
    const int year = m_nWorkA, month = IsMonth(m_nWorkB) ? m_nWorkB : 1, day = static_cast<int>(m_dWork);
    // Day of the year, starting at 1 for 1 January.
    const long long n = DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1) + 1;
    const BOOL polarDay = (lat > 66.4 && n > 79 && n < 267) || (lat < -66.4 && (n < 83 || n > 263));
    int minutes;
    // Without a sunrise or sunset, substitute times make the comparison in Simulate work
    // unchanged. Polar day gets 0 and 1440, so Q is 1 all day; polar night gets 1440 and 0, which
    // no minute 0..1439 satisfies.
    m_llRun = SunEventMinutes(year, month, day, lat, lon, zone, TRUE, &minutes) ? minutes : (polarDay ? 0 : 1440);
    m_llRun2 = SunEventMinutes(year, month, day, lat, lon, zone, FALSE, &minutes) ? minutes : (polarDay ? 1440 : 0);
}

BOOL CBlockAC::Simulate(IBlockView* view)
{
    SYSTEMTIME st;
    if (!view || !view->GetSimTime(&st))
        return TRUE;
    BOOL recompute = FALSE;
    if (m_nDisplayState < -1 || m_nDisplayState > 3) {
        // Back to -1, so a state outside -1..3 asks for new sun times once and not at each step.
        m_nDisplayState = -1;
        recompute = TRUE;
    } else if (st.wYear != m_nWorkA || st.wMonth != m_nWorkB || st.wDay != m_dWork) {
        m_nWorkA = st.wYear;
        m_nWorkB = st.wMonth;
        m_dWork = st.wDay;
        recompute = TRUE;
    }
    m_stDate = st;
    if (recompute)
        ComputeSunTimes();
    const int now = st.wHour * 60 + st.wMinute;
    const long long rise = m_llRun, set = m_llRun2;
    // A zone far from the longitude can put sunset before sunrise on the local clock; the second
    // form then spans midnight. Rise 1200 and set 300 give Q 1 at 1300 and at 100.
    SwitchQ(set >= rise ? (rise <= now && now < set) : (now >= rise || now < set), view);
    return TRUE;
}

BOOL CBlockAC::GetSimSlotValue(int slot, int32_t* value) const
{
    if (slot != 2 && slot != 3)
        return FALSE;
    *value = static_cast<int32_t>(slot == 2 ? m_llRun : m_llRun2);
    return TRUE;
}

void CBlockAC::DrawSimState(IBlockView* view, CDC* dc, BOOL)
{
    Draw(view, dc, 1, OutlineByQ(this), FALSE);
    // Minutes of the day split into hours and minutes: 375 shows 06:15, and the substitute 1440
    // shows 24:00.
    m_strValueText = CString::Formatted(u"TR:%02d:%02dh", static_cast<int>(m_llRun / 60), static_cast<int>(m_llRun % 60));
    m_strSunset = CString::Formatted(u"TS:%02d:%02dh", static_cast<int>(m_llRun2 / 60), static_cast<int>(m_llRun2 % 60));
    DrawValueBox(dc, view);
    if (view)
        view->RefreshParamSheets(this);
}

void CBlockAC::DrawOnlineState(IBlockView* view, CDC* dc) { DrawSimState(view, dc, FALSE); }

void CBlockAC::DrawValueBox(CDC* dc, IBlockView*)
{
    const CString lines[2] = {m_strValueText, m_strSunset};
    DrawValueBand(this, dc, lines, 2, m_size.cx * 5 / 2);
}

// ------------------------------------------------------------------ 413 stopwatch

CBlockSW::CBlockSW() { m_byFlags = 0x3F; }
CBlockSW::CBlockSW(int type) : CBlockTime(type, 4)
{
    m_wDeviceSize = 16;
    m_nKindWord = 5;
    m_byFlags = 0x3F;
    SetSourceMarkers(0, {52, 52, 52, 55, 53});
    Par1Base() = 1;
}

void CBlockSW::ResetAtSimStart(IBlockView* view)
{
    CBlockTime::ResetAtSimStart(view);
    m_nDisplayState = -1;
    m_llRun3 = 0;
    m_dLapTime = 0;
    // Remembers the time base so that Simulate notices when it is changed during a run.
    m_nWorkC = Par1Base();
}

// Brings m_llRun up to date: milliseconds since m_llStart plus those carried over in m_llRun2, cut
// to whole units of the time base. With start 5000, carry 60000 and now 95000 the sum is 150000
// ms, or 2 minutes. With a base outside the table it stays in milliseconds.
BOOL CBlockSW::IsTimeElapsed(IBlockView*, int)
{
    if (SimSuspended())
        return FALSE;
    if (SimTimeRunning()) {
        m_llRun = SimNow() - m_llStart + m_llRun2;
        if (const LONGLONG unit = UnitMs(Par1Base()))
            m_llRun /= unit;
    }
    return TRUE;
}

// m_llRun is the running time, m_llRun3 the output time that a lap signal holds, m_dLapTime the
// last lap. Pins 0, 1 and 2 are enable, lap and reset.
BOOL CBlockSW::Simulate(IBlockView* view)
{
    ReadInputs(view);
    const int en = m_nPinValue[0], lap = m_nPinValue[1], r = m_nPinValue[2];
    const BOOL applied = m_nDisplayState < -1 || m_nDisplayState > 3;
    // Values are cleared on the rising edge; while reset stays 1 the other inputs have no effect.
    if (r == 1) {
        if (m_bPinChanged[2]) {
            m_llRun3 = 0;
            m_dLapTime = 0;
            m_llRun = 0;
        }
        if (applied)
            m_nDisplayState = -1;
        return TRUE;
    }
    if (applied) {
        // The time reached was counted in the old unit, so a new time base restarts the count from
        // now.
        if (Par1Base() != m_nWorkC) {
            m_nWorkC = Par1Base();
            m_llStart = SimNow();
            m_llRun2 = 0;
        }
        m_nDisplayState = -1;
    }
    // Reset is no longer 1 here, so this is its falling edge: timing begins anew, with nothing
    // carried over.
    if (m_bPinChanged[2]) {
        m_llStart = SimNow();
        m_llRun2 = 0;
    }
    if (m_bPinChanged[1]) {
        // When lap rises, the output time becomes the lap time and then stands still, as the end
        // of this method skips it while lap is 1. When lap falls, the output catches up with the
        // running time.
        if (lap)
            m_dLapTime = static_cast<double>(m_llRun3);
        else
            m_llRun3 = m_llRun;
    } else if (m_bPinChanged[0]) {
        if (en)
            m_llStart = SimNow();
        else // resume from the whole units reached
            m_llRun2 = m_llRun * UnitMs(Par1Base());
    }
    if (en == 0)
        return TRUE;
    IsTimeElapsed(view, 1);
    if (lap != 1)
        m_llRun3 = m_llRun;
    return TRUE;
}

BOOL CBlockSW::GetKindValue(KindValue which, double* out) const
{
    if (which == KindValue::L) {
        *out = m_dLapTime;
        return TRUE;
    }
    return CBlockTime::GetKindValue(which, out);
}

BOOL CBlockSW::GetSimSlotValue(int slot, int32_t* value) const
{
    // 32-bit values as two registers, low half first.
    const LONGLONG v = slot < 2 ? m_llRun : m_llRun3;
    switch (slot) {
    case 0:
    case 2: *value = static_cast<int32_t>(v & 0xFFFF); return TRUE;
    case 1:
    case 3: *value = static_cast<int32_t>((v >> 16) & 0xFFFF); return TRUE;
    default: return FALSE;
    }
}

void CBlockSW::DrawSimState(IBlockView* view, CDC* dc, BOOL)
{
    Draw(view, dc, 1, OutlineByQ(this), FALSE);
    m_strValueText = CString::Formatted(u"CurT=%6d", static_cast<int>(m_llRun));
    m_strLapText = CString::Formatted(u"LapT=%6d", static_cast<int>(m_dLapTime));
    m_strOutText = CString::Formatted(u"OutT=%6d", static_cast<int>(m_llRun3));
    DrawValueBox(dc, view);
    if (view)
        view->RefreshParamSheets(this);
}

void CBlockSW::DrawOnlineState(IBlockView* view, CDC* dc) { DrawSimState(view, dc, FALSE); }

void CBlockSW::DrawValueBox(CDC* dc, IBlockView*)
{
    const CString lines[3] = {m_strValueText, m_strLapText, m_strOutText};
    DrawValueBand(this, dc, lines, 3, m_size.cx * 3);
}
