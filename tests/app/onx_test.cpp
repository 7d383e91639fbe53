// The checks of this binary that only a real X server can tell (keys typed
// through X, the focus, the widths of docked bars in a maximised window) run
// together in one child process on one private X server, its four screens the
// sizes users run the program on (1920 and 1600 pixels wide, and the laptops'
// 1280 and 1024). Their tests are named *OnX.DISABLED_*.
#include "support/private_x.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(OnPrivateXServer, TheChecksThatOnlyAnXServerCanTellPass)
{
    if (::access("/usr/bin/xdotool", X_OK) != 0)
        GTEST_SKIP() << "xdotool is not installed";
    const PrivateXRun run = RunTestsOnPrivateX("app_tests", "*OnX.DISABLED_*", {{"QF_APP_ON_X", "1"}},
                                              {"1920x1080x24", "1600x1000x24", "1280x800x24", "1024x768x24"});
    if (!run.skipReason.empty())
        GTEST_SKIP() << run.skipReason;
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << "a check on the X server failed (see its output above)";
}
