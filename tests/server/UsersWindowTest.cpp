// The users window on the private server: the rules between a user's row and the account and role
// that let the user in, driven through the window's own controls with the scripted user interface.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "QtPrinters.h"
#include "ScriptedUserInterface.h"
#include "TestServer.h"
#include "app/TfKasutajad.h"
#include "app/TfMain.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "data/Session.h"
#include "data/SessionLogIn.h"
#include "data/TData1.h"
#include "data/TdmKasutajad.h"
#include "data/TdmUsersAdmin1.h"
#include "fb/FbError.h"
#include "fb/Services.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "ui/TDBEdit.h"
#include "ui/TDBGrid.h"
#include "ui/THDBNavigator.h"

namespace {

// Set as the application display name before each test; the own-row refusal is expected under this
// caption, while the window's other messages are expected under their own captions.
const QString kMainCaption = QStringLiteral("Velkora1 kasutajate test");

// Credentials prompt handed to TdmUsersAdmin1. It records the caption of each request and fills in
// SYSDBA and the server password. The tests check that captions stays empty to show that no
// administrator credentials were asked for.
struct AdminPrompt : CredentialsPrompt
{
    QStringList captions;
    // Returned as the prompt's result. No shown test changes it from true.
    bool answer = true;
    bool askCredentials(const QString &caption, QString &user, QString &password) override
    {
        captions << caption;
        user = QStringLiteral("SYSDBA");
        password = TestServer::sysdbaPassword();
        return answer;
    }
};

// Opens a new service attachment as SYSDBA on every call, so accounts(), addAccount() and
// dropAccount() each see the server's current user list.
fb::Services sysdbaServices()
{
    return fb::Services::attach(TestServer::server(), "SYSDBA", TestServer::sysdbaPassword());
}

class UsersWindowTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite, and every test shares this database. KT_CHIEF is dropped
    // before it is added, so addAccount starts with no account of that name on the server. Its row
    // has level 5 and agent 1, for the non-administrator test.
    static void SetUpTestSuite()
    {
        s_database = TestServer::createDatabase(QStringLiteral("userswindow.fdb"));
        sql({"insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (1, 'Mari', 'Tamm')",
             "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (2, 'Jaan', 'Saar')",
             "insert into PROJEKT (PROJID, PROJNIMI, PROJAKTIIVNE) values (1, 'Kevadkampaania', 'Y')"});
        // The level-5 user who is no administrator of the database.
        dropAccount(QStringLiteral("KT_CHIEF"));
        addAccount(QStringLiteral("KT_CHIEF"), QStringLiteral("chiefpw"), true);
        sql({"insert into USERSK (KASKOOD, KASNIMI, KASPERE, NIVOO, AGENTKOOD) values ('KT_CHIEF', 'Juhan', 'Juht', 5, "
             "1)"});
    }
    // Only the account is dropped; the KT_CHIEF row stays in the suite's database.
    static void TearDownTestSuite() { dropAccount(QStringLiteral("KT_CHIEF")); }

    // Reset before each test, so messages expected under kMainCaption match what the window
    // reports.
    void SetUp() override { QApplication::setApplicationDisplayName(kMainCaption); }
    // CancelAll discards any edit the test left open, so the window is destroyed without a pending
    // post. The window goes first because openAs gave it pointers into module and admin. Each
    // cleanup name then loses its account, its grant and its row. UPPER makes the match ignore
    // case: a row typed as 'kt_new1' is removed by the remembered name KT_NEW1.
    void TearDown() override
    {
        // Null when a test stopped before openAs, for example the screenshot test without its
        // folder.
        if (window) {
            window->CancelAll();
            window.reset();
        }
        main.reset();
        admin.reset();
        module.reset();
        for (const QString &name : m_cleanup) {
            dropAccount(name);
            sql({QStringLiteral("delete from USERSK where UPPER(KASKOOD) = '%1'").arg(name)});
        }
    }

