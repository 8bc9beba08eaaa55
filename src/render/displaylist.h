#pragma once

#include "render/model.h"

#include <QByteArray>
#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QTextDocument>
#include <QVector>
#include <memory>

namespace sorelta::render {

// What a laid-out CV consists of: sheets of drawing items in template
// pixels (96 per inch) from the paper's top-left corner. Writers draw
// exactly this and decide nothing of their own.

struct TextRun {
    QString text;
    bool bold = false;
    QPointF baseline;   // start of the run's baseline, from the item's top-left
    QString href;       // a link target ("mailto:…", "https://…"); empty: no link
};

enum class ItemKind { Memo, RichText, Picture, Line };

struct DisplayItem {
    QString name;       // the template object it comes from
    ItemKind kind = ItemKind::Memo;
    ItemRole role = ItemRole::Content;
    QRectF rect;        // the object's box on the sheet
    QRectF clip;        // everything the item draws is cut to this
    // The section the item belongs to (counted from 0 over the whole list, in
    // reading order; its title item carries the number too), also on a later
    // sheet the section continues onto; -1: none (name, contact lines).
    int section = -1;
    int flow = 0;       // the column it was laid out in (0: the page itself);
                        // writers that keep columns apart group items by it

    // Memo: the box's fill and frame, then its text.
    QColor fill;        // invalid: none
    Frame frame;
    QString fontFamily;
    double fontPointSize = 0.0;
    bool fontBold = false;
    QColor textColor;
    QVector<TextRun> runs;
    QString text;       // the printed text, lines separated by '\n'

    // Rich text: the document, laid out, drawn from `documentOrigin`
    // (relative to the item's top-left).
    std::shared_ptr<const QTextDocument> document;
    QPointF documentOrigin;

    // Picture: the file and where its image goes (may reach beyond the box;
    // the clip cuts it).
    QString imagePath;
    QRectF imageRect;
    QColor tint;        // valid: the picture is drawn in this colour (its alpha kept)
    QString altText;    // what the picture says ("C1", "İleri"); empty: decorative

    // Line.
    QLineF line;
    QColor lineColor;
    double lineWidth = 1.0;
    // The drawn bullet of a line of the memo that follows it: that line is
    // an item of a list (a side list's language, skill or hobby), unless
    // the memo is a contact line, where the bullet is only decoration.
    bool bullet = false;
};

struct Sheet {
    // Drawing order, which is also reading order: fills, rules and pictures
    // that lie under text come first; text items follow in the order a
    // person reads them.
    QVector<DisplayItem> items;
};

// The most sheets a layout makes. A real CV takes a few; a layout that
// reaches this many stops there, so no input makes it run without end.
inline constexpr int kMaxSheets = 500;

struct DisplayList {
    QSizeF paperSize;           // px
    QVector<Sheet> sheets;
    // Empty when the CV is laid out whole. Otherwise the layout stopped (at
    // kMaxSheets) and this says so, in a sentence for the user: the sheets
    // hold only the CV's start. The preview shows them with the sentence;
    // nothing is written from such a list.
    QString stopped;
    // Document properties: "Ayşe Kaya - CV", the person's name, "tr-TR".
    QString title;
    QString author;
    QString language = QStringLiteral("tr-TR");
};

// The display list as JSON: {"sheets":[{"items":[{"name","kind","x_mm",
// "y_mm","w_mm","h_mm","text","bold","font_pt","color","fill","image"}]}]}.
QByteArray displayListToJson(const DisplayList& list);

// "#RRGGBB"
QString colorName(const QColor& c);

} // namespace sorelta::render
