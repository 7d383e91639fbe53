// String tables of the application shell, English and Simplified Chinese.
// Command strings are "status-bar prompt\ntool tip".
#include "resources/app_ids.h"

#include "platform/stringtable.h"

#include <iterator>

namespace {

// One id space serves commands, messages and document types, so ids must not collide by accident.
// The first row also answers for IDS_PRODUCT_NAME, as both constants are 128. The two document
// type strings follow MFC's layout of seven fields split by \n: for ladder an empty window title,
// Diagram, Ladder, the filter name, .qld, and the registry id and name. Dropping a \n would shift
// each later field. IDS_OPEN_FILTER holds pairs of description and pattern split by |, closed by
// ||, and takes three %s arguments; "All Files" takes none.
const StringTableEntry kEnglish[] = {
    {IDR_MAINFRAME, u"QuoltEditor"},
    {IDS_APP_TITLE, u"QuoltEditor"},
    {IDR_FBDTYPE, u"\nDiagram\nFunction Block\nFunction Block Files (*.qfb)\n.qfb\nFunctionBlock.Document\nFunction Block Document"},
    {IDR_LADTYPE, u"\nDiagram\nLadder\nLadder Files (*.qld)\n.qld\nLadder.Document\nLadder Document"},
    {IDP_OLE_INIT_FAILED, u"OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {IDS_FRAME_BGCOLOR, u"Frame window background color"},
    {IDS_CANT_LOAD_TYPE, u"%s Can't load this type of file %s"},
    {IDS_ZOOM, u"Zoom:%d"},
    {IDS_OPEN_FILTER,
     u"%s Files(*.qfb, *.qld)|*.qfb; *.qld|%s File(*.qfb)|*.qfb|%s File(*.qld)|*.qld|All Files(*.*)|*.*||"},
    {IDS_TWO_SIMULATIONS, u"You can't run tow simulations at a time! Please close the other then go on."},
    {IDS_NO_PRINTER, u"No printer installed!\n\nInstall a printer in the system's printer settings first."},
    {IDS_LAD_EXT, u".qld"},

    // Commands: the module commands' strings are also their menu captions.
    {ID_TOOLS_DOWNLOAD, u"PC->Device   Ctrl+D"},
    {ID_TOOLS_UPLOAD, u"Device->PC   Ctrl+U"},
    {ID_TOOLS_CLOCK, u"Clock Setting/Calibration"},
    {ID_FILE_NEW_FBD, u"Create a new function block diagram\nNew"},
    {ID_FILE_NEW_LAD, u"Create a new ladder diagram\nNew Ladder diagram"},
    {ID_FILE_OPEN, u"Open an existing program\nOpen"},
    {ID_FILE_CLOSE, u"Close the active program\nClose"},
    {ID_FILE_SAVE, u"Save the active program\nSave"},
    {ID_FILE_SAVE_AS, u"Save the active program with a new name\nSave As"},
    {ID_FILE_PAGE_SETUP, u"Change the printing options\nPage Setup"},
    {ID_FILE_PRINT_SETUP, u"Change the printer and printing options\nPrint Setup"},
    {ID_FILE_PRINT, u"Print the active diagram\nPrint"},
    {ID_FILE_PRINT_PREVIEW, u"Display full pages\nPrint Preview"},
    {ID_FILE_PROPERTIES, u"Edit the settings of the program\nProperties"},
    {ID_FILE_MESSAGE_TEXT_SETTINGS, u"Edit the settings of the message texts\nMessage Text Settings"},
    {ID_FILE_CONVERT_TO_FBD, u"Convert the ladder diagram into a function block diagram\nConvert to FBD"},
    {ID_APP_EXIT, u"Quit the application; prompts to save programs\nExit"},
    {ID_EDIT_UNDO, u"Undo the last action\nUndo"},
    {ID_EDIT_REDO, u"Redo the previously undone action\nRedo"},
    {ID_EDIT_CUT, u"Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_COPY, u"Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_PASTE, u"Insert Clipboard contents\nPaste"},
    {ID_EDIT_CLEAR, u"Erase the selection\nDelete"},
    {ID_EDIT_SELECT_ALL, u"Select the entire diagram\nSelect All"},
    {ID_EDIT_ALIGN_VERT, u"Align the selected blocks vertically\nAlign Vertically"},
    {ID_EDIT_ALIGN_HORZ, u"Align the selected blocks horizontally\nAlign Horizontally"},
    {ID_EDIT_DISTRIBUTE_HORZ, u"Distribute the selected blocks horizontally\nHorizontally Distribute Space"},
    {ID_EDIT_DISTRIBUTE_VERT, u"Distribute the selected blocks vertically\nVertically Distribute Space"},
    {ID_EDIT_BLOCK_PROPERTIES, u"Edit the parameters of the selected block\nBlock Properties"},
    {ID_EDIT_GOTO_BLOCK, u"Find a block by its number\nGo To Block"},
    {ID_EDIT_BLOCK_NUMBER_EXCHANGE, u"Block Number Exchange\nBlock Number Exchange"},
    {ID_VIEW_TOOLBAR, u"Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STATUS_BAR, u"Show or hide the status bar\nToggle StatusBar"},
    {ID_VIEW_INPUTS_BAR, u"Show or hide the inputs bar\nInputs Bar"},
    {ID_VIEW_OUTPUTS_BAR, u"Show or hide the outputs bar\nOutputs Bar"},
    {ID_VIEW_SIMULATION_BAR, u"Show or hide the simulation bar\nSimulation Bar"},
    {ID_VIEW_MONITOR_BAR, u"Show or hide the monitor bar\nMonitor Bar"},
    {ID_VIEW_INFO_WINDOW, u"Show or hide the information window\nInfomation Window"},
    {ID_TOOLS_RUN_STOP, u"Switch the module between run and stop\nSwitch Run/Stop Mode"},
    {ID_TOOLS_SUMMER_TIME, u"Set the summer and winter time of the module\nSummerTime/WinterTime"},
    {ID_TOOLS_CLEAR_PROGRAM, u"Clear the program and password in the module\nClear User Program and Password"},
    {ID_TOOLS_IO_STATUS, u"Show the inputs and outputs of the module\nI/O Status"},
    {ID_TOOLS_WIFI, u"Set up the WiFi of the module\nWiFi Setup"},
    {ID_TOOLS_REMOTE_WIFI, u"Set up the WiFi of the remote control module\nRemote Control WiFi Setup"},
    {ID_TOOLS_SIMULATION, u"Start or stop the simulation\nSimulation"},
    {ID_TOOLS_ONLINE_TEST, u"Start or stop the online test\nOnline Test"},
    {ID_OPTIONS_COMM_CONFIG, u"Set up the link to the module\nCommunication Configuration"},
    {ID_OPTIONS_LANGUAGE, u"Choose the language of the user interface\nLanguage"},
    {ID_OPTIONS_FRAME_BGCOLOR, u"Set the background colour of the block palette\nSet Frame Window BGColor"},
    {ID_OPTIONS_WIRE_COLOR, u"Set the colour of the connection lines\nSet Wire Color"},
    {ID_OPTIONS_BACKGROUND_COLOR, u"Set the background colour of the diagram\nSet BackGround Color"},
    {ID_OPTIONS_SELECT_HARDWARE, u"Select the hardware\nSelect hardware"},
    {ID_WINDOW_CASCADE, u"Arrange windows so they overlap\nCascade Windows"},
    {ID_WINDOW_TILE_HORZ, u"Arrange windows as non-overlapping tiles\nTile Windows"},
    {ID_HELP_FINDER, u"List Help topics\nHelp Topics"},
    {ID_APP_ABOUT, u"Display program information, version number and copyright\nAbout"},
    {ID_INDICATOR_ZOOM, u"   Zoom:100%   "},
};

// The shell's own texts in Chinese; everything else falls back to English.
const StringTableEntry kChinese[] = {
    {IDP_OLE_INIT_FAILED, u"OLE 初始化失败。请确认 OLE 库的版本正确。"},
    {IDS_FRAME_BGCOLOR, u"主窗口背景颜色"},
    {IDS_CANT_LOAD_TYPE, u"%s 不能载入此类型的文件 %s"},
    {IDS_ZOOM, u"缩放:%d"},
    {IDS_OPEN_FILTER,
     u"%s 文件(*.qfb, *.qld)|*.qfb; *.qld|%s 文件(*.qfb)|*.qfb|%s 文件(*.qld)|*.qld|所有文件(*.*)|*.*||"},
    {IDS_TWO_SIMULATIONS, u"不能同时运行两个仿真！请先关闭另一个仿真再继续。"},
    {IDS_NO_PRINTER, u"没有安装打印机！\n\n请先在系统设置中安装一台打印机。"},
    {ID_INDICATOR_ZOOM, u"   缩放:100%   "},
};

// Exists only so that its one global object, g_registrar, runs the constructor at program start.
// Unlike the AfxResourceRegistrar objects of the menus and images, which are handed a lambda, this
// one makes its calls directly in its own constructor.
struct Registrar {
    // Runs during static initialisation, before main in a normal start. The order relative to
    // globals of other source files is not fixed by the language, so nothing added here may depend
    // on such a global being constructed already. The two tables are defined above in the same
    // file and are ready by then.
    Registrar()
    {
        // This is the complete table. A new string needs its row here first, because an id that
        // only the Chinese table had would leave English without a text. ID_FILE_SAVE, for
        // example, has a row here and none in Chinese, so it depends on the English one in both
        // languages.
        AfxRegisterStringTable(LANG_ENGLISH_US, kEnglish, std::size(kEnglish));
        // Registers eight rows. A translated row must keep the placeholders of its English
        // counterpart in number, type and order, since the same arguments are formatted into
        // either: with 150, IDS_ZOOM gives "Zoom:150" or "缩放:150". The IDS_OPEN_FILTER row
        // likewise needs its three %s and the closing ||. ID_INDICATOR_ZOOM is different: its
        // "100%" is finished text and must not be passed through a formatter. The Chinese is
        // written as plain characters, not escapes, so the file has to be saved and compiled in
        // the same encoding or the texts come out garbled.
        AfxRegisterStringTable(LANG_CHINESE_SIMPLIFIED, kChinese, std::size(kChinese));
    }
} g_registrar;

} // namespace
