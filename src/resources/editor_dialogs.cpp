// Dialog templates of the diagram editor: Print Setup and Page Layout.
#include "editor/print_ids.h"

#include "platform/ui/dialog_template.h"

#include <iterator>

namespace {
using namespace dlg;

// Several labels share this value, so a lookup by id could not tell them apart. A label that code
// has to reach needs an id of its own, as IDC_LABEL_HORIZONTAL has.
constexpr UINT kStatic = 0xFFFF; // labels the code never addresses

// Radio buttons whose marks the dialog sets itself.
constexpr DlgItemTemplate PlainRadio(const char16_t* text, UINT id, int x, int y, int cx, int cy)
{
    // BS_RADIOBUTTON, unlike BS_AUTORADIOBUTTON, neither marks the clicked button nor clears its
    // neighbours. WS_TABSTOP is on every such button, so Tab halts at each enabled one.
    return Control(text, id, DlgClass::Button, BS_RADIOBUTTON | WS_TABSTOP, x, y, cx, cy);
}

// Item order is also the tab order, and Group() marks where a radio group starts: the scale
// choices, the paper sizes, the orientations. The WS_GROUP on Setup closes the last one.
// SS_NOPREFIX keeps an ampersand in a printer or paper name visible.
const DlgItemTemplate kPrintSetupItems[] = {
    LText(u"Printer:", kStatic, 10, 10, 42, 10),
    LText(u"", IDC_PRINTER_NAME, 55, 8, 188, 12, SS_NOPREFIX | SS_CENTERIMAGE),
    LText(u"Paper Size:", kStatic, 10, 24, 42, 10),
    LText(u"", IDC_PAPER_NAME, 55, 22, 188, 12, SS_NOPREFIX | SS_CENTERIMAGE),
    GroupBox(u"Scale", kStatic, 7, 40, 118, 70),
    PlainRadio(u"Scale to paper size", IDC_SCALE_TO_PAPER, 14, 53, 104, 10).Group().Disabled(),
    PlainRadio(u"Scale to page size", IDC_SCALE_TO_PAGE, 14, 68, 104, 10),
    PlainRadio(u"Scaling", IDC_SCALING, 14, 83, 44, 10).Disabled(),
    EditText(IDC_PRINT_SCALE, 60, 82, 40, 12, ES_AUTOHSCROLL),
    GroupBox(u"Page size", kStatic, 131, 40, 50, 70),
    PlainRadio(u"A4", IDC_PAPER_A4, 138, 53, 36, 10).Group(),
    PlainRadio(u"A3", IDC_PAPER_A3, 138, 68, 36, 10),
    PlainRadio(u"A2", IDC_PAPER_A2, 138, 83, 36, 10),
    GroupBox(u"Orientation", kStatic, 187, 40, 56, 70),
    PlainRadio(u"Horizontal", IDC_HORIZONTAL, 193, 53, 48, 10).Group(),
    PlainRadio(u"Vertical ", IDC_VERTICAL, 193, 68, 48, 10),
    CheckBox(u"Print parameters", IDC_PRINT_PARAMETERS, 14, 96, 100, 10).Hidden(),
    PushButton(u"Setup...", IDC_PRINT_SETUP_BUTTON, 7, 120, 50, 14, WS_GROUP),
    DefPushButton(u"OK", IDOK, 137, 120, 50, 14),
    PushButton(u"Cancel", IDCANCEL, 193, 120, 50, 14),
};
// Coordinates are dialog units derived from the font, so another font or size rescales the whole
// layout.
QF_DIALOG_TEMPLATE(kPrintSetup, {IDD_PRINT_SETUP, kDialogStyle, 0, 0, 250, 142, u"Print Setup", kPrintSetupItems,
                                 std::size(kPrintSetupItems), u"Times New Roman", 8});

// The preview placeholder spans 12 to 186 across and 54 to 157 down, which leaves 5 units to the
// group box at the left, right and bottom and 12 at the top for its caption. Move or resize the
// two together.
const DlgItemTemplate kPageLayoutItems[] = {
    LText(u"Horizontal", IDC_LABEL_HORIZONTAL, 10, 12, 40, 8),
    EditText(IDC_PAGES_HORIZONTAL, 52, 10, 30, 12, ES_AUTOHSCROLL),
    LText(u"Vertical", IDC_LABEL_VERTICAL, 98, 12, 38, 8),
    EditText(IDC_PAGES_VERTICAL, 138, 10, 30, 12, ES_AUTOHSCROLL),
    CheckBox(u"Use As Default", IDC_USE_AS_DEFAULT, 10, 28, 120, 10),
    GroupBox(u"Preview", IDC_PREVIEW_GROUP, 7, 42, 184, 120),
    Placeholder(IDC_LAYOUT_PREVIEW, 12, 54, 174, 103),
    DefPushButton(u"OK", IDOK, 197, 8, 50, 14, WS_GROUP),
    PushButton(u"Cancel", IDCANCEL, 197, 26, 50, 14),
    PushButton(u"Help", IDHELP, 197, 44, 50, 14),
};
// The font differs from that of Print Setup, so equal numbers in the two templates need not give
// equal sizes on screen.
QF_DIALOG_TEMPLATE(kPageLayout, {IDD_PAGE_LAYOUT, kDialogStyle, 0, 0, 254, 168, u"Page Layout", kPageLayoutItems,
                                 std::size(kPageLayoutItems), u"MS Sans Serif", 8});

} // namespace
