// An analog kind's value box rendered with the Qt surface, headless: the pale
// yellow band under the block with its value text in it.
#include "blocks/kinds/analog.h"
#include "platform/ui/qtdc.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(ValueBoxRender, AnalogValueBoxIsABandWithTheValueUnderTheBlock)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    CQtDC dc(&image);
    CBlockAWDOG watchdog(806);
    watchdog.m_ptPos = CPoint(20, 10);
    watchdog.m_size = CSize(40, 30);
    watchdog.m_strValueText = u"-1234 ";
    watchdog.m_nAux = 88;
    watchdog.DrawValueBox(&dc, nullptr);

    // Band: x 20..80 (1.5 widths), y 42..66 (two lines of 12).
    const QColor fill(255, 255, 204);
    EXPECT_EQ(QColor(image.pixel(78, 43)), fill);
    EXPECT_EQ(QColor(image.pixel(78, 64)), fill);
    EXPECT_EQ(QColor(image.pixel(21, 41)), QColor(Qt::white)) << "2 below the block";
    EXPECT_EQ(QColor(image.pixel(82, 50)), QColor(Qt::white)) << "not wider";
    EXPECT_EQ(QColor(image.pixel(40, 70)), QColor(Qt::white)) << "not taller";
    // Text on each line, within the first six characters.
    auto darkIn = [&](int top) {
        int dark = 0;
        for (int y = top; y < top + 12; ++y)
            for (int x = 20; x < 20 + 6 * 6; ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_GT(darkIn(42), 10);
    EXPECT_GT(darkIn(54), 5);
}

#include "blocks/drawhelpers.h"
#include "blocks/kinds/timers.h"

TEST(ValueBoxRender, TimeValueBoxFitsItsText)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    CQtDC dc(&image);
    CBlockDPR delay(400);
    delay.m_ptPos = CPoint(20, 10);
    delay.m_size = CSize(40, 30);
    delay.m_strValueText = u"10:50s";
    delay.DrawValueBox(&dc, nullptr);

    // Band from (20, 42), as wide as the text and 4 more, its height the text's and 4 more.
    CFont font;
    CreateFixedFont(&font, 12, 6);
    CFont* old = dc.SelectObject(&font);
    const CSize text = dc.GetTextExtent(CString(u"10:50s"));
    dc.SelectObject(old);
    const QColor fill(255, 255, 204);
    EXPECT_EQ(QColor(image.pixel(20, 42)), fill);
    EXPECT_EQ(QColor(image.pixel(20 + text.cx + 3, 42)), fill);
    EXPECT_EQ(QColor(image.pixel(20 + text.cx + 5, 44)), QColor(Qt::white)) << "not wider";
    EXPECT_EQ(QColor(image.pixel(21, 41)), QColor(Qt::white)) << "2 below the block";
    int dark = 0;
    for (int y = 44; y < 44 + 12; ++y)
        for (int x = 22; x < 22 + 36; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20) << "the text 2 in from the band's corner";
}
