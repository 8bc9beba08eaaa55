// The PDF writer. It reads the display list directly rather than painting
// through QPainter: the list already knows what every item is (the name, a
// section title, a paragraph, a link, a decoration, the photo) and the
// order a person reads the items in, which is what the tags, the outline
// and the link annotations of the file need. Qt does what it is good at:
// shaping text (QTextLayout, QGlyphRun), font data (QRawFont), decoding
// pictures and drawing SVG, which is recorded as vector operators. The
// file itself (objects, fonts, structure, metadata) is written here.
#include "render/length.h"
#include "render/writers.h"

#include "data/savefile.h"
#include "render/pdfdocument.h"
#include "render/pdffont.h"
#include "render/pdfgraphics.h"
#include "render/sheetpainter.h"
#include "render/textlayout.h"
#include "render/xmltext.h"
#include "sorelta_version.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImageReader>
#include <QImageWriter>
#include <QPageSize>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextList>
#include <QTimeZone>
#include <QUrl>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <optional>
#include <zlib.h>

static void initProfileResource()
{
    Q_INIT_RESOURCE(pdfprofile);
}

namespace sorelta::render {

namespace {

using namespace pdf;

constexpr char kCreator[] = "Sorelta";
constexpr char kProducer[] = "Sorelta " SORELTA_VERSION;
constexpr double kPtPerPx = Length::px(1).toPt();
// Pictures are put in the file at no more than this many dots per inch.
constexpr double kImageDpi = 300.0;

// A child of a structure element: another element, a marked-content
// sequence on a page, or an annotation.
struct Kid {
    enum Kind { Element, Content, Annotation } kind;
    int value;  // element index, MCID or annotation object
    int page;
};

struct Element {
    QByteArray type;
    int parent = -1;    // -1: the document element's parent is the tree root
    int page = -1;
    QVector<Kid> kids;
    QString alt;
    QRectF bbox;        // points, for figures
    QByteArray numbering; // lists: how their labels count ("Square", "Decimal")
    int object = 0;
};

struct Link {
    QRectF rect;        // px on the sheet
    QString href;
    QString text;
    int element = -1;
};

struct Page {
    int object = 0;
    QByteArray ops;
    QVector<int> mcidOwner;     // MCID -> element
    QVector<int> annotations;   // objects
    bool transparency = false;
};

struct OutlineEntry {
    QString title;
    int page;
    double top;         // px
};

// The moment the file says it was made: SOURCE_DATE_EPOCH when set (so the
// same input gives the same bytes), else now.
QDateTime documentTime()
{
    bool ok = false;
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    if (ok && epoch >= 0)
        return QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC);
    QDateTime now = QDateTime::currentDateTimeUtc();
    return now.addMSecs(-now.time().msec());
}

QByteArray xmlEscaped(const QString& s)
{
    return xmlText(s).toUtf8();
}

// An address as a PDF's URI: ASCII, a host in other letters ("örnek.com.tr")
// in its IDNA form, as QUrl encodes it; an e-mail address's domain too.
QByteArray uriBytes(QString href)
{
    if (href.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
        const qsizetype at = href.lastIndexOf(u'@');
        const QByteArray ace = at > 0 ? QUrl::toAce(href.mid(at + 1)) : QByteArray();
        if (!ace.isEmpty())
            href = href.left(at + 1) + QString::fromLatin1(ace);
    }
    const QUrl url(href, QUrl::TolerantMode);
    QByteArray out = url.isValid() ? url.toEncoded() : QUrl::toPercentEncoding(href, ":/?#[]@!$&'()*+,;=%");
    for (const char c : out)
        if (uchar(c) < 0x21 || uchar(c) > 0x7e)
            return QUrl::toPercentEncoding(href, ":/?#[]@!$&'()*+,;=%");
    return out;
}

// The offsets of a JPEG file's frame header: components and size. Only
// a JPEG a PDF viewer can take as it is (grey or RGB) qualifies.
bool plainJpeg(const QByteArray& data, QSize* size)
{
    if (!data.startsWith("\xFF\xD8"))
        return false;
    qsizetype i = 2;
    while (i + 4 <= data.size()) {
        if (uchar(data[i]) != 0xFF)
            return false;
        const uchar marker = uchar(data[i + 1]);
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        const int length = (uchar(data[i + 2]) << 8) | uchar(data[i + 3]);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 10 > data.size())
                return false;
            const int height = (uchar(data[i + 5]) << 8) | uchar(data[i + 6]);
            const int width = (uchar(data[i + 7]) << 8) | uchar(data[i + 8]);
            const int components = uchar(data[i + 9]);
            // baseline, extended or progressive Huffman; not arithmetic or lossless
            const bool supported = marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
            *size = QSize(width, height);
            return supported && (components == 1 || components == 3) && width > 0 && height > 0;
        }
        i += 2 + length;
    }
    return false;
}

// The compressed pixels of a PNG file a PDF viewer can take as they are:
// 8 bits of grey or RGB, not interlaced, every chunk's checksum right. The
// file's zlib stream with its row filters is exactly a Flate stream with
// the PNG predictor.
struct PlainPng {
    QSize size;
    int colours = 0;
    QByteArray data;
};

std::optional<PlainPng> plainPng(const QByteArray& file)
{
    if (!file.startsWith("\x89PNG\r\n\x1A\n"))
        return std::nullopt;
    PlainPng png;
    qsizetype at = 8;
    bool header = false, end = false;
    while (at + 12 <= file.size() && !end) {
        const quint32 length = qFromBigEndian<quint32>(file.constData() + at);
        if (length > quint32(file.size() - at - 12))
            return std::nullopt;
        const QByteArray type = file.mid(at + 4, 4);
        const char* body = file.constData() + at + 8;
        const quint32 crc = qFromBigEndian<quint32>(body + length);
        if (crc32(crc32(0, reinterpret_cast<const Bytef*>(file.constData() + at + 4), 4),
                  reinterpret_cast<const Bytef*>(body), length) != crc)
            return std::nullopt;
        if (type == "IHDR") {
            if (length != 13)
                return std::nullopt;
            png.size = QSize(int(qFromBigEndian<quint32>(body)), int(qFromBigEndian<quint32>(body + 4)));
            const int depth = uchar(body[8]);
            const int colour = uchar(body[9]);
            const bool interlaced = body[12] != 0;
            if (depth != 8 || (colour != 0 && colour != 2) || interlaced || png.size.isEmpty())
                return std::nullopt;
            png.colours = colour == 2 ? 3 : 1;
            header = true;
        } else if (type == "IDAT") {
            png.data.append(body, length);
        } else if (type == "IEND") {
            end = true;
        } else if (type == "tRNS" || type == "PLTE") {
            return std::nullopt; // transparency or a palette: decoded instead
        }
        at += 12 + length;
    }
    if (!header || !end || png.data.isEmpty())
        return std::nullopt;
    return png;
}

class Writer {
public:
    Writer(const DisplayList& list, const QString& title)
        : m_list(list)
        , m_title(xmlChars(list.title.isEmpty() ? title : list.title))
        , m_author(xmlChars(list.author))
        , m_fonts(m_file)
        , m_images(kImageDpi)
    {
    }

    QByteArray write();

private:
    // structure
    int element(const QByteArray& type, int parent);
    int beginContent(const QByteArray& tag, int owner, const QString& actualText = QString(), bool glyphsSayIt = true);
    void endContent() { m_page->ops += "EMC\n"; }
    void beginArtifact() { m_page->ops += "/Artifact BMC\n"; }
    void endArtifact() { m_page->ops += "EMC\n"; }

