// Delete: the selection goes with everything that cannot live without it,
// then pin sources, references and the numbering are repaired.
#include "blocks/ladder.h"
#include "blocks/parwords.h"
#include "document/docshell.h"
#include "document/kindseams.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <vector>

namespace {

// Deletes in two phases: it first gathers the blocks and lines that must go, then unlinks and
// frees them, so nothing is freed while the lists are still growing. Lines are freed before
// blocks, because removing a line still writes to the pins of its end blocks. If a function block
// went, the remaining ones are numbered again from 9000 in list order. Lines and data-log items
// then copy the new numbers through the block pointers they hold, while ladder contacts hold only
// a number and are tied to their targets beforehand.
bool IsMale(const CBlockObj* b) { return b && b->IsKindOf(RUNTIME_CLASS(CBlockMale)); }
bool IsFemale(const CBlockObj* b) { return b && b->IsKindOf(RUNTIME_CLASS(CBlockFemale)); }
bool IsConnector(const CBlockObj* b) { return IsMale(b) || IsFemale(b); }
bool IsContactType(int type) { return InRange(type, kContactTypeFirst, kContactTypeLast); }
// Unlike the tests above, this one needs a non-null block.
bool IsFunctionBlock(const CBlockObj* b) { return CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2; }
bool InPinRange(int pin) { return pin >= 0 && pin < BLOCK_PIN_COUNT; }

template <class T> bool Contains(const std::vector<T*>& v, const T* x)
{
    return std::find(v.begin(), v.end(), x) != v.end();
}

// No block, data-log item or view may keep a pointer to a freed block.
void DropPointersTo(CZorelDoc* doc, const CBlockObj* gone)
{
    // The freed block has already left the list, but blocks due to be freed after it are still
    // visited.
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        for (CBlockObj*& ref : b->m_pRefBlock)
            if (ref == gone)
                ref = nullptr;
        if (b->m_pTraceOrigin == gone)
            b->m_pTraceOrigin = nullptr;
        if (auto* log = dynamic_cast<IDataLogItems*>(b))
            for (int i = 0; i < log->GetItemCount(); ++i)
                if (log->GetItemBlock(i) == gone)
                    log->SetItemBlock(i, nullptr);
        // A field left on the block (older series, numbers nothing reads)
        // keeps its number and shows whatever block takes it.
        if (auto* texts = dynamic_cast<IMessageTextWidgets*>(b))
            for (int list = 0; list < 8; ++list)
                for (CObject* w : texts->GetWidgetVector(list))
                    if (auto* field = dynamic_cast<IBlockWidget*>(w); field && field->GetShownBlock() == gone)
                        field->ShowBlock(nullptr);
    }
}

} // namespace