    // Opens the users window as the given user of the test database.
    void openAs(const QString &user, const QString &password, bool admin_, int level = 5)
    {
        // The session is filled before TData1 is built from it. IsDbAdmin and Level decide what
        // the window later permits: the level-5 test passes false here and gets refusals. The
        // connection asks for the VELKORA1USERS role, like the users being tested.
        session.IsDbAdmin = admin_;
        session.Level = level;
        session.UserCode = user;
        module = std::make_unique<data::TData1>(&ui, nullptr, &session);
        module->Database1Params().database = s_database;
        module->Database1Params().user = user;
        module->Database1Params().password = password;
        module->Database1Params().role = QStringLiteral("VELKORA1USERS");
        module->Connect();
        main = std::make_unique<TfMain>(module.get(), &session, &ui);
        // The module was built with no main window, so it gets one here, after TfMain exists.
        module->setMainServices(main.get());
        // The admin module receives the prompt and calls it when it needs SYSDBA credentials.
        admin = std::make_unique<TdmUsersAdmin1>(*module, session, &ui, &prompt);
        window = std::make_unique<TfKasutajad>(WindowContext{module.get(), &ui}, admin.get());
        window->resize(760, 520);
        window->show();
        // Lets the shown window lay itself out before the test drives its controls.
        QApplication::processEvents();
    }
    void openAsAdministrator() { openAs(QStringLiteral("SYSDBA"), TestServer::sysdbaPassword(), true); }

    // The window's own user dataset; field reads and locate act on its current row.
    data::DataSet &users() const { return window->module()->taKasutajad(); }
    bool locate(const QString &code) { return users().locate(QStringLiteral("KASKOOD"), code); }
    // AKTIIVNE holds Y or N. The tests check the label or grid text for the same row separately.
    QString activeFlag() const { return users().field(QStringLiteral("AKTIIVNE")).asString(); }
    // Returns the navigator's result, which is false when the window refuses the action, such as a
    // refused Post or Delete.
    bool click(int button) { return window->HDBNavigator0()->click(button); }
    // Types into the code edit as a person does, and leaves it.
    bool typeCode(const QString &code)
    {
        TDBEdit *edit = window->edKasutajaTunnus();
        if (!edit->link().edit())
            return false;
        return edit->link().setText(code);
    }

    // A row (and the names to remove afterwards).
    void addRow(const QString &code, int level, const QString &agent = QStringLiteral("1"))
    {
        // Registered before the insert, so TearDown removes the row even when a later assertion
        // fails. The agent goes into the SQL unquoted, as a number; the default agent 1 exists
        // from the suite setup.
        m_cleanup << code;
        sql({QStringLiteral("insert into USERSK (KASKOOD, KASNIMI, KASPERE, NIVOO, AGENTKOOD) values ('%1', 'Eesnimi', "
                            "'Perenimi', %2, %3)")
                 .arg(code)
                 .arg(level)
                 .arg(agent)});
    }
    // For codes the window itself creates or renames to, which no addRow registered.
    void remember(const QString &name) { m_cleanup << name; }

    // Each call uses its own SYSDBA attachment and one transaction, so all the statements commit
    // together or none does. The inner block destroys the transaction before the detach.
    static void sql(const QStringList &statements)
    {
        fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(s_database));
        {
            fb::Transaction tr(att);
            tr.start();
            for (const QString &s : statements)
                att.executeImmediate(tr, s);
            tr.commit();
        }
        att.detach();
    }
    // Returns the first column of every fetched row, trimmed of padding so it compares equal to
    // plain codes. The caller's ORDER BY makes the list comparable with EXPECT_EQ.
    static QStringList column(const QString &select)
    {
        fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(s_database));
        QStringList values;
        {
            fb::Transaction tr(att);
            fb::Statement st(tr, select);
            st.execute();
            while (st.fetch())
                values << st.getString(0).trimmed();
        }
        att.detach();
        return values;
    }
    // Privilege 'M' rows are memberships of the role, so this lists every user holding a grant of
    // VELKORA1USERS, whether or not an account exists.
    static QStringList roleHolders()
    {
        return column(QStringLiteral("select trim(RDB$USER) from RDB$USER_PRIVILEGES where RDB$RELATION_NAME = "
                                     "'VELKORA1USERS' and RDB$PRIVILEGE = 'M' order by 1"));
    }
    static QStringList rows() { return column(QStringLiteral("select KASKOOD from USERSK order by 1")); }
    // Names are upper-cased, so checks written in upper case hold however the server reports them.
    static QStringList accounts()
    {
        QStringList names;
        for (const fb::UserAccount &u : sysdbaServices().users())
            names << u.name.toUpper();
        return names;
    }
    // The account is created with its other fields empty and the flag false. The grant is a
    // separate statement, so a test can create an account without one.
    static void addAccount(const QString &name, const QString &password, bool grant)
    {
        sysdbaServices().addUser(fb::UserAccount{name, {}, {}, {}, false}, password);
        if (grant)
            sql({QStringLiteral("GRANT VELKORA1USERS TO %1").arg(name)});
    }
    // An account that is not there is ignored. The revoke runs either way, so a grant made without
    // an account, as in the KT_GONE and KT_DEL4 tests, is also removed.
    static void dropAccount(const QString &name)
    {
        try {
            sysdbaServices().deleteUser(name);
        } catch (const fb::FbError &) {
            // not there
        }
        sql({QStringLiteral("REVOKE VELKORA1USERS FROM %1").arg(name)});
    }
    // Copies the SYSDBA parameters for the server and database path and swaps in the user's name
    // and password with the role. It counts as success only if the attach works and the count over
    // USERSK returns a row. Any FbError, such as a wrong password, gives false.
    static bool canConnect(const QString &user, const QString &password)
    {
        fb::ConnectParams p = TestServer::sysdba(s_database);
        p.user = user;
        p.password = password;
        p.role = QStringLiteral("VELKORA1USERS");
        try {
            fb::Attachment att = fb::Attachment::attach(p);
            fb::Transaction tr(att);
            fb::Statement st(tr, "select count(*) from USERSK");
            st.execute();
            const bool ok = st.fetch();
            return ok;
        } catch (const fb::FbError &) {
            return false;
        }
    }

    // Set once by SetUpTestSuite and used by every static helper.
    static QString s_database;
    // ui, prompt and session are declared before the owning pointers, so they are destroyed after
    // the objects that point to them.
    ScriptedUserInterface ui;
    AdminPrompt prompt;
    data::Session session;
    std::unique_ptr<data::TData1> module;
    std::unique_ptr<TfMain> main;
    std::unique_ptr<TdmUsersAdmin1> admin;
    std::unique_ptr<TfKasutajad> window;
    // Codes for TearDown to remove from the server and from USERSK.
    QStringList m_cleanup;
};
QString UsersWindowTest::s_database;

