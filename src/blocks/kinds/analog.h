// The analog functions: the shared base CBlockAnalog (scaling, thresholds,
// run values and the formula of the Mathematic instruction) and its thirteen
// kinds, comparator to average value. Every analog value is a signed 16-bit
// quantity held in an int; m_nOutput is what other blocks read.
#pragma once

#include "blocks/blockobj.h"
#include "document/kindseams.h"

class CStack;
struct KindLayout;

// The typed-constructor row of an analog kind (803 to 822).
const KindLayout* FindAnalogLayout(int type);

class CBlockAnalog : public CBlockObj, public ISimSlotValues, public IAnalogSetValues {
    DECLARE_SERIAL(CBlockAnalog)
public:
    CBlockAnalog();
    CBlockAnalog(int type, int inputs);

    void Serialize(CArchive& ar) override;
    // Stands still while the Simulation Control bar is not running; else
    // runs the kind's branch (Step) and returns 1.
    BOOL Simulate(IBlockView* view) override;
    void CopyTo(CBlockObj* dst, BOOL withGeometry) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawOnlineState(IBlockView* view, CDC* dc) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    BOOL GetKindValue(KindValue which, double* out) const override;
    BOOL SetKindValue(KindValue which, double value) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;
    void SetOwnSetValue(int which, int value) override { (which == 0 ? m_nThreshold1 : m_nThreshold2) = value; }
    void ResetAtSimStart(IBlockView* view) override;

    // One sampling period (St / N in the unit m_nPar1Base) has passed.
    virtual BOOL IsPeriodElapsed(IBlockView* view);

    // ---- the Mathematic instruction's formula (formula.cpp)
    // One evaluation of the current m_nRunValue into m_nOutput and the error code.
    void EvaluateFormula();
    void InfixToPostfix(const CStringArray& tokens, CStringArray& postfix, CStack& stack);
    void EvaluatePostfix(const CStringArray& postfix, CStack& stack);

    // ---- value rules
    // v x A + B, rounded half away from zero, limited to -32767..32767.
    int ScaleInput(int v) const;
    // A referenced value as a threshold or value: limited to lo..32767, truncated.
    static int LimitReferenced(double v, int lo = -32767, int hi = 32767);
    // Reference k (0-based) when set, else the constant.
    int RefOr(int k, int constant, int lo = -32767, int hi = 32767);

    // ---- stored, in record order
    int m_nSensor = 0;
    int m_nRangeMin = 0;
    int m_nRangeMax = 1000;
    double m_dGain = 1.0;
    int m_nOffset = 0;
    int m_nThreshold1 = 0;
    int m_nThreshold2 = 0;
    int m_nDecimals = 0;
    int m_nScaleSetting1 = 0;
    int m_nScaleSetting2 = 1;
    // second part (schemas 1 and 2)
    int m_nPiSetting = 0;
    double m_dKc = 0.5;
    int m_bActive = 1;
    int m_nTiMinutes = 0;
    int m_nTiSeconds = 30;
    int m_nDirection = 0;

    // ---- run-time, not stored
    int m_nOutput = 0;
    int m_nAux = 0;
    int m_nIn1 = 0;
    int m_nIn2 = 0;
    int m_nPvScaled = 0;
    int m_nRunValue[4] = {};
    int m_nCacheC = 0;
    int m_nCacheD = 0;

protected:
    // The kind's branch of the shared step.
    virtual void Step(IBlockView* view) { (void)view; }
    // Sets Q when it differs; a ladder program's contacts follow.
    void SwitchQ(int value);
    // Scaled analog word at an input pin.
    int ReadScaled(int pin) { return ScaleInput(ReadAnalogInput(nullptr, pin)); }
    // Compares a shown value with its cache, refreshes it, and asks the
    // drawing to rebuild the value text on a change.
    void Track(int& cache, int value);
    // Value lines of the box and its width in block widths x 2.
    virtual int ValueLines(CString lines[4]) const;
    virtual int BoxHalfWidths() const { return 3; }
    // Sets the value texts the box shows (online: as the online test shows them).
    virtual void BuildValueText(IBlockView* view, BOOL online);
    void RefreshSheets(IBlockView* view);
};

class CBlockACOMP : public CBlockAnalog {
    DECLARE_SERIAL(CBlockACOMP)
public:
    CBlockACOMP();
    explicit CBlockACOMP(int type);
    void ResetAtSimStart(IBlockView* view) override;

protected:
    void Step(IBlockView* view) override;
};

class CBlockATHTRG : public CBlockAnalog {
    DECLARE_SERIAL(CBlockATHTRG)
public:
    CBlockATHTRG();
    explicit CBlockATHTRG(int type);
    void ResetAtSimStart(IBlockView* view) override;

protected:
    void Step(IBlockView* view) override;
};

class CBlockAAMP : public CBlockAnalog {
    DECLARE_SERIAL(CBlockAAMP)
public:
    CBlockAAMP();
    explicit CBlockAAMP(int type);
    void ResetAtSimStart(IBlockView* view) override;
    // Follows input 1 upstream to the first analog block and takes its output,
    // scaled: the value of a feedback loop.
    void RecomputeFromUpstream(IBlockView* view);

protected:
    void Step(IBlockView* view) override;
};

class CBlockAWDOG : public CBlockAnalog {
    DECLARE_SERIAL(CBlockAWDOG)
public:
    CBlockAWDOG();
    explicit CBlockAWDOG(int type);
    void ResetAtSimStart(IBlockView* view) override;

protected:
    void Step(IBlockView* view) override;
    int ValueLines(CString lines[4]) const override;
};

