// Numbers shared by the document/view machinery and the window layer: window
// messages, notification codes, the framework's standard command, window and
// string ids, file dialog flags and virtual key codes. No Qt here.
#pragma once

#include "types.h"

// ---- window messages
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
// The activation state arrives in the low word of wParam as one of the WA_ values below.
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
// A nonzero result from the handler says that the background is done; zero leaves it to be erased
// while painting.
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_CONTEXTMENU = 0x007B;
// Comes after WM_DESTROY as the last message of a window, which makes it the place to release what
// belongs to the window object.
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
// Carries a translated character, while WM_KEYDOWN carries a virtual key code. Shortcuts belong
// with the key message and text input with this one.
constexpr UINT WM_CHAR = 0x0102;
// One character committed by an input method; unhandled, it comes back as WM_CHAR.
constexpr UINT WM_IME_CHAR = 0x0286;
// Sent in place of WM_KEYDOWN while Alt is held, and for F10, so a handler of WM_KEYDOWN alone
// misses those keys.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
// In Win32 the low four bits of wParam may be used by the system, so mask with 0xFFF0 before
// comparing: 0xF063 then matches SC_CLOSE, 0xF060.
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
// In Win32 the position comes in screen coordinates, unlike that of the button and move messages,
// and the signed wheel distance is in the high word of wParam.
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
// The framework's own messages.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_INITIALUPDATE = 0x0364;
constexpr UINT WM_KICKIDLE = 0x036A;
// Start of the range for the application's own messages. It ends below kFirstRegisteredMessage, so
// private numbers must stay under 0xC000.
constexpr UINT WM_APP = 0x8000;
// Registered messages and clipboard formats share this range.
constexpr UINT kFirstRegisteredMessage = 0xC000;

// ---- WM_ACTIVATE states, WM_SIZE kinds, mouse key flags
constexpr UINT WA_INACTIVE = 0;
constexpr UINT WA_ACTIVE = 1;
constexpr UINT WA_CLICKACTIVE = 2;
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
// The key flags are single bits and are tested with a mask: the left button with Shift held
// arrives as 0x0005.
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;

// ---- command routing codes
constexpr int CN_COMMAND = 0;
// Negative, so it cannot meet a control notification code; the codes below start at 0. BN_CLICKED
// has the same value as CN_COMMAND, so a button click is routed like a menu command.
constexpr int CN_UPDATE_COMMAND_UI = -1;
// Control notifications carried by WM_COMMAND.
constexpr int BN_CLICKED = 0;
constexpr int BN_DOUBLECLICKED = 5;
constexpr int EN_SETFOCUS = 0x0100;
constexpr int EN_KILLFOCUS = 0x0200;
constexpr int EN_CHANGE = 0x0300;
constexpr int EN_UPDATE = 0x0400;
// Codes are unique within one kind of control alone: CBN_SELCHANGE and LBN_SELCHANGE are both 1. A
// handler must know from the control id which kind sent the code.
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_DBLCLK = 2;
constexpr int CBN_SETFOCUS = 3;
constexpr int CBN_KILLFOCUS = 4;
constexpr int CBN_EDITCHANGE = 5;
constexpr int CBN_DROPDOWN = 7;
constexpr int CBN_CLOSEUP = 8;
constexpr int CBN_SELENDOK = 9;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;

// A notification record of WM_NOTIFY.
struct NMHDR {
    void* hwndFrom; // the sending CWnd
    UINT_PTR idFrom;
    // In Win32 many notifications send a larger record that begins with this header, and the code
    // tells the receiver which record it may cast to.
    UINT code;
};

