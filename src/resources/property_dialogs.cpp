// Templates of the block property sheets: the Comment page, the diagram
// comment's page, the basic logic page and the "Graph" symbol dialog with its
// 30 pictures (icons 386 to 415, which the message-text widgets draw too).
// Page templates of the other kinds are added beside these.
#include "resources/property_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <cstring>
#include <iterator>

using namespace dlg;

namespace {

#include "resources/graph_images.inc"

// Supplies the fixed data of the block property pages: one registrar for the symbol icons, then
// pairs of a control array and the template that lays it out under a dialog id. The arrays hold
// geometry, styles and ids but no behaviour, so the page code finds its controls by the constants
// in property_ids.h. The symbol dialog depends on three parallel sequences, namely picture order,
// icon ids and button ids, which have to stay in step. Array order matters too, because keyboard
// focus in a dialog moves in the order of its items.
const AfxResourceRegistrar g_graphIcons([] {
    // The position in this array decides the icon id, so swapping two entries swaps the symbols
    // that stored numbers show. An extra entry fails to compile, but a missing one leaves a null
    // pointer that strlen below would read.
    const char* const pictures[kGraphSymbolCount] = {
        kXpmGraph0,  kXpmGraph1,  kXpmGraph2,  kXpmGraph3,  kXpmGraph4,  kXpmGraph5,  kXpmGraph6,  kXpmGraph7,
        kXpmGraph8,  kXpmGraph9,  kXpmGraph10, kXpmGraph11, kXpmGraph12, kXpmGraph13, kXpmGraph14, kXpmGraph15,
        kXpmGraph16, kXpmGraph17, kXpmGraph18, kXpmGraph19, kXpmGraph20, kXpmGraph21, kXpmGraph22, kXpmGraph23,
        kXpmGraph24, kXpmGraph25, kXpmGraph26, kXpmGraph27, kXpmGraph28, kXpmGraph29,
    };
    // Index 0 becomes icon 386 and index 29 becomes 386 + 29 = 415. The array holds bare pointers,
    // so the length has to come from strlen, which leaves out the terminator and needs text
    // without embedded zero bytes.
    for (int i = 0; i < kGraphSymbolCount; ++i)
        AfxRegisterImage(kImageIcon, IDI_GRAPH_FIRST_SYMBOL + static_cast<UINT>(i),
                         reinterpret_cast<const BYTE*>(pictures[i]), std::strlen(pictures[i]));
});

// Alone in its sheet the edit grows by 120 pixels: it is narrow enough to stay on the page then.
const DlgItemTemplate kComment[] = {
    EditText(IDC_PAGE_COMMENT_TEXT, 7, 7, 120, 92, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL),
};
// std::size takes the count from the array itself, so an added control needs no second edit here.
// The page is wider than the 7 + 120 units the edit covers, which leaves the room for the growth
// described above.
QF_DIALOG_TEMPLATE(kCommentPage, {IDD_PAGE_COMMENT, kPageStyle, 0, 0, 220, 110, u"Comment", kComment,
                                  std::size(kComment)});

// ES_AUTOHSCROLL makes long lines scroll sideways, whereas the edit of the plain comment page
// wraps them. ES_WANTRETURN lets Enter start a new line instead of pressing the sheet's default
// button. Both pages give the edit the same id, so code that reads the text by id fits either one.
const DlgItemTemplate kInsComments[] = {
    EditText(IDC_PAGE_COMMENT_TEXT, 7, 7, 180, 100,
             ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL),
    PushButton(u"Font...", IDC_COMMENT_FONT, 7, 112, 60, 14),
};
QF_DIALOG_TEMPLATE(kInsCommentsPage, {IDD_PAGE_INS_COMMENTS, kPageStyle, 0, 0, 240, 132, u"Comment", kInsComments,
                                      std::size(kInsComments)});

// The name label and edit have the same ids and positions as on the timer page below, so the name
// field does not jump between kinds of block.
const DlgItemTemplate kBasicFunPar[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL),
};
QF_DIALOG_TEMPLATE(kBasicFunParPage, {IDD_PAGE_BASIC_FUNCTION, kPageStyle, 0, 0, 220, 110, u"Parameter",
                                      kBasicFunPar, std::size(kBasicFunPar)});

// The page of the timers with one time: the time parameter in its group.
const DlgItemTemplate kSpecialFunPar[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL),
    GroupBox(u"On-Delay", IDC_TIME_GROUP, 7, 30, 222, 40),
    EditText(IDC_TIME_WHOLE, 14, 46, 30, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_TIME_WHOLE_SPIN, 44, 46, 10, 13),
    CText(u":", IDC_TIME_COLON, 46, 48, 8, 9),
    EditText(IDC_TIME_FRACTION, 56, 46, 30, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_TIME_FRACTION_SPIN, 86, 46, 10, 13),
    ComboBox(IDC_TIME_BASE, 100, 46, 86, 60),
    PushButton(u"Reference", IDC_TIME_REFERENCE, 189, 45, 38, 15),
    CheckBox(u"Retentivity", IDC_PAGE_RETENTIVITY, 10, 76, 90, 10),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 90, 100, 10),
};
// The lowest control, the protection check box, ends at 90 + 10 = 100, inside the height of 118.
// The time group reaches 7 + 222 = 229 of the 236 units across.
QF_DIALOG_TEMPLATE(kSpecialFunParPage, {IDD_PAGE_SPECIAL_FUNCTION, kPageStyle, 0, 0, 236, 118, u"Parameter",
                                        kSpecialFunPar, std::size(kSpecialFunPar)});

