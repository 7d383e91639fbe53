/*
 * Paints the diagram, keeps its picture up to date while a simulation or online monitoring runs,
 * and fits the diagram's size and pages to what it holds. A paint and a live refresh both take
 * their state from ReadDrawState, bring m_paintIndex up to date with Sync, and then ask it which
 * blocks lie in the area. DrawDiagram leaves each line's colour in m_lineColors, and
 * RefreshLiveValues compares against it so that only lines of another colour are painted again.
 * Blocks that a Sync limited to an area leaves unmeasured are measured by MeasureRestOfDiagram.
 * PrepareForDocument grows the diagram around its objects before the view is marked ready.
 */
#include "editor/viewbase.h"

#include "blocks/ladder.h"
#include "blocks/parwords.h"
#include "blocks/simclock.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "editor/editorshell.h"
#include "editor/paintindex.h"
#include "editor/zoom.h"
#include "platform/recording_dc.h"

#include <algorithm>
#include <bit>

// Shared by all views and filled again by each view's constructor.
CStringArray g_ModuleNames;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLiveRed = RGB(255, 0, 0);
constexpr COLORREF kLiveBlue = RGB(0, 0, 255);

void FillModuleNames()
{
    static const char16_t* const kNames[8] = {u"Main", u"Ext.1", u"Ext.2", u"Ext.3",
                                              u"Ext.4", u"Ext.5", u"Ext.6", u"Ext.7"};
    // Emptied first, or a second view would append the eight names once more.
    g_ModuleNames.RemoveAll();
    for (const char16_t* n : kNames)
        g_ModuleNames.Add(n);
}

} // namespace

CDiagramViewBase::CDiagramViewBase()
{
    FillModuleNames();
    // RefreshLiveValues compares LiveValues with what the index kept from its last measuring, so
    // both must come from this same function.
    m_paintIndex.SetLiveFn(&LiveValues);
}

CDiagramViewBase::~CDiagramViewBase()
{
    // Another view may have become the active one since; then it must stay registered.
    if (GetActiveBlockView() == this)
        SetActiveBlockView(nullptr);
}

IBlockDocument* CDiagramViewBase::GetBlockDocument() { return GetZorelDoc(); }

// Returns the number of lines. Without a document the list is emptied, so that a caller does not
// read lines left from an earlier call.
int CDiagramViewBase::GetLinesAtPin(CLineList& out, CBlockObj* block, int pin)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc) {
        out.RemoveAll();
        return 0;
    }
    return doc->LinesAtPin(block, pin, &out);
}

int CDiagramViewBase::CountLinesAtPin(CBlockObj* block, int pin)
{
    CZorelDoc* doc = GetZorelDoc();
    // A null list asks LinesAtPin for the count alone.
    return doc ? doc->LinesAtPin(block, pin, nullptr) : 0;
}

BOOL CDiagramViewBase::FormatSimDateTime(CString* out, int style, BOOL shortForm)
{
    IDiagramFrame* frame = GetDiagramFrame();
    // Without a frame the result is FALSE and out keeps what it held.
    return frame ? frame->FormatSimDateTime(out, style, shortForm) : FALSE;
}

BOOL CDiagramViewBase::GetSimTime(SYSTEMTIME* st)
{
    IDiagramFrame* frame = GetDiagramFrame();
    return frame ? frame->GetSimTime(st) : FALSE;
}

BOOL CDiagramViewBase::IsLineEndHeld() const
{
    return m_nEditMode == EDIT_MODE_LINE_HELD && m_pCurLine && m_pCurLine->m_bEndDrag;
}

BOOL CDiagramViewBase::IsMonitoring() const
{
    CZorelDoc* doc = GetZorelDoc();
    return doc && doc->m_bMonitoring;
}

// ------------------------------------------------------------------ painting

void CDiagramViewBase::PaintDiagram(CDC* dc)
{
    CRect clip;
    if (dc->GetClipBox(&clip) == ERROR_REGION)
        return;
    // Outside the diagram only: the page fills the diagram itself.
    const CZorelDoc* doc = GetZorelDoc();
    // Without a document the rectangle is empty, so the intersection below fails and the whole
    // clip gets the outside colour.
    const CRect diagram = doc ? doc->m_rectDiagram : CRect();
    CRect inner;
    if (!inner.IntersectRect(clip, diagram)) {
        dc->FillSolidRect(&clip, kOutsideDiagramColor);
    } else {
        // The bands above and below take the clip's full width, those left and right only the
        // height between, so none overlap. With a clip of 0,0,100,100 and a diagram of 0,0,60,80,
        // the lower band is 0,80,100,100, the right one 60,0,100,80, and the other two are empty.
        const CRect bands[4] = {{clip.left, clip.top, clip.right, inner.top},
                                {clip.left, inner.bottom, clip.right, clip.bottom},
                                {clip.left, inner.top, inner.left, inner.bottom},
                                {inner.right, inner.top, clip.right, inner.bottom}};
        for (const CRect& band : bands)
            if (!band.IsRectEmpty())
                dc->FillSolidRect(&band, kOutsideDiagramColor);
    }
    // The page fills its rectangle with the background colour, so it has to come before the blocks
    // and lines.
    DrawPage(dc);
    DrawDiagram(dc, TRUE);
}

