// The property sheet tests, headless: the platform plugin is
// chosen before Qt starts.
#include "platform/ui/app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    // The message-text page checks with X peers run again on an X server of their own.
    ::setenv("QT_QPA_PLATFORM", std::getenv("QF_PAGES_ON_X") ? "xcb" : "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        static char runtime[] = "/tmp/properties-tests-XXXXXX";
        if (::mkdtemp(runtime))
            ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QfApplication app(argc, argv);
    AfxInitQtEnvironment();
    CWinApp winApp(u"properties_tests");
    return RUN_ALL_TESTS();
}
