// Images of the shell: the main toolbar (buttons in order, 0 a separator),
// the program icon, the hand cursor, the WorkBox tabs, the pictures of the
// owner-drawn edit items, the status bar's module picture and the I/O
// connector page's module picture.
#include "editor/zorelview_ids.h"
#include "resources/app_ids.h"
#include "resources/property_ids.h"

#include "platform/ui/resource.h"

#include <iterator>

namespace {

#include "resources/app_images.inc"

const UINT kButtons[] = {
    ID_FILE_NEW_FBD, ID_FILE_OPEN, ID_FILE_SAVE, 0,
    ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
    ID_FILE_PRINT, 0,
    ID_EDIT_SELECTION, ID_EDIT_CONNECT, ID_EDIT_CUT_JOIN, ID_EDIT_INSERT_COMMENT, ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, 0,
    ID_TOOLS_DOWNLOAD, ID_TOOLS_UPLOAD, ID_TOOLS_RUN_STOP, ID_TOOLS_SIMULATION, 0,
    ID_APP_ABOUT,
};

const AfxResourceRegistrar g_registrar([] {
    AfxRegisterToolBar(IDR_MAINFRAME, 16, 15, kButtons, std::size(kButtons));
    const auto image = [](int kind, UINT id, const char* xpm, size_t size, int hotX = 0, int hotY = 0) {
        AfxRegisterImage(kind, id, reinterpret_cast<const BYTE*>(xpm), size - 1, hotX, hotY);
    };
    image(kImageBitmap, IDR_MAINFRAME, kXpmToolbar128, sizeof kXpmToolbar128);
    for (UINT id : {IDR_MAINFRAME, IDR_FBDTYPE, IDR_LADTYPE})
        image(kImageIcon, id, kXpm_appicon, sizeof kXpm_appicon);
    image(kImageCursor, IDC_NOPIN, kXpm_nopin, sizeof kXpm_nopin, 5, 0);
    image(kImageBitmap, IDB_WORKBOX_TABS, kXpmWorkBoxTabs, sizeof kXpmWorkBoxTabs);
    image(kImageBitmap, IDB_MENU_CUT, kXpm_menucut, sizeof kXpm_menucut);
    image(kImageBitmap, IDB_MENU_COPY, kXpm_menucopy, sizeof kXpm_menucopy);
    image(kImageBitmap, IDB_MENU_PASTE, kXpm_menupaste, sizeof kXpm_menupaste);
    image(kImageBitmap, IDB_MENU_DELETE, kXpm_menudelete, sizeof kXpm_menudelete);
    image(kImageBitmap, IDB_STATUS_MODULE, kXpm_module, sizeof kXpm_module);
    image(kImageBitmap, IDB_IO_MODULE, kXpm_iomodule, sizeof kXpm_iomodule);
});

} // namespace
