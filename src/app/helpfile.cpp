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
    if (!PathFileExists(page)) {
        AfxMessageBox(CString::Formatted(u"Can't Find %s, Please Check!", page.GetString()), MB_OK);
        return;
    }
    if (!AfxShellOpenFile(page))
        AfxMessageBox(CString::Formatted(u"No program is set up to show the help page %s.", page.GetString()),
                      MB_ICONEXCLAMATION);
}
