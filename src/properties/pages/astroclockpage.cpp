/*
 * Edits the place an astronomical clock works with: a city from a shared table or a free position,
 * given by longitude, latitude and time zone. Choosing a city copies its record into the controls;
 * the block itself keeps name, coordinates and zone, so it does not depend on the table. Rows fall
 * into three groups, the user-defined row 0, the built-in cities and the user's own cities, and
 * SetUpRow arranges the page for each. Save, Update and Remove change the global table directly,
 * and other open sheets share it. m_bFilling marks writes by the page itself, so the handlers that
 * test it do not take them for user input.
 */
#include "properties/pages/astroclockpage.h"

#include "app/astrocities.h"
#include "blocks/blockobj.h"
#include "platform/msgsink.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "resources/property_ids.h"

#include <algorithm>
#include <tuple>
#include <utility>

IMPLEMENT_DYNAMIC(CAstroClock, CParamPage)

BEGIN_MESSAGE_MAP(CAstroClock, CParamPage)
    ON_CBN_SELCHANGE(IDC_ASTRO_LOCATION, &CAstroClock::OnLocationChange)
    ON_BN_CLICKED(IDC_ASTRO_SAVE, &CAstroClock::OnSave)
    ON_BN_CLICKED(IDC_ASTRO_REMOVE, &CAstroClock::OnRemove)
    ON_BN_CLICKED(IDC_ASTRO_PROTECTION, &CAstroClock::OnValueChanged)
    ON_EN_UPDATE(IDC_ASTRO_LON_DEGREES, &CAstroClock::OnLonDegreesUpdate)
    ON_EN_UPDATE(IDC_ASTRO_LAT_DEGREES, &CAstroClock::OnLatDegreesUpdate)
    ON_EN_CHANGE(IDC_ASTRO_LON_DEGREES, &CAstroClock::OnLonDegreesChange)
    ON_EN_CHANGE(IDC_ASTRO_LAT_DEGREES, &CAstroClock::OnLatDegreesChange)
    ON_EN_CHANGE(IDC_ASTRO_LON_MINUTES, &CAstroClock::OnValueChanged)
    ON_EN_CHANGE(IDC_ASTRO_LON_SECONDS, &CAstroClock::OnValueChanged)
    ON_EN_CHANGE(IDC_ASTRO_LAT_MINUTES, &CAstroClock::OnValueChanged)
    ON_EN_CHANGE(IDC_ASTRO_LAT_SECONDS, &CAstroClock::OnValueChanged)
    ON_EN_CHANGE(IDC_ASTRO_LOCATION_NAME, &CAstroClock::OnNameChange)
    ON_CBN_SELCHANGE(IDC_ASTRO_EAST_WEST, &CAstroClock::OnValueChanged)
    ON_CBN_SELCHANGE(IDC_ASTRO_NORTH_SOUTH, &CAstroClock::OnValueChanged)
    ON_CBN_SELCHANGE(IDC_ASTRO_TIME_ZONE, &CAstroClock::OnValueChanged)
END_MESSAGE_MAP()

