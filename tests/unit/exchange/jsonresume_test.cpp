/*
 * Tests the JSON Resume exchange: exportJsonResume and toJsonResume write a person out,
 * importJsonResume reads a file into a new person, and readPerson reads a person back for
 * comparison. Each test builds a fresh database in a TestDir through the Db helper. Records come
 * from typicalRecord, fullRecord and nameOnlyRecord, and photos from writePhoto. The tests check a
 * round trip, schema validity via an external Python validator, field mapping on export and
 * import, local-only image handling, and the refusal of bad files with a one-line message and no
 * rows written. Import problems that do not stop the import are reported in ImportResult::notes,
 * and fatal ones are thrown as ImportError.
 */
#include "people.h"

#include "data/database.h"
#include "data/schema.h"
#include "exchange/jsonresume.h"
#include "exchange/richplain.h"
#include "testdir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

using namespace sorelta;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // Gives an empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // The ASSERT returns from this helper only; the calling test keeps running.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

int count(data::Database& db, const QString& table)
{
    // The table name is appended as given, so it must be a known table name.
    data::Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM ") + table);
    st.step();
    return st.column(0).toInt();
}

int allRows(data::Database& db)
{
    // Rows in PERSONEL plus every section table, used to show that a refused import adds nothing
    // anywhere.
    int n = count(db, QStringLiteral("PERSONEL"));
    for (const QString& t : exchange::sectionTables())
        n += count(db, t);
    return n;
}

// A row as the comparison sees it, one "column=value" line each:
// descriptions by their plain form.
std::string comparable(const RecordRow& row)
{
    QString out;
    for (auto it = row.begin(); it != row.end(); ++it) {
        // The photo path is skipped here, because an import stores a new file name; the round trip
        // compares the photo's bytes separately.
        if (it.key() == u"resim")
            continue;
        // Descriptions are compared by their plain text, since the round trip may not keep their
        // rich form.
        const QString value = it.key() == u"aciklama" ? exchange::plainText(it.value().toString()) : it.value().toString();
        out += it.key() + u'=' + value + u'\n';
    }
    return out.toStdString();
}

// Members are built in declaration order, so dir exists before the comma expression creates
// datacv.db and then passes that name to the Database constructor.
struct Db {
    TestDir dir;
    data::Database db;
    Db() : db((data::createDatabaseFile(QStringLiteral("datacv.db")), QStringLiteral("datacv.db"))) {}
};

