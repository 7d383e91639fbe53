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

bool IsLineEndByte(BYTE c) { return c == '\n' || c == '\r'; }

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

// The names, in capitals, of the settings this file's readers take, beside
// the COM bindings.
const char16_t* const kLanguageName = u"LANGUAGE";
const char16_t* const kTcpPortName = u"MODULETCPPORT";
const char16_t* const kWifiPasswordName = u"WIFIPASSWORD";
const char16_t* const kKeyPasswordName = u"KEYPASSWORD";

// n of a name "COMn" with one to three digits, else -1.
int ComNumberOf(const CString& name)
{
    if (name.GetLength() <= 3 || name.Left(3) != u"COM")
        return -1;
    const CString number = name.Mid(3);
    return Only(number, 3, IsDigit) ? std::stoi(number.ToUtf8()) : -1;
}

bool IsReadName(const CString& name)
{
    for (const char16_t* known : {kLanguageName, kTcpPortName, kWifiPasswordName, kKeyPasswordName})
        if (name == known)
            return true;
    return ComNumberOf(name) >= 0;
}

// The program writes UTF-16LE; a text editor, or "echo ... >>", adds UTF-8,
// also behind a UTF-16 line that has no line end. Each line is taken in its
// own encoding. UTF-8 text never holds a zero byte. UTF-16 text holds one in
// each ASCII character, at an odd offset from the line's start; an LF or CR
// byte at an even offset is the low byte of a unit: the line end when a zero
// follows it, else a character such as U+4E0A, after which the next zero
// byte again lies at an odd offset. Any other LF or CR byte ends UTF-8 text;
// inside a UTF-16 line, that text began after the line's last zero byte.
class LineSplitter {
public:
    explicit LineSplitter(const std::vector<BYTE>& b)
        : m_b(b), m_nextZero(b.size() + 1, b.size()), m_nextEnd(b.size() + 1, b.size())
    {
        for (size_t i = b.size(); i-- > 0;) {
            m_nextZero[i] = b[i] == 0 ? i : m_nextZero[i + 1];
            m_nextEnd[i] = IsLineEndByte(b[i]) ? i : m_nextEnd[i + 1];
        }
    }

    StoredText Split() const
    {
        StoredText t;
        const std::vector<BYTE>& b = m_b;
        if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE)
            t.markBytes = 2;
        else if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
            t.markBytes = 3;
        bool afterUtf16 = t.markBytes == 2;
        for (size_t p = t.markBytes; p < b.size(); p = t.lines.back().next) {
            const bool utf16 = m_nextZero[p] < m_nextEnd[p] || UnitLowByte(p, m_nextEnd[p]);
            StoredLine l = utf16 ? Utf16Line(p) : Utf8Line(p);
            if (!l.utf16 && afterUtf16) {
                if (const size_t at = Utf8Behind(p); at > p) {
                    t.lines.push_back({p, at, at, true});
                    l = Utf8Line(at);
                }
            }
            afterUtf16 = l.utf16 && l.next > l.end;
            t.lines.push_back(l);
        }
        return t;
    }

