#include "app/settingsfile.h"

#include "app/settingslines.h"
#include "platform/utf.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>

namespace {

// A settings file the program neither reads nor replaces, with a message
// that names it, says why, and that it stays as it is.
class CSettingsFileRefused : public CFileException {
public:
    CSettingsFileRefused(const CString& path, int osError, const CString& why)
        : CFileException(invalidFile, osError, path), m_why(why) {}
    CString GetErrorMessage() const override { return m_strFileName + m_why; }

private:
    CString m_why;
};

// The cap as the messages state it: "4 MB".
CString CapText() { return CString::FromUtf8(std::to_string(kMaxSettingsFileBytes >> 20)) + u" MB"; }

std::vector<BYTE> ReadSettingsBytes(const CString& path)
{
    std::vector<BYTE> bytes;
    switch (ReadRegularFile(path, kMaxSettingsFileBytes, &bytes)) {
    case FileReadStatus::ok:
        break;
    case FileReadStatus::tooLarge:
        throw CSettingsFileRefused(path, EFBIG, u" is too large for a settings file (more than " + CapText() +
                                                    u"). It is not read and stays as it is.");
    case FileReadStatus::notRegular:
        throw CSettingsFileRefused(path, EINVAL,
                                   u" is not a regular file. It is not used as the settings file and stays as it is.");
    }
    return bytes;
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

// A line's text; a stray last byte of UTF-16 is not half a character.
CString TextOf(const std::vector<BYTE>& b, const StoredLine& l)
{
    if (!l.utf16)
        return CString(Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(b.data()) + l.begin, l.end - l.begin)));
    std::u16string units((l.end - l.begin) / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(b[l.begin + 2 * i] | (b[l.begin + 2 * i + 1] << 8));
    return CString(std::move(units));
}

std::vector<BYTE> Encode(const std::u16string& text, bool utf16)
{
    if (!utf16) {
        const std::string s = Utf16ToUtf8(text);
        return std::vector<BYTE>(s.begin(), s.end());
    }
    std::vector<BYTE> out;
    for (char16_t c : text) {
        out.push_back(static_cast<BYTE>(c & 0xFF));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    return out;
}

// A "name=value" line's name, trimmed and in capitals, and its value,
// trimmed; FALSE for a line without a name.
BOOL SplitSetting(CString line, CString* name, CString* value)
{
    line.Trim();
    const int eq = line.Find(u'=');
    if (eq <= 0)
        return FALSE;
    *name = line.Left(eq);
    name->Trim();
    name->MakeUpper();
    *value = line.Mid(eq + 1);
    value->Trim();
    return TRUE;
}

// Each "name=value" line of the file that has a value. A missing or
// unreadable file has no lines.
void ForEachSetting(const CString& path, const std::function<void(const CString&, const CString&)>& take)
{
    std::vector<BYTE> bytes;
    try {
        if (!PathFileExists(path))
            return;
        bytes = ReadSettingsBytes(path);
    } catch (const CException&) {
        return;
    }
    LineSplitter lines(bytes);
    for (StoredLine l; lines.Next(&l);) {
        CString name, value;
        if (SplitSetting(TextOf(bytes, l), &name, &value) && !value.IsEmpty())
            take(name, value);
    }
}

bool IsLanguageLine(const CString& line)
{
    CString name, value;
    return SplitSetting(line, &name, &value) && name == kLanguageName;
}

// The bytes with text in each language line, each in its own encoding, or as
// the first line when there is none, in the encoding the file begins in;
// every other byte stays as it is. crlf: a UTF-8 line ends in CR LF. bare: a
// language line without a line end gets none. *found: the file has one.
std::vector<BYTE> WithLanguage(const std::vector<BYTE>& bytes, const std::u16string& text, bool crlf, bool* found,
                               bool bare = false)
{
    std::vector<BYTE> out;
    size_t copied = 0;
    const auto copyTo = [&](size_t to) {
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(copied),
                   bytes.begin() + static_cast<std::ptrdiff_t>(to));
        copied = to;
    };
    const auto put = [&out](const std::vector<BYTE>& line) { out.insert(out.end(), line.begin(), line.end()); };
    LineSplitter lines(bytes);
    StoredLine first;
    bool any = false;
    *found = false;
    for (StoredLine l; lines.Next(&l);) {
        if (!any)
            first = l, any = true;
        if (!IsLanguageLine(TextOf(bytes, l)))
            continue;
        copyTo(l.begin);
        if (crlf && !l.utf16) {
            put(Encode(text + u"\r\n", false));
            copied = l.next;
        } else {
            put(Encode(l.next > l.end || bare ? text : text + u"\n", l.utf16));
            copied = l.end;
        }
        *found = true;
    }
    if (!*found) {
        copyTo(lines.MarkBytes());
        const bool utf16 = any ? first.utf16 : lines.MarkBytes() != 3;
        put(Encode(text + (crlf && !utf16 ? u"\r\n" : u"\n"), utf16));
    }
    copyTo(bytes.size());
    return out;
}

// out reads as the lines of bytes with text for each language line, or with
// text in front when found is false.
bool ReadsWithLanguage(const std::vector<BYTE>& out, const std::vector<BYTE>& bytes, const std::u16string& text,
                       bool found)
{
    LineSplitter got(out), had(bytes);
    StoredLine g, h;
    if (!found && !(got.Next(&g) && TextOf(out, g) == text.c_str()))
        return false;
    while (had.Next(&h)) {
        CString want = TextOf(bytes, h);
        if (IsLanguageLine(want))
            want = CString(text);
        if (!got.Next(&g) || TextOf(out, g) != want)
            return false;
    }
    return !got.Next(&g);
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
        const std::vector<BYTE> bytes = ReadSettingsBytes(path);
        LineSplitter lines(bytes);
        for (StoredLine l; lines.Next(&l);)
            if (TextOf(bytes, l).Find(u"zh_CN") >= 0)
                r.language = 1;
    } catch (const CException& e) {
        r.language = 0;
        r.readError = TRUE;
        r.errorText = e.GetErrorMessage();
    }
    return r;
}

