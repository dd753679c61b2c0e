// The rules of the main data module at the access levels they tell apart, on a real database, with a
// scripted user interface.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QScopeGuard>

#include "QtPrinters.h"
#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "data/CaseFold.h"
#include "data/DataError.h"
#include "data/DataSource.h"
#include "data/FilterBuilder.h"
#include "data/Translate.h"
#include "data/MainServices.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Windows1252.h"
#include "fb/Transaction.h"

using data::DataSet;
using Answer = data::UserInterface::Answer;

namespace {

class TData1Test : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_db = new TempDatabase(QStringLiteral("rules.fdb"));
        s_db->execute({
            "insert into RIIK (RIIKID, RIIGINIMI) values (1, 'Eesti')",
            "insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (1, 'Tallinn', 1)",
            "execute block as declare i integer = 1; begin while (i <= 8) do begin "
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGTEL) values (:i, 'Agent', 'Nr ' || :i, '5000000'); "
            "i = i + 1; end end",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (1, 'Balti Puit')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (2, 'Tartu Kivi')",
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLIENTAKTIIVNE) values (3, 'Vana Klient', 'N')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (4, 'Kustutatav')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (1, 7, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (2, 3, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (3, 7, 'Y')",
            "insert into KONTLIIK (KONTAKTLIIKKOOD, KONTAKTLIIKNIMI) values (1, 'Telefonikõne')",
            "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTTOIMUS, KONTAKTTEEMA) "
            "values (1, 7, 1, current_date, 1, 'Y', 'Kinnitatud')",
            "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTTOIMUS, KONTAKTTEEMA) "
            "values (2, 7, 1, current_date, 1, 'N', 'Kinnitamata')",
            "insert into TOOTEGR (TOOTEGRID, TOOTEGRNIMI) values (1, 'Arvutid')",
            "insert into TOOTEGR (TOOTEGRID, TOOTEGRNIMI) values (2, 'Mööbel')",
            "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (1, 1, 'Sulearvuti Pro')",
            "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (2, 1, 'Lauaarvuti')",
            "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (3, 2, 'Kirjutuslaud')",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (1, 1, 2, 3)",
            "insert into PYHAD (KUUPAEV, PYHANIMI) values ('24.02.2026', 'Iseseisvuspäev')",
            "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values ('AS', 'Aktsiaselts')",
            "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values ('5', 'Viies vorm')",
            "insert into KL1GR (KL1GRID, KL1GRNIMI) values (1, 'Suurus')",
            "insert into KLASSIF1 (KL1ID, KL1GRID, KL1NIMI) values (1, 1, 'Suur')",
            "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI) values (1, 1, 'Mari Maasikas')",
            "alter sequence KLIENTK_KLIKOOD_GEN restart with 100",
            "alter sequence TOOTEGR_TOOTEGRID_GEN restart with 100",
            "alter sequence KLIKISIK_KLIKISIKKOOD_GEN restart with 100",
        });
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }

    void SetUp() override
    {
        data::ClearFilterRegistry();
        session.Level = 2;
        session.AgentCode = 7;
        module = std::make_unique<data::TData1>(&ui, &mainWindow, &session);
        module->Database1Params() = s_db->params();
        module->Connect();
    }
    void TearDown() override { module.reset(); }

    void exec(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        q.exec();
        module->IBTransaction1().commitRetaining();
    }
    qint64 count(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        return q.scalar().toLongLong();
    }

    static TempDatabase *s_db;
    ScriptedUserInterface ui;
    RecordingMain mainWindow;
    data::Session session;
    std::unique_ptr<data::TData1> module;
};
TempDatabase *TData1Test::s_db = nullptr;

// Each of levels 0, 1 and 2 is refused both edit and append on the agents list, each refusal
// showing one message and raising Abort. The state stays Browse, so the level is checked before
// the row leaves browsing. From level 3 on, edits post; the protected phone column is written to
// the table.
TEST_F(TData1Test, ReferenceDataNeedsLevelThreeAndProtectedColumnsTheirTag)
{
    DataSet &agents = *module->taAgendid();
    agents.open();
    for (int level : {0, 1, 2}) {
        session.Level = level;
        // The scripted interface takes one queued expectation per message, so each refusing call
        // needs its own expectation queued just before it.
        ui.expectMessage("Kasutajanivoo liiga madal !", "Lumora-Contact");
        EXPECT_THROW(agents.edit(), data::Abort);
        EXPECT_EQ(agents.state(), DataSet::State::Browse);
        ui.expectMessage("Kasutajanivoo liiga madal !", "Lumora-Contact");
        EXPECT_THROW(agents.append(), data::Abort);
    }
    session.Level = 3;
    agents.edit();
    agents.field("AGTEL").setText("5111111");
    agents.field("AGEESNIMI").setText("Mare");
    agents.post();
    EXPECT_EQ(count("select count(*) from AGENTK where AGTEL = '5111111'"), 1);

    // A user whose level dropped below the column's tag while editing may not change it.
    agents.edit();
    // The module reads the session through its pointer at each call. Lowering the level in the
    // middle of an edit therefore changes what the next setText is allowed to do.
    session.Level = 2;
    ui.expectMessage("Veergu 'Telefon' keelatud muuta !", "Lumora-Contact");
    EXPECT_THROW(agents.field("AGTEL").setText("5222222"), data::Abort);
    // The refused text never reaches the field: it still holds the value posted at level 3.
    EXPECT_EQ(agents.field("AGTEL").asString(), QStringLiteral("5111111"));
    // No message is queued here, so typing into this column must not raise any refusal at level 2.
    agents.field("OSAKOND").setText("Müük"); // an unprotected column
    agents.cancel();
    // A new agent's protected columns may be typed.
    session.Level = 3;
    // The row is appended at level 3 and the level then drops. The column check tells an inserted
    // row from an edited one: a new agent's protected columns may be typed below the tag.
    agents.append();
    session.Level = 2;
    EXPECT_NO_THROW(agents.field("AGTEL").setText("5333333"));
    agents.cancel();
}

