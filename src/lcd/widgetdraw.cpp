// Drawing of message-text widgets: the editing look (a coloured tile with
// the kind's pictogram, the name and a sample or current value) and the
// device look (the module's LCD: cells, bar, scope trace, pointer dial and
// pictures).
#include "lcd/widget.h"

#include "blocks/blockiface.h"
#include "blocks/blockobj.h"
#include "blocks/kinds/timebase.h"
#include "blocks/msgtextitems.h"
#include "blocks/simclock.h"
#include "document/zoreldoc.h"
#include "platform/dc.h"
#include "resources/lcdpictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Paints one widget in either of two looks and keeps the sample history behind the scope trace.
// Draw picks the editing or the device look and puts the selection frame on top. Both looks lay
// out from m_rect, switch on m_nKind and read numeric values through GetBarValue, which leaves the
// caller's default in place when there is no value. Painting a scope in the device look also
// changes state, since it may store a new sample before the trace is drawn. The painters bracket
// their work with CSavedDC, so the caller's DC comes back as it was.
constexpr COLORREF kSymbolBoxColor = 0x81D9F5;
constexpr COLORREF kLeftHalfColor = 0x559D55;
constexpr COLORREF kRightHalfColor = 0xADAA74;
constexpr int kSymbolBoxWidth = 25;
constexpr int kSymbolBoxHeight = 36;

// Restores every attribute and selected object when it goes; declare it after
// the pens, brushes and fonts it protects.
class CSavedDC {
public:
    // SaveDC returns the level of this save. Handing that level to RestoreDC also drops saves
    // nested above it, so DrawPictogram can keep its own guard inside that of DrawEditing.
    explicit CSavedDC(CDC* dc) : m_dc(dc), m_saved(dc->SaveDC()) {}
    ~CSavedDC() { m_dc->RestoreDC(m_saved); }
    // A copy would restore the same level a second time, so copying is ruled out.
    CSavedDC(const CSavedDC&) = delete;
    CSavedDC& operator=(const CSavedDC&) = delete;

private:
    CDC* m_dc;
    int m_saved;
};

void MakeFont(CFont& font, int height, int width, BOOL bold, const char16_t* face, BYTE pitch = 0)
{
    font.CreateFont(height, width, 0, 0, bold ? FW_BOLD : 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, pitch, face);
}

// The I/O name that a plain number names, testing from the top; the analog
// input without the space (as the label of a widget without a block).
CString NameOfNumber(int n)
{
    // Each test checks a lower bound alone, so the order from the highest range down is what makes
    // the answer right. A number in a gap between two ranges gets the name of the range below it,
    // so callers that need a strict answer check the range first.
    if (n >= kRetentiveAnalogFlagFirst)
        return CString::Formatted(u"RAM%d", n - kRetentiveAnalogFlagFirst);
    if (n >= kRetentiveFlagFirst)
        return CString::Formatted(u"RM%d", n - kRetentiveFlagFirst);
    if (n >= kAnalogFlagFirst)
        return CString::Formatted(u"AM%d", n - kAnalogFlagFirst);
    // Two digits of channel follow the group of eight: offset 9 gives 9 / 8 = 1 and 9 % 8 = 1,
    // hence AI101.
    if (n >= kAnalogInputFirst)
        return CString::Formatted(u"AI%d%02d", (n - kAnalogInputFirst) / 8, (n - kAnalogInputFirst) % 8);
    if (n >= kFlagFirst)
        return CString::Formatted(u"M%d", n - kFlagFirst);
    if (n >= kFunctionKeyFirst)
        return CString::Formatted(u"F%d", n - kFunctionKeyFirst);
    if (n >= kShiftBitFirst)
        return CString::Formatted(u"S%d.%d", (n - kShiftBitFirst) / 16, (n - kShiftBitFirst) % 16);
    if (n >= kOutputFirst)
        return CString::Formatted(u"Q%d%02d", (n - kOutputFirst) / 16, (n - kOutputFirst) % 16);
    if (n >= kInputFirst)
        return CString::Formatted(u"I%d%02d", (n - kInputFirst) / 32, (n - kInputFirst) % 32);
    return CString();
}

