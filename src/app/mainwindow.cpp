/*
 * The main window. A left panel holds the person grid, the person buttons and the section buttons.
 * The right side holds the update notice, a start panel and the tabbed section pages, with an
 * optional preview beside them in a splitter. The constructor builds widgets, actions and menus,
 * and attachDataModule later binds actions, pages, preview, per-person design choices and spelling
 * to a data module. On first show, settings are read and the idle rules are hooked to the event
 * loop. On close, pending edits are stored or the close is refused, and the settings are written
 * back. Menu and button handlers run under guarded.
 */
#include "app/mainwindow.h"

#include "app/cvoutput.h"
#include "app/designchoiceskeeper.h"
#include "app/previewcontroller.h"
#include "app/previewwindow.h"
#include "app/samplecv.h"

#include "app/aboutdialog.h"
#include "app/backupdialog.h"
#include "app/datasetactions.h"
#include "app/exchangeactions.h"
#include "app/guard.h"
#include "app/helpdialog.h"
#include "app/idletargets.h"
#include "app/imagelist.h"
#include "app/personlist.h"
#include "app/settingsfile.h"
#include "app/titlesdialog.h"
#include "app/uihelpers.h"
#include "data/datamodule.h"
#include "data/designchoices.h"
#include "data/maintenance.h"
#include "data/persons.h"
#include "editors/capitalize.h"
#include "editors/databinding.h"
#include "app/cvcheckdialog.h"
#include "app/spelling.h"
#include "editors/datedpage.h"
#include "editors/dates.h"
#include "editors/listpage.h"
#include "editors/messages.h"
#include "editors/personalpage.h"
#include "render/cvsettings.h"
#include "sorelta_version.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace sorelta::app {

using editors::Messages;

namespace {

// The left panel's width and the page area's least size at the window
// font's size; a larger font widens both.
constexpr int kSidePanelWidth = 308;
constexpr QSize kPageAreaMin(684, 544);

// Sections of set.cv: "Chk" holds the option boxes' states by key, and "Btn" holds the section
// titles by title-edit number.
const QString kChk = QStringLiteral("Chk");
const QString kBtn = QStringLiteral("Btn");
// Window state in set.cv: size, place and maximised state, the splitter,
// and whether the preview is shown beside the pages.
const QString kWindow = QStringLiteral("Pencere");
const QString kGeometryKey = QStringLiteral("Geometri");
const QString kSplitterKey = QStringLiteral("Bolme");
const QString kPreviewKey = QStringLiteral("Onizleme");

// How much larger the window font is than the design font.
double fontScale(const QWidget* w)
{
    // For example, a design height of 18 and a window font height of 22.5 give 1.25. A smaller
    // window font gives 1.0, so nothing shrinks below the design size.
    const double design = QFontMetricsF(designFont()).height();
    return qMax(1.0, QFontMetricsF(w->font()).height() / design);
}

// The green square on a section button while its section holds rows.
class DataMarker : public QWidget {
public:
    explicit DataMarker(QWidget* parent)
        : QWidget(parent)
    {
        // Transparent to the mouse, so a click on the marker reaches the section button
        // underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedWidth(20);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // A 4 x 4 square centred in the widget; at 20 x 28 it is drawn at (8, 12).
        p.fillRect(QRect((width() - 4) / 2, (height() - 4) / 2, 4, 4), QColor(56, 181, 80));
    }
};

} // namespace

MainWindow::MainWindow(const MainWindowOptions& options, QWidget* parent)
    : QMainWindow(parent)
    , m_options(options)
{
    setWindowTitle(QStringLiteral("Sorelta " SORELTA_VERSION));
    // the design font, or the application's where that is larger
    setFont(designFont(qMax(15, QApplication::font().pixelSize())));
    m_version = QStringLiteral(SORELTA_VERSION);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // before the pages: their fields underline through it
    m_spelling = new Spelling(this);
    buildActions();
    m_sidePanel = buildSidePanel();
    m_pageSide = buildPageSide();
    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_pageSide);
    m_splitter->setStretchFactor(0, 1);
    layout->addWidget(m_sidePanel);
    layout->addWidget(m_splitter, 1);
    buildPages();
    buildMenus();
    // The minimum is scaled by the font, while resize asks for the unscaled design size. Qt raises
    // that size to the minimum when the font is larger.
    const double scale = fontScale(this);
    central->setMinimumSize(qRound((kSidePanelWidth + kPageAreaMin.width()) * scale),
                            qRound(kPageAreaMin.height() * scale));
    resize(kSidePanelWidth + kPageAreaMin.width(), menuBar()->sizeHint().height() + kPageAreaMin.height());

    runUpdateCheck();
}

MainWindow::~MainWindow() = default;

// --- building -----------------------------------------------------------------

void MainWindow::buildActions()
{
    // The actions are owned by a child QObject of the window, so they are deleted with it.
    auto* list = new QObject(this);
    for (int i = 0; i < actionCount(); ++i)
        m_actions.append(new DataSetAction(actionTable()[i], list));
}

