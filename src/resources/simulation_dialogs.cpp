// Dialog templates and icons of the simulation: the Simulation Control,
// Inputs and Outputs bars, the two value popups, the Set Clock dialog and the
// Simulation page of the block properties.
#include "simulation/simulation_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

namespace {
using namespace dlg;

#include "resources/sim_images.inc"

// Describes the simulation's windows as static tables and registers the icons that go with them.
// Each control array is followed by a template that gives it an id, a style and a size: the bars
// are child windows, the two value windows are bordered popups, and the clock dialog and property
// page use the common styles. Image buttons are created without a caption, so their pictures have
// to be set by the code that opens the window. Several ids recur between the value popups and the
// Simulation page, so lookups must start from the right window.
constexpr UINT kStatic = 0xFFFF;
// WS_CHILD means a bar can exist only inside a parent window; it has no frame or title of its own.
constexpr DWORD kBarStyle = DS_SHELLFONT | WS_CHILD;
constexpr DWORD kPopupStyle = DS_SHELLFONT | WS_POPUP | WS_BORDER;
// Push-like image buttons and image check boxes.
constexpr DlgItemTemplate ImageButton(UINT id, int x, int y, int cx, int cy)
{
    return PushButton(nullptr, id, x, y, cx, cy);
}
// BS_PUSHLIKE draws the check box as a button that stays pressed while checked, and
// BS_AUTOCHECKBOX flips the state on a click without any handler code.
constexpr DlgItemTemplate ImageCheck(UINT id, int x, int y, int cx, int cy)
{
    return Control(nullptr, id, DlgClass::Button, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP, x, y, cx, cy);
}

// Three controls share the place at x = 88: the cycle edit is visible at first, while the count
// text and the time edit start hidden. Code that shows one of them has to hide the others, or they
// overlap. The image controls stand 17 units apart and are 15 wide.
const DlgItemTemplate kSimControlItems[] = {
    ImageCheck(IDC_SIM_POWER, 2, 2, 15, 13),
    ImageButton(IDC_SIM_START, 19, 2, 15, 13),
    ImageButton(IDC_SIM_STOP, 36, 2, 15, 13),
    ImageButton(IDC_SIM_SUSPEND, 53, 2, 15, 13),
    ImageButton(IDC_SIM_STEP, 70, 2, 15, 13),
    LText(u"", IDC_SIM_COUNT, 88, 4, 40, 10, SS_SUNKEN).Hidden(),
    EditText(IDC_SIM_CYCLES, 88, 2, 32, 13, ES_RIGHT | ES_AUTOHSCROLL),
    EditText(IDC_SIM_TIME, 88, 2, 32, 13, ES_AUTOHSCROLL).Hidden(),
    ComboBox(IDC_SIM_UNIT, 122, 2, 46, 60).Items(u"Cycles\ns\nm\nh"),
    ImageCheck(IDC_SIM_SET_CLOCK, 170, 2, 15, 13),
    LText(u"", IDC_SIM_TIME_OF_DAY, 188, 4, 60, 10),
};
QF_DIALOG_TEMPLATE(kSimControl, {IDD_SIM_CONTROL, kBarStyle, 0, 0, 250, 17, u"Simulation Control", kSimControlItems,
                                 std::size(kSimControlItems)});

// The bar starts with nothing but the "<<" button. The inputs bar uses the same button id, so a
// handler has to tell the bars apart by their window.
const DlgItemTemplate kOutputBarItems[] = {PushButton(u"<<", IDC_BAR_MORE, 0, 0, 10, 24)};
QF_DIALOG_TEMPLATE(kOutputBar, {IDD_OUTPUT_BAR, kBarStyle, 0, 0, 300, 24, u"Outputs", kOutputBarItems,
                                std::size(kOutputBarItems)});
const DlgItemTemplate kInputBarItems[] = {PushButton(u"<<", IDC_BAR_MORE, 0, 0, 10, 24)};
QF_DIALOG_TEMPLATE(kInputBar, {IDD_INPUT_BAR, kBarStyle, 0, 0, 300, 24, u"Inputs", kInputBarItems,
                               std::size(kInputBarItems)});

// The interval is typed in steps of 10 ms, so an entry of 50 means 500 ms.
const DlgItemTemplate kMonitorBarItems[] = {
    EditText(IDC_MONITOR_INTERVAL, 2, 2, 22, 13, ES_RIGHT | ES_AUTOHSCROLL),
    LText(u"x 10ms", kStatic, 26, 4, 26, 10),
    ImageButton(IDC_MONITOR, 54, 2, 15, 13),
    ImageButton(IDC_MONITOR_MESSAGE_TEXT, 71, 2, 15, 13),
};
QF_DIALOG_TEMPLATE(kMonitorBar, {IDD_MONITOR_BAR, kBarStyle, 0, 0, 90, 17, u"Monitor Control", kMonitorBarItems,
                                 std::size(kMonitorBarItems)});

// The end labels carry ids so that their texts can be replaced; the Simulation page uses the same
// two ids for its minimum and maximum labels.
const DlgItemTemplate kSliderItems[] = {
    RText(u"Min", IDC_SIM_MIN_LABEL, 2, 5, 24, 9),
    Slider(IDC_SIM_SLIDER, 28, 2, 90, 15),
    LText(u"Max", IDC_SIM_MAX_LABEL, 120, 5, 24, 9),
};
QF_DIALOG_TEMPLATE(kSlider, {IDD_SIM_VALUE_SLIDER, kPopupStyle, 0, 0, 146, 19, u"", kSliderItems,
                             std::size(kSliderItems)});

const DlgItemTemplate kValueEntryItems[] = {
    LText(u"Current Value", IDC_SIM_VALUE_LABEL, 3, 5, 46, 9),
    EditText(IDC_SIM_VALUE, 50, 3, 40, 13, ES_RIGHT | ES_AUTOHSCROLL),
    Spin(IDC_SIM_VALUE_SPIN, 90, 3, 10, 13),
};
QF_DIALOG_TEMPLATE(kValueEntry, {IDD_SIM_VALUE_ENTRY, kPopupStyle, 0, 0, 104, 19, u"", kValueEntryItems,
                                 std::size(kValueEntryItems)});

// DTS_UPDOWN gives both fields arrows, so the date has no drop-down calendar. SS_NOPREFIX shows an
// ampersand as it is instead of underlining the next letter.
const DlgItemTemplate kSimClockItems[] = {
    LText(u"Date", kStatic, 8, 10, 30, 9),
    DateTime(IDC_CLOCK_DATE, 40, 8, 80, 13, DTS_SHORTDATEFORMAT | DTS_UPDOWN),
    LText(u"Time", kStatic, 8, 28, 30, 9),
    DateTime(IDC_CLOCK_TIME, 40, 26, 80, 13, DTS_TIMEFORMAT | DTS_UPDOWN),
    LText(u"", IDC_CLOCK_TEXT, 8, 46, 170, 9, SS_NOPREFIX),
    CheckBox(u"Apply values immediately", IDC_CLOCK_IMMEDIATE, 8, 60, 120, 10),
    DefPushButton(u"OK", IDOK, 130, 8, 50, 14),
    PushButton(u"Cancel", IDCANCEL, 130, 26, 50, 14),
    PushButton(u"Apply", IDC_CLOCK_APPLY, 130, 76, 50, 14),
};
QF_DIALOG_TEMPLATE(kSimClock, {IDD_SIM_CLOCK, kDialogStyle, 0, 0, 188, 96, u"Set Clock", kSimClockItems,
                               std::size(kSimClockItems)});

// The Group mark on the first radio and the next one on the range check box enclose the four
// radios, so Frequency excludes the other three although it stands in a second column. A control
// with a Group mark inserted between them would split the choice.
const DlgItemTemplate kSimPageItems[] = {
    GroupBox(u"Behaviour", kStatic, 7, 7, 200, 52),
    RadioButton(u"Switch", IDC_SIM_SWITCH, 14, 18, 90, 10, WS_TABSTOP).Group(),
    RadioButton(u"Momentary PushButton(make)", IDC_SIM_MAKE, 14, 30, 120, 10),
    RadioButton(u"Momentary PushButton(break)", IDC_SIM_BREAK, 14, 42, 120, 10),
    RadioButton(u"Frequency", IDC_SIM_FREQUENCY, 140, 18, 60, 10),
    CheckBox(u"Automatic Range Of Values", IDC_SIM_AUTO_RANGE, 14, 66, 130, 10).Group(),
    LText(u"Current Value", IDC_SIM_VALUE_LABEL, 14, 82, 60, 9),
    EditText(IDC_SIM_VALUE, 80, 80, 44, 13, ES_RIGHT | ES_AUTOHSCROLL),
    Spin(IDC_SIM_VALUE_SPIN, 124, 80, 10, 13),
    LText(u"Minimum Value", IDC_SIM_MIN_LABEL, 14, 100, 60, 9),
    EditText(IDC_SIM_MIN, 80, 98, 44, 13, ES_RIGHT | ES_AUTOHSCROLL),
    Spin(IDC_SIM_MIN_SPIN, 124, 98, 10, 13),
    LText(u"Maximum Value", IDC_SIM_MAX_LABEL, 14, 118, 60, 9),
    EditText(IDC_SIM_MAX, 80, 116, 44, 13, ES_RIGHT | ES_AUTOHSCROLL),
    Spin(IDC_SIM_MAX_SPIN, 124, 116, 10, 13),
};
QF_DIALOG_TEMPLATE(kSimPage, {IDD_SIM_PAGE, kPageStyle, 0, 0, 220, 140, u"Simulation", kSimPageItems,
                              std::size(kSimPageItems)});

const AfxResourceRegistrar g_registrar([] {
    // The size has to be passed in, because inside the lambda the picture is a mere pointer.
    // Subtracting one drops the terminating zero of the string.
    const auto icon = [](UINT id, const char* xpm, size_t size) {
        AfxRegisterImage(kImageIcon, id, reinterpret_cast<const BYTE*>(xpm), size - 1);
    };
// The id is both the resource number and part of the array's name: 176 gives icon(176, kXpmSim176,
// sizeof kXpmSim176). Pasting happens before macro expansion, so the argument must be a literal
// number, not a named constant.
#define QF_SIM_ICON(id) icon(id, kXpmSim##id, sizeof kXpmSim##id)
    QF_SIM_ICON(176);
    QF_SIM_ICON(177);
    QF_SIM_ICON(184);
    QF_SIM_ICON(186);
    QF_SIM_ICON(187);
    QF_SIM_ICON(188);
    QF_SIM_ICON(191);
    QF_SIM_ICON(192);
    QF_SIM_ICON(196);
    QF_SIM_ICON(197);
    QF_SIM_ICON(198);
    QF_SIM_ICON(199);
    QF_SIM_ICON(200);
    QF_SIM_ICON(204);
    QF_SIM_ICON(209);
    // The ids have gaps, here from 209 to 872, so each picture is listed by itself instead of in a
    // loop.
    QF_SIM_ICON(872);
    QF_SIM_ICON(874);
    QF_SIM_ICON(879);
    QF_SIM_ICON(880);
#undef QF_SIM_ICON
});

} // namespace
