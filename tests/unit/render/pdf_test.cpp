// The PDF files read back as readers and parsers read them: Poppler's
// structure tree and text, qpdf's view of the objects.
#include "cvdatabase.h"
#include "renderhelpers.h"

#include "testdir.h"

#include "render/links.h"
#include "render/sheetpainter.h"
#include "render/textlayout.h"
#include "render/writers.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextList>
#include <QXmlStreamReader>
#include <QtEndian>
#include <optional>

using namespace rt;

namespace {

// A tool's standard output; nullopt when the tool is not installed.
std::optional<QByteArray> tool(const QString& name, const QStringList& args, int* exitCode = nullptr)
{
    const QString exe = QStandardPaths::findExecutable(name);
    if (exe.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(exe, args);
    // no limit of our own: a long CV can take a busy machine a while, and
    // CTest's timeout ends a tool that hangs
    p.waitForFinished(-1);
    if (exitCode)
        *exitCode = p.exitCode();
    return p.readAllStandardOutput();
}

#define TOOL_OR_SKIP(var, name, ...)                                                                                   \
    const std::optional<QByteArray> var##Opt = tool(QStringLiteral(name), __VA_ARGS__);                                \
    if (!var##Opt)                                                                                                     \
        GTEST_SKIP() << name << " is not installed";                                                                   \
    const QByteArray& var = *var##Opt;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One element of the structure tree as Poppler prints it, with the text
// of its own marked content (one string per sequence: a sequence ends with
// a line, and the next starts on a new one).
struct Node {
    QString type;
    int depth = 0;
    QString text;
    QStringList objects; // annotations it holds
};

QVector<Node> structure(const QByteArray& structText)
{
    QVector<Node> out;
    static const QRegularExpression element(QStringLiteral("^( *)([A-Za-z0-9]+)(?: \\((?:block|inline)\\))?:?$"));
    static const QRegularExpression object(QStringLiteral("^ *Object (\\d+) 0$"));
    for (const QString& line : QString::fromUtf8(structText).split(u'\n')) {
        const QString t = line.trimmed();
        if (t.startsWith(u'"') && !out.isEmpty()) {
            if (!out.last().text.isEmpty())
                out.last().text += u' ';
            out.last().text += t.mid(1, t.size() - 2);
        } else if (const auto o = object.match(line); o.hasMatch() && !out.isEmpty()) {
            out.last().objects << o.captured(1);
        } else if (const auto m = element.match(line); m.hasMatch()) {
            out.append(Node{m.captured(2), int(m.captured(1).size()), {}, {}});
        }
    }
    return out;
}

// The rows of `pdfimages -list` that describe a picture.
QList<QByteArray> imageRows(const QByteArray& list)
{
    QList<QByteArray> out;
    for (const QByteArray& row : list.split('\n'))
        if (row.simplified().split(' ').value(2) == "image")
            out << row;
    return out;
}

QString withoutSpace(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// qpdf's JSON view of a file: objects by "obj:N 0 R", plus the trailer.
class Objects {
public:
    static std::optional<Objects> read(const QString& path)
    {
        const auto json = tool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"),
                                                       QStringLiteral("--json-stream-data=inline"), path});
        if (!json)
            return std::nullopt;
        Objects o;
        o.m_all = QJsonDocument::fromJson(*json).object().value(QStringLiteral("qpdf")).toArray().at(1).toObject();
        return o;
    }

    // The value of an object, or of a reference ("12 0 R"); streams give
    // their dictionary.
    QJsonValue get(const QJsonValue& v) const
    {
        if (v.isString() && v.toString().endsWith(QLatin1String(" 0 R"))) {
            const QJsonObject o = m_all.value(QStringLiteral("obj:") + v.toString()).toObject();
            if (o.contains(QStringLiteral("stream")))
                return o.value(QStringLiteral("stream")).toObject().value(QStringLiteral("dict"));
            return o.value(QStringLiteral("value"));
        }
        return v;
    }
    QJsonObject dict(const QJsonValue& v) const { return get(v).toObject(); }
    QByteArray streamData(const QJsonValue& ref) const
    {
        const QJsonObject s = m_all.value(QStringLiteral("obj:") + ref.toString()).toObject().value(QStringLiteral("stream")).toObject();
        return QByteArray::fromBase64(s.value(QStringLiteral("data")).toString().toLatin1());
    }
    QJsonObject trailer() const { return m_all.value(QStringLiteral("trailer")).toObject().value(QStringLiteral("value")).toObject(); }
    QJsonObject catalog() const { return dict(trailer().value(QStringLiteral("/Root"))); }
    QJsonObject info() const { return dict(trailer().value(QStringLiteral("/Info"))); }
    // every object's value (stream dictionaries for streams), by reference
    QHash<QString, QJsonObject> dictionaries() const
    {
        QHash<QString, QJsonObject> out;
        for (auto it = m_all.begin(); it != m_all.end(); ++it) {
            if (!it.key().startsWith(QLatin1String("obj:")))
                continue;
            const QString ref = it.key().mid(4);
            out.insert(ref, dict(ref));
        }
        return out;
    }

private:
    QJsonObject m_all;
};

// "u:text" -> "text"
QString str(const QJsonValue& v)
{
    const QString s = v.toString();
    return s.startsWith(QLatin1String("u:")) ? s.mid(2) : s;
}

// The painting operators of a content stream that lie outside any marked
// content: neither tagged content nor an artifact.
QStringList untaggedPainting(const QByteArray& content)
{
    static const QSet<QString> painting = {QStringLiteral("f"),  QStringLiteral("f*"), QStringLiteral("F"),
                                           QStringLiteral("S"),  QStringLiteral("s"),  QStringLiteral("B"),
                                           QStringLiteral("B*"), QStringLiteral("b"),  QStringLiteral("b*"),
                                           QStringLiteral("Do"), QStringLiteral("TJ"), QStringLiteral("Tj"),
                                           QStringLiteral("sh")};
    QString text = QString::fromLatin1(content);
    // strings may hold anything; their contents are not operators
    text.remove(QRegularExpression(QStringLiteral("\\((?:[^()\\\\]|\\\\.)*\\)")));
    text.remove(QRegularExpression(QStringLiteral("<[0-9A-Fa-f\\s]*>")));
    QStringList out;
    int depth = 0;
    for (const QString& token : text.split(QRegularExpression(QStringLiteral("[\\s\\[\\]]+|(?=/)|(?<=>)")),
                                           Qt::SkipEmptyParts)) {
        if (token == QLatin1String("BDC") || token == QLatin1String("BMC"))
            ++depth;
        else if (token == QLatin1String("EMC"))
            --depth;
        else if (depth == 0 && painting.contains(token))
            out << token;
    }
    return out;
}

// The glyph codes a content stream shows (every font is Identity-H: two
// bytes a glyph).
QStringList glyphCodes(const QByteArray& content)
{
    QStringList out;
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (auto m = hex.globalMatch(QString::fromLatin1(content)); m.hasNext();) {
        const QString codes = m.next().captured(1);
        for (qsizetype i = 0; i + 4 <= codes.size(); i += 4)
            out << codes.mid(i, 4);
    }
    return out;
}

// The structure elements with nothing under them, by type.
QStringList emptyElements(const QHash<QString, QJsonObject>& all)
{
    QStringList out;
    for (const QJsonObject& o : all) {
        if (o.value(QStringLiteral("/Type")).toString() != QLatin1String("/StructElem"))
            continue;
        const QJsonValue k = o.value(QStringLiteral("/K"));
        if (k.isUndefined() || (k.isArray() && k.toArray().isEmpty()))
            out << o.value(QStringLiteral("/S")).toString();
    }
    return out;
}

DisplayList render(int number, const FixtureData& data, CvOptions options = {})
{
    auto t = loadBuiltinTemplate(number);
    prepareTemplate(*t, number, options, data);
    DisplayList list = layoutTemplate(*t, data);
    list.title = QStringLiteral("AYŞE KAYA - CV");
    list.author = QStringLiteral("AYŞE KAYA");
    return list;
}

// The texts of the items with that role, in drawing order.
QStringList texts(const DisplayList& list, ItemRole role)
{
    QStringList out;
    for (const Sheet& s : list.sheets)
        for (const DisplayItem& it : s.items)
            if (it.role == role && !it.runs.isEmpty())
                out << it.text.simplified();
    return out;
}

const QString kUpper = QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ");
const QString kLower = QStringLiteral("abcçdefgğhıijklmnoöprsştuüvyz");

// A memo item with one line of text.
DisplayItem memoItem(const QString& text, ItemRole role, QPointF at)
{
    DisplayItem it;
    it.kind = ItemKind::Memo;
    it.role = role;
    it.name = text;
    it.rect = QRectF(at, QSizeF(200, 20));
    it.fontFamily = QStringLiteral("Arial");
    it.fontPointSize = 10;
    it.textColor = Qt::black;
    it.runs = {TextRun{text, false, QPointF(0, 14), {}}};
    it.text = text;
    return it;
}

DisplayItem pictureItem(const QString& path, QRectF rect, const QString& alt, ItemRole role = ItemRole::Decoration)
{
    DisplayItem it;
    it.kind = ItemKind::Picture;
    it.role = role;
    it.rect = rect;
    it.clip = rect;
    it.imageRect = rect;
    it.imagePath = path;
    it.altText = alt;
    return it;
}

DisplayList a4(QVector<DisplayItem> items)
{
    DisplayList list;
    list.paperSize = QSizeF(793.7007874, 1122.519685);
    list.sheets.append(Sheet{std::move(items)});
    list.title = QStringLiteral("Deneme");
    list.author = QStringLiteral("AYŞE KAYA");
    return list;
}

} // namespace

// Every template, with the typical and the long person: a clean file whose
// structure tree holds all its text in reading order, the name first, the
// section titles as headings in the order they are printed, and an outline
// of the same titles.
class PdfStructure : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(PdfStructure, TreeTextOutlineAndFileAreSound)
{
    TestDir dir;
    copyLevelPictures();
    writeFixturePhoto(QStringLiteral("img/photo.png"));
    const auto [number, longTexts] = GetParam();
    const DisplayList list = render(number, longTexts ? longPerson() : typicalPerson(4));
    writePdf(list, QStringLiteral("cv.pdf"));

