/*
 * Builds CV data in memory for render tests. FixtureData stores rows per dataset as column-to-text
 * hashes and answers the ReportData queries a renderer makes. Free functions fill it with a
 * typical person or an extra-long one, and build RTF text for the description fields. Dataset and
 * column names are lower-cased both when stored and when looked up, so any casing reaches the same
 * data. copyLevelPictures copies the picture files into an img folder, the folder that the
 * fixture's picture paths start with.
 */
#pragma once

// CV data for render tests and benchmarks: an in-memory ReportData and a
// typical person with every section filled.

#include "data/reportdata.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// Every lookup lowers its argument just as add lowers what it stores, so "Personel" and "personel"
// reach one list.
class FixtureData : public sorelta::data::ReportData {
public:
    using Row = QHash<QString, QString>; // column -> text

    // Appends one row and returns the fixture so calls can be chained. If two keys differ only in
    // case, just one survives, and which one depends on hash order.
    FixtureData& add(const QString& dataset, const Row& row)
    {
        Row lower;
        for (auto it = row.begin(); it != row.end(); ++it)
            lower.insert(it.key().toLower(), it.value());
        m_rows[dataset.toLower()].append(lower);
        return *this;
    }
    // Drops all rows of the dataset; afterwards rowCount is 0 and columns is empty.
    void clear(const QString& dataset) { m_rows.remove(dataset.toLower()); }

    // Answers true for every name, even one never added, which then reports zero rows.
    bool hasDataset(const QString&) const override { return true; }
    int rowCount(const QString& ds) const override { return int(m_rows.value(ds.toLower()).size()); }
    // A missing dataset, an out-of-range row and an unknown column all give a null QString,
    // because each value() call falls back to a default-constructed value.
    QString text(const QString& ds, int row, const QString& column) const override
    {
        return m_rows.value(ds.toLower()).value(row).value(column.toLower());
    }
    // Only the keys of row 0 are returned, in QHash order, which is unspecified; an empty dataset
    // gives an empty list. A caller pairing names with values must use this one list for both.
    QStringList columns(const QString& ds) const override
    {
        return m_rows.value(ds.toLower()).value(0).keys();
    }

private:
    // Maps a lower-cased dataset name to its rows in the order they were added.
    QHash<QString, QVector<Row>> m_rows;
};

// An RTF description of about `sentences` sentences with bold, italic and
// Turkish letters, as the description editors store it.
// The delivered level pictures, copied into img/ of `folder` (made when
// missing; copies already there are replaced).
inline void copyLevelPictures(const QString& folder = QStringLiteral("."))
{
    const QDir to(folder);
    to.mkpath(QStringLiteral("img"));
    // The source folder comes from the SORELTA_SOURCE_DIR macro, and only files directly inside it
    // are copied, not subfolders.
    const QDir src(QStringLiteral(SORELTA_SOURCE_DIR "/resources/img"));
    for (const QString& f : src.entryList(QDir::Files)) {
        const QString target = to.filePath(QStringLiteral("img/") + f);
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        QFile::remove(target);
        QFile::copy(src.filePath(f), target);
    }
}

// Each sentence carries its number counted from 1, so rtfDescription(3) holds three distinct
// sentences. A count of zero or less leaves only the header and a final \par.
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