// ---- standard command ids
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_FILE_PAGE_SETUP = 0xE105;
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_FILE_MRU_FILE2 = 0xE111;
constexpr UINT ID_FILE_MRU_FILE3 = 0xE112;
constexpr UINT ID_FILE_MRU_FILE4 = 0xE113;
// The range has 16 slots, of which four have names of their own. The position in the list is the
// id minus this value: 0xE112 is index 2, the third file. The range cannot grow, as ID_EDIT_CLEAR
// follows directly at 0xE120.
constexpr UINT ID_FILE_MRU_FIRST = ID_FILE_MRU_FILE1;
constexpr UINT ID_FILE_MRU_LAST = 0xE11F;
constexpr UINT ID_EDIT_CLEAR = 0xE120;
constexpr UINT ID_EDIT_CLEAR_ALL = 0xE121;
constexpr UINT ID_EDIT_COPY = 0xE122;
constexpr UINT ID_EDIT_CUT = 0xE123;
constexpr UINT ID_EDIT_FIND = 0xE124;
constexpr UINT ID_EDIT_PASTE = 0xE125;
constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;
constexpr UINT ID_EDIT_UNDO = 0xE12B;
constexpr UINT ID_EDIT_REDO = 0xE12C;
constexpr UINT ID_WINDOW_NEW = 0xE130;
constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
constexpr UINT ID_WINDOW_CASCADE = 0xE132;
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_HELP_INDEX = 0xE142;
constexpr UINT ID_HELP_FINDER = 0xE143;
constexpr UINT ID_HELP = 0xE146;
constexpr UINT ID_DEFAULT_HELP = 0xE147;
constexpr UINT ID_NEXT_PANE = 0xE150;
constexpr UINT ID_PREV_PANE = 0xE151;
constexpr UINT ID_INDICATOR_CAPS = 0xE700;
constexpr UINT ID_INDICATOR_NUM = 0xE701;
constexpr UINT ID_INDICATOR_SCRL = 0xE702;
// The same number as AFX_IDW_TOOLBAR, and likewise for the status bar: the id of the View command
// is also the id of the bar it shows or hides. Change one of a pair and the other must follow.
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;
// Standard window ids.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
// The system menu's Close and the Window menu's list of child windows.
constexpr UINT SC_CLOSE = 0xF060;
// Child windows count up from here, so the third in the list has 0xFF02. Command ids are 16 bits
// wide, which leaves 256 places up to 0xFFFF.
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;

// ---- framework strings (registered by the document machinery)
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;
constexpr UINT AFX_IDS_SAVEFILE = 0xF001;
constexpr UINT AFX_IDS_ALLFILTER = 0xF002;
constexpr UINT AFX_IDS_UNTITLED = 0xF003;
constexpr UINT AFX_IDS_SAVEFILECOPY = 0xF004;
constexpr UINT AFX_IDS_OPENFILE = 0xF005;
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 0xF100;
constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 0xF101;
constexpr UINT AFX_IDP_ASK_TO_SAVE = 0xF102;
constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 0xF103;
constexpr UINT AFX_IDP_FAILED_INVALID_FORMAT = 0xF104;
constexpr UINT AFX_IDP_FAILED_INVALID_PATH = 0xF105;
constexpr UINT AFX_IDP_FAILED_DISK_FULL = 0xF106;
constexpr UINT AFX_IDP_FAILED_ACCESS_READ = 0xF107;
constexpr UINT AFX_IDP_FAILED_ACCESS_WRITE = 0xF108;

// ---- file dialog flags
constexpr DWORD OFN_READONLY = 0x00000001;
// The flags are single bits to be joined with OR: this one with OFN_PATHMUSTEXIST makes 0x0802.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

// ---- virtual keys
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
// The Alt key.
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
// Page Up, with Page Down as VK_NEXT.
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
// The keypad digits run on from here, so digit d is VK_NUMPAD0 + d and 5 is 0x65. The digit 9 ends
// at 0x69, just below VK_MULTIPLY.
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
// The function keys are consecutive, so key n is VK_F1 + n - 1; F12 is 0x7B. Range tests rely on
// this.
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F5 = 0x74;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_F8 = 0x77;
constexpr UINT VK_F9 = 0x78;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F11 = 0x7A;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
// Key message flags (HIWORD of lParam): the key lies outside the main block's
// typing keys (the separate arrow and editing keys, keypad Enter and /, Num Lock).
constexpr UINT KF_EXTENDED = 0x0100;
