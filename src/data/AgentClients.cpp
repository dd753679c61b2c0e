/*
 * Builds the condition that keeps one agent's clients in the client list: a join on KLIAGENT when
 * the agent has few clients, an EXISTS subquery otherwise. Whether an agent has few is counted
 * once and cached per attachment and agent, and changing the limit empties that cache.
 */
#include "AgentClients.h"

#include <QHash>
#include <QPair>

#include "SqlStatement.h"
#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace data {

namespace {

int &fewLimit()
{
    static int limit = 5000;
    return limit;
}

QHash<QPair<quintptr, qint64>, bool> &counted()
{
    static QHash<QPair<quintptr, qint64>, bool> known;
    return known;
}

bool hasFewClients(fb::Transaction &transaction, qint64 agent)
{
    const QPair<quintptr, qint64> key(reinterpret_cast<quintptr>(&transaction.attachment()), agent);
    if (const auto it = counted().constFind(key); it != counted().cend())
        return *it;
    bool few = false;
    try {
        SqlStatement q(transaction);
        q.setSql(
            QStringLiteral("select count(*) from (select first %1 KLIKOOD from KLIAGENT where AGENTKOOD = :AGENTKOOD)")
                .arg(fewLimit() + 1));
        q.setParam(QStringLiteral("AGENTKOOD"), agent);
        q.execOneRow({fb::Statement::describedAs(fb::FieldKind::BigInt)});
        few = q.next() && q.value(0).toLongLong() <= fewLimit();
    } catch (const fb::FbError &) {
        // Not to be counted: asked the way that suits any number of clients.
        few = false;
    }
    // A failed count is cached as "many" too, so it is not asked again.
    counted().insert(key, few);
    return few;
}

} // namespace

int AgentClients::FewLimit()
{
    return fewLimit();
}

void AgentClients::SetFewLimit(int limit)
{
    fewLimit() = limit;
    // Cached answers were measured against the old limit.
    counted().clear();
}

AgentClients AgentClients::For(fb::Transaction &transaction, qint64 agent)
{
    const QString code = QString::number(agent);
    if (hasFewClients(transaction, agent))
        return {QStringLiteral("KLIAGENT.KliKood=KLIENTK.KliKood and KLIAGENT.AGENTKOOD=") + code,
                QStringLiteral("KLIAGENT")};
    // No table is joined here, so the table part is empty.
    return {QStringLiteral("EXISTS (select 1 from KLIAGENT where KLIAGENT.KliKood=KLIENTK.KliKood and "
                           "KLIAGENT.AGENTKOOD=") +
                code + QLatin1Char(')'),
            QString()};
}

} // namespace data
