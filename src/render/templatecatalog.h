#pragma once

#include "render/model.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace sorelta::render {

// Where the side colour goes in a template: its column on the left or on
// the right, only its rules and accents, or nowhere.
enum class SideColourUse { LeftColumn, RightColumn, Accent, None };

// One template the program offers: the built-in ones from the resources and
// the template files found in the template folders.
struct TemplateEntry {
    QString name;       // the template's "name" from its file
    // What the design page writes on its tab: a built-in template's number,
    // a file's name.
    QString caption;
    QString source;     // resource path of a built-in template, or the file's absolute path
    bool builtin = false;

    // Which colours the template takes, from its preparation block; known
    // once the template has been loaded (describeTemplate).
    bool described = false;
    SideColourUse side = SideColourUse::None;
    bool sideText = false;      // the side-text colour shows somewhere
    bool topColour = false;     // a top area in the top colour
    bool topText = false;       // text in the top-text colour
};

struct TemplateCatalog {
    QVector<TemplateEntry> templates;   // built-ins first (1, 2, ...), then the files by file name
    QStringList problems;               // one line per file that cannot be used: "file: place: reason"
};

// The user's folder of template files, $XDG_DATA_HOME/sorelta/templates
// (~/.local/share/sorelta/templates when XDG_DATA_HOME is not set or not an
// absolute path).
QString userTemplateFolder();
// Where template files are looked for, in this order: `templates` beside
// the program, `templates` in an installation's share/sorelta (it holds the
// built-in ones, which are left out as unchanged copies, and any a system
// adds), and the user's folder.
QStringList templateFolders(const QString& programDir);

// The built-in templates, then every *.json file of `folders` that is not
// hidden, ordered by
// file name (ignoring letter case; on a tie the earlier folder first).
// The built-in ones are loaded and described; of a file only its name is
// read (readTemplateName), so that thousands of files cost little: the
// rest of it is loaded and checked when it is chosen (describeTemplate,
// loadCheckedTemplate). A file whose name cannot be read is left out and
// its one-line error listed. A file named like a built-in template with the
// same content (a copy of a delivered one) is left out silently, and so is
// a file of a folder named twice. Missing folders count as empty.
TemplateCatalog findTemplates(const QStringList& folders);

// Loads and checks the template of `entry` and fills in its colours.
// Throws TemplateError with "file: place: reason".
void describeTemplate(TemplateEntry& entry);

// Loads a template (a file or a resource path) and checks it as the
// catalogue does. Throws TemplateError with "file: place: reason".
std::unique_ptr<Template> loadCheckedTemplate(const QString& path);

// What a template needs beyond being well formed: a preparation block, and
// field references that name a report dataset and one of its columns (in
// texts, picture files and the fixed level columns). Throws TemplateError
// with "place: reason".
void checkTemplate(const Template& tmpl);

} // namespace sorelta::render
