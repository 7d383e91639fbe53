// The numbers the device operations are known by: the operation codes that
// WM_DEVICE_OPERATION carries, the module dialogs the operations ask the host
// for and the progress window's display kinds. The Tools commands that post
// an operation are in editor/devicecommands.h.
#pragma once

// Operation codes (the message's wParam). Codes without a handler are ignored.
enum DeviceOperation : int {
    kOpRunStop = 3, // "Run/Stop PLC": no handler
    kOpDownload = 5,
    kOpUpload = 6,
    kOpClearProgram = 12,
    kOpIoStatus = 13,
    kOpWifiRead = 14,
    kOpClockDialog = 18,
    kOpSummerTimeRead = 19,
    kOpSettingsRequest = 23, // one settings read or write; lParam holds its flag bit
    kOpRemoteWifiRead = 26,
    kOpRemoteFactoryReset = 27,
    kOpGetRunModeIp = 28,     // set by the Get Run Mode IP command, never posted
    kOpProgressClosed = 85,   // the progress window was closed: no handler
};

// Dialog kinds of IDeviceHost::ShowDeviceDialog.
enum DeviceDialog : int {
    kDialogProgramPassword = 2,
    kDialogClock = 4,
    kDialogSummerTime = 5,
    kDialogProgress = 6,
    kDialogWifi = 7,
    kDialogRemoteWifi = 8,
    // The host knows kinds 1 to 14; those without a dialog answer 1, but
    // kind 11, which answers -1 as an unknown kind does.
    kDialogKindFirst = 1,
    kDialogKindLast = 14,
    kDialogKindNoAnswer = 11,
};

// Display kinds of the progress window (the lParam of its progress message).
constexpr int kProgressSettings = 2;
constexpr int kProgressUpload = 6;
constexpr int kProgressDownload = 7;
