#pragma once

#include "check/cvcheck.h"
#include "check/spellservice.h"

#include <QObject>
#include <functional>
#include <memory>

class QMainWindow;

namespace sorelta::data {
class DataModule;
}

namespace sorelta::app {

// The window's spelling: the service the editors underline through, its
// word list in the data folder, the current person's name and CV language,
// and the one status-bar line when a dictionary is missing.
class Spelling : public QObject {
    Q_OBJECT
public:
    // The status bar of `window` is made only when there is a line to show.
    explicit Spelling(QMainWindow* window);
    ~Spelling() override;

    check::SpellService* service() const { return m_service.get(); }
    // Follows the current person of `dm` from now on.
    void attach(data::DataModule* dm);

    // Where the current person's CV language ("tr", "en") is read: the
    // dictionary follows it (Turkish until one is given).
    void setLanguageSource(std::function<QString()> language) { m_language = std::move(language); }
    QString cvLanguage() const;

    // The CV check of the current person; `sheets` of the prepared CV when
    // known (0 otherwise). Spelling findings come only once the dictionary
    // is loaded (loaded here when it was not yet).
    QList<check::Finding> checkCurrentPerson(const std::array<bool, data::kSectionCount>& shown,
                                             const std::array<QString, data::kSectionCount>& titles,
                                             bool referencesOnRequest, int sheets);

    // Reads the current person's name and CV language again; runs on every
    // change of the person row, and is what a change of the CV language
    // elsewhere calls.
    void personChanged();

private:

    std::unique_ptr<check::SpellService> m_service;
    data::DataModule* m_dm = nullptr;
    std::function<QString()> m_language;
};

} // namespace sorelta::app
