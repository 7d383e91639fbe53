/*
 * Moves a compiled program between the PC and a module over serial Modbus RTU or Modbus TCP, and
 * also clears a module. A download builds and sums an image, then writes it in 128-byte pieces and
 * reads it back for comparison; an upload reads sizes first, then the areas, and hands the image
 * to the sink. Each sequence opens with a start frame and closes with an end frame carrying a
 * success flag, which is sent after many failures too. Error codes passed through int pointers
 * decide whether a sequence still reaches that end frame. Both links share the same steps, with
 * Exchange hiding most of the difference, while m_wTransaction and the password, refusal and
 * whole-read members carry state between the steps of one operation.
 */
#include "comm/transfer/moduletransfer.h"

#include "blocks/kinds/comm.h"
#include "blocks/kinds/msgtext.h"
#include "document/logobitmap.h"
#include "document/zoreldoc.h"
#include "platform/exceptions.h"

#include "platform/stringtable.h"

#include <algorithm>
#include <cstring>

using namespace image;

namespace {

// Write, verify and upload all step by this size, and the divisor 128 in DownloadTotal and
// ClearTotal repeats it, so the size, the register count and those formulas change together.
constexpr int kPieceBytes = 128; // 64 registers a frame
constexpr WORD kPieceRegs = 64;
// A 17-byte start reply plus an 8-byte request. The progress position starts here because
// StartTransfer does not count its own bytes.
constexpr int kSerialStartBytes = 25; // start request and its reply
// The 23-byte TCP start reply plus a 12-byte request.
constexpr int kTcpStartBytes = 35;
// StartUpload refuses a module that announces more texts than this before any image is allocated
// for them.
constexpr int kMaxUploadTexts = 16;

// Strings of the program's string table the transfers show.
enum : int {
    IDS_DOWNLOAD_FAILED = 594,
    IDS_UPLOAD_FAILED = 595,
    IDS_PROGRAM_EMPTY = 596,
    IDS_CLEAR_FAILED = 597,
    IDS_INTERNAL_ERROR = 604,
    IDS_WRONG_PASSWORD = 615,
    IDS_CHECK_CABLE = 631,
    IDS_CLEAR_CONFIRM = 633,
    IDS_DRAWING = 634,
    IDS_DRAWN = 635,
};

CString Text(int result) { return CModBus::GetResultText(result); }

// An id without a row here gives an empty string from TransferBoxText. The cable text has no row
// because it comes from the link's own string table.
const struct {
    int id;
    const char16_t* text;
} kBoxTexts[] = {
    {IDS_DOWNLOAD_FAILED, u"Download PC->Device failed!"},
    {IDS_UPLOAD_FAILED, u"Upload Device->PC failed!"},
    {IDS_PROGRAM_EMPTY, u"Device's Program is empty!"},
    {IDS_CLEAR_FAILED, u"Clear Program and Password Fail!"},
    {601, u"There is not any Block(s) for DownLoading!"},
    {IDS_INTERNAL_ERROR, u"Internal error,Please notify the engineer!"},
    {607, u"Download PC->Device failed\nDetails in the Information Window"},
    {IDS_WRONG_PASSWORD, u"Wrong password UpLoad Device-->PC failed!"},
    {IDS_CLEAR_CONFIRM, u"Are you sure to clear Device's Program?"},
};

// Image bytes 2k+1, 2k on the wire for register k, on any host.
void RegistersToWire(const WORD* regs, int count, BYTE* out)
{
    // The low byte goes out first: register 0x1234 becomes 0x34, 0x12. Shifting instead of copying
    // memory is what keeps this independent of the host's byte order.
    for (int i = 0; i < count; ++i) {
        out[2 * i] = static_cast<BYTE>(regs[i] & 0xFF);
        out[2 * i + 1] = static_cast<BYTE>(regs[i] >> 8);
    }
}

// Wire bytes of a reply back into image bytes.
void WireToImage(const BYTE* wire, int bytes, BYTE* image)
{
    // Swaps each pair, so wire bytes 0x12, 0x34 land as 0x34, 0x12. A trailing odd byte would be
    // left unconverted, so callers pass an even count.
    for (int k = 0; k + 1 < bytes; k += 2) {
        image[k] = wire[k + 1];
        image[k + 1] = wire[k];
    }
}

// The error rules of the download and upload: whether the sequence goes on
// to the end frame, adjusting its result and success flag.
bool ContinueAfter(int code, bool tcp, int* result, int* success)
{
    // Zero stands for a failure that is no fault of the link, such as a read-back that differs.
    // The result stays as it was, so the caller sees a finished sequence, but the end frame will
    // carry flag 0.
    if (code == 0) {
        *success = 0;
        return true;
    }
    // Codes from 9000 still get an end frame, yet the whole operation counts as failed. Over TCP a
    // refusal 7 arrives as 9007 and takes this branch; on serial RefuseReply passes the plain 7,
    // which falls through.
    if (tcp ? (code >= 9000 && code <= 10000) : code >= 9000) {
        *result = 0;
        *success = 0;
        return true;
    }
    // The caller must return 0 at once here, without an end frame. Neither result nor success has
    // been touched.
    return false;
}

} // namespace

CString TransferBoxText(int id)
{
    // The link's string table holds the cable text in both languages.
    if (id == IDS_CHECK_CABLE) {
        const char16_t* text = AfxLookupString(UINT(id));
        return text ? CString(text) : CString();
    }
    // Searched in order, so the first row wins if an id were entered twice.
    for (const auto& t : kBoxTexts)
        if (t.id == id)
            return t.text;
    return CString();
}

// Exchange dereferences the socket for each TCP exchange, so a TCP transfer needs one that stays
// alive until the operation has returned.
CModuleTransfer::CModuleTransfer(CModuleLink& link, ITransferSink& sink, CTcpClientSocket* socket)
    : m_link(link), m_sink(sink), m_pSocket(socket)
{
}

