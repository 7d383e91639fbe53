// Numbers of the dialog controls: control styles, notification codes and the
// records that notifications carry. No Qt here, so dialog templates in the
// resources can use them.
#pragma once

#include "platform/afxres.h"
#include "platform/ui/wnd.h"
#include "platform/geometry.h"
#include "platform/timeutil.h"

// ---- dialog and dialog-box results
constexpr int IDHELP = 9;
// This is a command id, the one the Apply button of a property sheet sends. PSBTN_APPLYNOW (4)
// names the same button in PSM_PRESSBUTTON, and the two numbers must not be swapped.
constexpr UINT ID_APPLY_NOW = 0x3021;

constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_SETFOREGROUND = 0x200;
constexpr DWORD DS_3DLOOK = 0x4;
constexpr DWORD DS_FIXEDSYS = 0x8;
constexpr DWORD DS_CONTROL = 0x400;
constexpr DWORD DS_CENTER = 0x800;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
// The value is 0x48, two bits that count only together. Test it with (style & DS_SHELLFONT) ==
// DS_SHELLFONT, because a plain non-zero test also matches a dialog that has just DS_SETFONT.
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// Dialog messages.
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_GETDLGCODE = 0x0087;
// Clipboard and undo messages of edit controls.
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
// Numbers from WM_USER up are private to a window class, so this and DM_SETDEFID have their
// meaning only when sent to a dialog. Another class may use the same numbers for something else,
// as the PSM_ messages below do for property sheets.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
// By the Win32 contract this is the high word of the DM_GETDEFID answer when the dialog has a
// default button, and the low word is its id. With id 1 the answer is 0x534B0001, so compare the
// high word before using the low one.
constexpr WORD DC_HASDEFID = 0x534B;

// Control messages the controls answer.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
// BM_GETSTATE answers with these bits on top of the BST_ check value in the low two bits, so a
// checked button with the focus gives 0x8 | 0x1 = 0x9. Mask them off before comparing with
// BST_CHECKED.
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;
constexpr UINT EM_GETSEL = 0x00B0;
// In Win32 the start comes in wParam and the end in lParam. The pair 0 and -1 selects the whole
// text, and a start of -1 removes the selection.
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_RESETCONTENT = 0x014B;
// The CB_ and LB_ messages have different numbers for the same job (0x014E here, 0x0186 for a list
// box), so a message must match the kind of control it is sent to. In Win32 an index of -1 clears
// the selection.
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETCOUNT = 0x018B;

// WM_GETDLGCODE answers.
constexpr UINT DLGC_WANTARROWS = 0x0001;
// The DLGC_ values are single bits that a control ORs into one answer, so test them with & and not
// with ==.
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

// ---- buttons
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
// In Win32 the AUTO types change their own check state when clicked, while BS_CHECKBOX,
// BS_RADIOBUTTON and BS_3STATE leave that to the owner.
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_USERBUTTON = 0x8;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_OWNERDRAW = 0xB;
// The button types are numbers from 0 to 0xB, not flags, so mask the style and compare for
// equality. Testing with & BS_CHECKBOX (0x2) would also match BS_AUTOCHECKBOX (0x3), BS_AUTO3STATE
// (0x6) and BS_OWNERDRAW (0xB).
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD BS_LEFTTEXT = 0x20;
constexpr DWORD BS_ICON = 0x40;
constexpr DWORD BS_BITMAP = 0x80;
constexpr DWORD BS_LEFT = 0x100;
constexpr DWORD BS_RIGHT = 0x200;
// This equals BS_LEFT | BS_RIGHT. Mask with BS_CENTER and compare, or centred text is taken for
// left-aligned.
constexpr DWORD BS_CENTER = 0x300;
constexpr DWORD BS_PUSHLIKE = 0x1000;
constexpr DWORD BS_MULTILINE = 0x2000;
// Win32 buttons send BN_SETFOCUS and BN_KILLFOCUS only when they have this style.
constexpr DWORD BS_NOTIFY = 0x4000;
constexpr DWORD BS_FLAT = 0x8000;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;
constexpr int BN_SETFOCUS = 6;
constexpr int BN_KILLFOCUS = 7;

