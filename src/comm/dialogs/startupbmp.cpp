/*
 * Moves the start-up logo path and the LCD settings between a document's ProgramSettings and the
 * page's controls. LoadFromDocument fills the members, OnInitDialog builds the lists and preview
 * from them, the data exchange brings the user's choices back, and StoreToDocument writes them
 * out. The series, the high byte of the machine type, decides at 0x51 whether the LCD settings are
 * offered and stored singly. The initial load and the Open button share LoadPreview, whose checked
 * bitmap stays with the page until the preview window paints it.
 */
#include "comm/dialogs/startupbmp.h"

#include "app/appglobals.h"
#include "comm/dialogs/netpagecommon.h"
#include "document/logobitmap.h"
#include "document/zoreldoc.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/qtdc.h"
#include "resources/netprops_ids.h"

IMPLEMENT_DYNAMIC(CStartUpBmp, CPropertyPage)

BEGIN_MESSAGE_MAP(CStartUpBmp, CPropertyPage)
    ON_BN_CLICKED(IDC_LCD_OPEN, &CStartUpBmp::OnOpen)
END_MESSAGE_MAP()

namespace {

// The position in each list is the value kept in the document, so entries may be added at the end
// but not reordered without changing what saved documents mean.
constexpr const char16_t* kLanguages[] = {u"English", u"Italy",   u"Dutch",  u"Spanish", u"French",
                                          u"Traditional Chinese", u"Simplied Chinese", u"German", u"Turkish",
                                          u"Russian"};
constexpr const char16_t* kLogoTimes[] = {u"None", u"5 Seconds", u"10 Seconds", u"15 Seconds"};
constexpr const char16_t* kBacklight[] = {u"OFF", u"ON"};
// Gives the entries 0 to 7, whose text equals their index.
constexpr int kContrastSteps = 8;
constexpr int kMaxLogoPath = 255;

constexpr std::initializer_list<UINT> kSettingControls = {
    IDC_LCD_SETTINGS_GROUP,    IDC_LCD_LANGUAGE_LABEL,     IDC_LCD_LOGO_TIME_LABEL, IDC_LCD_CONTRAST_LABEL,
    IDC_LCD_BACKLIGHT_LABEL, IDC_LCD_LANGUAGE,          IDC_LCD_LOGO_TIME,          IDC_LCD_CONTRAST,
    IDC_LCD_BACKLIGHT};

// A negative selection, the combo's "nothing selected", falls back to the first entry. No upper
// limit is applied to the index.
template <size_t N>
void Fill(CComboBox* combo, const char16_t* const (&items)[N], int selection)
{
    combo->ResetContent();
    for (const char16_t* item : items)
        combo->AddString(item);
    combo->SetCurSel(selection < 0 ? 0 : selection);
}

} // namespace

// The current machine type only provides a starting series; LoadFromDocument replaces it with the
// document's own. For example, a type of 0x5103 gives series 0x51.
CStartUpBmp::CStartUpBmp() : CPropertyPage(IDD_PROG_LCD), m_nSeries(g_wCurrentMachineType >> 8)
{
    m_psp.dwFlags |= PSP_HASHELP | PSP_USETITLE;
    m_strCaption = u"LCD Setting";
}

CStartUpBmp::~CStartUpBmp() = default;

int CStartUpBmp::LoadLogoBitmap(LPCTSTR file, BOOL convert, BYTE* out)
{
    // The leading :: is essential: without it the name would resolve to this member, which would
    // call itself endlessly.
    return ::LoadLogoBitmap(CString(file), convert, out);
}

