/*
 * Builds the PersonRecord values the exchange tests export, import and compare. recordOf turns a
 * render fixture into a record by copying the Personel row and each fixture dataset's rows under
 * the exchange table name, and typicalRecord adjusts that result. fullRecord and nameOnlyRecord
 * are written out by hand at opposite extremes. writePhoto makes an image file for tests that
 * import a photo. Every function is inline so several test files can include this header.
 */
#pragma once

// The people the exchange tests carry through exports and imports: the
// render tests' typical person, one with every field and section of the
// program filled (ongoing items, lists in descriptions, a photo), and one
// with only a name.

#include "cvfixture.h"
#include "exchange/record.h"
#include "exchange/richplain.h"

#include <QColor>
#include <QImage>

using sorelta::exchange::PersonRecord;
using sorelta::exchange::RecordRow;

// Only row 0 of Personel is copied. Each entry in the map pairs a fixture dataset with its
// exchange table, and a dataset with no rows adds no key to rows, because rows[table] is only
// touched inside the row loop.
inline PersonRecord recordOf(const FixtureData& d)
{
    // The map is static, so it is built once and shared by every call.
    static const QList<QPair<QString, QString>> map{
        {"Profil", "profil"}, {"Egitim", "egitim"}, {"Deneyim", "deneyim"}, {"Yetenek", "yetenek"},
        {"Dil", "dil"}, {"Ref", "referans"}, {"Kurs", "kurs"}, {"Yayin", "t_yayin"},
        {"Ilgi", "t_ilgi"}, {"Sertifika", "t_sertifika"}, {"Sosyal", "t_sosyal"}, {"Ozel", "t_ozel"}};
    PersonRecord r;
    for (const QString& c : d.columns(QStringLiteral("Personel")))
        r.person.insert(c, d.text(QStringLiteral("Personel"), 0, c));
    for (const auto& [ds, table] : map)
        for (int i = 0; i < d.rowCount(ds); ++i) {
            RecordRow row;
            for (const QString& c : d.columns(ds))
                row.insert(c, c == u"t_devam" ? QVariant(d.text(ds, i, c) == u"1") : QVariant(d.text(ds, i, c)));
            r.rows[table].append(row);
        }
    return r;
}

inline PersonRecord typicalRecord()
{
    PersonRecord r = recordOf(typicalPerson());
    // SIRA is set to a fixed name, and the resim column is dropped so the record carries no photo
    // entry from the fixture.
    r.person.insert(QStringLiteral("SIRA"), QStringLiteral("Yazılım CV"));
    r.person.remove(QStringLiteral("resim"));
    return r;
}

inline QString listDescription()
{
    // The paragraph text has a line break and a comma, and the two list items hold a percent sign
    // and quotes, so one description covers all of these characters.
    return sorelta::exchange::richTextFrom(QStringLiteral("Ödeme sistemleri ekibi.\nİkinci paragraf, virgüllü"),
                                           {QStringLiteral("Gecikmeyi %40 azalttı"), QStringLiteral("Ekibe \"mentorluk\" yaptı")});
}