    int code = -1;
    TOOL_OR_SKIP(check, "qpdf", {QStringLiteral("--check"), QStringLiteral("cv.pdf")}, &code);
    EXPECT_EQ(code, 0) << check.constData();
    EXPECT_FALSE(check.contains("WARNING")) << check.constData();

    TOOL_OR_SKIP(structText, "pdfinfo", {QStringLiteral("-struct-text"), QStringLiteral("cv.pdf")});
    TOOL_OR_SKIP(raw, "pdftotext", {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                    QStringLiteral("cv.pdf"), QStringLiteral("-")});
    const QVector<Node> tree = structure(structText);
    ASSERT_FALSE(tree.isEmpty());
    EXPECT_EQ(tree.first().type, QStringLiteral("Document"));

    // the name is the first thing read
    const QStringList names = texts(list, ItemRole::Name);
    ASSERT_EQ(names.size(), 1);
    const auto firstText = std::find_if(tree.begin(), tree.end(), [](const Node& n) { return !n.text.isEmpty(); });
    ASSERT_NE(firstText, tree.end());
    EXPECT_EQ(firstText->type, QStringLiteral("H1"));
    EXPECT_EQ(firstText->text.simplified(), names.first());

    // section titles as headings, in order
    QStringList headings;
    for (const Node& n : tree)
        if (n.type == QLatin1String("H2"))
            headings << n.text.simplified();
    const QStringList titles = texts(list, ItemRole::Title);
    EXPECT_GE(titles.size(), 5);
    EXPECT_EQ(headings, titles);

    // every character on the pages is inside some element (artifacts carry
    // no text); the tree's order may differ from the pages' where a section
    // goes on onto the next sheet, so the characters are compared as sets
    QString tagged;
    for (const Node& n : tree)
        tagged += n.text;
    auto sorted = [](QString s) {
        s = withoutSpace(s);
        std::sort(s.begin(), s.end());
        return s;
    };
    EXPECT_EQ(sorted(tagged), sorted(QString::fromUtf8(raw)));

    // each section is one Sect holding its title and everything printed
    // under it, on every sheet
    QHash<QString, QString> sects; // heading -> the Sect's text
    for (int i = 0; i < tree.size(); ++i) {
        if (tree[i].type != QLatin1String("Sect"))
            continue;
        QString heading;
        QString t;
        for (int j = i + 1; j < tree.size() && tree[j].depth > tree[i].depth; ++j) {
            if (heading.isEmpty() && tree[j].type == QLatin1String("H2"))
                heading = tree[j].text.simplified();
            t += tree[j].text;
        }
        sects.insert(heading, withoutSpace(t));
    }
    QHash<int, QString> titleOf;
    for (const Sheet& sh : list.sheets)
        for (const DisplayItem& it : sh.items)
            if (it.role == ItemRole::Title && !it.runs.isEmpty())
                titleOf.insert(it.section, it.text.simplified());
    int checked = 0;
    for (const Sheet& sh : list.sheets)
        for (const DisplayItem& it : sh.items) {
            if (it.section < 0 || it.runs.isEmpty() || !titleOf.contains(it.section))
                continue;
            const QString title = titleOf.value(it.section);
            ASSERT_TRUE(sects.contains(title)) << qPrintable(title);
            EXPECT_TRUE(sects.value(title).contains(withoutSpace(it.text))) << qPrintable(title) << ": " << qPrintable(it.text);
            ++checked;
        }
    EXPECT_GT(checked, 10);

    // and nothing is painted outside tagged content or an artifact
    const auto objects = Objects::read(QStringLiteral("cv.pdf"));
    ASSERT_TRUE(objects);
    const QJsonArray kids = objects->dict(objects->catalog().value(QStringLiteral("/Pages"))).value(QStringLiteral("/Kids")).toArray();
    ASSERT_EQ(kids.size(), list.sheets.size());
    for (const QJsonValue& kid : kids) {
        const QByteArray content = objects->streamData(objects->dict(kid).value(QStringLiteral("/Contents")));
        EXPECT_TRUE(content.contains("BDC"));
        EXPECT_EQ(untaggedPainting(content), QStringList()) << qPrintable(kid.toString());
        EXPECT_FALSE(glyphCodes(content).contains(QStringLiteral("0000"))) << qPrintable(kid.toString());
    }
    EXPECT_EQ(emptyElements(objects->dictionaries()), QStringList());

