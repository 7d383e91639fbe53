// Keys typed in the program's own modeless windows, through the program's
// key path: the module dialogs, a block sheet and the message texts beside a
// simulation, and the Simulation Control bar. Each key edits the focused box
// and leaves the program's blocks as they were; Esc closes the window and
// stops no simulation (the Simulation Control bar's Esc ends it by design).
// At every control Tab reaches, cut, paste, undo and Delete leave the program
// alone too; the frame's function keys reach it, but not past a modal dialog.
// A sheet opened in a simulation takes the keyboard when it is shown; on a
// private X server without a window manager, where nothing else hands it
// the focus, Esc typed through X closes it and the run goes on.
#include "app/framedevicehost.h"
#include "app/mainfrm.h"

#include "blocks/blockfactory.h"
#include "blocks/blockobj.h"
#include "comm/dialogs/settingsdlgs.h"
#include "document/zoreldoc.h"
#include "editor/blocktypes.h"
#include "editor/zorelview.h"
#include "editor/zorelview_ids.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "properties/msgtextsheet.h"
#include "resources/app_ids.h"
#include "resources/property_ids.h"
#include "resources/settings_ids.h"
#include "simulation/childfrm.h"
#include "simulation/simctrldlg.h"
#include "simulation/simulation_ids.h"

#include "app_fixture.h"
#include "support/x_peers.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Where the program's blocks stand and which are selected.
struct ProgramState {
    std::vector<std::tuple<int, int, int>> blocks; // number, x, y
    std::vector<int> selected;
    bool operator==(const ProgramState&) const = default;
};

struct WindowCase;

class ModelessKeysTest : public AppTest {
protected:
    // A new diagram of a gate, an output and a message text, two of them
    // copied and pasted: the clipboard holds blocks and Undo has a step, so
    // Ctrl+V and Ctrl+Z that reached the diagram would change it.
    void OpenProgram()
    {
        ASSERT_TRUE(Start());
        Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
        m_pView = DYNAMIC_DOWNCAST(CZorelView, Frame()->GetActiveDiagramView());
        ASSERT_NE(m_pView, nullptr);
        m_pDoc = m_pView->GetDocument();
        const int kinds[][3] = {{300, 200, 100}, {600, 80, 100}, {810, 200, 220}};
        for (const auto& [type, x, y] : kinds) {
            CBlockObj* b = CreateBlockOfClass(BlockClassNameOf(type), type);
            ASSERT_NE(b, nullptr);
            b->m_ptPos = CPoint(x, y);
            b->m_size = BlockOwnSize(b);
            ASSERT_TRUE(m_pDoc->AddBlock(b));
        }
        m_pView->ClearSelection(0);
        m_pView->SelectBlock(Block(300));
        m_pView->SelectBlock(Block(600));
        Frame()->SendMessage(WM_COMMAND, ID_EDIT_COPY);
        Frame()->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
        QApplication::processEvents();
        ASSERT_EQ(m_pDoc->m_blockList.GetCount(), 5);
        ASSERT_TRUE(m_pDoc->m_UndoManager.CanUndo());
    }
    CBlockObj* Block(int type)
    {
        for (CObject* o : m_pDoc->m_blockList)
            if (static_cast<CBlockObj*>(o)->m_nType == type)
                return static_cast<CBlockObj*>(o);
        return nullptr;
    }
    ProgramState State()
    {
        ProgramState s;
        for (CObject* o : m_pDoc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            s.blocks.emplace_back(b->m_nNumber, b->m_ptPos.x, b->m_ptPos.y);
        }
        for (CObject* o : m_pView->m_selBlocks)
            s.selected.push_back(static_cast<CBlockObj*>(o)->m_nNumber);
        return s;
    }
    bool Simulates() const { return m_pView->m_nEditMode == EDIT_MODE_SIMULATION; }
    void SetSimulation(bool on)
    {
        if (Simulates() != on)
            Frame()->SendMessage(WM_COMMAND, ID_TOOLS_SIMULATION);
        QApplication::processEvents();
        ASSERT_EQ(Simulates(), on);
    }
    // Block Properties on a block of the running program: its modeless sheet
    // (the one already open, if any).
    CPropertySheet* OpenRunningSheet(int type)
    {
        if (!m_pView->m_modelessSheets.IsEmpty())
            return static_cast<CPropertySheet*>(m_pView->m_modelessSheets.GetTail());
        m_pView->ClearSelection(0);
        m_pView->SelectBlock(Block(type));
        m_pView->m_pCurBlock = Block(type);
        const INT_PTR before = m_pView->m_modelessSheets.GetCount();
        Frame()->SendMessage(WM_COMMAND, ID_EDIT_BLOCK_PROPERTIES);
        QApplication::processEvents();
        if (m_pView->m_modelessSheets.GetCount() == before)
            return nullptr;
        return static_cast<CPropertySheet*>(m_pView->m_modelessSheets.GetTail());
    }
    static void Pump()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    std::vector<WindowCase> Windows();

