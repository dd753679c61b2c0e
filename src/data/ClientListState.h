#pragma once

#include <QList>
#include <QString>

namespace data {

// What the client list window holds when a command takes clients from it: whether it is open, its
// current client, the clients selected in its grid and the filter applied to it (the condition,
// the tables it joins and whether its rows were made distinct). An empty condition: no filter.
struct ClientListState
{
    bool open = false;
    int currentClient = 0;
    QList<int> selectedClients;
    QString where;
    QString extraTables;
    bool distinct = false;
};

} // namespace data
