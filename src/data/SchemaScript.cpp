/*
 * Supplies the database scripts built into the program and runs them. The scripts are read from Qt
 * resources. split cuts a script into statements while tracking the current terminator, comments
 * and quoted text. run executes each statement in its own transaction and adds the statement's
 * text to any error. createDatabase creates the database and then runs the bundled script on it.
 */
#include "SchemaScript.h"

#include <QFile>
#include <QRegularExpression>

#include "fb/FbError.h"
#include "fb/Transaction.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this function outside data.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace data {

namespace {

QString resource(const QString &name)
{
    initSchemaResource();
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw fb::FbError::client(QStringLiteral("The database script %1 is missing from the program").arg(name));
    return QString::fromUtf8(f.readAll());
}

} // namespace

QString SchemaScript::bundled()
{
    // The newline keeps a line comment at the very end of the first script from swallowing the
    // first line of the upgrade.
    return resource(QStringLiteral("velkora1.sql")) + QLatin1Char('\n') + upgrade();
}

QString SchemaScript::upgrade()
{
    return resource(QStringLiteral("rights.sql"));
}

QStringList SchemaScript::split(const QString &script)
{
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString term = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;
    auto flush = [&]() {
        const QString stmt = current.trimmed();
        current.clear();
        if (stmt.isEmpty())
            return;
        // A SET TERM statement ends with the old terminator, which the scan has already consumed,
        // so it is added back. With ";" current, "SET TERM ^" becomes "SET TERM ^ ;" and "^"
        // becomes the terminator. Later, "SET TERM ;" with "^" current becomes "SET TERM ; ^" and
        // switches back.
        const auto m = setTerm.match(stmt + QLatin1Char(' ') + term);
        if (m.hasMatch() && stmt.startsWith(QLatin1String("SET"), Qt::CaseInsensitive)) {
            term = m.captured(1);
            return;
        }
        out << stmt;
    };
    while (i < n) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            // The comment is dropped, but the newline stays for the next round.
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            const qsizetype endPos = script.indexOf(QLatin1String("*/"), i + 2);
            i = endPos < 0 ? n : endPos + 2;
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (script.at(j) == c) {
                    // A doubled quote stands for one quote inside the text and does not end it.
                    if (j + 1 < n && script.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        // This is checked after comments and quotes, so a terminator inside them ends nothing.
        if (QStringView(script).mid(i).startsWith(term)) {
            i += term.size();
            flush();
            continue;
        }
        current += c;
        ++i;
    }
    // A last statement with no terminator is still kept.
    flush();
    return out;
}

void SchemaScript::run(fb::Attachment &attachment, const QString &script)
{
    for (const QString &stmt : split(script)) {
        // Each statement has its own committed transaction, so when a later statement fails, the
        // earlier ones stay applied.
        fb::Transaction tr(attachment, fb::Transaction::Isolation::Snapshot);
        tr.start();
        try {
            attachment.executeImmediate(tr, stmt);
            tr.commit();
        } catch (const fb::FbError &e) {
            // The rethrown error keeps the codes and adds up to 2000 characters of the failed
            // statement.
            throw fb::FbError(e.sqlCode(), e.gdsCode(), e.codes(),
                              e.message() + QStringLiteral("\nStatement:\n") + stmt.left(2000));
        }
    }
}

fb::Attachment SchemaScript::createDatabase(const fb::ConnectParams &params)
{
    fb::Attachment att = fb::Attachment::create(params);
    run(att, bundled());
    return att;
}

} // namespace data
