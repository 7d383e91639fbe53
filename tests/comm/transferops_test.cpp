// PC->Device, Device->PC and Clear as the dispatcher runs them: the link it
// opens and closes, the program the host gives and gets back, and a ladder
// program's converted copy closed unasked whatever the outcome.
#include "comm/deviceops.h"
#include "comm/transfer/moduletransfer.h"
#include "document/doc_test_util.h"
#include "editor/blocktypes.h"
#include "moduleemulator.h"

#include "blocks/blockfactory.h"

#include <gtest/gtest.h>

namespace {

// Index that Serial() uses twice, as the chosen port and as its slot in the bindings, so the two
// must stay equal.
constexpr int kCom = 7;

// Stands in for the application window: it answers the session from preset fields and records what
// the session asks for. It owns no document; the raw pointers belong to the test, which must keep
// them alive while the session runs.
struct TransferHost : IDeviceHost {
    DeviceLinkSettings settings;
    WORD machineType = 0x5388;
    std::string log;
    std::vector<std::string> boxes;
    std::vector<BOOL> portStates;
    std::vector<int> progress;
    bool progressOpen = false;
    CZorelDoc* active = nullptr;
    CZorelDoc* converted = nullptr;
    std::vector<CZorelDoc*> closed;
    std::vector<BYTE> uploadedSettings;
    int confirm = IDYES;

