// Templates of the program's Properties pages (General, Parameter, Protect,
// Hardware) and of the analog outputs' "Fixed value" and "Value range type"
// dialogs.
#include "resources/progprops_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

// Lays out four property pages and two dialogs that set all analog outputs at once. The pages have
// no OK or Cancel button of their own; the two dialogs do. Both dialogs draw the same grid of 32
// outputs through QF_AQ_HEADER and QF_AQ_ROW, and differ in the function that makes each field and
// in the first id. Many ids are written as a base plus an offset, so the numbers after such a base
// have to stay consecutive and free. Here that holds for the five labels after Creator and for the
// second and third version fields.
const DlgItemTemplate kGeneral[] = {
    LText(u"Creator:", IDC_GEN_CREATOR_LABEL, 16, 15, 57, 9),
    EditText(IDC_GEN_CREATOR, 80, 13, 220, 14, ES_AUTOHSCROLL),
    LText(u"Project Name:", IDC_GEN_CREATOR_LABEL + 1, 16, 42, 57, 9),
    EditText(IDC_GEN_PROJECT, 80, 40, 220, 14, ES_AUTOHSCROLL),
    LText(u"Installation Name:", IDC_GEN_CREATOR_LABEL + 2, 16, 69, 62, 9),
    EditText(IDC_GEN_INSTALLATION, 80, 67, 220, 14, ES_AUTOHSCROLL),
    LText(u"Customer:", IDC_GEN_CREATOR_LABEL + 3, 16, 96, 57, 9),
    EditText(IDC_GEN_CUSTOMER, 80, 94, 220, 14, ES_AUTOHSCROLL),
    LText(u"Diagram no.:", IDC_GEN_CREATOR_LABEL + 4, 16, 123, 57, 9),
    EditText(IDC_GEN_DIAGRAM, 80, 121, 220, 14, ES_AUTOHSCROLL),
    LText(u"Checked:", IDC_GEN_CREATOR_LABEL + 5, 16, 150, 57, 9),
    EditText(IDC_GEN_CHECKED, 80, 148, 220, 14, ES_AUTOHSCROLL),
    LText(u"Version:", IDC_GEN_VERSION_LABEL, 16, 179, 57, 9),
    EditText(IDC_GEN_VERSION1, 80, 177, 26, 14, ES_AUTOHSCROLL),
    EditText(IDC_GEN_VERSION1 + 1, 122, 177, 26, 14, ES_AUTOHSCROLL),
    EditText(IDC_GEN_VERSION1 + 2, 164, 177, 26, 14, ES_AUTOHSCROLL),
    CheckBox(u"Show at new file", IDC_GEN_SHOW_AT_NEW, 80, 210, 120, 10),
};
QF_DIALOG_TEMPLATE(kGeneralPage, {IDD_PROG_GENERAL, kPageStyle, 0, 0, 316, 247, u"General", kGeneral,
                                  std::size(kGeneral)});

// The degree sign is a small letter o placed 5 units above the C beside it, with 1196 and 1198 for
// the High row and 1197 and 1199 for the Low row. The Low row repeats the High row 22 units
// further down, so move all its parts together. The limits are plain edit fields without
// ES_NUMBER, which lets a minus sign or decimal point be typed but leaves all checking to code.
const DlgItemTemplate kProtect[] = {
    LText(u"This data is transferred with the user program to the device.", IDC_PROG_TRANSFER_NOTE, 10, 8, 296, 9),
    GroupBox(u"Temperature Protect point", IDC_PROT_TEMP_GROUP, 7, 24, 180, 62),
    LText(u"High", IDC_PROT_HIGH_LABEL, 16, 41, 40, 9),
    EditText(IDC_PROT_HIGH, 60, 39, 60, 13, ES_AUTOHSCROLL),
    LText(u"o", 1196, 124, 36, 6, 8),
    LText(u"C", 1198, 129, 41, 10, 9),
    LText(u"Low", IDC_PROT_LOW_LABEL, 16, 63, 40, 9),
    EditText(IDC_PROT_LOW, 60, 61, 60, 13, ES_AUTOHSCROLL),
    LText(u"o", 1197, 124, 58, 6, 8),
    LText(u"C", 1199, 129, 63, 10, 9),
    GroupBox(u"", IDC_PROT_COPY_GROUP, 7, 94, 180, 30),
    CheckBox(u"Copy Protect", IDC_PROT_COPY, 16, 106, 120, 10),
};
QF_DIALOG_TEMPLATE(kProtectPage, {IDD_PROG_PROTECT, kPageStyle, 0, 0, 316, 247, u"Protect", kProtect,
                                  std::size(kProtect)});

