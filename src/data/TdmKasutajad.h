#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

#include "TdmUsersAdmin1.h"

namespace data {
class DataSet;
class DataSource;
class TData1;
} // namespace data

// The program's users (USERSK) beside their server accounts: the users window's dataset and every
// rule between a user's row and the account and role that let the user in. A user is active when the
// server has the account and the account holds the program's role; nothing else counts as active.
class TdmKasutajad : public QObject
{
    Q_OBJECT

public:
    TdmKasutajad(data::TData1 &data, TdmUsersAdmin1 &admin, QObject *parent = nullptr);
    ~TdmKasutajad() override;

    data::DataSet &taKasutajad() const { return *m_users; }
    data::DataSource *dsKasutajad() const { return m_source.get(); }
    TdmUsersAdmin1 &usersAdmin() const { return m_admin; }
    static QString Caption();

    // The characters KASKOOD holds.
    static constexpr int CodeLength = 10;

    // The server's account names as last read (capitals).
    const QStringList &Accounts() const { return m_accounts; }
    // Reads the accounts and the role's holders again, and the list shows them, on the row it was on.
    void RereadAccounts();
    // The rows without the server's accounts: every user shows as not active, and the server is
    // not asked (a window made only for its texts).
    void LeaveAccountsUnread() { m_read = true; }
    bool HasAccount(const QString &code) const;
    bool HoldsRole(const QString &code) const;
    bool IsActive(const QString &code) const;
    // The code of the current row, empty without one.
    QString CurrentCode() const;

    // Whether the current row may be deleted at all; the refusal is shown. The delete itself asks the
    // rest (whether the server account goes too).
    bool CheckDelete();

    // The server-account commands on the current row. Each shows its refusals and returns whether the
    // server was changed (Check: whether it ran).
    bool Activate();
    bool Deactivate(bool deleteAccount);
    bool ChangePassword(const TdmUsersAdmin1::PasswordDialog &dialog);
    bool Check();

signals:
    // The accounts and role holders were read again.
    void accountsChanged();

private:
    void defineUsers();
    void codeRule(const QVariant &newValue);
    void beforePost();
    void afterPost();
    void beforeDelete();
    void afterDelete();
    // Refuses (shown) a person who is not the database's administrator: account and role changes
    // need the administrator's own connection, never half of them under someone else's.
    bool requireAdministrator();
    bool activate(const QString &code);
    QString mainCaption() const;

    data::TData1 &m_data;
    TdmUsersAdmin1 &m_admin;
    std::unique_ptr<data::DataSet> m_users;
    std::unique_ptr<data::DataSource> m_source;
    QStringList m_accounts;
    QStringList m_roleHolders;
    bool m_read = false;
    // What the delete of the current row leaves to do on the server once the row is gone.
    struct PendingServerDelete
    {
        QString code;
        bool revoke = false;
        bool deleteAccount = false;
    };
    PendingServerDelete m_pendingDelete;
};
