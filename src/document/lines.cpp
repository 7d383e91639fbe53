// The line list and the rules that keep a line's route orthogonal while its
// ends move.
#include "document/zoreldoc.h"

#include "blocks/connectline.h"

#include <algorithm>
#include <cstdlib>

// The line must not be in the list yet, as nothing here checks for a duplicate. An attached index
// gets the new position at once, so its count keeps matching the list's.
void CZorelDoc::AddLine(CConnectLineObj* line)
{
    if (!line)
        return;
    line->m_pDoc = this;
    const unsigned long long changes = m_lineList.GetChangeCount();
    const POSITION pos = m_lineList.AddTail(line);
    m_connectorLines.Added(m_lineList, line, changes);
    if (m_pPinIndex) {
        m_pPinIndex->Add(line, pos);
        m_pPinIndex->m_changes.emplace_back(line, true);
    }
    SetModifiedFlag();
}

// Takes the line out without deleting it. Its blocks and pins must still be those it was indexed
// under, because the index finds its entries by them. The document is marked modified even when
// the line was not found.
void CZorelDoc::RemoveLine(CConnectLineObj* line)
{
    if (POSITION pos = FindLine(line)) {
        if (m_pPinIndex) {
            m_pPinIndex->Remove(line);
            m_pPinIndex->m_changes.emplace_back(line, false);
        }
        const unsigned long long changes = m_lineList.GetChangeCount();
        m_lineList.RemoveAt(pos);
        m_connectorLines.Removed(m_lineList, line, changes);
    }
    SetModifiedFlag();
}

POSITION CZorelDoc::FindLine(const CConnectLineObj* line) const
{
    if (m_pPinIndex && m_pPinIndex->Current()) {
        const auto it = m_pPinIndex->m_where.find(line);
        return it == m_pPinIndex->m_where.end() ? nullptr : it->second;
    }
    return m_lineList.Find(const_cast<CConnectLineObj*>(line));
}

// Without a current index the list is walked. A null out only counts; otherwise its old contents
// are dropped, also when the pin is free.
int CZorelDoc::LinesAtPin(const CBlockObj* block, int pin, CLineList* out) const
{
    if (!m_pPinIndex || !m_pPinIndex->Current())
        return CollectLinesAtPin(m_lineList, block, pin, out);
    if (out)
        out->RemoveAll();
    const auto it = m_pPinIndex->m_atPin.find({block, pin});
    if (it == m_pPinIndex->m_atPin.end())
        return 0;
    if (out)
        for (CConnectLineObj* l : it->second)
            out->AddTail(l);
    return static_cast<int>(it->second.size());
}

// Null means there is no current index and the caller must search the list; a pointer to an empty
// vector means a free pin. The vector belongs to the index and goes when its last line is removed,
// so it must not be kept across line changes.
const std::vector<CConnectLineObj*>* CZorelDoc::IndexedLinesAtPin(const CBlockObj* block, int pin) const
{
    static const std::vector<CConnectLineObj*> none;
    if (!m_pPinIndex || !m_pPinIndex->Current())
        return nullptr;
    const auto it = m_pPinIndex->m_atPin.find({block, pin});
    return it == m_pPinIndex->m_atPin.end() ? &none : &it->second;
}

// The given line is left out, so its own end on the pin does not count as taking it.
BOOL CZorelDoc::IsPinTakenByOtherLine(const CBlockObj* block, const CConnectLineObj* line, int pin) const
{
    if (!m_pPinIndex || !m_pPinIndex->Current()) {
        for (CObject* o : m_lineList) {
            auto* l = static_cast<CConnectLineObj*>(o);
            if (l != line && ((l->m_pBlock1 == block && l->m_nPin1 == pin) || (l->m_pBlock2 == block && l->m_nPin2 == pin)))
                return TRUE;
        }
        return FALSE;
    }
    const auto it = m_pPinIndex->m_atPin.find({block, pin});
    return it != m_pPinIndex->m_atPin.end() &&
           std::any_of(it->second.begin(), it->second.end(), [line](const CConnectLineObj* l) { return l != line; });
}

// In order of the changes: true for a line added, false for one removed.
const std::vector<std::pair<CConnectLineObj*, bool>>* CZorelDoc::LineChangesUnderIndex() const
{
    return m_pPinIndex ? &m_pPinIndex->m_changes : nullptr;
}

