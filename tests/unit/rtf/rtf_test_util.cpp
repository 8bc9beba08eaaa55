/*
 * Turns a QTextDocument into text that tests compare with expected strings, and reads the
 * character format found at a piece of text. markup walks each block and merges neighbouring
 * fragments that share the same style letters into a single run. details lists every fragment with
 * its resolved family, size, style, colours and vertical alignment. Both use the same alignment
 * and list prefixes. formatOf and its two wrappers find text with QTextDocument::find and read the
 * format just after the first character found. readFixture loads a file from the RTF fixtures
 * folder and returns an empty array when the file cannot be opened.
 */
#include "rtf_test_util.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace rtftest {

namespace {

QString styleLetters(const QTextCharFormat& f)
{
    QString s;
    // DemiBold or anything heavier shows as b, so a weight of 600 counts as bold just as 700 does.
    if (f.fontWeight() >= QFont::DemiBold)
        s += u'b';
    if (f.fontItalic())
        s += u'i';
    if (f.fontUnderline())
        s += u'u';
    if (f.fontStrikeOut())
        s += u's';
    return s;
}

QString listPrefix(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return {};
    const QTextListFormat f = list->format();
    // Indent 1 gets no spaces and each further level adds two: indent 3 gives four spaces.
    const QString indent(2 * std::max(0, f.indent() - 1), u' ');
    switch (f.style()) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
        return indent + QStringLiteral("• ");
    default:
        // itemNumber counts from zero, hence the + 1. Every style other than the three bullet
        // styles is shown as numbered.
        return indent + QString::number(list->itemNumber(block) + 1) + QStringLiteral(". ");
    }
}

QString alignPrefix(const QTextBlock& block)
{
    // The mask drops vertical flags. Left or unset alignment gives no prefix.
    const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        return QStringLiteral("[center] ");
    if (a & Qt::AlignJustify)
        return QStringLiteral("[justify] ");
    if (a & Qt::AlignRight)
        return QStringLiteral("[right] ");
    return {};
}

QString visible(QString text)
{
    // A line break inside a paragraph is stored as QChar::LineSeparator, which would be invisible
    // in a compared string.
    return text.replace(QChar::LineSeparator, QStringLiteral("↵"));
}

QString family(const QTextDocument& doc, const QTextCharFormat& f)
{
    const QString name = f.fontFamilies().toStringList().value(0);
    // A fragment with no family set falls back to the document's default font.
    return name.isEmpty() ? doc.defaultFont().family() : name;
}

double pointSize(const QTextDocument& doc, const QTextCharFormat& f)
{
    if (f.hasProperty(QTextFormat::FontPointSize))
        return f.fontPointSize();
    const QFont font = doc.defaultFont();
    // The default font may be sized in pixels only, in which case pointSizeF is not positive.
    // Pixels are then converted at 72/96, so 16 px gives 12 pt.
    return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
}

QString brush(const QTextCharFormat& f, QTextFormat::Property p)
{
    // A brush that is unset, or set with NoBrush, prints as "-" so the two cases read alike.
    if (!f.hasProperty(p) || f.brushProperty(p).style() == Qt::NoBrush)
        return QStringLiteral("-");
    return f.brushProperty(p).color().name();
}

} // namespace

QString markup(const QTextDocument& doc)
{
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QString line = alignPrefix(block) + listPrefix(block);
        QString runStyle;
        QString runText;
        // Appends the pending run to the line, in brackets when it has style letters, and empties
        // it.
        auto flush = [&] {
            if (runText.isEmpty())
                return;
            line += runStyle.isEmpty() ? visible(runText) : u'[' + runStyle + u':' + visible(runText) + u']';
            runText.clear();
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString style = styleLetters(it.fragment().charFormat());
            // A run closes only when the style letters change. Fragments that differ in other
            // properties, such as colour, merge into one run.
            if (style != runStyle)
                flush();
            runStyle = style;
            runText += it.fragment().text();
        }
        flush();
        lines << line;
    }
    return lines.join(u'\n');
}

QString details(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QString line = QStringLiteral("¶ ") + alignPrefix(block) + listPrefix(block);
        if (const QTextList* list = block.textList())
            line += QStringLiteral("(style %1 indent %2)").arg(list->format().style()).arg(list->format().indent());
        out << line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            out << QStringLiteral("  \"%1\" %2 %3pt %4 fg %5 bg %6 v%7")
                       .arg(visible(it.fragment().text()), family(doc, f))
                       .arg(pointSize(doc, f))
                       .arg(styleLetters(f), brush(f, QTextFormat::ForegroundBrush),
                            brush(f, QTextFormat::BackgroundBrush))
                       .arg(f.verticalAlignment());
        }
    }
    return out.join(u'\n');
}

QTextCharFormat formatOf(const QTextDocument& doc, const QString& text)
{
    const QTextCursor found = doc.find(text);
    if (found.isNull())
        return {};
    QTextCursor c = found;
    // A cursor's character format is that of the character before its position. Moving one past
    // the start therefore reads the first found character rather than whatever precedes the text.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

QString familyOf(const QTextDocument& doc, const QString& text)
{
    return family(doc, formatOf(doc, text));
}

double pointSizeOf(const QTextDocument& doc, const QString& text)
{
    return pointSize(doc, formatOf(doc, text));
}

QByteArray readFixture(const QString& name)
{
    // The folder comes from a compile-time macro joined to the literal path by string-literal
    // concatenation.
    QFile file(QStringLiteral(SORELTA_FIXTURES_DIR "/rtf/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace rtftest