    // the memos a drawn bullet stands before (languages, skills, hobbies…)
    // are items of lists: each LI a label and a body with the item's text,
    // and no bullet character is read anywhere
    QStringList bulleted;
    for (const Sheet& sh : list.sheets)
        for (const DisplayItem& it : sh.items) {
            if (it.kind != ItemKind::Memo || it.role != ItemRole::Content || it.section < 0 || it.runs.isEmpty())
                continue;
            for (const DisplayItem& b : sh.items)
                if (b.bullet && it.rect.contains(b.rect.center())) {
                    bulleted << it.text.simplified();
                    break;
                }
        }
    QStringList bodies;
    for (int i = 0; i < tree.size(); ++i) {
        EXPECT_FALSE(tree[i].text.contains(u'\u25A0')) << qPrintable(tree[i].text);
        if (tree[i].type != QLatin1String("LI"))
            continue;
        int parent = i - 1;
        while (parent >= 0 && tree[parent].depth >= tree[i].depth)
            --parent;
        ASSERT_GE(parent, 0);
        EXPECT_EQ(tree[parent].type, QStringLiteral("L"));
        QStringList shape;
        QString body; // the body's text, a link's in it too
        for (int j = i + 1; j < tree.size() && tree[j].depth > tree[i].depth; ++j) {
            if (tree[j].depth == tree[i + 1].depth)
                shape << tree[j].type;
            if (shape.last() == QLatin1String("LBody"))
                body += tree[j].text;
        }
        EXPECT_EQ(shape, (QStringList{QStringLiteral("Lbl"), QStringLiteral("LBody")}));
        bodies << withoutSpace(body);
    }
    for (const QString& item : bulleted)
        EXPECT_TRUE(bodies.contains(withoutSpace(item))) << qPrintable(item) << " not a list item: " << qPrintable(bodies.join(u'|'));
    if (number != 3) { // template 3 draws no bullets
        EXPECT_GE(bulleted.size(), 6);
    }

    // the outline: the printed section titles, each pointing at its sheet
    TOOL_OR_SKIP(outlineJson, "qpdf", {QStringLiteral("--json=2"), QStringLiteral("--json-key=outlines"),
                                       QStringLiteral("cv.pdf")});
    const QJsonArray outline = QJsonDocument::fromJson(outlineJson).object().value(QStringLiteral("outlines")).toArray();
    QStringList entries;
    QVector<int> pages;
    for (const QJsonValue& e : outline) {
        entries << e.toObject().value(QStringLiteral("title")).toString();
        pages << e.toObject().value(QStringLiteral("destpageposfrom1")).toInt();
    }
    EXPECT_EQ(entries, titles);
    QVector<int> expectedPages;
    for (int s = 0; s < list.sheets.size(); ++s)
        for (const DisplayItem& it : list.sheets[s].items)
            if (it.role == ItemRole::Title && !it.runs.isEmpty())
                expectedPages << s + 1;
    EXPECT_EQ(pages, expectedPages);

