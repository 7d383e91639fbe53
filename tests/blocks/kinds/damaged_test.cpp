// Parameter words from a damaged file index no table and overflow nothing
// (the sanitizer build checks the arithmetic): every timer, counter and relay
// steps, draws and answers with extreme words and referenced values.
#include "blocks/blockfactory.h"
#include "blocks/kinds/timers.h"
#include "kindrig.h"

#include <climits>
#include <cmath>
#include <memory>

namespace {

TEST(DamagedWords, EveryKindStepsAndDrawsWithExtremeParameters)
{
    const std::pair<const char*, int> kinds[] = {
        {"CBlockDPR", 400},     {"CBlockDDR", 401},   {"CBlockMPLR", 402}, {"CBlockPLR", 403}, {"CBlockCPG", 404},
        {"CBlockRPR", 405},     {"CBlockAPG", 406},   {"CBlockRG", 407},   {"CBlockSLS", 408}, {"CBlockMFS", 409},
        {"CBlockWT", 410},      {"CBlockYT", 411},    {"CBlockAC", 412},   {"CBlockSW", 413},  {"CBlockCOUNTER", 800},
        {"CBlockHCOUNTER", 801}, {"CBlockTHTRG", 802}, {"CBlockLR", 808},  {"CBlockPR", 809}, {"CBlockSREG", 812}};
    const int words[] = {INT_MAX, INT_MIN, -1, 3, 4, 13, 16, 25};
    // None of the values 1e300, -1e300 and NAN fits an integer, and converting them without a
    // range check is undefined behaviour in C++.
    const double refs[] = {1e300, -1e300, NAN, -1, 0};
    for (int w : words) {
        for (double r : refs) {
            // A fresh document and clock for each pair of word and reference, so no state carries
            // over from one combination to the next.
            TimerRig rig;
            rig.view.m_bHasSimTime = TRUE;
            // A leap day one second before midnight, which puts the calendar kinds next to a
            // change of day and month.
            rig.view.m_simTime = SYSTEMTIME{2024, 2, 4, 29, 23, 59, 59, 0};
            auto* src = rig.doc.Add(new FakeKind("CBlockAnalog", 804), 9900);
            src->m_values[KindValue::R0] = src->m_values[KindValue::R2] = r;
            int n = 0;
            for (const auto& [name, type] : kinds) {
                CBlockObj* b = rig.doc.Add(CreateBlockOfClass(name, type), 9000 + ++n);
                // Only digital pins take the toggling source; the remaining pins keep the markers
                // their constructor gave them.
                for (int i = 0; i < b->m_nInputs; ++i)
                    if (b->m_nPinKind[i] == PIN_DIGITAL)
                        b->m_nSource[i] = 9900; // its Q toggles below
                for (int i = 0; i < 30; ++i)
                    b->m_nPar[i] = w;
                // The counters and relays have no cams, so the cast gives null for them and the
                // block is skipped.
                if (auto* t = dynamic_cast<CBlockTime*>(b)) {
                    for (auto& cam : t->m_bWeekDay)
                        for (int& d : cam)
                            d = w;
                    for (int c = 0; c < 3; ++c) {
                        t->m_nOnTime[c][0] = t->m_nOnTime[c][1] = t->m_nOffTime[c][0] = t->m_nOffTime[c][1] = w;
                        // Marks the cam times as set, so that the extreme values written above are
                        // not passed over as unset.
                        t->m_bOnUnset[c] = t->m_bOffUnset[c] = 0;
                    }
                }
                b->m_nPeriodBase = w;
                b->m_size = CSize(40, 30);
                // Comes after the words are written, so that the start of the simulation meets the
                // extreme values as well.
                b->ResetAtSimStart(&rig.view);
            }
            CRecordingDC dc;
            for (int scan = 0; scan < 40; ++scan) {
                // Changes level every three scans, which gives edge-driven kinds both edges and a
                // few steady scans between them.
                src->Q() = (scan / 3) % 2;
                for (CObject* o : rig.doc.m_blocks) {
                    auto* b = static_cast<CBlockObj*>(o);
                    if (b == src)
                        continue;
                    // The first 20 scans work from the block's own words. From then on the
                    // references point to the source with the extreme value, so both ways of
                    // obtaining a parameter are run.
                    if (scan == 20)
                        for (int k = 0; k < 4; ++k)
                            b->m_pRefBlock[k] = src;
                    b->Simulate(&rig.view);
                    // Draws and queries on scans 9, 19, 29 and 39, twice before the references are
                    // set and twice after.
                    if (scan % 10 == 9) {
                        b->DrawSimState(&rig.view, &dc, FALSE);
                        b->DrawOnlineState(&rig.view, &dc);
                        double v;
                        b->GetValue(0, &v);
                        src->GetReferencedValue(b, &v);
                        CString s;
                        b->GetTimeValueText(&rig.view, &s);
                        b->GetPeriodText(&rig.view, &s);
                    }
                }
                // The clock moves only after all blocks have stepped, so they see the same time
                // within a scan.
                rig.clock.clock.Advance(50);
            }
            // Stopping is part of the test and includes the source block, which the scan loop
            // skips.
            for (CObject* o : rig.doc.m_blocks)
                static_cast<CBlockObj*>(o)->ResetAtSimStop(&rig.view);
        }
    }
    // No result is compared: the test passes by getting here without a crash or a sanitizer
    // report.
    SUCCEED();
}

} // namespace
