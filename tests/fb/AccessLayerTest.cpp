// The Firebird access layer against a real embedded database created from the program's script.

#include <gtest/gtest.h>

#include <QScopeGuard>

#include "QtPrinters.h"

#include <QDir>

#include "TempDatabase.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Trace.h"
#include "fb/Transaction.h"

namespace {

class AccessLayerTest : public ::testing::Test
{
protected:
    // One database and one test table serve the whole suite. Each test works on its own range of
    // IDs, so rows committed by one test do not clash with another's.
    static void SetUpTestSuite()
    {
        s_db = new TempDatabase(QStringLiteral("access.fdb"));
        fb::Attachment att = s_db->connect();
        fb::Transaction tr(att);
        tr.start();
        // RT has a column of each type the access layer converts, so one insert and one select
        // cover them all.
        att.executeImmediate(tr, "create table RT (ID integer not null primary key, S smallint, I integer, B bigint, "
                                 "D double precision, N2 numeric(18,2), N3 numeric(18,3), N4 numeric(9,4), DT date, "
                                 "TM time, TS timestamp, C char(5), V varchar(20), M blob sub_type text, BIN blob, "
                                 "BO boolean)");
        tr.commit();
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    static TempDatabase *s_db;
};
TempDatabase *AccessLayerTest::s_db = nullptr;

TEST_F(AccessLayerTest, EveryTypeRoundTripsThroughParametersAndResults)
{
    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);
    fb::Statement ins(tr, "insert into RT (ID, S, I, B, D, N2, N3, N4, DT, TM, TS, C, V, M, BIN, BO) "
                          "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // All 16 columns, ID included, are parameters.
    ASSERT_EQ(ins.paramCount(), 16);
    const QString memo = QString(70000, QLatin1Char('x')) + QStringLiteral("\r\nLõpp"); // more than one segment
    // Fills the bytes with i * 7 cut to 8 bits. Since 7 is odd, each run of 256 bytes takes every
    // byte value once; for example, i = 37 gives 259, which is stored as 3.
    QByteArray binary(50000, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 7);
    // The timestamp falls on a leap day and carries milliseconds, both of which must survive the
    // round trip.
    const QDateTime ts(QDate(2024, 2, 29), QTime(23, 59, 58, 123));

    ins.setInt(0, 1);
    // Each value sits at the edge of its type: the lowest smallint, the highest integer, and one
    // above the lowest bigint.
    ins.setInt(1, -32768);
    ins.setInt(2, 2147483647);
    ins.setInt(3, Q_INT64_C(-9223372036854775807));
    ins.setDouble(4, 1234.5678e10);
    // The second member is the number of decimals. The 18 digits with 2 decimals read back as
    // 9999999999999999.99.
    ins.setNumeric(5, fb::Numeric{Q_INT64_C(999999999999999999), 2});
    ins.setNumeric(6, fb::Numeric{Q_INT64_C(-123456789012345678), 3});
    ins.setNumeric(7, fb::Numeric{12345678, 4});
    // 17 November 1858 is day zero of the server's date count, so an off-by-one in the date
    // conversion shows up here.
    ins.setDate(8, QDate(1858, 11, 17));
    ins.setTime(9, QTime(7, 8, 9, 500));
    ins.setTimestamp(10, ts);
    ins.setString(11, u"ab");
    ins.setString(12, u"Tere, maailm");
    ins.setString(13, memo);
    ins.setBytes(14, binary);
    ins.setBool(15, true);
    ins.execute();
    EXPECT_EQ(ins.affectedRows(), 1);

    // A second row with every column null.
    ins.clearParams();
    ins.setInt(0, 2);
    ins.execute();
    tr.commit();

    // A new transaction reads the two rows the first one committed.
    fb::Transaction tr2(att);
    fb::Statement sel(
        tr2, "select ID, S, I, B, D, N2, N3, N4, DT, TM, TS, C, V, M, BIN, BO from RT where ID in (1, 2) order by ID");
    EXPECT_EQ(sel.type(), fb::Statement::Type::Select);
    ASSERT_EQ(sel.columnCount(), 16);
    EXPECT_EQ(sel.column(5).kind, fb::FieldKind::Numeric);
    // The column's scale is negative: two decimals are described as -2, while Numeric holds them
    // as 2.
    EXPECT_EQ(sel.column(5).scale, -2);
    EXPECT_EQ(sel.column(13).kind, fb::FieldKind::TextBlob);
    EXPECT_EQ(sel.column(12).relation, QStringLiteral("RT"));
    EXPECT_EQ(sel.column(12).charLength, 20);
    // Column names are matched without regard to letter case, so "v" finds V at index 12.
    EXPECT_EQ(sel.columnIndex("v"), 12);
    sel.execute();
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.getInt(1), -32768);
    EXPECT_EQ(sel.getInt(2), 2147483647);
    EXPECT_EQ(sel.getInt(3), Q_INT64_C(-9223372036854775807));
    EXPECT_DOUBLE_EQ(sel.getDouble(4), 1234.5678e10);
    EXPECT_EQ(sel.getNumeric(5), (fb::Numeric{Q_INT64_C(999999999999999999), 2}));
    EXPECT_EQ(sel.getString(5), QStringLiteral("9999999999999999.99"));
    EXPECT_EQ(sel.getNumeric(6), (fb::Numeric{Q_INT64_C(-123456789012345678), 3}));
    // The text keeps the three decimals: -123456789012345678 with scale 3 is -123456789012345.678.
    EXPECT_EQ(sel.getString(6), QStringLiteral("-123456789012345.678"));
    EXPECT_EQ(sel.getString(7), QStringLiteral("1234.5678"));
    EXPECT_EQ(sel.getDate(8), QDate(1858, 11, 17));
    EXPECT_EQ(sel.getTime(9), QTime(7, 8, 9, 500));
    EXPECT_EQ(sel.getTimestamp(10), ts);
    EXPECT_EQ(sel.getString(11), QStringLiteral("ab")); // CHAR padding is not part of the value
    EXPECT_EQ(sel.getString(12), QStringLiteral("Tere, maailm"));
    EXPECT_EQ(sel.getString(13), memo);
    EXPECT_EQ(sel.getBytes(14), binary);
    EXPECT_TRUE(sel.getBool(15));
    EXPECT_EQ(sel.value(5).value<fb::Numeric>(), (fb::Numeric{Q_INT64_C(999999999999999999), 2}));
    EXPECT_EQ(sel.value(8).toDate(), QDate(1858, 11, 17));
    for (int i = 0; i < sel.columnCount(); ++i)
        EXPECT_FALSE(sel.isNull(i)) << i;

