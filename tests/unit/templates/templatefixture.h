/*
 * Test helpers for the CV templates: MemoryData serves rows of named datasets from hashes in
 * memory, and fullPerson fills one with a person whose every section has rows. render loads a
 * built-in template, prepares it with the options and the data, and lays it out into a
 * DisplayList. items, first and last find the drawn items of one object by name and wrap them as
 * Item values whose getters turn pixel rectangles into millimetres. Dataset and column names are
 * lower-cased both when stored and when looked up, so any case matches. An Item points into the
 * DisplayList it came from, so that list must outlive it.
 */
#pragma once

// A person with every CV section filled, served from memory, and helpers
// to find laid-out items by name in millimetres from the paper's corner.

#include "data/reportdata.h"
#include "render/displaylist.h"
#include "render/layout.h"
#include "render/length.h"
#include "render/loader.h"
#include "render/preparation.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tpl {

using namespace sorelta::render;

// hasDataset answers true for any name, so an unknown dataset looks present with zero rows and no
// columns.
class MemoryData : public sorelta::data::ReportData {
public:
    using Row = QHash<QString, QString>; // column -> text

    // Keys are lower-cased as they are copied; two keys that differ only in case end as one, and
    // which value survives depends on QHash order. Returns *this so calls can be chained.
    MemoryData& add(const QString& dataset, const Row& row)
    {
        Row lower;
        for (auto it = row.begin(); it != row.end(); ++it)
            lower.insert(it.key().toLower(), it.value());
        m_rows[dataset.toLower()].append(lower);
        return *this;
    }
    // m_rows[...] creates a missing dataset, but no row: row must already exist, since set adds no
    // rows.
    void set(const QString& dataset, int row, const QString& column, const QString& value)
    {
        m_rows[dataset.toLower()][row].insert(column.toLower(), value);
    }

    bool hasDataset(const QString&) const override { return true; }
    // value() gives an empty vector for an unknown dataset, so the count is 0.
    int rowCount(const QString& ds) const override { return int(m_rows.value(ds.toLower()).size()); }
    QString text(const QString& ds, int row, const QString& column) const override
    {
        // A missing dataset, row or column yields an empty string rather than an error.
        return m_rows.value(ds.toLower()).value(row).value(column.toLower());
    }
    // Columns come from the first row alone, in QHash order; an empty dataset gives an empty list.
    QStringList columns(const QString& ds) const override { return m_rows.value(ds.toLower()).value(0).keys(); }

private:
    QHash<QString, QVector<Row>> m_rows;
};

// Wraps body as one paragraph of minimal RTF with Arial as the default font at 10 pt (\fs20); body
// is taken as RTF, so braces and backslashes in it must already be escaped.
inline QString rtf(const QString& body)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\pard\\f0\\fs20 ") + body
        + QStringLiteral("\\par}");
}