// The inputs are not numbered from one base: I0 has its own id, and input n from 1 to 7 is
// IDC_PAR_I1 + n - 1, so I7 is IDC_PAR_I1 + 6. A loop over the eight boxes has to treat I0
// separately. The analog inputs do run from one base, AI3 being IDC_PAR_AI_RANGE0 + 3. List
// positions carry the meaning: Redundancy gives None 0, Master 1, Slave 2, and an input range
// gives 0-20 mA / 0-10V 0 and 4-20 mA 1.
const DlgItemTemplate kParameter[] = {
    LText(u"This data is transferred with the user program to the device.", IDC_PROG_TRANSFER_NOTE, 7, 5, 302, 9),
    GroupBox(u"Program Password(Reused by TD)", IDC_PAR_PASSWORD_GROUP, 7, 17, 150, 82),
    LText(u"Program Name :", IDC_PAR_NAME_LABEL, 12, 30, 82, 9),
    EditText(IDC_PAR_PROGRAM_NAME, 96, 28, 56, 13, ES_AUTOHSCROLL),
    LText(u"Current password:", IDC_PAR_PASSWORD_LABEL, 12, 47, 82, 9),
    EditText(IDC_PAR_PASSWORD, 96, 45, 56, 13, ES_AUTOHSCROLL | ES_PASSWORD),
    LText(u"New Password:", IDC_PAR_NEW_LABEL, 12, 64, 82, 9),
    EditText(IDC_PAR_NEW_PASSWORD, 96, 62, 56, 13, ES_AUTOHSCROLL | ES_PASSWORD),
    LText(u"Repeat New Password:", IDC_PAR_REPEAT_LABEL, 12, 81, 82, 9),
    EditText(IDC_PAR_REPEAT_PASSWORD, 96, 79, 56, 13, ES_AUTOHSCROLL | ES_PASSWORD),
    GroupBox(u"Redundancy", IDC_PAR_REDUNDANCY_GROUP, 7, 102, 150, 48),
    ComboBox(IDC_PAR_REDUNDANCY, 12, 114, 80, 60).Items(u"None\nMaster\nSlave"),
    LText(u"Synchronizing time", IDC_PAR_SYNC_LABEL, 12, 133, 70, 9),
    EditText(IDC_PAR_SYNC_TIME, 84, 131, 50, 13, ES_AUTOHSCROLL),
    LText(u"ms", IDC_PAR_MS_LABEL, 137, 133, 16, 9),
    GroupBox(u"High Speed Setting", IDC_PAR_SPEED_GROUP, 7, 153, 150, 28),
    CheckBox(u"I0", IDC_PAR_I0, 13, 165, 30, 10),
    CheckBox(u"I1", IDC_PAR_I1, 48, 165, 30, 10),
    CheckBox(u"I2", IDC_PAR_I1 + 1, 83, 165, 30, 10),
    CheckBox(u"I3", IDC_PAR_I1 + 2, 118, 165, 30, 10),
    GroupBox(u"High Speed Setting", IDC_PAR_SPEED_GROUP2, 7, 184, 150, 28),
    CheckBox(u"I4", IDC_PAR_I1 + 3, 13, 196, 30, 10),
    CheckBox(u"I5", IDC_PAR_I1 + 4, 48, 196, 30, 10),
    CheckBox(u"I6", IDC_PAR_I1 + 5, 83, 196, 30, 10),
    CheckBox(u"I7", IDC_PAR_I1 + 6, 118, 196, 30, 10),
    GroupBox(u"Behavior of analog outputs  in STOP mode", IDC_PAR_STOP_GROUP, 163, 17, 146, 50),
    CheckBox(u"All outputs keep the last values", IDC_PAR_KEEP_LAST, 169, 30, 136, 10),
    PushButton(u"Fixed value of all output AQs", IDC_PAR_FIXED_VALUES, 169, 46, 134, 14),
    GroupBox(u"Set analog outputs value range type", IDC_PAR_OUT_RANGE_GROUP, 163, 70, 146, 32),
    PushButton(u"Value range type of all output AQs", IDC_PAR_RANGE_TYPES, 169, 83, 134, 14),
    GroupBox(u"Set analog inputs value range type", IDC_PAR_IN_RANGE_GROUP, 163, 105, 146, 86),
    LText(u"Value range type:", IDC_PAR_IN_RANGE_LABEL, 169, 117, 130, 9),
    LText(u"AI0", IDC_PAR_AI_LABEL0, 169, 132, 20, 9),
    ComboBox(IDC_PAR_AI_RANGE0, 192, 130, 110, 60).Items(u"0-20 mA / 0-10V\n4-20 mA"),
    LText(u"AI1", IDC_PAR_AI_LABEL0 + 1, 169, 147, 20, 9),
    ComboBox(IDC_PAR_AI_RANGE0 + 1, 192, 145, 110, 60).Items(u"0-20 mA / 0-10V\n4-20 mA"),
    LText(u"AI2", IDC_PAR_AI_LABEL0 + 2, 169, 162, 20, 9),
    ComboBox(IDC_PAR_AI_RANGE0 + 2, 192, 160, 110, 60).Items(u"0-20 mA / 0-10V\n4-20 mA"),
    LText(u"AI3", IDC_PAR_AI_LABEL0 + 3, 169, 177, 20, 9),
    ComboBox(IDC_PAR_AI_RANGE0 + 3, 192, 175, 110, 60).Items(u"0-20 mA / 0-10V\n4-20 mA"),
};
QF_DIALOG_TEMPLATE(kParameterPage, {IDD_PROG_PARAMETER, kPageStyle, 0, 0, 316, 247, u"Parameter", kParameter,
                                    std::size(kParameter)});

