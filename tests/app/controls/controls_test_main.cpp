// Headless control tests: the platform plugin is chosen before Qt starts, and
// the glibc locales of the tables are built once into a private folder.
#include "platform/ui/app.h"

#include "controls_test_env.h"

#include "platform/ui/resource.h"
#include "support/test_locales.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
void Quiet(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (msg.startsWith(QStringLiteral("This plugin does not support")))
        return;
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
}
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
    return testlocales::Use(l.name);
}

void UseCLocale() { testlocales::UseC(); }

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
    QfApplication app(argc, argv);
    AfxInitQtEnvironment();
    CWinApp winApp(u"controls_tests");
    UseCLocale();
    return RUN_ALL_TESTS();
}
