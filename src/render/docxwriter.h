#pragma once

#include "render/displaylist.h"

#include <QByteArray>
#include <QString>

namespace sorelta::render {

// The display list as a Word document that flows: every text in the body
// as paragraphs, in the display list's reading order (the PDF's), columns
// side by side as the cells of a one-row table per sheet, each sheet from a
// new page; the name and section titles as headings, descriptions' lists as
// numbered or bulleted lists, links as hyperlink fields, one style per role
// with the template's fonts and colours. Pictures, rules and boxes are
// drawings anchored to the paragraph beside them (level pictures carry
// their level as their description); the page's own colours are drawings
// in the page header. The core properties give the list's title (or else
// `title`), its author and its language. With SOURCE_DATE_EPOCH set, the
// same list gives the same bytes.
QByteArray renderDocx(const DisplayList& list, const QString& title);

// Writes renderDocx() to `path`, replacing the file only when everything
// was written. Throws WriteError.
void writeDocx(const DisplayList& list, const QString& path, const QString& title = QStringLiteral("Cv"));

} // namespace sorelta::render
