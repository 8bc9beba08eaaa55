/*
 * Converts a stored person record to a JSON Resume object and back, and handles the files for both
 * directions. Export maps each section's rows onto schema keys and puts what the schema cannot
 * hold under meta.sorelta. Import reads the schema keys of any producer; where a meta.sorelta list
 * lines up with the schema list it belongs to, import takes the exact stored values from it
 * instead. Import checks each value's kind through the objectAt, arrayAt and stringAt helpers,
 * which throw ImportError naming a dotted place such as basics.profiles[2].url. readJsonFile
 * limits size and nesting before parsing, and importJsonResume chains reading, conversion and
 * insertion.
 */
#include "exchange/jsonresume.h"

#include "data/database.h"
#include "data/paths.h"
#include "data/savefile.h"
#include "exchange/levels.h"
#include "exchange/richplain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

namespace sorelta::exchange {

namespace {

QString str(const RecordRow& row, const char* column)
{
    return row.value(QLatin1String(column)).toString();
}

// --- export ---------------------------------------------------------------

// "2019-03", "2019", or empty when there is no year.
QString isoDate(const QString& month, const QString& year)
{
    // The year must be four digits from 1000 to 2999, otherwise there is no date at all. A month
    // not found in monthNames() leaves the year alone. Example: the month at index 2 with year
    // 2019 gives 2019-03, because the index is made one-based and zero-padded to two digits.
    static const QRegularExpression fourDigits(QStringLiteral("^[1-2][0-9]{3}$"));
    if (!fourDigits.match(year.trimmed()).hasMatch())
        return QString();
    const int m = int(monthNames().indexOf(month.trimmed()));
    return m >= 0 ? QStringLiteral("%1-%2").arg(year.trimmed()).arg(m + 1, 2, 10, QLatin1Char('0')) : year.trimmed();
}

// An absolute URI for a web address as users type it ("www.site.com.tr");
// empty when nothing usable is left.
QString uriOf(const QString& text)
{
    const QString t = text.trimmed();
    // Text with a space inside cannot be one address, so it is refused before any scheme is added.
    if (t.isEmpty() || t.contains(QLatin1Char(' ')))
        return QString();
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QString withScheme = scheme.match(t).hasMatch() ? t : QStringLiteral("https://") + t;
    const QUrl url(withScheme, QUrl::StrictMode);
    // A value with a scheme but no host, such as mailto:x, is refused. The callers then keep the
    // typed text in meta.sorelta.personal.
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    // toEncoded yields ASCII (an encoded host and a percent-encoded path), so reading it as
    // Latin-1 loses nothing.
    return QString::fromLatin1(url.toEncoded());
}

void put(QJsonObject& o, const char* key, const QString& value)
{
    // Empty values are left out, so the JSON carries no blank keys. Import reads a missing key
    // back as empty, so both forms round-trip alike.
    if (!value.isEmpty())
        o.insert(QLatin1String(key), value);
}

// The description as summary and highlights of a JSON item.
void putDescription(QJsonObject& o, const QString& stored)
{
    // The summary and highlights are written only when non-empty, so a blank description leaves
    // the item without either key.
    const PlainDescription d = plainDescription(stored);
    put(o, "summary", d.summary);
    if (!d.highlights.isEmpty())
        o.insert(QStringLiteral("highlights"), QJsonArray::fromStringList(d.highlights));
}

void putDates(QJsonObject& o, const RecordRow& row)
{
    put(o, "startDate", isoDate(str(row, "basla_ay"), str(row, "basla_yil")));
    // An ongoing row gets no endDate. fromJsonResume treats a missing end year as ongoing, so the
    // flag survives the round trip.
    if (!row.value(QStringLiteral("t_devam")).toBool())
        put(o, "endDate", isoDate(str(row, "bitis_ay"), str(row, "bitis_yil")));
}

// A network's name for a social address ("github.com/x" -> "GitHub").
QString networkOf(const QString& text)
{
    static const struct {
        const char* host;
        const char* name;
    } known[] = {{"github.", "GitHub"},     {"gitlab.", "GitLab"},     {"twitter.", "Twitter"}, {"x.com", "X"},
                 {"instagram.", "Instagram"}, {"facebook.", "Facebook"}, {"youtube.", "YouTube"},
                 {"medium.", "Medium"},      {"behance.", "Behance"},   {"dribbble.", "Dribbble"},
                 {"stackoverflow.", "Stack Overflow"}, {"linkedin.", "LinkedIn"}};
    // Each table entry is a plain substring test on the lowered text, and the first hit in table
    // order wins. Text matching no entry gets an empty name, which put then leaves out.
    const QString lower = text.toLower();
    for (const auto& k : known)
        if (lower.contains(QLatin1String(k.host)))
            return QLatin1String(k.name);
    return QString();
}

QString lastPathPart(const QString& uri)
{
    const QStringList parts = QUrl(uri).path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

QJsonObject picturesOf(const RecordRow& row, Scale scale)
{
    QJsonObject o;
    // Every picture column is written, even when empty. Import reads back the same pictureColumns
    // list by index.
    for (const QString& c : pictureColumns(scale))
        o.insert(c, row.value(c).toString());
    return o;
}

// --- import ---------------------------------------------------------------

[[noreturn]] void fail(const QString& place, const QString& what)
{
    // The message has the form "place: what.", and place is built by the at helpers below.
    throw ImportError(QStringLiteral("%1: %2.").arg(place, what));
}

QString at(const QString& place, const QString& key)
{
    // Top-level keys have an empty place and appear bare: at("", "basics") gives basics, and
    // at("basics", "location") gives basics.location.
    return place.isEmpty() ? key : place + QLatin1Char('.') + key;
}

QString at(const QString& place, qsizetype index)
{
    // Gives the list form, e.g. work plus 0 gives work[0].
    return QStringLiteral("%1[%2]").arg(place).arg(index);
}

// Reading a value of a known kind: a missing key or null is empty; any
// other kind is an error naming the place.
QJsonObject objectAt(const QJsonObject& o, const QString& key, const QString& place)
{
    const QJsonValue v = o.value(key);
    // A missing or null object reads as empty, so optional parts need no separate check and their
    // lookups all come back empty. Only a value of the wrong kind stops the import.
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isObject())
        fail(at(place, key), QStringLiteral("nesne değil"));
    return v.toObject();
}

QJsonArray arrayAt(const QJsonObject& o, const QString& key, const QString& place)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        fail(at(place, key), QStringLiteral("liste değil"));
    return v.toArray();
}

QString stringAt(const QJsonObject& o, const QString& key, const QString& place)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return QString();
    if (!v.isString())
        fail(at(place, key), QStringLiteral("metin değil"));
    // Strings come back trimmed, so values that are only blanks read as empty like missing ones.
    return v.toString().trimmed();
}

