/*
 * A list window of client products, driven by a filter panel. panelValues reads the panel into
 * ClientProductFilterValues, and ApplyFilter hands those values to ClientProductFilter::Apply on
 * the "taKliToodeKoond" set. restorePanel does the reverse before the set is shown: it fills the
 * panel from the set's stored filter and applies it. The product and refinement pickers keep their
 * chosen id and group as properties on the edit itself. Those properties are written by setPicked
 * and reset when the text is cleared. A change of group clears the picks of another group, and
 * picking a row of another group moves the group combo.
 */
#include "TfKliTootedKoond.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "clients/ClientFilter.h"
#include "contacts/DateFilterEdit.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/MainServices.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"
#include "reference/GridColumnOrder.h"
#include "ui/TDBGrid.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TDynFilterEdit.h"
#include "ui/TEditBtn.h"

using reports::ClientProductFilter;
using reports::ClientProductFilterValues;

namespace {

// Each pair is a field name and its caption. The order here is also the grid's column order, set
// at the end of the constructor.
const std::pair<const char *, const char *> Columns[] = {
    {"TOOTEGRNIMI", "TooteGrupp"},
    {"TOOTEID", "TooteKood"},
    {"TOOTENIMI", "TooteNimi"},
    {"TOOTELISATIITEL", "Täpsustus"},
    {"TOOTELISANIMI", "..."},
    {"KLIKOOD", "KliKood"},
    {"KLIENDINIMI", "KliendiNimi"},
    {"KLITOODEALATESKUUP", "AlatesKuup"},
    {"KLITOODEKUNIKUUP", "KuniKuup"},
    {"KLITOODEKOGUS", "Kogus"},
    {"KLITOODEKOMMENT", "Kommentaarid"},
    {"TOOTEUUDISEDOK", "SoovibTooteUudiseid"},
};
// The keys behind the names; the client's name shows with its legal form in "KliendiNimi".
const char *const HiddenColumns[] = {"KLITOODEID", "TOOTEGRID", "TOOTELISAID", "KLIOMVORM", "KLINIMI"};

// These are the property names under which a picker keeps the id it chose and that choice's group.
const char *const PickedId = "pickedId";
const char *const PickedGroup = "pickedGroup";

// The edit is read-only, so a user cannot type a name that has no id behind it. Text comes only
// from setPicked or from clearing.
TEditBtn *picker(const char *name, const char *hint, QWidget *parent)
{
    auto *e = new TEditBtn(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setToolTip(Translate(QString::fromUtf8(hint)));
    e->setReadOnly(true);
    e->setMinimumWidth(110);
    // Clearing the text forgets the chosen record.
    QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString &text) {
        if (text.isEmpty()) {
            e->setProperty(PickedId, 0);
            e->setProperty(PickedGroup, QString());
        }
    });
    return e;
}

} // namespace

