// PC->Device, Device->PC and Clear on the running program with the module
// emulator on a bound COM number: the program written and read back into a
// new window, and an empty module after Clear.
#include "app/mainfrm.h"
#include "comm/moduleemulator.h"
#include "document/zoreldoc.h"
#include "editor/blocktypes.h"
#include "editor/zorelview_ids.h"
#include "platform/ui/view.h"
#include "resources/app_ids.h"

#include "blocks/blockfactory.h"
#include "blocks/blockobj.h"
#include "blocks/ladder.h"
#include "editor/viewbase.h"

#include "app_fixture.h"
#include "app_test_util.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class TransferCommandsTest : public AppTest {
protected:
    // Returned as UTF-8 so that the tests can search it with std::string and print it when a check
    // fails.
    std::string InfoText()
    {
        CString text;
        Frame()->m_wndInfoBar.m_wndEdit.GetWindowText(text);
        return text.ToUtf8();
    }
    std::vector<CString> Boxes() const
    {
        std::vector<CString> texts;
        for (const auto& b : m_sink.Boxes())
            texts.push_back(b.text);
        return texts;
    }
    // GetNextDoc moves pos on by itself, so the loop body only counts. Ladder programs hang on
    // this template too: the ladder test below expects 1 with just its ladder open.
    int Programs() const
    {
        int n = 0;
        for (POSITION pos = m_app->m_pFbdTemplate->GetFirstDocPosition(); pos; m_app->m_pFbdTemplate->GetNextDoc(pos))
            ++n;
        return n;
    }
    // A plain search of the whole log, so it depends on the exact spelling there, down to the
    // space after the colon.
    static bool StateProgramRegisters(const ModuleEmulator& e)
    {
        // The module took a program: its end frame with flag 1 was answered.
        return e.Log().find("\"rx\": \"6500000001\"") != std::string::npos;
    }
    // Uses EXPECT because a fatal ASSERT needs a function returning void. The block is not freed
    // here, and callers go on using the pointer after AddBlock.
    static CBlockObj* Add(CZorelDoc* doc, int type)
    {
        CBlockObj* b = CreateBlockOfClass(BlockClassNameOf(type), type);
        b->m_size = CSize(40, 40);
        EXPECT_TRUE(doc->AddBlock(b));
        return b;
    }
};

TEST_F(TransferCommandsTest, DownloadUploadIntoANewWindowAndClear)
{
    if (!DiagramViewClass() || !DiagramFrameClass())
        GTEST_SKIP() << "the diagram editor is not linked in";
    ModuleEmulator emulator("{}", false);
    ASSERT_TRUE(emulator.Running());
    const std::string path = emulator.Path();
    // Written before Start, so the run begins with COM5 bound to the emulator's path. The port
    // number set on the frame below must be the same 5.
    PutSettings(Utf16(u"language=en_US\nCOM5=" + std::u16string(path.begin(), path.end()) + u"\n"));
    ASSERT_TRUE(Start());
    Frame()->m_nComPort = 5;
    Frame()->m_bUseTcpLink = 0;
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
    IDiagramViewState* view = Frame()->GetActiveViewState();
    ASSERT_NE(view, nullptr);
    CZorelDoc* doc = view->GetDiagramDocument();
    ASSERT_NE(doc, nullptr);
    CBlockObj* in = Add(doc, 600);
    CBlockObj* gate = Add(doc, 300);
    CBlockObj* q = Add(doc, 605);
    // Each link is entered at both ends: the gate's input 0 names the input block, and that
    // block's output slot names the gate. The values are block numbers, not the kinds 600, 300 and
    // 605.
    gate->m_nSource[0] = in->m_nNumber;
    in->m_nSource[BLOCK_FIRST_OUTPUT] = gate->m_nNumber;
    q->m_nSource[0] = gate->m_nNumber;
    gate->m_nSource[BLOCK_FIRST_OUTPUT] = q->m_nNumber;
    // Comes after the last link, because the fields above were set directly on the blocks.
    doc->UpdateCodeLengths();

    // SendMessage returns only when the handler is done, so the log, the boxes and the port can be
    // checked at once. Operation 5 downloads, 6 uploads and 12 clears.
    Frame()->SendMessage(WM_DEVICE_OPERATION, 5, 0);
    EXPECT_NE(InfoText().find("DownLoad Starts..."), std::string::npos) << InfoText();
    EXPECT_NE(InfoText().find("DownLoad Succeeds"), std::string::npos) << InfoText();
    // Boxes()[0] is evaluated only when the check fails, which is when there is a box to show.
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].ToUtf8();
    EXPECT_FALSE(Frame()->m_bPortOpen);

    Frame()->SendMessage(WM_DEVICE_OPERATION, 6, 0);
    EXPECT_NE(InfoText().find("It Draws completely!"), std::string::npos) << InfoText();
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].ToUtf8();
    // The first program and the uploaded one. The check is fatal because the next lines take the
    // active view to be the new window.
    ASSERT_EQ(Programs(), 2);
    CZorelDoc* uploaded = Frame()->GetActiveViewState()->GetDiagramDocument();
    ASSERT_NE(uploaded, doc);
    EXPECT_EQ(uploaded->m_blockList.GetCount(), 3);

    // The question comes up inside SendMessage, so its answer has to be queued beforehand.
    m_sink.QueueAnswer(IDYES);
    Frame()->SendMessage(WM_DEVICE_OPERATION, 12, 0);
    EXPECT_NE(InfoText().find("Clear Program and Password Succeeds"), std::string::npos) << InfoText();
    // Drops what Clear showed, so that the list compared below holds only the box of the next
    // upload.
    m_sink.Clear();
    Frame()->SendMessage(WM_DEVICE_OPERATION, 6, 0);
    EXPECT_EQ(Boxes(), std::vector<CString>{u"Device's Program is empty!"});
    // An empty module opens no window, so the count stays at 2.
    EXPECT_EQ(Programs(), 2);
}

