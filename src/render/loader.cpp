/*
 * Turns template JSON into a Template. The bytes are first checked as UTF-8 and parsed. An
 * "extends" chain is then merged: base templates first, then the extending one's keys and its
 * per-object "changes". Reader walks the merged object and checks every key, length, colour, name
 * and dataset as it builds pages, bands, objects and the preparation. Every problem throws
 * TemplateError with one line that names a dotted place and a reason. The public loaders register
 * the built-in resource first, and loads from disk put the file name in front of the message.
 */
#include "render/loader.h"

#include "data/inputfile.h"
#include "data/sectiontable.h"
#include "render/length.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringDecoder>
#include <cmath>
#include <functional>

// Q_INIT_RESOURCE has to be invoked outside any namespace, so it sits in this global helper, which
// each public loader calls before it touches a ":/sorelta/templates/…" path.
static void initTemplateResources()
{
    Q_INIT_RESOURCE(templates);
}

namespace sorelta::render {

namespace {

// An error names the place and the reason on one line of at most
// kMaxErrorLine characters, however long the offending value is.
constexpr qsizetype kMaxErrorLine = 300;
// Lengths beyond ten metres, either way, lie outside any sheet.
constexpr double kMaxLengthPx = 10000.0 * Length::kPxPerInch / Length::kMmPerInch;
// The largest paper a template may ask for: A0, either way round.
constexpr double kA0ShortPx = 841.0 * Length::kPxPerInch / Length::kMmPerInch;
// Worked values at 96 px per inch: 841 mm ≈ 3178.58 px, 1189 mm ≈ 4493.86 px, and ten metres
// (kMaxLengthPx) ≈ 37795.28 px.
constexpr double kA0LongPx = 1189.0 * Length::kPxPerInch / Length::kMmPerInch;
// How many templates an extending one may build on, one on the other.
constexpr int kMaxExtendsDepth = 16;

// Turns control characters below U+0020 (tab and newline among them) and the line and paragraph
// separators into spaces. Past `max` it keeps max-1 characters and adds an ellipsis: with max 5,
// "abcdefg" becomes "abcd…".
QString oneLine(const QString& text, qsizetype max)
{
    QString line = text;
    for (QChar& c : line) {
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    if (line.size() <= max)
        return line;
    line.truncate(max - 1);
    // Drops a high surrogate left alone by the cut, so the ellipsis never follows half of a
    // surrogate pair.
    if (line.back().isHighSurrogate())
        line.chop(1);
    return line + QChar(0x2026);
}

[[noreturn]] void fail(const QString& where, const QString& what)
{
    // The place is capped at 100 characters and the reason at 200. With the ": " between them that
    // can reach 302, so the outer oneLine cuts the whole line back to 300.
    throw TemplateError(
        oneLine(oneLine(where, kMaxErrorLine / 3) + QStringLiteral(": ") + oneLine(what, kMaxErrorLine * 2 / 3),
                kMaxErrorLine)
            .toStdString());
}

// A file's bytes as the JSON object of a template: UTF-8 (a byte-order
// mark is passed over); UTF-16 and other encodings are refused by name.
QJsonObject parseTemplateJson(QByteArray bytes, const QString& where)
{
    // Only the UTF-8 byte-order mark is skipped; the UTF-16 test below sees the bytes that follow
    // it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Either UTF-16 byte-order mark, or a zero in either of the first two bytes, counts as UTF-16.
    // Text that starts with ASCII has such a zero when it is saved as UTF-16 without a mark.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
        || (bytes.size() >= 2 && (bytes[0] == 0 || bytes[1] == 0));
    if (utf16)
        fail(where, QStringLiteral("şablon UTF-8 değil (UTF-16 olarak kaydedilmiş; UTF-8 olarak kaydedin)"));
    // The decoded text is used only to find invalid UTF-8 sequences. The JSON parser below reads
    // the original bytes.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        fail(where, QStringLiteral("şablon UTF-8 değil"));
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError) {
        // the offset counts bytes; a person counts lines and characters
        const QString before = QString::fromUtf8(bytes.left(err.offset));
        const qsizetype line = before.count(u'\n') + 1;
        const qsizetype column = before.size() - (before.lastIndexOf(u'\n') + 1) + 1;
        fail(where, QStringLiteral("%1 at line %2, column %3").arg(err.errorString()).arg(line).arg(column));
    }
    if (!doc.isObject())
        fail(where, QStringLiteral("not a JSON object"));
    return doc.object();
}

// What a template is known by in an error: its file name, or "template".
QString label(const QString& path)
{
    // Gives only the file name, never the folder, so errors about bases and circles stay short.
    return path.isEmpty() ? QStringLiteral("template") : QFileInfo(path).fileName();
}

// Holds the state of a single load: names, subreport pages and datasets build up while read()
// walks the template. A fresh Reader is used for each template, and every other member is reached
// only through read().
class Reader {
public:
    std::unique_ptr<Template> read(const QJsonObject& root);

private:
    void checkKeys(const QJsonObject& o, const QString& where, std::initializer_list<const char*> allowed);
    double length(const QJsonValue& v, const QString& where);
    QColor color(const QJsonValue& v, const QString& where);
    bool boolean(const QJsonObject& o, const char* key, bool def, const QString& where);
    QString string(const QJsonObject& o, const char* key, const QString& where, bool required);
    void readPage(Page& page, const QJsonObject& o);
    Band* readBand(Page& page, const QJsonObject& o, const QString& where, BandKind expected);
    ReportObject readObject(const QJsonObject& o, const QString& where);
    void claimName(const QString& name, const QString& where);
    void readPreparation(Template& t, const QJsonObject& o);

