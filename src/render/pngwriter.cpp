/*
 * Renders each sheet of a display list to an image and writes one numbered PNG file per sheet.
 * renderSheetImage paints a sheet on white paper, scaled from pixels to the requested resolution.
 * pngSheetPaths derives the per-sheet file names from the chosen path. writePng encodes every
 * sheet in memory and stages each in a QSaveFile, committing them only after every staged write
 * has succeeded.
 */
#include "render/writers.h"

#include "data/savefile.h"
#include "render/length.h"
#include "render/sheetpainter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>
#include <vector>

namespace sorelta::render {

QImage renderSheetImage(const DisplayList& list, int sheet, double dpi)
{
    const double scale = Length::dotsPerPx(dpi);
    // The paper size is scaled by the painter's factor, so the image holds device dots at `dpi`.
    const QSize size = (list.paperSize * scale).toSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // painted at 96 dots per inch, the resolution text was measured for,
    // and scaled by the painter
    const int dpm96 = qRound(Length::dotsPerMetre(Length::kPxPerInch));
    image.setDotsPerMeterX(dpm96);
    image.setDotsPerMeterY(dpm96);
    image.fill(Qt::white);
    // A sheet index out of range yields a blank white page.
    if (sheet >= 0 && sheet < list.sheets.size()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        ImageStore images(dpi);
        paintSheet(painter, list.sheets[sheet], images);
    }
    // After painting, the export resolution replaces the 96 dpi used for text measurement.
    image.setDotsPerMeterX(qRound(Length::dotsPerMetre(dpi)));
    image.setDotsPerMeterY(qRound(Length::dotsPerMetre(dpi)));
    return image.convertToFormat(QImage::Format_RGB32);
}

QStringList pngSheetPaths(const QString& path, int sheets)
{
    const QFileInfo info(path);
    QString base = info.fileName();
    // For example, "cv.PNG" or "cv" with two sheets gives "cv-1.png" and "cv-2.png" in the same
    // directory.
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        base.chop(4);
    QStringList out;
    for (int i = 1; i <= sheets; ++i)
        out << info.dir().filePath(QStringLiteral("%1-%2.png").arg(base).arg(i));
    return out;
}

QStringList writePng(const DisplayList& list, const QString& path, double dpi)
{
    const QStringList paths = pngSheetPaths(path, int(list.sheets.size()));
    // Every sheet is written to its temporary file first; only when all of
    // them are complete do they replace the files of an earlier export, so
    // a failure half-way leaves that export's pages as they were.
    std::vector<std::unique_ptr<QSaveFile>> files;
    files.reserve(size_t(paths.size()));
    for (int i = 0; i < paths.size(); ++i) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Encoding happens before the file opens, so a failed encode leaves no staged file for
        // this sheet.
        if (!renderSheetImage(list, i, dpi).save(&buffer, "PNG"))
            throw WriteError(QStringLiteral("%1: the picture could not be encoded").arg(paths[i]).toStdString());
        auto file = std::make_unique<QSaveFile>(paths[i]);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !data::writeAll(*file, png)
            || !data::flushAll(*file))
            throw WriteError(data::writeFailure(paths[i], *file).toStdString());
        files.push_back(std::move(file));
    }
    QStringList written;
    for (size_t i = 0; i < files.size(); ++i) {
        // If this throws, the remaining QSaveFiles are destroyed uncommitted, which discards their
        // temporary files.
        if (!files[i]->commit())
            throw WriteError(data::writeFailure(paths[int(i)], *files[i]).toStdString());
        written << paths[int(i)];
    }
    return written;
}

} // namespace sorelta::render