    // drawing
    void item(const DisplayItem& it);
    void memo(const DisplayItem& it);
    void listItems(const DisplayItem& it, const QFont& regular, const QFont& bold, const QColor& color);
    void memoRun(const DisplayItem& it, int i, const QFont& font, const QColor& color, const QByteArray& tag, int owner,
                 bool& open);
    void drawBullets();
    void richText(const DisplayItem& it);
    void picture(const DisplayItem& it);
    void line(const DisplayItem& it);
    QRectF glyphs(const QList<QGlyphRun>& runs, QPointF offset, const QColor& color, const QString& text,
                  bool lineEnd, const QByteArray& tag, int owner, bool& open);
    QByteArray opacity(double fill, double stroke);
    void addLink(const Link& link);
    int rasterImage(const DisplayItem& it);
    int svgForm(const DisplayItem& it, QSizeF* size);

    // the file
    void writeStructure(int root);
    int writeOutline();
    QByteArray metadata(const QDateTime& time) const;

    const DisplayList& m_list;
    // the information dictionary says what the XMP says: both without the
    // characters XML cannot hold
    QString m_title;
    QString m_author;
    File m_file;
    FontSet m_fonts;
    ImageStore m_images;
    QVector<Page> m_pages;
    Page* m_page = nullptr;
    int m_pageIndex = 0;
    QVector<Element> m_elements;
    QVector<int> m_annotElement; // by annotation index: the Link element
    QVector<int> m_annotObject;
    QVector<OutlineEntry> m_outline;
    QHash<QString, int> m_imageObjects;
    QSet<int> m_masked; // images with an alpha mask
    QHash<QString, int> m_forms;
    QHash<QString, QSizeF> m_formSizes;
    QHash<QByteArray, QByteArray> m_opacityStates; // "fill stroke" -> name
    QByteArray m_gsDict;
    QByteArray m_xobjectDict;
    int m_resources = 0;
    double m_paperHeight = 842; // points
    // the text state set inside the current item (each item is its own q..Q)
    QRgb m_textRgb = 0;
    bool m_textRgbSet = false;
    const FontSet::Font* m_textFont = nullptr;
    double m_textSize = 0;
    // side lists: the bullets waiting for the memo after them, the list
    // being written (element and section; -1: none), and the item bodies the
    // last memo opened, by the line they start on (px), for the figures
    // (levels) beside them
    QVector<const DisplayItem*> m_bullets;
    int m_sideList = -1;
    int m_sideListSection = -1;
    QVector<QPair<double, int>> m_bodies;
};

int Writer::element(const QByteArray& type, int parent)
{
    Element e;
    e.type = type;
    e.parent = parent;
    e.page = m_pageIndex;
    m_elements.append(e);
    const int index = int(m_elements.size() - 1);
    if (parent >= 0)
        m_elements[parent].kids.append(Kid{Kid::Element, index, m_pageIndex});
    return index;
}

// Starts marked content of element `owner`. With `actualText`, the
// sequence carries the text it shows; when its glyphs cannot say that text
// themselves (`glyphsSayIt` false), the sequence is a Span, the form text
// extractors look for.
int Writer::beginContent(const QByteArray& tag, int owner, const QString& actualText, bool glyphsSayIt)
{
    const int mcid = int(m_page->mcidOwner.size());
    m_page->mcidOwner.append(owner);
    m_elements[owner].kids.append(Kid{Kid::Content, mcid, m_pageIndex});
    m_page->ops += '/' + (glyphsSayIt ? tag : QByteArray("Span")) + "<</MCID " + QByteArray::number(mcid);
    if (!actualText.isNull())
        m_page->ops += "/ActualText " + textString(actualText);
    m_page->ops += ">>BDC\n";
    return mcid;
}

QByteArray Writer::opacity(double fill, double stroke)
{
    const QByteArray key = num(fill) + ' ' + num(stroke);
    auto it = m_opacityStates.find(key);
    if (it == m_opacityStates.end()) {
        const QByteArray name = "GS" + QByteArray::number(m_opacityStates.size() + 1);
        m_gsDict += '/' + name + "<</ca " + num(fill) + "/CA " + num(stroke) + ">>";
        it = m_opacityStates.insert(key, name);
    }
    if (m_page)
        m_page->transparency = true;
    return '/' + *it + " gs\n";
}

// Writes shaped glyphs at `offset` (px on the sheet) as marked content of
// element `owner` (`open`: a sequence of it is open and may go on); returns
// the box they cover. When the glyphs cannot be read back as `text`
// through the fonts' unicode maps (a ligature, several fonts), or a line
// ends after them (whose blank is not drawn), they get a sequence of their
// own that carries the text.
QRectF Writer::glyphs(const QList<QGlyphRun>& runs, QPointF offset, const QColor& color, const QString& text,
                      bool lineEnd, const QByteArray& tag, int owner, bool& open)
{
    QRectF box;
    struct Prepared {
        FontSet::Font* font;
        QGlyphRun run;
    };
    QVector<Prepared> prepared;
    // glyph 0 (.notdef) shows no character, only a box: a character the
    // shaping font lacks is drawn from an installed font that has it, or,
    // where none has, left blank with its text said by the sequence
    bool replaced = false;
    for (const QGlyphRun& run : runs) {
        QVector<quint32> ids = run.glyphIndexes();
        if (ids.isEmpty())
            continue;
        FontSet::Font* f = m_fonts.font(run.rawFont());
        if (!f) {
            replaced = true; // a font that cannot be embedded: its text is said by the sequence
            continue;
        }
        if (!ids.contains(0)) {
            prepared.append(Prepared{f, run});
            continue;
        }
        replaced = true;
        QVector<char32_t> missing;
        for (const char32_t c : text.toUcs4()) {
            if (QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control ||
                QChar::category(c) == QChar::Other_Format)
                continue;
            bool shown = false;
            for (const QGlyphRun& r : runs)
                shown = shown || r.rawFont().supportsCharacter(c);
            if (!shown)
                missing.append(c);
        }
        const QVector<QPointF> pos = run.positions();
        QVector<quint32> kept;
        QVector<QPointF> keptPos;
        const QVector<quint32> blank = run.rawFont().glyphIndexesForString(QStringLiteral(" "));
        qsizetype nextMissing = 0;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (ids[i] != 0) {
                kept.append(ids[i]);
                keptPos.append(pos.value(i));
                continue;
            }
            const char32_t c = missing.value(nextMissing++, 0);
            const QRawFont other = c ? FontSet::fallback(c, run.rawFont()) : QRawFont();
            FontSet::Font* of = other.isValid() ? m_fonts.font(other) : nullptr;
            const QVector<quint32> otherIds = of ? other.glyphIndexesForString(QString::fromUcs4(&c, 1)) : QVector<quint32>();
            if (of && otherIds.size() == 1 && otherIds.first() != 0) {
                QGlyphRun single;
                single.setRawFont(other);
                single.setGlyphIndexes(otherIds);
                single.setPositions({pos.value(i)});
                prepared.append(Prepared{of, single});
            } else if (blank.size() == 1 && blank.first() != 0) {
                // nothing to draw it with: a blank holds its place
                kept.append(blank.first());
                keptPos.append(pos.value(i));
            }
        }
        if (kept.isEmpty())
            continue;
        QGlyphRun rest = run;
        rest.setGlyphIndexes(kept);
        rest.setPositions(keptPos);
        prepared.append(Prepared{f, rest});
    }
    bool exactGlyphs = !replaced && prepared.size() == 1;
    for (Prepared& p : prepared)
        exactGlyphs = m_fonts.use(*p.font, p.run.glyphIndexes(), text, !replaced && prepared.size() == 1) && exactGlyphs;
    if (prepared.isEmpty())
        return box;
    const bool exact = exactGlyphs && !lineEnd;
    QByteArray& ops = m_page->ops;
    if (!exact && open) {
        endContent();
        open = false;
    }
    if (!open)
        beginContent(tag, owner, exact ? QString() : lineEnd ? text + u' ' : text, exactGlyphs);
    open = exact;
    ops += "BT\n";
    if (!m_textRgbSet || m_textRgb != color.rgba()) {
        ops += fillColor(color);
        if (color.alphaF() < 1.0 || (m_textRgbSet && qAlpha(m_textRgb) < 255))
            ops += opacity(color.alphaF(), 1.0);
        m_textRgb = color.rgba();
        m_textRgbSet = true;
    }
    static const char hex[] = "0123456789ABCDEF";
    for (const Prepared& p : prepared) {
        const QRawFont raw = p.run.rawFont();
        const double size = raw.pixelSize();
        const double ascent = raw.ascent();
        const double height = ascent + raw.descent();
        if (m_textFont != p.font || m_textSize != size) {
            ops += '/' + p.font->resource + ' ';
            appendNum(ops, size);
            ops += " Tf\n";
            m_textFont = p.font;
            m_textSize = size;
        }
        const QVector<quint32> ids = p.run.glyphIndexes();
        const QVector<QPointF> pos = p.run.positions();
        double expectedX = 0;
        double lineY = 0;
        bool open = false;
        double left = 0, right = 0;
        for (int i = 0; i < ids.size(); ++i) {
            const QPointF at = offset + pos.value(i);
            if (!open || std::abs(at.y() - lineY) > 0.001) {
                if (open)
                    ops += ">]TJ\n";
                ops += "1 0 0 -1 ";
                appendNum(ops, at.x());
                ops += ' ';
                appendNum(ops, at.y());
                ops += " Tm\n[<";
                open = true;
                lineY = at.y();
            } else if (std::abs(at.x() - expectedX) > 0.001) {
                ops += '>';
                appendNum(ops, (expectedX - at.x()) * 1000.0 / size);
                ops += '<';
            }
            const quint32 g = ids[i];
            const char code[4] = {hex[(g >> 12) & 15], hex[(g >> 8) & 15], hex[(g >> 4) & 15], hex[g & 15]};
            ops.append(code, 4);
            const double advance = m_fonts.advance(*p.font, g) * size / 1000.0;
            expectedX = at.x() + advance;
            if (i == 0)
                left = at.x();
            left = qMin(left, at.x());
            right = qMax(right, expectedX);
            box |= QRectF(QPointF(left, lineY - ascent), QPointF(right, lineY - ascent + height));
        }
        if (open)
            ops += ">]TJ\n";
    }
    ops += "ET\n";
    if (!exact)
        endContent();
    return box;
}

