// Templates of the message-text display pages (older and newer series) and of
// the borderless in-place parameter editor, which has no controls of its own.
#include "resources/msgtextdisplay_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

// Describes two grid pages and one bare popup, each passed to QF_DIALOG_TEMPLATE with its id,
// style, position, size, title, items and item count.
const DlgItemTemplate kDisplay[] = {
    GroupBox(u"Message Text", IDC_MTD_GROUP, 7, 7, 236, 92),
    Placeholder(IDC_MTD_GRID, 14, 19, 222, 72, WS_BORDER | WS_TABSTOP),
    PushButton(u"Details", IDC_MTD_DETAILS, 250, 10, 50, 14),
};
QF_DIALOG_TEMPLATE(kDisplayPage, {IDD_MSGTXT_DISPLAY, kPageStyle, 0, 0, 308, 106, u"Message Text", kDisplay,
                                  std::size(kDisplay)});

// The same ids as on the older page, in a wider layout. Only the first radio button has WS_GROUP,
// so the second belongs to its group and the two exclude each other.
const DlgItemTemplate kDisplayNew[] = {
    GroupBox(u"Message Text", IDC_MTD_GROUP, 7, 7, 392, 92),
    Placeholder(IDC_MTD_GRID, 14, 19, 378, 72, WS_BORDER | WS_TABSTOP),
    PushButton(u"Details", IDC_MTD_DETAILS, 406, 10, 60, 14),
    RadioButton(u"Character set1", IDC_MTD_SET1, 406, 32, 64, 10, WS_GROUP | WS_TABSTOP),
    RadioButton(u"Character set2", IDC_MTD_SET2, 406, 46, 64, 10),
};
QF_DIALOG_TEMPLATE(kDisplayNewPage, {IDD_MSGTXT_DISPLAY_NEW, kPageStyle, 0, 0, 474, 106, u"Message Text",
                                     kDisplayNew, std::size(kDisplayNew)});

// A null item list needs the count 0. It is a popup, not a page, hence no kPageStyle.
QF_DIALOG_TEMPLATE(kParamEditor, {IDD_MSGTXT_PARAM_EDITOR, WS_POPUP | WS_VISIBLE, 0, 0, 158, 16, u"", nullptr, 0});

} // namespace
