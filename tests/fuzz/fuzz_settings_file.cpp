// Reads arbitrary bytes as the settings file "QuoltEditor.ini" and stores
// each language into it. Whatever the bytes, reading gives a language, and
// storing either refuses a file without a "language=" line (leaving it as it
// was) or writes the line in place, keeping every byte before it; a language
// stored as Chinese reads back as Chinese. The module link's lines read as
// COM numbers 1-256 bound to non-empty paths and a TCP port 1-65535.
//
// With QF_WRITE_SEEDS=<folder> in the environment the binary writes its seed
// files there and exits.
//
// fuzz-link: qf_app_core

#include "app/settingsfile.h"

#include <algorithm>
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
        {"odd-length", Utf16(u"language=zh_CN") + "x"},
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
    const std::vector<BYTE> input(data, data + size);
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
        try {
            WriteLanguageSetting(path, language);
        } catch (const CLanguageLineMissing&) {
            if (ReadFileBytes(path) != input)
                __builtin_trap(); // a refused store leaves the file alone
            continue;
        } catch (const CException&) {
            __builtin_trap(); // a regular file in a private folder can be written
        }
        const std::vector<BYTE> stored = ReadFileBytes(path);
        // The line goes where "language=" was: the bytes before it stay.
        std::u16string units(input.size() / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(input[2 * i] | (input[2 * i + 1] << 8));
        const size_t at = input.empty() ? 0 : units.find(u"language=");
        if (at == std::u16string::npos || stored.size() < 2 * at ||
            !std::equal(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(2 * at), stored.begin()))
            __builtin_trap();
        if (language == 1 && ReadLanguageSetting(path).language != 1)
            __builtin_trap();
    }
    return 0;
}
