// sorelta-export run as a process, in a folder of its own with its own
// datacv.db and img/.
#include "filesizelimit.h"
#include "testdir.h"

#include "data/database.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace sorelta;

namespace {

// Holds one run's exit code and its stderr text. The code stays -1 when the process crashed, so a
// check against 0 or 1 fails instead of matching a meaningless code.
struct Result {
    int code = -1;
    QString err;
};

// Runs the built exporter and waits for it to finish. No working folder is set, so the child
// starts in the test's current folder, and relative names such as datacv.db and cv.pdf in the
// arguments resolve where makeDatabase wrote and where the checks read.
Result exportCv(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SORELTA_EXPORT_EXE), args);
    p.waitForFinished(60000);
    // After a crash exitCode() carries no meaning, so only a normal exit reports it. Only stderr
    // is kept, since every expected message is checked there.
    return Result{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                  QString::fromUtf8(p.readAllStandardError())};
}

// Two people; the second has languages, references and a settings-driven
// birth date.
void makeDatabase(const QString& path)
{
    // The schema must exist before the inserts, because exec runs them against the tables that
    // createDatabaseFile made.
    data::createDatabaseFile(path);
    data::Database db(path);
    // The C++ literal 'img\\5.png' stores img\5.png with a backslash; the layout tests expect the
    // exported picture path as img/5.png. Person 1 leaves the gender empty, while person 2 is
    // 'Kadın', which the settings test relies on to hide military service.
    db.exec(QStringLiteral(
        "INSERT INTO PERSONEL (SabitID, ad, telefon, d_tarihi, cinsiyet) VALUES (1, 'BİRİNCİ KİŞİ', '0532', '1.1.1990', '');"
        "INSERT INTO PERSONEL (SabitID, ad, telefon, d_tarihi, cinsiyet, askerlik) VALUES (2, 'İKİNCİ KİŞİ', '0533', '2.2.1992', 'Kadın', 'Yok');"
        "INSERT INTO dil (ID, dil, seviye, yildiz) VALUES (2, 'Türkçe', 'Ana dil', 'img\\5.png');"
        "INSERT INTO referans (ID, iletisim_kisi) VALUES (2, 'Mehmet Öztürk');"
        "INSERT INTO egitim (ID, egitim) VALUES (2, 'Lise');"));
}

// Each Qt JSON accessor gives an empty value on a missing key or a wrong type, so a missing file
// or bad JSON ends as an empty array. Later lookups then fail as mismatches instead of crashing.
QJsonArray items(const QString& json, int sheet = 0)
{
    QFile f(json);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String("sheets")).toArray()
        .at(sheet).toObject().value(QLatin1String("items")).toArray();
}

// Returns the first item whose name matches exactly, else an empty object, whose value() calls
// then give empty strings, false and 0.
QJsonObject item(const QJsonArray& list, const QString& name)
{
    for (const QJsonValue& v : list)
        if (v.toObject().value(QLatin1String("name")).toString() == name)
            return v.toObject();
    return {};
}

// Works because a matched item always holds at least its name key, so it is never an empty object.
bool hasItem(const QJsonArray& list, const QString& name)
{
    return !item(list, name).isEmpty();
}

} // namespace

