// Templates of the astronomical clock page (the place, with the city list)
// and of the hours counter page (maintenance interval and operating time).
#include "resources/property_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

// The degree signs are set by the page; minutes and seconds carry ' and ".
const DlgItemTemplate kAstroClock[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL),
    LText(u"Location:", 0xFFFF, 10, 31, 48, 9),
    ComboBox(IDC_ASTRO_LOCATION, 75, 29, 150, 150),
    GroupBox(u"Location Info", 0xFFFF, 7, 47, 236, 92),
    LText(u"Name:", IDC_ASTRO_NAME_LABEL, 14, 62, 30, 9),
    EditText(IDC_ASTRO_LOCATION_NAME, 48, 60, 104, 13, ES_AUTOHSCROLL),
    PushButton(u"Save", IDC_ASTRO_SAVE, 156, 59, 40, 14),
    PushButton(u"Remove", IDC_ASTRO_REMOVE, 199, 59, 40, 14),
    LText(u"Longitude:", 0xFFFF, 14, 83, 48, 9),
    ComboBox(IDC_ASTRO_EAST_WEST, 64, 81, 30, 40),
    EditText(IDC_ASTRO_LON_DEGREES, 98, 81, 34, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_ASTRO_LON_DEGREES_SPIN, 132, 81, 10, 13),
    LText(u"\u00B0", IDC_ASTRO_LON_DEGREE_SIGN, 134, 82, 6, 9),
    EditText(IDC_ASTRO_LON_MINUTES, 142, 81, 30, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_ASTRO_LON_MINUTES_SPIN, 172, 81, 10, 13),
    LText(u"'", 0xFFFF, 174, 82, 6, 9),
    EditText(IDC_ASTRO_LON_SECONDS, 182, 81, 30, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_ASTRO_LON_SECONDS_SPIN, 212, 81, 10, 13),
    LText(u"\"", 0xFFFF, 214, 82, 6, 9),
    LText(u"Latitude:", 0xFFFF, 14, 101, 48, 9),
    ComboBox(IDC_ASTRO_NORTH_SOUTH, 64, 99, 30, 40),
    EditText(IDC_ASTRO_LAT_DEGREES, 98, 99, 34, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_ASTRO_LAT_DEGREES_SPIN, 132, 99, 10, 13),
    LText(u"\u00B0", IDC_ASTRO_LAT_DEGREE_SIGN, 134, 100, 6, 9),
    EditText(IDC_ASTRO_LAT_MINUTES, 142, 99, 30, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_ASTRO_LAT_MINUTES_SPIN, 172, 99, 10, 13),
    LText(u"'", 0xFFFF, 174, 100, 6, 9),
    EditText(IDC_ASTRO_LAT_SECONDS, 182, 99, 30, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_ASTRO_LAT_SECONDS_SPIN, 212, 99, 10, 13),
    LText(u"\"", 0xFFFF, 214, 100, 6, 9),
    LText(u"Time Zone(E+;W-):", 0xFFFF, 14, 119, 76, 9),
    ComboBox(IDC_ASTRO_TIME_ZONE, 98, 117, 60, 150),
    CheckBox(u"Protection Active", IDC_ASTRO_PROTECTION, 10, 145, 100, 10),
};
// Edit, spin and sign of a column have to be moved together: the longitude degrees edit ends at 98
// + 34 = 132 where its spin starts, and that spin ends at 142 where the minutes edit starts. The
// latitude row repeats these columns 18 units lower. ES_NUMBER accepts no minus sign, so the
// direction comes from the east/west and north/south boxes; it sets no upper limit either, so
// ranges are a matter for the page. Labels with id 0xFFFF share that id and can't be looked up
// singly.
QF_DIALOG_TEMPLATE(kAstroClockPage, {IDD_PAGE_ASTRO_CLOCK, kPageStyle, 0, 0, 250, 170, u"Parameter", kAstroClock,
                                     std::size(kAstroClock)});

// The block list 104 is made by the page over the interval's edits.
const DlgItemTemplate kHoursCounter[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL),
    GroupBox(u"Maintenance Interval(MI)", IDC_HOURS_MI_GROUP, 7, 30, 226, 34),
    EditText(IDC_HOURS_MI_HOURS, 14, 44, 40, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_HOURS_MI_HOURS_SPIN, 54, 44, 10, 13),
    CText(u":", IDC_HOURS_MI_COLON, 56, 46, 8, 9),
    EditText(IDC_HOURS_MI_MINUTES, 66, 44, 28, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_HOURS_MI_MINUTES_SPIN, 94, 44, 10, 13),
    LText(u"Hours(h:m)", IDC_HOURS_MI_UNIT, 100, 46, 70, 9),
    PushButton(u"Reference", IDC_HOURS_REFERENCE, 178, 43, 48, 15),
    GroupBox(u"Start time for OT", IDC_HOURS_OT_GROUP, 7, 68, 226, 34),
    EditText(IDC_HOURS_OT_HOURS, 14, 82, 40, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_HOURS_OT_HOURS_SPIN, 54, 82, 10, 13),
    CText(u":", IDC_HOURS_OT_COLON, 56, 84, 8, 9),
    EditText(IDC_HOURS_OT_MINUTES, 66, 82, 28, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_HOURS_OT_MINUTES_SPIN, 94, 82, 10, 13),
    LText(u"Hours(h:m)", IDC_HOURS_OT_UNIT, 100, 84, 70, 9),
    CheckBox(u"Output is not 0,If En=0", IDC_HOURS_OUTPUT_KEPT, 10, 108, 140, 10),
    CheckBox(u"Retentivity", IDC_PAGE_RETENTIVITY, 10, 122, 90, 10),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 136, 100, 10),
};
// The operating time row repeats the interval row 38 units lower (edits at y 44 and 82, groups at
// 30 and 68), so a change to one should be made to both. Here even the colons and unit texts have
// ids of their own, which lets the page reach each part of a row. The protection box uses the
// shared IDC_PAGE_PROTECTION, whereas the astronomical clock page has IDC_ASTRO_PROTECTION; code
// that finds the box by id can't treat the two pages alike. Array order is also the tab order.
QF_DIALOG_TEMPLATE(kHoursCounterPage, {IDD_PAGE_HOURS_COUNTER, kPageStyle, 0, 0, 240, 160, u"Parameter",
                                       kHoursCounter, std::size(kHoursCounter)});

} // namespace
