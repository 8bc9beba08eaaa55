// Spelling in the window: the underline comes once the dictionary is
// loaded and leaves the record alone; the context menu corrects, adds to
// the word list in the data folder; the switch turns it off; the check
// before HAZIRLA goes to the first finding's field.
#include "shellfixture.h"

#include "app/cvcheckdialog.h"
#include "app/spelling.h"
#include "editors/messages.h"
#include "editors/richtexteditor.h"
#include "editors/sectionpage.h"
#include "editors/spellcheck.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace sorelta;

namespace {

// The text has exactly one misspelled word, "ilişkilreri", whose first suggestion is "ilişkileri".
const QString kText = QStringLiteral("Proje yönetimi, müşteri ilişkilreri ve raporlama");

// Shows the window, stores one person with a single job row (a misspelled task and this
// description), takes every other section out of the CV, then opens the job page.
struct SpellFixture : ShellFixture {
    SpellFixture()
    {
        show();
        data::Dataset* p = dataM()->xPersonel();
        p->insert();
        p->setValue(QStringLiteral("ad"), QStringLiteral("AYŞE KAYA"));
        p->setValue(QStringLiteral("eposta"), QStringLiteral("ayse@example.com"));
        p->setValue(QStringLiteral("telefon"), QStringLiteral("0532 111 22 33"));
        p->post();
        // The row belongs to the person just posted.
        addSectionRow(data::Section::Deneyim, QStringLiteral("aciklama"), kText);
        data::Dataset* jobs = dataM()->dataset(data::Section::Deneyim);
        jobs->edit();
        jobs->setValue(QStringLiteral("gorev"), QStringLiteral("Proje Yöneticsi")); // underlined too
        jobs->post();
        // the other sections out of the CV: none is found empty
        for (const data::SectionFacts& s : data::sectionTable()) {
            // Only sections that have a show key and are checked get clicked, so each one ends up
            // unchecked. `click()` goes through the same path as a user click.
            if (s.shownKey && s.section != data::Section::Deneyim && showBox(s.section)->isChecked())
                showBox(s.section)->click();
        }
        window()->showSection(int(data::Section::Deneyim));
        runIdle();
    }
    QTextEdit* description() const { return window()->sectionPage(data::Section::Deneyim)->richText()->edit(); }
    // the underlined words of the description's first paragraph
    QStringList underlined() const
    {
        // Only the first paragraph is read; kText is a single paragraph.
        const QTextBlock block = description()->document()->firstBlock();
        QStringList words;
        // The underline is read from the block layout's format ranges, not from the document's
        // character formats, so the stored text carries no markup.
        for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                words << block.text().mid(r.start, r.length);
        }
        return words;
    }
};

TEST(Spelling, UnderlinesOnceLoadedAndLeavesTheRecordAlone)
{
    SpellFixture f;
    // The underline appears only once the dictionary has loaded, so this waits up to 20 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.underlined().isEmpty(); }, 20000));
    EXPECT_EQ(f.underlined(), QStringList{QStringLiteral("ilişkilreri")});
    // Highlighting did not put the dataset into edit mode.
    EXPECT_EQ(f.dataM()->dataset(data::Section::Deneyim)->state(), data::DatasetState::Browse);

    // the switch takes the underline away, and brings it back
    f.window()->spellCheckAction()->setChecked(false);
    // The underline is gone at once, with no wait.
    EXPECT_TRUE(f.underlined().isEmpty());
    f.window()->spellCheckAction()->setChecked(true);
    EXPECT_EQ(f.underlined().size(), 1);
}

