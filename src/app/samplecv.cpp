/*
 * Copies the sample person's report data into the data module as real rows. The person comes
 * first, posted with its SIRA set to "Örnek". Then each row of every other section's report
 * follows, column by column through copyRow.
 */
#include "app/samplecv.h"

#include "data/datamodule.h"
#include "data/schema.h"
#include "render/sampleperson.h"

namespace sorelta::app {

namespace {

// The sample's columns that the row takes: every column but the keys and
// the photo (the sample has no picture file).
void copyRow(const data::ReportData& sample, const QString& report, int row, data::Dataset& into)
{
    for (const data::ColumnDef& c : into.table().columns) {
        const QString column = QLatin1String(c.name);
        if (column == QLatin1String("SabitID") || column == QLatin1String("ID") || column == QLatin1String("resim"))
            continue;
        const QString value = sample.text(report, row, column);
        // An empty sample value leaves the column as the insert left it.
        if (value.isEmpty())
            continue;
        // Boolean columns take only the text "True" as true.
        if (c.kind == data::ColumnKind::Boolean)
            into.setValue(column, value == QLatin1String("True"));
        else
            into.setValue(column, value);
    }
}

} // namespace

void addSamplePersonTo(data::DataModule& dm)
{
    const data::ReportData& sample = render::samplePerson();
    data::Dataset* persons = dm.xPersonel();
    persons->checkBrowseMode();
    persons->insert();
    copyRow(sample, data::DataModule::reportName(data::Section::Kisisel), 0, *persons);
    persons->setValue(QStringLiteral("SIRA"), QStringLiteral("Örnek"));
    persons->post();
    // Starts at 1 because the person row was already written from the Kisisel report above.
    for (int s = 1; s < data::kSectionCount; ++s) {
        const auto section = data::Section(s);
        data::Dataset* ds = dm.dataset(section);
        const QString report = data::DataModule::reportName(section);
        for (int row = 0; row < sample.rowCount(report); ++row) {
            ds->insert();
            copyRow(sample, report, row, *ds);
            ds->post();
        }
        // Each section is left on its first row once its rows are added.
        ds->first();
    }
}

} // namespace sorelta::app
