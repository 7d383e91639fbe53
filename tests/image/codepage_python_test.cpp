// The code pages as message texts store them, against Python's cp936 and
// cp950 codecs (tables of their own, independent of glibc): every character
// a GBK or Big5 cell can hold goes through the compiler into the two bytes it
// stores (second byte first), and every valid pair stored that way comes back
// through the upload.
#include "blocks/kinds/msgtext.h"
#include "document/doc_test_util.h"
#include "image/corerule.h"
#include "image/imagelayout.h"
#include "image/msgtextcodec.h"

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

class CodePages : public DocTest {};

TEST_F(CodePages, StoredCellsAgreeWithPythonOnEveryCharacterAndPair)
{
    const std::string lines = RunPython();
    ASSERT_FALSE(lines.empty()) << "/usr/bin/python3 gave nothing";
    auto doc = NewDoc(1, 0x5388);
    CZorelCoreRule rule;
    rule.m_pDoc = doc.get();
    std::unique_ptr<CBlockMSGTEXT> text(MakeBlock<CBlockMSGTEXT>(810));
    std::vector<BYTE> bytes(image::MSG_TEXT_BLOCK_BYTES);
    auto stored = [&bytes] { return HexOf(std::string(bytes.begin() + 256, bytes.begin() + 258)); };
    std::map<std::string, int> encoded, unencodable, decoded;
    int passedOver = 0;
    size_t pos = 0;
    while (pos < lines.size()) {
        const size_t end = lines.find('\n', pos);
        const std::string line = lines.substr(pos, end - pos);
        pos = end == std::string::npos ? lines.size() : end + 1;
        char kind = 0, page[8] = {}, a[8] = {}, b[16] = {};
        if (std::sscanf(line.c_str(), "%c %7s %7s %15s", &kind, page, a, b) != 4)
            continue;
        const bool gbk = page[1] == '3';
        doc->m_MsgTextSettings[MTS_CHARSET_1] = gbk ? 0 : 1;
        const BYTE setByte = gbk ? 0x61 : 0x51;
        CString error;
        if (kind == 'E') {
            const char16_t ch = static_cast<char16_t>(std::stoul(a, nullptr, 16));
            text->Cell(0, 1, 1) = CString(ch);
            std::fill(bytes.begin(), bytes.end(), 0xFF);
            const bool ok = image::EncodeMessageText(rule, text.get(), bytes.data(), true, &error);
            if (b[0] == '-') {
                ++unencodable[page];
                EXPECT_FALSE(ok) << page << " U+" << a << " stored " << stored();
                EXPECT_NE(error.Find(u"set 1, line 1, cell 1: a character without a"), -1) << error.ToUtf8();
            } else {
                ++encoded[page];
                ASSERT_TRUE(ok) << page << " U+" << a << ": " << error.ToUtf8();
                EXPECT_EQ(bytes[0], setByte) << page << " U+" << a;
                const std::string theirs(b);
                EXPECT_EQ(stored(), theirs.substr(2) + theirs.substr(0, 2)) << page << " U+" << a;
            }
        } else {
            const unsigned pair = static_cast<unsigned>(std::stoul(a, nullptr, 16));
            // Big5 C6A1-C8FE: glibc gives private-use code points where Python
            // gives kana; no cell character lies there, and glibc stands.
            if (!gbk && pair >= 0xC6A1 && pair <= 0xC8FE) {
                ++passedOver;
                continue;
            }
            ++decoded[page];
            std::fill(bytes.begin(), bytes.end(), 0);
            bytes[0] = setByte;
            bytes[256] = static_cast<BYTE>(pair & 0xFF), bytes[257] = static_cast<BYTE>(pair >> 8);
            ASSERT_TRUE(image::DecodeMessageText(rule, text.get(), bytes.data(), true, &error)) << error.ToUtf8();
            const CString& cell = text->Cell(0, 1, 1);
            ASSERT_EQ(cell.GetLength(), 1) << page << " " << a;
            EXPECT_EQ(static_cast<unsigned>(cell[0]), std::stoul(b, nullptr, 16)) << page << " " << a;
        }
    }
    EXPECT_EQ(encoded["936"] + unencodable["936"], 20940);
    EXPECT_EQ(unencodable["936"], 0);
    EXPECT_EQ(encoded["950"] + unencodable["950"], 20940);
    EXPECT_EQ(unencodable["950"], 7834);
    EXPECT_EQ(decoded["936"], 21791);
    // Python decodes 13,752 Big5 pairs, 249 of them in the range passed over.
    EXPECT_EQ(decoded["950"], 13503);
    EXPECT_EQ(passedOver, 249);
}
