/*
 * Keeps, draws and finds the wires between two block pins, and builds the ladder power rail. A
 * line stores its blocks by number; ResolveBlocks turns the numbers into pointers, which the pen
 * choice, the output value and the pin queries then depend on. Drawing and hit testing both walk
 * the route as pairs of neighbouring points. The free functions at the end search a list of lines
 * by position, pin or connector.
 */
#include "blocks/connectline.h"

#include "blocks/ladder.h"
#include "blocks/storedranges.h"

#include <algorithm>

IMPLEMENT_SERIAL(CConnectLineObj, CObject, 0)
IMPLEMENT_SERIAL(CPowerBusObj, CBlockHigh, VERSIONABLE_SCHEMA | 2)

namespace {
constexpr int kJunctionSlots = 6;

BOOL IsValidPin(int pin) { return pin >= 0 && pin < BLOCK_PIN_COUNT; }

// A kind outside the known ones (older files keep such values in pins not in
// use) draws as none; the kind is the pen's width.
int PinKindAt(const CBlockObj* block, int pin)
{
    // A missing block or a pin out of range counts as PIN_NONE, so a line with an unresolved end
    // can still be drawn.
    const int kind = block && IsValidPin(pin) ? block->m_nPinKind[pin] : PIN_NONE;
    return kind >= PIN_NONE && kind <= PIN_PARAMETER ? kind : PIN_NONE;
}
} // namespace

CConnectLineObj::CConnectLineObj()
{
    m_junctions.SetSize(kJunctionSlots);
    // Marks start unset, as a default point of (0, 0) would count as a set mark and draw a dot.
    for (CPoint& p : m_junctions)
        p = CPoint(JUNCTION_UNSET, JUNCTION_UNSET);
}

CConnectLineObj::~CConnectLineObj() = default;

void CConnectLineObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << int32_t(m_ptStart.x) << int32_t(m_ptStart.y) << int32_t(m_ptEnd.x) << int32_t(m_ptEnd.y)
           << int32_t(m_nBlock1) << int32_t(m_nBlock2) << int32_t(m_nPin1) << int32_t(m_nPin2)
           << int32_t(m_nLineWordA) << int32_t(m_nLineWordB) << int32_t(m_bEndDrag) << int32_t(m_nDragEnd);
        m_route.Serialize(ar);
        m_junctions.Serialize(ar);
        return;
    }
    // The record has no field tags: these twelve integers must match the store list above in
    // number and order.
    int32_t v[12];
    for (int32_t& x : v)
        ar >> x;
    m_ptStart = CPoint(v[0], v[1]);
    m_ptEnd = CPoint(v[2], v[3]);
    m_nBlock1 = v[4];
    m_nBlock2 = v[5];
    m_nPin1 = v[6];
    m_nPin2 = v[7];
    // Pins index the blocks' pin arrays: a damaged record stops here.
    if (!IsValidPin(m_nPin1) || !IsValidPin(m_nPin2))
        ar.ThrowError(CArchiveException::badIndex);
    RequireDiagramPoint(ar, m_ptStart);
    RequireDiagramPoint(ar, m_ptEnd);
    m_nLineWordA = v[8];
    m_nLineWordB = v[9];
    m_bEndDrag = v[10];
    m_nDragEnd = v[11];
    m_route.Serialize(ar);
    m_junctions.Serialize(ar);
    for (const CPoint& p : m_route)
        RequireDiagramPoint(ar, p);
    // This check has to let the unset mark (-9999, -9999) pass, since it is stored like any other
    // mark.
    for (const CPoint& p : m_junctions)
        RequireDiagramPoint(ar, p);
    m_pDoc = GetArchiveDocument(ar);
    // With an empty block list the numbers cannot be looked up yet; the pointers then stay unset
    // until ResolveBlocks is called with the blocks present.
    if (m_pDoc && !m_pDoc->GetBlockList().IsEmpty())
        ResolveBlocks(m_pDoc);
}

