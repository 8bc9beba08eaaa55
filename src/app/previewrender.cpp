/*
 * Copies the CV's row sets into plain-text snapshots on the GUI thread, then prepares, lays out
 * and paints template sheets from them on a worker thread. PreviewRenderer asks its provider for a
 * request only when a render starts, and posts it to a worker object that lives on its own thread.
 * There a shared PreviewEngine reuses the loaded template and the last display list whenever
 * template, source, options and data compare equal, so it only paints the sheets asked for. The
 * result comes back to finished() as a queued call on the GUI thread, which emits rendered(). The
 * flags m_busy, m_stale and m_startQueued, together with two timers, keep at most one render
 * running and at most one waiting.
 */
#include "app/previewrender.h"

#include "render/layout.h"
#include "render/length.h"
#include "render/loader.h"
#include "render/sheetpainter.h"
#include "render/templatecatalog.h"

#include <QSet>
#include <QThread>
#include <QTimer>

namespace sorelta::app {

// --- ReportSnapshot ----------------------------------------------------------------

std::shared_ptr<const ReportSnapshot> ReportSnapshot::copy(const data::ReportData& source,
                                                           const QStringList& datasets)
{
    auto snap = std::make_shared<ReportSnapshot>();
    // A name that `source` lacks is skipped, so the snapshot later answers false, zero rows and
    // empty text for it.
    for (const QString& name : datasets) {
        if (!source.hasDataset(name))
            continue;
        Table t;
        t.columns = source.columns(name);
        // Positions are indexed by lower-case column name, so lookups ignore case; if two columns
        // differ only in case, the later one wins, e.g. "Ad" at 0 and "AD" at 1 both resolve to 1.
        for (int c = 0; c < t.columns.size(); ++c)
            t.index.insert(t.columns[c].toLower(), c);
        const int rows = source.rowCount(name);
        t.rows.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            QStringList values;
            values.reserve(t.columns.size());
            // Values are fetched in column order, so rows[r][c] lines up with columns[c] and with
            // the index.
            for (const QString& column : std::as_const(t.columns))
                values << source.text(name, r, column);
            t.rows << values;
        }
        // Keyed by lower case like the lookups; a second requested name differing only in case
        // replaces the first copy.
        snap->m_tables.insert(name.toLower(), std::move(t));
    }
    return snap;
}

bool ReportSnapshot::hasDataset(const QString& dataset) const
{
    return m_tables.contains(dataset.toLower());
}

int ReportSnapshot::rowCount(const QString& dataset) const
{
    const auto it = m_tables.constFind(dataset.toLower());
    return it == m_tables.cend() ? 0 : int(it->rows.size());
}

QString ReportSnapshot::text(const QString& dataset, int row, const QString& column) const
{
    const auto it = m_tables.constFind(dataset.toLower());
    // A missing row set, a row out of range or an unknown column all give empty text instead of
    // failing, so a template field with no data prints nothing.
    if (it == m_tables.cend() || row < 0 || row >= it->rows.size())
        return QString(QLatin1String(""));
    const int c = it->index.value(column.toLower(), -1);
    return c < 0 ? QString(QLatin1String("")) : it->rows[row][c];
}

QStringList ReportSnapshot::columns(const QString& dataset) const
{
    // value() on a missing name yields a default Table, hence an empty list.
    return m_tables.value(dataset.toLower()).columns;
}

bool ReportSnapshot::operator==(const ReportSnapshot& other) const
{
    // Table equality compares columns and rows only; the index is derived from the columns and so
    // adds nothing.
    return m_tables == other.m_tables;
}

// sameLayoutInputs uses this to decide whether the cached layout still holds: a change in any
// field compared here forces a new layout.
bool sameOptions(const render::CvOptions& a, const render::CvOptions& b)
{
    // the output format does not change what is drawn
    return a.language == b.language && a.printedTitles() == b.printedTitles() && a.shown == b.shown && a.referencesOnRequest == b.referencesOnRequest
        && a.personalFields == b.personalFields && a.militaryFieldShown == b.militaryFieldShown
        && a.sideColor == b.sideColor && a.sideTextColor == b.sideTextColor && a.topColor == b.topColor
        && a.topTextColor == b.topTextColor && a.graphStyle == b.graphStyle && a.imageFormat == b.imageFormat;
}

QStringList previewNotes(const PreviewResult& result)
{
    QStringList notes;
    if (!result.error.isEmpty())
        notes << QStringLiteral("Cv hazırlanamadı: %1").arg(result.error);
    // The sheet-limit sentence takes the place of the page count, and the count is noted only
    // above one sheet, e.g. three sheets with no stop give "Cv 3 sayfa tutuyor.".
    if (!result.stopped.isEmpty())
        notes << result.stopped;
    else if (result.sheetCount > 1)
        notes << QStringLiteral("Cv %1 sayfa tutuyor.").arg(result.sheetCount);
    for (const QString& title : result.longTitles)
        notes << QStringLiteral("\"%1\" başlığı kutusuna tek satırda sığmıyor.").arg(title);
    return notes;
}