void CDiagramViewBase::DrawPage(CDC* dc)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    const CRect diagram = doc->m_rectDiagram;
    dc->FillSolidRect(&diagram, m_crBackground);
    DrawPageFrame(dc, diagram);
    DrawPowerRail(dc);
}

// Returns the ladder's rail and creates it at the first call; the document's list holds it from
// then on. Null without a document or outside ladder mode, which callers must expect.
CBlockObj* CDiagramViewBase::EnsurePowerRail()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || doc->m_nMode != DOC_MODE_LAD)
        return nullptr;
    if (doc->m_ladderList.IsEmpty()) {
        auto* rail = new CPowerBusObj(kPowerRailType);
        rail->SetOwnerDocument(doc);
        doc->m_ladderList.AddTail(rail);
    }
    auto* rail = static_cast<CBlockObj*>(doc->m_ladderList.GetHead());
    // Set at each call, not only on creation, because the rail's height follows the diagram's.
    // After a change of m_rectDiagram the next call corrects it.
    rail->m_size.cx = 4;
    rail->m_size.cy = doc->m_rectDiagram.Height() - 4;
    return rail;
}

void CDiagramViewBase::DrawPowerRail(CDC* dc)
{
    if (CBlockObj* rail = EnsurePowerRail())
        rail->Draw(this, dc, 0, kBlack, FALSE);
}

void CDiagramViewBase::DrawPageFrame(CDC* dc, const CRect& diagram)
{
    CZorelDoc* doc = GetZorelDoc();
    {
        // The inner scope ends the pen's life only after the old pen is selected back: a pen must
        // not be destroyed while a DC still uses it.
        CPen frame(PS_SOLID, 2, kBlack);
        CPen* old = dc->SelectObject(&frame);
        dc->MoveTo(diagram.left, diagram.top);
        dc->LineTo(diagram.right, diagram.top);
        // Two units above the bottom, so that the lower edge of the 2 wide pen stays inside the
        // diagram.
        dc->LineTo(diagram.right, diagram.bottom - 2);
        dc->LineTo(diagram.left, diagram.bottom - 2);
        dc->LineTo(diagram.left, diagram.top);
        dc->SelectObject(old);
    }
    if (!doc)
        return;
    const CSize page = doc->m_sizeScreen;
    CPen separator(PS_SOLID, 1, kPageSeparatorColor);
    CPen* old = dc->SelectObject(&separator);
    // Separators stand between pages only, hence from 1 to one less than the count: three pages
    // 800 wide from a left edge of 0 give lines at 800 and 1600, a single page gives none.
    for (int k = 1; k < doc->m_nPageLayout[0]; ++k) {
        const int x = diagram.left + k * page.cx;
        dc->MoveTo(x, diagram.top);
        dc->LineTo(x, diagram.bottom);
    }
    for (int k = 1; k < doc->m_nPageLayout[1]; ++k) {
        const int y = diagram.top + k * page.cy;
        dc->MoveTo(diagram.left, y);
        dc->LineTo(diagram.right, y);
    }
    dc->SelectObject(old);
}

// What one block's drawing depends on besides the block.
struct CDiagramViewBase::BlockDrawState {
    CDiagramViewBase* view;
    CZorelDoc* doc;
    BOOL screen;
    bool simulating;
    // Filled from the frame only while simulating; test simulating before relying on it.
    SimBarState bar;
};

// The one way a block is drawn, handed to the index for measuring as well as used for painting, so
// that measured and painted pictures agree. The context must be a BlockDrawState with a document;
// the methods that pass one return early when there is none.
void CDiagramViewBase::DrawOneBlock(void* context, CBlockObj* b, CDC* dc)
{
    const auto& s = *static_cast<const BlockDrawState*>(context);
    // Monitoring counts only outside a simulation: when both are on, the simulation's state
    // decides the picture.
    if (!s.simulating) {
        if (s.doc->m_bMonitoring)
            b->DrawOnlineState(s.view, dc);
        else
            b->Draw(s.view, dc, s.screen, kBlack, FALSE);
        return;
    }
    switch (s.bar.nState) {
    case SIM_STATE_STOPPED:
        // Blue is for a stopped simulation that has not been started and has its power checked;
        // any other stopped one is black. LineColor applies the same rule, and the two must change
        // together.
        if (s.bar.bStarted || !s.bar.bPowerChecked)
            b->Draw(s.view, dc, s.screen, kBlack, TRUE);
        else
            b->Draw(s.view, dc, s.screen, kLiveBlue, FALSE);
        break;
    case SIM_STATE_PAUSED: b->DrawSimState(s.view, dc, TRUE); break;
    default: b->DrawSimState(s.view, dc, FALSE); break;
    }
}

