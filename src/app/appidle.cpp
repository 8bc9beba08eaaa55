// The idle refresh: every enabled, visible and image state that depends on
// other controls or on row counts, decided in one place.
#include "app/mainwindow.h"
#include "app/idletargets.h"

#include "app/datasetactions.h"
#include "app/previewwindow.h"
#include "app/titlesdialog.h"
#include "app/uihelpers.h"
#include "data/datamodule.h"
#include "editors/datedpage.h"
#include "editors/designpage.h"
#include "editors/listpage.h"
#include "editors/personalpage.h"
#include "editors/photobox.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

namespace sorelta::app {

namespace {

// The preview beside a page shows only where it can be read.
constexpr int kPreviewMinWidth = 260;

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

int rows(const data::Dataset* ds)
{
    return ds ? ds->recordCount() : 0;
}

} // namespace

void MainWindow::resolveIdleTargets()
{
    m_idle = std::make_unique<IdleTargets>();
    IdleTargets& t = *m_idle;
    // every control comes from the page that made it; one a page does not
    // hand over is listed
    auto need = [&t](auto* control, const char* what) {
        if (!control) {
            t.missing << QLatin1String(what);
            qWarning("idle rules: no %s", what);
        }
        return control;
    };

    if (m_personalPage) {
        const editors::PersonalPage::RuleControls& p = m_personalPage->ruleControls();
        t.image1 = need(m_personalPage->photoBox(), "photo");
        t.photoAdd = need(p.photoAdd, "photo add button");
        t.photoRemove = need(p.photoRemove, "photo remove button");
        t.popAdd = need(p.popAdd, "photo add menu item");
        t.popRemove = need(p.popRemove, "photo remove menu item");
        t.extraPanel = need(p.extraPanel, "extra information panel");
        t.extraBox = need(p.extraBox, "extra information box");
        for (size_t i = 0; i < t.switches.size(); ++i) {
            t.switches[i].box = need(m_personalPage->switches()[i], "personal switch");
            t.switches[i].field = need(p.switchFields[i], "personal field");
            t.switches[i].label = p.switchLabels[i];
        }
        t.gender = need(p.gender, "gender list");
        t.military = need(p.military, "military service field");
        t.militarySwitch = need(m_personalPage->militarySwitch(), "military service switch");
    } else {
        t.missing << QStringLiteral("personal page");
    }

    const data::Section dated[] = {data::Section::Egitim, data::Section::Deneyim, data::Section::Kurs};
    for (size_t i = 0; i < t.ongoing.size(); ++i) {
        if (const auto* page = qobject_cast<const editors::DatedPage*>(sectionPage(dated[i])))
            t.ongoing[i] = {need(page->ongoingBox(), "ongoing box"), need(page->endMonthBox(), "end month"),
                            need(page->endYearBox(), "end year")};
        else
            t.missing << QStringLiteral("dated page");
    }

    if (m_designPage) {
        t.graphStyle = need(m_designPage->graphStyleBox(), "graph style list");
        t.imageFormat = need(m_designPage->imageFormatBox(), "image format list");
    } else {
        t.missing << QStringLiteral("design page");
    }
    if (m_referencesPage) {
        t.chkRef = need(m_referencesPage->showBox(), "references' show box");
        t.chkRefTalep = need(m_referencesPage->requestBox(), "references on request box");
    } else {
        t.missing << QStringLiteral("references page");
    }

    if (m_dataM) {
        t.persons = m_dataM->xPersonel();
        for (int i = 0; i < kSectionCount; ++i)
            t.sectionData[size_t(i)] = m_dataM->dataset(sectionInfo(i).section);
    }

    if (m_titlesDialog) {
        for (int n = 1; n <= kSectionCount; ++n) {
            t.titleEdits[size_t(n - 1)] = m_titlesDialog->titleEdit(n);
        }
        t.titlesDialog = m_titlesDialog;
        t.titlesReset = m_titlesDialog->resetButton();
        t.titlesSave = m_titlesDialog->saveButton();
    }
}

QStringList MainWindow::missingIdleTargets() const
{
    return m_idle ? m_idle->missing : QStringList();
}

void MainWindow::idleRefresh()
{
    applyIdleRules();
    // the buttons bound to data-set actions follow at the same time
    for (DataSetAction* a : std::as_const(m_actions))
        a->updateState();
}

void MainWindow::applyIdleRules()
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
    setVisibleIf(m_updateNotice, m_version != m_labelWeb->text());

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
        changedFromDefault = t.titleEdits[size_t(i)] && t.titleEdits[size_t(i)]->text() != t.titlesDialog->defaultTextIn(i + 1);
    setEnabledIf(t.titlesReset, changedFromDefault);

    // 15. "KAYDET" while a button caption (or, for a CV in another
    // language, the title applied for it) differs from its title edit
    bool differsFromButtons = false;
    for (int i = 0; i < kSectionCount && !differsFromButtons; ++i)
        differsFromButtons = t.titleEdits[size_t(i)] && t.titlesDialog->appliedText(i + 1) != t.titleEdits[size_t(i)]->text();
    setEnabledIf(t.titlesSave, differsFromButtons);

    // 16. the right side: the first steps while there is no person; the
    // person's CV beside the page (or alone while no page is shown) when
    // the preview is wanted and has room; the design page has its own
    const bool designShown = pagesShown && active == kCvPage;
    const bool startShown = !pagesShown && (!anyPerson || !m_previewWanted);
    const QString startText = anyPerson
        ? QStringLiteral("Soldaki bölüm düğmeleriyle seçili kişinin CV'sini düzenleyin; "
                         "CV düğmesi şablonu ve renkleri seçtirir.")
        : QStringLiteral("Başlamak için yeni bir CV oluşturun ya da örnek CV'yi açıp üzerinde değişiklik yapın.");
    if (m_startText->text() != startText)
        m_startText->setText(startText);
    setVisibleIf(m_newCvButton, !anyPerson);
    setVisibleIf(m_sampleCvButton, !anyPerson);
    setVisibleIf(m_startPanel, startShown);
    const bool sideInUse = pagesShown || startShown || !m_updateNotice->isHidden();
    setVisibleIf(m_pageSide, sideInUse);
    if (m_previewPane) {
        const int room = m_splitter->width() - (sideInUse ? m_pageSide->minimumWidth() : 0);
        setVisibleIf(m_previewPane, m_previewWanted && anyPerson && !designShown && room >= kPreviewMinWidth);
    }
}

} // namespace sorelta::app
