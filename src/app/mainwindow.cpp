#include "app/mainwindow.h"

#include "app/cvoutput.h"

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
#include "data/maintenance.h"
#include "data/persons.h"
#include "editors/capitalize.h"
#include "editors/dates.h"
#include "editors/listpage.h"
#include "editors/messages.h"
#include "editors/personalpage.h"
#include "render/cvsettings.h"
#include "sorelta_version.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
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

constexpr int kPanel1Width = 308;
constexpr int kPanel2Width = 684;
constexpr int kPanelHeight = 544;

const QString kChk = QStringLiteral("Chk");
const QString kBtn = QStringLiteral("Btn");

} // namespace

MainWindow::MainWindow(const MainWindowOptions& options, QWidget* parent)
    : QMainWindow(parent)
    , m_options(options)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Sorelta " SORELTA_VERSION));
    setFont(designFont());
    // a system menu and a minimise box, but no maximise box
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    central->setMinimumSize(kPanel1Width + kPanel2Width, kPanelHeight);

    auto* panel1 = place<QFrame>(central, "Panel1", 0, 0, kPanel1Width, kPanelHeight);
    auto* panel2 = place<QFrame>(central, "Panel2", kPanel1Width, 0, kPanel2Width, kPanelHeight);
    m_panel1 = panel1;
    m_panel2 = panel2;
    buildActions();
    buildLeftPanel(panel1);
    buildRightPanel(panel2);
    buildPages();
    buildMenus();
    resize(kPanel1Width + kPanel2Width, menuBar()->sizeHint().height() + kPanelHeight);

    FormCreate();
}

MainWindow::~MainWindow() = default;

// --- building -----------------------------------------------------------------

void MainWindow::buildActions()
{
    auto* list = new QObject(this);
    list->setObjectName(QStringLiteral("ActionList1"));
    for (int i = 0; i < actionCount(); ++i)
        m_actions.append(new DataSetAction(actionTable()[i], list));
}

void MainWindow::buildLeftPanel(QWidget* panel)
{
    m_grid = place<QTableView>(panel, "DBGrid1", 13, 10, 283, 101);

    auto* newPerson = place<QToolButton>(panel, "SpeedButton4", 13, 119, 61, 67);
    auto* deletePerson = place<QToolButton>(panel, "SpeedButton5", 82, 119, 59, 67);
    for (QToolButton* b : {newPerson, deletePerson})
        b->setIconSize(QSize(16, 16));

    auto* cv = place<QPushButton>(panel, "BtnCv", 149, 119, 111, 67, QStringLiteral("CV"));
    cv->setToolTip(QStringLiteral("Cv Hazırla"));
    m_navButtons[kCvPage] = cv;

    m_toggle = place<QToolButton>(panel, "Btn_AcKapa", 268, 119, 29, 32);
    m_toggle->setToolTip(QStringLiteral("Aç & Kapat"));
    m_toggle->setIconSize(QSize(16, 16));
    setToggleImage(9);

    auto* gear = place<QToolButton>(panel, "SpeedButton2", 268, 157, 29, 28);
    gear->setIcon(ImageList::icon(16));
    gear->setIconSize(QSize(16, 16));

    // five full-width buttons, then four rows of two
    struct Place {
        int page, x, y, w, h;
    };
    static constexpr Place kPlaces[kSectionCount] = {
        {0, 13, 194, 283, 29},  {1, 13, 230, 283, 29},  {2, 13, 266, 283, 29},  {3, 13, 302, 283, 29},
        {4, 13, 338, 283, 29},  {5, 13, 373, 137, 29},  {6, 159, 373, 137, 29}, {7, 13, 409, 137, 29},
        {8, 159, 409, 137, 29}, {10, 13, 446, 137, 28}, {9, 159, 446, 137, 28}, {11, 13, 482, 137, 28},
        {12, 159, 482, 137, 28},
    };
    for (const Place& p : kPlaces) {
        const SectionInfo& s = sectionInfo(p.page);
        auto* b = place<QPushButton>(panel, s.button, p.x, p.y, p.w, p.h);
        m_navButtons[size_t(p.page)] = b;
        setButtonCaption(p.page, defaultTitle(p.page));
    }
    // the markers lie over the right end of their buttons
    for (const Place& p : kPlaces) {
        auto* marker = place<QWidget>(panel, sectionInfo(p.page).marker, p.x + p.w - 20, p.y, 20, p.h);
        marker->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* dot = place<QFrame>(marker, nullptr, 8, (p.h - 4) / 2, 4, 4);
        dot->setAutoFillBackground(true);
        QPalette pal = dot->palette();
        pal.setColor(QPalette::Window, QColor(56, 181, 80));
        dot->setPalette(pal);
        marker->hide();
        m_markers[size_t(p.page)] = marker;
    }

    using Handler = void (MainWindow::*)();
    static constexpr Handler kNavHandlers[kPageCount] = {
        &MainWindow::BtnKisiselClick, &MainWindow::BtnProfilClick, &MainWindow::BtnEgitimClick,
        &MainWindow::BtnIsClick, &MainWindow::BtnBeceriClick, &MainWindow::BtnDilClick,
        &MainWindow::BtnKursClick, &MainWindow::BtnRefClick, &MainWindow::BtnYayinClick,
        &MainWindow::BtnIlgiClick, &MainWindow::BtnSertifikaClick, &MainWindow::BtnSosyalClick,
        &MainWindow::BtnOzelClick, &MainWindow::BtnCvClick,
    };
    for (int i = 0; i < kPageCount; ++i) {
        const Handler h = kNavHandlers[i];
        connect(m_navButtons[size_t(i)], &QAbstractButton::clicked, this, [this, h] { guarded(this, [&] { (this->*h)(); }); });
    }
    connect(m_toggle, &QToolButton::clicked, this, [this] { guarded(this, [this] { Btn_AcKapaClick(); }); });
    connect(gear, &QToolButton::clicked, this, [this] { guarded(this, [this] { Butonsimleri1Click(); }); });
    connect(m_grid, &QTableView::clicked, this, [this] { guarded(this, [this] { DBGrid1CellClick(); }); });
}