// The label of a widget whose block is present.
CString BlockLabel(const CBlockObj& b, int number, const CString& face)
{
    // Class 2 blocks are labelled by their own number above 9000 plus the face text: 9005 gives B5
    // and then the face.
    if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b.m_nType)) == 2)
        return CString::Formatted(u"B%d - %s", b.m_nNumber - 9000, face.GetString());
    // The connector kinds are named from the widget's number, while contacts and coils are named
    // from the number their block refers to.
    const int n = number;
    const int r = b.m_nRefNumber;
    switch (b.m_nType) {
    // Groups of 32 with a two-digit place: 133 gives 33 / 32 = 1 and 33 % 32 = 1, hence I101.
    case kInputType: return CString::Formatted(u"I%d%02d", (n - 100) / 32, (n - 100) % 32);
    case kShiftBitType: return CString::Formatted(u"S%d.%d", (n - 1000) / 16, (n - 1000) % 16);
    case kOutputType: return CString::Formatted(u"Q%d%02d", (n - 600) / 16, (n - 600) % 16);
    case kFlagType: return CString::Formatted(u"M%d", n - 1316);
    case kAnalogInputType: return CString::Formatted(u"AI %d%02d", (n - 4000) / 8, (n - 4000) % 8);
    case kAnalogFlagType: return CString::Formatted(u"AM%d", n - 4288);
    case kFunctionKeyType: return CString::Formatted(u"F%d", n - 1300);
    case kRetentiveFlagType: return CString::Formatted(u"RM%d", n - 23000);
    case kRetentiveAnalogFlagType: return CString::Formatted(u"RAM%d", n - 24000);
    case kMakeContactType:
    case kBreakContactType:
        // NameOfNumber would name whatever lies above its lowest bound, so the ranges are checked
        // here first. A reference outside these three leaves the label empty.
        if (InRange(r, kInputFirst, kInputLast) || InRange(r, kFunctionKeyFirst, kFunctionKeyLast) ||
            InRange(r, kShiftBitFirst, kShiftBitLast))
            return NameOfNumber(r);
        return CString();
    case kAnalogContactType: return CString::Formatted(u"AI %d%02d", (r - 4000) / 8, (r - 4000) % 8);
    case kRelayCoilType:
    case kInvertedOutputType:
        if (InRange(r, kFlagFirst, kFlagLast) || InRange(r, kOutputFirst, kOutputLast) ||
            InRange(r, kRetentiveFlagFirst, kRetentiveFlagLast))
            return NameOfNumber(r);
        return CString();
    case kLadderAnalogOutputType:
        if (InRange(r, kAnalogFlagFirst, kAnalogFlagLast) ||
            InRange(r, kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast))
            return NameOfNumber(r);
        return CString();
    default: return CString();
    }
}

// How many characters of text fit in room pixels (the per-character width
// taken from the whole text, at least 1); may pass the text's length, so a
// cut below it spares a short text.
int FittingCount(CDC* dc, const CString& text, int room)
{
    // The empty text has to leave here, because the average below divides by the length. Room is
    // zero or negative when the tile is no wider than the symbol box.
    if (text.IsEmpty() || room <= 0)
        return 0;
    // A text of 10 characters that is 30 pixels wide averages 3, so a room of 50 takes 16. The
    // floor of 1 keeps the division below valid when the average rounds down to 0.
    const int perChar = std::max(1, static_cast<int>(dc->GetTextExtent(text).cx / text.GetLength()));
    return room / perChar;
}

// The symbol box's span of the words table's kinds.
constexpr int kWordNamesFirst = kBooleanType, kWordNamesLast = kCrc16Type;

// Short names of the symbol box by type code.
const char16_t* ShortName(int type)
{
    // The three name tables are indexed by the distance from the first code of their range, so the
    // order of entries must follow the type codes. A new name goes in at the place of its code,
    // not at the end.
    static const char16_t* const timers[] = {u"ON-D", u"OFF-D", u"ON/OFF", u"R-ON-D", u"W-R", u"E-F-W-R",
                                             u"A-P-G", u"R-G", u"S-L-S", u"M-F-S", u"W-T", u"Y-T"};
    static const char16_t* const words[] = {u"BOOL", u"TDT",  u"BCD", u"BIN",  u"ROL",  u"ROR",  u"SHL",
                                            u"SHR",  u"&",    u">1",  u"1",    u"&",    u">1",   u"=1",
                                            u"AXIV", u"DXIV", u"Rand", u"MEM",  u"ENC",  u"SMC",
                                            u"SMCE", u"PTO",  u"PTOE", u"SEG", u"WTB",  u"UDC",  u"CRC"};
    static const char16_t* const maths[] = {u"ODD", u"EVEN", u"MOD",  u"REM", u"LOG",   u"SQRT", u"ABS",
                                            u"GCD", u"LCM",  u"POW2", u"EXP", u"FIX",   u"round", u"SIN",
                                            u"COS", u"TAN",  u"COT",  u"SEC", u"CSC",   u"QUAD"};
    // These codes have gaps, so they are searched as pairs instead of being indexed.
    static const struct {
        int type;
        const char16_t* name;
    } analog[] = {{800, u"U/D"}, {801, u"H-C"},  {802, u"FRQ"}, {803, u"A-C"},  {804, u"A-T"},  {805, u"AMP"},
                  {806, u"A-W"}, {807, u"A-D"},  {810, u"Text"}, {815, u"MATH"}, {816, u"MUX"}, {817, u"RAMP"},
                  {818, u"PI"},  {819, u"PWM"},  {820, u"FLT"}, {821, u"MAX"},  {822, u"AVG"},  {823, u"ERR"},
                  {887, u"ABPO"}, {888, u"Mov"}, {889, u"Power"}, {890, u"Const"}};
    if (InRange(type, kTimeTypeFirst, kYearlyTimerType))
        return timers[type - kTimeTypeFirst];
    if (InRange(type, kWordTypeFirst, kWordNamesLast) && type != kMemType)
        return words[type - kWordNamesFirst];
    if (InRange(type, kMathTypeFirst, kMathTypeLast))
        return maths[type - kMathTypeFirst];
    for (const auto& a : analog)
        if (a.type == type)
            return a.name;
    // DrawPictogram takes null to mean that there is no name, and outside the time kinds it goes
    // on to look for an analog connector name.
    return nullptr;
}

