// Jump-connector pairs: whether a selection covers a pair, the cut of a line
// into a pair and the join of a pair back into a line.
#include "blocks/connectline.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"

BOOL CDiagramViewBase::IsConnectorPairCovered(CBlockObj* connector)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !IsJumpConnector(connector))
        return FALSE;
    bool anySelected = false;
    for (CObject* o : doc->m_blockList)
        anySelected = anySelected || static_cast<CBlockObj*>(o)->m_bSelected;
    if (!anySelected)
        return FALSE;
    CBlockObj* partner = doc->GetBlockByNumber(IsMaleConnector(connector) ? connector->m_nNumber + 2000
                                                                          : connector->m_nNumber - 2000);
    CConnectLineObj* mine = doc->FindLineForConnector(connector);
    CConnectLineObj* theirs = partner ? doc->FindLineForConnector(partner) : nullptr;
    return mine && theirs && mine->m_pBlock1 && theirs->m_pBlock1 && mine->m_pBlock1->m_bSelected &&
           theirs->m_pBlock1->m_bSelected;
}