namespace {

// A running hash in which order counts: the same values mixed in another order give another
// result. Equal digests are taken to mean equal values.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void Mix(std::uint64_t v)
    {
        h ^= v;
        h *= 1099511628211ull;
    }
    // Taken by its bits, so a NaN equals itself from one tick to the next, while 0.0 and -0.0
    // count as different.
    void Mix(double v) { Mix(std::bit_cast<std::uint64_t>(v)); }
    void Mix(const CString& text)
    {
        // The length goes in first to keep neighbouring texts apart: without it \"ab\" then \"c\"
        // would mix the same characters as \"a\" then \"bc\".
        Mix(static_cast<std::uint64_t>(text.GetLength()));
        for (int i = 0; i < text.GetLength(); ++i)
            Mix(static_cast<std::uint64_t>(text[i]));
    }
    template <size_t N>
    void Mix(const int (&values)[N])
    {
        // By way of 32 bits unsigned, so a negative value is not sign extended: -1 goes in as
        // 4294967295.
        for (int v : values)
            Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)));
    }
    void Mix(int v) { Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
    void Mix(LONGLONG v) { Mix(static_cast<std::uint64_t>(v)); }
};

// The values a run changes, mixed for a block itself and for each block it refers to. A value that
// a drawing shows but that is mixed neither here nor in LiveValues would change without a repaint.
void MixRunValues(Digest& d, const CBlockObj* b)
{
    d.Mix(b->m_nPinValue);
    d.Mix(b->m_nWorkA), d.Mix(b->m_nWorkB), d.Mix(b->m_nWorkC);
    d.Mix(b->m_dWork);
    d.Mix(b->m_nShownValue);
    d.Mix(b->m_nSimValue), d.Mix(b->m_nSimMin), d.Mix(b->m_nSimMax), d.Mix(b->m_nAnalogValue);
    d.Mix(b->m_nContactState);
    d.Mix(b->m_llRun), d.Mix(b->m_llRun2), d.Mix(b->m_llRun3), d.Mix(b->m_llStart), d.Mix(b->m_llStamp);
    d.Mix(b->m_nDisplayState);
    d.Mix(b->m_strValueText);
    double v = 0;
    // Goes through KindValue by number, from 0 to RangeMax inclusive, and takes only the kinds the
    // block answers for; a kind numbered beyond RangeMax would be left out.
    for (int k = 0; k <= static_cast<int>(KindValue::RangeMax); ++k)
        if (b->GetKindValue(static_cast<KindValue>(k), &v))
            d.Mix(v);
}

} // namespace

// Digest of what a block may show during a run. Outside simulation and monitoring it is 0 for
// every block, so any two looks compare equal.
std::uint64_t CDiagramViewBase::LiveValues(void* context, const CBlockObj* b)
{
    // Only a run's ticks look at the values: editing leaves them alone.
    const auto& s = *static_cast<const BlockDrawState*>(context);
    if (!s.simulating && !(s.doc && s.doc->m_bMonitoring))
        return 0;
    Digest d;
    MixRunValues(d, b);
    // The block's own settings and selection follow, since they too can alter its picture while
    // the run goes on.
    d.Mix(b->m_nPar);
    d.Mix(b->m_dPar);
    d.Mix(b->m_strPar);
    d.Mix(b->m_bSelected);
    d.Mix(b->m_nFirstWiredInput);
    CString text;
    for (int which = 1; which <= 3; ++which)
        if (b->GetLiveText(which, &text))
            d.Mix(text);
    // A block may show values of those it refers to, so a change there has to change this digest
    // too. Only their run values count, and their own references are not followed.
    for (const CBlockObj* ref : b->m_pRefBlock)
        if (ref)
            MixRunValues(d, ref);
    return d.h;
}

// Blocks for which an equal digest is not enough to skip the drawing. RefreshLiveValues measures
// them at each tick whatever LiveValues says.
bool CDiagramViewBase::DrawnEveryTick(const CBlockObj* b) const
{
    // The yearly timer shows the simulated date; a message text's drawing refreshes its display sheet.
    return b->m_nType == kYearlyTimerType || b->m_nType == kMessageTextType || HasOpenParamSheet(b);
}

