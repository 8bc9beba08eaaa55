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

// The display list as a PDF document: one A4 page per sheet, text as real
// text in embedded font subsets, lines and fills as vectors, SVG pictures
// as vectors, compressed; header version 1.7; document information naming
// Sorelta; the list's title (or else `title`) and author as the document's,
// its language as the document language. Text runs and rich text that
// carry a link target are clickable.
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

// Makes a PDF written by Qt say what it is: header version 1.7, Sorelta as
// producer, subset font names tagged as subsets, and, when given, the
// author in the document information and the language ("tr-TR") in the
// catalog. The cross-reference table is rebuilt for the changed lengths. A
// document this does not understand comes back unchanged.
QByteArray finishPdf(const QByteArray& pdf, const QString& author = QString(), const QString& language = QString());

} // namespace sorelta::render
