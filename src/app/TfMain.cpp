/*
 * Holds the main frame of the program: a multi-document area with its menus, tool bars and status
 * panels. commandTable says what each menu command does: open a child window by class through
 * windowFactory, open a dialog through dialogRunner, or call a member function. buildCommands
 * turns that table into menus and QActions, and every action ends in execute and runCommand, which
 * check for a running import, rights and level before dispatching. Child windows are kept one per
 * class in m_windows, while client cards, planned-contact and contact windows are kept in lists
 * and found by their ids. ShowChild sizes each child and moves its button bar into the shared tool
 * row, the idle timer serves pending requests, and closing asks every child before settings are
 * stored.
 */
#include "TfMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "data/DatabaseErrorText.h"
#include "data/DatabaseSettings.h"
#include "data/ErrorLog.h"
#include "TAboutBox.h"
#include "TdlgSelectLanguage.h"
#include "clients/TfKlientEdit.h"
#include "contacts/TfKontaktEdit.h"
#include "contacts/TdmJKontaktEdit.h"
#include "contacts/TfJKontaktEdit.h"
#include "clients/TfKliendidList.h"
#include "data/TMySQLDataSetFilter.h"
#include "offers/TfMassPakkumised.h"
#include "data/TdmUserSettings1.h"
#include "data/Translate.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "data/UserInterface.h"
#include "exchange/QtImportWizard.h"
#include "exchange/TdmImport1.h"
#include "extdb/TdmExtPBk1.h"
#include "extdb/TfExtPhoneBK1.h"
#include "reference/RebuildPhoneSearchWithProgress.h"
#include "ui/TfChildBtnBarForm01.h"
#include "ui/TfDataListForm1.h"
#include "ui/TfLk2FilterVorm1.h"
#include "ui/TfLk2Vorm01.h"
#include "ui/WindowPlacement.h"

struct TfMain::Command
{
    const char *menu; // top menu and submenu, separated by '/'
    const char *caption;
    // The QAction's object name and the key that findCommand and command() look up.
    const char *handler;
    const char *shortcut;
    // When set, runCommand requires CheckRights(true), that is a session level of at least 5.
    bool adminOnly;
    // Chooses the branch of runCommand's switch: Window and Dialog use `target`, Action uses
    // `action`.
    Opens opens;
    const char *target = nullptr;       // the class of the child window or of the dialog
    void (TfMain::*action)() = nullptr; // what the main window itself does
    // The Kasutajad entry is the only one that sets this, to 5.
    int level = 0;                      // the access level the command needs
};

namespace {

// Sets the order of the menu bar. Every command's menu path begins with one of these titles, and
// buildCommands relies on that when it adds submenus.
const char *const TopMenus[] = {"&Seadistused", "A&ndmed", "A&ruanded", "Küsitlused", "Lisad", "&Aknad", "Abiinfo"};

} // namespace