    // fonts: every one an embedded subset with a unicode map
    TOOL_OR_SKIP(fonts, "pdffonts", {QStringLiteral("cv.pdf")});
    const QList<QByteArray> rows = fonts.split('\n').mid(2);
    int count = 0;
    static const QRegularExpression subset(QStringLiteral("^[A-Z]{6}\\+\\S+ +CID TrueType +Identity-H +yes yes yes "));
    for (const QByteArray& row : rows) {
        if (row.trimmed().isEmpty())
            continue;
        ++count;
        EXPECT_TRUE(subset.match(QString::fromLatin1(row)).hasMatch()) << row.constData();
    }
    EXPECT_GE(count, 2) << fonts.constData();
}

INSTANTIATE_TEST_SUITE_P(Templates, PdfStructure, testing::Combine(testing::Values(1, 2, 3, 4, 5), testing::Bool()));

// Parsers read the contact details from what comes before the first
// section title: in every template the name, the profession and then the
// contact lines come first, in the page's text and in the tree; a line's
// text is the address alone (its bullet is drawn), and only the name is bold
// before the first title.
class PdfContact : public testing::TestWithParam<int> {};

TEST_P(PdfContact, NameProfessionThenContactLines)
{
    TestDir dir;
    copyLevelPictures();
    writeFixturePhoto(QStringLiteral("img/photo.png"));
    const DisplayList list = render(GetParam(), typicalPerson(4));
    writePdf(list, QStringLiteral("cv.pdf"));
    TOOL_OR_SKIP(raw, "pdftotext", {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                    QStringLiteral("cv.pdf"), QStringLiteral("-")});
    TOOL_OR_SKIP(structText, "pdfinfo", {QStringLiteral("-struct-text"), QStringLiteral("cv.pdf")});

    const QStringList lines = QString::fromUtf8(raw).split(u'\n');
    const QString head = lines.mid(0, 2).join(u'|');
    EXPECT_EQ(head, QStringLiteral("AYŞE KAYA|Yazılım Mühendisi"));
    const QString firstTitle = texts(list, ItemRole::Title).value(0);
    const qsizetype titleLine = lines.indexOf(firstTitle);
    ASSERT_GT(titleLine, 2) << qPrintable(lines.mid(0, 12).join(u'|'));
    const QString contact = lines.mid(2, titleLine - 2).join(u'|');
    for (const char* want : {"0532 111 22 33", "ayse.kaya@example.com", "Çiçek Sokak No: 5"})
        EXPECT_TRUE(contact.contains(QString::fromUtf8(want))) << want << " in " << qPrintable(contact);
    EXPECT_FALSE(contact.contains(u'\u25A0')) << qPrintable(contact);
    // the e-mail line is the address alone (template 5 prints it beside the phone)
    if (GetParam() != 5)
        EXPECT_TRUE(lines.contains(QStringLiteral("ayse.kaya@example.com"))) << qPrintable(contact);

    // the tree: the same before its first heading
    QString beforeHeading;
    for (const Node& n : structure(structText)) {
        if (n.type == QLatin1String("H2"))
            break;
        beforeHeading += n.text + u' ';
    }
    for (const char* want : {"AYŞE KAYA", "Yazılım Mühendisi", "0532 111 22 33", "ayse.kaya@example.com", "Çiçek Sokak"})
        EXPECT_TRUE(beforeHeading.contains(QString::fromUtf8(want))) << want << " in " << qPrintable(beforeHeading);

    // nothing but the name is bold before the first title
    for (const DisplayItem& it : list.sheets.first().items) {
        if (it.role == ItemRole::Title && !it.runs.isEmpty())
            break;
        if (it.role == ItemRole::Name)
            continue;
        EXPECT_FALSE(it.fontBold && !it.runs.isEmpty()) << qPrintable(it.name);
        for (const TextRun& r : it.runs)
            EXPECT_FALSE(r.bold) << qPrintable(it.name) << ": " << qPrintable(r.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, PdfContact, testing::Values(1, 2, 3, 4, 5));

// All 29 letters of the alphabet in both cases, with the dotted and dotless
// i's, come back exactly from a memo and from rich text, and they are
// inside the structure tree.
TEST(PdfText, TurkishAlphabetExtractsExactly)
{
    TestDir dir;
    copyLevelPictures();
    FixtureData d = typicalPerson(1);
    d.clear(QStringLiteral("Personel"));
    d.add(QStringLiteral("Personel"), {{"ad", QStringLiteral("AYŞE KAYA")}});
    d.clear(QStringLiteral("Profil"));
    d.add(QStringLiteral("Profil"), {{"meslek", kUpper + u' ' + kLower}});
    d.clear(QStringLiteral("Ozel"));
    d.add(QStringLiteral("Ozel"), {{"aciklama", QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ") + kLower +
                                                    QStringLiteral(" \\b ") + kUpper + QStringLiteral("\\b0\\par}")}});
    const DisplayList list = render(1, d);
    writePdf(list, QStringLiteral("cv.pdf"));
    TOOL_OR_SKIP(raw, "pdftotext", {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                    QStringLiteral("cv.pdf"), QStringLiteral("-")});
    const QString text = QString::fromUtf8(raw);
    EXPECT_EQ(text.count(kUpper), 2) << qPrintable(text);
    EXPECT_EQ(text.count(kLower), 2) << qPrintable(text);
    EXPECT_TRUE(text.contains(u'\n' + kUpper + u'\n' + kLower + u'\n')) << qPrintable(text); // the profession memo, wrapped

    TOOL_OR_SKIP(structText, "pdfinfo", {QStringLiteral("-struct-text"), QStringLiteral("cv.pdf")});
    QString tagged;
    for (const Node& n : structure(structText))
        tagged += n.text;
    EXPECT_EQ(tagged.count(kUpper), 2);
    EXPECT_EQ(tagged.count(kLower), 2);
}

// Characters beyond the Turkish alphabet come back from the PDF as they were
// written, in a memo and in a description: an emoji (outside the BMP), a CJK
// Extension B ideograph and letters with combining marks.
TEST(PdfText, EmojiCjkExtensionBAndCombiningMarksComeBack)
{
    TestDir dir;
    copyLevelPictures();
    const QString samples[] = {
        QString::fromUcs4(U"gül\U0001F600yüz"),
        QString::fromUcs4(U"\U00020BB7\U00020BB8"),
        QString::fromUcs4(U"S\u0327e\u0301n\u0303"),
    };
    const QString line = samples[0] + u' ' + samples[1] + u' ' + samples[2];
    FixtureData d = typicalPerson(1);
    d.clear(QStringLiteral("Profil"));
    d.add(QStringLiteral("Profil"), {{"meslek", line}});
    d.clear(QStringLiteral("Ozel"));
    d.add(QStringLiteral("Ozel"), {{"aciklama", line}});
    writePdf(render(1, d), QStringLiteral("cv.pdf"));
    TOOL_OR_SKIP(raw, "pdftotext", {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                    QStringLiteral("cv.pdf"), QStringLiteral("-")});
    const QString text = QString::fromUtf8(raw);
    for (const QString& s : samples)
        EXPECT_EQ(text.count(s), 2) << qPrintable(s) << " in " << raw.constData();
}

// Pictures in the tree: the photo and level pictures that say something are
// figures with their alternative text, read right after the text beside
// them; a picture that says nothing is an artifact.
TEST(PdfStructureTree, FiguresCarryTheirTextAndSitBesideIt)
{
    TestDir dir;
    copyLevelPictures();
    writeFixturePhoto(QStringLiteral("img/photo.png"));
    DisplayList list = a4({
        pictureItem(QStringLiteral("img/photo.png"), QRectF(40, 40, 120, 120), QStringLiteral("Fotoğraf: AYŞE KAYA"),
                    ItemRole::Photo),
        pictureItem(QStringLiteral("img/3.svg"), QRectF(300, 200, 90, 18), QStringLiteral("İleri")),
        pictureItem(QStringLiteral("img/1.png"), QRectF(300, 300, 90, 18), QStringLiteral("C1")),
        pictureItem(QStringLiteral("img/2.png"), QRectF(300, 400, 90, 18), {}),
        memoItem(QStringLiteral("AYŞE KAYA"), ItemRole::Name, QPointF(200, 40)),
        memoItem(QStringLiteral("Türkçe"), ItemRole::Content, QPointF(40, 200)),
        memoItem(QStringLiteral("Almanca"), ItemRole::Content, QPointF(40, 300)),
        memoItem(QStringLiteral("Fransızca"), ItemRole::Content, QPointF(40, 400)),
    });
    writePdf(list, QStringLiteral("cv.pdf"));
    const auto objects = Objects::read(QStringLiteral("cv.pdf"));
    if (!objects)
        GTEST_SKIP() << "qpdf is not installed";
    const QJsonObject root = objects->dict(objects->catalog().value(QStringLiteral("/StructTreeRoot")));
    const QJsonObject document = objects->dict(root.value(QStringLiteral("/K")));
    EXPECT_EQ(document.value(QStringLiteral("/S")).toString(), QStringLiteral("/Document"));
    QStringList read;
    for (const QJsonValue& kid : document.value(QStringLiteral("/K")).toArray()) {
        const QJsonObject e = objects->dict(kid);
        QString s = e.value(QStringLiteral("/S")).toString();
        if (e.contains(QStringLiteral("/Alt")))
            s += u'=' + str(e.value(QStringLiteral("/Alt")));
        read << s;
    }
    EXPECT_EQ(read, (QStringList{QStringLiteral("/Figure=Fotoğraf: AYŞE KAYA"), QStringLiteral("/H1"),
                                 QStringLiteral("/P"), QStringLiteral("/Figure=İleri"), QStringLiteral("/P"),
                                 QStringLiteral("/Figure=C1"), QStringLiteral("/P")}));

    // the undescribed picture is drawn, as an artifact
    TOOL_OR_SKIP(images, "pdfimages", {QStringLiteral("-list"), QStringLiteral("cv.pdf")});
    EXPECT_EQ(imageRows(images).size(), 3) << images.constData(); // photo, 1.png, 2.png
    const QByteArray content = objects->streamData(objects->dict(objects->dict(objects->catalog().value(QStringLiteral("/Pages")))
                                                                     .value(QStringLiteral("/Kids")).toArray().at(0))
                                                       .value(QStringLiteral("/Contents")));
    EXPECT_EQ(content.count("/Artifact BMC"), 1) << content.constData();
    EXPECT_EQ(content.count("/Figure<</MCID"), 3);
}

// Bulleted and numbered lists of a description are lists in the tree, each
// item with its label and body.
TEST(PdfStructureTree, RichTextListsAreLists)
{
    TestDir dir;
    auto doc = std::make_shared<QTextDocument>();
    doc->documentLayout()->setPaintDevice(measureDevice());
    doc->setDefaultFont(makeFont(QStringLiteral("Arial"), 10, false));
    doc->setTextWidth(400);
    QTextCursor c(doc.get());
    c.insertText(QStringLiteral("Giriş paragrafı"));
    c.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.createList(bullets);
    c.insertText(QStringLiteral("Birinci madde"));
    c.insertBlock();
    c.insertText(QStringLiteral("İkinci madde"));
    c.insertBlock();
    c.setBlockFormat(QTextBlockFormat());
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    c.createList(numbers);
    c.insertText(QStringLiteral("Sayılı madde"));
    doc->documentLayout()->documentSize(); // lay it out

    DisplayItem rich;
    rich.kind = ItemKind::RichText;
    rich.rect = QRectF(60, 60, 420, 200);
    rich.clip = rich.rect;
    rich.document = doc;
    rich.textColor = Qt::black;
    writePdf(a4({rich}), QStringLiteral("cv.pdf"));

    TOOL_OR_SKIP(structText, "pdfinfo", {QStringLiteral("-struct-text"), QStringLiteral("cv.pdf")});
    QStringList shape;
    for (const Node& n : structure(structText))
        shape << QString(n.depth / 2, u' ') + n.type + (n.text.isEmpty() ? QString() : u' ' + n.text.trimmed());
    EXPECT_EQ(shape, (QStringList{QStringLiteral("Document"), QStringLiteral(" P Giriş paragrafı"), QStringLiteral(" L"),
                                  QStringLiteral("  LI"), QStringLiteral("   Lbl"), QStringLiteral("   LBody Birinci madde"),
                                  QStringLiteral("  LI"), QStringLiteral("   Lbl"), QStringLiteral("   LBody İkinci madde"),
                                  QStringLiteral(" L"), QStringLiteral("  LI"), QStringLiteral("   Lbl 1."),
                                  QStringLiteral("   LBody Sayılı madde")}))
        << structText.constData();
}

// Links: every link annotation is a Link element's object, carries a
// description and the address, and the parent tree leads back to it.
TEST(PdfLinks, AnnotationsBelongToLinkElements)
{
    TestDir dir;
    copyLevelPictures();
    FixtureData d = typicalPerson(1);
    d.clear(QStringLiteral("Ozel"));
    d.add(QStringLiteral("Ozel"), {{"aciklama", QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
                                                               "Ayrıntılar https://ornek.org/gonullu sayfasında.\\par}")}});
    writePdf(render(1, d), QStringLiteral("cv.pdf"));
    const auto objects = Objects::read(QStringLiteral("cv.pdf"));
    if (!objects)
        GTEST_SKIP() << "qpdf is not installed";
    const QHash<QString, QJsonObject> all = objects->dictionaries();
    const QJsonArray nums = objects->dict(objects->dict(objects->catalog().value(QStringLiteral("/StructTreeRoot")))
                                              .value(QStringLiteral("/ParentTree")))
                                .value(QStringLiteral("/Nums"))
                                .toArray();
    QHash<int, QString> parentOf;
    for (int i = 0; i + 1 < nums.size(); i += 2)
        parentOf.insert(nums.at(i).toInt(), nums.at(i + 1).toString());
    QStringList uris;
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->value(QStringLiteral("/Subtype")).toString() != QLatin1String("/Link"))
            continue;
        const QJsonObject& annot = *it;
        uris << str(annot.value(QStringLiteral("/A")).toObject().value(QStringLiteral("/URI")));
        EXPECT_FALSE(str(annot.value(QStringLiteral("/Contents"))).isEmpty());
        ASSERT_TRUE(annot.contains(QStringLiteral("/StructParent")));
        const QString elementRef = parentOf.value(annot.value(QStringLiteral("/StructParent")).toInt());
        const QJsonObject element = objects->dict(elementRef);
        EXPECT_EQ(element.value(QStringLiteral("/S")).toString(), QStringLiteral("/Link"));
        bool holds = false;
        for (const QJsonValue& kid : element.value(QStringLiteral("/K")).toArray())
            holds = holds || kid.toObject().value(QStringLiteral("/Obj")).toString() == it.key();
        EXPECT_TRUE(holds) << qPrintable(it.key());
    }
    uris.sort();
    EXPECT_EQ(uris, (QStringList{QStringLiteral("https://ornek.org/gonullu"), QStringLiteral("mailto:ayse.kaya@example.com"),
                                 QStringLiteral("mailto:m@example.com"), QStringLiteral("mailto:m@example.com"),
                                 QStringLiteral("mailto:m@example.com"), QStringLiteral("mailto:m@example.com")}));
}