    // The second row is the one inserted after clearParams, so every column but the ID reads as
    // null and as an invalid QVariant.
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.getInt(0), 2);
    for (int i = 1; i < sel.columnCount(); ++i) {
        EXPECT_TRUE(sel.isNull(i)) << i;
        EXPECT_FALSE(sel.value(i).isValid()) << i;
    }
    // Once the rows are done, fetch keeps answering false rather than failing.
    EXPECT_FALSE(sel.fetch());
    EXPECT_FALSE(sel.fetch());
}

TEST_F(AccessLayerTest, ValuesConvertToTheDeclaredTypeOnTheServer)
{
    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);
    fb::Statement ins(tr, "insert into RT (ID, N2, N3, DT, V, I) values (?, ?, ?, ?, ?, ?)");
    ins.setInt(0, 10);
    // 12.345 is rounded to the column's two decimals, giving 12.35.
    ins.setString(1, u"12.345");                      // rounds to the column's two decimals
    ins.setNumeric(2, fb::Numeric{5, 0});              // 5 -> 5.000
    // The text is read as day, month, year: 24.12.2025 gives 24 December 2025.
    ins.setString(3, u"24.12.2025");                  // the server's own date text
    ins.setInt(4, 42);                                // a number into a text column
    ins.setDouble(5, 7.0);
    ins.execute();
    fb::Statement sel(tr, "select N2, N3, DT, V, I from RT where ID = ?");
    sel.setInt(0, 10);
    sel.execute();
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.getString(0), QStringLiteral("12.35"));
    EXPECT_EQ(sel.getNumeric(1), (fb::Numeric{5000, 3}));
    EXPECT_EQ(sel.getDate(2), QDate(2025, 12, 24));
    EXPECT_EQ(sel.getString(3), QStringLiteral("42"));
    EXPECT_EQ(sel.getInt(4), 7);
    // Rolled back so row 10 is not left in the shared table.
    tr.rollback();
}

