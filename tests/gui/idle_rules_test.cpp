// The idle refresh rules on the controls of the pages of the real window.
#include "shellfixture.h"

#include "editors/designpage.h"

#include "editors/photobox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

using namespace sorelta;

namespace {

bool enabled(const ShellFixture& f, const char* name)
{
    QWidget* w = f.find(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w && w->isEnabledTo(w->parentWidget());
}

bool shown(const ShellFixture& f, const char* name)
{
    QWidget* w = f.find(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w && !w->isHidden();
}

} // namespace

// Every control a rule acts on is found on the real window: a renamed
// control would otherwise turn its rule off without a sound.
TEST(IdleRules, EveryTargetIsOnTheWindow)
{
    ShellFixture f;
    f.show();
    EXPECT_EQ(f.window()->missingIdleTargets(), QStringList());
}

TEST(IdleRules, PhotoCommandsFollowThePicture)
{
    ShellFixture f;
    f.show();
    auto* image = f.find<editors::PhotoBox>(QStringLiteral("Image1"));
    ASSERT_NE(image, nullptr);
    auto* popAdd = f.find<QAction>(QStringLiteral("Pop_R_ekle"));
    auto* popRemove = f.find<QAction>(QStringLiteral("Pop_R_sil"));
    ASSERT_TRUE(popAdd && popRemove);
    for (const bool picture : {false, true, false}) {
        if (picture) {
            QImage img(8, 8, QImage::Format_RGB32);
            img.fill(Qt::blue);
            image->setImage(img);
        } else {
            image->clear();
        }
        runIdle();
        EXPECT_EQ(enabled(f, "Button_R_Ekle"), !picture);
        EXPECT_EQ(popAdd->isEnabled(), !picture);
        EXPECT_EQ(enabled(f, "Button_R_Sil"), picture);
        EXPECT_EQ(popRemove->isEnabled(), picture);
    }
}

TEST(IdleRules, OptionsOfThePagesDecideTheirFields)
{
    ShellFixture f;
    f.show();

    auto box = [&f](const char* name) { return f.find<QCheckBox>(QLatin1String(name)); };
    auto* gender = f.find<QComboBox>(QStringLiteral("DBComboBox1"));
    auto* style = f.window()->designPage()->graphStyleBox();
    ASSERT_TRUE(gender && style);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"rule 4: extra panel", [&] { box("Chk_Ek_Bilgi")->setChecked(true); },
         [&] { EXPECT_TRUE(shown(f, "P_Ek_Bilgi")); }},
        {"rule 4: extra panel off", [&] { box("Chk_Ek_Bilgi")->setChecked(false); },
         [&] { EXPECT_FALSE(shown(f, "P_Ek_Bilgi")); }},
        {"rule 6: all switches off", [] {},
         [&] {
             for (const char* field : {"E_DogumT", "E_DogumY", "E_Medeni", "DBComboBox2", "E_Ehliyet", "DBComboBox1",
                                       "E_Cinsiyet", "E_Askerlik", "E_Linkedln", "E_Site"})
                 EXPECT_FALSE(enabled(f, field)) << field;
         }},
        {"rule 6: switches 1, 4 and 5",
         [&] {
             box("CheckBox1")->setChecked(true);
             box("CheckBox4")->setChecked(true);
             box("CheckBox5")->setChecked(true);
         },
         [&] {
             for (const char* field : {"E_DogumT", "DBComboBox2", "E_Ehliyet", "DBComboBox1", "E_Cinsiyet"})
                 EXPECT_TRUE(enabled(f, field)) << field;
             EXPECT_FALSE(enabled(f, "E_DogumY"));
             EXPECT_FALSE(enabled(f, "E_Site"));
         }},
        {"rule 7: ongoing", [&] { box("DBCheckBox2")->setChecked(true); },
         [&] {
             EXPECT_FALSE(enabled(f, "DBComboBox11"));
             EXPECT_FALSE(enabled(f, "DBComboBox12"));
             EXPECT_TRUE(enabled(f, "DBComboBox7"));
             EXPECT_TRUE(enabled(f, "DBComboBox16"));
         }},
        {"rule 7: ongoing off", [&] { box("DBCheckBox2")->setChecked(false); },
         [&] { EXPECT_TRUE(enabled(f, "DBComboBox11")); }},
        {"rule 8: text style", [&] { style->setCurrentIndex(2); }, [&] { EXPECT_FALSE(!f.window()->designPage()->imageFormatBox()->isHidden()); }},
        {"rule 8: picture style", [&] { style->setCurrentIndex(1); }, [&] { EXPECT_TRUE(!f.window()->designPage()->imageFormatBox()->isHidden()); }},
        {"rule 10: references off", [&] { box("Chk_Ref")->setChecked(false); },
         [&] { EXPECT_FALSE(enabled(f, "Chk_RefTalep")); }},
        {"rule 10: references on", [&] { box("Chk_Ref")->setChecked(true); },
         [&] { EXPECT_TRUE(enabled(f, "Chk_RefTalep")); }},
        {"rule 11: Kadın", [&] { gender->setCurrentIndex(2); },
         [&] {
             EXPECT_FALSE(shown(f, "E_Askerlik"));
             EXPECT_FALSE(shown(f, "CheckBox6"));
         }},
        {"rule 11: Erkek", [&] { gender->setCurrentIndex(1); },
         [&] {
             EXPECT_TRUE(shown(f, "E_Askerlik"));
             EXPECT_TRUE(shown(f, "CheckBox6"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        runIdle();
        c.check();
    }
}

TEST(IdleRules, NoticeShowsWhileTheVersionsDiffer)
{
    ShellFixture f;
    f.show();
    auto* web = f.window()->updateVersionLabel();
    struct Case {
        QString web;
        bool shown;
    };
    for (const Case& c : {Case{QStringLiteral("X.X"), true}, Case{QStringLiteral("1.0"), false},
                          Case{QStringLiteral("1.0 "), true}, Case{QStringLiteral("1.00"), true}}) {
        web->setText(c.web);
        runIdle();
        EXPECT_EQ(!f.window()->updateNotice()->isHidden(), c.shown) << c.web.toStdString();
    }
}