// --- PreviewEngine -----------------------------------------------------------------

namespace {

// Section titles whose text the layout had to break over several lines.
// A title is a memo with the role, or (templates that do not mark roles)
// a title memo "M_..." printing one of the section titles.
QStringList wrappedTitles(const render::DisplayList& list, const render::CvOptions& options)
{
    QSet<QString> titles;
    // Titles are compared with whitespace collapsed and in upper case, so spacing and case
    // differences between template and options still match.
    for (const QString& t : options.printedTitles())
        titles.insert(t.simplified().toUpper());
    QStringList out;
    for (const render::Sheet& sheet : list.sheets) {
        for (const render::DisplayItem& item : sheet.items) {
            if (item.kind != render::ItemKind::Memo)
                continue;
            const QString title = item.text.simplified();
            const bool isTitle = item.role == render::ItemRole::Title
                || (item.name.startsWith(QLatin1String("M_")) && titles.contains(title.toUpper()));
            if (!isTitle)
                continue;
            // A title counts as wrapped when its non-blank runs sit on more than one baseline:
            // runs at y 40, 40 and 58 give two baselines. Blank runs are ignored so a lone space
            // run does not count as a line.
            QSet<qreal> baselines;
            for (const render::TextRun& run : item.runs) {
                if (!run.text.trimmed().isEmpty())
                    baselines.insert(run.baseline.y());
            }
            // A title found on several sheets is listed once.
            if (baselines.size() > 1 && !out.contains(title))
                out << title;
        }
    }
    return out;
}

// One sheet at `dpi` on white, drawn by the sheet painter exactly as the
// PNG output sets it up, but straight into an opaque picture: no second
// full-size copy for a format conversion (a sheet at a screen's width is
// some 20 MB).
QImage sheetPicture(const render::DisplayList& list, int sheet, double dpi, render::ImageStore& images)
{
    // Converts template pixels to output dots; the image is the paper size times this scale.
    const double scale = render::Length::dotsPerPx(dpi);
    QImage image((list.paperSize * scale).toSize(), QImage::Format_RGB32);
    // text was measured at 96 dots per inch; the painter scales
    const int dpm96 = qRound(render::Length::dotsPerMetre(render::Length::kPxPerInch));
    image.setDotsPerMeterX(dpm96);
    image.setDotsPerMeterY(dpm96);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so painting has ended before the resolution is
        // relabelled and the image returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        render::paintSheet(painter, list.sheets[sheet], images);
    }
    // After painting, the picture carries the requested resolution instead of the 96 dpi used for
    // measuring.
    image.setDotsPerMeterX(qRound(render::Length::dotsPerMetre(dpi)));
    image.setDotsPerMeterY(qRound(render::Length::dotsPerMetre(dpi)));
    return image;
}

bool sameLayoutInputs(const PreviewRequest& a, const PreviewRequest& b)
{
    return a.templateNumber == b.templateNumber && a.templateSource == b.templateSource && sameOptions(a.options, b.options) && a.data && b.data
        && (a.data == b.data || *a.data == *b.data);
}

} // namespace

PreviewEngine::PreviewEngine() = default;
PreviewEngine::~PreviewEngine() = default;

PreviewResult PreviewEngine::render(const PreviewRequest& request)
{
    PreviewResult result;
    result.templateNumber = request.templateNumber;
    result.dpi = request.dpi;
    const bool builtin = request.templateSource.isEmpty();
    // This early return leaves the cache untouched, so the last valid layout stays usable for the
    // next request.
    if (!request.data || (builtin && !render::hasBuiltinTemplate(request.templateNumber))) {
        result.error = QStringLiteral("şablon yok");
        return result;
    }
    // A request that differs only in `sheets` or `dpi` skips preparation and layout and only
    // paints.
    if (!m_valid || !sameLayoutInputs(request, m_laidOut)) {
        const QString source = builtin ? render::builtinTemplatePath(request.templateNumber) : request.templateSource;
        // operator[] creates an empty slot on first use; each source is loaded once and kept for
        // later renders.
        auto& slot = m_templates[source];
        // Cleared before the attempt, so a throw leaves m_valid false and the next request lays
        // out again instead of reusing a stale list.
        m_valid = false;
        m_list = {};
        try {
            // If loading throws, the slot stays null and the next render tries to load again.
            if (!slot)
                slot = render::loadCheckedTemplate(source);
            render::prepareTemplate(*slot, request.options, *request.data);
            m_list = render::layoutTemplate(*slot, *request.data);
        } catch (const std::exception& e) {
            result.error = QString::fromUtf8(e.what());
            return result;
        }
        // The whole request is kept, data pointer included, which keeps that snapshot alive for
        // later comparisons.
        m_laidOut = request;
        m_valid = true;
        // Pictures decoded for the previous list are dropped with a new layout.
        m_images = std::make_unique<render::ImageStore>();
    }
    result.sheetCount = int(m_list.sheets.size());
    result.stopped = m_list.stopped;
    result.paperSize = m_list.paperSize;
    result.longTitles = wrappedTitles(m_list, m_laidOut.options);
    // Sheets are scanned in order and a key is inserted only once, so a title on sheets 1 and 2
    // maps to 1.
    for (int sheet = 0; sheet < result.sheetCount; ++sheet) {
        for (const render::DisplayItem& item : std::as_const(m_list.sheets[sheet].items)) {
            if (item.role == render::ItemRole::Title) {
                const QString key = item.text.simplified().toLower();
                if (!result.titleSheets.contains(key))
                    result.titleSheets.insert(key, sheet);
            }
        }
    }
    for (int sheet : request.sheets) {
        // Out-of-range and repeated sheet numbers are skipped: asking for {0, 5} of a two-sheet CV
        // paints only sheet 0.
        if (sheet >= 0 && sheet < result.sheetCount && !result.images.contains(sheet))
            result.images.insert(sheet, sheetPicture(m_list, sheet, request.dpi, *m_images));
    }
    return result;
}