namespace {

// At the largest degree, minutes and seconds have to be 0, so these are the true ends of the axes.
constexpr int kMaxLonDegrees = 180;
constexpr int kMaxLatDegrees = 90;
constexpr int kNameUnits = 25;
constexpr int kZoneCount = 24;

// The controls that are locked while a built-in city is selected.
const UINT kCoordinateControls[] = {IDC_ASTRO_EAST_WEST,   IDC_ASTRO_NORTH_SOUTH,  IDC_ASTRO_TIME_ZONE,
                                    IDC_ASTRO_LON_DEGREES, IDC_ASTRO_LON_MINUTES,  IDC_ASTRO_LON_SECONDS,
                                    IDC_ASTRO_LAT_DEGREES, IDC_ASTRO_LAT_MINUTES,  IDC_ASTRO_LAT_SECONDS,
                                    IDC_ASTRO_LON_DEGREES_SPIN, IDC_ASTRO_LON_MINUTES_SPIN,
                                    IDC_ASTRO_LON_SECONDS_SPIN, IDC_ASTRO_LAT_DEGREES_SPIN,
                                    IDC_ASTRO_LAT_MINUTES_SPIN, IDC_ASTRO_LAT_SECONDS_SPIN};

// A name as the city file can hold it: no control characters (a line feed
// would split the user's file), at most 25 UTF-16 units and no half of a
// surrogate pair at the end.
CString CityFileName(const CString& typed)
{
    CString name;
    for (int i = 0; i < typed.GetLength(); ++i)
        name += typed[i] < 0x20 ? u' ' : typed[i];
    if (name.GetLength() > kNameUnits) {
        int cut = kNameUnits;
        // If the 25th unit is the first half of a pair, its partner would be the 26th, so the name
        // is cut to 24 units.
        if (name[cut - 1] >= 0xD800 && name[cut - 1] <= 0xDBFF)
            --cut;
        name = name.Left(cut);
    }
    // Trimmed after the cut, since the cut can leave a space at the end. A name made of control
    // characters and spaces ends up empty, and OnSave refuses it.
    name.TrimRight(u' ');
    return name;
}

// Null if the control is missing or is not a combo box.
CComboBox* List(CWnd* page, UINT id) { return dynamic_cast<CComboBox*>(page->GetDlgItem(static_cast<int>(id))); }

} // namespace

CAstroClock::CAstroClock() : CParamPage(IDD_PAGE_ASTRO_CLOCK) {}

void CAstroClock::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    // The stored position is provisional: OnInitDialog looks the row up again by name, because the
    // table may have changed since.
    m_nLocation = block->Par1Base();
    m_strLocationName = block->m_strPar;
    m_nEastWest = block->Par1Major();
    m_nNorthSouth = block->Par1Minor();
    m_nTimeZone = block->Par2Base();
    // From Par2 to Par4 the major parts hold the longitude and the minor parts the latitude, as
    // degrees, minutes and seconds.
    m_nLonDegrees = static_cast<UINT>(block->Par2Major());
    m_nLonMinutes = static_cast<UINT>(block->Par3Major());
    m_nLonSeconds = static_cast<UINT>(block->Par4Major());
    m_nLatDegrees = static_cast<UINT>(block->Par2Minor());
    m_nLatMinutes = static_cast<UINT>(block->Par3Minor());
    m_nLatSeconds = static_cast<UINT>(block->Par4Minor());
}

void CAstroClock::CopyToBlock(CBlockObj* block)
{
    // Uses the same slots as FillFromBlock; a field moved in one has to move in the other and in
    // PackRecord.
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    block->Par1Base() = m_nLocation;
    block->m_strPar = m_strLocationName;
    block->Par1Major() = m_nEastWest;
    block->Par1Minor() = m_nNorthSouth;
    block->Par2Base() = m_nTimeZone;
    block->Par2Major() = static_cast<int>(m_nLonDegrees);
    block->Par3Major() = static_cast<int>(m_nLonMinutes);
    block->Par4Major() = static_cast<int>(m_nLonSeconds);
    block->Par2Minor() = static_cast<int>(m_nLatDegrees);
    block->Par3Minor() = static_cast<int>(m_nLatMinutes);
    block->Par4Minor() = static_cast<int>(m_nLatSeconds);
}

void CAstroClock::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    r.m_strParamText = m_strLocationName;
    // Base, whole and fraction of the record correspond to base, major and minor of the block's
    // parameters.
    r.m_nTime1Base = m_nLocation;
    r.m_nTime1Whole = m_nEastWest;
    r.m_nTime1Fraction = m_nNorthSouth;
    r.m_nTime2Base = m_nTimeZone;
    r.m_nTime2Whole = static_cast<int>(m_nLonDegrees);
    r.m_nTime3Whole = static_cast<int>(m_nLonMinutes);
    r.m_nTime4Whole = static_cast<int>(m_nLonSeconds);
    r.m_nTime2Fraction = static_cast<int>(m_nLatDegrees);
    r.m_nTime3Fraction = static_cast<int>(m_nLatMinutes);
    r.m_nTime4Fraction = static_cast<int>(m_nLatSeconds);
}

