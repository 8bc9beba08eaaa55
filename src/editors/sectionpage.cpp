#include "editors/sectionpage.h"

#include "editors/capitalize.h"
#include "editors/databinding.h"
#include "editors/messages.h"
#include "editors/sectiongrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace sorelta::editors {

namespace {

constexpr int kEditHeight = 28;
constexpr QRect kButtonBar(310, 440, 326, 29);
constexpr QRect kGrid(24, 373, 277, 100);

// Left edge and width of column `column` (0-based) of the button bar.
QRect barColumn(int column)
{
    static constexpr int kUnits[] = {0, 2, 3, 5, 7, 9}; // 2 : 1 : 2 : 2 : 2
    const int left = kButtonBar.width() * kUnits[column] / 9;
    const int right = kButtonBar.width() * kUnits[column + 1] / 9;
    return {kButtonBar.x() + left, kButtonBar.y(), right - left, kButtonBar.height()};
}

} // namespace

void showPageError(QWidget* page, const std::exception& e)
{
    Messages::error(page->window(), e);
}

SectionPage::SectionPage(QWidget* page, data::DataModule* dm, data::Section section)
    : QObject(page)
    , m_page(page)
    , m_dm(dm)
    , m_section(section)
{
}

QLabel* SectionPage::addLabel(const QString& text, int x, int y)
{
    auto* label = new QLabel(text, m_page);
    label->adjustSize();
    label->move(x, y);
    return label;
}

QLineEdit* SectionPage::addEdit(const EditSpec& desc)
{
    auto* edit = new QLineEdit(m_page);
    edit->setObjectName(QLatin1String(desc.name));
    edit->setGeometry(desc.x, desc.y, desc.width, kEditHeight);
    new LineEditBinding(source(), QLatin1String(desc.column), edit);
    if (desc.capitalise)
        CapitalizeFilter::install(edit);
    QLabel* label = addLabel(QString::fromUtf8(desc.label), desc.x, 0);
    label->move(desc.x, desc.y - label->height() - 2);
    label->setBuddy(edit);
    return edit;
}

QComboBox* SectionPage::addCombo(const char* name, const char* column, int x, int y, int width,
                                 const QStringList& items)
{
    auto* combo = new QComboBox(m_page);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->addItems(items);
    // an inline completion would show a text that is not the typed one
    combo->setCompleter(nullptr);
    combo->setMaxVisibleItems(items.size());
    combo->setGeometry(x, y, width, kEditHeight);
    new ComboBinding(source(), QLatin1String(column), combo);
    return combo;
}

void SectionPage::addGrid(const GridSpec& desc)
{
    QLabel* caption = addLabel(QString::fromUtf8(desc.caption), kGrid.x(), 0);
    caption->move(kGrid.x(), kGrid.y() - caption->height() - 2);
    caption->setEnabled(false); // greyed, like a disabled label

    m_grid = new SectionGrid(source(), QLatin1String(desc.column), m_page);
    m_grid->setObjectName(QLatin1String(desc.name));
    m_grid->setGeometry(kGrid);
}

void SectionPage::addButtonBar(const ButtonBarSpec& desc)
{
    if (desc.showBox) {
        m_show = new QCheckBox(QStringLiteral("Göster"), m_page);
        m_show->setObjectName(QLatin1String(desc.showBox));
        m_show->setChecked(true);
        m_show->setGeometry(barColumn(0));
    }
    const QString prefix = QLatin1String(desc.prefix);
    auto button = [&](const char* suffix, const QString& caption, int imageIndex, int column) {
        auto* b = new QPushButton(caption, m_page);
        b->setObjectName(prefix + QLatin1String(suffix));
        b->setProperty("imageIndex", imageIndex);
        b->setGeometry(barColumn(column));
        return b;
    };
    if (desc.withNew)
        m_new = button("_Yeni", QStringLiteral("Yeni"), 0, 2);
    m_delete = button("_Sil", QStringLiteral("Sil"), 1, 3);
    m_save = button("_Kaydet", QStringLiteral("Kaydet"), 2, 4);
}

void SectionPage::addRichText(const RichTextSpec& desc)
{
    m_rich = new RichTextEditor(m_page, source(), QStringLiteral("aciklama"), desc);
}

void SectionPage::newItem(QWidget* first)
{
    guarded([&] {
        dataset()->insert();
        first->setFocus();
    });
}

void SectionPage::deleteItem()
{
    if (!Messages::confirm(m_page->window(), deleteQuestion()))
        return;
    guarded([&] { dataset()->remove(); });
}

} // namespace sorelta::editors
