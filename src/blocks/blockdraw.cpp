// Block painting: pin stubs with their connection frames and inversion dots,
// parameter texts, body, the kind's symbol, the label above the body, the
// comment or I/O name and the selection handles. Every call creates its own
// pens, brushes and fonts and leaves the context as it found it.
#include "blocks/blockobj.h"
#include "blocks/connectors.h"
#include "blocks/drawhelpers.h"
#include "blocks/ladder.h"

#include <cmath>

namespace {

// Black is also a signal: CBlockObj::Draw takes a black colour argument to mean that inversion
// dots show no value.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLiveRed = RGB(255, 0, 0);
constexpr COLORREF kLiveBlue = RGB(0, 0, 255);
constexpr COLORREF kParamGreen = RGB(64, 128, 64);
constexpr COLORREF kBodyFill = RGB(255, 222, 140);
// Differs from the body fill by one step of green, so a clock face stands out by its outline
// rather than its fill.
constexpr COLORREF kClockFill = RGB(255, 223, 140);

// Painters centre their texts in this area at the block's top-left corner,
// whatever the block's real size.
constexpr int kSymbolWidth = 25;
constexpr int kSymbolHeight = 36;

constexpr int kLabelFontHeight = 12;
// Labels are centred by this width times their length, without measuring, so font and constant
// must change together.
constexpr int kLabelCharWidth = 6;

// The kinds of the function-block painter: the special functions up to the
// Modbus TCP blocks but the SoftKey (811), and the four late kinds.
constexpr int kFunctionPainterFirst = kUpDownCounterType, kFunctionPainterLast = kModbusTcpWriteType;
// The extended painter: Boolean function to CRC16.
constexpr int kExtendedPainterFirst = kBooleanType, kExtendedPainterLast = kCrc16Type;
// The NOT, NAND and NOR masks carry a bar over their sign.
constexpr int kBarredMaskFirst = kNotMaskType, kBarredMaskLast = kNorMaskType;

// Any nonzero value is red, negative ones included.
COLORREF LiveColor(int value) { return value != 0 ? kLiveRed : kLiveBlue; }

// "Arial" fixed pitch, default character set, TrueType precision.
void CreateArialFixed(CFont* font, int height, int width, int weight = FW_NORMAL)
{
    // The font object must still be empty, as it takes ownership of the handle made here.
    font->CreateFont(height, width, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, kOutTrueTypePrecision,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, u"Arial");
}

// "Arial" of the swiss family, ANSI character set, default precisions.
void CreateArialSwiss(CFont* font, int height, int width, int weight = FW_NORMAL)
{
    font->CreateFont(height, width, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, u"Arial");
}

// Selects a font for the scope of one painter step and puts the old one back.
class FontScope {
public:
    // The font must be declared before the scope. Locals are destroyed in reverse order, so the
    // old font is back in the context before this one is deleted.
    FontScope(CDC* dc, CFont* font) : m_dc(dc), m_old(dc->SelectObject(font)) {}
    ~FontScope() { m_dc->SelectObject(m_old); }
    // A copy would restore the old font twice, the second time perhaps in the middle of another
    // scope.
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    CDC* m_dc;
    CFont* m_old;
};

class PenScope {
public:
    // Owns its pen. The destructor body puts the old pen back before the member is destroyed, so a
    // selected pen is not deleted.
    PenScope(CDC* dc, int style, int width, COLORREF color) : m_dc(dc), m_pen(style, width, color)
    {
        m_old = dc->SelectObject(&m_pen);
    }
    ~PenScope() { m_dc->SelectObject(m_old); }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CPen* m_old;
};

// Drawing relative to a block's corners; x offsets from the left edge unless
// said otherwise.
struct Frame {
    // Edges in logical coordinates, with y growing downwards.
    int l, t, r, b;
    void Line(CDC* dc, CPoint a, CPoint z) const
    {
        dc->MoveTo(a);
        dc->LineTo(z);
    }
    // An open run of lines; the list needs at least one point, and a closed shape repeats its
    // first.
    void Poly(CDC* dc, std::initializer_list<CPoint> pts) const
    {
        auto it = pts.begin();
        dc->MoveTo(*it);
        for (++it; it != pts.end(); ++it)
            dc->LineTo(*it);
    }
    // T measures down from the top edge and B measures up from the bottom. In a block 36 high,
    // B(7, 33) is the same point as T(7, 3).
    CPoint T(int x, int dy) const { return {l + x, t + dy}; }
    CPoint B(int x, int dy) const { return {l + x, b - dy}; }
};

CSize Extent(CDC* dc, const CString& text) { return dc->GetTextExtent(text); }

// Centred in the 25 x 36 symbol area.
void TextCentred(CDC* dc, const Frame& f, const CString& text)
{
    const CSize sz = Extent(dc, text);
    // A text 15 wide and 12 high starts at x = 5 + 1 = 6 and y = 12 from the corner. A text wider
    // than 25 moves out to the left instead of being cut.
    dc->TextOut(f.l + (kSymbolWidth - sz.cx) / 2 + 1, f.t + (kSymbolHeight - sz.cy) / 2, text);
}

// Upper and lower texts of the function-block symbols.
void TextUpper(CDC* dc, const Frame& f, const CString& text)
{
    const CSize sz = Extent(dc, text);
    // Centred in the upper 18 of the 36 rows: a text 12 high starts 3 below the top.
    dc->TextOut(f.l + (kSymbolWidth - sz.cx) / 2 + 1, f.t + (18 - sz.cy) / 2, text);
}

void TextLower(CDC* dc, const Frame& f, const CString& text)
{
    const CSize sz = Extent(dc, text);
    // The band runs from 13 to 31 below the top and so overlaps the upper one by five rows; a text
    // 12 high starts at 16.
    dc->TextOut(f.l + (kSymbolWidth - sz.cx) / 2 + 2, f.t + 13 + (18 - sz.cy) / 2, text);
}

// A point of an ellipse's outline on the ray from its centre through p.
CPoint EllipseRadialPoint(const CRect& box, CPoint p)
{
    // Kept in doubles so that a box of odd width has its true centre, such as 7.5 for 3 to 12.
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double a = (box.right - box.left) / 2.0, b = (box.bottom - box.top) / 2.0;
    const double dx = p.x - cx, dy = p.y - cy;
    // Says how many times farther out than the outline p lies. For a box from 0 to 10 and p = (20,
    // 5), dx is 15 and n is 3, so the result is 5 + 15 / 3 = 10, the point (10, 5).
    const double n = std::sqrt((dx / a) * (dx / a) + (dy / b) * (dy / b));
    // A flat box or a point on the centre has no ray, so the centre itself is returned.
    if (a <= 0 || b <= 0 || n == 0)
        return CPoint(static_cast<int>(cx), static_cast<int>(cy));
    return CPoint(static_cast<int>(std::lround(cx + dx / n)), static_cast<int>(std::lround(cy + dy / n)));
}

// An arc joined to the current point: a line to the arc's start, the arc,
// and the current point left at its end. The surface draws arcs
// counter-clockwise; a clockwise arc is the same curve with its ends swapped.
void ArcTo(CDC* dc, const CRect& box, CPoint from, CPoint to, bool clockwise)
{
    // The end points given need only show a direction. Both are moved onto the outline first, so
    // that the joining line and the next stroke meet the arc exactly.
    const CPoint start = EllipseRadialPoint(box, from), end = EllipseRadialPoint(box, to);
    dc->LineTo(start);
    if (clockwise)
        dc->Arc(box.left, box.top, box.right, box.bottom, to.x, to.y, from.x, from.y);
    else
        dc->Arc(box.left, box.top, box.right, box.bottom, from.x, from.y, to.x, to.y);
    // Arc neither starts from the current point nor moves it, so the point is set by hand for
    // whatever follows.
    dc->MoveTo(end);
}

// ------------------------------------------------------------------ labels

struct RangeName {
    // Numbers are shown relative to first, so the first element of a range has offset 0.
    const char16_t* prefix;
    int first;
};

// Prefixes of the connector types 600..613 and the first number of each range.
const RangeName kConnectorNames[14] = {
    {u"I", 100},  {u"C", 1280},  {u"S", 1000},    {u"lo", 1870},   {u"hi", 2900},  {u"Q", 600},    {u"X", 4800},
    {u"M", 1316}, {u"AI", 4000}, {u"AQ", 4230},   {u"AM", 4288},   {u"F", 1300},   {u"RM", 23000}, {u"RAM", 24000},
};

CString FunctionBlockSuffix(const CBlockObj& b)
{
    // The leading space belongs to the suffix, so an unnamed block gets a label without a trailing
    // blank.
    return b.m_strName.IsEmpty() ? CString() : CString(u" ") + b.m_strName;
}

// Builds the label from the element a contact or coil refers to. The table has one entry for each
// type from 700 to 705; the band of the reference number rewrites the entries of the types that
// may refer to it, and at the end only the block's own entry is read. A type not named for a band
// keeps its default prefix and first number.
CString LadderLabel(const CBlockObj& b, IBlockDocument* doc)
{
    struct Entry {
        CString prefix;
        int first;
    } e[6] = {{u"I", 100}, {u"I", 100}, {u"AI", 4000}, {u"Q", 600}, {u"Q", 600}, {u"AQ", 4230}};
    // Zero stands for a plain number; any other value splits the offset into a group and a
    // position within it.
    int divisor = 0;
    int m = b.m_nRefNumber;
    // The types must lie in 700 to 705, because they index the table directly.
    auto set = [&e](std::initializer_list<int> types, const char16_t* prefix, int first) {
        for (int t : types) {
            e[t - 700].prefix = prefix;
            e[t - 700].first = first;
        }
    };
    auto setPrefix = [&e](std::initializer_list<int> types, const char16_t* prefix) {
        for (int t : types)
            e[t - 700].prefix = prefix;
    };
    // The number of the element a contact refers to through a coil or a
    // ladder analog output; a missing element gives no label at all.
    auto referenced = [doc](int number, int* out) {
        // Looks up the referring element and takes its own reference number. This is a single
        // step: the number found is not followed further.
        CBlockObj* target = doc ? doc->GetBlockByNumber(number) : nullptr;
        if (!target)
            return false;
        *out = target->m_nRefNumber;
        return true;
    };

    // Each band runs from its first number up to the band above it.
    if (m >= kRetentiveAnalogFlagFirst) {
        set({702, 705}, u"RAM", kRetentiveAnalogFlagFirst);
    } else if (m >= kRetentiveFlagFirst) {
        set({700, 701, 703, 704}, u"RM", kRetentiveFlagFirst);
    } else if (m >= kLadderAnalogOutputFirst) {
        // The number is passed by value and overwritten only on success, so m can be both input
        // and result. From here on m is the number behind the analog output, and the offset is
        // taken from that.
        if (!referenced(m, &m))
            return CString();
        if (InRange(m, kAnalogFlagFirst, kAnalogFlagLast))
            set({702}, u"AM", kAnalogFlagFirst);
        else if (InRange(m, kAnalogOutputFirst, kAnalogOutputLast)) {
            set({702}, u"AQ", kAnalogOutputFirst);
            // The divisor is set here as well, because the branch for plain analog outputs further
            // down is no longer reached.
            divisor = 4;
        }
    } else if (m >= kCoilFirst) {
        // As with the analog output, a contact on a coil shows what the coil drives, not the
        // coil's own number.
        if (!referenced(m, &m))
            return CString();
        if (InRange(m, kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast))
            set({702, 705}, u"RAM", kRetentiveAnalogFlagFirst);
        else if (InRange(m, kRetentiveFlagFirst, kRetentiveFlagLast))
            set({700, 701, 703, 704}, u"RM", kRetentiveFlagFirst);
        else if (InRange(m, kFlagFirst, kFlagLast))
            set({700, 701}, u"M", kFlagFirst);
        else if (InRange(m, kOutputFirst, kOutputLast)) {
            set({700, 701}, u"Q", kOutputFirst);
            // Flags and retentive flags keep a divisor of 0 and are numbered straight through;
            // only outputs are split into groups of 16.
            divisor = 16;
        }
    } else if (m >= kFunctionBlockFirst) {
        set({700, 701, 702}, u"B", kFunctionBlockFirst);
    } else if (m >= kOpenConnectorFirst) {
        set({703, 704}, u"X", kOpenConnectorFirst);
    } else if (m >= kAnalogFlagFirst) {
        set({702, 705}, u"AM", kAnalogFlagFirst);
    } else if (m >= kAnalogOutputFirst) {
        set({702, 705}, u"AQ", kAnalogOutputFirst);
        // This and the divisors below match the group sizes BlockLabel uses for the connector of
        // the same kind, so both show the same name.
        divisor = 4;
    } else if (m >= kAnalogInputFirst) {
        set({702}, u"AI", kAnalogInputFirst);
        divisor = 8;
    } else if (m >= kStatusHighFirst) {
        // Only the prefix changes, since the formatting below prints these two bands without a
        // number.
        setPrefix({700, 701}, u"High");
    } else if (m >= kStatusLowFirst) {
        setPrefix({700, 701}, u"Low");
    } else if (m >= kFlagFirst) {
        set({700, 701, 703, 704}, u"M", kFlagFirst);
    } else if (m >= kFunctionKeyFirst) {
        set({700, 701}, u"F", kFunctionKeyFirst);
    } else if (m >= kShiftBitFirst) {
        set({700, 701}, u"S", kShiftBitFirst);
        divisor = 16;
    } else if (m >= kOutputFirst) {
        set({700, 701, 703, 704}, u"Q", kOutputFirst);
        divisor = 16;
    } else if (m >= kInputFirst) {
        set({700, 701}, u"I", kInputFirst);
        divisor = 32;
    }

    // Valid only for types 700 to 705; BlockLabel checks the ladder range before calling.
    const Entry& own = e[b.m_nType - 700];
    CString s;
    if (divisor != 0) {
        // Offset 17 with a divisor of 16 gives group 1 and position 1: "Q101" for an output,
        // "S1.1" for a shift register bit. The position has two digits except in the dotted form.
        const int n = m - own.first;
        s.Format(InRange(m, kShiftBitFirst, kShiftBitLast) ? u"%s%d.%d" : u"%s%d%02d", own.prefix.GetString(),
                 n / divisor, n % divisor);
    } else if (InRange(m, kStatusLowFirst, kStatusHighLast)) {
        s = own.prefix;
    } else {
        s.Format(u"%s%d", own.prefix.GetString(), m - own.first);
    }
    return s;
}

// A kind outside the ranges tested here gets an empty label.
CString BlockLabel(const CBlockObj& b, IBlockDocument* doc)
{
    const int t = b.m_nType;
    CString s;
    if (InRange(t, kLogicTypeFirst, kTimeBandLast) || InRange(t, kSpecialTypeFirst, kSpecialTypeLast)) {
        // Number 9012 of a block named Pump gives "B0012 Pump".
        s.Format(u"B%04d%s", b.m_nNumber - 9000, FunctionBlockSuffix(b).GetString());
    } else if (t == kDataLogType) {
        // Data logs count from 8950, so number 8951 is "L1".
        s.Format(u"L%d%s", b.m_nNumber - 8950, FunctionBlockSuffix(b).GetString());
    } else if (InRange(t, kConnectorTypeFirst, kConnectorTypeLast)) {
        // The table is indexed by type minus 600 and has to stay in the order of the type numbers.
        const RangeName& r = kConnectorNames[t - 600];
        const int n = b.m_nNumber - r.first;
        switch (t) {
        // Input 137 has offset 37, which is group 1 and position 5, so the label reads "I105".
        case kInputType: s.Format(u"%s%d%02d", r.prefix, n / 32, n % 32); break;
        case kOutputType: s.Format(u"%s%d%02d", r.prefix, n / 16, n % 16); break;
        case kAnalogInputType: s.Format(u"%s%d%02d", r.prefix, n / 8, n % 8); break;
        case kAnalogOutputType: s.Format(u"%s%d%02d", r.prefix, n / 4, n % 4); break;
        // Number 1019 has offset 19 and reads "S1.3".
        case kShiftBitType: s.Format(u"%s%d.%d", r.prefix, n / 16, n % 16); break;
        // The remaining connectors count straight through: flag 1319 is offset 3, "M3".
        default: s.Format(u"%s%d", r.prefix, n); break;
        }
    } else if (InRange(t, kLadderTypeFirst, kLadderTypeLast)) {
        s = LadderLabel(b, doc);
    }
    return s;
}

// ------------------------------------------------------------------ symbols

void PaintConnector(CDC* dc, const CBlockObj& b)
{
    CFont font;
    // The prefixes RM and RAM get smaller, narrower letters than the others.
    if (b.m_nType == kRetentiveFlagType || b.m_nType == kRetentiveAnalogFlagType)
        CreateArialSwiss(&font, 12, 5);
    else
        CreateArialSwiss(&font, 14, 8);
    FontScope fs(dc, &font);
    const CString text = kConnectorNames[b.m_nType - 600].prefix;
    const CSize sz = Extent(dc, text);
    // Connectors are centred in their real size, not in the 25 x 36 area the other painters use.
    // Only the prefix stands in the body; the number is in the label above it.
    dc->TextOut(b.m_ptPos.x + (b.m_size.cx - sz.cx) / 2, b.m_ptPos.y + (b.m_size.cy - sz.cy) / 2, text);
}

// Left part of a ladder contact: input stroke, output stroke, the two plates.
void ContactStrokes(CDC* dc, const Frame& f, int rightPlateWidth)
{
    // The strokes run 18 below the top, half of the 36 rows, while the plates reach the real
    // bottom edge.
    f.Line(dc, f.T(0, 18), f.T(8, 18));
    f.Line(dc, f.T(16, 18), f.T(26, 18));
    f.Line(dc, f.T(8, 0), CPoint(f.l + 8, f.b));
    // Selected only now, so that the width applies to the right plate alone and the strokes and
    // the left plate keep the caller's pen.
    PenScope ps(dc, PS_SOLID, rightPlateWidth, kBlack);
    f.Line(dc, f.T(16, 0), CPoint(f.l + 16, f.b));
}

void AnalogDot(CDC* dc, const Frame& f)
{
    CBrush brush(kBodyFill);
    CBrush* old = dc->SelectObject(&brush);
    // The left side is fixed and the right side follows the block's edge, so the dot widens with
    // the block.
    dc->Ellipse(f.l + 18, f.t + 2, f.r, f.t + 8);
    dc->SelectObject(old);
}

void CoilParentheses(CDC* dc, const Frame& f)
{
    CFont font;
    // The parentheses are tall, narrow letters, so their shape comes from the font and does not
    // follow the block's height.
    CreateArialSwiss(&font, 32, 8);
    FontScope fs(dc, &font);
    dc->TextOut(f.l + 4, f.t, CString(u"("));
    dc->TextOut(f.r - 8, f.t, CString(u")"));
}

void PaintLadder(CDC* dc, const CBlockObj& b, const Frame& f)
{
    const int h = b.m_size.cy;
    switch (b.m_nType) {
    case kMakeContactType: ContactStrokes(dc, f, 1); break;
    case kBreakContactType:
        ContactStrokes(dc, f, 1);
        // The slash leans between the two plates, from 14 at the top to 10 at the bottom, and
        // marks the contact as normally closed.
        f.Line(dc, f.T(14, 0), CPoint(f.l + 10, f.b));
        break;
    case kAnalogContactType:
        ContactStrokes(dc, f, 2);
        AnalogDot(dc, f);
        break;
    case kRelayCoilType:
    case kInvertedOutputType:
        f.Line(dc, f.T(0, 18), f.T(6, 18));
        CoilParentheses(dc, f);
        // The slash leaves a fifth of the height free at each end: in a block 36 high it runs from
        // 7 below the top to 7 above the bottom.
        if (b.m_nType == kInvertedOutputType)
            f.Line(dc, CPoint(f.r - 10, f.t + h / 5), CPoint(f.l + 10, f.b - h / 5));
        break;
    case kLadderAnalogOutputType: {
        {
            // The thick pen ends with the inner braces, so the dot that follows is outlined with
            // the thin one.
            PenScope ps(dc, PS_SOLID, 2, kBlack);
            f.Line(dc, f.T(-1, 18), f.T(6, 18));
        }
        AnalogDot(dc, f);
        CoilParentheses(dc, f);
        break;
    }
    default: break;
    }
}

// Works in two passes: the first picks the text, which must be measured before the second can
// place it and fit a bar to its width.
void PaintLogic(CDC* dc, const CBlockObj& b, const Frame& f)
{
    CFont font;
    CreateArialFixed(&font, 14, 8);
    FontScope fs(dc, &font);
    CString text;
    switch (b.m_nType) {
    case kAndType:
    case kNandType: text = u"&"; break;
    case kAndEdgeType: text = u"\u2191&"; break;
    case kNandEdgeType: text = u"\u2193&"; break;
    case kOrType:
    case kNorType: text = u"\u22671"; break;
    case kXorType: text = u"=1"; break;
    case kNotType: text = u"1"; break;
    // Other kinds leave here, before an empty text is measured and placed.
    default: return;
    }
    const CSize sz = Extent(dc, text);
    const int x0 = f.l + (kSymbolWidth - sz.cx) / 2, y0 = f.t + (kSymbolHeight - sz.cy) / 2;
    // The bar marks negation and lies one unit above the text's cell.
    auto overbar = [&](int from, int to) { f.Line(dc, CPoint(from, y0 - 1), CPoint(to, y0 - 1)); };
    switch (b.m_nType) {
    case kAndType:
    case kXorType: dc->TextOut(x0 + 2, y0, text); break;
    case kAndEdgeType: dc->TextOut(x0, y0, text); break;
    case kOrType: dc->TextOut(x0, y0 - 2, text); break;
    case kNandType:
    case kNotType:
        overbar(x0, x0 + sz.cx);
        dc->TextOut(x0, y0, text);
        break;
    case kNandEdgeType:
        // The bar is drawn in from both ends of the measured width, unlike the full-width bar of
        // NAND and NOT above.
        overbar(x0 + 2, x0 + sz.cx - 1);
        dc->TextOut(x0, y0, text);
        break;
    case kNorType:
        overbar(x0 + 3, x0 + sz.cx - 2);
        dc->TextOut(x0, y0, text);
        break;
    default: break;
    }
}

// The hands' centre is passed as twice its x offset, which is left + right. A face from 7 to 18
// takes 25: with the block at 100 that is 225 / 2 = 112. Changing left or right means changing
// handsX2 too.
void ClockFace(CDC* dc, const Frame& f, int left, int right, int handsX2)
{
    CBrush brush(kClockFill);
    CBrush* old = dc->SelectObject(&brush);
    dc->Ellipse(f.l + left, f.t + 4, f.l + right, f.t + 18);
    dc->SelectObject(old);
    // The 22 is likewise the sum of the face's top and bottom, 4 + 18, and gives a centre 11 below
    // the block's top.
    const CPoint c((2 * f.l + handsX2) / 2, (2 * f.t + 22) / 2);
    f.Line(dc, c, CPoint(c.x, c.y - 5));
    f.Line(dc, c, CPoint(c.x + 5, c.y));
}

// The generator arrow of the pulse and random generators.
void GeneratorArrow(CDC* dc, const Frame& f)
{
    // The line turns back from its right end to form the upper half of the arrowhead; the second
    // line adds the lower half.
    f.Poly(dc, {f.B(7, 30), f.B(22, 30), f.B(14, 33)});
    f.Line(dc, f.B(19, 30), f.B(14, 27));
}

void PaintTime(CDC* dc, const CBlockObj& b, const Frame& f)
{
    // All fonts are declared before the scopes that select them, so they are destroyed after those
    // scopes; just the base font is created for each kind, the others where needed.
    CFont base, small, wt, star;
    CreateArialSwiss(&base, 10, 4);
    FontScope fs(dc, &base);
    // Measures with the font selected at the moment of the call, so a caller that wants smaller
    // letters selects them around it. The text ends one unit above the bottom edge.
    auto bottomText = [&](const CString& text) {
        const CSize sz = Extent(dc, text);
        dc->TextOut(f.l + (kSymbolWidth - sz.cx) / 2 + 1, f.b - sz.cy - 1, text);
    };
    // Centres the text in rows 18 to 36, leaving the upper half free for a clock face or a trace.
    auto lowerHalfText = [&](const CString& text) {
        const CSize sz = Extent(dc, text);
        dc->TextOut(f.l + (kSymbolWidth - sz.cx) / 2 + 1, f.t + 18 + (18 - sz.cy) / 2, text);
    };
    // The block's width; traces that use it keep their right end at a fixed distance from the
    // right edge.
    const int R = f.r - f.l;
    switch (b.m_nType) {
    case kOnDelayType:
        bottomText(u"ON-D");
        f.Line(dc, f.B(7, 22), f.B(7, 33));
        f.Line(dc, f.B(7, 33), f.B(4, 29));
        f.Line(dc, f.B(7, 33), f.B(10, 29));
        // The arrow above points up and the trace steps from low to high; the off-delay has both
        // the other way round.
        f.Poly(dc, {f.B(5, 15), f.B(15, 15), f.B(15, 23), f.B(25, 23)});
        break;
    case kOffDelayType:
        bottomText(u"OFF-D");
        f.Line(dc, f.B(7, 33), f.B(7, 27));
        f.Line(dc, f.B(7, 27), f.B(4, 31));
        f.Line(dc, f.B(7, 27), f.B(10, 31));
        f.Poly(dc, {f.B(5, 23), f.B(15, 23), f.B(15, 15), f.B(25, 15)});
        break;
    case kOnOffDelayType: {
        // The longer caption needs smaller letters than the base font gives.
        CreateArialSwiss(&small, 9, 3);
        {
            FontScope s(dc, &small);
            bottomText(u"ON/OFF");
        }
        // Heads at both ends of the shaft join the arrows of the two simple delays.
        f.Line(dc, f.B(9, 22), f.B(9, 33));
        f.Line(dc, f.B(9, 33), f.B(6, 29));
        f.Line(dc, f.B(9, 33), f.B(12, 29));
        f.Line(dc, f.B(9, 22), f.B(6, 26));
        f.Line(dc, f.B(9, 22), f.B(12, 26));
        // The two traces share the base line: one steps up at 21, the other at 15, and both reach
        // the same upper level.
        f.Poly(dc, {f.B(9, 15), f.B(21, 15), f.B(21, 23)});
        f.Poly(dc, {f.B(15, 15), f.B(15, 23), f.B(25, 23)});
        break;
    }
    case kRetentiveOnDelayType: {
        CreateArialSwiss(&small, 9, 3);
        {
            FontScope s(dc, &small);
            bottomText(u"R-ON-D");
        }
        f.Line(dc, f.B(9, 22), f.B(9, 31));
        f.Line(dc, f.B(9, 31), f.B(6, 25));
        f.Line(dc, f.B(9, 31), f.B(12, 25));
        // The last point turns back from the end of the trace to draw half an arrowhead; the next
        // line draws the other half.
        f.Poly(dc, {f.B(9, 15), f.B(12, 15), f.B(12, 23), f.B(21, 23), f.B(15, 26)});
        f.Line(dc, f.B(21, 23), f.B(15, 20));
        break;
    }
    case kWipingRelayType:
        bottomText(u"W-R");
        // The upper trace is high from 6 to 8 short of the right edge, while the lower one falls
        // again after 4 units.
        f.Poly(dc, {f.T(2, 13), f.T(6, 13), f.T(6, 6), f.T(R - 8, 6), f.T(R - 8, 13), f.T(R - 2, 13)});
        f.Poly(dc, {f.T(2, 21), f.T(6, 21), f.T(6, 15), f.T(10, 15), f.T(10, 21), f.T(R - 8, 21)});
        break;
    case kEdgeWipingRelayType:
        bottomText(u"ETWR");
        f.Poly(dc, {f.T(2, 12), f.T(6, 12), f.T(6, 5), f.T(R - 8, 5), f.T(R - 8, 12), f.T(R - 2, 12)});
        // Two short strokes at the top of the rising edge make it an arrow, the difference from
        // the plain wiping relay.
        f.Line(dc, f.T(6, 5), f.T(2, 10));
        f.Line(dc, f.T(6, 5), f.T(10, 10));
        f.Poly(dc, {f.T(2, 22), f.T(6, 22), f.T(6, 16), f.T(R - 6, 16), f.T(R - 6, 22), f.T(R - 2, 22)});
        break;
    case kAsyncPulseGeneratorType: {
        bottomText(u"A-P-G");
        GeneratorArrow(dc, f);
        // A pulse train between B-15 and B-24, starting and ending low.
        const int edges[8] = {4, 7, 10, 12, 15, 18, 21, 23};
        dc->MoveTo(f.B(2, 15));
        bool low = true;
        // At each edge the first line runs along the present level and the second goes up or down.
        // Eight edges make four pulses and end low, so the closing line stays level; an odd number
        // of edges would slant it.
        for (int x : edges) {
            dc->LineTo(f.B(x, low ? 15 : 24));
            low = !low;
            dc->LineTo(f.B(x, low ? 15 : 24));
        }
        dc->LineTo(f.B(25, 15));
        break;
    }
    case kRandomGeneratorType:
        bottomText(u"R-G");
        GeneratorArrow(dc, f);
        f.Poly(dc, {f.B(7, 15), f.B(11, 15), f.B(11, 24), f.B(15, 24), f.B(15, 15), f.B(19, 15)});
        break;
    case kStairwayLightingType: TextCentred(dc, f, u"S-L-S"); break;
    case kMultipleFunctionSwitchType: TextCentred(dc, f, u"M-F-S"); break;
    case kWeeklyTimerType:
    case kYearlyTimerType: {
        wt.CreateFont(11, 5, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, kOutTrueTypePrecision, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, FIXED_PITCH, u"");
        {
            FontScope s(dc, &wt);
            lowerHalfText(b.m_nType == kWeeklyTimerType ? u"W-T" : u"Y-T");
        }
        // 25 is 7 + 18, the doubled centre ClockFace asks for.
        ClockFace(dc, f, 7, 18, 25);
        break;
    }
    case kAstronomicalClockType: {
        lowerHalfText(u"AC");
        CreateArialSwiss(&star, 20, 12);
        {
            FontScope s(dc, &star);
            dc->TextOut(f.l + 1, f.t + 4, CString(u"*"));
        }
        // The face is moved right to make room for the star; 37 is again the sum of its two sides,
        // 13 and 24.
        ClockFace(dc, f, 13, 24, 37);
        break;
    }
    case kStopwatchType:
        lowerHalfText(u"SW");
        // A single pulse at the left, clear of the clock face that begins at 13.
        f.Poly(dc, {f.T(2, 14), f.T(5, 14), f.T(5, 5), f.T(8, 5), f.T(8, 14), f.T(11, 14)});
        ClockFace(dc, f, 13, 24, 37);
        break;
    default: break;
    }
}

// Two pulses of equal shape, 3 wide and 7 high, one fixed to each side. With a width of 25 they
// stand at 6 to 9 and 16 to 19.
void TwoPulses(CDC* dc, const Frame& f, int R)
{
    f.Poly(dc, {f.B(3, 7), f.B(6, 7), f.B(6, 14), f.B(9, 14), f.B(9, 7), f.B(R - 9, 7), f.B(R - 9, 14), f.B(R - 6, 14),
                f.B(R - 6, 7), f.B(R - 3, 7)});
}

void PaintFunction(CDC* dc, const CBlockObj& b, const Frame& f)
{
    // Declared before its scope and selected for the whole painter; kinds with longer words go
    // through withFont instead.
    CFont base;
    CreateArialSwiss(&base, 11, 7);
    FontScope fs(dc, &base);
    const int R = f.r - f.l;
    const CString analogOut = u"A\u2192";
    // The font exists only during the call, so the painting has to happen inside the function
    // passed in. The scope ends before the font is deleted.
    auto withFont = [dc](int h, int w, auto&& paint) {
        CFont font;
        CreateArialSwiss(&font, h, w);
        FontScope s(dc, &font);
        paint();
    };
    // "Ax" with its x0/y0 of the analog filter, max/min and average symbols.
    auto ax = [&](int* x0, int* y0, CSize* sz) {
        const CString text = u"Ax";
        *sz = Extent(dc, text);
        *x0 = f.l + (kSymbolWidth - sz->cx) / 2;
        *y0 = f.t + (kSymbolHeight - sz->cy) / 2;
        // Drawn two units below the centre to leave room for the mark above, but the coordinates
        // returned are those before this shift; callers place their marks from them.
        dc->TextOut(*x0, *y0 + 2, text);
    };
    switch (b.m_nType) {
    case kUpDownCounterType: {
        const CString arrow = u"\u2191";
        dc->TextOut(f.l + 1, f.t + (18 - Extent(dc, arrow).cy) / 2, arrow);
        const CString ud = u"U/D";
        const CSize sz = Extent(dc, ud);
        dc->TextOut(f.l + (kSymbolWidth - sz.cx) / 2 + 1, f.t + 18 + (18 - sz.cy) / 2, ud);
        break;
    }
    case kHoursCounterType: TextCentred(dc, f, u"H-C"); break;
    case kLatchingRelayType: TextCentred(dc, f, u"L-R"); break;
    case kPulseRelayType: TextCentred(dc, f, u"P-R"); break;
    case kMessageTextType: TextCentred(dc, f, u"Text"); break;
    case kShiftRegisterType: TextCentred(dc, f, u">>"); break;
    case kModbusReadType: TextCentred(dc, f, u"MR"); break;
    case kModbusWriteType: TextCentred(dc, f, u"MW"); break;
    case kThresholdTriggerType:
        f.Poly(dc, {f.B(3, 22), f.B(10, 29), f.B(13, 26), f.B(16, 29), f.B(23, 22)});
        f.Poly(dc, {f.B(3, 9), f.B(8, 9), f.B(8, 18), f.B(R - 8, 18), f.B(R - 8, 9), f.B(R - 3, 9)});
        break;
    case kAnalogComparatorType:
        f.Line(dc, f.B(4, 22), f.B(13, 22));
        f.Poly(dc, {f.B(4, 22), f.B(9, 31), f.B(14, 22)});
        dc->TextOut(f.l + 15, f.b - 31, CString(u"A"));
        f.Poly(dc, {f.B(1, 9), f.B(5, 9), f.B(5, 18), f.B(19, 18), f.B(19, 9), f.B(23, 9)});
        break;
    case kAnalogThresholdTriggerType:
        f.Line(dc, f.B(7, 22), f.B(14, 29));
        dc->TextOut(f.l + 15, f.b - 31, CString(u"A"));
        f.Poly(dc, {f.B(2, 9), f.B(7, 9), f.B(7, 18), f.B(R - 7, 18), f.B(R - 7, 9), f.B(R - 2, 9)});
        break;
    case kAnalogAmplifierType: {
        const CSize sz = Extent(dc, analogOut);
        dc->TextOut(f.l + (kSymbolWidth - sz.cx) / 2 + 2, f.t + (kSymbolHeight - sz.cy) / 2, analogOut);
        break;
    }
    case kAnalogWatchdogType: {
        // The first arc goes clockwise over the top of the left box, the second counter-clockwise
        // through the bottom of the right one. They meet at x = 12 and together make a wave with a
        // crest and a trough.
        dc->MoveTo(f.T(3, 12));
        ArcTo(dc, CRect(f.l + 3, f.t + 6, f.l + 12, f.t + 18), f.T(3, 14), f.T(12, 12), true);
        ArcTo(dc, CRect(f.l + 12, f.t + 6, f.r - 3, f.t + 18), f.T(12, 12), f.T(R - 3, 9), false);
        TwoPulses(dc, f, R);
        break;
    }
    case kAnalogDifferentialTriggerType:
        f.Line(dc, f.B(7, 22), f.B(16, 22));
        f.Poly(dc, {f.B(7, 22), f.B(12, 31), f.B(17, 22)});
        f.Poly(dc, {f.B(1, 9), f.B(5, 9), f.B(5, 18), f.B(19, 18), f.B(19, 9), f.B(22, 9)});
        break;
    case kMathInstructionType:
        TextUpper(dc, f, u"+=");
        TextLower(dc, f, analogOut);
        break;
    case kAnalogMuxType:
        // Four short lines, then two, then one show many inputs narrowing to a single output.
        for (int y : {6, 8, 10, 12})
            f.Line(dc, f.T(4, y), f.T(9, y));
        f.Line(dc, f.T(11, 7), f.T(15, 7));
        f.Line(dc, f.T(11, 11), f.T(15, 11));
        f.Line(dc, f.T(16, 9), f.T(21, 9));
        TextLower(dc, f, analogOut);
        break;
    case kAnalogRampType:
        f.Poly(dc, {f.B(3, 25), f.B(7, 30), f.B(10, 30), f.B(10, 25), f.B(20, 25)});
        TextLower(dc, f, analogOut);
        break;
    case kPiControllerType:
        f.Poly(dc, {f.B(3, 25), f.B(7, 30), f.B(10, 27), f.B(18, 27)});
        TextLower(dc, f, analogOut);
        break;
    case kPwmType:
        dc->TextOut(f.l + 6, f.b - 29, CString(u"~"));
        f.Poly(dc, {f.B(16, 22), f.B(23, 22), f.B(19, 26)});
        f.Line(dc, f.B(23, 22), f.B(19, 18));
        TwoPulses(dc, f, R);
        break;
    case kAnalogFilterType: {
        int x0, y0;
        CSize sz;
        ax(&x0, &y0, &sz);
        // The marks are tied to the measured text position and not to the block, so they follow
        // the letters if the font changes.
        f.Poly(dc, {CPoint(x0 + 1, y0 + 2), CPoint(x0 + 1, y0 - 1), CPoint(x0 + 4, y0 - 4)});
        f.Line(dc, CPoint(x0 + 5, y0 - 4), CPoint(x0 + 10, y0 - 4));
        break;
    }
    case kMaxMinType: {
        int x0, y0;
        CSize sz;
        ax(&x0, &y0, &sz);
        dc->TextOut(x0, y0 - sz.cy - 2, CString(u"_"));
        // The second dash sits four units lower than the first and further right, which gives a
        // high and a low mark.
        dc->TextOut(x0 + sz.cx / 2 + 2, y0 - sz.cy + 2, CString(u"_"));
        break;
    }
    case kAverageValueType: {
        int x0, y0;
        CSize sz;
        ax(&x0, &y0, &sz);
        // The bar spans the measured width one unit above the text, which itself starts at y0 + 2.
        f.Line(dc, CPoint(x0, y0 + 1), CPoint(x0 + sz.cx, y0 + 1));
        break;
    }
    case kMathErrorType:
        TextUpper(dc, f, u"+=");
        TextLower(dc, f, u"E\u2192");
        break;
    case kWifiDigitalReadType:
    case kWifiDigitalWriteType:
    case kWifiAnalogReadType:
    case kWifiAnalogWriteType: {
        static const char16_t* const kTexts[4] = {u"I", u"Q", u"AI", u"AQ"};
        // Depends on the four wireless kinds being numbered consecutively from 824 in the order of
        // these texts.
        const CString text = kTexts[b.m_nType - 824];
        // Two fifths of the width: 10 in a block 25 wide. The lines, the dot and the text are all
        // placed from it.
        const int mast = f.l + 2 * b.m_size.cx / 5;
        {
            // The dotted pen must be gone before the dot is drawn, or its outline would be dotted
            // too.
            PenScope ps(dc, PS_DOT, 1, kBlack);
            f.Line(dc, CPoint(mast, f.b - 28), CPoint(mast, f.b - 24));
            f.Line(dc, f.B(3, 24), f.B(23, 24));
        }
        CBrush brush(kBlack);
        CBrush* old = dc->SelectObject(&brush);
        dc->Ellipse(mast - 2, f.b - 26, mast + 2, f.b - 22);
        dc->SelectObject(old);
        // The width is taken as 7 for each letter and not measured: "AI" counts 14 and starts 7
        // left of the mast, plus a shift of 2 that only the single Q does without.
        const int x = mast - (7 * text.GetLength()) / 2 + (b.m_nType == kWifiDigitalWriteType ? 0 : 2);
        dc->TextOut(x, f.b - 20, text);
        break;
    }
    case kModbusTcpReadType:
    case kModbusTcpWriteType:
        TextUpper(dc, f, b.m_nType == kModbusTcpReadType ? u"MR" : u"MW");
        TextLower(dc, f, u"tcp");
        break;
    case kAbPhaseOutputType:
        // Narrower letters, since the upper text is long for the 25 units it is centred in.
        withFont(9, 3, [&] { TextUpper(dc, f, u"AB-Ph."); });
        TextLower(dc, f, u"Out");
        break;
    case kMovType: withFont(10, 4, [&] { TextCentred(dc, f, u"Mov"); }); break;
    case kPowerMeterType:
        withFont(10, 3, [&] {
            TextUpper(dc, f, u"Power");
            TextLower(dc, f, u"meter");
        });
        break;
    case kConstType: withFont(10, 4, [&] { TextCentred(dc, f, u"Const"); }); break;
    default: break;
    }
}

bool IsFunctionPainterType(int t)
{
    return (InRange(t, kFunctionPainterFirst, kFunctionPainterLast) && t != kSoftkeyType) ||
           InRange(t, kLateTypeFirst, kLateTypeLast);
}

// The newer series draw the extended, mathematics and data-log symbols.
bool NewerSeries(IBlockDocument* doc) { return doc && doc->GetSeriesByte() >= 0x51; }

void PaintExtended(CDC* dc, const CBlockObj& b, const Frame& f)
{
    // One text for each type from 830 to 856, in the order of the type numbers; a new kind in
    // between would shift all that follow.
    static const char16_t* const kTexts[27] = {
        u"BOOL", u"TDT",  u"BCD",  u"BIN",  u"ROL",      u"ROR",   u"SHL",  u"SHR", u"&",
        u"\u22671", u"1", u"&",    u"\u22671", u"=1",    u"AXIV",  u"DXIV", u"Rand", u"MEM",
        u"ENC",  u"SMC",  u"SMCE", u"PTO",  u"PTOE",     u"SEG",   u"WTB",  u"UDC", u"CRC",
    };
    const int t = b.m_nType;
    // Type 834 reads index 4, "ROL". The caller has already checked the range.
    const CString text = kTexts[t - 830];
    CFont base, bold, boolFont;
    CreateArialFixed(&base, 12, 5);
    FontScope fs(dc, &base);
    if (t == kBooleanType) {
        CreateArialSwiss(&boolFont, 11, 4);
        FontScope s(dc, &boolFont);
        const int x0 = f.l + (kSymbolWidth - Extent(dc, text).cx) / 2;
        // Four input lines end at the back of the triangle, which makes a gate symbol above the
        // caption.
        for (int y : {7, 10, 13, 16})
            f.Line(dc, CPoint(x0, f.t + y), CPoint(x0 + 5, f.t + y));
        // The first point is repeated to close the triangle.
        f.Poly(dc, {CPoint(x0 + 5, f.t + 5), CPoint(x0 + 5, f.t + 19), CPoint(x0 + 15, f.t + 13), CPoint(x0 + 5, f.t + 5)});
        f.Line(dc, CPoint(x0 + 15, f.t + 13), CPoint(x0 + 20, f.t + 13));
        dc->TextOut(x0, f.t + 24, text);
        return;
    }
    // The masks and the two edge variants share the heavy font, but the edge variants need only a
    // centred text and leave first.
    if (InRange(t, kMaskTypeFirst, kMaskTypeLast) || t == kSteppingMotorEdgeType || t == kPulseTrainEdgeType) {
        CreateArialSwiss(&bold, 11, 4, FW_HEAVY);
        FontScope s(dc, &bold);
        if (t == kSteppingMotorEdgeType || t == kPulseTrainEdgeType) {
            TextCentred(dc, f, text);
            return;
        }
        const CSize sz = Extent(dc, text);
        const int x = f.l + (kSymbolWidth - sz.cx) / 2 + 1;
        // The sign goes at a fixed height in the upper part, so that the word MASK fits beneath
        // it.
        dc->TextOut(x, f.t + 9, text);
        if (InRange(t, kBarredMaskFirst, kBarredMaskLast))
            f.Line(dc, CPoint(x, f.t + 8), CPoint(x + sz.cx, f.t + 8));
        const CString mask = u"MASK";
        dc->TextOut(f.l + (kSymbolWidth - Extent(dc, mask).cx) / 2 + 1, f.t + 24, mask);
        return;
    }
    TextCentred(dc, f, text);
}

void PaintMath(CDC* dc, const CBlockObj& b, const Frame& f)
{
    // Twenty texts for the types from 860 on, in type order; type 861 reads index 1, "EVEN".
    static const char16_t* const kTexts[20] = {
        u"ODD", u"EVEN", u"MOD", u"REM", u"LOG", u"SQRT", u"ABS", u"GCD", u"LCM", u"POW2",
        u"EXP", u"FIX",  u"round", u"SIN", u"COS", u"TAN", u"COT", u"SEC", u"CSC", u"QUAD",
    };
    CFont font;
    CreateArialFixed(&font, 12, 5);
    FontScope fs(dc, &font);
    TextCentred(dc, f, kTexts[b.m_nType - 860]);
}

void PaintDataLog(CDC* dc, const Frame& f)
{
    CFont font;
    CreateArialFixed(&font, 14, 8);
    FontScope fs(dc, &font);
    const CString text = u"L";
    const CSize sz = Extent(dc, text);
    dc->TextOut(f.l + (kSymbolWidth - sz.cx) / 2, f.t + (kSymbolHeight - sz.cy) / 2, text);
}

bool IsLadderElement(const CBlockObj& b)
{
    // Asks for the class and not the type number, so kinds derived from these four classes count
    // as well.
    return b.IsKindOf(RUNTIME_CLASS(CBlockMake)) || b.IsKindOf(RUNTIME_CLASS(CBlockAContact)) ||
           b.IsKindOf(RUNTIME_CLASS(CBlockRelayCoil)) || b.IsKindOf(RUNTIME_CLASS(CBlockAOutLAD));
}

// Ladder inputs that refuse a second source: the analog comparator,
// threshold trigger, amplifier and differential trigger, the ladder analog
// output, and input 1 of the analog watchdog.
bool RefusesWiredInputFrame(const CBlockObj& b, int pin)
{
    // Asked only for a ladder document and an input that already has a source; unwired inputs and
    // outputs get their frame without it.
    switch (b.m_nType) {
    case kAnalogComparatorType:
    case kAnalogThresholdTriggerType:
    case kAnalogAmplifierType:
    case kAnalogDifferentialTriggerType:
    case kLadderAnalogOutputType: return true;
    case kAnalogWatchdogType: return pin == 1;
    default: return false;
    }
}

} // namespace

