// Arbitrary bytes as an image read from a module, through the whole upload
// conversion: decoded, laid out and wired into a headless view's document.
// The input is an 8-byte head, then the bytes:
//   0-1 settings bytes received, 2-3 code bytes received, 4-5 the code size
//   the transfer names, 6 the message texts it names (all little-endian),
//   7 flags: bit 0 makes the checksum right, bit 1 the message-text sum, so
//   that changed bytes reach the decoding behind them;
//   then the settings, the code and, with the rest, the message texts.
// A refused image leaves a document without blocks or lines and a reason; an
// accepted one passes the document's invariants, saves and reads back.
// Seeds: the compiler tests' images (QF_WRITE_IMAGES) under such a head, and
// the upload tests' images with the most message texts and their widgets
// (texts-*.bin, written by QF_WRITE_SEEDS).
//
// fuzz-link: qf_image qf_editor_core qf_app_core qf_document qf_blocks qf_kinds qf_resources

#include "../editor/invariants.h"
#include "document/zoreldoc.h"
#include "fuzz_view.h"
#include "image/corerule.h"
#include "image/imagelayout.h"
#include "image/uploadconvert.h"
#include "platform/msgsink.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

class CQuietSink : public IMessageSink {
public:
    int MessageBox(const CString&, const CString&, UINT) override { return IDOK; }
};

constexpr size_t kHead = 8;

size_t Word(const uint8_t* p) { return static_cast<size_t>(p[0] | p[1] << 8); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHead)
        return 0;
    const uint8_t* p = data + kHead;
    size_t left = size - kHead;
    const size_t settings = std::min(Word(data), left);
    const size_t code = std::min(Word(data + 2), left - settings);
    const size_t texts = left - settings - code;

    CZorelDoc doc;
    doc.OnNewDocument();
    CZorelCoreRule rule;
    rule.m_Settings.assign(p, p + settings);
    rule.m_Code.assign(p + settings, p + settings + code);
    rule.m_nCodeSize = static_cast<int>(Word(data + 4));
    rule.m_MsgText.assign(p + settings + code, p + settings + code + texts);
    rule.m_nMsgTexts = data[6];
    const bool whole = settings == static_cast<size_t>(image::SETTINGS_BYTES);
    if (whole && (data[7] & 2) && texts == static_cast<size_t>(rule.m_nMsgTexts) * image::MSG_TEXT_BLOCK_BYTES)
        image::PlaceMessageTextSum(rule.m_Settings.data(), rule.m_MsgText.data(), rule.m_nMsgTexts);
    if (whole && (data[7] & 1) && code == static_cast<size_t>(rule.m_nCodeSize))
        image::PlaceChecksum(rule.m_Settings.data(), rule.m_Code.data(), rule.m_nCodeSize);

    CFuzzView view(&doc);
    CString error;
    if (!image::RebuildFromImage(view, rule, &error)) {
        if (error.IsEmpty() || !doc.m_blockList.IsEmpty() || !doc.m_lineList.IsEmpty())
            __builtin_trap();
        return 0;
    }
    for (const std::string& bad : CheckDocumentInvariants(&doc, &view)) {
        std::fprintf(stderr, "%s\n", bad.c_str());
        __builtin_trap();
    }
    // What was uploaded saves and reads back.
    const std::vector<BYTE> stored = doc.StoreProgram();
    CZorelDoc again;
    try {
        again.LoadProgram(stored.data(), stored.size(), u"again");
    } catch (const CException& e) {
        std::fprintf(stderr, "%s\n", e.GetErrorMessage().ToUtf8().c_str());
        __builtin_trap();
    }
    return 0;
}