// The signal sketch under a time, counter or analog name: a step for the
// time kinds, a staircase for the counters, a ramp for the analog family.
void DrawSketch(CDC* dc, const CRect& box, int type)
{
    const int y0 = box.bottom - 4, y1 = box.bottom - 10;
    const int x0 = box.left + 3, x1 = box.right - 3;
    if (InRange(type, kTimeTypeFirst, kYearlyTimerType)) {
        const POINT pts[] = {{x0, y0}, {(x0 + x1) / 2, y0}, {(x0 + x1) / 2, y1}, {x1, y1}};
        dc->Polyline(pts, 4);
    } else if (type == kUpDownCounterType || type == kHoursCounterType) {
        // The first two treads are s wide and the last runs to x1, taking up the rounding. In the
        // 23 pixel box of DrawEditing the span is 17, so s is 5 and the last tread is 7 wide.
        const int s = (x1 - x0) / 3;
        const POINT pts[] = {{x0, y0}, {x0 + s, y0}, {x0 + s, y0 - 3}, {x0 + 2 * s, y0 - 3}, {x0 + 2 * s, y1}, {x1, y1}};
        dc->Polyline(pts, 6);
    } else if (InRange(type, kThresholdTriggerType, kAnalogTypeLast) ||
               InRange(type, kAnalogDerivedTypeFirst, kMathErrorType)) {
        const POINT pts[] = {{x0, y0}, {x1, y1}};
        dc->Polyline(pts, 2);
        const POINT base[] = {{x0, y0}, {x1, y0}};
        dc->Polyline(base, 2);
    }
}

// The pictogram of the symbol box (box is the box already filled).
void DrawPictogram(CDC* dc, const CRect& box, const CBlockObj* block, int number)
{
    const int type = block ? block->m_nType : 0;
    // Class 2 blocks get 0 here, which keeps their reference number from being read as an analog
    // connector further down. Without a block the widget's own number decides.
    const int io = block ? (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(type)) == 2 ? 0 : block->m_nRefNumber)
                         : number;
    // The three analog connector kinds are recognised by their own number; other blocks go by the
    // number chosen above.
    const int ioNumber =
        block && (type == kAnalogInputType || type == kAnalogFlagType || type == kRetentiveAnalogFlagType)
            ? block->m_nNumber
            : io;
    // Declared ahead of the guard so that the guard's destructor runs first and the font is no
    // longer selected when it is destroyed.
    CFont font;
    CSavedDC saved(dc);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(0);
    auto centred = [&](const CString& text, int y) {
        const CSize ext = dc->GetTextExtent(text);
        dc->TextOut(box.left + (box.Width() - static_cast<int>(ext.cx)) / 2, y, text);
    };
    if (block && (block->IsKindOf(RUNTIME_CLASS(CBlockTime)) || InRange(type, kTimeTypeFirst, kYearlyTimerType))) {
        // The outline is hollow because DrawEditing still has its tile-coloured brush selected,
        // and Ellipse would fill the dial with it. The height is taken from the width less 6, so
        // the dial is a circle, 17 pixels across in a 23 pixel box.
        if (type == kAstronomicalClockType || type == kStopwatchType) {
            // The clocks: a dial with two hands.
            dc->SelectStockObject(HOLLOW_BRUSH);
            dc->Ellipse(box.left + 3, box.top + 8, box.right - 3, box.top + 8 + box.Width() - 6);
            const int cx = box.left + box.Width() / 2, cy = box.top + 8 + (box.Width() - 6) / 2;
            const POINT hands[] = {{cx, cy - 7}, {cx, cy}, {cx + 5, cy}};
            dc->Polyline(hands, 3);
            return;
        }
        MakeFont(font, 10, 3, FALSE, u"Arial");
        dc->SelectObject(&font);
        if (const char16_t* name = ShortName(type))
            centred(name, box.top + 6);
        DrawSketch(dc, box, type);
        return;
    }
    if (block && (type == kAstronomicalClockType || type == kStopwatchType)) {
        dc->SelectStockObject(HOLLOW_BRUSH);
        dc->Ellipse(box.left + 3, box.top + 8, box.right - 3, box.top + 8 + box.Width() - 6);
        return;
    }
    const char16_t* name = block ? ShortName(type) : nullptr;
    if (name) {
        // These two kinds get a smaller font than the other names so that the text fits the narrow
        // box.
        const bool small = type == kRoundOffType || type == kQuadraticType;
        MakeFont(font, small ? 8 : 10, small ? 2 : 3, FALSE, u"Arial");
        dc->SelectObject(&font);
        // The math kinds have no sketch or second line, so their name sits lower than the others.
        if (InRange(type, kMathTypeFirst, kMathTypeLast)) {
            centred(name, box.top + 12);
        } else if (type == kPowerMeterType) {
            centred(u"Power", box.top + 6);
            centred(u"meter", box.top + 17);
        } else if (InRange(type, kMaskTypeFirst, kMaskTypeLast)) {
            centred(name, box.top + 6);
            centred(u"MASK", box.top + 17);
        } else {
            centred(name, box.top + 6);
            DrawSketch(dc, box, type);
        }
        return;
    }
    // Analog connectors and the ladder elements on analog numbers.
    const char16_t* analogName = nullptr;
    if (InRange(ioNumber, kAnalogInputFirst, kAnalogInputLast))
        analogName = u"AI";
    else if (InRange(ioNumber, kAnalogFlagFirst, kAnalogFlagLast))
        analogName = u"AM";
    else if (InRange(ioNumber, kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast))
        analogName = u"RAM";
    // Other connectors, such as digital inputs and outputs, leave the symbol box blank.
    if (!analogName)
        return;
    // Three letters at a nominal width of 6 take 18 pixels and two at 8 take 16, so both forms fit
    // the box.
    const bool ram = analogName[0] == u'R';
    MakeFont(font, 14, ram ? 6 : 8, FALSE, nullptr, FIXED_PITCH);
    dc->SelectObject(&font);
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(kSymbolBoxColor);
    const CSize ext = dc->GetTextExtent(analogName);
    dc->TextOut(box.left + (box.Width() - static_cast<int>(ext.cx)) / 2,
                box.top + (box.Height() - static_cast<int>(ext.cy)) / 2, analogName);
}

