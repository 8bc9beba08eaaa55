#pragma once

// The pieces the DOCX writer is made of: XML text helpers, the look of runs
// and styles, drawings (pictures and shapes that hold no text), and the
// body built from the display list.

#include "render/displaylist.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QVector>

namespace sorelta::render::docx {

// Text as XML character data: markup characters escaped, characters XML
// cannot hold left out.
QString esc(const QString& s);
// "RRGGBB"
QString hex(const QColor& c);
// Template px (96 per inch) in twentieths of a point and in EMU.
int twips(double px);
qint64 emu(double px);

// What a run of text looks like; a style holds one too.
struct RunLook {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QColor color = Qt::black;
    bool operator==(const RunLook& o) const
    {
        return family == o.family && pointSize == o.pointSize && bold == o.bold && italic == o.italic &&
               underline == o.underline && strike == o.strike && color.rgb() == o.color.rgb();
    }
};

// The run properties that turn `base` (the style's look) into `look`;
// empty when they are the same.
QString runProperties(const RunLook& look, const RunLook& base, const QString& charStyle = {});
// A style's full run properties.
QString styleRunProperties(const RunLook& look);
// A run of text; tabs and line breaks become their own elements.
QString textRun(const QString& text, const QString& rPr);

struct Style {
    QString id;           // "Heading1"
    QString name;         // what a word processor shows: "heading 1", "Açıklama"
    bool character = false;
    RunLook look;
    int outlineLevel = -1; // headings: 0, 1
    bool used = false;
};

struct Media {
    QString name;  // media/imageN.ext
    QString relId;
    QByteArray bytes;
};

// Pictures and shapes anchored to a paragraph (or, in a header, to the
// page); they never hold text. Each gets its own drawing id.
class Drawings {
public:
    // Where an anchored drawing goes: horizontally from the left edge of
    // the column (the table cell or the page's text area), vertically from
    // the paragraph's top; in a header both from the page's corner.
    struct Place {
        double x = 0.0;
        double y = 0.0;
        bool page = false;
    };

    QString picture(const DisplayItem& it, Place at);
    QString rectangle(const QRectF& r, const QColor& fill, const Frame& frame, Place at, const QString& name);
    QString line(const QLineF& l, const QColor& color, double width, Place at, const QString& name);
    // A memo's fill and frame (sides drawn alone are lines of their own).
    QString boxOf(const DisplayItem& it, Place at);

    const QVector<Media>& media() const { return m_media; }

private:
    QString anchor(const QRectF& box, Place at, bool behind, const QString& graphic, const QString& name,
                   const QString& descr, bool shape);
    const Media* mediaFor(const QString& path, const QSizeF& drawnSize, const QColor& tint);

    QVector<Media> m_media;
    QHash<QString, int> m_mediaIndex;
    int m_nextId = 1;
    int m_z = 1;
};

// A bullet or a numbered list: one numbering instance per list of the CV.
enum class ListKind { Bullet, Decimal };

// The body of the document and what it refers to.
struct Body {
    QString content;            // the body's paragraphs and tables, without the section properties
    QString firstHeader;        // drawings of the first page's header (its colours), empty: none
    QString otherHeader;        // the same for every later page
    QVector<Style> styles;
    QVector<ListKind> lists;    // numId - 1 -> the kind of list
    QVector<Media> media;
};

Body buildBody(const DisplayList& list);

} // namespace sorelta::render::docx
