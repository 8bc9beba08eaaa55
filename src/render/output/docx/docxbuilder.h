#pragma once

// The parts of the body builder its files share: how the display list's
// text is grouped into paragraphs, columns and rows, and the builder.

#include "render/output/docx/docxparts.h"

#include <QHash>
#include <QTextList>

namespace sorelta::render::docx {

inline constexpr double kSameLine = 3.0;  // px: items whose tops are this close share a line
inline constexpr double kSpacer = 4.0 / 3; // px: the height of an empty paragraph between tables (1 pt)

bool isText(const DisplayItem& it);
// A memo with a fill or a frame.
bool hasBox(const DisplayItem& it);

// A memo's laid lines and how its text sits in its box.
struct MemoShape {
    struct Line {
        double baseline = 0.0;
        QVector<const TextRun*> runs;
    };
    QVector<Line> lines;
    double pitch = 0.0;     // px from one baseline to the next
    double descent = 0.0;
    bool right = false;     // right-aligned
    double left = 0.0;      // sheet x where its text starts
    double end = 0.0;       // sheet x where its widest line ends
};

MemoShape memoShape(const DisplayItem& it);
RunLook memoLook(const DisplayItem& it, bool bold);
// A link in the form every reader keeps: a HYPERLINK field around the
// runs, which stay plain runs of the paragraph.
QString linked(const QString& href, const QString& runs);

// A stretch across the sheet, px.
struct Range {
    double left = 1e9;
    double right = -1e9;
    bool overlaps(const Range& o) const { return left < o.right - 1.0 && o.left < right - 1.0; }
};

// Text items written together: one item, or items side by side on one line
// of the sheet (an entry's title and its dates): one paragraph with tab
// stops when each has one line, else a small table.
struct Group {
    int flow = 0;
    QVector<int> items;
    QVector<int> drawings;  // decorations anchored to its first paragraph
};

// Columns of one sheet read one after the other: a flow and its groups.
struct Segment {
    int flow = 0;
    QVector<int> groups;
    Range range;
    double top = 0.0;
    double bottom = 0.0;
};

double groupBottom(const QVector<DisplayItem>& items, const Group& g);

// Where a column's text goes: its table cell, or the page's text area.
struct Cell {
    double left = 0.0;
    double right = 0.0;
};

QString paragraphProperties(const QString& styleId, bool pageBreak, const QString& tabs, double before,
                            double lineHeight, double left, double right, double firstLine, const QString& jc,
                            int numId = 0, const QString& framePr = {});
// A one-row table of `cells`; right to left: the first cell stands on the right.
QString tableXml(bool rightToLeft, double width, const QString& grid, const QString& cells);

class Builder {
public:
    explicit Builder(const DisplayList& list);
    Body build();

private:
    void sheet(int s);
    QString segmentXml(const Segment& seg, const Cell& cell, double& cursor, bool& pageBreak);
    QString memoParagraph(const Group& g, const Cell& cell, double& cursor, bool pageBreak,
                          const QString& forcedStyle = {});
    QString lineTable(const Group& g, const Cell& cell, double& cursor, bool& pageBreak);
    QString richParagraphs(const Group& g, const Cell& cell, double& cursor, bool& pageBreak);
    QString drawingsOf(const Group& g, const Cell& cell, double paraTop);
    QString framedParagraph(int item);
    QString decoration(const DisplayItem& it, Drawings::Place at);
    QString spacer(bool pageBreak) const;
    const RunLook& style(const QString& id, const RunLook& look);
    int listId(const QTextList* list);

    const DisplayList& m_list;
    const QVector<DisplayItem>* m_items = nullptr;
    QVector<Group> m_groups;
    QRectF m_content;
    Drawings m_drawings;
    QVector<Style> m_styles;
    QHash<const QTextList*, int> m_listIds;
    QVector<ListKind> m_lists;
    Body m_body;
    bool m_lastWasTable = false;
    const DisplayItem* m_name = nullptr;
    const DisplayItem* m_previousText = nullptr;
    QString m_previousStyle;
    double m_columnWidth = 0.0;
    QVector<int> m_framed;  // contact lines of this sheet written as frames
    int m_framesAfter = -1; // ... after this group
    QString m_framePr;  // the next memo paragraph stands at a fixed place on the page
};

} // namespace sorelta::render::docx