void Writer::addLink(const Link& link)
{
    const int annot = m_file.reserve();
    const QRectF& r = link.rect;
    m_page->annotations.append(annot);
    m_elements[link.element].kids.append(Kid{Kid::Annotation, annot, m_pageIndex});
    m_annotObject.append(annot);
    m_annotElement.append(link.element);
    const int structParent = int(m_pages.size() + m_annotObject.size() - 1);
    m_file.set(annot, "<</Type/Annot/Subtype/Link/Rect[" + num(r.left() * kPtPerPx) + ' ' +
                          num(m_paperHeight - r.bottom() * kPtPerPx) + ' ' + num(r.right() * kPtPerPx) + ' ' +
                          num(m_paperHeight - r.top() * kPtPerPx) + "]/Border[0 0 0]/F 4/Contents " +
                          textString(link.text) + "/A<</S/URI/URI " + literal(uriBytes(link.href)) +
                          ">>/StructParent " + QByteArray::number(structParent) + ">>");
}

void Writer::item(const DisplayItem& it)
{
    QByteArray& ops = m_page->ops;
    ops += "q\n";
    m_textRgbSet = false;
    m_textFont = nullptr;
    if (!it.clip.isNull())
        ops += num(it.clip.x()) + ' ' + num(it.clip.y()) + ' ' + num(it.clip.width()) + ' ' + num(it.clip.height()) +
               " re W n\n";
    switch (it.kind) {
    case ItemKind::Memo:
        memo(it);
        break;
    case ItemKind::RichText:
        richText(it);
        break;
    case ItemKind::Picture:
        picture(it);
        break;
    case ItemKind::Line:
        line(it);
        break;
    }
    ops += "Q\n";
}

QByteArray tagFor(ItemRole role)
{
    switch (role) {
    case ItemRole::Name:
        return "H1";
    case ItemRole::Title:
        return "H2";
    default:
        return "P";
    }
}

// One run of memo text shaped as the sheet painter draws it.
QList<QGlyphRun> shapeRun(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font, measureDevice());
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return {};
    line.setPosition(QPointF(0, 0));
    QList<QGlyphRun> runs = layout.glyphRuns();
    // the runs' positions are from the line's top; the baseline is at its ascent
    for (QGlyphRun& r : runs) {
        QVector<QPointF> pos = r.positions();
        for (QPointF& p : pos)
            p.ry() -= line.ascent();
        r.setPositions(pos);
    }
    return runs;
}

void Writer::memo(const DisplayItem& it)
{
    QByteArray& ops = m_page->ops;
    if (it.fill.isValid() || it.frame.lines) {
        beginArtifact();
        if (it.fill.isValid() && it.fill.alpha() > 0) {
            ops += "q\n";
            if (it.fill.alphaF() < 1.0)
                ops += opacity(it.fill.alphaF(), 1.0);
            ops += fillColor(it.fill) + num(it.rect.x()) + ' ' + num(it.rect.y()) + ' ' + num(it.rect.width()) + ' ' +
                   num(it.rect.height()) + " re f\nQ\n";
        }
        if (it.frame.lines) {
            const QRectF& r = it.rect;
            ops += "q\n" + strokeColor(it.frame.color) + num(it.frame.width) + " w 0 J\n";
            auto seg = [&ops](QPointF a, QPointF b) {
                ops += num(a.x()) + ' ' + num(a.y()) + " m " + num(b.x()) + ' ' + num(b.y()) + " l\n";
            };
            if (it.frame.lines & FrameTop)
                seg(r.topLeft(), r.topRight());
            if (it.frame.lines & FrameBottom)
                seg(r.bottomLeft(), r.bottomRight());
            if (it.frame.lines & FrameLeft)
                seg(r.topLeft(), r.bottomLeft());
            if (it.frame.lines & FrameRight)
                seg(r.topRight(), r.bottomRight());
            ops += "S\nQ\n";
        }
        endArtifact();
    }
    // blanks alone say nothing: no element for them
    if (std::all_of(it.runs.cbegin(), it.runs.cend(), [](const TextRun& r) { return r.text.trimmed().isEmpty(); }))
        return;
    const QFont regular = makeFont(it.fontFamily, it.fontPointSize, false);
    const QFont bold = makeFont(it.fontFamily, it.fontPointSize, true);
    const QColor color = it.textColor.isValid() ? it.textColor : QColor(Qt::black);
    if (!m_bullets.isEmpty() && it.role == ItemRole::Content && it.section >= 0) {
        listItems(it, regular, bold, color);
        return;
    }
    m_sideList = -1;
    const QByteArray tag = tagFor(it.role);
    const int owner = element(tag, 0);
    if (it.role == ItemRole::Title && !it.text.trimmed().isEmpty())
        m_outline.append(OutlineEntry{it.text.simplified(), m_pageIndex, it.rect.top()});
    bool open = false;
    for (int i = 0; i < it.runs.size(); ++i) {
        const TextRun& run = it.runs[i];
        if (run.text.isEmpty())
            continue;
        memoRun(it, i, run.bold ? bold : regular, color, tag, owner, open);
    }
    if (open)
        endContent();
}

