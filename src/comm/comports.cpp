/*
 * Turns COM numbers into device paths and collects the numbers that can be offered, both by way of
 * the caller's binding map. ComPortDevice falls back on CComPort::DevicePath where a number has no
 * path bound to it. ListComPorts merges bound numbers whose path exists with the ttyS entries
 * found under sysRoot, and a number present in the map is never added because of its ttyS entry.
 */
#include "comm/comports.h"

#include "comm/comport.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

CString ComPortDevice(int com, const std::map<int, CString>& bindings)
{
    const auto it = bindings.find(com);
    if (it != bindings.end() && !it->second.IsEmpty())
        return it->second;
    CString name;
    name.Format(u"COM%d", com);
    return CComPort::DevicePath(name);
}

std::vector<int> ListComPorts(const std::map<int, CString>& bindings, const CString& sysRoot)
{
    // The set gives the ascending order and drops duplicates.
    std::set<int> ports;
    for (const auto& [com, path] : bindings) {
        struct stat st;
        if (com >= 1 && !path.IsEmpty() && ::stat(path.ToUtf8().c_str(), &st) == 0)
            ports.insert(com);
    }
    const std::string root = sysRoot.ToUtf8();
    if (DIR* dir = ::opendir(root.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() < 5 || name.compare(0, 4, "ttyS") != 0 ||
                name.find_first_not_of("0123456789", 4) != std::string::npos)
                continue;
            const int n = std::atoi(name.c_str() + 4);
            // Stays 0 when the type file cannot be read, so such an entry is not offered.
            int type = 0;
            std::ifstream(root + "/" + name + "/type") >> type;
            // A bound number stands for its binding alone.
            if (type != 0 && !bindings.count(n + 1))
                ports.insert(n + 1);
        }
        ::closedir(dir);
    }
    return std::vector<int>(ports.begin(), ports.end());
}
