/*
 * Paints one tab of the block palette: a box with a symbol and a caption for each item.
 * DrawPaletteItems asks for the tab's items, creates one Painter for the whole paint and passes
 * each item's rectangle to the drawing function of that tab. Those functions share the Painter's
 * selected font and its m_lastCy, the height that the caption is aligned by. The font stays as the
 * last step left it, so whoever measures or writes text must select one first. Coordinates are
 * pixel offsets from the box, and centring reckons with 25 by 36 pixels.
 */
#include "app/palettedraw.h"

#include "blocks/numberranges.h"
#include "platform/gdi.h"

namespace {

// Each name is the index of its row in kFonts, and the numbers in it are that row's height and
// width. A new font needs the same place in both, ahead of kFontCount.
enum FontId { F14x8, F12x5, F32x8, F10x4, F9x3, F20x12, F11x7, F9x4, F11x4, F11x4Bold, kFontCount };

struct FontSpec {
    int height, width, weight;
};
constexpr FontSpec kFonts[kFontCount] = {
    {14, 8, 400}, {12, 5, 400}, {32, 8, 400}, {10, 4, 400}, {9, 3, 400},
    {20, 12, 400}, {11, 7, 400}, {9, 4, 400}, {11, 4, 400}, {11, 4, 900},
};

// One paint's fonts, made at its start and deleted at its end.
class Painter {
public:
    // Remembers the context's font and background mode for the destructor. The context must
    // outlive the Painter, which keeps just the pointer.
    Painter(CDC* dc, int language) : m_dc(dc), m_language(language)
    {
        for (int i = 0; i < kFontCount; ++i)
            m_fonts[i].CreateFont(kFonts[i].height, kFonts[i].width, 0, 0, kFonts[i].weight, 0, 0, 0, 0, 0, 0, 0,
                                  0x20 /* FF_SWISS */, u"Arial");
        m_oldFont = m_dc->SelectObject(&m_fonts[F14x8]);
        // Transparent text leaves the box colour visible between the strokes.
        m_oldMode = m_dc->SetBkMode(TRANSPARENT);
    }
    ~Painter()
    {
        // The caller's font goes back first: the fonts are members, destroyed after this body, and
        // must not be selected at that moment.
        m_dc->SelectObject(m_oldFont);
        m_dc->SetBkMode(m_oldMode);
    }