// One round-trip case: a test name, the record maker, and whether to attach a photo.
struct RoundTripCase {
    const char* name;
    PersonRecord (*make)();
    bool photo;
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Export, then import: the new person has the same rows as the old one,
// descriptions in their plain form, and the same photo.
TEST_P(RoundTrip, ImportOfTheExportGivesTheSamePerson)
{
    Db t;
    PersonRecord original = GetParam().make();
    if (GetParam().photo) {
        // Writes a test image and points the record's photoSource at it before the insert.
        writePhoto(t.dir.filePath(QStringLiteral("source.png")));
        original.photoSource = t.dir.filePath(QStringLiteral("source.png"));
    }
    // The person is inserted with the temporary directory as the base for stored files.
    const qint64 id = exchange::insertPerson(t.db, original, t.dir.path()).personId;
    QDir(t.dir.path()).mkpath(QStringLiteral("out"));
    const QString json = t.dir.filePath(QStringLiteral("out/cv.resume.json"));
    exchange::exportJsonResume(t.db, id, t.dir.path(), json);

    // Importing into the same database must create a second person rather than match the first.
    const exchange::ImportResult imported = exchange::importJsonResume(t.db, json, t.dir.path());
    EXPECT_NE(imported.personId, id);
    // No notes means nothing was cut or dropped; on failure the notes are printed one per line.
    EXPECT_TRUE(imported.notes.isEmpty()) << imported.notes.join(u'\n').toStdString();
    const PersonRecord before = exchange::readPerson(t.db, id);
    const PersonRecord after = exchange::readPerson(t.db, imported.personId);
    EXPECT_EQ(comparable(after.person), comparable(before.person));
    for (const QString& table : exchange::sectionTables()) {
        // Section rows are compared in order, table by table, after checking that the counts
        // match.
        const QList<RecordRow> a = before.section(table), b = after.section(table);
        ASSERT_EQ(b.size(), a.size()) << table.toStdString();
        for (qsizetype i = 0; i < a.size(); ++i)
            EXPECT_EQ(comparable(b[i]), comparable(a[i])) << table.toStdString() << "[" << i << "]";
    }
    const QString photoBefore = before.person.value(QStringLiteral("resim")).toString();
    const QString photoAfter = after.person.value(QStringLiteral("resim")).toString();
    if (GetParam().photo) {
        ASSERT_FALSE(photoAfter.isEmpty());
        // The imported photo has a new stored name but the same bytes; stored paths may use
        // backslashes, so they are turned into slashes before being joined to the directory.
        EXPECT_NE(photoAfter, photoBefore);
        EXPECT_EQ(readFile(t.dir.filePath(QString(photoAfter).replace(u'\\', u'/'))),
                  readFile(t.dir.filePath(QString(photoBefore).replace(u'\\', u'/'))));
    } else {
        EXPECT_TRUE(photoAfter.isEmpty());
    }
}

// Three cases; each test instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(People, RoundTrip,
                         ::testing::Values(RoundTripCase{"typical", typicalRecord, true},
                                           RoundTripCase{"full", fullRecord, true},
                                           RoundTripCase{"nameOnly", nameOnlyRecord, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The export validates against the published schema (Debian's
// python3-jsonschema, formats checked too: e-mail and URIs).
TEST(JsonResumeExport, ValidatesAgainstTheSchema)
{
    Db t;
    // All three records go into one database, each exported to its own file named by its person
    // ID.
    for (PersonRecord (*make)() : {typicalRecord, fullRecord, nameOnlyRecord}) {
        const qint64 id = exchange::insertPerson(t.db, make(), t.dir.path()).personId;
        const QString json = t.dir.filePath(QStringLiteral("p%1.json").arg(id));
        exchange::exportJsonResume(t.db, id, t.dir.path(), json);
        QProcess python;
        // Runs the validator script on the schema and the export; a nonzero exit fails the test
        // and shows the script's stderr.
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(SORELTA_FIXTURES_DIR "/jsonresume/validate.py"),
                      QStringLiteral(SORELTA_FIXTURES_DIR "/jsonresume/schema.json"), json});
        // Allows up to 60 seconds for the validator to finish.
        ASSERT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    }
}

TEST(JsonResumeExport, MapsDatesOngoingItemsAndHighlights)
{
    Db t;
    const qint64 id = exchange::insertPerson(t.db, fullRecord(), t.dir.path()).personId;
    // Converts in memory without a base directory, so only the mapping is checked and no file is
    // written.
    const QJsonObject r = exchange::toJsonResume(exchange::readPerson(t.db, id), QString());
    const QJsonArray work = r[QStringLiteral("work")].toArray();
    // Month-precision dates become "YYYY-MM" and year-only ones "YYYY"; an ongoing job has no
    // endDate at all.
    EXPECT_EQ(work[0][QStringLiteral("startDate")].toString(), QStringLiteral("2021-02"));
    EXPECT_FALSE(work[0].toObject().contains(QStringLiteral("endDate"))); // ongoing
    EXPECT_EQ(work[1][QStringLiteral("startDate")].toString(), QStringLiteral("2019"));
    EXPECT_EQ(work[1][QStringLiteral("endDate")].toString(), QStringLiteral("2019-08"));
    EXPECT_EQ(work[0][QStringLiteral("summary")].toString(), QStringLiteral("Ödeme sistemleri ekibi.\nİkinci paragraf, virgüllü"));
    EXPECT_EQ(work[0][QStringLiteral("highlights")].toArray().size(), 2);
    EXPECT_EQ(r[QStringLiteral("skills")][0][QStringLiteral("level")].toString(), QStringLiteral("Uzman"));
    EXPECT_EQ(r[QStringLiteral("languages")][0][QStringLiteral("fluency")].toString(), QStringLiteral("C1"));
    // courses first, then the certificates
    const QJsonArray certificates = r[QStringLiteral("certificates")].toArray();
    ASSERT_EQ(certificates.size(), 2);
    EXPECT_EQ(certificates[0][QStringLiteral("issuer")].toString(), QStringLiteral("CNCF"));
    EXPECT_EQ(certificates[1][QStringLiteral("name")].toString(), QStringLiteral("AWS Solutions Architect"));
    // Fields with no JSON Resume slot are kept under meta.sorelta.personal.
    const QJsonObject ours = r[QStringLiteral("meta")][QStringLiteral("sorelta")].toObject();
    EXPECT_EQ(ours[QStringLiteral("personal")][QStringLiteral("askerlik")].toString(), QStringLiteral("Muaf"));
    EXPECT_EQ(ours[QStringLiteral("personal")][QStringLiteral("site")].toString(), QStringLiteral("www.çağla.dev"));
    EXPECT_EQ(r[QStringLiteral("basics")][QStringLiteral("url")].toString(), QStringLiteral("https://www.xn--ala-1la5z.dev"));
}

// The schema's own sample: every list lands in a section.
TEST(JsonResumeImport, TheSchemaSampleResume)
{
    Db t;
    QStringList notes;
    const QJsonObject sample = exchange::readJsonFile(QStringLiteral(SORELTA_FIXTURES_DIR "/jsonresume/sample.resume.json"));
    const exchange::ImportResult result = exchange::importJsonResume(
        t.db, QStringLiteral(SORELTA_FIXTURES_DIR "/jsonresume/sample.resume.json"), t.dir.path());
    const PersonRecord p = exchange::readPerson(t.db, result.personId);
    EXPECT_EQ(p.person[QStringLiteral("ad")].toString(), QStringLiteral("Richard Hendriks"));
    // The imported person gets "Cv 1" as its SIRA.
    EXPECT_EQ(p.person[QStringLiteral("SIRA")].toString(), QStringLiteral("Cv 1"));
    EXPECT_EQ(p.person[QStringLiteral("il_ilce")].toString(), QStringLiteral("San Francisco"));
    EXPECT_EQ(p.person[QStringLiteral("resim")].toString(), QString());
    ASSERT_EQ(p.section(QStringLiteral("profil")).size(), 1);
    EXPECT_EQ(p.section(QStringLiteral("profil"))[0][QStringLiteral("meslek")].toString(), QStringLiteral("Programmer"));
    // work and volunteering are experience; highlights a list
    const QList<RecordRow> jobs = p.section(QStringLiteral("deneyim"));
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0][QStringLiteral("isveren")].toString(), QStringLiteral("Pied Piper"));
    // The month in the start date is stored by its Turkish name, and the end date by its year.
    EXPECT_EQ(jobs[0][QStringLiteral("basla_ay")].toString(), QStringLiteral("Aralık"));
    EXPECT_EQ(jobs[0][QStringLiteral("bitis_yil")].toString(), QStringLiteral("2014"));
    // The three highlights are kept inside the description, and plainDescription recovers them as
    // a list.
    EXPECT_EQ(exchange::plainDescription(jobs[0][QStringLiteral("aciklama")].toString()).highlights.size(), 3);
    EXPECT_EQ(jobs[1][QStringLiteral("isveren")].toString(), QStringLiteral("CoderDojo"));
    const QList<RecordRow> schools = p.section(QStringLiteral("egitim"));
    ASSERT_EQ(schools.size(), 1);
    EXPECT_EQ(schools[0][QStringLiteral("egitim")].toString(), QStringLiteral("Information Technology (Bachelor)"));
    EXPECT_EQ(p.section(QStringLiteral("t_sertifika")).size(), 1); // the award
    EXPECT_EQ(p.section(QStringLiteral("t_ozel")).size(), 1);      // the project
    EXPECT_EQ(p.section(QStringLiteral("yetenek"))[0][QStringLiteral("seviye")].toString(), QStringLiteral("Uzman"));
    // The skill level also sets yildiz to the image path shown.
    EXPECT_EQ(p.section(QStringLiteral("yetenek"))[0][QStringLiteral("yildiz")].toString(), QStringLiteral("img\\5.png"));
    EXPECT_EQ(p.section(QStringLiteral("dil"))[0][QStringLiteral("seviye")].toString(), QStringLiteral("C2"));
    EXPECT_EQ(p.section(QStringLiteral("referans"))[0][QStringLiteral("iletisim_kisi")].toString(), QStringLiteral("Erlich Bachman"));
    EXPECT_EQ(p.section(QStringLiteral("t_sosyal")).size(), 2);
    // the postal code and the reference text are longer than their columns:
    // cut, and said so
    EXPECT_EQ(p.person[QStringLiteral("posta_kodu")].toString(), QStringLiteral("CA 94"));
    EXPECT_EQ(p.section(QStringLiteral("referans"))[0][QStringLiteral("sirket")].toString().size(), 100);
    // Each cut adds one note naming the field, in the order checked.
    ASSERT_EQ(result.notes.size(), 2) << result.notes.join(u'\n').toStdString();
    EXPECT_TRUE(result.notes[0].contains(QStringLiteral("posta_kodu")));
    EXPECT_TRUE(result.notes[1].contains(QStringLiteral("referans[0] sirket")));
}

