/*
 * Works out when a contact or plan ends from its start and a length in minutes, and fills a
 * record's end date and end time when it is saved. EndOf does the clock arithmetic, carrying whole
 * days into the date. PlannedMinutes finds a contact type's planned length, first in the kept type
 * list, then from the server. FillEnd combines these on the record's fields and only fills or
 * moves the end forward; it never clears one.
 */
#include "ContactTimes.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"

namespace contacts {

ContactEnd ContactTimes::EndOf(const QDate &startDate, const QTime &startTime, int minutes)
{
    // Whole seconds only; milliseconds of the start time are dropped.
    const int startSeconds = startTime.msecsSinceStartOfDay() / 1000;
    // Done in 64 bits so a large minute count cannot overflow the sum.
    const qint64 endSeconds = static_cast<qint64>(startSeconds) + static_cast<qint64>(minutes) * 60;
    const qint64 day = 24 * 60 * 60;
    qint64 days = endSeconds / day;
    qint64 rest = endSeconds % day;
    // C++ division truncates toward zero, so a negative total needs moving back by one day.
    // Example: start 00:10, minutes -20 gives -600 s; days 0, rest -600 becomes rest 85800, days
    // -1, that is 23:50 the day before.
    if (rest < 0) {
        rest += day;
        --days;
    }
    ContactEnd end;
    end.time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest) * 1000);
    // An invalid start date gives an invalid end date; only the time is then meaningful. Example:
    // 23:30 plus 45 minutes is 87300 s, one day and 900 s, so 00:15 on the next day.
    end.date = startDate.isValid() ? startDate.addDays(days) : QDate();
    return end;
}

int ContactTimes::PlannedMinutes(data::TData1 &data, int contactType)
{
    // The contact types are read at log-in and kept; the server is asked only for a type they lack.
    if (data::DataSet *types = data.dataSet(QStringLiteral("taKontaktiLiigidL")); types && types->isActive()) {
        const QVariant kept =
            types->lookup({QStringLiteral("KONTAKTLIIKKOOD")}, {contactType}, QStringLiteral("PLAANMINUTEID"));
        // An invalid result means the type is not in the kept list; a found type with a null
        // length counts as 0.
        if (kept.isValid())
            return kept.isNull() ? 0 : kept.toInt();
    }
    data::SqlStatement &q = data.qFastSQL1();
    q.setSql(QStringLiteral("select PLAANMINUTEID from KONTLIIK where KONTAKTLIIKKOOD = :KONTAKTLIIKKOOD"));
    // The statement is shared through qFastSQL1, so parameters left by an earlier use are cleared
    // first.
    q.clearParams();
    q.setParam(QStringLiteral("KONTAKTLIIKKOOD"), contactType);
    const QVariant minutes = q.scalar();
    return minutes.isValid() && !minutes.isNull() ? minutes.toInt() : 0;
}

void ContactTimes::FillEnd(const data::Field &date, const data::Field &start, data::Field &endDate, data::Field &endTime,
                           int minutes)
{
    // The end date is raised to the start date when it is empty or earlier; a later end date is
    // kept.
    if (!date.isNull() && (endDate.isNull() || endDate.asDate() < date.asDate()))
        endDate.setValue(date.value());
    // An end time already given is left alone, and without a start time or a known length there is
    // nothing to compute.
    if (!endTime.isNull() || start.isNull() || minutes < 0)
        return;
    const ContactEnd end = EndOf(date.asDate(), start.value().toTime(), minutes);
    endTime.setValue(end.time);
    // The computed end date only ever moves the end date later, never earlier.
    if (end.date.isValid() && (endDate.isNull() || endDate.asDate() < end.date))
        endDate.setValue(end.date);
}

} // namespace contacts
