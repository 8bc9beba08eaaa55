#pragma once

#include <QColor>
#include <QHash>
#include <QPair>
#include <QVector>
#include <QMarginsF>
#include <QSizeF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace sorelta::render {

// A CV template as data: pages, bands and objects with their design
// geometry in template pixels (96 per inch). The layout never changes a
// template; the CV preparation changes named objects before each run.

enum class ObjectKind { Memo, RichText, Picture, Line, Subreport };
enum class BandKind { Master, Detail, Header, Footer };
enum class HAlign { Left, Right };

// What an item is to a reader: writers that carry structure (tags, heading
// styles, bookmarks) take it from here; drawing ignores it.
enum class ItemRole {
    Decoration,     // backgrounds, rules, level pictures: no content of its own
    Name,           // the person's name
    Title,          // a section title
    Contact,        // the person's phone, e-mail, address, web site: read right after the name
    Content,        // everything else a reader reads
    Photo,          // the person's photo
};

enum FrameLine : int { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8 };

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    QColor color = Qt::black;
};

struct Frame {
    int lines = FrameNone;   // FrameLine bits
    QColor color = Qt::black;
    double width = 1.0;      // px
};

// What the template and the preparation can name: a band or an object.
class Component {
public:
    virtual ~Component() = default;

    QString name;
    // Left, top, width, height in px. An object's position is relative to
    // its band (to the content area for a page-level object); a band's top
    // is its place in the designer only.
    QRectF rect;
    bool visible = true;

    virtual bool isBand() const = 0;
};

// One object of a band or of a page. A plain value: the layout copies it
// for every printing and changes only the copy.
class ReportObject : public Component {
public:
    bool isBand() const override { return false; }

    ObjectKind kind = ObjectKind::Memo;
    ItemRole role = ItemRole::Content;
    bool everySheet = false;     // page-level: drawn on every sheet (a column background)

    // Memo and rich text. `text` holds the memo's lines; a rich text keeps
    // its one-line source (an expression) in it.
    QStringList text;
    FontSpec font;
    QColor fill;                 // invalid: transparent
    Frame frame;
    HAlign hAlign = HAlign::Left;
    bool wordWrap = true;
    bool stretch = false;        // grows to its content
    bool autoWidth = false;
    bool htmlTags = false;       // <b> and </b> switch bold
    bool alignClient = false;    // covers its whole band
    QString growsWith;           // a page-level background that grows as much as this band does
    double gapX = 2.0;           // px, left and right
    double gapY = 1.0;           // px, top and bottom
    double lineSpacing = 2.0;    // px between text lines

    // Picture.
    QString fileLink;            // an expression naming the image file
    bool pictureStretched = true;
    bool keepAspectRatio = true;
    bool cropToFill = false;     // scaled to cover the box, centred, the rest cut off (a photo keeps its shape)
    QColor tint;                 // valid: drawn in this colour (see DisplayItem::tint)
    QString altText;             // an expression for what the picture says ("[Dil.\"seviye\"]"); empty: decorative

    // Line: drawn along its top edge in this colour.
    QColor lineColor = Qt::gray;
    double lineWidth = 1.0;

    // Subreport: the column page it prints.
    QString page;

    // Memo text as one string, lines separated by '\n'.
    QString joinedText() const { return text.join(QLatin1Char('\n')); }
};

class Band : public Component {
public:
    bool isBand() const override { return true; }

    BandKind kind = BandKind::Master;
    double height() const { return rect.height(); }
    QString dataset;             // data bands: the rows it repeats for
    bool stretched = false;
    int columns = 1;
    double columnWidth = 0.0;    // px
    double columnGap = 0.0;      // px
    std::vector<ReportObject> objects;   // stored (drawing) order

    // Tree links; the page owns every band.
    Band* header = nullptr;      // data band: printed before its first row
    Band* footer = nullptr;      // data band: after its last row; master: closing band
    std::vector<Band*> sections; // master band: its rows bands, in order
};

class Page {
public:
    QString name;
    bool isDataPage = false;     // holds nothing and is never printed
    std::vector<ReportObject> objects;        // page-level objects
    std::vector<std::unique_ptr<Band>> bands; // every band of the page
    std::vector<Band*> flow;                  // the top-level bands, in order
};

// How the personal block lists the person's details: label line then value
// line ("Adres" / the address), label and value on one line for the
// switched-on fields only, or the first way with the name first.
enum class PersonalLayout { Labelled, Inline, NameFirst };

// What the CV preparation does to a template before each run, named in the
// template's data: which objects take the user's colours, which bands the
// "Göster" boxes hide, where the personal block goes, which objects show
// the levels. Section keys: kisisel, profil, egitim, deneyim, yetenek, dil,
// kurs, ref, yayin, ilgi, sertifika, sosyal, ozel.
struct TemplatePreparation {
    bool present = false;

    // A background and the geometry the preparation gives it; an empty
    // object: none. `followsBand`: the band whose height (plus `below`) the
    // background's height is.
    struct Background {
        QString object;
        std::optional<double> left, top, width, height;
        QString followsBand;
        double below = 0.0;
    };
    Background side;            // side colour; drawn on every sheet
    Background top;             // top colour; first sheet only
    QStringList sideText;       // font and frame in the side-text colour
    QStringList topText;        // font in the top-text colour
    QStringList accentLines;    // lines in the side colour, dark enough for white paper

    QString personalTitle;
    QString personalBlock;
    double personalTitleTop = 0.0;  // px from its band's top
    double personalBlockGap = 0.0;  // px from the title's top to the block's
    PersonalLayout personalLayout = PersonalLayout::Labelled;

    QHash<QString, QString> titles;                     // section -> title memo
    QHash<QString, QPair<QString, QString>> sections;   // section -> header band, rows band
    QString referencesOnRequest;                        // band shown instead of the reference rows

    // A level column: the picture that shows it (its file from the level
    // column of the chosen style and format, or always `fixedColumn`) and
    // the memo that shows it in words.
    struct Level {
        QString dataset;
        QString picture;
        QString text;
        QString fixedColumn;
        enum class Tint { SideText, SideOnWhite, None } tint = Tint::SideText;
    };
    QVector<Level> levels;
};

class Template {
public:
    QString name;
    QStringList datasets;
    // Sheet of every page: paper size and margins in px (A4, 10 mm).
    QSizeF paperSize;
    QMarginsF margins;
    std::vector<std::unique_ptr<Page>> pages;
    TemplatePreparation preparation;
    // The code of the CV's language the last preparation chose ("tr",
    // "en"); the layout prints the stored fixed-list values in it.
    QString language = QStringLiteral("tr");

    // The page where output starts: the first page that is not a data page.
    const Page* mainPage() const;
    const Page* page(const QString& name) const;
    // The part of the sheet inside the margins, in px from the paper's
    // top-left corner.
    QRectF contentRect() const;

    // The band or object of that name on any page, ignoring letter case;
    // nullptr when there is none.
    Component* findObject(const QString& name);
    const Component* findObject(const QString& name) const;
    // The same, only when the found component is an object, or a band.
    ReportObject* findReportObject(const QString& name);
    Band* findBand(const QString& name);
};

} // namespace sorelta::render