QWidget* MainWindow::buildSidePanel()
{
    auto* panel = new QFrame(this);
    // The panel's width is fixed at the design width times the font scale, so the section buttons'
    // room grows with the font.
    panel->setFixedWidth(qRound(kSidePanelWidth * fontScale(this)));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(13, 10, 12, 10);
    column->setSpacing(8);

    m_grid = new QTableView(panel);
    m_grid->setAccessibleName(QStringLiteral("Kişiler"));
    m_grid->setMinimumHeight(101);
    column->addWidget(m_grid, 1);

    auto tool = [panel](const QString& tip, int image) {
        auto* b = new QToolButton(panel);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setIconSize(QSize(16, 16));
        if (image >= 0)
            b->setIcon(ImageList::icon(image));
        return b;
    };
    m_newPerson = tool(QStringLiteral("Yeni kişi"), 17);
    m_deletePerson = tool(QStringLiteral("Kişiyi sil"), 1);
    for (QToolButton* b : {m_newPerson, m_deletePerson}) {
        b->setMinimumSize(59, 67);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    auto* cv = new QPushButton(QStringLiteral("CV"), panel);
    cv->setToolTip(QStringLiteral("Cv Hazırla"));
    cv->setMinimumHeight(67);
    cv->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The CV button fills the kCvPage slot of m_navButtons, so the loop below connects it to
    // showSection like the section buttons.
    m_navButtons[kCvPage] = cv;
    m_toggle = tool(QStringLiteral("Aç & Kapat: sayfaları göster ya da gizle"), -1);
    // 9 is the red switch: pages hidden. togglePageArea swaps between 9 and 8.
    setToggleImage(9);
    m_titlesButton = tool(QStringLiteral("Buton İsimleri: bölüm başlıklarını değiştir"), 16);
    for (QToolButton* b : {m_toggle, m_titlesButton})
        b->setFixedWidth(29);
    m_toggle->setMinimumHeight(32);
    m_titlesButton->setMinimumHeight(28);
    auto* small = new QVBoxLayout;
    small->setSpacing(6);
    small->addWidget(m_toggle);
    small->addWidget(m_titlesButton);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(m_newPerson);
    row->addWidget(m_deletePerson);
    row->addWidget(cv, 1);
    row->addLayout(small);
    column->addLayout(row);

    // five full-width buttons, then four rows of two
    static constexpr struct {
        // Each place gives a page, a grid row and a column; column -1 spans both columns. Pages 9
        // and 10 are swapped: {10, 7, 0} puts page 10 on the left of row 7.
        int page, row, col;
    } kPlaces[kSectionCount] = {
        {0, 0, -1}, {1, 1, -1}, {2, 2, -1}, {3, 3, -1}, {4, 4, -1}, {5, 5, 0},   {6, 5, 1},
        {7, 6, 0},  {8, 6, 1},  {10, 7, 0}, {9, 7, 1},  {11, 8, 0}, {12, 8, 1},
    };
    auto* sections = new QGridLayout;
    sections->setHorizontalSpacing(9);
    sections->setVerticalSpacing(7);
    for (const auto& p : kPlaces) {
        auto* b = new QPushButton(panel);
        b->setMinimumHeight(28);
        // the caption is fitted to the button, never the button to it
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        auto* inside = new QHBoxLayout(b);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->addStretch(1);
        auto* marker = new DataMarker(b);
        marker->hide();
        inside->addWidget(marker);
        // The marker and the button are both stored by page number, which is how the idle rules
        // reach a section's marker.
        m_markers[size_t(p.page)] = marker;
        m_navButtons[size_t(p.page)] = b;
        if (p.col < 0)
            sections->addWidget(b, p.row, 0, 1, 2);
        else
            sections->addWidget(b, p.row, p.col);
        // The default title is only a start; readSettings replaces it with the stored one on first
        // show.
        setButtonCaption(p.page, defaultTitle(p.page));
    }
    column->addLayout(sections);

    for (int i = 0; i < kPageCount; ++i)
        connect(m_navButtons[size_t(i)], &QAbstractButton::clicked, this, [this, i] { guarded(this, [&] { showSection(i); }); });
    connect(m_toggle, &QToolButton::clicked, this, [this] { guarded(this, [this] { togglePageArea(); }); });
    connect(m_titlesButton, &QToolButton::clicked, this, [this] { guarded(this, [this] { editSectionTitles(); }); });
    connect(m_grid, &QTableView::clicked, this, [this] { guarded(this, [this] { personClicked(); }); });
    return panel;
}

QWidget* MainWindow::buildPageSide()
{
    auto* side = new QFrame(this);
    side->setAutoFillBackground(true);
    QPalette pal = side->palette();
    pal.setColor(QPalette::Window, QColor(227, 227, 227)); // the 3-D light colour
    side->setPalette(pal);
    side->setMinimumSize(kPageAreaMin * fontScale(this));
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(10, 10, 10, 10);

    // the new-version notice
    m_updateNotice = new QFrame(side);
    auto* notice = new QHBoxLayout(m_updateNotice);
    notice->setContentsMargins(0, 0, 0, 0);
    notice->addStretch(1);
    notice->addWidget(new QLabel(QStringLiteral("Yeni sürüm:"), m_updateNotice));
    // The placeholder is replaced by the program's version in runUpdateCheck before the window
    // shows.
    m_labelWeb = new QLabel(QStringLiteral("X.X"), m_updateNotice);
    m_labelWeb->setTextFormat(Qt::PlainText);
    m_labelWeb->setFont(designFont(15, true));
    QPalette red = m_labelWeb->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_labelWeb->setPalette(red);
    notice->addWidget(m_labelWeb);
    m_labelIncele = new QLabel(QStringLiteral("İNCELE"), m_updateNotice);
    m_labelIncele->setTextFormat(Qt::PlainText);
    // External links are not opened by the label, so a click emits linkActivated and
    // openDownloadPage opens the address.
    m_labelIncele->setOpenExternalLinks(false);
    connect(m_labelIncele, &QLabel::linkActivated, this, &MainWindow::openDownloadPage);
    notice->addWidget(m_labelIncele);
    notice->addStretch(1);
    m_updateNotice->hide();
    column->addWidget(m_updateNotice);

    // what shows while no page does: the first steps
    m_startPanel = new QWidget(side);
    auto* start = new QVBoxLayout(m_startPanel);
    start->addStretch(2);
    m_startText = new QLabel(m_startPanel);
    m_startText->setAlignment(Qt::AlignCenter);
    m_startText->setWordWrap(true);
    QFont big = font();
    big.setPixelSize(qRound(font().pixelSize() * 1.3));
    m_startText->setFont(big);
    start->addWidget(m_startText);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* newCv = new QPushButton(QStringLiteral("Yeni CV"), m_startPanel);
    auto* sampleCv = new QPushButton(QStringLiteral("Örnek CV'yi aç"), m_startPanel);
    sampleCv->setToolTip(QStringLiteral("Örnek bir kişiyi listeye ekler; istediğiniz zaman silebilirsiniz"));
    for (QPushButton* b : {newCv, sampleCv}) {
        b->setMinimumSize(160, 40);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    m_newCvButton = newCv;
    m_sampleCvButton = sampleCv;
    start->addLayout(buttons);
    start->addStretch(3);
    // Runs the same action as the left panel's new-person button, so the execute handler set in
    // attachDataModule (addPerson) applies here too.
    connect(newCv, &QPushButton::clicked, this, [this] { guarded(this, [this] { action(QStringLiteral("Personel_Yeni"))->execute(); }); });
    connect(sampleCv, &QPushButton::clicked, this, [this] { guarded(this, [this] { addSamplePerson(); }); });
    column->addWidget(m_startPanel, 1);

    m_pageControl = new QTabWidget(side);
    // m_pageArea and m_pageControl name the same tab widget.
    m_pageArea = m_pageControl;
    column->addWidget(m_pageControl, 1);
    return side;
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    // Wraps a member slot in guarded and returns the action, so each menu item can be stored and
    // connected in one expression.
    auto connectItem = [this](QAction* a, void (MainWindow::*slot)()) {
        connect(a, &QAction::triggered, this, [this, slot] { guarded(this, [&] { (this->*slot)(); }); });
        return a;
    };

    QMenu* file = bar->addMenu(QStringLiteral("Dosya"));
    m_fileMenu = file;
    QMenu* database = file->addMenu(ImageList::icon(19), QStringLiteral("Veritabanı İşlemleri"));
    m_menu.backup = connectItem(database->addAction(ImageList::icon(20), QStringLiteral("Verileri Yedekle")),
                                &MainWindow::backupDatabase);
    m_menu.repair = connectItem(database->addAction(ImageList::icon(22), QStringLiteral("Verileri Onar")),
                                &MainWindow::repairDatabase);
    m_menu.restore = connectItem(database->addAction(ImageList::icon(21), QStringLiteral("Yedeği Geri Yükle")),
                                 &MainWindow::restoreBackup);
    // The callback reads m_dataM when called, so menus built before attachDataModule use the
    // module attached later.
    const ExchangeMenuActions exchange = addExchangeMenus(file, this, [this] { return m_dataM; });
    m_menu.exportJsonResume = exchange.exportJson;
    m_menu.importJsonResume = exchange.importJson;
    m_menu.importLinkedIn = exchange.importLinkedIn;
    m_menu.cvCheck = connectItem(file->addAction(QStringLiteral("CV denetimi")), &MainWindow::showCvCheck);
    m_menu.cvCheck->setToolTip(QStringLiteral("CV'de bir işverenin takılacağı noktaları listele"));
    file->addSeparator();
    // "Kapat" closes the main window, which ends the program
    m_menu.close = file->addAction(QStringLiteral("Kapat"));
    connect(m_menu.close, &QAction::triggered, this, &QWidget::close);

    QMenu* view = bar->addMenu(QStringLiteral("Görünüm"));
    m_menu.previewPane = view->addAction(QStringLiteral("CV önizlemesini sayfaların yanında göster"));
    m_menu.previewPane->setCheckable(true);
    m_menu.previewPane->setChecked(m_previewWanted);
    m_menu.previewPane->setShortcut(QKeySequence(Qt::Key_F6));
    // setPreviewWanted calls setChecked only when the state differs, so this toggled connection
    // does not loop.
    connect(m_menu.previewPane, &QAction::toggled, this, &MainWindow::setPreviewWanted);

    QMenu* settings = bar->addMenu(QStringLiteral("Ayarlar"));
    m_menu.titles = connectItem(settings->addAction(ImageList::icon(16), QStringLiteral("Buton İsimleri")),
                                &MainWindow::editSectionTitles);
    m_autoCapitals = settings->addAction(QStringLiteral("Otomatik büyük harf"));
    m_autoCapitals->setCheckable(true);
    m_autoCapitals->setChecked(editors::CapitalizeFilter::isActive());
    m_autoCapitals->setToolTip(QStringLiteral("Yazılan her kelimenin ilk harfini büyük yap"));
    // The capitalise filter is switched as a whole, for every field at once.
    connect(m_autoCapitals, &QAction::toggled, this, [](bool on) { editors::CapitalizeFilter::setActive(on); });
    m_spellCheck = settings->addAction(QStringLiteral("Yazım denetimi"));
    m_spellCheck->setCheckable(true);
    m_spellCheck->setChecked(m_spelling->service()->isEnabled());
    m_spellCheck->setToolTip(QStringLiteral("Yanlış yazılmış olabilecek kelimelerin altını çiz"));
    connect(m_spellCheck, &QAction::toggled, m_spelling->service(), &check::SpellService::setEnabled);

    QMenu* help = bar->addMenu(QStringLiteral("Yardım"));
    m_menu.about = connectItem(help->addAction(ImageList::icon(17), QStringLiteral("Hakkında")), &MainWindow::showAbout);
    help->addSeparator();
    m_menu.help = connectItem(help->addAction(ImageList::icon(18), QStringLiteral("Yardım")), &MainWindow::showHelp);
}

void MainWindow::attachDataModule(data::DataModule* dataM)
{
    m_dataM = dataM;
    // The delete hook is installed on the module before the person list and the actions are bound
    // to it.
    data::installPersonDeleteHook(*dataM);
    m_personList = new PersonList(m_grid, dataM->xPersonel());
    // Each action is bound to the source of its own section, which also sets its enabled state at
    // once.
    for (DataSetAction* a : std::as_const(m_actions))
        a->setDataSource(dataM->source(a->info().section));
    // Replaces the plain insert of the new-person action: addPerson also opens the personal page,
    // names the row and focuses the first field.
    action(QStringLiteral("Personel_Yeni"))->setExecuteHandler([this] { addPerson(); });

    // The steps after buildPageEditors read the page pointers (the section pages, m_personalPage,
    // m_designPage), so they come after it.
    buildPageEditors();
    buildPreviewPane();
    bindActionButtons();
    applyHelpHints();
    m_choices = std::make_unique<DesignChoicesKeeper>(dataM, m_designPage, m_templates.templates);
    // the dictionary follows the CV language chosen on the design page
    m_spelling->setLanguageSource([this] { return m_designPage->options().language; });
    // A change of design choices also reaches the spelling, so the dictionary follows a new CV
    // language.
    connect(m_designPage, &editors::DesignPage::choicesChanged, m_spelling, &Spelling::personChanged);
    m_spelling->attach(dataM);
}

void MainWindow::buildPreviewPane()
{
    // The pane fetches the current request through this callback each time it needs one, rather
    // than holding a copy.
    m_previewPane = new PreviewWindow([this] { return m_preview->currentRequest(); }, m_splitter, true);
    m_previewPane->setAccessibleName(QStringLiteral("CV önizleme"));
    // as narrow as the user likes: the pages keep their room
    m_previewPane->setMinimumSize(1, 1);
    m_splitter->addWidget(m_previewPane);
    m_splitter->setStretchFactor(1, 1);
    // Collapsible, so the splitter can close the preview entirely while the pages keep their
    // minimum.
    m_splitter->setCollapsible(1, true);
    m_preview->setPane(m_previewPane);
    // The pane's prepare request writes the CV with the template chosen on the design page.
    connect(m_previewPane, &PreviewWindow::prepareRequested, this,
            [this] { prepareCv(m_designPage->options().templateIndex); });
    // Tab changes tell the preview controller which section is in view.
    connect(m_pageControl, &QTabWidget::currentChanged, m_preview, &PreviewController::sectionShown);
}

void MainWindow::bindActionButtons()
{
    // the left panel's icon-only buttons show the actions' Turkish hints
    bindButton(m_newPerson, action(QStringLiteral("Personel_Yeni")), {}, true);
    // The delete button goes through deletePerson, which asks for confirmation and forgets the
    // person's design choices.
    bindButton(m_deletePerson, action(QStringLiteral("Personel_Sil")), [this] { deletePerson(); }, true);
    for (DataSetAction* a : std::as_const(m_actions)) {
        QAbstractButton* button = actionButton(a->info());
        if (!button)
            continue;
        std::function<void()> own;
        // A page marks a button with the ownClickHandler property when its own click handler does
        // the work. The empty handler keeps the click from also running the action, while the
        // button still follows the action's caption and enabled state.
        if (button->property("ownClickHandler").toBool())
            own = [] {}; // the page runs its own handler on the click
        bindButton(button, a, std::move(own), false);
    }
}

void MainWindow::applyHelpHints()
{
    // shown as a balloon by the three help buttons of the dated pages
    for (editors::SectionPage* p : m_sectionPages) {
        if (auto* dated = qobject_cast<editors::DatedPage*>(p))
            dated->helpButton()->setToolTip(editors::DatedPage::helpHint());
    }
}

QAbstractButton* MainWindow::actionButton(const ActionInfo& info) const
{
    // Actions that are not on a page have no button.
    if (!info.onPage)
        return nullptr;
    if (info.section == data::Section::Kisisel)
        return m_personalPage && info.kind == ActionKind::Post ? m_personalPage->saveButton() : nullptr;
    const editors::SectionPage* p = sectionPage(info.section);
    if (!p)
        return nullptr;
    switch (info.kind) {
    case ActionKind::Insert:
        return p->newButton();
    case ActionKind::Delete:
        return p->deleteButton();
    case ActionKind::Post:
        return p->saveButton();
    }
    return nullptr;
}

QAbstractButton* MainWindow::optionBox(const OptionKey& option) const
{
    // Returns null when the page that owns the box does not exist. writeSettings then keeps the
    // value the file already has.
    switch (option.box) {
    case OptionKey::Box::ExtraInfo:
        return m_personalPage ? m_personalPage->ruleControls().extraBox : nullptr;
    case OptionKey::Box::PersonalSwitch:
        return m_personalPage ? m_personalPage->switches()[size_t(option.index)] : nullptr;
    case OptionKey::Box::Shown:
        if (const editors::SectionPage* p = sectionPage(data::Section(option.index)))
            return p->showBox();
        return nullptr;
    case OptionKey::Box::ReferencesOnRequest:
        return m_referencesPage ? m_referencesPage->requestBox() : nullptr;
    }
    return nullptr;
}

void MainWindow::attachDialogs(TitlesDialog* titles, AboutDialog* about, HelpDialog* help)
{
    m_titlesDialog = titles;
    m_aboutDialog = about;
    m_helpDialog = help;
}

// --- access ---------------------------------------------------------------------

QWidget* MainWindow::page(int index) const
{
    return m_pageControl->widget(index);
}

DataSetAction* MainWindow::action(const QString& name) const
{
    // A linear search by object name, which the action took from its info name. An unknown name
    // gives null.
    for (DataSetAction* a : m_actions) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

QString MainWindow::settingsPath() const
{
    // An explicit settings path wins; otherwise the file is SettingsFile::kFileName in the program
    // folder.
    if (!m_options.settingsPath.isEmpty())
        return m_options.settingsPath;
    return QDir(m_options.programDir).filePath(QLatin1String(SettingsFile::kFileName));
}

QString MainWindow::helpPath() const
{
    if (!m_options.helpPath.isEmpty())
        return m_options.helpPath;
    return QDir(m_options.programDir).filePath(QStringLiteral("cv.rtf"));
}

QString MainWindow::sectionTitle(int pageIndex) const
{
    return m_navButtons[size_t(pageIndex)]->text();
}

void MainWindow::setButtonCaption(int pageIndex, const QString& title)
{
    m_navButtons[size_t(pageIndex)]->setText(title);
    // The caption is fitted before sectionTitleChanged is emitted, so listeners see the button in
    // its final state.
    fitButtonCaption(pageIndex);
    emit sectionTitleChanged(pageIndex);
}

void MainWindow::fitButtonCaption(int pageIndex)
{
    QAbstractButton* b = m_navButtons[size_t(pageIndex)];
    // The CV button keeps its font.
    if (pageIndex == kCvPage)
        return;
    // the room the panel gives the button: the whole width for the first
    // five, half of it for the others; a long title is drawn narrower
    // rather than cut at the button's edges
    const int inner = m_sidePanel ? m_sidePanel->width() - 25 : kSidePanelWidth - 25;
    const int width = pageIndex < 5 ? inner : (inner - 9) / 2;
    // a centred caption keeps clear of the data marker at the right end
    const int room = width - 14 - (pageIndex < 5 ? 0 : 2 * 14);
    QFont f = font();
    // Stretch steps down 100, 95 ... 70 and stops at the first that fits. A title that fits at
    // none stays at 70.
    for (int stretch = 100; stretch >= 70; stretch -= 5) {
        f.setStretch(stretch);
        if (QFontMetrics(f).horizontalAdvance(b->text()) <= room)
            break;
    }
    // Set only on a change, so an unchanged caption does not cost a relayout.
    if (b->font() != f)
        b->setFont(f);
}

void MainWindow::setPageCaption(int pageIndex, const QString& title)
{
    m_pageControl->setTabText(pageIndex, title);
}

void MainWindow::setToggleImage(int image)
{
    // Same picture, so nothing to do.
    if (m_toggleImage == image)
        return;
    m_toggleImage = image;
    m_toggle->setIcon(ImageList::icon(image));
}

bool MainWindow::isPreviewWanted() const
{
    return m_previewWanted;
}

void MainWindow::setPreviewWanted(bool on)
{
    m_previewWanted = on;
    // Guarded by the comparison so a call from the menu's own toggled signal does not re-enter.
    if (m_menu.previewPane && m_menu.previewPane->isChecked() != on)
        m_menu.previewPane->setChecked(on);
    applyIdleRules();
}

// --- life -------------------------------------------------------------------------

void MainWindow::runUpdateCheck()
{
    // Until the answer comes, and when the check fails, nothing is known
    // about a newer version: the label takes the program's own version,
    // which hides the notice (the placeholder "X.X" would read as an
    // update waiting).
    m_labelWeb->setText(m_version);
    m_updateCheck = new UpdateCheck(m_options.update, this);
    // An answer with a version shows it and turns İNCELE into a link. With or without one, the
    // help hints and idle rules are applied again.
    connect(m_updateCheck, &UpdateCheck::finished, this, [this](const std::optional<PublishedVersion>& published) {
        if (published) {
            m_labelWeb->setText(versionLabelText(*published));
            // The label was plain text, which would show the link markup as characters.
            m_labelIncele->setTextFormat(Qt::RichText);
            m_labelIncele->setText(linkMarkup(downloadPageUrl(m_options.update.host), QStringLiteral("İNCELE")));
        }
        applyHelpHints();
        applyIdleRules();
    });
    m_updateCheck->start();
    applyHelpHints();
}

void MainWindow::restoreWindowState()
{
    SettingsFile file(settingsPath());
    file.load();
    // The geometry is stored as base64 text; missing or unreadable data decodes to empty.
    const QByteArray geometry = QByteArray::fromBase64(file.readText(kWindow, kGeometryKey, {}).toLatin1());
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        // first start: most of the screen, centred
        if (const QScreen* s = screen()) {
            const QRect free = s->availableGeometry();
            // Example: a free area of 1920 x 1040 gives 1632 x 884, raised to the minimum size
            // hint and capped at the free area.
            const QSize size = (free.size() * 0.85).expandedTo(minimumSizeHint()).boundedTo(free.size());
            // The second expandedTo lets the minimum win over the screen, so a large font is never
            // squeezed below its minimum.
            resize(size.expandedTo(minimumSizeHint()));
            move(free.center() - QPoint(width() / 2, height() / 2));
        }
    }
    const QByteArray split = QByteArray::fromBase64(file.readText(kWindow, kSplitterKey, {}).toLatin1());
    if (!split.isEmpty())
        m_splitter->restoreState(split);
    // The preview is shown beside the pages unless the file says otherwise.
    setPreviewWanted(file.readBool(kWindow, kPreviewKey, true));
}

void MainWindow::showEvent(QShowEvent* event)
{
    // Only the first show restores state; later shows, such as a restore from minimised, leave it
    // as it is.
    if (!m_shown) {
        m_shown = true;
        restoreOnFirstShow();
        // the day's first backup once the window is up, so the start is not slowed
        QTimer::singleShot(0, this, [this] {
            if (m_dataM)
                dailyBackup(*m_dataM);
        });
    }
    QMainWindow::showEvent(event);
}

void MainWindow::restoreOnFirstShow()
{
    readSettings();

    resolveIdleTargets();
    // idleRefresh runs each time the event loop is about to wait. UniqueConnection keeps a
    // repeated call from running it twice.
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock, this,
            &MainWindow::idleRefresh, Qt::UniqueConnection);

    // Pages start hidden with only the first tab visible, so the start panel shows until a section
    // is chosen.
    m_pageControl->hide();
    for (int j = 0; j < m_pageControl->count(); ++j)
        m_pageControl->setTabVisible(j, j == 0);
    m_pageControl->setCurrentIndex(0);
    for (int i = 0; i < kSectionCount; ++i)
        fitButtonCaption(i);
    applyIdleRules();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // m_closed makes a repeated close event skip the edit check and the second settings write.
    if (!m_closed) {
        if (!storePendingEdits()) {
            event->ignore(); // the user goes back to fix an edit
            return;
        }
        m_closed = true;
        saveOnClose();
    }
    event->accept();
}

void MainWindow::saveOnClose()
{
    try {
        writeSettings();
    } catch (const std::exception& e) {
        Messages::error(this, e); // the window still closes
    }
}

bool MainWindow::storePendingEdits()
{
    if (!m_dataM)
        return true;
    // details first: storing a new person re-reads them
    const QVector<data::Dataset*>& all = m_dataM->datasets();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        data::Dataset* ds = *it;
        if (!ds->isOpen() || !ds->isEditing())
            continue;
        // an edit is stored only if the page's own save would store it
        QString problem = editors::datesProblem(*ds);
        if (problem.isEmpty()) {
            try {
                ds->checkBrowseMode();
                continue;
            } catch (const std::exception& e) {
                problem = Messages::errorText(e);
            }
        }
        int page = 0;
        // Finds the section whose dataset this is; the last match wins, and no match leaves page
        // 0.
        for (int p = 0; p < data::kSectionCount; ++p) {
            if (m_dataM->dataset(data::Section(p)) == ds)
                page = p;
        }
        const QString text = QStringLiteral("\"%1\" sayfasındaki değişiklik kaydedilemiyor:\n%2\n\n"
                                            "Geri dönüp düzeltebilir ya da bu değişiklikten vazgeçebilirsiniz.")
                                 .arg(sectionTitle(page), problem);
        // kFix is the index of the first button, which is also the default choice.
        const int kFix = 0;
        const int choice = Messages::choose(
            this, text, {QStringLiteral("Geri dön ve düzelt"), QStringLiteral("Değişiklikten vazgeç")}, kFix);
        if (choice == kFix) {
            showSection(page);
            return false;
        }
        // The edit is discarded and the loop goes on to the next dataset still editing.
        ds->cancel();
    }
    return true;
}

