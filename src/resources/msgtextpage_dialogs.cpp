// Templates of the message-text pages of the block sheet: the newer series'
// page (LCD grid, element buttons, character sets and ticker) and the older
// series' page, with the pointer button's picture.
#include "resources/msgtext_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <cstring>
#include <iterator>

using namespace dlg;

namespace {

// A dial with its needle.
const char kXpmPointer[] = "/* XPM */\n"
                           "static const char* image[] = {\n"
                           "\"16 16 3 1\",\n"
                           "\". c None\",\n"
                           "\"k c #303030\",\n"
                           "\"r c #D00000\",\n"
                           "\"................\",\n"
                           "\"................\",\n"
                           "\".....kkkkkk.....\",\n"
                           "\"...kk......kk...\",\n"
                           "\"..k..........k..\",\n"
                           "\".k.........r..k.\",\n"
                           "\".k........r...k.\",\n"
                           "\"k........r.....k\",\n"
                           "\"k.......r......k\",\n"
                           "\"k......r.......k\",\n"
                           "\"k.....kkk......k\",\n"
                           "\"kkkkkkkkkkkkkkkk\",\n"
                           "\"................\",\n"
                           "\"................\",\n"
                           "\"................\",\n"
                           "\"................\",\n"
                           "};\n";
// A namespace-scope object, so it is constructed during static initialization, before a dialog can
// ask for the picture. The length comes from strlen and so leaves out the terminating zero. The
// array has static storage, so its bytes stay valid for the whole run. When editing the picture,
// keep its header line in step: 16 columns, 16 rows, 3 colours, 1 character per pixel.
const AfxResourceRegistrar g_pointer([] {
    AfxRegisterImage(kImageIcon, IDI_MT_POINTER, reinterpret_cast<const BYTE*>(kXpmPointer), std::strlen(kXpmPointer));
});

// The ten element buttons are 40 wide and start 44 apart, from x 13 to 409. Below them stand three
// columns, from x 7, 162 and 317, which all end at y 364; a taller group in one column means
// moving the others and the grip. WS_GROUP splits the right column into runs: the character set
// pair, the Enable boxes, the ticker pair and the line boxes. Without it on the first ticker
// button, both radio pairs would form one group, and choosing a ticker mode could clear the
// character set. A combo box's height, 120 for the priority, includes its dropped list.
const DlgItemTemplate kNewPage[] = {
    GroupBox(u"Message Text", IDC_MT_TEXT_GROUP, 7, 4, 517, 140),
    Placeholder(IDC_MT_GRID, 13, 15, 505, 100, WS_TABSTOP),
    PushButton(u"SCS", IDC_MT_SPECIAL, 13, 122, 40, 16),
    PushButton(u"Bar", IDC_MT_BAR, 57, 122, 40, 16),
    PushButton(u"AI", IDC_MT_AI, 101, 122, 40, 16),
    PushButton(u"ON/OFF", IDC_MT_IOSTATUS, 145, 122, 40, 16),
    PushButton(u"00:00", IDC_MT_SCALETIME, 189, 122, 40, 16),
    PushButton(u"AM", IDC_MT_AM, 233, 122, 40, 16),
    PushButton(u"", IDC_MT_SCOPE, 277, 122, 40, 16),
    PushButton(u"", IDC_MT_POINTER, 321, 122, 40, 16),
    PushButton(u"Graph", IDC_MT_GRAPH, 365, 122, 40, 16),
    PushButton(u"RAM", IDC_MT_RAM, 409, 122, 40, 16),
    GroupBox(u"Block", IDC_MT_BLOCK_GROUP, 7, 150, 150, 214),
    ListBox(IDC_MT_BLOCKS, 13, 162, 138, 196),
    GroupBox(u"Parameter", IDC_MT_PARAM_GROUP, 162, 150, 150, 214),
    ListBox(IDC_MT_ITEMS, 168, 162, 138, 130),
    ListBox(IDC_MT_OWN_ITEMS, 168, 296, 138, 44),
    PushButton(u"Insert Parameter", IDC_MT_INSERT, 168, 344, 138, 14),
    GroupBox(u"Message Text Setting", IDC_MT_SETTING_GROUP, 317, 150, 207, 92),
    LText(u"Block name", IDC_MT_NAME_LABEL, 323, 163, 52, 9),
    EditText(IDC_MT_NAME, 377, 161, 80, 13, ES_AUTOHSCROLL),
    LText(u"Priority", IDC_MT_PRIORITY_LABEL, 323, 180, 52, 9),
    ComboBox(IDC_MT_PRIORITY, 377, 178, 40, 120),
    CheckBox(u"Acknowledge Message", IDC_MT_ACKNOWLEDGE, 323, 196, 195, 10),
    CheckBox(u"Protection Active", IDC_MT_PROTECTION, 323, 210, 195, 10),
    CheckBox(u"Show message information in details", IDC_MT_DETAILS, 323, 224, 195, 10),
    GroupBox(u"Current character set selection", IDC_MT_SET_GROUP, 317, 246, 207, 50),
    RadioButton(u"Character set1:", IDC_MT_SET1, 323, 259, 152, 10, WS_GROUP | WS_TABSTOP),
    RadioButton(u"Character set2:", IDC_MT_SET2, 323, 277, 152, 10),
    CheckBox(u"Enable", IDC_MT_SET1_ENABLE, 478, 259, 40, 10, WS_GROUP),
    CheckBox(u"Enable", IDC_MT_SET2_ENABLE, 478, 277, 40, 10),
    GroupBox(u"Ticker setting", IDC_MT_TICKER_GROUP, 317, 300, 207, 64),
    RadioButton(u"Character by character", IDC_MT_BY_CHAR, 323, 313, 104, 10, WS_GROUP | WS_TABSTOP),
    RadioButton(u"Line by line", IDC_MT_BY_LINE, 430, 313, 88, 10),
    CheckBox(u"Line1", IDC_MT_LINE1, 323, 333, 42, 10, WS_GROUP),
    CheckBox(u"Line2", IDC_MT_LINE2, 368, 333, 42, 10),
    CheckBox(u"Line3", IDC_MT_LINE3, 413, 333, 42, 10),
    CheckBox(u"Line4", IDC_MT_LINE4, 458, 333, 42, 10),
    // The grip keeps to the corner below the ticker group.
    Placeholder(IDC_MT_SIZE_GRIP, 521, 364, 10, 10).Hidden(),
};
// The size follows from the hidden grip: 521 + 10 = 531 wide and 364 + 10 = 374 high, so the grip
// touches the bottom right corner. Change the two together.
QF_DIALOG_TEMPLATE(kMsgTextPageNew, {IDD_MSGTEXT_PAGE_NEW, kPageStyle, 0, 0, 531, 374, u"Parameter", kNewPage,
                                     std::size(kNewPage)});

// The cut-down page: it has no element buttons, character sets, ticker settings or details box, so
// looking up those ids here finds no control, and code shared with the newer page has to allow for
// that. The remaining controls keep the newer page's ids, except the parameter group. The
// parameter column is stacked without slack: the lists end at y 226 and 260, the Insert button
// runs from 264 to 278, and the group closes at 282.
const DlgItemTemplate kOldPage[] = {
    GroupBox(u"Message Text", IDC_MT_TEXT_GROUP, 7, 4, 305, 110),
    Placeholder(IDC_MT_GRID, 13, 15, 293, 92, WS_TABSTOP),
    GroupBox(u"Block", IDC_MT_BLOCK_GROUP, 7, 118, 100, 164),
    ListBox(IDC_MT_BLOCKS, 13, 130, 88, 146),
    GroupBox(u"Parameter", IDC_MT_PARAM_GROUP_OLD, 112, 118, 100, 164),
    ListBox(IDC_MT_ITEMS, 118, 130, 88, 96),
    ListBox(IDC_MT_OWN_ITEMS, 118, 230, 88, 30),
    PushButton(u"Insert", IDC_MT_INSERT, 118, 264, 88, 14),
    LText(u"Block name", IDC_MT_NAME_LABEL, 217, 122, 95, 9),
    EditText(IDC_MT_NAME, 217, 133, 90, 13, ES_AUTOHSCROLL),
    LText(u"Priority", IDC_MT_PRIORITY_LABEL, 217, 152, 95, 9),
    ComboBox(IDC_MT_PRIORITY, 217, 163, 50, 120),
    CheckBox(u"Acknowledge Message", IDC_MT_ACKNOWLEDGE, 217, 184, 98, 10),
    CheckBox(u"Protection Active", IDC_MT_PROTECTION, 217, 198, 98, 10),
    Placeholder(IDC_MT_SIZE_GRIP, 309, 279, 10, 10).Hidden(),
};
// Again set by the grip: 309 + 10 = 319 wide and 279 + 10 = 289 high. The title is the same as the
// newer page's, so only the dialog id tells the two apart.
QF_DIALOG_TEMPLATE(kMsgTextPage, {IDD_MSGTEXT_PAGE, kPageStyle, 0, 0, 319, 289, u"Parameter", kOldPage,
                                  std::size(kOldPage)});

} // namespace
