// Headless control tests: the platform plugin is chosen before Qt starts, and
// the glibc locales of the tables are built once into a private folder.
#include "platform/ui/app.h"

#include "controls_test_env.h"

#include "platform/ui/resource.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
void Quiet(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (msg.startsWith(QStringLiteral("This plugin does not support")))
        return;
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
}

std::string g_localeDir;
bool g_built[2] = {false, false};

// localedef -i <name> -f UTF-8 <dir>/<name>.UTF-8, without a shell.
bool BuildLocale(const char* name)
{
    const std::string out = g_localeDir + "/" + name + ".UTF-8";
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execlp("localedef", "localedef", "-i", name, "-f", "UTF-8", out.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return false;
    // localedef warns with status 1 but still writes the locale.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 && std::filesystem::exists(out + "/LC_NUMERIC");
}

class LocaleFolder : public ::testing::Environment {
public:
    ~LocaleFolder() override
    {
        if (!g_localeDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(g_localeDir, ec);
        }
    }
};
} // namespace

const std::vector<TestLocale>& TestLocales()
{
    static const std::vector<TestLocale> locales = {
        {"", u'.', u','},
        {"de_DE.UTF-8", u',', u'.'},
        {"fr_FR.UTF-8", u',', u'\u202F'},
    };
    return locales;
}

bool UseLocale(const TestLocale& l)
{
    if (!*l.name) {
        UseCLocale();
        return true;
    }
    // Built on first use, so tests that need no locale do not wait for localedef.
    static const bool tried = [] {
        char dir[] = "/tmp/qf-locales-XXXXXX";
        if (!::mkdtemp(dir))
            return true;
        g_localeDir = dir;
        g_built[0] = BuildLocale("de_DE");
        g_built[1] = BuildLocale("fr_FR");
        ::setenv("LOCPATH", dir, 1);
        return true;
    }();
    (void)tried;
    const int i = std::string(l.name).rfind("de_", 0) == 0 ? 0 : 1;
    if (!g_built[i])
        return false;
    return std::setlocale(LC_ALL, l.name) != nullptr;
}

void UseCLocale() { std::setlocale(LC_ALL, "C"); }

const CIconHandle* TestIcon()
{
    static const QByteArray png = [] {
        QImage img(32, 32, QImage::Format_ARGB32);
        img.fill(QColor(30, 90, 200));
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return bytes;
    }();
    static const bool registered = [] {
        AfxRegisterImage(kImageIcon, kTestIcon, reinterpret_cast<const BYTE*>(png.constData()),
                         static_cast<size_t>(png.size()));
        return true;
    }();
    (void)registered;
    return AfxGetApp()->LoadIcon(kTestIcon);
}

int main(int argc, char** argv)
{
    qInstallMessageHandler(Quiet);
    // The clipboard checks run a child of this binary on an X server of their own.
    if (!std::getenv("QF_CONTROLS_ON_X"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        static char runtime[] = "/tmp/controls-tests-XXXXXX";
        if (::mkdtemp(runtime))
            ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new LocaleFolder);
    QfApplication app(argc, argv);
    AfxInitQtEnvironment();
    CWinApp winApp(u"controls_tests");
    UseCLocale();
    return RUN_ALL_TESTS();
}
