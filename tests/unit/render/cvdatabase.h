/*
 * Writes the fixture people of cvfixture.h into a database file and paints a photo image for them.
 * writeFixtureDatabase pairs each fixture dataset with its table and inserts every row inside one
 * transaction. writeFixturePhoto paints a fixed 400 by 400 picture and saves it. The fixture must
 * be complete before the call, because its columns and rows are read only at that point.
 */
#pragma once

// The fixture people of cvfixture.h written into a real datacv.db, with a
// photo, for the exporter and for sample CVs.

#include "cvfixture.h"

#include "data/database.h"
#include "data/schema.h"

#include <QColor>
#include <QImage>
#include <QPainter>

// Each table's columns come from columns(), which for FixtureData are the lower-cased keys of the
// first row. Later rows bind by those same names, so a key a later row lacks binds the empty
// text() result, and a key that only later rows have is not written. A dataset with no rows
// inserts nothing.
inline void writeFixtureDatabase(const FixtureData& d, const QString& path)
{
    struct Map {
        const char* dataset;
        const char* table;
    };
    const Map maps[] = {{"Personel", "PERSONEL"}, {"Profil", "profil"}, {"Egitim", "egitim"}, {"Deneyim", "deneyim"},
                        {"Yetenek", "yetenek"}, {"Dil", "dil"}, {"Ref", "referans"}, {"Kurs", "kurs"},
                        {"Yayin", "t_yayin"}, {"Ilgi", "t_ilgi"}, {"Sertifika", "t_sertifika"},
                        {"Sosyal", "t_sosyal"}, {"Ozel", "t_ozel"}};
    sorelta::data::createDatabaseFile(path);
    sorelta::data::Database db(path);
    // BEGIN here and COMMIT at the end make the inserts of all tables a single transaction.
    db.exec(QStringLiteral("BEGIN"));
    for (const Map& m : maps) {
        const QString ds = QLatin1String(m.dataset);
        QStringList cols = d.columns(ds);
        // Every table but PERSONEL gets an extra ID column, which is bound to 1 on each row.
        const bool section = ds != u"Personel";
        QStringList names = cols;
        if (section)
            names << QStringLiteral("ID");
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        for (int r = 0; r < d.rowCount(ds); ++r) {
            // The same INSERT text is prepared again for each row. Placeholders are bound from 1,
            // so with three columns the values go to 1 through 3 and ID goes to 4.
            sorelta::data::Statement st = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                .arg(QLatin1String(m.table), names.join(u','), marks.join(u',')));
            for (int c = 0; c < cols.size(); ++c)
                st.bind(c + 1, d.text(ds, r, cols[c]));
            if (section)
                st.bind(int(cols.size()) + 1, 1);
            st.step();
        }
    }
    db.exec(QStringLiteral("COMMIT"));
}

// A drawn stand-in for a person's photo: a head and shoulders on a soft
// background.
inline void writeFixturePhoto(const QString& path)
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(QColor(214, 223, 230));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(84, 98, 112));
    // The shoulder ellipse reaches y 520, past the 400-pixel bottom edge, so only its upper part
    // shows.
    p.drawEllipse(QRectF(60, 260, 280, 260));
    p.setBrush(QColor(232, 190, 160));
    p.drawEllipse(QRectF(130, 80, 140, 170));
    p.setBrush(QColor(70, 50, 40));
    // Angles are in sixteenths of a degree, so 0 to 180*16 is the upper half of the rect: a cap
    // from y 66 to 126 over the head, which starts at y 80.
    p.drawChord(QRectF(122, 66, 156, 120), 0, 180 * 16);
    p.end();
    image.save(path);
}