TfKliTootedKoond::TfKliTootedKoond(const WindowContext &context, QWidget *parent)
    : TfDataListForm1(context, parent)
{
    setObjectName(QStringLiteral("fKliTootedKoond"));
    setWindowTitle(Translate(QStringLiteral("Tooted klientidel koond")));
    data::TData1 *module = context.data;
    QWidget *panel = panFilter();
    m_agent = new TDynFilterDBCombo(panel);
    m_agent->setObjectName(QStringLiteral("dfdbcAgentKood"));
    m_client = new TDynFilterDBCombo(panel);
    m_client->setObjectName(QStringLiteral("dfdbcKliKood"));
    m_selectClient = new QToolButton(panel);
    m_selectClient->setObjectName(QStringLiteral("bSelClient"));
    m_selectClient->setText(QStringLiteral("..."));
    m_group = new TDynFilterDBCombo(panel);
    m_group->setObjectName(QStringLiteral("dfdbcTooteGrFilter"));
    m_group->setToolTip(Translate(QStringLiteral("Tootegrupi filter")));
    m_product = picker("edbTooteFilter", "Toote filter", panel);
    m_refinement = picker("edbTooteLisaFilter", "Toote täpsustuse filter", panel);
    m_from = DateFilterEdit::create(QStringLiteral("dfeKliToodeKuupA"), panel, module);
    m_to = DateFilterEdit::create(QStringLiteral("dfeKliToodeKuupL"), panel, module);
    m_quantityOp = new QComboBox(panel);
    m_quantityOp->setObjectName(QStringLiteral("cbKogusVordlus"));
    m_quantityOp->addItems(ClientProductFilter::QuantityOperators());
    // The quantity comparison starts as "=", provided QuantityOperators lists it.
    m_quantityOp->setCurrentText(QStringLiteral("="));
    m_quantityOp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_quantity = new TDynFilterEdit(panel);
    m_quantity->setObjectName(QStringLiteral("dfeKogus"));
    m_quantity->setMinimumWidth(60);
    // The list needs one element type, so each combo is cast to its QComboBox base.
    for (QComboBox *c :
         {static_cast<QComboBox *>(m_agent), static_cast<QComboBox *>(m_client), static_cast<QComboBox *>(m_group)})
        c->setMinimumContentsLength(12);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    // The grid goes in before the filter layout's last item, which stays at the end. It takes
    // stretch 1.
    filterLayout()->insertLayout(filterLayout()->count() - 1, grid, 1);
    auto *dash = new QLabel(QStringLiteral("-"), panel);
    addFilterControls({m_agent}, grid, 0, 0, Translate(QStringLiteral("Agent:")));
    addFilterControls({m_client, m_selectClient}, grid, 0, 2, Translate(QStringLiteral("Klient:")));
    addFilterControls({m_from, dash, m_to}, grid, 0, 4, Translate(QStringLiteral("Kuupäev:")));
    addFilterControls({m_group, m_product, m_refinement}, grid, 1, 0, Translate(QStringLiteral("Toode:")), 3);
    addFilterControls({m_quantityOp, m_quantity}, grid, 1, 4, Translate(QStringLiteral("Kogus:")));
    // The dash is only a separator. It gets back the event handling and context menu that
    // addFilterControls changed on the controls it was given.
    dash->removeEventFilter(this);
    dash->setContextMenuPolicy(Qt::DefaultContextMenu);

    addOwnCommand("Naitaklienti1", "Näita klienti", "Alt+E", "bShowClient", [this] { ShowClient(); });
    addOwnCommand("Naitatoodet1", "Näita toodet", "Alt+T", "bShowProduct", [this] { ShowProduct(); });
    addOwnCommand("Nimekirjavaljatrukk1", "Nimekirja väljatrükk", "Alt+P", "bPrint", [this] { PrintList(); });

    // The "..." buttons run through runCommand, just as the window's commands do.
    connect(m_selectClient, &QToolButton::clicked, this, [this] { runCommand([this] { SelectClient(); }); });
    connect(m_product, &TEditBtn::OnBtnClick, this, [this] { runCommand([this] { SelectProduct(); }); });
    connect(m_refinement, &TEditBtn::OnBtnClick, this, [this] { runCommand([this] { SelectRefinement(); }); });
    // Another group leaves no product or refinement of the one before.
    connect(m_group, &TDynFilterDBCombo::OnFilterChange, this, [this] {
        for (TEditBtn *p : {m_product, m_refinement})
            if (p->property(PickedGroup).toString() != m_group->keyValue())
                p->clear();
    });

    // Without a module or the "taKliToodeKoond" set, the window keeps its empty panel and shows no
    // data.
    data::DataSet *products = module ? module->dataSet(QStringLiteral("taKliToodeKoond")) : nullptr;
    if (!products)
        return;
    m_agent->setList(module->dataSet(QStringLiteral("taAgendidL")), QStringLiteral("AGENTKOOD"),
                     QStringLiteral("AGKOGUNIMI"));
    m_client->setList(module->dataSet(QStringLiteral("taKliendidL")), QStringLiteral("KLIKOOD"),
                      QStringLiteral("KLINIMI"));
    m_group->setList(module->dataSet(QStringLiteral("taTooteGrupidL")), QStringLiteral("TOOTEGRID"),
                     QStringLiteral("TOOTEGRNIMI"));

    for (const auto &[field, caption] : Columns)
        products->defineField(QString::fromLatin1(field)).setDisplayLabel(Translate(QString::fromUtf8(caption)));
    for (const char *field : HiddenColumns)
        products->defineField(QString::fromLatin1(field)).setVisible(false);
    // Fields the program computes have no column size: as wide as a client's name.
    products->defineField(QStringLiteral("KLIENDINIMI")).setDisplayWidth(30);
    // The grid shows a comment's first line; the printed list and the export take it whole.
    products->defineField(QStringLiteral("KLITOODEKOMMENT")).onGetText = [](const data::Field &f, bool forDisplay) {
        QString text = f.asString();
        if (forDisplay) {
            text = text.section(QLatin1Char('\n'), 0, 0);
            text.remove(QLatin1Char('\r'));
        }
        return text;
    };
    QStringList order;
    for (const auto &[field, caption] : Columns)
        order << QString::fromLatin1(field);
    // Filtered before it is read: the rows of every client are not read on the way to a few.
    restorePanel(*products);
    setDataSet(products);
    SetGridColumnOrder(DBGrid1(), order);
    resize(1000, 520);
}