// Attaches only when the document has no index yet, so a nested one leaves the outer one in use.
// The document gets the pointer last, after the existing lines are filed.
CLinePinIndex::CLinePinIndex(CZorelDoc* doc)
{
    if (!doc || doc->m_pPinIndex)
        return;
    m_pDoc = doc;
    for (POSITION pos = doc->m_lineList.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        Add(static_cast<CConnectLineObj*>(doc->m_lineList.GetNext(pos)), at);
    }
    doc->m_pPinIndex = this;
}

CLinePinIndex::~CLinePinIndex()
{
    if (m_pDoc)
        m_pDoc->m_pPinIndex = nullptr;
}

// Files the line under its present blocks and pins; later changes of those fields do not reach the
// index.
void CLinePinIndex::Add(CConnectLineObj* line, POSITION pos)
{
    m_where.emplace(line, pos);
    m_atPin[{line->m_pBlock1, line->m_nPin1}].push_back(line);
    // A line from a pin back to the same pin is listed there once.
    if (line->m_pBlock2 != line->m_pBlock1 || line->m_nPin2 != line->m_nPin1)
        m_atPin[{line->m_pBlock2, line->m_nPin2}].push_back(line);
}

void CLinePinIndex::Remove(CConnectLineObj* line)
{
    m_where.erase(line);
    for (const Pin key : {Pin{line->m_pBlock1, line->m_nPin1}, Pin{line->m_pBlock2, line->m_nPin2}})
        if (auto it = m_atPin.find(key); it != m_atPin.end()) {
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), line), v.end());
            if (v.empty())
                m_atPin.erase(it);
        }
}

// Compares counts only. When they differ, the list was changed without the index and the searches
// above walk the list instead.
bool CLinePinIndex::Current() const
{
    return static_cast<INT_PTR>(m_where.size()) == m_pDoc->m_lineList.GetCount();
}

CConnectLineObj* CZorelDoc::LineFromPoint(int x, int y) { return FindLineAt(this, x, y); }

// Tests whether joining the line's fixed end to this pin would repeat a connection. Both
// directions are compared, since a stored line may have the fixed pin at either end.
BOOL CZorelDoc::LineExists(CConnectLineObj* line, CBlockObj* block, int pin)
{
    if (!line)
        return FALSE;
    const bool fixedA = line->m_nDragEnd == 1;
    CBlockObj* fixedBlock = fixedA ? line->m_pBlock1 : line->m_pBlock2;
    const int fixedPin = fixedA ? line->m_nPin1 : line->m_nPin2;
    for (CObject* o : m_lineList) {
        auto* l = static_cast<CConnectLineObj*>(o);
        if ((l->m_pBlock1 == fixedBlock && l->m_nPin1 == fixedPin && l->m_pBlock2 == block && l->m_nPin2 == pin) ||
            (l->m_pBlock2 == fixedBlock && l->m_nPin2 == fixedPin && l->m_pBlock1 == block && l->m_nPin1 == pin))
            return TRUE;
    }
    return FALSE;
}

// Moves one end and its neighbour, lets RouteLineEnd correct the side of approach, then has
// SimplifyLine drop needless points. With fewer than two route points only the stored end changes.
void CZorelDoc::MoveLineEnd(CConnectLineObj* line, int x, int y, BOOL endA, int side)
{
    if (!line)
        return;
    auto& r = line->m_route.Vector();
    if (endA)
        line->m_ptStart = CPoint(x, y);
    else
        line->m_ptEnd = CPoint(x, y);
    const int n = static_cast<int>(r.size());
    if (n > 2) {
        // The neighbour m follows in one coordinate only. The segment beyond it stays straight
        // when it runs at right angles to this one.
        const int k = endA ? 0 : n - 1;
        const int m = endA ? 1 : n - 2;
        const bool horizontal = r[k].y == r[m].y;
        r[k] = CPoint(x, y);
        if (horizontal)
            r[m].y = y;
        else
            r[m].x = x;
    } else if (n == 2) {
        // Two points cannot follow a sideways move, so a step is put in the middle. Moving end B
        // of (0,0)-(100,0) to (100,40) gives mx = 50 and the route (0,0), (50,0), (50,40),
        // (100,40).
        const CPoint other = endA ? r[1] : r[0];
        const bool horizontal = r[0].y == r[1].y;
        CPoint c1, c2;
        if (horizontal) {
            const int mx = (other.x + x) / 2;
            c1 = CPoint(mx, y);
            c2 = CPoint(mx, other.y);
        } else {
            const int my = (other.y + y) / 2;
            c1 = CPoint(x, my);
            c2 = CPoint(other.x, my);
        }
        if (endA)
            r = {CPoint(x, y), c1, c2, other};
        else
            r = {other, c2, c1, CPoint(x, y)};
    }
    RouteLineEnd(line, endA, side);
    SimplifyLine(line);
}