QStringList stringsAt(const QJsonObject& o, const QString& key, const QString& place)
{
    QStringList out;
    const QJsonArray a = arrayAt(o, key, place);
    for (qsizetype i = 0; i < a.size(); ++i) {
        // The kind is checked before the blank test, so a number in the list still fails, while
        // ["a", " "] gives just a.
        if (!a[i].isString())
            fail(at(at(place, key), i), QStringLiteral("metin değil"));
        if (!a[i].toString().trimmed().isEmpty())
            out << a[i].toString().trimmed();
    }
    return out;
}

// The items of a list of objects, each with its place.
QList<QPair<QJsonObject, QString>> itemsAt(const QJsonObject& o, const QString& key, const QString& place)
{
    QList<QPair<QJsonObject, QString>> out;
    const QJsonArray a = arrayAt(o, key, place);
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Each item keeps its own place, such as work[3], so later errors inside it name that
        // item.
        const QString p = at(at(place, key), i);
        if (!a[i].isObject())
            fail(p, QStringLiteral("nesne değil"));
        out.append({a[i].toObject(), p});
    }
    return out;
}

using Date = RowDate;

Date dateAt(const QJsonObject& o, const QString& key, const QString& place)
{
    const QString text = stringAt(o, key, place);
    if (text.isEmpty())
        return {};
    static const QRegularExpression iso(
        QStringLiteral("^([1-2][0-9]{3})(?:-([0-1][0-9])(?:-([0-3][0-9]))?)?$"));
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        fail(at(place, key), QStringLiteral("tarih değil (\"%1\"; YYYY-AA-GG, YYYY-AA ya da YYYY olmalı)").arg(text.left(40)));
    Date d;
    d.year = m.captured(1);
    if (m.capturedLength(2) > 0) {
        const int month = m.captured(2).toInt();
        if (month < 1 || month > 12)
            fail(at(place, key), QStringLiteral("tarih değil (\"%1\": ay 01 ile 12 arasında olmalı)").arg(text));
        // Example: 2019-03 gives year 2019 and monthNames()[2], the same index isoDate uses on
        // export.
        d.month = monthNames()[month - 1];
    }
    return d;
}

// A local picture named by basics.image; empty (with a note) for anything
// on the web or missing.
QString imageSource(const QString& image, const QString& baseDir, QStringList& notes)
{
    // No image means no photo and no note.
    if (image.isEmpty())
        return QString();
    const QUrl url(image);
    const QString scheme = url.scheme().toLower();
    // A file: URL is turned into a local path directly.
    if (scheme == u"file")
        return url.toLocalFile();
    // A one-letter scheme is how QUrl reads a drive letter in C:/photo.jpg, so only longer schemes
    // count as web addresses. Such an address is noted and dropped, and nothing is downloaded.
    if (scheme.size() > 1) { // a drive letter is no scheme
        notes << QStringLiteral("basics.image: fotoğraf bir web adresinde (%1); internetten bir şey indirilmez, kişi fotoğrafsız alındı.")
                     .arg(image.left(200));
        return QString();
    }
    // Relative paths resolve against baseDir, which importJsonResume sets to the JSON file's
    // folder.
    return QFileInfo(image).isAbsolute() ? image : QDir(baseDir).filePath(image);
}

int depthOf(const QByteArray& bytes)
{
    // Measures the deepest nesting of brackets in the raw bytes without parsing, so deep input can
    // be refused before QJsonDocument builds it. Example: {"a":[{}]} gives 3.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : bytes) {
        // Brackets inside strings do not count, and a backslash-escaped quote keeps the string
        // open.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            deepest = std::max(deepest, ++depth);
        else if (c == '}' || c == ']')
            --depth;
    }
    return deepest;
}

} // namespace

