// Download, upload and Clear Program against the module emulator, on a
// pseudo-terminal and on loopback TCP: the image the module keeps, what the
// user sees for every fault, and that a failed transfer is never reported as
// a success.
#include "comm/transfer/moduletransfer.h"
#include "document/doc_test_util.h"
#include "editor/blocktypes.h"
#include "editor/viewbase.h"
#include "image/uploadconvert.h"
#include "blocks/kinds/msgtext.h"
#include "lcd/widget.h"
#include "platform/exceptions.h"
#include "moduleemulator.h"

#include "blocks/blockfactory.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace image;

namespace {

// Runs CModuleTransfer against an emulated module and judges each transfer from three sides: the
// return value, what the user would see, and what the module received and kept. Program() builds a
// document, Run() carries out one operation over a link opened just for it, and TestSink plays the
// user by answering boxes and the password prompt. On an upload the sink also keeps the raw image
// and rebuilds a program from it, which needs a view, and UploadView supplies that without a
// window. The emulator outlives the single operations, so a download can be followed by an upload
// or a clear of the same module.
class UploadView : public CDiagramViewBase {
public:
    explicit UploadView(CZorelDoc* doc) : m_pDoc(doc) {}
    CZorelDoc* GetZorelDoc() const override { return m_pDoc; }
    BOOL GetCursorClientPos(CPoint*) const override { return FALSE; }
    CZorelDoc* m_pDoc;
};

// Records what the user would see; the waits only counted.
struct TestSink : ITransferSink {
    std::string log;
    std::vector<int> progress; // percents; -1 for a failure report
    std::vector<int> boxes;    // string ids, 0 for a formatted text
    std::string boxTexts;      // the boxes' texts
    std::vector<int> waits;
    std::string password = "AB";
    int promptAnswer = 1;
    int prompts = 0;
    int confirm = IDYES;
    bool decode = true;
    // The uploaded image and, when decoded, the new program.
    std::vector<BYTE> settings, code, texts;
    std::unique_ptr<CZorelDoc> uploaded;

    void Log(const CString& text) override { log += text.ToUtf8(); }
    void Progress(int kind, int percent) override { progress.push_back(kind == kFailure ? -1 : percent); }
    int Box(int id, const CString& text, UINT style) override
    {
        boxes.push_back(id);
        boxTexts += text.ToUtf8() + "\n";
        return (style & MB_YESNO) ? confirm : IDOK;
    }
    int PromptPassword(BYTE pw[8]) override
    {
        // The bytes are written for answer 1 alone, and no more than eight of them. With "AB" just
        // pw[0] and pw[1] are set, and the other six keep what the caller put there.
        ++prompts;
        if (promptAnswer == 1)
            for (size_t i = 0; i < password.size() && i < 8; ++i)
                pw[i] = BYTE(password[i]);
        return promptAnswer;
    }
    void Delay(int ms) override
    {
        // Returns at once, so the 5000 and 2000 ms of a download cost the test no time. The wait
        // is recorded before the throw and shows up in waits either way.
        waits.push_back(ms);
        if (throwInDelay)
            AfxThrowMemoryException();
    }
    bool throwInDelay = false;
    BOOL OpenUploadedProgram(CZorelCoreRule& rule, CString* error) override
    {
        // The image is copied before the decoding is tried, so it can be inspected even when the
        // rebuild refuses it. A refused rebuild drops the new document again, which lets tests
        // read a null uploaded as no program opened.
        settings = rule.m_Settings;
        code = rule.m_Code;
        texts = rule.m_MsgText;
        if (!decode)
            return TRUE;
        uploaded = std::make_unique<CZorelDoc>();
        uploaded->OnNewDocument();
        UploadView view(uploaded.get());
        if (!RebuildFromImage(view, rule, error)) {
            uploaded.reset();
            return FALSE;
        }
        return TRUE;
    }
    bool Has(const char* text) const { return log.find(text) != std::string::npos; }
};

// The end frames of the emulator's log: their flags in order.
std::vector<int> EndFlags(const std::string& frames)
{
    std::vector<int> flags;
    // Matches requests with code 65 or 67, that is 101 or 103, the end frames of a download and an
    // upload. The last byte is captured: 6500000001 gives 1 for a transfer carried through,
    // 6500000000 gives 0 for one broken off.
    std::regex end(R"re("rx": "6[57]000000(0[01])")re");
    for (auto it = std::sregex_iterator(frames.begin(), frames.end(), end); it != std::sregex_iterator(); ++it)
        flags.push_back(std::stoi((*it)[1].str()));
    return flags;
}

// Gives the raw JSON text after the key, so a string keeps its quotes and has to be compared with
// "\"ok\"". The 4 in the offset covers the key's two quotes, the colon and the space. The value
// ends at the first comma, newline or brace, which makes this unfit for lists. A missing key gives
// an empty string.
std::string StateField(const ModuleEmulator& e, const std::string& key)
{
    std::ifstream f(e.Dir() + "/state.json");
    const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t at = s.find("\"" + key + "\": ");
    if (at == std::string::npos)
        return "";
    const size_t from = at + key.size() + 4;
    return s.substr(from, s.find_first_of(",\n}", from) - from);
}

enum class Link { Serial, Tcp };
enum class Op { Download, Upload, Clear };

class TransferTest : public DocTest {
protected:
    // A fixed clock for the program identifier, so that two compiles agree.
    void SetUp() override
    {
        CZorelCoreRule::SetClock([](SYSTEMTIME* st) { *st = SYSTEMTIME{2026, 12, 2, 15, 4, 5, 6, 0}; });
    }
    // The clock is a static setting of the class and would otherwise stay fixed for tests that run
    // later in the same process.
    void TearDown() override { CZorelCoreRule::SetClock({}); }

