#include "app/settingsfile.h"
#include "platform/utf.h"

#include "app_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<BYTE> Bytes(std::vector<BYTE> head, const std::string& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

std::vector<BYTE> operator+(std::vector<BYTE> a, const std::vector<BYTE>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_path = PathJoin(PathJoin(m_tmp.Path(), u"QuoltProperty"), u"QuoltEditor.ini"); }
    void Put(const std::vector<BYTE>& bytes)
    {
        CreateDirectories(PathFolder(m_path));
        WriteFileAtomically(m_path, bytes.data(), bytes.size());
    }
    std::vector<BYTE> Get() const { return ReadFileBytes(m_path); }

    CPrivateTempFolder m_tmp{"qf-settings-"};
    CString m_path;
};

TEST_F(SettingsFileTest, FolderFollowsXdgConfigHome)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", m_tmp.Path().ToUtf8().c_str(), 1);
    EXPECT_EQ(GetSettingsFilePath(), m_path);
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsFileTest, ReadsLanguageFromEachLineInItsEncoding)
{
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        int language;
    };
    std::vector<BYTE> odd = Utf16(u"language=zh_CN\n");
    odd.push_back('z'); // a stray last byte is not half a character
    std::vector<BYTE> split = Utf16(u"language=zh_C");
    split.push_back('N'); // the 'N' has no second byte: no "zh_CN"
    const Case cases[] = {
        {"chinese", Utf16(u"language=zh_CN\n"), 1},
        {"english", Utf16(u"language=en_US\n"), 0},
        {"inside another line", Utf16(u"x=1;zh_CN;y=2\n"), 1},
        {"search is case-sensitive", Utf16(u"language=ZH_CN\n"), 0},
        {"byte-order mark", Utf16(u"language=zh_CN\n", true), 1},
        {"odd length", odd, 1},
        {"odd length, cut text", split, 0},
        {"empty", {}, 0},
        {"UTF-8 text", {'z', 'h', '_', 'C', 'N'}, 1},
        {"UTF-8 line after UTF-16", Bytes(Utf16(u"language=en_US\n"), "language=zh_CN\n"), 1},
    };
    for (const Case& c : cases) {
        Put(c.bytes);
        const LanguageSetting s = ReadLanguageSetting(m_path);
        EXPECT_EQ(s.language, c.language) << c.name;
        EXPECT_FALSE(s.readError) << c.name;
    }
}

TEST_F(SettingsFileTest, MissingFileIsEnglishWithoutErrorUnreadableIsEnglishWithError)
{
    LanguageSetting s = ReadLanguageSetting(m_path);
    EXPECT_EQ(s.language, 0);
    EXPECT_FALSE(s.readError);

    CreateDirectories(m_path); // a folder where the file should be
    s = ReadLanguageSetting(m_path);
    EXPECT_EQ(s.language, 0);
    EXPECT_TRUE(s.readError);
    EXPECT_FALSE(s.errorText.IsEmpty());
}

TEST_F(SettingsFileTest, WriteCreatesFolderAndFile)
{
    WriteLanguageSetting(m_path, 1);
    EXPECT_EQ(Get(), Utf16(u"language=zh_CN\n"));
    WriteLanguageSetting(m_path, 0);
    EXPECT_EQ(Get(), Utf16(u"language=en_US\n"));
    EXPECT_EQ(ReadLanguageSetting(m_path).language, 0);
}