// Estimates the wire bytes of the whole download, the 100 percent of the progress display. Write
// and verify both count: a 128-byte piece costs 145 + 141 = 286 bytes on serial and 153 + 149 =
// 302 over TCP, requests and replies together. The tail is the start and end exchanges, 25 + 16 =
// 41 or 35 + 24 = 59.
int CModuleTransfer::DownloadTotal(bool tcp, int codeSize, int msgTextBytes)
{
    // Widened before multiplying, so that large sizes times 302 do not overflow an int.
    const long long a = codeSize, m = msgTextBytes;
    if (tcp)
        return int(m * 302 / 128 + (a + SETTINGS_BYTES) * 302 / 128 + 59);
    // The constants are 10240 * 145 and 10240 * 141, the settings area multiplied out. They do not
    // follow SETTINGS_BYTES as the TCP line does, so a change of that size has to be carried over
    // here by hand.
    return int(m * 286 / 128 + (a * 145 + 1484800) / 128 + (a * 141 + 1443840) / 128 + 41);
}

// The same piece costs as in DownloadTotal, for the one area a clear writes and reads back.
int CModuleTransfer::ClearTotal(bool tcp)
{
    const int a = CLEAR_IMAGE_BYTES;
    return tcp ? a * 302 / 128 + 59 : a * 145 / 128 + a * 141 / 128 + 41;
}

// ---------------------------------------------------------------- one exchange

BOOL CModuleTransfer::Exchange(const CString& step, const BYTE* frame, int length, BYTE* reply, int* expected,
                               int timeoutMs, int* error)
{
    // A negative length means the frame could not be built, so nothing is sent.
    if (length < 0) {
        *error = kLogged;
        return FALSE;
    }
    if (!Tcp())
        return m_link.Transact(frame, length, reply, expected, error, timeoutMs, step);
    // On entry expected holds the reply length waited for, on return the length received. The
    // reply buffer must hold kTcpFrameMax bytes over TCP, whatever length is expected, because
    // that is the capacity passed on.
    int received = 0;
    const BOOL ok = m_link.TcpTransact(*m_pSocket, step, frame, length, reply, CModBus::kTcpFrameMax, &received,
                                       error, *expected);
    *expected = received;
    return ok;
}

// Logs the text of a refused reply and returns FALSE, so that callers can return it directly. The
// offset of 9000 over TCP puts the code in the range for which ContinueAfter still sends the end
// frame.
BOOL CModuleTransfer::RefuseReply(int r, int* error)
{
    Log(Text(r) + u"\n");
    *error = Tcp() ? r + 9000 : r;
    return FALSE;
}

// Reads one 64-register piece and returns a pointer to its data inside the caller's reply buffer,
// valid until that buffer is used again. Null means failure with error set by Exchange or
// RefuseReply.
const BYTE* CModuleTransfer::ReadPiece(const CString& step, WORD address, BYTE function, BYTE* reply, int* pos,
                                       int* error)
{
    BYTE frame[CModBus::kTcpFrameMax];
    const int length = Tcp() ? CModBus::BuildTcpReadRequest(address, kPieceRegs, frame, NextTransaction(), function, 0)
                             : CModBus::BuildRequest(address, kPieceRegs, frame, function, 0);
    // Ahead of the data stand 9 bytes over TCP (6 of header, then unit, function and byte count)
    // and 3 on serial, where 2 bytes of CRC follow as well. That makes 137 or 133 bytes for a full
    // piece.
    int expected = Tcp() ? 9 + kPieceBytes : 5 + kPieceBytes;
    if (!Exchange(step, frame, length, reply, &expected, 3000, error))
        return nullptr;
    *pos += length + expected;
    // The position has already grown by now, so a refused reply still counts in the progress.
    const int r = Tcp() ? CModBus::CheckTcpReadReply(reply, expected, function, kPieceBytes)
                        : CModBus::CheckReadReply(reply, expected, function, kPieceBytes);
    if (r != 0) {
        RefuseReply(r, error);
        return nullptr;
    }
    return reply + (Tcp() ? 9 : 3);
}

// Returns 1 when the module confirms the end, 0 when the exchange failed and error tells why, and
// -1 when a reply came but did not pass its check. On serial, any function other than 101 is sent
// as the end of an upload.
int CModuleTransfer::SendEnd(BYTE function, BYTE flag, const CString& step, int* error)
{
    CModBus& bus = m_link.GetModBus();
    BYTE frame[CModBus::kTcpFrameMax], reply[CModBus::kTcpFrameMax];
    const int length = Tcp()            ? bus.BuildTcpEndTransfer(function, flag, frame, NextTransaction())
                       : function == 101 ? bus.BuildEndDownload(flag, frame)
                                         : bus.BuildEndUpload(flag, frame);
    int expected = Tcp() ? 12 : 8;
    if (!Exchange(step, frame, length, reply, &expected, 3000, error))
        return 0;
    const BOOL ok = Tcp()            ? bus.CheckTcpEndTransferReply(reply, expected, function, flag)
                    : function == 101 ? bus.CheckEndDownloadReply(reply, expected, flag)
                                      : bus.CheckEndUploadReply(reply, expected, flag);
    return ok ? 1 : -1;
}

// Reads registers and leaves their data from reply[3] on either link, high byte first, so that
// callers need no case for TCP.
BOOL CModuleTransfer::ReadRegs(const CString& step, WORD address, WORD count, BYTE* reply, int* error)
{
    if (!Tcp())
        return m_link.ReadRegisters(address, count, 0, reply, error);
    BYTE frame[CModBus::kTcpFrameMax];
    const int length = CModBus::BuildTcpReadRequest(address, count, frame, NextTransaction(), 3, 0);
    int received = 9 + 2 * count;
    if (!Exchange(step, frame, length, reply, &received, CModBus::kTcpReplyTimeoutMs, error))
        return FALSE;
    // Unlike RefuseReply this logs nothing; ReadModuleState logs codes 9001 to 9014 itself.
    const int r = CModBus::CheckTcpReadReply(reply, received, 3, 2 * count);
    if (r != 0) {
        *error = r + 9000;
        return FALSE;
    }
    // The registers where the serial reply has them.
    std::memmove(reply + 3, reply + 9, size_t(2 * count));
    return TRUE;
}