// The same display list gives the same bytes when SOURCE_DATE_EPOCH names
// the moment; the dates in the file are that moment.
TEST(PdfFile, SameInputSameBytes)
{
    TestDir dir;
    copyLevelPictures();
    writeFixturePhoto(QStringLiteral("img/photo.png"));
    const QByteArray before = qgetenv("SOURCE_DATE_EPOCH");
    qputenv("SOURCE_DATE_EPOCH", "1700000000");
    const DisplayList list = render(1, typicalPerson(4));
    const QByteArray first = renderPdf(list, QStringLiteral("Cv"));
    const QByteArray second = renderPdf(render(1, typicalPerson(4)), QStringLiteral("Cv"));
    qputenv("SOURCE_DATE_EPOCH", "1800000000");
    const QByteArray later = renderPdf(list, QStringLiteral("Cv"));
    if (before.isNull())
        qunsetenv("SOURCE_DATE_EPOCH");
    else
        qputenv("SOURCE_DATE_EPOCH", before);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, later);
    EXPECT_TRUE(first.contains("<xmp:CreateDate>2023-11-14T22:13:20Z</xmp:CreateDate>"));
    QFile out(QStringLiteral("cv.pdf"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(first);
    out.close();
    const auto objects = Objects::read(QStringLiteral("cv.pdf"));
    if (!objects)
        GTEST_SKIP() << "qpdf is not installed";
    EXPECT_EQ(str(objects->info().value(QStringLiteral("/CreationDate"))), QStringLiteral("D:20231114221320Z"));
    EXPECT_EQ(str(objects->info().value(QStringLiteral("/ModDate"))), QStringLiteral("D:20231114221320Z"));
}

// The rules of PDF/A-2b this writer keeps, checked on the file's objects.
TEST(PdfFile, KeepsThePdfARules)
{
    TestDir dir;
    copyLevelPictures();
    writeFixturePhoto(QStringLiteral("img/photo.png"));
    CvOptions svg;
    svg.imageFormat = ImageFormat::Svg;
    DisplayList list = render(1, typicalPerson(4), svg);
    // a control character typed into the name cannot break the metadata
    list.title = QStringLiteral("AYŞE\u0001 KAYA\u001B - CV");
    list.author = QStringLiteral("AYŞE\u0001 KAYA\u001B");
    writePdf(list, QStringLiteral("cv.pdf"));
    const QByteArray bytes = readAll(QStringLiteral("cv.pdf"));
    // a 1.7 header, and a comment of high bytes that marks the file binary
    ASSERT_TRUE(bytes.startsWith("%PDF-1.7\n%"));
    for (int i = 10; i < 14; ++i)
        EXPECT_GE(uchar(bytes[i]), 128);
    EXPECT_TRUE(bytes.endsWith("%%EOF\n"));

    const auto objects = Objects::read(QStringLiteral("cv.pdf"));
    if (!objects)
        GTEST_SKIP() << "qpdf is not installed";
    const QJsonObject trailer = objects->trailer();
    EXPECT_FALSE(trailer.contains(QStringLiteral("/Encrypt")));
    const QJsonArray id = trailer.value(QStringLiteral("/ID")).toArray();
    ASSERT_EQ(id.size(), 2);
    EXPECT_EQ(id.at(0).toString().size(), 2 + 32); // "b:" and 16 bytes in hex
    EXPECT_EQ(id.at(0), id.at(1));

    const QJsonObject catalog = objects->catalog();
    EXPECT_EQ(str(catalog.value(QStringLiteral("/Lang"))), QStringLiteral("tr-TR"));
    EXPECT_TRUE(catalog.value(QStringLiteral("/MarkInfo")).toObject().value(QStringLiteral("/Marked")).toBool());
    EXPECT_TRUE(catalog.value(QStringLiteral("/ViewerPreferences")).toObject().value(QStringLiteral("/DisplayDocTitle")).toBool());

    // XMP: unfiltered, declaring PDF/A-2b, saying what the information says
    const QJsonValue metaRef = catalog.value(QStringLiteral("/Metadata"));
    EXPECT_FALSE(objects->dict(metaRef).contains(QStringLiteral("/Filter")));
    const QString xmp = QString::fromUtf8(objects->streamData(metaRef));
    auto tag = [&xmp](const QString& name) {
        const auto m = QRegularExpression(QStringLiteral("<%1>(?:<rdf:\\w+><rdf:li[^>]*>)?([^<]*)<").arg(name)).match(xmp);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("<missing>");
    };
    EXPECT_EQ(tag(QStringLiteral("pdfaid:part")), QStringLiteral("2"));
    EXPECT_EQ(tag(QStringLiteral("pdfaid:conformance")), QStringLiteral("B"));
    // it is XML a parser reads to the end; it declares the accessible-file
    // identifier, with the description of its schema an archival file needs
    QXmlStreamReader xml(xmp);
    const QString ua = QStringLiteral("http://www.aiim.org/pdfua/ns/id/");
    const QString schemaNs = QStringLiteral("http://www.aiim.org/pdfa/ns/schema#");
    QString uaPart, schemaUri, schemaPrefix, creator;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.namespaceUri() == ua && xml.name() == QLatin1String("part"))
            uaPart = xml.readElementText();
        else if (xml.namespaceUri() == schemaNs && xml.name() == QLatin1String("namespaceURI"))
            schemaUri = xml.readElementText();
        else if (xml.namespaceUri() == schemaNs && xml.name() == QLatin1String("prefix"))
            schemaPrefix = xml.readElementText();
        else if (xml.qualifiedName() == QLatin1String("dc:creator"))
            creator = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
    }
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString()) << "\n" << qPrintable(xmp);
    EXPECT_EQ(uaPart, QStringLiteral("1"));
    EXPECT_EQ(schemaUri, ua);
    EXPECT_EQ(schemaPrefix, QStringLiteral("pdfuaid"));
    EXPECT_EQ(creator, QStringLiteral("AYŞE KAYA"));
    const QJsonObject info = objects->info();
    EXPECT_EQ(tag(QStringLiteral("dc:title")), str(info.value(QStringLiteral("/Title"))));
    EXPECT_EQ(tag(QStringLiteral("dc:title")), QStringLiteral("AYŞE KAYA - CV"));
    EXPECT_EQ(tag(QStringLiteral("dc:creator")), str(info.value(QStringLiteral("/Author"))));
    EXPECT_EQ(tag(QStringLiteral("xmp:CreatorTool")), str(info.value(QStringLiteral("/Creator"))));
    EXPECT_EQ(tag(QStringLiteral("pdf:Producer")), str(info.value(QStringLiteral("/Producer"))));
    for (const auto& [xmpKey, infoKey] : {std::pair{"xmp:CreateDate", "/CreationDate"}, std::pair{"xmp:ModifyDate", "/ModDate"}}) {
        const QDateTime fromXmp = QDateTime::fromString(tag(QLatin1String(xmpKey)), Qt::ISODate);
        const QDateTime fromInfo =
            QDateTime::fromString(str(info.value(QLatin1String(infoKey))).mid(2, 14) + u'Z', QStringLiteral("yyyyMMddHHmmsst"));
        EXPECT_TRUE(fromXmp.isValid()) << xmpKey;
        EXPECT_EQ(fromXmp.toSecsSinceEpoch(), fromInfo.toSecsSinceEpoch()) << xmpKey;
    }

    // an sRGB output intent with a real ICC profile
    const QJsonArray intents = catalog.value(QStringLiteral("/OutputIntents")).toArray();
    ASSERT_EQ(intents.size(), 1);
    const QJsonObject intent = intents.at(0).toObject();
    EXPECT_EQ(intent.value(QStringLiteral("/S")).toString(), QStringLiteral("/GTS_PDFA1"));
    const QJsonValue profileRef = intent.value(QStringLiteral("/DestOutputProfile"));
    EXPECT_EQ(objects->dict(profileRef).value(QStringLiteral("/N")).toInt(), 3);
    const QByteArray icc = objects->streamData(profileRef);
    ASSERT_GE(icc.size(), 128);
    EXPECT_EQ(icc.mid(36, 4), QByteArray("acsp"));
    EXPECT_EQ(icc.mid(16, 4), QByteArray("RGB "));
    EXPECT_EQ(qFromBigEndian<quint32>(icc.constData()), quint32(icc.size()));

    // every object: fonts embedded, annotations printed and described,
    // nothing PDF/A forbids
    int fonts = 0, annotations = 0;
    for (const QJsonObject& o : objects->dictionaries()) {
        const QString type = o.value(QStringLiteral("/Type")).toString();
        const QString subtype = o.value(QStringLiteral("/Subtype")).toString();
        if (type == QLatin1String("/FontDescriptor")) {
            ++fonts;
            EXPECT_TRUE(o.contains(QStringLiteral("/FontFile2")) || o.contains(QStringLiteral("/FontFile3")));
        }
        if (subtype == QLatin1String("/CIDFontType2")) {
            EXPECT_EQ(o.value(QStringLiteral("/CIDToGIDMap")).toString(), QStringLiteral("/Identity"));
        }
        if (type == QLatin1String("/Annot")) {
            ++annotations;
            const int flags = o.value(QStringLiteral("/F")).toInt();
            EXPECT_EQ(flags & 4, 4);  // printed
            EXPECT_EQ(flags & 3, 0);  // neither invisible nor hidden
            EXPECT_FALSE(str(o.value(QStringLiteral("/Contents"))).isEmpty());
        }
        EXPECT_FALSE(o.value(QStringLiteral("/Interpolate")).toBool());
        for (const char* banned : {"/JS", "/JavaScript", "/Encrypt", "/AA", "/TR", "/Alternates", "/OPI"})
            EXPECT_FALSE(o.contains(QLatin1String(banned))) << banned;
        const QJsonValue filter = o.value(QStringLiteral("/Filter"));
        EXPECT_NE(filter.toString(), QStringLiteral("/LZWDecode"));
    }
    EXPECT_GE(fonts, 2);
    EXPECT_GE(annotations, 1);
}