void CConnectLineObj::ResolveBlocks(IBlockDocument* doc)
{
    if (!doc)
        return;
    m_pBlock1 = doc->GetBlockByNumber(m_nBlock1);
    m_pBlock2 = doc->GetBlockByNumber(m_nBlock2);
    if (doc->GetMode() == DOC_MODE_LAD) {
        // Only one end gets the rail. If neither number resolves, the first end takes it and the
        // second stays null.
        if (!m_pBlock1)
            m_pBlock1 = doc->GetPowerRail();
        else if (!m_pBlock2)
            m_pBlock2 = doc->GetPowerRail();
    }
}

int CConnectLineObj::GetOutputValue() const
{
    // A first pin at or above BLOCK_FIRST_OUTPUT makes that end the output; otherwise the second
    // end is read, whatever its pin.
    if (m_nPin1 >= BLOCK_FIRST_OUTPUT)
        return m_pBlock1 && IsValidPin(m_nPin1) ? m_pBlock1->m_nPinValue[m_nPin1] : 0;
    return m_pBlock2 && IsValidPin(m_nPin2) ? m_pBlock2->m_nPinValue[m_nPin2] : 0;
}

void CConnectLineObj::AppendSegments(std::vector<LineSegment>* out, COLORREF color) const
{
    // The stronger kind of the two ends sets the pen, so one resolved end is enough to give the
    // line its width. An analog line is black whatever colour the caller passes.
    const int k = std::max(PinKindAt(m_pBlock1, m_nPin1), PinKindAt(m_pBlock2, m_nPin2));
    const COLORREF penColor = k == PIN_ANALOG ? RGB(0, 0, 0) : color;
    const INT_PTR n = m_route.GetSize();
    // Starts at 1 because each segment needs the point before it; a route of n points gives n - 1
    // segments, and an empty or one-point route gives none.
    for (INT_PTR i = 1; i < n; ++i)
        out->push_back({m_route[i - 1], m_route[i], k, penColor});
    // A zero-length line of the wide pen is a dot.
    for (INT_PTR j = 0; j < m_junctions.GetSize() && j < n; ++j) {
        // Marks belong to route points by index. The loop also stops at the route's end, because a
        // line has six marks from the start even when its route is shorter.
        if (IsJunctionSet(m_junctions[j]))
            out->push_back({m_route[j], m_route[j], JUNCTION_DOT_PEN, RGB(0, 0, 0)});
    }
}

void CConnectLineObj::Draw(CDC* dc, COLORREF color, int)
{
    std::vector<LineSegment> segments;
    AppendSegments(&segments, color);
    dc->DrawLineSegments(segments.data(), segments.size());
}

