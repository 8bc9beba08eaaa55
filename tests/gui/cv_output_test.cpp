/*
 * Drives the design page's CV output from button click to written file. A prepare button is
 * clicked, the save dialog and any questions are answered through the Messages hooks, and the
 * result is checked by the file's first bytes. CvFixture sets up a shown window with one person
 * and one education row on the design page and clears the log, so each test counts messages from
 * zero. setNextFileName, setNextAnswer and setNextOpenResult are set before the click they answer,
 * and an empty file name acts as a cancelled dialog. The last tests read CvOptions straight from
 * the window's live controls.
 */
#include "shellfixture.h"
#include "filesizelimit.h"

#include "app/cvoutput.h"
#include "editors/messages.h"
#include "editors/personalpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorelta;
using editors::Messages;

namespace {

// Returns up to n leading bytes, or an empty array if the file can't be opened, so a missing file
// just fails the prefix or equality check.
QByteArray head(const QString& path, int n)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

struct CvFixture : ShellFixture {
    CvFixture()
    {
        show();
        addPerson(QStringLiteral("AYŞE KAYA"));
        addSectionRow(data::Section::Egitim, QStringLiteral("egitim"), QStringLiteral("Bilgisayar Mühendisliği"));
        window()->showDesignPage();
        runIdle();
        Messages::clearLog();
    }
    void selectTemplate(int index) { window()->designPage()->setTemplateIndex(index); }
    void chooseDocx() { window()->designPage()->docxButton()->click(); }
    // Counts log entries whose title is not "saveFile", the save dialog's entry, which leaves only
    // the messages actually shown to the user.
    int shownErrors() const
    {
        int n = 0;
        for (const auto& m : Messages::log())
            n += m.title != QStringLiteral("saveFile");
        return n;
    }
};

} // namespace

TEST(CvOutput, CancelWritesAndShowsNothing)
{
    CvFixture f;
    // An empty name cancels the dialog: no message, no opened document, and no pdf or docx in the
    // current folder.
    Messages::setNextFileName(QString());
    QTest::mouseClick(f.window()->designPage()->prepareButton(0), Qt::LeftButton);
    EXPECT_EQ(f.shownErrors(), 0);
    EXPECT_TRUE(Messages::openedDocuments().isEmpty());
    EXPECT_TRUE(QDir().entryList({QStringLiteral("*.pdf"), QStringLiteral("*.docx")}, QDir::Files).isEmpty());
}

TEST(CvOutput, WritesPdfOpensItAndProposesThePersonsNameInDocuments)
{
    CvFixture f;
    // The chosen name has no extension; the written file is expected as "ayse.pdf".
    Messages::setNextFileName(f.dir.filePath(QStringLiteral("ayse")));
    QTest::mouseClick(f.window()->designPage()->prepareButton(0), Qt::LeftButton);
    const QString written = f.dir.filePath(QStringLiteral("ayse.pdf"));
    EXPECT_TRUE(head(written, 8).startsWith("%PDF-1.7"));
    // The written file is handed over to be opened exactly once.
    ASSERT_EQ(Messages::openedDocuments(), QStringList{written});
    // the proposal is the person's own name, never the last file chosen
    // the documents folder, or the home folder where there is none
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString documents = QDir(docs).exists() ? docs : QDir::homePath();
    // The first pass checks the save dialog from the click above. Each pass then cancels and
    // clicks again, so the second pass shows the proposal ignores the earlier chosen "ayse" file.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(Messages::log().size(), 1);
        EXPECT_EQ(Messages::log().first().text, QDir(documents).filePath(QStringLiteral("AYŞE KAYA - CV.pdf")));
        Messages::clearLog();
        Messages::setNextFileName(QString());
        QTest::mouseClick(f.window()->designPage()->prepareButton(0), Qt::LeftButton);
    }
    // another person, another name
    f.addPerson(QStringLiteral("Ali Veli"));
    f.chooseDocx();
    runIdle();
    Messages::clearLog();
    Messages::setNextFileName(QString());
    QTest::mouseClick(f.window()->designPage()->prepareButton(0), Qt::LeftButton);
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_EQ(Messages::log().first().text, QDir(documents).filePath(QStringLiteral("Ali Veli - CV.docx")));
}

// Calls proposedCvPath directly. Blanks are trimmed and collapsed, each reserved character becomes
// '_', "../.." becomes "_..", and an empty or all-blank name falls back to plain "CV" without the
// " - " part.
TEST(CvOutput, ProposedNameIsAFileName)
{
    const struct {
        const char* person;
        bool docx;
        const char* file;
    } cases[] = {
        {"Ayşe Kaya", false, "Ayşe Kaya - CV.pdf"},
        {"  Ayşe   Kaya ", true, "Ayşe Kaya - CV.docx"},
        {"a/b\\c:d*e?f\"g<h>i|j", false, "a_b_c_d_e_f_g_h_i_j - CV.pdf"},
        {"../..", false, "_.. - CV.pdf"},
        {"", false, "CV.pdf"},
        {"   ", true, "CV.docx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::proposedCvPath(QString::fromUtf8(c.person), QStringLiteral("/belgeler"), c.docx),
                  QStringLiteral("/belgeler/") + QString::fromUtf8(c.file))
            << c.person;
    }
}

