/*
 * The mass-offers window is a filter form over the module's offers dataset. It has a record panel
 * bound to the current offer, a grid of that offer's lines, and e-mail sending. The constructor
 * builds the filter controls, the record panel (whose end builds the lines part), the commands and
 * the send menu, then calls restoreFilter. restoreFilter puts the saved filter atoms back into the
 * controls and runs UpdateFilter; ApplyFilter writes the controls back as atoms and returns their
 * SQL condition. Line and sending actions go through runCommand, and the rules and data changes
 * are left to the TdmPakkumised module.
 */
#include "TfMassPakkumised.h"

#include <QActionGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "TdlgLisaKlientPakkumisele.h"
#include "TdlgMassEMailMAPI.h"
#include "TdlgMassEMailSMTP.h"
#include "contacts/DateFilterEdit.h"
#include "reference/GridColumnOrder.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/FilterBuilder.h"
#include "data/MainServices.h"
#include "data/Session.h"
#include "data/SqlHelpers.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"
#include "offers/TdmPakkumised.h"
#include "ui/DateFieldCalendar.h"
#include "ui/TDBCheckBox.h"
#include "ui/TDBEdit.h"
#include "ui/TDBEditBtn.h"
#include "ui/TDBGrid.h"
#include "ui/TDBMemo.h"
#include "ui/TDynFilterComboBox.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TEditBtn.h"
#include "ui/THDBNavigator.h"

