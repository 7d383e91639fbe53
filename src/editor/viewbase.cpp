#include "editor/viewbase.h"

#include "blocks/ladder.h"
#include "blocks/simclock.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "editor/editorshell.h"
#include "editor/zoom.h"

CStringArray g_ModuleNames;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLiveRed = RGB(255, 0, 0);
constexpr COLORREF kLiveBlue = RGB(0, 0, 255);
constexpr int kRailType = 951;
constexpr int kMessageTextsType = 810;
constexpr int kMessageTextSlotParam = 18;

void FillModuleNames()
{
    static const char16_t* const kNames[8] = {u"Main", u"Ext.1", u"Ext.2", u"Ext.3",
                                              u"Ext.4", u"Ext.5", u"Ext.6", u"Ext.7"};
    g_ModuleNames.RemoveAll();
    for (const char16_t* n : kNames)
        g_ModuleNames.Add(n);
}

} // namespace

CDiagramViewBase::CDiagramViewBase() { FillModuleNames(); }

CDiagramViewBase::~CDiagramViewBase()
{
    if (GetActiveBlockView() == this)
        SetActiveBlockView(nullptr);
}

IBlockDocument* CDiagramViewBase::GetBlockDocument() { return GetZorelDoc(); }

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
    return doc ? doc->LinesAtPin(block, pin, nullptr) : 0;
}

BOOL CDiagramViewBase::FormatSimDateTime(CString* out, int style, BOOL shortForm)
{
    IDiagramFrame* frame = GetDiagramFrame();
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
    dc->FillSolidRect(&clip, kOutsideDiagramColor);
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

void CDiagramViewBase::DrawPowerRail(CDC* dc)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || doc->m_nMode != DOC_MODE_LAD)
        return;
    if (doc->m_ladderList.IsEmpty()) {
        auto* rail = new CPowerBusObj(kRailType);
        rail->SetOwnerDocument(doc);
        doc->m_ladderList.AddTail(rail);
    }
    auto* rail = static_cast<CBlockObj*>(doc->m_ladderList.GetHead());
    rail->m_size.cx = 4;
    rail->m_size.cy = doc->m_rectDiagram.Height() - 4;
    rail->Draw(this, dc, 0, kBlack, FALSE);
}

void CDiagramViewBase::DrawPageFrame(CDC* dc, const CRect& diagram)
{
    CZorelDoc* doc = GetZorelDoc();
    {
        CPen frame(PS_SOLID, 2, kBlack);
        CPen* old = dc->SelectObject(&frame);
        dc->MoveTo(diagram.left, diagram.top);
        dc->LineTo(diagram.right, diagram.top);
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

void CDiagramViewBase::DrawDiagram(CDC* dc, BOOL screen)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    const bool simulating = m_nEditMode == EDIT_MODE_SIMULATION;
    IDiagramFrame* frame = GetDiagramFrame();
    SimBarState bar;
    CSimClock& clock = ProcessSimClock();
    if (simulating) {
        if (frame)
            frame->ReadSimBar(&bar);
        if (bar.nState == SIM_STATE_PAUSED) {
            clock.SetRunning(FALSE);
            if (clock.GetPauseStamp() == 0)
                clock.SetPauseStamp(clock.GetClockMs());
        } else {
            clock.SetPauseStamp(0);
            clock.SetRunning(bar.nState == SIM_STATE_RUNNING && bar.nRunMarker == 0);
        }
    }

    const int oldBkMode = dc->SetBkMode(TRANSPARENT);

    // Blocks that draw their partners' names look them up by number.
    CBlockNumberIndex index(doc);

    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (!simulating) {
            if (doc->m_bMonitoring)
                b->DrawOnlineState(this, dc);
            else
                b->Draw(this, dc, screen, kBlack, FALSE);
            continue;
        }
        switch (bar.nState) {
        case SIM_STATE_STOPPED:
            if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2 &&
                (bar.bPowerChecked || b->m_bRetentive == 0)) {
                b->m_llStart = clock.GetClockMs();
                b->m_llStamp = clock.GetClockMs();
                clock.SetPauseStamp(0);
            }
            if (bar.bStarted || !bar.bPowerChecked)
                b->Draw(this, dc, screen, kBlack, TRUE);
            else
                b->Draw(this, dc, screen, kLiveBlue, FALSE);
            break;
        case SIM_STATE_PAUSED: b->DrawSimState(this, dc, TRUE); break;
        default: b->DrawSimState(this, dc, FALSE); break;
        }
    }

    if (frame)
        frame->ClearSimTimeSet();

    const bool live = simulating || doc->m_bMonitoring;
    for (CObject* o : doc->m_lineList) {
        auto* line = static_cast<CConnectLineObj*>(o);
        COLORREF color = m_crWire;
        if (live) {
            if (simulating && bar.nState == SIM_STATE_STOPPED)
                color = (!bar.bStarted && bar.bPowerChecked) ? kLiveBlue : kBlack;
            else
                color = line->GetOutputValue() == 1 ? kLiveRed : kLiveBlue;
        }
        if (line->m_bSelected)
            line->DrawSelected(dc, color);
        else
            line->Draw(dc, color, screen);
    }

    if (simulating && doc->m_nMode == DOC_MODE_LAD && !doc->m_ladderList.IsEmpty())
        static_cast<CBlockObj*>(doc->m_ladderList.GetHead())->Draw(this, dc, screen, kLiveRed, FALSE);

    for (CObject* o : doc->m_commentList)
        static_cast<CBlockComment*>(o)->Draw(dc);

    if (m_nEditMode == EDIT_MODE_RUBBER_BAND) {
        CRect band = m_rectRubberBand;
        band.NormalizeRect();
        CBrush brush(kRubberBandColor);
        dc->FrameRect(&band, &brush);
    } else if (m_nEditMode == EDIT_MODE_CONNECT || m_bConnectFromInsert) {
        DrawRubberConnection(dc);
    }
    dc->SetBkMode(oldBkMode);
}