// Client 2 is tied only to agent 3 in the seeded KLIAGENT rows, and client 1 to agent 7. So the
// session's agent 7 owns 1 but not 2. Level 2 may change only its own clients; level 3 may change
// any.
TEST_F(TData1Test, ClientsOfOtherAgentsAreChangedFromLevelThree)
{
    DataSet &clients = *module->taKliendid();
    clients.open();
    ASSERT_TRUE(clients.locate("KLIKOOD", 2));
    EXPECT_FALSE(module->IsOwnClient(2));
    EXPECT_TRUE(module->IsOwnClient(1));

    session.Level = 2;
    ui.expectMessage("Agendil lubatud muuta vaid oma kliente !", "Kliendid");
    EXPECT_THROW(clients.edit(), data::Abort);
    ui.expectMessage("Agendil lubatud muuta vaid oma kliente !", "Kliendid");
    EXPECT_THROW(clients.remove(), data::Abort);
    // Its contact persons are the client's too.
    DataSet &persons = *module->taKliKontaktIsikud();
    // The contact-person dataset follows the clients list, which now stands on client 2. Appending
    // a person is therefore refused with the same client-ownership message.
    persons.open();
    ui.expectMessage("Agendil lubatud muuta vaid oma kliente !", "Kliendid");
    EXPECT_THROW(persons.append(), data::Abort);

    session.Level = 3;
    clients.edit();
    clients.field("KLITEL").setText("6 600 100");
    clients.post();
    // KLITELTRIM is derived on post from the typed phone by keeping its digits: "6 600 100"
    // becomes "6600100".
    EXPECT_EQ(clients.field("KLITELTRIM").asString(), QStringLiteral("6600100"));

    // Own client at level 2; deleting is refused at level 1 and below whoever owns the client.
    session.Level = 2;
    ASSERT_TRUE(clients.locate("KLIKOOD", 1));
    clients.edit();
    clients.cancel();
    // Client 1 is agent 7's own, and the edit and cancel above pass at level 2. Deleting it is
    // still refused at levels 0 and 1, so the delete check rests on the level alone.
    for (int level : {0, 1}) {
        session.Level = level;
        ui.expectMessage("Kliendi kustutamine keelatud !", "Kliendid");
        EXPECT_THROW(clients.remove(), data::Abort);
    }
    // Client 4 has no KLIAGENT row. At level 5 it is deleted for good, so no later test of the
    // shared database can find it.
    session.Level = 5;
    ASSERT_TRUE(clients.locate("KLIKOOD", 4));
    clients.remove();
    EXPECT_EQ(count("select count(*) from KLIENTK where KLIKOOD = 4"), 0);
}

// A new client's typed name is compared with existing names after trimming and without regard to
// case. The question repeats the trimmed text in the case it was typed.
TEST_F(TData1Test, DuplicateClientNameIsQuestioned)
{
    DataSet &clients = *module->taKliendid();
    clients.open();
    clients.append();
    // The answer No keeps the row in Insert, but still raises Abort. The name is not taken and no
    // card is opened.
    ui.expectQuestion("Klient 'balti puit' on juba olemas, tühistame ja näitame olemasolevat ?", "Kliendid", Answer::No);
    EXPECT_THROW(clients.field("KLINIMI").setText("  balti puit "), data::Abort);
    EXPECT_EQ(clients.state(), DataSet::State::Insert);
    EXPECT_TRUE(clients.field("KLINIMI").isNull()); // the typed name is not taken
    EXPECT_TRUE(mainWindow.openedCards.isEmpty());

    // The answer Yes cancels the insert, so the dataset is back in Browse, and asks the main
    // window to open the existing client's card. The recorded pair holds the found code 1 and 0.
    ui.expectQuestion("Klient 'BALTI PUIT' on juba olemas, tühistame ja näitame olemasolevat ?", "Kliendid", Answer::Yes);
    EXPECT_THROW(clients.field("KLINIMI").setText("BALTI PUIT"), data::Abort);
    EXPECT_EQ(clients.state(), DataSet::State::Browse);
    ASSERT_EQ(mainWindow.openedCards.size(), 1);
    EXPECT_EQ(mainWindow.openedCards[0], qMakePair(1, 0));

    // Editing a client does not find itself.
    session.Level = 5;
    // No question is queued here. Giving client 1 its own name again must not count as a
    // duplicate, because the look-up leaves out the row being edited.
    ASSERT_TRUE(clients.locate("KLIKOOD", 1));
    clients.edit();
    clients.field("KLINIMI").setText("Balti Puit");
    clients.cancel();

    // With true as the last argument, ClientNameExists asks the queued question under the given
    // caption. It still returns true when the answer is No, so the result reports existence, not
    // the answer.
    ui.expectQuestion("Klient 'Tartu Kivi' on juba olemas, näitame ?", "Import", Answer::No);
    EXPECT_TRUE(module->ClientNameExists("Tartu Kivi", "Import", true));
    EXPECT_FALSE(module->ClientNameExists("Pole Olemas", "Import", true));
}

// Appending sets today's date in KLILISAMKUUP, and posting takes a code from the generator. That
// generator was restarted at 100 in SetUpTestSuite, above every seeded code. Posting also trims
// the name, derives the digits-only second phone ("+372 5123 4567" becomes "37251234567"), marks
// the client active, and adds a KLIAGENT row making agent 7 responsible.
TEST_F(TData1Test, NewClientGetsTheUsersAgentAsResponsible)
{
    DataSet &clients = *module->taKliendid();
    clients.open();
    clients.append();
    EXPECT_EQ(clients.field("KLILISAMKUUP").asDate(), QDate::currentDate());
    clients.field("KLINIMI").setText(" Uus Klient OÜ ");
    clients.field("KLITEL2").setText("+372 5123 4567");
    clients.post();
    const qint64 code = clients.field("KLIKOOD").asInt();
    EXPECT_GT(code, 100);
    EXPECT_EQ(clients.field("KLINIMI").asString(), QStringLiteral("Uus Klient OÜ"));
    EXPECT_EQ(clients.field("KLITEL2TRIM").asString(), QStringLiteral("37251234567"));
    EXPECT_EQ(clients.field("KLIENTAKTIIVNE").asString(), QStringLiteral("Y"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIAGENT where KLIKOOD = %1 and AGENTKOOD = 7 and "
                                   "AGENTVASTUTAV = 'Y'").arg(code)),
              1);
    // KLISUHTETYYP holds a number but shows and takes the text of a relation. Typing "11" stores
    // 11 and shows "Partner". A number with no relation raises DataError and leaves 11 in place.
    EXPECT_EQ(clients.field("KLISUHTETYYP").text(), QStringLiteral("Klient"));
    session.Level = 5;
    clients.edit();
    clients.field("KLISUHTETYYP").setText("11");
    EXPECT_EQ(clients.field("KLISUHTETYYP").text(), QStringLiteral("Partner"));
    // No such relation: refused, and the value stays.
    EXPECT_THROW(clients.field("KLISUHTETYYP").setText("5"), data::DataError);
    EXPECT_EQ(clients.field("KLISUHTETYYP").asInt(), 11);
    clients.cancel();
}

// At level 1 a confirmed contact takes changes to the comment and the topic. The date, the type
// and the confirmation flag are each refused with the same message and Abort, and the row still
// posts with the allowed changes.
TEST_F(TData1Test, ConfirmedContactsAtLevelOne)
{
    session.Level = 1;
    DataSet &contacts = *module->taKontaktid();
    contacts.open();
    ASSERT_TRUE(contacts.locate("KONTAKTID", 1)); // confirmed
    contacts.edit();
    contacts.field("KONTAKTKOMMENT").setText("Kommentaari võib muuta");
    // The same rule as in the contact window: the topic and products do not count in the pay and
    // may change, the date, type and agent may not.
    contacts.field("KONTAKTTEEMA").setText("Muu teema");
    ui.expectMessage("Agendil lubatud muuta kinnitatud kontaktil vaid kommentaari veergu !", "Toimunud kontaktid");
    EXPECT_THROW(contacts.field("KONTAKTKUUP").setText("01.01.2020"), data::Abort);
    ui.expectMessage("Agendil lubatud muuta kinnitatud kontaktil vaid kommentaari veergu !", "Toimunud kontaktid");
    EXPECT_THROW(contacts.field("KONTAKTLIIK").setValue(2), data::Abort);
    ui.expectMessage("Agendil lubatud muuta kinnitatud kontaktil vaid kommentaari veergu !", "Toimunud kontaktid");
    EXPECT_THROW(contacts.field("KONTAKTTOIMUS").setText("N"), data::Abort);
    contacts.post();

    // Contact 2 starts unconfirmed, so level 1 may change it freely, including setting
    // KONTAKTTOIMUS to 'Y'. Once that posts, contact 2 is a confirmed contact.
    ASSERT_TRUE(contacts.locate("KONTAKTID", 2)); // not confirmed: may be changed and confirmed
    contacts.edit();
    contacts.field("KONTAKTTEEMA").setText("Uus teema");
    contacts.field("KONTAKTTOIMUS").setText("Y");
    contacts.post();
    EXPECT_EQ(count("select count(*) from KONTAKT where KONTAKTID = 2 and KONTAKTTOIMUS = 'Y'"), 1);

    // Contact 2 was confirmed just above. Un-confirming it at level 2 passes with no queued
    // message, so the confirmed-contact rule stops below level 2.
    session.Level = 2;
    contacts.edit();
    contacts.field("KONTAKTTOIMUS").setText("N"); // level 2 may change confirmed contacts
    contacts.post();
}

