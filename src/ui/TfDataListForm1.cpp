/*
 * The base for list windows: a grid and a navigator share one data source, and a filter panel sits
 * above the grid. The panel gets callbacks: the save question before filtering, ApplyFilter,
 * ApplyWithoutFilter, the clearing rule and runCommand, so its commands report errors the way the
 * window does. Subclasses add filter controls; each gets a context menu whose Clear item acts on
 * the control remembered in m_popupOwner. Date controls get the date-range menu, which turns a tag
 * into a range and passes it to SetDateRange. setDataSet must be called to bind grid and navigator
 * and to open the dataset.
 */
#include "TfDataListForm1.h"

#include "TjanLanguage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "DateRange.h"
#include "ListFilterPanel.h"
#include "PrintTable.h"
#include "TDBGrid.h"
#include "TdlgSelectTableCols.h"
#include "THDBNavigator.h"
#include "TfQuickSearch.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/FilterBuilder.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"
#include "exchange/THDataTxtExport.h"
#include "exchange/THDataXlsxExport.h"

TfDataListForm1::TfDataListForm1(const WindowContext &context, QWidget *parent)
    : TfChildBtnBarForm01(context, parent), m_source(new data::DataSource(nullptr, this)), m_grid(new TDBGrid(this)),
      m_navigator(new THDBNavigator(buttonBar())),
      m_filter(new ListFilterPanel(this, {[this] { return AskSave() != SaveAnswer::Cancel; }, [this] { ApplyFilter(); },
                                          [this] { ApplyWithoutFilter(); }, [](QWidget *c) { ClearControl(c); },
                                          [this](const std::function<void()> &c) { runCommand(c); }})),
      m_panFilter(m_filter->panel()), m_filterLayout(m_filter->layout()), m_useFilter(m_filter->useFilter()),
      m_filterPopup(new QMenu(this)), m_dateMenu(new QMenu(this))
{
    m_navigator->setObjectName(QStringLiteral("HDBNavigator1"));
    m_navigator->setVisibleButtons({THDBNavigator::First, THDBNavigator::Prior, THDBNavigator::Next, THDBNavigator::Last});
    m_navigator->setHints({Translate(QStringLiteral("Esimene")), Translate(QStringLiteral("Eelmine")),
                           Translate(QStringLiteral("Järgmine")), Translate(QStringLiteral("Viimane"))});
    buttonBar()->layout()->addWidget(m_navigator);

    // The menu, in the order the user knows; the first four go through the navigator.
    auto navigate = [this](int button) {
        return [this, button] {
            if (!isMinimized())
                m_navigator->click(button);
        };
    };
    addCommand(QStringLiteral("Esimenekirje1"), Translate(QStringLiteral("Esimene kirje")), navigate(THDBNavigator::First));
    addCommand(QStringLiteral("Eelminekirje1"), Translate(QStringLiteral("Eelmine kirje")), navigate(THDBNavigator::Prior));
    addCommand(QStringLiteral("Jrgminekirj1"), Translate(QStringLiteral("Järgmine kirje")), navigate(THDBNavigator::Next));
    addCommand(QStringLiteral("Viimanekirje1"), Translate(QStringLiteral("Viimane kirje")), navigate(THDBNavigator::Last));
    addCommand(QStringLiteral("Vrskenda1"), Translate(QStringLiteral("Värskenda")), [this] { RefreshData(); }, QKeySequence(),
               QStringLiteral("bRefreshData"));
    addCommand(QStringLiteral("Sorteeri2"), Translate(QStringLiteral("Sorteeri")), [this] { Sort(); },
               QKeySequence(QStringLiteral("Ctrl+S")), QStringLiteral("bSorteeri"));
    // The panel's own actions join the menu; only the apply action also gets a bar button.
    addCommand(m_filter->applyAction(), QStringLiteral("bUpdateFilter"));
    addCommand(m_filter->enabledAction());
    addCommand(QStringLiteral("Nimekirjaeksporttekstifaililikelauale1"),
               Translate(QStringLiteral("Nimekirja eksport tekstifaili/lõikelauale")), [this] { ExportList(); });
    addCommand(QStringLiteral("Sulge1"), Translate(QStringLiteral("Sulge    Ctrl+F4")), [this] { close(); }, QKeySequence(),
               QStringLiteral("bClose"));

    // The filter panel across the top.
    mainLayout()->addWidget(m_panFilter);
    // The grid gets stretch 1, so it takes all extra height while the filter panel keeps its own
    // size.
    mainLayout()->addWidget(m_grid, 1);

    m_filterPopup->setObjectName(QStringLiteral("FilterLookupPopup1"));
    // Clear acts on the control whose pop-up was opened; m_popupOwner is a QPointer, so a control
    // deleted since then reads as null and nothing happens.
    m_filterPopup->addAction(Translate(QStringLiteral("Kustuta")), this, [this] {
        if (m_popupOwner)
            runCommand([this] { ClearControl(m_popupOwner); });
    });
    m_filterPopup->addAction(Translate(QStringLiteral("Kehtesta filtritingimused")), this,
                             [this] { runCommand([this] { UpdateFilter(); }); });
    buildDateMenu();

    // Sorting from the grid goes through runCommand, so its errors are reported like menu
    // commands.
    connect(m_grid, &TDBGrid::sortRequested, this, [this] { runCommand([this] { Sort(); }); });
    connect(m_grid, &TDBGrid::quickSearchRequested, this, [this](const QString &typed) {
        runCommand([this, &typed] { TfQuickSearch::open(m_grid, typed); });
    });
    // A right-click in the grid shows the window menu itself, so the grid offers the same commands
    // as the menu bar.
    connect(m_grid, &TDBGrid::popupRequested, this, [this](const QPoint &at) { windowMenu()->popup(at); });
    // Errors raised inside the grid reach the same reporting as the window's commands.
    m_grid->onError = [this](const std::exception &e) { reportError(e); };
    resize(760, 480);
    // What this base made is known by its name in the language files, in every window made on it.
    TjanLanguage::MarkDeclared(this, "TfDataListForm1");
}