TEST_F(AccessLayerTest, EstonianTextSurvivesAnIso88591Connection)
{
    const QString text = QStringLiteral("Šokolaad Žürii õäöüÕÄÖÜ");
    fb::Attachment att = s_db->connect(QStringLiteral("ISO8859_1"));
    fb::Transaction tr(att);
    fb::Statement ins(tr, "insert into RT (ID, V, M) values (?, ?, ?)");
    ins.setInt(0, 20);
    // The text is 23 characters and V holds 20, so only "Šokolaad Žürii õäöüÕ" is stored there,
    // while the memo takes the whole text.
    ins.setString(1, text.left(20));
    ins.setString(2, text);
    ins.execute();
    tr.commit();

    // Read back over a fresh connection of each 8-bit kind.
    for (const char *cs : {"ISO8859_1", "NONE"}) {
        fb::Attachment other = s_db->connect(QString::fromLatin1(cs));
        fb::Transaction t(other);
        fb::Statement sel(t, "select V, M from RT where ID = 20");
        sel.execute();
        ASSERT_TRUE(sel.fetch()) << cs;
        EXPECT_EQ(sel.getString(0), text.left(20)) << cs;
        EXPECT_EQ(sel.getString(1), text) << cs;
    }
    // The text may also appear in the statement itself.
    fb::Transaction t2(att);
    // The literal is the same 20 characters stored in V, so finding one row shows the statement
    // text is converted too.
    fb::Statement lit(t2, "select count(*) from RT where V = 'Šokolaad Žürii õäöüÕ'");
    lit.execute();
    ASSERT_TRUE(lit.fetch());
    EXPECT_EQ(lit.getInt(0), 1);
}

TEST_F(AccessLayerTest, UnrepresentableCharacterIsAnErrorNotAReplacement)
{
    {
        fb::Attachment utf8 = s_db->connect(QStringLiteral("UTF8"));
        fb::Transaction tr(utf8);
        fb::Statement ins(tr, "insert into RT (ID, V) values (?, ?)");
        ins.setInt(0, 30);
        ins.setString(1, u"Šokolaad"); // Š is not in ISO 8859-1: the server refuses it over UTF8
        try {
            ins.execute();
            FAIL() << "the server stored text its column cannot hold";
        } catch (const fb::FbError &e) {
            // Either the transliteration code or a nonzero SQL code counts, together with a
            // message a person can read.
            EXPECT_TRUE(e.hasCode(fb::FbError::Transliteration) || e.sqlCode() != 0) << e.message().toStdString();
            EXPECT_FALSE(e.message().isEmpty());
        }
        ins.setString(1, u"Привет"); // Cyrillic
        EXPECT_THROW(ins.execute(), fb::FbError);
        // A character the column can hold passes over the same connection.
        ins.setString(1, u"Jõhvi");
        EXPECT_NO_THROW(ins.execute());
        // Rolled back so nothing from this test remains.
        tr.rollback();
    }
    {
        fb::Attachment latin = s_db->connect(QStringLiteral("ISO8859_1"));
        fb::Transaction tr(latin);
        fb::Statement ins(tr, "insert into RT (ID, V) values (?, ?)");
        // Over the 8-bit connection the error comes already from setString, before anything is
        // sent.
        EXPECT_THROW(ins.setString(1, u"Привет"), fb::FbError);
    }
}

