#include "render/writers.h"

#include "render/sheetpainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sorelta::render {

QImage renderSheetImage(const DisplayList& list, int sheet, double dpi)
{
    const double scale = dpi / 96.0;
    const QSize size = (list.paperSize * scale).toSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // painted at 96 dots per inch, the resolution text was measured for,
    // and scaled by the painter
    const int dpm96 = qRound(96.0 / 0.0254);
    image.setDotsPerMeterX(dpm96);
    image.setDotsPerMeterY(dpm96);
    image.fill(Qt::white);
    if (sheet >= 0 && sheet < list.sheets.size()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        ImageStore images;
        paintSheet(painter, list.sheets[sheet], images);
    }
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image.convertToFormat(QImage::Format_RGB32);
}

QStringList pngSheetPaths(const QString& path, int sheets)
{
    const QFileInfo info(path);
    QString base = info.fileName();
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
    QStringList written;
    try {
        for (int i = 0; i < paths.size(); ++i) {
            const QImage image = renderSheetImage(list, i, dpi);
            QSaveFile file(paths[i]);
            if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
                throw WriteError(QStringLiteral("%1: %2").arg(paths[i], file.errorString()).toStdString());
            written << paths[i];
        }
    } catch (...) {
        for (const QString& w : written)
            QFile::remove(w);
        throw;
    }
    return written;
}

} // namespace sorelta::render
