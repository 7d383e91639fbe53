// The mathematical-error detector against a real Mathematic instruction
// block: latching, reset, AutoReset and the remembered second error.
#include "kindrig.h"

#include "blocks/kinds/analog.h"
#include "blocks/kinds/words.h"
#include "platform/recording_dc.h"

#include <gtest/gtest.h>

namespace {

constexpr int OP_ADD = 0, OP_MUL = 2, OP_DIV = 3;

struct MathErrRig : KindRig {
    MathErrRig(int mode, int autoReset)
    {
        // Both enables start at 0, so a test decides when the formula begins to run. The detector
        // reads the math block through its reference, not through a wire, and 1 + 1 gives the
        // start reset a formula without an error.
        math = Add(new CBlockAMATH(815), 9001);
        mathEn = Digital(math, 0);
        det = Add(new CBlockMATHERR(823), 9002);
        en = Digital(det, 0);
        r = Digital(det, 1);
        det->m_pRefBlock[0] = math;
        det->Par1Minor() = mode;
        det->ParOption() = autoReset;
        Formula(1, OP_ADD, 1);
        for (CObject* o : doc.m_blocks)
            static_cast<CBlockObj*>(o)->ResetAtSimStart(&view);
    }
    // V1 op V2 + 0 + 0.
    void Formula(int v1, int op, int v2)
    {
        // The last two operands are 0 and added, so the result is that of V1 op V2 alone.
        math->Par1Major() = v1;
        math->Par1Minor() = op;
        math->Par2Major() = v2;
        math->Par2Minor() = OP_ADD;
        math->Par3Major() = 0;
        math->Par3Minor() = OP_ADD;
        math->Par4Major() = 0;
    }
    // 30000 x 2 = 60000, beyond the word limit of 32767.
    void Overflow() { Formula(30000, OP_MUL, 2); }
    void DivideByZero() { Formula(10, OP_DIV, 0); }
    // One scan and the redraw that follows it.
    void Scan()
    {
        // The math block steps first, so the detector sees the code of the same scan; the other
        // way round it would lag by one.
        math->Simulate(&view);
        det->Simulate(&view);
        CRecordingDC dc;
        det->DrawSimState(&view, &dc, FALSE);
    }

    CBlockAMATH* math;
    CBlockMATHERR* det;
    CBlockIn *mathEn, *en, *r;
};

TEST(MathErrorDetection, OverflowLatchesUntilReset)
{
    MathErrRig rig(1, 0);
    rig.en->Q() = 1;
    // The overflowing formula is set while the math block is still disabled, so the first scan
    // must leave Q at 0.
    rig.Overflow();
    rig.Scan();
    EXPECT_EQ(rig.det->Q(), 0);
    rig.mathEn->Q() = 1;
    rig.Scan();
    ASSERT_EQ(rig.math->MathError(), -1);
    EXPECT_EQ(rig.det->Q(), 1);
    EXPECT_EQ(rig.det->m_strValueText, CString(u"Overflow"));
    rig.Scan();
    EXPECT_EQ(rig.det->Q(), 1);

    // Without AutoReset the error stays latched after it goes away.
    rig.Formula(1, OP_ADD, 1);
    rig.Scan();
    rig.Scan();
    EXPECT_EQ(rig.math->MathError(), 0);
    EXPECT_EQ(rig.det->Q(), 1);

    // The formula is error-free by now, so nothing can latch again in the scan that resets.
    rig.r->Q() = 1;
    rig.Scan();
    EXPECT_EQ(rig.det->Q(), 0);
    EXPECT_EQ(rig.det->m_strValueText, CString(u"No Error"));
}

TEST(MathErrorDetection, ModeZeroIgnoresOverflow)
{
    MathErrRig rig(0, 0);
    rig.en->Q() = 1;
    rig.mathEn->Q() = 1;
    rig.Overflow();
    for (int i = 0; i < 3; ++i)
        rig.Scan();
    // Shows that the math block did report the overflow, so Q staying 0 comes from the mode.
    EXPECT_EQ(rig.math->MathError(), -1);
    EXPECT_EQ(rig.det->Q(), 0);
    rig.DivideByZero();
    rig.Scan();
    EXPECT_EQ(rig.math->MathError(), -2);
    EXPECT_EQ(rig.det->Q(), 1);
    EXPECT_EQ(rig.det->m_strValueText, CString(u"Zero_div"));
}

TEST(MathErrorDetection, ModeTwoRemembersTheEarlierError)
{
    // Mode 2 reacts to both codes, -1 and -2.
    MathErrRig rig(2, 0);
    rig.en->Q() = 1;
    rig.mathEn->Q() = 1;
    rig.DivideByZero();
    rig.Scan();
    rig.Scan();
    ASSERT_EQ(rig.det->Q(), 1);
    EXPECT_EQ(rig.det->MathError(), -2);

    // The code changes from -2 to -1 while the detector is latched. The newer code takes the first
    // place and the earlier one moves to Par2Major.
    rig.Overflow();
    rig.Scan();
    EXPECT_EQ(rig.det->MathError(), -1);
    EXPECT_EQ(rig.det->Par2Major(), -2);
    EXPECT_EQ(rig.det->m_strValueText, CString(u"Overflow"));
    EXPECT_EQ(rig.det->m_strValue2, CString(u"Zero_div"));
    double v = 0;
    rig.det->GetValue(0, &v);
    EXPECT_EQ(v, 1.0);
    rig.det->GetValue(1, &v);
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(rig.math->m_nIn2, 0) << "the error-change event is consumed";
}

TEST(MathErrorDetection, AutoResetClearsWhenTheErrorGoesAway)
{
    MathErrRig rig(2, 1);
    rig.en->Q() = 1;
    rig.mathEn->Q() = 1;
    rig.Overflow();
    rig.Scan();
    rig.Scan();
    ASSERT_EQ(rig.det->Q(), 1);
    rig.Formula(1, OP_ADD, 1);
    // One scan is enough, since the math block clears its code just before the detector steps.
    rig.Scan();
    EXPECT_EQ(rig.math->MathError(), 0);
    EXPECT_EQ(rig.det->Q(), 0);

    // Dropping En with AutoReset clears too.
    rig.DivideByZero();
    rig.Scan();
    ASSERT_EQ(rig.det->Q(), 1);
    // The formula still divides by zero, so only the falling En can clear the detector.
    rig.en->Q() = 0;
    rig.Scan();
    EXPECT_EQ(rig.det->Q(), 0);
    EXPECT_EQ(rig.det->MathError(), 0);
}

} // namespace
