// The program's Properties tests, headless: the platform plugin is chosen
// before Qt starts.
#include "platform/ui/app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        static char runtime[] = "/tmp/progprops-tests-XXXXXX";
        if (::mkdtemp(runtime))
            ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QfApplication app(argc, argv);
    AfxInitQtEnvironment();
    CWinApp winApp(u"progprops_tests");
    return RUN_ALL_TESTS();
}
