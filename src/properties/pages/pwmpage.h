// The page of the PWM (819): the measuring range of the analog input, the
// input range of the pulse width, the high-speed output that carries the
// pulses and the periodic time, typed or taken from another block.
#pragma once

#include "properties/pages/measuringpage.h"
#include "properties/pages/timepage.h"

class CPWM : public CMeasuringPage {
    DECLARE_DYNAMIC(CPWM)
public:
    CPWM();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // The hint of the fraction edit for the time base shown.
    CString FractionHint();

    // 0..3 the outputs Q0 to Q3, 4 none; the block keeps it as its direction word.
    int m_nOutput = 4;
    CTimeParam m_time;

protected:
    void ExchangeFields(CDataExchange* pDX) override;
    void RebuildTabOrder() override;
    // The third time base reads "100ms:ms" while an output carries the pulses.
    void LabelThirdBase(int output);

    CString m_strHint;
};
