/*
 * Connects to the database and works out who has logged in. ConnectAndLogIn resets the session and
 * connects within MaxAttempts attempts, asking for credentials whenever the stored ones are not to
 * be used or were refused. It then probes DBVERSION to decide administration and calls readUser,
 * which fills the session from the user's USERSK row. The session counts as logged in only once
 * one of these steps has set it; otherwise it is cleared.
 */
#include "SessionLogIn.h"

#include "fb/Statement.h"

#include "Translate.h"
#include "Session.h"
#include "SqlStatement.h"
#include "TData1.h"
#include "UserInterface.h"
#include "fb/FbError.h"

SessionLogIn::SessionLogIn(data::TData1 &data, data::Session &session, CredentialsPrompt &prompt, data::UserInterface *ui)
    : m_data(data), m_session(session), m_prompt(prompt), m_ui(ui)
{
}

bool SessionLogIn::ConnectAndLogIn(bool reuseCredentials)
{
    // Disconnecting first makes the loop below connect anew with the params it may change.
    m_data.Disconnect();
    m_session.IsDbAdmin = false;
    m_session.LoggedIn = false;
    m_settings.clear();
    m_attempts = 0;
    fb::ConnectParams &params = m_data.Database1Params();

    while (!m_data.Connected() && m_attempts < MaxAttempts) {
        ++m_attempts;
        if (!reuseCredentials) {
            QString user = params.user, password;
            if (!m_prompt.askCredentials(Translate(QStringLiteral("Logi sisse")), user, password))
                return false;
            params.user = user;
            params.password = password;
        }
        try {
            m_data.Connect();
        } catch (const fb::FbError &e) {
            // Only a refused log-in is retried; any other error leaves at once.
            if (e.gdsCode() != fb::FbError::LoginError)
                throw;
            // After a refusal the stored credentials are not tried again, so the next attempt
            // prompts.
            reuseCredentials = false;
        }
    }
    if (!m_data.Connected())
        return false;

    // Upper-cased to match UPPER(KASKOOD) in readUser, which replaces it with the code as stored.
    m_session.UserCode = params.user.toUpper();
    try {
        data::SqlStatement version(m_data.IBTransaction1());
        // Whoever may read the version administers the database; asked in one request.
        version.setSql(QStringLiteral("select count(*) from DBVERSION"));
        version.execOneRow({fb::Statement::describedAs(fb::FieldKind::BigInt)});
        m_session.IsDbAdmin = true;
        m_session.LoggedIn = true;
    } catch (const fb::FbError &e) {
        // Lacking permission only means the user is no administrator, and the session is then not
        // yet logged in.
        if (!e.isNoPermission())
            throw;
    }
    readUser();
    // A session that did not log in has no rights of any kind, the owner's included.
    if (!m_session.LoggedIn)
        m_session.clear();
    return m_session.LoggedIn;
}

void SessionLogIn::readUser()
{
    data::SqlStatement q(m_data.IBTransaction1());
    // The name is bound as a value: a log-in name cannot change the statement.
    q.setSql(QStringLiteral("select KASKOOD, KASNIMI, NIVOO, AGENTKOOD, AGENTNIMI, VAIKIMPROJID, PROJEKTIVALIKLUBATUD, "
                            "USERSETTINGS1 from USERSK where UPPER(KASKOOD)=:USERCODE"));
    q.setParam(QStringLiteral("USERCODE"), m_session.UserCode);
    using fb::FieldKind;
    // Each text column is described with four bytes per character.
    const auto text = [](short characters) { return fb::Statement::describedAs(FieldKind::Text, 0, characters * 4); };
    try {
        q.execOneRow({text(10), text(50), fb::Statement::describedAs(FieldKind::Integer),
                      fb::Statement::describedAs(FieldKind::Integer), text(30),
                      fb::Statement::describedAs(FieldKind::Integer), text(1),
                      fb::Statement::describedAs(FieldKind::TextBlob)});
        if (q.next()) {
            m_session.UserCode = q.value(0).toString();
            m_session.UserName = q.value(1).toString();
            // An administrator gets level 5 whatever the row holds.
            m_session.Level = m_session.IsDbAdmin ? 5 : q.value(2).toInt();
            m_session.AgentCode = q.value(3).toInt();
            m_session.AgentName = q.value(4).toString();
            m_session.DefaultProjectId = q.value(5).toInt();
            // Only exactly "Y" allows a project choice.
            m_session.ProjectChoiceAllowed = q.value(6).toString() == QLatin1String("Y");
            m_settings = q.value(7).toString();
            m_session.LoggedIn = true;
        } else if (m_session.IsDbAdmin) {
            m_session.UserName = m_session.UserCode;
            m_session.Level = 5;
            m_session.AgentCode = 0;
            m_session.AgentName.clear();
            m_session.DefaultProjectId = 0;
            m_session.ProjectChoiceAllowed = true;
        } else if (m_ui) {
            m_ui->showMessage(Translate(QStringLiteral("Kasutaja omadused kirjeldamata")), Translate(QStringLiteral("Logi sisse")));
        }
    } catch (const fb::FbError &e) {
        if (!e.isNoPermission())
            throw;
        // No permission to read USERSK logs the user out, even when the probe found an
        // administrator.
        m_session.LoggedIn = false;
        if (m_ui)
            m_ui->showMessage(Translate(QStringLiteral("Juurdepääs andmebaasile keelatud")), Translate(QStringLiteral("Logi sisse")));
    }
}
