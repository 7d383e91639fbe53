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

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A program of n inputs and n outputs (each bar shows eight at most).
CString SaveInputsAndOutputs(const CString& path, int n)
{
    CZorelDoc program;
    program.OnNewDocument();
    for (int i = 0; i < n; ++i)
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
    const CString path = SaveInputsAndOutputs(PathJoin(CString(m_dir.c_str()), u"eight.qfb"), 8);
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

QRect GlobalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// The part of a window that shows on the screen: its rectangle cut by every window it lies in.
QRect ShownRect(const QWidget* w)
{
    QRect shown = GlobalRect(w);
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        shown &= GlobalRect(p);
    return shown;
}

// Lets Qt lay out and paint what is pending: the row is judged as it settles, not at some later moment.
void Settle()
{
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

std::string Describe(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// What is wrong with the row of bars: a bar over another or past the window,
// a caption's button outside its bar; with `whole`, also a control of a bar
// that does not show whole.
std::string RowFaults(CChildFrame* frame, const std::vector<std::pair<const char*, CControlBar*>>& bars, bool whole)
{
    std::string faults;
    const QRect window = ShownRect(frame->GetWidget());
    for (size_t i = 0; i < bars.size(); ++i) {
        const auto& [name, bar] = bars[i];
        const QWidget* dock = bar->GetWidget();
        const QRect r = GlobalRect(dock);
        if (!window.contains(r))
            faults += std::string(name) + " runs past the window " + Describe(window) + "; ";
        for (size_t k = i + 1; k < bars.size(); ++k)
            if (r.intersects(GlobalRect(bars[k].second->GetWidget())))
                faults += std::string(name) + " and " + bars[k].first + " overlap; ";
        for (const QWidget* child : dock->findChildren<QWidget*>()) {
            const bool button = child->objectName().startsWith(QStringLiteral("qt_dockwidget_"));
            if ((!button && !whole) || !child->isVisibleTo(dock) || child->size().isEmpty())
                continue;
            const QRect c = GlobalRect(child);
            if (!ShownRect(child).contains(c) || !r.contains(c))
                faults += std::string(name) + "'s " + child->metaObject()->className() + " " +
                          child->objectName().toStdString() + " " + Describe(c) + " is cut; ";
        }
    }
    if (!faults.empty()) {
        faults += "(the row:";
        for (const auto& [name, bar] : bars)
            faults += std::string(" ") + name + " " + Describe(GlobalRect(bar->GetWidget()));
        faults += ")";
    }
    return faults;
}

// On both screens (1920 and 1600 pixels wide), in the diagram window
// maximised and restored, with 1, 2 and 8 inputs and outputs, under F3 and
// in the online test, and after an output changed: no bar of the row covers
// another or runs past the window, and in the maximised window every control
// of the row shows whole.
TEST_F(RunBarsOnX, DISABLED_NoBarOfTheRowCoversAnotherOrRunsPastTheWindow)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "the X server has a 1920 and a 1600 pixel wide screen";
    for (QScreen* screen : screens) {
        ASSERT_TRUE(Start());
        QWidget* main = Frame()->GetWidget()->window();
        if (main->screen() != screen) {
            main->hide();
            main->setScreen(screen);
            Frame()->ShowWindow(SW_SHOWMAXIMIZED);
        }
        ASSERT_TRUE(WaitFor([&] { return main->windowHandle() && main->windowHandle()->isExposed(); }));
        ASSERT_EQ(main->width(), screen->size().width());
        for (const int n : {1, 2, 8}) {
            m_app->CloseAllDocuments(TRUE);
            ASSERT_NE(m_app->OpenDocumentFile(SaveInputsAndOutputs(
                          PathJoin(CString(m_dir.c_str()), CString::Formatted(u"io%d.qfb", n)), n)),
                      nullptr);
            auto* view = DYNAMIC_DOWNCAST(CZorelView, Frame()->GetActiveDiagramView());
            ASSERT_NE(view, nullptr);
            auto* frame = DYNAMIC_DOWNCAST(CChildFrame, view->GetParentFrame());
            ASSERT_NE(frame, nullptr);
            for (const bool restored : {false, true}) {
                if (restored)
                    frame->MDIRestore();
                for (const bool online : {false, true}) {
                    SCOPED_TRACE(std::to_string(n) + " outputs, screen " + std::to_string(screen->size().width()) +
                                 (restored ? ", restored" : ", maximised") + (online ? ", online test" : ", F3"));
                    CControlBar* first = nullptr;
                    if (online) {
                        view->m_nEditMode = EDIT_MODE_ONLINE_TEST;
                        ASSERT_TRUE(frame->OpenOnlineTestBars());
                        first = frame->GetRunTimeBar(IDiagramFrameBars::OnlineTest);
                    } else {
                        Frame()->SendMessage(WM_COMMAND, ID_TOOLS_SIMULATION);
                        ASSERT_EQ(view->m_nEditMode, EDIT_MODE_SIMULATION);
                        first = frame->GetRunTimeBar(IDiagramFrameBars::SimulationControl);
                    }
                    const std::vector<std::pair<const char*, CControlBar*>> row = {
                        {"Inputs", frame->GetRunTimeBar(IDiagramFrameBars::Inputs)},
                        {"Outputs", frame->GetRunTimeBar(IDiagramFrameBars::Outputs)},
                        {online ? "Monitor Control" : "Simulation", first}};
                    Settle();
                    EXPECT_EQ(RowFaults(frame, row, !restored), "");
                    if (!online) {
                        // An output that changes repaints its bar and moves nothing.
                        COutputBarDlg* outputs = frame->GetOutputBarDlg();
                        ASSERT_FALSE(outputs->GetItems().empty());
                        CBlockObj* q = outputs->GetItems().front().block;
                        q->m_nPinValue[BLOCK_FIRST_OUTPUT] = 1;
                        outputs->Refresh(q);
                        Settle();
                        EXPECT_EQ(RowFaults(frame, row, !restored), "") << "after an output changed";
                        Frame()->SendMessage(WM_COMMAND, ID_TOOLS_SIMULATION);
                    } else
                        view->SendMessage(WM_COMMAND, ID_TOOLS_ONLINE_TEST);
                    ASSERT_EQ(view->m_nEditMode, EDIT_MODE_SELECT);
                }
            }
        }
        Stop();
    }
}

} // namespace
