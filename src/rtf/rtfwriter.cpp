/*
 * Turns a QTextDocument into RTF bytes. A Writer walks the blocks once, appending each paragraph's
 * control words and escaped text to a body buffer while noting the fonts, colours and lists that
 * body refers to. Only after that walk does run() write the header, font table, colour table and
 * list tables, since their entries are known only then. Fonts and colours are numbered in order of
 * first use, and each character format's control words are built once and cached. List paragraphs
 * are written both as list-table references and in the older \pntext/\pn form.
 */
#include "rtf/rtfwriter.h"

#include "rtf/chars.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sorelta::rtf {

namespace {

constexpr int kListLevels = 9;
// Level L is indented kIndentStep * (L + 1) twips, so level 0 gets \li720 and level 2 gets
// \li2160.
constexpr int kIndentStep = 720;  // twips per list level
constexpr int kHangingIndent = 360;
// Numbered lists take \ls 2, 3, … after this one, in order of first use.
constexpr int kBulletList = 1;    // list id and \ls of every bulleted paragraph
// The bullet for readers with and without \uN: byte 0x95 is the bullet in
// code pages 1252 and 1254.
constexpr const char* kBullet = "\\u8226\\'95";

// Number format (\levelnfc) of a numbered list style, -1 for bullets.
int numberFormat(QTextListFormat::Style style)
{
    // The values are \levelnfc codes and also index pnFormats in writeListText, so their order
    // matters. Every other style (disc, circle, square…) returns -1 and is written as a bullet.
    switch (style) {
    case QTextListFormat::ListDecimal: return 0;
    case QTextListFormat::ListUpperRoman: return 1;
    case QTextListFormat::ListLowerRoman: return 2;
    case QTextListFormat::ListUpperAlpha: return 3;
    case QTextListFormat::ListLowerAlpha: return 4;
    default: return -1;
    }
}

// Appends text with RTF's special characters escaped and every non-ASCII
// character as \uN? (N a signed 16-bit number, as RTF requires).
void appendEscaped(QByteArray& out, QStringView text)
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c >= 0x20 && c < 0x7F) {
            if (c == '\\' || c == '{' || c == '}')
                out += '\\';
            out += char(c);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == QChar::LineSeparator) {
            out += "\\line ";
        } else if (!isTextChar(c)) {
            // control characters and QTextDocument's markers: no text
        } else {
            out += "\\u";
            out += QByteArray::number(c > 0x7FFF ? int(c) - 0x10000 : int(c));
            out += '?';
        }
    }
}

class Writer {
public:
    // Records the default family and size for runs that set neither. A 12 pt font gives 24
    // half-points, a 16 px font 16 * 0.75 * 2 = 24. With neither size positive the initial 24
    // stays. Registering the family here makes it font 0, the font \deff0 names.
    explicit Writer(const QTextDocument& doc)
        : m_doc(doc)
    {
        const QFont font = doc.defaultFont();
        m_defaultFamily = font.family();
        if (font.pointSizeF() > 0)
            m_defaultHalfPoints = qRound(font.pointSizeF() * 2);
        else if (font.pixelSize() > 0)
            m_defaultHalfPoints = qRound(font.pixelSize() * 72.0 / 96.0 * 2);  // at 96 dpi
        fontIndex(m_defaultFamily);
    }

    QByteArray run()
    {
        // The body is built first because the tables written ahead of it are filled while it is
        // written.
        m_body.reserve(m_doc.characterCount() * 2 + 256);
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next())
            writeBlock(block);

        QByteArray out;
        out.reserve(m_body.size() + 1024);
        out += "{\\rtf1\\ansi\\ansicpg1254\\deff0\\deflang1055\\uc1\n";
        writeFontTable(out);
        writeColorTable(out);
        writeListTables(out);
        out += "\\viewkind4\\uc1\n";
        out += m_body;
        out += "}\n";
        return out;
    }

