#pragma once

#include <QString>
#include <QTextCharFormat>

#include <ostream>

class QTextDocument;

namespace rtftest {

// The document in a compact markup: paragraphs on lines; "• " before a
// bulleted paragraph ("1. " numbered; two more spaces per nested level);
// "[center] ", "[right] ", "[justify] " for alignment; runs with any of
// bold, italic, underline, strike-out as "[bius:text]" (the letters that
// apply); a line break as "↵".
QString markup(const QTextDocument& doc);

// Every property the reader and writer carry, fragment by fragment, with
// unset fonts resolved against the document's default font.
QString details(const QTextDocument& doc);

// The character format at the first occurrence of text (an invalid format
// when the text is missing).
QTextCharFormat formatOf(const QTextDocument& doc, const QString& text);

// The resolved font family and size (points) at the first occurrence of text.
QString familyOf(const QTextDocument& doc, const QString& text);
double pointSizeOf(const QTextDocument& doc, const QString& text);

QByteArray readFixture(const QString& name);

} // namespace rtftest

// Test failures show strings as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
