#pragma once

#include <memory>
#include <vector>

#include <QHash>
#include <QString>
#include <QVariant>

#include "ParamSql.h"

namespace fb {
class Statement;
class Transaction;
struct ColumnInfo;
} // namespace fb

namespace data {

// A single statement whose text is set at run time, with ":NAME" parameters: checks and commands
// without a row set, and one-row look-ups.
class SqlStatement
{
public:
    explicit SqlStatement(fb::Transaction &transaction);
    ~SqlStatement();

    void setSql(const QString &sql);
    const QString &sql() const { return m_sql.original(); }
    void setParam(const QString &name, const QVariant &value) { m_params[name.toUpper()] = value; }
    void clearParams() { m_params.clear(); }

    // Runs the statement; a select keeps its cursor for next().
    void exec();
    // The next row of a select; false at the end.
    bool next();
    QVariant value(int column) const;
    QVariant value(const QString &column) const;
    // Rows the last insert, update or delete reached; asked of the server only when wanted.
    int rowsAffected();
    // Runs an insert, update or delete that reaches at most one row, in one request and without a
    // prepare: the parameters travel in the types of the values set. True when it reached a row.
    bool execOnce();
    // Runs a select of at most one row in one request, without a prepare: the caller describes
    // the columns it gives (fb::Statement::describedAs). next() then gives the row, if one came.
    void execOneRow(const std::vector<fb::ColumnInfo> &columns);
    // Runs a select and gives the first column of its first row (invalid when there is none).
    QVariant scalar();

private:
    fb::Transaction *m_transaction;
    ParamSql m_sql;
    QHash<QString, QVariant> m_params;
    std::unique_ptr<fb::Statement> m_statement;
    int m_rowsAffected = 0; // -1: not asked yet
};

} // namespace data