// The resource text is an edit control rather than a label so that it can scroll and be selected
// for copying, while ES_READONLY blocks typing. No ES_AUTOHSCROLL is given, so long lines wrap at
// the right edge.
const DlgItemTemplate kHardware[] = {
    GroupBox(u"Select Hardware:", IDC_HW_SELECT_GROUP, 4, 5, 96, 243),
    Tree(IDC_HW_TREE, 7, 17, 88, 226),
    GroupBox(u"Resources", IDC_HW_RESOURCES_GROUP, 104, 5, 216, 243),
    EditText(IDC_HW_RESOURCES, 107, 17, 209, 226, ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL),
};
// Larger than the other three pages, 331 by 255 against 316 by 247, to hold groups that reach x
// 320 and y 248.
QF_DIALOG_TEMPLATE(kHardwarePage, {IDD_PROG_HARDWARE, kPageStyle, 0, 0, 331, 255, u"Hardware", kHardware,
                                   std::size(kHardware)});

// The 32 analog outputs: the main module's four, then four on each of seven extensions.
#define QF_AQ_ROW(row, label, first, make)                                                                 \
    LText(label, 0xFFFF, 7, 24 + (row) * 17, 30, 9), make((first) + (row) * 4 + 0, 40, 22 + (row) * 17),  \
        make((first) + (row) * 4 + 1, 40 + 66, 22 + (row) * 17),                                          \
        make((first) + (row) * 4 + 2, 40 + 132, 22 + (row) * 17),                                         \
        make((first) + (row) * 4 + 3, 40 + 198, 22 + (row) * 17)
// The captions start at x 40, 106, 172 and 238, the same 66-unit steps QF_AQ_ROW uses for its
// fields, so a change of spacing has to be made in both macros.
#define QF_AQ_HEADER                                                                                        \
    CText(u"AQ0", 0xFFFF, 40, 8, 62, 9), CText(u"AQ1", 0xFFFF, 106, 8, 62, 9),                              \
        CText(u"AQ2", 0xFFFF, 172, 8, 62, 9), CText(u"AQ3", 0xFFFF, 238, 8, 62, 9)

