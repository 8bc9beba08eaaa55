#pragma once

#include <QString>

class QTextDocument;

namespace sorelta::rtf {

// Loads a stored description into doc: an RTF document is read as RTF,
// anything else (plain text, an empty or null value) becomes plain text in
// the document's default font.
void loadRichText(QTextDocument& doc, const QString& value);

// As above, keeping at most `maxChars` characters of text: a longer value
// ends in "…" after them. Returns true when the value was cut.
bool loadRichText(QTextDocument& doc, const QString& value, qsizetype maxChars);

// The value to store for doc: its content as an RTF document.
QString richTextValue(const QTextDocument& doc);

} // namespace sorelta::rtf
