/*
 * Finds, loads and checks report templates. findTemplates gathers the built-in templates, loading
 * and describing each one, then the *.json entries of the template folders, of which only the name
 * is read. describeTemplate and loadCheckedTemplate load a single template later and run
 * checkTemplate, which tests every field reference against the data module's report columns. Each
 * failure is a TemplateError whose message is prefixed with a place. In the catalogue it becomes
 * one problem line, and the search goes on.
 */
#include "render/templatecatalog.h"

#include "data/datalocation.h"
#include "data/datamodule.h"
#include "data/inputfile.h"
#include "render/expression.h"
#include "render/loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace sorelta::render {

namespace {

[[noreturn]] void fail(const QString& where, const QString& what)
{
    throw TemplateError((where + QStringLiteral(": ") + what).toStdString());
}

void checkReference(const QString& dataset, const QString& field, const QString& where)
{
    // An empty column list is taken to mean the dataset does not exist.
    const QStringList columns = data::DataModule::reportColumns(dataset);
    if (columns.isEmpty())
        fail(where, QStringLiteral("no dataset \"%1\"").arg(dataset));
    if (!columns.contains(field, Qt::CaseInsensitive))
        fail(where, QStringLiteral("no field \"%1\" in \"%2\"").arg(field, dataset));
}

void checkText(const QString& text, const QString& where)
{
    // Only field segments are checked; literal text always passes.
    for (const TextSegment& s : splitExpressions(text)) {
        if (s.isField)
            checkReference(s.dataset, s.field, where);
    }
}

void checkObject(const ReportObject& o, const QString& parent)
{
    // Places read like "page P > band B > object O", so an error shows where the object sits.
    const QString where = parent + QStringLiteral(" > ") + o.name;
    // Only memo and rich-text texts and picture file links are checked; other kinds pass as they
    // are.
    if (o.kind == ObjectKind::Memo || o.kind == ObjectKind::RichText)
        checkText(o.joinedText(), where + QStringLiteral(".text"));
    if (o.kind == ObjectKind::Picture)
        checkText(o.fileLink, where + QStringLiteral(".fileLink"));
}

// Whether a side background lies on the right half of the sheet, with the
// geometry the preparation gives it.
bool onTheRight(const Template& t, const TemplatePreparation::Background& bg)
{
    const Component* o = t.findObject(bg.object);
    if (!o)
        return false;
    // Geometry given in the preparation overrides the object's own rectangle.
    const double left = bg.left.value_or(o->rect.x());
    const double width = bg.width.value_or(o->rect.width());
    // Example: left 500 and width 200 put the centre at 600; with a content width of 1000 that is
    // past 500, so the background counts as on the right.
    return left + width / 2 > t.contentRect().width() / 2;
}

TemplateEntry describe(const Template& t)
{
    const TemplatePreparation& p = t.preparation;
    TemplateEntry e;
    e.name = t.name;
    // Accent lines, or any level tinted side-on-white, make the side colour show as accents.
    bool sideOnWhite = !p.accentLines.isEmpty();
    bool sideText = !p.sideText.isEmpty();
    for (const TemplatePreparation::Level& l : p.levels) {
        sideOnWhite |= l.tint == TemplatePreparation::Level::Tint::SideOnWhite;
        sideText |= l.tint == TemplatePreparation::Level::Tint::SideText;
    }
    // A side background object takes precedence over accents; with neither, side stays None.
    if (!p.side.object.isEmpty())
        e.side = onTheRight(t, p.side) ? SideColourUse::RightColumn : SideColourUse::LeftColumn;
    else if (sideOnWhite)
        e.side = SideColourUse::Accent;
    e.sideText = sideText;
    e.topColour = !p.top.object.isEmpty();
    e.topText = !p.topText.isEmpty();
    return e;
}

struct FoundFile {
    QString fileName;
    QString path;
};

QVector<FoundFile> templateFiles(const QStringList& folders)
{
    QVector<FoundFile> files;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // The canonical path is the duplicate key, so a folder named twice, or reached through a
        // symlink, is scanned once.
        const QString key = QFileInfo(folder).canonicalFilePath();
        // An empty entry is skipped, as QDir would otherwise read it as the current directory.
        if (folder.isEmpty() || !dir.exists() || seen.contains(key))
            continue;
        seen.insert(key);
        // hidden files (an editor's lock and backup files) are not offered;
        // whatever else bears a template's name is, so that a folder, a
        // FIFO or a device there is named rather than skipped in silence
        const QFileInfoList entries = dir.entryInfoList({QStringLiteral("*.json")},
                                                        QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot,
                                                        QDir::Name);
        for (const QFileInfo& f : entries)
            files.append({f.fileName(), f.absoluteFilePath()});
    }
    // The sort is stable, so files whose names tie ignoring case keep folder order; within a
    // folder QDir::Name has already ordered them.
    std::stable_sort(files.begin(), files.end(), [](const FoundFile& a, const FoundFile& b) {
        return a.fileName.compare(b.fileName, Qt::CaseInsensitive) < 0;
    });
    return files;
}