void MainWindow::readSettings()
{
    SettingsFile file(settingsPath());
    file.load();
    if (!file.refused().isEmpty())
        Messages::inform(this, Messages::applicationTitle(), file.refused(), QMessageBox::Warning);
    // the CV's options are read as the exporter reads them, over what the
    // controls hold now; the extra-information box is the program's own
    render::CvOptions o = cvOptions({});
    render::applyCvSettings(file.document(), o);
    // The signals are blocked while the stored state is set, so page handlers do not treat it as a
    // user change.
    if (QAbstractButton* extra = m_personalPage ? m_personalPage->ruleControls().extraBox : nullptr) {
        const QSignalBlocker quiet(extra);
        extra->setChecked(file.readBool(kChk, QLatin1String(kExtraInfoKey), extra->isChecked()));
    }
    m_autoCapitals->setChecked(
        file.readBool(QLatin1String(kEditingSection), QLatin1String(kAutoCapitalKey), true));
    editors::CapitalizeFilter::setActive(m_autoCapitals->isChecked());
    m_spellCheck->setChecked(file.readBool(QLatin1String(kEditingSection), QLatin1String(kSpellCheckKey), true));
    if (m_personalPage)
        m_personalPage->setSwitchStates(o.personalFields);
    if (m_referencesPage) {
        const QSignalBlocker quiet(m_referencesPage->requestBox());
        m_referencesPage->requestBox()->setChecked(o.referencesOnRequest);
    }
    m_languageTitles = o.languageTitles;
    // Each section gets its show box state, button caption and tab title from the options just
    // read.
    for (const data::SectionFacts& f : data::sectionTable()) {
        if (const editors::SectionPage* p = sectionPage(f.section); p && p->showBox()) {
            const QSignalBlocker quiet(p->showBox());
            p->showBox()->setChecked(o.isShown(f.section));
        }
        setButtonCaption(int(f.section), o.title(f.section));
        setPageCaption(int(f.section), o.title(f.section));
    }
}

