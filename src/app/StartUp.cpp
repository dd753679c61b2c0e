/*
 * Takes the program from process start to a shown main window. A per-user lock decides whether
 * this start runs or passes its macro to the instance already running. The macro socket, splash,
 * termination hook, settings and data module are then set up before the log-in loop. Once logged
 * in, the main window is made and wired to the data module, factories, error reporting and
 * dialogs. The lookup lists open, the language starts, early macros are replayed and the project
 * is chosen from the event loop.
 */
#include "StartUp.h"

#include <cstdio>
#include <functional>
#include <map>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QMdiArea>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include "DdeServer.h"
#include "LanguageTemplate.h"
#include "data/DatabaseErrorText.h"
#include "data/ErrorLog.h"
#include "data/Generators.h"
#include "data/ProgramParameters.h"
#include "data/SessionLogIn.h"
#include "TdlgChangePassw.h"
#include "TdlgDBSetup.h"
#include "TdlgGenerators.h"
#include "TdlgLogin.h"
#include "TdlgProgeParameetrid.h"
#include "TdlgSelectLanguage.h"
#include "data/TLangModule1.h"
#include "ui/TjanLanguage.h"
#include "clients/TfKlientEdit.h"
#include "reference/TdlgOmaFirmaAndmed.h"
#include "data/TdmUserSettings1.h"
#include "data/TdmUsersAdmin1.h"
#include "TfMain.h"
#include "WindowCatalog.h"
#include "data/Translate.h"
#include "VelkoraApplication.h"
#include "data/DataSet.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "ui/TfChildBtnBarForm01.h"
#include "fb/FbError.h"
#include "fb/TerminationRequest.h"
#include "fb/Trace.h"
#include "ui/QtUserInterface.h"

StartUp::StartUp(VelkoraApplication &app, const QStringList &arguments) : StartUp(app, arguments, Ports())
{
}

// m_ownUi is made only when no interface is passed in, and m_ui points at whichever one is used;
// an empty service name falls back to the program's own.
StartUp::StartUp(VelkoraApplication &app, const QStringList &arguments, const Ports &ports)
    : m_app(app), m_args(arguments), m_programPath(arguments.value(0)),
      m_ownUi(ports.ui ? nullptr : std::make_unique<QtUserInterface>()), m_ui(ports.ui ? ports.ui : m_ownUi.get()),
      m_prompt(ports.prompt), m_serviceName(ports.serviceName.isEmpty() ? QStringLiteral("velkora1IB") : ports.serviceName)
{
}

// Order matters: the hooks that capture this object are cleared first, and the data module drops
// its pointer to the main window before that window is destroyed.
StartUp::~StartUp()
{
    fb::TerminationRequest::install({});
    TfChildBtnBarForm01::errorHook() = nullptr;
    m_usersAdmin.reset();
    if (m_data)
        m_data->setMainServices(nullptr);
    m_main.reset();
    m_data.reset();
}

// Returns true when this start should go on: either the lock was taken, or there is no runtime
// folder to place it in. Returns false when another instance holds the lock.
bool StartUp::singleInstance()
{
    const QString lockFile = DdeServer::lockFileName(m_serviceName);
    if (lockFile.isEmpty()) {
        // Without a private runtime folder there is nothing safe to share: this start runs alone.
        std::fputs("velkora1IB: no runtime folder of the user; another start will not be handed over\n", stderr);
        return true;
    }
    m_lock = std::make_unique<QLockFile>(lockFile);
    // With a stale time of 0, the lock's age alone never lets another start take it over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(100))
        return true;
    // Another instance runs: hand over what we were given and bring it forward.
    const qsizetype dde = m_args.indexOf(QStringLiteral("--dde"));
    // With "--dde X", the argument after the flag is handed over, or an empty one when none
    // follows. Otherwise "Activate=0" is sent, which still makes the receiver emit its activation
    // signal.
    if (!DdeServer::send(m_serviceName, dde >= 0 ? m_args.value(dde + 1) : QStringLiteral("Activate=0"))) {
        const QString text =
            Translate(QStringLiteral("Programm juba töötab, kuid ei vasta: käsku ei saanud talle edasi anda."));
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        m_ui->showMessage(text, QApplication::applicationDisplayName());
    }
    return false;
}

void StartUp::endOnRequest()
{
    // Turning the confirmation off lets closeAllWindows close the main window without a question.
    if (m_main)
        m_main->confirmClose = false;
    QApplication::closeAllWindows();
}