void MainWindow::buildRightPanel(QWidget* panel)
{
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(227, 227, 227)); // the 3-D light colour
    panel->setPalette(pal);

    auto* caption = place<QLabel>(panel, "Label1", 65, 205, 533, 54, QStringLiteral("Free  Sorelta"));
    QFont impact;
    impact.setFamilies({QStringLiteral("Impact"), QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans")});
    impact.setPixelSize(43);
    impact.setBold(true);
    caption->setFont(impact);
    caption->setAlignment(Qt::AlignCenter);
    caption->setEnabled(false); // drawn greyed
    QPalette grey = caption->palette();
    grey.setColor(QPalette::Disabled, QPalette::WindowText, QColor(160, 160, 160));
    caption->setPalette(grey);

    m_labelPc = place<QLabel>(panel, "LabelPc", 0, 0, 30, 20, QStringLiteral(SORELTA_VERSION));
    m_labelPc->setFont(designFont(15, true));
    m_labelPc->setTextFormat(Qt::PlainText);
    m_labelPc->hide();

    m_panelInt = place<QFrame>(panel, "Panel_Int", 191, 165, 271, 41);
    auto* notice = place<QLabel>(m_panelInt, "Label25", 48, 8, 80, 24, QStringLiteral("Yeni sürüm:"));
    notice->adjustSize();
    m_labelWeb = place<QLabel>(m_panelInt, "LabelWeb", 130, 8, 30, 24, QStringLiteral("X.X"));
    m_labelWeb->setTextFormat(Qt::PlainText);
    m_labelWeb->setFont(designFont(15, true));
    QPalette red = m_labelWeb->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_labelWeb->setPalette(red);
    m_labelWeb->adjustSize();
    m_labelIncele = place<QLabel>(m_panelInt, "LabelIncele", 162, 8, 60, 24, QStringLiteral("İNCELE"));
    m_labelIncele->setTextFormat(Qt::PlainText);
    m_labelIncele->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_labelIncele->adjustSize();
    connect(m_labelIncele, &QLabel::linkActivated, this,
            [this](const QString& link) { guarded(this, [&] { LabelInceleLinkClick(link); }); });
    m_panelInt->hide();

    m_pageControl = place<QTabWidget>(panel, "PageControl1", 10, 10, kPanel2Width - 20, kPanelHeight - 20);
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto named = [](QAction* a, const char* name) {
        a->setObjectName(QLatin1String(name));
        return a;
    };
    auto connectItem = [this](QAction* a, void (MainWindow::*h)()) {
        connect(a, &QAction::triggered, this, [this, h] { guarded(this, [&] { (this->*h)(); }); });
    };

    QMenu* file = bar->addMenu(QStringLiteral("Dosya"));
    file->setObjectName(QStringLiteral("Dosya1"));
    QMenu* database = file->addMenu(ImageList::icon(19), QStringLiteral("Veritabanı İşlemleri"));
    database->setObjectName(QStringLiteral("Veritabaniislemleri1"));
    named(database->menuAction(), "Veritabaniislemleri1");
    connectItem(named(database->addAction(ImageList::icon(20), QStringLiteral("Verileri Yedekle")), "Dosya2"),
                &MainWindow::Dosya2Click);
    connectItem(named(database->addAction(ImageList::icon(22), QStringLiteral("Verileri Onar")), "VerileriOnar1"),
                &MainWindow::VerileriOnar1Click);
    connectItem(named(database->addAction(ImageList::icon(21), QStringLiteral("Yedeği Geri Yükle")), "YedekYkle1"),
                &MainWindow::YedekYkle1Click);
    addExchangeMenus(file, this, [this] { return m_dataM; });
    named(file->addSeparator(), "VerileriOnar2");
    // "Kapat" closes the main window, which ends the program
    QAction* close = named(file->addAction(QStringLiteral("Kapat")), "Kapat1");
    connect(close, &QAction::triggered, this, &QWidget::close);

    QMenu* settings = bar->addMenu(QStringLiteral("Ayarlar"));
    settings->setObjectName(QStringLiteral("Ayarlar1"));
    connectItem(named(settings->addAction(ImageList::icon(16), QStringLiteral("Buton İsimleri")), "Butonsimleri1"),
                &MainWindow::Butonsimleri1Click);
    m_autoCapitals = settings->addAction(QStringLiteral("Otomatik büyük harf"));
    m_autoCapitals->setCheckable(true);
    m_autoCapitals->setChecked(editors::CapitalizeFilter::isActive());
    m_autoCapitals->setToolTip(QStringLiteral("Yazılan her kelimenin ilk harfini büyük yap"));
    connect(m_autoCapitals, &QAction::toggled, this, [](bool on) { editors::CapitalizeFilter::setActive(on); });

    QMenu* help = bar->addMenu(QStringLiteral("Yardım"));
    help->setObjectName(QStringLiteral("Yardim1"));
    connectItem(named(help->addAction(ImageList::icon(17), QStringLiteral("Hakkında")), "Hakkinda1"),
                &MainWindow::Hakkinda1Click);
    named(help->addSeparator(), "N2");
    connectItem(named(help->addAction(ImageList::icon(18), QStringLiteral("Yardım")), "N1"), &MainWindow::N1Click);
}

void MainWindow::attachDataModule(data::DataModule* dataM)
{
    m_dataM = dataM;
    data::installPersonDeleteHook(*dataM);
    m_personList = new PersonList(m_grid, dataM->xPersonel());
    for (DataSetAction* a : std::as_const(m_actions))
        a->setDataSource(dataM->source(a->info().section));
    action(QStringLiteral("Personel_Yeni"))->setExecuteHandler([this] { Personel_YeniExecute(); });

    buildPageEditors();
    bindActionButtons();
    applyHelpHints();
}

void MainWindow::bindActionButtons()
{
    for (DataSetAction* a : std::as_const(m_actions)) {
        auto* button = findChild<QAbstractButton*>(QLatin1String(a->info().button));
        if (!button)
            continue;
        const bool leftPanel = button->parentWidget() == m_panel1;
        std::function<void()> own;
        if (button->objectName() == QLatin1String("SpeedButton5"))
            own = [this] { SpeedButton5Click(); };
        else if (button->property("ownClickHandler").toBool())
            own = [] {}; // the page runs its own handler on the click
        bindButton(button, a, std::move(own), leftPanel);
    }
}

void MainWindow::applyHelpHints()
{
    // shown as a balloon by the three help buttons of the dated pages
    for (const char* name : {"Btn_Yardim", "Btn_Yardim2", "Btn_Yardim3"}) {
        if (auto* w = findChild<QWidget*>(QLatin1String(name)))
            w->setToolTip(QStringLiteral("Verileri, yeniden eskiye doğru,\nters kronolojik sırayla girin"));
    }
}

void MainWindow::attachDialogs(TitlesDialog* frmButton, AboutDialog* frmHakkinda, HelpDialog* frmYardim)
{
    m_frmButton = frmButton;
    m_frmHakkinda = frmHakkinda;
    m_frmYardim = frmYardim;
}

// --- access ---------------------------------------------------------------------

QWidget* MainWindow::page(int index) const
{
    return m_pageControl->widget(index);
}

DataSetAction* MainWindow::action(const QString& name) const
{
    for (DataSetAction* a : m_actions) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

QString MainWindow::settingsPath() const
{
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
    QAbstractButton* b = m_navButtons[size_t(pageIndex)];
    b->setText(title);
    // a long title is drawn narrower rather than cut at the button's edges
    QFont f = designFont();
    const int room = b->width() - 14;
    for (int stretch = 100; stretch >= 70; stretch -= 5) {
        f.setStretch(stretch);
        if (QFontMetrics(f).horizontalAdvance(title) <= room)
            break;
    }
    if (b->font() != f)
        b->setFont(f);
    emit sectionTitleChanged(pageIndex);
}

void MainWindow::setPageCaption(int pageIndex, const QString& title)
{
    m_pageControl->setTabText(pageIndex, title);
}

void MainWindow::setToggleImage(int image)
{
    if (m_toggleImage == image)
        return;
    m_toggleImage = image;
    m_toggle->setIcon(ImageList::icon(image));
}

// --- life -------------------------------------------------------------------------

void MainWindow::FormCreate()
{
    // 1. the update check. When it fails nothing is known about a newer
    // version: the label takes the program's own version, which hides the
    // notice (the placeholder "X.X" would read as an update waiting).
    const std::optional<PublishedVersion> published = fetchPublishedVersion(m_options.update);
    if (!published)
        m_labelWeb->setText(m_labelPc->text());
    if (published) {
        m_labelWeb->setText(versionLabelText(*published));
        m_labelWeb->adjustSize();
        m_labelIncele->setTextFormat(Qt::RichText);
        m_labelIncele->setText(linkMarkup(downloadPageUrl(m_options.update.host), QStringLiteral("İNCELE")));
        m_labelIncele->adjustSize();
        // a long version text pushes the link to its right
        m_labelIncele->move(qMax(162, m_labelWeb->geometry().right() + 6), m_labelIncele->y());
    }
    // 2. the hint of the help buttons
    applyHelpHints();
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (!m_shown) {
        m_shown = true;
        FormShow();
        // the day's first backup once the window is up, so the start is not slowed
        QTimer::singleShot(0, this, [this] {
            if (m_dataM)
                dailyBackup(*m_dataM);
        });
    }
    QMainWindow::showEvent(event);
}

void MainWindow::FormShow()
{
    readSettings();

    resolveIdleTargets();
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock, this,
            &MainWindow::idleRefresh, Qt::UniqueConnection);

    // both panels fit exactly; the window cannot be resized or maximised
    const QSize size(m_panel1->width() + m_panel2->width(), menuBar()->sizeHint().height() + m_panel1->height());
    setFixedSize(size);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));

    m_pageControl->hide();
    for (int j = 0; j < m_pageControl->count(); ++j)
        m_pageControl->setTabVisible(j, j == 0);
    m_pageControl->setCurrentIndex(0);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_closed) {
        if (!storePendingEdits()) {
            event->ignore(); // the user goes back to fix an edit
            return;
        }
        m_closed = true;
        FormClose();
    }
    event->accept();
}

