/*
 * Packs a display list into a Word document held in memory. docx::buildBody turns the list into
 * body XML, styles, list kinds, header drawings and picture bytes; the functions here wrap those
 * in the package's parts (content types, relationships, styles, numbering, settings, headers, core
 * and app properties), and ZipWriter stores them. A header exists only when its drawings are
 * non-empty, and each one then needs four matching pieces: a content-type override, a
 * relationship, a reference in the section properties and its own part. writeDocx renders
 * everything first and only then hands the bytes to data::replaceFile.
 */
#include "render/docxwriter.h"

#include "data/savefile.h"
#include "render/output/docx/docxparts.h"
#include "render/writers.h"
#include "sorelta_version.h"

#include <QDateTime>
#include <zip.h>

namespace sorelta::render {

using docx::esc;

namespace {

// Twips are twentieths of a point, 1440 to the inch: 11906 × 16838 is 210 × 297 mm, and 567 / 1440
// × 25.4 ≈ 10.0 mm.
const char* kPageWidthTwips = "11906"; // A4
const char* kPageHeightTwips = "16838";
const char* kMarginTwips = "567";      // 10 mm

// Declared on both the document and the header roots, since body and header drawings use the w,
// wp, a, pic and wps prefixes; mc:Ignorable lets a reader that does not know wp14 skip those
// attributes.
const char* kNamespaces =
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
    "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
    "xmlns:wp14=\"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing\" mc:Ignorable=\"wp14\"";

const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* kRelTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Default entries type parts by extension, so pictures need no override of their own, but only
// parts named .png or .jpeg are covered. The two flags add header overrides only for header parts
// that renderDocx actually writes.
QString contentTypes(bool firstHeader, bool otherHeader)
{
    QString x = QString::fromLatin1(kXmlHead) +
                QStringLiteral(
                    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                    "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
                    "<Override PartName=\"/word/document.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                    "<Override PartName=\"/word/styles.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                    "<Override PartName=\"/word/settings.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
                    "<Override PartName=\"/word/numbering.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
                    "<Override PartName=\"/docProps/core.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
                    "<Override PartName=\"/docProps/app.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>");
    const QString header = QStringLiteral(
        "<Override PartName=\"/word/%1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>");
    // header1 is the first page's header and header2 the other pages', the same names renderDocx
    // gives the parts and relationships.
    if (firstHeader)
        x += header.arg(QStringLiteral("header1"));
    if (otherHeader)
        x += header.arg(QStringLiteral("header2"));
    return x + QStringLiteral("</Types>");
}

// The package's three fixed relationships: the main document, the core properties and the app
// properties.
const char* kPackageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
    "Target=\"docProps/core.xml\"/>"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" "
    "Target=\"docProps/app.xml\"/>"
    "</Relationships>";

// One style per role, each defined once with the template's look, so a
// user restyles every text of a role by changing its style. Normal's look
// is the document's default.
QString styles(const QVector<docx::Style>& all, const QString& language)
{
    // The first style supplies `normal`, so `all` must not be empty, and its run properties become
    // the document-wide defaults.
    const docx::Style& normal = all.first();
    QString x = QString::fromLatin1(kXmlHead) +
                QStringLiteral("<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                               "<w:docDefaults><w:rPrDefault>");
    QString defaults = docx::styleRunProperties(normal.look);
    // Puts the language inside the default run properties, just before their closing tag. This
    // relies on styleRunProperties() returning a string that ends in "</w:rPr>"; otherwise the
    // element lands in the wrong place.
    defaults.insert(defaults.size() - int(qstrlen("</w:rPr>")),
                    QStringLiteral("<w:lang w:val=\"%1\"/>").arg(esc(language)));
    x += defaults;
    x += QStringLiteral("</w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" "
                        "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
                        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
                        "<w:qFormat/></w:style>"
                        "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
                        "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/></w:style>");
    for (const docx::Style& s : all) {
        // Normal was already written above; writing it again would give two styles the same id.
        if (s.id == QLatin1String("Normal"))
            continue;
        // Heading styles (outlineLevel ≥ 0) are marked as not custom and every other style as
        // custom. The multi-argument arg() fills %3 with the id and %4 with the escaped name.
        x += QStringLiteral("<w:style w:type=\"%1\" w:customStyle=\"%2\" w:styleId=\"%3\"><w:name w:val=\"%4\"/>")
                 .arg(s.character ? QStringLiteral("character") : QStringLiteral("paragraph"))
                 .arg(s.outlineLevel >= 0 ? 0 : 1)
                 .arg(s.id, esc(s.name));
        if (s.character)
            x += QStringLiteral("<w:basedOn w:val=\"DefaultParagraphFont\"/>");
        else
            x += QStringLiteral("<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/>");
        if (s.outlineLevel >= 0)
            x += QStringLiteral("<w:uiPriority w:val=\"9\"/>");
        x += QStringLiteral("<w:qFormat/>");
        // keepNext keeps a heading on the page of the paragraph after it, and outlineLvl makes it
        // a heading for outline views.
        if (s.outlineLevel >= 0)
            x += QStringLiteral("<w:pPr><w:keepNext/><w:outlineLvl w:val=\"%1\"/></w:pPr>").arg(s.outlineLevel);
        // A style the body never used gets Normal's look instead of its own.
        x += docx::styleRunProperties(s.used ? s.look : normal.look) + QStringLiteral("</w:style>");
    }
    return x + QStringLiteral("</w:styles>");
}

// A bullet list and a numbered list, and one instance per list of the CV
// so each numbered list counts from one.
QString numbering(const QVector<docx::ListKind>& lists)
{
    // Defines two abstract lists: 0 is a bullet (• in Arial), 1 is decimal. "%1." is Word's
    // level-number placeholder; no arg() is applied to this string, so it stays literal.
    QString x = QString::fromLatin1(kXmlHead) +
                QStringLiteral("<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                               "<w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"singleLevel\"/>"
                               "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/>"
                               "<w:lvlText w:val=\"\u2022\"/><w:lvlJc w:val=\"left\"/>"
                               "<w:pPr><w:ind w:left=\"360\" w:hanging=\"180\"/></w:pPr>"
                               "<w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/></w:rPr></w:lvl></w:abstractNum>"
                               "<w:abstractNum w:abstractNumId=\"1\"><w:multiLevelType w:val=\"singleLevel\"/>"
                               "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
                               "<w:lvlText w:val=\"%1.\"/><w:lvlJc w:val=\"left\"/>"
                               "<w:pPr><w:ind w:left=\"360\" w:hanging=\"270\"/></w:pPr></w:lvl></w:abstractNum>");
    // Each list of the CV gets its own instance, numId = index + 1. For example, {Bullet, Decimal,
    // Decimal} gives numIds 1, 2 and 3 pointing at abstract lists 0, 1 and 1, so the two numbered
    // lists each restart at 1. The body must refer to list i as numId i + 1.
    for (int i = 0; i < lists.size(); ++i)
        x += QStringLiteral("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"%2\"/></w:num>")
                 .arg(i + 1)
                 .arg(lists[i] == docx::ListKind::Decimal ? 1 : 0);
    return x + QStringLiteral("</w:numbering>");
}

// The default tab stop is 708 twips (about 12.5 mm), and compatibility mode 15 asks Word to lay
// the file out with its current rules.
const char* kSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:defaultTabStop w:val=\"708\"/><w:compat><w:compatSetting w:name=\"compatibilityMode\" "
    "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat></w:settings>";

// The header is a single paragraph that carries the page-colour drawings. An exact 20-twip line
// and a 1-point font keep the paragraph itself close to zero height.
QString header(const QString& drawings)
{
    return QString::fromLatin1(kXmlHead) + QStringLiteral("<w:hdr ") + QString::fromLatin1(kNamespaces) +
           QStringLiteral("><w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" w:lineRule=\"exact\"/>"
                          "<w:rPr><w:sz w:val=\"2\"/></w:rPr></w:pPr>") +
           drawings + QStringLiteral("</w:p></w:hdr>");
}

// The moment the file says it was made: SOURCE_DATE_EPOCH when set (so the
// same list gives the same bytes), else now.
QString documentTime()
{
    bool ok = false;
    // toLongLong() clears `ok` for an unset, empty or non-numeric variable. A negative value is
    // ignored as well, so both cases fall back to the current UTC time, written in ISO 8601.
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    const QDateTime t = ok && epoch >= 0 ? QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC)
                                         : QDateTime::currentDateTimeUtc();
    return t.toString(Qt::ISODate);
}

// Builds the zip in memory.
class ZipWriter {
public:
    // zip_source_keep adds a reference to the buffer source, so it outlives the archive that
    // closes or discards it. That lets finish() read the finished bytes back from it, and the
    // destructor drops this extra reference.
    ZipWriter()
    {
        zip_error_init(&m_error);
        m_source = zip_source_buffer_create(nullptr, 0, 0, &m_error);
        if (!m_source)
            throw WriteError("DOCX: zip buffer could not be made");
        zip_source_keep(m_source);
        m_zip = zip_open_from_source(m_source, ZIP_TRUNCATE, &m_error);
        if (!m_zip) {
            zip_source_free(m_source);
            throw WriteError("DOCX: zip could not be opened");
        }
    }
    // m_zip is still set only when finish() did not close the archive; zip_discard then drops the
    // archive unwritten.
    ~ZipWriter()
    {
        if (m_zip)
            zip_discard(m_zip);
        zip_source_free(m_source);
        zip_error_fini(&m_error);
    }
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void add(const char* name, QByteArray bytes, bool compress = true)
    {
        // zip_source_buffer is given freep 0 and reads the bytes only at zip_close. The part
        // therefore lives in m_keep until then. Its data buffer stays where it is when the list
        // grows, so the pointer handed to libzip remains valid.
        m_keep.append(std::move(bytes));
        const QByteArray& b = m_keep.last();
        zip_source_t* s = zip_source_buffer(m_zip, b.constData(), zip_uint64_t(b.size()), 0);
        if (!s)
            throw WriteError(std::string("DOCX: ") + zip_strerror(m_zip));
        // ZIP_FL_OVERWRITE replaces an entry of the same name instead of failing. When the add
        // fails, the archive has not taken the source, so it is freed here.
        const zip_int64_t index = zip_file_add(m_zip, name, s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(s);
            throw WriteError(std::string("DOCX: ") + zip_strerror(m_zip));
        }
        // the fast level: the parts are small and mostly markup
        zip_set_file_compression(m_zip, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 1);
        // a fixed time, so the same CV gives the same bytes
        zip_file_set_mtime(m_zip, zip_uint64_t(index), 315532800 + 86400, 0);
    }