// Paints from back to front: pin stubs, parameter texts, body, symbol, label, comment and finally
// the selection handles. Colour carries the state: the caller's colour applies unless simulation
// or monitoring replaces it with the live red and blue, which noLiveColours suppresses for stubs
// and body.
void CBlockObj::Draw(IBlockView* view, CDC* dc, int, COLORREF color, BOOL noLiveColours)
{
    IBlockDocument* doc = GetDocument();
    // Without a view the block is drawn as in selection mode: no frames and no live colours from
    // simulation or monitoring.
    const int mode = view ? view->GetEditMode() : EDIT_MODE_SELECT;
    const bool simulating = mode == EDIT_MODE_SIMULATION;
    const bool live = (simulating || (view && view->IsMonitoring())) && !noLiveColours;
    const bool ladderDoc = doc && doc->GetMode() == DOC_MODE_LAD;
    // Pin frames belong to certain edit modes; in mode 4 a line end must also be held.
    const bool framesShown = mode == 1 || mode == 2 || (mode == 4 && view && view->IsLineEndHeld());

    CPen pen(PS_SOLID, 1, color);
    CPen* oldPen = dc->SelectObject(&pen);
    CFont labelFont;
    // The font stays selected through the parameter texts and the label, both of which count on
    // its fixed character size.
    CreateArialFixed(&labelFont, kLabelFontHeight, kLabelCharWidth);
    CFont* oldFont = dc->SelectObject(&labelFont);

    const int l = m_ptPos.x, t = m_ptPos.y, r = l + m_size.cx;
    // Dividing by one more than the number of pins leaves equal gaps at both ends: two inputs on a
    // height of 36 give a pitch of 12 and pins at 12 and 24.
    const int inPitch = m_size.cy / (m_nInputs + 1);
    const int outPitch = m_size.cy / (m_nOutputs + 1);

    // Serves both sides: outputs are numbered from BLOCK_FIRST_OUTPUT, and outward turns the same
    // offsets to the left for inputs and to the right for outputs.
    auto drawPin = [&](int pin) {
        const int kind = m_nPinKind[pin];
        if (kind == PIN_NONE)
            return;
        const bool input = pin < BLOCK_FIRST_OUTPUT;
        const int k = input ? pin : pin - BLOCK_FIRST_OUTPUT;
        const int y = t + (k + 1) * (input ? inPitch : outPitch);
        const int edge = input ? l : r;
        const int outward = input ? -1 : 1;
        {
            CPen stub;
            // The pin kind outranks the live state: parameter and analog stubs keep their fixed
            // colours, and only the remaining kinds show their value.
            if (kind == PIN_PARAMETER)
                stub.CreatePen(PS_SOLID, 0, kParamGreen);
            else if (kind == PIN_ANALOG)
                stub.CreatePen(PS_SOLID, 2, kBlack);
            else
                stub.CreatePen(PS_SOLID, 1, live ? LiveColor(m_nPinValue[pin]) : color);
            CPen* old = dc->SelectObject(&stub);
            dc->MoveTo(edge + 5 * outward, y);
            dc->LineTo(edge, y);
            // Deselected before the closing brace destroys the pen.
            dc->SelectObject(old);
        }
        if (framesShown && IsCursorOverPin(view, pin, dc)) {
            // The frame shows where a line may be attached: at any output and at an input that has
            // no source yet.
            bool frame = !input || m_nSource[pin] == SRC_UNWIRED;
            // In a ladder document a wired input may take a further source, except for the kinds
            // that refuse one.
            if (!frame && ladderDoc)
                frame = !RefusesWiredInputFrame(*this, pin);
            if (frame) {
                CRect rc;
                // The same margin of 5 as in IsCursorOverPin, so the frame outlines the area that
                // reacts to the cursor.
                GetPinRect(&rc, pin, 5);
                const POINT pts[5] = {{rc.left, rc.top}, {rc.right, rc.top}, {rc.right, rc.bottom},
                                      {rc.left, rc.bottom}, {rc.left, rc.top}};
                for (int i = 0; i < 4; ++i) {
                    dc->MoveTo(pts[i]);
                    dc->LineTo(pts[i + 1]);
                }
            }
        }
        if (m_bInvert[pin]) {
            // The dot is a line of no length drawn with a pen five units wide, two units outside
            // the edge. It shows the pin's value unless the block is being drawn in black.
            CPen dot(PS_SOLID, 5, color == kBlack ? kBlack : LiveColor(m_nPinValue[pin]));
            CPen* old = dc->SelectObject(&dot);
            dc->MoveTo(edge + 2 * outward, y);
            dc->LineTo(edge + 2 * outward, y);
            dc->SelectObject(old);
        }
    };
    // The limits keep an overlong count from reaching into the output pins or past the arrays.
    for (int i = 0; i < m_nInputs && i < BLOCK_MAX_INPUTS; ++i)
        drawPin(i);
    for (int i = 0; i < m_nOutputs && i < BLOCK_MAX_OUTPUTS; ++i)
        drawPin(BLOCK_FIRST_OUTPUT + i);

    // The texts belong to the last input, and only if that is a parameter pin; the two range tests
    // protect the index.
    if (m_nInputs >= 1 && m_nInputs <= BLOCK_MAX_INPUTS && m_nPinKind[m_nInputs - 1] == PIN_PARAMETER)
        DrawParamTexts(doc, dc, m_nInputs - 1, inPitch, kLabelCharWidth, kLabelFontHeight);

    COLORREF bodyColor = color;
    switch (m_nType) {
    case kOpenConnectorType:
    case kAnalogInputType:
    case kAnalogOutputType:
    case kAnalogFlagType:
    // These kinds have a black body outline whatever colour the caller passed.
    case kRetentiveAnalogFlagType: bodyColor = kBlack; break;
    default: break;
    }
    // Monitoring is not enough here: the contact state colours the body only in simulation.
    if (simulating && !noLiveColours) {
        if (IsKindOf(RUNTIME_CLASS(CBlockMake))) {
            // A coil follows its contact state only if nothing is wired to it and it refers to a
            // flag or a retentive flag.
            bodyColor = LiveColor(m_nContactState);
        } else if (IsKindOf(RUNTIME_CLASS(CBlockRelayCoil)) && m_nSource[0] == SRC_UNWIRED &&
                   (InRange(m_nRefNumber, kFlagFirst, kFlagLast) ||
                    InRange(m_nRefNumber, kRetentiveFlagFirst, kRetentiveFlagLast))) {
            bodyColor = LiveColor(m_nContactState);
        }
    }
    // Ladder elements have no box around them while editing; the outline appears in simulation to
    // carry the live colour.
    const BOOL outline = !InRange(m_nType, kLadderTypeFirst, kLadderTypeLast) || simulating;
    // The body is filled, so the symbol has to come after it or it would be covered.
    DrawBody(dc, bodyColor, outline);
    DrawSymbol(dc);

    const CString label = BlockLabel(*this, doc);
    const COLORREF oldText = dc->GetTextColor();
    if (m_bModified)
        dc->SetTextColor(kLiveRed);
    // A five-letter label counts as 30 wide, so on a block 50 wide it starts 10 in from the left.
    // It stands 12 * 4 / 3 = 16 above the body.
    dc->TextOut(l + (m_size.cx - kLabelCharWidth * label.GetLength()) / 2, t - kLabelFontHeight * 4 / 3, label);
    dc->SetTextColor(oldText);

    if (m_bShowComment) {
        int lineHeight = kLabelFontHeight;
        DrawConnectorName(dc, &lineHeight);
    }

    // Both must be out of the context before the local pen and font are destroyed; the handles are
    // then drawn with whatever the caller had selected.
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);

    if (m_bSelected)
        DrawSelectionHandles(dc);
}

