/*
 * Builds the window over the external register's data module: a filter panel of two delayed text
 * edits and two lookup combos in a grid, the company list of the base form, and a fixed-height row
 * of telephone, fax and activity grids beside the notes and two copy options. Every filter change
 * goes through runCommand into UpdateFilter, and ApplyFilter or ApplyWithoutFilter hand the
 * panel's values or an empty Filter to the module. The constructor puts the module's kept filter
 * back into the panel and applies it before giving the companies to the base, so the register is
 * read once. The destructor unhooks grids and sources from the module's datasets. The add command
 * gathers CopyOptions from the detail panel for CopyToClients.
 */
#include "TfExtPhoneBK1.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QVBoxLayout>

#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/Translate.h"
#include "ui/TDBGrid.h"
#include "ui/TDBMemo.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TDynFilterEdit.h"

using extdb::TdmExtPBk1;

namespace {

// Literals here hold non-ASCII letters, so they are read as UTF-8 before being passed to
// Translate.
QString Tr(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

// Widths in characters for the company list: the register's columns are far wider than what they hold,
// and a person wants to see a company on one screen.
const std::pair<const char *, int> CompanyWidths[] = {
    {"NIMI", 32},         {"REGNR", 10},          {"AADRESS", 26},  {"POSTIINDEKS", 6},
    {"ETTVORMLYH", 5},    {"PIIRKONNANIMIL", 14}, {"JUHINIMI", 20}, {"JUHILIIGINIMI", 14},
    {"ETTVORMINIMI", 30}, {"EMAIL", 22},          {"KM", 3},        {"KMKOOD", 15},
};

// A small grid of the detail panel under its caption.
QWidget *captioned(const QString &caption, QWidget *control, QWidget *parent)
{
    // The label is the control's buddy, so its mnemonic moves focus to the grid; the control gets
    // stretch 1 and takes all the height the label leaves.
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *label = new QLabel(caption, box);
    label->setBuddy(control);
    layout->addWidget(label);
    layout->addWidget(control, 1);
    return box;
}

// Whole rows are selected, the last column fills the leftover width, and the row height is the
// font's height plus 4 pixels.
TDBGrid *detailGrid(const QString &name, data::DataSource *source, QWidget *parent)
{
    auto *g = new TDBGrid(parent);
    g->setObjectName(name);
    g->setDataSource(source);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 4);
    return g;
}

} // namespace

