// The diagram clipboard between processes on a private Xvfb: xclip in another
// process reads exactly the bytes Copy wrote under the program's MIME types;
// garbage, truncated and empty clips that xclip puts there, and clips whose
// block has no size or a negative one, are refused with a message and leave
// the program as it was; another running instance's copy
// pastes here. Skipped when no X server or no xclip is there.
#include "editor/clipdata.h"
#include "editor_fixture.h"
#include "invariants.h"
#include "support/private_x.h"
#include "platform/clipboard.h"
#include "platform/file.h"
#include "platform/ui/qtclipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Mime(UINT format) { return CQtClipboard::MimeTypeOf(format).ToUtf8(); }

bool WaitFor(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Runs a program with bytes on its standard input and gives what it wrote,
// serving the X server meanwhile (the program may ask us for the clipboard).
int RunProgram(const std::vector<std::string>& args, const std::vector<BYTE>& input, std::vector<BYTE>* output)
{
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    if (!input.empty())
        (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    int status = 0;
    for (;;) {
        BYTE buf[4096];
        const ssize_t n = ::read(out[0], buf, sizeof(buf));
        if (n > 0) {
            if (output)
                output->insert(output->end(), buf, buf + n);
            continue;
        }
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            while (::read(out[0], buf, sizeof(buf)) > 0) {
            }
            break;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ::close(out[0]);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ClipboardOnX : public EditorTest {
protected:
    // Input 100 -> AND 9000, wired on the pins.
    std::unique_ptr<CZorelDoc> Program()
    {
        auto doc = NewDoc();
        doc->m_rectDiagram = CRect(0, 0, 800, 600);
        auto* in = Place(doc.get(), new CBlockIn(600), 100, 40, 100);
        auto* gate = Place(doc.get(), new CBlockLogic(300), 9000, 120, 100, 40);
        TestView wiring(doc.get());
        CRect a, b;
        doc->GetPinPoint(&a, gate, 0);
        doc->GetPinPoint(&b, in, BLOCK_FIRST_OUTPUT);
        wiring.CreateConnection(a.CenterPoint().x, a.CenterPoint().y, gate, 0, b.CenterPoint().x, b.CenterPoint().y,
                                in, BLOCK_FIRST_OUTPUT);
        return doc;
    }
    CRecordingMessageSink boxes;
    CScopedMessageSink boxScope{&boxes};
};

std::vector<BYTE> ReadAll(const char* path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(f), {});
}

} // namespace

// ---- run by the parent on the X server it started

TEST_F(ClipboardOnX, DISABLED_XclipReadsExactlyWhatCopyWrote)
{
    ASSERT_EQ(AfxGetClipboard(), &QtClipboard());
    auto doc = Program();
    TestView view(doc.get());
    view.SelectAll();
    ASSERT_TRUE(view.CopySelection());
    const std::vector<BYTE> clip = WriteClip(view.m_selBlocks, view.m_selLines, view.m_selComments);
    const std::vector<BYTE> record = WriteClipSource(ClipSourceOf(doc.get(), view.m_selBlocks));

    // The claim on the clipboard reaches the server with the next flush of
    // this process, which may come after xclip asked.
    const auto read = [](UINT format) {
        std::vector<BYTE> got;
        for (int tries = 0; tries < 50 && got.empty(); ++tries) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            RunProgram({"xclip", "-selection", "clipboard", "-t", Mime(format), "-o"}, {}, &got);
        }
        return got;
    };
    EXPECT_EQ(read(DiagramClipFormat()), clip);
    EXPECT_EQ(read(ClipSourceFormat()), record);
}

TEST_F(ClipboardOnX, DISABLED_DamagedClipsPutByXclipAreRefused)
{
    auto source = Program();
    TestView from(source.get());
    from.SelectAll();
    ASSERT_TRUE(from.CopySelection());
    const std::vector<BYTE> good = WriteClip(from.m_selBlocks, from.m_selLines, from.m_selComments);
    // The program copied with its gate of another size.
    const auto gateSized = [this](CSize size) {
        auto program = Program();
        program->GetBlockByNumber(9000)->m_size = size;
        TestView view(program.get());
        view.SelectAll();
        return WriteClip(view.m_selBlocks, view.m_selLines, view.m_selComments);
    };
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"gate of negative size", gateSized(CSize(-100, -100))},
        {"gate reaching 1,900,000 units up", gateSized(CSize(25, -1900000))},
        {"gate of no size", gateSized(CSize(0, 0))},
        {"garbage", std::vector<BYTE>(500, 0x5A)},
        {"truncated", std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(good.size() / 3))},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = Program();
        TestView into(target.get());
        into.SelectBlock(target->GetBlockByNumber(9000));
        const std::vector<BYTE> program = target->StoreProgram();
        ASSERT_EQ(RunProgram({"xclip", "-i", "-selection", "clipboard", "-t", Mime(DiagramClipFormat())}, c.bytes, nullptr), 0);
        // xclip stays behind as the owner; wait until this process sees its offer.
        ASSERT_TRUE(WaitFor([] {
            return AfxGetClipboard()->IsFormatAvailable(DiagramClipFormat()) &&
                   !AfxGetClipboard()->IsFormatAvailable(ClipSourceFormat());
        }));
        boxes.Clear();
        EXPECT_FALSE(into.PasteFromClipboard());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, MB_ICONERROR);
        EXPECT_EQ(target->StoreProgram(), program);
        ASSERT_EQ(into.m_selBlocks.GetCount(), 1);
        EXPECT_EQ(into.m_selBlocks.GetHead(), target->GetBlockByNumber(9000));
    }
}

