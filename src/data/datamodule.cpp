/*
 * Builds one dataset and one data source per section in a fixed opening order, makes every dataset
 * after the first a detail of the first, and opens, refreshes and restores them all over one
 * shared Database connection. Lookups by Section go through m_pageToOpening, while lookups by
 * report name scan the opening order case-insensitively. The ReportData methods read straight from
 * the datasets: the person dataset yields at most its current row, every other dataset all its
 * rows. restoreFrom replaces the data through the live connection, or by swapping files on disk
 * when the live file is not a database or is corrupt.
 */
#include "data/datamodule.h"

#include "data/schema.h"

#include <QFile>
#include <sqlite3.h>

namespace sorelta::data {

namespace {

// Opening order; the tables of schema.h are in the same order.
constexpr Section kOpeningOrder[] = {
    Section::Kisisel, Section::Profil, Section::Egitim, Section::Deneyim, Section::Yetenek,
    Section::Dil, Section::Ref, Section::Kurs, Section::Yayin, Section::Ilgi,
    Section::Sertifika, Section::Sosyal, Section::Ozel,
};
// Keeps opened(i) and tables()[i] within bounds for every i below kSectionCount.
static_assert(std::size(kOpeningOrder) == kSectionCount);

const SectionFacts& opened(int i)
{
    return sectionFacts(kOpeningOrder[i]);
}

// Section tables get a WHERE on ID = :SabitID, which Dataset::runQuery binds to the master's
// current key; other tables read every row.
QString selectFor(const TableDef& t)
{
    if (!t.isSection)
        return QStringLiteral("Select * From %1").arg(QLatin1String(t.name));
    return QStringLiteral("Select * From %1\nWHERE ID = :SabitID").arg(QLatin1String(t.name));
}

} // namespace

DataSource::DataSource(Dataset* dataset, QObject* parent)
    : QObject(parent)
    , m_dataset(dataset)
{
    connect(dataset, &Dataset::dataChanged, this, &DataSource::dataChanged);
    connect(dataset, &Dataset::stateChanged, this, &DataSource::stateChanged);
}

DataModule::DataModule(const QString& databasePath, QObject* parent)
    : QObject(parent)
    , m_path(databasePath)
{
    setObjectName(QStringLiteral("DataM"));
    const auto defs = tables();
    m_pageToOpening.resize(kSectionCount);
    for (int i = 0; i < kSectionCount; ++i) {
        const SectionFacts& info = opened(i);
        // Datasets start without a connection; open() attaches the shared one before opening them.
        auto* ds = new Dataset(nullptr, defs[i], selectFor(defs[i]), this);
        ds->setObjectName(QLatin1String(info.dataset));
        // Each section dataset follows the person dataset, so moving to another person re-reads
        // all of them.
        if (i > 0)
            ds->setMaster(m_datasets.first());
        auto* src = new DataSource(ds, this);
        src->setObjectName(QLatin1String(info.source));
        m_datasets.append(ds);
        m_sources.append(src);
        // Inverts the order: if a section is opened at index 3, its Section value maps to 3.
        m_pageToOpening[int(info.section)] = i;
    }
    // Only changes in the person dataset drive photoChanged.
    connect(m_sources.first(), &DataSource::dataChanged, this, &DataModule::personDataChanged);
}

DataModule::~DataModule()
{
    // the datasets go before the connection they use
    qDeleteAll(m_sources);
    // This explicit deletion matters because m_db, a member, is destroyed before ~QObject deletes
    // children, so datasets left to their parent would outlive the connection.
    qDeleteAll(m_datasets);
}

void DataModule::open()
{
    // a missing file is an error, never a new empty database
    if (!m_db)
        m_db = std::make_unique<Database>(m_path, Database::OpenMode::ReadWrite);
    // setDatabase closes a dataset and drops its prepared statement, so only datasets on another
    // connection are rebound.
    for (Dataset* ds : std::as_const(m_datasets)) {
        if (ds->database() != m_db.get())
            ds->setDatabase(m_db.get());
    }
    // Order matters: a detail's query binds its master's key, so the person must be open first;
    // already-open datasets return early.
    for (Dataset* ds : std::as_const(m_datasets))
        ds->open();
}

// True only when all thirteen datasets are open.
bool DataModule::isOpen() const
{
    for (Dataset* ds : m_datasets) {
        if (!ds->isOpen())
            return false;
    }
    return true;
}

// Each refresh first posts or drops a pending row; closed datasets are skipped.
void DataModule::refreshAll()
{
    for (Dataset* ds : std::as_const(m_datasets)) {
        if (ds->isOpen())
            ds->refresh();
    }
}

void DataModule::restoreFrom(const QString& file, int busyTimeoutMs)
{
    // details first: storing a new person re-reads them
    for (auto it = m_datasets.crbegin(); it != m_datasets.crend(); ++it) {
        Dataset* ds = *it;
        if (!ds->isEditing())
            continue;
        try {
            // checkBrowseMode posts a modified row and drops an untouched one; if posting throws,
            // the row is cancelled instead.
            ds->checkBrowseMode();
        } catch (const std::exception&) {
            ds->cancel(); // the restored data replaces it anyway
        }
    }
    // Made here, with Database's default mode, when open() never ran.
    if (!m_db)
        m_db = std::make_unique<Database>(m_path);

    bool replaced = false;
    try {
        m_db->restoreFrom(file, busyTimeoutMs);
        replaced = true;
    } catch (const DatabaseError& e) {
        // Only "not a database" and "corrupt" fall through to the file swap; any other error
        // propagates.
        if (e.code() != SQLITE_NOTADB && e.code() != SQLITE_CORRUPT)
            throw;
    }
    if (!replaced) {
        // The live file cannot be written over page by page: make a whole
        // copy beside it first, so that a failure leaves both files as they were.
        const QString fresh = m_path + QStringLiteral(".yeni");
        // A leftover copy from an earlier run is removed first.
        QFile::remove(fresh);
        try {
            Database source(file, Database::OpenMode::ReadOnly);
            source.backupTo(fresh, busyTimeoutMs);
        } catch (...) {
            // Nothing has changed yet: the connection and live file are as before.
            QFile::remove(fresh);
            throw;
        }
        // Detaching closes every dataset and drops statements that belong to the connection about
        // to be destroyed.
        for (Dataset* ds : std::as_const(m_datasets))
            ds->setDatabase(nullptr);
        m_db.reset();
        const QString kept = m_path + QStringLiteral(".hasarli");
        // QFile::rename fails when the target exists, so an older kept copy and its journal go
        // first.
        QFile::remove(kept);
        QFile::remove(kept + QStringLiteral("-journal"));
        const bool moved = QFile::rename(m_path, kept);
        // The journal follows the damaged file so that it is not left beside the new copy under
        // the live name.
        if (moved && QFile::exists(m_path + QStringLiteral("-journal")))
            QFile::rename(m_path + QStringLiteral("-journal"), kept + QStringLiteral("-journal"));
        // On failure the damaged file is put back if nothing took its place, the datasets are
        // reattached but stay closed, and an error is thrown.
        if (!moved || !QFile::rename(fresh, m_path)) {
            if (moved && !QFile::exists(m_path))
                QFile::rename(kept, m_path);
            QFile::remove(fresh);
            m_db = std::make_unique<Database>(m_path);
            for (Dataset* ds : std::as_const(m_datasets))
                ds->setDatabase(m_db.get());
            throw DatabaseError(QStringLiteral("%1: hasarlı dosyanın yerine yedek konulamadı.").arg(m_path));
        }
        m_db = std::make_unique<Database>(m_path);
        for (Dataset* ds : std::as_const(m_datasets))
            ds->setDatabase(m_db.get());
    }
    // After a file swap every dataset is closed and is opened here; otherwise open ones refresh
    // and keep their current rows.
    for (Dataset* ds : std::as_const(m_datasets)) {
        if (ds->isOpen())
            ds->refresh();
        else
            ds->open();
    }
}

Dataset* DataModule::dataset(Section s) const
{
    // s must be a valid Section; m_pageToOpening gives its opening index.
    return m_datasets[m_pageToOpening[int(s)]];
}

DataSource* DataModule::source(Section s) const
{
    return m_sources[m_pageToOpening[int(s)]];
}

QString DataModule::reportName(Section s)
{
    return QLatin1String(sectionFacts(s).report);
}

// Pairs defs[i] with opened(i) by index, relying on tables() following the opening order.
QStringList DataModule::reportColumns(const QString& reportName)
{
    const auto defs = tables();
    QStringList out;
    for (int i = 0; i < kSectionCount; ++i) {
        if (reportName.compare(QLatin1String(opened(i).report), Qt::CaseInsensitive) != 0)
            continue;
        for (const ColumnDef& c : defs[i].columns)
            out << QLatin1String(c.name);
    }
    return out;
}

// Returns the first dataset whose report name matches ignoring case ("egitim" finds Egitim), else
// nullptr.
Dataset* DataModule::datasetForReport(const QString& reportName) const
{
    for (int i = 0; i < kSectionCount; ++i) {
        if (reportName.compare(QLatin1String(opened(i).report), Qt::CaseInsensitive) == 0)
            return m_datasets[i];
    }
    return nullptr;
}

bool DataModule::hasDataset(const QString& dataset) const
{
    return datasetForReport(dataset) != nullptr;
}

int DataModule::rowCount(const QString& dataset) const
{
    const Dataset* ds = datasetForReport(dataset);
    if (!ds || !ds->isOpen())
        return 0;
    // The person dataset yields one row when it has a current row, zero otherwise.
    if (ds == xPersonel())
        return ds->currentIndex() >= 0 ? 1 : 0;
    // recordCount leaves out a row being inserted.
    return ds->recordCount();
}

QString DataModule::text(const QString& dataset, int row, const QString& column) const
{
    const Dataset* ds = datasetForReport(dataset);
    // Rows are checked against rowCount, so person row 0 is mapped to its current index below; an
    // unknown column makes fieldIndex return -1, and textAt then yields an empty string.
    if (!ds || row < 0 || row >= rowCount(dataset))
        return QString(QLatin1String(""));
    if (ds == xPersonel())
        row = ds->currentIndex();
    return ds->textAt(row, ds->fieldIndex(column));
}

QStringList DataModule::columns(const QString& dataset) const
{
    QStringList out;
    if (const Dataset* ds = datasetForReport(dataset)) {
        // Reads the dataset's own table definition, unlike the static reportColumns.
        for (const ColumnDef& c : ds->table().columns)
            out << QLatin1String(c.name);
    }
    return out;
}

void DataModule::personDataChanged()
{
    // asString gives an empty string when there is no current row or no resim column.
    emit photoChanged(xPersonel()->asString(QStringLiteral("resim")));
}

} // namespace sorelta::data