// The one place that says what each command of the menus opens.
const std::vector<TfMain::Command> &TfMain::commandTable()
{
    using O = Opens;
    // Built once on first call. The order of the rows is the order of the items within each menu.
    // A submenu is created where its first command falls: for example, "Kasutaja eelistused"
    // appears under "&Seadistused" right after "Tööplaani seadistused". An empty shortcut means
    // none; only the help command has one, F1.
    static const std::vector<Command> commands = {
        {"&Seadistused", "Kontaktiliigid", "Kontaktiliigid1Click", "", false, O::Window, "TfKontaktiLiigid"},
        {"&Seadistused", "Agendid", "Agendid1Click", "", false, O::Window, "TfAgendid"},
        {"&Seadistused", "Tööplaani seadistused", "Maxmkjaminutid1Click", "", false, O::Window, "TfAgMinutMaxMyyk"},
        {"&Seadistused/Kasutaja eelistused", "Kontakti registreerimisel ava klient",
         "Kontaktiregistreerimiselavaklient1Click", "", false, O::Action, nullptr, &TfMain::toggleNewContactOpenClient},
        {"&Seadistused/Kasutaja eelistused", "Andmetele vaikimisi agendi filter",
         "Andmetelevaikimisiagendifilter1Click", "", false, O::Action, nullptr, &TfMain::toggleDefaultAgentFilter},
        {"&Seadistused/Kasutaja eelistused", "Nulli akende suuruste mälu", "Nulliakendesuurustemlu1Click", "", false,
         O::Action, nullptr, &TfMain::forgetChildSizes},
        {"&Seadistused", "Kasutaja parooli muutmine", "Kasutajaparoolimuutmine1Click", "", false, O::Dialog,
         "TdlgChangePassw"},
        {"&Seadistused", "Kasutajad", "Kasutajad1Click", "", true, O::Window, "TfKasutajad", nullptr, 5},
        {"&Seadistused", "Projektid", "Projektid1Click", "", false, O::Window, "TfProjektid"},
        {"&Seadistused", "Aktiivse projekti valik", "Aktiivseprojektivalik1Click", "", false, O::Action, nullptr,
         &TfMain::ChooseProject},
        {"&Seadistused", "Ei kasuta projekti", "Eikasutaprojekti1Click", "", false, O::Action, nullptr,
         &TfMain::dropProject},
        {"&Seadistused", "Programmi üldparameetrid", "Programmiparameetrid1Click", "", true, O::Dialog,
         "TdlgProgeParameetrid"},
        {"&Seadistused", "Automaatne koodide genereerimine", "Automaatnekoodidegenereerimine1Click", "", true,
         O::Dialog, "TdlgGenerators"},
        {"&Seadistused", "Näita andmebaasi kasutajaid...", "Nitaandmebaasikasutajaid1Click", "", true, O::Action,
         nullptr, &TfMain::showAttachedUsers},
        {"&Seadistused", "Oma firma andmed", "Omafirmaandmed1Click", "", true, O::Dialog, "TdlgOmaFirmaAndmed"},
        {"&Seadistused/Hooldus", "Telefoninumbrite otsingutabeli korrastamine",
         "Telefoninumbriteotsingutabelikorrastamine1Click", "", true, O::Action, nullptr, &TfMain::rebuildPhoneSearch},
        // The imports check the level themselves (level 3), with their own message.
        {"&Seadistused/Andmete import", "Kliendid", "KLiendid2Click", "", false, O::Action, nullptr,
         &TfMain::importClients},
        {"&Seadistused/Andmete import", "Tooted", "Tooted1Click", "", false, O::Action, nullptr,
         &TfMain::importProducts},
        {"&Seadistused/Andmete import", "Linnad-vallad", "Linnadvallad2Click", "", false, O::Action, nullptr,
         &TfMain::importPlaces},
        {"&Seadistused/Andmete import", "Riigid", "Riigid2Click", "", false, O::Action, nullptr,
         &TfMain::importCountries},
        {"A&ndmed", "&Kliendid", "Kliendid1Click", "", false, O::Window, "TfKliendidList"},
        {"A&ndmed", "Ava klient nr...", "Avaklientnr1Click", "", false, O::Action, nullptr,
         &TfMain::openClientByNumber},
        {"A&ndmed", "Kontakt&isikute koondtabel", "Kontaktisikutekoondtabel1Click", "", false, O::Window,
         "TfKontaktIsikudKoond"},
        {"A&ndmed", "&Planeeritud kontaktid", "Tnaseksplaneeritudkontaktid1Click", "", false, O::Window,
         "TfPlaneeritudKontaktid"},
        {"A&ndmed", "&Toimunud kontaktid", "Kontaktid1Click", "", false, O::Window, "TfKontaktidKoond"},
        {"A&ndmed", "&Masspakkumised", "Masspakkumised1Click", "", false, O::Window, "TfMassPakkumised"},
        {"A&ndmed", "Tooted", "menuAndmeDTootedClick", "", false, O::Window, "TfTooted"},
        {"A&ndmed", "Tootegrupid", "Tootegrupid1Click", "", false, O::Window, "TfTooteGrupid"},
        {"A&ndmed", "Tooted klientidel koondtabel", "Tootedklientidelkoondtabel1Click", "", false, O::Window,
         "TfKliTootedKoond"},
        {"A&ndmed", "Linnad-vallad", "Linnadvallad1Click", "", false, O::Window, "TfLinnadVallad"},
        {"A&ndmed", "Riigid", "Riigid1Click", "", false, O::Window, "TfRiigid"},
        {"A&ndmed", "Omandivormid", "Omandivormid1Click", "", false, O::Window, "TfOmandiVormid"},
        {"A&ndmed", "Ametid", "Ametid1Click", "", false, O::Window, "TfAmetid"},
        {"A&ndmed", "Klassifikaatorid", "Klassifikaatorid1Click", "", false, O::Window, "TfKlassif1"},
        {"A&ndmed", "Klassifikaatorite grupid", "Klassifikaatoritegrupid1Click", "", false, O::Window, "TfKlassif1Gr"},
        {"A&ndmed", "Riigipühad", "Riigiphad1Click", "", false, O::Window, "TfPyhad"},
        {"A&ruanded", "Kontaktide koond", "Kontaktidekoond1Click", "", false, O::Window, "TfKontaktidKoond1"},
        {"A&ruanded", "Agentide palgakoefitsiendid", "Agentidepalgakoefitsiendid1Click", "", false, O::Window,
         "TfAgPalgKoefAru"},
        {"Küsitlused/Koostamine", "Küsimused", "Ksimused1Click", "", false, O::Window, "TfKysimused"},
        {"Küsitlused/Koostamine", "Küsitlused", "Ksitlused2Click", "", false, O::Window, "TfKysitlused"},
        {"Küsitlused", "Küsimine", "Ksimine1Click", "", false, O::Window, "TfKysitlemised"},
        {"Küsitlused", "Vastused detailselt", "Vastused1Click", "", false, O::Window, "TfKysitlusteVastused"},
        {"Küsitlused", "Vastuste koond", "Vastustekoondaruanne1Click", "", false, O::Window, "TfKysVastusKoond"},
        {"Lisad", "Telefoninumbri otsing", "Telefoninumbriotsing1Click", "", false, O::Window, "TfOtsiKliTelefon"},
        {"Lisad", "Väline kliendibaas", "Vlinekliendibaas1Click", "", false, O::Action, nullptr,
         &TfMain::openExtRegister},
        {"Lisad", "Keele valik...", "Loekeel1Click", "", false, O::Action, nullptr, &TfMain::ChooseLanguage},
        {"&Aknad", "Kõrvuti horisontaalselt", "TileHoriz1Click", "", false, O::Action, nullptr,
         &TfMain::tileHorizontally},
        {"&Aknad", "Kõrvuti vertikaalselt", "TileVert1Click", "", false, O::Action, nullptr, &TfMain::tileVertically},
        {"&Aknad", "Kaskaad", "Cascade1Click", "", false, O::Action, nullptr, &TfMain::cascadeChildren},
        {"&Aknad", "Korrasta ikoonid", "ArrangeIcons1Click", "", false, O::Action, nullptr, &TfMain::arrangeIcons},
        {"&Aknad", "Sulge kõik", "CloseAllChilds1Click", "", false, O::Action, nullptr, &TfMain::closeAllChildren},
        {"Abiinfo", "Abiinfo", "Help1Click", "F1", false, O::Action, nullptr, &TfMain::openHelp},
        {"Abiinfo", "Kasutajajuhend (pdf)", "ManuaalPDF1Click", "", false, O::Action, nullptr, &TfMain::openManual},
        {"Abiinfo", "Progr&ammist...", "Programmist1Click", "", false, O::Action, nullptr, &TfMain::aboutBox},
    };
    return commands;
}

const TfMain::Command *TfMain::findCommand(const QString &handler)
{
    // A linear search that returns the first row with that handler, or nullptr when no row has it.
    for (const Command &c : commandTable())
        if (handler == QLatin1String(c.handler))
            return &c;
    return nullptr;
}

std::optional<std::pair<TfMain::Opens, QString>> TfMain::commandOpens(const QString &handler) const
{
    const Command *c = findCommand(handler);
    if (!c)
        return std::nullopt;
    // Action rows have no target, so they yield an empty class name.
    return std::make_pair(c->opens, c->target ? QString::fromLatin1(c->target) : QString());
}