// The language's line takes the choice in the encoding it is written in;
// every other byte of the file stays, and a file without the line gets it.
TEST_F(SettingsFileTest, WriteReplacesTheLanguageLineAndKeepsEveryOtherByte)
{
    struct Case {
        const char* name;
        std::vector<BYTE> before;
        std::vector<BYTE> after;
    };
    std::vector<BYTE> odd = Utf16(u"language=en_US\n");
    odd.push_back(0x41);
    std::vector<BYTE> oddAfter = Utf16(u"language=zh_CN\n");
    oddAfter.push_back(0x41);
    const Case cases[] = {
        {"plain", Utf16(u"language=en_US\n"), Utf16(u"language=zh_CN\n")},
        {"byte-order mark", Utf16(u"language=en_US\n", true), Utf16(u"language=zh_CN\n", true)},
        {"other lines kept", Utf16(u"a=1\r\nlanguage=en_US\r\nb=2\r\n"), Utf16(u"a=1\r\nlanguage=zh_CN\r\nb=2\r\n")},
        {"a shorter value before another line", Utf16(u"language=en\nModuleTcpPort=1502\n"),
         Utf16(u"language=zh_CN\nModuleTcpPort=1502\n")},
        {"last line without line end", Utf16(u"a=1\nlanguage=en"), Utf16(u"a=1\nlanguage=zh_CN\n")},
        {"odd length keeps the stray byte", odd, oddAfter},
        {"empty file gets the line", {}, Utf16(u"language=zh_CN\n")},
        {"UTF-16 without the line", Utf16(u"colour=blue\n"), Utf16(u"language=zh_CN\ncolour=blue\n")},
        {"UTF-8 without the line", Bytes({}, "ModuleTcpPort=5081\n"), Bytes({}, "language=zh_CN\nModuleTcpPort=5081\n")},
        {"UTF-16 with byte-order mark, without the line", Utf16(u"colour=blue\n", true),
         Utf16(u"language=zh_CN\ncolour=blue\n", true)},
        {"UTF-8 with byte-order mark, without the line", Bytes({0xEF, 0xBB, 0xBF}, "COM2=/dev/pts/4\n"),
         Bytes({0xEF, 0xBB, 0xBF}, "language=zh_CN\nCOM2=/dev/pts/4\n")},
        {"UTF-8 with byte-order mark", Bytes({0xEF, 0xBB, 0xBF}, "language=en_US\r\nCOM2=/dev/pts/4"),
         Bytes({0xEF, 0xBB, 0xBF}, "language=zh_CN\r\nCOM2=/dev/pts/4")},
        {"UTF-8 appended to UTF-16", Bytes(Utf16(u"language=en_US\n"), "ModuleTcpPort=5081\n"),
         Bytes(Utf16(u"language=zh_CN\n"), "ModuleTcpPort=5081\n")},
        {"a hand-written language line keeps its encoding", Bytes(Utf16(u"a=1\n"), " Language = en_US\n"),
         Bytes(Utf16(u"a=1\n"), "language=zh_CN\n")},
    };
    for (const Case& c : cases) {
        Put(c.before);
        WriteLanguageSetting(m_path, 1);
        EXPECT_EQ(Get(), c.after) << c.name;
        EXPECT_EQ(ReadLanguageSetting(m_path).language, 1) << c.name;
    }
}

