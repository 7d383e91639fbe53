// A diagram window over a program of inputs, an AND and an output, with the
// simulation's bars opened on its child frame, and helpers that find and
// click the bars' controls by id.
#pragma once

#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "document/docshell.h"
#include "document/zoreldoc.h"
#include "editor/diagram_window.h"
#include "editor/zorelview.h"
#include "platform/file.h"
#include "simulation/childfrm.h"
#include "simulation/iobars.h"
#include "simulation/simctrldlg.h"
#include "simulation/simulation_ids.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

class SimDocShell : public CDocumentShell {
public:
    int GetNextDocKind() const override { return m_nNextKind; }
    CSize GetScreenSize() const override { return {800, 600}; }
    int m_nNextKind = DOC_MODE_FBD;
};

class SimWindowTest : public ::testing::Test, protected DiagramWindowHost {
protected:
    void SetUp() override { OpenHost(&editorShell); }
    void TearDown() override { CloseHost(); }

    // I0 and I1 into an AND whose output drives Q0, saved as a program file.
    CString SaveAndProgram()
    {
        CZorelDoc doc;
        doc.OnNewDocument();
        auto place = [&](CBlockObj* b, int x, int y) {
            b->m_ptPos = CPoint(x, y);
            b->m_size = CSize(25, 36);
            doc.AddBlock(b);
            return b;
        };
        CBlockObj* i0 = place(new CBlockIn(600), 100, 100);
        CBlockObj* i1 = place(new CBlockIn(600), 100, 200);
        CBlockObj* gate = place(CDiagramViewBase::CreateBlockByType(300), 200, 140);
        CBlockObj* q0 = place(new CBlockOut(605), 320, 140);
        wire(doc, i0, gate, 0);
        wire(doc, i1, gate, 1);
        wire(doc, gate, q0, 0);
        const CString path = folder.FilePath(u"and.qfb");
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }

    // Opens the program in its window and the simulation's bars on the frame.
    void OpenWithBars(const CString& path)
    {
        doc = m_pTemplate->OpenDocumentFile(path, TRUE);
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        view = DYNAMIC_DOWNCAST(CZorelView, doc->GetNextView(pos));
        ASSERT_NE(view, nullptr);
        frame = DYNAMIC_DOWNCAST(CChildFrame, view->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        view->m_nEditMode = EDIT_MODE_SIMULATION;
        ASSERT_TRUE(frame->OpenSimulationBars());
        ctrl = frame->GetSimCtrlDlg();
        ASSERT_NE(ctrl, nullptr);
        QApplication::processEvents();
    }

    CZorelDoc* Zdoc() const { return view->GetDocument(); }
    CBlockObj* Block(int number) const { return Zdoc()->GetBlockByNumber(number); }

    // A click as the user makes it, on the control with this id.
    static void Click(CWnd* dlg, UINT id)
    {
        CWnd* c = dlg->GetDlgItem(id);
        ASSERT_NE(c, nullptr) << id;
        QTest::mouseClick(c->GetWidget(), Qt::LeftButton);
        QApplication::processEvents();
    }
    // The control of a bar with this id and caption ("I0").
    static CWnd* BarControl(CIoBarDlg* bar, UINT id, const CString& caption)
    {
        const IoBarItem* item = bar->FindItem(caption);
        if (!item || !item->control || static_cast<UINT>(item->control->GetDlgCtrlID()) != id)
            return nullptr;
        return item->control;
    }

    SimDocShell shell;
    CScopedDocumentShell shellScope{&shell};
    CEditorShell editorShell;
    CPrivateTempFolder folder{"simuitest"};
    CDocument* doc = nullptr;
    CZorelView* view = nullptr;
    CChildFrame* frame = nullptr;
    CSimCtrlDlg* ctrl = nullptr;

private:
    static void wire(CZorelDoc& d, CBlockObj* from, CBlockObj* to, int pin)
    {
        auto* line = new CConnectLineObj;
        line->m_pBlock1 = to;
        line->m_nPin1 = pin;
        line->m_pBlock2 = from;
        line->m_nPin2 = BLOCK_FIRST_OUTPUT;
        line->m_ptStart = CPoint(to->m_ptPos.x, to->m_ptPos.y + 8 + 10 * pin);
        line->m_ptEnd = CPoint(from->m_ptPos.x + 25, from->m_ptPos.y + 18);
        line->m_route.Add(line->m_ptEnd);
        line->m_route.Add(line->m_ptStart);
        d.m_lineList.AddTail(line);
        to->m_nSource[pin] = from->m_nNumber;
        line->m_nBlock1 = to->m_nNumber;
        line->m_nBlock2 = from->m_nNumber;
    }
};
