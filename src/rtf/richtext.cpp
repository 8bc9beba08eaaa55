#include "rtf/richtext.h"

#include "rtf/rtfreader.h"
#include "rtf/rtfwriter.h"

#include <QTextDocument>

namespace sorelta::rtf {

void loadRichText(QTextDocument& doc, const QString& value)
{
    if (isRtf(value))
        readRtf(doc, QStringView(value));
    else
        doc.setPlainText(value);
}

bool loadRichText(QTextDocument& doc, const QString& value, qsizetype maxChars)
{
    if (isRtf(value))
        return readRtf(doc, QStringView(value), maxChars);
    if (value.size() <= maxChars) {
        doc.setPlainText(value);
        return false;
    }
    qsizetype keep = qMax<qsizetype>(maxChars, 0);
    if (keep > 0 && value.at(keep - 1).isHighSurrogate())
        --keep;
    doc.setPlainText(value.left(keep) + QChar(0x2026));
    return true;
}

QString richTextValue(const QTextDocument& doc)
{
    return QString::fromLatin1(writeRtf(doc));
}

} // namespace sorelta::rtf
