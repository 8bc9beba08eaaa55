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
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    for (QChar ch : markup) {
        switch (ch.unicode()) {
        case '*': f.setFontWeight(f.fontWeight() == QFont::Bold ? QFont::Normal : QFont::Bold); continue;
        case '/': f.setFontItalic(!f.fontItalic()); continue;
        case '_': f.setFontUnderline(!f.fontUnderline()); continue;
        case '-': f.setFontStrikeOut(!f.fontStrikeOut()); continue;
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
            data::Database db(QStringLiteral("datacv.db"));
            auto st = db.prepare(QStringLiteral("INSERT INTO profil (ID, aciklama) VALUES (1, ?)"));
            st.bind(1, stored);
            st.step();
        }
        dm->refreshAll();
        page = new editors::ProfilePage(tab, dm.get());
        edit = get<QTextEdit>("RichProfil");
    }
    QToolButton* button(const char* name) const { return get<QToolButton>(name); }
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
        return list && list->format().style() == QTextListFormat::ListDisc;
    }
    data::Dataset* profile() const { return ds(Section::Profil); }
};

CharStyles styles(bool bold, bool italic, bool underline, bool strike = false)
{
    return {bold, italic, underline, strike};
}

} // namespace

TEST(RichTextToolbar, ButtonsFollowTheCaretAndAClickWithoutSelectionChangesNothing)
{
    ProfileFixture f(profileValue(QStringLiteral("ab*cd*ef")));
    QToolButton* bold = f.button("BtnKalin");
    f.select(3, 3); // inside "cd"
    EXPECT_TRUE(bold->isChecked());
    QTest::mouseClick(bold, Qt::LeftButton);
    EXPECT_FALSE(bold->isChecked());
    EXPECT_EQ(f.at(2), styles(true, false, false));
    EXPECT_EQ(f.at(3), styles(true, false, false));
    EXPECT_EQ(f.profile()->state(), data::DatasetState::Browse); // the text was not touched
    f.select(1, 1);
    EXPECT_FALSE(bold->isChecked());
    f.select(4, 4);
    EXPECT_TRUE(bold->isChecked());
}

TEST(RichTextToolbar, StyleClickKeepsTheOtherStylesOfTheSelection)
{
    // "xx" plain, "word" bold + underline + strike-out, "yy" plain
    ProfileFixture f(profileValue(QStringLiteral("xx*_-word-_*yy")));
    QToolButton* italic = f.button("BtnItalic");
    f.select(2, 6);
    EXPECT_TRUE(f.button("BtnKalin")->isChecked());
    EXPECT_TRUE(f.button("BtnCizgi")->isChecked());
    EXPECT_FALSE(italic->isChecked());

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
    ProfileFixture f(profileValue(QStringLiteral("ab*cd*/ef/")));
    QToolButton* bold = f.button("BtnKalin");
    f.select(0, 6);
    EXPECT_FALSE(bold->isChecked()); // not bold throughout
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
    ProfileFixture f(profileValue(QStringLiteral("one\ntwo\nthree\nfour")));
    QToolButton* bullets = f.button("BtnMadde");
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

    f.select(1, 10);
    EXPECT_TRUE(bullets->isChecked());
    QTest::mouseClick(bullets, Qt::LeftButton);
    for (int b = 0; b < 4; ++b)
        EXPECT_FALSE(f.bulleted(b)) << b;
    // back where they stood before they were listed
    EXPECT_EQ(f.edit->document()->findBlockByNumber(0).blockFormat().indent(), 0);

    // without a selection the click only flips the button
    f.select(1, 1);
    QTest::mouseClick(bullets, Qt::LeftButton);
    EXPECT_TRUE(bullets->isChecked());
    EXPECT_FALSE(f.bulleted(0));
}

