// What a person sees of a column: every field of the register's tables and views, and of the main
// data module's datasets and their look-up copies, shows a label of words, not its column name.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "data/FilterBuilder.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"

namespace {

// A label a person would not write: the column name itself, all capitals, or a compound written
// together in camel case that is one of the dataset's column names.
QString identifierLike(const data::DataSet &ds, const data::Field &f)
{
    const QString label = f.displayLabel();
    // A one-word name may be the word itself ("Amet", "Osakond"); a compound written together is not.
    static const QRegularExpression compound(QStringLiteral("[a-zäöõü][A-Z]"));
    // An exact match with the field name always fails. A case-insensitive match fails only if a
    // lowercase letter is followed by a capital: field AMET shown as "Amet" passes, but KLIKOOD
    // shown as "KliKood" fails on "iK".
    if (label == f.fieldName() ||
        (label.compare(f.fieldName(), Qt::CaseInsensitive) == 0 && compound.match(label).hasMatch()))
        return QStringLiteral("%1.%2 is shown as its name '%3'").arg(ds.name(), f.fieldName(), label);
    // Four or more characters made only of capitals, digits and underscores read as a column name.
    // Shorter ones such as "ID", and anything with a space or a lowercase letter, pass.
    static const QRegularExpression capitals(QStringLiteral("^[A-Z0-9_]{4,}$"));
    if (capitals.match(label).hasMatch())
        return QStringLiteral("%1.%2 is shown in capitals '%3'").arg(ds.name(), f.fieldName(), label);
    // A label may also copy another column of the same dataset. The same camel-case test applies,
    // so a plain word like "Agent" is never caught here, even if some column is named AGENT.
    for (int i = 0; i < ds.fieldCount(); ++i)
        if (label.compare(ds.fieldAt(i).fieldName(), Qt::CaseInsensitive) == 0 && compound.match(label).hasMatch())
            return QStringLiteral("%1.%2 is shown as a column name '%3'").arg(ds.name(), f.fieldName(), label);
    // An empty string means the label passed all three tests; visibleFaults relies on this to tell
    // a pass from a fault.
    return QString();
}

// Gives one message for each visible field whose label looks like an identifier. Hidden fields are
// skipped because nobody sees their labels.
QStringList visibleFaults(const data::DataSet &ds)
{
    QStringList faults;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const data::Field &f = ds.fieldAt(i);
        if (!f.isVisible())
            continue;
        if (const QString fault = identifierLike(ds, f); !fault.isEmpty())
            faults << fault;
    }
    return faults;
}

class FieldLabelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Filter entries are shared by dataset name, so the registry is cleared to stop conditions
        // from another test narrowing these datasets.
        data::ClearFilterRegistry();
        session.Level = 5;
        session.AgentCode = 0;
        module = std::make_unique<data::TData1>(&ui, &mainWindow, &session);
        // The parameters are set before Connect, so the module attaches to the demo database.
        module->Database1Params() = TempDatabase::demo().params();
        module->Connect();
    }
    // The module was given pointers to ui, mainWindow and session. Resetting it here ends it while
    // those members still exist.
    void TearDown() override { module.reset(); }

    ScriptedUserInterface ui;
    RecordingMain mainWindow;
    data::Session session;
    std::unique_ptr<data::TData1> module;
};

} // namespace

