// The page of the analog comparator (803), threshold trigger (804),
// amplifier (805), watchdog (806) and differential trigger (807): the
// measuring range and up to two thresholds, labelled and shown by kind and
// module series, each of which may be another block's value.
#pragma once

#include "properties/pages/measuringpage.h"

class CAnalogComparator : public CMeasuringPage {
    DECLARE_DYNAMIC(CAnalogComparator)
public:
    CAnalogComparator();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The threshold rows by kind and module series.
    void ShowThresholdControls(BYTE series);

protected:
    void ExchangeFields(CDataExchange* pDX) override;
    void RowLimits(int row, int* lo, int* hi) const override;
    void ShowRows() override;
    void RebuildTabOrder() override;
    BYTE Series() const;
};
