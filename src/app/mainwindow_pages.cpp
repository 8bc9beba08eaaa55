// The fourteen pages of the page area. The personal page gets its editor
// when the data module is attached; the other section pages carry, until
// their editors are built, what the rest of the window relies on: the
// "Göster" options kept in set.cv, "Chk_RefTalep", and the command strip
// with the buttons bound to the section's data-set actions.
#include "app/mainwindow.h"

#include "app/datasetactions.h"
#include "app/uihelpers.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

namespace sorelta::app {

namespace {

// The command strip at the bottom right of a page: five columns in the
// width ratio 2 : 1 : 2 : 2 : 2.
constexpr int kStripX = 310;
constexpr int kStripY = 440;
constexpr int kStripW = 326;
constexpr int kStripH = 29;

QRect stripColumn(int column)
{
    static constexpr int kWeights[5] = {2, 1, 2, 2, 2};
    int before = 0;
    for (int i = 0; i < column; ++i)
        before += kWeights[i];
    const int x0 = kStripX + kStripW * before / 9;
    const int x1 = kStripX + kStripW * (before + kWeights[column]) / 9;
    return {x0, kStripY, x1 - x0, kStripH};
}

} // namespace

void MainWindow::buildPages()
{
    for (int i = 0; i < kPageCount; ++i) {
        auto* page = new QWidget;
        page->setObjectName(i == kCvPage ? QStringLiteral("TabSheet14") : QLatin1String(sectionInfo(i).page));
        m_pageControl->addTab(page, i == kCvPage ? QStringLiteral("CV TASARIM") : defaultTitle(i));
    }

    for (int i = 1; i < kSectionCount; ++i) {
        QWidget* page = m_pageControl->widget(i);
        const SectionInfo& s = sectionInfo(i);
        if (s.showBox) {
            auto* show = new QCheckBox(QStringLiteral("Göster"), page);
            show->setObjectName(QLatin1String(s.showBox));
            show->setGeometry(stripColumn(0));
            show->setChecked(true);
        }
        // the section's buttons, by the action list
        for (const DataSetAction* a : std::as_const(m_actions)) {
            if (a->info().section != s.section)
                continue;
            const int column = a->kind() == ActionKind::Insert ? 2 : a->kind() == ActionKind::Delete ? 3 : 4;
            auto* b = new QPushButton(page);
            b->setObjectName(QLatin1String(a->info().button));
            b->setGeometry(stripColumn(column));
        }
    }

    auto* onRequest = new QCheckBox(
        QStringLiteral("\"Talep edildiğinde verilecektir.\" ifadesini göster"), m_pageControl->widget(7));
    onRequest->setObjectName(QStringLiteral("Chk_RefTalep"));
    onRequest->setGeometry(30, 220, 361, 24);
}

} // namespace sorelta::app
