/*
 * Base of the register windows. It fills the button bar with a navigator, puts matching commands
 * and Sort, Copy and Close in the window menu, and builds two tabs: a list tab holding the grid
 * and a record tab holding a panel. setDataSet connects one DataSource to the grid and the
 * navigator and opens the dataset; dataSet() returns null until it has been called. When the
 * dataset's state changes, stateChanged moves editing to the record tab and puts focus on a
 * field's control through FocusFieldControl, which looks for controls on every tab after the list.
 */
#include "TfLk2Vorm01.h"

#include "TjanLanguage.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "DataSetModel.h"
#include "TDBCheckBox.h"
#include "TDBEdit.h"
#include "TDBGrid.h"
#include "TDBLookupComboBox.h"
#include "TDBMemo.h"
#include "TDBValComboBox.h"
#include "THDBNavigator.h"
#include "TfQuickSearch.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/Field.h"
#include "data/FilterBuilder.h"
#include "data/Translate.h"
#include "data/UserInterface.h"

// m_source starts with no dataset. The grid and the panel are created without a parent and take
// the pages as parents when they are added to the pages' layouts.
TfLk2Vorm01::TfLk2Vorm01(const WindowContext &context, QWidget *parent)
    : TfChildBtnBarForm01(context, parent), m_source(new data::DataSource(nullptr, this)),
      m_navigator(new THDBNavigator(buttonBar())), m_pages(new QTabWidget(this)), m_grid(new TDBGrid()),
      m_panel(new QWidget())
{
    m_navigator->setObjectName(QStringLiteral("HDBNavigator0"));
    // Ten hints, in the same order as the items table below; the command loop uses each table
    // index as a navigator button number.
    m_navigator->setHints({Translate(QStringLiteral("Esimene")), Translate(QStringLiteral("Eelmine")),
                           Translate(QStringLiteral("Järgmine")), Translate(QStringLiteral("Viimane")),
                           Translate(QStringLiteral("Uus Alt+U")), Translate(QStringLiteral("Kustuta Alt+K ")),
                           Translate(QStringLiteral("Muuda Alt+M")), Translate(QStringLiteral("Salvesta Alt+S")),
                           Translate(QStringLiteral("Jäta Alt+J")), Translate(QStringLiteral("Värskenda"))});
    // Refresh reads the rows anew rather than the current row only.
    m_navigator->BeforeClickAction = [this](THDBNavigator &, int button, bool &proceed) {
        // Only Refresh is intercepted; every other button keeps its own action.
        if (button != THDBNavigator::Refresh)
            return;
        // Setting proceed to false stops the navigator's own refresh. The rows are reopened only
        // for an active dataset, and only when the save question is not cancelled, so a cancel
        // leaves the current edits as they are.
        proceed = false;
        if (dataSet() && dataSet()->isActive() && AskSave() != SaveAnswer::Cancel)
            data::ReopenDataSet(*dataSet());
    };
    buttonBar()->layout()->addWidget(m_navigator);

    // One menu command for each navigator button; an empty shortcut gives an empty QKeySequence,
    // which binds no key.
    struct Nav
    {
        const char *name;
        const char *caption;
        const char *shortcut;
    };
    static const Nav items[] = {{"Esimenekirje1", "Esimene kirje", ""}, {"Eelminekirje1", "Eelmine kirje", ""},
                                {"Jrgminekirj1", "Järgmine kirje", ""}, {"Viimanekirje1", "Viimane kirje", ""},
                                {"Uuskirje1", "Uus kirje", "Alt+U"},    {"Kustutakirje1", "Kustuta kirje", "Alt+K"},
                                {"Muudakirjet1", "Muuda kirjet", "Alt+M"}, {"Salvesta1", "Salvesta ", "Alt+S"},
                                {"Jta1", "Jäta", "Alt+J"},             {"Vrskenda1", "Värskenda", ""}};
    // items[i] is read for every button up to ButtonCount, so the table must have at least that
    // many entries.
    for (int i = 0; i < THDBNavigator::ButtonCount; ++i) {
        addCommand(QString::fromLatin1(items[i].name), Translate(QString::fromUtf8(items[i].caption)),
                   [this, i] {
                       // A minimised window ignores the command, so its keys do nothing on a
                       // window that cannot be seen.
                       if (!isMinimized())
                           m_navigator->click(i);
                   },
                   QKeySequence(QString::fromLatin1(items[i].shortcut)));
    }
    windowMenu()->addSeparator();
    QAction *sort = addCommand(QStringLiteral("Sorteeri2"), Translate(QStringLiteral("Sorteeri")), [this] { Sort(); },
                               QKeySequence(QStringLiteral("Ctrl+S")));
    windowMenu()->addSeparator();
    QAction *copy = addCommand(QStringLiteral("Koopia1"), Translate(QStringLiteral("Koopia")), [this] { CopyRecord(); },
                               QKeySequence(QStringLiteral("Alt+O")));
    // Sulge must remain the last action, with this separator just before it: TfLk2FilterVorm1
    // inserts its commands before the second-to-last action of this menu.
    windowMenu()->addSeparator();
    // this-> is required because, inside this initializer, the name close already refers to the
    // QAction variable being declared.
    QAction *close = addCommand(QStringLiteral("Sulge1"), Translate(QStringLiteral("Sulge    Ctrl+F4")), [this] { this->close(); });

    // The filter button belongs to the windows with a filter panel; here it stays hidden.
    m_updateFilter = new QToolButton(buttonBar());
    // The bar holds, in order: navigator, filter button, Sort, Copy, Close.
    m_updateFilter->setObjectName(QStringLiteral("bUpdateFilter"));
    m_updateFilter->hide();
    buttonBar()->layout()->addWidget(m_updateFilter);
    addBarButton(sort, QStringLiteral("bSorteeri"));
    // The copy button is kept so that CopyRecord can obey the button's hidden or disabled state,
    // even when it is started by its key.
    m_copyButton = addBarButton(copy, QStringLiteral("bKoopia"));
    addBarButton(close, QStringLiteral("bClose"));

    m_pages->setObjectName(QStringLiteral("APageControl1"));
    // Page 0 is the list. TfLk2FilterVorm1 casts this page's layout to QVBoxLayout and inserts its
    // panel at the top, and FocusFieldControl skips this page.
    auto *listPage = new QWidget();
    listPage->setObjectName(QStringLiteral("tasArved"));
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_grid->setObjectName(QStringLiteral("DBGrid2"));
    listLayout->addWidget(m_grid);
    m_pages->addTab(listPage, Translate(QStringLiteral("&Loend")));
    // Page 1 is the record page; the stretch below keeps the panel at the top.
    auto *recordPage = new QWidget();
    recordPage->setObjectName(QStringLiteral("tasArveDetail"));
    auto *recordLayout = new QVBoxLayout(recordPage);
    m_panel->setObjectName(QStringLiteral("Panel2"));
    recordLayout->addWidget(m_panel);
    recordLayout->addStretch(1);
    m_pages->addTab(recordPage, Translate(QStringLiteral("Kirj&e")));
    // A stretch factor of 1 gives the spare height to the pages.
    mainLayout()->addWidget(m_pages, 1);

    connect(m_grid, &TDBGrid::sortRequested, this, [this] { runCommand([this] { Sort(); }); });
    connect(m_grid, &TDBGrid::popupRequested, this, [this](const QPoint &at) { windowMenu()->popup(at); });
    connect(m_grid, &TDBGrid::quickSearchRequested, this, [this](const QString &typed) {
        runCommand([this, &typed] { TfQuickSearch::open(m_grid, typed); });
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // The column is mapped to a field index; an invalid index or a missing model gives -1, and
        // then the record page is simply shown.
        const int f = index.isValid() && m_grid->dataModel() ? m_grid->dataModel()->fieldIndex(index.column()) : -1;
        if (f >= 0 && dataSet())
            FocusFieldControl(dataSet()->fieldAt(f).fieldName());
        else
            m_pages->setCurrentIndex(1);
    });
    m_grid->onError = [this](const std::exception &e) { reportError(e); };
    resize(640, 420);
    // What this base made is known by its name in the language files, in every window made on it.
    TjanLanguage::MarkDeclared(this, "TfLk2Vorm01");
}

