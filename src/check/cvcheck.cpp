/*
 * Runs the CV check. checkCv wraps the input in a Check, which reads trimmed cell text, tells
 * which sections the CV shows, and turns a rule name plus arguments into a Finding through the
 * rules table. The passes run in turn and append findings: contact, photo, spelling, dates, empty
 * sections, duplicates, length. checkCv then stable-sorts the findings by section, so each section
 * keeps the order its findings were found in. The file also says which fields are spell-checked
 * and formats findings as lines or JSON.
 */
#include "check/cvcheck.h"

#include "check/cvrules.h"
#include "check/speller.h"
#include "rtf/richtext.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <algorithm>
#include <climits>

namespace sorelta::check {

using data::Section;

namespace {

// A field to spell-check: a section and the name of a column in its report rows.
struct SpellField {
    Section section;
    const char* column;
};

// the fields checked for spelling, in page order
constexpr SpellField kSpellFields[] = {
    {Section::Kisisel, "askerlik"}, {Section::Kisisel, "m_durum"},
    {Section::Profil, "meslek"},    {Section::Profil, "aciklama"},
    {Section::Egitim, "egitim"},    {Section::Egitim, "aciklama"},
    {Section::Deneyim, "gorev"},    {Section::Deneyim, "aciklama"},
    {Section::Yetenek, "beceri"},   {Section::Dil, "dil"},
    {Section::Kurs, "kurs"},        {Section::Kurs, "aciklama"},
    {Section::Yayin, "aciklama"},   {Section::Ilgi, "aciklama"},
    {Section::Sertifika, "aciklama"}, {Section::Sosyal, "aciklama"},
    {Section::Ozel, "aciklama"},
};

// The sections whose rows carry basla_ay/basla_yil and bitis_ay/bitis_yil, read by checkDates.
constexpr Section kDatedSections[] = {Section::Egitim, Section::Deneyim, Section::Kurs};

// the column that names an entry of a section in a sentence
const char* nameColumn(Section s)
{
    switch (s) {
    case Section::Profil: return "meslek";
    case Section::Egitim: return "egitim";
    case Section::Deneyim: return "gorev";
    case Section::Kurs: return "kurs";
    case Section::Yetenek: return "beceri";
    case Section::Dil: return "dil";
    case Section::Ref: return "sirket";
    // Sections without their own name column fall back to the description.
    default: return "aciklama";
    }
}

// The report name under which a section's rows are stored in the report data.
QString report(Section s)
{
    return QString::fromLatin1(data::sectionFacts(s).report);
}

// State of one checkCv run: the input, held by reference so it must outlive the Check, and the
// findings so far.
struct Check {
    const CvCheckInput& in;
    QList<Finding> findings;

    QString text(Section s, int row, const char* column) const
    {
        return in.data->text(report(s), row, QString::fromLatin1(column)).trimmed();
    }

    void add(const char* rule, Section s, const QString& field, int row, const QStringList& args = {})
    {
        // An unknown rule name throws std::logic_error from cvRule, so every name passed here must
        // be in the rules table.
        const CvRule& r = cvRule(QString::fromLatin1(rule));
        QString sentence = r.sentence(in.messages);
        // Each arg() call fills the lowest-numbered placeholder still left, so args go to %1, %2
        // ... in order.
        for (const QString& a : args)
            sentence = sentence.arg(a);
        // Section-wide and CV-wide findings (row -1) get key 0. Other findings get the row's
        // SabitID, which is 0 when it is not a number.
        const qint64 key = row < 0 ? 0 : in.data->text(report(s), row, QStringLiteral("SabitID")).toLongLong();
        findings.append({r.id, s, field, row, key, sentence, r.note});
    }

    QString title(Section s) const
    {
        // titles is indexed by the section's enum value. An empty title falls back to the default
        // one.
        const QString& t = in.titles[size_t(s)];
        return t.isEmpty() ? data::defaultSectionTitle(s) : t;
    }

