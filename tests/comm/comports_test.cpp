// COM numbers: bindings first, serial ports with hardware behind them, and
// nothing opened to find out.
#include "comm/comports.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

TEST(ComPortsTest, BindingsComeFirstAndListWhileTheirDeviceExists)
{
    char dir[] = "/tmp/qf-comports-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string root = dir;
    // A fake sysfs: ttyS0 has a port (type 4), ttyS1 none (0), ttyS2 a port but bound elsewhere.
    for (const auto& [name, type] : {std::pair{"ttyS0", "4"}, {"ttyS1", "0"}, {"ttyS2", "4"}, {"ttyUSB0", "0"}}) {
        mkdir((root + "/" + name).c_str(), 0700);
        std::ofstream(root + "/" + name + "/type") << type;
    }
    const std::string present = root + "/device";
    std::ofstream(present) << "";
    const std::map<int, CString> bindings = {{3, CString::FromUtf8(present)},
                                             {7, CString::FromUtf8(present)},
                                             {9, u"/nonexistent/tty"}};

    EXPECT_EQ(ListComPorts(bindings, CString::FromUtf8(root)), (std::vector<int>{1, 3, 7}));
    EXPECT_EQ(ListComPorts({}, CString::FromUtf8(root)), (std::vector<int>{1, 3}));
    EXPECT_EQ(ComPortDevice(7, bindings), CString::FromUtf8(present));
    EXPECT_EQ(ComPortDevice(1, bindings), CString(u"/dev/ttyS0"));
    EXPECT_EQ(ComPortDevice(12, {}), CString(u"/dev/ttyS11"));
    std::system(("rm -rf '" + root + "'").c_str());
}

} // namespace