TEST(Export, WritesEachFormatFromTheOutputName)
{
    TestDir dir;
    // There is no --db, so every run here must find datacv.db in the current folder.
    makeDatabase(QStringLiteral("datacv.db"));

    Result r = exportCv({QStringLiteral("cv.pdf")});
    EXPECT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.err.isEmpty()) << qPrintable(r.err);
    QFile pdf(QStringLiteral("cv.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The file must begin with the PDF 1.7 header; reading 8 bytes is enough for the whole
    // "%PDF-1.7" marker.
    EXPECT_TRUE(pdf.read(8).startsWith("%PDF-1.7"));

    r = exportCv({QStringLiteral("cv.docx")});
    EXPECT_EQ(r.code, 0) << qPrintable(r.err);
    QFile docx(QStringLiteral("cv.docx"));
    ASSERT_TRUE(docx.open(QIODevice::ReadOnly));
    // A .docx is a zip package, so its first two bytes are the zip signature "PK".
    EXPECT_TRUE(docx.read(2) == "PK");

    r = exportCv({QStringLiteral("cv.png")});
    EXPECT_EQ(r.code, 0) << qPrintable(r.err);
    // An image export writes one file per sheet with a number after the base name, so cv.png
    // becomes cv-1.png and no file named cv.png appears.
    EXPECT_TRUE(QFile::exists(QStringLiteral("cv-1.png")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("cv.png")));

    // the first person by default; positions in mm from the paper's corner
    r = exportCv({QStringLiteral("cv.json")});
    // ASSERT stops the test here, so the JSON checks never read a file that a failed export did
    // not write.
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    const QJsonArray list = items(QStringLiteral("cv.json"));
    const QJsonObject name = item(list, QStringLiteral("Personelad"));
    EXPECT_EQ(name.value(QLatin1String("text")).toString(), QStringLiteral("BİRİNCİ KİŞİ"));
    // Coordinates are in millimetres from the paper's corner: the name is expected 65 mm across
    // and 10 mm down.
    EXPECT_NEAR(name.value(QLatin1String("x_mm")).toDouble(), 65.0, 0.01);
    EXPECT_NEAR(name.value(QLatin1String("y_mm")).toDouble(), 10.0, 0.01);
    EXPECT_TRUE(name.value(QLatin1String("bold")).toBool());
    EXPECT_EQ(name.value(QLatin1String("font_pt")).toDouble(), 14.0);
    EXPECT_EQ(name.value(QLatin1String("color")).toString(), QStringLiteral("#000000"));
    const QJsonObject side = item(list, QStringLiteral("M_RenkSol"));
    EXPECT_EQ(side.value(QLatin1String("fill")).toString(), QStringLiteral("#008080"));
    // The side colour block must be the first item in the sheet's list, ahead of every text.
    EXPECT_EQ(list.first().toObject().value(QLatin1String("name")).toString(), QStringLiteral("M_RenkSol"));
    // the optional birth date is off without a settings file
    EXPECT_FALSE(item(list, QStringLiteral("M_Kisisel")).value(QLatin1String("text")).toString().contains(QStringLiteral("1.1.1990")));
}

TEST(Export, OptionsSettingsAndPersonReachTheCv)
{
    TestDir dir;
    makeDatabase(QStringLiteral("datacv.db"));
    // The level picture is put in place so that its absence further down comes from graph style 2,
    // not from a missing file.
    QDir().mkpath(QStringLiteral("img"));
    QFile::copy(QStringLiteral(SORELTA_SOURCE_DIR "/resources/img/5.png"), QStringLiteral("img/5.png"));
    {
        QFile set(QStringLiteral("set.cv"));
        ASSERT_TRUE(set.open(QIODevice::WriteOnly));
        // The settings are written with CRLF line ends. The [Chk] switches hold the states the
        // checks below expect, and [Btn] 6 replaces the language title with "YABANCI DİLLER".
        set.write("[Chk]\r\nKssl1=0x1\r\nKssl6=1\r\nTabS3=0\r\nTabS8_=1\r\n[Other]\r\n6=x\r\n[Btn]\r\n6=YABANCI DİLLER\r\n");
    }
    // --format layout forces the JSON layout even though the name ends in .txt; without it a .txt
    // output fails with a message naming --format.
    const Result r = exportCv({QStringLiteral("--db"), QStringLiteral("datacv.db"), QStringLiteral("--person"), QStringLiteral("2"),
                               QStringLiteral("--settings"), QStringLiteral("set.cv"), QStringLiteral("--side-color"),
                               QStringLiteral("#112233"), QStringLiteral("--side-text-color"), QStringLiteral("#445566"),
                               QStringLiteral("--graph-style"), QStringLiteral("2"), QStringLiteral("--format"),
                               QStringLiteral("layout"), QStringLiteral("out.txt")});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    const QJsonArray list = items(QStringLiteral("out.txt"));
    EXPECT_EQ(item(list, QStringLiteral("Personelad")).value(QLatin1String("text")).toString(), QStringLiteral("İKİNCİ KİŞİ"));
    // The option replaces the default side fill of #008080.
    EXPECT_EQ(item(list, QStringLiteral("M_RenkSol")).value(QLatin1String("fill")).toString(), QStringLiteral("#112233"));
    const QJsonObject title = item(list, QStringLiteral("M_Dil"));
    EXPECT_EQ(title.value(QLatin1String("text")).toString(), QStringLiteral("YABANCI DİLLER"));
    EXPECT_EQ(title.value(QLatin1String("color")).toString(), QStringLiteral("#445566"));
    EXPECT_EQ(item(list, QStringLiteral("M_Dil_Seviye")).value(QLatin1String("text")).toString(), QStringLiteral("Ana dil"));
    // With graph style 2 the level shows as text ("Ana dil") and no picture item is laid out.
    EXPECT_FALSE(hasItem(list, QStringLiteral("Picture2")));
    // education hidden, references on request
    EXPECT_FALSE(hasItem(list, QStringLiteral("M_Egitim")));
    EXPECT_TRUE(hasItem(list, QStringLiteral("Memo13")));
    EXPECT_FALSE(hasItem(list, QStringLiteral("Memo25")));
    // birth date switched on; military service not, as the person is "Kadın"
    const QString block = item(list, QStringLiteral("M_Kisisel")).value(QLatin1String("text")).toString();
    // The stored birth date must follow its label on the next line of the personal block.
    EXPECT_TRUE(block.contains(QStringLiteral("Doğum Tarihi\n2.2.1992"))) << qPrintable(block);
    EXPECT_FALSE(block.contains(QStringLiteral("Askerlik")));

    // an older settings file in code page 1254; a quoted value; the first
    // of two sections of one name counts
    {
        QFile set(QStringLiteral("old.cv"));
        ASSERT_TRUE(set.open(QIODevice::WriteOnly));
        // The bytes are not UTF-8. The value carries quotes and outer spaces, and [BTN] and the
        // later [Btn] count as one section, so only the first section's 6 applies and 6=X is
        // ignored.
        set.write("[BTN]\r\n6= \"D\xDDLLER \xDE\xD0\" \r\n3=E\xD0\xDDT\xDDM\r\n[Btn]\r\n6=X\r\n");
    }
    // No --db or graph style is given, so datacv.db is found in the current folder again and the
    // defaults apply.
    const Result old = exportCv({QStringLiteral("--settings"), QStringLiteral("old.cv"), QStringLiteral("--person"),
                                 QStringLiteral("2"), QStringLiteral("old.json")});
    ASSERT_EQ(old.code, 0) << qPrintable(old.err);
    const QJsonArray oldList = items(QStringLiteral("old.json"));
    // The quotes and the outer spaces are gone while the inner space stays.
    EXPECT_EQ(item(oldList, QStringLiteral("M_Dil")).value(QLatin1String("text")).toString(), QStringLiteral("DİLLER ŞĞ"));
    EXPECT_EQ(item(oldList, QStringLiteral("M_Egitim")).value(QLatin1String("text")).toString(), QStringLiteral("EĞİTİM"));
}

TEST(Export, FailuresExitOneWithOneLineAndNoFile)
{
    TestDir dir;
    makeDatabase(QStringLiteral("datacv.db"));
    QFile::copy(QStringLiteral("datacv.db"), QStringLiteral("other.db"));
    struct Case {
        QStringList args;
        const char* reason;
        const char* output;
    };
    // Each case gives the arguments, a text the stderr message must contain, and an output file
    // that must not be left behind.
    const Case cases[] = {
        {{QStringLiteral("no/such/folder/cv.pdf")}, "does not exist", "no/such/folder/cv.pdf"},
        {{QStringLiteral("no/such/folder/cv.docx")}, "does not exist", "no/such/folder/cv.docx"},
        {{QStringLiteral("--template"), QStringLiteral("9"), QStringLiteral("cv.pdf")}, "1 to 5", "cv.pdf"},
        {{QStringLiteral("--person"), QStringLiteral("99"), QStringLiteral("cv.pdf")}, "SabitID 99", "cv.pdf"},
        {{QStringLiteral("--db"), QStringLiteral("nothere.db"), QStringLiteral("cv.pdf")}, "nothere.db", "cv.pdf"},
        {{QStringLiteral("--side-color"), QStringLiteral("teal"), QStringLiteral("cv.pdf")}, "#RRGGBB", "cv.pdf"},
        {{QStringLiteral("--graph-style"), QStringLiteral("3"), QStringLiteral("cv.pdf")}, "0 to 2", "cv.pdf"},
        {{QStringLiteral("cv.txt")}, "--format", "cv.txt"},
        {{QStringLiteral("--settings"), QStringLiteral("none.cv"), QStringLiteral("cv.pdf")}, "none.cv", "cv.pdf"},
        {{QStringLiteral("--bogus"), QStringLiteral("1"), QStringLiteral("cv.pdf")}, "--bogus", "cv.pdf"},
        {{QStringLiteral("--language"), QStringLiteral("de"), QStringLiteral("cv.pdf")}, "tr, en", "cv.pdf"},
        {{}, "OUTPUT", ""},
    };
    for (const Case& c : cases) {
        const Result r = exportCv(c.args);
        EXPECT_EQ(r.code, 1) << qPrintable(c.args.join(u' '));
        EXPECT_TRUE(r.err.contains(QLatin1String(c.reason))) << qPrintable(r.err);
        // Exactly one newline means the failure is reported as a single line.
        EXPECT_EQ(r.err.count(u'\n'), 1) << qPrintable(r.err);
        // The case without arguments has an empty output name, and its first character is the
        // terminator, so the file check is skipped.
        if (*c.output) {
            EXPECT_FALSE(QFile::exists(QLatin1String(c.output))) << c.output;
        }
    }
    // a CV past the layout's sheet limit is not written: five descriptions
    // of 10,000 lines each
    {
        data::Database db(QStringLiteral("datacv.db"));
        // The CTE counts i from 1 to 5, giving five experience rows for person 3.
        // hex(zeroblob(10000)) yields 20000 '0' characters, that is 10000 "00" pairs; replace
        // turns each pair into 'x' and a newline, giving 10000 lines per description.
        db.exec(QStringLiteral(
            "INSERT INTO PERSONEL (SabitID, ad) VALUES (3, 'UZUN KİŞİ');"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
            "INSERT INTO deneyim (ID, gorev, aciklama) "
            "SELECT 3, 'Görev ' || i, replace(hex(zeroblob(10000)), '00', 'x' || char(10)) FROM n;"));
    }
    // Both paged formats must stop at the sheet limit before writing, with the same one-line
    // reason.
    for (const char* output : {"long.pdf", "long.docx"}) {
        const Result r = exportCv({QStringLiteral("--person"), QStringLiteral("3"), QLatin1String(output)});
        EXPECT_EQ(r.code, 1) << output;
        EXPECT_TRUE(r.err.contains(QLatin1String("longer than 500 sheets"))) << qPrintable(r.err);
        EXPECT_EQ(r.err.count(u'\n'), 1) << qPrintable(r.err);
        EXPECT_FALSE(QFile::exists(QLatin1String(output))) << output;
    }
    // a database without the tables fails without leaving a file
    QFile(QStringLiteral("empty.db")).open(QIODevice::WriteOnly);
    const Result r = exportCv({QStringLiteral("--db"), QStringLiteral("empty.db"), QStringLiteral("cv.pdf")});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(QFile::exists(QStringLiteral("cv.pdf")));
    // filter matches ".pdf" anywhere in a name, so this also catches a side file such as a partly
    // written copy.
    EXPECT_TRUE(QDir().entryList(QDir::Files).filter(QStringLiteral(".pdf")).isEmpty());
}

// --language, else the person's stored choice, else Turkish; a file from
// before the stored language is read as it is and not changed.
TEST(Export, LanguageFromTheOptionElseTheStoredChoice)
{
    TestDir dir;
    makeDatabase(QStringLiteral("datacv.db"));
    // Exports person 2 with graph style 2, so the level is text, and joins the language title and
    // level with '|', e.g. "DİLLER|Ana dil".
    const auto exportAs = [](const QStringList& extra) {
        const Result r = exportCv(QStringList{QStringLiteral("--person"), QStringLiteral("2"), QStringLiteral("--graph-style"),
                                              QStringLiteral("2")} + extra + QStringList{QStringLiteral("cv.json")});
        EXPECT_EQ(r.code, 0) << qPrintable(r.err);
        const QJsonArray list = items(QStringLiteral("cv.json"));
        return item(list, QStringLiteral("M_Dil")).value(QLatin1String("text")).toString() + u'|'
            + item(list, QStringLiteral("M_Dil_Seviye")).value(QLatin1String("text")).toString();
    };
    const QString turkish = QStringLiteral("DİLLER|Ana dil");
    const QString english = QStringLiteral("LANGUAGES|Native");
    // With neither the option nor a stored choice, the output is Turkish.
    EXPECT_EQ(exportAs({}), turkish);
    EXPECT_EQ(exportAs({QStringLiteral("--language"), QStringLiteral("en")}), english);
    {
        data::Database db(QStringLiteral("datacv.db"));
        // Stores person 2's language choice in tasarim under the person's ID.
        db.exec(QStringLiteral("INSERT INTO tasarim (ID, dil) VALUES (2, 'en')"));
    }
    EXPECT_EQ(exportAs({}), english);
    // The option overrides the stored choice.
    EXPECT_EQ(exportAs({QStringLiteral("--language"), QStringLiteral("tr")}), turkish);

    // Reads the CREATE statement SQLite keeps for tasarim, or an empty string when the table is
    // absent, so any change to the table shows as a different text.
    const auto schema = [] {
        data::Database db(QStringLiteral("datacv.db"));
        data::Statement st = db.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'tasarim'"));
        return st.step() ? st.column(0).toString() : QString();
    };
    {
        data::Database db(QStringLiteral("datacv.db"));
        // The table is rebuilt without the dil column, so person 2 has a design row but no stored
        // language.
        db.exec(QStringLiteral("DROP TABLE tasarim"));
        db.exec(QStringLiteral("CREATE TABLE tasarim (ID INTEGER PRIMARY KEY, sablon TEXT, sol_renk VARCHAR(9), "
                               "sol_yazi VARCHAR(9), ust_renk VARCHAR(9), ust_yazi VARCHAR(9), grafik VARCHAR(20), "
                               "resim_tipi VARCHAR(10), cikti INTEGER)"));
        // The row exists with cikti set to 0, so only the missing column decides the language.
        db.exec(QStringLiteral("INSERT INTO tasarim (ID, cikti) VALUES (2, 0)"));
    }
    const QString before = schema();
    EXPECT_EQ(exportAs({}), turkish);
    // The export must read this table as it is: its CREATE text stays the same, so no column was
    // added.
    EXPECT_EQ(schema(), before);
}

TEST(Export, TemplateFilesAreCheckedAndUsed)
{
    TestDir dir;
    makeDatabase(QStringLiteral("datacv.db"));
    // ASSERT_TRUE inside a lambda needs the lambda to return void, which this one does; on failure
    // it returns early without writing.
    auto write = [](const QString& name, const QByteArray& text) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // a template of one's own: template 1 with a larger education title
    write(QStringLiteral("mine.json"), R"({"format":"sorelta-template 1","extends":"template1","name":"Benim",
        "changes":{"M_Egitim":{"font":{"size":"16pt","bold":true}}}})");
    // The JSON is cut off, so the message must start with the file name and "template:".
    write(QStringLiteral("broken.json"), R"({"format":"sorelta-template 1","name":"x",)");
    // Without extends, the template lists its own paper, datasets and pages; the expected reason
    // mentions preparation.
    write(QStringLiteral("unprepared.json"),
          R"({"format":"sorelta-template 1","name":"x","paper":{"width":"210mm","height":"297mm","margin":"10mm"},
              "datasets":["Personel"],"pages":[{"name":"P1"}]})");
    // Changes an item name that template1 lacks; the message is expected to name it in lower case,
    // "m_profiel".
    write(QStringLiteral("wrongname.json"), R"({"format":"sorelta-template 1","extends":"template1","name":"x",
        "changes":{"M_Profiel":{"visible":false}}})");

    // --check-template only validates: a good file exits 0 and prints nothing.
    const Result ok = exportCv({QStringLiteral("--check-template"), QStringLiteral("mine.json")});
    EXPECT_EQ(ok.code, 0) << qPrintable(ok.err);
    EXPECT_TRUE(ok.err.isEmpty()) << qPrintable(ok.err);

    struct Case {
        const char* file;
        const char* reason;
    };
    // missing.json is never written, so the message must name the absent file.
    for (const Case& c : {Case{"broken.json", "broken.json: template:"}, Case{"unprepared.json", "preparation"},
                          Case{"wrongname.json", "m_profiel"}, Case{"missing.json", "missing.json"}}) {
        const Result r = exportCv({QStringLiteral("--check-template"), QLatin1String(c.file)});
        EXPECT_EQ(r.code, 1) << c.file;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.reason))) << qPrintable(r.err);
        EXPECT_EQ(r.err.count(u'\n'), 1) << qPrintable(r.err);
    }

    // A template path works like a number, and the larger education title reaches the layout at 16
    // pt.
    const Result made = exportCv({QStringLiteral("--person"), QStringLiteral("2"), QStringLiteral("--template"),
                                  QStringLiteral("mine.json"), QStringLiteral("--format"), QStringLiteral("layout"),
                                  QStringLiteral("cv.json")});
    ASSERT_EQ(made.code, 0) << qPrintable(made.err);
    const QJsonObject title = item(items(QStringLiteral("cv.json")), QStringLiteral("M_Egitim"));
    EXPECT_EQ(title.value(QLatin1String("font_pt")).toDouble(), 16.0);
    // A template that fails to load leaves no PDF.
    const Result bad = exportCv({QStringLiteral("--template"), QStringLiteral("broken.json"), QStringLiteral("cv.pdf")});
    EXPECT_EQ(bad.code, 1);
    EXPECT_FALSE(QFile::exists(QStringLiteral("cv.pdf")));
}

