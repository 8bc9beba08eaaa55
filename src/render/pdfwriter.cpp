#include "render/writers.h"

#include "data/savefile.h"
#include "render/sheetpainter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <map>

namespace sorelta::render {

namespace {

constexpr char kProducer[] = "Sorelta 1.0";

// A PDF text string in UTF-16BE with its byte-order mark, as hex.
QByteArray pdfTextString(const QString& s)
{
    QByteArray out("<FEFF");
    for (const QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    out += '>';
    return out;
}

// Length of the literal string starting at `open` (a '('), brackets and
// escapes included; -1 when it does not end.
qsizetype literalStringLength(const QByteArray& d, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < d.size(); ++i) {
        const char c = d[i];
        if (c == '\\') {
            ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0)
                return i - open + 1;
        }
    }
    return -1;
}

// Replaces the value of `key` (a literal or hex string) in a dictionary.
void replaceStringValue(QByteArray& dict, const QByteArray& key, const QByteArray& value)
{
    const qsizetype k = dict.indexOf(key);
    if (k < 0)
        return;
    qsizetype v = k + key.size();
    while (v < dict.size() && (dict[v] == ' ' || dict[v] == '\n' || dict[v] == '\r'))
        ++v;
    qsizetype len = -1;
    if (v < dict.size() && dict[v] == '(') {
        len = literalStringLength(dict, v);
    } else if (v < dict.size() && dict[v] == '<') {
        const qsizetype e = dict.indexOf('>', v);
        len = e < 0 ? -1 : e - v + 1;
    }
    if (len > 0)
        dict.replace(v, len, value);
}

// Puts `key value` first in an object's dictionary, or replaces the value
// the dictionary already has for it.
void addEntry(QByteArray& dict, const QByteArray& key, const QByteArray& value)
{
    const qsizetype open = dict.indexOf("<<");
    if (open < 0)
        return;
    if (dict.indexOf(key + ' ') >= 0 || dict.indexOf(key + '(') >= 0 || dict.indexOf(key + '<') >= 0) {
        replaceStringValue(dict, key, value);
        return;
    }
    dict.insert(open + 2, '\n' + key + ' ' + value);
}

// A language tag ("tr-TR") as a PDF string: plain when it is a usual tag.
QByteArray languageTag(const QString& language)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9-]+$"));
    return plain.match(language).hasMatch() ? '(' + language.toLatin1() + ')' : pdfTextString(language);
}

bool isCatalog(const QByteArray& dict)
{
    return dict.contains("/Type /Catalog") || dict.contains("/Type/Catalog");
}

} // namespace