namespace {

// Keys of the three filter atoms; ApplyFilter writes under these names and restoreFilter reads
// under the same ones, so a renamed key would stop a saved filter from coming back.
const QString AgentAtom = QStringLiteral("AgentKood");
const QString ConfirmedAtom = QStringLiteral("KontaktToimus");
const QString DateAtom = QStringLiteral("KontaktKuup");

// Captions hold letters outside Latin-1 (ä, õ, ü), so literals are read as UTF-8 before Translate
// looks them up.
QString tr8(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

} // namespace

TfMassPakkumised::TfMassPakkumised(const WindowContext &context, QWidget *parent)
    : TfLk2FilterVorm1(context, parent)
    , m_module(context.data ? std::make_unique<offers::TdmPakkumised>(*context.data) : nullptr)
{
    setObjectName(QStringLiteral("fMassPakkumised"));
    setWindowTitle(tr8("Masspakkumised"));
    // Without data in the context m_module is null, and without a usable dataset nothing can be
    // bound, so in both cases the form keeps only its name and title.
    if (!m_module || !setDataSet(m_module->taPakkumised()))
        return;
    // An offer is never copied: its lines would not come with it.
    bKoopia()->setVisible(false);
    bKoopia()->setEnabled(false);
    // The menu's copy command is disabled too, so copying is not reachable from there either.
    if (QAction *copy = findChild<QAction *>(QStringLiteral("Koopia1")))
        copy->setEnabled(false);

    // The agent filter lists taAgendidL, showing the name and keeping the code; that code is what
    // ApplyFilter puts into the condition.
    m_agent = new TDynFilterDBCombo();
    m_agent->setObjectName(QStringLiteral("dfdbcAgentKood"));
    m_agent->setMinimumContentsLength(16);
    m_agent->setList(context.data->dataSet(QStringLiteral("taAgendidL")), QStringLiteral("AGENTKOOD"),
                     QStringLiteral("AGENTNIMI"));
    addFilterControl(m_agent, tr8("Agent:"));
    m_confirmed = new TDynFilterComboBox();
    m_confirmed->setObjectName(QStringLiteral("dbcbKontaktToimus"));
    m_confirmed->setMinimumContentsLength(4);
    // The shown yes/no texts map to the stored TData1::Yes/No values, and ApplyFilter quotes the
    // stored value into KontaktToimus=… .
    m_confirmed->setItemsAndValues({context.data->JahText, context.data->EiText},
                                   {QString::fromLatin1(data::TData1::Yes), QString::fromLatin1(data::TData1::No)});
    addFilterControl(m_confirmed, tr8("Kinnitatud:"));
    // The two date edits make a range; either end may be left empty.
    m_from = DateFilterEdit::create(QStringLiteral("dfeKontaktKuupA"), nullptr, context.data);
    addFilterControl(m_from, tr8("Kuupäev:"));
    m_to = DateFilterEdit::create(QStringLiteral("dfeKontaktKuupL"), nullptr, context.data);
    addFilterControl(m_to, QStringLiteral("-"));

    // Builds the record panel and then the lines part; both read m_module, which is why this runs
    // only after the early return above.
    buildRecord();

    addOwnCommand("LisaKlient", "L&isamine klientide nimekirjast", "", "", [this] { AddFromClientList(); });
    addOwnCommand("NaitaKlienti", "Näita klienti", "", "", [this] { ShowClient(); });
    // Sending: the menu chooses the way and sends; the button sends the way chosen.
    m_sendMenu = new QMenu(tr8("Koosta ja saada e-mail masspakkumise klientidele..."), this);
    // In the action group the two ways exclude each other, so exactly one item is checked once the
    // default below is set.
    auto *methods = new QActionGroup(this);
    m_mapiItem = m_sendMenu->addAction(tr8("Kasuta välist e-mailiprogrammi (MAPI)"));
    m_smtpItem = m_sendMenu->addAction(tr8("Saada e-mail otse"));
    for (QAction *a : {m_mapiItem, m_smtpItem}) {
        a->setCheckable(true);
        methods->addAction(a);
    }
    m_mapiItem->setObjectName(QStringLiteral("miSaadaMAPI"));
    // The starting way comes from the EMailMethodIndex parameter: "1" (after trimming) checks
    // SMTP, and any other value, an empty one included, checks MAPI.
    m_smtpItem->setObjectName(QStringLiteral("miSaadaOtse"));
    (context.data->GetParameter(QStringLiteral("EMailMethodIndex")).trimmed() == QLatin1String("1") ? m_smtpItem
                                                                                                    : m_mapiItem)
        ->setChecked(true);
    // A menu item sends at once with its own way; SendEMail then checks that item, so the split
    // button repeats the last way used.
    connect(m_mapiItem, &QAction::triggered, this, [this] { runCommand([this] { SendEMail(0); }); });
    connect(m_smtpItem, &QAction::triggered, this, [this] { runCommand([this] { SendEMail(1); }); });
    // The button's command sends with whichever way is checked (sendMethod).
    QAction *send = addOwnCommand("bSendEMail", "Koosta ja saada e-mail masspakkumise klientidele...", "", "bSendEMail",
                                  [this] { SendEMail(sendMethod()); });
    send->setMenu(m_sendMenu);
    // The toolbar button is found by the object name given to the command; as a split button its
    // face sends and its arrow opens the way menu.
    if (auto *button = findChild<QToolButton *>(QStringLiteral("bSendEMail"))) {
        button->setMenu(m_sendMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    windowMenu()->addMenu(m_sendMenu);

    // Runs last, after every filter control exists, because it writes into all of them.
    restoreFilter();
}

TfMassPakkumised::~TfMassPakkumised()
{
    // The grids and edits go after the module that holds their datasets: they let go first.
    if (m_linesGrid)
        m_linesGrid->setDataSource(nullptr);
    DBGrid2()->setDataSource(nullptr);
    DataSource1()->setDataSet(nullptr);
    // The module closes its datasets only after every grid and source above is detached from them.
    if (m_module)
        m_module->Close();
}

// Fields are stored upper-case, so any spelling such as "KontaktKuup" finds the KONTAKTKUUP
// editor; a field without an editor gives null.
QWidget *TfMassPakkumised::control(const QString &fieldName) const
{
    return m_controls.value(fieldName.toUpper());
}

// 1 means SMTP and 0 means MAPI; it is also 0 while the SMTP item does not exist yet.
int TfMassPakkumised::sendMethod() const
{
    return m_smtpItem && m_smtpItem->isChecked() ? 1 : 0;
}

// Labels sit in grid columns 0 and 2 and editors in 1 and 3. Every editor is bound to DataSource1
// and registered in m_controls under its field name, which control() uses.
void TfMassPakkumised::buildRecord()
{
    data::DataSource *source = DataSource1();
    QWidget *panel = Panel2();
    auto *layout = new QVBoxLayout(panel);
    auto *grid = new QGridLayout();
    layout->addLayout(grid);
    auto label = [&](const char *caption, int r, int column, QWidget *buddy = nullptr) {
        auto *l = new QLabel(tr8(caption), panel);
        l->setBuddy(buddy);
        grid->addWidget(l, r, column);
    };
    auto edit = [&](const char *field, const char *name, int r, int column) {
        auto *e = new TDBEdit(panel);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(source, QString::fromLatin1(field), ui());
        grid->addWidget(e, r, column);
        m_controls.insert(QString::fromLatin1(field), e);
        return e;
    };
    // The date editor's button opens the calendar chooser for the same source and field.
    auto dateEdit = [&](const char *field, const char *name, int r, int column) {
        auto *e = new TDBEditBtn(panel);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(source, QString::fromLatin1(field), ui());
        grid->addWidget(e, r, column);
        m_controls.insert(QString::fromLatin1(field), e);
        const QString fieldName = QString::fromLatin1(field);
        connect(e, &TDBEditBtn::OnBtnClick, this,
                [this, source, fieldName] { ChooseDateForField(*this, *source, fieldName); });
        return e;
    };
    // The picker's button fills the field through PickByFieldName, but only while the editor is
    // enabled and writable; this keeps the registrar and project pickers below closed when they
    // are disabled.
    auto picker = [&](const char *field, const char *name, int r, int column) {
        auto *e = new TDBEditBtn(panel);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(source, QString::fromLatin1(field), ui());
        e->setClearingKeys(true);
        grid->addWidget(e, r, column);
        m_controls.insert(QString::fromLatin1(field), e);
        const QString fieldName = QString::fromLatin1(field);
        connect(e, &TDBEditBtn::OnBtnClick, this, [this, e, fieldName] {
            if (e->isEnabled() && !e->isReadOnly())
                runCommand([this, fieldName] { context().data->PickByFieldName(dataSet()->field(fieldName)); });
        });
        return e;
    };

    // The ID is assigned by the data, not typed, so it is read-only.
    TDBEdit *id = edit("KONTAKTID", "edbKontaktID", 0, 1);
    id->setReadOnly(true);
    label("ID", 0, 0, id);
    auto *confirmed = new TDBCheckBox(tr8("Kinnitatud"), panel);
    confirmed->setObjectName(QStringLiteral("dbcbKinnitatud"));
    confirmed->bind(source, QStringLiteral("KONTAKTTOIMUS"), ui());
    grid->addWidget(confirmed, 0, 3);
    m_controls.insert(QStringLiteral("KONTAKTTOIMUS"), confirmed);
    label("Kuu&päev", 1, 0, dateEdit("KONTAKTKUUP", "edbKuupaev", 1, 1));
    label("Kell", 1, 2, edit("KONTAKTKELL", "edbKell", 1, 3));
    label("Kuupäev_kuni", 2, 0, dateEdit("KONTAKTKUUPKUNI", "DBEditBtn4", 2, 1));
    label("Kell_kuni", 2, 2, edit("KONTAKTKELLKUNI", "edbKellKuni", 2, 3));
    label("Agent", 3, 0, picker("AGENTNIMI", "dbcKontaktAgent", 3, 1));
    label("KontaktiLiik", 3, 2, picker("KONTAKTLIIKNIMI", "dbcKontaktLiik", 3, 3));
    TDBEditBtn *registrar = picker("REGAGENTNIMI", "dbcKontaktRegistreerija", 4, 1);
    label("Registreerija", 4, 0, registrar);
    // Only level 3 and above may change who registered the offer; the project picker follows the
    // session's ProjectChoiceAllowed flag.
    registrar->setEnabled(context().data->session().Level >= 3);
    TDBEditBtn *project = picker("PROJNIMI", "dbcKontaktProjekt", 4, 3);
    label("Projekt", 4, 2, project);
    project->setEnabled(context().data->session().ProjectChoiceAllowed);
    label("Tootegrupp", 5, 0, picker("TOOTEGRNIMI", "dbcTooteGrupp", 5, 1));
    label("Toode", 5, 2, picker("TOOTENIMI", "dbcToode", 5, 3));
    TDBEdit *topic = edit("KONTAKTTEEMA", "edbTeema", 6, 1);
    // The topic is the message's subject and the lines' topic: no longer than the column holds.
    topic->setMaxLength(50);
    grid->addWidget(topic, 6, 1, 1, 3);
    label("Teema", 6, 0, topic);
    // Only the editor columns grow with the window; the label columns keep their size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *box = new QGroupBox(tr8("Teema ja kommentaarid"), panel);
    auto *boxLayout = new QVBoxLayout(box);
    auto *memo = new TDBMemo(box);
    memo->setObjectName(QStringLiteral("dbmKontaktKomment"));
    memo->bind(source, QStringLiteral("KONTAKTKOMMENT"), ui());
    memo->setMaximumHeight(90);
    boxLayout->addWidget(memo);
    m_controls.insert(QStringLiteral("KONTAKTKOMMENT"), memo);
    layout->addWidget(box);
    buildLines(panel);
}

// The lines part has a filter combo, a read-only grid over dsDetailid, a navigator limited to
// insert and delete, command buttons and a popup menu. All of it acts through the module.
void TfMassPakkumised::buildLines(QWidget *panel)
{
    auto *box = new QWidget(panel);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout();
    auto *title = new QLabel(tr8("Klie&ndid:"), box);
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(new QLabel(tr8("Filter:"), box));
    m_linesFilter = new QComboBox(box);
    m_linesFilter->setObjectName(QStringLiteral("cbKliendidKinnitatudFilter"));
    // The item order matches the module's filter codes: 0 is all (the empty item), 1 is
    // unconfirmed only and 2 is confirmed only. Starting from LinesFilter() shows the filter kept
    // for the session.
    m_linesFilter->addItems({QString(), tr8("Ainult kinnitamata"), tr8("Ainult kinnitatud")});
    m_linesFilter->setCurrentIndex(m_module->LinesFilter());
    top->addWidget(m_linesFilter);
    layout->addLayout(top);

    m_linesGrid = new TDBGrid(box);
    m_linesGrid->setObjectName(QStringLiteral("DetailidDBGrid"));
    m_linesGrid->setDataSource(m_module->dsDetailid());
    // Cells are never edited in place; the only cell action is the KONTAKTISIKNIMI button, which
    // picks a contact person.
    m_linesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_linesGrid->setButtonFields({QStringLiteral("KONTAKTISIKNIMI")});
    // An error raised in the grid is reported by the form rather than propagating out of the view.
    m_linesGrid->onError = [this](const std::exception &e) { reportError(e); };
    SetGridColumnOrder(m_linesGrid, {QStringLiteral("KLIKOOD"), QStringLiteral("KLIENDINIMI"),
                                     QStringLiteral("KONTAKTISIKNIMI"), QStringLiteral("KONTAKTTOIMUS")});
    title->setBuddy(m_linesGrid);
    layout->addWidget(m_linesGrid, 1);
    m_linesGrid->installEventFilter(this);

    auto *buttons = new QHBoxLayout();
    // Each button runs its command through runCommand, the same way as the popup items.
    auto button = [&](const char *caption, const char *name, const char *hint, const std::function<void()> &command) {
        auto *b = new QPushButton(tr8(caption), box);
        b->setObjectName(QString::fromLatin1(name));
        if (*hint)
            b->setToolTip(tr8(hint));
        connect(b, &QPushButton::clicked, this, [this, command] { runCommand(command); });
        buttons->addWidget(b);
        return b;
    };
    button("L&isamine klientide nimekirjast", "bibLisaKlient", "", [this] { AddFromClientList(); });
    m_linesNavigator = new THDBNavigator(box);
    m_linesNavigator->setObjectName(QStringLiteral("HDBNavigator1"));
    m_linesNavigator->bind(m_module->dsDetailid(), ui());
    m_linesNavigator->setVisibleButtons({THDBNavigator::Insert, THDBNavigator::Delete});
    // The list is sized to ButtonCount so it can be indexed by the navigator's button enum; hidden
    // buttons keep empty captions.
    QStringList captions;
    for (int i = 0; i < THDBNavigator::ButtonCount; ++i)
        captions << QString();
    captions[THDBNavigator::Insert] = tr8("Lis&a rida");
    captions[THDBNavigator::Delete] = tr8("Kustuta ri&da");
    m_linesNavigator->setButtonCaptions(captions);
    // Adding a line is choosing a client; the navigator's own insert never runs.
    m_linesNavigator->BeforeClickAction = [this](THDBNavigator &, int b, bool &proceed) {
        // Only Insert is intercepted; Delete runs the navigator's own action.
        if (b == THDBNavigator::Insert) {
            proceed = false;
            runCommand([this] { AddOneClient(); });
        }
    };
    buttons->addWidget(m_linesNavigator);
    button("Näita klienti", "bibNaitaKLienti", "Pakkumise real oleva kliendi andmete juurde minek",
           [this] { ShowClient(); });
    button("Kinnita", "bKinnitaRida", "Kinnita aktiivne rida", [this] { m_module->ConfirmLine(true); });
    button("Tühista", "bTyhistaRida", "Eemalda aktiivse rea kinnitus", [this] { m_module->ConfirmLine(false); });
    button("Kinnita kõik", "bKinnitaRead", "Kinnita kõik read", [this] { m_module->ConfirmAllLines(true); });
    button("Tühista kõik", "bTyhistaRead", "Eemalda kõigi ridade kinnitus",
           [this] { m_module->ConfirmAllLines(false); });
    buttons->addStretch(1);
    layout->addLayout(buttons);
    panel->layout()->addWidget(box);

    // The popup repeats the line actions, and adds clearing the contact person, which goes
    // straight to the module.
    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("pmDetailid"));
    auto item = [&](const char *caption, const std::function<void()> &command) {
        connect(popup->addAction(tr8(caption)), &QAction::triggered, this, [this, command] { runCommand(command); });
    };
    item("Lisa kontaktisik", [this] { PickContactPerson(); });
    item("Eemalda kontaktisik", [this] { m_module->ClearLineContactPerson(); });
    item("Kinnita rida", [this] { m_module->ConfirmLine(true); });
    item("Tühista rea kinnitus", [this] { m_module->ConfirmLine(false); });
    item("Näita klienti", [this] { ShowClient(); });
    connect(m_linesGrid, &TDBGrid::popupRequested, popup, [popup](const QPoint &at) { popup->popup(at); });
    connect(m_linesGrid, &TDBGrid::cellButtonClicked, this,
            [this](const QString &) { runCommand([this] { PickContactPerson(); }); });
    connect(m_linesGrid, &QAbstractItemView::doubleClicked, this, [this] { runCommand([this] { ShowClient(); }); });
    // A new filter index is handed to the module, which applies it to the lines and keeps it for
    // the session.
    connect(m_linesFilter, &QComboBox::currentIndexChanged, this,
            [this](int index) { runCommand([this, index] { m_module->SetLinesFilter(index); }); });
}

// The date atom holds "from|to" exactly as ApplyFilter wrote it; value(1) gives an empty "to" when
// there is no separator. UpdateFilter then reapplies the restored controls.
void TfMassPakkumised::restoreFilter()
{
    data::TMySQLDataSetFilter &filter = data::FilterFor(*dataSet());
    QString value;
    if (data::FindAtom(filter, AgentAtom, &value))
        m_agent->setKeyValue(value);
    if (data::FindAtom(filter, ConfirmedAtom, &value))
        m_confirmed->setValue(value);
    if (data::FindAtom(filter, DateAtom, &value)) {
        const QStringList dates = value.split(QLatin1Char('|'));
        m_from->setText(dates.value(0));
        m_to->setText(dates.value(1));
    }
    runCommand([this] { UpdateFilter(); });
}

// Each filled control adds an atom (stored value, shown text, condition) and one AND part; empty
// controls add nothing, so an all-empty form commits an empty filter and returns an empty string.
// Without a dataset the filter is left untouched.
QString TfMassPakkumised::ApplyFilter()
{
    data::DataSet *offersSet = dataSet();
    if (!offersSet)
        return QString();
    data::TMySQLDataSetFilter &filter = data::FilterFor(*offersSet);
    data::BeginFilter(filter);
    QStringList parts;
    const QString agent = m_agent->keyValue();
    if (!agent.isEmpty()) {
        // The key goes in as a number, so a key "12" gives AgentKood=12; text that is not a number
        // becomes 0 instead of being written into the SQL.
        const QString condition = QStringLiteral("AgentKood=") + QString::number(agent.toLongLong());
        data::SetAtom(filter, AgentAtom, agent, m_agent->currentText(), condition);
        parts << condition;
    }
    const QString confirmed = m_confirmed->value();
    if (!confirmed.isEmpty()) {
        const QString condition = QStringLiteral("KontaktToimus=") + data::SqlQuote(confirmed);
        data::SetAtom(filter, ConfirmedAtom, confirmed, m_confirmed->currentText(), condition);
        parts << condition;
    }
    const QDate from = data::ParseUserDate(m_from->text());
    const QDate to = data::ParseUserDate(m_to->text());
    // Both dates valid gives BETWEEN; only the start valid gives >=; only the end valid gives <=.
    // Text that does not parse counts as empty, and two unparseable texts add no condition at all.
    if (from.isValid() || to.isValid()) {
        const QString column = QStringLiteral("KontaktKuup");
        const QString condition = from.isValid() && to.isValid()
                                      ? column + QStringLiteral(" BETWEEN ") + data::SqlDateLiteral(from) +
                                            QStringLiteral(" AND ") + data::SqlDateLiteral(to)
                                  : from.isValid() ? column + QStringLiteral(">=") + data::SqlDateLiteral(from)
                                                   : column + QStringLiteral("<=") + data::SqlDateLiteral(to);
        // The raw texts are stored rather than the parsed dates, so restoreFilter shows the edits
        // exactly as they were typed.
        data::SetAtom(filter, DateAtom, m_from->text() + QLatin1Char('|') + m_to->text(), QString(), condition);
        parts << condition;
    }
    data::CommitFilter(filter);
    return parts.join(QStringLiteral(" AND "));
}

// Runs through runCommand so a failure is reported; whether the offer was found is not used.
void TfMassPakkumised::ShowOffer(int offerId)
{
    runCommand([this, offerId] { m_module->LocateOffer(offerId); });
}

// Cancelling the dialog adds nothing. After an accepted dialog the request is built from addChoice
// and the three flags. Without main services the client list is an empty state.
void TfMassPakkumised::AddFromClientList()
{
    data::MainServices *main = context().data->mainServices();
    TdlgLisaKlientPakkumisele dialog(addChoice, addActiveOnly, addEmailOnly, addMassOffersOnly, this);
    dialog.setWindowTitle(tr8("Klientide lisamine pakkumisele"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const data::ClientListState list = main ? main->ClientList() : data::ClientListState();
    offers::AddClientsRequest request;
    request.choice = static_cast<offers::AddChoice>(addChoice);
    request.activeOnly = addActiveOnly;
    request.emailOnly = addEmailOnly;
    request.massOffersOnly = addMassOffersOnly;
    const int added = m_module->AddClientsToOffer(request, list);
    // -1 means nothing ran. Only for the Current choice, with an open client list, does the lines
    // cursor move to that list's current client.
    if (added >= 0 && request.choice == offers::AddChoice::Current && list.open)
        m_module->taPakkumKontaktid()->locate(QStringLiteral("KLIKOOD"), list.currentClient);
}

// CheckLines comes first: while the offer has no contact type it returns false and nothing
// happens. The client list is opened if closed, and a cancel or an empty key stops the method.
void TfMassPakkumised::AddOneClient()
{
    data::DataSet *clients = context().data->dataSet(QStringLiteral("taKliendidL"));
    if (!clients || !ui())
        return;
    if (!m_module->CheckLines())
        return;
    if (!clients->isActive())
        clients->open();
    data::RecordChoice choice;
    choice.caption = tr8("Kliendi valik");
    choice.dataSet = clients;
    choice.keyField = QStringLiteral("KliKood");
    QString key;
    if (!ui()->selectRecord(choice, key) || key.isEmpty())
        return;
    // Given with all three narrowing flags off: the one chosen client is added, and the cursor
    // then moves to its line.
    offers::AddClientsRequest request;
    request.choice = offers::AddChoice::Given;
    request.clientCode = key.toInt();
    request.activeOnly = false;
    request.massOffersOnly = false;
    request.emailOnly = false;
    if (m_module->AddClientsToOffer(request, {}) >= 0)
        m_module->taPakkumKontaktid()->locate(QStringLiteral("KLIKOOD"), key.toInt());
}

void TfMassPakkumised::DeleteLine()
{
    m_module->DeleteLine();
}

// Nothing happens when the lines are closed or empty, or the current line has no client code;
// without main services nothing opens either.
void TfMassPakkumised::ShowClient()
{
    data::DataSet *lines = m_module->taPakkumKontaktid();
    if (!lines->isActive() || lines->isEmpty() || lines->field(QStringLiteral("KLIKOOD")).isNull())
        return;
    if (data::MainServices *main = context().data->mainServices())
        main->OpenClientCard(static_cast<int>(lines->field(QStringLiteral("KLIKOOD")).asInt()), 0);
}

void TfMassPakkumised::PickContactPerson()
{
    m_module->PickLineContactPerson();
}

// The chosen way is checked and shown as the button's tooltip before CheckSend, so it sticks even
// if sending is refused. Subject and body come from the current offer.
void TfMassPakkumised::SendEMail(int method)
{
    (method == 1 ? m_smtpItem : m_mapiItem)->setChecked(true);
    if (auto *button = findChild<QToolButton *>(QStringLiteral("bSendEMail")))
        button->setToolTip((method == 1 ? m_smtpItem : m_mapiItem)->text());
    offers::TdmPakkumised &m = *m_module;
    m.CheckSend();
    data::DataSet &offer = *m.taPakkumised();
    const QString subject = offer.field(QStringLiteral("KONTAKTTEEMA")).asString();
    const QString body = offer.field(QStringLiteral("KONTAKTKOMMENT")).asString();
    QString senderName;
    QString senderAddress;
    if (method == 1) {
        senderName = m.SenderName();
        senderAddress = m.SenderAddress();
        // SMTP needs the agent's address as the sender; if it is missing, the message names the
        // agent and the method stops before any recipients are opened.
        if (senderAddress.isEmpty()) {
            ui()->showMessage(
                tr8("Viga") + QStringLiteral(": ") +
                    tr8("Agendi '%s' e-maili aadress väärtustamata !").replace(QStringLiteral("%s"), senderName),
                windowTitle());
            return;
        }
    }
    // The recipients are opened only after every check; they are closed on the normal path and in
    // the catch block, which rethrows, so a failing dialog leaves nothing open.
    m.OpenRecipients();
    MassEMailInputs in;
    in.ui = ui();
    in.recipients = m.qPakkumEMailid();
    in.subject = subject;
    in.body = body;
    // Lets the dialog confirm the lines whose messages went out. It captures the module by
    // reference, so it is valid only while the dialog runs inside this method.
    in.confirm = [&m](const QList<int> &ids) { return m.ConfirmSentLines(ids); };
    bool shown = false;
    // The body starts empty and is replaced only when the dialog sent something, so a dialog that
    // sent nothing never leads to the keep-text question.
    QString sentSubject = subject;
    QString sentBody;
    try {
        if (method == 1) {
            TdlgMassEMailSMTP dialog(in, senderName, senderAddress,
                                     context().data->GetParameter(QStringLiteral("SMTPServerHost")), this);
            dialog.exec();
            shown = true;
            if (dialog.sentAny()) {
                sentSubject = dialog.subject();
                sentBody = dialog.body();
            }
        } else {
            TdlgMassEMailMAPI dialog(in, context().data->GetParameter(QStringLiteral("DefaultMailMsgType")), this);
            dialog.exec();
            shown = true;
            if (dialog.sentAny()) {
                sentSubject = dialog.subject();
                sentBody = dialog.body();
            }
        }
    } catch (...) {
        m.CloseRecipients();
        throw;
    }
    m.CloseRecipients();
    // Asked only after a dialog ran to its end and sent a non-empty body; the module asks the user
    // before it changes the offer's text.
    if (shown && !sentBody.isEmpty())
        m.OfferToKeepSentText(sentSubject, sentBody);
}