    void Font(FontId f) { m_dc->SelectObject(&m_fonts[f]); }
    CSize Extent(const CString& s) const { return m_dc->GetTextExtent(s); }
    void Text(int x, int y, const CString& s) { m_dc->TextOut(x, y, s); }
    void Line(int x1, int y1, int x2, int y2)
    {
        m_dc->MoveTo(x1, y1);
        m_dc->LineTo(x2, y2);
    }
    // The list needs at least one point, since the first is read before the loop tests for the
    // end.
    void Lines(std::initializer_list<CPoint> pts)
    {
        auto it = pts.begin();
        m_dc->MoveTo(*it);
        for (++it; it != pts.end(); ++it)
            m_dc->LineTo(*it);
    }
    // A text centred in the box (+dx to the right); returns its extent.
    CSize Centred(const CRect& rc, const CString& s, int dx = 0, int dy = 0)
    {
        // A text 9 wide and 16 high starts 8 pixels from the left and 10 from the top, before dx
        // and dy are added. Its height is kept in m_lastCy, so that the caption can line up with
        // the symbol.
        const CSize e = Extent(s);
        Text(rc.left + (25 - e.cx) / 2 + dx, rc.top + (36 - e.cy) / 2 + dy, s);
        m_lastCy = e.cy;
        return e;
    }
    // Centred with an overbar one pixel above the text from x + from to x + cx + to.
    void Overbar(const CRect& rc, const CString& s, int dx, int from, int to)
    {
        const CSize e = Centred(rc, s, dx);
        // Repeats the position computed in Centred, so the two formulas have to stay alike. The
        // ends of the bar are adjusted separately: from 3 and to -2 shorten it by 3 pixels on the
        // left and 2 on the right.
        const int x = rc.left + (25 - e.cx) / 2 + dx, y = rc.top + (36 - e.cy) / 2;
        Line(x + from, y - 1, x + e.cx + to, y - 1);
    }
    // Two texts on tab "Misc": upper and lower half of the box.
    void TwoLines(const CRect& rc, const CString& upper, const CString& lower, FontId lowerFont = F11x7)
    {
        // The upper text is measured and written in the font the caller selected, the lower one in
        // lowerFont, and F11x7 is selected on return. Both are centred in strips 18 high, the
        // second starting at 13, so the strips overlap by 5 pixels. m_lastCy is left alone.
        CSize e = Extent(upper);
        Text(rc.left + (25 - e.cx) / 2 + 1, rc.top + (18 - e.cy) / 2, upper);
        Font(lowerFont);
        e = Extent(lower);
        Text(rc.left + (25 - e.cx) / 2 + 2, rc.top + 13 + (18 - e.cy) / 2, lower);
        Font(F11x7);
    }
    void Caption(const CRect& rc, int type, int cy)
    {
        // The caption's top comes from the height passed in, not from its own: with cy 16 it
        // starts 10 pixels below the top of the box, level with a centred symbol of that height.
        Font(F14x8);
        Text(rc.right + 5, rc.top + (36 - cy) / 2, PaletteCaption(type, m_language));
    }
    // Both levels are y coordinates, so high is the smaller number. A lead of 2 pixels is added on
    // either side, beyond x1 and x2.
    void Pulse(int x1, int x2, int low, int high)
    {
        Lines({CPoint(x1 - 2, low), CPoint(x1, low), CPoint(x1, high), CPoint(x2, high), CPoint(x2, low),
               CPoint(x2 + 2, low)});
    }
    void ClockFace(int cx, int top)
    {
        // The brush is local, so the old one is selected again before it goes out of scope. The
        // hands start at top + 11, the middle of the ellipse.
        CBrush face(RGB(255, 223, 140));
        CBrush* old = m_dc->SelectObject(&face);
        m_dc->Ellipse(cx - 5, top + 4, cx + 6, top + 18);
        m_dc->SelectObject(old);
        Line(cx, top + 11, cx, top + 6);
        Line(cx, top + 11, cx + 5, top + 11);
    }

