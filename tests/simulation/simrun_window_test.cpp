// The real program on a real diagram window: Simulation starts through its
// command, the clock's ticks run the scan, the Inputs bar operates the inputs
// and the drawing and the Outputs bar show the result; Simulation again ends
// it and leaves the program as it was in its file.
#include "simui_fixture.h"

#include "platform/file.h"

#include <QElapsedTimer>
#include <QImage>

namespace {

// Lets the clock's thread tick and the posted scans and redraws run.
void RunTicks(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

QColor ViewPixel(CZorelView* view, CPoint logical)
{
    QApplication::processEvents();
    const QImage image = view->GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const float zoom = view->GetDocument()->m_fZoom;
    const CPoint scroll = view->GetDeviceScrollPosition();
    return image.pixelColor(static_cast<int>(logical.x * zoom + 0.5f) - scroll.x,
                            static_cast<int>(logical.y * zoom + 0.5f) - scroll.y);
}

std::vector<BYTE> FileBytes(const CString& path) { return ReadFileBytes(path); }

TEST_F(SimWindowTest, TheAndProgramRunsFromTheInputsBarAndStopsUntouched)
{
    const CString path = SaveAndProgram();
    doc = m_pTemplate->OpenDocumentFile(path, TRUE);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    view = DYNAMIC_DOWNCAST(CZorelView, doc->GetNextView(pos));
    ASSERT_NE(view, nullptr);
    frame = DYNAMIC_DOWNCAST(CChildFrame, view->GetParentFrame());
    ASSERT_NE(frame, nullptr);

    m_pMain->SendMessage(WM_COMMAND, 32802, 0);
    ASSERT_EQ(view->m_nEditMode, EDIT_MODE_SIMULATION);
    RunTicks(200);
    CInputBarDlg* inputs = frame->GetInputBarDlg();
    COutputBarDlg* outputs = frame->GetOutputBarDlg();
    ASSERT_TRUE(inputs && outputs);
    CWnd* i0 = BarControl(inputs, IDC_BAR_INPUT, u"I0");
    CWnd* i1 = BarControl(inputs, IDC_BAR_INPUT, u"I1");
    auto* q0 = static_cast<CImageButton*>(BarControl(outputs, IDC_BAR_OUTPUT, u"Q0"));
    ASSERT_TRUE(i0 && i1 && q0);

    // One input on: the AND stays off and Q0 is outlined blue.
    QTest::mouseClick(i0->GetWidget(), Qt::LeftButton);
    RunTicks(200);
    CBlockObj* out = Block(600);
    EXPECT_EQ(out->Q(), 0);
    EXPECT_EQ(q0->GetIconId(), static_cast<int>(IDI_LAMP_OFF));
    EXPECT_EQ(ViewPixel(view, out->m_ptPos + CPoint(0, 18)), QColor(0, 0, 255));

    // Both on: Q0 is lit in the Outputs bar and outlined red.
    QTest::mouseClick(i1->GetWidget(), Qt::LeftButton);
    RunTicks(300);
    EXPECT_EQ(out->Q(), 1);
    EXPECT_EQ(q0->GetIconId(), static_cast<int>(IDI_LAMP_ON));
    EXPECT_EQ(ViewPixel(view, out->m_ptPos + CPoint(0, 18)), QColor(255, 0, 0));

    // Simulation again: editing, no bars, and the program saves as it was read.
    m_pMain->SendMessage(WM_COMMAND, 32802, 0);
    EXPECT_EQ(view->m_nEditMode, EDIT_MODE_SELECT);
    EXPECT_EQ(frame->GetRunTimeBar(IDiagramFrameBars::SimulationControl), nullptr);
    EXPECT_EQ(frame->GetRunTimeBar(IDiagramFrameBars::Inputs), nullptr);
    EXPECT_EQ(frame->GetRunTimeBar(IDiagramFrameBars::Outputs), nullptr);
    const CString again = folder.FilePath(u"again.qfb");
    ASSERT_TRUE(view->GetDocument()->OnSaveDocument(again));
    EXPECT_EQ(FileBytes(again), FileBytes(path));
}

} // namespace