// Two rows in most sections, three languages and four skills; the photo
// is img\photo.png (a test makes the file when it needs it).
inline MemoryData fullPerson()
{
    MemoryData d;
    d.add(QStringLiteral("Personel"),
          {{"ad", QStringLiteral("AYŞE KAYA")}, {"adres", QStringLiteral("Çiçek Sokak No: 5")}, {"posta_kodu", "34710"},
           {"il_ilce", QStringLiteral("Kadıköy / İstanbul")}, {"telefon", "0532 111 22 33"},
           {"eposta", "ayse.kaya@example.com"}, {"d_tarihi", "12.03.1990"}, {"resim", "img\\photo.png"}});
    d.add(QStringLiteral("Profil"), {{"meslek", QStringLiteral("Yazılım Mühendisi")},
                                     {"aciklama", rtf(QStringLiteral("On yıllık deneyim."))}});
    // Two rows in each of these sections; i + 1 keeps rows apart, e.g. "Geliştirici 1" and
    // "Geliştirici 2".
    for (int i = 0; i < 2; ++i) {
        d.add(QStringLiteral("Egitim"), {{"egitim", QStringLiteral("Bilgisayar Mühendisliği")},
                                         {"egitim_kurum", QStringLiteral("ODTÜ")}, {"basla_ay", QStringLiteral("Eylül")},
                                         {"basla_yil", "2008"}, {"bitis_ay", "Haziran"}, {"bitis_yil", "2012"},
                                         {"aciklama", rtf(QStringLiteral("Bitirme projesi."))}});
        d.add(QStringLiteral("Deneyim"), {{"gorev", QStringLiteral("Geliştirici %1").arg(i + 1)},
                                          {"isveren", QStringLiteral("Örnek A.Ş.")}, {"basla_ay", "Ocak"},
                                          {"basla_yil", "2015"}, {"bitis_ay", QStringLiteral("Aralık")},
                                          {"bitis_yil", "2018"}, {"aciklama", rtf(QStringLiteral("Masaüstü uygulamaları."))}});
        d.add(QStringLiteral("Kurs"), {{"kurs", QStringLiteral("İleri C++ %1").arg(i + 1)}, {"kurum", QStringLiteral("Merkez")},
                                       {"basla_ay", "Mart"}, {"basla_yil", "2019"}, {"bitis_ay", "Nisan"},
                                       {"bitis_yil", "2019"}, {"aciklama", rtf(QStringLiteral("Şablonlar."))}});
        d.add(QStringLiteral("Ref"), {{"iletisim_kisi", QStringLiteral("Mehmet Öztürk %1").arg(i + 1)},
                                      {"sirket", QStringLiteral("Şirket")}, {"il_ilce", QStringLiteral("Çankaya")},
                                      {"telefon", "0312 000 00 00"}, {"eposta", "m@example.com"}});
        // Four sections with only an aciklama column, filled as the name and the row number, e.g.
        // "Yayin 1".
        for (const char* ds : {"Yayin", "Ilgi", "Sertifika", "Sosyal"})
            d.add(QLatin1String(ds), {{"aciklama", QStringLiteral("%1 %2").arg(QLatin1String(ds)).arg(i + 1)}});
    }
    const QString languages[] = {QStringLiteral("Türkçe"), QStringLiteral("İngilizce"), QStringLiteral("Almanca")};
    // Three languages with star images counting down from 5: img\5.png, img\4.png and img\3.png,
    // with the x and svg variants alongside.
    for (int i = 0; i < 3; ++i)
        d.add(QStringLiteral("Dil"), {{"dil", languages[i]}, {"seviye", QStringLiteral("Orta")},
                                      {"yildiz", QStringLiteral("img\\%1.png").arg(5 - i)},
                                      {"yildiz2", QStringLiteral("img\\%1x.png").arg(5 - i)},
                                      {"yildiz_svg", QStringLiteral("img\\%1.svg").arg(5 - i)},
                                      {"yildiz_svg2", QStringLiteral("img\\%1x.svg").arg(5 - i)}});
    const char* skills[] = {"C++", "Qt", "SQL", "Git"};
    // Four skills, so the stars run from img\5.png down to img\2.png.
    for (int i = 0; i < 4; ++i)
        d.add(QStringLiteral("Yetenek"), {{"beceri", QLatin1String(skills[i])}, {"seviye", QStringLiteral("İyi")},
                                          {"yildiz", QStringLiteral("img\\%1.png").arg(5 - i)},
                                          {"yildiz2", QStringLiteral("img\\%1x.png").arg(5 - i)},
                                          {"yildiz3", QStringLiteral("img\\%1xx.png").arg(5 - i)},
                                          {"yildiz_svg", QStringLiteral("img\\%1.svg").arg(5 - i)},
                                          {"yildiz_svg2", QStringLiteral("img\\%1x.svg").arg(5 - i)}});
    d.add(QStringLiteral("Ozel"), {{"aciklama", rtf(QStringLiteral("Gönüllü çalışmalar."))}});
    return d;
}

// One drawn item and the sheet it lies on; positions in mm from the
// paper's top-left corner.
struct Item {
    // sheet and index stay -1 and item null when nothing was found; operator bool tests item only.
    int sheet = -1;
    int index = -1; // drawing order on its sheet
    const DisplayItem* item = nullptr;

    explicit operator bool() const { return item != nullptr; }
    static double mm(double px) { return Length::px(px).toMm(); }
    double x() const { return mm(item->rect.x()); }
    double y() const { return mm(item->rect.y()); }
    double w() const { return mm(item->rect.width()); }
    double h() const { return mm(item->rect.height()); }
    double right() const { return mm(item->rect.right()); }
    double bottom() const { return mm(item->rect.bottom()); }
};

// Every item drawn for that object, in drawing order over all sheets.
inline QVector<Item> items(const DisplayList& list, const QString& name)
{
    QVector<Item> out;
    for (int s = 0; s < list.sheets.size(); ++s)
        for (int i = 0; i < list.sheets[s].items.size(); ++i)
            if (list.sheets[s].items[i].name == name)
                out.append(Item{s, i, &list.sheets[s].items[i]});
    return out;
}

inline Item first(const DisplayList& list, const QString& name)
{
    // value(0) gives a default Item when no item has that name, which tests false.
    return items(list, name).value(0);
}

inline Item last(const DisplayList& list, const QString& name)
{
    const auto all = items(list, name);
    // Scans all sheets and keeps the last item in drawing order, or an empty Item when there is
    // none.
    return all.isEmpty() ? Item{} : all.back();
}

// Template `number` prepared with `options` and laid out for `data`.
inline DisplayList render(int number, const sorelta::data::ReportData& data, const CvOptions& options = {})
{
    auto t = loadBuiltinTemplate(number);
    // Preparation must come before layout; the options default to a plain CvOptions when none are
    // given.
    prepareTemplate(*t, number, options, data);
    return layoutTemplate(*t, data);
}

} // namespace tpl
