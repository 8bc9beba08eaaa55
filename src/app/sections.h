#pragma once

#include "data/datamodule.h"
#include "data/sectiontable.h"

#include <QString>

namespace sorelta::app {

// One CV section as the main window shows it, in page order (0 to 12).
using SectionInfo = data::SectionFacts;

constexpr int kSectionCount = data::kSectionCount; // 13
constexpr int kPageCount = 14;                     // the 13 sections and the CV design page
constexpr int kCvPage = 13;

const SectionInfo& sectionInfo(int pageIndex);
QString defaultTitle(int pageIndex);
// Page index of the section whose title edit has number `edit` (1..13).
int pageOfTitleEdit(int edit);

enum class ActionKind { Insert, Delete, Post };

// One data-set action of the action list and the button bound to it.
struct ActionInfo {
    const char* name;        // "Egitim_Yeni"
    ActionKind kind;
    const char* caption;     // "" for none
    const char* hint;        // "" for none
    int image;               // index into ImageList1
    data::Section section;   // the data source the action is bound to
    bool onPage;             // bound to the page's button of its kind; false: the window binds it
};

// The 38 actions in their listed order.
const ActionInfo* actionTable();
int actionCount();

} // namespace sorelta::app