    // Shared by the bands and objects of every page, so "Title" on one page and "title" on another
    // collide.
    QSet<QString> m_names; // lower case
    // Collected by readObject and checked only at the end of read(), because a subreport may name
    // a page listed after it.
    QStringList m_subreportPages;
    // Copied from the template before any page is read; readBand checks each data band's dataset
    // against it, case-insensitively.
    QStringList m_datasets;
};

// Keys are compared with exact case, and any key not listed fails. This does not check that a
// listed key is present.
void Reader::checkKeys(const QJsonObject& o, const QString& where, std::initializer_list<const char*> allowed)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool known = false;
        for (const char* k : allowed)
            if (it.key() == QLatin1String(k))
                known = true;
        if (!known)
            fail(where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }
}

// A JSON number is taken as template pixels as it stands; a string is parsed with its unit.
// Anything else, an absent value included, is "not a length". The result must be finite and within
// ±37795.28 px.
double Reader::length(const QJsonValue& v, const QString& where)
{
    double px = 0;
    if (v.isDouble()) {
        px = v.toDouble();
    } else {
        const auto l = Length::parse(v.toString());
        if (!v.isString() || !l)
            fail(where, QStringLiteral("not a length"));
        px = l->toPx();
    }
    if (!std::isfinite(px) || std::abs(px) > kMaxLengthPx)
        fail(where, QStringLiteral("beyond 10 m, outside any sheet"));
    return px;
}

// A value that is not a string reaches templateColor as an empty name, which is not one of its
// known names.
QColor Reader::color(const QJsonValue& v, const QString& where)
{
    const QColor c = templateColor(v.toString());
    if (!c.isValid())
        fail(where, QStringLiteral("unknown colour \"%1\"").arg(v.toString()));
    return c;
}

// An absent key gives `def`. A present value must be a JSON boolean, so null or the string "true"
// fails.
bool Reader::boolean(const QJsonObject& o, const char* key, bool def, const QString& where)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return def;
    if (!v.isBool())
        fail(where + u'.' + QLatin1String(key), QStringLiteral("not true or false"));
    return v.toBool();
}

// An absent optional key gives an empty string. A present key must hold a string, and a required
// one must also be non-empty; a missing required key fails because it is not a string.
QString Reader::string(const QJsonObject& o, const char* key, const QString& where, bool required)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() && !required)
        return {};
    if (!v.isString() || (required && v.toString().isEmpty()))
        fail(where + u'.' + QLatin1String(key), QStringLiteral("text expected"));
    return v.toString();
}

// Compares in lower case, but the message quotes the name as it was written.
void Reader::claimName(const QString& name, const QString& where)
{
    const QString key = name.toLower();
    if (m_names.contains(key))
        fail(where, QStringLiteral("the name \"%1\" is used twice").arg(name));
    m_names.insert(key);
}

std::unique_ptr<Template> Reader::read(const QJsonObject& root)
{
    const QString where = QStringLiteral("template");
    checkKeys(root, where, {"format", "name", "paper", "datasets", "pages", "preparation"});
    // The format is compared in full and with exact case, so a template with a missing or
    // different format string fails here before anything else is read.
    if (root.value(QLatin1String("format")).toString() != QLatin1String("sorelta-template 1"))
        fail(where, QStringLiteral("not a template of format \"sorelta-template 1\""));

    auto t = std::make_unique<Template>();
    t->name = string(root, "name", where, true);

    // A missing "paper" becomes an empty object, so its width then fails as "not a length".
    const QJsonObject paper = root.value(QLatin1String("paper")).toObject();
    checkKeys(paper, where + QStringLiteral(".paper"), {"width", "height", "margin"});
    t->paperSize = QSizeF(length(paper.value(QLatin1String("width")), where + QStringLiteral(".paper.width")),
                          length(paper.value(QLatin1String("height")), where + QStringLiteral(".paper.height")));
    const double m = length(paper.value(QLatin1String("margin")), where + QStringLiteral(".paper.margin"));
    t->margins = QMarginsF(m, m, m, m);
    // Example: a sheet 100 px wide with a margin of 50 leaves no width inside the margins and
    // fails.
    if (t->paperSize.width() <= 2 * m || t->paperSize.height() <= 2 * m)
        fail(where + QStringLiteral(".paper"), QStringLiteral("no room inside the margins"));
    const double shortSide = qMin(t->paperSize.width(), t->paperSize.height());
    const double longSide = qMax(t->paperSize.width(), t->paperSize.height());
    // The 0.5 px allowance lets A0 written in millimetres pass despite rounding. Comparing the
    // short side and the long side accepts both portrait and landscape.
    if (shortSide > kA0ShortPx + 0.5 || longSide > kA0LongPx + 0.5)
        fail(where + QStringLiteral(".paper"), QStringLiteral("larger than A0 (841 × 1189 mm)"));

    // Entries that are not strings are taken as empty strings.
    for (const QJsonValue& d : root.value(QLatin1String("datasets")).toArray())
        t->datasets << d.toString();
    // This has to come before the pages, because readBand checks data bands against it.
    m_datasets = t->datasets;

    const QJsonArray pages = root.value(QLatin1String("pages")).toArray();
    if (pages.isEmpty())
        fail(where, QStringLiteral("no pages"));
    for (const QJsonValue& pv : pages) {
        auto page = std::make_unique<Page>();
        readPage(*page, pv.toObject());
        t->pages.push_back(std::move(page));
    }
    if (!t->mainPage())
        fail(where, QStringLiteral("no page to print"));
    // A subreport's page must exist, must not be a data page and must not be the main page. The
    // test waits until all pages are built.
    for (const QString& p : m_subreportPages)
        if (!t->page(p) || t->page(p)->isDataPage || t->page(p) == t->mainPage())
            fail(where, QStringLiteral("a subreport names the page \"%1\", which is not a column page").arg(p));
    // The preparation is read last, because its lookups search the pages and bands built above.
    if (root.contains(QLatin1String("preparation")))
        readPreparation(*t, root.value(QLatin1String("preparation")).toObject());
    return t;
}