void MainWindow::setLanguageTitles(const QString& language, const std::array<QString, kSectionCount>& titles)
{
    // Unchanged titles keep the preview as it is; a change is stored and makes the preview lay out
    // again.
    if (m_languageTitles.value(language) == titles)
        return;
    m_languageTitles.insert(language, titles);
    if (m_preview)
        m_preview->invalidate();
}

void MainWindow::writeSettings()
{
    SettingsFile file(settingsPath());
    // The file is loaded first, so sections and keys not written here are kept.
    file.load();
    for (const OptionKey& o : optionKeys()) {
        const QString key = QLatin1String(o.key);
        // A box that does not exist keeps the value in the file, or the design default when the
        // file has none.
        if (const QAbstractButton* box = optionBox(o))
            file.writeBool(kChk, key, box->isChecked());
        else
            file.writeBool(kChk, key, file.readBool(kChk, key, o.designValue));
    }
    // Title keys run from 1 to kSectionCount and map to pages through pageOfTitleEdit.
    for (int key = 1; key <= kSectionCount; ++key)
        file.writeText(kBtn, QString::number(key), sectionTitle(pageOfTitleEdit(key)));
    for (auto it = m_languageTitles.cbegin(); it != m_languageTitles.cend(); ++it)
        for (const data::SectionFacts& f : data::sectionTable())
            file.writeText(render::titlesSection(it.key()), QString::number(f.titleKey), it.value()[size_t(f.section)]);
    file.writeText(kWindow, kGeometryKey, QString::fromLatin1(saveGeometry().toBase64()));
    file.writeText(kWindow, kSplitterKey, QString::fromLatin1(m_splitter->saveState().toBase64()));
    file.writeBool(kWindow, kPreviewKey, m_previewWanted);
    file.writeBool(QLatin1String(kEditingSection), QLatin1String(kAutoCapitalKey), m_autoCapitals->isChecked());
    file.writeBool(QLatin1String(kEditingSection), QLatin1String(kSpellCheckKey), m_spellCheck->isChecked());
    file.save();
}

