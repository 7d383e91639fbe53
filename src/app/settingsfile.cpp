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
