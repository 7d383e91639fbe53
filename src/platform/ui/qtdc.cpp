/*
 * Carries out GDI-style device context calls with a QPainter. Logical coordinates go through Dev
 * or DevRect to device pixels, and the pen, brush, font and colours in m_state become Qt objects
 * just before a shape or text is drawn, with recent ones kept in memos. The painter is borrowed
 * from the caller, opened on an image or selected bitmap, or made by CPaintDC during a paint
 * event; without an active one, drawing calls return early while text can still be measured.
 * Clipping intersects a fixed base region with the application's own clip, and ApplyClip must
 * follow a change to either.
 */
#include "platform/ui/qtdc.h"

#include "platform/ui/qtconv.h"
#include "platform/ui/resource.h"
#include "platform/ui/wnd.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QScreen>
#include <QVarLengthArray>
#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CQtDC, CDC)
IMPLEMENT_DYNAMIC(CPaintDC, CQtDC)
IMPLEMENT_DYNAMIC(CClientDC, CQtDC)

namespace {
// Logical cell height that MakeFont assumes when a LOGFONT has a height of 0.
constexpr int kDefaultCellHeight = 16;

QColor Color(COLORREF c) { return ToQColor(c); }

// The widget whose paint event is running and the region to repaint. CPaintDC makes a painter only
// for the window whose client widget matches, since Qt allows painting on a widget only inside its
// paint event.
const QWidget* g_paintWidget = nullptr;
const QRegion* g_paintRegion = nullptr;

// Faces of the original platform and what stands in for them here.
QString SubstituteFace(const QString& face, BYTE pitchAndFamily, BYTE charSet)
{
    // Keys must be lower case, because the lookup uses the trimmed, lowered name: " Arial" finds
    // "arial". A face missing from the table keeps its own name.
    static const std::unordered_map<std::u16string, const char*> map = {
        {u"arial", "Liberation Sans"},
        {u"helvetica", "Liberation Sans"},
        {u"ms sans serif", "Liberation Sans"},
        {u"ms shell dlg", "Liberation Sans"},
        {u"ms shell dlg 2", "Liberation Sans"},
        {u"microsoft sans serif", "Liberation Sans"},
        {u"tahoma", "Liberation Sans"},
        {u"verdana", "Liberation Sans"},
        {u"system", "Liberation Sans"},
        {u"times new roman", "Liberation Serif"},
        {u"times", "Liberation Serif"},
        {u"ms serif", "Liberation Serif"},
        {u"courier new", "Liberation Mono"},
        {u"courier", "Liberation Mono"},
        {u"fixedsys", "Liberation Mono"},
        {u"terminal", "Liberation Mono"},
        {u"lucida console", "Liberation Mono"},
        {u"consolas", "Liberation Mono"},
        {u"宋体", "WenQuanYi Micro Hei"},
        {u"simsun", "WenQuanYi Micro Hei"},
        {u"新宋体", "WenQuanYi Micro Hei Mono"},
        {u"nsimsun", "WenQuanYi Micro Hei Mono"},
        {u"黑体", "WenQuanYi Micro Hei"},
        {u"simhei", "WenQuanYi Micro Hei"},
        {u"微软雅黑", "WenQuanYi Micro Hei"},
        {u"microsoft yahei", "WenQuanYi Micro Hei"},
        {u"细明体", "WenQuanYi Micro Hei"},
        {u"mingliu", "WenQuanYi Micro Hei"},
        {u"新细明体", "WenQuanYi Micro Hei"},
        {u"pmingliu", "WenQuanYi Micro Hei"},
    };
    const QString key = face.trimmed().toLower();
    // The two lowest bits of pitchAndFamily hold the pitch and the upper four the family, hence
    // the masks 0x3 and 0xF0.
    const bool fixed = (pitchAndFamily & 0x3) == FIXED_PITCH;
    if (!key.isEmpty()) {
        auto it = map.find(std::u16string(reinterpret_cast<const char16_t*>(key.utf16()), static_cast<size_t>(key.size())));
        QString mapped = it != map.end() ? QString::fromUtf8(it->second) : face.trimmed();
        // The original font mapper weighs a pitch mismatch above a face mismatch:
        // a fixed-pitch request of a proportional face gets a fixed-pitch face.
        if (fixed && !QFontDatabase::isFixedPitch(mapped))
            mapped = mapped.startsWith(QStringLiteral("WenQuanYi")) ? QStringLiteral("WenQuanYi Micro Hei Mono")
                                                                    : QStringLiteral("Liberation Mono");
        return mapped;
    }
    // With no face named, the attributes decide in this order: fixed pitch or modern family, roman
    // family, Chinese character set. A roman request with GB2312_CHARSET therefore gets Liberation
    // Serif, not the Chinese face.
    if (fixed || (pitchAndFamily & 0xF0) == FF_MODERN)
        return QStringLiteral("Liberation Mono");
    if ((pitchAndFamily & 0xF0) == FF_ROMAN)
        return QStringLiteral("Liberation Serif");
    if (charSet == GB2312_CHARSET || charSet == CHINESEBIG5_CHARSET)
        return QStringLiteral("WenQuanYi Micro Hei");
    return QStringLiteral("Liberation Sans");
}

Qt::PenStyle PenStyle(UINT style)
{
    // The style sits in the low four bits. The dashed styles share one Qt style because ApplyPen
    // supplies their patterns itself; an unknown style counts as solid.
    switch (style & 0xF) {
    case PS_NULL:
        return Qt::NoPen;
    case PS_DASH:
    case PS_DOT:
    case PS_DASHDOT:
    case PS_DASHDOTDOT:
        return Qt::CustomDashLine;
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle HatchStyle(LONG hatch)
{
    switch (hatch) {
    case HS_HORIZONTAL: return Qt::HorPattern;
    case HS_VERTICAL: return Qt::VerPattern;
    case HS_FDIAGONAL: return Qt::FDiagPattern;
    case HS_BDIAGONAL: return Qt::BDiagPattern;
    case HS_CROSS: return Qt::CrossPattern;
    case HS_DIAGCROSS: return Qt::DiagCrossPattern;
    // An unknown hatch number falls back to a solid fill in the brush's colour.
    default: return Qt::SolidPattern;
    }
}

QBrush MakeBrush(const LOGBRUSH& lb)
{
    switch (lb.lbStyle) {
    case BS_NULL: return QBrush(Qt::NoBrush);
    case BS_HATCHED: return QBrush(Color(lb.lbColor), HatchStyle(lb.lbHatch));
    default: return QBrush(Color(lb.lbColor));
    }
}

QPainter::CompositionMode RopMode(DWORD rop, bool* ok)
{
    *ok = true;
    // Raster operations outside this list clear ok, and Blt then returns FALSE instead of drawing
    // with the fallback mode.
    switch (rop) {
    case SRCCOPY: return QPainter::CompositionMode_Source;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    default: *ok = false; return QPainter::CompositionMode_SourceOver;
    }
}

// The pixels a shape covers in device box d: left..right-1 and top..bottom-1.
QRect ShapeBox(const QRect& d) { return QRect(d.topLeft(), QSize(d.width() - 1, d.height() - 1)); }

// NULLREGION, SIMPLEREGION or COMPLEXREGION for a clip region.
int RegionKind(const QRegion& r) { return r.isEmpty() ? NULLREGION : (r.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION); }

} // namespace

// Only the pointers are stored, so the region must stay alive while a CPaintDC is being
// constructed for this widget. The constructor copies the region, so the DC no longer needs the
// pointer afterwards.
void AfxSetPaintRegion(QWidget* widget, const QRegion* region)
{
    g_paintWidget = widget;
    g_paintRegion = region;
}

void AfxPaintBuffered(CDC& dc, const std::function<void(CDC*)>& draw)
{
    // The buffer is just as large as the clip box, so a small repaint costs a small bitmap; with
    // an empty clip, draw is not called at all.
    CRect clip;
    dc.GetClipBox(&clip);
    if (clip.IsRectEmpty())
        return;
    CQtDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, clip.Width(), clip.Height());
    CBitmap* oldBmp = mem.SelectObject(&bmp);
    // Shifts the origin so that draw can use the same coordinates as on dc: with a clip at (100,
    // 50) and no scaling, the point (120, 60) lands on buffer pixel (20, 10).
    mem.SetWindowOrg(clip.left, clip.top);
    // The final copy is opaque, so whatever draw leaves untouched must already show the background
    // colour.
    mem.FillSolidRect(&clip, dc.GetBkColor());
    draw(&mem);
    dc.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &mem, clip.left, clip.top, SRCCOPY);
    // bmp is declared after mem and so destroyed before it. Deselecting it here ends the painter
    // that writes into its bits while those bits still exist.
    mem.SelectObject(oldBmp);
}