// A photo on the web is never fetched; a file: URL and a name next to the
// JSON are copied.
TEST(JsonResumeImport, ImagesAreLocalOnly)
{
    Db t;
    writePhoto(t.dir.filePath(QStringLiteral("me.png")));
    // Each case gives an image value and whether the import stores a photo from it.
    const struct {
        QString image;
        bool taken;
    } cases[] = {
        {QStringLiteral("https://example.com/me.png"), false},
        {QStringLiteral("me.png"), true},
        {QUrl::fromLocalFile(t.dir.filePath(QStringLiteral("me.png"))).toString(), true},
        {QStringLiteral("missing.png"), false},
    };
    // Every case rewrites the same r.json, so a relative name resolves in the directory that holds
    // the JSON.
    for (const auto& c : cases) {
        const QJsonObject r{{QStringLiteral("basics"), QJsonObject{{QStringLiteral("name"), QStringLiteral("A B")},
                                                                  {QStringLiteral("image"), c.image}}}};
        writeFile(t.dir.filePath(QStringLiteral("r.json")), QJsonDocument(r).toJson());
        const auto result = exchange::importJsonResume(t.db, t.dir.filePath(QStringLiteral("r.json")), t.dir.path());
        const QString resim = exchange::readPerson(t.db, result.personId).person[QStringLiteral("resim")].toString();
        EXPECT_EQ(!resim.isEmpty(), c.taken) << c.image.toStdString();
        // A refused image is not fatal: the person is still imported, with one note about the
        // image.
        EXPECT_EQ(result.notes.size(), c.taken ? 0 : 1) << c.image.toStdString();
    }
}

