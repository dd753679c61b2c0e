/*
 * Wraps a Firebird DSQL statement through the XSQLDA interface. A statement is either prepared,
 * with a server handle and described columns and parameters, or built from given descriptions and
 * sent once with isc_dsql_exec_immed2. The set* calls store parameters in ParamSlot values, and
 * execute binds them to the input XSQLDA. Results land in one aligned buffer that the get* calls
 * and decode read. Prepared statements go back to their attachment's StatementPool on destruction,
 * and a later Statement with the same text takes them up again, so a text repeated on one
 * connection is compiled once.
 */
#include "Statement.h"

#include <cstdlib>
#include <cmath>
#include <cstring>
#include <vector>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>

#include <ibase.h>

#include "Attachment.h"
#include "Blob.h"
#include "FbError.h"
#include "TextCodec.h"
#include "Trace.h"
#include "Transaction.h"

namespace fb {

namespace {

constexpr int JulianDayOfIscEpoch = 2400001; // 17 November 1858, day 0 of ISC_DATE

// XSQLDA blocks come from calloc, so they are released with free, not delete.
struct SqldaDeleter
{
    void operator()(XSQLDA *p) const noexcept { std::free(p); }
};
using SqldaPtr = std::unique_ptr<XSQLDA, SqldaDeleter>;

// Allocates an XSQLDA with room for at least one variable. calloc leaves every field zero, so
// unused entries have no data pointers. sqln is the capacity; sqld, the count in use, is filled in
// later.
SqldaPtr allocSqlda(int n)
{
    const int count = n < 1 ? 1 : n;
    auto *p = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(count)));
    p->version = SQLDA_VERSION1;
    p->sqln = static_cast<ISC_SHORT>(count);
    return SqldaPtr(p);
}

// A negative scale turns any integer type into Numeric: SQL_LONG with scale -2 is Numeric, with
// scale 0 it is Integer. Only blob subtype 1 counts as text.
FieldKind kindOf(short type, short scale, short subType)
{
    switch (type) {
    case SQL_TEXT:
    case SQL_VARYING:
        return FieldKind::Text;
    case SQL_SHORT:
        return scale < 0 ? FieldKind::Numeric : FieldKind::SmallInt;
    case SQL_LONG:
        return scale < 0 ? FieldKind::Numeric : FieldKind::Integer;
    case SQL_INT64:
        return scale < 0 ? FieldKind::Numeric : FieldKind::BigInt;
    case SQL_FLOAT:
        return FieldKind::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldKind::Double;
    case SQL_TYPE_DATE:
        return FieldKind::Date;
    case SQL_TYPE_TIME:
        return FieldKind::Time;
    case SQL_TIMESTAMP:
        return FieldKind::Timestamp;
    case SQL_BLOB:
        return subType == 1 ? FieldKind::TextBlob : FieldKind::Blob;
    case SQL_BOOLEAN:
        return FieldKind::Boolean;
    default:
        return FieldKind::Unknown;
    }
}

// The low bit of sqltype is the nullable flag: it is masked off for sqlType and read for nullable.
ColumnInfo describe(const XSQLVAR &v, int bytesPerChar)
{
    ColumnInfo c;
    c.name = QString::fromUtf8(v.sqlname, v.sqlname_length);
    c.alias = QString::fromUtf8(v.aliasname, v.aliasname_length);
    c.relation = QString::fromUtf8(v.relname, v.relname_length);
    c.sqlType = static_cast<short>(v.sqltype & ~1);
    c.scale = v.sqlscale;
    c.subType = v.sqlsubtype;
    c.length = v.sqllen;
    c.nullable = (v.sqltype & 1) != 0;
    c.kind = kindOf(c.sqlType, c.scale, c.subType);
    if (c.kind == FieldKind::Text) {
        // A column in a one-byte character set keeps its length whatever the connection's width.
        const int cs = v.sqlsubtype & 0xFF;
        const bool singleByte = cs == 0 || cs == 1 || cs == 2 || (cs >= 10 && cs <= 40) || (cs >= 50 && cs <= 63);
        // For a multi-byte set, the byte length is divided by the connection's widest character:
        // 40 bytes at 4 bytes per character give a charLength of 10.
        c.charLength = singleByte ? c.length : c.length / bytesPerChar;
    }
    return c;
}

QDate toQDate(ISC_DATE d)
{
    return QDate::fromJulianDay(static_cast<qint64>(d) + JulianDayOfIscEpoch);
}

// ISC_TIME counts ten-thousandths of a second, so dividing by 10 gives milliseconds: 10:00 is
// 360000000 and becomes 36000000 ms. The fourth decimal is dropped.
QTime toQTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
}

// The inverse of toQDate: 18 November 1858 becomes ISC_DATE 1.
ISC_DATE fromQDate(const QDate &d)
{
    return static_cast<ISC_DATE>(d.toJulianDay() - JulianDayOfIscEpoch);
}

ISC_TIME fromQTime(const QTime &t)
{
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}

} // namespace

// The value bound to one input parameter, in the type the program gives it; the server converts it
// to the parameter's declared type.
struct ParamSlot
{
    // The type the program supplied, not the parameter's declared type; execute copies it into the
    // XSQLVAR as it stands.
    short type = SQL_TEXT;
    short scale = 0;
    short subType = 0;
    // -1 marks NULL, so a slot reset with ParamSlot{} is a NULL parameter, while 0 means a value
    // is present. execute points sqlind here, so the slot must not move until the server call
    // returns.
    short ind = -1;
    // The bytes of a text value in the connection's character set, sent as CHAR of exactly their
    // length.
    QByteArray text;
    // Holds every value that is not text; `type` says which member is in use.
    union {
        ISC_INT64 i64;
        double dbl;
        ISC_DATE date;
        ISC_TIME time;
        ISC_TIMESTAMP ts;
        ISC_QUAD quad;
        FB_BOOLEAN boolean;
    } v{};
};

// What can go back to a pool: the server handle, both XSQLDA blocks with their buffers, and what
// prepare learned. Statement keeps raw pointers into outBuf and outInd; they stay valid as long as
// the Impl lives, whichever Statement owns it.
struct Statement::Impl
{
    isc_stmt_handle handle = 0;
    Attachment *attachment = nullptr;
    SqldaPtr in;
    SqldaPtr out;
    // One block for all column values, laid out by bindResultBuffers.
    std::vector<char> outBuf;
    // One indicator per column; a negative value means NULL.
    std::vector<short> outInd;
    std::vector<ParamSlot> paramSlots;
    // What the prepare found out, for the statement that takes this one from the pool.
    std::weak_ptr<StatementPool> pool;
    Statement::Type type = Statement::Type::Other;
    std::vector<ColumnInfo> columns;
    std::vector<ColumnInfo> params;