// A picture centred in rect.
void DrawCentred(CDC* dc, const CRect& rect, const CBitmap& pic)
{
    // A picture larger than rect gets a negative offset and sticks out evenly on both sides: a
    // width of 60 in 40 starts 10 pixels to the left. Nothing here clips it.
    dc->DrawBitmap(rect.left + (rect.Width() - pic.Width()) / 2, rect.top + (rect.Height() - pic.Height()) / 2, pic);
}

// Characters one per cell from left, each centred on the width of "O" or,
// with ownWidth, on its own width.
void DrawCells(CDC* dc, const CRect& rect, int cw, const CString& text, int count, bool ownWidth)
{
    // With cells 12 wide and an O of 8 the inset is 2, so the character at index 3 starts at
    // rect.left + 38. The common width keeps fixed-pitch text on an even grid.
    const int o = static_cast<int>(dc->GetTextExtent(u"O").cx);
    for (int i = 0; i < count && i < text.GetLength(); ++i) {
        const CString ch(text[i]);
        const int w = ownWidth ? static_cast<int>(dc->GetTextExtent(ch).cx) : o;
        dc->TextOut(rect.left + (cw - w) / 2 + i * cw, rect.top, ch);
    }
}

// Casting a double outside the range of int is undefined in C++, so the limits are applied before
// the cast. NaN is tested first because it compares false with both limits and would reach the
// cast.
int ClampToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Kinds for which GetBarValue accepts a value index beyond the graph count of their table row.
bool AnyIndexKind(int t)
{
    return t == kAnalogThresholdTriggerType || t == kAnalogAmplifierType || t == kMathInstructionType ||
           t == kAnalogMuxType || t == kPwmType || InRange(t, kWordTypeFirst, kWordTypeLast) ||
           t == kSegmentDisplayType || InRange(t, kMathWordTypeFirst, kMathTypeLast);
}

} // namespace

// Writes *value only when the block supplies a number. Callers therefore preset it with what
// should show otherwise: 0 for numbers and times, m_nMin for the bar and the dial.
void CWidget::GetBarValue(int* value) const
{
    if (!value || !m_pBlock || m_nValueIndex < 0)
        return;
    const int type = m_pBlock->m_nType;
    const int* row = FindMsgTextItemRow(type);
    if (!row || row[MTI_GRAPH_COUNT] <= 0)
        return;
    if (m_nValueIndex >= row[MTI_GRAPH_COUNT] && !AnyIndexKind(type))
        return;
    // NaN marks that no value was delivered, so a GetValue that leaves v alone is told apart from
    // a real 0.
    double v = std::numeric_limits<double>::quiet_NaN();
    m_pBlock->GetValue(m_nValueIndex, &v);
    // The fraction is cut towards zero, so 7.9 gives 7 and -7.9 gives -7; values beyond int stop
    // at its limits.
    if (!std::isnan(v))
        *value = ClampToInt(std::trunc(v));
}

