// What must hold of a document and its view after every edit: block numbers
// unique; every line end on a block of the document (or the ladder rail) at
// a pin in use, agreeing with the pin sources; jump connectors in pairs 2000
// apart; no reference, line end, selection entry or current object pointing
// outside the document. Returns one text per violation.
#pragma once

#include "blocks/ladder.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"

#include <set>
#include <string>
#include <vector>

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

    std::set<int> numbers;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        numbers.insert(b->m_nNumber);
        for (int k = 0; k < 4; ++k)
            if (b->m_pRefBlock[k] && !blocks.count(b->m_pRefBlock[k]))
                fail("block " + std::to_string(b->m_nNumber) + " refers outside the document");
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
        if (!resolved || doc->m_nMode != DOC_MODE_FBD)
            continue;
        // In a function block diagram one end is an input whose source is the other end.
        const int in = pins[0] < BLOCK_FIRST_OUTPUT ? 0 : 1;
        const CBlockObj* sink = ends[in];
        const CBlockObj* source = ends[1 - in];
        if (pins[1 - in] < BLOCK_FIRST_OUTPUT)
            fail("a line joins two inputs");
        else if (!sink->IsWiredSource(pins[in]) || sink->m_nSource[pins[in]] != source->m_nNumber)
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