// Owner-drawn controls: the record DrawItem receives.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 0x1;
// The ODA_ bits say why the item is drawn and the ODS_ bits say how it looks. Their numbers differ
// for like names: ODA_SELECT is 0x2 but ODS_SELECTED is 0x1, and 0x2 in itemState means
// ODS_GRAYED.
constexpr UINT ODA_SELECT = 0x2;
constexpr UINT ODA_FOCUS = 0x4;
constexpr UINT ODS_SELECTED = 0x1;
constexpr UINT ODS_GRAYED = 0x2;
constexpr UINT ODS_DISABLED = 0x4;
constexpr UINT ODS_CHECKED = 0x8;
constexpr UINT ODS_FOCUS = 0x10;
constexpr UINT ODS_DEFAULT = 0x20;
constexpr UINT ODS_HOTLIGHT = 0x40;
// The forward declaration is enough because the record below holds only a pointer, so this header
// needs no drawing class.
class CDC;
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    // In Win32 this is the command id for a menu item and the row index for a list or combo box.
    // An empty box passes -1, which reads as 0xFFFFFFFF in this unsigned field, so check for it
    // before using it as an index.
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    // Unlike the Win32 field of this name, this is a pointer to a CDC object and not a device
    // handle, so code taken from Win32 must not wrap it again.
    CDC* hDC; // valid during the call
    RECT rcItem;
    UINT_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
// The size an owner gives its owner-drawn item (menus: preset to a plain item's size).
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    UINT_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// ---- edits
constexpr DWORD ES_LEFT = 0x0;
constexpr DWORD ES_CENTER = 0x1;
constexpr DWORD ES_RIGHT = 0x2;
constexpr DWORD ES_MULTILINE = 0x4;
constexpr DWORD ES_UPPERCASE = 0x8;
constexpr DWORD ES_LOWERCASE = 0x10;
constexpr DWORD ES_PASSWORD = 0x20;
constexpr DWORD ES_AUTOVSCROLL = 0x40;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_NOHIDESEL = 0x100;
constexpr DWORD ES_READONLY = 0x800;
// In a multi-line edit this lets Enter start a new line instead of pressing the default button of
// the dialog.
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;
constexpr int EN_MAXTEXT = 0x0501;

// ---- statics
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_BLACKRECT = 0x4;
constexpr DWORD SS_GRAYRECT = 0x5;
constexpr DWORD SS_WHITERECT = 0x6;
constexpr DWORD SS_BLACKFRAME = 0x7;
constexpr DWORD SS_GRAYFRAME = 0x8;
constexpr DWORD SS_WHITEFRAME = 0x9;
constexpr DWORD SS_SIMPLE = 0xB;
constexpr DWORD SS_LEFTNOWORDWRAP = 0xC;
constexpr DWORD SS_OWNERDRAW = 0xD;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD SS_ETCHEDHORZ = 0x10;
constexpr DWORD SS_ETCHEDVERT = 0x11;
constexpr DWORD SS_ETCHEDFRAME = 0x12;
// The low five bits hold one type number, so compare after masking. SS_ETCHEDFRAME (0x12) contains
// the bit of SS_ETCHEDHORZ (0x10), and a plain & test would confuse them.
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOPREFIX = 0x80;
// Win32 statics send STN_CLICKED and STN_DBLCLK only with this style.
constexpr DWORD SS_NOTIFY = 0x100;
constexpr DWORD SS_CENTERIMAGE = 0x200;
constexpr DWORD SS_SUNKEN = 0x1000;
// One line, shortened with "..." at its end or in its middle (paths) when it does not fit.
constexpr DWORD SS_ENDELLIPSIS = 0x4000;
constexpr DWORD SS_PATHELLIPSIS = 0x8000;
// The two bits form one field. Mask first and compare with SS_ENDELLIPSIS or SS_PATHELLIPSIS,
// since both bits set is a value of its own and not a request for both.
constexpr DWORD SS_ELLIPSISMASK = 0xC000;
constexpr int STN_CLICKED = 0;
constexpr int STN_DBLCLK = 1;

