#pragma once

#include <QString>
#include <span>

namespace sorelta::data {

// The CV sections in page order, 0 to 12.
enum class Section {
    Kisisel, Profil, Egitim, Deneyim, Yetenek, Dil, Kurs,
    Ref, Yayin, Ilgi, Sertifika, Sosyal, Ozel,
};
constexpr int kSectionCount = 13;

// Everything the program keeps about one CV section, in one place: its
// data, its default title and its keys in set.cv. The data module, the CV
// options, the pages and the settings file all read this table.
struct SectionFacts {
    Section section;
    const char* key;          // how a template's preparation names it, "egitim"
    const char* dataset;      // the editing dataset, "xEgitim"
    const char* source;       // its data source, "DS_Egitim"
    const char* report;       // the rows a template reads, "Egitim"
    const char* defaultTitle; // UTF-8, "EĞİTİMLER"
    int titleKey;             // key of the title in set.cv [Btn], and number of its title edit
    const char* shownKey;     // key of the "Göster" box in set.cv [Chk]; nullptr: always shown
};

// By Section (page order).
std::span<const SectionFacts> sectionTable();
const SectionFacts& sectionFacts(Section s);
QString defaultSectionTitle(Section s);
// The section whose title has set.cv key / title edit `key` (1..13); its
// index in page order, -1 for none.
int sectionOfTitleKey(int key);

} // namespace sorelta::data