// At levels 2 and 3 a row without an agent is refused on Post, under the first name as caption.
// The row stays in edit and nothing reaches USERSK. At level 4 it saves, and answering No to
// activation leaves the row with flag N and no account.
TEST_F(UsersWindowTest, LowLevelWithoutAgentIsRefusedLevelFourIsSaved)
{
    remember(QStringLiteral("KT_LEV2"));
    openAsAdministrator();
    ASSERT_TRUE(click(THDBNavigator::Insert));
    ASSERT_TRUE(typeCode(QStringLiteral("KT_LEV2")));
    users().field(QStringLiteral("KASNIMI")).setText(QStringLiteral("Mari"));
    users().field(QStringLiteral("NIVOO")).setText(QStringLiteral("2"));
    // The scripted interface is given the expected message before the click that raises it.
    // allSeen at the end confirms every queued item was used.
    ui.expectMessage(QStringLiteral("Viga: Agent määramata !"), QStringLiteral("Mari"));
    EXPECT_FALSE(click(THDBNavigator::Post));
    EXPECT_TRUE(users().isEditing());
    EXPECT_FALSE(rows().contains(QStringLiteral("KT_LEV2")));
    // Level 3 still needs one.
    users().field(QStringLiteral("NIVOO")).setText(QStringLiteral("3"));
    ui.expectMessage(QStringLiteral("Viga: Agent määramata !"), QStringLiteral("Mari"));
    EXPECT_FALSE(click(THDBNavigator::Post));

    users().field(QStringLiteral("NIVOO")).setText(QStringLiteral("4"));
    ui.expectQuestion(QStringLiteral("Aktiveerime kasutaja 'KT_LEV2' ?"), QStringLiteral("Kinnita"),
                      data::UserInterface::Answer::No);
    EXPECT_TRUE(click(THDBNavigator::Post));
    EXPECT_FALSE(users().isEditing());
    EXPECT_TRUE(rows().contains(QStringLiteral("KT_LEV2")));
    EXPECT_FALSE(accounts().contains(QStringLiteral("KT_LEV2")));
    EXPECT_EQ(activeFlag(), QStringLiteral("N"));
    EXPECT_EQ(window->lbAktiivne()->text(), QStringLiteral("Ei"));
    EXPECT_TRUE(ui.allSeen());
}

