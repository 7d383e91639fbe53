/*
 * Sends message boxes to the installed sink, or prints them to standard error and picks a default
 * answer when there is none. The AfxMessageBox overloads funnel into AfxMessageBoxCaption, one
 * loading the text and the other adding the application name. The recording sink shares the
 * default answers.
 */
#include "msgsink.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<IMessageSink*> g_sink{nullptr};
std::mutex g_nameLock;
// Built on first use, so it is ready even for callers that run during static initialisation. Hold
// g_nameLock while using the reference.
CString& appName()
{
    static CString name(u"QuoltEditor");
    return name;
}

int DefaultAnswer(UINT type)
{
    // The mask strips icon and default-button bits: MB_YESNO | MB_ICONQUESTION is 0x24, leaves 0x4
    // and answers IDYES.
    switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_RETRYCANCEL:
        return IDRETRY;
    default:
        return IDOK;
    }
}
} // namespace

void AfxSetMessageSink(IMessageSink* sink) { g_sink = sink; }
IMessageSink* AfxGetMessageSink() { return g_sink; }

void AfxSetAppName(const CString& name)
{
    std::lock_guard<std::mutex> g(g_nameLock);
    appName() = name;
}

CString AfxGetAppName()
{
    std::lock_guard<std::mutex> g(g_nameLock);
    return appName();
}

int AfxMessageBoxCaption(const char16_t* text, const char16_t* caption, UINT type)
{
    const CString t(text), c(caption);
    // Read once, so a sink removed by another thread cannot turn null between the test and the
    // call.
    if (IMessageSink* s = g_sink)
        return s->MessageBox(t, c, type);
    std::fprintf(stderr, "%s: %s\n", c.ToUtf8().c_str(), t.ToUtf8().c_str());
    return DefaultAnswer(type);
}

int AfxMessageBox(const char16_t* text, UINT type, UINT)
{
    return AfxMessageBoxCaption(text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT textId, UINT type, UINT)
{
    CString t;
    t.LoadString(textId);
    return AfxMessageBox(t, type);
}

int CRecordingMessageSink::MessageBox(const CString& text, const CString& caption, UINT type)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_boxes.push_back({text, caption, type});
    // Answers leave in the order they were queued, without a check that the box has such a button.
    if (!m_answers.empty()) {
        const int a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return DefaultAnswer(type);
}

void CRecordingMessageSink::QueueAnswer(int answer)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_answers.push_back(answer);
}

std::vector<CRecordingMessageSink::Box> CRecordingMessageSink::Boxes() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_boxes;
}

void CRecordingMessageSink::Clear()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_boxes.clear();
    m_answers.clear();
}