// ---- combo boxes
constexpr DWORD CBS_SIMPLE = 0x1;
constexpr DWORD CBS_DROPDOWN = 0x2;
// This is 0x1 | 0x2, so the three combo kinds are values of a two-bit field. Testing for
// CBS_DROPDOWN with & matches this kind too.
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD CBS_AUTOHSCROLL = 0x40;
constexpr DWORD CBS_SORT = 0x100;
constexpr DWORD CBS_HASSTRINGS = 0x200;
constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x400;
constexpr DWORD CBS_DISABLENOSCROLL = 0x800;
constexpr DWORD CBS_UPPERCASE = 0x2000;
constexpr int CB_OKAY = 0;
constexpr int CB_ERR = -1;
constexpr int CB_ERRSPACE = -2;
// This is a notification code, while CB_ERR, also -1, is the answer to a message. The low-memory
// answer to a message is CB_ERRSPACE (-2).
constexpr int CBN_ERRSPACE = -1;
constexpr int CBN_EDITUPDATE = 6;
constexpr int CBN_SELENDCANCEL = 10;

// ---- list boxes
constexpr DWORD LBS_NOTIFY = 0x1;
constexpr DWORD LBS_SORT = 0x2;
constexpr DWORD LBS_NOREDRAW = 0x4;
constexpr DWORD LBS_MULTIPLESEL = 0x8;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD LBS_HASSTRINGS = 0x40;
constexpr DWORD LBS_USETABSTOPS = 0x80;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x100;
constexpr DWORD LBS_MULTICOLUMN = 0x200;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x400;
constexpr DWORD LBS_EXTENDEDSEL = 0x800;
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
constexpr DWORD LBS_NOSEL = 0x4000;
constexpr int LB_OKAY = 0;
// LB_GETCURSEL on a single-selection list gives this when no row is selected, so test for it
// before using the answer as an index.
constexpr int LB_ERR = -1;
constexpr int LB_ERRSPACE = -2;
constexpr int LBN_SELCANCEL = 3;
constexpr int LBN_SETFOCUS = 4;
constexpr int LBN_KILLFOCUS = 5;

// ---- common notifications (WM_NOTIFY codes)
constexpr UINT NM_CLICK = static_cast<UINT>(-2);
// The negative codes wrap to large unsigned numbers, here 0xFFFFFFFD. The cast keeps comparisons
// with other UINT codes free of a signed and unsigned mix, and each control family below has its
// own stretch of numbers.
constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
constexpr UINT NM_RETURN = static_cast<UINT>(-4);
constexpr UINT NM_RCLICK = static_cast<UINT>(-5);
constexpr UINT NM_RDBLCLK = static_cast<UINT>(-6);
constexpr UINT NM_SETFOCUS = static_cast<UINT>(-7);
constexpr UINT NM_KILLFOCUS = static_cast<UINT>(-8);

// ---- up-down (spin) controls
constexpr DWORD UDS_WRAP = 0x1;
constexpr DWORD UDS_SETBUDDYINT = 0x2;
constexpr DWORD UDS_ALIGNRIGHT = 0x4;
constexpr DWORD UDS_ALIGNLEFT = 0x8;
constexpr DWORD UDS_AUTOBUDDY = 0x10;
constexpr DWORD UDS_ARROWKEYS = 0x20;
constexpr DWORD UDS_HORZ = 0x40;
constexpr DWORD UDS_NOTHOUSANDS = 0x80;
constexpr DWORD UDS_HOTTRACK = 0x100;
constexpr int UD_MAXVAL = 0x7fff;
// The range is symmetric, from -32767 to 32767, so -32768 lies outside it.
constexpr int UD_MINVAL = -UD_MAXVAL;
constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);
// UDN_DELTAPOS: a non-zero answer refuses the step; the handler may change iDelta.
struct NMUPDOWN {
    NMHDR hdr;
    // The position before the step. The control is about to move to iPos + iDelta, for example
    // from 10 with a delta of 1 to 11.
    int iPos;
    int iDelta;
};

