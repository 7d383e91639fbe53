// The upload's conversion in one call: the image in the rule's buffers becomes
// the view's document, decoded, laid out and wired. Header only, so that the
// image library keeps no link to the editor; callers link both.
#pragma once

#include "editor/viewbase.h"
#include "image/imagedecode.h"

namespace image {

// FALSE with the reason, and the document without blocks or lines.
inline BOOL RebuildFromImage(CDiagramViewBase& view, CZorelCoreRule& rule, CString* error)
{
    rule.m_pDoc = view.GetZorelDoc();
    CImageDecoder decoder(rule, [](int type) { return CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type)); });
    if (!decoder.Decode()) {
        if (error)
            *error = decoder.m_strError;
        return FALSE;
    }
    std::vector<CBlockObj*> roots = decoder.m_Sinks;
    view.LayOutUploadedProgram(roots);
    return TRUE;
}

} // namespace image
