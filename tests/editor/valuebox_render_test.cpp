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