// Numeric holds an integer and a scale. {2440, 2} is 24.40: divided by 1.22 it gives 20.000 at
// scale 3, and multiplied back it gives 24.40 at scale 2. 1.005 at 0% rounds up to 1.01. 1.00 with
// 30.0% tax gives 1.00 / 1.30 = 0.76923, kept as 0.769.
TEST_F(TData1Test, PricesWithAndWithoutTax)
{
    EXPECT_EQ(data::TData1::PriceWithoutTax(fb::Numeric{2440, 2}, fb::Numeric{22, 0}), (fb::Numeric{20000, 3}));
    EXPECT_EQ(data::TData1::PriceWithTax(fb::Numeric{20000, 3}, fb::Numeric{22, 0}), (fb::Numeric{2440, 2}));
    EXPECT_EQ(data::TData1::PriceWithTax(fb::Numeric{1005, 3}, fb::Numeric{0, 0}), (fb::Numeric{101, 2}));
    EXPECT_EQ(data::TData1::PriceWithoutTax(fb::Numeric{100, 2}, fb::Numeric{300, 1}), (fb::Numeric{769, 3}));

    session.Level = 3;
    DataSet &products = *module->taTooted();
    products.open();
    ASSERT_TRUE(products.locate("TOOTEID", 3));
    products.edit();
    // Typing the gross price "24,40" with a 22% rate accepts the comma as the decimal mark and
    // fills the net price, 20.000.
    products.field("TOOTEKMPROC").setText("22");
    products.field("TOOTEHINDKMGA").setText("24,40");
    EXPECT_EQ(products.field("TOOTEHINDKMTA").text(), QStringLiteral("20.000"));
    // The space in the typed net price is dropped and the value rounds to three decimals,
    // 1000.000. The gross price is recomputed as 1000.000 × 1.22 = 1220.000.
    products.field("TOOTEHINDKMTA").setText("1 000.0004");
    EXPECT_EQ(products.field("TOOTEHINDKMTA").text(), QStringLiteral("1000.000"));
    EXPECT_EQ(products.field("TOOTEHINDKMGA").text(false), QStringLiteral("1220.000"));
    // Shown with two decimals, the price without tax with three; a fraction keeps its zero.
    EXPECT_EQ(products.field("TOOTEHINDKMGA").text(), QStringLiteral("1220.00"));
    EXPECT_EQ(products.field("TOOTEHINDKMTA").text(), QStringLiteral("1000.000"));
    EXPECT_EQ(module->dataSet(QStringLiteral("taTootedL"))->field("TOOTEHINDKMGA").displayFormat(),
              QStringLiteral("0.00"));
    // A rate that is not a number counts as 0, so the gross price becomes equal to the net price,
    // 1000.000.
    products.field("TOOTEKMPROC").setText("kakskümmend"); // not a number: 0
    EXPECT_EQ(products.field("TOOTEHINDKMGA").text(false), QStringLiteral("1000.000"));
    products.post();
    EXPECT_EQ(count("select count(*) from TOOTED where TOOTEID = 3 and TOOTEHINDKMTA = 1000"), 1);
}

// Every Windows-1252 byte from 0x20 to 0xFF except 0x7F is decoded into one string. The server
// folds it through the CaseFold::Sql expression, and the result must equal CaseFold::Text applied
// on the client, so both sides fold the same way.
TEST_F(TData1Test, SAndZWithCaronMatchWithoutRegardToCaseEverywhere)
{
    // The folding here is the server's, byte for byte, for every character a workstation stores.
    QByteArray bytes;
    for (int b = 0x20; b <= 0xFF; ++b)
        if (b != 0x7F)
            bytes.append(static_cast<char>(b));
    const QString all = fb::Windows1252::decode(bytes.constData(), bytes.size());
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(QStringLiteral("select ") + data::CaseFold::Sql(QStringLiteral("cast(:T as varchar(300))")) +
                 QStringLiteral(" from RDB$DATABASE"));
        q.setParam(QStringLiteral("T"), all);
        EXPECT_EQ(q.scalar().toString(), data::CaseFold::Text(all));
    }
    // The name indexes are built on the very expression the program compares with.
    for (const auto &[index, column] :
         {std::pair{"IX_KLIENTK_KLINIMI_UP", "KLINIMI"}, std::pair{"IX_KLIKISIK_KONTAKTISIKNIMI_UP", "KONTAKTISIKNIMI"},
          std::pair{"IX_AGENTK_AGEESNIMI_UP", "AGEESNIMI"}, std::pair{"IX_AGENTK_AGPERENIMI_UP", "AGPERENIMI"}}) {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(QStringLiteral("select RDB$EXPRESSION_SOURCE from RDB$INDICES where RDB$INDEX_NAME = '%1'")
                     .arg(QLatin1String(index)));
        EXPECT_EQ(q.scalar().toString().simplified(),
                  QLatin1Char('(') + data::CaseFold::Sql(QLatin1String(column)) + QLatin1Char(')'))
            << index;
    }

    // "update or insert ... matching" keeps the test repeatable on the shared database. Row 401 is
    // deleted at the end.
    exec(QStringLiteral(
        "update or insert into KLIENTK (KLIKOOD, KLINIMI) values (401, 'Tšehhi Žurnaal') matching (KLIKOOD)"));
    // The same name typed in capitals is the same client.
    DataSet &clients = *module->taKliendid();
    clients.open();
    clients.append();
    ui.expectQuestion("Klient 'TŠEHHI ŽURNAAL' on juba olemas, tühistame ja näitame olemasolevat ?", "Kliendid",
                      Answer::No);
    EXPECT_THROW(clients.field("KLINIMI").setText("TŠEHHI ŽURNAAL"), data::Abort);
    clients.cancel();
    EXPECT_TRUE(module->ClientNameExists(QStringLiteral("tšehhi žurnaal"), QStringLiteral("Import"), false));
    EXPECT_TRUE(module->ClientNameExists(QStringLiteral("TŠEHHI ŽURNAAL"), QStringLiteral("Import"), false));
    // Folding changes only the letter case: S and Z without the caron do not match the stored name
    // with carons.
    EXPECT_FALSE(module->ClientNameExists(QStringLiteral("TSEHHI ZURNAAL"), QStringLiteral("Import"), false));
    // A filter's containing test.
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIENTK where ") +
                    data::CaseFold::Containing(QStringLiteral("KLINIMI"), QStringLiteral("TŠEHHI"))),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIENTK where ") +
                    data::CaseFold::Containing(QStringLiteral("KLINIMI"), QStringLiteral("žurn"))),
              1);
    // A name look-up typed in the other case finds the row.
    exec(QStringLiteral("update or insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI) values (401, 401, "
                        "'Šarlote Žukova') matching (KLIKISIKKOOD)"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIKISIK where ") +
                    data::CaseFold::Equals(QStringLiteral("KONTAKTISIKNIMI"), QStringLiteral("šarlote žukova"))),
              1);
    exec(QStringLiteral("delete from KLIKISIK where KLIKISIKKOOD = 401"));
    exec(QStringLiteral("delete from KLIENTK where KLIKOOD = 401"));
}

