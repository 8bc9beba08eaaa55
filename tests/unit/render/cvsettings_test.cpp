// What a settings file says about the CV, read once for the program and
// the exporter.
#include "render/cvsettings.h"

#include <gtest/gtest.h>

using namespace sorelta;
using namespace sorelta::render;

namespace {

// Parses the text as an INI document and applies it to default-constructed options, so each test
// sees the defaults plus whatever the text sets.
CvOptions read(const char* text)
{
    CvOptions o;
    applyCvSettings(data::IniDocument::fromText(QString::fromUtf8(text)), o);
    return o;
}

} // namespace

TEST(CvSettings, KeysReachTheirOptions)
{
    // title keys follow the title edits, not the page order: 7 is the
    // references, 10 the courses
    const CvOptions o = read("[Chk]\nKssl1=1\nKssl6=1\nTabS3=0\nTabS7=0\nTabS8_=1\nTabS13=0\n"
                             "[Btn]\n3=OKULLAR\n7=REFERANS\n10=SEMİNERLER\n13=GÖNÜLLÜLÜK\n");
    // Kssl keys count from 1 and fields from 0: Kssl1 sets field 0, Kssl6 sets field 5, and the
    // absent Kssl2 leaves field 1 false.
    EXPECT_TRUE(o.personalFields[0]);
    EXPECT_FALSE(o.personalFields[1]);
    EXPECT_TRUE(o.personalFields[5]);
    // The TabS numbers differ from the title numbers: TabS7=0 hides Kurs, while Btn 7 titles Ref.
    // Deneyim has no key, so it stays shown under its default title.
    EXPECT_FALSE(o.isShown(Section::Egitim));
    EXPECT_FALSE(o.isShown(Section::Kurs));
    EXPECT_FALSE(o.isShown(Section::Ozel));
    EXPECT_TRUE(o.isShown(Section::Deneyim));
    // TabS8_=1 is the key that turns referencesOnRequest on.
    EXPECT_TRUE(o.referencesOnRequest);
    EXPECT_EQ(o.title(Section::Egitim), QStringLiteral("OKULLAR"));
    EXPECT_EQ(o.title(Section::Ref), QStringLiteral("REFERANS"));
    EXPECT_EQ(o.title(Section::Kurs), QStringLiteral("SEMİNERLER"));
    EXPECT_EQ(o.title(Section::Ozel), QStringLiteral("GÖNÜLLÜLÜK"));
    EXPECT_EQ(o.title(Section::Deneyim), QStringLiteral("İŞ DENEYİMİ"));
}

TEST(CvSettings, WhatTheFileDoesNotSayStaysAsItWas)
{
    struct Case {
        const char* what;
        const char* text;
    };
    // The second case repeats the same key names under another section, so they must be ignored.
    // The third case gives an empty value and values that are not plain numbers.
    const Case cases[] = {
        {"empty", ""},
        {"other sections only", "[Pencere]\nTabS3=0\n1=X\n"},
        {"values that are no numbers", "[Chk]\nTabS3=evet\nKssl1=\nTabS8_=0x\n"},
    };
    // Every case is compared with a default CvOptions, field by field, across titles, shown
    // sections, personal fields and the references flag.
    const CvOptions defaults;
    for (const Case& c : cases) {
        const CvOptions o = read(c.text);
        EXPECT_EQ(o.titles, defaults.titles) << c.what;
        EXPECT_EQ(o.shown, defaults.shown) << c.what;
        EXPECT_EQ(o.personalFields, defaults.personalFields) << c.what;
        EXPECT_EQ(o.referencesOnRequest, defaults.referencesOnRequest) << c.what;
    }
}

// Titles keep surrounding blanks and lose control characters. Past the limit, a title is cut to
// kMaxSettingsText - 1 characters plus an ellipsis, so the 5000-character title comes back
// kMaxSettingsText long.
TEST(CvSettings, TitlesAreReadAsTheProgramShowsThem)
{
    struct Case {
        QString stored;
        QString read;
    };
    const QString longTitle(5000, QChar(u'A'));
    const Case cases[] = {
        {QStringLiteral("  BAŞLIK  "), QStringLiteral("  BAŞLIK  ")},                   // blanks kept
        {QStringLiteral("A\u0007B\u001bC"), QStringLiteral("ABC")},                       // control characters go
        {QString(), QString()},                                                          // empty stays empty
        {longTitle, longTitle.left(data::kMaxSettingsText - 1) + QChar(0x2026)},        // cut, marked
    };
    for (const Case& c : cases) {
        CvOptions o;
        data::IniDocument ini;
        // The value is set directly rather than parsed from text, so control characters reach
        // applyCvSettings unchanged.
        ini.setValue(QStringLiteral("Btn"), QStringLiteral("3"), c.stored);
        applyCvSettings(ini, o);
        // Only the first 40 characters of the stored title go into the failure message.
        EXPECT_EQ(o.title(Section::Egitim), c.read) << c.stored.left(40).toStdString();
    }
}