void CBlockObj::DrawOnlineState(IBlockView* view, CDC* dc)
{
    // Only a result of exactly 1 gives red; other values give blue. Live colours stay allowed, so
    // the stubs still show their own values.
    Draw(view, dc, TRUE, Q() == 1 ? kLiveRed : kLiveBlue, FALSE);
}

void CBlockObj::DrawBody(CDC* dc, COLORREF color, BOOL outline)
{
    CPen pen;
    // A block whose first output is analog keeps a black outline in any state.
    if (outline)
        pen.CreatePen(PS_SOLID, 1, GetPinKind(BLOCK_FIRST_OUTPUT) == PIN_ANALOG ? kBlack : color);
    else
        pen.CreatePen(PS_NULL, 1, 0);
    CBrush brush(kBodyFill);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const int oldFill = dc->SetPolyFillMode(ALTERNATE);
    const int l = m_ptPos.x, t = m_ptPos.y, r = l + m_size.cx, b = t + m_size.cy;
    // The polygon closes itself, so four corners are enough.
    const POINT pts[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    dc->Polygon(pts, 4);
    dc->SetPolyFillMode(oldFill);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// Picks the painter by the first test that fits: connectors by number, then ladder elements and
// logic gates by class, then the remaining number ranges. Each painter indexes its tables by type
// without checking again, so these ranges are what guards them.
void CBlockObj::DrawSymbol(CDC* dc)
{
    const Frame f{m_ptPos.x, m_ptPos.y, m_ptPos.x + m_size.cx, m_ptPos.y + m_size.cy};
    // Symbols start from a black pen, so live colours show only on the stubs, the dots and the
    // outline.
    CPen pen(PS_SOLID, 1, kBlack);
    CPen* oldPen = dc->SelectObject(&pen);
    const int t = m_nType;
    if (InRange(t, kConnectorTypeFirst, kConnectorTypeLast))
        PaintConnector(dc, *this);
    else if (IsLadderElement(*this))
        PaintLadder(dc, *this, f);
    else if (IsKindOf(RUNTIME_CLASS(CBlockLogic)))
        PaintLogic(dc, *this, f);
    else if (InRange(t, kTimeTypeFirst, kTimeTypeLast))
        PaintTime(dc, *this, f);
    else if (IsFunctionPainterType(t))
        PaintFunction(dc, *this, f);
    else if (InRange(t, kExtendedPainterFirst, kExtendedPainterLast)) {
        // On another series, or without a document, the block keeps its body and label but shows
        // no symbol; the same holds for the mathematics and data-log kinds below.
        if (NewerSeries(GetDocument()))
            PaintExtended(dc, *this, f);
    } else if (InRange(t, kMathTypeFirst, kMathTypeLast)) {
        if (NewerSeries(GetDocument()))
            PaintMath(dc, *this, f);
    } else if (t == kDataLogType) {
        if (NewerSeries(GetDocument()))
            PaintDataLog(dc, f);
    }
    dc->SelectObject(oldPen);
}

// FALSE also covers the cases that cannot be decided: no view, no context, no cursor position or
// no rectangle for the pin.
BOOL CBlockObj::IsCursorOverPin(IBlockView* view, int pin, CDC* dc)
{
    CPoint cursor;
    if (!view || !dc || !view->GetCursorClientPos(&cursor))
        return FALSE;
    CRect r;
    if (!GetPinRect(&r, pin, 5))
        return FALSE;
    // The cursor comes in client pixels and the pin in logical units, so the corners are converted
    // through the context; its mapping must be the one the view paints with.
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    dc->LPtoDP(corners, 2);
    CRect dev(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    // The mapping can swap the corners, and PtInRect finds nothing in a rectangle whose sides are
    // reversed. The right and bottom edges do not count as inside.
    dev.NormalizeRect();
    return dev.PtInRect(cursor);
}