// Asks for the mode and then for the series byte, the first step of each transfer. With
// tolerateException, which the callers set on serial, a module that answers either question with
// an exception is still accepted.
BOOL CModuleTransfer::ReadModuleState(int* error, BYTE* series, bool tolerateException)
{
    BYTE reply[CModBus::kTcpFrameMax];
    // Logs the refusals ReadRegs left unlogged over TCP, then folds each code from 9000 up into
    // kLogged. Lower codes pass through unchanged.
    auto fail = [&](int code) {
        if (code > 9000 && code != kException && code - 9000 <= 14)
            Log(Text(code - 9000) + u"\n");
        *error = code >= 9000 ? kLogged : code;
        return FALSE;
    };
    if (!ReadRegs(u"Get Initial Mode", 223, 1, reply, error)) {
        if (!(tolerateException && *error == kException))
            return fail(*error);
    } else if (reply[4] != 0) {
        // The low byte of register 223 must be zero for a transfer to begin.
        Log(Text(13) + u"\n");
        *error = kLogged;
        return FALSE;
    }
    *error = 0;
    // An exception here is answered with series 0x51, which makes the start steps expect the
    // longer 19-byte serial reply.
    if (!ReadRegs(u"Get Machine type1/version1", 210, 3, reply, error)) {
        if (!(tolerateException && *error == kException))
            return fail(*error);
        *series = 0x51;
        *error = 0;
        return TRUE;
    }
    *series = reply[3];
    return TRUE;
}

// ---------------------------------------------------------------- download steps

BOOL CModuleTransfer::StartTransfer(int* error, int flags, CZorelDoc* doc, WORD machineType)
{
    *error = 0;
    // The series has to be known before the start frame goes out, because the length of the serial
    // reply depends on it.
    BYTE series = 0;
    if (!ReadModuleState(error, &series, !Tcp()))
        return FALSE;
    // Only the high byte of the machine type is compared: 0x5102 matches any module of series
    // 0x51. A clear passes type 0 and skips this test.
    if ((flags & kDownload) && series != (machineType >> 8)) {
        Log(Text(7) + u"\n");
        *error = kLogged;
        return FALSE;
    }
    const CString starts = (flags & kClear) ? CString(u"Clear Program and Password Starts...\n")
                                            : CString(u"DownLoad Starts...\n");
    BYTE frame[CModBus::kTcpFrameMax], reply[CModBus::kTcpFrameMax];
    int expected = Tcp() ? 23 : series > 0x50 ? 19 : 17;
    int length;
    if (Tcp()) {
        length = m_link.GetModBus().BuildTcpStartTransfer(100, frame, NextTransaction());
        Log(starts);
        if (!Exchange(u"Download Start up", frame, length, reply, &expected, 3000, error))
            return FALSE;
    } else {
        // Written and read in two calls rather than through Exchange, so that the start line is
        // logged only once the request has gone out.
        length = m_link.GetModBus().BuildStartDownload(frame);
        if (!m_link.SerialWrite(frame, length, error))
            return FALSE;
        Log(starts);
        if (!m_link.SerialReadReply(reply, &expected, error, 3000, 100, u"Download Start up"))
            return FALSE;
    }
    // Skipping the 6 header bytes gives both links the same offsets below.
    const BYTE* at = Tcp() ? reply + 6 : reply;
    CModBus::ModuleIdentity id;
    // A clear has no document, and doc is null here. Type and version are copied from the reply
    // itself, so a module of whatever type can be cleared.
    if (flags & kClear) {
        id.machineType = WORD(at[3] << 8 | at[4]);
        // The version is taken only from a reply long enough to hold at[8]: 9 bytes plus CRC make
        // 11 on serial, 6 header bytes plus 9 make 15 over TCP.
        id.version = expected >= (Tcp() ? 15 : 11) ? WORD(at[7] << 8 | at[8]) : 0;
        id.mode = CModBus::kClearMode;
    } else {
        id.machineType = doc->m_Machine.MachineType;
        id.version = doc->m_Machine.MachineVersion;
        id.mode = flags;
    }
    const int r = Tcp() ? m_link.GetModBus().CheckTcpStartDownloadReply(reply, expected, id)
                        : m_link.GetModBus().CheckStartDownloadReply(reply, expected, id);
    if (r == 0)
        return TRUE;
    // A start refused on serial leaves error 0, so the sequence goes on to its end frame and
    // counts as finished without success. Over TCP the 9000 range makes the operation itself fail.
    Log((Tcp() ? CString(u"Modbus TCP Function Code 100(0x64) Error->") : CString(u"RTU Function Code 100(0x64) Error->")) +
        Text(r) + u"\n");
    *error = Tcp() ? r + 9000 : 0;
    return FALSE;
}

// Writes an area in whole 64-register pieces and stops at the first failure. A length between
// pieces is rounded up: 300 bytes take three frames at first, first + 64 and first + 128, so regs
// must then hold 192 registers.
BOOL CModuleTransfer::WriteArea(const std::vector<WORD>& regs, WORD first, int bytes, BYTE function, int* pos,
                                int total, int* error)
{
    *error = 0;
    const CString step = function == 120 ? u"Download Writing MessageText" : u"Download Writing";
    BYTE frame[CModBus::kTcpFrameMax], reply[CModBus::kTcpFrameMax], data[kPieceBytes];
    for (int i = 0; i * kPieceBytes < bytes; ++i) {
        const WORD address = WORD(first + i * kPieceRegs);
        const size_t at = size_t(i) * kPieceRegs;
        // Keeps the rounded-up last piece from reading beyond the register copy.
        if (at + kPieceRegs > regs.size()) {
            *error = kLogged;
            return FALSE;
        }
        RegistersToWire(regs.data() + at, kPieceRegs, data);
        const int length = Tcp() ? CModBus::BuildTcpWriteMultiple(address, kPieceRegs, data, frame,
                                                                  NextTransaction(), function, 0)
                                 : CModBus::BuildWriteMultiple(address, kPieceRegs, data, frame, function, 0);
        // The first piece of an area written with function 16 gets twice the time on serial;
        // message texts and later pieces get 3 seconds.
        const int timeout = (i == 0 && function == 16) ? 6000 : 3000;
        int expected = Tcp() ? 12 : 8;
        if (!Exchange(step, frame, length, reply, &expected, Tcp() ? 3000 : timeout, error))
            return FALSE;
        *pos += length + expected;
        const int r = Tcp() ? m_link.GetModBus().CheckTcpWriteMultipleReply(reply, expected, address, function,
                                                                            kPieceRegs)
                            : m_link.GetModBus().CheckWriteMultipleReply(reply, expected, address, function,
                                                                         kPieceRegs);
        if (r != 0)
            return RefuseReply(r, error);
        // Multiplied as long long, because position times 100 can exceed an int.
        Report(ITransferSink::kPercent, int(static_cast<long long>(*pos) * 100 / total));
    }
    return TRUE;
}

