/*
 * Checks file handling on a real file system: private temporary folders, UTF-16 text files, the
 * file classes, atomic saving, guarded reading and path helpers. Small helpers write and read raw
 * bytes through the standard library, so the code under test is not checked by itself. Each test
 * works in its own temporary folder, whose destructor deletes what was registered with FilePath.
 * The saving tests also stage the remains of killed saves, by name and time stamp or with a child
 * process that really dies while writing.
 */
#include "platform/afx.h"
#include "platform/test_print.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <time.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Native(const CString& s) { return s.ToUtf8(); }

void WriteRaw(const CString& path, const std::string& bytes)
{
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the function returns.
    std::ofstream(Native(path), std::ios::binary) << bytes;
}

std::string ReadRaw(const CString& path)
{
    std::ifstream in(Native(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the permission bits without the file type. If stat fails, the test is marked as failed
// and the result is 0.
mode_t Mode(const CString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(Native(path).c_str(), &st), 0) << Native(path);
    return st.st_mode & 07777;
}

TEST(PrivateTempFolder, PrivateUnpredictableAndDeletesOnlyItsOwnFiles)
{
    // Declared outside the block, because the checks after it look at what the destructors left.
    CString path, foreign;
    {
        // Two folders exist at once, so their names have to differ.
        CPrivateTempFolder a, b;
        path = a.Path();
        EXPECT_NE(a.Path(), b.Path());
        EXPECT_TRUE(PathFindFileName(a.Path()).Find(u"OvrinTemp") == 0);
        // The fixed prefix has nine characters; a longer name shows that something was added to
        // it.
        EXPECT_GT(PathFindFileName(a.Path()).GetLength(), 9);
        EXPECT_EQ(Mode(a.Path()), 0700u);

        // FilePath also registers the name for deletion, whereas PathJoin only builds the path.
        // The difference decides below which files go.
        const CString mine = a.FilePath(u"undo1.tmp");
        EXPECT_EQ(mine, PathJoin(a.Path(), u"undo1.tmp"));
        WriteRaw(mine, "x");
        WriteRaw(a.FilePath(u"undo2.tmp"), "y");
        foreign = PathJoin(a.Path(), u"user-file.txt");
        WriteRaw(foreign, "keep me");
        a.RemoveFile(u"undo2.tmp");
        EXPECT_FALSE(PathFileExists(PathJoin(a.Path(), u"undo2.tmp")));
        a.RemoveFile(u"user-file.txt"); // never registered: untouched
        EXPECT_TRUE(PathFileExists(foreign));

        // Names that would leave the folder are refused.
        for (const char16_t* bad : {u"../escape", u"sub/file", u"..", u".", u""})
            EXPECT_THROW(a.FilePath(bad), CFileException) << CString(bad).ToUtf8();
    }
    EXPECT_FALSE(PathFileExists(PathJoin(path, u"undo1.tmp")));
    EXPECT_EQ(ReadRaw(foreign), "keep me"); // the folder stays while it holds someone else's file
    ::unlink(Native(foreign).c_str());
    ::rmdir(Native(path).c_str());

    // Here every file was registered, so the folder itself must disappear as well.
    CString emptied;
    {
        CPrivateTempFolder c("qfTest");
        emptied = c.Path();
        WriteRaw(c.FilePath(u"f"), "z");
    }
    EXPECT_FALSE(PathFileExists(emptied));
}

TEST(Utf16TextFile, NoByteOrderMarkAndOddLengths)
{
    CPrivateTempFolder tmp("qfTest");
    const CString path = tmp.FilePath(u"QuoltEditor.ini");
    WriteUtf16TextFile(path, u"language=zh_CN\r\n\u4E2D");
    // Low byte first, with no mark in front. The lengths are given because the text is full of
    // zero bytes: 17 characters make 4 + 30 = 34 bytes. The final "-N" is U+4E2D, 2D before 4E.
    EXPECT_EQ(ReadRaw(path), std::string("l\0a\0", 4) + std::string("n\0g\0u\0a\0g\0e\0=\0z\0h\0_\0C\0N\0\r\0\n\0-N", 30));
    EXPECT_EQ(ReadUtf16TextFile(path), CString(u"language=zh_CN\r\n\u4E2D"));

    struct Case {
        std::string bytes;
        CString text;
    };
    // Five bytes hold two whole characters and one byte too many. A single byte holds no
    // character, so the result is an empty text and not an error.
    const Case cases[] = {
        {std::string("a\0b\0c", 5), CString(u"ab")},             // a trailing odd byte is dropped
        {std::string("\xFF\xFE" "a\0", 4), CString(u"a")},       // a leading mark is skipped
        {std::string("x", 1), CString()},
        {std::string(), CString()},
    };
    for (const Case& c : cases) {
        WriteRaw(path, c.bytes);
        EXPECT_EQ(ReadUtf16TextFile(path), c.text);
    }
    // A missing file throws, so it can be told apart from an empty one.
    EXPECT_THROW(ReadUtf16TextFile(tmp.Path() + u"/missing"), CFileException);
}

TEST(File, OpenReadWriteSeekAndErrors)
{
    CPrivateTempFolder tmp("qfTest");
    const CString path = tmp.FilePath(u"a.bin");
    {
        CFile f(path, CFile::modeCreate | CFile::modeReadWrite);
        f.Write("hello world", 11);
        EXPECT_EQ(f.GetLength(), 11u);
        // Position 6 is the w, and five bytes remain, so asking for 16 returns 5. The buffer
        // starts as zeros, which ends the string for the comparison.
        EXPECT_EQ(f.Seek(6, CFile::begin), 6u);
        char buf[16] = {};
        EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
        EXPECT_STREQ(buf, "world");
        // Cuts the content to "hello"; the next block relies on these five bytes.
        f.SetLength(5);
        EXPECT_EQ(f.SeekToEnd(), 5u);
        EXPECT_EQ(f.GetFileName(), CString(u"a.bin"));
        EXPECT_EQ(f.GetFileTitle(), CString(u"a"));
        f.Close();
    }
    {
        // modeNoTruncate keeps the content.
        CFile f(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead);
        EXPECT_EQ(f.GetLength(), 5u);
    }
    const CString missing = PathJoin(tmp.Path(), u"none.qfb");
    try {
        CFile f(missing, CFile::modeRead);
        // Reached only if the constructor did not throw.
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.GetErrorMessage(), missing + u" was not found.");
    }
    CFile f;
    CFileException err;
    // Given an error object, Open reports through its return value and that object, so no catch is
    // needed here.
    EXPECT_FALSE(f.Open(tmp.Path(), CFile::modeRead, &err)); // a folder
    EXPECT_EQ(err.m_cause, CFileException::accessDenied);

    CMemFile m;
    m.Write("abc", 3);
    // Seeking past the end is allowed. The write at 5 then fills the gap at positions 3 and 4 with
    // zeros.
    m.Seek(5, CFile::begin);
    m.Write("z", 1);
    EXPECT_EQ(m.Data(), (std::vector<BYTE>{'a', 'b', 'c', 0, 0, 'z'}));
    m.SeekToBegin();
    char two[2];
    EXPECT_EQ(m.Read(two, 2), 2u);
    // The position is 2 after the read, so going back 10 would land before the start.
    EXPECT_THROW(m.Seek(-10, CFile::current), CFileException);
}

TEST(File, AtomicWriteKeepsModeAndLeavesNoTemporaries)
{
    CPrivateTempFolder tmp("qfTest");
    const CString path = tmp.FilePath(u"prog.qfb");
    WriteFileAtomically(path, "one", 3);
    EXPECT_EQ(ReadRaw(path), "one");
    ::chmod(Native(path).c_str(), 0640);
    // The mode was changed to 0640 just before. The save must carry it over, because a newly
    // created file would get a mode of its own.
    WriteFileAtomically(path, "second", 6);
    EXPECT_EQ(ReadRaw(path), "second");
    EXPECT_EQ(Mode(path), 0640u);
    // The listing shows the saved file alone, so no temporary stayed behind.
    EXPECT_EQ(ListFiles(tmp.Path()), (std::vector<CString>{CString(u"prog.qfb")}));

    const CString copy = tmp.FilePath(u"prog.bmp");
    EXPECT_TRUE(CopyFileTo(path, copy));
    EXPECT_EQ(ReadFileBytes(copy).size(), 6u);
    // A copy that fails must not leave an empty destination, which the next line checks.
    EXPECT_FALSE(CopyFileTo(tmp.Path() + u"/none", tmp.FilePath(u"x")));
    EXPECT_FALSE(PathFileExists(tmp.Path() + u"/x"));
    EXPECT_THROW(WriteFileAtomically(tmp.Path() + u"/no/such/dir/f", "a", 1), CFileException);
}

// A save killed while it wrote leaves its temporary behind; the next save of
// that file removes it, and nothing that is not one.
TEST(File, AtomicWriteRemovesWhatKilledWritesOfTheFileLeft)
{
    CPrivateTempFolder tmp("qfTest");
    const CString path = tmp.FilePath(u"prog.qfb");
    WriteRaw(tmp.FilePath(u"target"), "x");
    struct Case {
        const char16_t* name;
        long age; // seconds before now; negative: after
        bool link, removed;
    };
    // Apart from the first two, each row breaks one condition for removal: the suffix must be
    // exactly six letters or digits, the leading dot and the full file name must match, the stamp
    // must not be newer, and the entry must not be a link. The row of one second shows that no
    // long waiting time is needed.
    const Case cases[] = {
        {u".prog.qfb.qfsave-Ab12Cd", 3600, false, true},
        {u".prog.qfb.qfsave-zz99ZZ", 1, false, true},
        {u".prog.qfb.qfsave-Ef34Gh", -3600, false, false}, // newer: a save running now
        {u".prog.qfb.qfsave-Ab12C", 3600, false, false},
        {u".prog.qfb.qfsave-Ab12Cd7", 3600, false, false},
        {u".prog.qfb.qfsave-Ab_2Cd", 3600, false, false},
        {u".prog.qfb.backup", 3600, false, false}, // the user's own hidden file
        {u".prog.qfbx.qfsave-Ab12Cd", 3600, false, false}, // another file's
        {u".other.qfb.qfsave-Ab12Cd", 3600, false, false},
        {u"prog.qfb.qfsave-Ab12Cd", 3600, false, false},
        {u".prog.qfb.qfsave-Ln00Ln", 3600, true, false}, // a link is never one
    };
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    for (const Case& c : cases) {
        const std::string file = Native(tmp.FilePath(c.name));
        if (c.link)
            ASSERT_EQ(::symlink("target", file.c_str()), 0);
        else
            WriteRaw(CString::FromUtf8(file), "half");
        // Both the access and the write time are set, as an offset from now in whole seconds.
        const timespec when[2] = {{now.tv_sec - c.age, 0}, {now.tv_sec - c.age, 0}};
        // Without the flag the stamp would go to the file the link points to, and the link would
        // stay new. It would then survive for its age and not for being a link.
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), when, AT_SYMLINK_NOFOLLOW), 0);
    }
    WriteFileAtomically(path, "whole", 5);
    EXPECT_EQ(ReadRaw(path), "whole");
    for (const Case& c : cases) {
        // lstat looks at the entry itself and does not follow the link; a non-zero result means
        // the name is gone.
        struct stat st {};
        EXPECT_EQ(::lstat(Native(tmp.Path() + u"/" + c.name).c_str(), &st) != 0, c.removed) << Native(c.name);
    }
    // The file behind the link must be untouched too.
    EXPECT_EQ(ReadRaw(tmp.Path() + u"/target"), "x");
}

