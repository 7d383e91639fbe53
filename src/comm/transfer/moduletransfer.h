// Download, upload and Clear Program on the module, over an open serial link
// or a connected Modbus TCP socket. Everything the user sees (lines, boxes,
// progress, the password prompt) and the waits go through a sink, so the
// sequences need no window and tests can shorten the waits.
#pragma once

#include "comm/modulelink.h"
#include "image/corerule.h"
#include "platform/msgsink.h"

#include <functional>

class CZorelDoc;

class ITransferSink : public IModuleLinkSink {
public:
    // Progress kinds: 2 percent, -1 failure (the progress window closes).
    static constexpr int kPercent = 2;
    static constexpr int kFailure = -1;
    virtual void Progress(int kind, int percent) = 0;
    // A box of a string-table text (id), or of text when id is 0, in the
    // MB_ style given. Returns the button pressed (IDYES, IDNO, IDOK).
    virtual int Box(int id, const CString& text, UINT style) = 0;
    // The program password prompt: on OK the low bytes of the typed
    // characters over eight 0xFF bytes. 1 OK, 2 Cancel.
    virtual int PromptPassword(BYTE password[8]) = 0;
    // The fixed waits of the sequences (5000, 2000 ms).
    virtual void Delay(int ms) = 0;
    // Opens the uploaded image as a new program. FALSE with the reason when
    // it cannot be read (no document is left open then).
    virtual BOOL OpenUploadedProgram(CZorelCoreRule& rule, CString* error) = 0;
};

// The text of a box the transfers show, by its string number.
CString TransferBoxText(int id);

class CModuleTransfer {
public:
    // Transfer error codes beside the module's result codes 1-14.
    static constexpr int kLogged = 8900;
    static constexpr int kTimeOut = 9000;
    static constexpr int kException = 9011;
    // Start and end flags: a download, a clear.
    static constexpr int kDownload = 1;
    static constexpr int kClear = 4;

    // Serial when socket is null, else Modbus TCP over the connected socket.
    CModuleTransfer(CModuleLink& link, ITransferSink& sink, CTcpClientSocket* socket = nullptr);

    // PC->Device of the document; machineType is the application's current
    // machine type, which the module's series must match. 1 when the image
    // was built (the outcome is reported to the user), 0 when it was not.
    int Download(CZorelDoc* doc, WORD machineType);
    // Device->PC into a new program through the sink. The sequence's result.
    int Upload();
    // Clear User Program and Password, after the user's Yes. 1 after a
    // confirmed clear, 0 when not confirmed.
    int Clear(CZorelDoc* activeDoc);

    // The image of the document as the download sends it, with the three
    // function-block counts set. FALSE (message shown) when refused.
    BOOL BuildDownloadImage(CZorelDoc* doc, CZorelCoreRule& rule, int* msgTexts);

    // Outcome of the last upload's prompt: 1 entered or none, 2 cancelled,
    // 0 refused by the module.
    int m_nPasswordPrompt = 1;
    // The module's result code of a refused upload start (9 no program), 0 else.
    int m_nStartRefusal = 0;

    // Progress totals of the serial and TCP sequences.
    static int DownloadTotal(bool tcp, int codeSize, int msgTextBytes);
    static int ClearTotal(bool tcp);

private:
    int DownloadProgram(CZorelDoc* doc, WORD machineType);
    int UploadProgram();
    int ClearProgram(CZorelDoc* activeDoc);
    int Failed(int box);
    bool Tcp() const { return m_pSocket != nullptr; }
    void Log(const CString& text) { m_sink.Log(text); }
    void Report(int kind, int percent) { m_sink.Progress(kind, percent); }

    int RunDownloadSequence(CZorelCoreRule& rule, CZorelDoc* doc, WORD machineType);
    int RunUploadSequence(CZorelCoreRule& rule);
    int RunClearSequence(CZorelCoreRule& rule);

    BOOL StartTransfer(int* error, int flags, CZorelDoc* doc, WORD machineType);
    BOOL WriteArea(const std::vector<WORD>& regs, WORD first, int bytes, BYTE function, int* pos, int total,
                   int* error);
    BOOL VerifyArea(const std::vector<WORD>& regs, WORD first, int bytes, BYTE function, int* pos, int total,
                    int* error);
    BOOL EndTransfer(int* error, BYTE flag, int flags);

    // 0 failed, 1 accepted, 2 accepted with a password set.
    int StartUpload(CZorelCoreRule& rule, int* error, int* programBytes, int* textBytes);
    BOOL SendProgramPassword(int* error);
    BOOL ReadArea(CZorelCoreRule& rule, WORD first, int bytes, BYTE function, int progressBase, int total,
                  int* error);
    BOOL EndUpload(BYTE flag, int* error, const CZorelCoreRule& rule);

    // The initial-mode and identity reads of a start; the module's series.
    BOOL ReadModuleState(int* error, BYTE* series, bool tolerateException);
    // One exchange on the link: request out, reply of the expected length in.
    BOOL Exchange(const CString& step, const BYTE* frame, int length, BYTE* reply, int* expected, int timeoutMs,
                  int* error);
    BOOL ReadRegs(const CString& step, WORD address, WORD count, BYTE* reply, int* error);
    // One piece of an area read with the area's function code: its bytes in
    // reply, the request and reply lengths added to *pos; null when it failed
    // (the reason logged, *error set).
    const BYTE* ReadPiece(const CString& step, WORD address, BYTE function, BYTE* reply, int* pos, int* error);
    // The end of a transfer (function 101 a download or clear, 103 an
    // upload) with its flag: 1 confirmed, 0 no reply (*error set), -1 a
    // reply that does not confirm it.
    int SendEnd(BYTE function, BYTE flag, const CString& step, int* error);
    // A reply that a check refused with code r: logged and *error set; FALSE.
    BOOL RefuseReply(int r, int* error);
    WORD NextTransaction() { return ++m_wTransaction; }

    CModuleLink& m_link;
    ITransferSink& m_sink;
    CTcpClientSocket* m_pSocket;
    WORD m_wTransaction = 0;
    // The image build has shown why it refused.
    bool m_bRefusalShown = false;
    // The download ended with the end frame's failure flag.
    bool m_bEndedUnconfirmed = false;
    // The upload's end frame confirmed a whole read.
    bool m_bReadWhole = false;
};
