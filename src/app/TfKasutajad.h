#pragma once

#include <memory>

#include "data/TdmUsersAdmin1.h"
#include "ui/TfLk2Vorm01.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBValComboBox;
class TdmKasutajad;
class DialogCredentialsPrompt;

// "Kasutajad": the program's users with their level, agent and default project, and the panel of the
// user's account on the server. The rules are the users' data module's; the window shows and asks.
class TfKasutajad : public TfLk2Vorm01
{
    Q_OBJECT

public:
    // `usersAdmin` keeps the administrator's typed credentials for the run; without one the window
    // makes its own.
    explicit TfKasutajad(const WindowContext &context, TdmUsersAdmin1 *usersAdmin = nullptr, QWidget *parent = nullptr);
    ~TfKasutajad() override;

    TdmKasutajad *module() const { return m_module.get(); }
    QComboBox *cbKasutajaTunnus() const { return m_code; }
    TDBEdit *edKasutajaTunnus() const { return m_codeEdit; }
    TDBEdit *edEesNimi() const { return m_firstName; }
    TDBEdit *edPereNimi() const { return m_lastName; }
    TDBValComboBox *cbNivoo() const { return m_level; }
    TDBLookupComboBox *cbAgent() const { return m_agent; }
    TDBLookupComboBox *cbVaikimisiProjekt() const { return m_project; }
    TDBCheckBox *cbProjektiValik() const { return m_projectChoice; }
    QLabel *lbAktiivne() const { return m_active; }
    QGroupBox *gbServer() const { return m_server; }
    QPushButton *bAktiveeri() const { return m_activate; }
    QPushButton *bDeaktiveeri() const { return m_deactivate; }
    QCheckBox *cbKustutaServerist() const { return m_deleteAccount; }
    QPushButton *bParool() const { return m_password; }
    QPushButton *bKontrolli() const { return m_check; }

    // The password dialog of the password button; the program's dialog unless replaced.
    TdmUsersAdmin1::PasswordDialog PasswordDialog;

private:
    // Saves what the window holds unsaved; false when that was refused (the server is left alone).
    bool saveFirst();
    void serverCommand(const std::function<void()> &command);
    void fillAccounts();
    void showActive();

    std::unique_ptr<DialogCredentialsPrompt> m_ownPrompt;
    std::unique_ptr<TdmUsersAdmin1> m_ownAdmin;
    std::unique_ptr<TdmKasutajad> m_module;
    QComboBox *m_code = nullptr;
    TDBEdit *m_codeEdit = nullptr;
    TDBEdit *m_firstName = nullptr;
    TDBEdit *m_lastName = nullptr;
    TDBValComboBox *m_level = nullptr;
    TDBLookupComboBox *m_agent = nullptr;
    TDBLookupComboBox *m_project = nullptr;
    TDBCheckBox *m_projectChoice = nullptr;
    QLabel *m_active = nullptr;
    QGroupBox *m_server = nullptr;
    QPushButton *m_activate = nullptr;
    QPushButton *m_deactivate = nullptr;
    QCheckBox *m_deleteAccount = nullptr;
    QPushButton *m_password = nullptr;
    QPushButton *m_check = nullptr;
};