// Typing a country name looks it up among RIIK rows. An unknown name raises DataError and the
// place keeps RIIKID 1 and its name. A name in any case sets RIIKID and shows the stored spelling.
// Empty text sets RIIKID to null.
TEST_F(TData1Test, APlacesCountryIsOneOfTheCountriesOrNone)
{
    session.Level = 5;
    exec(QStringLiteral("update or insert into RIIK (RIIKID, RIIGINIMI) values (2, 'Läti') matching (RIIKID)"));
    DataSet &places = *module->dataSet(QStringLiteral("taLinnadVallad"));
    places.open();
    ASSERT_TRUE(places.locate("LINNVALDKOOD", 1));
    places.edit();
    // An unknown country is refused and the place keeps the one it has.
    EXPECT_THROW(places.field("RIIGINIMI").setText(QStringLiteral("Atlantis")), data::DataError);
    EXPECT_EQ(places.field("RIIKID").asInt(), 1);
    EXPECT_EQ(places.field("RIIGINIMI").asString(), QStringLiteral("Eesti"));
    // Any letter case finds a country, shown as it is spelt.
    places.field("RIIGINIMI").setText(QStringLiteral("läti"));
    EXPECT_EQ(places.field("RIIKID").asInt(), 2);
    EXPECT_EQ(places.field("RIIGINIMI").asString(), QStringLiteral("Läti"));
    // Nothing typed: no country.
    places.field("RIIGINIMI").setText(QString());
    EXPECT_TRUE(places.field("RIIKID").isNull());
    places.cancel();
    // Country 2 is added and removed within this test, so other tests see only the seeded country.
    exec(QStringLiteral("delete from RIIK where RIIKID = 2"));
}

// A local dataset over one KLITOODE row drives OnKoodNimiPaarSetText on its TOOTENIMI field.
// TOOTEGRID is cleared before each look-up because a group set on the row narrows the products
// searched, as the last cases show.
TEST_F(TData1Test, CodeByNameLookUp)
{
    session.Level = 5;
    DataSet row(module->IBTransaction1(), QStringLiteral("taKliTooted"));
    row.setSelectSql("select KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID, TOOTENIMI from KLITOODE where KLITOODEID = 1");
    row.setModifySql("update KLITOODE set TOOTEGRID = :TOOTEGRID, TOOTEID = :TOOTEID where KLITOODEID = :OLD_KLITOODEID");
    row.open();
    row.edit();
    row.field("TOOTEGRID").setValue(QVariant());

    // By number: that product, directly.
    module->OnKoodNimiPaarSetText(row.field("TOOTENIMI"), "2");
    EXPECT_EQ(row.field("TOOTEID").asInt(), 2);
    EXPECT_EQ(row.field("TOOTEGRID").asInt(), 1); // the product's group comes with it
    // By whole name, in any letter case.
    row.field("TOOTEGRID").setValue(QVariant());
    // The whole name matches after trimming and without regard to case, with no list shown.
    module->OnKoodNimiPaarSetText(row.field("TOOTENIMI"), " sulearvuti pro ");
    EXPECT_EQ(row.field("TOOTEID").asInt(), 1);
    // A word contained in two names: the selection list with the two.
    row.field("TOOTEGRID").setValue(QVariant());
    QStringList shown;
    ui.expectRecordSelection("Tooted", true, 0, &shown, "TOOTENIMI");
    // "arvuti" is contained in two names, so a filtered selection list opens showing the two in
    // name order. The scripted choice 0 takes the first, Lauaarvuti, code 2. The filter condition
    // ends with the typed word in upper case, and the list opens on the row's previous key, 1.
    module->OnKoodNimiPaarSetText(row.field("TOOTENIMI"), "arvuti");
    EXPECT_EQ(shown, (QStringList{"Lauaarvuti", "Sulearvuti Pro"}));
    EXPECT_EQ(row.field("TOOTEID").asInt(), 2);
    EXPECT_EQ(row.field("TOOTENIMI").asString(), QStringLiteral("Lauaarvuti"));
    EXPECT_TRUE(ui.lastRecordChoice().filterMode);
    EXPECT_TRUE(ui.lastRecordChoice().extraCondition.endsWith(QStringLiteral(" CONTAINING 'ARVUTI'")))
        << ui.lastRecordChoice().extraCondition.toStdString();
    EXPECT_EQ(ui.lastRecordChoice().filterOffCaption, QStringLiteral("&Näita kõiki"));
    EXPECT_EQ(ui.lastRecordChoice().currentKey, QStringLiteral("1")); // opened on the row's key
    // Once the choice is made, the filter used for the selection list is removed from taTootedL,
    // so all three products are listed again.
    EXPECT_EQ(module->dataSet("taTootedL")->recordCount(), 3);     // the look-up list is whole again
    // No match: the whole list is offered; cancelling leaves the row as it was.
    row.field("TOOTEGRID").setValue(QVariant());
    ui.expectRecordSelection("Tooted", false, 0, &shown, "TOOTENIMI");
    // With no match the unfiltered list of all three products is shown. The scripted selection
    // here ends in Abort, and TOOTEID keeps 2 from the look-up before.
    EXPECT_THROW(module->OnKoodNimiPaarSetText(row.field("TOOTENIMI"), "xyz"), data::Abort);
    EXPECT_EQ(shown.size(), 3);
    EXPECT_FALSE(ui.lastRecordChoice().filterMode);
    EXPECT_EQ(row.field("TOOTEID").asInt(), 2);
    // A product group set on the row restricts the look-up.
    row.field("TOOTEGRID").setValue(2);
    ui.expectRecordSelection("Tooted", false, 0, &shown, "TOOTENIMI");
    EXPECT_THROW(module->OnKoodNimiPaarSetText(row.field("TOOTENIMI"), "Lauaarvuti"), data::Abort);
    EXPECT_EQ(shown, (QStringList{"Kirjutuslaud"}));
    // Typed text cannot break the look-up statement.
    ui.expectRecordSelection("Tooted", false, 0);
    // Text holding a quote and a comment marker is handled as a plain name: it finds nothing and
    // ends in Abort like any other miss.
    EXPECT_THROW(module->OnKoodNimiPaarSetText(row.field("TOOTENIMI"), "x' or 1=1 --"), data::Abort);
    // Empty text clears the key.
    module->OnKoodNimiPaarSetText(row.field("TOOTENIMI"), "  ");
    EXPECT_TRUE(row.field("TOOTEID").isNull());
    row.cancel();
}

