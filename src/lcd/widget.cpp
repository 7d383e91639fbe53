/*
 * Holds the state of one placed display element: its position, kind and item, cell texts and scope
 * samples. Storing writes the block's number and not its pointer, so loading looks the block up
 * again in the archive's document and then range-checks the record. Copying also resolves a
 * missing block, in ladder documents only, and cloning is built on copying. The block pointer is
 * shared by the copies and is not freed here.
 */
#include "lcd/widget.h"

#include "blocks/blockiface.h"
#include "blocks/blockobj.h"
#include "blocks/msgtextitems.h"
#include "document/zoreldoc.h"
#include "platform/archive.h"
#include "platform/dc.h"

IMPLEMENT_SERIAL(CWidget, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

constexpr int LCD_LINES = 4;
constexpr int LCD_COLUMNS = 24;

// Ladder elements that use an I/O number, tried in this order.
struct LadderRange {
    // Both ends are inclusive; a kind of -1 means there is no second candidate.
    int first, last;
    int kinds[2];
};
// The ranges do not overlap, so a number matches at most one row and the lookup can stop there.
constexpr LadderRange kLadderRanges[] = {
    {1316, 1827, {703, 704}}, {600, 727, {703, 704}},   // M, Q: relay coil, inverted output
    {100, 355, {700, 701}},   {1300, 1304, {700, 701}}, // I, F: make, break contact
    {1000, 1063, {700, 701}},                           // S
    {4000, 4127, {702, -1}},                            // AI: analog contact
    {4288, 4799, {705, -1}},                            // AM: ladder analog output
};

// The special kinds run without a gap from -104 to -99. The -1 set by the placing constructor is
// refused, so such a widget needs a real kind before it passes IsSound.
bool IsKnownKind(int kind) { return (kind >= WK_GRAPH && kind <= WK_BARGRAPH) || (kind >= 0 && kind <= 11); }

} // namespace

CWidget::CWidget() { SetCellDefaults(); }

CWidget::CWidget(int x, int y, int cx, int cy, COLORREF color)
    : m_rect(x, y, x + cx, y + cy), m_crColor(color), m_nBlockNumber(-1), m_nItem(-1), m_nKind(-1)
{
    SetCellDefaults();
}

CWidget::~CWidget()
{
    m_pBlock = nullptr;
    m_Samples.clear();
}

// Fills the top row and the left column, 11 of the 27 cells, with W and the rest with a space.
void CWidget::SetCellDefaults()
{
    for (int r = 0; r < WIDGET_CELL_ROWS; ++r)
        for (int c = 0; c < WIDGET_CELL_COLUMNS; ++c)
            CellText(r, c) = (r == 0 || c == 0) ? CString(u"W") : CString(u" ");
}

int CWidget::GetLineCount() const
{
    switch (m_nKind) {
    case WK_SCOPE:
    case WK_POINTER: return 3;
    case WK_GRAPH: return 4;
    default: return 1;
    }
}

void CWidget::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The reading branch below must take the fields in this same order and with the same fixed
        // widths.
        ar << static_cast<RECT>(m_rect) << static_cast<uint32_t>(m_crColor) << int32_t(m_nRow) << int32_t(m_nCol)
           << int32_t(m_nBlockNumber) << int32_t(m_nItem) << m_strFace << int32_t(m_nKind) << int32_t(m_nWidth);
        for (const CString& s : m_strCellText)
            ar << s;
        ar << int32_t(m_nValueIndex) << int32_t(m_nMin) << int32_t(m_nMax) << int32_t(m_nFormat);
        return;
    }
    RECT r{};
    uint32_t color = 0;
    int32_t row = 0, col = 0, number = 0, item = 0, kind = 0, width = 0;
    ar >> r >> color >> row >> col >> number >> item >> m_strFace >> kind >> width;
    m_rect = r;
    m_crColor = color;
    m_nRow = row;
    m_nCol = col;
    m_nBlockNumber = number;
    m_nItem = item;
    m_nKind = kind;
    m_nWidth = width;
    auto* doc = dynamic_cast<CZorelDoc*>(ar.m_pDocument);
    m_pBlock = doc ? doc->GetBlockByNumber(m_nBlockNumber) : nullptr;
    const UINT schema = ar.GetObjectSchema();
    // A schema 0 record ends with the width, so the cell texts and the later fields keep the
    // values they had before loading.
    if (schema == 0) {
        CheckLoaded(ar, FALSE);
        return;
    }
    if (schema != 1)
        ar.ThrowError(CArchiveException::badSchema);
    for (CString& s : m_strCellText)
        ar >> s;
    int32_t valueIndex = 0, mn = 0, mx = 0, format = 0;
    ar >> valueIndex >> mn >> mx >> format;
    m_nValueIndex = valueIndex;
    m_nMin = mn;
    m_nMax = mx;
    m_nFormat = format;
    CheckLoaded(ar, TRUE);
}

