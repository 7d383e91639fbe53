// The pages of the average value (822), the mathematical error detection
// (823), the memory block (847) and the quadratic equation (879).
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "app/controls/validatingedit.h"
#include "properties/parampage.h"

class CAVGVAL : public CParamPage {
    DECLARE_DYNAMIC(CAVGVAL)
public:
    CAVGVAL();

    // The largest sampling time of a unit (0 days .. 3 seconds; another unit
    // counts as days).
    static int LargestTime(int unit);
    // The largest number of samples: the sampling time in 10 ms steps, at most
    // 32767.
    static int SamplesLimit(int unit, int time);

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL HasValueBox() const override { return TRUE; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    int m_nSamplingTime = 1;
    int m_nTimeUnit = 0;
    int m_nSamples = 1;

protected:
    int ShownUnit();
    int ReadEdit(UINT id, int fallback);
    void ApplyUnitRules();
    void OnTimeUpdate();
    void OnSamplesUpdate();
    void LimitSamples(int time);

    DECLARE_MESSAGE_MAP()
};

class CMathErr : public CParamPage {
    DECLARE_DYNAMIC(CMathErr)
public:
    CMathErr();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL HasValueBox() const override { return TRUE; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CBlockObj* m_pRefBlock = nullptr;
    BOOL m_bReference = FALSE;
    int m_nMathBlockIndex = -1;
    int m_nErrorType = 0;
    BOOL m_bAutoReset = FALSE;

protected:
    void OnBlockChange();
    void OnErrorType();
    // The flag and index that go back: a chosen block is referenced with index 0.
    void SettleChoice();

    DECLARE_MESSAGE_MAP()
};

class CMEM : public CParamPage {
    DECLARE_DYNAMIC(CMEM)
public:
    CMEM();

    // The names of the values another block may take from a block of the type, in
    // order.
    static std::vector<CString> ValueNames(int type);

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    int m_nBlockIndex = -1;
    int m_nValueIndex = -1;
    CBlockObj* m_pRefBlock = nullptr;
    BOOL m_bReference = FALSE;

protected:
    void FillValueNames(const CString& placeholder);
    void OnBlockChange();

    DECLARE_MESSAGE_MAP()
};

class CQUAD : public CParamPage {
    DECLARE_DYNAMIC(CQUAD)
public:
    CQUAD();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL HasValueBox() const override { return TRUE; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int m_nA = 1;
    int m_nB = 0;
    int m_nC = 0;
    int m_nDir = 0;
    double m_dAmplification = 0.0;
    CNumericEdit m_editAmplification{9, 4};
    CCtrlTipWnd m_wndTip;

protected:
    void OnAmplificationUpdate();
    // Each raised 2 into the blanks its formula leaves after the x or B it squares.
    void PlaceSquares();

    BOOL m_bFilling = FALSE;

    DECLARE_MESSAGE_MAP()
};
