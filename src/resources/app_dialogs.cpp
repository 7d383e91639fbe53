// Dialog templates of the application shell.
#include "resources/app_ids.h"

#include "platform/ui/dialog_template.h"

#include <iterator>

namespace {
using namespace dlg;

// Help > About.
const DlgItemTemplate kAboutItems[] = {
    Placeholder(IDC_ABOUT_ICON, 10, 10, 24, 24),
    LText(u"QuoltEditor   V3.10.24", IDC_ABOUT_VERSION, 44, 10, 230, 10, SS_NOPREFIX),
    LText(u"", IDC_ABOUT_LINE1, 44, 26, 230, 10, SS_NOPREFIX),
    LText(u"", IDC_ABOUT_LINE2, 44, 38, 230, 10, SS_NOPREFIX),
    DefPushButton(u"OK", IDOK, 224, 58, 50, 14, WS_GROUP),
};
// OK is the only button. Esc still sends IDCANCEL in a Windows dialog, so the box needs no Cancel
// item to be closed from the keyboard.
QF_DIALOG_TEMPLATE(kAbout, {IDD_ABOUTBOX, kDialogStyle, 0, 0, 284, 80, u"About QuoltEditor", kAboutItems,
                            std::size(kAboutItems)});

// Options > Language.
const DlgItemTemplate kLanguageItems[] = {
    LText(u"Language", IDC_LANGUAGE_LABEL, 10, 12, 50, 8),
    ComboBox(IDC_LANGUAGE_COMBO, 64, 10, 100, 60),
    DefPushButton(u"OK", IDOK, 60, 34, 50, 14, WS_GROUP),
    PushButton(u"Cancel", IDCANCEL, 114, 34, 50, 14),
};
// The combo box's height of 60 includes its dropped list, so it may run to 10 + 60 = 70 in a
// dialog only 56 high. Cutting it to the visible field would leave the list no room.
QF_DIALOG_TEMPLATE(kLanguage, {IDD_LANGUAGE, kDialogStyle, 0, 0, 176, 56, u"Language", kLanguageItems,
                               std::size(kLanguageItems)});

// The list of modified documents when the program closes.
const DlgItemTemplate kSaveAllItems[] = {
    ListView(IDC_SAVEALL_LIST, 7, 7, 236, 120, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS),
    CheckBox(u"Select all documents to save", IDC_SAVEALL_SELECT_ALL, 7, 134, 150, 10),
    DefPushButton(u"OK", IDOK, 139, 150, 50, 14, WS_GROUP),
    PushButton(u"Cancel", IDCANCEL, 193, 150, 50, 14),
};
// List and Cancel button both end at x = 243 (7 + 236 and 193 + 50), which leaves a margin of 7; a
// wider dialog needs both moved.
QF_DIALOG_TEMPLATE(kSaveAll, {IDD_SAVEALL, kDialogStyle, 0, 0, 250, 171, u"Close All", kSaveAllItems,
                              std::size(kSaveAllItems)});

} // namespace