TEST_F(UsersWindowTest, AdministratorActivatesAfterSavingWithAHiddenPassword)
{
    remember(QStringLiteral("KT_NEW1"));
    openAsAdministrator();
    ASSERT_TRUE(click(THDBNavigator::Insert));
    // Typed in lower case. The question and the password caption repeat the code as typed, while
    // the server lists the account in upper case.
    ASSERT_TRUE(typeCode(QStringLiteral("kt_new1")));
    users().field(QStringLiteral("KASNIMI")).setText(QStringLiteral("Uus"));
    users().field(QStringLiteral("NIVOO")).setText(QStringLiteral("4"));
    ui.expectQuestion(QStringLiteral("Aktiveerime kasutaja 'kt_new1' ?"), QStringLiteral("Kinnita"),
                      data::UserInterface::Answer::Yes);
    // true means the password dialog is accepted with 'uus1pw'. The false at the second insert
    // below means it is cancelled.
    ui.expectPassword(QStringLiteral("Kasutaja aktiveerimine"),
                      QStringLiteral("Sisestage uue kasutaja 'kt_new1' jaoks parool"), true, QStringLiteral("uus1pw"));
    EXPECT_TRUE(click(THDBNavigator::Post));
    EXPECT_TRUE(accounts().contains(QStringLiteral("KT_NEW1")));
    EXPECT_TRUE(roleHolders().contains(QStringLiteral("KT_NEW1")));
    EXPECT_TRUE(canConnect(QStringLiteral("KT_NEW1"), QStringLiteral("uus1pw")));
    // Located by the code as typed, since the row keeps that case.
    ASSERT_TRUE(locate(QStringLiteral("kt_new1")));
    EXPECT_EQ(activeFlag(), QStringLiteral("Y"));
    EXPECT_EQ(window->lbAktiivne()->text(), QStringLiteral("Jah"));
    EXPECT_TRUE(window->cbKasutajaTunnus()->findText(QStringLiteral("KT_NEW1")) >= 0);

    // The check connects with the typed password.
    ui.expectPassword(QStringLiteral("Kasutaja kontroll"), QStringLiteral("Sisestage kasutaja 'kt_new1' parool"), true,
                      QStringLiteral("uus1pw"));
    // The check asks for a password and connects with it. Both results are '+' with the right
    // password and both '-' with the wrong one.
    ui.expectMessage(QStringLiteral("Server: +\r\nVelkora1: +"), QStringLiteral("Kasutaja kontroll"));
    window->bKontrolli()->click();
    ui.expectPassword(QStringLiteral("Kasutaja kontroll"), QStringLiteral("Sisestage kasutaja 'kt_new1' parool"), true,
                      QStringLiteral("vale"));
    ui.expectMessage(QStringLiteral("Server: -\r\nVelkora1: -"), QStringLiteral("Kasutaja kontroll"));
    window->bKontrolli()->click();
    // Cancelling the password of a new account creates nothing.
    ASSERT_TRUE(click(THDBNavigator::Insert));
    remember(QStringLiteral("KT_NEW2"));
    ASSERT_TRUE(typeCode(QStringLiteral("KT_NEW2")));
    users().field(QStringLiteral("NIVOO")).setText(QStringLiteral("5"));
    ui.expectQuestion(QStringLiteral("Aktiveerime kasutaja 'KT_NEW2' ?"), QStringLiteral("Kinnita"),
                      data::UserInterface::Answer::Yes);
    ui.expectPassword(QStringLiteral("Kasutaja aktiveerimine"),
                      QStringLiteral("Sisestage uue kasutaja 'KT_NEW2' jaoks parool"), false);
    EXPECT_TRUE(click(THDBNavigator::Post));
    EXPECT_FALSE(accounts().contains(QStringLiteral("KT_NEW2")));
    EXPECT_FALSE(roleHolders().contains(QStringLiteral("KT_NEW2")));
    EXPECT_TRUE(rows().contains(QStringLiteral("KT_NEW2")));
}

// UserCode is set after opening and in lower case, while the row is upper case. The refusal still
// happens, so the comparison ignores case.
TEST_F(UsersWindowTest, OwnRowIsRefusedBeforeAnyQuestion)
{
    addRow(QStringLiteral("KT_SELF"), 5);
    openAs(QStringLiteral("SYSDBA"), TestServer::sysdbaPassword(), true);
    session.UserCode = QStringLiteral("kt_self");
    ASSERT_TRUE(locate(QStringLiteral("KT_SELF")));
    // Refused with the application caption before the delete confirmation question, which is never
    // queued.
    ui.expectMessage(QStringLiteral("Aktiivset kasutajat keelatud kustutada !"), kMainCaption);
    EXPECT_FALSE(click(THDBNavigator::Delete));
    EXPECT_TRUE(ui.allSeen());
    // However the delete is started.
    ui.expectMessage(QStringLiteral("Aktiivset kasutajat keelatud kustutada !"), kMainCaption);
    // Calling remove() on the dataset directly raises the same message and throws Abort. The guard
    // sits in the dataset, not only in the navigator.
    EXPECT_THROW(users().remove(), data::Abort);
    EXPECT_TRUE(rows().contains(QStringLiteral("KT_SELF")));
}

