/*
 * Shows the windows that device operations ask for and keeps the dialog objects behind them.
 * Factories registered by kind are held in one shared map; GetDeviceDialog makes an object on
 * demand, and ShowDeviceDialog gives it a window. Object and window have separate lifetimes:
 * closing a window leaves its object and data in place until DestroyWindows.
 */
#include "comm/dialogs/devicehost.h"

#include "comm/dialogs/transferdlgs.h"
#include "platform/inrange.h"
#include "platform/msgsink.h"
#include "platform/ui/wnd.h"
#include "resources/link_ids.h"

namespace {

std::map<int, DeviceDialogFactory>& DialogFactories()
{
    // A local static is built on first use, so registrations made by static initialisers in other
    // source files find the map ready whatever order they run in.
    static std::map<int, DeviceDialogFactory> map;
    return map;
}

} // namespace

BOOL RegisterDeviceDialog(int kind, DeviceDialogFactory factory)
{
    // A second registration for a kind replaces the first, but a dialog object that a host has
    // already made stays in use.
    DialogFactories()[kind] = std::move(factory);
    return TRUE;
}

CWindowDeviceHost::CWindowDeviceHost(CWnd* frame)
    : m_pFrame(frame), m_pProgressDlg(std::make_unique<CTransferProgressDlg>(frame))
{
}

CWindowDeviceHost::~CWindowDeviceHost() { DestroyWindows(); }

int CWindowDeviceHost::MessageBox(const CString& text, UINT type) { return AfxMessageBox(text, type); }

CDialog* CWindowDeviceHost::GetDeviceDialog(int kind)
{
    auto it = m_dialogs.find(kind);
    if (it != m_dialogs.end())
        return it->second.get();
    // The object is made without its window, so that a read can fill it first.
    auto factory = DialogFactories().find(kind);
    if (factory == DialogFactories().end() || !factory->second)
        return nullptr;
    // A null result is stored too, so the factory is not asked again for that kind until
    // DestroyWindows clears the map.
    return (m_dialogs[kind] = factory->second(m_pFrame)).get();
}

int CWindowDeviceHost::ShowDeviceDialog(int kind, BYTE* password)
{
    switch (kind) {
    case kDialogProgramPassword: {
        // A caller that passes no buffer still gets the prompt and its answer; the password bytes
        // are then dropped with this local array.
        BYTE ignored[8];
        return RunProgramPasswordPrompt(m_pFrame, password ? password : ignored);
    }
    case kDialogProgress:
        if (m_pProgressDlg && !m_pProgressDlg->GetSafeHwnd()) {
            m_pProgressDlg->Create();
            if (m_pProgressDlg->m_progress.GetSafeHwnd())
                m_pProgressDlg->m_progress.SetRange(0, 100);
        }
        return -1;
    case kDialogClock:
    case kDialogSummerTime:
    case kDialogWifi:
    case kDialogRemoteWifi: {
        CDialog* dlg = GetDeviceDialog(kind);
        if (dlg && !dlg->GetSafeHwnd())
            dlg->Create(dlg->m_nIDTemplate, m_pFrame);
        return -1;
    }
    default:
        // The kinds nothing answers to: 1 within the kinds' range, -1 outside
        // it and for the one kind that answers as an unknown one.
        return InRange(kind, kDialogKindFirst, kDialogKindLast) && kind != kDialogKindNoAnswer ? 1 : -1;
    }
}

BOOL CWindowDeviceHost::SendTransferProgress(int value, int displayKind)
{
    // Progress sent before the window is shown or after it is closed is dropped, and FALSE tells
    // the caller so.
    if (!m_pProgressDlg || !m_pProgressDlg->GetSafeHwnd() || !m_pProgressDlg->m_progress.GetSafeHwnd())
        return FALSE;
    m_pProgressDlg->SendMessage(WM_TRANSFER_PROGRESS, static_cast<WPARAM>(value), displayKind);
    // Paints at once, without waiting for the message loop to deliver the paint message.
    m_pProgressDlg->UpdateWindow();
    return TRUE;
}

void CWindowDeviceHost::Idle() { AfxPumpPaintMessages(); }

void CWindowDeviceHost::CloseProgressWindow()
{
    if (m_pProgressDlg && m_pProgressDlg->GetSafeHwnd())
        m_pProgressDlg->DestroyWindow();
}

void CWindowDeviceHost::DestroyWindows()
{
    CloseProgressWindow();
    // Windows go before their objects. Pointers obtained from GetDeviceDialog are invalid after
    // the clear, while the progress object remains until the host itself is deleted.
    for (auto& [kind, dlg] : m_dialogs)
        if (dlg && dlg->GetSafeHwnd())
            dlg->DestroyWindow();
    m_dialogs.clear();
}