// Each object or band that the preparation names is looked up in the built template. The name is
// stored as the found item carries it. Keys that are absent leave their preparation fields as they
// were.
void Reader::readPreparation(Template& t, const QJsonObject& o)
{
    const QString where = QStringLiteral("template.preparation");
    checkKeys(o, where, {"sideBackground", "topBackground", "sideText", "topText", "accentLines", "personal", "titles",
                         "sections", "referencesOnRequest", "levels"});
    TemplatePreparation& p = t.preparation;
    p.present = true;

    auto objectName = [&](const QJsonValue& v, const QString& at) {
        const QString name = v.toString();
        // A value that is not a string fails as "no object", the same as an unknown name.
        ReportObject* obj = v.isString() ? t.findReportObject(name) : nullptr;
        if (!obj)
            fail(at, QStringLiteral("no object \"%1\"").arg(name));
        return obj->name;
    };
    auto bandName = [&](const QJsonValue& v, const QString& at) {
        const QString name = v.toString();
        Band* band = v.isString() ? t.findBand(name) : nullptr;
        if (!band)
            fail(at, QStringLiteral("no band \"%1\"").arg(name));
        return band->name;
    };
    // Absent gives nullopt; a present value must be a valid length.
    auto optionalLength = [&](const QJsonObject& b, const char* key, const QString& at) -> std::optional<double> {
        if (!b.contains(QLatin1String(key)))
            return std::nullopt;
        return length(b.value(QLatin1String(key)), at + u'.' + QLatin1String(key));
    };
    // An absent key leaves `bg` untouched. A missing "below" becomes 0, while left, top, width and
    // height stay unset.
    auto background = [&](const char* key, TemplatePreparation::Background& bg) {
        if (!o.contains(QLatin1String(key)))
            return;
        const QString at = where + u'.' + QLatin1String(key);
        const QJsonObject b = o.value(QLatin1String(key)).toObject();
        checkKeys(b, at, {"object", "left", "top", "width", "height", "followsBand", "below"});
        bg.object = objectName(b.value(QLatin1String("object")), at + QStringLiteral(".object"));
        bg.left = optionalLength(b, "left", at);
        bg.top = optionalLength(b, "top", at);
        bg.width = optionalLength(b, "width", at);
        bg.height = optionalLength(b, "height", at);
        if (b.contains(QLatin1String("followsBand")))
            bg.followsBand = bandName(b.value(QLatin1String("followsBand")), at + QStringLiteral(".followsBand"));
        bg.below = optionalLength(b, "below", at).value_or(0.0);
    };
    background("sideBackground", p.side);
    background("topBackground", p.top);
    // An absent key gives an empty list; each entry must name an object.
    auto names = [&](const char* key) {
        QStringList out;
        const QString at = where + u'.' + QLatin1String(key);
        for (const QJsonValue& v : o.value(QLatin1String(key)).toArray())
            out << objectName(v, at);
        return out;
    };
    p.sideText = names("sideText");
    p.topText = names("topText");
    p.accentLines = names("accentLines");

    // When "personal" is given, titleTop, blockBelowTitle and layout are required, since a missing
    // length or layout fails.
    if (o.contains(QLatin1String("personal"))) {
        const QString at = where + QStringLiteral(".personal");
        const QJsonObject b = o.value(QLatin1String("personal")).toObject();
        checkKeys(b, at, {"title", "block", "titleTop", "blockBelowTitle", "layout"});
        p.personalTitle = objectName(b.value(QLatin1String("title")), at + QStringLiteral(".title"));
        p.personalBlock = objectName(b.value(QLatin1String("block")), at + QStringLiteral(".block"));
        p.personalTitleTop = length(b.value(QLatin1String("titleTop")), at + QStringLiteral(".titleTop"));
        p.personalBlockGap = length(b.value(QLatin1String("blockBelowTitle")), at + QStringLiteral(".blockBelowTitle"));
        const QString layout = b.value(QLatin1String("layout")).toString();
        if (layout == u"labelled")
            p.personalLayout = PersonalLayout::Labelled;
        else if (layout == u"inline")
            p.personalLayout = PersonalLayout::Inline;
        else if (layout == u"nameFirst")
            p.personalLayout = PersonalLayout::NameFirst;
        else
            fail(at + QStringLiteral(".layout"), QStringLiteral("\"labelled\", \"inline\" or \"nameFirst\" expected"));
    }

    // A section key must match a key of data::sectionTable exactly, including case.
    auto sectionKey = [&](const QString& key, const QString& at) {
        for (const data::SectionFacts& f : data::sectionTable()) {
            if (key == QLatin1String(f.key))
                return;
        }
        fail(at, QStringLiteral("unknown section \"%1\"").arg(key));
    };
    const QJsonObject titles = o.value(QLatin1String("titles")).toObject();
    for (auto it = titles.begin(); it != titles.end(); ++it) {
        const QString at = where + QStringLiteral(".titles.") + it.key();
        sectionKey(it.key(), at);
        p.titles.insert(it.key(), objectName(it.value(), at));
    }
    const QJsonObject sections = o.value(QLatin1String("sections")).toObject();
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        const QString at = where + QStringLiteral(".sections.") + it.key();
        sectionKey(it.key(), at);
        // Each section maps to exactly two band names, the header band and then the rows band.
        const QJsonArray pair = it.value().toArray();
        if (pair.size() != 2)
            fail(at, QStringLiteral("[header band, rows band] expected"));
        p.sections.insert(it.key(), {bandName(pair[0], at), bandName(pair[1], at)});
    }
    if (o.contains(QLatin1String("referencesOnRequest")))
        p.referencesOnRequest = bandName(o.value(QLatin1String("referencesOnRequest")),
                                         where + QStringLiteral(".referencesOnRequest"));

    for (const QJsonValue& v : o.value(QLatin1String("levels")).toArray()) {
        const QString at = where + QStringLiteral(".levels");
        const QJsonObject b = v.toObject();
        checkKeys(b, at, {"dataset", "picture", "text", "fixedColumn", "colour"});
        TemplatePreparation::Level level;
        // The dataset is required and must be one of the template's datasets, ignoring case. The
        // picture and text each name an object, and fixedColumn may be left out.
        level.dataset = string(b, "dataset", at, true);
        if (!t.datasets.contains(level.dataset, Qt::CaseInsensitive))
            fail(at, QStringLiteral("the dataset \"%1\" is not one of the template's").arg(level.dataset));
        level.picture = objectName(b.value(QLatin1String("picture")), at + QStringLiteral(".picture"));
        level.text = objectName(b.value(QLatin1String("text")), at + QStringLiteral(".text"));
        level.fixedColumn = string(b, "fixedColumn", at, false);
        // An absent colour, or one that is not a string, counts as "sideText". "asDrawn" maps to
        // Tint::None.
        const QString colour = b.value(QLatin1String("colour")).toString(QStringLiteral("sideText"));
        if (colour == u"sideText")
            level.tint = TemplatePreparation::Level::Tint::SideText;
        else if (colour == u"sideOnWhite")
            level.tint = TemplatePreparation::Level::Tint::SideOnWhite;
        else if (colour == u"asDrawn")
            level.tint = TemplatePreparation::Level::Tint::None;
        else
            fail(at + QStringLiteral(".colour"), QStringLiteral("\"sideText\", \"sideOnWhite\" or \"asDrawn\" expected"));
        p.levels.append(level);
    }
}

