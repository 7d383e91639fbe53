#include "properties/pages/booleanpage.h"

#include "blocks/blockobj.h"
#include "platform/ui/ddx.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CBoolean, CParamPage)

BEGIN_MESSAGE_MAP(CBoolean, CParamPage)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_BOOLEAN_FIRST_ROW, IDC_BOOLEAN_FIRST_ROW + 15, &CBoolean::OnRowChange)
END_MESSAGE_MAP()

CBoolean::CBoolean() : CParamPage(IDD_PAGE_BOOLEAN) {}

// The table is the low 16 bits of the block's parameter word.
void CBoolean::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    m_wTruthTable = static_cast<WORD>(block->ParWord() & 0xFFFF);
}

void CBoolean::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    // Bits above the table's 16 (a damaged file) stay as they are.
    block->ParWord() = (block->ParWord() & ~0xFFFF) | m_wTruthTable;
}

void CBoolean::PackRecord(ParamRecordSet& records)
{
    MiscParamRecord& r = records.misc;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    r.m_nValue6 = m_wTruthTable;
}

void CBoolean::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_BlockName(pDX);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
}

BOOL CBoolean::OnInitDialog()
{
    CParamPage::OnInitDialog();
    for (int n = 0; n < 16; ++n) {
        if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(IDC_BOOLEAN_FIRST_ROW) + n)))
            list->SetCurSel((m_wTruthTable >> n) & 1);
    }
    return TRUE;
}

// The list that sent the change, whichever way it was changed (mouse, keys, mnemonic).
void CBoolean::OnRowChange(UINT id)
{
    SetModified(TRUE);
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
    if (!list)
        return;
    const WORD bit = static_cast<WORD>(1u << (id - IDC_BOOLEAN_FIRST_ROW));
    if (list->GetCurSel() != 0)
        m_wTruthTable |= bit;
    else
        m_wTruthTable &= static_cast<WORD>(~bit);
}