    // DSQL_drop frees the server statement. This runs only when an Impl is destroyed, not when it
    // goes back to a pool.
    ~Impl()
    {
        if (handle) {
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &handle, DSQL_drop);
        }
    }
    const XSQLVAR &outVar(int i) const { return out->sqlvar[i]; }
    const char *data(int i) const { return out->sqlvar[i].sqldata; }
};

namespace {

// One process-wide observer, called with the text before each prepare; it stays empty until
// setPrepareObserver sets one.
std::function<void(const QString &)> &prepareObserver()
{
    static std::function<void(const QString &)> observer;
    return observer;
}

} // namespace

void Statement::setPrepareObserver(std::function<void(const QString &sql)> observer)
{
    prepareObserver() = std::move(observer);
}

namespace {

// The same for execution: called with the text before every execute, whether prepared or sent
// once.
std::function<void(const QString &)> &executeObserver()
{
    static std::function<void(const QString &)> observer;
    return observer;
}

} // namespace

void Statement::setExecuteObserver(std::function<void(const QString &sql)> observer)
{
    executeObserver() = std::move(observer);
}

// Returns true only when a kept Impl was taken; the statement then takes over its handle,
// descriptions and buffers. With a pool but nothing kept, the pool is remembered so that a
// statement prepared next can go back to it. With no pool, nothing is remembered.
bool Statement::adoptKept(Attachment &att)
{
    // The same text prepared before on this connection and finished with: taken as it is.
    const std::shared_ptr<StatementPool> &pool = att.statementPool();
    if (!pool)
        return false;
    std::unique_ptr<Impl> kept = pool->take(m_sql);
    if (!kept) {
        d->pool = pool;
        return false;
    }
    d = std::move(kept);
    d->attachment = &att;
    // Slots keep the types and values of their last user; resetting them makes every parameter
    // NULL again.
    for (auto &slot : d->paramSlots)
        slot = ParamSlot{};
    m_type = d->type;
    m_columns = d->columns;
    m_params = d->params;
    // m_rawData is rebuilt to point into the adopted outBuf.
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i)
        m_rawData.push_back(d->out->sqlvar[i].sqldata);
    m_rawInd = d->outInd.data();
    if (Trace::enabled())
        Trace::write(QStringLiteral("prepared before: ") + m_sql.simplified());
    return true;
}

namespace {

// Guesses the type from the first word or two, for a statement that is not prepared. "execute
// procedure" gives ExecProcedure, "execute block" gives Other, and "create table" gives Ddl
// through changesSchema.
Statement::Type typeOfText(const QString &sql)
{
    static const QRegularExpression word(QStringLiteral("^\\s*(\\w+)(\\s+(\\w+))?"));
    const QRegularExpressionMatch m = word.match(sql);
    const QString first = m.captured(1).toLower();
    if (first == QLatin1String("select") || first == QLatin1String("with"))
        return Statement::Type::Select;
    if (first == QLatin1String("insert"))
        return Statement::Type::Insert;
    if (first == QLatin1String("update"))
        return Statement::Type::Update;
    if (first == QLatin1String("delete"))
        return Statement::Type::Delete;
    if (first == QLatin1String("execute") &&
        m.captured(3).compare(QLatin1String("procedure"), Qt::CaseInsensitive) == 0)
        return Statement::Type::ExecProcedure;
    return StatementPool::changesSchema(sql) ? Statement::Type::Ddl : Statement::Type::Other;
}

} // namespace

// Builds the description a sent-once statement uses for a column or parameter. Unknown becomes
// Text, Float becomes Double, and Numeric with scale 0 becomes BigInt. `scale` follows the
// server's sign, negative for decimals.
ColumnInfo Statement::describedAs(FieldKind kind, short scale, short length)
{
    ColumnInfo c;
    c.kind = kind;
    c.scale = scale;
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Unknown:
        c.kind = FieldKind::Text;
        c.sqlType = SQL_VARYING;
        c.subType = 127; // CS_dynamic: the connection's character set
        // A length of 0 or less becomes 1.
        c.length = length > 0 ? length : 1;
        c.charLength = c.length;
        break;
    case FieldKind::SmallInt:
        c.sqlType = SQL_SHORT;
        c.length = 2;
        break;
    case FieldKind::Integer:
        c.sqlType = SQL_LONG;
        c.length = 4;
        break;
    case FieldKind::BigInt:
    case FieldKind::Numeric:
        c.sqlType = SQL_INT64;
        c.length = 8;
        break;
    case FieldKind::Float:
    case FieldKind::Double:
        c.kind = FieldKind::Double;
        c.sqlType = SQL_DOUBLE;
        c.length = 8;
        break;
    case FieldKind::Date:
        c.sqlType = SQL_TYPE_DATE;
        c.length = 4;
        break;
    case FieldKind::Time:
        c.sqlType = SQL_TYPE_TIME;
        c.length = 4;
        break;
    case FieldKind::Timestamp:
        c.sqlType = SQL_TIMESTAMP;
        c.length = 8;
        break;
    case FieldKind::TextBlob:
        c.sqlType = SQL_BLOB;
        c.subType = 1;
        c.length = 8;
        break;
    case FieldKind::Blob:
        c.sqlType = SQL_BLOB;
        c.length = 8;
        break;
    case FieldKind::Boolean:
        c.sqlType = SQL_BOOLEAN;
        c.length = 1;
        break;
    }
    if (c.kind == FieldKind::Numeric && scale == 0)
        c.kind = FieldKind::BigInt;
    return c;
}

// Picks the description from the value's type. A Numeric with 2 decimals gives a scale of -2, a
// bool gives Integer, every listed integer type gives BigInt, and a null value or an unlisted type
// gives Text.
ColumnInfo Statement::describedAs(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return describedAs(FieldKind::Text);
    if (value.userType() == qMetaTypeId<Numeric>())
        return describedAs(FieldKind::Numeric, static_cast<short>(-value.value<Numeric>().scale));
    switch (value.userType()) {
    case QMetaType::Bool:
        return describedAs(FieldKind::Integer);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return describedAs(FieldKind::BigInt);
    case QMetaType::Double:
    case QMetaType::Float:
        return describedAs(FieldKind::Double);
    case QMetaType::QDate:
        return describedAs(FieldKind::Date);
    case QMetaType::QTime:
        return describedAs(FieldKind::Time);
    case QMetaType::QDateTime:
        return describedAs(FieldKind::Timestamp);
    case QMetaType::QByteArray:
        return describedAs(FieldKind::Blob);
    default:
        return describedAs(FieldKind::Text);
    }
}

