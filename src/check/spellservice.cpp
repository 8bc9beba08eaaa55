/*
 * Spell checking for one language at a time, whose dictionary is loaded lazily on a one-thread
 * pool. speller() starts the load the first time it is asked. The worker posts its result back as
 * a queued call to loaded(), so m_states, m_dictionaries and m_speller only change on the object's
 * own thread. loaded() records Ready or Missing and rebuilds m_speller from the dictionary, the
 * personal word list, the names and the ignored words. loadNow() does the same work synchronously
 * and takes over any load still running.
 */
#include "check/spellservice.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace sorelta::check {

SpellService::SpellService(QString dictionaryFolder, QObject* parent)
    : QObject(parent), m_folder(std::move(dictionaryFolder))
{
    // A single thread runs the loads one at a time, in the order they were started.
    m_loader.setMaxThreadCount(1);
}

SpellService::~SpellService()
{
    // a load still running posts to this object: let it finish first
    m_loader.waitForDone();
}

void SpellService::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    emit changed();
}

void SpellService::setLanguage(const QString& language)
{
    // An empty language falls back to "tr", so "" and "tr" count as the same setting.
    const QString lang = language.isEmpty() ? QStringLiteral("tr") : language;
    if (m_language == lang)
        return;
    m_language = lang;
    // The speller is rebuilt at once, with a null dictionary if the new language is not loaded
    // yet; the next speller() call starts that load.
    rebuildSpeller();
    emit changed();
}

void SpellService::setPersonalWordsFile(const QString& path)
{
    // Assigning in place keeps m_personal at the same address, so the pointer the speller already
    // holds still refers to the new list.
    m_personal = PersonalWords(path);
    emit changed();
}

void SpellService::setNames(const QString& name)
{
    if (m_names == name)
        return;
    m_names = name;
    m_speller.setNames(name);
    emit changed();
}

const Speller* SpellService::speller()
{
    if (!m_enabled)
        return nullptr;
    switch (state(m_language)) {
    case State::NotLoaded:
        // The caller gets null this time and a usable speller after the changed() that loaded()
        // emits.
        startLoading(m_language);
        return nullptr;
    case State::Ready:
        return &m_speller;
    case State::Loading:
    case State::Missing:
        return nullptr;
    }
    return nullptr;
}

void SpellService::startLoading(const QString& language)
{
    // Marking Loading before the worker starts makes later speller() calls return null instead of
    // starting a second load.
    m_states.insert(language, State::Loading);
    // The worker gets its own copy of the folder and language, so it reads no member of this
    // object.
    const QString folder = m_folder;
    m_loader.start([this, folder, language] {
        std::shared_ptr<Dictionary> dictionary = Dictionary::load(folder, language);
        // The queued call runs loaded() on this object's thread, so the worker never touches the
        // hashes or the speller.
        QMetaObject::invokeMethod(this, [this, language, dictionary] { loaded(language, dictionary); },
                                  Qt::QueuedConnection);
    });
}

bool SpellService::loadNow()
{
    if (state(m_language) == State::Loading) {
        // the load running on the other thread: wait for it and take its
        // dictionary now rather than loading it a second time
        m_loader.waitForDone();
        // Delivering the queued call now runs loaded(), which sets the state to Ready or Missing
        // before it is tested below.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    if (state(m_language) == State::Ready)
        return true;
    // Reached when nothing is loaded or the dictionary is Missing; a Missing language is tried
    // again, and the warning is not emitted a second time.
    loaded(m_language, Dictionary::load(m_folder, m_language));
    return state(m_language) == State::Ready;
}

void SpellService::loaded(const QString& language, std::shared_ptr<Dictionary> dictionary)
{
    if (state(language) == State::Ready) // loadNow() came first
        return;
    if (!dictionary) {
        // dictionaryMissing is emitted only on the first failed load of a language, not on a
        // retry.
        const bool first = state(language) != State::Missing;
        m_states.insert(language, State::Missing);
        if (first) {
            // When fileStem() is empty, the message names the language instead of a file path.
            const QString file = Dictionary::fileStem(language);
            emit dictionaryMissing(language,
                                   QStringLiteral("Yazım denetimi kapalı: %1 sözlüğü (%2) bulunamadı.")
                                       .arg(language == u"en" ? QStringLiteral("İngilizce") : QStringLiteral("Türkçe"),
                                            file.isEmpty() ? language : m_folder + u'/' + file + QStringLiteral(".dic")));
        }
        return;
    }
    m_dictionaries.insert(language, std::move(dictionary));
    m_states.insert(language, State::Ready);
    // The rebuild uses m_language's dictionary, so a language loaded after a switch is stored but
    // is not used for checking.
    rebuildSpeller();
    emit changed();
}

void SpellService::rebuildSpeller()
{
    // value() yields an empty pointer for a language with no dictionary, so the speller is built
    // with a null dictionary.
    m_speller = Speller(m_dictionaries.value(m_language).get(), &m_personal);
    m_speller.setNames(m_names);
    // A freshly built speller knows none of the ignored words, so they are applied again from
    // m_ignored.
    for (const QString& w : std::as_const(m_ignored))
        m_speller.ignore(w);
}

QStringList SpellService::suggestions(const QString& word, int max)
{
    const Speller* s = speller();
    // Asking for suggestions can start the dictionary load, as speller() does, and gives an empty
    // list until it is ready.
    return s && s->dictionary() ? s->dictionary()->suggestions(word, max) : QStringList();
}

bool SpellService::addToPersonalWords(const QString& word)
{
    if (!m_personal.add(word))
        return false;
    emit changed();
    return true;
}

void SpellService::ignore(const QString& word)
{
    // Kept in m_ignored so the word stays ignored after rebuildSpeller() builds a new speller.
    m_ignored.append(word);
    m_speller.ignore(word);
    emit changed();
}

} // namespace sorelta::check