    // Two inputs through an AND and a timer to an output; on the newer
    // series two message texts and a logo; a password "AB".
    std::unique_ptr<CZorelDoc> Program(WORD machine, int texts)
    {
        auto doc = NewDoc(1, machine);
        auto* i1 = MakeBlock<CBlockIn>(600);
        auto* i2 = MakeBlock<CBlockIn>(600);
        doc->AddBlock(i1);
        doc->AddBlock(i2);
        CBlockObj* gate = Make(300);
        doc->AddBlock(gate);
        // Blocks are wired by number, not by pointer, and each number is read after AddBlock() has
        // taken the block into the document.
        gate->m_nSource[0] = i1->m_nNumber;
        gate->m_nSource[1] = i2->m_nNumber;
        CBlockObj* timer = Make(400);
        doc->AddBlock(timer);
        timer->m_nSource[0] = gate->m_nNumber;
        CBlockObj* q = Make(605);
        doc->AddBlock(q);
        q->m_nSource[0] = timer->m_nNumber;
        for (int i = 0; i < texts; ++i) {
            CBlockObj* t = Make(810);
            doc->AddBlock(t);
            t->m_nPar[15 + 3] = i; // its number
            // The text's own current time on its first line.
            auto* w = new CWidget(0, 0, 160, 37, 0x808080);
            w->m_nRow = 1, w->m_nCol = 1, w->m_nWidth = 8, w->m_nItem = 34, w->m_nKind = 0;
            w->m_pBlock = t, w->m_nBlockNumber = t->m_nNumber;
            static_cast<CBlockMSGTEXT*>(t)->GetWidgetVector(0).Add(w);
            t->m_nSource[0] = gate->m_nNumber;
        }
        if (texts)
            doc->m_Settings.LogoFile() = CString(QF_TEST_DATA) + u"/logo/pil.bmp";
        doc->m_strProgramPassword = u"AB";
        doc->UpdateCodeLengths();
        return doc;
    }
    static CBlockObj* Make(int type)
    {
        CBlockObj* b = CreateBlockOfClass(BlockClassNameOf(type), type);
        b->m_size = CSize(40, 40);
        return b;
    }

    // Runs one operation against the emulator over the link.
    int Run(ModuleEmulator& emulator, Link link, Op op, CZorelDoc* doc, TestSink& sink)
    {
        CModuleLink moduleLink(&sink);
        CTcpClientSocket socket;
        if (link == Link::Serial) {
            // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
            // stand in a function that returns int. After a failed opening the operation is
            // therefore still tried.
            EXPECT_TRUE(moduleLink.OpenSerialPort(CString(emulator.Path().c_str()), 1, 115200, 8, 0, 0));
        } else {
            EXPECT_TRUE(socket.Connect(INADDR_LOOPBACK, WORD(emulator.TcpPort()), 1000));
        }
        // A null socket selects the serial link. Link and socket are local, so each operation has
        // a connection of its own. Upload takes no document, which is why callers may pass null
        // for it, whereas a download reads the machine type through doc.
        CModuleTransfer transfer(moduleLink, sink, link == Link::Tcp ? &socket : nullptr);
        switch (op) {
        case Op::Download: return transfer.Download(doc, doc->m_Machine.MachineType);
        case Op::Upload: return transfer.Upload();
        case Op::Clear: return transfer.Clear(doc);
        }
        return -1;
    }

