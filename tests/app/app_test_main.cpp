// Headless tests of the application: offscreen windows, and the per-user
// settings in a private folder instead of the user's own.
#include "platform/ui/app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char runtime[] = "/tmp/app-tests-run-XXXXXX";
    if (!std::getenv("XDG_RUNTIME_DIR") && ::mkdtemp(runtime))
        ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    static char config[] = "/tmp/app-tests-config-XXXXXX";
    if (::mkdtemp(config))
        ::setenv("XDG_CONFIG_HOME", config, 1);
    ::testing::InitGoogleTest(&argc, argv);
    QfApplication app(argc, argv);
    AfxInitQtEnvironment();
    return RUN_ALL_TESTS();
}
