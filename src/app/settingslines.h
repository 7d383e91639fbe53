// The lines of the settings file as they are stored, UTF-16LE and UTF-8 in
// one file: where each line's text and line end lie and which encoding it is
// written in. Lines are found one after the other in a pass over the bytes
// that keeps nothing per byte, so a file costs little more than its size.
#pragma once

#include "platform/afx.h"

#include <cstdint>
#include <span>

// The names, in capitals, of the settings the file's readers take, beside
// the COM bindings "COMn".
inline constexpr const char16_t* kLanguageName = u"LANGUAGE";
inline constexpr const char16_t* kTcpPortName = u"MODULETCPPORT";
inline constexpr const char16_t* kWifiPasswordName = u"WIFIPASSWORD";
inline constexpr const char16_t* kKeyPasswordName = u"KEYPASSWORD";

// n of a name "COMn" with one to three digits, leading zeros among them
// ("COM007" is 7), else -1: "COM0007" names nothing.
int ComNumberOf(const CString& name);

// One line of the file as it is stored: its text [begin, end), its line end
// [end, next) (CR LF, LF, CR, or nothing at the end of the file), and the
// encoding it is written in.
struct StoredLine {
    size_t begin = 0, end = 0, next = 0;
    bool utf16 = false;
    bool operator==(const StoredLine&) const = default;
};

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
    explicit LineSplitter(std::span<const BYTE> bytes);

    // A byte-order mark in front: 2 (UTF-16), 3 (UTF-8) or 0.
    size_t MarkBytes() const { return m_markBytes; }
    // The next line; false after the last one.
    bool Next(StoredLine* line);

private:
    // The first byte from some offset on that one test takes, or the end of
    // the file. It keeps the stretch it last found without such a byte, so
    // that asking again inside it, as the lines of a pass do, reads nothing.
    class NextByte {
    public:
        NextByte(std::span<const BYTE> b, bool (*is)(BYTE)) : m_b(b), m_is(is) {}
        size_t From(size_t i);

    private:
        std::span<const BYTE> m_b;
        bool (*m_is)(BYTE);
        size_t m_from = SIZE_MAX, m_at = 0; // none of [m_from, m_at) passes; m_at does, or is the end
    };

    size_t Utf8Behind(size_t p) const;
    bool NamesReadSetting(size_t i) const;
    bool UnitLowByte(size_t p, size_t i);
    StoredLine Utf8Line(size_t p);
    StoredLine Utf16Line(size_t p);

    std::span<const BYTE> m_b;
    NextByte m_nextZero;
    NextByte m_nextEnd; // LF or CR
    size_t m_markBytes = 0;
    size_t m_p;               // where the next line begins
    bool m_afterUtf16;        // behind a UTF-16 line with a line end
    bool m_pending = false;   // m_behind is the next line
    StoredLine m_behind;      // UTF-8 text found behind a UTF-16 line's characters
};
