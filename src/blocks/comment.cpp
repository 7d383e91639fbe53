/*
 * Stores, loads and draws a block of free text on a diagram. Loading reads the fields in the order
 * storing wrote them and checks the box, points, line count and font size, since drawing does its
 * arithmetic on them without further tests. Draw then selects the stored font and colour, leaves
 * the placing of the text to DrawLines, puts the device context back and adds corner squares when
 * the text is selected.
 */
#include "blocks/comment.h"

#include "blocks/drawhelpers.h"
#include "blocks/storedranges.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_SERIAL(CBlockComment, CObject, VERSIONABLE_SCHEMA | 1)

namespace {
// Bounds of a comment record: a box within any diagram, and line counts that
// keep the line spacing arithmetic in range.
constexpr int kMaxCommentExtent = 100000;
constexpr int kMaxCommentLines = 10000;
constexpr size_t kFontHead = 28; // five ints and eight bytes of the stored font
} // namespace

CBlockComment::CBlockComment() : m_strText(u"Comment")
{
    std::memset(&m_logFont, 0, sizeof(m_logFont));
    m_logFont.lfHeight = 12;
    m_logFont.SetFaceName(u"Arial");
}

CBlockComment::~CBlockComment() = default;

void CBlockComment::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << int32_t(m_ptPos.x) << int32_t(m_ptPos.y) << int32_t(m_ptSaved.x) << int32_t(m_ptSaved.y)
           << int32_t(m_size.cx) << int32_t(m_size.cy) << m_strText << int32_t(m_nLines) << uint32_t(m_crText);
        BYTE font[LOGFONT::kStoredSize];
        m_logFont.ToBytes(font);
        ar.Write(font, sizeof(font));
        return;
    }
    int32_t v[6];
    for (int32_t& x : v)
        ar >> x;
    m_ptPos = CPoint(v[0], v[1]);
    m_ptSaved = CPoint(v[2], v[3]);
    m_size = CSize(v[4], v[5]);
    ar >> m_strText;
    int32_t lines;
    uint32_t color;
    ar >> lines >> color;
    // A line count of 0 is accepted, because Draw and DrawLines skip the text before they divide
    // by it; a negative count or size stops the load.
    if (m_size.cx < 0 || m_size.cx > kMaxCommentExtent || m_size.cy < 0 || m_size.cy > kMaxCommentExtent ||
        lines < 0 || lines > kMaxCommentLines)
        ar.ThrowError(CArchiveException::badIndex);
    RequireDiagramPoint(ar, m_ptPos);
    RequireDiagramPoint(ar, m_ptSaved);
    m_nLines = lines;
    m_crText = color;

    // Zeroed because schema 0 fills only the first 28 bytes here; its face name comes from a
    // separate field.
    BYTE font[LOGFONT::kStoredSize] = {};
    ar.EnsureRead(font, kFontHead);
    const UINT schema = ar.GetObjectSchema();
    if (schema == 1) {
        ar.EnsureRead(font + kFontHead, LOGFONT::kStoredSize - kFontHead);
        m_logFont.FromBytes(font);
    } else if (schema == 0) {
        // Older files hold the face name in the ANSI code page.
        char face[LF_FACESIZE];
        ar.EnsureRead(face, LF_FACESIZE);
        m_logFont.FromBytes(font);
        m_logFont.SetFaceName(MultiByteToUnicode(CP_ACP, face, strnlen(face, LF_FACESIZE)));
    } else {
        ar.ThrowError(CArchiveException::badSchema);
    }
    // The font's cell sizes the text like a box does.
    RequireStored(ar, std::abs(static_cast<long long>(m_logFont.lfHeight)) <= kMaxCommentExtent &&
                          std::abs(static_cast<long long>(m_logFont.lfWidth)) <= kMaxCommentExtent);
}

void CBlockComment::Draw(CDC* dc)
{
    CFont font;
    font.CreateFontIndirect(&m_logFont);
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetTextColor(m_crText);
    if (m_nLines != 0)
        DrawLines(dc);
    // The local font must leave the device context before its destructor deletes it at the end of
    // this method.
    dc->SelectObject(oldFont);
    dc->SetTextColor(RGB(0, 0, 0));
    if (m_bSelected)
        DrawHandles(dc);
}

void CBlockComment::DrawLines(CDC* dc)
{
    if (m_nLines == 0)
        return;
    const int x = m_ptPos.x, y = m_ptPos.y;
    const long long h = m_size.cy, n = m_nLines;
    CString rest = m_strText;
    int k = 0;
    // Counts the line breaks, so k is also the index of the text after the last one, which is
    // drawn separately below.
    for (int at = rest.Find(u"\r\n"); at >= 0; at = rest.Find(u"\r\n", at + 2))
        ++k;
    // Line j starts h * j / n below the top: with h = 50 and n = 3 the lines sit at 0, 16 and 33.
    // Multiplying before dividing keeps rounding losses from adding up.
    for (int j = 0; j < k; ++j) {
        const int at = rest.Find(u"\r\n");
        dc->TextOut(x, y + static_cast<int>((h * j) / n), rest.Left(at));
        rest = rest.Mid(at + 2);
    }
    if (!rest.IsEmpty())
        dc->TextOut(x, k >= 1 ? y + static_cast<int>((h * k) / n) : y, rest);
}

void CBlockComment::GetHandleRects(CRect out[4]) const { GetCornerHandleRects(m_ptPos, m_size, out); }

void CBlockComment::DrawHandles(CDC* dc)
{
    CRect rects[4];
    GetHandleRects(rects);
    DrawSelectionSquares(dc, rects);
}