// Each line is read in the encoding it is written in, wherever it starts,
// and the language's line is the only one that changes: UTF-16 characters
// whose low byte is an LF or CR (U+4E0A, U+4E0D), UTF-8 appended to a UTF-16
// line without a line end (at an even or an odd offset, its own line end at
// an even or an odd one), UTF-16 after such text, lines ended by CR alone.
TEST_F(SettingsFileTest, MixedEncodingsKeepEveryLine)
{
    struct Case {
        const char* name;
        std::vector<BYTE> before;
        std::vector<BYTE> after;
        const char16_t* com7 = nullptr;
    };
    const auto utf8 = [](const std::string& s) { return Bytes({}, s); };
    const Case cases[] = {
        {"U+4E0A begins a UTF-16 line", Utf16(u"上海\nModuleTcpPort=1502\nlanguage=en_US\n"),
         Utf16(u"上海\nModuleTcpPort=1502\nlanguage=zh_CN\n")},
        {"an empty UTF-16 line", Utf16(u"\nModuleTcpPort=1502\nlanguage=en_US\n"),
         Utf16(u"\nModuleTcpPort=1502\nlanguage=zh_CN\n")},
        {"U+4E0A and U+4E0D inside UTF-16 text", Utf16(u"COM7=/tmp/上不\r\nlanguage=en_US\r\nModuleTcpPort=1502\r\n"),
         Utf16(u"COM7=/tmp/上不\r\nlanguage=zh_CN\r\nModuleTcpPort=1502\r\n"), u"/tmp/上不"},
        {"echo >> behind a UTF-16 line without line end", Utf16(u"language=en_US") + utf8("ModuleTcpPort=1502\n"),
         Utf16(u"language=zh_CN\n") + utf8("ModuleTcpPort=1502\n")},
        {"the same, its line end at an odd offset", Utf16(u"language=en_US") + utf8("ModuleTcpPort=1502 \n"),
         Utf16(u"language=zh_CN\n") + utf8("ModuleTcpPort=1502 \n")},
        {"the same, CR LF", Utf16(u"language=en_US") + utf8("ModuleTcpPort=1502\r\n"),
         Utf16(u"language=zh_CN\n") + utf8("ModuleTcpPort=1502\r\n")},
        {"UTF-8 behind a UTF-16 line ending in a non-ASCII character",
         Utf16(u"language=en_US\nCOM7=/tmp/Prü") + utf8("ModuleTcpPort=1502\n"),
         Utf16(u"language=zh_CN\nCOM7=/tmp/Prü") + utf8("ModuleTcpPort=1502\n"), u"/tmp/Prü"},
        {"UTF-8 at an odd offset, behind a stray zero byte",
         Utf16(u"language=en_US") + std::vector<BYTE>{0} + utf8("ModuleTcpPort=1502\n"),
         Utf16(u"language=zh_CN\n") + utf8("ModuleTcpPort=1502\n")},
        {"UTF-16 again behind appended UTF-8",
         Utf16(u"language=en_US") + utf8("X=12\nYY=1\n") + Utf16(u"ModuleTcpPort=1502\nCOM7=/dev/x\n"),
         Utf16(u"language=zh_CN\n") + utf8("X=12\nYY=1\n") + Utf16(u"ModuleTcpPort=1502\nCOM7=/dev/x\n"), u"/dev/x"},
        {"UTF-16 behind a UTF-8 line of odd length", utf8("ab=1\n") + Utf16(u"ModuleTcpPort=1502\nlanguage=en_US\n"),
         utf8("ab=1\n") + Utf16(u"ModuleTcpPort=1502\nlanguage=zh_CN\n")},
        {"CR line ends, UTF-16", Utf16(u"language=en_US\rModuleTcpPort=1502\r"),
         Utf16(u"language=zh_CN\rModuleTcpPort=1502\r")},
        {"CR line ends, UTF-8", utf8("language=en_US\rModuleTcpPort=1502\r"),
         utf8("language=zh_CN\rModuleTcpPort=1502\r")},
        // "language=zh_CN\n" in front would read as UTF-16 ending in U+610A ("\na"), then the line end.
        {"a UTF-16 line beginning with U+4E00 behind UTF-8", utf8("a\n") + Utf16(u"一=1\nModuleTcpPort=1502\n"),
         utf8("language=zh_CN\r\na\n") + Utf16(u"一=1\nModuleTcpPort=1502\n")},
        // Without a zero byte behind it, U+4E0A cannot be told from UTF-8: its bytes stay.
        {"U+4E0A in a last line without line end", Utf16(u"ModuleTcpPort=1502\nlanguage=en_US\n上海"),
         Utf16(u"ModuleTcpPort=1502\nlanguage=zh_CN\n上海")},
        // echo >> behind a last UTF-16 line of characters from U+0100 up, which hold no zero byte.
        {"echo >> behind U+4E0A U+6D77 without line end",
         Utf16(u"ModuleTcpPort=1502\nlanguage=en_US\n上海") + utf8("COM7=/dev/ttyUSB0\n"),
         Utf16(u"ModuleTcpPort=1502\nlanguage=zh_CN\n上海") + utf8("COM7=/dev/ttyUSB0\n"), u"/dev/ttyUSB0"},
        {"the same behind characters with bytes from 0x80 up, CR LF",
         Utf16(u"ModuleTcpPort=1502\nlanguage=en_US\n中文注释") + utf8("COM7=/dev/ttyUSB0\r\n"),
         Utf16(u"ModuleTcpPort=1502\nlanguage=zh_CN\n中文注释") + utf8("COM7=/dev/ttyUSB0\r\n"), u"/dev/ttyUSB0"},
        {"the same behind U+6D77, whose bytes read as \"wm\"",
         Utf16(u"ModuleTcpPort=1502\nlanguage=en_US\n海") + utf8("COM7=/dev/ttyUSB0\n"),
         Utf16(u"ModuleTcpPort=1502\nlanguage=zh_CN\n海") + utf8("COM7=/dev/ttyUSB0\n"), u"/dev/ttyUSB0"},
        {"echo >> behind U+4E0A U+6D77 right behind a byte-order mark",
         Utf16(u"上海", true) + utf8("COM7=/dev/ttyUSB0\nModuleTcpPort=1502\n"),
         Utf16(u"language=zh_CN\n上海", true) + utf8("COM7=/dev/ttyUSB0\nModuleTcpPort=1502\n"), u"/dev/ttyUSB0"},
        {"the language line appended so", Utf16(u"ModuleTcpPort=1502\n上海") + utf8("language=en_US\n"),
         Utf16(u"ModuleTcpPort=1502\n上海") + utf8("language=zh_CN\n")},
        // A line end put behind the language line would make U+6D0A and "COM7=..." of what follows.
        {"the language line without line end, UTF-8 behind a stray zero byte",
         Utf16(u"ModuleTcpPort=1502\nlanguage=en_US") + std::vector<BYTE>{0} + utf8("\nmCOM7=/dev/x\n"),
         Utf16(u"ModuleTcpPort=1502\nlanguage=zh_CN") + utf8("\nmCOM7=/dev/x\n")},
        {"a setting put out of use behind a UTF-16 line stays so",
         Utf16(u"ModuleTcpPort=1502\nlanguage=en_US\n") + utf8("# COM7=/dev/ttyUSB0\n"),
         Utf16(u"ModuleTcpPort=1502\nlanguage=zh_CN\n") + utf8("# COM7=/dev/ttyUSB0\n")},
    };
    for (const Case& c : cases) {
        const auto expectSettings = [&](const char* when) {
            const ModuleLinkSetting s = ReadModuleLinkSetting(m_path);
            EXPECT_EQ(s.tcpPort, 1502) << c.name << ", " << when;
            std::map<int, CString> bound;
            if (c.com7)
                bound[7] = c.com7;
            EXPECT_EQ(s.comBindings, bound) << c.name << ", " << when;
        };
        Put(c.before);
        expectSettings("before");
        WriteLanguageSetting(m_path, 1);
        EXPECT_EQ(Get(), c.after) << c.name;
        expectSettings("after");
        EXPECT_EQ(ReadLanguageSetting(m_path).language, 1) << c.name;
    }
}

