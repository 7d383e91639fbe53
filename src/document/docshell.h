// What the document needs of the application shell (the main frame, the
// application object and their globals). The shell installs one object
// derived from CDocumentShell; without one the document keeps the values
// itself and behaves as when no main window exists, so loading, saving and
// undo run and test without a display.
#pragma once

#include "platform/afx.h"

class CZorelDoc;

class CDocumentShell {
public:
    virtual ~CDocumentShell() = default;

    // A main window exists (the settings of construction step 7 depend on it).
    virtual BOOL HasMainWindow() const { return FALSE; }

    // ---- application-wide values
    // Machine type of the program opened last (0x5388 at start-up).
    virtual WORD GetCurrentMachineType() const { return m_wCurrentMachineType; }
    virtual void SetCurrentMachineType(WORD type) { m_wCurrentMachineType = type; }
    // The "Show at new file" setting.
    virtual int GetShowAtNewFile() const { return m_bShowAtNewFile; }
    // 1 the Chinese user interface, otherwise English.
    virtual int GetLanguage() const { return m_nLanguage; }
    // The link to the module: 0 the serial port, non-zero Modbus TCP.
    virtual int GetUseTcpLink() const { return 0; }
    // Horizontal and vertical resolution of the display in pixels.
    virtual CSize GetScreenSize() const { return CSize(1024, 768); }

    // ---- main frame
    // Kind of the next new document: 1 FBD, 2 LAD.
    virtual int GetNextDocKind() const { return 1; }
    virtual void SetNextDocKind(int kind) { (void)kind; }
    // Count of existing documents.
    virtual int GetOpenDocumentCount() const { return m_nOpenDocuments; }
    virtual void SetOpenDocumentCount(int count) { m_nOpenDocuments = count; }
    // The Information Window command (shows the bar when hidden, hides it when shown).
    virtual void ToggleInfoWindow() {}
    virtual BOOL IsInfoWindowVisible() const { return FALSE; }
    // The status bar: is the series label there; add the control of a pane
    // (index 1 kind 4 the bitmap button, index 2 kind 6 the series label);
    // remove the control of a pane; show a series name in the label.
    virtual BOOL HasSeriesLabel() const { return FALSE; }
    virtual void AddStatusPaneControl(int index, int kind) { (void)index, (void)kind; }
    virtual void RemoveStatusPane(int index) { (void)index; }
    virtual void ShowSeriesName(const CString& name) { (void)name; }
    // Name and version word of a machine type's series; the series' item
    // index, or -1 for an unknown series byte (name and version unchanged).
    virtual int GetSeriesName(WORD machineType, CString* name, WORD* version) const
    {
        (void)machineType, (void)name, (void)version;
        return -1;
    }
    // The bracketed English title of a block kind ("[Up/Down Counter]"), empty when none.
    virtual CString GetBlockTitle(int typeCode) const
    {
        (void)typeCode;
        return CString();
    }
    // The document menus are translated once, when the first document opens
    // in the Chinese user interface.
    virtual void TranslateDocumentMenusOnce() {}
    // Does a program opened now write its first undo level later (the
    // start-up shows the window first, and has it written before any input)?
    virtual BOOL DefersOpeningSnapshot() const { return FALSE; }

protected:
    WORD m_wCurrentMachineType = 0x5388;
    int m_bShowAtNewFile = 1;
    int m_nLanguage = 0;
    int m_nOpenDocuments = 0;
};

// The installed shell (never null: a built-in one stands in). Not owned.
CDocumentShell& GetDocumentShell();
void SetDocumentShell(CDocumentShell* shell);

// Installs a shell for the lifetime of the object (tests).
class CScopedDocumentShell {
public:
    explicit CScopedDocumentShell(CDocumentShell* shell);
    ~CScopedDocumentShell();
    CScopedDocumentShell(const CScopedDocumentShell&) = delete;
    CScopedDocumentShell& operator=(const CScopedDocumentShell&) = delete;

private:
    CDocumentShell* m_prev;
};

// The module's IP address, mask and gateway of the application's
// communication settings (first octet in the high byte).
extern DWORD g_dwModuleAddress;
extern DWORD g_dwModuleMask;
extern DWORD g_dwModuleGateway;
