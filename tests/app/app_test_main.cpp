// Headless tests of the application: offscreen windows, and the per-user
// settings in a private folder instead of the user's own.
#include "platform/ui/app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

int main(int argc, char** argv)
{
    // The keyboard focus checks run again on an X server of their own.
    ::setenv("QT_QPA_PLATFORM", std::getenv("QF_APP_ON_X") ? "xcb" : "offscreen", 1);
    char runtime[] = "/tmp/app-tests-run-XXXXXX";
    const bool ownRuntime = !std::getenv("XDG_RUNTIME_DIR") && ::mkdtemp(runtime);
    if (ownRuntime)
        ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    char config[] = "/tmp/app-tests-config-XXXXXX";
    const bool ownConfig = ::mkdtemp(config) != nullptr;
    if (ownConfig)
        ::setenv("XDG_CONFIG_HOME", config, 1);
    ::testing::InitGoogleTest(&argc, argv);
    int result;
    {
        QfApplication app(argc, argv);
        AfxInitQtEnvironment();
        result = RUN_ALL_TESTS();
    }
    std::error_code ec;
    if (ownConfig)
        std::filesystem::remove_all(config, ec);
    if (ownRuntime)
        std::filesystem::remove_all(runtime, ec);
    return result;
}