// A template that builds on another: {"extends": "template2", "name": ...,
// "changes": {"Object": {"key": value, ...}}, "preparation": {...}}. The
// base comes from the built-in templates or from `folder`; keys given here
// replace the base's, "changes" replace keys of the named objects, and the
// preparation's keys replace the base's preparation keys one by one.
//
// `chain` holds the files read so far, the extending one first (an empty
// entry for a template given as bytes); a base already in it closes a
// circle, and more than kMaxExtendsDepth bases are refused.
QJsonObject resolveExtends(const QJsonObject& root, const QString& folder, QStringList chain)
{
    // With no "extends", or an empty one, the root comes back unchanged. A "changes" key, or an
    // "extends" key that is present but empty, still fails, because there is no base to apply them
    // to.
    const QString base = root.value(QLatin1String("extends")).toString();
    if (base.isEmpty()) {
        if (root.contains(QLatin1String("extends")) || root.contains(QLatin1String("changes")))
            fail(QStringLiteral("template.extends"), QStringLiteral("the name of a template expected"));
        return root;
    }
    // The base has to be a bare name, with no slash, backslash or leading dot, so it cannot point
    // outside `folder`.
    if (base.contains(u'/') || base.contains(u'\\') || base.startsWith(u'.'))
        fail(QStringLiteral("template.extends"), QStringLiteral("\"%1\" is not a template name").arg(base));
    // A built-in template of that name wins over a file in `folder`. With no folder, only built-in
    // templates can be extended.
    QString path = QStringLiteral(":/sorelta/templates/%1.json").arg(base);
    if (!QFile::exists(path)) {
        if (folder.isEmpty())
            fail(QStringLiteral("template.extends"), QStringLiteral("no template \"%1\"").arg(base));
        path = folder + u'/' + base + QStringLiteral(".json");
        // Canonical paths let the same file, reached by different spellings, match its entry in
        // `chain`. A missing file has no canonical path, so the plain path is kept and fails
        // further down.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty())
            path = canonical;
    }
    // The message lists the chain from the repeated file onward and then that file again, e.g.
    // "a.json → b.json → a.json".
    if (chain.contains(path)) {
        QStringList names;
        for (const QString& p : chain.mid(chain.indexOf(path)))
            names << label(p);
        names << label(path);
        fail(QStringLiteral("template.extends"),
             QStringLiteral("templates extend each other in a circle: %1").arg(names.join(QStringLiteral(" → "))));
    }
    // `chain` holds the starting file plus each base read so far. A 17th base therefore meets a
    // chain of 17 entries and is refused.
    if (chain.size() > kMaxExtendsDepth)
        fail(QStringLiteral("template.extends"),
             QStringLiteral("more than %1 templates extend one another (\"%2\" is one too many)")
                 .arg(kMaxExtendsDepth)
                 .arg(base));
    // Resource paths reach this point only after QFile::exists found them, so only disk paths are
    // tested here.
    if (!path.startsWith(u':') && !QFileInfo::exists(path))
        fail(QStringLiteral("template.extends"), QStringLiteral("no template \"%1\"").arg(base));
    const data::InputFile file = data::readInputFile(path, data::InputKind::Template);
    if (!file.ok())
        fail(QStringLiteral("template.extends"), file.problem);
    const QJsonObject baseRoot = parseTemplateJson(file.bytes, QStringLiteral("template.extends: ") + label(path));
    chain << path;
    // The base's own "extends" is resolved first. Each level's keys then overwrite those of every
    // level below it.
    QJsonObject out = resolveExtends(baseRoot, folder, chain);

    // Top-level keys replace the base's whole, so giving "pages" replaces every page of the base.
    // Only "preparation" is merged key by key, and a key inside it, such as "personal", is still
    // replaced whole.
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() == u"extends" || it.key() == u"changes")
            continue;
        if (it.key() == u"preparation") {
            QJsonObject prep = out.value(QLatin1String("preparation")).toObject();
            const QJsonObject mine = it.value().toObject();
            for (auto p = mine.begin(); p != mine.end(); ++p)
                prep.insert(p.key(), p.value());
            out.insert(QStringLiteral("preparation"), prep);
            continue;
        }
        out.insert(it.key(), it.value());
    }

    // Every change key starts out pending, in lower case. The walk removes a key once an object or
    // band of that name has taken its changes.
    const QJsonObject changes = root.value(QLatin1String("changes")).toObject();
    QSet<QString> pending;
    for (auto it = changes.begin(); it != changes.end(); ++it)
        pending.insert(it.key().toLower());
    // applies the changes to every object of a list of objects or bands
    std::function<QJsonArray(QJsonArray)> walk = [&](QJsonArray list) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            QJsonObject o = list[i].toObject();
            const QString name = o.value(QLatin1String("name")).toString();
            for (auto it = changes.begin(); it != changes.end(); ++it) {
                if (it.key().compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                const QJsonObject c = it.value().toObject();
                for (auto k = c.begin(); k != c.end(); ++k)
                    o.insert(k.key(), k.value());
                pending.remove(name.toLower());
            }
            for (const char* key : {"objects", "bands", "sections"})
                if (o.contains(QLatin1String(key)))
                    o.insert(QLatin1String(key), walk(o.value(QLatin1String(key)).toArray()));
            for (const char* key : {"header", "footer"})
                if (o.contains(QLatin1String(key)))
                    o.insert(QLatin1String(key), walk(QJsonArray{o.value(QLatin1String(key))}).first());
            // `o` is a copy, so the changed entry has to be written back into the list.
            list[i] = o;
        }
        return list;
    };
    out.insert(QStringLiteral("pages"), walk(out.value(QLatin1String("pages")).toArray()));
    // Only one unmatched name is reported, whichever the set gives first.
    if (!pending.isEmpty())
        fail(QStringLiteral("template.changes"),
             QStringLiteral("no object or band \"%1\" in \"%2\"").arg(*pending.begin(), base));
    return out;
}