    bool inCv(Section s) const
    {
        if (s == Section::Kisisel || s == Section::Profil)
            return true;
        // References printed "on request" are left out whatever shown says.
        if (s == Section::Ref && in.referencesOnRequest)
            return false;
        return in.shown[size_t(s)];
    }
};

QString plainText(const QString& value)
{
    // Only values that begin as RTF are converted, so their control words are not spell-checked as
    // words. Any other value is returned unchanged.
    if (!value.startsWith(QLatin1String("{\\rtf")))
        return value;
    QTextDocument doc;
    rtf::loadRichText(doc, value);
    return doc.toPlainText();
}

void checkSpelling(Check& c)
{
    // Without a ready speller the whole spelling pass is skipped, with no finding.
    if (!c.in.speller || !c.in.speller->isReady())
        return;
    for (const SpellField& f : kSpellFields) {
        if (!c.inCv(f.section))
            continue;
        // The personal section is a single row, so only row 0 is read for it.
        const int rows = f.section == Section::Kisisel ? 1 : c.in.data->rowCount(report(f.section));
        const QString column = QString::fromLatin1(f.column);
        for (int row = 0; row < rows; ++row) {
            const QString text = plainText(c.in.data->text(report(f.section), row, column));
            QSet<QString> named;
            for (const WordRange& w : c.in.speller->misspelt(text)) {
                const QString word = text.mid(w.start, w.length);
                // A misspelt word is reported once per field and row. The same word in another row
                // is reported again.
                if (!named.contains(word)) {
                    named.insert(word);
                    c.add("spelling", f.section, column, row, {word});
                }
            }
        }
    }
}

void checkContact(Check& c)
{
    const QString email = c.text(Section::Kisisel, 0, "eposta");
    static const QRegularExpression address(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s.]{2,}$"));
    if (email.isEmpty())
        c.add("no-email", Section::Kisisel, QStringLiteral("eposta"), 0);
    else if (!address.match(email).hasMatch() || email.contains(QLatin1String("..")))
        c.add("bad-email", Section::Kisisel, QStringLiteral("eposta"), 0, {email});
    if (c.text(Section::Kisisel, 0, "telefon").isEmpty())
        c.add("no-phone", Section::Kisisel, QStringLiteral("telefon"), 0);
}

void checkPhoto(Check& c)
{
    QString stored = c.text(Section::Kisisel, 0, "resim");
    if (stored.isEmpty())
        return;
    // Backslashes become slashes so paths stored with Windows separators resolve. A relative path
    // is taken from the data folder.
    stored.replace(u'\\', u'/');
    const QString path = QFileInfo(stored).isAbsolute() ? stored : QDir(c.in.dataFolder).filePath(stored);
    // With no stored photo, a missing file or an unreadable size, there is no finding. Only a size
    // under 300×400 is reported.
    if (!QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() < 300 || size.height() < 400))
        c.add("small-photo", Section::Kisisel, QStringLiteral("resim"), 0,
              {QString::number(size.width()), QString::number(size.height())});
}

// A stored month ("Ocak" ... "Aralık") as 1..12; 0 for none.
int monthNumber(const QString& month)
{
    static const QStringList names = {QStringLiteral("ocak"),  QStringLiteral("şubat"), QStringLiteral("mart"),
                                      QStringLiteral("nisan"), QStringLiteral("mayıs"), QStringLiteral("haziran"),
                                      QStringLiteral("temmuz"), QStringLiteral("ağustos"), QStringLiteral("eylül"),
                                      QStringLiteral("ekim"),  QStringLiteral("kasım"), QStringLiteral("aralık")};
    QString m = month.trimmed();
    // The name is lowered by Turkish rules by hand before toLower, so "KASIM" becomes "kasım" and
    // is found.
    m.replace(QChar(0x0130), u'i').replace(u'I', QChar(0x0131));
    // An unknown or empty name gives indexOf -1, which becomes 0.
    return int(names.indexOf(m.toLower())) + 1;
}

struct YearMonth {
    int year = 0;  // 0: no year
    int month = 0; // 0: no month
    QString shown;
};

YearMonth yearMonth(const QString& month, const QString& year)
{
    bool ok = false;
    const int y = year.toInt(&ok);
    // A year counts only when it is exactly four characters and parses as an int. Otherwise the
    // whole value is empty, even when a month is given.
    if (!ok || year.size() != 4)
        return {};
    const int m = monthNumber(month);
    // shown is the month name followed by the year, or the year alone when the month is unknown.
    return {y, m, m ? month.trimmed() + u' ' + year : year};
}

bool isOngoing(const Check& c, Section s, int row)
{
    const QString v = c.text(s, row, "t_devam");
    // Either "True" or "1" marks an ongoing entry. Any other value means it has ended.
    return v == u"True" || v == u"1";
}

void checkDates(Check& c)
{
    for (Section s : kDatedSections) {
        const int rows = c.in.data->rowCount(report(s));
        const char* name = nameColumn(s);
        for (int row = 0; row < rows; ++row) {
            const YearMonth start = yearMonth(c.text(s, row, "basla_ay"), c.text(s, row, "basla_yil"));
            const YearMonth end = yearMonth(c.text(s, row, "bitis_ay"), c.text(s, row, "bitis_yil"));
            const QString what = c.text(s, row, name);
            // A start without a month (month 0) in the current year never counts as in the future.
            if (start.year && (start.year > c.in.today.year() ||
                               (start.year == c.in.today.year() && start.month > c.in.today.month())))
                c.add("future-start", s, QStringLiteral("basla_yil"), row, {what, start.shown});
            // Only finished entries with both years are compared. Within one year, months are
            // compared only when both are known.
            if (start.year && end.year && !isOngoing(c, s, row)) {
                const bool before = end.year < start.year ||
                                    (end.year == start.year && end.month && start.month && end.month < start.month);
                if (before)
                    c.add("end-before-start", s, QStringLiteral("bitis_yil"), row, {what, end.shown, start.shown});
            }
        }
    }
}

void checkSections(Check& c)
{
    for (const data::SectionFacts& f : data::sectionTable()) {
        // Personal and profile are always in the CV and are not checked here. A shown section with
        // no rows gets an empty-section finding named by its title.
        if (f.section == Section::Kisisel || f.section == Section::Profil || !c.inCv(f.section))
            continue;
        if (c.in.data->rowCount(report(f.section)) == 0)
            c.add("empty-section", f.section, QString(), -1, {c.title(f.section)});
    }
}

void checkDuplicates(Check& c)
{
    // Two rows of a section are duplicates when every column except ID and SabitID holds the same
    // text, after whitespace is simplified and the text is lowered. The later row is reported,
    // named by the first 60 characters of its name column. Rows with every compared column empty
    // are skipped.
    for (const data::SectionFacts& f : data::sectionTable()) {
        if (f.section == Section::Kisisel)
            continue;
        const QString rs = report(f.section);
        QStringList columns;
        for (const QString& col : c.in.data->columns(rs)) {
            if (col.compare(u"ID", Qt::CaseInsensitive) != 0 && col.compare(u"SabitID", Qt::CaseInsensitive) != 0)
                columns.append(col);
        }
        QSet<QString> seen;
        const int rows = c.in.data->rowCount(rs);
        for (int row = 0; row < rows; ++row) {
            QStringList values;
            bool empty = true;
            for (const QString& col : std::as_const(columns)) {
                const QString v = c.in.data->text(rs, row, col).simplified();
                values.append(v.toLower());
                empty = empty && v.isEmpty();
            }
            if (empty)
                continue;
            const QString first = plainText(c.in.data->text(rs, row, QString::fromLatin1(nameColumn(f.section)))).simplified();
            // Joining with the 0x1F character keeps ["ab","c"] and ["a","bc"] apart as different
            // keys.
            const QString key = values.join(QChar(0x1F));
            if (seen.contains(key))
                c.add("duplicate-entry", f.section, QString(), row, {first.left(60)});
            else
                seen.insert(key);
        }
    }
}

// Months of work the experience rows cover, overlaps counted once.
int monthsOfWork(const Check& c)
{
    QList<std::pair<int, int>> spans;
    // Months are numbered year*12 + month - 1, so consecutive months are consecutive integers. now
    // is the current month.
    const int now = c.in.today.year() * 12 + c.in.today.month() - 1;
    const int rows = c.in.data->rowCount(report(Section::Deneyim));
    for (int row = 0; row < rows; ++row) {
        const YearMonth start = yearMonth(c.text(Section::Deneyim, row, "basla_ay"), c.text(Section::Deneyim, row, "basla_yil"));
        if (!start.year)
            continue;
        const YearMonth end = yearMonth(c.text(Section::Deneyim, row, "bitis_ay"), c.text(Section::Deneyim, row, "bitis_yil"));
        // A start without a month counts from January and an end without a month counts to
        // December. An ongoing row, or one without an end year, runs to now, and no span runs past
        // now.
        const int from = start.year * 12 + std::max(start.month, 1) - 1;
        int to = isOngoing(c, Section::Deneyim, row) || !end.year ? now : end.year * 12 + (end.month ? end.month : 12) - 1;
        to = std::min(to, now);
        if (to >= from)
            spans.append({from, to + 1});
    }
    std::sort(spans.begin(), spans.end());
    int months = 0;
    int reached = INT_MIN;
    // Sorted by start, each span adds only what lies beyond the furthest end reached so far: [0,6)
    // and [3,10) give 6 + 4 = 10 months.
    for (const auto& [from, to] : spans) {
        const int begin = std::max(from, reached);
        if (to > begin)
            months += to - begin;
        reached = std::max(reached, to);
    }
    return months;
}

void checkLength(Check& c)
{
    // A CV is flagged only when it has more than two sheets and under 120 months of work. sheets 0
    // (unknown) never triggers it.
    if (c.in.sheets > 2 && monthsOfWork(c) < 120)
        c.add("long-cv", Section::Kisisel, QString(), -1, {QString::number(c.in.sheets)});
}

} // namespace

