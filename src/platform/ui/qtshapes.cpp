// Polygons and dots kept as pictures: a diagram fills the same few shapes
// (block bodies, connector outlines, the dots where lines join) in the same
// pens and brushes over and over.
// A shape is drawn once onto a clear picture, at two places to see that
// its pixels do not depend on where it lies, and from then on the picture
// is laid over the target, where its pixels are opaque or clear, so the
// target gets the pixels the painter's own polygon would leave.
#include "platform/ui/qtdc.h"

#include "platform/ui/qtconv.h"

#include <QPainter>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

struct PolygonKey {
    std::vector<QPoint> points; // from the shape's top-left
    bool winding;
    bool outlined, filled;
    COLORREF pen, brush;
    int bkMode;
    bool operator==(const PolygonKey&) const = default;
};

struct PolygonKeyHash {
    size_t operator()(const PolygonKey& k) const
    {
        size_t h = (k.winding ? 1u : 0u) | (k.outlined ? 2u : 0u) | (k.filled ? 4u : 0u) |
                   static_cast<size_t>(k.bkMode) << 3;
        h = h * 0x100000001B3ull ^ k.pen;
        h = h * 0x100000001B3ull ^ k.brush;
        for (const QPoint& p : k.points)
            h = (h * 0x100000001B3ull ^ static_cast<unsigned>(p.x())) * 0x100000001B3ull ^ static_cast<unsigned>(p.y());
        return h;
    }
};

// The picture of a shape, with its margin; null when it depends on the place.
// A shape that covers a whole rectangle (a block's body) keeps that
// rectangle opaque as well, which is copied, not blended.
struct KeptPolygon {
    QImage picture;
    QImage opaque;
    QPoint opaqueAt;
};

constexpr int kMargin = 2;
constexpr size_t kMaxPolygons = 512;

// The shape drawn onto a clear picture, its top-left at (kMargin + shift, kMargin + shift).
QImage DrawPolygonPicture(const PolygonKey& key, QSize size, int shift)
{
    QImage picture(size.width() + shift, size.height() + shift, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(key.outlined ? CQtDC::SolidPen(ToQColor(key.pen), 1) : QPen(Qt::NoPen));
    painter.setBrush(key.filled ? QBrush(ToQColor(key.brush)) : QBrush(Qt::NoBrush));
    painter.setBackgroundMode(key.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    std::vector<QPoint> at(key.points);
    for (QPoint& p : at)
        p += QPoint(kMargin + shift, kMargin + shift);
    painter.drawPolygon(at.data(), static_cast<int>(at.size()), key.winding ? Qt::WindingFill : Qt::OddEvenFill);
    painter.end();
    return picture;
}

// The picture with the rectangle its pixels cover, when they cover all of it opaquely.
KeptPolygon Keep(const QImage& picture)
{
    KeptPolygon kept{picture, {}, {}};
    if (picture.isNull())
        return kept;
    QRect cover;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(row[x]) != 0)
                cover |= QRect(x, y, 1, 1);
    }
    if (cover.isEmpty())
        return kept;
    for (int y = cover.top(); y <= cover.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = cover.left(); x <= cover.right(); ++x)
            if (qAlpha(row[x]) != 255)
                return kept;
    }
    kept.opaque = picture.copy(cover).convertToFormat(QImage::Format_RGB32);
    kept.opaqueAt = cover.topLeft();
    return kept;
}

} // namespace

bool CQtDC::DrawKeptPolygon(const QPoint* pts, int count, bool outlined)
{
    const bool filled = m_state.brush.lbStyle == BS_SOLID;
    if (count < 3 || count > 8 || (!outlined && !filled) || m_state.rop2 != R2_COPYPEN || !KeepsDrawing())
        return false;
    QRect box(pts[0], QSize(1, 1));
    for (int i = 1; i < count; ++i)
        box |= QRect(pts[i], QSize(1, 1));
    // Lines cut at the device's edge are laid down otherwise: only shapes well inside it.
    const QPaintDevice* device = m_painter->device();
    if (!device || !QRect(0, 0, device->width(), device->height()).contains(box.adjusted(-kMargin, -kMargin, kMargin, kMargin)))
        return false;
    PolygonKey key{{}, m_state.polyFill == WINDING, outlined, filled,
                 outlined ? m_state.pen.lopnColor : 0, filled ? m_state.brush.lbColor : 0, m_state.bkMode};
    key.points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        key.points.push_back(pts[i] - box.topLeft());

    static std::unordered_map<PolygonKey, KeptPolygon, PolygonKeyHash> kept;
    auto it = kept.find(key);
    if (it == kept.end()) {
        if (kept.size() >= kMaxPolygons)
            kept.clear();
        const QSize size(box.width() + 2 * kMargin, box.height() + 2 * kMargin);
        QImage picture = DrawPolygonPicture(key, size, 0);
        // The same shape a few pixels on must leave the same pixels.
        const QImage moved = DrawPolygonPicture(key, size, 5).copy(5, 5, size.width(), size.height());
        it = kept.emplace(std::move(key), Keep(picture == moved ? picture : QImage())).first;
    }
    const KeptPolygon& shape = it->second;
    if (shape.picture.isNull())
        return false;
    const QPoint at = box.topLeft() - QPoint(kMargin, kMargin);
    if (!shape.opaque.isNull())
        m_painter->drawImage(at + shape.opaqueAt, shape.opaque);
    else
        m_painter->drawImage(at, shape.picture);
    return true;
}

namespace {

struct DotKey {
    int width;
    QRgb color;
    int bkMode;
    COLORREF bkColor;
    bool operator==(const DotKey&) const = default;
};

constexpr size_t kMaxDots = 64;

// The dot as Polyline fills it, its centre at (half + kMargin + shift) both ways.
QImage DrawDotPicture(const DotKey& key, int side, int shift)
{
    QImage picture(side + shift, side + shift, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(key.color));
    painter.setBackgroundMode(key.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    painter.setBackground(ToQColor(key.bkColor));
    const int at = key.width / 2 + kMargin + shift;
    CQtDC::FillDot(&painter, QPoint(at, at), key.width);
    painter.end();
    return picture;
}

} // namespace

bool CQtDC::DrawKeptDot(QPoint centre, int deviceWidth, const QColor& color)
{
    if (deviceWidth < 2 || m_state.rop2 != R2_COPYPEN || !KeepsDrawing())
        return false;
    const int half = deviceWidth / 2 + kMargin;
    const int side = 2 * half + 2;
    const QRect box(centre - QPoint(half, half), QSize(side, side));
    const QPaintDevice* device = m_painter->device();
    if (!device || !QRect(0, 0, device->width(), device->height()).contains(box))
        return false;
    const DotKey key{deviceWidth, color.rgb(), m_state.bkMode, m_state.bkColor};
    static std::vector<std::pair<DotKey, QImage>> kept;
    auto it = std::find_if(kept.begin(), kept.end(), [&key](const auto& k) { return k.first == key; });
    if (it == kept.end()) {
        if (kept.size() >= kMaxDots)
            kept.clear();
        QImage picture = DrawDotPicture(key, side, 0);
        // The same dot a few pixels on must leave the same pixels.
        const QImage moved = DrawDotPicture(key, side, 5).copy(5, 5, side, side);
        kept.emplace_back(key, picture == moved ? picture : QImage());
        it = kept.end() - 1;
    }
    if (it->second.isNull())
        return false;
    m_painter->drawImage(box.topLeft(), it->second);
    return true;
}