// --- navigation ---------------------------------------------------------------------

void MainWindow::showSection(int index)
{
    // Does nothing when there are no pages or the index is out of range.
    if (m_pageControl->count() == 0 || index < 0 || index >= m_pageControl->count())
        return;
    // The tab is shown before it is made current and the others are hidden after, so exactly one
    // tab is visible.
    m_pageControl->setTabVisible(index, true);
    m_pageControl->setCurrentIndex(index);
    for (int j = 0; j < m_pageControl->count(); ++j) {
        if (j != index)
            m_pageControl->setTabVisible(j, false);
    }
    m_pageControl->show();
    applyIdleRules();
}

void MainWindow::togglePageArea()
{
    if (!m_pageControl->isHidden()) {
        m_pageControl->hide();
        setToggleImage(9);
    } else {
        m_pageControl->show();
        setToggleImage(8);
    }
    applyIdleRules();
}

void MainWindow::personClicked()
{
    m_pageControl->show();
    applyIdleRules();
}

// --- menus ------------------------------------------------------------------------------

void MainWindow::editSectionTitles()
{
    if (!m_titlesDialog)
        return;
    // The dialog copies the present button captions before it opens, so it starts from the titles
    // now shown.
    m_titlesDialog->copyButtonCaptions();
    m_titlesDialog->exec();
}

