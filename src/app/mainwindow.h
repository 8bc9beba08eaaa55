#pragma once

#include "app/sections.h"
#include "app/updatecheck.h"
#include "check/cvcheck.h"
#include "render/preparation.h"
#include "render/templatecatalog.h"

#include <QMainWindow>
#include <QToolButton>
#include <QVector>
#include <array>
#include <memory>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolButton;

namespace sorelta::data {
class DataModule;
}
namespace sorelta::editors {
class DesignPage;
struct DesignOptions;
class PersonalPage;
class ReferencesPage;
class SectionPage;
}

namespace sorelta::app {

class AboutDialog;
class CvOutput;
class DataSetAction;
class HelpDialog;
struct OptionKey;
class DesignChoicesKeeper;
class PersonList;
class PreviewController;
class PreviewWindow;
class Spelling;
class TitlesDialog;

// What the main window needs from outside: where set.cv and cv.rtf lie,
// how the update check runs, and how long the maintenance commands pause.
struct MainWindowOptions {
    QString programDir;          // the executable's folder
    QString settingsPath;        // set.cv; empty: in programDir
    QString helpPath;            // cv.rtf; empty: in programDir
    UpdateCheckOptions update;
    int maintenancePauseMs = 1000;
};

// The main window: the person list and the section buttons on the left,
// one editing page and the CV preview beside it on the right. Built with
// layouts: it resizes and maximises, extra room goes to the page and the
// preview.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const MainWindowOptions& options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Step 3 of start-up: fills the pages with their editors and binds
    // them, the person list and the actions to the data module (before it
    // opens, so its first data change already reaches the window).
    void attachDataModule(data::DataModule* dataM);
    // Step 4: the other long-lived windows, used from the first showing on.
    void attachDialogs(TitlesDialog* titles, AboutDialog* about, HelpDialog* help);
    // Before the first showing: size, place, maximised state, the splitter
    // and the preview's switch as set.cv keeps them (a first start takes
    // most of the screen).
    void restoreWindowState();

    data::DataModule* dataModule() const { return m_dataM; }
    QTabWidget* pageControl() const { return m_pageControl; }
    QWidget* page(int index) const;
    editors::DesignPage* designPage() const { return m_designPage; }
    // The templates of the design page, in its order, found at start.
    const render::TemplateCatalog& templates() const { return m_templates; }
    QAbstractButton* navigationButton(int index) const { return m_navButtons[size_t(index)]; }
    DataSetAction* action(const QString& name) const;
    // The page button an action is bound to; null for the window's own.
    QAbstractButton* actionButton(const ActionInfo& info) const;
    // The box of the pages that holds a set.cv option; null before the
    // data module.
    QAbstractButton* optionBox(const OptionKey& option) const;
    const QVector<DataSetAction*>& actionList() const { return m_actions; }
    QString settingsPath() const;
    QString helpPath() const;
    // Names of controls the idle rules act on that the window did not have
    // when it was first shown (each such rule part would do nothing).
    QStringList missingIdleTargets() const;

    // --- the window's own controls, for tests and the preview ---
    QWidget* sidePanel() const { return m_sidePanel; }
    QWidget* pageArea() const { return m_pageArea; }
    QTableView* personGrid() const { return m_grid; }
    QAbstractButton* newPersonButton() const { return m_newPerson; }
    QAbstractButton* deletePersonButton() const { return m_deletePerson; }
    QAbstractButton* pageAreaToggle() const { return m_toggle; }
    QAbstractButton* titlesButton() const { return m_titlesButton; }
    // The data marker of section button `index` (0..12).
    QWidget* marker(int index) const { return m_markers[size_t(index)]; }
    QWidget* updateNotice() const { return m_updateNotice; }
    QLabel* updateVersionLabel() const { return m_labelWeb; }
    QLabel* updateLinkLabel() const { return m_labelIncele; }
    // Whether the update check still waits for its answer.
    bool isUpdateCheckRunning() const { return m_updateCheck && m_updateCheck->isRunning(); }
    // What the right side shows while no page is: the first-start guide
    // (no person) with its two buttons.
    QWidget* startPanel() const { return m_startPanel; }
    QLabel* startText() const { return m_startText; }
    QAbstractButton* newCvButton() const { return m_newCvButton; }
    QAbstractButton* sampleCvButton() const { return m_sampleCvButton; }
    QSplitter* splitter() const { return m_splitter; }
    // The CV beside the page ("CV önizleme"); null before the data module.
    PreviewWindow* previewPane() const { return m_previewPane; }
    PreviewController* previewController() const { return m_preview; }
    bool isPreviewWanted() const;
    void setPreviewWanted(bool on);

    struct MenuActions {
        QAction* backup = nullptr;
        QAction* repair = nullptr;
        QAction* restore = nullptr;
        QAction* close = nullptr;
        QAction* titles = nullptr;
        QAction* about = nullptr;
        QAction* help = nullptr;
        QAction* previewWindow = nullptr;
        QAction* previewPane = nullptr;
        // Dosya → Dışa aktar / İçe aktar
        QAction* exportJsonResume = nullptr;
        QAction* importJsonResume = nullptr;
        QAction* importLinkedIn = nullptr;
        QAction* cvCheck = nullptr;         // Dosya → CV denetimi
    };
    const MenuActions& menuActions() const { return m_menu; }
    QMenu* fileMenu() const { return m_fileMenu; }
    DesignChoicesKeeper* designChoices() const { return m_choices.get(); }

    // The title of a section: caption of its button and of its page.
    QString sectionTitle(int pageIndex) const;