// Thirty flat picture buttons in three rows of ten, the preview beside OK.
#define QF_GRAPH_ROW(row)                                                                                  \
    Control(nullptr, IDC_GRAPH_FIRST_SYMBOL + (row) * 10 + 0, DlgClass::Button, BS_OWNERDRAW | WS_TABSTOP, \
            7 + 0 * 22, 18 + (row) * 22, 20, 20),                                                          \
        Control(nullptr, IDC_GRAPH_FIRST_SYMBOL + (row) * 10 + 1, DlgClass::Button,                        \
                BS_OWNERDRAW | WS_TABSTOP, 7 + 1 * 22, 18 + (row) * 22, 20, 20),                           \
        Control(nullptr, IDC_GRAPH_FIRST_SYMBOL + (row) * 10 + 2, DlgClass::Button,                        \
                BS_OWNERDRAW | WS_TABSTOP, 7 + 2 * 22, 18 + (row) * 22, 20, 20),                           \
        Control(nullptr, IDC_GRAPH_FIRST_SYMBOL + (row) * 10 + 3, DlgClass::Button,                        \
                BS_OWNERDRAW | WS_TABSTOP, 7 + 3 * 22, 18 + (row) * 22, 20, 20),                           \
        Control(nullptr, IDC_GRAPH_FIRST_SYMBOL + (row) * 10 + 4, DlgClass::Button,                        \
                BS_OWNERDRAW | WS_TABSTOP, 7 + 4 * 22, 18 + (row) * 22, 20, 20),                           \
        Control(nullptr, IDC_GRAPH_FIRST_SYMBOL + (row) * 10 + 5, DlgClass::Button,                        \
                BS_OWNERDRAW | WS_TABSTOP, 7 + 5 * 22, 18 + (row) * 22, 20, 20),                           \
        Control(nullptr, IDC_GRAPH_FIRST_SYMBOL + (row) * 10 + 6, DlgClass::Button,                        \
                BS_OWNERDRAW | WS_TABSTOP, 7 + 6 * 22, 18 + (row) * 22, 20, 20),                           \
        Control(nullptr, IDC_GRAPH_FIRST_SYMBOL + (row) * 10 + 7, DlgClass::Button,                        \
                BS_OWNERDRAW | WS_TABSTOP, 7 + 7 * 22, 18 + (row) * 22, 20, 20),                           \
        Control(nullptr, IDC_GRAPH_FIRST_SYMBOL + (row) * 10 + 8, DlgClass::Button,                        \
                BS_OWNERDRAW | WS_TABSTOP, 7 + 8 * 22, 18 + (row) * 22, 20, 20),                           \
        Control(nullptr, IDC_GRAPH_FIRST_SYMBOL + (row) * 10 + 9, DlgClass::Button,                        \
                BS_OWNERDRAW | WS_TABSTOP, 7 + 9 * 22, 18 + (row) * 22, 20, 20)

// Each row macro expands to ten items, so the thirty buttons carry ids 1422 to 1451 without a gap.
// Row 2, column 3 is 1422 + 20 + 3 = 1445, which stands for icon 386 + 23 = 409. The buttons are
// owner-drawn and have no caption, so nothing appears on them until the dialog's code paints them.
// The preview is owner-drawn as well but has no WS_TABSTOP, so the Tab key passes it by.
const DlgItemTemplate kGraph[] = {
    LText(u"Choose the symbol to show:", 0xFFFF, 7, 5, 200, 9),
    QF_GRAPH_ROW(0),
    QF_GRAPH_ROW(1),
    QF_GRAPH_ROW(2),
    Control(nullptr, IDC_GRAPH_PREVIEW, DlgClass::Button, BS_OWNERDRAW, 7, 88, 24, 24),
    DefPushButton(u"OK", IDOK, 118, 94, 50, 14),
    PushButton(u"Cancel", IDCANCEL, 172, 94, 50, 14),
};
#undef QF_GRAPH_ROW
// The last column ends at 7 + 9 * 22 + 20 = 225 of 229 units, and the preview ends at 88 + 24 =
// 112 of 115. An eleventh column or a fourth row needs a larger dialog.
QF_DIALOG_TEMPLATE(kGraphDlg, {IDD_GRAPH, kDialogStyle, 0, 0, 229, 115, u"Graph", kGraph, std::size(kGraph)});

} // namespace