TfMain::TfMain(data::TData1 *data, data::Session *session, data::UserInterface *ui, QWidget *parent)
    : QMainWindow(parent), m_data(data), m_session(session), m_ui(ui), m_mdi(new QMdiArea(this)),
      m_toolBar(new QToolBar(this))
{
    setObjectName(QStringLiteral("fMain"));
    // Falls back to a fixed title when the application sets no display name.
    setWindowTitle(QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Lumora-Contact")
                                                                     : QApplication::applicationDisplayName());
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);
    m_toolBar->setObjectName(QStringLiteral("tbMain"));
    m_toolBar->setMaximumHeight(28);
    m_toolBar->setMovable(false);
    addToolBar(m_toolBar);

    // Seven panels. Indexes 0, 2 and 4 hold fixed captions; 1, 3 and 5 hold the user, agent and
    // project that SetStatusUser and ActivateProject write; 6 is the stretching hint panel.
    // Widths: index 6 gets 200 because it is tested first, odd indexes get 140 and the other even
    // ones 50, so panel 3 is 140 wide and panel 4 is 50.
    const char *fixedLabels[] = {"Kasutaja", nullptr, "Agent", nullptr, "Projekt", nullptr, nullptr};
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(fixedLabels[i] ? Translate(QString::fromUtf8(fixedLabels[i])) : QString(), this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setMinimumWidth(i == 6 ? 200 : (i % 2 ? 140 : 50));
        if (i == 6)
            statusBar()->addWidget(label, 1);
        else
            statusBar()->addWidget(label);
        m_panels << label;
    }
    buildCommands();
    resize(1024, 720);

    // Macros and the hint panel are taken care of when the program is idle.
    auto *idleTimer = new QTimer(this);
    idleTimer->setInterval(100);
    connect(idleTimer, &QTimer::timeout, this, &TfMain::idle);
    idleTimer->start();
    // Activating a child swaps both the visible button bar and the merged child menu.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        showActiveButtonBar();
        mergeWindowMenu(sub);
    });
}

TfMain::~TfMain()
{
    // The child windows close while the frame is taken apart: the window menu and the settings may
    // be gone by then.
    m_mdi->disconnect(this);
    // With the filter removed, a child's close no longer stores its size into settings that may
    // already be gone.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        sub->removeEventFilter(this);
    // Each bar's destroyed connection would touch m_childBars; it is cut before the map is
    // cleared.
    for (auto it = m_childBars.cbegin(); it != m_childBars.cend(); ++it)
        QObject::disconnect(it.key(), &QObject::destroyed, it.value(), nullptr);
    m_childBars.clear();
    m_settings = nullptr;
    // The register's window shows the register module's datasets: it goes before the module does.
    if (QWidget *ext = m_windows.value(QStringLiteral("TfExtPhoneBK1"))) {
        auto *frame = qobject_cast<QMdiSubWindow *>(ext->parentWidget());
        // The frame is deleted when there is one, so the widget goes with it. Otherwise the bare
        // widget is deleted.
        delete (frame ? static_cast<QWidget *>(frame) : ext);
    }
}

QAction *TfMain::add(QMenu *menu, const Command &c)
{
    // Object name and lookup key are the handler, so command() and the tool bar find the action by
    // it.
    auto *a = new QAction(Translate(QString::fromUtf8(c.caption)), this);
    a->setObjectName(QString::fromLatin1(c.handler));
    // Tool buttons and the hint panel show the caption without its accelerator and with the shortcut.
    QString hint = a->text();
    // Only the first ampersand is removed, after translation. For example, "Kontakt&isikute
    // koondtabel" becomes "Kontaktisikute koondtabel", and the help command's hint becomes
    // "Abiinfo F1".
    if (const qsizetype amp = hint.indexOf(QLatin1Char('&')); amp >= 0)
        hint.remove(amp, 1);
    if (c.shortcut && *c.shortcut)
        hint += QLatin1Char(' ') + QString::fromLatin1(c.shortcut);
    a->setStatusTip(hint);
    a->setToolTip(hint);
    if (c.shortcut && *c.shortcut)
        a->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
    // The errors of a command end here: Qt's menu and action code is not made to pass exceptions on.
    connect(a, &QAction::triggered, this, [this, handler = QString::fromLatin1(c.handler)] { execute(handler); });
    menu->addAction(a);
    return a;
}