// Besides reading the state, this starts, stops or pauses the simulation clock to match the bar,
// and may mark the index stale. It therefore has to run before Sync.
CDiagramViewBase::BlockDrawState CDiagramViewBase::ReadDrawState(BOOL screen)
{
    BlockDrawState s{this, GetZorelDoc(), screen, m_nEditMode == EDIT_MODE_SIMULATION, {}};
    if (!s.simulating)
        return s;
    if (IDiagramFrame* frame = GetDiagramFrame())
        frame->ReadSimBar(&s.bar);
    CSimClock& clock = ProcessSimClock();
    if (s.bar.nState == SIM_STATE_PAUSED) {
        clock.SetRunning(FALSE);
        // A stamp of 0 means none is set. Only the first look after pausing sets it; later paints
        // and ticks keep the moment the pause began.
        if (clock.GetPauseStamp() == 0)
            clock.SetPauseStamp(clock.GetClockMs());
    } else {
        clock.SetPauseStamp(0);
        // The clock runs only in the running state with a run marker of 0; a stopped bar halts it
        // as well.
        clock.SetRunning(s.bar.nState == SIM_STATE_RUNNING && s.bar.nRunMarker == 0);
    }
    // A block's picture follows the mode and the bar: another one measures every block again.
    const int key = (m_nEditMode * 8 + s.bar.nState) * 8 + (s.bar.bStarted ? 4 : 0) + (s.bar.bPowerChecked ? 2 : 0) +
                    (s.doc && s.doc->m_bMonitoring ? 1 : 0);
    // The key packs mode, bar state and three flags: mode 2, state 1, started and power checked
    // without monitoring gives (2 * 8 + 1) * 8 + 4 + 2 = 142. Keys stay distinct only while nState
    // lies in 0 to 7.
    if (key != m_nPictureKey) {
        m_nPictureKey = key;
        m_paintIndex.MarkStale();
    }
    return s;
}

// While editing, lines have the view's wire colour. A stopped simulation gives all lines one
// colour, whatever their values.
COLORREF CDiagramViewBase::LineColor(const CConnectLineObj* line, const BlockDrawState& s) const
{
    if (!s.simulating && !(s.doc && s.doc->m_bMonitoring))
        return m_crWire;
    if (s.simulating && s.bar.nState == SIM_STATE_STOPPED)
        return (!s.bar.bStarted && s.bar.bPowerChecked) ? kLiveBlue : kBlack;
    // Running, paused or monitored, a line is red only when its output is exactly 1. The cast is
    // there because the getter is called on a const line.
    return const_cast<CConnectLineObj*>(line)->GetOutputValue() == 1 ? kLiveRed : kLiveBlue;
}

CRect CDiagramViewBase::LineCover(const CConnectLineObj* line)
{
    CRect rc;
    for (INT_PTR i = 0; i < line->m_route.GetSize(); ++i) {
        const CPoint p = line->m_route[i];
        // Each point counts as a rectangle of one pixel, because a union ignores empty ones and a
        // straight line would otherwise have no area. Points (10,20) and (50,20) give 10,20,51,21,
        // and 2,12,59,29 once widened.
        const CRect dot(p.x, p.y, p.x + 1, p.y + 1);
        if (i == 0)
            rc = dot;
        else
            rc.UnionRect(rc, dot);
    }
    // Junction dots and the grips of a selected line reach 5 pixels out.
    rc.InflateRect(8, 8);
    return rc;
}

void CDiagramViewBase::InvalidateDiagram()
{
    // In the gesture modes the index keeps its measurements, and the next Sync finds the moved
    // blocks. In any other mode a block may have changed without moving, so all are measured
    // again.
    switch (m_nEditMode) {
    case EDIT_MODE_DRAG_BLOCKS:
    case EDIT_MODE_DRAG_COMMENTS:
    case EDIT_MODE_RUBBER_BAND:
    case EDIT_MODE_CONNECT:
    case EDIT_MODE_LINE_HELD:
        // Gestures move things or draw their own marks: moved blocks are followed by position.
        break;
    default: m_paintIndex.MarkStale(); break;
    }
    InvalidateWindow();
}

