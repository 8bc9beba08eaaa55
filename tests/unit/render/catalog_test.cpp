// The templates the program offers: the built-in ones, then the template
// files of the folder beside the program and of the user's folder, each
// checked; a broken file is named in one line and the others still load.
#include "scopedenv.h"
#include "testdir.h"

#include "data/datamodule.h"
#include "render/loader.h"
#include "render/sampleperson.h"
#include "render/templatecatalog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sorelta;
using namespace sorelta::render;

namespace {

void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(text);
}

// A template of one's own: template 1 with its name and changes.
QByteArray extending(const char* name, const QByteArray& rest = {})
{
    return R"({"format":"sorelta-template 1","extends":"template1","name":")" + QByteArray(name) + "\"" +
           (rest.isEmpty() ? QByteArray() : "," + rest) + "}";
}

QByteArray builtinBytes(int number)
{
    QFile f(builtinTemplatePath(number));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int builtinCount()
{
    int n = 0;
    while (hasBuiltinTemplate(n + 1))
        ++n;
    return n;
}

} // namespace

TEST(TemplateCatalog, BuiltInsFirstThenTheFilesOfBothFoldersByFileName)
{
    TestDir dir;
    const QString program = dir.filePath(QStringLiteral("program/templates"));
    const QString user = dir.filePath(QStringLiteral("user/sorelta/templates"));
    write(program + QStringLiteral("/b.json"), extending("Bee"));
    write(program + QStringLiteral("/C.json"), extending("Cee"));
    write(user + QStringLiteral("/a.json"), extending("Ay"));
    write(user + QStringLiteral("/b.json"), extending("Bee of the user"));
    write(user + QStringLiteral("/notes.txt"), "not a template, not looked at");
    // a copy of a delivered template is the built-in one, not a second tab
    write(user + QStringLiteral("/template2.json"), builtinBytes(2));

    // a missing folder is empty; a folder named twice counts once
    const TemplateCatalog c =
        findTemplates({program, dir.filePath(QStringLiteral("nowhere")), user, user + QStringLiteral("/.")});
    EXPECT_TRUE(c.problems.isEmpty()) << qPrintable(c.problems.join(u'\n'));
    const int builtins = builtinCount();
    ASSERT_EQ(builtins, 5);
    ASSERT_EQ(c.templates.size(), builtins + 4);
    const char* names[] = {"frxReport1", "frxReport2", "frxReport3", "frxReport4", "Sade"};
    for (int i = 0; i < builtins; ++i) {
        // a built-in template's tab shows its number, as it always has
        EXPECT_TRUE(c.templates[i].builtin);
        EXPECT_EQ(c.templates[i].caption, QString::number(i + 1));
        EXPECT_EQ(c.templates[i].source, builtinTemplatePath(i + 1));
        EXPECT_EQ(c.templates[i].name, QLatin1String(names[i]));
    }
    struct Expected {
        const char* caption;
        QString source;
    };
    const Expected files[] = {
        {"Ay", user + QStringLiteral("/a.json")},
        {"Bee", program + QStringLiteral("/b.json")},          // same file name: the program's folder first
        {"Bee of the user", user + QStringLiteral("/b.json")},
        {"Cee", program + QStringLiteral("/C.json")},          // letter case does not sort
    };
    for (int i = 0; i < 4; ++i) {
        const TemplateEntry& e = c.templates[builtins + i];
        EXPECT_FALSE(e.builtin);
        EXPECT_EQ(e.caption, QLatin1String(files[i].caption));
        EXPECT_EQ(e.name, e.caption);
        EXPECT_EQ(e.source, QFileInfo(files[i].source).absoluteFilePath());
    }

    // a changed file under a built-in's name is refused, not silently taken
    write(user + QStringLiteral("/template2.json"), extending("Two of mine"));
    const TemplateCatalog renamed = findTemplates({user});
    ASSERT_EQ(renamed.problems.size(), 1);
    EXPECT_TRUE(renamed.problems[0].startsWith(QStringLiteral("template2.json: "))) << qPrintable(renamed.problems[0]);
    EXPECT_EQ(renamed.templates.size(), builtins + 2); // a.json and b.json of that folder
}

