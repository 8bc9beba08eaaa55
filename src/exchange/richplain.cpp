/*
 * Reads a stored description and writes one back, using a plain-text form in which list items are
 * lines that begin with a bullet and a space. Both readers go through paragraphs(), which loads
 * the stored value into a QTextDocument and returns each block's text and whether it belongs to a
 * list. richTextFrom() goes the other way: it builds a document block by block, grouping
 * consecutive items into one disc list, and stores it with rtf::richTextValue.
 */
#include "exchange/richplain.h"

#include "rtf/richtext.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace sorelta::exchange {

namespace {

// Prefix that marks a list item in plain text; richTextFrom strips exactly this from a line's
// start, so reading and writing agree.
const QString kBulletPrefix = QString(QChar(kBullet)) + QLatin1Char(' ');

struct Paragraph {
    QString text;
    bool item;
};

// Empty input yields no paragraphs without building a document; blank paragraphs at either end are
// dropped, but blank ones in between are kept.
QList<Paragraph> paragraphs(const QString& stored)
{
    QList<Paragraph> out;
    if (stored.isEmpty())
        return out;
    QTextDocument doc;
    rtf::loadRichText(doc, stored);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString text = b.text();
        // U+2028 is the line separator that Qt puts in block text for a line break inside a
        // paragraph; turning it into '\n' keeps that break in the plain text.
        text.replace(QChar(0x2028), QLatin1Char('\n'));
        // blanks at the end of a paragraph are not seen and not kept
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        out.append({text, b.textList() != nullptr});
    }
    // trailing empty paragraphs carry nothing
    while (!out.isEmpty() && out.last().text.trimmed().isEmpty())
        out.removeLast();
    while (!out.isEmpty() && out.first().text.trimmed().isEmpty())
        out.removeFirst();
    return out;
}

} // namespace

PlainDescription plainDescription(const QString& stored)
{
    const QList<Paragraph> ps = paragraphs(stored);
    // Walks back over the trailing run of list items; e.g. [P, item A, P2, item B, item C] gives
    // listStart 3, summary "P\n• A\nP2", highlights [B, C].
    qsizetype listStart = ps.size();
    while (listStart > 0 && ps[listStart - 1].item)
        --listStart;
    PlainDescription out;
    QStringList lines;
    for (qsizetype i = 0; i < listStart; ++i)
        lines << (ps[i].item ? kBulletPrefix + ps[i].text : ps[i].text);
    out.summary = lines.join(QLatin1Char('\n'));
    for (qsizetype i = listStart; i < ps.size(); ++i)
        out.highlights << ps[i].text;
    return out;
}

QString plainText(const QString& stored)
{
    QStringList lines;
    for (const Paragraph& p : paragraphs(stored))
        lines << (p.item ? kBulletPrefix + p.text : p.text);
    return lines.join(QLatin1Char('\n'));
}

QString richTextFrom(const QString& summary, const QStringList& highlights)
{
    QList<Paragraph> ps;
    // A blank summary adds no paragraphs, so only the highlights are written.
    if (!summary.trimmed().isEmpty()) {
        QString s = summary;
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (const QString& line : s.split(QLatin1Char('\n'))) {
            if (line.startsWith(kBulletPrefix))
                ps.append({line.mid(kBulletPrefix.size()), true});
            else
                ps.append({line, false});
        }
    }
    // A newline inside a highlight would split it into two paragraphs, so it becomes a space.
    for (const QString& h : highlights)
        ps.append({QString(h).replace(QLatin1Char('\n'), QLatin1Char(' ')), true});
    if (ps.isEmpty())
        return QString();

    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    QTextCursor c(&doc);
    // Captured before any list exists, so each block inserted with it starts outside every list
    // until it is added to one.
    QTextBlockFormat plainBlock = c.blockFormat();
    QTextList* list = nullptr;
    for (qsizetype i = 0; i < ps.size(); ++i) {
        if (i > 0)
            c.insertBlock(plainBlock);
        // Consecutive items join the current list; the first item after a plain paragraph starts a
        // new list, because the plain branch resets `list`.
        if (ps[i].item) {
            if (list)
                list->add(c.block());
            else {
                QTextListFormat f;
                f.setStyle(QTextListFormat::ListDisc);
                list = c.createList(f);
            }
        } else {
            // Takes the block out of any list so that a plain paragraph never shows as an item.
            if (QTextList* l = c.block().textList())
                l->remove(c.block());
            c.setBlockFormat(plainBlock);
            list = nullptr;
        }
        c.insertText(ps[i].text);
    }
    return rtf::richTextValue(doc);
}

} // namespace sorelta::exchange