// An account with a grant makes KT_ACT1 active ('Y'). Its code edit is refused, and both the field
// and the editor keep KT_ACT1. KT_PAS1 has no account, so its rename posts: KT_PAS2 appears and
// KT_PAS1 is gone.
TEST_F(UsersWindowTest, ActiveUsersCodeStays)
{
    addRow(QStringLiteral("KT_ACT1"), 4);
    addAccount(QStringLiteral("KT_ACT1"), QStringLiteral("act1pw"), true);
    addRow(QStringLiteral("KT_PAS1"), 4);
    remember(QStringLiteral("KT_PAS2"));
    openAsAdministrator();
    ASSERT_TRUE(locate(QStringLiteral("KT_ACT1")));
    EXPECT_EQ(activeFlag(), QStringLiteral("Y"));
    EXPECT_EQ(users().shownAt(users().currentRow(), users().field(QStringLiteral("AKTIIVNE")).index()),
              QStringLiteral("Jah"));
    ui.expectMessage(QStringLiteral("Aktiveeritud kasutaja tunnuskoodi keelatud muuta !"), QStringLiteral("Kasutajad"));
    EXPECT_FALSE(typeCode(QStringLiteral("KT_ACT2")));
    EXPECT_EQ(users().field(QStringLiteral("KASKOOD")).asString(), QStringLiteral("KT_ACT1"));
    EXPECT_EQ(window->edKasutajaTunnus()->text(), QStringLiteral("KT_ACT1"));
    // Drops the edit left by the refused rename before moving to another row.
    window->CancelAll();

    // A user who is not active yet may be given another code.
    ASSERT_TRUE(locate(QStringLiteral("KT_PAS1")));
    EXPECT_EQ(activeFlag(), QStringLiteral("N"));
    EXPECT_TRUE(typeCode(QStringLiteral("KT_PAS2")));
    ui.expectQuestion(QStringLiteral("Aktiveerime kasutaja 'KT_PAS2' ?"), QStringLiteral("Kinnita"),
                      data::UserInterface::Answer::No);
    EXPECT_TRUE(click(THDBNavigator::Post));
    EXPECT_TRUE(rows().contains(QStringLiteral("KT_PAS2")));
    EXPECT_FALSE(rows().contains(QStringLiteral("KT_PAS1")));
}

// The grant without an account leaves the flag at N. The check reports '-' for both, and the
// password button stops at a not-activated message without opening the dialog. Deactivating with
// the server box ticked still revokes the grant and keeps the row.
TEST_F(UsersWindowTest, MissingAccountIsCheckedAndItsRoleStillRevoked)
{
    addRow(QStringLiteral("KT_GONE"), 4);
    dropAccount(QStringLiteral("KT_GONE"));
    sql({QStringLiteral("GRANT VELKORA1USERS TO KT_GONE")});
    openAsAdministrator();
    ASSERT_TRUE(locate(QStringLiteral("KT_GONE")));
    EXPECT_EQ(activeFlag(), QStringLiteral("N")); // the grant alone lets nobody in
    ui.expectPassword(QStringLiteral("Kasutaja kontroll"), QStringLiteral("Sisestage kasutaja 'KT_GONE' parool"), true,
                      QStringLiteral("mis tahes"));
    ui.expectMessage(QStringLiteral("Server: -\r\nVelkora1: -"), QStringLiteral("Kasutaja kontroll"));
    window->bKontrolli()->click();
    bool dialogShown = false;
    // Replaces the dialog, so the test can see whether it is ever opened.
    window->PasswordDialog = [&](const QString &, QString &, QString &) {
        dialogShown = true;
        return false;
    };
    ui.expectMessage(QStringLiteral("Kasutaja 'KT_GONE' aktiveerimata !"), QStringLiteral("Kasutajad"));
    window->bParool()->click();
    EXPECT_FALSE(dialogShown);

    ASSERT_TRUE(roleHolders().contains(QStringLiteral("KT_GONE")));
    window->cbKustutaServerist()->setChecked(true);
    window->bDeaktiveeri()->click();
    EXPECT_TRUE(ui.allSeen());
    EXPECT_FALSE(roleHolders().contains(QStringLiteral("KT_GONE")));
    EXPECT_TRUE(rows().contains(QStringLiteral("KT_GONE")));
}