    static std::vector<BYTE> Bytes(const std::vector<BYTE>& v, size_t from, size_t count)
    {
        return std::vector<BYTE>(v.begin() + long(from), v.begin() + long(from + count));
    }
};

// The image the compiler makes for a program, as the download builds it.
struct Built {
    CZorelCoreRule rule;
    int texts = 0;
};

TEST_F(TransferTest, ProgramsTravelToTheModuleAndBackOnBothLinks)
{
    struct Case {
        Link link;
        WORD machine;
        int texts;
    } cases[] = {
        {Link::Serial, 0x5388, 2},
        {Link::Serial, 0x2188, 0},
        {Link::Tcp, 0x5388, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.link == Link::Tcp ? "tcp " : "serial ") << std::hex << c.machine);
        // The high byte of the machine word is the series: 0x5388 >> 8 is 0x53, written as 83, and
        // 0x2188 gives 33. Only machines below 0x5100 get an explicit version in their state.
        const std::string state = "{\"series\": " + std::to_string(c.machine >> 8) +
                                  (c.machine < 0x5100 ? ", \"version\": 45312}" : "}");
        auto emulator = std::make_unique<ModuleEmulator>(state, false);
        ASSERT_TRUE(emulator->Running());
        auto doc = Program(c.machine, c.texts);

        TestSink down;
        EXPECT_EQ(Run(*emulator, c.link, Op::Download, doc.get(), down), 1);
        EXPECT_TRUE(down.Has("DownLoad Starts...\n")) << down.log;
        EXPECT_TRUE(down.Has("DownLoad Succeeds\n")) << down.log;
        EXPECT_TRUE(down.boxes.empty());
        EXPECT_EQ(down.waits, (std::vector<int>{5000, 2000}));
        EXPECT_EQ(StateField(*emulator, "image_check"), "\"ok\"");
        EXPECT_EQ(EndFlags(emulator->Log()), std::vector<int>{1});
        // Progress: the byte position over the formula's total, to 100.
        CZorelCoreRule rule;
        int texts = 0;
        // The builder just compiles the image for comparison, so its link is never opened and its
        // messages go to a sink apart from the one being checked.
        CModuleLink unused(&down);
        TestSink quiet;
        CModuleTransfer builder(unused, quiet);
        ASSERT_TRUE(builder.BuildDownloadImage(doc.get(), rule, &texts));
        EXPECT_EQ(texts, c.texts);
        const int m = texts * 1280;
        const bool tcp = c.link == Link::Tcp;
        const int total = CModuleTransfer::DownloadTotal(tcp, rule.m_nCodeSize, m);
        std::vector<int> want{0};
        int pos = tcp ? 35 : 25;
        // Bytes of one exchange with 128 bytes of data. A serial write is a request of 137 and a
        // reply of 8, a serial read 8 and 133. TCP puts a 7-byte header in place of the address
        // and CRC: 141 + 12 = 153 for a write, 12 + 137 = 149 for a read. The start value, 25 or
        // 35, covers what was exchanged before the first piece.
        const int write = tcp ? 153 : 145, read = tcp ? 149 : 141;
        // The settings take 10240 bytes, or 80 pieces of 128, and the code and the texts of 1280
        // bytes each follow. With one piece of code and two texts that makes 80 + 1 + 20 = 101
        // pieces, first written and then read back for the comparison.
        const int area = 10240 + rule.m_nCodeSize;
        for (int i = 0; i < (area + m) / 128; ++i)
            want.push_back((pos += write) * 100 / total);
        for (int i = 0; i < (area + m) / 128; ++i)
            want.push_back((pos += read) * 100 / total);
        want.push_back(100);
        EXPECT_EQ(down.progress, want);
        // What remains is the end frame and its reply: 8 bytes each on the serial line, 12 each
        // over TCP. It gets no percentage of its own before the closing 100.
        EXPECT_EQ(pos + (tcp ? 24 : 16), total);

        // Back: the same bytes, also from a module restarted from its state.
        for (int round = 0; round < 2; ++round) {
            // The second round shows that the image survives a restart of the module and was not
            // just held in memory.
            if (round == 1)
                emulator->Restart();
            TestSink up;
            EXPECT_EQ(Run(*emulator, c.link, Op::Upload, nullptr, up), 1);
            EXPECT_EQ(up.prompts, 1);
            EXPECT_TRUE(up.Has("UpLoad Succeeds\n")) << up.log;
            EXPECT_TRUE(up.boxes.empty()) << up.log;
            EXPECT_EQ(up.settings, rule.m_Settings);
            EXPECT_EQ(up.code, rule.m_Code);
            EXPECT_EQ(up.texts, rule.m_MsgText);
            EXPECT_EQ(up.progress.back(), 100);
            if (c.texts) {
                // The logo file's LCD bytes travel in the header.
                EXPECT_EQ(Bytes(up.settings, 2, 960), ReadTestData("logo/pil.lcd"));
                EXPECT_EQ(up.settings[1022], 1);
            }
            {
                // Decoded into a program that compiles into the same image
                // and opens again once saved.
                ASSERT_TRUE(up.uploaded) << up.log;
                CZorelDoc reopened;
                EXPECT_NO_THROW(reopened.LoadProgram(up.uploaded->StoreProgram(), u"uploaded"));
                EXPECT_TRUE(up.Has("It's Drawing Blocks and Lines(if any)\nIt Draws completely!\n")) << up.log;
                CZorelCoreRule again;
                int n = 0;
                // This comparison relies on the fixed clock from SetUp(): the program identifier
                // comes from the time, and two compiles at different moments would not agree.
                ASSERT_TRUE(builder.BuildDownloadImage(up.uploaded.get(), again, &n)) << quiet.log;
                EXPECT_EQ(again.m_Code, rule.m_Code);
                // Starts at 1024, so the front of the settings, with the logo bytes at 2 to 961
                // and the byte at 1022, is not compared here. Each differing byte is reported
                // separately, which shows whether one field or a whole region went wrong.
                for (size_t k = 1024; k < 10240; ++k)
                    if (again.m_Settings[k] != rule.m_Settings[k])
                        ADD_FAILURE() << "settings byte " << k << ": " << int(again.m_Settings[k]) << " for "
                                      << int(rule.m_Settings[k]);
            }
        }
        if (tcp) {
            // Transaction ids count up from 1 on every connection.
            const std::string frames = emulator->Log();
            EXPECT_NE(frames.find("\"tid\": 1,"), std::string::npos);
        }
    }
}

