// Free texts on a diagram: no number, no pins, no simulation.
#pragma once

#include "blocks/selectedflag.h"
#include "platform/afx.h"

class CBlockComment : public CObject {
    DECLARE_SERIAL(CBlockComment)
public:
    CBlockComment();
    ~CBlockComment() override;
    CBlockComment(const CBlockComment&) = delete;
    CBlockComment& operator=(const CBlockComment&) = delete;

    void Serialize(CArchive& ar) override;
    void Draw(CDC* dc);
    void DrawLines(CDC* dc);
    void DrawHandles(CDC* dc);
    void GetHandleRects(CRect out[4]) const;
    CRect GetRect() const { return CRect(m_ptPos, m_size); }

    CPoint m_ptPos;
    CPoint m_ptSaved;
    CSize m_size;
    // Lines are parted by CR LF pairs; DrawLines does not split at a lone line feed.
    CString m_strText;
    // Divides the box height into line steps and is stored apart from the text; with 0 no text is
    // drawn.
    int m_nLines = 1;
    COLORREF m_crText = 0;
    LOGFONT m_logFont;
    SelectedFlag m_bSelected;
};
