#include "render/richtext.h"

#include "render/links.h"
#include "render/textlayout.h"
#include "rtf/rtfreader.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QHash>
#include <QTextBlock>
#include <QTextDocumentFragment>

namespace sorelta::render {

namespace {

void prepareDocument(QTextDocument& doc, const QFont& baseFont)
{
    doc.setUndoRedoEnabled(false);
    doc.setDocumentMargin(0);
    doc.setDefaultFont(baseFont);
    doc.setUseDesignMetrics(true);
}

// Sets every character of doc in the body font's family, and scales the
// sizes so that the size most of the text has becomes the body size while
// larger or smaller runs keep their proportion to it. Weight, slant,
// underline, colour and lists are left as they are.
void useBodyFont(QTextDocument& doc, const QFont& body)
{
    const double bodySize = body.pointSizeF() > 0 ? body.pointSizeF() : 10.0;
    const double fallback = doc.defaultFont().pointSizeF() > 0 ? doc.defaultFont().pointSizeF() : bodySize;
    auto sizeOf = [fallback](const QTextCharFormat& f) {
        return f.fontPointSize() > 0 ? f.fontPointSize() : fallback;
    };

    struct Piece {
        int position;
        int length;
        double size;
        QStringList families;
    };
    QVector<Piece> pieces;
    QHash<double, qsizetype> characters; // size -> how many characters have it
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const double size = sizeOf(frag.charFormat());
            pieces.append(Piece{frag.position(), frag.length(), size, frag.charFormat().fontFamilies().toStringList()});
            characters[size] += frag.length();
        }
    }
    double common = bodySize;
    qsizetype most = -1;
    for (auto it = characters.constBegin(); it != characters.constEnd(); ++it) {
        if (it.value() > most || (it.value() == most && it.key() < common)) {
            most = it.value();
            common = it.key();
        }
    }
    const double factor = bodySize / common;
    const QStringList family{body.family()};

    // one edit for all changes: the document is laid out once, not per piece
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    auto unchanged = [&family, factor](const QStringList& families, double size) {
        return families == family && qFuzzyCompare(size * factor, size);
    };
    for (const Piece& p : pieces) {
        if (unchanged(p.families, p.size))
            continue; // the usual case: a description written in the body font
        cursor.setPosition(p.position);
        cursor.setPosition(p.position + p.length, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontFamilies(family);
        f.setFontPointSize(p.size * factor);
        cursor.mergeCharFormat(f);
    }
    // the paragraphs' own character formats size empty lines and bullets
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextCharFormat own = b.charFormat();
        if (unchanged(own.fontFamilies().toStringList(), sizeOf(own)))
            continue;
        QTextCursor bc(b);
        QTextCharFormat f;
        f.setFontFamilies(family);
        f.setFontPointSize(sizeOf(b.charFormat()) * factor);
        bc.mergeBlockCharFormat(f);
    }
    cursor.endEditBlock();
}

QString plainValue(QString value)
{
    value.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    value.replace(u'\r', u'\n');
    return value;
}

} // namespace

namespace {

void fillDocument(QTextDocument& doc, const QString& source, const FieldLookup& lookup, const QFont& baseFont)
{
    const QVector<TextSegment> segments = splitExpressions(source);
    QTextCharFormat plain;
    plain.setFont(baseFont);

    // the usual case: the source is one field holding an RTF document
    if (segments.size() == 1 && segments[0].isField) {
        const QString value = lookup(segments[0].dataset, segments[0].field);
        if (rtf::isRtf(value)) {
            rtf::readRtf(doc, QStringView(value));
            useBodyFont(doc, baseFont);
        } else {
            QTextCursor(&doc).insertText(plainValue(value), plain);
        }
        return;
    }

    QTextCursor cursor(&doc);
    for (const TextSegment& seg : segments) {
        const QString value = seg.isField ? lookup(seg.dataset, seg.field) : seg.text;
        if (seg.isField && rtf::isRtf(value)) {
            QTextDocument part;
            prepareDocument(part, baseFont);
            rtf::readRtf(part, QStringView(value));
            useBodyFont(part, baseFont);
            cursor.insertFragment(QTextDocumentFragment(&part));
        } else {
            cursor.insertText(plainValue(value), plain);
        }
    }
}

} // namespace

std::unique_ptr<QTextDocument> buildRichDocument(const QString& source, const FieldLookup& lookup,
                                                 const QFont& baseFont)
{
    auto doc = std::make_unique<QTextDocument>();
    prepareDocument(*doc, baseFont);
    // the content is complete before the document gets its layout, so it is
    // laid out once and not after every change
    fillDocument(*doc, source, lookup, baseFont);
    linkDocument(*doc);
    doc->documentLayout()->setPaintDevice(measureDevice());
    return doc;
}

} // namespace sorelta::render
