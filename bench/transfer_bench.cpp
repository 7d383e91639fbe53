// A full download (a 24576-byte code region and 16 message-text blocks) and
// its upload against the module emulator on a pseudo-terminal, answering at
// the line's pace, at 115200 and 9600 baud. The ratio is the wall time over
// the line's floor (every request and reply at 10 bits a byte, plus the
// module's 3.5-character gap before each reply, as the emulator logged them)
// plus the sequence's fixed waits; goal at most 1.05.
#include "../tests/comm/moduleemulator.h"

#include "blocks/blockfactory.h"
#include "blocks/connectors.h"
#include "comm/timehelpers.h"
#include "comm/transfer/moduletransfer.h"
#include "document/zoreldoc.h"
#include "editor/blocktypes.h"
#include "image/corerule.h"
#include "image/imagecodes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <regex>

namespace {

// Keeps log lines and box texts in one string, which Run searches for the success phrase
// afterwards. Boxes are answered with IDYES so that a transfer needs no user, and Delay passes the
// wait on to DelayMs, so waits asked for through the sink count in the measured time.
class BenchSink : public ITransferSink {
public:
    void Log(const CString& text) override { log += text.ToUtf8(); }
    void Progress(int, int) override {}
    int Box(int, const CString& text, UINT) override
    {
        log += text.ToUtf8() + "\n";
        return IDYES;
    }
    int PromptPassword(BYTE*) override { return 2; }
    void Delay(int ms) override { DelayMs(static_cast<DWORD>(ms)); }
    // Takes only the code size and reports success without building a document, so an upload's
    // time holds no work for opening the program.
    BOOL OpenUploadedProgram(CZorelCoreRule& rule, CString*) override
    {
        codeSize = rule.m_nCodeSize;
        return TRUE;
    }
    std::string log;
    int codeSize = 0;
};

// Function blocks up to a full code region, and 16 message texts.
std::unique_ptr<CZorelDoc> FullProgram()
{
    auto doc = std::make_unique<CZorelDoc>();
    doc->OnNewDocument();
    doc->m_Machine.MachineType = 0x5388;
    doc->m_Machine.MachineVersion = 0xC100;
    // The document takes the block over only when AddBlock succeeds. After a refusal it still
    // belongs to this lambda and is deleted, and the null result tells the callers to count no
    // code for it.
    auto add = [&](int type) {
        CBlockObj* b = CreateBlockOfClass(BlockClassNameOf(type), type);
        b->m_size = CSize(40, 40);
        if (!doc->AddBlock(b)) {
            delete b;
            return static_cast<CBlockObj*>(nullptr);
        }
        return b;
    };
    // This one block becomes the source of every unwired pin of the function blocks added further
    // down.
    auto* in = new CBlockIn(600);
    in->m_size = CSize(40, 40);
    doc->AddBlock(in);
    int total = 0;
    for (int i = 0; i < 16; ++i)
        if (CBlockObj* text = add(810)) {
            text->m_nPar[15 + 3] = i; // its number
            total += CZorelCoreRule::CodeLengthOf(810, 0x53);
        }
    // Only kinds with a positive code length are kept: one of length 0 would never raise total, so
    // the filling loop could not come nearer to its end by adding it.
    std::vector<int> kinds;
    for (const BlockClassEntry& e : BlockClassTable())
        // Modbus blocks want master ports; they add nothing here.
        if (image::HasCodeWord(e.type) && e.type != 810 && e.type != 813 && e.type != 814 && e.type != 828 &&
            e.type != 829 && CZorelCoreRule::CodeLengthOf(e.type, 0x53) > 0)
            kinds.push_back(e.type);
    // Longest first, so that large blocks fill most of the region and shorter ones then close the
    // gap.
    std::sort(kinds.begin(), kinds.end(), [](int a, int b) {
        return CZorelCoreRule::CodeLengthOf(a, 0x53) > CZorelCoreRule::CodeLengthOf(b, 0x53);
    });
    // Stays on one kind until it no longer fits or the document refuses it, then moves on to the
    // next shorter one. With a region of 24576 bytes the loop ends once total reaches 24448.
    for (size_t k = 0; k < kinds.size() && total < image::CODE_MAX_BYTES - 128;) {
        const int length = CZorelCoreRule::CodeLengthOf(kinds[k], 0x53);
        if (total + length > image::CODE_MAX_BYTES) {
            ++k;
            continue;
        }
        CBlockObj* b = add(kinds[k]);
        if (!b) {
            ++k;
            continue;
        }
        // Pins that already hold something other than SRC_UNWIRED keep it; the second bound stops
        // a large pin count from running past the source array.
        for (int pin = 0; pin < b->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin)
            if (b->m_nSource[pin] == SRC_UNWIRED)
                b->m_nSource[pin] = in->m_nNumber;
        total += length;
    }
    doc->UpdateCodeLengths();
    return doc;
}

// The line's floor of the run the emulator logged, in seconds.
double LineFloor(const std::string& frames, int baud)
{
    // 35 bits are 3.5 characters of 10 bits, but the gap is never below 1.75 ms: 9600 baud gives
    // 3.65 ms, while 115200 would give 0.30 ms and so uses 1.75 ms.
    const double gap = std::max(35.0 / baud, 0.00175);
    double seconds = 0;
    std::regex exchange(R"re("rx": "([0-9a-f]*)", "tx": "([0-9a-f]*)")re");
    for (auto it = std::sregex_iterator(frames.begin(), frames.end(), exchange); it != std::sregex_iterator(); ++it) {
        // Station and CRC around each logged PDU.
        const size_t bytes = (*it)[1].length() / 2 + 3 + (*it)[2].length() / 2 + 3;
        // Two hex digits are one byte. A request of 10 digits and a reply of 4 give 8 + 5 = 13
        // bytes, at 9600 baud 13.5 ms plus the 3.65 ms gap.
        seconds += static_cast<double>(bytes) * 10.0 / baud + gap;
    }
    return seconds;
}

void Run(benchmark::State& state, bool upload)
{
    const int baud = static_cast<int>(state.range(0));
    // Built on the first run and shared by the later ones, outside the timed loop.
    static auto program = FullProgram();
    ModuleEmulator emulator;
    if (!emulator.Running()) {
        state.SkipWithError("the module emulator did not start");
        return;
    }
    // These are overwritten on each pass, not summed, which fits the single iteration registered
    // below.
    double wall = 0, floor = 0;
    int fixedMs = 0;
    BenchSink sink;
    for (auto _ : state) {
        CModuleLink link(&sink);
        if (!link.OpenSerialPort(CString(emulator.Path().c_str()), 1, baud, 8, 0, 0)) {
            state.SkipWithError("the pty did not open");
            return;
        }
        CModuleTransfer transfer(link, sink);
        if (upload) {
            // The emulator needs a program to give back, so one is downloaded first with the timer
            // paused. The log length taken afterwards lets LineFloor see the upload's exchanges
            // alone.
            state.PauseTiming();
            transfer.Download(program.get(), program->m_Machine.MachineType);
            const size_t before = emulator.Log().size();
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            transfer.Upload();
            wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            link.CloseSerialPort();
            DelayMs(100);
            // The clock was read before the port closed, so the 100 ms wait is added by hand;
            // fixedMs holds the same amount, which puts it on both sides of the ratio.
            wall += 0.1;
            floor = LineFloor(emulator.Log().substr(before), baud);
            fixedMs = 100;
        } else {
            const auto t0 = std::chrono::steady_clock::now();
            transfer.Download(program.get(), program->m_Machine.MachineType);
            link.CloseSerialPort();
            DelayMs(1000);
            wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            floor = LineFloor(emulator.Log(), baud);
            // Unlike in the upload, the closing 1000 ms wait lies inside the measured time, hence
            // the last term.
            fixedMs = 5000 + 2000 + 1000;
        }
    }
    // Success is judged by the logged text alone. An upload run also logs its preparing download,
    // so each direction looks for its own phrase; without it the whole log becomes the error
    // message.
    const std::string done = upload ? "UpLoad Succeeds" : "DownLoad Succeeds";
    if (sink.log.find(done) == std::string::npos) {
        state.SkipWithError(sink.log.c_str());
        return;
    }
    state.counters["line_floor_s"] = floor;
    state.counters["wall_s"] = wall;
    // For example, a wall time of 18.5 s over a floor of 10 s and 8000 ms of waits gives 18.5 / 18
    // = 1.03.
    state.counters["ratio"] = wall / (floor + fixedMs / 1000.0);
}

void BM_TransferDownload(benchmark::State& state) { Run(state, false); }
void BM_TransferUpload(benchmark::State& state) { Run(state, true); }

} // namespace

// Real time is reported because a transfer mostly waits for the line, which CPU time would not
// show.
BENCHMARK(BM_TransferDownload)->Arg(115200)->Arg(9600)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TransferUpload)->Arg(115200)->Arg(9600)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
