// The DOCX of real CVs as the people who open one meet it: parsers read
// every word in the PDF's order, a word processor shows it on the same
// pages as our PDF, and an edit flows.

#include "cvdatabase.h"
#include "cvfixture.h"
#include "docxtools.h"
#include "render/docxwriter.h"
#include "render/layout.h"
#include "render/loader.h"
#include "render/preparation.h"
#include "render/writers.h"
#include "testdir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

using namespace sorelta::render;
using namespace docxtest;

namespace {

DisplayList render(int number, const FixtureData& person)
{
    auto t = loadBuiltinTemplate(number);
    prepareTemplate(*t, number, CvOptions(), person);
    return layoutTemplate(*t, person);
}

QStringList texts(const DisplayList& list, ItemRole role)
{
    QStringList out;
    for (const Sheet& s : list.sheets)
        for (const DisplayItem& it : s.items)
            if (it.role == role && !it.runs.isEmpty())
                out << it.text.simplified();
    return out;
}

// The words of the PDF's structure tree in its order, without the list
// markers (a word processor numbers its lists itself).
QStringList structureWords(const QByteArray& structText)
{
    QString text;
    QVector<QPair<int, QString>> open; // depth, element
    static const QRegularExpression element(QStringLiteral("^( *)([A-Za-z0-9]+)(?: \\((?:block|inline)\\))?:?$"));
    for (const QString& line : QString::fromUtf8(structText).split(u'\n')) {
        const int depth = int(line.size() - line.trimmed().size());
        const QString t = line.trimmed();
        if (t.startsWith(u'"')) {
            bool label = false;
            for (const auto& e : open)
                label = label || (e.first < depth && e.second == QLatin1String("Lbl"));
            if (!label)
                text += u' ' + t.mid(1, t.size() - 2);
        } else if (const auto m = element.match(line); m.hasMatch()) {
            while (!open.isEmpty() && open.last().first >= depth)
                open.removeLast();
            open.append({depth, m.captured(2)});
        }
    }
    return words(text);
}

// Where two word lists part, with the words around; empty when equal.
std::string firstDifference(const QStringList& got, const QStringList& expected)
{
    for (int i = 0; i <= qMin(got.size(), expected.size()); ++i) {
        if (i < got.size() && i < expected.size() && got[i] == expected[i])
            continue;
        if (i == got.size() && i == expected.size())
            return {};
        const int from = qMax(0, i - 6);
        return QStringLiteral("word %1 of %2:\n  read:     %3\n  expected: %4")
            .arg(i)
            .arg(expected.size())
            .arg(got.mid(from, 16).join(u' '), expected.mid(from, 16).join(u' '))
            .toStdString();
    }
    return {};
}

// The words of the PDF's pages in the order its content draws them, as a
// parser reading text items does.
QStringList contentWords(const QString& pdf, bool* ok)
{
    return words(QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}, ok)));
}

// The contact lines are read before the first section title.
void expectContactBeforeTitles(const QStringList& read, const DisplayList& list)
{
    const QStringList titles = texts(list, ItemRole::Title);
    ASSERT_FALSE(titles.isEmpty());
    const QString before = read.mid(0, read.indexOf(words(titles.first()).first())).join(u' ');
    for (const QString& contact : texts(list, ItemRole::Contact))
        EXPECT_TRUE(before.contains(words(contact).join(u' '))) << qPrintable(contact);
}

// pandoc's reading: every string of its document tree in order, pictures'
// descriptions left out.
void pandocText(const QJsonValue& v, QString& out)
{
    if (v.isArray()) {
        for (const QJsonValue& e : v.toArray())
            pandocText(e, out);
        return;
    }
    if (!v.isObject())
        return;
    const QJsonObject o = v.toObject();
    const QString t = o.value(QLatin1String("t")).toString();
    if (t == QLatin1String("Str")) {
        out += o.value(QLatin1String("c")).toString();
    } else if (t == QLatin1String("Space") || t == QLatin1String("SoftBreak") || t == QLatin1String("LineBreak")) {
        out += u' ';
    } else if (t != QLatin1String("Image")) {
        pandocText(o.value(QLatin1String("c")), out);
        pandocText(o.value(QLatin1String("blocks")), out);
        // blocks end words; inline markup (bold, a link) does not
        static const QStringList inlines = {QStringLiteral("Emph"),      QStringLiteral("Strong"),
                                            QStringLiteral("Underline"), QStringLiteral("Strikeout"),
                                            QStringLiteral("Link"),      QStringLiteral("Span"),
                                            QStringLiteral("SmallCaps"), QStringLiteral("Superscript"),
                                            QStringLiteral("Subscript"), QStringLiteral("Quoted")};
        if (!inlines.contains(t))
            out += u' ';
    }
}