// The file is replaced whole, never written over: a reader that has it open
// reads the old text to its end, and no temporary stays beside it.
TEST_F(SettingsFileTest, WriteReplacesTheFileWhole)
{
    const std::vector<BYTE> before = Utf16(u"language=en\nModuleTcpPort=1502\n");
    Put(before);
    CFile reader(m_path, CFile::modeRead);
    WriteLanguageSetting(m_path, 1);
    std::vector<BYTE> seen(before.size() + 8);
    seen.resize(reader.Read(seen.data(), static_cast<UINT>(seen.size())));
    EXPECT_EQ(seen, before);
    EXPECT_EQ(ListFiles(PathFolder(m_path)), (std::vector<CString>{CString(u"QuoltEditor.ini")}));
    EXPECT_EQ(ReadModuleLinkSetting(m_path).tcpPort, 1502);
}

// The cap as users meet it: a file of 4 MB (4,194,304 bytes) reads, and a
// store keeps it within 4 MB; a byte more is refused with a message that
// names the file and says "4 MB", and so is a store that would grow the file
// past it, since the next start would refuse that file and the store could
// not mend it. A refused file is left as it is: not rewritten, not cut short,
// no temporary beside it; one refused at reading gives the module defaults.
TEST_F(SettingsFileTest, NoFileOverFourMegabytesIsReadOrStored)
{
    constexpr size_t kFourMB = 4'194'304;
    const auto filled = [](std::vector<BYTE> head, size_t size) {
        head.resize(size, '#'); // a hand-written comment line
        return head;
    };
    const std::vector<BYTE> english = Utf16(u"language=en_US\nModuleTcpPort=1502\n");
    const std::vector<BYTE> chinese = Utf16(u"language=zh_CN\nModuleTcpPort=1502\n");
    const std::vector<BYTE> noLanguage = Bytes({}, "ModuleTcpPort=1502\n");
    const char16_t* tooLarge =
        u" is too large for a settings file (more than 4 MB). It is not read and stays as it is.";
    const char16_t* wouldGrow =
        u" would grow past 4 MB, the most a settings file may hold. It is not written and stays as it is.";
    struct Case {
        const char* name;
        std::vector<BYTE> before;
        int language;                 // as start-up reads it
        const char16_t* readRefusal;  // behind the path; nullptr: it reads
        std::vector<BYTE> stored;     // after storing English
        const char16_t* storeRefusal; // the same for the store, which leaves the file as before
    };
    const Case cases[] = {
        {"4 MB, the store keeps its size", filled(chinese, kFourMB), 1, nullptr, filled(english, kFourMB), nullptr},
        {"4 MB less the line the store adds", filled(noLanguage, kFourMB - 15), 0, nullptr,
         Bytes({}, "language=en_US\n") + filled(noLanguage, kFourMB - 15), nullptr},
        {"4 MB, the store would add a line", filled(noLanguage, kFourMB), 0, nullptr, {}, wouldGrow},
        {"4 MB and a byte", filled(chinese, kFourMB + 1), 0, tooLarge, {}, tooLarge},
    };
    for (const Case& c : cases) {
        Put(c.before);
        const LanguageSetting read = ReadLanguageSetting(m_path);
        EXPECT_EQ(read.language, c.language) << c.name;
        EXPECT_EQ(read.readError, c.readRefusal != nullptr) << c.name;
        EXPECT_EQ(read.errorText, c.readRefusal ? m_path + c.readRefusal : CString())
            << c.name << ": " << read.errorText.ToUtf8();
        EXPECT_EQ(ReadModuleLinkSetting(m_path).tcpPort, c.readRefusal ? 502 : 1502) << c.name;
        CString storeError;
        try {
            WriteLanguageSetting(m_path, 0);
        } catch (const CFileException& e) {
            storeError = e.GetErrorMessage();
        }
        EXPECT_EQ(storeError, c.storeRefusal ? m_path + c.storeRefusal : CString())
            << c.name << ": " << storeError.ToUtf8();
        const std::vector<BYTE> after = Get();
        EXPECT_TRUE(after == (c.storeRefusal ? c.before : c.stored)) << c.name << ": " << after.size() << " bytes";
        // The next start reads the store, or meets what this one met.
        const LanguageSetting next = ReadLanguageSetting(m_path);
        EXPECT_EQ(next.language, 0) << c.name << ", the next start";
        EXPECT_EQ(next.errorText, read.errorText) << c.name << ", the next start";
        EXPECT_EQ(ListFiles(PathFolder(m_path)), (std::vector<CString>{CString(u"QuoltEditor.ini")})) << c.name;
    }
}

