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

QString richTextValue(const QTextDocument& doc)
{
    return QString::fromLatin1(writeRtf(doc));
}

} // namespace sorelta::rtf
