// The fan-out programs of the upload tests: one gate feeding many inputs.
#pragma once

#include "document/zoreldoc.h"
#include "editor/viewbase.h"

#include <gtest/gtest.h>

#include <vector>

// A block of the kind, added to the program.
inline CBlockObj* AddFanOutBlock(CZorelDoc* doc, int type)
{
    CBlockObj* b = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type));
    EXPECT_TRUE(doc->AddBlock(b));
    return b;
}

// A hub gate fed by an input that feeds input 1 of n gates: each gate's
// input 2 read from the gate before it (a chain ending in an output), or
// from an input (each gate then writing a flag of its own).
inline void FanOut(CZorelDoc* doc, int n, bool chain)
{
    const auto add = [doc](int type) { return AddFanOutBlock(doc, type); };
    std::vector<CBlockObj*> inputs;
    for (int i = 0; i < 8; ++i)
        inputs.push_back(add(600));
    CBlockObj* hub = add(300);
    hub->m_nSource[0] = inputs[0]->m_nNumber;
    CBlockObj* before = nullptr;
    for (int k = 0; k < n; ++k) {
        CBlockObj* g = add(300);
        g->m_nSource[0] = hub->m_nNumber;
        g->m_nSource[1] = chain && before ? before->m_nNumber : inputs[static_cast<size_t>(1 + k % 7)]->m_nNumber;
        if (!chain)
            add(607)->m_nSource[0] = g->m_nNumber;
        before = g;
    }
    if (chain)
        add(605)->m_nSource[0] = before->m_nNumber;
}

// Inputs on rows of their own, each read by gates gates: gate j of row r
// reads input r and the input of the row opposite (the last for the first),
// and writes an output or a flag while the module has one left. Every input
// feeds gates far above and below its row.
inline void FanOutGrid(CZorelDoc* doc, int rows, int gates)
{
    const auto add = [doc](int type) { return AddFanOutBlock(doc, type); };
    std::vector<CBlockObj*> inputs;
    for (int i = 0; i < rows; ++i)
        inputs.push_back(add(600));
    for (int r = 0; r < rows; ++r)
        for (int j = 0; j < gates; ++j) {
            CBlockObj* g = add(300);
            g->m_nSource[0] = inputs[static_cast<size_t>(r)]->m_nNumber;
            g->m_nSource[1] = inputs[static_cast<size_t>(rows - 1 - r)]->m_nNumber;
            CBlockObj* out = CDiagramViewBase::CreateBlockByType((r * gates + j) % 2 ? 607u : 605u);
            if (doc->AddBlock(out))
                out->m_nSource[0] = g->m_nNumber;
            else
                delete out;
        }
}