// A number counts the templates as the design page lists them: the
// built-in ones, then the files of the user's folder by file name. A file
// that cannot be used is named on stderr and the others still count.
TEST(Export, NumbersCountTheUsersTemplateFilesAfterTheBuiltInOnes)
{
    TestDir dir;
    makeDatabase(QStringLiteral("datacv.db"));
    // The folder matches XDG_DATA_HOME set below, followed by /sorelta/templates.
    const QString folder = dir.filePath(QStringLiteral("data/sorelta/templates"));
    QDir().mkpath(folder);
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(QStringLiteral("mine.json"), R"({"format":"sorelta-template 1","extends":"template1","name":"Benim",
        "changes":{"M_Egitim":{"font":{"size":"16pt","bold":true}}}})");
    // This file parses, but its text asks for a field that Egitim lacks, which is only found when
    // the template is used.
    write(QStringLiteral("broken.json"), R"({"format":"sorelta-template 1","extends":"template1","name":"x",
        "changes":{"M_Egitim":{"text":"[Egitim.\"okul\"]"}}})");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));

    // only a file's name is read to number it: a broken one keeps its
    // number (as its tab on the design page does) and fails when used
    const QString broken = QStringLiteral("broken.json: page Page4 > H_Egitim > M_Egitim.text: no field \"okul\" in \"Egitim\"");
    // Files are numbered after the five built-in templates in file-name order: broken.json sorts
    // before mine.json, so 5 + 1 = 6 is the broken one and 7 is mine.json.
    const Result sixth = exportCv({QStringLiteral("--person"), QStringLiteral("2"), QStringLiteral("--template"), QStringLiteral("6"),
                                   QStringLiteral("sixth.json")}, env);
    EXPECT_EQ(sixth.code, 1) << qPrintable(sixth.err);
    EXPECT_TRUE(sixth.err.contains(broken)) << qPrintable(sixth.err);
    EXPECT_FALSE(QFile::exists(QStringLiteral("sixth.json")));
    const Result six = exportCv({QStringLiteral("--person"), QStringLiteral("2"), QStringLiteral("--template"), QStringLiteral("7"),
                                 QStringLiteral("six.json")}, env);
    ASSERT_EQ(six.code, 0) << qPrintable(six.err);
    // stderr stays empty even with broken.json in the folder, since numbering reads only file
    // names.
    EXPECT_TRUE(six.err.isEmpty()) << qPrintable(six.err);
    EXPECT_EQ(item(items(QStringLiteral("six.json")), QStringLiteral("M_Egitim")).value(QLatin1String("font_pt")).toDouble(),
              16.0);

    // 1 to 5 stay the built-in templates
    const Result five = exportCv({QStringLiteral("--person"), QStringLiteral("2"), QStringLiteral("--template"), QStringLiteral("5"),
                                  QStringLiteral("five.json")}, env);
    ASSERT_EQ(five.code, 0) << qPrintable(five.err);
    const QJsonObject title = item(items(QStringLiteral("five.json")), QStringLiteral("M_Egitim"));
    EXPECT_EQ(title.value(QLatin1String("text")).toString(), QStringLiteral("EĞİTİMLER"));
    EXPECT_NE(title.value(QLatin1String("font_pt")).toDouble(), 16.0);
    // template 5 is the single column: no side column
    EXPECT_FALSE(hasItem(items(QStringLiteral("five.json")), QStringLiteral("M_RenkSol")));
    EXPECT_TRUE(hasItem(items(QStringLiteral("six.json")), QStringLiteral("M_RenkSol")));

    // With two user files the valid range grows to 1 to 7, and the message names it.
    const Result seven = exportCv({QStringLiteral("--template"), QStringLiteral("8"), QStringLiteral("seven.pdf")}, env);
    EXPECT_EQ(seven.code, 1);
    EXPECT_TRUE(seven.err.contains(QStringLiteral("1 to 7"))) << qPrintable(seven.err);
    EXPECT_FALSE(QFile::exists(QStringLiteral("seven.pdf")));

    // Checking by full path gives the same reason as using the number, with the tool's
    // "sorelta-export: " prefix.
    const Result check = exportCv({QStringLiteral("--check-template"), folder + QStringLiteral("/broken.json")}, env);
    EXPECT_EQ(check.code, 1);
    EXPECT_EQ(check.err.trimmed(), QStringLiteral("sorelta-export: ") + broken);
}

