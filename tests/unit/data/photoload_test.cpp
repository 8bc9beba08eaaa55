// Showing a person's photo: decoded at about the box's size, and a picture
// beyond any camera's size is not decoded at all.
#include "data/persons.h"
#include "fakejpeg.h"
#include "testdir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace sorelta;

TEST(LoadPhoto, DecodesAtTheBoxSizeAndRefusesHugePictures)
{
    TestDir dir;
    QDir().mkpath(QStringLiteral("img"));
    QImage big(3000, 2000, QImage::Format_RGB32);
    big.fill(QColor(30, 30, 200));
    ASSERT_TRUE(big.save(QStringLiteral("img/big.jpg")));
    QImage small(100, 80, QImage::Format_RGB32);
    small.fill(Qt::green);
    ASSERT_TRUE(small.save(QStringLiteral("img/small.png")));
    {
        QFile f(QStringLiteral("img/huge.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray claim = jpegClaiming(QSize(20000, 20000));
        ASSERT_FALSE(claim.isEmpty());
        f.write(claim);
    }
    struct Case {
        const char* stored;
        QSize expected; // invalid: nothing shown
    };
    const Case cases[] = {
        {"img\\big.jpg", QSize(300, 360)},   // twice the box
        {"img\\small.png", QSize(100, 80)},  // smaller than that: as it is
        {"img\\huge.jpg", QSize()},
        {"img\\missing.jpg", QSize()},
    };
    for (const Case& c : cases) {
        const QImage img = data::loadPhoto(QString::fromUtf8(c.stored), QSize(150, 180));
        EXPECT_EQ(img.isNull() ? QSize() : img.size(), c.expected) << c.stored;
    }
}