// Draws blocks, then lines, then comments, then the marks of a gesture, each over the ones before.
// With screen FALSE every block is measured at once instead of only those near the clip.
void CDiagramViewBase::DrawDiagram(CDC* dc, BOOL screen)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    BlockDrawState state = ReadDrawState(screen);
    IDiagramFrame* frame = GetDiagramFrame();
    CSimClock& clock = ProcessSimClock();

    const int oldBkMode = dc->SetBkMode(TRANSPARENT);

    CRect clip;
    dc->GetClipBox(&clip);
    // The parts of the paint (diagram units, a pixel wider for rounding at other zooms).
    std::vector<CRect> areas = m_paintAreas;
    if (areas.empty())
        areas.push_back(clip);
    for (CRect& a : areas)
        a.InflateRect(2, 2);
    // Measured as a tick measures, so that an unchanged block compares equal;
    // on the screen only what the paint may show, the rest once it is over.
    CRect near = clip;
    near.InflateRect(2, 2);
    m_paintIndex.Sync(doc, GetMetricsDC(), &DrawOneBlock, &state, screen ? &near : nullptr);
    // The blocks outside the area still need measuring, and that waits until this paint is done.
    if (m_paintIndex.HasUnmeasured())
        PostAfterPaint();
    m_shownBlocks.clear();
    for (const CRect& a : areas) {
        m_paintIndex.Query(a, &m_queried);
        m_shownBlocks.insert(m_shownBlocks.end(), m_queried.begin(), m_queried.end());
    }
    if (areas.size() > 1) {
        // A block that meets two areas is found twice. Sorting and dropping repeats lets it be
        // drawn once: 3, 7 and 1, 3 become 1, 3, 7.
        std::sort(m_shownBlocks.begin(), m_shownBlocks.end());
        m_shownBlocks.erase(std::unique(m_shownBlocks.begin(), m_shownBlocks.end()), m_shownBlocks.end());
    }
    const auto meetsPaint = [&](const CRect& rc) {
        CRect meet;
        // The clip rejects most far things with one test. Meeting it is not enough, though:
        // something that passes between two separate areas crosses the clip and still needs no
        // drawing.
        if (!meet.IntersectRect(rc, clip))
            return false;
        for (const CRect& a : areas)
            if (meet.IntersectRect(rc, a))
                return true;
        return false;
    };

    if (state.simulating && state.bar.nState == SIM_STATE_STOPPED)
        for (CObject* o : doc->m_blockList) {
            // While the simulation is stopped, each paint sets these blocks' stamps to the clock's
            // present time, so that no time builds up for them. The whole list is walked, not only
            // the shown blocks, and before any is drawn. Retentive blocks keep their stamps unless
            // the power is checked.
            auto* b = static_cast<CBlockObj*>(o);
            if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2 &&
                (state.bar.bPowerChecked || b->m_bRetentive == 0)) {
                b->m_llStart = clock.GetClockMs();
                b->m_llStamp = clock.GetClockMs();
                clock.SetPauseStamp(0);
            }
        }
    for (int i : m_shownBlocks)
        DrawOneBlock(&state, m_paintIndex.BlockAt(i), dc);

    if (frame)
        frame->ClearSimTimeSet();

    // The lines go to the surface in one batch, which leaves out what the
    // clip cuts away; a selected line's grips come in their place in the order.
    const CObList& lines = doc->m_lineList;
    // Read before the resize: it tells how many entries come from the last paint, while those the
    // resize adds name no line yet.
    const size_t kept = m_lineColors.size();
    m_lineColors.resize(static_cast<size_t>(lines.GetCount()));
    m_lineSegments.clear();
    const auto drawBatch = [&] {
        dc->DrawLineSegments(m_lineSegments.data(), m_lineSegments.size());
        m_lineSegments.clear();
    };
    const auto drawLine = [&](size_t k, CObject* o) {
        auto* line = static_cast<CConnectLineObj*>(o);
        const COLORREF color = LineColor(line, state);
        // Stored before the test of the paint's area, so that m_lineColors has an entry for each
        // line in list order. RefreshLiveValues relies on this when it walks both side by side.
        m_lineColors[k] = {line, color};
        if (!meetsPaint(LineCover(line)))
            return;
        if (line->m_bSelected) {
            // The lines gathered so far must reach the surface first, or they would be drawn over
            // this selected line although they come before it.
            drawBatch();
            line->DrawSelected(dc, color);
        } else {
            line->AppendSegments(&m_lineSegments, color);
        }
    };
    // An unchanged list holds the lines of the last paint in their order.
    ForEachListItem(lines, &m_shownLinesWalk, kept, [this](size_t k) -> CObject* { return m_lineColors[k].line; },
                    drawLine);
    // Draws the lines gathered since the last selected one, or all of them when none is selected.
    drawBatch();

    // DrawPage has drawn the rail in black; during a simulation it is drawn over in red.
    if (state.simulating && doc->m_nMode == DOC_MODE_LAD && !doc->m_ladderList.IsEmpty())
        static_cast<CBlockObj*>(doc->m_ladderList.GetHead())->Draw(this, dc, screen, kLiveRed, FALSE);

    for (CObject* o : doc->m_commentList)
        static_cast<CBlockComment*>(o)->Draw(dc);

    if (m_nEditMode == EDIT_MODE_RUBBER_BAND) {
        // Normalised in a copy: a band dragged up or to the left has its corners swapped, and the
        // drag still needs the member as it is.
        CRect band = m_rectRubberBand;
        band.NormalizeRect();
        CBrush brush(kRubberBandColor);
        dc->FrameRect(&band, &brush);
    } else if (m_nEditMode == EDIT_MODE_CONNECT || m_bConnectFromInsert) {
        DrawRubberConnection(dc);
    }
    dc->SetBkMode(oldBkMode);
}