// Adds a RETURNING clause to a plain UPDATE or DELETE, so executing it answers with a row when one
// was reached: "delete from t where id = 1" gets "\nreturning 1" appended. Any other text, or one
// that already returns, gives an empty string.
QString Statement::askingForReachedRow(const QString &sql)
{
    static const QRegularExpression plain(QStringLiteral("^\\s*(update|delete)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression returning(QStringLiteral("\\breturning\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (!plain.match(sql).hasMatch() || returning.match(sql).hasMatch())
        return QString();
    return sql + QStringLiteral("\nreturning 1");
}

// Meant for use after executing the text that askingForReachedRow produced.
bool Statement::reachedRow()
{
    // Over an older server the one row comes with nulls when nothing matched; a newer one sends no row.
    return fetch() && !isNull(0);
}

// True only for an FbError that carries this code; any other exception type gives false.
bool Statement::isManyRowsError(const std::exception &error)
{
    const auto *fbError = dynamic_cast<const FbError *>(&error);
    return fbError && fbError->hasCode(335544652L); // multiple rows in singleton select
}

bool Statement::isPrepared() const noexcept
{
    return d && d->handle != 0;
}

// Takes given descriptions for a statement that is sent once and not prepared. The transaction is
// started first because adopting or preparing needs its handle.
Statement::Statement(Transaction &transaction, const QString &sql, std::vector<ColumnInfo> params,
                     std::vector<ColumnInfo> results)
    : d(std::make_unique<Impl>())
    , m_transaction(&transaction)
    , m_sql(sql)
{
    Attachment &att = transaction.attachment();
    if (!transaction.isActive())
        transaction.start();
    if (adoptKept(att))
        return;
    // A write sent once before on this connection is prepared and kept the second time: a statement
    // that comes again and again (a list's rows posted one by one) is compiled once. A select of one
    // row stays one request each time.
    if (const std::shared_ptr<StatementPool> &pool = att.statementPool();
        pool && typeOfText(sql) != Type::Select && pool->sentBefore(sql)) {
        // sentBefore records a text the first time it sees it and returns false, so a first
        // sending takes the sent-once path below. A select never reaches sentBefore and is never
        // recorded. prepare describes from the server and ignores the given descriptions.
        prepare(att, transaction);
        return;
    }
    // Nothing of it goes back to the pool: there is no prepared statement to keep.
    d->pool.reset();
    d->attachment = &att;
    m_type = typeOfText(sql);
    m_params = std::move(params);
    m_columns = std::move(results);
    // The output XSQLDA is filled from the given descriptions instead of a describe, and sqld is
    // the number of columns the answer will carry.
    d->out = allocSqlda(static_cast<int>(m_columns.size()));
    d->out->sqld = static_cast<ISC_SHORT>(m_columns.size());
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
        XSQLVAR &v = d->out->sqlvar[i];
        const ColumnInfo &c = m_columns[i];
        v.sqltype = c.sqlType;
        v.sqllen = c.length;
        v.sqlscale = c.scale;
        v.sqlsubtype = c.subType;
    }
    bindResultBuffers();
    // Input variables are only counted here; execute fills them from the slots.
    d->in = allocSqlda(static_cast<int>(m_params.size()));
    d->in->sqld = static_cast<ISC_SHORT>(m_params.size());
    d->paramSlots.resize(m_params.size());
    d->type = m_type;
}

// Example: a VARCHAR of 10 bytes needs 12 with its length word and takes 16, and an INTEGER takes
// 8. Every variable is marked nullable (low bit set), so the server always writes an indicator
// into outInd, which the getters read.
void Statement::bindResultBuffers()
{
    // Output buffers: one block, each value aligned to 8 bytes.
    const int nOut = d->out->sqld;
    d->out->sqln = static_cast<ISC_SHORT>(std::max(nOut, 1));
    std::vector<size_t> offsets(nOut);
    size_t total = 0;
    for (int i = 0; i < nOut; ++i) {
        XSQLVAR &v = d->out->sqlvar[i];
        size_t len = v.sqllen;
        if ((v.sqltype & ~1) == SQL_VARYING)
            len += 2;
        offsets[i] = total;
        total += (len + 7) & ~size_t(7);
    }
    // Eight spare bytes go past the end. outInd gets at least one entry, so its data() is never
    // null.
    d->outBuf.assign(total + 8, 0);
    d->outInd.assign(std::max(nOut, 1), 0);
    m_rawData.clear();
    for (int i = 0; i < nOut; ++i) {
        XSQLVAR &v = d->out->sqlvar[i];
        v.sqldata = d->outBuf.data() + offsets[i];
        v.sqlind = &d->outInd[i];
        v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);
        m_rawData.push_back(v.sqldata);
    }
    m_rawInd = d->outInd.data();
}

// Prepares the text on the server unless a kept statement with the same text is adopted.
Statement::Statement(Transaction &transaction, const QString &sql)
    : d(std::make_unique<Impl>())
    , m_transaction(&transaction)
    , m_sql(sql)
{
    Attachment &att = transaction.attachment();
    if (!transaction.isActive())
        transaction.start();
    if (adoptKept(att))
        return;
    prepare(att, transaction);
}