// python-docx's reading: the body's paragraphs and the paragraphs of its
// tables' cells in document order, each as [style name, text].
const char* kPythonDocx = R"(
import json, sys, docx
from docx.table import Table
from docx.text.paragraph import Paragraph
d = docx.Document(sys.argv[1])
out = []
def walk(element, parent):
    for child in element.iterchildren():
        tag = child.tag.split('}')[1]
        if tag == 'p':
            p = Paragraph(child, parent)
            out.append([p.style.name if p.style is not None else '', p.text])
        elif tag == 'tbl':
            for row in Table(child, parent).rows:
                for cell in row.cells:
                    walk(cell._tc, cell)
walk(d.element.body, d)
print(json.dumps(out))
)";

// The words pandoc reads from a DOCX; `ok` false when it could not.
QStringList pandocWords(const QString& docx, bool* ok)
{
    const QByteArray json = run(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("docx"), QStringLiteral("-t"),
                                                          QStringLiteral("json"), docx},
                                ok);
    QString read;
    pandocText(QJsonDocument::fromJson(json).object().value(QLatin1String("blocks")), read);
    return words(read);
}

} // namespace

// Every template with the typical and the long person: pandoc and
// python-docx read every word of the PDF in the order its pages draw them,
// the contact lines before the first title; no text box holds text; the name is a Heading 1 and the section
// titles are the Heading 2s, in order.
class DocxReading : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(DocxReading, ParsersReadThePdfsWordsInItsOrder)
{
    TestDir dir;
    copyLevelPictures();
    writeFixturePhoto(QStringLiteral("img/photo.png"));
    const auto [number, longTexts] = GetParam();
    const DisplayList list = render(number, longTexts ? longPerson() : typicalPerson(4));
    writePdf(list, QStringLiteral("cv.pdf"));
    writeDocx(list, QStringLiteral("cv.docx"));

    bool ok = false;
    const QStringList expected = contentWords(QStringLiteral("cv.pdf"), &ok);
    if (!ok)
        GTEST_SKIP() << "Poppler is not installed";
    ASSERT_GT(expected.size(), longTexts ? 3000 : 500);
    // the structure tree holds the same words (it keeps a section that goes
    // on onto the next sheet together, where the pages and the DOCX, sheet
    // by sheet, have the other column first)
    QStringList structure = structureWords(run(QStringLiteral("pdfinfo"), {QStringLiteral("-struct-text"), QStringLiteral("cv.pdf")}, &ok));
    QStringList content = expected;
    structure.sort();
    content.sort();
    EXPECT_EQ(structure, content);