// The three sources are children of the window and are made before any widget, so buildDetails can
// hand them straight to the grids.
TfExtPhoneBK1::TfExtPhoneBK1(const WindowContext &context, TdmExtPBk1 &module, QWidget *parent)
    : TfDataListForm1(context, parent)
    , m_module(module)
    , m_phoneSource(new data::DataSource(module.qTelefonid(), this))
    , m_faxSource(new data::DataSource(module.taFaks(), this))
    , m_activitySource(new data::DataSource(module.taTegAlad(), this))
{
    setObjectName(QStringLiteral("fExtPhoneBK1"));
    setWindowTitle(TdmExtPBk1::Caption());
    QWidget *panel = panFilter();
    m_name = new TDynFilterEdit(panel);
    m_name->setObjectName(QStringLiteral("dfeFirmaNimi"));
    m_address = new TDynFilterEdit(panel);
    m_address->setObjectName(QStringLiteral("dfeFirmaAadress"));
    m_legalForm = new TDynFilterDBCombo(panel);
    m_legalForm->setObjectName(QStringLiteral("dfdbcEttVorm"));
    m_region = new TDynFilterDBCombo(panel);
    m_region->setObjectName(QStringLiteral("dfdbcPiirkond"));
    // The register is large: the list is read again only once typing stops.
    for (TDynFilterEdit *e : {m_name, m_address}) {
        // 500 ms after the last keystroke before OnFilterChange asks for the list again.
        e->setUpdateDelay(500);
        e->setMinimumWidth(160);
    }
    m_legalForm->setMinimumContentsLength(8);
    m_region->setMinimumContentsLength(14);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    // Inserted before the last item of the filter layout, so whatever the base placed last stays
    // at the end.
    filterLayout()->insertLayout(filterLayout()->count() - 1, grid, 1);
    // Each call is given a row and a start column of 0 or 2; the stretch set below goes only to
    // columns 1 and 3.
    addFilterControls({m_name}, grid, 0, 0, Tr("Firma nimi:"));
    addFilterControls({m_address}, grid, 0, 2, Tr("Aadress:"));
    addFilterControls({m_legalForm}, grid, 1, 0, Tr("EttevõtlusVorm:"));
    addFilterControls({m_region}, grid, 1, 2, Tr("Piirkond:"));
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // When the module has no lookup dataset the combo is left without a list.
    if (module.taEttVormid())
        m_legalForm->setList(module.taEttVormid(), QStringLiteral("ETTVORM_ID"), QStringLiteral("LYHEND"));
    if (module.taPiirkonnad())
        m_region->setList(module.taPiirkonnad(), QStringLiteral("PIIRKOND_ID"), QStringLiteral("PIIRKONNANIMI"));
    for (TDynFilterEdit *e : {m_name, m_address})
        connect(e, &TDynFilterEdit::OnFilterChange, this, [this] { runCommand([this] { UpdateFilter(); }); });
    for (TDynFilterDBCombo *c : {m_legalForm, m_region})
        connect(c, &TDynFilterDBCombo::OnFilterChange, this, [this] { runCommand([this] { UpdateFilter(); }); });

    mainLayout()->addWidget(buildDetails());
    addOwnCommand("Lisaklienditabelisse1", "Lis&a klienditabelisse", "Alt+A", "bLisaKlientidesse",
                  [this] { AddToClients(); });

    // Without a companies dataset the window stays built but gets no column widths, no restored
    // filter and no dataset.
    data::DataSet *companies = module.taRegBaas();
    if (!companies)
        return;
    // Widths are matched by field name; a name the dataset lacks is skipped.
    for (const auto &[field, width] : CompanyWidths)
        if (data::Field *f = companies->findField(QString::fromLatin1(field)))
            f->setDisplayWidth(width);
    // The panel's filter goes on before the list is shown, so the register is not read twice.
    restorePanel();
    setDataSet(companies);
    resize(1000, 640);
}

TfExtPhoneBK1::~TfExtPhoneBK1()
{
    // The register's datasets belong to its data module: the grids and links let go of them here,
    // before the base's child widgets are taken apart.
    for (TDBGrid *g : {m_phones, m_faxes, m_activities, DBGrid1()})
        if (g)
            g->setDataSource(nullptr);
    if (m_notes)
        m_notes->link().setDataSource(nullptr);
    // DataSource1 is the base form's source of the company list; clearing each source's dataset
    // unhooks it from the module's data.
    for (data::DataSource *s : {m_phoneSource, m_faxSource, m_activitySource, DataSource1()})
        s->setDataSet(nullptr);
}

