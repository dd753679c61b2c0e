/*
 * Manages database server accounts and membership of the program's role. It lists, adds and
 * deletes accounts and changes passwords through the server's services, grants and revokes the
 * role on a second attachment, and tests a user's password. Every server operation passes through
 * runUnderCredentialRule. That method first tries the logged-in user's own credentials, then asks
 * for administrator credentials and keeps them for later calls until a log-in with them fails.
 * Each change first checks the account name with CheckAccountName. The account list is cached
 * until a change or an explicit refresh.
 */
#include "TdmUsersAdmin1.h"

#include <QRegularExpression>

#include "SessionLogIn.h"
#include "Translate.h"
#include "Session.h"
#include "SqlStatement.h"
#include "TData1.h"
#include "UserInterface.h"
#include "fb/FbError.h"
#include "fb/Services.h"
#include "fb/SqlIdentifier.h"
#include "fb/Transaction.h"

namespace {

// Account names travel as quoted identifiers in capitals, as the account service stores them: the
// typed name is the name, never SQL.
QString quotedName(const QString &user)
{
    return fb::SqlIdentifier::quoted(user.toUpper());
}

} // namespace

TdmUsersAdmin1::TdmUsersAdmin1(data::TData1 &data, data::Session &session, data::UserInterface *ui, CredentialsPrompt *prompt)
    : m_data(data), m_session(session), m_ui(ui), m_prompt(prompt)
{
}

QString TdmUsersAdmin1::server() const
{
    QString srv, path;
    // The database name is split into server and path. Only the server part is needed to reach the
    // services.
    fb::Services::splitDatabaseName(m_data.Database1Params().database, &srv, &path);
    return srv;
}

void TdmUsersAdmin1::showError(const QString &message)
{
    if (m_ui)
        m_ui->showMessage(message, Translate(QStringLiteral("Kasutajad")));
}

bool TdmUsersAdmin1::askAdminCredentials()
{
    if (!m_prompt)
        return false;
    // The prompt is pre-filled with the last administrator name, or with SYSDBA when there is
    // none.
    QString user = m_adminUser.isEmpty() ? QStringLiteral("SYSDBA") : m_adminUser, password;
    if (!m_prompt->askCredentials(Translate(QStringLiteral("Login as administrator")), user, password))
        return false;
    m_adminUser = user;
    m_adminPassword = password;
    return true;
}

bool TdmUsersAdmin1::runUnderCredentialRule(const Attempt &attempt)
{
    // These two error codes mean the server was reached but refused the work, which is the case
    // where other credentials may help.
    const auto rightsRefused = [](const fb::FbError &e) {
        return e.hasCode(fb::FbError::MetadataUpdate) || e.hasCode(fb::FbError::NoPermission);
    };
    // With no administrator remembered, the user's own credentials are tried first, and the prompt
    // appears only if that fails.
    if (m_adminUser.isEmpty()) {
        const fb::ConnectParams &own = m_data.Database1Params();
        bool connected = false;
        try {
            attempt(own.user, own.password, connected);
            return true;
        } catch (const fb::FbError &e) {
            // The person learns why before being asked for anything.
            showError(e.message());
            // Connected and refused for some other reason: other credentials would not help, so
            // the prompt is not shown.
            if (connected && !rightsRefused(e))
                return false;
            // A failure before connecting is retried once with the same credentials, but only for
            // a database administrator. Everyone else goes on to the prompt.
            if (!connected && m_session.IsDbAdmin) {
                // The database's owner does not need anybody else's credentials: once more with his own.
                bool again = false;
                try {
                    attempt(own.user, own.password, again);
                    return true;
                } catch (const fb::FbError &retry) {
                    showError(retry.message());
                    // Goes on to the prompt only when the retry connected and the server refused
                    // the rights.
                    if (!again || !rightsRefused(retry))
                        return false;
                }
            }
        }
        if (!askAdminCredentials())
            return false;
    }
    try {
        bool connected = false;
        attempt(m_adminUser, m_adminPassword, connected);
        return true;
    } catch (const fb::FbError &e) {
        showError(e.message());
        // Only a failed log-in clears the name, so the next call tries the own credentials again
        // and then prompts. Any other failure keeps the administrator credentials for later calls.
        if (e.gdsCode() == fb::FbError::LoginError)
            m_adminUser.clear();
        return false;
    }
}

bool TdmUsersAdmin1::runAccountOperation(const std::function<void(fb::Services &)> &operation)
{
    return runUnderCredentialRule([&](const QString &user, const QString &password, bool &connected) {
        fb::Services svc = fb::Services::attach(server(), user, password);
        // Set after the attach, so the credential rule can tell failed connections from refused
        // work.
        connected = true;
        operation(svc);
        svc.detach();
    });
}