// With DefaultAgentFilter at level 2, SetSessionFilters narrows the listed shared datasets to
// agent 7 and leaves taTooted alone. The expected client count is read from the tables with the
// same conditions, because earlier tests may have added agent 7 clients to the shared database.
TEST_F(TData1Test, SessionFiltersShowTheAgentsActiveClients)
{
    session.Level = 2;
    session.DefaultAgentFilter = true;
    module->SetSessionFilters();
    DataSet &clients = *module->taKliendid();
    clients.open();
    // Agent 7's active clients: client 1 and those added by other tests; client 3 is not active.
    EXPECT_EQ(clients.recordCount(), count("select count(*) from KLIENTK k join KLIAGENT a on a.KLIKOOD = k.KLIKOOD "
                                           "where a.AGENTKOOD = 7 and k.KLIENTAKTIIVNE = 'Y'"));
    EXPECT_TRUE(clients.locate("KLIKOOD", 1));
    EXPECT_FALSE(clients.locate("KLIKOOD", 3));
    EXPECT_FALSE(clients.locate("KLIKOOD", 2));
    QString value;
    // The clients dataset's filter carries an AgentKood atom whose value is the session's agent
    // code.
    EXPECT_TRUE(data::FindAtom(data::FilterFor(clients), "AgentKood", &value));
    EXPECT_EQ(value, QStringLiteral("7"));
    DataSet &agents = *module->taAgendid();
    agents.open();
    EXPECT_EQ(agents.recordCount(), 1); // below level 3 only the own agent
    for (const char *name : {"taAgendid", "taAgendidOmaL", "taTanasedKliKontaktid", "taKliendid", "taKontaktid",
                             "taKliKontaktIsikudKoond"})
        EXPECT_TRUE(module->dataSet(name)->isFiltered()) << name;
    EXPECT_FALSE(module->dataSet("taTooted")->isFiltered());
    DataSet &contacts = *module->taKontaktid();
    contacts.open();
    // Both seeded contacts belong to agent 7, so the filtered contacts list holds both of them.
    EXPECT_EQ(contacts.recordCount(), 2);

    // The preset filter of a dataset that a later window creates takes effect when it registers.
    DataSet offers(module->IBTransaction1(), QStringLiteral("taPakkumised"));
    offers.setSelectSql("select * from KONTAKT\norder by KONTAKTID\n");
    data::FilterFor(offers);
    EXPECT_TRUE(offers.selectSql().contains(QStringLiteral("AgentKood=7")));
}

TEST_F(TData1Test, HolidaysAndNetworkPaths)
{
    // IsHoliday answers from the PYHAD rows: the seeded day is a holiday and the day after it is
    // not.
    EXPECT_TRUE(module->IsHoliday(QDate(2026, 2, 24)));
    EXPECT_FALSE(module->IsHoliday(QDate(2026, 2, 25)));
    // ToNetworkPath turns a relative path into an absolute one and removes ".." by resolving it,
    // so "docs/../leping.pdf" ends in "/leping.pdf".
    const QString abs = data::TData1::ToNetworkPath(QStringLiteral("docs/../leping.pdf"));
    EXPECT_TRUE(QFileInfo(abs).isAbsolute());
    EXPECT_TRUE(abs.endsWith(QStringLiteral("/leping.pdf")));
    EXPECT_FALSE(abs.contains(QStringLiteral("..")));
}

TEST_F(TData1Test, SharedFieldsTakeTypedTextByTheirRules)
{
    // Client 1 is agent 7's own: a level-2 user may change it.
    DataSet &clients = *module->taKliendid();
    clients.open();
    ASSERT_TRUE(clients.locate("KLIKOOD", 1));
    clients.edit();
    // Yes/no columns take "jah" as 'Y', and "ei" or empty text as 'N'. The date takes dashes as
    // separators. Empty text in KLIKOODLAOS stores null, not an empty string. The row-level query
    // below checks all of these together.
    clients.field("KLIBOONUS").setText("jah");
    clients.field("KLIPYSI").setText("ei");
    clients.field("KLIMPAKKUMOK").setText("");
    clients.field("KLILISAMKUUP").setText("24-02-2026");
    const QString memo = QString(60, QLatin1Char('a')) + QStringLiteral("\r\n") + QString(60, QLatin1Char('b'));
    clients.field("KLIKOMMENT").setText(memo);
    clients.field("KLIKOODLAOS").setText("");
    clients.post();
    EXPECT_EQ(count("select count(*) from KLIENTK where KLIKOOD = 1 and KLIBOONUS = 'Y' and KLIPYSI = 'N' and "
                    "KLIMPAKKUMOK = 'N' and KLILISAMKUUP = '24.02.2026' and KLIKOODLAOS is null"),
              1);
    // A grid shows the memo's short form on one line; an edit gets all of it.
    EXPECT_EQ(clients.field("KLIKOMMENT").text(true), QString(60, QLatin1Char('a')) + QStringLiteral("  ") +
                                                            QString(35, QLatin1Char('b')) + QStringLiteral("..."));
    EXPECT_EQ(clients.field("KLIKOMMENT").text(false), memo);

    DataSet &contacts = *module->taKontaktid();
    contacts.open();
    ASSERT_TRUE(contacts.locate("KONTAKTID", 2));
    contacts.edit();
    // "9.30" is read as 09:30, empty text leaves the end time empty, and "true" stores 'Y'.
    contacts.field("KONTAKTKELL").setText("9.30");
    contacts.field("KONTAKTKELLKUNI").setText("");
    contacts.field("KONTAKTTOIMUS").setText("true");
    contacts.post();
    EXPECT_EQ(contacts.field("KONTAKTKELL").value().toTime(), QTime(9, 30));
    EXPECT_TRUE(contacts.field("KONTAKTKELLKUNI").text().isEmpty());
    EXPECT_EQ(count("select count(*) from KONTAKT where KONTAKTID = 2 and KONTAKTTOIMUS = 'Y' and KONTAKTKELL = '09:30'"), 1);

    // Names that must not be empty strings store null, so the required-name check catches them.
    session.Level = 3;
    DataSet &groups = *module->dataSet("taTooteGrupid");
    groups.open();
    groups.append();
    // Empty text in a required name column is stored as null, so the required-value check in post
    // raises DataError instead of saving an empty string.
    groups.field("TOOTEGRNIMI").setText("");
    EXPECT_TRUE(groups.field("TOOTEGRNIMI").isNull());
    EXPECT_THROW(groups.post(), data::DataError);
    groups.cancel();
}