// Reads the area back piece by piece and compares it with the registers just sent. A difference
// returns FALSE without setting a code of its own, and ContinueAfter treats a zero code as
// unsuccessful but not as a broken link.
BOOL CModuleTransfer::VerifyArea(const std::vector<WORD>& regs, WORD first, int bytes, BYTE function, int* pos,
                                 int total, int* error)
{
    *error = 0;
    const CString step = function == 121 ? u"Download MessageText Data Verifying" : u"Download Data Verifying";
    BYTE reply[CModBus::kTcpFrameMax], want[kPieceBytes];
    for (int i = 0; i * kPieceBytes < bytes; ++i) {
        const WORD address = WORD(first + i * kPieceRegs);
        const size_t at = size_t(i) * kPieceRegs;
        if (at + kPieceRegs > regs.size()) {
            *error = kLogged;
            return FALSE;
        }
        const BYTE* got = ReadPiece(step, address, function, reply, pos, error);
        if (!got)
            return FALSE;
        // ReadPiece returns wire order, so the expected bytes are put into that order too before
        // they are compared.
        RegistersToWire(regs.data() + at, kPieceRegs, want);
        const auto diff = std::mismatch(want, want + kPieceBytes, got);
        if (diff.first != want + kPieceBytes) {
            if (function == 121) {
                // The offset is given only for the first piece, where the position in the piece is
                // also the position in the area.
                if (i == 0) {
                    const int k = int(diff.first - want);
                    // Two bytes are shown, the differing one and its neighbour. At k = 127 there
                    // is no neighbour in the piece, so the same byte is shown twice instead of
                    // reading past it.
                    const int next = k + 1 < kPieceBytes ? k + 1 : k;
                    CString line;
                    line.Format(u"Data mismatch! The Block data's [%d]th byte not match,PC=>[0x%02X%02X],"
                                u"Controller=>[0x%02X%02X]\n",
                                k, want[k], want[next], got[k], got[next]);
                    Log(line);
                }
                Log(u"Message Text : PC and Device Data Mismatch!\n");
            } else {
                Log(u"PC and Device Data Mismatch!\n");
            }
            return FALSE;
        }
        Report(ITransferSink::kPercent, int(static_cast<long long>(*pos) * 100 / total));
    }
    return TRUE;
}

// Closes a download or a clear with the given success flag. TRUE means the module confirmed the
// end frame, not that the transfer succeeded: a confirmed flag 0 logs the failure line and still
// returns TRUE.
BOOL CModuleTransfer::EndTransfer(int* error, BYTE flag, int flags)
{
    *error = 0;
    const int end = SendEnd(101, flag, u"Download Shutdown", error);
    if (end == 0) {
        if (!Tcp())
            Log(u"RTU Function Code 101(0x65) Receive Error!\n");
        return FALSE;
    }
    if (end < 0) {
        Log(u"RTU Function Code 101(0x65) Error!\n");
        *error = Tcp() ? kTimeOut : 0;
        return FALSE;
    }
    if (flags & kClear)
        Log(flag ? u"Clear Program and Password Succeeds\n" : u"Clear Program and Password Fails\n");
    else
        Log(flag ? u"DownLoad Succeeds\n" : u"DownLoad Fails\n");
    return TRUE;
}

// ---------------------------------------------------------------- download

