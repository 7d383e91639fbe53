// Templates of the analog pages that share the measuring-range group: the
// analog comparator family, the analog ramp, the PI controller and the PWM.
// Pages with a live value keep their lowest 16 units free: the running
// sheet's "Current Parameter Value" box reaches 20 pixels up into the page.
#include "resources/property_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

// Builds four property pages around one shared block of controls, QF_MEASURING_GROUP, and appends
// to it what each page needs, ending with the decimals row and the check boxes. Because the block
// comes first with the same ids and positions, one set of code can handle sensor, range, gain and
// offset on each page. The pages also reuse the IDC_ANALOG_ON and IDC_ANALOG_OFF ids for their own
// pair of values, whatever the label says. Control order carries meaning: spins with UDS_AUTOBUDDY
// attach to the control just before them, and radio groups run until the next control marked
// Group.
constexpr DWORD kNumberEdit = ES_RIGHT | ES_AUTOHSCROLL;
// The gain spin steps the hidden hundredths field before it, not the gain edit beside it.
constexpr DWORD kGainSpin = UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ARROWKEYS;

// The block name, the sensor and the measuring range with its gain and
// offset (the two rows mirror each other: with "No sensor" the parameter row
// moves up into the range row's place), and the PT100 unit and resolution.
#define QF_MEASURING_GROUP                                                                                   \
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 10, 60, 9),                                         \
        EditText(IDC_PAGE_BLOCK_NAME, 75, 8, 70, 13, ES_AUTOHSCROLL),                                       \
        LText(u"Sensor", IDC_ANALOG_SENSOR_LABEL, 160, 10, 40, 9),                                          \
        ComboBox(IDC_ANALOG_SENSOR, 200, 8, 93, 80).Items(u"0 ... 10 V\n0 ... 20 mA\n4 ... 20 mA\nPT100\nNo sensor"), \
        GroupBox(u"Measurement Range", IDC_ANALOG_RANGE_GROUP, 7, 26, 140, 46),                             \
        LText(u"Minimum", IDC_ANALOG_MIN_LABEL, 14, 40, 44, 9),                                             \
        EditText(IDC_ANALOG_MIN, 60, 38, 60, 13, kNumberEdit), Spin(IDC_ANALOG_MIN_SPIN, 110, 38, 10, 13),  \
        LText(u"Maximum", IDC_ANALOG_MAX_LABEL, 14, 56, 44, 9),                                             \
        EditText(IDC_ANALOG_MAX, 60, 54, 60, 13, kNumberEdit), Spin(IDC_ANALOG_MAX_SPIN, 110, 54, 10, 13),  \
        GroupBox(u"Parameter", IDC_ANALOG_PARAM_GROUP, 153, 26, 140, 46),                                   \
        LText(u"Gain", IDC_ANALOG_GAIN_LABEL, 160, 40, 44, 9),                                              \
        EditText(IDC_ANALOG_GAIN, 206, 38, 50, 13, kNumberEdit),                                            \
        EditText(IDC_ANALOG_GAIN_HUNDREDTHS, 0, 0, 20, 13).Hidden().NoTabStop(),                            \
        Spin(IDC_ANALOG_GAIN_SPIN, 256, 38, 10, 13, kGainSpin),                                             \
        LText(u"Offset", IDC_ANALOG_OFFSET_LABEL, 160, 56, 44, 9),                                          \
        EditText(IDC_ANALOG_OFFSET, 206, 54, 60, 13, kNumberEdit),                                          \
        Spin(IDC_ANALOG_OFFSET_SPIN, 256, 54, 10, 13),                                                      \
        GroupBox(u"Unit", IDC_ANALOG_UNIT_GROUP, 7, 76, 140, 26).Hidden(),                                  \
        RadioButton(u"Celsius", IDC_ANALOG_CELSIUS, 14, 88, 60, 10).Group().TabStop().Hidden(),             \
        RadioButton(u"Farenheit", IDC_ANALOG_FAHRENHEIT, 76, 88, 66, 10).Hidden(),                          \
        GroupBox(u"Resolution", IDC_ANALOG_RESOLUTION_GROUP, 153, 76, 140, 26).Group().Hidden(),            \
        RadioButton(u"x 1", IDC_ANALOG_RES_1, 160, 88, 50, 10).Group().TabStop().Hidden(),                  \
        RadioButton(u"x 0.1", IDC_ANALOG_RES_01, 214, 88, 60, 10).Hidden()

