/*
 * Holds one Firebird client attachment handle. attach and create build a parameter buffer from
 * ConnectParams, open the handle and make a fresh statement pool; detach, dropDatabase, move
 * assignment and the destructor let go of the pool before the handle. executeImmediate encodes SQL
 * with the connection's codec and, for a schema change, first forgets the pool and the
 * computed-column cache. databaseInfo repeats an information request with larger buffers until the
 * answer is whole, and attachedUserNames walks that answer. computedColumns reads the system
 * tables once per attachment and serves later calls from a per-relation cache.
 */
#include "Attachment.h"

#include <ibase.h>

#include "FbError.h"
#include "ParamBuffer.h"
#include "Statement.h"
#include "Trace.h"
#include "Transaction.h"

namespace fb {

namespace {

// User, password and role go in only when non-empty; the character set always does, NONE when
// empty; dialect 3 is always asked for; the timeout only when positive, so 0 leaves the client's
// default.
QByteArray dpbFor(const ConnectParams &p)
{
    ParamBuffer dpb(isc_dpb_version1);
    if (!p.user.isEmpty())
        dpb.addString(isc_dpb_user_name, p.user.toUtf8());
    if (!p.password.isEmpty())
        dpb.addString(isc_dpb_password, p.password.toUtf8());
    if (!p.role.isEmpty())
        dpb.addString(isc_dpb_sql_role_name, p.role.toUtf8());
    dpb.addString(isc_dpb_lc_ctype, (p.charset.isEmpty() ? QStringLiteral("NONE") : p.charset).toLatin1());
    dpb.addInt(isc_dpb_sql_dialect, SQL_DIALECT_V6);
    if (p.connectTimeoutSeconds > 0)
        dpb.addInt(isc_dpb_connect_timeout, p.connectTimeoutSeconds);
    // A slow link carries fewer bytes; the server agrees when it allows compression (the default).
    if (p.wireCompression)
        dpb.addString(isc_dpb_config, QByteArrayLiteral("WireCompression=true"));
    return dpb.bytes();
}

} // namespace

Attachment::~Attachment()
{
    // The pool is released before the handle; the detach status is not checked, since a destructor
    // cannot report it.
    m_pool.reset();
    if (m_handle) {
        ISC_STATUS_ARRAY st;
        isc_detach_database(st, &m_handle);
    }
}

// The moved-from object is left with handle 0 and its cache flag false, so its destructor detaches
// nothing.
Attachment::Attachment(Attachment &&other) noexcept
    : m_handle(std::exchange(other.m_handle, 0))
    , m_params(std::move(other.m_params))
    , m_codec(std::move(other.m_codec))
    , m_computedColumns(std::move(other.m_computedColumns))
    , m_computedColumnsRead(std::exchange(other.m_computedColumnsRead, false))
    , m_pool(std::move(other.m_pool))
{
}

Attachment &Attachment::operator=(Attachment &&other) noexcept
{
    // Without this guard the own handle would be detached and then replaced by itself set to 0.
    if (this != &other) {
        m_pool.reset();
        if (m_handle) {
            ISC_STATUS_ARRAY st;
            isc_detach_database(st, &m_handle);
        }
        m_handle = std::exchange(other.m_handle, 0);
        m_params = std::move(other.m_params);
        m_codec = std::move(other.m_codec);
        m_computedColumns = std::move(other.m_computedColumns);
        m_computedColumnsRead = std::exchange(other.m_computedColumnsRead, false);
        m_pool = std::move(other.m_pool);
    }
    return *this;
}

Attachment Attachment::attach(const ConnectParams &params)
{
    Attachment a;
    a.m_params = params;
    a.m_codec = std::make_unique<TextCodec>(params.charset);
    const QByteArray dpb = dpbFor(params);
    const QByteArray name = params.database.toUtf8();
    ISC_STATUS_ARRAY st;
    Trace::write(QStringLiteral("connect: %1 user %2 role %3 charset %4").arg(params.database, params.user, params.role, params.charset));
    // The client API takes both lengths as short, so the database name and the parameter buffer
    // must each stay under 32768 bytes.
    isc_attach_database(st, static_cast<short>(name.size()), name.constData(), &a.m_handle,
                        static_cast<short>(dpb.size()), dpb.constData());
    // On failure check throws before a pool is made.
    FbError::check(st);
    a.m_pool = std::make_shared<StatementPool>();
    return a;
}

Attachment Attachment::create(const ConnectParams &params, int pageSize, const QString &defaultCharset)
{
    Attachment a;
    a.m_params = params;
    a.m_codec = std::make_unique<TextCodec>(params.charset);
    QByteArray dpb = dpbFor(params);
    // Made without a version argument: its bytes are appended after dpbFor's, whose buffer already
    // begins with the version.
    ParamBuffer extra;
    extra.addInt(isc_dpb_page_size, pageSize);
    extra.addString(isc_dpb_set_db_charset, defaultCharset.toLatin1());
    dpb += extra.bytes();
    const QByteArray name = params.database.toUtf8();
    ISC_STATUS_ARRAY st;
    isc_create_database(st, static_cast<short>(name.size()), name.constData(), &a.m_handle,
                        static_cast<short>(dpb.size()), dpb.constData(), 0);
    FbError::check(st);
    a.m_pool = std::make_shared<StatementPool>();
    return a;
}

void Attachment::detach()
{
    m_pool.reset();
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY st;
    isc_detach_database(st, &m_handle);
    m_handle = 0; // the handle is gone even when the server reported a problem
    FbError::check(st);
}

void Attachment::dropDatabase()
{
    m_pool.reset();
    if (!m_handle)
        throw FbError::client(QStringLiteral("No database is attached"));
    ISC_STATUS_ARRAY st;
    // Unlike detach, the handle is cleared only after the check passes, so a failed drop leaves
    // the attachment open.
    isc_drop_database(st, &m_handle);
    FbError::check(st);
    m_handle = 0;
}

void Attachment::executeImmediate(Transaction &tr, const QString &sql)
{
    // A change of the schema: kept statements would hold the objects it changes, and the computed
    // columns may be others afterwards.
    if (StatementPool::changesSchema(sql))
        forgetPreparedStatements();
    const QByteArray text = m_codec->encode(sql);
    ISC_STATUS_ARRAY st;
    // A length of 0 tells the client the text ends at its terminating zero, which QByteArray
    // always provides.
    isc_dsql_execute_immediate(st, &m_handle, tr.handlePtr(), 0, text.constData(), SQL_DIALECT_V6, nullptr);
    FbError::check(st);
}

QByteArray Attachment::databaseInfo(const QByteArray &items)
{
    // The length of the answer buffer is a signed 16-bit number: at most 32767 bytes.
    constexpr int largest = 32767;
    // Sizes run 256, 1024, 4096, 16384, then min(65536, 32767) = 32767, which repeats once more
    // before the throw below.
    for (int size = 256;; size = std::min(size * 4, largest)) {
        QByteArray buf(size, '\0');
        ISC_STATUS_ARRAY st;
        isc_database_info(st, &m_handle, static_cast<short>(items.size()), items.constData(), static_cast<short>(size),
                          buf.data());
        FbError::check(st);

        bool truncated = false;
        const auto *p = reinterpret_cast<const unsigned char *>(buf.constData());
        const auto *end = p + buf.size();
        // Each entry is an item byte, a two-byte little-endian length and that many bytes; fewer
        // than 3 bytes left means the answer was cut.
        while (p < end && *p != isc_info_end) {
            if (*p == isc_info_truncated) {
                truncated = true;
                break;
            }
            if (end - p < 3) {
                truncated = true;
                break;
            }
            const int len = static_cast<int>(isc_vax_integer(reinterpret_cast<const ISC_SCHAR *>(p + 1), 2));
            p += 3 + len;
        }
        // Running off the end without meeting isc_info_end also counts as cut.
        if (p >= end)
            truncated = true;
        if (!truncated)
            return buf;
        if (size == largest)
            throw FbError::client(QStringLiteral("The database information does not fit in %1 bytes").arg(largest));
    }
}

// Lookups use the relation name exactly as trimmed from RDB$RELATION_NAME; a relation with no
// computed columns gets an empty set.
const QSet<QString> &Attachment::computedColumns(Transaction &tr, const QString &relation)
{
    if (!m_computedColumnsRead) {
        const QString from = QStringLiteral("from RDB$RELATION_FIELDS rf "
                                            "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                            "where f.RDB$COMPUTED_BLR is not null");
        // All of them in one text, asked in one request; a list too long for it is read row by row.
        bool read = false;
        try {
            // Pairs are joined by character 2 and separated by character 1, so "T\2A\1T\2B" fills
            // T with {A, B}; pieces without exactly one separator 2 are skipped.
            Statement all(tr,
                          QStringLiteral("select cast(list(trim(rf.RDB$RELATION_NAME) || ascii_char(2) || "
                                         "trim(rf.RDB$FIELD_NAME), ascii_char(1)) as varchar(32000)) ") +
                              from,
                          {}, {Statement::describedAs(FieldKind::Text, 0, 32000)});
            all.execute();
            if (all.fetch()) {
                const QStringList columns = all.getString(0).split(QChar(1), Qt::SkipEmptyParts);
                for (const QString &column : columns) {
                    const QStringList parts = column.split(QChar(2));
                    if (parts.size() == 2)
                        m_computedColumns[parts[0]].insert(parts[1]);
                }
            }
            read = true;
        } catch (const FbError &) {
            // Any partial result is dropped before the row-by-row query fills the cache again.
            m_computedColumns.clear();
        }
        if (!read) {
            Statement st(tr, QStringLiteral("select trim(rf.RDB$RELATION_NAME), trim(rf.RDB$FIELD_NAME) ") + from);
            st.execute();
            while (st.fetch())
                m_computedColumns[st.getString(0)].insert(st.getString(1));
        }
        m_computedColumnsRead = true;
    }
    // A static empty set lets a reference be returned for an unknown relation.
    static const QSet<QString> none;
    const auto it = m_computedColumns.constFind(relation);
    return it == m_computedColumns.constEnd() ? none : *it;
}

void Attachment::forgetPreparedStatements()
{
    // The pool is null on an attachment that was never opened or has been detached.
    if (m_pool)
        m_pool->clear();
    m_computedColumns.clear();
    m_computedColumnsRead = false;
}

QStringList Attachment::attachedUserNames()
{
    const char items[] = {isc_info_user_names, isc_info_end};
    const QByteArray buf = databaseInfo(QByteArray(items, sizeof items));

    QStringList names;
    const auto *p = reinterpret_cast<const unsigned char *>(buf.constData());
    const auto *end = p + buf.size();
    while (p < end && *p != isc_info_end) {
        const unsigned char item = *p++;
        if (item == isc_info_truncated)
            break;
        // The entry's data starts with the name's length: data 6, "SYSDBA" has length 7 and gives
        // one name.
        const int len = static_cast<int>(isc_vax_integer(reinterpret_cast<const ISC_SCHAR *>(p), 2));
        p += 2;
        if (item == isc_info_user_names && len > 0) {
            const int nameLen = p[0];
            names << QString::fromUtf8(reinterpret_cast<const char *>(p + 1), nameLen);
        }
        p += len;
    }
    return names;
}

} // namespace fb