void TfMain::buildCommands()
{
    QMap<QString, QMenu *> menus;
    for (const char *title : TopMenus) {
        QMenu *m = menuBar()->addMenu(Translate(QString::fromUtf8(title)));
        m->setObjectName(QString::fromUtf8(title));
        menus[QString::fromUtf8(title)] = m;
    }
    // Kept so updateWindowMenu and mergeWindowMenu can find the window menu and its place in the
    // bar.
    m_windowMenu = menus[QStringLiteral("&Aknad")];
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TfMain::updateWindowMenu);
    for (const Command &c : commandTable()) {
        const QString path = QString::fromUtf8(c.menu);
        // Menus are keyed by their full path. A path not yet seen becomes a submenu of its top
        // menu, captioned with everything after the first slash.
        QMenu *menu = menus.value(path);
        if (!menu) {
            QMenu *top = menus.value(path.section(QLatin1Char('/'), 0, 0));
            menu = top->addMenu(Translate(path.section(QLatin1Char('/'), 1)));
            menu->setObjectName(path);
            menus[path] = menu;
        }
        QAction *a = add(menu, c);
        // Only the two preference toggles are checkable; their actions read isChecked, which Qt
        // has already flipped when triggered fires.
        if (c.action == &TfMain::toggleNewContactOpenClient || c.action == &TfMain::toggleDefaultAgentFilter)
            a->setCheckable(true);
    }
    m_windowMenu->addSeparator();
    // "Sulge" sits directly in the menu bar as an item of its own, and it closes the main window.
    auto *close = new QAction(Translate(QStringLiteral("Sulge")), this);
    close->setObjectName(QStringLiteral("Sulge1Click"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    menuBar()->addAction(close);

    // The fixed part of the tool bar.
    m_toolBar->addAction(command(QStringLiteral("Tnaseksplaneeritudkontaktid1Click")));
    m_toolBar->addAction(command(QStringLiteral("Kliendid1Click")));
    close->setToolTip(Translate(QStringLiteral("Programmist väljumine Alt+F4")));
    close->setStatusTip(close->toolTip());
    m_toolBar->addAction(close);

    // The variable part: the button bar of the active child window, on a row of its own so that the
    // child's commands have the window's whole width and never hide behind the tool bar's overflow.
    auto *childRow = new QToolBar(this);
    childRow->setObjectName(QStringLiteral("tbActiveWindow"));
    childRow->setMovable(false);
    childRow->setFloatable(false);
    // The break puts the child row on a line of its own under the main tool bar.
    addToolBarBreak();
    addToolBar(childRow);
    m_toolPanel = new QWidget(childRow);
    m_toolPanel->setObjectName(QStringLiteral("panToolBar"));
    m_toolPanel->setMinimumHeight(26);
    auto *panelLayout = new QHBoxLayout(m_toolPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    childRow->addWidget(m_toolPanel);
}

void TfMain::adoptButtonBar(QMdiSubWindow *sub, QWidget *window)
{
    // Only a direct child named panToolBar is taken; a window without one adds nothing to the tool
    // row.
    QWidget *bar = window->findChild<QWidget *>(QStringLiteral("panToolBar"), Qt::FindDirectChildrenOnly);
    if (!bar)
        return;
    // The bar lives in the main tool bar from now on, hidden until its window is the active one, and
    // goes with its window.
    bar->hide();
    // Adding the bar to the panel's layout moves it into the panel. From here on it lives in the
    // tool row and not in its window.
    m_toolPanel->layout()->addWidget(bar);
    m_childBars.insert(sub, bar);
    // The bar is the connection's context, so the connection goes away if the bar is destroyed
    // first. When the frame goes, its entry is dropped and the bar is deleted later.
    connect(sub, &QObject::destroyed, bar, [this, sub, bar] {
        m_childBars.remove(sub);
        bar->deleteLater();
    });
}

void TfMain::showActiveButtonBar()
{
    QMdiSubWindow *active = m_mdi->activeSubWindow();
    // No bar is shown when there is no active child or when the active one is minimised.
    QWidget *shown = active && !active->isMinimized() ? m_childBars.value(active) : nullptr;
    // One swap, one repaint.
    setUpdatesEnabled(false);
    for (auto it = m_childBars.cbegin(); it != m_childBars.cend(); ++it)
        if (it.value() != shown)
            it.value()->hide();
    if (shown)
        shown->show();
    setUpdatesEnabled(true);
}

QWidget *TfMain::activeButtonBar() const
{
    // Returns the first bar that would be visible within the panel, or nullptr when none is.
    for (QWidget *bar : m_childBars)
        if (bar->isVisibleTo(m_toolPanel))
            return bar;
    return nullptr;
}

QAction *TfMain::command(const QString &handlerName) const
{
    // Searches all descendants by object name and returns nullptr when no action has that name.
    return findChild<QAction *>(handlerName);
}

QStringList TfMain::menuTitles() const
{
    QStringList titles;
    for (QAction *a : menuBar()->actions())
        titles << a->text();
    return titles;
}

QLabel *TfMain::statusPanel(int index) const
{
    // QList::value returns nullptr for an index outside 0 to 6.
    return m_panels.value(index);
}

void TfMain::execute(const QString &handler)
{
    // Abort is swallowed silently and other std::exception types are reported. Exceptions of any
    // other kind are not caught here.
    try {
        runCommand(handler);
    } catch (const data::Abort &) {
        // A rule that refused has said so already.
    } catch (const std::exception &e) {
        reportCommandError(e);
    }
}

// The checks run in order: a running import returns silently; an unknown handler throws; an
// admin-only command needs CheckRights(true), which shows its own message; then the level is
// checked. For example, Kasutajad with Level 4 stops at CheckRights, because 4 < 5, and never
// reaches the level test.
void TfMain::runCommand(const QString &handler)
{
    // An import takes the program for itself until it ends.
    if (TdmImport1::Running())
        return;
    const Command *c = findCommand(handler);
    if (!c)
        throw data::DataError(Translate(QStringLiteral("Tundmatu käsk: %1")).arg(handler));
    if (c->adminOnly && !CheckRights(true))
        return;
    if (m_session->Level < c->level) {
        m_ui->showMessage(Translate(QStringLiteral("Antud toimingu jaoks kasutajanivoo liiga madal !")), windowTitle());
        return;
    }
    const QString target = c->target ? QString::fromLatin1(c->target) : QString();
    switch (c->opens) {
    case Opens::Window:
        if (!OpenWindow(target))
            throw data::DataError(
                Translate(QStringLiteral("Akent %1 ei saa avada: programmis seda pole.")).arg(target));
        break;
    case Opens::Dialog:
        // A missing runner and a runner that returns false both end in the same error.
        if (!dialogRunner || !dialogRunner(target))
            throw data::DataError(
                Translate(QStringLiteral("Dialoogi %1 ei saa avada: programmis seda pole.")).arg(target));
        break;
    case Opens::Action:
        (this->*(c->action))();
        break;
    case Opens::NotYet: {
        // Strips accelerators and a trailing "..." before showing the caption; for example, "Keele
        // valik..." would become "Keele valik".
        QString caption = Translate(QString::fromUtf8(c->caption)).remove(QLatin1Char('&'));
        if (caption.endsWith(QLatin1String("...")))
            caption.chop(3);
        m_ui->showMessage(Translate(QStringLiteral("„%1“ pole veel saadaval.")).arg(caption), windowTitle());
        break;
    }
    }
}

void TfMain::toggleNewContactOpenClient()
{
    m_session->NewContactOpenClient = command(QStringLiteral("Kontaktiregistreerimiselavaklient1Click"))->isChecked();
}

void TfMain::toggleDefaultAgentFilter()
{
    m_session->DefaultAgentFilter = command(QStringLiteral("Andmetelevaikimisiagendifilter1Click"))->isChecked();
}

void TfMain::forgetChildSizes()
{
    // Children are closed first, so the sizes they store on close are forgotten along with the
    // rest instead of being written back afterwards.
    closeAllChildren();
    if (m_settings)
        m_settings->ForgetChildSizes();
    if (onForgetChildSizes)
        onForgetChildSizes();
}

void TfMain::dropProject()
{
    // ActivateProject(0) clears the session's project and the project panel.
    if (m_session->ProjectChoiceAllowed)
        ActivateProject(0);
    else
        m_ui->showMessage(Translate(QStringLiteral("Projekti valik pole kasutajale lubatud")), windowTitle());
}

void TfMain::tileHorizontally()
{
    tileChildren(Qt::Horizontal);
}

void TfMain::tileVertically()
{
    tileChildren(Qt::Vertical);
}

void TfMain::cascadeChildren()
{
    m_mdi->cascadeSubWindows();
}

void TfMain::openHelp()
{
    // Opens a local file next to the executable with whatever program the system has for it.
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/Help/velkora1.hlp")));
}

void TfMain::openManual()
{
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/Help/manual-ee.pdf")));
}

void TfMain::ChooseLanguage()
{
    if (!m_language)
        return;
    // The stored setting wins over the language module's current file when there are settings.
    const QString current = m_settings ? m_settings->CurrentLanguage() : m_language->CurrentFile();
    QString file;
    if (!TdlgSelectLanguage::Choose(*m_language, current, this, file))
        return;
    if (file.isEmpty()) {
        // Estonian is a choice of its own: an empty setting would ask again at the next start.
        if (m_settings)
            m_settings->SetDefaultLanguage(QString::fromLatin1(TLangModule1::OriginalLanguage));
        m_ui->showMessage(Translate(QStringLiteral("Originaalkeel taastatakse programmi järgmisel käivitamisel !")),
                          windowTitle());
        return;
    }
    // The file is stored as the default only when it loaded.
    if (m_language->LoadLanguage(file) && m_settings)
        m_settings->SetDefaultLanguage(file);
}

TdmImport1 &TfMain::importModule()
{
    // The wizard is created first because the module is given a pointer to it. Both are kept for
    // later imports.
    if (!m_import) {
        m_importWizard = std::make_unique<QtImportWizard>();
        m_import = std::make_unique<TdmImport1>(*m_data, m_importWizard.get());
    }
    return *m_import;
}

void TfMain::importClients()
{
    importModule().ImportClients();
}

void TfMain::importProducts()
{
    importModule().ImportProducts();
}

void TfMain::importPlaces()
{
    importModule().ImportPlaces(Translate(QStringLiteral("Linnad-vallad")));
}

void TfMain::importCountries()
{
    importModule().ImportCountries(Translate(QStringLiteral("Riigid")));
}

void TfMain::openExtRegister()
{
    if (!m_extRegister) {
        m_extRegister = std::make_unique<extdb::TdmExtPBk1>(*m_data);
        // An ini path set on the window wins; otherwise the database settings' config file is
        // used.
        m_extRegister->setIniPath(m_extIniPath.isEmpty() ? DatabaseSettings::configFilePath() : m_extIniPath);
        // A register that cannot be reached has said so itself; the reason goes to the log alone.
        m_extRegister->setErrorLog([](const std::exception &e) {
            ErrorLog(ErrorLog::defaultFileName(QCoreApplication::applicationFilePath()))
                .append(e, QStringLiteral("TfExtPhoneBK1"), QString());
        });
    }
    // When the companies cannot be opened, nothing is shown.
    if (!m_extRegister->OpenCompanies())
        return;
    const QString className = QStringLiteral("TfExtPhoneBK1");
    // The same reuse rule as OpenWindow. The window is entered in m_windows under its class so the
    // destructor can find it.
    if (QWidget *open = m_windows.value(className); open && open->parentWidget() && open->parentWidget()->isVisible()) {
        ShowChild(open);
        return;
    }
    data::WaitCursor wait(m_ui);
    auto *window = new TfExtPhoneBK1(WindowContext{m_data, m_ui}, *m_extRegister);
    m_windows.insert(className, window);
    ShowChild(window);
}

// Closes the frame, not the widget. openWindow does not check visibility, so an already closed
// frame is simply closed again.
void TfMain::CloseChildWindow(const QString &windowClass)
{
    if (QWidget *open = openWindow(windowClass))
        if (QWidget *sub = open->parentWidget())
            sub->close();
}

void TfMain::rebuildPhoneSearch()
{
    RebuildPhoneSearchWithProgress(*m_data, this);
}

void TfMain::ShowChild(QWidget *window)
{
    QMdiSubWindow *active = m_mdi->activeSubWindow();
    // A new child takes the active child's maximised state: when the active one is maximised, the
    // new one opens maximised too.
    const bool maximised = active && active->isMaximized() && !active->isMinimized();
    QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!sub) {
        // A window that was given its size opens at that size, not at its smallest.
        const QSize designed = window->size();
        // WA_Resized marks a window that was given a size. The frame's margin is added back: for
        // example, a window sized 800x500 whose frame is 412x331 around a 400x300 widget after
        // adjustSize ends up in an 812x531 frame.
        const bool sized = window->testAttribute(Qt::WA_Resized);
        sub = m_mdi->addSubWindow(window);
        sub->adjustSize();
        if (sized)
            sub->resize(designed + (sub->size() - window->size()));
        // A window made for a larger screen first opens no larger than the main area (its layout
        // permitting); a size the user gave it later is kept as given.
        const QSize room = m_mdi->viewport()->size();
        // Shrinks to the viewport but not below the layout's minimum. For example, with room of
        // 1000x600, a 1200x500 frame becomes 1000x500.
        if (sub->width() > room.width() || sub->height() > room.height())
            sub->resize(sub->size().boundedTo(room).expandedTo(sub->minimumSizeHint()));
        // A child opens at the size the user last gave a window of its kind, and a child closed in
        // the normal state remembers its size.
        if (m_settings)
            WindowPlacement::restoreChildSize(*m_settings, sub, WindowPlacement::classNameOf(window));
        // A remembered size that no longer fits the main area opens at the top left.
        const QSize area = m_mdi->viewport()->size();
        // Uses >=, so even reaching the edge counts. For example, in an area 600 high, a frame at
        // y 300 that is 350 high (650 ≥ 600) moves to the top left.
        if (sub->y() + sub->height() >= area.height() || sub->x() + sub->width() >= area.width())
            sub->move(0, 0);
        // The filter lets eventFilter store the child's size when it closes.
        sub->installEventFilter(this);
        adoptButtonBar(sub, window);
        connect(sub, &QMdiSubWindow::windowStateChanged, this, &TfMain::showActiveButtonBar);
    }
    // Set on every show, so closing the frame deletes it together with its widget.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (maximised)
        sub->showMaximized();
    else
        sub->showNormal();
    m_mdi->setActiveSubWindow(sub);
}

QWidget *TfMain::OpenWindow(const QString &className)
{
    // One window of a kind: a second command brings the first forward.
    // A window that was closed may wait a moment to be deleted: it counts as gone.
    if (QWidget *open = m_windows.value(className); open && open->parentWidget() && open->parentWidget()->isVisible()) {
        ShowChild(open);
        return open;
    }
    if (!windowFactory)
        return nullptr;
    data::WaitCursor wait(m_ui);
    // The factory returns nullptr for a class it does not know; runCommand turns that into an
    // error.
    QWidget *window = windowFactory(className);
    if (!window)
        return nullptr;
    m_windows.insert(className, window);
    ShowChild(window);
    return window;
}

void TfMain::ShowChild(QObject *window)
{
    if (auto *w = qobject_cast<QWidget *>(window))
        ShowChild(w);
}

void TfMain::DisableClientListFilter()
{
    if (auto *list = qobject_cast<TfDataListForm1 *>(openWindow(QStringLiteral("TfKliendidList"))))
        list->DisableFilter();
}

QWidget *TfMain::openWindow(const QString &className) const
{
    return m_windows.value(className);
}

void TfMain::mergeWindowMenu(QMdiSubWindow *sub)
{
    // The active child's own menu stands in the menu bar before "&Aknad" while the child is active.
    QMenu *menu = sub && sub->widget() ? sub->widget()->findChild<QMenu *>(QStringLiteral("Vorm1"), Qt::FindDirectChildrenOnly)
                                       : nullptr;
    if (menu == m_mergedMenu)
        return;
    if (m_mergedMenu)
        menuBar()->removeAction(m_mergedMenu->menuAction());
    m_mergedMenu = menu;
    if (menu)
        menuBar()->insertAction(m_windowMenu->menuAction(), menu->menuAction());
}

void TfMain::OpenClientCard(int clientCode, int page)
{
    data::WaitCursor wait(m_ui);
    if (!clientCardFactory) {
        // Without a factory the request is passed on as text instead; for example, client 42 on
        // page 1 gives "OpenClientCard:42:1".
        if (onOpenWindow)
            onOpenWindow(QStringLiteral("OpenClientCard:%1:%2").arg(clientCode).arg(page));
        return;
    }
    // A card already open for that client is brought forward and switched to the asked page.
    if (TfKlientEdit *open = clientCard(clientCode)) {
        ShowChild(open);
        open->ShowPage(page);
        return;
    }
    TfKlientEdit *card = clientCardFactory(clientCode, page);
    if (!card)
        return;
    // A card that could not open its client is deleted and never shown.
    if (!card->isOpened()) {
        delete card;
        return;
    }
    m_clientCards.append(card);
    ShowChild(card);
}

void TfMain::OpenProduct(int productId)
{
    auto *products = qobject_cast<TfLk2Vorm01 *>(OpenWindow(QStringLiteral("TfTooted")));
    data::DataSet *rows = products ? products->dataSet() : nullptr;
    // The window is opened even for a product id of 0 or less; only the search is skipped.
    if (!rows || productId <= 0)
        return;
    if (!rows->isActive())
        rows->open();
    if (rows->locate(QStringLiteral("TOOTEID"), productId))
        return;
    // The window's own filter may hide the product: without it, every product is there.
    if (auto *filtered = qobject_cast<TfLk2FilterVorm1 *>(products)) {
        filtered->DisableFilter();
        rows->locate(QStringLiteral("TOOTEID"), productId);
    }
}

void TfMain::PlanContact(int clientCode, const QString &clientName, const data::DataSet *source,
                         const QString &personName, int personCode)
{
    if (clientCode <= 0 || !m_data)
        return;
    data::WaitCursor wait(m_ui);
    auto *window = new TfJKontaktEdit(WindowContext{m_data, m_ui}, -1, clientCode, clientName, personCode, personName);
    if (!window->isOpened()) {
        delete window;
        return;
    }
    if (source)
        window->module()->CopyFromSource(*source);
    // Entries whose windows are gone are dropped before the new one is added, so the list does not
    // grow with closed windows.
    m_planWindows.removeIf([](const QPointer<TfJKontaktEdit> &w) { return w.isNull(); });
    m_planWindows.append(window);
    ShowChild(window);
}

TfJKontaktEdit *TfMain::planWindow(int planId) const
{
    for (const QPointer<TfJKontaktEdit> &window : m_planWindows) {
        // A window that was closed may wait a moment to be deleted: it counts as gone.
        if (window && planId > 0 && window->PlanId() == planId && window->parentWidget()
            && window->parentWidget()->isVisible())
            return window;
    }
    return nullptr;
}

void TfMain::OpenNextContact(int nextContactId)
{
    if (nextContactId <= 0 || !m_data)
        return;
    if (TfJKontaktEdit *open = planWindow(nextContactId)) {
        ShowChild(open);
        return;
    }
    data::WaitCursor wait(m_ui);
    auto *window = new TfJKontaktEdit(WindowContext{m_data, m_ui}, nextContactId);
    if (!window->isOpened()) {
        delete window;
        return;
    }
    m_planWindows.removeIf([](const QPointer<TfJKontaktEdit> &w) { return w.isNull(); });
    m_planWindows.append(window);
    ShowChild(window);
}

void TfMain::NewClientCard()
{
    data::WaitCursor wait(m_ui);
    if (!clientCardFactory) {
        if (onOpenWindow)
            onOpenWindow(QStringLiteral("NewClientCard"));
        return;
    }
    // A new card is asked for with code 0 and page 0 and is shown without the isOpened test that
    // OpenClientCard makes.
    TfKlientEdit *card = clientCardFactory(0, 0);
    if (!card)
        return;
    m_clientCards.append(card);
    ShowChild(card);
}

TfKlientEdit *TfMain::clientCard(int clientCode) const
{
    for (const QPointer<TfKlientEdit> &card : m_clientCards) {
        // A card that was closed may wait a moment to be deleted: it counts as gone.
        if (card && card->isOpened() && card->ClientCode() == clientCode && clientCode > 0 && card->parentWidget()
            && card->parentWidget()->isVisible())
            return card;
    }
    return nullptr;
}

bool TfMain::CheckRights(bool adminOnly)
{
    // Level 0 is refused for everything, and admin commands need level 5. For example, Level 3
    // passes an ordinary check but is refused an admin one.
    if ((m_session->Level == 0 && !adminOnly) || (m_session->Level < 5 && adminOnly)) {
        m_ui->showMessage(Translate(QStringLiteral("Kasutajaõigused puuduvad !\r\nPöörduge süsteemi administraatori poole.")),
                          Translate(QStringLiteral("Teade")));
        return false;
    }
    return true;
}

void TfMain::ActivateProject(int projectId)
{
    QString name;
    // Without a positive id or a connection the name stays empty.
    if (projectId > 0 && m_data && m_data->Connected()) {
        data::SqlStatement q(m_data->IBTransaction1());
        q.setSql(QStringLiteral("select PROJNIMI from PROJEKT where PROJID = :PROJID"));
        q.setParam(QStringLiteral("PROJID"), projectId);
        name = q.scalar().toString();
    }
    // An id whose name is empty or not found is stored as 0, so the session never holds a project
    // without a name.
    m_session->ActiveProjectId = name.isEmpty() ? 0 : projectId;
    m_session->ActiveProjectName = name;
    m_panels[5]->setText(name);
}

void TfMain::SetStatusUser(const QString &userName, const QString &agentName)
{
    m_panels[1]->setText(userName);
    m_panels[3]->setText(agentName);
}

bool TfMain::RegisterContact(int clientCode, int agentCode, const QString &agentName, const QString &personName,
                             const QString &clientName, int plannedContactId, int personCode)
{
    const QString title = Translate(QStringLiteral("Kontakti registreerimine"));
    // Levels 0 to 2 are limited: a contact for oneself or for no agent needs one's own client, and
    // another agent's contact is refused. Level 3 and above skip both checks.
    if (m_session->Level <= 2) {
        if (agentCode <= 0 || agentCode == m_session->AgentCode) {
            if (!m_data->IsOwnClient(clientCode)) {
                m_ui->showMessage(Translate(QStringLiteral("Teise agendi klientidega kontaktide registreerimiseks vajalik kõrgem kasutajanivoo !")),
                                  title);
                return false;
            }
        } else {
            m_ui->showMessage(Translate(QStringLiteral("Agendil lubatud registreerida vaid oma kontaktiplaneeringuid !")), title);
            return false;
        }
    }
    if (m_session->NewContactOpenClient)
        OpenClientCard(clientCode, 1);
    data::WaitCursor wait(m_ui);
    auto *window = new TfKontaktEdit(WindowContext{m_data, m_ui}, true, 0);
    contacts::ContactRequest request;
    request.clientCode = clientCode;
    request.agentCode = agentCode;
    request.agentName = agentName;
    request.personName = personName;
    request.clientName = clientName;
    request.planId = plannedContactId;
    request.personCode = personCode;
    bool prepared = false;
    try {
        // A Prepare that throws still deletes the window before the exception goes on; a Prepare
        // that returns false deletes it too.
        prepared = window->Prepare(request);
    } catch (...) {
        delete window;
        throw;
    }
    if (!prepared) {
        delete window;
        return false;
    }
    m_contactWindows.append(window);
    // Remembers the latest contact window opened for registering.
    m_newContact = window;
    ShowChild(window);
    return true;
}

TfKontaktEdit *TfMain::contactWindow(int contactId) const
{
    for (const QPointer<TfKontaktEdit> &w : m_contactWindows) {
        // Only a contact id above 0 can match, and only while the window's frame is visible.
        if (w && contactId > 0 && w->ContactId() == contactId && w->parentWidget() && w->parentWidget()->isVisible())
            return w;
    }
    return nullptr;
}

void TfMain::OpenContact(int contactId)
{
    if (contactId <= 0)
        return;
    data::WaitCursor wait(m_ui);
    if (TfKontaktEdit *open = contactWindow(contactId)) {
        ShowChild(open);
        return;
    }
    auto *window = new TfKontaktEdit(WindowContext{m_data, m_ui}, false, contactId);
    if (!window->isOpened()) {
        delete window;
        return;
    }
    m_contactWindows.append(window);
    ShowChild(window);
}

void TfMain::OpenMassOffer(int groupId)
{
    // The window is opened even for a group id of 0 or less; only ShowOffer is skipped.
    if (auto *window = qobject_cast<TfMassPakkumised *>(OpenWindow(QStringLiteral("TfMassPakkumised")));
        window && groupId > 0)
        window->ShowOffer(groupId);
}

data::ClientListState TfMain::ClientList() const
{
    data::ClientListState state;
    auto *list = qobject_cast<TfKliendidList *>(openWindow(QStringLiteral("TfKliendidList")));
    data::DataSet *clients = list ? list->dataSet() : nullptr;
    // A closed or inactive list yields the default state, with `open` false.
    if (!clients || !clients->isActive())
        return state;
    state.open = true;
    if (!clients->isEmpty())
        state.currentClient = static_cast<int>(clients->field(QStringLiteral("KLIKOOD")).asInt());
    state.selectedClients = list->SelectedClients();
    // What the list shows: the filter applied to it, nothing when its filter is off.
    const data::TMySQLDataSetFilter &filter = data::FilterFor(*clients);
    state.where = filter.appliedWhere;
    // The extra tables and distinct flag go with the condition. With the filter off they stay at
    // their defaults.
    if (!state.where.isEmpty()) {
        state.extraTables = filter.appliedTables;
        state.distinct = filter.appliedDistinct;
    }
    return state;
}

void TfMain::ChooseProject()
{
    if (!m_session->ProjectChoiceAllowed) {
        m_ui->showMessage(Translate(QStringLiteral("Projekti valik pole kasutajale lubatud")), windowTitle());
        return;
    }
    data::DataSet *list = m_data->dataSet(QStringLiteral("taProjektidL"));
    if (!list)
        return;
    // The list is narrowed to active projects for the choice, and at the end its condition is
    // cleared again whether or not a project was picked.
    data::ApplyWhere(*list, QStringLiteral("ProjAktiivne='Y'"));
    if (!list->isActive())
        list->open();
    if (list->recordCount() > 0) {
        data::RecordChoice choice;
        choice.caption = Translate(QStringLiteral("Projekti valik")) + QStringLiteral(" - ") + windowTitle();
        choice.dataSet = list;
        choice.keyField = QStringLiteral("PROJID");
        // The current project is preselected only when there is one.
        choice.currentKey = m_session->ActiveProjectId > 0 ? QString::number(m_session->ActiveProjectId) : QString();
        choice.filterMode = true;
        choice.baseCondition = QStringLiteral("ProjAktiivne='Y'");
        choice.filterOffCaption = Translate(QStringLiteral("&Näita kõiki"));
        QString key;
        if (m_ui->selectRecord(choice, key))
            ActivateProject(key.toInt());
    }
    data::ApplyWhere(*list, QString());
}

void TfMain::takeMacro(const QString &name, int value)
{
    // Only these two names are known; any other is ignored. The values wait for idle.
    if (name == QLatin1String("ShowClient"))
        PendingClientId = value;
    else if (name == QLatin1String("ActivateProject"))
        PendingProjectId = value;
}

void TfMain::idle()
{
    // A client or project asked for from outside waits until an import has ended.
    if (TdmImport1::Running())
        return;
    if (PendingClientId > 0) {
        // A minimised frame is first restored, and the request is kept: the card opens on a later
        // tick, 100 ms on, once the frame is no longer minimised.
        if (isMinimized()) {
            showNormal();
        } else {
            const int id = PendingClientId;
            PendingClientId = 0;
            OpenClientCard(id, 0);
        }
        activateWindow();
        raise();
    }
    if (PendingProjectId > 0) {
        const int id = PendingProjectId;
        PendingProjectId = 0;
        // The request is used up even when it names the active project or project choice is not
        // allowed.
        if (id != m_session->ActiveProjectId && m_session->ProjectChoiceAllowed)
            ActivateProject(id);
    }
}

void TfMain::closeAllChildren()
{
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    // Closes from the end of the list backwards.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        (*it)->close();
}

void TfMain::showAttachedUsers()
{
    QString text = Translate(QStringLiteral("Andmebaasi kasutajad")) + QLatin1Char(':');
    for (const QString &name : m_data->Database1().attachedUserNames())
        text += QStringLiteral("\r\n") + name;
    m_ui->showMessage(text, windowTitle());
}

void TfMain::openClientByNumber()
{
    QString value;
    if (!m_ui->inputBox(Translate(QStringLiteral("Ava klient")), Translate(QStringLiteral("Sisestage kliendi kood:")), value))
        return;
    bool ok = false;
    // Surrounding spaces are ignored, so " 42 " opens client 42; any other text throws.
    const int code = value.trimmed().toInt(&ok);
    if (!ok)
        throw data::DataError(QStringLiteral("'%1' is not a valid integer value").arg(value));
    OpenClientCard(code, 0);
}

void TfMain::aboutBox()
{
    TAboutBox box(m_ui, QString(), this);
    box.exec();
}

void TfMain::updateWindowMenu()
{
    // Built afresh each time the menu opens: an entry never outlives its window.
    for (QAction *a : std::as_const(m_windowListActions)) {
        m_windowMenu->removeAction(a);
        a->deleteLater();
    }
    m_windowListActions.clear();
    int n = 0;
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        // Entries are numbered from 1 with an accelerator; for example, the first window gives
        // "&1" followed by its title.
        auto *a = new QAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()), m_windowMenu);
        a->setCheckable(true);
        a->setChecked(w == m_mdi->activeSubWindow());
        // The guarded pointer makes an entry for a window closed since the menu opened do nothing.
        connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(w)] {
            if (sub)
                m_mdi->setActiveSubWindow(sub);
        });
        m_windowMenu->addAction(a);
        m_windowListActions << a;
    }
}

