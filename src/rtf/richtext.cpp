#include "rtf/richtext.h"

#include "rtf/rtfreader.h"
#include "rtf/rtfwriter.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace sorelta::rtf {

void loadRichText(QTextDocument& doc, const QString& value)
{
    if (isRtf(value))
        readRtf(doc, QStringView(value));
    else
        doc.setPlainText(value);
}

void useBodyFont(QTextDocument& doc, const QFont& body)
{
    const double bodySize = body.pointSizeF() > 0 ? body.pointSizeF() : 10.0;
    const double fallback = doc.defaultFont().pointSizeF() > 0 ? doc.defaultFont().pointSizeF() : bodySize;
    // sizes in points; pixel sizes (pasted web pages) at 96 to the inch
    auto sizeOf = [fallback](const QTextCharFormat& f) {
        if (f.fontPointSize() > 0)
            return f.fontPointSize();
        const int px = f.intProperty(QTextFormat::FontPixelSize);
        return px > 0 ? px * 0.75 : fallback;
    };

    struct Piece {
        int position;
        int length;
        QTextCharFormat format;
    };
    QVector<Piece> pieces;
    QHash<double, qsizetype> characters; // size -> how many characters have it
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            pieces.append(Piece{frag.position(), frag.length(), frag.charFormat()});
            characters[sizeOf(frag.charFormat())] += frag.length();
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

    // the format in the body family at the scaled size; false when it is so already
    auto rescaled = [&](QTextCharFormat& f) {
        const double size = sizeOf(f);
        if (f.fontFamilies().toStringList() == family && !f.hasProperty(QTextFormat::FontPixelSize)
            && qFuzzyCompare(size * factor, size) && f.fontPointSize() > 0)
            return false;
        f.clearProperty(QTextFormat::FontPixelSize);
        f.clearProperty(QTextFormat::FontFamily);
        f.setFontFamilies(family);
        f.setFontPointSize(size * factor);
        return true;
    };

    // one edit for all changes: a laid-out document is laid out again once
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (Piece& p : pieces) {
        if (!rescaled(p.format))
            continue; // the usual case: a description written in the body font
        cursor.setPosition(p.position);
        cursor.setPosition(p.position + p.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(p.format);
    }
    // the paragraphs' own character formats size empty lines and bullets
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextCharFormat own = b.charFormat();
        if (rescaled(own))
            QTextCursor(b).setBlockCharFormat(own);
    }
    cursor.endEditBlock();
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
