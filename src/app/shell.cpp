#include "app/shell.h"

#include "app/aboutdialog.h"
#include "app/backupdialog.h"
#include "app/helpdialog.h"
#include "app/mainwindow.h"
#include "app/titlesdialog.h"
#include "app/uihelpers.h"
#include "data/datalocation.h"
#include "data/datamodule.h"
#include "data/maintenance.h"
#include "data/schema.h"
#include "editors/messages.h"
#include "sorelta_version.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

// The icon lives in this library's resources, which a static library
// must register by hand.
static void initAppResources()
{
    Q_INIT_RESOURCE(app);
}

namespace sorelta::app {

Shell::Shell(ShellOptions options)
    : m_options(std::move(options))
{
    if (m_options.programDir.isEmpty())
        m_options.programDir = QCoreApplication::applicationDirPath();

    // 1-2. the main window; its creation runs the update check
    MainWindowOptions windowOptions;
    windowOptions.programDir = m_options.programDir;
    windowOptions.settingsPath = m_options.settingsPath;
    windowOptions.helpPath = m_options.helpPath;
    windowOptions.update = m_options.update;
    windowOptions.maintenancePauseMs = m_options.maintenancePauseMs;
    m_window = std::make_unique<MainWindow>(windowOptions);

    // 3. the data module, bound to the window before it opens so that its
    // first data change already reaches the photo box
    m_dataM = std::make_unique<data::DataModule>(m_options.databasePath);
    m_window->attachDataModule(m_dataM.get());
    if (settleDamagedDataFile()) {
        try {
            m_dataM->open();
        } catch (const std::exception& e) {
            editors::Messages::error(m_window.get(), e);
        }
    }

    // 4. the hidden windows
    m_titles = new TitlesDialog(m_window.get());
    m_about = new AboutDialog(m_options.update.host, m_window.get());
    m_help = new HelpDialog(m_window->helpPath(), m_window.get());
    m_window->attachDialogs(m_titles, m_about, m_help);
}

Shell::~Shell() = default;

// An empty or non-SQLite datacv.db is never opened, replaced or written as
// it is: the user restores a backup or starts anew, and either first moves
// the damaged file aside under a dated name. Without a choice the window
// opens with no data and the file stays as it was. True when the data
// file may be opened.
bool Shell::settleDamagedDataFile()
{
    const QString path = m_options.databasePath;
    const QString damage = data::damagedDataFile(path);
    if (damage.isEmpty())
        return true;
    const QList<data::BackupInfo> backups = data::listBackups();
    QStringList choices;
    if (!backups.isEmpty())
        choices << QStringLiteral("Yedekten geri yükle");
    choices << QStringLiteral("Yeni başla") << QStringLiteral("Vazgeç");
    const QString text = damage
        + (backups.isEmpty() ? QStringLiteral("\n\nYedek bulunamadı. Boş bir veri dosyasıyla yeni baştan başlayabilirsiniz; ")
                             : QStringLiteral("\n\nBir yedekten geri yükleyebilir ya da boş bir veri dosyasıyla yeni "
                                              "baştan başlayabilirsiniz; "))
        + QStringLiteral("hasarlı dosya silinmez, tarihli bir adla kenara alınır. \"Vazgeç\" derseniz dosyaya "
                         "dokunulmaz ve program verisiz açılır.");
    const int answer = editors::Messages::choose(m_window.get(), text, choices, int(choices.size()) - 1);
    const QString chosen = choices.value(answer);
    if (chosen.isEmpty() || answer == choices.size() - 1)
        return false;
    try {
        if (chosen == QStringLiteral("Yedekten geri yükle")) {
            const std::optional<data::BackupInfo> backup = BackupDialog::choose(m_window.get(), backups);
            if (!backup)
                return false;
            data::moveDamagedAside(path);
            data::restoreBackupInto(*backup, path);
        } else {
            data::moveDamagedAside(path);
            data::createDatabaseFile(path);
        }
    } catch (const std::exception& e) {
        editors::Messages::error(m_window.get(), e);
        return !QFileInfo::exists(path) ? false : data::damagedDataFile(path).isEmpty();
    }
    return true;
}

void Shell::showMainWindow()
{
    m_window->restoreWindowState();
    m_window->show();
}

int Shell::exec()
{
    QTimer::singleShot(0, m_window.get(), [this] { showMainWindow(); });
    return QApplication::exec();
}

void prepareApplication(QApplication& app)
{
    auto* qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    QApplication::setFont(designFont());
    initAppResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/sorelta.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral(SORELTA_APP_ID));
}

std::optional<ShellOptions> locateProgramData(const data::DataPlaces& places)
{
    const data::DataLocation where = data::locateData(places, data::FirstStart::Prepare);
    if (!where.ok() || !QDir::setCurrent(where.dataDir)) {
        editors::Messages::error(nullptr, where.ok() ? QStringLiteral("Veri klasörüne geçilemedi: %1")
                                                           .arg(QDir::toNativeSeparators(where.dataDir))
                                                     : where.message());
        return std::nullopt;
    }
    editors::Messages::setStartFolder(places.currentDir);
    ShellOptions options;
    options.programDir = places.programDir;
    options.settingsPath = where.settingsPath;
    options.helpPath = where.helpPath;
    options.databasePath = where.databasePath;
    return options;
}

} // namespace sorelta::app
