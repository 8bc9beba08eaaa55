#pragma once

#include <QString>
#include <QStringView>

namespace sorelta::check {

// Small and capital letters by the rules of a CV language: in Turkish ("tr")
// I/ı and İ/i are pairs; in any other language the Unicode defaults hold.
QString lowerCase(QStringView text, const QString& language);
QString upperCase(QStringView text, const QString& language);
// The first letter capital, the rest small.
QString titleCase(QStringView text, const QString& language);

bool isAllCapitals(QStringView word);   // every letter a capital (and at least one letter)
bool startsWithCapital(QStringView word);

} // namespace sorelta::check