    QFile f(QStringLiteral("cv.docx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto parts = unzip(f.readAll());
    const QString document = QString::fromUtf8(parts[QStringLiteral("word/document.xml")]);
    EXPECT_FALSE(document.contains(QStringLiteral("txbx")));
    for (auto p = parts.cbegin(); p != parts.cend(); ++p)
        if (p.key().contains(QLatin1String("header")) || p.key().contains(QLatin1String("footer"))) {
            EXPECT_FALSE(p.value().contains("<w:t")) << qPrintable(p.key());
        }

    const QStringList read = pandocWords(QStringLiteral("cv.docx"), &ok);
    ASSERT_TRUE(ok) << "pandoc failed";
    EXPECT_EQ(firstDifference(read, expected), "") << "pandoc";
    expectContactBeforeTitles(read, list);

    // one style per role, each defined once; the name's has the template's
    // font size and colour
    const QString styles = QString::fromUtf8(parts[QStringLiteral("word/styles.xml")]);
    for (const char* id : {"Normal", "Heading1", "Heading2", "Meslek", "GirisBasligi", "Yer", "Aciklama", "YanMetin", "Tarih"})
        EXPECT_EQ(styles.count(QStringLiteral("w:styleId=\"%1\"").arg(QLatin1String(id))), 1) << id;
    const qsizetype h1 = styles.indexOf(QStringLiteral("w:styleId=\"Heading1\""));
    const QString heading1Style = styles.mid(h1, styles.indexOf(QStringLiteral("</w:style>"), h1) - h1);
    for (const Sheet& sh : list.sheets)
        for (const DisplayItem& it : sh.items)
            if (it.role == ItemRole::Name) {
                EXPECT_TRUE(heading1Style.contains(
                    QStringLiteral("<w:sz w:val=\"%1\"/>").arg(qRound(it.fontPointSize * 2))))
                    << qPrintable(heading1Style);
                EXPECT_TRUE(heading1Style.contains(QStringLiteral("<w:color w:val=\"%1\"/>").arg(colorName(it.textColor).mid(1))))
                    << qPrintable(heading1Style);
            }

    QFile script(QStringLiteral("read.py"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(kPythonDocx);
    script.close();
    const QByteArray paragraphs = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("read.py"), QStringLiteral("cv.docx")}, &ok);
    ASSERT_TRUE(ok) << "python-docx: " << paragraphs.constData();
    QString body;
    QStringList heading1, heading2;
    for (const QJsonValue& p : QJsonDocument::fromJson(paragraphs).array()) {
        const QString style = p.toArray().at(0).toString();
        const QString text = p.toArray().at(1).toString();
        body += u' ' + text;
        if (style == QLatin1String("Heading 1"))
            heading1 << text.simplified();
        else if (style == QLatin1String("Heading 2"))
            heading2 << text.simplified();
    }
    EXPECT_EQ(firstDifference(words(body), expected), "") << "python-docx";
    EXPECT_EQ(heading1, texts(list, ItemRole::Name));
    EXPECT_EQ(heading2, texts(list, ItemRole::Title));
    EXPECT_GE(heading2.size(), 5);
}

INSTANTIATE_TEST_SUITE_P(Templates, DocxReading,
                         testing::Combine(testing::Range(1, 6), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return "Template" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "Long" : "Typical");
                         });

// The DOCX takes its order from the display list as the PDF does: with
// the personal block moved up behind the name, both read it there.
TEST(DocxReading, FollowsTheDisplayListsOrder)
{
    TestDir dir;
    copyLevelPictures();
    writeFixturePhoto(QStringLiteral("img/photo.png"));
    DisplayList list = render(1, typicalPerson(4));
    QVector<DisplayItem>& items = list.sheets[0].items;
    const auto name = std::find_if(items.begin(), items.end(), [](const DisplayItem& it) { return it.role == ItemRole::Name; });
    const auto personal = std::find_if(items.begin(), items.end(), [](const DisplayItem& it) {
        return it.kind == ItemKind::Memo && it.text.startsWith(QLatin1String("Adres"));
    });
    ASSERT_NE(name, items.end());
    ASSERT_NE(personal, items.end());
    ASSERT_GT(personal, name + 1);
    const QString nameText = name->text.simplified();
    const DisplayItem moved = *personal;
    items.erase(personal);
    items.insert(std::find_if(items.begin(), items.end(), [](const DisplayItem& it) { return it.role == ItemRole::Name; }) + 1,
                 moved);
    writePdf(list, QStringLiteral("cv.pdf"));
    writeDocx(list, QStringLiteral("cv.docx"));

    bool ok = false;
    const QStringList expected = contentWords(QStringLiteral("cv.pdf"), &ok);
    if (!ok)
        GTEST_SKIP() << "Poppler is not installed";
    const QStringList read = pandocWords(QStringLiteral("cv.docx"), &ok);
    ASSERT_TRUE(ok) << "pandoc failed";
    EXPECT_EQ(firstDifference(read, expected), "");
    // the block is read right after the name
    const QStringList head = words(nameText + u' ' + moved.text);
    EXPECT_EQ(read.mid(0, head.size()), head);
}

// Opened in LibreOffice, the DOCX of every template and both people has
// as many pages as our PDF, at least 95% of the PDF's words on the same
// page, every word somewhere, and no word over another.
TEST(DocxPages, LibreOfficeShowsThePdfsPages)
{
    TestDir dir;
    copyLevelPictures();
    writeFixturePhoto(QStringLiteral("img/photo.png"));
    QDir().mkdir(QStringLiteral("lo"));
    QStringList docs, names;
    for (int n = 1; n <= 5; ++n)
        for (const bool longTexts : {false, true}) {
            const QString name = QStringLiteral("cv%1%2").arg(n).arg(longTexts ? QStringLiteral("long") : QStringLiteral("typical"));
            const DisplayList list = render(n, longTexts ? longPerson() : typicalPerson(4));
            writeDocx(list, QStringLiteral("lo/%1.docx").arg(name));
            writePdf(list, name + QStringLiteral(".pdf"));
            docs << QStringLiteral("lo/%1.docx").arg(name);
            names << name;
        }
    if (!libreOfficePdf(docs, dir.filePath(QStringLiteral("lo")), dir.filePath(QStringLiteral("profile"))))
        GTEST_SKIP() << "LibreOffice is not installed";
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString converted = QStringLiteral("lo/%1.pdf").arg(name);
        ASSERT_TRUE(QFile::exists(converted));
        const PdfWords ours = readWords(name + QStringLiteral(".pdf"));
        const PdfWords theirs = readWords(converted);
        ASSERT_GT(ours.words.size(), 500);
        EXPECT_EQ(theirs.pages.size(), ours.pages.size());
        QHash<QPair<int, QString>, int> onPage;
        QHash<QString, int> anywhere;
        for (const PlacedWord& w : theirs.words) {
            ++onPage[{w.page, w.text}];
            ++anywhere[w.text];
        }
        int same = 0, missing = 0;
        QStringList lost;
        for (const PlacedWord& w : ours.words) {
            if (onPage[{w.page, w.text}]-- > 0)
                ++same;
            if (anywhere[w.text]-- <= 0) {
                ++missing;
                if (lost.size() < 20)
                    lost << w.text;
            }
        }
        std::printf("%s: %d pages (ours %d), %d of %d words on their page (%.1f%%), %d missing\n", qPrintable(name),
                    int(theirs.pages.size()), int(ours.pages.size()), same, int(ours.words.size()),
                    100.0 * same / ours.words.size(), missing);
        EXPECT_GE(same, 0.95 * ours.words.size());
        EXPECT_EQ(missing, 0) << lost.join(u' ').toStdString();
        EXPECT_EQ(overlaps(theirs), QStringList());
    }
}

