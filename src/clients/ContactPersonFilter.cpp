/*
 * Builds the contact-person list's filter from panel values and reads it back. Apply opens the
 * dataset's filter entry with BeginFilter, writes each atom with SetAtom while collecting its
 * non-empty conditions, and commits with CommitFilter. Restore looks the same keys up again.
 */
#include "ContactPersonFilter.h"

#include <QStringList>

#include "ClientFilter.h"
#include "data/CaseFold.h"
#include "data/FilterBuilder.h"
#include "data/SqlHelpers.h"

namespace clients {

namespace {

const QString AgentKood = QStringLiteral("AgentKood");
const QString KliKood = QStringLiteral("KliKood");
const QString AmetId = QStringLiteral("AMETID");
const QString PersonActive = QStringLiteral("KontaktIsikAktiivne");
const QString ClientActive = QStringLiteral("KlientAktiivne");
const QString PersonName = QStringLiteral("KontaktIsikNimi");

// Only "Y" or "N" pass; anything else, lower case included, means all.
QString yesOrNo(const QString &value)
{
    return value == QLatin1String("Y") || value == QLatin1String("N") ? value : QString();
}

} // namespace

// Returns the conditions joined with AND, or empty when the commit fails. An empty result can also
// mean no criterion, so callers tell the two cases apart by applied.
QString ContactPersonFilter::Apply(data::DataSet &persons, const ContactPersonFilterValues &v, bool *applied)
{
    data::TMySQLDataSetFilter &entry = data::FilterFor(persons);
    data::BeginFilter(entry);
    QStringList conditions;
    auto add = [&](const QString &key, const QString &value, const QString &shown, const QString &condition) {
        data::SetAtom(entry, key, value, shown, condition);
        if (!condition.isEmpty())
            conditions << condition;
    };
    // The agent condition joins KLIAGENT to the view by client, so the table is registered with
    // the entry too.
    if (const QString agent = ClientFilter::KeyText(v.agentCode); !agent.isEmpty()) {
        add(AgentKood, agent, v.agentName,
            QStringLiteral("KLIAGENT.KliKood=KLIKISIK_KOOND_VIEW.KliKood and KLIAGENT.AGENTKOOD=") + agent);
        data::AddTable(entry, QStringLiteral("KLIAGENT"));
    }
    if (const QString client = ClientFilter::KeyText(v.clientCode); !client.isEmpty())
        add(KliKood, client, v.clientName, QStringLiteral("KLIKISIK_KOOND_VIEW.KliKood=") + client);
    // Positions match on the view's AMETID column by key; a non-numeric key adds nothing.
    if (const QString position = ClientFilter::KeyText(v.positionId); !position.isEmpty())
        add(AmetId, position, v.positionName, QStringLiteral("AMETID=") + position);
    // Both activity atoms stay also when empty, so that a reopened window shows "all" again.
    const QString person = yesOrNo(v.personActive);
    add(PersonActive, person, QString(),
        person.isEmpty() ? QString() : QStringLiteral("KontaktIsikAktiivne='") + person + QLatin1Char('\''));
    const QString client = yesOrNo(v.clientActive);
    add(ClientActive, client, QString(),
        client.isEmpty() ? QString() : QStringLiteral("KlientAktiivne='") + client + QLatin1Char('\''));
    if (!v.name.isEmpty())
        add(PersonName, v.name, QString(), data::CaseFold::Containing(QStringLiteral("KontaktIsikNimi"), v.name));
    // applied may be null when the caller wants only the text.
    const bool ok = data::CommitFilter(entry);
    if (applied)
        *applied = ok;
    return ok ? conditions.join(QStringLiteral(" AND ")) : QString();
}

ContactPersonFilterValues ContactPersonFilter::Restore(const data::TMySQLDataSetFilter &entry)
{
    ContactPersonFilterValues v;
    QString value, shown;
    auto find = [&](const QString &key) { return data::FindAtom(entry, key, &value, &shown); };
    if (find(AgentKood))
        v.agentCode = value, v.agentName = shown;
    if (find(KliKood))
        v.clientCode = value, v.clientName = shown;
    if (find(AmetId))
        v.positionId = value, v.positionName = shown;
    // Passed through yesOrNo again, so a stored value outside Y/N restores as all.
    if (find(PersonActive))
        v.personActive = yesOrNo(value);
    if (find(ClientActive))
        v.clientActive = yesOrNo(value);
    if (find(PersonName))
        v.name = value;
    return v;
}

} // namespace clients