// The decimals of the message texts at row y.
#define QF_DECIMALS_ROW(y)                                                                                   \
    LText(u"Decimals in the Message text", IDC_ANALOG_DECIMALS_LABEL, 10, (y) + 2, 112, 9).Group(),        \
        EditText(IDC_ANALOG_DECIMALS, 124, (y), 20, 13, ES_NUMBER | ES_RIGHT),                              \
        Spin(IDC_ANALOG_DECIMALS_SPIN, 134, (y), 10, 13),                                                   \
        EditText(IDC_ANALOG_DECIMALS_EXAMPLE, 152, (y) + 2, 60, 9, ES_READONLY).WithoutStyle(WS_BORDER | WS_TABSTOP)

// The shared block ends inside the resolution radio group, so the first control after it has to
// carry Group; here that is the threshold box. Without it the controls that follow would belong to
// the radio buttons' group and arrow keys could move into them. The same holds for the other pages
// built on the block. On and Off each have a label with its own id and a separate Reference
// button, so the texts can be changed and the two sources told apart.
const DlgItemTemplate kAnalogComparator[] = {
    QF_MEASURING_GROUP,
    GroupBox(u"Threshold", IDC_ANALOG_THRESHOLD_GROUP, 7, 106, 286, 46).Group(),
    LText(u"On", IDC_ANALOG_ON_LABEL, 14, 120, 90, 9),
    EditText(IDC_ANALOG_ON, 106, 118, 60, 13, kNumberEdit),
    Spin(IDC_ANALOG_ON_SPIN, 156, 118, 10, 13),
    PushButton(u"Reference", IDC_ANALOG_ON_REFERENCE, 172, 117, 48, 14),
    LText(u"Off", IDC_ANALOG_OFF_LABEL, 14, 136, 90, 9),
    EditText(IDC_ANALOG_OFF, 106, 134, 60, 13, kNumberEdit),
    Spin(IDC_ANALOG_OFF_SPIN, 156, 134, 10, 13),
    PushButton(u"Reference", IDC_ANALOG_OFF_REFERENCE, 172, 133, 48, 14),
    QF_DECIMALS_ROW(158),
    CheckBox(u"Retentivity", IDC_PAGE_RETENTIVITY, 10, 178, 100, 10),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 192, 100, 10),
};
// The height follows from the free strip at the bottom: the last check box starts at 192 and is 10
// high, so it ends at 202, and 16 more units give 218. A row added below the decimals has to move
// the check boxes down and raise this number by the same amount, or the live value box will cover
// them. The unit and resolution boxes, at 76 to 102, are created hidden but keep their place above
// the threshold box at 106.
QF_DIALOG_TEMPLATE(kAnalogComparatorPage, {IDD_PAGE_ANALOG_COMPARATOR, kPageStyle, 0, 0, 300, 218, u"Parameter",
                                           kAnalogComparator, std::size(kAnalogComparator)});