// Run `i` of a memo, inside element `owner` (as `tag`); a linked run is a
// Link element of its own under it. `open`: a text sequence of `owner` is open.
void Writer::memoRun(const DisplayItem& it, int i, const QFont& font, const QColor& color, const QByteArray& tag,
                     int owner, bool& open)
{
    const TextRun& run = it.runs[i];
    const QList<QGlyphRun> shaped = shapeRun(run.text, font);
    const QPointF at = it.rect.topLeft() + run.baseline;
    // the last run of a line that another follows reads with a blank
    // after it, so the words of two lines do not run together
    bool lineEnd = false;
    if (!run.text.back().isSpace())
        for (int j = i + 1; j < it.runs.size(); ++j)
            if (!it.runs[j].text.isEmpty()) {
                lineEnd = it.runs[j].baseline.y() != run.baseline.y();
                break;
            }
    if (run.href.isEmpty()) {
        glyphs(shaped, at, color, run.text, lineEnd, tag, owner, open);
        return;
    }
    if (open)
        endContent();
    open = false;
    const int link = element("Link", owner);
    bool linkOpen = false;
    const QRectF box = glyphs(shaped, at, color, run.text, lineEnd, "Link", link, linkOpen);
    if (linkOpen)
        endContent();
    if (!box.isEmpty())
        addLink(Link{box, run.href, run.text, link});
}

// A memo whose lines start with drawn bullets: each such line starts an
// item of a list (L, LI), its bullet the item's label (Lbl) and its text
// the body (LBody). Items of one section that follow each other make one
// list, also over several memos (one per language or skill).
void Writer::listItems(const DisplayItem& it, const QFont& regular, const QFont& bold, const QColor& color)
{
    if (m_sideList < 0 || m_sideListSection != it.section) {
        m_sideList = element("L", 0);
        m_elements[m_sideList].numbering = "Square";
        m_sideListSection = it.section;
    }
    // each bullet to the line it stands before
    QVector<double> lines;
    for (const TextRun& r : it.runs)
        if (!r.text.isEmpty() && (lines.isEmpty() || lines.last() != r.baseline.y()))
            lines.append(r.baseline.y());
    QHash<int, const DisplayItem*> bulletOf; // line -> its bullet
    for (const DisplayItem* b : std::as_const(m_bullets)) {
        int best = -1;
        for (int l = 0; l < lines.size(); ++l) {
            const double d = std::abs(it.rect.top() + lines[l] - b->rect.bottom());
            if (!bulletOf.contains(l) && (best < 0 || d < std::abs(it.rect.top() + lines[best] - b->rect.bottom())))
                best = l;
        }
        if (best >= 0)
            bulletOf.insert(best, b);
    }
    m_bullets.clear();

    QByteArray& ops = m_page->ops;
    int body = -1;
    bool open = false;
    int line = -1;
    double lineY = 0;
    for (int i = 0; i < it.runs.size(); ++i) {
        const TextRun& run = it.runs[i];
        if (run.text.isEmpty())
            continue;
        if (line < 0 || run.baseline.y() != lineY) {
            ++line;
            lineY = run.baseline.y();
            if (body < 0 || bulletOf.contains(line)) {
                if (open)
                    endContent();
                open = false;
                const int li = element("LI", m_sideList);
                if (const DisplayItem* b = bulletOf.value(line)) {
                    const int label = element("Lbl", li);
                    beginContent("Lbl", label);
                    ops += "q\n" + strokeColor(b->lineColor) + num(b->lineWidth) + " w 0 J\n" + num(b->line.x1()) +
                           ' ' + num(b->line.y1()) + " m " + num(b->line.x2()) + ' ' + num(b->line.y2()) + " l S\nQ\n";
                    endContent();
                }
                body = element("LBody", li);
                m_bodies.append({it.rect.top() + lineY, body});
            }
        }
        memoRun(it, i, run.bold ? bold : regular, color, "LBody", body, open);
    }
    if (open)
        endContent();
}

// Bullets no list item took: decoration.
void Writer::drawBullets()
{
    const QVector<const DisplayItem*> left = std::exchange(m_bullets, {});
    for (const DisplayItem* b : left)
        item(*b);
}

// The bullet or number Qt's document layout draws before a list item, drawn
// the same way: a disc, circle or square of a third of a line, or the item's
// number, one blank's width before the first line.
void listMarker(QByteArray& ops, const QTextBlock& b, QPointF origin, const QColor& color,
                const std::function<void(const QList<QGlyphRun>&, QPointF, const QString&)>& text)
{
    const QTextList* list = b.textList();
    QTextLayout* layout = b.layout();
    if (!list || !layout || layout->lineCount() == 0)
        return;
    QPaintDevice* device = b.document()->documentLayout()->paintDevice();
    const QFont font(b.charFormat().font(), device ? device : measureDevice());
    const QFontMetricsF fm(font);
    int style = list->format().style();
    if (b.blockFormat().hasProperty(QTextFormat::ListStyle))
        style = b.blockFormat().intProperty(QTextFormat::ListStyle);
    const QTextLine first = layout->lineAt(0);
    const QPointF pos = (origin + layout->position()).toPoint() + first.naturalTextRect().topLeft().toPoint();
    QString itemText;
    QSizeF size;
    switch (style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        itemText = list->itemText(b);
        size = QSizeF(fm.horizontalAdvance(itemText), fm.height());
        break;
    case QTextListFormat::ListSquare:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListDisc:
        size = QSizeF(fm.lineSpacing() / 3, fm.lineSpacing() / 3);
        break;
    default:
        return;
    }
    QRectF r(pos, size);
    r.translate(-fm.horizontalAdvance(u' ') - size.width(), fm.height() / 2 - size.height() / 2);
    if (!itemText.isEmpty()) {
        QTextLayout numberLayout(itemText, font, device);
        numberLayout.beginLayout();
        QTextLine line = numberLayout.createLine();
        if (line.isValid())
            line.setLeadingIncluded(true);
        numberLayout.endLayout();
        if (line.isValid())
            text(numberLayout.glyphRuns(), QPointF(r.left(), pos.y()), itemText);
        return;
    }
    QPainterPath path;
    if (style == QTextListFormat::ListSquare) {
        path.addRect(r);
        ops += "q\n" + fillColor(color) + pathOps(path) + "f\nQ\n";
    } else if (style == QTextListFormat::ListCircle) {
        path.addEllipse(r.translated(0.5, 0.5));
        ops += "q\n" + strokeColor(color) + "1 w\n" + pathOps(path) + "S\nQ\n";
    } else {
        path.addEllipse(r);
        ops += "q\n" + fillColor(color) + pathOps(path) + "f\nQ\n";
    }
}

// How a list's labels count, as its structure element says it.
QByteArray listNumbering(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDisc: return "Disc";
    case QTextListFormat::ListCircle: return "Circle";
    case QTextListFormat::ListSquare: return "Square";
    case QTextListFormat::ListDecimal: return "Decimal";
    case QTextListFormat::ListLowerAlpha: return "LowerAlpha";
    case QTextListFormat::ListUpperAlpha: return "UpperAlpha";
    case QTextListFormat::ListLowerRoman: return "LowerRoman";
    case QTextListFormat::ListUpperRoman: return "UpperRoman";
    default: return "None";
    }
}