void CAstroClock::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    // Set while the members are written to the controls, so that a stored 180 or 90 degrees does
    // not make the change handlers rewrite minutes and seconds halfway through.
    m_bFilling = !pDX->m_bSaveAndValidate;
    DDX_BlockName(pDX);
    DDX_Text(pDX, IDC_ASTRO_LON_DEGREES, m_nLonDegrees);
    DDV_MinMaxUInt(pDX, m_nLonDegrees, 0, kMaxLonDegrees);
    // Has to stand between the degrees and the minutes, because the limit depends on the degrees
    // just read: 179 allows 59 minutes and seconds, 180 allows 0.
    m_nLonMinMax = m_nLonDegrees < kMaxLonDegrees ? 59 : 0;
    DDX_Text(pDX, IDC_ASTRO_LON_MINUTES, m_nLonMinutes);
    DDV_MinMaxUInt(pDX, m_nLonMinutes, 0, static_cast<UINT>(m_nLonMinMax));
    DDX_Text(pDX, IDC_ASTRO_LON_SECONDS, m_nLonSeconds);
    DDV_MinMaxUInt(pDX, m_nLonSeconds, 0, static_cast<UINT>(m_nLonMinMax));
    DDX_Text(pDX, IDC_ASTRO_LAT_DEGREES, m_nLatDegrees);
    DDV_MinMaxUInt(pDX, m_nLatDegrees, 0, kMaxLatDegrees);
    // The same rule for the latitude, where 90 degrees allow no minutes or seconds.
    m_nLatMinMax = m_nLatDegrees < kMaxLatDegrees ? 59 : 0;
    DDX_Text(pDX, IDC_ASTRO_LAT_MINUTES, m_nLatMinutes);
    DDV_MinMaxUInt(pDX, m_nLatMinutes, 0, static_cast<UINT>(m_nLatMinMax));
    DDX_Text(pDX, IDC_ASTRO_LAT_SECONDS, m_nLatSeconds);
    DDV_MinMaxUInt(pDX, m_nLatSeconds, 0, static_cast<UINT>(m_nLatMinMax));
    // A stored index outside a list stays unless the user picks an entry.
    for (auto [id, member] : {std::pair{IDC_ASTRO_LOCATION, &m_nLocation}, std::pair{IDC_ASTRO_EAST_WEST, &m_nEastWest},
                              std::pair{IDC_ASTRO_NORTH_SOUTH, &m_nNorthSouth}}) {
        // The exchange works on a copy, because an empty selection comes back as a negative index
        // and must not overwrite the member.
        int index = *member;
        DDX_CBIndex(pDX, static_cast<int>(id), index);
        if (pDX->m_bSaveAndValidate && index >= 0)
            *member = index;
    }
    DDX_Text(pDX, IDC_ASTRO_LOCATION_NAME, m_strLocationName);
    DDV_MaxChars(pDX, m_strLocationName, kNameUnits);
    int zone = m_nTimeZone;
    DDX_CBIndex(pDX, IDC_ASTRO_TIME_ZONE, zone);
    if (pDX->m_bSaveAndValidate && zone >= 0)
        m_nTimeZone = zone;
    DDX_Check(pDX, IDC_ASTRO_PROTECTION, m_bProtection);
    m_bFilling = FALSE;
}

