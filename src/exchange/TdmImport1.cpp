/*
 * Imports tab-separated text files into clients with their contact persons, products, places and
 * countries. Each Import* entry point checks the user's level, lets the person choose a
 * classifier, group or country where one applies, closes the matching list window, builds writer
 * datasets and a Params, and calls Import. Import shows the wizard until the key column is mapped
 * and the file opens. Then, inside a scope that turns on import mode, a wait cursor and a bulk
 * change, runLoop passes each record to importRecord. importRecord looks the record up by name or
 * code, appends it if it is not found, and may add a second-level row linked by the parent's code.
 * m_counts gathers the totals for the summary, and a static flag allows only one import at a time.
 */
#include "TdmImport1.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include "data/CaseFold.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/DatabaseErrorText.h"
#include "data/FieldTextRules.h"
#include "data/MainServices.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"

using data::DataSet;
using data::SqlStatement;
using data::UserInterface;

// Shared by every TdmImport1 and set only while Import runs, so a second import started meanwhile
// is refused with a message.
bool TdmImport1::s_running = false;

namespace {

// The progress window is brought up to date at most this often.
constexpr qint64 ProgressIntervalMs = 100;
// Rows written through a dataset stay in it; it is emptied now and then, so that a long file does not
// keep every record it wrote in memory.
constexpr int RowsBeforeEmptying = 256;

// The text is taken as UTF-8 and passed through Translate.
QString Tr(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

// Builds one column per field/caption pair; second marks all of them as belonging to the second
// dataset.
QList<TdmImport1::Column> columnsOf(std::initializer_list<std::pair<const char *, const char *>> pairs,
                                    bool second = false)
{
    QList<TdmImport1::Column> columns;
    for (const auto &[field, caption] : pairs)
        columns << TdmImport1::Column{QString::fromLatin1(field), QString::fromUtf8(caption), second};
    return columns;
}

} // namespace

// Everything one import run needs besides its parameters.
struct TdmImport1::Run
{
    // The parameters of the run this belongs to.
    const Params &p;
    // The wizard edits this copy; it starts from Params in Import.
    ImportWizardSettings settings;
    bool byName = true;
    // The zero-based file column holding the key; -1 means none.
    int keySource = -1;
    QString keyCaption;
    // The file column of the second dataset's name, used for the contact-person lookup.
    int linkSource = -1;
    QString linkCaption;
    // Prepared once in runLoop; only its parameters change from record to record.
    std::unique_ptr<SqlStatement> exists;
    std::unique_ptr<SqlStatement> secondExists;
    // The code column's generator and the highest value it is known to have reached.
    QString generator;
    // -1 means the generator has not been read yet.
    qint64 generatorAt = -1;
    // Rows appended since the dataset was last emptied; counted against RowsBeforeEmptying.
    int rowsInTarget = 0;
    int rowsInSecond = 0;
    bool stop = false;
};

TdmImport1::TdmImport1(data::TData1 &data, ImportWizard *wizard, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_wizard(wizard)
{
    // The shared reader's format: tab-separated lines ending in CR LF, with a header.
    m_reader.setName(QStringLiteral("EHTextFileImp1"));
    m_reader.setFieldSeparator('\t');
    m_reader.setQuoteChar('"');
    m_reader.setLineEnd(TEHTextFileImp::LineEnd::CRLF);
    m_reader.setLineLength(100);
    m_reader.setHasHeaderRow(true);
    m_reader.setStartRow(1);
}

TdmImport1::~TdmImport1() = default;

data::UserInterface *TdmImport1::ui() const
{
    return m_data.ui();
}

// For "Rida 5", caption "Nimi" and text "ABC" this gives "Rida 5: " followed by the translated
// sentence holding "Nimi='ABC'", then " !".
QString TdmImport1::existsQuestion(const QString &line, const QString &caption, const QString &text)
{
    return line + QStringLiteral(": ") +
           Tr("Kirje %1 juba olemas").arg(caption + QStringLiteral("='") + text + QLatin1Char('\'')) +
           QStringLiteral(" !");
}

QString TdmImport1::Summary() const
{
    return Tr("Loetud ridu: %1, lisatud: %2, olemas: %3, vigaseid: %4")
        .arg(m_counts.read)
        .arg(m_counts.added)
        .arg(m_counts.existing)
        .arg(m_counts.failed);
}

// The client columns first, then the contact-person columns marked as second. This order is the
// order of the targets in the wizard and of the mapping list.
QList<TdmImport1::Column> TdmImport1::ClientColumns()
{
    QList<Column> columns = columnsOf({
        {"KLIKOOD", "Kood"},
        {"KLINIMI", "Nimi"},
        {"KLIOMVORM", "OmV"},
        {"KLIKOODLAOS", "KoodLaos"},
        {"KLIAADRESS", "Aadress"},
        {"LINNVALDNIMI", "LinnVald"},
        {"KLIPOSTIINDEX", "PostiIndeks"},
        {"RIIGINIMI", "Riik"},
        {"KLITEL", "Telefon"},
        {"KLITEL2", "Telefon2"},
        {"KLIFAX", "Fax"},
        {"KLIEMAIL", "EMail"},
        {"KLIKOMMENT", "KliendiKomment"},
        {"KLISUHTETYYP", "SuhteTüüp"},
        {"KLILEPINGUNR", "LepinguNr"},
        {"KLIALE", "Soodustus"},
        {"KLIMAKSEAEG", "MakseAeg"},
        {"KLIBOONUS", "Boonus"},
        {"KLIKVALITEET", "Hinnang"},
        {"KLIPYSI", "Püsiklient"},
        {"KLILISAMKUUP", "KlientLisatud"},
        {"KLIENTAKTIIVNE", "KlientAktiivne"},
        {"TOOTAJATEARV", "TöötajateArv"},
        {"KLIREGNR", "RegistriNr"},
        {"KLIKAIVE", "Käive"},
        {"KLIMPAKKUMOK", "SoovibMassPakkumisi"},
        {"EMAFIRMAKOOD", "EmaFirmaKood"},
        {"KLIAADRESS2", "Aadress2"},
        {"LINNVALDNIMI2", "LinnVald2"},
        {"KLIPOSTIINDEX2", "PostiIndeks2"},
    });
    // The contact-person columns are written to the second dataset, never to the client.
    columns << columnsOf(
        {
            {"KONTAKTISIKNIMI", "KontaktIsikNimi"},
            {"KONTAKTISIKTEL", "KontaktIsikTel"},
            {"KONTAKTISIKTEL2", "KontaktIsikTel2"},
            {"KONTAKTISIKFAX", "KontaktIsikFax"},
            {"KONTAKTISIKEMAIL", "KontaktIsikEMail"},
            {"KONTAKTISIKKOMMENT", "KontaktIsikKomment"},
            {"KONTAKTISIKAMET", "KontaktIsikAmet"},
            {"KONTAKTISIKAKTIIVNE", "KontaktIsikAktiivne"},
            {"KISIKUKOOD", "KontaktIsikIsikuKood"},
            {"KISIKPAKKUMOK", "KontaktIsikSoovibMassPakkumisi"},
        },
        true);
    return columns;
}

QList<TdmImport1::Column> TdmImport1::ProductColumns()
{
    return columnsOf({
        {"TOOTEID", "TooteKood"},
        {"TOOTENIMI", "TooteNimi"},
        {"TOOTETOOTJA", "Tootja"},
        {"TOOTEKOODLAOS", "KoodLaos"},
        {"TOOTEKULUMAT", "TooteKuluMaterjal"},
        {"TOOTEKOMMENT", "Kommentaarid"},
        {"TOODEAKTIIVNE", "ToodeAktiivne"},
        {"TOOTEHINDKMTA", "HindKMta"},
        {"TOOTEKMPROC", "KMProts"},
        {"TOOTEHINDKMGA", "HindKMga"},
        {"TOOTEYHIK", "Ühik"},
    });
}

// The country name is a target only when no country was chosen; it is a first-level column.
QList<TdmImport1::Column> TdmImport1::PlaceColumns(bool withCountry)
{
    QList<Column> columns =
        columnsOf({{"LINNVALDKOOD", "LinnValdKood"}, {"LINNVALDNIMI", "LinnValdNimi"}, {"RIIKID", "RiikID"}});
    if (withCountry)
        columns << Column{QStringLiteral("RIIGINIMI"), QStringLiteral("Riik")};
    return columns;
}

QList<TdmImport1::Column> TdmImport1::CountryColumns()
{
    return columnsOf({{"RIIKID", "RiikID"}, {"RIIGINIMI", "RiigiNimi"}});
}

// Level 3 or higher may import. Below that, a message is shown if there is a user interface, with
// the main window's caption when that is available.
bool TdmImport1::checkLevel()
{
    if (m_data.session().Level >= 3)
        return true;
    if (ui())
        ui()->showMessage(Tr("Kasutajanivoo liiga madal !"),
                          m_data.mainServices() ? m_data.mainServices()->MainCaption() : QString());
    return false;
}

bool TdmImport1::Import(const Params &p)
{
    // Refused while another import is running, without touching the datasets or the reader.
    if (s_running) {
        if (ui())
            ui()->showMessage(Tr("Import on juba pooleli."), p.title);
        return false;
    }
    // From the wizard to the summary the import has the program to itself.
    s_running = true;
    // Clears the flag on every way out of Import, exceptions included.
    const auto notRunning = qScopeGuard([] { s_running = false; });
    UserInterface *face = ui();
    // Both datasets are opened if they are not already open, before the wizard is shown.
    for (DataSet *ds : {p.target, p.second})
        if (ds && !ds->isActive())
            ds->open();

    // Fields in declaration order: params, settings, byName, keySource, keyCaption, linkSource,
    // linkCaption, both statements, generator, generatorAt, the two row counters, stop.
    Run run{p, {}, true, -1, {}, -1, {}, {}, {}, {}, -1, 0, 0, false};
    run.settings.caption = p.title;
    for (const Column &c : p.columns)
        run.settings.targets << c.caption;
    // Every target starts unmapped.
    run.settings.mapping = QList<int>(p.columns.size(), -1);
    run.settings.check = ImportWizardSettings::Check::Name;
    run.settings.warnIfExists = true;
    run.settings.overwriteExisting = false;

    // Finds a field among the first-level or the second-level columns, ignoring case; -1 when it
    // is not there.
    auto indexOf = [&p](const QString &field, bool second) {
        for (int i = 0; i < p.columns.size(); ++i)
            if (p.columns[i].second == second && p.columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };

    // Each problem brings the wizard back with the settings as they were left; Cancel there ends
    // the import and returns false.
    for (;;) {
        if (!m_wizard || !m_wizard->run(m_reader, run.settings))
            return false;
        run.byName = run.settings.check == ImportWizardSettings::Check::Name;
        // The key is the name column when checking by name, otherwise the code column.
        const int keyTarget = indexOf(run.byName ? p.nameColumn : p.codeColumn, false);
        // Falls back to the field's own name when that field is not among the targets.
        run.keyCaption = keyTarget >= 0 ? p.columns[keyTarget].caption : (run.byName ? p.nameColumn : p.codeColumn);
        run.keySource = run.settings.sourceOf(keyTarget);
        if (run.keySource < 0) {
            if (face)
                face->showMessage(Tr("Viga") + QStringLiteral(": ") +
                                      Tr("Veerule '%1' vastavus määramata !").arg(run.keyCaption),
                                  p.title);
            continue;
        }
        if (!m_reader.isOpen() && !m_reader.open()) {
            if (face)
                face->showMessage(m_reader.errorString(), p.title);
            continue;
        }
        break;
    }
    // A link column exists only when there is a second dataset.
    const int linkTarget = p.second ? indexOf(p.linkColumn, true) : -1;
    run.linkSource = run.settings.sourceOf(linkTarget);
    if (linkTarget >= 0)
        run.linkCaption = p.columns[linkTarget].caption;

    // Whatever ends the loop (the end of the file, No, "Katkesta", an error nobody expected), the
    // program leaves import mode, the lists are read again once, and the reader is closed.
    struct Mode
    {
        // The guard's steps run in its destructor, so they also happen when runLoop throws.
        TdmImport1 &module;
        const Params &p;
        data::ImportModeScope importMode;
        data::WaitCursor wait;
        Mode(TdmImport1 &m, const Params &params)
            : module(m)
            , p(params)
            , importMode(m.m_data)
            , wait(m.ui())
        {
            // The bulk change starts after import mode and the wait cursor are in place, and the
            // destructor ends it.
            module.m_data.BeginBulkChange();
        }
        ~Mode()
        {
            // A row still being edited is cancelled on the second dataset first, then on the
            // target. Any exception is swallowed so that the bulk change still ends and the reader
            // is still closed; an exception leaving a destructor would end the program.
            for (DataSet *ds : {p.second, p.target}) {
                try {
                    if (ds && ds->isEditing())
                        ds->cancel();
                } catch (...) {
                }
            }
            module.m_data.EndBulkChange();
            module.m_reader.setReportLongLines(false);
            module.m_reader.close();
        }
    };

    // The counts start from zero on each run; the title is kept for the questions askContinue
    // asks.
    m_counts = Counts{};
    m_title = p.title;
    {
        Mode mode(*this, p);
        runLoop(run);
    }
    // The summary is shown even when the run was stopped; true means the run took place, not that
    // anything was added.
    if (face)
        face->showMessage(Summary(), p.title);
    return true;
}

// By name, both the column and the value go through data::CaseFold. For places with a chosen
// country this gives "select first 1 LINNVALDKOOD from LINNVALD where" the folded name "= :KEYTEXT
// and RIIKID = :FIXED".
void TdmImport1::runLoop(Run &run)
{
    const Params &p = run.p;
    QString where = run.byName ? data::CaseFold::Sql(p.nameColumn) + QStringLiteral(" = :KEYTEXT")
                               : p.codeColumn + QStringLiteral(" = :KEYCODE");
    if (p.fixedCondition && !p.fixedColumn.isEmpty())
        where += QStringLiteral(" and ") + p.fixedColumn + QStringLiteral(" = :FIXED");
    run.exists = std::make_unique<SqlStatement>(m_data.IBTransaction1());
    run.exists->setSql(QStringLiteral("select first 1 %1 from %2 where %3").arg(p.codeColumn, p.table, where));
    // For clients this gives "select first 1 KLIKOOD from KLIKISIK where KLIKOOD = :PARENT and"
    // the folded contact name "= :LINKTEXT".
    if (run.linkSource >= 0) {
        run.secondExists = std::make_unique<SqlStatement>(m_data.IBTransaction1());
        run.secondExists->setSql(QStringLiteral("select first 1 %1 from %2 where %1 = :PARENT and %3 = :LINKTEXT")
                                     .arg(p.secondParent, p.secondTable, data::CaseFold::Sql(p.linkColumn)));
    }
    // A code taken from the file is kept: the generator is moved past it, so that a record added
    // later without a code does not take it.
    const int codeTarget = [&] {
        for (int i = 0; i < p.columns.size(); ++i)
            if (!p.columns[i].second && p.columns[i].field.compare(p.codeColumn, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }();
    // The generator is looked up only when the file's code column is mapped; otherwise
    // advanceGenerator does nothing.
    if (run.settings.sourceOf(codeTarget) >= 0)
        run.generator = p.target->generator();

    UserInterface *face = ui();
    // There is a progress window only when there is a user interface.
    std::unique_ptr<data::Progress> progress =
        face ? face->beginProgress(p.title, Tr("Katkesta")) : std::unique_ptr<data::Progress>();
    QElapsedTimer clock;
    clock.start();
    // Starting one interval in the past lets the very first show(false) through.
    qint64 shownAt = -ProgressIntervalMs;
    // Updates at most every ProgressIntervalMs unless asked to always; the position and size come
    // from the reader.
    auto show = [&](bool always) {
        if (!progress)
            return;
        const qint64 now = clock.elapsed();
        if (!always && now - shownAt < ProgressIntervalMs)
            return;
        shownAt = now;
        progress->update(Tr("Loetud: %1\nLisatud: %2\nOlemas: %3\nVigaseid: %4")
                             .arg(m_counts.read)
                             .arg(m_counts.added)
                             .arg(m_counts.existing)
                             .arg(m_counts.failed),
                         m_reader.position(), m_reader.size());
    };
    show(true);

    // Lines that are too long come back as record errors during the run; the Mode destructor turns
    // this off again.
    m_reader.setReportLongLines(true);
    TEHTextFileImp::Record record;
    // Cancel is checked before a record is counted, so the record just read when Cancel was
    // pressed is not counted.
    for (bool more = m_reader.first(record); more; more = m_reader.next(record)) {
        if (progress && progress->cancelRequested()) {
            m_counts.stopped = true;
            break;
        }
        ++m_counts.read;
        switch (importRecord(run, record)) {
        case Outcome::Added:
            ++m_counts.added;
            break;
        case Outcome::Existing:
            ++m_counts.existing;
            break;
        case Outcome::Failed:
            ++m_counts.failed;
            break;
        }
        // A No answer to a question sets stop; that record has already been counted.
        if (run.stop) {
            m_counts.stopped = true;
            break;
        }
        show(false);
    }
    // A final update so the window shows the last totals.
    show(true);
}

// Without a user interface the import always continues. The question is followed by a blank line
// and "Kas jätkame ?", and only Yes continues.
bool TdmImport1::askContinue(const QString &question)
{
    UserInterface *face = ui();
    if (!face)
        return true;
    return face->ask(question + QStringLiteral("\r\n\r\n") + Tr("Kas jätkame ?"), m_title,
                     UserInterface::Buttons::YesNo) == UserInterface::Answer::Yes;
}

// Nothing to do without a generator, or when the code is not above the highest value already seen.
// Example: the generator is at 120 and the code is 150, so gen_id(g, 30) brings it to 150 or
// beyond. If it is already at 200, nothing moves, and generatorAt becomes 200 so that codes up to
// 200 need no query.
void TdmImport1::advanceGenerator(Run &run, qint64 code)
{
    if (run.generator.isEmpty() || code <= run.generatorAt)
        return;
    SqlStatement gen(m_data.IBTransaction1());
    gen.setSql(QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(run.generator));
    qint64 at = gen.scalar().toLongLong();
    if (at < code) {
        // Moved by the difference rather than set: another workstation drawing a value meanwhile
        // only moves it further.
        SqlStatement move(m_data.IBTransaction1());
        move.setSql(QStringLiteral("select gen_id(%1, %2) from RDB$DATABASE").arg(run.generator).arg(code - at));
        at = move.scalar().toLongLong();
    }
    run.generatorAt = at;
}

// Added when a target or second-level row was written, Existing when the key was found and no
// second row was added, Failed on an error or on Cancel.
TdmImport1::Outcome TdmImport1::importRecord(Run &run, const TEHTextFileImp::Record &record)
{
    const Params &p = run.p;
    DataSet &target = *p.target;
    const QString line = Tr("Rida %1").arg(record.lineNumber);
    // Always returns Failed and asks whether to continue; No sets stop. "Bad value. " becomes
    // "Rida 7: Viga: Bad value !".
    auto fail = [&](QString text) {
        // The sentence ends with the question's own mark.
        while (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        for (DataSet *ds : {p.second, p.target})
            if (ds && ds->isEditing())
                ds->cancel();
        // The reader's own words about a line name it already.
        const QString prefix = text.startsWith(line + QLatin1Char(' ')) ? QString() : line + QStringLiteral(": ");
        if (!askContinue(prefix + Tr("Viga") + QStringLiteral(": ") + text + QStringLiteral(" !")))
            run.stop = true;
        return Outcome::Failed;
    };
    // An error the reader reported for this line, such as a line that is too long, is handled
    // before any lookup.
    if (!record.error.isEmpty())
        return fail(record.error);

    const QString sourceName = m_reader.columnNames().value(run.keySource);
    Outcome outcome = Outcome::Existing;
    try {
        // The key is trimmed; a key that is empty after trimming throws a data::DataError naming
        // the source column.
        const QString key = record.fields.value(run.keySource).trimmed();
        if (key.isEmpty())
            throw data::DataError(Tr("Lähteveerg '%1' tühi").arg(sourceName));
        qint64 code = 0;
        SqlStatement &exists = *run.exists;
        if (run.byName) {
            exists.setParam(QStringLiteral("KEYTEXT"), data::CaseFold::Text(key));
        } else {
            bool ok = false;
            // A code must be a whole number: "007" becomes 7, while "7a" is an error.
            code = key.toLongLong(&ok);
            if (!ok)
                throw data::DataError(Tr("Lähteveeru '%1' väärtus '%2' ei ole täisarv").arg(sourceName, key));
            exists.setParam(QStringLiteral("KEYCODE"), code);
        }
        if (p.fixedCondition && !p.fixedColumn.isEmpty())
            exists.setParam(QStringLiteral("FIXED"), p.fixedValue);
        exists.exec();
        QVariant parent;
        // Found: the existing record's code becomes the parent, so a contact person can still be
        // added under it. No to the warning stops the run without a second row.
        if (exists.next()) {
            parent = exists.value(0);
            if (run.settings.warnIfExists && !askContinue(existsQuestion(line, run.keyCaption, key))) {
                run.stop = true;
                return Outcome::Existing;
            }
        } else {
            // With 256, the 257th appended row first empties the dataset, and the counter restarts
            // at 1 for the row about to be added.
            if (++run.rowsInTarget > RowsBeforeEmptying) {
                target.reopen();
                run.rowsInTarget = 1;
            }
            target.append();
            // Only first-level columns with a mapped source and non-empty trimmed text are set;
            // the others keep whatever the dataset gives a new row.
            for (int i = 0; i < p.columns.size(); ++i) {
                const int source = run.settings.sourceOf(i);
                if (p.columns[i].second || source < 0)
                    continue;
                const QString text = record.fields.value(source).trimmed();
                if (text.isEmpty())
                    continue;
                data::Field &field = target.field(p.columns[i].field);
                if (!run.byName && p.columns[i].field.compare(p.codeColumn, Qt::CaseInsensitive) == 0)
                    field.setValue(code); // the number as compared, "007" as 7
                else
                    field.setText(text);
            }
            // The fixed value is written even when it is not part of the lookup: products are
            // looked up across every group but are written into the chosen one.
            if (!p.fixedColumn.isEmpty())
                target.field(p.fixedColumn).setValue(p.fixedValue);
            // The code from the file, if there is one, moves the generator past it before posting.
            const data::Field &codeField = target.field(p.codeColumn);
            if (!codeField.isNull())
                advanceGenerator(run, codeField.asInt());
            target.post();
            // Read after post, so a code given during post becomes the parent.
            parent = target.field(p.codeColumn).value();
            outcome = Outcome::Added;
        }

        // A second-level row is considered only when the link column is mapped and its text is not
        // empty.
        if (run.linkSource >= 0 && p.second) {
            const QString link = record.fields.value(run.linkSource).trimmed();
            if (!link.isEmpty()) {
                SqlStatement &found = *run.secondExists;
                found.setParam(QStringLiteral("PARENT"), parent);
                found.setParam(QStringLiteral("LINKTEXT"), data::CaseFold::Text(link));
                found.exec();
                const bool there = found.next();
                // An existing contact person is only warned about; the outcome stays Added if the
                // target row was added for this line.
                if (there) {
                    if (run.settings.warnIfExists && !askContinue(existsQuestion(line, run.linkCaption, link)))
                        run.stop = true;
                } else {
                    DataSet &second = *p.second;
                    if (++run.rowsInSecond > RowsBeforeEmptying) {
                        second.reopen();
                        run.rowsInSecond = 1;
                    }
                    second.append();
                    // The parent code ties the row to its target record.
                    second.field(p.secondParent).setValue(parent);
                    for (int i = 0; i < p.columns.size(); ++i) {
                        const int source = run.settings.sourceOf(i);
                        if (!p.columns[i].second || source < 0)
                            continue;
                        const QString text = record.fields.value(source).trimmed();
                        if (!text.isEmpty())
                            second.field(p.columns[i].field).setText(text);
                    }
                    second.post();
                    outcome = Outcome::Added;
                }
            }
        }
    } catch (const data::Abort &) {
        // The person answered a question of a column (a name that was not found) with Cancel: the
        // record is not written, and that answer was the question of this line.
        for (DataSet *ds : {p.second, p.target})
            if (ds && ds->isEditing())
                ds->cancel();
        return Outcome::Failed;
    } catch (const std::exception &e) {
        // Any other exception becomes a text through data::ErrorText and goes the same way as the
        // reader's errors.
        return fail(data::ErrorText(e));
    }
    return outcome;
}

// Choosing no classifier asks for confirmation, and No ends without importing. Without a user
// interface, the import runs with group and classifier 0.
bool TdmImport1::ImportClients()
{
    if (!checkLevel())
        return false;
    UserInterface *face = ui();
    QString title = Tr("Klientide import");
    int group = 0;
    int classifier = 0;
    DataSet *classifiers = m_data.dataSet(QStringLiteral("taKlassif1L"));
    if (classifiers && !classifiers->isActive())
        classifiers->open();
    QString key;
    data::RecordChoice choice;
    choice.caption = Tr("Klientide import") + QStringLiteral(": ") + Tr("klassifikaatori valik");
    choice.dataSet = classifiers;
    choice.keyField = QStringLiteral("KL1ID");
    if (face && classifiers && !classifiers->isEmpty() && face->selectRecord(choice, key) && !key.isEmpty()) {
        // Group and classifier are read from the classifier dataset's current row after the
        // choice.
        group = data::IntOf(*classifiers, "KL1GRID");
        classifier = data::IntOf(*classifiers, "KL1ID");
        title += QStringLiteral(": ") + Tr("klassifikaator") + QStringLiteral(" '") +
                 classifiers->field(QStringLiteral("KL1NIMI")).asString() + QLatin1Char('\'');
    } else if (face &&
               face->ask(Tr("Klientide import") + QStringLiteral("\n\n") + Tr("Klassifikaatorit ei kasuta, kas ok ?"),
                         Tr("Klientide import"), UserInterface::Buttons::YesNo) != UserInterface::Answer::Yes) {
        return false;
    }
    // The client list window is closed before the import starts.
    if (data::MainServices *main = m_data.mainServices())
        main->CloseChildWindow(QStringLiteral("TfKliendidList"));
    return RunClientImport(title, group, classifier);
}

// The two writer datasets are owned here and live exactly as long as the import.
bool TdmImport1::RunClientImport(const QString &title, int group, int classifier)
{
    auto clients = m_data.NewClientWriter(QStringLiteral("taKliendidImport"));
    auto persons = m_data.NewPersonWriter(QStringLiteral("taKliKontaktIsikudImport"));

    Params p;
    p.title = title;
    p.target = clients.get();
    p.table = QStringLiteral("KLIENTK");
    p.second = persons.get();
    p.secondTable = QStringLiteral("KLIKISIK");
    p.secondParent = QStringLiteral("KLIKOOD");
    p.linkColumn = QStringLiteral("KONTAKTISIKNIMI");
    p.nameColumn = QStringLiteral("KLINIMI");
    p.codeColumn = QStringLiteral("KLIKOOD");
    p.columns = ClientColumns();

    // The classifier is given to every client this import adds, and to no other.
    m_data.SetPendingClassifier(group, classifier);
    // The pending classifier is cleared whatever Import does, including when it throws.
    const auto forget = qScopeGuard([this] { m_data.ClearPendingClassifier(); });
    return Import(p);
}

// A product group must be chosen. Without a user interface, with no groups, or when the choice is
// cancelled, it returns false without importing.
bool TdmImport1::ImportProducts()
{
    if (!checkLevel())
        return false;
    UserInterface *face = ui();
    DataSet *groups = m_data.dataSet(QStringLiteral("taTooteGrupidL"));
    if (!groups->isActive())
        groups->open();
    data::RecordChoice choice;
    choice.caption = Tr("Toodete import") + QStringLiteral(": ") + Tr("tootegrupi valik");
    choice.dataSet = groups;
    choice.keyField = QStringLiteral("TOOTEGRID");
    QString key;
    if (!face || groups->isEmpty() || !face->selectRecord(choice, key) || key.isEmpty())
        return false;
    const int group = data::IntOf(*groups, "TOOTEGRID");
    const QString groupName = groups->field(QStringLiteral("TOOTEGRNIMI")).asString();
    if (data::MainServices *main = m_data.mainServices())
        main->CloseChildWindow(QStringLiteral("TfTooted"));

    auto products =
        m_data.NewWriter(QStringLiteral("taTootedImport"), QStringLiteral("TOOTED"), QStringLiteral("TOOTEID"));
    m_data.DefineProducts(*products);
    // Each post through this writer is followed by SaveChangesAfterPost.
    products->afterPost.push_back([this](DataSet &d) { m_data.SaveChangesAfterPost(d); });

    Params p;
    p.title = Tr("Toodete import: grupp '%1'").arg(groupName);
    p.target = products.get();
    p.table = QStringLiteral("TOOTED");
    p.fixedColumn = QStringLiteral("TOOTEGRID");
    p.fixedValue = group;
    p.fixedCondition = false;
    p.nameColumn = QStringLiteral("TOOTENIMI");
    p.codeColumn = QStringLiteral("TOOTEID");
    p.columns = ProductColumns();
    const bool ran = Import(p);
    // The lists are reread even when the import did not run.
    m_data.RereadList(*m_data.taTooted(), QStringLiteral("TOOTEID"));
    if (DataSet *list = m_data.dataSet(QStringLiteral("taTootedL")); list && list->isActive())
        list->reopen();
    return ran;
}

// A country is optional. Without one, the country name becomes a target, and places are neither
// checked nor written with a fixed country.
bool TdmImport1::ImportPlaces(const QString &menuCaption)
{
    if (!checkLevel())
        return false;
    UserInterface *face = ui();
    QString title = Tr("Import") + QStringLiteral(": ") + Translate(menuCaption).remove(QLatin1Char('&'));
    DataSet *countries = m_data.dataSet(QStringLiteral("taRiigidL"));
    if (!countries->isActive())
        countries->open();
    data::RecordChoice choice;
    choice.caption = title + QStringLiteral(": ") + Tr("Riigi valik");
    choice.dataSet = countries;
    choice.keyField = QStringLiteral("RIIKID");
    QString key;
    QVariant country;
    if (face && !countries->isEmpty() && face->selectRecord(choice, key) && !key.isEmpty()) {
        country = countries->field(QStringLiteral("RIIKID")).value();
        title += QStringLiteral(": ") + Tr("Riik") + QStringLiteral(" '") +
                 countries->field(QStringLiteral("RIIGINIMI")).asString() + QLatin1Char('\'');
    }
    if (data::MainServices *main = m_data.mainServices())
        main->CloseChildWindow(QStringLiteral("TfLinnadVallad"));

    auto places = m_data.NewWriter(QStringLiteral("taLinnadValladImport"), QStringLiteral("LINNVALD"),
                                   QStringLiteral("LINNVALDKOOD"));
    m_data.DefinePlaces(*places);
    places->afterPost.push_back([this](DataSet &d) { m_data.SaveChangesAfterPost(d); });

    Params p;
    p.title = title;
    p.target = places.get();
    p.table = QStringLiteral("LINNVALD");
    // With a country, it both limits the existence check and is written into every added place.
    if (country.isValid()) {
        p.fixedColumn = QStringLiteral("RIIKID");
        p.fixedValue = country;
        p.fixedCondition = true;
    }
    p.nameColumn = QStringLiteral("LINNVALDNIMI");
    p.codeColumn = QStringLiteral("LINNVALDKOOD");
    p.columns = PlaceColumns(!country.isValid());
    const bool ran = Import(p);
    m_data.RereadList(*m_data.dataSet(QStringLiteral("taLinnadVallad")), QStringLiteral("LINNVALDKOOD"));
    if (DataSet *list = m_data.dataSet(QStringLiteral("taLinnadValladL")); list && list->isActive())
        list->reopen();
    return ran;
}

// Countries need no choice beforehand; closing the country window and defining the writer come
// first.
bool TdmImport1::ImportCountries(const QString &menuCaption)
{
    if (!checkLevel())
        return false;
    if (data::MainServices *main = m_data.mainServices())
        main->CloseChildWindow(QStringLiteral("TfRiigid"));
    auto countries =
        m_data.NewWriter(QStringLiteral("taRiigidImport"), QStringLiteral("RIIK"), QStringLiteral("RIIKID"));
    m_data.DefineCountries(*countries);
    countries->afterPost.push_back([this](DataSet &d) { m_data.SaveChangesAfterPost(d); });

    Params p;
    p.title = Tr("Import") + QStringLiteral(": ") + Translate(menuCaption).remove(QLatin1Char('&'));
    p.target = countries.get();
    p.table = QStringLiteral("RIIK");
    p.nameColumn = QStringLiteral("RIIGINIMI");
    p.codeColumn = QStringLiteral("RIIKID");
    p.columns = CountryColumns();
    const bool ran = Import(p);
    m_data.RereadList(*m_data.dataSet(QStringLiteral("taRiigid")), QStringLiteral("RIIKID"));
    // Each of the two list datasets is reopened only if it is active.
    for (const char *name : {"taRiigidL", "taLinnadValladL"})
        if (DataSet *list = m_data.dataSet(QString::fromLatin1(name)); list && list->isActive())
            list->reopen();
    return ran;
}
