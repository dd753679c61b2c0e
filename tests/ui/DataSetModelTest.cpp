// The grid model over a dataset: fetching while scrolling, edits through the field rules, and the
// model contract checked by QAbstractItemModelTester while rows arrive, are inserted and deleted.

#include <gtest/gtest.h>

#include <QApplication>

#include "WindowDriver.h"

#include "QtPrinters.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>

#include "TempDatabase.h"
#include "data/DataSet.h"
#include "data/DataSetRules.h"
#include "data/FieldTextRules.h"
#include "fb/Transaction.h"
#include "ui/DataSetModel.h"

namespace {

// One temporary database is shared by the whole suite and filled once with 1000 clients. The tests
// that change rows roll their own changes back.
class DataSetModelTest : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, so the 1000 inserts are paid for only once.
    static void SetUpTestSuite()
    {
        s_db = new TempDatabase(QStringLiteral("model.fdb"));
        fb::Attachment att = s_db->connect();
        fb::Transaction tr(att);
        tr.start();
        // Client i gets the name "Klient i" and the date 2020-01-01 plus i days. Only client 1
        // gets a comment: 150 'x' characters, used below to check how long text is cut.
        att.executeImmediate(tr, "execute block as declare i integer = 1; begin while (i <= 1000) do begin "
                                 "insert into KLIENTK (KLIKOOD, KLINIMI, KLILISAMKUUP, KLIKOMMENT) values "
                                 "(:i, 'Klient ' || :i, dateadd(:i day to date '2020-01-01'), "
                                 "iif(:i = 1, lpad('', 150, 'x'), null)); i = i + 1; end end");
        // Moves the generator past the seeded codes, so the key it gives an inserted row does not
        // clash with codes 1 to 1000.
        att.executeImmediate(tr, "alter sequence KLIENTK_KLIKOOD_GEN restart with 1000");
        // The seeded rows are committed, so every test's own transaction sees them.
        tr.commit();
    }
    static void TearDownTestSuite()
    {
        // Deleting the TempDatabase after the last test frees the shared database. The pointer is
        // reset so nothing can reach it afterwards.
        delete s_db;
        s_db = nullptr;
    }
    static TempDatabase *s_db;
};
TempDatabase *DataSetModelTest::s_db = nullptr;

