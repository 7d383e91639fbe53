// Connection lines between two pins, and the ladder power rail.
#pragma once

#include "blocks/blockobj.h"
#include "blocks/connectors.h"

#include <vector>

// A junction mark that is not set.
constexpr int JUNCTION_UNSET = -9999;

// Is a dot drawn at the route point this junction mark belongs to?
inline bool IsJunctionSet(const CPoint& mark) { return mark.x != JUNCTION_UNSET || mark.y != JUNCTION_UNSET; }

// A junction dot is a zero-length line of this pen: a round dot as wide.
constexpr int JUNCTION_DOT_PEN = 8;
// A dot reaches half its pen from its centre: another source's line or
// connector this near the centre, or another dot of its own source, leaves
// too thin a gap to be seen at 100 % and reads as joined to it.
constexpr int JUNCTION_DOT_REACH = 7;

class CConnectLineObj : public CObject {
    DECLARE_SERIAL(CConnectLineObj)
public:
    CConnectLineObj();
    ~CConnectLineObj() override;
    CConnectLineObj(const CConnectLineObj&) = delete;
    CConnectLineObj& operator=(const CConnectLineObj&) = delete;

    void Serialize(CArchive& ar) override;
    void Draw(CDC* dc, COLORREF color, int ignored = 0);
    // What Draw draws, in its order: the route in the pin kinds' pen, then the junction dots.
    void AppendSegments(std::vector<LineSegment>* out, COLORREF color) const;
    void DrawSelected(CDC* dc, COLORREF color);
    // Tolerance 4; with prefer = {0, non-zero} on a 6-point route only segment 3 ends the search.
    BOOL HitTest(int x, int y, int* segment, int* orientation, const int* prefer);
    BOOL HitTestTolerance(int x, int y, int* segment, int* orientation, int tolerance);
    void CopyFrom(const CConnectLineObj* source);
    // Resolves m_pBlock1 and m_pBlock2 by number in the document; in a ladder
    // document an end that does not resolve gets the power rail (first end first).
    void ResolveBlocks(IBlockDocument* doc);
    // The block at the other end from the given one (m_pBlock1 when m_pBlock2 is it).
    CBlockObj* OtherEnd(const CBlockObj* block) const { return m_pBlock2 == block ? m_pBlock1 : m_pBlock2; }
    // Value of the output end (the end whose pin is 10 or more); 0 without its block.
    int GetOutputValue() const;

    CPoint m_ptStart;
    CPoint m_ptEnd;
    int m_nBlock1 = 0, m_nBlock2 = 0; // -1 is the ladder power rail
    int m_nPin1 = 0, m_nPin2 = 0;
    CPointArray m_route;
    CBlockObj* m_pBlock1 = nullptr;
    CBlockObj* m_pBlock2 = nullptr;
    IBlockDocument* m_pDoc = nullptr;
    int m_bMoved = 0;
    int m_bSelected = 0;
    int m_nLineWordA = 1;
    int m_nLineWordB = 0;
    CPointArray m_junctions; // per route point; (-9999, -9999) = no dot
    int m_bEndDrag = 0;
    int m_nDragEnd = 0; // 1 the second end, -1 the first end
};

// Calls f on each line in turn. The lines at a pin may be hundreds, each
// with its route and marks elsewhere in memory, and a walk over them waits
// on each: lines and their arrays are asked for some steps ahead.
template <class F>
void ForEachLineAhead(const std::vector<CConnectLineObj*>& lines, F&& f)
{
    constexpr size_t kAhead = 8;
    const size_t n = lines.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n) {
            const char* at = reinterpret_cast<const char*>(lines[i + 2 * kAhead]);
            __builtin_prefetch(at);
            __builtin_prefetch(at + 64);
        }
        if (i + kAhead < n) {
            const CConnectLineObj* l = lines[i + kAhead];
            __builtin_prefetch(l->m_route.GetData());
            __builtin_prefetch(l->m_junctions.GetData());
        }
        f(lines[i]);
    }
}

// The first line of the document that HitTest hits (no preference), or null.
CConnectLineObj* FindLineAt(IBlockDocument* doc, int x, int y);
// How many lines of the document HitTestTolerance hits with tolerance 1.
int CountLinesAt(IBlockDocument* doc, int x, int y);
// Line queries over a line list, for the document's and the view's own implementations.
int CollectLinesAtPin(const CObList& lines, const CBlockObj* block, int pin, CLineList* out);
CConnectLineObj* FindLineForConnectorIn(const CObList& lines, const CBlockObj* connector);

// The ladder power rail: type 951, number -1, no pins, output 1.
class CPowerBusObj : public CBlockHigh {
    DECLARE_SERIAL(CPowerBusObj)
public:
    CPowerBusObj();
    explicit CPowerBusObj(int type);
    void Draw(IBlockView* view, CDC* dc, int onScreen, COLORREF color, BOOL noLiveColours) override;
};