QStringList TdmUsersAdmin1::ListAccounts(bool refresh)
{
    // On failure the previous list, possibly empty, is returned and the cache is not marked as
    // read.
    if (m_accountsRead && !refresh)
        return m_accounts;
    QStringList names;
    if (runAccountOperation([&](fb::Services &svc) {
            for (const fb::UserAccount &u : svc.users())
                names << u.name.toUpper();
        })) {
        m_accounts = names;
        m_accountsRead = true;
    }
    return m_accounts;
}

bool TdmUsersAdmin1::IsActive(const QString &user, QString *fullName)
{
    bool found = false;
    runAccountOperation([&](fb::Services &svc) {
        for (const fb::UserAccount &u : svc.users()) {
            // Matches the name ignoring case. The full name reads like "NAME (first middle last)".
            if (u.name.compare(user, Qt::CaseInsensitive) == 0) {
                found = true;
                if (fullName)
                    *fullName = QStringLiteral("%1 (%2 %3 %4)").arg(u.name, u.firstName, u.middleName, u.lastName);
            }
        }
    });
    // A failed service call leaves found false, so the account reads as inactive.
    return found;
}

bool TdmUsersAdmin1::IsAccountName(const QString &user)
{
    // Anchored at both ends of the text: a line break at the end never belongs to a name.
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z][A-Za-z0-9_$]{0,30}")));
    // Accepts a letter followed by up to 30 letters, digits, '_' or '$', so 1 to 31 characters in
    // all. "A1$" passes, while "1A" and "public" fail.
    return plain.match(user).hasMatch() && user.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) != 0;
}

bool TdmUsersAdmin1::CheckAccountName(const QString &user)
{
    if (IsAccountName(user))
        return true;
    if (user.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0)
        showError(Translate(QStringLiteral("'%1' on serveri reserveeritud nimi, kasutaja tunnuseks see ei sobi !"))
                      .arg(user));
    else
        showError(Translate(QStringLiteral("Kasutaja tunnus '%1' ei sobi: lubatud on täht, seejärel tähed, numbrid, "
                                           "'_' ja '$', kokku kuni 31 märki !"))
                      .arg(user));
    return false;
}

QStringList TdmUsersAdmin1::RoleHolders()
{
    QStringList holders;
    try {
        // The role name is normalised the way the system table stores it, so it can be compared
        // there.
        const QString role = fb::SqlIdentifier::normalized(m_data.Database1Params().role);
        // A transaction of its own, ended hard: grants made on another connection show at once.
        fb::Transaction tr(m_data.Database1(), fb::Transaction::Isolation::ReadCommitted);
        tr.start();
        {
            data::SqlStatement q(tr);
            q.setSql(
                QStringLiteral("select distinct trim(RDB$USER) from RDB$USER_PRIVILEGES "
                               "where RDB$RELATION_NAME = :ROLENAME and RDB$PRIVILEGE = 'M' and RDB$USER_TYPE = 8"));
            q.setParam(QStringLiteral("ROLENAME"), role);
            q.exec();
            while (q.next())
                holders << q.value(0).toString().toUpper();
        }
        tr.commit();
    } catch (const fb::FbError &e) {
        showError(e.message());
    }
    // After an error, holds the names read before it, which may be none.
    return holders;
}

bool TdmUsersAdmin1::AddAccount(const QString &user, const QString &password)
{
    if (!CheckAccountName(user))
        return false;
    // The cache is cleared before the attempt, so the next ListAccounts reads from the server even
    // if this call fails.
    m_accountsRead = false;
    return runAccountOperation([&](fb::Services &svc) {
        // An account that already exists is left as it is and still counts as success, which
        // Activate relies on.
        for (const fb::UserAccount &u : svc.users())
            if (u.name.compare(user, Qt::CaseInsensitive) == 0)
                return; // exists already
        svc.addUser(fb::UserAccount{user.toUpper(), {}, {}, {}, false}, password);
    });
}

bool TdmUsersAdmin1::DeleteAccount(const QString &user)
{
    if (!CheckAccountName(user))
        return false;
    m_accountsRead = false;
    return runAccountOperation([&](fb::Services &svc) { svc.deleteUser(user.toUpper()); });
}

bool TdmUsersAdmin1::ChangeAccountPassword(const QString &user, const QString &password)
{
    if (!CheckAccountName(user))
        return false;
    return runAccountOperation([&](fb::Services &svc) { svc.changePassword(user.toUpper(), password); });
}

