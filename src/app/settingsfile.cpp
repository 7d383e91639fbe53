#include "app/settingsfile.h"

#include "platform/utf.h"

#include <algorithm>
#include <cerrno>
#include <functional>

namespace {

// One line of the file as it is stored: its text [begin, end), its line end
// [end, next) (CR LF, LF, or nothing at the end of the file), and the
// encoding it is written in.
struct StoredLine {
    size_t begin = 0, end = 0, next = 0;
    bool utf16 = false;
};

struct StoredText {
    size_t markBytes = 0; // a byte-order mark in front: 2 (UTF-16) or 3 (UTF-8)
    std::vector<StoredLine> lines;
};

// The program writes UTF-16LE; a text editor, or "echo ... >>", adds UTF-8.
// Each line is taken in its own encoding: UTF-16 text of a setting holds a
// zero byte (the high byte of its ASCII name and of its line feed), UTF-8
// text never does.
StoredText SplitLines(const std::vector<BYTE>& b)
{
    StoredText t;
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        t.markBytes = 2;
    else if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        t.markBytes = 3;
    const auto at = [&b](size_t i) { return b.begin() + static_cast<std::ptrdiff_t>(i); };
    for (size_t p = t.markBytes; p < b.size();) {
        const size_t lf = static_cast<size_t>(std::find(at(p), b.end(), BYTE{'\n'}) - b.begin());
        // Up to the byte after the first line feed: the high byte of a UTF-16 one.
        const size_t probeEnd = std::min(b.size(), lf + 2);
        StoredLine l{p, b.size(), b.size(), std::find(at(p), at(probeEnd), BYTE{0}) != at(probeEnd)};
        const size_t unit = l.utf16 ? 2 : 1;
        if (!l.utf16) {
            if (lf < b.size())
                l.end = lf, l.next = lf + 1;
        } else {
            for (size_t i = p; i + 1 < b.size(); i += 2)
                if (b[i] == '\n' && b[i + 1] == 0) {
                    l.end = i, l.next = i + 2;
                    break;
                }
        }
        if (l.next > l.end && l.end >= l.begin + unit && b[l.end - unit] == '\r' && (unit == 1 || b[l.end - 1] == 0))
            l.end -= unit;
        t.lines.push_back(l);
        p = l.next;
    }
    return t;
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
        bytes = ReadFileBytes(path);
    } catch (const CException&) {
        return;
    }
    for (const StoredLine& l : SplitLines(bytes).lines) {
        CString name, value;
        if (SplitSetting(TextOf(bytes, l), &name, &value) && !value.IsEmpty())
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
        const std::vector<BYTE> bytes = ReadFileBytes(path);
        for (const StoredLine& l : SplitLines(bytes).lines)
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
        bytes = ReadFileBytes(path);
    else if (!CreateDirectories(PathFolder(path)))
        AfxThrowFileException(CFileException::badPath, errno, path);
    const StoredText stored = SplitLines(bytes);
    // Every language line gets the choice, each in its own encoding; every
    // other byte stays as it is.
    std::vector<BYTE> out;
    size_t copied = 0;
    const auto copyTo = [&](size_t to) {
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(copied),
                   bytes.begin() + static_cast<std::ptrdiff_t>(to));
        copied = to;
    };
    const auto put = [&out](const std::vector<BYTE>& line) { out.insert(out.end(), line.begin(), line.end()); };
    bool found = false;
    for (const StoredLine& l : stored.lines) {
        CString name, value;
        if (!SplitSetting(TextOf(bytes, l), &name, &value) || name != u"LANGUAGE")
            continue;
        copyTo(l.begin);
        put(Encode(l.next > l.end ? text : text + u"\n", l.utf16));
        copied = l.end;
        found = true;
    }
    if (!found) {
        // None yet: the line goes first, in the encoding the file begins in.
        copyTo(stored.markBytes);
        put(Encode(text + u"\n", stored.lines.empty() ? stored.markBytes != 3 : stored.lines.front().utf16));
    }
    copyTo(bytes.size());
    WriteFileAtomically(path, out.data(), out.size());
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