TEST(RichTextToolbar, PlainTextOpensUnformattedAndIsStoredAsRtfAfterFormatting)
{
    ProfileFixture f(QStringLiteral("Düz {metin} \\b0 değil"));
    EXPECT_EQ(f.edit->toPlainText(), QStringLiteral("Düz {metin} \\b0 değil"));
    EXPECT_EQ(f.at(0), styles(false, false, false));
    f.select(0, 3);
    QTest::mouseClick(f.button("BtnKalin"), Qt::LeftButton);
    QTest::mouseClick(f.get<QPushButton>("BtnProfil_Kaydet"), Qt::LeftButton);
    // "Kaydet" is the main window's post action; store as it would
    f.profile()->post();

    data::DataModule stored;
    stored.open();
    const QString value = stored.dataset(Section::Profil)->asString(QStringLiteral("aciklama"));
    EXPECT_TRUE(value.startsWith(QStringLiteral("{\\rtf")));
    QTextDocument doc;
    rtf::loadRichText(doc, value);
    EXPECT_EQ(doc.toPlainText(), f.edit->toPlainText());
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
        auto* mime = new QMimeData;
        mime->setHtml(QString::fromUtf8(c.html));
        QGuiApplication::clipboard()->setMimeData(mime);
        f.edit->paste();
        const QString text = f.edit->toPlainText();
        ASSERT_TRUE(text.contains(QStringLiteral("Başlık"))) << qPrintable(text);

        auto formatAt = [&](const QString& word) {
            QTextCursor cursor(f.edit->document());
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
        const char* editor;
        const char* toolbar;
        std::array<const char*, 4> buttons; // bold, italic, underline, bullets
        Section section;
        std::function<void(QWidget*, data::DataModule*)> make;
        bool separatorAfterBullets;
    };
    const Editor editors[] = {
        {"RichProfil", "ToolBar1", {"BtnKalin", "BtnItalic", "BtnCizgi", "BtnMadde"}, Section::Profil,
         [](QWidget* w, data::DataModule* dm) { new editors::ProfilePage(w, dm); }, false},
        {"RichEgitim", "ToolBar3", {"ToolButton7", "ToolButton8", "ToolButton9", "ToolButton11"}, Section::Egitim,
         [](QWidget* w, data::DataModule* dm) { new editors::EducationPage(w, dm); }, false},
        {"RichDeneyim", "ToolBar2", {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton6"}, Section::Deneyim,
         [](QWidget* w, data::DataModule* dm) { new editors::ExperiencePage(w, dm); }, false},
        {"RichKurs", "ToolBar4", {"ToolButton12", "ToolButton13", "ToolButton14", "ToolButton16"}, Section::Kurs,
         [](QWidget* w, data::DataModule* dm) { new editors::CoursesPage(w, dm); }, true},
        {"RichOzel", "ToolBar9", {"ToolButton37", "ToolButton38", "ToolButton39", "ToolButton41"}, Section::Ozel,
         [](QWidget* w, data::DataModule* dm) { new editors::SpecialPage(w, dm); }, false},
    };
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.editor);
        PageFixture f(kPerson);
        e.make(f.tab, f.dm.get());
        auto* edit = f.get<QTextEdit>(e.editor);
        auto* toolbar = f.get<QWidget>(e.toolbar);
        ASSERT_TRUE(edit && toolbar);
        EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // the CV's body font: Arial 10 pt
        EXPECT_EQ(edit->document()->defaultFont().family(), QStringLiteral("Arial"));
        EXPECT_EQ(edit->document()->defaultFont().pointSizeF(), 10.0);
        const int images[4] = {12, 11, 10, 13};
        QToolButton* b[4];
        for (int i = 0; i < 4; ++i) {
            b[i] = toolbar->findChild<QToolButton*>(QLatin1String(e.buttons[size_t(i)]));
            ASSERT_NE(b[i], nullptr) << e.buttons[size_t(i)];
            EXPECT_EQ(b[i]->size(), QSize(29, 28));
            EXPECT_EQ(b[i]->property("imageIndex").toInt(), images[i]);
        }
        // the 8-pixel gap before the bullets, or after them on the courses bar
        EXPECT_EQ(b[3]->x() - b[2]->x(), e.separatorAfterBullets ? 29 : 37);

        // typing starts the section's row; the buttons format it
        QTest::keyClicks(edit, QStringLiteral("abc"));
        EXPECT_EQ(f.ds(e.section)->state(), data::DatasetState::Insert);
        edit->selectAll();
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
    new editors::EducationPage(f.tab, f.dm.get());
    auto* edit = f.get<QTextEdit>("RichEgitim");
    data::Dataset* ds = f.ds(Section::Egitim);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("birinci"));
    ds->moveTo(1);
    EXPECT_EQ(edit->toPlainText(), QString());
    // loading another row is not something to undo
    EXPECT_FALSE(edit->document()->isUndoAvailable());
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
    editors::FieldBinding::setErrorHandler([&](const QString& text) { reported = text; });
    new editors::SpecialPage(f.tab, f.dm.get());
    auto* edit = f.get<QTextEdit>("RichOzel");
    QTest::keyClicks(edit, QStringLiteral("x"));
    editors::FieldBinding::setErrorHandler({});
    EXPECT_FALSE(reported.isEmpty());
    EXPECT_EQ(f.ds(Section::Ozel)->recordCount(), 0);
    EXPECT_FALSE(f.ds(Section::Ozel)->isEditing());
    EXPECT_EQ(edit->toPlainText(), QString()); // shows the row again: nothing
}

// A description longer than the editor takes is shown cut and read-only;
// neither typing nor the toolbar can store the cut text over the whole.
TEST(RichTextBinding, AValueTooLongToEditIsShownCutAndKeptWhole)
{
    constexpr qsizetype kMax = editors::RichTextBinding::kMaxEditChars;
    const QString words = QStringLiteral("kelime ").repeated(kMax / 2);
    const QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ")
        + QStringLiteral("\\b kal\\'fdn\\b0  metin ").repeated(kMax / 4) + u'}';
    for (const QString& stored : {words, rtf}) {
        ProfileFixture f(stored);
        EXPECT_TRUE(f.edit->isReadOnly());
        const QString shown = f.edit->toPlainText();
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
        EXPECT_LE(shown.size(), kMax + 1);
        QTest::keyClicks(f.edit, QStringLiteral("abc"));
        f.select(0, 6);
        QTest::mouseClick(f.button("BtnKalin"), Qt::LeftButton);
        EXPECT_FALSE(f.profile()->isEditing());
        EXPECT_EQ(f.profile()->asString(QStringLiteral("aciklama")), stored);
    }

    // at the limit it is edited as usual, and a person with a short text
    // after one with a long text gets an editable box again
    ProfileFixture f(QString(kMax, u'a'));
    EXPECT_FALSE(f.edit->isReadOnly());
    {
        data::Database db(QStringLiteral("datacv.db"));
        db.exec(QStringLiteral("INSERT INTO PERSONEL (SabitID, SIRA, ad) VALUES (2, 'Cv 2', 'VELİ');"));
        auto st = db.prepare(QStringLiteral("INSERT INTO profil (ID, aciklama) VALUES (2, ?)"));
        st.bind(1, words);
        st.step();
    }
    f.dm->refreshAll();
    ASSERT_TRUE(f.dm->xPersonel()->locate(2));
    EXPECT_TRUE(f.edit->isReadOnly());
    ASSERT_TRUE(f.dm->xPersonel()->locate(1));
    EXPECT_FALSE(f.edit->isReadOnly());
    EXPECT_EQ(f.edit->toPlainText(), QString(kMax, u'a'));
}
