#include "render/richtext.h"

#include "render/links.h"
#include "render/textlayout.h"
#include "render/textlimit.h"
#include "rtf/richtext.h"
#include "rtf/rtfreader.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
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
    // every value is bounded (limitText) before it is laid out
    if (segments.size() == 1 && segments[0].isField) {
        const QString value = lookup(segments[0].dataset, segments[0].field);
        if (rtf::isRtf(value)) {
            rtf::readRtf(doc, QStringView(value), kMaxTextChars - 1);
            rtf::useBodyFont(doc, baseFont);
        } else {
            QTextCursor(&doc).insertText(plainValue(limitText(value)), plain);
        }
        return;
    }

    QTextCursor cursor(&doc);
    for (const TextSegment& seg : segments) {
        const QString value = seg.isField ? lookup(seg.dataset, seg.field) : seg.text;
        if (seg.isField && rtf::isRtf(value)) {
            QTextDocument part;
            prepareDocument(part, baseFont);
            rtf::readRtf(part, QStringView(value), kMaxTextChars - 1);
            rtf::useBodyFont(part, baseFont);
            cursor.insertFragment(QTextDocumentFragment(&part));
        } else {
            cursor.insertText(plainValue(limitText(value)), plain);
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
