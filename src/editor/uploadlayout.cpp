// The upload's diagram: blocks placed on a grid from the output side
// leftwards, then every wired input drawn through the connect gesture, as if
// by hand, and lines that cross blocks cut into connector pairs.
#include "blocks/connectors.h"
#include "blocks/kinds/comm.h"
#include "document/zoreldoc.h"
#include "editor/uploadlanes.h"
#include "editor/viewbase.h"
#include "editor/zoom.h"
#include "platform/recording_dc.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr int kColumnStep = 75;
constexpr int kRowStep = 55;
constexpr int kUnplaced = -9999;
// The pages an upload is laid out on, whatever the screen.
const CSize kUploadPage(1024, 768);
// Room left of and above the blocks the window opens on: their pins and labels.
constexpr int kShowMargin = 20;

// Output-side blocks end a walk: they are roots, never sources.
bool EndsWalk(const CBlockObj* b)
{
    return b->IsKindOf(RUNTIME_CLASS(CBlockOut)) || b->IsKindOf(RUNTIME_CLASS(CBlockFlag)) ||
           b->IsKindOf(RUNTIME_CLASS(CBlockAnalogOut)) || b->IsKindOf(RUNTIME_CLASS(CBlockAnalogFlag)) ||
           b->IsKindOf(RUNTIME_CLASS(CBlockWIFIOut)) || b->IsKindOf(RUNTIME_CLASS(CBlockWIFIAOut)) ||
           b->IsKindOf(RUNTIME_CLASS(CBlockRM)) || b->IsKindOf(RUNTIME_CLASS(CBlockRAM));
}

int InputCount(const CBlockObj* b) { return std::clamp(b->m_nInputs, 0, BLOCK_MAX_INPUTS); }

bool IsRootInput(const CBlockObj* b, int pin)
{
    return b->m_nSource[pin] != SRC_UNWIRED && b->m_nSource[pin] != SRC_PARAMETER;
}

bool IsOpenConnector(const CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockOpenX)); }

// Where a block's parameter texts go, relative to its top-left corner, as
// the block draws them with the label font (6 x 12); empty when it shows none.
CRect ParamTextArea(CBlockObj* b, CZorelDoc* doc)
{
    const int n = b->m_nInputs;
    if (n < 1 || n > BLOCK_MAX_INPUTS || b->m_nPinKind[n - 1] != PIN_PARAMETER)
        return CRect(0, 0, 0, 0);
    CRecordingDC dc;
    CFont font;
    font.CreateFont(12, 6, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, u"Arial");
    dc.SelectObject(&font);
    b->DrawParamTexts(doc, &dc, n - 1, b->m_size.cy / (n + 1), 6, 12);
    CRect area(0, 0, 0, 0);
    for (const CRecordingDC::Record& r : dc.RecordsOf(CRecordingDC::OpTextOut)) {
        const CSize ext = dc.GetTextExtent(r.text);
        const CRect t(r.pts[0].x, r.pts[0].y, r.pts[0].x + ext.cx, r.pts[0].y + ext.cy);
        area = area.IsRectEmpty() ? t : CRect(std::min(area.left, t.left), std::min(area.top, t.top),
                                              std::max(area.right, t.right), std::max(area.bottom, t.bottom));
    }
    if (!area.IsRectEmpty())
        area.OffsetRect(-b->m_ptPos.x, -b->m_ptPos.y);
    return area;
}

// The grid as tiles, relative to a block's own (columns leftwards, rows
// downwards): each tile holds one block with its pin stubs and its label,
// and the rest of the room up to the next column and row. The tiles that a
// block's body and its parameter texts reach are its own; then no text runs
// into another block or another block's texts.
constexpr int kStub = 7, kLabel = 12;
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
std::vector<std::pair<int, int>> Tiles(const CRect& text, CSize largest)
{
    const int right = largest.cx + kStub; // a column's tile ends here
    const auto column = [&](int x) { return FloorDiv(right - 1 - x, kColumnStep); };
    const auto row = [&](int y) { return FloorDiv(y + kLabel, kRowStep); };
    std::vector<std::pair<int, int>> tiles{{0, 0}};
    const CRect body(-kStub, -kLabel, largest.cx + kStub, largest.cy);
    for (const CRect& r : {body, text})
        if (!r.IsRectEmpty())
            for (int k = column(r.right - 1); k <= column(r.left); ++k)
                for (int m = row(r.top); m <= row(r.bottom - 1); ++m)
                    if (std::find(tiles.begin(), tiles.end(), std::make_pair(k, m)) == tiles.end())
                        tiles.emplace_back(k, m);
    return tiles;
}