TEST(TemplateCatalog, ABrokenFileIsNamedInOneLineAtStartOrWhenChosenAndTheOthersStillLoad)
{
    TestDir dir;
    const QString folder = dir.filePath(QStringLiteral("templates"));
    struct Case {
        const char* file;
        QByteArray text;
        const char* reason;
    };
    const Case cases[] = {
        {"bad-json.json", R"({"format":"sorelta-template 1","name":)", "bad-json.json: template: "},
        {"kind.json", extending("k", R"("changes":{"M_Egitim":{"kind":"shape"}})"), "unknown object kind \"shape\""},
        {"field.json", extending("f", R"("changes":{"M_Egitim":{"text":["EĞİTİM","[Egitim.\"okul\"]"]}})"),
         "field.json: page Page4 > H_Egitim > M_Egitim.text: no field \"okul\" in \"Egitim\""},
        {"dataset.json", extending("d", R"("changes":{"M_Egitim":{"text":"[Okul.\"ad\"]"}})"), "no dataset \"Okul\""},
        {"picture.json", extending("p", R"("changes":{"Picture1":{"fileLink":"[Personel.\"foto\"]"}})"),
         "Picture1.fileLink: no field \"foto\" in \"Personel\""},
        {"level.json",
         extending("l", R"("preparation":{"levels":[{"dataset":"Yetenek","picture":"Picture3","text":"M_Yetenek_Seviye","fixedColumn":"yildiz9"}]})"),
         "level.json: template.preparation.levels.fixedColumn: no field \"yildiz9\" in \"Yetenek\""},
        {"missing-object.json", extending("m", R"("preparation":{"titles":{"egitim":"M_Yok"}})"),
         "template.preparation.titles.egitim: no object \"M_Yok\""},
        {"unprepared.json",
         R"({"format":"sorelta-template 1","name":"u","paper":{"width":"210mm","height":"297mm","margin":"10mm"},
             "datasets":["Personel"],"pages":[{"name":"P1"}]})",
         "unprepared.json: template: no \"preparation\" block"},
    };
    for (const Case& c : cases)
        write(folder + u'/' + QLatin1String(c.file), c.text);
    // not read into memory at all
    write(folder + QStringLiteral("/huge.json"), QByteArray(5 * 1024 * 1024, ' '));
    // hidden files (an editor's backup) are not offered
    write(folder + QStringLiteral("/.good.json"), "{");
    // the good ones around them; one extends another file of the folder
    write(folder + QStringLiteral("/good.json"), extending("Good"));
    write(folder + QStringLiteral("/zz.json"),
          R"({"format":"sorelta-template 1","extends":"good","name":"Better","changes":{"M_Egitim":{"visible":false}}})");

    // At start only a file's name is read: what keeps it from being read
    // is listed then; any other fault when the template is chosen, with
    // the same line.
    const TemplateCatalog catalog = findTemplates({folder});
    auto entry = [&](const QString& file) {
        return std::find_if(catalog.templates.begin(), catalog.templates.end(),
                            [&](const TemplateEntry& e) { return e.source.endsWith(u'/' + file); });
    };
    ASSERT_NE(entry(QStringLiteral("good.json")), catalog.templates.end());
    ASSERT_NE(entry(QStringLiteral("zz.json")), catalog.templates.end());
    EXPECT_EQ(entry(QStringLiteral("good.json"))->caption, QStringLiteral("Good"));
    EXPECT_EQ(entry(QStringLiteral("zz.json"))->caption, QStringLiteral("Better"));
    EXPECT_EQ(entry(QStringLiteral(".good.json")), catalog.templates.end());
    for (const char* good : {"good.json", "zz.json"}) {
        TemplateEntry e = *entry(QLatin1String(good));
        EXPECT_NO_THROW(describeTemplate(e)) << good;
        EXPECT_TRUE(e.described);
    }
    EXPECT_EQ(entry(QStringLiteral("huge.json")), catalog.templates.end());
    EXPECT_TRUE(std::any_of(catalog.problems.begin(), catalog.problems.end(), [](const QString& p) {
        return p.contains(QStringLiteral("huge.json okunmadı: dosya çok büyük (5.0 MB; en çok 1.0 MB olabilir)"));
    })) << qPrintable(catalog.problems.join(u'\n'));
    ASSERT_EQ(catalog.problems.size(), 2) << qPrintable(catalog.problems.join(u'\n')); // huge and bad-json
    for (const Case& c : cases) {
        const QString file = QLatin1String(c.file);
        QString line;
        if (const auto it = entry(file); it != catalog.templates.end()) {
            TemplateEntry e = *it;
            try {
                describeTemplate(e);
                ADD_FAILURE() << c.file << ": accepted when chosen";
            } catch (const TemplateError& error) {
                line = QString::fromStdString(error.what()).simplified();
            }
        } else {
            const auto p = std::find_if(catalog.problems.begin(), catalog.problems.end(),
                                        [&](const QString& p) { return p.startsWith(file + QStringLiteral(": ")); });
            ASSERT_NE(p, catalog.problems.end()) << c.file;
            line = *p;
        }
        EXPECT_TRUE(line.startsWith(file + QStringLiteral(": "))) << qPrintable(line);
        EXPECT_TRUE(line.contains(QLatin1String(c.reason))) << c.file << ": " << qPrintable(line);
        EXPECT_FALSE(line.contains(u'\n')) << qPrintable(line);
        // the same line when the file is loaded alone
        try {
            loadCheckedTemplate(folder + u'/' + file);
            ADD_FAILURE() << c.file << ": accepted";
        } catch (const TemplateError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()).simplified(), line) << e.what();
        }
    }
}

