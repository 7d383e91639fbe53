// Stored words from a damaged file reach the analog and extended kinds'
// steps: every kind steps with extreme parameters without undefined
// behaviour (the sanitizer build checks) and keeps its outputs in range.
#include "kindrig.h"

#include "blocks/blockfactory.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/latekinds.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

TEST(HostileParameters, EveryKindStepsWithExtremeStoredWords)
{
    // The class name selects what CreateBlockOfClass builds; the number is the type it is given.
    const std::pair<int, const char*> kinds[] = {
        {803, "CBlockACOMP"},  {804, "CBlockATHTRG"},   {805, "CBlockAAMP"},       {806, "CBlockAWDOG"},
        {807, "CBlockADTRG"},  {815, "CBlockAMATH"},    {816, "CBlockAMUX"},       {817, "CBlockARAMP"},
        {818, "CBlockPI"},     {819, "CBlockPWM"},      {820, "CBlockAFILTER"},    {821, "CBlockMAXMIN"},
        {822, "CBlockAVGVAL"}, {847, "CBlockMEM"},      {848, "CBlockENCODER"},    {849, "CBlockSMC"},
        {850, "CBlockSMCE"},   {851, "CBlockPTO"},      {852, "CBlockPTOE"},       {853, "CBlockSEG"},
        {854, "CBlockWORD2BIT"}, {887, "CBlockABPO"},   {888, "CBlockMOV"},        {889, "CBlockPowerMeter"},
        {890, "CBlockConst"},
    };
    // The int limits overflow when negated or added to, the small values can pass as modes or
    // indexes, and 99999 lies outside the 16-bit word range.
    const int words[] = {INT_MIN, INT_MAX, -1, 0, 1, 2, 3, 4, 5, 99999};
    const double reals[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), 0.0, 1e300, -1e-300};
    for (auto [type, cls] : kinds) {
        // There are as many variants as words, so over the ten rounds each parameter slot receives
        // each word once.
        for (int variant = 0; variant < 10; ++variant) {
            SCOPED_TRACE(std::string(cls) + " variant " + std::to_string(variant));
            AnalogRig rig;
            auto* d = rig.Digital(100);
            auto* a = rig.Analog(4000);
            CBlockObj* b = rig.doc.Add(CreateBlockOfClass(cls, type), 9001);
            // Pins are wired by their kind, so that the changing inputs below reach the block;
            // pins of another kind stay unwired.
            for (int pin = 0; pin < b->m_nInputs; ++pin) {
                if (b->m_nPinKind[pin] == PIN_DIGITAL)
                    AnalogRig::Wire(d, b, pin);
                else if (b->m_nPinKind[pin] == PIN_ANALOG)
                    AnalogRig::Wire(a, b, pin);
            }
            // The parameters go in after construction and before Start, as if loaded from a file,
            // so the start reset meets them too.
            for (int i = 0; i < 30; ++i)
                b->m_nPar[i] = words[(i + variant) % 10];
            // The limits may be reversed: variant 1 has a minimum of INT_MAX and a maximum of 1.
            b->m_nSimMin = words[variant];
            b->m_nSimMax = words[(variant + 3) % 10];
            CBlockConst ref(890);
            // A referenced value may be far wider than an int. Variants 0 to 4 run on the stored
            // constants, 5 to 9 on this reference.
            ref.m_llRun = variant % 2 ? LLONG_MAX : LLONG_MIN;
            if (variant >= 5)
                for (auto& p : b->m_pRefBlock)
                    p = &ref;
            // Fields outside m_nPar need the concrete class. The six reals repeat over the
            // variants, so the gain is NaN in variants 0 and 6.
            if (auto* an = dynamic_cast<CBlockAnalog*>(b)) {
                an->m_dGain = reals[variant % 6];
                an->m_dKc = reals[(variant + 1) % 6];
                an->m_nOffset = words[(variant + 1) % 10];
                an->m_nThreshold1 = words[(variant + 2) % 10];
                an->m_nThreshold2 = words[(variant + 5) % 10];
                an->m_nTiMinutes = words[(variant + 7) % 10];
                an->m_nTiSeconds = words[(variant + 8) % 10];
                an->m_nDirection = words[variant];
            } else if (auto* ab = dynamic_cast<CBlockABPO*>(b)) {
                ab->m_nPulseWidth = UINT_MAX;
                ab->m_nCycle = static_cast<uint32_t>(words[variant]);
            } else if (auto* pm = dynamic_cast<CBlockPowerMeter*>(b)) {
                pm->m_fAmplifier = static_cast<float>(reals[variant % 6]);
                pm->m_nInterval = words[variant];
                // The area stays within 0 to 2 while the offset beside it takes extreme words.
                pm->m_nDataArea = variant % 3;
                pm->m_nDataOffset = words[(variant + 1) % 10];
                pm->m_nVoltage = words[(variant + 2) % 10];
                pm->m_nPrimaryCurrent = words[(variant + 4) % 10];
            }
            rig.Start();
            for (int scan = 0; scan < 40; ++scan) {
                // The digital input changes every three scans and the analog one jumps across the
                // full word range on each scan, so edges and large differences both occur.
                d->Q() = (scan / 3) % 2;
                a->m_nAnalogValue = scan % 2 ? 32767 : -32768;
                rig.Scan();
                CRecordingDC dc;
                b->m_size = CSize(40, 30);
                // Drawing after each scan puts the same extreme values through the display code.
                b->DrawSimState(&rig.view, &dc, FALSE);
            }
            // Read before Stop, whose reset runs on the block as well.
            EXPECT_TRUE(b->Q() == 0 || b->Q() == 1);
            rig.Stop();
        }
    }
}