// Rows and columns count from 1. A widget at column 20 may be 5 cells wide, since 20 + 5 = 25 is
// the limit; with 6 it would run off the line. An item of -1 passes, and the picture number is
// checked for graphs only.
BOOL CWidget::IsSound(BOOL withExtension) const
{
    return m_nRow >= 1 && m_nRow <= LCD_LINES && m_nCol >= 1 && m_nCol <= LCD_COLUMNS && m_nWidth >= 1 &&
           m_nCol + m_nWidth <= LCD_COLUMNS + 1 && IsKnownKind(m_nKind) && m_nItem >= -1 &&
           m_nItem < MSG_TEXT_ITEM_IDS &&
           (!withExtension || (m_nValueIndex >= -1 && m_nValueIndex <= 4 &&
                               (m_nKind != WK_GRAPH || (m_nFormat >= 0 && m_nFormat < WIDGET_GRAPH_PICTURES))));
}

void CWidget::CheckLoaded(CArchive& ar, BOOL withExtension) const
{
    if (!IsSound(withExtension))
        ar.ThrowError(CArchiveException::badIndex); // the program file's bad-format error
}

// Not const, because the lookup changes this widget too, even when pDst is null.
void CWidget::CopyTo(CWidget* pDst)
{
    if (!m_pBlock) {
        auto* doc = dynamic_cast<CZorelDoc*>(GetActiveBlockDocument());
        if (doc && doc->GetMode() == DOC_MODE_LAD) {
            for (const LadderRange& range : kLadderRanges) {
                if (m_nBlockNumber < range.first || m_nBlockNumber > range.last)
                    continue;
                for (int kind : range.kinds) {
                    CBlockObj* element = kind < 0 ? nullptr : doc->FindBlockByConnectorNumber(m_nBlockNumber, kind);
                    if (element) {
                        m_pBlock = element;
                        // The I/O number gives way to the element's own number, which is what
                        // Serialize stores and looks up.
                        m_nBlockNumber = element->m_nNumber;
                        break;
                    }
                }
                // Leaves the table after the matching range, whether or not an element was found.
                break;
            }
        }
    }
    if (!pDst || pDst == this)
        return;
    pDst->m_crColor = m_crColor;
    pDst->m_nWidth = m_nWidth;
    pDst->m_nBlockNumber = m_nBlockNumber;
    pDst->m_pBlock = m_pBlock;
    pDst->m_nKind = m_nKind;
    pDst->m_nItem = m_nItem;
    pDst->m_nRow = m_nRow;
    pDst->m_nCol = m_nCol;
    pDst->m_rect = m_rect;
    pDst->m_strFace = m_strFace;
    pDst->m_bSelected = m_bSelected;
    for (int i = 0; i < WIDGET_CELL_ROWS * WIDGET_CELL_COLUMNS; ++i)
        pDst->m_strCellText[i] = m_strCellText[i];
    pDst->m_nValueIndex = m_nValueIndex;
    pDst->m_nMin = m_nMin;
    pDst->m_nMax = m_nMax;
    pDst->m_nFormat = m_nFormat;
    pDst->m_nLastSample = m_nLastSample;
    pDst->m_Samples = m_Samples;
    pDst->m_nSamplePos = m_nSamplePos;
}

RECT* CWidget::GetRect(RECT* out) const
{
    if (out)
        *out = m_rect;
    return out;
}

// With left 10 and right 20, x = 19 hits and x = 20 does not, so widgets that touch never both
// claim a point.
BOOL CWidget::HitTest(POINT pt) const
{
    return pt.x >= m_rect.left && pt.x < m_rect.right && pt.y >= m_rect.top && pt.y < m_rect.bottom;
}

void CWidget::DrawMarker(CDC* dc, const POINT* pt) const
{
    if (!dc || !pt)
        return;
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    const POINT corners[4] = {{pt->x, pt->y}, {pt->x + w, pt->y}, {pt->x + w, pt->y + h}, {pt->x, pt->y + h}};
    // R2_NOT inverts the pixels under the outline, and the hollow brush leaves the inside
    // untouched. Both old settings are put back afterwards.
    const int oldRop = dc->SetROP2(R2_NOT);
    CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(HOLLOW_BRUSH));
    dc->Polygon(corners, 4);
    dc->SelectObject(oldBrush);
    dc->SetROP2(oldRop);
}

void CWidget::ShowBlock(CBlockObj* block)
{
    m_pBlock = block;
    // A null block clears the pointer but keeps the number, so the block can still be looked up
    // later.
    if (block)
        m_nBlockNumber = block->m_nNumber;
}

// The caller owns the returned copy.
CObject* CWidget::CloneWidget()
{
    auto* copy = new CWidget;
    CopyTo(copy);
    return copy;
}

void CWidget::RestartScope(int64_t clockMs)
{
    if (m_nKind != WK_SCOPE)
        return;
    // Sampling time counts on from the given clock, with an empty ring and the position back at
    // its start.
    m_nLastSample = clockMs;
    m_Samples.clear();
    m_nSamplePos = 0;
}
