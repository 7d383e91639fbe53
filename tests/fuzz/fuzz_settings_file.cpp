// Reads arbitrary bytes as the settings file "QuoltEditor.ini" and stores
// each language into it. Whatever the bytes, reading gives a language and
// storing succeeds; the module link's lines and the module defaults read the
// same after the store as before it, a language stored as Chinese reads back
// as Chinese, and storing the same choice again changes no byte. The module
// link's lines read as COM numbers 1-256 bound to non-empty paths and a TCP
// port 1-65535.
//
// With QF_WRITE_SEEDS=<folder> in the environment the binary writes its seed
// files there and exits.
//
// fuzz-link: qf_app_core

#include "app/settingsfile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
CPrivateTempFolder* g_pFolder = nullptr;

void WriteRaw(const std::string& path, const void* data, size_t size)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

std::string Utf16(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += static_cast<char>(c & 0xFF), out += static_cast<char>(c >> 8);
    return out;
}

void WriteSeeds(const std::string& folder)
{
    const struct {
        const char* name;
        std::string bytes;
    } seeds[] = {
        {"chinese", Utf16(u"language=zh_CN\n")},
        {"english", Utf16(u"language=en_US\n")},
        {"with-mark", Utf16(u"\uFEFFlanguage=zh_CN\r\n")},
        {"other-lines", Utf16(u"[main]\nfont=9\nlanguage=en_US\nzh_CN later\n")},
        {"no-line", Utf16(u"colour=red\n")},
        {"utf8-no-line", "ModuleTcpPort=5081\r\nCOM2=/dev/pts/4\n"},
        {"utf8-appended", Utf16(u"language=en\n") + "ModuleTcpPort=5081\n"},
        {"odd-length", Utf16(u"language=zh_CN") + "x"},
        {"han-line", Utf16(u"\u4E0A\u6D77\nModuleTcpPort=1502\nlanguage=en_US\n")},
        {"appended-without-line-end", Utf16(u"language=en_US") + "ModuleTcpPort=1502\n" + Utf16(u"COM3=/dev/x\n")},
        {"han-last-line-appended", Utf16(u"language=en_US\n\u4E0A\u6D77") + "COM7=/dev/ttyUSB0\n"},
        {"cr-only", Utf16(u"language=en_US\rModuleTcpPort=1502\r") + "COM4=/dev/y\r"},
        {"module-link", Utf16(u"language=en_US\r\nCOM5=/dev/pts/3\ncom256 = /tmp/a b\nModuleTcpPort=1502\nCOM0=x\n")},
    };
    for (const auto& s : seeds)
        WriteRaw(folder + "/" + s.name, s.bytes.data(), s.bytes.size());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* seeds = std::getenv("QF_WRITE_SEEDS")) {
        WriteSeeds(seeds);
        std::exit(0);
    }
    static CPrivateTempFolder folder("fuzzini");
    g_pFolder = &folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CString path = g_pFolder->FilePath(u"QuoltEditor.ini");
    for (int language : {1, 0}) {
        WriteRaw(path.ToUtf8(), data, size);
        const ModuleLinkSetting link = ReadModuleLinkSetting(path);
        if (link.tcpPort < 1 || link.tcpPort > 65535)
            __builtin_trap();
        for (const auto& [com, device] : link.comBindings)
            if (com < 1 || com > 256 || device.IsEmpty())
                __builtin_trap();
        const LanguageSetting read = ReadLanguageSetting(path);
        if (read.readError || (read.language != 0 && read.language != 1))
            __builtin_trap();
        const ModuleDefaultsSetting defaults = ReadModuleDefaultsSetting(path);
        try {
            WriteLanguageSetting(path, language);
        } catch (const CException&) {
            __builtin_trap(); // a regular file in a private folder can be written
        }
        const ModuleLinkSetting linkAfter = ReadModuleLinkSetting(path);
        const ModuleDefaultsSetting defaultsAfter = ReadModuleDefaultsSetting(path);
        if (linkAfter.tcpPort != link.tcpPort || linkAfter.comBindings != link.comBindings ||
            defaultsAfter.wifiPassword != defaults.wifiPassword || defaultsAfter.keyPassword != defaults.keyPassword)
            __builtin_trap(); // the language's line is the only one that changes
        if (language == 1 && ReadLanguageSetting(path).language != 1)
            __builtin_trap();
        const std::vector<BYTE> stored = ReadFileBytes(path);
        WriteLanguageSetting(path, language);
        if (ReadFileBytes(path) != stored)
            __builtin_trap(); // storing the same choice again changes nothing
    }
    return 0;
}