BOOL AfxBitmapFromImage(CBitmap* pBitmap, const QImage& image)
{
    if (!pBitmap || image.isNull())
        return FALSE;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (!pBitmap->CreateBitmap(rgb.width(), rgb.height()))
        return FALSE;
    // Rows are copied one by one because a QImage decides its own row stride, while the bitmap is
    // packed: row y starts at pixel y * width.
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
        std::copy(line, line + rgb.width(), pBitmap->Bits() + static_cast<size_t>(y) * static_cast<size_t>(rgb.width()));
    }
    return TRUE;
}

QImage AfxImageFromBitmap(const CBitmap& bitmap)
{
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0)
        return QImage();
    // The inner QImage merely wraps the bitmap's bits; copy() gives the result its own pixels, so
    // it can outlive the bitmap.
    return QImage(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(), bitmap.Width() * 4,
                  QImage::Format_RGB32)
        .copy();
}

BOOL AfxLoadBitmap(CBitmap* pBitmap, UINT nIDResource)
{
    const ImageResource* img = AfxFindImage(kImageBitmap, nIDResource);
    if (!img)
        return FALSE;
    // Data that Qt cannot decode gives a null image, which AfxBitmapFromImage turns into FALSE.
    return AfxBitmapFromImage(pBitmap, QImage::fromData(img->data, static_cast<int>(img->size)));
}

BOOL AfxLoadBitmapFromFile(CBitmap* pBitmap, LPCTSTR path)
{
    // Only a regular file: a FIFO or a device would block or never end.
    struct stat st;
    if (!path || ::stat(CString(path).ToUtf8().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return FALSE;
    const QImage image(ToQString(path));
    return !image.isNull() && AfxBitmapFromImage(pBitmap, image);
}

CSize AfxGetScreenSize()
{
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QSize sz = s->size();
        return CSize(sz.width(), sz.height());
    }
    // Without a primary screen the DC still needs a size, because GetDeviceCaps and the default
    // clip bounds report it.
    return CSize(1024, 768);
}

// A fixed value, whatever the screen reports; DCs made for the screen take their LOGPIXELSX and
// LOGPIXELSY from it.
int AfxGetScreenDpi() { return 96; }

// ---------------------------------------------------------------- fonts

std::string CQtDC::FontKeyOf(const LOGFONT& lf, double scaleX, double scaleY)
{
    BYTE raw[LOGFONT::kStoredSize];
    lf.ToBytes(raw);
    // The key is binary and can hold zero bytes, so the length is passed explicitly. The scales
    // belong to it because the same LOGFONT gives a different pixel size at another scale.
    std::string key(reinterpret_cast<const char*>(raw), sizeof raw);
    key.append(reinterpret_cast<const char*>(&scaleX), sizeof scaleX);
    key.append(reinterpret_cast<const char*>(&scaleY), sizeof scaleY);
    return key;
}

QFont CQtDC::MakeFont(const LOGFONT& lf, double scaleX, double scaleY)
{
    // Shared by the DCs of the whole program, behind the few fonts each DC remembers for itself in
    // m_fontMemos.
    static std::unordered_map<std::string, QFont> cache;
    std::string key = FontKeyOf(lf, scaleX, scaleY);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;

    QFont f;
    const QString family = SubstituteFace(ToQString(lf.FaceName()), lf.lfPitchAndFamily, lf.lfCharSet);
    // WenQuanYi maps some symbols (the degree signs, the side triangles) to
    // empty glyphs, so DejaVu Sans is asked first for what the face lacks.
    f.setFamilies({family, QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    if ((lf.lfPitchAndFamily & 0x3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN)
        f.setStyleHint(QFont::Monospace);
    else if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN)
        f.setStyleHint(QFont::Serif);
    else
        f.setStyleHint(QFont::SansSerif);
    // A weight of 0 means no preference and leaves Qt's normal weight; others are clamped to the
    // range 100 to 900.
    if (lf.lfWeight > 0)
        f.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight, 100, 900)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    f.setHintingPreference(QFont::PreferFullHinting);

    // Negative height: the character (em) height; positive: the cell height.
    const double sy = std::fabs(scaleY), sx = std::fabs(scaleX);
    // A height of -12 at a vertical scale of 2 gives 24 pixels. The lower limit of 1 matters
    // because Qt does not accept a pixel size of 0.
    if (lf.lfHeight < 0) {
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(-lf.lfHeight * sy))));
    } else {
        // Qt sizes a font by its em, not its cell, so the ratio is measured at 100 pixels. If the
        // cell is 125 there, a wanted cell of 20 needs an em of 20 * 100 / 125 = 16.
        const double cell = (lf.lfHeight > 0 ? lf.lfHeight : kDefaultCellHeight) * sy;
        QFont ref(f);
        ref.setPixelSize(100);
        const double refCell = QFontMetricsF(ref).height();
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(refCell > 0 ? cell * 100.0 / refCell : cell))));
    }
    // An average width other than the face's own: stretch the glyphs.
    if (lf.lfWidth != 0) {
        // Measured after the pixel size is set, so both widths are in device pixels: a natural
        // average of 8 and a wanted 6 give a stretch of 75 percent. The clamp keeps the value
        // within what setStretch accepts.
        const double natural = QFontMetricsF(f).averageCharWidth();
        const double wanted = std::abs(lf.lfWidth) * sx;
        if (natural > 0)
            f.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * wanted / natural)), 1, 4000));
    }
    // Keeps the cache bounded by dropping it whole. Fonts handed out earlier are copies and stay
    // valid.
    if (cache.size() > 512)
        cache.clear();
    cache.emplace(std::move(key), f);
    return f;
}

const std::string& CQtDC::CurrentFontKey() const
{
    // Most calls ask for the font of the call before, or one made shortly before.
    const double sx = ScaleX(), sy = ScaleY();
    // Compares the LOGFONT byte by byte; a mismatch without a real difference merely costs another
    // MakeFont. The scales are part of the test because a change of mapping changes the pixel
    // size.
    const auto same = [&](const FontMemo& m) {
        return m.valid && std::memcmp(&m.lf, &m_state.font, sizeof(LOGFONT)) == 0 && m.sx == sx && m.sy == sy;
    };
    // The memo used last is tried first, then the others, and only then is a slot refilled.
    if (!same(m_fontMemos[m_nFontMemo])) {
        int k = 0;
        while (k < kFontMemos && !same(m_fontMemos[k]))
            ++k;
        if (k == kFontMemos) {
            // Slots are replaced in rotation, so the one filled longest ago goes, even if it was
            // used recently.
            k = m_nFontMemoNext;
            m_nFontMemoNext = (k + 1) % kFontMemos;
            FontMemo& m = m_fontMemos[k];
            m.lf = m_state.font;
            m.sx = sx;
            m.sy = sy;
            m.font = MakeFont(m_state.font, sx, sy);
            m.key = FontKeyOf(m_state.font, sx, sy);
            m.valid = true;
        }
        m_nFontMemo = k;
    }
    return m_fontMemos[m_nFontMemo].key;
}