// A temporary stamped later than the running save's own, even within the
// same second, may belong to a save running now: it stays.
TEST(File, AtomicWriteKeepsATemporaryStampedLaterInItsOwnSecond)
{
    CPrivateTempFolder tmp("qfTest");
    const CString path = tmp.FilePath(u"prog.qfb");
    const std::string rival = Native(tmp.FilePath(u".prog.qfb.qfsave-Zz99Zz"));
    const std::string probe = Native(tmp.FilePath(u"probe"));
    // The file system's clock: when the probe and the saved file carry the
    // same second, the save began in it. When the second turns in between,
    // the case is tried again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A freshly written file shows the second in which the file system's clock stands.
        WriteRaw(CString::FromUtf8(probe), "p");
        struct stat before {};
        ASSERT_EQ(::stat(probe.c_str(), &before), 0);
        WriteRaw(CString::FromUtf8(rival), "half");
        // The last nanosecond of that second, so the rival counts as later than a save stamped
        // within it. A comparison by whole seconds would take the two for equally old.
        const timespec late[2] = {{before.st_mtim.tv_sec, 999999999}, {before.st_mtim.tv_sec, 999999999}};
        ASSERT_EQ(::utimensat(AT_FDCWD, rival.c_str(), late, 0), 0);
        WriteFileAtomically(path, "whole", 5);
        struct stat after {};
        ASSERT_EQ(::stat(Native(path).c_str(), &after), 0);
        // The save fell into a later second, so the rival really was older and its removal would
        // prove nothing.
        if (after.st_mtim.tv_sec != before.st_mtim.tv_sec)
            continue;
        EXPECT_EQ(::access(rival.c_str(), F_OK), 0) << "a later temporary of the same second was removed";
        return;
    }
    FAIL() << "the second turned during every save";
}

