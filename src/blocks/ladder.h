// Ladder contacts, coils and analog elements, and the jump connector pairs
// that carry a signal across a diagram without a drawn line.
#pragma once

#include "blocks/blockobj.h"

// The sending connector's number plus this is its receiving partner's.
constexpr int JUMP_PARTNER_OFFSET = 2000;

// Make contact (700): closed (m_nContactState 1) when what it refers to is on.
class CBlockMake : public CBlockObj {
    DECLARE_SERIAL(CBlockMake)
public:
    CBlockMake();
    explicit CBlockMake(int type);
    ~CBlockMake() override;
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;

    int m_nBarValue = 0; // last value sent to the Inputs bar; not stored
};

// Break contact (701): the inverse of a make contact.
class CBlockBreak : public CBlockMake {
    DECLARE_SERIAL(CBlockBreak)
public:
    CBlockBreak();
    explicit CBlockBreak(int type);
};

// Analog contact (702).
class CBlockAContact : public CBlockObj {
    DECLARE_SERIAL(CBlockAContact)
public:
    CBlockAContact();
    explicit CBlockAContact(int type);
    ~CBlockAContact() override;
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    void ResetAtSimStop(IBlockView* view) override;

    int m_nBarValue = 0;
};

// Relay coil (703).
class CBlockRelayCoil : public CBlockObj {
    DECLARE_SERIAL(CBlockRelayCoil)
public:
    CBlockRelayCoil();
    explicit CBlockRelayCoil(int type);
    ~CBlockRelayCoil() override;
    BOOL Simulate(IBlockView* view) override;
};

// Inverted output (704).
class CBlockInvOut : public CBlockRelayCoil {
    DECLARE_SERIAL(CBlockInvOut)
public:
    CBlockInvOut();
    explicit CBlockInvOut(int type);
    void ResetAtSimStart(IBlockView* view) override;
};

// Ladder analog output (705); every pin reads as analog.
class CBlockAOutLAD : public CBlockObj {
    DECLARE_SERIAL(CBlockAOutLAD)
public:
    CBlockAOutLAD();
    explicit CBlockAOutLAD(int type);
    ~CBlockAOutLAD() override;
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
};

// Sending jump connector (900), numbered from 5000.
class CBlockMale : public CBlockObj {
    DECLARE_SERIAL(CBlockMale)
public:
    CBlockMale();
    explicit CBlockMale(int type);
    BOOL Simulate(IBlockView* view) override;
    void Draw(IBlockView* view, CDC* dc, int onScreen, COLORREF color, BOOL noLiveColours) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    // The outline: an arrow pointing right.
    virtual void DrawShape(CDC* dc, int ignored);
    // The label: "%s/%d" with the operand name (and block name) of the block
    // that feeds the receiver's line and that line's first pin; empty without one.
    CString GetLabel(IBlockDocument* doc);
};

// Receiving jump connector (901), numbered sender + 2000.
class CBlockFemale : public CBlockObj {
    DECLARE_SERIAL(CBlockFemale)
public:
    CBlockFemale();
    explicit CBlockFemale(int type);
    BOOL Simulate(IBlockView* view) override;
    void Draw(IBlockView* view, CDC* dc, int onScreen, COLORREF color, BOOL noLiveColours) override;
    // The outline: a rectangle with a notch in its left side.
    virtual void DrawShape(CDC* dc, int ignored);
    // The label: the operand name (and block name) of the block that feeds the sender.
    CString GetLabel(IBlockDocument* doc);
    // The block at the first end of the line into the sending partner, or null:
    // the block whose signal this connector passes on.
    CBlockObj* GetFeedingBlock(IBlockDocument* doc) const;
};
