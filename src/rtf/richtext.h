#pragma once

#include <QString>

class QFont;
class QTextDocument;

namespace sorelta::rtf {

// Loads a stored description into doc: an RTF document is read as RTF,
// anything else (plain text, an empty or null value) becomes plain text in
// the document's default font.
void loadRichText(QTextDocument& doc, const QString& value);

// As above, keeping at most `maxChars` characters of text: a longer value
// ends in "…" after them. Returns true when the value was cut.
bool loadRichText(QTextDocument& doc, const QString& value, qsizetype maxChars);

// Sets every character of doc in the family of `body`, and scales the sizes
// so that the size most of the text has becomes the size of `body` while
// larger or smaller runs keep their proportion to it. Weight, slant,
// underline, colour and lists are left as they are.
void useBodyFont(QTextDocument& doc, const QFont& body);

// The value to store for doc: its content as an RTF document.
QString richTextValue(const QTextDocument& doc);

} // namespace sorelta::rtf
