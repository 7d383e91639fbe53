// The dispatcher's PC->Device (5), Device->PC (6) and Clear User Program and
// Password (12): the link chosen and opened by the session, the sequences of
// the module transfer, and the lines, boxes and progress through its host.
#include "blocks/connectors.h"
#include "comm/deviceops.h"
#include "comm/timehelpers.h"
#include "comm/transfer/downloadreport.h"
#include "comm/transfer/moduletransfer.h"
#include "document/zoreldoc.h"
#include "platform/timeutil.h"

namespace {

// Runs the three program transfers between the host application and the module. Each operation
// wraps the session in a sink on its own stack, lets the session choose a link path, and builds a
// CModuleTransfer inside the callback given to RunSerial or RunTcp. During the sequence, lines,
// boxes, progress and waits travel back through that sink to the session or its host. A download
// first checks the program's connections and turns a ladder into a temporary block program. With
// no link path, nothing is transferred.
class SessionSink : public ITransferSink {
public:
    explicit SessionSink(CDeviceSession& session) : m_session(session) {}
    void Log(const CString& text) override { m_session.Host().Log(text); }
    void Idle() override { m_session.Host().Idle(); }
    void Progress(int kind, int percent) override { m_session.ReportProgress(kind, percent); }
    // The string number is dropped here, so the caller must pass the finished text even when id is
    // not 0.
    int Box(int, const CString& text, UINT style) override { return m_session.Host().MessageBox(text, style); }
    int PromptPassword(BYTE password[8]) override
    {
        // Every dialog result other than 1 counts as Cancel.
        return m_session.Host().ShowDeviceDialog(kDialogProgramPassword, password) == 1 ? 1 : 2;
    }
    void Delay(int ms) override
    {
        DelayMs(static_cast<DWORD>(ms), [this] { m_session.Host().Idle(); });
    }
    BOOL OpenUploadedProgram(CZorelCoreRule& rule, CString* error) override
    {
        return m_session.Host().OpenUploadedProgram(rule, error);
    }

private:
    CDeviceSession& m_session;
};

BOOL ReportConnections(SessionSink& sink, CZorelDoc* doc)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return CheckProgramConnections(doc, sink, now);
}

// A ladder output or flag that is driven and read may see its value a cycle
// apart once the rungs become blocks.
bool TimingMayDiffer(CZorelDoc* doc)
{
    // One match is enough: the input is neither unwired nor none, and the first output slot is not
    // none.
    for (CObject* o : doc->m_blockList) {
        const auto* b = static_cast<CBlockObj*>(o);
        if ((b->m_nType == kOutputType || b->m_nType == kFlagType) && b->m_nSource[0] != SRC_UNWIRED &&
            b->m_nSource[0] != SRC_NONE && b->m_nSource[BLOCK_FIRST_OUTPUT] != SRC_NONE)
            return true;
    }
    return false;
}

void RunDownload(CDeviceSession& s, LPARAM)
{
    IDeviceHost& host = s.Host();
    CZorelDoc* doc = host.GetActiveDocument();
    if (!doc)
        return;
    SessionSink sink(s);
    CZorelDoc* converted = nullptr;
    // A ladder is checked twice: here as drawn, and again below as converted blocks.
    if (doc->m_nMode == 2) {
        if (!ReportConnections(sink, doc))
            return;
        if (TimingMayDiffer(doc))
            host.MessageBox(u"Because of Blocks' sequence/timing, the result may be different from original "
                            u"program.\n \t\t\t\t\t\t\t\t\t\t\tYou can press [Change Blocks Sequence] button on "
                            u"toolbar to get the correct timing.",
                            MB_OK);
        converted = host.ConvertLadderToFbd();
        if (!converted)
            return;
        // From here doc is the temporary program. No path below returns early, so a failed check
        // or a missing link still reaches the close at the end.
        doc = converted;
    }
    if (ReportConnections(sink, doc)) {
        const WORD machineType = host.GetMachineType();
        switch (s.ChooseLinkSeriesGated()) {
        case CDeviceSession::LinkPath::Serial:
            // The callback captures locals by reference, so it has to finish before this function
            // returns.
            s.RunSerial([&] { CModuleTransfer(s.Link(), sink).Download(doc, machineType); }, 1000);
            break;
        case CDeviceSession::LinkPath::Tcp:
            s.RunTcp(
                [&](CTcpClientSocket& socket) { CModuleTransfer(s.Link(), sink, &socket).Download(doc, machineType); },
                TRUE);
            break;
        case CDeviceSession::LinkPath::None: break;
        }
    }
    if (converted)
        host.CloseTemporaryProgram(converted);
}

void RunUpload(CDeviceSession& s, LPARAM)
{
    SessionSink sink(s);
    // One body serves both links; a null socket selects serial.
    auto upload = [&](CTcpClientSocket* socket) {
        CModuleTransfer transfer(s.Link(), sink, socket);
        transfer.Upload();
        // The transfer object ends with this call, so the prompt's outcome is copied to the
        // session first. Without a link the session's old value stays.
        s.m_nPasswordPrompt = transfer.m_nPasswordPrompt;
    };
    switch (s.ChooseLink()) {
    case CDeviceSession::LinkPath::Serial: s.RunSerial([&] { upload(nullptr); }, 100); break;
    case CDeviceSession::LinkPath::Tcp: s.RunTcp([&](CTcpClientSocket& socket) { upload(&socket); }); break;
    case CDeviceSession::LinkPath::None: break;
    }
}

void RunClear(CDeviceSession& s, LPARAM)
{
    SessionSink sink(s);
    // Unlike in the download, a null document does not stop the operation; it is handed on to
    // Clear.
    CZorelDoc* doc = s.Host().GetActiveDocument();
    switch (s.ChooseLinkSeriesGated()) {
    case CDeviceSession::LinkPath::Serial: s.RunSerial([&] { CModuleTransfer(s.Link(), sink).Clear(doc); }); break;
    case CDeviceSession::LinkPath::Tcp:
        s.RunTcp([&](CTcpClientSocket& socket) { CModuleTransfer(s.Link(), sink, &socket).Clear(doc); });
        break;
    case CDeviceSession::LinkPath::None: break;
    }
}

} // namespace

// All three handlers share one signature, hence the unnamed LPARAM that none of them reads.
QF_DEVICE_OPERATION(kDownloadProgram, kOpDownload, RunDownload);
QF_DEVICE_OPERATION(kUploadProgram, kOpUpload, RunUpload);
QF_DEVICE_OPERATION(kClearProgram, kOpClearProgram, RunClear);
