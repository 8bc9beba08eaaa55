#pragma once

#include "render/model.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

namespace sorelta::render {

// A template file that cannot be read; the message names the place.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a template in the format described in templates/README.md.
// Throws TemplateError on a malformed file, an unknown key or value, a
// duplicate name or a subreport naming a page that does not exist.
// A template that extends another finds it among the built-in templates or
// in `folder` (the extending file's own folder for loadTemplateFile).
std::unique_ptr<Template> loadTemplate(const QByteArray& json, const QString& folder = {});
std::unique_ptr<Template> loadTemplateFile(const QString& path);

// Only the "name" a template file gives itself, read without loading it
// (nor its bases): the file is read, checked to be UTF-8 JSON of the
// template format, and its name taken; empty when it takes its base's.
// Throws TemplateError as loadTemplateFile does for those faults.
QString readTemplateName(const QString& path);

// One of the templates delivered with the program (1 to 4), from the
// resources; throws TemplateError when that template is not there.
std::unique_ptr<Template> loadBuiltinTemplate(int number);
bool hasBuiltinTemplate(int number);
// Where built-in template `number` lies in the resources.
QString builtinTemplatePath(int number);

// The colour of a colour name of the template format: "black", "white",
// "grey", "window", "menuHighlight" or "#RRGGBB"; invalid when unknown.
QColor templateColor(const QString& name);

} // namespace sorelta::render
