#pragma once

#include "app/previewrender.h"
#include "app/previewwindow.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace sorelta::data {
class DataModule;
}
namespace sorelta::editors {
class DesignPage;
}

namespace sorelta::app {

class MainWindow;

// Keeps the design page's template previews and the "Önizleme" window
// showing the current person's real CV (the design page a sample person's
// while there is none): it watches everything the CV is
// made of (stored rows, the person, section titles, "Göster" boxes, the
// personal switches, colours and styles) and has the previews drawn again,
// off the GUI thread, while they are in sight.
class PreviewController : public QObject {
    Q_OBJECT
public:
    PreviewController(MainWindow* window, data::DataModule* dm, editors::DesignPage* design);
    ~PreviewController() override;

    PreviewRenderer* designRenderer() const { return m_design; }
    // The "Önizleme" window, made on first use; null before.
    PreviewWindow* previewWindow() const { return m_window; }
    // The preview beside the pages, kept current like the window.
    void setPane(PreviewWindow* pane) { m_pane = pane; }
    // What a preview of the selected template draws now; nothing without a person.
    std::optional<PreviewRequest> currentRequest() const;
    // The selected template with the sample person, which the design page
    // shows while there is no person.
    std::optional<PreviewRequest> sampleRequest() const;

public slots:
    // Opens (or raises) the "Önizleme" window.
    void showPreviewWindow();
    // The CV may have changed: previews in sight are drawn again.
    void invalidate();
    // Page `index` of the main window is shown now.
    void sectionShown(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The selected template with the live options, for `data`.
    std::optional<PreviewRequest> requestFor(std::shared_ptr<const ReportSnapshot> data) const;
    void designRendered(const PreviewResult& result);
    void watchControls();

    MainWindow* m_main;
    data::DataModule* m_dm;
    editors::DesignPage* m_designPage;
    PreviewRenderer* m_design = nullptr;
    QPointer<PreviewWindow> m_window;
    QPointer<PreviewWindow> m_pane;
    bool m_designStale = true;
    bool m_designSample = false; // the design page's render under way or last shown is of the sample person
};

} // namespace sorelta::app
