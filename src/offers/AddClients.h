#pragma once

#include <map>

#include <QString>
#include <QVariant>

namespace data {
class DataSet;
class TData1;
struct ClientListState;
} // namespace data

namespace offers {

// Which clients are added: the client list's current client, all of the session agent's clients,
// the clients selected in the client list, all the client list's filter shows, or one given client.
enum class AddChoice { Current = 0, OwnClients = 1, Selected = 2, Visible = 3, Given = 4 };

struct AddClientsRequest
{
    AddChoice choice = AddChoice::Current;
    bool activeOnly = false;
    int clientCode = 0; // with AddChoice::Given
    bool massOffersOnly = false;
    bool emailOnly = false;
};

// Where the chosen clients go: one row per client that is not there yet, written by one
// INSERT ... SELECT over KLIENTK on the server.
struct AddClientsTarget
{
    QString insertInto;    // "KONTAKT (AGENTKOOD, ...)"
    QString selectList;    // the row's values, KLIENTK.KLIKOOD among them
    QString tables;        // the tables beside KLIENTK that the select list reads
    QString baseCondition; // what joins those tables
    QString notThere;      // true when the client (KLIENTK.KLIKOOD) has no row there yet
    std::map<QString, QVariant> params;
    data::DataSet *reread = nullptr; // read again afterwards
    QString keyField;                // its key, for standing on the same row after the re-read

    // The lines of an offer: each takes the offer's agent, date, time, contact type, topic, project,
    // registering agent and products, no units, not confirmed, and the short form of its text.
    static AddClientsTarget OfferLines(int offerId, const QString &shortComment, data::DataSet *lines);
    // The client list of a survey.
    static AddClientsTarget SurveyClients(int surveyId, data::DataSet *list);
};

// Adds the chosen clients that are not there yet. Below level 3 only the session agent's own
// clients are added. Says how many were added (or why nothing was) in a box under `caption`.
// Returns the number added, or -1 when it did not run.
int AddClients(data::TData1 &data, const data::ClientListState &clientList, const AddClientsTarget &target,
               const AddClientsRequest &request, const QString &caption);

} // namespace offers
