/*
 * Holds one row of facts for each CV section in a constexpr array indexed by Section. A
 * compile-time check confirms that row i describes section i, so sectionFacts can index directly
 * instead of searching. sectionOfTitleKey is the reverse lookup, from a set.cv title key to a
 * page-order index.
 */
#include "data/sectiontable.h"

#include <array>

namespace sorelta::data {

namespace {

// titleKey does not follow page order (Kurs is 10, Ref is 7), so mapping a key back to its section
// needs the search in sectionOfTitleKey.
constexpr std::array<SectionFacts, kSectionCount> kSections = {{
    {Section::Kisisel, "kisisel", "xPersonel", "DS_Personel", "Personel", "KİŞİSEL", 1, nullptr},
    {Section::Profil, "profil", "xProfil", "DS_Profil", "Profil", "PROFİL", 2, nullptr},
    {Section::Egitim, "egitim", "xEgitim", "DS_Egitim", "Egitim", "EĞİTİMLER", 3, "TabS3"},
    {Section::Deneyim, "deneyim", "xDeneyim", "DS_Deneyim", "Deneyim", "İŞ DENEYİMİ", 4, "TabS4"},
    {Section::Yetenek, "yetenek", "xYetenek", "DS_Yetenek", "Yetenek", "BECERİLER", 5, "TabS5"},
    {Section::Dil, "dil", "xDil", "DS_Dil", "Dil", "DİLLER", 6, "TabS6"},
    {Section::Kurs, "kurs", "xKurs", "DS_Kurs", "Kurs", "KURSLAR", 10, "TabS7"},
    {Section::Ref, "ref", "xRef", "Ds_Ref", "Ref", "REFERANSLAR", 7, "TabS8"},
    {Section::Yayin, "yayin", "xYayin", "Ds_Yayin", "Yayin", "YAYINLAR", 11, "TabS9"},
    {Section::Ilgi, "ilgi", "xIlgi", "DS_Ilgi", "Ilgi", "İLGİ ALANLARI", 12, "TabS10"},
    {Section::Sertifika, "sertifika", "xSertifika", "DS_Sertifika", "Sertifika", "SERTİFİKALAR", 8, "TabS11"},
    {Section::Sosyal, "sosyal", "xSosyal", "DS_Sosyal", "Sosyal", "SOSYAL HESAPLAR", 9, "TabS12"},
    {Section::Ozel, "ozel", "xOzel", "DS_Ozel", "Ozel", "ÖZEL...", 13, "TabS13"},
}};

// the table is indexed by Section: each row must stand at its own place
constexpr bool inPageOrder()
{
    for (int i = 0; i < kSectionCount; ++i) {
        if (int(kSections[size_t(i)].section) != i)
            return false;
    }
    return true;
}
static_assert(inPageOrder(), "section table rows out of page order");

} // namespace

std::span<const SectionFacts> sectionTable()
{
    return kSections;
}

const SectionFacts& sectionFacts(Section s)
{
    // There is no range check: s must be one of the thirteen enumerators.
    return kSections[size_t(s)];
}

QString defaultSectionTitle(Section s)
{
    return QString::fromUtf8(sectionFacts(s).defaultTitle);
}

int sectionOfTitleKey(int key)
{
    // For example, key 10 finds the Kurs row and returns 6, its page-order index.
    for (const SectionFacts& f : kSections) {
        if (f.titleKey == key)
            return int(f.section);
    }
    return -1;
}

} // namespace sorelta::data