void CStartUpBmp::LoadFromDocument(const CZorelDoc& doc)
{
    const ProgramSettings& s = doc.m_Settings;
    m_nSeries = doc.m_Machine.MachineType >> 8;
    m_strLogoFile = s.LogoFile();
    m_bShowInversely = s.nParam5;
    m_bHasUploadedLogo = s.bHasLogo != 0;
    // The older series have no LCD settings: they come in as 0.
    const BOOL newer = m_nSeries >= 0x51;
    m_nLcdLanguage = newer ? s.nParam[0] : 0;
    m_nLogoTime = newer ? s.nParam[1] : 0;
    m_nContrast = newer ? s.nParam[2] : 0;
    m_nBacklight = newer ? s.nParam[3] : 0;
}

// Relies on m_nSeries from the earlier load, so the page should be loaded from the same document
// before it is stored.
void CStartUpBmp::StoreToDocument(CZorelDoc& doc)
{
    ProgramSettings& s = doc.m_Settings;
    s.LogoFile() = m_strLogoFile;
    s.nParam5 = m_bShowInversely;
    // A combo without a selection reports -1, which is stored as 0.
    const auto stored = [](int index) { return index < 0 ? 0 : index; };
    if (m_nSeries >= 0x51) {
        s.nParam[0] = stored(m_nLcdLanguage);
        s.nParam[1] = stored(m_nLogoTime);
        s.nParam[2] = stored(m_nContrast);
        s.nParam[3] = stored(m_nBacklight);
    } else {
        // The older series keep one value in all four.
        for (int& v : s.nParam)
            v = stored(m_nBacklight);
    }
}

void CStartUpBmp::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LCD_LOGO_FILE, m_strLogoFile);
    // The length check has to follow the text exchange of the same control, since it applies to
    // the field exchanged last.
    DDV_MaxChars(pDX, m_strLogoFile, kMaxLogoPath);
    DDX_Check(pDX, IDC_LCD_INVERSE, m_bShowInversely);
    DDX_CBIndex(pDX, IDC_LCD_BACKLIGHT, m_nBacklight);
    DDX_CBIndex(pDX, IDC_LCD_LANGUAGE, m_nLcdLanguage);
    DDX_CBIndex(pDX, IDC_LCD_CONTRAST, m_nContrast);
    DDX_CBIndex(pDX, IDC_LCD_LOGO_TIME, m_nLogoTime);
}

BOOL CStartUpBmp::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Attached before the logo is loaded, so that LoadPreview's redraw already has a window to
    // invalidate.
    m_wndPreview.SubclassDlgItem(IDC_LCD_PREVIEW, this);
    ShowControls(this, {IDC_LCD_UPLOADED}, m_bHasUploadedLogo);
    if (auto* note = dynamic_cast<CStatic*>(GetDlgItem(IDC_LCD_UPLOADED))) {
        note->SetWindowText(u"There are Bitmap data in this Document(from UpLoad).");
        note->SetTextColor(RGB(255, 0, 0));
    }

    if (!m_strLogoFile.IsEmpty()) {
        // LoadPreview expects the extension without its dot, as the file dialog returns it. A path
        // ending in "logo.bmp" gives ".bmp" and is passed as "BMP"; any other ending stays as it
        // is and fails the extension test.
        CString ext = m_strLogoFile.Right(4);
        if (ext.CompareNoCase(u".BMP") == 0)
            ext = u"BMP";
        LoadPreview(m_strLogoFile, ext);
    }

    m_TipWnd.Create(this);
    m_TipWnd.AddTool(GetDlgItem(IDC_LCD_LOGO_FILE),
                     u"Company Name or File Name containing Company Logo(Size = 108x64 pixels)");

    if (m_nSeries < 0x51) {
        ShowControls(this, kSettingControls, FALSE);
    } else {
        // The selections are set again here because the exchange in the base OnInitDialog ran
        // before the lists had their entries.
        Fill(static_cast<CComboBox*>(GetDlgItem(IDC_LCD_LANGUAGE)), kLanguages, m_nLcdLanguage);
        Fill(static_cast<CComboBox*>(GetDlgItem(IDC_LCD_LOGO_TIME)), kLogoTimes, m_nLogoTime);
        Fill(static_cast<CComboBox*>(GetDlgItem(IDC_LCD_BACKLIGHT)), kBacklight, m_nBacklight);
        auto* contrast = static_cast<CComboBox*>(GetDlgItem(IDC_LCD_CONTRAST));
        contrast->ResetContent();
        for (int i = 0; i < kContrastSteps; ++i)
            contrast->AddString(CString::Formatted(u"%d", i));
        contrast->SetCurSel(m_nContrast < 0 ? 0 : m_nContrast);
    }
    TranslatePageTexts(this, {IDC_NET_TRANSFER_NOTE, IDC_LCD_LOGO_LABEL, IDC_LCD_OPEN, IDC_LCD_INVERSE,
                              IDC_LCD_PREVIEW_GROUP, IDC_LCD_LANGUAGE_LABEL, IDC_LCD_LOGO_TIME_LABEL,
                              IDC_LCD_CONTRAST_LABEL, IDC_LCD_BACKLIGHT_LABEL});
    return TRUE;
}