const QFont& CQtDC::CurrentQFont() const
{
    // Called for its side effect: it makes m_nFontMemo point at the slot for the present font and
    // scale. The returned reference looks into that slot, which a later call with another font may
    // overwrite, so it must not be held across font changes.
    CurrentFontKey();
    return m_fontMemos[m_nFontMemo].font;
}

// ---------------------------------------------------------------- construction

CQtDC::CQtDC()
{
    // Until a bitmap is selected there is no painter; the screen's size and resolution serve for
    // measuring and mapping.
    const CSize s = AfxGetScreenSize();
    SetDeviceMetrics(s.cx, s.cy, AfxGetScreenDpi(), AfxGetScreenDpi());
}

CQtDC::CQtDC(QPainter* painter, QPaintDevice* device, const QRegion* baseClip)
    : m_painter(painter), m_pDevice(device)
{
    if (device)
        SetDeviceMetrics(device->width(), device->height(), 96, 96);
    // Copied, so the caller's region may go away once the DC is constructed.
    if (baseClip)
        m_baseClip = *baseClip;
    if (m_painter) {
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        ApplyClip();
    }
}

CQtDC::CQtDC(QImage* image) : m_pImage(image)
{
    SetDeviceMetrics(image ? image->width() : 0, image ? image->height() : 0, 96, 96);
    // Qt cannot paint on a null image, so such a DC gets no painter and its drawing calls return
    // early.
    if (image && !image->isNull())
        BeginOnImage(image);
}

CQtDC::~CQtDC() { EndPainter(); }

void CQtDC::SetDeviceMetrics(int width, int height, int dpiX, int dpiY)
{
    m_width = width;
    m_height = height;
    m_dpiX = dpiX;
    m_dpiY = dpiY;
}

void CQtDC::BeginOnImage(QImage* image)
{
    // Qt allows one active painter per image, and the earlier painter may be working on this same
    // one, so it ends first.
    EndPainter();
    m_painter = new QPainter(image);
    m_bOwnPainter = true;
    m_pDevice = image;
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    ApplyClip();
}

void CQtDC::EndPainter()
{
    // Deletes the painter only if BeginOnImage made it; a borrowed one is merely forgotten and
    // stays active for its owner.
    if (m_painter && m_bOwnPainter) {
        if (m_painter->isActive())
            m_painter->end();
        delete m_painter;
    }
    m_painter = nullptr;
    m_bOwnPainter = false;
}

BOOL CQtDC::CreateCompatibleDC(CDC* pDC)
{
    // The painter may be drawing on m_bitmapImage, so it has to end before that image is freed.
    // DeleteDC and SelectObject keep the same order.
    EndPainter();
    m_bitmapImage.reset();
    m_pImage = nullptr;
    m_pDevice = nullptr;
    int dpiX = AfxGetScreenDpi(), dpiY = AfxGetScreenDpi();
    // Resolution and the printing flag come from pDC, so fonts and mapping measure as they do
    // there, while the size is the screen's. With a null pDC the screen's resolution applies.
    if (pDC) {
        dpiX = pDC->GetDeviceCaps(LOGPIXELSX);
        dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
        m_bPrinting = pDC->IsPrinting();
    }
    const CSize s = AfxGetScreenSize();
    SetDeviceMetrics(s.cx, s.cy, dpiX, dpiY);
    return TRUE;
}

BOOL CQtDC::DeleteDC()
{
    EndPainter();
    m_bitmapImage.reset();
    m_pImage = nullptr;
    m_pDevice = nullptr;
    m_pBitmap = nullptr;
    return TRUE;
}

CBitmap* CQtDC::SelectObject(CBitmap* bitmap)
{
    CBitmap* old = CDC::SelectObject(bitmap);
    EndPainter();
    m_bitmapImage.reset();
    m_pImage = nullptr;
    // A null or empty bitmap leaves the DC without a painter, so later drawing calls return early.
    if (bitmap && bitmap->Width() > 0 && bitmap->Height() > 0 && bitmap->Bits()) {
        // The image wraps the bitmap's bits without copying, so drawing changes the CBitmap
        // directly. The bitmap must therefore keep its bits until another one is selected or the
        // DC ends.
        m_bitmapImage = std::make_unique<QImage>(reinterpret_cast<uchar*>(bitmap->Bits()), bitmap->Width(),
                                                 bitmap->Height(), bitmap->Width() * 4, QImage::Format_RGB32);
        // Qt stores resolution in dots per metre: 96 dpi / 0.0254 rounds to 3780.
        m_bitmapImage->setDotsPerMeterX(static_cast<int>(std::lround(m_dpiX / 0.0254)));
        m_bitmapImage->setDotsPerMeterY(static_cast<int>(std::lround(m_dpiY / 0.0254)));
        m_pImage = m_bitmapImage.get();
        BeginOnImage(m_pImage);
    }
    return old;
}

const QImage* CQtDC::GetSourceImage() const { return m_pImage; }

int CQtDC::SetStretchBltMode(int mode)
{
    const int old = m_stretchMode;
    m_stretchMode = mode;
    return old;
}

int CQtDC::SaveDC()
{
    // This stack must grow and shrink in step with the base class's saved states, because
    // RestoreDC indexes both with the same number.
    m_savedClips.push_back(m_appClip);
    return CDC::SaveDC();
}

BOOL CQtDC::RestoreDC(int saved)
{
    const int count = static_cast<int>(m_savedClips.size());
    // A negative number counts back from the newest state: with three saved, -1 becomes 3 + 1 - 1
    // = 3.
    if (saved < 0)
        saved = count + 1 + saved;
    if (saved <= 0 || saved > count)
        return FALSE;
    // The base class goes first, so that its refusal leaves the clip and the clip stack as they
    // were.
    if (!CDC::RestoreDC(saved))
        return FALSE;
    m_appClip = m_savedClips[static_cast<size_t>(saved - 1)];
    // The restored state and those saved after it are dropped: restoring 2 of 3 leaves one. The
    // painter learns of the restored clip only through ApplyClip.
    m_savedClips.resize(static_cast<size_t>(saved - 1));
    ApplyClip();
    return TRUE;
}

// ---------------------------------------------------------------- state

bool CQtDC::Ready() { return m_painter && m_painter->isActive(); }

QPoint CQtDC::Dev(int x, int y) const
{
    POINT p{x, y};
    LPtoDP(&p, 1);
    return QPoint(p.x, p.y);
}

QRect CQtDC::DevRect(int l, int t, int r, int b) const
{
    POINT p[2] = {{l, t}, {r, b}};
    LPtoDP(p, 2);
    // A mapping with y pointing up swaps top and bottom, so the corners are sorted to keep the
    // size from going negative. Right and bottom are excluded: corners (10, 20) and (30, 25) give
    // a box 20 wide and 5 high.
    const int x0 = std::min(p[0].x, p[1].x), x1 = std::max(p[0].x, p[1].x);
    const int y0 = std::min(p[0].y, p[1].y), y1 = std::max(p[0].y, p[1].y);
    return QRect(QPoint(x0, y0), QSize(x1 - x0, y1 - y0));
}