// An open connector stands this far left of its column: the line into it
// turns left of it, and the connector keeps the cuts' connectors off the
// end of that line.
constexpr int kBesideShift = 20;
// How many columns further left a first source may stand to keep its row.
constexpr int kRowKeepingColumns = 2;

struct Placer {
    std::unordered_map<int, CBlockObj*> byNumber;
    std::unordered_map<const CBlockObj*, CRect> texts;
    std::unordered_map<const CBlockObj*, std::vector<std::pair<int, int>>> tiles;
    std::vector<std::pair<int, int>> plain;          // a block without texts
    std::set<std::pair<int, int>> taken;             // (depth, row) of blocks and of their texts
    int maxDepth = 1;
    int rows = 0;
    // Open connectors by the block whose output they close, placed beside
    // it as soon as it is placed.
    std::unordered_map<const CBlockObj*, std::vector<CBlockObj*>> closers;

    static bool Placed(const CBlockObj* b) { return b->m_ptSaved.x != kUnplaced; }
    CBlockObj* Find(int number) const
    {
        auto it = byNumber.find(number);
        return it == byNumber.end() ? nullptr : it->second;
    }
    // The sources a block's walk follows, in the walk's order: a root's
    // inputs that are not unwired, or a source's first wired input and
    // every later wired one; sinks end the walk.
    std::vector<CBlockObj*> Sources(const CBlockObj* c, bool root) const
    {
        std::vector<CBlockObj*> out;
        const int first = c->m_nFirstWiredInput;
        if (first < 0 || first >= BLOCK_PIN_COUNT)
            return out;
        const auto add = [&](int i) {
            if (CBlockObj* s = Find(c->m_nSource[i]); s && !EndsWalk(s))
                out.push_back(s);
        };
        if (root) {
            for (int i = first; i < InputCount(c); ++i)
                if (IsRootInput(c, i))
                    add(i);
            return out;
        }
        add(first);
        for (int j = first + 1; j < InputCount(c); ++j)
            if (c->IsWiredSource(j))
                add(j);
        return out;
    }
    const std::vector<std::pair<int, int>>& TilesOf(const CBlockObj* b) const
    {
        auto it = tiles.find(b);
        return it == tiles.end() ? plain : it->second;
    }
    bool Fits(const CBlockObj* b, int d, int row) const
    {
        if (row < 1)
            return false;
        for (auto [k, m] : TilesOf(b))
            if (taken.count({d + k, row + m}))
                return false;
        return true;
    }
    void Put(CBlockObj* b, int d, int row)
    {
        b->m_ptPos = CPoint(d, row);
        b->m_ptSaved = b->m_ptPos;
        for (auto [k, m] : TilesOf(b))
            taken.insert({d + k, row + m});
        maxDepth = std::max(maxDepth, d);
        rows = std::max(rows, row);
    }
    // The first row from `row` down where the block and its texts are clear.
    int FreeRowFrom(const CBlockObj* b, int d, int row) const
    {
        while (!Fits(b, d, row))
            ++row;
        return row;
    }
    // The free row nearest to `row`, below first on a tie.
    int FreeRowNear(const CBlockObj* b, int d, int row) const
    {
        for (int k = 0;; ++k) {
            if (Fits(b, d, row + k))
                return row + k;
            if (Fits(b, d, row - k))
                return row - k;
        }
    }

