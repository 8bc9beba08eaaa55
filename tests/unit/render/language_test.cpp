// A CV in English: every word the program writes itself (titles, labels,
// months, "Present", level words, the fixed-list values, phrases, the
// photo's description, the document's language) comes from the English
// table; what the user typed is printed as typed.
#include "renderhelpers.h"

#include "testdir.h"
#include "../docx/docxtools.h"

#include "render/cvlanguage.h"
#include "render/cvsettings.h"
#include "render/docxwriter.h"
#include "render/writers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace rt;

namespace {

// The words the program writes in a Turkish CV of `englishPerson()`, and
// what an English CV writes instead. Kept here, apart from the tables, so
// a word missing from a table shows.
const QStringList kTurkishWords = {
    "Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık",
    "Devam ediyor", "İsim", "Adres", "Telefon", "E-Posta", "Doğum Tarihi", "Doğum Yeri", "Medeni Durum",
    "Sürücü Ehliyeti", "Cinsiyet", "Askerlik Durumu", "İnternet Sitesi", "Uzman", "Deneyimli", "Anadil", "Erkek",
    "Bekar", "Yapıldı", "Talep edildiğinde verilecektir.", "Fotoğraf", "KİŞİSEL", "PROFİL", "EĞİTİMLER",
    "İŞ DENEYİMİ", "BECERİLER", "DİLLER", "KURSLAR", "REFERANSLAR", "YAYINLAR", "İLGİ ALANLARI", "SERTİFİKALAR",
    "SOSYAL HESAPLAR", "ÖZEL...",
};
const QStringList kEnglishTitles = {
    "PERSONAL", "PROFILE", "EDUCATION", "WORK EXPERIENCE", "SKILLS", "LANGUAGES", "COURSES", "REFERENCES",
    "PUBLICATIONS", "INTERESTS", "CERTIFICATES", "SOCIAL ACCOUNTS", "OTHER",
};

// The typical person with a value in every fixed list: levels from the
// level lists, an ongoing job, gender, marital status, military service.
FixtureData englishPerson()
{
    FixtureData d = typicalPerson(2);
    d.clear(QStringLiteral("Personel"));
    d.add(QStringLiteral("Personel"),
          {{"ad", QStringLiteral("AYŞE KAYA")}, {"adres", QStringLiteral("Çiçek Sokak No: 5")}, {"posta_kodu", "34710"},
           {"il_ilce", QStringLiteral("Kadıköy / İstanbul")}, {"telefon", "0532 111 22 33"},
           {"eposta", "ayse.kaya@example.com"}, {"d_tarihi", "12.03.1990"}, {"d_yeri", QStringLiteral("İzmir")},
           {"cinsiyet", QStringLiteral("Erkek")}, {"m_durum", QStringLiteral("bekar")},
           {"askerlik", QStringLiteral("Yapıldı")}, {"ehliyet", "B"}, {"linkedIn", "linkedin.com/in/aysekaya"},
           {"site", "aysekaya.dev"}, {"resim", "img\\photo.png"}});
    d.clear(QStringLiteral("Yetenek"));
    d.add(QStringLiteral("Yetenek"), {{"beceri", "C++"}, {"seviye", QStringLiteral("Uzman")}, {"yildiz", "img\\5.png"}});
    d.add(QStringLiteral("Yetenek"), {{"beceri", "Qt"}, {"seviye", QStringLiteral("Deneyimli")}, {"yildiz", "img\\4.png"}});
    d.clear(QStringLiteral("Dil"));
    d.add(QStringLiteral("Dil"), {{"dil", QStringLiteral("Türkçe")}, {"seviye", QStringLiteral("Anadil")}, {"yildiz", "img\\5.png"}});
    d.add(QStringLiteral("Deneyim"),
          {{"gorev", QStringLiteral("Takım Lideri")}, {"isveren", QStringLiteral("Örnek A.Ş.")},
           {"basla_ay", QStringLiteral("Eylül")}, {"basla_yil", "2019"}, {"bitis_ay", QStringLiteral("Devam ediyor")},
           {"t_devam", "True"}});
    return d;
}

CvOptions everythingShown(const QString& language)
{
    CvOptions o;
    o.language = language;
    o.personalFields.fill(true);
    o.graphStyle = GraphStyle::Text; // the levels in words
    o.referencesOnRequest = true;
    return o;
}

DisplayList render(int number, const FixtureData& data, const CvOptions& options)
{
    auto t = loadBuiltinTemplate(number);
    prepareTemplate(*t, options, data);
    return layoutTemplate(*t, data);
}

// Every text the CV shows or says: items' text and pictures' descriptions.
QStringList texts(const DisplayList& list)
{
    QStringList out;
    for (const Sheet& s : list.sheets)
        for (const DisplayItem& it : s.items) {
            out << it.text.split(u'\n') << it.altText;
            if (it.document)
                out << it.document->toPlainText().split(u'\n');
        }
    out.removeAll(QString());
    return out;
}

// The words of `words` the texts hold as whole words.
QStringList wordsIn(const QStringList& texts, const QStringList& words)
{
    QStringList found;
    for (const QString& w : words) {
        const QRegularExpression re(QStringLiteral("(^|[^\\w])%1($|[^\\w])").arg(QRegularExpression::escape(w)),
                                    QRegularExpression::UseUnicodePropertiesOption);
        for (const QString& t : texts)
            if (re.match(t).hasMatch()) {
                found << w + QStringLiteral(" in \"") + t + u'"';
                break;
            }
    }
    return found;
}

QStringList titles(const DisplayList& list)
{
    QStringList out;
    for (const Sheet& s : list.sheets)
        for (const DisplayItem& it : s.items)
            if (it.role == ItemRole::Title)
                out << it.text.simplified();
    return out;
}

} // namespace

