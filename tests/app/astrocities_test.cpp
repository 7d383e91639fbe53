#include "app/astrocities.h"

#include "platform/file.h"
#include "platform/msgsink.h"

#include "app_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class AstroCitiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/astro-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = PathJoin(CString::FromUtf8(m_dir), u"QuoltProperty/Astro.Property");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Runs Debian's python3 with the file's path as its argument; its output.
    std::string Python(const std::string& script)
    {
        const std::string cmd = "/usr/bin/python3 -c '" + script + "' '" + m_path.ToUtf8() + "'";
        std::string out;
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            char buf[256];
            while (size_t n = std::fread(buf, 1, sizeof buf, p))
                out.append(buf, n);
            EXPECT_EQ(::pclose(p), 0);
        }
        return out;
    }

    std::string m_dir;
    CString m_path;
    CRecordingMessageSink m_sink;
    CScopedMessageSink m_scope{&m_sink};
};

const CityRecord kShanghai{u"Shanghai", 0, 121, 28, 0, 0, 31, 13, 0, 8};

TEST_F(AstroCitiesTest, ShanghaiIsWrittenAsTheDocumentedLineAndReadBack)
{
    LoadAstroCities(m_path);
    ASSERT_EQ(g_AstroCities.size(), 12u);
    EXPECT_EQ(g_AstroCities[7].strName, CString(u"China - Beijing"));
    EXPECT_EQ(g_AstroCities[2].nTimeZone, 17);
    g_AstroCities.push_back(kShanghai);
    SaveAstroCities(m_path);

    // Byte for byte: the name padded to 25, nine upper-case fields, a line feed, UTF-16LE without a mark.
    EXPECT_EQ(ReadFileBytes(m_path), Utf16(u"Shanghai                 00791C00001F0D0008\n"));
    // An independent reader sees the same line.
    EXPECT_EQ(Python("import sys; print(repr(open(sys.argv[1], \"rb\").read().decode(\"utf-16-le\")))"),
              "'Shanghai                 00791C00001F0D0008\\n'\n");

    LoadAstroCities(m_path);
    ASSERT_EQ(g_AstroCities.size(), 13u);
    EXPECT_EQ(g_AstroCities[12], kShanghai);
    EXPECT_TRUE(m_sink.Boxes().empty());
}

TEST_F(AstroCitiesTest, HandWrittenFileKeepsOnlyItsValidLines)
{
    // Written by another program: lower-case digits, a 25-character name,
    // and damaged lines that must not shift or spoil the others.
    Python("import sys, os\n"
           "os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)\n"
           "f = lambda name, fields: name.ljust(25) + fields\n"
           "lines = [f(\"Shanghai\", \"00791c00001f0d0008\\n\"),\n"
           "         f(\"Too many fields\", \"00000000000000000001\\n\"),\n"
           "         \"Too short 0102\\n\",\n"
           "         f(\"Zone 24\", \"000000000000000018\\n\"),\n"
           "         f(\"Minutes 60\", \"00003C000000000000\\n\"),\n"
           "         f(\"Degrees 181\", \"0000000000B5000000\\n\"),\n"
           "         f(\"Side 2\", \"020000000000000000\\n\"),\n"
           "         f(\"Not hex\", \"00G100000000000000\\n\"),\n"
           "         f(\"West side\", \"01B43B3B01B43B3B17\\n\"),\n"
           "         f(\"ABCDEFGHIJKLMNOPQRSTUVWXY\", \"000000000000000000\\n\"),\n"
           "         f(\"No line feed\", \"000000000000000000\")]\n"
           "open(sys.argv[1], \"wb\").write(\"\".join(lines).encode(\"utf-16-le\"))\n");
    LoadAstroCities(m_path);
    ASSERT_EQ(g_AstroCities.size(), 15u);
    EXPECT_EQ(g_AstroCities[12], kShanghai);
    EXPECT_EQ(g_AstroCities[13], (CityRecord{u"West side", 1, 180, 59, 59, 1, 180, 59, 59, 23}));
    EXPECT_EQ(g_AstroCities[14].strName, CString(u"ABCDEFGHIJKLMNOPQRSTUVWXY"));
    // The 25-character name leaves no blank before the fields.
    EXPECT_EQ(FormatCityLine(g_AstroCities[14]), CString(u"ABCDEFGHIJKLMNOPQRSTUVWXY000000000000000000\n"));
    EXPECT_TRUE(m_sink.Boxes().empty());
}

TEST_F(AstroCitiesTest, NoUserCityMeansNoFileAndAFailedWriteKeepsTheOldOne)
{
    LoadAstroCities(m_path);
    g_AstroCities.push_back(kShanghai);
    SaveAstroCities(m_path);
    const std::vector<BYTE> written = ReadFileBytes(m_path);

    // The folder cannot take a new file: the old one stays whole and the failure is shown.
    ::chmod(PathFolder(m_path).ToUtf8().c_str(), 0500);
    g_AstroCities.push_back(CityRecord{u"Lost", 0, 1, 2, 3, 0, 4, 5, 6, 7});
    SaveAstroCities(m_path);
    ::chmod(PathFolder(m_path).ToUtf8().c_str(), 0700);
    if (::geteuid() != 0) {
        EXPECT_EQ(ReadFileBytes(m_path), written);
        EXPECT_EQ(m_sink.Boxes().size(), 1u);
    }

    g_AstroCities.resize(12);
    SaveAstroCities(m_path);
    EXPECT_FALSE(PathFileExists(m_path));
    SaveAstroCities(m_path); // nothing to delete: no message
    EXPECT_FALSE(PathFileExists(m_path));
    LoadAstroCities(m_path);
    EXPECT_EQ(g_AstroCities.size(), 12u);
}

// The built-in zones against the time-zone database: each city's standard
// (winter) offset from UTC. Ankara is listed at +2 although Turkey keeps +3
// all year; the table stays as the program has always shipped it.
TEST_F(AstroCitiesTest, BuiltInZonesMatchTheTimeZoneDatabaseExceptAnkara)
{
    LoadAstroCities(m_path);
    const char* const zones[kBuiltInCityCount] = {
        "UTC",           "Europe/Berlin", "America/New_York", "Europe/London", "Europe/Paris",  "Europe/Moscow",
        "Europe/Amsterdam", "Asia/Shanghai", "Asia/Tokyo",     "Europe/Istanbul", "Europe/Rome", "Europe/Madrid",
    };
    std::string script = "import datetime, zoneinfo\n"
                         "for z in [";
    for (const char* z : zones)
        script += std::string("\"") + z + "\",";
    script += "]:\n"
              "    t = datetime.datetime(2025, 1, 15, 12, tzinfo=zoneinfo.ZoneInfo(z))\n"
              "    print(int(t.utcoffset().total_seconds() // 3600))\n";
    const std::string out = Python(script);
    std::vector<int> database;
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        database.push_back(std::stoi(out.substr(start, end - start)));
    ASSERT_EQ(database.size(), static_cast<size_t>(kBuiltInCityCount));
    for (int i = 0; i < kBuiltInCityCount; ++i) {
        const int index = g_AstroCities[static_cast<size_t>(i)].nTimeZone;
        const int hours = index <= 12 ? index : 12 - index;
        if (i == 9) {
            EXPECT_EQ(hours, 2);
            EXPECT_EQ(database[9], 3);
        } else {
            EXPECT_EQ(hours, database[static_cast<size_t>(i)]) << zones[i];
        }
    }
}

} // namespace
