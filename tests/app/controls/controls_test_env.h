// What the control tests share: the locales built for them and a way to run
// a block under one of them.
#pragma once

#include "platform/cstring.h"

#include <QString>

#include <ostream>
#include <string>
#include <vector>

// The locales the tables run under: the C locale (".", ","), and the glibc
// locales de_DE.UTF-8 (",", ".") and fr_FR.UTF-8 (",", U+202F) built with
// localedef into a private folder. Empty name: the C locale.
struct TestLocale {
    const char* name;
    char16_t decimal;
    char16_t group;
};
const std::vector<TestLocale>& TestLocales();
// Selects the locale for the C library (as start-up does); false when it could not be built.
bool UseLocale(const TestLocale& l);
void UseCLocale();

// An icon of 32 by 32 pixels registered as resource kTestIcon, as the program's are.
constexpr unsigned kTestIcon = 64001;
struct CIconHandle;
const CIconHandle* TestIcon();

inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