QWidget *TfExtPhoneBK1::buildDetails()
{
    auto *details = new QWidget(this);
    details->setObjectName(QStringLiteral("panDetails"));
    auto *row = new QHBoxLayout(details);
    row->setContentsMargins(2, 2, 2, 2);

    // Relative widths 3:2:3:4 are set when the four columns are added below.
    m_phones = detailGrid(QStringLiteral("dbgTelefonid"), m_phoneSource, details);
    // The grid lets any number of rows be selected; copyOptions passes on every selected row.
    m_phones->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_phones->setToolTip(Tr("Valik: kuni 2"));
    m_faxes = detailGrid(QStringLiteral("dbgFaksid"), m_faxSource, details);
    m_faxes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_faxes->setToolTip(Tr("Valik: 1"));
    m_activities = detailGrid(QStringLiteral("dbgTegAlad"), m_activitySource, details);
    m_activities->setSelectionMode(QAbstractItemView::SingleSelection);

    m_addManager = new QCheckBox(Tr("Lisa firmajuht kontaktisikuna"), details);
    m_addManager->setObjectName(QStringLiteral("cbLisaJuht"));
    m_copyNotes = new QCheckBox(Tr("Märkused:"), details);
    m_copyNotes->setObjectName(QStringLiteral("cbMarkused"));
    m_copyNotes->setToolTip(Tr("Märkused kliendi kommentaariks"));
    m_notes = new TDBMemo(details);
    m_notes->setObjectName(QStringLiteral("dbmMarkus"));
    m_notes->setReadOnly(true);
    // Bound to the company list's source, so the read-only memo follows the current company's
    // MARKUS value.
    m_notes->bind(DataSource1(), QStringLiteral("MARKUS"), ui());

    auto *notes = new QWidget(details);
    auto *notesLayout = new QVBoxLayout(notes);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->setSpacing(2);
    notesLayout->addWidget(m_addManager);
    notesLayout->addWidget(m_copyNotes);
    notesLayout->addWidget(m_notes, 1);

    row->addWidget(captioned(Tr("Telefon(id):"), m_phones, details), 3);
    row->addWidget(captioned(Tr("Faks(id):"), m_faxes, details), 2);
    row->addWidget(captioned(Tr("Tegevusala(d):"), m_activities, details), 3);
    row->addWidget(notes, 4);
    details->setFixedHeight(170);
    return details;
}

// The inverse of panelValues: a stored id of 0 becomes an empty key, e.g. legalForm 3 gives "3"
// and 0 gives "", so the combo shows no choice.
void TfExtPhoneBK1::restorePanel()
{
    const TdmExtPBk1::Filter f = m_module.CurrentFilter();
    m_name->setText(f.name);
    m_address->setText(f.address);
    m_legalForm->setKeyValue(f.legalForm > 0 ? QString::number(f.legalForm) : QString());
    m_region->setKeyValue(f.region > 0 ? QString::number(f.region) : QString());
    // Applied once here, through runCommand like every other filter change, before the constructor
    // calls setDataSet.
    runCommand([this] { m_module.ApplyFilter(panelValues()); });
}

TdmExtPBk1::Filter TfExtPhoneBK1::panelValues() const
{
    TdmExtPBk1::Filter f;
    f.name = m_name->text();
    f.address = m_address->text();
    // An empty or non-numeric key makes toInt return 0, which the module receives as no filter on
    // that column.
    f.legalForm = m_legalForm->keyValue().toInt();
    f.region = m_region->keyValue().toInt();
    return f;
}

QString TfExtPhoneBK1::ApplyFilter()
{
    // The module's bool result is not used; the empty string is what the base receives.
    m_module.ApplyFilter(panelValues());
    return QString();
}

void TfExtPhoneBK1::ApplyWithoutFilter()
{
    // A default Filter has empty texts and ids of 0, which clears all four conditions at once.
    m_module.ApplyFilter({});
}

TdmExtPBk1::CopyOptions TfExtPhoneBK1::copyOptions() const
{
    TdmExtPBk1::CopyOptions o;
    // selectedIndexes gives one index per selected cell, so each row appears once per column: rows
    // 4 and 1 of a three-column grid give six indexes, reduced and sorted to {1, 4}.
    if (const QItemSelectionModel *selection = m_phones->selectionModel()) {
        for (const QModelIndex &index : selection->selectedIndexes())
            if (!o.selectedPhones.contains(index.row()))
                o.selectedPhones << index.row();
        std::sort(o.selectedPhones.begin(), o.selectedPhones.end());
    }
    data::DataSet *faxes = m_module.taFaks();
    // faxRow stays -1 when the fax dataset is missing, inactive or empty.
    if (faxes && faxes->isActive() && !faxes->isEmpty())
        o.faxRow = faxes->currentRow();
    o.addManager = m_addManager->isChecked();
    o.copyNotes = m_copyNotes->isChecked();
    return o;
}

void TfExtPhoneBK1::AddToClients()
{
    // The returned client code is not used here.
    m_module.CopyToClients(copyOptions());
}