    // Call this once, after every add(). zip_close writes the archive into the buffer source;
    // clearing m_zip stops the destructor from discarding the closed archive. The bytes are then
    // read back whole: seek to the end for the size, back to the start, one read. A short read
    // throws.
    QByteArray finish()
    {
        if (zip_close(m_zip) < 0)
            throw WriteError(std::string("DOCX: ") + zip_strerror(m_zip));
        m_zip = nullptr;
        QByteArray out;
        if (zip_source_open(m_source) < 0)
            throw WriteError("DOCX: zip could not be read back");
        zip_source_seek(m_source, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(m_source);
        zip_source_seek(m_source, 0, SEEK_SET);
        out.resize(qsizetype(size));
        const zip_int64_t got = zip_source_read(m_source, out.data(), zip_uint64_t(size));
        zip_source_close(m_source);
        if (got != size)
            throw WriteError("DOCX: zip could not be read back");
        return out;
    }

private:
    zip_error_t m_error;
    zip_source_t* m_source = nullptr;
    zip_t* m_zip = nullptr;
    // Owns every part's bytes until zip_close has read them.
    QList<QByteArray> m_keep; // zip reads the parts when it closes
};

} // namespace

QByteArray renderDocx(const DisplayList& list, const QString& title)
{
    // Whether each header exists is decided here, and every later use (sectPr, relationships,
    // content types, parts) follows these two flags.
    const docx::Body body = docx::buildBody(list);
    const bool firstHeader = !body.firstHeader.isEmpty();
    const bool otherHeader = !body.otherHeader.isEmpty();
    // An empty language falls back to "tr-TR", the same value DisplayList starts with.
    const QString language = list.language.isEmpty() ? QStringLiteral("tr-TR") : list.language;

    QString sect = QStringLiteral("<w:sectPr>");
    // titlePg (added below) makes the "first" header apply to page one only. Without header1,
    // header2 as the default header covers every page.
    if (firstHeader)
        sect += QStringLiteral("<w:headerReference w:type=\"first\" r:id=\"rIdHeader1\"/>");
    if (otherHeader)
        sect += QStringLiteral("<w:headerReference w:type=\"default\" r:id=\"rIdHeader2\"/>");
    // The same 10 mm margin on all four sides, and header and footer distances of zero, so the
    // header's drawings sit at the top edge of the page.
    sect += QStringLiteral("<w:pgSz w:w=\"%1\" w:h=\"%2\"/><w:pgMar w:top=\"%3\" w:right=\"%3\" w:bottom=\"%3\" "
                           "w:left=\"%3\" w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/>")
                .arg(QLatin1String(kPageWidthTwips), QLatin1String(kPageHeightTwips), QLatin1String(kMarginTwips));
    if (firstHeader)
        sect += QStringLiteral("<w:titlePg/>");
    sect += QStringLiteral("</w:sectPr>");
    const QString document = QString::fromLatin1(kXmlHead) + QStringLiteral("<w:document ") +
                             QString::fromLatin1(kNamespaces) + QStringLiteral("><w:body>") + body.content + sect +
                             QStringLiteral("</w:body></w:document>");

    const QString types = QString::fromLatin1(kRelTypes);
    // Relationship targets are relative to word/. Each picture's relId must be the id that
    // buildBody used in the body's drawings.
    QString rels = QString::fromLatin1(kXmlHead) +
                   QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                  "<Relationship Id=\"rIdStyles\" Type=\"%1styles\" Target=\"styles.xml\"/>"
                                  "<Relationship Id=\"rIdSettings\" Type=\"%1settings\" Target=\"settings.xml\"/>"
                                  "<Relationship Id=\"rIdNumbering\" Type=\"%1numbering\" Target=\"numbering.xml\"/>")
                       .arg(types);
    if (firstHeader)
        rels += QStringLiteral("<Relationship Id=\"rIdHeader1\" Type=\"%1header\" Target=\"header1.xml\"/>").arg(types);
    if (otherHeader)
        rels += QStringLiteral("<Relationship Id=\"rIdHeader2\" Type=\"%1header\" Target=\"header2.xml\"/>").arg(types);
    for (const docx::Media& m : body.media)
        rels += QStringLiteral("<Relationship Id=\"%1\" Type=\"%2image\" Target=\"%3\"/>").arg(m.relId, types, m.name);
    rels += QStringLiteral("</Relationships>");

