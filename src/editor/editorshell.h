// What the diagram view needs of the main frame: the information window, the
// block palette, the module port and the record of the document a simulated
// slave serves. The shell installs one object derived from CEditorShell;
// without one these calls do nothing, so the view runs in tests.
#pragma once

#include "platform/afx.h"

class CDeviceSession;
class CZorelDoc;

class CEditorShell {
public:
    virtual ~CEditorShell() = default;

    // Appends text to the information window ("\n" is a line break).
    virtual void InfoWindowAppend(const CString& text) { (void)text; }
    // Empties the information window (text and undo buffer).
    virtual void InfoWindowClear() {}
    // Lines the information window holds.
    virtual int InfoWindowLineCount() const { return 0; }
    // Redraws the block palette's current page.
    virtual void RefreshPalettePage() {}
    // An activated diagram view: the palette's current page frames the kind
    // it inserts (0: none) and is redrawn.
    virtual void ShowPaletteChoice(int kind) { (void)kind; }
    // What the palette chose last: the mode for the view (1 insert) and the block kind.
    virtual int GetPaletteMode() const { return 0; }
    virtual int GetPaletteKind() const { return 0; }
    // The text of a dialog or control id in the user interface's language.
    virtual CString LocalText(WORD id, const CString& english) const
    {
        (void)id;
        return english;
    }
    // Opens a help page by its topic number (0: the help's first page); the
    // page's path inside the help folder ("BSC\\AND") says what was asked for.
    virtual void OpenHelpTopic(WORD topic, const CString& page)
    {
        (void)topic, (void)page;
    }
    // The colour dialog with a caption; FALSE when cancelled.
    virtual BOOL ChooseColor(const CString& caption, COLORREF* color)
    {
        (void)caption, (void)color;
        return FALSE;
    }
    // Closes the main frame's port to the module.
    virtual void CloseDevicePort() {}
    // The main frame's port to the module is open.
    virtual BOOL IsDevicePortOpen() const { return FALSE; }
    // The main frame's link to the module (the online test uses it); null without one.
    virtual CDeviceSession* GetDeviceSession() { return nullptr; }
    // The document whose simulation operand tables a simulated slave serves.
    virtual CZorelDoc* GetServedTablesDocument() const { return m_pServedTablesDoc; }
    virtual void SetServedTablesDocument(CZorelDoc* doc) { m_pServedTablesDoc = doc; }

    // ---- the application's printer (printing and its dialogs); without a
    // shell a portrait printer with no name stands in
    virtual BOOL HasDefaultPrinter() const { return TRUE; }
    virtual BOOL IsPrinterLandscape() { return m_bLandscape; }
    virtual void SetPrinterOrientation(BOOL landscape) { m_bLandscape = landscape; }
    virtual CString GetDefaultPrinterName() { return CString(); }
    virtual CString GetDefaultFormName() { return CString(); }
    // The Page Setup command: printer and margins.
    virtual void PageSetup() {}

protected:
    CZorelDoc* m_pServedTablesDoc = nullptr;
    BOOL m_bLandscape = FALSE;
};

// The installed shell (never null: a built-in one stands in). Not owned.
CEditorShell& GetEditorShell();
void SetEditorShell(CEditorShell* shell);