void StartUp::handleError(const std::exception &e)
{
    // These are read before any message box appears, since the box can become the active window;
    // their object names go into the error log.
    QWidget *active = QApplication::activeWindow();
    QWidget *focus = QApplication::focusWidget();
    // A rule the server holds refused: the program's own message under its caption, and no error.
    QString caption;
    // A server rule refusal is shown under the caption it carries, or under the program's name
    // when it carries none, and it is not logged.
    if (data::IsServerRuleRefusal(e, &caption)) {
        m_ui->showMessage(data::ErrorText(e), caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
        return;
    }
    m_ui->showMessage(data::ErrorText(e), QApplication::applicationDisplayName());
    // Any other error is shown and also appended to the error log whose name comes from the
    // program path.
    ErrorLog(ErrorLog::defaultFileName(m_programPath)).append(e, active ? active->objectName() : QString(),
                                                                focus ? focus->objectName() : QString());
}

// Repeats until logged in. Each pass asks for setup while no settings were read, rebuilds the
// connection parameters from the settings and the last entered user and password, then logs in.
bool StartUp::connectLoop()
{
    const QString ini = DatabaseSettings::configFilePath(m_programPath);
    bool configured = m_dbSettings.ReadDatabaseSettings(ini);
    bool reuse = false, connected = false, attempted = false;
    m_data->Database1Params().user.clear();
    DialogCredentialsPrompt dialogPrompt(nullptr);
    // An injected prompt replaces the log-in dialog, which is built here with no parent.
    CredentialsPrompt &prompt = m_prompt ? *m_prompt : dialogPrompt;
    while (!connected) {
        try {
            if (!configured && m_ui->ask(Translate(QStringLiteral("Seadistame andmebaasi ?")),
                                         QApplication::applicationDisplayName(),
                                         data::UserInterface::Buttons::YesNo) == data::UserInterface::Answer::Yes)
                configured = RunDatabaseSetup(m_dbSettings, nullptr, m_ui);
            if (!configured)
                break;
            attempted = true;
            fb::ConnectParams &p = m_data->Database1Params();
            // The user and password entered in an earlier pass are carried into the rebuilt
            // parameters.
            const QString user = p.user, password = p.password;
            p = m_dbSettings.toConnectParams(user, password);
            SessionLogIn login(*m_data, m_session, prompt, m_ui);
            // reuse turns true after the first database error and stays true for later passes.
            connected = login.ConnectAndLogIn(reuse);
            m_settingsText = login.settingsText();
            if (!connected)
                break;
        } catch (const fb::FbError &e) {
            reuse = true;
            handleError(e);
            // I/O and network errors mark the settings as unconfigured, so the next pass offers
            // the setup again. Any other database error ends the loop with no connection.
            if (e.gdsCode() == fb::FbError::IoError || e.gdsCode() == fb::FbError::NetworkError)
                configured = false;
            else
                break;
        }
    }
    // Settings are written back only after a successful connection made in this run, including one
    // reached through the setup.
    if (connected && attempted)
        m_dbSettings.WriteDatabaseSettings(ini);
    return connected;
}

void StartUp::startLanguage()
{
    m_lang = std::make_unique<TLangModule1>();
    TjanLanguage::InstallEverywhere(*m_lang, m_main.get());
    m_main->setLanguage(m_lang.get());
    if (m_args.value(1).toLower() == QLatin1String("-savelang")) {
        // The template of every text of every window, in the program's own language whatever the
        // user chose: the first language folder that can be written to, else the user's own.
        QString folder;
        // The first folder that can be created and is writable is used. If none qualifies, folder
        // stays empty and the template path becomes relative to the current directory.
        for (const QString &f : m_lang->folders())
            if (QDir().mkpath(f) && QFileInfo(f).isWritable()) {
                folder = f;
                break;
            }
        LanguageTemplate::Write(*m_lang,
                                QDir(folder).filePath(QString::fromLatin1(TLangModule1::TemplateName) +
                                                      QLatin1String(TLangModule1::Extension)),
                                m_main.get(), WindowContext{m_data.get(), m_ui});
        // The messages asked for during the run go in too.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, m_main.get(), [this] { m_lang->WriteTemplate(); });
        return;
    }
    QString stored = m_userSettings->CurrentLanguage();
    // The language dialog is offered only when the module says a choice is needed; cancelling it
    // leaves the stored value as it was.
    if (m_lang->NeedsChoice(stored)) {
        QString file;
        if (TdlgSelectLanguage::Choose(*m_lang, QString(), m_main.get(), file)) {
            stored = file.isEmpty() ? QString::fromLatin1(TLangModule1::OriginalLanguage) : file;
            m_userSettings->SetDefaultLanguage(stored);
        }
    }
    m_lang->LoadLanguage(stored);
}

int StartUp::run()
{
    QApplication::setApplicationDisplayName(QStringLiteral("Lumora-Contact"));
    if (!singleInstance())
        return 1;
    // "-trace" writes a trace in the current directory named after the program file, e.g.
    // /opt/x/app.bin gives app.trace.
    if (m_args.value(1).toLower() == QLatin1String("-trace"))
        fb::Trace::enable(QDir::current().filePath(QFileInfo(m_programPath).completeBaseName() + QStringLiteral(".trace")));
    // Macros may arrive while the program still starts: they wait for the main window.
    m_dde = std::make_unique<DdeServer>(m_serviceName);
    m_dde->listen();
    // Macros are routed by whether the main window exists yet. Those arriving before it are queued
    // in m_earlyMacros and replayed later in run.
    QObject::connect(m_dde.get(), &DdeServer::macroReceived, m_dde.get(), [this](const QString &name, int value) {
        if (m_main)
            m_main->takeMacro(name, value);
        else
            m_earlyMacros.append({name, value});
    });
    QObject::connect(m_dde.get(), &DdeServer::activateRequested, m_dde.get(), [this] {
        if (!m_main)
            return;
        if (m_main->isMinimized())
            m_main->showNormal();
        m_main->raise();
        m_main->activateWindow();
    });
    const qsizetype ddeArg = m_args.indexOf(QStringLiteral("--dde"));
    if (ddeArg >= 0) {
        QString name;
        int value = 0;
        if (DdeServer::parse(m_args.value(ddeArg + 1), &name, &value))
            m_earlyMacros.append({name, value});
    }

    QLabel splash(QStringLiteral("<h2>Lumora-Contact</h2><p>  Start...</p>"));
    splash.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    splash.setAlignment(Qt::AlignCenter);
    splash.resize(320, 140);
    splash.show();
    QApplication::processEvents();

    // Asked to end from outside (the desktop session ends, kill, Ctrl+C): the program closes as if
    // the user had confirmed, so that the user's settings are written while the connections still work.
    fb::TerminationRequest::install([this, context = m_dde.get()] {
        // The callback only queues endOnRequest through the event loop, with the DdeServer as
        // context, so the windows are closed there and not inside the callback.
        QMetaObject::invokeMethod(context, [this] { endOnRequest(); }, Qt::QueuedConnection);
    });
    m_userSettings = std::make_unique<TdmUserSettings1>(m_programPath);
    m_data = std::make_unique<data::TData1>(m_ui, nullptr, &m_session);
    m_app.onError = [this](const std::exception &e) { handleError(e); };
    splash.hide();
    if (!connectLoop())
        return 2;

    m_main = std::make_unique<TfMain>(m_data.get(), &m_session, m_ui);
    // The data rules open client cards and title their messages through the main window.
    m_data->setMainServices(m_main.get());
    m_main->onCommandError = [this](const std::exception &e) { handleError(e); };
    m_main->windowFactory = [this](const QString &className) {
        return WindowCatalog::create(className, WindowContext{m_data.get(), m_ui}, m_usersAdmin.get());
    };
    m_main->clientCardFactory = [this](int clientCode, int page) {
        return new TfKlientEdit(WindowContext{m_data.get(), m_ui}, clientCode, page);
    };
    // The commands of the child windows report their errors the same way.
    TfChildBtnBarForm01::errorHook() = [this](const std::exception &e) { handleError(e); };
    m_adminPrompt = std::make_unique<DialogCredentialsPrompt>(m_main.get());
    if (m_ownUi)
        m_ownUi->setParent(m_main.get());
    // Settings that are not sections-and-keys are dropped: the user starts from the defaults and
    // closing writes sound ones over them.
    m_userSettings->load(m_settingsText);
    m_main->setUserSettings(m_userSettings.get());
    m_main->restorePlacement();
    const QString preferences = QString::fromLatin1(TdmUserSettings1::PreferencesSection);
    // When a key is absent, opening a client on a new contact defaults to off and the default
    // agent filter to on. Any stored value other than "0" means on.
    m_session.NewContactOpenClient =
        m_userSettings->ReadSetting(preferences, QString::fromLatin1(TdmUserSettings1::NewContactOpenClientKey),
                                    QStringLiteral("0")) != QLatin1String("0");
    m_session.DefaultAgentFilter =
        m_userSettings->ReadSetting(preferences, QString::fromLatin1(TdmUserSettings1::DefaultAgentFilterKey),
                                    QStringLiteral("1")) != QLatin1String("0");
    if (m_ownUi)
        m_ownUi->setDialerCommand(m_userSettings->DialerCommand());
    m_main->command(QStringLiteral("Kontaktiregistreerimiselavaklient1Click"))->setChecked(m_session.NewContactOpenClient);
    m_main->command(QStringLiteral("Andmetelevaikimisiagendifilter1Click"))->setChecked(m_session.DefaultAgentFilter);
    m_main->SetStatusUser(m_session.UserName, m_session.AgentName);
    m_data->SetSessionFilters();

    try {
        // The lists every window and rule looks names up in; the own agent's list and the holidays
        // are read when first wanted (a contact's agent typed, a calendar shown).
        for (const char *name : {"taAgendidL", "taKontaktiLiigidL"})
            m_data->dataSet(QString::fromLatin1(name))->open();
    } catch (const std::exception &e) {
        const QString message = ErrorLog::messageOf(e);
        m_ui->showMessage(Translate(QStringLiteral("Andmebaasi avamise viga")) +
                              (message.isEmpty() ? QString() : QStringLiteral("\n") + message),
                          QApplication::applicationDisplayName());
        return 2;
    }

    // The users admin gets the injected prompt if there is one, else a dialog prompt owned here
    // and parented to the main window.
    m_usersAdmin = std::make_unique<TdmUsersAdmin1>(*m_data, m_session, m_ui,
                                                    m_prompt ? m_prompt : m_adminPrompt.get());
    // The dialogs of the main window's commands by class name.
    m_main->dialogRunner = [this](const QString &dialogClass) {
        const std::map<QString, std::function<void()>> dialogs = {
            {QStringLiteral("TdlgChangePassw"),
             [this] {
                 // The callback shows the password dialog and returns false on cancel; otherwise
                 // it fills in the current and new password.
                 m_usersAdmin->ChangePassword(m_session.UserCode, false,
                                              [this](const QString &user, QString &current, QString &fresh) {
                                                  TdlgChangePassw dlg(user, m_ui, m_main.get());
                                                  if (dlg.exec() != QDialog::Accepted)
                                                      return false;
                                                  current = dlg.currentPassword();
                                                  fresh = dlg.newPassword();
                                                  return true;
                                              });
             }},
            {QStringLiteral("TdlgProgeParameetrid"),
             [this] {
                 ProgramParameters parameters(m_data->IBTransaction1());
                 TdlgProgeParameetrid::Run(parameters, m_ui, m_main.get());
             }},
            {QStringLiteral("TdlgOmaFirmaAndmed"),
             [this] { TdlgOmaFirmaAndmed::Run(m_data.get(), m_ui, m_main.get()); }},
            {QStringLiteral("TdlgGenerators"),
             [this] {
                 Generators generators(m_data->IBTransaction1());
                 TdlgGenerators::Run(generators, m_ui, m_main.get());
             }},
        };
        const auto it = dialogs.find(dialogClass);
        if (it == dialogs.end())
            return false;
        it->second();
        return true;
    };
    // The language starts only now that the main window and its factories exist, since it is
    // installed on and set into the main window.
    startLanguage();

    // Queued macros are replayed in arrival order once the window and language are ready; clearing
    // the list keeps any macro from being taken twice.
    for (const auto &[name, value] : std::as_const(m_earlyMacros))
        m_main->takeMacro(name, value);
    m_earlyMacros.clear();

    m_main->show();
    // The project is handled only after the window is shown and control is back in the event loop.
    // A stored default project is activated; otherwise a choice is offered when allowed.
    QTimer::singleShot(0, m_main.get(), [this] {
        if (m_session.ProjectChoiceAllowed && m_session.DefaultProjectId <= 0)
            m_main->ChooseProject();
        else if (m_session.DefaultProjectId > 0)
            m_main->ActivateProject(m_session.DefaultProjectId);
    });
    return 0;
}