BOOL CModuleTransfer::BuildDownloadImage(CZorelDoc* doc, CZorelCoreRule& rule, int* msgTexts)
{
    *msgTexts = 0;
    // The counts are built up by increments below, so a second download of the same document would
    // double them without this reset.
    std::fill(std::begin(doc->m_nFunctionBlockCounts), std::end(doc->m_nFunctionBlockCounts), 0);
    const bool newer = doc->GetSeriesByte() > 0x50;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b->IsKindOf(RUNTIME_CLASS(CBlockMR))) {
            // A block without a port of its own has no record to be master in.
            const int slot = static_cast<CBlockMR*>(b)->GetSerialSlot();
            if (slot < 0 || slot > 2 || doc->m_ComPorts[slot].nValues[0] != 1) {
                CString text;
                // Block numbers carry an offset of 9000, so 9012 is shown as B0012.
                text.Format(u"Error!, Modbus Block B%04d's Port Setting Should be Master, Please Check!",
                            b->m_nNumber - 9000);
                m_sink.Box(0, text, MB_ICONERROR);
                return FALSE;
            }
            continue;
        }
        if (b->IsKindOf(RUNTIME_CLASS(CBlockTCPMR))) {
            if (doc->m_Settings.Ethernet.nLead[0] != 1) {
                CString text;
                text.Format(u"Error!, Modbus TCP Block B%04d's Model Setting Should be Master, Please Check!",
                            b->m_nNumber - 9000);
                m_sink.Box(0, text, MB_ICONERROR);
                return FALSE;
            }
            continue;
        }
        // The three counts are independent: one block can raise several of them. A retentive block
        // is left out of the second.
        if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2) {
            if (b->m_byFlags & 0x04)
                ++doc->m_nFunctionBlockCounts[0];
            if ((b->m_byFlags & 0x02) && !b->m_bRetentive)
                ++doc->m_nFunctionBlockCounts[1];
            if (b->m_byFlags & 0x01)
                ++doc->m_nFunctionBlockCounts[2];
        }
        // Texts are counted for series above 0x50 alone. For older ones the count stays 0, and
        // RunDownloadSequence skips the text area as well.
        if (newer && b->IsKindOf(RUNTIME_CLASS(CBlockMSGTEXT)))
            ++*msgTexts;
    }
    doc->UpdateCodeLengths();
    rule.m_pDoc = doc;
    rule.AllocateImage(CZorelCoreRule::ALLOCATE_COMPILE, *msgTexts);

    BYTE logo[::LOGO_BYTES];
    const ProgramSettings& s = doc->m_Settings;
    // A named logo file wins over the embedded logo. If the file cannot be loaded no logo is
    // placed, and the embedded one does not step in, since its branch requires an empty file name.
    if (!s.LogoFile().IsEmpty() && LoadLogoBitmap(s.LogoFile(), TRUE, logo) == LOGO_OK) {
        if (s.LogoInverted())
            for (BYTE& b : logo)
                b = BYTE(~b);
        PlaceLogo(rule.m_Settings.data(), logo);
    } else if (s.LogoFile().IsEmpty() && s.bHasLogo && s.pLogo.size() == size_t(::LOGO_BYTES)) {
        // The embedded logo must have exactly the expected size, and it is placed as stored: the
        // inversion applies to a logo from a file.
        PlaceLogo(rule.m_Settings.data(), s.pLogo.data());
    }

    if (!rule.Compile()) {
        // The reason, not "Internal error": the user can mend the program.
        Log(rule.m_strError + u"\n");
        m_sink.Box(0, rule.m_strError, MB_ICONERROR);
        m_bRefusalShown = true;
        return FALSE;
    }
    // The sums are taken from the finished image, so this has to stay after Compile and after the
    // logo is placed.
    PlaceChecksum(rule.m_Settings.data(), rule.m_Code.data(), rule.m_nCodeSize);
    if (newer)
        PlaceMessageTextSum(rule.m_Settings.data(), rule.m_MsgText.data(), rule.m_nMsgTexts);
    return TRUE;
}

// Returns 0 when no image could be built and 1 once a transfer was tried, even one that failed;
// the boxes tell the user of that failure.
int CModuleTransfer::DownloadProgram(CZorelDoc* doc, WORD machineType)
{
    m_wTransaction = 0;
    CZorelCoreRule rule;
    int msgTexts = 0;
    m_bRefusalShown = false;
    if (!BuildDownloadImage(doc, rule, &msgTexts)) {
        if (!Tcp() && !m_bRefusalShown)
            m_sink.Box(IDS_INTERNAL_ERROR, TransferBoxText(IDS_INTERNAL_ERROR), MB_ICONERROR);
        return 0;
    }
    // WriteArea and VerifyArea work from the register copies, so these are made after the last
    // change to the image. A later edit of the byte image would not reach the module.
    rule.MakeRegisterCopies();
    m_bEndedUnconfirmed = false;
    if (RunDownloadSequence(rule, doc, machineType) == 0) {
        Report(ITransferSink::kFailure, 0);
        Log(u"DownLoad Suspend!\n");
        m_sink.Box(IDS_CHECK_CABLE, TransferBoxText(IDS_CHECK_CABLE), MB_ICONQUESTION);
        m_sink.Box(IDS_DOWNLOAD_FAILED, TransferBoxText(IDS_DOWNLOAD_FAILED), MB_ICONERROR);
    } else if (m_bEndedUnconfirmed) {
        // The link works but the module did not take the program (a
        // read-back that differs, a refused start): a box, not only a line.
        m_sink.Box(IDS_DOWNLOAD_FAILED, TransferBoxText(IDS_DOWNLOAD_FAILED), MB_ICONERROR);
    }
    return 1;
}

// Runs start, write, wait, verify and end. The first failing step skips the others and falls
// through to the end frame with flag 0, unless its code stops the sequence. Returns 0 for a failed
// link or a refusal over TCP, otherwise 1, with m_bEndedUnconfirmed set when the program was not
// confirmed.
int CModuleTransfer::RunDownloadSequence(CZorelCoreRule& rule, CZorelDoc* doc, WORD machineType)
{
    const bool newer = doc->GetSeriesByte() > 0x50;
    // The settings hold the text length in words, so 128 words give 256 bytes, which is two
    // pieces.
    const int m = newer ? 2 * GetWord(rule.m_Settings.data() + lc::MSG_TEXT_WORDS) : 0;
    int result = 1, success = 1, error = 0;
    Report(ITransferSink::kPercent, 0);
    const int total = DownloadTotal(Tcp(), rule.m_nCodeSize, m);
    // The same position runs on through writing and verifying, since the total covers both
    // directions.
    int pos = Tcp() ? kTcpStartBytes : kSerialStartBytes;
    if (!StartTransfer(&error, kDownload, doc, machineType)) {
        if (!ContinueAfter(error, Tcp(), &result, &success))
            return 0;
    } else if (!WriteArea(rule.m_RegSettings, SETTINGS_REGISTER, SETTINGS_BYTES, 16, &pos, total, &error) ||
               !WriteArea(rule.m_RegCode, CODE_REGISTER, rule.m_nCodeSize, 16, &pos, total, &error)) {
        Log(u"Write Data Error!\n");
        if (!ContinueAfter(error, Tcp(), &result, &success))
            return 0;
    } else if (m != 0 && !WriteArea(rule.m_RegMsgText, 0, m, 120, &pos, total, &error)) {
        Log(Tcp() ? u"Write MessageText Data Error!\n" : u"Write Data Error!\n");
        if (!ContinueAfter(error, Tcp(), &result, &success))
            return 0;
    } else {
        m_sink.Delay(5000);
        if (!VerifyArea(rule.m_RegSettings, SETTINGS_REGISTER, SETTINGS_BYTES, 3, &pos, total, &error) ||
            !VerifyArea(rule.m_RegCode, CODE_REGISTER, rule.m_nCodeSize, 3, &pos, total, &error)) {
            Log(u"Verify Data Error!\n");
            if (!ContinueAfter(error, Tcp(), &result, &success))
                return 0;
        } else if (m != 0 && !VerifyArea(rule.m_RegMsgText, 0, m, 121, &pos, total, &error)) {
            Log(u"Verify Message Texts Data Error!\n");
            if (!ContinueAfter(error, Tcp(), &result, &success))
                return 0;
        }
    }
    // Cleared so that the code of an earlier step is not taken for a failure of the end frame.
    error = 0;
    if (!EndTransfer(&error, BYTE(success), kDownload)) {
        if (Tcp() ? (error >= 9000 && error <= 10000) : error > 8999)
            result = 0;
        else if (error != 0)
            return 0;
    }
    if (success) {
        m_sink.Delay(2000);
        Report(ITransferSink::kPercent, 100);
    } else {
        Report(ITransferSink::kFailure, 0);
        // DownloadProgram reads this to show the failure box without the cable question, because
        // the module did answer.
        m_bEndedUnconfirmed = true;
    }
    return result;
}