// Hostile files: each gets its sentence naming the place, nothing is
// written.
TEST(JsonResumeImport, HostileFilesAreRefusedWithTheirPlace)
{
    // Inside the outer object, the 65 nested arrays reach 66 levels, past the 64-level limit the
    // message names.
    const QByteArray deep = QByteArray(65, '[') + QByteArray(65, ']');
    // The summary alone is kMaxImportBytes long, so the wrapper pushes the file over the size
    // limit.
    QByteArray huge = "{\"basics\":{\"summary\":\"" + QByteArray(exchange::kMaxImportBytes, 'a') + "\"}}";
    const struct {
        const char* name;
        QByteArray content;
        const char* says;
    } cases[] = {
        {"notJson", "basics: yes", "JSON değil"},
        {"truncated", "{\"basics\": {\"name\": \"A\"", "JSON değil"},
        {"array", "[1, 2]", "JSON nesnesi değil"},
        {"deep", "{\"a\":" + deep + "}", "64 kattan derin"},
        {"huge", huge, "5 MB"},
        {"basicsList", "{\"basics\": []}", "basics: nesne değil."},
        {"nameNumber", "{\"basics\": {\"name\": 5}}", "basics.name: metin değil."},
        {"workObject", "{\"work\": {}}", "work: liste değil."},
        {"workItem", "{\"work\": [{}, 3]}", "work[1]: nesne değil."},
        {"badDate", "{\"work\": [{}, {}, {\"startDate\": \"dün\"}]}", "work[2].startDate: tarih değil"},
        {"badMonth", "{\"education\": [{\"endDate\": \"2020-13\"}]}", "education[0].endDate: tarih değil"},
        {"highlight", "{\"work\": [{\"highlights\": [\"a\", {}]}]}", "work[0].highlights[1]: metin değil."},
        {"profiles", "{\"basics\": {\"profiles\": [\"x\"]}}", "basics.profiles[0]: nesne değil."},
        {"meta", "{\"meta\": {\"sorelta\": {\"personal\": {\"SIRA\": 1}}}}", "meta.sorelta.personal.SIRA: metin değil."},
        {"lateError", "{\"basics\": {\"name\": \"Geç Hata\"}, \"interests\": [{\"keywords\": [1]}]}",
         "interests[0].keywords[0]: metin değil."},
    };
    Db t;
    for (const auto& c : cases) {
        const QString file = t.dir.filePath(QStringLiteral("hostile.json"));
        writeFile(file, c.content);
        const int before = allRows(t.db);
        try {
            exchange::importJsonResume(t.db, file, t.dir.path());
            ADD_FAILURE() << c.name << ": taken";
        } catch (const exchange::ImportError& e) {
            // The message must contain the expected phrase, including the path to the bad value,
            // such as "work[2].startDate".
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << c.name << ": " << e.what();
            // The message must stay on a single line.
            EXPECT_FALSE(e.text().contains(u'\n')) << c.name;
        }
        // No rows are added, even in the lateError case, where valid basics come before the bad
        // field.
        EXPECT_EQ(allRows(t.db), before) << c.name;
    }
    // No image folder is created by any refused import.
    EXPECT_FALSE(QDir(t.dir.filePath(QStringLiteral("img"))).exists());
}