class CBlockADTRG : public CBlockAnalog {
    DECLARE_SERIAL(CBlockADTRG)
public:
    CBlockADTRG();
    explicit CBlockADTRG(int type);
    void ResetAtSimStart(IBlockView* view) override;

protected:
    void Step(IBlockView* view) override;
    int ValueLines(CString lines[4]) const override;
};

// The Mathematic instruction: V1 op1 V2 op2 V3 op3 V4 with priorities. Its
// error code is m_nPar[27] (MathError()); m_nIn2 is the error-change mark,
// -1 whenever the code changed, cleared by the error detection block.
class CBlockAMATH : public CBlockAnalog {
    DECLARE_SERIAL(CBlockAMATH)
public:
    CBlockAMATH();
    explicit CBlockAMATH(int type);
    void ResetAtSimStart(IBlockView* view) override;
    void ResetAtSimStop(IBlockView* view) override;

protected:
    void Step(IBlockView* view) override;
};

class CBlockAMUX : public CBlockAnalog {
    DECLARE_SERIAL(CBlockAMUX)
public:
    CBlockAMUX();
    explicit CBlockAMUX(int type);
    void ResetAtSimStart(IBlockView* view) override;

protected:
    void Step(IBlockView* view) override;
};

class CBlockARAMP : public CBlockAnalog {
    DECLARE_SERIAL(CBlockARAMP)
public:
    CBlockARAMP();
    explicit CBlockARAMP(int type);
    void ResetAtSimStart(IBlockView* view) override;

    BOOL GetLiveText(int which, CString* out) const override
    {
        if (which != 1)
            return FALSE;
        *out = m_strAq;
        return TRUE;
    }

    CString m_strAq; // second value line
    // Run-time state of the ramp; the stored words keep the user's settings.
    int m_bRamping = 0;
    int m_bStopping = 0;
    int m_bStartHold = 0;
    int m_nLevelOffset = 0;

protected:
    void Step(IBlockView* view) override;
    void BuildValueText(IBlockView* view, BOOL online) override;
    int ValueLines(CString lines[4]) const override;
    int BoxHalfWidths() const override { return 12; }
};

class CBlockPI : public CBlockAnalog {
    DECLARE_SERIAL(CBlockPI)
public:
    CBlockPI();
    explicit CBlockPI(int type);
    void ResetAtSimStart(IBlockView* view) override;
    // Every 500 ms.
    BOOL IsPeriodElapsed(IBlockView* view) override;
    // One controller sample: Y = integral + P + I, limited to 0..1000.
    void PiStep();

protected:
    void Step(IBlockView* view) override;
    int BoxHalfWidths() const override { return 2; }
};

class CBlockPWM : public CBlockAnalog {
    DECLARE_SERIAL(CBlockPWM)
public:
    CBlockPWM();
    explicit CBlockPWM(int type);
    void ResetAtSimStart(IBlockView* view) override;
    // The on part (m_bOnPhase) or the whole period has passed.
    BOOL IsPeriodElapsed(IBlockView* view) override;
    // The period T of time 1 in ms.
    double PeriodMs();

    BOOL GetLiveText(int which, CString* out) const override
    {
        if (which < 1 || which > 3)
            return FALSE;
        *out = which == 1 ? m_strPeriod : which == 2 ? m_strRangeMin : m_strRangeMax;
        return TRUE;
    }

    CString m_strPeriod, m_strRangeMin, m_strRangeMax;
    int m_nOnMs = 0;
    int m_nOffMs = 0;
    int m_bOnPhase = 1;
    int m_bPolarity = 1;

protected:
    void Step(IBlockView* view) override;
    void BuildValueText(IBlockView* view, BOOL online) override;
    int ValueLines(CString lines[4]) const override;
    int BoxHalfWidths() const override { return 8; }
    void SetUpPeriod();
};

class CBlockAFILTER : public CBlockAnalog {
    DECLARE_SERIAL(CBlockAFILTER)
public:
    CBlockAFILTER();
    explicit CBlockAFILTER(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    BOOL IsPeriodElapsed(IBlockView* view) override;
    // The averaging window in ms, (8 << Sq) x 25 as a 16-bit unsigned value.
    int WindowMs() const;

    BOOL GetLiveText(int which, CString* out) const override
    {
        if (which != 1)
            return FALSE;
        *out = m_strOut;
        return TRUE;
    }

    CString m_strOut;
    int m_nFromValue = 0;
    double m_dSinceStamp = 0;

protected:
    void BuildValueText(IBlockView* view, BOOL online) override;
    int ValueLines(CString lines[4]) const override;
    int BoxHalfWidths() const override { return 4; }
};

class CBlockMAXMIN : public CBlockAnalog {
    DECLARE_SERIAL(CBlockMAXMIN)
public:
    CBlockMAXMIN();
    explicit CBlockMAXMIN(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    BOOL GetKindValue(KindValue which, double* out) const override;

    BOOL GetLiveText(int which, CString* out) const override
    {
        if (which != 1)
            return FALSE;
        *out = m_strMax;
        return TRUE;
    }

    CString m_strMax;
    // Running minimum and maximum and the mode in effect; the stored range
    // and mode words keep the user's settings.
    int m_nRunMin = 0;
    int m_nRunMax = 0;
    int m_nRunMode = 0;

protected:
    void BuildValueText(IBlockView* view, BOOL online) override;
    int ValueLines(CString lines[4]) const override;
    int BoxHalfWidths() const override { return 4; }
    int Mode() const;
    void OutputByMode();
};

class CBlockAVGVAL : public CBlockAnalog {
    DECLARE_SERIAL(CBlockAVGVAL)
public:
    CBlockAVGVAL();
    explicit CBlockAVGVAL(int type);
    void ResetAtSimStart(IBlockView* view) override;

protected:
    void Step(IBlockView* view) override;
    int ValueLines(CString lines[4]) const override;
};
