#pragma once

#include "check/dictionary.h"
#include "check/personalwords.h"
#include "check/speller.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <memory>

namespace sorelta::check {

// The program's spelling: one language at a time (the CV's), its
// dictionary loaded on first use on a thread of its own so the window
// never waits for it, the user's word list and the words ignored this
// session. Lives on the GUI thread; editors ask speller() on every check
// and redo their underlines on changed().
class SpellService : public QObject {
    Q_OBJECT
public:
    enum class State { NotLoaded, Loading, Ready, Missing };

    explicit SpellService(QString dictionaryFolder = Dictionary::systemFolder(), QObject* parent = nullptr);
    ~SpellService() override;

    // The "Yazım denetimi" switch.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    // The CV language ("tr", "en"): the dictionary checked against.
    void setLanguage(const QString& language);
    const QString& language() const { return m_language; }
    // The user's word list file (read now).
    void setPersonalWordsFile(const QString& path);
    // The person's name, whose words are never underlined.
    void setNames(const QString& name);

    // What checks now: null while switched off, while the dictionary loads
    // (the first call starts loading it) or when it is missing.
    const Speller* speller();
    State state(const QString& language) const { return m_states.value(language, State::NotLoaded); }
    // Loads the current language's dictionary now, on this thread (tools
    // and tests); true when it is ready.
    bool loadNow();

    QStringList suggestions(const QString& word, int max = 5);
    // "Sözlüğe ekle": false when the word list cannot be written.
    bool addToPersonalWords(const QString& word);
    // "Yoksay".
    void ignore(const QString& word);

signals:
    // The underlines may differ now: a dictionary came, a word was added or
    // ignored, the language, the name or the switch changed.
    void changed();
    // A language's dictionary is not installed; said once per language.
    void dictionaryMissing(const QString& language, const QString& message);

private:
    void startLoading(const QString& language);
    void loaded(const QString& language, std::shared_ptr<Dictionary> dictionary);
    void rebuildSpeller();

    QString m_folder;
    bool m_enabled = true;
    QString m_language = QStringLiteral("tr");
    QString m_names;
    QStringList m_ignored;
    PersonalWords m_personal;
    QHash<QString, State> m_states;
    QHash<QString, std::shared_ptr<Dictionary>> m_dictionaries;
    Speller m_speller;
    QThreadPool m_loader; // waited for on destruction
};

} // namespace sorelta::check