void MainWindow::FormClose()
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
        for (int p = 0; p < data::kSectionCount; ++p) {
            if (m_dataM->dataset(data::Section(p)) == ds)
                page = p;
        }
        const QString text = QStringLiteral("\"%1\" sayfasındaki değişiklik kaydedilemiyor:\n%2\n\n"
                                            "Geri dönüp düzeltebilir ya da bu değişiklikten vazgeçebilirsiniz.")
                                 .arg(sectionTitle(page), problem);
        const int kFix = 0;
        const int choice = Messages::choose(
            this, text, {QStringLiteral("Geri dön ve düzelt"), QStringLiteral("Değişiklikten vazgeç")}, kFix);
        if (choice == kFix) {
            showPage(page);
            return false;
        }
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
    if (auto* extra = findChild<QAbstractButton*>(QLatin1String(kExtraInfoBox))) {
        const QSignalBlocker quiet(extra);
        extra->setChecked(file.readBool(kChk, QLatin1String(kExtraInfoKey), extra->isChecked()));
    }
    m_autoCapitals->setChecked(
        file.readBool(QLatin1String(kEditingSection), QLatin1String(kAutoCapitalKey), true));
    editors::CapitalizeFilter::setActive(m_autoCapitals->isChecked());
    if (m_personalPage)
        m_personalPage->setSwitchStates(o.personalFields);
    if (m_referencesPage) {
        const QSignalBlocker quiet(m_referencesPage->requestBox());
        m_referencesPage->requestBox()->setChecked(o.referencesOnRequest);
    }
    for (const data::SectionFacts& f : data::sectionTable()) {
        if (const editors::SectionPage* p = sectionPage(f.section); p && p->showBox()) {
            const QSignalBlocker quiet(p->showBox());
            p->showBox()->setChecked(o.isShown(f.section));
        }
        setButtonCaption(int(f.section), o.title(f.section));
        setPageCaption(int(f.section), o.title(f.section));
    }
}