// Side 1 makes the line meet the pin from the right, side 2 from the left, by adding a hook 10
// wide; other values change nothing.
void CZorelDoc::RouteLineEnd(CConnectLineObj* line, BOOL endA, int side)
{
    if (!line || side <= 0 || (side != 1 && side != 2))
        return;
    auto& r = line->m_route.Vector();
    const int n = static_cast<int>(r.size());
    if (n < 2)
        return;
    const int k = endA ? 0 : n - 1;
    const int m = endA ? 1 : n - 2;
    const CPoint o = endA ? r[n - 1] : r[0];
    const CPoint e = r[k];
    // The crossing piece lies halfway when the ends are at least 80 apart in height, otherwise 50
    // below the lower one: y 100 and 200 give 150, 100 and 140 give 190.
    const int level = std::abs(o.y - e.y) >= 80 ? (o.y + e.y) / 2 : std::max(o.y, e.y) + 50;
    int xTurn;
    if (side == 1) {
        if (e.x < r[m].x - 5)
            return;
        xTurn = e.x + 10;
    } else {
        if (e.x > r[m].x + 5)
            return;
        xTurn = e.x - 10;
    }
    // With end B at (100,100), its neighbour at (50,100) and the other end at y 0, side 1 turns
    // the tail into (50,50), (110,50), (110,100), (100,100).
    r[m].y = level;
    r[k] = CPoint(xTurn, level);
    if (endA) {
        r.insert(r.begin(), CPoint(xTurn, e.y));
        r.insert(r.begin(), e);
    } else {
        r.push_back(CPoint(xTurn, e.y));
        r.push_back(e);
    }
}