void CDiagramViewBase::DeleteSelection()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    const bool ladder = doc->m_nMode == DOC_MODE_LAD;
    std::vector<CBlockObj*> blocks;
    std::vector<CConnectLineObj*> lines;
    // Null is turned away here, so a line with a missing end never matches Contains(blocks, ...)
    // below.
    const auto collectBlock = [&](CBlockObj* b) {
        if (b && !Contains(blocks, b))
            blocks.push_back(b);
    };
    // The numbers of a pair lie 2000 apart, the female's being the higher. The result is null for
    // other blocks and when no block has the partner's number.
    const auto partnerOf = [&](const CBlockObj* c) -> CBlockObj* {
        if (IsFemale(c))
            return doc->GetBlockByNumber(c->m_nNumber - 2000);
        if (IsMale(c))
            return doc->GetBlockByNumber(c->m_nNumber + 2000);
        return nullptr;
    };

    // A cut of the upload's pass has selected only its line: when that ends
    // on no connector, nothing goes with it (the walks below would find the same).
    CConnectLineObj* cut = m_pCurLine;
    const bool lineOnly = m_pCutAreas && cut && cut->m_bSelected && m_selLines.GetCount() == 1 &&
                          m_selLines.GetHead() == cut && m_selBlocks.IsEmpty() && m_selComments.IsEmpty() &&
                          !IsConnector(cut->m_pBlock1) && !IsConnector(cut->m_pBlock2);
    if (lineOnly) {
        lines.push_back(cut);
    } else {
        // Blocks, with the partners of jump connectors.
        for (CObject* o : doc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            if (!b->m_bSelected)
                continue;
            collectBlock(b);
            if (IsConnector(b))
                collectBlock(partnerOf(b));
        }
        // Ladder contacts of a deleted element go with it.
        if (ladder)
            for (size_t i = 0; i < blocks.size(); ++i) {
                // Walked by index because collectBlock may grow the vector, which would invalidate
                // iterators. Contacts appended here are reached later and skipped by the type
                // test.
                const CBlockObj* b = blocks[i];
                if (IsConnector(b) || IsContactType(b->m_nType))
                    continue;
                for (CObject* o : doc->m_blockList) {
                    auto* c = static_cast<CBlockObj*>(o);
                    if (IsContactType(c->m_nType) && c->m_nRefNumber == b->m_nNumber)
                        collectBlock(c);
                }
            }

        // Lines that are selected or lose an end; a cut line takes its connector pair along.
        const auto collectLine = [&](CConnectLineObj* l) {
            if (l && !Contains(lines, l))
                lines.push_back(l);
        };
        for (CObject* o : doc->m_lineList) {
            auto* l = static_cast<CConnectLineObj*>(o);
            if (!l->m_bSelected && !Contains(blocks, l->m_pBlock1) && !Contains(blocks, l->m_pBlock2))
                continue;
            collectLine(l);
            // A selected connector was already collected with its partner in the block walk. This
            // handles one reached only through its line, whose partner and partner's line must
            // then go as well.
            if (IsConnector(l->m_pBlock2) && !l->m_pBlock2->m_bSelected) {
                CBlockObj* partner = partnerOf(l->m_pBlock2);
                collectBlock(l->m_pBlock2);
                collectBlock(partner);
                if (partner)
                    collectLine(FindLineForConnectorIn(doc->m_lineList, partner));
            }
        }
        // Lines reached through a connector pair above may end on blocks collected later.
        for (CObject* o : doc->m_lineList) {
            auto* l = static_cast<CConnectLineObj*>(o);
            if (Contains(blocks, l->m_pBlock1) || Contains(blocks, l->m_pBlock2))
                collectLine(l);
        }
    }

    const bool removedAny = !blocks.empty() || !lines.empty() || !m_selComments.IsEmpty();

    // Lines: a pin no other line uses becomes unwired; a pin left with one
    // line takes its source from that line.
    std::vector<CConnectLineObj*> junctionLines;
    std::unordered_set<const CConnectLineObj*> inJunctionLines; // a pin may hold hundreds of lines
    for (CConnectLineObj* l : lines) {
        CBlockObj* ends[2] = {l->m_pBlock1, l->m_pBlock2};
        const int pins[2] = {l->m_nPin1, l->m_nPin2};
        bool sharesPin = false;
        for (int e = 0; e < 2; ++e) {
            if (!ends[e] || !InPinRange(pins[e]))
                continue;
            // Lines waiting for deletion still count as users of the pin. If three lines at one
            // pin all go, the first two find it shared and the third unwires it. An input is then
            // marked SRC_UNWIRED, an output gets 0.
            if (IsPinTakenByOtherLine(doc, ends[e], l, pins[e]))
                sharesPin = true;
            else
                ends[e]->m_nSource[pins[e]] = pins[e] < BLOCK_FIRST_OUTPUT ? SRC_UNWIRED : 0;
        }
        // The junction dots of the lines left at a shared pin are recomputed below.
        if (sharesPin) {
            // An earlier line at the same pin may have listed this one, which is about to be
            // freed.
            if (inJunctionLines.erase(l))
                junctionLines.erase(std::remove(junctionLines.begin(), junctionLines.end(), l), junctionLines.end());
            const auto take = [&](CConnectLineObj* other) {
                if (other != l && (lineOnly || inJunctionLines.insert(other).second))
                    junctionLines.push_back(other);
            };
            for (int e = 0; e < 2; ++e) {
                if (!ends[e])
                    continue;
                // The index's own list is walked directly, which is possible because the line
                // leaves the document only further down. Without such a list LinesAtPin gathers a
                // copy.
                if (const auto* indexed = doc->IndexedLinesAtPin(ends[e], pins[e])) {
                    std::for_each(indexed->begin(), indexed->end(), take);
                    continue;
                }
                CLineList atPin;
                doc->LinesAtPin(ends[e], pins[e], &atPin);
                for (CConnectLineObj* other : atPin)
                    take(other);
            }
        }
        for (int e = 0; e < 2; ++e) {
            if (!ends[e])
                continue;
            CLineList atPin;
            // This line is still in the document, so a count of 2 means itself and one other. That
            // other line then sets the pin's source again.
            if (doc->LinesAtPin(ends[e], pins[e], nullptr) == 2 && doc->LinesAtPin(ends[e], pins[e], &atPin))
                for (CConnectLineObj* other : atPin)
                    if (other != l)
                        StoreLinkNumbers(other);
        }
        doc->RemoveLine(l);
        if (m_pCurLine == l)
            m_pCurLine = nullptr;
        delete l;
    }
    // Only lines still in the document may reach the refresh. A lone cut has freed nothing but its
    // own line, which take refuses, so its list needs no check.
    CLineList refresh;
    if (lineOnly && m_pDeferredJunctionLines) { // every other line stays; the cuts' refresh lists each once
        for (CConnectLineObj* l : junctionLines)
            m_pDeferredJunctionLines->List(l);
    } else if (lineOnly) {
        for (CConnectLineObj* l : junctionLines)
            refresh.AddTail(l);
    } else if (doc->LineChangesUnderIndex()) { // the line index answers each directly
        for (CConnectLineObj* l : junctionLines)
            if (doc->FindLine(l))
                refresh.AddTail(l);
    } else if (!junctionLines.empty()) {
        // The list can still hold the address of a freed line: the last of several leaving a pin
        // no longer shares it and so skips the erase above. Addresses are therefore compared with
        // the line list before any is used.
        std::unordered_set<const CObject*> kept;
        for (CObject* o : doc->m_lineList)
            kept.insert(o);
        for (CConnectLineObj* l : junctionLines)
            if (kept.count(l))
                refresh.AddTail(l);
    }
    // The list is empty when a cut pass has taken the lines over; that pass refreshes them once at
    // its end.
    RefreshJunctionMarks(refresh);

    // Blocks.
    bool functionBlockWent = false;
    for (CBlockObj* b : blocks) {
        // Taken off the list first, so that DropPointersTo walks only other blocks.
        doc->RemoveBlockFromList(b);
        if (IsFunctionBlock(b)) {
            ClearReferencesTo(b);
            RemoveMsgTextRefs(b);
            functionBlockWent = true;
        } else if (doc->GetSeriesByte() >= 0x51) {
            if (IsMsgTextConnector(b))
                RemoveMsgTextRefs(b);
            else
                RemoveOrMoveOperandFields(b, b->m_nRefNumber);
        }
        // The slot must lie in 0 to 15 before it indexes the used flags; any other value leaves
        // them alone.
        if (b->m_nType == kMessageTextType && b->m_nPar[kParMessageTextSlot] >= 0 &&
            b->m_nPar[kParMessageTextSlot] < 16)
            m_bMsgTextSlotUsed[b->m_nPar[kParMessageTextSlot]] = 0;
        DropPointersTo(doc, b);
        if (m_pCurBlock == b)
            m_pCurBlock = nullptr;
        if (m_pPopupBlock == b)
            m_pPopupBlock = nullptr;
        delete b;
    }

    // Numbering: ladder contacts follow the function block they read.
    if (functionBlockWent) {
        // Contacts are paired with their targets by pointer while the old numbers still lead to
        // them. If 9001 is deleted, block 9002 becomes 9001, and a contact reading 9002 could no
        // longer find it by number.
        std::vector<std::pair<CBlockObj*, CBlockObj*>> bound;
        if (ladder)
            for (CObject* o : doc->m_blockList) {
                auto* c = static_cast<CBlockObj*>(o);
                // Make and break contacts qualify with any reference, analog contacts only with
                // one in the function block range. The target's type is checked as well before the
                // pair is kept.
                const bool reads = c->m_nType == kMakeContactType || c->m_nType == kBreakContactType ||
                                   (c->m_nType == kAnalogContactType &&
                                    InRange(c->m_nRefNumber, kFunctionBlockFirst, kFunctionBlockLast));
                if (!reads)
                    continue;
                CBlockObj* target = doc->GetBlockByNumber(c->m_nRefNumber);
                if (target && IsFunctionBlock(target))
                    bound.emplace_back(c, target);
            }
        RenumberFunctionBlocks();
        for (auto& [contact, target] : bound)
            contact->m_nRefNumber = target->m_nNumber;
        RefreshMsgTextRefNumbers();
    }

    for (CObject* o : m_selComments) {
        if (POSITION pos = doc->m_commentList.Find(o))
            doc->m_commentList.RemoveAt(pos);
        delete static_cast<CBlockComment*>(o);
    }

    // With nothing selected the method still runs to its end, but leaves the modified flag as it
    // was.
    if (removedAny)
        doc->SetModifiedFlag(TRUE);
    // These lists still hold pointers to the objects freed above, so they are emptied without
    // reading through them.
    m_selBlocks.RemoveAll();
    m_selLines.RemoveAll();
    m_selComments.RemoveAll();
    ClearCurrentObjects();
    InvalidateDiagram();
}

