#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace reports {

// The contact summary's statement from its parameters: the contacts of a period counted by up to
// four group columns (or listed one by one in the same order), with the subtitle that describes the
// parameters and what the print groups and sums.
class ContactSummary
{
public:
    // The group columns a level may choose, in the order of the level selectors' items.
    enum class Column { None, Agent, Client, ContactType, Person, ProductGroup, Product, Date };
    static QStringList ColumnItems(); // "(ei)", "Agent", ... translated

    struct Filter
    {
        int code = 0; // 0: all
        QString name; // as shown, for the subtitle
    };
    struct Parameters
    {
        QDate from;
        QDate to;
        Filter agent;
        Filter contactType;
        Filter project;
        Filter client;
        bool onlyPerformed = false;
        Column levels[4] = {Column::Agent, Column::ContactType, Column::None, Column::None};
        bool subtotals[4] = {false, false, false, false};
        bool details = false;
        bool grandTotal = true;
    };
    struct Statement
    {
        QString sql;
        QString subtitle;
        QStringList groups; // print group levels: the field that keys each level with a subtotal
        QStringList sums;   // the value columns
        bool grandTotal = false;
    };

    // The names beside the codes come by joins; the database's computed names, read by a query for
    // every contact, give the same rows and are kept to show that they do.
    enum class Names { Joined, Computed };
    static Statement Build(const Parameters &p, Names names = Names::Joined);
    // The previous calendar month of a day: the report's default period.
    static std::pair<QDate, QDate> PreviousMonth(const QDate &today);
};

} // namespace reports