QJsonObject toJsonResume(const PersonRecord& r, const QString& imageName)
{
    const RecordRow& p = r.person;
    QJsonObject resume;
    resume.insert(QStringLiteral("$schema"),
                  QStringLiteral("https://raw.githubusercontent.com/jsonresume/resume-schema/v1.0.0/schema.json"));
    // Collects what the schema has no field for. It ends up at meta.sorelta, where fromJsonResume
    // looks for it.
    QJsonObject sorelta; // what the schema cannot hold
    sorelta.insert(QStringLiteral("format"), 1);

    // basics
    QJsonObject basics;
    put(basics, "name", str(p, "ad"));
    const QList<RecordRow> profiles = r.section(QStringLiteral("profil"));
    // Only the first profil row fills basics.label and summary; any further rows go to
    // moreProfiles below.
    if (!profiles.isEmpty()) {
        put(basics, "label", str(profiles.first(), "meslek"));
        put(basics, "summary", plainText(str(profiles.first(), "aciklama")));
    }
    // imageName is a bare file name. exportJsonResume copies the photo beside the output under
    // that name.
    put(basics, "image", imageName);
    QJsonObject personal;
    // These columns are always written, even when empty, so import can restore each one exactly
    // from meta.sorelta.personal.
    for (const char* c : {"SIRA", "d_tarihi", "d_yeri", "cinsiyet", "ehliyet", "askerlik", "m_durum"})
        personal.insert(QLatin1String(c), str(p, c));
    const QString email = str(p, "eposta");
    // An address without @ stays out of basics.email and is kept in personal under eposta. Import
    // restores it from there.
    if (email.contains(QLatin1Char('@')))
        put(basics, "email", email);
    else if (!email.isEmpty())
        personal.insert(QStringLiteral("eposta"), email);
    put(basics, "phone", str(p, "telefon"));
    const QString site = str(p, "site");
    const QString siteUri = uriOf(site);
    put(basics, "url", siteUri);
    if (siteUri != site)
        personal.insert(QStringLiteral("site"), site);
    QJsonObject location;
    put(location, "address", str(p, "adres"));
    put(location, "postalCode", str(p, "posta_kodu"));
    put(location, "city", str(p, "il_ilce"));
    if (!location.isEmpty())
        basics.insert(QStringLiteral("location"), location);

    QJsonArray profileItems;
    const QString linkedIn = str(p, "linkedIn");
    // The linkedIn column becomes the first profile. Its username is the last part of the URL
    // path, or the raw text when no URL could be made.
    if (!linkedIn.isEmpty()) {
        QJsonObject li{{QStringLiteral("network"), QStringLiteral("LinkedIn")}};
        const QString uri = uriOf(linkedIn);
        put(li, "url", uri);
        put(li, "username", uri.isEmpty() ? linkedIn : lastPathPart(uri));
        profileItems.append(li);
        if (uri != linkedIn)
            personal.insert(QStringLiteral("linkedIn"), linkedIn);
    }
    QJsonArray social;
    // Each t_sosyal row becomes a profile, and its raw text is also kept in sorelta.social. Import
    // prefers that list to rebuilding the rows from the profiles.
    for (const RecordRow& row : r.section(QStringLiteral("t_sosyal"))) {
        const QString text = str(row, "aciklama");
        QJsonObject item;
        put(item, "network", networkOf(text));
        const QString uri = uriOf(text);
        put(item, "url", uri);
        put(item, "username", uri.isEmpty() ? text : lastPathPart(uri));
        profileItems.append(item);
        social.append(text);
    }
    if (!profileItems.isEmpty())
        basics.insert(QStringLiteral("profiles"), profileItems);
    if (!social.isEmpty())
        sorelta.insert(QStringLiteral("social"), social);
    resume.insert(QStringLiteral("basics"), basics);
    sorelta.insert(QStringLiteral("personal"), personal);
    // Profiles after the first have no schema field and are kept in order under moreProfiles.
    if (profiles.size() > 1) {
        QJsonArray more;
        for (qsizetype i = 1; i < profiles.size(); ++i)
            more.append(QJsonObject{{QStringLiteral("label"), str(profiles[i], "meslek")},
                                    {QStringLiteral("summary"), plainText(str(profiles[i], "aciklama"))}});
        sorelta.insert(QStringLiteral("moreProfiles"), more);
    }

    // work
    QJsonArray work;
    for (const RecordRow& row : r.section(QStringLiteral("deneyim"))) {
        QJsonObject item;
        put(item, "name", str(row, "isveren"));
        put(item, "position", str(row, "gorev"));
        put(item, "location", str(row, "sehir"));
        // Ongoing rows get only a startDate (see putDates).
        putDates(item, row);
        putDescription(item, str(row, "aciklama"));
        work.append(item);
    }
    if (!work.isEmpty())
        resume.insert(QStringLiteral("work"), work);

    // education
    QJsonArray education;
    QJsonArray educationCities;
    bool anyCity = false;
    // The schema's education items have no summary, so highlights go to courses. Each row's sehir,
    // summary and highlights are also stored at the same index in the meta list.
    for (const RecordRow& row : r.section(QStringLiteral("egitim"))) {
        QJsonObject item;
        put(item, "institution", str(row, "egitim_kurum"));
        put(item, "area", str(row, "egitim"));
        putDates(item, row);
        const PlainDescription d = plainDescription(str(row, "aciklama"));
        // education items have no summary of their own
        QJsonObject extra{{QStringLiteral("sehir"), str(row, "sehir")},
                          {QStringLiteral("summary"), d.summary},
                          {QStringLiteral("highlights"), QJsonArray::fromStringList(d.highlights)}};
        // The meta list is written only when some row has a city or a description. Import uses it
        // only when its length equals the education list's.
        anyCity = anyCity || !str(row, "sehir").isEmpty() || !d.summary.isEmpty() || !d.highlights.isEmpty();
        if (!d.highlights.isEmpty())
            item.insert(QStringLiteral("courses"), QJsonArray::fromStringList(d.highlights));
        education.append(item);
        educationCities.append(extra);
    }
    if (!education.isEmpty())
        resume.insert(QStringLiteral("education"), education);
    if (anyCity)
        sorelta.insert(QStringLiteral("education"), educationCities);

    // courses, then certificates
    QJsonArray certificates;
    QJsonArray courses;
    // Each kurs row becomes a certificate, and its full dates, ongoing flag and description go to
    // sorelta.courses at the same index. Courses are added before the t_sertifika rows, so on
    // import the first certificates line up with the courses list.
    for (const RecordRow& row : r.section(QStringLiteral("kurs"))) {
        QJsonObject item;
        put(item, "name", str(row, "kurs"));
        put(item, "issuer", str(row, "kurum"));
        const bool ongoing = row.value(QStringLiteral("t_devam")).toBool();
        const QString end = ongoing ? QString() : isoDate(str(row, "bitis_ay"), str(row, "bitis_yil"));
        // A certificate is dated by its end, or by its start when the course is ongoing or has no
        // end year. Example: an ongoing course started 2020-09 gets 2020-09, while one that
        // finished in 2021 gets 2021.
        put(item, "date", end.isEmpty() ? isoDate(str(row, "basla_ay"), str(row, "basla_yil")) : end);
        certificates.append(item);
        QJsonObject extra;
        putDates(extra, row);
        extra.insert(QStringLiteral("ongoing"), ongoing);
        putDescription(extra, str(row, "aciklama"));
        courses.append(extra);
    }
    for (const RecordRow& row : r.section(QStringLiteral("t_sertifika")))
        certificates.append(QJsonObject{{QStringLiteral("name"), str(row, "aciklama")}});
    if (!certificates.isEmpty())
        resume.insert(QStringLiteral("certificates"), certificates);
    if (!courses.isEmpty())
        sorelta.insert(QStringLiteral("courses"), courses);

    // skills and languages: level in words
    QJsonArray skills, skillPictures;
    for (const RecordRow& row : r.section(QStringLiteral("yetenek"))) {
        QJsonObject item;
        put(item, "name", str(row, "beceri"));
        // The level is written as its stored text; fromJsonResume maps it back with levelPosition.
        put(item, "level", str(row, "seviye"));
        skills.append(item);
        skillPictures.append(picturesOf(row, Scale::Skill));
    }
    if (!skills.isEmpty()) {
        resume.insert(QStringLiteral("skills"), skills);
        // The picture list is written only together with the skills, so its length always equals
        // the skills list's.
        sorelta.insert(QStringLiteral("skillPictures"), skillPictures);
    }
    QJsonArray languages, languagePictures;
    for (const RecordRow& row : r.section(QStringLiteral("dil"))) {
        QJsonObject item;
        put(item, "language", str(row, "dil"));
        put(item, "fluency", str(row, "seviye"));
        languages.append(item);
        languagePictures.append(picturesOf(row, Scale::Language));
    }
    if (!languages.isEmpty()) {
        resume.insert(QStringLiteral("languages"), languages);
        sorelta.insert(QStringLiteral("languagePictures"), languagePictures);
    }

    // references: the person, and the rest as the reference text
    QJsonArray references, referenceRows;
    // The person goes to name. The company, city, phone and e-mail are joined with ", ", skipping
    // empties, as the reference text. The raw columns are kept by index so import can split them
    // again.
    for (const RecordRow& row : r.section(QStringLiteral("referans"))) {
        QJsonObject item;
        put(item, "name", str(row, "iletisim_kisi"));
        put(item, "reference",
            joinNonEmpty({str(row, "sirket"), str(row, "il_ilce"), str(row, "telefon"), str(row, "eposta")},
                         QStringLiteral(", ")));
        references.append(item);
        QJsonObject raw;
        for (const char* c : {"sirket", "iletisim_kisi", "il_ilce", "telefon", "eposta"})
            raw.insert(QLatin1String(c), str(row, c));
        referenceRows.append(raw);
    }
    if (!references.isEmpty()) {
        resume.insert(QStringLiteral("references"), references);
        sorelta.insert(QStringLiteral("references"), referenceRows);
    }

    QJsonArray publications;
    for (const RecordRow& row : r.section(QStringLiteral("t_yayin")))
        publications.append(QJsonObject{{QStringLiteral("name"), str(row, "aciklama")}});
    if (!publications.isEmpty())
        resume.insert(QStringLiteral("publications"), publications);
    QJsonArray interests;
    for (const RecordRow& row : r.section(QStringLiteral("t_ilgi")))
        interests.append(QJsonObject{{QStringLiteral("name"), str(row, "aciklama")}});
    if (!interests.isEmpty())
        resume.insert(QStringLiteral("interests"), interests);

    QJsonArray special;
    // This free section has no schema field and exists only in meta, as plain text.
    for (const RecordRow& row : r.section(QStringLiteral("t_ozel")))
        special.append(plainText(str(row, "aciklama")));
    if (!special.isEmpty())
        sorelta.insert(QStringLiteral("special"), special);

    QJsonObject meta{{QStringLiteral("version"), QStringLiteral("v1.0.0")}};
    meta.insert(QStringLiteral("sorelta"), sorelta);
    resume.insert(QStringLiteral("meta"), meta);
    return resume;
}

