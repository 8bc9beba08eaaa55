#pragma once

#include <QList>
#include <QString>

namespace sorelta::check {

// One rule of the CV check, a row of the rules table (cvrules.json): its
// name, whether it is a warning or a note, and its sentence in Turkish and
// English with %1, %2 ... for the details of a finding.
struct CvRule {
    QString id;
    bool note = false;
    QString turkish;
    QString english;
    QString sentence(const QString& language) const { return language == u"en" ? english : turkish; }
};

// The table, read once from the program's resources.
const QList<CvRule>& cvRules();
// A rule by name; throws std::logic_error for a name not in the table.
const CvRule& cvRule(const QString& id);

} // namespace sorelta::check