    void Log(const CString& text) override { log += text.ToUtf8(); }
    DeviceLinkSettings GetLinkSettings() override { return settings; }
    WORD GetMachineType() override { return machineType; }
    int MessageBox(const CString& text, UINT style) override
    {
        boxes.push_back(text.ToUtf8());
        return (style & MB_YESNO) ? confirm : IDOK;
    }
    void ConfigureLink(BOOL) override {}
    int ShowDeviceDialog(int kind, BYTE*) override
    {
        // Only kind 6 opens the pretend progress window. The byte buffer is left untouched, and
        // kind 2 alone gets an answer other than -1.
        if (kind == 6)
            progressOpen = true;
        return kind == 2 ? 2 : -1;
    }
    BOOL SendTransferProgress(int value, int) override
    {
        // Values sent before kind 6 or after the close are dropped and answered with 0, so the
        // last recorded value is the last one sent while the window was open.
        if (progressOpen)
            progress.push_back(value);
        return progressOpen;
    }
    void CloseProgressWindow() override { progressOpen = false; }
    void SetPendingCommText(const CString&) override {}
    void PortStateChanged(BOOL open) override { portStates.push_back(open); }
    CZorelDoc* GetActiveDocument() override { return active; }
    BOOL OpenUploadedProgram(CZorelCoreRule& rule, CString*) override
    {
        // Copied because the rule is only lent for the call; a test that finds these bytes also
        // knows the upload got this far.
        uploadedSettings = rule.m_Settings;
        return TRUE;
    }
    CZorelDoc* ConvertLadderToFbd() override
    {
        // The copy becomes the active document too, so a later GetActiveDocument() returns it and
        // no longer the ladder.
        active = converted;
        return converted;
    }
    // Records the pointer without deleting, since the test's unique_ptr still owns the document.
    void CloseTemporaryProgram(CZorelDoc* doc) override { closed.push_back(doc); }
};

class TransferOpsTest : public DocTest {
protected:
    static CBlockObj* Add(CZorelDoc* doc, int type)
    {
        CBlockObj* b = CreateBlockOfClass(BlockClassNameOf(type), type);
        b->m_size = CSize(40, 40);
        EXPECT_TRUE(doc->AddBlock(b));
        return b;
    }
    // An input through an AND to an output; the AND's output left open
    // when broken.
    std::unique_ptr<CZorelDoc> Program(bool broken)
    {
        auto doc = NewDoc(1, 0x5388);
        CBlockObj* in = Add(doc.get(), 600);
        CBlockObj* gate = Add(doc.get(), 300);
        CBlockObj* q = Add(doc.get(), 605);
        // A wire is stored at both ends: the reader's source slot holds the driver's number, and
        // the driver's first output slot holds the reader's. Both are set together, after all the
        // blocks are added.
        gate->m_nSource[0] = in->m_nNumber;
        in->m_nSource[BLOCK_FIRST_OUTPUT] = gate->m_nNumber;
        if (!broken) {
            q->m_nSource[0] = gate->m_nNumber;
            gate->m_nSource[BLOCK_FIRST_OUTPUT] = q->m_nNumber;
        }
        doc->UpdateCodeLengths();
        return doc;
    }
    // A ladder program whose coil drives Q1.
    std::unique_ptr<CZorelDoc> Ladder()
    {
        auto doc = NewDoc(2, 0x5388);
        // Here 600 is the number the coil refers to, not a block type as in Program().
        Add(doc.get(), 703)->m_nRefNumber = 600;
        return doc;
    }
    static DeviceLinkSettings Serial(const ModuleEmulator& e)
    {
        DeviceLinkSettings s;
        s.comPort = kCom;
        s.bindings[kCom] = CString(e.Path().c_str());
        return s;
    }
    static DeviceLinkSettings Tcp(const ModuleEmulator& e)
    {
        DeviceLinkSettings s;
        s.linkMode = 1;
        // The loopback address with its first octet in the top byte: 0x7F is 127.
        s.moduleIp = 0x7F000001;
        s.tcpPort = e.TcpPort();
        return s;
    }
};

// The three operations share one session and one emulator, so the upload reads from the module
// that was just written. The log keeps growing, which works because each success line has its own
// text.
TEST_F(TransferOpsTest, DownloadUploadAndClearThroughTheDispatcher)
{
    for (bool tcp : {false, true}) {
        SCOPED_TRACE(tcp ? "tcp" : "serial");
        ModuleEmulator emulator("{}", false);
        ASSERT_TRUE(emulator.Running());
        auto program = Program(false);
        TransferHost host;
        host.settings = tcp ? Tcp(emulator) : Serial(emulator);
        host.active = program.get();
        CDeviceSession session(&host);

        session.OnDeviceOperation(5, 0);
        EXPECT_NE(host.log.find("DownLoad Succeeds\n"), std::string::npos) << host.log;
        EXPECT_EQ(host.progress.back(), 100);
        EXPECT_FALSE(host.progressOpen);

        session.OnDeviceOperation(6, 0);
        EXPECT_NE(host.log.find("UpLoad Succeeds\n"), std::string::npos) << host.log;
        EXPECT_EQ(host.uploadedSettings.size(), 10240u);
        EXPECT_EQ(session.m_nPasswordPrompt, 1);

        session.OnDeviceOperation(12, 0);
        EXPECT_NE(host.log.find("Clear Program and Password Succeeds\n"), std::string::npos) << host.log;
        if (!tcp) {
            // One open and close pair for each of the three operations: the port is not held open
            // between them.
            EXPECT_EQ(host.portStates, (std::vector<BOOL>{TRUE, FALSE, TRUE, FALSE, TRUE, FALSE}));
        }
        // The count covers all three operations, so a box from the download or the upload would
        // fail it too. The default answer IDYES lets the clear go on.
        EXPECT_TRUE(host.boxes.size() == 1 && host.boxes[0] == "Are you sure to clear Device's Program?");
    }
}

// The broken copy is refused before anything reaches the module, so the emulator's log stays
// empty; the suspended download has already talked to it.
TEST_F(TransferOpsTest, ALadderProgramGoesAsItsConvertedCopyWhichIsClosedWhateverTheOutcome)
{
    struct Case {
        const char* name;
        const char* state;
        bool brokenCopy;
        const char* line;
        bool sent;
    } cases[] = {
        {"downloaded", "{}", false, "DownLoad Succeeds\n", true},
        {"copy refused by the report", "{}", true, "Download PC->Device failed\n", false},
        {"module not in initial mode", R"({"initial_mode": 1})", false, "DownLoad Suspend!\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleEmulator emulator(c.state, false);
        ASSERT_TRUE(emulator.Running());
        auto ladder = Ladder();
        auto copy = Program(c.brokenCopy);
        copy->SetTitle(u"Lift.qfb");
        TransferHost host;
        host.settings = Serial(emulator);
        host.active = ladder.get();
        host.converted = copy.get();
        CDeviceSession session(&host);
        session.OnDeviceOperation(5, 0);
        EXPECT_NE(host.log.find(c.line), std::string::npos) << host.log;
        // Comparing the whole list proves that the copy is closed exactly once and the user's
        // ladder is not closed.
        EXPECT_EQ(host.closed, std::vector<CZorelDoc*>{copy.get()});
        EXPECT_EQ(!emulator.Log().empty(), c.sent);
        if (c.brokenCopy) {
            // The second report names the converted program.
            EXPECT_NE(host.log.find("Lift.qfb ***\nPC->Device\n"), std::string::npos) << host.log;
        }
    }
}

} // namespace
