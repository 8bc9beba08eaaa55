/*
 * Unit tests for the person side of the data layer: naming new people, deleting a person with
 * their section rows and photo, adding and removing photos, and the path rules that keep deleted
 * files inside img. Most tests build a Fixture that creates a fresh database in a TestDir, seeds
 * PERSONEL rows with small PNG photos, then opens a DataModule and installs the person delete
 * hook. The tests drive the PERSONEL dataset through insert, post, moveTo, deletePerson, addPhoto
 * and removePhoto. They then check the database with raw count queries and check the files on
 * disk.
 */
#include "data/datamodule.h"
#include "data/paths.h"
#include "data/persons.h"
#include "data/schema.h"
#include "testdir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace sorelta;
using data::Section;

namespace {

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper on failure; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Steps once and reads column 0, so it suits only single-row aggregates such as SELECT count(*).
int count(data::Database& db, const QString& sql)
{
    data::Statement st = db.prepare(sql);
    st.step();
    return st.column(0).toInt();
}

// Each Fixture owns its TestDir, so every test, and every loop pass that builds one, starts with
// an empty img folder and a new datacv.db.
struct Fixture {
    TestDir dir;
    std::unique_ptr<data::DataModule> dm;
    // With withRows, every section table gets two rows per person whose ID is the person's number;
    // Fixture(3, true) gives IDs 1,1,2,2,3,3 in each table.
    explicit Fixture(int people, bool withRows = false)
    {
        // The seeding connection lives only in the inner block, so it has gone out of scope before
        // the DataModule opens the same file.
        data::createDatabaseFile(QStringLiteral("datacv.db"));
        {
            data::Database db(QStringLiteral("datacv.db"));
            QDir().mkdir(QStringLiteral("img"));
            for (int p = 1; p <= people; ++p) {
                // The stored path uses backslashes and goes through localPath before saving; p = 2
                // stores "img\2-KİŞİ 2.png", which later checks find as img/2-KİŞİ 2.png.
                const QString photo = QStringLiteral("img\\%1-KİŞİ %1.png").arg(p);
                QImage(4, 4, QImage::Format_RGB32).save(data::localPath(photo));
                db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA, ad, resim) VALUES ('Cv %1', 'KİŞİ %1', '%2')")
                            .arg(p)
                            .arg(photo));
                if (!withRows)
                    continue;
                for (const data::TableDef& t : data::tables()) {
                    if (!t.isSection)
                        continue;
                    // The section rows use ID = p, which matches the person's SabitID only because
                    // keys start at 1 and follow insert order in a fresh database.
                    for (int r = 0; r < 2; ++r)
                        db.exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (%2)").arg(QLatin1String(t.name)).arg(p));
                }
            }
        }
        dm = std::make_unique<data::DataModule>();
        dm->open();
        // The hook is installed only after open; the delete tests rely on it to remove section
        // rows and photo files with the person.
        data::installPersonDeleteHook(*dm);
    }
};

} // namespace

TEST(Persons, NewPersonIsNamedAfterTheStoredCount)
{
    // newPersonName(n) gives "Cv n+1" from the stored count alone, so two stored people give "Cv
    // 3".
    Fixture f(2);
    EXPECT_EQ(data::newPersonName(f.dm->xPersonel()->recordCount()), QStringLiteral("Cv 3"));
    f.dm->xPersonel()->insert(); // the new row itself is not counted
    EXPECT_EQ(data::newPersonName(f.dm->xPersonel()->recordCount()), QStringLiteral("Cv 3"));
    f.dm->xPersonel()->setValue(QStringLiteral("SIRA"), QStringLiteral("Cv 3"));
    f.dm->xPersonel()->post();
    f.dm->xPersonel()->first();
    // Deleting the first row ("Cv 1") leaves two stored rows, so the derived name repeats "Cv 3"
    // even though a row already holds it; uniqueness is not checked.
    data::deletePerson(*f.dm);
    // two stored again: the next one is Cv 3 once more, a name in use
    EXPECT_EQ(data::newPersonName(f.dm->xPersonel()->recordCount()), QStringLiteral("Cv 3"));
    EXPECT_EQ(data::newPersonName(0), QStringLiteral("Cv 1"));
}

