// The upload's diagram: blocks placed on a grid from the output side
// leftwards, then every wired input drawn through the connect gesture, as if
// by hand, and lines that cross blocks cut into connector pairs.
#include "blocks/connectors.h"
#include "blocks/kinds/comm.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"
#include "editor/zoom.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr int kColumnStep = 75;
constexpr int kRowStep = 55;
constexpr int kUnplaced = -9999;

// Output-side blocks end a walk: they are roots, never sources.
bool EndsWalk(const CBlockObj* b)
{
    return b->IsKindOf(RUNTIME_CLASS(CBlockOut)) || b->IsKindOf(RUNTIME_CLASS(CBlockFlag)) ||
           b->IsKindOf(RUNTIME_CLASS(CBlockAnalogOut)) || b->IsKindOf(RUNTIME_CLASS(CBlockAnalogFlag)) ||
           b->IsKindOf(RUNTIME_CLASS(CBlockWIFIOut)) || b->IsKindOf(RUNTIME_CLASS(CBlockWIFIAOut)) ||
           b->IsKindOf(RUNTIME_CLASS(CBlockRM)) || b->IsKindOf(RUNTIME_CLASS(CBlockRAM));
}

int InputCount(const CBlockObj* b) { return std::clamp(b->m_nInputs, 0, BLOCK_MAX_INPUTS); }

bool IsRootInput(const CBlockObj* b, int pin) { return b->m_nSource[pin] != SRC_UNWIRED && b->m_nSource[pin] != 55; }

struct Placer {
    std::unordered_map<int, CBlockObj*> byNumber;
    int maxDepth = 1;
    int rows = 0;

    static bool Placed(const CBlockObj* b) { return b->m_ptSaved.x > 0; }
    static void Put(CBlockObj* b, int depth, int row)
    {
        b->m_ptPos = CPoint(depth, row);
        b->m_ptSaved = b->m_ptPos;
    }
    CBlockObj* Find(int number) const
    {
        auto it = byNumber.find(number);
        return it == byNumber.end() ? nullptr : it->second;
    }
    void PlaceRoot(CBlockObj* root)
    {
        ++rows;
        Put(root, 1, rows);
        if (root->m_nFirstWiredInput < 0)
            return;
        for (int i = root->m_nFirstWiredInput; i < InputCount(root); ++i)
            if (IsRootInput(root, i))
                PlaceSource(root, i);
    }
    void PlaceSource(CBlockObj* c, int i)
    {
        if (c->m_nFirstWiredInput < 0 || i < 0 || i >= BLOCK_PIN_COUNT)
            return;
        CBlockObj* s = Find(c->m_nSource[i]);
        if (!s || EndsWalk(s) || Placed(s))
            return;
        const int first = c->m_nFirstWiredInput;
        if (first < BLOCK_PIN_COUNT && s->m_nNumber == c->m_nSource[first]) {
            Put(s, c->m_ptSaved.x + 1, c->m_ptSaved.y);
        } else {
            ++rows;
            Put(s, c->m_ptSaved.x + 1, rows);
        }
        maxDepth = std::max(maxDepth, s->m_ptSaved.x);
        PlaceSource(s, s->m_nFirstWiredInput);
        for (int j = s->m_nFirstWiredInput + 1; s->m_nFirstWiredInput >= 0 && j < InputCount(s); ++j)
            if (s->IsWiredSource(j))
                PlaceSource(s, j);
    }
};

} // namespace

void CDiagramViewBase::AutoLayoutBlocks(std::vector<CBlockObj*>& roots)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    Placer p;
    std::vector<CBlockObj*> blocks;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        b->m_ptPos = b->m_ptSaved = CPoint(kUnplaced, kUnplaced);
        p.byNumber.emplace(b->m_nNumber, b);
        blocks.push_back(b);
    }
    for (CBlockObj* root : roots)
        p.PlaceRoot(root);
    // Blocks no sink reaches (an output that feeds nothing) become roots of
    // their own rows, so that nothing stays off the page and their inputs get lines.
    std::sort(blocks.begin(), blocks.end(), [](auto* a, auto* b) { return a->m_nNumber < b->m_nNumber; });
    for (CBlockObj* b : blocks)
        if (!Placer::Placed(b)) {
            roots.push_back(b);
            p.PlaceRoot(b);
        }

    int right = 0, bottom = 0;
    for (CBlockObj* b : blocks) {
        const int x = (p.maxDepth - b->m_ptSaved.x + 1) * kColumnStep;
        const int y = b->m_ptSaved.y * kRowStep;
        b->m_ptPos = b->m_ptSaved = CPoint(x, y);
        right = std::max(right, x + 25);
        bottom = std::max(bottom, y + (b->m_nInputs == 4 ? 40 : 36));
    }
    const int w = std::max(1, static_cast<int>(doc->m_sizeScreen.cx));
    const int h = std::max(1, static_cast<int>(doc->m_sizeScreen.cy));
    if (p.maxDepth * kColumnStep < w && p.rows * kRowStep < h && right < w && bottom < h)
        return;
    doc->m_nPageLayout[0] = PagesToReach(std::max(right, p.maxDepth * kColumnStep), w);
    doc->m_nPageLayout[1] = PagesToReach(std::max(bottom, p.rows * kRowStep), h);
    m_sizeScroll = CSize(w * doc->m_nPageLayout[0], h * doc->m_nPageLayout[1]);
    doc->m_rectDiagram.right = m_sizeScroll.cx;
    doc->m_rectDiagram.bottom = m_sizeScroll.cy;
    doc->SetModifiedFlag();
    ApplyScrollSize();
}