// Adds one Personel row, so calling it twice gives two rows. The photo column holds a relative
// path with a backslash separator.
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
    // The profile description has three sentences, shorter than the eight-sentence job
    // descriptions below.
    d.add(QStringLiteral("Profil"), {{"meslek", QStringLiteral("Yazılım Mühendisi")}, {"aciklama", rtfDescription(3)}});
    // Start and end years step up by one per row and stay four years apart.
    for (int i = 0; i < 3; ++i)
        d.add(QStringLiteral("Egitim"),
              {{"egitim", QStringLiteral("Bilgisayar Mühendisliği")}, {"egitim_kurum", QStringLiteral("Orta Doğu Teknik Üniversitesi")},
               {"basla_ay", QStringLiteral("Eylül")}, {"basla_yil", QString::number(2005 + i)},
               {"bitis_ay", QStringLiteral("Haziran")}, {"bitis_yil", QString::number(2009 + i)},
               {"aciklama", rtfDescription(1)}});
    // With experience 0, Deneyim gets no rows, so it reports no columns.
    for (int i = 0; i < experience; ++i)
        d.add(QStringLiteral("Deneyim"),
              {{"gorev", QStringLiteral("Kıdemli Geliştirici %1").arg(i + 1)}, {"isveren", QStringLiteral("Örnek Teknoloji A.Ş.")},
               {"basla_ay", QStringLiteral("Ocak")}, {"basla_yil", "2015"}, {"bitis_ay", QStringLiteral("Aralık")},
               {"bitis_yil", "2018"}, {"aciklama", rtfDescription(8)}});
    const char* skills[] = {"C++", "Qt", "SQL", "Python", "Git", "Linux"};
    // Picture columns use index i % 6, giving 0 to 5 over the six skills. The png names end in no
    // suffix, x and xx, and the svg names end in no suffix and x.
    for (int i = 0; i < 6; ++i)
        d.add(QStringLiteral("Yetenek"),
              {{"beceri", QString::fromLatin1(skills[i])}, {"seviye", QStringLiteral("İyi")},
               {"yildiz", QStringLiteral("img\\%1.png").arg(i % 6)}, {"yildiz2", QStringLiteral("img\\%1x.png").arg(i % 6)},
               {"yildiz3", QStringLiteral("img\\%1xx.png").arg(i % 6)}, {"yildiz_svg", QStringLiteral("img\\%1.svg").arg(i % 6)},
               {"yildiz_svg2", QStringLiteral("img\\%1x.svg").arg(i % 6)}});
    const QString languages[] = {QStringLiteral("Türkçe"), QStringLiteral("İngilizce"), QStringLiteral("Almanca"),
                                 QStringLiteral("Fransızca")};
    // Language pictures count down as 5 - i, so the four rows name 5, 4, 3 and 2. Unlike skills,
    // these rows have no yildiz3 column.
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
    // Four list datasets get three rows each, with texts built from the dataset name and an index
    // counted from 1, such as "Ilgi öğesi 2".
    for (const char* ds : {"Yayin", "Ilgi", "Sertifika", "Sosyal"})
        for (int i = 0; i < 3; ++i)
            d.add(QLatin1String(ds), {{"aciklama", QStringLiteral("%1 öğesi %2").arg(QLatin1String(ds)).arg(i + 1)}});
    // Ozel gets exactly one row.
    d.add(QStringLiteral("Ozel"), {{"aciklama", QStringLiteral("Gönüllü çalışmalar")}});
    return d;
}

// An RTF description of `lines` separate paragraphs, each a short line.
inline QString rtfParagraphs(int lines, const QString& font = QStringLiteral("Arial"), int halfPoints = 20)
{
    // Each line ends in its own \par, so every line becomes a separate paragraph, numbered from 1.
    QString body;
    for (int i = 0; i < lines; ++i)
        body += QStringLiteral("Sat\\'fdr %1: m\\'fc\\'feteri deneyimini \\'f6l\\'e7en ekiple \\b \\'e7al\\'fd\\'fet\\'fd\\b0 .\\par\r\n")
                    .arg(i + 1);
    // The font goes into the font table and halfPoints into \fs, so 18 gives a 9-point size.
    // Unlike rtfDescription, the text closes with no extra \par after the body.
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1254\\deff0\\nouicompat\\deflang1055{\\fonttbl{\\f0\\fnil\\fcharset162 %1;}}\r\n"
                          "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
                          "\\pard\\f0\\fs%2\\lang31 ")
               .arg(font)
               .arg(halfPoints)
        + body + QStringLiteral("}\r\n");
}