    CZorelView* m_pView = nullptr;
    CZorelDoc* m_pDoc = nullptr;
};

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

// The focused box holds "12" with the cursor after "1"; what it holds after
// the keys, plain and with an up-down control beside it.
struct KeyCase {
    const char* name;
    std::vector<Key> keys;
    QString text, spinText;
};

const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const KeyCase kKeyCases[] = {
    {"Delete", {{Qt::Key_Delete}}, "1", "1"},
    {"Ctrl+A", {{Qt::Key_A, kCtrl}, {Qt::Key_3}}, "3", "3"},
    {"Ctrl+C, Ctrl+V",
     {{Qt::Key_Delete}, {Qt::Key_A, kCtrl}, {Qt::Key_C, kCtrl}, {Qt::Key_End}, {Qt::Key_V, kCtrl}},
     "11",
     "11"},
    {"Ctrl+Z", {{Qt::Key_Backspace}, {Qt::Key_Z, kCtrl}}, "12", "12"},
    {"Left", {{Qt::Key_Left}, {Qt::Key_Delete}}, "2", "2"},
    {"Right", {{Qt::Key_Right}, {Qt::Key_Backspace}}, "1", "1"},
    {"Up", {{Qt::Key_Up}}, "12", "13"},
    {"Down", {{Qt::Key_Down}}, "12", "11"},
    {"Esc", {{Qt::Key_Escape}}, {}, {}},
};

// One modeless window of the program: how it opens, the box typed into (0:
// the window's focus), whether that box has an up-down control, whether it
// lives beside a simulation, and whether its Esc ends the simulation.
struct WindowCase {
    const char* name;
    std::function<CWnd*()> open;
    UINT box;
    bool spin, simulates, escEnds;
};

// The program's modeless windows.
std::vector<WindowCase> ModelessKeysTest::Windows()
{
    auto device = [this](int kind) {
        return [this, kind]() -> CWnd* {
            if (kind == 4) // Tools > Set Clock
                Frame()->SendMessage(WM_COMMAND, ID_TOOLS_CLOCK);
            else
                Frame()->ShowDeviceDialog(kind);
            Pump();
            return Frame()->DeviceHost().GetDeviceDialog(kind);
        };
    };
    return {
        {"Set Clock", device(4), IDC_CLOCK_MINUTE, true, false, false},
        {"Summer/winter time", device(5), IDC_DST_DIFF, true, false, false},
        {"WiFi Setup", device(7), IDC_WIFI_SSID, false, false, false},
        {"Remote Control WiFi", device(8), IDC_WIFI_SSID, false, false, false},
        {"Block sheet", [this]() -> CWnd* { return OpenRunningSheet(300); }, IDC_PAGE_BLOCK_NAME, false, true, false},
        {"Simulation Control",
         [this]() -> CWnd* {
             auto* child = dynamic_cast<CChildFrame*>(Frame()->MDIGetActive());
             return child ? child->GetSimCtrlDlg() : nullptr;
         },
         IDC_SIM_CYCLES, false, true, true},
        {"Message texts",
         [this]() -> CWnd* {
             if (m_pView->OpenMessageTextsSheet(u"Message texts"))
                 m_pView->CreateMessageTextsSheetWindow();
             return m_pView->m_pMsgTextsSheet;
         },
         0, false, true, false},
    };
}

} // namespace

