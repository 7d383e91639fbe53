// The "LCD Setting" page of the program Properties sheet: the start-up logo
// the module shows after power-up, its inversion, and for the newer series
// the LCD's language, logo time, contrast and backlight.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "comm/dialogs/progproppage.h"
#include "platform/gdi.h"
#include "platform/ui/propsheet.h"

#include <memory>

class CZorelDoc;

class CStartUpBmp : public CPropertyPage, public IProgramPropertiesPage {
    DECLARE_DYNAMIC(CStartUpBmp)
public:
    CStartUpBmp();
    ~CStartUpBmp() override;

    void LoadFromDocument(const CZorelDoc& doc) override;
    void StoreToDocument(CZorelDoc& doc) override;

    // Checks a logo file and, with convert, fills the LCD's 960 bytes
    // (document/logobitmap.h): 0 valid, 1 not opened, 3 not a logo (after a message).
    static int LoadLogoBitmap(LPCTSTR file, BOOL convert, BYTE* out);

    CString m_strLogoFile;
    int m_bShowInversely = 0;
    int m_nBacklight = 0;
    int m_nLcdLanguage = 0;
    int m_nContrast = 2;
    int m_nLogoTime = 0;
    std::unique_ptr<CBitmap> m_pPreview;
    CCtrlTipWnd m_TipWnd;

    int m_nSeries;
    BOOL m_bHasUploadedLogo = FALSE;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Loads a chosen file for the preview, as "Open" does; ext is the file's extension.
    void LoadPreview(const CString& path, const CString& ext);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOpen();
    void RedrawPreview();

    class CPreviewWnd : public CWnd {
    public:
        explicit CPreviewWnd(CStartUpBmp* page) : m_pPage(page) {}
        void OnPaint() override;

    private:
        CStartUpBmp* m_pPage;
    };
    CPreviewWnd m_wndPreview{this};

    DECLARE_MESSAGE_MAP()
};