int CQtDC::DevPenWidth() const { return DevPenWidth(m_state.pen.lopnWidth.x); }

int CQtDC::DevPenWidth(int w) const
{
    // Widths 0 and 1 mean one device pixel at whatever scale. Wider pens scale with x but stay
    // visible: 3 at a scale of 0.1 rounds to 0 and is raised to 1.
    if (w <= 1)
        return 1;
    return std::max(1, static_cast<int>(std::lround(w * std::fabs(ScaleX()))));
}

QPen CQtDC::SolidPen(const QColor& color, int deviceWidth)
{
    QPen pen(color, deviceWidth);
    if (deviceWidth <= 1) {
        // One-pixel lines leave out their last point, as on the original platform.
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    } else {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

void CQtDC::FillDot(QPainter* painter, QPoint centre, int deviceWidth)
{
    // A pixel's centre lies half a unit inside it. Around pixel 5 a width of 3 spans 5.5 - 1.5 = 4
    // to 7, which is pixels 4, 5 and 6.
    painter->drawEllipse(QPointF(centre.x() + 0.5, centre.y() + 0.5), deviceWidth / 2.0, deviceWidth / 2.0);
}

void CQtDC::ApplyPen() { ApplyPen(m_state.pen); }

void CQtDC::ApplyPen(const LOGPEN& lp)
{
    const Qt::PenStyle style = PenStyle(lp.lopnStyle);
    // The memos compare this device width and not the logical one, so a change of scale cannot
    // bring back a pen of the wrong thickness.
    const int w = DevPenWidth(lp.lopnWidth.x);
    // The pens of the calls before, each made once: a diagram draws many
    // shapes in a few pens (a block's outline, its pins, the lines).
    const PenMemo* memo = nullptr;
    for (const PenMemo& m : m_penMemos)
        if (m.valid && m.style == lp.lopnStyle && m.color == lp.lopnColor && m.width == w)
            memo = &m;
    if (memo) {
        m_painter->setPen(memo->pen);
    } else if (style == Qt::NoPen) {
        m_painter->setPen(Qt::NoPen);
    } else {
        QPen pen = SolidPen(Color(lp.lopnColor), w);
        if (style == Qt::CustomDashLine) {
            // Dash patterns in pixels of a one-pixel pen.
            QList<qreal> pattern;
            switch (lp.lopnStyle & 0xF) {
            case PS_DASH: pattern = {18, 6}; break;
            case PS_DOT: pattern = {3, 3}; break;
            case PS_DASHDOT: pattern = {9, 6, 3, 6}; break;
            default: pattern = {9, 3, 3, 3, 3, 3}; break;
            }
            // Qt counts dash lengths in pen widths. Dividing keeps them in pixels: PS_DASH at
            // width 3 becomes {6, 2}, which is again 18 and 6 pixels.
            if (w > 1)
                for (qreal& v : pattern)
                    v /= w;
            // The flat cap replaces the round one that SolidPen gives wide pens; round ends would
            // lengthen the dashes into their gaps.
            pen.setDashPattern(pattern);
            pen.setCapStyle(Qt::FlatCap);
        }
        m_penMemos[m_nPenMemoNext] = PenMemo{true, lp.lopnStyle, lp.lopnColor, w, pen};
        m_nPenMemoNext = (m_nPenMemoNext + 1) % kPenMemos;
        m_painter->setPen(pen);
    }
    // Of the drawing modes, R2_NOT and R2_XORPEN get raster operations and the rest paint
    // normally. The mode stays on the painter, which is why the fill methods below set SourceOver
    // themselves.
    if (m_state.rop2 == R2_NOT)
        m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    else if (m_state.rop2 == R2_XORPEN)
        m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    else
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // In opaque mode Qt paints the gaps of dashed lines and hatched brushes in the background
    // colour; in transparent mode it leaves them alone.
    m_painter->setBackgroundMode(m_state.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    if (!m_bkMemo.valid || m_bkMemo.log.lbColor != m_state.bkColor)
        m_bkMemo = BrushMemo{true, {BS_SOLID, m_state.bkColor, 0}, QBrush(Color(m_state.bkColor))};
    m_painter->setBackground(m_bkMemo.brush);
}

void CQtDC::ApplyBrush()
{
    const LOGBRUSH& lb = m_state.brush;
    // One brush is kept, and it is rebuilt when style, colour or hatch differs from the one used
    // last.
    if (!m_brushMemo.valid || m_brushMemo.log.lbStyle != lb.lbStyle || m_brushMemo.log.lbColor != lb.lbColor ||
        m_brushMemo.log.lbHatch != lb.lbHatch)
        m_brushMemo = BrushMemo{true, lb, MakeBrush(lb)};
    m_painter->setBrush(m_brushMemo.brush);
}

void CQtDC::ApplyText()
{
    static const QBrush noBrush(Qt::NoBrush);
    // Set again only when it changed: setting resolves the font anew.
    if (const QFont& font = CurrentQFont(); m_painter->font() != font)
        m_painter->setFont(font);
    if (!m_textPenMemo.valid || m_textPenMemo.color != m_state.textColor)
        m_textPenMemo = PenMemo{true, PS_SOLID, m_state.textColor, 0, QPen(Color(m_state.textColor))};
    m_painter->setPen(m_textPenMemo.pen);
    m_painter->setBrush(noBrush);
    // Text ignores the drawing mode, so R2_XORPEN does not affect it. Qt's own background stays
    // off because TextOut and DrawText have already filled an opaque background themselves.
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setBackgroundMode(Qt::TransparentMode);
}

QRegion CQtDC::DeviceBounds() const
{
    if (m_pDevice)
        return QRegion(0, 0, m_pDevice->width(), m_pDevice->height());
    return QRegion(0, 0, m_width, m_height);
}

QRegion CQtDC::EffectiveClip() const
{
    // The application clip can only narrow the base: a base of (0, 0)-(100, 100) and a clip of
    // (50, 50)-(200, 200) leave (50, 50)-(100, 100).
    QRegion r = m_baseClip ? *m_baseClip : DeviceBounds();
    if (m_appClip)
        r &= *m_appClip;
    return r;
}

void CQtDC::ApplyClip()
{
    if (!m_painter || !m_painter->isActive())
        return;
    // With neither region set, clipping is switched off and the painter's own limit, the edge of
    // the device, is enough.
    if (m_baseClip || m_appClip)
        m_painter->setClipRegion(EffectiveClip());
    else
        m_painter->setClipping(false);
}

// ---------------------------------------------------------------- shapes

BOOL CQtDC::Polyline(const POINT* pts, int count)
{
    // Fewer than two points, or no painter, draw nothing and still count as success; a negative
    // count gives FALSE.
    if (count < 2 || !Ready())
        return count >= 0;
    ApplyPen();
    m_painter->setBrush(Qt::NoBrush);
    QVarLengthArray<QPoint, 8> poly;
    bool allSame = true;
    for (int i = 0; i < count; ++i) {
        poly.append(Dev(pts[i].x, pts[i].y));
        allSame = allSame && poly[i] == poly[0];
    }
    if (allSame) {
        // A zero-length line of a wide pen is a round dot; a one-pixel pen draws nothing.
        const int w = DevPenWidth();
        // The dot is a filled circle in the pen's colour with the pen itself off; save and restore
        // keep these settings from reaching later shapes.
        if (w > 1 && PenStyle(m_state.pen.lopnStyle) != Qt::NoPen) {
            m_painter->save();
            m_painter->setPen(Qt::NoPen);
            m_painter->setBrush(Color(m_state.pen.lopnColor));
            m_painter->setRenderHint(QPainter::Antialiasing, false);
            FillDot(m_painter, poly[0], w);
            m_painter->restore();
        }
        return TRUE;
    }
    // A solid line of two points goes to FillStraightLine first; when that returns false, Qt draws
    // it.
    if (count == 2 && PenStyle(m_state.pen.lopnStyle) == Qt::SolidLine && FillStraightLine(poly[0], poly[1]))
        return TRUE;
    m_painter->drawPolyline(poly.constData(), static_cast<int>(poly.size()));
    return TRUE;
}

BOOL CQtDC::Polygon(const POINT* pts, int count)
{
    if (count < 2 || !Ready())
        return count >= 0;
    ApplyPen();
    ApplyBrush();
    QVarLengthArray<QPoint, 8> poly;
    for (int i = 0; i < count; ++i)
        poly.append(Dev(pts[i].x, pts[i].y));
    const Qt::PenStyle pen = PenStyle(m_state.pen.lopnStyle);
    // DrawKeptPolygon is tried for simple outlines only: no pen or a solid one-pixel pen, with a
    // solid or null brush. Wide, dashed or hatched polygons, and those it declines, go to Qt.
    if ((pen == Qt::NoPen || (pen == Qt::SolidLine && DevPenWidth() <= 1)) &&
        (m_state.brush.lbStyle == BS_SOLID || m_state.brush.lbStyle == BS_NULL) &&
        DrawKeptPolygon(poly.constData(), count, pen == Qt::SolidLine))
        return TRUE;
    // The fill mode matters where an outline crosses itself: the middle of a five-pointed star is
    // filled with WINDING and left open otherwise.
    m_painter->drawPolygon(poly.constData(), static_cast<int>(poly.size()),
                           m_state.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return TRUE;
}

namespace {
// One switch for the DCs of the whole program; while it is off, KeepsDrawing answers false.
bool g_keptDrawing = true;
} // namespace

void CQtDC::SetKeptDrawing(bool on) { g_keptDrawing = on; }

bool CQtDC::KeepsDrawing() const
{
    // Requires the raster engine and a painter without a transform. Even a plain translation makes
    // this false, as does a painter on a PDF engine.
    return g_keptDrawing && m_painter && m_painter->paintEngine() &&
           m_painter->paintEngine()->type() == QPaintEngine::Raster && m_painter->transform().type() == QTransform::TxNone;
}

bool CQtDC::BeginFilledShape(int l, int t, int r, int b, QRect* box)
{
    if (!Ready())
        return false;
    const QRect d = DevRect(l, t, r, b);
    // An empty box stops before the pen and brush are applied, so the painter is left untouched;
    // the callers still return TRUE.
    if (d.width() <= 0 || d.height() <= 0)
        return false;
    ApplyPen();
    ApplyBrush();
    *box = ShapeBox(d);
    return true;
}

BOOL CQtDC::Rectangle(int l, int t, int r, int b)
{
    QRect box;
    // With a one-pixel pen Qt's outline reaches one pixel beyond the rectangle's size, which is
    // why ShapeBox took one off. At a scale of 1, Rectangle(0, 0, 10, 10) passes a 9 by 9 box and
    // outlines pixels 0 to 9.
    if (BeginFilledShape(l, t, r, b, &box))
        m_painter->drawRect(box);
    return TRUE;
}

BOOL CQtDC::RoundRect(int l, int t, int r, int b, int ew, int eh)
{
    QRect box;
    // ew and eh are the full width and height of the corner ellipse, while Qt wants radii: an ew
    // of 20 at a scale of 2 gives a radius of 20 pixels.
    if (BeginFilledShape(l, t, r, b, &box))
        m_painter->drawRoundedRect(box, std::fabs(ew * ScaleX()) / 2.0, std::fabs(eh * ScaleY()) / 2.0);
    return TRUE;
}

BOOL CQtDC::Ellipse(int l, int t, int r, int b)
{
    QRect box;
    if (BeginFilledShape(l, t, r, b, &box))
        m_painter->drawEllipse(box);
    return TRUE;
}

void CQtDC::ArcAngles(const QRect& box, int x3, int y3, int x4, int y4, int* start, int* span) const
{
    // The two points give only directions from the centre of the box, so they need not lie on the
    // ellipse.
    const QPoint p3 = Dev(x3, y3), p4 = Dev(x4, y4);
    const double cx = box.x() + box.width() / 2.0, cy = box.y() + box.height() / 2.0;
    // Device y grows downwards while Qt's angles run counter-clockwise from three o'clock, so y is
    // negated.
    const double a3 = std::atan2(-(p3.y() - cy), p3.x() - cx) * 180.0 / std::numbers::pi;
    const double a4 = std::atan2(-(p4.y() - cy), p4.x() - cx) * 180.0 / std::numbers::pi;
    // The span runs counter-clockwise and is brought into the range above 0 up to 360: from 90 to
    // 0 degrees gives -90, then 270. Two equal directions give the full ellipse. Qt counts in
    // sixteenths of a degree, hence the factor 16.
    double s = a4 - a3;
    while (s <= 0)
        s += 360.0;
    *start = static_cast<int>(std::lround(a3 * 16));
    *span = static_cast<int>(std::lround(s * 16));
}

BOOL CQtDC::ArcShape(ArcKind kind, int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    if (!Ready())
        return TRUE;
    const QRect d = DevRect(l, t, r, b);
    int a = 0, s = 0;
    ArcAngles(d, x3, y3, x4, y4, &a, &s);
    ApplyPen();
    if (kind == ArcKind::Arc)
        m_painter->setBrush(Qt::NoBrush);
    else
        ApplyBrush();
    // The angles come from the full box, but the curve is drawn in the box one pixel smaller, as
    // for Rectangle.
    const QRect box = ShapeBox(d);
    switch (kind) {
    case ArcKind::Arc: m_painter->drawArc(box, a, s); break;
    case ArcKind::Pie: m_painter->drawPie(box, a, s); break;
    case ArcKind::Chord: m_painter->drawChord(box, a, s); break;
    }
    return TRUE;
}

BOOL CQtDC::Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    return ArcShape(ArcKind::Arc, l, t, r, b, x3, y3, x4, y4);
}

BOOL CQtDC::Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    return ArcShape(ArcKind::Pie, l, t, r, b, x3, y3, x4, y4);
}

BOOL CQtDC::Chord(int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    return ArcShape(ArcKind::Chord, l, t, r, b, x3, y3, x4, y4);
}

void CQtDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c)
{
    if (!Ready())
        return;
    // An earlier shape may have left a raster operation such as XOR on the painter, so plain
    // painting is set again.
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // DevRect sorts the corners, so a negative cx or cy fills to the other side of the point.
    m_painter->fillRect(DevRect(x, y, x + cx, y + cy), Color(c));
}

void CQtDC::FillRect(const RECT* r, CBrush* brush)
{
    if (!Ready() || !r)
        return;
    // A null brush means the one selected into the DC. The background settings below matter for a
    // hatched brush, whose gaps follow bkMode.
    const LOGBRUSH lb = brush ? brush->Log() : m_state.brush;
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setBackgroundMode(m_state.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter->setBackground(QBrush(Color(m_state.bkColor)));
    m_painter->fillRect(DevRect(r->left, r->top, r->right, r->bottom), MakeBrush(lb));
}

void CQtDC::FrameRect(const RECT* r, CBrush* brush)
{
    if (!Ready() || !r)
        return;
    const QRect d = DevRect(r->left, r->top, r->right, r->bottom);
    if (d.isEmpty())
        return;
    // The frame is one logical unit thick but at least one pixel, worked out separately for each
    // axis because the scales can differ.
    const int bw = std::max(1, static_cast<int>(std::lround(std::fabs(ScaleX()))));
    const int bh = std::max(1, static_cast<int>(std::lround(std::fabs(ScaleY()))));
    const QBrush b = MakeBrush(brush ? brush->Log() : m_state.brush);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->fillRect(QRect(d.left(), d.top(), d.width(), bh), b);
    // QRect::bottom() is the last row inside the box. With top 0, height 10 and bh 2 the strip
    // starts at 9 + 1 - 2 = 8 and covers rows 8 and 9. The right edge works the same way.
    m_painter->fillRect(QRect(d.left(), d.bottom() + 1 - bh, d.width(), bh), b);
    m_painter->fillRect(QRect(d.left(), d.top(), bw, d.height()), b);
    m_painter->fillRect(QRect(d.right() + 1 - bw, d.top(), bw, d.height()), b);
}

COLORREF CQtDC::SetPixel(int x, int y, COLORREF c)
{
    if (!Ready())
        return CLR_INVALID;
    const QPoint p = Dev(x, y);
    // A point outside the clip is reported as CLR_INVALID, so a caller can tell that nothing was
    // drawn.
    if (!EffectiveClip().contains(p))
        return CLR_INVALID;
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->fillRect(QRect(p, QSize(1, 1)), Color(c));
    return c;
}

COLORREF CQtDC::GetPixel(int x, int y) const
{
    // Pixels can be read back only from an image or a selected bitmap; a DC on a window or a
    // borrowed painter returns CLR_INVALID.
    if (!m_pImage)
        return CLR_INVALID;
    const QPoint p = Dev(x, y);
    if (!m_pImage->rect().contains(p))
        return CLR_INVALID;
    return FromQColor(QColor::fromRgb(m_pImage->pixel(p)));
}

// ---------------------------------------------------------------- text

BOOL CQtDC::TextOut(int x, int y, const CString& text)
{
    const QString s = ToQString(text);
    const QFont& font = CurrentQFont();
    const QFontMetrics fm(font);
    const UINT align = m_state.textAlign;
    // The width places a centred or right-aligned text and sizes its background.
    const bool measured = (align & TA_CENTER) == TA_CENTER || (align & TA_RIGHT) || m_state.bkMode == OPAQUE;
    const int w = measured ? KeptTextWidth(font, s) : 0;
    QPoint p = Dev(x, y);
    // TA_CENTER contains the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit, so the wider value
    // must be compared in full first; otherwise centred text would be taken for right-aligned.
    if ((align & TA_CENTER) == TA_CENTER)
        p.rx() -= w / 2;
    else if (align & TA_RIGHT)
        p.rx() -= w;
    // Qt places text by its baseline, so a top or bottom reference point is moved by the ascent or
    // the descent.
    int baseline;
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = p.y();
    else if (align & TA_BOTTOM)
        baseline = p.y() - fm.descent();
    else
        baseline = p.y() + fm.ascent();
    if (!Ready())
        return TRUE;
    const int esc = m_state.font.lfEscapement;
    if (esc != 0) {
        // Rotated text turns about its reference point.
        m_painter->save();
        m_painter->translate(Dev(x, y));
        // lfEscapement counts tenths of a degree counter-clockwise, and Qt turns clockwise: 900
        // becomes -90, and the text runs upwards. The translations around it make the reference
        // point the pivot.
        m_painter->rotate(-esc / 10.0);
        m_painter->translate(-Dev(x, y));
    }
    if (m_state.bkMode == OPAQUE)
        m_painter->fillRect(QRect(p.x(), baseline - fm.ascent(), w, fm.height()), Color(m_state.bkColor));
    // What ApplyText changes is set back by hand: a diagram draws thousands
    // of texts, and saving the painter's whole state costs more than the text.
    const QPen pen = m_painter->pen();
    const QBrush brush = m_painter->brush();
    const QPainter::CompositionMode mode = m_painter->compositionMode();
    const Qt::BGMode bgMode = m_painter->backgroundMode();
    ApplyText();
    // Rotated text goes straight to Qt; upright text does too when DrawKeptText declines it.
    if (esc != 0 || !DrawKeptText(QPoint(p.x(), baseline), s))
        m_painter->drawText(QPoint(p.x(), baseline), s);
    if (esc != 0) {
        // Matches the save made for rotated text and undoes ApplyText as well. The other branch
        // leaves the font set, since ApplyText compares it before setting it again.
        m_painter->restore();
    } else {
        m_painter->setPen(pen);
        m_painter->setBrush(brush);
        m_painter->setCompositionMode(mode);
        m_painter->setBackgroundMode(bgMode);
    }
    return TRUE;
}

int CQtDC::DrawText(const CString& text, RECT* rect, UINT format)
{
    if (!rect)
        return 0;
    QString s = ToQString(text);
    const QFont& font = CurrentQFont();
    const QFontMetrics fm(font);
    int flags = 0;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // Vertical centring and bottom alignment apply to a single line only; other text starts at the
    // top whatever those flags say.
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else
        flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    // Unless DT_NOPREFIX is given, an ampersand marks the next character to be underlined and is
    // not shown itself.
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    const QRect d = DevRect(rect->left, rect->top, rect->right, rect->bottom);
    // The text is shortened before it is measured, so the height, the background and the drawing
    // agree on the cut version. The width is in device pixels, like the font.
    if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE))
        s = fm.elidedText(s, Qt::ElideRight, d.width(), flags & Qt::TextShowMnemonic);
    // Measures in a practically unlimited box without alignment, so neither the rectangle's edges
    // nor its centring affect the result. Word breaking keeps the real width, because the line
    // breaks depend on it.
    const QRect bound = fm.boundingRect((format & DT_WORDBREAK) ? QRect(d.left(), d.top(), d.width(), 100000)
                                                                : QRect(d.left(), d.top(), 100000, 100000),
                                        flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom),
                                        s);
    const double sx = std::fabs(ScaleX()), sy = std::fabs(ScaleY());
    const int logicalHeight = static_cast<int>(std::lround(bound.height() / sy));
    // Only measures: the rectangle takes the text's size in logical units and nothing is drawn. A
    // text 120 pixels wide at a scale of 2 sets right to left + 60.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + static_cast<LONG>(std::lround(bound.width() / sx));
        rect->bottom = rect->top + logicalHeight;
        return logicalHeight;
    }
    if (!Ready())
        return logicalHeight;
    m_painter->save();
    // Added to the present clip inside the save and restore pair, so it ends with this text.
    if (!(format & DT_NOCLIP))
        m_painter->setClipRect(d, Qt::IntersectClip);
    if (m_state.bkMode == OPAQUE) {
        // Measured again with the alignment, this gives the place where the text will appear; the
        // background is filled there and not across the whole rectangle.
        QRect placed = fm.boundingRect(d, flags, s);
        m_painter->fillRect(placed, Color(m_state.bkColor));
    }
    ApplyText();
    m_painter->drawText(d, flags, s);
    m_painter->restore();
    return logicalHeight;
}

