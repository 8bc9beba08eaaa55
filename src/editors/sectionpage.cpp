/*
 * Builds the shared parts of a section page: bound line edits with labels, editable combos, the
 * list grid, the button bar and an optional rich-text editor, all created with the page widget as
 * parent. The make* helpers must run before layOut, because layOut places only the controls whose
 * pointers they have set and skips those left null. makeEdit records each edit's label in
 * m_editLabels so that addLabelled can later stack the two. The new and delete commands run their
 * dataset changes through guarded, so a thrown exception is shown in the error box instead of
 * leaving the slot.
 */
#include "editors/sectionpage.h"

#include "check/cvcheck.h"
#include "editors/spellcheck.h"

#include "editors/capitalize.h"
#include "editors/databinding.h"
#include "editors/messages.h"
#include "editors/sectiongrid.h"

#include <QCheckBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace sorelta::editors {

namespace {

// The narrowest a button of the bar gets, so its word stays whole.
constexpr int kBarButtonWidth = 72;

} // namespace

// Uses the page's top-level window as the parent of the error box.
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

// The label is created here but not laid out; addLabelled finds it again through m_editLabels.
QLineEdit* SectionPage::makeEdit(const EditSpec& desc)
{
    auto* edit = new QLineEdit(m_page);
    // A maxWidth of 0 or less leaves the width limited only by the row.
    if (desc.maxWidth > 0)
        edit->setMaximumWidth(desc.maxWidth);
    QSizePolicy policy = edit->sizePolicy();
    // The stretch is stored on the edit and read back by addLabelled; for example, stretches 2 and
    // 1 in one row split its extra width two to one.
    policy.setHorizontalStretch(desc.stretch);
    edit->setSizePolicy(policy);
    new LineEditBinding(source(), QLatin1String(desc.column), edit);
    if (desc.capitalise)
        CapitalizeFilter::install(edit);
    // Whether spelling is checked depends on the section and column pair, not on the spec.
    if (check::isSpellChecked(m_section, QLatin1String(desc.column)))
        SpellCheck::attach(edit);
    auto* label = new QLabel(QString::fromUtf8(desc.label), m_page);
    label->setBuddy(edit);
    m_editLabels.insert(edit, label);
    return edit;
}

void SectionPage::addLabelled(QBoxLayout* row, QLineEdit* edit)
{
    auto* box = new QVBoxLayout;
    box->setSpacing(2);
    box->addWidget(m_editLabels.value(edit));
    box->addWidget(edit);
    // the edit's share of the row's extra width
    row->addLayout(box, edit->sizePolicy().horizontalStretch());
}

QVBoxLayout* SectionPage::labelled(const QString& text, QWidget* control)
{
    auto* label = new QLabel(text, m_page);
    label->setBuddy(control);
    auto* box = new QVBoxLayout;
    box->setSpacing(2);
    box->addWidget(label);
    box->addWidget(control);
    return box;
}

QComboBox* SectionPage::makeCombo(const char* column, const QStringList& items, const QString& name)
{
    auto* combo = new QComboBox(m_page);
    combo->setEditable(true);
    combo->addItems(items);
    // an inline completion would show a text that is not the typed one
    combo->setCompleter(nullptr);
    // Shows every item without scrolling; for example, 12 items open a list of 12 rows.
    combo->setMaxVisibleItems(items.size());
    combo->setAccessibleName(name);
    // The editable combo's line edit is a separate accessible object, so it gets the same name.
    combo->lineEdit()->setAccessibleName(name);
    new ComboBinding(source(), QLatin1String(column), combo);
    return combo;
}

void SectionPage::makeGrid(const GridSpec& desc)
{
    m_gridCaption = new QLabel(QString::fromUtf8(desc.caption), m_page);
    m_gridCaption->setEnabled(false); // greyed, like a disabled label
    m_grid = new SectionGrid(source(), QLatin1String(desc.column), m_page);
    // The grid takes its screen-reader name from the caption, and the buddy lets the caption's
    // shortcut move focus to the grid.
    m_grid->setAccessibleName(m_gridCaption->text());
    m_gridCaption->setBuddy(m_grid);
}

void SectionPage::makeButtonBar(const ButtonBarSpec& desc)
{
    // Without the box, m_show stays null and layOut leaves out both the box and the gap after it.
    if (desc.withShowBox) {
        m_show = new QCheckBox(QStringLiteral("Göster"), m_page);
        m_show->setChecked(true);
        m_show->setToolTip(QStringLiteral("Bu bölüm CV'de yer alsın"));
    }
    auto button = [&](const QString& caption, int imageIndex) {
        auto* b = new QPushButton(caption, m_page);
        // Each button carries its image number as a dynamic property: 0 for Yeni, 1 for Sil, 2 for
        // Kaydet.
        b->setProperty("imageIndex", imageIndex);
        b->setMinimumWidth(kBarButtonWidth);
        return b;
    };
    if (desc.withNew)
        m_new = button(QStringLiteral("Yeni"), 0);
    // Sil and Kaydet are always made; only Yeni depends on withNew.
    m_delete = button(QStringLiteral("Sil"), 1);
    m_save = button(QStringLiteral("Kaydet"), 2);
}

void SectionPage::makeRichText(const QString& name)
{
    // The rich text is always bound to the aciklama column of this page's source; `name` only
    // labels it.
    m_rich = new RichTextEditor(m_page, source(), QStringLiteral("aciklama"), name);
    SpellCheck::attach(m_rich->edit());
}

void SectionPage::layOut(QLayout* fields)
{
    auto* page = new QVBoxLayout(m_page);
    page->setContentsMargins(16, 12, 16, 12);
    page->setSpacing(10);
    page->addLayout(fields);
    if (m_rich) {
        auto* text = new QVBoxLayout;
        text->setSpacing(0);
        text->addWidget(m_rich->toolbar());
        text->addWidget(m_rich->edit(), 1);
        // The rich text gets stretch 3, against 2 for the bottom row when a grid is also present.
        page->addLayout(text, 3);
    }

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(16);
    if (m_grid) {
        auto* list = new QVBoxLayout;
        list->setSpacing(2);
        list->addWidget(m_gridCaption);
        list->addWidget(m_grid, 1);
        m_grid->setMinimumSize(200, 80);
        bottom->addLayout(list, 1);
    } else {
        bottom->addStretch(1);
    }
    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    if (m_show) {
        bar->addWidget(m_show);
        bar->addSpacing(kBarButtonWidth / 2);
    }
    // Null buttons are skipped, so the order stays Yeni, Sil, Kaydet with any missing one dropped.
    for (QPushButton* b : {m_new, m_delete, m_save}) {
        if (b)
            bar->addWidget(b);
    }
    bottom->addLayout(bar);
    bottom->setAlignment(bar, Qt::AlignBottom);
    // the list takes the free height where there is no text to write
    page->addLayout(bottom, m_grid ? (m_rich ? 2 : 1) : 0);
    if (!m_grid && !m_rich)
        page->addStretch(1);
}

void SectionPage::newItemAt(QWidget* first)
{
    // Focus moves only when insert() returns normally, because an exception leaves the lambda
    // before setFocus.
    guarded([&] {
        dataset()->insert();
        first->setFocus();
    });
}

void SectionPage::deleteItem()
{
    // A refused confirmation returns before the dataset is touched.
    if (!Messages::confirm(m_page->window(), deleteQuestion()))
        return;
    guarded([&] { dataset()->remove(); });
}

} // namespace sorelta::editors
