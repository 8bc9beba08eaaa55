#include "editors/datedpage.h"

#include "editors/databinding.h"
#include "editors/dates.h"
#include "editors/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace sorelta::editors {

namespace {

using data::Section;

constexpr QRect kDatedToolbar(24, 204, 617, 0);
constexpr QRect kDatedEditor(24, 248, 619, 93);

const DatedPageSpec kEducation{
    Section::Egitim,
    "Btn_Yardim",
    {{{"DBLabeledEdit3", "egitim", "Eğitim Dalı", 24, 83, 184, true},
      {"DBLabeledEdit5", "egitim_kurum", "Eğitim Kurumu", 215, 83, 277, true},
      {"DBLabeledEdit4", "sehir", "İlçe / İl", 500, 83, 141, true}}},
    3,
    "DBComboBox3",
    "DBComboBox6",
    "DBComboBox7",
    "DBComboBox8",
    "DBCheckBox1",
    {"ToolBar3", "RichEgitim", "ToolButton7", "ToolButton8", "ToolButton9", "ToolButton11", false, kDatedToolbar,
     kDatedEditor},
    {"Eğitim dalları", "DBGrid3", "egitim"},
    {"BtnEgitim", "Chk_Egitim", true},
};

const DatedPageSpec kExperience{
    Section::Deneyim,
    "Btn_Yardim2",
    {{{"DBLabeledEdit1", "gorev", "Görev", 24, 83, 184, true},
      {"DBLabeledEdit15", "isveren", "İşveren", 215, 83, 277, true},
      {"DBLabeledEdit2", "sehir", "İlçe / İl", 500, 83, 141, true}}},
    3,
    "DBComboBox9",
    "DBComboBox10",
    "DBComboBox11",
    "DBComboBox12",
    "DBCheckBox2",
    {"ToolBar2", "RichDeneyim", "ToolButton1", "ToolButton2", "ToolButton3", "ToolButton6", false, kDatedToolbar,
     kDatedEditor},
    {"Görevler", "DBGrid2", "gorev"},
    {"BtnDeneyim", "Chk_Is", true},
};

const DatedPageSpec kCourses{
    Section::Kurs,
    "Btn_Yardim3",
    {{{"DBLabeledEdit14", "kurs", "Kurs", 24, 83, 296, true},
      {"DBLabeledEdit16", "kurum", "Kurum", 345, 83, 296, true},
      {}}},
    2,
    "DBComboBox13",
    "DBComboBox14",
    "DBComboBox15",
    "DBComboBox16",
    "DBCheckBox3",
    {"ToolBar4", "RichKurs", "ToolButton12", "ToolButton13", "ToolButton14", "ToolButton16", true, kDatedToolbar,
     kDatedEditor},
    {"Kurslar", "DBGrid6", "kurs"},
    {"BtnKurs", "Chk_Kurs", true},
};

// The information sign of the help buttons, the same enabled and disabled.
QIcon infoIcon()
{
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

// Date row: labels over the boxes, between the text boxes and the toolbar.
constexpr int kDateLabelY = 120;
constexpr int kDateBoxY = 140;
constexpr int kStartX = 24;
constexpr int kEndX = 344;
constexpr int kMonthWidth = 139;
constexpr int kYearWidth = 79;
constexpr int kBoxGap = 8;

} // namespace

QString DatedPage::helpHint()
{
    return QStringLiteral("Verileri, yeniden eskiye doğru,\nters kronolojik sırayla girin");
}

DatedPage::DatedPage(QWidget* page, data::DataModule* dm, const DatedPageSpec& desc)
    : SectionPage(page, dm, desc.section)
{
    m_help = new QToolButton(page);
    m_help->setObjectName(QLatin1String(desc.helpButton));
    m_help->setAutoRaise(true);
    m_help->setIcon(infoIcon());
    m_help->setGeometry(610, 20, 26, 26);
    m_help->setToolTip(helpHint());
    // only there for its hint; a disabled widget still shows it
    m_help->setEnabled(false);

    for (int i = 0; i < desc.editCount; ++i) {
        QLineEdit* e = addEdit(desc.edits[size_t(i)]);
        if (i == 0)
            m_first = e;
    }

    addLabel(QStringLiteral("Başlangıç Tarihi"), kStartX, kDateLabelY);
    addCombo(desc.startMonth, "basla_ay", kStartX, kDateBoxY, kMonthWidth, monthItems());
    m_startYear = addCombo(desc.startYear, "basla_yil", kStartX + kMonthWidth + kBoxGap, kDateBoxY, kYearWidth,
                           yearItems());
    restrictToYear(m_startYear);
    QLabel* endLabel = addLabel(QStringLiteral("Bitiş Tarihi"), kEndX, kDateLabelY);
    m_endMonth = addCombo(desc.endMonth, "bitis_ay", kEndX, kDateBoxY, kMonthWidth, monthItems());
    m_endYear =
        addCombo(desc.endYear, "bitis_yil", kEndX + kMonthWidth + kBoxGap, kDateBoxY, kYearWidth, yearItems());
    restrictToYear(m_endYear);

    m_ongoing = new QCheckBox(ongoingText(), page);
    m_ongoing->setObjectName(QLatin1String(desc.ongoing));
    m_ongoing->setLayoutDirection(Qt::RightToLeft); // caption left of the box
    m_ongoing->adjustSize();
    m_ongoing->move(kEndX + kMonthWidth + kBoxGap + kYearWidth - m_ongoing->width(),
                    endLabel->y() + (endLabel->height() - m_ongoing->height()) / 2);
    new CheckBinding(source(), QStringLiteral("t_devam"), m_ongoing);

    addRichText(desc.richText);
    addGrid(desc.grid);
    addButtonBar(desc.buttons);

    // a text that is no year is pointed out as soon as the box is left
    connect(m_startYear->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { checkYearBox(m_startYear, QStringLiteral("Başlangıç yılı")); });
    connect(m_endYear->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!m_ongoing->isChecked())
            checkYearBox(m_endYear, QStringLiteral("Bitiş yılı"));
    });
}