void MainWindow::writeSettings()
{
    SettingsFile file(settingsPath());
    file.load();
    for (const OptionKey& o : optionKeys()) {
        const QString key = QLatin1String(o.key);
        if (auto* box = findChild<QAbstractButton*>(QLatin1String(o.checkBox)))
            file.writeBool(kChk, key, box->isChecked());
        else
            file.writeBool(kChk, key, file.readBool(kChk, key, o.designValue));
    }
    for (int key = 1; key <= kSectionCount; ++key)
        file.writeText(kBtn, QString::number(key), sectionTitle(pageOfTitleEdit(key)));
    file.writeBool(QLatin1String(kEditingSection), QLatin1String(kAutoCapitalKey), m_autoCapitals->isChecked());
    file.save();
}

// --- navigation ---------------------------------------------------------------------

void MainWindow::showPage(int index)
{
    if (m_pageControl->count() == 0)
        return;
    m_pageControl->setTabVisible(index, true);
    m_pageControl->setCurrentIndex(index);
    for (int j = 0; j < m_pageControl->count(); ++j) {
        if (j != index)
            m_pageControl->setTabVisible(j, false);
    }
    m_pageControl->show();
}

void MainWindow::Btn_AcKapaClick()
{
    if (!m_pageControl->isHidden()) {
        m_pageControl->hide();
        setToggleImage(9);
    } else {
        m_pageControl->show();
        setToggleImage(8);
    }
}