TEST(CvOutput, WritesDocxForTheSelectedTemplate)
{
    CvFixture f;
    // Template 2 is selected, then that template's own prepare button is clicked.
    f.selectTemplate(2);
    f.chooseDocx();
    runIdle();
    Messages::setNextFileName(f.dir.filePath(QStringLiteral("cv.docx")));
    QTest::mouseClick(f.window()->designPage()->prepareButton(2), Qt::LeftButton);
    EXPECT_EQ(f.shownErrors(), 0);
    // A docx is a zip archive, so its first two bytes must be "PK".
    EXPECT_EQ(head(f.dir.filePath(QStringLiteral("cv.docx")), 2), QByteArray("PK"));
    EXPECT_EQ(Messages::openedDocuments().size(), 1);
}

// Replacing a file is asked first: No keeps it untouched, Yes writes.
TEST(CvOutput, ReplacingAFileIsAskedFirst)
{
    CvFixture f;
    const QString path = f.dir.filePath(QStringLiteral("cv.pdf"));
    {
        // A file that is not a PDF is put in place so overwriting can be detected by its header.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("another person's CV");
    }
    // The first pass answers No and the second Yes. Each pass logs the save dialog and the replace
    // question, and only Yes leaves a PDF header.
    for (const bool yes : {false, true}) {
        Messages::clearLog();
        Messages::setNextFileName(path);
        Messages::setNextAnswer(yes);
        QTest::mouseClick(f.window()->designPage()->prepareButton(0), Qt::LeftButton);
        ASSERT_EQ(Messages::log().size(), 2) << yes;
        EXPECT_TRUE(Messages::log().last().text.contains(QStringLiteral("zaten var"))) << yes;
        EXPECT_EQ(head(path, 8).startsWith("%PDF-1.7"), yes);
    }
}

// HAZIRLA without a person says what to do and writes nothing.
TEST(CvOutput, WithoutAPersonNothingIsWrittenAndTheUserIsTold)
{
    // A plain ShellFixture with no person added, unlike CvFixture.
    ShellFixture f;
    f.show();
    f.window()->showDesignPage();
    runIdle();
    Messages::clearLog();
    QTest::mouseClick(f.window()->designPage()->prepareButton(0), Qt::LeftButton);
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_NE(Messages::log().first().title, QStringLiteral("saveFile")); // no save dialog
    // The message points to "Yeni kişi", the new-person button's tooltip text.
    EXPECT_TRUE(Messages::log().first().text.contains(QStringLiteral("Yeni kişi")));
    EXPECT_TRUE(QDir().entryList({QStringLiteral("*.pdf"), QStringLiteral("*.docx")}, QDir::Files).isEmpty());
    EXPECT_TRUE(Messages::openedDocuments().isEmpty());
}

// Without a program to open it, the user is told where the file is.
TEST(CvOutput, ADocumentThatCannotBeOpenedIsShownWhereItWasSaved)
{
    // Both formats run in a fresh fixture each, with the open step made to fail.
    for (const bool docx : {false, true}) {
        SCOPED_TRACE(docx);
        CvFixture f;
        if (docx)
            f.chooseDocx();
        runIdle();
        const QString written = f.dir.filePath(docx ? QStringLiteral("cv.docx") : QStringLiteral("cv.pdf"));
        Messages::setNextFileName(written);
        Messages::setNextOpenResult(false);
        QTest::mouseClick(f.window()->designPage()->prepareButton(0), Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(written));
        // The file is still written, and the only shown message, under the application title,
        // starts with "Cv kaydedildi:" and the native-separator path.
        ASSERT_EQ(f.shownErrors(), 1);
        EXPECT_EQ(Messages::log().last().title, Messages::applicationTitle());
        EXPECT_TRUE(Messages::log().last().text.startsWith(QStringLiteral("Cv kaydedildi:\n") +
                                                           QDir::toNativeSeparators(written)))
            << Messages::log().last().text.toStdString();

        // when it opens, nothing more is said (a new file: no question)
        Messages::clearLog();
        // A name that doesn't exist yet asks no replace question; when opening succeeds, nothing
        // beyond the save dialog is logged.
        Messages::setNextFileName(f.dir.filePath(docx ? QStringLiteral("cv2.docx") : QStringLiteral("cv2.pdf")));
        QTest::mouseClick(f.window()->designPage()->prepareButton(0), Qt::LeftButton);
        EXPECT_EQ(f.shownErrors(), 0);
    }
}

