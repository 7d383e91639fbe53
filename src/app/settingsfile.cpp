#include "app/settingsfile.h"

#include <cerrno>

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
    std::u16string text;
    try {
        if (!PathFileExists(path))
            return r;
        text = UnitsOf(ReadFileBytes(path));
    } catch (const CException&) {
        return r;
    }
    if (!text.empty() && text[0] == 0xFEFF)
        text.erase(0, 1);
    size_t start = 0;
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
        if (value.IsEmpty())
            continue;
        if (name == u"MODULETCPPORT") {
            bool digits = value.GetLength() <= 5;
            for (int i = 0; i < value.GetLength(); ++i)
                digits = digits && value[i] >= u'0' && value[i] <= u'9';
            const int port = digits ? std::stoi(value.ToUtf8()) : 0;
            if (port >= 1 && port <= 65535)
                r.tcpPort = port;
        } else if (name.GetLength() > 3 && name.Left(3) == u"COM") {
            const CString number = name.Mid(3);
            bool digits = number.GetLength() <= 3;
            for (int i = 0; i < number.GetLength(); ++i)
                digits = digits && number[i] >= u'0' && number[i] <= u'9';
            const int com = digits ? std::stoi(number.ToUtf8()) : 0;
            if (com >= 1 && com <= 256)
                r.comBindings[com] = value;
        }
    }
    return r;
}

ModuleDefaultsSetting ReadModuleDefaultsSetting(const CString& path)
{
    ModuleDefaultsSetting r;
    std::u16string text;
    try {
        if (!PathFileExists(path))
            return r;
        text = UnitsOf(ReadFileBytes(path));
    } catch (const CException&) {
        return r;
    }
    auto only = [](const CString& value, int max, auto allowed) {
        if (value.IsEmpty() || value.GetLength() > max)
            return false;
        for (int i = 0; i < value.GetLength(); ++i)
            if (!allowed(value[i]))
                return false;
        return true;
    };
    auto alnum = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    };
    auto keyDigit = [](char16_t c) { return c >= u'1' && c <= u'6'; };
    size_t start = text.empty() || text[0] != 0xFEFF ? 0 : 1;
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            end = text.size();
        CString line(text.substr(start, end - start).c_str());
        start = end + 1;
        const int eq = line.Find(u'=');
        if (eq <= 0)
            continue;
        CString name = line.Left(eq);
        name.Trim();
        name.MakeUpper();
        CString value = line.Mid(eq + 1);
        value.Trim();
        if (name == u"WIFIPASSWORD" && only(value, 64, alnum))
            r.wifiPassword = value;
        else if (name == u"KEYPASSWORD" && only(value, 6, keyDigit))
            r.keyPassword = value;
    }
    return r;
}
