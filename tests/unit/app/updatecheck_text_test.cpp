/*
 * Tests the text helpers of the update check: versionLabelText turns a fetched body into a short
 * visible label, and the address helpers derive every URL from one host.
 */
#include "app/updatecheck.h"

#include <gtest/gtest.h>

using namespace sorelta::app;

TEST(VersionLabel, ShowsTheBodyVisiblyAndBounded)
{
    struct Case {
        QByteArray body;
        bool truncated;
        QString shown;
    };
    // Control characters show as Unicode control pictures and markup stays literal. A body longer
    // than 16 characters keeps 16 plus an ellipsis, and a truncated fetch gets an ellipsis even
    // when short.
    const Case cases[] = {
        {"1.0", false, QStringLiteral("1.0")},
        {"1.0\n", false, QStringLiteral("1.0\u240A")},
        {"1.0\r\n", false, QStringLiteral("1.0\u240D\u240A")},
        {"2.1", false, QStringLiteral("2.1")},
        {"\x1b[31m9.9", false, QStringLiteral("\u241B[31m9.9")},
        {"<b>1.1</b>", false, QStringLiteral("<b>1.1</b>")},
        {"0123456789abcdef", false, QStringLiteral("0123456789abcdef")},
        {"0123456789abcdefg", false, QStringLiteral("0123456789abcdef\u2026")},
        {"1.0", true, QStringLiteral("1.0\u2026")},
        {"", false, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionLabelText({c.body, c.truncated}), c.shown) << c.body.toStdString();

    // only the exact body "1.0" reads as "1.0"
    EXPECT_NE(versionLabelText({QByteArray("1.0") + QByteArray(1, '\0'), false}), QStringLiteral("1.0"));
}

TEST(MakerHost, AllAddressesComeFromTheOneHost)
{
    const QString host = QStringLiteral("http://127.0.0.1:8080");
    EXPECT_EQ(versionFileUrl(host).toString(), QStringLiteral("http://127.0.0.1:8080/program/ver_cv.txt"));
    EXPECT_TRUE(downloadPageUrl(host).toString().startsWith(host));
    EXPECT_TRUE(homePageUrl(host).toString().startsWith(host));
    // siteName gives the host in capitals, and linkMarkup percent-encodes the quote so it cannot
    // end the href attribute.
    EXPECT_EQ(siteName(QStringLiteral("https://www.example.com")), QStringLiteral("WWW.EXAMPLE.COM"));
    EXPECT_EQ(linkMarkup(QUrl(QStringLiteral("https://a.b/x?y=\"z\"")), QStringLiteral("İNCELE")),
              QStringLiteral("<a href=\"https://a.b/x?y=%22z%22\">İNCELE</a>"));
}
