// Text longer than a CV can show is cut before layout, and the cut shows.
#include "renderhelpers.h"

#include "render/expression.h"
#include "render/textlimit.h"

using namespace rt;

namespace {

const QString kMark = QString(QChar(kCutMark));

// What an item prints, without the line breaks layout put in.
QString printed(const DisplayItem& item)
{
    QString text = item.document ? item.document->toPlainText() : item.text;
    text.remove(u'\n');
    return text;
}

} // namespace

TEST(TextLimit, CutsOnlyBeyondTheLimitAndMarksTheCut)
{
    const QString atLimit(kMaxTextChars, u'a');
    EXPECT_EQ(limitText(atLimit), atLimit);
    EXPECT_EQ(limitText(QStringLiteral("kısa")), QStringLiteral("kısa"));

    const QString cut = limitText(atLimit + u'b');
    EXPECT_EQ(cut.size(), kMaxTextChars);
    EXPECT_EQ(cut, QString(kMaxTextChars - 1, u'a') + kMark);

    // a character outside the BMP across the cut is dropped whole
    QString pairs = QString(kMaxTextChars - 2, u'a') + QStringLiteral("😀😀😀");
    const QString cutPairs = limitText(pairs);
    EXPECT_EQ(cutPairs, QString(kMaxTextChars - 2, u'a') + kMark);

    // several fields of a memo together are bounded too
    const FieldLookup lookup = [](const QString&, const QString&) { return QString(kMaxTextChars / 2 + 10, u'x'); };
    const QString filled = fillExpressions(QStringLiteral("[A.\"a\"] ve [A.\"b\"] ve [A.\"c\"]"), lookup);
    EXPECT_EQ(filled.size(), kMaxTextChars);
    EXPECT_TRUE(filled.endsWith(kMark));
}

// A field many times longer than a CV can show, as one word, as words, and
// as an RTF description: each is cut where a CV could not show more, and
// the CV ends the text with "…".
TEST(TextLimit, HugeFieldsAreCutBeforeLayout)
{
    constexpr qsizetype kHuge = 1024 * 1024;
    const QString word(kHuge, u'ş');
    const QString words = QStringLiteral("kelime ").repeated(kHuge / 7);
    const QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1254{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ")
        + QStringLiteral("\\b kal\\'fdn\\b0  metin\\par ").repeated(kHuge / 24) + u'}';
    struct Case {
        const char* what;
        const char* dataset;
        const char* column;
        QString value;
        const char* object;
        QString start; // how the printed text begins
    };
    const Case cases[] = {
        {"name as one word", "Personel", "ad", word, "Personelad", QStringLiteral("şşşş")},
        {"profile as one word", "Profil", "aciklama", word, "Rich1", QStringLiteral("şşşş")},
        {"profile as words", "Profil", "aciklama", words, "Rich1", QStringLiteral("kelime kelime")},
        {"profile as RTF", "Profil", "aciklama", rtf, "Rich1", QStringLiteral("kalın metin")},
    };
    for (const Case& c : cases) {
        FixtureData d;
        addPerson(d);
        if (QLatin1String(c.dataset) == QLatin1String("Personel")) {
            d.clear(QStringLiteral("Personel"));
            d.add(QStringLiteral("Personel"), {{"ad", c.value}});
        } else {
            d.add(QLatin1String(c.dataset), {{QLatin1String(c.column), c.value}});
        }
        const DisplayList list = renderT1(d);
        // the cut text may still fill several sheets: its pieces in order
        const QVector<Found> items = all(list, QLatin1String(c.object));
        ASSERT_GE(items.size(), 1) << c.what;
        QString text;
        for (const Found& piece : items)
            text += printed(*piece.item);
        EXPECT_TRUE(text.startsWith(c.start)) << c.what;
        EXPECT_TRUE(text.endsWith(kMark)) << c.what;
        EXPECT_LE(text.size(), kMaxTextChars + 1) << c.what;
        EXPECT_GT(text.size(), kMaxTextChars / 2) << c.what;
    }
}
