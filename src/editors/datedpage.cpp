/*
 * Builds the editing page shared by the education, experience and course sections, each driven by
 * one spec: its section, two or three labelled text boxes, the description editor's name, the list
 * and the button bar. The constructor first lays out the text boxes and a disabled help button,
 * then the start and end month and year boxes with the ongoing box bound to "t_devam". It then
 * hands the layout to the SectionPage helpers and sets the tab order. A year box that is left with
 * a wrong text warns once for that text. Saving checks the years with datesProblem before posting,
 * and an ongoing row gets the ongoing caption as its end month and an empty end year.
 */
#include "editors/datedpage.h"

#include "editors/databinding.h"
#include "editors/dates.h"
#include "editors/messages.h"

#include <QCheckBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTextEdit>
#include <QToolButton>

namespace sorelta::editors {

namespace {

using data::Section;

// All three entries are used because editCount is 3.
const DatedPageSpec kEducation{
    Section::Egitim,
    {{{"egitim", "Eğitim Dalı", 184, true},
      {"egitim_kurum", "Eğitim Kurumu", 277, true},
      {"sehir", "İlçe / İl", 141, true, 260}}},
    3,
    "Eğitim açıklaması",
    {"Eğitim dalları", "egitim"},
    {true, true},
};

const DatedPageSpec kExperience{
    Section::Deneyim,
    {{{"gorev", "Görev", 184, true},
      {"isveren", "İşveren", 277, true},
      {"sehir", "İlçe / İl", 141, true, 260}}},
    3,
    "İş açıklaması",
    {"Görevler", "gorev"},
    {true, true},
};

// The third entry is empty and is never read: with editCount 2 the constructor's loop stops at
// index 1.
const DatedPageSpec kCourses{
    Section::Kurs,
    {{{"kurs", "Kurs", 296, true}, {"kurum", "Kurum", 296, true}, {}}},
    2,
    "Kurs açıklaması",
    {"Kurslar", "kurs"},
    {true, true},
};

// The information sign of the help buttons, the same enabled and disabled.
QIcon infoIcon()
{
    // The same pixmap is added for the Disabled mode so the style does not grey the sign, since
    // the help button is kept disabled.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x6F, 0xD9));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6.8, 3, 2.4, 2.4));
    p.drawRect(QRectF(6.9, 6.5, 2.2, 6.5));
    p.end();
    QIcon icon;
    icon.addPixmap(pm, QIcon::Normal);
    icon.addPixmap(pm, QIcon::Disabled);
    return icon;
}

// Minimum widths of the month and year boxes. The maxima are one and a half times these: 139 * 3 /
// 2 = 208 and 79 * 3 / 2 = 118, by integer division.
constexpr int kMonthWidth = 139;
constexpr int kYearWidth = 79;

} // namespace

QString DatedPage::helpHint()
{
    // Serves both as the help button's tooltip and as its accessible description.
    return QStringLiteral("Verileri, yeniden eskiye doğru,\nters kronolojik sırayla girin");
}

DatedPage::DatedPage(QWidget* page, data::DataModule* dm, const DatedPageSpec& desc)
    : SectionPage(page, dm, desc.section)
{
    auto* items = new QHBoxLayout;
    items->setSpacing(8);
    // editCount must be 1 to 3: edits holds three entries, and m_edits.back() is read later for
    // the tab order.
    for (int i = 0; i < desc.editCount; ++i) {
        m_edits << makeEdit(desc.edits[size_t(i)]);
        addLabelled(items, m_edits.back());
    }
    m_help = new QToolButton(page);
    m_help->setAutoRaise(true);
    m_help->setIcon(infoIcon());
    m_help->setToolTip(helpHint());
    m_help->setAccessibleName(QStringLiteral("Sıralama bilgisi"));
    m_help->setAccessibleDescription(helpHint());
    // only there for its hint; a disabled widget still shows it
    m_help->setEnabled(false);
    // Sits at the top right of the row of text boxes, after the last box.
    items->addWidget(m_help, 0, Qt::AlignTop | Qt::AlignRight);

    // Used for both the start and end rows, so both get the same width limits and the same 3:2
    // stretch between month and year.
    auto dateBoxes = [this](QComboBox* month, QComboBox* year) {
        month->setMinimumWidth(kMonthWidth);
        month->setMaximumWidth(kMonthWidth * 3 / 2);
        year->setMinimumWidth(kYearWidth);
        year->setMaximumWidth(kYearWidth * 3 / 2);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(month, 3);
        row->addWidget(year, 2);
        return row;
    };
    // The editingFinished connections at the end dereference lineEdit() of the year boxes, so
    // makeCombo must give them a line edit. restrictToYear likewise only adds its validator when
    // one exists.
    m_startMonth = makeCombo("basla_ay", monthItems(), QStringLiteral("Başlangıç ayı"));
    m_startYear = makeCombo("basla_yil", yearItems(), QStringLiteral("Başlangıç yılı"));
    restrictToYear(m_startYear);
    m_endMonth = makeCombo("bitis_ay", monthItems(), QStringLiteral("Bitiş ayı"));
    m_endYear = makeCombo("bitis_yil", yearItems(), QStringLiteral("Bitiş yılı"));
    restrictToYear(m_endYear);
    m_ongoing = new QCheckBox(ongoingText(), page);
    m_ongoing->setLayoutDirection(Qt::RightToLeft); // caption left of the box
    new CheckBinding(source(), QStringLiteral("t_devam"), m_ongoing);

    // The buddy makes the label's shortcut move the focus to the month box.
    auto* startLabel = new QLabel(QStringLiteral("Başlangıç Tarihi"), page);
    startLabel->setBuddy(m_startMonth);
    auto* start = new QVBoxLayout;
    start->setSpacing(2);
    start->addWidget(startLabel);
    start->addLayout(dateBoxes(m_startMonth, m_startYear));
    auto* endLabel = new QLabel(QStringLiteral("Bitiş Tarihi"), page);
    endLabel->setBuddy(m_endMonth);
    // The ongoing box sits at the right end of the end date's heading, above the end boxes.
    auto* endHead = new QHBoxLayout;
    endHead->addWidget(endLabel);
    endHead->addStretch(1);
    endHead->addWidget(m_ongoing);
    auto* end = new QVBoxLayout;
    end->setSpacing(2);
    end->addLayout(endHead);
    end->addLayout(dateBoxes(m_endMonth, m_endYear));
    auto* dates = new QHBoxLayout;
    dates->setSpacing(24);
    dates->addLayout(start);
    dates->addLayout(end);
    dates->addStretch(1);

    auto* fields = new QVBoxLayout;
    fields->setSpacing(10);
    fields->addLayout(items);
    fields->addLayout(dates);

    // These must run before the tab order is set, because that reads richText()->edit(), and
    // before the buttons are connected.
    makeRichText(QString::fromUtf8(desc.description));
    makeGrid(desc.grid);
    makeButtonBar(desc.buttons);
    layOut(fields);

    // The chain starts at the last text box so the text boxes keep their own order. The focus then
    // runs through the dates and the ongoing box to the description editor.
    QWidget* tabOrder[] = {m_startMonth, m_startYear, m_endMonth, m_endYear, m_ongoing, richText()->edit()};
    QWidget* previous = m_edits.back();
    for (QWidget* w : tabOrder) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }

    connectOwnClick(newButton(), this, &DatedPage::newItem);
    connectOwnClick(deleteButton(), this, &DatedPage::deleteItem);
    connectOwnClick(saveButton(), this, &DatedPage::saveItem);

    // a text that is no year is pointed out as soon as the box is left
    connect(m_startYear->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { checkYearBox(m_startYear, QStringLiteral("Başlangıç yılı")); });
    // When the item is ongoing, its end year is not checked, because saving empties it anyway.
    connect(m_endYear->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!m_ongoing->isChecked())
            checkYearBox(m_endYear, QStringLiteral("Bitiş yılı"));
    });
}

// The box's "sorelta_warnedYear" property remembers the text last warned about. For example,
// typing "19" and leaving gives one message and stores "19". The message box taking the focus ends
// the editing again with the same text, so nothing more is shown.
void DatedPage::checkYearBox(QComboBox* box, const QString& which)
{
    const QString text = box->currentText();
    const QString problem = yearProblem(which, text);
    // one message per text: Return and the focus moving on both end the
    // editing, and so does the message box taking the focus
    const char* const warned = "sorelta_warnedYear";
    if (problem.isEmpty() || box->property(warned).toString() == text) {
        // A valid or empty text clears the memory, so the same wrong text typed again later warns
        // again.
        if (problem.isEmpty())
            box->setProperty(warned, QVariant());
        return;
    }
    box->setProperty(warned, text);
    Messages::inform(page()->window(), Messages::applicationTitle(), problem, QMessageBox::NoIcon);
}

void DatedPage::saveItem()
{
    data::Dataset* ds = dataset();
    // Outside editing there is no row to store, so the click does nothing.
    if (!ds->isEditing())
        return;
    const bool ongoing = m_ongoing->isChecked();
    // The boxes' texts are checked, not the dataset's fields, so the message is about what the
    // user sees.
    const QString problem = datesProblem(m_startYear->currentText(), m_endYear->currentText(), ongoing);
    if (!problem.isEmpty()) {
        // the row stays in editing with what the user typed
        Messages::inform(page()->window(), Messages::applicationTitle(), problem, QMessageBox::NoIcon);
        return;
    }
    // The end values of an ongoing row are written before post(), so they are stored in the same
    // post. guarded wraps both steps.
    guarded([&] {
        if (ongoing) {
            ds->setValue(QStringLiteral("bitis_ay"), ongoingText());
            ds->setValue(QStringLiteral("bitis_yil"), QString());
        }
        ds->post();
    });
}

// Each section page differs from the others only in the spec it passes.
EducationPage::EducationPage(QWidget* page, data::DataModule* dm)
    : DatedPage(page, dm, kEducation)
{
}

ExperiencePage::ExperiencePage(QWidget* page, data::DataModule* dm)
    : DatedPage(page, dm, kExperience)
{
}

CoursesPage::CoursesPage(QWidget* page, data::DataModule* dm)
    : DatedPage(page, dm, kCourses)
{
}

} // namespace sorelta::editors
