// "Buton Ayarları": the section titles dialog and idle rules 14 and 15.
#include "shellfixture.h"

#include "app/titlesdialog.h"
#include "editors/designpage.h"
#include "editors/messages.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace sorelta;
using editors::Messages;

namespace {

// Gives short access to the titles dialog and its controls. Title edits are numbered from 1; the
// tests use 1 to 13.
struct TitlesFixture : ShellFixture {
    app::TitlesDialog* dialog() const { return shell->titlesDialog(); }
    QLineEdit* edit(int n) const { return dialog()->titleEdit(n); }
    bool resetEnabled() const { return dialog()->resetButton()->isEnabled(); }
    bool saveEnabled() const { return dialog()->saveButton()->isEnabled(); }

    // Opens the dialog the way the user does (gear button); `inside` runs
    // while it is shown modally, then the dialog is closed.
    void openModal(const std::function<void()>& inside)
    {
        // ran stays false if the click opens no modal loop: the click returns before the zero
        // timer fires, and the check below fails instead of passing silently.
        bool ran = false;
        // The timer is queued before the click and fires inside the dialog's modal loop; with the
        // dialog as context it is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, dialog(), [&] {
            // Idle processing runs before `inside`, so the buttons' enabled states are already
            // refreshed for the dialog as opened.
            runIdle();
            inside();
            ran = true;
            // reject closes without saving and ends the modal loop, which lets mouseClick return.
            dialog()->reject();
        });
        QTest::mouseClick(window()->titlesButton(), Qt::LeftButton);
        EXPECT_TRUE(ran);
        // After the dialog closes, idle processing runs once more, so the window reflects any
        // saved titles before the test reads them.
        runIdle();
    }
};

// Sends each character as its own key event with Key_unknown and the character as text. This
// exercises capitalisation done per keystroke, which setText would bypass.
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

TEST(TitlesDialog, OpensWithTheButtonCaptionsAndBothButtonsDisabled)
{
    TitlesFixture f;
    f.show();
    // never opened: the edits hold the defaults
    EXPECT_FALSE(f.resetEnabled());
    EXPECT_FALSE(f.saveEnabled());
    f.openModal([&] {
        EXPECT_TRUE(f.dialog()->isVisible());
        EXPECT_EQ(f.dialog()->windowTitle(), QStringLiteral("Buton Ayarları"));
        // Every edit must start from defaultText. Edits 9 and 10 are also checked against literal
        // strings, so a wrong defaultText cannot pass unnoticed.
        for (int n = 1; n <= 13; ++n)
            EXPECT_EQ(f.edit(n)->text(), app::TitlesDialog::defaultText(n));
        EXPECT_EQ(f.edit(9)->text(), QStringLiteral("SOSYAL HESAPLAR"));
        EXPECT_EQ(f.edit(10)->text(), QStringLiteral("KURSLAR"));
        EXPECT_FALSE(f.resetEnabled());
        EXPECT_FALSE(f.saveEnabled());
    });
}

TEST(TitlesDialog, ChangingALetterEnablesBothAndTypingItBackDisablesThem)
{
    TitlesFixture f;
    f.show();
    f.openModal([&] {
        QLineEdit* e = f.edit(3);
        e->setFocus();
        // end(false) moves the cursor to the end without selecting, so Backspace removes just the
        // last letter.
        e->end(false);
        QTest::keyClick(e, Qt::Key_Backspace);
        runIdle(); // the idle refresh runs inside the modal loop
        EXPECT_TRUE(f.resetEnabled());
        EXPECT_TRUE(f.saveEnabled());
        // Typing the removed letter back disables both buttons again: their state follows the
        // comparison of the text, not whether a key was pressed.
        QTest::keyClicks(e, QStringLiteral("R"));
        runIdle();
        EXPECT_EQ(e->text(), QStringLiteral("EĞİTİMLER"));
        EXPECT_FALSE(f.resetEnabled());
        EXPECT_FALSE(f.saveEnabled());
    });
}

