// The word and bit kinds: the mathematical-error detector, the Boolean
// function, the trigger date time, BCD and binary conversion, rotations and
// shifts, the masks, max/min/average over connectors or two inputs, and the
// random number. The word kinds keep their result in m_llRun and the values
// their last step used in the working values (m_nWorkA, m_nWorkB, m_nWorkC).
#pragma once

#include "blocks/blockobj.h"
#include "document/kindseams.h"

// What the word and mathematical kinds share: the value box under the block,
// the black painter, their register slots and the change status. In the
// runtime class tree each kind derives from CBlockObj directly.
class CWordKind : public CBlockObj, public ISimSlotValues {
public:
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawOnlineState(IBlockView* view, CDC* dc) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;

protected:
    CWordKind() = default;
    CWordKind(int type, int inputs) : CBlockObj(type, inputs) {}

    // The value box: format, width as a fraction of the block's width, and
    // whether the low 16 bits are shown unsigned (else the low 32, signed).
    struct ValueBoxStyle {
        const char16_t* format;
        int widthNum, widthDen;
        bool unsigned16 = false;
    };
    virtual ValueBoxStyle GetValueBoxStyle() const { return {u"%-6d", 3, 2}; }
    // Slot 1 carries the count or mask used (rotations, shifts and masks).
    virtual BOOL HasOperandSlot() const { return FALSE; }

    // m_nDisplayState after comparing: 0 when the step used the kept values, else 1.
    int SetChangeStatus(BOOL same);
    // The result into m_llRun, sign-extended from 16 bits.
    void SetWordResult(int r) { m_llRun = static_cast<int16_t>(r & 0xFFFF); }
    // Input n (0-based) as a signed word; 0 when unwired.
    int InputWord(int pin) { return ReadAnalogInput(nullptr, pin); }
    // The value of reference slot k limited to lo..hi and truncated toward
    // zero; FALSE (out untouched) without a reference.
    BOOL ReferencedParam(int k, double lo, double hi, int* out);
};

#define QF_DECLARE_WORD_KIND(cls, extra)             \
    class cls : public CWordKind {                   \
        DECLARE_SERIAL(cls)                          \
    public:                                          \
        cls();                                       \
        explicit cls(int type);                      \
        BOOL Simulate(IBlockView* view) override;    \
        extra                                        \
    };

#define QF_WORD_STYLE ValueBoxStyle GetValueBoxStyle() const override;
#define QF_WORD_OPERAND \
    BOOL HasOperandSlot() const override { return TRUE; }

// 823: latches the error state of one Mathematic instruction block (815).
class CBlockMATHERR : public CBlockObj, public ISimSlotValues {
    DECLARE_SERIAL(CBlockMATHERR)
public:
    CBlockMATHERR();
    explicit CBlockMATHERR(int type);
    BOOL Simulate(IBlockView* view) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawOnlineState(IBlockView* view, CDC* dc) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    void ResetAtSimStop(IBlockView* view) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;

    BOOL GetLiveText(int which, CString* out) const override
    {
        if (which != 2)
            return FALSE;
        *out = m_strValue2;
        return TRUE;
    }

    // The text of an earlier error remembered while another is latched.
    CString m_strValue2; // not stored
};

// 830: a four-input truth table in the low 16 bits of the parameter word.
class CBlockBoolean : public CBlockObj, public ISimSlotValues {
    DECLARE_SERIAL(CBlockBoolean)
public:
    CBlockBoolean();
    explicit CBlockBoolean(int type);
    BOOL Simulate(IBlockView* view) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;
};

// 831: records the simulated date and time of a rising edge.
class CBlockTDT : public CBlockObj, public ISimSlotValues {
    DECLARE_SERIAL(CBlockTDT)
public:
    CBlockTDT();
    explicit CBlockTDT(int type);
    BOOL Simulate(IBlockView* view) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawOnlineState(IBlockView* view, CDC* dc) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;

    // minute * 256 + second, day * 256 + hour, year * 256 + month (year mod 100);
    // the online test fills them from the module.
    WORD m_wStamp[3] = {}; // not stored
    SYSTEMTIME m_stTrigger = {}; // not stored
};

QF_DECLARE_WORD_KIND(CBlockBCD, QF_WORD_STYLE)
QF_DECLARE_WORD_KIND(CBlockBIN, QF_WORD_STYLE)
QF_DECLARE_WORD_KIND(CBlockROL, QF_WORD_OPERAND)
QF_DECLARE_WORD_KIND(CBlockROR, QF_WORD_OPERAND)
QF_DECLARE_WORD_KIND(CBlockSHL, QF_WORD_OPERAND)
QF_DECLARE_WORD_KIND(CBlockSHR, QF_WORD_OPERAND)
QF_DECLARE_WORD_KIND(CBlockANDM, QF_WORD_OPERAND)
QF_DECLARE_WORD_KIND(CBlockORM, QF_WORD_OPERAND)
QF_DECLARE_WORD_KIND(CBlockNOTM, )
QF_DECLARE_WORD_KIND(CBlockNANDM, QF_WORD_OPERAND)
QF_DECLARE_WORD_KIND(CBlockNORM, QF_WORD_OPERAND)
QF_DECLARE_WORD_KIND(CBlockXORM, QF_WORD_OPERAND)
QF_DECLARE_WORD_KIND(CBlockARRMXIV, QF_WORD_STYLE)
QF_DECLARE_WORD_KIND(CBlockACMXIV, QF_WORD_STYLE)
QF_DECLARE_WORD_KIND(CBlockRAND, QF_WORD_STYLE)
