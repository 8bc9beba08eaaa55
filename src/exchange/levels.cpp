/*
 * Translates level texts between our own word lists, the words other programs use, and the
 * position and picture paths a rated row stores. levelPosition looks a text up first in our words
 * and then in a per-scale alias table. levelWord turns a position back into our word. setLevel
 * writes that word plus one picture path for each column pictureColumns names, so a row ends with
 * seviye and pictures that agree.
 */
#include "exchange/levels.h"

#include <QLocale>

namespace sorelta::exchange {

namespace {

// Skill words in position order: index 0 is position 1 ("Acemi"), index 4 is position 5 ("Uzman").
const QStringList& skillWords()
{
    static const QStringList w{QStringLiteral("Acemi"), QStringLiteral("Başlangıç"), QStringLiteral("Yetenekli"),
                               QStringLiteral("Deneyimli"), QStringLiteral("Uzman")};
    return w;
}

// Language levels in position order, A1 being position 1 and C2 position 6.
const QStringList& languageWords()
{
    static const QStringList w{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1"),
                               QStringLiteral("B2"), QStringLiteral("C1"), QStringLiteral("C2")};
    return w;
}

// One alias: a lower-case text and the 1-based position it stands for on its scale.
struct Alias {
    const char* words; // lower case
    int position;
};

// Words of other programs (JSON Resume themes, LinkedIn's proficiencies)
constexpr Alias kSkillAliases[] = {
    {"novice", 1}, {"beginner", 1}, {"elementary", 2}, {"basic", 2}, {"intermediate", 3}, {"competent", 3},
    {"skilled", 3}, {"advanced", 4}, {"experienced", 4}, {"proficient", 4}, {"expert", 5}, {"master", 5},
};
constexpr Alias kLanguageAliases[] = {
    {"beginner", 1},
    {"elementary", 2},
    {"elementary proficiency", 2},
    {"intermediate", 3},
    {"limited working proficiency", 3},
    {"upper intermediate", 4},
    {"professional working proficiency", 4},
    {"advanced", 5},
    {"fluent", 5},
    {"full professional proficiency", 5},
    {"native", 6},
    {"native speaker", 6},
    {"bilingual", 6},
    {"native or bilingual proficiency", 6},
    {"anadil", 6},
};

} // namespace

int levelPosition(Scale scale, const QString& words)
{
    const QString w = words.trimmed();
    if (w.isEmpty())
        return 0;
    const QStringList& ours = scale == Scale::Skill ? skillWords() : languageWords();
    const QLocale tr(QLocale::Turkish);
    // Our words are compared under Turkish lower-casing, so "UZMAN" or "uzman" gives 5 on the
    // skill scale and "b2" gives 4 on the language scale.
    for (int i = 0; i < ours.size(); ++i)
        if (tr.toLower(ours[i]) == tr.toLower(w))
            return i + 1;
    // Aliases are matched by plain lower-casing against the lower-case table of the asked scale
    // only. "Native Speaker" on the language scale gives 6; a text in neither table gives 0.
    const QString lower = w.toLower();
    if (scale == Scale::Skill) {
        for (const Alias& a : kSkillAliases)
            if (lower == QLatin1String(a.words))
                return a.position;
    } else {
        for (const Alias& a : kLanguageAliases)
            if (lower == QLatin1String(a.words))
                return a.position;
    }
    return 0;
}

QString levelWord(Scale scale, int position)
{
    const QStringList& ours = scale == Scale::Skill ? skillWords() : languageWords();
    // Positions outside 1..size, 0 included, give an empty word.
    return position >= 1 && position <= ours.size() ? ours[position - 1] : QString();
}

QStringList pictureColumns(Scale scale)
{
    if (scale == Scale::Skill)
        return {QStringLiteral("yildiz"), QStringLiteral("yildiz2"), QStringLiteral("yildiz3"),
                QStringLiteral("yildiz_svg"), QStringLiteral("yildiz_svg2")};
    return {QStringLiteral("yildiz"), QStringLiteral("yildiz2"), QStringLiteral("yildiz_svg"),
            QStringLiteral("yildiz_svg2")};
}

void setLevel(RecordRow& row, Scale scale, int position)
{
    row.insert(QStringLiteral("seviye"), levelWord(scale, position));
    // languages fold six levels onto five pictures: A1 and A2 both draw 1
    const int digit = scale == Scale::Skill || position <= 1 ? position : position - 1;
    // Language B2 (position 4) gives digit 3 and base "img\3". Skill 5 gives "img\5". Position 0
    // leaves the base empty, so every picture column is cleared.
    const QString base = position > 0 ? QStringLiteral("img\\") + QString::number(digit) : QString();
    const QStringList cols = pictureColumns(scale);
    // Suffixes pair index by index with pictureColumns: skill 5 yields img\5.png, img\5x.png,
    // img\5xx.png, img\5.svg and img\5x.svg. The two lists must keep the same length and order.
    const QStringList suffix = scale == Scale::Skill
        ? QStringList{QStringLiteral(".png"), QStringLiteral("x.png"), QStringLiteral("xx.png"), QStringLiteral(".svg"), QStringLiteral("x.svg")}
        : QStringList{QStringLiteral(".png"), QStringLiteral("x.png"), QStringLiteral(".svg"), QStringLiteral("x.svg")};
    for (int i = 0; i < cols.size(); ++i)
        row.insert(cols[i], base.isEmpty() ? QString() : base + suffix[i]);
}

} // namespace sorelta::exchange