// ---- trackbars (sliders); their scroll codes come with WM_HSCROLL / WM_VSCROLL
constexpr DWORD TBS_AUTOTICKS = 0x1;
constexpr DWORD TBS_VERT = 0x2;
constexpr DWORD TBS_HORZ = 0x0;
constexpr DWORD TBS_TOP = 0x4;
constexpr DWORD TBS_BOTTOM = 0x0;
// The same bit as TBS_TOP: TBS_VERT decides whether 0x4 puts the ticks above or to the left. The
// zero values, such as TBS_BOTTOM and TBS_RIGHT, can't be found with an & test.
constexpr DWORD TBS_LEFT = 0x4;
constexpr DWORD TBS_RIGHT = 0x0;
constexpr DWORD TBS_BOTH = 0x8;
constexpr DWORD TBS_NOTICKS = 0x10;
constexpr DWORD TBS_ENABLESELRANGE = 0x20;
constexpr DWORD TBS_FIXEDLENGTH = 0x40;
constexpr DWORD TBS_NOTHUMB = 0x80;
constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
// In Win32 only this code and TB_THUMBTRACK carry the slider position with the scroll message. For
// the others the handler has to ask the control.
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

// ---- progress bars
constexpr DWORD PBS_SMOOTH = 0x1;
constexpr DWORD PBS_VERTICAL = 0x4;

// ---- date and time pickers
constexpr DWORD DTS_UPDOWN = 0x1;
constexpr DWORD DTS_SHOWNONE = 0x2;
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0;
constexpr DWORD DTS_LONGDATEFORMAT = 0x4;
// This is 0x8 plus the DTS_UPDOWN bit, so a time picker has spin arrows. Compare (style &
// DTS_TIMEFORMAT) == DTS_TIMEFORMAT, or a date picker with DTS_UPDOWN passes for a time picker.
constexpr DWORD DTS_TIMEFORMAT = 0x9;
constexpr DWORD DTS_APPCANPARSE = 0x10;
constexpr DWORD DTS_RIGHTALIGN = 0x20;
constexpr UINT DTN_DATETIMECHANGE = static_cast<UINT>(-759);
constexpr UINT DTN_DROPDOWN = static_cast<UINT>(-754);
constexpr UINT DTN_CLOSEUP = static_cast<UINT>(-753);
constexpr DWORD GDT_ERROR = static_cast<DWORD>(-1);
constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;
// GDTR_MIN and GDTR_MAX are bits that tell which ends of a range are set; 3 means both.
constexpr DWORD GDTR_MIN = 1;
constexpr DWORD GDTR_MAX = 2;
struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags; // GDT_VALID or GDT_NONE
    // Holds a date only when dwFlags is GDT_VALID; check the flag first, because with GDT_NONE the
    // user has chosen no date.
    SYSTEMTIME st;
};

// ---- IP address controls: the first number of the dotted form is the most significant byte
constexpr UINT IPN_FIELDCHANGED = static_cast<UINT>(-860);
struct NMIPADDRESS {
    NMHDR hdr;
    int iField;
    int iValue; // the field's new value, -1 when it is blank
};
constexpr DWORD MAKEIPADDRESS(BYTE b1, BYTE b2, BYTE b3, BYTE b4)
{
    return (static_cast<DWORD>(b1) << 24) | (static_cast<DWORD>(b2) << 16) | (static_cast<DWORD>(b3) << 8) | b4;
}
// These four undo MAKEIPADDRESS: 0xC0A80001 gives 192, 168, 0 and 1. They work on the number's
// value, so the byte order of the machine does not matter.
constexpr BYTE FIRST_IPADDRESS(DWORD a) { return static_cast<BYTE>((a >> 24) & 0xFF); }
constexpr BYTE SECOND_IPADDRESS(DWORD a) { return static_cast<BYTE>((a >> 16) & 0xFF); }
constexpr BYTE THIRD_IPADDRESS(DWORD a) { return static_cast<BYTE>((a >> 8) & 0xFF); }
constexpr BYTE FOURTH_IPADDRESS(DWORD a) { return static_cast<BYTE>(a & 0xFF); }