TEST_F(UsersWindowTest, DeletedUserLeavesNoGrantBehind)
{
    for (const char *name : {"KT_DEL1", "KT_DEL2", "KT_DEL3", "KT_DEL4"})
        addRow(QString::fromLatin1(name), 4);
    addAccount(QStringLiteral("KT_DEL1"), QStringLiteral("pw"), true);
    addAccount(QStringLiteral("KT_DEL2"), QStringLiteral("pw"), true);
    addAccount(QStringLiteral("KT_DEL3"), QStringLiteral("pw"), true);
    sql({QStringLiteral("GRANT VELKORA1USERS TO KT_DEL4")}); // a grant without its account
    openAsAdministrator();
    // Queues the delete confirmation. Ok serves here as the sign that no server question is
    // expected; any other answer is queued for that question.
    const auto deleteRow = [&](const char *name, data::UserInterface::Answer server) {
        ASSERT_TRUE(locate(QString::fromLatin1(name)));
        ui.expectQuestion(QStringLiteral("Kustutame kirje ?"), QStringLiteral("Kasutajad"),
                          data::UserInterface::Answer::Yes);
        if (server != data::UserInterface::Answer::Ok)
            ui.expectQuestion(QStringLiteral("Kustutame kasutaja '%1' serverist ?").arg(QLatin1String(name)),
                              QStringLiteral("Kinnita"), server);
        // The result is ignored because Cancel makes it a refusal. The checks after each call
        // decide.
        click(THDBNavigator::Delete);
        EXPECT_TRUE(ui.allSeen());
    };
    // Yes: the account and its grant go with the row.
    deleteRow("KT_DEL1", data::UserInterface::Answer::Yes);
    EXPECT_FALSE(rows().contains(QStringLiteral("KT_DEL1")));
    EXPECT_FALSE(accounts().contains(QStringLiteral("KT_DEL1")));
    EXPECT_FALSE(roleHolders().contains(QStringLiteral("KT_DEL1")));
    // No: the account stays for other uses of the server, the grant goes.
    deleteRow("KT_DEL2", data::UserInterface::Answer::No);
    EXPECT_FALSE(rows().contains(QStringLiteral("KT_DEL2")));
    EXPECT_TRUE(accounts().contains(QStringLiteral("KT_DEL2")));
    EXPECT_FALSE(roleHolders().contains(QStringLiteral("KT_DEL2")));
    // Cancel: nothing is deleted.
    deleteRow("KT_DEL3", data::UserInterface::Answer::Cancel);
    EXPECT_TRUE(rows().contains(QStringLiteral("KT_DEL3")));
    EXPECT_TRUE(accounts().contains(QStringLiteral("KT_DEL3")));
    EXPECT_TRUE(roleHolders().contains(QStringLiteral("KT_DEL3")));
    // A grant whose account is gone goes without a question.
    deleteRow("KT_DEL4", data::UserInterface::Answer::Ok);
    EXPECT_FALSE(rows().contains(QStringLiteral("KT_DEL4")));
    EXPECT_FALSE(roleHolders().contains(QStringLiteral("KT_DEL4")));
}