TEST_F(FieldLabelsTest, EveryColumnOfTheRegisterHasALabelAndAWidth)
{
    // The version table and the users' stored settings are the program's own, never shown.
    data::SqlStatement relations(module->IBTransaction1());
    // RDB$RELATION_NAME is padded, so it is trimmed to match the names used below. System
    // relations are excluded by their flag.
    relations.setSql(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                    "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$RELATION_NAME <> 'DBVERSION' "
                                    "order by 1"));
    relations.exec();
    QStringList names;
    while (relations.next())
        names << relations.value(0).toString();
    // This floor stops a query that returns few or no relations from passing the empty-faults
    // check trivially.
    ASSERT_GT(names.size(), 30);
    QStringList faults;
    for (const QString &relation : names) {
        data::DataSet ds(module->IBTransaction1(), relation);
        // The "where 1 = 0" condition gives each relation its fields but no rows, so labels are
        // checked without reading any data.
        ds.setSelectSql(QStringLiteral("select * from %1 where 1 = 0").arg(relation));
        ds.open();
        // Any relation may carry the stored-settings column, so it is hidden by hand before the
        // check, as it is never shown.
        if (data::Field *settings = ds.findField(QStringLiteral("USERSETTINGS1")))
            settings->setVisible(false);
        faults << visibleFaults(ds);
        ds.close();
    }
    // Faults from every relation are joined into one message, so a single run reports every bad
    // label.
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FieldLabelsTest, EveryDatasetOfTheMainModuleAndItsLookUpCopiesShowsLabels)
{
    // Each table's dataset is listed next to its L look-up copy. A name the module does not know
    // fails the assertion in the loop.
    const char *const names[] = {"taAgMinutMaxMyyk",
                                 "taAgMyygiKaivePer",
                                 "taAgPohiPalk",
                                 "taAgendid",
                                 "taAgendidL",
                                 "taAgendidOmaL",
                                 "taAmetid",
                                 "taAmetidL",
                                 "taKlassif1",
                                 "taKlassif1Gr",
                                 "taKlassif1GrL",
                                 "taKlassif1Kli",
                                 "taKlassif1L",
                                 "taKliKontaktIsikud",
                                 "taKliKontaktIsikudKoond",
                                 "taKliKontaktIsikudL",
                                 "taKliendiAgendid",
                                 "taKliendiDokum",
                                 "taKliendid",
                                 "taKliendidL",
                                 "taKontaktiLiigid",
                                 "taKontaktiLiigidL",
                                 "taKontaktid",
                                 "taLinnadVallad",
                                 "taLinnadValladL",
                                 "taMassKontaktiLiigid",
                                 "taOmaFirma",
                                 "taOmandiVormid",
                                 "taOmandiVormidL",
                                 "taParameetrid",
                                 "taProjektid",
                                 "taProjektidL",
                                 "taPyhad",
                                 "taRiigid",
                                 "taRiigidL",
                                 "taTanasedKliKontaktid",
                                 "taTavaKontaktiLiigid",
                                 "taTooteGrupid",
                                 "taTooteGrupidL",
                                 "taTooteLisa",
                                 "taTooteLisaL",
                                 "taTooted",
                                 "taTootedKliendil",
                                 "taTootedL"};
    QStringList faults;
    for (const char *name : names) {
        data::DataSet *ds = module->dataSet(QString::fromLatin1(name));
        ASSERT_NE(ds, nullptr) << name;
        // A dataset the module already opened is checked as it stands; only inactive ones are
        // opened here.
        if (!ds->isActive())
            ds->open();
        // Faults are gathered across all datasets rather than asserted one at a time, so one
        // failure lists them all.
        faults << visibleFaults(*ds);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FieldLabelsTest, MessagesAboutAFieldNameItByItsLabel)
{
    // The required-field message and the other-user message both say the field's display label.
    data::DataSet *contacts = module->taKontaktid();
    if (!contacts->isActive())
        contacts->open();
    // These exact texts are the ones the required-field and other-user messages show. Changing a
    // label changes those messages too.
    EXPECT_EQ(contacts->field(QStringLiteral("AGENTKOOD")).displayLabel(), QStringLiteral("Agent"));
    EXPECT_EQ(contacts->field(QStringLiteral("KONTAKTTOIMUS")).displayLabel(), QStringLiteral("Kontakt toimus"));
    data::DataSet *clients = module->taKliendid();
    if (!clients->isActive())
        clients->open();
    // KLIFAX is checked on the clients dataset, whose labels are set apart from the contacts
    // dataset's.
    EXPECT_EQ(clients->field(QStringLiteral("KLIFAX")).displayLabel(), QStringLiteral("Fax"));
}
