// Data transfer objects of drag and drop and the clipboard: a data source
// holding items by clipboard format (put on the clipboard or dragged with
// QDrag), a data object reading a clipboard, a drag's data or a source, and
// the drop target a window registers to answer drags over it.
#pragma once

#include "platform/clipboard.h"
#include "platform/geometry.h"

#include <functional>
#include <memory>
#include <vector>

class CWnd;
class QMimeData;

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;

class COleDataSource {
public:
    // Replaces the item of that format.
    void CacheData(UINT format, std::vector<BYTE> bytes);
    const std::vector<IClipboard::Item>& GetItems() const { return m_items; }
    void Empty() { m_items.clear(); }
    // Puts every item on the clipboard in use.
    BOOL SetClipboard();
    // Runs the drag loop from a window: the effect the drop target chose, or
    // DROPEFFECT_NONE when the drag was cancelled or refused.
    DROPEFFECT DoDragDrop(CWnd* pSource, DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE);

private:
    std::vector<IClipboard::Item> m_items;
};

// Replaces the desktop's drag loop (tests drive drops through it); an empty
// function puts the desktop's back.
using AfxDragLoop = std::function<DROPEFFECT(COleDataSource& source, CWnd* pSource, DROPEFFECT allowed)>;
void AfxSetDragLoop(AfxDragLoop loop);

class COleDataObject {
public:
    COleDataObject();
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // Reads the clipboard in use from now on.
    BOOL AttachClipboard();
    // Reads a source's items (a copy).
    void Attach(const COleDataSource& source);
    // Reads a drag's data; the data must outlive the reads.
    void AttachMimeData(const QMimeData* data);
    void Release();

    BOOL IsDataAvailable(UINT format) const;
    // The bytes of a format; FALSE when absent or larger than maxBytes.
    BOOL GetData(UINT format, size_t maxBytes, std::vector<BYTE>* out) const;

private:
    IClipboard* m_pReader = nullptr; // m_owned or the clipboard in use
    std::unique_ptr<IClipboard> m_owned;
};

// Registered on a window, it gets the drags over that window. Key state:
// MK_LBUTTON, MK_RBUTTON, MK_SHIFT, MK_CONTROL; points in client coordinates.
class COleDropTarget {
public:
    virtual ~COleDropTarget();
    BOOL Register(CWnd* pWnd);
    void Revoke();
    CWnd* GetWindow() const { return m_pWnd; }

    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

private:
    CWnd* m_pWnd = nullptr;
};