void CWidget::DrawSelection(CDC* dc) const
{
    if (!dc)
        return;
    CPen red(PS_SOLID, 2, RGB(255, 0, 0));
    CSavedDC saved(dc);
    dc->SelectObject(&red);
    // Right and bottom lie just outside the rectangle, hence the -1. The fifth point repeats the
    // first to close the frame, and GetPaintRect leaves margin for the 2 pixel pen.
    const POINT pts[] = {{m_rect.left, m_rect.top},
                         {m_rect.left, m_rect.bottom - 1},
                         {m_rect.right - 1, m_rect.bottom - 1},
                         {m_rect.right - 1, m_rect.top},
                         {m_rect.left, m_rect.top}};
    dc->Polyline(pts, 5);
}

// The rectangle, with room for the widest pens on its edges (the scope's
// trace, the selection frame); the scope's trace runs on past a narrow
// scope, and a dial is centred whatever its size.
CRect CWidget::GetPaintRect() const
{
    CRect r = m_rect;
    if (m_nKind == WK_SCOPE) {
        // Must stay the same formula as x0 in the scope case of DrawDevice, or the repaint area no
        // longer covers the trace.
        const int x0 = m_rect.left + 2 * m_rect.Width() / std::max(1, m_nWidth);
        // The last sample is plotted at x0 + 2 * WIDGET_SCOPE_SAMPLES; the extra 4 makes room for
        // its 1 pixel stroke and the thick pen.
        r.right = std::max<LONG>(r.right, x0 + 2 * WIDGET_SCOPE_SAMPLES + 4);
    } else if (m_nKind == WK_POINTER) {
        // The same centring as DrawCentred, so the union covers a dial that is larger than the
        // widget.
        const CPoint at(m_rect.left + (m_rect.Width() - DIAL_PICTURE_WIDTH) / 2,
                        m_rect.top + (m_rect.Height() - DIAL_PICTURE_HEIGHT) / 2);
        r.UnionRect(r, CRect(at, CSize(DIAL_PICTURE_WIDTH, DIAL_PICTURE_HEIGHT)));
    }
    r.InflateRect(3, 3);
    return r;
}

void CWidget::Draw(IBlockView* view, CDC* dc, int editing)
{
    if (!dc)
        return;
    if (editing)
        DrawEditing(view, dc);
    else
        DrawDevice(view, dc);
    // Drawn last, so that neither look paints over the frame.
    if (m_bSelected)
        DrawSelection(dc);
}

