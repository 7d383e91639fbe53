// The common dialogs: file open and save, colour, font, page set-up and print.
// They run Qt's dialogs; a test installs a hook that answers in their place.
#pragma once

#include "platform/gdi.h"
#include "platform/ui/dialog.h"

#include <functional>
#include <vector>

class QDialog;
class QPrinter;

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd);
    // IDOK or IDCANCEL.
    INT_PTR DoModal() override = 0;
    void OnOK() override;
    void OnCancel() override;

protected:
    // Shows the Qt dialog (the hook answers instead when one is installed). The dialog is
    // this window while OnInitDialog runs, so derived classes can set its caption.
    INT_PTR RunDialog(QDialog* pDialog);
};

// Answers common dialogs in tests: the hook gets the dialog (its settings readable,
// its results settable) and returns IDOK or IDCANCEL.
using AfxCommonDialogHookFn = std::function<INT_PTR(CCommonDialog* pDialog)>;
AfxCommonDialogHookFn AfxSetCommonDialogHook(AfxCommonDialogHookFn fn);

class CScopedCommonDialogHook {
public:
    explicit CScopedCommonDialogHook(AfxCommonDialogHookFn fn) : m_prev(AfxSetCommonDialogHook(std::move(fn))) {}
    ~CScopedCommonDialogHook() { AfxSetCommonDialogHook(m_prev); }
    CScopedCommonDialogHook(const CScopedCommonDialogHook&) = delete;
    CScopedCommonDialogHook& operator=(const CScopedCommonDialogHook&) = delete;

private:
    AfxCommonDialogHookFn m_prev;
};

// ---------------------------------------------------------------- files

struct OPENFILENAME {
    DWORD Flags = 0;
    LPCTSTR lpstrTitle = nullptr;      // nullptr: "Open" or "Save As"
    LPCTSTR lpstrInitialDir = nullptr; // nullptr: the folder of the initial name
    LPCTSTR lpstrDefExt = nullptr;     // without the dot
    DWORD nFilterIndex = 1;            // 1-based, in and out
};

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // Filters in the form "Program files (*.qfb)|*.qfb|All Files (*.*)|*.*||"; several
    // patterns of one filter are separated by ';'.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);
    INT_PTR DoModal() override;

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    // The chosen files in order (several with OFN_ALLOWMULTISELECT).
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;
    BOOL GetReadOnlyPref() const { return FALSE; }

    BOOL IsOpenDialog() const { return m_bOpenFileDialog; }
    CString GetInitialFileName() const { return m_strFileName; }
    // The filters as (description, patterns) pairs.
    const std::vector<std::pair<CString, CString>>& GetFilters() const { return m_filters; }
    // What the user chose; tests call it from the hook. The default extension is added here.
    void SetResult(const std::vector<CString>& paths, DWORD nFilterIndex = 0);

    OPENFILENAME m_ofn;

private:
    CString DefaultExtension() const;
    BOOL m_bOpenFileDialog;
    CString m_strFileName;
    CString m_strDefExt;
    std::vector<std::pair<CString, CString>> m_filters;
    std::vector<CString> m_results;
};

// ---------------------------------------------------------------- colours

constexpr DWORD CC_RGBINIT = 0x1;
constexpr DWORD CC_FULLOPEN = 0x2;
constexpr DWORD CC_PREVENTFULLOPEN = 0x4;
constexpr DWORD CC_SHOWHELP = 0x8;
constexpr DWORD CC_ANYCOLOR = 0x100;

struct CHOOSECOLOR {
    DWORD Flags = 0;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr; // 16 colours
};

class CColorDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }
    // The user's custom colours, kept for the run.
    static COLORREF* GetSavedCustomColors();

    CHOOSECOLOR m_cc;
};

// ---------------------------------------------------------------- fonts

constexpr DWORD CF_SCREENFONTS = 0x1;
constexpr DWORD CF_PRINTERFONTS = 0x2;
constexpr DWORD CF_BOTH = 0x3;
constexpr DWORD CF_SHOWHELP = 0x4;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x40;
constexpr DWORD CF_EFFECTS = 0x100;

struct CHOOSEFONT {
    DWORD Flags = 0;
    LOGFONT* lpLogFont = nullptr;
    int iPointSize = 0; // tenths of a point, out
    COLORREF rgbColors = 0;
};

class CFontDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(const LOGFONT* lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
    INT_PTR DoModal() override;

    void GetCurrentFont(LOGFONT* lplf) const { *lplf = m_lf; }
    CString GetFaceName() const { return m_lf.FaceName(); }
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }
    BOOL IsUnderline() const { return m_lf.lfUnderline != 0; }
    BOOL IsBold() const { return m_lf.lfWeight >= 700; }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }
    // The choice (tests call it from the hook): the font at 96 dots per inch and its colour.
    void SetResult(const LOGFONT& lf, COLORREF color);

    CHOOSEFONT m_cf;
    LOGFONT m_lf{};
};

