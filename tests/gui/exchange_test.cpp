// The Dosya menu's JSON Resume export and the JSON Resume and LinkedIn
// imports.
#include "shellfixture.h"

#include "app/exchangeactions.h"
#include "editors/messages.h"

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sorelta;
using editors::Messages;

namespace {

// A failing ASSERT returns only from this void helper, so a null action is reported and the test
// goes on. runIdle follows so the window reflects the import.
void trigger(QAction* item)
{
    ASSERT_NE(item, nullptr);
    item->trigger();
    runIdle();
}

} // namespace

TEST(ExchangeMenu, ExportThenImportMakesASecondPersonAndShowsIt)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    f.addSectionRow(data::Section::Dil, QStringLiteral("dil"), QStringLiteral("Almanca"));
    const QString file = f.dir.filePath(QStringLiteral("ali.resume.json"));
    Messages::clearLog();
    // Answers the export's save dialog with this path.
    Messages::setNextFileName(file);
    trigger(f.window()->menuActions().exportJsonResume);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The export's basics.name carries the person's name.
    EXPECT_EQ(QJsonDocument::fromJson(out.readAll()).object()[QStringLiteral("basics")][QStringLiteral("name")].toString(),
              QStringLiteral("ALİ"));

    // The import's open dialog is answered by the app's own hook, not by Messages.
    app::setNextOpenFileName(file);
    Messages::clearLog();
    trigger(f.window()->menuActions().importJsonResume);
    data::Dataset* p = f.dataM()->xPersonel();
    // The import adds a second person and does not replace the first, and that person becomes
    // current with its language row.
    EXPECT_EQ(p->recordCount(), 2);
    EXPECT_EQ(p->currentIndex(), 1); // the new person is the current one
    EXPECT_EQ(p->asString(QStringLiteral("ad")), QStringLiteral("ALİ"));
    EXPECT_EQ(f.dataM()->dataset(data::Section::Dil)->recordCount(), 1);
    ASSERT_EQ(Messages::log().size(), 1);
    // The only message names the added person.
    EXPECT_EQ(Messages::log().first().text, QStringLiteral("Yeni kişi eklendi: ALİ"));
}

TEST(ExchangeMenu, ABadFileIsNamedAndChangesNothing)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    const QString file = f.dir.filePath(QStringLiteral("bad.json"));
    QFile bad(file);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The third work entry's startDate is not a date; the message names it by its zero-based
    // index, and no person is added.
    bad.write("{\"work\": [{}, {}, {\"startDate\": \"dün\"}]}");
    bad.close();
    app::setNextOpenFileName(file);
    Messages::clearLog();
    trigger(f.window()->menuActions().importJsonResume);
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_TRUE(Messages::log().first().text.contains(QStringLiteral("work[2].startDate: tarih değil")))
        << Messages::log().first().text.toStdString();
    EXPECT_EQ(f.dataM()->xPersonel()->recordCount(), 1);

    // A LinkedIn import afterwards still adds a person, so the failed import left the program
    // usable.
    app::setNextOpenFileName(QStringLiteral(SORELTA_FIXTURES_DIR "/linkedin/export.zip"));
    trigger(f.window()->menuActions().importLinkedIn);
    EXPECT_EQ(f.dataM()->xPersonel()->recordCount(), 2);
    EXPECT_EQ(f.dataM()->xPersonel()->asString(QStringLiteral("ad")), QStringLiteral("Ayşe Yılmaz"));
}
