// The run-time bars of a diagram window on a real X server, as users see
// them at 1920 and 1600 pixels wide and on laptops 1280 and 1024 pixels wide
// with the WorkBox docked: bars whose controls do not fit one row wrap onto
// further rows, a bar wider than the window lays its controls out in further
// lines, and every lamp and value field shows whole and takes its click,
// maximised, restored, resized and tiled, under F3 and in the online test.
#include "app/mainfrm.h"

#include "blocks/blockfactory.h"
#include "blocks/blockobj.h"
#include "blocks/parwords.h"
#include "blocks/typecodes.h"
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

#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A program with blocks of these type codes, each as many times as asked.
CString SaveProgram(const CString& path, const std::vector<std::pair<int, int>>& blocks)
{
    CZorelDoc program;
    program.OnNewDocument();
    int x = 100, y = 60;
    for (const auto& [type, count] : blocks)
        for (int i = 0; i < count; ++i, y += 50) {
            if (y > 900)
                x += 150, y = 60;
            CBlockObj* b = CreateBlockOfClass(BlockClassNameOf(type), type);
            b->m_ptPos = CPoint(x, y);
            b->m_size = CSize(25, 36);
            program.AddBlock(b);
        }
    EXPECT_TRUE(program.OnSaveDocument(path));
    return path;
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

// Lets Qt lay out and paint what is pending: the rows are judged as they settle, not at some later moment.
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

// The width a docked bar asks for in a frame of that width.
int AskedWidth(CControlBar* bar, int room)
{
    const int fixed = bar->CalcFixedLayout(FALSE, TRUE).cx;
    return fixed > room ? bar->CalcDynamicLayout(room, LM_HORZ | LM_HORZDOCK).cx : fixed;
}

// What is wrong with the bars: a bar over another or over the diagram, or
// past the window; a control or a caption's button of a bar that does not
// show whole; a window wider than the MDI area; a row the bars of the row
// below it would fit into.
std::string BarFaults(CChildFrame* frame, const std::vector<std::pair<const char*, CControlBar*>>& bars)
{
    std::string faults;
    const QRect window = ShownRect(frame->GetWidget());
    const QRect diagram = GlobalRect(frame->GetActiveView()->GetWidget());
    QMdiSubWindow* sub = frame->GetSubWindow();
    if (sub->width() > sub->mdiArea()->viewport()->width())
        faults += "the window is " + std::to_string(sub->width()) + " px wide, the MDI area " +
                  std::to_string(sub->mdiArea()->viewport()->width()) + "; ";
    // The docked bars by the rows they stand in, each row from the left.
    std::map<int, std::map<int, std::pair<const char*, CControlBar*>>> rows;
    for (const auto& bar : bars)
        if (const QWidget* dock = bar.second->GetWidget(); dock->isVisible() && !bar.second->IsFloating())
            rows[dock->y()][dock->x()] = bar;
    const QWidget* inner = frame->GetMainWindow();
    const int room = inner->width();
    const int gap = inner->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, inner);
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        // A row as high as its highest bar needs at the width it has.
        int high = 0, shown = 0;
        for (const auto& [x, bar] : row->second) {
            const QWidget* client = static_cast<const QDockWidget*>(bar.second->GetWidget())->widget();
            high = std::max<int>(high, bar.second->CalcDynamicLayout(client->width(), LM_HORZ | LM_HORZDOCK).cy);
            shown = client->height();
        }
        if (shown > high)
            faults += std::string(row->second.begin()->second.first) + "'s row is " + std::to_string(shown) +
                      " px high, its bars need " + std::to_string(high) + "; ";
        if (std::next(row) == rows.end())
            break;
        int used = 0;
        for (const auto& [x, bar] : row->second)
            used += AskedWidth(bar.second, room) + gap;
        const auto& [name, below] = std::next(row)->second.begin()->second;
        if (used + AskedWidth(below, room) <= room)
            faults += std::string(name) + " has a row of its own but fits the row above it; ";
    }
    for (size_t i = 0; i < bars.size(); ++i) {
        const auto& [name, bar] = bars[i];
        const QWidget* dock = bar->GetWidget();
        const QRect r = GlobalRect(dock);
        if (!window.contains(r))
            faults += std::string(name) + " runs past the window " + Describe(window) + "; ";
        if (r.intersects(diagram))
            faults += std::string(name) + " covers the diagram; ";
        for (size_t k = i + 1; k < bars.size(); ++k)
            if (r.intersects(GlobalRect(bars[k].second->GetWidget())))
                faults += std::string(name) + " and " + bars[k].first + " overlap; ";
        for (const QWidget* child : dock->findChildren<QWidget*>()) {
            if (!child->isVisibleTo(dock) || child->size().isEmpty())
                continue;
            const QRect c = GlobalRect(child);
            if (!ShownRect(child).contains(c) || !r.contains(c))
                faults += std::string(name) + "'s " + child->metaObject()->className() + " " +
                          child->objectName().toStdString() + " " + Describe(c) + " is cut; ";
        }
    }
    if (!faults.empty()) {
        faults += "(the bars:";
        for (const auto& [name, bar] : bars)
            faults += std::string(" ") + name + " " + Describe(GlobalRect(bar->GetWidget()));
        faults += ")";
    }
    return faults;
}