private:
    // Font names are written as the reader will read them back.
    static QString fontName(const QString& family)
    {
        // ';' ends a font-table entry, so it is dropped along with tabs and non-text characters
        // before trimming: "  Arial;X " becomes "ArialX".
        QString name;
        name.reserve(family.size());
        for (const QChar c : family) {
            if (isTextChar(c.unicode()) && c != u'\t' && c != u';')
                name += c;
        }
        return name.trimmed();
    }

    int fontIndex(const QString& rawFamily)
    {
        const QString family = fontName(rawFamily);
        // Keyed by the cleaned name, so families that differ only in dropped characters share one
        // index. The index is the position in m_fonts, which writeFontTable numbers as \fN.
        const auto it = m_fontIndex.constFind(family);
        if (it != m_fontIndex.constEnd())
            return *it;
        const int index = m_fonts.size();
        m_fonts.append(family);
        m_fontIndex.insert(family, index);
        return index;
    }

    int colorIndex(const QColor& color)
    {
        // QColor::rgb() is opaque, so colours differing only in alpha share one entry.
        const QRgb rgb = color.rgb();
        const auto it = m_colorIndex.constFind(rgb);
        if (it != m_colorIndex.constEnd())
            return *it;
        m_colors.push_back(rgb);
        // Taken after the push, so the first colour gets 1, matching the leading ";" of the colour
        // table.
        const int index = static_cast<int>(m_colors.size());  // entry 0 is "automatic"
        m_colorIndex.insert(rgb, index);
        return index;
    }

    // The control words that set a run's character formatting, from the
    // document's defaults.
    const QByteArray& runFormat(int formatIndex, const QTextCharFormat& f)
    {
        // Cached by format index. The returned reference lives inside the hash, so callers append
        // it at once, before another call can add an entry.
        const auto cached = m_runFormats.constFind(formatIndex);
        if (cached != m_runFormats.constEnd())
            return *cached;

        // Family comes from the format's family list, then its single family property, then the
        // document default.
        QString family = f.fontFamilies().toStringList().value(0);
        if (family.isEmpty())
            family = f.stringProperty(QTextFormat::FontFamily);
        if (family.isEmpty())
            family = m_defaultFamily;
        int halfPoints = m_defaultHalfPoints;
        if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
            halfPoints = qRound(f.fontPointSize() * 2);
        else if (f.hasProperty(QTextFormat::FontPixelSize) && f.intProperty(QTextFormat::FontPixelSize) > 0)
            halfPoints = qRound(f.intProperty(QTextFormat::FontPixelSize) * 72.0 / 96.0 * 2);
        // Keeps \fs between 1 pt and 1638 pt; a 0.2 pt size rounds to 0 and becomes 2.
        halfPoints = std::clamp(halfPoints, 2, 3276);

        // Every run states its font and size, and each run sits in its own group, so no formatting
        // carries from one run to the next.
        QByteArray w = "\\f" + QByteArray::number(fontIndex(family)) + "\\fs" + QByteArray::number(halfPoints);
        // Weight 600 and above is written as bold.
        if (f.fontWeight() >= QFont::DemiBold)
            w += "\\b";
        if (f.fontItalic())
            w += "\\i";
        if (f.fontUnderline())
            w += "\\ul";
        if (f.fontStrikeOut())
            w += "\\strike";
        // A colour is written only when the format sets a brush that is not NoBrush.
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            w += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            w += "\\highlight" + QByteArray::number(colorIndex(f.background().color()));
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            w += "\\super";
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            w += "\\sub";
        return *m_runFormats.insert(formatIndex, w);
    }

    void writeBlock(const QTextBlock& block)
    {
        QByteArray& out = m_body;
        // \pard resets paragraph properties, so a previous block's list or alignment does not
        // carry over.
        out += "\\pard";
        if (QTextList* list = block.textList())
            writeListParagraph(list);
        // Left or unset alignment writes nothing, RTF's default. Centre is tested first.
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            out += "\\qc";
        else if (align & Qt::AlignJustify)
            out += "\\qj";
        else if (align & Qt::AlignRight)
            out += "\\qr";
        // The list marker group must follow the paragraph properties and precede the runs.
        if (QTextList* list = block.textList())
            writeListText(block, list);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            out += '{';
            out += runFormat(fragment.charFormatIndex(), fragment.charFormat());
            out += ' ';
            appendEscaped(out, fragment.text());
            out += '}';
        }
        // A block with no fragments would otherwise emit \par with no font; the block's own char
        // format is used instead.
        if (block.begin().atEnd()) {
            // An empty paragraph keeps its font: it sets the line's height.
            out += '{';
            out += runFormat(block.charFormatIndex(), block.charFormat());
            out += "\\par}\n";
        } else {
            out += "\\par\n";
        }
    }

    void writeListParagraph(QTextList* list)
    {
        QByteArray& out = m_body;
        const QTextListFormat format = list->format();
        // QTextListFormat indent 1 is \ilvl 0; indents above 9 clamp to level 8.
        const int level = std::clamp(format.indent() - 1, 0, kListLevels - 1);
        const int nfc = numberFormat(format.style());
        int ls = kBulletList;
        if (nfc < 0) {
            m_bulletsUsed = true;
        } else {
            // Each numbered QTextList gets its own \ls at first use, the first 2, the next 3, and
            // its nfc is pushed so m_numberedFormats[i] describes \ls i + 2. All bulleted lists
            // share \ls 1.
            ls = m_numbered.value(list, 0);
            if (!ls) {
                ls = kBulletList + 1 + static_cast<int>(m_numberedFormats.size());
                m_numbered.insert(list, ls);
                m_numberedFormats.push_back(nfc);
            }
        }
        // Hanging indent: at level 1 the first line starts at 1440 - 360 = 1080 twips and
        // following lines at 1440.
        out += "\\ls" + QByteArray::number(ls) + "\\ilvl" + QByteArray::number(level) + "\\fi-"
            + QByteArray::number(kHangingIndent) + "\\li" + QByteArray::number(kIndentStep * (level + 1));
    }

    // Readers without list tables get the list in the older form RichEdit
    // reads: the \pntext group holds the bullet or number as text (shown by
    // the oldest readers, skipped by the others) and \pn describes it.
    void writeListText(const QTextBlock& block, QTextList* list)
    {
        QByteArray& out = m_body;
        const int nfc = numberFormat(list->format().style());
        out += "{\\pntext";
        // The marker takes the formatting of the block's first run, or of the block itself when it
        // is empty.
        if (block.begin().atEnd())
            out += runFormat(block.charFormatIndex(), block.charFormat());
        else
            out += runFormat(block.begin().fragment().charFormatIndex(), block.begin().fragment().charFormat());
        out += ' ';
        if (nfc < 0)
            out += kBullet;
        else
            appendEscaped(out, list->itemText(block));
        out += "\\tab}";
        // \pn has no nesting of its own, and LibreOffice lets it override
        // the level given by \ilvl: nested items go without it.
        if (list->format().indent() > 1)
            return;
        if (nfc < 0) {
            out += "{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb ";
            out += kBullet;
            out += "}}";
        } else {
            // nfc is 0 to 4 here, the only non-negative values numberFormat returns.
            static constexpr const char* pnFormats[] = {"\\pndec", "\\pnucrm", "\\pnlcrm", "\\pnucltr", "\\pnlcltr"};
            out += "{\\*\\pn\\pnlvlbody\\pnindent0\\pnstart1";
            out += pnFormats[nfc];
            out += "{\\pntxta .}}";
        }
    }

    void writeFontTable(QByteArray& out) const
    {
        out += "{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset162 ";
            appendEscaped(out, m_fonts[i]);
            out += ";}";
        }
        out += "}\n";
    }

    void writeColorTable(QByteArray& out) const
    {
        // With no colour used no \cf or \highlight was written, so the table is left out.
        if (m_colors.empty())
            return;
        out += "{\\colortbl ;";
        for (QRgb rgb : m_colors) {
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue"
                + QByteArray::number(qBlue(rgb)) + ';';
        }
        out += "}\n";
    }

    static void writeList(QByteArray& out, int id, int nfc)
    {
        out += "{\\list\\listtemplateid" + QByteArray::number(id) + "\\listhybrid";
        for (int level = 0; level < kListLevels; ++level) {
            // Every level of one list shares the same format; bullets are written with
            // \levelnfc23.
            const int n = nfc < 0 ? 23 : nfc;
            out += "{\\listlevel\\levelnfc" + QByteArray::number(n) + "\\levelnfcn" + QByteArray::number(n)
                + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1";
            if (nfc < 0) {
                out += "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
            } else {
                // "N." where \'0L stands for the number of level L
                out += "{\\leveltext\\'02\\'0" + QByteArray::number(level) + ".;}{\\levelnumbers\\'01;}";
            }
            const QByteArray indent = QByteArray::number(kIndentStep * (level + 1));
            out += "\\fi-" + QByteArray::number(kHangingIndent) + "\\li" + indent + "\\lin" + indent + "}";
        }
        // The list's id equals the \ls number its paragraphs use.
        out += "{\\listname ;}\\listid" + QByteArray::number(id) + "}";
    }

    void writeListTables(QByteArray& out) const
    {
        if (!m_bulletsUsed && m_numberedFormats.empty())
            return;
        out += "{\\*\\listtable";
        if (m_bulletsUsed)
            writeList(out, kBulletList, -1);
        for (std::size_t i = 0; i < m_numberedFormats.size(); ++i)
            writeList(out, kBulletList + 1 + static_cast<int>(i), m_numberedFormats[i]);
        out += "}\n{\\*\\listoverridetable";
        // Each list gets one override whose \ls equals its \listid, with no overridden levels.
        auto override = [&out](int id) {
            out += "{\\listoverride\\listid" + QByteArray::number(id) + "\\listoverridecount0\\ls"
                + QByteArray::number(id) + "}";
        };
        if (m_bulletsUsed)
            override(kBulletList);
        for (std::size_t i = 0; i < m_numberedFormats.size(); ++i)
            override(kBulletList + 1 + static_cast<int>(i));
        out += "}\n";
    }

    const QTextDocument& m_doc;
    QString m_defaultFamily;
    int m_defaultHalfPoints = 24;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    std::vector<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    QHash<int, QByteArray> m_runFormats;
    bool m_bulletsUsed = false;
    // Keyed by pointer, which stays meaningful only while the document is unchanged during one
    // run.
    QHash<const QTextList*, int> m_numbered;  // numbered list -> its \ls
    std::vector<int> m_numberedFormats;       // \levelnfc of \ls 2, 3, ...
    QByteArray m_body;
};

} // namespace

// A fresh Writer per call, so no tables or caches are shared between documents.
QByteArray writeRtf(const QTextDocument& doc)
{
    return Writer(doc).run();
}

} // namespace sorelta::rtf
