/*
 * Shows a read-only list over the module's taKontaktid dataset, narrowed by a panel of eight
 * criteria. The constructor builds the panel controls and lays them out in a two-row grid. It adds
 * date-range menu items and the window's own commands. When the dataset exists, it binds each
 * lookup to its list dataset and sets the column captions, the hidden key columns and the column
 * order. The panel is filled from the filter already on the dataset before setDataSet binds the
 * grid. ApplyFilter reads the panel back into ContactFilterValues for ContactFilter::Apply; the
 * open and show-client commands hand the current row to ContactListCommands.
 */
#include "TfKontaktidKoond.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "DateFilterEdit.h"
#include "contacts/ContactListCommands.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"
#include "reference/GridColumnOrder.h"
#include "ui/TDBGrid.h"
#include "ui/TDynFilterComboBox.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TEditBtn.h"

using contacts::ContactFilter;
using contacts::ContactFilterValues;
using contacts::ContactListCommands;

namespace {

// Field name and caption text for each shown column; the caption is passed to Translate as UTF-8.
// The array's order is also the grid's column order, through the order list built in the
// constructor.
const std::pair<const char *, const char *> Columns[] = {
    {"KONTAKTID", "ID"},
    {"AGENTNIMI", "Agent"},
    {"KLIKOOD", "KliendiKood"},
    {"KLIENDINIMI", "KliendiNimi"},
    {"KONTAKTKUUP", "Kuupäev"},
    {"KONTAKTKELL", "Kell"},
    {"KONTAKTKUUPKUNI", "Kuupäev_kuni"},
    {"KONTAKTKELLKUNI", "Kuni"},
    {"KONTAKTLIIKNIMI", "KontaktiLiik"},
    {"KONTAKTTOIMUS", "Kontakt toimus"},
    {"KONTAKTTEEMA", "Teema"},
    {"KONTAKTKOMMENT", "Kommentaarid"},
    {"KONTAKTIDGRUPP", "PakkumiseID"},
    {"KONTAKTISIKNIMI", "KontaktIsik"},
    {"PROJNIMI", "Projekt"},
    {"REGAGENTNIMI", "Registreerija"},
    {"KONTAKTYHIKUID", "PlaanÜhikuid"},
    {"TOOTEGRNIMI", "TooteGrupp"},
    {"TOOTENIMI", "Toode"},
};
// The codes behind the names; the client's name shows with its legal form in "KliendiNimi".
const char *const HiddenColumns[] = {"AGENTKOOD", "KONTAKTLIIK", "KLIKISIKKOOD", "PROJID",   "REGAGENTKOOD",
                                     "TOOTEGRID", "TOOTEID",     "KLINIMI",      "KLIOMVORM"};

// A filter lookup with its object name and a minimum width of 12 characters; its list is given
// later in the constructor, only when the module has the contacts dataset.
TDynFilterDBCombo *lookUp(const char *name, QWidget *parent)
{
    auto *c = new TDynFilterDBCombo(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumContentsLength(12);
    return c;
}

// The "..." button beside a lookup; its click is connected in the constructor.
QToolButton *dots(const char *name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    return b;
}

} // namespace

TfKontaktidKoond::TfKontaktidKoond(const WindowContext &context, QWidget *parent)
    : TfDataListForm1(context, parent)
{
    setObjectName(QStringLiteral("fKontaktidKoond"));
    setWindowTitle(Translate(QStringLiteral("Toimunud kontaktid")));
    data::TData1 *module = context.data;
    QWidget *panel = panFilter();
    // The controls are made before the dataset check, so the panel exists even when the list has
    // no data to bind.
    m_agent = lookUp("dfdbcAgentKood", panel);
    m_client = lookUp("dfdbcKliKood", panel);
    m_selectClient = dots("bSelClient", panel);
    m_person = lookUp("dfdbcKliKIsikKood", panel);
    m_selectPerson = dots("bSelKontaktIsik", panel);
    m_type = lookUp("dfdbcKontaktLiik", panel);
    m_project = lookUp("dfdbcProjekt", panel);
    m_regAgent = lookUp("dfdbcRegAgentKood", panel);
    m_performed = new TDynFilterComboBox(panel);
    m_performed->setObjectName(QStringLiteral("dbcbKontaktToimus"));
    m_performed->setItemsAndValues({Translate(QStringLiteral("Jah")), Translate(QStringLiteral("Ei"))},
                                   {QStringLiteral("Y"), QStringLiteral("N")});
    // Index -1 leaves the performed criterion empty at first, with values Y and N behind the two
    // items.
    m_performed->setCurrentIndex(-1);
    m_from = DateFilterEdit::create(QStringLiteral("dfeKontaktKuupA"), panel, module);
    m_to = DateFilterEdit::create(QStringLiteral("dfeKontaktKuupL"), panel, module);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    // The grid goes in before the filter layout's last item, so that item stays at the end.
    filterLayout()->insertLayout(filterLayout()->count() - 1, grid, 1);
    auto *dash = new QLabel(QStringLiteral("-"), panel);
    // Columns step by two: four criteria on row 0 and four on row 1, the date range taking both
    // date edits and the dash.
    addFilterControls({m_agent}, grid, 0, 0, Translate(QStringLiteral("Agent:")));
    addFilterControls({m_client, m_selectClient}, grid, 0, 2, Translate(QStringLiteral("Klient:")));
    addFilterControls({m_person, m_selectPerson}, grid, 0, 4, Translate(QStringLiteral("Kontaktisik:")));
    addFilterControls({m_type}, grid, 0, 6, Translate(QStringLiteral("Kontaktiliik:")));
    addFilterControls({m_project}, grid, 1, 0, Translate(QStringLiteral("Projekt:")));
    addFilterControls({m_regAgent}, grid, 1, 2, Translate(QStringLiteral("Registreerija:")));
    addFilterControls({m_performed}, grid, 1, 4, Translate(QStringLiteral("Kontakt toimus:")));
    addFilterControls({m_from, dash, m_to}, grid, 1, 6, Translate(QStringLiteral("Kuupäev:")));
    // The dash is a label, not a criterion: this window's event filter is removed from it, and its
    // context menu policy is set back to the default.
    dash->removeEventFilter(this);
    dash->setContextMenuPolicy(Qt::DefaultContextMenu);

    // This list looks back: the date-range menu offers the past periods too.
    popKuupValik()->addSeparator();
    addDateRangeItem(QStringLiteral("Eile1"), Translate(QStringLiteral("Eile")), -1);
    addDateRangeItem(QStringLiteral("Eelminendal1"), Translate(QStringLiteral("Eelmine nädal")), -7);
    addDateRangeItem(QStringLiteral("Eelminekuu1"), Translate(QStringLiteral("Eelmine kuu")), -31);
    addDateRangeItem(QStringLiteral("Eelmineaasta1"), Translate(QStringLiteral("Eelmine aasta")), -356);

    addOwnCommand("Avakontakt1", "Ava kontakt", "Alt+A", "bAvaKontakt", [this] { OpenContact(); });
    addOwnCommand("Naitaklienti1", "Näita klienti", "Alt+E", "bShowClient", [this] { ShowClient(); });
    // A double-click opens the contact through runCommand, like the command itself.
    connect(DBGrid1(), &QAbstractItemView::doubleClicked, this, [this] { runCommand([this] { OpenContact(); }); });
    connect(m_selectClient, &QToolButton::clicked, this, [this] { runCommand([this] { SelectClient(); }); });
    connect(m_selectPerson, &QToolButton::clicked, this, [this] { runCommand([this] { SelectPerson(); }); });

    data::DataSet *contactsSet = module ? module->taKontaktid() : nullptr;
    // Without the module or taKontaktid, nothing is bound, and the window keeps an empty panel and
    // grid.
    if (!contactsSet)
        return;
    // The agent and the registering agent both choose from taAgendidL, by AGENTKOOD with
    // AGKOGUNIMI shown.
    m_agent->setList(module->dataSet(QStringLiteral("taAgendidL")), QStringLiteral("AGENTKOOD"),
                     QStringLiteral("AGKOGUNIMI"));
    m_client->setList(module->dataSet(QStringLiteral("taKliendidL")), QStringLiteral("KLIKOOD"),
                      QStringLiteral("KLINIMI"));
    m_person->setList(module->dataSet(QStringLiteral("taKliKontaktIsikudL")), QStringLiteral("KLIKISIKKOOD"),
                      QStringLiteral("KONTAKTISIKNIMI"));
    m_type->setList(module->dataSet(QStringLiteral("taKontaktiLiigidL")), QStringLiteral("KONTAKTLIIKKOOD"),
                    QStringLiteral("KONTAKTLIIKNIMI"));
    m_project->setList(module->dataSet(QStringLiteral("taProjektidL")), QStringLiteral("PROJID"),
                       QStringLiteral("PROJNIMI"));
    m_regAgent->setList(module->dataSet(QStringLiteral("taAgendidL")), QStringLiteral("AGENTKOOD"),
                        QStringLiteral("AGKOGUNIMI"));

    for (const auto &[field, caption] : Columns)
        contactsSet->defineField(QString::fromLatin1(field)).setDisplayLabel(Translate(QString::fromUtf8(caption)));
    for (const char *field : HiddenColumns)
        contactsSet->defineField(QString::fromLatin1(field)).setVisible(false);
    // Fields the program computes have no column size: as wide as a client's name or address.
    contactsSet->defineField(QStringLiteral("KLIENDINIMI")).setDisplayWidth(30);
    // Built from Columns and applied after setDataSet, so the grid has its columns when they are
    // ordered.
    QStringList order;
    for (const auto &[field, caption] : Columns)
        order << QString::fromLatin1(field);
    // Filtered before it is read: a million contacts are not read on the way to the agent's own.
    restorePanel(*contactsSet);
    setDataSet(contactsSet);
    SetGridColumnOrder(DBGrid1(), order);
    resize(1000, 520);
}

// Reads the dataset's current filter back into panel values and fills every control before
// ApplyFilter runs, because ApplyFilter reads the controls, not the stored filter.
void TfKontaktidKoond::restorePanel(data::DataSet &contactsSet)
{
    const ContactFilterValues v = ContactFilter::Restore(data::FilterFor(contactsSet));
    m_agent->setKeyValue(v.agentCode);
    m_client->setKeyValue(v.clientCode);
    m_person->setKeyValue(v.personCode);
    m_type->setKeyValue(v.typeCode);
    m_project->setKeyValue(v.projectId);
    m_regAgent->setKeyValue(v.regAgentCode);
    m_performed->setValue(v.performed);
    m_from->setText(v.dateFrom);
    m_to->setText(v.dateTo);
    runCommand([this] { ApplyFilter(); });
}

ContactFilterValues TfKontaktidKoond::panelValues() const
{
    ContactFilterValues v;
    // Each lookup gives both its key and its shown name. The dates are handed on as their text.
    m_agent->chosen(v.agentCode, v.agentName);
    m_client->chosen(v.clientCode, v.clientName);
    m_person->chosen(v.personCode, v.personName);
    m_type->chosen(v.typeCode, v.typeName);
    m_project->chosen(v.projectId, v.projectName);
    m_regAgent->chosen(v.regAgentCode, v.regAgentName);
    v.performed = m_performed->value();
    v.dateFrom = m_from->text();
    v.dateTo = m_to->text();
    return v;
}

QString TfKontaktidKoond::ApplyFilter()
{
    // With no dataset bound, nothing is applied and the where text is empty; otherwise the where
    // text of the filter ContactFilter::Apply set.
    return dataSet() ? ContactFilter::Apply(*dataSet(), panelValues()).where : QString();
}

void TfKontaktidKoond::SetDateRange(const QDate &from, const QDate &to)
{
    // Both date edits are set; applying them is left to the caller.
    DateFilterEdit::setDate(m_from, from);
    DateFilterEdit::setDate(m_to, to);
}

void TfKontaktidKoond::OpenContact()
{
    // Acts on the bound dataset's current row; nothing happens without a dataset or a data module.
    if (dataSet() && context().data)
        ContactListCommands::OpenContact(*context().data, *dataSet(), ui());
}

void TfKontaktidKoond::ShowClient()
{
    if (dataSet() && context().data)
        ContactListCommands::ShowClient(*context().data, *dataSet());
}

void TfKontaktidKoond::SelectClient()
{
    // The client lookup's selection list; the person's works the same way below.
    m_client->chooseFromList(ui(), Translate(QStringLiteral("Kliendi valik")));
}

void TfKontaktidKoond::SelectPerson()
{
    m_person->chooseFromList(ui(), Translate(QStringLiteral("Kontaktisiku valik")));
}
