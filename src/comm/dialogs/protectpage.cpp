/*
 * Moves the copy protection flag and the two temperature limits between the document and the
 * page's controls. Values pass from document to members to controls, and back the same way after
 * OK. Change handlers keep each temperature within kMin to kMax while it is typed, and the
 * exchange refuses a high limit below the low one.
 */
#include "comm/dialogs/protectpage.h"

#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "resources/progprops_ids.h"

IMPLEMENT_DYNAMIC(CProtect, CPropertyPage)

BEGIN_MESSAGE_MAP(CProtect, CPropertyPage)
    ON_EN_CHANGE(IDC_PROT_HIGH, &CProtect::OnHighChanged)
    ON_EN_CHANGE(IDC_PROT_LOW, &CProtect::OnLowChanged)
END_MESSAGE_MAP()

CProtect::CProtect() : CPropertyPage(IDD_PROG_PROTECT) { m_psp.dwFlags |= PSP_HASHELP; }

void CProtect::LoadFromDocument(const CZorelDoc& doc)
{
    // Only entries 0, 3 and 4 of nProtect belong to this page; StoreToDocument must use the same
    // ones.
    m_bCopyProtect = doc.m_Settings.nProtect[0];
    m_nHighTemp = doc.m_Settings.nProtect[3];
    m_nLowTemp = doc.m_Settings.nProtect[4];
}

void CProtect::StoreToDocument(CZorelDoc& doc)
{
    doc.m_Settings.nProtect[0] = m_bCopyProtect;
    doc.m_Settings.nProtect[3] = m_nHighTemp;
    doc.m_Settings.nProtect[4] = m_nLowTemp;
}

void CProtect::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROT_LOW, m_editLow);
    DDX_Control(pDX, IDC_PROT_HIGH, m_editHigh);
    DDX_Text(pDX, IDC_PROT_HIGH, m_nHighTemp);
    DDX_Text(pDX, IDC_PROT_LOW, m_nLowTemp);
    DDX_Check(pDX, IDC_PROT_COPY, m_bCopyProtect);
    // Equal limits pass; high 20 with low 30 does not.
    if (m_nHighTemp < m_nLowTemp) {
        AfxMessageBox(u"Temperature Protect point : Field High value must greater or equal than Field Low value!",
                      MB_ICONEXCLAMATION);
        // Showing a stored pair out of order only warns: the page must still open.
        if (pDX->m_bSaveAndValidate)
            pDX->Fail();
    }
}

BOOL CProtect::OnInitDialog()
{
    // The base call attaches both edits through DDX_Control, so it must precede AddTool.
    CPropertyPage::OnInitDialog();
    m_TipWnd.Create(this);
    const CString hint = CString::Formatted(u"Number between %d and %d", kMin, kMax);
    m_TipWnd.AddTool(&m_editHigh, hint);
    m_TipWnd.AddTool(&m_editLow, hint);
    TranslateControlTexts(this, {IDC_PROG_TRANSFER_NOTE, IDC_PROT_COPY, IDC_PROT_TEMP_GROUP, IDC_PROT_HIGH_LABEL,
                                 IDC_PROT_LOW_LABEL});
    return TRUE;
}

BOOL CProtect::PreTranslateMessage(MSG* pMsg)
{
    m_TipWnd.RelayEvent(pMsg);
    return CPropertyPage::PreTranslateMessage(pMsg);
}

void CProtect::Clamp(CIntegerEdit& edit)
{
    // A change notification can arrive before DDX_Control has attached the edit.
    if (!edit.GetSafeHwnd())
        return;
    const double value = edit.GetDouble();
    // Typing 40000 becomes 32767. The rewrite raises another change notification, which ends here
    // because the value is now in range.
    if (value > kMax)
        edit.SetWindowText(CString::Formatted(u"%d", kMax));
    else if (value < kMin)
        edit.SetWindowText(CString::Formatted(u"%d", kMin));
}
