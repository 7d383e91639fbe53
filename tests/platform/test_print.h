// Readable failure messages for our text type.
#pragma once

#include "platform/cstring.h"

#include <ostream>

inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }
