/*
 * Exercises the rich-text editor that the section pages embed: the toolbar buttons and shortcuts,
 * and the binding that loads and writes the section's aciklama column as RTF. It also covers
 * pasting and the guard for values too long to edit. ProfileFixture stores a profil row for the
 * seeded person, refreshes the data module and builds the ProfilePage. Its helpers move the caret
 * or selection, read one character's styles through selectionStyles, and test for disc bullets.
 * profileValue builds stored values with rtf::richTextValue from small markup, so each test starts
 * from text written the way the application writes it.
 */
#include "editors/datedpage.h"
#include "editors/documentpage.h"
#include "editors/richtextbinding.h"
#include "editors/richtexteditor.h"
#include "pagefixture.h"
#include "rtf/richtext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <functional>

using namespace sorelta;
using data::Section;
using editors::CharStyles;

namespace {

constexpr const char* kPerson = "INSERT INTO PERSONEL (SIRA, ad) VALUES ('Cv 1', 'ALİ');";

// A stored profile text made with our own writer from simple markup:
// paragraphs split at '\n', *bold*, /italic/, _underline_, -strike- runs.
QString profileValue(const QString& markup)
{
    // Markers toggle a style and are never inserted. For example, "ab*cd*ef" gives "abcdef" with
    // "cd" bold at positions 2 and 3.
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    for (QChar ch : markup) {
        switch (ch.unicode()) {
        // Bold toggles between the Bold and Normal weights rather than flipping a flag.
        case '*': f.setFontWeight(f.fontWeight() == QFont::Bold ? QFont::Normal : QFont::Bold); continue;
        case '/': f.setFontItalic(!f.fontItalic()); continue;
        case '_': f.setFontUnderline(!f.fontUnderline()); continue;
        case '-': f.setFontStrikeOut(!f.fontStrikeOut()); continue;
        // Each paragraph break takes one position, so in "one\ntwo" the word "two" starts at
        // position 4.
        case '\n': c.insertBlock(); continue;
        default: c.insertText(QString(ch), f);
        }
    }
    return rtf::richTextValue(doc);
}

struct ProfileFixture : PageFixture {
    editors::ProfilePage* page;
    QTextEdit* edit;
    explicit ProfileFixture(const QString& stored)
        : PageFixture(kPerson)
    {
        {
            // The value is bound rather than spliced into the SQL, so braces, quotes and
            // backslashes in it are stored as they are. The Database closes at the end of the
            // block.
            data::Database db(QStringLiteral("datacv.db"));
            auto st = db.prepare(QStringLiteral("INSERT INTO profil (ID, aciklama) VALUES (1, ?)"));
            st.bind(1, stored);
            st.step();
        }
        // PageFixture opened the data module before this insert, so the module must re-read to see
        // the new profil row.
        dm->refreshAll();
        page = new editors::ProfilePage(tab, dm.get());
        edit = page->richText()->edit();
    }
    editors::RichTextEditor* rich() const { return page->richText(); }
    // from is the anchor and to is the caret; equal values give a caret with no selection.
    void select(int from, int to) const
    {
        QTextCursor c = edit->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
    }
    // The styles of the character at `pos`.
    CharStyles at(int pos) const
    {
        QTextCursor c(edit->document());
        c.setPosition(pos);
        c.setPosition(pos + 1, QTextCursor::KeepAnchor);
        return editors::selectionStyles(c);
    }
    bool bulleted(int block) const
    {
        const QTextList* list = edit->document()->findBlockByNumber(block).textList();
        // Only a disc-style list counts as bulleted.
        return list && list->format().style() == QTextListFormat::ListDisc;
    }
    data::Dataset* profile() const { return ds(Section::Profil); }
};

CharStyles styles(bool bold, bool italic, bool underline, bool strike = false)
{
    // strike defaults to false, since most cases only care about bold, italic and underline.
    return {bold, italic, underline, strike};
}

} // namespace

// Without a selection a button sets what is typed next; the text already
// there is not touched.
TEST(RichTextToolbar, ButtonsFollowTheCaretAndAClickWithoutSelectionSetsTheNextTypedText)
{
    ProfileFixture f(profileValue(QStringLiteral("ab*cd*ef")));
    QToolButton* bold = f.rich()->boldButton();
    // The caret sits between "c" and "d", and the button reflects the bold "c" before it.
    f.select(3, 3); // inside "cd"
    EXPECT_TRUE(bold->isChecked());
    QTest::mouseClick(bold, Qt::LeftButton);
    EXPECT_FALSE(bold->isChecked());
    EXPECT_EQ(f.at(2), styles(true, false, false));
    EXPECT_EQ(f.at(3), styles(true, false, false));
    // Only the pending format changed, so the row stays in Browse and nothing is written.
    EXPECT_EQ(f.profile()->state(), data::DatasetState::Browse); // the text was not touched
    QTest::keyClicks(f.edit, QStringLiteral("x"));
    // The "x" lands at position 3, inside the old bold run, yet takes the pending unbolded format.
    EXPECT_EQ(f.edit->toPlainText(), QStringLiteral("abcxdef"));
    EXPECT_EQ(f.at(3), styles(false, false, false));
    EXPECT_FALSE(bold->isChecked());
    f.select(1, 1);
    EXPECT_FALSE(bold->isChecked());
    // The text is now "abcxdef", and position 5 follows the bold "d".
    f.select(5, 5); // after the "d"
    EXPECT_TRUE(bold->isChecked());
}

// B, I and U (by button or by key) without a selection: the next typed
// characters get the style, the earlier ones keep theirs.
TEST(RichTextToolbar, StylesWithoutASelectionApplyToWhatIsTypedNext)
{
    using Click = std::function<void(ProfileFixture&)>;
    // Both clicks and Ctrl shortcuts are wrapped as the same callable, so one table covers button
    // and key.
    auto key = [](Qt::Key k) { return Click([k](ProfileFixture& f) { QTest::keyClick(f.edit, k, Qt::ControlModifier); }); };
    // Takes a pointer to a button accessor of RichTextEditor and calls it on each case's own
    // fixture.
    auto button = [](QToolButton* (editors::RichTextEditor::*b)() const) {
        return Click([b](ProfileFixture& f) { QTest::mouseClick((f.rich()->*b)(), Qt::LeftButton); });
    };
    const struct {
        const char* what;
        Click click;
        CharStyles styled;
    } cases[] = {
        {"bold button", button(&editors::RichTextEditor::boldButton), styles(true, false, false)},
        {"italic button", button(&editors::RichTextEditor::italicButton), styles(false, true, false)},
        {"underline button", button(&editors::RichTextEditor::underlineButton), styles(false, false, true)},
        {"Ctrl+B", key(Qt::Key_B), styles(true, false, false)},
        {"Ctrl+I", key(Qt::Key_I), styles(false, true, false)},
        {"Ctrl+U", key(Qt::Key_U), styles(false, false, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileFixture f{QString()};
        // Shown and focused so that the typed keys and the Ctrl shortcuts reach the edit.
        f.show();
        f.edit->setFocus();
        QTest::keyClicks(f.edit, QStringLiteral("ab"));
        c.click(f);
        QTest::keyClicks(f.edit, QStringLiteral("cd"));
        c.click(f); // off again
        QTest::keyClicks(f.edit, QStringLiteral("e"));
        // "ab" is typed plain, "cd" at positions 2 and 3 with the style, and "e" plain after the
        // style is switched off.
        ASSERT_EQ(f.edit->toPlainText(), QStringLiteral("abcde"));
        EXPECT_EQ(f.at(1), styles(false, false, false));
        EXPECT_EQ(f.at(2), c.styled);
        EXPECT_EQ(f.at(3), c.styled);
        EXPECT_EQ(f.at(4), styles(false, false, false));
        // the buttons show the format at the caret
        f.select(3, 3);
        EXPECT_EQ(editors::CharStyles({f.rich()->boldButton()->isChecked(), f.rich()->italicButton()->isChecked(),
                                       f.rich()->underlineButton()->isChecked(), false}),
                  c.styled);
        // and it is stored with the row
        QTextDocument stored;
        // Re-reading the stored RTF shows that the style went into the row, not only into the
        // widget.
        rtf::loadRichText(stored, f.profile()->asString(QStringLiteral("aciklama")));
        QTextCursor at(&stored);
        at.setPosition(3);
        EXPECT_EQ(at.charFormat().font().bold(), c.styled.bold);
        EXPECT_EQ(at.charFormat().fontItalic(), c.styled.italic);
    }
}

// Alignment applies to the caret's paragraph (or the selected ones), and
// its buttons show the paragraph's alignment.
TEST(RichTextToolbar, AlignmentOfTheCaretsParagraph)
{
    // "one" spans positions 0 to 2, "two" 4 to 6 and "three" 8 to 12.
    ProfileFixture f(profileValue(QStringLiteral("one\ntwo\nthree")));
    const auto& align = f.rich()->alignButtons();
    const auto& kinds = editors::RichTextEditor::alignments();
    f.select(5, 5); // in "two"
    // Button 0 is the one shown for an unaligned paragraph.
    EXPECT_TRUE(align[0]->isChecked());
    // The loop ends on button 0, putting the middle paragraph back as it started.
    for (size_t i : {1, 2, 3, 0}) {
        SCOPED_TRACE(i);
        f.select(5, 5);
        QTest::mouseClick(align[i], Qt::LeftButton);
        EXPECT_TRUE(f.edit->document()->findBlockByNumber(1).blockFormat().alignment() & kinds[i]);
        // the other paragraphs stay left
        EXPECT_FALSE(f.edit->document()->findBlockByNumber(0).blockFormat().alignment() & kinds[i] && i != 0);
        f.select(1, 1);
        EXPECT_TRUE(align[0]->isChecked());
        f.select(5, 5);
        EXPECT_TRUE(align[i]->isChecked());
    }
    // From inside "one" to inside "three": every paragraph the selection touches takes the
    // alignment.
    f.select(1, 10); // "one" to "three"
    QTest::mouseClick(align[1], Qt::LeftButton);
    for (int b = 0; b < 3; ++b)
        EXPECT_TRUE(f.edit->document()->findBlockByNumber(b).blockFormat().alignment() & Qt::AlignHCenter) << b;
    QTextDocument stored;
    rtf::loadRichText(stored, f.profile()->asString(QStringLiteral("aciklama")));
    EXPECT_TRUE(stored.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHCenter);
}

TEST(RichTextToolbar, StyleClickKeepsTheOtherStylesOfTheSelection)
{
    // "xx" plain, "word" bold + underline + strike-out, "yy" plain
    ProfileFixture f(profileValue(QStringLiteral("xx*_-word-_*yy")));
    QToolButton* italic = f.rich()->italicButton();
    f.select(2, 6);
    EXPECT_TRUE(f.rich()->boldButton()->isChecked());
    EXPECT_TRUE(f.rich()->underlineButton()->isChecked());
    EXPECT_FALSE(italic->isChecked());

    // The selection is uniformly bold, underlined and struck out, so adding italic keeps those
    // three; formatting text puts the row in Edit.
    QTest::mouseClick(italic, Qt::LeftButton);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(f.at(i), styles(true, true, true, true)) << i;
    EXPECT_EQ(f.at(1), styles(false, false, false));
    EXPECT_EQ(f.at(6), styles(false, false, false));
    EXPECT_EQ(f.profile()->state(), data::DatasetState::Edit);

    QTest::mouseClick(italic, Qt::LeftButton);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(f.at(i), styles(true, false, true, true)) << i;
}

TEST(RichTextToolbar, MixedSelectionBecomesUniform)
{
    // "abcdef" where "ab" is plain, "cd" bold and "ef" italic.
    ProfileFixture f(profileValue(QStringLiteral("ab*cd*/ef/")));
    QToolButton* bold = f.rich()->boldButton();
    f.select(0, 6);
    EXPECT_FALSE(bold->isChecked()); // not bold throughout
    // A mixed selection is given one set of styles: all six characters become bold only, which
    // also drops the italic of "ef".
    QTest::mouseClick(bold, Qt::LeftButton);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f.at(i), styles(true, false, false)) << i; // one style set over the selection
    f.select(0, 6);
    EXPECT_TRUE(bold->isChecked());
    QTest::mouseClick(bold, Qt::LeftButton);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f.at(i), styles(false, false, false)) << i;
}

TEST(RichTextToolbar, BulletsOnEveryParagraphTheSelectionTouches)
{
    // "one" 0 to 2, "two" 4 to 6, "three" 8 to 12 and "four" 14 to 17, with a break after each.
    ProfileFixture f(profileValue(QStringLiteral("one\ntwo\nthree\nfour")));
    QToolButton* bullets = f.rich()->bulletsButton();
    // from inside "one" to inside "two"
    f.select(1, 6);
    EXPECT_FALSE(bullets->isChecked());
    QTest::mouseClick(bullets, Qt::LeftButton);
    EXPECT_TRUE(f.bulleted(0));
    EXPECT_TRUE(f.bulleted(1));
    EXPECT_FALSE(f.bulleted(2));
    f.select(2, 2);
    EXPECT_TRUE(bullets->isChecked());
    f.select(9, 9);
    EXPECT_FALSE(bullets->isChecked());

    // a whole paragraph selected with its end: the next one is not touched
    f.select(8, 14); // "three" and its paragraph end
    QTest::mouseClick(bullets, Qt::LeftButton);
    EXPECT_TRUE(f.bulleted(2));
    EXPECT_FALSE(f.bulleted(3));

    // Paragraphs 0 to 2 are all bulleted, so the button is checked and the click removes the
    // bullets.
    f.select(1, 10);
    EXPECT_TRUE(bullets->isChecked());
    QTest::mouseClick(bullets, Qt::LeftButton);
    for (int b = 0; b < 4; ++b)
        EXPECT_FALSE(f.bulleted(b)) << b;
    // back where they stood before they were listed
    EXPECT_EQ(f.edit->document()->findBlockByNumber(0).blockFormat().indent(), 0);

    // without a selection: the caret's paragraph, and what is typed on in it
    f.select(1, 1);
    QTest::mouseClick(bullets, Qt::LeftButton);
    EXPECT_TRUE(bullets->isChecked());
    EXPECT_TRUE(f.bulleted(0));
    EXPECT_FALSE(f.bulleted(1));
    // A new paragraph made at the end of a bulleted one continues the list.
    QTest::keyClick(f.edit, Qt::Key_End);
    QTest::keyClick(f.edit, Qt::Key_Return);
    QTest::keyClicks(f.edit, QStringLiteral("more"));
    EXPECT_TRUE(f.bulleted(1));
    EXPECT_TRUE(bullets->isChecked());
}

TEST(RichTextToolbar, PlainTextOpensUnformattedAndIsStoredAsRtfAfterFormatting)
{
    // A value that does not start as RTF is shown literally, braces and control-word look-alikes
    // included, with no styles.
    ProfileFixture f(QStringLiteral("Düz {metin} \\b0 değil"));
    EXPECT_EQ(f.edit->toPlainText(), QStringLiteral("Düz {metin} \\b0 değil"));
    EXPECT_EQ(f.at(0), styles(false, false, false));
    f.select(0, 3);
    QTest::mouseClick(f.rich()->boldButton(), Qt::LeftButton);
    // The page's save button alone does not reach the file, which is why the test posts the row
    // itself.
    QTest::mouseClick(f.page->saveButton(), Qt::LeftButton);
    // "Kaydet" is the main window's post action; store as it would
    f.profile()->post();

    data::DataModule stored;
    stored.open();
    const QString value = stored.dataset(Section::Profil)->asString(QStringLiteral("aciklama"));
    EXPECT_TRUE(value.startsWith(QStringLiteral("{\\rtf")));
    QTextDocument doc;
    rtf::loadRichText(doc, value);
    EXPECT_EQ(doc.toPlainText(), f.edit->toPlainText());
    // A cursor's char format is that of the character before it: position 1 reads the bold "D" and
    // position 5 the unbolded "{".
    QTextCursor c(&doc);
    c.setPosition(1);
    EXPECT_TRUE(c.charFormat().font().bold());
    c.setPosition(5);
    EXPECT_FALSE(c.charFormat().font().bold());
}

// Text pasted from a word processor or a web page keeps its styles and
// bullets but is set in the CV's body font, its commonest size at 10 pt.
TEST(RichTextToolbar, PastedTextTakesTheBodyFontAndKeepsItsStyles)
{
    struct Case {
        const char* html;
        // Sizes are scaled so that the body size becomes 10 pt and the rest keep their ratio: 22
        // pt times 10/11 gives 20, and 24 px times 10/16 gives 15.
        double bigSize; // the heading's size once pasted
    };
    const Case cases[] = {
        {"<p><span style=\"font-family:Calibri; font-size:11pt\">uzun bir paragraf metni burada <b>kalın</b> "
         "<i>eğik</i> <u>altı çizili</u> <span style=\"color:#c00000\">kırmızı</span></span></p>"
         "<p><span style=\"font-family:Cambria; font-size:22pt\">Başlık</span></p>",
         20.0},
        {"<div style=\"font-family:Segoe UI; font-size:16px\">uzun bir paragraf metni burada <b>kalın</b> "
         "<i>eğik</i> <u>altı çizili</u> <font color=\"#c00000\">kırmızı</font>"
         "<div style=\"font-size:24px\">Başlık</div></div>",
         15.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        ProfileFixture f{QString()};
        // The clipboard takes ownership of the mime data.
        auto* mime = new QMimeData;
        mime->setHtml(QString::fromUtf8(c.html));
        QGuiApplication::clipboard()->setMimeData(mime);
        f.edit->paste();
        const QString text = f.edit->toPlainText();
        ASSERT_TRUE(text.contains(QStringLiteral("Başlık"))) << qPrintable(text);

        auto formatAt = [&](const QString& word) {
            QTextCursor cursor(f.edit->document());
            // Plus one, so the char format read is that of the word's first character.
            cursor.setPosition(int(text.indexOf(word)) + 1);
            return cursor.charFormat();
        };
        for (const char* word : {"uzun", "kalın", "eğik", "kırmızı", "Başlık"}) {
            const QTextCharFormat cf = formatAt(QString::fromUtf8(word));
            EXPECT_EQ(cf.font().family(), QStringLiteral("Arial")) << word;
        }
        EXPECT_NEAR(formatAt(QStringLiteral("uzun")).font().pointSizeF(), 10.0, 0.01);
        EXPECT_NEAR(formatAt(QStringLiteral("Başlık")).font().pointSizeF(), c.bigSize, 0.01);
        EXPECT_TRUE(formatAt(QStringLiteral("kalın")).font().bold());
        EXPECT_FALSE(formatAt(QStringLiteral("uzun")).font().bold());
        EXPECT_TRUE(formatAt(QStringLiteral("eğik")).fontItalic());
        EXPECT_TRUE(formatAt(QStringLiteral("altı")).fontUnderline());
        EXPECT_EQ(formatAt(QStringLiteral("kırmızı")).foreground().color(), QColor(0xc0, 0, 0));
    }
}

TEST(RichTextToolbar, EveryEditorHasItsOwnToolbar)
{
    struct Editor {
        const char* title;
        Section section;
        // Each factory returns the page as a SectionPage, so one loop reaches richText on every
        // kind.
        std::function<editors::SectionPage*(QWidget*, data::DataModule*)> make;
    };
    const Editor editors[] = {
        {"profile", Section::Profil, [](QWidget* w, data::DataModule* dm) { return new editors::ProfilePage(w, dm); }},
        {"education", Section::Egitim,
         [](QWidget* w, data::DataModule* dm) { return new editors::EducationPage(w, dm); }},
        {"experience", Section::Deneyim,
         [](QWidget* w, data::DataModule* dm) { return new editors::ExperiencePage(w, dm); }},
        {"courses", Section::Kurs, [](QWidget* w, data::DataModule* dm) { return new editors::CoursesPage(w, dm); }},
        {"special", Section::Ozel, [](QWidget* w, data::DataModule* dm) { return new editors::SpecialPage(w, dm); }},
    };
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.title);
        PageFixture f(kPerson);
        editors::RichTextEditor* rich = e.make(f.tab, f.dm.get())->richText();
        ASSERT_NE(rich, nullptr);
        QTextEdit* edit = rich->edit();
        EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // the CV's body font: Arial 10 pt
        EXPECT_EQ(edit->document()->defaultFont().family(), QStringLiteral("Arial"));
        EXPECT_EQ(edit->document()->defaultFont().pointSizeF(), 10.0);
        const int images[4] = {12, 11, 10, 13};
        QToolButton* b[4] = {rich->boldButton(), rich->italicButton(), rich->underlineButton(), rich->bulletsButton()};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(b[i]->parentWidget(), rich->toolbar());
            // Each button carries the imageIndex value listed for it in images.
            EXPECT_EQ(b[i]->property("imageIndex").toInt(), images[i]);
        }

        // typing starts the section's row; the buttons format it
        QTest::keyClicks(edit, QStringLiteral("abc"));
        // The section had no row, so the first typed text starts an insert.
        EXPECT_EQ(f.ds(e.section)->state(), data::DatasetState::Insert);
        edit->selectAll();
        // All four buttons are clicked over the whole text, bullets last.
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(b[i], Qt::LeftButton);
        QTextCursor c(edit->document());
        c.setPosition(2);
        const QTextCharFormat cf = c.charFormat();
        EXPECT_TRUE(cf.font().bold() && cf.fontItalic() && cf.fontUnderline());
        ASSERT_NE(c.block().textList(), nullptr);
        const QString stored = f.ds(e.section)->asString(QStringLiteral("aciklama"));
        EXPECT_TRUE(stored.startsWith(QStringLiteral("{\\rtf")));
        // typed text is stored in that font
        EXPECT_TRUE(stored.contains(QRegularExpression(QStringLiteral("\\{\\\\f0[^;]* Arial;\\}")))) << qPrintable(stored);
        EXPECT_TRUE(stored.contains(QStringLiteral("\\f0\\fs20"))) << qPrintable(stored);
        QTextDocument reread;
        rtf::loadRichText(reread, stored);
        EXPECT_EQ(reread.toPlainText(), QStringLiteral("abc"));
        EXPECT_NE(reread.begin().textList(), nullptr);
    }
}