QByteArray finishPdf(const QByteArray& pdf, const QString& author, const QString& language)
{
    // the trailer: where the table is, and which object is the information
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (!pdf.startsWith("%PDF-1.") || sx < 0)
        return pdf;
    bool ok = false;
    const qsizetype xrefAt = pdf.mid(sx + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xrefAt <= 0 || xrefAt >= sx || !pdf.mid(xrefAt).startsWith("xref"))
        return pdf;
    const qsizetype trailerAt = pdf.indexOf("trailer", xrefAt);
    if (trailerAt < 0)
        return pdf;

    // objects by number, from the table (one subsection starting at 0)
    const QList<QByteArray> table = pdf.mid(xrefAt, trailerAt - xrefAt).split('\n');
    if (table.size() < 3)
        return pdf;
    const QList<QByteArray> head = table[1].trimmed().split(' ');
    if (head.size() != 2 || head[0] != "0")
        return pdf;
    const int count = head[1].toInt(&ok);
    if (!ok || count < 1 || table.size() < 2 + count)
        return pdf;
    std::map<qsizetype, int> byOffset; // offset -> object number, in file order
    for (int n = 1; n < count; ++n) {
        const QByteArray entry = table[2 + n].trimmed();
        if (!entry.endsWith('n'))
            continue;
        const qsizetype off = entry.left(10).toLongLong(&ok);
        if (!ok || off <= 0 || off >= xrefAt)
            return pdf;
        byOffset[off] = n;
    }
    if (byOffset.empty())
        return pdf;
    const QByteArray trailer = pdf.mid(trailerAt, sx - trailerAt);
    const QRegularExpressionMatch info = QRegularExpression(QStringLiteral("/Info (\\d+) 0 R"))
                                             .match(QString::fromLatin1(trailer));
    const int infoObject = info.hasMatch() ? info.captured(1).toInt() : -1;

    // the objects, each split into its dictionary part and its stream
    struct Object {
        int number;
        QByteArray dict;
        QByteArray rest;
    };
    std::vector<Object> objects;
    for (auto it = byOffset.begin(); it != byOffset.end(); ++it) {
        auto next = std::next(it);
        const qsizetype end = next == byOffset.end() ? xrefAt : next->first;
        const QByteArray body = pdf.mid(it->first, end - it->first);
        if (!body.startsWith(QByteArray::number(it->second) + " 0 obj"))
            return pdf;
        const qsizetype stream = body.indexOf("stream");
        if (stream >= 0)
            objects.push_back(Object{it->second, body.left(stream), body.mid(stream)});
        else
            objects.push_back(Object{it->second, body, {}});
    }

    // subset fonts: their descriptors carry TAG+Name; the fonts' BaseFont
    // should say the same
    QHash<QByteArray, QByteArray> tagged;
    const QRegularExpression fontName(QStringLiteral("/FontName /([A-Z]{6})\\+([^\\s/<>\\[\\]()]+)"));
    for (const Object& o : objects) {
        const auto m = fontName.match(QString::fromLatin1(o.dict));
        if (m.hasMatch())
            tagged.insert(m.captured(2).toLatin1(), m.captured(1).toLatin1() + '+' + m.captured(2).toLatin1());
    }
    for (Object& o : objects) {
        for (auto t = tagged.constBegin(); t != tagged.constEnd(); ++t) {
            const QByteArray from = "/BaseFont /" + t.key();
            qsizetype at = o.dict.indexOf(from);
            while (at >= 0) {
                const qsizetype after = at + from.size();
                const char c = after < o.dict.size() ? o.dict[after] : ' ';
                if (c == ' ' || c == '\n' || c == '\r' || c == '/' || c == '>') {
                    o.dict.replace(at, from.size(), "/BaseFont /" + t.value());
                    at = o.dict.indexOf(from, at + 11 + t.value().size());
                } else {
                    at = o.dict.indexOf(from, after);
                }
            }
        }
        if (o.number == infoObject) {
            replaceStringValue(o.dict, "/Producer", pdfTextString(QString::fromLatin1(kProducer)));
            if (!author.isEmpty())
                addEntry(o.dict, "/Author", pdfTextString(author));
        }
        if (!language.isEmpty() && isCatalog(o.dict))
            addEntry(o.dict, "/Lang", languageTag(language));
    }

    // write it out again with a new table
    QByteArray out;
    out.reserve(pdf.size() + 256);
    QByteArray header = pdf.left(byOffset.begin()->first);
    header.replace(0, 8, "%PDF-1.7");
    out += header;
    std::map<int, qsizetype> offsets;
    for (const Object& o : objects) {
        offsets[o.number] = out.size();
        out += o.dict;
        out += o.rest;
    }
    const qsizetype newXref = out.size();
    out += "xref\n0 " + QByteArray::number(count) + "\n";
    out += "0000000000 65535 f \n";
    for (int n = 1; n < count; ++n) {
        auto it = offsets.find(n);
        if (it == offsets.end())
            out += "0000000000 65535 f \n";
        else
            out += QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n";
    }
    out += trailer;
    out += "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    return out;
}

QByteArray renderPdf(const DisplayList& list, const QString& title)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        // one device unit per template pixel: text is drawn at the
        // resolution it was measured for
        writer.setResolution(96);
        const QPageSize size(list.paperSize * 72.0 / 96.0, QPageSize::Point, QString(), QPageSize::FuzzyOrientationMatch);
        writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setCreator(QStringLiteral("Sorelta"));
        writer.setTitle(list.title.isEmpty() ? title : list.title);

        QPainter painter;
        if (!painter.begin(&writer))
            throw WriteError("the PDF document could not be started");
        ImageStore images(300.0);
        for (int i = 0; i < list.sheets.size(); ++i) {
            if (i > 0)
                writer.newPage();
            paintSheet(painter, list.sheets[i], images);
        }
        painter.end();
    }
    return finishPdf(bytes, list.author, list.language);
}

void writePdf(const DisplayList& list, const QString& path, const QString& title)
{
    const QString failure = data::replaceFile(path, renderPdf(list, title));
    if (!failure.isEmpty())
        throw WriteError(failure.toStdString());
}

} // namespace sorelta::render
