// The word, maths, motion, communication and late kinds of the round trip
// (834 on): those each series' palette offers, with parameters across their
// fields' ranges, references and register operands included.
#include "upload_kinds.h"

#include "app/palettelists.h"
#include "blocks/blockobj.h"
#include "blocks/kinds/latekinds.h"

#include <set>

namespace upload_kinds {

namespace {

// Gives a round trip test its block kinds and random settings for them. WordKinds walks the
// palette tabs for a machine and keeps the numbers this filter accepts; RandomWordParameters then
// branches on a block's m_nType and writes the fields that kind uses. The values come from the
// caller's generator in a fixed order, so adding or swapping a draw changes the blocks a given
// seed yields.
bool IsWordKind(int t)
{
    return (t >= 834 && t <= 839) || (t >= 841 && t <= 852) || (t >= 854 && t <= 856) || (t >= 862 && t <= 865) ||
           (t >= 869 && t <= 879) || (t >= 887 && t <= 890);
}

int Pick(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Parameter k (0-based) taken from a random function block, one time in three.
void MaybeRef(CBlockObj* b, int k, const std::vector<CBlockObj*>& functions, std::mt19937& rng)
{
    if (Pick(rng, 0, 2) != 0)
        return;
    // The flag at 11 + k marks parameter k as a reference, and m_nRefBlock[k] takes the chosen
    // block's number, not its position in the list. The list must not be empty: the upper bound
    // would become -1, below the lower one.
    b->m_nPar[11 + k] = 1;
    b->m_nRefBlock[k] = functions[static_cast<size_t>(Pick(rng, 0, static_cast<int>(functions.size()) - 1))]->m_nNumber;
}

// A selector into AM, AQ, AI, RAM (or AM, RAM) and an index inside that area.
void RandomRegister(std::mt19937& rng, bool four, int& selector, int& index)
{
    static const int kFour[] = {512, 32, 64, 256};
    static const int kTwo[] = {512, 256};
    // The selector is drawn first because it sizes the index: selector 1 allows 0 to 31 with four
    // areas, but 0 to 255 with two.
    selector = Pick(rng, 0, four ? 3 : 1);
    index = Pick(rng, 0, (four ? kFour : kTwo)[selector] - 1);
}

double Hundredths(std::mt19937& rng) { return Pick(rng, -2000000, 2000000) / 100.0; }

int Dword(std::mt19937& rng) { return static_cast<int>(rng()); }

} // namespace

std::vector<int> WordKinds(WORD machine)
{
    BuildToolboxLists();
    std::set<int> kinds;
    // A kind offered on several tabs enters the set once, and the set hands the kinds back in
    // ascending order. The machine's high byte selects the palette: 0x5188 is passed as 0x51.
    for (int tab = 0; tab < kPaletteTabCount; ++tab)
        for (int t : PaletteItemsFor(tab, 1, machine >> 8))
            if (IsWordKind(t))
                kinds.insert(t);
    return {kinds.begin(), kinds.end()};
}

void RandomWordParameters(CBlockObj* b, const std::vector<CBlockObj*>& functions, std::mt19937& rng)
{
    const int t = b->m_nType;
    int* P = b->m_nPar;
    // X[n] is m_nPar[15 + n], so X[1] is m_nPar[16]. The reference flags of parameters 0 and 1 sit
    // at 11 and 12, below this window.
    int* X = b->m_nPar + 15;
    if ((t >= 834 && t <= 839) || (t >= 841 && t <= 843) || t == 845 || t == 846 || t == 854) {
        P[7] = Pick(rng, 0, 0xFFFF);
        MaybeRef(b, 0, functions, rng);
    } else if (t == 862 || t == 863) {
        P[7] = Pick(rng, -32768, 32767);
        MaybeRef(b, 0, functions, rng);
    } else if (t == 864 || t == 871 || t == 872) {
        P[8] = Pick(rng, 0, 0xFFFF);
        MaybeRef(b, 0, functions, rng);
        if (t == 864)
            b->m_dPar = Hundredths(rng);
    } else if (t == 865 || t == 869 || t == 870 || (t >= 873 && t <= 878)) {
        b->m_dPar = Hundredths(rng);
    } else if (t == 844 || t == 856) {
        P[7] = Pick(rng, 0, 0xFFFF);
        X[1] = Pick(rng, 0, 0xFFFF);
        RandomRegister(rng, t == 844, P[6], X[0]);
        MaybeRef(b, 0, functions, rng);
        MaybeRef(b, 1, functions, rng);
    } else if (t == 847) {
        // Half of these blocks stay as they were; in the others P[6] and the reference are set
        // together, which MaybeRef would not do.
        if (Pick(rng, 0, 1)) {
            P[11] = 1;
            P[6] = Pick(rng, 0, 15);
            b->m_nRefBlock[0] = functions[static_cast<size_t>(Pick(rng, 0, static_cast<int>(functions.size()) - 1))]->m_nNumber;
        }
    } else if (t == 848) {
        P[5] = Dword(rng);
        P[7] = Dword(rng);
        X[1] = Dword(rng);
        X[6] = Pick(rng, 0, 0xFFFF);
        MaybeRef(b, 0, functions, rng);
        MaybeRef(b, 1, functions, rng);
    } else if (t >= 849 && t <= 852) {
        P[6] = Pick(rng, 0, 0xFFFF);
        P[7] = Pick(rng, 0, 0xFFFF);
        X[1] = Dword(rng);
        X[6] = Dword(rng);
        MaybeRef(b, 1, functions, rng);
        if (t == 850 || t == 852)
            MaybeRef(b, 0, functions, rng);
    } else if (t == 855) {
        X[2] = Pick(rng, 0, 0xFFFF);
        P[8] = Pick(rng, 0, 0xFFFE);
        // Selector and index are split over both windows here: X[6] with P[3] for four areas, X[5]
        // with P[4] for two.
        RandomRegister(rng, true, X[6], P[3]);
        X[8] = Pick(rng, 0, 0xFFFF);
        RandomRegister(rng, false, X[5], P[4]);
        X[7] = Pick(rng, 0, 0xFFFF);
        for (int* field : {&P[2], &P[0], &X[4], &P[1], &P[7], &X[1], &P[6], &X[0]})
            *field = Pick(rng, 0, 255);
    } else if (t == 879) {
        P[7] = Pick(rng, -32768, 32767);
        X[1] = Pick(rng, -32768, 32767);
        X[6] = Pick(rng, -32768, 32767);
        P[8] = Pick(rng, 0, 0xFFFF);
        b->m_dPar = Hundredths(rng);
    } else if (auto* k = dynamic_cast<CBlockABPO*>(b)) {
        // From here on a kind is told by its class, since its settings are members of that class
        // and not m_nPar entries. A block that matches no branch is left unchanged.
        k->m_nOutputPin = Pick(rng, 0, 1);
        k->m_nMode = Pick(rng, 0, 2);
        k->m_nPulseWidth = static_cast<uint32_t>(rng());
        k->m_nCycle = static_cast<uint32_t>(rng());
    } else if (auto* m = dynamic_cast<CBlockMOV*>(b)) {
        m->m_nDestArea = Pick(rng, 0, 1);
        m->m_nDestOffset = Pick(rng, 0, 255);
    } else if (auto* pm = dynamic_cast<CBlockPowerMeter*>(b)) {
        pm->m_nPrimaryCurrent = Pick(rng, 0, 0xFFFF);
        pm->m_nVoltage = Pick(rng, 0, 0xFFFF);
        pm->m_fAmplifier = static_cast<float>(Pick(rng, 0, 0xFFFF) / 1000.0);
        pm->m_nInterval = Pick(rng, 0, 0xFFFF);
        pm->m_nDataArea = Pick(rng, 0, 1);
        pm->m_nDataOffset = Pick(rng, 0, 0xFFFF);
    } else if (auto* c = dynamic_cast<CBlockConst*>(b)) {
        c->m_nConstant = Pick(rng, -32768, 32767);
    }
}

} // namespace upload_kinds