TEST(CvOutput, AWriteErrorShowsItsOwnText)
{
    CvFixture f;
    // The folder "yok" doesn't exist, so the write fails, and the message quotes the chosen path.
    Messages::setNextFileName(f.dir.filePath(QStringLiteral("yok/cv.pdf")));
    QTest::mouseClick(f.window()->designPage()->prepareButton(0), Qt::LeftButton);
    ASSERT_EQ(f.shownErrors(), 1);
    EXPECT_TRUE(Messages::log().last().text.contains(QStringLiteral("yok/cv.pdf"))) << Messages::log().last().text.toStdString();
    EXPECT_TRUE(Messages::openedDocuments().isEmpty());
}

TEST(CvOutput, AFullDiskShowsTheErrorAndKeepsTheEarlierFile)
{
    CvFixture f;
    f.chooseDocx();
    runIdle();
    const QString path = f.dir.filePath(QStringLiteral("cv.docx"));
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the earlier CV");
    }
    Messages::setNextFileName(path);
    {
        // The limit is held only for the click's scope and is released before the checks below.
        const FileSizeLimit full(4096);
        QTest::mouseClick(f.window()->designPage()->prepareButton(0), Qt::LeftButton);
    }
    ASSERT_EQ(f.shownErrors(), 1);
    EXPECT_TRUE(Messages::log().last().text.contains(path)) << Messages::log().last().text.toStdString();
    EXPECT_TRUE(Messages::openedDocuments().isEmpty());
    // The failed write leaves the earlier file's content untouched.
    EXPECT_EQ(head(path, 100), QByteArray("the earlier CV"));
}

TEST(CvOutput, OptionsComeFromTheLiveControls)
{
    CvFixture f;
    // Caption 2 renames the education title; the personal title keeps its default.
    f.window()->setButtonCaption(2, QStringLiteral("OKULLAR"));
    f.showBox(data::Section::Dil)->setChecked(false);
    f.requestBox()->setChecked(true);
    f.personalSwitch(0)->setChecked(true);
    // gender "Kadın" hides the military-service switch at idle time
    f.window()->showSection(0);
    QComboBox* gender = f.window()->personalPage()->fields().gender;
    gender->setCurrentIndex(2);
    // setCurrentIndex emits no activated signal in Qt, so it is emitted by hand here, as a user
    // choice would emit it.
    emit gender->activated(2);
    runIdle();

    // These settings are passed straight through and come back as the render:: equivalents.
    editors::DesignOptions design;
    design.graphStyle = data::GraphStyle::Lines;
    design.outputFormat = data::OutputFormat::Docx;
    design.sideColor = Qt::red;
    const render::CvOptions o = f.window()->cvOptions(design);
    EXPECT_EQ(o.title(data::Section::Egitim), QStringLiteral("OKULLAR"));
    EXPECT_EQ(o.title(data::Section::Kisisel), QStringLiteral("KİŞİSEL"));
    EXPECT_FALSE(o.isShown(data::Section::Dil));
    EXPECT_TRUE(o.isShown(data::Section::Egitim));
    EXPECT_TRUE(o.referencesOnRequest);
    EXPECT_TRUE(o.personalFields[0]);
    EXPECT_FALSE(o.personalFields[1]);
    // The military field is left out, following the gender rule applied at idle time.
    EXPECT_FALSE(o.militaryFieldShown);
    EXPECT_EQ(o.graphStyle, render::GraphStyle::Lines);
    EXPECT_EQ(o.outputFormat, render::OutputFormat::Docx);
    EXPECT_EQ(o.sideColor, QColor(Qt::red));
}

// The extra panel only shows the fields: hidden, a switched-on birth date
// still reaches the CV.
TEST(CvOutput, SwitchedOnFieldPrintsWithThePanelHidden)
{
    CvFixture f;
    f.window()->showSection(0);
    data::Dataset* person = f.dataM()->xPersonel();
    person->edit();
    // A birth date is stored so its text can be searched for in the personal block.
    person->setValue(QStringLiteral("d_tarihi"), QStringLiteral("12.03.1990"));
    person->post();
    f.extraInfoBox()->setChecked(false);
    f.personalSwitch(0)->setChecked(true);
    runIdle();
    // The panel is hidden while switch 0 stays on.
    EXPECT_FALSE(f.window()->personalPage()->ruleControls().extraPanel->isVisible());

    const render::CvOptions o = f.window()->cvOptions(editors::DesignOptions{});
    const QStringList lines = render::personalBlockLines(1, o, *f.dataM());
    EXPECT_TRUE(lines.contains(QStringLiteral("12.03.1990"))) << lines.join(u'|').toStdString();

    f.personalSwitch(0)->setChecked(false);
    // The options are built again after the switch is turned off, without runIdle, so cvOptions
    // reads the switch's current state.
    const QStringList off = render::personalBlockLines(1, f.window()->cvOptions({}), *f.dataM());
    EXPECT_FALSE(off.join(u'|').contains(QStringLiteral("12.03.1990")));
}