BOOL CAstroClock::OnInitDialog()
{
    // The lists are filled before the base initialisation exchanges their indexes.
    if (CComboBox* zones = List(this, IDC_ASTRO_TIME_ZONE)) {
        zones->ResetContent();
        // The position is the stored zone: 0 to 12 stand for GMT(+0) to GMT(+12), and 13 to 23 for
        // GMT(-1) to GMT(-11), as 12 - 13 = -1 and 12 - 23 = -11.
        for (int i = 0; i < kZoneCount; ++i)
            zones->AddString(CString::Formatted(u"GMT(%+d)", i <= 12 ? i : 12 - i));
    }
    for (auto [id, first, second] :
         {std::tuple{IDC_ASTRO_EAST_WEST, u"E", u"W"}, std::tuple{IDC_ASTRO_NORTH_SOUTH, u"N", u"S"}}) {
        if (CComboBox* list = List(this, id)) {
            list->ResetContent();
            list->AddString(first);
            list->AddString(second);
        }
    }
    CComboBox* cities = List(this, IDC_ASTRO_LOCATION);
    cities->ResetContent();
    // 0 means both "not found yet" and the user-defined row, so a name that no other row carries
    // ends there. Of several equal names the first one counts.
    int match = 0;
    for (size_t i = 0; i < g_AstroCities.size(); ++i) {
        cities->AddString(g_AstroCities[i].strName);
        if (match == 0 && g_AstroCities[i].strName == m_strLocationName)
            match = static_cast<int>(i);
    }
    // Set before the base initialisation, whose exchange selects this row in the list.
    m_nLocation = match;

    CParamPage::OnInitDialog();

    for (auto [id, max] : {std::pair{IDC_ASTRO_LON_DEGREES_SPIN, kMaxLonDegrees},
                           std::pair{IDC_ASTRO_LAT_DEGREES_SPIN, kMaxLatDegrees},
                           std::pair{IDC_ASTRO_LON_MINUTES_SPIN, 59}, std::pair{IDC_ASTRO_LON_SECONDS_SPIN, 59},
                           std::pair{IDC_ASTRO_LAT_MINUTES_SPIN, 59}, std::pair{IDC_ASTRO_LAT_SECONDS_SPIN, 59}}) {
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(static_cast<int>(id))))
            spin->SetRange32(0, max);
    }
    for (UINT id : {IDC_ASTRO_LON_DEGREE_SIGN, IDC_ASTRO_LAT_DEGREE_SIGN}) {
        if (CWnd* sign = GetDlgItem(static_cast<int>(id)))
            sign->SetWindowText(CString(u"\u00B0"));
    }
    for (UINT id : {IDC_ASTRO_LON_DEGREES, IDC_ASTRO_LON_MINUTES, IDC_ASTRO_LON_SECONDS, IDC_ASTRO_LAT_DEGREES,
                    IDC_ASTRO_LAT_MINUTES, IDC_ASTRO_LAT_SECONDS}) {
        // Longitude needs three digits for 180; the other numbers have at most two.
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(static_cast<int>(id))))
            edit->SetLimitText(id == IDC_ASTRO_LON_DEGREES ? 3 : 2);
    }
    if (auto* name = dynamic_cast<CEdit*>(GetDlgItem(IDC_ASTRO_LOCATION_NAME)))
        name->SetLimitText(kNameUnits);

    // A name that no row carries stays in the edit: the block keeps it.
    SetUpRow(m_nLocation, FALSE);
    // SetUpRow has just emptied the name for row 0, so the block's own name is put back, under the
    // flag so that it does not count as an edit. Its FALSE argument left the block's coordinates
    // in the controls instead of loading the row's.
    if (m_nLocation == 0) {
        m_bFilling = TRUE;
        SetDlgItemText(IDC_ASTRO_LOCATION_NAME, m_strLocationName);
        m_bFilling = FALSE;
    }
    return TRUE;
}

int CAstroClock::ControlNumber(UINT id)
{
    // Reads what is in the edit now; the members change only in the data exchange.
    CString text;
    GetDlgItemText(static_cast<int>(id), text);
    return LeadingDigitsValue(text);
}

void CAstroClock::SetControlNumber(UINT id, int value) { SetDlgItemText(static_cast<int>(id), CString::Formatted(u"%d", value)); }