void MainWindow::DBGrid1CellClick()
{
    m_pageControl->show();
}

// --- menus ------------------------------------------------------------------------------

void MainWindow::Butonsimleri1Click()
{
    if (!m_frmButton)
        return;
    m_frmButton->copyButtonCaptions();
    m_frmButton->exec();
}

void MainWindow::Hakkinda1Click()
{
    if (!m_frmHakkinda)
        return;
    m_frmHakkinda->setVersion(m_labelPc->text());
    m_frmHakkinda->exec();
}

void MainWindow::N1Click()
{
    if (m_frmYardim)
        m_frmYardim->exec();
}

void MainWindow::LabelInceleLinkClick(const QString& link)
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

void MainWindow::Dosya2Click()
{
    data::backupDatabase(liveDatabase(m_dataM));
    QThread::msleep(ulong(m_options.maintenancePauseMs));
    Messages::inform(this, QStringLiteral("Sorelta"), QStringLiteral("Veriler başarıyla yedeklendi.       "),
                     QMessageBox::NoIcon);
}

void MainWindow::VerileriOnar1Click()
{
    data::repairDatabase(liveDatabase(m_dataM));
    QThread::msleep(ulong(m_options.maintenancePauseMs));
    Messages::inform(this, QStringLiteral("Sorelta"), QStringLiteral("Veritabanı onarıldı...          "),
                     QMessageBox::NoIcon);
}

void MainWindow::YedekYkle1Click()
{
    if (!m_dataM)
        throw data::DatabaseError(QStringLiteral("Veritabanına bağlanılamadı."));
    restoreChosenBackup(this, *m_dataM);
}

// --- CV -------------------------------------------------------------------------------------

void MainWindow::prepareCv(int templateIndex)
{
    guarded(this, [&] { m_cvOutput->run(templateIndex, cvOptions(m_designPage->options())); });
}

// --- people -------------------------------------------------------------------------------

void MainWindow::Personel_YeniExecute()
{
    showPage(0);
    data::Dataset* persons = m_dataM->xPersonel();
    persons->insert();
    persons->setValue(QStringLiteral("SIRA"), data::newPersonName(persons->recordCount()));
    if (auto* sira = findChild<QWidget*>(QStringLiteral("E_Sira")))
        sira->setFocus();
}

void MainWindow::SpeedButton5Click()
{
    if (!Messages::confirm(this, QStringLiteral("Seçili kişiye ait tüm kayıtlar (ailt bilgiler dahil) silinecek!\r\n"
                                                "Onaylıyor musun?")))
        return;
    data::deletePerson(*m_dataM);
    Messages::inform(this, Messages::applicationTitle(), QStringLiteral("Seçili isme ait tüm kayıtlar silindi"),
                     QMessageBox::NoIcon);
}

} // namespace sorelta::app