bool isSpellChecked(data::Section section, const QString& column)
{
    for (const SpellField& f : kSpellFields) {
        // The section must match exactly, and the column is compared ignoring case.
        if (f.section == section && column.compare(QLatin1String(f.column), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<Finding> checkCv(const CvCheckInput& input)
{
    Check c{input, {}};
    // Without report data no check runs and the list is empty.
    if (!input.data)
        return {};
    checkContact(c);
    checkPhoto(c);
    checkSpelling(c);
    checkDates(c);
    checkSections(c);
    checkDuplicates(c);
    checkLength(c);
    // page order of the sections, each section's findings in the order found
    std::stable_sort(c.findings.begin(), c.findings.end(),
                     [](const Finding& a, const Finding& b) { return int(a.section) < int(b.section); });
    return c.findings;
}

QString findingLine(const Finding& f)
{
    // Uses the section's key, not its title. A finding without a field prints as "key: :
    // sentence".
    return QString::fromLatin1(data::sectionFacts(f.section).key) + QStringLiteral(": ") + f.field +
           QStringLiteral(": ") + f.text;
}

QByteArray findingsJson(const QList<Finding>& findings)
{
    QJsonArray array;
    for (const Finding& f : findings) {
        QJsonObject o;
        o.insert(QLatin1String("rule"), f.rule);
        o.insert(QLatin1String("section"), QString::fromLatin1(data::sectionFacts(f.section).key));
        o.insert(QLatin1String("field"), f.field);
        // Row -1 is written as JSON null. key and note are not written.
        o.insert(QLatin1String("row"), f.row < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(f.row));
        o.insert(QLatin1String("text"), f.text);
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

} // namespace sorelta::check