void CWidget::DrawEditing(IBlockView* view, CDC* dc)
{
    // Null for a missing view or a document of another class; the value lookup for widgets without
    // a block is then skipped.
    auto* doc = view ? dynamic_cast<CZorelDoc*>(view->GetBlockDocument()) : nullptr;
    const CRect r = m_rect;
    const int width = r.Width(), height = r.Height();
    CBrush fill(m_crColor);
    CPen black(PS_SOLID, 0, 0);
    CFont labelFont, valueFont, stateFont;
    CSavedDC saved(dc);

    dc->SelectObject(&fill);
    // The outline uses the pen that the DC already had, since the black pen is selected after the
    // polygon. The black one serves the pictogram.
    const POINT corners[] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    dc->Polygon(corners, 4);
    dc->SelectObject(&black);

    const bool functionBlock =
        m_pBlock && CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(m_pBlock->m_nType)) == 2;
    if (m_nKind != WK_IOSTATUS && m_nKind != WK_GRAPH) {
        // Deflating by 1 leaves a 23 by 34 box with a rim of the tile's own colour around it.
        CRect box(r.left, r.top, r.left + kSymbolBoxWidth, r.top + kSymbolBoxHeight);
        box.DeflateRect(1, 1);
        dc->FillSolidRect(box.left, box.top, box.Width(), box.Height(), kSymbolBoxColor);
        DrawPictogram(dc, box, m_pBlock, m_nBlockNumber);
        MakeFont(labelFont, 10, 4, TRUE, u"Arial");
    } else if (m_nKind == WK_IOSTATUS && functionBlock) {
        // Labels of class 2 blocks carry the face text as well and so get the narrower font.
        MakeFont(labelFont, 10, 4, TRUE, u"Arial");
    } else {
        MakeFont(labelFont, 12, 8, TRUE, u"Arial");
    }
    dc->SelectObject(&labelFont);

    CString label;
    if (m_pBlock)
        label = BlockLabel(*m_pBlock, m_nBlockNumber, m_strFace);
    else if (m_nKind != WK_GRAPH)
        label = NameOfNumber(m_nBlockNumber);
    // The room is what the symbol box leaves: in a tile 120 wide it is 95, and at 5 pixels a
    // character the label is cut to 19. The label font must be selected by now, as the cut
    // measures with it.
    label = label.Left(FittingCount(dc, label, width - kSymbolBoxWidth));
    // An empty label is measured as a digit, so the layout of the I/O state lines still has a
    // height to work with.
    const int labelHeight = label.IsEmpty() ? static_cast<int>(dc->GetTextExtent(u"0").cy)
                                            : static_cast<int>(dc->GetTextExtent(label).cy);
    dc->SetBkColor(m_crColor);

    switch (m_nKind) {
    case WK_IOSTATUS: {
        if (!label.IsEmpty())
            dc->TextOut(r.left + 2, r.top + (height - labelHeight) / 2, label);
        MakeFont(stateFont, 8, 4, TRUE, u"Arial");
        dc->SelectObject(&stateFont);
        // Row 1 holds the texts for the off state and row 2 those for the on state, the same rows
        // that DrawDevice chooses between by Q().
        CString zero(u"0:"), one(u"1:");
        for (int c = 1; c <= 8; ++c) {
            zero += CellText(1, c);
            one += CellText(2, c);
        }
        // Dividing first rounds to whole eighths: a width of 100 gives 12 * 4 = 48. The two lines
        // are then placed half the height apart.
        const int x = r.left + (width / 8) * 4;
        const int y = r.top + (height / 2 - labelHeight) / 2;
        dc->TextOut(x, y, zero);
        dc->TextOut(x, y + height / 2, one);
        break;
    }
    case WK_SCALETIME: {
        if (!label.IsEmpty())
            dc->TextOut(r.left + kSymbolBoxWidth, r.top + 2, label);
        static const char16_t* const samples[] = {u"00", u"00:00", u"00:00:00", u"00:00:00:00"};
        // Another format has no sample and leaves the tile with its label alone.
        if (m_nFormat >= 0 && m_nFormat <= 3) {
            MakeFont(valueFont, 12, 0, TRUE, u"Arial");
            dc->SelectObject(&valueFont);
            CString sample(samples[m_nFormat]);
            sample = sample.Left(FittingCount(dc, sample, width - kSymbolBoxWidth));
            if (!sample.IsEmpty())
                dc->TextOut(r.left + kSymbolBoxWidth, r.top + 18, sample);
        }
        break;
    }
    case WK_GRAPH: {
        // The white fill covers the coloured tile, and it is what remains if the picture cannot be
        // loaded.
        dc->FillSolidRect(r.left, r.top, width, height, RGB(255, 255, 255));
        CBitmap pic;
        if (LoadGraphPicture(m_nFormat, &pic))
            DrawCentred(dc, r, pic);
        break;
    }
    default: {
        if (!label.IsEmpty())
            dc->TextOut(r.left + kSymbolBoxWidth, r.top + 2, label);
        CString value;
        if (m_nKind == WK_BARGRAPH) {
            int v = 0;
            GetBarValue(&v);
            value = CString::Formatted(u"Bar %-6d", v);
        } else if (m_pBlock) {
            m_pBlock->GetFieldText(view, &value, m_nItem, m_nKind);
        } else if (doc && m_nBlockNumber >= kAnalogInputFirst) {
            // Without a block the value comes from the element in the document that owns this
            // number, and the number's range decides which of the two type codes to search for.
            const int type = m_nBlockNumber < kAnalogFlagFirst ? 702 : 705;
            if (CBlockObj* element = doc->FindBlockByConnectorNumber(m_nBlockNumber, type))
                value = CString::Formatted(u"%6.1f", static_cast<double>(element->m_nAnalogValue));
        }
        MakeFont(valueFont, 12, 0, TRUE, u"Arial");
        dc->SelectObject(&valueFont);
        // Keeps two characters fewer than would fit, so room for 10 shows 8. The lower bound of 0
        // stops a narrow tile from passing a negative count.
        value = value.Left(std::max(0, FittingCount(dc, value, width - kSymbolBoxWidth) - 2));
        if (!value.IsEmpty())
            dc->TextOut(r.left + kSymbolBoxWidth, r.top + 18, value);
        break;
    }
    }
}

BOOL CWidget::IsScopeSampleDue(IBlockView* view) const
{
    auto* doc = view ? dynamic_cast<CZorelDoc*>(view->GetBlockDocument()) : nullptr;
    // Outside simulation and online test no sample falls due, so the trace keeps what it has.
    if (!doc || (view->GetEditMode() != EDIT_MODE_SIMULATION && view->GetEditMode() != EDIT_MODE_ONLINE_TEST))
        return FALSE;
    // The setting counts in steps of 10 ms: 5 means a sample every 50 ms at the soonest. Sampling
    // happens during painting, so the real spacing also depends on how often the widget is drawn.
    const int64_t period = static_cast<int64_t>(doc->m_MsgTextSettings[MTS_SCOPE_TIME]) * 10;
    return GetSimClock().GetClockMs() - m_nLastSample >= period;
}

