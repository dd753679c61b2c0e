#include "ContactSummary.h"

#include "data/SqlHelpers.h"
#include "data/Translate.h"

namespace reports {

namespace {

struct ColumnText
{
    QStringList select; // select-list columns, the first keys the print group
    QString grouping;   // grouping and ordering text
};

ColumnText textOf(ContactSummary::Column c)
{
    using C = ContactSummary::Column;
    switch (c) {
    case C::Agent:
        return {{QStringLiteral("AgentNimi")}, QStringLiteral("AgentNimi")};
    // The code keeps two clients of one name apart.
    case C::Client:
        return {{QStringLiteral("KliKood"), QStringLiteral("KliNimi")}, QStringLiteral("KliNimi, KliKood")};
    case C::ContactType:
        return {{QStringLiteral("KontaktLiikNimi")}, QStringLiteral("KontaktLiikNimi")};
    case C::Person:
        return {{QStringLiteral("KontaktIsikNimi")}, QStringLiteral("KontaktIsikNimi")};
    case C::ProductGroup:
        return {{QStringLiteral("TOOTEGRNIMI")}, QStringLiteral("TOOTEGRNIMI")};
    case C::Product:
        return {{QStringLiteral("TOOTENIMI")}, QStringLiteral("TOOTENIMI")};
    case C::Date:
        return {{QStringLiteral("KontaktKuup")}, QStringLiteral("KontaktKuup")};
    case C::None:
        break;
    }
    return {};
}

// The whole minutes from a contact's start to its end, the end possibly on a later day; null when
// either end is missing, so that such a contact adds nothing.
const QString Minutes = QStringLiteral(
    "DATEDIFF(MINUTE FROM CAST(KONTAKTKUUP + KONTAKTKELL AS TIMESTAMP) TO CAST(KONTAKTKUUPKUNI + KONTAKTKELLKUNI AS "
    "TIMESTAMP))");

} // namespace

QStringList ContactSummary::ColumnItems()
{
    QStringList items;
    for (const char *item :
         {"(ei)", "Agent", "Klient", "Kontaktiliik", "Kontaktisik", "Tootegrupp", "Toode", "Kuupäev"})
        items << Translate(QString::fromUtf8(item));
    return items;
}

std::pair<QDate, QDate> ContactSummary::PreviousMonth(const QDate &today)
{
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    return {first, first.addMonths(1).addDays(-1)};
}

ContactSummary::Statement ContactSummary::Build(const Parameters &p)
{
    Statement s;
    s.subtitle = data::PeriodText(Translate(QStringLiteral("Kuupäev")), p.from, p.to);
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
    if (const QString range = data::SqlDateRange(QStringLiteral("KontaktKuup"), p.from, p.to); !range.isEmpty())
        where << range;
    if (p.agent.code > 0)
        where << QStringLiteral("AgentKood=%1").arg(p.agent.code);
    if (p.contactType.code > 0)
        where << QStringLiteral("KontaktLiik=%1").arg(p.contactType.code);
    if (p.project.code > 0)
        where << QStringLiteral("ProjID=%1").arg(p.project.code);
    if (p.client.code > 0)
        where << QStringLiteral("KliKood=%1").arg(p.client.code);
    if (p.onlyPerformed)
        where << QStringLiteral("KontaktToimus='Y'");

    QStringList select;
    QStringList grouping;
    QList<Column> taken;
    for (int level = 0; level < 4; ++level) {
        const Column c = p.levels[level];
        if (c == Column::None || taken.contains(c))
            continue;
        taken << c;
        const ColumnText t = textOf(c);
        select << t.select;
        grouping << t.grouping;
        if (p.subtotals[level])
            s.groups << t.select.first().toUpper();
    }
    QStringList order = grouping;
    if (p.details) {
        const std::pair<Column, QStringList> rest[] = {
            {Column::Agent, {QStringLiteral("AgentNimi")}},
            {Column::Client, {QStringLiteral("KliKood"), QStringLiteral("KliNimi")}},
            {Column::ContactType, {QStringLiteral("KontaktLiikNimi")}},
            {Column::Person, {QStringLiteral("KontaktIsikNimi")}},
            {Column::ProductGroup, {QStringLiteral("TOOTEGRNIMI")}},
            {Column::Product, {QStringLiteral("TOOTENIMI")}},
            {Column::Date, {QStringLiteral("KontaktKuup")}}};
        for (const auto &[c, columns] : rest) {
            if (taken.contains(c))
                continue;
            select << columns;
            if (c == Column::Date)
                order << QStringLiteral("KontaktKuup");
        }
        select << QStringLiteral("KontaktKell") << QStringLiteral("KontaktTeema") << QStringLiteral("KontaktKomment");
        // Contacts of one day in the order they took place, the same every time.
        order << QStringLiteral("KontaktKell") << QStringLiteral("KontaktID");
        select << QStringLiteral("KontaktYhikuid") << QStringLiteral("1 AS Kontakte")
               << Minutes + QStringLiteral(" AS TEGELIK_KESTUS");
    } else {
        // Units and minutes summed as whole numbers: exact however many contacts a group holds.
        select << QStringLiteral("CAST(SUM(CAST(KontaktYhikuid AS BIGINT)) AS BIGINT) AS KontaktYhikuid")
               << QStringLiteral("COUNT(KontaktYhikuid) AS Kontakte")
               << QStringLiteral("CAST(SUM(") + Minutes + QStringLiteral(") AS BIGINT) AS TEGELIK_KESTUS");
    }
    s.sums = {QStringLiteral("KONTAKTYHIKUID"), QStringLiteral("KONTAKTE"), QStringLiteral("TEGELIK_KESTUS")};
    s.grandTotal = p.grandTotal || !s.groups.isEmpty();

    QStringList lines = {QStringLiteral("SELECT"), select.join(QLatin1Char(',')), QStringLiteral("FROM kontakt")};
    if (!where.isEmpty())
        lines << QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "));
    if (!p.details && !grouping.isEmpty())
        lines << QStringLiteral("GROUP BY ") + grouping.join(QLatin1Char(','));
    // The printed subtotals break where a grouped value changes: the rows come in that order.
    if (!order.isEmpty())
        lines << QStringLiteral("ORDER BY ") + order.join(QLatin1Char(','));
    s.sql = lines.join(QLatin1Char('\n'));
    return s;
}

} // namespace reports
