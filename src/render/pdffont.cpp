/*
 * Embeds the fonts that Qt shaped text with as subset CID fonts in a File. font() maps a QRawFont
 * to a Font, trying raw fonts already seen, then a family/style/weight key, and only then loading
 * a Face. Faces hold the tables, advances and rebuilt font file, cached once per process behind a
 * mutex and shared between FontSets. use() records which glyphs are drawn and which character each
 * glyph shows, and reports whether the glyphs alone spell the text. write(), run after every
 * use(), subsets each font through HarfBuzz and fills the Type0 object that font() reserved,
 * adding font file, descriptor, descendant font and ToUnicode map.
 */
#include "render/pdffont.h"

#include <QCryptographicHash>
#include <QFont>
#include <QFontDatabase>
#include <QMutex>
#include <QVarLengthArray>
#include <QtEndian>
#include <algorithm>
#include <hb-subset.h>

namespace sorelta::render::pdf {

// hb reads sfnt's bytes in place, so sfnt must stay unchanged while hb lives; the destructor body
// runs before members are destroyed, so hb goes before the bytes it reads.
struct FontSet::Face {
    QByteArray baseName;            // "LiberationSans-Bold"
    bool cff = false;               // outlines in CFF, not TrueType
    int unitsPerEm = 1000;
    QVector<quint16> advances;      // by glyph, in font units
    QHash<QByteArray, QByteArray> tables; // those the descriptor reads from
    QByteArray sfnt;                // the tables as one font file
    hb_face_t* hb = nullptr;        // that file, for the subsetter

