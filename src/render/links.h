#pragma once

#include "render/displaylist.h"

#include <QString>
#include <QStringView>
#include <QVector>

class QTextDocument;

namespace sorelta::render {

// An address found in a text: where it stands and where it leads.
struct LinkSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    QString href; // "mailto:…", or a web address with its scheme
};

// The e-mail and web addresses of `text`, in order. An e-mail address leads
// to "mailto:"; a web address keeps its http(s) scheme, and one written
// without ("www.…", "linkedin.com/in/…", "ornek.com.tr") gets "https://".
// Punctuation that ends a sentence or a Turkish suffix after an apostrophe
// ("ornek.com'dan") is not part of the address. Words that merely contain
// a full stop ("Node.js", "ASP.NET", "v2.1") are not addresses.
QVector<LinkSpan> findLinks(QStringView text);

// Gives the runs of a laid-out memo their link targets. `plain` is the text
// the runs were laid out from, without markup, so an address broken over
// two lines is still recognised whole. A run holding an address among other
// words is split so that the link covers the address alone; the pieces are
// placed by the widths of the text before them in the memo's font.
void linkRuns(QVector<TextRun>& runs, const QString& plain, const QString& family, double pointSize);

// Marks the addresses of a document as anchors with their targets; how the
// text looks does not change.
void linkDocument(QTextDocument& doc);

} // namespace sorelta::render
