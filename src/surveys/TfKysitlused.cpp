/*
 * Runs the survey window. The inherited record panel gets edits for a survey's id, name and
 * comment, plus a grid of its questions, and a tab is added listing the clients assigned to the
 * survey. Data comes from a TdmKysitlused module, which is created only when the context carries
 * data. If there is no module, or the survey dataset cannot be set, the constructor stops before
 * building any of this. Both navigators' insert buttons are redirected to picking a record through
 * ui()->selectRecord and passing its key to the module. Client rows open the client card through
 * main services.
 */
#include "TfKysitlused.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/ClientListState.h"
#include "data/DataSet.h"
#include "data/MainServices.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"
#include "offers/TdlgLisaKlientPakkumisele.h"
#include "reference/GridColumnOrder.h"
#include "surveys/TdmKysitlused.h"
#include "ui/TDBEdit.h"
#include "ui/TDBGrid.h"
#include "ui/THDBNavigator.h"

namespace {

// The literals passed here contain non-ASCII letters such as "ü", so they are decoded as UTF-8
// before translation; fromLatin1 is used elsewhere only for ASCII field and object names.
QString tr8(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

// The list is indexed by the navigator's button constants, so it is first filled with ButtonCount
// empty captions to keep Insert and Delete in range; only those two get text.
QStringList navigatorCaptions(const char *insert, const char *remove)
{
    QStringList captions;
    for (int i = 0; i < THDBNavigator::ButtonCount; ++i)
        captions << QString();
    captions[THDBNavigator::Insert] = tr8(insert);
    captions[THDBNavigator::Delete] = tr8(remove);
    return captions;
}

} // namespace

TfKysitlused::TfKysitlused(const WindowContext &context, QWidget *parent)
    : TfLk2Vorm01(context, parent)
    , m_module(context.data ? std::make_unique<surveys::TdmKysitlused>(*context.data) : nullptr)
{
    setObjectName(QStringLiteral("fKysitlused"));
    setWindowTitle(tr8("Küsitlused"));
    // On this early return the window keeps only its name and title: no record edits, question
    // grid, client tab or own commands are built.
    if (!m_module || !setDataSet(m_module->taKysitlused()))
        return;
    // A survey is never copied: its questions and clients would not come with it.
    bKoopia()->setVisible(false);
    bKoopia()->setEnabled(false);
    // The menu action is looked up by object name and disabled if present, so copying cannot be
    // started from the menu either.
    if (QAction *copy = findChild<QAction *>(QStringLiteral("Koopia1")))
        copy->setEnabled(false);
    buildRecord();
    buildClients();
    addEditedSource(m_module->dsKysitlusKysimus());
    addEditedSource(m_module->dsKysitlusKlient());
    // Each of these own commands runs the same handler as the matching button on the client tab.
    addOwnCommand("LisaKlient", "L&isamine klientide nimekirjast", "", "", [this] { AddFromClientList(); });
    addOwnCommand("NaitaKlienti", "Näita klienti", "", "", [this] { ShowClient(); });
}

TfKysitlused::~TfKysitlused()
{
    // The grids let go of the datasets while these still live: the window's own destruction
    // would otherwise have them measure their columns over datasets already gone.
    hide();
    // m_module is null when the context had no data, so there is nothing to close.
    if (m_module)
        m_module->CloseSurveys();
}

void TfKysitlused::buildRecord()
{
    QWidget *panel = Panel2();
    auto *layout = new QVBoxLayout(panel);
    auto *grid = new QGridLayout();
    layout->addLayout(grid);
    // Builds one labelled field: a TDBEdit bound to the given field of DataSource1 goes in column
    // 1 of the given row, with its buddy label in column 0. A maxLength of 0 leaves the edit's own
    // default length.
    auto edit = [&](const char *field, const char *name, const char *caption, int row, int maxLength) {
        auto *e = new TDBEdit(panel);
        e->setObjectName(QString::fromLatin1(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        e->bind(DataSource1(), QString::fromLatin1(field), ui());
        auto *l = new QLabel(tr8(caption), panel);
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    edit("KYSITLUSID", "edKysitlusID", "KüsitlusID", 0, 0)->setReadOnly(true);
    edit("KYSITLUSNIMI", "edKysitluseNimi", "KüsitluseNimi", 1, 60);
    edit("KYSITLUSKOMMENT", "edKommentaarid", "Kommentaarid", 2, 200);

    auto *title = new QLabel(tr8("Küsimused:"), panel);
    layout->addWidget(title);
    m_questionsGrid = new TDBGrid(panel);
    m_questionsGrid->setObjectName(QStringLiteral("KysimusedDBGrid"));
    m_questionsGrid->setDataSource(m_module->dsKysitlusKysimus());
    // Question cells are never typed into. The button on the KYSIMUSID cell, which runs
    // ReplaceQuestion, is the way to change a row's question.
    m_questionsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_questionsGrid->setButtonFields({QStringLiteral("KYSIMUSID")});
    m_questionsGrid->onError = [this](const std::exception &e) { reportError(e); };
    connect(m_questionsGrid, &TDBGrid::cellButtonClicked, this,
            [this](const QString &) { runCommand([this] { ReplaceQuestion(); }); });
    title->setBuddy(m_questionsGrid);
    layout->addWidget(m_questionsGrid, 1);
    m_questionsNavigator = new THDBNavigator(panel);
    m_questionsNavigator->setObjectName(QStringLiteral("HDBNavigator1"));
    m_questionsNavigator->bind(m_module->dsKysitlusKysimus(), ui());
    m_questionsNavigator->setVisibleButtons({THDBNavigator::Insert, THDBNavigator::Delete});
    m_questionsNavigator->setButtonCaptions(navigatorCaptions("Lisa küsimus", "Kustuta küsimus"));
    m_questionsNavigator->setConfirmDelete(true);
    // Adding a question is choosing one; the navigator's own insert never runs.
    m_questionsNavigator->BeforeClickAction = [this](THDBNavigator &, int b, bool &proceed) {
        if (b == THDBNavigator::Insert) {
            proceed = false;
            runCommand([this] { AddQuestion(); });
        }
    };
    layout->addWidget(m_questionsNavigator);
}

void TfKysitlused::buildClients()
{
    auto *page = new QWidget();
    page->setObjectName(QStringLiteral("tsMaaratudKliendid"));
    APageControl1()->addTab(page, tr8("Määratud kliendid"));
    auto *layout = new QVBoxLayout(page);
    auto *top = new QHBoxLayout();
    // The survey's id and name are repeated read-only so the client tab shows which survey it
    // belongs to. The names end in 2 to stay distinct from the record panel's edits.
    for (auto [field, name, caption] :
         {std::tuple<const char *, const char *, const char *>{"KYSITLUSID", "edKysitlusID2", "KüsitlusID"},
          {"KYSITLUSNIMI", "edKysitluseNimi2", "KüsitluseNimi"}}) {
        auto *e = new TDBEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(DataSource1(), QString::fromLatin1(field), ui());
        e->setReadOnly(true);
        auto *l = new QLabel(tr8(caption), page);
        l->setBuddy(e);
        top->addWidget(l);
        top->addWidget(e);
    }
    layout->addLayout(top);

    m_clientsGrid = new TDBGrid(page);
    m_clientsGrid->setObjectName(QStringLiteral("KliendidDBGrid"));
    m_clientsGrid->setDataSource(m_module->dsKysitlusKlient());
    m_clientsGrid->onError = [this](const std::exception &e) { reportError(e); };
    SetGridColumnOrder(m_clientsGrid, {QStringLiteral("KLIKOOD"), QStringLiteral("KLINIMI"),
                                       QStringLiteral("KPLANKUUP"), QStringLiteral("KYSITLUSTEHTUD")});
    // Mouse events land on the viewport rather than on the grid widget itself, so that is where
    // the filter goes.
    m_clientsGrid->viewport()->installEventFilter(this);
    layout->addWidget(m_clientsGrid, 1);

    auto *buttons = new QHBoxLayout();
    m_clientsNavigator = new THDBNavigator(page);
    m_clientsNavigator->setObjectName(QStringLiteral("HDBNavigator2"));
    m_clientsNavigator->bind(m_module->dsKysitlusKlient(), ui());
    m_clientsNavigator->setVisibleButtons({THDBNavigator::Insert, THDBNavigator::Delete});
    m_clientsNavigator->setButtonCaptions(navigatorCaptions("Lis&a rida", "Kustuta ri&da"));
    m_clientsNavigator->setConfirmDelete(true);
    m_clientsNavigator->BeforeClickAction = [this](THDBNavigator &, int b, bool &proceed) {
        if (b == THDBNavigator::Insert) {
            proceed = false;
            runCommand([this] { AddOneClient(); });
        }
    };
    buttons->addWidget(m_clientsNavigator);
    auto *fromList = new QPushButton(tr8("L&isamine klientide nimekirjast"), page);
    fromList->setObjectName(QStringLiteral("bLisaKliendid"));
    connect(fromList, &QPushButton::clicked, this, [this] { runCommand([this] { AddFromClientList(); }); });
    buttons->addWidget(fromList);
    auto *show = new QPushButton(tr8("Näita klienti"), page);
    show->setObjectName(QStringLiteral("bNaitaKlienti"));
    show->setToolTip(tr8("Real oleva kliendi andmete juurde minek"));
    connect(show, &QPushButton::clicked, this, [this] { runCommand([this] { ShowClient(); }); });
    buttons->addWidget(show);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

bool TfKysitlused::eventFilter(QObject *watched, QEvent *event)
{
    // The double-click is consumed by returning true, so the grid does not also handle it; every
    // other event goes to the base class.
    if (m_clientsGrid && watched == m_clientsGrid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        runCommand([this] { ShowClient(); });
        return true;
    }
    return TfLk2Vorm01::eventFilter(watched, event);
}

// Opens the question lookup set on first use. The result is false when there is no ui or lookup
// set, when the selection is cancelled, or when it yields an empty key; otherwise key holds the
// chosen KysimusID.
bool TfKysitlused::pickQuestion(const QString &caption, QString &key)
{
    data::DataSet *questions = m_module->taKysimusedL();
    if (!ui() || !questions)
        return false;
    if (!questions->isActive())
        questions->open();
    data::RecordChoice choice;
    choice.caption = caption;
    choice.dataSet = questions;
    choice.keyField = QStringLiteral("KysimusID");
    return ui()->selectRecord(choice, key) && !key.isEmpty();
}

void TfKysitlused::AddQuestion()
{
    QString key;
    if (!pickQuestion(tr8("Küsimuse valik"), key))
        return;
    // The key arrives as text from the selection and is converted to the integer question id the
    // module expects.
    m_module->AddQuestionToSurvey(key.toInt());
}

void TfKysitlused::ReplaceQuestion()
{
    data::DataSet *row = m_module->taKysitlusKysimus();
    // With a closed or empty set there is no row whose question could be replaced.
    if (!row->isActive() || row->isEmpty())
        return;
    QString key;
    if (!pickQuestion(QString::fromUtf8("Küsimuse valik"), key))
        return;
    // Id and name are written in a single edit and post. The name is copied from the lookup set's
    // current record, not looked up by the key.
    row->edit();
    row->field(QStringLiteral("KYSIMUSID")).setValue(key.toInt());
    row->field(QStringLiteral("KYSIMUSNIMI"))
        .setValue(m_module->taKysimusedL()->field(QStringLiteral("KYSIMUS")).value());
    row->post();
}

void TfKysitlused::AddOneClient()
{
    // Clients are chosen from the context's taKliendidL set, which is opened here if needed.
    data::DataSet *clients = context().data->dataSet(QStringLiteral("taKliendidL"));
    if (!clients || !ui())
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
    offers::AddClientsRequest request;
    request.choice = offers::AddChoice::Given;
    request.clientCode = key.toInt();
    // A negative result from the module means nothing was added. On any other result the client
    // grid's cursor moves to the row for the chosen code.
    if (m_module->AddClientsToSurvey(request, {}) >= 0)
        m_module->taKysitlusKlient()->locate(QStringLiteral("KLIKOOD"), key.toInt());
}

void TfKysitlused::AddFromClientList()
{
    data::MainServices *main = context().data->mainServices();
    // The dialog receives the four add* members, and after it is accepted they are read to build
    // the request, so the choices carry over to the next use while the window lives.
    TdlgLisaKlientPakkumisele dialog(addChoice, addActiveOnly, addEmailOnly, addMassOffersOnly, this);
    dialog.setWindowTitle(tr8("Klientide lisamine küsitlusele"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Without main services, an empty default ClientListState is passed to the module.
    const data::ClientListState list = main ? main->ClientList() : data::ClientListState();
    offers::AddClientsRequest request;
    request.choice = static_cast<offers::AddChoice>(addChoice);
    request.activeOnly = addActiveOnly;
    request.emailOnly = addEmailOnly;
    request.massOffersOnly = addMassOffersOnly;
    const int added = m_module->AddClientsToSurvey(request, list);
    // Only with the Current choice and an open client list does the cursor move, to that list's
    // current client; with other choices it stays where the module left it.
    if (added >= 0 && request.choice == offers::AddChoice::Current && list.open)
        m_module->taKysitlusKlient()->locate(QStringLiteral("KLIKOOD"), list.currentClient);
}

void TfKysitlused::ShowClient()
{
    data::DataSet *clients = m_module->taKysitlusKlient();
    // Nothing happens on a closed or empty client set, or, further down, for a code of 0 or below.
    if (!clients->isActive() || clients->isEmpty())
        return;
    const int code = data::IntOf(*clients, "KLIKOOD");
    if (code <= 0)
        return;
    // The card is opened only when main services exist; the second argument is always 0 here.
    if (data::MainServices *main = context().data->mainServices())
        main->OpenClientCard(code, 0);
}
