// Resources of the diagram editing: the view's context menu, the Select
// Block and Spacing dialogs.
#include "editor/zorelview_ids.h"
#include "resources/app_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

namespace {
using namespace dlg;

// Holds the context menu of the diagram view and the layouts of two small dialogs. The menu is a
// flat table in which popup and end entries mark the nesting, and a static object registers it at
// startup; the dialogs are paired with their ids by the template macro. This constant is the
// shared id for controls that code does not address.
constexpr UINT kStatic = 0xFFFF;

// Opens a submenu that takes in the entries after it up to the matching END, so the two must stay
// balanced.
#define POPUP(text) {MF_POPUP, 0, text}
// The text after the tab is only displayed; the shortcut itself needs an accelerator entry for the
// same command.
#define ITEM(id, text) {MF_STRING, id, text}
#define SEPARATOR {MF_SEPARATOR, 0, nullptr}
#define END {MF_END, 0, nullptr}

// Six popups, chosen by what was right-clicked.
const MenuTemplateItem kContextMenu[] = {
    POPUP(u"Block"),
        ITEM(ID_EDIT_BLOCK_PROPERTIES, u"Pr&operties..."),
        SEPARATOR,
        ITEM(ID_EDIT_CUT, u"Cu&t\tCtrl+X"),
        ITEM(ID_EDIT_COPY, u"&Copy\tCtrl+C"),
        ITEM(ID_EDIT_CLEAR, u"&Delete\tDelete"),
        ITEM(ID_EDIT_SELECT_ALL, u"Select &All\tCtrl+A"),
    END,
    POPUP(u"Selection"),
        ITEM(ID_EDIT_CUT, u"Cu&t\tCtrl+X"),
        ITEM(ID_EDIT_COPY, u"&Copy\tCtrl+C"),
        ITEM(ID_EDIT_CLEAR, u"&Delete\tDelete"),
        ITEM(ID_EDIT_SELECT_ALL, u"Select &All\tCtrl+A"),
    END,
    POPUP(u"Empty"),
        ITEM(ID_EDIT_SELECTION_MENU, u"Selection\tEscape"),
        ITEM(ID_EDIT_PASTE, u"&Paste\tCtrl+V"),
        ITEM(ID_EDIT_SELECT_ALL, u"Select &All\tCtrl+A"),
    END,
    POPUP(u"Line"),
        ITEM(ID_EDIT_SEPARATE, u"Seperate"),
        ITEM(ID_EDIT_CLEAR, u"&Delete\tDelete"),
        ITEM(ID_EDIT_SELECT_ALL, u"Select &All\tCtrl+A"),
    END,
    POPUP(u"Connector line"),
        ITEM(ID_EDIT_JOIN, u"Join"),
        ITEM(ID_EDIT_CLEAR, u"&Delete\tDelete"),
        ITEM(ID_EDIT_SELECT_ALL, u"Select &All\tCtrl+A"),
    END,
    POPUP(u"Connector"),
        ITEM(ID_EDIT_GO_TO_PARTNER, u"Go To Partner"),
        ITEM(ID_EDIT_JOIN, u"Join"),
        ITEM(ID_EDIT_CLEAR, u"&Delete\tDelete"),
        ITEM(ID_EDIT_SELECT_ALL, u"Select &All\tCtrl+A"),
    END,
};

// WS_GROUP on OK starts a new group, so the arrow keys move among the three buttons without
// entering the list.
const DlgItemTemplate kSelectBlockItems[] = {
    LText(u"Block Number", IDC_SELECT_BLOCK_LABEL, 7, 7, 90, 8),
    EditText(IDC_SELECT_BLOCK_SEARCH, 7, 18, 130, 14, ES_AUTOHSCROLL),
    LText(u"Available Blocks", IDC_SELECT_BLOCK_LIST_LABEL, 7, 38, 90, 8),
    ListBox(IDC_SELECT_BLOCK_LIST, 7, 49, 130, 120, LBS_NOTIFY | WS_VSCROLL),
    DefPushButton(u"OK", IDOK, 146, 18, 50, 14, WS_GROUP),
    PushButton(u"Cancel", IDCANCEL, 146, 36, 50, 14),
    PushButton(u"Help", IDHELP, 146, 54, 50, 14),
};
QF_DIALOG_TEMPLATE(kSelectBlock, {IDD_SELECT_BLOCK, kDialogStyle, 0, 0, 203, 176, u"Select Block",
                                  kSelectBlockItems, std::size(kSelectBlockItems)});

// The distance edit has no ES_NUMBER, so its text needs checking when read. The etched line is a
// static control of height 1 that separates the buttons.
const DlgItemTemplate kSpacingItems[] = {
    LText(u"Distance :", kStatic, 10, 12, 40, 8),
    EditText(IDC_SPACING_DISTANCE, 52, 10, 50, 14, ES_AUTOHSCROLL),
    CheckBox(u"Use as Default", IDC_SPACING_DEFAULT, 10, 32, 90, 10),
    Control(u"", kStatic, DlgClass::Static, kChild | SS_ETCHEDHORZ, 7, 50, 156, 1),
    DefPushButton(u"OK", IDOK, 56, 58, 50, 14, WS_GROUP),
    PushButton(u"Cancel", IDCANCEL, 113, 58, 50, 14),
};
QF_DIALOG_TEMPLATE(kSpacing, {IDD_SPACING, kDialogStyle, 0, 0, 170, 79, u"Spacing", kSpacingItems,
                              std::size(kSpacingItems)});

const AfxResourceRegistrar g_registrar([] {
    // The popups get positions 0 for Block to 5 for Connector, in table order, so inserting or
    // reordering one changes what a lookup by position returns.
    AfxRegisterMenu(IDR_VIEW_CONTEXT_MENU, kContextMenu, std::size(kContextMenu));
});

} // namespace
