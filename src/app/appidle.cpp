// The idle refresh: every enabled, visible and image state that depends on
// other controls or on row counts, decided in one place.
#include "app/mainwindow.h"
#include "app/idletargets.h"

#include "app/datasetactions.h"
#include "app/titlesdialog.h"
#include "app/uihelpers.h"
#include "data/datamodule.h"
#include "editors/personalpage.h"
#include "editors/photobox.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace sorelta::app {

namespace {

bool holdsPicture(const QWidget* image)
{
    if (const auto* box = qobject_cast<const editors::PhotoBox*>(image))
        return box->hasPicture();
    if (const auto* label = qobject_cast<const QLabel*>(image))
        return !label->pixmap().isNull();
    return false;
}

void setActionEnabledIf(QAction* a, bool enabled)
{
    if (a && a->isEnabled() != enabled)
        a->setEnabled(enabled);
}

bool isChecked(const QAbstractButton* b)
{
    return b && b->isChecked();
}

// The selected item as the list reports it: for a list that takes typed
// text, the item whose text the list holds (-1 when none).
int selectedItem(const QComboBox* combo)
{
    if (!combo)
        return -1;
    if (!combo->isEditable())
        return combo->currentIndex();
    return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// The control of that name and kind under `root`; a missing one is listed.
template <class T>
T* lookUp(const QObject* root, const char* name, QStringList& missing)
{
    T* found = root->findChild<T*>(QLatin1String(name));
    if (!found) {
        missing << QLatin1String(name);
        qWarning("idle rules: no control %s", name);
    }
    return found;
}

int rows(const data::Dataset* ds)
{
    return ds ? ds->recordCount() : 0;
}

} // namespace

void MainWindow::resolveIdleTargets()
{
    m_idle = std::make_unique<IdleTargets>();
    IdleTargets& t = *m_idle;
    auto widget = [this, &t](const char* name) { return lookUp<QWidget>(this, name, t.missing); };
    auto button = [this, &t](const char* name) { return lookUp<QAbstractButton>(this, name, t.missing); };
    auto combo = [this, &t](const char* name) { return lookUp<QComboBox>(this, name, t.missing); };

    t.image1 = widget("Image1");
    t.photoAdd = widget("Button_R_Ekle");
    t.photoRemove = widget("Button_R_Sil");
    t.popAdd = lookUp<QAction>(this, "Pop_R_ekle", t.missing);
    t.popRemove = lookUp<QAction>(this, "Pop_R_sil", t.missing);

    t.extraPanel = widget("P_Ek_Bilgi");
    t.extraBox = button("Chk_Ek_Bilgi");

    static constexpr const char* kSwitches[8][3] = {
        {"CheckBox1", "E_DogumT", nullptr},      {"CheckBox2", "E_DogumY", nullptr},
        {"CheckBox3", "E_Medeni", nullptr},      {"CheckBox4", "DBComboBox2", "E_Ehliyet"},
        {"CheckBox5", "DBComboBox1", "E_Cinsiyet"}, {"CheckBox6", "E_Askerlik", nullptr},
        {"CheckBox7", "E_Linkedln", nullptr},    {"CheckBox8", "E_Site", nullptr},
    };
    for (size_t i = 0; i < 8; ++i) {
        t.switches[i].box = button(kSwitches[i][0]);
        t.switches[i].field = widget(kSwitches[i][1]);
        t.switches[i].label = kSwitches[i][2] ? widget(kSwitches[i][2]) : nullptr;
    }

    static constexpr const char* kOngoing[3][3] = {
        {"DBCheckBox1", "DBComboBox7", "DBComboBox8"},
        {"DBCheckBox2", "DBComboBox11", "DBComboBox12"},
        {"DBCheckBox3", "DBComboBox15", "DBComboBox16"},
    };
    for (size_t i = 0; i < 3; ++i)
        t.ongoing[i] = {button(kOngoing[i][0]), widget(kOngoing[i][1]), widget(kOngoing[i][2])};

    t.graphStyle = combo("ComboBox1");
    t.imageFormat = widget("ComboBox2");
    t.chkRef = button("Chk_Ref");
    t.chkRefTalep = widget("Chk_RefTalep");
    t.gender = combo("DBComboBox1");
    t.military = widget("E_Askerlik");
    t.militarySwitch = widget("CheckBox6");

    if (m_dataM) {
        t.persons = m_dataM->xPersonel();
        for (int i = 0; i < kSectionCount; ++i)
            t.sectionData[size_t(i)] = m_dataM->dataset(sectionInfo(i).section);
    }

    if (m_frmButton) {
        for (int n = 1; n <= kSectionCount; ++n) {
            t.titleEdits[size_t(n - 1)] = m_frmButton->titleEdit(n);
            t.defaultTitles[size_t(n - 1)] = TitlesDialog::defaultText(n);
            t.titleButtons[size_t(n - 1)] = m_navButtons[size_t(pageOfTitleEdit(n))];
        }
        t.titlesReset = m_frmButton->resetButton();
        t.titlesSave = m_frmButton->saveButton();
    }
}

QStringList MainWindow::missingIdleTargets() const
{
    return m_idle ? m_idle->missing : QStringList();
}

void MainWindow::idleRefresh()
{
    AppIdle();
    // the buttons bound to data-set actions follow at the same time
    for (DataSetAction* a : std::as_const(m_actions))
        a->updateState();
}

void MainWindow::AppIdle()
{
    if (!m_idle)
        return;
    const IdleTargets& t = *m_idle;
    const bool pagesShown = !m_pageControl->isHidden();
    const bool picture = holdsPicture(t.image1);

    // 1. add photo while there is no picture
    setEnabledIf(t.photoAdd, !picture);
    setActionEnabledIf(t.popAdd, !picture);

    // 2. remove photo while there is one
    setEnabledIf(t.photoRemove, picture);
    setActionEnabledIf(t.popRemove, picture);

    // 3. the button of the page being shown is disabled
    const int active = m_pageControl->currentIndex();
    for (int i = 0; i < kPageCount; ++i)
        setEnabledIf(m_navButtons[size_t(i)], !(pagesShown && active == i));

    // 4. the extra personal fields
    setVisibleIf(t.extraPanel, isChecked(t.extraBox));

    // 5. the switch picture of the page area toggle
    setToggleImage(pagesShown ? 8 : 9);

    // 6. optional personal fields follow their switches
    for (const IdleTargets::Switch& s : t.switches) {
        const bool on = isChecked(s.box);
        setEnabledIf(s.field, on);
        setEnabledIf(s.label, on);
    }

    // 7. no end date while "Devam ediyor" is ticked
    for (const IdleTargets::Ongoing& o : t.ongoing) {
        const bool ongoing = isChecked(o.box);
        setEnabledIf(o.endMonth, !ongoing);
        setEnabledIf(o.endYear, !ongoing);
    }

    // 8. no image format for the text graph style ("Metin")
    if (t.imageFormat)
        setVisibleIf(t.imageFormat, selectedItem(t.graphStyle) != int(data::GraphStyle::Text));

    // 9. the new-version notice
    setVisibleIf(m_panelInt, m_labelPc->text() != m_labelWeb->text());

    // 10. references "on request" only while references are printed
    setEnabledIf(t.chkRefTalep, isChecked(t.chkRef));

    // 11. no military service for "Kadın"
    const bool female = selectedItem(t.gender) == editors::PersonalPage::Woman;
    setVisibleIf(t.military, !female);
    setVisibleIf(t.militarySwitch, !female);

    // 12. a section's marker while it has rows
    for (int i = 0; i < kSectionCount; ++i)
        setVisibleIf(m_markers[size_t(i)], rows(t.sectionData[size_t(i)]) > 0);

    // 13. the section buttons once a person exists
    const bool anyPerson = rows(t.persons) > 0;
    for (int i = 1; i < kSectionCount; ++i)
        setVisibleIf(m_navButtons[size_t(i)], anyPerson);

    // 14. "SIFIRLA" while a title edit differs from its default
    bool changedFromDefault = false;
    for (int i = 0; i < kSectionCount && !changedFromDefault; ++i)
        changedFromDefault = t.titleEdits[size_t(i)] && t.titleEdits[size_t(i)]->text() != t.defaultTitles[size_t(i)];
    setEnabledIf(t.titlesReset, changedFromDefault);

    // 15. "KAYDET" while a button caption differs from its title edit
    bool differsFromButtons = false;
    for (int i = 0; i < kSectionCount && !differsFromButtons; ++i)
        differsFromButtons = t.titleEdits[size_t(i)] && t.titleButtons[size_t(i)]->text() != t.titleEdits[size_t(i)]->text();
    setEnabledIf(t.titlesSave, differsFromButtons);
}

} // namespace sorelta::app