TEST_F(AccessLayerTest, TextLongerThanItsColumnIsAClearError)
{
    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);
    // The table from the program's own script is used, so the limit checked is the real column's.
    fb::Statement ins(tr, "insert into KLIENTK (KLIKOOD, KLINIMI) values (?, ?)");
    ins.setInt(0, 900001);
    ins.setString(1, QString(61, QLatin1Char('A')));
    // 61 characters must fail with a truncation message and a nonzero GDS code, while 60, tried
    // next, must pass.
    try {
        ins.execute();
        FAIL() << "61 characters were accepted into VARCHAR(60)";
    } catch (const fb::FbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("truncation"), Qt::CaseInsensitive)) << e.message().toStdString();
        EXPECT_NE(e.gdsCode(), 0);
    }
    ins.setString(1, QString(60, QLatin1Char('A')));
    EXPECT_NO_THROW(ins.execute());
    tr.rollback();
}

TEST_F(AccessLayerTest, ReturningAndProcedureResultsArriveAsOneRow)
{
    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);
    // RETURNING makes the insert answer with exactly one row, so a second fetch is false.
    fb::Statement ins(tr, "insert into RT (ID, V) values (?, ?) returning ID, V");
    ins.setInt(0, 40);
    ins.setString(1, u"tagasi");
    ins.execute();
    ASSERT_TRUE(ins.fetch());
    EXPECT_EQ(ins.getInt(0), 40);
    EXPECT_EQ(ins.getString(1), QStringLiteral("tagasi"));
    EXPECT_FALSE(ins.fetch());

    // gen_id with an increment of 0 reads the generator without moving it.
    fb::Statement gen(tr, "select gen_id(KONTAKT_KONTAKTID_GEN, 0) from RDB$DATABASE");
    gen.execute();
    ASSERT_TRUE(gen.fetch());
    EXPECT_GE(gen.getInt(0), 0);
    tr.rollback();
}

TEST_F(AccessLayerTest, CommitRetainingKeepsCursorsAndOtherConnectionsSeeTheChange)
{
    fb::Attachment a = s_db->connect();
    fb::Attachment b = s_db->connect();
    fb::Transaction ta(a);
    fb::Transaction tb(b);
    fb::Statement ins(ta, "insert into RT (ID) values (?)");
    // The ten inserts are not committed, so the count on the other connection reads 0.
    for (int id = 100; id < 110; ++id) {
        ins.setInt(0, id);
        ins.execute();
    }
    fb::Statement count(tb, "select count(*) from RT where ID between 100 and 109");
    count.execute();
    ASSERT_TRUE(count.fetch());
    EXPECT_EQ(count.getInt(0), 0); // not committed yet

    fb::Statement cur(ta, "select ID from RT where ID between 100 and 109 order by ID");
    cur.execute();
    ASSERT_TRUE(cur.fetch());
    // The cursor has read one row when commitRetaining runs. The nine fetches that follow bring
    // the total to 10.
    ta.commitRetaining();
    EXPECT_TRUE(ta.isActive());
    int seen = 1;
    while (cur.fetch())
        ++seen;
    EXPECT_EQ(seen, 10); // the cursor survived the commit

    // Run again in tb's same transaction, the count now finds the ten rows ta committed.
    count.execute();
    ASSERT_TRUE(count.fetch());
    EXPECT_EQ(count.getInt(0), 10);
}

