// The upload passes' cell grid: whatever part of the picture its bits cover,
// and however a clear grows them, a visit meets the items of the area's
// cells in the order a walk of every cell finds them.
#include "editor/cellgrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace {

// The items filed in the area's cells, column by column, each cell's in the
// order filed: what a visit must meet.
std::vector<int> Walked(const std::vector<CRect>& filed, const CRect& area, int cell)
{
    std::vector<int> out;
    for (int cx = DivDown(area.left, cell); cx <= DivDown(area.right, cell); ++cx)
        for (int cy = DivDown(area.top, cell); cy <= DivDown(area.bottom, cell); ++cy)
            for (size_t i = 0; i < filed.size(); ++i) {
                const CRect& r = filed[i];
                if (DivDown(r.left, cell) <= cx && cx <= DivDown(r.right, cell) && DivDown(r.top, cell) <= cy &&
                    cy <= DivDown(r.bottom, cell))
                    out.push_back(static_cast<int>(i));
            }
    return out;
}

// A search the passes make, by kind: a box, a long line down the picture,
// or one across it.
template <class P> CRect SearchArea(P& pick, int kind)
{
    const int x = pick(-400, 4400), y = pick(-400, 12100);
    return kind == 0   ? CRect(x, y, x + pick(0, 200), y + pick(0, 200))
           : kind == 1 ? CRect(x, y, x + 1, y + pick(0, 12000))
                       : CRect(x, y, x + pick(0, 4000), y + 1);
}

TEST(CellGrid, VisitsMeetTheItemsOfTheAreasCellsInOrderInsideAndOutsideTheBits)
{
    constexpr int kCell = 32;
    std::mt19937 rng(7);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Bits over the picture, none, or over a part the items reach past
    // (left of it, above it and far below, beyond a column's words).
    const struct {
        bool cover;
        CRect area;
    } covers[] = {{true, CRect(0, 0, 4000, 9000)}, {false, CRect()}, {true, CRect(500, 300, 900, 2500)}};
    for (const auto& c : covers) {
        SCOPED_TRACE(c.area.right);
        CellGrid<int> grid(kCell);
        std::vector<CRect> filed;
        // Filled twice: the clear between grows the bits to the items' cells.
        for (int fill = 0; fill < 2; ++fill) {
            if (fill == 0 && c.cover)
                grid.Cover(c.area);
            grid.Clear();
            filed.clear();
            for (int i = 0; i < 600; ++i) {
                const int x = pick(-300, 4300), y = pick(-300, 12000);
                filed.emplace_back(x, y, x + pick(0, 120), y + pick(0, 120));
                grid.File(filed.back(), i);
            }
            for (int q = 0; q < 400; ++q) {
                const CRect area = SearchArea(pick, q % 3);
                std::vector<int> met;
                grid.Visit(area, [&](int i) { met.push_back(i); });
                ASSERT_EQ(met, Walked(filed, area, kCell)) << area.left << "," << area.top << " " << area.right << ","
                                                           << area.bottom;
                const std::vector<int> walked = Walked(filed, area, kCell);
                const int wanted = pick(0, 599);
                const bool there = std::find(walked.begin(), walked.end(), wanted) != walked.end();
                EXPECT_EQ(grid.Any(area, [&](int i) { return i == wanted; }), there);
            }
        }
    }
}

TEST(PackedGrid, VisitsAndSearchesMeetTheItemsOfTheAreasCellsNearAndFarFlung)
{
    std::mt19937 rng(11);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Items over a picture, and a few far off it: packed by counting, then
    // by sorting; in cells of a power of two, and of another size.
    for (const auto& [far, kCell] : {std::pair{0, 32}, std::pair{40'000'000, 32}, std::pair{0, 24}}) {
        SCOPED_TRACE(far);
        SCOPED_TRACE(kCell);
        PackedGrid<int> grid(kCell);
        std::vector<CRect> filed;
        // Filled again after a clear; one more item filed after reads is met too.
        for (int fill = 0; fill < 2; ++fill) {
            grid.Clear();
            filed.clear();
            for (int i = 0; i < 601; ++i) {
                if (i == 600)
                    EXPECT_FALSE(grid.Any(CRect(-5000, -5000, 5000, 5000), [](int j) { return j == 600; }));
                int x = pick(-300, 4300), y = pick(-300, 12000);
                if (far && i % 100 == 0)
                    x += i % 200 ? far : -far, y -= far;
                filed.emplace_back(x, y, x + pick(0, 120), y + pick(0, 120));
                grid.File(filed.back(), i);
            }
            for (int q = 0; q < 400; ++q) {
                // And the items' own boxes, the far ones among them.
                const CRect area = q % 4 < 3 ? SearchArea(pick, q % 4)
                                             : filed[static_cast<size_t>(q % 7 ? pick(0, 600) : q % 601 / 100 * 100)];
                std::vector<int> met;
                grid.Visit(area, [&](int i) { met.push_back(i); });
                std::vector<int> walked = Walked(filed, area, kCell);
                ASSERT_EQ(met, walked) << area.left << "," << area.top << " " << area.right << "," << area.bottom;
                // A search meets them too, by rows along a wide area: each once for each of its cells.
                met.clear();
                grid.Any(area, [&](int i) {
                    met.push_back(i);
                    return false;
                });
                std::sort(met.begin(), met.end());
                std::sort(walked.begin(), walked.end());
                EXPECT_EQ(met, walked);
                const int wanted = pick(0, 600);
                EXPECT_EQ(grid.Any(area, [&](int i) { return i == wanted; }),
                          std::find(walked.begin(), walked.end(), wanted) != walked.end());
            }
        }
    }
}

TEST(CrossingX, MeetsTheItemsAcrossTheColumnWhoseRowsMeetTheStretch)
{
    constexpr int kCell = 32;
    std::mt19937 rng(5);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    PackedGrid<int> grid(kCell);
    std::vector<CRect> filed;
    // Short items and a few tall ones, which the stretches start inside.
    for (int i = 0; i < 800; ++i) {
        const int x = pick(0, 600), y = pick(0, 8000);
        filed.emplace_back(x, y, x + pick(1, 100), y + (i % 50 ? pick(0, 80) : pick(500, 3000)));
        grid.File(filed.back(), i);
    }
    for (const int x : {0, 31, 32, 250, 333, 640}) {
        SCOPED_TRACE(x);
        const auto across = [&](int i) -> std::optional<std::pair<int, int>> {
            const CRect& r = filed[static_cast<size_t>(i)];
            if (r.left <= x && x < r.right)
                return std::make_pair(static_cast<int>(r.top), static_cast<int>(r.bottom));
            return std::nullopt;
        };
        const CrossingX<int> column(grid, x, across);
        for (int q = 0; q < 200; ++q) {
            const int from = pick(-100, 8500), to = from + pick(0, 4000);
            std::vector<int> met, wanted;
            column.Visit(from, to, [&](int i) { met.push_back(i); });
            std::sort(met.begin(), met.end());
            met.erase(std::unique(met.begin(), met.end()), met.end());
            for (int i = 0; i < static_cast<int>(filed.size()); ++i)
                if (const auto rows = across(i); rows && rows->first <= to && rows->second >= from)
                    wanted.push_back(i);
            ASSERT_EQ(met, wanted) << from << ".." << to;
        }
    }
}

} // namespace