void TfMain::tileChildren(Qt::Orientation orientation)
{
    // Minimised windows keep their place; maximised ones come back to normal to take their share.
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            windows << w;
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *w = windows.at(i);
        if (w->isMaximized())
            w->showNormal();
        // Horizontally: rows as wide as the area, one under the other; vertically: columns side by side.
        if (orientation == Qt::Horizontal) {
            // Integer division splits the area without gaps. For example, a height of 700 with 3
            // windows gives row heights 233, 233 and 234.
            const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
            w->setGeometry(area.left(), area.top() + top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
            w->setGeometry(area.left() + left, area.top(), right - left, area.height());
        }
    }
}

void TfMain::arrangeIcons()
{
    // The minimised windows in a row along the bottom, a new row above when one is full.
    const QRect area = m_mdi->viewport()->rect();
    int x = area.left(), bottom = area.bottom() + 1, rowHeight = 0;
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        if (!w->isVisible() || !w->isMinimized())
            continue;
        const QSize size = w->size();
        // A new row starts when an icon would pass the right edge, unless it is the first in its
        // row. For example, in a width of 1000 with icons 400 wide, the third icon starts a new
        // row, one row height higher.
        if (x > area.left() && x + size.width() > area.right() + 1) {
            x = area.left();
            bottom -= rowHeight;
            rowHeight = 0;
        }
        w->move(x, bottom - size.height());
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
}

