// The offers' data module: adding clients under the rights and filters, saving an offer into its
// lines, confirming, deleting, and the lines' filter.

#include <thread>

#include "OffersFixture.h"
#include "clients/ClientFilter.h"
#include "data/ClientListState.h"
#include "data/DataSet.h"
#include "data/TMySQLDataSetFilter.h"

using offers::AddChoice;
using offers::AddClientsRequest;

namespace {

// An open client list with the given codes selected and the first code as the current client, or 0
// when there are none.
data::ClientListState selection(const QList<int> &codes)
{
    data::ClientListState s;
    s.open = true;
    s.currentClient = codes.isEmpty() ? 0 : codes.first();
    s.selectedClients = codes;
    return s;
}

// A request with only the choice set. Every other option stays at its default.
AddClientsRequest choose(AddChoice choice)
{
    AddClientsRequest r;
    r.choice = choice;
    return r;
}

} // namespace

// A new offer defaults to agent 1 as owner and registrar, today's date, contact type 5 and
// unconfirmed. Posting with a start of 10:00 derives the end from the type's units (10:30). The
// offer row has no client, so it is found by KLIKOOD being null.
TEST_F(OffersFixture, ANewOfferIsTheAgentsOwnOfTodayWithTheOnlyMassContactType)
{
    offers->Open();
    data::DataSet &o = *offers->taPakkumised();
    o.append();
    EXPECT_EQ(o.field(QStringLiteral("AGENTKOOD")).asInt(), 1);
    EXPECT_EQ(o.field(QStringLiteral("REGAGENTKOOD")).asInt(), 1);
    EXPECT_EQ(o.field(QStringLiteral("KONTAKTKUUP")).asDate(), QDate::currentDate());
    EXPECT_EQ(o.field(QStringLiteral("KONTAKTLIIK")).asInt(), 5);
    EXPECT_EQ(o.field(QStringLiteral("KONTAKTTOIMUS")).asString(), QStringLiteral("N"));
    o.field(QStringLiteral("KONTAKTKELL")).setValue(QTime(10, 0));
    o.post();
    // Units from the type, the end from the start and the units.
    EXPECT_EQ(one(QStringLiteral("select KONTAKTKELLKUNI from KONTAKT where KLIKOOD is null")).toTime(), QTime(10, 30));
    EXPECT_TRUE(one(QStringLiteral("select KONTAKTKELLKUNI from KONTAKT where KLIKOOD is null")).isValid());
}

// Each offer is opened, edited and posted to trigger the end calculation. With no start time the
// end stays null despite 30 units. 23:50 plus 30 gives 00:20, and the end date moves to the next
// day.
TEST_F(OffersFixture, TheEndOfAnOfferWithoutATimeStaysEmptyAndPastMidnightFallsOnTheNextDay)
{
    offer(1, 1);
    run(QStringLiteral("update KONTAKT set KONTAKTKELL = null, KONTAKTYHIKUID = 30 where KONTAKTID = 1"));
    offer(2, 1);
    run(QStringLiteral("update KONTAKT set KONTAKTKELL = '23:50', KONTAKTYHIKUID = 30 where KONTAKTID = 2"));
    for (int id : {1, 2}) {
        openOn(id);
        offers->taPakkumised()->edit();
        offers->taPakkumised()->field(QStringLiteral("KONTAKTTEEMA")).setValue(QStringLiteral("Uus teema"));
        offers->taPakkumised()->post();
    }
    EXPECT_TRUE(one(QStringLiteral("select KONTAKTKELLKUNI from KONTAKT where KONTAKTID = 1")).isNull());
    EXPECT_EQ(one(QStringLiteral("select KONTAKTKELLKUNI from KONTAKT where KONTAKTID = 2")).toTime(), QTime(0, 20));
    EXPECT_EQ(one(QStringLiteral("select KONTAKTKUUPKUNI from KONTAKT where KONTAKTID = 2")).toDate(),
              QDate::currentDate().addDays(1));
}