CSize CQtDC::GetTextExtent(const CString& text) const
{
    const QFont& font = CurrentQFont();
    const QFontMetrics fm(font);
    // Uses the same width function as TextOut, so a caller's layout agrees with where centred or
    // right-aligned text is placed. Pixels are divided by the scale to give logical units.
    const int w = KeptTextWidth(font, ToQString(text));
    return CSize(static_cast<int>(std::lround(w / std::fabs(ScaleX()))),
                 static_cast<int>(std::lround(fm.height() / std::fabs(ScaleY()))));
}

BOOL CQtDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    const QFont& f = CurrentQFont();
    const QFontMetrics fm(f);
    const double sx = std::fabs(ScaleX()), sy = std::fabs(ScaleY());
    auto ly = [sy](int v) { return static_cast<LONG>(std::lround(v / sy)); };
    auto lx = [sx](int v) { return static_cast<LONG>(std::lround(v / sx)); };
    // Internal leading is the cell height less the em: a height of 19 with an em of 16 gives 3. Qt
    // reports a pixel size of -1 for a font sized in points; the full height then stands in and
    // the leading is 0.
    const int em = f.pixelSize() > 0 ? f.pixelSize() : fm.height();
    *tm = TEXTMETRIC{ly(fm.height()), ly(fm.ascent()), ly(fm.descent()), ly(std::max(0, fm.height() - em)),
                     ly(fm.leading()), lx(fm.averageCharWidth()), lx(fm.maxWidth()),
                     m_state.font.lfWeight ? m_state.font.lfWeight : FW_NORMAL};
    return TRUE;
}