void exportJsonResume(data::Database& db, qint64 id, const QString& dataDir, const QString& outFile)
{
    // The photo is looked up under dataDir by its stored name.
    const PersonRecord person = readPerson(db, id);
    const QString stored = str(person.person, "resim");
    QString imageName;
    QString photo;
    if (!stored.isEmpty()) {
        photo = QDir(dataDir).filePath(data::localPath(stored));
        // imageName is set only when the file exists, so a missing photo leaves basics.image out
        // rather than naming a file that is not there.
        if (QFileInfo(photo).isFile())
            imageName = QFileInfo(photo).fileName();
    }
    const QByteArray bytes = QJsonDocument(toJsonResume(person, imageName)).toJson(QJsonDocument::Indented);
    // replaceFile returns a failure text, empty on success.
    const QString failure = data::replaceFile(outFile, bytes);
    if (!failure.isEmpty())
        throw std::runtime_error(QStringLiteral("Yazılamadı: %1").arg(failure).toStdString());
    if (!imageName.isEmpty()) {
        const QString target = QFileInfo(outFile).absoluteDir().filePath(imageName);
        // When the output folder is the photo's own folder, target and source are the same file;
        // removing it would delete the photo, so nothing is copied.
        if (QFileInfo(target).absoluteFilePath() != QFileInfo(photo).absoluteFilePath()) {
            // QFile::copy does not overwrite an existing file, so any old target is removed first.
            QFile::remove(target);
            if (!QFile::copy(photo, target))
                throw std::runtime_error(QStringLiteral("Fotoğraf \"%1\" olarak kopyalanamadı.")
                                             .arg(QDir::toNativeSeparators(target))
                                             .toStdString());
        }
    }
}