void TfKliTootedKoond::restorePanel(data::DataSet &products)
{
    // The group is restored before the pickers. Each pick gets the stored group, so a later group
    // change compares against the right value.
    const ClientProductFilterValues v = ClientProductFilter::Restore(data::FilterFor(products));
    m_agent->setKeyValue(v.agentCode);
    m_client->setKeyValue(v.clientCode);
    m_group->setKeyValue(v.groupId);
    setPicked(m_product, v.productId.toInt(), v.productName, v.groupId);
    setPicked(m_refinement, v.refinementId.toInt(), v.refinementName, v.groupId);
    m_from->setText(v.dateFrom);
    m_to->setText(v.dateTo);
    m_quantityOp->setCurrentText(v.quantityOperator);
    m_quantity->setText(v.quantity);
    // One application of the restored filter, run as a command.
    runCommand([this] { ApplyFilter(); });
}

ClientProductFilterValues TfKliTootedKoond::panelValues() const
{
    ClientProductFilterValues v;
    m_agent->chosen(v.agentCode, v.agentName);
    m_client->chosen(v.clientCode, v.clientName);
    m_group->chosen(v.groupId, v.groupName);
    // Only a pick with an id above 0 enters the filter. Its name is the edit's current text.
    if (const int id = pickedId(m_product); id > 0)
        v.productId = QString::number(id), v.productName = m_product->text();
    if (const int id = pickedId(m_refinement); id > 0)
        v.refinementId = QString::number(id), v.refinementName = m_refinement->text();
    v.dateFrom = m_from->text();
    v.dateTo = m_to->text();
    v.quantityOperator = m_quantityOp->currentText();
    v.quantity = m_quantity->text();
    return v;
}

QString TfKliTootedKoond::ApplyFilter()
{
    // Apply's WHERE text is returned. It is empty when the window has no data set.
    return dataSet() ? ClientProductFilter::Apply(*dataSet(), panelValues()).where : QString();
}

QString TfKliTootedKoond::FilterDescription()
{
    return ClientProductFilter::Description(panelValues());
}

void TfKliTootedKoond::SetDateRange(const QDate &from, const QDate &to)
{
    DateFilterEdit::setDate(m_from, from);
    DateFilterEdit::setDate(m_to, to);
}

// Returns 0 when there is no set, the set is closed or it has no rows.
int TfKliTootedKoond::currentKey(const char *field) const
{
    data::DataSet *ds = dataSet();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return 0;
    return data::IntOf(*ds, field);
}