void MainWindow::showAbout()
{
    if (!m_aboutDialog)
        return;
    m_aboutDialog->setVersion(m_version);
    m_aboutDialog->exec();
}

void MainWindow::showHelp()
{
    if (m_helpDialog)
        m_helpDialog->exec();
}

void MainWindow::openDownloadPage(const QString& link)
{
    QDesktopServices::openUrl(QUrl(link));
}

namespace {

data::Database& liveDatabase(data::DataModule* dm)
{
    if (!dm || !dm->database())
        throw data::DatabaseError(QStringLiteral("Veritabanına bağlanılamadı."));
    return *dm->database();
}

} // namespace

void MainWindow::backupDatabase()
{
    data::backupDatabase(liveDatabase(m_dataM));
    // A pause of the configured length comes before the success message.
    QThread::msleep(ulong(m_options.maintenancePauseMs));
    Messages::inform(this, QStringLiteral("Sorelta"), QStringLiteral("Veriler başarıyla yedeklendi.       "),
                     QMessageBox::NoIcon);
}

void MainWindow::repairDatabase()
{
    data::repairDatabase(liveDatabase(m_dataM));
    QThread::msleep(ulong(m_options.maintenancePauseMs));
    Messages::inform(this, QStringLiteral("Sorelta"), QStringLiteral("Veritabanı onarıldı...          "),
                     QMessageBox::NoIcon);
}

