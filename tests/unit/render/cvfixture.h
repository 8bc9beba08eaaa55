#pragma once

// CV data for render tests and benchmarks: an in-memory ReportData and a
// typical person with every section filled.

#include "data/reportdata.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class FixtureData : public sorelta::data::ReportData {
public:
    using Row = QHash<QString, QString>; // column -> text

    FixtureData& add(const QString& dataset, const Row& row)
    {
        Row lower;
        for (auto it = row.begin(); it != row.end(); ++it)
            lower.insert(it.key().toLower(), it.value());
        m_rows[dataset.toLower()].append(lower);
        return *this;
    }
    void clear(const QString& dataset) { m_rows.remove(dataset.toLower()); }

    bool hasDataset(const QString&) const override { return true; }
    int rowCount(const QString& ds) const override { return int(m_rows.value(ds.toLower()).size()); }
    QString text(const QString& ds, int row, const QString& column) const override
    {
        return m_rows.value(ds.toLower()).value(row).value(column.toLower());
    }
    QStringList columns(const QString& ds) const override
    {
        return m_rows.value(ds.toLower()).value(0).keys();
    }

private:
    QHash<QString, QVector<Row>> m_rows;
};

// An RTF description of about `sentences` sentences with bold, italic and
// Turkish letters, as the description editors store it.
inline QString rtfDescription(int sentences)
{
    QString body;
    for (int i = 0; i < sentences; ++i)
        body += QStringLiteral("\\b Proje %1:\\b0  \\i m\\'fc\\'feteri\\i0  sistemlerinin "
                               "ar\\'fdza kay\\'fdtlar\\'fdn\\'fd inceleyen ekibe liderlik etti. ")
                    .arg(i + 1);
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1254\\deff0\\nouicompat\\deflang1055{\\fonttbl{\\f0\\fnil\\fcharset162 Arial;}}\r\n"
                          "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
                          "\\pard\\f0\\fs20\\lang31 ")
        + body + QStringLiteral("\\par\r\n}\r\n");
}

inline void addPerson(FixtureData& d, const QString& name = QStringLiteral("AYŞE KAYA"))
{
    d.add(QStringLiteral("Personel"),
          {{"ad", name}, {"adres", QStringLiteral("Çiçek Sokak No: 5")}, {"posta_kodu", "34710"},
           {"il_ilce", QStringLiteral("Kadıköy / İstanbul")}, {"telefon", "0532 111 22 33"},
           {"eposta", "ayse.kaya@example.com"}, {"d_tarihi", "12.03.1990"}, {"resim", "img\\photo.png"}});
}

// 3 education, `experience` work experience rows with half-page
// descriptions, 6 skills, 4 languages, 3 courses, 4 references and a few
// rows of each list section.
inline FixtureData typicalPerson(int experience = 4)
{
    FixtureData d;
    addPerson(d);
    d.add(QStringLiteral("Profil"), {{"meslek", QStringLiteral("Yazılım Mühendisi")}, {"aciklama", rtfDescription(3)}});
    for (int i = 0; i < 3; ++i)
        d.add(QStringLiteral("Egitim"),
              {{"egitim", QStringLiteral("Bilgisayar Mühendisliği")}, {"egitim_kurum", QStringLiteral("Orta Doğu Teknik Üniversitesi")},
               {"basla_ay", QStringLiteral("Eylül")}, {"basla_yil", QString::number(2005 + i)},
               {"bitis_ay", QStringLiteral("Haziran")}, {"bitis_yil", QString::number(2009 + i)},
               {"aciklama", rtfDescription(1)}});
    for (int i = 0; i < experience; ++i)
        d.add(QStringLiteral("Deneyim"),
              {{"gorev", QStringLiteral("Kıdemli Geliştirici %1").arg(i + 1)}, {"isveren", QStringLiteral("Örnek Teknoloji A.Ş.")},
               {"basla_ay", QStringLiteral("Ocak")}, {"basla_yil", "2015"}, {"bitis_ay", QStringLiteral("Aralık")},
               {"bitis_yil", "2018"}, {"aciklama", rtfDescription(8)}});
    const char* skills[] = {"C++", "Qt", "SQL", "Python", "Git", "Linux"};
    for (int i = 0; i < 6; ++i)
        d.add(QStringLiteral("Yetenek"),
              {{"beceri", QString::fromLatin1(skills[i])}, {"seviye", QStringLiteral("İyi")},
               {"yildiz", QStringLiteral("img\\%1.png").arg(i % 6)}, {"yildiz2", QStringLiteral("img\\%1x.png").arg(i % 6)},
               {"yildiz3", QStringLiteral("img\\%1xx.png").arg(i % 6)}, {"yildiz_svg", QStringLiteral("img\\%1.svg").arg(i % 6)},
               {"yildiz_svg2", QStringLiteral("img\\%1x.svg").arg(i % 6)}});
    const QString languages[] = {QStringLiteral("Türkçe"), QStringLiteral("İngilizce"), QStringLiteral("Almanca"),
                                 QStringLiteral("Fransızca")};
    for (int i = 0; i < 4; ++i)
        d.add(QStringLiteral("Dil"),
              {{"dil", languages[i]}, {"seviye", QStringLiteral("Orta")}, {"yildiz", QStringLiteral("img\\%1.png").arg(5 - i)},
               {"yildiz2", QStringLiteral("img\\%1x.png").arg(5 - i)}, {"yildiz_svg", QStringLiteral("img\\%1.svg").arg(5 - i)},
               {"yildiz_svg2", QStringLiteral("img\\%1x.svg").arg(5 - i)}});
    for (int i = 0; i < 3; ++i)
        d.add(QStringLiteral("Kurs"),
              {{"kurs", QStringLiteral("İleri C++ %1").arg(i + 1)}, {"kurum", QStringLiteral("Eğitim Merkezi")},
               {"basla_ay", QStringLiteral("Mart")}, {"basla_yil", "2019"}, {"bitis_ay", QStringLiteral("Nisan")},
               {"bitis_yil", "2019"}, {"aciklama", rtfDescription(1)}});
    for (int i = 0; i < 4; ++i)
        d.add(QStringLiteral("Ref"),
              {{"iletisim_kisi", QStringLiteral("Mehmet Öztürk %1").arg(i + 1)}, {"sirket", QStringLiteral("Şirket %1").arg(i + 1)},
               {"il_ilce", QStringLiteral("Çankaya")}, {"telefon", "0312 000 00 00"}, {"eposta", "m@example.com"}});
    for (const char* ds : {"Yayin", "Ilgi", "Sertifika", "Sosyal"})
        for (int i = 0; i < 3; ++i)
            d.add(QLatin1String(ds), {{"aciklama", QStringLiteral("%1 öğesi %2").arg(QLatin1String(ds)).arg(i + 1)}});
    d.add(QStringLiteral("Ozel"), {{"aciklama", QStringLiteral("Gönüllü çalışmalar")}});
    return d;
}
