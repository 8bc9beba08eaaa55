// Addresses in CV text: which words are links, where they lead, and how the
// runs of a laid-out memo carry them.
#include "renderhelpers.h"

#include "render/links.h"
#include "render/richtext.h"
#include "render/textlayout.h"

#include <QTextBlock>

using namespace rt;

namespace {

// "text|found|href" with found the linked words of text
struct LinkCase {
    const char* text;
    const char* found; // empty: no address
    const char* href;
};

} // namespace

TEST(Links, AddressesAreFoundWithTheirTargets)
{
    const LinkCase cases[] = {
        {"ayse.kaya@example.com", "ayse.kaya@example.com", "mailto:ayse.kaya@example.com"},
        {"0532 111 22 33    zeynep_gunes+cv@ornekodeme.com.tr", "zeynep_gunes+cv@ornekodeme.com.tr",
         "mailto:zeynep_gunes+cv@ornekodeme.com.tr"},
        {"■ linkedin.com/in/ayse-kaya", "linkedin.com/in/ayse-kaya", "https://linkedin.com/in/ayse-kaya"},
        {"www.aysekaya.dev", "www.aysekaya.dev", "https://www.aysekaya.dev"},
        {"http://eski.site.org/a?b=1#c", "http://eski.site.org/a?b=1#c", "http://eski.site.org/a?b=1#c"},
        {"HTTPS://GitHub.com/ayse", "HTTPS://GitHub.com/ayse", "HTTPS://GitHub.com/ayse"},
        {"Sitem (ornek.com.tr).", "ornek.com.tr", "https://ornek.com.tr"},
        {"Bilgi için ornek.com'dan yazın.", "ornek.com", "https://ornek.com"},
        {"mailto:ik@firma.com.tr", "mailto:ik@firma.com.tr", "mailto:ik@firma.com.tr"},
        {"GitHub: github.com/ayse.", "github.com/ayse", "https://github.com/ayse"},
        {"Linkedin.Com/In/Ayse", "Linkedin.Com/In/Ayse", "https://Linkedin.Com/In/Ayse"},
        {"E-Posta:ayse@ornek.com", "ayse@ornek.com", "mailto:ayse@ornek.com"},
        {"Web:www.ornek.com", "www.ornek.com", "https://www.ornek.com"},
        // host names in Turkish letters (the file writers encode them)
        {"Sitem: örnek.com.tr.", "örnek.com.tr", "https://örnek.com.tr"},
        {"ayse@şirket.com.tr", "ayse@şirket.com.tr", "mailto:ayse@şirket.com.tr"},
        {"https://çiçek.org/iş?id=1", "https://çiçek.org/iş?id=1", "https://çiçek.org/iş?id=1"},
        // words with full stops that are not addresses
        {"Node.js, ASP.NET ve Vue.js ile 3.5 yıl", "", ""},
        {"12.03.1990 tarihinde, v2.1 sürümü, e.g. bu", "", ""},
        {"Twitter: @aysekaya", "", ""},
        {"Saat:10.30", "", ""},
        {"ayse@localhost", "", ""},
        {"ftp://dosya.ornek.com", "", ""},
        {"www.", "", ""},
        {"", "", ""},
    };
    for (const LinkCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QVector<LinkSpan> links = findLinks(text);
        if (!*c.found) {
            EXPECT_TRUE(links.isEmpty()) << c.text << " -> " << qPrintable(links.value(0).href);
            continue;
        }
        ASSERT_EQ(links.size(), 1) << c.text;
        EXPECT_EQ(text.mid(links[0].start, links[0].length), QString::fromUtf8(c.found)) << c.text;
        EXPECT_EQ(links[0].href, QString::fromUtf8(c.href)) << c.text;
    }

    // two in one line, each on its own
    const QVector<LinkSpan> two = findLinks(QStringLiteral("ik@firma.com ve www.firma.com"));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].href, QStringLiteral("mailto:ik@firma.com"));
    EXPECT_EQ(two[1].href, QStringLiteral("https://www.firma.com"));
}

TEST(Links, RunsAreSplitSoOnlyTheAddressIsALink)
{
    const QString family = QStringLiteral("Arial");
    const QString line = QStringLiteral("0532 111 22 33    ayse@example.com");
    QVector<TextRun> runs{TextRun{line, false, QPointF(3, 12), {}}};
    linkRuns(runs, line, family, 10);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].text, QStringLiteral("0532 111 22 33    "));
    EXPECT_TRUE(runs[0].href.isEmpty());
    EXPECT_EQ(runs[1].text, QStringLiteral("ayse@example.com"));
    EXPECT_EQ(runs[1].href, QStringLiteral("mailto:ayse@example.com"));
    // the address stands where it stood in the whole line: it ends where the
    // line ends, on the same baseline
    TextStyle style;
    style.font.family = family;
    style.font.pointSize = 10;
    style.wordWrap = false;
    const double lineWidth = layoutText(line, style, 1000).widest;
    const double addressWidth = layoutText(runs[1].text, style, 1000).widest;
    EXPECT_NEAR(runs[1].baseline.x() + addressWidth, 3 + lineWidth, 0.5);
    EXPECT_GT(runs[1].baseline.x(), 3 + 50);
    EXPECT_EQ(runs[1].baseline.y(), 12);

    // an address broken over two lines is one link in both pieces; the label
    // run before it (bold) stays plain
    const QString plain = QStringLiteral("E-Posta \nzeynep.gunes.muhendislik@ornekodeme.com.tr");
    QVector<TextRun> wrapped{TextRun{QStringLiteral("E-Posta "), true, QPointF(0, 12), {}},
                             TextRun{QStringLiteral("zeynep.gunes.muhendislik@"), false, QPointF(0, 26), {}},
                             TextRun{QStringLiteral("ornekodeme.com.tr"), false, QPointF(0, 40), {}}};
    linkRuns(wrapped, plain, family, 10);
    ASSERT_EQ(wrapped.size(), 3);
    EXPECT_TRUE(wrapped[0].href.isEmpty());
    EXPECT_EQ(wrapped[1].href, QStringLiteral("mailto:zeynep.gunes.muhendislik@ornekodeme.com.tr"));
    EXPECT_EQ(wrapped[2].href, wrapped[1].href);

    // runs that are not the text's own are left alone
    QVector<TextRun> foreign{TextRun{QStringLiteral("başka"), false, QPointF(0, 12), {}}};
    linkRuns(foreign, QStringLiteral("ayse@example.com"), family, 10);
    ASSERT_EQ(foreign.size(), 1);
    EXPECT_TRUE(foreign[0].href.isEmpty());
}
