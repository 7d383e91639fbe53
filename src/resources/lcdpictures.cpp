/*
 * Produces pictures as pixel buffers in two ways: dials are drawn by computation, graph symbols
 * are decoded from XPM text held as an image resource. The first dial request renders all the
 * dials into a static array, and each request then copies one of them to the caller's bitmap. A
 * graph request turns its number into a resource id and passes the bytes to the XPM decoder, which
 * splits out the quoted strings, builds a palette and paints row by row. The loaders report a bad
 * number or a null target by returning FALSE.
 */
#include "resources/lcdpictures.h"

#include "platform/ui/resource.h"
#include "resources/property_ids.h"

#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kInk = 0x202020;
constexpr uint32_t kScale = 0x606060;
constexpr double kPi = 3.14159265358979323846;

// Distance of (px, py) from the segment a-b.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    // Projects the point onto the line, with t running from 0 at a to 1 at b. A segment of zero
    // length takes t = 0, which avoids the division and measures to a.
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    // Clamping measures points past an end to that end, which gives strokes round caps. For a =
    // (0,0), b = (10,0) and the point (13,4), t drops from 1.3 to 1 and the distance is 5.
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double qx = ax + t * dx - px, qy = ay + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

struct Segment {
    double ax, ay, bx, by, halfWidth;
    uint32_t color;
};

// The dial: a half ring with a tick at each of the 31 needle positions
// (longer every fifth), the needle and its hub.
void RenderDial(int position, CBitmap& bmp)
{
    bmp.CreateBitmap(DIAL_PICTURE_WIDTH, DIAL_PICTURE_HEIGHT);
    const double cx = DIAL_PICTURE_WIDTH / 2.0, cy = DIAL_PICTURE_HEIGHT - 10.0;
    const double ring = 90.0;
    std::vector<Segment> strokes;
    auto at = [&](int p, double r, double* x, double* y) {
        // Steps of 6 degrees: p = 0 gives pi (left), 15 gives pi/2 (up), 30 gives 0 (right). The
        // sine is subtracted below because y grows downward.
        const double a = kPi - p * kPi / 30.0;
        *x = cx + r * std::cos(a);
        *y = cy - r * std::sin(a);
    };
    for (int p = 0; p < DIAL_PICTURE_COUNT; ++p) {
        double x1, y1, x2, y2;
        at(p, ring - (p % 5 == 0 ? 12.0 : 6.0), &x1, &y1);
        at(p, ring, &x2, &y2);
        strokes.push_back({x1, y1, x2, y2, p % 5 == 0 ? 1.2 : 0.7, kScale});
    }
    double nx, ny;
    at(position, ring - 16.0, &nx, &ny);
    strokes.push_back({cx, cy, nx, ny, 1.6, kInk});
    for (int y = 0; y < DIAL_PICTURE_HEIGHT; ++y) {
        for (int x = 0; x < DIAL_PICTURE_WIDTH; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            uint32_t c = kWhite;
            const double r = std::hypot(px - cx, py - cy);
            if (py <= cy + 1 && std::fabs(r - ring) <= 1.2)
                c = kScale;
            // Later strokes overwrite earlier ones, so the needle, added last, lies on top.
            for (const Segment& s : strokes)
                if (SegmentDistance(px, py, s.ax, s.ay, s.bx, s.by) <= s.halfWidth)
                    c = s.color;
            if (r <= 5.0)
                c = kInk;
            bmp.SetPixel(x, y, Rgb32ToColorRef(c));
        }
    }
}

// The quoted strings of an XPM text, in order.
std::vector<std::string> QuotedLines(const char* text, size_t size)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < size) {
        if (text[i] != '"') {
            ++i;
            continue;
        }
        const size_t start = ++i;
        while (i < size && text[i] != '"')
            ++i;
        // A string with no closing quote is dropped.
        if (i >= size)
            break;
        out.emplace_back(text + start, i - start);
        ++i;
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

BOOL DecodeXpmPicture(const char* text, size_t size, CBitmap* out)
{
    if (!text || !out)
        return FALSE;
    const std::vector<std::string> lines = QuotedLines(text, size);
    if (lines.empty())
        return FALSE;
    int w = 0, h = 0, colors = 0, cpp = 0;
    // The header must promise one character per pixel and sane sizes, and the text must hold 1 +
    // colors + h strings. That makes the indexing of lines below valid.
    if (std::sscanf(lines[0].c_str(), "%d %d %d %d", &w, &h, &colors, &cpp) != 4 || cpp != 1 || w <= 0 ||
        h <= 0 || w > 4096 || h > 4096 || colors <= 0 || colors > 256 ||
        lines.size() < 1 + static_cast<size_t>(colors) + static_cast<size_t>(h))
        return FALSE;
    std::array<uint32_t, 256> palette{};
    // A pixel character that the colour table doesn't define comes out white.
    palette.fill(kWhite);
    for (int i = 0; i < colors; ++i) {
        const std::string& l = lines[1 + static_cast<size_t>(i)];
        const size_t c = l.find(" c ");
        if (l.empty() || c == std::string::npos)
            return FALSE;
        const std::string value = l.substr(c + 3);
        uint32_t rgb = kWhite;
        // "#FF8000" becomes 0xFF8000. Other values, such as "None" or a colour name, stay white,
        // while a bad hex digit rejects the picture.
        if (value.size() == 7 && value[0] == '#') {
            rgb = 0;
            for (size_t k = 1; k < 7; ++k) {
                const int d = HexDigit(value[k]);
                if (d < 0)
                    return FALSE;
                rgb = rgb << 4 | static_cast<uint32_t>(d);
            }
        }
        palette[static_cast<unsigned char>(l[0])] = rgb;
    }
    out->CreateBitmap(w, h);
    for (int y = 0; y < h; ++y) {
        const std::string& row = lines[1 + static_cast<size_t>(colors) + static_cast<size_t>(y)];
        // The target is already resized and partly painted here, so its content is of no use after
        // FALSE.
        if (static_cast<int>(row.size()) < w)
            return FALSE;
        for (int x = 0; x < w; ++x)
            out->SetPixel(x, y, Rgb32ToColorRef(palette[static_cast<unsigned char>(row[static_cast<size_t>(x)])]));
    }
    return TRUE;
}

BOOL LoadDialPicture(int position, CBitmap* out)
{
    if (!out || position < 0 || position >= DIAL_PICTURE_COUNT)
        return FALSE;
    // Drawn once, on first use.
    static std::once_flag once;
    static std::array<CBitmap, DIAL_PICTURE_COUNT> dials;
    // call_once makes concurrent first callers wait until all dials are drawn.
    std::call_once(once, [] {
        for (int p = 0; p < DIAL_PICTURE_COUNT; ++p)
            RenderDial(p, dials[static_cast<size_t>(p)]);
    });
    const CBitmap& src = dials[static_cast<size_t>(position)];
    out->CreateBitmap(src.Width(), src.Height());
    // Copies 4 bytes per pixel, 202 * 108 * 4 = 87264 in all, so the target must first be created
    // at the same size.
    std::memcpy(out->Bits(), src.Bits(), static_cast<size_t>(src.Width()) * static_cast<size_t>(src.Height()) * 4);
    return TRUE;
}

BOOL LoadGraphPicture(int number, CBitmap* out)
{
    if (!out || number < 0 || number >= kGraphSymbolCount)
        return FALSE;
    const ImageResource* img = AfxFindImage(kImageIcon, IDI_GRAPH_FIRST_SYMBOL + static_cast<UINT>(number));
    return img && DecodeXpmPicture(reinterpret_cast<const char*>(img->data), img->size, out);
}
