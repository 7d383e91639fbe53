// The dialogs of printing: Print Setup, shown before a diagram is printed or
// previewed, and Page Layout, which sets how many pages the diagram spans;
// with the small controls they use (Enter-proof buttons and edit, a static
// that shortens long printer names).
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CZorelDoc;

// A button and an edit on which Enter does nothing (it neither presses the
// default button nor closes the dialog).
class CNoEnterButton : public CButton {
    DECLARE_DYNAMIC(CNoEnterButton)
public:
    BOOL PreTranslateMessage(MSG* pMsg) override;
};

class CNoEnterEdit : public CEdit {
    DECLARE_DYNAMIC(CNoEnterEdit)
public:
    BOOL PreTranslateMessage(MSG* pMsg) override;
};

// A static text that shortens its text with "..." when it does not fit: in
// its middle in path mode (printer and file names), else at its end.
class CEllipsisStatic : public CStatic {
    DECLARE_DYNAMIC(CEllipsisStatic)
public:
    // DrawText flags: DT_NOPREFIX shows '&' as it is, DT_VCENTER centres the line.
    explicit CEllipsisStatic(UINT nFormat = DT_NOPREFIX | DT_VCENTER, BOOL bPathEllipsis = FALSE);
    void SetPathEllipsis(BOOL bPath);
    void PreSubclassWindow() override;

private:
    void ApplyStyle();
    UINT m_nFormat;
    BOOL m_bPathEllipsis;
};

// Print Setup (template 202): orientation, paper, scaling, printer and margins.
class CPrintSetupDlg : public CDialog {
    DECLARE_DYNAMIC(CPrintSetupDlg)
public:
    explicit CPrintSetupDlg(CWnd* pParent = nullptr);

    int m_nOrientation = 1; // 1 landscape (Horizontal), 0 portrait (Vertical)
    int m_nPaperCode = 4;   // 2 A2, 3 A3, 4 A4
    int m_nScaleMode = 2;   // 1 scale to paper size, 2 to page size, 3 scaling
    CNoEnterEdit m_editScale;
    int m_bPrintParameters = 0;
    CNoEnterButton m_buttons[8];
    double m_dScale = 1.0;
    CEllipsisStatic m_printerName;
    CString m_strPrinterName;
    CString m_strFormName;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnHorizontal();
    void OnVertical();
    void OnScaleToPaper();
    void OnScaleToPage();
    void OnScaling();
    void OnPaperA4();
    void OnPaperA3();
    void OnPaperA2();
    void OnSetup();

private:
    // Marks one button of each group after the members.
    void MarkScaleButton();
    void MarkPaperButton();
    void MarkOrientationButton();
    void ShowPrinter();
    // One scaling mode: A4 chosen, the paper buttons and the scale edit enabled as given.
    void ChooseScaleMode(int mode, BOOL paperEnabled, BOOL editEnabled);
    void ChoosePaper(int code);

    DECLARE_MESSAGE_MAP()
};

// Page Layout (template 139): pages across and down, 1 to 100 pages in all.
class CPageLayoutDlg : public CDialog {
    DECLARE_DYNAMIC(CPageLayoutDlg)
public:
    explicit CPageLayoutDlg(CWnd* pParent = nullptr);

    int m_bUseAsDefault = 0;
    int m_nHorizontal = 1;
    int m_nVertical = 1;
    // The document whose diagram must still fit a smaller layout.
    CZorelDoc* m_pDocument = nullptr;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnUpdateHorizontal();
    void OnUpdateVertical();

private:
    // The preview draws a fixed number of pixels: its frame, with the group
    // around it and the dialog, grows where the dialog font made it smaller.
    void FitPreview();
    void ClampEdit(UINT id);
    // The first message about objects outside a layout of across x down pages, or empty.
    CString FindObjectOutside(int across, int down) const;

    DECLARE_MESSAGE_MAP()
};

// The Page Layout preview, 253 x 165 pixels from the DC's origin: a grid of
// across x down numbered pages centred on grey.
void DrawPageLayoutPreview(CDC* pDC, int across, int down);
constexpr int kLayoutPreviewWidth = 253;
constexpr int kLayoutPreviewHeight = 165;
