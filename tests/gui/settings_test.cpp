// set.cv: read at the first show, written at close.
#include "shellfixture.h"
#include "filesizelimit.h"

#include "app/settingsfile.h"
#include "editors/messages.h"
#include "editors/personalpage.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sorelta;
using editors::Messages;

namespace {

// Each fixture has its own folder, so tests never share a set.cv.
QString settingsPath(const ShellFixture& f)
{
    return f.dir.filePath(QStringLiteral("set.cv"));
}

// ASSERT_TRUE here returns only from this helper, not from the calling test, which then runs on
// without the file. The bytes are written raw, so a test controls the exact content and line
// endings, and QFile flushes and closes at the end of scope, before `show()` reads the file.
void writeSettings(const ShellFixture& f, const QByteArray& bytes)
{
    QFile file(settingsPath(f));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An absent or unreadable file gives an empty string, so later comparisons fail instead of the
// test stopping. The text is decoded as UTF-8, which the Turkish titles need.
QString readSettings(const ShellFixture& f)
{
    QFile file(settingsPath(f));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A null button records a failure but returns false instead of crashing.
bool checked(const QAbstractButton* box)
{
    EXPECT_NE(box, nullptr);
    return box && box->isChecked();
}

} // namespace

// The 34 option and title keys, then the window's own section and the
// editing switches (capitals, spelling).
TEST(Settings, FirstRunUsesTheDesignStateAndClosingWritesAll34KeysInOrder)
{
    // No set.cv is written, so this is a first run.
    ShellFixture f;
    f.show();
    for (const app::OptionKey& o : app::optionKeys())
        EXPECT_EQ(checked(f.window()->optionBox(o)), o.designValue) << o.key;
    // The extra panel stays hidden while the extra-info box is unchecked, and Ek_B starts at 0.
    EXPECT_TRUE(f.window()->personalPage()->ruleControls().extraPanel->isHidden());
    // All 13 sections: the window title and the tab text must both equal the default.
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(f.window()->sectionTitle(i), app::defaultTitle(i));
        EXPECT_EQ(f.pages()->tabText(i), app::defaultTitle(i));
    }
    f.close();

    const QString written = readSettings(f);
    // Geometri and Bolme depend on the window, so only their characters are checked. The trailing
    // `$` makes [Pencere] and [Ayar] the last section of the file, with Onizleme, BuyukHarf and
    // YazimDenetimi all at 1 on a first run.
    static const QRegularExpression window(QStringLiteral("\\[Pencere\\]\nGeometri=[A-Za-z0-9+/=]+\nBolme=[A-Za-z0-9+/=]+\nOnizleme=1\n\\[Ayar\\]\nBuyukHarf=1\nYazimDenetimi=1\n$"));
    const QRegularExpressionMatch tail = window.match(written);
    ASSERT_TRUE(tail.hasMatch()) << written.toStdString();
    // Everything before the matched tail must match exactly, including the order: 21 [Chk] keys
    // (Ek_B, Kssl1 to Kssl8, TabS3 to TabS13, plus TabS8_) and 13 [Btn] titles make the 34 keys.
    // TabS8_ is the only TabS key written as 0.
    EXPECT_EQ(written.left(tail.capturedStart()), QStringLiteral(
        "[Chk]\nEk_B=0\nKssl1=0\nKssl2=0\nKssl3=0\nKssl4=0\nKssl5=0\nKssl6=0\nKssl7=0\nKssl8=0\n"
        "TabS3=1\nTabS4=1\nTabS5=1\nTabS6=1\nTabS7=1\nTabS8=1\nTabS8_=0\nTabS9=1\nTabS10=1\nTabS11=1\n"
        "TabS12=1\nTabS13=1\n"
        "[Btn]\n1=KİŞİSEL\n2=PROFİL\n3=EĞİTİMLER\n4=İŞ DENEYİMİ\n5=BECERİLER\n6=DİLLER\n7=REFERANSLAR\n"
        "8=SERTİFİKALAR\n9=SOSYAL HESAPLAR\n10=KURSLAR\n11=YAYINLAR\n12=İLGİ ALANLARI\n13=ÖZEL...\n"));
}

TEST(Settings, OneTitleKeyChangesOnlyThatSection)
{
    ShellFixture f;
    // Only key 13 is present; every other title and all of [Chk] are missing.
    writeSettings(f, "[Btn]\n13=PROJELER\n");
    f.show();
    // Key 13 is shown on index 12, both on the navigation button and on the tab.
    EXPECT_EQ(f.window()->navigationButton(12)->text(), QStringLiteral("PROJELER"));
    EXPECT_EQ(f.pages()->tabText(12), QStringLiteral("PROJELER"));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(f.window()->sectionTitle(i), app::defaultTitle(i));
    // With [Chk] missing, the Özel show box keeps its checked design state.
    EXPECT_TRUE(checked(f.showBox(data::Section::Ozel)));
}

TEST(Settings, KeysMapToTheirOwnButtonsAndPages)
{
    // keys 7 to 13 do not follow the page order
    ShellFixture f;
    writeSettings(f, "[Btn]\n7=R\n8=S\n9=SA\n10=K\n11=Y\n12=I\n");
    f.show();
    // Pairs of page index and the expected title: key 7 lands on page 7, key 8 on 10, key 9 on 11,
    // key 10 on 6, key 11 on 8 and key 12 on 9.
    const std::pair<int, const char*> expected[] = {
        {7, "R"}, {10, "S"}, {11, "SA"}, {6, "K"}, {8, "Y"}, {9, "I"},
    };
    for (const auto& [page, title] : expected)
        EXPECT_EQ(f.window()->navigationButton(page)->text(), QLatin1String(title)) << page;
    // The tabs follow the same mapping as the buttons.
    EXPECT_EQ(f.pages()->tabText(7), QStringLiteral("R"));
    EXPECT_EQ(f.pages()->tabText(6), QStringLiteral("K"));
    EXPECT_EQ(f.pages()->tabText(10), QStringLiteral("S"));
}

TEST(Settings, OptionsTitlesAndForeignKeysSurviveARestart)
{
    ShellFixture f;
    // A comment line and a foreign section come before [Chk]. The values come in several forms:
    // hexadecimal, a plain 2, a word, an empty value, and an unknown key `Own`.
    writeSettings(f, "; by hand\n[Mine]\nx=1\n[Chk]\nKssl1=0x1\nKssl2=2\nKssl3=yes\nTabS3=\nOwn=7\n");
    f.show();
    // Both 0x1 and 2 count as on.
    EXPECT_TRUE(checked(f.personalSwitch(0)));
    EXPECT_TRUE(checked(f.personalSwitch(1)));
    EXPECT_FALSE(checked(f.personalSwitch(2))); // not a number: design state
    EXPECT_TRUE(checked(f.showBox(data::Section::Egitim))); // empty: design state

    f.extraInfoBox()->setChecked(true);
    f.showBox(data::Section::Ref)->setChecked(false);
    f.requestBox()->setChecked(true);
    f.window()->setButtonCaption(3, QStringLiteral("ÇALIŞMA GEÇMİŞİ ığüşöç"));
    // An empty caption for index 1 is stored as empty and must not fall back to the default.
    f.window()->setButtonCaption(1, QString());
    f.close();

    const QString written = readSettings(f);
    // The hand-written lines stay at the top, and Kssl1 is rewritten in its plain form, 1.
    EXPECT_TRUE(written.startsWith(QStringLiteral("; by hand\n[Mine]\nx=1\n[Chk]\nKssl1=1\n"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("Own=7\n")));

    ShellFixture again;
    // The new fixture's folder has no set.cv yet, because `show()` has not run there, so
    // QFile::copy, which does not overwrite, can place the written file.
    QFile::copy(settingsPath(f), settingsPath(again));
    again.show();
    EXPECT_TRUE(checked(again.extraInfoBox()));
    EXPECT_FALSE(again.window()->personalPage()->ruleControls().extraPanel->isHidden());
    EXPECT_FALSE(checked(again.showBox(data::Section::Ref)));
    EXPECT_TRUE(checked(again.requestBox()));
    // The request box keeps its checked state but comes back disabled, with the references
    // section's show box unchecked.
    EXPECT_FALSE(again.requestBox()->isEnabled());
    EXPECT_TRUE(checked(again.personalSwitch(0)));
    EXPECT_EQ(again.window()->sectionTitle(3), QStringLiteral("ÇALIŞMA GEÇMİŞİ ığüşöç"));
    EXPECT_EQ(again.pages()->tabText(3), QStringLiteral("ÇALIŞMA GEÇMİŞİ ığüşöç"));
    // An empty title survives the restart as empty.
    EXPECT_EQ(again.window()->sectionTitle(1), QString()); // empty, not the default
}

TEST(Settings, BadFilesGiveDefaultsWithoutAMessage)
{
    // 2000 bytes from a fixed arithmetic pattern, so the file is not readable settings text and
    // the run is the same every time.
    QByteArray garbage;
    for (int i = 0; i < 2000; ++i)
        garbage.append(char((i * 131 + 7) % 256));
    const QByteArray files[] = {
        garbage,
        QByteArray("[Chk]\nKssl1=1\n[Chk]\nKssl2=1\n"),
    };
    for (const QByteArray& bytes : files) {
        ShellFixture f;
        writeSettings(f, bytes);
        f.show();
        // Neither kind of bad content produces a message, unlike an oversized file.
        EXPECT_TRUE(Messages::log().isEmpty());
        EXPECT_FALSE(checked(f.personalSwitch(1)));
        EXPECT_TRUE(checked(f.showBox(data::Section::Egitim)));
        // Titles fall back to their defaults rather than staying empty.
        EXPECT_EQ(f.window()->sectionTitle(0).isEmpty(), false);
        f.close();
        // the next start reads what was written
        app::SettingsFile check(settingsPath(f));
        check.load();
        // Btn/13 shows that close rewrote the full key set over the bad content.
        EXPECT_TRUE(check.hasKey(QStringLiteral("Btn"), QStringLiteral("13")));
    }
}

TEST(Settings, AFileOverOneMegabyteIsRefusedWithAMessageAndLeftUntouched)
{
    ShellFixture f;
    // Valid lines at the front, followed by 2 MiB of newlines to pass the one-megabyte limit. The
    // valid lines must not be applied.
    const QByteArray big = QByteArray("[Chk]\nKssl1=1\n[Btn]\n1=A\n") + QByteArray(2 * 1024 * 1024, '\n');
    writeSettings(f, big);
    f.show();
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_TRUE(Messages::log().first().text.contains(QStringLiteral("set.cv")));
    EXPECT_FALSE(checked(f.personalSwitch(0)));
    EXPECT_EQ(f.window()->sectionTitle(0), app::defaultTitle(0));
    f.close();
    QFile file(settingsPath(f));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The refused file is byte-for-byte unchanged after close.
    EXPECT_EQ(file.readAll(), big);
}

TEST(Settings, AFullDiskAtCloseKeepsTheOldFileAndShowsTheError)
{
    ShellFixture f;
    const QByteArray old = "[Btn]\n13=PROJELER\n";
    writeSettings(f, old);
    f.show();
    {
        // The limit object lives only inside this block, around the close. The 34 keys need more
        // than 64 bytes.
        const FileSizeLimit full(64); // the 34 keys need more
        f.window()->close();
    }
    // The window closes even though the write failed.
    EXPECT_FALSE(f.window()->isVisible());
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_TRUE(Messages::log().first().text.contains(QStringLiteral("set.cv")));
    QFile file(settingsPath(f));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old content is intact, so the failed write did not truncate the existing file.
    EXPECT_EQ(file.readAll(), old);
}

TEST(Settings, AFailedWriteShowsTheErrorAndTheWindowStillCloses)
{
    ShellFixture f;
    // Options are read at start, so redirecting programDir now makes set.cv impossible to create.
    f.options.programDir = f.dir.filePath(QStringLiteral("no/such/folder"));
    f.show();
    f.window()->close();
    EXPECT_FALSE(f.window()->isVisible());
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_EQ(Messages::log().first().title, Messages::applicationTitle());
    EXPECT_TRUE(Messages::log().first().text.contains(QStringLiteral("set.cv")));
}

// "Otomatik büyük harf" comes from the file (on when missing), decides what
// typing does at once, and goes back to the file at close.
TEST(Settings, AutomaticCapitalsSwitch)
{
    struct Case {
        QByteArray file;
        bool on;
    };
    // A missing key means on, 0 means off and 1 means on.
    for (const Case& c : {Case{"", true}, Case{"[Ayar]\nBuyukHarf=0\n", false}, Case{"[Ayar]\nBuyukHarf=1\n", true}}) {
        SCOPED_TRACE(c.file.toStdString());
        // Seeds one person row before the program opens the database.
        ShellFixture f(QStringLiteral("INSERT INTO PERSONEL (SIRA) VALUES ('Cv 1');"));
        writeSettings(f, c.file);
        f.show();
        QAction* item = f.window()->autoCapitalsAction();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QStringLiteral("Otomatik büyük harf"));
        EXPECT_EQ(item->isChecked(), c.on);

        QLineEdit* name = f.window()->personalPage()->fields().name;
        name->clear();
        // Each character is sent as its own key click. Key_unknown means only the event text
        // matters.
        for (QChar ch : QStringLiteral("ali ve veli"))
            QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        // When on, "ali" and "veli" get a capital but "ve" stays lowercase.
        EXPECT_EQ(name->text(), c.on ? QStringLiteral("Ali ve Veli") : QStringLiteral("ali ve veli"));

        // Flipping the switch takes effect on the very next keystroke, without a restart.
        item->trigger(); // the user flips it
        name->clear();
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QStringLiteral("x"), Qt::NoModifier);
        EXPECT_EQ(name->text(), c.on ? QStringLiteral("x") : QStringLiteral("X"));
        f.close();
        // The flipped value is what close writes.
        EXPECT_TRUE(readSettings(f).contains(c.on ? QStringLiteral("BuyukHarf=0") : QStringLiteral("BuyukHarf=1")));
    }
}