bool TfLk2Vorm01::setDataSet(data::DataSet *dataSet)
{
    if (!dataSet) {
        if (ui())
            ui()->showMessage(Translate(QStringLiteral("Sisemine viga, palun andke teada programmi tootjale")), windowTitle());
        // The close is deferred, so the window does not close while its caller is still running.
        QTimer::singleShot(0, this, [this] { close(); });
        return false;
    }
    m_source->setDataSet(dataSet);
    m_grid->setDataSource(m_source);
    m_navigator->bind(m_source, ui());
    addEditedSource(m_source);
    // The connection is made before open(), so a state change emitted while opening also reaches
    // stateChanged.
    connect(dataSet, &data::DataSet::stateChanged, this, &TfLk2Vorm01::stateChanged);
    if (!dataSet->isActive())
        dataSet->open();
    return true;
}

data::DataSet *TfLk2Vorm01::dataSet() const
{
    return m_source->dataSet();
}

void TfLk2Vorm01::stateChanged()
{
    data::DataSet *ds = dataSet();
    if (!ds)
        return;
    const int state = static_cast<int>(ds->state());
    // A signal repeating the state already handled does nothing.
    if (state == m_lastState)
        return;
    m_lastState = state;
    // An edit started from the list moves to the record page; an edit on any other page stays
    // where it is.
    if (ds->isEditing() && m_pages->currentIndex() == 0)
        m_pages->setCurrentIndex(1);
    if (ds->state() == data::DataSet::State::Insert && m_grid->dataModel()) {
        // The first column as a rule shows a generated key: the second column's field is typed first.
        DataSetModel *model = m_grid->dataModel();
        // With columns KOOD and NIMI, column 1 is chosen and NIMI's control gets the focus; a grid
        // with one column uses column 0.
        const int column = model->columnCount() > 1 ? 1 : 0;
        const int f = model->fieldIndex(column);
        if (f >= 0)
            FocusFieldControl(ds->fieldAt(f).fieldName());
    }
}