inline PersonRecord fullRecord()
{
    PersonRecord r;
    r.person = {{"SIRA", QStringLiteral("Tam Kişi")}, {"ad", QStringLiteral("ÇAĞLA ÖZGÜR")},
                {"telefon", "0532 000 11 22"}, {"adres", QStringLiteral("Gül Sokak 3/5")},
                {"il_ilce", QStringLiteral("Bornova / İzmir")}, {"posta_kodu", "35040"},
                {"eposta", "cagla@example.com.tr"}, {"d_tarihi", "01.02.1995"}, {"d_yeri", QStringLiteral("Muğla")},
                {"cinsiyet", QStringLiteral("Kadın")}, {"ehliyet", "B"}, {"askerlik", QStringLiteral("Muaf")},
                {"m_durum", QStringLiteral("Bekar")}, {"site", QStringLiteral("www.çağla.dev")},
                {"linkedIn", "linkedin.com/in/caglaozgur"}};
    r.rows["profil"] = {{{"meslek", QStringLiteral("Veri Mühendisi")}, {"aciklama", listDescription()}}};
    // The first job is ongoing, with t_devam true and an empty end year. The second is finished,
    // with an empty city, start month and description.
    r.rows["deneyim"] = {
        {{"gorev", QStringLiteral("Kıdemli Mühendis")}, {"sehir", QStringLiteral("İzmir")}, {"isveren", QStringLiteral("Ege Yazılım")},
         {"basla_ay", QStringLiteral("Şubat")}, {"basla_yil", "2021"}, {"bitis_ay", QStringLiteral("Devam ediyor")},
         {"bitis_yil", ""}, {"t_devam", true}, {"aciklama", listDescription()}},
        {{"gorev", QStringLiteral("Stajyer")}, {"sehir", ""}, {"isveren", "Acme"}, {"basla_ay", ""}, {"basla_yil", "2019"},
         {"bitis_ay", QStringLiteral("Ağustos")}, {"bitis_yil", "2019"}, {"t_devam", false}, {"aciklama", ""}}};
    r.rows["egitim"] = {{{"egitim", QStringLiteral("Bilgisayar Müh.")}, {"sehir", QStringLiteral("İzmir")},
                         {"egitim_kurum", QStringLiteral("Ege Üniversitesi")}, {"basla_ay", QStringLiteral("Eylül")},
                         {"basla_yil", "2013"}, {"bitis_ay", QStringLiteral("Haziran")}, {"bitis_yil", "2017"},
                         {"t_devam", false}, {"aciklama", sorelta::exchange::richTextFrom(QStringLiteral("Onur öğrencisi"))}}};
    r.rows["kurs"] = {{{"kurs", "Kubernetes"}, {"kurum", "CNCF"}, {"basla_ay", QStringLiteral("Mart")}, {"basla_yil", "2022"},
                       {"bitis_ay", QStringLiteral("Devam ediyor")}, {"bitis_yil", ""}, {"t_devam", true},
                       {"aciklama", listDescription()}}};
    // Level pictures are backslash paths, one column for each picture size or format variant.
    r.rows["yetenek"] = {{{"beceri", "SQL"}, {"seviye", "Uzman"}, {"yildiz", "img\\5.png"}, {"yildiz2", "img\\5x.png"},
                          {"yildiz3", "img\\5xx.png"}, {"yildiz_svg", "img\\5.svg"}, {"yildiz_svg2", "img\\5x.svg"}}};
    r.rows["dil"] = {{{"dil", QStringLiteral("İngilizce")}, {"seviye", "C1"}, {"yildiz", "img\\4.png"},
                      {"yildiz2", "img\\4x.png"}, {"yildiz_svg", "img\\4.svg"}, {"yildiz_svg2", "img\\4x.svg"}}};
    r.rows["referans"] = {{{"sirket", "Ege Yazılım"}, {"iletisim_kisi", QStringLiteral("Ali Veli")}, {"il_ilce", ""},
                           {"telefon", "0232 111 11 11"}, {"eposta", "ali@example.com"}}};
    r.rows["t_yayin"] = {{{"aciklama", QStringLiteral("Özgür, Ç. (2020). Veri akışları.")}}};
    r.rows["t_ilgi"] = {{{"aciklama", QStringLiteral("Dağcılık")}}};
    r.rows["t_sertifika"] = {{{"aciklama", "AWS Solutions Architect"}}};
    // t_sosyal has two rows, so a list section with more than one entry is covered.
    r.rows["t_sosyal"] = {{{"aciklama", "github.com/cagla"}}, {{"aciklama", QStringLiteral("Mastodon: @cagla")}}};
    r.rows["t_ozel"] = {{{"aciklama", sorelta::exchange::richTextFrom(QStringLiteral("Gönüllü: TEGV\nİkinci satır"))}}};
    return r;
}

inline PersonRecord nameOnlyRecord()
{
    PersonRecord r;
    // The record has only SIRA and ad, and rows stays empty.
    r.person = {{"SIRA", "Cv 9"}, {"ad", QStringLiteral("İSİMSİZ")}};
    return r;
}

inline void writePhoto(const QString& path)
{
    // The image is a 40 by 50 pixel fill of one colour. QImage picks the file format from the
    // path's suffix.
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    image.save(path);
}