TEST(TemplateCatalog, TheUserFolderFollowsXdgDataHome)
{
    const QString home = QDir::homePath() + QStringLiteral("/.local/share/sorelta/templates");
    struct Case {
        QByteArray xdg;
        QString folder;
    };
    const Case cases[] = {
        {"/srv/data", QStringLiteral("/srv/data/sorelta/templates")},
        {"/srv/data/", QStringLiteral("/srv/data/sorelta/templates")},
        {"", home},                    // empty: the default
        {"relative/data", home},       // not absolute: ignored
    };
    for (const Case& c : cases) {
        const ScopedEnv env("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(userTemplateFolder(), c.folder) << c.xdg.constData();
    }
    {
        ScopedEnv env("XDG_DATA_HOME", "");
        qunsetenv("XDG_DATA_HOME");
        EXPECT_EQ(userTemplateFolder(), home);
    }
    const ScopedEnv env("XDG_DATA_HOME", "/srv/data");
    // beside the program, in the installation's share folder, the user's
    EXPECT_EQ(templateFolders(QStringLiteral("/usr/bin")),
              QStringList({QStringLiteral("/usr/bin/templates"), QStringLiteral("/usr/share/sorelta/templates"),
                           QStringLiteral("/srv/data/sorelta/templates")}));

    // a file there is found through the default folders
    TestDir dir;
    const ScopedEnv user("XDG_DATA_HOME", dir.path().toLocal8Bit());
    write(dir.filePath(QStringLiteral("sorelta/templates/mine.json")), extending("Benim"));
    const TemplateCatalog c = findTemplates(templateFolders(dir.filePath(QStringLiteral("program"))));
    ASSERT_EQ(c.templates.size(), builtinCount() + 1);
    EXPECT_EQ(c.templates.last().caption, QStringLiteral("Benim"));
}

TEST(TemplateCatalog, TheColoursATemplateTakesComeFromItsPreparation)
{
    struct Row {
        SideColourUse side;
        bool sideText, topColour, topText;
    };
    const Row rows[] = {
        {SideColourUse::LeftColumn, true, false, false},
        {SideColourUse::LeftColumn, true, true, true},
        {SideColourUse::RightColumn, true, true, true},   // template 2 with its column on the right
        {SideColourUse::LeftColumn, true, false, false},
        {SideColourUse::Accent, false, false, false},     // one column: the side colour only in its rules
    };
    const TemplateCatalog c = findTemplates({});
    EXPECT_TRUE(c.problems.isEmpty()) << qPrintable(c.problems.join(u'\n'));
    ASSERT_EQ(c.templates.size(), qsizetype(std::size(rows)));
    for (int i = 0; i < c.templates.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(c.templates[i].side, rows[i].side);
        EXPECT_EQ(c.templates[i].sideText, rows[i].sideText);
        EXPECT_EQ(c.templates[i].topColour, rows[i].topColour);
        EXPECT_EQ(c.templates[i].topText, rows[i].topText);
    }
}

// The sample person is read as the database is: a typo in its file would
// silently print nothing, so every name in it must be a real one.
TEST(SamplePerson, HasRowsInEverySectionUnderRealColumnNames)
{
    const data::ReportData& sample = samplePerson();
    QFile f(QStringLiteral(":/sorelta/templates/sampleperson.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject sets = QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String("datasets")).toObject();
    for (int s = 0; s < data::kSectionCount; ++s) {
        const QString name = data::DataModule::reportName(data::Section(s));
        EXPECT_TRUE(sets.contains(name)) << qPrintable(name);
        EXPECT_GE(sample.rowCount(name), 1) << qPrintable(name);
        EXPECT_EQ(sample.columns(name), data::DataModule::reportColumns(name));
    }
    EXPECT_EQ(sample.rowCount(QStringLiteral("Personel")), 1);
    for (auto it = sets.begin(); it != sets.end(); ++it) {
        const QStringList columns = data::DataModule::reportColumns(it.key());
        EXPECT_FALSE(columns.isEmpty()) << qPrintable(it.key());
        for (const QJsonValue& row : it.value().toArray()) {
            const QJsonObject r = row.toObject();
            for (auto c = r.begin(); c != r.end(); ++c)
                EXPECT_TRUE(columns.contains(c.key())) << qPrintable(it.key() + u'.' + c.key());
        }
    }
    EXPECT_EQ(sample.text(QStringLiteral("personel"), 0, QStringLiteral("AD")), QStringLiteral("ELİF YILDIRIM"));
    EXPECT_EQ(sample.text(QStringLiteral("Dil"), 1, QStringLiteral("yildiz")), QStringLiteral("img\\4.png"));
    EXPECT_EQ(sample.text(QStringLiteral("Dil"), 9, QStringLiteral("dil")), QString());
}