// The second add of clients 1, 2 and 7 finds them all present. It returns 0 and the message says
// so, while the database and the lines dataset still hold 3 lines.
TEST_F(OffersFixture, AddingTheSameClientsTwiceAddsNothingTheSecondTime)
{
    offer(1, 1);
    openOn(1);
    ui.expectMessage(added(3), QStringLiteral("Masspakkumised"));
    EXPECT_EQ(offers->AddClientsToOffer(choose(AddChoice::Selected), selection({1, 2, 7})), 3);
    ui.expectMessage(added(0), QStringLiteral("Masspakkumised"));
    EXPECT_EQ(offers->AddClientsToOffer(choose(AddChoice::Selected), selection({1, 2, 7})), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KONTAKT where KONTAKTIDGRUPP = 1")), 3);
    EXPECT_EQ(offers->taPakkumKontaktid()->recordCount(), 3);
}

TEST_F(OffersFixture, ALineWithoutAClientDoesNotStopClientsBeingAdded)
{
    offer(1, 1);
    run(QStringLiteral("insert into KONTAKT (KONTAKTID, AGENTKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTIDGRUPP) "
                       "values (50, 1, current_date, 5, 1)"));
    openOn(1);
    ui.expectMessage(added(2), QStringLiteral("Masspakkumised"));
    EXPECT_EQ(offers->AddClientsToOffer(choose(AddChoice::Selected), selection({1, 2})), 2);
}

// Apostrophes are doubled only to build the SQL literal. The line must receive the original text
// cut to its first 50 characters plus "...".
TEST_F(OffersFixture, TheShortCommentWithApostrophesAndEstonianLettersReachesTheLinesUnchanged)
{
    offer(1, 1);
    const QString text = QStringLiteral("Žürii ja šokolaad: 'parim' pakkumine, mis kehtib kuni märtsi lõpuni kõigile!");
    run(QStringLiteral("update KONTAKT set KONTAKTKOMMENT = '%1' where KONTAKTID = 1")
            .arg(QString(text).replace("'", "''")));
    openOn(1);
    ui.expectMessage(added(1), QStringLiteral("Masspakkumised"));
    offers->AddClientsToOffer(choose(AddChoice::Selected), selection({2}));
    EXPECT_EQ(one(QStringLiteral("select KONTAKTKOMMENT from KONTAKT where KONTAKTIDGRUPP = 1")).toString(),
              text.left(50) + QStringLiteral("..."));
    // The line takes the offer's topic too.
    EXPECT_EQ(one(QStringLiteral("select KONTAKTTEEMA from KONTAKT where KONTAKTIDGRUPP = 1")).toString(),
              QStringLiteral("Kevadpakkumine"));
}

// Of the selection, clients 11 and 12 are dropped under the agent's rights, so only 1, 2 and 3 are
// added.
TEST_F(OffersFixture, AnAgentAddsOnlyHisOwnClientsOfASelection)
{
    offer(1, 1);
    openOn(1);
    ui.expectMessage(added(3), QStringLiteral("Masspakkumised"));
    EXPECT_EQ(offers->AddClientsToOffer(choose(AddChoice::Selected), selection({1, 2, 11, 3, 12})), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KONTAKT where KONTAKTIDGRUPP = 1 and KLIKOOD in (1, 2, 3)")),
              3);
}

// A given code of another agent's client is refused. Current with no current client is refused,
// and so is an empty selection. Each returns -1 with its own message and adds nothing.
TEST_F(OffersFixture, AnotherAgentsClientGivenByItsCodeIsRefused)
{
    offer(1, 1);
    openOn(1);
    AddClientsRequest r = choose(AddChoice::Given);
    r.clientCode = 11;
    ui.expectMessage(QStringLiteral("Agendil lubatud kontaktid vaid oma klientidega !"),
                     QStringLiteral("Masspakkumised"));
    EXPECT_EQ(offers->AddClientsToOffer(r, {}), -1);
    ui.expectMessage(QStringLiteral("Aktiivne klient valimata !"), QStringLiteral("Masspakkumised"));
    EXPECT_EQ(offers->AddClientsToOffer(choose(AddChoice::Current), {}), -1);
    ui.expectMessage(QStringLiteral("Klientide valik tühi !"), QStringLiteral("Masspakkumised"));
    EXPECT_EQ(offers->AddClientsToOffer(choose(AddChoice::Selected), selection({})), -1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KONTAKT where KONTAKTIDGRUPP = 1")), 0);
}

// At level 3 the agent's rights don't narrow the selection. All 2000 selected clients are added,
// each exactly once.
TEST_F(OffersFixture, TwoThousandSelectedClientsAreAllAdded)
{
    session.Level = 3;
    offer(1, 1);
    openOn(1);
    QList<int> codes;
    for (int c = 100; c < 2100; ++c)
        codes << c;
    ui.expectMessage(added(2000), QStringLiteral("Masspakkumised"));
    EXPECT_EQ(offers->AddClientsToOffer(choose(AddChoice::Selected), selection(codes)), 2000);
    EXPECT_EQ(count(QStringLiteral("select count(distinct KLIKOOD) from KONTAKT where KONTAKTIDGRUPP = 1")), 2000);
}

TEST_F(OffersFixture, OwnClientsWithTheOptionsAddOnlyThoseThatQualify)
{
    offer(1, 1);
    openOn(1);
    AddClientsRequest r = choose(AddChoice::OwnClients);
    r.activeOnly = true;
    r.emailOnly = true;
    r.massOffersOnly = true;
    // Of agent 1's clients 1..10: 3 has no e-mail, 4 only blanks, 5 declines, 6 is not active.
    ui.expectMessage(added(6), QStringLiteral("Masspakkumised"));
    // The return value is the number of lines added: 6 of agent 1's 10 clients.
    EXPECT_EQ(offers->AddClientsToOffer(r, {}), 6);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from KONTAKT where KONTAKTIDGRUPP = 1 and KLIKOOD in (3, 4, 5, 6)")), 0);
}

// The list's applied filter (where, extra tables, distinct) is copied into the list state. Visible
// adds only the 2 matching clients, once each even through the classifier join. An empty where
// returns -1 and shows no message.
TEST_F(OffersFixture, AllVisibleTakesTheListsAppliedFilterAndAClassifierGroupGivesEachClientOnce)
{
    session.Level = 3;
    offer(1, 1);
    openOn(1);
    clients::ClientFilterValues values;
    values.classifierGroupId = QStringLiteral("1");
    values.classifierGroupName = QStringLiteral("Valdkond");
    const clients::ClientFilterResult applied = clients::ClientFilter::Apply(*module->taKliendid(), values);
    ASSERT_FALSE(applied.where.isEmpty());
    data::ClientListState list;
    list.open = true;
    list.where = applied.where;
    list.extraTables = applied.extraTables;
    list.distinct = applied.distinct;
    ui.expectMessage(added(2), QStringLiteral("Masspakkumised"));
    EXPECT_EQ(offers->AddClientsToOffer(choose(AddChoice::Visible), list), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KONTAKT where KONTAKTIDGRUPP = 1")), 2);
    // With no filter applied the list shows everyone: nothing is added and nothing is said.
    list.where.clear();
    EXPECT_EQ(offers->AddClientsToOffer(choose(AddChoice::Visible), list), -1);
}

// The agent and product criteria ask with EXISTS and join no table: "all visible" adds exactly the
// clients the list shows, a client with several products of the group once.
TEST_F(OffersFixture, AllVisibleWithTheAgentAndProductCriteriaAddsTheListedClientsOnce)
{
    session.Level = 3;
    offer(1, 1);
    openOn(1);
    clients::ClientFilterValues values;
    values.agentCode = QStringLiteral("1");
    values.productGroupId = QStringLiteral("1");
    data::DataSet &clientList = *module->taKliendid();
    const clients::ClientFilterResult applied = clients::ClientFilter::Apply(clientList, values);
    ASSERT_TRUE(applied.applied);
    // The client list is opened under the same filter and fully fetched to record which codes it
    // shows (1 and 7). The lines added must equal that list.
    clientList.open();
    clientList.fetchAll();
    QList<int> shown;
    for (int row = 0; row < clientList.fetchedCount(); ++row)
        shown << clientList.valueAt(row, clientList.field(QStringLiteral("KLIKOOD")).index()).toInt();
    EXPECT_EQ(shown, (QList<int>{1, 7}));
    data::ClientListState list;
    list.open = true;
    list.where = applied.where;
    list.extraTables = applied.extraTables;
    list.distinct = applied.distinct;
    ui.expectMessage(added(2), QStringLiteral("Masspakkumised"));
    EXPECT_EQ(offers->AddClientsToOffer(choose(AddChoice::Visible), list), 2);
    data::SqlStatement q(module->IBTransaction1());
    q.setSql(QStringLiteral("select KLIKOOD from KONTAKT where KONTAKTIDGRUPP = 1 order by KLIKOOD"));
    q.exec();
    QList<int> lines;
    while (q.next())
        lines << q.value(0).toInt();
    EXPECT_EQ(lines, shown);
}

// A second attachment inserts lines for clients 1..5 and commits them 300 ms later on another
// thread while this add runs. The add must count those as present: it returns 5 (7..11), leaves 10
// lines in all and no client twice.
TEST_F(OffersFixture, TwoWorkstationsAddingTheSameClientsAtOnceLeaveOneLineEach)
{
    session.Level = 3;
    offer(1, 1);
    openOn(1);
    // The other workstation has written its lines and not yet committed them.
    fb::Attachment other = fb::Attachment::attach(offersDatabase().params());
    fb::Transaction tr(other);
    {
        fb::Statement st(tr,
                         "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTTOIMUS, "
                         "KONTAKTIDGRUPP) select 1, KLIKOOD, current_date, 5, 'N', 1 from KLIENTK where KLIKOOD <= 5");
        st.execute();
    }
    // The thread holds tr by reference, so it is joined before tr goes out of scope.
    std::thread commitLater([&tr] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tr.commit();
    });
    ui.expectMessage(added(5), QStringLiteral("Masspakkumised"));
    const int n = offers->AddClientsToOffer(choose(AddChoice::Selected), selection({1, 2, 3, 4, 5, 7, 8, 9, 10, 11}));
    commitLater.join();
    EXPECT_EQ(n, 5);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KONTAKT where KONTAKTIDGRUPP = 1")), 10);
    EXPECT_EQ(count(QStringLiteral("select count(*) from (select KLIKOOD from KONTAKT where KONTAKTIDGRUPP = 1 "
                                   "group by KLIKOOD having count(*) > 1)")),
              0);
}

// The database itself rejects a second line for the same client on the same offer. Rows outside
// any offer group may repeat.
TEST_F(OffersFixture, TheDatabaseKeepsAClientOnAnOfferOnce)
{
    offer(1, 1);
    line(10, 1, 1);
    EXPECT_ANY_THROW(line(11, 1, 1));
    // Contacts outside offers are not concerned.
    run(QStringLiteral(
        "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK) values (1, 1, current_date, 1)"));
    run(QStringLiteral(
        "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK) values (1, 1, current_date, 1)"));
}

// Posting the offer copies its topic, date and shortened comment (70 characters become 50 plus
// "...") into both lines. The result is committed, since a separate attachment sees it.
TEST_F(OffersFixture, SavingAnOfferCopiesItsValuesIntoEveryLine)
{
    offer(1, 1);
    line(10, 1, 1);
    line(11, 1, 2);
    openOn(1);
    data::DataSet &o = *offers->taPakkumised();
    o.edit();
    o.field(QStringLiteral("KONTAKTTEEMA")).setValue(QStringLiteral("Sügispakkumine"));
    o.field(QStringLiteral("KONTAKTKOMMENT")).setValue(QString(70, QLatin1Char('x')));
    o.field(QStringLiteral("KONTAKTKUUP")).setValue(QDate::currentDate().addDays(-1));
    o.post();
    EXPECT_EQ(count(QStringLiteral("select count(*) from KONTAKT where KONTAKTIDGRUPP = 1 and KONTAKTTEEMA = "
                                   "'Sügispakkumine' and KONTAKTKUUP = current_date - 1 and KONTAKTKOMMENT = '%1...'")
                        .arg(QString(50, QLatin1Char('x')))),
              2);
    // Committed: another workstation sees it.
    fb::Attachment other = fb::Attachment::attach(offersDatabase().params());
    fb::Transaction tr(other);
    fb::Statement st(tr, "select count(*) from KONTAKT where KONTAKTIDGRUPP = 1 and KONTAKTTEEMA = 'Sügispakkumine'");
    st.execute();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.value(0).toInt(), 2);
}

// A confirmed offer dated tomorrow prompts a question. No throws Abort and leaves the dataset in
// Edit. Yes stores today's date and posts.
TEST_F(OffersFixture, AConfirmedOfferDatedTomorrowAsksForTodayAndNoKeepsItBeingEdited)
{
    offer(1, 1);
    openOn(1);
    data::DataSet &o = *offers->taPakkumised();
    o.edit();
    o.field(QStringLiteral("KONTAKTKUUP")).setValue(QDate::currentDate().addDays(1));
    o.field(QStringLiteral("KONTAKTTOIMUS")).setValue(QStringLiteral("Y"));
    const QString question = QStringLiteral("Hoiatus: Kinnitatud masspakkumise kuupäev ei saa olla suurem tänasest !\n"
                                            "Kas paneme tänase kuupäeva ?");
    ui.expectQuestion(question, QStringLiteral("Masspakkumised"), data::UserInterface::Answer::No);
    EXPECT_THROW(o.post(), data::Abort);
    EXPECT_EQ(o.state(), data::DataSet::State::Edit);
    ui.expectQuestion(question, QStringLiteral("Masspakkumised"), data::UserInterface::Answer::Yes);
    o.post();
    EXPECT_EQ(one(QStringLiteral("select KONTAKTKUUP from KONTAKT where KONTAKTID = 1")).toDate(),
              QDate::currentDate());
}

// Deleting offer 1 takes its two lines with it, leaving offer 2 and its line (2 rows). The
// separate attachment proves the delete was committed.
TEST_F(OffersFixture, DeletingAnOfferTakesItsLinesAndIsCommittedAtOnce)
{
    offer(1, 1);
    line(10, 1, 1);
    line(11, 1, 2);
    offer(2, 1);
    line(20, 2, 1);
    openOn(1);
    offers->taPakkumised()->remove();
    fb::Attachment other = fb::Attachment::attach(offersDatabase().params());
    fb::Transaction tr(other);
    fb::Statement st(tr, "select count(*) from KONTAKT");
    st.execute();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.value(0).toInt(), 2);
}