void Reader::readPage(Page& page, const QJsonObject& o)
{
    // The page name is required; the place names used below refer to the page by this name.
    page.name = string(o, "name", QStringLiteral("page"), true);
    const QString where = QStringLiteral("page ") + page.name;
    checkKeys(o, where, {"name", "data", "objects", "bands"});
    page.isDataPage = boolean(o, "data", false, where);
    for (const QJsonValue& v : o.value(QLatin1String("objects")).toArray())
        page.objects.push_back(readObject(v.toObject(), where));
    // A top-level band must be master or detail: any other kind is expected to be a detail band,
    // so a "header" here fails in readBand with "does not belong here".
    for (const QJsonValue& v : o.value(QLatin1String("bands")).toArray()) {
        const QJsonObject bo = v.toObject();
        const QString kind = bo.value(QLatin1String("band")).toString();
        Band* b = readBand(page, bo, where, kind == u"master" ? BandKind::Master : BandKind::Detail);
        page.flow.push_back(b);
    }
}

Band* Reader::readBand(Page& page, const QJsonObject& o, const QString& parent, BandKind expected)
{
    const QString name = string(o, "name", parent + QStringLiteral(" band"), true);
    const QString where = parent + QStringLiteral(" > ") + name;
    checkKeys(o, where, {"band", "name", "dataset", "height", "top", "stretched", "visible", "columns",
                         "columnWidth", "columnGap", "objects", "header", "footer", "sections"});
    // The name is claimed before any nested band, so a child with its parent's name fails on the
    // child.
    claimName(name, where);

    auto band = std::make_unique<Band>();
    Band* b = band.get();
    page.bands.push_back(std::move(band));
    b->name = name;

    const QString kind = o.value(QLatin1String("band")).toString();
    if (kind == u"master")
        b->kind = BandKind::Master;
    else if (kind == u"detail")
        b->kind = BandKind::Detail;
    else if (kind == u"header")
        b->kind = BandKind::Header;
    else if (kind == u"footer")
        b->kind = BandKind::Footer;
    else
        fail(where, QStringLiteral("unknown band kind \"%1\"").arg(kind));
    if (b->kind != expected)
        fail(where, QStringLiteral("a %1 band does not belong here").arg(kind));

    // "top" is optional and defaults to 0, while the height is required. The band's left and width
    // stay 0 here.
    const double top = o.contains(QLatin1String("top")) ? length(o.value(QLatin1String("top")), where + QStringLiteral(".top")) : 0.0;
    b->rect = QRectF(0, top, 0, length(o.value(QLatin1String("height")), where + QStringLiteral(".height")));
    if (b->rect.height() < 0)
        fail(where, QStringLiteral("negative height"));
    b->visible = boolean(o, "visible", true, where);
    b->stretched = boolean(o, "stretched", false, where);

    // Master and detail bands must name one of the template's datasets. For headers and footers
    // the dataset is optional and not checked against the list.
    const bool isData = b->kind == BandKind::Master || b->kind == BandKind::Detail;
    b->dataset = string(o, "dataset", where, isData);
    if (isData && !m_datasets.contains(b->dataset, Qt::CaseInsensitive))
        fail(where, QStringLiteral("the dataset \"%1\" is not one of the template's").arg(b->dataset));

    // An absent "columns" gives 1. The width and gap of a column are required only when there is
    // more than one column.
    b->columns = o.value(QLatin1String("columns")).toInt(1);
    if (b->columns < 1 || b->columns > 8)
        fail(where, QStringLiteral("columns must be 1 to 8"));
    if (b->columns > 1) {
        b->columnWidth = length(o.value(QLatin1String("columnWidth")), where + QStringLiteral(".columnWidth"));
        b->columnGap = length(o.value(QLatin1String("columnGap")), where + QStringLiteral(".columnGap"));
    }

    for (const QJsonValue& v : o.value(QLatin1String("objects")).toArray())
        b->objects.push_back(readObject(v.toObject(), where));

    // Only a detail band may have a header, a footer may hang from a master or a detail band, and
    // only a master band may have sections, each of which must be a detail band.
    if (o.contains(QLatin1String("header"))) {
        if (b->kind != BandKind::Detail)
            fail(where, QStringLiteral("only a rows band has a header"));
        b->header = readBand(page, o.value(QLatin1String("header")).toObject(), where, BandKind::Header);
    }
    if (o.contains(QLatin1String("footer"))) {
        if (!isData)
            fail(where, QStringLiteral("only a data band has a footer"));
        b->footer = readBand(page, o.value(QLatin1String("footer")).toObject(), where, BandKind::Footer);
    }
    if (o.contains(QLatin1String("sections"))) {
        if (b->kind != BandKind::Master)
            fail(where, QStringLiteral("only a master band has sections"));
        for (const QJsonValue& v : o.value(QLatin1String("sections")).toArray())
            b->sections.push_back(readBand(page, v.toObject(), where, BandKind::Detail));
    }
    return b;
}

