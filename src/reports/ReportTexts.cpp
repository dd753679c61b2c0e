/*
 * Formats the small texts printed on report lines, headers and footers, using FieldText's date and
 * time formats and translated words.
 */
#include "ReportTexts.h"

#include "data/FieldText.h"
#include "data/Translate.h"

using data::FieldText;

QString ReportTexts::PlannedTime(const QDate &date, const QTime &time, const QDate &endDate, const QTime &endTime)
{
    QString text = date.isValid() ? date.toString(FieldText::dateFormat()) : QString();
    if (time.isValid())
        text += QLatin1Char(' ') + time.toString(FieldText::timeFormat());
    // The end date is printed only when it differs from the start date. The end time then follows
    // it after a blank; otherwise it follows the start time directly after "-".
    const bool endDateShown = endDate.isValid() && endDate != date;
    if (endDateShown)
        text += QStringLiteral(" - ") + endDate.toString(FieldText::dateFormat());
    if (endTime.isValid())
        text += (endDateShown ? QLatin1Char(' ') : QLatin1Char('-')) + endTime.toString(FieldText::timeFormat());
    return text;
}

QString ReportTexts::AddressWithPlace(const QString &address, const QString &place)
{
    // The comma appears only when both parts are present; otherwise the result is whichever part
    // is present, or empty.
    if (address.isEmpty() || place.isEmpty())
        return address + place;
    return address + QStringLiteral(", ") + place;
}

QString ReportTexts::NameWithForm(const QString &name, const QString &legalForm)
{
    return legalForm.isEmpty() ? name : name + QLatin1Char(' ') + legalForm;
}

QString ReportTexts::Rating(const QVariant &value)
{
    // Only 1, 0 and -1 have words; any other number is printed as its digits.
    if (value.isNull() || !value.isValid())
        return Translate(QStringLiteral("Puudub"));
    switch (value.toInt()) {
    case 1:
        return Translate(QStringLiteral("Hea"));
    case 0:
        return Translate(QStringLiteral("Keskmine"));
    case -1:
        return Translate(QStringLiteral("Halb"));
    default:
        return QString::number(value.toInt());
    }
}

QString ReportTexts::PageNumber(int page, int pageCount)
{
    return Translate(QStringLiteral("Leht")) + QLatin1Char(' ') + QString::number(page) + QLatin1Char('/') +
           QString::number(pageCount);
}

QString ReportTexts::PrintedAt(const QDateTime &at)
{
    // Seconds are appended to the time format.
    return Translate(QStringLiteral("Trükitud")) + QLatin1Char(' ') +
           at.toString(FieldText::dateFormat() + QLatin1Char(' ') + FieldText::timeFormat() + QStringLiteral(":ss"));
}