// ---- tree controls
struct TreeItemNode;
using HTREEITEM = TreeItemNode*;
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
// TVI_ROOT stands for a parent, while this one, TVI_LAST and TVI_SORT stand for the place among
// siblings on insertion. They are marker values and point to no node, so compare a handle with
// them before following it. They are inline const because reinterpret_cast is not allowed in a
// constant expression.
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD));
constexpr DWORD TVS_HASBUTTONS = 0x1;
constexpr DWORD TVS_HASLINES = 0x2;
constexpr DWORD TVS_LINESATROOT = 0x4;
constexpr DWORD TVS_EDITLABELS = 0x8;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x10;
constexpr DWORD TVS_SHOWSELALWAYS = 0x20;
constexpr DWORD TVS_CHECKBOXES = 0x100;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;
constexpr UINT TVGN_ROOT = 0x0;
constexpr UINT TVGN_NEXT = 0x1;
constexpr UINT TVGN_PREVIOUS = 0x2;
constexpr UINT TVGN_PARENT = 0x3;
constexpr UINT TVGN_CHILD = 0x4;
constexpr UINT TVGN_FIRSTVISIBLE = 0x5;
constexpr UINT TVGN_CARET = 0x9;
constexpr UINT TVE_COLLAPSE = 0x1;
constexpr UINT TVE_EXPAND = 0x2;
// This equals TVE_COLLAPSE | TVE_EXPAND, so compare the action for equality instead of testing
// bits.
constexpr UINT TVE_TOGGLE = 0x3;
constexpr UINT TVIS_SELECTED = 0x2;
constexpr UINT TVIS_BOLD = 0x10;
constexpr UINT TVIS_EXPANDED = 0x20;
constexpr UINT TVIF_TEXT = 0x1;
constexpr UINT TVIF_PARAM = 0x4;
constexpr UINT TVIF_STATE = 0x8;
constexpr UINT TVIF_HANDLE = 0x10;
constexpr UINT TVHT_NOWHERE = 0x1;
constexpr UINT TVHT_ONITEMLABEL = 0x4;
// A union of hit bits, 0x2 | 0x4 | 0x40, of which 0x4 is TVHT_ONITEMLABEL. A hit sets one part of
// the item, so test with & and not with ==.
constexpr UINT TVHT_ONITEM = 0x46;
constexpr UINT TVC_UNKNOWN = 0;
constexpr UINT TVC_BYMOUSE = 1;
constexpr UINT TVC_BYKEYBOARD = 2;
constexpr UINT TVN_SELCHANGING = static_cast<UINT>(-450);
constexpr UINT TVN_SELCHANGED = static_cast<UINT>(-451);
constexpr UINT TVN_ITEMEXPANDING = static_cast<UINT>(-454);
constexpr UINT TVN_ITEMEXPANDED = static_cast<UINT>(-455);
struct TVITEM {
    // TVIF_ bits that tell which of the fields below count; the others may hold leftovers and must
    // not be read.
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    // Limits which bits of state apply. A state of 0 with a mask of TVIS_BOLD removes bold and
    // leaves selection and expansion alone.
    UINT stateMask;
    LPTSTR pszText;
    // The size of the pszText buffer in characters, used when text is read into it.
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
// TVN_SELCHANGING: a non-zero answer keeps the old selection.
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action; // TVC_* for selection changes, TVE_* for expansion
    // In Win32 selection changes fill both items, while expansion notices fill only itemNew.
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};