PersonRecord fromJsonResume(const QJsonObject& resume, const QString& baseDir, QStringList& notes)
{
    PersonRecord r;
    RecordRow& p = r.person;
    // Without meta or meta.sorelta, ours is empty, so every branch that reads it falls back to the
    // schema keys.
    const QJsonObject meta = objectAt(resume, QStringLiteral("meta"), QString());
    const QJsonObject ours = objectAt(meta, QStringLiteral("sorelta"), QStringLiteral("meta"));
    const QString oursPlace = QStringLiteral("meta.sorelta");
    auto oursList = [&](const char* key) { return arrayAt(ours, QLatin1String(key), oursPlace); };

    const QString bp = QStringLiteral("basics");
    const QJsonObject basics = objectAt(resume, bp, QString());
    p.insert(QStringLiteral("ad"), stringAt(basics, QStringLiteral("name"), bp));
    p.insert(QStringLiteral("eposta"), stringAt(basics, QStringLiteral("email"), bp));
    p.insert(QStringLiteral("telefon"), stringAt(basics, QStringLiteral("phone"), bp));
    p.insert(QStringLiteral("site"), stringAt(basics, QStringLiteral("url"), bp));
    const QJsonObject location = objectAt(basics, QStringLiteral("location"), bp);
    const QString lp = at(bp, QStringLiteral("location"));
    p.insert(QStringLiteral("adres"), stringAt(location, QStringLiteral("address"), lp));
    p.insert(QStringLiteral("posta_kodu"), stringAt(location, QStringLiteral("postalCode"), lp));
    const QString city = stringAt(location, QStringLiteral("city"), lp);
    const QString region = stringAt(location, QStringLiteral("region"), lp);
    // The city is preferred; the region is used only when there is no city.
    p.insert(QStringLiteral("il_ilce"), city.isEmpty() ? region : city);
    QStringList social;
    for (const auto& [item, place] : itemsAt(basics, QStringLiteral("profiles"), bp)) {
        const QString network = stringAt(item, QStringLiteral("network"), place);
        const QString url = stringAt(item, QStringLiteral("url"), place);
        const QString user = stringAt(item, QStringLiteral("username"), place);
        // Only the first profile whose network is linkedin, in any case, fills the linkedIn
        // column, with its URL or else its username. Later ones fall through to social.
        if (network.compare(QLatin1String("linkedin"), Qt::CaseInsensitive) == 0 && str(p, "linkedIn").isEmpty())
            p.insert(QStringLiteral("linkedIn"), url.isEmpty() ? user : url);
        else if (!url.isEmpty())
            social << url;
        else if (!user.isEmpty())
            social << (network.isEmpty() ? user : network + QStringLiteral(": ") + user);
    }
    // our own export keeps what the schema cannot hold
    const QJsonObject personal = objectAt(ours, QStringLiteral("personal"), oursPlace);
    // This loop runs after basics were read, so the stored eposta, site and linkedIn replace the
    // normalised values taken from basics. Keys outside the known list are ignored.
    for (auto it = personal.begin(); it != personal.end(); ++it) {
        static const QStringList known{QStringLiteral("SIRA"),     QStringLiteral("d_tarihi"), QStringLiteral("d_yeri"),
                                       QStringLiteral("cinsiyet"), QStringLiteral("ehliyet"),  QStringLiteral("askerlik"),
                                       QStringLiteral("m_durum"),  QStringLiteral("eposta"),   QStringLiteral("site"),
                                       QStringLiteral("linkedIn")};
        if (known.contains(it.key()))
            p.insert(it.key(), stringAt(personal, it.key(), at(oursPlace, QStringLiteral("personal"))));
    }
    const QStringList ourSocial = stringsAt(ours, QStringLiteral("social"), oursPlace);
    QList<RecordRow>& sosyal = r.rows[QStringLiteral("t_sosyal")];
    // The mere presence of the social key, even with an empty list, makes the stored texts replace
    // the ones rebuilt from the profiles, so rows come back exactly as typed.
    for (const QString& s : ours.contains(QStringLiteral("social")) ? ourSocial : social)
        sosyal.append({{QStringLiteral("aciklama"), s}});

    const QString image = stringAt(basics, QStringLiteral("image"), bp);
    r.photoSource = imageSource(image, baseDir, notes);

    QList<RecordRow>& profil = r.rows[QStringLiteral("profil")];
    const QString label = stringAt(basics, QStringLiteral("label"), bp);
    const QString summary = stringAt(basics, QStringLiteral("summary"), bp);
    // A profile row is made only when there is a label or a summary, so an empty basics adds no
    // blank profile.
    if (!label.isEmpty() || !summary.isEmpty())
        profil.append({{QStringLiteral("meslek"), label}, {QStringLiteral("aciklama"), richTextFrom(summary)}});
    for (const auto& [item, place] : itemsAt(ours, QStringLiteral("moreProfiles"), oursPlace))
        profil.append({{QStringLiteral("meslek"), stringAt(item, QStringLiteral("label"), place)},
                       {QStringLiteral("aciklama"), richTextFrom(stringAt(item, QStringLiteral("summary"), place))}});

    // work, then volunteering: both experience
    QList<RecordRow>& deneyim = r.rows[QStringLiteral("deneyim")];
    // Volunteer items become experience rows too. They use organization for the employer and carry
    // no city and no description.
    for (const char* list : {"work", "volunteer"}) {
        const bool work = qstrcmp(list, "work") == 0;
        for (const auto& [item, place] : itemsAt(resume, QLatin1String(list), QString())) {
            RecordRow row;
            QString employer = stringAt(item, work ? QStringLiteral("name") : QStringLiteral("organization"), place);
            // Older files name the employer company instead of name.
            if (work && employer.isEmpty())
                employer = stringAt(item, QStringLiteral("company"), place); // before schema 1.0.0
            row.insert(QStringLiteral("isveren"), employer);
            row.insert(QStringLiteral("gorev"), stringAt(item, QStringLiteral("position"), place));
            row.insert(QStringLiteral("sehir"), work ? stringAt(item, QStringLiteral("location"), place) : QString());
            const Date end = dateAt(item, QStringLiteral("endDate"), place);
            // A missing end year marks the row as continuing, which matches export leaving out
            // endDate for ongoing rows.
            setRowDates(row, dateAt(item, QStringLiteral("startDate"), place), end, !end.year.isEmpty());
            const QString description = work ? stringAt(item, QStringLiteral("description"), place) : QString();
            // The description and summary are joined by a newline, and the highlights are added to
            // the rich text.
            row.insert(QStringLiteral("aciklama"),
                       richTextFrom(joinNonEmpty({description, stringAt(item, QStringLiteral("summary"), place)},
                                                 QStringLiteral("\n")),
                                    stringsAt(item, QStringLiteral("highlights"), place)));
            deneyim.append(row);
        }
    }

    QList<RecordRow>& egitim = r.rows[QStringLiteral("egitim")];
    const QJsonArray educationExtra = oursList("education");
    const auto educationItems = itemsAt(resume, QStringLiteral("education"), QString());
    // The meta list is trusted only when its length equals the education list's. Otherwise, a file
    // from elsewhere falls back to score and courses.
    const bool educationOurs = educationExtra.size() == educationItems.size();
    for (qsizetype i = 0; i < educationItems.size(); ++i) {
        const auto& [item, place] = educationItems[i];
        RecordRow row;
        row.insert(QStringLiteral("egitim_kurum"), stringAt(item, QStringLiteral("institution"), place));
        const QString area = stringAt(item, QStringLiteral("area"), place);
        const QString type = stringAt(item, QStringLiteral("studyType"), place);
        // Example: area "Physics" with studyType "BSc" gives "Physics (BSc)". When one of them is
        // empty, the other stands alone.
        row.insert(QStringLiteral("egitim"), type.isEmpty() ? area : area.isEmpty() ? type : area + QStringLiteral(" (") + type + u')');
        const Date end = dateAt(item, QStringLiteral("endDate"), place);
        setRowDates(row, dateAt(item, QStringLiteral("startDate"), place), end, !end.year.isEmpty());
        if (educationOurs) {
            const QString ep = at(at(oursPlace, QStringLiteral("education")), i);
            if (!educationExtra[i].isObject())
                fail(ep, QStringLiteral("nesne değil"));
            const QJsonObject extra = educationExtra[i].toObject();
            row.insert(QStringLiteral("sehir"), stringAt(extra, QStringLiteral("sehir"), ep));
            row.insert(QStringLiteral("aciklama"), richTextFrom(stringAt(extra, QStringLiteral("summary"), ep),
                                                                stringsAt(extra, QStringLiteral("highlights"), ep)));
        } else {
            const QString score = stringAt(item, QStringLiteral("score"), place);
            row.insert(QStringLiteral("aciklama"),
                       richTextFrom(score.isEmpty() ? QString() : QStringLiteral("Not ortalaması: ") + score,
                                    stringsAt(item, QStringLiteral("courses"), place)));
        }
        egitim.append(row);
    }

    // certificates: the first ones are our courses when meta.sorelta says so
    const QJsonArray courseExtra = oursList("courses");
    const auto certificateItems = itemsAt(resume, QStringLiteral("certificates"), QString());
    // This is the number of leading certificates read as courses. If the meta courses list is
    // longer than the certificates list, none are. Example: 2 courses and 5 certificates give 2
    // course rows and 3 t_sertifika rows.
    const qsizetype courseCount = courseExtra.size() <= certificateItems.size() ? courseExtra.size() : 0;
    for (qsizetype i = 0; i < certificateItems.size(); ++i) {
        const auto& [item, place] = certificateItems[i];
        const QString name = stringAt(item, QStringLiteral("name"), place);
        const QString issuer = stringAt(item, QStringLiteral("issuer"), place);
        const Date date = dateAt(item, QStringLiteral("date"), place);
        if (i < courseCount) {
            const QString cp = at(at(oursPlace, QStringLiteral("courses")), i);
            if (!courseExtra[i].isObject())
                fail(cp, QStringLiteral("nesne değil"));
            const QJsonObject extra = courseExtra[i].toObject();
            RecordRow row{{QStringLiteral("kurs"), name}, {QStringLiteral("kurum"), issuer}};
            const Date end = dateAt(extra, QStringLiteral("endDate"), cp);
            const QJsonValue ongoing = extra.value(QStringLiteral("ongoing"));
            // ongoing must be a boolean when present. A missing one reads as false, so the row
            // counts as finished.
            if (!ongoing.isUndefined() && !ongoing.isBool())
                fail(at(cp, QStringLiteral("ongoing")), QStringLiteral("doğru/yanlış değil"));
            setRowDates(row, dateAt(extra, QStringLiteral("startDate"), cp), end, !ongoing.toBool());
            row.insert(QStringLiteral("aciklama"), richTextFrom(stringAt(extra, QStringLiteral("summary"), cp),
                                                                stringsAt(extra, QStringLiteral("highlights"), cp)));
            r.rows[QStringLiteral("kurs")].append(row);
        } else {
            // This builds "name – issuer (year)", with empty parts skipped. The year is added only
            // when there is a name.
            const QString text = joinNonEmpty({name, issuer}, QStringLiteral(" – "))
                + (date.year.isEmpty() || name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(date.year));
            // With neither issuer nor year, the bare name is stored.
            r.rows[QStringLiteral("t_sertifika")].append({{QStringLiteral("aciklama"), issuer.isEmpty() && date.year.isEmpty() ? name : text}});
        }
    }
    // Awards have no section of their own and become t_sertifika rows as "title – awarder (year)".
    for (const auto& [item, place] : itemsAt(resume, QStringLiteral("awards"), QString())) {
        const QString title = stringAt(item, QStringLiteral("title"), place);
        const QString awarder = stringAt(item, QStringLiteral("awarder"), place);
        const Date date = dateAt(item, QStringLiteral("date"), place);
        QString text = joinNonEmpty({title, awarder}, QStringLiteral(" – "));
        if (!date.year.isEmpty())
            text += QStringLiteral(" (%1)").arg(date.year);
        r.rows[QStringLiteral("t_sertifika")].append({{QStringLiteral("aciklama"), text}});
    }

    const QJsonArray skillPictures = oursList("skillPictures");
    const auto skillItems = itemsAt(resume, QStringLiteral("skills"), QString());
    for (qsizetype i = 0; i < skillItems.size(); ++i) {
        const auto& [item, place] = skillItems[i];
        RecordRow row{{QStringLiteral("beceri"), stringAt(item, QStringLiteral("name"), place)}};
        const QString level = stringAt(item, QStringLiteral("level"), place);
        // setLevel receives the position found for the text. When that position is 0, the level
        // text itself is kept in seviye.
        const int position = levelPosition(Scale::Skill, level);
        setLevel(row, Scale::Skill, position);
        // When the meta picture list lines up, the stored pictures and the exact level text are
        // restored. A non-object entry is passed over without an error.
        if (skillPictures.size() == skillItems.size()) {
            // the pictures as our own export stored them
            if (skillPictures[i].isObject()) {
                const QJsonObject pics = skillPictures[i].toObject();
                for (const QString& c : pictureColumns(Scale::Skill))
                    row.insert(c, stringAt(pics, c, at(at(oursPlace, QStringLiteral("skillPictures")), i)));
            }
            row.insert(QStringLiteral("seviye"), level);
        } else if (position == 0) {
            row.insert(QStringLiteral("seviye"), level);
        }
        r.rows[QStringLiteral("yetenek")].append(row);
    }
    const QJsonArray languagePictures = oursList("languagePictures");
    const auto languageItems = itemsAt(resume, QStringLiteral("languages"), QString());
    for (qsizetype i = 0; i < languageItems.size(); ++i) {
        const auto& [item, place] = languageItems[i];
        RecordRow row{{QStringLiteral("dil"), stringAt(item, QStringLiteral("language"), place)}};
        const QString level = stringAt(item, QStringLiteral("fluency"), place);
        const int position = levelPosition(Scale::Language, level);
        setLevel(row, Scale::Language, position);
        if (languagePictures.size() == languageItems.size()) {
            if (languagePictures[i].isObject()) {
                const QJsonObject pics = languagePictures[i].toObject();
                for (const QString& c : pictureColumns(Scale::Language))
                    row.insert(c, stringAt(pics, c, at(at(oursPlace, QStringLiteral("languagePictures")), i)));
            }
            row.insert(QStringLiteral("seviye"), level);
        } else if (position == 0) {
            row.insert(QStringLiteral("seviye"), level);
        }
        r.rows[QStringLiteral("dil")].append(row);
    }

    const QJsonArray referenceRows = oursList("references");
    const auto referenceItems = itemsAt(resume, QStringLiteral("references"), QString());
    for (qsizetype i = 0; i < referenceItems.size(); ++i) {
        const auto& [item, place] = referenceItems[i];
        RecordRow row{{QStringLiteral("iletisim_kisi"), stringAt(item, QStringLiteral("name"), place)},
                      {QStringLiteral("sirket"), stringAt(item, QStringLiteral("reference"), place)}};
        // Without lined-up meta rows, the whole reference text lands in sirket. With them, the raw
        // company, city, phone and e-mail overwrite it.
        if (referenceRows.size() == referenceItems.size()) {
            const QString rp = at(at(oursPlace, QStringLiteral("references")), i);
            if (!referenceRows[i].isObject())
                fail(rp, QStringLiteral("nesne değil"));
            const QJsonObject raw = referenceRows[i].toObject();
            for (const char* c : {"sirket", "il_ilce", "telefon", "eposta"})
                row.insert(QLatin1String(c), stringAt(raw, QLatin1String(c), rp));
        }
        r.rows[QStringLiteral("referans")].append(row);
    }

    for (const auto& [item, place] : itemsAt(resume, QStringLiteral("publications"), QString())) {
        const QString name = stringAt(item, QStringLiteral("name"), place);
        const QString publisher = stringAt(item, QStringLiteral("publisher"), place);
        const Date date = dateAt(item, QStringLiteral("releaseDate"), place);
        // Example: name, publisher and release year join as "name, publisher, year", skipping
        // empties.
        r.rows[QStringLiteral("t_yayin")].append(
            {{QStringLiteral("aciklama"), joinNonEmpty({name, publisher, date.year}, QStringLiteral(", "))}});
    }
    for (const auto& [item, place] : itemsAt(resume, QStringLiteral("interests"), QString())) {
        const QString name = stringAt(item, QStringLiteral("name"), place);
        const QStringList keywords = stringsAt(item, QStringLiteral("keywords"), place);
        // Keywords follow the name after a colon, joined with ", ".
        r.rows[QStringLiteral("t_ilgi")].append(
            {{QStringLiteral("aciklama"), keywords.isEmpty() ? name : name + QStringLiteral(": ") + keywords.join(QStringLiteral(", "))}});
    }
    // projects and our special section: the free section
    for (const QString& text : stringsAt(ours, QStringLiteral("special"), oursPlace))
        r.rows[QStringLiteral("t_ozel")].append({{QStringLiteral("aciklama"), richTextFrom(text)}});
    // Projects are added after the stored special texts. Each gives "name (years)" plus its
    // description and highlights.
    for (const auto& [item, place] : itemsAt(resume, QStringLiteral("projects"), QString())) {
        const Date start = dateAt(item, QStringLiteral("startDate"), place);
        const Date end = dateAt(item, QStringLiteral("endDate"), place);
        // Equal start and end years collapse into one: 2019 to 2019 gives (2019), while 2018 to
        // 2020 gives (2018–2020).
        const QString years = joinNonEmpty({start.year, end.year == start.year ? QString() : end.year}, QStringLiteral("–"));
        const QString head = joinNonEmpty({stringAt(item, QStringLiteral("name"), place),
                                           years.isEmpty() ? QString() : u'(' + years + u')'},
                                          QStringLiteral(" "));
        r.rows[QStringLiteral("t_ozel")].append(
            {{QStringLiteral("aciklama"),
              richTextFrom(joinNonEmpty({head, stringAt(item, QStringLiteral("description"), place)}, QStringLiteral("\n")),
                           stringsAt(item, QStringLiteral("highlights"), place))}});
    }
    return r;
}