// SVG level pictures stay vectors (no picture of them in the file) and look
// as the sheet painter draws them; JPEG photos that need no cropping go in
// byte for byte.
TEST(PdfPictures, SvgAsVectorsJpegAsItIs)
{
    TestDir dir;
    copyLevelPictures();
    QImage photo(360, 360, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(photo.save(&buffer, "JPEG", 85));
    }
    QFile f(QStringLiteral("img/photo.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpeg);
    f.close();
    FixtureData d = typicalPerson(1);
    d.clear(QStringLiteral("Personel"));
    d.add(QStringLiteral("Personel"), {{"ad", QStringLiteral("AYŞE KAYA")}, {"resim", "img\\photo.jpg"}});
    CvOptions o;
    o.imageFormat = ImageFormat::Svg;
    o.sideTextColor = QColor(250, 200, 0);
    const DisplayList list = render(1, d, o);
    writePdf(list, QStringLiteral("cv.pdf"));
    const QByteArray pdf = readAll(QStringLiteral("cv.pdf"));
    EXPECT_TRUE(pdf.contains(jpeg));

    TOOL_OR_SKIP(images, "pdfimages", {QStringLiteral("-list"), QStringLiteral("cv.pdf")});
    const QList<QByteArray> rows = imageRows(images);
    ASSERT_EQ(rows.size(), 1) << images.constData(); // the photo only
    EXPECT_TRUE(rows.first().contains("jpeg")) << rows.first().constData();

    // the page as Poppler draws it, against the sheet painter's picture,
    // inside every level picture
    TOOL_OR_SKIP(ppmOutput, "pdftoppm", {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"), QStringLiteral("1"),
                                   QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
                                   QStringLiteral("-singlefile"), QStringLiteral("cv.pdf"), QStringLiteral("page")});
    Q_UNUSED(ppmOutput);
    const QImage fromPdf(QStringLiteral("page.png"));
    const QImage painted = renderSheetImage(list, 0, 96);
    ASSERT_FALSE(fromPdf.isNull());
    int pictures = 0;
    for (const DisplayItem& it : list.sheets[0].items) {
        if (it.kind != ItemKind::Picture || !it.imagePath.endsWith(QLatin1String(".svg")))
            continue;
        ++pictures;
        const QRect r = it.imageRect.toAlignedRect().intersected(fromPdf.rect());
        int tinted = 0, differ = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor a = fromPdf.pixelColor(x, y);
                const QColor b = painted.pixelColor(x, y);
                if (qAbs(a.red() - 250) < 30 && qAbs(a.green() - 200) < 30 && a.blue() < 60)
                    ++tinted;
                if (qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 120)
                    ++differ;
            }
        EXPECT_GT(tinted, r.width() * r.height() / 10) << qPrintable(it.imagePath);
        EXPECT_LT(differ, r.width() * r.height() / 10) << qPrintable(it.imagePath);
    }
    EXPECT_GE(pictures, 6);
}

// Text whose glyphs cannot be read back one by one through the fonts' maps
// (a character the font lacks, drawn from another font; a no-break space
// that shares the space's glyph) still extracts as it was written, and
// stays inside the structure tree.
TEST(PdfText, TextTheGlyphsCannotSayExtractsAsWritten)
{
    TestDir dir;
    const QString cases[] = {
        QStringLiteral("Düzey ★★★ İyi"),
        QStringLiteral("12\u00A0345 678"),
        QStringLiteral("1 2\u00A03"),
    };
    QVector<DisplayItem> items;
    double y = 60;
    for (const QString& text : cases) {
        items.append(memoItem(text, ItemRole::Content, QPointF(60, y)));
        y += 40;
    }
    writePdf(a4(items), QStringLiteral("cv.pdf"));
    TOOL_OR_SKIP(raw, "pdftotext", {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                    QStringLiteral("cv.pdf"), QStringLiteral("-")});
    const QStringList lines = QString::fromUtf8(raw).split(u'\n');
    for (const QString& text : cases)
        EXPECT_TRUE(lines.contains(text)) << qPrintable(text) << " in " << raw.constData();
    // the tagged content says the text itself, for readers that go by the tree
    const auto objects = Objects::read(QStringLiteral("cv.pdf"));
    ASSERT_TRUE(objects);
    const QJsonObject page = objects->dict(
        objects->dict(objects->catalog().value(QStringLiteral("/Pages"))).value(QStringLiteral("/Kids")).toArray().at(0));
    const QByteArray content = objects->streamData(page.value(QStringLiteral("/Contents")));
    for (const QString& text : cases) {
        QByteArray utf16 = "<FEFF";
        for (const QChar c : text)
            utf16 += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
        EXPECT_TRUE(content.contains("/ActualText " + utf16 + '>')) << qPrintable(text);
    }
}

// A PNG photo goes in with its own compressed pixels (row filters and all)
// and shows what the sheet painter shows.
TEST(PdfPictures, PngPhotoAsItIs)
{
    TestDir dir;
    QDir().mkpath(QStringLiteral("img"));
    QImage photo(240, 300, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x, y * 255 / 300, (x + y) / 3)); // smooth: a pixel of offset changes little
    ASSERT_TRUE(photo.save(QStringLiteral("img/photo.png"), "PNG"));
    const QByteArray file = readAll(QStringLiteral("img/photo.png"));
    const qsizetype idat = file.indexOf("IDAT");
    ASSERT_GT(idat, 0);
    const QByteArray pixels = file.mid(idat + 4, 64); // the start of the compressed pixels

    const DisplayList list = a4({pictureItem(QStringLiteral("img/photo.png"), QRectF(100, 100, 240, 300), {},
                                             ItemRole::Photo)});
    writePdf(list, QStringLiteral("cv.pdf"));
    EXPECT_TRUE(readAll(QStringLiteral("cv.pdf")).contains(pixels));

    TOOL_OR_SKIP(ppmOutput, "pdftoppm", {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), QStringLiteral("cv.pdf"), QStringLiteral("page")});
    Q_UNUSED(ppmOutput);
    const QImage fromPdf(QStringLiteral("page.png"));
    const QImage painted = renderSheetImage(list, 0, 96);
    ASSERT_FALSE(fromPdf.isNull());
    int differ = 0;
    const QRect r(104, 104, 232, 292); // inside the edges, where both resample alike
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor a = fromPdf.pixelColor(x, y);
            const QColor b = painted.pixelColor(x, y);
            if (qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 60)
                ++differ;
        }
    EXPECT_LT(differ, r.width() * r.height() / 50);
}