TEST(Spelling, SwitchIsKeptInTheSettingsFile)
{
    SpellFixture f;
    EXPECT_TRUE(f.window()->spellCheckAction()->isChecked());
    f.window()->spellCheckAction()->setChecked(false);
    f.close();
    QFile settings(f.dir.filePath(QStringLiteral("set.cv")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("YazimDenetimi"));
    // A new shell reads the same set.cv.
    f.show();
    EXPECT_FALSE(f.window()->spellCheckAction()->isChecked());
    // Besides the menu switch, the service itself is disabled.
    EXPECT_FALSE(f.window()->spelling()->service()->isEnabled());
}

TEST(Spelling, ContextMenuCorrectsAndAddsToTheWordList)
{
    SpellFixture f;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.underlined().isEmpty(); }, 20000));
    // An offset of three characters lands inside the misspelled word.
    const int at = int(kText.indexOf(QStringLiteral("ilişkilreri"))) + 3;
    QMenu menu;
    // An existing entry shows that the word actions are placed before it.
    menu.addAction(QStringLiteral("Kopyala"));
    QString replaced;
    // The callback receives the word's start, its length and the chosen word. Here it is applied
    // to a copy of kText.
    ASSERT_TRUE(editors::SpellCheck::addWordActions(&menu, kText, at, [&](int start, int length, const QString& word) {
        replaced = kText.left(start) + word + kText.mid(start + length);
    }));
    QStringList captions;
    for (QAction* a : menu.actions())
        captions << a->text();
    EXPECT_EQ(captions.value(0), QStringLiteral("ilişkileri"));
    EXPECT_TRUE(captions.contains(QStringLiteral("Sözlüğe ekle")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Yoksay")));
    EXPECT_EQ(captions.last(), QStringLiteral("Kopyala"));
    menu.actions().value(0)->trigger();
    EXPECT_EQ(replaced, QStringLiteral("Proje yönetimi, müşteri ilişkileri ve raporlama"));
    // a right word has no entries
    QMenu other;
    // Position 2 lies inside "Proje", which is correct, so the function returns false.
    EXPECT_FALSE(editors::SpellCheck::addWordActions(&other, kText, 2, [](int, int, const QString&) {}));

    for (QAction* a : menu.actions()) {
        if (a->text() == QStringLiteral("Sözlüğe ekle"))
            a->trigger();
    }
    // Adding the word removes its underline immediately.
    EXPECT_TRUE(f.underlined().isEmpty());
    QFile words(f.dir.filePath(check::PersonalWords::fileName()));
    ASSERT_TRUE(words.open(QIODevice::ReadOnly));
    // The word list holds exactly the added word and a newline.
    EXPECT_EQ(QString::fromUtf8(words.readAll()), QStringLiteral("ilişkilreri\n"));
}

TEST(Spelling, CheckBeforePreparingGoesToTheFirstFinding)
{
    SpellFixture f;
    // Moving to another section first makes the jump back to the job page observable.
    f.window()->showSection(0);
    app::CvCheckDialog::setNextAnswer(app::CvCheckDialog::Answer::Fix);
    // The queued Fix answer is used by the check that runs before preparing.
    f.window()->prepareCv(0);
    const QList<check::Finding>& found = app::CvCheckDialog::lastFindings();
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found[0].rule, QStringLiteral("spelling"));
    EXPECT_EQ(found[0].section, data::Section::Deneyim);
    // "gorev" comes before "aciklama", and both belong to the job section.
    EXPECT_EQ(found[0].field, QStringLiteral("gorev"));
    EXPECT_EQ(found.value(1).field, QStringLiteral("aciklama"));
    EXPECT_EQ(f.pages()->currentWidget(), f.window()->sectionPage(data::Section::Deneyim)->page());
    auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(), QStringLiteral("Proje Yöneticsi"));
    // Fix stops the preparation, so no document is opened.
    EXPECT_TRUE(editors::Messages::openedDocuments().isEmpty());

    // the list of the Dosya menu's entry: a line goes to its field
    f.window()->showSection(0);
    // Listing mode shows the findings. The first callback supplies the section title and the
    // second jumps to the activated finding.
    app::CvCheckDialog dialog(f.window(), app::CvCheckDialog::Mode::Listing, found,
                              [](data::Section) { return QStringLiteral("İŞ DENEYİMİ"); },
                              [&](const check::Finding& g) { f.window()->goToFinding(g); });
    dialog.show();
    ASSERT_EQ(dialog.list()->count(), found.size());
    EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("İŞ DENEYİMİ: \"Yöneticsi\" yanlış yazılmış olabilir."));
    // Emitting itemActivated stands for a double-click or Enter on the line.
    emit dialog.list()->itemActivated(dialog.list()->item(0));
    // Activating a line closes the dialog.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(f.pages()->currentWidget(), f.window()->sectionPage(data::Section::Deneyim)->page());
}

} // namespace