// A set makes the comparison independent of the order in which the folder lists its entries.
// Hidden names are included, which matters because the temporaries begin with a dot.
std::set<std::string> Entries(const CString& folder)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Native(folder)))
        names.insert(e.path().filename().string());
    return names;
}

// Saves the file in a child that the file-size limit kills mid-write, as a
// killed save would be, and gives what it left the age of an hour.
std::string LeftByKilledSave(const CString& folder, const CString& path)
{
    // Whatever is in the folder later but not in this list was left by the child.
    const std::set<std::string> before = Entries(folder);
    const pid_t child = ::fork();
    if (child == 0) {
        // Four bytes are far fewer than the 64 to be written, so the child runs into the limit.
        // The default action for SIGXFSZ then kills it, and the limit of 0 keeps it from leaving a
        // core file.
        const rlimit none{0, 0}, small{4, 4};
        ::setrlimit(RLIMIT_CORE, &none);
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::signal(SIGXFSZ, SIG_DFL);
        // Nothing may escape from the child, or it would go on running the parent's tests. It
        // leaves with _exit, so that no destructor deletes the parent's temporary folder.
        try {
            WriteFileAtomically(path, std::string(64, 'h').data(), 64);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    // A child that ended normally would have status 0 and would not have been killed while
    // writing.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    std::string left;
    for (const std::string& name : Entries(folder))
        if (!before.count(name))
            left = name;
    EXPECT_FALSE(left.empty()) << "the killed save left nothing";
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // A newer temporary is taken for a running save and kept, so the file has to look older than
    // the next one.
    const timespec old[2] = {{now.tv_sec - 3600, 0}, {now.tv_sec - 3600, 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, (Native(folder) + "/" + left).c_str(), old, 0), 0);
    return left;
}

// Every name a folder can hold can be saved under, up to 255 bytes; the next
// save of that name removes what a killed save of it left, and not what a
// killed save of a name beginning alike left.
TEST(File, AtomicWriteSavesLongNamesAndCleansUpAfterTheirKilledSaves)
{
    std::u16string cjk;
    for (int i = 0; i < 85; ++i)
        cjk += u'\u7A0B'; // three bytes in UTF-8: 255 in all
    // A temporary's name adds 15 bytes: a dot, the 8 of ".qfsave-" and 6 characters. So 241 bytes
    // make 256, one more than the file system takes, and are the shortest case that has to be cut.
    const struct {
        const char* what;
        std::u16string name;
    } cases[] = {
        {"241 bytes", std::u16string(237, u'a') + u".qfb"},
        {"255 bytes", std::u16string(251, u'a') + u".qfb"},
        {"85 CJK characters", cjk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPrivateTempFolder tmp("qfTest");
        const CString path = tmp.FilePath(CString(c.name.c_str()));
        // Differs from the name in its last character alone and has the same length in bytes. That
        // part is cut off, so only the hash can keep the two apart.
        std::u16string alike = c.name;
        alike.back() = alike.back() == u'b' ? u'c' : u'\u7A0C';
        const CString other = tmp.FilePath(CString(alike.c_str()));
        const std::string own = LeftByKilledSave(tmp.Path(), path);
        const std::string others = LeftByKilledSave(tmp.Path(), other);
        EXPECT_NE(own, others);
        // Too long to keep whole, the name is cut between two characters and
        // followed by "~" and its hash.
        const std::string name = Native(CString(c.name.c_str()));
        // The test names contain no "~", so the last one found is where the cut was made.
        const size_t tilde = own.rfind('~');
        ASSERT_NE(tilde, std::string::npos) << own;
        // Starts at 1 to skip the leading dot.
        const std::string kept = own.substr(1, tilde - 1);
        EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << own;
        // In UTF-8 a byte of the form 10xxxxxx continues a character. The first byte cut off must
        // not be one, or half a character would have been kept.
        EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80) << "cut inside a character: " << own;
        WriteFileAtomically(path, "whole", 5);
        EXPECT_EQ(ReadRaw(path), "whole");
        // Two entries may remain, the saved file and the other name's temporary. Mid removes the
        // folder and the slash from the path.
        EXPECT_EQ(Entries(tmp.Path()), (std::set<std::string>{Native(path.Mid(tmp.Path().GetLength() + 1)), others}));
    }
}

TEST(File, ReadingTakesOnlyRegularFilesUpToTheCap)
{
    CPrivateTempFolder tmp("qfTest");
    const CString ten = tmp.FilePath(u"ten");
    WriteRaw(ten, "0123456789");
    const CString fifo = tmp.FilePath(u"fifo");
    // Opening a pipe for reading can wait for a writer that never comes, so it has to be refused
    // without blocking.
    ASSERT_EQ(::mkfifo(Native(fifo).c_str(), 0600), 0);
    const CString zero = tmp.FilePath(u"zero");
    // The link leads to a device without an end. The decision must rest on what the link points
    // to, since its own size says nothing.
    ASSERT_EQ(::symlink("/dev/zero", Native(zero).c_str()), 0);
    struct Case {
        CString path;
        size_t cap;
        FileReadStatus status;
        size_t size;
    };
    // The cap is inclusive: ten bytes pass with a cap of 10 and are too large with 9.
    for (const Case& c : {Case{ten, 10, FileReadStatus::ok, 10}, Case{ten, 9, FileReadStatus::tooLarge, 0},
                          Case{fifo, 100, FileReadStatus::notRegular, 0}, Case{zero, 100, FileReadStatus::notRegular, 0},
                          Case{u"/dev/zero", 100, FileReadStatus::notRegular, 0},
                          Case{tmp.Path(), 100, FileReadStatus::notRegular, 0}}) {
        SCOPED_TRACE(Native(c.path));
        // Filled beforehand, so a size of 0 shows that a refusal clears the result and leaves no
        // old bytes in it.
        std::vector<BYTE> got{1, 2, 3};
        EXPECT_EQ(ReadRegularFile(c.path, c.cap, &got), c.status);
        EXPECT_EQ(got.size(), c.size);
    }
    EXPECT_EQ(ReadFileBytes(ten).size(), 10u);
    for (const CString& refused : {fifo, zero}) {
        try {
            ReadFileBytes(refused);
            // Unlike FAIL, this lets the loop go on to the second path.
            ADD_FAILURE() << "read " << Native(refused);
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::invalidFile);
        }
    }
    EXPECT_THROW(ReadFileBytes(tmp.Path() + u"/missing"), CFileException);
    ::unlink(Native(fifo).c_str());
    ::unlink(Native(zero).c_str());
}

TEST(File, WritableMeansSomeoneMayWriteAndTheUserMay)
{
    CPrivateTempFolder tmp("qfTest");
    const CString path = tmp.FilePath(u"f");
    EXPECT_TRUE(IsFileWritable(path)) << "a file that does not exist yet";
    WriteRaw(path, "x");
    EXPECT_TRUE(IsFileWritable(path));
    ::chmod(Native(path).c_str(), 0444);
    EXPECT_FALSE(IsFileWritable(path)) << "read-only for everyone, the superuser too";
    // Replacing a file through a temporary needs rights on the folder alone, so the write
    // protection has to be checked separately. The old content stays.
    EXPECT_THROW(WriteFileAtomically(path, "y", 1), CFileException);
    EXPECT_EQ(ReadRaw(path), "x");
    EXPECT_FALSE(IsFileWritable(tmp.Path())) << "a folder is no file to replace";
}

TEST(Path, Helpers)
{
    // Rules at the edges: a file in the root has "/" as its folder, and a bare name has none. A
    // dot in a folder's name starts no extension, and renaming a path without extension appends
    // the new one.
    EXPECT_EQ(PathFindFileName(u"/a/b/prog.qfb"), CString(u"prog.qfb"));
    EXPECT_EQ(PathFolder(u"/a/b/prog.qfb"), CString(u"/a/b"));
    EXPECT_EQ(PathFolder(u"/prog.qfb"), CString(u"/"));
    EXPECT_EQ(PathFolder(u"prog.qfb"), CString());
    EXPECT_EQ(PathExtension(u"/a.b/prog.qfb"), CString(u".qfb"));
    EXPECT_EQ(PathExtension(u"/a.b/prog"), CString());
    EXPECT_EQ(PathRenameExtension(u"/a.b/prog.qfb", u".bmp"), CString(u"/a.b/prog.bmp"));
    EXPECT_EQ(PathRenameExtension(u"/a.b/prog", u".bmp"), CString(u"/a.b/prog.bmp"));
    EXPECT_EQ(PathJoin(u"/a/", u"b"), CString(u"/a/b"));
    EXPECT_EQ(PathJoin(u"/a", u"b"), CString(u"/a/b"));

    CPrivateTempFolder tmp("qfTest");
    const CString deep = tmp.Path() + u"/x/y";
    // Both levels are missing and both get created. The temporary folder does not know them, so
    // they are removed by hand below, the inner one first.
    EXPECT_TRUE(CreateDirectories(deep));
    EXPECT_TRUE(PathIsDirectory(deep));
    EXPECT_EQ(Mode(deep), 0700u);
    ::rmdir(Native(deep).c_str());
    ::rmdir(Native(tmp.Path() + u"/x").c_str());
}

TEST(Path, ConfigFolderFollowsXdg)
{
    // Puts an environment variable back at the end of the test. It notes whether the variable
    // existed, as unset differs from empty, and copies the value, because the pointer from getenv
    // may not survive a later setenv.
    struct SavedEnv {
        const char* name;
        bool had;
        std::string value;
        explicit SavedEnv(const char* n) : name(n), had(std::getenv(n) != nullptr), value(had ? std::getenv(n) : "") {}
        ~SavedEnv()
        {
            if (had)
                ::setenv(name, value.c_str(), 1);
            else
                ::unsetenv(name);
        }
    } xdg("XDG_CONFIG_HOME"), home("HOME");
    ::setenv("XDG_CONFIG_HOME", "/cfg/here", 1);
    EXPECT_EQ(GetConfigFolder(), CString(u"/cfg/here"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored
    ::setenv("HOME", "/home/u", 1);
    // With the relative path ignored, the folder comes from HOME with "/.config" added.
    EXPECT_EQ(GetConfigFolder(), CString(u"/home/u/.config"));
}

} // namespace