TEST(RichTextBinding, ShowsTheCurrentRowAndWritesEveryChange)
{
    PageFixture f("INSERT INTO PERSONEL (SIRA) VALUES ('Cv 1');"
                  "INSERT INTO egitim (ID, egitim, aciklama) VALUES (1, 'A', 'birinci'), (1, 'B', NULL);");
    QTextEdit* edit = (new editors::EducationPage(f.tab, f.dm.get()))->richText()->edit();
    data::Dataset* ds = f.ds(Section::Egitim);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("birinci"));
    ds->moveTo(1);
    EXPECT_EQ(edit->toPlainText(), QString());
    // loading another row is not something to undo
    EXPECT_FALSE(edit->document()->isUndoAvailable());
    // Each keystroke writes RTF into the row straight away, which puts it in Edit.
    QTest::keyClicks(edit, QStringLiteral("iki"));
    EXPECT_EQ(ds->state(), data::DatasetState::Edit);
    QTextDocument written;
    rtf::loadRichText(written, ds->asString(QStringLiteral("aciklama")));
    EXPECT_EQ(written.toPlainText(), QStringLiteral("iki"));
    // leaving the row stores it; coming back shows it
    ds->moveTo(0);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("birinci"));
    ds->moveTo(1);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("iki"));
}

TEST(RichTextBinding, TypingWithoutAStoredPersonIsRefused)
{
    PageFixture f; // no person: the section cannot take a row
    QString reported;
    // The handler captures a local by reference. It is reset before the checks, so no later
    // binding error can call it after reported is gone.
    editors::FieldBinding::setErrorHandler([&](const QString& text) { reported = text; });
    QTextEdit* edit = (new editors::SpecialPage(f.tab, f.dm.get()))->richText()->edit();
    QTest::keyClicks(edit, QStringLiteral("x"));
    editors::FieldBinding::setErrorHandler({});
    EXPECT_FALSE(reported.isEmpty());
    EXPECT_EQ(f.ds(Section::Ozel)->recordCount(), 0);
    EXPECT_FALSE(f.ds(Section::Ozel)->isEditing());
    // After the refused insert, the editor reloads the current row, which is nothing.
    EXPECT_EQ(edit->toPlainText(), QString()); // shows the row again: nothing
}