void CDiagramViewBase::DrawRubberConnection(CDC* dc)
{
    if (m_nConnectPoints == 0)
        return;
    CPen pen(PS_SOLID, 1, m_crRubber);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(m_rubberLine.m_ptStart);
    dc->LineTo(m_rubberLine.m_ptEnd);
    dc->SelectObject(old);
}

// ------------------------------------------------------------------ first update

void CDiagramViewBase::PrepareForDocument()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    FitDiagramToPages(&doc->m_rectDiagram, doc->m_sizeScreen, &doc->m_nPageLayout[0], &doc->m_nPageLayout[1]);
    m_sizeScroll = ZoomedDiagramSize(doc->m_rectDiagram, doc->m_fZoom);
    LoadBlockLabelTable();
    MarkMessageTextSlots();
    m_bReady = 1;
    if (doc->m_nMode == DOC_MODE_LAD)
        ReportLadderRecursion();
}

void CDiagramViewBase::LoadBlockLabelTable() { ::LoadBlockLabelTable(m_strLabels); }

void CDiagramViewBase::MarkMessageTextSlots()
{
    for (int& used : m_bMsgTextSlotUsed)
        used = 0;
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        const int slot = b->m_nPar[kMessageTextSlotParam];
        if (b->m_nType == kMessageTextsType && slot >= 0 && slot < 16)
            m_bMsgTextSlotUsed[slot] = 1;
    }
}

void CDiagramViewBase::ReportLadderRecursion()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    GetEditorShell().InfoWindowClear();
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (!(b->IsKindOf(RUNTIME_CLASS(CBlockMake)) || b->IsKindOf(RUNTIME_CLASS(CBlockAContact))) ||
            b->m_nRefNumber < 9000)
            continue;
        CLineList lines;
        GetLinesAtPin(lines, b, BLOCK_FIRST_OUTPUT);
        for (CConnectLineObj* line : lines) {
            if (!CheckRecursion(line))
                continue;
            CString text;
            text.Format(u"B%04d%s", b->m_nRefNumber - 9000, GetBlockKindName(b->m_nType).GetString());
            text += u", illigal recursion happen, please check!\n";
            GetEditorShell().InfoWindowAppend(text);
            break;
        }
    }
}

int CDiagramViewBase::GetLabelRow(const CBlockObj* block) const
{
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
    return frame && frame->GetSimControlState(out);
}