void TfMain::reportCommandError(const std::exception &e)
{
    // A hook, when set, takes the error in place of the message.
    if (onCommandError)
        onCommandError(e);
    else
        m_ui->showMessage(data::ErrorText(e), windowTitle());
}

bool TfMain::event(QEvent *event)
{
    // The hint of whatever is under the pointer goes to the last status panel.
    if (event->type() == QEvent::StatusTip) {
        m_panels[6]->setText(static_cast<QStatusTipEvent *>(event)->tip());
        // Taken here so the hint lands in panel 6 and the status bar's own message line is not
        // used.
        return true;
    }
    return QMainWindow::event(event);
}

void TfMain::closeEvent(QCloseEvent *event)
{
    // Each open window with unsaved changes asks first; Cancel in any of them keeps the program.
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        auto *child = qobject_cast<TfChildBtnBarForm01 *>(sub->widget());
        if (!child)
            continue;
        TfChildBtnBarForm01::SaveAnswer answer = TfChildBtnBarForm01::SaveAnswer::Cancel;
        // A child whose AskSave fails inside runCommand counts as Cancel as well. That child is
        // made active so the user sees which window held the program open.
        if (!child->runCommand([child, &answer] { answer = child->AskSave(); })
            || answer == TfChildBtnBarForm01::SaveAnswer::Cancel) {
            m_mdi->setActiveSubWindow(sub);
            event->ignore();
            return;
        }
    }
    // Asked only when confirmClose is set and every child has agreed.
    if (confirmClose && m_ui->ask(Translate(QStringLiteral("Kas soovite väljuda ?")), windowTitle(),
                                  data::UserInterface::Buttons::YesNo) != data::UserInterface::Answer::Yes) {
        event->ignore();
        return;
    }
    storeSettings();
    event->accept();
}

