/*
 * Serves a made-up person as report data. The constructor reads a JSON resource once and keeps
 * each entry of its "datasets" object as a list of row objects, filed under the lower-cased
 * dataset name so that lookups ignore letter case. Which datasets exist and which columns they
 * have come from the data module's report columns, not from the file, so a known dataset missing
 * from the file has zero rows. samplePerson() builds the one instance on its first call.
 */
#include "render/sampleperson.h"

#include "data/datamodule.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Q_INIT_RESOURCE has to be invoked outside any namespace, so it sits in this global helper.
static void initSampleResources()
{
    Q_INIT_RESOURCE(templates);
}

namespace sorelta::render {

namespace {

class SamplePerson : public data::ReportData {
public:
    SamplePerson()
    {
        initSampleResources();
        QFile f(QStringLiteral(":/sorelta/templates/sampleperson.json"));
        // An unreadable resource leaves no rows, so every dataset then has zero rows and empty
        // texts.
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QJsonObject sets = QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String("datasets")).toObject();
        for (auto it = sets.begin(); it != sets.end(); ++it) {
            QVector<QJsonObject> rows;
            for (const QJsonValue& row : it.value().toArray())
                rows.append(row.toObject());
            m_rows.insert(it.key().toLower(), rows);
        }
    }

    bool hasDataset(const QString& dataset) const override
    {
        return !data::DataModule::reportColumns(dataset).isEmpty();
    }
    int rowCount(const QString& dataset) const override { return int(m_rows.value(dataset.toLower()).size()); }
    QString text(const QString& dataset, int row, const QString& column) const override
    {
        const QVector<QJsonObject> rows = m_rows.value(dataset.toLower());
        if (row < 0 || row >= rows.size())
            return QString(QLatin1String(""));
        const QJsonObject& r = rows[row];
        // Column names match ignoring letter case; a value that is not a JSON string gives empty
        // text.
        for (auto it = r.begin(); it != r.end(); ++it) {
            if (it.key().compare(column, Qt::CaseInsensitive) == 0)
                return it.value().toString(QStringLiteral(""));
        }
        return QString(QLatin1String(""));
    }
    QStringList columns(const QString& dataset) const override { return data::DataModule::reportColumns(dataset); }

private:
    QHash<QString, QVector<QJsonObject>> m_rows; // lower-case dataset name
};

} // namespace

const data::ReportData& samplePerson()
{
    // A function-local static: built once, on first use.
    static const SamplePerson person;
    return person;
}

} // namespace sorelta::render