// A portrait photo keeps its shape in every template: it covers its frame,
// centred, and the PDF holds only the pixels that show, no finer than
// 300 dpi and as wide for their width as for their height.
class PdfPhoto : public testing::TestWithParam<int> {};

TEST_P(PdfPhoto, PortraitCroppedToItsFrame)
{
    TestDir dir;
    copyLevelPictures();
    QImage photo(600, 800, QImage::Format_RGB32);
    photo.fill(Qt::white);
    ASSERT_TRUE(photo.save(QStringLiteral("img/photo.png"), "PNG"));
    const DisplayList list = render(GetParam(), typicalPerson(1));

    const DisplayItem* item = nullptr;
    for (const DisplayItem& it : list.sheets.first().items)
        if (it.role == ItemRole::Photo)
            item = &it;
    ASSERT_TRUE(item);
    EXPECT_NEAR(item->imageRect.width() / item->imageRect.height(), 600.0 / 800.0, 1e-3);
    EXPECT_NEAR(item->imageRect.center().x(), item->rect.center().x(), 0.01);
    EXPECT_NEAR(item->imageRect.center().y(), item->rect.center().y(), 0.01);
    EXPECT_NEAR(item->imageRect.width(), item->rect.width(), 0.01); // covers the frame's width
    EXPECT_EQ(item->clip, item->rect);

    writePdf(list, QStringLiteral("cv.pdf"));
    TOOL_OR_SKIP(images, "pdfimages", {QStringLiteral("-list"), QStringLiteral("cv.pdf")});
    const QList<QByteArray> rows = imageRows(images);
    QList<QByteArray> photoRow; // the tallest
    for (const QByteArray& row : rows) {
        const QList<QByteArray> f = row.simplified().split(' ');
        if (f.value(4).toInt() > photoRow.value(4).toInt())
            photoRow = f;
    }
    ASSERT_FALSE(photoRow.isEmpty()) << images.constData();
    const int w = photoRow.value(3).toInt();
    const int h = photoRow.value(4).toInt();
    const double frame = item->rect.width() / item->rect.height();
    EXPECT_NEAR(double(w) / h, frame, 0.01) << images.constData();
    EXPECT_NEAR(photoRow.value(12).toDouble(), photoRow.value(13).toDouble(), 1.0) << images.constData();
    EXPECT_LE(photoRow.value(12).toDouble(), 301.0) << images.constData();
}

