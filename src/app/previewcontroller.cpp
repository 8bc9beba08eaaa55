/*
 * Keeps the CV previews up to date: the first-sheet picture on the design page, the separate
 * preview window, and the pane when one is set. A request pairs a snapshot of the data with the
 * chosen template and the window's cvOptions. The design page falls back to a sample person when
 * there is no person. invalidate is the one entry point for redraws, reached by whole-row data
 * changes, design options, section titles, option boxes and the military switch being shown or
 * hidden. The design picture is drawn only while its page is visible; m_designStale remembers a
 * missed redraw until the page's Show event.
 */
#include "app/previewcontroller.h"

#include "app/cvoutput.h"
#include "app/mainwindow.h"
#include "app/previewwindow.h"
#include "app/sections.h"
#include "data/datamodule.h"
#include "editors/designpage.h"
#include "editors/personalpage.h"
#include "render/length.h"
#include "render/sampleperson.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QToolButton>

namespace sorelta::app {

namespace {

// There is one report name per section, in section order from 0.
QStringList reportNames()
{
    QStringList names;
    for (int s = 0; s < data::kSectionCount; ++s)
        names << data::DataModule::reportName(data::Section(s));
    return names;
}

} // namespace

PreviewController::PreviewController(MainWindow* window, data::DataModule* dm, editors::DesignPage* design)
    : QObject(window)
    , m_main(window)
    , m_dm(dm)
    , m_designPage(design)
{
    m_design = new PreviewRenderer(
        [this]() -> std::optional<PreviewRequest> {
            // without a person the page shows the template with a sample person
            std::optional<PreviewRequest> r = currentRequest();
            // This is set during each render request and read in designRendered, which tells it
            // whether the picture shows the sample.
            m_designSample = !r;
            if (!r)
                r = sampleRequest();
            if (r) {
                // The design page needs only sheet 0, at the page's own resolution.
                r->sheets = {0};
                r->dpi = m_designPage->previewDpi();
            }
            return r;
        },
        this);
    connect(m_design, &PreviewRenderer::rendered, this, &PreviewController::designRendered);

    for (data::Dataset* ds : dm->datasets()) {
        // whole rows: a stored edit, another person, a deletion, a refresh;
        // not every key typed into a field
        connect(ds, &data::Dataset::dataChanged, this, [this](int column) {
            if (column < 0)
                invalidate();
        });
    }
    connect(design, &editors::DesignPage::optionsChanged, this, &PreviewController::invalidate);
    connect(design, &editors::DesignPage::previewRequested, this, &PreviewController::showPreviewWindow);
    connect(design, &editors::DesignPage::previewResized, this, [this] {
        if (m_designPage->page()->isVisible())
            m_design->invalidate();
    });
    connect(window, &MainWindow::sectionTitleChanged, this, &PreviewController::invalidate);
    // The filter catches the design page's Show event to draw a preview that went stale while
    // hidden.
    design->page()->installEventFilter(this);
    watchControls();
}

PreviewController::~PreviewController() = default;

void PreviewController::watchControls()
{
    // Each box whose state goes into cvOptions redraws the previews when toggled.
    for (QAbstractButton* box : m_main->cvOptionBoxes())
        connect(box, &QAbstractButton::toggled, this, &PreviewController::invalidate);
    // the military-service switch counts only while it is shown
    if (editors::PersonalPage* personal = m_main->personalPage())
        personal->militarySwitch()->installEventFilter(this);
}

bool PreviewController::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (watched == m_designPage->page()) {
        if (t == QEvent::Show && m_designStale)
            invalidate();
    } else if (t == QEvent::ShowToParent || t == QEvent::HideToParent) {
        invalidate();
    }
    return QObject::eventFilter(watched, event);
}

std::optional<PreviewRequest> PreviewController::currentRequest() const
{
    // This is empty when the module is closed or Personel has no rows. The design page then uses
    // the sample, and the window gets no request.
    if (!m_dm->isOpen() || m_dm->rowCount(QStringLiteral("Personel")) == 0)
        return std::nullopt;
    return requestFor(ReportSnapshot::copy(*m_dm, reportNames()));
}

std::optional<PreviewRequest> PreviewController::sampleRequest() const
{
    // copied once: the sample never changes
    static const std::shared_ptr<const ReportSnapshot> sample =
        ReportSnapshot::copy(render::samplePerson(), reportNames());
    return requestFor(sample);
}

std::optional<PreviewRequest> PreviewController::requestFor(std::shared_ptr<const ReportSnapshot> data) const
{
    const editors::DesignOptions design = m_designPage->options();
    const QVector<render::TemplateEntry>& templates = m_main->templates().templates;
    // A template index outside the catalog, such as -1, gives no request.
    if (design.templateIndex < 0 || design.templateIndex >= templates.size())
        return std::nullopt;
    PreviewRequest r;
    // Template numbers count from 1: index 0 becomes number 1, and designRendered subtracts it
    // back.
    r.templateNumber = design.templateIndex + 1;
    r.templateSource = templates[design.templateIndex].source;
    r.options = m_main->cvOptions(design);
    r.data = std::move(data);
    return r;
}

void PreviewController::invalidate()
{
    // previews out of sight are drawn when they come into sight
    m_designStale = true;
    // The stale mark is cleared only when the design picture is actually requested now.
    if (m_designPage->page()->isVisible()) {
        m_designStale = false;
        m_design->invalidate();
    }
    if (m_window)
        m_window->invalidate();
    if (m_pane)
        m_pane->invalidate();
}

void PreviewController::sectionShown(int index)
{
    // the pane goes to the sheet where the section shown starts; the
    // personal details head the CV
    if (!m_pane || index < 0 || index >= kSectionCount)
        return;
    // Other sections are found in the pane by their current title.
    if (index == int(data::Section::Kisisel))
        m_pane->goToSheet(0);
    else
        m_pane->goToTitle(m_main->sectionTitle(index));
}

void PreviewController::designRendered(const PreviewResult& result)
{
    const int index = result.templateNumber - 1;
    const auto it = result.images.constFind(0);
    if (it != result.images.cend()) {
        QImage picture = *it;
        picture.setDevicePixelRatio(m_designPage->page()->devicePixelRatioF());
        m_designPage->showCvPicture(index, picture,
                                    m_designSample ? QStringLiteral("Örnek kişi ile")
                                                   : QStringLiteral("Sayfa 1 / %1").arg(result.sheetCount));
    }
    // how long the sample's CV is says nothing about the user's; a failure
    // and titles that do not fit do
    PreviewResult noted = result;
    // The sample's sheet count is capped at 1, so 3 sample sheets note as 1 and 0 stays 0. A
    // failure and unfitting titles still come through.
    if (m_designSample)
        noted.sheetCount = qMin(noted.sheetCount, 1);
    m_designPage->setPreviewNotes(previewNotes(noted));
}

void PreviewController::showPreviewWindow()
{
    if (!m_window) {
        m_window = new PreviewWindow([this] { return currentRequest(); }, m_main);
        // The window survives closing, so later calls show the same window again instead of
        // building a new one.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(m_window, &PreviewWindow::prepareRequested, this, [this] {
            // This goes through the design page's prepare button for the chosen template, which is
            // connected to prepareCv.
            m_designPage->prepareButton(m_designPage->options().templateIndex)->click();
        });
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace sorelta::app
