// Opens arbitrary bytes as a program file the way the Open command does (a
// regular file read through the document's open, with its after-open steps
// and undo baseline), then gives the document to a diagram view for its first
// layout (page fit, scroll size at the stored zoom, label table, ladder loop
// report) and one paint into a recording DC, headless. A refused file leaves
// an empty document; an accepted one never makes the view overflow, crash or
// trip a sanitizer.
//
// fuzz-link: qf_editor_core qf_document qf_blocks qf_kinds qf_resources

#include "document/zoreldoc.h"
#include "editor/viewbase.h"
#include "fuzz_view.h"
#include "editor/zoom.h"
#include "platform/file.h"
#include "platform/recording_dc.h"

#include <cstdio>
#include <memory>

namespace {

class CQuietSink : public IMessageSink {
public:
    int MessageBox(const CString&, const CString&, UINT) override { return IDOK; }
};

std::unique_ptr<CPrivateTempFolder> g_folder;
CString g_path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    g_folder = std::make_unique<CPrivateTempFolder>("fuzzview");
    g_path = g_folder->FilePath(u"program.qfb");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(g_path.ToUtf8().c_str(), "wb");
    if (!f)
        __builtin_trap();
    if (size && std::fwrite(data, 1, size, f) != size)
        __builtin_trap();
    std::fclose(f);

    CZorelDoc doc;
    if (!doc.OnOpenDocument(g_path)) {
        // Refused whole: nothing of the file stays in the document.
        if (!doc.m_blockList.IsEmpty() || !doc.m_lineList.IsEmpty() || !doc.m_commentList.IsEmpty() ||
            !doc.m_ladderList.IsEmpty())
            __builtin_trap();
        return 0;
    }
    CFuzzView view(&doc);
    view.PrepareForDocument();
    // What the window asks of the layout: the scroll size at the stored zoom.
    const CSize scroll = ZoomedDiagramSize(doc.m_rectDiagram, doc.m_fZoom);
    if (scroll.cx < 0 || scroll.cy < 0)
        __builtin_trap();
    CRecordingDC dc;
    PrepareZoomDC(&dc, doc.m_fZoom);
    view.PaintDiagram(&dc);
    return 0;
}