// The ramp: the two levels in an untitled group, then its own three values.
const DlgItemTemplate kAnalogRamp[] = {
    QF_MEASURING_GROUP,
    GroupBox(nullptr, IDC_ANALOG_THRESHOLD_GROUP, 7, 106, 286, 46).Group(),
    LText(u"Level1(L1)", IDC_ANALOG_ON_LABEL, 14, 120, 90, 9),
    EditText(IDC_ANALOG_ON, 106, 118, 60, 13, kNumberEdit),
    Spin(IDC_ANALOG_ON_SPIN, 156, 118, 10, 13),
    PushButton(u"Reference", IDC_ANALOG_ON_REFERENCE, 172, 117, 48, 14),
    LText(u"Level2(L2)", IDC_ANALOG_OFF_LABEL, 14, 136, 90, 9),
    EditText(IDC_ANALOG_OFF, 106, 134, 60, 13, kNumberEdit),
    Spin(IDC_ANALOG_OFF_SPIN, 156, 134, 10, 13),
    PushButton(u"Reference", IDC_ANALOG_OFF_REFERENCE, 172, 133, 48, 14),
    LText(u"Speed of change", 0xFFFF, 10, 160, 92, 9),
    EditText(IDC_RAMP_SPEED, 106, 158, 60, 13, kNumberEdit),
    Spin(IDC_RAMP_SPEED_SPIN, 156, 158, 10, 13),
    LText(u"Steps/second", 0xFFFF, 172, 160, 70, 9),
    LText(u"Largest output value", 0xFFFF, 10, 176, 92, 9),
    EditText(IDC_RAMP_LARGEST, 106, 174, 60, 13, kNumberEdit),
    Spin(IDC_RAMP_LARGEST_SPIN, 156, 174, 10, 13),
    LText(u"Start/Stop offset", 0xFFFF, 10, 192, 92, 9),
    EditText(IDC_RAMP_START_STOP, 106, 190, 60, 13, kNumberEdit),
    Spin(IDC_RAMP_START_STOP_SPIN, 156, 190, 10, 13),
    LText(u"(100ms)", 0xFFFF, 172, 192, 50, 9),
    QF_DECIMALS_ROW(210),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 230, 100, 10),
};
// L1 and L2 sit on the ids and positions that the comparator uses for On and Off, so code for
// those two fields and their Reference buttons can serve both pages. The labels of the three ramp
// rows use 0xFFFF and therefore can't be reached one by one; a label that has to change at run
// time needs an id first. Rows follow at 158, 174 and 190, each label 2 units lower than its edit
// to line up the text. The last row ends at 240, and the 16 free units make 256.
QF_DIALOG_TEMPLATE(kAnalogRampPage, {IDD_PAGE_ANALOG_RAMP, kPageStyle, 0, 0, 300, 256, u"Parameter", kAnalogRamp,
                                     std::size(kAnalogRamp)});

// The PI controller: set value and manual output, the parameter set with KC,
// TI and the direction.
const DlgItemTemplate kPI[] = {
    QF_MEASURING_GROUP,
    GroupBox(u"Set value(SP)", IDC_ANALOG_THRESHOLD_GROUP, 7, 106, 140, 30).Group(),
    EditText(IDC_ANALOG_ON, 14, 118, 60, 13, kNumberEdit),
    Spin(IDC_ANALOG_ON_SPIN, 64, 118, 10, 13),
    PushButton(u"Reference", IDC_ANALOG_ON_REFERENCE, 90, 117, 50, 14),
    GroupBox(u"Manual output(Mq)", IDC_PI_MQ_GROUP, 153, 106, 140, 30).Group(),
    EditText(IDC_ANALOG_OFF, 160, 118, 60, 13, kNumberEdit),
    Spin(IDC_ANALOG_OFF_SPIN, 210, 118, 10, 13),
    PushButton(u"Reference", IDC_ANALOG_OFF_REFERENCE, 236, 117, 50, 14),
    LText(u"Parameter set", 0xFFFF, 10, 144, 60, 9),
    ComboBox(IDC_PI_PARAMETER_SET, 75, 142, 110, 100)
        .Items(u"Temperature fast\nTemperature slow\nPressure 1\nPressure 2\nFull level 1\nFull level 2\nUser defined"),
    LText(u"Controller amplification(KC)", IDC_PI_KC_LABEL, 10, 162, 120, 9),
    EditText(IDC_PI_KC, 134, 160, 40, 13, kNumberEdit),
    Spin(IDC_PI_KC_SPIN, 174, 160, 10, 13, UDS_ARROWKEYS),
    CheckBox(u"Intergration time(TI)", IDC_PI_INTEGRATION, 10, 178, 120, 10),
    EditText(IDC_PI_TI_MINUTES, 134, 176, 28, 13, ES_NUMBER | ES_RIGHT),
    Spin(IDC_PI_TI_MINUTES_SPIN, 152, 176, 10, 13),
    CText(u":", IDC_PI_TI_COLON, 163, 178, 6, 9),
    EditText(IDC_PI_TI_SECONDS, 170, 176, 28, 13, ES_NUMBER | ES_RIGHT),
    Spin(IDC_PI_TI_SECONDS_SPIN, 188, 176, 10, 13),
    LText(u"Minutes(m:s)", IDC_PI_TI_UNIT, 204, 178, 70, 9),
    LText(u"Direction(Dir)", IDC_PI_DIRECTION_LABEL, 10, 194, 80, 9),
    RadioButton(u"Upwords(+)", IDC_PI_UPWARDS, 92, 193, 72, 10).Group().TabStop(),
    RadioButton(u"Downwords(-)", IDC_PI_DOWNWARDS, 168, 193, 80, 10),
    QF_DECIMALS_ROW(210),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 230, 100, 10),
    CheckBox(u"Retentivity", IDC_PAGE_RETENTIVITY, 134, 230, 100, 10).Disabled(),
};
// The set value and the manual output use the On and Off ids. The direction buttons form a group
// of their own: Group on the first one opens it, and the Group on the label of the decimals row
// closes it, so that row can't lose the flag without drawing its fields into the group. The KC
// spin stands beside its edit, 134 + 40 = 174, and passes only UDS_ARROWKEYS, so stepping the
// value is left to the code. Retentivity starts greyed out and stays so until code enables it.
// "User defined" is the last parameter set, at index 6.
QF_DIALOG_TEMPLATE(kPIPage, {IDD_PAGE_PI, kPageStyle, 0, 0, 300, 256, u"Parameter", kPI, std::size(kPI)});