QByteArray readAll(const QString& path)
{
    // The bytes are used only to compare a file with a built-in template.
    return data::readInputFile(path, data::InputKind::Template).bytes;
}

} // namespace

void checkTemplate(const Template& t)
{
    if (!t.preparation.present)
        fail(QStringLiteral("template"), QStringLiteral("no \"preparation\" block"));
    // Each dataset the template lists must have report columns.
    for (const QString& d : t.datasets) {
        if (data::DataModule::reportColumns(d).isEmpty())
            fail(QStringLiteral("template.datasets"), QStringLiteral("no dataset \"%1\"").arg(d));
    }
    for (const auto& page : t.pages) {
        const QString where = QStringLiteral("page ") + page->name;
        for (const ReportObject& o : page->objects)
            checkObject(o, where);
        for (const auto& band : page->bands) {
            for (const ReportObject& o : band->objects)
                checkObject(o, where + QStringLiteral(" > ") + band->name);
        }
    }
    // A fixed level column is checked against that level's own dataset.
    for (const TemplatePreparation::Level& l : t.preparation.levels) {
        if (!l.fixedColumn.isEmpty())
            checkReference(l.dataset, l.fixedColumn, QStringLiteral("template.preparation.levels.fixedColumn"));
    }
}

std::unique_ptr<Template> loadCheckedTemplate(const QString& path)
{
    const QString file = QFileInfo(path).fileName();
    // Qt resource paths begin with ':'.
    const bool resource = path.startsWith(u':');
    std::unique_ptr<Template> t;
    try {
        t = loadTemplateFile(path);
    } catch (const TemplateError& e) {
        // files come back named; resources not
        if (!resource)
            throw;
        fail(file, QString::fromStdString(e.what()));
    }
    // checkTemplate messages carry only a place, so the file name is always prefixed here.
    try {
        checkTemplate(*t);
    } catch (const TemplateError& e) {
        fail(file, QString::fromStdString(e.what()));
    }
    return t;
}

QString userTemplateFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/sorelta/templates"));
}

QStringList templateFolders(const QString& programDir)
{
    return {QDir(programDir).filePath(QStringLiteral("templates")),
            QDir(data::DataPlaces::installedDirFor(programDir)).filePath(QStringLiteral("templates")),
            userTemplateFolder()};
}

void describeTemplate(TemplateEntry& entry)
{
    const auto t = loadCheckedTemplate(entry.source);
    // The entry is rebuilt from the loaded template and keeps its caption, source and builtin
    // flag. The name becomes the loaded one. If loading throws, the entry is left as it was.
    TemplateEntry e = describe(*t);
    e.caption = entry.caption;
    e.source = entry.source;
    e.builtin = entry.builtin;
    e.described = true;
    entry = e;
}

TemplateCatalog findTemplates(const QStringList& folders)
{
    TemplateCatalog catalog;
    QStringList builtinFiles;
    // Built-ins are numbered from 1 until hasBuiltinTemplate reports none.
    for (int n = 1; hasBuiltinTemplate(n); ++n) {
        const QString path = builtinTemplatePath(n);
        // The file name is recorded before loading, so a built-in that fails to load still
        // reserves its name.
        builtinFiles << QFileInfo(path).fileName();
        try {
            const auto t = loadCheckedTemplate(path);
            TemplateEntry e = describe(*t);
            e.described = true;
            e.caption = QString::number(n);
            e.source = path;
            e.builtin = true;
            catalog.templates.append(e);
        } catch (const TemplateError& e) {
            catalog.problems << QString::fromStdString(e.what());
        }
    }
    for (const FoundFile& f : templateFiles(folders)) {
        // Names were appended in numbering order, so index i is built-in number i + 1.
        const qsizetype builtin = builtinFiles.indexOf(f.fileName);
        if (builtin >= 0) {
            // An identical copy of a built-in is skipped silently; a different file with that name
            // is reported.
            if (readAll(f.path) == readAll(builtinTemplatePath(int(builtin) + 1)))
                continue;
            catalog.problems << QStringLiteral("%1: template: the name of a built-in template; give the file another name")
                                    .arg(f.fileName);
            continue;
        }
        try {
            TemplateEntry e;
            // Only the name is read here; readTemplateName can throw, which lists the file as a
            // problem.
            e.name = readTemplateName(f.path);
            e.source = f.path;
            if (e.name.isEmpty()) // named by its base: known only when loaded
                describeTemplate(e);
            e.caption = e.name;
            catalog.templates.append(e);
        } catch (const TemplateError& e) {
            // one line, whatever the reason holds
            catalog.problems << QString::fromStdString(e.what()).simplified();
        }
    }
    return catalog;
}

} // namespace sorelta::render