QJsonObject readJsonFile(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        throw ImportError(QStringLiteral("\"%1\" dosyası yok.").arg(QDir::toNativeSeparators(file)));
    if (!info.isFile())
        throw ImportError(QStringLiteral("\"%1\" bir dosya değil.").arg(QDir::toNativeSeparators(file)));
    // The size is checked from the file's metadata first, so an oversized file is refused before
    // it is read.
    if (info.size() > kMaxImportBytes)
        throw ImportError(QStringLiteral("\"%1\" 5 MB'tan büyük; bir özgeçmiş dosyası bu kadar büyük olmaz.")
                              .arg(QDir::toNativeSeparators(file)));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("\"%1\" okunamadı: %2.").arg(QDir::toNativeSeparators(file), f.errorString()));
    // At most one byte past the limit is read, so a file that grew after the check is still caught
    // without reading it whole.
    QByteArray bytes = f.read(kMaxImportBytes + 1);
    if (bytes.size() > kMaxImportBytes)
        throw ImportError(QStringLiteral("\"%1\" 5 MB'tan büyük; bir özgeçmiş dosyası bu kadar büyük olmaz.")
                              .arg(QDir::toNativeSeparators(file)));
    // A UTF-8 byte order mark is removed before the depth scan and the parse.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Nesting is measured before parsing, so a deeply nested file is refused before any tree is
    // built.
    if (depthOf(bytes) > kMaxJsonDepth)
        throw ImportError(QStringLiteral("\"%1\" %2 kattan derin iç içe değerler taşıyor; JSON Resume dosyası değil.")
                              .arg(QDir::toNativeSeparators(file))
                              .arg(kMaxJsonDepth));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw ImportError(QStringLiteral("\"%1\" JSON değil (%2. baytta bozuk).")
                              .arg(QDir::toNativeSeparators(file))
                              .arg(error.offset + 1));
    // Valid JSON whose top is an array or a scalar is refused, because every reader above expects
    // an object.
    if (!doc.isObject())
        throw ImportError(QStringLiteral("\"%1\" bir JSON nesnesi değil; JSON Resume dosyası { ile başlar.")
                              .arg(QDir::toNativeSeparators(file)));
    return doc.object();
}

ImportResult importJsonResume(data::Database& db, const QString& file, const QString& dataDir)
{
    const QJsonObject resume = readJsonFile(file);
    QStringList notes;
    // The JSON file's folder becomes the base for relative image paths. Notes collected during
    // conversion are handed to insertPerson.
    PersonRecord record = fromJsonResume(resume, QFileInfo(file).absolutePath(), notes);
    return insertPerson(db, std::move(record), dataDir, notes);
}

} // namespace sorelta::exchange