// A statement finished with is kept by its connection and taken by the next statement of the same
// text, with its parameters empty again; an unfinished cursor is closed first. Another connection,
// a reconnect and a change of the schema never get a kept statement.
TEST_F(AccessLayerTest, FinishedStatementsAreTakenAgainByTheSameTextOnTheSameConnection)
{
    QStringList prepared;
    fb::Statement::setPrepareObserver([&](const QString &sql) { prepared << sql; });
    // Clears the observer even when an ASSERT leaves the test early, so the lambda holding the
    // local list is never called later.
    const auto quiet = qScopeGuard([] { fb::Statement::setPrepareObserver({}); });
    fb::Attachment a = s_db->connect();
    fb::Transaction tr(a);
    tr.start();
    const QString text = QStringLiteral("select ID, V from RT where ID >= ? order by ID");
    {
        // The insert sits in its own block, so it is finished and kept before the select below is
        // prepared.
        fb::Statement ins(tr, "insert into RT (ID, V) values (?, ?)");
        for (int id = 300; id < 303; ++id) {
            ins.setInt(0, id);
            ins.setString(1, QStringLiteral("rida %1").arg(id));
            ins.execute();
        }
    }
    {
        // The cursor is left open on its first row. Taking the same text again must close it
        // first.
        fb::Statement first(tr, text);
        first.setInt(0, 300);
        first.execute();
        ASSERT_TRUE(first.fetch()); // left open on its first row
        EXPECT_EQ(first.getInt(0), 300);
    }
    EXPECT_EQ(prepared.count(text), 1);
    {
        fb::Statement again(tr, text);
        EXPECT_EQ(prepared.count(text), 1);
        ASSERT_EQ(again.columnCount(), 2);
        ASSERT_EQ(again.paramCount(), 1);
        // The parameter left by the earlier use is gone: unset, it is NULL and finds nothing.
        again.execute();
        EXPECT_FALSE(again.fetch());
        // From 301 upward the table holds 301 and 302.
        again.setInt(0, 301);
        again.execute();
        QStringList rows;
        while (again.fetch())
            rows << again.getString(1);
        EXPECT_EQ(rows, (QStringList{"rida 301", "rida 302"}));
        // Two at once: the second prepares its own.
        fb::Statement second(tr, text);
        EXPECT_EQ(prepared.count(text), 2);
    }
    // In another transaction of the same connection.
    tr.commit();
    // A new transaction on the same connection still takes the kept statement, so the count stays
    // 2.
    fb::Transaction other(a);
    {
        fb::Statement inOther(other, text);
        inOther.setInt(0, 302);
        inOther.execute();
        ASSERT_TRUE(inOther.fetch());
        EXPECT_EQ(inOther.getString(1), QStringLiteral("rida 302"));
    }
    EXPECT_EQ(prepared.count(text), 2);
    // Another connection prepares its own.
    fb::Attachment b = s_db->connect();
    fb::Transaction tb(b);
    {
        fb::Statement onB(tb, text);
    }
    EXPECT_EQ(prepared.count(text), 3);
    // A change of the schema forgets what was kept, so that the table can change.
    tb.commit();
    b.detach();
    // Creating a table counts as a change of the schema, so the next use of the text is prepared
    // afresh: count 4.
    a.executeImmediate(other, "create table RT_KEPT (ID integer)");
    other.commit();
    {
        fb::Transaction t2(a);
        fb::Statement after(t2, text);
        EXPECT_EQ(prepared.count(text), 4);
        // A statement kept on the new table does not hold it: the table can go.
        fb::Statement onNew(t2, "select ID from RT_KEPT");
        onNew.execute();
        EXPECT_FALSE(onNew.fetch());
    }
    {
        fb::Transaction t3(a);
        t3.start();
        // The drop succeeds although a statement on RT_KEPT was kept when its block ended.
        a.executeImmediate(t3, "drop table RT_KEPT");
        t3.commit();
    }
    // A reconnect starts empty.
    a = s_db->connect();
    fb::Transaction t4(a);
    {
        fb::Statement fresh(t4, text);
    }
    EXPECT_EQ(prepared.count(text), 5);
    // Removes the rows 300 to 302 that tr committed, so the shared table is left as it was.
    fb::Statement del(t4, "delete from RT where ID between 300 and 302");
    del.execute();
    t4.commit();
}