    const QString now = documentTime();
    // The multi-argument arg() fills %1 title, %2 time, %3 author and %4 language in a single
    // pass, each as many times as it occurs. A "%" inside an escaped title is therefore never read
    // as a placeholder. The title falls back to the `title` parameter and the author to "Sorelta".
    const QString core = QString::fromLatin1(kXmlHead) +
                         QStringLiteral(
                             "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
                             "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                             "xmlns:dcterms=\"http://purl.org/dc/terms/\" xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                             "<dc:title>%1</dc:title><dc:creator>%3</dc:creator>"
                             "<cp:lastModifiedBy>%3</cp:lastModifiedBy><dc:language>%4</dc:language>"
                             "<dcterms:created xsi:type=\"dcterms:W3CDTF\">%2</dcterms:created>"
                             "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">%2</dcterms:modified>"
                             "</cp:coreProperties>")
                             .arg(esc(list.title.isEmpty() ? title : list.title), now,
                                  esc(list.author.isEmpty() ? QStringLiteral("Sorelta") : list.author), esc(language));
    // The page count is at least 1 even for a list without sheets. SORELTA_DOCX_APP_VERSION is a
    // string literal joined to the markup at compile time.
    const QString app = QString::fromLatin1(kXmlHead) +
                        QStringLiteral("<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                       "extended-properties\" xmlns:vt=\"http://schemas.openxmlformats.org/"
                                       "officeDocument/2006/docPropsVTypes\"><Application>Sorelta</Application>"
                                       "<AppVersion>" SORELTA_DOCX_APP_VERSION "</AppVersion><Pages>%1</Pages>"
                                       "</Properties>")
                            .arg(qMax(1, int(list.sheets.size())));