// Each name is refused with a message before anything runs. Roles, accounts and the prompt's
// captions are unchanged at the end. The message echoes the name as given (PUBLIC, public,
// Public), so the reserved-name check ignores case.
TEST_F(UsersWindowTest, NamesThatAreNoPlainIdentifierAreRefusedBeforeAnyStatement)
{
    openAsAdministrator();
    const QStringList holdersBefore = roleHolders();
    const QStringList accountsBefore = accounts();
    ASSERT_TRUE(click(THDBNavigator::Insert));
    // KASKOOD holds ten characters.
    ui.expectMessage(QStringLiteral("Kasutaja tunnuskood on liiga pikk: lubatud kuni 10 märki !"),
                     QStringLiteral("Kasutajad"));
    // 'KT_ELEVEN1X' has eleven characters, one more than KASKOOD holds. The field stays null.
    EXPECT_FALSE(typeCode(QStringLiteral("KT_ELEVEN1X")));
    EXPECT_TRUE(users().field(QStringLiteral("KASKOOD")).isNull());
    ui.expectMessage(QStringLiteral("'PUBLIC' on serveri reserveeritud nimi, kasutaja tunnuseks see ei sobi !"),
                     QStringLiteral("Kasutajad"));
    EXPECT_FALSE(typeCode(QStringLiteral("PUBLIC")));
    ui.expectMessage(
        QStringLiteral("Kasutaja tunnus 'KT X' ei sobi: lubatud on täht, seejärel tähed, numbrid, '_' ja '$', "
                       "kokku kuni 31 märki !"),
        QStringLiteral("Kasutajad"));
    EXPECT_FALSE(typeCode(QStringLiteral("KT X")));
    EXPECT_TRUE(users().field(QStringLiteral("KASKOOD")).isNull());
    window->CancelAll();

    // The account module refuses them too, whoever calls it.
    const QString withAdmin = QStringLiteral("Kasutaja tunnus 'X WITH ADMIN OPTION' ei sobi: lubatud on täht, seejärel "
                                             "tähed, numbrid, '_' ja '$', kokku kuni 31 märki !");
    ui.expectMessage(withAdmin, QStringLiteral("Kasutajad"));
    // The admin module's methods are called directly, without the window. They refuse the same
    // names with the same messages.
    EXPECT_FALSE(admin->GrantRole(QStringLiteral("X WITH ADMIN OPTION")));
    ui.expectMessage(withAdmin, QStringLiteral("Kasutajad"));
    EXPECT_FALSE(admin->Activate(QStringLiteral("X WITH ADMIN OPTION"), QStringLiteral("pw")));
    const QString publicName =
        QStringLiteral("'PUBLIC' on serveri reserveeritud nimi, kasutaja tunnuseks see ei sobi !");
    ui.expectMessage(publicName, QStringLiteral("Kasutajad"));
    EXPECT_FALSE(admin->GrantRole(QStringLiteral("PUBLIC")));
    ui.expectMessage(QStringLiteral("'public' on serveri reserveeritud nimi, kasutaja tunnuseks see ei sobi !"),
                     QStringLiteral("Kasutajad"));
    EXPECT_FALSE(admin->AddAccount(QStringLiteral("public"), QStringLiteral("pw")));
    ui.expectMessage(QStringLiteral("'Public' on serveri reserveeritud nimi, kasutaja tunnuseks see ei sobi !"),
                     QStringLiteral("Kasutajad"));
    EXPECT_FALSE(admin->RevokeRole(QStringLiteral("Public")));
    EXPECT_EQ(roleHolders(), holdersBefore);
    EXPECT_EQ(accounts(), accountsBefore);
    EXPECT_TRUE(prompt.captions.isEmpty());
    EXPECT_TRUE(TdmUsersAdmin1::IsAccountName(QStringLiteral("KT_Plain$1")));
    EXPECT_FALSE(TdmUsersAdmin1::IsAccountName(QStringLiteral("1KT")));
    EXPECT_FALSE(TdmUsersAdmin1::IsAccountName(QStringLiteral("KT\"X")));
    EXPECT_FALSE(TdmUsersAdmin1::IsAccountName(QStringLiteral("KT_X\n")));
    // 'K' plus thirty digits is 31 characters and is accepted; the next line has 32 and is
    // refused. A quote, a newline or a leading digit are refused too.
    EXPECT_TRUE(TdmUsersAdmin1::IsAccountName(QStringLiteral("K234567890123456789012345678901")));
    EXPECT_FALSE(TdmUsersAdmin1::IsAccountName(QStringLiteral("K2345678901234567890123456789012")));
}

// Deactivation is refused for SYSDBA and for the session's own user, with a message naming each.
// KT_ME keeps its grant and SYSDBA keeps its account.
TEST_F(UsersWindowTest, SysdbaAndOneselfAreNotDeactivated)
{
    addRow(QStringLiteral("SYSDBA"), 5);
    addRow(QStringLiteral("KT_ME"), 5);
    addAccount(QStringLiteral("KT_ME"), QStringLiteral("mepw"), true);
    // Stops TearDown from dropping the SYSDBA account. The SYSDBA row is deleted by hand at the
    // end.
    m_cleanup.removeAll(QStringLiteral("SYSDBA"));
    openAsAdministrator();
    session.UserCode = QStringLiteral("KT_ME");
    for (const char *name : {"SYSDBA", "KT_ME"}) {
        ASSERT_TRUE(locate(QString::fromLatin1(name)));
        ui.expectMessage(QStringLiteral("Kasutajat '%1' ei saa deaktiveerida: administraator jääks programmist välja !")
                             .arg(QLatin1String(name)),
                         QStringLiteral("Kasutajad"));
        window->bDeaktiveeri()->click();
        EXPECT_TRUE(ui.allSeen());
    }
    EXPECT_TRUE(roleHolders().contains(QStringLiteral("KT_ME")));
    EXPECT_TRUE(accounts().contains(QStringLiteral("SYSDBA")));
    sql({QStringLiteral("delete from USERSK where KASKOOD = 'SYSDBA'")});
}