// ---------------------------------------------------------------- clipping

int CQtDC::GetClipBox(RECT* r) const
{
    const QRegion clip = EffectiveClip();
    if (clip.isEmpty()) {
        *r = CRect();
        return NULLREGION;
    }
    const QRect b = clip.boundingRect();
    // Uses left + width because QRect::right() lies one pixel short of the excluded edge. The
    // corners are sorted after the conversion, since the mapping may flip an axis.
    POINT p[2] = {{b.left(), b.top()}, {b.left() + b.width(), b.top() + b.height()}};
    DPtoLP(p, 2);
    *r = CRect(std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y));
    return RegionKind(clip);
}

int CQtDC::IntersectClipRect(int l, int t, int r, int b)
{
    // The clip is stored in device pixels, so changing the mapping later does not move it.
    const QRegion rect(DevRect(l, t, r, b));
    m_appClip = m_appClip ? (*m_appClip & rect) : rect;
    ApplyClip();
    return RegionKind(EffectiveClip());
}

int CQtDC::SelectClipRect(const RECT* r)
{
    // Null removes the application's clip only; the base region, such as that of a paint event,
    // keeps limiting the drawing.
    if (!r)
        m_appClip.reset();
    else
        m_appClip = QRegion(DevRect(r->left, r->top, r->right, r->bottom));
    ApplyClip();
    return RegionKind(EffectiveClip());
}