    ~Face() { hb_face_destroy(hb); }
};

namespace {

// Reads a big-endian 16-bit value at byte offset at; a read past the end gives 0, so a short or
// missing table yields zero metrics instead of reading out of range.
quint16 u16(const QByteArray& t, int at)
{
    return at + 2 <= t.size() ? qFromBigEndian<quint16>(t.constData() + at) : 0;
}

qint16 s16(const QByteArray& t, int at)
{
    return qint16(u16(t, at));
}

// The tables a PDF viewer needs to draw the glyphs, and that the subsetter
// knows how to cut down.
const char* const kTrueTypeTables[] = {"head", "hhea", "hmtx", "maxp", "loca", "glyf", "post", "OS/2", "name", "cmap"};
// The CFF list carries the CFF outlines in place of glyf and loca.
const char* const kCffTables[] = {"head", "hhea", "hmtx", "maxp", "CFF ", "post", "OS/2", "name", "cmap"};

// A font file made of the given tables (an sfnt), for the subsetter.
QByteArray buildSfnt(const QHash<QByteArray, QByteArray>& tables, bool cff)
{
    QList<QByteArray> tags = tables.keys();
    // Tags are sorted because an sfnt table directory lists tables in ascending tag order.
    std::sort(tags.begin(), tags.end());
    const int n = int(tags.size());
    int power = 1, log2 = 0;
    // power ends as the largest power of two not above n, log2 as its exponent. With 10 tables
    // power is 8 and log2 3, so the header holds 128, 3 and 32 after the table count.
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    auto put16 = [&out](quint16 v) {
        out += char(v >> 8);
        out += char(v & 0xff);
    };
    auto put32 = [&out](quint32 v) {
        for (int s = 24; s >= 0; s -= 8)
            out += char((v >> s) & 0xff);
    };
    // The version field differs for CFF and TrueType outlines.
    put32(cff ? 0x4F54544F : 0x00010000);
    put16(quint16(n));
    put16(quint16(power * 16));
    put16(quint16(log2));
    put16(quint16(n * 16 - power * 16));
    // Table data starts after the 12-byte header and one 16-byte record per table.
    quint32 offset = quint32(12 + 16 * n);
    for (const QByteArray& tag : tags) {
        const QByteArray& data = tables[tag];
        // leftJustified pads a shorter tag with spaces and truncates a longer one to four bytes.
        out += tag.leftJustified(4, ' ', true);
        put32(0); // checksum: not checked by the subsetter
        put32(offset);
        put32(quint32(data.size()));
        // Each table starts on a four-byte boundary, and the second loop pads with the same count
        // of zeros so offsets and data agree: a 45-byte table advances offset by 48 and is
        // followed by three zero bytes.
        offset += quint32((data.size() + 3) & ~3);
    }
    for (const QByteArray& tag : tags) {
        const QByteArray& data = tables[tag];
        out += data;
        out += QByteArray((4 - data.size() % 4) % 4, '\0');
    }
    return out;
}

// The subset of `f` holding its used glyphs (and the .notdef glyph) under
// their own ids; empty when the subsetter fails.
QByteArray subsetFont(const FontSet::Font& f)
{
    hb_face_t* face = f.face->hb;
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    QByteArray out;
    if (input) {
        hb_set_t* glyphs = hb_subset_input_glyph_set(input);
        // Glyph 0 is kept in every subset.
        hb_set_add(glyphs, 0);
        for (size_t g = 0; g < f.used.size(); ++g)
            if (f.used[g])
                hb_set_add(glyphs, hb_codepoint_t(g));
        // the ids stay as they are, so the codes in the content are the
        // glyph ids of the whole font; hinting is for screens, not paper
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING |
                                             HB_SUBSET_FLAGS_DESUBROUTINIZE);
        // On success the subset's bytes are copied into out before both HarfBuzz references are
        // released.
        if (hb_face_t* sub = hb_subset_or_fail(face, input)) {
            hb_blob_t* result = hb_face_reference_blob(sub);
            unsigned length = 0;
            const char* data = hb_blob_get_data(result, &length);
            out = QByteArray(data, qsizetype(length));
            hb_blob_destroy(result);
            hb_face_destroy(sub);
        }
        hb_subset_input_destroy(input);
    }
    return out;
}

QByteArray hex4(quint32 v)
{
    // Upper-case hex with at least four digits: 65 gives "0041".
    return QByteArray::number(v, 16).rightJustified(4, '0').toUpper();
}

QByteArray utf16Hex(const QString& s)
{
    QByteArray out;
    for (const QChar c : s)
        out += hex4(c.unicode());
    return out;
}

QByteArray toUnicodeCMap(const std::vector<char32_t>& text)
{
    // Maps each glyph id, which is the two-byte code under Identity-H, to the character learnt for
    // it. Glyphs with 0 (unknown) are left out, entries go in blocks of at most 100 per
    // beginbfchar, and a character outside the BMP is written as its surrogate pair. Example:
    // text[3] = 'A' gives "<0003><0041>".
    QByteArray out = "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                     "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
    size_t g = 0;
    while (g < text.size()) {
        QByteArray block;
        int count = 0;
        for (; g < text.size() && count < 100; ++g) {
            if (text[g] == 0)
                continue;
            const char32_t c = text[g];
            block += '<' + hex4(quint32(g)) + "><" + utf16Hex(QString::fromUcs4(&c, 1)) + ">\n";
            ++count;
        }
        if (count > 0)
            out += QByteArray::number(count) + " beginbfchar\n" + block + "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    return out;
}

// The face of a Qt font, read from its tables the first time it is asked
// for; null when Qt cannot give the tables.
std::shared_ptr<const FontSet::Face> loadFace(const QString& key, const QRawFont& raw)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const FontSet::Face>> faces;
    // The cache outlives every FontSet and is shared between threads, so the mutex is held for the
    // whole load; a failed load is cached as null so its tables are not fetched again.
    QMutexLocker lock(&mutex);
    if (auto it = faces.constFind(key); it != faces.constEnd())
        return *it;
    auto f = std::make_shared<FontSet::Face>();
    const QByteArray glyf = raw.fontTable("glyf");
    // A font counts as CFF only when it has no glyf table but does have a CFF one.
    f->cff = glyf.isEmpty() && !raw.fontTable("CFF ").isEmpty();
    if (f->cff) {
        for (const char* tag : kCffTables)
            if (QByteArray t = raw.fontTable(tag); !t.isEmpty())
                f->tables.insert(tag, t);
    } else {
        // glyf is stored from the fetch above; the loop skips it so it is not inserted twice.
        f->tables.insert("glyf", glyf);
        for (const char* tag : kTrueTypeTables)
            if (QByteArray t = raw.fontTable(tag); !t.isEmpty() && qstrcmp(tag, "glyf") != 0)
                f->tables.insert(tag, t);
    }
    bool complete = true;
    for (const char* needed : {"head", "hhea", "hmtx", "maxp"})
        complete = complete && f->tables.contains(needed);
    // These four tables feed the metrics below, and a TrueType face also needs its glyf outlines.
    if (!complete || (!f->cff && glyf.isEmpty())) {
        faces.insert(key, nullptr);
        return nullptr;
    }
    const QByteArray& head = f->tables["head"];
    const QByteArray& hhea = f->tables["hhea"];
    const QByteArray& hmtx = f->tables["hmtx"];
    // unitsPerEm at head offset 18, kept at least 16 so later divisions never see zero.
    f->unitsPerEm = qMax<int>(16, u16(head, 18));
    // numberOfHMetrics sits at hhea offset 34 and the glyph count at maxp offset 4.
    const int metrics = u16(hhea, 34);
    const int glyphCount = u16(f->tables["maxp"], 4);
    f->advances.resize(qMax(glyphCount, metrics));
    quint16 last = 0;
    // hmtx holds full entries only for the first `metrics` glyphs, and later glyphs repeat the
    // last advance. With 3 metrics and 5 glyphs, glyphs 3 and 4 take glyph 2's advance. The vector
    // covers the larger count, so every glyph id maxp reports has an entry.
    for (int g = 0; g < f->advances.size(); ++g) {
        if (g < metrics)
            last = u16(hmtx, 4 * g);
        f->advances[g] = last;
    }
    // Keeps only characters a PDF name allows unescaped, after dropping spaces: family "A B" with
    // style "C" gives "AB-C"; with nothing left the name is "Font".
    QString base = raw.familyName() + u'-' + raw.styleName();
    base.remove(u' ');
    for (const QChar c : base)
        if (c.unicode() > 0x20 && c.unicode() < 0x7f && !QStringLiteral("()<>[]{}/%#").contains(c))
            f->baseName += char(c.unicode());
    if (f->baseName.isEmpty())
        f->baseName = "Font";
    // The sfnt is built while the outlines are still in tables; afterwards only the tables the
    // descriptor reads remain.
    f->sfnt = buildSfnt(f->tables, f->cff);
    // the outlines live on in the font file only
    for (const char* tag : {"glyf", "loca", "CFF "})
        f->tables.remove(tag);
    // Read-only mode makes HarfBuzz read f->sfnt's bytes in place; destroying the blob here drops
    // only this reference, since the face holds its own.
    hb_blob_t* blob = hb_blob_create(f->sfnt.constData(), unsigned(f->sfnt.size()), HB_MEMORY_MODE_READONLY, nullptr,
                                     nullptr);
    f->hb = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    faces.insert(key, f);
    return f;
}

} // namespace