ReportObject Reader::readObject(const QJsonObject& o, const QString& parent)
{
    ReportObject obj;
    obj.name = string(o, "name", parent + QStringLiteral(" object"), true);
    const QString where = parent + QStringLiteral(" > ") + obj.name;
    // Objects share the name set with bands, so an object and a band cannot have the same name.
    claimName(obj.name, where);

    const QString kind = o.value(QLatin1String("kind")).toString();
    if (kind == u"memo")
        obj.kind = ObjectKind::Memo;
    else if (kind == u"rich")
        obj.kind = ObjectKind::RichText;
    else if (kind == u"picture")
        obj.kind = ObjectKind::Picture;
    else if (kind == u"line")
        obj.kind = ObjectKind::Line;
    else if (kind == u"subreport")
        obj.kind = ObjectKind::Subreport;
    else
        fail(where, QStringLiteral("unknown object kind \"%1\"").arg(kind));

    // Each kind accepts only its own keys, so a picture with "text", or a line with "font", fails
    // here.
    switch (obj.kind) {
    case ObjectKind::Memo:
        checkKeys(o, where, {"kind", "name", "rect", "visible", "text", "font", "fill", "frame", "hAlign",
                             "wordWrap", "stretch", "autoWidth", "htmlTags", "align", "gapX", "gapY", "lineSpacing",
                             "growsWith"});
        break;
    case ObjectKind::RichText:
        checkKeys(o, where, {"kind", "name", "rect", "visible", "text", "font", "stretch", "gapX", "gapY"});
        break;
    case ObjectKind::Picture:
        checkKeys(o, where, {"kind", "name", "rect", "visible", "fileLink", "stretched", "keepAspectRatio", "scale"});
        break;
    case ObjectKind::Line:
        checkKeys(o, where, {"kind", "name", "rect", "visible", "color", "width"});
        break;
    case ObjectKind::Subreport:
        checkKeys(o, where, {"kind", "name", "rect", "visible", "page"});
        break;
    }

    // The rect must have exactly four lengths. A negative left or top is accepted, but a negative
    // width or height is not.
    const QJsonArray r = o.value(QLatin1String("rect")).toArray();
    if (r.size() != 4)
        fail(where, QStringLiteral("rect needs left, top, width and height"));
    obj.rect = QRectF(length(r[0], where + QStringLiteral(".rect")), length(r[1], where + QStringLiteral(".rect")),
                      length(r[2], where + QStringLiteral(".rect")), length(r[3], where + QStringLiteral(".rect")));
    if (obj.rect.width() < 0 || obj.rect.height() < 0)
        fail(where, QStringLiteral("negative size"));
    obj.visible = boolean(o, "visible", true, where);

    // A string gives one line. An array gives one line for each entry, and an entry that is not a
    // string becomes an empty line. Any other type fails.
    const QJsonValue text = o.value(QLatin1String("text"));
    if (text.isArray()) {
        for (const QJsonValue& l : text.toArray())
            obj.text << l.toString();
    } else if (text.isString()) {
        obj.text << text.toString();
    } else if (!text.isUndefined()) {
        fail(where + QStringLiteral(".text"), QStringLiteral("text or a list of lines expected"));
    }

    const QJsonValue font = o.value(QLatin1String("font"));
    if (font.isObject()) {
        const QJsonObject f = font.toObject();
        checkKeys(f, where + QStringLiteral(".font"), {"family", "size", "bold", "color"});
        if (f.contains(QLatin1String("family")))
            obj.font.family = f.value(QLatin1String("family")).toString();
        if (f.contains(QLatin1String("size")))
            obj.font.pointSize = Length::px(length(f.value(QLatin1String("size")), where + QStringLiteral(".font.size"))).toPt();
        // The range (0, 200] pt is checked whenever a font object is present, even when that
        // object has no "size" key.
        if (obj.font.pointSize <= 0 || obj.font.pointSize > 200)
            fail(where + QStringLiteral(".font.size"), QStringLiteral("out of range"));
        // Inside a font object, a missing "bold" sets bold to false.
        obj.font.bold = boolean(f, "bold", false, where + QStringLiteral(".font"));
        if (f.contains(QLatin1String("color")))
            obj.font.color = color(f.value(QLatin1String("color")), where + QStringLiteral(".font.color"));
    }
    if (o.contains(QLatin1String("fill")))
        obj.fill = color(o.value(QLatin1String("fill")), where + QStringLiteral(".fill"));
    if (o.contains(QLatin1String("frame"))) {
        const QJsonObject f = o.value(QLatin1String("frame")).toObject();
        checkKeys(f, where + QStringLiteral(".frame"), {"lines", "color", "width"});
        // Frame lines are ORed together as flags; repeating a side has no further effect.
        for (const QJsonValue& l : f.value(QLatin1String("lines")).toArray()) {
            const QString s = l.toString();
            if (s == u"left")
                obj.frame.lines |= FrameLeft;
            else if (s == u"top")
                obj.frame.lines |= FrameTop;
            else if (s == u"right")
                obj.frame.lines |= FrameRight;
            else if (s == u"bottom")
                obj.frame.lines |= FrameBottom;
            else
                fail(where + QStringLiteral(".frame"), QStringLiteral("unknown frame line \"%1\"").arg(s));
        }
        if (f.contains(QLatin1String("color")))
            obj.frame.color = color(f.value(QLatin1String("color")), where + QStringLiteral(".frame.color"));
        if (f.contains(QLatin1String("width")))
            obj.frame.width = length(f.value(QLatin1String("width")), where + QStringLiteral(".frame.width"));
    }
    // Only "left" and "right" are accepted; "left" sets nothing.
    if (o.contains(QLatin1String("hAlign"))) {
        const QString a = o.value(QLatin1String("hAlign")).toString();
        if (a == u"right")
            obj.hAlign = HAlign::Right;
        else if (a != u"left")
            fail(where + QStringLiteral(".hAlign"), QStringLiteral("left or right expected"));
    }
    // Word wrap is on unless the template turns it off.
    obj.wordWrap = boolean(o, "wordWrap", true, where);
    obj.stretch = boolean(o, "stretch", false, where);
    obj.autoWidth = boolean(o, "autoWidth", false, where);
    obj.growsWith = o.value(QLatin1String("growsWith")).toString();
    obj.htmlTags = boolean(o, "htmlTags", false, where);
    // "client" is the only value accepted; any other fails.
    if (o.contains(QLatin1String("align"))) {
        if (o.value(QLatin1String("align")).toString() != u"client")
            fail(where + QStringLiteral(".align"), QStringLiteral("only \"client\" is known"));
        obj.alignClient = true;
    }
    if (o.contains(QLatin1String("gapX")))
        obj.gapX = length(o.value(QLatin1String("gapX")), where + QStringLiteral(".gapX"));
    if (o.contains(QLatin1String("gapY")))
        obj.gapY = length(o.value(QLatin1String("gapY")), where + QStringLiteral(".gapY"));
    if (o.contains(QLatin1String("lineSpacing")))
        obj.lineSpacing = length(o.value(QLatin1String("lineSpacing")), where + QStringLiteral(".lineSpacing"));

    // These are read for every kind. Other kinds cannot give these keys, so they get the defaults:
    // no file link, stretched, and keeping the aspect ratio.
    obj.fileLink = string(o, "fileLink", where, false);
    obj.pictureStretched = boolean(o, "stretched", true, where);
    obj.keepAspectRatio = boolean(o, "keepAspectRatio", true, where);
    // "crop" sets cropToFill and "fit" clears it. Either value forces keepAspectRatio on, even
    // when "keepAspectRatio": false was given.
    if (o.contains(QLatin1String("scale"))) {
        const QString scale = o.value(QLatin1String("scale")).toString();
        if (scale != QLatin1String("crop") && scale != QLatin1String("fit"))
            fail(where + QStringLiteral(".scale"), QStringLiteral("\"crop\" or \"fit\", not \"%1\"").arg(scale));
        obj.cropToFill = scale == QLatin1String("crop");
        obj.keepAspectRatio = true;
    }

    if (obj.kind == ObjectKind::Line) {
        if (o.contains(QLatin1String("color")))
            obj.lineColor = color(o.value(QLatin1String("color")), where + QStringLiteral(".color"));
        if (o.contains(QLatin1String("width")))
            obj.lineWidth = length(o.value(QLatin1String("width")), where + QStringLiteral(".width"));
    }
    // The page is required and is recorded for the check at the end of read().
    if (obj.kind == ObjectKind::Subreport) {
        obj.page = string(o, "page", where, true);
        m_subreportPages << obj.page;
    }
    return obj;
}

} // namespace