TfDataListForm1::~TfDataListForm1() = default;

void TfDataListForm1::setDataSet(data::DataSet *dataSet)
{
    m_source->setDataSet(dataSet);
    m_grid->setDataSource(m_source);
    // The navigator is given the user interface along with the source, the same pair the grid and
    // menu use.
    m_navigator->bind(m_source, ui());
    // Registering the source lets the save question and SaveAll cover edits made through the grid.
    addEditedSource(m_source);
    // A dataset that is already open is left as it is; only a closed one is opened here.
    if (dataSet && !dataSet->isActive())
        dataSet->open();
}

data::DataSet *TfDataListForm1::dataSet() const
{
    return m_source->dataSet();
}

void TfDataListForm1::DisableFilter()
{
    m_filter->disable();
}

void TfDataListForm1::UpdateFilter()
{
    m_filter->update();
}

void TfDataListForm1::ApplyWithoutFilter()
{
    // Applies an empty condition, the list without the panel's conditions; windows with
    // session-forced conditions override this.
    if (data::DataSet *ds = dataSet())
        data::ApplyWhere(*ds, QString());
}

void TfDataListForm1::RefreshData()
{
    data::DataSet *ds = dataSet();
    // Nothing happens without an open dataset, or when the user cancels the save question, so
    // unsaved edits are not lost by reopening.
    if (!ds || !ds->isActive() || AskSave() == SaveAnswer::Cancel)
        return;
    data::ReopenDataSet(*ds);
}

void TfDataListForm1::Sort()
{
    SortGrid(m_grid);
}