private:
    // Where UTF-8 text begins in the line at p, which follows a UTF-16 line
    // and reads as UTF-8: behind it, UTF-16 characters from U+0100 up hold no
    // zero byte and may be any other bytes, so only a setting a reader takes
    // tells where ("COM7=..." after U+4E0A U+6D77 reads "\nNwmCOM7=...").
    // p when the line names such a setting as it is, or when no name follows
    // characters that read as such: each with a byte that is no printable
    // ASCII, or one of the ideographs U+4E00 to U+9FFF (not "# " before a
    // setting put out of use).
    size_t Utf8Behind(size_t p) const
    {
        const std::vector<BYTE>& b = m_b;
        if (NamesReadSetting(p))
            return p;
        const auto printable = [](BYTE c) { return c >= 0x20 && c < 0x7F; };
        for (size_t at = p + 2; at < b.size(); at += 2) {
            const BYTE low = b[at - 2], high = b[at - 1];
            if (low == 0 || high == 0 || IsLineEndByte(high))
                break;
            if (printable(low) && printable(high) && high < 0x4E)
                break;
            if (b[at] != ' ' && b[at] != '\t' && NamesReadSetting(at))
                return at;
        }
        return p;
    }

    // The UTF-8 text at i begins with the name of a setting a reader takes and its "=".
    bool NamesReadSetting(size_t i) const
    {
        constexpr size_t kLongestName = 40; // with the blanks around it
        std::string name;
        for (size_t j = i; j < m_b.size() && j - i <= kLongestName; ++j) {
            const BYTE c = m_b[j];
            if (c == '=') {
                CString text(Utf8ToUtf16(name));
                text.Trim();
                text.MakeUpper();
                return IsReadName(text);
            }
            if (c == 0 || c >= 0x80 || IsLineEndByte(c))
                return false;
            name.push_back(static_cast<char>(c));
        }
        return false;
    }

    // The LF or CR byte at i is the low byte of a UTF-16 unit of the line at p.
    bool UnitLowByte(size_t p, size_t i) const
    {
        return i < m_b.size() && (i - p) % 2 == 0 && m_nextZero[i + 1] < m_b.size() && (m_nextZero[i + 1] - p) % 2 == 1;
    }

    StoredLine Utf8Line(size_t p) const
    {
        const size_t end = m_nextEnd[p];
        StoredLine l{p, end, end, false};
        if (end < m_b.size())
            l.next = end + (m_b[end] == '\r' && end + 1 < m_b.size() && m_b[end + 1] == '\n' ? 2 : 1);
        return l;
    }

    StoredLine Utf16Line(size_t p) const
    {
        const std::vector<BYTE>& b = m_b;
        StoredLine l{p, b.size(), b.size(), true};
        size_t lastZero = b.size();
        for (size_t i = p; i < b.size(); i += 2) {
            const bool full = i + 1 < b.size();
            if (IsLineEndByte(b[i]) && full && b[i + 1] == 0) {
                l.end = i;
                l.next = i + 2;
                if (b[i] == '\r' && i + 3 < b.size() && b[i + 2] == '\n' && b[i + 3] == 0)
                    l.next += 2;
                return l;
            }
            if (b[i] == 0)
                lastZero = i;
            if ((IsLineEndByte(b[i]) && !UnitLowByte(p, i)) || (full && IsLineEndByte(b[i + 1]))) {
                // UTF-8 text behind the UTF-16 text without a line end between
                // them, from the byte after the last zero on; with no zero
                // before it, the whole line is UTF-8.
                if (lastZero == b.size())
                    return Utf8Line(p);
                l.end = l.next = lastZero + 1;
                return l;
            }
            if (full && b[i + 1] == 0)
                lastZero = i + 1;
        }
        return l;
    }

    const std::vector<BYTE>& m_b;
    std::vector<size_t> m_nextZero; // the first zero byte from i on
    std::vector<size_t> m_nextEnd;  // the first LF or CR byte from i on
};

StoredText SplitLines(const std::vector<BYTE>& b) { return LineSplitter(b).Split(); }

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

bool IsLanguageLine(const CString& line)
{
    CString name, value;
    return SplitSetting(line, &name, &value) && name == kLanguageName;
}

std::vector<CString> LineTexts(const std::vector<BYTE>& bytes, const StoredText& stored)
{
    std::vector<CString> texts;
    for (const StoredLine& l : stored.lines)
        texts.push_back(TextOf(bytes, l));
    return texts;
}

// The bytes with text in each language line, each in its own encoding, or as
// the first line when there is none, in the encoding the file begins in;
// every other byte stays as it is. crlf: a UTF-8 line ends in CR LF. bare: a
// language line without a line end gets none.
std::vector<BYTE> WithLanguage(const std::vector<BYTE>& bytes, const StoredText& stored, const std::u16string& text,
                               bool crlf, bool bare = false)
{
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
        found = true;
    }
    if (!found) {
        copyTo(stored.markBytes);
        const bool utf16 = stored.lines.empty() ? stored.markBytes != 3 : stored.lines.front().utf16;
        put(Encode(text + (crlf && !utf16 ? u"\r\n" : u"\n"), utf16));
    }
    copyTo(bytes.size());
    return out;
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
    std::vector<CString> expected = LineTexts(bytes, stored);
    bool found = false;
    for (CString& line : expected)
        if (IsLanguageLine(line))
            line = CString(text), found = true;
    if (!found)
        expected.insert(expected.begin(), CString(text));
    std::vector<BYTE> out = WithLanguage(bytes, stored, text, false);
    // A UTF-8 line whose line end stands at an even offset reads as UTF-16
    // text when the bytes behind it make it the low byte of a character such
    // as U+4E0A; a CR LF line end never does.
    // A UTF-16 line end put behind a language line that had none may make
    // the bytes behind it a line of characters from U+0100 up and a setting
    // (U+6D0A before "COM7=..."): then it gets none.
    if (LineTexts(out, SplitLines(out)) != expected) {
        out = WithLanguage(bytes, stored, text, true);
        if (LineTexts(out, SplitLines(out)) != expected) {
            std::vector<BYTE> bare = WithLanguage(bytes, stored, text, false, true);
            if (LineTexts(bare, SplitLines(bare)) == expected)
                out = std::move(bare);
        }
    }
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