// A person whose texts are as long as real ones get: a long profession,
// long job titles and employers, a two-line university name, a long e-mail
// address and web site, a 70-line profile in Segoe UI, 40 jobs, 32 skills
// with long names, 26 publications, long references. Nothing of it may be
// cut, hidden or scrambled in any template.
inline FixtureData longPerson()
{
    // This row is built directly rather than through addPerson, so it also has d_yeri, linkedIn
    // and site columns. add stores linkedIn as linkedin.
    FixtureData d;
    d.add(QStringLiteral("Personel"),
          {{"ad", QStringLiteral("ZEYNEP GÜNEŞ KARAOSMANOĞLU")},
           {"adres", QStringLiteral("Atatürk Bulvarı Menekşe Apartmanı No: 127 Daire: 14")},
           {"posta_kodu", "06420"}, {"il_ilce", QStringLiteral("Çankaya / Ankara")}, {"telefon", "0532 111 22 33"},
           {"eposta", "zeynep.gunes.muhendislik@orneksirketdanismanlikhizmetleri.com.tr"},
           {"d_tarihi", "12.03.1990"}, {"d_yeri", QStringLiteral("Kahramanmaraş")},
           {"linkedIn", "linkedin.com/in/zeynep-gunes-karaosmanoglu-veri-bilimci"},
           {"site", "www.zeynepguneskaraosmanoglu.com.tr/portfolyo"}, {"resim", "img\\photo.png"}});
    // Seventy separate paragraphs in Segoe UI at \fs18 make the profile run over many lines.
    d.add(QStringLiteral("Profil"), {{"meslek", QStringLiteral("Kıdemli Ürün Yöneticisi ve Veri Bilimci")},
                                     {"aciklama", rtfParagraphs(70, QStringLiteral("Segoe UI"), 18)}});
    for (int i = 0; i < 3; ++i)
        d.add(QStringLiteral("Egitim"),
              {{"egitim", QStringLiteral("Endüstri Mühendisliği Yüksek Lisans Programı (Tezli, Burslu)")},
               {"egitim_kurum", QStringLiteral("Orta Doğu Teknik Üniversitesi Fen Bilimleri Enstitüsü Endüstri Mühendisliği Anabilim Dalı")},
               {"basla_ay", QStringLiteral("Eylül")}, {"basla_yil", QString::number(2005 + i)},
               {"bitis_ay", QStringLiteral("Haziran")}, {"bitis_yil", QString::number(2009 + i)},
               {"aciklama", rtfDescription(2)}});
    for (int i = 0; i < 40; ++i)
        d.add(QStringLiteral("Deneyim"),
              {{"gorev", QStringLiteral("Kıdemli Ürün Yöneticisi ve Veri Bilimi Ekip Lideri %1").arg(i + 1)},
               {"isveren", QStringLiteral("Anadolu Bilişim Teknolojileri Danışmanlık ve Yazılım Hizmetleri A.Ş.")},
               {"basla_ay", QStringLiteral("Ocak")}, {"basla_yil", "2015"}, {"bitis_ay", QStringLiteral("Aralık")},
               {"bitis_yil", "2018"}, {"aciklama", rtfDescription(2)}});
    // Every fourth skill (i = 0, 4, …, 28) gets the long name, so 8 of the 32 are long, numbered
    // 1, 5, …, 29; the rest stay short.
    for (int i = 0; i < 32; ++i)
        d.add(QStringLiteral("Yetenek"),
              {{"beceri", i % 4 == 0 ? QStringLiteral("Dağıtık Sistemler ve Mikroservis Mimarisi %1").arg(i + 1)
                                     : QStringLiteral("Beceri %1").arg(i + 1)},
               {"seviye", QStringLiteral("İyi")},
               {"yildiz", QStringLiteral("img\\%1.png").arg(i % 6)}, {"yildiz2", QStringLiteral("img\\%1x.png").arg(i % 6)},
               {"yildiz3", QStringLiteral("img\\%1xx.png").arg(i % 6)}, {"yildiz_svg", QStringLiteral("img\\%1.svg").arg(i % 6)},
               {"yildiz_svg2", QStringLiteral("img\\%1x.svg").arg(i % 6)}});
    const QString languages[] = {QStringLiteral("Azerbaycan Türkçesi"), QStringLiteral("İngilizce"),
                                 QStringLiteral("Almanca"), QStringLiteral("Fransızca")};
    for (int i = 0; i < 4; ++i)
        d.add(QStringLiteral("Dil"),
              {{"dil", languages[i]}, {"seviye", QStringLiteral("İleri")}, {"yildiz", QStringLiteral("img\\%1.png").arg(5 - i)},
               {"yildiz2", QStringLiteral("img\\%1x.png").arg(5 - i)}, {"yildiz_svg", QStringLiteral("img\\%1.svg").arg(5 - i)},
               {"yildiz_svg2", QStringLiteral("img\\%1x.svg").arg(5 - i)}});
    for (int i = 0; i < 3; ++i)
        d.add(QStringLiteral("Kurs"),
              {{"kurs", QStringLiteral("Proje Yönetimi Profesyonel Sertifika Programı Hazırlık Kursu %1").arg(i + 1)},
               {"kurum", QStringLiteral("Boğaziçi Üniversitesi Yaşam Boyu Eğitim Merkezi")},
               {"basla_ay", QStringLiteral("Mart")}, {"basla_yil", "2019"}, {"bitis_ay", QStringLiteral("Nisan")},
               {"bitis_yil", "2019"}, {"aciklama", rtfDescription(1)}});
    for (int i = 0; i < 4; ++i)
        d.add(QStringLiteral("Ref"),
              {{"iletisim_kisi", QStringLiteral("Prof. Dr. Mehmet Ali Öztürkoğlu %1").arg(i + 1)},
               {"sirket", QStringLiteral("Türkiye Bilimsel ve Teknolojik Araştırma Kurumu")},
               {"il_ilce", QStringLiteral("Çankaya / Ankara")}, {"telefon", "0312 000 00 00"},
               {"eposta", "mehmet.ali.ozturkoglu@arastirmakurumu.gov.tr"}});
    // Each publication differs by its year, 2000 + i, and its issue, i + 1, so the last one (i =
    // 25) is issue 26.
    for (int i = 0; i < 26; ++i)
        d.add(QStringLiteral("Yayin"),
              {{"aciklama", QStringLiteral("Güneş, Z. (%1). Büyük ölçekli veri kümelerinde öneri sistemlerinin "
                                           "değerlendirilmesi. Bilişim Dergisi, 12(%2).")
                                .arg(2000 + i)
                                .arg(i + 1)}});
    for (int i = 0; i < 6; ++i)
        d.add(QStringLiteral("Ilgi"), {{"aciklama", QStringLiteral("Uzun mesafe koşusu ve dağ yürüyüşleri, fotoğrafçılık %1").arg(i + 1)}});
    for (int i = 0; i < 6; ++i)
        d.add(QStringLiteral("Sertifika"),
              {{"aciklama", QStringLiteral("Amazon Web Services Sertifikalı Çözüm Mimarı – Profesyonel Düzey %1").arg(i + 1)}});
    // The two Sosyal rows are plain text without RTF, like the other list rows.
    d.add(QStringLiteral("Sosyal"), {{"aciklama", "github.com/zeynepguneskaraosmanoglu"}});
    d.add(QStringLiteral("Sosyal"), {{"aciklama", "twitter.com/zeynepgunes_veri"}});
    d.add(QStringLiteral("Ozel"), {{"aciklama", QStringLiteral("Gönüllü çalışmalar: Türkiye Eğitim Gönüllüleri Vakfı")}});
    return d;
}

