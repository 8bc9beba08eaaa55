/*
 * Decodes settings files from several encodings and edits their INI text line by line, so an
 * edited file keeps its comment lines, spacing, line endings and key spelling. fromText splits the
 * text into Line records, each classed as section, key or other and keeping its own text. value
 * and setValue find lines through findSection, sectionEnd and findKey, and toText joins the lines
 * again with the line ending found on reading. encodeValue and value agree on quoting, and
 * settingsBool and settingsText apply the program's reading rules on top of value.
 */
#include "data/inifile.h"

#include <QStringDecoder>

namespace sorelta::data {

namespace {

// Code page 1254 from 0x80 to 0xFF; the bytes it leaves undefined become
// U+FFFD. From 0xA0 it is Latin-1 but for six Turkish letters.
constexpr char16_t kCp1254High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178,
};

// Maps each byte to one character, so the result has as many characters as there are bytes; bytes
// below 0x80 are ASCII and stay as they are.
QString decodeCp1254(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        char16_t u = b;
        // Only 0x80 to 0x9F needs the table; every other byte keeps its Latin-1 value unless one
        // of the six cases below matches.
        if (b >= 0x80 && b < 0xA0)
            u = kCp1254High[b - 0x80];
        else if (b == 0xD0) u = u'Ğ';
        else if (b == 0xDD) u = u'İ';
        else if (b == 0xDE) u = u'Ş';
        else if (b == 0xF0) u = u'ğ';
        else if (b == 0xFD) u = u'ı';
        else if (b == 0xFE) u = u'ş';
        out.append(QChar(u));
    }
    return out;
}

bool startsWithBytes(const QByteArray& bytes, std::initializer_list<unsigned char> prefix)
{
    // A prefix longer than the data never matches, so empty input matches no mark.
    if (bytes.size() < qsizetype(prefix.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char p : prefix) {
        if (static_cast<unsigned char>(bytes[i++]) != p)
            return false;
    }
    return true;
}

// UTF-16 written without a byte-order mark: a settings file is mostly
// ASCII (section names, keys, digits), so one byte of most pairs is zero,
// the high byte, on the side the byte order puts it. UTF-8 and the code
// page never hold a zero byte in text.
std::optional<QStringDecoder::Encoding> unmarkedUtf16(const QByteArray& bytes)
{
    // Only the first 4096 bytes (2048 pairs) are sampled. An odd last byte is ignored, and input
    // of fewer than two bytes never counts as UTF-16.
    const qsizetype pairs = qMin<qsizetype>(bytes.size(), 4096) / 2;
    if (pairs == 0)
        return std::nullopt;
    qsizetype zeroFirst = 0;
    qsizetype zeroSecond = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        zeroFirst += bytes[2 * i] == '\0';
        zeroSecond += bytes[2 * i + 1] == '\0';
    }
    // Little-endian needs zeros in more than half of the second bytes and fewer than an eighth as
    // many zeros in the first bytes. Example: "A=1" as 41 00 3D 00 31 00 gives 3 pairs, zeroSecond
    // 3 and zeroFirst 0; 6 > 3 and 0 < 3, so UTF-16LE.
    if (zeroSecond * 2 > pairs && zeroFirst * 8 < zeroSecond)
        return QStringDecoder::Utf16LE;
    if (zeroFirst * 2 > pairs && zeroSecond * 8 < zeroFirst)
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

} // namespace

QString decodeSettingsText(const QByteArray& bytes)
{
    // Byte-order marks are checked first and their bytes dropped. Then comes unmarked UTF-16, then
    // UTF-8 with or without its mark, and code page 1254 last as the fallback.
    if (startsWithBytes(bytes, {0xFF, 0xFE})) {
        QStringDecoder utf16(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return utf16(bytes.mid(2));
    }
    if (startsWithBytes(bytes, {0xFE, 0xFF})) {
        QStringDecoder utf16(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        return utf16(bytes.mid(2));
    }
    // This must come before UTF-8, because unmarked UTF-16 of ASCII text is also valid UTF-8, zero
    // bytes and all.
    if (const auto encoding = unmarkedUtf16(bytes)) {
        QStringDecoder utf16(*encoding, QStringDecoder::Flag::Stateless);
        return utf16(bytes);
    }
    if (startsWithBytes(bytes, {0xEF, 0xBB, 0xBF})) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return utf8(bytes.mid(3));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // The decoder has seen the whole file, so one invalid sequence anywhere, such as a lone byte
    // 0xFD, sends the entire file to the code page instead.
    if (!utf8.hasError())
        return text;
    return decodeCp1254(bytes);
}

IniDocument IniDocument::fromText(const QString& text)
{
    IniDocument doc;
    // One CRLF anywhere makes every line written back end in CRLF; otherwise lines end in LF.
    if (text.contains(QLatin1String("\r\n")))
        doc.m_eol = QStringLiteral("\r\n");
    QStringView rest(text);
    // Records whether the last line had a terminator so toText can reproduce its absence; an empty
    // text counts as terminated.
    doc.m_endsWithEol = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    while (!rest.isEmpty()) {
        // Splitting on LF and then dropping a trailing CR handles both line endings. A text ending
        // in LF leaves rest empty, so no empty last line is added.
        qsizetype nl = rest.indexOf(QLatin1Char('\n'));
        QStringView line = nl < 0 ? rest : rest.left(nl);
        rest = nl < 0 ? QStringView() : rest.mid(nl + 1);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);

        Line l;
        l.text = line.toString();
        const QStringView t = line.trimmed();
        // A section needs only a leading '[' and some ']'. The name is what lies before the first
        // ']', trimmed, so "[ Main ] ; note" names "Main".
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
            l.kind = Line::Section;
            l.name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed().toString();
        } else if (!t.startsWith(QLatin1Char(';')) && t.indexOf(QLatin1Char('=')) > 0) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            l.kind = Line::Key;
            l.name = line.left(eq).trimmed().toString();
            l.value = line.mid(eq + 1).toString();
        }
        doc.m_lines.append(std::move(l));
    }
    return doc;
}

