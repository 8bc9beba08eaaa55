/*
 * Shows a CV's sheets as a scrolling column of white pictures, with zoom, fit-to-width and
 * sheet-by-sheet paging, either as a window of its own or as a pane beside other widgets. It owns
 * a PreviewRenderer whose provider is request(): the outer provider's request narrowed to the
 * sheets in sight, at the zoom's dpi times the device pixel ratio. received() adopts the paper
 * size and sheet count, stores each returned picture as fresh and drops pictures out of sight.
 * Scrolling, resizing and zooming go through drawMissing(), which asks for a render whenever a
 * sheet in sight is stale or has the wrong pixel size. invalidate() marks every picture stale but
 * renders only while the widget is visible; showing it starts a render.
 */
#include "app/previewwindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace sorelta::app {

namespace {

constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;
constexpr double kZoomStep = 1.25;
// Pixels around and between sheets; scroll positions of sheet tops subtract it so the gap above a
// sheet stays in view.
constexpr int kSheetGap = 12;

// The size of a sheet's picture at `dpi`, reckoned as the sheet painter's
// image is, so a picture and the place waiting for it agree to the pixel.
QSize sheetPixels(const QSizeF& paper, double dpi)
{
    // Same formula and rounding as the engine's sheet picture, so a received picture exactly fills
    // its view.
    const double scale = render::Length::dotsPerPx(dpi);
    return (paper * scale).toSize();
}

} // namespace

// --- SheetView -----------------------------------------------------------------------

SheetView::SheetView(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills the whole rectangle itself, so no background erase is needed first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SheetView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_picture.isNull()) {
        // Logical size is pixel size over the device pixel ratio; when it matches the widget it is
        // drawn 1:1, otherwise stretched smoothly, e.g. an old picture shown at a new zoom until
        // its replacement arrives.
        const QSizeF logical = QSizeF(m_picture.size()) / m_picture.devicePixelRatio();
        if (logical.toSize() == size()) {
            p.drawImage(QPointF(0, 0), m_picture);
        } else {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(rect()), m_picture);
        }
    }
    p.setPen(QColor(160, 160, 160));
    // The border is pulled in by one pixel so its right and bottom edges fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- PreviewWindow -------------------------------------------------------------------

