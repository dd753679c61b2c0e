/*
 * Builds the contact summary's SQL text and subtitle from the panel's parameters. Each chosen
 * level column maps through columnsOf to one or more Parts. The take lambda in Build turns each
 * Part into a select item, plus a join when names are joined, and returns the expression that
 * GROUP BY and ORDER BY then reuse. Level columns are grouped and ordered in level order. In
 * detail mode the remaining columns and the contact's own columns are listed for each contact
 * instead of being summed.
 */
#include "ContactSummary.h"

#include "data/SqlHelpers.h"
#include "data/Translate.h"

namespace reports {

namespace {

// One column of the select list: what the database computes it from, and the name it goes by.
struct Part
{
    QString computed; // the contact's own column, the database computing names for it
    QString joined;   // the same by the joined tables
    QString alias;
    QString join; // the join it needs, empty for the contact's own columns
};

// The joined expression of AgentNimi: first and last name joined by a blank, with COALESCE and
// TRIM ensuring a missing part leaves no stray blank, cut to 30 characters as a VARCHAR(30).
const QString AgentName = QStringLiteral("CAST(SUBSTRING(TRIM(COALESCE(a.AGEESNIMI, '') || ' ' || "
                                         "COALESCE(a.AGPERENIMI, '')) FROM 1 FOR 30) AS VARCHAR(30))");

Part part(const char *alias)
{
    const QString a = QString::fromLatin1(alias);
    static const std::pair<const char *, std::pair<const char *, const char *>> names[] = {
        {"KliNimi", {"c.KLINIMI", "LEFT JOIN KLIENTK c ON c.KLIKOOD = k.KLIKOOD"}},
        {"KontaktLiikNimi", {"t.KONTAKTLIIKNIMI", "LEFT JOIN KONTLIIK t ON t.KONTAKTLIIKKOOD = k.KONTAKTLIIK"}},
        {"KontaktIsikNimi", {"pe.KONTAKTISIKNIMI", "LEFT JOIN KLIKISIK pe ON pe.KLIKISIKKOOD = k.KLIKISIKKOOD"}},
        {"TOOTEGRNIMI", {"g.TOOTEGRNIMI", "LEFT JOIN TOOTEGR g ON g.TOOTEGRID = k.TOOTEGRID"}},
        {"TOOTENIMI", {"p.TOOTENIMI", "LEFT JOIN TOOTED p ON p.TOOTEID = k.TOOTEID"}}};
    if (a == QLatin1String("AgentNimi"))
        return {QStringLiteral("k.AGENTNIMI"), AgentName, a,
                QStringLiteral("LEFT JOIN AGENTK a ON a.AGENTKOOD = k.AGENTKOOD")};
    for (const auto &[name, joined] : names)
        if (a == QLatin1String(name))
            return {QStringLiteral("k.") + a.toUpper(), QString::fromLatin1(joined.first), a,
                    QString::fromLatin1(joined.second)};
    return {QStringLiteral("k.") + a, QStringLiteral("k.") + a, a, QString()};
}

// None yields an empty list, which Build never asks for because it skips None. Client must stay
// code first and name second, because Build reads them by position for its order.
QList<Part> columnsOf(ContactSummary::Column c)
{
    using C = ContactSummary::Column;
    switch (c) {
    case C::Agent:
        return {part("AgentNimi")};
    // The code keeps two clients of one name apart; the name orders them.
    case C::Client:
        return {part("KliKood"), part("KliNimi")};
    case C::ContactType:
        return {part("KontaktLiikNimi")};
    case C::Person:
        return {part("KontaktIsikNimi")};
    case C::ProductGroup:
        return {part("TOOTEGRNIMI")};
    case C::Product:
        return {part("TOOTENIMI")};
    case C::Date:
        return {part("KontaktKuup")};
    case C::None:
        break;
    }
    return {};
}

// The whole minutes from a contact's start to its end, the end possibly on a later day; null when
// either end is missing, so that such a contact adds nothing.
const QString Minutes =
    QStringLiteral("DATEDIFF(MINUTE FROM CAST(k.KONTAKTKUUP + k.KONTAKTKELL AS TIMESTAMP) TO CAST(k.KONTAKTKUUPKUNI + "
                   "k.KONTAKTKELLKUNI AS TIMESTAMP))");

} // namespace

// The items follow the enum's order, so an item's index converts to a Column, with index 0 being
// None.
QStringList ContactSummary::ColumnItems()
{
    QStringList items;
    for (const char *item :
         {"(ei)", "Agent", "Klient", "Kontaktiliik", "Kontaktisik", "Tootegrupp", "Toode", "Kuupäev"})
        items << Translate(QString::fromUtf8(item));
    return items;
}

// Takes the first day of today's month stepped back one month, and the day before the first of the
// following month. From any day of January this gives the whole of the previous December.
std::pair<QDate, QDate> ContactSummary::PreviousMonth(const QDate &today)
{
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    return {first, first.addMonths(1).addDays(-1)};
}

ContactSummary::Statement ContactSummary::Build(const Parameters &p, Names names)
{
    Statement s;
    s.subtitle = data::PeriodText(Translate(QStringLiteral("Kuupäev")), p.from, p.to);
    // Each filter with a positive code adds its shown name to the subtitle, after the period and
    // joined by " & ".
    const std::pair<const Filter *, const char *> filters[] = {
        {&p.agent, "Agent"}, {&p.contactType, "Kontaktiliik"}, {&p.project, "Projekt"}, {&p.client, "Klient"}};
    for (const auto &[f, word] : filters) {
        if (f->code <= 0)
            continue;
        if (!s.subtitle.isEmpty())
            s.subtitle += QStringLiteral(" & ");
        s.subtitle += Translate(QString::fromLatin1(word)) + QStringLiteral(": '") + f->name + QLatin1Char('\'');
    }
    if (p.onlyPerformed) {
        if (!s.subtitle.isEmpty())
            s.subtitle += QLatin1Char(' ');
        s.subtitle += QStringLiteral(" (") + Translate(QStringLiteral("ainult toimunud kontaktid")) + QLatin1Char(')');
    }

    QStringList where;
    if (const QString range = data::SqlDateRange(QStringLiteral("k.KontaktKuup"), p.from, p.to); !range.isEmpty())
        where << range;
    // Codes go in as integers through arg, so only numbers reach the statement; a code of 0 or
    // less adds no condition.
    if (p.agent.code > 0)
        where << QStringLiteral("k.AgentKood=%1").arg(p.agent.code);
    if (p.contactType.code > 0)
        where << QStringLiteral("k.KontaktLiik=%1").arg(p.contactType.code);
    if (p.project.code > 0)
        where << QStringLiteral("k.ProjID=%1").arg(p.project.code);
    if (p.client.code > 0)
        where << QStringLiteral("k.KliKood=%1").arg(p.client.code);
    if (p.onlyPerformed)
        where << QStringLiteral("k.KontaktToimus='Y'");

    const bool joined = names == Names::Joined;
    QStringList select;
    QStringList grouping;
    QStringList order;
    QStringList joins;
    // Adds one Part to the select list under its alias and returns the expression, so that
    // grouping and ordering use the expression rather than the alias. Joins are gathered only in
    // joined mode, each at most once.
    auto take = [&](const Part &c) {
        const QString expression = joined ? c.joined : c.computed;
        select << expression + QStringLiteral(" AS ") + c.alias;
        if (joined && !c.join.isEmpty() && !joins.contains(c.join))
            joins << c.join;
        return expression;
    };
    QList<Column> taken;
    // A column repeated at a later level is skipped along with that level's subtotal flag, so it
    // is grouped and printed once.
    for (int level = 0; level < 4; ++level) {
        const Column c = p.levels[level];
        if (c == Column::None || taken.contains(c))
            continue;
        taken << c;
        const QList<Part> parts = columnsOf(c);
        QStringList expressions;
        for (const Part &part : parts)
            expressions << take(part);
        grouping << expressions;
        // A client is ordered by name, then code.
        if (c == Column::Client)
            order << expressions.at(1) << expressions.at(0);
        else
            order << expressions;
        // A subtotal level is keyed by the upper-cased alias of its first part: AGENTNIMI for
        // Agent, and KLIKOOD, the code rather than the name, for Client.
        if (p.subtotals[level])
            s.groups << parts.first().alias.toUpper();
    }
    // Detail mode lists each contact. The columns no level took are selected without grouping, and
    // among them only the date sorts the rows, after the level columns.
    if (p.details) {
        for (Column c : {Column::Agent, Column::Client, Column::ContactType, Column::Person, Column::ProductGroup,
                         Column::Product, Column::Date}) {
            if (taken.contains(c))
                continue;
            for (const Part &part : columnsOf(c)) {
                const QString expression = take(part);
                if (c == Column::Date)
                    order << expression;
            }
        }
        for (const char *own : {"KontaktKell", "KontaktTeema", "KontaktKomment", "KontaktYhikuid"})
            take(part(own));
        // Contacts of one day in the order they took place, the same every time.
        order << QStringLiteral("k.KontaktKell") << QStringLiteral("k.KontaktID");
        // Each row counts as one contact and carries its own minutes, so the print's sums over
        // Kontakte and TEGELIK_KESTUS add up as they do in grouped mode.
        select << QStringLiteral("1 AS Kontakte") << Minutes + QStringLiteral(" AS TEGELIK_KESTUS");
    } else {
        // Units and minutes summed as whole numbers: exact however many contacts a group holds.
        select << QStringLiteral("CAST(SUM(CAST(k.KontaktYhikuid AS BIGINT)) AS BIGINT) AS KontaktYhikuid")
               << QStringLiteral("COUNT(k.KontaktYhikuid) AS Kontakte")
               << QStringLiteral("CAST(SUM(") + Minutes + QStringLiteral(") AS BIGINT) AS TEGELIK_KESTUS");
    }
    // The same three value columns exist in both modes; in detail mode KontaktYhikuid comes from
    // the contact's own columns taken above.
    s.sums = {QStringLiteral("KONTAKTYHIKUID"), QStringLiteral("KONTAKTE"), QStringLiteral("TEGELIK_KESTUS")};
    // Any subtotal level turns the grand total on, even when the parameters leave it off.
    s.grandTotal = p.grandTotal || !s.groups.isEmpty();

    QStringList lines = {QStringLiteral("SELECT"), select.join(QStringLiteral(", ")), QStringLiteral("FROM KONTAKT k")};
    lines << joins;
    if (!where.isEmpty())
        lines << QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "));
    // Without levels, the grouped mode has aggregates and no GROUP BY, so the statement returns a
    // single row for all matching contacts. Detail mode never groups.
    if (!p.details && !grouping.isEmpty())
        lines << QStringLiteral("GROUP BY ") + grouping.join(QStringLiteral(", "));
    // The printed subtotals break where a grouped value changes: the rows come in that order.
    if (!order.isEmpty())
        lines << QStringLiteral("ORDER BY ") + order.join(QStringLiteral(", "));
    s.sql = lines.join(QLatin1Char('\n'));
    return s;
}

} // namespace reports