// A description longer than the editor takes is shown cut and read-only;
// neither typing nor the toolbar can store the cut text over the whole.
TEST(RichTextBinding, AValueTooLongToEditIsShownCutAndKeptWhole)
{
    constexpr qsizetype kMax = editors::RichTextBinding::kMaxEditChars;
    // Seven characters repeated kMax/2 times, about three and a half times the limit.
    const QString words = QStringLiteral("kelime ").repeated(kMax / 2);
    // The same idea as RTF: the repeated runs give plain text several times longer than kMax.
    const QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ")
        + QStringLiteral("\\b kal\\'fdn\\b0  metin ").repeated(kMax / 4) + u'}';
    for (const QString& stored : {words, rtf}) {
        ProfileFixture f(stored);
        EXPECT_TRUE(f.edit->isReadOnly());
        const QString shown = f.edit->toPlainText();
        // The cut text ends in an ellipsis, which is why the length may reach kMax + 1.
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
        EXPECT_LE(shown.size(), kMax + 1);
        QTest::keyClicks(f.edit, QStringLiteral("abc"));
        f.select(0, 6);
        QTest::mouseClick(f.rich()->boldButton(), Qt::LeftButton);
        // Neither typing nor bold starts an edit, so the stored value stays whole and unchanged.
        EXPECT_FALSE(f.profile()->isEditing());
        EXPECT_EQ(f.profile()->asString(QStringLiteral("aciklama")), stored);
    }

    // at the limit it is edited as usual, and a person with a short text
    // after one with a long text gets an editable box again
    ProfileFixture f(QString(kMax, u'a'));
    EXPECT_FALSE(f.edit->isReadOnly());
    {
        data::Database db(QStringLiteral("datacv.db"));
        // A second person with SabitID 2 whose profile is the long text.
        db.exec(QStringLiteral("INSERT INTO PERSONEL (SabitID, SIRA, ad) VALUES (2, 'Cv 2', 'VELİ');"));
        auto st = db.prepare(QStringLiteral("INSERT INTO profil (ID, aciklama) VALUES (2, ?)"));
        st.bind(1, words);
        st.step();
    }
    f.dm->refreshAll();
    // Switching person re-applies the length check each way: read-only for the long text, editable
    // again with the full text for the short one.
    ASSERT_TRUE(f.dm->xPersonel()->locate(2));
    EXPECT_TRUE(f.edit->isReadOnly());
    ASSERT_TRUE(f.dm->xPersonel()->locate(1));
    EXPECT_FALSE(f.edit->isReadOnly());
    EXPECT_EQ(f.edit->toPlainText(), QString(kMax, u'a'));
}

// A format chosen in an empty editor is no change of the text: no row is
// started for it, and the first typed letter carries it.
TEST(RichTextToolbar, AFormatChosenInAnEmptyEditorStartsNoRow)
{
    PageFixture f(kPerson); // no special-section row yet
    editors::RichTextEditor* rich = (new editors::SpecialPage(f.tab, f.dm.get()))->richText();
    data::Dataset* ds = f.ds(Section::Ozel);
    for (QToolButton* b : {rich->boldButton(), rich->bulletsButton()}) {
        // In an empty editor with no row, a format click starts no row and leaves the dataset as
        // it was.
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_FALSE(ds->isEditing());
        EXPECT_EQ(ds->recordCount(), 0);
    }
    QTest::keyClicks(rich->edit(), QStringLiteral("x"));
    EXPECT_EQ(ds->state(), data::DatasetState::Insert);
    QTextDocument stored;
    rtf::loadRichText(stored, ds->asString(QStringLiteral("aciklama")));
    QTextCursor at(&stored);
    // Position 1 reads the first character, the typed "x", which carries the bold chosen before it
    // was typed.
    at.setPosition(1);
    EXPECT_TRUE(at.charFormat().font().bold());
}