void CAstroClock::SetUpRow(int index, BOOL load)
{
    // Rows from kBuiltInCityCount on belong to the user and can be updated and removed. Rows from
    // 1 up to there are fixed. Row 0 takes a free position, which can be saved under a new name.
    const BOOL userCity = index >= kBuiltInCityCount;
    const BOOL builtIn = index >= 1 && !userCity;
    CWnd* name = GetDlgItem(IDC_ASTRO_LOCATION_NAME);
    CWnd* nameLabel = GetDlgItem(IDC_ASTRO_NAME_LABEL);
    CWnd* save = GetDlgItem(IDC_ASTRO_SAVE);
    GetDlgItem(IDC_ASTRO_REMOVE)->ShowWindow(userCity ? SW_SHOW : SW_HIDE);
    name->ShowWindow(index == 0 ? SW_SHOW : SW_HIDE);
    nameLabel->ShowWindow(index == 0 ? SW_SHOW : SW_HIDE);
    save->ShowWindow(builtIn ? SW_HIDE : SW_SHOW);
    // OnSave reads this flag to choose between adding a city and overwriting the selected one.
    m_bSaveMode = index == 0;
    save->SetWindowText(m_bSaveMode ? u"Save" : u"Update");
    for (UINT id : kCoordinateControls) {
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->EnableWindow(!builtIn);
    }
    // Covers the writes below; otherwise loading a city at the largest degree would start the
    // zeroing of its minutes, and the name would count as typed.
    m_bFilling = TRUE;
    if (index == 0)
        name->SetWindowText(u"");
    // The index may come from the list, which can be longer than the shared table after a removal
    // in another sheet.
    if (load && index >= 0 && index < static_cast<int>(g_AstroCities.size())) {
        const CityRecord& city = g_AstroCities[static_cast<size_t>(index)];
        List(this, IDC_ASTRO_EAST_WEST)->SetCurSel(city.nEastWest);
        List(this, IDC_ASTRO_NORTH_SOUTH)->SetCurSel(city.nNorthSouth);
        List(this, IDC_ASTRO_TIME_ZONE)->SetCurSel(city.nTimeZone);
        SetControlNumber(IDC_ASTRO_LON_DEGREES, city.nLonDegrees);
        SetControlNumber(IDC_ASTRO_LON_MINUTES, city.nLonMinutes);
        SetControlNumber(IDC_ASTRO_LON_SECONDS, city.nLonSeconds);
        SetControlNumber(IDC_ASTRO_LAT_DEGREES, city.nLatDegrees);
        SetControlNumber(IDC_ASTRO_LAT_MINUTES, city.nLatMinutes);
        SetControlNumber(IDC_ASTRO_LAT_SECONDS, city.nLatSeconds);
        // The name is loaded even though its edit is hidden, because the block takes its location
        // name from there. Row 0 keeps the empty name set above.
        if (index > 0)
            name->SetWindowText(city.strName);
    }
    m_bFilling = FALSE;
}

int CAstroClock::SelectedRow()
{
    CComboBox* cities = List(this, IDC_ASTRO_LOCATION);
    // Translates the list position into a table row. The two drift apart when another sheet
    // removes a city: every user city behind it moves up one row in the table but not in this
    // list.
    const int i = cities->GetCurSel();
    if (i < 0)
        return -1;
    CString text;
    cities->GetLBText(i, text);
    // Another open sheet may have changed the table: the name decides.
    if (i < static_cast<int>(g_AstroCities.size()) && g_AstroCities[static_cast<size_t>(i)].strName == text)
        return i;
    // Only user cities are searched, because OnRemove erases no others and the built-in rows keep
    // their places. -1 tells the caller that nothing is selected or that the name is gone.
    for (size_t k = kBuiltInCityCount; k < g_AstroCities.size(); ++k) {
        if (g_AstroCities[k].strName == text)
            return static_cast<int>(k);
    }
    return -1;
}