TEST_F(ModelessKeysTest, KeysTypedInAModelessWindowStayInIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenProgram());
    ASSERT_TRUE(HasMsgTextDisplayPages());
    for (const WindowCase& w : Windows()) {
        for (const KeyCase& k : kKeyCases) {
            SCOPED_TRACE(std::string(k.name) + " in " + w.name);
            ASSERT_NO_FATAL_FAILURE(SetSimulation(w.simulates));
            m_pView->ClearSelection(0);
            m_pView->SelectBlock(Block(300));
            CWnd* window = w.open();
            ASSERT_TRUE(window && window->GetSafeHwnd());
            Pump();
            QWidget* typed = nullptr;
            QLineEdit* line = nullptr;
            if (w.box) {
                auto* sheet = dynamic_cast<CPropertySheet*>(window);
                CWnd* box = (sheet ? sheet->GetActivePage() : window)->GetDlgItem(static_cast<int>(w.box));
                ASSERT_NE(box, nullptr);
                if (auto* dst = dynamic_cast<CSummerTimeDlg*>(window); dst && !box->IsWindowEnabled()) {
                    // The time difference is the user's once the conversion is on and freely adjustable.
                    dst->CheckDlgButton(IDC_DST_ACTIVE, BST_CHECKED);
                    CWnd* preset = dst->GetDlgItem(IDC_DST_PRESET);
                    dynamic_cast<CComboBox*>(preset)->SetCurSel(CSummerTimeDlg::kFreelyAdjustable);
                    dst->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DST_PRESET, CBN_SELCHANGE),
                                     reinterpret_cast<LPARAM>(preset->GetSafeHwnd()));
                } else if (auto* bar = dynamic_cast<CSimCtrlDlg*>(window); bar && !box->IsWindowEnabled()) {
                    // The cycle count is typed while the run is stopped.
                    CWnd* stop = bar->GetDlgItem(IDC_SIM_STOP);
                    bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SIM_STOP, BN_CLICKED),
                                     reinterpret_cast<LPARAM>(stop->GetSafeHwnd()));
                }
                ASSERT_TRUE(box->IsWindowEnabled());
                line = qobject_cast<QLineEdit*>(box->GetClientWidget());
                ASSERT_NE(line, nullptr);
                box->SetFocus();
                line->setText("12");
                line->setCursorPosition(1);
                typed = line;
            } else {
                typed = QApplication::focusWidget();
                ASSERT_NE(typed, nullptr);
                ASSERT_EQ(typed->window(), window->GetWidget()->window());
            }
            const HWND h = window->GetSafeHwnd();
            const ProgramState before = State();
            for (const Key& key : k.keys)
                QTest::keyClick(typed, key.key, key.mods);
            Pump();
            EXPECT_EQ(State(), before);
            if (k.keys[0].key == Qt::Key_Escape) {
                EXPECT_EQ(Simulates(), w.simulates && !w.escEnds);
                if (!w.escEnds)
                    EXPECT_FALSE(IsWindow(h)) << "Esc left the window open";
            } else {
                EXPECT_EQ(Simulates(), w.simulates);
                ASSERT_TRUE(IsWindow(h));
                if (line)
                    EXPECT_EQ(line->text(), w.spin ? k.spinText : k.text);
            }
        }
        ASSERT_NO_FATAL_FAILURE(SetSimulation(false));
    }
}

namespace {

// The next control after w in its window's Tab order, for a control that
// takes Tab itself (a date field moves between its parts).
QWidget* NextInTabOrder(QWidget* w)
{
    for (QWidget* n = w->nextInFocusChain(); n != w; n = n->nextInFocusChain()) {
        QWidget* takes = n;
        while (takes->focusProxy())
            takes = takes->focusProxy();
        if (takes != w && !w->isAncestorOf(n) && n->window() == w->window() && n->isVisible() && n->isEnabled() &&
            (n->focusPolicy() & Qt::TabFocus))
            return n;
    }
    return w;
}

} // namespace

// Every control of a modeless window in turn, reached with Tab (buttons,
// check boxes, lists, combo boxes, the text grid): the keys that edit a
// diagram leave the program behind the window as it was.
TEST_F(ModelessKeysTest, NoKeyTypedAtAnyControlOfAModelessWindowEditsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(OpenProgram());
    const Key keys[] = {{Qt::Key_X, kCtrl}, {Qt::Key_V, kCtrl}, {Qt::Key_Z, kCtrl}, {Qt::Key_Delete}};
    for (const WindowCase& w : Windows()) {
        SCOPED_TRACE(w.name);
        ASSERT_NO_FATAL_FAILURE(SetSimulation(w.simulates));
        m_pView->ClearSelection(0);
        m_pView->SelectBlock(Block(300));
        CWnd* window = w.open();
        ASSERT_TRUE(window && window->GetSafeHwnd());
        if (window->GetStyle() & WS_CHILD)
            continue; // a bar inside the main window
        Pump();
        const HWND h = window->GetSafeHwnd();
        QWidget* top = window->GetWidget()->window();
        std::vector<QWidget*> seen;
        for (QWidget* control = QApplication::focusWidget(); control && control->window() == top && seen.size() < 60 &&
                                                             std::find(seen.begin(), seen.end(), control) == seen.end();
             control = QApplication::focusWidget()) {
            seen.push_back(control);
            const CWnd* wnd = CWnd::FromWidgetOrAncestor(control);
            SCOPED_TRACE(std::string(control->metaObject()->className()) + " of control " +
                         std::to_string(wnd ? wnd->GetDlgCtrlID() : 0));
            const ProgramState before = State();
            for (const Key& key : keys)
                QTest::keyClick(control, key.key, key.mods);
            Pump();
            EXPECT_EQ(State(), before);
            ASSERT_TRUE(IsWindow(h));
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus && focus->window() == top);
            QTest::keyClick(focus, Qt::Key_Tab);
            if (QApplication::focusWidget() == focus)
                NextInTabOrder(focus)->setFocus(Qt::TabFocusReason);
        }
        EXPECT_GE(seen.size(), 3u) << "Tab went through too few controls";
        ASSERT_FALSE(seen.empty());
        seen.front()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(seen.front(), Qt::Key_Escape);
        Pump();
        EXPECT_FALSE(IsWindow(h)) << "Esc left the window open";
    }
    ASSERT_NO_FATAL_FAILURE(SetSimulation(false));
}