// A folder, a FIFO or a device at the file's path is named as no regular
// file, at start-up and by the Language command, and left alone: the FIFO is
// neither waited on nor read (the bytes a writer left in it stay), the link
// to the device stays a link. The module lines give their defaults, as for
// an unreadable file.
TEST_F(SettingsFileTest, NoRegularFileAtThePathIsNamedAndLeftAlone)
{
    const std::string path = m_path.ToUtf8();
    ASSERT_TRUE(CreateDirectories(PathFolder(m_path)));
    const struct {
        const char* name;
        int (*make)(const char* path);
        mode_t type; // what stays at the path
    } cases[] = {
        {"a folder", [](const char* p) { return ::mkdir(p, 0700); }, S_IFDIR},
        {"a FIFO", [](const char* p) { return ::mkfifo(p, 0600); }, S_IFIFO},
        {"a link to /dev/null", [](const char* p) { return ::symlink("/dev/null", p); }, S_IFLNK},
    };
    const CString refusal = m_path + u" is not a regular file. It is not used as the settings file and stays as it is.";
    const std::string waiting = "language=zh_CN\nModuleTcpPort=1502\n";
    for (const auto& c : cases) {
        ASSERT_EQ(c.make(path.c_str()), 0) << c.name;
        const int writer = c.type == S_IFIFO ? ::open(path.c_str(), O_RDWR | O_NONBLOCK) : -1;
        if (writer >= 0)
            ASSERT_EQ(::write(writer, waiting.data(), waiting.size()), static_cast<ssize_t>(waiting.size()));

        const LanguageSetting read = ReadLanguageSetting(m_path);
        EXPECT_EQ(read.language, 0) << c.name;
        EXPECT_TRUE(read.readError) << c.name;
        EXPECT_EQ(read.errorText, refusal) << c.name << ": " << read.errorText.ToUtf8();
        const ModuleLinkSetting link = ReadModuleLinkSetting(m_path);
        EXPECT_EQ(link.tcpPort, 502) << c.name;
        EXPECT_TRUE(link.comBindings.empty()) << c.name;
        EXPECT_EQ(ReadModuleDefaultsSetting(m_path).keyPassword, CString(u"245131")) << c.name;
        CString storeError;
        try {
            WriteLanguageSetting(m_path, 1);
        } catch (const CFileException& e) {
            storeError = e.GetErrorMessage();
        }
        EXPECT_EQ(storeError, refusal) << c.name << ": " << storeError.ToUtf8();

        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << c.name;
        EXPECT_EQ(st.st_mode & S_IFMT, c.type) << c.name;
        EXPECT_TRUE(ListFiles(PathFolder(m_path)).empty()) << c.name << ": a temporary stayed";
        if (writer >= 0) {
            std::string left(waiting.size() + 1, '\0');
            left.resize(static_cast<size_t>(std::max<ssize_t>(::read(writer, left.data(), left.size()), 0)));
            EXPECT_EQ(left, waiting) << c.name;
            ::close(writer);
        }
        if (c.type == S_IFDIR) {
            EXPECT_TRUE(ListFiles(m_path).empty()) << c.name;
            ::rmdir(path.c_str());
        } else {
            ::unlink(path.c_str());
        }
    }
}

} // namespace

