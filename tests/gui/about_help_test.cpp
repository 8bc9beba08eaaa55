// "Hakkında" and "Yardım".
#include "shellfixture.h"

#include "app/aboutdialog.h"
#include "app/helpdialog.h"
#include "editors/messages.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace sorelta;
using editors::Messages;

namespace {

// Triggers a menu item that opens `dialog` modally; `inside` runs while it
// is shown, then it is closed.
using Item = QAction* app::MainWindow::MenuActions::*;

// Runs `inside` from a zero-delay timer parented to the dialog, so it fires in the event loop the
// modal dialog starts when the item is triggered; if the dialog never opens modally, trigger
// returns first and `ran` stays false.
void openModal(const ShellFixture& f, Item item, QDialog* dialog, const std::function<void()>& inside)
{
    bool ran = false;
    QTimer::singleShot(0, dialog, [&] {
        inside();
        ran = true;
        dialog->reject();
    });
    (f.window()->menuActions().*item)->trigger();
    EXPECT_TRUE(ran);
}

// Takes the addresses the program hands to the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Registers this object for every https address; the slot is found by the name "open", so that
    // method must stay a slot.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // Unregistering keeps later tests from reaching a destroyed recorder.
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// The help dialog reads cv.rtf from the fixture's folder; a failed ASSERT here ends only this
// helper, not the test.
void writeHelp(const ShellFixture& f, const QByteArray& rtf)
{
    QFile file(f.dir.filePath(QStringLiteral("cv.rtf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf);
}

} // namespace

TEST(About, ShowsTheVersionTheTextsAndTheLink)
{
    ShellFixture f;
    // The expected link is this host with a trailing slash, shown as upper-case text without the
    // scheme.
    f.options.update.host = QStringLiteral("https://www.example.com");
    f.show();
    app::AboutDialog* about = f.shell->aboutDialog();
    openModal(f, &app::MainWindow::MenuActions::about, about, [&] {
        EXPECT_TRUE(about->isVisible());
        EXPECT_EQ(about->windowTitle(), QStringLiteral("Hakkında"));
        EXPECT_EQ(about->versionLabel()->text(), QStringLiteral("1.0"));
        EXPECT_EQ(about->linkLabel()->text(),
                  QStringLiteral("<a href=\"https://www.example.com/\">WWW.EXAMPLE.COM</a>"));
        EXPECT_EQ(about->descriptionLabel()->text(),
                  QStringLiteral("Program, iş başvurularında gerekli olan CV hazırlama konusunda kullanıcılara "
                                 "yardımcı olmak için hazırlanmıştır.\r\n\r\nProgramın gelişimi için; görüş, "
                                 "düşünce, eleştiri ve önerilerinizi aşağıdaki linkte belirtebilirsiniz."));
    });
}

TEST(About, TheLinkOpensTheWebSite)
{
    ShellFixture f;
    f.options.update.host = QStringLiteral("https://www.example.com");
    f.show();
    UrlRecorder desktop;
    app::AboutDialog* about = f.shell->aboutDialog();
    openModal(f, &app::MainWindow::MenuActions::about, about, [&] {
        auto* link = about->linkLabel();
        // Clicks ten pixels in, halfway down, so the click lands on the link text.
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(10, link->height() / 2));
    });
    EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl(QStringLiteral("https://www.example.com/"))});
}

TEST(Help, ShowsTheDocumentAgainAtEveryOpening)
{
    ShellFixture f;
    writeHelp(f, R"({\rtf1\ansi\ansicpg1254{\fonttbl{\f0 Arial;}}\f0 Yard\'fdm belgesi\par \u304?kinci sat\'fdr\par})");
    f.show();
    app::HelpDialog* help = f.shell->helpDialog();
    openModal(f, &app::MainWindow::MenuActions::help, help, [&] {
        const QString text = help->editor()->toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral("Yardım belgesi"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("İkinci satır"))) << text.toStdString();
        // Overwrites the shown text so the second opening can show that the document is read
        // again, not kept.
        help->editor()->selectAll();
        QTest::keyClicks(help->editor(), QStringLiteral("typed over"));
        EXPECT_EQ(help->editor()->toPlainText(), QStringLiteral("typed over"));
    });
    openModal(f, &app::MainWindow::MenuActions::help, help, [&] {
        EXPECT_TRUE(help->editor()->toPlainText().contains(QStringLiteral("Yardım belgesi")));
    });
    // A present document leaves nothing in the message log.
    EXPECT_TRUE(Messages::log().isEmpty());
}

TEST(Help, AMissingDocumentIsReportedAndTheWindowStillOpens)
{
    ShellFixture f;
    f.show();
    app::HelpDialog* help = f.shell->helpDialog();
    openModal(f, &app::MainWindow::MenuActions::help, help, [&] { EXPECT_TRUE(help->isVisible()); });
    // A missing cv.rtf gives exactly one message naming the file, yet the dialog still opens with
    // an empty editor.
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_TRUE(Messages::log().first().text.contains(QStringLiteral("cv.rtf")));
    EXPECT_TRUE(help->editor()->toPlainText().isEmpty());
}

#include "about_help_test.moc"