// Posting a new product group reloads the group list taTooteGrupidL, whose count grows by one.
TEST_F(TData1Test, ReferenceTablesCommitAndReloadTheirLists)
{
    session.Level = 3;
    DataSet &groups = *module->dataSet("taTooteGrupid");
    DataSet &groupList = *module->dataSet("taTooteGrupidL");
    groups.open();
    groupList.open();
    const int before = groupList.recordCount();
    groups.append();
    groups.field("TOOTEGRNIMI").setText("Kontoritarbed");
    groups.post();
    EXPECT_EQ(groupList.recordCount(), before + 1);
    // Further properties follow their group and take its code.
    DataSet &specs = *module->dataSet("taTooteLisa");
    specs.open();
    EXPECT_EQ(specs.recordCount(), 0);
    specs.append();
    specs.field("TOOTELISANIMI").setText("A4");
    specs.post();
    EXPECT_EQ(specs.field("TOOTEGRID").asInt(), groups.field("TOOTEGRID").asInt());
    ASSERT_TRUE(groups.locate("TOOTEGRID", 1));
    EXPECT_EQ(specs.recordCount(), 0);

    // Classifiers, positions, parameters and the own company are edited and committed too.
    for (const char *name : {"taKlassif1Gr", "taKlassif1", "taAmetid", "taParameetrid", "taOmaFirma", "taRiigid"})
        EXPECT_NO_THROW(module->dataSet(name)->open()) << name;
    DataSet &positions = *module->dataSet("taAmetid");
    positions.append();
    positions.field("AMET").setText("Juhataja");
    positions.post();
    DataSet &company = *module->dataSet("taOmaFirma");
    company.append();
    company.field("FIRNIMI").setText("Lumora OÜ");
    company.post();
    EXPECT_EQ(count("select count(*) from KAMETID where AMET = 'Juhataja'"), 1);
    EXPECT_EQ(count("select count(*) from OMAFIRMA"), 1);

    // An agent's history is changed at level 3 only.
    DataSet &agents = *module->taAgendid();
    agents.open();
    ASSERT_TRUE(agents.locate("AGENTKOOD", 7));
    DataSet &salary = *module->dataSet("taAgPohiPalk");
    salary.open();
    session.Level = 2;
    ui.expectMessage("Kasutajanivoo liiga madal !", "Lumora-Contact");
    EXPECT_THROW(salary.append(), data::Abort);
    session.Level = 3;
    salary.append();
    salary.field("PALGUSKUUP").setText("01.01.2026");
    salary.field("POHIPALK").setText("1500");
    salary.post();
    EXPECT_EQ(count("select count(*) from AGPPALK where AGENTKOOD = 7 and PALGUSKUUP = '01.01.2026'"), 1);

    // Parameters through the main data module.
    EXPECT_EQ(module->GetParameter("SMTPServerHost", "puudub"), QStringLiteral("puudub"));
    module->SetParameter("SMTPServerHost", "smtp.example.ee");
    EXPECT_EQ(module->GetParameter("SMTPServerHost"), QStringLiteral("smtp.example.ee"));
}

TEST_F(TData1Test, ClientDetailsFollowTheClientAndItsRules)
{
    // Client 1 gets the legal form AS for this test only. It is set back to null at the end, so
    // other tests read the seeded row.
    exec("update KLIENTK set KLIOMVORM = 'AS' where KLIKOOD = 1");
    DataSet &clients = *module->taKliendid();
    clients.open();
    ASSERT_TRUE(clients.locate("KLIKOOD", 1));
    DataSet &classifiers = *module->dataSet("taKlassif1Kli");
    DataSet &documents = *module->dataSet("taKliendiDokum");
    DataSet &agents = *module->dataSet("taKliendiAgendid");
    DataSet &products = *module->dataSet("taTootedKliendil");
    // The four detail datasets follow the clients list on client 1: one KLIAGENT row and one
    // KLITOODE row, whose product name is joined in.
    for (DataSet *d : {&classifiers, &documents, &agents, &products})
        d->open();
    EXPECT_EQ(agents.recordCount(), 1);
    EXPECT_EQ(products.recordCount(), 1);
    EXPECT_EQ(products.field("TOOTENIMI").asString(), QStringLiteral("Kirjutuslaud"));

    classifiers.append();
    // The classifier row is filled through the code-by-name look-up. The group is found by its
    // name in another case, then the classifier by its name, and both codes are stored with client
    // 1.
    module->OnKoodNimiPaarSetText(classifiers.field("KL1GRNIMI"), "suurus");
    module->OnKoodNimiPaarSetText(classifiers.field("KL1NIMI"), "Suur");
    classifiers.post();
    EXPECT_EQ(classifiers.field("KL1NIMI").asString(), QStringLiteral("Suur"));
    EXPECT_EQ(count("select count(*) from KL1KLI where KLIKOOD = 1 and KL1GRID = 1 and KL1ID = 1"), 1);

    documents.append();
    // A new document's path is made absolute on post, its type is set to "file", and its client
    // code comes from the current client.
    documents.field("KLIDOKFILENAME").setText("lepingud/../leping.pdf");
    documents.post();
    EXPECT_TRUE(QFileInfo(documents.field("KLIDOKFILENAME").asString()).isAbsolute());
    EXPECT_EQ(documents.field("KLIDOKTYYP").asString(), QStringLiteral("file"));
    EXPECT_EQ(documents.field("KLIKOOD").asInt(), 1);

    // Another agent's client: its details are as closed to a level-2 user as the client itself.
    ASSERT_TRUE(clients.locate("KLIKOOD", 2));
    EXPECT_EQ(classifiers.recordCount(), 0);
    ui.expectMessage("Agendil lubatud muuta vaid oma kliente !", "Kliendid");
    EXPECT_THROW(documents.append(), data::Abort);
    ui.expectMessage("Agendil lubatud muuta vaid oma kliente !", "Kliendid");
    EXPECT_THROW(agents.append(), data::Abort);

    // Contacts show the client with its legal form.
    DataSet &contacts = *module->taKontaktid();
    contacts.open();
    ASSERT_TRUE(contacts.locate("KONTAKTID", 1));
    // A contact shows its client's name followed by the client's legal form.
    EXPECT_EQ(contacts.field("KLIENDINIMI").asString(), QStringLiteral("Balti Puit AS"));
    exec("update KLIENTK set KLIOMVORM = null where KLIKOOD = 1");
}

