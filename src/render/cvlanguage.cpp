/*
 * Loads the built-in JSON word tables of the CV languages once, on first use, and answers lookups
 * from them. The loader reads every table, then fills each language's titles, labels and phrases
 * with the data language's entries wherever a table leaves one out. For every language other than
 * the data language, it pairs each fixed list's stored values with the printed words by position.
 * cvWords and the other free functions read the shared instance. ShownReportData wraps stored
 * report data and passes each cell through shownValue.
 */
#include "render/cvlanguage.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <map>
#include <stdexcept>

namespace sorelta::render {

namespace {

const QString kFolder = QStringLiteral(":/sorelta/templates/lang");

// Which fixed lists a stored column's values come from.
struct ColumnLists {
    const char* column;
    std::initializer_list<const char*> lists;
};
// A column can take values from several lists; bitis_ay holds either a month or the "ongoing"
// value.
const ColumnLists kColumnLists[] = {
    {"basla_ay", {"months"}},
    {"bitis_ay", {"months", "ongoing"}},
    {"seviye", {"levels"}},
    {"cinsiyet", {"genders"}},
    {"m_durum", {"maritalStatuses"}},
    {"askerlik", {"militaryStatuses"}},
    {"ehliyet", {"licences"}},
};

// Stored values compare as the user may have typed them: blanks and
// (Turkish) letter case aside.
QString folded(const QString& s)
{
    static const QLocale turkish(QLocale::Turkish);
    return turkish.toLower(s.simplified());
}

QJsonObject readTable(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the language table " + path.toStdString());
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    // A parse failure leaves a non-object document, so a malformed file and a file without the
    // format marker both throw here.
    if (!doc.isObject() || doc.object().value(QLatin1String("format")).toString() != u"sorelta-words 1")
        throw std::runtime_error("the language table " + path.toStdString() + " is not a word table");
    return doc.object();
}

QHash<QString, QString> strings(const QJsonObject& o)
{
    QHash<QString, QString> out;
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(), it.value().toString());
    return out;
}

} // namespace

struct CvWordsLoader {
    std::map<QString, CvWords> tables;

    CvWordsLoader()
    {
        std::map<QString, QJsonObject> json;
        // Files are read in name order; a table whose "code" repeats an earlier one replaces it,
        // and a table without a code is stored under the empty code.
        for (const QString& file : QDir(kFolder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            const QJsonObject o = readTable(kFolder + u'/' + file);
            json[o.value(QLatin1String("code")).toString()] = o;
        }
        const QString dataCode = QLatin1String(kDataLanguage);
        // Every lookup falls back to the data language's table, so a missing one makes loading
        // fail.
        if (!json.count(dataCode))
            throw std::runtime_error("no word table for the data's language");
        const QJsonObject dataValues = json[dataCode].value(QLatin1String("values")).toObject();
        const QHash<QString, QString> dataLabels = strings(json[dataCode].value(QLatin1String("labels")).toObject());
        const QHash<QString, QString> dataPhrases = strings(json[dataCode].value(QLatin1String("phrases")).toObject());
        const QJsonObject dataTitles = json[dataCode].value(QLatin1String("titles")).toObject();

        for (const auto& [code, o] : json) {
            CvWords w;
            w.code = code;
            w.name = o.value(QLatin1String("name")).toString(code);
            w.documentLanguage = o.value(QLatin1String("documentLanguage")).toString(code);
            // what a table leaves out is printed as in the data's language
            const QJsonObject titles = o.value(QLatin1String("titles")).toObject();
            for (const data::SectionFacts& f : data::sectionTable()) {
                const QString key = QLatin1String(f.key);
                w.m_titles[size_t(f.section)] = titles.value(key).toString(dataTitles.value(key).toString());
            }
            w.m_labels = dataLabels;
            // QHash::insert with a whole hash replaces the keys the two share, so the language's
            // own entries win over the defaults.
            w.m_labels.insert(strings(o.value(QLatin1String("labels")).toObject()));
            w.m_phrases = dataPhrases;
            w.m_phrases.insert(strings(o.value(QLatin1String("phrases")).toObject()));
            // The data language gets no value map, so shownValue returns its values unchanged.
            if (code != dataCode) {
                // the n-th word of a list stands for the n-th stored value
                const QJsonObject values = o.value(QLatin1String("values")).toObject();
                for (const ColumnLists& c : kColumnLists) {
                    QHash<QString, QString>& shown = w.m_shown[QLatin1String(c.column)];
                    for (const char* list : c.lists) {
                        const QJsonArray stored = dataValues.value(QLatin1String(list)).toArray();
                        const QJsonArray printed = values.value(QLatin1String(list)).toArray();
                        // Pairs the lists by index up to the shorter one; an empty printed word
                        // adds no entry, so that value prints as stored.
                        for (qsizetype i = 0; i < stored.size() && i < printed.size(); ++i)
                            if (!printed[i].toString().isEmpty()) {
                                // as the lists store it, and as typed
                                shown.insert(stored[i].toString(), printed[i].toString());
                                shown.insert(folded(stored[i].toString()), printed[i].toString());
                            }
                    }
                }
            }
            tables[code] = std::move(w);
        }
    }

    static const CvWordsLoader& instance()
    {
        // Built on the first call; the tables are never reloaded.
        static const CvWordsLoader loader;
        return loader;
    }
};

QString CvWords::shownValue(const QString& column, const QString& stored) const
{
    // No map, or an empty value, returns the value unchanged.
    if (m_shown.isEmpty() || stored.isEmpty())
        return stored;
    const auto list = m_shown.constFind(column.toLower());
    if (list == m_shown.constEnd())
        return stored;
    const auto exact = list->constFind(stored);
    // An exact match is tried first, then the folded form, so "  OCAK" still finds the entry
    // stored under "Ocak"; otherwise the text is returned unchanged.
    return exact != list->constEnd() ? *exact : list->value(folded(stored), stored);
}

QString CvWords::phraseKeyOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Compares the trimmed text exactly against every phrase in every language, in code order, and
    // returns the first key that matches.
    for (const auto& [code, w] : CvWordsLoader::instance().tables)
        for (auto it = w.m_phrases.begin(); it != w.m_phrases.end(); ++it)
            if (it.value() == t)
                return it.key();
    return {};
}

QVector<QPair<QString, QString>> cvLanguages()
{
    QVector<QPair<QString, QString>> out;
    const CvWords& first = cvWords(QLatin1String(kDataLanguage));
    out.append({first.code, first.name});
    for (const auto& [code, w] : CvWordsLoader::instance().tables)
        if (code != first.code)
            out.append({code, w.name});
    return out;
}

bool hasCvLanguage(const QString& code)
{
    return CvWordsLoader::instance().tables.count(code) > 0;
}

const CvWords& cvWords(const QString& code)
{
    const auto& tables = CvWordsLoader::instance().tables;
    const auto it = tables.find(code);
    // at() cannot fail, because the loader throws when the data language's table is missing.
    return it != tables.end() ? it->second : tables.at(QLatin1String(kDataLanguage));
}

QString ShownReportData::text(const QString& dataset, int row, const QString& column) const
{
    return m_words.shownValue(column, m_stored.text(dataset, row, column));
}

} // namespace sorelta::render