// A statement sent once travels with its parameters and answer in one request: no prepare, the
// types the caller gives converted by the server, texts in the connection's character set whatever
// the column's, and the affected row told by RETURNING, null when nothing matched.
TEST_F(AccessLayerTest, StatementsSentOnceRunWithoutAPrepareAndAnswerInOneRow)
{
    using fb::FieldKind;
    QStringList prepared;
    fb::Statement::setPrepareObserver([&](const QString &sql) { prepared << sql; });
    const auto quiet = qScopeGuard([] { fb::Statement::setPrepareObserver({}); });
    // describedAs gives the description of one field kind. Passing the input and output
    // descriptions lets the statement run without a prepare.
    const auto as = [](FieldKind k) { return fb::Statement::describedAs(k); };
    const QString memo = QString(40000, QLatin1Char('m')) + QStringLiteral(" Jõhvi");
    const QDateTime ts(QDate(2026, 12, 13), QTime(9, 30, 15, 250));
    // The whole run is repeated over a UTF8 and an 8-bit connection. Each pass rolls back at the
    // end, so both can use ID 500.
    for (const char *charset : {"UTF8", "ISO8859_1"}) {
        SCOPED_TRACE(charset);
        fb::Attachment att = s_db->connect(QString::fromLatin1(charset));
        fb::Transaction tr(att);
        {
            fb::Statement ins(
                tr, "insert into RT (ID, S, N2, DT, TS, V, C, M, BO, D) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {as(FieldKind::Integer), as(FieldKind::SmallInt), as(FieldKind::Numeric), as(FieldKind::Date),
                 as(FieldKind::Timestamp), as(FieldKind::Text), as(FieldKind::Text), as(FieldKind::TextBlob),
                 as(FieldKind::Boolean), as(FieldKind::Double)},
                {});
            EXPECT_FALSE(ins.isPrepared());
            ins.setInt(0, 500);
            // The text "12" goes into a smallint column, and the server turns it into the number
            // 12.
            ins.setString(1, u"12");                  // a number as text: the server converts it
            ins.setNumeric(2, fb::Numeric{12345, 3}); // rounds to the column's two decimals
            ins.setDate(3, QDate(2026, 12, 13));
            ins.setTimestamp(4, ts);
            ins.setString(5, u"Jõhvi õäöüÕ");
            ins.setNull(6);
            ins.setString(7, memo);
            ins.setBool(8, true);
            ins.setDouble(9, 2.5);
            ins.execute();
            EXPECT_FALSE(ins.fetch());
            // A statement that was not prepared cannot report affected rows and throws instead.
            EXPECT_THROW(ins.affectedRows(), fb::FbError);
        }
        EXPECT_TRUE(prepared.isEmpty()) << prepared.join(QLatin1Char('\n')).toStdString();
        {
            fb::Statement sel(tr, "select S, N2, DT, TS, V, C, M, BO, D from RT where ID = 500");
            sel.execute();
            ASSERT_TRUE(sel.fetch());
            EXPECT_EQ(sel.getInt(0), 12);
            EXPECT_EQ(sel.getString(1), QStringLiteral("12.35"));
            EXPECT_EQ(sel.getDate(2), QDate(2026, 12, 13));
            EXPECT_EQ(sel.getTimestamp(3), ts);
            EXPECT_EQ(sel.getString(4), QStringLiteral("Jõhvi õäöüÕ"));
            EXPECT_TRUE(sel.isNull(5));
            EXPECT_EQ(sel.getString(6), memo);
            EXPECT_TRUE(sel.getBool(7));
            EXPECT_DOUBLE_EQ(sel.getDouble(8), 2.5);
        }
        prepared.clear();
        // The row an update or delete reached, told in the same answer.
        const QString update =
            QStringLiteral("update RT set V = ? where ID = ? and V is not distinct from ? returning 1");
        const auto changed = [&](int id, const QString &was) {
            fb::Statement up(tr, update, {as(FieldKind::Text), as(FieldKind::Integer), as(FieldKind::Text)},
                             {as(FieldKind::Integer)});
            up.setString(0, u"uus");
            up.setInt(1, id);
            up.setString(2, was);
            up.execute();
            // True only when a row came back with a non-null value, that is, when the update
            // reached a row.
            return up.fetch() && !up.isNull(0);
        };
        // Stored "Jõhvi õäöüÕ" differs from "Jõhvi", so nothing changes. This first send of the
        // text prepares nothing.
        EXPECT_FALSE(changed(500, QStringLiteral("Jõhvi")));
        EXPECT_TRUE(prepared.isEmpty());
        // The same text a second time is prepared and kept, and taken from then on.
        EXPECT_FALSE(changed(501, QStringLiteral("Jõhvi õäöüÕ")));
        EXPECT_EQ(prepared, QStringList{update});
        // The kept statement is taken, with no new prepare, and ID 500 with its stored text
        // matches.
        EXPECT_TRUE(changed(500, QStringLiteral("Jõhvi õäöüÕ")));
        EXPECT_EQ(prepared, QStringList{update});
        prepared.clear();
        // A result of one row: the next value of a generator.
        {
            fb::Statement gen(tr, "select gen_id(KONTAKT_KONTAKTID_GEN, 0) from RDB$DATABASE", {},
                              {as(FieldKind::BigInt)});
            gen.execute();
            ASSERT_TRUE(gen.fetch());
            EXPECT_GE(gen.getInt(0), 0);
        }
        // A select that finds nothing answers with no row.
        {
            fb::Statement none(tr, "select ID from RT where ID = -1", {}, {as(FieldKind::Integer)});
            none.execute();
            EXPECT_FALSE(none.fetch());
        }
        // What the server refuses comes back as its error, the statement undone.
        {
            fb::Statement dup(tr, "insert into RT (ID, V) values (?, ?)", {as(FieldKind::Integer), as(FieldKind::Text)},
                              {});
            dup.setInt(0, 500);
            dup.setString(1, u"teine");
            try {
                dup.execute();
                FAIL() << "a second row of the same key was stored";
            } catch (const fb::FbError &e) {
                // ID 500 already exists in this transaction, so the server reports a unique-key
                // error.
                EXPECT_TRUE(e.hasCode(fb::FbError::UniqueKey)) << e.message().toStdString();
            }
            dup.setInt(0, 502);
            // 21 characters do not fit V, which holds 20.
            dup.setString(1, QString(21, QLatin1Char('x')));
            EXPECT_THROW(dup.execute(), fb::FbError);
        }
        EXPECT_TRUE(prepared.isEmpty()) << prepared.join(QLatin1Char('\n')).toStdString();
        {
            fb::Statement count(tr, "select count(*) from RT where ID between 500 and 502");
            count.execute();
            ASSERT_TRUE(count.fetch());
            // Only ID 500 is there: the two refused inserts left nothing behind.
            EXPECT_EQ(count.getInt(0), 1);
        }
        // A statement of the same text kept by the connection is taken instead.
        const QString byKey = QStringLiteral("delete from RT where ID = ?");
        {
            // Runs through a normal prepare. When the block ends the statement is kept for the
            // connection.
            fb::Statement first(tr, byKey);
            first.setInt(0, 999);
            first.execute();
        }
        // Given descriptions, it still takes the kept statement, so it counts as prepared and can
        // report affected rows.
        fb::Statement kept(tr, byKey, {as(FieldKind::Integer)}, {});
        EXPECT_TRUE(kept.isPrepared());
        kept.setInt(0, 500);
        kept.execute();
        EXPECT_EQ(kept.affectedRows(), 1);
        // Rolled back, so the next pass and later tests start without ID 500.
        tr.rollback();
        prepared.clear();
    }
}