// Returns the field name of the data-aware control types listed below, and an empty string for any
// other widget.
QString TfLk2Vorm01::boundField(const QWidget *control)
{
    auto *w = const_cast<QWidget *>(control);
    if (auto *e = qobject_cast<TDBEdit *>(w))
        return e->link().fieldName();
    if (auto *m = qobject_cast<TDBMemo *>(w))
        return m->link().fieldName();
    if (auto *c = qobject_cast<TDBCheckBox *>(w))
        return c->link().fieldName();
    if (auto *v = qobject_cast<TDBValComboBox *>(w))
        return v->link().fieldName();
    if (auto *l = qobject_cast<TDBLookupComboBox *>(w))
        return l->link().fieldName();
    return QString();
}

void TfLk2Vorm01::FocusFieldControl(const QString &fieldName)
{
    // Takes the first control, on page 1 or later, whose bound field matches case-insensitively
    // and switches to its page. The page is switched even when the control is disabled or cannot
    // take focus. When no control matches, the record page is shown.
    for (int page = 1; page < m_pages->count(); ++page) {
        const QList<QWidget *> controls = m_pages->widget(page)->findChildren<QWidget *>();
        for (QWidget *c : controls) {
            if (boundField(c).compare(fieldName, Qt::CaseInsensitive) != 0)
                continue;
            m_pages->setCurrentIndex(page);
            if (c->isEnabled() && c->focusPolicy() != Qt::NoFocus)
                c->setFocus();
            return;
        }
    }
    m_pages->setCurrentIndex(1);
}

void TfLk2Vorm01::Sort()
{
    SortGrid(m_grid);
}

void TfLk2Vorm01::CopyRecord()
{
    const SaveAnswer answer = AskSave();
    // Copying goes ahead only when there was nothing to save or it was saved; Cancel and Discarded
    // both stop it.
    if (answer == SaveAnswer::Cancel || answer == SaveAnswer::Discarded)
        return;
    if (m_copyButton->isHidden() || !m_copyButton->isEnabled())
        return;
    data::DataSet *ds = dataSet();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    // Values are read before insert(), because insert moves to a new, empty row. Example: KOOD=17
    // as the generator field, NIMI="A", and MEMO null keeps KOOD and NIMI; the new row gets
    // NIMI="A" and its own KOOD.
    const QString generated = ds->generatorField();
    std::vector<std::pair<QString, QVariant>> kept;
    // At most 255 non-null fields are kept.
    for (int i = 0; i < ds->fieldCount() && kept.size() < 255; ++i) {
        const data::Field &f = ds->fieldAt(i);
        if (f.isNull())
            continue;
        kept.emplace_back(f.fieldName(), f.value());
    }
    ds->insert();
    for (const auto &[name, value] : kept) {
        data::Field &f = ds->field(name);
        // The generator field (compared case-insensitively) and read-only fields keep the values
        // the new row was given; only Data and Calculated fields are copied.
        if (name.compare(generated, Qt::CaseInsensitive) == 0 || f.isReadOnly())
            continue;
        if (f.kind() == data::Field::Kind::Data || f.kind() == data::Field::Kind::Calculated)
            f.setValue(value);
    }
    m_pages->setCurrentIndex(1);
}

void TfLk2Vorm01::closeEvent(QCloseEvent *event)
{
    // Without a dataset the base's close handling is skipped and the close is always accepted.
    // This lets the deferred close from setDataSet(nullptr) go through.
    if (!dataSet()) {
        event->accept();
        return;
    }
    TfChildBtnBarForm01::closeEvent(event);
}
