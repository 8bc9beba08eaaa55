// Template files, object lookup, lengths and the expression language.
#include "renderhelpers.h"

#include "render/expression.h"
#include "render/loader.h"

using namespace sorelta::render;

// Lengths follow 96 px per inch, 72 pt per inch, 1440 twips per inch and 914400 EMU per inch. For
// example, 10 mm is 10 / 25.4 × 96 ≈ 37.795 px, and 25.4 mm is exactly one inch.
TEST(Length, ConvertsBetweenUnitsInOnePlace)
{
    EXPECT_NEAR(Length::mm(10).toPx(), 37.795275590551, 1e-9);
    EXPECT_NEAR(Length::cm(29.7).toPx(), 1122.519685039365, 1e-6);
    // 13.333333 px × 72 / 96 ≈ 10 pt, so the tolerance is 1e-5 rather than 1e-9.
    EXPECT_NEAR(Length::px(13.333333).toPt(), 10.0, 1e-5);
    EXPECT_NEAR(Length::mm(25.4).toTwips(), 1440.0, 1e-9);
    EXPECT_NEAR(Length::mm(25.4).toEmu(), 914400.0, 1e-6);
    EXPECT_NEAR(Length::parse(QStringLiteral("10.47mm"))->toMm(), 10.47, 1e-9);
    EXPECT_NEAR(Length::parse(QStringLiteral("-0.5cm"))->toPx(), -18.8976377952755, 1e-9);
    EXPECT_NEAR(Length::parse(QStringLiteral("11pt"))->toPt(), 11.0, 1e-9);
    // A bare number with no unit parses as pixels.
    EXPECT_NEAR(Length::parse(QStringLiteral("2"))->toPx(), 2.0, 1e-9);
    // parse returns an empty optional both for an unknown unit and for a unit with no number.
    EXPECT_FALSE(Length::parse(QStringLiteral("12 furlongs")));
    EXPECT_FALSE(Length::parse(QStringLiteral("mm")));
}

// Lookups by object name ignore case, but the object keeps the name exactly as the template spells
// it.
TEST(TemplateLoader, Template1HasEveryNamedObjectAndFindsThemIgnoringCase)
{
    auto t = loadBuiltinTemplate(1);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, QStringLiteral("frxReport1"));
    // the courses title is asked for as M_kurs
    Component* kurs = t->findObject(QStringLiteral("M_kurs"));
    ASSERT_NE(kurs, nullptr);
    // The request was "M_kurs" and the stored name is "M_Kurs", which shows the match ignores
    // case.
    EXPECT_EQ(kurs->name, QStringLiteral("M_Kurs"));
    EXPECT_EQ(t->findObject(QStringLiteral("no_such_object")), nullptr);

    // Each name is streamed into the failure message, so a missing object is named in the output.
    for (const char* name : {"M_RenkSol", "MasterData1", "M_Kisisel_Baslik", "M_Kisisel", "Picture1", "Footer1",
                             "H_Dil", "D_Dil", "Picture2", "M_Dil_Seviye", "M_Dil_Veri", "H_Beceri", "D_Beceri",
                             "Picture3", "M_Yetenek_Seviye", "M_Beceri_Veri", "DetailProfil", "M_Profil", "H_Egitim",
                             "D_Egitim", "H_Is", "D_Is", "Footer2", "H_Kurs", "D_Kurs", "H_Ref", "D_Ref", "FooterTalep",
                             "H_Yayin", "D_Yayin", "H_Sertifika", "D_Sertifika", "H_Ilgi", "D_Ilgi", "H_Sosyal",
                             "D_Sosyal", "H_Ozel", "D_Ozel", "Memo42", "Memo43", "Memo34"})
        EXPECT_NE(t->findObject(QLatin1String(name)), nullptr) << name;

    // geometry is stored in template pixels
    const Component* rule = t->findObject(QStringLiteral("Line2"));
    EXPECT_NEAR(rule->rect.y(), Length::mm(10.47).toPx(), 1e-9);
    EXPECT_NEAR(t->findBand(QStringLiteral("D_Ref"))->columnWidth, Length::mm(62.5).toPx(), 1e-9);
    EXPECT_NEAR(t->findReportObject(QStringLiteral("M_Dil"))->font.pointSize, 11.0, 1e-9);
    // 718.11 px is 190 mm and 1046.93 px is 277 mm at 96 px per inch.
    EXPECT_NEAR(t->contentRect().width(), 718.11, 0.01);
    EXPECT_NEAR(t->contentRect().height(), 1046.93, 0.01);
}

