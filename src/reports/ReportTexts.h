#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

// The texts that the printed reports compose from several columns, and the words of their page
// headers. Kept apart from the painting, so that every report words them alike.
class ReportTexts
{
public:
    // When a plan is due: the date; the time when set; " - " and the end date when one is set and
    // differs from the date; the end time after a blank (behind the end date) or "-" (behind the
    // start): "12.05.2004 10:00-11:30", "12.05.2004 10:00 - 13.05.2004 12:00".
    static QString PlannedTime(const QDate &date, const QTime &time, const QDate &endDate, const QTime &endTime);
    // An address followed by its place, with ", " between them only when both are there.
    static QString AddressWithPlace(const QString &address, const QString &place);
    // A client's name followed by a blank and the legal form, when there is one.
    static QString NameWithForm(const QString &name, const QString &legalForm);
    // The client's rating in the words of the card's list: 1 "Hea", 0 "Keskmine", -1 "Halb", none
    // "Puudub"; a value the list does not know prints as the number.
    static QString Rating(const QVariant &value);
    // "Leht 2/3".
    static QString PageNumber(int page, int pageCount);
    // "Trükitud 12.05.2004 10:00:00".
    static QString PrintedAt(const QDateTime &at);
};
