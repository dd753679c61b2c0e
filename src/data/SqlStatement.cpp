/*
 * Runs one SQL text, set at run time, with named parameters over a shared transaction. ParamSql
 * gives the positional text and the order of the names, and the values set by name are bound in
 * that order on every run. exec keeps one prepared statement until setSql changes the text.
 * execOnce and execOneRow instead send the statement with descriptions made from the values or
 * given by the caller. next, value and scalar read the cursor of whatever statement is kept.
 */
#include "SqlStatement.h"

#include "DataError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace data {

namespace {

// The parameters as the values set for them describe them, for a statement sent without a prepare.
std::vector<fb::ColumnInfo> describedBy(const ParamSql &sql, const QHash<QString, QVariant> &values)
{
    // Gives one description per name, in ParamSql's order. A name with no value set is described
    // from an invalid QVariant.
    std::vector<fb::ColumnInfo> params;
    for (const QString &name : sql.names())
        params.push_back(fb::Statement::describedAs(values.value(name)));
    return params;
}

void bind(fb::Statement &statement, const ParamSql &sql, const QHash<QString, QVariant> &values)
{
    // Names and the statement's parameters are paired by position, and the loop stops at the
    // shorter count.
    for (int i = 0; i < sql.names().size() && i < statement.paramCount(); ++i)
        statement.setValue(i, values.value(sql.names()[i]));
}

} // namespace

SqlStatement::SqlStatement(fb::Transaction &transaction) : m_transaction(&transaction) {}

SqlStatement::~SqlStatement() = default;

void SqlStatement::setSql(const QString &sql)
{
    // The same text keeps the prepared statement, so a loop that sets the same SQL with new
    // parameters prepares it only once.
    if (sql == m_sql.original())
        return;
    m_sql = ParamSql(sql);
    // A new text drops the prepared statement, and the next exec prepares the new one.
    m_statement.reset();
}

void SqlStatement::exec()
{
    if (!m_statement)
        m_statement = std::make_unique<fb::Statement>(*m_transaction, m_sql.positional());
    bind(*m_statement, m_sql, m_params);
    // The count is reset before the run, so a run that throws leaves 0 rather than the previous
    // count.
    m_rowsAffected = 0;
    m_statement->execute();
    const auto type = m_statement->type();
    if (type == fb::Statement::Type::Insert || type == fb::Statement::Type::Update ||
        type == fb::Statement::Type::Delete)
        m_rowsAffected = -1;
}

int SqlStatement::rowsAffected()
{
    if (m_rowsAffected < 0)
        m_rowsAffected = m_statement ? m_statement->affectedRows() : 0;
    return m_rowsAffected;
}

bool SqlStatement::execOnce()
{
    const QString text = m_sql.positional();
    // A non-empty result is a form of the statement that reports, in one integer column, whether
    // it reached a row.
    const QString asking = fb::Statement::askingForReachedRow(text);
    std::vector<fb::ColumnInfo> params = describedBy(m_sql, m_params);
    std::vector<fb::ColumnInfo> results;
    if (!asking.isEmpty())
        results.push_back(fb::Statement::describedAs(fb::FieldKind::Integer));
    // The kept statement is dropped: after this, next() finds no cursor and the next exec prepares
    // again.
    m_statement.reset();
    m_rowsAffected = 0;
    fb::Statement st(*m_transaction, asking.isEmpty() ? text : asking, std::move(params), std::move(results));
    bind(st, m_sql, m_params);
    st.execute();
    // With no asking form, the statement counts as having reached its row, so the count is 1.
    const bool reached = asking.isEmpty() || st.reachedRow();
    m_rowsAffected = reached ? 1 : 0;
    return reached;
}

void SqlStatement::execOneRow(const std::vector<fb::ColumnInfo> &columns)
{
    std::vector<fb::ColumnInfo> params = describedBy(m_sql, m_params);
    m_rowsAffected = 0;
    // Replaces any kept prepared statement, so next() reads this statement's row.
    m_statement = std::make_unique<fb::Statement>(*m_transaction, m_sql.positional(), std::move(params), columns);
    bind(*m_statement, m_sql, m_params);
    try {
        m_statement->execute();
    } catch (const std::exception &e) {
        // More than one row: read as a select prepared, row by row.
        if (!fb::Statement::isManyRowsError(e))
            throw;
        m_statement.reset();
        // exec prepares the same text and opens a cursor, so next() reads the rows one at a time.
        exec();
    }
}

bool SqlStatement::next()
{
    // Returns false when no statement is kept, for instance after execOnce.
    return m_statement && m_statement->fetch();
}

QVariant SqlStatement::value(int column) const
{
    if (!m_statement || column < 0 || column >= m_statement->columnCount())
        throw DataError(QStringLiteral("No column %1 in the statement's result").arg(column));
    return m_statement->value(column);
}

QVariant SqlStatement::value(const QString &column) const
{
    // Without a statement -1 is passed, and value(int) turns it into a DataError.
    return value(m_statement ? m_statement->columnIndex(column) : -1);
}

QVariant SqlStatement::scalar()
{
    exec();
    const QVariant v = next() ? value(0) : QVariant();
    // The cursor is closed so the statement can run again without reading its other rows.
    if (m_statement)
        m_statement->closeCursor();
    return v;
}

} // namespace data