void CZorelDoc::SimplifyLine(CConnectLineObj* line)
{
    if (!line)
        return;
    auto& r = line->m_route.Vector();
    // i stays put after an erase, because the new triple may be in line too. The size test comes
    // first, as size() - 3 would wrap around on a shorter route.
    for (size_t i = 0; r.size() >= 3 && i <= r.size() - 3;) {
        const CPoint a = r[i], b = r[i + 1], c = r[i + 2];
        if ((a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y))
            r.erase(r.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        else
            ++i;
    }
    const size_t n = r.size();
    // The joining point takes the x of the point it runs to (the same as P[n-3]'s
    // when that segment is vertical), so the cut never leaves a slanted segment.
    if (n > 6)
        r = {r[0], r[1], r[2], CPoint(r[n - 2].x, r[2].y), r[n - 2], r[n - 1]};
    if (r.size() >= 5) {
        for (size_t i = 0; i + 4 <= r.size(); ++i) {
            const CPoint w[4] = {r[i], r[i + 1], r[i + 2], r[i + 3]};
            // RebuildRoute replaces all the points, so the scan must stop here.
            if (IsRouteDetour(w, r.back(), r.front())) {
                RebuildRoute(line);
                break;
            }
        }
    }
    r.shrink_to_fit();
}

BOOL CZorelDoc::IsRouteDetour(const CPoint window[4], CPoint last, CPoint first)
{
    // A, B: the two leftmost points (A above); C, D: the others (C above).
    CPoint p[4] = {window[0], window[1], window[2], window[3]};
    // A stable sort keeps points of equal x in route order.
    std::stable_sort(p, p + 4, [](const CPoint& u, const CPoint& v) { return u.x < v.x; });
    CPoint a = p[0], b = p[1], c = p[2], d = p[3];
    if (b.y < a.y)
        std::swap(a, b);
    if (d.y < c.y)
        std::swap(c, d);
    const bool acH = a.y == c.y, bdH = b.y == d.y;
    const bool abV = a.x == b.x, cdV = c.x == d.x;
    if (acH && bdH) {
        if (abV && cdV)
            return TRUE; // a closed rectangle
        if (abV != cdV) {
            // Open on one side: no detour when the shorter edge ends at the route's end.
            const bool topLonger = std::abs(c.x - a.x) > std::abs(d.x - b.x);
            // s1 and s2 are the ends of the shorter edge. For (0,0), (100,0), (100,50), (40,50)
            // that is the lower edge, 60 against 100: a route ending at (40,50) needs it, one that
            // runs on does not.
            const CPoint s1 = topLonger ? b : a, s2 = topLonger ? d : c;
            for (const CPoint& end : {last, first})
                if (s1 == end || s2 == end)
                    return FALSE;
            return TRUE;
        }
        return FALSE;
    }
    // Two upright legs joined at the top or bottom only, such as (0,0), (0,50), (100,50),
    // (100,20). The route's ends do not matter here.
    if (abV && cdV && (acH != bdH))
        return TRUE;
    return FALSE;
}

// Discards the old route and draws a standard one from the stored ends, which must be up to date.
// The points in mid run from end A to end B, so each case exists in both directions.
void CZorelDoc::RebuildRoute(CConnectLineObj* line)
{
    if (!line)
        return;
    // I: the end whose pin is an input; O: the output end. End B decides:
    // an input at end B makes it I, anything else makes it O.
    const bool bIsInput = line->m_nPin2 >= 0 && line->m_nPin2 < BLOCK_FIRST_OUTPUT;
    const bool aOutput = bIsInput;
    const CPoint in = bIsInput ? line->m_ptEnd : line->m_ptStart;
    const CPoint out = bIsInput ? line->m_ptStart : line->m_ptEnd;
    const int inPin = bIsInput ? line->m_nPin2 : line->m_nPin1;
    // The input pin's number spreads the turns by 5 per pin, so lines to neighbouring inputs do
    // not overlap there; 0 when neither end is an input.
    const int p = inPin >= 0 && inPin < BLOCK_FIRST_OUTPUT ? inPin : 0;
    const int dx = in.x - out.x, dy = in.y - out.y;
    const int adx = std::abs(dx), ady = std::abs(dy);
    std::vector<CPoint> mid;
    // Enough room to the right: one step halfway. Output (100,50) and input (200,90) turn at x
    // 150.
    if (in.x >= out.x && adx >= 30) {
        if (aOutput)
            mid = {CPoint(out.x + adx / 2, out.y), CPoint(out.x + adx / 2, in.y)};
        else
            mid = {CPoint(in.x - adx / 2, in.y), CPoint(in.x - adx / 2, out.y)};
    } else if (in.x >= out.x) {
        if (aOutput) {
            // Too narrow for one step, so the line passes between the ends and comes back to the
            // input from the left. Output (100,100), input (110,60) and p = 2 give y = 70 and
            // turns at x 110 and 88.
            const int y = dy >= 0 ? out.y + ady / 2 : out.y - ady / 2 - 5 * p;
            mid = {CPoint(out.x + 10, out.y), CPoint(out.x + 10, y), CPoint(in.x - 5 * p - 12, y),
                   CPoint(in.x - 5 * p - 12, in.y)};
        } else {
            const int y = dy >= 0 ? in.y - ady / 2 : in.y + ady / 2 + 5 * p;
            mid = {CPoint(in.x - 5 * p - 12, in.y), CPoint(in.x - 5 * p - 12, y), CPoint(out.x + 12, y),
                   CPoint(out.x + 12, out.y)};
        }
    } else if (ady >= 60) {
        if (aOutput)
            mid = {CPoint(out.x + 10, out.y), CPoint(out.x + 10, out.y + dy / 2), CPoint(in.x - 10, out.y + dy / 2),
                   CPoint(in.x - 10, in.y)};
        else
            mid = {CPoint(in.x - 10, in.y), CPoint(in.x - 10, in.y - dy / 2), CPoint(out.x + 10, in.y - dy / 2),
                   CPoint(out.x + 10, out.y)};
    } else {
        // The input lies to the left and the heights are too close to pass between, so the line
        // goes over the higher end. Output (200,100), input (100,120) and p = 1 give y = 70 and
        // turns at x 210 and 85.
        const int y = dy < 0 ? in.y - 5 * p - 30 : out.y - 30;
        if (aOutput)
            mid = {CPoint(out.x + 10, out.y), CPoint(out.x + 10, y), CPoint(in.x - 5 * p - 10, y),
                   CPoint(in.x - 5 * p - 10, in.y)};
        else
            mid = {CPoint(in.x - 5 * p - 10, in.y), CPoint(in.x - 5 * p - 10, y), CPoint(out.x + 10, y),
                   CPoint(out.x + 10, out.y)};
    }
    auto& r = line->m_route.Vector();
    r.clear();
    r.push_back(line->m_ptStart);
    r.insert(r.end(), mid.begin(), mid.end());
    r.push_back(line->m_ptEnd);
}
