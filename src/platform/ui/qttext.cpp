// Texts kept as measured and laid out: a diagram draws the same labels in
// the same fonts on every paint, and measuring and shaping them again each
// time costs more than drawing their glyphs. A text is laid out for keeping
// at its second draw; the kept glyphs are the ones the painter's drawText
// lays out for the same font and device, so they leave the same pixels.
#include "platform/ui/qtdc.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <memory>
#include <string>
#include <unordered_map>

namespace {

// One text as one font measures and draws it.
struct KeptText {
    int width = -1;
    // The device resolution of the draws counted and the glyphs laid out.
    int dpiX = 0, dpiY = 0;
    int draws = 0; // 2: laid out
    bool drawable = false;
    QList<QGlyphRun> runs;
    qreal ascent = 0;
};

constexpr size_t kMaxKept = 1 << 14;

// The kept texts of each font, the font asked for last found again without a lookup.
class KeptTexts {
public:
    KeptText& Of(const std::string& font, const QString& text)
    {
        if (!m_pLast || font != m_lastFont) {
            std::unique_ptr<Texts>& texts = m_fonts[font];
            if (!texts)
                texts = std::make_unique<Texts>();
            m_pLast = texts.get();
            m_lastFont = font;
        }
        if (m_count >= kMaxKept && m_pLast->find(text) == m_pLast->end()) {
            m_fonts.clear();
            m_count = 0;
            m_pLast = nullptr;
            return Of(font, text);
        }
        const auto [it, added] = m_pLast->try_emplace(text);
        m_count += added;
        return it->second;
    }

private:
    using Texts = std::unordered_map<QString, KeptText>;
    std::unordered_map<std::string, std::unique_ptr<Texts>> m_fonts;
    size_t m_count = 0;
    Texts* m_pLast = nullptr;
    std::string m_lastFont;
};

KeptText& Kept(const std::string& font, const QString& text)
{
    static KeptTexts kept;
    return kept.Of(font, text);
}

// A text of one line that drawText lays out as the text layout does.
bool OneLine(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return !text.isEmpty();
}

} // namespace

int CQtDC::KeptTextWidth(const QFont& font, const QString& text) const
{
    KeptText& kept = Kept(CurrentFontKey(), text);
    if (kept.width < 0)
        kept.width = QFontMetrics(font).horizontalAdvance(text);
    return kept.width;
}

bool CQtDC::DrawKeptText(QPoint baseline, const QString& text)
{
    const LOGFONT& lf = m_state.font;
    QPaintDevice* device = m_painter->device();
    // Decorations and other engines stay with drawText.
    if (lf.lfUnderline || lf.lfStrikeOut || !OneLine(text) || !device || !KeepsDrawing())
        return false;
    KeptText& kept = Kept(CurrentFontKey(), text);
    if (kept.dpiX != device->logicalDpiX() || kept.dpiY != device->logicalDpiY()) {
        const int width = kept.width;
        kept = KeptText{};
        kept.width = width;
        kept.dpiX = device->logicalDpiX();
        kept.dpiY = device->logicalDpiY();
    }
    // A text drawn once (a printed page, a whole picture) is drawn as it
    // comes: laying it out to keep costs more than drawing it.
    if (kept.draws == 0) {
        kept.draws = 1;
        return false;
    }
    if (kept.draws == 1) {
        kept.draws = 2;
        QTextLayout layout(text, m_painter->font(), device);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(m_painter->layoutDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        kept.drawable = line.isValid() && layout.lineCount() == 1 && line.textLength() == text.size();
        kept.runs = kept.drawable ? layout.glyphRuns() : QList<QGlyphRun>();
        kept.ascent = kept.drawable ? line.ascent() : 0;
    }
    if (!kept.drawable)
        return false;
    const QPointF origin(baseline.x(), baseline.y() - kept.ascent);
    for (const QGlyphRun& run : kept.runs)
        m_painter->drawGlyphRun(origin, run);
    return true;
}
