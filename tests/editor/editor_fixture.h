// Shared fixture of the editor tests: a document with a fixed page size, a
// view without a window over it, and lookups in what a recording DC saw.
#pragma once

#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "document/docshell.h"
#include "document/zoreldoc.h"
#include "editor/blocktypes.h"
#include "editor/editorshell.h"
#include "editor/viewbase.h"
#include "platform/recording_dc.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

class TestDocShell : public CDocumentShell {
public:
    int GetNextDocKind() const override { return m_nNextKind; }
    CSize GetScreenSize() const override { return m_screen; }
    int m_nNextKind = DOC_MODE_FBD;
    CSize m_screen{800, 600};
};

class TestEditorShell : public CEditorShell {
public:
    void InfoWindowAppend(const CString& text) override { m_strInfo += text; }
    void InfoWindowClear() override
    {
        m_strInfo.Empty();
        ++m_nClears;
    }
    void CloseDevicePort() override { m_calls.push_back("CloseDevicePort"); }
    CString m_strInfo;
    int m_nClears = 0;
    std::vector<std::string> m_calls;
};

// The view's state and painting over a document, with a settable cursor.
class TestView : public CDiagramViewBase {
public:
    explicit TestView(CZorelDoc* doc) : m_pDoc(doc) {}
    CZorelDoc* GetZorelDoc() const override { return m_pDoc; }
    IDiagramFrame* GetDiagramFrame() const override { return m_pFrame; }
    BOOL GetCursorClientPos(CPoint* pt) const override
    {
        if (!m_bHasCursor)
            return FALSE;
        *pt = m_ptCursor;
        return TRUE;
    }
    BOOL CheckRecursion(CConnectLineObj* line) override { return m_recursion ? m_recursion(line) : CDiagramViewBase::CheckRecursion(line); }
    void CaptureMouse() override { m_bCaptured = TRUE; }
    void ReleaseMouse() override { m_bCaptured = FALSE; }
    void BeepExclamation() override { ++m_nBeeps; }
    void ShowEditCursor(UINT cursor) override { m_nCursor = cursor; }
    CRect GetVisibleScrollRect() const override { return m_rectVisible; }
    void ScrollAndFollow(CSize step) override
    {
        m_rectVisible.OffsetRect(step.cx, step.cy);
        m_scrolls.push_back(step);
    }
    void CenterOnDevicePoint(CPoint pt) override { m_ptCentred = pt; }
    void RunBlockProperties() override { m_propertiesOf.push_back(m_pCurBlock); }

    CZorelDoc* m_pDoc;
    IDiagramFrame* m_pFrame = nullptr;
    BOOL m_bHasCursor = FALSE;
    CPoint m_ptCursor;
    std::function<BOOL(CConnectLineObj*)> m_recursion;
    BOOL m_bCaptured = FALSE;
    int m_nBeeps = 0;
    UINT m_nCursor = 0;
    CRect m_rectVisible{0, 0, 800, 600};
    std::vector<CSize> m_scrolls;
    CPoint m_ptCentred{-1, -1};
    std::vector<CBlockObj*> m_propertiesOf; // the current block at each properties call
};

class EditorTest : public ::testing::Test {
protected:
    std::unique_ptr<CZorelDoc> NewDoc(int mode = DOC_MODE_FBD, WORD machineType = 0x5388)
    {
        docShell.m_nNextKind = mode;
        docShell.SetCurrentMachineType(machineType);
        auto doc = std::make_unique<CZorelDoc>();
        EXPECT_TRUE(doc->OnNewDocument());
        doc->m_Machine.MachineType = machineType;
        return doc;
    }
    // A block placed as the block factory places it, in its kind's own size
    // (25 wide unless the height is given), at (x, y).
    template <class T>
    T* Place(CZorelDoc* doc, T* b, int number, int x = 100, int y = 100, int height = 0)
    {
        b->m_nNumber = number;
        b->m_ptPos = CPoint(x, y);
        b->m_size = height ? CSize(25, height) : BlockOwnSize(b);
        b->SetOwnerDocument(doc);
        doc->m_blockList.AddTail(b);
        return b;
    }

    // A straight line from the first output of source (at end) to input 0 of sink
    // (at start), stored as the editor draws it.
    CConnectLineObj* Wire(CZorelDoc* doc, CBlockObj* sink, CBlockObj* source, CPoint start, CPoint end)
    {
        auto* line = new CConnectLineObj;
        line->m_pBlock1 = sink;
        line->m_nPin1 = 0;
        line->m_pBlock2 = source;
        line->m_nPin2 = BLOCK_FIRST_OUTPUT;
        line->m_ptStart = start;
        line->m_ptEnd = end;
        line->m_route.Add(end);
        line->m_route.Add(start);
        doc->m_lineList.AddTail(line);
        return line;
    }

    TestDocShell docShell;
    CScopedDocumentShell docShellScope{&docShell};
    TestEditorShell editorShell;
    struct EditorShellScope {
        explicit EditorShellScope(CEditorShell* s) { SetEditorShell(s); }
        ~EditorShellScope() { SetEditorShell(nullptr); }
    } editorShellScope{&editorShell};
};

// ---- lookups in recordings

using Rec = CRecordingDC::Record;

inline bool IsSegment(const Rec& r, CPoint a, CPoint b)
{
    return r.op == CRecordingDC::OpPolyline && r.pts.size() == 2 &&
           ((r.pts[0] == a && r.pts[1] == b) || (r.pts[0] == b && r.pts[1] == a));
}

inline const Rec* FindSegment(const CRecordingDC& dc, CPoint a, CPoint b)
{
    for (const Rec& r : dc.Records())
        if (IsSegment(r, a, b))
            return &r;
    return nullptr;
}

inline const Rec* FindText(const CRecordingDC& dc, const CString& text)
{
    for (const Rec& r : dc.Records())
        if (r.op == CRecordingDC::OpTextOut && r.text == text)
            return &r;
    return nullptr;
}

// Zero-length lines (dots of a wide pen).
inline std::vector<Rec> Dots(const CRecordingDC& dc)
{
    std::vector<Rec> out;
    for (const Rec& r : dc.Records())
        if (r.op == CRecordingDC::OpPolyline && r.pts.size() == 2 && r.pts[0] == r.pts[1])
            out.push_back(r);
    return out;
}

// Are the four edges of the rectangle drawn as lines?
inline bool HasFrame(const CRecordingDC& dc, const CRect& rc)
{
    return FindSegment(dc, {rc.left, rc.top}, {rc.right, rc.top}) &&
           FindSegment(dc, {rc.right, rc.top}, {rc.right, rc.bottom}) &&
           FindSegment(dc, {rc.right, rc.bottom}, {rc.left, rc.bottom}) &&
           FindSegment(dc, {rc.left, rc.bottom}, {rc.left, rc.top});
}
