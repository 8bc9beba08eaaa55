#pragma once

#include "render/pdfdocument.h"

#include <QHash>
#include <QRawFont>
#include <QString>
#include <QVector>
#include <map>
#include <memory>
#include <set>

namespace sorelta::render::pdf {

// The fonts of one PDF file. Text is written as glyph ids (two bytes each,
// Identity-H), so what Qt shaped is drawn exactly; each font is embedded as
// a subset of the glyphs used, with the glyph ids kept, and carries a map
// from its glyphs back to the text they show.
class FontSet {
public:
    // What a font file holds that the PDF needs, read once per process.
    struct Face;

    struct Font {
        QRawFont raw;
        QByteArray resource;            // "F1"
        int object = 0;                 // the Type0 font's object number
        std::shared_ptr<const Face> face;
        std::vector<bool> used;         // by glyph
        std::vector<char32_t> text;     // by glyph: the character it shows; 0 unknown
    };

    explicit FontSet(File& file) : m_file(file) {}

    // The PDF font of a Qt font; null for a font whose data Qt cannot give.
    Font* font(const QRawFont& raw);

    // Marks `glyphs` as used and learns which text each shows. True when
    // the glyphs, read through the font's map, give exactly `text`; false
    // when they cannot (a ligature, a glyph already standing for something
    // else): the caller then says what the text is another way. With
    // `whole` false the glyphs show only part of `text` (the rest is drawn
    // in other fonts): each learns its character if the font's character
    // map says so, and the answer is false.
    bool use(Font& f, const QVector<quint32>& glyphs, const QString& text, bool whole = true);

    // An installed font, at the size of `like`, that has a glyph for `c`;
    // invalid when none has. Looked for once per character and process.
    static QRawFont fallback(char32_t c, const QRawFont& like);

    // Advance of a glyph in thousandths of the font size.
    double advance(const Font& f, quint32 glyph) const;

    // Writes every font used: subset, descendant font, descriptor and
    // unicode map, under the object numbers handed out by font().
    void write();

    const std::vector<std::unique_ptr<Font>>& fonts() const { return m_fonts; }

private:
    File& m_file;
    std::vector<std::unique_ptr<Font>> m_fonts;
    QHash<QString, Font*> m_byKey;
    std::vector<std::pair<QRawFont, Font*>> m_recent; // by Qt's font engine, without building a key
};

} // namespace sorelta::render::pdf