BOOL CStartUpBmp::PreTranslateMessage(MSG* pMsg)
{
    // The tip window sees each message before normal handling, which it needs to follow the mouse
    // over the logo field.
    m_TipWnd.RelayEvent(pMsg);
    return CPropertyPage::PreTranslateMessage(pMsg);
}

void CStartUpBmp::OnOpen()
{
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, u"Graphic files(*.bmp)|*.bmp||",
                    this);
    if (dlg.DoModal() != IDOK)
        return;
    LoadPreview(dlg.GetPathName(), dlg.GetFileExt());
}

// The old preview is dropped first, and the new bitmap is kept only after it has loaded, has the
// right extension and has passed the logo check. Only the edit field receives the new path;
// m_strLogoFile follows at the next data exchange. A refused file leaves the previous path in the
// field beside an empty preview.
void CStartUpBmp::LoadPreview(const CString& path, const CString& ext)
{
    try {
        m_pPreview.reset();
        auto bitmap = std::make_unique<CBitmap>();
        if (!AfxLoadBitmapFromFile(bitmap.get(), path)) {
            AfxMessageBox(CString::Formatted(u"%s not Found!", path.GetString()));
        } else if (ext.CompareNoCase(u"BMP") != 0) {
            // With convert FALSE this is a check alone, so no output buffer is needed.
            AfxMessageBox(CString::Formatted(u"%s is not a valid bitmap file!", path.GetString()));
        } else if (LoadLogoBitmap(path, FALSE, nullptr) == LOGO_OK) {
            m_pPreview = std::move(bitmap);
            SetDlgItemText(IDC_LCD_LOGO_FILE, path);
        }
    } catch (const std::exception&) {
        m_pPreview.reset();
        AfxMessageBox(u"Open file error!", MB_ICONSTOP);
    }
    // Reached after success, refusal and exception alike, so a failed load also clears the old
    // picture from the screen.
    RedrawPreview();
}

void CStartUpBmp::RedrawPreview()
{
    // The page may load a logo while the preview control has no window.
    if (m_wndPreview.GetSafeHwnd())
        m_wndPreview.Invalidate();
}

void CStartUpBmp::CPreviewWnd::OnPaint()
{
    // Created before the early return so that painting is begun and ended properly even when there
    // is no bitmap.
    CPaintDC dc(this);
    const CBitmap* bitmap = m_pPage->m_pPreview.get();
    if (!bitmap)
        return;
    CRect client;
    GetClientRect(&client);
    // Unscaled at the top, a third of the free width in from the left.
    const int left = std::max(0, (client.Width() - bitmap->Width()) / 3);
    CQtDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(const_cast<CBitmap*>(bitmap));
    dc.BitBlt(left, 0, bitmap->Width(), bitmap->Height(), &mem, 0, 0, SRCCOPY);
    // The page still owns the bitmap, so it is taken out of the memory DC before that DC is
    // destroyed.
    mem.SelectObject(old);
}
