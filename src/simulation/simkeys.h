// The keys that the simulation's bars and popups pass to the diagram view as
// commands: F3 ends the simulation, F5, F9, F11 and Ctrl+F4 end it and then
// connect, insert comments, cut/join or close, and a few Ctrl characters.
#pragma once

#include "platform/ui/wnd.h"

enum class SimKeyTable {
    ControlBar, // the Simulation Control bar: Esc only while the view simulates
    Popup,      // the value popups: Enter, Esc and Alt close the popup
};

// What a key message means; posted to the view (or the main window) when it
// is one of the table's. Returns 1 when the message was a key of the table,
// 2 when it asks to close the popup, 0 otherwise.
int HandleSimulationKey(const MSG* msg, SimKeyTable table, CWnd* view, BOOL viewSimulates);