// Allocates a handle, then prepares with room for 20 columns and describes again when more came
// back. It asks for the statement type and describes the columns, then describes the parameters
// the same way with room for 10. What it learns is copied into the Impl, so a later adopter gets
// it without asking the server.
void Statement::prepare(Attachment &att, Transaction &transaction)
{
    const QString &sql = m_sql;
    if (prepareObserver())
        prepareObserver()(sql);
    if (Trace::enabled())
        Trace::write(QStringLiteral("prepare: ") + sql.simplified());
    d->attachment = &att;

    ISC_STATUS_ARRAY st;
    isc_dsql_allocate_statement(st, att.handlePtr(), &d->handle);
    FbError::check(st);

    // The text reaches the server in the connection's character set.
    const QByteArray text = att.codec().encode(sql);
    d->out = allocSqlda(20);
    isc_dsql_prepare(st, transaction.handlePtr(), &d->handle, 0, text.constData(), SQL_DIALECT_V6, d->out.get());
    FbError::check(st);
    if (d->out->sqld > d->out->sqln) {
        d->out = allocSqlda(d->out->sqld);
        isc_dsql_describe(st, &d->handle, SQL_DIALECT_V6, d->out.get());
        FbError::check(st);
    }

    // Statement type.
    const char typeItem[] = {isc_info_sql_stmt_type};
    char info[16];
    isc_dsql_sql_info(st, &d->handle, sizeof typeItem, typeItem, sizeof info, info);
    FbError::check(st);
    // The info answer is the item byte, a 2-byte length, then the value of that length. Without
    // the item, m_type keeps its default.
    if (info[0] == isc_info_sql_stmt_type) {
        const auto len = static_cast<short>(isc_vax_integer(info + 1, 2));
        switch (isc_vax_integer(info + 3, len)) {
        case isc_info_sql_stmt_select: m_type = Type::Select; break;
        case isc_info_sql_stmt_select_for_upd: m_type = Type::SelectForUpdate; break;
        case isc_info_sql_stmt_insert: m_type = Type::Insert; break;
        case isc_info_sql_stmt_update: m_type = Type::Update; break;
        case isc_info_sql_stmt_delete: m_type = Type::Delete; break;
        case isc_info_sql_stmt_ddl: m_type = Type::Ddl; break;
        case isc_info_sql_stmt_exec_procedure: m_type = Type::ExecProcedure; break;
        case isc_info_sql_stmt_set_generator: m_type = Type::SetGenerator; break;
        default: m_type = Type::Other; break;
        }
    }

    // The widest character of the connection's set, which describe uses to turn byte lengths into
    // character lengths.
    const int bpc = att.codec().maxBytesPerChar();
    for (int i = 0; i < d->out->sqld; ++i)
        m_columns.push_back(describe(d->out->sqlvar[i], bpc));
    bindResultBuffers();

    // Input parameters.
    d->in = allocSqlda(10);
    isc_dsql_describe_bind(st, &d->handle, SQL_DIALECT_V6, d->in.get());
    FbError::check(st);
    if (d->in->sqld > d->in->sqln) {
        d->in = allocSqlda(d->in->sqld);
        isc_dsql_describe_bind(st, &d->handle, SQL_DIALECT_V6, d->in.get());
        FbError::check(st);
    }
    const int nIn = d->in->sqld;
    // sqln is cut down to the count in use, with a minimum of 1.
    d->in->sqln = static_cast<ISC_SHORT>(std::max(nIn, 1));
    for (int i = 0; i < nIn; ++i)
        m_params.push_back(describe(d->in->sqlvar[i], bpc));
    d->paramSlots.resize(nIn);
    d->type = m_type;
    d->columns = m_columns;
    d->params = m_params;
}

// Only prepared, non-DDL statements go back, and only while the pool exists; otherwise the Impl is
// destroyed with its handle. The cursor is closed first, so the next user finds the handle ready
// to execute. A moved-from statement has no Impl and does nothing here.
Statement::~Statement()
{
    if (!d || !d->handle || m_type == Type::Ddl)
        return;
    const std::shared_ptr<StatementPool> pool = d->pool.lock();
    if (!pool)
        return;
    if (m_cursorOpen)
        closeCursor();
    const QString sql = std::move(m_sql);
    pool->put(sql, std::move(d));
}

StatementPool::StatementPool() = default;
StatementPool::~StatementPool() = default;

// Destroying the idle Impls frees their server statements through ~Impl.
void StatementPool::clear()
{
    m_idle.clear();
    m_sentOnce.clear();
}

// The set of seen texts is emptied once it holds 4 × Capacity texts, so every text seen before the
// clearing counts as new again.
bool StatementPool::sentBefore(const QString &sql)
{
    if (m_sentOnce.contains(sql))
        return true;
    if (m_sentOnce.size() >= 4 * Capacity)
        m_sentOnce.clear();
    m_sentOnce.insert(sql);
    return false;
}

