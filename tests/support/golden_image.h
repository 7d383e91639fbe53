#pragma once

// Compares a rendered image with the stored one under tests/data/<folder>/;
// QF_REGENERATE_GOLDEN=1 writes the rendered image in its place instead.

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <cstdlib>
#include <gtest/gtest.h>

inline void CompareWithGolden(const QImage& rendered, const QString& folder, const QString& name)
{
    const QImage actual = rendered.convertToFormat(QImage::Format_RGB32);
    const QString path = QString::fromUtf8(QF_TEST_DATA) + "/" + folder + "/" + name + ".png";
    if (std::getenv("QF_REGENERATE_GOLDEN")) {
        ASSERT_TRUE(actual.save(path)) << path.toStdString();
        return;
    }
    QImage expected(path);
    ASSERT_FALSE(expected.isNull()) << "missing " << path.toStdString();
    expected = expected.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), actual.size()) << name.toStdString();
    // A pixel differs when a channel is off by more than antialiasing makes it.
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(e)) > 64 || std::abs(qGreen(a) - qGreen(e)) > 64 ||
                std::abs(qBlue(a) - qBlue(e)) > 64)
                ++differing;
        }
    const int allowed = actual.width() * actual.height() / 400; // 0.25 %
    if (differing > allowed)
        actual.save(QCoreApplication::applicationDirPath() + "/" + name + "-actual.png");
    EXPECT_LE(differing, allowed) << name.toStdString() << ": " << differing
                                  << " pixels differ (the actual image is saved beside the test program)";
}