// AttachClientRules and AttachContactPersonRules give a separately built card and its detail the
// same rules as the module's shared client datasets. The ownership check uses the card's client,
// 2, owned by agent 3.
TEST_F(TData1Test, ClientRulesServeAnyDatasetOverClients)
{
    // A client card's own datasets: one client and its contact persons.
    DataSet card(module->IBTransaction1(), QStringLiteral("taKliendid"));
    card.setSelectSql("select KLIENTK.* from KLIENTK where KLIKOOD = :KLIKOOD");
    card.setParam("KLIKOOD", 2);
    card.setRefreshSql("select * from KLIENTK where KLIKOOD = :KLIKOOD");
    card.setInsertSql("insert into KLIENTK (KLIKOOD, KLINIMI, KLILISAMKUUP, KLITEL, KLITELTRIM) "
                      "values (:KLIKOOD, :KLINIMI, :KLILISAMKUUP, :KLITEL, :KLITELTRIM)");
    card.setModifySql("update KLIENTK set KLINIMI = :KLINIMI, KLITEL = :KLITEL, KLITELTRIM = :KLITELTRIM "
                      "where KLIKOOD = :OLD_KLIKOOD");
    card.setDeleteSql("delete from KLIENTK where KLIKOOD = :OLD_KLIKOOD");
    module->AttachClientRules(card);
    data::DataSource cardSource(&card);
    DataSet persons(module->IBTransaction1(), QStringLiteral("taKliKontaktIsikud"));
    persons.setSelectSql("select * from KLIKISIK where KLIKOOD = :KLIKOOD");
    persons.setInsertSql("insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, KONTAKTISIKTEL, KISIKTELTRIM) "
                         "values (:KLIKISIKKOOD, :KLIKOOD, :KONTAKTISIKNIMI, :KONTAKTISIKTEL, :KISIKTELTRIM)");
    persons.setGenerator("KLIKISIKKOOD", "KLIKISIK_KLIKISIKKOOD_GEN");
    persons.setMasterSource(&cardSource);
    module->AttachContactPersonRules(persons);
    card.open();
    persons.open();

    session.Level = 2;
    ui.expectMessage("Agendil lubatud muuta vaid oma kliente !", "Kliendid");
    EXPECT_THROW(card.edit(), data::Abort);
    ui.expectMessage("Agendil lubatud muuta vaid oma kliente !", "Kliendid");
    EXPECT_THROW(persons.append(), data::Abort);
    session.Level = 3;
    // The module's own client list stands elsewhere: the card's client is the one that counts.
    module->taKliendid()->open();
    ASSERT_TRUE(module->taKliendid()->locate("KLIKOOD", 1));
    persons.append();
    persons.field("KONTAKTISIKNIMI").setText("Jüri Kask");
    // The phone's digits are kept and a leading zero dropped: "0 5123-456" gives "05123456", then
    // "5123456".
    persons.field("KONTAKTISIKTEL").setText("0 5123-456");
    persons.post();
    EXPECT_EQ(count("select count(*) from KLIKISIK where KLIKOOD = 2 and KONTAKTISIKNIMI = 'Jüri Kask' and "
                    "KISIKTELTRIM = '5123456'"),
              1);

    // A new client through the card: its code is known to the rules after the post, and the user's
    // agent becomes responsible for it.
    int pendingAfterPost = -1;
    // The handler is put at the front of afterPost, so it reads PendingNewClientCode before the
    // handlers the rules attached. Those run later, and by the end the pending code is back to 0.
    card.afterPost.insert(card.afterPost.begin(), [&](DataSet &) { pendingAfterPost = module->PendingNewClientCode(); });
    card.append();
    // The card's new client runs the same duplicate-name question as the shared clients list.
    ui.expectQuestion("Klient 'tartu kivi' on juba olemas, tühistame ja näitame olemasolevat ?", "Kliendid", Answer::No);
    EXPECT_THROW(card.field("KLINIMI").setText("tartu kivi"), data::Abort);
    card.field("KLINIMI").setText("Kaardi Klient");
    card.field("KLITEL").setText("+372 600 0000");
    card.post();
    const qint64 code = card.field("KLIKOOD").asInt();
    EXPECT_EQ(pendingAfterPost, code);
    EXPECT_EQ(module->PendingNewClientCode(), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIAGENT where KLIKOOD = %1 and AGENTKOOD = 7 and "
                                   "AGENTVASTUTAV = 'Y'").arg(code)),
              1);
    // "+372 600 0000" gives "3726000000": a number that does not start with zero keeps all its
    // digits.
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIENTK where KLIKOOD = %1 and KLITELTRIM = '3726000000'").arg(code)), 1);
}

// The legal form key is text, so "5" is kept as an abbreviation instead of being read as a row
// number. "as" finds the stored key and is stored as "AS".
TEST_F(TData1Test, LegalFormsAreLookedUpByTheirTextKey)
{
    session.Level = 5;
    DataSet &clients = *module->taKliendid();
    clients.open();
    ASSERT_TRUE(clients.locate("KLIKOOD", 2));
    clients.edit();
    // "5" is a legal form's abbreviation, not a row number.
    clients.field("KLIOMVORM").setText("5");
    EXPECT_EQ(clients.field("KLIOMVORM").asString(), QStringLiteral("5"));
    clients.field("KLIOMVORM").setText("as");
    EXPECT_EQ(clients.field("KLIOMVORM").asString(), QStringLiteral("AS"));
    clients.cancel();
}

TEST_F(TData1Test, TranslatedTextsFollowTheLanguage)
{
    // JahText and the other translated texts are read at each access, so they follow the
    // translations loaded at that moment. "Ei" has no entry and stays as written.
    EXPECT_EQ(module->JahText, QStringLiteral("Jah"));
    SetMessageTranslations({{QStringLiteral("Jah"), QStringLiteral("Yes")},
                            {QStringLiteral("&Näita kõiki"), QStringLiteral("&Show all")},
                            {QStringLiteral("Kalender"), QStringLiteral("Calendar")}});
    // The guard clears the translations when the test leaves by any path, including a failed
    // assertion, so later tests see untranslated texts.
    const auto restore = qScopeGuard([] { SetMessageTranslations({}); });
    EXPECT_EQ(module->JahText, QStringLiteral("Yes"));
    EXPECT_EQ(module->EiText, QStringLiteral("Ei"));
    EXPECT_EQ(module->KalenderText, QStringLiteral("Calendar"));

    session.Level = 5;
    DataSet row(module->IBTransaction1(), QStringLiteral("taKliTooted"));
    row.setSelectSql("select KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID, TOOTENIMI from KLITOODE where KLITOODEID = 1");
    row.setModifySql("update KLITOODE set TOOTEGRID = :TOOTEGRID, TOOTEID = :TOOTEID where KLITOODEID = :OLD_KLITOODEID");
    row.open();
    row.edit();
    row.field("TOOTEGRID").setValue(QVariant());
    // The caption of the selection list's show-all button is translated too, here to "&Show all".
    ui.expectRecordSelection("Tooted", true, 0);
    module->OnKoodNimiPaarSetText(row.field("TOOTENIMI"), "arvuti");
    EXPECT_EQ(ui.lastRecordChoice().filterOffCaption, QStringLiteral("&Show all"));
    row.cancel();

    // The dataset layer's own refusals speak the language too.
    SetMessageTranslations({{QStringLiteral("Field '%1' must have a value"), QStringLiteral("Value of '%1' is required")}});
    DataSet &groups = *module->dataSet("taTooteGrupid");
    groups.open();
    groups.append();
    try {
        groups.post();
        ADD_FAILURE() << "a group without a name was posted";
    } catch (const data::DataError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Value of 'TooteGrupp' is required"));
    }
    groups.cancel();

    SetMessageTranslations({});
    EXPECT_EQ(module->JahText, QStringLiteral("Jah"));
}

