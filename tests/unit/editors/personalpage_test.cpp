/*
 * Drives the personal-information page and its photo box against a real database file created
 * afresh for each test. Fixture creates the file and an img folder, optionally seeds PERSONEL with
 * SQL, opens a data module and builds the page inside a sized tab. Tests reach the page's controls
 * through its Fields struct and check both the widgets and the PERSONEL dataset. Messages runs
 * silent with its log cleared first, so each box the page would raise becomes a log entry to
 * count. setNextFileName supplies the name the next addPhoto receives, and an empty name acts as a
 * cancel.
 */
#include "data/datamodule.h"
#include "data/schema.h"
#include "editors/messages.h"
#include "editors/personalpage.h"
#include "data/persons.h"
#include "testdir.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorelta;
using editors::Messages;

namespace {

// Members are destroyed in reverse order: window first, taking tab and page with it, then the data
// module, then dir. This way the page never outlives the dataset it is bound to.
struct Fixture {
    TestDir dir;
    std::unique_ptr<data::DataModule> dm;
    // Parent of tab, which in turn parents the page, so the raw pointers tab and page need no
    // delete of their own.
    QWidget window;
    QWidget* tab = nullptr;
    editors::PersonalPage* page = nullptr;

    // An empty sql, the default, means the database keeps only its schema; the check below looks
    // at the first character only.
    explicit Fixture(const char* sql = "")
    {
        // Cleared per fixture so that the log counts in each test see only the messages of that
        // test.
        Messages::clearLog();
        Messages::setSilent(true);
        data::createDatabaseFile(QStringLiteral("datacv.db"));
        QDir().mkdir(QStringLiteral("img"));
        // The seed rows go through a separate Database object that closes at the end of the block,
        // before the data module opens, so the module reads them on open.
        if (*sql) {
            data::Database db(QStringLiteral("datacv.db"));
            db.exec(QString::fromUtf8(sql));
        }
        dm = std::make_unique<data::DataModule>();
        dm->open();
        tab = new QWidget(&window);
        tab->resize(700, 500);
        page = new editors::PersonalPage(tab, dm.get());
    }
    // Restores normal message boxes for whatever runs after this fixture.
    ~Fixture() { Messages::setSilent(false); }
    const editors::PersonalPage::Fields& fields() const { return page->fields(); }
};

using Fields = editors::PersonalPage::Fields;

} // namespace

TEST(PersonalPage, FieldsAreBoundWithTheirColumnsWidths)
{
    Fixture f("INSERT INTO PERSONEL (SIRA, ad, posta_kodu, d_tarihi, cinsiyet) "
              "VALUES ('Cv 1', 'ALİ VELİ', '35000', '01.01.1990', 'Kadın');");
    const Fields& x = f.fields();
    // Each line edit paired with the maxLength it must carry; the width is streamed on failure to
    // tell the failing entry apart.
    const std::pair<QLineEdit*, int> edits[] = {
        {x.cvName, 20},     {x.name, 50},     {x.phone, 25},     {x.email, 50},         {x.district, 50},
        {x.postalCode, 5},  {x.address, 255}, {x.birthDate, 20}, {x.birthPlace, 20},    {x.maritalStatus, 5},
        {x.military, 10},   {x.linkedIn, 50}, {x.webSite, 50},
    };
    for (const auto& [edit, width] : edits)
        EXPECT_EQ(edit->maxLength(), width) << width;
    EXPECT_EQ(x.name->text(), QStringLiteral("ALİ VELİ"));
    EXPECT_EQ(x.birthDate->text(), QStringLiteral("01.01.1990"));
    // The stored 'Kadın' must select item 2 of the gender list.
    EXPECT_EQ(x.gender->currentIndex(), 2);
    EXPECT_EQ(x.licence->count(), 11);
    EXPECT_EQ(x.licence->itemText(10), QStringLiteral("D1E"));
    // labels end in one blank where the design has it
    bool found = false;
    for (QLabel* l : f.tab->findChildren<QLabel*>())
        found = found || l->text() == QStringLiteral("Posta Kodu ");
    EXPECT_TRUE(found);
}

TEST(PersonalPage, PhotoNeedsAName)
{
    Fixture f;
    f.page->addPhoto();
    // Exactly one warning, and the empty dataset shows that addPhoto inserted no row before
    // refusing.
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_EQ(Messages::log().first().title, QStringLiteral("Dikkat"));
    EXPECT_EQ(Messages::log().first().text, QStringLiteral("Kişi adı girilmeden resim yüklenemez!"));
    EXPECT_TRUE(f.dm->xPersonel()->isEmpty());
}