// Maps the names a template may use for colours, with exact case, or a "#RRGGBB" string. Any other
// name gives an invalid QColor, which Reader::color reports.
QColor templateColor(const QString& name)
{
    if (name == u"black")
        return QColor(0, 0, 0);
    if (name == u"white")
        return QColor(255, 255, 255);
    if (name == u"grey")
        return QColor(0x80, 0x80, 0x80);
    // The desktop's window background; it must equal the white of the sheet.
    if (name == u"window")
        return QColor(255, 255, 255);
    // The desktop's menu highlight, with the usual value of Windows.
    if (name == u"menuHighlight")
        return QColor(0x33, 0x99, 0xFF);
    // Only the seven-character form is accepted, so "#abc" is refused. Hex digits that QColor
    // cannot read still give an invalid colour.
    if (name.size() == 7 && name.startsWith(u'#')) {
        QColor c = QColor::fromString(name);
        return c;
    }
    return {};
}

// The error messages do not start with a file name. `folder` is where the bases named by "extends"
// are looked for when they are not built in.
std::unique_ptr<Template> loadTemplate(const QByteArray& json, const QString& folder)
{
    initTemplateResources();
    return Reader().read(resolveExtends(parseTemplateJson(json, QStringLiteral("template")), folder, {QString()}));
}