FontSet::Font* FontSet::font(const QRawFont& raw)
{
    // Comparing QRawFont objects first avoids building a key string for fonts already seen in this
    // set.
    for (const auto& [known, font] : m_recent)
        if (known == raw)
            return font;
    // The same key is used for loadFace's process-wide cache.
    const QString key = raw.familyName() + u'|' + raw.styleName() + u'|' + QString::number(raw.weight()) + u'|' +
                        QString::number(int(raw.style()));
    if (auto it = m_byKey.constFind(key); it != m_byKey.constEnd()) {
        m_recent.emplace_back(raw, *it);
        return *it;
    }
    std::shared_ptr<const Face> face = loadFace(key, raw);
    // A font that cannot be loaded is remembered under both lookups, so later calls return null at
    // once.
    if (!face) {
        m_byKey.insert(key, nullptr);
        m_recent.emplace_back(raw, nullptr);
        return nullptr;
    }
    auto f = std::make_unique<Font>();
    f->raw = raw;
    // used and text are sized by glyph count so every glyph id the face reports indexes them;
    // use() ignores larger ids.
    f->used.resize(size_t(face->advances.size()));
    f->text.resize(size_t(face->advances.size()));
    f->face = std::move(face);
    // Resource names count up from F1 in creation order; the object number is reserved now so
    // content can refer to the font before write() fills it.
    f->resource = "F" + QByteArray::number(qulonglong(m_fonts.size() + 1));
    f->object = m_file.reserve();
    Font* p = f.get();
    m_fonts.push_back(std::move(f));
    m_byKey.insert(key, p);
    m_recent.emplace_back(raw, p);
    return p;
}