class EnglishCv : public ::testing::TestWithParam<int> {};

TEST_P(EnglishCv, PrintsNoTurkishWordOfItsOwnAndKeepsTheUsersText)
{
    const int number = GetParam();
    TestDir dir;
    QDir().mkpath(QStringLiteral("img"));
    QImage portrait(60, 80, QImage::Format_RGB32);
    portrait.fill(Qt::darkRed);
    ASSERT_TRUE(portrait.save(QStringLiteral("img/photo.png")));
    const FixtureData person = englishPerson();
    const QStringList turkish = texts(render(number, person, everythingShown(QStringLiteral("tr"))));
    const QStringList english = texts(render(number, person, everythingShown(QStringLiteral("en"))));

    // the Turkish CV shows the words the check looks for
    for (const char* w : {"Eylül", "Devam ediyor", "Uzman", "Talep edildiğinde verilecektir."})
        EXPECT_FALSE(wordsIn(turkish, {QString::fromUtf8(w)}).isEmpty()) << w;

    EXPECT_EQ(wordsIn(english, kTurkishWords), QStringList());
    // the photo's description (every template has a photo)
    EXPECT_FALSE(wordsIn(turkish, {QStringLiteral("Fotoğraf: AYŞE KAYA")}).isEmpty());
    EXPECT_FALSE(wordsIn(english, {QStringLiteral("Photo: AYŞE KAYA")}).isEmpty());
    for (const char* w : {"September", "Present", "Expert", "Experienced", "Native", "Available on request.",
                          "EDUCATION", "WORK EXPERIENCE"})
        EXPECT_FALSE(wordsIn(english, {QString::fromUtf8(w)}).isEmpty()) << w;
    // the user's own words, Turkish or not, as typed
    for (const char* w : {"AYŞE KAYA", "Takım Lideri", "Orta Doğu Teknik Üniversitesi", "Türkçe"})
        EXPECT_FALSE(wordsIn(english, {QString::fromUtf8(w)}).isEmpty()) << w;
}

TEST_P(EnglishCv, TitlesAreEnglishUnlessRenamedForEnglish)
{
    const int number = GetParam();
    CvOptions o = everythingShown(QStringLiteral("en"));
    const QStringList printed = titles(render(number, englishPerson(), o));
    ASSERT_FALSE(printed.isEmpty());
    for (const QString& t : printed)
        EXPECT_TRUE(kEnglishTitles.contains(t.toUpper())) << qPrintable(t);

    // a renamed English title prints; renaming the Turkish one changes nothing
    std::array<QString, SecCount> renamed = cvWords(QStringLiteral("en")).titles();
    renamed[size_t(Section::Deneyim)] = QStringLiteral("CAREER");
    o.languageTitles.insert(QStringLiteral("en"), renamed);
    o.title(Section::Deneyim) = QStringLiteral("KARİYER");
    const QStringList again = titles(render(number, englishPerson(), o));
    EXPECT_TRUE(again.contains(QStringLiteral("CAREER"))) << qPrintable(again.join(u'|'));
    EXPECT_FALSE(again.contains(QStringLiteral("KARİYER")));
    EXPECT_FALSE(again.contains(QStringLiteral("WORK EXPERIENCE")));
}

TEST_P(EnglishCv, PdfAndDocxDeclareEnglish)
{
    const int number = GetParam();
    TestDir dir;
    const DisplayList list = render(number, englishPerson(), everythingShown(QStringLiteral("en")));
    EXPECT_EQ(list.language, QStringLiteral("en-US"));

    writeDocx(list, QStringLiteral("cv.docx"), QStringLiteral("cv"));
    QFile docx(QStringLiteral("cv.docx"));
    ASSERT_TRUE(docx.open(QIODevice::ReadOnly));
    const auto parts = docxtest::unzip(docx.readAll());
    EXPECT_TRUE(parts.value(QStringLiteral("word/styles.xml")).contains("<w:lang w:val=\"en-US\"/>"));
    EXPECT_TRUE(parts.value(QStringLiteral("docProps/core.xml")).contains("<dc:language>en-US</dc:language>"));
    EXPECT_FALSE(parts.value(QStringLiteral("word/styles.xml")).contains("tr-TR"));

    writePdf(list, QStringLiteral("cv.pdf"), QStringLiteral("cv"));
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    if (qpdf.isEmpty())
        GTEST_SKIP() << "qpdf is not installed";
    QProcess p;
    p.start(qpdf, {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), QStringLiteral("cv.pdf"),
                   QStringLiteral("plain.pdf")});
    ASSERT_TRUE(p.waitForFinished(-1));
    QFile plain(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const QByteArray bytes = plain.readAll();
    EXPECT_TRUE(bytes.contains("/Lang (en-US)"));
    EXPECT_FALSE(bytes.contains("tr-TR"));
}

