// The editor started with each of the two largest programs, as its command
// line opens one, up to its first paint: the application object, the main
// frame with its bars and palette, the file read, and the whole window drawn
// offscreen at 1920 x 1080, as a share of the half second a start may take.
// Qt's own start (the platform, the fonts) is made once before and is not
// counted: the program timed on an X server from exec to its window adds it.
#include "app/appglobals.h"
#include "app/mainfrm.h"
#include "app/zorelapp.h"
#include "bench_gui.h"
#include "largest_image_program.h"
#include "platform/file.h"
#include "platform/msgsink.h"
#include "platform/ui/app.h"

#include <QCoreApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

// A configuration folder of the benchmark's own, so that the recent-file
// list and the settings of the user stay as they are.
class PrivateConfig {
public:
    PrivateConfig()
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old;
        std::string pattern = "/tmp/qf-bench-config-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_dir = pattern;
        ::setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
    }
    ~PrivateConfig()
    {
        if (m_old.empty())
            ::unsetenv("XDG_CONFIG_HOME");
        else
            ::setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::string m_old, m_dir;
};

CString WriteProgram(CPrivateTempFolder& folder, const char16_t* name, CZorelDoc& doc)
{
    const std::vector<BYTE> bytes = doc.StoreProgram();
    const CString path = folder.FilePath(name);
    WriteFileAtomically(path, bytes.data(), bytes.size());
    return path;
}

void StartUp(benchmark::State& state, const CString& path)
{
    EnsureGuiApplication();
    AfxInitQtEnvironment(); // the program's fonts, as its start sets them
    PrivateConfig config;
    CRecordingMessageSink boxes;
    CScopedMessageSink scope(&boxes);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto app = std::make_unique<CZorelApp>();
        app->m_arguments = {path};
        if (!app->InitInstance()) {
            state.SkipWithError("the program did not start");
            return;
        }
        QWidget* window = app->GetMainFrame()->GetWidget();
        window->resize(1920, 1080);
        benchmark::DoNotOptimize(window->grab());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

        // What the start left for later runs before the program closes.
        QCoreApplication::processEvents();
        app->CloseAllDocuments(TRUE);
        if (CWnd* main = app->m_pMainWnd; main && main->GetSafeHwnd())
            main->DestroyWindow();
        app->m_pMainWnd = nullptr;
        app->ExitInstance();
        app.reset();
        QCoreApplication::processEvents();
    }
    state.counters["x_half_second"] = seconds / static_cast<double>(state.iterations()) / 0.5;
    state.counters["message_boxes"] = static_cast<double>(boxes.Boxes().size());
}

// Each program is written to its file once in a run.
using ProgramMaker = std::unique_ptr<CZorelDoc> (*)();

void BM_StartUp(benchmark::State& state, const char16_t* name, ProgramMaker make)
{
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    static CPrivateTempFolder folder("qf-bench-start");
    static std::map<std::u16string, CString> files;
    auto [file, fresh] = files.try_emplace(name);
    if (fresh)
        file->second = WriteProgram(folder, name, *make());
    StartUp(state, file->second);
}
BENCHMARK_CAPTURE(BM_StartUp, WithLargestProgram, u"largest.qfb", &WiredLargestProgram)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_StartUp, WithLargestImageProgram, u"largest_image.qfb", +[] { return LargestImageProgram(); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