TEST(JsonResumeImport, UnknownFieldsAndNullsAreIgnored)
{
    Db t;
    writeFile(t.dir.filePath(QStringLiteral("r.json")),
              R"({"x-theme": {"a": 1}, "basics": {"name": "Ada", "pronouns": "she", "email": null},
                  "work": [{"name": "Acme", "startDate": "2020-01-15", "endDate": "2021", "foo": [1, 2]}]})");
    const auto result = exchange::importJsonResume(t.db, t.dir.filePath(QStringLiteral("r.json")), t.dir.path());
    const PersonRecord p = exchange::readPerson(t.db, result.personId);
    EXPECT_EQ(p.person[QStringLiteral("ad")].toString(), QStringLiteral("Ada"));
    ASSERT_EQ(p.section(QStringLiteral("deneyim")).size(), 1);
    // The day in "2020-01-15" is dropped and the month becomes "Ocak"; "2021" is stored as the end
    // year, so the job is not marked ongoing in t_devam.
    EXPECT_EQ(p.section(QStringLiteral("deneyim"))[0][QStringLiteral("basla_ay")].toString(), QStringLiteral("Ocak"));
    EXPECT_EQ(p.section(QStringLiteral("deneyim"))[0][QStringLiteral("bitis_yil")].toString(), QStringLiteral("2021"));
    EXPECT_FALSE(p.section(QStringLiteral("deneyim"))[0][QStringLiteral("t_devam")].toBool());
}

} // namespace
