// The pages of the lighting switches: 408 stairway lighting switch (an
// off-delay T and a pre-warning of time T! and period T!L, which follow T's
// index as their base or unit) and 409 multiple function switch (the same
// with a permanent-light time TL). T is the block's second time, TL its
// first, T! its third and T!L its fourth.
#pragma once

#include "properties/pages/timepage.h"

class CSpecialPar3 : public CTimePage {
    DECLARE_DYNAMIC(CSpecialPar3)
public:
    CSpecialPar3();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The standard pre-warning (T! whole, fraction, T!L whole, fraction) for T's index.
    virtual void StandardValues(int index, int values[4]) const;
    // T's index: its unit while referenced, else its selected base; -1 with none.
    int IndexOfT() { return m_timeT.Index(this); }

    BOOL m_bStandardWarning = TRUE;
    CTimeParam m_timeT;
    CTimeParam m_warn;
    CTimeParam m_warnPeriod;

protected:
    CSpecialPar3(UINT nIDTemplate, const TimeParamIds& t);

    int FractionIndexOf(CTimeParam& t) override;
    void OnTimeReference(CTimeParam& t) override;
    void OnTimeBaseChange(CTimeParam& t) override;
    void OnTimeUnitChange(CTimeParam& t) override;
    void ChainTabs() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // A time's reference flipped, with the unit labels, the fraction limits and the tab order.
    void SwitchReference(CTimeParam& t);
    // T's base or unit changed.
    void OnIndexOfTChange();
    // The check 1026: standard values written and the pre-warning locked, or unlocked.
    void ApplyStandardRule();
    void SetUnitLabels();
    void LimitFractionsToT();
    // Moves the value box into the taller band of these sheets.
    void PlaceValueBox();
    // The page's own times in the order they are created and shown.
    virtual void AppendTimesTabOrder(std::vector<CWnd*>& chain);

    // The rule runs after every reference switch and change of T's index (408 only).
    BOOL m_bRuleOnChanges = TRUE;
};

class CSpecialPar4 : public CSpecialPar3 {
    DECLARE_DYNAMIC(CSpecialPar4)
public:
    CSpecialPar4();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void StandardValues(int index, int values[4]) const override;

    CTimeParam m_timeTL;

protected:
    int FractionIndexOf(CTimeParam& t) override;
    void AppendTimesTabOrder(std::vector<CWnd*>& chain) override;
};