void MainWindow::restoreBackup()
{
    if (!m_dataM)
        throw data::DatabaseError(QStringLiteral("Veritabanına bağlanılamadı."));
    // Errors from the restore go on to the menu's guard.
    restoreChosenBackup(this, *m_dataM);
    // the restored people may hold other design choices
    if (m_choices)
        m_choices->personChanged();
}

// --- CV -------------------------------------------------------------------------------------

void MainWindow::prepareCv(int templateIndex)
{
    guarded(this, [&] {
        // nothing to write without a person: say what to do instead
        if (!m_dataM || !m_dataM->isOpen() || m_dataM->xPersonel()->recordCount() == 0) {
            Messages::inform(this, Messages::applicationTitle(),
                             QStringLiteral("Hazırlanacak bir kişi yok. Önce soldaki \"Yeni kişi\" düğmesiyle "
                                            "bir kişi ekleyip bilgilerini girin ya da listeden bir kişi seçin."));
            return;
        }
        // what a recruiter would mind, first
        const auto answer = CvCheckDialog::askBeforePreparing(
            this, checkCv(), [this](data::Section s) { return sectionTitle(int(s)); },
            [this](const check::Finding& f) { goToFinding(f); });
        // Fix returns without writing, leaving the user at the finding.
        if (answer == CvCheckDialog::Answer::Fix)
            return;
        // Options come from the design page, so the written CV matches what the page shows.
        m_cvOutput->run(templateIndex, cvOptions(m_designPage->options()));
    });
}