void TfDataListForm1::addFilterControl(QWidget *control, const QString &label)
{
    if (!label.isEmpty()) {
        auto *l = new QLabel(label, m_panFilter);
        l->setBuddy(control);
        // Inserting at count() - 1 keeps the layout's last item at the end: with one item present,
        // the label goes to 0, the control to 1, and that item moves to 2.
        m_filterLayout->insertWidget(m_filterLayout->count() - 1, l);
    }
    m_filterLayout->insertWidget(m_filterLayout->count() - 1, control);
    watchFilterControl(control);
}

void TfDataListForm1::addFilterControls(const QList<QWidget *> &controls, QGridLayout *grid, int row, int column,
                                        const QString &label, int columnSpan)
{
    // The label is made only when there is a control to be its buddy.
    if (!label.isEmpty() && !controls.isEmpty()) {
        auto *l = new QLabel(label, m_panFilter);
        l->setBuddy(controls.first());
        grid->addWidget(l, row, column);
    }
    auto *cell = new QHBoxLayout;
    cell->setSpacing(2);
    for (QWidget *control : controls) {
        control->setParent(m_panFilter);
        cell->addWidget(control, 1);
        watchFilterControl(control);
    }
    // The controls fill the cell after the label: a label at (2, 0) puts them at (2, 1), spanning
    // columnSpan columns.
    grid->addLayout(cell, row, column + 1, 1, columnSpan);
}

void TfDataListForm1::watchFilterControl(QWidget *control)
{
    m_filter->watch(control);
    // A custom context menu policy makes the control emit customContextMenuRequested instead of
    // showing its own menu.
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this, [this, control](const QPoint &pos) {
        // The owner is remembered so that the menu's Clear item later acts on this control; the
        // "dateFilter" property chooses which menu opens.
        m_popupOwner = control;
        (control->property("dateFilter").toBool() ? m_dateMenu : m_filterPopup)->popup(control->mapToGlobal(pos));
    });
}

void TfDataListForm1::addDateFilterControl(QWidget *control, const QString &label)
{
    control->setProperty("dateFilter", true);
    addFilterControl(control, label);
}

void TfDataListForm1::buildDateMenu()
{
    m_dateMenu->setObjectName(QStringLiteral("popKuupValik"));
    struct Item
    {
        const char *name;
        const char *caption;
        int tag;
    };
    // Each item's tag is passed to DateRangeForTag, which turns it into the range.
    static const Item items[] = {
        {"nmuAktiivnePaev1", "Täna", 1},           {"nmuAktiivnendal1", "Aktiivne nädal", 7},
        {"nmuAktiivnekuu1", "Aktiivne kuu", 31},    {"mnuAktiivneaasta1", "Aktiivne aasta", 356},
        {"Homme1", "Homme", 2},                     {"Jrgminendal1", "Järgmine nädal", 8},
        {"Jrgminekuu1", "Järgmine kuu", 32},        {"Jrgmineaasta1", "Järgmine aasta", 357},
        {"mnuKuupNitakiki1", "Näita kõiki", 0},
    };
    int i = 0;
    for (const Item &item : items) {
        // Separators before the fifth and ninth items split the menu into groups: four current
        // ranges, four next ranges, then "Näita kõiki" alone.
        if (i == 4 || i == 8)
            m_dateMenu->addSeparator();
        QAction *a = m_dateMenu->addAction(Translate(QString::fromUtf8(item.caption)));
        a->setObjectName(QString::fromLatin1(item.name));
        a->setData(item.tag);
        // The tag is captured by value because the loop variable does not outlive the loop.
        connect(a, &QAction::triggered, this, [this, tag = item.tag] { runCommand([this, tag] { dateRangeChosen(tag); }); });
        ++i;
    }
    // Clear and Apply follow the range items; addDateRangeItem later appends its items after these
    // two.
    m_dateMenu->addAction(Translate(QStringLiteral("Kustuta")), this, [this] {
        if (m_popupOwner)
            runCommand([this] { ClearControl(m_popupOwner); });
    })->setObjectName(QStringLiteral("mnuKuupKustuta1"));
    m_dateMenu->addAction(Translate(QStringLiteral("Kehtesta filtritingimused")), this, [this] {
        runCommand([this] { UpdateFilter(); });
    })->setObjectName(QStringLiteral("mnuKuupKehtesta1"));
}