TEST_F(ClipboardOnX, DISABLED_AnotherInstancesCopyPastesHereAndItsDamagedCopyDoesNot)
{
    auto source = Program();
    TestView from(source.get());
    from.SelectAll();
    const std::vector<BYTE> clip = WriteClip(from.m_selBlocks, from.m_selLines, from.m_selComments);
    const std::vector<BYTE> record = WriteClipSource(ClipSourceOf(source.get(), from.m_selBlocks));
    CPrivateTempFolder folder("xclipoffer");
    const std::string clipPath = folder.FilePath(u"clip").ToUtf8(), recordPath = folder.FilePath(u"record").ToUtf8();

    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "whole");
        std::ofstream(clipPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(clip.data()), static_cast<std::streamsize>(damaged ? clip.size() - 9 : clip.size()));
        std::ofstream(recordPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
        // The other instance offers both formats until it loses the clipboard.
        const pid_t other = ::fork();
        if (other == 0) {
            ::setenv("QF_OFFER_CLIP", clipPath.c_str(), 1);
            ::setenv("QF_OFFER_RECORD", recordPath.c_str(), 1);
            ::execl("/proc/self/exe", "editor_tests", "--gtest_also_run_disabled_tests",
                    "--gtest_filter=ClipboardOnX.DISABLED_OfferTheFilesUntilTheClipboardIsTaken",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_TRUE(WaitFor([] { return AfxGetClipboard()->IsFormatAvailable(ClipSourceFormat()); }));
        auto target = NewDoc();
        TestView into(target.get());
        boxes.Clear();
        const std::vector<BYTE> program = target->StoreProgram();
        if (damaged) {
            EXPECT_FALSE(into.PasteFromClipboard());
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(target->StoreProgram(), program);
        } else {
            EXPECT_TRUE(into.PasteFromClipboard());
            EXPECT_EQ(target->m_blockList.GetCount(), 2);
            EXPECT_EQ(target->m_lineList.GetCount(), 1);
            EXPECT_TRUE(CheckDocumentInvariants(target.get(), &into).empty());
        }
        // Taking the clipboard ends the other instance. (xclip takes it with a
        // fresh server time; this process has seen no input that gives one.)
        ASSERT_EQ(RunProgram({"xclip", "-i", "-selection", "clipboard"}, {'x'}, nullptr), 0);
        int status = 0;
        bool ended = false;
        ASSERT_TRUE(WaitFor([&] { return ended = ended || ::waitpid(other, &status, WNOHANG) == other; }, 15000));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

TEST_F(ClipboardOnX, DISABLED_OfferTheFilesUntilTheClipboardIsTaken)
{
    const char* clipPath = std::getenv("QF_OFFER_CLIP");
    const char* recordPath = std::getenv("QF_OFFER_RECORD");
    ASSERT_TRUE(clipPath && recordPath);
    ASSERT_TRUE(AfxGetClipboard()->SetItems({{DiagramClipFormat(), ReadAll(clipPath)},
                                             {ClipSourceFormat(), ReadAll(recordPath)}}));
    QClipboard* cb = QApplication::clipboard();
    ASSERT_TRUE(cb->ownsClipboard());
    EXPECT_TRUE(WaitFor([cb] { return !cb->ownsClipboard(); }, 12000));
}

// ---- the parent

TEST(ClipboardBetweenProcesses, CopyAndPasteThroughAPrivateXServer)
{
    const PrivateXRun run = RunTestsOnPrivateX(
        "editor_tests",
        "ClipboardOnX.DISABLED_XclipReadsExactlyWhatCopyWrote:ClipboardOnX.DISABLED_"
        "DamagedClipsPutByXclipAreRefused:ClipboardOnX.DISABLED_AnotherInstancesCopyPastesHereAndItsDamagedCopyDoesNot",
        {{"QF_EDITOR_ON_X", "1"}});
    if (!run.skipReason.empty())
        GTEST_SKIP() << run.skipReason;
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << "the clipboard checks on the X server failed (see their output above)";
}
