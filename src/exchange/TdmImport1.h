#pragma once

#include <memory>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include "ImportWizard.h"
#include "TEHTextFileImp.h"

namespace data {
class DataSet;
class SqlStatement;
class TData1;
class UserInterface;
} // namespace data

// Reads records from text files into the database: clients with a contact person on each line,
// products of a product group, places, countries. Every line becomes one record unless a record of
// the same code or name exists already; each record is committed as it is written, so a stop keeps
// what came before it.
//
// One reader serves every import of the session, so that a second file of the same kind needs no
// new format. While an import runs, nothing else of the program may start (Running()).
class TdmImport1 : public QObject
{
    Q_OBJECT

public:
    // A column that a file column can fill: the field and the caption the wizard shows it by.
    struct Column
    {
        QString field;
        QString caption;
        bool second = false; // a column of the second dataset
    };

    struct Params
    {
        QString title;
        // The dataset that receives the records and the table it writes.
        data::DataSet *target = nullptr;
        QString table;
        // A dataset that receives one record per line as well, belonging to the target's record:
        // its table, the column naming its target record, and the column by which an existing one
        // is recognised.
        data::DataSet *second = nullptr;
        QString secondTable;
        QString secondParent;
        QString linkColumn;
        // A column every new record receives; with the condition on, existing records are looked
        // for only among those with that value.
        QString fixedColumn;
        QVariant fixedValue;
        bool fixedCondition = false;
        QString nameColumn;
        QString codeColumn;
        QList<Column> columns;
    };

    struct Counts
    {
        qint64 read = 0;
        qint64 added = 0;
        qint64 existing = 0;
        qint64 failed = 0;
        bool stopped = false;
    };

    TdmImport1(data::TData1 &data, ImportWizard *wizard, QObject *parent = nullptr);
    ~TdmImport1() override;

    TEHTextFileImp &EHTextFileImp1() { return m_reader; }
    void setWizard(ImportWizard *wizard) { m_wizard = wizard; }

    // Shows the wizard and imports the file. Returns whether the import ran (false when the wizard
    // was cancelled). The counts of the run are in LastCounts().
    bool Import(const Params &params);
    const Counts &LastCounts() const { return m_counts; }
    // The closing summary of the last run.
    QString Summary() const;

    static bool Running() { return s_running; }

    // The menu's commands, each at level 3, with its own choices first. `menuCaption` is the
    // command's caption as the menu shows it.
    bool ImportClients();
    // The client import once the classifier is chosen (0 for none).
    bool RunClientImport(const QString &title, int group, int classifier);
    bool ImportProducts();
    bool ImportPlaces(const QString &menuCaption);
    bool ImportCountries(const QString &menuCaption);

    // The columns each import offers, in the wizard's order.
    static QList<Column> ClientColumns();
    static QList<Column> ProductColumns();
    static QList<Column> PlaceColumns(bool withCountry);
    static QList<Column> CountryColumns();

private:
    enum class Outcome { Added, Existing, Failed };
    struct Run;

    bool checkLevel();
    data::UserInterface *ui() const;
    void runLoop(Run &run);
    Outcome importRecord(Run &run, const TEHTextFileImp::Record &record);
    // False when the person answers No (the loop ends).
    bool askContinue(const QString &question);
    void advanceGenerator(Run &run, qint64 code);
    // "Rida n: Kirje <caption>='<text>' juba olemas !"
    static QString existsQuestion(const QString &line, const QString &caption, const QString &text);

    data::TData1 &m_data;
    ImportWizard *m_wizard;
    TEHTextFileImp m_reader;
    Counts m_counts;
    QString m_title;
    static bool s_running;
};
