/*
 * Carries the program's descriptive texts between the document and the General page.
 * LoadFromDocument fills the members, DoDataExchange moves them to and from the controls, and
 * StoreToDocument writes them back. Loading and storing touch no control, so edits must have been
 * exchanged into the members before a store.
 */
#include "comm/dialogs/generalpage.h"

#include "app/appglobals.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "resources/progprops_ids.h"

IMPLEMENT_DYNAMIC(CGeneral, CPropertyPage)

namespace {
// The document keeps the logo file in text 6; the version parts follow it.
constexpr int kTextSlot[9] = {0, 1, 2, 3, 4, 5, 7, 8, 9};
} // namespace

// PSP_HASHELP enables the sheet's Help button while this page is active.
CGeneral::CGeneral() : CPropertyPage(IDD_PROG_GENERAL) { m_psp.dwFlags |= PSP_HASHELP; }

void CGeneral::LoadFromDocument(const CZorelDoc& doc)
{
    // The order must match kTextSlot and the list in StoreToDocument. Entry 6, the first version
    // part, comes from text 7, so text 6 is skipped.
    CString* texts[9] = {&m_strCreator, &m_strProjectName, &m_strInstallationName, &m_strCustomer, &m_strDiagramNo,
                         &m_strChecked, &m_strVersion[0], &m_strVersion[1], &m_strVersion[2]};
    for (int i = 0; i < 9; ++i)
        *texts[i] = doc.m_Settings.strTexts[kTextSlot[i]];
    m_bShowAtNew = doc.m_Settings.bShowAtNewFile;
}

void CGeneral::StoreToDocument(CZorelDoc& doc)
{
    const CString* texts[9] = {&m_strCreator, &m_strProjectName, &m_strInstallationName, &m_strCustomer,
                               &m_strDiagramNo, &m_strChecked, &m_strVersion[0], &m_strVersion[1], &m_strVersion[2]};
    // Text 6 is not written, so the logo file kept there survives a store from this page.
    for (int i = 0; i < 9; ++i)
        doc.m_Settings.strTexts[kTextSlot[i]] = *texts[i];
    doc.m_Settings.bShowAtNewFile = m_bShowAtNew;
    // The choice is kept with the document and also in the program-wide flag, so both must be set
    // together.
    g_bShowPropertiesAtNewFile = m_bShowAtNew;
}

void CGeneral::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    const struct {
        UINT id;
        CString* text;
    } edits[] = {{IDC_GEN_CREATOR, &m_strCreator},
                 {IDC_GEN_PROJECT, &m_strProjectName},
                 {IDC_GEN_INSTALLATION, &m_strInstallationName},
                 {IDC_GEN_CUSTOMER, &m_strCustomer},
                 {IDC_GEN_DIAGRAM, &m_strDiagramNo},
                 {IDC_GEN_CHECKED, &m_strChecked},
                 {IDC_GEN_VERSION1, &m_strVersion[0]},
                 {IDC_GEN_VERSION1 + 1, &m_strVersion[1]},
                 {IDC_GEN_VERSION1 + 2, &m_strVersion[2]}};
    // The length check directly follows the exchange of the same edit, since it applies to the
    // control exchanged last. The version edits need three consecutive control ids.
    for (const auto& e : edits) {
        DDX_Text(pDX, static_cast<int>(e.id), *e.text);
        DDV_MaxChars(pDX, *e.text, kMaxChars);
    }
    DDX_Check(pDX, IDC_GEN_SHOW_AT_NEW, m_bShowAtNew);
}

BOOL CGeneral::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_tip.Create(this);
    // The text map's entry under the version label's id (1177) is the LCD page's logo time: "Version:" stays.
    TranslateControlTexts(this, {IDC_GEN_CREATOR_LABEL, IDC_GEN_CREATOR_LABEL + 1, IDC_GEN_CREATOR_LABEL + 2,
                                 IDC_GEN_CREATOR_LABEL + 3, IDC_GEN_CREATOR_LABEL + 4, IDC_GEN_CREATOR_LABEL + 5});
    // Only language 1 replaces this caption; otherwise the text from the dialog template stays.
    if (CWnd* w = GetDlgItem(IDC_GEN_SHOW_AT_NEW); w && g_nLanguage == 1)
        w->SetWindowText(ChineseTextOr(182, u"Show at new file"));
    return TRUE;
}

BOOL CGeneral::PreTranslateMessage(MSG* pMsg)
{
    // The tip sees the message before the base class, which may consume it as dialog navigation
    // and end its handling there.
    m_tip.RelayEvent(pMsg);
    return CPropertyPage::PreTranslateMessage(pMsg);
}
