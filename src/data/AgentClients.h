#pragma once

#include <QString>

namespace fb {
class Transaction;
}

namespace data {

// The condition that keeps one agent's clients in the client list, and the table it joins in (empty
// for none). An agent named on few clients is joined: the engine reads those few and sorts them. An
// agent of many clients is asked with EXISTS: the list walks its own order and stops at the first
// screen. Both keep the same clients, once each (an agent is named once per client), and the list's
// sort ends in the client's code, so both give them in the same order. How many clients an agent
// has is asked once per agent and connection, and counted no further than "many".
struct AgentClients
{
    QString where;
    QString table;

    static AgentClients For(fb::Transaction &transaction, qint64 agent);
    // Up to how many clients an agent's clients are joined (5000 unless set); setting it forgets
    // what was counted.
    static int FewLimit();
    static void SetFewLimit(int limit);
};

} // namespace data
