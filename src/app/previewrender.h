#pragma once

#include "data/reportdata.h"
#include "render/displaylist.h"
#include "render/model.h"
#include "render/preparation.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QThread;
class QTimer;

namespace sorelta::render {
class ImageStore;
}

namespace sorelta::app {

// The CV data of one moment copied out of the datasets: every row set the
// templates read, as plain text. It is what a render off the GUI thread
// reads while the user goes on editing the live datasets.
class ReportSnapshot : public data::ReportData {
public:
    // Copies the named row sets of `source` (all rows, all columns).
    static std::shared_ptr<const ReportSnapshot> copy(const data::ReportData& source, const QStringList& datasets);

    bool hasDataset(const QString& dataset) const override;
    int rowCount(const QString& dataset) const override;
    QString text(const QString& dataset, int row, const QString& column) const override;
    QStringList columns(const QString& dataset) const override;

    bool operator==(const ReportSnapshot& other) const;

private:
    struct Table {
        QStringList columns;
        QHash<QString, int> index; // lower-case column name -> position
        QVector<QStringList> rows;
        bool operator==(const Table& o) const { return columns == o.columns && rows == o.rows; }
    };
    QHash<QString, Table> m_tables; // lower-case row set name
};

bool sameOptions(const render::CvOptions& a, const render::CvOptions& b);

// One preview to draw: a template prepared with the options for the data,
// and the sheets wanted at `dpi` dots per inch.
struct PreviewRequest {
    int templateNumber = 1;     // its place on the design page, from 1
    QString templateSource;     // its file or resource path; empty: built-in template `templateNumber`
    render::CvOptions options;
    std::shared_ptr<const ReportSnapshot> data;
    QVector<int> sheets{0};
    double dpi = 25.4;
};

struct PreviewResult {
    int templateNumber = 0;
    int sheetCount = 0;
    QSizeF paperSize;               // template pixels
    double dpi = 0.0;
    QHash<int, QImage> images;      // sheet index -> picture (only sheets that exist)
    QStringList longTitles;         // section titles that take more than one line
    QHash<QString, int> titleSheets; // section title (simplified, lower case) -> first sheet showing it
    QString error;                  // preparation failed: why
    QString stopped;                // the layout stopped at its sheet limit: the sentence saying so
};

// What the preview tells the user under the page: how many sheets the CV
// takes and which titles do not fit their box on one line. Empty when all
// is well.
QStringList previewNotes(const PreviewResult& result);

// Prepares, lays out and paints previews. Keeps the templates used and the
// last display list, so a request for other sheets or another size of the
// same CV only paints. Not thread-safe: one thread uses one engine.
class PreviewEngine {
public:
    PreviewEngine();
    ~PreviewEngine();
    PreviewResult render(const PreviewRequest& request);
    // The display list of the last render (empty before the first).
    const render::DisplayList& displayList() const { return m_list; }

private:
    std::map<QString, std::unique_ptr<render::Template>> m_templates; // by source
    render::DisplayList m_list;
    PreviewRequest m_laidOut; // the inputs of m_list
    std::unique_ptr<render::ImageStore> m_images; // pictures decoded for m_list
    bool m_valid = false;
};

// Draws previews on a thread of its own and hands the pictures back on the
// GUI thread. The layout of a CV takes several milliseconds and a long one
// much more, and QTextDocument objects of a display list must stay on the
// thread that made them; so the worker prepares, lays out and paints, all
// on its own thread, from a ReportSnapshot copied on the GUI thread.
//
// Coalescing: invalidate() only marks the preview stale. The request is
// built (and the data copied) when a render starts. A change after a quiet
// spell starts one at once (after the events already queued, so changes
// made in one go render once). Changes that come while a render runs, or
// right after one, wait until the changes have been quiet for a moment
// (kQuietMs, at most kMaxWaitMs after the first of them) and then render
// once. So at most one render runs and at most one waits, and a burst of
// changes renders once or twice, never once per change.
class PreviewRenderer : public QObject {
    Q_OBJECT
public:
    // Builds the request of a render when it starts; nothing: no render
    // (no person), the preview shows what it shows without one.
    using Provider = std::function<std::optional<PreviewRequest>()>;

    static constexpr int kQuietMs = 50;
    static constexpr int kMaxWaitMs = 250;

    explicit PreviewRenderer(Provider provider, QObject* parent = nullptr);
    ~PreviewRenderer() override;

    void invalidate();
    // How long changes that come close after a render wait for quiet
    // (kQuietMs unless set); 0: they render as soon as the worker is free.
    void setQuietMs(int ms) { m_quietMs = ms; }
    bool isBusy() const { return m_busy; }
    bool isIdle() const { return !m_busy && !m_stale; }
    // Renders started so far (each one prepares or paints at least once).
    int renderCount() const { return m_renders; }

signals:
    void rendered(const sorelta::app::PreviewResult& result);
    // invalidate() found no request to make (the provider gave nothing).
    void nothingToRender();

private:
    void start();
    void defer();
    void finished(const PreviewResult& result);

    Provider m_provider;
    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr;            // lives on m_thread
    std::shared_ptr<PreviewEngine> m_engine; // used on m_thread only
    bool m_busy = false;
    bool m_stale = false;
    bool m_startQueued = false;
    int m_renders = 0;
    int m_quietMs = kQuietMs;
    QTimer* m_quiet = nullptr;      // runs while a render waits for quiet
    QElapsedTimer m_sinceFinish;    // since the last render ended
    QElapsedTimer m_waiting;        // since the waiting render was asked for
};

} // namespace sorelta::app
