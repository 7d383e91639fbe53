// The page of the Boolean function (830): its truth table of four inputs,
// one output list per input combination. Row n is the combination whose bits
// are those of n, Input1 the most significant; its list is bit n of the table.
#pragma once

#include "properties/parampage.h"

class CBoolean : public CParamPage {
    DECLARE_DYNAMIC(CBoolean)
public:
    CBoolean();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    WORD m_wTruthTable = 0;

protected:
    void OnRowChange(UINT id);

    DECLARE_MESSAGE_MAP()
};