    CDC* m_dc;
    int m_language;
    // Height of the last centred text. Drawing code that writes its text without Centred leaves it
    // as it was, unless it sets the value itself, as DrawAux does.
    int m_lastCy = 14;

private:
    CFont m_fonts[kFontCount];
    CFont* m_oldFont;
    int m_oldMode;
};

void DrawBsc(Painter& p, const CRect& rc, int type)
{
    // One font serves the whole tab. An unlisted type draws nothing, and its caption then uses the
    // height DrawPaletteItems set beforehand.
    p.Font(F14x8);
    switch (type) {
    case kAndType: p.Centred(rc, u"&", 2); break;
    case kAndEdgeType: p.Centred(rc, u"\u2191&"); break;
    case kNandType: p.Overbar(rc, u"&", 0, 0, 0); break;
    case kNandEdgeType: p.Overbar(rc, u"\u2193&", 0, 2, -1); break;
    case kOrType: p.Centred(rc, u"\u22671", 0, -2); break;
    case kNorType: p.Overbar(rc, u"\u22671", 0, 3, -2); break;
    case kXorType: p.Centred(rc, u"=1", 2); break;
    case kNotType: p.Overbar(rc, u"1", 0, 0, 0); break;
    default: break;
    }
}

void DrawTmr(Painter& p, const CRect& rc, int type)
{
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    const int x1 = l + 7, x2 = l + 5;
    static const struct {
        int type;
        const char16_t* text;
    } kAbbrev[] = {{400, u"ON-D"}, {401, u"OFF-D"}, {402, u"ON/OFF"}, {403, u"R-ON-D"}, {404, u"W-R"},
                   {405, u"ETWR"}, {406, u"A-P-G"}, {407, u"R-G"},     {408, u"S-L-S"},  {409, u"M-F-S"},
                   {410, u"W-T"},  {411, u"Y-T"},   {412, u"AC"},      {413, u"SW"}};
    // Stays empty for a type missing from the table, and the text output at the end then writes
    // nothing.
    CString abbrev;
    for (const auto& a : kAbbrev)
        if (a.type == type)
            abbrev = a.text;
    switch (type) {
    // Smaller y is higher: the on-delay step runs from b - 15 up to b - 23 under an upward arrow,
    // while the off-delay case mirrors both.
    case kOnDelayType:
        p.Line(x1, b - 22, x1, b - 33);
        p.Line(x1 - 3, b - 29, x1, b - 33);
        p.Line(x1 + 3, b - 29, x1, b - 33);
        p.Lines({CPoint(x2, b - 15), CPoint(x2 + 10, b - 15), CPoint(x2 + 10, b - 23), CPoint(x2 + 20, b - 23)});
        break;
    case kOffDelayType:
        p.Line(x1, b - 33, x1, b - 27);
        p.Line(x1 - 3, b - 31, x1, b - 27);
        p.Line(x1 + 3, b - 31, x1, b - 27);
        p.Lines({CPoint(x2, b - 23), CPoint(x2 + 10, b - 23), CPoint(x2 + 10, b - 15), CPoint(x2 + 20, b - 15)});
        break;
    case kOnOffDelayType:
        p.Line(l + 9, b - 33, l + 9, b - 22);
        p.Lines({CPoint(l + 6, b - 30), CPoint(l + 9, b - 33), CPoint(l + 12, b - 30)});
        p.Lines({CPoint(l + 6, b - 25), CPoint(l + 9, b - 22), CPoint(l + 12, b - 25)});
        // Two paths share the base line and the upper level; the second rises at l + 15 and meets
        // the first at l + 21, which closes the block between the two edges.
        p.Lines({CPoint(l + 9, b - 15), CPoint(l + 21, b - 15), CPoint(l + 21, b - 23), CPoint(l + 25, b - 23)});
        p.Lines({CPoint(l + 15, b - 15), CPoint(l + 15, b - 23), CPoint(l + 21, b - 23)});
        break;
    case kRetentiveOnDelayType:
        p.Line(l + 9, b - 22, l + 9, b - 31);
        p.Lines({CPoint(l + 6, b - 28), CPoint(l + 9, b - 31), CPoint(l + 12, b - 28)});
        p.Lines({CPoint(l + 4, b - 15), CPoint(l + 12, b - 15), CPoint(l + 12, b - 23), CPoint(l + 21, b - 23)});
        p.Lines({CPoint(l + 18, b - 26), CPoint(l + 21, b - 23), CPoint(l + 18, b - 20)});
        break;
    case kWipingRelayType:
        // The long pulse sits above the short one: its baseline is t + 13, the other's t + 21.
        p.Pulse(l + 6, r - 8, t + 13, t + 6);
        p.Pulse(l + 6, l + 10, t + 21, t + 15);
        break;
    case kEdgeWipingRelayType:
        p.Pulse(l + 6, r - 8, t + 12, t + 5);
        p.Lines({CPoint(l + 4, t + 8), CPoint(l + 6, t + 5), CPoint(l + 8, t + 8)});
        p.Pulse(l + 6, r - 6, t + 22, t + 16);
        break;
    case kAsyncPulseGeneratorType:
    case kRandomGeneratorType:
        p.Line(l + 4, b - 30, l + 21, b - 30);
        p.Lines({CPoint(l + 18, b - 32), CPoint(l + 21, b - 30), CPoint(l + 18, b - 28)});
        // The pulse train starts a new pulse every 6 pixels, at l + 4, 10, 16 and 22. The last one
        // ends exactly at l + 25, and std::min cuts its low part there so that it does not leave
        // the box.
        if (type == kAsyncPulseGeneratorType)
            for (int x = l + 4; x + 3 <= l + 25; x += 6)
                p.Lines({CPoint(x, b - 15), CPoint(x, b - 24), CPoint(x + 3, b - 24), CPoint(x + 3, b - 15),
                         CPoint(std::min(x + 6, l + 25), b - 15)});
        else
            p.Pulse(l + 10, l + 14, b - 15, b - 24);
        break;
    case kAstronomicalClockType:
        p.Font(F20x12);
        p.Text(l + 1, t + 4, u"*");
        p.ClockFace(l + 18, t);
        break;
    case kStopwatchType:
        p.Pulse(l + 4, l + 11, t + 14, t + 5);
        p.ClockFace(l + 18, t);
        break;
    case kWeeklyTimerType:
    case kYearlyTimerType:
        p.ClockFace(l + 12, t);
        break;
    default:
        break;
    }
    // Selected before measuring, because the extent decides the centring. Two of the types take
    // the narrower font.
    p.Font(type == kOnOffDelayType || type == kRetentiveOnDelayType ? F9x3 : F10x4);
    const CSize e = p.Extent(abbrev);
    const int x = l + (25 - e.cx) / 2 + 1;
    // Clock types centre the abbreviation in the lower half. The two types without a drawing in
    // the switch use the middle of the box, and the rest sit just above the bottom edge. For a
    // text 10 high these are t + 22, t + 13 and b - 11.
    if (type >= kClockTypeFirst)
        p.Text(x, t + 18 + (18 - e.cy) / 2, abbrev);
    else if (type == kStairwayLightingType || type == kMultipleFunctionSwitchType)
        p.Text(x, t + (36 - e.cy) / 2, abbrev);
    else
        p.Text(x, b - e.cy - 1, abbrev);
}

void DrawIoFbd(Painter& p, const CRect& rc, int type)
{
    static const struct {
        int type;
        const char16_t* text;
    } kSymbols[] = {{600, u"I"},  {611, u"F"},  {602, u"S"},  {603, u"lo"}, {604, u"hi"},
                    {605, u"Q"},  {606, u"X"},  {607, u"M"},  {608, u"AI"}, {609, u"AQ"},
                    {610, u"AM"}, {612, u"RM"}, {613, u"RAM"}};
    // A type missing from the table draws no symbol and leaves m_lastCy at the value set before
    // the call.
    for (const auto& s : kSymbols)
        if (s.type == type) {
            p.Font(type == kRetentiveAnalogFlagType ? F12x5 : F14x8);
            p.Centred(rc, s.text);
        }
}

void DrawIoLad(Painter& p, const CRect& rc, int type)
{
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    // Types up to kContactTypeLast are drawn as two vertical bars with a wire on either side; the
    // later ones as a coil, whose parentheses are letters of the tall font.
    if (type <= kContactTypeLast) {
        p.Line(l, t + 18, l + 8, t + 18);
        p.Line(l + 16, t + 18, l + 25, t + 18);
        p.Line(l + 8, t, l + 8, b);
        p.Line(l + 16, t, l + 16, b);
        if (type == kBreakContactType)
            p.Line(l + 14, t, l + 10, b);
    } else {
        p.Line(l, t + 18, l + 6, t + 18);
        p.Font(F32x8);
        p.Text(l + 4, t, u"(");
        p.Text(r - 8, t, u")");
        if (type == kInvertedOutputType)
            p.Line(r - 10, t + 7, l + 10, b - 7);
    }
    // The small ellipse in the upper right corner comes on top of either shape, so the test stands
    // outside the branches.
    if (type == kAnalogContactType || type == kLadderAnalogOutputType)
        p.m_dc->Ellipse(l + 18, t + 2, r, t + 8);
}

void DrawMisc(Painter& p, const CRect& rc, int type)
{
    const int l = rc.left, t = rc.top, b = rc.bottom;
    // Starting font for the tab. Cases that select another need not restore it, as the next item
    // selects its own again.
    p.Font(F11x7);
    const CString arrowA = u"A\u2192";
    // Writes the arrow where TwoLines puts its lower text, for the cases whose upper half is drawn
    // with lines.
    auto lowerArrow = [&] {
        const CSize e = p.Extent(arrowA);
        p.Text(l + (25 - e.cx) / 2 + 2, t + 13 + (18 - e.cy) / 2, arrowA);
    };
    switch (type) {
    case kUpDownCounterType: {
        const CSize e = p.Extent(u"\u2191");
        p.Text(l + 1, t + (18 - e.cy) / 2, u"\u2191");
        const CSize u = p.Extent(u"U/D");
        p.Text(l + (25 - u.cx) / 2 + 1, t + 13 + (18 - u.cy) / 2, u"U/D");
        break;
    }
    case kThresholdTriggerType:
        p.Lines({CPoint(l + 3, t + 10), CPoint(l + 7, t + 4), CPoint(l + 11, t + 12), CPoint(l + 15, t + 4),
                 CPoint(l + 19, t + 12), CPoint(l + 22, t + 6)});
        p.Pulse(l + 8, l + 17, b - 6, b - 14);
        break;
    case kAnalogComparatorType:
    case kAnalogDifferentialTriggerType:
        p.Lines({CPoint(l + 5, t + 12), CPoint(l + 9, t + 4), CPoint(l + 13, t + 12), CPoint(l + 5, t + 12)});
        if (type == kAnalogComparatorType)
            p.Text(l + 15, t + 2, u"A");
        p.Pulse(l + 8, l + 17, b - 6, b - 14);
        break;
    case kAnalogThresholdTriggerType:
        p.Line(l + 4, t + 13, l + 12, t + 3);
        p.Text(l + 15, t + 2, u"A");
        p.Pulse(l + 8, l + 17, b - 6, b - 14);
        break;
    case kAnalogAmplifierType: p.Centred(rc, arrowA, 2); break;
    case kAnalogWatchdogType:
        // Arcs run counter-clockwise from the first point given to the second. The left one goes
        // from right to left over the top, the right one from left to right through the bottom,
        // and together they form one wave.
        p.m_dc->Arc(l + 3, t + 4, l + 13, t + 14, l + 13, t + 9, l + 3, t + 9);
        p.m_dc->Arc(l + 13, t + 4, l + 23, t + 14, l + 13, t + 9, l + 23, t + 9);
        p.Pulse(l + 5, l + 9, b - 5, b - 11);
        p.Pulse(l + 15, l + 19, b - 5, b - 11);
        break;
    case kMathInstructionType: p.TwoLines(rc, u"+=", arrowA); break;
    case kMathErrorType: p.TwoLines(rc, u"+=", u"E\u2192"); break;
    case kAnalogMuxType:
        // Four lines start 3 pixels apart, at t + 3, 6, 9 and 12, and meet at one point, from
        // which a single line leads on.
        for (int i = 0; i < 4; ++i)
            p.Line(l + 4, t + 3 + 3 * i, l + 12, t + 8);
        p.Line(l + 12, t + 8, l + 21, t + 8);
        lowerArrow();
        break;
    case kAnalogRampType:
        p.Lines({CPoint(l + 3, t + 13), CPoint(l + 9, t + 4), CPoint(l + 15, t + 4), CPoint(l + 19, t + 13),
                 CPoint(l + 23, t + 13)});
        lowerArrow();
        break;
    case kPiControllerType:
        p.Lines({CPoint(l + 3, t + 13), CPoint(l + 8, t + 3), CPoint(l + 12, t + 8), CPoint(l + 16, t + 6),
                 CPoint(l + 22, t + 6)});
        lowerArrow();
        break;
    case kPwmType: {
        p.Text(l + 5, t + 2, u"~");
        p.Lines({CPoint(l + 14, t + 8), CPoint(l + 20, t + 8)});
        p.Lines({CPoint(l + 18, t + 6), CPoint(l + 20, t + 8), CPoint(l + 18, t + 10)});
        p.Pulse(l + 5, l + 9, b - 5, b - 12);
        p.Pulse(l + 15, l + 19, b - 5, b - 12);
        break;
    }
    case kAnalogFilterType:
    case kMaxMinType:
    case kAverageValueType: {
        const CSize e = p.Centred(rc, u"Ax", 1);
        // The position Centred used, worked out again with its dx of 1, so that the marks sit on
        // the text. The three types differ in the mark alone: a peak above, a bar above left and
        // below right, or a bar over the full width.
        const int x = l + (25 - e.cx) / 2 + 1, y = t + (36 - e.cy) / 2;
        if (type == kAnalogFilterType)
            p.Lines({CPoint(x, y - 2), CPoint(x + 3, y - 5), CPoint(x + 6, y - 2)});
        else if (type == kMaxMinType) {
            p.Line(x, y - 2, x + 6, y - 2);
            p.Line(x + e.cx - 2, y + e.cy, x + e.cx + 4, y + e.cy);
        } else
            p.Line(x, y - 1, x + e.cx, y - 1);
        break;
    }
    case kWifiDigitalReadType:
    case kWifiDigitalWriteType:
    case kWifiAnalogReadType:
    case kWifiAnalogWriteType: {
        // Every second pixel gives a dotted line: eleven dots from l + 3 to l + 23, with four more
        // running upwards at mx.
        for (int x = l + 3; x <= l + 23; x += 2)
            p.m_dc->SetPixel(x, t + 8, RGB(0, 0, 0));
        const int mx = l + 10;
        for (int y = t + 2; y <= t + 8; y += 2)
            p.m_dc->SetPixel(mx, y, RGB(0, 0, 0));
        // A line without length, drawn with a pen 4 pixels wide, leaves a round dot where the two
        // dotted lines cross. The old pen goes back before this one is destroyed.
        CPen dot(PS_SOLID, 4, RGB(0, 0, 0));
        CPen* old = p.m_dc->SelectObject(&dot);
        p.Line(mx, t + 8, mx, t + 8);
        p.m_dc->SelectObject(old);
        const char16_t* label = type == kWifiDigitalReadType    ? u"I"
                                : type == kWifiDigitalWriteType ? u"Q"
                                : type == kWifiAnalogReadType   ? u"AI"
                                                                : u"AQ";
        const CSize e = p.Extent(label);
        // Centred on the dotted upright at mx, not on the box.
        p.Text(mx - e.cx / 2, t + 12, label);
        break;
    }
    case kModbusTcpReadType: p.TwoLines(rc, u"MR", u"(tcp)"); break;
    case kModbusTcpWriteType: p.TwoLines(rc, u"MW", u"(tcp)"); break;
    case kAbPhaseOutputType:
        // This font applies to the upper text; TwoLines switches to F11x7 for the lower one. The
        // power meter passes its small font as well, to keep it for both.
        p.Font(F9x3);
        p.TwoLines(rc, u"AB-Ph.", u"Out");
        break;
    case kPowerMeterType:
        p.Font(F10x4);
        p.TwoLines(rc, u"Power", u"meter", F10x4);
        break;
    case kConstType:
        p.Font(F9x4);
        p.Centred(rc, u"Const", 1);
        break;
    default: {
        static const struct {
            int type;
            const char16_t* text;
        } kTexts[] = {{801, u"H-C"}, {808, u"L-R"}, {809, u"P-R"}, {810, u"Text"},
                      {812, u">>"},  {813, u"MR"},  {814, u"MW"},  {888, u"Mov"}};
        // The plain texts are looked up by type number; a type found neither here nor in a case
        // above gets an empty box.
        for (const auto& s : kTexts)
            if (s.type == type)
                p.Centred(rc, s.text, 1);
        break;
    }
    }
}

void DrawAux(Painter& p, const CRect& rc, int type)
{
    const int l = rc.left, t = rc.top;
    p.Font(F12x5);
    // Draws a bold symbol over the word MASK. With an overbar the symbol moves one pixel right,
    // and the bar runs one row above it, from the old start to one pixel past the extent.
    auto mask = [&](const char16_t* sym, bool overbar) {
        p.Font(F11x4Bold);
        const CSize e = p.Extent(sym);
        const int x = l + (25 - e.cx) / 2 + 1;
        p.Text(overbar ? x + 1 : x, t + 9, sym);
        if (overbar)
            p.Line(x, t + 8, x + e.cx + 1, t + 8);
        const CSize m = p.Extent(u"MASK");
        p.Text(l + (25 - m.cx) / 2 + 1, t + 24, u"MASK");
        // Set by hand, since Centred is not used here. The caption therefore follows the height of
        // the word MASK and not that of the symbol.
        p.m_lastCy = m.cy;
    };
    switch (type) {
    case kBooleanType: {
        // Four inputs, at t + 5, 9, 13 and 17, end on the flat side of a triangle from t + 3 to t
        // + 19. The output leaves from its tip at t + 11.
        for (int i = 0; i < 4; ++i)
            p.Line(l + 3, t + 5 + 4 * i, l + 8, t + 5 + 4 * i);
        p.Lines({CPoint(l + 8, t + 3), CPoint(l + 8, t + 19), CPoint(l + 17, t + 11), CPoint(l + 8, t + 3)});
        p.Line(l + 17, t + 11, l + 22, t + 11);
        p.Font(F11x4);
        const CSize e = p.Extent(u"BOOL");
        p.Text(l + (25 - e.cx) / 2 + 1, t + 24, u"BOOL");
        p.m_lastCy = e.cy;
        break;
    }
    case kAndMaskType: mask(u"&", false); break;
    case kOrMaskType: mask(u"\u22671", false); break;
    case kXorMaskType: mask(u"=1", false); break;
    case kNotMaskType: mask(u"1", true); break;
    case kNandMaskType: mask(u"&", true); break;
    case kNorMaskType: mask(u"\u22671", true); break;
    case kSteppingMotorEdgeType:
    case kPulseTrainEdgeType:
        p.Font(F11x4Bold);
        p.Centred(rc, type == kSteppingMotorEdgeType ? u"SMCE" : u"PTOE", 1);
        break;
    default: {
        static const struct {
            int type;
            const char16_t* text;
        } kTexts[] = {{831, u"TDT"},  {832, u"BCD"},  {833, u"BIN"},  {834, u"ROL"}, {835, u"ROR"}, {836, u"SHL"},
                      {837, u"SHR"},  {844, u"AXIV"}, {845, u"DXIV"}, {846, u"Rand"}, {847, u"MEM"}, {848, u"ENC"},
                      {849, u"SMC"},  {851, u"PTO"},  {853, u"SEG"},  {854, u"WTB"}, {855, u"UDC"}, {856, u"CRC"}};
        // These texts still use F12x5 from the top of the function, because the cases that select
        // another font do not reach this point.
        for (const auto& s : kTexts)
            if (s.type == type)
                p.Centred(rc, s.text, 1);
        break;
    }
    }
}

void DrawMath(Painter& p, const CRect& rc, int type)
{
    static const char16_t* const kTexts[] = {u"ODD", u"EVEN", u"MOD", u"REM",  u"LOG", u"SQRT", u"ABS",
                                             u"GCD", u"LCM",  u"POW2", u"EXP", u"FIX", u"round", u"SIN",
                                             u"COS", u"TAN",  u"COT",  u"SEC", u"CSC", u"QUAD"};
    // The type's distance from kMathTypeFirst is the index: the first type shows ODD, the second
    // EVEN. The range must not grow beyond the twenty texts, and a new type needs its text at the
    // matching place.
    if (InRange(type, kMathTypeFirst, kMathTypeLast)) {
        p.Font(F12x5);
        p.Centred(rc, kTexts[type - kMathTypeFirst], 1);
    }
}

} // namespace

