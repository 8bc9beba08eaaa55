#pragma once

#include "app/sections.h"
#include "app/updatecheck.h"
#include "render/preparation.h"
#include "render/templatecatalog.h"

#include <QMainWindow>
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
class PersonList;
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

// Form1: the person list and the section buttons on the left, one page at
// a time on the right. Every named control carries its name as its
// objectName; handlers keep their names.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const MainWindowOptions& options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Step 3 of start-up: fills the pages with their editors and binds
    // them, the person list and the actions to the data module (before it
    // opens, so its first data change already reaches the window).
    void attachDataModule(data::DataModule* dataM);
    // Step 4: the other long-lived windows, used from FormShow on.
    void attachDialogs(TitlesDialog* frmButton, AboutDialog* frmHakkinda, HelpDialog* frmYardim);

    data::DataModule* dataModule() const { return m_dataM; }
    QTabWidget* pageControl() const { return m_pageControl; }
    QWidget* page(int index) const;
    editors::DesignPage* designPage() const { return m_designPage; }
    // The templates of the design page, in its order, found at start.
    const render::TemplateCatalog& templates() const { return m_templates; }
    QAbstractButton* navigationButton(int index) const { return m_navButtons[size_t(index)]; }
    DataSetAction* action(const QString& name) const;
    const QVector<DataSetAction*>& actionList() const { return m_actions; }
    QString settingsPath() const;
    QString helpPath() const;
    // Names of controls the idle rules act on that the window did not have
    // when it was first shown (each such rule part would do nothing).
    QStringList missingIdleTargets() const;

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
    // The page of a section from the profile on; null for the personal one.
    editors::SectionPage* sectionPage(data::Section s) const { return m_sectionPages[size_t(s)]; }
    void setButtonCaption(int pageIndex, const QString& title);
    void setPageCaption(int pageIndex, const QString& title);

    // The whole idle refresh: the fifteen rules, then the data-set actions.
    void idleRefresh();

public slots:
    // --- life (start-up and shutdown) ---
    void FormCreate();
    void FormShow();
    void FormClose();
    void AppIdle();

    // --- navigation ---
    void BtnKisiselClick() { showPage(0); }
    void BtnProfilClick() { showPage(1); }
    void BtnEgitimClick() { showPage(2); }
    void BtnIsClick() { showPage(3); }
    void BtnBeceriClick() { showPage(4); }
    void BtnDilClick() { showPage(5); }
    void BtnKursClick() { showPage(6); }
    void BtnRefClick() { showPage(7); }
    void BtnYayinClick() { showPage(8); }
    void BtnIlgiClick() { showPage(9); }
    void BtnSertifikaClick() { showPage(10); }
    void BtnSosyalClick() { showPage(11); }
    void BtnOzelClick() { showPage(12); }
    void BtnCvClick() { showPage(kCvPage); }
    void Btn_AcKapaClick();
    void DBGrid1CellClick();

    // --- menus ---
    void Butonsimleri1Click();
    void Hakkinda1Click();
    void N1Click();
    void Dosya2Click();
    void VerileriOnar1Click();
    void YedekYkle1Click();
    void LabelInceleLinkClick(const QString& link);

    // --- people ---
    void Personel_YeniExecute();

    // --- CV ---
    void Btn_Sablon1Click() { prepareCv(0); }
    void Btn_Sablon2Click() { prepareCv(1); }
    void Btn_Sablon3Click() { prepareCv(2); }
    void Btn_Sablon4Click() { prepareCv(3); }
    void SpeedButton5Click();

signals:
    // The caption of a section button changed: a section title.
    void sectionTitleChanged(int pageIndex);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct IdleTargets;

    void buildLeftPanel(QWidget* panel);
    void buildRightPanel(QWidget* panel);
    void buildPages();
    void buildPageEditors();
    void buildMenus();
    void buildActions();
    void bindActionButtons();
    void applyHelpHints();
    void showPage(int index);
    void prepareCv(int templateIndex);
    void setToggleImage(int image);
    void resolveIdleTargets();
    void readSettings();
    void writeSettings();
    // Stores every pending edit that passes its page's checks. For one that
    // does not, asks whether to go back and fix it (false: the window stays
    // open on that page) or to drop that edit.
    bool storePendingEdits();

    MainWindowOptions m_options;
    data::DataModule* m_dataM = nullptr;
    TitlesDialog* m_frmButton = nullptr;
    AboutDialog* m_frmHakkinda = nullptr;
    HelpDialog* m_frmYardim = nullptr;

    QWidget* m_panel1 = nullptr;
    QWidget* m_panel2 = nullptr;
    QTableView* m_grid = nullptr;
    PersonList* m_personList = nullptr;
    QTabWidget* m_pageControl = nullptr;
    QToolButton* m_toggle = nullptr;
    int m_toggleImage = -1;
    QLabel* m_labelPc = nullptr;
    QLabel* m_labelWeb = nullptr;
    QLabel* m_labelIncele = nullptr;
    QWidget* m_panelInt = nullptr;
    std::array<QAbstractButton*, kPageCount> m_navButtons{};
    std::array<QWidget*, kSectionCount> m_markers{};
    QVector<DataSetAction*> m_actions;
    render::TemplateCatalog m_templates;
    editors::DesignPage* m_designPage = nullptr;
    editors::PersonalPage* m_personalPage = nullptr;
    QAction* m_autoCapitals = nullptr;
    editors::ReferencesPage* m_referencesPage = nullptr;
    std::array<editors::SectionPage*, kSectionCount> m_sectionPages{};
    std::unique_ptr<CvOutput> m_cvOutput;

    std::unique_ptr<IdleTargets> m_idle;
    bool m_shown = false;
    bool m_closed = false;
};

} // namespace sorelta::app