TEST(PersonalPage, PhotoFollowsTheCurrentPersonSilently)
{
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Rows 1 and 2 name photo files and row 3 names none. Only row 1's file is written below, so
    // row 2 stands for a photo deleted outside the program.
    Fixture f("INSERT INTO PERSONEL (SIRA, ad, resim) VALUES ('Cv 1', 'A', 'img\\1-A.png'), "
              "('Cv 2', 'B', 'img\\2-B.png'), ('Cv 3', 'C', '');");
    // the fixture's rows name files that exist only from here on
    red.save(QStringLiteral("img/1-A.png"));
    // Called by hand because the page already tried to load row 1's file while the file did not
    // exist yet.
    f.page->showPhoto(f.dm->xPersonel()->asString(QStringLiteral("resim")));
    EXPECT_TRUE(f.page->photoBox()->hasPicture());
    // From here the test only moves the dataset, and the box follows the current row without any
    // further page call.
    f.dm->xPersonel()->next(); // its file was deleted by hand
    EXPECT_FALSE(f.page->photoBox()->hasPicture());
    f.dm->xPersonel()->first();
    EXPECT_TRUE(f.page->photoBox()->hasPicture());
    f.dm->xPersonel()->last(); // no photo
    EXPECT_FALSE(f.page->photoBox()->hasPicture());
    // A missing file, like an empty path, shows nothing and raises no message.
    EXPECT_TRUE(Messages::log().isEmpty());
}

