/*
 * Checks the runtime services under the platform layer: exception texts, message boxes, clocks and
 * the random generator. Message boxes are routed to a recording sink that answers them, so no user
 * is needed and the texts can be compared afterwards. The sink is installed for a scope only, and
 * the random generator keeps its state between calls, so those tests depend on the order of their
 * steps. The time checks allow for a clock that moves on while they run.
 */
#include "platform/afx.h"
#include "platform/test_print.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <sys/resource.h>

namespace {

TEST(Exceptions, MessagesAndKinds)
{
    struct Case {
        CString message;
        const char16_t* expected;
    };
    // A file exception without a name speaks of an unnamed file, and a cause it does not know,
    // such as 99, falls back to the unknown error text.
    const Case cases[] = {
        {CFileException(CFileException::accessDenied, EACCES, u"/p/a.qfb").GetErrorMessage(), u"Access to /p/a.qfb was denied."},
        {CFileException(CFileException::diskFull, ENOSPC).GetErrorMessage(), u"Disk full while accessing an unnamed file."},
        {CFileException(99).GetErrorMessage(), u"An unknown error occurred while accessing an unnamed file."},
        {CArchiveException(99, u"f").GetErrorMessage(), u"An unknown error occurred while accessing f."},
        {CMemoryException().GetErrorMessage(), u"Out of memory."},
        {CNotSupportedException().GetErrorMessage(), u"An unsupported operation was attempted."},
        {CResourceException().GetErrorMessage(), u"A required resource was unavailable."},
        {CUserException().GetErrorMessage(), u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, CString(c.expected));

    EXPECT_EQ(CFileException::OsErrorToException(ENOENT), CFileException::fileNotFound);
    EXPECT_EQ(CFileException::OsErrorToException(EACCES), CFileException::accessDenied);
    EXPECT_EQ(CFileException::OsErrorToException(ENOSPC), CFileException::diskFull);

    // The buffer form cuts and terminates.
    char16_t buf[8];
    // Eight units hold seven characters and the terminator, so "abc contains..." stops after "abc
    // con".
    EXPECT_TRUE(CArchiveException(CArchiveException::badClass, u"abc").GetErrorMessage(buf, 8));
    EXPECT_EQ(CString(buf), CString(u"abc con"));
    // A user exception carries no text, which the buffer form reports as FALSE.
    EXPECT_FALSE(CUserException().GetErrorMessage(buf, 8));

    // Thrown by value, caught by the base, still knows its kind.
    try {
        AfxThrowArchiveException(CArchiveException::badSchema, u"x.qld");
    } catch (const CException& e) {
        // Catching by reference keeps the thrown object whole; a catch by value would slice it
        // down to the base.
        EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CArchiveException)));
        EXPECT_STREQ(e.what(), "x.qld contains an incorrect schema.");
    }
}