bool FontSet::use(Font& f, const QVector<quint32>& glyphs, const QString& text, bool whole)
{
    const size_t count = f.used.size();
    // Glyph ids at or above the face's glyph count are not marked.
    for (const quint32 g : glyphs)
        if (g < count)
            f.used[g] = true;
    // the glyph the font's character map gives a character
    auto cmap = [&f](char32_t c) {
        // Encodes c as one or two UTF-16 units and yields its glyph only when Qt maps them to
        // exactly one glyph, else 0.
        QChar pair[2];
        int units = 1;
        if (QChar::requiresSurrogates(c)) {
            pair[0] = QChar(QChar::highSurrogate(c));
            pair[1] = QChar(QChar::lowSurrogate(c));
            units = 2;
        } else {
            pair[0] = QChar(char16_t(c));
        }
        quint32 g = 0;
        int n = 1;
        return f.raw.glyphIndexesForChars(pair, units, &g, &n) && n == 1 ? g : 0u;
    };
    QVarLengthArray<char32_t, 128> codes;
    // Code points are built by joining surrogate pairs; an unpaired surrogate is kept as its own
    // code.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            codes.append(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            codes.append(c.unicode());
        }
    }
    // A count mismatch means glyphs and characters do not pair one to one: "fi" shaped into a
    // single ligature gives 2 codes and 1 glyph.
    if (!whole || codes.size() != glyphs.size()) {
        // learn what can be learnt; the text needs saying another way
        for (const char32_t c : codes) {
            const quint32 g = cmap(c);
            // Only the first character learnt for a glyph sticks, and only for a glyph the
            // character map gives c that is also among the drawn glyphs.
            if (g != 0 && g < count && f.text[g] == 0 && glyphs.contains(g))
                f.text[g] = c;
        }
        return false;
    }
    bool exact = true;
    // Glyph i pairs with code i. A glyph already holding another character, glyph 0 or an id out
    // of range makes the answer false, but the loop goes on so the remaining glyphs are still
    // learnt.
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const quint32 g = glyphs[i];
        const char32_t c = codes[i];
        if (g == 0 || g >= count) {
            exact = false;
            continue;
        }
        if (f.text[g] == c)
            continue;
        if (f.text[g] != 0) {
            exact = false; // one glyph, two characters (a space and a no-break space)
            continue;
        }
        // a glyph not seen before: it shows `c` only if it is c's own glyph
        if (cmap(c) == g)
            f.text[g] = c;
        else
            exact = false;
    }
    return exact;
}

QRawFont FontSet::fallback(char32_t c, const QRawFont& like)
{
    static QMutex mutex;
    static QHash<char32_t, QString> families; // empty: no font has it
    QString family;
    {
        // The search runs once per character per process; its result, including an empty family
        // for none, is cached under the mutex.
        QMutexLocker lock(&mutex);
        auto it = families.constFind(c);
        if (it == families.constEnd()) {
            // the fonts fontconfig would choose for the family come first,
            // then every other installed one
            QStringList candidates = QFontDatabase::families();
            const QStringList preferred = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"),
                                           QStringLiteral("Noto Sans Symbols"), QStringLiteral("Noto Sans Symbols2"),
                                           QStringLiteral("FreeSans")};
            // Walking the preferred list backwards while prepending leaves those families at the
            // front in their listed order, ahead of every other installed family.
            for (auto p = preferred.crbegin(); p != preferred.crend(); ++p)
                if (candidates.removeAll(*p) > 0)
                    candidates.prepend(*p);
            for (const QString& name : candidates) {
                QFont font(name);
                // NoFontMerging and the family-name check keep only a font that really is the
                // named family and has c itself, with a cmap table.
                font.setStyleStrategy(QFont::NoFontMerging);
                const QRawFont raw = QRawFont::fromFont(font);
                if (raw.isValid() && raw.familyName() == name && raw.supportsCharacter(c) &&
                    !raw.fontTable("cmap").isEmpty()) {
                    family = name;
                    break;
                }
            }
            families.insert(c, family);
        } else {
            family = *it;
        }
    }
    if (family.isEmpty())
        return QRawFont();
    // The chosen family is opened again with like's weight and style at like's pixel size; that
    // styled face may lack c, and then an invalid font is returned.
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setWeight(QFont::Weight(like.weight()));
    font.setStyle(like.style());
    font.setPixelSize(1);
    QRawFont raw = QRawFont::fromFont(font);
    raw.setPixelSize(like.pixelSize());
    return raw.supportsCharacter(c) ? raw : QRawFont();
}

double FontSet::advance(const Font& f, quint32 glyph) const
{
    const QVector<quint16>& advances = f.face->advances;
    // Scales the advance to thousandths of an em, 0 for an unknown glyph: 1229 units in a
    // 2048-unit em gives about 600.1.
    const quint16 a = glyph < quint32(advances.size()) ? advances[int(glyph)] : 0;
    return a * 1000.0 / f.face->unitsPerEm;
}

