/*
 * Helpers for the month and year boxes of dated items: their item lists, the position of a year
 * text in the year list, and the messages that refuse a year. yearPosition is the base of the
 * checks: it gives 0 for an empty text, 1 and up for a listed year, and -1 otherwise. yearProblem,
 * endYearBeforeStart and datesProblem compare these positions. lastYear follows the current date,
 * so the list and the checks move with the clock.
 */
#include "editors/dates.h"

#include "data/dataset.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace sorelta::editors {

namespace {

// Only ASCII 0 to 9 count, so toInt later sees plain digits.
bool isFourDigits(const QString& text)
{
    if (text.size() != 4)
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Picks the message by kind. "19" or "2o15" is not four digits; "1949" is four digits but outside
// the list.
QString badYear(const QString& which, const QString& text)
{
    if (!isFourDigits(text))
        return QStringLiteral("%1 \"%2\" geçerli bir yıl değil: yıl dört rakamla yazılır (örneğin 2015).")
            .arg(which, text);
    return QStringLiteral("%1 \"%2\" listede yok: yıl %3 ile %4 arasında olmalıdır.")
        .arg(which, text, QString::number(kFirstYear), QString::number(lastYear()));
}

} // namespace

int lastYear()
{
    // A current year Y gives Y + 10 as the last listed year.
    return QDate::currentDate().year() + 10;
}

QStringList monthItems()
{
    // The empty first item makes Ocak index 1 and Aralık index 12.
    return {QString(),
            QStringLiteral("Ocak"),
            QStringLiteral("Şubat"),
            QStringLiteral("Mart"),
            QStringLiteral("Nisan"),
            QStringLiteral("Mayıs"),
            QStringLiteral("Haziran"),
            QStringLiteral("Temmuz"),
            QStringLiteral("Ağustos"),
            QStringLiteral("Eylül"),
            QStringLiteral("Ekim"),
            QStringLiteral("Kasım"),
            QStringLiteral("Aralık")};
}

QStringList yearItems()
{
    // Index 0 is the empty text, the same position yearPosition gives an empty text.
    QStringList items{QString()};
    const int last = lastYear();
    for (int y = kFirstYear; y <= last; ++y)
        items << QString::number(y);
    return items;
}

int yearPosition(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // exactly four digits of a listed year; " 2015" or "+2015" are not items
    if (!isFourDigits(text))
        return -1;
    const int year = text.toInt();
    if (year < kFirstYear || year > lastYear())
        return -1;
    // "1950" gives 1 and "1951" gives 2, the same as their indexes in yearItems.
    return year - kFirstYear + 1;
}

bool endYearBeforeStart(const QString& startYear, const QString& endYear, bool ongoing)
{
    // An empty end year has position 0, which is below any listed start year, so it counts as
    // before it. Two empty years give 0 < 0, which is false.
    return !ongoing && yearPosition(endYear) < yearPosition(startYear);
}

QString yearProblem(const QString& which, const QString& text)
{
    return yearPosition(text) < 0 ? badYear(which, text) : QString();
}

QString datesProblem(const QString& startYear, const QString& endYear, bool ongoing)
{
    // The start year is checked even for an ongoing item; only the end year is skipped.
    if (yearPosition(startYear) < 0)
        return badYear(QStringLiteral("Başlangıç yılı"), startYear);
    if (ongoing)
        return {};
    if (yearPosition(endYear) < 0)
        return badYear(QStringLiteral("Bitiş yılı"), endYear);
    // Tested before endYearBeforeStart, which would also catch this case (0 below any start), so
    // an empty end year gets its own message.
    if (endYear.isEmpty() && !startYear.isEmpty())
        return QStringLiteral("Bitiş yılı boş. Bitiş yılını seçin ya da \"%1\" kutusunu işaretleyin.")
            .arg(ongoingText());
    if (endYearBeforeStart(startYear, endYear, ongoing))
        return QStringLiteral("Başlangıç yılı, bitiş yılından büyük olamaz");
    return {};
}

QString datesProblem(const data::Dataset& ds)
{
    // Returns empty outside editing or without both year fields, so any dataset may be passed.
    if (!ds.isEditing() || !ds.hasField(QStringLiteral("basla_yil")) || !ds.hasField(QStringLiteral("bitis_yil")))
        return {};
    return datesProblem(ds.asString(QStringLiteral("basla_yil")), ds.asString(QStringLiteral("bitis_yil")),
                        ds.asBoolean(QStringLiteral("t_devam")));
}

void restrictToYear(QComboBox* box)
{
    // NoInsert keeps typed texts out of the list. The validator accepts zero to four digits, so
    // partial and empty texts can be typed, and short ones such as "19" are left to yearProblem.
    box->setInsertPolicy(QComboBox::NoInsert);
    if (QLineEdit* edit = box->lineEdit()) {
        auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edit);
        edit->setValidator(digits);
    }
}

} // namespace sorelta::editors