void Writer::richText(const DisplayItem& it)
{
    if (!it.document)
        return;
    QByteArray& ops = m_page->ops;
    const QTextDocument& doc = *it.document;
    const QPointF origin = it.rect.topLeft() + it.documentOrigin;
    const QColor defaultColor = it.textColor.isValid() ? it.textColor : QColor(Qt::black);
    const QRectF clip = it.clip.isNull() ? QRectF() : it.clip.translated(-origin);
    m_sideList = -1;
    const QTextList* currentList = nullptr;
    int listElement = -1;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextLayout* layout = b.layout();
        if (!b.isVisible() || !layout || layout->lineCount() == 0)
            continue;
        const QPointF at = origin + layout->position();
        // the lines the clip leaves visible, as the document layout draws them
        QVector<int> lines;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine l = layout->lineAt(i);
            const double top = layout->position().y() + l.y();
            if (clip.isValid() && (top + l.height() < clip.top() || top >= clip.bottom()))
                continue;
            lines.append(i);
        }
        if (lines.isEmpty())
            continue;

        // the block's element: a paragraph, or an item of a list; a
        // paragraph of blanks alone says nothing and makes none
        const QTextList* list = b.textList();
        if (!list && b.text().trimmed().isEmpty())
            continue;
        int content = -1;
        if (list) {
            if (list != currentList || listElement < 0) {
                listElement = element("L", 0);
                m_elements[listElement].numbering = listNumbering(list->format().style());
            }
            currentList = list;
            const int li = element("LI", listElement);
            if (lines.first() == 0) {
                const int label = element("Lbl", li);
                bool labelOpen = true;
                beginContent("Lbl", label);
                QTextCharFormat cf = b.charFormat();
                const QColor c = cf.hasProperty(QTextFormat::ForegroundBrush) ? cf.foreground().color() : defaultColor;
                listMarker(ops, b, origin, c, [&](const QList<QGlyphRun>& runs, QPointF p, const QString& t) {
                    glyphs(runs, p, c, t, false, "Lbl", label, labelOpen);
                });
                if (labelOpen)
                    endContent();
            }
            content = element("LBody", li);
        } else {
            currentList = nullptr;
            listElement = -1;
            content = element("P", 0);
        }

        // the text, piece by piece: each piece one line of one fragment
        const QString blockText = b.text();
        bool open = false;
        for (const int li : lines) {
            const QTextLine l = layout->lineAt(li);
            const int lineStart = l.textStart();
            int lineEnd = lineStart + l.textLength();
            // the blanks a line ends in are not drawn; the text of the
            // line's last piece says there was one, so the words of two
            // lines do not run together
            const bool wrapped = li + 1 < layout->lineCount() && lineEnd > lineStart &&
                                 blockText.at(lineEnd - 1).isSpace();
            while (lineEnd > lineStart && blockText.at(lineEnd - 1).isSpace())
                --lineEnd;
            for (QTextBlock::iterator f = b.begin(); !f.atEnd(); ++f) {
                const QTextFragment frag = f.fragment();
                if (!frag.isValid())
                    continue;
                const int fs = frag.position() - b.position();
                const int from = qMax(fs, lineStart);
                const int to = qMin(fs + frag.length(), lineEnd);
                if (to <= from)
                    continue;
                const QString piece = blockText.mid(from, to - from);
                const QTextCharFormat cf = frag.charFormat();
                const QColor color = cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush
                                         ? cf.foreground().color()
                                         : defaultColor;
                const QList<QGlyphRun> runs = l.glyphRuns(from, to - from);
                const QString href = cf.isAnchor() ? cf.anchorHref() : QString();
                QRectF box;
                if (href.isEmpty()) {
                    box = glyphs(runs, at, color, piece, wrapped && to == lineEnd, list ? "LBody" : "P", content, open);
                } else {
                    if (open)
                        endContent();
                    open = false;
                    const int link = element("Link", content);
                    bool linkOpen = false;
                    box = glyphs(runs, at, color, piece, wrapped && to == lineEnd, "Link", link, linkOpen);
                    if (linkOpen)
                        endContent();
                    if (!box.isEmpty())
                        addLink(Link{box, href, piece.trimmed(), link});
                }
                if ((cf.fontUnderline() || cf.fontStrikeOut()) && !box.isEmpty()) {
                    // the rules are decoration: an artifact, outside the
                    // text's own sequence (which may be open still)
                    if (open)
                        endContent();
                    open = false;
                    beginArtifact();
                    const QFontMetricsF fm(cf.font(), measureDevice());
                    const double baseline = at.y() + l.y() + l.ascent();
                    auto rule = [&](double y) {
                        ops += "q\n" + fillColor(color) + num(box.left()) + ' ' + num(y) + ' ' + num(box.width()) +
                               ' ' + num(qMax(0.5, fm.lineWidth())) + " re f\nQ\n";
                    };
                    if (cf.fontUnderline())
                        rule(baseline + fm.underlinePos() - fm.lineWidth() / 2);
                    if (cf.fontStrikeOut())
                        rule(baseline - fm.strikeOutPos() - fm.lineWidth() / 2);
                    endArtifact();
                }
            }
        }
        if (open)
            endContent();
    }
}

// The part of a picture its clip lets show.
QRectF visiblePart(const DisplayItem& it)
{
    if (it.clip.isNull())
        return it.imageRect;
    const QRectF shown = it.imageRect.intersected(it.clip);
    return shown.isEmpty() ? it.imageRect : shown;
}