void CConnectLineObj::DrawSelected(CDC* dc, COLORREF color)
{
    Draw(dc, color);
    const INT_PTR n = m_route.GetSize();
    if (n == 0)
        return;
    CPen pen(PS_SOLID, 1, color);
    CPen blackPen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush blue(RGB(0, 0, 255));
    CBrush red(RGB(255, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->GetCurrentBrush();
    const int oldFill = dc->SetPolyFillMode(ALTERNATE);
    // The first pass draws from point 0 to itself; from then on each LineTo continues from the
    // previous route point.
    dc->MoveTo(m_route[0]);
    for (INT_PTR i = 0; i < n; ++i) {
        const CPoint p = m_route[i];
        dc->LineTo(p);
        // Blue marks the two ends of the route, red the bends between them.
        CBrush* brush = (i == 0 || i == n - 1) ? &blue : &red;
        dc->SelectObject(brush);
        const CRect square(p.x - 3, p.y - 3, p.x + 5, p.y + 5);
        dc->FillRect(&square, brush);
        // Black is for the grip outline only; the line pen is selected again below, before the
        // next LineTo needs it.
        dc->SelectObject(&blackPen);
        const POINT grip[4] = {{p.x - 4, p.y - 4}, {p.x - 4, p.y + 4}, {p.x + 4, p.y + 4}, {p.x + 4, p.y - 4}};
        dc->Polygon(grip, 4);
        dc->SelectObject(&pen);
    }
    // The old objects go back before the local pens and brushes are destroyed.
    dc->SetPolyFillMode(oldFill);
    if (oldBrush)
        dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

namespace {
// The hit band of segment i (from the previous route point, or the start
// point for i = 1, to route point i); FALSE for a slanted segment.
BOOL SegmentBand(const CConnectLineObj& line, INT_PTR i, int t, CRect* band, int* orientation)
{
    const INT_PTR n = line.m_route.GetSize();
    // The first segment is measured from m_ptStart rather than m_route[0], so the band follows the
    // start point if the two differ.
    const CPoint a = i == 1 ? line.m_ptStart : line.m_route[i - 1];
    const CPoint b = line.m_route[i];
    BOOL straight = TRUE;
    if (a.x == b.x) {
        band->SetRect(a.x - t, a.y, a.x + t, b.y);
        *orientation = 0;
    } else if (a.y == b.y) {
        // Some horizontal runs also reach t past both ends, so a point just beyond a corner still
        // hits them. On a 6-point route these are segments 1, 3 and 5.
        const int ext = (n == 2 || i == 1 || i == 3 || i == n - 1) ? t : 0;
        band->SetRect(std::min(a.x, b.x) - ext, a.y - t, std::max(a.x, b.x) + ext, a.y + t);
        *orientation = 1;
    } else {
        straight = FALSE; // routes are made of horizontal and vertical runs
    }
    // A segment touching either end of the line reports -1 instead of 0 or 1, which lets the
    // caller tell it from an inner run.
    if (a == line.m_ptStart || b == line.m_ptEnd)
        *orientation = -1;
    // A vertical run may go upwards, with b.y less than a.y; PtInRect needs top and bottom in
    // order.
    band->NormalizeRect();
    return straight;
}
} // namespace

// Returns the first segment hit, counted from 1. On a miss *segment is untouched, but *orientation
// may have been overwritten by the segments tried.
BOOL CConnectLineObj::HitTestTolerance(int x, int y, int* segment, int* orientation, int tolerance)
{
    for (INT_PTR i = 1; i < m_route.GetSize(); ++i) {
        CRect band;
        if (SegmentBand(*this, i, tolerance, &band, orientation) && band.PtInRect(CPoint(x, y))) {
            *segment = static_cast<int>(i);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CConnectLineObj::HitTest(int x, int y, int* segment, int* orientation, const int* prefer)
{
    // Six points make five segments, so segment 3 is the middle one. In this mode a point on
    // segment 2 alone stores 2 in *segment, yet the result is FALSE.
    const BOOL middleOnly = prefer && m_route.GetSize() == 6 && prefer[0] == 0 && prefer[1] != 0;
    if (!middleOnly)
        return HitTestTolerance(x, y, segment, orientation, 4);
    // Only the middle segment ends the search; other hits are noted on the way.
    for (INT_PTR i = 1; i < m_route.GetSize(); ++i) {
        CRect band;
        if (SegmentBand(*this, i, 4, &band, orientation) && band.PtInRect(CPoint(x, y))) {
            *segment = static_cast<int>(i);
            if (i == 3)
                return TRUE;
        }
    }
    return FALSE;
}

// Takes over the ends, pins and route. Junction marks, document, selection and drag state remain
// the target's own, and the block pointers are shared, not owned.
void CConnectLineObj::CopyFrom(const CConnectLineObj* source)
{
    if (!source)
        return;
    m_ptStart = source->m_ptStart;
    m_ptEnd = source->m_ptEnd;
    m_pBlock1 = source->m_pBlock1;
    m_pBlock2 = source->m_pBlock2;
    m_nBlock1 = source->m_nBlock1;
    m_nBlock2 = source->m_nBlock2;
    m_nPin1 = source->m_nPin1;
    m_nPin2 = source->m_nPin2;
    m_nLineWordA = source->m_nLineWordA;
    m_route.Copy(source->m_route);
}

CConnectLineObj* FindLineAt(IBlockDocument* doc, int x, int y)
{
    if (!doc)
        return nullptr;
    // List order decides between crossing lines: the first one hit wins. The cast relies on the
    // list holding only CConnectLineObj objects.
    for (CObject* o : doc->GetLineList()) {
        auto* line = static_cast<CConnectLineObj*>(o);
        int segment = 0, orientation = 0;
        if (line->HitTest(x, y, &segment, &orientation, nullptr))
            return line;
    }
    return nullptr;
}

int CountLinesAt(IBlockDocument* doc, int x, int y)
{
    int count = 0;
    if (!doc)
        return 0;
    for (CObject* o : doc->GetLineList()) {
        int segment = 0, orientation = 0;
        if (static_cast<CConnectLineObj*>(o)->HitTestTolerance(x, y, &segment, &orientation, 1))
            ++count;
    }
    return count;
}

// A null out only counts. A line with both ends on this pin is counted once, and a null block
// matches lines whose end at that pin number is unresolved.
int CollectLinesAtPin(const CObList& lines, const CBlockObj* block, int pin, CLineList* out)
{
    if (out)
        out->RemoveAll();
    int count = 0;
    for (CObject* o : lines) {
        auto* line = static_cast<CConnectLineObj*>(o);
        if ((line->m_pBlock2 == block && line->m_nPin2 == pin) || (line->m_pBlock1 == block && line->m_nPin1 == pin)) {
            ++count;
            if (out)
                out->AddTail(line);
        }
    }
    return count;
}

CConnectLineObj* FindLineForConnectorIn(const CObList& lines, const CBlockObj* connector)
{
    if (!connector || !(connector->IsKindOf(RUNTIME_CLASS(CBlockMale)) || connector->IsKindOf(RUNTIME_CLASS(CBlockFemale))))
        return nullptr;
    for (CObject* o : lines) {
        auto* line = static_cast<CConnectLineObj*>(o);
        // Only the second end is compared, so a line that starts at the connector is not found.
        if (line->m_pBlock2 == connector)
            return line;
    }
    return nullptr;
}

// ------------------------------------------------------------------ power rail

namespace {
// Runs after the base constructor to undo its output pin: the rail offers no output to wire, but
// its value stays 1 for the lines and contacts that read it.
void MakeRail(CBlockObj* rail)
{
    rail->m_nNumber = BLOCK_NUMBER_RAIL;
    rail->m_nOutputs = 0;
    rail->m_nSource[BLOCK_FIRST_OUTPUT] = SRC_NONE;
    rail->m_nPinKind[BLOCK_FIRST_OUTPUT] = PIN_NONE;
    rail->m_ptPos = CPoint(24, 20);
    rail->Q() = 1;
}
} // namespace

CPowerBusObj::CPowerBusObj()
{
    // The default constructor passes no type to its base, so the type and the input count are set
    // by hand here.
    m_nType = 951;
    m_nInputs = 0;
    MakeRail(this);
}

CPowerBusObj::CPowerBusObj(int type) : CBlockHigh(type) { MakeRail(this); }

void CPowerBusObj::Draw(IBlockView*, CDC* dc, int, COLORREF color, BOOL)
{
    CPen pen(PS_SOLID, 4, color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(m_ptPos.x, m_ptPos.y);
    // m_size.cy serves as the y coordinate of the lower end, not as a height: from y = 20 with cy
    // = 500 the rail runs from 20 to 500.
    dc->LineTo(m_ptPos.x, m_size.cy);
    dc->SelectObject(old);
}
