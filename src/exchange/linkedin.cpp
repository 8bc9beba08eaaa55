/*
 * Turns a LinkedIn data export ZIP into a new person. readLinkedInZip pulls the known CSV files
 * out of the archive into a map keyed by canonical file name. fromLinkedIn reads each CSV that is
 * present into the person row and the section rows (deneyim, egitim, yetenek, dil, t_sertifika,
 * profil). It parses LinkedIn's date and web-site forms on the way. importLinkedIn chains the two
 * and hands the record to insertPerson, which does the storing.
 */
#include "exchange/linkedin.h"

#include "exchange/csv.h"
#include "exchange/levels.h"
#include "exchange/richplain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <zip.h>

namespace sorelta::exchange {

namespace {

// Canonical names of the CSV files taken from the archive; the same spellings are the keys
// fromLinkedIn looks up.
const QStringList& wantedFiles()
{
    static const QStringList f{QStringLiteral("Profile.csv"),       QStringLiteral("Positions.csv"),
                               QStringLiteral("Education.csv"),     QStringLiteral("Skills.csv"),
                               QStringLiteral("Languages.csv"),     QStringLiteral("Certifications.csv"),
                               QStringLiteral("Email Addresses.csv"), QStringLiteral("PhoneNumbers.csv")};
    return f;
}

using Date = RowDate;

// "Mar 2019", "2019", "03/2019"; empty for anything else.
Date linkedInDate(const QString& text)
{
    // Month word: three letters, optionally more lower-case letters and a dot, then a year
    // 1000–2999. Both "Mar 2019" and "September 2019" match, and only the first three letters are
    // kept.
    static const QRegularExpression named(QStringLiteral("^([A-Za-z]{3})[a-z]*\\.? +([1-2][0-9]{3})$"));
    static const QRegularExpression numeric(QStringLiteral("^([0-1]?[0-9])/([1-2][0-9]{3})$"));
    static const QRegularExpression year(QStringLiteral("^([1-2][0-9]{3})$"));
    static const QStringList english{QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                     QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                     QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                     QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    const QString t = text.trimmed();
    if (const auto m = named.match(t); m.hasMatch()) {
        // The three letters pick a Turkish month by index: "mar" is index 2, giving "Mart". An
        // unknown prefix such as "Xyz 2019" keeps the year with an empty month.
        const qsizetype i = english.indexOf(m.captured(1).toLower());
        return {i >= 0 ? monthNames()[i] : QString(), m.captured(2)};
    }
    if (const auto m = numeric.match(t); m.hasMatch()) {
        const int month = m.captured(1).toInt();
        // "03/2019" gives month 3, "Mart". "13/2019" passes the pattern but keeps only the year.
        return {month >= 1 && month <= 12 ? monthNames()[month - 1] : QString(), m.captured(2)};
    }
    if (const auto m = year.match(t); m.hasMatch())
        return {QString(), m.captured(1)};
    return {};
}

void setDates(RecordRow& row, const QString& startText, const QString& endText)
{
    // An end text counts as given when it is not blank, even if it does not parse. Only a blank
    // end with a parsed start year marks the row as ongoing.
    setRowDates(row, linkedInDate(startText), linkedInDate(endText), !endText.trimmed().isEmpty());
}

// LinkedIn writes web sites as "[PERSONAL:https://x.com,COMPANY:...]".
QString firstWebsite(const QString& text)
{
    QString t = text.trimmed();
    // Outer brackets are stripped only when both are present.
    if (t.startsWith(u'[') && t.endsWith(u']'))
        t = t.mid(1, t.size() - 2);
    QString first = t.section(u',', 0, 0).trimmed();
    static const QRegularExpression label(QStringLiteral("^[A-Z_]+:(?!//)"));
    first.remove(label);
    return first;
}

} // namespace

LinkedInFiles readLinkedInZip(const QString& zipFile)
{
    const QString shown = QDir::toNativeSeparators(zipFile);
    // Checked before zip_open so a missing path gets its own message, not the generic "no ZIP"
    // one.
    if (!QFileInfo(zipFile).isFile())
        throw ImportError(QStringLiteral("\"%1\" dosyası yok.").arg(shown));
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &error);
    if (!zip)
        throw ImportError(QStringLiteral("\"%1\" bir ZIP dosyası değil ya da açılamadı.").arg(shown));
    LinkedInFiles files;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip, zip_uint64_t(i), 0);
        if (!raw)
            continue;
        // Only the part after the last '/' is compared, so the files may sit in any folder of the
        // archive.
        const QString base = QString::fromUtf8(raw).section(u'/', -1);
        QString wanted;
        for (const QString& w : wantedFiles())
            if (base.compare(w, Qt::CaseInsensitive) == 0)
                wanted = w;
        // When two folders hold the same file, the first entry in archive order is kept.
        if (wanted.isEmpty() || files.contains(wanted))
            continue;
        zip_stat_t st;
        // The stored size is checked against the limit before any bytes are read. An entry without
        // a known size is refused as well.
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || st.size > zip_uint64_t(kMaxImportBytes)) {
            // The archive is closed on each throwing path, since nothing else would close it.
            zip_close(zip);
            throw ImportError(QStringLiteral("%1: ZIP içinde okunamıyor ya da 5 MB'tan büyük.").arg(base));
        }
        zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = f ? zip_fread(f, bytes.data(), st.size) : -1;
        if (f)
            zip_fclose(f);
        // A short read or a failed open (got is -1) both count as a damaged entry.
        if (got != zip_int64_t(st.size)) {
            zip_close(zip);
            throw ImportError(QStringLiteral("%1: ZIP içinde bozuk.").arg(base));
        }
        files.insert(wanted, bytes);
    }
    // Opened read-only, the archive is closed without writing anything back.
    zip_discard(zip);
    // An archive with none of the wanted files is rejected here rather than producing an empty
    // person.
    if (files.isEmpty())
        throw ImportError(QStringLiteral("\"%1\" LinkedIn verisi taşımıyor: Profile.csv, Positions.csv ve benzerlerinden hiçbiri yok.").arg(shown));
    return files;
}