// The visible part in diagram units, with a margin for the fractions cut off. At zoom 1.5, scroll
// edges 100 and 400 become 66 - 1 = 65 and 266 + 2 = 268. Without a document, or with a zoom not
// above 0, the zoom counts as 1.
CRect CDiagramViewBase::GetVisibleDiagramRect() const
{
    const CZorelDoc* doc = GetZorelDoc();
    const double zoom = doc && doc->m_fZoom > 0 ? doc->m_fZoom : 1.0;
    const CRect v = GetVisibleScrollRect();
    return CRect(static_cast<int>(v.left / zoom) - 1, static_cast<int>(v.top / zoom) - 1,
                 static_cast<int>(v.right / zoom) + 2, static_cast<int>(v.bottom / zoom) + 2);
}

// The work of one tick: it finds what looks different from the last paint and invalidates only
// that. The painting itself is left to the next paint.
void CDiagramViewBase::RefreshLiveValues()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    BlockDrawState state = ReadDrawState(TRUE);
    CDC* metrics = GetMetricsDC();
    const CRect visible = GetVisibleDiagramRect();
    // The same callback and kind of metrics DC as in DrawDiagram, so that unchanged blocks measure
    // the same in both.
    const bool changed = m_paintIndex.Sync(doc, metrics, &DrawOneBlock, &state, &visible);
    if (m_paintIndex.HasUnmeasured())
        PostAfterPaint();
    if (changed) {
        // Blocks came, went or moved, or the mode changed: everything shows again.
        InvalidateWindow();
        return;
    }
    m_paintIndex.Query(visible, &m_shownBlocks);
    // Marks by block number which blocks the first loop handles, so that the loop over those out
    // of sight leaves them alone.
    m_liveMark.assign(static_cast<size_t>(m_paintIndex.Count()), 0);
    for (int i : m_shownBlocks) {
        m_liveMark[static_cast<size_t>(i)] = 1;
        // Only a block whose values changed can show another picture.
        CBlockObj* b = m_paintIndex.BlockAt(i);
        if (!DrawnEveryTick(b) && LiveValues(&state, b) == m_paintIndex.LiveAt(i))
            continue;
        CRect before, after;
        if (!m_paintIndex.Remeasure(i, metrics, &DrawOneBlock, &state, &before, &after))
            continue;
        // The old picture must be cleared as well as the new one drawn. If the block shrank from
        // 10..40 to 10..30, the area up to 40 still has to be painted.
        before.UnionRect(before, after);
        InvalidateDiagramRect(before);
    }
    // Blocks out of sight still feed the open sheets their live values.
    CExtentDC idle(metrics);
    for (int i = 0; i < m_paintIndex.Count(); ++i) {
        CBlockObj* b = m_paintIndex.BlockAt(i);
        if (m_liveMark[static_cast<size_t>(i)] || !(b->m_nType == kMessageTextType || HasOpenParamSheet(b)))
            continue;
        idle.Reset();
        DrawOneBlock(&state, b, &idle);
    }
    if (IDiagramFrame* frame = GetDiagramFrame())
        frame->ClearSimTimeSet();

    // The stored colours belong to the last paint's lines. With another count they no longer pair
    // up, and a full paint stores them anew.
    if (m_lineColors.size() != static_cast<size_t>(doc->m_lineList.GetCount())) {
        InvalidateWindow();
        return;
    }
    size_t k = 0;
    for (CObject* o : doc->m_lineList) {
        auto* line = static_cast<CConnectLineObj*>(o);
        LineShown& shown = m_lineColors[k++];
        const COLORREF color = LineColor(line, state);
        // The line is compared as well as its colour: after a replacement with the count
        // unchanged, the entry would describe another line.
        if (shown.line == line && shown.color == color)
            continue;
        // Updated for lines out of sight too, or they would be found changed at each tick. A later
        // paint works out their colour afresh in any case.
        shown = {line, color};
        CRect cover = LineCover(line), meet;
        if (meet.IntersectRect(cover, visible))
            InvalidateDiagramRect(cover);
    }
}

// Completes the measuring that a paint or tick limited to the visible part left over. With nothing
// left it returns at once, so an extra call does no harm.
void CDiagramViewBase::MeasureRestOfDiagram()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !m_paintIndex.HasUnmeasured())
        return;
    BlockDrawState state = ReadDrawState(TRUE);
    std::vector<CRect> outgrown;
    // With no area given, Sync measures all remaining blocks. The rectangles it hands back are
    // painted again.
    m_paintIndex.Sync(doc, GetMetricsDC(), &DrawOneBlock, &state, nullptr, &outgrown);
    for (const CRect& r : outgrown)
        InvalidateDiagramRect(r);
}

void CDiagramViewBase::DrawRubberConnection(CDC* dc)
{
    // With no connection point set yet there is no line to show.
    if (m_nConnectPoints == 0)
        return;
    CPen pen(PS_SOLID, 1, m_crRubber);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(m_rubberLine.m_ptStart);
    dc->LineTo(m_rubberLine.m_ptEnd);
    dc->SelectObject(old);
}

