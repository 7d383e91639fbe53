// The code pages that message texts go through, against Python's cp936 and
// cp950 codecs (tables of their own, independent of glibc): every character
// a GBK or Big5 cell can hold, and every valid double-byte pair back.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Lines "E page code hex-or-dash" and "D page pair code" from Python.
std::string RunPython()
{
    static const char* script = R"PY(
import sys
out = []
points = list(range(0x3105, 0x312A)) + [0x32A3] + list(range(0x4E00, 0x9FA6))
for page in ('cp936', 'cp950'):
    for cp in points:
        try:
            b = chr(cp).encode(page).hex().upper()
        except UnicodeEncodeError:
            b = '-'
        out.append('E %s %04X %s' % (page[2:], cp, b))
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            try:
                s = bytes([lead, trail]).decode(page)
            except UnicodeDecodeError:
                continue
            if len(s) == 1:
                out.append('D %s %02X%02X %04X' % (page[2:], lead, trail, ord(s)))
sys.stdout.write('\n'.join(out) + '\n')
)PY";
    std::string cmd = "/usr/bin/python3 -c \"$QF_CODEPAGE_SCRIPT\"";
    setenv("QF_CODEPAGE_SCRIPT", script, 1);
    FILE* f = popen(cmd.c_str(), "r");
    std::string text;
    char buf[4096];
    size_t n = 0;
    while (f && (n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    if (f)
        pclose(f);
    return text;
}

std::string HexOf(const std::string& bytes)
{
    std::string s;
    char b[3];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02X", c);
        s += b;
    }
    return s;
}

} // namespace

TEST(CodePages, AgreeWithPythonOnEveryCellCharacterAndPair)
{
    const std::string lines = RunPython();
    ASSERT_FALSE(lines.empty()) << "/usr/bin/python3 gave nothing";
    std::map<std::string, int> encoded, unencodable, decoded;
    size_t pos = 0;
    while (pos < lines.size()) {
        const size_t end = lines.find('\n', pos);
        const std::string line = lines.substr(pos, end - pos);
        pos = end == std::string::npos ? lines.size() : end + 1;
        char kind = 0, page[8] = {}, a[8] = {}, b[16] = {};
        if (std::sscanf(line.c_str(), "%c %7s %7s %15s", &kind, page, a, b) != 4)
            continue;
        const UINT cp = page[1] == '3' ? 936 : 950;
        if (kind == 'E') {
            const char16_t ch = static_cast<char16_t>(std::stoul(a, nullptr, 16));
            BOOL lost = FALSE;
            const std::string ours = UnicodeToMultiByte(cp, CString(ch), &lost);
            if (b[0] == '-') {
                ++unencodable[page];
                EXPECT_TRUE(lost || ours.size() != 2) << page << " U+" << a << " gave " << HexOf(ours);
            } else {
                ++encoded[page];
                EXPECT_FALSE(lost) << page << " U+" << a;
                EXPECT_EQ(HexOf(ours), b) << page << " U+" << a;
            }
        } else {
            const unsigned pair = static_cast<unsigned>(std::stoul(a, nullptr, 16));
            // Big5 C6A1-C8FE: glibc gives private-use code points where Python
            // gives kana; no cell character lies there, and glibc stands.
            if (cp == 950 && pair >= 0xC6A1 && pair <= 0xC8FE)
                continue;
            ++decoded[page];
            const char bytes[2] = {static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
            const CString ours = MultiByteToUnicode(cp, bytes, 2);
            ASSERT_EQ(ours.GetLength(), 1) << page << " " << a;
            EXPECT_EQ(static_cast<unsigned>(ours[0]), std::stoul(b, nullptr, 16)) << page << " " << a;
        }
    }
    EXPECT_EQ(encoded["936"] + unencodable["936"], 20940);
    EXPECT_EQ(unencodable["936"], 0);
    EXPECT_EQ(unencodable["950"], 7834);
    EXPECT_EQ(decoded["936"], 21791);
    EXPECT_GT(decoded["950"], 13000);
}
