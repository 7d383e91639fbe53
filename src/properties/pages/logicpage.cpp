/*
 * Carries the block name between a block, the page's edit and the io record of the record set; the
 * data exchange runs the base class part first, then the name.
 */
#include "properties/pages/logicpage.h"

#include "blocks/blockobj.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CBasicFunPar, CParamPage)

CBasicFunPar::CBasicFunPar() : CParamPage(IDD_PAGE_BASIC_FUNCTION) {}

void CBasicFunPar::FillFromBlock(CBlockObj* block) { m_strBlockName = block->m_strName; }

void CBasicFunPar::CopyToBlock(CBlockObj* block) { block->m_strName = m_strBlockName; }

void CBasicFunPar::PackRecord(ParamRecordSet& records) { records.io.m_strBlockName = m_strBlockName; }

void CBasicFunPar::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_BlockName(pDX);
}