void WriteLanguageSetting(const CString& path, int language)
{
    const std::u16string text = language == 1 ? u"language=zh_CN" : u"language=en_US";
    std::vector<BYTE> bytes;
    if (PathFileExists(path))
        bytes = ReadSettingsBytes(path);
    else if (!CreateDirectories(PathFolder(path)))
        AfxThrowFileException(CFileException::badPath, errno, path);
    bool found = false;
    std::vector<BYTE> out = WithLanguage(bytes, text, false, &found);
    // A UTF-8 line whose line end stands at an even offset reads as UTF-16
    // text when the bytes behind it make it the low byte of a character such
    // as U+4E0A; a CR LF line end never does.
    // A UTF-16 line end put behind a language line that had none may make
    // the bytes behind it a line of characters from U+0100 up and a setting
    // (U+6D0A before "COM7=..."): then it gets none.
    if (!ReadsWithLanguage(out, bytes, text, found)) {
        out = WithLanguage(bytes, text, true, &found);
        if (!ReadsWithLanguage(out, bytes, text, found)) {
            std::vector<BYTE> bare = WithLanguage(bytes, text, false, &found, true);
            if (ReadsWithLanguage(bare, bytes, text, found))
                out = std::move(bare);
        }
    }
    // The next start would refuse a larger file, and this command could not mend it.
    if (out.size() > kMaxSettingsFileBytes)
        throw CSettingsFileRefused(path, EFBIG, u" would grow past " + CapText() +
                                                    u", the most a settings file may hold. It is not written and "
                                                    u"stays as it is.");
    WriteFileAtomically(path, out.data(), out.size());
}

ModuleLinkSetting ReadModuleLinkSetting(const CString& path)
{
    ModuleLinkSetting r;
    ForEachSetting(path, [&r](const CString& name, const CString& value) {
        if (name == kTcpPortName) {
            const int port = Only(value, 5, IsDigit) ? std::stoi(value.ToUtf8()) : 0;
            if (port >= 1 && port <= 65535)
                r.tcpPort = port;
        } else if (const int com = ComNumberOf(name); com >= 1 && com <= 256) {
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
        if (name == kWifiPasswordName && Only(value, 64, alnum))
            r.wifiPassword = value;
        else if (name == kKeyPasswordName && Only(value, 6, keyDigit))
            r.keyPassword = value;
    });
    return r;
}