// ---------------------------------------------------------------- clear

int CModuleTransfer::ClearProgram(CZorelDoc* activeDoc)
{
    // Nothing is sent before the user agrees. After that the return value is 1 even when the clear
    // failed.
    if (m_sink.Box(IDS_CLEAR_CONFIRM, TransferBoxText(IDS_CLEAR_CONFIRM), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    m_wTransaction = 0;
    if (activeDoc)
        activeDoc->UpdateCodeLengths();
    CZorelCoreRule rule;
    rule.AllocateImage(CZorelCoreRule::ALLOCATE_CLEAR, 0);
    if (RunClearSequence(rule) == 0) {
        Report(ITransferSink::kFailure, 0);
        Log(u"Clear Program Suspend!\n");
        m_sink.Box(IDS_CHECK_CABLE, TransferBoxText(IDS_CHECK_CABLE), MB_ICONQUESTION);
        if (!Tcp())
            m_sink.Box(IDS_CLEAR_FAILED, TransferBoxText(IDS_CLEAR_FAILED), MB_ICONERROR);
    }
    return 1;
}

// Works like the download, but over one area and without a separate result: a failure that still
// reaches the end frame shows in the progress window, and 0 is returned only when the sequence
// broke off.
int CModuleTransfer::RunClearSequence(CZorelCoreRule& rule)
{
    int success = 1, error = 0;
    Report(ITransferSink::kPercent, 0);
    // Serial: a time-out stops at once; Modbus TCP: its own codes go on to the end frame.
    auto goesOn = [&](int code) {
        // Close to ContinueAfter but not the same: on serial exactly 9000 stops here, while
        // ContinueAfter goes on with it.
        if (Tcp() ? (code == 0 || (code >= 9000 && code <= 10000)) : (code == 0 || code > 9000)) {
            success = 0;
            return true;
        }
        return false;
    };
    const int total = ClearTotal(Tcp());
    int pos = Tcp() ? kTcpStartBytes : kSerialStartBytes;
    // The null document and type 0 are allowed because StartTransfer uses neither for kClear.
    if (!StartTransfer(&error, kClear, nullptr, 0)) {
        if (!goesOn(error))
            return 0;
    } else if (!WriteArea(rule.m_RegSettings, SETTINGS_REGISTER, CLEAR_IMAGE_BYTES, 16, &pos, total, &error)) {
        Log(u"Write Data Error!\n");
        if (!goesOn(error))
            return 0;
    } else if (!VerifyArea(rule.m_RegSettings, SETTINGS_REGISTER, CLEAR_IMAGE_BYTES, 3, &pos, total, &error)) {
        Log(u"Verify Data Error!\n");
        if (!goesOn(error))
            return 0;
    }
    error = 0;
    if (!EndTransfer(&error, BYTE(success), kClear)) {
        // Over TCP a code outside 9000 to 10000 other than 0 breaks off. On serial it is 1 to
        // 9000, so a higher code still reaches the report below.
        if (Tcp() ? !(error == 0 || (error >= 9000 && error <= 10000)) : (error >= 1 && error <= 9000))
            return 0;
    }
    Report(success ? ITransferSink::kPercent : ITransferSink::kFailure, success ? 100 : 0);
    m_sink.Delay(2000);
    return 1;
}

// ---------------------------------------------------------------- upload

int CModuleTransfer::StartUpload(CZorelCoreRule& rule, int* error, int* programBytes, int* textBytes)
{
    *error = 0;
    BYTE series = 0;
    if (!ReadModuleState(error, &series, !Tcp()))
        return 0;
    BYTE frame[CModBus::kTcpFrameMax], reply[CModBus::kTcpFrameMax];
    int expected = Tcp() ? 23 : series > 0x50 ? 19 : 17;
    if (Tcp()) {
        const int length = m_link.GetModBus().BuildTcpStartTransfer(102, frame, NextTransaction());
        Log(u"UpLoad Starts...\n");
        if (!Exchange(u"Upload Start up", frame, length, reply, &expected, 3000, error))
            return 0;
    } else {
        const int length = m_link.GetModBus().BuildStartUpload(frame);
        if (!m_link.SerialWrite(frame, length, error))
            return 0;
        Log(u"UpLoad Starts...\n");
        if (!m_link.SerialReadReply(reply, &expected, error, 3000, 102, u"Upload Start up"))
            return 0;
    }
    BOOL password = FALSE;
    int r = Tcp() ? m_link.GetModBus().CheckTcpStartUploadReply(reply, expected, &password)
                  : m_link.GetModBus().CheckStartUploadReply(reply, expected, &password);
    const BYTE* at = Tcp() ? reply + 6 : reply;
    int p = 0, m = 0;
    // Sizes arrive in registers, high byte first: 0x14, 0x40 is 5184 registers, or 10368 bytes.
    if (r == 0) {
        // The sizes come from the module: only a layout the image can hold is read.
        p = 2 * (at[13] << 8 | at[14]);
        // The byte count at[2] tells whether a text size is there: 14 data bytes fill at[3] to
        // at[16], while 12 end at at[14].
        if (series > 0x50 && at[2] == 14)
            m = 2 * (at[15] << 8 | at[16]);
        // There must be at least one step of code behind the settings, and whole steps only.
        // ReadArea writes full pieces into buffers allocated from these sizes, so an odd size must
        // be stopped here.
        const bool programFits = p >= SETTINGS_BYTES + CODE_STEP_BYTES &&
                                 p <= SETTINGS_BYTES + CODE_MAX_BYTES && (p - SETTINGS_BYTES) % CODE_STEP_BYTES == 0;
        const bool textsFit = m % MSG_TEXT_BLOCK_BYTES == 0 && m / MSG_TEXT_BLOCK_BYTES <= kMaxUploadTexts &&
                              (series > 0x50 || m == 0);
        if (!programFits || !textsFit)
            r = 10;
    }
    if (r != 0) {
        // Kept for UploadProgram, which tells an empty module (9) from other refusals.
        m_nStartRefusal = r;
        Log(u"RTU Function Code 102->" + Text(r) + u"\n");
        *error = Tcp() ? r + 9000 : 0;
        return 0;
    }
    *programBytes = p;
    *textBytes = m;
    // For now this is settings and code together; RunUploadSequence subtracts the settings before
    // allocating. Being nonzero, it also keeps a cancelled or rejected password from being
    // reported as an empty program.
    rule.m_nCodeSize = p;
    return password ? 2 : 1;
}

// Asks for the password and sends it. Afterwards m_nPasswordPrompt is 1 if it was entered and not
// rejected, 2 if the prompt was cancelled and 0 if the module rejected it.
BOOL CModuleTransfer::SendProgramPassword(int* error)
{
    *error = 0;
    BYTE typed[8], wire[8];
    // Positions the prompt leaves unwritten go out as 0xFF.
    std::memset(typed, 0xFF, sizeof typed);
    m_nPasswordPrompt = m_sink.PromptPassword(typed);
    if (m_nPasswordPrompt != 1) {
        m_nPasswordPrompt = 2;
        // explicit_bzero is used because the compiler may drop a plain memset of a buffer that is
        // not read again.
        explicit_bzero(typed, sizeof typed);
        return FALSE;
    }
    // Each pair is swapped as a register would be: ABCDEFGH is sent as BADCFEHG.
    for (int i = 0; i < 8; i += 2) {
        wire[i] = typed[i + 1];
        wire[i + 1] = typed[i];
    }
    explicit_bzero(typed, sizeof typed);
    BYTE frame[CModBus::kTcpFrameMax], reply[CModBus::kTcpFrameMax];
    const int length = Tcp() ? CModBus::BuildTcpWriteMultiple(0, 4, wire, frame, NextTransaction(), 110, 0)
                             : m_link.GetModBus().BuildPasswordFrame(wire, frame);
    explicit_bzero(wire, sizeof wire);
    int expected = Tcp() ? 11 : 7;
    const BOOL sent = Exchange(u"Upload, Password Checking", frame, length, reply, &expected, 3000, error);
    // The frame holds the password too, so it is wiped before the result is looked at, on both
    // paths.
    explicit_bzero(frame, sizeof frame);
    if (!sent)
        return FALSE;
    const BOOL ok = Tcp() ? m_link.GetModBus().CheckTcpPasswordReply(reply, expected)
                          : m_link.GetModBus().CheckPasswordReply(reply, expected);
    if (!ok) {
        m_nPasswordPrompt = 0;
        return FALSE;
    }
    return TRUE;
}

// Reads an area piece by piece straight into the image. With function 3 the settings and the code
// are read as one run, so first must be the start of the settings and no piece may straddle
// SETTINGS_BYTES.
BOOL CModuleTransfer::ReadArea(CZorelCoreRule& rule, WORD first, int bytes, BYTE function, int progressBase,
                               int total, int* error)
{
    *error = 0;
    const CString step = function == 121 ? u"Upload MessageText Data" : u"Upload Data";
    BYTE reply[CModBus::kTcpFrameMax];
    for (int off = 0; off < bytes; off += kPieceBytes) {
        int exchanged = 0;
        // The exchanged count is discarded: upload progress counts image bytes, not the bytes of
        // the frames.
        const BYTE* got = ReadPiece(step, WORD(first + off / 2), function, reply, &exchanged, error);
        if (!got)
            return FALSE;
        BYTE* to;
        if (function == 121)
            to = rule.m_MsgText.data() + off;
        else if (off < SETTINGS_BYTES)
            to = rule.m_Settings.data() + off;
        else
            to = rule.m_Code.data() + (off - SETTINGS_BYTES);
        WireToImage(got, kPieceBytes, to);
        // The base carries the bytes of the area read before. With 10368 program bytes and 256
        // text bytes, the first text piece reports 10496 * 100 / 10624 = 98.
        Report(ITransferSink::kPercent, int(static_cast<long long>(progressBase + off + kPieceBytes) * 100 / total));
    }
    return TRUE;
}

BOOL CModuleTransfer::EndUpload(BYTE flag, int* error, const CZorelCoreRule& rule)
{
    *error = 0;
    const int end = SendEnd(103, flag, u"Upload Shutdown", error);
    if (end == 0)
        return FALSE;
    if (end < 0) {
        Log(u"RTU Function Code 103 Error!\n");
        return FALSE;
    }
    // A whole read is told a success only once its image is taken (UploadProgram).
    m_bReadWhole = flag != 0;
    // An upload that ended before any size was accepted is logged as aborted, one that had a size
    // as failed.
    if (!flag)
        Log(rule.m_nCodeSize != 0 && rule.m_nCodeSize != -1 ? u"UpLoad Fails\n" : u"UpLoad Aborts\n");
    return TRUE;
}

// Runs start, password, reading and end. A failure that may go on skips the reading but still
// sends the end frame, so that an opened upload is also closed.
int CModuleTransfer::RunUploadSequence(CZorelCoreRule& rule)
{
    int result = 1, success = 1, error = 0;
    Report(ITransferSink::kPercent, 0);
    int p = 0, m = 0;
    const int started = StartUpload(rule, &error, &p, &m);
    bool go = started != 0;
    if (!started) {
        // Over TCP an empty module or a refused size only ends the upload.
        if (Tcp() && (error == 0 || error == 9009 || error == 9010))
            success = 0;
        else if (!ContinueAfter(error, Tcp(), &result, &success))
            return 0;
    } else if (started == 2 && !SendProgramPassword(&error)) {
        go = false;
        if (!ContinueAfter(error, Tcp(), &result, &success))
            return 0;
    }
    if (go) {
        // Must come before AllocateImage, as the image is to be sized for the code alone.
        rule.m_nCodeSize = p - SETTINGS_BYTES;
        rule.AllocateImage(CZorelCoreRule::ALLOCATE_UPLOAD, m / MSG_TEXT_BLOCK_BYTES);
        if (!ReadArea(rule, SETTINGS_REGISTER, p, 3, 0, p + m, &error)) {
            Log(u"Read Data Error!\n");
            if (!ContinueAfter(error, Tcp(), &result, &success))
                return 0;
        } else if (m > 0 && !ReadArea(rule, 0, m, 121, p, p + m, &error)) {
            Log(u"Read Message Texts Data Error!\n");
            if (!ContinueAfter(error, Tcp(), &result, &success))
                return 0;
        }
    }
    error = 0;
    if (!EndUpload(BYTE(success), &error, rule)) {
        if (error > 8999)
            result = 0;
        else if (error != 0)
            return 0;
    }
    Report(success ? ITransferSink::kPercent : ITransferSink::kFailure, success ? 100 : 0);
    return result;
}

// Resets the state of the previous upload, runs the sequence and then turns its outcome into one
// message. The tests go from the link to the password, the size and the cancelled prompt, and only
// then is the image handed over.
int CModuleTransfer::UploadProgram()
{
    m_wTransaction = 0;
    m_nPasswordPrompt = 1;
    m_nStartRefusal = 0;
    m_bReadWhole = false;
    CZorelCoreRule rule;
    const int result = RunUploadSequence(rule);
    auto failed = [&]() {
        m_sink.Box(IDS_CHECK_CABLE, TransferBoxText(IDS_CHECK_CABLE), MB_ICONQUESTION);
        m_sink.Box(IDS_UPLOAD_FAILED, TransferBoxText(IDS_UPLOAD_FAILED), MB_ICONERROR);
        return 0;
    };
    // An image read whole that is not taken is a failed upload; the cable
    // brought it, so the box says why it was refused instead.
    auto refused = [&](const CString& why) {
        if (!why.IsEmpty())
            Log(why + u"\n");
        // Without a confirmed whole read the cable may still be the cause, so the ordinary failure
        // boxes are shown.
        if (!m_bReadWhole)
            return failed();
        Log(u"UpLoad Fails\n");
        CString text = TransferBoxText(IDS_UPLOAD_FAILED);
        if (!why.IsEmpty())
            text += u"\n" + why;
        m_sink.Box(IDS_UPLOAD_FAILED, text, MB_ICONERROR);
        return 0;
    };
    if (result == 0) {
        Report(ITransferSink::kFailure, 0);
        Log(u"UpLoad Suspend!\n");
        return failed();
    }
    // Tested before the size, since a rejected password has its own box.
    if (m_nPasswordPrompt == 0) {
        m_sink.Box(IDS_WRONG_PASSWORD, TransferBoxText(IDS_WRONG_PASSWORD), MB_ICONEXCLAMATION);
        return 0;
    }
    if (rule.m_nCodeSize == 0 || rule.m_nCodeSize == -1) {
        // Only a module without a program is empty; any other refusal failed.
        if (m_nStartRefusal != 9 && rule.m_nCodeSize == 0)
            return failed();
        m_sink.Box(IDS_PROGRAM_EMPTY, TransferBoxText(IDS_PROGRAM_EMPTY), MB_ICONEXCLAMATION);
        return result;
    }
    // The user cancelled the prompt, so no box is shown.
    if (m_nPasswordPrompt == 2)
        return result;
    // Settings of another size mean the image was not allocated for an upload, so it is not passed
    // on.
    if (rule.m_Settings.size() != size_t(SETTINGS_BYTES))
        return refused(CString());
    CString why;
    if (!m_sink.OpenUploadedProgram(rule, &why))
        return refused(why);
    // Told only of an image that was taken: a refused one draws nothing.
    Log(u"It's Drawing Blocks and Lines(if any)\n");
    Log(u"It Draws completely!\n");
    if (m_bReadWhole)
        Log(u"UpLoad Succeeds\n");
    return result;
}

// A fault of the class library ends the operation as failed, the progress
// window closed, on either link.
int CModuleTransfer::Download(CZorelDoc* doc, WORD machineType)
{
    // CException and its descendants are caught; other exceptions pass on to the caller.
    try {
        return DownloadProgram(doc, machineType);
    } catch (const CException&) {
        return Failed(IDS_DOWNLOAD_FAILED);
    }
}

int CModuleTransfer::Upload()
{
    try {
        return UploadProgram();
    } catch (const CException&) {
        return Failed(IDS_UPLOAD_FAILED);
    }
}

int CModuleTransfer::Clear(CZorelDoc* activeDoc)
{
    try {
        return ClearProgram(activeDoc);
    } catch (const CException&) {
        return Failed(IDS_CLEAR_FAILED);
    }
}

// Reports the failure to the user and returns 0. No end frame is sent from here, whichever step
// the exception left.
int CModuleTransfer::Failed(int box)
{
    Report(ITransferSink::kFailure, 0);
    m_sink.Box(box, TransferBoxText(box), MB_ICONERROR);
    return 0;
}
