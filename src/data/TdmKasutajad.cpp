/*
 * Builds the users dataset over USERSK and ties each row to the server account and role handled by
 * TdmUsersAdmin1. The constructor defines the dataset once, with its fields, a project lookup, a
 * calculated active flag and event hooks. The account and role-holder lists are read on the first
 * open and again after each server change, and IsActive answers from those cached lists. The post
 * and delete hooks refuse bad rows, offer activation after a post, and record in m_pendingDelete
 * what the server must lose once a row is gone. The public commands act on the current row.
 */
#include "TdmKasutajad.h"

#include "DataSet.h"
#include "DataSetCaptions.h"
#include "DataSetRules.h"
#include "DataSource.h"
#include "Field.h"
#include "FieldTextRules.h"
#include "MainServices.h"
#include "Session.h"
#include "TData1.h"
#include "Translate.h"
#include "UserInterface.h"

using data::DataSet;
using data::Field;
using data::UserInterface;

namespace {

// These are the columns written back, with KASKOOD as the key. AGENTNIMI is selected but not
// written.
constexpr const char *UserColumns[] = {
    "KASKOOD", "KASNIMI", "KASPERE", "NIVOO", "AGENTKOOD", "VAIKIMPROJID", "PROJEKTIVALIKLUBATUD"};

// The levels from which a user works without an agent of his own.
constexpr int LevelWithoutAgent = 4;

} // namespace

