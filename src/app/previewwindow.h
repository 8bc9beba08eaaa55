#pragma once

#include "app/previewrender.h"
#include "render/length.h"

#include <QHash>
#include <QImage>
#include <QVector>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace sorelta::app {

// One sheet of the preview window: a white page of the zoomed size with
// its picture. A picture of another size (the zoom changed, the new one is
// not drawn yet) is shown scaled meanwhile.
class SheetView : public QWidget {
    Q_OBJECT
public:
    explicit SheetView(QWidget* parent = nullptr);
    void setPicture(const QImage& picture) { m_picture = picture; update(); }
    const QImage& picture() const { return m_picture; }
    void dropPicture() { m_picture = QImage(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

// "Önizleme": every sheet of the CV at a readable size, under one another.
// Fit-to-width at first; Ctrl+wheel and Ctrl+plus/minus zoom, Ctrl+0 fits
// again; Page Up/Down go a sheet back or on. Only the sheets in sight are
// drawn and kept, at the size they are shown.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    // `provider` gives what to draw (template, options, data); the window
    // adds the sheets in sight and the size. `embedded`: a pane inside
    // another window rather than a window of its own.
    explicit PreviewWindow(PreviewRenderer::Provider provider, QWidget* parent = nullptr, bool embedded = false);

    // The CV changed: draw again what is in sight.
    void invalidate();
    PreviewRenderer* renderer() const { return m_renderer; }

    int sheetCount() const { return m_sheetCount; }
    int currentSheet() const; // 0-based, the sheet at the top of the view
    bool isEmbedded() const { return m_embedded; }
    double zoom() const { return m_zoom; } // 1.0: 96 dots per inch
    bool fitsWidth() const { return m_fit; }
    void setZoom(double zoom);
    void fitToWidth();
    void zoomIn();
    void zoomOut();
    void goToSheet(int sheet);
    // Scrolls to the sheet where the section titled `title` starts; false
    // when the last drawn CV has no such title.
    bool goToTitle(const QString& title);
    const SheetView* sheetView(int sheet) const;
    // The bar's "HAZIRLA" and its page line ("Sayfa 1 / 2"), and the
    // scrolled sheets.
    QToolButton* prepareButton() const { return m_prepare; }
    QLabel* statusLabel() const { return m_status; }
    QScrollArea* scrollArea() const { return m_scroll; }

signals:
    // "HAZIRLA" was pressed.
    void prepareRequested();
    // A new picture arrived (for tests and the status line).
    void updated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::optional<PreviewRequest> request();
    void received(const PreviewResult& result);
    void setSheetCount(int count);
    void applyZoom();
    QVector<int> sheetsInSight() const;
    void drawMissing();
    void updateStatus();
    double fitZoom() const;

    PreviewRenderer::Provider m_provider;
    PreviewRenderer* m_renderer = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_sheets = nullptr;
    QVBoxLayout* m_sheetLayout = nullptr;
    QVector<SheetView*> m_views;
    QToolButton* m_prepare = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_notes = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QToolButton* m_fitButton = nullptr;
    // A4 until the first render tells the template's paper; exact, so that
    // the first picture fits the place waiting for it and is not drawn twice
    QSizeF m_paper{render::Length::mm(210).toPx(), render::Length::mm(297).toPx()};
    int m_sheetCount = 1;
    double m_zoom = 1.0;
    bool m_fit = true;
    bool m_embedded = false;
    // per sheet: the pictures show the CV as it is now
    QHash<int, bool> m_fresh;
    QHash<QString, int> m_titleSheets;
};

} // namespace sorelta::app
