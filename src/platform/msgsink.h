// Message boxes. Model code shows messages through a sink that the window
// layer installs; without one, messages go to standard error.
#pragma once

#include "cstring.h"

#include <deque>
#include <mutex>
#include <vector>

// Buttons and icons.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_DEFBUTTON1 = 0x0;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_APPLMODAL = 0x0;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONMASK = 0xF0;

// Results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    virtual int MessageBox(const CString& text, const CString& caption, UINT type) = 0;
};

// The sink in use (nullptr: standard error). Not owned.
void AfxSetMessageSink(IMessageSink* sink);
IMessageSink* AfxGetMessageSink();
// Caption of message boxes without their own.
void AfxSetAppName(const CString& name);
CString AfxGetAppName();

int AfxMessageBox(const char16_t* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = UINT(-1));
// A box with its own caption (CWnd::MessageBox without a window).
int AfxMessageBoxCaption(const char16_t* text, const char16_t* caption, UINT type);

// Records every box and answers from a script (default: the first button).
class CRecordingMessageSink : public IMessageSink {
public:
    struct Box {
        CString text;
        CString caption;
        UINT type;
    };
    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    void QueueAnswer(int answer);
    std::vector<Box> Boxes() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<Box> m_boxes;
    std::deque<int> m_answers;
};

// Installs a sink for the lifetime of the object.
class CScopedMessageSink {
public:
    explicit CScopedMessageSink(IMessageSink* sink) : m_prev(AfxGetMessageSink()) { AfxSetMessageSink(sink); }
    ~CScopedMessageSink() { AfxSetMessageSink(m_prev); }
    CScopedMessageSink(const CScopedMessageSink&) = delete;
    CScopedMessageSink& operator=(const CScopedMessageSink&) = delete;

private:
    IMessageSink* m_prev;
};
