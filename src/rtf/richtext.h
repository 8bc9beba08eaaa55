#pragma once

#include <QString>

class QTextDocument;

namespace sorelta::rtf {

// Loads a stored description into doc: an RTF document is read as RTF,
// anything else (plain text, an empty or null value) becomes plain text in
// the document's default font.
void loadRichText(QTextDocument& doc, const QString& value);

// The value to store for doc: its content as an RTF document.
QString richTextValue(const QTextDocument& doc);

} // namespace sorelta::rtf
