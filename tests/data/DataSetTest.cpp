// The dataset layer against the program's schema on a fresh embedded database.

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QScopeGuard>
#include <QStringList>

#include "TempDatabase.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/DataSetRules.h"
#include "data/DataSource.h"
#include "data/FieldTextRules.h"
#include "data/PhoneDigits.h"
#include "data/SqlStatement.h"
#include "data/UpdateObject.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

using data::DataSet;

namespace {

class DataSetTest : public ::testing::Test
{
protected:
    // Seeds the shared database once for the whole suite. Every case reads these rows, so a case
    // that changes one either restores it or picks a key range that no other case depends on.
    static void SetUpTestSuite()
    {
        s_db = new TempDatabase(QStringLiteral("datasets.fdb"));
        fb::Attachment att = s_db->connect();
        fb::Transaction tr(att);
        tr.start();
        att.executeImmediate(tr, "insert into RIIK (RIIKID, RIIGINIMI) values (1, 'Eesti')");
        att.executeImmediate(tr, "insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (1, 'Tallinn', 1)");
        att.executeImmediate(tr, "insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (2, 'Tartu', 1)");
        att.executeImmediate(tr, "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values ('OÜ', 'Osaühing')");
        att.executeImmediate(tr, "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values ('AS', 'Aktsiaselts')");
        // Makes KLIKOOD 1 to 3000, with the name padded to five digits and LINNVALDKOOD set to 1 +
        // mod(i, 2). For example, i = 7 gives 'Klient 00007' (12 characters) and LINNVALDKOOD 2
        // ('Tartu'), while i = 2 gives LINNVALDKOOD 1 ('Tallinn'). Several cases rely on this
        // pattern.
        att.executeImmediate(tr, "execute block as declare i integer = 1; begin while (i <= 3000) do begin "
                                 "insert into KLIENTK (KLIKOOD, KLINIMI, LINNVALDKOOD, KLIOMVORM) values "
                                 "(:i, 'Klient ' || lpad(:i, 5, '0'), 1 + mod(:i, 2), 'OÜ'); i = i + 1; end end");
        // Moves the sequence up to the seeded keys, so that keys drawn later do not collide with
        // them. The cases expect every such key to be greater than 3000.
        att.executeImmediate(tr, "alter sequence KLIENTK_KLIKOOD_GEN restart with 3000");
        att.executeImmediate(tr, "alter sequence LINNVALD_LINNVALDKOOD_GEN restart with 2");
        // Committed so that the fresh attachment each case opens, and the second connection used
        // for counting, both see the seeded rows.
        tr.commit();
    }
    // Runs after the last case. The database object is deleted only here, because every case
    // shares it.
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }

    // Each case gets its own attachment and transaction. The transaction lives in a unique_ptr so
    // that TearDown can end it at a chosen point.
    void SetUp() override
    {
        att = s_db->connect();
        tr = std::make_unique<fb::Transaction>(att);
        tr->start();
    }
    // The transaction is released before the attachment it runs on is detached.
    void TearDown() override
    {
        tr.reset();
        att.detach();
    }

    // The client list as the program edits it: one row per client, written back through its statements.
    std::unique_ptr<DataSet> clients(const QString &where = QString())
    {
        // The name passed here is the dataset's name. The SQL statements and the field rules are
        // attached afterwards, before the caller opens the dataset.
        auto ds = std::make_unique<DataSet>(*tr, QStringLiteral("taKliendid"));
        // The where text is spliced in between the table and the order by. Callers therefore pass
        // a whole "where ..." clause, and the default empty string selects every row.
        ds->setSelectSql("select KLIKOOD, KLINIMI, KLIOMVORM, LINNVALDKOOD, LINNVALDNIMI, KLIPYSI, KLIKOMMENT, "
                         "KLIENTAKTIIVNE from KLIENTK " + where + " order by KLIKOOD");
        // The refresh reads a single row by its key. After a post, this brings back LINNVALDNIMI
        // and KLIENTAKTIIVNE, which neither the insert nor the modify writes.
        ds->setRefreshSql("select KLIKOOD, KLINIMI, KLIOMVORM, LINNVALDKOOD, LINNVALDNIMI, KLIPYSI, KLIKOMMENT, "
                          "KLIENTAKTIIVNE from KLIENTK where KLIKOOD = :KLIKOOD");
        ds->setInsertSql("insert into KLIENTK (KLIKOOD, KLINIMI, KLIOMVORM, LINNVALDKOOD, KLIPYSI, KLIKOMMENT) "
                         "values (:KLIKOOD, :KLINIMI, :KLIOMVORM, :LINNVALDKOOD, :KLIPYSI, :KLIKOMMENT)");
        // The where clause binds OLD_KLIKOOD rather than KLIKOOD, so the row is still found after
        // KLIKOOD itself has been changed in the edit buffer.
        ds->setModifySql("update KLIENTK set KLIKOOD = :KLIKOOD, KLINIMI = :KLINIMI, KLIOMVORM = :KLIOMVORM, "
                         "LINNVALDKOOD = :LINNVALDKOOD, KLIPYSI = :KLIPYSI, KLIKOMMENT = :KLIKOMMENT "
                         "where KLIKOOD = :OLD_KLIKOOD");
        ds->setDeleteSql("delete from KLIENTK where KLIKOOD = :OLD_KLIKOOD");
        // With the default moment, KLIKOOD stays null on a new row and is drawn only when the row
        // is posted.
        ds->setGenerator("KLIKOOD", "KLIENTK_KLIKOOD_GEN");
        // The display label 'Nimi' is the name that the required-field error reports, as in "Field
        // 'Nimi' must have a value".
        ds->defineField("KLINIMI").setDisplayLabel(QStringLiteral("Nimi"));
        ds->field("KLINIMI").setRequired(true);
        ds->field("KLINIMI").onSetText = data::VeergSetEmptyText;
        // This rule turns typed text into 'Y' or 'N'. The table in YesNoMemoAndDateRules lists the
        // mappings, and anything it does not recognise becomes 'N'.
        ds->defineField("KLIPYSI").onSetText = data::MyBoolFieldSetText;
        ds->defineField("KLIPYSI").setDefaultValue(QStringLiteral("N"));
        // This rule shows at most 100 characters. Longer text is cut to 97 characters plus "...",
        // while the stored value stays whole.
        ds->defineField("KLIKOMMENT").onGetText = data::PikkKommentVeergGetText;
        // This adds an afterPost handler that commits with commit-retaining. Clearing afterPost
        // removes it, as TwoDatasetsOnOneTransactionSeeEachOtherAtOnce shows.
        data::CommitAfterChanges(*ds);
        return ds;
    }

    // Counts through a new attachment, so only data that has been committed is seen. The result is
    // -1 when the query returns no row.
    qint64 countOnOtherConnection(const QString &sql)
    {
        fb::Attachment other = s_db->connect();
        fb::Transaction t(other);
        fb::Statement st(t, sql);
        st.execute();
        return st.fetch() ? st.getInt(0) : -1;
    }

