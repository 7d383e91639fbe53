// The page of the basic logic gates (300-307): the block name only.
#pragma once

#include "properties/parampage.h"

class CBasicFunPar : public CParamPage {
    DECLARE_DYNAMIC(CBasicFunPar)
public:
    CBasicFunPar();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
};
