#include "app/sections.h"

#include <iterator>

namespace sorelta::app {

using data::Section;

namespace {

constexpr SectionInfo kSections[kSectionCount] = {
    {Section::Kisisel, "BtnKisisel", "TabSheet1", "KİŞİSEL", "Image3", nullptr, 1},
    {Section::Profil, "BtnProfil", "TabSheet2", "PROFİL", "Image4", nullptr, 2},
    {Section::Egitim, "BtnEgitim", "TabSheet3", "EĞİTİMLER", "Image5", "Chk_Egitim", 3},
    {Section::Deneyim, "BtnIs", "TabSheet4", "İŞ DENEYİMİ", "Image6", "Chk_Is", 4},
    {Section::Yetenek, "BtnBeceri", "TabSheet5", "BECERİLER", "Image7", "Chk_Beceri", 5},
    {Section::Dil, "BtnDil", "TabSheet6", "DİLLER", "Image8", "Chk_Dil", 6},
    {Section::Kurs, "BtnKurs", "TabSheet7", "KURSLAR", "Image13", "Chk_Kurs", 10},
    {Section::Ref, "BtnRef", "TabSheet8", "REFERANSLAR", "Image9", "Chk_Ref", 7},
    {Section::Yayin, "BtnYayin", "TabSheet9", "YAYINLAR", "Image14", "Chk_Yayin", 11},
    {Section::Ilgi, "BtnIlgi", "TabSheet10", "İLGİ ALANLARI", "Image10", "Chk_Ilgi", 12},
    {Section::Sertifika, "BtnSertifika", "TabSheet11", "SERTİFİKALAR", "Image15", "Chk_Sertifika", 8},
    {Section::Sosyal, "BtnSosyal", "TabSheet12", "SOSYAL HESAPLAR", "Image11", "Chk_Sosyal", 9},
    {Section::Ozel, "BtnOzel", "TabSheet13", "ÖZEL...", "Image12", "Chk_Ozel", 13},
};

#define SECTION_ACTIONS(prefix, button, section)                                         \
    {prefix "_Yeni", ActionKind::Insert, "Yeni", "", 0, Section::section, button "_Yeni"}, \
    {prefix "_Sil", ActionKind::Delete, "Sil", "", 1, Section::section, button "_Sil"},     \
    {prefix "_Kaydet", ActionKind::Post, "Kaydet", "", 2, Section::section, button "_Kaydet"}

constexpr ActionInfo kActions[] = {
    {"Personel_Yeni", ActionKind::Insert, "", "Yeni kişi", 17, Section::Kisisel, "SpeedButton4"},
    {"Personel_Sil", ActionKind::Delete, "", "Sil", 1, Section::Kisisel, "SpeedButton5"},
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
    return kSections[pageIndex];
}

QString defaultTitle(int pageIndex)
{
    return QString::fromUtf8(kSections[pageIndex].defaultTitle);
}

int pageOfTitleEdit(int edit)
{
    for (int i = 0; i < kSectionCount; ++i) {
        if (kSections[i].titleEdit == edit)
            return i;
    }
    return -1;
}

const char* navigationButton(int pageIndex)
{
    return pageIndex == kCvPage ? "BtnCv" : kSections[pageIndex].button;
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