// The frame's function keys reach the diagram from a modeless window too (F3
// starts the simulation), but not while a modal dialog runs.
TEST_F(ModelessKeysTest, FunctionKeysReachTheDiagramUnlessAModalDialogRuns)
{
    ASSERT_NO_FATAL_FAILURE(OpenProgram());
    Frame()->SendMessage(WM_COMMAND, ID_TOOLS_CLOCK);
    Pump();
    CWnd* clock = Frame()->DeviceHost().GetDeviceDialog(4);
    ASSERT_TRUE(clock && clock->GetSafeHwnd());
    clock->GetDlgItem(IDC_CLOCK_MINUTE)->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* button = QApplication::focusWidget();
    ASSERT_TRUE(button && button->window() == clock->GetWidget()->window());
    bool simulatesBehindTheBox = true;
    {
        CScopedModalHook hook([&](CWnd*) {
            QTest::keyClick(button, Qt::Key_F3);
            Pump();
            simulatesBehindTheBox = Simulates();
        });
        Frame()->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    }
    EXPECT_FALSE(simulatesBehindTheBox) << "F3 reached the diagram while a modal dialog ran";
    QTest::keyClick(button, Qt::Key_F3);
    Pump();
    EXPECT_TRUE(Simulates()) << "F3 typed in Set Clock";
    ASSERT_NO_FATAL_FAILURE(SetSimulation(false));
}

namespace {

// F3, a double-click on the gate, Esc where the keyboard then is.
class RunningSheetFocusTest : public ModelessKeysTest {
protected:
    void EscClosesTheSheetItTookTheKeysFor(bool onX)
    {
        ASSERT_NO_FATAL_FAILURE(OpenProgram());
        ASSERT_NO_FATAL_FAILURE(SetSimulation(true));
        QWidget* main = Frame()->GetWidget()->window();
        if (onX) {
            // The main window has the X focus, as after the user's click on it.
            ASSERT_TRUE(WaitFor([main] { return main->windowHandle() && main->windowHandle()->isExposed(); }));
            ASSERT_EQ(RunProgram({"xdotool", "windowfocus", "--sync", std::to_string(main->winId())}), 0);
            ASSERT_TRUE(WaitFor([main] { return QApplication::activeWindow() == main; }));
        }
        CBlockObj* gate = Block(300);
        const float zoom = m_pDoc->m_fZoom > 0 ? m_pDoc->m_fZoom : 1.0f;
        const CPoint scroll = m_pView->GetScrollPosition();
        const QPoint at(static_cast<int>((gate->m_ptPos.x + gate->m_size.cx / 2) * zoom) - scroll.x,
                        static_cast<int>((gate->m_ptPos.y + gate->m_size.cy / 2) * zoom) - scroll.y);
        QTest::mouseDClick(m_pView->GetClientWidget(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(WaitFor([this] { return !m_pView->m_modelessSheets.IsEmpty(); }));
        auto* sheet = static_cast<CPropertySheet*>(m_pView->m_modelessSheets.GetHead());
        QWidget* window = sheet->GetWidget()->window();
        EXPECT_TRUE(WaitFor([window] { return QApplication::activeWindow() == window; }))
            << "the shown sheet did not become the active window";
        EXPECT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->window() == window);

        if (onX)
            ASSERT_EQ(RunProgram({"xdotool", "key", "Escape"}), 0);
        else
            QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
        EXPECT_TRUE(WaitFor([this] { return m_pView->m_modelessSheets.IsEmpty(); })) << "Esc left the sheet open";
        EXPECT_TRUE(Simulates()) << "Esc ended the simulation";
        SetSimulation(false);
    }
};

TEST_F(RunningSheetFocusTest, EscClosesTheSheetAndTheRunGoesOn) { EscClosesTheSheetItTookTheKeysFor(false); }

// Run on an X server of its own (onx_test.cpp). Offscreen windows are active
// as soon as they are shown; on an X server without a window manager only the
// program's own activation moves the keys.
class SheetOnX : public RunningSheetFocusTest {};
TEST_F(SheetOnX, DISABLED_EscTypedThroughXClosesTheSheet) { EscClosesTheSheetItTookTheKeysFor(true); }

} // namespace
