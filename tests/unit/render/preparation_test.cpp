// The personal block of the four templates, and what preparation changes.
#include "renderhelpers.h"

using namespace rt;

namespace {

// Wraps one row as the only row of the "Personel" dataset. Every test here passes its personal
// data through this dataset only.
FixtureData person(const FixtureData::Row& row)
{
    FixtureData d;
    d.add(QStringLiteral("Personel"), row);
    return d;
}

const FixtureData::Row kFull{
    {"ad", QStringLiteral("AYŞE KAYA")}, {"adres", QStringLiteral("Çiçek Sk. 5")}, {"posta_kodu", "34710"},
    {"il_ilce", QStringLiteral("Kadıköy")}, {"telefon", "0532"}, {"eposta", "a@b.c"},
    {"d_tarihi", "12.03.1990"}, {"d_yeri", QStringLiteral("İzmir")}, {"m_durum", "Bekar"}, {"ehliyet", "B"},
    {"cinsiyet", "Erkek"}, {"askerlik", QStringLiteral("Yapıldı")}, {"linkedIn", "in/ayse"}, {"site", "ayse.dev"}};

// Turns plain char literals into a QStringList through fromUtf8. Without that, the Turkish letters
// in the expected lines would not compare equal to the rendered QStrings.
QStringList lines(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* s : l)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace

TEST(PersonalBlock, LayoutsOfTheFourTemplates)
{
    CvOptions allOn;
    // fill(true) turns on every personal switch, however many the array holds.
    allOn.personalFields.fill(true);
    CvOptions birthOnly;
    // Only switch 0 is on. The template 2 case expects just the birth date line, so index 0 is the
    // birth date switch.
    birthOnly.personalFields[0] = true;
    CvOptions womanWithMilitary = allOn; // the military switch is hidden for "Kadın"
    // With every switch on but militaryFieldShown false, the "Askerlik Durumu" line is still left
    // out, as the last case expects.
    womanWithMilitary.militaryFieldShown = false;

    // No address column. Template 1 still starts with the empty separator line that would have
    // followed the address.
    FixtureData::Row noAddress{{"ad", "A"}, {"telefon", "0532 111 22 33"}};
    // No name column. Template 4 still prints the "İsim " heading, followed by an empty value
    // line.
    FixtureData::Row noName{{"telefon", "1"}};

    struct Case {
        const char* what;
        int tmpl;
        FixtureData::Row row;
        CvOptions options;
        QStringList expected;
    };
    // Templates 1 and 4 give a heading line, then a value line, and separate fields with empty
    // lines. Templates 2 and 3 put the value after an inline bold "Label:". In template 3 the
    // birth date comes before LinkedIn and the site, while template 1 lists them after. The
    // address joins street, postcode and district with single spaces.
    const Case cases[] = {
        {"template 1, empty address", 1, noAddress, CvOptions{},
         lines({"", "Telefon ", "0532 111 22 33"})},
        {"template 1, everything", 1, kFull, allOn,
         lines({"Adres ", "Çiçek Sk. 5 34710 Kadıköy", "", "Telefon ", "0532", "", "E-Posta ", "a@b.c", "", "LinkedIn",
                "in/ayse", "", "İnternet Sitesi", "https://ayse.dev", "", "<b>Doğum Tarihi</b>", "12.03.1990", "",
                "<b>Doğum Yeri</b>", "İzmir", "", "<b>Medeni Durum</b>", "Bekar", "", "<b>Sürücü Ehliyeti</b>", "B", "",
                "<b>Cinsiyet</b>", "Erkek", "", "<b>Askerlik Durumu</b>", "Yapıldı"})},
        {"template 1, switches off", 1, kFull, CvOptions{},
         lines({"Adres ", "Çiçek Sk. 5 34710 Kadıköy", "", "Telefon ", "0532", "", "E-Posta ", "a@b.c"})},
        {"template 4, empty name", 4, noName, CvOptions{},
         lines({"İsim ", "", "", "Telefon ", "1"})},
        {"template 4, address after the name", 4, kFull, CvOptions{},
         lines({"İsim ", "AYŞE KAYA", "", "Adres ", "Çiçek Sk. 5 34710 Kadıköy", "", "Telefon ", "0532",
                "", "E-Posta ", "a@b.c"})},
        {"template 2, birth date first", 2, kFull, birthOnly, lines({"<b>Doğum Tarihi:</b> 12.03.1990"})},
        {"template 3, everything", 3, kFull, allOn,
         lines({"<b>Doğum Tarihi:</b> 12.03.1990", "", "<b>Doğum Yeri:</b> İzmir", "", "<b>Medeni Durum:</b> Bekar", "",
                "<b>Sürücü Ehliyeti:</b> B", "", "<b>Cinsiyet:</b> Erkek", "", "<b>Askerlik Durumu:</b> Yapıldı", "",
                "LinkedIn", "in/ayse", "", "İnternet Sitesi", "https://ayse.dev"})},
        {"template 2, military switch hidden", 2, kFull, womanWithMilitary,
         lines({"<b>Doğum Tarihi:</b> 12.03.1990", "", "<b>Doğum Yeri:</b> İzmir", "", "<b>Medeni Durum:</b> Bekar", "",
                "<b>Sürücü Ehliyeti:</b> B", "", "<b>Cinsiyet:</b> Erkek", "", "LinkedIn", "in/ayse", "",
                "İnternet Sitesi", "https://ayse.dev"})},
    };
    // Each case gets its own dataset. The case name is streamed so that a failure says which
    // layout broke.
    for (const Case& c : cases)
        EXPECT_EQ(personalBlockLines(c.tmpl, c.options, person(c.row)), c.expected) << c.what;
}

TEST(Preparation, SetsTheSameStateEveryRunAndLeavesLevelObjectsForAnUnknownStyle)
{
    // One template object is prepared twice. The second run's checks therefore see whatever the
    // first run left behind.
    auto t = loadBuiltinTemplate(1);
    const FixtureData d = person(kFull);
    CvOptions text;
    text.graphStyle = GraphStyle::Text;
    text.sideColor = QColor(1, 2, 3);
    text.sideTextColor = QColor(4, 5, 6);
    // This overload is given the template number explicitly.
    prepareTemplate(*t, 1, text, d);
    EXPECT_FALSE(t->findObject(QStringLiteral("Picture2"))->visible);
    EXPECT_TRUE(t->findObject(QStringLiteral("M_Yetenek_Seviye"))->visible);
    EXPECT_EQ(t->findReportObject(QStringLiteral("M_RenkSol"))->fill, QColor(1, 2, 3));
    // Every listed object's font colour must become sideTextColor, here (4, 5, 6).
    for (const char* recoloured : {"M_Dil", "M_Dil_Veri", "M_Beceri", "M_Beceri_Veri", "M_Dil_Seviye",
                                   "M_Yetenek_Seviye", "M_Kisisel", "M_Kisisel_Baslik"})
        EXPECT_EQ(t->findReportObject(QLatin1String(recoloured))->font.color, QColor(4, 5, 6)) << recoloured;
    EXPECT_EQ(t->findReportObject(QStringLiteral("M_Dil"))->frame.color, QColor(4, 5, 6));

    // no graph style selected: the level objects keep the previous run's state
    CvOptions none;
    none.graphStyle = GraphStyle::Other;
    // With GraphStyle::Other, Picture2 stays hidden and the level objects stay visible, as the
    // Text run set them.
    prepareTemplate(*t, 1, none, d);
    EXPECT_FALSE(t->findObject(QStringLiteral("Picture2"))->visible);
    EXPECT_TRUE(t->findObject(QStringLiteral("M_Dil_Seviye"))->visible);
    // everything else is set again
    EXPECT_EQ(t->findReportObject(QStringLiteral("M_RenkSol"))->fill, QColor(0, 128, 128));
    EXPECT_NEAR(t->findObject(QStringLiteral("M_Kisisel"))->rect.y(), Length::cm(5.6).toPx(), 1e-6);
    EXPECT_NEAR(t->findObject(QStringLiteral("M_RenkSol"))->rect.height(), Length::cm(29.7).toPx(), 1e-6);

    // a template that does not say how to prepare it is refused
    t->preparation = TemplatePreparation{};
    // The overload without a number relies on the template's own preparation. An empty
    // TemplatePreparation makes it throw PreparationError.
    EXPECT_THROW(prepareTemplate(*t, none, d), PreparationError);
}

// A template prepared for one person and then another shows the second
// person's contact lines only: none left over from the first.
TEST(PersonalBlock, ContactLinesOfAnEarlierPersonDoNotStay)
{
    for (int number : {1, 2, 4}) {
        auto t = loadBuiltinTemplate(number);
        FixtureData first;
        first.add(QStringLiteral("Personel"), {{"ad", "A"}, {"telefon", "0532"}, {"linkedIn", "in/a"}});
        FixtureData second;
        second.add(QStringLiteral("Personel"), {{"ad", "B"}});
        CvOptions all;
        all.personalFields.fill(true);
        prepareTemplate(*t, number, all, first);
        // The first layout must produce sheets, so the first person's contact lines are really
        // laid out before the second preparation.
        EXPECT_FALSE(layoutTemplate(*t, first).sheets.isEmpty());
        // The second person has only a name. Any drawn text still holding "0532" or "in/a" is a
        // leftover from the first person.
        prepareTemplate(*t, number, all, second);
        const DisplayList list = layoutTemplate(*t, second);
        for (const Sheet& s : list.sheets)
            for (const DisplayItem& it : s.items)
                EXPECT_FALSE(it.text.contains(QLatin1String("0532")) || it.text.contains(QLatin1String("in/a")))
                    << number << ": " << qPrintable(it.name);
    }
}
