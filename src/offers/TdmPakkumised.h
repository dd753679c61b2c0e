#pragma once

#include <memory>

#include <QList>
#include <QObject>
#include <QString>

#include "offers/AddClients.h"

namespace data {
class DataSet;
class DataSource;
class TData1;
struct ClientListState;
} // namespace data

namespace offers {

// The mass offers: the offers (contacts without a client), the lines of the current offer (one
// contact per client, grouped under the offer) and the rules of both. Who may change an offer and
// its lines is one rule: the offer's agent or the agent who registered it, or level 4 and above;
// a confirmed offer is frozen at levels 0 and 1.
class TdmPakkumised : public QObject
{
    Q_OBJECT

public:
    explicit TdmPakkumised(data::TData1 &data, QObject *parent = nullptr);
    ~TdmPakkumised() override;

    data::TData1 &data() const { return m_data; }
    data::DataSet *taPakkumised() const { return m_offers.get(); }
    data::DataSet *taPakkumKontaktid() const { return m_lines.get(); }
    data::DataSet *qPakkumEMailid() const { return m_recipients.get(); }
    data::DataSource *dsPakkumised() const { return m_offersSource.get(); }
    data::DataSource *dsDetailid() const { return m_linesSource.get(); }

    // "Masspakkumised", translated: the title of the rules' messages.
    static QString Caption();
    // What a line keeps of the offer's text: its first 50 characters and "...".
    static QString ShortComment(const QString &comment);

    // Opens the offers (under the session's filter) with their lines.
    void Open();
    void Close();
    int OfferId() const;
    bool LocateOffer(int offerId);

    // The rights, said in a box and thrown as data::Abort when refused.
    void CheckOfferEdit() const;
    // The lines' rule; false without a word while the offer has no contact type yet.
    bool CheckLines() const;

    // Adds clients to the current offer (an offer being inserted is saved first). The number added,
    // or -1 when nothing ran.
    int AddClientsToOffer(const AddClientsRequest &request, const data::ClientListState &clientList);
    // Confirms the current line, or takes its confirmation back.
    void ConfirmLine(bool confirm);
    // Confirms every line of the offer, or takes every confirmation back.
    void ConfirmAllLines(bool confirm);
    // The contact person of the current line, chosen among the client's active persons who accept
    // offers; false when cancelled.
    bool PickLineContactPerson();
    void ClearLineContactPerson();
    void DeleteLine();

    // The lines' filter: 0 all, 1 unconfirmed only, 2 confirmed only; kept for the session.
    void SetLinesFilter(int index);
    int LinesFilter() const;
    static QString LinesCondition(int index);

    // Sending by e-mail: the level and the offer's rule, then the sender (the offer's agent).
    void CheckSend() const;
    QString SenderName() const;
    QString SenderAddress() const;
    // The recipients of the current offer, one row per line under the lines' filter, in client
    // code order.
    void OpenRecipients();
    void CloseRecipients();
    // Confirms the lines of the current offer whose messages went out; the number confirmed.
    int ConfirmSentLines(const QList<int> &lineIds);
    // After sending: offers to keep the text as sent as the offer's text (asks first).
    void OfferToKeepSentText(const QString &subject, const QString &body);

signals:
    void linesFilterChanged();

private:
    void setUpOffers();
    void setUpLines();
    void newOffer();
    void beforeOfferPost();
    void copyIntoLines();
    void beforeLinePost();
    void ensureOfferSaved();
    bool isOwnOffer() const;

    data::TData1 &m_data;
    std::unique_ptr<data::DataSet> m_offers;
    std::unique_ptr<data::DataSet> m_lines;
    std::unique_ptr<data::DataSet> m_recipients;
    std::unique_ptr<data::DataSource> m_offersSource;
    std::unique_ptr<data::DataSource> m_linesSource;
};

} // namespace offers
