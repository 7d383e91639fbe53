// The port pages' tests, headless: the platform plugin is chosen before Qt starts.
#include "platform/ui/app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        static char runtime[] = "/tmp/netprops-tests-XXXXXX";
        if (::mkdtemp(runtime))
            ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    }
    // The serial port bindings the tests write stay out of the user's settings.
    static char config[] = "/tmp/netprops-config-XXXXXX";
    if (::mkdtemp(config))
        ::setenv("XDG_CONFIG_HOME", config, 1);
    ::testing::InitGoogleTest(&argc, argv);
    QfApplication app(argc, argv);
    AfxInitQtEnvironment();
    CWinApp winApp(u"netprops_tests");
    return RUN_ALL_TESTS();
}