TEST_F(DataSetModelTest, FetchesAsTheViewScrollsAndKeepsTheModelContract)
{
    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);
    data::DataSet ds(tr, QStringLiteral("taKliendid"));
    ds.setSelectSql("select KLIKOOD, KLINIMI, KLILISAMKUUP, KLIKOMMENT, KLIPYSI from KLIENTK order by KLIKOOD");
    ds.setInsertSql("insert into KLIENTK (KLIKOOD, KLINIMI, KLIPYSI) values (:KLIKOOD, :KLINIMI, :KLIPYSI)");
    ds.setModifySql("update KLIENTK set KLINIMI = :KLINIMI, KLIPYSI = :KLIPYSI, KLILISAMKUUP = :KLILISAMKUUP "
                    "where KLIKOOD = :OLD_KLIKOOD");
    ds.setDeleteSql("delete from KLIENTK where KLIKOOD = :OLD_KLIKOOD");
    ds.setRefreshSql("select KLIKOOD, KLINIMI, KLILISAMKUUP, KLIKOMMENT, KLIPYSI from KLIENTK where KLIKOOD = :KLIKOOD");
    // An inserted row takes its KLIKOOD from this generator. The test never types a code.
    ds.setGenerator("KLIKOOD", "KLIENTK_KLIKOOD_GEN");
    // KLIKOOD is hidden, which is why the model has four columns for five selected fields and
    // column 0 is the name.
    ds.defineField("KLIKOOD").setVisible(false);
    ds.defineField("KLINIMI").setDisplayLabel(QStringLiteral("Nimi"));
    ds.defineField("KLIPYSI").onSetText = data::MyBoolFieldSetText;
    ds.defineField("KLIKOMMENT").onGetText = data::PikkKommentVeergGetText;
    ds.field("KLIKOMMENT").setReadOnly(true);
    data::CommitAfterChanges(ds);

    DataSetModel model(&ds);
    // Fatal mode makes any breach of the model contract during the opens, fetches, inserts and
    // deletes below abort the test at that point.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ds.open();
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nimi"));
    // Right after open at most one row has been fetched, so the model must report more rows to
    // fetch.
    EXPECT_LE(model.rowCount(), 1);
    EXPECT_TRUE(model.canFetchMore(QModelIndex()));

    model.fetchMore(QModelIndex());
    // Each fetchMore adds FetchBatch rows to the row that was already there.
    EXPECT_EQ(model.rowCount(), 1 + DataSetModel::FetchBatch);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Klient 1"));
    // Client 1's date is 2020-01-01 plus one day, shown as day.month.year.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("02.01.2020"));
    // The 150-character comment goes through PikkKommentVeergGetText and is shown as 97 characters
    // plus "...", 100 in all.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QString(97, QLatin1Char('x')) + QStringLiteral("..."));
    // The read-only comment field gives a cell without ItemIsEditable, while the name cell next to
    // it stays editable.
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    // Fetches batch after batch until all 1000 seeded rows are in the model.
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 1000);

    // Editing a cell goes through the field's text rule and is posted when the row is left.
    EXPECT_TRUE(model.setData(model.index(5, 3), QStringLiteral("jah")));
    // A date typed with dashes is accepted and stored.
    EXPECT_TRUE(model.setData(model.index(5, 1), QStringLiteral("01-02-2021")));
    // Both edits leave row 5 in Edit state; nothing is posted yet.
    EXPECT_EQ(ds.state(), data::DataSet::State::Edit);
    QString refused;
    QObject::connect(&model, &DataSetModel::editRefused, [&](const QString &m) { refused = m; });
    // 30 February does not exist. setData returns false, and the model sends the reason through
    // editRefused, captured by the handler connected just above.
    EXPECT_FALSE(model.setData(model.index(5, 1), QStringLiteral("30.02.2021")));
    EXPECT_FALSE(refused.isEmpty());
    // Moving to row 6 posts the edit of row 5 and returns the dataset to Browse.
    ds.moveTo(6);
    EXPECT_EQ(ds.state(), data::DataSet::State::Browse);
    EXPECT_EQ(model.data(model.index(5, 3)).toString(), QStringLiteral("Jah")); // a one-letter flag, in words
    // The date typed with dashes reads back in dotted form once posted and refreshed.
    EXPECT_EQ(model.data(model.index(5, 1)).toString(), QStringLiteral("01.02.2021"));

    // Rows inserted and deleted through the dataset.
    ds.moveTo(10);
    // Inserting at row 10 adds a row to the model at once, before any post.
    ds.insert();
    EXPECT_EQ(model.rowCount(), 1001);
    ds.field("KLINIMI").setText(QStringLiteral("Uus klient"));
    ds.post();
    // The posted row stays at index 10 and shows the name set on it.
    EXPECT_EQ(model.data(model.index(10, 0)).toString(), QStringLiteral("Uus klient"));
    // Removing the current row, the one just posted, brings the count back to 1000.
    ds.remove();
    EXPECT_EQ(model.rowCount(), 1000);
    ds.append();
    // An appended row that is cancelled leaves the row count as it was.
    ds.cancel();
    EXPECT_EQ(model.rowCount(), 1000);

    ds.close();
    // Closing the dataset empties the model. Opening it again fetches afresh, so at least the
    // first row is back.
    EXPECT_EQ(model.rowCount(), 0);
    ds.open();
    EXPECT_GE(model.rowCount(), 1);
}