void DrawPaletteItemBox(CDC* pDC, const CRect& rc)
{
    // The fill begins one pixel in and still ends at the right and bottom edges, which leaves the
    // first column and the first row untouched.
    pDC->FillSolidRect(rc.left + 1, rc.top + 1, rc.Width() - 1, rc.Height() - 1, kPaletteBoxColor);
}

void DrawPaletteItems(CDC* pDC, int tab, int mode, int series, int chosenKind, int language)
{
    const std::vector<int> items = PaletteItemsFor(tab, mode, series);
    // Leaves before a Painter exists, so an empty tab costs no fonts and does not touch the
    // context.
    if (items.empty())
        return;
    Painter p(pDC, language);
    CPen framePen(PS_SOLID, 1, kPaletteFrameColor);
    p.Font(F14x8);
    // Measured once, in the caption's font. It aligns the captions of the ladder I/O symbols,
    // which have no centred text, and is the starting height for the other items.
    const int ladCaptionCy = p.Extent(u"AQ").cy;
    for (size_t i = 0; i < items.size(); ++i) {
        const int type = items[i];
        const CRect rc = PaletteItemRect(static_cast<int>(i));
        DrawPaletteItemBox(pDC, rc);
        if (type == chosenKind) {
            // The chosen item gets a closed frame 4 pixels outside its box; the fifth point
            // repeats the first. The pen is selected for these lines alone, so the symbol is drawn
            // with the context's own pen.
            CPen* old = pDC->SelectObject(&framePen);
            p.Lines({CPoint(rc.left - 4, rc.top - 4), CPoint(rc.left - 4, rc.bottom + 4),
                     CPoint(rc.right + 4, rc.bottom + 4), CPoint(rc.right + 4, rc.top - 4),
                     CPoint(rc.left - 4, rc.top - 4)});
            pDC->SelectObject(old);
        }
        // Reset for each item: without this, a symbol that centres no text would place its caption
        // by the height of the item before it.
        p.m_lastCy = ladCaptionCy;
        // A case that leaves this at -1, as the timer and Misc tabs do, has its caption centred by
        // the caption's own height instead of the symbol's.
        int cy = -1; // the caption's own height
        switch (tab) {
        case kPaletteTabBSC: DrawBsc(p, rc, type); cy = p.m_lastCy; break;
        case kPaletteTabTMR: DrawTmr(p, rc, type); break;
        case kPaletteTabIO:
            if (mode == 2) {
                DrawIoLad(p, rc, type);
                cy = ladCaptionCy;
            } else {
                DrawIoFbd(p, rc, type);
                cy = p.m_lastCy;
            }
            break;
        case kPaletteTabMisc: DrawMisc(p, rc, type); break;
        case kPaletteTabAux: DrawAux(p, rc, type); cy = p.m_lastCy; break;
        case kPaletteTabMath: DrawMath(p, rc, type); cy = p.m_lastCy; break;
        case kPaletteTabProfile:
            p.Font(F14x8);
            p.Centred(rc, u"L");
            cy = p.m_lastCy;
            break;
        default: break;
        }
        if (cy < 0) {
            // The drawing function may have left another font selected, so the caption's font must
            // be chosen before measuring; Caption selects the same one for the output.
            p.Font(F14x8);
            cy = p.Extent(PaletteCaption(type, language)).cy;
        }
        p.Caption(rc, type, cy);
    }
}