TEST(Persons, DeletingOnePersonRemovesExactlyItsRowsAndPhoto)
{
    // Three people with two rows each per section table; only person 2's rows, row and photo may
    // go.
    Fixture f(3, true);
    data::Database& db = *f.dm->database();
    f.dm->xPersonel()->next(); // person 2
    data::deletePerson(*f.dm);

    for (const data::TableDef& t : data::tables()) {
        if (!t.isSection)
            continue;
        SCOPED_TRACE(t.name);
        const QString table = QLatin1String(t.name);
        EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM %1 WHERE ID = 2").arg(table)), 0);
        EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM %1 WHERE ID = 1").arg(table)), 2);
        EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM %1 WHERE ID = 3").arg(table)), 2);
    }
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM PERSONEL")), 2);
    EXPECT_FALSE(QFile::exists(QStringLiteral("img/2-KİŞİ 2.png")));
    EXPECT_TRUE(QFile::exists(QStringLiteral("img/1-KİŞİ 1.png")));
    EXPECT_TRUE(QFile::exists(QStringLiteral("img/3-KİŞİ 3.png")));
    // the next person is current and its rows are shown
    EXPECT_EQ(f.dm->xPersonel()->asInteger(QStringLiteral("SabitID")), 3);
    EXPECT_EQ(f.dm->dataset(Section::Ozel)->recordCount(), 2);
}

TEST(Persons, AFailedDeleteKeepsThePersonItsRowsAndItsPhoto)
{
    Fixture f(2, true);
    data::Database& db = *f.dm->database();
    // The trigger aborts every PERSONEL delete, so deletePerson must throw. The test expects the
    // section rows and the photo file to be left as they were, and the datasets to be reloaded to
    // what the database holds.
    db.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON PERSONEL BEGIN SELECT RAISE(ABORT, 'disk I/O'); END"));
    EXPECT_THROW(data::deletePerson(*f.dm), data::DatabaseError);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM egitim WHERE ID = 1")), 2);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM t_ozel WHERE ID = 1")), 2);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM PERSONEL")), 2);
    EXPECT_TRUE(QFile::exists(QStringLiteral("img/1-KİŞİ 1.png")));
    // the lists show what the database still holds
    EXPECT_EQ(f.dm->dataset(Section::Egitim)->recordCount(), 2);
    EXPECT_EQ(f.dm->xPersonel()->recordCount(), 2);
}

TEST(Persons, DeletingAnUnsavedPersonOnlyDropsIt)
{
    Fixture f(1);
    // An inserted row not yet posted has nothing stored, so deleting it only drops that row; the
    // stored person and their photo stay.
    f.dm->xPersonel()->insert();
    data::deletePerson(*f.dm);
    EXPECT_EQ(f.dm->xPersonel()->recordCount(), 1);
    EXPECT_TRUE(QFile::exists(QStringLiteral("img/1-KİŞİ 1.png")));
}

TEST(Persons, PhotoPathIsAFileNameInsideImg)
{
    struct Case {
        QString key, name, ext, expected;
    };
    const QString longName(200, QChar(0x015E)); // Ş
    // The expected stored form is "img\" then key, "-", name and the extension exactly as given.
    // Path separators, reserved and control characters become "_", and trailing dots and spaces
    // are cut. An empty key leaves the path starting with "img\-".
    const Case cases[] = {
        {"12", "AYŞE KAYA", ".JPG", "img\\12-AYŞE KAYA.JPG"},
        {"", "ALİ", ".png", "img\\-ALİ.png"}, // not stored yet: no key
        {"3", "../../etc/passwd", ".png", "img\\3-.._.._etc_passwd.png"},
        {"4", "A:B*C?D\"E<F>G|H\\I", ".jpg", "img\\4-A_B_C_D_E_F_G_H_I.jpg"},
        {"5", "NOKTA. ", ".png", "img\\5-NOKTA.png"},
        {"6", "SEKME\tYENİ\nSATIR", ".gif", "img\\6-SEKME_YENİ_SATIR.gif"},
        {"7", "ADSIZ", "", "img\\7-ADSIZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(data::photoStoredPath(c.key, c.name, c.ext), c.expected);
    }
    // Capped at 100 characters while the "img\123-" prefix (8) and ".jpeg" (5) are kept, so the
    // 200-character name shrinks to 87.
    const QString fitted = data::photoStoredPath(QStringLiteral("123"), longName, QStringLiteral(".jpeg"));
    EXPECT_EQ(fitted.size(), 100);
    EXPECT_TRUE(fitted.endsWith(QString::fromUtf8("ŞŞ.jpeg")));
    EXPECT_TRUE(fitted.startsWith(QString::fromUtf8("img\\123-Ş")));
}

TEST(Persons, OnlyFilesInsideImgAreEverDeleted)
{
    TestDir dir;
    // Both separators are accepted. A ".." that leaves img, a path outside it, and the folder
    // "img" itself all count as outside; subfolders of img count as inside.
    const std::pair<const char*, bool> cases[] = {
        {"img\\1-ALİ.png", true},   {"img/1-ALİ.png", true},     {"img\\..\\datacv.db", false},
        {"..\\img\\x.png", false},  {"/etc/passwd", false},      {"datacv.db", false},
        {"img", false},             {"img\\sub\\x.png", true},
    };
    for (const auto& [path, inside] : cases)
        EXPECT_EQ(data::isInsidePhotoFolder(QString::fromUtf8(path)), inside) << path;

    // a stored path pointing outside img is not deleted with the person
    writeFile(QStringLiteral("keep.txt"), "data");
    data::createDatabaseFile(QStringLiteral("datacv.db"));
    {
        data::Database db(QStringLiteral("datacv.db"));
        // Built without Fixture so the stored resim can point outside img through "img\..\".
        db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA, resim) VALUES ('Cv 1', 'img\\..\\keep.txt')"));
    }
    data::DataModule dm;
    dm.open();
    data::installPersonDeleteHook(dm);
    data::deletePerson(dm);
    EXPECT_EQ(dm.xPersonel()->recordCount(), 0);
    EXPECT_TRUE(QFile::exists(QStringLiteral("keep.txt")));
}

