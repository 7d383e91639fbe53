// The upload's way back: an image read from a module (settings segment, code
// region, message-text blocks) becomes the blocks, numbers, names, parameters,
// wiring and settings of a new document. The bytes come from outside: every
// field is checked before it is used, and a damaged image is refused with its
// reason, leaving the document without blocks or lines.
#pragma once

#include "image/corerule.h"

#include <functional>
#include <set>
#include <vector>

class CBlockObj;
class CZorelDoc;

namespace image {

// Reads one message text back into its Message texts block: the newer
// series' 1280-byte block, or the older series' 64 bytes of region C. FALSE
// with the reason when the text cannot be read. Empty: the program's own
// decoder (image/msgtextcodec.h).
using MessageTextDecoder =
    std::function<bool(CZorelCoreRule& rule, CBlockObj* block, const BYTE* text, bool newer, CString* error)>;
// Run once the code region is decoded: completes the message-text widgets
// whose block came after them. Empty: the program's own.
using MessageTextRelinker = std::function<void(CZorelDoc& doc)>;

// Makes a fresh block of a type code (the view's factory); null when none.
using BlockFactory = std::function<CBlockObj*(int type)>;

class CImageDecoder {
public:
    // Reads rule.m_Settings, rule.m_Code (rule.m_nCodeSize bytes) and
    // rule.m_MsgText (rule.m_nMsgTexts blocks) into rule.m_pDoc.
    CImageDecoder(CZorelCoreRule& rule, BlockFactory factory);

    // Every step in order; FALSE with m_strError (region, offset, what is
    // wrong) and a document without blocks or lines.
    BOOL Decode();

    static void SetMessageTextDecoder(MessageTextDecoder decoder);
    static void SetMessageTextRelinker(MessageTextRelinker relinker);

    // The steps, each FALSE with m_strError.
    BOOL CheckImage();
    BOOL DecodeSystemSettings();
    BOOL DecodeConnectorRegions();
    BOOL DecodeCodeRegion();
    void DecodeNameRegions();
    BOOL CheckReferences();
    void ResolveBlockReferences();
    void RelinkMessageTextWidgets();

    CString m_strError;
    // The output-side blocks by ascending number: the layout's roots.
    std::vector<CBlockObj*> m_Sinks;
    // Function blocks the code region held.
    int m_nEntries = 0;
    // Message texts entries so far (the k-th entry reads the k-th text).
    int m_nTextOrdinal = 0;

    // The entry reader (decodeentry.h), which the kind families use.
    struct Entry;

private:
    bool Fail(const char* region, int offset, const CString& what);
    BYTE Series() const;
    // The kind of a code byte alone, keyed as the code region keys it with a
    // flags byte of 0; 0 with none.
    int TypeOfCodeByte(BYTE code) const;
    CBlockObj* FindBlock(int number) const;
    CBlockObj* NewBlock(int type, int number, int index);
    void AddSink(CBlockObj* block);
    // One input operand into the consumer's pin; connector inputs ignore the
    // inversion bit.
    bool DecodeInput(CBlockObj* consumer, int pin, WORD code, bool connector, const char* region, int offset);
    bool DecodeEntry(int type, int entry, int pos, BYTE flags, int length);
    // Region DL: the block with its enable input and records; the records'
    // function blocks are checked and named once the code region is read.
    bool DecodeDataLogBlock();
    bool DecodeDataLogRecords();
    CString DecodeBlockName(int entry);

    CZorelCoreRule& m_rule;
    BlockFactory m_factory;
    std::unordered_map<int, CBlockObj*> m_index;
    std::set<int> m_functionSources; // numbers that operands and references name
    CBlockObj* m_pDataLog = nullptr;
};

} // namespace image