QAction *TfDataListForm1::addDateRangeItem(const QString &objectName, const QString &caption, int tag)
{
    QAction *a = m_dateMenu->addAction(caption);
    a->setObjectName(objectName);
    a->setData(tag);
    connect(a, &QAction::triggered, this, [this, tag] { runCommand([this, tag] { dateRangeChosen(tag); }); });
    return a;
}

void TfDataListForm1::dateRangeChosen(int tag)
{
    // The range is worked out from today's date; the base SetDateRange does nothing, so the menu
    // only has effect in windows that override it.
    const auto [from, to] = DateRangeForTag(tag, QDate::currentDate());
    SetDateRange(from, to);
}

void TfDataListForm1::ExportList()
{
    data::DataSet *ds = dataSet();
    if (!ds)
        return;
    // Without the data module, or with a session level below 3, export is refused with a message:
    // a user at level 2 sees it and nothing is exported.
    if (!context().data || context().data->session().Level < 3) {
        if (ui())
            ui()->showMessage(Translate(QStringLiteral("Antud toimingu jaoks kasutajanivoo liiga madal !")),
                              windowTitle() + QStringLiteral(": ") + Translate(QStringLiteral("eksport tekstifaili")));
        return;
    }
    // The dialog starts from the columns and clipboard choice of the last export, which it is
    // given by reference and pointer.
    TdlgSelectTableCols columns(window(), Translate(QStringLiteral("Kopeeri lõikelauale")), &m_exportToClipboard,
                                m_exportColumns, ds,
                                windowTitle() + QStringLiteral(" - ") + Translate(QStringLiteral("Eksporditavate veergude valik")));
    if (columns.exec() != QDialog::Accepted)
        return;
    QString fileName;
    // Only a file export asks for a name, starting from a default; cancelling the save dialog ends
    // the export.
    if (!m_exportToClipboard) {
        fileName = QStringLiteral("velkora1export.txt");
        if (!ui() || !ui()->askSaveFileName(Translate(QStringLiteral("Salvesta")), THDataXlsxExport::SaveFileTypes(),
                                            QStringLiteral("txt"), fileName))
            return;
    }
    // The type chosen in the save dialog gives the name its ending: a spreadsheet keeps numbers and
    // dates as numbers and dates.
    if (THDataXlsxExport::IsSpreadsheetFile(fileName)) {
        THDataXlsxExport book;
        book.setSource(ds);
        book.setDestFileName(fileName);
        book.setFieldColumns(m_exportColumns);
        book.setSheetName(windowTitle());
        // The wait cursor lasts for the scope of this object, through Execute.
        data::WaitCursor wait(ui());
        book.Execute();
        return;
    }
    THDataTxtExport exporter;
    exporter.useProgramSettings();
    exporter.setUserInterface(ui());
    exporter.setToClipBoard(m_exportToClipboard);
    exporter.setDestFileName(fileName);
    exporter.setSource(ds);
    // The chosen fields themselves, so that two columns of one caption each give their own values.
    exporter.setFieldColumns(m_exportColumns);
    data::WaitCursor wait(ui());
    exporter.Execute();
}

void TfDataListForm1::PrintList()
{
    data::DataSet *ds = dataSet();
    if (!ds)
        return;
    // Printing has no clipboard choice (null) and starts from m_printColumns, which a subclass may
    // preset with setPrintColumns.
    TdlgSelectTableCols columns(window(), QString(), nullptr, m_printColumns, ds,
                                windowTitle() + QStringLiteral(" - ") + Translate(QStringLiteral("Trükitavate veergude valik")));
    if (columns.exec() != QDialog::Accepted)
        return;
    // The subtitle of the printed list is the window's filter in words from FilterDescription.
    PrintTable(ds, windowTitle(), m_printColumns, true, QApplication::applicationDisplayName(), true, {}, {}, false,
               FilterDescription(), window());
}