TEST_F(TransferTest, ClearErasesProgramAndPassword)
{
    for (Link link : {Link::Serial, Link::Tcp}) {
        ModuleEmulator emulator("{}", false);
        ASSERT_TRUE(emulator.Running());
        auto doc = Program(0x5388, 1);
        TestSink down;
        ASSERT_EQ(Run(emulator, link, Op::Download, doc.get(), down), 1);
        ASSERT_TRUE(down.Has("DownLoad Succeeds")) << down.log;

        TestSink no;
        // Declining has to come before any request. The log's size is taken just before the call,
        // so even a harmless identity read would show.
        no.confirm = IDNO;
        const size_t before = emulator.Log().size();
        EXPECT_EQ(Run(emulator, link, Op::Clear, doc.get(), no), 0);
        EXPECT_EQ(emulator.Log().size(), before); // nothing sent

        TestSink clear;
        EXPECT_EQ(Run(emulator, link, Op::Clear, doc.get(), clear), 1);
        EXPECT_TRUE(clear.Has("Clear Program and Password Starts...\nClear Program and Password Succeeds\n"))
            << clear.log;
        EXPECT_EQ(clear.boxes, std::vector<int>{633});
        EXPECT_EQ(clear.waits, std::vector<int>{2000});
        EXPECT_EQ(clear.progress.back(), 100);
        EXPECT_EQ(StateField(emulator, "image_check"), "\"cleared\"");

        // With the password erased there is none to ask for, hence no prompt. An empty module is
        // not a failure of the transfer: the upload returns 1 and shows box 596 where the failing
        // uploads show 595.
        TestSink up;
        EXPECT_EQ(Run(emulator, link, Op::Upload, nullptr, up), 1);
        EXPECT_EQ(up.prompts, 0);
        EXPECT_TRUE(up.Has("RTU Function Code 102->No program!\nUpLoad Aborts\n")) << up.log;
        EXPECT_EQ(up.boxes, std::vector<int>{596});
        EXPECT_FALSE(up.uploaded);
    }
}

TEST_F(TransferTest, AFaultOfTheLibraryEndsTheDownloadAsFailed)
{
    for (Link link : {Link::Serial, Link::Tcp}) {
        ModuleEmulator emulator("{}", false);
        ASSERT_TRUE(emulator.Running());
        auto doc = Program(0x5388, 0);
        TestSink sink;
        // The exception rises out of the sink in the middle of Download(), which has to catch it
        // and turn it into an ordinary failure: result 0, a closing -1 and box 594. If it escaped,
        // the user would be left with a bar that never closes.
        sink.throwInDelay = true; // in the wait before the read-back
        EXPECT_EQ(Run(emulator, link, Op::Download, doc.get(), sink), 0);
        EXPECT_EQ(sink.progress.back(), -1);
        EXPECT_EQ(sink.boxes, std::vector<int>{594});
        EXPECT_FALSE(sink.Has("Succeeds"));
    }
}

TEST_F(TransferTest, AProgramTheCompileRefusesIsToldWithItsReason)
{
    auto doc = Program(0x5388, 1);
    for (CObject* o : doc->m_blockList)
        if (static_cast<CBlockObj*>(o)->m_nType == 810)
            static_cast<CBlockObj*>(o)->m_nPar[15 + 3] = -1; // placed, never numbered
    TestSink sink;
    // The link is never opened. That is enough, because the compile comes before the first request
    // and its refusal ends the download there.
    CModuleLink link(&sink);
    CModuleTransfer transfer(link, sink);
    EXPECT_EQ(transfer.Download(doc.get(), doc->m_Machine.MachineType), 0);
    // The reason in a box instead of "Internal error"; nothing was sent.
    EXPECT_EQ(sink.boxes, std::vector<int>{0});
    EXPECT_NE(sink.boxTexts.find(": a message text without a number"), std::string::npos) << sink.boxTexts;
    EXPECT_TRUE(sink.progress.empty());
}

