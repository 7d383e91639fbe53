#include "app/settingslines.h"

#include "platform/utf.h"

#include <algorithm>

namespace {

bool IsZero(BYTE c) { return c == 0; }

bool IsLineEndByte(BYTE c) { return c == '\n' || c == '\r'; }

bool IsReadName(const CString& name)
{
    for (const char16_t* known : {kLanguageName, kTcpPortName, kWifiPasswordName, kKeyPasswordName})
        if (name == known)
            return true;
    return ComNumberOf(name) >= 0;
}

} // namespace

int ComNumberOf(const CString& name)
{
    if (name.GetLength() <= 3 || name.GetLength() > 6 || name.Left(3) != u"COM")
        return -1;
    int n = 0;
    for (int i = 3; i < name.GetLength(); ++i) {
        if (name[i] < u'0' || name[i] > u'9')
            return -1;
        n = n * 10 + (name[i] - u'0');
    }
    return n;
}

size_t LineSplitter::NextByte::From(size_t i)
{
    if (i >= m_from && i <= m_at)
        return m_at;
    // In front of the stretch already read, reading up to its start is enough.
    const size_t stop = i < m_from ? std::min(m_from, m_b.size()) : m_b.size();
    size_t j = i;
    while (j < stop && !m_is(m_b[j]))
        ++j;
    if (j == stop && stop == m_from) {
        m_from = i;
        return m_at;
    }
    m_from = i;
    m_at = j;
    return j;
}

LineSplitter::LineSplitter(std::span<const BYTE> bytes)
    : m_b(bytes), m_nextZero(bytes, IsZero), m_nextEnd(bytes, IsLineEndByte)
{
    const std::span<const BYTE> b = m_b;
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        m_markBytes = 2;
    else if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        m_markBytes = 3;
    m_p = m_markBytes;
    m_afterUtf16 = m_markBytes == 2;
}

bool LineSplitter::Next(StoredLine* line)
{
    if (m_pending) {
        m_pending = false;
        *line = m_behind;
        m_p = line->next;
        return true;
    }
    const size_t p = m_p;
    if (p >= m_b.size())
        return false;
    const size_t end = m_nextEnd.From(p);
    const bool utf16 = m_nextZero.From(p) < end || UnitLowByte(p, end);
    StoredLine l = utf16 ? Utf16Line(p) : Utf8Line(p);
    if (!l.utf16 && m_afterUtf16) {
        if (const size_t at = Utf8Behind(p); at > p) {
            m_behind = Utf8Line(at);
            m_pending = true;
            m_afterUtf16 = false;
            *line = {p, at, at, true};
            return true;
        }
    }
    m_afterUtf16 = l.utf16 && l.next > l.end;
    *line = l;
    m_p = l.next;
    return true;
}

// Where UTF-8 text begins in the line at p, which follows a UTF-16 line
// and reads as UTF-8: behind it, UTF-16 characters from U+0100 up hold no
// zero byte and may be any other bytes, so only a setting a reader takes
// tells where ("COM7=..." after U+4E0A U+6D77 reads "\nNwmCOM7=...").
// p when the line names such a setting as it is, or when no name follows
// characters that read as such: each with a byte that is no printable
// ASCII, or one of the ideographs U+4E00 to U+9FFF (not "# " before a
// setting put out of use).
size_t LineSplitter::Utf8Behind(size_t p) const
{
    const std::span<const BYTE> b = m_b;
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
bool LineSplitter::NamesReadSetting(size_t i) const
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
bool LineSplitter::UnitLowByte(size_t p, size_t i)
{
    if (i >= m_b.size() || (i - p) % 2 != 0)
        return false;
    const size_t zero = m_nextZero.From(i + 1);
    return zero < m_b.size() && (zero - p) % 2 == 1;
}

StoredLine LineSplitter::Utf8Line(size_t p)
{
    const size_t end = m_nextEnd.From(p);
    StoredLine l{p, end, end, false};
    if (end < m_b.size())
        l.next = end + (m_b[end] == '\r' && end + 1 < m_b.size() && m_b[end + 1] == '\n' ? 2 : 1);
    return l;
}

StoredLine LineSplitter::Utf16Line(size_t p)
{
    const std::span<const BYTE> b = m_b;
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
