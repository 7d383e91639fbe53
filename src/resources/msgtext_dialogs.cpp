// Templates of the message-text dialogs: Message Text Setting (File >
// Message Text Settings), Bar Graph Setting (bar graph, scope and pointer),
// Scale time setting and the special-character picker, with the scope
// picture of the colour button and the scope button.
#include "resources/msgtext_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <cstring>
#include <iterator>

using namespace dlg;

namespace {

// A scope: a screen with its trace, for the scope button and its colour.
const char kXpmScope[] = "/* XPM */\n"
                         "static const char* image[] = {\n"
                         "\"16 16 5 1\",\n"
                         "\". c None\",\n"
                         "\"k c #303030\",\n"
                         "\"s c #102010\",\n"
                         "\"d c #305030\",\n"
                         "\"g c #40FF40\",\n"
                         "\"................\",\n"
                         "\"kkkkkkkkkkkkkkkk\",\n"
                         "\"kssssssssssssssk\",\n"
                         "\"ksssssssdssssssk\",\n"
                         "\"kssggssssssssggk\",\n"
                         "\"kssgsgssdsssgssk\",\n"
                         "\"ksgsssgsssssgssk\",\n"
                         "\"kdgdsdgdddsgsdsk\",\n"
                         "\"kgsssssgsssgsssk\",\n"
                         "\"kssssssgdsgssssk\",\n"
                         "\"ksssssssggsssssk\",\n"
                         "\"ksssssssdssssssk\",\n"
                         "\"kssssssssssssssk\",\n"
                         "\"kkkkkkkkkkkkkkkk\",\n"
                         "\"....k......k....\",\n"
                         "\"..kkkkkkkkkkkk..\",\n"
                         "};\n";
// The picture is passed as a pointer to static text with its length, so the pointer stays valid
// for the whole run. strlen leaves out the closing zero. The XPM header "16 16 5 1" states width,
// height, number of colours and characters per pixel, and must be kept in step with the colour
// lines and rows when the picture is edited.
const AfxResourceRegistrar g_icon([] {
    AfxRegisterImage(kImageIcon, IDI_MTS_COLOR, reinterpret_cast<const BYTE*>(kXpmScope), std::strlen(kXpmScope));
});

// The two Default buttons form one radio group, as only the first has WS_GROUP, although the
// controls of the second set stand between them. Marking the second as well would split them, and
// both sets could then be the default. The line-by-line time starts disabled together with its
// spin, so code has to switch both. The scope time counts units of 10 ms, so 50 stands for 500 ms.
const DlgItemTemplate kMsgTxtSetting[] = {
    GroupBox(u"Language setting", IDC_MTS_LANGUAGE_GROUP, 7, 5, 290, 62),
    LText(u"Character Set1", IDC_MTS_CHARSET1_LABEL, 14, 20, 60, 9),
    ComboBox(IDC_MTS_CHARSET1, 78, 18, 60, 60).Items(u"SC\nTC\nOthers"),
    RadioButton(u"Default", IDC_MTS_DEFAULT1, 146, 19, 50, 10, WS_GROUP | WS_TABSTOP),
    LText(u"Character Set2", IDC_MTS_CHARSET2_LABEL, 14, 42, 60, 9),
    ComboBox(IDC_MTS_CHARSET2, 78, 40, 60, 60).Items(u"SC\nTC\nOthers"),
    RadioButton(u"Default", IDC_MTS_DEFAULT2, 146, 41, 50, 10),
    GroupBox(u"Supporting Language", IDC_MTS_SUPPORT_GROUP, 7, 70, 290, 42),
    LText(u"CS1:", IDC_MTS_CS1_LABEL, 14, 83, 20, 9),
    LText(u"", IDC_MTS_CS1_TEXT, 36, 83, 255, 9),
    LText(u"CS2:", IDC_MTS_CS2_LABEL, 14, 97, 20, 9),
    LText(u"", IDC_MTS_CS2_TEXT, 36, 97, 255, 9),
    GroupBox(u"Ticker Timer Setting", IDC_MTS_TICKER_GROUP, 7, 115, 290, 42),
    LText(u"Character by character", IDC_MTS_CHAR_LABEL, 14, 130, 80, 9),
    EditText(IDC_MTS_CHAR_TIME, 96, 128, 40, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_MTS_CHAR_TIME_SPIN, 136, 128, 10, 13),
    LText(u"Line by line", IDC_MTS_LINE_LABEL, 160, 130, 60, 9),
    EditText(IDC_MTS_LINE_TIME, 222, 128, 50, 13, ES_RIGHT | ES_NUMBER).Disabled(),
    Spin(IDC_MTS_LINE_TIME_SPIN, 272, 128, 10, 13).Disabled(),
    LText(u"Analog input filter timer", IDC_MTS_FILTER_LABEL, 14, 166, 100, 9),
    ComboBox(IDC_MTS_FILTER, 118, 164, 50, 80).Items(u"100\n200\n400\n800\n1000"),
    LText(u"ms", IDC_MTS_FILTER_UNIT, 172, 166, 14, 9),
    LText(u"Scope time setting", IDC_MTS_SCOPE_LABEL, 14, 186, 100, 9),
    EditText(IDC_MTS_SCOPE_TIME, 118, 184, 40, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_MTS_SCOPE_TIME_SPIN, 158, 184, 10, 13),
    LText(u"(10ms)", IDC_MTS_SCOPE_UNIT, 172, 186, 40, 9),
    LText(u"Modify scope color", IDC_MTS_COLOR_LABEL, 14, 206, 100, 9),
    PushButton(u"", IDC_MTS_COLOR, 118, 202, 24, 18),
    DefPushButton(u"OK", IDOK, 121, 228, 54, 14),
    PushButton(u"Cancel", IDCANCEL, 182, 228, 54, 14),
    PushButton(u"Help", 9, 243, 228, 54, 14),
};
// The two supporting-language texts are created empty and are 255 units wide, ending at 291 inside
// their box; a longer list of languages needs a wider dialog or a second line.
QF_DIALOG_TEMPLATE(kMsgTxtSettingDlg, {IDD_MSGTXT_SETTING, kDialogStyle, 0, 0, 304, 248, u"Message Text Setting",
                                       kMsgTxtSetting, std::size(kMsgTxtSetting)});

// The hidden controls overlap the visible ones: the direction buttons start at y 103 and the width
// edit at y 106 in the same columns. Showing them therefore also means moving the rows. The
// minimum and maximum edits omit ES_NUMBER so that a minus sign can be typed, while width and
// height take digits only. The spins for minimum and maximum attach to the edit just before them,
// so nothing may be put between the two.
const DlgItemTemplate kBarGraph[] = {
    LText(u"Block:", IDC_WIDGET_BLOCK_LABEL, 10, 12, 50, 9),
    ComboBox(IDC_WIDGET_BLOCK, 64, 10, 150, 120),
    LText(u"Actual value:", IDC_WIDGET_VALUE_LABEL, 10, 32, 50, 9),
    ComboBox(IDC_WIDGET_VALUE, 64, 30, 150, 100),
    LText(u"MinValue:", IDC_BAR_MIN_LABEL, 10, 52, 50, 9),
    EditText(IDC_BAR_MIN, 64, 50, 50, 13, ES_RIGHT | ES_AUTOHSCROLL),
    Spin(IDC_BAR_MIN_SPIN, 114, 50, 10, 13, UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_SETBUDDYINT),
    LText(u"MaxValue:", IDC_BAR_MAX_LABEL, 10, 72, 50, 9),
    EditText(IDC_BAR_MAX, 64, 70, 50, 13, ES_RIGHT | ES_AUTOHSCROLL),
    Spin(IDC_BAR_MAX_SPIN, 114, 70, 10, 13, UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_SETBUDDYINT),
    GroupBox(u"Bar Property Setting", IDC_BAR_GROUP, 7, 90, 207, 40),
    LText(u"Direction:", IDC_BAR_DIRECTION_LABEL, 14, 104, 40, 9).Hidden(),
    RadioButton(u"Horizontal", IDC_BAR_HORIZONTAL, 56, 103, 50, 10).Hidden(),
    RadioButton(u"Vertical", IDC_BAR_VERTICAL, 110, 103, 50, 10).Hidden(),
    LText(u"Width:", IDC_BAR_WIDTH_LABEL, 14, 108, 40, 9),
    EditText(IDC_BAR_WIDTH, 64, 106, 40, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_BAR_WIDTH_SPIN, 104, 106, 10, 13),
    LText(u"(10ms)", IDC_BAR_UNIT, 118, 108, 40, 9).Hidden(),
    LText(u"Height:", IDC_BAR_HEIGHT_LABEL, 120, 120, 30, 9).Hidden(),
    EditText(IDC_BAR_HEIGHT, 150, 118, 30, 13, ES_RIGHT | ES_NUMBER).Hidden(),
    Spin(IDC_BAR_HEIGHT_SPIN, 180, 118, 10, 13).Hidden(),
    DefPushButton(u"OK", IDOK, 100, 138, 54, 14),
    PushButton(u"Cancel", IDCANCEL, 160, 138, 54, 14),
};
// The height of 158 leaves 6 units below the buttons, which end at 152, so moving the rows apart
// needs a taller dialog.
QF_DIALOG_TEMPLATE(kBarGraphDlg, {IDD_BARGRAPH_SETTING, kDialogStyle, 0, 0, 221, 158, u"Bar Graph Setting", kBarGraph,
                                  std::size(kBarGraph)});

// The block and value rows repeat the ids and positions of the bar graph dialog, so the same code
// can fill both. The three lists are created without entries and stay empty until code fills them;
// the time base list has no default here.
const DlgItemTemplate kScaleTime[] = {
    LText(u"Block:", IDC_WIDGET_BLOCK_LABEL, 10, 12, 50, 9),
    ComboBox(IDC_WIDGET_BLOCK, 64, 10, 150, 120),
    LText(u"Actual value:", IDC_WIDGET_VALUE_LABEL, 10, 32, 50, 9),
    ComboBox(IDC_WIDGET_VALUE, 64, 30, 150, 100),
    LText(u"Time base:", IDC_SCALETIME_BASE_LABEL, 10, 52, 50, 9),
    ComboBox(IDC_SCALETIME_BASE, 64, 50, 150, 80),
    DefPushButton(u"OK", IDOK, 100, 72, 54, 14),
    PushButton(u"Cancel", IDCANCEL, 160, 72, 54, 14),
};
QF_DIALOG_TEMPLATE(kScaleTimeDlg, {IDD_SCALETIME_SETTING, kDialogStyle, 0, 0, 221, 92, u"Scale time setting",
                                   kScaleTime, std::size(kScaleTime)});

// The picker: two rows of five symbol buttons (their texts are set when it opens).
const DlgItemTemplate kSpecialChars[] = {
    PushButton(u"", IDC_SPECIAL_CHAR_FIRST + 0, 0, 0, 11, 12),  PushButton(u"", IDC_SPECIAL_CHAR_FIRST + 1, 11, 0, 11, 12),
    PushButton(u"", IDC_SPECIAL_CHAR_FIRST + 2, 22, 0, 11, 12), PushButton(u"", IDC_SPECIAL_CHAR_FIRST + 3, 33, 0, 11, 12),
    PushButton(u"", IDC_SPECIAL_CHAR_FIRST + 4, 44, 0, 11, 12), PushButton(u"", IDC_SPECIAL_CHAR_FIRST + 5, 0, 12, 11, 12),
    PushButton(u"", IDC_SPECIAL_CHAR_FIRST + 6, 11, 12, 11, 12), PushButton(u"", IDC_SPECIAL_CHAR_FIRST + 7, 22, 12, 11, 12),
    PushButton(u"", IDC_SPECIAL_CHAR_FIRST + 8, 33, 12, 11, 12), PushButton(u"", IDC_SPECIAL_CHAR_FIRST + 9, 44, 12, 11, 12),
};
// The size is exactly that of the buttons, 5 * 11 = 55 by 2 * 12 = 24. Button n stands in column n
// % 5 and row n / 5: number 7 is at (22, 12). There is no caption, OK or Cancel button, so closing
// is up to the code behind it. Dialog units derive from the font, so another font or size than
// Arial 10 changes the size of the cells too.
QF_DIALOG_TEMPLATE(kSpecialCharsDlg, {IDD_SPECIAL_CHARS, DS_SETFONT | WS_POPUP | WS_BORDER, 0, 0, 55, 24, u"",
                                      kSpecialChars, std::size(kSpecialChars), u"Arial", 10});


// I/O status name: the I/O of the element and its two names in a grid of 2 x 8 cells.
const DlgItemTemplate kIOStatusName[] = {
    GroupBox(u"I/O Status Name Setting", 0xFFFF, 7, 7, 236, 50),
    LText(u"Select an input or output:", 0xFFFF, 14, 21, 90, 9),
    ComboBox(IDC_IOSN_TYPE, 110, 19, 126, 120),
    LText(u"Select an I/O:", 0xFFFF, 14, 39, 90, 9),
    ComboBox(IDC_IOSN_NUMBER, 110, 37, 126, 120, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL),
    GroupBox(u"Input status name", 0xFFFF, 7, 62, 236, 56),
    LText(u"Input name for status FALSE", 0xFFFF, 14, 78, 100, 9),
    LText(u"Input name for status TRUE", 0xFFFF, 14, 98, 100, 9),
    Placeholder(IDC_IOSN_GRID, 118, 72, 118, 38, WS_TABSTOP),
    DefPushButton(u"OK", IDOK, 129, 124, 54, 14),
    PushButton(u"Cancel", IDCANCEL, 189, 124, 54, 14),
};
// The number list has CBS_SORT, so entries are ordered as text and "10" comes before "2"; an index
// says nothing about the order of insertion, and the entry has to be identified by its text or
// item data. The placeholder reserves the area and tab position of the name grid. Its two rows, 19
// units each, line up with the FALSE and TRUE labels, so a change of its height means moving those
// as well.
QF_DIALOG_TEMPLATE(kIOStatusNameDlg, {IDD_IOSN, kDialogStyle, 0, 0, 250, 145, u"I/O status name", kIOStatusName,
                                      std::size(kIOStatusName)});

} // namespace