TEST_F(TransferCommandsTest, ALadderProgramIsDownloadedAsItsConvertedCopyWhichClosesUnasked)
{
    if (!DiagramViewClass() || !DiagramFrameClass())
        GTEST_SKIP() << "the diagram editor is not linked in";
    ModuleEmulator emulator("{}", false);
    ASSERT_TRUE(emulator.Running());
    const std::string path = emulator.Path();
    PutSettings(Utf16(u"language=en_US\nCOM5=" + std::u16string(path.begin(), path.end()) + u"\n"));
    ASSERT_TRUE(Start());
    Frame()->m_nComPort = 5;
    Frame()->m_bUseTcpLink = 0;
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_LAD);
    auto* view = dynamic_cast<CDiagramViewBase*>(Frame()->GetActiveDiagramView());
    ASSERT_NE(view, nullptr);
    CZorelDoc* ladder = view->GetZorelDoc();
    ASSERT_EQ(ladder->m_nMode, 2);
    CBlockObj* rail = ladder->GetPowerRail();
    ASSERT_NE(rail, nullptr);
    // A coil on Q1 fed straight from the rail.
    auto* coil = new CBlockRelayCoil(703);
    coil->m_size = CSize(40, 40);
    coil->m_ptPos = CPoint(600, 100);
    ASSERT_TRUE(ladder->AddBlock(coil));
    coil->m_nRefNumber = 600;
    CRect pin;
    // Asked for after the coil has its size, position and place in the document. The centre of the
    // returned rectangle is where the connection starts.
    ladder->GetPinPoint(&pin, coil, 0);
    const CPoint in = pin.CenterPoint();
    // Both ends use in.y, which makes the wire a straight horizontal line from the coil's pin to
    // the rail's x.
    view->CreateConnection(in.x, in.y, coil, 0, rail->m_ptPos.x, in.y, rail, BLOCK_FIRST_OUTPUT);
    ladder->UpdateCodeLengths();

    Frame()->SendMessage(WM_DEVICE_OPERATION, 5, 0);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].ToUtf8();
    // Reads what the emulator stored, not what the program reports. A file that cannot be opened
    // leaves saved empty, and the check below fails.
    std::ifstream state(emulator.Dir() + "/state.json");
    const std::string saved((std::istreambuf_iterator<char>(state)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("\"image_check\": \"ok\""), std::string::npos) << saved.substr(0, 400);
    // The converted copy is gone without a question, and its closing leaves the log.
    EXPECT_NE(InfoText().find("DownLoad Succeeds"), std::string::npos) << InfoText();
    // Only the ladder is left open, and the next line checks that it is the active program again.
    EXPECT_EQ(Programs(), 1);
    EXPECT_EQ(Frame()->GetActiveViewState()->GetDiagramDocument(), ladder);
    EXPECT_EQ(StateProgramRegisters(emulator), true);
}

} // namespace
