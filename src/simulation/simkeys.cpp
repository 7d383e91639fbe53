/*
 * Translates key messages into commands that are posted to the view or the main window. The
 * caller's table decides which keys count and whether the simulation is ended first. Posting
 * returns at once, so the commands run after the key message is finished.
 */
#include "simulation/simkeys.h"

#include "editor/zorelview_ids.h"
#include "resources/app_ids.h"

#include "platform/afxres.h"
#include "platform/ui/app.h"

namespace {

void Post(CWnd* target, UINT id)
{
    if (target && target->GetSafeHwnd())
        target->PostMessage(WM_COMMAND, id, 0);
}

// Ends the simulation, then the command (0: none) to the view or the main window.
int EndThen(CWnd* view, UINT then, bool toMain = false)
{
    // Posted first, so the simulation is toggled before the following command is handled.
    Post(view, ID_TOOLS_SIMULATION);
    if (then)
        Post(toMain ? AfxGetMainWnd() : view, then);
    return 1;
}

} // namespace

int HandleSimulationKey(const MSG* msg, SimKeyTable table, CWnd* view, BOOL viewSimulates)
{
    if (!msg)
        return 0;
    const bool popup = table == SimKeyTable::Popup;
    // A negative result means that the key is down.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        const UINT key = static_cast<UINT>(msg->wParam);
        // Tested before the switch, which would answer 0 for Esc in a popup.
        if (popup && (key == VK_RETURN || key == VK_ESCAPE || key == VK_MENU))
            return 2;
        switch (key) {
        case VK_ESCAPE: return viewSimulates && !popup ? EndThen(view, 0) : 0;
        case VK_F3: return EndThen(view, 0);
        case VK_F5: return EndThen(view, ID_EDIT_CONNECT);
        case VK_F9: return EndThen(view, ID_EDIT_INSERT_COMMENT);
        case VK_F11: return EndThen(view, ID_EDIT_CUT_JOIN);
        // Without Ctrl the key is left alone, so Alt+F4 keeps its usual meaning.
        case VK_F4: return ctrl ? EndThen(view, ID_FILE_CLOSE, true) : 0;
        default: return 0;
        }
    }
    if (msg->message != WM_CHAR)
        return 0;
    // Ctrl+letter arrives as the control character.
    switch (msg->wParam) {
    // 'N' - '@' is 78 - 64 = 14, the code of Ctrl+N. The bar posts the command alone.
    case 'N' - '@': return popup ? EndThen(view, ID_FILE_NEW_FBD, true) : (Post(AfxGetMainWnd(), ID_FILE_NEW_FBD), 1);
    case 'O' - '@': return popup ? EndThen(view, ID_FILE_OPEN, true) : (Post(AfxGetMainWnd(), ID_FILE_OPEN), 1);
    case 'D' - '@': return popup ? 0 : (Post(view, ID_TOOLS_DOWNLOAD), 1);
    case 'U' - '@': return popup ? 0 : (Post(view, ID_TOOLS_UPLOAD), 1);
    case 'R' - '@': return popup ? EndThen(view, ID_TOOLS_UPLOAD) : 0;
    case 'W' - '@': return popup ? EndThen(view, ID_TOOLS_DOWNLOAD) : 0;
    default: return 0;
    }
}