void TfKliTootedKoond::ShowClient()
{
    data::MainServices *main = context().data ? context().data->mainServices() : nullptr;
    // A key of 0 means there is no row to show, and nothing opens.
    if (const int client = currentKey("KLIKOOD"); main && client > 0)
        main->OpenClientCard(client, 0);
}

void TfKliTootedKoond::ShowProduct()
{
    data::MainServices *main = context().data ? context().data->mainServices() : nullptr;
    if (const int product = currentKey("TOOTEID"); main && product > 0)
        main->OpenProduct(product);
}

void TfKliTootedKoond::SelectClient()
{
    m_client->chooseFromList(ui(), Translate(QStringLiteral("Kliendi valik")));
}

void TfKliTootedKoond::SelectProduct()
{
    pickOfGroup(m_product, m_refinement, QStringLiteral("taTootedL"), QStringLiteral("TOOTEID"),
                QStringLiteral("TOOTENIMI"), Translate(QStringLiteral("Tooted")));
}

void TfKliTootedKoond::SelectRefinement()
{
    pickOfGroup(m_refinement, m_product, QStringLiteral("taTooteLisaL"), QStringLiteral("TOOTELISAID"),
                QStringLiteral("TOOTELISANIMI"), Translate(QStringLiteral("Toote täpsustused")));
}

void TfKliTootedKoond::pickOfGroup(TEditBtn *picker, TEditBtn *other, const QString &listName, const QString &keyField,
                                   const QString &nameField, const QString &caption)
{
    data::DataSet *list = context().data ? context().data->dataSet(listName) : nullptr;
    if (!list || !ui())
        return;
    if (!list->isActive())
        list->open();
    // An empty group shows the whole list. Group 5, for example, gives the condition "TOOTEGRID=5"
    // in filter mode.
    const QString group = clients::ClientFilter::KeyText(m_group->keyValue());
    data::RecordChoice choice;
    choice.caption = caption;
    choice.dataSet = list;
    choice.keyField = keyField;
    const int current = pickedId(picker);
    // The current pick, if there is one, is handed to the dialog as its starting row.
    choice.currentKey = current > 0 ? QString::number(current) : QString();
    choice.filterMode = !group.isEmpty();
    choice.baseCondition = group.isEmpty() ? QString() : QStringLiteral("TOOTEGRID=") + group;
    QString key;
    // A pick counts only if the dialog returns a key and locate finds that key in the list. If the
    // dialog is cancelled, locate is not called.
    const bool chosen = ui()->selectRecord(choice, key) && list->locate(keyField, key.toInt());
    QString chosenGroup;
    if (chosen) {
        // The group and name are read from the located row before the list's filter is reset
        // below.
        chosenGroup = list->field(QStringLiteral("TOOTEGRID")).asString();
        setPicked(picker, key.toInt(), list->field(nameField).asString(), chosenGroup);
    }
    // The look-up list is shared: it shows every row again for the next one who opens it.
    if (choice.filterMode)
        data::ApplyWhere(*list, QString());
    // setPicked has already stored the new group on the picker. So when the group combo follows,
    // OnFilterChange keeps this pick and clears only `other`, which this code also clears itself.
    if (chosen && chosenGroup != m_group->keyValue()) {
        other->clear();
        m_group->setKeyValue(chosenGroup);
    }
}

int TfKliTootedKoond::pickedId(const TEditBtn *picker)
{
    // Empty text means nothing is picked, even if an older id is still stored in the property.
    return picker->text().isEmpty() ? 0 : picker->property(PickedId).toInt();
}

void TfKliTootedKoond::setPicked(TEditBtn *picker, int id, const QString &text, const QString &group)
{
    // An id of 0 or below clears the text, the id and the group all together.
    picker->setText(id > 0 ? text : QString());
    picker->setProperty(PickedId, id > 0 ? id : 0);
    picker->setProperty(PickedGroup, id > 0 ? group : QString());
}