TEST_F(DataSetModelTest, ColumnsTheServerComputesAreNotEditable)
{
    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);
    tr.start();
    att.executeImmediate(tr, "update or insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI) values (1, 'Tallinn')");
    att.executeImmediate(tr, "update or insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI) values (2, 'Tartu')");
    // Client 2 is pointed at place 1, so its server-computed place name reads Tallinn.
    att.executeImmediate(tr, "update KLIENTK set LINNVALDKOOD = 1 where KLIKOOD = 2");
    // commitRetaining commits the seed rows and keeps the transaction open for the dataset that
    // uses it.
    tr.commitRetaining();
    data::DataSet ds(tr, QStringLiteral("taKliendid"));
    // LINNVALDNIMI comes with the KLIENTK row but is not in the modify statement; the server
    // computes it from LINNVALDKOOD.
    ds.setSelectSql("select KLIKOOD, KLINIMI, LINNVALDKOOD, LINNVALDNIMI from KLIENTK where KLIKOOD = 2");
    ds.setModifySql("update KLIENTK set KLINIMI = :KLINIMI, LINNVALDKOOD = :LINNVALDKOOD where KLIKOOD = :OLD_KLIKOOD");
    ds.setRefreshSql("select KLIKOOD, KLINIMI, LINNVALDKOOD, LINNVALDNIMI from KLIENTK where KLIKOOD = :KLIKOOD");
    DataSetModel model(&ds);
    ds.open();
    const QModelIndex place = model.index(0, model.columnOfField("LINNVALDNIMI"));
    EXPECT_EQ(model.data(place).toString(), QStringLiteral("Tallinn"));
    // Without a set-text rule the computed column is read-only. setData on it is refused and
    // leaves the dataset in Browse.
    EXPECT_FALSE(model.flags(place) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(place, QStringLiteral("Tartu")));
    EXPECT_EQ(ds.state(), data::DataSet::State::Browse);
    EXPECT_TRUE(model.flags(model.index(0, model.columnOfField("KLINIMI"))) & Qt::ItemIsEditable);

    // A name column that looks its code up takes typed text: the rule stores the code, the server the name.
    ds.field("LINNVALDNIMI").onSetText = [](data::Field &f, const QString &text) {
        // The rule sets code 2 for "Tartu" and code 1 for any other text. After the post, the
        // refresh query reads the name back as the server computes it.
        f.dataSet().field("LINNVALDKOOD").setValue(text == QLatin1String("Tartu") ? 2 : 1);
    };
    // Giving the computed column a set-text rule is enough to make its cell editable.
    EXPECT_TRUE(model.flags(place) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(place, QStringLiteral("Tartu")));
    ds.post();
    EXPECT_EQ(model.data(place).toString(), QStringLiteral("Tartu"));
    // The rollback drops the posted change. The seed rows were already committed by
    // commitRetaining.
    tr.rollback();
}

TEST_F(DataSetModelTest, FlagsShowAsJahAndEiAndAreEditedAsTheyAreStored)
{
    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);
    tr.start();
    // Client 3 gets 'Y' in one flag and 'N' in the other, so both words can be checked.
    att.executeImmediate(tr, "update KLIENTK set KLIENTAKTIIVNE = 'Y', KLIPYSI = 'N' where KLIKOOD = 3");
    tr.commitRetaining();
    data::DataSet ds(tr, QStringLiteral("taKliendid"));
    ds.setSelectSql("select KLIKOOD, KLIENTAKTIIVNE, KLIPYSI, KLINIMI from KLIENTK where KLIKOOD = 3");
    DataSetModel model(&ds);
    ds.open();
    EXPECT_EQ(model.data(model.index(0, model.columnOfField("KLIENTAKTIIVNE"))).toString(), QStringLiteral("Jah"));
    EXPECT_EQ(model.data(model.index(0, model.columnOfField("KLIPYSI"))).toString(), QStringLiteral("Ei"));
    // EditRole returns the stored letter, while the display role above returns the word.
    EXPECT_EQ(model.data(model.index(0, model.columnOfField("KLIPYSI")), Qt::EditRole).toString(), QStringLiteral("N"));
    // A longer text that happens to be "Y" elsewhere is left alone: only one-letter flags are words.
    EXPECT_NE(model.data(model.index(0, model.columnOfField("KLINIMI"))).toString(), QStringLiteral("Jah"));
    // The same words in a printed list.
    EXPECT_EQ(ds.shownAt(0, ds.field("KLIENTAKTIIVNE").index()), QStringLiteral("Jah"));
    // With true, textAt gives the stored letter for the same cell that shownAt shows as a word.
    EXPECT_EQ(ds.textAt(0, ds.field("KLIENTAKTIIVNE").index(), true), QStringLiteral("Y"));
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenWindows(); // the calendar's tests show widgets, with no screen at hand
    // The QApplication exists before any test runs, because the tests build widgets.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
