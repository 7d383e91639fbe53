// The axis index's filing of a picture's every segment at once, the keys put
// in order by counting (uploadaxisindex.h).
#include "editor/uploadaxisindex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace upload_settle {

// Builds the four lists of an axis index from a whole vector of segments. A segment gives one key
// for the line it runs on and two for its ends; Order sorts each list's keys, and a walk over them
// turns each stretch of equal line and source into one group. The lists must be empty on entry:
// lines are only appended, and a chain is continued only from a group filed in the same call. The
// sort leaves spots and runs ascending, which the binary searches of Find, Put and Widen rely on.
void AxisIndex::FileAll(const std::vector<Segment>& all)
{
    // A line's segments come together, all of one source.
    std::unordered_map<const CBlockObj*, uint32_t> ranks;
    std::array<std::vector<Key>, 4> keys; // rows, columns, row ends, column ends
    for (size_t list = 0; list < keys.size(); ++list)
        keys[list].reserve((list < 2 ? 1 : 2) * all.size());
    const CBlockObj* last = nullptr;
    uint32_t rank = 0;
    for (uint32_t i = 0; i < all.size(); ++i) {
        const Segment& s = all[i];
        // The map is asked only where the source changes, and a source met again gets its earlier
        // rank: sources A, A, B, A rank 0, 0, 1, 0. Testing i as well gets a null first source
        // ranked, since last starts null.
        if (i == 0 || s.source != last)
            last = s.source, rank = ranks.try_emplace(last, static_cast<uint32_t>(ranks.size())).first->second;
        if (s.Horizontal()) {
            keys[0].push_back({s.a.y, rank, s.a.x, i});
            keys[2].push_back({s.a.x, rank, s.a.y, i});
            keys[2].push_back({s.b.x, rank, s.a.y, i});
        } else {
            keys[1].push_back({s.a.x, rank, s.a.y, i});
            keys[3].push_back({s.a.y, rank, s.a.x, i});
            keys[3].push_back({s.b.y, rank, s.a.x, i});
        }
    }
    Lines* lists[] = {&m_rows, &m_columns, &m_rowEnds, &m_columnEnds};
    std::vector<uint64_t> words, spare;
    for (size_t list = 0; list < keys.size(); ++list) {
        std::vector<Key>& filed = keys[list];
        Order(filed, words, spare, static_cast<uint32_t>(ranks.size()));
        Lines& lines = *lists[list];
        // Each group's arrays are taken once, at the size they fill to.
        const auto sameGroup = [&](size_t i, size_t j) {
            return filed[i].at == filed[j].at && filed[i].rank == filed[j].rank;
        };
        size_t groups = 0;
        for (size_t i = 0; i < filed.size(); ++i)
            groups += i == 0 || !sameGroup(i - 1, i);
        lines.groups.reserve(lines.groups.size() + groups);
        Group* g = nullptr;
        for (size_t from = 0, to = 0; from < filed.size(); from = to) {
            // Stays 0 for the two end lists, whose segments go to runs whatever their length, as
            // in File.
            size_t longs = 0;
            for (to = from; to < filed.size() && sameGroup(from, to); ++to)
                longs += list < 2 && Long(all[filed[to].segment]);
            const Key& k = filed[from];
            // A source's first segment on the line: its group is chained on last.
            const auto next = static_cast<uint32_t>(lines.groups.size());
            if (lines.spots.empty() || lines.spots.back().at != k.at)
                lines.spots.push_back({k.at, next});
            else
                g->next = next;
            g = &lines.groups.emplace_back(Group{all[k.segment].source, kNone, INT_MIN, -1, {}, {}});
            g->runs.reserve(to - from - longs);
            g->longs.reserve(longs);
            for (size_t i = from; i < to; ++i) {
                const Segment& s = all[filed[i].segment];
                (list < 2 && Long(s) ? g->longs : g->runs).push_back(s);
                // Taken from the whole segment even in the end lists, so Widen does not pass over
                // a group filed before the cut whose segment reaches beyond it.
                g->right = std::max(g->right, static_cast<int>(s.b.x));
            }
        }
    }
}

