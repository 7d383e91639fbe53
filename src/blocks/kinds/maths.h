// The mathematical function kinds 860 to 879: odd and even tests, modulo and
// remainder, logarithm, square root, absolute value, GCD and LCM, powers of
// 2 and e, fixed point and round-off, the six trigonometric functions and
// the quadratic equation. They follow the word kinds (words.h).
#pragma once

#include "blocks/kinds/words.h"

// 860 and 861: a digital output; default painting, no value box.
class CBlockODD : public CBlockObj {
    DECLARE_SERIAL(CBlockODD)
public:
    CBlockODD();
    explicit CBlockODD(int type);
    BOOL Simulate(IBlockView* view) override;
};

class CBlockEVEN : public CBlockObj {
    DECLARE_SERIAL(CBlockEVEN)
public:
    CBlockEVEN();
    explicit CBlockEVEN(int type);
    BOOL Simulate(IBlockView* view) override;
};

QF_DECLARE_WORD_KIND(CBlockMOD, )
QF_DECLARE_WORD_KIND(CBlockREM, )
QF_DECLARE_WORD_KIND(CBlockLOG, QF_WORD_STYLE)
QF_DECLARE_WORD_KIND(CBlockSQRT, QF_WORD_STYLE)
QF_DECLARE_WORD_KIND(CBlockABS, )
QF_DECLARE_WORD_KIND(CBlockGCD, )
QF_DECLARE_WORD_KIND(CBlockLCM, )
QF_DECLARE_WORD_KIND(CBlockPOW2, QF_WORD_STYLE)
QF_DECLARE_WORD_KIND(CBlockEXP, QF_WORD_STYLE)
QF_DECLARE_WORD_KIND(CBlockFIX, QF_WORD_STYLE)
QF_DECLARE_WORD_KIND(CBlockROUND, QF_WORD_STYLE)
QF_DECLARE_WORD_KIND(CBlockSIN, QF_WORD_STYLE)
QF_DECLARE_WORD_KIND(CBlockCOS, QF_WORD_STYLE)
QF_DECLARE_WORD_KIND(CBlockTAN, QF_WORD_STYLE)
QF_DECLARE_WORD_KIND(CBlockCOT, QF_WORD_STYLE)
QF_DECLARE_WORD_KIND(CBlockSEC, QF_WORD_STYLE)
QF_DECLARE_WORD_KIND(CBlockCSC, QF_WORD_STYLE)
// 879: its step never sets Q, its outline stays blue.
QF_DECLARE_WORD_KIND(CBlockQUAD, QF_WORD_STYLE void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;)