// The disk fills up while the file is written: exit 1 with the reason, and
// the file of an earlier export keeps its bytes. The limit is inherited by
// the exporter's process.
TEST(Export, AFullDiskExitsOneAndKeepsTheEarlierFile)
{
    TestDir dir;
    makeDatabase(QStringLiteral("datacv.db"));
    // Each pair holds the requested output and the file actually written; the image export writes
    // cv-1.png.
    const char* outputs[][2] = {
        {"cv.pdf", "cv.pdf"}, {"cv.docx", "cv.docx"}, {"cv.png", "cv-1.png"}, {"cv.json", "cv.json"},
    };
    for (const auto& o : outputs) {
        const QString written = QLatin1String(o[1]);
        // The earlier export's content is unique per file, so a partial overwrite would show up as
        // a mismatch.
        const QByteArray earlier = "the earlier export of " + written.toUtf8();
        {
            QFile f(written);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        Result r;
        {
            // The limit lasts only for this scope, so the earlier file was written before it and
            // is read back after it is lifted.
            const FileSizeLimit full(1024);
            r = exportCv({QLatin1String(o[0])});
        }
        EXPECT_EQ(r.code, 1) << o[0];
        // The message must name the file actually written, e.g. cv-1.png for an image export.
        EXPECT_TRUE(r.err.contains(written)) << qPrintable(r.err);
        EXPECT_EQ(r.err.count(u'\n'), 1) << qPrintable(r.err);
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The earlier bytes must survive unchanged, so the failed export may not truncate or
        // partly replace the target.
        EXPECT_EQ(f.readAll(), earlier) << o[0];
    }
    // Five files means the failed exports left no temporary or partial files behind.
    EXPECT_EQ(QDir().entryList(QDir::Files).size(), 5); // the database and the four earlier files
}