// Passed by name to QF_AQ_ROW, which calls it with an id and a position. It and RangeCombo have to
// take the same three arguments.
constexpr DlgItemTemplate FixedEdit(UINT id, int x, int y) { return EditText(id, x, y, 40, 13, ES_AUTOHSCROLL); }
// At 62 wide it leaves 4 units before the next column. The items and their order match the analog
// input lists of the Parameter page, so position 1 means 4-20 mA in both places.
constexpr DlgItemTemplate RangeCombo(UINT id, int x, int y) { return ComboBox(id, x, y, 62, 60).Items(u"0-20 mA / 0-10V\n4-20 mA"); }

// Each row gets the same first id, because the macro adds row * 4 plus the column itself. AQ2 of
// Ext.3 is IDC_AQ_FIXED0 + 3 * 4 + 2, or base + 14, at x 172 and y 22 + 3 * 17 = 73. The ids thus
// cover base + 0 to base + 31, with the main module as row 0. The last row ends at y 154, 10 above
// the buttons.
const DlgItemTemplate kFixed[] = {
    QF_AQ_HEADER,
    QF_AQ_ROW(0, u"Main", IDC_AQ_FIXED0, FixedEdit), QF_AQ_ROW(1, u"Ext.1", IDC_AQ_FIXED0, FixedEdit),
    QF_AQ_ROW(2, u"Ext.2", IDC_AQ_FIXED0, FixedEdit), QF_AQ_ROW(3, u"Ext.3", IDC_AQ_FIXED0, FixedEdit),
    QF_AQ_ROW(4, u"Ext.4", IDC_AQ_FIXED0, FixedEdit), QF_AQ_ROW(5, u"Ext.5", IDC_AQ_FIXED0, FixedEdit),
    QF_AQ_ROW(6, u"Ext.6", IDC_AQ_FIXED0, FixedEdit), QF_AQ_ROW(7, u"Ext.7", IDC_AQ_FIXED0, FixedEdit),
    DefPushButton(u"OK", IDOK, 184, 164, 50, 14),
    PushButton(u"Cancel", IDCANCEL, 242, 164, 50, 14),
};
// The width of 306 leaves 6 units after the last column, which ends at 238 + 62 = 300.
QF_DIALOG_TEMPLATE(kFixedValue, {IDD_FIXED_VALUE, kDialogStyle, 0, 0, 306, 184, u"Fixed value", kFixed,
                                 std::size(kFixed)});

// The same grid with lists in place of edit fields, so output n is IDC_AQ_RANGE0 + n here and
// IDC_AQ_FIXED0 + n in the other dialog. AQ3 of Ext.7 is the last, base + 31. Keep the rows of
// both arrays in the same order, or one output number would mean different outputs in the two
// dialogs.
const DlgItemTemplate kRange[] = {
    QF_AQ_HEADER,
    QF_AQ_ROW(0, u"Main", IDC_AQ_RANGE0, RangeCombo), QF_AQ_ROW(1, u"Ext.1", IDC_AQ_RANGE0, RangeCombo),
    QF_AQ_ROW(2, u"Ext.2", IDC_AQ_RANGE0, RangeCombo), QF_AQ_ROW(3, u"Ext.3", IDC_AQ_RANGE0, RangeCombo),
    QF_AQ_ROW(4, u"Ext.4", IDC_AQ_RANGE0, RangeCombo), QF_AQ_ROW(5, u"Ext.5", IDC_AQ_RANGE0, RangeCombo),
    QF_AQ_ROW(6, u"Ext.6", IDC_AQ_RANGE0, RangeCombo), QF_AQ_ROW(7, u"Ext.7", IDC_AQ_RANGE0, RangeCombo),
    DefPushButton(u"OK", IDOK, 184, 164, 50, 14),
    PushButton(u"Cancel", IDCANCEL, 242, 164, 50, 14),
};
// The same size as the fixed value dialog, since the grid and the buttons are in the same places.
QF_DIALOG_TEMPLATE(kValueRange, {IDD_VALUE_RANGE, kDialogStyle, 0, 0, 306, 184, u"Value range type", kRange,
                                 std::size(kRange)});

} // namespace
