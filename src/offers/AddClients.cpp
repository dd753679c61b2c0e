/*
 * Builds one or more INSERT ... SELECT statements that copy the chosen clients from KLIENTK into a
 * target, runs them in the session's shared transaction, commits, re-reads the target's data set
 * and reports how many rows went in. A target (from OfferLines or SurveyClients) supplies the
 * insert columns, the select list, the joined tables, the join and not-yet-there conditions, and
 * their named parameters. A request supplies which clients to add and the extra filters. The
 * client condition picks how many statements run; every other condition is repeated in each.
 */
#include "AddClients.h"

#include <algorithm>

#include <QStringList>
#include <QThread>

#include "data/ClientListState.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/MainServices.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"
#include "fb/FbError.h"
#include "fb/Transaction.h"

namespace offers {

namespace {

// The server takes at most 1,500 values in one IN list; selections beyond that go in parts.
constexpr int CodesPerStatement = 1000;

// Another workstation adding the same clients at the same moment: its rows hold the offer's
// unique rule until it commits. The statement is run again and then skips what is already there.
constexpr int ConflictRetries = 200;

// Only these codes are retried: each means another transaction holds or has just written the same
// rows. Any other error goes straight to the caller.
bool isConflict(const fb::FbError &e)
{
    return e.hasCode(fb::FbError::LockConflict) || e.hasCode(fb::FbError::Deadlock) ||
           e.hasCode(fb::FbError::UpdateConflict) || e.hasCode(fb::FbError::UniqueKey) ||
           e.hasCode(fb::FbError::DuplicateInIndex);
}

// A correlated subquery on the outer KLIENTK row. The OWNAGENT alias keeps it apart from the
// tables of the outer statement.
QString ownClient(int agentCode)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM KLIAGENT OWNAGENT WHERE OWNAGENT.KLIKOOD = KLIENTK.KLIKOOD "
                          "AND OWNAGENT.AGENTKOOD = %1)")
        .arg(agentCode);
}

} // namespace

// The offer is itself a KONTAKT row, read under the alias OFFER. Each new line points back to it
// through KONTAKTIDGRUPP, which notThere checks. The cast gives the comment parameter a type
// inside the select list.
AddClientsTarget AddClientsTarget::OfferLines(int offerId, const QString &shortComment, data::DataSet *lines)
{
    AddClientsTarget t;
    t.insertInto = QStringLiteral("KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, KONTAKTLIIK, KONTAKTYHIKUID, "
                                  "KONTAKTTOIMUS, KONTAKTKOMMENT, KONTAKTIDGRUPP, KONTAKTTEEMA, PROJID, REGAGENTKOOD, "
                                  "TOOTEGRID, TOOTEID)");
    t.selectList =
        QStringLiteral("OFFER.AGENTKOOD, KLIENTK.KLIKOOD, OFFER.KONTAKTKUUP, OFFER.KONTAKTKELL, "
                       "OFFER.KONTAKTLIIK, 0, 'N', CAST(:SHORTCOMMENT AS VARCHAR(60)), OFFER.KONTAKTID, "
                       "OFFER.KONTAKTTEEMA, OFFER.PROJID, OFFER.REGAGENTKOOD, OFFER.TOOTEGRID, OFFER.TOOTEID");
    t.tables = QStringLiteral("KONTAKT OFFER");
    t.baseCondition = QStringLiteral("OFFER.KONTAKTID = :KONTAKTID");
    t.notThere = QStringLiteral("NOT EXISTS (SELECT 1 FROM KONTAKT LINE WHERE LINE.KONTAKTIDGRUPP = :KONTAKTID "
                                "AND LINE.KLIKOOD = KLIENTK.KLIKOOD)");
    t.params[QStringLiteral("KONTAKTID")] = offerId;
    t.params[QStringLiteral("SHORTCOMMENT")] = shortComment;
    t.reread = lines;
    t.keyField = QStringLiteral("KONTAKTID");
    return t;
}

// No keyField is set, so after the insert the list is reopened rather than re-read on a key.
AddClientsTarget AddClientsTarget::SurveyClients(int surveyId, data::DataSet *list)
{
    AddClientsTarget t;
    t.insertInto = QStringLiteral("KYSITLKL (KYSITLUSID, KLIKOOD)");
    t.selectList = QStringLiteral("SURVEY.KYSITLUSID, KLIENTK.KLIKOOD");
    t.tables = QStringLiteral("KYSITLUS SURVEY");
    t.baseCondition = QStringLiteral("SURVEY.KYSITLUSID = :KYSITLUSID");
    t.notThere = QStringLiteral("NOT EXISTS (SELECT 1 FROM KYSITLKL IN_LIST WHERE IN_LIST.KYSITLUSID = :KYSITLUSID "
                                "AND IN_LIST.KLIKOOD = KLIENTK.KLIKOOD)");
    t.params[QStringLiteral("KYSITLUSID")] = surveyId;
    t.reread = list;
    return t;
}