int Writer::rasterImage(const DisplayItem& it)
{
    // a picture the clip cuts (a photo cropped to its frame) goes in with
    // only the pixels that show
    const QRectF& r = it.imageRect;
    const QRectF shown = visiblePart(it);
    const bool cropped = shown.width() < r.width() - 0.5 || shown.height() < r.height() - 0.5;
    QString key = it.imagePath + QStringLiteral("|%1x%2|").arg(r.width()).arg(r.height()) +
                  (it.tint.isValid() ? it.tint.name(QColor::HexArgb) : QString());
    if (cropped)
        key += QStringLiteral("|%1,%2,%3,%4").arg(shown.x() - r.x()).arg(shown.y() - r.y()).arg(shown.width()).arg(shown.height());
    if (auto found = m_imageObjects.find(key); found != m_imageObjects.end())
        return *found;
    int object = 0;
    // a PNG that is not larger than it is printed goes in as it is
    if (!it.tint.isValid() && !cropped) {
        QFile file(it.imagePath);
        if (file.open(QIODevice::ReadOnly) && file.peek(8) == "\x89PNG\r\n\x1A\n") {
            const QSize most = (it.imageRect.size() * Length::dotsPerPx(kImageDpi)).toSize();
            if (const auto png = plainPng(file.readAll());
                png && png->size.width() <= most.width() && png->size.height() <= most.height() &&
                qint64(png->size.width()) * png->size.height() <= kMaxPicturePixels) {
                const QByteArray w = QByteArray::number(png->size.width());
                object = m_file.addStream(
                    "/Type/XObject/Subtype/Image/Width " + w + "/Height " + QByteArray::number(png->size.height()) +
                        "/ColorSpace" + (png->colours == 3 ? "/DeviceRGB" : "/DeviceGray") +
                        "/BitsPerComponent 8/Filter/FlateDecode/DecodeParms<</Predictor 15/Colors " +
                        QByteArray::number(png->colours) + "/BitsPerComponent 8/Columns " + w + ">>",
                    png->data, false);
                m_imageObjects.insert(key, object);
                m_xobjectDict += "/Im" + QByteArray::number(object) + ' ' + ref(object);
                return object;
            }
        }
    }
    const QImage* img = m_images.raster(it.imagePath, it.imageRect.size(), it.tint);
    QImage part;
    if (img && cropped) {
        const double sx = img->width() / r.width();
        const double sy = img->height() / r.height();
        const QRect pixels = QRectF((shown.x() - r.x()) * sx, (shown.y() - r.y()) * sy, shown.width() * sx,
                                    shown.height() * sy)
                                 .toRect()
                                 .intersected(img->rect());
        part = img->copy(pixels);
        img = part.isNull() ? nullptr : &part;
    }
    if (img) {
        // a JPEG that fits goes in as it is
        bool jpeg = false;
        if (!it.tint.isValid()) {
            QFile file(it.imagePath);
            QSize size;
            if (file.open(QIODevice::ReadOnly) && file.peek(2) == "\xFF\xD8") {
                jpeg = true;
                const QByteArray data = file.readAll();
                QImageReader reader(it.imagePath);
                if (!cropped && plainJpeg(data, &size) && size == img->size() &&
                    reader.transformation() == QImageIOHandler::TransformationNone) {
                    const bool grey = img->isGrayscale();
                    object = m_file.addStream("/Type/XObject/Subtype/Image/Width " + QByteArray::number(size.width()) +
                                                  "/Height " + QByteArray::number(size.height()) + "/ColorSpace" +
                                                  (grey ? "/DeviceGray" : "/DeviceRGB") +
                                                  "/BitsPerComponent 8/Filter/DCTDecode",
                                              data, false);
                }
            }
        }
        if (!object) {
            const QImage rgba = img->convertToFormat(QImage::Format_RGBA8888);
            const int w = rgba.width();
            const int h = rgba.height();
            bool alpha = false;
            bool grey = true;
            for (int y = 0; y < h; ++y) {
                const uchar* line = rgba.constScanLine(y);
                for (int x = 0; x < w; ++x) {
                    const uchar* p = line + 4 * x;
                    alpha = alpha || p[3] != 255;
                    grey = grey && p[0] == p[1] && p[1] == p[2];
                }
            }
            if (jpeg && !alpha) {
                // a JPEG photo made smaller or turned upright: JPEG again
                QByteArray jpeg;
                QBuffer buffer(&jpeg);
                buffer.open(QIODevice::WriteOnly);
                QImageWriter writer(&buffer, "jpeg");
                writer.setQuality(90);
                if (writer.write(rgba.convertToFormat(QImage::Format_RGB888)))
                    object = m_file.addStream("/Type/XObject/Subtype/Image/Width " + QByteArray::number(w) + "/Height " +
                                                  QByteArray::number(h) +
                                                  "/ColorSpace/DeviceRGB/BitsPerComponent 8/Filter/DCTDecode",
                                              jpeg, false);
            }
            if (!object) {
                QByteArray colour;
                QByteArray mask;
                colour.reserve(qsizetype(w) * h * (grey ? 1 : 3));
                if (alpha)
                    mask.reserve(qsizetype(w) * h);
                for (int y = 0; y < h; ++y) {
                    const uchar* line = rgba.constScanLine(y);
                    for (int x = 0; x < w; ++x) {
                        const uchar* p = line + 4 * x;
                        if (grey) {
                            colour += char(p[0]);
                        } else {
                            colour += char(p[0]);
                            colour += char(p[1]);
                            colour += char(p[2]);
                        }
                        if (alpha)
                            mask += char(p[3]);
                    }
                }
                const QByteArray size = "/Width " + QByteArray::number(w) + "/Height " + QByteArray::number(h);
                QByteArray dict = "/Type/XObject/Subtype/Image" + size + "/ColorSpace" +
                                  (grey ? "/DeviceGray" : "/DeviceRGB") + "/BitsPerComponent 8";
                if (alpha) {
                    const int smask =
                        m_file.addStream("/Type/XObject/Subtype/Image" + size + "/ColorSpace/DeviceGray/BitsPerComponent 8",
                                         mask);
                    dict += "/SMask " + ref(smask);
                }
                object = m_file.addStream(dict, colour);
                if (alpha)
                    m_masked.insert(object);
            }
        }
    }
    m_imageObjects.insert(key, object);
    if (object)
        m_xobjectDict += "/Im" + QByteArray::number(object) + ' ' + ref(object);
    return object;
}

int Writer::svgForm(const DisplayItem& it, QSizeF* size)
{
    const QString key = it.imagePath + u'|' + (it.tint.isValid() ? it.tint.name(QColor::HexArgb) : QString());
    if (auto found = m_forms.find(key); found != m_forms.end()) {
        *size = m_formSizes.value(key);
        return *found;
    }
    int object = 0;
    QSvgRenderer* svg = m_images.svg(it.imagePath, it.tint);
    QSizeF own;
    if (svg) {
        own = svg->viewBoxF().size();
        if (own.isEmpty())
            own = svg->defaultSize();
        if (!own.isEmpty()) {
            bool transparent = false;
            const QByteArray ops = svgOps(*svg, own, [&](double fill, double stroke) {
                transparent = true;
                return opacity(fill, stroke);
            });
            QByteArray dict = "/Type/XObject/Subtype/Form/BBox[0 0 " + num(own.width()) + ' ' + num(own.height()) +
                              "]/Resources " + ref(m_resources);
            if (transparent)
                dict += "/Group<</S/Transparency/CS/DeviceRGB>>";
            object = m_file.addStream(dict, ops);
            m_xobjectDict += "/Fm" + QByteArray::number(object) + ' ' + ref(object);
        }
    }
    m_forms.insert(key, object);
    m_formSizes.insert(key, own);
    *size = own;
    return object;
}

void Writer::picture(const DisplayItem& it)
{
    QByteArray& ops = m_page->ops;
    const QRectF& r = it.imageRect;
    QByteArray draw;
    if (isSvgPath(it.imagePath)) {
        QSizeF own;
        if (const int form = svgForm(it, &own)) {
            draw = "q\n" + num(r.width() / own.width()) + " 0 0 " + num(r.height() / own.height()) + ' ' + num(r.x()) +
                   ' ' + num(r.y()) + " cm\n/Fm" + QByteArray::number(form) + " Do\nQ\n";
        }
    } else if (const int image = rasterImage(it)) {
        if (m_masked.contains(image))
            m_page->transparency = true;
        const QRectF at = visiblePart(it);
        draw = "q\n" + num(at.width()) + " 0 0 " + num(-at.height()) + ' ' + num(at.x()) + ' ' + num(at.bottom()) +
               " cm\n/Im" + QByteArray::number(image) + " Do\nQ\n";
    }
    if (draw.isEmpty())
        return;
    const QString& alt = it.altText;
    if (alt.isEmpty()) {
        beginArtifact();
        ops += draw;
        endArtifact();
        return;
    }
    const int figure = element("Figure", -2); // placed in the tree later, near its text
    m_elements[figure].alt = alt;
    const QRectF visible = it.clip.isNull() ? r : r.intersected(it.clip);
    m_elements[figure].bbox = QRectF(QPointF(visible.left() * kPtPerPx, m_paperHeight - visible.bottom() * kPtPerPx),
                                     QPointF(visible.right() * kPtPerPx, m_paperHeight - visible.top() * kPtPerPx));
    beginContent("Figure", figure);
    ops += draw;
    endContent();
}

void Writer::line(const DisplayItem& it)
{
    QByteArray& ops = m_page->ops;
    beginArtifact();
    ops += "q\n";
    if (it.lineColor.alphaF() < 1.0)
        ops += opacity(1.0, it.lineColor.alphaF());
    ops += strokeColor(it.lineColor) + num(it.lineWidth) + " w 0 J\n" + num(it.line.x1()) + ' ' + num(it.line.y1()) +
           " m " + num(it.line.x2()) + ' ' + num(it.line.y2()) + " l S\nQ\n";
    endArtifact();
}

