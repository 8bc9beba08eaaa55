/*
 * Ties the window's spell service to the editors and to the open data. The constructor registers
 * the service with SpellCheck and sends missing-dictionary messages to the status bar. attach
 * points the personal word list at the database folder and follows the person dataset.
 * personChanged passes the current language and name to the service, and checkCurrentPerson
 * refreshes that state and loads the dictionary before it builds the CV check input.
 */
#include "app/spelling.h"

#include "data/datamodule.h"
#include "editors/spellcheck.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>

namespace sorelta::app {

Spelling::Spelling(QMainWindow* window)
    : QObject(window), m_service(std::make_unique<check::SpellService>())
{
    // Registered globally so that the editors find it; the destructor clears the registration
    // before m_service is destroyed.
    editors::SpellCheck::setService(m_service.get());
    connect(m_service.get(), &check::SpellService::dictionaryMissing, window,
            [window](const QString&, const QString& message) { window->statusBar()->showMessage(message); });
}

Spelling::~Spelling()
{
    editors::SpellCheck::setService(nullptr);
}

void Spelling::attach(data::DataModule* dm)
{
    m_dm = dm;
    const QString folder = QFileInfo(dm->databasePath()).absolutePath();
    m_service->setPersonalWordsFile(QDir(folder).filePath(check::PersonalWords::fileName()));
    data::Dataset* persons = dm->xPersonel();
    connect(persons, &data::Dataset::currentRowChanged, this, &Spelling::personChanged);
    connect(persons, &data::Dataset::dataChanged, this, &Spelling::personChanged);
    personChanged();
}

QString Spelling::cvLanguage() const
{
    const QString language = m_language ? m_language() : QString();
    return language.isEmpty() ? QStringLiteral("tr") : language;
}

void Spelling::personChanged()
{
    // Before attach, or while the data module is closed, there is nothing to read.
    if (!m_dm || !m_dm->isOpen())
        return;
    m_service->setLanguage(cvLanguage());
    // An empty person table gives an empty name instead of reading a row that is not there.
    m_service->setNames(m_dm->xPersonel()->isEmpty() ? QString() : m_dm->xPersonel()->asString(QStringLiteral("ad")));
}

QList<check::Finding> Spelling::checkCurrentPerson(const std::array<bool, data::kSectionCount>& shown,
                                                   const std::array<QString, data::kSectionCount>& titles,
                                                   bool referencesOnRequest, int sheets)
{
    if (!m_dm || !m_dm->isOpen())
        return {};
    // Read again first, so the check uses the current language and name even when no row change
    // has fired.
    personChanged();
    if (m_service->isEnabled())
        m_service->loadNow();
    check::CvCheckInput in;
    in.data = m_dm;
    in.shown = shown;
    in.titles = titles;
    in.referencesOnRequest = referencesOnRequest;
    in.speller = m_service->speller();
    in.dataFolder = QFileInfo(m_dm->databasePath()).absolutePath();
    in.sheets = sheets;
    return check::checkCv(in);
}

} // namespace sorelta::app