namespace {

struct LineBuilder {
    CDiagramViewBase& view;
    CZorelDoc& doc;
    std::unordered_map<int, CBlockObj*> byNumber;
    std::unordered_set<const CBlockObj*> drawnRoots; // the conversion's own mark
    int made = 0;

    CBlockObj* Find(int number) const
    {
        auto it = byNumber.find(number);
        return it == byNumber.end() ? nullptr : it->second;
    }
    static CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    void Input(CBlockObj* c, int i)
    {
        if (c->m_nFirstWiredInput < 0 || i < 0 || i >= BLOCK_MAX_INPUTS)
            return;
        CBlockObj* s = Find(c->m_nSource[i]);
        if (!s)
            return;
        CRect pinArea;
        if (!doc.GetPinPoint(&pinArea, c, i))
            return;
        CLineList lines;
        view.GetLinesAtPin(lines, c, i);
        for (CConnectLineObj* l : lines)
            if ((l->m_pBlock1 == c && l->m_nPin1 == i && l->m_pBlock2 == s) ||
                (l->m_pBlock2 == c && l->m_nPin2 == i && l->m_pBlock1 == s))
                return;
        CRect outArea;
        if (!doc.GetPinPoint(&outArea, s, BLOCK_FIRST_OUTPUT))
            return;
        c->m_nSource[i] = SRC_UNWIRED;
        // Forced: a program made from a ladder diagram holds connections the
        // gesture would refuse, and dropping one would change the program.
        const CPoint in = Centre(pinArea), out = Centre(outArea);
        view.DragConnection(in.x, in.y, c, i, TRUE);
        view.DragConnection(out.x, out.y, s, BLOCK_FIRST_OUTPUT, TRUE);
        if (c->m_nSource[i] == SRC_UNWIRED) // the gesture did not take it: keep the wiring
            c->m_nSource[i] = s->m_nNumber;
        else
            ++made;
        if (EndsWalk(s)) {
            drawnRoots.insert(s);
            return;
        }
        Input(s, s->m_nFirstWiredInput);
        for (int j = s->m_nFirstWiredInput + 1; s->m_nFirstWiredInput >= 0 && j < InputCount(s); ++j)
            if (s->IsWiredSource(j))
                Input(s, j);
    }
};

} // namespace

int CDiagramViewBase::RebuildConnectionLines(const std::vector<CBlockObj*>& roots)
{
    const int made = DrawConnectionLines(roots);
    CutUploadedCrossings();
    return made;
}

int CDiagramViewBase::DrawConnectionLines(const std::vector<CBlockObj*>& roots)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return 0;
    LineBuilder lb{*this, *doc, {}, {}};
    for (CObject* o : doc->m_blockList)
        lb.byNumber.emplace(static_cast<CBlockObj*>(o)->m_nNumber, static_cast<CBlockObj*>(o));
    const int wasUndo = m_bUndoOnConnect;
    m_bUndoOnConnect = 0;
    for (CBlockObj* root : roots) {
        if (lb.drawnRoots.count(root) || root->m_nFirstWiredInput < 0)
            continue;
        for (int j = root->m_nFirstWiredInput; j < InputCount(root); ++j)
            if (IsRootInput(root, j))
                lb.Input(root, j);
    }
    m_bUndoOnConnect = wasUndo;
    return lb.made;
}

int CDiagramViewBase::CutUploadedCrossings()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return 0;
    // Each cut then deletes only its own line.
    for (CObject* o : doc->m_blockList)
        static_cast<CBlockObj*>(o)->m_bSelected = 0;
    ClearSelection(0);
    // The conversion's cuts are no user's steps to undo one by one.
    const int wasUndo = m_bUndoOnConnect;
    m_bUndoOnConnect = 0;
    const int cuts = CutLinesCrossingBlocks();
    m_bUndoOnConnect = wasUndo;
    return cuts;
}