TdmKasutajad::TdmKasutajad(data::TData1 &data, TdmUsersAdmin1 &admin, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_admin(admin)
{
    defineUsers();
}

TdmKasutajad::~TdmKasutajad() = default;

QString TdmKasutajad::Caption()
{
    return Translate(QStringLiteral("Kasutajad"));
}

QString TdmKasutajad::mainCaption() const
{
    return m_data.mainServices() ? m_data.mainServices()->MainCaption() : Caption();
}

void TdmKasutajad::defineUsers()
{
    m_users = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taKasutajad"));
    data::DataSetCaptions::Follow(*m_users, QStringLiteral("TdmKasutajad"));
    DataSet &u = *m_users;
    // In the order the list shows them; the keys of the agent and the project are not shown.
    u.setSelectSql(QStringLiteral("select KASKOOD, KASNIMI, KASPERE, NIVOO, AGENTNIMI, AGENTKOOD, VAIKIMPROJID, "
                                  "PROJEKTIVALIKLUBATUD from USERSK\norder by KASKOOD\n"));
    data::AttachTextRulesByType(u);
    QStringList columns;
    for (const char *c : UserColumns)
        columns << QString::fromLatin1(c);
    data::TData1::MakeEditable(u, QStringLiteral("USERSK"), columns, {QStringLiteral("KASKOOD")});
    m_source = std::make_unique<data::DataSource>(m_users.get());

    const std::pair<const char *, const char *> labels[] = {
        {"KASKOOD", "KasutajaTunnus"},   {"KASNIMI", "KasutajaEesNimi"},
        {"KASPERE", "KasutajaPereNimi"}, {"NIVOO", "Nivoo"},
        {"AGENTNIMI", "Agent"},          {"PROJEKTIVALIKLUBATUD", "Projekti valik lubatud"},
    };
    for (const auto &[name, label] : labels)
        u.defineField(QString::fromLatin1(name)).setDisplayLabel(Translate(QString::fromUtf8(label)));
    for (const char *hidden : {"AGENTKOOD", "VAIKIMPROJID"})
        u.defineField(QString::fromLatin1(hidden)).setVisible(false);
    for (const auto &[name, width] :
         {std::pair<const char *, int>{"KASNIMI", 12}, {"KASPERE", 14}, {"NIVOO", 14}, {"AGENTNIMI", 14}})
        u.defineField(QString::fromLatin1(name)).setDisplayWidth(width);
    Field &code = u.defineField(QStringLiteral("KASKOOD"));
    code.setRequired(true);
    // The title is bold where the list is sorted by it.
    code.setDisplayWidth(CodeLength + 10);
    // Each new code value goes through codeRule before it is accepted.
    code.onValidate = [this](Field &, const QVariant &value) { codeRule(value); };
    Field &level = u.defineField(QStringLiteral("NIVOO"));
    level.setDefaultValue(1);
    // The display text is the level's caption and the edit text is the bare number. A null level
    // gives empty text in both.
    level.onGetText = [](const Field &f, bool forDisplay) {
        if (f.isNull())
            return QString();
        return forDisplay ? data::LevelCaption(static_cast<int>(f.asInt())) : QString::number(f.asInt());
    };
    u.defineField(QStringLiteral("PROJEKTIVALIKLUBATUD")).setDefaultValue(QString::fromLatin1(data::TData1::No));

    // The default project by its name, from the program's list of projects.
    if (DataSet *projects = m_data.dataSet(QStringLiteral("taProjektidL"))) {
        Field &project = u.defineField(QStringLiteral("VAIKIMPROJNIMI"), fb::FieldKind::Text, Field::Kind::Lookup);
        project.setLookup(projects, QStringLiteral("VAIKIMPROJID"), QStringLiteral("PROJID"),
                          QStringLiteral("PROJNIMI"));
        project.setDisplayLabel(Translate(QStringLiteral("Vaikimisi projekt")));
        project.setDisplayWidth(14);
        // The projects are opened before the users, so the lookup has rows to resolve against.
        u.beforeOpen.push_back([projects](DataSet &) {
            if (!projects->isActive())
                projects->open();
        });
    }
    Field &active = u.defineField(QStringLiteral("AKTIIVNE"), fb::FieldKind::Text, Field::Kind::Calculated);
    active.setDisplayLabel(Translate(QStringLiteral("Aktiivne")));
    active.setDisplayWidth(8);
    // A one-letter flag, shown as the program shows every Y/N.
    active.setSize(1);
    // The flag comes from the cached lists, so it changes only after RereadAccounts.
    u.onCalcFields.push_back([this](DataSet &d) {
        d.field(QStringLiteral("AKTIIVNE"))
            .setValue(QString::fromLatin1(IsActive(d.field(QStringLiteral("KASKOOD")).asString()) ? data::TData1::Yes
                                                                                                  : data::TData1::No));
    });
    // Only the first open reads from the server. LeaveAccountsUnread sets m_read beforehand, which
    // leaves the lists empty and every user inactive.
    u.beforeOpen.push_back([this](DataSet &) {
        if (!m_read)
            RereadAccounts();
    });

    u.beforePost.push_back([this](DataSet &) { beforePost(); });
    // The row is committed first: the account and the role follow a row that is there.
    u.afterPost.push_back([this](DataSet &d) { m_data.SaveChangesAfterPost(d); });
    u.afterPost.push_back([this](DataSet &) { afterPost(); });
    u.beforeDelete.push_back([this](DataSet &) { beforeDelete(); });
    // As with a post, the delete is saved first, then afterDelete carries out what beforeDelete
    // recorded.
    u.afterDelete.push_back([this](DataSet &d) { m_data.SaveChangesAfterPost(d); });
    u.afterDelete.push_back([this](DataSet &) { afterDelete(); });
}

void TdmKasutajad::RereadAccounts()
{
    m_accounts = m_admin.ListAccounts(true);
    m_roleHolders = m_admin.RoleHolders();
    m_read = true;
    // The list is reread only when it is open and no edit is in progress, so a row being edited is
    // left alone. Otherwise only the cached lists change.
    if (m_users->isActive() && !m_users->isEditing())
        m_data.RereadList(*m_users, QStringLiteral("KASKOOD"));
    // Emitted after every reread, whether anything changed or not.
    emit accountsChanged();
}

bool TdmKasutajad::HasAccount(const QString &code) const
{
    // Codes are compared trimmed and in capitals. For example, " ann " matches ANN. An empty code
    // never matches.
    return !code.isEmpty() && m_accounts.contains(code.trimmed().toUpper());
}

bool TdmKasutajad::HoldsRole(const QString &code) const
{
    return !code.isEmpty() && m_roleHolders.contains(code.trimmed().toUpper());
}

bool TdmKasutajad::IsActive(const QString &code) const
{
    return HasAccount(code) && HoldsRole(code);
}

QString TdmKasutajad::CurrentCode() const
{
    // The result is empty when the dataset is closed, or when it has no rows and no insert is
    // under way. An insert into an empty list still gives the code being typed.
    if (!m_users->isActive() || (m_users->isEmpty() && !m_users->isEditing()))
        return QString();
    const Field *code = m_users->findField(QStringLiteral("KASKOOD"));
    return code ? code->asString().trimmed() : QString();
}

void TdmKasutajad::codeRule(const QVariant &newValue)
{
    const QString code = newValue.toString().trimmed();
    // The length is checked after trimming. For example, an 11-character code is refused and a
    // 10-character one passes.
    if (code.size() > CodeLength)
        m_data.Refuse(
            Translate(QStringLiteral("Kasutaja tunnuskood on liiga pikk: lubatud kuni %1 märki !")).arg(CodeLength),
            Caption());
    // An empty code passes here, because KASKOOD is required anyway.
    if (!code.isEmpty() && !TdmUsersAdmin1::IsAccountName(code)) {
        // The module says why, under the users' caption.
        m_admin.CheckAccountName(code);
        throw data::Abort();
    }
    // Only an edited row has an old code. An active user's code cannot change, except in letter
    // case, since the comparison ignores case.
    if (m_users->state() == DataSet::State::Edit) {
        const QString old = m_users->field(QStringLiteral("KASKOOD")).oldValue().toString().trimmed();
        if (!old.isEmpty() && old.compare(code, Qt::CaseInsensitive) != 0 && IsActive(old))
            m_data.Refuse(Translate(QStringLiteral("Aktiveeritud kasutaja tunnuskoodi keelatud muuta !")), Caption());
    }
}

void TdmKasutajad::beforePost()
{
    DataSet &u = *m_users;
    const Field &level = u.field(QStringLiteral("NIVOO"));
    // A null level counts as below 4. For example, level 3 without AGENTKOOD is refused, and level
    // 4 without it is accepted. The refusal is captioned with the user's name.
    if ((level.isNull() || level.asInt() < LevelWithoutAgent) && u.field(QStringLiteral("AGENTKOOD")).isNull())
        m_data.Refuse(Translate(QStringLiteral("Viga")) + QStringLiteral(": ") +
                          Translate(QStringLiteral("Agent määramata !")),
                      u.field(QStringLiteral("KASNIMI")).asString());
}

void TdmKasutajad::afterPost()
{
    const QString code = CurrentCode();
    // Activation is offered only to the database administrator, and only for a non-empty, not yet
    // active code that is a valid account name.
    if (!m_data.session().IsDbAdmin || code.isEmpty() || IsActive(code) || !TdmUsersAdmin1::IsAccountName(code))
        return;
    UserInterface *ui = m_data.ui();
    // Without a user interface nothing is asked, and the user stays inactive.
    if (!ui ||
        ui->ask(Translate(QStringLiteral("Aktiveerime kasutaja '%1' ?")).arg(code),
                Translate(QStringLiteral("Kinnita")), UserInterface::Buttons::YesNo) != UserInterface::Answer::Yes)
        return;
    activate(code);
}

bool TdmKasutajad::activate(const QString &code)
{
    QString password;
    // A password is asked only when the account does not exist. With an account already there,
    // Activate gets an empty password. Cancelling the box returns false with no server change.
    if (!HasAccount(code)) {
        UserInterface *ui = m_data.ui();
        if (!ui ||
            !ui->passwordBox(Translate(QStringLiteral("Kasutaja aktiveerimine")),
                             Translate(QStringLiteral("Sisestage uue kasutaja '%1' jaoks parool")).arg(code), password))
            return false;
    }
    const bool done = m_admin.Activate(code, password);
    // The lists are reread whether or not Activate succeeded, so the flags follow the server.
    RereadAccounts();
    return done;
}

bool TdmKasutajad::requireAdministrator()
{
    if (m_data.session().IsDbAdmin)
        return true;
    if (UserInterface *ui = m_data.ui())
        ui->showMessage(
            Translate(QStringLiteral("Kasutajate serverikontosid saab muuta ainult andmebaasi administraator.\r\n"
                                     "Logige programmi sisse administraatorina (SYSDBA) !")),
            Caption());
    return false;
}

bool TdmKasutajad::CheckDelete()
{
    const QString code = CurrentCode();
    if (code.isEmpty())
        return true;
    // Users may not delete the row whose code they are logged in with; letter case is ignored.
    if (code.compare(m_data.session().UserCode.trimmed(), Qt::CaseInsensitive) == 0) {
        if (UserInterface *ui = m_data.ui())
            ui->showMessage(Translate(QStringLiteral("Aktiivset kasutajat keelatud kustutada !")), mainCaption());
        return false;
    }
    // The row would go and its account or grant would stay behind.
    if ((HasAccount(code) || HoldsRole(code)) && !requireAdministrator())
        return false;
    return true;
}

void TdmKasutajad::beforeDelete()
{
    // This is reset first, so a refused delete leaves nothing for afterDelete to do.
    m_pendingDelete = PendingServerDelete();
    if (!CheckDelete())
        throw data::Abort();
    const QString code = CurrentCode();
    // A code that is no valid account name has nothing on the server to remove.
    if (code.isEmpty() || !TdmUsersAdmin1::IsAccountName(code))
        return;
    if (IsActive(code)) {
        UserInterface *ui = m_data.ui();
        // Yes revokes and deletes the account, and No revokes but keeps the account. Cancel, or no
        // user interface, aborts the delete.
        const auto answer = ui ? ui->ask(Translate(QStringLiteral("Kustutame kasutaja '%1' serverist ?")).arg(code),
                                         Translate(QStringLiteral("Kinnita")), UserInterface::Buttons::YesNoCancel)
                               : UserInterface::Answer::Cancel;
        if (answer == UserInterface::Answer::Cancel)
            throw data::Abort();
        m_pendingDelete = {code, true, answer == UserInterface::Answer::Yes};
    } else if (HoldsRole(code)) {
        // A grant without its account: nobody is let in by it, and nothing of the user may stay.
        m_pendingDelete = {code, true, false};
    }
}

void TdmKasutajad::afterDelete()
{
    // The value is copied and cleared before the server call, so a later delete cannot repeat it.
    const PendingServerDelete pending = m_pendingDelete;
    m_pendingDelete = PendingServerDelete();
    if (!pending.revoke)
        return;
    m_admin.Deactivate(pending.code, pending.deleteAccount);
    RereadAccounts();
}

bool TdmKasutajad::Activate()
{
    const QString code = CurrentCode();
    if (code.isEmpty() || !requireAdministrator() || !m_admin.CheckAccountName(code))
        return false;
    if (IsActive(code)) {
        if (UserInterface *ui = m_data.ui())
            ui->showMessage(Translate(QStringLiteral("Kasutaja '%1' on juba aktiveeritud.")).arg(code), Caption());
        return false;
    }
    return activate(code);
}

bool TdmKasutajad::Deactivate(bool deleteAccount)
{
    const QString code = CurrentCode();
    if (code.isEmpty() || !requireAdministrator() || !m_admin.CheckAccountName(code))
        return false;
    // This is refused for the logged-in user's code, the connection's user and SYSDBA, since
    // deactivating any of them would lock the administrator out.
    const bool self = code.compare(m_data.session().UserCode.trimmed(), Qt::CaseInsensitive) == 0 ||
                      code.compare(m_data.Database1Params().user.trimmed(), Qt::CaseInsensitive) == 0;
    if (self || code.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0) {
        if (UserInterface *ui = m_data.ui())
            ui->showMessage(Translate(QStringLiteral("Kasutajat '%1' ei saa deaktiveerida: administraator jääks "
                                                     "programmist välja !"))
                                .arg(code),
                            Caption());
        return false;
    }
    const bool done = m_admin.Deactivate(code, deleteAccount);
    RereadAccounts();
    return done;
}

bool TdmKasutajad::ChangePassword(const TdmUsersAdmin1::PasswordDialog &dialog)
{
    const QString code = CurrentCode();
    if (code.isEmpty() || !requireAdministrator())
        return false;
    // Only the administrator may change a password, and only for the current row's code.
    return m_admin.ChangePassword(code, true, dialog);
}

bool TdmKasutajad::Check()
{
    const QString code = CurrentCode();
    UserInterface *ui = m_data.ui();
    if (code.isEmpty() || !ui)
        return false;
    QString password;
    if (!ui->passwordBox(Translate(QStringLiteral("Kasutaja kontroll")),
                         Translate(QStringLiteral("Sisestage kasutaja '%1' parool")).arg(code), password))
        return false;
    const TdmUsersAdmin1::PasswordCheck check = m_admin.CheckPassword(code, password);
    const auto sign = [](bool on) { return on ? QStringLiteral("+") : QStringLiteral("-"); };
    // Shows + or - for each of the two results of CheckPassword. The method returns true once this
    // is shown, whatever the results were.
    ui->showMessage(QStringLiteral("Server: ") + sign(check.connected) + QStringLiteral("\r\nVelkora1: ") +
                        sign(check.hasRights),
                    Translate(QStringLiteral("Kasutaja kontroll")));
    return true;
}
