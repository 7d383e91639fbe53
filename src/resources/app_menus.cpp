// Menus and accelerators of the application shell: the start menu (shown
// while no program is open) and the menus of the two document types.
#include "editor/zorelview_ids.h"
#include "resources/app_ids.h"
#include "resources/link_ids.h"

#include "platform/ui/resource.h"

#include <iterator>

namespace {

// The menu tables are flat arrays, and nesting comes from row order alone: POPUP opens a level and
// the rows after it belong to it until the matching END. The indentation means nothing to the
// reader of the table. The four macros come after the includes, so their short names can't rewrite
// anything inside a header.
#define POPUP(text) {MF_POPUP, 0, text}
// In the text, & marks the mnemonic letter and \t starts the right-hand column with the shortcut.
// That shortcut is only a label: the key itself works through kAccelerators, so "Ctrl+G" here and
// the 'G' row there must be changed together.
#define ITEM(id, text) {MF_STRING, id, text}
// A separator takes up a menu position like an item does. In the Edit popup of kDocumentMenu the
// one after Redo is position 2, Cut is 3, and so "Align" comes to 8; adding or removing a
// separator above it shifts that position.
#define SEPARATOR {MF_SEPARATOR, 0, nullptr}
// Closes the innermost open POPUP. Leaving one out would put the following popups inside the one
// still open. The table as a whole has no END of its own; its end is given by the row count at
// registration.
#define END {MF_END, 0, nullptr}

// Seven POPUP rows are matched by seven END rows: five top-level menus, plus New and Transfer
// nested inside File and Tools. Commands that act on a document, such as Save or Download, are
// left out, though kAccelerators still holds their keys. In MFC the ID_FILE_MRU_FILE1 item is the
// place where the recent file list puts its names, so it must stay even though its own text is a
// filler.
const MenuTemplateItem kStartMenu[] = {
    POPUP(u"&File"),
        POPUP(u"New"),
            ITEM(ID_FILE_NEW_FBD, u"Function block diagram(FBD)\tCtrl+N"),
            ITEM(ID_FILE_NEW_LAD, u"Ladder diagram(LAD)"),
        END,
        ITEM(ID_FILE_OPEN, u"&Open...\tCtrl+O"),
        ITEM(ID_FILE_PRINT_SETUP, u"P&rint Setup..."),
        SEPARATOR,
        ITEM(ID_FILE_MRU_FILE1, u"Recent File"),
        SEPARATOR,
        ITEM(ID_APP_EXIT, u"E&xit"),
    END,
    POPUP(u"&View"),
        ITEM(ID_VIEW_TOOLBAR, u"&Toolbar"),
        ITEM(ID_VIEW_STATUS_BAR, u"&Status Bar"),
    END,
    POPUP(u"&Tools"),
        POPUP(u"Transfer"),
            ITEM(ID_TOOLS_UPLOAD, u"Device->PC\tCtrl+U"),
        END,
        ITEM(ID_TOOLS_CLOCK, u"Clock Setting/Calibration"),
        ITEM(ID_TOOLS_SUMMER_TIME, u"SummerTime/WinterTime"),
        ITEM(ID_TOOLS_CLEAR_PROGRAM, u"Clear User Program and Password"),
        ITEM(ID_TOOLS_IO_STATUS, u"I/O Status..."),
        ITEM(ID_TOOLS_RUN_MODE_IP, u"Get Run Mode IP"),
        ITEM(ID_TOOLS_WIFI, u"WiFi Setup(Sorin only)"),
        ITEM(ID_TOOLS_REMOTE_WIFI, u"Remote Control WiFi Setup(Pellan only)"),
    END,
    POPUP(u"&Options"),
        ITEM(ID_OPTIONS_COMM_CONFIG, u"Communication Configuration..."),
        ITEM(ID_OPTIONS_LANGUAGE, u"Language..."),
        ITEM(ID_OPTIONS_FRAME_BGCOLOR, u"Set Frame Window BGColor..."),
    END,
    POPUP(u"&Help"),
        ITEM(ID_HELP_FINDER, u"&Contents"),
        ITEM(ID_APP_ABOUT, u"&About QuoltEditor..."),
    END,
};

// Both document types share one menu; the Edit popup's "Align" sits at position 8.
const MenuTemplateItem kDocumentMenu[] = {
    POPUP(u"&File"),
        POPUP(u"New"),
            ITEM(ID_FILE_NEW_FBD, u"Function block diagram(FBD)\tCtrl+N"),
            ITEM(ID_FILE_NEW_LAD, u"Ladder diagram(LAD)"),
        END,
        ITEM(ID_FILE_OPEN, u"&Open...\tCtrl+O"),
        ITEM(ID_FILE_CLOSE, u"&Close"),
        ITEM(ID_FILE_SAVE, u"&Save\tCtrl+S"),
        ITEM(ID_FILE_SAVE_AS, u"Save &As..."),
        SEPARATOR,
        ITEM(ID_FILE_PROPERTIES, u"Properties..."),
        ITEM(ID_FILE_MESSAGE_TEXT_SETTINGS, u"Message Text Settings..."),
        ITEM(ID_FILE_CONVERT_TO_FBD, u"Convert to FBD"),
        SEPARATOR,
        ITEM(ID_FILE_PRINT, u"&Print...\tCtrl+P"),
        ITEM(ID_FILE_PRINT_PREVIEW, u"Print Pre&view"),
        ITEM(ID_FILE_PAGE_SETUP, u"Page Set&up..."),
        ITEM(ID_FILE_PRINT_SETUP, u"P&rint Setup..."),
        ITEM(ID_VIEW_PAGE_LAYOUT, u"Page Layout"),
        SEPARATOR,
        ITEM(ID_FILE_MRU_FILE1, u"Recent File"),
        SEPARATOR,
        ITEM(ID_APP_EXIT, u"E&xit"),
    END,
    POPUP(u"&Edit"),
        ITEM(ID_EDIT_UNDO, u"&Undo\tCtrl+Z"),
        ITEM(ID_EDIT_REDO, u"&Redo\tCtrl+Y"),
        SEPARATOR,
        ITEM(ID_EDIT_CUT, u"Cu&t\tCtrl+X"),
        ITEM(ID_EDIT_COPY, u"&Copy\tCtrl+C"),
        ITEM(ID_EDIT_PASTE, u"&Paste\tCtrl+V"),
        ITEM(ID_EDIT_CLEAR, u"&Delete\tDel"),
        ITEM(ID_EDIT_SELECT_ALL, u"Select &All\tCtrl+A"),
        POPUP(u"Align"),
            ITEM(ID_EDIT_ALIGN_VERT, u"Align Vertically"),
            ITEM(ID_EDIT_ALIGN_HORZ, u"Align Horizontally"),
            ITEM(ID_EDIT_DISTRIBUTE_HORZ, u"Horizontally Distribute Space"),
            ITEM(ID_EDIT_DISTRIBUTE_VERT, u"Vertically Distribute Space"),
        END,
        SEPARATOR,
        ITEM(ID_EDIT_BLOCK_PROPERTIES, u"Block Properties..."),
        ITEM(ID_EDIT_GOTO_BLOCK, u"&Go To Block...\tCtrl+G"),
        ITEM(ID_EDIT_BLOCK_NUMBER_EXCHANGE, u"Block Number Exchange"),
    END,
    POPUP(u"&View"),
        ITEM(ID_VIEW_TOOLBAR, u"&Toolbar"),
        ITEM(ID_VIEW_STATUS_BAR, u"&Status Bar"),
        SEPARATOR,
        ITEM(ID_VIEW_INPUTS_BAR, u"Inputs Bar"),
        ITEM(ID_VIEW_OUTPUTS_BAR, u"Outputs Bar"),
        ITEM(ID_VIEW_SIMULATION_BAR, u"Simulation Bar"),
        ITEM(ID_VIEW_MONITOR_BAR, u"Monitor Bar"),
        ITEM(ID_VIEW_INFO_WINDOW, u"Infomation Window"),
    END,
    POPUP(u"&Tools"),
        POPUP(u"Transfer"),
            ITEM(ID_TOOLS_DOWNLOAD, u"PC->Device\tCtrl+D"),
            ITEM(ID_TOOLS_UPLOAD, u"Device->PC\tCtrl+U"),
        END,
        ITEM(ID_TOOLS_CLOCK, u"Clock Setting/Calibration"),
        ITEM(ID_TOOLS_SUMMER_TIME, u"SummerTime/WinterTime"),
        ITEM(ID_TOOLS_CLEAR_PROGRAM, u"Clear User Program and Password"),
        ITEM(ID_TOOLS_IO_STATUS, u"I/O Status..."),
        ITEM(ID_TOOLS_RUN_MODE_IP, u"Get Run Mode IP"),
        ITEM(ID_TOOLS_WIFI, u"WiFi Setup(Sorin only)"),
        ITEM(ID_TOOLS_REMOTE_WIFI, u"Remote Control WiFi Setup(Pellan only)"),
        SEPARATOR,
        ITEM(ID_TOOLS_SIMULATION, u"&Simulation\tF3"),
        ITEM(ID_TOOLS_ONLINE_TEST, u"Online Test"),
    END,
    POPUP(u"&Options"),
        ITEM(ID_OPTIONS_COMM_CONFIG, u"Communication Configuration..."),
        ITEM(ID_OPTIONS_LANGUAGE, u"Language..."),
        ITEM(ID_OPTIONS_FRAME_BGCOLOR, u"Set Frame Window BGColor..."),
        SEPARATOR,
        ITEM(ID_OPTIONS_WIRE_COLOR, u"Set Wire Color..."),
        ITEM(ID_OPTIONS_BACKGROUND_COLOR, u"Set BackGround Color..."),
        ITEM(ID_OPTIONS_SELECT_HARDWARE, u"Select hardware"),
    END,
    POPUP(u"&Window"),
        ITEM(ID_WINDOW_CASCADE, u"&Cascade"),
        ITEM(ID_WINDOW_TILE_HORZ, u"&Tile"),
    END,
    POPUP(u"&Help"),
        ITEM(ID_HELP_FINDER, u"&Contents"),
        ITEM(ID_APP_ABOUT, u"&About QuoltEditor..."),
    END,
};

// Esc, F3, F5, F9, F11 and Ctrl+F4 go to the diagram view as keys; they are
// no accelerators.
const ACCEL kAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW_FBD},
    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
    {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
    {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
    {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
    {FVIRTKEY | FCONTROL, 'Y', ID_EDIT_REDO},
    {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
    {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
    {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
    {FVIRTKEY, VK_DELETE, ID_EDIT_CLEAR},
    {FVIRTKEY | FCONTROL, 'A', ID_EDIT_SELECT_ALL},
    {FVIRTKEY | FCONTROL, 'G', ID_EDIT_GOTO_BLOCK},
    {FVIRTKEY | FCONTROL, 'D', ID_TOOLS_DOWNLOAD},
    {FVIRTKEY | FCONTROL, 'U', ID_TOOLS_UPLOAD},
};

// Nothing refers to this object by name; it exists for the effect of its constructor, which
// receives the lambda. If this file were moved into a static library, the linker could drop it
// along with the menus. The lambda captures nothing and uses only tables of static lifetime that
// are defined above it, so they are ready whenever it runs.
const AfxResourceRegistrar g_registrar([] {
    // std::size counts every row, END and separators included, and refuses to compile if the table
    // is ever turned into a plain pointer. IDR_MAINFRAME also names the toolbar, the icon and a
    // string; each kind of resource is registered by its own call.
    AfxRegisterMenu(IDR_MAINFRAME, kStartMenu, std::size(kStartMenu));
    // Both document types get the same rows, so "Convert to FBD" is listed for function block
    // diagrams too. A difference between the types has to be made on the loaded menu or by a
    // second table.
    AfxRegisterMenu(IDR_FBDTYPE, kDocumentMenu, std::size(kDocumentMenu));
    AfxRegisterMenu(IDR_LADTYPE, kDocumentMenu, std::size(kDocumentMenu));
    // With FVIRTKEY the key is a virtual-key code, which for letters equals the capital's
    // character code: 'N' is 0x4E, while a lower-case 'n' would be 0x6E, the decimal key of the
    // number pad. New rows must therefore use capitals.
    AfxRegisterAccelerators(IDR_MAINFRAME, kAccelerators, std::size(kAccelerators));
    // The frame and both document types share one accelerator table, so a key added for one of
    // them is added for all three.
    AfxRegisterAccelerators(IDR_FBDTYPE, kAccelerators, std::size(kAccelerators));
    AfxRegisterAccelerators(IDR_LADTYPE, kAccelerators, std::size(kAccelerators));
});

} // namespace
