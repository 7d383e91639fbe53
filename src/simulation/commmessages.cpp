/*
 * Keeps one pending message behind a mutex that every function here holds while it works, so a
 * flush cannot mix with a writer's replacement.
 */
#include "simulation/commmessages.h"

#include <mutex>

int g_nCommFlushCount = 0;

namespace {

std::mutex g_csCommMessages;
CString g_strCommMessages;

} // namespace

void SetCommMessage(const CString& text)
{
    std::lock_guard<std::mutex> g(g_csCommMessages);
    g_strCommMessages = text;
}

void ClearCommMessage()
{
    std::lock_guard<std::mutex> g(g_csCommMessages);
    g_strCommMessages.Empty();
}

CString PeekCommMessage()
{
    std::lock_guard<std::mutex> g(g_csCommMessages);
    return g_strCommMessages;
}

CString TakeCommMessageForLog(const SYSTEMTIME& now)
{
    std::lock_guard<std::mutex> g(g_csCommMessages);
    if (g_strCommMessages.IsEmpty())
        return CString();
    CString text;
    // Counts only flushes that had text, since the empty case has already returned; the first one
    // starts with "***0.".
    text.Format(u"***%d. %d:%d:%d:%dh:%dm:%ds:%dms*** ", g_nCommFlushCount++, now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    text += g_strCommMessages;
    g_strCommMessages.Empty();
    return text;
}
