// The one table from a Tools command to the device operation it posts: the
// diagram view and the main frame both post through it, and the main frame
// runs the operation (comm/deviceops.h).
#pragma once

#include "comm/deviceopcodes.h"
#include "resources/app_ids.h"

// The Tools commands that post an operation. The diagram view takes the
// first seven while it is active, the main frame all but PC->Device.
struct DeviceCommand {
    UINT id;
    DeviceOperation operation;
};
inline constexpr DeviceCommand kDeviceCommands[] = {
    {ID_TOOLS_DOWNLOAD, kOpDownload},        {ID_TOOLS_UPLOAD, kOpUpload},
    {ID_TOOLS_RUN_STOP, kOpRunStop},         {ID_TOOLS_CLOCK, kOpClockDialog},
    {ID_TOOLS_SUMMER_TIME, kOpSummerTimeRead}, {ID_TOOLS_WIFI, kOpWifiRead},
    {ID_TOOLS_REMOTE_WIFI, kOpRemoteWifiRead}, {ID_TOOLS_CLEAR_PROGRAM, kOpClearProgram},
    {ID_TOOLS_IO_STATUS, kOpIoStatus},
};

// The operation a Tools command posts, or 0 for any other command.
constexpr int DeviceOperationOfCommand(UINT id)
{
    for (const DeviceCommand& c : kDeviceCommands)
        if (c.id == id)
            return c.operation;
    return 0;
}
