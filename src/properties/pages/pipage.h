// The page of the PI controller (818): the measuring range of the process
// value, the set value SP and the manual output Mq (each may be another
// block's value and keeps its typed number), and the controller's parameter
// set: six fixed ones or "User defined" with amplification KC, integration
// time TI and direction.
#pragma once

#include "properties/pages/measuringpage.h"

// KC and TI of the fixed parameter sets 0..5.
struct PiParameterSet {
    double kc;
    int minutes, seconds;
};
constexpr int kPiUserDefined = 6;
const PiParameterSet* PiParameterSetOf(int index);

class CPI : public CMeasuringPage {
    DECLARE_DYNAMIC(CPI)
public:
    CPI();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnParameterSetChange();

    int m_nParameterSet = 0;
    double m_dKC = 0.5;
    BOOL m_bIntegration = TRUE;
    int m_nTIMinutes = 0;
    int m_nTISeconds = 30;
    int m_nDirection = 0;
    int m_nSavedTIMinutes = 0;
    int m_nSavedTISeconds = 30;

protected:
    void ExchangeFields(CDataExchange* pDX) override;
    void RowLimits(int row, int* lo, int* hi) const override;
    BOOL ReferenceClearsValue() const override { return FALSE; }
    UINT RowLabel(int row) const override;
    void RebuildTabOrder() override;
    void OnIntegration();
    void OnDirection(UINT id);
    void OnHoldKC();
    // The TI edits' values.
    int TiField(UINT id);

    CNumericEdit m_editKC{2, 2};

    DECLARE_MESSAGE_MAP()
};
