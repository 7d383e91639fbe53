// The run-time bars of a maximised diagram window on a real X server: the
// window reaches its size after the bars are docked, and the row of Inputs,
// Outputs and Simulation (or Monitor) bars must still show every lamp.
#include "app/mainfrm.h"

#include "blocks/blockfactory.h"
#include "blocks/blockobj.h"
#include "document/zoreldoc.h"
#include "editor/blocktypes.h"
#include "editor/zorelview.h"
#include "editor/zorelview_ids.h"
#include "resources/app_ids.h"
#include "simulation/childfrm.h"
#include "simulation/iobars.h"
#include "simulation/monitorbar.h"
#include "simulation/simctrldlg.h"

#include "app_fixture.h"
#include "support/x_peers.h"

#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Eight inputs and eight outputs, the most each bar shows of them.
CString SaveEightInputsAndOutputs(const CString& path)
{
    CZorelDoc program;
    program.OnNewDocument();
    for (int i = 0; i < 8; ++i)
        for (const auto& [type, x] : {std::pair{600, 100}, std::pair{605, 300}}) {
            CBlockObj* b = CreateBlockOfClass(BlockClassNameOf(type), type);
            b->m_ptPos = CPoint(x, 60 + 50 * i);
            b->m_size = CSize(25, 36);
            program.AddBlock(b);
        }
    EXPECT_TRUE(program.OnSaveDocument(path));
    return path;
}

// The captions of the controls that do not show whole on the screen.
std::string CutControls(const std::vector<std::pair<CString, QWidget*>>& controls)
{
    std::string cut;
    for (const auto& [caption, w] : controls)
        if (!w->isVisible() || w->visibleRegion() != QRegion(w->rect()))
            cut += caption.ToUtf8() + " ";
    return cut;
}

class RunBarsOnX : public AppTest {
protected:
    // Every lamp and field of both bars, and every shown control of the first bar.
    std::vector<std::pair<CString, QWidget*>> RowControls(CChildFrame* frame, CWnd* first)
    {
        std::vector<std::pair<CString, QWidget*>> out;
        for (CIoBarDlg* bar : {static_cast<CIoBarDlg*>(frame->GetInputBarDlg()),
                               static_cast<CIoBarDlg*>(frame->GetOutputBarDlg())})
            for (const IoBarItem& item : bar->GetItems())
                out.emplace_back(item.caption, item.control->GetWidget());
        for (CWnd* c : first->GetChildWindows())
            if (c->GetWidget()->isVisibleTo(first->GetWidget()))
                out.emplace_back(CString(u"control ") + CString::FromUtf8(std::to_string(c->GetDlgCtrlID())),
                                 c->GetWidget());
        return out;
    }
};

TEST_F(RunBarsOnX, DISABLED_EveryLampOfEightInputsAndOutputsShowsUnderF3AndInTheOnlineTest)
{
    const CString path = SaveEightInputsAndOutputs(PathJoin(CString(m_dir.c_str()), u"eight.qfb"));
    ASSERT_TRUE(Start({path}));
    QWidget* main = Frame()->GetWidget()->window();
    ASSERT_TRUE(WaitFor([main] { return main->windowHandle() && main->windowHandle()->isExposed(); }));
    auto* view = DYNAMIC_DOWNCAST(CZorelView, Frame()->GetActiveDiagramView());
    ASSERT_NE(view, nullptr);
    auto* frame = DYNAMIC_DOWNCAST(CChildFrame, view->GetParentFrame());
    ASSERT_NE(frame, nullptr);

    Frame()->SendMessage(WM_COMMAND, ID_TOOLS_SIMULATION);
    ASSERT_EQ(view->m_nEditMode, EDIT_MODE_SIMULATION);
    ASSERT_EQ(frame->GetInputBarDlg()->GetItems().size(), 8u);
    ASSERT_EQ(frame->GetOutputBarDlg()->GetItems().size(), 8u);
    auto controls = RowControls(frame, frame->GetSimCtrlDlg());
    EXPECT_TRUE(WaitFor([&] { return CutControls(controls).empty(); }))
        << "under F3, cut: " << CutControls(controls);
    Frame()->SendMessage(WM_COMMAND, ID_TOOLS_SIMULATION);
    ASSERT_EQ(view->m_nEditMode, EDIT_MODE_SELECT);

    // The online test once the module answered: the same row with the Monitor bar.
    view->m_nEditMode = EDIT_MODE_ONLINE_TEST;
    ASSERT_TRUE(frame->OpenOnlineTestBars());
    controls = RowControls(frame, frame->GetMonitorBarDlg());
    EXPECT_TRUE(WaitFor([&] { return CutControls(controls).empty(); }))
        << "in the online test, cut: " << CutControls(controls);
    view->SendMessage(WM_COMMAND, ID_TOOLS_ONLINE_TEST);
    EXPECT_EQ(view->m_nEditMode, EDIT_MODE_SELECT);
}

} // namespace
