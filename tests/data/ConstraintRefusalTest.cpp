// The refusals of the database's keys and references as the person reads them: in Estonian, naming
// what stands in the way, never the server's constraint, table or column names.

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QStringList>

#include "TempDatabase.h"
#include "data/DatabaseErrorText.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

// Each suite gets its own database file, created once and deleted in TearDownTestSuite; both tests
// connect to it.
class ConstraintRefusalTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_db = new TempDatabase(QStringLiteral("refusals.fdb")); }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    static void run(fb::Transaction &tr, const QString &sql)
    {
        // Errors of the statement propagate as fb::FbError to the caller.
        fb::Statement st(tr, sql);
        st.execute();
    }
    // The error of a statement the database refuses.
    static fb::FbError refusal(fb::Transaction &tr, const QString &sql)
    {
        // Returns the caught error; if the statement succeeds, the test is failed and an empty
        // client error is returned, so the caller's checks still run.
        try {
            run(tr, sql);
        } catch (const fb::FbError &e) {
            return e;
        }
        ADD_FAILURE() << "not refused: " << sql.toStdString();
        return fb::FbError::client(QString());
    }
    static TempDatabase *s_db;
};
TempDatabase *ConstraintRefusalTest::s_db = nullptr;

TEST_F(ConstraintRefusalTest, RefusalsOfTheDatabaseSayWhatStandsInTheWay)
{
    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);
    // All rows go into one transaction, rolled back at the end.
    run(tr, "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (1, 'Mari', 'Tamm')");
    run(tr, "insert into KONTLIIK (KONTAKTLIIKKOOD, KONTAKTLIIKNIMI) values (1, 'Kone')");
    run(tr, "insert into KLIENTK (KLIKOOD, KLINIMI) values (1, 'Balti Puit')");
    run(tr, "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK) values (1, 1, 1, "
            "current_date, 1)");
    run(tr, "insert into PYHAD (KUUPAEV, PYHANIMI) values ('2027-02-24', 'Iseseisvuspaev')");

    // The raw message names the constraint and the table, and both DatabaseErrorText and ErrorText
    // turn it into the sentence about the client.
    const fb::FbError clientInUse = refusal(tr, "delete from KLIENTK where KLIKOOD = 1");
    EXPECT_TRUE(
        clientInUse.message().contains(QStringLiteral("constraint \"FK_KONTAKT_KLIENTK\" on table \"KONTAKT\"")))
        << clientInUse.message().toStdString();
    EXPECT_EQ(data::DatabaseErrorText(clientInUse), QStringLiteral("Klienti ei saa kustutada: tal on kontakte."));
    EXPECT_EQ(data::ErrorText(clientInUse), QStringLiteral("Klienti ei saa kustutada: tal on kontakte."));

    // A second holiday on the same date runs into the table's primary key.
    const fb::FbError secondHoliday =
        refusal(tr, "insert into PYHAD (KUUPAEV, PYHANIMI) values ('2027-02-24', 'Teine')");
    EXPECT_TRUE(secondHoliday.message().contains(QStringLiteral("constraint \"PK_PYHAD\" on table \"PYHAD\"")))
        << secondHoliday.message().toStdString();
    EXPECT_EQ(data::DatabaseErrorText(secondHoliday), QStringLiteral("Sellel kuupäeval on riigipüha juba olemas."));

    // Client 99 does not exist, so the reference target is missing, and the sentence names the
    // contacts table only by its caption in parentheses.
    const fb::FbError noSuchClient = refusal(tr, "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, "
                                                 "KONTAKTLIIK) values (2, 1, 99, current_date, 1)");
    EXPECT_EQ(data::DatabaseErrorText(noSuchClient),
              QStringLiteral("Kirjet ei saa salvestada: valitud seotud kirjet ei ole olemas (Toimunud kontaktid)."));

    // A country in use keeps the refusal it had.
    run(tr, "insert into RIIK (RIIKID, RIIGINIMI) values (1, 'Eesti')");
    // This row references country 1, so the delete below is refused by a reference.
    run(tr, "insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (1, 'Tartu', 1)");
    EXPECT_EQ(data::DatabaseErrorText(refusal(tr, "delete from RIIK where RIIKID = 1")),
              QStringLiteral("Kirjet ei saa kustutada: see on kasutusel (Linnad-vallad)."));

    // Other errors keep the server's text.
    const fb::FbError syntax = refusal(tr, "select nothing from nowhere");
    // A syntax error is no key refusal, so the server's message comes back unchanged.
    EXPECT_EQ(data::DatabaseErrorText(syntax), syntax.message());
    tr.rollback();
}