// At the default level, every change to agent 2's offer is refused with the same message and
// Abort, and nothing gets confirmed. Offer 2 has agent 1 as its registrar, who may confirm its
// lines.
TEST_F(OffersFixture, AnotherAgentsOfferIsRefusedAtLevelTwoButNotToItsRegistrar)
{
    offer(1, 2);
    line(10, 1, 11);
    openOn(1);
    const QString refusal = QStringLiteral("Agendil lubatud muuta vaid oma pakkumisi !");
    ui.expectMessage(refusal, QStringLiteral("Masspakkumised"));
    EXPECT_THROW(offers->taPakkumised()->edit(), data::Abort);
    ui.expectMessage(refusal, QStringLiteral("Masspakkumised"));
    EXPECT_THROW(offers->ConfirmLine(true), data::Abort);
    ui.expectMessage(refusal, QStringLiteral("Masspakkumised"));
    EXPECT_THROW(offers->ConfirmAllLines(true), data::Abort);
    ui.expectMessage(refusal, QStringLiteral("Masspakkumised"));
    EXPECT_THROW(offers->AddClientsToOffer(choose(AddChoice::OwnClients), {}), data::Abort);
    ui.expectMessage(refusal, QStringLiteral("Masspakkumised"));
    EXPECT_THROW(offers->CheckSend(), data::Abort);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KONTAKT where KONTAKTTOIMUS = 'Y'")), 0);

    // The agent who registered it may.
    offer(2, 2, QStringLiteral("N"), 1);
    line(20, 2, 11);
    openOn(2);
    offers->ConfirmAllLines(true);
    EXPECT_EQ(one(QStringLiteral("select KONTAKTTOIMUS from KONTAKT where KONTAKTID = 20")).toString(),
              QStringLiteral("Y"));
}