void AxisIndex::Order(std::vector<Key>& keys, std::vector<uint64_t>& words, std::vector<uint64_t>& spare,
                      uint32_t ranks)
{
    // Also keeps ranks - 1 from wrapping when there are no segments, and words.front() off an
    // empty vector.
    if (keys.size() < 2)
        return;
    int atLow = INT_MAX, atHigh = INT_MIN, alongLow = INT_MAX, alongHigh = INT_MIN;
    uint32_t segments = 0;
    for (const Key& k : keys) {
        atLow = std::min(atLow, k.at), atHigh = std::max(atHigh, k.at);
        alongLow = std::min(alongLow, k.along), alongHigh = std::max(alongHigh, k.along);
        segments = std::max(segments, k.segment);
    }
    const auto width = [](uint64_t top) { return static_cast<int>(std::bit_width(top)); };
    const int segmentBits = width(segments);
    const int alongBits = width(static_cast<uint64_t>(static_cast<int64_t>(alongHigh) - alongLow));
    const int rankBits = width(ranks - 1);
    // Largest segment 999, along spread 5000, 20 ranks and line spread 3000 take 10 + 13 + 5 + 12
    // = 40 bits, sorted in three passes at shifts 10, 21 and 32.
    const int bits = segmentBits + alongBits + rankBits +
                     width(static_cast<uint64_t>(static_cast<int64_t>(atHigh) - atLow));
    // Too wide for one word: comparing the fields gives the same order.
    if (bits > 64) {
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            return std::tie(a.at, a.rank, a.along, a.segment) < std::tie(b.at, b.rank, b.along, b.segment);
        });
        return;
    }
    // Zero bits are set apart because a shift by 64 is undefined.
    const auto mask = [](int n) { return n == 0 ? uint64_t{0} : ~uint64_t{0} >> (64 - n); };
    words.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const Key& k = keys[i];
        // Offsets from the lowest value keep negative coordinates in order as unsigned bits;
        // 64-bit subtraction cannot overflow.
        uint64_t w = static_cast<uint64_t>(static_cast<int64_t>(k.at) - atLow);
        w = rankBits ? w << rankBits | k.rank : w;
        w = alongBits ? w << alongBits | static_cast<uint64_t>(static_cast<int64_t>(k.along) - alongLow) : w;
        words[i] = segmentBits ? w << segmentBits | k.segment : w;
    }
    constexpr int kDigit = 11;
    constexpr uint64_t kDigits = (uint64_t{1} << kDigit) - 1;
    spare.resize(keys.size());
    std::array<uint32_t, (1u << kDigit) + 1> at;
    // Lowest digit first, each pass stable, so equal keys keep their ascending segment order
    // without those bits being sorted.
    for (int shift = segmentBits; shift < bits; shift += kDigit) {
        at.fill(0);
        for (const uint64_t w : words)
            ++at[((w >> shift) & kDigits) + 1];
        if (at[((words.front() >> shift) & kDigits) + 1] == keys.size())
            continue; // all alike in this digit
        // Counts sit one slot up, so the sums give each digit's first position: digits 2, 0, 2 put
        // the 0 at position 0 and the 2s at 1 and 2.
        for (size_t d = 1; d < at.size(); ++d)
            at[d] += at[d - 1];
        for (const uint64_t w : words)
            spare[at[(w >> shift) & kDigits]++] = w;
        words.swap(spare);
    }
    // Fields come off in the reverse of the packing order, lowest first.
    for (size_t i = 0; i < keys.size(); ++i) {
        uint64_t w = words[i];
        Key& k = keys[i];
        k.segment = static_cast<uint32_t>(w & mask(segmentBits));
        w = segmentBits ? w >> segmentBits : w;
        k.along = static_cast<int>(static_cast<int64_t>(w & mask(alongBits)) + alongLow);
        w = alongBits ? w >> alongBits : w;
        k.rank = static_cast<uint32_t>(w & mask(rankBits));
        w = rankBits ? w >> rankBits : w;
        k.at = static_cast<int>(static_cast<int64_t>(w) + atLow);
    }
}

} // namespace upload_settle