TEST_F(AccessLayerTest, DestructorRollsBackAndNeverCommits)
{
    fb::Attachment att = s_db->connect();
    {
        fb::Transaction tr(att);
        // The transaction was never started by the test; it begins when the statement runs, and
        // ends by rollback when the block closes.
        fb::Statement ins(tr, "insert into RT (ID) values (500)");
        ins.execute();
    }
    fb::Transaction tr(att);
    fb::Statement count(tr, "select count(*) from RT where ID = 500");
    count.execute();
    ASSERT_TRUE(count.fetch());
    EXPECT_EQ(count.getInt(0), 0);
}

TEST_F(AccessLayerTest, BadInputGivesTheErrorCodesTheProgramReactsTo)
{
    fb::ConnectParams missing = s_db->params();
    // The folder does not exist, so the attach fails with an I/O error whose message names the
    // file.
    missing.database = QDir(s_db->folder()).filePath(QStringLiteral("no-such-folder/none.fdb"));
    try {
        fb::Attachment::attach(missing);
        FAIL() << "a missing database file was opened";
    } catch (const fb::FbError &e) {
        EXPECT_EQ(e.gdsCode(), fb::FbError::IoError) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("none.fdb"))) << e.message().toStdString();
    }

    fb::ConnectParams unreachable = s_db->params();
    unreachable.database = QStringLiteral("127.0.0.1/1:/nowhere/velkora1.fdb"); // nothing listens on port 1
    try {
        fb::Attachment::attach(unreachable);
        FAIL() << "an unreachable server answered";
    } catch (const fb::FbError &e) {
        EXPECT_EQ(e.gdsCode(), fb::FbError::NetworkError) << e.message().toStdString();
        EXPECT_FALSE(e.message().isEmpty());
    }

    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);
    try {
        // The error comes already when the statement is built: SQL code -206 for the unknown
        // column, with the name in the message.
        fb::Statement bad(tr, "select NO_SUCH_COLUMN from KLIENTK");
        FAIL() << "a statement with an unknown column was prepared";
    } catch (const fb::FbError &e) {
        EXPECT_EQ(e.sqlCode(), -206) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_COLUMN")));
    }
    fb::Statement ok(tr, "select KLIKOOD from KLIENTK where KLIKOOD = ?");
    // The statement has one parameter and one column, so index 1 and index 3 are both out of range
    // and throw.
    EXPECT_THROW(ok.setInt(1, 5), fb::FbError);
    EXPECT_THROW(ok.getInt(3), fb::FbError);
    // An unknown character-set name throws when the codec is built.
    EXPECT_THROW(fb::TextCodec(QStringLiteral("NO_SUCH_CHARSET_XYZ")), fb::FbError);
}