    ZipWriter zip;
    // [Content_Types].xml goes first in the archive, ahead of every part it types.
    zip.add("[Content_Types].xml", contentTypes(firstHeader, otherHeader).toUtf8());
    zip.add("_rels/.rels", QByteArray(kPackageRels));
    zip.add("word/document.xml", document.toUtf8());
    zip.add("word/_rels/document.xml.rels", rels.toUtf8());
    zip.add("word/styles.xml", styles(body.styles, language).toUtf8());
    zip.add("word/settings.xml", QByteArray(kSettings));
    zip.add("word/numbering.xml", numbering(body.lists).toUtf8());
    if (firstHeader)
        zip.add("word/header1.xml", header(body.firstHeader).toUtf8());
    if (otherHeader)
        zip.add("word/header2.xml", header(body.otherHeader).toUtf8());
    zip.add("docProps/core.xml", core.toUtf8());
    zip.add("docProps/app.xml", app.toUtf8());
    for (const docx::Media& m : body.media)
        zip.add(("word/" + m.name).toUtf8().constData(), m.bytes, false);
    return zip.finish();
}

void writeDocx(const DisplayList& list, const QString& path, const QString& title)
{
    // Rendering finishes, or throws, before replaceFile is called. A non-empty message from
    // replaceFile becomes a WriteError.
    const QString failure = data::replaceFile(path, renderDocx(list, title));
    if (!failure.isEmpty())
        throw WriteError(failure.toStdString());
}

} // namespace sorelta::render
