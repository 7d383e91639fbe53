/*
 * Keeps the few process-wide hooks through which the block model reaches the focused view, the
 * document of an archive and the simulation clock, each a pointer that is null until its setter is
 * called.
 */
#include "blocks/blockiface.h"

#include "blocks/blockobj.h"
#include "blocks/simclock.h"

BOOL g_bSavingToFile = FALSE;

namespace {
IBlockView* g_pActiveBlockView = nullptr;
ArchiveDocumentResolver g_pfnArchiveDocument = nullptr;
ISimClock* g_pSimClock = nullptr;
} // namespace

void IBlockDocument::GetBlocksNumbered(int first, int last, std::vector<CBlockObj*>* out)
{
    // Both bounds are inclusive, and earlier contents of out are dropped even when nothing
    // matches.
    out->clear();
    for (CObject* o : GetBlockList()) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b->m_nNumber >= first && b->m_nNumber <= last)
            out->push_back(b);
    }
}

IBlockView* GetActiveBlockView() { return g_pActiveBlockView; }
void SetActiveBlockView(IBlockView* view) { g_pActiveBlockView = view; }

IBlockDocument* GetActiveBlockDocument()
{
    return g_pActiveBlockView ? g_pActiveBlockView->GetBlockDocument() : nullptr;
}

BOOL IsSimTimedStepping(const IBlockView* view)
{
    SimControlState st;
    return view && view->GetSimControlState(&st) && st.nStepState == 2;
}

BOOL IsSimControlRunning(const IBlockView* view)
{
    SimControlState st;
    // A missing view or bar counts as running here, whereas IsSimTimedStepping answers FALSE for
    // both.
    if (!view || !view->GetSimControlState(&st))
        return TRUE;
    return st.nSuspendState == 2 && st.nStepState == 0;
}

void SetArchiveDocumentResolver(ArchiveDocumentResolver resolver) { g_pfnArchiveDocument = resolver; }

IBlockDocument* GetArchiveDocument(CArchive& ar) { return g_pfnArchiveDocument ? g_pfnArchiveDocument(ar) : nullptr; }

CSimClock& ProcessSimClock()
{
    // Built on first use and shared afterwards; SetSimClock(nullptr) returns to this clock.
    static CSimClock clock;
    return clock;
}

ISimClock& GetSimClock() { return g_pSimClock ? *g_pSimClock : ProcessSimClock(); }

void SetSimClock(ISimClock* clock) { g_pSimClock = clock; }