// Closes gaps by counting up from 9000 in list order, whatever the old numbers were: 9000, 9003,
// 9001 become 9000, 9001, 9002. While the loop runs two blocks can share a number, here 9001, so a
// lookup by number is not reliable until it ends.
void CDiagramViewBase::RenumberFunctionBlocks()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    int next = 9000;
    CBlockObj* dataLog = nullptr;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        // If the list holds several blocks of this class, the last one is used.
        if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 4)
            dataLog = b;
        if (!IsFunctionBlock(b))
            continue;
        if (b->m_nNumber != next) {
            doc->RenumberBlock(b, next);
            b->m_bModified = 1;
        }
        ++next;
    }
    // Must follow the loop, since it copies the final numbers into the lines.
    RefreshLinkNumbers();
    // Without a data log the pointer is null, the cast yields null and the items are skipped.
    if (auto* log = dynamic_cast<IDataLogItems*>(dataLog))
        for (int i = 0; i < log->GetItemCount(); ++i) {
            const CBlockObj* b = log->GetItemBlock(i);
            if (!b || b->m_nNumber == log->GetItemNumber(i))
                continue;
            // The label is B, the number less 9000 in four digits, and the block's title: 9012
            // gives B0012 and the title.
            log->RenameItem(i, b->m_nNumber,
                            CString::Formatted(u"B%04d%s", b->m_nNumber - 9000,
                                               GetDocumentShell().GetBlockTitle(b->m_nType).GetString()));
        }
    doc->SetModifiedFlag(TRUE);
}

// The block pointers are the authority and the stored numbers follow them. An end without a block
// keeps its old number.
void CDiagramViewBase::RefreshLinkNumbers()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    for (CObject* o : doc->m_lineList) {
        auto* l = static_cast<CConnectLineObj*>(o);
        if (l->m_pBlock1)
            l->m_nBlock1 = l->m_pBlock1->m_nNumber;
        if (l->m_pBlock2)
            l->m_nBlock2 = l->m_pBlock2->m_nNumber;
        // Comes after both ends are updated, so that it works from the new numbers.
        StoreLinkNumbers(l);
    }
}