TEST_F(OffersFixture, AConfirmedOfferIsFrozenAtLevelOne)
{
    // The session reconnects after the level is set to 1.
    session.Level = 1;
    connect();
    // The offer and one line are confirmed. Editing, adding, removing a line and unconfirming are
    // all refused, and the counts stay at 2 lines with 2 confirmed rows.
    offer(1, 1, QStringLiteral("Y"));
    line(10, 1, 1, QStringLiteral("Y"));
    line(11, 1, 2, QStringLiteral("N"));
    openOn(1);
    const QString frozen = QStringLiteral("Kinnitatud pakkumist ei saa enam muuta !");
    ui.expectMessage(frozen, QStringLiteral("Masspakkumised"));
    EXPECT_THROW(offers->taPakkumised()->edit(), data::Abort);
    ui.expectMessage(frozen, QStringLiteral("Masspakkumised"));
    EXPECT_THROW(offers->AddClientsToOffer(choose(AddChoice::OwnClients), {}), data::Abort);
    ui.expectMessage(frozen, QStringLiteral("Masspakkumised"));
    EXPECT_THROW(offers->taPakkumKontaktid()->remove(), data::Abort);
    ui.expectMessage(frozen, QStringLiteral("Masspakkumised"));
    EXPECT_THROW(offers->ConfirmAllLines(false), data::Abort);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KONTAKT where KONTAKTIDGRUPP = 1")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KONTAKT where KONTAKTTOIMUS = 'Y'")), 2);
}