// The PWM: the input range of the pulse width, the high-speed output and the
// periodic time, typed or taken from another block.
const DlgItemTemplate kPWM[] = {
    QF_MEASURING_GROUP,
    GroupBox(u"Threshold", IDC_ANALOG_THRESHOLD_GROUP, 7, 106, 286, 46).Group(),
    LText(u"Range Min:", IDC_ANALOG_ON_LABEL, 14, 120, 90, 9),
    EditText(IDC_ANALOG_ON, 106, 118, 60, 13, kNumberEdit),
    Spin(IDC_ANALOG_ON_SPIN, 156, 118, 10, 13),
    LText(u"Range Max:", IDC_ANALOG_OFF_LABEL, 14, 136, 90, 9),
    EditText(IDC_ANALOG_OFF, 106, 134, 60, 13, kNumberEdit),
    Spin(IDC_ANALOG_OFF_SPIN, 156, 134, 10, 13),
    GroupBox(u"High Speed Out", IDC_PWM_OUTPUT_GROUP, 7, 156, 70, 30).Group(),
    ComboBox(IDC_PWM_OUTPUT, 14, 168, 56, 80).Items(u"Q0\nQ1\nQ2\nQ3\nDisable"),
    GroupBox(u"Periodic time", IDC_TIME_GROUP, 83, 156, 210, 30),
    EditText(IDC_TIME_WHOLE, 90, 168, 26, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_TIME_WHOLE_SPIN, 106, 168, 10, 13),
    CText(u":", IDC_PWM_TIME_COLON, 117, 170, 6, 9),
    EditText(IDC_TIME_FRACTION, 124, 168, 26, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_TIME_FRACTION_SPIN, 140, 168, 10, 13),
    ComboBox(IDC_TIME_BASE, 154, 168, 92, 60).Items(u"Hours(h:m)\nMinutes(m:s)\nSeconds(s:1/100s)"),
    PushButton(u"Reference", IDC_TIME_REFERENCE, 249, 167, 40, 14),
    QF_DECIMALS_ROW(194),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 214, 100, 10),
};
// The two time fields take their meaning from the base list, so they can't be read without it: 2
// and 30 are 2 h 30 min under Hours, 2 min 30 s under Minutes, and 2.30 s under Seconds. ES_NUMBER
// keeps out signs and letters but not a value too large for its unit, such as 75 minutes. In the
// output list the index matches the number of the output, Q0 being 0 and Q3 being 3, while Disable
// is 4; an entry put in front would shift them. Range Min and Range Max have no Reference button
// here, so only the periodic time offers one.
QF_DIALOG_TEMPLATE(kPWMPage, {IDD_PAGE_PWM, kPageStyle, 0, 0, 300, 240, u"Parameter", kPWM, std::size(kPWM)});

} // namespace