void CAstroClock::OnLocationChange()
{
    const int i = List(this, IDC_ASTRO_LOCATION)->GetCurSel();
    if (i < 0)
        return;
    // The member holds the list position, while the page is set up from the table row found by
    // name; a city that has left the table is shown as row 0.
    m_nLocation = i;
    const int row = SelectedRow();
    SetUpRow(row >= 0 ? row : 0, TRUE);
    SetModified(TRUE);
}

// Follows the typing: 180 sets the limit to 0, and deleting the last digit leaves 18 and brings
// back 59.
void CAstroClock::OnLonDegreesUpdate() { m_nLonMinMax = ControlNumber(IDC_ASTRO_LON_DEGREES) < kMaxLonDegrees ? 59 : 0; }

void CAstroClock::OnLatDegreesUpdate() { m_nLatMinMax = ControlNumber(IDC_ASTRO_LAT_DEGREES) < kMaxLatDegrees ? 59 : 0; }

BOOL CAstroClock::ZeroMinutesAtLargest(UINT degreesId, UINT minutesId, UINT secondsId, int largest)
{
    // Does nothing while the page fills its own controls. Degrees above the largest are not
    // handled here; the exchange checks them and OnSave limits them.
    if (m_bFilling || ControlNumber(degreesId) != largest)
        return FALSE;
    BOOL changed = FALSE;
    for (UINT id : {minutesId, secondsId}) {
        CString text;
        GetDlgItemText(static_cast<int>(id), text);
        // A field that already reads "0" is not written again, which saves a needless change
        // notification.
        if (text != u"0") {
            SetDlgItemText(static_cast<int>(id), u"0");
            changed = TRUE;
        }
    }
    return changed;
}

void CAstroClock::OnLonDegreesChange()
{
    // Entering 180 clears minutes and seconds in the controls at once, before the exchange would
    // reject them.
    ZeroMinutesAtLargest(IDC_ASTRO_LON_DEGREES, IDC_ASTRO_LON_MINUTES, IDC_ASTRO_LON_SECONDS, kMaxLonDegrees);
    OnValueChanged();
}

void CAstroClock::OnLatDegreesChange()
{
    ZeroMinutesAtLargest(IDC_ASTRO_LAT_DEGREES, IDC_ASTRO_LAT_MINUTES, IDC_ASTRO_LAT_SECONDS, kMaxLatDegrees);
    OnValueChanged();
}

void CAstroClock::OnNameChange()
{
    // Text set by the page itself is not a change by the user.
    if (!m_bFilling)
        OnValueChanged();
}

