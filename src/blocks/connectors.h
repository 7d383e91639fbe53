// Connectors (digital and analog inputs and outputs, function keys,
// shift-register bits, constants, open connectors, flags) and the basic logic
// gates.
#pragma once

#include "blocks/blockobj.h"

// Shift-register bit image: bit n of word w is shift-register bit 16w + n
// (block number 1000 + 16w + n). Written by the shift register kind, cleared
// when simulation starts.
extern WORD g_ShiftRegisterWords[8];

class CBlockIn : public CBlockObj {
    DECLARE_SERIAL(CBlockIn)
public:
    CBlockIn();
    explicit CBlockIn(int type);
    void Serialize(CArchive& ar) override;
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;

    int m_nBarValue = 0;  // last value sent to the Inputs bar; not stored
    int m_bHighSpeed = 0; // "High Speed"
};

class CBlockFKey : public CBlockObj {
    DECLARE_SERIAL(CBlockFKey)
public:
    CBlockFKey();
    explicit CBlockFKey(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;

    int m_nBarValue = 0;
};

class CBlockShift : public CBlockObj {
    DECLARE_SERIAL(CBlockShift)
public:
    CBlockShift();
    explicit CBlockShift(int type);
    BOOL Simulate(IBlockView* view) override;
};

class CBlockLow : public CBlockObj {
    DECLARE_SERIAL(CBlockLow)
public:
    CBlockLow();
    explicit CBlockLow(int type);
};

class CBlockHigh : public CBlockLow {
    DECLARE_SERIAL(CBlockHigh)
public:
    CBlockHigh();
    explicit CBlockHigh(int type);
    void ResetAtSimStart(IBlockView* view) override;
};

class CBlockOut : public CBlockObj {
    DECLARE_SERIAL(CBlockOut)
public:
    CBlockOut();
    explicit CBlockOut(int type);
    BOOL Simulate(IBlockView* view) override;
};

class CBlockOpenX : public CBlockObj {
    DECLARE_SERIAL(CBlockOpenX)
public:
    CBlockOpenX();
    explicit CBlockOpenX(int type);
    BOOL Simulate(IBlockView* view) override;
};

class CBlockFlag : public CBlockObj {
    DECLARE_SERIAL(CBlockFlag)
public:
    CBlockFlag();
    explicit CBlockFlag(int type);
    BOOL Simulate(IBlockView* view) override;
};

// A retentive flag steps like a flag but is a class of its own (flags and
// retentive flags are counted apart).
class CBlockRM : public CBlockObj {
    DECLARE_SERIAL(CBlockRM)
public:
    CBlockRM();
    explicit CBlockRM(int type);
    BOOL Simulate(IBlockView* view) override;
};

// The analog connectors: an analog value, and a value box below the block
// during simulation and online test. In the runtime class tree each
// connector derives from CBlockObj directly; this class only shares code.
class CAnalogConnector : public CBlockObj {
public:
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawOnlineState(IBlockView* view, CDC* dc) override;
    // One line: m_nAnalogValue.
    void DrawValueBox(CDC* dc, IBlockView* view) override;

protected:
    CAnalogConnector();
    CAnalogConnector(int type, int inputs);
};

class CBlockAnalogIn : public CAnalogConnector {
    DECLARE_SERIAL(CBlockAnalogIn)
public:
    CBlockAnalogIn();
    explicit CBlockAnalogIn(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    void ResetAtSimStop(IBlockView* view) override;
    // Two lines: the simulation value and, when not negative, m_nAnalogValue.
    void DrawValueBox(CDC* dc, IBlockView* view) override;

    int m_nBarValue = 0;
};

class CBlockAnalogOut : public CAnalogConnector {
    DECLARE_SERIAL(CBlockAnalogOut)
public:
    CBlockAnalogOut();
    explicit CBlockAnalogOut(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
};

class CBlockAnalogFlag : public CAnalogConnector {
    DECLARE_SERIAL(CBlockAnalogFlag)
public:
    CBlockAnalogFlag();
    explicit CBlockAnalogFlag(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
};

class CBlockRAM : public CAnalogConnector {
    DECLARE_SERIAL(CBlockRAM)
public:
    CBlockRAM();
    explicit CBlockRAM(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
};

// The analog output's step, which the ladder analog output shares.
BOOL StepAnalogOutput(CBlockObj* block, IBlockView* view);

class CBlockLogic : public CBlockObj {
    DECLARE_SERIAL(CBlockLogic)
public:
    CBlockLogic();
    explicit CBlockLogic(int type);
    void Serialize(CArchive& ar) override;
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;

    int m_nLogicWord = 1;
};