int IniDocument::findSection(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Line::Section && m_lines[i].name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniDocument::sectionEnd(int sectionLine) const
{
    // A section's lines run to the next section line, or to m_lines.size() when none follows.
    int i = sectionLine + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Section)
        ++i;
    return i;
}

int IniDocument::findKey(int sectionLine, const QString& key) const
{
    const int end = sectionEnd(sectionLine);
    // Key lines before the first section line belong to no section and are never found.
    for (int i = sectionLine + 1; i < end; ++i) {
        if (m_lines[i].kind == Line::Key && m_lines[i].name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    if (s < 0)
        return std::nullopt;
    const int k = findKey(s, key);
    if (k < 0)
        return std::nullopt;
    // Example: the raw text '  " a "  ' gives ' a ', while a lone '"' is kept because a pair needs
    // two characters.
    QString v = m_lines[k].value.trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v;
}

QString IniDocument::encodeValue(const QString& value)
{
    QString v = value;
    // one line per key: a line break inside a value would start a new line
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Quotes are added only where value() would otherwise change the text: blanks at either end
    // would be trimmed, and an already quoted value would lose its quotes. So ' x' is written '"
    // x"' and '"x"' is written '""x""', and both read back as given.
    const bool needsQuotes = !v.isEmpty()
        && (v.front().isSpace() || v.back().isSpace()
            || (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))));
    return needsQuotes ? QLatin1Char('"') + v + QLatin1Char('"') : v;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    Line keyLine;
    keyLine.kind = Line::Key;
    keyLine.name = key;
    keyLine.value = encodeValue(value);
    // A newly written key line has no blanks around '='.
    keyLine.text = key + QLatin1Char('=') + keyLine.value;

    int s = findSection(section);
    // A missing section is appended, with its key, at the very end of the document, with no blank
    // line before it.
    if (s < 0) {
        Line sec;
        sec.kind = Line::Section;
        sec.name = section;
        sec.text = QLatin1Char('[') + section + QLatin1Char(']');
        m_lines.append(sec);
        m_lines.append(keyLine);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        // keep the key's own spelling, replace only what follows '='
        const QString& old = m_lines[k].text;
        keyLine.name = m_lines[k].name;
        // Keeps everything up to and including the first '=', so spacing such as "Key = "
        // survives. A Key line always contains '=', so indexOf cannot give -1 here.
        keyLine.text = old.left(old.indexOf(QLatin1Char('=')) + 1) + keyLine.value;
        m_lines[k] = keyLine;
        return;
    }
    // after the section's last key, before any blank lines that close it
    int at = sectionEnd(s);
    // Steps back over blank Other lines but never above the line after the header. Example: header
    // at 0, key at 1, blank at 2, next section at 3. sectionEnd gives 3, the blank moves it to 2,
    // and the new key lands at 2, before the blank.
    while (at > s + 1 && m_lines[at - 1].kind == Line::Other && m_lines[at - 1].text.trimmed().isEmpty())
        --at;
    m_lines.insert(at, keyLine);
}

QString IniDocument::toText() const
{
    QString out;
    for (int i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i].text;
        // A line ending goes between lines, and after the last one only when the read text ended
        // with one, so an unedited document comes back as it was read.
        if (i + 1 < m_lines.size() || m_endsWithEol)
            out += m_eol;
    }
    return out;
}

std::optional<qint64> IniDocument::parseInteger(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    qint64 v = 0;
    // Examples: "0x1F" gives 31 and " -5 " gives -5. "+" alone, "12abc", "-0x10" and "" give
    // nullopt, because ok stays false.
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else if (!t.isEmpty() && (t[0].isDigit() || ((t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) && t.size() > 1)))
        v = t.toLongLong(&ok, 10);
    // Values outside the 32-bit signed range, such as 4294967296, are refused.
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return v;
}

bool settingsBool(const IniDocument& ini, const QString& section, const QString& key, bool def)
{
    const std::optional<QString> text = ini.value(section, key);
    if (!text)
        return def;
    const std::optional<qint64> n = IniDocument::parseInteger(*text);
    // Example: "2" and "-1" read true, "0" reads false, and "yes" gives def.
    return n ? *n != 0 : def;
}

QString settingsText(const IniDocument& ini, const QString& section, const QString& key, const QString& def)
{
    const std::optional<QString> text = ini.value(section, key);
    if (!text)
        return def;
    QString out;
    // At most kMaxSettingsText + 1 characters are collected; one over the limit is enough to know
    // the text must be cut.
    out.reserve(qMin(text->size(), kMaxSettingsText + 1));
    for (const QChar c : *text) {
        if (out.size() > kMaxSettingsText)
            break;
        // Other_Control is the Cc category, which includes tab and line feed. These characters are
        // dropped and do not count toward the limit.
        if (c.category() != QChar::Other_Control)
            out.append(c);
    }
    if (out.size() > kMaxSettingsText) {
        // Cuts to one under the limit so the ellipsis brings the length to exactly
        // kMaxSettingsText. A text of exactly the limit is kept whole, without an ellipsis.
        out.truncate(kMaxSettingsText - 1);
        if (out.back().isHighSurrogate())
            out.chop(1); // keep no half of a pair
        out.append(QChar(0x2026));
    }
    return out;
}

} // namespace sorelta::data
