/*
 * Writes a display list as indented JSON: a "sheets" array, each sheet holding an "items" array.
 * Every item object has the same keys: name, kind, position and size in millimetres, text, bold,
 * font_pt, color, fill and image. Keys that do not apply to an item's kind are null, or empty text
 * or false.
 */
#include "render/displaylist.h"

#include "render/length.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace sorelta::render {

namespace {

double mm(double px)
{
    // Rounds to three decimals after the conversion; e.g. 12.34567 mm is written as 12.346.
    return std::round(Length::px(px).toMm() * 1000.0) / 1000.0;
}

QJsonValue colorValue(const QColor& c)
{
    // An invalid color is written as null rather than a color string.
    return c.isValid() ? QJsonValue(colorName(c)) : QJsonValue(QJsonValue::Null);
}

const char* kindName(ItemKind k)
{
    switch (k) {
    case ItemKind::Memo: return "memo";
    case ItemKind::RichText: return "rich";
    case ItemKind::Picture: return "picture";
    case ItemKind::Line: return "line";
    }
    // Reached only for a value outside the four named kinds.
    return "";
}

} // namespace

QString colorName(const QColor& c)
{
    // "#RRGGBB" in upper case, without alpha; e.g. (255, 128, 0) gives "#FF8000".
    return c.name(QColor::HexRgb).toUpper();
}

QByteArray displayListToJson(const DisplayList& list)
{
    QJsonArray sheets;
    for (const Sheet& sheet : list.sheets) {
        QJsonArray items;
        for (const DisplayItem& it : sheet.items) {
            QJsonObject o;
            o.insert(QLatin1String("name"), it.name);
            o.insert(QLatin1String("kind"), QLatin1String(kindName(it.kind)));
            o.insert(QLatin1String("x_mm"), mm(it.rect.x()));
            o.insert(QLatin1String("y_mm"), mm(it.rect.y()));
            o.insert(QLatin1String("w_mm"), mm(it.rect.width()));
            o.insert(QLatin1String("h_mm"), mm(it.rect.height()));
            // Each branch writes all six remaining keys, so consumers can read any key from any
            // item.
            switch (it.kind) {
            case ItemKind::Memo:
                o.insert(QLatin1String("text"), it.text);
                o.insert(QLatin1String("bold"), it.fontBold);
                o.insert(QLatin1String("font_pt"), it.fontPointSize);
                o.insert(QLatin1String("color"), colorValue(it.textColor));
                o.insert(QLatin1String("fill"), colorValue(it.fill));
                o.insert(QLatin1String("image"), QJsonValue::Null);
                break;
            case ItemKind::RichText:
                // Rich text is exported as plain text only, with no formatting; an item without a
                // document gets empty text.
                o.insert(QLatin1String("text"), it.document ? it.document->toPlainText() : QString());
                o.insert(QLatin1String("bold"), false);
                o.insert(QLatin1String("font_pt"), it.fontPointSize);
                o.insert(QLatin1String("color"), colorValue(it.textColor));
                o.insert(QLatin1String("fill"), QJsonValue::Null);
                o.insert(QLatin1String("image"), QJsonValue::Null);
                break;
            case ItemKind::Picture:
                o.insert(QLatin1String("text"), QString());
                o.insert(QLatin1String("bold"), false);
                o.insert(QLatin1String("font_pt"), QJsonValue::Null);
                o.insert(QLatin1String("color"), QJsonValue::Null);
                o.insert(QLatin1String("fill"), QJsonValue::Null);
                // Only pictures carry a path; every other kind writes a null image.
                o.insert(QLatin1String("image"), it.imagePath);
                break;
            case ItemKind::Line:
                o.insert(QLatin1String("text"), QString());
                o.insert(QLatin1String("bold"), false);
                o.insert(QLatin1String("font_pt"), QJsonValue::Null);
                // Lines report their stroke color under "color".
                o.insert(QLatin1String("color"), colorValue(it.lineColor));
                o.insert(QLatin1String("fill"), QJsonValue::Null);
                o.insert(QLatin1String("image"), QJsonValue::Null);
                break;
            }
            items.append(o);
        }
        QJsonObject s;
        s.insert(QLatin1String("items"), items);
        sheets.append(s);
    }
    QJsonObject root;
    root.insert(QLatin1String("sheets"), sheets);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace sorelta::render
