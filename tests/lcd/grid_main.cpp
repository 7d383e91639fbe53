// Headless tests of the LCD grid window: the platform plugin is chosen before Qt starts.
#include "platform/ui/app.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
// The offscreen platform reports what it cannot do; that is not a test result.
void Quiet(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (msg.startsWith(QStringLiteral("This plugin does not support")))
        return;
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
}
} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(Quiet);
    // The checks with X peers run again on an X server of their own.
    ::setenv("QT_QPA_PLATFORM", std::getenv("QF_GRID_ON_X") ? "xcb" : "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        static char runtime[] = "/tmp/lcd-grid-tests-XXXXXX";
        if (::mkdtemp(runtime))
            ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QfApplication app(argc, argv);
    AfxInitQtEnvironment();
    return RUN_ALL_TESTS();
}