// xdotool's words that move the pointer to a point of a screen.
void MoveTo(std::vector<std::string>* args, int screen, const QPoint& at)
{
    for (const std::string& a : {std::string("mousemove"), std::string("--screen"), std::to_string(screen),
                                 std::to_string(at.x()), std::to_string(at.y())})
        args->push_back(a);
}

// Runs xdotool with those words, the pointer back on the first screen at the
// end: Xvfb fails as it ends with the pointer left on another.
int RunXdotool(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    MoveTo(&args, 0, QPoint(0, 0));
    return RunProgram(args);
}

// Clicks every lamp of the Inputs bar through the X server, at its centre as
// the screen shows it; the captions of the inputs that did not switch.
std::string InputsAClickDoesNotSwitch(CInputBarDlg* inputs, int screen)
{
    std::vector<std::string> args;
    std::vector<std::pair<const IoBarItem*, int>> lamps; // with the state before the click
    for (const IoBarItem& item : inputs->GetItems()) {
        if (!item.lamp)
            continue;
        MoveTo(&args, screen, item.control->GetWidget()->mapToGlobal(item.control->GetWidget()->rect().center()));
        for (const char* a : {"click", "--delay", "1", "1"})
            args.push_back(a);
        lamps.emplace_back(&item, item.block->Q());
    }
    if (lamps.empty() || RunXdotool(args) != 0)
        return lamps.empty() ? "" : "xdotool failed";
    auto switched = [&] {
        for (const auto& [item, before] : lamps)
            if (item->block->Q() == before)
                return false;
        return true;
    };
    WaitFor(switched, 10000);
    std::string still;
    for (const auto& [item, before] : lamps)
        if (item->block->Q() == before)
            still += item->caption.ToUtf8() + " ";
    return still;
}

class RunBarsOnX : public AppTest {};