// Runs a command and gives its standard output.
std::string Output(const std::string& command)
{
    // Stays empty when the command prints nothing, which is what the check for malformed packets
    // expects.
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// dumpcap on the loopback, its capture written into a pipe (flushed packet
// by packet) that a thread copies: a marker datagram, sent to a port of the
// test's own, shows in the stream once the capture filter is in place, and
// one sent after the exchange shows that every packet before it was taken.
class LoopbackCapture {
public:
    explicit LoopbackCapture(int tcpPort)
    {
        m_udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        // The port is left at 0, so the system picks a free one, and getsockname() then stores it
        // in m_to. The socket thus sends its markers to itself. An early return from here on
        // leaves m_pid at -1, which makes Mark() give up at once.
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (m_udp < 0 || bind(m_udp, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(m_udp, reinterpret_cast<sockaddr*>(&m_to), &size) != 0)
            return;
        int out[2];
        // Close-on-exec keeps both pipe ends and the socket out of dumpcap. The copy that dup2()
        // makes on descriptor 1 does not inherit the flag and stays open across execl().
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        // Put together before the fork, so that the child has no string to allocate. Between
        // fork() and execl() it makes system calls only, as the parent's other threads, and any
        // locks they held, do not carry on in it.
        const std::string filter =
            "tcp port " + std::to_string(tcpPort) + " or udp port " + std::to_string(ntohs(m_to.sin_port));
        m_pid = fork();
        if (m_pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(out[1], 1);
            dup2(null, 2);
            execl("/usr/bin/dumpcap", "dumpcap", "-q", "-i", "lo", "-f", filter.c_str(), "-w", "-",
                  static_cast<char*>(nullptr));
            // Reached when dumpcap could not be started. _exit() skips the exit handlers and
            // stream buffers copied from the test process, which exit() would run a second time.
            _exit(127);
        }
        // The parent must give up its write end. While it is open the pipe never reports its end,
        // and the join in Stop() would wait for ever.
        close(out[1]);
        // Started in the constructor's body, when the mutex, the condition and the buffer declared
        // after m_reader already exist. A read interrupted by a signal appends nothing and the
        // loop goes on; the end of the pipe ends the thread.
        m_reader = std::thread([this, in = out[0]] {
            char buf[65536];
            ssize_t n;
            while ((n = read(in, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_data.append(buf, size_t(std::max<ssize_t>(n, 0)));
                m_changed.notify_all();
            }
            close(in);
        });
    }
    ~LoopbackCapture() { Stop(); }

    // Sends the marker, again every 50 ms, until the capture holds it; false
    // when it does not within 30 s.
    bool Mark(const std::string& marker)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The lock guards m_data against the reader and is given up only inside wait_for(), which
        // is when new bytes can be appended. The marker is sent again on each round because a
        // datagram that passes before the filter is in place is not captured.
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_data.find(marker) == std::string::npos) {
            if (m_pid <= 0 || std::chrono::steady_clock::now() >= end)
                return false;
            sendto(m_udp, marker.data(), marker.size(), 0, reinterpret_cast<const sockaddr*>(&m_to), sizeof m_to);
            m_changed.wait_for(lock, std::chrono::milliseconds(50),
                               [&] { return m_data.find(marker) != std::string::npos; });
        }
        return true;
    }

    // Ends dumpcap and writes the whole capture to path.
    bool Save(const std::string& path)
    {
        // Has to come first: once Stop() has joined the reader, m_data is complete and can be read
        // without the lock. The temporary stream closes at the end of its statement, so the file
        // is whole when tshark opens it.
        Stop();
        std::ofstream(path, std::ios::binary) << m_data;
        return !m_data.empty();
    }

private:
    void Stop()
    {
        // The order matters. dumpcap is ended and waited for, its exit closes the pipe, and only
        // then can the reader finish and be joined. Each step marks itself as done, so the
        // destructor may call this again after Save().
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        if (m_reader.joinable())
            m_reader.join();
        if (m_udp >= 0)
            close(m_udp);
        m_udp = -1;
    }

    int m_udp = -1;
    sockaddr_in m_to{};
    pid_t m_pid = -1;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_data;
};

TEST_F(TransferTest, ADownloadOverModbusTcpDecodesInWiresharksDissector)
{
    if (access("/usr/bin/dumpcap", X_OK) != 0 || access("/usr/bin/tshark", X_OK) != 0)
        GTEST_SKIP() << "tshark is not installed (scripts/deps.sh installs it)";
    ModuleEmulator emulator("{}", false);
    ASSERT_TRUE(emulator.Running());
    const std::string port = std::to_string(emulator.TcpPort());
    const std::string capture = emulator.Dir() + "/download.pcapng";
    LoopbackCapture dumpcap(emulator.TcpPort());
    // Waits until the filter takes packets. Without it the first frames of the download could be
    // missed, and the ids would not start at 1.
    ASSERT_TRUE(dumpcap.Mark("capture filter in place"));
    auto doc = Program(0x5388, 2);
    TestSink sink;
    EXPECT_EQ(Run(emulator, Link::Tcp, Op::Download, doc.get(), sink), 1);
    ASSERT_TRUE(dumpcap.Mark("download captured"));
    ASSERT_TRUE(dumpcap.Save(capture));
    ASSERT_TRUE(sink.Has("DownLoad Succeeds")) << sink.log;

    // The emulator's port is not the one registered for Modbus, so tshark has to be told to decode
    // it as mbtcp.
    const std::string tshark = "/usr/bin/tshark -r '" + capture + "' -d tcp.port==" + port + ",mbtcp ";
    // The capture also holds the marker datagrams, which the last condition keeps out of the
    // result. An empty output means that no remaining packet is malformed or carries an expert
    // note of error level.
    EXPECT_EQ(Output(tshark + "-Y '(_ws.malformed || _ws.expert.severity >= error) && !udp' 2>/dev/null"), "");
    // Every request and reply is a Modbus/TCP frame; the requests' ids count up from 1.
    std::vector<int> requests;
    // Filtering on the destination port keeps the requests and drops the replies, which repeat the
    // same ids.
    std::istringstream ids(Output(tshark + "-Y 'mbtcp && tcp.dstport==" + port + "' -T fields -e mbtcp.trans_id 2>/dev/null"));
    for (std::string line; std::getline(ids, line);)
        requests.push_back(std::stoi(line));
    ASSERT_FALSE(requests.empty());
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i], int(i) + 1);
    // Identity, mode, start, 2 x (80 settings + 1 code + 20 text frames), end.
    EXPECT_EQ(requests.size(), 206u);
}

