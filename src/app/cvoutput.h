#pragma once

#include "data/datamodule.h"
#include "editors/designpage.h"
#include "render/model.h"
#include "render/preparation.h"
#include "render/templatecatalog.h"

#include <QString>
#include <QVector>
#include <map>
#include <memory>

class QWidget;

namespace sorelta::app {

// "HAZIRLA": prepares the chosen template for the current person with the
// live options, asks where to save (PDF or DOCX), lays the CV out, writes
// it and opens it. Each template is loaded on first use and kept. The save
// dialog proposes "<Ad Soyad> - CV.pdf" (or .docx) in the user's documents
// folder; replacing a file is asked first. When no program can open the
// written file, a message says where it was saved.
class CvOutput {
public:
    // `templates`: the design page's templates, in its order.
    CvOutput(QWidget* window, data::DataModule* dm, const QVector<render::TemplateEntry>& templates);
    ~CvOutput();

    // Errors (loading, preparing, writing) are thrown with their own text.
    void run(int templateIndex, const render::CvOptions& options);

private:
    render::Template& templateFor(int templateIndex);

    QWidget* m_window;
    data::DataModule* m_dm;
    QVector<render::TemplateEntry> m_entries;
    std::map<QString, std::unique_ptr<render::Template>> m_templates; // by source
};

// The file name the save dialog proposes for a person's CV: "<name> - CV"
// with the suffix, in `folder`; characters no file system takes become
// "_"; without a name, "CV".
QString proposedCvPath(const QString& personName, const QString& folder, bool docx);

} // namespace sorelta::app
