/*
 * Turns a topic number into a page path and hands it to the desktop, with separate message boxes
 * for a missing page and for a failed launch.
 */
#include "app/helpfile.h"

#include "app/helpmap.h"
#include "app/zorelapp.h"

#include "platform/file.h"
#include "platform/msgsink.h"
#include "platform/ui/app.h"

void OpenHelpFile(WORD topic)
{
    CZorelApp* app = AfxGetZorelApp();
    const CString programFolder = app ? app->m_strProgramFolder : GetProgramFolder();
    const CString page = GetHelpPagePath(GetHelpFolder(programFolder, g_nLanguage), topic);
    // A topic the map doesn't know has already become index.html here, so the box names a file
    // that is really absent from the help folder.
    if (!PathFileExists(page)) {
        AfxMessageBox(CString::Formatted(u"Can't Find %s, Please Check!", page.GetString()), MB_OK);
        return;
    }
    // The page opens through xdg-open in the desktop's browser; without them the user learns what to install.
    if (!AfxShellOpenFile(page))
        AfxMessageBox(CString::Formatted(g_nLanguage == 1 ? u"没有可以显示帮助页 %s 的程序。\n请安装 xdg-utils 和网页浏览器。"
                                                          : u"No program is set up to show the help page %s.\n"
                                                            u"Install xdg-utils and a web browser.",
                                         page.GetString()),
                      MB_ICONEXCLAMATION);
}