// Every key and reference of the schema, refused the way the server refuses it, is told in Estonian
// by the table's caption, with no name of the server's in the sentence.
TEST_F(ConstraintRefusalTest, EveryKeyAndReferenceOfTheSchemaIsToldInEstonian)
{
    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);
    // The system names are padded, hence trim; list() joins each index's segment names with
    // commas, and they are split apart again below.
    fb::Statement q(
        tr,
        QStringLiteral("select trim(rc.RDB$CONSTRAINT_NAME), trim(rc.RDB$CONSTRAINT_TYPE), trim(rc.RDB$RELATION_NAME), "
                       "(select list(trim(s.RDB$FIELD_NAME)) from RDB$INDEX_SEGMENTS s where s.RDB$INDEX_NAME = "
                       "rc.RDB$INDEX_NAME) from RDB$RELATION_CONSTRAINTS rc "
                       "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rc.RDB$RELATION_NAME "
                       "where rc.RDB$CONSTRAINT_TYPE in ('FOREIGN KEY', 'PRIMARY KEY', 'UNIQUE') "
                       "and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 "
                       "order by rc.RDB$CONSTRAINT_NAME"));
    q.execute();
    // These are the generic sentences given when a table has no caption; any of them here fails
    // the check.
    const QStringList captionless = {
        QStringLiteral("Kirjet ei saa kustutada: see on kasutusel."),
        QStringLiteral("Kirjet ei saa salvestada: valitud seotud kirjet ei ole olemas."),
        QStringLiteral("Kirjet ei saa salvestada: selline kirje on juba olemas."),
    };
    int references = 0;
    int keys = 0;
    while (q.fetch()) {
        const QString name = q.value(0).toString();
        const QString type = q.value(1).toString();
        const QString table = q.value(2).toString();
        const QStringList columns = q.value(3).toString().split(QLatin1Char(','));
        QString key;
        // For two columns A and B this builds "A" = 1, "B" = 1 with the names quoted, as the
        // server prints a key value.
        for (const QString &c : columns)
            key += (key.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("\"%1\" = 1").arg(c);
        QList<fb::FbError> errors;
        // Each reference yields two errors sharing one head: references present, as on deleting
        // the parent, and target missing, as on inserting the child.
        if (type == QLatin1String("FOREIGN KEY")) {
            ++references;
            const QString head =
                QStringLiteral("violation of FOREIGN KEY constraint \"%1\" on table \"%2\"\n").arg(name, table);
            errors << fb::FbError(-530, fb::FbError::ForeignKey,
                                  {fb::FbError::ForeignKey, fb::FbError::ForeignKeyReferencesPresent, 335545072},
                                  head + QStringLiteral("Foreign key references are present for the record\n"
                                                        "Problematic key value is (%1)")
                                             .arg(key))
                   << fb::FbError(-530, fb::FbError::ForeignKey,
                                  {fb::FbError::ForeignKey, fb::FbError::ForeignKeyTargetMissing, 335545072},
                                  head + QStringLiteral("Foreign key reference target does not exist\n"
                                                        "Problematic key value is (%1)")
                                             .arg(key));
        } else {
            // Primary and unique keys share the code -803 and one message form.
            ++keys;
            errors << fb::FbError(
                -803, fb::FbError::UniqueKey, {fb::FbError::UniqueKey, 335545072},
                QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"%1\" on table \"%2\"\n"
                               "Problematic key value is (%3)")
                    .arg(name, table, key));
        }
        for (const fb::FbError &e : errors) {
            const QString text = data::DatabaseErrorText(e);
            // The trace names the constraint and the translated text, so a failing check shows
            // which constraint it came from.
            SCOPED_TRACE((name + QStringLiteral(": ") + text).toStdString());
            EXPECT_FALSE(text.isEmpty());
            EXPECT_FALSE(captionless.contains(text)) << "the table has no caption";
            EXPECT_FALSE(text.contains(name));
            EXPECT_FALSE(text.contains(table));
            for (const QString &c : columns)
                EXPECT_FALSE(text.contains(c)) << c.toStdString();
            // Words of the server's English message and the double quote must not leak into the
            // Estonian text.
            for (const char *english : {"violation", "constraint", "key", "Problematic", "table", "\""})
                EXPECT_FALSE(text.contains(QLatin1String(english), Qt::CaseInsensitive)) << english;
        }
    }
    // The lower bounds catch a query that returns few or no rows and would otherwise let the loop
    // pass without checking anything.
    EXPECT_GE(references, 50);
    EXPECT_GE(keys, 30);
}

} // namespace