    // Static because SetUpTestSuite and TearDownTestSuite are static. Every case shares this one
    // database.
    static TempDatabase *s_db;
    fb::Attachment att;
    std::unique_ptr<fb::Transaction> tr;
};
TempDatabase *DataSetTest::s_db = nullptr;

TEST_F(DataSetTest, OpeningFetchesOnlyWhatIsShown)
{
    // A range of the register that the other cases leave as it was made.
    auto ds = clients("where KLIKOOD between 1000 and 3000");
    // Opening fetches at most one row. The rest is read on demand by fetchMore, locate or last.
    ds->open();
    EXPECT_EQ(ds->state(), DataSet::State::Browse);
    EXPECT_LE(ds->fetchedCount(), 1);
    EXPECT_FALSE(ds->isFullyFetched());
    EXPECT_EQ(ds->field("KLINIMI").asString(), QStringLiteral("Klient 01000"));

    EXPECT_EQ(ds->fetchMore(100), 100);
    // The true flag makes the match ignore case, so 'klient 01500' finds 'Klient 01500'. That row
    // is the 501st of the range, and the check below shows that locate stopped fetching well
    // before the end.
    EXPECT_TRUE(ds->locate("KLINIMI", QStringLiteral("klient 01500"), true));
    EXPECT_EQ(ds->field("KLIKOOD").asInt(), 1500);
    EXPECT_LT(ds->fetchedCount(), 2001);
    // A value that matches no row gives false.
    EXPECT_FALSE(ds->locate("KLINIMI", QStringLiteral("Puudub")));

    // last() fetches everything: KLIKOOD 1000 to 3000 inclusive is 2001 rows.
    ds->last();
    EXPECT_TRUE(ds->isFullyFetched());
    EXPECT_EQ(ds->field("KLIKOOD").asInt(), 3000);
    EXPECT_EQ(ds->recordCount(), 2001);
    // Moving past the last row sets eof, and moving before the first row (below) sets bof.
    ds->next();
    EXPECT_TRUE(ds->eof());
    ds->first();
    EXPECT_EQ(ds->field("KLIKOOD").asInt(), 1000);
    ds->prior();
    EXPECT_TRUE(ds->bof());
}

TEST_F(DataSetTest, InsertPostDrawsTheKeyRereadsTheRowAndCommits)
{
    // Only this case writes the name: other cases may leave rows of their own beyond the register.
    auto ds = clients("where KLIKOOD > 3000 and KLINIMI starting with 'Šokolaadi Žürii'");
    // Records the order in which the handlers fire, so the whole sequence of one append and post
    // can be compared at the end.
    QStringList events;
    ds->beforeInsert.push_back([&](DataSet &) { events << "beforeInsert"; });
    ds->onNewRecord.push_back([&](DataSet &) { events << "onNewRecord"; });
    ds->afterInsert.push_back([&](DataSet &) { events << "afterInsert"; });
    ds->beforePost.push_back([&](DataSet &) { events << "beforePost"; });
    // Put first in afterPost, so it runs ahead of the commit handler that clients() has already
    // added.
    ds->afterPost.insert(ds->afterPost.begin(), [&](DataSet &) { events << "afterPost"; });
    // Only KLINIMI has an onChange handler, so the two other setText calls add nothing to the
    // list.
    ds->field("KLINIMI").onChange = [&](data::Field &) { events << "change"; };
    ds->open();
    // The name filter keeps out every seeded row, so the dataset opens with no rows.
    EXPECT_TRUE(ds->isEmpty());

    ds->append();
    EXPECT_EQ(ds->state(), DataSet::State::Insert);
    EXPECT_EQ(ds->field("KLIPYSI").asString(), QStringLiteral("N")); // default value
    EXPECT_TRUE(ds->field("KLIKOOD").isNull());                      // drawn on post
    ds->field("KLINIMI").setText(QStringLiteral("Šokolaadi Žürii OÜ"));
    ds->field("LINNVALDKOOD").setText(QStringLiteral("2"));
    // 'jah' is stored as 'Y' by the yes/no rule, as the check after the post confirms.
    ds->field("KLIPYSI").setText(QStringLiteral("jah"));
    // The post draws the key, runs the insert, re-reads the row through the refresh SQL, and then
    // commits through the afterPost handler.
    ds->post();

    EXPECT_EQ(ds->state(), DataSet::State::Browse);
    // The key the generator gave, whatever other cases drew before.
    const int key = static_cast<int>(ds->field("KLIKOOD").asInt());
    EXPECT_GT(key, 3000);
    EXPECT_EQ(countOnOtherConnection(
                  QStringLiteral("select count(*) from KLIENTK where KLIKOOD = %1 and KLINIMI = 'Šokolaadi Žürii OÜ'")
                      .arg(key)),
              1);
    EXPECT_EQ(ds->field("KLIPYSI").asString(), QStringLiteral("Y"));
    EXPECT_EQ(ds->field("LINNVALDNIMI").asString(), QStringLiteral("Tartu")); // computed by the server, re-read
    EXPECT_EQ(ds->field("KLIENTAKTIIVNE").asString(), QStringLiteral("Y")); // the column default, re-read
    // The insert handlers fire during append, "change" fires on the KLINIMI edit, and the post
    // handlers fire last.
    EXPECT_EQ(events, (QStringList{"beforeInsert", "onNewRecord", "afterInsert", "change", "beforePost", "afterPost"}));
    // Committed with commit-retaining: another connection sees it and the dataset stays open.
    EXPECT_EQ(countOnOtherConnection("select count(*) from KLIENTK where KLINIMI = 'Šokolaadi Žürii OÜ'"), 1);
    EXPECT_TRUE(ds->isActive());

    // The delete binds OLD_KLIKOOD. The commit handler makes the removal visible to the other
    // connection at once.
    ds->remove();
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_EQ(countOnOtherConnection(QStringLiteral("select count(*) from KLIENTK where KLIKOOD = %1").arg(key)), 0);
}