// Every fault the emulator can play, on the links where it applies: the
// lines, boxes and end frames the user and the module see, and never a
// success where the module did not take the program.
TEST_F(TransferTest, FaultsEndAsTheUserIsTold)
{
    // Describes a module that already holds a program: 5248 registers are 10496 bytes, or 82
    // pieces of 128, and 640 registers are one text of 1280 bytes. Both fragments end in a comma
    // so that further members can follow.
    const std::string stored = R"("program_registers": 5248, "message_registers": 640, )";
    const std::string locked = stored + R"("password": [66, 65, 255, 255, 255, 255, 255, 255], )";
    struct Case {
        const char* name;
        std::string state; // the emulator's state file
        Op op;
        int links;         // 1 serial, 2 TCP
        // Compared for uploads only; a download is judged by its log, boxes and end frames.
        int result;
        std::vector<const char*> lines;
        std::vector<int> boxes;
        // Empty when the module got no end frame at all, 0 when the transfer was broken off, 1
        // when it was carried through. The refused images of the old memory card have 1, since
        // there the reading itself succeeded.
        std::vector<int> endFlags;
        const char* prompt = "AB"; // null: Cancel
        const char* boxText = "";  // what the boxes say, among their texts
    };
    // The read-back addresses pick the region that differs. The settings start at 35840 and take
    // 5120 registers, so 35940 lies in them and 40963 is register 3 of the code at 40960. Texts
    // count from 0 with 640 registers each: 3 falls in the first, where it is reported as byte 6,
    // and 645 in the second. Three exchanges precede the image, so a fault on the fifth hits its
    // second piece.
    const std::vector<Case> cases = {
        {"normal mode", R"("initial_mode": 1)", Op::Download, 3, 1,
         {"Initial Mode Setting Error!\nDownLoad Suspend!\n"}, {631, 594}, {}},
        {"older module", R"("faults": {"older_module": true})", Op::Download, 1, 1, {"DownLoad Succeeds\n"}, {},
         {1}},
        {"older module over TCP", R"("faults": {"older_module": true})", Op::Download, 2, 1,
         {"Get Initial Mode->Exception Error", "DownLoad Suspend!\n"}, {631, 594}, {}},
        {"wrong series", R"("faults": {"wrong_series": 82})", Op::Download, 3, 1,
         {"Machine type mismatch Error!\nDownLoad Suspend!\n"}, {631, 594}, {}},
        {"wrong version", R"("faults": {"wrong_version": 49152})", Op::Download, 1, 1,
         {"RTU Function Code 100(0x64) Error->", "DownLoad Fails\n"}, {594}, {0}},
        {"wrong version over TCP", R"("faults": {"wrong_version": 49152})", Op::Download, 2, 1,
         {"Modbus TCP Function Code 100(0x64) Error->", "DownLoad Fails\nDownLoad Suspend!\n"}, {631, 594}, {0}},
        {"old memory card", R"("faults": {"memory_card": "old"})", Op::Download, 1, 1,
         {"RTU Function Code 100(0x64) Error->", "DownLoad Fails\n"}, {594}, {0}},
        {"new memory card", R"("faults": {"memory_card": "new"})", Op::Download, 3, 1, {"DownLoad Succeeds\n"}, {},
         {1}},
        {"first write late", R"("faults": {"delay_first_area_write": {"address": 35840, "ms": 5000}})",
         Op::Download, 1, 1, {"DownLoad Succeeds\n"}, {}, {1}},
        {"later write late", R"("faults": {"delay_nth": {"n": 5, "ms": 3300}})", Op::Download, 1, 1,
         {"Time Out!", "Write Data Error!\n", "DownLoad Fails\nDownLoad Suspend!\n"}, {631, 594}, {0}},
        {"later write late over TCP", R"("faults": {"delay_nth": {"n": 5, "ms": 3300}})", Op::Download, 2, 1,
         {"Download Writing->Connection Error(Receive)", "wanna receive 12 bytes, but receive 0 bytes",
          "Write Data Error!\nDownLoad Suspend!\n"}, {631, 594}, {}},
        {"later read late over TCP", stored + R"("faults": {"delay_nth": {"n": 5, "ms": 3300}})", Op::Upload, 2, 0,
         {"Upload Data->Connection Error(Receive)", "wanna receive 137 bytes, but receive 0 bytes",
          "Read Data Error!\nUpLoad Suspend!\n"}, {631, 595}, {}},
        {"settings differ", R"("faults": {"readback_mismatch": 35940})", Op::Download, 3, 1,
         {"PC and Device Data Mismatch!\nVerify Data Error!\n", "DownLoad Fails\n"}, {594}, {0}},
        {"code differs", R"("faults": {"readback_mismatch": 40963})", Op::Download, 3, 1,
         {"PC and Device Data Mismatch!\nVerify Data Error!\n", "DownLoad Fails\n"}, {594}, {0}},
        {"text 1 differs", R"("faults": {"readback_mismatch": 3})", Op::Download, 3, 1,
         {"Data mismatch! The Block data's [6]th byte not match",
          "Message Text : PC and Device Data Mismatch!\nVerify Message Texts Data Error!\n", "DownLoad Fails\n"},
         {594}, {0}},
        {"text 2 differs", R"("faults": {"readback_mismatch": 645})", Op::Download, 3, 1,
         {"\nMessage Text : PC and Device Data Mismatch!\nVerify Message Texts Data Error!\n", "DownLoad Fails\n"},
         {594}, {0}},
        {"bad CRC", R"("faults": {"bad_crc_every": 5})", Op::Download, 1, 1,
         {"Check Sum Error!\nWrite Data Error!\nDownLoad Suspend!\n"}, {631, 594}, {}},
        {"exception 4 to writes", R"("faults": {"exception": {"code": 16, "exception": 4}})", Op::Download, 3, 1,
         {"Download Writing->Exception Error : No=4->SLAVE DEVICE FAILURE\nWrite Data Error!\n", "DownLoad Fails\n",
          "DownLoad Suspend!\n"}, {631, 594}, {0}},
        {"drops", R"("faults": {"drop_every": 5})", Op::Download, 1, 1,
         {"Time Out!", "Write Data Error!\n", "DownLoad Fails\nDownLoad Suspend!\n"}, {631, 594}, {0}},
        {"busy once", R"("faults": {"busy": 1})", Op::Download, 1, 1, {"DownLoad Succeeds\n"}, {}, {1}},
        {"length 100", stored + R"("faults": {"reported_length": 100})", Op::Upload, 3, 0,
         {"RTU Function Code 102->Invalid password Error!\nUpLoad Aborts\n"}, {631, 595}, {0}},
        {"length 64", stored + R"("faults": {"reported_length": 64})", Op::Upload, 3, 0,
         {"RTU Function Code 102->Invalid password Error!\nUpLoad Aborts\n"}, {631, 595}, {0}},
        {"length 17472", stored + R"("faults": {"reported_length": 17472})", Op::Upload, 3, 0,
         {"RTU Function Code 102->Invalid password Error!\nUpLoad Aborts\n"}, {631, 595}, {0}},
        {"old memory card upload, image refused", stored + R"("faults": {"memory_card": "old"})", Op::Upload, 1, 0,
         {"UpLoad Starts...\n", "names no series\nUpLoad Fails\n"}, {595}, {1}, "AB",
         "Upload Device->PC failed!\nregion M1, byte 1: series byte 0x00 names no series\n"},
        // Reply 86 is the end frame's (three before the image, 82 pieces of it):
        // the read is not known whole, so the refusal asks about the cable.
        {"old memory card upload, image refused, end reply damaged",
         stored + R"("faults": {"memory_card": "old", "bad_crc_every": 86})", Op::Upload, 1, 0,
         {"UpLoad Starts...\n", "RTU Function Code 103 Error!\n", "names no series\n"}, {631, 595}, {1}},
        {"short start reply", stored + R"("faults": {"short_start": true})", Op::Upload, 1, 0,
         {"Time Out!", "UpLoad Aborts\nUpLoad Suspend!\n"}, {631, 595}, {0}},
        {"wrong password", locked + R"("series": 83)", Op::Upload, 3, 0, {"UpLoad Fails\n"}, {615}, {0}, "XY"},
        {"password cancelled", locked + R"("series": 83)", Op::Upload, 3, 1, {"UpLoad Fails\n"}, {}, {0}, nullptr},
        {"empty module", R"("series": 83)", Op::Upload, 3, 1, {"No program!\nUpLoad Aborts\n"}, {596}, {0}},
    };
    for (const Case& c : cases) {
        for (Link link : {Link::Serial, Link::Tcp}) {
            if (!(c.links & (link == Link::Serial ? 1 : 2)))
                continue;
            SCOPED_TRACE(testing::Message() << c.name << (link == Link::Tcp ? " over TCP" : ""));
            std::string state = "{" + c.state;
            // A fragment may end in a comma and a space, which JSON does not allow before the
            // closing brace.
            while (!state.empty() && (state.back() == ' ' || state.back() == ','))
                state.pop_back();
            // A fresh emulator for each case and link, so that faults counted by replies, such as
            // every fifth or the 86th, start from the same point.
            ModuleEmulator emulator(state + "}", false);
            ASSERT_TRUE(emulator.Running());
            auto doc = Program(0x5388, 2);
            TestSink sink;
            sink.password = c.prompt ? c.prompt : "";
            sink.promptAnswer = c.prompt ? 1 : 2;
            const ULONGLONG start = GetTickCount64();
            const int result = Run(emulator, link, c.op, doc.get(), sink);
            // Bounds the real time spent in timeouts and repeats. The sink's waits do not count,
            // because they return at once.
            EXPECT_LT(GetTickCount64() - start, 20000u);
            if (c.op == Op::Upload) {
                EXPECT_EQ(result, c.result) << sink.log;
            }
            size_t at = 0;
            for (const char* line : c.lines) {
                // The search goes on from the start of the line found before, so the texts must
                // appear in the table's order but may overlap. After a miss the position stays,
                // and the remaining lines are still looked for.
                const size_t found = sink.log.find(line, at);
                EXPECT_NE(found, std::string::npos) << line << " in\n" << sink.log;
                if (found != std::string::npos)
                    at = found;
            }
            // The central promise to the user: the word of success may appear only when the module
            // was sent a single end frame, with flag 1.
            EXPECT_FALSE(sink.Has("Succeeds") && c.endFlags != std::vector<int>{1}) << sink.log;
            // A failure's box never follows a success in the log, and a late
            // reply never passes for the end frame's.
            EXPECT_FALSE(sink.Has("Succeeds") && !c.boxes.empty()) << sink.log;
            EXPECT_FALSE(sink.Has("101(0x65) Error!")) << sink.log;
            // Nothing is drawn, so nothing is said about drawing.
            EXPECT_FALSE(sink.Has("Drawing")) << sink.log;
            EXPECT_EQ(sink.boxes, c.boxes) << sink.log;
            EXPECT_NE(sink.boxTexts.find(c.boxText), std::string::npos) << sink.boxTexts;
            // A late reply may keep the module from the end frame for a moment.
            emulator.WaitForLog([&](const std::string& log) { return EndFlags(log).size() >= c.endFlags.size(); },
                                20000);
            // The wait above ends as soon as enough end frames are there; this exact comparison
            // then also catches one too many or a wrong flag.
            EXPECT_EQ(EndFlags(emulator.Log()), c.endFlags) << sink.log;
            EXPECT_FALSE(sink.uploaded);
            // Rows with flag 1 are left out, as they include the downloads that succeed. In the
            // others the last progress report has to be a failure, so the bar does not stay at a
            // percentage.
            if (c.endFlags != std::vector<int>{1}) {
                EXPECT_EQ(sink.progress.back(), -1) << sink.log;
            }
        }
    }
}

} // namespace