namespace {

TEST_F(SettingsFileTest, ModuleLinkBindingsAndTcpPort)
{
    Put(Utf16(u"COM3=/dev/ttyUSB0\r\n" // right behind the byte-order mark
              u"language=en_US\r\n"
              u" com12 = /tmp/my pty \n"
              u"COM0=/dev/zero\n"         // no such COM number
              u"COM257=/dev/zero\n"       // beyond the last
              u"COM0007=/dev/zero\n"      // more than three digits
              u"COM009=/dev/ttyS9\n"      // three digits, leading zeros among them
              u"COMx=/dev/zero\n"
              u"COM4=\n"                  // nothing bound
              u"ModuleTcpPort=1502\n",
              true));
    ModuleLinkSetting s = ReadModuleLinkSetting(m_path);
    EXPECT_EQ(s.comBindings, (std::map<int, CString>{{3, u"/dev/ttyUSB0"}, {9, u"/dev/ttyS9"}, {12, u"/tmp/my pty"}}));
    EXPECT_EQ(s.tcpPort, 1502);

    // A port outside 1-65535 or not a number keeps 502; a missing file gives the defaults.
    for (const char16_t* line : {u"moduletcpport=0", u"ModuleTcpPort=65536", u"ModuleTcpPort=15a", u"ModuleTcpPort=-1"}) {
        Put(Utf16(line));
        EXPECT_EQ(ReadModuleLinkSetting(m_path).tcpPort, 502) << CString(line).ToUtf8();
    }
    s = ReadModuleLinkSetting(m_path + u".missing");
    EXPECT_TRUE(s.comBindings.empty());
    EXPECT_EQ(s.tcpPort, 502);
}

TEST_F(SettingsFileTest, HandWrittenLinesReadInUtf8AsInUtf16)
{
    const std::u16string text = u"language=en_US\r\nCOM7=/tmp/Prüfstand\r\nModuleTcpPort=1502\nWifiPassword=Site42net\n";
    const std::string utf8 = Utf16ToUtf8(text);
    std::vector<BYTE> marked = {0xEF, 0xBB, 0xBF};
    marked.insert(marked.end(), utf8.begin(), utf8.end());
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    const Case cases[] = {
        {"UTF-16", Utf16(text)},
        {"UTF-16 with byte-order mark", Utf16(text, true)},
        {"UTF-8", std::vector<BYTE>(utf8.begin(), utf8.end())},
        {"UTF-8 with byte-order mark", marked},
        {"UTF-8 lines appended to the program's UTF-16",
         Bytes(Utf16(u"language=en_US\r\n"), Utf16ToUtf8(text.substr(16)))},
        {"UTF-16 lines after UTF-8", Bytes(std::vector<BYTE>(utf8.begin(), utf8.begin() + 16), "") + Utf16(text.substr(16))},
    };
    for (const Case& c : cases) {
        Put(c.bytes);
        const ModuleLinkSetting s = ReadModuleLinkSetting(m_path);
        EXPECT_EQ(s.tcpPort, 1502) << c.name;
        EXPECT_EQ(s.comBindings, (std::map<int, CString>{{7, u"/tmp/Prüfstand"}})) << c.name;
        EXPECT_EQ(ReadModuleDefaultsSetting(m_path).wifiPassword, CString(u"Site42net")) << c.name;
    }
}

TEST_F(SettingsFileTest, ModuleDialogDefaults)
{
    // The delivered defaults without a file or a line.
    ModuleDefaultsSetting d = ReadModuleDefaultsSetting(m_path + u".missing");
    EXPECT_EQ(d.wifiPassword, CString(u"27051934"));
    EXPECT_EQ(d.keyPassword, CString(u"245131"));
    Put(Utf16(u"language=en_US\r\nwifipassword = Site42net\r\nKeyPassword=6123\n", true));
    d = ReadModuleDefaultsSetting(m_path);
    EXPECT_EQ(d.wifiPassword, CString(u"Site42net"));
    EXPECT_EQ(d.keyPassword, CString(u"6123"));
    // Values the dialogs would refuse keep the defaults.
    Put(Utf16(u"WifiPassword=two words\nKeyPassword=1237\n"));
    d = ReadModuleDefaultsSetting(m_path);
    EXPECT_EQ(d.wifiPassword, CString(u"27051934"));
    EXPECT_EQ(d.keyPassword, CString(u"245131"));
    Put(Utf16(u"WifiPassword=\nKeyPassword=1234567\n"));
    d = ReadModuleDefaultsSetting(m_path);
    EXPECT_EQ(d.wifiPassword, CString(u"27051934"));
    EXPECT_EQ(d.keyPassword, CString(u"245131"));
}

} // namespace
