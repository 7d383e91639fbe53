// What must hold of a document and its view after every edit: block numbers
// unique; every line end on a block of the document (or the ladder rail) at
// a pin in use, agreeing with the pin sources; jump connectors in pairs 2000
// apart; every route orthogonal, of 2 to 6 points, running from end A's pin
// point to end B's (the rail's left edge for a rail end); no reference, line
// end, message-text field, selection entry or current object pointing outside
// the document; every lookup by number answering as a walk of the list does.
// Returns one text per violation.
#pragma once

#include "blocks/ladder.h"
#include "document/kindseams.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// The route of a line whose ends lie on blocks of the document.
inline std::vector<std::string> CheckRoute(CZorelDoc* doc, CConnectLineObj* line, CBlockObj* rail)
{
    std::vector<std::string> bad;
    const auto name = [&] {
        return "the line from " + std::to_string(line->m_pBlock1->m_nNumber) + "/" + std::to_string(line->m_nPin1) +
               " to " + std::to_string(line->m_pBlock2->m_nNumber) + "/" + std::to_string(line->m_nPin2);
    };
    const auto& r = line->m_route.Vector();
    if (r.size() < 2 || r.size() > 6) {
        bad.push_back(name() + " has " + std::to_string(r.size()) + " route points");
        return bad;
    }
    for (size_t i = 0; i + 1 < r.size(); ++i)
        if (r[i].x != r[i + 1].x && r[i].y != r[i + 1].y)
            bad.push_back(name() + " has a slanting segment after point " + std::to_string(i));
    // Each end sits on its pin: the centre of the pin's rectangle, or the rail's left edge.
    const auto onPin = [&](CBlockObj* b, int pin, CPoint end, CPoint routed, const char* which) {
        if (end != routed)
            bad.push_back(name() + ": end " + which + " is not where its route ends");
        if (b == rail) {
            CRect rr;
            rail->GetRect(&rr);
            if (end.x != rr.left)
                bad.push_back(name() + ": end " + which + " is off the rail's left edge");
            return;
        }
        CRect pr;
        if (doc->GetPinPoint(&pr, b, pin) && pr.CenterPoint() != end)
            bad.push_back(name() + ": end " + which + " is off its pin");
    };
    onPin(line->m_pBlock1, line->m_nPin1, line->m_ptStart, r.front(), "A");
    onPin(line->m_pBlock2, line->m_nPin2, line->m_ptEnd, r.back(), "B");
    return bad;
}

