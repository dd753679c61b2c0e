/*
 * Keeps, per dataset name, the filter conditions, extra tables, DISTINCT flag and sort order
 * applied to every live dataset of that name, and rewrites their SELECT statements to match.
 * Callers build a filter in stages: BeginFilter clears the pending state, SetAtom, AddTable and
 * SetDistinct fill it, and CommitFilter applies it. ApplyAtoms runs that whole sequence in one
 * call. Each member dataset remembers the first statement it was found with as its base, and every
 * rewrite starts again from that base through BuildSelect. A dataset that registers later is given
 * the conditions already applied to its name.
 */
#include "FilterBuilder.h"

#include <map>

#include "DataError.h"
#include "DataSet.h"
#include "Field.h"
#include "SqlHelpers.h"
#include "Translate.h"
#include "UserInterface.h"
#include "fb/FbError.h"

namespace data {

namespace {

// Global state: filter entries keyed by dataset name and owned here, plus the optional interface
// used to report SQL errors.
struct Registry
{
    std::map<QString, std::unique_ptr<TMySQLDataSetFilter>> entries;
    UserInterface *ui = nullptr;
};

Registry &registry()
{
    // Function-local static, so the registry is created on first use and shared by every caller.
    static Registry r;
    return r;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char(',');
}

// Matches a word only between separators (space or comma) or at the ends of the text. For example,
// "B" is found in "A, B" but not in "AB, C".
bool containsWord(const QString &text, const QString &word)
{
    // The search restarts one character after each hit, so a partial match earlier in the text
    // does not hide a whole-word match later.
    for (qsizetype pos = text.indexOf(word); pos >= 0; pos = text.indexOf(word, pos + 1)) {
        const qsizetype end = pos + word.size();
        const bool startOk = pos == 0 || isSeparator(text.at(pos - 1));
        const bool endOk = end == text.size() || isSeparator(text.at(end));
        if (startOk && endOk)
            return true;
    }
    return false;
}

} // namespace

void SetFilterUserInterface(UserInterface *ui)
{
    registry().ui = ui;
}

namespace {

void forgetDeadMembers(TMySQLDataSetFilter &entry)
{
    // Drops members whose dataset pointer has become null, so later loops never dereference a
    // destroyed dataset.
    std::erase_if(entry.members, [](const FilterMember &m) { return m.dataSet.isNull(); });
}

void showSqlError(const QString &message)
{
    // Without an interface set, the error is not shown anywhere, and the caller only sees the
    // false result.
    if (registry().ui)
        registry().ui->showMessage(message, Translate(QStringLiteral("SQL Error")));
}

// Puts the statement into the member's dataset, reopening it when it was open. Returns false (and
// leaves the previous statement in force) when the server rejects it.
bool putStatement(DataSet &ds, const QString &stmt)
{
    const QString current = ds.selectSql();
    // Identical text skips the close and reopen, so the dataset keeps its current rows.
    if (stmt == current)
        return true;
    const bool wasOpen = ds.isActive();
    ds.close();
    ds.setSelectSql(stmt);
    // A closed dataset only takes the new text, which is used when it is next opened.
    if (!wasOpen)
        return true;
    try {
        ds.open();
        return true;
    } catch (const fb::FbError &e) {
        showSqlError(e.message());
    } catch (const DataError &e) {
        showSqlError(e.message());
    }
    // On failure, the old statement goes back in, and the dataset is reopened only if it was open
    // before.
    ds.close();
    ds.setSelectSql(current);
    try {
        ds.open();
    } catch (const fb::FbError &) {
        // The previous statement worked before; if it no longer does, the dataset stays closed.
    }
    return false;
}

bool rewriteMembers(std::vector<FilterMember *> members, const QString &where, const QString &order, bool distinct,
                    const QString &extraTables)
{
    std::vector<std::pair<FilterMember *, QString>> done;
    for (FilterMember *m : members) {
        if (!m->dataSet)
            continue;
        DataSet &ds = *m->dataSet;
        const QString previous = ds.selectSql();
        // While a member has no saved base and its dataset has no statement, it is passed over and
        // left out of the rollback list.
        if (!m->baseSaved && previous.isEmpty())
            continue; // no statement yet: it is taken as the base at the first rewrite that finds one
        if (!m->baseSaved) {
            m->baseStatement = previous;
            m->baseSaved = true;
        }
        // The rewrite always starts from the saved base, so conditions do not pile up over
        // repeated filters.
        if (!putStatement(ds, BuildSelect(m->baseStatement, where, order, distinct, extraTables))) {
            // One rejected statement leaves every dataset of the name on its previous one.
            for (auto &[member, statement] : done)
                if (member->dataSet)
                    putStatement(*member->dataSet, statement);
            return false;
        }
        done.emplace_back(m, previous);
    }
    return true;
}

} // namespace

TMySQLDataSetFilter &FilterFor(DataSet &dataSet)
{
    TMySQLDataSetFilter &entry = FilterForName(dataSet.name());
    forgetDeadMembers(entry);
    for (const FilterMember &m : entry.members)
        if (m.dataSet == &dataSet)
            return entry;
    // A new member starts with no base. The first rewrite that finds a statement in its dataset
    // saves that statement as the base.
    entry.members.push_back(FilterMember{&dataSet, QString(), false});
    // Conditions registered before the dataset existed (the session's filters, a window opened
    // again, the connection made again) take effect now.
    if (!entry.appliedWhere.isEmpty() || !entry.appliedOrder.isEmpty() || entry.appliedDistinct)
        rewriteMembers({&entry.members.back()}, entry.appliedWhere, entry.appliedOrder, entry.appliedDistinct,
                       entry.appliedTables);
    return entry;
}

TMySQLDataSetFilter &FilterForName(const QString &name)
{
    // operator[] inserts an empty slot for an unknown name, which is then filled here. As a
    // result, every name passed in ends up with an entry.
    auto &slot = registry().entries[name];
    if (!slot) {
        slot = std::make_unique<TMySQLDataSetFilter>();
        slot->name = name;
    }
    return *slot;
}

bool ApplyAtoms(TMySQLDataSetFilter &entry, const std::vector<FilterAtom> &atoms, QString *where,
                const QStringList &tables, bool distinct)
{
    // The atoms replace the pending ones entirely. The where text handed back is only the
    // AND-joined conditions that are not empty.
    BeginFilter(entry);
    QStringList conditions;
    for (const FilterAtom &a : atoms) {
        SetAtom(entry, a.key, a.value, a.shown, a.condition);
        if (!a.condition.isEmpty())
            conditions << a.condition;
    }
    for (const QString &t : tables)
        AddTable(entry, t);
    if (distinct)
        SetDistinct(entry);
    if (!CommitFilter(entry))
        return false;
    if (where)
        *where = conditions.join(QStringLiteral(" AND "));
    return true;
}

void BeginFilter(TMySQLDataSetFilter &entry)
{
    entry.pendingAtoms.reset();
    entry.pendingTables.clear();
    entry.pendingDistinct = false;
    // Marks the entry modified even if nothing is added after it, so the next CommitFilter still
    // rewrites the statements, with no conditions.
    entry.modified = true;
}

void SetAtom(TMySQLDataSetFilter &entry, const QString &key, const QString &value, const QString &shownText,
             const QString &condition)
{
    if (!entry.pendingAtoms)
        entry.pendingAtoms = std::make_unique<FilterAtomList>();
    // A repeated key replaces its earlier atom in place, so each key appears once and keeps its
    // original position.
    for (MYSQLFILTERATOM &a : *entry.pendingAtoms) {
        if (a.key == key) {
            a = MYSQLFILTERATOM{key, value, shownText, condition};
            entry.modified = true;
            return;
        }
    }
    entry.pendingAtoms->push_back(MYSQLFILTERATOM{key, value, shownText, condition});
    entry.modified = true;
}

void AddTable(TMySQLDataSetFilter &entry, const QString &table)
{
    const QString name = table.toUpper();
    // Table names are upper-cased and deduplicated as whole words. For example, with "A, B"
    // pending, adding "b" changes nothing, while adding "C" gives "A, B, C".
    if (entry.pendingTables.isEmpty())
        entry.pendingTables = name;
    else if (entry.pendingTables != name && !containsWord(entry.pendingTables, name))
        entry.pendingTables += QStringLiteral(", ") + name;
    entry.modified = true;
}

void SetDistinct(TMySQLDataSetFilter &entry)
{
    entry.pendingDistinct = true;
    entry.modified = true;
}

bool CommitFilter(TMySQLDataSetFilter &entry)
{
    // With nothing changed since the last commit, the datasets are left as they are.
    if (!entry.modified)
        return true;
    QStringList conditions;
    if (entry.pendingAtoms)
        for (const MYSQLFILTERATOM &a : *entry.pendingAtoms)
            if (!a.condition.isEmpty())
                conditions << a.condition;
    const QString where = conditions.join(QStringLiteral(" AND "));
    // The current sort order is kept. Only the where part, DISTINCT and the extra tables come from
    // the pending state.
    if (!RewriteSelect(entry, where, entry.appliedOrder, entry.pendingDistinct, entry.pendingTables))
        return false;
    // The pending state becomes the applied state only after every member accepted its statement.
    // After a failure, the pending state is left for the caller.
    entry.appliedAtoms = entry.pendingAtoms ? std::move(*entry.pendingAtoms) : FilterAtomList{};
    entry.pendingAtoms.reset();
    entry.appliedTables = entry.pendingTables;
    entry.pendingTables.clear();
    entry.appliedDistinct = entry.pendingDistinct;
    entry.pendingDistinct = false;
    entry.appliedWhere = where;
    entry.modified = false;
    return true;
}

bool FindAtom(const TMySQLDataSetFilter &entry, const QString &key, QString *value, QString *shownText)
{
    // Searches only committed atoms. Atoms that are set but not yet committed are not found.
    for (const MYSQLFILTERATOM &a : entry.appliedAtoms) {
        if (a.key == key) {
            if (value)
                *value = a.value;
            if (shownText)
                *shownText = a.shownText;
            return true;
        }
    }
    return false;
}

bool ApplyWhere(DataSet &dataSet, const QString &where)
{
    TMySQLDataSetFilter &entry = FilterFor(dataSet);
    if (!RewriteSelect(entry, where, entry.appliedOrder, entry.pendingDistinct, entry.pendingTables))
        return false;
    entry.appliedWhere = where;
    return true;
}

bool ApplyOrder(DataSet &dataSet, const QString &order)
{
    TMySQLDataSetFilter &entry = FilterFor(dataSet);
    QString full = order;
    // The tie-break column is appended unless it is already there. For example, an order of "NAME"
    // with tie-break "ID" becomes "NAME, ID", and an empty order stays empty.
    if (!full.isEmpty() && !entry.orderTieBreak.isEmpty() && !containsWord(full, entry.orderTieBreak))
        full += QStringLiteral(", ") + entry.orderTieBreak;
    if (!RewriteSelect(entry, entry.appliedWhere, full, entry.appliedDistinct, entry.appliedTables))
        return false;
    entry.appliedOrder = full;
    return true;
}

void ReopenDataSet(DataSet &dataSet)
{
    // A closed dataset is left closed and picks up its statement when it is next opened.
    if (dataSet.isActive())
        dataSet.reopen();
}

QString BuildSelect(const QString &base, const QString &where, const QString &order, bool distinct,
                    const QString &extraTables)
{
    QString copy = base;
    // Statements are kept as lines; a base without its final line break gets one, so that text
    // appended after it starts on a line of its own.
    if (!copy.isEmpty() && !copy.back().isSpace())
        copy += QLatin1Char('\n');
    if (distinct) {
        // "SELECT" is six characters, and it is replaced in place by "SELECT DISTINCT" unless the
        // statement already begins with that.
        const qsizetype p = SqlClauseAt(copy, QLatin1String("SELECT"));
        if (p >= 0 && SqlClauseAt(copy.mid(p), QLatin1String("SELECT DISTINCT")) != 0)
            copy.replace(p, 6, QStringLiteral("SELECT DISTINCT"));
    }

    QString stmt;
    if (where.isEmpty()) {
        stmt = copy;
    } else {
        const QString tables = extraTables.isEmpty() ? QString() : QStringLiteral(", ") + extraTables + QLatin1Char(' ');
        // The clauses are the statement's own: after its FROM, outside sub-selects, literals and comments.
        const qsizetype fromPos = qMax<qsizetype>(SqlClauseAt(copy, QLatin1String("FROM")), 0);
        const qsizetype wherePos = SqlClauseAt(copy, QLatin1String("WHERE"), fromPos);
        const bool hadWhere = wherePos >= 0;
        qsizetype keyword = wherePos;
        if (!hadWhere) {
            keyword = SqlClauseAt(copy, QLatin1String("GROUP BY"), fromPos);
            if (keyword < 0)
                keyword = SqlClauseAt(copy, QLatin1String("ORDER BY"), fromPos);
        }
        if (keyword < 0) {
            stmt = copy + tables + QStringLiteral("WHERE ") + where + QLatin1Char('\n');
        } else {
            // wherePos + 6 steps over "WHERE" and the character after it. For example, base
            // "SELECT * FROM T WHERE A=1\n" with where "B=2" becomes "SELECT * FROM T WHERE B=2
            // AND A=1\n".
            const qsizetype insertAt = hadWhere ? wherePos + 6 : keyword;
            // Extra tables go just before the WHERE, GROUP BY or ORDER BY keyword, so they extend
            // the FROM list. For example, "X" gives "FROM T , X WHERE ...".
            stmt = copy.left(keyword) + tables + copy.mid(keyword, insertAt - keyword);
            if (!hadWhere)
                stmt += QStringLiteral("WHERE ");
            stmt += where;
            stmt += hadWhere ? QStringLiteral(" AND ") : QStringLiteral("\n");
            stmt += copy.mid(insertAt);
        }
    }

    if (!order.isEmpty()) {
        QString o = order;
        // Semicolons become commas, except in the last character. For example, "A;B" becomes
        // "A,B".
        for (qsizetype i = 0; i + 1 < o.size(); ++i)
            if (o[i] == QLatin1Char(';'))
                o[i] = QLatin1Char(',');
        // Any ORDER BY the statement already has, after its FROM, is cut off along with everything
        // after it, and the new clause is appended at the end.
        const qsizetype cut = SqlClauseAt(stmt, QLatin1String("ORDER BY"), qMax<qsizetype>(SqlClauseAt(stmt, QLatin1String("FROM")), 0));
        if (cut >= 0)
            stmt.truncate(cut);
        if (!stmt.isEmpty() && !stmt.back().isSpace())
            stmt += QLatin1Char('\n');
        stmt += QStringLiteral("ORDER BY ") + o + QLatin1Char('\n');
    }
    return stmt;
}

bool RewriteSelect(TMySQLDataSetFilter &entry, const QString &where, const QString &order, bool distinct,
                   const QString &extraTables)
{
    // Without a live dataset the applied state is put in force when one registers.
    forgetDeadMembers(entry);
    // Every member that is still live is rewritten with the same where, order, DISTINCT and
    // tables.
    std::vector<FilterMember *> members;
    for (FilterMember &m : entry.members)
        members.push_back(&m);
    return rewriteMembers(members, where, order, distinct, extraTables);
}

QString SortTextFor(const Field &field)
{
    switch (field.kind()) {
    case Field::Kind::Data:
    // Data and computed fields sort by their origin expression when they have one, and by the
    // column name otherwise.
    case Field::Kind::Computed: return field.origin().isEmpty() ? field.fieldName() : field.origin();
    // A lookup field sorts by its key fields, because the value it displays is not a column of the
    // statement.
    case Field::Kind::Lookup: return field.keyFields();
    case Field::Kind::Calculated: return QString();
    }
    return QString();
}

// Destroys every entry along with its members, saved bases and applied state. A dataset registered
// again afterwards starts with no filter.
void ClearFilterRegistry()
{
    registry().entries.clear();
}

} // namespace data