// Fills a ring of WIDGET_SCOPE_SAMPLES values: the vector grows until the ring is full, and after
// that the oldest value is overwritten.
void CWidget::TakeScopeSample(IBlockView* view)
{
    if (!IsScopeSampleDue(view))
        return;
    // The period restarts from now, so periods missed between two paints are not made up with
    // extra samples.
    m_nLastSample = GetSimClock().GetClockMs();
    double v = 0;
    if (m_pBlock)
        m_pBlock->GetValue(m_nValueIndex, &v);
    // Emptying m_Samples is enough to restart the trace at its left end.
    if (m_Samples.empty())
        m_nSamplePos = 0;
    if (m_nSamplePos < 0 || m_nSamplePos >= WIDGET_SCOPE_SAMPLES)
        m_nSamplePos = 0;
    // Must come before the write below. A position beyond the current size fills the gap with
    // zeros.
    if (static_cast<int>(m_Samples.size()) < m_nSamplePos + 1)
        m_Samples.resize(static_cast<size_t>(m_nSamplePos) + 1);
    m_Samples[static_cast<size_t>(m_nSamplePos)] = v;
    m_nSamplePos = (m_nSamplePos + 1) % WIDGET_SCOPE_SAMPLES;
}

void CWidget::DrawDevice(IBlockView* view, CDC* dc)
{
    auto* doc = view ? dynamic_cast<CZorelDoc*>(view->GetBlockDocument()) : nullptr;
    const CRect r = m_rect;
    const int width = r.Width(), height = r.Height();
    // Guards the divisions by the cell count below.
    const int cells = std::max(1, m_nWidth);
    const int cw = (r.right - r.left + 1) / cells;
    const int ch = r.bottom - r.top + 1;
    const COLORREF halfColor = m_nCol <= 12 ? kLeftHalfColor : kRightHalfColor;
    CFont cellFont, scaleFont;
    // The trace pen is created later, in the scope case, but it is declared here so that it
    // outlives the guard that deselects it.
    CPen trace, axes(PS_SOLID, 1, 0);
    CSavedDC saved(dc);
    MakeFont(cellFont, ch - 3, cw - 3, FALSE, nullptr, FIXED_PITCH);
    MakeFont(scaleFont, 10, 4, TRUE, u"Arial");

    switch (m_nKind) {
    case WK_GRAPH: {
        dc->FillSolidRect(r.left, r.top, width, height, RGB(255, 255, 255));
        CBitmap pic;
        if (LoadGraphPicture(m_nFormat, &pic))
            DrawCentred(dc, r, pic);
        break;
    }
    case WK_POINTER: {
        // Presetting the minimum makes a widget without a value show the lowest dial picture.
        int v = m_nMin;
        GetBarValue(&v);
        int p = 0;
        // Testing both ends first means the last branch runs with m_nMin < v < m_nMax, so its
        // divisor is positive even if the limits are equal or reversed. With limits 0 and 100, a
        // value of 50 gives picture 50 * 30 / 100 = 15. The 64-bit arithmetic keeps wide limits
        // from overflowing.
        if (v <= m_nMin)
            p = 0;
        else if (v >= m_nMax)
            p = WIDGET_DIAL_PICTURES - 1;
        else
            p = static_cast<int>((static_cast<int64_t>(v) - m_nMin) * 30 / (static_cast<int64_t>(m_nMax) - m_nMin));
        dc->FillSolidRect(r.left, r.top, width, height, RGB(255, 255, 255));
        CBitmap dial;
        if (LoadDialPicture(p, &dial))
            DrawCentred(dc, r, dial);
        dc->SelectObject(&scaleFont);
        const int y = r.top + height * 3 / 4;
        dc->TextOut(r.left + (width / cells) / 2, y, CString::Formatted(u"%6d", m_nMin));
        dc->TextOut(r.right - (width / cells) * 3 / 2, y, CString::Formatted(u"%6d", m_nMax));
        break;
    }
    case WK_SCOPE: {
        // Taken before plotting, so a sample that has just fallen due is part of this paint.
        TakeScopeSample(view);
        const int x0 = r.left + 2 * width / cells;
        // An empty or reversed range draws no trace: span would be no valid divisor, and
        // std::clamp needs its limits in order.
        if (m_nMax > m_nMin) {
            trace.CreatePen(PS_SOLID, 4, doc ? static_cast<COLORREF>(doc->m_nFlag6Value) : RGB(255, 255, 255));
            dc->SelectObject(&trace);
            const double span = static_cast<double>(m_nMax) - m_nMin;
            for (size_t i = 0; i < m_Samples.size(); ++i) {
                const double s = std::clamp(m_Samples[i], static_cast<double>(m_nMin), static_cast<double>(m_nMax));
                // Samples are plotted by their place in the ring, not by age. Once the ring is
                // full, new values replace the trace from the left like a sweep.
                const int x = x0 + 2 * static_cast<int>(i + 1);
                // With limits 0 and 100 and a height of 60, a sample of 25 lies 15 pixels above
                // the bottom.
                const int y = r.bottom - static_cast<int>((s - m_nMin) * height / span);
                dc->MoveTo(x, y);
                dc->LineTo(x + 1, y);
            }
        }
        dc->SelectObject(&axes);
        const POINT axis[] = {{x0, r.top}, {x0, r.bottom}, {r.right, r.bottom}};
        dc->Polyline(axis, 3);
        dc->SelectObject(&scaleFont);
        dc->SetBkColor(halfColor);
        const int x = r.left + (width / cells) / 2;
        const int zeroHeight = static_cast<int>(dc->GetTextExtent(u"0").cy);
        // Summed in 64 bits, since two large limits would overflow an int.
        const int mid = static_cast<int>((static_cast<int64_t>(m_nMin) + m_nMax) / 2);
        dc->TextOut(x, r.top + height / 2 - zeroHeight / 2, CString::Formatted(u"%6d", mid));
        dc->TextOut(x, r.top, CString::Formatted(u"%6d", m_nMax));
        dc->TextOut(x, r.bottom - height / 12, CString::Formatted(u"%6d", m_nMin));
        break;
    }
    case WK_IOSTATUS: {
        if (!m_pBlock)
            break;
        dc->SelectObject(&cellFont);
        dc->SetBkColor(halfColor);
        const int row = m_pBlock->Q() ? 2 : 1;
        CString text;
        // An empty cell text becomes a space, so that the characters after it stay in their own
        // cells.
        for (int c = 1; c <= 8; ++c)
            text += CellText(row, c).IsEmpty() ? CString(u" ") : CellText(row, c).Left(1);
        DrawCells(dc, r, cw, text, 8, false);
        break;
    }
    case WK_SCALETIME: {
        dc->SelectObject(&cellFont);
        dc->SetBkMode(TRANSPARENT);
        int v = 0;
        GetBarValue(&v);
        CString text;
        // The formats give 11 characters, as do the hashes for a negative value. Formats 1 and 2
        // count seconds and format 3 counts hundredths: 3725 reads 62:05, 1:02:05 and 00:00:37.25.
        // Another format leaves the text empty and draws nothing.
        if (v < 0)
            text = u"###########";
        else if (m_nFormat == 0)
            text = CString::Formatted(u"%11d", v);
        else if (m_nFormat == 1)
            text = CString::Formatted(u"%8d:%02d", v / 60, v % 60);
        else if (m_nFormat == 2)
            text = CString::Formatted(u"%5d:%02d:%02d", v / 3600, (v / 60) % 60, v % 60);
        else if (m_nFormat == 3)
            text = CString::Formatted(u"%02d:%02d:%02d.%02d", v / 360000, (v / 6000) % 60, (v / 100) % 60, v % 100);
        DrawCells(dc, r, cw, text, text.GetLength(), false);
        break;
    }
    case WK_BARGRAPH: {
        int v = m_nMin;
        GetBarValue(&v);
        double f = 0;
        // As with the dial, the end tests keep the division away from equal or reversed limits. A
        // value a quarter of the way up fills 30 pixels of a width of 120.
        if (v <= m_nMin)
            f = 0;
        else if (v >= m_nMax)
            f = 1;
        else
            f = (static_cast<double>(v) - m_nMin) / (static_cast<double>(m_nMax) - m_nMin);
        const int filled = static_cast<int>(std::trunc(width * f));
        if (filled > 0)
            dc->FillSolidRect(r.left, r.top, filled, height, RGB(0, 0, 0));
        break;
    }
    default: {
        if (m_nKind < 0 || !m_pBlock)
            break;
        dc->SelectObject(&cellFont);
        dc->SetBkMode(TRANSPARENT);
        CString value;
        m_pBlock->GetFieldCellText(view, &value, m_nItem, m_nKind);
        // A text beginning with B is aligned left, other texts right.
        const bool left = !value.IsEmpty() && value[0] == u'B';
        // Builds the padding format from the cell count: 8 cells give %-8s or %8s. Padding does
        // not shorten a longer text; DrawCells stops after the last cell.
        const CString format = CString::Formatted(left ? u"%%-%ds" : u"%%%ds", cells);
        const CString padded = CString::Formatted(format.GetString(), value.GetString());
        DrawCells(dc, r, cw, padded, cells, true);
        break;
    }
    }
}