QList<check::Finding> MainWindow::checkCv()
{
    if (!m_dataM || !m_dataM->isOpen() || m_dataM->xPersonel()->recordCount() == 0)
        return {};
    const render::CvOptions options = cvOptions(m_designPage->options());
    // the sheets as the preview last laid them out; unknown without it
    const int sheets = m_previewPane && m_previewPane->isVisible() ? m_previewPane->sheetCount() : 0;
    return m_spelling->checkCurrentPerson(options.shown, options.titles, options.referencesOnRequest, sheets);
}

void MainWindow::showCvCheck()
{
    CvCheckDialog dialog(this, CvCheckDialog::Mode::Listing, checkCv(),
                         [this](data::Section s) { return sectionTitle(int(s)); },
                         [this](const check::Finding& f) { goToFinding(f); });
    if (Messages::isSilent()) // tests read the dialog without a modal loop
        return;
    dialog.exec();
}

void MainWindow::goToFinding(const check::Finding& finding)
{
    const int page = int(finding.section);
    showSection(page);
    if (!m_dataM)
        return;
    data::Dataset* rows = m_dataM->dataset(finding.section);
    // The personal section has one row to a person, so only other sections move to the finding's
    // row; a key of 0 means no particular row.
    if (finding.section != data::Section::Kisisel && finding.key > 0 && rows)
        rows->locate(finding.key);
    if (finding.field.isEmpty())
        return;
    // Searches every field binding in the window for the same dataset and column, compared without
    // regard to case, and focuses the first one found.
    for (editors::FieldBinding* b : findChildren<editors::FieldBinding*>()) {
        if (b->dataset() == rows && b->column().compare(finding.field, Qt::CaseInsensitive) == 0 && b->control()) {
            b->control()->setFocus();
            break;
        }
    }
}

// --- people -------------------------------------------------------------------------------

void MainWindow::addPerson()
{
    // Shows the personal page before the insert, so the new row is edited where the user can see
    // it.
    showSection(0);
    data::Dataset* persons = m_dataM->xPersonel();
    persons->insert();
    // SIRA takes the name newPersonName builds from the record count after the insert.
    persons->setValue(QStringLiteral("SIRA"), data::newPersonName(persons->recordCount()));
    if (m_personalPage)
        m_personalPage->fields().cvName->setFocus();
}

void MainWindow::addSamplePerson()
{
    if (!m_dataM || !m_dataM->isOpen())
        return;
    addSamplePersonTo(*m_dataM);
    showSection(0);
}

void MainWindow::deletePerson()
{
    if (!Messages::confirm(this, QStringLiteral("Seçili kişiye ait tüm kayıtlar (alt bilgiler dahil) silinecek!\r\n"
                                                "Onaylıyor musun?")))
        return;
    // Read before the delete, while the row still exists.
    const qint64 id = m_dataM->xPersonel()->asInteger(QStringLiteral("SabitID"));
    data::deletePerson(*m_dataM);
    if (id > 0 && m_dataM->database()) {
        try {
            // The stored design choices are dropped with the person, so the id does not keep stale
            // choices.
            data::forgetDesignChoices(*m_dataM->database(), id);
        } catch (const data::DatabaseError&) {
            // an older file without the table: nothing kept
        }
    }
    Messages::inform(this, Messages::applicationTitle(), QStringLiteral("Seçili isme ait tüm kayıtlar silindi"),
                     QMessageBox::NoIcon);
}

} // namespace sorelta::app
