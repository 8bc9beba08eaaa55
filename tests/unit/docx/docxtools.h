#pragma once

// What the DOCX tests read documents with: the zip's parts, and the other
// programs (pandoc, python-docx, LibreOffice, Poppler) that read them as a
// user's or a parser's tools would.

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>
#include <zip.h>

namespace docxtest {

// The parts of a zip by name.
inline QMap<QString, QByteArray> unzip(const QByteArray& bytes)
{
    QMap<QString, QByteArray> parts;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z) {
        zip_source_free(src);
        return parts;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        parts.insert(QString::fromUtf8(st.name), data);
    }
    zip_close(z);
    return parts;
}

inline QString xmlError(const QByteArray& xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    return r.hasError() ? r.errorString() : QString();
}

// A program's standard output; `ok` false when it is missing or failed.
inline QByteArray run(const QString& program, const QStringList& args, bool* ok, int msecs = 300000)
{
    *ok = false;
    const QString path = program.startsWith(u'/') ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return {};
    QProcess p;
    p.start(path, args);
    if (!p.waitForFinished(msecs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    *ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput() + (*ok ? QByteArray() : p.readAllStandardError());
}

inline QStringList words(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

// A word as Poppler places it on a page, in pt.
struct PlacedWord {
    int page = 0;
    QString text;
    QRectF box;
};

struct PdfWords {
    QVector<QSizeF> pages;
    QVector<PlacedWord> words;
};

inline PdfWords readWords(const QString& pdf)
{
    PdfWords out;
    bool ok = false;
    QXmlStreamReader r(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, &ok));
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("page")) {
            out.pages.append(QSizeF(a.value(QLatin1String("width")).toDouble(), a.value(QLatin1String("height")).toDouble()));
        } else if (r.name() == QLatin1String("word")) {
            const QPointF tl(a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble());
            const QPointF br(a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble());
            out.words.append({int(out.pages.size()) - 1, r.readElementText(), QRectF(tl, br)});
        }
    }
    return out;
}

} // namespace docxtest

namespace docxtest {

// A zip of these parts, for a document edited as a word processor would.
inline bool writeZip(const QString& path, const QMap<QString, QByteArray>& parts)
{
    int error = 0;
    zip_t* z = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (auto p = parts.cbegin(); p != parts.cend(); ++p) {
        zip_source_t* s = zip_source_buffer(z, p.value().constData(), zip_uint64_t(p.value().size()), 0);
        if (!s || zip_file_add(z, p.key().toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// Words of one page whose boxes cover each other, as "a/b@page".
inline QStringList overlaps(const PdfWords& pdf)
{
    QStringList out;
    for (int i = 0; i < pdf.words.size(); ++i)
        for (int j = i + 1; j < pdf.words.size(); ++j) {
            const PlacedWord& a = pdf.words[i];
            const PlacedWord& b = pdf.words[j];
            if (a.page != b.page || !a.box.intersects(b.box))
                continue;
            const QRectF common = a.box.intersected(b.box);
            const double smaller = qMin(a.box.width() * a.box.height(), b.box.width() * b.box.height());
            if (common.width() * common.height() > 0.3 * smaller)
                out << QStringLiteral("%1/%2@%3").arg(a.text, b.text).arg(a.page + 1);
        }
    return out;
}

// Converts the files to PDF in `outdir` with LibreOffice, in a profile of
// its own; false when LibreOffice is missing.
inline bool libreOfficePdf(const QStringList& files, const QString& outdir, const QString& profile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        return false;
    bool ok = false;
    run(QStringLiteral("soffice"),
        QStringList{QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--headless"),
                    QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), outdir} + files,
        &ok, 600000);
    return true;
}

} // namespace docxtest
