#pragma once

#include <QIcon>

namespace sorelta::app {

// ImageList1: the 23 pictures of 16 x 16 shared by the menus, the actions
// and the buttons, drawn as SVG so they stay sharp at any screen density.
//  0 new page, 1 cross, 2 diskette, 3 pencil, 4/5 plus (black/grey),
//  6/7 minus (black/grey), 8/9 green/red switch, 10 underline, 11 italic,
//  12 bold, 13 bullets, 14 undo, 15 printer, 16 gear, 17 person,
//  18 question in a speech bubble, 19 table, 20 table with an arrow,
//  21 table with an upward arrow, 22 table with a plus.
class ImageList {
public:
    static constexpr int kCount = 23;
    // The picture at `index`; the add and remove photo pictures (4 and 6)
    // carry their grey twins (5 and 7) as their disabled look.
    static QIcon icon(int index);
    // Resource path of the picture at `index`.
    static QString path(int index);
};

} // namespace sorelta::app
