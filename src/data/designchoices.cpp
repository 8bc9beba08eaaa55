#include "data/designchoices.h"

#include "data/database.h"

namespace sorelta::data {

namespace {

// Bounds what a hand-edited file can put into the page's controls.
constexpr qsizetype kMaxText = 1000;

QString bounded(const QVariant& v)
{
    return v.toString().left(kMaxText);
}

} // namespace

void ensureDesignChoicesTable(Database& db)
{
    // the same statement as in schema.sql
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tasarim (\n"
                           "  ID          INTEGER PRIMARY KEY,\n"
                           "  sablon      TEXT,\n"
                           "  sol_renk    VARCHAR(9),\n"
                           "  sol_yazi    VARCHAR(9),\n"
                           "  ust_renk    VARCHAR(9),\n"
                           "  ust_yazi    VARCHAR(9),\n"
                           "  grafik      VARCHAR(20),\n"
                           "  resim_tipi  VARCHAR(10),\n"
                           "  cikti       INTEGER\n"
                           ")"));
}

std::optional<DesignChoices> loadDesignChoices(Database& db, qint64 personId)
{
    Statement st = db.prepare(QStringLiteral("SELECT sablon, sol_renk, sol_yazi, ust_renk, ust_yazi, grafik, "
                                             "resim_tipi, cikti FROM tasarim WHERE ID = ?"));
    st.bind(1, personId);
    if (!st.step())
        return std::nullopt;
    DesignChoices c;
    c.templateSource = bounded(st.column(0));
    c.sideColor = bounded(st.column(1));
    c.sideTextColor = bounded(st.column(2));
    c.topColor = bounded(st.column(3));
    c.topTextColor = bounded(st.column(4));
    c.graphStyle = bounded(st.column(5));
    c.imageFormat = bounded(st.column(6));
    c.outputFormat = st.column(7).toInt() == 1 ? 1 : 0;
    return c;
}

void saveDesignChoices(Database& db, qint64 personId, const DesignChoices& c)
{
    Statement st = db.prepare(QStringLiteral("INSERT OR REPLACE INTO tasarim (ID, sablon, sol_renk, sol_yazi, "
                                             "ust_renk, ust_yazi, grafik, resim_tipi, cikti) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    st.bind(1, personId);
    st.bind(2, c.templateSource);
    st.bind(3, c.sideColor);
    st.bind(4, c.sideTextColor);
    st.bind(5, c.topColor);
    st.bind(6, c.topTextColor);
    st.bind(7, c.graphStyle.left(kMaxText));
    st.bind(8, c.imageFormat.left(kMaxText));
    st.bind(9, c.outputFormat);
    st.step();
}

void forgetDesignChoices(Database& db, qint64 personId)
{
    Statement st = db.prepare(QStringLiteral("DELETE FROM tasarim WHERE ID = ?"));
    st.bind(1, personId);
    st.step();
}

} // namespace sorelta::data