PreviewWindow::PreviewWindow(PreviewRenderer::Provider provider, QWidget* parent, bool embedded)
    : QWidget(parent, embedded ? Qt::Widget : Qt::Window)
    , m_provider(std::move(provider))
    , m_embedded(embedded)
{
    setWindowTitle(QStringLiteral("Önizleme"));
    if (!embedded) {
        // closing the main window ends the program even while this one is open
        setAttribute(Qt::WA_QuitOnClose, false);
        resize(860, 900);
    }

    auto* prepare = new QToolButton(this);
    m_prepare = prepare;
    prepare->setText(QStringLiteral("HAZIRLA"));
    prepare->setToolTip(QStringLiteral("Cv'yi seçili şablonla hazırla ve kaydet"));
    // The click is only passed on as a signal; this widget does not prepare the CV itself.
    connect(prepare, &QToolButton::clicked, this, &PreviewWindow::prepareRequested);
    auto* out = new QToolButton(this);
    out->setText(QStringLiteral("−"));
    out->setToolTip(QStringLiteral("Uzaklaş (Ctrl+-)"));
    out->setAccessibleName(QStringLiteral("Uzaklaş"));
    connect(out, &QToolButton::clicked, this, &PreviewWindow::zoomOut);
    auto* in = new QToolButton(this);
    in->setText(QStringLiteral("+"));
    in->setToolTip(QStringLiteral("Yakınlaş (Ctrl++)"));
    in->setAccessibleName(QStringLiteral("Yakınlaş"));
    connect(in, &QToolButton::clicked, this, &PreviewWindow::zoomIn);
    m_fitButton = new QToolButton(this);
    // a pane beside the pages is narrow: a short word there
    m_fitButton->setText(embedded ? QStringLiteral("Sığdır") : QStringLiteral("Genişliğe sığdır"));
    m_fitButton->setToolTip(QStringLiteral("Genişliğe sığdır (Ctrl+0)"));
    m_fitButton->setAccessibleName(QStringLiteral("Genişliğe sığdır"));
    // Clicking the checked button would toggle it off, but fitToWidth checks it again, so it
    // mirrors fit mode; setZoom is what unchecks it.
    m_fitButton->setCheckable(true);
    m_fitButton->setChecked(true);
    connect(m_fitButton, &QToolButton::clicked, this, &PreviewWindow::fitToWidth);
    m_zoomLabel = new QLabel(this);
    m_status = new QLabel(this);
    m_notes = new QLabel(this);
    m_notes->setWordWrap(true);
    // Hidden or shown by received() depending on whether there are notes.
    m_notes->setStyleSheet(QStringLiteral("color: #a04000;"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(prepare);
    bar->addSpacing(12);
    bar->addWidget(out);
    bar->addWidget(m_zoomLabel);
    bar->addWidget(in);
    bar->addWidget(m_fitButton);
    bar->addSpacing(12);
    bar->addWidget(m_status);
    bar->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setAccessibleName(QStringLiteral("Cv sayfaları"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // a scroll bar that comes and goes would change the width to fit
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_sheets = new QWidget;
    m_sheetLayout = new QVBoxLayout(m_sheets);
    m_sheetLayout->setContentsMargins(kSheetGap, kSheetGap, kSheetGap, kSheetGap);
    m_sheetLayout->setSpacing(kSheetGap);
    // The sheet container keeps exactly its layout's size, so the scroll range follows zoom and
    // sheet count.
    m_sheetLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_scroll->setWidget(m_sheets);
    // The viewport filter sees resizes and Ctrl+wheel; the scroll area filter sees PageUp and
    // PageDown.
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->installEventFilter(this);
    // Scrolling can bring undrawn or stale sheets into sight.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewWindow::drawMissing);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_notes);
    layout->addWidget(m_scroll, 1);

    auto shortcut = [this](const QKeySequence& keys, void (PreviewWindow::*slot)()) {
        auto* s = new QShortcut(keys, this);
        // in a pane the keys belong to the pane, not to the editors beside it
        s->setContext(m_embedded ? Qt::WidgetWithChildrenShortcut : Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence::ZoomIn, &PreviewWindow::zoomIn);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), &PreviewWindow::zoomIn);
    shortcut(QKeySequence::ZoomOut, &PreviewWindow::zoomOut);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), &PreviewWindow::fitToWidth);

    // Each render asks request() at the moment it starts, so it covers the sheets in sight at the
    // zoom of that moment.
    m_renderer = new PreviewRenderer([this] { return request(); }, this);
    connect(m_renderer, &PreviewRenderer::rendered, this, &PreviewWindow::received);
    // With no person all sheet views are removed, the note is shown and the status cleared.
    connect(m_renderer, &PreviewRenderer::nothingToRender, this, [this] {
        setSheetCount(0);
        m_notes->setText(QStringLiteral("Önizlenecek kişi yok."));
        m_notes->show();
        updateStatus();
        emit updated();
    });
    // One blank sheet stands in until the first result.
    setSheetCount(1);
    applyZoom();
}

double PreviewWindow::fitZoom() const
{
    // Room is the viewport width less a gap on each side: a 840 px viewport leaves 816, and a
    // paper 800 wide then fits at 1.02.
    const int room = m_scroll->viewport()->width() - 2 * kSheetGap;
    return qBound(kMinZoom, room / m_paper.width(), kMaxZoom);
}

void PreviewWindow::setZoom(double zoom)
{
    // Any explicit zoom leaves fit mode.
    m_fit = false;
    m_fitButton->setChecked(false);
    m_zoom = qBound(kMinZoom, zoom, kMaxZoom);
    applyZoom();
}

void PreviewWindow::fitToWidth()
{
    m_fit = true;
    m_fitButton->setChecked(true);
    applyZoom();
}

void PreviewWindow::zoomIn()
{
    setZoom(m_zoom * kZoomStep);
}

void PreviewWindow::zoomOut()
{
    setZoom(m_zoom / kZoomStep);
}

void PreviewWindow::applyZoom()
{
    // In fit mode the zoom is recomputed from the current viewport every time.
    if (m_fit)
        m_zoom = fitZoom();
    // Read before the views change size, so the view returns to the top of the same sheet
    // afterwards.
    const int top = currentSheet();
    // Widget sizes are in logical pixels, so the device pixel ratio is left out here.
    const QSize sheet = sheetPixels(m_paper, render::Length::kPxPerInch * m_zoom);
    for (SheetView* v : std::as_const(m_views))
        v->setFixedSize(sheet);
    // Updates the scroll range before goToSheet computes a position in it.
    m_sheets->adjustSize();
    // The percent sign comes before the number: a zoom of 1.25 shows "%125".
    m_zoomLabel->setText(QStringLiteral("%%1").arg(qRound(m_zoom * 100)));
    goToSheet(top);
    drawMissing();
}

void PreviewWindow::setSheetCount(int count)
{
    m_sheetCount = count;
    const QSize sheet = sheetPixels(m_paper, render::Length::kPxPerInch * m_zoom);
    // New views get the current zoom's size; surplus views are deleted from the end.
    while (m_views.size() < count) {
        auto* v = new SheetView(m_sheets);
        v->setFixedSize(sheet);
        m_sheetLayout->addWidget(v);
        v->show(); // now, not when the event loop comes round: the layout places only shown widgets
        m_views << v;
    }
    while (m_views.size() > count)
        delete m_views.takeLast();
    // Freshness entries of sheets that no longer exist are removed.
    for (auto it = m_fresh.begin(); it != m_fresh.end();) {
        if (it.key() >= count)
            it = m_fresh.erase(it);
        else
            ++it;
    }
    // place the new sheets now: until the layout has run they all sit at
    // the top, "in sight", and would be drawn for nothing
    m_sheetLayout->activate();
    m_sheets->adjustSize();
}

int PreviewWindow::currentSheet() const
{
    // the last sheet whose top (with the gap above it) is scrolled to or past
    const int y = m_scroll->verticalScrollBar()->value();
    int sheet = 0;
    for (int i = 1; i < m_views.size(); ++i) {
        if (m_views[i]->geometry().top() - kSheetGap <= y)
            sheet = i;
    }
    return sheet;
}

void PreviewWindow::goToSheet(int sheet)
{
    if (m_views.isEmpty())
        return;
    sheet = qBound(0, sheet, int(m_views.size()) - 1);
    // Scrolls so the gap above the sheet is just in view; the status follows the new position.
    m_scroll->verticalScrollBar()->setValue(m_views[sheet]->geometry().top() - kSheetGap);
    updateStatus();
}

bool PreviewWindow::goToTitle(const QString& title)
{
    // Keys are normalised as the engine stores them; false when the title is on no sheet, e.g.
    // before the first result or with no person.
    const auto it = m_titleSheets.constFind(title.simplified().toLower());
    if (it == m_titleSheets.cend())
        return false;
    // Staying put when already on that sheet keeps the user's place inside it.
    if (*it != currentSheet())
        goToSheet(*it);
    return true;
}

const SheetView* PreviewWindow::sheetView(int sheet) const
{
    return sheet >= 0 && sheet < m_views.size() ? m_views[sheet] : nullptr;
}

QVector<int> PreviewWindow::sheetsInSight() const
{
    QVector<int> out;
    // The visible rectangle in content coordinates, from the scroll values and the viewport size.
    const QRect sight(QPoint(m_scroll->horizontalScrollBar()->value(), m_scroll->verticalScrollBar()->value()),
                      m_scroll->viewport()->size());
    for (int i = 0; i < m_views.size(); ++i) {
        if (m_views[i]->geometry().intersects(sight))
            out << i;
    }
    // If nothing intersects, sheet 0 is still asked for so a render has at least one sheet.
    if (out.isEmpty() && !m_views.isEmpty())
        out << 0;
    return out;
}

void PreviewWindow::invalidate()
{
    // Pictures stay on screen but are marked stale until replaced.
    for (auto it = m_fresh.begin(); it != m_fresh.end(); ++it)
        it.value() = false;
    // A hidden widget does not render; showEvent asks again when shown.
    if (isVisible())
        m_renderer->invalidate();
}

void PreviewWindow::drawMissing()
{
    updateStatus();
    if (!isVisible())
        return;
    // Wanted size in device pixels: zoom 1 at a ratio of 2 asks for pictures at 192 dpi.
    const QSize want = sheetPixels(m_paper, render::Length::kPxPerInch * m_zoom * devicePixelRatioF());
    for (int i : sheetsInSight()) {
        const QImage& pic = m_views[i]->picture();
        // A sheet never drawn has no entry, which reads as false; one invalidate covers every
        // sheet in sight.
        if (!m_fresh.value(i) || pic.size() != want) {
            m_renderer->invalidate();
            return;
        }
    }
}

std::optional<PreviewRequest> PreviewWindow::request()
{
    std::optional<PreviewRequest> r = m_provider();
    if (!r)
        return r;
    // Only sheets in sight are painted; the rest are drawn when scrolled to.
    r->sheets = sheetsInSight();
    r->dpi = render::Length::kPxPerInch * m_zoom * devicePixelRatioF();
    return r;
}

void PreviewWindow::received(const PreviewResult& result)
{
    // View sizes and the fit zoom depend on the paper, so a new paper size re-applies the zoom.
    if (result.paperSize.isValid() && result.paperSize != m_paper) {
        m_paper = result.paperSize;
        applyZoom();
    }
    // A failed preparation reports zero sheets, which removes all views.
    setSheetCount(result.sheetCount);
    m_titleSheets = result.titleSheets;
    const QStringList notes = previewNotes(result);
    m_notes->setText(notes.join(QLatin1Char(' ')));
    m_notes->setVisible(!notes.isEmpty());
    // Taken after the views are resized, so it reflects the new layout.
    const QSet<int> sight = [this] {
        const QVector<int> v = sheetsInSight();
        return QSet<int>(v.begin(), v.end());
    }();
    for (int i = 0; i < m_views.size(); ++i) {
        auto it = result.images.constFind(i);
        if (it != result.images.cend()) {
            QImage pic = *it;
            // The ratio makes the picture's logical size equal the view's, so it is drawn 1:1.
            pic.setDevicePixelRatio(devicePixelRatioF());
            m_views[i]->setPicture(pic);
            m_fresh[i] = true;
        } else if (!sight.contains(i)) {
            // out of sight: give the memory back; drawn again when seen
            m_views[i]->dropPicture();
            m_fresh.remove(i);
        }
    }
    if (!m_embedded)
        setWindowTitle(QStringLiteral("Önizleme - Şablon %1").arg(result.templateNumber));
    updateStatus();
    emit updated();
    // Scrolling or resizing while the render ran may have brought undrawn sheets into sight.
    drawMissing();
}

void PreviewWindow::updateStatus()
{
    // With no sheets the status line is left empty.
    if (m_sheetCount == 0) {
        m_status->clear();
        return;
    }
    m_status->setText(QStringLiteral("Sayfa %1 / %2").arg(currentSheet() + 1).arg(m_sheetCount));
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // In fit mode a viewport resize recomputes the zoom and sheet sizes.
    if (event->type() == QEvent::Resize && watched == m_scroll->viewport() && m_fit)
        applyZoom();
    if (event->type() == QEvent::Wheel && watched == m_scroll->viewport()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Only the sign matters: each Ctrl+wheel event is one zoom step, whatever its size.
            const int steps = wheel->angleDelta().y();
            if (steps > 0)
                zoomIn();
            else if (steps < 0)
                zoomOut();
            // Consumed so Ctrl+wheel zooms without also scrolling.
            return true;
        }
    }
    // Page keys move by whole sheets; any other key falls through to the scroll area.
    if (event->type() == QEvent::KeyPress && watched == m_scroll && !m_views.isEmpty()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_PageDown) {
            goToSheet(currentSheet() + 1);
            return true;
        }
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_PageUp) {
            // from inside a sheet: to its top first
            const int sheet = currentSheet();
            // At or above the sheet's top position PageUp goes to the previous sheet; further down
            // it returns to this sheet's top, e.g. halfway down sheet 2 goes to the top of sheet
            // 2.
            const bool atTop = m_scroll->verticalScrollBar()->value() <= m_views.value(sheet)->geometry().top() - kSheetGap;
            goToSheet(atTop ? sheet - 1 : sheet);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The viewport width may have changed while hidden.
    if (m_fit)
        applyZoom();
    // Always asks for a render on show, since invalidate() does nothing while hidden.
    m_renderer->invalidate();
    // a pane beside the editors never takes their focus
    if (!m_embedded)
        m_scroll->setFocus();
}

} // namespace sorelta::app