void Writer::writeStructure(int root)
{
    // an element with nothing under it (a description left empty, a line
    // the clip hides) is left out: it would tell a reader of a paragraph
    // that is not there
    std::vector<char> alive(size_t(m_elements.size()), 0);
    std::function<bool(int)> holds = [&](int i) {
        if (alive[size_t(i)])
            return alive[size_t(i)] > 0;
        alive[size_t(i)] = -1;
        bool any = false;
        for (const Kid& k : m_elements[i].kids)
            any = (k.kind == Kid::Element ? holds(k.value) : true) || any;
        alive[size_t(i)] = any ? 1 : -1;
        return any;
    };
    for (int i = 0; i < m_elements.size(); ++i)
        holds(i);
    alive[0] = 1; // the document element, even of an empty CV
    // object numbers first, so elements can name their parents and kids
    for (int i = 0; i < m_elements.size(); ++i)
        if (alive[size_t(i)] > 0)
            m_elements[i].object = m_file.reserve();
    for (int i = 0; i < m_elements.size(); ++i) {
        if (alive[size_t(i)] <= 0)
            continue;
        const Element& e = m_elements[i];
        QByteArray body = "<</Type/StructElem/S/" + e.type + "/P " +
                          ref(e.parent >= 0 ? m_elements[e.parent].object : root);
        if (e.page >= 0 && e.page < m_pages.size())
            body += "/Pg " + ref(m_pages[e.page].object);
        if (!e.alt.isEmpty())
            body += "/Alt " + textString(e.alt);
        if (!e.bbox.isNull())
            body += "/A<</O/Layout/BBox[" + num(e.bbox.left()) + ' ' + num(e.bbox.top()) + ' ' + num(e.bbox.right()) +
                    ' ' + num(e.bbox.bottom()) + "]>>";
        if (!e.numbering.isEmpty())
            body += "/A<</O/List/ListNumbering/" + e.numbering + ">>";
        body += "/K[";
        for (const Kid& k : e.kids) {
            switch (k.kind) {
            case Kid::Element:
                if (alive[size_t(k.value)] > 0)
                    body += ref(m_elements[k.value].object) + ' ';
                break;
            case Kid::Content:
                if (k.page == e.page)
                    body += QByteArray::number(k.value) + ' ';
                else
                    body += "<</Type/MCR/Pg " + ref(m_pages[k.page].object) + "/MCID " + QByteArray::number(k.value) +
                            ">> ";
                break;
            case Kid::Annotation:
                body += "<</Type/OBJR/Obj " + ref(k.value) + "/Pg " + ref(m_pages[k.page].object) + ">> ";
                break;
            }
        }
        body += "]>>";
        m_file.set(e.object, body);
    }

    // the parent tree: each page's marked content, then each annotation
    QByteArray nums = "[";
    for (int p = 0; p < m_pages.size(); ++p) {
        nums += QByteArray::number(p) + " [";
        for (const int owner : m_pages[p].mcidOwner)
            nums += ref(m_elements[owner].object) + ' ';
        nums += "]\n";
    }
    for (int a = 0; a < m_annotElement.size(); ++a)
        nums += QByteArray::number(m_pages.size() + a) + ' ' + ref(m_elements[m_annotElement[a]].object) + '\n';
    nums += ']';
    const int parentTree = m_file.add("<</Nums" + nums + ">>");
    m_file.set(root, "<</Type/StructTreeRoot/K " + ref(m_elements[0].object) + "/ParentTree " + ref(parentTree) +
                         "/ParentTreeNextKey " + QByteArray::number(m_pages.size() + m_annotElement.size()) + ">>");
}

int Writer::writeOutline()
{
    if (m_outline.isEmpty())
        return 0;
    const int outlines = m_file.reserve();
    QVector<int> items;
    for (int i = 0; i < m_outline.size(); ++i)
        items.append(m_file.reserve());
    for (int i = 0; i < m_outline.size(); ++i) {
        const OutlineEntry& e = m_outline[i];
        QByteArray body = "<</Title " + textString(e.title) + "/Parent " + ref(outlines);
        if (i > 0)
            body += "/Prev " + ref(items[i - 1]);
        if (i + 1 < items.size())
            body += "/Next " + ref(items[i + 1]);
        body += "/Dest[" + ref(m_pages[e.page].object) + "/XYZ 0 " + num(m_paperHeight - e.top * kPtPerPx) + " null]>>";
        m_file.set(items[i], body);
    }
    m_file.set(outlines, "<</Type/Outlines/First " + ref(items.first()) + "/Last " + ref(items.last()) + "/Count " +
                             QByteArray::number(items.size()) + ">>");
    return outlines;
}

QByteArray Writer::metadata(const QDateTime& time) const
{
    const QByteArray date = time.toString(Qt::ISODate).toLatin1();
    QByteArray x = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                   "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                   "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                   "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                   "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" "
                   "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
                   "<dc:format>application/pdf</dc:format>\n";
    x += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xmlEscaped(m_title) + "</rdf:li></rdf:Alt></dc:title>\n";
    if (!m_author.isEmpty())
        x += "<dc:creator><rdf:Seq><rdf:li>" + xmlEscaped(m_author) + "</rdf:li></rdf:Seq></dc:creator>\n";
    if (!m_list.language.isEmpty())
        x += "<dc:language><rdf:Bag><rdf:li>" + xmlEscaped(m_list.language) + "</rdf:li></rdf:Bag></dc:language>\n";
    x += "<xmp:CreatorTool>" + QByteArray(kCreator) + "</xmp:CreatorTool>\n";
    x += "<xmp:CreateDate>" + date + "</xmp:CreateDate>\n<xmp:ModifyDate>" + date + "</xmp:ModifyDate>\n";
    x += "<pdf:Producer>" + QByteArray(kProducer) + "</pdf:Producer>\n";
    x += "<pdfaid:part>2</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n";
    x += "</rdf:Description>\n";
    // the accessible-file identifier, and the description of its schema
    // that an archival file needs for a namespace outside its own list
    x += "<rdf:Description rdf:about=\"\" xmlns:pdfuaid=\"http://www.aiim.org/pdfua/ns/id/\">\n"
         "<pdfuaid:part>1</pdfuaid:part>\n"
         "</rdf:Description>\n"
         "<rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\" "
         "xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\" "
         "xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
         "<pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
         "<pdfaSchema:schema>PDF/UA Universal Accessibility Schema</pdfaSchema:schema>\n"
         "<pdfaSchema:namespaceURI>http://www.aiim.org/pdfua/ns/id/</pdfaSchema:namespaceURI>\n"
         "<pdfaSchema:prefix>pdfuaid</pdfaSchema:prefix>\n"
         "<pdfaSchema:property><rdf:Seq><rdf:li rdf:parseType=\"Resource\">\n"
         "<pdfaProperty:name>part</pdfaProperty:name>\n"
         "<pdfaProperty:valueType>Integer</pdfaProperty:valueType>\n"
         "<pdfaProperty:category>internal</pdfaProperty:category>\n"
         "<pdfaProperty:description>Part of ISO 14289 the file conforms to</pdfaProperty:description>\n"
         "</rdf:li></rdf:Seq></pdfaSchema:property>\n"
         "</rdf:li></rdf:Bag></pdfaExtension:schemas>\n"
         "</rdf:Description>\n";
    x += "</rdf:RDF>\n</x:xmpmeta>\n";
    // room to edit the packet in place
    x += QByteArray(20, ' ') + "\n<?xpacket end=\"w\"?>";
    return x;
}

