// The settings file "QuoltEditor.ini" in the per-user folder "QuoltProperty":
// UTF-16LE text without byte-order mark, one line "language=zh_CN" or
// "language=en_US", to which lines may be added by hand in UTF-8 or UTF-16,
// ended by LF, CR LF or CR; each line is read in its own encoding, wherever
// it starts. Read once at start-up; the Language command rewrites it for the
// next start.
#pragma once

#include "platform/afx.h"

#include <map>

// Far beyond any real settings file: every COM binding with the longest path
// the system allows, in UTF-16, would take about 2 MB; the program's own line
// takes 30 bytes. A larger file is not read, and no store makes one.
constexpr size_t kMaxSettingsFileBytes = 4u << 20;

// <config>/QuoltProperty, where the program keeps its per-user files.
CString GetSettingsFolder();
// <config>/QuoltProperty/QuoltEditor.ini
CString GetSettingsFilePath();

struct LanguageSetting {
    int language = 0;      // 1 Simplified Chinese, 0 English
    BOOL readError = FALSE;
    CString errorText;     // why the file could not be read
};

// Chinese when "zh_CN" occurs anywhere in the file's text (case-sensitive). A
// missing or empty file means English without a message; an unreadable one,
// one over kMaxSettingsFileBytes, or a path that is no regular file (a
// folder, a FIFO, a device), means English with readError set, and the file
// is left as it is.
LanguageSetting ReadLanguageSetting(const CString& path);

// Stores the language for the next start: each "language=" line becomes
// "language=zh_CN" (1) or "language=en_US" (0) in the encoding it is written
// in; a file without one gets it as its first line, in the encoding the file
// begins in (UTF-16 for a missing or empty file). No other line changes. A
// UTF-8 line ends in CR LF in the rare file where it would otherwise read as
// UTF-16 text. The file is replaced whole (a temporary beside it, then
// renamed). Throws CFileException when the file cannot be read or written, is
// no regular file, is larger than kMaxSettingsFileBytes or would become so;
// the file is then left as it is.
void WriteLanguageSetting(const CString& path, int language);

// The module link's lines of the same file: "COMn=<device path>" binds COM
// number n (1-256, in at most three digits: "COM007" is COM7) to any serial
// device, a pseudo-terminal included, and "ModuleTcpPort=<1-65535>" replaces
// the module's Modbus TCP port 502. Names are case-insensitive, one setting a
// line; other lines are left to their readers. These lines, and the module
// defaults below, are read each in its own encoding: UTF-16 as the program
// writes it, UTF-8 as a text editor or the shell writes it, both in one file
// too. A missing or unreadable file (or one over kMaxSettingsFileBytes, or no
// regular file) gives the defaults.
struct ModuleLinkSetting {
    std::map<int, CString> comBindings;
    int tcpPort = 502;
};
ModuleLinkSetting ReadModuleLinkSetting(const CString& path);

// The module dialogs' delivered defaults in the same file:
// "WifiPassword=<1-64 letters or digits>" for the WiFi and remote-control
// module passwords and "KeyPassword=<1-6 digits 1-6>" for the remote
// module's key password. Anything else, or no line, keeps the default.
struct ModuleDefaultsSetting {
    CString wifiPassword = u"27051934";
    CString keyPassword = u"245131";
};
ModuleDefaultsSetting ReadModuleDefaultsSetting(const CString& path);