// On the four screens, with the WorkBox docked, for the program with the
// most the bars show and for 1, 2 and 8 inputs and outputs, in the diagram
// window maximised and restored, under F3 and in the online test: the window
// is no wider than the MDI area, no bar covers another or the diagram or runs
// past the window, every control shows whole, the bars stand in as few rows
// as fit, and every input lamp switches its input when clicked; so also after
// an output changed, after the Inputs bar was rebuilt with wider controls,
// after the window was resized and after Window > Tile.
TEST_F(RunBarsOnX, DISABLED_EveryControlOfTheBarsShowsWholeAndTakesItsClick)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 4) << "the X server has screens 1920, 1600, 1280 and 1024 pixels wide";
    const struct {
        const char16_t* name;
        std::vector<std::pair<int, int>> blocks;
    } programs[] = {
        {u"largest", {{kAnalogInputType, 8}, {kFunctionKeyType, 5}, {kInputType, 16}, {kAnalogOutputType, 4},
                      {kOutputType, 8}}},
        {u"one", {{kInputType, 1}, {kOutputType, 1}}},
        {u"two", {{kInputType, 2}, {kOutputType, 2}}},
        {u"eight", {{kInputType, 8}, {kOutputType, 8}}},
    };
    for (int s = 0; s < static_cast<int>(screens.size()); ++s) {
        QScreen* screen = screens[s];
        ASSERT_TRUE(Start());
        QWidget* main = Frame()->GetWidget()->window();
        if (main->screen() != screen) {
            main->hide();
            main->setScreen(screen);
            Frame()->ShowWindow(SW_SHOWMAXIMIZED);
        }
        ASSERT_TRUE(WaitFor([&] { return main->windowHandle() && main->windowHandle()->isExposed(); }));
        ASSERT_EQ(main->width(), screen->size().width());
        for (const auto& program : programs) {
            m_app->CloseAllDocuments(TRUE);
            const CString path = PathJoin(CString(m_dir.c_str()), CString(program.name) + u".qfb");
            ASSERT_NE(m_app->OpenDocumentFile(SaveProgram(path, program.blocks)), nullptr);
            auto* view = DYNAMIC_DOWNCAST(CZorelView, Frame()->GetActiveDiagramView());
            ASSERT_NE(view, nullptr);
            auto* frame = DYNAMIC_DOWNCAST(CChildFrame, view->GetParentFrame());
            ASSERT_NE(frame, nullptr);
            for (const bool restored : {false, true}) {
                if (restored)
                    frame->MDIRestore();
                for (const bool online : {false, true}) {
                    SCOPED_TRACE(CString(program.name).ToUtf8() + ", screen " +
                                 std::to_string(screen->size().width()) + (restored ? ", restored" : ", maximised") +
                                 (online ? ", online test" : ", F3"));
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
                    const std::vector<std::pair<const char*, CControlBar*>> bars = {
                        {"Inputs", frame->GetRunTimeBar(IDiagramFrameBars::Inputs)},
                        {"Outputs", frame->GetRunTimeBar(IDiagramFrameBars::Outputs)},
                        {online ? "Monitor Control" : "Simulation", first}};
                    Settle();
                    EXPECT_EQ(BarFaults(frame, bars), "");
                    // In a restored window on a laptop's screen the bars' lines take most of it.
                    EXPECT_GE(frame->GetActiveView()->GetWidget()->height(),
                              std::min(200, frame->GetWidget()->height() / 4))
                        << "the diagram keeps room";
                    if (!online) {
                        EXPECT_EQ(InputsAClickDoesNotSwitch(frame->GetInputBarDlg(), s), "") << "switch no input";
                        // An output that changes repaints its bar and moves nothing.
                        COutputBarDlg* outputs = frame->GetOutputBarDlg();
                        ASSERT_FALSE(outputs->GetItems().empty());
                        CBlockObj* q = outputs->GetItems().front().block;
                        q->m_nPinValue[BLOCK_FIRST_OUTPUT] = 1;
                        outputs->Refresh(q);
                        Settle();
                        EXPECT_EQ(BarFaults(frame, bars), "") << "after an output changed";
                        // Inputs of the frequency kind take value fields, twice as wide as lamps
                        // (the largest program's bar would pass the 1600 pixel screen with them).
                        CInputBarDlg* inputs = frame->GetInputBarDlg();
                        if (CString(program.name) != u"largest") {
                            for (const IoBarItem& item : inputs->GetItems())
                                item.block->m_nPar[kParSimBehaviour] = 3;
                            inputs->Rebuild();
                            Settle();
                            EXPECT_EQ(BarFaults(frame, bars), "") << "after the Inputs bar was rebuilt";
                            for (const IoBarItem& item : inputs->GetItems())
                                item.block->m_nPar[kParSimBehaviour] = 0;
                        }
                        if (restored && CString(program.name) == u"largest") {
                            // Made narrower and wide again, the window's bars stand in as few
                            // rows as fit once it has settled.
                            QMdiSubWindow* sub = frame->GetSubWindow();
                            const QRect was = sub->geometry();
                            for (const int width : {100, was.width() / 2, was.width()}) {
                                sub->resize(width, was.height());
                                Settle();
                                EXPECT_EQ(BarFaults(frame, bars), "") << "resized to " << width << " px";
                            }
                            // Tiled, the window keeps its controls in view.
                            Frame()->SendMessage(WM_COMMAND, ID_WINDOW_TILE_HORZ);
                            Settle();
                            EXPECT_EQ(BarFaults(frame, bars), "") << "tiled";
                            EXPECT_EQ(InputsAClickDoesNotSwitch(frame->GetInputBarDlg(), s), "") << "tiled";
                            sub->setGeometry(was);
                        }
                        if (restored && CString(program.name) == u"eight") {
                            // The Inputs bar dragged out by its caption floats where it was let
                            // go; the other two, which now fit one row, stay whole.
                            CControlBar* inputsBar = frame->GetRunTimeBar(IDiagramFrameBars::Inputs);
                            const QPoint from = inputsBar->GetWidget()->mapToGlobal(QPoint(40, 8));
                            const QPoint to = frame->GetActiveView()->GetWidget()->mapToGlobal(QPoint(60, 60));
                            std::vector<std::string> drag;
                            MoveTo(&drag, s, from);
                            drag.push_back("mousedown");
                            drag.push_back("1");
                            for (int k = 1; k <= 3; ++k) {
                                drag.push_back("sleep");
                                drag.push_back("0.02");
                                MoveTo(&drag, s, from + (to - from) * k / 3);
                            }
                            drag.push_back("mouseup");
                            drag.push_back("1");
                            ASSERT_EQ(RunXdotool(drag), 0);
                            // Let go: the drag has ended when no button is held.
                            EXPECT_TRUE(WaitFor([&] {
                                return inputsBar->IsFloating() && QGuiApplication::mouseButtons() == Qt::NoButton;
                            }, 10000));
                            Settle();
                            EXPECT_EQ(BarFaults(frame, {bars[1], bars[2]}), "") << "with the Inputs bar floated";
                        }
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