// The choice fills the client conditions, the request's flags fill the extra filters, and then one
// statement runs per client condition.
int AddClients(data::TData1 &data, const data::ClientListState &clientList, const AddClientsTarget &target,
               const AddClientsRequest &request, const QString &caption)
{
    data::UserInterface *ui = data.ui();
    const data::Session &session = data.session();
    auto say = [&](const QString &text) {
        if (ui)
            ui->showMessage(Translate(text), caption);
    };

    // The client condition of each statement (more than one only for a large selection).
    QStringList conditions;
    QString extraTables;
    bool distinct = false;
    switch (request.choice) {
    case AddChoice::Current:
    case AddChoice::Given: {
        int code = request.clientCode;
        if (request.choice == AddChoice::Current) {
            if (!clientList.open || clientList.currentClient <= 0) {
                say(QStringLiteral("Aktiivne klient valimata !"));
                return -1;
            }
            code = clientList.currentClient;
        }
        // A single client is checked here, with a message, because the own-client filter below is
        // not added for these choices.
        if (session.Level < 3 && !data.IsClientAgent(code, session.AgentCode)) {
            say(QStringLiteral("Agendil lubatud kontaktid vaid oma klientidega !"));
            return -1;
        }
        conditions << QStringLiteral("KLIENTK.KLIKOOD = %1").arg(code);
        break;
    }
    case AddChoice::OwnClients:
        conditions << ownClient(session.AgentCode);
        break;
    case AddChoice::Selected: {
        if (!clientList.open || clientList.selectedClients.isEmpty()) {
            say(QStringLiteral("Klientide valik tühi !"));
            return -1;
        }
        // Sorting and removing duplicates lets each code appear only once. For example, 2,300
        // distinct codes give three statements of 1,000, 1,000 and 300 codes.
        QList<int> codes = clientList.selectedClients;
        std::sort(codes.begin(), codes.end());
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
        for (qsizetype from = 0; from < codes.size(); from += CodesPerStatement) {
            QStringList part;
            for (qsizetype i = from; i < std::min<qsizetype>(codes.size(), from + CodesPerStatement); ++i)
                part << QString::number(codes.at(i));
            conditions << QStringLiteral("KLIENTK.KLIKOOD IN (") + part.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        break;
    }
    case AddChoice::Visible:
        if (!clientList.open) {
            say(QStringLiteral("Klientide valik tühi !"));
            return -1;
        }
        // What the list shows is what its applied filter selects; with no filter nothing is added.
        if (clientList.where.trimmed().isEmpty())
            return -1;
        conditions << QLatin1Char('(') + clientList.where + QLatin1Char(')');
        extraTables = clientList.extraTables.trimmed();
        // A joined table can bring a client more than once.
        distinct = clientList.distinct || !extraTables.isEmpty();
        break;
    }

    // Choices that can reach many clients get the own-client filter as an SQL condition instead of
    // a check beforehand.
    QStringList also;
    if (session.Level < 3 && request.choice != AddChoice::OwnClients && request.choice != AddChoice::Current &&
        request.choice != AddChoice::Given)
        also << ownClient(session.AgentCode);
    if (request.activeOnly)
        also << QStringLiteral("KLIENTK.KLIENTAKTIIVNE = 'Y'");
    if (request.emailOnly)
        also << QStringLiteral("KLIENTK.KLIEMAIL IS NOT NULL AND TRIM(KLIENTK.KLIEMAIL) <> ''");
    if (request.massOffersOnly)
        also << QStringLiteral("KLIENTK.KLIMPAKKUMOK = 'Y'");

    data::WaitCursor wait(ui);
    fb::Transaction &tr = data.IBTransaction1();
    int added = 0;
    // The statements share one transaction, and `added` sums the rows each inserted.
    for (const QString &condition : std::as_const(conditions)) {
        QStringList where = {target.baseCondition, target.notThere, condition};
        where << also;
        // The statement has the shape: INSERT INTO target SELECT [DISTINCT] values FROM target
        // tables, KLIENTK[, extra tables] WHERE base AND not-there AND client condition AND
        // filters.
        const QString sql = QStringLiteral("INSERT INTO ") + target.insertInto + QStringLiteral("\nSELECT ") +
                            (distinct ? QStringLiteral("DISTINCT ") : QString()) + target.selectList +
                            QStringLiteral("\nFROM ") + target.tables + QStringLiteral(", KLIENTK") +
                            (extraTables.isEmpty() ? QString() : QStringLiteral(", ") + extraTables) +
                            QStringLiteral("\nWHERE ") + where.join(QStringLiteral("\n AND "));
        data::SqlStatement st(tr);
        st.setSql(sql);
        // Every statement gets all of the target's parameters; notThere reuses the same named id
        // as baseCondition.
        for (const auto &[name, value] : target.params)
            st.setParam(name, value);
        // Attempts 0 to 199 sleep 25 ms and retry; attempt 200 rethrows. That makes at most 201
        // runs and about 5 s of waiting per statement.
        for (int attempt = 0;; ++attempt) {
            try {
                st.exec();
                added += st.rowsAffected();
                break;
            } catch (const fb::FbError &e) {
                if (!isConflict(e) || attempt >= ConflictRetries)
                    throw;
                QThread::msleep(25);
            }
        }
    }
    // Reached only when every statement has run, so all the inserted rows are committed together.
    tr.commitRetaining();
    // With a key field the list is re-read to stay on the same row; without one it is reopened.
    if (target.reread) {
        if (!target.keyField.isEmpty())
            data.RereadList(*target.reread, target.keyField);
        else
            data::ReopenDataSet(*target.reread);
    }
    // The placeholders are replaced after translation, so a translated text keeps them.
    if (ui)
        ui->showMessage(Translate(QStringLiteral("%s: lisatud %d klient(i)"))
                            .replace(QStringLiteral("%s"), caption)
                            .replace(QStringLiteral("%d"), QString::number(added)),
                        caption);
    return added;
}

} // namespace offers
