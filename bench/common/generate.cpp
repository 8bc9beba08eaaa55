/*
 * Fills a new database file with made-up rows for the benchmarks. For each table the schema lists,
 * it prepares one INSERT over every column but SabitID, then binds and runs it once per person, or
 * rowsPerSection times per person for section tables. Everything runs inside one transaction with
 * journaling and syncing off.
 */
#include "generate.h"

#include "data/database.h"
#include "data/schema.h"

#include <QStringList>

using namespace sorelta::data;

void generateDatabase(const QString& path, int people, int rowsPerSection)
{
    createDatabaseFile(path);
    Database db(path);
    db.exec(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF"));
    Transaction tx(db);
    for (const TableDef& t : tables()) {
        QStringList names, marks;
        for (const ColumnDef& c : t.columns) {
            // SabitID is skipped here and again in the binding loop, so the names, the "?" marks
            // and the bound positions stay in step.
            if (QLatin1String(c.name) == QLatin1String("SabitID"))
                continue;
            names << QLatin1String(c.name);
            marks << QStringLiteral("?");
        }
        Statement st = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(QLatin1String(t.name), names.join(QLatin1Char(',')),
                                           marks.join(QLatin1Char(','))));
        // With 10,000 people and 10 rows, a section table gets 100,000 rows and every other table
        // gets 10,000.
        const int perPerson = t.isSection ? rowsPerSection : 1;
        for (int person = 1; person <= people; ++person) {
            for (int r = 0; r < perPerson; ++r) {
                int p = 1;
                for (const ColumnDef& c : t.columns) {
                    const QString name = QLatin1String(c.name);
                    if (name == QLatin1String("SabitID"))
                        continue;
                    // ID ties each row to its person, from 1 to people. Booleans alternate by row.
                    // Other text is cut to the column's width; person 3, row 2 gets "Öğe 302 …".
                    if (name == QLatin1String("ID"))
                        st.bind(p++, person);
                    else if (c.kind == ColumnKind::Boolean)
                        st.bind(p++, r % 2 == 0);
                    else if (c.kind == ColumnKind::LongText)
                        st.bind(p++, QStringLiteral("{\\rtf1\\ansi A\\'e7\\'fdklama %1 %2\\par}").arg(person).arg(r));
                    else if (name == QLatin1String("resim"))
                        st.bind(p++, QString());
                    else
                        st.bind(p++, QStringLiteral("Öğe %1 çalışma ışığı").arg(person * 100 + r).left(c.width));
                }
                // reset lets the same prepared statement take the next row's bindings. p restarts
                // at 1 for each row.
                st.step();
                st.reset();
            }
        }
    }
    // Nothing is stored unless this commit is reached.
    tx.commit();
}