TEST(MessageSink, BoxesGoThroughTheInstalledSink)
{
    CRecordingMessageSink sink;
    {
        CScopedMessageSink scope(&sink);
        // One queued answer serves one box: the first question gets IDNO, and the second finds the
        // queue empty.
        sink.QueueAnswer(IDNO);
        EXPECT_EQ(AfxMessageBox(u"Save changes to a.qfb?", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
        EXPECT_EQ(AfxMessageBox(u"Again?", MB_YESNO), IDYES); // default: the first button
        EXPECT_EQ(AfxMessageBoxCaption(u"The because of this error:", u"ERROR", MB_OK), IDOK);
        CFileException(CFileException::fileNotFound, ENOENT, u"b.qfb").ReportError();
        CUserException().ReportError(MB_OK, 0); // no message: a generic text
    }
    // The scope has ended, so nothing is installed, but the sink itself lives on and still holds
    // its boxes.
    EXPECT_EQ(AfxGetMessageSink(), nullptr);
    const auto boxes = sink.Boxes();
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].text, CString(u"Save changes to a.qfb?"));
    EXPECT_EQ(boxes[0].caption, AfxGetAppName());
    EXPECT_EQ(boxes[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(boxes[2].caption, CString(u"ERROR"));
    EXPECT_EQ(boxes[3].text, CString(u"b.qfb was not found."));
    EXPECT_EQ(boxes[3].type, MB_ICONERROR);
    EXPECT_EQ(boxes[4].text, CString(u"No error message is available."));
}

TEST(Time, LocalTimeWithMillisecondsAndMonotonicTicks)
{
    SYSTEMTIME st{};
    const std::time_t before = std::time(nullptr);
    GetLocalTime(&st);
    const std::time_t after = std::time(nullptr);
    std::tm lt{};
    localtime_r(&before, &lt);
    EXPECT_EQ(st.wYear, lt.tm_year + 1900);
    EXPECT_EQ(st.wDayOfWeek, DayOfWeek(st.wYear, st.wMonth, st.wDay));
    EXPECT_LT(st.wMilliseconds, 1000);
    // If both readings fall in the same second, GetLocalTime ran within it too and must agree.
    // Otherwise a second passed in between and the fields may rightly differ.
    if (before == after) {
        EXPECT_EQ(st.wHour, lt.tm_hour);
        EXPECT_EQ(st.wMinute, lt.tm_min);
        EXPECT_EQ(st.wSecond, lt.tm_sec);
    }

    // Days of the week count from Sunday as 0, so Monday 1 January 2024 gives 1.
    struct Date {
        int y, m, d, dow;
    };
    for (const Date& d : {Date{2024, 1, 1, 1}, Date{2000, 2, 29, 2}, Date{1970, 1, 1, 4}, Date{2023, 12, 31, 0}})
        EXPECT_EQ(DayOfWeek(d.y, d.m, d.d), d.dow);

    // Sleep waits at least as asked, without burning the processor.
    rusage ru0{}, ru1{};
    // Counts the calling thread only, so work in other threads does not disturb the figure.
    getrusage(RUSAGE_THREAD, &ru0);
    const ULONGLONG t0 = GetTickCount64();
    const auto s0 = std::chrono::steady_clock::now();
    Sleep(120);
    const auto waited = std::chrono::steady_clock::now() - s0;
    const ULONGLONG t1 = GetTickCount64();
    getrusage(RUSAGE_THREAD, &ru1);
    EXPECT_GE(waited, std::chrono::milliseconds(120));
    // The ticks get one millisecond of slack; the steady clock above must show the full 120.
    EXPECT_GE(t1 - t0, 119u);
    // User and system time are summed in microseconds. A loop that spun for 120 ms would use about
    // 120000, twice the limit.
    const long cpuUs = (ru1.ru_utime.tv_sec - ru0.ru_utime.tv_sec) * 1000000L + (ru1.ru_utime.tv_usec - ru0.ru_utime.tv_usec) +
                       (ru1.ru_stime.tv_sec - ru0.ru_stime.tv_sec) * 1000000L + (ru1.ru_stime.tv_usec - ru0.ru_stime.tv_usec);
    EXPECT_LT(cpuUs, 60000);
}

TEST(Rand15, SameSequenceForTheSameSeedWithin15Bits)
{
    SRand15(1);
    // The values are fixed literals, so a change to the generator's formula fails here even if it
    // is still repeatable.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected)
        EXPECT_EQ(Rand15(), e);
    SRand15(12345);
    const int first = Rand15();
    int maxSeen = 0;
    for (int i = 0; i < 100000; ++i) {
        const int r = Rand15();
        // ASSERT stops at the first bad value instead of reporting up to 100000 of them.
        ASSERT_GE(r, 0);
        ASSERT_LE(r, RAND_MAX_15);
        maxSeen = std::max(maxSeen, r);
    }
    // Guards against a generator that stays within bounds but uses only the lower part of the
    // range.
    EXPECT_GT(maxSeen, 32000);
    // Seeding again must discard the state left by the 100001 draws above.
    SRand15(12345);
    EXPECT_EQ(Rand15(), first);
}

} // namespace