PersonRecord fromLinkedIn(const LinkedInFiles& files, QStringList& notes)
{
    Q_UNUSED(notes);
    PersonRecord r;
    RecordRow& p = r.person;
    // A file missing from the map gives an empty QByteArray, so the table has no rows and that
    // section adds nothing.
    const CsvTable profile(files.value(QStringLiteral("Profile.csv")));
    // Only the first Profile row is read.
    if (profile.rowCount() > 0) {
        p.insert(QStringLiteral("ad"), joinNonEmpty({profile.value(0, QStringLiteral("First Name")),
                                               profile.value(0, QStringLiteral("Last Name"))}, QStringLiteral(" ")));
        p.insert(QStringLiteral("adres"), profile.value(0, QStringLiteral("Address")));
        p.insert(QStringLiteral("posta_kodu"), profile.value(0, QStringLiteral("Zip Code")));
        p.insert(QStringLiteral("il_ilce"), profile.value(0, QStringLiteral("Geo Location")));
        p.insert(QStringLiteral("d_tarihi"), profile.value(0, QStringLiteral("Birth Date")));
        p.insert(QStringLiteral("site"), firstWebsite(profile.value(0, QStringLiteral("Websites"))));
        const QString headline = profile.value(0, QStringLiteral("Headline"));
        const QString summary = profile.value(0, QStringLiteral("Summary"));
        // A profil row is added only when there is a headline or a summary.
        if (!headline.isEmpty() || !summary.isEmpty())
            r.rows[QStringLiteral("profil")].append(
                {{QStringLiteral("meslek"), headline}, {QStringLiteral("aciklama"), richTextFrom(summary)}});
    }
    const CsvTable emails(files.value(QStringLiteral("Email Addresses.csv")));
    for (qsizetype i = 0; i < emails.rowCount(); ++i) {
        const QString address = emails.value(i, QStringLiteral("Email Address"));
        // The first address is always taken. A later row marked Primary "yes" replaces it, so the
        // last primary row wins.
        if (p.value(QStringLiteral("eposta")).toString().isEmpty()
            || emails.value(i, QStringLiteral("Primary")).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            p.insert(QStringLiteral("eposta"), address);
    }
    const CsvTable phones(files.value(QStringLiteral("PhoneNumbers.csv")));
    // Only the first phone number is kept.
    if (phones.rowCount() > 0)
        p.insert(QStringLiteral("telefon"), phones.value(0, QStringLiteral("Number")));

    const CsvTable positions(files.value(QStringLiteral("Positions.csv")));
    for (qsizetype i = 0; i < positions.rowCount(); ++i) {
        RecordRow row{{QStringLiteral("isveren"), positions.value(i, QStringLiteral("Company Name"))},
                      {QStringLiteral("gorev"), positions.value(i, QStringLiteral("Title"))},
                      {QStringLiteral("sehir"), positions.value(i, QStringLiteral("Location"))},
                      {QStringLiteral("aciklama"), richTextFrom(positions.value(i, QStringLiteral("Description")))}};
        setDates(row, positions.value(i, QStringLiteral("Started On")), positions.value(i, QStringLiteral("Finished On")));
        r.rows[QStringLiteral("deneyim")].append(row);
    }
    const CsvTable education(files.value(QStringLiteral("Education.csv")));
    for (qsizetype i = 0; i < education.rowCount(); ++i) {
        RecordRow row{{QStringLiteral("egitim_kurum"), education.value(i, QStringLiteral("School Name"))},
                      {QStringLiteral("egitim"), education.value(i, QStringLiteral("Degree Name"))},
                      {QStringLiteral("aciklama"),
                       richTextFrom(joinNonEmpty({education.value(i, QStringLiteral("Notes")),
                                            education.value(i, QStringLiteral("Activities"))}, QStringLiteral("\n")))}};
        setDates(row, education.value(i, QStringLiteral("Start Date")), education.value(i, QStringLiteral("End Date")));
        r.rows[QStringLiteral("egitim")].append(row);
    }
    const CsvTable skills(files.value(QStringLiteral("Skills.csv")));
    for (qsizetype i = 0; i < skills.rowCount(); ++i) {
        RecordRow row{{QStringLiteral("beceri"), skills.value(i, QStringLiteral("Name"))}};
        // Position 0 writes an empty seviye and empty picture columns.
        setLevel(row, Scale::Skill, 0);
        r.rows[QStringLiteral("yetenek")].append(row);
    }
    const CsvTable languages(files.value(QStringLiteral("Languages.csv")));
    for (qsizetype i = 0; i < languages.rowCount(); ++i) {
        RecordRow row{{QStringLiteral("dil"), languages.value(i, QStringLiteral("Name"))}};
        const QString proficiency = languages.value(i, QStringLiteral("Proficiency"));
        const int position = levelPosition(Scale::Language, proficiency);
        setLevel(row, Scale::Language, position);
        // A proficiency that matches no known word is kept as free text in seviye, while the
        // pictures stay empty.
        if (position == 0)
            row.insert(QStringLiteral("seviye"), proficiency);
        r.rows[QStringLiteral("dil")].append(row);
    }
    const CsvTable certifications(files.value(QStringLiteral("Certifications.csv")));
    for (qsizetype i = 0; i < certifications.rowCount(); ++i) {
        const QString name = certifications.value(i, QStringLiteral("Name"));
        const QString authority = certifications.value(i, QStringLiteral("Authority"));
        // The completion year is preferred and the start year is the fallback. Only the year
        // reaches the text, e.g. "Name – Authority (2020)".
        Date date = linkedInDate(certifications.value(i, QStringLiteral("Finished On")));
        if (date.year.isEmpty())
            date = linkedInDate(certifications.value(i, QStringLiteral("Started On")));
        QString text = joinNonEmpty({name, authority}, QStringLiteral(" – "));
        if (!date.year.isEmpty())
            text += QStringLiteral(" (%1)").arg(date.year);
        r.rows[QStringLiteral("t_sertifika")].append({{QStringLiteral("aciklama"), text}});
    }
    return r;
}

ImportResult importLinkedIn(data::Database& db, const QString& zipFile, const QString& dataDir)
{
    QStringList notes;
    // An ImportError from reading propagates before anything is written to the database.
    PersonRecord record = fromLinkedIn(readLinkedInZip(zipFile), notes);
    return insertPerson(db, std::move(record), dataDir, notes);
}

} // namespace sorelta::exchange
