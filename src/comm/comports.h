// Which device a COM number of the module link stands for, and which COM
// numbers to offer. The per-user settings may bind a COM number to any
// device path (a USB adapter, a pseudo-terminal); the binding comes first.
// Listing never opens a port: opening raises DTR, which resets some adapters.
#pragma once

#include "platform/afx.h"

#include <map>
#include <vector>

// The device of COM number com: its binding, else "COMn" by CComPort's rule.
CString ComPortDevice(int com, const std::map<int, CString>& bindings);
// The COM numbers to offer, ascending: bound numbers whose device exists, and
// COMn for each /dev/ttyS<n-1> with a port behind it (its type in sysRoot
// not 0, the kernel's "no such port").
std::vector<int> ListComPorts(const std::map<int, CString>& bindings, const CString& sysRoot = u"/sys/class/tty");