bool TfMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && m_settings) {
        // Stores a child's size when its frame closes and then lets the close go on.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched); sub && sub->widget())
            WindowPlacement::storeChildSize(*m_settings, sub, WindowPlacement::classNameOf(sub->widget()));
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfMain::restorePlacement()
{
    // Without settings there is nothing to restore, and the result is false.
    return m_settings && WindowPlacement::restore(*m_settings, QStringLiteral("MainWindow"), this);
}

void TfMain::storeSettings()
{
    if (m_settings) {
        // Child windows still open when the program ends remember their sizes as if closed.
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            if (sub->widget())
                WindowPlacement::storeChildSize(*m_settings, sub, WindowPlacement::classNameOf(sub->widget()));
        WindowPlacement::store(*m_settings, QStringLiteral("MainWindow"), this);
        m_settings->WriteBool(QString::fromLatin1(TdmUserSettings1::PreferencesSection),
                              QString::fromLatin1(TdmUserSettings1::NewContactOpenClientKey),
                              m_session->NewContactOpenClient);
        m_settings->WriteBool(QString::fromLatin1(TdmUserSettings1::PreferencesSection),
                              QString::fromLatin1(TdmUserSettings1::DefaultAgentFilterKey),
                              m_session->DefaultAgentFilter);
        // The program ends after this: a failure to write is shown, and the window still closes.
        if (m_data && m_data->Connected()) {
            try {
                m_settings->saveToUser(m_data->IBTransaction1(), m_session->UserCode);
            } catch (const std::exception &e) {
                m_ui->showMessage(Translate(QStringLiteral("Kasutaja seadistuste salvestamine ebaõnnestus")) +
                                      QStringLiteral("\n") + ErrorLog::messageOf(e),
                                  windowTitle());
            }
        }
    }
    // The hook runs whether or not there are settings.
    if (onStoreSettings)
        onStoreSettings();
}