// At level 1, unconfirming all lines fails with the same message as editing a single confirmed
// contact, under that window's caption. Confirming still works and brings offer 1 to 2 confirmed
// lines.
TEST_F(OffersFixture, CancellingAllConfirmationsAtLevelOneIsRefusedLikeEachOne)
{
    session.Level = 1;
    connect();
    offer(1, 1);
    line(10, 1, 1, QStringLiteral("Y"));
    openOn(1);
    ui.expectMessage(QStringLiteral("Agendil lubatud muuta kinnitatud kontaktil vaid kommentaari veergu !"),
                     QStringLiteral("Toimunud kontaktid"));
    EXPECT_THROW(offers->ConfirmAllLines(false), data::Abort);
    EXPECT_EQ(one(QStringLiteral("select KONTAKTTOIMUS from KONTAKT where KONTAKTID = 10")).toString(),
              QStringLiteral("Y"));
    // Confirming stays allowed.
    line(11, 1, 2);
    offers->ConfirmAllLines(true);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KONTAKT where KONTAKTIDGRUPP = 1 and KONTAKTTOIMUS = 'Y'")),
              2);
}

TEST_F(OffersFixture, ConfirmingTheSentLinesConfirmsExactlyThose)
{
    offer(1, 1);
    for (int c = 1; c <= 6; ++c)
        line(10 + c, 1, c);
    offer(2, 1);
    line(30, 2, 1);
    openOn(1);
    EXPECT_EQ(offers->ConfirmSentLines({12, 14, 15, 30}), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KONTAKT where KONTAKTTOIMUS = 'Y'")), 3);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from KONTAKT where KONTAKTTOIMUS = 'Y' and KONTAKTID in (12, 14, 15)")),
        3);
}

