// The idle refresh rules on the controls of the pages of the real window.
#include "shellfixture.h"

#include "editors/datedpage.h"
#include "editors/designpage.h"
#include "editors/personalpage.h"
#include "editors/photobox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

using namespace sorelta;

namespace {

// isEnabledTo(parent) looks at the widget's own enabled state, ignoring whether its page or window
// is disabled.
bool enabled(const QWidget* w)
{
    EXPECT_NE(w, nullptr);
    return w && w->isEnabledTo(w->parentWidget());
}

// isHidden tests an explicit hide, so it works for widgets on pages that are not on screen.
bool shown(const QWidget* w)
{
    EXPECT_NE(w, nullptr);
    return w && !w->isHidden();
}

const editors::PersonalPage::Fields& person(const ShellFixture& f)
{
    return f.window()->personalPage()->fields();
}

// Null when the section's page is not a DatedPage.
editors::DatedPage* dated(const ShellFixture& f, data::Section s)
{
    return qobject_cast<editors::DatedPage*>(f.window()->sectionPage(s));
}

} // namespace

// Every control a rule acts on is found on the real window: a renamed
// control would otherwise turn its rule off without a sound.
TEST(IdleRules, EveryTargetIsOnTheWindow)
{
    ShellFixture f;
    f.show();
    // An empty list means every named rule target was found.
    EXPECT_EQ(f.window()->missingIdleTargets(), QStringList());
}

TEST(IdleRules, PhotoCommandsFollowThePicture)
{
    ShellFixture f;
    f.show();
    editors::PhotoBox* image = f.window()->personalPage()->photoBox();
    ASSERT_NE(image, nullptr);
    QAction* popAdd = f.window()->personalPage()->ruleControls().popAdd;
    QAction* popRemove = f.window()->personalPage()->ruleControls().popRemove;
    ASSERT_TRUE(popAdd && popRemove);
    // Clear, set, clear, so both transitions are checked after a known start.
    for (const bool picture : {false, true, false}) {
        if (picture) {
            // Any non-null image counts as a picture.
            QImage img(8, 8, QImage::Format_RGB32);
            img.fill(Qt::blue);
            image->setImage(img);
        } else {
            image->clear();
        }
        runIdle();
        EXPECT_EQ(enabled(f.window()->personalPage()->photoAddButton()), !picture);
        EXPECT_EQ(popAdd->isEnabled(), !picture);
        EXPECT_EQ(enabled(f.window()->personalPage()->photoRemoveButton()), picture);
        EXPECT_EQ(popRemove->isEnabled(), picture);
    }
}

// All cases run in order on one window, each starting from the state the previous one left. "all
// switches off" relies on the fresh window, and later cases keep switches 1, 4 and 5 on.
TEST(IdleRules, OptionsOfThePagesDecideTheirFields)
{
    ShellFixture f;
    f.show();

    QComboBox* gender = person(f).gender;
    QWidget* extraPanel = f.window()->personalPage()->ruleControls().extraPanel;
    editors::DatedPage* experience = dated(f, data::Section::Deneyim);
    auto* style = f.window()->designPage()->graphStyleBox();
    ASSERT_TRUE(gender && style);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"rule 4: extra panel", [&] { f.extraInfoBox()->setChecked(true); },
         [&] { EXPECT_TRUE(shown(extraPanel)); }},
        {"rule 4: extra panel off", [&] { f.extraInfoBox()->setChecked(false); },
         [&] { EXPECT_FALSE(shown(extraPanel)); }},
        {"rule 6: all switches off", [] {},
         [&] {
             const auto& p = person(f);
             for (QWidget* field : std::initializer_list<QWidget*>{
                      p.birthDate, p.birthPlace, p.maritalStatus, p.licence, p.licenceLabel, p.gender, p.genderLabel,
                      p.military, p.linkedIn, p.webSite})
                 EXPECT_FALSE(enabled(field)) << field->accessibleName().toStdString();
         }},
        {"rule 6: switches 1, 4 and 5",
         [&] {
             // Switches 1, 4 and 5 are indices 0, 3 and 4.
             f.personalSwitch(0)->setChecked(true);
             f.personalSwitch(3)->setChecked(true);
             f.personalSwitch(4)->setChecked(true);
         },
         [&] {
             const auto& p = person(f);
             for (QWidget* field :
                  std::initializer_list<QWidget*>{p.birthDate, p.licence, p.licenceLabel, p.gender, p.genderLabel})
                 EXPECT_TRUE(enabled(field)) << field->accessibleName().toStdString();
             // Fields of the switches left off stay disabled.
             EXPECT_FALSE(enabled(p.birthPlace));
             EXPECT_FALSE(enabled(p.webSite));
         }},
        {"rule 7: ongoing", [&] { experience->ongoingBox()->setChecked(true); },
         [&] {
             // "ongoing" disables only the experience page's end controls; other dated pages keep
             // theirs.
             EXPECT_FALSE(enabled(experience->endMonthBox()));
             EXPECT_FALSE(enabled(experience->endYearBox()));
             EXPECT_TRUE(enabled(dated(f, data::Section::Egitim)->endMonthBox()));
             EXPECT_TRUE(enabled(dated(f, data::Section::Kurs)->endYearBox()));
         }},
        {"rule 7: ongoing off", [&] { experience->ongoingBox()->setChecked(false); },
         [&] { EXPECT_TRUE(enabled(experience->endMonthBox())); }},
        {"rule 8: text style", [&] { style->setCurrentIndex(2); }, [&] { EXPECT_TRUE(f.window()->designPage()->imageFormatBox()->isHidden()); }},
        {"rule 8: picture style", [&] { style->setCurrentIndex(1); }, [&] { EXPECT_FALSE(f.window()->designPage()->imageFormatBox()->isHidden()); }},
        {"rule 10: references off", [&] { f.showBox(data::Section::Ref)->setChecked(false); },
         [&] { EXPECT_FALSE(enabled(f.requestBox())); }},
        {"rule 10: references on", [&] { f.showBox(data::Section::Ref)->setChecked(true); },
         [&] { EXPECT_TRUE(enabled(f.requestBox())); }},
        {"rule 11: Kadın", [&] { gender->setCurrentIndex(2); },
         [&] {
             // Both the field and its switch, index 5, are hidden.
             EXPECT_FALSE(shown(person(f).military));
             EXPECT_FALSE(shown(f.personalSwitch(5)));
         }},
        {"rule 11: Erkek", [&] { gender->setCurrentIndex(1); },
         [&] {
             EXPECT_TRUE(shown(person(f).military));
             EXPECT_TRUE(shown(f.personalSwitch(5)));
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
    // The label must match the text "1.0" exactly to hide the notice; a trailing blank or "1.00"
    // counts as different.
    for (const Case& c : {Case{QStringLiteral("X.X"), true}, Case{QStringLiteral("1.0"), false},
                          Case{QStringLiteral("1.0 "), true}, Case{QStringLiteral("1.00"), true}}) {
        web->setText(c.web);
        runIdle();
        EXPECT_EQ(!f.window()->updateNotice()->isHidden(), c.shown) << c.web.toStdString();
    }
}