bool TdmUsersAdmin1::runRoleStatement(const QString &sql, const QStringList &more)
{
    // A second connection with the same credentials grants and revokes, in a transaction of its own.
    return runUnderCredentialRule([&](const QString &user, const QString &password, bool &connected) {
        fb::ConnectParams p = m_data.Database1Params();
        // The second connection is made without a role, under the given credentials.
        p.role.clear();
        p.user = user;
        p.password = password;
        fb::Attachment att = fb::Attachment::attach(p);
        connected = true;
        fb::Transaction tr(att, fb::Transaction::Isolation::Snapshot);
        tr.start();
        // The statements run in order in one transaction, which is committed only when all of them
        // succeed.
        att.executeImmediate(tr, sql);
        for (const QString &s : more)
            att.executeImmediate(tr, s);
        tr.commit();
    });
}

bool TdmUsersAdmin1::GrantRole(const QString &user)
{
    QString role, name;
    if (!roleAndUser(user, &role, &name))
        return false;
    return runRoleStatement(QStringLiteral("GRANT ") + role + QStringLiteral(" TO ") + name);
}

bool TdmUsersAdmin1::RevokeRole(const QString &user)
{
    QString role, name;
    if (!roleAndUser(user, &role, &name))
        return false;
    // The GRANT runs first and the REVOKE second, both in the same transaction.
    return runRoleStatement(QStringLiteral("GRANT ") + role + QStringLiteral(" TO ") + name,
                            {QStringLiteral("REVOKE ") + role + QStringLiteral(" FROM ") + name});
}

bool TdmUsersAdmin1::roleAndUser(const QString &user, QString *role, QString *name)
{
    if (!CheckAccountName(user))
        return false;
    try {
        *role = fb::SqlIdentifier::quoted(m_data.Database1Params().role);
        *name = quotedName(user);
        return true;
    } catch (const fb::FbError &e) {
        showError(e.message());
        return false;
    }
}

bool TdmUsersAdmin1::Activate(const QString &user, const QString &password)
{
    if (!CheckAccountName(user))
        return false;
    // Read before AddAccount, so a failed grant deletes only an account that this call created.
    const bool existed = ListAccounts(true).contains(user.toUpper());
    if (!AddAccount(user, password))
        return false;
    if (GrantRole(user))
        return true;
    // An account without the role is no user of the program: a new one goes again.
    if (!existed)
        DeleteAccount(user);
    return false;
}

bool TdmUsersAdmin1::Deactivate(const QString &user, bool deleteAccount)
{
    if (!CheckAccountName(user))
        return false;
    // An account that is not there any more still leaves its grant behind: the role goes all the same.
    if (deleteAccount && ListAccounts(true).contains(user.toUpper()) && !DeleteAccount(user))
        return false;
    // Runs even when no account was deleted, so the grant is removed either way.
    return RevokeRole(user);
}

TdmUsersAdmin1::PasswordCheck TdmUsersAdmin1::CheckPassword(const QString &user, const QString &password)
{
    PasswordCheck result;
    fb::ConnectParams p = m_data.Database1Params();
    p.user = user;
    p.password = password;
    try {
        fb::Attachment att = fb::Attachment::attach(p);
        // connected and hasRights are set step by step, so the result tells a failed log-in apart
        // from a user who logs in but cannot read USERSK.
        result.connected = true;
        fb::Transaction tr(att);
        data::SqlStatement q(tr);
        q.setSql(QStringLiteral("select KASKOOD from USERSK where UPPER(KASKOOD) = :USERCODE"));
        q.setParam(QStringLiteral("USERCODE"), user.toUpper());
        q.scalar();
        result.hasRights = true;
    } catch (const fb::FbError &e) {
        // Log-in failures and refused reads are not shown. They are reported only through the
        // returned flags.
        if (result.connected && !e.isNoPermission())
            showError(e.message());
    }
    return result;
}

bool TdmUsersAdmin1::ChangePassword(const QString &userCode, bool fromUsersWindow, const PasswordDialog &dialog)
{
    // From the users window, an account that is not active on the server gets a message and no
    // dialog.
    if (fromUsersWindow && !IsActive(userCode)) {
        if (m_ui)
            m_ui->showMessage(Translate(QStringLiteral("Kasutaja '%1' aktiveerimata !")).arg(userCode),
                              Translate(QStringLiteral("Kasutajad")));
        return false;
    }
    QString current, fresh;
    if (!dialog(userCode, current, fresh))
        return false;
    // The new password from the dialog goes to the account service as a change.
    return ChangeAccountPassword(userCode, fresh);
}