// True for any text that does not start with one of the data or transaction keywords: "create",
// "alter" and "drop", but also "grant" or a text that begins with a comment.
bool StatementPool::changesSchema(const QString &sql)
{
    static const QRegularExpression data(
        QStringLiteral("^\\s*(select|insert|update|delete|merge|execute\\s+(block|procedure)|with|commit|"
                       "rollback|set\\s+transaction)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return !data.match(sql).hasMatch();
}

// Searches from the newest entry. std::next(it).base() is the forward iterator for the same
// element, so exactly the one found is erased.
std::unique_ptr<Statement::Impl> StatementPool::take(const QString &sql)
{
    for (auto it = m_idle.rbegin(); it != m_idle.rend(); ++it)
        if (it->first == sql) {
            std::unique_ptr<Statement::Impl> found = std::move(it->second);
            m_idle.erase(std::next(it).base());
            return found;
        }
    return nullptr;
}

// At Capacity the oldest entry at the front is dropped, which frees its statement, before the new
// one goes to the back. Several entries may share one text.
void StatementPool::put(const QString &sql, std::unique_ptr<Statement::Impl> statement)
{
    if (static_cast<int>(m_idle.size()) >= Capacity)
        m_idle.erase(m_idle.begin());
    m_idle.emplace_back(sql, std::move(statement));
}

// The flags and the indicator pointer are taken over and cleared in the source, which then has no
// Impl and is skipped by its destructor.
Statement::Statement(Statement &&other) noexcept
    : d(std::move(other.d)),
      m_transaction(other.m_transaction),
      m_sql(std::move(other.m_sql)),
      m_type(other.m_type),
      m_columns(std::move(other.m_columns)),
      m_params(std::move(other.m_params)),
      m_rawData(std::move(other.m_rawData)),
      m_rawInd(std::exchange(other.m_rawInd, nullptr)),
      m_cursorOpen(std::exchange(other.m_cursorOpen, false)),
      m_singletonPending(std::exchange(other.m_singletonPending, false))
{
}

const ColumnInfo &Statement::paramInfo(int i) const
{
    checkParam(i);
    return m_params[i];
}

const ColumnInfo &Statement::column(int i) const
{
    checkColumn(i);
    return m_columns[i];
}

// Matches the alias without regard to case; -1 when none matches.
int Statement::columnIndex(const QString &alias) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (m_columns[i].alias.compare(alias, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// With 3 columns, index 5 reports "(0..2)"; with no columns the range reads "(0..-1)".
void Statement::checkColumn(int i) const
{
    if (i < 0 || i >= columnCount())
        throw FbError::client(QStringLiteral("Column index %1 out of range (0..%2)").arg(i).arg(columnCount() - 1));
}

void Statement::checkParam(int i) const
{
    if (i < 0 || i >= paramCount())
        throw FbError::client(QStringLiteral("Parameter index %1 out of range (0..%2)").arg(i).arg(paramCount() - 1));
}

void Statement::clearParams()
{
    for (auto &s : d->paramSlots)
        s = ParamSlot{};
}

void Statement::setNull(int i)
{
    checkParam(i);
    d->paramSlots[i] = ParamSlot{};
}

// Integers are always sent as 64-bit; the server converts them to the declared type.
void Statement::setInt(int i, qint64 value)
{
    checkParam(i);
    ParamSlot &s = d->paramSlots[i];
    s = ParamSlot{};
    s.type = SQL_INT64;
    s.ind = 0;
    s.v.i64 = value;
}

void Statement::setDouble(int i, double value)
{
    checkParam(i);
    ParamSlot &s = d->paramSlots[i];
    s = ParamSlot{};
    s.type = SQL_DOUBLE;
    s.ind = 0;
    s.v.dbl = value;
}

// A Numeric with 2 decimals and scaled value 12345 goes out as 12345 at scale -2, that is 123.45.
void Statement::setNumeric(int i, const Numeric &value)
{
    checkParam(i);
    ParamSlot &s = d->paramSlots[i];
    s = ParamSlot{};
    s.type = SQL_INT64;
    s.scale = static_cast<short>(-value.scale);
    s.ind = 0;
    s.v.i64 = value.scaled;
}

// Text for a blob parameter is encoded and written as a blob. Otherwise it goes out as CHAR, and
// the 32767-byte limit keeps its length within the XSQLVAR's short length field.
void Statement::setString(int i, QStringView value)
{
    checkParam(i);
    const ColumnInfo &p = m_params[i];
    const QByteArray bytes = d->attachment->codec().encode(value);
    if (p.kind == FieldKind::TextBlob || p.kind == FieldKind::Blob) {
        setBytes(i, bytes);
        return;
    }
    if (bytes.size() > 32767)
        throw FbError::client(QStringLiteral("A text of %1 bytes is too long for a parameter").arg(bytes.size()));
    ParamSlot &s = d->paramSlots[i];
    s = ParamSlot{};
    s.type = SQL_TEXT;
    // Text columns are described in the connection's character set; other targets take plain digits.
    s.subType = p.kind == FieldKind::Text ? p.subType : 0;
    s.ind = 0;
    s.text = bytes;
}

// For a blob parameter the bytes are written to a new blob at once, inside the statement's
// transaction, and only the blob id is kept. Other targets take the bytes as CHAR.
void Statement::setBytes(int i, const QByteArray &value)
{
    checkParam(i);
    const ColumnInfo &p = m_params[i];
    ParamSlot &s = d->paramSlots[i];
    s = ParamSlot{};
    s.ind = 0;
    if (p.kind == FieldKind::TextBlob || p.kind == FieldKind::Blob) {
        if (!m_transaction->isActive())
            m_transaction->start();
        s.type = SQL_BLOB;
        s.subType = p.subType;
        s.v.quad = Blob::write(*m_transaction, value);
    } else {
        if (value.size() > 32767)
            throw FbError::client(QStringLiteral("A value of %1 bytes is too long for a parameter").arg(value.size()));
        s.type = SQL_TEXT;
        s.subType = p.kind == FieldKind::Text ? p.subType : 0;
        s.text = value;
    }
}

// An invalid date binds NULL; setTime and setTimestamp do the same for invalid values.
void Statement::setDate(int i, const QDate &value)
{
    checkParam(i);
    if (!value.isValid()) {
        setNull(i);
        return;
    }
    ParamSlot &s = d->paramSlots[i];
    s = ParamSlot{};
    s.type = SQL_TYPE_DATE;
    s.ind = 0;
    s.v.date = fromQDate(value);
}

void Statement::setTime(int i, const QTime &value)
{
    checkParam(i);
    if (!value.isValid()) {
        setNull(i);
        return;
    }
    ParamSlot &s = d->paramSlots[i];
    s = ParamSlot{};
    s.type = SQL_TYPE_TIME;
    s.ind = 0;
    s.v.time = fromQTime(value);
}

void Statement::setTimestamp(int i, const QDateTime &value)
{
    checkParam(i);
    if (!value.isValid()) {
        setNull(i);
        return;
    }
    ParamSlot &s = d->paramSlots[i];
    s = ParamSlot{};
    s.type = SQL_TIMESTAMP;
    s.ind = 0;
    s.v.ts.timestamp_date = fromQDate(value.date());
    s.v.ts.timestamp_time = fromQTime(value.time());
}

// A boolean parameter takes the native value, a text parameter "Y" or "N", and any other type 1 or
// 0.
void Statement::setBool(int i, bool value)
{
    checkParam(i);
    if (m_params[i].kind == FieldKind::Boolean) {
        ParamSlot &s = d->paramSlots[i];
        s = ParamSlot{};
        s.type = SQL_BOOLEAN;
        s.ind = 0;
        s.v.boolean = value ? FB_TRUE : FB_FALSE;
    } else if (m_params[i].kind == FieldKind::Text) {
        setString(i, value ? u"Y" : u"N");
    } else {
        setInt(i, value ? 1 : 0);
    }
}

// Chooses the setter by the variant's type. A null or invalid variant binds NULL, and any type not
// listed goes through its string form.
void Statement::setValue(int i, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        setNull(i);
        return;
    }
    if (value.userType() == qMetaTypeId<Numeric>()) {
        setNumeric(i, value.value<Numeric>());
        return;
    }
    switch (value.userType()) {
    case QMetaType::Bool: setBool(i, value.toBool()); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: setInt(i, value.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: setDouble(i, value.toDouble()); break;
    case QMetaType::QDate: setDate(i, value.toDate()); break;
    case QMetaType::QTime: setTime(i, value.toTime()); break;
    case QMetaType::QDateTime: setTimestamp(i, value.toDateTime()); break;
    case QMetaType::QByteArray: setBytes(i, value.toByteArray()); break;
    default: setString(i, value.toString()); break;
    }
}

// Binds the slots into the input XSQLDA here: the data and indicator pointers point into
// paramSlots, so no set* call may run between binding and the server call. Then one of three paths
// runs: send once, execute with a single result row, or execute and open a cursor for selects.
void Statement::execute()
{
    if (!m_transaction->isActive())
        m_transaction->start();
    // A cursor left open by the previous run must be closed before the handle can be executed
    // again.
    closeCursor();
    m_singletonPending = false;

    const int nIn = paramCount();
    d->in->sqld = static_cast<ISC_SHORT>(nIn);
    for (int i = 0; i < nIn; ++i) {
        ParamSlot &s = d->paramSlots[i];
        XSQLVAR &v = d->in->sqlvar[i];
        v.sqltype = static_cast<ISC_SHORT>(s.type | 1);
        v.sqlscale = s.scale;
        v.sqlsubtype = s.subType;
        v.sqlind = &s.ind;
        switch (s.type) {
        case SQL_TEXT:
            v.sqllen = static_cast<ISC_SHORT>(s.text.size());
            // A NULL text slot has no bytes, so the data pointer goes to the union and the length
            // to 1, which gives the server a valid one-byte buffer.
            v.sqldata = s.ind == 0 ? s.text.data() : reinterpret_cast<char *>(&s.v);
            if (s.ind != 0)
                v.sqllen = 1;
            break;
        case SQL_INT64: v.sqllen = sizeof(ISC_INT64); v.sqldata = reinterpret_cast<char *>(&s.v.i64); break;
        case SQL_DOUBLE: v.sqllen = sizeof(double); v.sqldata = reinterpret_cast<char *>(&s.v.dbl); break;
        case SQL_TYPE_DATE: v.sqllen = sizeof(ISC_DATE); v.sqldata = reinterpret_cast<char *>(&s.v.date); break;
        case SQL_TYPE_TIME: v.sqllen = sizeof(ISC_TIME); v.sqldata = reinterpret_cast<char *>(&s.v.time); break;
        case SQL_TIMESTAMP: v.sqllen = sizeof(ISC_TIMESTAMP); v.sqldata = reinterpret_cast<char *>(&s.v.ts); break;
        case SQL_BLOB: v.sqllen = sizeof(ISC_QUAD); v.sqldata = reinterpret_cast<char *>(&s.v.quad); break;
        case SQL_BOOLEAN: v.sqllen = sizeof(FB_BOOLEAN); v.sqldata = reinterpret_cast<char *>(&s.v.boolean); break;
        default: break;
        }
    }

    if (executeObserver())
        executeObserver()(m_sql);
    // Parameter values are formatted only when tracing, with text parameters decoded back for the
    // log.
    QElapsedTimer timer;
    if (Trace::enabled()) {
        timer.start();
        QStringList values;
        for (int i = 0; i < nIn; ++i) {
            const ParamSlot &ps = d->paramSlots[i];
            if (ps.ind != 0)
                values << QStringLiteral("NULL");
            else if (ps.type == SQL_TEXT)
                values << QLatin1Char('\'') + d->attachment->codec().decode(ps.text) + QLatin1Char('\'');
            else if (ps.type == SQL_INT64)
                values << Numeric{ps.v.i64, -ps.scale}.toString();
            else if (ps.type == SQL_DOUBLE)
                values << QString::number(ps.v.dbl);
            else if (ps.type == SQL_TYPE_DATE)
                values << toQDate(ps.v.date).toString(Qt::ISODate);
            else
                values << QStringLiteral("<value>");
        }
        Trace::write((d->handle ? QStringLiteral("execute: ") : QStringLiteral("execute once: ")) + m_sql.simplified() +
                     (values.isEmpty() ? QString() : QStringLiteral("  params: ") + values.join(QStringLiteral(", "))));
    }
    // The guard writes the elapsed time on every exit, including the early returns and a thrown
    // error; without tracing the timer never starts and nothing is written.
    const auto traceTime = qScopeGuard([&] {
        if (timer.isValid())
            Trace::write(QStringLiteral("  time: %1 ms").arg(static_cast<double>(timer.nsecsElapsed()) / 1e6, 0, 'f', 2));
    });
    // A change of the schema: kept statements would hold what it changes.
    if (m_type == Type::Ddl)
        d->attachment->forgetPreparedStatements();
    ISC_STATUS_ARRAY st;
    if (!d->handle) {
        // Sent once: the text, the parameters and the answer travel together.
        if (m_type == Type::Ddl || m_type == Type::Other)
            d->attachment->forgetPreparedStatements();
        const QByteArray text = d->attachment->codec().encode(m_sql);
        // The input and output descriptions are passed only when there are parameters or columns.
        isc_dsql_exec_immed2(st, d->attachment->handlePtr(), m_transaction->handlePtr(),
                             static_cast<unsigned short>(text.size()), text.constData(), SQL_DIALECT_V6,
                             nIn ? d->in.get() : nullptr, columnCount() > 0 ? d->out.get() : nullptr);
        // A select that found nothing: no row, no error.
        if (st[0] == 1 && st[1] == isc_stream_eof && m_type == Type::Select) {
            m_singletonPending = false;
            return;
        }
        FbError::check(st);
        // With result columns, the single answer row is already in the buffer, and fetch hands it
        // out once.
        m_singletonPending = columnCount() > 0;
        return;
    }
    const bool isSelect = m_type == Type::Select || m_type == Type::SelectForUpdate;
    // A non-select that returns values, such as EXECUTE PROCEDURE or RETURNING, gets its single
    // row from isc_dsql_execute2 straight into the output buffer.
    if (!isSelect && columnCount() > 0) {
        isc_dsql_execute2(st, m_transaction->handlePtr(), &d->handle, SQL_DIALECT_V6, nIn ? d->in.get() : nullptr,
                          d->out.get());
        FbError::check(st);
        m_singletonPending = true;
        return;
    }
    // Selects open a cursor that fetch reads; other statements just run.
    isc_dsql_execute(st, m_transaction->handlePtr(), &d->handle, SQL_DIALECT_V6, nIn ? d->in.get() : nullptr);
    FbError::check(st);
    m_cursorOpen = isSelect;
}

// A pending single row is returned once. Otherwise rows come from the open cursor until it ends,
// when the cursor is closed and false returned; with neither, the result is false.
bool Statement::fetch()
{
    if (m_singletonPending) {
        m_singletonPending = false;
        return true;
    }
    if (!m_cursorOpen)
        return false;
    if (Trace::enabled())
        Trace::write(QStringLiteral("fetch"));
    ISC_STATUS_ARRAY st;
    const ISC_STATUS rc = isc_dsql_fetch(st, &d->handle, SQL_DIALECT_V6, d->out.get());
    // 100 marks the end of the cursor's rows.
    if (rc == 100) {
        closeCursor();
        return false;
    }
    if (rc != 0) {
        // The error is taken from this status before closeCursor, so m_cursorOpen is false when
        // the exception leaves.
        const FbError err = FbError::fromStatus(st);
        closeCursor();
        throw err;
    }
    return true;
}

void Statement::closeCursor()
{
    if (!m_cursorOpen)
        return;
    // The flag is cleared first, so a failing close is not tried again. DSQL_close keeps the
    // prepared handle for the next execute.
    m_cursorOpen = false;
    ISC_STATUS_ARRAY st;
    isc_dsql_free_statement(st, &d->handle, DSQL_close);
}

// The answer is the isc_info_sql_records item and its 2-byte length, then clusters of an item, a
// 2-byte length and a number. Insert, update and delete counts are summed and the select count is
// skipped: update count 3 with the others 0 gives 3.
int Statement::affectedRows()
{
    if (!d->handle)
        throw FbError::client(QStringLiteral("A statement sent once cannot tell its affected rows: %1").arg(m_sql));
    if (Trace::enabled())
        Trace::write(QStringLiteral("info: records"));
    const char items[] = {isc_info_sql_records};
    char buf[64];
    ISC_STATUS_ARRAY st;
    isc_dsql_sql_info(st, &d->handle, sizeof items, items, sizeof buf, buf);
    FbError::check(st);
    if (buf[0] != isc_info_sql_records)
        return 0;
    int total = 0;
    const char *p = buf + 3;
    // The loop stops at isc_info_end or three bytes before the buffer's end, so a cluster header
    // is never read past it.
    while (*p != isc_info_end && p < buf + sizeof buf - 3) {
        const char item = *p++;
        const auto len = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        const int count = static_cast<int>(isc_vax_integer(p, len));
        p += len;
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count || item == isc_info_req_delete_count)
            total += count;
    }
    return total;
}

// The plan text follows the item and a 2-byte length; it is read as Latin-1, cut at the buffer's
// end and trimmed.
QString Statement::plan()
{
    const char items[] = {isc_info_sql_get_plan};
    std::vector<char> buf(16384);
    ISC_STATUS_ARRAY st;
    isc_dsql_sql_info(st, &d->handle, sizeof items, items, static_cast<short>(buf.size()), buf.data());
    FbError::check(st);
    if (buf[0] != isc_info_sql_get_plan)
        return QString();
    const auto len = static_cast<unsigned short>(isc_vax_integer(buf.data() + 1, 2));
    return QString::fromLatin1(buf.data() + 3, std::min<qsizetype>(len, static_cast<qsizetype>(buf.size()) - 3))
        .trimmed();
}

bool Statement::isNull(int i) const
{
    checkColumn(i);
    return d->outInd[i] < 0;
}

qint64 Statement::getInt(int i) const
{
    checkColumn(i);
    // Each getter returns its empty value for NULL (0, 0.0, false, an empty string or an invalid
    // date), so isNull is the only way to tell NULL apart.
    if (d->outInd[i] < 0)
        return 0;
    const XSQLVAR &v = d->outVar(i);
    qint64 raw = 0;
    switch (v.sqltype & ~1) {
    case SQL_SHORT: raw = *reinterpret_cast<const ISC_SHORT *>(v.sqldata); break;
    case SQL_LONG: raw = *reinterpret_cast<const ISC_LONG *>(v.sqldata); break;
    case SQL_INT64: raw = *reinterpret_cast<const ISC_INT64 *>(v.sqldata); break;
    case SQL_FLOAT:
    case SQL_DOUBLE: return static_cast<qint64>(std::llround(getDouble(i)));
    case SQL_BOOLEAN: return *reinterpret_cast<const FB_BOOLEAN *>(v.sqldata) ? 1 : 0;
    default: {
        bool ok = false;
        const qint64 n = getString(i).trimmed().toLongLong(&ok);
        if (!ok)
            throw FbError::client(QStringLiteral("Column %1 does not hold a whole number").arg(m_columns[i].alias));
        return n;
    }
    }
    return v.sqlscale < 0 ? Numeric{raw, -v.sqlscale}.rescaled(0).scaled : raw;
}

// Integer columns go through Numeric so that their scale applies: 12345 at scale -2 gives 123.45.
// Any other type is parsed from its string form.
double Statement::getDouble(int i) const
{
    checkColumn(i);
    if (d->outInd[i] < 0)
        return 0.0;
    const XSQLVAR &v = d->outVar(i);
    switch (v.sqltype & ~1) {
    case SQL_FLOAT: return *reinterpret_cast<const float *>(v.sqldata);
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return *reinterpret_cast<const double *>(v.sqldata);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return getNumeric(i).toDouble();
    default: return getString(i).toDouble();
    }
}

// The scale comes from the column even for NULL, so a NULL value at scale -2 reads as 0 with 2
// decimals. Floats and text become a Numeric with 4 decimals.
Numeric Statement::getNumeric(int i) const
{
    checkColumn(i);
    const XSQLVAR &v = d->outVar(i);
    const int scale = v.sqlscale < 0 ? -v.sqlscale : 0;
    if (d->outInd[i] < 0)
        return Numeric{0, scale};
    switch (v.sqltype & ~1) {
    case SQL_SHORT: return Numeric{*reinterpret_cast<const ISC_SHORT *>(v.sqldata), scale};
    case SQL_LONG: return Numeric{*reinterpret_cast<const ISC_LONG *>(v.sqldata), scale};
    case SQL_INT64: return Numeric{*reinterpret_cast<const ISC_INT64 *>(v.sqldata), scale};
    case SQL_FLOAT:
    case SQL_DOUBLE: return Numeric::fromDouble(getDouble(i), 4);
    default: {
        bool ok = false;
        const Numeric n = Numeric::fromString(getString(i), 4, &ok);
        if (!ok)
            throw FbError::client(QStringLiteral("Column %1 does not hold a number").arg(m_columns[i].alias));
        return n;
    }
    }
}

// Turns every type into text: scaled integers through Numeric, floats with 15 significant digits,
// dates in ISO form, and timestamps as "yyyy-MM-dd HH:mm:ss" without milliseconds.
QString Statement::getString(int i) const
{
    checkColumn(i);
    if (d->outInd[i] < 0)
        return QString();
    const XSQLVAR &v = d->outVar(i);
    const TextCodec &codec = d->attachment->codec();
    switch (v.sqltype & ~1) {
    case SQL_VARYING: {
        const auto len = *reinterpret_cast<const unsigned short *>(v.sqldata);
        return codec.decode(v.sqldata + 2, len);
    }
    case SQL_TEXT: {
        // CHAR values arrive padded to their full width; the padding is not part of the value.
        qsizetype len = v.sqllen;
        while (len > 0 && v.sqldata[len - 1] == ' ')
            --len;
        return codec.decode(v.sqldata, len);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return v.sqlscale < 0 ? getNumeric(i).toString() : QString::number(getInt(i));
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return QString::number(getDouble(i), 'g', 15);
    case SQL_TYPE_DATE: return getDate(i).toString(Qt::ISODate);
    case SQL_TYPE_TIME: return getTime(i).toString(QStringLiteral("HH:mm:ss"));
    case SQL_TIMESTAMP: return getTimestamp(i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case SQL_BOOLEAN: return getBool(i) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case SQL_BLOB: {
        const QByteArray bytes = getBytes(i);
        // A text blob is decoded in the connection's set; a binary blob maps each byte to one
        // character.
        return v.sqlsubtype == 1 ? codec.decode(bytes) : QString::fromLatin1(bytes);
    }
    default: return QString();
    }
}

// A blob column is read from the server, in the statement's transaction, on every call. CHAR bytes
// keep their padding here, unlike in getString.
QByteArray Statement::getBytes(int i) const
{
    checkColumn(i);
    if (d->outInd[i] < 0)
        return QByteArray();
    const XSQLVAR &v = d->outVar(i);
    switch (v.sqltype & ~1) {
    case SQL_BLOB: return Blob::read(*m_transaction, *reinterpret_cast<const ISC_QUAD *>(v.sqldata));
    case SQL_VARYING:
        return QByteArray(v.sqldata + 2, *reinterpret_cast<const unsigned short *>(v.sqldata));
    case SQL_TEXT: return QByteArray(v.sqldata, v.sqllen);
    default: return getString(i).toUtf8();
    }
}

QDate Statement::getDate(int i) const
{
    checkColumn(i);
    if (d->outInd[i] < 0)
        return QDate();
    const XSQLVAR &v = d->outVar(i);
    switch (v.sqltype & ~1) {
    case SQL_TYPE_DATE: return toQDate(*reinterpret_cast<const ISC_DATE *>(v.sqldata));
    case SQL_TIMESTAMP: return toQDate(reinterpret_cast<const ISC_TIMESTAMP *>(v.sqldata)->timestamp_date);
    default: return QDate::fromString(getString(i), Qt::ISODate);
    }
}

QTime Statement::getTime(int i) const
{
    checkColumn(i);
    if (d->outInd[i] < 0)
        return QTime();
    const XSQLVAR &v = d->outVar(i);
    switch (v.sqltype & ~1) {
    case SQL_TYPE_TIME: return toQTime(*reinterpret_cast<const ISC_TIME *>(v.sqldata));
    case SQL_TIMESTAMP: return toQTime(reinterpret_cast<const ISC_TIMESTAMP *>(v.sqldata)->timestamp_time);
    default: return QTime::fromString(getString(i), Qt::ISODate);
    }
}

QDateTime Statement::getTimestamp(int i) const
{
    checkColumn(i);
    if (d->outInd[i] < 0)
        return QDateTime();
    const XSQLVAR &v = d->outVar(i);
    switch (v.sqltype & ~1) {
    case SQL_TIMESTAMP: {
        const auto *ts = reinterpret_cast<const ISC_TIMESTAMP *>(v.sqldata);
        return QDateTime(toQDate(ts->timestamp_date), toQTime(ts->timestamp_time));
    }
    // A date alone gives midnight of that day.
    case SQL_TYPE_DATE: return QDateTime(getDate(i), QTime(0, 0));
    default: return QDateTime::fromString(getString(i), Qt::ISODate);
    }
}

bool Statement::getBool(int i) const
{
    checkColumn(i);
    if (d->outInd[i] < 0)
        return false;
    const XSQLVAR &v = d->outVar(i);
    switch (v.sqltype & ~1) {
    case SQL_BOOLEAN: return *reinterpret_cast<const FB_BOOLEAN *>(v.sqldata) != 0;
    case SQL_TEXT:
    case SQL_VARYING: {
        // The text "Y", "1" or "TRUE", in any case and with blanks trimmed, is true; any other
        // text is false.
        const QString s = getString(i).trimmed().toUpper();
        return s == QLatin1String("Y") || s == QLatin1String("1") || s == QLatin1String("TRUE");
    }
    default: return getInt(i) != 0;
    }
}

// Text comes without its CHAR padding, blobs are read from the server first, and fixed-width
// values are decoded straight from the buffer.
QVariant Statement::value(int i) const
{
    checkColumn(i);
    if (d->outInd[i] < 0)
        return QVariant();
    const ColumnInfo &c = m_columns[i];
    const XSQLVAR &v = d->outVar(i);
    switch (c.kind) {
    case FieldKind::Text: {
        const QByteArrayView text = textBytes(i);
        return decode(c, text.data(), text.size(), codec());
    }
    case FieldKind::TextBlob:
    case FieldKind::Blob: {
        const QByteArray bytes = getBytes(i);
        return decode(c, bytes.constData(), bytes.size(), codec());
    }
    default: return decode(c, v.sqldata, v.sqllen, codec());
    }
}

// The view points into the output buffer and shows the current row only until the next fetch or
// execute overwrites it.
QByteArrayView Statement::textBytes(int i) const
{
    checkColumn(i);
    if (d->outInd[i] < 0)
        return QByteArrayView();
    const XSQLVAR &v = d->outVar(i);
    switch (v.sqltype & ~1) {
    case SQL_VARYING: return QByteArrayView(v.sqldata + 2, *reinterpret_cast<const unsigned short *>(v.sqldata));
    case SQL_TEXT: {
        // CHAR values arrive padded to their full width; the padding is not part of the value.
        qsizetype len = v.sqllen;
        while (len > 0 && v.sqldata[len - 1] == ' ')
            --len;
        return QByteArrayView(v.sqldata, len);
    }
    default: return QByteArrayView();
    }
}

const TextCodec &Statement::codec() const noexcept
{
    return d->attachment->codec();
}

// Turns raw bytes into a QVariant using only the column description, so it also serves values
// copied out of the buffer. The integer width follows sqlType, and Numeric takes the scale
// negated: 12345 at scale -2 becomes Numeric{12345, 2}.
QVariant Statement::decode(const ColumnInfo &column, const char *data, qsizetype size, const TextCodec &codec)
{
    // Values in the message buffer are aligned; copies kept elsewhere need not be.
    auto read = [data]<typename T>(T) {
        T value;
        std::memcpy(&value, data, sizeof value);
        return value;
    };
    // SHORT and LONG are read at their own width; any other sqlType is read as 64 bits.
    const auto whole = [&]() -> qint64 {
        switch (column.sqlType) {
        case SQL_SHORT: return read(ISC_SHORT{});
        case SQL_LONG: return read(ISC_LONG{});
        default: return read(ISC_INT64{});
        }
    };
    switch (column.kind) {
    case FieldKind::Text:
    case FieldKind::TextBlob: return codec.decode(data, size);
    case FieldKind::SmallInt:
    case FieldKind::Integer: return static_cast<int>(whole());
    case FieldKind::BigInt: return whole();
    case FieldKind::Numeric: return QVariant::fromValue(Numeric{whole(), -column.scale});
    case FieldKind::Float: return static_cast<double>(read(float{}));
    case FieldKind::Double: return read(double{});
    case FieldKind::Date: return toQDate(read(ISC_DATE{}));
    case FieldKind::Time: return toQTime(read(ISC_TIME{}));
    case FieldKind::Timestamp: {
        const auto ts = read(ISC_TIMESTAMP{});
        return QDateTime(toQDate(ts.timestamp_date), toQTime(ts.timestamp_time));
    }
    case FieldKind::Blob: return QByteArray(data, size);
    case FieldKind::Boolean: return read(FB_BOOLEAN{}) != 0;
    case FieldKind::Unknown: break;
    }
    return QVariant();
}

} // namespace fb
