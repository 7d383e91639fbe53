// The calendar, counter, analog, message-text, shift-register, Modbus and
// WiFi kinds of the round trip: those each series' palette offers, with
// parameters across their fields' ranges.
#include "upload_kinds.h"

#include "app/palettelists.h"
#include "blocks/blockobj.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/comm.h"
#include "blocks/kinds/timebase.h"

namespace upload_kinds {

namespace {

// Tells which palette kinds belong to this family: 405, 410 to 413 and 800 to 829 without 808, 809
// and 811. Each kind let through here has a case in RandomFunctionParameters; one added here alone
// would go into the round trip with the parameters it was created with.
bool IsFunctionKind(int t)
{
    return t == 405 || (t >= 410 && t <= 413) || (t >= 800 && t <= 829 && t != 808 && t != 809 && t != 811);
}

// Both ends are included, so an index into n items needs n - 1 as its upper end, and lo must not
// exceed hi. Each call advances rng, so adding, dropping or reordering draws changes the values
// that follow for the same seed.
int Pick(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Parameter k (0-based) taken from a random function block, one time in three.
void MaybeRef(CBlockObj* b, int k, const std::vector<CBlockObj*>& functions, std::mt19937& rng)
{
    if (Pick(rng, 0, 2) != 0)
        return;
    // Marks parameter k as taken from a block; the block's number goes into m_nRefBlock. The marks
    // for k from 0 to 3 fill m_nPar[11] to m_nPar[14]; a fifth would land on m_nPar[15], which
    // RandomFunctionParameters uses as X[0].
    b->m_nPar[11 + k] = 1;
    // The list must hold a block: with none, the upper end of the draw would be -1, below its
    // lower end.
    b->m_nRefBlock[k] = functions[static_cast<size_t>(Pick(rng, 0, static_cast<int>(functions.size()) - 1))]->m_nNumber;
}

void RandomAnalog(CBlockAnalog* an, std::mt19937& rng)
{
    an->m_nThreshold1 = Pick(rng, -2000, 2000);
    an->m_nThreshold2 = Pick(rng, -2000, 2000);
    an->m_dGain = Pick(rng, -1000, 1000) / 100.0;
    an->m_nOffset = Pick(rng, -1000, 1000);
    an->m_nDecimals = Pick(rng, 0, 3);
}

// Fills the request fields shared by kinds 813, 814, 828 and 829. Callers pass the same object
// twice, as r for the request's own fields and as b for the plain parameter array.
void RandomRequest(CBlockObj* b, CModbusRequest* r, bool write, std::mt19937& rng)
{
    static const int kReads[] = {1, 2, 3, 4};
    static const int kWrites[] = {5, 6, 15, 16};
    r->m_nSlaveAddress = static_cast<BYTE>(Pick(rng, 1, 247));
    // Both tables have four entries, so one index range serves reads and writes; a table of
    // another length needs its own range.
    r->m_nFunction = static_cast<BYTE>((write ? kWrites : kReads)[Pick(rng, 0, 3)]);
    r->m_nWriteMode = static_cast<BYTE>(write ? Pick(rng, 0, 1) : 0);
    r->m_wRegister = static_cast<WORD>(Pick(rng, 0, 9999));
    r->m_wCount = static_cast<WORD>(Pick(rng, 1, 16));
    r->m_wDeviceAddress = static_cast<WORD>(Pick(rng, 0, 0xFFFF));
    r->m_wConstant2 = static_cast<WORD>(Pick(rng, 0, 0xFFFF));
    r->m_nLocalArea = Pick(rng, 0, write ? 3 : 2);
    // Now and then an offset that carries the address past 65535 and below every area's base.
    r->m_wLocalOffset = static_cast<WORD>(Pick(rng, 0, 3) == 0 ? Pick(rng, 0, 0xFFFF) : Pick(rng, 0, 200));
    r->m_nArea = static_cast<BYTE>(Pick(rng, 0, 3));
    b->m_nPar[8] = Pick(rng, 0, 3) == 0 ? 0 : Pick(rng, 1, 5000);
}

} // namespace

// The high byte of the machine type selects the series' palette: 0x5388 asks for series 0x53.
// Kinds come back in palette order, and one listed twice would be returned twice.
std::vector<int> FunctionKinds(WORD machine)
{
    BuildToolboxLists();
    std::vector<int> kinds;
    for (int tab : {kPaletteTabTMR, kPaletteTabMisc})
        for (int t : PaletteItemsFor(tab, 1, machine >> 8))
            if (IsFunctionKind(t))
                kinds.push_back(t);
    return kinds;
}

// Sets parameters by kind, some in the raw array and some in the fields of the block's own class.
// Those fields are reached by dynamic_cast, so a block of another class skips them and gets only
// the raw values. Kinds with references need a list of functions that is not empty.
void RandomFunctionParameters(CBlockObj* b, const std::vector<CBlockObj*>& functions, std::mt19937& rng)
{
    const int t = b->m_nType;
    int* P = b->m_nPar;
    // A second view of the same array, not a copy: X[4] is m_nPar[19].
    int* X = b->m_nPar + 15;
    auto* an = dynamic_cast<CBlockAnalog*>(b);
    switch (t) {
    case 405: X[3] = Pick(rng, 0, 200); break;
    case 410:
        if (auto* w = dynamic_cast<CBlockTime*>(b)) {
            for (int cam = 0; cam < 3; ++cam) {
                w->m_bOnUnset[cam] = Pick(rng, 0, 3) == 0;
                w->m_bOffUnset[cam] = Pick(rng, 0, 3) == 0;
                w->m_nOnTime[cam][0] = Pick(rng, 0, 23), w->m_nOnTime[cam][1] = Pick(rng, 0, 59);
                w->m_nOffTime[cam][0] = Pick(rng, 0, 23), w->m_nOffTime[cam][1] = Pick(rng, 0, 59);
                for (int d = 0; d < 7; ++d)
                    w->m_bWeekDay[cam][d] = Pick(rng, 0, 1);
            }
        }
        P[1] = Pick(rng, 0, 1);
        break;
    case 411:
        P[0] = Pick(rng, 0, 1), P[1] = Pick(rng, 0, 1), P[2] = Pick(rng, 0, 1);
        P[6] = Pick(rng, 1, 31), P[7] = Pick(rng, 1, 12), X[0] = Pick(rng, 1, 31), X[1] = Pick(rng, 1, 12);
        P[3] = Pick(rng, 2000, 2099), P[4] = Pick(rng, 2000, 2099);
        if (P[0]) // a monthly timer runs over the whole year
            P[7] = 1, X[1] = 12;
        break;
    case 412:
        for (int* v : {&X[8], &X[6], &X[1], &P[7], &X[7], &X[5], &X[0], &P[6]})
            *v = Pick(rng, 0, 59);
        X[2] = Pick(rng, 0, 24);
        break;
    case 413: P[8] = Pick(rng, 0, 2); break;
    case 800:
        P[7] = Pick(rng, -100000, 100000), X[1] = Pick(rng, -100000, 100000), P[5] = Pick(rng, -500, 500);
        MaybeRef(b, 0, functions, rng), MaybeRef(b, 1, functions, rng);
        break;
    case 801:
        X[0] = Pick(rng, 0, 59), X[1] = Pick(rng, 0, 9999), P[6] = Pick(rng, 0, 59), P[7] = Pick(rng, 0, 9999);
        X[4] = Pick(rng, 0, 1);
        MaybeRef(b, 0, functions, rng);
        break;
    case 802:
        P[7] = Pick(rng, 0, 9999), P[6] = Pick(rng, 0, 9999), X[0] = Pick(rng, 0, 99), X[1] = Pick(rng, 0, 99);
        MaybeRef(b, 0, functions, rng);
        break;
    case 803: case 804: case 805: case 806: case 807:
        if (an)
            RandomAnalog(an, rng);
        MaybeRef(b, 0, functions, rng), MaybeRef(b, 1, functions, rng);
        break;
    case 810: X[4] = Pick(rng, 0, 1), X[3] = Pick(rng, 0, 63); break;
    case 812: X[9] = Pick(rng, 0, 15), X[10] = Pick(rng, 0, 0xFFFF); break;
    case 813: case 814:
        if (auto* r = dynamic_cast<CModbusRequest*>(b))
            RandomRequest(b, r, t == 814, rng);
        break;
    case 815: case 816:
        P[7] = Pick(rng, -1000, 1000), X[1] = Pick(rng, -1000, 1000), X[6] = Pick(rng, -1000, 1000);
        X[8] = Pick(rng, -1000, 1000);
        if (t == 815) {
            P[6] = Pick(rng, 0, 3), X[0] = Pick(rng, 0, 3), X[5] = Pick(rng, 0, 3);
            X[7] = Pick(rng, 0, 3), X[11] = Pick(rng, 0, 3), X[2] = Pick(rng, 0, 3), P[8] = Pick(rng, 0, 3);
        }
        if (an)
            an->m_nDecimals = Pick(rng, 0, 3);
        for (int k = 0; k < 4; ++k)
            MaybeRef(b, k, functions, rng);
        break;
    case 817:
        if (an)
            RandomAnalog(an, rng);
        X[1] = Pick(rng, -500, 500), X[6] = Pick(rng, -500, 500), P[7] = Pick(rng, -500, 500);
        MaybeRef(b, 0, functions, rng), MaybeRef(b, 1, functions, rng);
        break;
    case 818:
        if (an) {
            RandomAnalog(an, rng);
            an->m_dKc = Pick(rng, -1000, 1000) / 100.0;
            an->m_nTiMinutes = Pick(rng, 0, 99), an->m_nTiSeconds = Pick(rng, 0, 59);
            // The two ranges meet at 0, so the minimum never exceeds the maximum.
            an->m_nRangeMin = Pick(rng, -1000, 0), an->m_nRangeMax = Pick(rng, 0, 1000);
            an->m_nDirection = Pick(rng, 0, 1), an->m_nPiSetting = Pick(rng, 0, 6);
        }
        MaybeRef(b, 0, functions, rng), MaybeRef(b, 1, functions, rng);
        break;
    case 819:
        // P[8] has to be drawn first, because it sets the range of P[6]: up to 99 when P[8] is 2,
        // otherwise up to 59.
        P[8] = Pick(rng, 0, 2), P[7] = Pick(rng, 0, 150), P[6] = Pick(rng, 0, P[8] == 2 ? 99 : 59);
        if (an) {
            RandomAnalog(an, rng);
            an->m_nDirection = Pick(rng, 0, 4), an->m_nPiSetting = Pick(rng, 0, 3);
        }
        // MaybeRef draws again, so a reference comes up about one time in nine here, while P[9] is
        // drawn one time in three.
        if (Pick(rng, 0, 2) == 0)
            P[9] = Pick(rng, 0, 2), MaybeRef(b, 0, functions, rng);
        break;
    case 820: P[8] = Pick(rng, 0, 5); break;
    case 821: P[7] = Pick(rng, 0, 3), X[4] = Pick(rng, 0, 1), MaybeRef(b, 0, functions, rng); break;
    case 822: P[7] = Pick(rng, 1, 1000), P[8] = Pick(rng, 0, 3), P[6] = Pick(rng, 1, 100); break;
    case 823: X[4] = Pick(rng, 0, 255), P[6] = Pick(rng, 0, 2), MaybeRef(b, 0, functions, rng); break;
    case 824: case 825: case 826: case 827:
        if (auto* w = dynamic_cast<CBlockWIFI*>(b)) {
            w->m_nWifiSource = Pick(rng, 0, t == 824 ? 2 : 1);
            // Source 2, which only 824 can draw, goes with id 0; the other sources take an id from
            // 0 to 7. The source must therefore be set first.
            w->m_nWifiId = w->m_nWifiSource == 2 ? 0 : Pick(rng, 0, 7);
            w->m_nBlockType = Pick(rng, 0, 3), w->m_nBlockNumber = Pick(rng, 0, 63);
        }
        break;
    case 828: case 829:
        if (auto* r = dynamic_cast<CBlockTCPMR*>(b)) {
            RandomRequest(b, r, t == 829, rng);
            r->m_nRemote = Pick(rng, 0, 6);
        }
        break;
    default: break;
    }
}

} // namespace upload_kinds