// The activate button saves the row first. At level 1 with the agent cleared the save is refused,
// so activation stops: there is no account and the row stays in edit.
TEST_F(UsersWindowTest, PanelSavesTheRowFirstAndStopsWhenThatIsRefused)
{
    addRow(QStringLiteral("KT_PAN1"), 4);
    openAsAdministrator();
    ASSERT_TRUE(locate(QStringLiteral("KT_PAN1")));
    ASSERT_TRUE(window->edKasutajaTunnus()->link().edit());
    users().field(QStringLiteral("KASNIMI")).setText(QStringLiteral("Paula"));
    users().field(QStringLiteral("NIVOO")).setText(QStringLiteral("1"));
    users().field(QStringLiteral("AGENTKOOD")).clear();
    ui.expectMessage(QStringLiteral("Viga: Agent määramata !"), QStringLiteral("Paula"));
    window->bAktiveeri()->click();
    EXPECT_TRUE(ui.allSeen());
    EXPECT_FALSE(accounts().contains(QStringLiteral("KT_PAN1")));
    EXPECT_TRUE(users().isEditing());
    window->CancelAll();
}

// KT_CHIEF is level 5 but not a database administrator. Account changes, deleting an active user
// and deactivation are each refused with the log-in message. A plain row edit still posts without
// any credential request.
TEST_F(UsersWindowTest, LevelFiveWithoutAdministratorIsToldToLogInAsOne)
{
    addRow(QStringLiteral("KT_NOACC"), 4);
    addRow(QStringLiteral("KT_ACTX"), 4);
    addAccount(QStringLiteral("KT_ACTX"), QStringLiteral("actxpw"), true);
    // Asserted first, so a broken setup fails here and not as a misleading refusal later.
    ASSERT_TRUE(canConnect(QStringLiteral("KT_CHIEF"), QStringLiteral("chiefpw")));
    openAs(QStringLiteral("KT_CHIEF"), QStringLiteral("chiefpw"), false, 5);
    const QString logIn = QStringLiteral("Kasutajate serverikontosid saab muuta ainult andmebaasi administraator.\r\n"
                                         "Logige programmi sisse administraatorina (SYSDBA) !");
    ASSERT_TRUE(locate(QStringLiteral("KT_NOACC")));
    ui.expectMessage(logIn, QStringLiteral("Kasutajad"));
    window->bAktiveeri()->click();
    EXPECT_TRUE(ui.allSeen());
    EXPECT_FALSE(accounts().contains(QStringLiteral("KT_NOACC")));
    EXPECT_FALSE(roleHolders().contains(QStringLiteral("KT_NOACC")));

    // Deleting a user whose account and grant would stay behind is refused before anything goes.
    ASSERT_TRUE(locate(QStringLiteral("KT_ACTX")));
    ui.expectMessage(logIn, QStringLiteral("Kasutajad"));
    EXPECT_FALSE(click(THDBNavigator::Delete));
    ui.expectMessage(logIn, QStringLiteral("Kasutajad"));
    window->bDeaktiveeri()->click();
    EXPECT_TRUE(rows().contains(QStringLiteral("KT_ACTX")));
    EXPECT_TRUE(accounts().contains(QStringLiteral("KT_ACTX")));
    EXPECT_TRUE(roleHolders().contains(QStringLiteral("KT_ACTX")));

    // A row alone is the level-5 user's to keep: saved without the activation question.
    ASSERT_TRUE(locate(QStringLiteral("KT_NOACC")));
    ASSERT_TRUE(window->edKasutajaTunnus()->link().edit());
    users().field(QStringLiteral("KASNIMI")).setText(QStringLiteral("Muudetud"));
    EXPECT_TRUE(click(THDBNavigator::Post));
    EXPECT_TRUE(prompt.captions.isEmpty());
}

// The window with its server panel, for a person to look at: VELKORA1_SHOTS names the folder.
TEST_F(UsersWindowTest, DISABLED_Screenshot)
{
    const QString folder = qEnvironmentVariable("VELKORA1_SHOTS");
    ASSERT_FALSE(folder.isEmpty());
    QDir().mkpath(folder);
    addRow(QStringLiteral("KT_SHOT1"), 4);
    addRow(QStringLiteral("KT_SHOT2"), 2, QStringLiteral("2"));
    addAccount(QStringLiteral("KT_SHOT1"), QStringLiteral("pw"), true);
    openAsAdministrator();
    ASSERT_TRUE(locate(QStringLiteral("KT_SHOT1")));
    window->resize(1000, 560);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/users-list.png")));
    window->APageControl1()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/users-record.png")));
}

} // namespace

int main(int argc, char **argv)
{
    // Without a chosen platform the offscreen one is used, so the tests run with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication must exist before InitGoogleTest and before any test creates a widget.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