// Ten lines added to a job description in the word processor push what
// follows down and on to the next page; nothing is lost or covered.
TEST(DocxPages, AnEditFlowsOnToTheNextPage)
{
    TestDir dir;
    copyLevelPictures();
    writeFixturePhoto(QStringLiteral("img/photo.png"));
    const DisplayList list = render(1, typicalPerson(4));
    QDir().mkdir(QStringLiteral("lo"));
    writeDocx(list, QStringLiteral("lo/cv.docx"));

    // the edit: twenty one-line paragraphs after the first description's first
    // (more than the room left at the foot of the first page)
    QFile f(QStringLiteral("lo/cv.docx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    auto parts = unzip(f.readAll());
    QString document = QString::fromUtf8(parts[QStringLiteral("word/document.xml")]);
    const qsizetype description = document.indexOf(QStringLiteral("<w:pStyle w:val=\"Aciklama\"/>"));
    ASSERT_GE(description, 0);
    const qsizetype end = document.indexOf(QStringLiteral("</w:p>"), description) + 6;
    QString added;
    for (int i = 1; i <= 20; ++i)
        added += QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Aciklama\"/></w:pPr><w:r><w:t>Eklenen satır %1 "
                                "ekip</w:t></w:r></w:p>")
                     .arg(i);
    document.insert(end, added);
    parts[QStringLiteral("word/document.xml")] = document.toUtf8();
    ASSERT_TRUE(writeZip(QStringLiteral("lo/edited.docx"), parts));

    if (!libreOfficePdf({QStringLiteral("lo/cv.docx"), QStringLiteral("lo/edited.docx")}, dir.filePath(QStringLiteral("lo")),
                        dir.filePath(QStringLiteral("profile"))))
        GTEST_SKIP() << "LibreOffice is not installed";
    const PdfWords before = readWords(QStringLiteral("lo/cv.pdf"));
    const PdfWords after = readWords(QStringLiteral("lo/edited.pdf"));
    ASSERT_GT(before.words.size(), 500);
    EXPECT_EQ(after.words.size(), before.words.size() + 80);
    EXPECT_GT(after.pages.size(), before.pages.size() - 1);

    // the main column's last section title comes later by the added lines
    const DisplayItem* name = nullptr;
    QString lastTitle;
    for (const Sheet& s : list.sheets)
        for (const DisplayItem& it : s.items) {
            if (it.role == ItemRole::Name)
                name = &it;
            else if (name && it.role == ItemRole::Title && it.flow == name->flow)
                lastTitle = words(it.text).value(0);
        }
    ASSERT_FALSE(lastTitle.isEmpty());
    auto place = [&](const PdfWords& pdf) {
        double at = -1;
        for (const PlacedWord& w : pdf.words)
            if (w.text == lastTitle)
                at = qMax(at, w.page * pdf.pages.value(w.page).height() + w.box.top());
        return at;
    };
    ASSERT_GE(place(before), 0);
    EXPECT_GT(place(after) - place(before), 100.0) << qPrintable(lastTitle);
    EXPECT_EQ(overlaps(after), QStringList());
}