TEST_F(AccessLayerTest, AttachedUserNamesListsTheConnections)
{
    fb::Attachment a = s_db->connect();
    fb::Attachment b = s_db->connect();
    const QStringList names = a.attachedUserNames();
    EXPECT_GE(names.count(QStringLiteral("SYSDBA")), 2) << names.join(',').toStdString();

    // More connections than a first small answer holds: the answer is asked for again, whole.
    std::vector<fb::Attachment> many;
    // With a, b and these 60, at least 62 connections are open as SYSDBA.
    for (int i = 0; i < 60; ++i)
        many.push_back(s_db->connect());
    EXPECT_GE(a.attachedUserNames().count(QStringLiteral("SYSDBA")), 62);
}

TEST_F(AccessLayerTest, TraceRecordsStatementsParametersTimesAndErrors)
{
    const QString path = QDir(s_db->folder()).filePath(QStringLiteral("velkora1IB.trace"));
    // Tracing goes to a file in the database's folder and is switched off again before the file is
    // read.
    fb::Trace::enable(path);
    {
        fb::Attachment att = s_db->connect();
        fb::Transaction tr(att);
        fb::Statement st(tr, "select count(*) from RT where ID > ? and V = ?");
        st.setInt(0, 5);
        st.setString(1, u"Jõgeva");
        st.execute();
        // A statement the server refuses is written to the trace as an error line.
        EXPECT_THROW(fb::Statement(tr, "select nothing from nowhere"), fb::FbError);
        tr.commit();
    }
    fb::Trace::disable();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("connect: "))) << text.toStdString();
    // Parameters follow the statement text: numbers as they are, texts in quotes, as in 5,
    // 'Jõgeva'.
    EXPECT_TRUE(text.contains(QStringLiteral("execute: select count(*) from RT where ID > ? and V = ?  params: 5, 'Jõgeva'")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" ms"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("error: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("transaction: commit"))) << text.toStdString();
}

TEST_F(AccessLayerTest, CreateAndDropDatabase)
{
    const QString path = QDir(s_db->folder()).filePath(QStringLiteral("dropme.fdb"));
    fb::ConnectParams p = s_db->params();
    p.database = path;
    {
        // A new database created with these parameters must be in SQL dialect 3 with 8192-byte
        // pages.
        fb::Attachment att = fb::Attachment::create(p);
        fb::Transaction tr(att);
        fb::Statement q(tr, "select MON$SQL_DIALECT, MON$PAGE_SIZE from MON$DATABASE");
        q.execute();
        ASSERT_TRUE(q.fetch());
        EXPECT_EQ(q.getInt(0), 3);
        EXPECT_EQ(q.getInt(1), 8192);
        tr.commit();
        // Dropping also detaches the connection and removes the file.
        att.dropDatabase();
        EXPECT_FALSE(att.isAttached());
    }
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
