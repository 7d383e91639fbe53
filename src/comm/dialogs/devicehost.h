// The window side of the device operations: message boxes, the transfer
// progress window, the password prompt and the module dialogs that the frame
// shows by kind. What belongs to the frame (its link settings, the
// configuration dialog, the information window, the active program) is left
// to a subclass.
#pragma once

#include "comm/deviceops.h"

#include <functional>
#include <map>
#include <memory>

class CDialog;
class CTransferProgressDlg;
class CWnd;

// A modeless module dialog that ShowDeviceDialog shows by kind (4 Set Clock,
// 5 summer/winter time, 7 WiFi Setup, 8 Remote Control WiFi). The factory
// makes the dialog object (its window is made on the first show, from the
// object's template, with the frame as parent); the object lives as long as
// the frame. Register with one line:
//     QF_DEVICE_DIALOG(kClock, kDialogClock, [](CWnd* frame) { return std::make_unique<CSetClockDlg>(frame); });
using DeviceDialogFactory = std::function<std::unique_ptr<CDialog>(CWnd* frame)>;
BOOL RegisterDeviceDialog(int kind, DeviceDialogFactory factory);
#define QF_DEVICE_DIALOG(name, kind, factory) \
    [[maybe_unused]] static const BOOL name##_dialogRegistered = RegisterDeviceDialog((kind), (factory))

class CWindowDeviceHost : public IDeviceHost {
public:
    explicit CWindowDeviceHost(CWnd* frame);
    ~CWindowDeviceHost() override;

    int MessageBox(const CString& text, UINT type) override;
    // 2 the password prompt (1 OK, 2 Cancel); 4, 5, 7, 8 a registered module
    // dialog and 6 the progress window, made when they have no window (-1);
    // 11 -1; 1, 3, 9, 10, 12, 13 and 14 do nothing (1); other kinds -1.
    int ShowDeviceDialog(int kind, BYTE* password) override;
    BOOL SendTransferProgress(int value, int displayKind) override;
    // While a reply is awaited the windows repaint; input and timers wait.
    void Idle() override;
    void CloseProgressWindow() override;

    // The progress window's object (made with the host) and the module
    // dialog of a kind (its object made on the first call, its window on
    // the first show; null for a kind without a factory).
    CTransferProgressDlg* GetProgressDlg() { return m_pProgressDlg.get(); }
    CDialog* GetDeviceDialog(int kind);
    // The frame's end: the windows are destroyed and the objects deleted.
    void DestroyWindows();

protected:
    CWnd* m_pFrame;
    std::unique_ptr<CTransferProgressDlg> m_pProgressDlg;
    std::map<int, std::unique_ptr<CDialog>> m_dialogs;
};