// A dataset whose refresh reads its table's whole row gets the new row back with its insert: the
// key drawn by the insert itself, the server's computed columns and defaults with it, in one
// statement. A select with a column of another table re-reads the row as before.
TEST_F(DataSetTest, InsertReturnsTheNewRowWhenTheRefreshReadsTheWholeRow)
{
    QStringList executed;
    // The observer is static and sees every statement executed. simplified() collapses whitespace
    // so that prefixes can be compared.
    fb::Statement::setExecuteObserver([&](const QString &sql) { executed << sql.simplified(); });
    // The observer captures the local list by reference. It is removed on every way out of this
    // case, because otherwise a later case's statements would be written into a list that no
    // longer exists.
    const auto quiet = qScopeGuard([] { fb::Statement::setExecuteObserver({}); });
    // Runs the same insert twice: once with a select of the table's own columns, and once with a
    // select that also reads another table.
    for (const bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "a column of another table" : "the table's own columns");
        DataSet ds(*tr, QStringLiteral("taUusKlient"));
        ds.setSelectSql(joined ? QStringLiteral("select K.*, (select RIIGINIMI from RIIK where RIIKID = 1) as RIIK "
                                                "from KLIENTK K where KLIKOOD = :KLIKOOD")
                               : QStringLiteral("select * from KLIENTK where KLIKOOD = :KLIKOOD"));
        // The refresh reads the whole row of KLIENTK. This is the condition under which one insert
        // can return the new row.
        ds.setRefreshSql(QStringLiteral("select * from KLIENTK where KLIKOOD = :KLIKOOD"));
        ds.setInsertSql(QStringLiteral("insert into KLIENTK (KLIKOOD, KLINIMI, LINNVALDKOOD) "
                                       "values (:KLIKOOD, :KLINIMI, :LINNVALDKOOD)"));
        ds.setGenerator(QStringLiteral("KLIKOOD"), QStringLiteral("KLIENTK_KLIKOOD_GEN"));
        ds.afterPost.push_back([](DataSet &d) { data::SaveChangesAfterPost(d); });
        // A key of -1 with openEmpty gives an open dataset with no rows fetched, ready for an
        // insert.
        ds.setParam(QStringLiteral("KLIKOOD"), -1);
        ds.openEmpty();
        EXPECT_EQ(ds.fetchedCount(), 0);
        ds.append();
        ds.field("KLINIMI").setText(QStringLiteral("Tagasi tulnud rida"));
        ds.field("LINNVALDKOOD").setText(QStringLiteral("2"));
        // Cleared just before the post, so that only the statements of the post are counted.
        executed.clear();
        ds.post();
        const QStringList posted = executed;
        const int key = static_cast<int>(ds.field("KLIKOOD").asInt());
        EXPECT_GT(key, 3000);
        EXPECT_EQ(ds.field("LINNVALDNIMI").asString(), QStringLiteral("Tartu")); // computed by the server
        EXPECT_EQ(ds.field("KLIENTAKTIIVNE").asString(), QStringLiteral("Y"));   // the column's default
        EXPECT_EQ(countOnOtherConnection(
                      QStringLiteral("select count(*) from KLIENTK where KLIKOOD = %1 and LINNVALDKOOD = 2").arg(key)),
                  1);
        // The other cases count the clients beyond the register: the row goes again.
        {
            // The row is removed and committed again, so the rows beyond 3000 that other cases
            // count stay as they were.
            fb::Statement del(*tr, QStringLiteral("delete from KLIENTK where KLIKOOD = ?"));
            del.setInt(0, key);
            del.execute();
            tr->commitRetaining();
        }
        if (joined) {
            // With a column of another table, the key is drawn by a separate statement first
            // (posted[0] contains gen_id), and the row is re-read by the refresh select last.
            ASSERT_EQ(posted.size(), 3) << posted.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(posted[0].contains(QStringLiteral("gen_id")));
            EXPECT_TRUE(posted[2].startsWith(QStringLiteral("select * from KLIENTK")));
        } else {
            // With the table's own columns, a single insert draws the key inside its values and
            // returns the row with a returning clause.
            ASSERT_EQ(posted.size(), 1) << posted.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(posted[0].startsWith(QStringLiteral("insert into KLIENTK")));
            EXPECT_TRUE(posted[0].contains(QStringLiteral("gen_id(KLIENTK_KLIKOOD_GEN, 1)")));
            EXPECT_TRUE(posted[0].contains(QStringLiteral("returning")));
        }
    }
}

TEST_F(DataSetTest, RefusedPostKeepsTheRowAndCommitsNothing)
{
    auto ds = clients("where KLIKOOD > 3000");
    ds->open();
    ds->append();
    // LINNVALDKOOD is set first, so the check after the failed post shows that the values typed so
    // far survive the refusal.
    ds->field("LINNVALDKOOD").setValue(1);
    // An empty name makes the post fail the required check on KLINIMI. The message uses the
    // display label set in clients().
    ds->field("KLINIMI").setText(QString());
    try {
        ds->post();
        FAIL() << "a client without a name was posted";
    } catch (const data::DataError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'Nimi' must have a value"));
    }
    EXPECT_EQ(ds->state(), DataSet::State::Insert);
    EXPECT_EQ(ds->field("LINNVALDKOOD").asInt(), 1);

    // The server refuses a place that does not exist; the row keeps the user's values.
    ds->field("KLINIMI").setText(QStringLiteral("Vale koht OÜ"));
    // LINNVALDKOOD 99 is not among the seeded places, so the server refuses the insert with an
    // FbError. The dataset stays in Insert with the typed values.
    ds->field("LINNVALDKOOD").setValue(99);
    EXPECT_THROW(ds->post(), fb::FbError);
    EXPECT_EQ(ds->state(), DataSet::State::Insert);
    EXPECT_EQ(ds->field("KLINIMI").asString(), QStringLiteral("Vale koht OÜ"));
    // The refused insert leaves nothing behind that another connection could see.
    EXPECT_EQ(countOnOtherConnection("select count(*) from KLIENTK where KLINIMI = 'Vale koht OÜ'"), 0);

    // Corrected, it posts.
    ds->field("LINNVALDKOOD").setValue(2);
    ds->post();
    EXPECT_EQ(countOnOtherConnection("select count(*) from KLIENTK where KLINIMI = 'Vale koht OÜ'"), 1);
    // Removes the corrected row again, so no row with this name stays past the register.
    ds->remove();

    // Cancel drops the new row.
    ds->append();
    ds->field("KLINIMI").setText(QStringLiteral("Tühistatud"));
    // Cancelling a new row that was never posted leaves the dataset empty and back in Browse.
    ds->cancel();
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_EQ(ds->state(), DataSet::State::Browse);
}

TEST_F(DataSetTest, ChangedKeyIsFoundByItsOldValue)
{
    // Only select, modify and refresh statements are given, with no CommitAfterChanges, so this
    // case commits by itself after each post.
    auto forms = std::make_unique<DataSet>(*tr, QStringLiteral("taOmandiVormid"));
    forms->setSelectSql("select OMANDIVORM, OMANDIVORMNIMI from OMVORM order by OMANDIVORM");
    forms->setModifySql("update OMVORM set OMANDIVORM = :OMANDIVORM, OMANDIVORMNIMI = :OMANDIVORMNIMI "
                        "where OMANDIVORM = :OLD_OMANDIVORM");
    forms->setRefreshSql("select OMANDIVORM, OMANDIVORMNIMI from OMVORM where OMANDIVORM = :OMANDIVORM");
    forms->open();
    ASSERT_TRUE(forms->locate("OMANDIVORM", QStringLiteral("AS")));
    forms->edit();
    // Changing the key keeps 'AS' as the old value. The modify's OLD_OMANDIVORM binds that old
    // value, so the update finds the stored row.
    forms->field("OMANDIVORM").setText(QStringLiteral("ASS"));
    EXPECT_EQ(forms->field("OMANDIVORM").oldValue().toString(), QStringLiteral("AS"));
    forms->post();
    tr->commitRetaining();
    EXPECT_EQ(countOnOtherConnection("select count(*) from OMVORM where OMANDIVORM = 'ASS' and OMANDIVORMNIMI = 'Aktsiaselts'"), 1);
    EXPECT_EQ(countOnOtherConnection("select count(*) from OMVORM where OMANDIVORM = 'AS'"), 0);
    // After the post the new key is the old value of the next change.
    forms->edit();
    forms->field("OMANDIVORM").setText(QStringLiteral("AS"));
    forms->post();
    tr->commitRetaining();
    EXPECT_EQ(countOnOtherConnection("select count(*) from OMVORM where OMANDIVORM = 'AS'"), 1);
}