INSTANTIATE_TEST_SUITE_P(Templates, PdfPhoto, testing::Values(1, 2, 3, 4, 5));

// What a description draws beside its glyphs (underlines and strike-outs of
// plain text, of links, of pieces whose sequence is closed early) is an
// artifact, and a paragraph left empty makes no element.
TEST(PdfContent, RulesAreArtifactsAndEmptyParagraphsAreLeftOut)
{
    TestDir dir;
    auto doc = std::make_shared<QTextDocument>();
    doc->documentLayout()->setPaintDevice(measureDevice());
    doc->setDefaultFont(makeFont(QStringLiteral("Arial"), 10, false));
    doc->setTextWidth(400);
    QTextCursor c(doc.get());
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);
    c.insertText(QStringLiteral("Altı çizili"), underlined);
    c.insertText(QStringLiteral(" ve "), QTextCharFormat());
    QTextCharFormat link = underlined;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://ornek.org"));
    c.insertText(QStringLiteral("ornek.org"), link);
    c.insertBlock();
    c.insertBlock(); // an empty paragraph
    QTextCharFormat struck;
    struck.setFontStrikeOut(true);
    c.insertText(QStringLiteral("12\u00A0345 üstü çizili ★"), struck); // glyphs that cannot say their text
    doc->documentLayout()->documentSize();

    DisplayItem rich;
    rich.kind = ItemKind::RichText;
    rich.rect = QRectF(60, 60, 420, 200);
    rich.clip = rich.rect;
    rich.document = doc;
    rich.textColor = Qt::black;
    DisplayItem empty = rich; // a description with nothing in it
    empty.rect = QRectF(60, 300, 420, 40);
    empty.clip = empty.rect;
    auto nothing = std::make_shared<QTextDocument>();
    nothing->documentLayout()->setPaintDevice(measureDevice());
    nothing->documentLayout()->documentSize();
    empty.document = nothing;
    DisplayItem blankMemo = memoItem(QStringLiteral(" "), ItemRole::Content, QPointF(60, 400));
    writePdf(a4({rich, empty, blankMemo}), QStringLiteral("cv.pdf"));

    const auto objects = Objects::read(QStringLiteral("cv.pdf"));
    if (!objects)
        GTEST_SKIP() << "qpdf is not installed";
    const QByteArray content = objects->streamData(
        objects->dict(objects->dict(objects->catalog().value(QStringLiteral("/Pages"))).value(QStringLiteral("/Kids")).toArray().at(0))
            .value(QStringLiteral("/Contents")));
    EXPECT_EQ(untaggedPainting(content), QStringList()) << content.constData();
    EXPECT_GE(content.count("re f"), 3) << content.constData(); // the rules are drawn
    EXPECT_EQ(emptyElements(objects->dictionaries()), QStringList());

    TOOL_OR_SKIP(structText, "pdfinfo", {QStringLiteral("-struct-text"), QStringLiteral("cv.pdf")});
    QStringList shape;
    for (const Node& n : structure(structText))
        shape << n.type + (n.text.isEmpty() ? QString() : u' ' + n.text.simplified());
    EXPECT_EQ(shape, (QStringList{QStringLiteral("Document"), QStringLiteral("P Altı çizili ve"),
                                  QStringLiteral("Link ornek.org"), QStringLiteral("P 12 345 üstü çizili ★")})) // simplified: the no-break space too
        << structText.constData();
}

// A character the text's font lacks is drawn from an installed font that
// has it, embedded as a subset like the others; one no font has is left
// blank, never drawn as glyph 0, and its text is kept. Either way the text
// extracts as written.
TEST(PdfText, MissingGlyphsAreNeverNotdef)
{
    TestDir dir;
    const QString cases[] = {
        QStringLiteral("Satranç \u2654 şahı"),         // in DejaVu Sans, not in Liberation Sans
        QStringLiteral("Ek-B \U00020000 karakteri"),  // in no font Debian installs here
        QStringLiteral("\U00020000"),                 // nothing else on its line
    };
    QVector<DisplayItem> items;
    double y = 60;
    for (const QString& text : cases) {
        items.append(memoItem(text, ItemRole::Content, QPointF(60, y)));
        y += 40;
    }
    writePdf(a4(items), QStringLiteral("cv.pdf"));
    const auto objects = Objects::read(QStringLiteral("cv.pdf"));
    if (!objects)
        GTEST_SKIP() << "qpdf is not installed";
    const QByteArray content = objects->streamData(
        objects->dict(objects->dict(objects->catalog().value(QStringLiteral("/Pages"))).value(QStringLiteral("/Kids")).toArray().at(0))
            .value(QStringLiteral("/Contents")));
    const QStringList codes = glyphCodes(content);
    EXPECT_GT(codes.size(), 20);
    EXPECT_FALSE(codes.contains(QStringLiteral("0000"))) << content.constData();

    TOOL_OR_SKIP(raw, "pdftotext", {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                    QStringLiteral("cv.pdf"), QStringLiteral("-")});
    const QStringList lines = QString::fromUtf8(raw).split(u'\n');
    for (const QString& text : cases)
        EXPECT_TRUE(lines.contains(text)) << qPrintable(text) << " in " << raw.constData();

    // the king comes from a font of its own, embedded as a subset
    TOOL_OR_SKIP(fonts, "pdffonts", {QStringLiteral("cv.pdf")});
    static const QRegularExpression subset(QStringLiteral("^[A-Z]{6}\\+\\S+ +CID TrueType +Identity-H +yes yes yes "));
    int count = 0;
    for (const QByteArray& row : fonts.split('\n').mid(2)) {
        if (row.trimmed().isEmpty())
            continue;
        ++count;
        EXPECT_TRUE(subset.match(QString::fromLatin1(row)).hasMatch()) << row.constData();
    }
    EXPECT_GE(count, 2) << fonts.constData();
}

// A web site or e-mail address with a host in Turkish letters is a link
// like any other, its host in the IDNA form readers' programs open.
TEST(PdfLinks, InternationalDomainNamesAreLinks)
{
    TestDir dir;
    QVector<DisplayItem> items;
    double y = 60;
    for (const QString& text : {QStringLiteral("www.örnek.com.tr"), QStringLiteral("ayse@şirket.com.tr")}) {
        DisplayItem it = memoItem(text, ItemRole::Contact, QPointF(60, y));
        linkRuns(it.runs, text, it.fontFamily, it.fontPointSize);
        items.append(it);
        y += 40;
    }
    writePdf(a4(items), QStringLiteral("cv.pdf"));
    const auto objects = Objects::read(QStringLiteral("cv.pdf"));
    if (!objects)
        GTEST_SKIP() << "qpdf is not installed";
    QStringList uris;
    for (const QJsonObject& o : objects->dictionaries())
        if (o.value(QStringLiteral("/Subtype")).toString() == QLatin1String("/Link"))
            uris << str(o.value(QStringLiteral("/A")).toObject().value(QStringLiteral("/URI")));
    uris.sort();
    EXPECT_EQ(uris, (QStringList{QStringLiteral("https://www.xn--rnek-4qa.com.tr"),
                                 QStringLiteral("mailto:ayse@xn--irket-idb.com.tr")}));
}