// A file on disk may extend the templates in its own folder, while a resource template may extend
// built-in ones only. The file's canonical path starts the chain, with the absolute path used when
// there is no canonical one. Errors from disk files get the file name in front and are cut back to
// 300 characters; errors from resources are passed on unchanged.
std::unique_ptr<Template> loadTemplateFile(const QString& path)
{
    initTemplateResources();
    const bool resource = path.startsWith(u':');
    const data::InputFile file = data::readInputFile(path, data::InputKind::Template);
    if (!file.ok())
        throw TemplateError(file.problem.toStdString());
    const QFileInfo info(path);
    const QString folder = resource ? QString() : info.absolutePath();
    QString self = resource ? path : info.canonicalFilePath();
    if (self.isEmpty())
        self = info.absoluteFilePath();
    try {
        return Reader().read(resolveExtends(parseTemplateJson(file.bytes, QStringLiteral("template")), folder, {self}));
    } catch (const TemplateError& e) {
        if (resource)
            throw;
        throw TemplateError(
            oneLine(info.fileName() + QStringLiteral(": ") + QString::fromStdString(e.what()), kMaxErrorLine)
                .toStdString());
    }
}

// Checks only the format and the type of "name", without resolving "extends" or reading pages. An
// absent name gives an empty QString.
QString readTemplateName(const QString& path)
{
    const data::InputFile file = data::readInputFile(path, data::InputKind::Template);
    if (!file.ok())
        throw TemplateError(file.problem.toStdString());
    const QString name = QFileInfo(path).fileName();
    try {
        const QJsonObject root = parseTemplateJson(file.bytes, QStringLiteral("template"));
        if (root.value(QLatin1String("format")).toString() != QLatin1String("sorelta-template 1"))
            fail(QStringLiteral("template"), QStringLiteral("not a template of format \"sorelta-template 1\""));
        const QJsonValue v = root.value(QLatin1String("name"));
        if (!v.isUndefined() && (!v.isString() || v.toString().isEmpty()))
            fail(QStringLiteral("template.name"), QStringLiteral("text expected"));
        return v.toString();
    } catch (const TemplateError& e) {
        throw TemplateError(oneLine(name + QStringLiteral(": ") + QString::fromStdString(e.what()), kMaxErrorLine)
                                .toStdString());
    }
}

// Example: number 3 gives ":/sorelta/templates/template3.json".
QString builtinTemplatePath(int number)
{
    return QStringLiteral(":/sorelta/templates/template%1.json").arg(number);
}

bool hasBuiltinTemplate(int number)
{
    // The resource is registered first, or the path would not exist.
    initTemplateResources();
    return QFile::exists(builtinTemplatePath(number));
}

std::unique_ptr<Template> loadBuiltinTemplate(int number)
{
    if (!hasBuiltinTemplate(number))
        throw TemplateError(QStringLiteral("template %1 is not available").arg(number).toStdString());
    return loadTemplateFile(builtinTemplatePath(number));
}

} // namespace sorelta::render