TEST(Persons, AddPhotoCopiesTheFileUnchangedAndStoresThePath)
{
    Fixture f(0);
    f.dm->xPersonel()->insert();
    f.dm->xPersonel()->setValue(QStringLiteral("ad"), QStringLiteral("AYŞE KAYA"));
    f.dm->xPersonel()->post();
    QImage(300, 200, QImage::Format_RGB32).save(QStringLiteral("secilen.JPG"), "JPG");
    const QByteArray original = readFile(QStringLiteral("secilen.JPG"));

    // The first stored person gets key 1, so the file is named "img\1-AYŞE KAYA.JPG" with the
    // source's extension case. The bytes are compared unchanged against the original file, and the
    // row is posted back to Browse.
    const data::AddedPhoto added = data::addPhoto(*f.dm, QStringLiteral("secilen.JPG"), {160, 160});
    EXPECT_EQ(added.storedPath, QStringLiteral("img\\1-AYŞE KAYA.JPG"));
    EXPECT_FALSE(added.image.isNull());
    EXPECT_EQ(readFile(QStringLiteral("img/1-AYŞE KAYA.JPG")), original);
    EXPECT_EQ(f.dm->xPersonel()->state(), data::DatasetState::Browse);
    // refresh rereads the row, so the check sees the stored column rather than an edit buffer.
    f.dm->xPersonel()->refresh();
    EXPECT_EQ(f.dm->xPersonel()->asString(QStringLiteral("resim")), added.storedPath);
    EXPECT_EQ(QDir(QStringLiteral("img")).entryList(QDir::Files).size(), 1);

    // the same target again replaces the file
    QImage(50, 50, QImage::Format_RGB32).save(QStringLiteral("ikinci.JPG"), "JPG");
    // Same person and name give the same target path, so the second picture overwrites the first
    // file and no second file appears.
    data::addPhoto(*f.dm, QStringLiteral("ikinci.JPG"), {160, 160});
    EXPECT_EQ(readFile(QStringLiteral("img/1-AYŞE KAYA.JPG")), readFile(QStringLiteral("ikinci.JPG")));

    data::removePhoto(*f.dm);
    EXPECT_FALSE(QFile::exists(QStringLiteral("img/1-AYŞE KAYA.JPG")));
    EXPECT_EQ(f.dm->xPersonel()->asString(QStringLiteral("resim")), QString());
    EXPECT_EQ(f.dm->xPersonel()->state(), data::DatasetState::Browse);
}

TEST(Persons, AFileThatIsNotAPictureChangesNothing)
{
    Fixture f(1);
    const QString before = f.dm->xPersonel()->asString(QStringLiteral("resim"));
    const QStringList imgBefore = QDir(QStringLiteral("img")).entryList(QDir::Files);
    // Three inputs that must fail: a PNG signature followed by junk, an empty file, and a file
    // that does not exist. Each must throw DatabaseError and leave both resim and the img listing
    // unchanged.
    writeFile(QStringLiteral("bozuk.png"), QByteArrayLiteral("\x89PNG\r\n\x1a\n garbage"));
    writeFile(QStringLiteral("bos.jpg"), QByteArray());
    for (const char* file : {"bozuk.png", "bos.jpg", "yok.png"}) {
        SCOPED_TRACE(file);
        EXPECT_THROW(data::addPhoto(*f.dm, QString::fromLatin1(file), {160, 160}), data::DatabaseError);
        EXPECT_EQ(f.dm->xPersonel()->asString(QStringLiteral("resim")), before);
        EXPECT_EQ(QDir(QStringLiteral("img")).entryList(QDir::Files), imgBefore);
    }
}