TEST(TemplateLoader, RefusesBrokenFiles)
{
    // head stops inside the open "pages" array. Each case closes the array, and the "}" appended
    // when loading closes the top-level object.
    const QByteArray head = R"({"format":"sorelta-template 1","name":"t","paper":{"width":"210mm","height":"297mm","margin":"10mm"},"datasets":["Personel"],"pages":[)";
    struct Case {
        const char* what;
        QByteArray pages;
        const char* message;
    };
    // Each case is one mistake in an otherwise valid file, paired with a fragment its error
    // message must contain. "A" and "a" count as the same name because names ignore case.
    const Case cases[] = {
        {"unknown key", R"({"name":"P1","colour":"red"}])", "unknown key"},
        {"name used twice", R"({"name":"P1","objects":[{"kind":"memo","name":"A","rect":[0,0,1,1]},{"kind":"memo","name":"a","rect":[0,0,1,1]}]}])", "used twice"},
        {"missing column page", R"({"name":"P1","objects":[{"kind":"subreport","name":"S","rect":[0,0,1,1],"page":"P9"}]}])", "P9"},
        {"bad length", R"({"name":"P1","objects":[{"kind":"memo","name":"A","rect":["1 parsec",0,1,1]}]}])", "not a length"},
        {"unknown dataset", R"({"name":"P1","bands":[{"band":"master","name":"M","dataset":"Nope","height":"1mm"}]}])", "Nope"},
        {"unknown colour", R"({"name":"P1","objects":[{"kind":"memo","name":"A","rect":[0,0,1,1],"fill":"teal"}]}])", "colour"},
    };
    for (const Case& c : cases) {
        try {
            loadTemplate(head + c.pages + "}");
            // Reaching this line means the broken file loaded without throwing, so the case is
            // recorded as a failure.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const TemplateError& e) {
            // The expected message only has to appear somewhere in what(), so surrounding context
            // can change without breaking the test.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // Input that is not JSON at all raises the same TemplateError as a file that breaks the
    // template rules.
    EXPECT_THROW(loadTemplate("{not json"), TemplateError);
    EXPECT_THROW(loadBuiltinTemplate(9), TemplateError);
}

TEST(TemplateLoader, PreparationSettingsNameOnlyWhatIsThere)
{
    // This head ends with "preparation": so each case supplies only that value. The template
    // declares one object "Bg" and one band "M", so each reference can be checked against the
    // right kind.
    const QByteArray head = R"({"format":"sorelta-template 1","name":"t","paper":{"width":"210mm","height":"297mm","margin":"10mm"},"datasets":["Personel","Dil"],"pages":[{"name":"P1","objects":[{"kind":"memo","name":"Bg","rect":[0,0,1,1]}],"bands":[{"band":"master","name":"M","dataset":"Personel","height":"1mm"}]}],"preparation":)";
    struct Case {
        const char* what;
        QByteArray preparation;
        const char* message;
    };
    // Objects and bands are separate namespaces. "M" is not accepted where an object is wanted,
    // and "Bg" is not accepted where a band is wanted.
    const Case cases[] = {
        {"missing object", R"({"sideText":["Bg","Nope"]})", "template.preparation.sideText: no object \"Nope\""},
        {"band for an object", R"({"sideBackground":{"object":"M"}})", "no object \"M\""},
        {"unknown section", R"({"titles":{"hobiler":"Bg"}})", "unknown section \"hobiler\""},
        {"section without bands", R"({"sections":{"egitim":["Bg","M"]}})", "no band \"Bg\""},
        {"unknown layout", R"({"personal":{"title":"Bg","block":"Bg","titleTop":"1cm","blockBelowTitle":"1cm","layout":"wide"}})", "layout"},
        {"unknown dataset", R"({"levels":[{"dataset":"Kedi","picture":"Bg","text":"Bg"}]})", "Kedi"},
        {"unknown key", R"({"colours":{}})", "unknown key"},
    };
    for (const Case& c : cases) {
        try {
            loadTemplate(head + c.preparation + "}");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // "bg" and "BG" both resolve, and the stored values use the declared spelling "Bg". The left
    // offset of -1 cm is kept in pixels.
    const auto t = loadTemplate(head + R"({"sideBackground":{"object":"bg","left":"-1cm"},"titles":{"ozel":"BG"}})" + "}");
    EXPECT_TRUE(t->preparation.present);
    EXPECT_EQ(t->preparation.side.object, QStringLiteral("Bg"));
    EXPECT_NEAR(*t->preparation.side.left, Length::cm(-1).toPx(), 1e-9);
    // A coordinate the settings leave out stays an empty optional rather than zero.
    EXPECT_FALSE(t->preparation.side.top);
    EXPECT_EQ(t->preparation.titles.value(QStringLiteral("ozel")), QStringLiteral("Bg"));
}

TEST(TemplateLoader, EveryBuiltInTemplateSaysHowToPrepareIt)
{
    int count = 0;
    // Counting stops at the first number with no built-in template, so the expected count of 5
    // also proves templates 1 to 5 have no gaps.
    for (int n = 1; hasBuiltinTemplate(n); ++n) {
        const auto t = loadBuiltinTemplate(n);
        EXPECT_TRUE(t->preparation.present) << n;
        // Every built-in template names exactly 13 section titles.
        EXPECT_EQ(t->preparation.titles.size(), 13) << n;
        count = n;
    }
    EXPECT_EQ(count, 5);
    // template 5 is a single column: no coloured column, rules in the accent
    const auto five = loadBuiltinTemplate(5);
    EXPECT_TRUE(five->preparation.side.object.isEmpty());
    EXPECT_FALSE(five->preparation.accentLines.isEmpty());
}

TEST(TemplateLoader, ATemplateExtendsAnotherWithItsChanges)
{
    // template 3 is template 2 with the photo and the side column on the right
    const auto two = loadBuiltinTemplate(2);
    const auto three = loadBuiltinTemplate(3);
    EXPECT_EQ(three->name, QStringLiteral("frxReport3"));
    // 150 mm here against 0 in template 2 shows the override moves the photo to the right.
    EXPECT_NEAR(three->findObject(QStringLiteral("Picture4"))->rect.x(), Length::mm(150).toPx(), 1e-9);
    EXPECT_NEAR(two->findObject(QStringLiteral("Picture4"))->rect.x(), 0, 1e-9);
    EXPECT_NEAR(*three->preparation.side.left, Length::cm(14).toPx(), 1e-9);
    // A value the extending template does not change is inherited unchanged.
    EXPECT_EQ(three->preparation.topText, two->preparation.topText);           // kept from template 2
    // An object the changes do not mention keeps template 2's geometry.
    EXPECT_EQ(three->findObject(QStringLiteral("D_Yayin"))->rect, two->findObject(QStringLiteral("D_Yayin"))->rect);

    const QByteArray base = R"({"format":"sorelta-template 1","extends":"template1","name":"mine",)";
    // The key "m_profil" matches the object M_Profil because lookup ignores case. Only the font
    // size and weight are changed.
    const auto mine = loadTemplate(base + R"("changes":{"m_profil":{"font":{"size":"14pt","bold":true}}}})");
    EXPECT_EQ(mine->name, QStringLiteral("mine"));
    EXPECT_NEAR(mine->findReportObject(QStringLiteral("M_Profil"))->font.pointSize, 14, 1e-9);
    // The preparation settings come from template1, since this file declares none of its own.
    EXPECT_TRUE(mine->preparation.present);

    struct Case {
        QByteArray rest;
        const char* message;
    };
    const Case broken[] = {
        {R"("changes":{"NoSuchMemo":{"visible":false}}})", "no object or band \"nosuchmemo\""},
        {R"("changes":{"M_Profil":{"colour":"red"}}})", "unknown key \"colour\""},
    };
    for (const Case& c : broken) {
        try {
            loadTemplate(base + c.rest);
            ADD_FAILURE() << c.rest.constData() << ": accepted";
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Extending a template that does not exist is an error.
    EXPECT_THROW(loadTemplate(R"({"format":"sorelta-template 1","extends":"template99","name":"x"})"), TemplateError);
    // A base name that looks like a relative path is refused as well.
    EXPECT_THROW(loadTemplate(R"({"format":"sorelta-template 1","extends":"../secret","name":"x"})"), TemplateError);
}

TEST(Expressions, FillFieldsAndKeepEverythingElse)
{
    // Only Ref.telefon and Ref.eposta have values. Every other field yields a null string, which
    // is filled in as empty text.
    const FieldLookup lookup = [](const QString& ds, const QString& f) {
        if (ds == u"Ref" && f == u"telefon")
            return QStringLiteral("0312");
        if (ds == u"Ref" && f == u"eposta")
            return QStringLiteral("a@b.c");
        return QString(); // null or unknown: empty
    };
    struct Case {
        const char* text;
        const char* expected;
    };
    // Only the form [Dataset."field"] is replaced. An unquoted field, an empty field name and an
    // unclosed bracket all stay as written. In "[[Ref.\"telefon\"]]", the inner reference is
    // filled and the outer brackets remain.
    const Case cases[] = {
        {"[Ref.\"telefon\"]    [Ref.\"eposta\"]", "0312    a@b.c"},
        {"■ [Ref.\"telefon\"]", "■ 0312"},
        {"[Egitim.\"basla_ay\"] 2010 - [Egitim.\"bitis_ay\"] ", " 2010 -  "},
        {"[Ref.telefon] [Ref.\"\"] [Ref.\"telefon\"", "[Ref.telefon] [Ref.\"\"] [Ref.\"telefon\""},
        {"a [b] [[Ref.\"telefon\"]]", "a [b] [0312]"},
        {"", ""},
    };
    // Each case's text is streamed into the failure message, so a mismatch shows which input
    // caused it.
    for (const Case& c : cases)
        EXPECT_EQ(fillExpressions(QString::fromUtf8(c.text), lookup), QString::fromUtf8(c.expected)) << c.text;
}

TEST(Expressions, BoldTagsSwitchBoldAndAreNotPrinted)
{
    // Tags match regardless of case ("<B>"). A second <b> while bold is already on opens no new
    // span, and the stray extra </b> is dropped. Other tags such as <i> stay in the text.
    const TaggedText t = parseBoldTags(QStringLiteral("<b>Telefon </b>\n0532 <b>x<B>y</b></b>z <i>"), false);
    EXPECT_EQ(t.text, QStringLiteral("Telefon \n0532 xyz <i>"));
    // The nested pair yields a single span "xy" rather than two separate spans.
    ASSERT_EQ(t.bold.size(), 2);
    EXPECT_EQ(t.text.mid(t.bold[0].start, t.bold[0].length), QStringLiteral("Telefon "));
    EXPECT_EQ(t.text.mid(t.bold[1].start, t.bold[1].length), QStringLiteral("xy"));

    // Passing true starts the text already bold, so "ab" is bold until the first </b>, and "c" is
    // not.
    const TaggedText b = parseBoldTags(QStringLiteral("ab</b>c"), true);
    ASSERT_EQ(b.bold.size(), 1);
    EXPECT_EQ(b.text.mid(b.bold[0].start, b.bold[0].length), QStringLiteral("ab"));
}