// ---------------------------------------------------------------- printers

constexpr DWORD DM_ORIENTATION = 0x1;
constexpr DWORD DM_PAPERSIZE = 0x2;
constexpr DWORD DM_FORMNAME = 0x10000;
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

// The part of a printer's settings the program uses.
struct DEVMODE {
    CString dmDeviceName;
    DWORD dmFields = 0;
    short dmOrientation = DMORIENT_PORTRAIT;
    CString dmFormName; // "A4", "Letter", ...
};

// Without a printer queue, Qt's PDF output is the default printer, as "Print
// to file" is on every Linux desktop; this is its device name (Qt's own text,
// translated with Qt's dialogs).
CString AfxPdfPrinterName();
// Is the device a printer queue of the system (not the PDF output)?
BOOL AfxIsPrinterQueue(const CString& deviceName);
// Gives a printer the device, orientation and paper of the settings: a name
// that is no queue selects the PDF output.
void AfxSeedPrinter(QPrinter& printer, const DEVMODE& dm);

constexpr DWORD PSD_MARGINS = 0x2;
constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x4;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x8;
constexpr DWORD PSD_DISABLEMARGINS = 0x10;
constexpr DWORD PSD_DISABLEPRINTER = 0x20;
constexpr DWORD PSD_DISABLEORIENTATION = 0x100;
constexpr DWORD PSD_RETURNDEFAULT = 0x400;
constexpr DWORD PSD_INWININIINTLMEASURE = 0x0;

struct PAGESETUPDLG {
    DWORD Flags = 0;
    POINT ptPaperSize{0, 0}; // in the unit of the flags
    RECT rtMinMargin{0, 0, 0, 0};
    RECT rtMargin{0, 0, 0, 0};
};

class CPageSetupDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CPageSetupDialog)
public:
    explicit CPageSetupDialog(DWORD dwFlags = PSD_MARGINS | PSD_INWININIINTLMEASURE, CWnd* pParentWnd = nullptr);
    INT_PTR DoModal() override;

    // Margins in thousandths of an inch, or hundredths of a millimetre with PSD_INHUNDREDTHSOFMILLIMETERS.
    void GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const;
    CSize GetPaperSize() const { return CSize(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y); }
    CString GetDeviceName() const { return m_devMode.dmDeviceName; }
    DEVMODE* GetDevMode() { return &m_devMode; }
    // The settings the dialog opens with.
    void SetDevMode(const DEVMODE& dm) { m_devMode = dm; }

    PAGESETUPDLG m_psd;

private:
    DEVMODE m_devMode;
};

constexpr DWORD PD_ALLPAGES = 0x0;
constexpr DWORD PD_SELECTION = 0x1;
constexpr DWORD PD_PAGENUMS = 0x2;
constexpr DWORD PD_NOSELECTION = 0x4;
constexpr DWORD PD_NOPAGENUMS = 0x8;
constexpr DWORD PD_PRINTSETUP = 0x40;
constexpr DWORD PD_RETURNDEFAULT = 0x400;

struct PRINTDLG {
    DWORD Flags = 0;
    WORD nFromPage = 1;
    WORD nToPage = 1;
    WORD nMinPage = 1;
    WORD nMaxPage = 0xFFFF;
    WORD nCopies = 1;
};

class CPrintDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags = PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    INT_PTR DoModal() override;
    // The default printer's settings without showing anything: the system's
    // default queue, else the PDF output; FALSE when there is neither.
    BOOL GetDefaults();
    // The printer of a print job: the dialog then works on it (device, output
    // file, copies) instead of a printer of its own. Not owned.
    void SetPrinter(QPrinter* printer) { m_pPrinter = printer; }
    QPrinter* GetPrinter() const { return m_pPrinter; }

    CString GetDeviceName() const { return m_devMode.dmDeviceName; }
    DEVMODE* GetDevMode() { return &m_devMode; }
    void SetDevMode(const DEVMODE& dm) { m_devMode = dm; }
    int GetCopies() const { return m_pd.nCopies; }
    BOOL PrintAll() const { return !(m_pd.Flags & (PD_SELECTION | PD_PAGENUMS)); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }

    PRINTDLG m_pd;

private:
    BOOL m_bPrintSetupOnly;
    DEVMODE m_devMode;
    QPrinter* m_pPrinter = nullptr;
};