TEST_F(TData1Test, PhoneSearchIsRebuiltOverEveryClientAndPersonOnce)
{
    // Client 301 and person 301 hold trims that do not match their phones. Client 301 is inactive
    // and not agent 7's, so the session filter would hide it from the shared list.
    exec("update or insert into KLIENTK (KLIKOOD, KLINIMI, KLITEL, KLITELTRIM, KLITEL2, KLITEL2TRIM, KLIENTAKTIIVNE) "
         "values (301, 'Vale Number', '0-512', '999', null, '1', 'N') matching (KLIKOOD)");
    exec("update or insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, KONTAKTISIKTEL, KISIKTELTRIM, "
         "KISIKTEL2TRIM) values (301, 2, 'Jaan Vale', '+372 (0)5 12', null, null) matching (KLIKISIKKOOD)");
    // The session's filters narrow the shared client list; the rebuild is not narrowed by them.
    session.DefaultAgentFilter = true;
    module->SetSessionFilters();
    int lastDone = 0, lastTotal = -1;
    // The progress callback gets done and total counts, and its last call reports all done.
    const int written = module->RebuildPhoneSearch([&](int done, int total) {
        lastDone = done;
        lastTotal = total;
    });
    EXPECT_GE(written, 2);
    EXPECT_EQ(lastDone, lastTotal);
    // The rebuild gives "0-512" the trim "512", and the client's missing second phone a null trim.
    // The person's "+372 (0)5 12" becomes "3720512", and its missing second phone an empty trim.
    EXPECT_EQ(count("select count(*) from KLIENTK where KLIKOOD = 301 and KLITELTRIM = '512' and KLITEL2TRIM is null"), 1);
    EXPECT_EQ(count("select count(*) from KLIKISIK where KLIKISIKKOOD = 301 and KISIKTELTRIM = '3720512' and "
                    "KISIKTEL2TRIM = ''"),
              1);
    EXPECT_EQ(count("select count(*) from KLIENTK where KLITEL is null and KLITELTRIM is not null"), 0);
    // Nothing left to change: a second run writes nothing.
    EXPECT_EQ(module->RebuildPhoneSearch(), 0);
}

TEST_F(TData1Test, APhoneSearchRebuildThatFailsPartWayLeavesNothingLocked)
{
    // Client 302's trim is wrong and is written before the person rows. The person 302 row is held
    // by another connection's uncommitted update, so the rebuild fails on it.
    exec("update or insert into KLIENTK (KLIKOOD, KLINIMI, KLITEL, KLITELTRIM, KLIENTAKTIIVNE) "
         "values (302, 'Lukus Number', '0-513', '999', 'N') matching (KLIKOOD)");
    exec("update or insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, KONTAKTISIKTEL, KISIKTELTRIM) "
         "values (302, 2, 'Juta Lukus', '5 13', '1') matching (KLIKISIKKOOD)");
    // Another workstation is changing the person and has not committed.
    fb::Attachment other = s_db->connect();
    fb::Transaction otherTr(other);
    otherTr.start();
    other.executeImmediate(otherTr, "update KLIKISIK set KONTAKTISIKNIMI = 'Juta Muudab' where KLIKISIKKOOD = 302");
    try {
        module->RebuildPhoneSearch();
        ADD_FAILURE() << "the rebuild went over a row another user holds";
    } catch (const data::DataError &e) {
        // On failure the rebuild raises DataError whose message starts with a fixed line followed
        // by a line break.
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Telefoninumbrite otsingutabeli korrastamine katkes, midagi ei muudetud:\n")))
            << e.message().toStdString();
    }
    // The client row written before the failure is neither kept half-done nor held: a third user
    // changes it at once.
    fb::Attachment third = s_db->connect();
    fb::Transaction thirdTr(third);
    thirdTr.start();
    // The client row written before the failure is not left locked: a third connection updates it
    // at once. Its trim is still '999', so the rebuild's change was undone.
    EXPECT_NO_THROW(third.executeImmediate(thirdTr, "update KLIENTK set KLIKOMMENT = 'vaba' where KLIKOOD = 302"));
    thirdTr.rollback();
    EXPECT_EQ(count("select count(*) from KLIENTK where KLIKOOD = 302 and KLITELTRIM = '999'"), 1);
    otherTr.rollback();
    // Once the other user is done, the rebuild goes through.
    EXPECT_GE(module->RebuildPhoneSearch(), 2);
    EXPECT_EQ(count("select count(*) from KLIKISIK where KLIKISIKKOOD = 302 and KISIKTELTRIM = '513'"), 1);
}

TEST_F(TData1Test, DiallingGoesThroughTheOutsideLineAndTheUsersDialler)
{
    // A number of only spaces is refused with DataError before anything is dialled.
    try {
        module->DialNumber("  ", "Mari");
        ADD_FAILURE() << "an empty number was dialled";
    } catch (const data::DataError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Telefoninumber väärtustamata !"));
    }
    // The outside-line prefix comes from a stored parameter. It is reset to empty at the end
    // because the database is shared by later tests.
    module->SetParameter("DialerOutsideLineAccess", "0");
    // The number as stored, with whatever it holds: the dialler takes it as one argument.
    module->DialNumber("5 12; rm -rf ~", "Mari Tamm");
    ASSERT_EQ(ui.dialled().size(), 1);
    EXPECT_EQ(ui.dialled().first(), qMakePair(QStringLiteral("05 12; rm -rf ~"), QStringLiteral("Mari Tamm")));
    module->SetParameter("DialerOutsideLineAccess", "");
}

} // namespace

namespace {

// The captions of the shared datasets' fields follow the language, also for fields made when a
// dataset opens, and come back as the program wrote them; a caption the program set itself stays.
TEST_F(TData1Test, FieldCaptionsFollowTheLanguage)
{
    // Field labels are translated by keys of the form "TData1." plus the dataset name and field
    // name plus ".DisplayLabel". The change shows on an open dataset at once and survives a reopen
    // that makes the fields again. Clearing the translations brings back the label the program
    // wrote, while a label set through setDisplayLabel stays.
    data::DataSet &clients = *module->taKliendid();
    clients.open();
    const QString name = clients.field(QStringLiteral("KLINIMI")).displayLabel();
    const QString address = clients.field(QStringLiteral("KLIAADRESS")).displayLabel();
    SetTextTranslations({{QStringLiteral("TData1.taKliendidKLINIMI.DisplayLabel"), QStringLiteral("Name")}});
    SetMessageTranslations({{QStringLiteral("Jah"), QStringLiteral("Yes")}});
    EXPECT_EQ(clients.field(QStringLiteral("KLINIMI")).displayLabel(), QStringLiteral("Name"));
    EXPECT_EQ(module->JahText, QStringLiteral("Yes"));
    clients.field(QStringLiteral("KLIAADRESS")).setDisplayLabel(QStringLiteral("Tänav"));
    clients.reopen();
    EXPECT_EQ(clients.field(QStringLiteral("KLINIMI")).displayLabel(), QStringLiteral("Name"));
    SetTextTranslations({});
    SetMessageTranslations({});
    EXPECT_EQ(clients.field(QStringLiteral("KLINIMI")).displayLabel(), name);
    EXPECT_EQ(clients.field(QStringLiteral("KLIAADRESS")).displayLabel(), QStringLiteral("Tänav"));
    EXPECT_NE(address, QStringLiteral("Tänav"));
    // A dataset first opened while a language is loaded.
    data::DataSet &products = *module->taTooted();
    SetTextTranslations({{QStringLiteral("TData1.taTootedTOOTENIMI.DisplayLabel"), QStringLiteral("Product")}});
    SetMessageTranslations({{QStringLiteral("Jah"), QStringLiteral("Yes")}});
    products.open();
    EXPECT_EQ(products.field(QStringLiteral("TOOTENIMI")).displayLabel(), QStringLiteral("Product"));
    SetTextTranslations({});
    SetMessageTranslations({});
}

} // namespace
