#pragma once

#include "render/displaylist.h"

#include <QByteArray>
#include <QString>

namespace sorelta::render {

// The display list as a Word document: one A4 page per sheet with 10 mm
// margins, every item an individually positioned drawing anchored to its
// page (text boxes for memos and rich text, PNG pictures, SVG pictures
// rasterised sharply, lines and fills as shapes), runs and rich text with a
// link target as hyperlinks. The core properties give the list's title (or
// else `title`), its author and its language.
QByteArray renderDocx(const DisplayList& list, const QString& title);

// Writes renderDocx() to `path`, replacing the file only when everything
// was written. Throws WriteError.
void writeDocx(const DisplayList& list, const QString& path, const QString& title = QStringLiteral("Cv"));

} // namespace sorelta::render
