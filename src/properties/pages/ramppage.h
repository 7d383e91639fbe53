// The page of the analog ramp (817): the measuring range (gain never
// negative), the two levels L1 and L2, each of which may be another block's
// value, the speed of change, the largest output value and the start/stop
// offset.
#pragma once

#include "properties/pages/measuringpage.h"

class CARAMP : public CMeasuringPage {
    DECLARE_DYNAMIC(CARAMP)
public:
    CARAMP();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nSpeed = 10;
    int m_nLargestOutput = 1000;
    int m_nStartStopOffset = 0;

protected:
    void ExchangeFields(CDataExchange* pDX) override;
    void RowLimits(int row, int* lo, int* hi) const override;
    void RebuildTabOrder() override;
    void OnHoldSpeed();
    void OnHoldLargest();
    void OnHoldStartStop();

    CIntegerEdit m_editSpeed;
    CIntegerEdit m_editLargest;
    CIntegerEdit m_editStartStop;

    DECLARE_MESSAGE_MAP()
};
