// The upload's wire index: a look finds every filed wire of another source
// that touches the one looked for, wherever and whenever it was filed (before
// the sort or after it, in a band filed before or new), and none taken back.
#include "editor/uploadwires.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace upload_lanes;

namespace {

const int kSources[4] = {};

// Does the index hold a wire of another source than skip that touches w?
bool Touches(const WireIndex& index, const Wire& w, const void* skip)
{
    return index.Any(w, kLaneStep - 1, skip, [&](size_t f) { return Touch(w, index[f], kNear); }, kNear);
}

struct Filed {
    Wire wire;
    const void* source;
    bool gone = false;
};

// The same asked of every wire filed, one by one.
bool TouchesAny(const std::vector<Filed>& filed, const Wire& w, const void* skip)
{
    for (const Filed& f : filed)
        if (!f.gone && f.source != skip && Touch(w, f.wire, kNear))
            return true;
    return false;
}

} // namespace

// Lines moved after the sort file their wires in bands no line lay in before,
// in whatever order they move: a look there finds each of them.
TEST(UploadWires, ALookFindsWiresFiledAfterTheSortInABandNewToTheIndex)
{
    const struct {
        const char* name;
        bool vertical;
    } rows[] = {{"along a row", false}, {"down a column", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto at = [&](int along, int across, int length) {
            return row.vertical ? MakeWire(CPoint(across, along), CPoint(across, along + length), 0)
                                : MakeWire(CPoint(along, across), CPoint(along + length, across), 0);
        };
        WireIndex index;
        index.Add(at(0, 0, 20), &kSources[0]);
        index.Sort();
        for (const int along : {500, 300, 100}) // filed right to left, as the moves came
            index.Add(at(along, 800, 10), &kSources[1]);
        for (const int along : {100, 300, 500})
            EXPECT_TRUE(Touches(index, at(along + 2, 800, 10), &kSources[2])) << along;
        EXPECT_FALSE(Touches(index, at(700, 800, 10), &kSources[2]));
        EXPECT_FALSE(Touches(index, at(100, 800, 10), &kSources[1])) << "the wire's own source";
    }
}

// Wires of four sources, short and long, filed at random before and after
// the sort, some taken back: each look answers as a look at every wire does.
TEST(UploadWires, ALookAnswersAsAWalkOfEveryWireDoes)
{
    std::mt19937 rng(7);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto wire = [&](int room) {
        const int length = pick(8) == 0 ? 200 + pick(3000) : pick(40);
        const CPoint a(pick(room), pick(room));
        return pick(2) ? MakeWire(a, CPoint(a.x + length, a.y), 0) : MakeWire(a, CPoint(a.x, a.y + length), 0);
    };
    WireIndex index;
    std::vector<Filed> filed;
    const auto add = [&](int room) {
        const Filed f{wire(room), &kSources[pick(4)]};
        filed.push_back(f);
        EXPECT_EQ(index.Add(f.wire, f.source), filed.size() - 1);
    };
    for (int i = 0; i < 300; ++i)
        add(400);
    index.Sort();
    int found = 0;
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (pick(3) == 0) {
            add(800); // beyond where the first lay: bands new to the index
        } else if (pick(10) == 0) { // some wires of one source go
            const void* source = &kSources[pick(4)];
            std::vector<size_t> gone;
            for (size_t i = 0; i < filed.size(); ++i)
                if (!filed[i].gone && filed[i].source == source && pick(4) == 0) {
                    filed[i].gone = true;
                    gone.push_back(i);
                }
            index.Remove(gone, source);
        }
        const Wire w = wire(800);
        const void* skip = &kSources[pick(4)];
        const bool expected = TouchesAny(filed, w, skip);
        found += expected;
        ASSERT_EQ(Touches(index, w, skip), expected)
            << w.a.x << "," << w.a.y << " - " << w.b.x << "," << w.b.y << " skipping source " << skip;
    }
    EXPECT_GT(found, 100); // the looks meet wires often enough to tell
}
