// Rows copied as they arrived give back what the statement itself reads, over one-byte and UTF8
// connections, with blobs read long after their row was fetched.

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "TempDatabase.h"
#include "fb/RowStore.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

class RowStoreTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_db = new TempDatabase(QStringLiteral("rowstore.fdb"));
        fb::Attachment att = s_db->connect();
        fb::Transaction tr(att);
        tr.start();
        att.executeImmediate(tr, "create table RS (ID integer not null primary key, S smallint, I integer, B bigint, "
                                 "F float, D double precision, N2 numeric(18,2), N3 numeric(18,3), N4 numeric(4,1), "
                                 "DT date, TM time, TS timestamp, C char(3), V varchar(8), M blob sub_type text, "
                                 "BIN blob, BO boolean, U varchar(4) character set UTF8)");
        tr.commit();
        fill();
    }
    // Row n has its values where column n is null, so that every column is null once and set otherwise.
    static void fill()
    {
        fb::Attachment att = s_db->connect();
        fb::Transaction tr(att);
        tr.start();
        att.executeImmediate(tr, "delete from RS");
        att.executeImmediate(
            tr, "execute block as declare i integer = 1; begin while (i <= 40) do begin "
                "insert into RS values (:i, iif(:i = 2, null, -:i), iif(:i = 3, null, :i * 1000), "
                "iif(:i = 4, null, :i * 1000000000000), iif(:i = 5, null, :i / 4.0), "
                "iif(:i = 6, null, :i / 3.0), iif(:i = 7, null, :i * 1.25), iif(:i = 8, null, -:i * 0.001), "
                "iif(:i = 9, null, :i * 0.1), iif(:i = 10, null, dateadd(:i day to date '2024-02-27')), "
                "iif(:i = 11, null, dateadd(:i * 1001 millisecond to time '23:00:00')), "
                "iif(:i = 12, null, dateadd(:i hour to timestamp '1999-12-31 20:00:00.1234')), "
                "iif(:i = 13, null, left('š ž', mod(:i, 4))), iif(:i = 14, null, lpad('', mod(:i, 9), 'ž')), "
                "iif(:i = 15, null, lpad('', :i * 800, 'Õ')), "
                "iif(:i = 16, null, cast(x'00FF7F80' as blob sub_type binary)), "
                "iif(:i = 17, null, mod(:i, 2) = 0), iif(:i = 18, null, 'ab')); i = i + 1; end end");
        tr.commit();
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }

    // Every row of the select copied into a store, and each value as the statement read it then.
    static void fetchBoth(fb::Statement &st, fb::RowStore &store, std::vector<const char *> &rows,
                          std::vector<QVariantList> &values)
    {
        st.execute();
        while (st.fetch()) {
            rows.push_back(store.append(st));
            QVariantList row;
            for (int c = 0; c < st.columnCount(); ++c)
                row << st.value(c);
            values.push_back(row);
        }
    }

    static TempDatabase *s_db;
};
TempDatabase *RowStoreTest::s_db = nullptr;

TEST_F(RowStoreTest, CopiedRowsGiveWhatTheStatementReadsForEveryTypeAndNull)
{
    for (const QString &charset : {QStringLiteral("ISO8859_1"), QStringLiteral("UTF8")}) {
        fb::Attachment att = s_db->connect(charset);
        fb::Transaction tr(att);
        fb::Statement st(tr, "select * from RS order by ID");
        fb::RowStore store(st);
        std::vector<const char *> rows;
        std::vector<QVariantList> values;
        fetchBoth(st, store, rows, values);
        ASSERT_EQ(rows.size(), 40u);
        ASSERT_EQ(store.columnCount(), st.columnCount());
        // Read back last row first, last column first: no value depends on reading the ones before it.
        for (int r = static_cast<int>(rows.size()) - 1; r >= 0; --r) {
            for (int c = store.columnCount() - 1; c >= 0; --c) {
                const QVariant &expected = values[static_cast<size_t>(r)][c];
                const QVariant actual = store.value(rows[static_cast<size_t>(r)], c);
                const std::string where = QStringLiteral("%1 row %2 column %3")
                                              .arg(charset)
                                              .arg(r + 1)
                                              .arg(store.column(c).name)
                                              .toStdString();
                EXPECT_EQ(store.isNull(rows[static_cast<size_t>(r)], c), !expected.isValid()) << where;
                EXPECT_EQ(actual.metaType(), expected.metaType()) << where;
                EXPECT_EQ(actual, expected) << where;
            }
        }
        EXPECT_EQ(store.value(rows[0], store.columnCount()), QVariant());
        EXPECT_EQ(store.value(rows[19], 14).toString(), QString(16000, QChar(u'Õ')));
        if (charset == QLatin1String("ISO8859_1")) {
            // Over UTF8 the server hands these bytes of an ISO8859_1 column over as the C1 controls they are.
            EXPECT_EQ(store.value(rows[4], 13).toString(), QStringLiteral("žžžžž"));
            EXPECT_EQ(store.value(rows[5], 12).toString(), QStringLiteral("š")); // CHAR padding is not kept
        }
        tr.rollback();
    }
}

TEST_F(RowStoreTest, BlobsAreReadWhenAskedForInTheTransactionTheRowsCameIn)
{
    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);
    fb::Statement st(tr, "select ID, M, BIN from RS order by ID");
    fb::RowStore store(st);
    std::vector<const char *> rows;
    std::vector<QVariantList> values;
    fetchBoth(st, store, rows, values);
    ASSERT_EQ(rows.size(), 40u);

    // Another user changes the texts; the rows fetched before show the blobs they were fetched with.
    {
        fb::Attachment other = s_db->connect();
        fb::Transaction t(other);
        t.start();
        other.executeImmediate(t, "update RS set M = 'muudetud', BIN = null");
        t.commit();
    }
    tr.commitRetaining();
    for (size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(store.value(rows[r], 1), values[r][1]) << r;
        EXPECT_EQ(store.value(rows[r], 2), values[r][2]) << r;
    }
    // Read again from what was kept, also after the transaction ended.
    tr.commit();
    EXPECT_EQ(store.value(rows[0], 1), values[0][1]);

    // A store left to a transaction that ended reads its blobs in the one started after it.
    fb::Statement again(tr, "select ID, M from RS where ID = 1");
    fb::RowStore later(again);
    again.execute();
    ASSERT_TRUE(again.fetch());
    const char *row = later.append(again);
    again.closeCursor();
    tr.commit();
    EXPECT_EQ(later.value(row, 1), QVariant(QStringLiteral("muudetud")));
    tr.rollback();
    // The rows as the other cases expect them.
    fill();
}

} // namespace