TEST_F(DataSetTest, DetailChangePostsTheMasterFirstAndNeedsAMasterRow)
{
    auto master = clients("where KLIKOOD > 3000");
    // The detail reads :KLIKOOD from the master's current row through this source.
    data::DataSource dsKliendid(master.get());
    auto persons = std::make_unique<DataSet>(*tr, QStringLiteral("taKontaktIsikud"));
    persons->setSelectSql("select KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI from KLIKISIK where KLIKOOD = :KLIKOOD");
    persons->setInsertSql("insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI) "
                          "values (:KLIKISIKKOOD, :KLIKOOD, :KONTAKTISIKNIMI)");
    persons->setModifySql("update KLIKISIK set KONTAKTISIKNIMI = :KONTAKTISIKNIMI where KLIKISIKKOOD = :OLD_KLIKISIKKOOD");
    persons->setDeleteSql("delete from KLIKISIK where KLIKISIKKOOD = :OLD_KLIKISIKKOOD");
    persons->setGenerator("KLIKISIKKOOD", "KLIKISIK_KLIKISIKKOOD_GEN");
    persons->setMasterSource(&dsKliendid);
    // Installs the rule that a detail change first posts a master still being typed, and aborts
    // when the master has no row.
    data::PostMasterBeforeDetailChanges(*persons);
    data::CommitAfterChanges(*persons);
    // A new contact person takes the key of the master's current row. This works because the
    // master has already been posted by then.
    persons->onNewRecord.push_back([&](DataSet &d) { d.field("KLIKOOD").setValue(master->field("KLIKOOD").value()); });

    master->open();
    persons->open();
    // No client: inserting a contact person does nothing.
    EXPECT_THROW(persons->append(), data::Abort);
    EXPECT_EQ(persons->state(), DataSet::State::Browse);
    EXPECT_TRUE(persons->isEmpty());

    // A client still being typed is posted before its contact person is added.
    master->append();
    master->field("KLINIMI").setText(QStringLiteral("Pärnu Aken OÜ"));
    // Appending a detail posts the master first. The master's KLIKOOD is drawn at that point and
    // copied into the detail by onNewRecord.
    persons->append();
    EXPECT_EQ(master->state(), DataSet::State::Browse);
    const qint64 client = master->field("KLIKOOD").asInt();
    EXPECT_GT(client, 3000);
    EXPECT_EQ(persons->field("KLIKOOD").asInt(), client);
    persons->field("KONTAKTISIKNIMI").setText(QStringLiteral("Jüri Õunapuu"));
    persons->post();
    EXPECT_EQ(countOnOtherConnection(QStringLiteral("select count(*) from KLIKISIK where KLIKOOD = %1").arg(client)), 1);

    // Moving the master reopens the detail for the new row.
    master->append();
    master->field("KLINIMI").setText(QStringLiteral("Teine Klient"));
    // Posting the second client moves the master to it, and the detail is reopened for a client
    // with no contact persons.
    master->post();
    EXPECT_TRUE(persons->isEmpty());
    // Back on the first client, the detail is read again and shows its one contact person.
    master->first();
    EXPECT_EQ(persons->fetchedCount(), 1);
    EXPECT_EQ(persons->field("KONTAKTISIKNIMI").asString(), QStringLiteral("Jüri Õunapuu"));

    // Deleting the client takes its contact persons.
    master->remove();
    master->remove();
    EXPECT_EQ(countOnOtherConnection(QStringLiteral("select count(*) from KLIKISIK where KLIKOOD = %1").arg(client)), 0);
}

TEST_F(DataSetTest, YesNoMemoAndDateRules)
{
    auto ds = clients("where KLIKOOD = 1");
    ds->open();
    ds->edit();
    // Each pair is the typed text and the stored value. 'x' and the empty text show that anything
    // not recognised as yes is stored as 'N'.
    for (const auto &[typed, stored] : std::initializer_list<std::pair<const char *, const char *>>{
             {"j", "Y"}, {"Jah", "Y"}, {"t", "Y"}, {"y", "Y"}, {"1", "Y"}, {"+", "Y"}, {"n", "N"}, {"ei", "N"},
             {"x", "N"}, {"", "N"}}) {
        ds->field("KLIPYSI").setText(QString::fromUtf8(typed));
        EXPECT_EQ(ds->field("KLIPYSI").asString(), QString::fromLatin1(stored)) << typed;
    }
    // 100 characters are shown whole. 101 characters are shown as 97 plus "...", which keeps the
    // display text at 100.
    ds->field("KLIKOMMENT").setValue(QString(100, QLatin1Char('m')));
    EXPECT_EQ(ds->field("KLIKOMMENT").text(), QString(100, QLatin1Char('m')));
    ds->field("KLIKOMMENT").setValue(QString(101, QLatin1Char('m')));
    EXPECT_EQ(ds->field("KLIKOMMENT").text(), QString(97, QLatin1Char('m')) + QStringLiteral("..."));
    ds->post();
    // The post commits through clients()' handler. The re-read value is the full 101 characters,
    // because only the display text is cut.
    EXPECT_EQ(ds->field("KLIKOMMENT").asString().size(), 101); // the whole memo is stored

    auto plans = std::make_unique<DataSet>(*tr, QStringLiteral("taKuupaevad"));
    plans->setSelectSql("select KUUPAEV, PYHANIMI from PYHAD");
    plans->setInsertSql("insert into PYHAD (KUUPAEV, PYHANIMI) values (:KUUPAEV, :PYHANIMI)");
    // This rule accepts '-' and '/' as separators, as the loop shows, and the field's text is then
    // shown with dots.
    plans->defineField("KUUPAEV").onSetText = data::OnMyKuupSetText;
    plans->open();
    for (const char *typed : {"24-06-2031", "24/06/2031"}) {
        plans->append();
        plans->field("KUUPAEV").setText(QString::fromLatin1(typed));
        EXPECT_EQ(plans->field("KUUPAEV").asDate(), QDate(2031, 6, 24)) << typed;
        EXPECT_EQ(plans->field("KUUPAEV").text(), QStringLiteral("24.06.2031"));
        // Cancelled each time, so no row is inserted into PYHAD.
        plans->cancel();
    }
    plans->append();
    // 31 February does not exist, so setText throws. The field keeps its earlier null rather than
    // a guessed date.
    EXPECT_THROW(plans->field("KUUPAEV").setText(QStringLiteral("31.02.2031")), data::DataError);
    EXPECT_TRUE(plans->field("KUUPAEV").isNull()); // the refused value is not taken
    plans->cancel();
}