// The farthest right and bottom coordinates among stored positions, sizes and routes, without the
// texts and dots that PictureReach counts. A block at (100,50) sized 40 by 30 and a route point
// (300,20) give (300,80). Empty lists give (0,0), and negative coordinates do not lower it.
CPoint ObjectsReach(const CObList& blocks, const CObList& lines, const CObList& comments)
{
    CPoint reach(0, 0);
    const auto take = [&reach](CPoint p) { reach.x = std::max(reach.x, p.x), reach.y = std::max(reach.y, p.y); };
    for (CObject* o : blocks) {
        const auto* b = static_cast<const CBlockObj*>(o);
        take(b->m_ptPos), take(b->m_ptPos + b->m_size);
    }
    for (CObject* o : lines)
        for (const CPoint& p : static_cast<const CConnectLineObj*>(o)->m_route.Vector())
            take(p);
    for (CObject* o : comments) {
        const auto* c = static_cast<const CBlockComment*>(o);
        take(c->m_ptPos), take(c->m_ptPos + c->m_size);
    }
    return reach;
}

namespace {

// How far right and down the diagram's picture reaches: its blocks with
// their texts and its lines with their dots, as they are drawn, and its
// comments.
CPoint PictureReach(CDiagramViewBase& view, const CZorelDoc& doc)
{
    // Drawing into a recording yields the real points and texts without a window to show them.
    CRecordingDC dc;
    for (CObject* o : doc.m_blockList)
        static_cast<CBlockObj*>(o)->Draw(&view, &dc, FALSE, RGB(0, 0, 0), FALSE);
    for (CObject* o : doc.m_lineList)
        static_cast<CConnectLineObj*>(o)->Draw(&dc, RGB(0, 0, 0));
    CPoint reach(0, 0);
    const auto take = [&reach](LONG x, LONG y) { reach.x = std::max(reach.x, x), reach.y = std::max(reach.y, y); };
    // A second DC for measuring, so that selecting fonts leaves alone the one whose records are
    // being walked.
    CRecordingDC measure;
    for (const CRecordingDC::Record& r : dc.Records()) {
        // A point covers its pixel, a wide pen half its width beyond.
        const int beyond = std::max<int>(1, r.pen.lopnWidth.x) / 2 + 1;
        // Pen widths 0 and 1 reach 1 beyond the point, width 2 reaches 2 and width 5 reaches 3.
        for (const CPoint& p : r.pts)
            take(p.x + beyond, p.y + beyond);
        // A text's record has only its starting point, so its extent is measured in its own font
        // and added to the right and downwards.
        if (r.op == CRecordingDC::OpTextOut && !r.pts.empty()) {
            CFont font;
            font.CreateFontIndirect(&r.font);
            CFont* old = measure.SelectObject(&font);
            const CSize ext = measure.GetTextExtent(r.text);
            // The font is selected out before it goes out of scope, as a DC must not be left with
            // a destroyed one.
            measure.SelectObject(old);
            take(r.pts[0].x + ext.cx, r.pts[0].y + ext.cy);
        }
    }
    for (CObject* o : doc.m_commentList) {
        const auto* c = static_cast<const CBlockComment*>(o);
        take(c->m_ptPos.x + c->m_size.cx, c->m_ptPos.y + c->m_size.cy);
    }
    return reach;
}

} // namespace

// Sets the diagram anew from its picture, so it can shrink as well as grow, unlike
// PrepareForDocument, which only lets it grow.
void CDiagramViewBase::FitDiagramToPicture()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    const CPoint reach = PictureReach(*this, *doc);
    doc->m_rectDiagram = CRect(0, 0, reach.x, reach.y);
    // Adjusts the rectangle and both page counts together; the scroll size below has to be taken
    // from the adjusted rectangle.
    FitDiagramToPages(&doc->m_rectDiagram, doc->m_sizeScreen, &doc->m_nPageLayout[0], &doc->m_nPageLayout[1]);
    m_sizeScroll = ZoomedDiagramSize(doc->m_rectDiagram, doc->m_fZoom);
    ApplyScrollSize();
}

// ------------------------------------------------------------------ first update