TEST(Persons, RemovePhotoWhoseFileIsAlreadyGoneStillClearsTheColumn)
{
    Fixture f(1);
    // The photo file is gone before removePhoto, which must still clear the stored column.
    QFile::remove(QStringLiteral("img/1-KİŞİ 1.png"));
    data::removePhoto(*f.dm);
    f.dm->xPersonel()->refresh();
    EXPECT_EQ(f.dm->xPersonel()->asString(QStringLiteral("resim")), QString());
}

namespace {

// A picture file whose bytes tell it apart from the others.
QString pictureFile(const QString& name, int width)
{
    // Each call uses a different width so the two saved files differ in bytes and a swapped copy
    // would show.
    QImage image(width, 10, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    image.save(name, "JPG");
    return name;
}

} // namespace

// Two new people of (nearly) the same name, each given a photo before
// their first save, keep two files; deleting one keeps the other's.
TEST(Persons, SameNamedNewPeopleKeepTheirOwnPhotoFiles)
{
    // People added without a stored key get "img\-" names, so a second person whose cleaned name
    // matches the first one ignoring letter case gets " (2)" added. A trailing dot is stripped
    // before that comparison; a different name gets no suffix.
    const struct {
        const char* first;
        const char* second;
        const char* secondPath;
    } cases[] = {
        {"Deniz Ak", "Deniz Ak", "img\\-Deniz Ak (2).jpg"},
        {"Deniz Ak", "DENIZ AK", "img\\-DENIZ AK (2).jpg"}, // one file where letter case is ignored
        {"Deniz Ak", "Deniz Ak.", "img\\-Deniz Ak (2).jpg"}, // the trailing dot goes from the name
        {"Deniz Ak", "Deniz Ay", "img\\-Deniz Ay.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        Fixture f(0);
        data::Dataset* p = f.dm->xPersonel();
        const QString one = pictureFile(QStringLiteral("bir.jpg"), 30);
        const QString two = pictureFile(QStringLiteral("iki.jpg"), 50);

        p->insert();
        p->setValue(QStringLiteral("ad"), QString::fromUtf8(c.first));
        const auto first = data::addPhoto(*f.dm, one, {160, 160});
        p->insert();
        p->setValue(QStringLiteral("ad"), QString::fromUtf8(c.second));
        const auto second = data::addPhoto(*f.dm, two, {160, 160});

        EXPECT_EQ(first.storedPath, QStringLiteral("img\\-Deniz Ak.jpg"));
        EXPECT_EQ(second.storedPath, QString::fromUtf8(c.secondPath));
        EXPECT_EQ(readFile(data::localPath(first.storedPath)), readFile(one));
        EXPECT_EQ(readFile(data::localPath(second.storedPath)), readFile(two));

        // Row 0 holds the first person's photo. Deleting it must remove only that file, and the
        // row left must still point at the second file.
        p->moveTo(0);
        ASSERT_EQ(p->asString(QStringLiteral("resim")), first.storedPath);
        data::deletePerson(*f.dm);
        EXPECT_FALSE(QFile::exists(data::localPath(first.storedPath)));
        EXPECT_EQ(readFile(data::localPath(second.storedPath)), readFile(two));
        EXPECT_EQ(p->asString(QStringLiteral("resim")), second.storedPath);
    }
}

// A file two rows refer to (as older versions could leave behind) goes
// only with the last row that refers to it.
TEST(Persons, APhotoFileIsDeletedOnlyWithItsLastReference)
{
    Fixture f(3);
    data::Dataset* p = f.dm->xPersonel();
    const QString shared = QStringLiteral("img\\1-KİŞİ 1.png");
    // Rows 1 and 2 are pointed at row 0's file, so three rows share one photo.
    for (int row : {1, 2}) {
        p->moveTo(row);
        p->edit();
        p->setValue(QStringLiteral("resim"), shared);
        p->post();
    }
    p->moveTo(0);
    // Clears row 0's reference only; the file stays because rows 1 and 2 still name it.
    data::removePhoto(*f.dm); // two rows still refer to it
    EXPECT_TRUE(QFile::exists(data::localPath(shared)));
    p->moveTo(1);
    ASSERT_EQ(p->asString(QStringLiteral("ad")), QStringLiteral("KİŞİ 2"));
    data::deletePerson(*f.dm); // one row still refers to it
    EXPECT_TRUE(QFile::exists(data::localPath(shared)));
    // After index 1 ("KİŞİ 2") was deleted, "KİŞİ 3" has moved up to index 1 and now holds the
    // last reference.
    p->moveTo(1);
    ASSERT_EQ(p->asString(QStringLiteral("ad")), QStringLiteral("KİŞİ 3"));
    ASSERT_EQ(p->asString(QStringLiteral("resim")), shared);
    data::deletePerson(*f.dm);
    EXPECT_FALSE(QFile::exists(data::localPath(shared)));
}