void DatedPage::checkYearBox(QComboBox* box, const QString& which)
{
    const QString text = box->currentText();
    const QString problem = yearProblem(which, text);
    // one message per text: Return and the focus moving on both end the
    // editing, and so does the message box taking the focus
    const char* const warned = "sorelta_warnedYear";
    if (problem.isEmpty() || box->property(warned).toString() == text) {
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
    if (!ds->isEditing())
        return;
    const bool ongoing = m_ongoing->isChecked();
    const QString problem = datesProblem(m_startYear->currentText(), m_endYear->currentText(), ongoing);
    if (!problem.isEmpty()) {
        // the row stays in editing with what the user typed
        Messages::inform(page()->window(), Messages::applicationTitle(), problem, QMessageBox::NoIcon);
        return;
    }
    guarded([&] {
        if (ongoing) {
            ds->setValue(QStringLiteral("bitis_ay"), ongoingText());
            ds->setValue(QStringLiteral("bitis_yil"), QString());
        }
        ds->post();
    });
}

EducationPage::EducationPage(QWidget* page, data::DataModule* dm)
    : DatedPage(page, dm, kEducation)
{
    connectOwnClick(newButton(), this, &EducationPage::BtnEgitim_YeniClick);
    connectOwnClick(deleteButton(), this, &EducationPage::BtnEgitim_SilClick);
    connectOwnClick(saveButton(), this, &EducationPage::BtnEgitim_KaydetClick);
    richText()->connectHandlers(this, &EducationPage::ToolButton7Click, &EducationPage::ToolButton8Click,
                                &EducationPage::ToolButton9Click, &EducationPage::ToolButton11Click,
                                &EducationPage::RichEgitimSelectionChange);
}

ExperiencePage::ExperiencePage(QWidget* page, data::DataModule* dm)
    : DatedPage(page, dm, kExperience)
{
    connectOwnClick(newButton(), this, &ExperiencePage::BtnDeneyim_YeniClick);
    connectOwnClick(deleteButton(), this, &ExperiencePage::BtnDeneyim_SilClick);
    connectOwnClick(saveButton(), this, &ExperiencePage::BtnDeneyim_KaydetClick);
    richText()->connectHandlers(this, &ExperiencePage::ToolButton1Click, &ExperiencePage::ToolButton2Click,
                                &ExperiencePage::ToolButton3Click, &ExperiencePage::ToolButton6Click,
                                &ExperiencePage::RichDeneyimSelectionChange);
}

CoursesPage::CoursesPage(QWidget* page, data::DataModule* dm)
    : DatedPage(page, dm, kCourses)
{
    connectOwnClick(newButton(), this, &CoursesPage::BtnKurs_YeniClick);
    connectOwnClick(deleteButton(), this, &CoursesPage::BtnKurs_SilClick);
    connectOwnClick(saveButton(), this, &CoursesPage::BtnKurs_KaydetClick);
    richText()->connectHandlers(this, &CoursesPage::ToolButton12Click, &CoursesPage::ToolButton13Click,
                                &CoursesPage::ToolButton14Click, &CoursesPage::ToolButton16Click,
                                &CoursesPage::RichKursSelectionChange);
}

} // namespace sorelta::editors
