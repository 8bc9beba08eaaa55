#pragma once

#include "render/displaylist.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace sorelta::render {

// A file that could not be written; the message says why.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The display list as a PDF document: one page per sheet, text as real
// text in embedded font subsets with unicode maps, lines and fills as
// vectors, SVG pictures as vectors, JPEG photos as they are, compressed;
// version 1.7. Tagged: a structure tree in reading order (the name, section
// titles, paragraphs, lists, links, figures with their alternative text;
// decorations as artifacts), an outline of the section titles, and PDF/A-2b
// metadata (XMP, sRGB output intent, file identifier). The list's title (or
// else `title`) and author name the document, its language is the
// document's. Text runs and rich text that carry a link target are link
// annotations. With SOURCE_DATE_EPOCH set, the same list gives the same
// bytes.
QByteArray renderPdf(const DisplayList& list, const QString& title);

// Writes renderPdf() to `path`, replacing the file only when everything
// was written (no partial file is left behind). Throws WriteError.
void writePdf(const DisplayList& list, const QString& path, const QString& title = QStringLiteral("Cv"));

// One sheet as a picture, `dpi` dots per inch, on white.
QImage renderSheetImage(const DisplayList& list, int sheet, double dpi = 96.0);

// The file names writePng() uses for `path`: NAME-1.png, NAME-2.png... in
// the folder of `path`.
QStringList pngSheetPaths(const QString& path, int sheets);

// Writes one PNG per sheet (pngSheetPaths). The files replace those of an
// earlier export only once every sheet has been written completely; on a
// failure no file of this call is left behind and the earlier files are
// untouched. Returns the written paths. Throws WriteError.
QStringList writePng(const DisplayList& list, const QString& path, double dpi = 96.0);

} // namespace sorelta::render
