#pragma once

#include "data/inifile.h"
#include "render/preparation.h"

#include <array>

namespace sorelta::render {

// What set.cv keeps of the CV options: section titles in [Btn] under each
// section's title key (1..13), and in [Chk] the sections' "Göster" boxes
// (the keys the section table gives), references on request and the
// personal switches. The titles a user gave the CV in another language are
// in [Btn_<code>] ([Btn_en]) under the same keys; [Btn] keeps the titles
// in the program's own language, the section buttons' captions.
inline constexpr const char* kSettingsTitles = "Btn";
inline constexpr const char* kSettingsOptions = "Chk";
inline constexpr const char* kReferencesOnRequestKey = "TabS8_";
// Birth date, birth place, marital status, driving licence, gender,
// military service, LinkedIn, web site: CvOptions::personalFields.
inline constexpr std::array<const char*, 8> kPersonalSwitchKeys = {"Kssl1", "Kssl2", "Kssl3", "Kssl4",
                                                                   "Kssl5", "Kssl6", "Kssl7", "Kssl8"};

// The [Btn...] section of the titles of a CV in `language`.
QString titlesSection(const QString& language);

// Reads what a settings file says about the CV into `options`; what the
// file does not say stays as it is. The program reads set.cv with this at
// start and the exporter reads --settings with it.
void applyCvSettings(const data::IniDocument& ini, CvOptions& options);

} // namespace sorelta::render