int CQtDC::GetClipRects(std::vector<CRect>* out) const
{
    out->clear();
    const QRegion clip = EffectiveClip();
    // Gives the effective clip piece by piece in logical units, where GetClipBox reports just the
    // rectangle around it.
    for (const QRect& b : clip) {
        POINT p[2] = {{b.left(), b.top()}, {b.left() + b.width(), b.top() + b.height()}};
        DPtoLP(p, 2);
        out->emplace_back(std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
                          std::max(p[0].y, p[1].y));
    }
    return RegionKind(clip);
}

int CQtDC::SelectClipRects(const std::vector<CRect>& rects)
{
    // An empty list leaves an empty region, which clips everything away; this differs from
    // SelectClipRect with null, which lifts the clip.
    QRegion region;
    for (const CRect& r : rects)
        region += DevRect(r.left, r.top, r.right, r.bottom);
    m_appClip = region;
    ApplyClip();
    return RegionKind(EffectiveClip());
}

// ---------------------------------------------------------------- bitmaps

namespace {
// Shrinks a picture of lines on white so that no line is lost: each pixel of
// the result takes, of the pixels it stands for, the one farthest from white.
// A smoothing filter would leave a one-pixel line a faint grey or nothing.
QImage ShrinkKeepingLines(const QImage& source, QSize to)
{
    const QImage in = source.convertToFormat(QImage::Format_RGB32);
    const int sw = in.width(), sh = in.height(), tw = to.width(), th = to.height();
    // Distance from white: 765 is 3 * 255, so white gives 0 and black 765.
    const auto ink = [](QRgb c) { return 765 - qRed(c) - qGreen(c) - qBlue(c); };
    // Columns first: each source column belongs to exactly one column of the result.
    QImage narrow(tw, sh, QImage::Format_RGB32);
    for (int y = 0; y < sh; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        auto* into = reinterpret_cast<QRgb*>(narrow.scanLine(y));
        for (int x = 0; x < tw; ++x) {
            // The ranges meet without gap or overlap: 10 columns shrunk to 4 split at 0, 2, 5, 7
            // and 10. This needs a target no wider than the source, or a range would be empty. The
            // 64-bit product cannot overflow for large images.
            const int x0 = static_cast<int>(static_cast<long long>(x) * sw / tw);
            const int x1 = static_cast<int>(static_cast<long long>(x + 1) * sw / tw);
            QRgb best = from[x0];
            for (int k = x0 + 1; k < x1; ++k)
                if (ink(from[k]) > ink(best))
                    best = from[k];
            into[x] = best;
        }
    }
    QImage out(tw, th, QImage::Format_RGB32);
    for (int y = 0; y < th; ++y) {
        const int y0 = static_cast<int>(static_cast<long long>(y) * sh / th);
        const int y1 = static_cast<int>(static_cast<long long>(y + 1) * sh / th);
        auto* into = reinterpret_cast<QRgb*>(out.scanLine(y));
        // The first row of each range is the starting point, and pixels with more ink from the
        // following rows replace it. Working on the narrowed image gives the same ink as searching
        // each whole block, with less reading.
        std::memcpy(into, narrow.constScanLine(y0), static_cast<size_t>(tw) * sizeof(QRgb));
        for (int k = y0 + 1; k < y1; ++k) {
            const auto* row = reinterpret_cast<const QRgb*>(narrow.constScanLine(k));
            for (int x = 0; x < tw; ++x)
                if (ink(row[x]) > ink(into[x]))
                    into[x] = row[x];
        }
    }
    return out;
}
} // namespace

