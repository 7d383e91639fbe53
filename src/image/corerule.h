// The image compiler: turns an open program into the module's program image
// (settings segment, code region, message-text blocks), or refuses it with a
// reason that names the block, so that the module never runs an image that
// means something else than the program. The download, the upload and Clear
// Program each use one for their buffers.
#pragma once

#include "image/imagelayout.h"
#include "platform/afx.h"
#include "platform/codepageencoder.h"
#include "platform/timeutil.h"

#include <functional>
#include <unordered_map>
#include <vector>

class CBlockObj;
class CZorelDoc;

class CZorelCoreRule;
// Writes one message text: the newer series' 1280-byte block, or the older
// series' 64 bytes of region C; FALSE with the reason refuses the compile.
// Empty: the program's own encoder (image/msgtextcodec.h).
using MessageTextEncoder =
    std::function<bool(CZorelCoreRule& rule, CBlockObj* block, BYTE* out, bool newer, CString* error)>;

class CZorelCoreRule {
public:
    enum { ALLOCATE_COMPILE = 1, ALLOCATE_UPLOAD = 2, ALLOCATE_CLEAR = 4 };

    CZorelCoreRule();
    CZorelCoreRule(const CZorelCoreRule&) = delete;
    CZorelCoreRule& operator=(const CZorelCoreRule&) = delete;

    // Compile (1): buffers sized from m_pDoc's code total; upload (2): the
    // size already in m_nCodeSize; clear (4): the 8576-byte clear image as
    // the first register copy.
    void AllocateImage(int flags, int nMsgTexts);
    // Compiles m_pDoc after AllocateImage(ALLOCATE_COMPILE, texts). id is the
    // 16-byte program identifier, or null for one from the clock. FALSE with
    // m_strError when the image could not mean exactly the program.
    BOOL Compile(const BYTE* id = nullptr);
    // Region NC: direction 1 writes it from the document, any other reads it
    // into the document.
    BOOL TransferNetworkRegion(CZorelDoc* doc, int direction);
    // The register copies of the settings segment, code region and texts.
    void MakeRegisterCopies();

    BYTE* Region(const char* name);

    CZorelDoc* m_pDoc = nullptr;
    std::vector<BYTE> m_Settings;     // segment 0
    std::vector<BYTE> m_Code;         // segment 1, m_nCodeSize bytes
    std::vector<WORD> m_RegSettings;  // register copies; the clear image for Clear Program
    std::vector<WORD> m_RegCode;
    int m_nCodeSize = 0;
    std::vector<BYTE> m_MsgText;      // count x 1280
    std::vector<WORD> m_RegMsgText;
    int m_nMsgTexts = 0;              // blocks allocated
    int m_nNamedBlocks = 0;
    CString m_strError;               // why the last compile was refused
    int m_nErrorBlock = 0;            // the block it names, 0 for the program
    CCodePageEncoder m_TextCodes;     // the message texts' pages, open for the whole compile

    static void SetMessageTextEncoder(MessageTextEncoder encoder);
    // The clock of the program identifier (tests set a fixed one; empty restores the local time).
    static void SetClock(std::function<void(SYSTEMTIME*)> clock);
    // The older series' LCD code of a character, 0 when it has none.
    static BYTE LcdCharCode(char16_t ch);

    // The code length of a function-block type on a series; 0 with no entry.
    static int CodeLengthOf(int type, BYTE series);

private:
    struct Emitter;
    static std::function<void(SYSTEMTIME*)>& ClockSource();
    bool Refuse(CBlockObj* block, const CString& why);
    bool CheckProgram();
    bool EncodeFunctionBlock(CBlockObj* block);
    bool EmitEntry(CBlockObj* block, BYTE* at);
    bool EncodeConnectorInput(CBlockObj* block);
    void EncodeNameRegions();
    bool EncodeSystemSettings(const BYTE* id);
    bool EncodeDataLogBlock(CBlockObj* block, BYTE* region);
    // The operand code of the block numbered so, jump connectors followed.
    bool OperandOf(CBlockObj* user, int number, bool inverted, WORD* out);
    CBlockObj* Find(int number) const;
    bool RefNumber(CBlockObj* block, int k, int* out);

    std::unordered_map<int, CBlockObj*> m_index;
    std::vector<CBlockObj*> m_functions;
    int m_nTextCounter = 0;
    int m_nCodePos = 0;
};