TEST_F(DataSetTest, TwoDatasetsOnOneTransactionSeeEachOtherAtOnce)
{
    auto a = clients("where KLIKOOD = 2");
    auto b = clients("where KLIKOOD = 2");
    a->open();
    b->open();
    a->edit();
    a->field("KLINIMI").setText(QStringLiteral("Muudetud nimi"));
    // Without the commit, the other connection does not see it yet; the other dataset does on refresh.
    a->afterPost.clear();
    a->post();
    // b runs on the same transaction, so its refresh sees a's uncommitted change while the other
    // connection does not.
    b->refresh();
    EXPECT_EQ(b->field("KLINIMI").asString(), QStringLiteral("Muudetud nimi"));
    EXPECT_EQ(countOnOtherConnection("select count(*) from KLIENTK where KLINIMI = 'Muudetud nimi'"), 0);
    // Calling the save directly commits what the removed handler would have committed.
    data::SaveChangesAfterPost(*a);
    EXPECT_EQ(countOnOtherConnection("select count(*) from KLIENTK where KLINIMI = 'Muudetud nimi'"), 1);
}

TEST_F(DataSetTest, LockConflictIsReportedAtOnceAndTheEditStays)
{
    fb::Attachment other = s_db->connect();
    fb::Transaction otherTr(other);
    // The other connection updates row 3 and keeps its transaction open, which holds the row
    // locked.
    fb::Statement lock(otherTr, "update KLIENTK set KLITEL = '1' where KLIKOOD = 3");
    lock.execute();

    auto ds = clients("where KLIKOOD = 3");
    ds->open();
    ds->edit();
    ds->field("KLINIMI").setText(QStringLiteral("Minu muudatus"));
    try {
        // The post must fail at once with a lock conflict rather than wait for the other
        // transaction.
        ds->post();
        FAIL() << "the post waited or overwrote another user's change";
    } catch (const fb::FbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
    // After the conflict the edit buffer stays in Edit with the user's name, so the post can be
    // tried again.
    EXPECT_EQ(ds->state(), DataSet::State::Edit);
    EXPECT_EQ(ds->field("KLINIMI").asString(), QStringLiteral("Minu muudatus"));

    otherTr.commit();
    // The modify in clients() does not set KLITEL, so the other connection's '1' survives beside
    // the new name.
    ds->post(); // the other user is done: now it goes through
    EXPECT_EQ(countOnOtherConnection("select count(*) from KLIENTK where KLIKOOD = 3 and KLINIMI = 'Minu muudatus' "
                                     "and KLITEL = '1'"),
              1);
}

TEST_F(DataSetTest, UpdateObjectCarriesTheStatementsOfAJoinedSelect)
{
    // Carries the row-level statements apart from the dataset: a select by key, an empty slot, a
    // modify and a delete. All of them name only KLIENTK, although the dataset's select also joins
    // LINNVALD.
    data::UpdateObject upd{QStringLiteral("updKliendid"),
                           "select k.KLIKOOD, k.KLINIMI, l.LINNVALDNIMI as KOHT from KLIENTK k "
                           "left join LINNVALD l on l.LINNVALDKOOD = k.LINNVALDKOOD where k.KLIKOOD = :KLIKOOD",
                           QString(), "update KLIENTK set KLINIMI = :KLINIMI where KLIKOOD = :OLD_KLIKOOD",
                           "delete from KLIENTK where KLIKOOD = :OLD_KLIKOOD"};
    DataSet ds(*tr, QStringLiteral("taKliendidLinnaga"));
    ds.setSelectSql("select k.KLIKOOD, k.KLINIMI, l.LINNVALDNIMI as KOHT from KLIENTK k "
                    "left join LINNVALD l on l.LINNVALDKOOD = k.LINNVALDKOOD where k.KLIKOOD = 4");
    ds.setUpdateObject(&upd);
    ds.open();
    EXPECT_EQ(ds.field("KOHT").asString(), QStringLiteral("Tallinn"));
    // origin() reports table.column for a column of the joined select, which is how KLINIMI is
    // tied to KLIENTK.
    EXPECT_EQ(ds.field("KLINIMI").origin(), QStringLiteral("KLIENTK.KLINIMI"));
    ds.edit();
    ds.field("KLINIMI").setText(QStringLiteral("Ühendatud"));
    // Posted through the update object's modify. The joined KOHT column is not written.
    ds.post();
    EXPECT_EQ(ds.field("KLINIMI").asString(), QStringLiteral("Ühendatud"));
    // A query without statements to write is read-only.
    DataSet q(*tr, QStringLiteral("qLinnad"));
    q.setSelectSql("select * from LINNVALD");
    q.open();
    // A dataset with only a select statement cannot be modified. Edit throws, and so does asking
    // for a field that does not exist.
    EXPECT_FALSE(q.canModify());
    EXPECT_THROW(q.edit(), data::DataError);
    EXPECT_THROW(q.field("NO_SUCH"), data::DataError);
}

TEST_F(DataSetTest, KeysOnNewRecordLookupAndCalculatedFields)
{
    // The key drawn on new record is there before the row is posted (the mass offer lines need it).
    DataSet places(*tr, QStringLiteral("taLinnadL"));
    places.setSelectSql("select LINNVALDKOOD, LINNVALDNIMI from LINNVALD order by LINNVALDKOOD");
    places.setInsertSql("insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI) values (:LINNVALDKOOD, :LINNVALDNIMI)");
    // With OnNewRecord the key is drawn at append, before the insert runs, and the post keeps that
    // same key.
    places.setGenerator("LINNVALDKOOD", "LINNVALD_LINNVALDKOOD_GEN", DataSet::GeneratorMoment::OnNewRecord);
    places.open();
    places.append();
    const qint64 key = places.field("LINNVALDKOOD").asInt();
    EXPECT_GT(key, 0);
    places.field("LINNVALDNIMI").setText(QStringLiteral("Kärdla"));
    places.post();
    EXPECT_EQ(places.field("LINNVALDKOOD").asInt(), key);

    // A look-up field shows the place name through the places list; a calculated field is the client's.
    DataSet list(*tr, QStringLiteral("qKliendidKohaga"));
    list.setSelectSql("select KLIKOOD, KLINIMI, LINNVALDKOOD from KLIENTK where KLIKOOD in (1, 2) order by KLIKOOD");
    // KOHT looks up the list's LINNVALDKOOD in places' LINNVALDKOOD and shows the matching
    // LINNVALDNIMI.
    list.defineField("KOHT", fb::FieldKind::Text, data::Field::Kind::Lookup)
        .setLookup(&places, "LINNVALDKOOD", "LINNVALDKOOD", "LINNVALDNIMI");
    list.defineField("PIKKUS", fb::FieldKind::Integer, data::Field::Kind::Calculated);
    // The handler recalculates PIKKUS as the length of the name. 'Klient 00001' has 12 characters.
    list.onCalcFields.push_back([](DataSet &d) {
        d.field("PIKKUS").setValue(static_cast<int>(d.field("KLINIMI").asString().size()));
    });
    list.open();
    // KLIKOOD 1 has LINNVALDKOOD 1 + mod(1, 2) = 2, which is 'Tartu'. KLIKOOD 2 has LINNVALDKOOD
    // 1, which is 'Tallinn'.
    EXPECT_EQ(list.field("KOHT").asString(), QStringLiteral("Tartu"));
    EXPECT_EQ(list.field("PIKKUS").asInt(), 12);
    list.next();
    EXPECT_EQ(list.field("KOHT").asString(), QStringLiteral("Tallinn"));
    EXPECT_TRUE(list.field("KOHT").isReadOnly());
    // Defined lookup and calculated fields come after the selected columns, in the order they were
    // defined: KOHT second to last, PIKKUS last.
    EXPECT_EQ(list.fieldAt(list.fieldCount() - 2).fieldName(), QStringLiteral("KOHT")); // after the columns

    // A single statement with named parameters.
    data::SqlStatement q(*tr);
    // :ALGUS appears twice and both uses take one value.
    q.setSql("select count(*) from KLIENTK where LINNVALDKOOD = :KOHT and KLIKOOD between :ALGUS and :ALGUS + 99");
    // Given in lower case, 'koht' still binds :KOHT, so parameter names are matched without regard
    // to case.
    q.setParam("koht", 1);
    q.setParam("ALGUS", 100);
    // Keys 100 to 199 with LINNVALDKOOD 1 are the even ones, 50 in all.
    EXPECT_EQ(q.scalar().toInt(), 50);
    // setSql replaces the statement. Keys 10 to 14 are 5 rows, which rowsAffected reports.
    q.setSql("update KLIENTK set KLIKOMMENT = :TEKST where KLIKOOD between 10 and 14");
    q.setParam("TEKST", QStringLiteral("märkus"));
    q.exec();
    EXPECT_EQ(q.rowsAffected(), 5);
    // Nothing in this case commits, so the rollback undoes both the new place and the comment
    // update.
    tr->rollback();
}

TEST_F(DataSetTest, TelephoneSearchColumnsFollowTheNumbersOnSave)
{
    DataSet ds(*tr, QStringLiteral("taKliendid"));
    ds.setSelectSql("select KLIKOOD, KLINIMI, KLITEL, KLITELTRIM from KLIENTK where KLIKOOD = 5");
    ds.setModifySql("update KLIENTK set KLITEL = :KLITEL, KLITELTRIM = :KLITELTRIM where KLIKOOD = :OLD_KLIKOOD");
    // Before each post, the handler keeps KLITELTRIM equal to the digits of KLITEL.
    ds.beforePost.push_back([](DataSet &d) { data::KeepPhoneSearchColumn(d.field("KLITEL"), d.field("KLITELTRIM"), true); });
    ds.open();
    ds.edit();
    // The digits of "+372 (0)6 600-100" are 3,7,2,0,6,6,0,0,1,0,0, which gives "37206600100".
    ds.field("KLITEL").setText(QStringLiteral("+372 (0)6 600-100"));
    ds.post();
    EXPECT_EQ(ds.field("KLITELTRIM").asString(), QStringLiteral("37206600100"));
    // This dataset has no commit handler, so the other connection sees the new value only after
    // the explicit commit below.
    EXPECT_EQ(countOnOtherConnection("select count(*) from KLIENTK where KLIKOOD = 5 and KLITELTRIM = '37206600100'"), 0);
    tr->commitRetaining();
    EXPECT_EQ(countOnOtherConnection("select count(*) from KLIENTK where KLIKOOD = 5 and KLITELTRIM = '37206600100'"), 1);
    ds.edit();
    ds.field("KLITEL").setText(QString());
    ds.post();
    // An empty phone number leaves the search column null rather than an empty string.
    EXPECT_TRUE(ds.field("KLITELTRIM").isNull());
}

TEST_F(DataSetTest, CalculatedFieldsAndLookUpsFollowTheRowBeingEdited)
{
    DataSet places(*tr, QStringLiteral("taLinnadL"));
    places.setSelectSql("select LINNVALDKOOD, LINNVALDNIMI from LINNVALD order by LINNVALDKOOD");
    places.open();

    // KLIKOOD 7 has LINNVALDKOOD 2 ('Tartu') and the 12-character name 'Klient 00007'.
    auto ds = clients("where KLIKOOD = 7");
    ds->defineField("KOHT", fb::FieldKind::Text, data::Field::Kind::Lookup)
        .setLookup(&places, "LINNVALDKOOD", "LINNVALDKOOD", "LINNVALDNIMI");
    ds->defineField("NIMEPIKKUS", fb::FieldKind::Integer, data::Field::Kind::Calculated);
    int calculations = 0;
    ds->onCalcFields.push_back([&](DataSet &d) {
        ++calculations;
        d.field("NIMEPIKKUS").setValue(static_cast<int>(d.field("KLINIMI").asString().size()));
    });
    QString placeSeenByThePost;
    ds->beforePost.push_back([&](DataSet &d) { placeSeenByThePost = d.field("KOHT").asString(); });
    ds->open();
    EXPECT_EQ(ds->field("KOHT").asString(), QStringLiteral("Tartu"));
    EXPECT_EQ(ds->field("NIMEPIKKUS").asInt(), 12);

    // A calculated field set by the handler does not run the handler again.
    ds->edit();
    EXPECT_EQ(ds->field("KOHT").asString(), QStringLiteral("Tartu"));
    calculations = 0;
    ds->field("KLINIMI").setText(QStringLiteral("Lühike"));
    // One edit of KLINIMI runs the handler exactly once. The handler's own setValue on NIMEPIKKUS
    // does not trigger another run.
    EXPECT_EQ(calculations, 1);
    EXPECT_EQ(ds->field("NIMEPIKKUS").asInt(), 6);

    // The look-up shows the place of the key being typed, in the grid and to the rules of the post.
    ds->field("LINNVALDKOOD").setValue(1);
    EXPECT_EQ(ds->field("KOHT").asString(), QStringLiteral("Tallinn"));
    // textAt reads row 0 in the grid's column for KOHT. During the edit it shows the looked-up
    // place of the key being typed.
    EXPECT_EQ(ds->textAt(0, ds->field("KOHT").index()), QStringLiteral("Tallinn"));
    ds->post();
    // The beforePost handler saw the place for the edited key, not the stored one.
    EXPECT_EQ(placeSeenByThePost, QStringLiteral("Tallinn"));
    EXPECT_EQ(ds->field("NIMEPIKKUS").asInt(), 6);

    // A new row: the look-up follows its key before the row exists in the database.
    ds->append();
    // A new row has no LINNVALDKOOD yet, so its lookup is null.
    EXPECT_TRUE(ds->field("KOHT").isNull());
    ds->field("LINNVALDKOOD").setValue(2);
    EXPECT_EQ(ds->field("KOHT").asString(), QStringLiteral("Tartu"));
    ds->cancel();
    // Cancel returns to the posted row, whose key now points to 'Tallinn'.
    EXPECT_EQ(ds->field("KOHT").asString(), QStringLiteral("Tallinn"));
}

TEST_F(DataSetTest, DetailEditThatCannotBePostedHoldsTheMasterOnItsRow)
{
    // Committed, so the contact person is part of what every dataset reads from here on.
    att.executeImmediate(*tr, "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI) values (801, 8, 'Mati')");
    tr->commitRetaining();
    auto master = clients("where KLIKOOD in (8, 9)");
    data::DataSource dsKliendid(master.get());
    DataSet persons(*tr, QStringLiteral("taKontaktIsikud"));
    persons.setSelectSql("select KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI from KLIKISIK where KLIKOOD = :KLIKOOD");
    persons.setModifySql(
        "update KLIKISIK set KONTAKTISIKNIMI = :KONTAKTISIKNIMI where KLIKISIKKOOD = :OLD_KLIKISIKKOOD");
    persons.setMasterSource(&dsKliendid);
    persons.defineField("KONTAKTISIKNIMI").setRequired(true);
    persons.field("KONTAKTISIKNIMI").setDisplayLabel(QStringLiteral("Nimi"));
    data::CommitAfterChanges(persons);
    master->open();
    persons.open();
    ASSERT_EQ(persons.recordCount(), 1);

    persons.edit();
    persons.field("KONTAKTISIKNIMI").setText(QString());
    try {
        // Moving the master first posts the detail's pending edit. When that post fails, the move
        // is refused and the master stays on client 8.
        master->next();
        FAIL() << "the master moved away from a detail change that cannot be posted";
    } catch (const data::DataError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'Nimi' must have a value"));
    }
    EXPECT_EQ(master->field("KLIKOOD").asInt(), 8);
    EXPECT_EQ(persons.state(), DataSet::State::Edit);
    EXPECT_EQ(persons.field("KLIKISIKKOOD").asInt(), 801);

    // Corrected, the change is posted and the detail follows the master.
    persons.field("KONTAKTISIKNIMI").setText(QStringLiteral("Mati Kask"));
    // Once the name is given, the move posts and commits the detail. The detail is then reread for
    // client 9, which has no contact persons.
    master->next();
    EXPECT_EQ(master->field("KLIKOOD").asInt(), 9);
    EXPECT_EQ(persons.state(), DataSet::State::Browse);
    EXPECT_TRUE(persons.isEmpty());
    EXPECT_EQ(countOnOtherConnection(
                  "select count(*) from KLIKISIK where KLIKISIKKOOD = 801 and KONTAKTISIKNIMI = 'Mati Kask'"),
              1);
}

TEST_F(DataSetTest, ServerComputedColumnsAreReadOnly)
{
    auto ds = clients("where KLIKOOD = 10");
    // Defining a display label on a server-computed column before opening does not change its
    // kind.
    ds->defineField("LINNVALDNIMI").setDisplayLabel(QStringLiteral("Linn"));
    ds->open();
    EXPECT_EQ(ds->field("LINNVALDNIMI").kind(), data::Field::Kind::Computed);
    // takesTypedText() is false for the computed column, so setText on it throws in Edit.
    EXPECT_FALSE(ds->field("LINNVALDNIMI").takesTypedText());
    EXPECT_EQ(ds->field("LINNVALDKOOD").kind(), data::Field::Kind::Data);
    EXPECT_EQ(ds->field("KLINIMI").kind(), data::Field::Kind::Data);
    EXPECT_TRUE(ds->field("KLINIMI").takesTypedText());

    ds->edit();
    EXPECT_THROW(ds->field("LINNVALDNIMI").setText(QStringLiteral("Pärnu")), data::DataError);
    // Only the key is written. The post's re-read brings back the server's LINNVALDNIMI for it.
    ds->field("LINNVALDKOOD").setValue(2);
    ds->post();
    EXPECT_EQ(ds->field("LINNVALDNIMI").asString(), QStringLiteral("Tartu")); // the server's, re-read

    // The same column seen through another table's select is the server's too.
    DataSet agents(*tr, QStringLiteral("taAgendid"));
    // AGENTK's LINNVALDNIMI is also reported as Computed, while its key column stays Data.
    agents.setSelectSql("select AGENTKOOD, LINNVALDKOOD, LINNVALDNIMI from AGENTK");
    agents.open();
    EXPECT_EQ(agents.field("LINNVALDNIMI").kind(), data::Field::Kind::Computed);
    EXPECT_EQ(agents.field("AGENTKOOD").kind(), data::Field::Kind::Data);
}

TEST_F(DataSetTest, FetchErrorReachesTheCallerAndKeepsTheRowsRead)
{
    DataSet ds(*tr, QStringLiteral("qKatkine"));
    // The cast fails for KLIKOOD 300, so fetching reaches that row and stops with an error.
    ds.setSelectSql("select KLIKOOD, cast(iif(KLIKOOD = 300, 'x', '1') as integer) as ARV from KLIENTK "
                    "where KLIKOOD <= 1000 order by KLIKOOD");
    ds.open();
    // The error reaches the caller. The rows fetched before it stay in the dataset: more than the
    // first row and fewer than 300.
    EXPECT_THROW(ds.fetchMore(1000), fb::FbError);
    EXPECT_FALSE(ds.isComplete());
    EXPECT_GT(ds.fetchedCount(), 1);
    EXPECT_LT(ds.fetchedCount(), 300);
    // The rows read are those before the one that failed, in their order.
    EXPECT_LT(ds.valueAt(ds.fetchedCount() - 1, 0).toLongLong(), 300);
    for (int r = 1; r < ds.fetchedCount(); ++r)
        EXPECT_LT(ds.valueAt(r - 1, 0).toLongLong(), ds.valueAt(r, 0).toLongLong());
    // Nothing more can be read, and the list says it is not the whole list.
    EXPECT_EQ(ds.fetchMore(10), 0);
    EXPECT_TRUE(ds.isFullyFetched());
    EXPECT_FALSE(ds.isComplete());
    // Closing and reopening with a select that succeeds clears the incomplete mark once fetchAll
    // reaches the end.
    ds.close();
    ds.setSelectSql("select KLIKOOD from KLIENTK where KLIKOOD <= 10");
    ds.open();
    ds.fetchAll();
    EXPECT_TRUE(ds.isComplete());
}

TEST_F(DataSetTest, RereadFailureAfterTheWriteStillCommitsAndIsReported)
{
    auto ds = clients("where KLIKOOD = 13");
    // This refresh casts the name to an integer, which fails for 'Uus nimi 13'. The write succeeds
    // and only the re-read fails.
    ds->setRefreshSql(
        "select KLIKOOD, KLINIMI, cast(KLINIMI as integer) as KATKINE from KLIENTK where KLIKOOD = :KLIKOOD");
    QStringList events;
    ds->afterPost.push_back([&](DataSet &) { events << "afterPost"; });
    ds->open();
    ds->edit();
    ds->field("KLINIMI").setText(QStringLiteral("Uus nimi 13"));
    // The re-read error is thrown from post, yet the dataset is in Browse. afterPost ran once, so
    // the commit handler committed the write.
    EXPECT_THROW(ds->post(), fb::FbError);
    EXPECT_EQ(ds->state(), DataSet::State::Browse);
    EXPECT_EQ(events, QStringList{"afterPost"});
    // The dataset keeps the name as it was posted.
    EXPECT_EQ(ds->field("KLINIMI").asString(), QStringLiteral("Uus nimi 13"));
    // Committed: another connection sees it and may change the row (no lock is left behind).
    EXPECT_EQ(countOnOtherConnection("select count(*) from KLIENTK where KLIKOOD = 13 and KLINIMI = 'Uus nimi 13'"), 1);
    fb::Attachment other = s_db->connect();
    fb::Transaction otherTr(other);
    // The other connection can update row 13, so the failed re-read left no lock. The rollback
    // leaves KLITEL as it was.
    fb::Statement change(otherTr, "update KLIENTK set KLITEL = '13' where KLIKOOD = 13");
    EXPECT_NO_THROW(change.execute());
    otherTr.rollback();
}

TEST_F(DataSetTest, EachDatasetKeepsTheStatementsOfItsOwnUpdateObject)
{
    // The places list is editable through an update object of its own and marks whether it can be changed.
    data::UpdateObject updPlaces{
        QStringLiteral("updLinnad"),
        "select LINNVALDKOOD, LINNVALDNIMI from LINNVALD where LINNVALDKOOD = :LINNVALDKOOD", QString(),
        "update LINNVALD set LINNVALDNIMI = :LINNVALDNIMI where LINNVALDKOOD = :OLD_LINNVALDKOOD", QString()};
    DataSet places(*tr, QStringLiteral("taLinnadL"));
    places.setSelectSql("select LINNVALDKOOD, LINNVALDNIMI from LINNVALD order by LINNVALDKOOD");
    places.setUpdateObject(&updPlaces);
    places.defineField("MUUDETAV", fb::FieldKind::Text, data::Field::Kind::Calculated);
    // MUUDETAV is 'Y' or 'N' depending on canModify(). The update object's modify statement makes
    // places modifiable.
    places.onCalcFields.push_back(
        [](DataSet &d) { d.field("MUUDETAV").setValue(d.canModify() ? QStringLiteral("Y") : QStringLiteral("N")); });

    // A contact person's note takes the client's place through the master's look-up field.
    auto master = clients("where KLIKOOD = 15");
    master->defineField("KOHT", fb::FieldKind::Text, data::Field::Kind::Lookup)
        .setLookup(&places, "LINNVALDKOOD", "LINNVALDKOOD", "LINNVALDNIMI");
    data::DataSource dsKliendid(master.get());
    // :KOHT is not a column of the persons' select. The check below shows it takes the master's
    // lookup value, 'Tartu' for KLIKOOD 15.
    data::UpdateObject updPersons{QStringLiteral("updKontaktIsikud"), QString(), QString(),
                                  "update KLIKISIK set KONTAKTISIKKOMMENT = :KOHT, KONTAKTISIKNIMI = :KONTAKTISIKNIMI "
                                  "where KLIKISIKKOOD = :OLD_KLIKISIKKOOD",
                                  QString()};
    DataSet persons(*tr, QStringLiteral("taKontaktIsikud"));
    persons.setSelectSql("select KLIKISIKKOOD, KONTAKTISIKNIMI from KLIKISIK where KLIKOOD = :KLIKOOD");
    // persons and places each hold their own update object, so each posts with its own modify
    // statement.
    persons.setUpdateObject(&updPersons);
    persons.setMasterSource(&dsKliendid);
    att.executeImmediate(*tr,
                         "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI) values (1501, 15, 'Ülle')");
    tr->commitRetaining();

    places.open();
    master->open();
    persons.open();
    persons.edit();
    persons.field("KONTAKTISIKNIMI").setText(QStringLiteral("Ülle Pärn"));
    persons.post();
    tr->commitRetaining();
    EXPECT_EQ(countOnOtherConnection("select count(*) from KLIKISIK where KLIKISIKKOOD = 1501 and "
                                     "KONTAKTISIKNIMI = 'Ülle Pärn' and KONTAKTISIKKOMMENT = 'Tartu'"),
              1);
}

TEST_F(DataSetTest, HandlersThatReopenKeepTheChosenRow)
{
    // Before-handlers that reopen the list (as a detail does when it posts its master with a new key)
    // leave the action on the row the user chose.
    auto ds = clients("where KLIKOOD between 20 and 24");
    // Each before-handler reopens the list, as a detail does when it posts its master with a new
    // key.
    auto reopen = [](DataSet &d) { d.reopen(); };
    ds->beforeEdit.push_back(reopen);
    ds->beforeDelete.push_back(reopen);
    ds->beforeInsert.push_back(reopen);
    ds->open();

    // Rows are counted from 0, so row 3 of keys 20 to 24 is KLIKOOD 23.
    ds->moveTo(3);
    ds->edit();
    EXPECT_EQ(ds->currentRow(), 3);
    EXPECT_EQ(ds->field("KLIKOOD").asInt(), 23);
    ds->field("KLIKOMMENT").setText(QStringLiteral("Valitud rida"));
    ds->post();
    EXPECT_EQ(countOnOtherConnection("select count(*) from KLIENTK where KLIKOOD = 23 and KLIKOMMENT = 'Valitud rida'"),
              1);

    ds->moveTo(2);
    // insert puts the new row at the current position, and append puts it after the last row.
    // Either way 5 + 1 = 6 rows are fetched.
    ds->insert();
    EXPECT_EQ(ds->currentRow(), 2);
    EXPECT_EQ(ds->fetchedCount(), 6);
    ds->cancel();
    ds->append();
    EXPECT_EQ(ds->currentRow(), 5);
    EXPECT_EQ(ds->fetchedCount(), 6);
    ds->cancel();

    ASSERT_TRUE(ds->locate("KLIKOOD", 24));
    // The delete after the reopen still hits 24, the row chosen by locate.
    ds->remove();
    EXPECT_EQ(countOnOtherConnection("select count(*) from KLIENTK where KLIKOOD between 20 and 24"), 4);
    EXPECT_EQ(countOnOtherConnection("select count(*) from KLIENTK where KLIKOOD = 24"), 0);

    // A row that is gone after the handlers is not exchanged for another one.
    ds->beforeEdit.insert(ds->beforeEdit.begin(), [this](DataSet &d) {
        if (d.field("KLIKOOD").asInt() == 22) {
            att.executeImmediate(*tr, "delete from KLIENTK where KLIKOOD = 22");
            tr->commitRetaining();
        }
    });
    ASSERT_TRUE(ds->locate("KLIKOOD", 22));
    // The chosen row is gone after the handlers. Edit throws instead of moving to another row, and
    // the dataset stays in Browse.
    EXPECT_THROW(ds->edit(), data::DataError);
    EXPECT_EQ(ds->state(), DataSet::State::Browse);
    // Rows 20, 21 and 23 remain: 24 was removed above and 22 by the handler.
    EXPECT_EQ(countOnOtherConnection("select count(*) from KLIENTK where KLIKOOD between 20 and 24"), 3);
}

} // namespace