inline std::vector<std::string> CheckDocumentInvariants(CZorelDoc* doc, CDiagramViewBase* view)
{
    std::vector<std::string> bad;
    const auto fail = [&bad](const std::string& what) { bad.push_back(what); };
    std::set<const CObject*> blocks, lines, comments;
    for (CObject* o : doc->m_blockList)
        blocks.insert(o);
    for (CObject* o : doc->m_lineList)
        lines.insert(o);
    for (CObject* o : doc->m_commentList)
        comments.insert(o);
    CBlockObj* rail = doc->m_ladderList.IsEmpty() ? nullptr : static_cast<CBlockObj*>(doc->m_ladderList.GetHead());

    for (int number : doc->FindDuplicateNumbers())
        fail("number " + std::to_string(number) + " is used twice");

    // Lookups by number answer as a walk of the list does: the first block of the number.
    std::map<int, std::vector<CBlockObj*>> byNumber;
    for (CObject* o : doc->m_blockList)
        byNumber[static_cast<CBlockObj*>(o)->m_nNumber].push_back(static_cast<CBlockObj*>(o));
    for (const auto& [number, listed] : byNumber) {
        if (doc->GetBlockByNumber(number) != listed.front())
            fail("number " + std::to_string(number) + " finds another block than the list's first");
        std::vector<CBlockObj*> mapped, walked;
        doc->GetBlocksNumbered(number, number + 40, &mapped);
        doc->IBlockDocument::GetBlocksNumbered(number, number + 40, &walked);
        if (mapped != walked)
            fail("the blocks numbered " + std::to_string(number) + " to " + std::to_string(number + 40) +
                 " are not those of the list");
    }

    std::set<int> numbers;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        numbers.insert(b->m_nNumber);
        for (int k = 0; k < 4; ++k)
            if (b->m_pRefBlock[k] && !blocks.count(b->m_pRefBlock[k]))
                fail("block " + std::to_string(b->m_nNumber) + " refers outside the document");
        // A message-text field shows a block of the document under its number, or none.
        if (auto* texts = dynamic_cast<IMessageTextWidgets*>(b))
            for (int list = 0; list < 8; ++list)
                for (CObject* w : texts->GetWidgetVector(list)) {
                    auto* field = dynamic_cast<IBlockWidget*>(w);
                    const CBlockObj* shown = field ? field->GetShownBlock() : nullptr;
                    if (shown && !blocks.count(shown))
                        fail("a field of block " + std::to_string(b->m_nNumber) + " shows a block outside the document");
                    else if (shown && shown->m_nNumber != field->GetShownBlockNumber())
                        fail("a field of block " + std::to_string(b->m_nNumber) + " shows block " +
                             std::to_string(shown->m_nNumber) + " as " +
                             std::to_string(field->GetShownBlockNumber()));
                }
    }
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b->IsKindOf(RUNTIME_CLASS(CBlockMale)) && !numbers.count(b->m_nNumber + 2000))
            fail("male connector " + std::to_string(b->m_nNumber) + " has no partner");
        if (b->IsKindOf(RUNTIME_CLASS(CBlockFemale)) && !numbers.count(b->m_nNumber - 2000))
            fail("female connector " + std::to_string(b->m_nNumber) + " has no partner");
    }

    for (CObject* o : doc->m_lineList) {
        auto* line = static_cast<CConnectLineObj*>(o);
        const CBlockObj* ends[2] = {line->m_pBlock1, line->m_pBlock2};
        const int pins[2] = {line->m_nPin1, line->m_nPin2};
        bool resolved = true;
        for (int e = 0; e < 2; ++e) {
            const CBlockObj* b = ends[e];
            if (!b || (!blocks.count(b) && b != rail)) {
                fail("a line end is not on a block of the document");
                resolved = false;
            } else if (b != rail && !b->IsPinInUse(pins[e])) {
                fail("a line ends on pin " + std::to_string(pins[e]) + " of block " + std::to_string(b->m_nNumber) +
                     ", which is not in use");
            }
        }
        if (!resolved)
            continue;
        for (const std::string& v : CheckRoute(doc, line, rail))
            fail(v);
        if (doc->m_nMode != DOC_MODE_FBD)
            continue;
        // In a function block diagram one end is an input whose source is the other end.
        const int in = pins[0] < BLOCK_FIRST_OUTPUT ? 0 : 1;
        const CBlockObj* sink = ends[in];
        const CBlockObj* source = ends[1 - in];
        if (pins[1 - in] < BLOCK_FIRST_OUTPUT)
            fail("a line joins two inputs");
        // A parameter input names its source too, though the walks do not follow it.
        else if ((!sink->IsWiredSource(pins[in]) && sink->m_nPinKind[pins[in]] != PIN_PARAMETER) ||
                 sink->m_nSource[pins[in]] != source->m_nNumber)
            fail("input " + std::to_string(pins[in]) + " of block " + std::to_string(sink->m_nNumber) +
                 " does not name its line's source");
    }

    for (CObject* o : view->m_selBlocks)
        if (!blocks.count(o))
            fail("a selected block is not in the document");
    for (CObject* o : view->m_selLines)
        if (!lines.count(o))
            fail("a selected line is not in the document");
    for (CObject* o : view->m_selComments)
        if (!comments.count(o))
            fail("a selected comment is not in the document");
    if (view->m_pCurBlock && !blocks.count(view->m_pCurBlock))
        fail("the current block is not in the document");
    if (view->m_pCurLine && !lines.count(view->m_pCurLine))
        fail("the current line is not in the document");
    if (view->m_pCurComment && !comments.count(view->m_pCurComment))
        fail("the current comment is not in the document");
    return bad;
}