// --- PreviewRenderer ---------------------------------------------------------------

PreviewRenderer::PreviewRenderer(Provider provider, QObject* parent)
    : QObject(parent)
    , m_provider(std::move(provider))
    , m_thread(new QThread(this))
    , m_worker(new QObject)
    , m_engine(std::make_shared<PreviewEngine>())
{
    m_thread->setObjectName(QStringLiteral("PreviewRenderer"));
    // Moved before the thread starts, and deleted via deleteLater when the thread finishes, so it
    // is destroyed on its own thread; low priority favours the GUI thread.
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start(QThread::LowPriority);
    m_quiet = new QTimer(this);
    m_quiet->setSingleShot(true);
    connect(m_quiet, &QTimer::timeout, this, [this] {
        // The wait is over: the next deferral begins a new longest-wait period.
        m_waiting.invalidate();
        start();
    });
}

PreviewRenderer::~PreviewRenderer()
{
    // a render under way ends first; its answer is dropped with this object
    m_thread->quit();
    // Blocks until the running job returns, keeping the `this` captured by the job valid.
    m_thread->wait();
}

void PreviewRenderer::invalidate()
{
    // Marked first, so a render already running (via finished) or a start already queued still
    // picks up this change.
    m_stale = true;
    if (m_busy || m_startQueued)
        return;
    // A change while a wait runs, or within m_quietMs of the last finish, joins the wait: with 50
    // ms, a change 20 ms after a render ends is deferred.
    if (m_quiet->isActive() || (m_sinceFinish.isValid() && m_sinceFinish.elapsed() < m_quietMs)) {
        defer();
        return;
    }
    // start after the events already queued (the rest of a burst) are handled
    m_startQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_startQueued = false;
        start();
    }, Qt::QueuedConnection);
}

void PreviewRenderer::defer()
{
    // Started by the first deferred change only, so kMaxWaitMs caps the whole wait however many
    // changes follow.
    if (!m_waiting.isValid())
        m_waiting.start();
    // each change restarts the wait, up to the longest wait
    const qint64 left = kMaxWaitMs - m_waiting.elapsed();
    // With 50 ms and a change every 10 ms from time 0, the timer restarts up to 190 ms; at 200 ms
    // the 50 ms left no longer exceeds the quiet time, so the render starts at 240 ms, inside 250.
    if (!m_quiet->isActive() || left > m_quietMs)
        m_quiet->start(int(qMax<qint64>(0, qMin<qint64>(m_quietMs, left))));
}

void PreviewRenderer::start()
{
    // A timer or queued call firing while busy does nothing; finished() defers again if still
    // stale.
    if (m_busy || !m_stale)
        return;
    m_quiet->stop();
    m_waiting.invalidate();
    // Cleared before the request is built, so any change after this point marks the preview stale
    // again and gets its own render.
    m_stale = false;
    std::optional<PreviewRequest> request = m_provider();
    // Without a request nothing becomes busy and the render count does not grow.
    if (!request) {
        emit nothingToRender();
        return;
    }
    m_busy = true;
    ++m_renders;
    std::shared_ptr<PreviewEngine> engine = m_engine;
    // the destructor waits for the worker, so `this` outlives the job; an
    // answer still queued when this object goes is dropped with it
    QMetaObject::invokeMethod(m_worker, [this, engine, request = std::move(*request)] {
        PreviewResult result = engine->render(request);
        // The result is posted back to run finished() on the GUI thread.
        QMetaObject::invokeMethod(this, [this, result = std::move(result)] { finished(result); },
                                  Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

void PreviewRenderer::finished(const PreviewResult& result)
{
    m_busy = false;
    // Started before rendered is emitted, so an invalidate() from a slot of rendered counts as
    // close after a render and is deferred rather than started at once.
    m_sinceFinish.start();
    emit rendered(result);
    // Changes that came during the render wait for quiet instead of starting at once.
    if (m_stale)
        defer();
}

} // namespace sorelta::app
