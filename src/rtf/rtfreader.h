#pragma once

#include <QByteArrayView>
#include <QStringView>

class QTextDocument;

namespace sorelta::rtf {

// True when a stored value is an RTF document: it begins with "{\rtf"
// (RichEdit also accepts "{\urtf" and "{urtf").
bool isRtf(QStringView value);

// Replaces the content of doc with the RTF document in rtf. Keeps the
// document's default font and other settings. Never fails: whatever cannot
// be understood is skipped, and the reader's time and memory stay linear
// in the input's size whatever the input is.
//
// The QStringView form is for values held as text (a database column): a
// character above 0x7F is taken as itself. The QByteArrayView form is for
// files: a byte above 0x7F is decoded by the document's code page, as an
// \'xx escape is.
void readRtf(QTextDocument& doc, QStringView rtf);
void readRtf(QTextDocument& doc, QByteArrayView rtf);

// As above, keeping at most `maxChars` characters of text (a paragraph
// break counts as one): a longer document ends in "…" after them, and the
// rest of the input is not read. Returns true when the text was cut.
bool readRtf(QTextDocument& doc, QStringView rtf, qsizetype maxChars);

} // namespace sorelta::rtf
