// The Tools commands against the operation numbers the main frame runs: the
// view and the frame post through this one table.
#include "editor/devicecommands.h"
#include "resources/link_ids.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

TEST(DeviceCommands, EachToolsCommandPostsItsOperationCode)
{
    const struct {
        UINT id;
        int code;
    } rows[] = {
        {32794, 3},  // Run/Stop PLC
        {32807, 5},  // PC->Device
        {32806, 6},  // Device->PC
        {32820, 12}, // Clear User Program and Password
        {32830, 13}, // I/O Status...
        {32853, 14}, // WiFi Setup
        {32798, 18}, // Clock Setting/Calibration
        {32815, 19}, // SummerTime/WinterTime
        {32856, 26}, // Remote Control WiFi Setup
    };
    for (const auto& r : rows)
        EXPECT_EQ(DeviceOperationOfCommand(r.id), r.code) << r.id;
    EXPECT_EQ(std::size(kDeviceCommands), std::size(rows));
    for (UINT other : {ID_TOOLS_SIMULATION, ID_TOOLS_ONLINE_TEST, ID_TOOLS_RUN_MODE_IP, 0u})
        EXPECT_EQ(DeviceOperationOfCommand(other), 0) << other;
}

} // namespace