INSTANTIATE_TEST_SUITE_P(Templates, EnglishCv, ::testing::Values(1, 2, 3, 4, 5));

// Only values of the fixed lists are translated, whatever their letter
// case; the user's own text, and a column outside the lists, never are.
TEST(ShownValues, FixedListsOnly)
{
    const CvWords& en = cvWords(QStringLiteral("en"));
    struct Case {
        const char* column;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"basla_ay", "Ağustos", "August"},     {"BITIS_AY", "Devam ediyor", "Present"},
        {"bitis_ay", "Aralık", "December"},    {"seviye", "İLERİ", "Advanced"},
        {"seviye", "  uzman ", "Expert"},      {"seviye", "B2", "B2"},
        {"cinsiyet", "Kadın", "Female"},       {"m_durum", "Evli", "Married"},
        {"askerlik", "Muaf", "Exempt"},        {"ehliyet", "B", "B"},
        {"m_durum", "evliyim", "evliyim"},     {"basla_ay", "Devam ediyor", "Devam ediyor"},
        {"egitim", "Ağustos", "Ağustos"},      {"aciklama", "Kadın", "Kadın"},
        {"seviye", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(en.shownValue(QLatin1String(c.column), QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown))
            << c.column << " " << c.stored;
    // Turkish prints what is stored, as stored
    EXPECT_EQ(cvWords(QStringLiteral("tr")).shownValue(QStringLiteral("seviye"), QStringLiteral("  uzman ")),
              QStringLiteral("  uzman "));
}

// Every table names every word the Turkish one has: a missing word would
// print in Turkish in that language's CV.
TEST(WordTables, EveryLanguageHasEveryWord)
{
    const CvWords& tr = cvWords(QStringLiteral("tr"));
    const auto languages = cvLanguages();
    ASSERT_GE(languages.size(), 2);
    EXPECT_EQ(languages.first().first, QStringLiteral("tr"));
    for (const auto& [code, name] : languages) {
        const CvWords& w = cvWords(code);
        EXPECT_EQ(w.code, code);
        EXPECT_FALSE(w.name.isEmpty());
        if (code == u"tr")
            continue;
        for (int s = 0; s < SecCount; ++s)
            EXPECT_NE(w.titles()[size_t(s)], tr.titles()[size_t(s)]) << qPrintable(code) << " title " << s;
        for (const char* key : {"name", "address", "phone", "email", "birthDate", "birthPlace", "maritalStatus",
                                "drivingLicence", "gender", "military", "webSite"})
            EXPECT_NE(w.label(QLatin1String(key)), tr.label(QLatin1String(key))) << qPrintable(code) << " " << key;
        for (const char* key : {"referencesOnRequest", "photo", "photoOf"})
            EXPECT_NE(w.phrase(QLatin1String(key)), tr.phrase(QLatin1String(key))) << qPrintable(code) << " " << key;
    }
    // an unknown code prints Turkish
    EXPECT_EQ(cvWords(QStringLiteral("xx")).code, QStringLiteral("tr"));
}

// set.cv: [Btn] keeps the Turkish titles, [Btn_en] the English ones; an
// English title the file does not give is the table's.
TEST(WordTables, EnglishTitlesFromSettings)
{
    const auto ini = sorelta::data::IniDocument::fromText(
        QStringLiteral("[Btn]\n4=KARİYER\n[Btn_en]\n4=CAREER\n13=PROJECTS\n"));
    CvOptions o;
    applyCvSettings(ini, o);
    EXPECT_EQ(o.title(Section::Deneyim), QStringLiteral("KARİYER"));
    ASSERT_TRUE(o.languageTitles.contains(QStringLiteral("en")));
    o.language = QStringLiteral("en");
    const auto printed = o.printedTitles();
    EXPECT_EQ(printed[size_t(Section::Deneyim)], QStringLiteral("CAREER"));
    EXPECT_EQ(printed[size_t(Section::Ozel)], QStringLiteral("PROJECTS"));
    EXPECT_EQ(printed[size_t(Section::Egitim)], QStringLiteral("EDUCATION"));
    EXPECT_EQ(titlesSection(QStringLiteral("en")), QStringLiteral("Btn_en"));
    EXPECT_EQ(titlesSection(QStringLiteral("tr")), QStringLiteral("Btn"));

    CvOptions none;
    applyCvSettings(sorelta::data::IniDocument::fromText(QStringLiteral("[Btn]\n4=KARİYER\n")), none);
    EXPECT_TRUE(none.languageTitles.isEmpty());
}