void CAstroClock::OnSave()
{
    CWnd* edit = GetDlgItem(IDC_ASTRO_LOCATION_NAME);
    CString typed;
    edit->GetWindowText(typed);
    typed.TrimRight(u' ');
    edit->SetWindowText(typed);
    const CString name = CityFileName(typed);
    // In update mode the name edit is hidden but still holds the city's name, so this test
    // concerns new names in practice.
    if (name.IsEmpty()) {
        AfxMessageBox(u"Please enter a location.", MB_ICONSTOP);
        return;
    }
    CComboBox* cities = List(this, IDC_ASTRO_LOCATION);
    // Names must be unique because SelectedRow finds user cities by name. An update is exempt, as
    // it would find its own entry.
    if (m_bSaveMode && cities->FindStringExact(-1, name) >= 0) {
        AfxMessageBox(name == u"User-defined" ? u"Please enter a location." : u"This city name already exists.",
                      MB_ICONSTOP);
        return;
    }

    // The coordinates are put into range in the controls.
    const struct {
        UINT degrees, minutes, seconds;
        int largest;
    } axes[] = {{IDC_ASTRO_LON_DEGREES, IDC_ASTRO_LON_MINUTES, IDC_ASTRO_LON_SECONDS, kMaxLonDegrees},
                {IDC_ASTRO_LAT_DEGREES, IDC_ASTRO_LAT_MINUTES, IDC_ASTRO_LAT_SECONDS, kMaxLatDegrees}};
    // The loop sets the zeros itself, so the flag keeps the degree handlers from doing it as well.
    m_bFilling = TRUE;
    for (const auto& a : axes) {
        // 200 degrees 30 minutes becomes 180 degrees 0 minutes, and 10 degrees 75 minutes becomes
        // 10 degrees 59 minutes.
        if (ControlNumber(a.degrees) >= a.largest) {
            SetControlNumber(a.degrees, a.largest);
            SetControlNumber(a.minutes, 0);
            SetControlNumber(a.seconds, 0);
        } else {
            for (UINT id : {a.minutes, a.seconds}) {
                if (ControlNumber(id) >= 60)
                    SetControlNumber(id, 59);
            }
        }
    }
    m_bFilling = FALSE;
    CityRecord city;
    // With no selection GetCurSel is negative; the record then takes the first entry.
    city.nEastWest = std::max(List(this, IDC_ASTRO_EAST_WEST)->GetCurSel(), 0);
    city.nNorthSouth = std::max(List(this, IDC_ASTRO_NORTH_SOUTH)->GetCurSel(), 0);
    city.nTimeZone = std::max(List(this, IDC_ASTRO_TIME_ZONE)->GetCurSel(), 0);
    city.nLonDegrees = ControlNumber(IDC_ASTRO_LON_DEGREES);
    city.nLonMinutes = ControlNumber(IDC_ASTRO_LON_MINUTES);
    city.nLonSeconds = ControlNumber(IDC_ASTRO_LON_SECONDS);
    city.nLatDegrees = ControlNumber(IDC_ASTRO_LAT_DEGREES);
    city.nLatMinutes = ControlNumber(IDC_ASTRO_LAT_MINUTES);
    city.nLatSeconds = ControlNumber(IDC_ASTRO_LAT_SECONDS);

    if (m_bSaveMode) {
        city.strName = name;
        const int index = cities->AddString(name);
        cities->SetCurSel(index);
        // The new list position is also the table row, so the table grows to reach it: for index
        // 40 it needs 41 rows.
        if (g_AstroCities.size() <= static_cast<size_t>(index))
            g_AstroCities.resize(static_cast<size_t>(index) + 1);
        g_AstroCities[static_cast<size_t>(index)] = city;
        m_nLocation = index;
        AfxMessageBox(u"Save successfully.", MB_OK);
        // The new city is now a user row: the name edit disappears and the button turns into
        // "Update". FALSE leaves the coordinates alone, as the controls already hold them.
        SetUpRow(index, FALSE);
        // The block takes the name as the table holds it.
        m_bFilling = TRUE;
        edit->SetWindowText(name);
        m_bFilling = FALSE;
    } else {
        const int row = SelectedRow();
        // Also catches -1, when the city was removed from the table in the meantime.
        if (row < kBuiltInCityCount)
            return;
        // The name is carried over from the old record; an update changes the coordinates and the
        // zone.
        city.strName = g_AstroCities[static_cast<size_t>(row)].strName;
        g_AstroCities[static_cast<size_t>(row)] = city;
        AfxMessageBox(u"Save successfully.", MB_OK);
    }
    SetModified(TRUE);
}

void CAstroClock::OnRemove()
{
    CComboBox* cities = List(this, IDC_ASTRO_LOCATION);
    const int entry = cities->GetCurSel();
    const int row = SelectedRow();
    // Both numbers are tested because they can differ: the table is erased by row and the list by
    // entry. This also covers a missing selection and protects row 0 and the built-in cities.
    if (entry < kBuiltInCityCount || row < kBuiltInCityCount)
        return;
    g_AstroCities.erase(g_AstroCities.begin() + row);
    cities->DeleteString(static_cast<UINT>(entry));
    // The removed entry stood behind the built-in rows, so those remain and there is an entry left
    // to select.
    const int last = cities->GetCount() - 1;
    cities->SetCurSel(last);
    m_nLocation = last;
    // The row now selected shows its own values, Madrid's too.
    SetUpRow(last, TRUE);
    SetModified(TRUE);
}