BOOL CQtDC::Blt(const QRect& dst, CDC* src, const QRect& srcRect, DWORD rop)
{
    if (!Ready())
        return FALSE;
    m_painter->save();
    m_painter->setClipRegion(EffectiveClip());
    // These operations need no source, so they come before src is looked at and work with a null
    // one.
    if (rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY) {
        const QBrush b = rop == BLACKNESS ? QBrush(Qt::black) : rop == WHITENESS ? QBrush(Qt::white) : MakeBrush(m_state.brush);
        m_painter->setCompositionMode(QPainter::CompositionMode_Source);
        m_painter->fillRect(dst, b);
        m_painter->restore();
        return TRUE;
    }
    if (rop == DSTINVERT) {
        // This mode inverts what is already there; the white passed to fillRect has no influence.
        m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
        m_painter->fillRect(dst, Qt::white);
        m_painter->restore();
        return TRUE;
    }
    bool ok = false;
    const QPainter::CompositionMode mode = RopMode(rop, &ok);
    auto* qs = dynamic_cast<CQtDC*>(src);
    // Each early return from here on restores the painter first, to balance the save at the top.
    if (!ok || !qs) {
        m_painter->restore();
        return FALSE;
    }
    m_painter->setCompositionMode(mode);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, m_stretchMode == HALFTONE);
    const QTransform toDevice = m_painter->deviceTransform();
    const QImage* img = qs->GetSourceImage();
    // The direct path needs a different surface, equal sizes and a painter that at most
    // translates; otherwise pixels could be overwritten before being read, or would need scaling.
    if (img && !SameSurface(*img) && dst.size() == srcRect.size() && toDevice.type() <= QTransform::TxTranslate) {
        // A pixel-for-pixel blit from another surface reads it in place;
        // past its bounds the source counts as black, as a copy would have it.
        const QRect inside = srcRect & img->rect();
        // Example: 10 source columns from x = -2 over an image 5 wide. Columns 0 to 4 are drawn
        // two pixels into the destination, and the 2 before and 3 after them count as black.
        const QPoint shift = dst.topLeft() - srcRect.topLeft();
        if (!inside.isEmpty())
            m_painter->drawImage(inside.topLeft() + shift, *img, inside);
        // These fills use the same raster mode as the picture, so the black clears the destination
        // with SRCCOPY and leaves it unchanged with SRCPAINT.
        if (inside != srcRect)
            for (const QRect& r : QRegion(dst) - QRegion(inside.translated(shift)))
                m_painter->fillRect(r, Qt::black);
        m_painter->restore();
        return TRUE;
    }
    // Pixels read while they are written would smear: a blit within one
    // surface takes a copy first, as does a stretch (its smoothing reads past
    // the source rectangle).
    QImage pixels;
    // A source without an image can still be a window, whose widget then renders the wanted part;
    // with neither, the blit fails.
    if (img)
        pixels = img->copy(srcRect);
    else if (qs->m_pSourceWidget)
        pixels = qs->m_pSourceWidget->grab(srcRect).toImage();
    else {
        m_painter->restore();
        return FALSE;
    }
    if (m_stretchMode == HALFTONE && toDevice.type() <= QTransform::TxScale && !pixels.isNull()) {
        // Shrunk on the device (a preview of a page), a line keeps at least one device pixel.
        const QRect onDevice = toDevice.mapRect(QRectF(dst)).toRect();
        // Taking the smaller value on each axis means ShrinkKeepingLines is never asked to
        // enlarge. A source 2000 wide shown on 200 device pixels is reduced to 200; one that
        // already fits goes on to the plain drawImage below.
        const QSize to(std::min(pixels.width(), onDevice.width()), std::min(pixels.height(), onDevice.height()));
        if (to != pixels.size() && to.width() > 0 && to.height() > 0) {
            pixels = ShrinkKeepingLines(pixels, to);
            // onDevice is already in device pixels, so the painter's own scale must not be applied
            // a second time; the restore brings the transform back.
            m_painter->resetTransform();
            m_painter->drawImage(onDevice, pixels);
            m_painter->restore();
            return TRUE;
        }
    }
    m_painter->drawImage(dst, pixels);
    m_painter->restore();
    return TRUE;
}

bool CQtDC::SameSurface(const QImage& image) const
{
    // Tells Blt when it would read the surface it is writing, which then needs a copy. The devType
    // test must come before the cast, which is valid only for a QImage.
    const QPaintDevice* device = m_painter ? m_painter->device() : nullptr;
    if (!device)
        return false;
    if (device == &image)
        return true;
    // Two images over one bitmap's bits are one surface too.
    return device->devType() == QInternal::Image &&
           static_cast<const QImage*>(device)->constBits() == image.constBits();
}

BOOL CQtDC::BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop)
{
    const QRect dst = DevRect(x, y, x + w, y + h);
    // Stays empty when src is not a CQtDC; operations without a source still work then, and Blt
    // refuses the others.
    QRect s;
    if (auto* qs = dynamic_cast<CQtDC*>(src)) {
        const QRect sr = qs->DevRect(xSrc, ySrc, xSrc + w, ySrc + h);
        // Same size in pixels as the destination, as the original copies pixel for pixel.
        s = QRect(sr.topLeft(), dst.size());
    }
    return Blt(dst, src, s, rop);
}

BOOL CQtDC::DrawBitmap(int x, int y, const CBitmap& bitmap)
{
    if (!Ready() || bitmap.Width() <= 0 || bitmap.Height() <= 0)
        return FALSE;
    // Wraps the bits without copying, which is enough because the drawing is done before this
    // returns.
    const QImage pixels(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                        bitmap.Width() * 4, QImage::Format_RGB32);
    m_painter->save();
    m_painter->setClipRegion(EffectiveClip());
    // The bitmap's size is taken as logical units, so 16 columns at a scale of 2 cover 32 device
    // pixels.
    m_painter->drawImage(DevRect(x, y, x + bitmap.Width(), y + bitmap.Height()), pixels);
    m_painter->restore();
    return TRUE;
}

BOOL CQtDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop)
{
    const QRect dst = DevRect(x, y, x + w, y + h);
    QRect s;
    // Unlike BitBlt, the source keeps its own size, and Blt scales when it differs from the
    // destination's.
    if (auto* qs = dynamic_cast<CQtDC*>(src))
        s = qs->DevRect(xSrc, ySrc, xSrc + wSrc, ySrc + hSrc);
    return Blt(dst, src, s, rop);
}

int CQtDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX: return m_dpiX;
    case LOGPIXELSY: return m_dpiY;
    case HORZRES: return m_width;
    case VERTRES: return m_height;
    // Size in millimetres from pixels and resolution: 1920 * 25.4 / 96 = 508. A resolution of 0
    // gives 0 instead of a division by zero.
    case HORZSIZE: return m_dpiX ? static_cast<int>(std::lround(m_width * 25.4 / m_dpiX)) : 0;
    case VERTSIZE: return m_dpiY ? static_cast<int>(std::lround(m_height * 25.4 / m_dpiY)) : 0;
    case BITSPIXEL: return 32;
    // The physical page size is reported while printing only; other DCs answer 0.
    case PHYSICALWIDTH: return m_bPrinting ? m_width : 0;
    case PHYSICALHEIGHT: return m_bPrinting ? m_height : 0;
    default: return 0;
    }
}

// ---------------------------------------------------------------- window DCs

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps{this, FALSE, {0, 0, 0, 0}}, m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    QWidget* w = pWnd ? pWnd->GetClientWidget() : nullptr;
    if (!w || w != g_paintWidget || !g_paintRegion)
        return; // outside its paint event nothing can be drawn
    // The unique_ptr owns this painter and m_painter merely points to it, so the base class must
    // not delete it.
    m_ownedPainter = std::make_unique<QPainter>(w);
    m_painter = m_ownedPainter.get();
    m_pDevice = w;
    m_pSourceWidget = w;
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    // The paint region becomes the base clip, so SelectClipRect(nullptr) cannot open up areas
    // outside the present repaint.
    m_baseClip = *g_paintRegion;
    ApplyClip();
    m_ps.rcPaint = FromQRect(g_paintRegion->boundingRect());
    // Erasing comes after the painter and clip are ready, because the WM_ERASEBKGND handler
    // receives this DC and may draw with it. Clearing the flag afterwards keeps the next CPaintDC
    // from erasing again without a new request.
    if (pWnd->m_bNeedErase) {
        m_ps.fErase = TRUE;
        pWnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(this)));
        pWnd->m_bNeedErase = FALSE;
    }
}

CPaintDC::~CPaintDC()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    // m_ownedPainter is destroyed before the base destructor runs EndPainter, so the pointer is
    // cleared to keep that call from touching a deleted painter.
    m_painter = nullptr;
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    if (QWidget* w = pWnd ? pWnd->GetClientWidget() : nullptr) {
        // No painter is made, so drawing calls return early. The DC serves to measure text, to
        // report the client area as its clip and to be the source of a blit, which grabs this
        // widget.
        m_pSourceWidget = w;
        m_baseClip = QRegion(0, 0, w->width(), w->height());
    }
}
