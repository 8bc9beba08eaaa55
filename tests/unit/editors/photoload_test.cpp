// Showing a person's photo: decoded at about the box's size, and a picture
// beyond any camera's size is not decoded at all.
#include "editors/persons.h"
#include "testdir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace sorelta;

namespace {

// A JPEG whose frame header claims `size` while its data is that of a
// small picture: a decoder that believes the header fills in the rest.
QByteArray jpegClaiming(const QSize& size)
{
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    small.save(&buf, "JPEG");
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {};
    bytes[sof + 5] = char(size.height() >> 8);
    bytes[sof + 6] = char(size.height() & 0xFF);
    bytes[sof + 7] = char(size.width() >> 8);
    bytes[sof + 8] = char(size.width() & 0xFF);
    return bytes;
}

} // namespace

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
        const QImage img = editors::loadPhoto(QString::fromUtf8(c.stored), QSize(150, 180));
        EXPECT_EQ(img.isNull() ? QSize() : img.size(), c.expected) << c.stored;
    }
}
