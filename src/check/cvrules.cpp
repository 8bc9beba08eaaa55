/*
 * Loads the CV check's rules from a JSON array built into the program's resources and looks rules
 * up by name. cvRules reads the table once, on first use, and keeps it for the rest of the run.
 * cvRule searches the table in order for a name.
 */
#include "check/cvrules.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

// Q_INIT_RESOURCE has to be called outside any namespace, hence this free function. It registers
// the "check" resource before the file is opened.
static void initCheckResources()
{
    Q_INIT_RESOURCE(check);
}

namespace sorelta::check {

namespace {

QList<CvRule> readRules()
{
    initCheckResources();
    QFile f(QStringLiteral(":/check/cvrules.json"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::logic_error("the CV check's rules table is not built in");
    QList<CvRule> rules;
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array()) {
        const QJsonObject o = v.toObject();
        // A level of "note" makes a note, and any other or missing level makes a warning. Missing
        // sentences become empty strings.
        rules.append({o.value(QLatin1String("rule")).toString(), o.value(QLatin1String("level")).toString() == u"note",
                      o.value(QLatin1String("tr")).toString(), o.value(QLatin1String("en")).toString()});
    }
    return rules;
}

} // namespace

const QList<CvRule>& cvRules()
{
    // A function-local static is initialised once. If readRules throws, the next call tries again.
    static const QList<CvRule> rules = readRules();
    return rules;
}

const CvRule& cvRule(const QString& id)
{
    for (const CvRule& r : cvRules()) {
        if (r.id == id)
            return r;
    }
    throw std::logic_error("no CV check rule " + id.toStdString());
}

} // namespace sorelta::check