    // In the walk's order, each source a column left of the block that
    // reaches it first: the first source on that block's row, every further
    // source on a new row, moved down where its cell or its texts' cells
    // are taken.
    void PlaceRoot(CBlockObj* root)
    {
        // Open connectors that close a root stand right of it: a column
        // right of the outputs, where they close one.
        const int d = closers.count(root) && !EndsWalk(root) ? 2 : 1;
        Put(root, d, FreeRowFrom(root, d, rows + 1));
        PlaceClosers(root);
        PlaceSources(root, true);
    }
    // The open connectors that close s: a column right of it, on the free
    // row nearest to its own.
    void PlaceClosers(const CBlockObj* s)
    {
        if (const auto it = closers.find(s); it != closers.end())
            for (CBlockObj* x : it->second) {
                const int d = s->m_ptSaved.x - 1;
                Put(x, d, FreeRowNear(x, d, s->m_ptSaved.y));
            }
    }
    void PlaceSources(CBlockObj* c, bool root)
    {
        const std::vector<CBlockObj*> sources = Sources(c, root);
        CBlockObj* first = nullptr;
        if (const int f = c->m_nFirstWiredInput; f >= 0 && f < BLOCK_PIN_COUNT)
            first = Find(c->m_nSource[f]);
        for (CBlockObj* s : sources) {
            if (Placed(s))
                continue;
            int d = c->m_ptSaved.x + 1;
            const int row = c->m_ptSaved.y;
            if (s == first && !closers.count(s)) {
                // The first source keeps its consumer's row: where the
                // consumer's texts or another block take the place, a column
                // or two further left (unless open connectors close it: they
                // stand in the column right of it).
                int at = d;
                while (at < d + kRowKeepingColumns && !Fits(s, at, row))
                    ++at;
                if (Fits(s, at, row))
                    d = at;
            }
            Put(s, d, FreeRowFrom(s, d, s == first ? row : rows + 1));
            PlaceClosers(s);
            PlaceSources(s, false);
        }
    }
};

} // namespace

namespace {

struct LineBuilder {
    LineBuilder(CDiagramViewBase& v, CZorelDoc& d) : view(v), doc(d)
    {
        for (CObject* o : doc.m_blockList)
            byNumber.emplace(static_cast<CBlockObj*>(o)->m_nNumber, static_cast<CBlockObj*>(o));
    }
    CDiagramViewBase& view;
    CZorelDoc& doc;
    std::unordered_map<int, CBlockObj*> byNumber;
    std::unordered_set<const CBlockObj*> drawnRoots; // the conversion's own mark
    int made = 0;
    // Without drawing, the walk lists the lines it would draw; drawing, it
    // gives each its route from the lanes.
    std::vector<UploadLine>* listing = nullptr;
    std::unordered_set<const CBlockObj*> listed[BLOCK_MAX_INPUTS];
    const std::vector<std::vector<CPoint>>* routes = nullptr;
    size_t next = 0;

    CBlockObj* Find(int number) const
    {
        auto it = byNumber.find(number);
        return it == byNumber.end() ? nullptr : it->second;
    }
    static CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    void Roots(const std::vector<CBlockObj*>& roots)
    {
        for (CBlockObj* root : roots)
            if (root->m_nFirstWiredInput >= 0 && drawnRoots.insert(root).second)
                for (int j = root->m_nFirstWiredInput; j < InputCount(root); ++j)
                    if (IsRootInput(root, j))
                        Input(root, j);
    }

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
        if (listing) {
            // Each pin's line is drawn once, as the drawing finds it drawn.
            if (!listed[i].insert(c).second)
                return;
        } else {
            CLineList lines;
            view.GetLinesAtPin(lines, c, i);
            for (CConnectLineObj* l : lines)
                if ((l->m_pBlock1 == c && l->m_nPin1 == i && l->m_pBlock2 == s) ||
                    (l->m_pBlock2 == c && l->m_nPin2 == i && l->m_pBlock1 == s))
                    return;
        }
        CRect outArea;
        if (!doc.GetPinPoint(&outArea, s, BLOCK_FIRST_OUTPUT))
            return;
        const CPoint in = Centre(pinArea), out = Centre(outArea);
        if (listing) {
            listing->push_back({c, i, s, in, out});
        } else {
            c->m_nSource[i] = SRC_UNWIRED;
            if (routes && next < routes->size())
                view.m_laneRoute = (*routes)[next++];
            // Forced: a program made from a ladder diagram holds connections the
            // gesture would refuse, and dropping one would change the program.
            view.DragConnection(in.x, in.y, c, i, TRUE);
            view.DragConnection(out.x, out.y, s, BLOCK_FIRST_OUTPUT, TRUE);
            view.m_laneRoute.clear();
            if (c->m_nSource[i] == SRC_UNWIRED) // the gesture did not take it: keep the wiring
                c->m_nSource[i] = s->m_nNumber;
            else
                ++made;
        }
        // An output or flag read as a source is drawn as a root now, its
        // own inputs too, and once: a loop through it ends there.
        if (EndsWalk(s) && !drawnRoots.insert(s).second)
            return;
        Input(s, s->m_nFirstWiredInput);
        for (int j = s->m_nFirstWiredInput + 1; s->m_nFirstWiredInput >= 0 && j < InputCount(s); ++j)
            if (s->IsWiredSource(j))
                Input(s, j);
    }
};