void FontSet::write()
{
    // For each font, objects are added in this order: font file, descriptor, descendant font,
    // ToUnicode stream, then the reserved Type0 body.
    for (const auto& fp : m_fonts) {
        const Font& f = *fp;
        const Face& face = *f.face;
        const double scale = 1000.0 / face.unitsPerEm;
        const QByteArray head = face.tables.value("head");
        const QByteArray hhea = face.tables.value("hhea");
        const QByteArray os2 = face.tables.value("OS/2");
        const QByteArray post = face.tables.value("post");

        // a subset's name starts with six capitals that differ with its glyphs
        QCryptographicHash hash(QCryptographicHash::Md5);
        // The hash covers the base name and each used id in the machine's byte order, so the same
        // glyphs of the same face give the same tag; each of six digest bytes mod 26 picks a
        // capital.
        hash.addData(face.baseName);
        for (size_t g = 0; g < f.used.size(); ++g)
            if (f.used[g]) {
                const quint32 id = quint32(g);
                hash.addData(QByteArrayView(reinterpret_cast<const char*>(&id), sizeof id));
            }
        const QByteArray digest = hash.result();
        QByteArray tag;
        for (int i = 0; i < 6; ++i)
            tag += char('A' + quint8(digest[i]) % 26);
        const QByteArray fontName = pdf::name(tag + '+' + face.baseName);

        // The subset is embedded as returned, empty if subsetting failed.
        const QByteArray program = subsetFont(f);
        int fileObject = 0;
        // CFF data goes into a FontFile3 stream marked /Subtype/OpenType; TrueType data into a
        // FontFile2 stream with /Length1, its length before compression.
        if (face.cff)
            fileObject = m_file.addStream("/Subtype/OpenType", program);
        else
            fileObject = m_file.addStream("/Length1 " + QByteArray::number(program.size()), program);

        // Metrics are scaled to the 1000-unit glyph space: ascender and descender at hhea offsets
        // 4 and 6; cap height from OS/2 offset 88 only for version 2 or later tables long enough
        // to hold it, else the ascent.
        const double ascent = s16(hhea, 4) * scale;
        const double descent = s16(hhea, 6) * scale;
        double capHeight = ascent;
        if (u16(os2, 0) >= 2 && os2.size() >= 90)
            capHeight = s16(os2, 88) * scale;
        // The italic angle is a 16.16 fixed-point value at post offset 4; a nonzero angle sets the
        // italic flag.
        const double italic = post.size() >= 8 ? qFromBigEndian<qint32>(post.constData() + 4) / 65536.0 : 0.0;
        int flags = 4; // symbolic: the glyphs are not a standard Latin set
        if (italic != 0.0)
            flags |= 64;
        const QByteArray descriptor =
            "<</Type/FontDescriptor/FontName" + fontName + "/Flags " + QByteArray::number(flags) + "/FontBBox[" +
            num(s16(head, 36) * scale) + ' ' + num(s16(head, 38) * scale) + ' ' + num(s16(head, 40) * scale) + ' ' +
            num(s16(head, 42) * scale) + "]/ItalicAngle " + num(italic) + "/Ascent " + num(ascent) + "/Descent " +
            num(descent) + "/CapHeight " + num(capHeight) + "/StemV 80" + (face.cff ? "/FontFile3 " : "/FontFile2 ") +
            ref(fileObject) + ">>";
        const int descriptorObject = m_file.add(descriptor);

        // widths of the glyphs used, consecutive ids in one array
        QByteArray widths = "[";
        // A new sub-array opens whenever a used id does not follow the previous one: used glyphs
        // 3, 4 and 7 give "[3[w3 w4]7[w7]]".
        quint32 next = 0;
        bool open = false;
        for (quint32 g = 0; g < quint32(f.used.size()); ++g) {
            if (!f.used[g])
                continue;
            if (!open || g != next) {
                if (open)
                    widths += ']';
                widths += QByteArray::number(g) + '[';
                open = true;
            } else {
                widths += ' ';
            }
            widths += num(advance(f, g));
            next = g + 1;
        }
        if (open)
            widths += ']';
        widths += ']';

        // The TrueType descendant gets an identity CID-to-glyph map, so each two-byte code is read
        // directly as a glyph id.
        const int cidFont = m_file.add(
            "<</Type/Font/Subtype" + QByteArray(face.cff ? "/CIDFontType0" : "/CIDFontType2") + "/BaseFont" + fontName +
            "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor " +
            ref(descriptorObject) + "/W " + widths + (face.cff ? "" : "/CIDToGIDMap/Identity") + ">>");
        const int toUnicode = m_file.addStream(QByteArray(), toUnicodeCMap(f.text));
        // Fills the body at the number font() reserved, so content written earlier that refers to
        // it now resolves.
        m_file.set(f.object, "<</Type/Font/Subtype/Type0/BaseFont" + fontName +
                                 "/Encoding/Identity-H/DescendantFonts[" + ref(cidFont) + "]/ToUnicode " +
                                 ref(toUnicode) + ">>");
    }
}

} // namespace sorelta::render::pdf
