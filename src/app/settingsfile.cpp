#include "app/settingsfile.h"

#include "platform/utf.h"

#include <algorithm>
#include <cerrno>
#include <functional>

namespace {

// The file as whole UTF-16 units, a byte-order mark kept (it counts as one
// character when the write position is worked out), an odd last byte dropped.
std::u16string UnitsOf(const std::vector<BYTE>& bytes)
{
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return units;
}

void WriteUnitsAt(std::vector<BYTE>& out, size_t at, const CString& text)
{
    const size_t need = at + 2 * static_cast<size_t>(text.GetLength());
    if (out.size() < need)
        out.resize(need);
    for (int i = 0; i < text.GetLength(); ++i) {
        out[at + 2 * i] = static_cast<BYTE>(text[i] & 0xFF);
        out[at + 2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
    }
}

// The text of the file as the program writes it (UTF-16LE) or as a text
// editor does (UTF-8). UTF-16 text of settings always holds a zero byte (the
// high byte of "="), UTF-8 text never does.
std::u16string TextOf(const std::vector<BYTE>& bytes)
{
    const bool utf16 = (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) ||
                       std::find(bytes.begin(), bytes.end(), BYTE{0}) != bytes.end();
    if (utf16)
        return UnitsOf(bytes);
    return Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Each "name=value" line of the file, the name trimmed and in capitals, the
// value trimmed; lines without a name or value are passed over. A missing or
// unreadable file has no lines.
void ForEachSetting(const CString& path, const std::function<void(const CString&, const CString&)>& take)
{
    std::u16string text;
    try {
        if (!PathFileExists(path))
            return;
        text = TextOf(ReadFileBytes(path));
    } catch (const CException&) {
        return;
    }
    size_t start = text.empty() || text[0] != 0xFEFF ? 0 : 1;
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            end = text.size();
        CString line(text.substr(start, end - start).c_str());
        start = end + 1;
        line.Trim();
        const int eq = line.Find(u'=');
        if (eq <= 0)
            continue;
        CString name = line.Left(eq);
        name.Trim();
        name.MakeUpper();
        CString value = line.Mid(eq + 1);
        value.Trim();
        if (!value.IsEmpty())
            take(name, value);
    }
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// value is 1 to max characters, each one that allowed accepts.
template <class Allowed>
bool Only(const CString& value, int max, Allowed allowed)
{
    if (value.IsEmpty() || value.GetLength() > max)
        return false;
    for (int i = 0; i < value.GetLength(); ++i)
        if (!allowed(value[i]))
            return false;
    return true;
}

} // namespace

CString GetSettingsFolder() { return PathJoin(GetConfigFolder(), u"QuoltProperty"); }

CString GetSettingsFilePath() { return PathJoin(GetSettingsFolder(), u"QuoltEditor.ini"); }

LanguageSetting ReadLanguageSetting(const CString& path)
{
    LanguageSetting r;
    if (!PathFileExists(path))
        return r;
    try {
        const std::u16string text = UnitsOf(ReadFileBytes(path));
        if (text.find(u"zh_CN") != std::u16string::npos)
            r.language = 1;
    } catch (const CException& e) {
        r.language = 0;
        r.readError = TRUE;
        r.errorText = e.GetErrorMessage();
    }
    return r;
}

CString CLanguageLineMissing::GetErrorMessage() const
{
    return CString::Formatted(u"%s holds no \"language=\" line; the language choice was not saved.", m_strPath);
}

void WriteLanguageSetting(const CString& path, int language)
{
    CString line;
    line.Format(u"language=%ls\n", language == 1 ? u"zh_CN" : u"en_US");

    std::vector<BYTE> bytes;
    size_t at = 0;
    if (PathFileExists(path)) {
        bytes = ReadFileBytes(path);
        if (!bytes.empty()) {
            const std::u16string units = UnitsOf(bytes);
            const size_t index = units.find(u"language=");
            if (index == std::u16string::npos)
                throw CLanguageLineMissing(path);
            at = 2 * index;
        }
    } else if (!CreateDirectories(PathFolder(path))) {
        AfxThrowFileException(CFileException::badPath, errno, path);
    }
    WriteUnitsAt(bytes, at, line);
    WriteFileAtomically(path, bytes.data(), bytes.size());
}

ModuleLinkSetting ReadModuleLinkSetting(const CString& path)
{
    ModuleLinkSetting r;
    ForEachSetting(path, [&r](const CString& name, const CString& value) {
        if (name == u"MODULETCPPORT") {
            const int port = Only(value, 5, IsDigit) ? std::stoi(value.ToUtf8()) : 0;
            if (port >= 1 && port <= 65535)
                r.tcpPort = port;
        } else if (name.GetLength() > 3 && name.Left(3) == u"COM") {
            const CString number = name.Mid(3);
            const int com = Only(number, 3, IsDigit) ? std::stoi(number.ToUtf8()) : 0;
            if (com >= 1 && com <= 256)
                r.comBindings[com] = value;
        }
    });
    return r;
}

ModuleDefaultsSetting ReadModuleDefaultsSetting(const CString& path)
{
    ModuleDefaultsSetting r;
    auto alnum = [](char16_t c) { return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    auto keyDigit = [](char16_t c) { return c >= u'1' && c <= u'6'; };
    ForEachSetting(path, [&](const CString& name, const CString& value) {
        if (name == u"WIFIPASSWORD" && Only(value, 64, alnum))
            r.wifiPassword = value;
        else if (name == u"KEYPASSWORD" && Only(value, 6, keyDigit))
            r.keyPassword = value;
    });
    return r;
}