    // The CV options as the controls hold them now: section titles, the
    // "Göster" boxes, references on request, the personal switches (the
    // military one counts only while shown), with the design page's
    // colours, styles and formats.
    render::CvOptions cvOptions(const editors::DesignOptions& design) const;
    // The boxes whose state goes into cvOptions().
    QList<QAbstractButton*> cvOptionBoxes() const;
    editors::PersonalPage* personalPage() const { return m_personalPage; }
    // "Otomatik büyük harf" in the settings menu; kept in set.cv.
    QAction* autoCapitalsAction() const { return m_autoCapitals; }
    // "Yazım denetimi" in the settings menu; kept in set.cv.
    QAction* spellCheckAction() const { return m_spellCheck; }
    Spelling* spelling() const { return m_spelling; }
    // The page of a section from the profile on; null for the personal one.
    editors::SectionPage* sectionPage(data::Section s) const { return m_sectionPages[size_t(s)]; }
    // Section titles of a CV in another language than the program's, as the
    // user renamed them (kept in set.cv); a language without them prints
    // its own titles.
    const QHash<QString, std::array<QString, kSectionCount>>& languageTitles() const { return m_languageTitles; }
    void setLanguageTitles(const QString& language, const std::array<QString, kSectionCount>& titles);
    void setButtonCaption(int pageIndex, const QString& title);
    void setPageCaption(int pageIndex, const QString& title);

    // The whole idle refresh: the rules, then the data-set actions.
    void idleRefresh();
    // The rules alone: enabled and visible states that follow other
    // controls and the row counts.
    void applyIdleRules();

public slots:
    // --- navigation ---
    // Shows page `index` (0..12 a section, 13 the CV design page) alone.
    void showSection(int index);
    void showDesignPage() { showSection(kCvPage); }
    void togglePageArea();
    void personClicked();

    // --- menus ---
    void editSectionTitles();
    void showAbout();
    void showHelp();
    void backupDatabase();
    void repairDatabase();
    void restoreBackup();
    void openDownloadPage(const QString& link);

    // --- people ---
    void addPerson();
    // Adds the sample person as an ordinary person and shows its CV.
    void addSamplePerson();
    void deletePerson();

    // --- CV ---
    // "HAZIRLA" for template `templateIndex` (from 0).
    void prepareCv(int templateIndex);
    // Dosya → "CV denetimi": the findings, each line going to its field.
    void showCvCheck();
    // Shows the page, row and field a finding is about.
    void goToFinding(const check::Finding& finding);

signals:
    // The caption of a section button changed: a section title.
    void sectionTitleChanged(int pageIndex);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct IdleTargets;

    QWidget* buildSidePanel();
    QWidget* buildPageSide();
    void buildPages();
    void buildPageEditors();
    void buildPreviewPane();
    void buildMenus();
    void buildActions();
    void bindActionButtons();
    void applyHelpHints();
    void runUpdateCheck();
    void restoreOnFirstShow();
    void saveOnClose();
    void setToggleImage(int image);
    void resolveIdleTargets();
    void readSettings();
    void writeSettings();
    void fitButtonCaption(int pageIndex);
    // Stores every pending edit that passes its page's checks. For one that
    // does not, asks whether to go back and fix it (false: the window stays
    // open on that page) or to drop that edit.
    bool storePendingEdits();
    QList<check::Finding> checkCv();

    MainWindowOptions m_options;
    data::DataModule* m_dataM = nullptr;
    TitlesDialog* m_titlesDialog = nullptr;
    AboutDialog* m_aboutDialog = nullptr;
    HelpDialog* m_helpDialog = nullptr;

    QWidget* m_sidePanel = nullptr;
    QWidget* m_pageSide = nullptr;
    QWidget* m_pageArea = nullptr;
    QSplitter* m_splitter = nullptr;
    QTableView* m_grid = nullptr;
    PersonList* m_personList = nullptr;
    QTabWidget* m_pageControl = nullptr;
    QToolButton* m_newPerson = nullptr;
    QToolButton* m_deletePerson = nullptr;
    QToolButton* m_toggle = nullptr;
    QToolButton* m_titlesButton = nullptr;
    int m_toggleImage = -1;
    QString m_version;
    QLabel* m_labelWeb = nullptr;
    QLabel* m_labelIncele = nullptr;
    UpdateCheck* m_updateCheck = nullptr;
    QWidget* m_updateNotice = nullptr;
    QWidget* m_startPanel = nullptr;
    QLabel* m_startText = nullptr;
    QAbstractButton* m_newCvButton = nullptr;
    QAbstractButton* m_sampleCvButton = nullptr;
    MenuActions m_menu;
    QMenu* m_fileMenu = nullptr;
    std::array<QAbstractButton*, kPageCount> m_navButtons{};
    std::array<QWidget*, kSectionCount> m_markers{};
    QVector<DataSetAction*> m_actions;
    render::TemplateCatalog m_templates;
    editors::DesignPage* m_designPage = nullptr;
    editors::PersonalPage* m_personalPage = nullptr;
    QAction* m_autoCapitals = nullptr;
    QAction* m_spellCheck = nullptr;
    Spelling* m_spelling = nullptr;
    editors::ReferencesPage* m_referencesPage = nullptr;
    std::array<editors::SectionPage*, kSectionCount> m_sectionPages{};
    std::unique_ptr<CvOutput> m_cvOutput;
    PreviewController* m_preview = nullptr;
    PreviewWindow* m_previewPane = nullptr;
    bool m_previewWanted = true;
    std::unique_ptr<DesignChoicesKeeper> m_choices;
    QHash<QString, std::array<QString, kSectionCount>> m_languageTitles;

    std::unique_ptr<IdleTargets> m_idle;
    bool m_shown = false;
    bool m_closed = false;
};

} // namespace sorelta::app