// ---- list controls
constexpr DWORD LVS_ICON = 0x0;
constexpr DWORD LVS_REPORT = 0x1;
constexpr DWORD LVS_SMALLICON = 0x2;
constexpr DWORD LVS_LIST = 0x3;
// The views are numbers in the low two bits. LVS_LIST (0x3) contains the bits of LVS_REPORT and
// LVS_SMALLICON, so mask and compare.
constexpr DWORD LVS_TYPEMASK = 0x3;
constexpr DWORD LVS_SINGLESEL = 0x4;
constexpr DWORD LVS_SHOWSELALWAYS = 0x8;
constexpr DWORD LVS_SORTASCENDING = 0x10;
constexpr DWORD LVS_SORTDESCENDING = 0x20;
constexpr DWORD LVS_NOLABELWRAP = 0x80;
constexpr DWORD LVS_EDITLABELS = 0x200;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
constexpr DWORD LVS_EX_GRIDLINES = 0x1;
// Extended styles are a separate set of bits and overlap the plain ones: 0x4 is LVS_SINGLESEL
// there. Never OR the two sets into one value.
constexpr DWORD LVS_EX_CHECKBOXES = 0x4;
constexpr DWORD LVS_EX_TRACKSELECT = 0x8;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x10;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;
constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x40;
constexpr DWORD LVS_EX_TWOCLICKACTIVATE = 0x80;
constexpr UINT LVIF_TEXT = 0x1;
constexpr UINT LVIF_IMAGE = 0x2;
constexpr UINT LVIF_PARAM = 0x4;
constexpr UINT LVIF_STATE = 0x8;
constexpr UINT LVIS_FOCUSED = 0x1;
constexpr UINT LVIS_SELECTED = 0x2;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// Places a state image index in the bits of LVIS_STATEIMAGEMASK: 1 gives 0x1000 and 2 gives
// 0x2000. Index 0 means no image and 15 is the highest that fits, as 16 gives 0x10000, outside the
// mask.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
constexpr UINT LVNI_ALL = 0x0;
constexpr UINT LVNI_FOCUSED = 0x1;
constexpr UINT LVNI_SELECTED = 0x2;
constexpr int LVCFMT_LEFT = 0x0;
constexpr int LVCFMT_RIGHT = 0x1;
constexpr int LVCFMT_CENTER = 0x2;
constexpr UINT LVCF_FMT = 0x1;
constexpr UINT LVCF_WIDTH = 0x2;
constexpr UINT LVCF_TEXT = 0x4;
constexpr UINT LVCF_SUBITEM = 0x8;
constexpr UINT LVIR_BOUNDS = 0;
constexpr UINT LVIR_ICON = 1;
constexpr UINT LVIR_LABEL = 2;
constexpr UINT LVIR_SELECTBOUNDS = 3;
constexpr UINT LVHT_NOWHERE = 0x1;
constexpr UINT LVHT_ONITEMICON = 0x2;
constexpr UINT LVHT_ONITEMLABEL = 0x4;
constexpr UINT LVHT_ONITEMSTATEICON = 0x8;
// The union of the three bits above, 0x2 | 0x4 | 0x8, so test a hit with &.
constexpr UINT LVHT_ONITEM = 0xE;
constexpr int LVSCW_AUTOSIZE = -1;
// This and LVSCW_AUTOSIZE are passed in place of a column width, so code that takes widths must
// handle them before any arithmetic.
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
constexpr UINT LVN_ITEMCHANGING = static_cast<UINT>(-100);
constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
constexpr UINT LVN_INSERTITEM = static_cast<UINT>(-102);
constexpr UINT LVN_DELETEITEM = static_cast<UINT>(-103);
constexpr UINT LVN_DELETEALLITEMS = static_cast<UINT>(-104);
constexpr UINT LVN_COLUMNCLICK = static_cast<UINT>(-108);
constexpr UINT LVN_BEGINDRAG = static_cast<UINT>(-109);
constexpr UINT LVN_ODCACHEHINT = static_cast<UINT>(-113);
constexpr UINT LVN_ITEMACTIVATE = static_cast<UINT>(-114);
constexpr UINT LVN_KEYDOWN = static_cast<UINT>(-155);
constexpr UINT LVN_BEGINLABELEDITW = static_cast<UINT>(-175);
constexpr UINT LVN_ENDLABELEDITW = static_cast<UINT>(-176);
constexpr UINT LVN_GETDISPINFOW = static_cast<UINT>(-177);
struct LVITEM {
    UINT mask;
    int iItem;
    // In Win32, 0 is the item itself and its columns count from 1.
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPTSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
struct LVCOLUMN {
    UINT mask;
    int fmt;
    int cx;
    LPTSTR pszText;
    int cchTextMax;
    int iSubItem;
};
// LVN_ITEMCHANGING / LVN_ITEMCHANGED (uChanged: LVIF_STATE for selection and check changes;
// check boxes are state image 1 unchecked, 2 checked). A non-zero answer to LVN_ITEMCHANGING refuses.
struct NMLISTVIEW {
    NMHDR hdr;
    // In Win32 this is -1 when a change applies to all items, so check it before using it as an
    // index.
    int iItem;
    int iSubItem;
    // Compare with uOldState to find what changed: a row was just selected if LVIS_SELECTED is set
    // here and clear there. A check mark set by the user goes from 0x1000 to 0x2000 under
    // LVIS_STATEIMAGEMASK.
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
// Repeats the fields of NMLISTVIEW in the same order and adds the key flags at the end, so a
// change to one record has to be made in the other.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};

// ---- tab controls
constexpr DWORD TCS_MULTILINE = 0x200;
constexpr DWORD TCS_SINGLELINE = 0x0;
constexpr UINT TCN_KEYDOWN = static_cast<UINT>(-550);
constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
// Comes before the switch and, in Win32, a non-zero answer keeps the current tab. TCN_SELCHANGE
// follows once the new tab is selected.
constexpr UINT TCN_SELCHANGING = static_cast<UINT>(-552);
constexpr UINT TCIF_TEXT = 0x1;
constexpr UINT TCIF_IMAGE = 0x2;
// Tabs use 0x8 here, while trees and lists use 0x4 for their PARAM bit and 0x8 for STATE, so the
// mask constants can't be shared between controls.
constexpr UINT TCIF_PARAM = 0x8;
struct TCITEM {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPTSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

// ---- property sheets
constexpr DWORD PSH_DEFAULT = 0x0;
constexpr DWORD PSH_PROPTITLE = 0x1;
constexpr DWORD PSH_USEPSTARTPAGE = 0x40;
constexpr DWORD PSH_NOAPPLYNOW = 0x80;
constexpr DWORD PSH_HASHELP = 0x200;
constexpr DWORD PSH_MODELESS = 0x400;
constexpr DWORD PSP_DEFAULT = 0x0;
constexpr DWORD PSP_USETITLE = 0x8;
constexpr DWORD PSP_HASHELP = 0x20;
constexpr UINT PSM_SETCURSEL = WM_USER + 101;
constexpr UINT PSM_REMOVEPAGE = WM_USER + 102;
constexpr UINT PSM_ADDPAGE = WM_USER + 103;
// In Win32 a page sends this to enable the Apply button after an edit, and PSM_UNCHANGED disables
// it again.
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;
constexpr UINT PSM_QUERYSIBLINGS = WM_USER + 108;
constexpr UINT PSM_UNCHANGED = WM_USER + 109;
constexpr UINT PSM_APPLY = WM_USER + 110;
constexpr UINT PSM_SETTITLE = WM_USER + 111;
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;
constexpr int PSBTN_HELP = 6;
constexpr UINT PSN_SETACTIVE = static_cast<UINT>(-200);
// In Win32 the active page gets this before it loses the front and also before PSN_APPLY, so it is
// the place to check input. A non-zero answer keeps the page active.
constexpr UINT PSN_KILLACTIVE = static_cast<UINT>(-201);
constexpr UINT PSN_APPLY = static_cast<UINT>(-202);
constexpr UINT PSN_RESET = static_cast<UINT>(-203);
constexpr UINT PSN_HELP = static_cast<UINT>(-205);
// Asks whether Cancel may go ahead and comes before PSN_RESET, which tells the pages that their
// changes are dropped.
constexpr UINT PSN_QUERYCANCEL = static_cast<UINT>(-209);
