/*
 * Writes the current person's CV to a PDF or Word file. run loads the chosen template through a
 * cache keyed by its source and prepares it with the options and data. It proposes a file name in
 * Documents, or in the home folder, then asks for the path and for overwriting. It lays the CV out
 * behind a progress window, writes the file and opens it, or tells where the file is when nothing
 * can open it.
 */
#include "app/cvoutput.h"

#include "app/sections.h"
#include "editors/messages.h"
#include "render/docxwriter.h"
#include "render/layout.h"
#include "render/loader.h"
#include "render/writers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <stdexcept>
#include <string>

namespace sorelta::app {

using editors::Messages;

// Control characters and Windows-forbidden characters become underscores, leading dots are dropped
// and the name is cut to 100 characters: " A/B " gives "A_B - CV.pdf", and an empty name gives
// "CV.pdf".
QString proposedCvPath(const QString& personName, const QString& folder, bool docx)
{
    QString name;
    for (const QChar c : personName.simplified()) {
        const bool refused = c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c);
        name += refused ? QLatin1Char('_') : c;
    }
    // no hidden file, no name that ends in a dot
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // Trimmed after the cut so a space left at position 100 does not end the name.
    name = name.left(100).trimmed();
    const QString base = name.isEmpty() ? QStringLiteral("CV") : name + QStringLiteral(" - CV");
    return QDir(folder).filePath(base + (docx ? QStringLiteral(".docx") : QStringLiteral(".pdf")));
}

CvOutput::CvOutput(QWidget* window, data::DataModule* dm, const QVector<render::TemplateEntry>& templates)
    : m_window(window)
    , m_dm(dm)
    , m_entries(templates)
{
}

CvOutput::~CvOutput() = default;

render::Template& CvOutput::templateFor(int templateIndex)
{
    // The message numbers templates from 1: index 4 reports template 5.
    if (templateIndex < 0 || templateIndex >= m_entries.size())
        throw std::out_of_range("there is no template " + std::to_string(templateIndex + 1));
    const QString& source = m_entries[templateIndex].source;
    // Each source is loaded on first use and kept for later runs; prepareTemplate applies the
    // options again on every run.
    auto& slot = m_templates[source];
    if (!slot)
        slot = render::loadCheckedTemplate(source);
    return *slot;
}

void CvOutput::run(int templateIndex, const render::CvOptions& options)
{
    render::Template& tmpl = templateFor(templateIndex);
    render::prepareTemplate(tmpl, options, *m_dm);

    const bool docx = options.outputFormat == render::OutputFormat::Docx;
    // never the last file's name: that may be another person's CV
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString proposed = proposedCvPath(m_dm->xPersonel()->asString(QStringLiteral("ad")),
                                            QDir(documents).exists() ? documents : QDir::homePath(), docx);
    const QString path = docx
        ? Messages::saveFile(m_window, QStringLiteral("Cv Kaydet"), QStringLiteral("Word Dosyaları (*.docx)"),
                             QStringLiteral("docx"), proposed)
        : Messages::saveFile(m_window, QStringLiteral("Cv Kaydet"), QStringLiteral("PDF Dosyaları (*.pdf)"),
                             QStringLiteral("pdf"), proposed);
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path)
        && !Messages::confirm(m_window, QStringLiteral("\"%1\" dosyası zaten var.\nYerine yeni Cv yazılsın mı?")
                                            .arg(QDir::toNativeSeparators(path))))
        return;

    // writing blocks the window; a progress window says so meanwhile
    QProgressDialog progress(QStringLiteral("Cv hazırlanıyor..."), QString(), 0, 0, m_window);
    progress.setWindowTitle(Messages::applicationTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setCancelButton(nullptr);
    progress.show();
    // Lets the progress window paint before layout and writing block the event loop, without
    // handling user input meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const render::DisplayList list = render::layoutTemplate(tmpl, *m_dm);
    // A non-empty stopped text means layout gave up; no file is written.
    if (!list.stopped.isEmpty()) {
        progress.close();
        Messages::error(m_window, QStringLiteral("Cv yazılmadı: %1").arg(list.stopped));
        return;
    }
    // The document title is the file name without its extension: "x - CV.pdf" gives "x - CV".
    const QString title = QFileInfo(path).completeBaseName();
    if (docx)
        render::writeDocx(list, path, title);
    else
        render::writePdf(list, path, title);
    progress.close();
    // When the file cannot be opened, the message gives its full path so it can still be found.
    if (!Messages::openDocument(path)) {
        Messages::inform(m_window, Messages::applicationTitle(),
                         QStringLiteral("Cv kaydedildi:\n%1\n\nBu dosyayı açacak bir program bulunamadığı için "
                                        "dosya açılamadı. Dosyayı bu konumda bulabilirsiniz.")
                             .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
    }
}

} // namespace sorelta::app
