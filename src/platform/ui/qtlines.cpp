// Batched line drawing on the raster painter. Drawn one by one, each pixel
// of a batch ends in the colour of the last segment over it. Here the pixels
// that a level or upright line of one or two pixels leaves are known
// (measured once per width on a probe image), so those become runs of one
// row or column; each stretch of a row or column is filled only for the last
// run over it, and nothing where the clip cuts. What is left (slanted or very
// short lines, wider pens, dots) the painter draws, once where the same line
// or dot comes again. The marks go to the painter by layers: a mark
// comes in a later layer than every earlier mark of another colour that may
// touch its pixels, and each layer draws one colour at a time.
#include "platform/ui/qtdc.h"

#include "platform/ui/qtconv.h"

#include <QPainter>

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace {

// One row of what a line leaves: the pixels from lo to hi - 1, counted from
// the line's smaller end (lo) and its larger end (hi), in the row `across`
// pixels off the line (for an upright line: columns, counted down).
struct Band {
    int across, lo, hi;
    bool operator==(const Band&) const = default;
};

// What a solid pen of one device width leaves on the raster painter, for
// lines of at least minLength pixels; no bands when it is not such rows.
struct Profile {
    std::vector<Band> bands;
    int minLength = 0;
};

// The dark pixels of the probe image, row by row (column by column when
// upright), as bands about the ends (from, to) on the line `at`; false when a
// row is not one stretch.
bool ReadBands(const QImage& image, bool upright, int from, int to, int at, std::vector<Band>* out)
{
    out->clear();
    const int lines = upright ? image.width() : image.height();
    const int along = upright ? image.height() : image.width();
    for (int k = 0; k < lines; ++k) {
        int first = -1, last = -1, count = 0;
        for (int i = 0; i < along; ++i)
            if (qGray(upright ? image.pixel(k, i) : image.pixel(i, k)) < 128) {
                first = first < 0 ? i : first;
                last = i;
                ++count;
            }
        if (count == 0)
            continue;
        if (count != last - first + 1)
            return false;
        out->push_back({k - at, first - from, last + 1 - to});
    }
    return !out->empty();
}

// Draws two probe lines, of two lengths at two places, the second
// backwards, as Polyline draws a line, and keeps the bands when both read
// the same.
Profile MeasureProfile(bool upright, int width)
{
    constexpr int kSize = 96;
    const struct {
        int from, length, at;
        bool backwards;
    } probes[2] = {{17, width + 1, 29, false}, {38, 2 * width + 11, 61, true}};
    std::vector<Band> bands[2];
    for (int k = 0; k < 2; ++k) {
        QImage image(kSize, kSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        const int from = probes[k].from, at = probes[k].at, to = from + probes[k].length;
        const auto point = [&](int along) { return upright ? QPoint(at, along) : QPoint(along, at); };
        painter.setPen(CQtDC::SolidPen(Qt::black, width));
        const QPoint ends[2] = {point(probes[k].backwards ? to : from), point(probes[k].backwards ? from : to)};
        painter.drawPolyline(ends, 2);
        painter.end();
        if (!ReadBands(image, upright, from, to, at, &bands[k]))
            return {};
        for (const Band& b : bands[k])
            if (from + b.lo <= 1 || to + b.hi >= kSize - 1 || at + b.across <= 1 || at + b.across >= kSize - 1)
                return {}; // reaches the probe's edge
    }
    if (bands[0] != bands[1])
        return {};
    return {bands[0], probes[0].length};
}

// Only one- and two-pixel lines: their pixels are whole rows, every pixel
// centre at least a third of a pixel inside or outside the stroke, so they
// are the same wherever the line lies. A dot or a wider pen has pixel
// centres on its outline, which the painter decides by where it lies.
const Profile& ProfileOf(bool upright, int width)
{
    static const Profile none;
    if (width < 1 || width > 2)
        return none;
    // All four at the first question, made once for every thread.
    static const Profile profiles[2][2] = {{MeasureProfile(false, 1), MeasureProfile(false, 2)},
                                           {MeasureProfile(true, 1), MeasureProfile(true, 2)}};
    return profiles[upright][width - 1];
}

// A run of pixels of one row or column: lo .. hi - 1 on the line `at`.
struct Run {
    int at, lo, hi;
    unsigned order; // the place of its segment in the batch
    int color;
};

enum class Kind : unsigned char { Fill, Line, Dot };

// One thing to draw: a filled rectangle of pixels, or a line or dot the painter draws.
struct Mark {
    Kind kind;
    int color;
    int width; // Line and Dot: device pixels
    unsigned order;
    QRect box; // Fill: its pixels; else what it may touch
    QPoint a, b;
    int layer = 0;
};

struct MarkKey {
    Kind kind;
    int width;
    QPoint a, b;
    bool operator==(const MarkKey&) const = default;
};

struct MarkKeyHash {
    size_t operator()(const MarkKey& k) const
    {
        size_t h = static_cast<size_t>(k.kind) * 0x9E3779B97F4A7C15ull;
        for (int v : {k.width, k.a.x(), k.a.y(), k.b.x(), k.b.y()})
            h = (h ^ static_cast<unsigned>(v)) * 0x100000001B3ull;
        return h;
    }
};

// Gives each stretch of the runs on one row or column to the last run over
// it: the runs come last first, each takes what no later one took.
class StretchOwners {
public:
    void Share(const Run* runs, size_t count, bool upright, std::vector<Mark>* out)
    {
        if (count == 1) {
            Put(runs[0], runs[0].lo, runs[0].hi, upright, out);
            return;
        }
        // Last first; a run right before one with the same ends is covered by it.
        m_last.clear();
        m_edges.clear();
        for (size_t i = count; i-- > 0;) {
            if (!m_last.empty() && m_last.back()->lo == runs[i].lo && m_last.back()->hi == runs[i].hi)
                continue;
            m_last.push_back(&runs[i]);
            m_edges.push_back(runs[i].lo);
            m_edges.push_back(runs[i].hi);
        }
        std::sort(m_edges.begin(), m_edges.end());
        m_edges.erase(std::unique(m_edges.begin(), m_edges.end()), m_edges.end());
        const size_t stretches = m_edges.size() - 1;
        m_owner.assign(stretches, nullptr);
        m_next.resize(stretches + 1);
        std::iota(m_next.begin(), m_next.end(), size_t{0});
        for (const Run* r : m_last) {
            const size_t end = Edge(r->hi);
            for (size_t s = Free(Edge(r->lo)); s < end; s = Free(s + 1)) {
                m_owner[s] = r;
                m_next[s] = s + 1;
            }
        }
        for (size_t s = 0; s < stretches;) {
            size_t e = s + 1;
            while (e < stretches && m_owner[e] == m_owner[s])
                ++e;
            if (m_owner[s])
                Put(*m_owner[s], m_edges[s], m_edges[e], upright, out);
            s = e;
        }
    }

private:
    static void Put(const Run& r, int lo, int hi, bool upright, std::vector<Mark>* out)
    {
        const QRect box = upright ? QRect(r.at, lo, 1, hi - lo) : QRect(lo, r.at, hi - lo, 1);
        out->push_back({Kind::Fill, r.color, 0, r.order, box, {}, {}});
    }
    size_t Edge(int v) const
    {
        return static_cast<size_t>(std::lower_bound(m_edges.begin(), m_edges.end(), v) - m_edges.begin());
    }
    // The first stretch from s on that no run has taken.
    size_t Free(size_t s)
    {
        size_t root = s;
        while (m_next[root] != root)
            root = m_next[root];
        while (m_next[s] != root) {
            const size_t up = m_next[s];
            m_next[s] = root;
            s = up;
        }
        return root;
    }

    std::vector<const Run*> m_last;
    std::vector<int> m_edges;
    std::vector<const Run*> m_owner;
    std::vector<size_t> m_next;
};

// The runs grouped by their line, in the order they came within each group
// (a counting sort over the lines of the bounds).
void GroupByLine(std::vector<Run>& runs, int first, int lines, std::vector<Run>* sorted, std::vector<int>* starts)
{
    starts->assign(static_cast<size_t>(lines) + 1, 0);
    for (const Run& r : runs)
        ++(*starts)[static_cast<size_t>(r.at - first) + 1];
    std::partial_sum(starts->begin(), starts->end(), starts->begin());
    sorted->resize(runs.size());
    std::vector<int> fill(starts->begin(), starts->end() - 1);
    for (const Run& r : runs)
        (*sorted)[static_cast<size_t>(fill[static_cast<size_t>(r.at - first)]++)] = r;
}

constexpr int kCell = 32;

} // namespace

void CQtDC::DrawLineSegments(const LineSegment* segments, size_t count)
{
    constexpr size_t kFewSegments = 16; // drawn one by one sooner than sorted out
    if (count == 0)
        return;
    if (count < kFewSegments || !Ready() || m_state.rop2 != R2_COPYPEN || !KeepsDrawing()) {
        CDC::DrawLineSegments(segments, count);
        return;
    }
    m_curPos = segments[count - 1].b;
    const QRegion clip = EffectiveClip();
    const QRect bounds = clip.boundingRect();
    if (bounds.isEmpty())
        return;
    const bool pieces = clip.rectCount() > 1;

    std::vector<COLORREF> colors;
    const auto colorOf = [&colors](COLORREF c) {
        for (size_t i = colors.size(); i-- > 0;)
            if (colors[i] == c)
                return static_cast<int>(i);
        colors.push_back(c);
        return static_cast<int>(colors.size() - 1);
    };
    const bool unit = ScaleX() == 1.0 && ScaleY() == 1.0;
    const QPoint shift(m_state.vpOrg.x - m_state.winOrg.x, m_state.vpOrg.y - m_state.winOrg.y);
    const auto dev = [&](const POINT& p) { return unit ? QPoint(p.x, p.y) + shift : Dev(p.x, p.y); };

    std::vector<Run> rows, columns;
    const auto addRun = [&](bool upright, int at, int lo, int hi, unsigned order, int color) {
        if (upright ? (at < bounds.left() || at > bounds.right()) : (at < bounds.top() || at > bounds.bottom()))
            return;
        lo = std::max(lo, upright ? bounds.top() : bounds.left());
        hi = std::min(hi, upright ? bounds.bottom() + 1 : bounds.right() + 1);
        if (lo >= hi || (pieces && !clip.intersects(upright ? QRect(at, lo, 1, hi - lo) : QRect(lo, at, hi - lo, 1))))
            return;
        (upright ? columns : rows).push_back({at, lo, hi, order, color});
    };
    std::vector<Mark> marks;
    std::unordered_map<MarkKey, size_t, MarkKeyHash> drawn;

    // A paint's lines come in a few widths: each device width found once.
    int lastWidth = 0, lastDevWidth = DevPenWidth(0);
    for (size_t i = 0; i < count; ++i) {
        const LineSegment& s = segments[i];
        const QPoint a = dev(s.a), b = dev(s.b);
        if (s.width != lastWidth) {
            lastWidth = s.width;
            lastDevWidth = DevPenWidth(s.width);
        }
        const int w = lastDevWidth;
        const auto order = static_cast<unsigned>(i);
        if (a == b && w <= 1)
            continue; // a one-pixel pen leaves no dot
        if (a != b && (a.x() == b.x() || a.y() == b.y())) {
            const bool upright = a.x() == b.x();
            const Profile& p = ProfileOf(upright, w);
            const int from = upright ? std::min(a.y(), b.y()) : std::min(a.x(), b.x());
            const int to = upright ? std::max(a.y(), b.y()) : std::max(a.x(), b.x());
            if (!p.bands.empty() && to - from >= p.minLength) {
                const int at = upright ? a.x() : a.y();
                const int color = colorOf(s.color);
                for (const Band& band : p.bands)
                    addRun(upright, at + band.across, from + band.lo, to + band.hi, order, color);
                continue;
            }
        }
        const Kind kind = a == b ? Kind::Dot : Kind::Line;
        const int reach = w / 2 + 2;
        const QRect box = QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                                QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
                              .adjusted(-reach, -reach, reach, reach);
        if (!clip.intersects(box))
            continue;
        // The same dot or line drawn again covers the earlier one whole.
        const int color = colorOf(s.color);
        const auto [it, added] = drawn.try_emplace(MarkKey{kind, w, a, b}, marks.size());
        if (added) {
            marks.push_back({kind, color, w, order, box, a, b});
        } else {
            marks[it->second].order = order;
            marks[it->second].color = color;
        }
    }

    std::vector<Run> sorted;
    std::vector<int> starts;
    StretchOwners owners;
    for (const bool upright : {false, true}) {
        std::vector<Run>& runs = upright ? columns : rows;
        if (runs.empty())
            continue;
        const int first = upright ? bounds.left() : bounds.top();
        const int lines = upright ? bounds.width() : bounds.height();
        GroupByLine(runs, first, lines, &sorted, &starts);
        for (int k = 0; k < lines; ++k)
            if (starts[k] < starts[k + 1])
                owners.Share(&sorted[static_cast<size_t>(starts[k])], static_cast<size_t>(starts[k + 1] - starts[k]),
                             upright, &marks);
    }

    // Layers, in the order the segments came: the grid's cells keep the
    // highest layer of each colour that may touch them.
    std::stable_sort(marks.begin(), marks.end(), [](const Mark& x, const Mark& y) { return x.order < y.order; });
    const int cols = (bounds.width() + kCell - 1) / kCell, cellRows = (bounds.height() + kCell - 1) / kCell;
    // Each cell's highest layer of each colour (-1: none), one block of
    // colours a cell: a paint has few colours, and a cell of lists would
    // cost an allocation each.
    const size_t nColors = colors.size();
    std::vector<int> cells(static_cast<size_t>(cols) * static_cast<size_t>(cellRows) * nColors, -1);
    for (Mark& m : marks) {
        // Every mark meets the bounds: runs are cut to them, the rest left out outside the clip.
        const QRect r = m.box & bounds;
        const int c0 = (r.left() - bounds.left()) / kCell, c1 = (r.right() - bounds.left()) / kCell;
        const int r0 = (r.top() - bounds.top()) / kCell, r1 = (r.bottom() - bounds.top()) / kCell;
        const auto cellAt = [&](int x, int y) { return cells.data() + static_cast<size_t>(y * cols + x) * nColors; };
        int layer = 0;
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x) {
                const int* tops = cellAt(x, y);
                for (size_t c = 0; c < nColors; ++c)
                    if (tops[c] >= 0)
                        layer = std::max(layer, tops[c] + (static_cast<int>(c) != m.color ? 1 : 0));
            }
        m.layer = layer;
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x) {
                int& top = cellAt(x, y)[m.color];
                top = std::max(top, layer);
            }
    }

    std::sort(marks.begin(), marks.end(), [](const Mark& x, const Mark& y) {
        if (x.layer != y.layer)
            return x.layer < y.layer;
        if (x.color != y.color)
            return x.color < y.color;
        if (x.kind != y.kind)
            return x.kind < y.kind;
        return x.width < y.width;
    });
    // The painter's state as Polyline leaves it (the background mode, too, shapes a dot).
    ApplyPen(LOGPEN{PS_SOLID, {1, 0}, 0});
    for (size_t g = 0; g < marks.size();) {
        const Mark& head = marks[g];
        size_t e = g + 1;
        while (e < marks.size() && marks[e].layer == head.layer && marks[e].color == head.color &&
               marks[e].kind == head.kind && marks[e].width == head.width)
            ++e;
        const QColor color = ToQColor(colors[static_cast<size_t>(head.color)]);
        if (head.kind == Kind::Fill) {
            for (size_t k = g; k < e; ++k)
                m_painter->fillRect(marks[k].box, color);
        } else if (head.kind == Kind::Dot) {
            // As Polyline draws the dot of a zero-length line.
            m_painter->save();
            m_painter->setPen(Qt::NoPen);
            m_painter->setBrush(color);
            for (size_t k = g; k < e; ++k)
                if (!DrawKeptDot(marks[k].a, head.width, color))
                    FillDot(m_painter, marks[k].a, head.width);
            m_painter->restore();
        } else {
            // As Polyline draws a line.
            m_painter->setPen(SolidPen(color, head.width));
            m_painter->setBrush(Qt::NoBrush);
            for (size_t k = g; k < e; ++k) {
                const QPoint ends[2] = {marks[k].a, marks[k].b};
                m_painter->drawPolyline(ends, 2);
            }
        }
        g = e;
    }
    ApplyPen();
}

bool CQtDC::FillStraightLine(QPoint a, QPoint b)
{
    if (a == b || (a.x() != b.x() && a.y() != b.y()) || m_state.rop2 != R2_COPYPEN || !KeepsDrawing())
        return false;
    const bool upright = a.x() == b.x();
    const Profile& p = ProfileOf(upright, DevPenWidth());
    const int from = upright ? std::min(a.y(), b.y()) : std::min(a.x(), b.x());
    const int to = upright ? std::max(a.y(), b.y()) : std::max(a.x(), b.x());
    if (p.bands.empty() || to - from < p.minLength)
        return false;
    const int at = upright ? a.x() : a.y();
    const QColor color = ToQColor(m_state.pen.lopnColor);
    for (const Band& band : p.bands) {
        const int lo = from + band.lo, hi = to + band.hi;
        m_painter->fillRect(upright ? QRect(at + band.across, lo, 1, hi - lo) : QRect(lo, at + band.across, hi - lo, 1),
                            color);
    }
    return true;
}
