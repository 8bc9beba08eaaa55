/*
 * Wraps a Hunspell engine for one language. load checks that both dictionary files can be read and
 * that the dictionary is UTF-8 before handing over the engine. knows retries a miss in the casings
 * the language allows and caches every answer. suggestions asks in title case for a word written
 * in capitals and raises the answers back to capitals.
 */
#include "check/dictionary.h"

#include "check/casing.h"

#include <QFileInfo>
#include <hunspell/hunspell.hxx>

namespace sorelta::check {

namespace {

// the dictionaries read typographic apostrophes as plain ones
QString plainApostrophes(QString word)
{
    return word.replace(QChar(0x2019), u'\'');
}

} // namespace

Dictionary::Dictionary(std::unique_ptr<Hunspell> engine, QString language)
    : m_engine(std::move(engine)), m_language(std::move(language))
{
}

Dictionary::~Dictionary() = default;

QString Dictionary::systemFolder()
{
    return QStringLiteral("/usr/share/hunspell");
}

QString Dictionary::fileStem(const QString& language)
{
    if (language == u"tr")
        return QStringLiteral("tr_TR");
    if (language == u"en")
        return QStringLiteral("en_US");
    return {};
}

std::unique_ptr<Dictionary> Dictionary::load(const QString& folder, const QString& language)
{
    const QString stem = fileStem(language);
    if (stem.isEmpty())
        return nullptr;
    const QString aff = folder + u'/' + stem + QStringLiteral(".aff");
    const QString dic = folder + u'/' + stem + QStringLiteral(".dic");
    // Hunspell takes missing files for empty ones: look first
    for (const QString& f : {aff, dic}) {
        const QFileInfo info(f);
        if (!info.isFile() || !info.isReadable())
            return nullptr;
    }
    // Paths go through the file system's encoding so that folder names with non-ASCII letters
    // open.
    auto engine = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    // both Debian dictionaries are UTF-8; one in another encoding would
    // misread every non-ASCII letter
    if (QString::fromLatin1(engine->get_dict_encoding().c_str()).compare(u"UTF-8", Qt::CaseInsensitive) != 0)
        return nullptr;
    return std::unique_ptr<Dictionary>(new Dictionary(std::move(engine), language));
}

bool Dictionary::spells(const QString& word) const
{
    // The word is passed as UTF-8 bytes, the only dictionary encoding load accepts.
    return m_engine->spell(word.toStdString());
}

bool Dictionary::knows(const QString& written) const
{
    const QString word = plainApostrophes(written);
    // The cache is keyed by the word as written, after apostrophes are replaced, so each casing is
    // cached on its own.
    if (const auto it = m_known.constFind(word); it != m_known.cend())
        return *it;
    bool known = spells(word);
    // In Turkish, "İSTANBUL" is tried as "İstanbul" and then as "istanbul". A word that only
    // starts with a capital is tried in small letters.
    if (!known && isAllCapitals(word))
        known = spells(titleCase(word, m_language)) || spells(lowerCase(word, m_language));
    else if (!known && startsWithCapital(word))
        known = spells(lowerCase(word, m_language));
    // Past 200000 entries the cache is emptied completely, not trimmed.
    if (m_known.size() > 200000) // a bound for a long session
        m_known.clear();
    m_known.insert(word, known);
    return known;
}

QStringList Dictionary::suggestions(const QString& written, int max) const
{
    const QString word = plainApostrophes(written);
    // A single capital letter is not treated as a word in capitals, so "A" is asked as written.
    const bool capitals = isAllCapitals(word) && word.size() > 1;
    const QString asked = capitals ? titleCase(word, m_language) : word;
    QStringList out;
    for (const std::string& s : m_engine->suggest(asked.toStdString())) {
        const QString suggestion = QString::fromStdString(s);
        out.append(capitals ? upperCase(suggestion, m_language) : suggestion);
        if (out.size() >= max)
            break;
    }
    // The limit counts entries before duplicates are removed, so fewer than max may come back when
    // upper-casing makes two suggestions equal.
    out.removeDuplicates();
    return out;
}

} // namespace sorelta::check