TEST(TitlesDialog, SaveAppliesTitlesToButtonsAndPagesAtOnce)
{
    TitlesFixture f;
    f.show();
    f.openModal([&] {
        f.edit(13)->setText(QStringLiteral("PROJELER"));
        // Edit 13 is shown on button and tab 12, and edit 8 on button and tab 10, as the checks
        // after the dialog show.
        f.edit(8)->setText(QString()); // certificates: an empty title is taken as it is
        runIdle();
        QTest::mouseClick(f.dialog()->saveButton(), Qt::LeftButton);
        runIdle();
        // Save leaves the dialog open. Save turns off because the edits now match the applied
        // titles; reset stays on because they differ from the defaults.
        EXPECT_TRUE(f.dialog()->isVisible()); // the dialog stays open
        EXPECT_FALSE(f.saveEnabled());
        EXPECT_TRUE(f.resetEnabled());
    });
    EXPECT_EQ(f.window()->navigationButton(12)->text(), QStringLiteral("PROJELER"));
    EXPECT_EQ(f.pages()->tabText(12), QStringLiteral("PROJELER"));
    EXPECT_EQ(f.window()->navigationButton(10)->text(), QString());
    EXPECT_EQ(f.pages()->tabText(10), QString());
    f.close();
    ShellFixture again;
    // Copying set.cv into a fresh fixture before show() stands in for a restart, so the titles
    // must come back from that file.
    QFile::copy(f.dir.filePath(QStringLiteral("set.cv")), again.dir.filePath(QStringLiteral("set.cv")));
    again.show();
    EXPECT_EQ(again.window()->navigationButton(12)->text(), QStringLiteral("PROJELER"));
    EXPECT_EQ(again.window()->navigationButton(10)->text(), QString());
}

TEST(TitlesDialog, ResetAsksAndRestoresTheDefaultsIntoTheEditsOnly)
{
    TitlesFixture f;
    f.show();
    // Captions are set on the window before the dialog opens, and the dialog takes them into its
    // edits on opening.
    f.window()->setButtonCaption(0, QStringLiteral("BEN"));
    f.window()->setButtonCaption(12, QStringLiteral("PROJELER"));
    // The first pass declines the reset and the second accepts it; neither pass saves, so the
    // buttons must keep BEN and PROJELER both times.
    for (const bool yes : {false, true}) {
        f.openModal([&] {
            EXPECT_EQ(f.edit(1)->text(), QStringLiteral("BEN"));
            EXPECT_TRUE(f.resetEnabled());
            EXPECT_FALSE(f.saveEnabled());
            Messages::clearLog();
            Messages::setNextAnswer(yes);
            QTest::mouseClick(f.dialog()->resetButton(), Qt::LeftButton);
            runIdle();
            ASSERT_EQ(Messages::log().size(), 1);
            EXPECT_EQ(Messages::log().first().title, QStringLiteral("Dikkat"));
            EXPECT_EQ(Messages::log().first().text,
                      QStringLiteral("Buton isimleri orijinal isimler döndürülecek!  Onaylıyor musun?   "));
            // Accepting fills the edits with the defaults only. Reset then turns off and save
            // turns on, because the edits now differ from the buttons' titles.
            EXPECT_EQ(f.edit(1)->text(), yes ? QStringLiteral("KİŞİSEL") : QStringLiteral("BEN"));
            EXPECT_EQ(f.edit(13)->text(), yes ? QStringLiteral("ÖZEL...") : QStringLiteral("PROJELER"));
            EXPECT_EQ(f.resetEnabled(), !yes);
            EXPECT_EQ(f.saveEnabled(), yes);
        });
        // closed without "KAYDET": the buttons keep the custom titles
        EXPECT_EQ(f.window()->navigationButton(0)->text(), QStringLiteral("BEN"));
        EXPECT_EQ(f.window()->navigationButton(12)->text(), QStringLiteral("PROJELER"));
    }
}