TEST(PersonalPage, AddAndRemovePhotoThroughThePage)
{
    Fixture f("INSERT INTO PERSONEL (SIRA, ad) VALUES ('Cv 1', 'AYŞE');");
    QImage blue(30, 40, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    blue.save(QStringLiteral("foto.png"));

    // An empty name is what a cancelled file dialog gives; the page must neither load a picture
    // nor touch the row.
    Messages::setNextFileName(QString()); // cancelled: nothing happens
    f.page->addPhoto();
    EXPECT_FALSE(f.page->photoBox()->hasPicture());

    Messages::setNextFileName(QStringLiteral("foto.png"));
    f.page->addPhoto();
    EXPECT_TRUE(f.page->photoBox()->hasPicture());
    EXPECT_TRUE(Messages::log().isEmpty());
    // The copy is named from the row and the person's name, as in img\1-AYŞE.png. The stored value
    // uses a backslash, yet the file is found under img/ on disk.
    EXPECT_EQ(f.dm->xPersonel()->asString(QStringLiteral("resim")), QStringLiteral("img\\1-AYŞE.png"));
    EXPECT_TRUE(QFile::exists(QStringLiteral("img/1-AYŞE.png")));

    // Removing clears the box and also deletes the copied file.
    f.page->removePhoto();
    EXPECT_FALSE(f.page->photoBox()->hasPicture());
    EXPECT_FALSE(QFile::exists(QStringLiteral("img/1-AYŞE.png")));

    // not a picture: the error box, and the box stays empty
    QFile junk(QStringLiteral("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    // Bytes that do not decode as an image raise one error titled with the application title. The
    // resim column stays empty, so no path is stored for an undecodable file.
    Messages::setNextFileName(QStringLiteral("junk.png"));
    f.page->addPhoto();
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_EQ(Messages::log().first().title, Messages::applicationTitle());
    EXPECT_FALSE(f.page->photoBox()->hasPicture());
    EXPECT_EQ(f.dm->xPersonel()->asString(QStringLiteral("resim")), QString());
}

namespace {

// Types text key by key, Turkish letters included.
void typeInto(QWidget* w, const QString& text)
{
    // Each character is sent as the event text with Qt::Key_unknown, so the widget receives the
    // character itself rather than a key code that must map to it.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

TEST(PersonalPage, TypedTextIsCapitalisedOnlyWhereTheFilterIs)
{
    Fixture f("INSERT INTO PERSONEL (SIRA) VALUES ('Cv 1');");
    struct Case {
        // Pointer to a line-edit member of Fields, applied to the live Fields with .* inside the
        // loop.
        QLineEdit* Fields::*control;
        QString typed;
        QString shown;
    };
    // name, district, address, birthPlace and phone capitalise each word, and a '.' also starts a
    // word. Turkish i and ı keep their dot: istanbul becomes İstanbul and ışık becomes Işık.
    // maritalStatus is upper-cased whole. The last five controls keep what was typed.
    const Case cases[] = {
        {&Fields::name, "ali veli", "Ali Veli"},
        {&Fields::district, "istanbul", "İstanbul"},
        {&Fields::address, "ışık", "Işık"},
        {&Fields::birthPlace, "çağrı.şule", "Çağrı.Şule"},
        {&Fields::maritalStatus, "aLİ", "ALİ"},
        {&Fields::phone, "0532 ab", "0532 Ab"},
        {&Fields::email, "ali@veli.com", "ali@veli.com"},
        {&Fields::postalCode, "abc", "abc"},
        {&Fields::birthDate, "ocak 1990", "ocak 1990"},
        {&Fields::linkedIn, "in/ali", "in/ali"},
        {&Fields::webSite, "www.ali.com", "www.ali.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QLineEdit* edit = f.fields().*c.control;
        typeInto(edit, c.typed);
        EXPECT_EQ(edit->text(), c.shown);
    }
    // The gender combo is editable: its typed text is capitalised the same way and written to
    // cinsiyet straight away.
    QComboBox* gender = f.fields().gender;
    gender->lineEdit()->clear();
    typeInto(gender->lineEdit(), QStringLiteral("kadın"));
    EXPECT_EQ(gender->currentText(), QStringLiteral("Kadın"));
    EXPECT_EQ(f.dm->xPersonel()->asString(QStringLiteral("cinsiyet")), QStringLiteral("Kadın"));
}

TEST(PersonalPage, ThePictureGoesWhenItsFileGoes)
{
    Fixture f("INSERT INTO PERSONEL (SIRA, ad, resim) VALUES ('Cv 1', 'A', 'img\\1-A.png');");
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.save(QStringLiteral("img/1-A.png"));
    f.page->showPhoto(f.dm->xPersonel()->asString(QStringLiteral("resim")));
    ASSERT_TRUE(f.page->photoBox()->hasPicture());
    ASSERT_TRUE(QFile::remove(QStringLiteral("img/1-A.png")));
    // The box notices the deleted file asynchronously, so the test processes events for up to 5000
    // ms until the picture is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.page->photoBox()->hasPicture(); }, 5000));
}

// Every question asked through Messages deletes or resets something: Enter
// and Escape answer No.
TEST(Messages, QuestionsDefaultToNo)
{
    // Return and Enter are distinct keys and both are tried; the int cast lets the three enum
    // values share one initializer list.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Escape)}) {
        SCOPED_TRACE(key);
        auto box = Messages::confirmBox(nullptr, QStringLiteral("Seçili kişiye ait tüm kayıtlar silinecek!"));
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        box->show();
        QTest::keyClick(box.get(), Qt::Key(key));
        // A non-null clicked button shows that the key actually answered the box rather than being
        // ignored.
        ASSERT_NE(box->clickedButton(), nullptr);
        EXPECT_EQ(box->standardButton(box->clickedButton()), QMessageBox::No);
    }
}

// The photo box shows a portrait as the CV prints it: the middle of the
// picture, covering the box, not squeezed into it.
TEST(PhotoBox, PortraitCroppedNotSqueezed)
{
    // The portrait is 100x200 with rows 50 to 149 blue. Scaled to cover the 80x80 box, its width
    // becomes 80, a factor of 0.8, so its height becomes 160, and the centred 80 rows are original
    // rows 50 to 149. The box is then all blue from top to bottom. A picture squeezed in whole
    // would be 40x80 and show red at the top and bottom of its column.
    QImage portrait(100, 200, QImage::Format_RGB32);
    portrait.fill(Qt::red);
    for (int y = 50; y < 150; ++y) // the middle square is blue
        for (int x = 0; x < 100; ++x)
            portrait.setPixel(x, y, qRgb(0, 0, 255));
    editors::PhotoBox box;
    box.resize(80, 80);
    box.setImage(portrait);
    const QImage shot = box.grab().toImage();
    for (const QPoint p : {QPoint(40, 2), QPoint(40, 40), QPoint(40, 77)})
        EXPECT_EQ(shot.pixelColor(p), QColor(Qt::blue)) << p.x() << "," << p.y();
}
