/*
 * Keeps the main window's table of data-set actions and passes page indexes to the data layer as
 * section numbers.
 */
#include "app/sections.h"

#include <iterator>

namespace sorelta::app {

using data::Section;

namespace {

// Three actions for one section's page: Insert, Delete and Post. They have captions and images 0,
// 1 and 2, and each is bound to the page's button.
#define SECTION_ACTIONS(prefix, section)                                            \
    {prefix "_Yeni", ActionKind::Insert, "Yeni", "", 0, Section::section, true},   \
    {prefix "_Sil", ActionKind::Delete, "Sil", "", 1, Section::section, true},      \
    {prefix "_Kaydet", ActionKind::Post, "Kaydet", "", 2, Section::section, true}

// The person's Yeni and Sil have hints instead of captions and are bound by the window. Profil and
// Ozel have no Yeni action.
constexpr ActionInfo kActions[] = {
    {"Personel_Yeni", ActionKind::Insert, "", "Yeni kişi", 17, Section::Kisisel, false},
    {"Personel_Sil", ActionKind::Delete, "", "Kişiyi sil", 1, Section::Kisisel, false},
    {"Personel_Kaydet", ActionKind::Post, "Kaydet", "", 2, Section::Kisisel, true},
    {"Profil_Sil", ActionKind::Delete, "Sil", "", 1, Section::Profil, true},
    {"Profil_Kaydet", ActionKind::Post, "Kaydet", "", 2, Section::Profil, true},
    SECTION_ACTIONS("Egitim", Egitim),
    SECTION_ACTIONS("Deneyim", Deneyim),
    SECTION_ACTIONS("Yetenek", Yetenek),
    SECTION_ACTIONS("Dil", Dil),
    SECTION_ACTIONS("Kurs", Kurs),
    SECTION_ACTIONS("Ref", Ref),
    SECTION_ACTIONS("Yayin", Yayin),
    SECTION_ACTIONS("Ilgi", Ilgi),
    SECTION_ACTIONS("Sertifika", Sertifika),
    SECTION_ACTIONS("Sosyal", Sosyal),
    {"Ozel_Sil", ActionKind::Delete, "Sil", "", 1, Section::Ozel, true},
    {"Ozel_Kaydet", ActionKind::Post, "Kaydet", "", 2, Section::Ozel, true},
};

#undef SECTION_ACTIONS

} // namespace

const SectionInfo& sectionInfo(int pageIndex)
{
    // The page index is cast to a section with no check, so it must be a section's number.
    return data::sectionFacts(Section(pageIndex));
}

QString defaultTitle(int pageIndex)
{
    return data::defaultSectionTitle(Section(pageIndex));
}

int pageOfTitleEdit(int edit)
{
    return data::sectionOfTitleKey(edit);
}

const ActionInfo* actionTable()
{
    return kActions;
}

int actionCount()
{
    // std::size counts the entries at compile time, so adding one to kActions changes the count by
    // itself.
    return int(std::size(kActions));
}

} // namespace sorelta::app
