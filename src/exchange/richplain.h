#pragma once

#include <QString>
#include <QStringList>

namespace sorelta::exchange {

// A stored description (RTF or plain text) as plain text: paragraphs, and
// the items of its lists.
struct PlainDescription {
    QString summary;        // the paragraphs, one per line
    QStringList highlights; // list items, when the description ends in a list
};

// The bullet that marks a list item in plain text.
inline constexpr char16_t kBullet = u'•';

// Splits a description into its paragraphs and, when its last paragraphs
// are the items of a list, those items. List items anywhere else stay in
// the summary as lines beginning with "• ", so no order is lost.
PlainDescription plainDescription(const QString& stored);

// The whole description as plain text, list items as "• " lines.
QString plainText(const QString& stored);

// A description to store: the summary's lines as paragraphs (a line
// beginning with "• " as a list item), then the highlights as a bulleted
// list, in Arial 10 pt as the editors write. Empty when both are empty.
QString richTextFrom(const QString& summary, const QStringList& highlights = {});

} // namespace sorelta::exchange