// Filter 1 leaves 2 of the 3 lines, and the recipients query follows the same filter. A new
// TdmPakkumised on the same module comes back with filter 1. Filter 2 leaves 1 line, and filter 0
// shows all 3.
TEST_F(OffersFixture, TheLinesFilterNarrowsTheLinesAndComesBackInTheSession)
{
    offer(1, 1);
    line(11, 1, 1, QStringLiteral("Y"));
    line(12, 1, 2, QStringLiteral("N"));
    line(13, 1, 7, QStringLiteral("N"));
    openOn(1);
    offers->SetLinesFilter(1);
    EXPECT_EQ(offers->taPakkumKontaktid()->recordCount(), 2);
    offers->OpenRecipients();
    EXPECT_EQ(offers->qPakkumEMailid()->recordCount(), 2);
    offers->CloseRecipients();
    // A new window in the same session.
    offers = std::make_unique<offers::TdmPakkumised>(*module);
    openOn(1);
    EXPECT_EQ(offers->LinesFilter(), 1);
    EXPECT_EQ(offers->taPakkumKontaktid()->recordCount(), 2);
    offers->SetLinesFilter(2);
    EXPECT_EQ(offers->taPakkumKontaktid()->recordCount(), 1);
    offers->SetLinesFilter(0);
    EXPECT_EQ(offers->taPakkumKontaktid()->recordCount(), 3);
}

TEST_F(OffersFixture, TheContactPersonPickerOffersActivePersonsWhoAcceptOffers)
{
    offer(1, 1);
    line(11, 1, 1);
    openOn(1);
    ui.expectRecordSelection(QStringLiteral("Kontaktisiku valik"), true, 0);
    EXPECT_TRUE(offers->PickLineContactPerson());
    EXPECT_EQ(ui.lastRecordChoice().baseCondition, QStringLiteral("KLIKISIK.KliKood=1"));
    EXPECT_EQ(ui.lastRecordChoice().extraCondition, QStringLiteral("KONTAKTISIKAKTIIVNE='Y' AND KISIKPAKKUMOK='Y'"));
    EXPECT_EQ(one(QStringLiteral("select KLIKISIKKOOD from KONTAKT where KONTAKTID = 11")).toInt(), 1);
    EXPECT_EQ(offers->taPakkumKontaktid()->field(QStringLiteral("KONTAKTISIKNIMI")).asString(),
              QStringLiteral("Mari Maasikas"));
    offers->ClearLineContactPerson();
    EXPECT_TRUE(one(QStringLiteral("select KLIKISIKKOOD from KONTAKT where KONTAKTID = 11")).isNull());
}