// The lines the drawing will make, in its order.
std::vector<UploadLine> ListLines(CDiagramViewBase& view, CZorelDoc& doc, const std::vector<CBlockObj*>& roots)
{
    std::vector<UploadLine> lines;
    LineBuilder walk(view, doc);
    walk.listing = &lines;
    walk.Roots(roots);
    return lines;
}

} // namespace

void CDiagramViewBase::AutoLayoutBlocks(std::vector<CBlockObj*>& roots)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    Placer p;
    std::vector<CBlockObj*> blocks;
    CSize largest(0, 0);
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        b->m_ptPos = b->m_ptSaved = CPoint(kUnplaced, kUnplaced);
        p.byNumber.emplace(b->m_nNumber, b);
        blocks.push_back(b);
        largest = CSize(std::max(largest.cx, b->m_size.cx), std::max(largest.cy, b->m_size.cy));
    }
    p.plain = Tiles(CRect(0, 0, 0, 0), largest);
    for (CBlockObj* b : blocks)
        if (const CRect text = ParamTextArea(b, doc); !text.IsRectEmpty()) {
            p.texts.emplace(b, text);
            p.tiles.emplace(b, Tiles(text, largest));
        }
    std::sort(blocks.begin(), blocks.end(), [](auto* a, auto* b) { return a->m_nNumber < b->m_nNumber; });

    // What the sinks reach, the open connectors left aside: an open
    // connector stands beside the block whose output it closes.
    std::unordered_set<const CBlockObj*> reached;
    std::unordered_set<const CBlockObj*> fed; // blocks some walk takes as a source
    const auto reach = [&](auto& self, const CBlockObj* c, bool root) -> void {
        for (CBlockObj* s : p.Sources(c, root))
            if (reached.insert(s).second)
                self(self, s, false);
    };
    for (CBlockObj* r : roots)
        if (!IsOpenConnector(r) && reached.insert(r).second)
            reach(reach, r, true);
    // Open connectors, in the sink list or not: placed with the block they
    // close, never roots.
    const auto closes = [&](const CBlockObj* x) -> CBlockObj* {
        const int first = x->m_nFirstWiredInput;
        CBlockObj* s = first >= 0 && first < BLOCK_PIN_COUNT ? p.Find(x->m_nSource[first]) : nullptr;
        return IsOpenConnector(x) && s && !IsOpenConnector(s) ? s : nullptr;
    };
    std::vector<CBlockObj*> order, beside;
    for (CBlockObj* b : blocks)
        if (CBlockObj* s = closes(b)) {
            beside.push_back(b);
            p.closers[s].push_back(b);
            reached.insert(b);
        }
    for (CBlockObj* r : roots)
        if (!closes(r)) {
            order.push_back(r);
            if (reached.insert(r).second || IsOpenConnector(r))
                reach(reach, r, true);
        }
    // Blocks no sink reaches: those that feed nothing (but open connectors)
    // become roots of their own rows (ascending numbers), so that their
    // sources stand left of them; a block with neither sources nor consumers
    // stands in the leftmost column.
    for (CBlockObj* b : blocks)
        if (!closes(b))
            for (CBlockObj* s : p.Sources(b, false))
                fed.insert(s);
    std::vector<CBlockObj*> alone;
    for (CBlockObj* b : blocks)
        if (!reached.count(b) && !fed.count(b)) {
            if (p.Sources(b, true).empty() && !p.closers.count(b)) {
                alone.push_back(b);
                reached.insert(b);
            } else {
                order.push_back(b);
                reach(reach, b, true);
                reached.insert(b);
            }
        }
    // What is left lies on loops that nothing outside feeds or reads.
    for (CBlockObj* b : blocks)
        if (!reached.count(b)) {
            order.push_back(b);
            reached.insert(b);
            reach(reach, b, true);
        }

    for (CBlockObj* r : order)
        if (!Placer::Placed(r))
            p.PlaceRoot(r);
    const int leftmost = p.maxDepth;
    for (CBlockObj* b : alone)
        p.Put(b, leftmost, p.FreeRowFrom(b, leftmost, 1));
    roots = order;
    roots.insert(roots.end(), beside.begin(), beside.end());
    roots.insert(roots.end(), alone.begin(), alone.end());

    // Texts left of the leftmost blocks stay on the page: whole columns more.
    int textLeft = 0;
    for (auto [b, text] : p.texts)
        textLeft = std::min(textLeft, static_cast<int>((p.maxDepth - b->m_ptSaved.x + 1) * kColumnStep + text.left));
    const int extra = textLeft < 0 ? (-textLeft + kColumnStep - 1) / kColumnStep : 0;
    p.maxDepth += extra;

    // Columns on the grid first; then a gap between columns that needs more
    // lanes than it has grows, and the columns right of it move right.
    // Open connectors right of the outputs stand in a column of their own.
    const std::unordered_set<const CBlockObj*> shifted(beside.begin(), beside.end());
    const auto place = [&](const std::vector<int>& shift) {
        for (CBlockObj* b : blocks) {
            const int column = p.maxDepth - b->m_ptSaved.x;
            b->m_ptPos.x = (column + 1) * kColumnStep + shift[static_cast<size_t>(column)] -
                           (shifted.count(b) && b->m_ptSaved.x > 0 ? kBesideShift : 0);
        }
    };
    for (CBlockObj* b : blocks)
        b->m_ptPos.y = b->m_ptSaved.y * kRowStep;
    std::vector<int> shift(static_cast<size_t>(p.maxDepth) + 1, 0);
    place(shift);
    const std::vector<int> grow = PlanUploadLanes(*doc, ListLines(*this, *doc, roots), kColumnStep).grow;
    // The planner counts gaps from the leftmost column that holds blocks.
    std::vector<bool> used(shift.size(), false);
    for (CBlockObj* b : blocks)
        used[static_cast<size_t>(p.maxDepth - b->m_ptSaved.x)] = true;
    for (size_t column = 0, gap = 0, moved = 0; column < shift.size(); ++column) {
        if (used[column] && gap < grow.size())
            moved += static_cast<size_t>(grow[gap++]);
        shift[column] = static_cast<int>(moved) * kUploadLaneStep;
    }
    place(shift);
    int right = 0, bottom = 0;
    for (CBlockObj* b : blocks) {
        b->m_ptSaved = b->m_ptPos;
        right = std::max(right, static_cast<int>(b->m_ptPos.x) + 25);
        bottom = std::max(bottom, static_cast<int>(b->m_ptPos.y) + (b->m_nInputs == 4 ? 40 : 36));
    }
    const int w = std::max(1, static_cast<int>(doc->m_sizeScreen.cx));
    const int h = std::max(1, static_cast<int>(doc->m_sizeScreen.cy));
    const int across = p.maxDepth * kColumnStep + shift[static_cast<size_t>(p.maxDepth) - 1];
    if (across < w && p.rows * kRowStep < h && right < w && bottom < h)
        return;
    doc->m_nPageLayout[0] = PagesToReach(std::max(right, across), w);
    doc->m_nPageLayout[1] = PagesToReach(std::max(bottom, p.rows * kRowStep), h);
    m_sizeScroll = CSize(w * doc->m_nPageLayout[0], h * doc->m_nPageLayout[1]);
    doc->m_rectDiagram.right = m_sizeScroll.cx;
    doc->m_rectDiagram.bottom = m_sizeScroll.cy;
    doc->SetModifiedFlag();
    ApplyScrollSize();
}