TEST(TitlesDialog, TypedTitlesAreCapitalisedTheTurkishWay)
{
    TitlesFixture f;
    f.show();
    struct Case {
        QString typed;
        QString result;
    };
    // Each word's first letter becomes capital the Turkish way (i to İ, ı to I), a dot also starts
    // a word, "ve" stays lowercase, and the other letters keep their case: "aLİ" becomes "ALİ" and
    // the d of "3d" stays small.
    const Case cases[] = {
        {QStringLiteral("projeler ve sunumlar"), QStringLiteral("Projeler ve Sunumlar")}, // "ve" stays small
        {QStringLiteral("istanbul ışık"), QStringLiteral("İstanbul Işık")},
        {QStringLiteral("çağrı.şule öykü üye ğ"), QStringLiteral("Çağrı.Şule Öykü Üye Ğ")},
        {QStringLiteral("aLİ 3d"), QStringLiteral("ALİ 3d")},
    };
    f.openModal([&] {
        for (const Case& c : cases) {
            QLineEdit* e = f.edit(13);
            // Clearing and refocusing before each case keeps the previous case's text and cursor
            // out of the next one.
            e->clear();
            e->setFocus();
            typeText(e, c.typed);
            EXPECT_EQ(e->text(), c.result) << c.typed.toStdString();
        }
        // a key typed right after a blank in the middle of the text
        QLineEdit* e = f.edit(12);
        e->setText(QStringLiteral("ali veli"));
        // Position 4 is just after the blank in "ali veli", so the typed x starts a word and is
        // capitalised. The text after the cursor, "veli", is left as it was.
        e->setCursorPosition(4);
        typeText(e, QStringLiteral("x"));
        EXPECT_EQ(e->text(), QStringLiteral("ali Xveli"));
    });
}

// The titles of an English CV are renamed apart from the buttons' captions
// and come back after a restart ([Btn_en] of set.cv; [Btn] keeps its
// meaning).
TEST(TitlesDialog, EnglishTitlesAreRenamedApartAndSurviveARestart)
{
    TitlesFixture f;
    f.show();
    f.openModal([&] {
        QComboBox* language = f.dialog()->languageBox();
        EXPECT_EQ(language->accessibleName(), QStringLiteral("Başlıkların dili"));
        // The combo box item whose data is "en" selects the English titles.
        language->setCurrentIndex(language->findData(QStringLiteral("en")));
        runIdle();
        // Switching language loads that language's titles into the edits; both buttons stay off
        // because nothing differs yet.
        EXPECT_EQ(f.edit(4)->text(), QStringLiteral("WORK EXPERIENCE"));
        EXPECT_FALSE(f.resetEnabled());
        EXPECT_FALSE(f.saveEnabled());
        f.edit(4)->setText(QStringLiteral("CAREER"));
        runIdle();
        EXPECT_TRUE(f.saveEnabled());
        EXPECT_TRUE(f.resetEnabled());
        QTest::mouseClick(f.dialog()->saveButton(), Qt::LeftButton);
        runIdle();
        EXPECT_FALSE(f.saveEnabled());
    });
    // the Turkish titles, the buttons' captions, are untouched
    EXPECT_EQ(f.window()->navigationButton(3)->text(), QStringLiteral("İŞ DENEYİMİ"));
    // English titles are kept apart from the buttons, keyed by language code and indexed by
    // data::Section.
    EXPECT_EQ(f.window()->languageTitles().value(QStringLiteral("en"))[size_t(data::Section::Deneyim)],
              QStringLiteral("CAREER"));
    f.close();

    ShellFixture again;
    QFile::copy(f.dir.filePath(QStringLiteral("set.cv")), again.dir.filePath(QStringLiteral("set.cv")));
    again.show();
    EXPECT_EQ(again.window()->navigationButton(3)->text(), QStringLiteral("İŞ DENEYİMİ"));
    const auto titles = again.window()->languageTitles().value(QStringLiteral("en"));
    EXPECT_EQ(titles[size_t(data::Section::Deneyim)], QStringLiteral("CAREER"));
    EXPECT_EQ(titles[size_t(data::Section::Egitim)], QStringLiteral("EDUCATION"));
    editors::DesignOptions english;
    english.language = QStringLiteral("en");
    // A CV built with language "en" prints the renamed English title instead of the Turkish
    // caption.
    EXPECT_EQ(again.window()->cvOptions(english).printedTitles()[size_t(data::Section::Deneyim)],
              QStringLiteral("CAREER"));
}
