// The main frame's side of the device operations: its link settings, the
// configuration dialog, the information window and the active program.
#pragma once

#include "comm/dialogs/devicehost.h"

class CMainFrame;

class CFrameDeviceHost : public CWindowDeviceHost {
public:
    explicit CFrameDeviceHost(CMainFrame* frame);

    void Log(const CString& text) override;
    DeviceLinkSettings GetLinkSettings() override;
    WORD GetMachineType() override;
    void ConfigureLink(BOOL comOnly) override;
    void SetDeviceId(int id) override;
    void SetPendingCommText(const CString& text) override;
    void PortStateChanged(BOOL open) override;
    CZorelDoc* GetActiveDocument() override;
    BOOL OpenUploadedProgram(CZorelCoreRule& rule, CString* error) override;
    CZorelDoc* ConvertLadderToFbd() override;
    void CloseTemporaryProgram(CZorelDoc* doc) override;

private:
    CMainFrame* m_pMain;
};