QByteArray Writer::write()
{
    initProfileResource();
    // the paper in whole points, as printers name it (A4: 595 x 842)
    const QSize paper = QPageSize(m_list.paperSize * kPtPerPx, QPageSize::Point, QString(),
                                  QPageSize::FuzzyOrientationMatch)
                            .sizePoints();
    m_paperHeight = paper.height();
    const int catalog = m_file.reserve();
    const int pagesObject = m_file.reserve();
    const int structRoot = m_file.reserve();
    m_resources = m_file.reserve();

    // the document element holds everything; figures wait for their place
    Element document;
    document.type = "Document";
    document.page = 0;
    m_elements.append(document);

    m_pages.resize(qMax<qsizetype>(1, m_list.sheets.size()));
    QHash<int, int> sections; // section -> its Sect element
    for (int s = 0; s < m_pages.size(); ++s) {
        m_pageIndex = s;
        m_page = &m_pages[s];
        m_page->object = m_file.reserve();
        // template pixels from the top-left corner
        m_page->ops = num(kPtPerPx) + " 0 0 " + num(-kPtPerPx) + " 0 " + QByteArray::number(paper.height()) + " cm\n";
        if (s >= m_list.sheets.size())
            break;
        // the text items' elements in reading order; a figure that says
        // something (a level) is read right after the nearest text to its
        // left on its row, one with no such text before the sheet's text
        struct Slot {
            QRectF rect;
            QVector<Kid> kids;
            int section = -1;
            QVector<QPair<double, int>> bodies; // list items: a figure goes into the one on its row
        };
        QVector<Slot> textSlots;
        QVector<Kid> early;
        QVector<QPair<Kid, QRectF>> figures;
        // a bullet is drawn by the memo whose line it stands before, as the
        // label of a list item (the memo draws it as decoration where its
        // lines are no list)
        const QVector<DisplayItem>& items = m_list.sheets[s].items;
        QHash<int, QVector<const DisplayItem*>> bulletsOf; // memo -> its bullets
        QSet<int> drawnByMemo;
        for (int b = 0; b < items.size(); ++b) {
            if (items[b].kind != ItemKind::Line || !items[b].bullet)
                continue;
            for (int m = 0; m < items.size(); ++m) {
                const DisplayItem& memo = items[m];
                if (memo.kind == ItemKind::Memo && items[b].name.startsWith(memo.name) &&
                    memo.rect.contains(items[b].rect.center())) {
                    bulletsOf[m].append(&items[b]);
                    drawnByMemo.insert(b);
                    break;
                }
            }
        }
        for (int index = 0; index < items.size(); ++index) {
            const DisplayItem& it = items[index];
            if (drawnByMemo.contains(index))
                continue;
            m_bullets = bulletsOf.value(index);
            const int before = int(m_elements.size());
            const qsizetype kidsBefore = m_elements[0].kids.size();
            m_bodies.clear();
            item(it); // adds elements: no reference into m_elements survives this
            drawBullets();
            QVector<Kid>& top = m_elements[0].kids;
            if (top.size() > kidsBefore || !m_bodies.isEmpty()) {
                textSlots.append(Slot{it.rect, top.mid(kidsBefore), it.section, m_bodies});
                top.resize(kidsBefore);
            }
            for (int e = before; e < m_elements.size(); ++e) {
                if (m_elements[e].parent != -2)
                    continue;
                m_elements[e].parent = 0;
                figures.append({Kid{Kid::Element, e, s}, it.clip.isNull() ? it.imageRect : it.imageRect.intersected(it.clip)});
            }
        }
        for (const auto& [kid, r] : figures) {
            const double mid = r.center().y();
            Slot* best = nullptr;
            for (Slot& t : textSlots) {
                if (mid < t.rect.top() || mid > t.rect.bottom() || t.rect.left() > r.left())
                    continue;
                if (!best || t.rect.right() > best->rect.right())
                    best = &t;
            }
            if (best && !best->bodies.isEmpty()) {
                auto body = std::min_element(best->bodies.cbegin(), best->bodies.cend(), [mid](const auto& a, const auto& b) {
                    return std::abs(a.first - mid) < std::abs(b.first - mid);
                });
                m_elements[kid.value].parent = body->second;
                m_elements[body->second].kids.append(kid);
            } else if (best) {
                best->kids.append(kid);
            } else {
                early.append(kid);
            }
        }
        m_elements[0].kids += early;
        // a section is one Sect under its title, also where it goes on
        // onto a later sheet
        for (const Slot& t : textSlots) {
            int parent = 0;
            if (t.section >= 0) {
                auto found = sections.constFind(t.section);
                parent = found != sections.constEnd() ? *found : element("Sect", 0);
                sections.insert(t.section, parent);
            }
            for (const Kid& kid : t.kids) {
                if (kid.kind == Kid::Element)
                    m_elements[kid.value].parent = parent;
                else if (kid.kind == Kid::Content)
                    m_pages[kid.page].mcidOwner[kid.value] = parent;
                m_elements[parent].kids.append(kid);
            }
        }
    }
    m_page = nullptr;

    // the pages
    QByteArray kids;
    for (int s = 0; s < m_pages.size(); ++s) {
        Page& p = m_pages[s];
        const int contents = m_file.addStream(QByteArray(), p.ops);
        QByteArray body = "<</Type/Page/Parent " + ref(pagesObject) + "/MediaBox[0 0 " + QByteArray::number(paper.width()) + ' ' +
                          QByteArray::number(paper.height()) + "]/Resources " + ref(m_resources) + "/Contents " + ref(contents) +
                          "/StructParents " + QByteArray::number(s) + "/Tabs/S";
        if (!p.annotations.isEmpty()) {
            body += "/Annots[";
            for (const int a : p.annotations)
                body += ref(a) + ' ';
            body += ']';
        }
        if (p.transparency || !m_opacityStates.isEmpty())
            body += "/Group<</S/Transparency/CS/DeviceRGB>>";
        body += ">>";
        m_file.set(p.object, body);
        kids += ref(p.object) + ' ';
        p.ops.clear();
    }
    m_file.set(pagesObject, "<</Type/Pages/Kids[" + kids + "]/Count " + QByteArray::number(m_pages.size()) + ">>");

    m_fonts.write();
    QByteArray fontDict;
    for (const auto& f : m_fonts.fonts())
        fontDict += '/' + f->resource + ' ' + ref(f->object);
    m_file.set(m_resources, "<</Font<<" + fontDict + ">>/XObject<<" + m_xobjectDict + ">>/ExtGState<<" + m_gsDict +
                                ">>>>");

    writeStructure(structRoot);
    const int outline = writeOutline();

    // document information and the same again as XMP metadata
    const QDateTime time = documentTime();
    const QByteArray pdfDate = "(D:" + time.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
    QByteArray info = "<</Title " + textString(m_title);
    if (!m_author.isEmpty())
        info += "/Author " + textString(m_author);
    info += "/Creator " + textString(QString::fromLatin1(kCreator)) + "/Producer " +
            textString(QString::fromLatin1(kProducer)) + "/CreationDate " + pdfDate + "/ModDate " + pdfDate + ">>";
    const int infoObject = m_file.add(info);
    const int meta = m_file.addStream("/Type/Metadata/Subtype/XML", metadata(time), false);

    QFile profile(QStringLiteral(":/pdf/srgb.icc"));
    QByteArray icc;
    if (profile.open(QIODevice::ReadOnly))
        icc = profile.readAll();
    QByteArray intents;
    if (!icc.isEmpty()) {
        const int iccObject = m_file.addStream("/N 3", icc);
        intents = "/OutputIntents[<</Type/OutputIntent/S/GTS_PDFA1/OutputConditionIdentifier(sRGB IEC61966-2.1)"
                  "/Info(sRGB IEC61966-2.1)/DestOutputProfile " +
                  ref(iccObject) + ">>]";
    }

    QByteArray cat = "<</Type/Catalog/Pages " + ref(pagesObject) + "/StructTreeRoot " + ref(structRoot) +
                     "/MarkInfo<</Marked true>>/ViewerPreferences<</DisplayDocTitle true>>/Metadata " + ref(meta) +
                     intents;
    if (!m_list.language.isEmpty())
        cat += "/Lang " + textString(m_list.language);
    if (outline)
        cat += "/Outlines " + ref(outline) + "/PageMode/UseOutlines";
    cat += ">>";
    m_file.set(catalog, cat);

    // the identifier: a digest of the content, so equal input gives equal bytes
    QCryptographicHash id(QCryptographicHash::Md5);
    for (const QByteArray& o : m_file.objects())
        id.addData(o);
    return m_file.finish(catalog, infoObject, id.result());
}

} // namespace

QByteArray renderPdf(const DisplayList& list, const QString& title)
{
    return Writer(list, title).write();
}

void writePdf(const DisplayList& list, const QString& path, const QString& title)
{
    const QString failure = data::replaceFile(path, renderPdf(list, title));
    if (!failure.isEmpty())
        throw WriteError(failure.toStdString());
}

} // namespace sorelta::render
