/*
 * Checks that InfoLogLineBreaks puts a carriage return before each line feed, whatever precedes
 * it, and leaves text without line feeds as it is.
 */
#include "app/infolog.h"

#include <gtest/gtest.h>

TEST(InfoLogText, LineBreaks)
{
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"", u""},
        {u"no break", u"no break"},
        {u"a\nb\n", u"a\r\nb\r\n"},
        {u"\n\n", u"\r\n\r\n"},
        {u"cr\r\n", u"cr\r\r\n"}, // a carriage return already there is doubled
    };
    for (const auto& c : cases)
        EXPECT_EQ(InfoLogLineBreaks(c.in), CString(c.out)) << CString(c.in).ToUtf8();
}