void CDiagramViewBase::PrepareForDocument()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    // Kept to tell afterwards whether the fitting changed the rectangle or the page counts.
    const CRect before = doc->m_rectDiagram;
    const int across = doc->m_nPageLayout[0], down = doc->m_nPageLayout[1];
    // A file may hold objects beyond the diagram it stores: the diagram grows
    // to hold them all, so that each can be scrolled to. The file changes
    // only when the program is saved.
    const CPoint reach = ObjectsReach(doc->m_blockList, doc->m_lineList, doc->m_commentList);
    // Grows only, and an object's reach counts no further than kMaxDiagramCoord. A stored right
    // edge of 800 becomes 1200 for a reach of 1200, and stays 800 for one of 500.
    doc->m_rectDiagram.right = std::max<LONG>(doc->m_rectDiagram.right, std::min<LONG>(reach.x, kMaxDiagramCoord));
    doc->m_rectDiagram.bottom = std::max<LONG>(doc->m_rectDiagram.bottom, std::min<LONG>(reach.y, kMaxDiagramCoord));
    FitDiagramToPages(&doc->m_rectDiagram, doc->m_sizeScreen, &doc->m_nPageLayout[0], &doc->m_nPageLayout[1]);
    // A file made on another screen gets other whole pages here: the opening
    // snapshot is taken again, so Undo back to it keeps them.
    CUndoManager& undo = doc->m_UndoManager;
    const bool refitted = before != doc->m_rectDiagram || across != doc->m_nPageLayout[0] || down != doc->m_nPageLayout[1];
    // Only when the opening snapshot is all the undo history holds and its level names no file;
    // with more levels the reset would throw away steps the user can still undo.
    if (refitted && undo.GetLevel() == 1 && undo.GetTop() == 1 && undo.GetLevelFile(0).IsEmpty()) {
        undo.ResetToNothing();
        undo.SaveSnapshot(doc);
    }
    m_sizeScroll = ZoomedDiagramSize(doc->m_rectDiagram, doc->m_fZoom);
    // A ladder program has its rail from the start, not only once it is drawn.
    EnsurePowerRail();
    LoadBlockLabelTable();
    MarkMessageTextSlots();
    m_bReady = 1;
    if (doc->m_nMode == DOC_MODE_LAD)
        ReportLadderRecursion();
}

// The leading :: picks the free function, which this member of the same name would otherwise hide.
void CDiagramViewBase::LoadBlockLabelTable() { ::LoadBlockLabelTable(m_strLabels); }

void CDiagramViewBase::MarkMessageTextSlots()
{
    // Cleared first, so that slots of removed blocks become free; without a document all stay
    // free.
    for (int& used : m_bMsgTextSlotUsed)
        used = 0;
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        const int slot = b->m_nPar[kParMessageTextSlot];
        // Slots outside 0 to 15 are skipped, since they would index past the table. Two blocks
        // with the same slot simply mark it twice.
        if (b->m_nType == kMessageTextType && slot >= 0 && slot < 16)
            m_bMsgTextSlotUsed[slot] = 1;
    }
}

void CDiagramViewBase::ReportLadderRecursion()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    // Cleared even if nothing is found below, so that no earlier report stays on view.
    GetEditorShell().InfoWindowClear();
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (!(b->IsKindOf(RUNTIME_CLASS(CBlockMake)) || b->IsKindOf(RUNTIME_CLASS(CBlockAContact))) ||
            b->m_nRefNumber < kFunctionBlockFirst)
            continue;
        CLineList lines;
        GetLinesAtPin(lines, b, BLOCK_FIRST_OUTPUT);
        // The block's output lines are tried until one shows a recursion; the break then keeps it
        // to one message per block.
        for (CConnectLineObj* line : lines) {
            if (!CheckRecursion(line))
                continue;
            CString text;
            // The reference number is shown less 9000, padded to four digits: 9012 appears as
            // B0012, followed by the kind's name.
            text.Format(u"B%04d%s", b->m_nRefNumber - 9000, GetBlockKindName(b->m_nType).GetString());
            text += u", illigal recursion happen, please check!\n";
            GetEditorShell().InfoWindowAppend(text);
            break;
        }
    }
}

int CDiagramViewBase::GetLabelRow(const CBlockObj* block) const
{
    // No block means no row, given as -1.
    if (!block)
        return -1;
    return BlockLabelRow(block->m_nType, block->IsKindOf(RUNTIME_CLASS(CPowerBusObj)));
}

void CDiagramViewBase::ClampZoom(float zoom)
{
    if (CZorelDoc* doc = GetZorelDoc())
        doc->m_fZoom = ClampZoomValue(zoom);
}

// ------------------------------------------------------------------ run-time bars

void CDiagramViewBase::RefreshInputBar(CBlockObj* block)
{
    if (IDiagramFrame* frame = GetDiagramFrame())
        frame->RefreshInputBar(block);
}

void CDiagramViewBase::RefreshOutputBar(CBlockObj* block)
{
    if (IDiagramFrame* frame = GetDiagramFrame())
        frame->RefreshOutputBar(block);
}

BOOL CDiagramViewBase::GetSimControlState(SimControlState* out) const
{
    IDiagramFrame* frame = GetDiagramFrame();
    // Without a frame this is FALSE and out is not written, so a caller must test the result
    // first.
    return frame && frame->GetSimControlState(out);
}
