#include "app/sections.h"

#include <iterator>

namespace sorelta::app {

using data::Section;

namespace {

#define SECTION_ACTIONS(prefix, button, section)                                         \
    {prefix "_Yeni", ActionKind::Insert, "Yeni", "", 0, Section::section, button "_Yeni"}, \
    {prefix "_Sil", ActionKind::Delete, "Sil", "", 1, Section::section, button "_Sil"},     \
    {prefix "_Kaydet", ActionKind::Post, "Kaydet", "", 2, Section::section, button "_Kaydet"}

constexpr ActionInfo kActions[] = {
    {"Personel_Yeni", ActionKind::Insert, "", "Yeni kişi", 17, Section::Kisisel, nullptr},
    {"Personel_Sil", ActionKind::Delete, "", "Kişiyi sil", 1, Section::Kisisel, nullptr},
    {"Personel_Kaydet", ActionKind::Post, "Kaydet", "", 2, Section::Kisisel, "BtnKisisel_Kaydet"},
    {"Profil_Sil", ActionKind::Delete, "Sil", "", 1, Section::Profil, "BtnProfil_Sil"},
    {"Profil_Kaydet", ActionKind::Post, "Kaydet", "", 2, Section::Profil, "BtnProfil_Kaydet"},
    SECTION_ACTIONS("Egitim", "BtnEgitim", Egitim),
    SECTION_ACTIONS("Deneyim", "BtnDeneyim", Deneyim),
    SECTION_ACTIONS("Yetenek", "BtnBeceri", Yetenek),
    SECTION_ACTIONS("Dil", "BtnDil", Dil),
    SECTION_ACTIONS("Kurs", "BtnKurs", Kurs),
    SECTION_ACTIONS("Ref", "BtnRef", Ref),
    SECTION_ACTIONS("Yayin", "BtnYayin", Yayin),
    SECTION_ACTIONS("Ilgi", "BtnIlgi", Ilgi),
    SECTION_ACTIONS("Sertifika", "BtnSertifika", Sertifika),
    SECTION_ACTIONS("Sosyal", "BtnSosyal", Sosyal),
    {"Ozel_Sil", ActionKind::Delete, "Sil", "", 1, Section::Ozel, "BtnOzel_Sil"},
    {"Ozel_Kaydet", ActionKind::Post, "Kaydet", "", 2, Section::Ozel, "BtnOzel_Kaydet"},
};

#undef SECTION_ACTIONS

} // namespace

const SectionInfo& sectionInfo(int pageIndex)
{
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
    return int(std::size(kActions));
}

} // namespace sorelta::app