void CDiagramViewBase::LayOutUploadedProgram(std::vector<CBlockObj*>& roots)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    // The passes fit the diagram to whole pages of the document's page
    // size, and the cuts place connectors within it: on the screen's pages
    // one image would give other pictures on other screens.
    const CSize screen = doc->m_sizeScreen;
    const CRect before = doc->m_rectDiagram;
    const int across = doc->m_nPageLayout[0], down = doc->m_nPageLayout[1];
    const BOOL modified = doc->IsModified();
    doc->m_sizeScreen = kUploadPage;
    doc->m_rectDiagram = CRect(CPoint(0, 0), kUploadPage);
    doc->m_nPageLayout[0] = doc->m_nPageLayout[1] = 1;
    m_sizeScroll = kUploadPage;
    AutoLayoutBlocks(roots);
    RebuildConnectionLines(roots);
    doc->m_sizeScreen = screen;
    FitDiagramToPicture();
    // Only a diagram that no longer fits the new program's page area marks it.
    const bool grown = doc->m_rectDiagram != before || doc->m_nPageLayout[0] != across || doc->m_nPageLayout[1] != down;
    doc->SetModifiedFlag(modified || grown);
    ShowDrawnProgram();
}

void CDiagramViewBase::ShowDrawnProgram()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || doc->m_blockList.IsEmpty())
        return;
    std::vector<CRect> rects;
    for (CObject* o : doc->m_blockList) {
        CRect r;
        static_cast<CBlockObj*>(o)->GetRect(&r);
        rects.push_back(r);
    }
    const auto above = [](const CRect& a, const CRect& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; };
    const CRect topmost = *std::min_element(rects.begin(), rects.end(), above);
    // The window moves only as far as it must to show the blocks whole.
    const CRect visible = GetVisibleDiagramRect();
    const LONG y = topmost.bottom + kShowMargin <= visible.Height() ? 0 : topmost.top - kShowMargin;
    CRect leftmost = topmost;
    for (const CRect& r : rects)
        if (r.bottom + kShowMargin <= y + visible.Height() && r.left < leftmost.left)
            leftmost = r;
    const LONG x = leftmost.right + kShowMargin <= visible.Width() ? 0 : leftmost.left - kShowMargin;
    const double zoom = doc->m_fZoom > 0 ? doc->m_fZoom : 1.0;
    ScrollToDevicePoint(
        CPoint(static_cast<int>(std::max<LONG>(0, x) * zoom), static_cast<int>(std::max<LONG>(0, y) * zoom)));
}

int CDiagramViewBase::RebuildConnectionLines(const std::vector<CBlockObj*>& roots)
{
    // Each line drawn asks for the lines at its pins: look them up, not walk the list.
    const CLinePinIndex pins(GetZorelDoc());
    const int made = DrawConnectionLines(roots);
    CutUploadedCrossings();
    SeparateUploadedLines();
    SettleUploadedLines();
    return made;
}

int CDiagramViewBase::DrawConnectionLines(const std::vector<CBlockObj*>& roots)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return 0;
    const UploadLanes lanes = PlanUploadLanes(*doc, ListLines(*this, *doc, roots), kColumnStep);
    LineBuilder lb(*this, *doc);
    lb.routes = &lanes.routes;
    const int wasUndo = m_bUndoOnConnect;
    m_bUndoOnConnect = 0;
    // The drawing only adds lines: each pin's are read from their copies.
    JunctionReads reads;
    m_pJunctionReads = &reads;
    lb.Roots(roots);
    m_pJunctionReads = nullptr;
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
    const CLinePinIndex pins(doc);
    const CJumpConnectorIndex connectors(doc); // cuts add connectors and renumber none
    const int cuts = CutLinesCrossingBlocks();
    m_bUndoOnConnect = wasUndo;
    return cuts;
}
