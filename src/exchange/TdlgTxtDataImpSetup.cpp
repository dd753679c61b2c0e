/*
 * Builds a three-page import wizard over a reader and a settings object that belong to the caller:
 * the source file with a preview and its column list, the mapping of file columns to target
 * columns, and how an existing record is recognised. The constructor copies the settings into the
 * widgets and into a local mapping list, then opens the reader so the first page can show the
 * file. Changing the file name or the format closes and reopens the reader and refills the
 * preview, the column lists and the mapping grid. Mapping edits change only the local list, which
 * fillMapping redraws. accept is the only place that writes back to the settings; reject restores
 * the reader's file, format and open state.
 */
#include "TdlgTxtDataImpSetup.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "TEHTextImpSetupDlg.h"
#include "data/Translate.h"

namespace {

// A grid that cannot be edited and selects one whole row at a time; each row is the font's height
// plus 6 pixels, so the text fits.
QTableWidget *readOnlyGrid(QWidget *parent)
{
    auto *grid = new QTableWidget(parent);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

// Removes every '&', so "&Lähtefail" becomes "Lähtefail"; a doubled "&&" disappears entirely as
// well.
QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

// The reader's file, format and open state are recorded before anything here changes them, because
// reject puts all three back.
TdlgTxtDataImpSetup::TdlgTxtDataImpSetup(TEHTextFileImp &reader, ImportWizardSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_reader(reader)
    , m_settings(settings)
    , m_originalFile(reader.fileName())
    , m_originalFormat(reader.format())
    , m_originallyOpen(reader.isOpen())
{
    setObjectName(QStringLiteral("dlgTxtDataImpSetup"));
    setWindowTitle(settings.caption);
    // The default chooser starts in the folder of the current file, or in the dialog's default
    // folder when there is no file yet; setFileChooser replaces it.
    m_chooseFile = [](QWidget *parent, const QString &current) {
        return QFileDialog::getOpenFileName(parent, Translate(QStringLiteral("Lähtefail")),
                                            current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                                            QStringLiteral("Text files (*.txt *.csv);;All files (*.*)"));
    };
    // The default format editor is TEHTextImpSetupDlg::Execute; setFormatEditor replaces it.
    m_editFormat = &TEHTextImpSetupDlg::Execute;

    // Sets the object name and returns the same pointer, so a widget can be created, named and
    // stored in one expression.
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto *layout = new QVBoxLayout(this);
    m_pageTitle = named(new QLabel(this), "lblPage");
    QFont titleFont = m_pageTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_pageTitle->setFont(titleFont);
    layout->addWidget(m_pageTitle);
    m_pages = named(new QStackedWidget(this), "pcPages");
    layout->addWidget(m_pages, 1);

    // The source file.
    auto *source = new QWidget(m_pages);
    source->setObjectName(QStringLiteral("tsLahtefail"));
    // Each page's window title is what showPage shows as the heading, after its '&' has been
    // removed.
    source->setWindowTitle(Translate(QStringLiteral("&Lähtefail")));
    auto *sourceLayout = new QGridLayout(source);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    auto *fileLabel = new QLabel(Translate(QStringLiteral("&Failinimi:")), source);
    m_fileName = named(new QLineEdit(source), "edFileName");
    fileLabel->setBuddy(m_fileName);
    auto *browse = named(new QPushButton(QStringLiteral("..."), source), "btnBrowse");
    // The browse button is as wide as four dots plus 16 pixels.
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    auto *format = named(new QPushButton(Translate(QStringLiteral("Failifor&maat...")), source), "btnFormat");
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(browse);
    fileRow->addSpacing(12);
    fileRow->addWidget(format);
    sourceLayout->addLayout(fileRow, 0, 0, 1, 2);
    auto *previewLabel = new QLabel(Translate(QStringLiteral("Lähtefaili sisu (esimesed 20 kirjet):")), source);
    m_preview = named(readOnlyGrid(source), "grPreview");
    previewLabel->setBuddy(m_preview);
    auto *columnsLabel = new QLabel(Translate(QStringLiteral("Lähtefaili veerud:")), source);
    m_sourceColumns = named(new QListWidget(source), "lbSourceColumns");
    columnsLabel->setBuddy(m_sourceColumns);
    // Stays hidden until fillSource finds a file name that the reader could not open.
    m_error = named(new QLabel(source), "lblError");
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #b00000"));
    m_error->hide();
    sourceLayout->addWidget(previewLabel, 1, 0);
    sourceLayout->addWidget(columnsLabel, 1, 1);
    sourceLayout->addWidget(m_preview, 2, 0);
    sourceLayout->addWidget(m_sourceColumns, 2, 1);
    sourceLayout->addWidget(m_error, 3, 0, 1, 2);
    // The preview gets three parts of the width for each part the column list gets.
    sourceLayout->setColumnStretch(0, 3);
    sourceLayout->setColumnStretch(1, 1);
    sourceLayout->setRowStretch(2, 1);
    m_pages->addWidget(source);

    // Which source column fills which target.
    auto *mapping = new QWidget(m_pages);
    mapping->setObjectName(QStringLiteral("tsVastavused"));
    mapping->setWindowTitle(Translate(QStringLiteral("&Veergude vastavused")));
    auto *mappingLayout = new QGridLayout(mapping);
    mappingLayout->setContentsMargins(0, 0, 0, 0);
    auto *mappingSourceLabel = new QLabel(Translate(QStringLiteral("Lähtefaili vee&rud:")), mapping);
    m_mappingSource = named(new QListWidget(mapping), "lbMappingSource");
    mappingSourceLabel->setBuddy(m_mappingSource);
    auto *gridLabel = new QLabel(Translate(QStringLiteral("Veergude vastavuse&d:")), mapping);
    m_mappingGrid = named(readOnlyGrid(mapping), "grMapping");
    gridLabel->setBuddy(m_mappingGrid);
    // One row per target: column 0 holds the linked source's text, column 1 holds the target's
    // caption.
    m_mappingGrid->setColumnCount(2);
    m_mappingGrid->setHorizontalHeaderLabels(
        {Translate(QStringLiteral("LähteVeerg")), Translate(QStringLiteral("SihtVeerg"))});
    m_mappingGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_mappingGrid->verticalHeader()->hide();
    auto *link = named(new QPushButton(Translate(QStringLiteral("&Seosta")), mapping), "btnLink");
    auto *unlink = named(new QPushButton(Translate(QStringLiteral("&Tühista seos")), mapping), "btnUnlink");
    auto *linkButtons = new QVBoxLayout;
    linkButtons->addStretch();
    linkButtons->addWidget(link);
    linkButtons->addWidget(unlink);
    linkButtons->addStretch();
    mappingLayout->addWidget(mappingSourceLabel, 0, 0);
    mappingLayout->addWidget(gridLabel, 0, 2);
    mappingLayout->addWidget(m_mappingSource, 1, 0);
    mappingLayout->addLayout(linkButtons, 1, 1);
    mappingLayout->addWidget(m_mappingGrid, 1, 2);
    mappingLayout->setColumnStretch(0, 2);
    mappingLayout->setColumnStretch(2, 3);
    m_pages->addWidget(mapping);

    // How a record already in the database is recognised.
    auto *check = new QWidget(m_pages);
    check->setObjectName(QStringLiteral("tsKontroll"));
    check->setWindowTitle(Translate(QStringLiteral("Kontroll")));
    auto *checkLayout = new QVBoxLayout(check);
    checkLayout->setContentsMargins(0, 0, 0, 0);
    m_warn = named(new QCheckBox(Translate(QStringLiteral("Hoiatus kui juba olemas")), check), "chWarnIfExists");
    m_overwrite =
        named(new QCheckBox(Translate(QStringLiteral("Kirjuta olemasolevad üle")), check), "chOverwriteExisting");
    // Overwriting is not offered by the import yet; the box shows that it is off.
    m_overwrite->setEnabled(false);
    auto *checkBox = named(new QGroupBox(Translate(QStringLiteral("Olemasolu kontroll")), check), "rgCheck");
    auto *checkBoxLayout = new QVBoxLayout(checkBox);
    m_checkCode = named(new QRadioButton(Translate(QStringLiteral("Kood")), checkBox), "rbCode");
    m_checkName = named(new QRadioButton(Translate(QStringLiteral("Nimetus")), checkBox), "rbName");
    checkBoxLayout->addWidget(m_checkCode);
    checkBoxLayout->addWidget(m_checkName);
    checkLayout->addWidget(m_warn);
    checkLayout->addWidget(m_overwrite);
    checkLayout->addSpacing(8);
    auto *checkRow = new QHBoxLayout;
    checkRow->addWidget(checkBox);
    checkRow->addStretch();
    checkLayout->addLayout(checkRow);
    checkLayout->addStretch();
    m_pages->addWidget(check);

    auto *buttons = new QHBoxLayout;
    m_previous = named(new QPushButton(Translate(QStringLiteral("<< &Previous")), this), "btnPrevious");
    m_next = named(new QPushButton(Translate(QStringLiteral("&Next >>")), this), "btnNext");
    m_finish = named(new QPushButton(Translate(QStringLiteral("&Finish")), this), "btnFinish");
    auto *cancel = named(new QPushButton(Translate(QStringLiteral("&Cancel")), this), "btnCancel");
    buttons->addStretch();
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addSpacing(12);
    buttons->addWidget(m_finish);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // With auto-default off, Enter does not press whichever button has focus; Next is the only
    // default button.
    for (QPushButton *b : {m_previous, m_next, m_finish, cancel})
        b->setAutoDefault(false);
    m_next->setDefault(true);

    m_warn->setChecked(settings.warnIfExists);
    m_overwrite->setChecked(settings.overwriteExisting);
    (settings.check == ImportWizardSettings::Check::Code ? m_checkCode : m_checkName)->setChecked(true);
    // A local copy with one entry per target, so the settings' own mapping stays untouched until
    // accept.
    for (qsizetype target = 0; target < settings.targets.size(); ++target)
        m_mapping << settings.sourceOf(static_cast<int>(target));
    m_fileName->setText(reader.fileName());
    // A named file that is not yet open is opened here so the first page can show it; if opening
    // fails, fillSource shows the reader's error.
    if (!reader.isOpen() && !reader.fileName().isEmpty())
        reader.open();
    fillSource();
    // The row count is set once from the targets; fillMapping only fills the cells.
    m_mappingGrid->setRowCount(static_cast<int>(settings.targets.size()));
    fillMapping();
    // The first target is made current so that Link works immediately.
    if (!settings.targets.isEmpty())
        m_mappingGrid->setCurrentCell(0, 0);
    showPage(SourcePage);

    // These connections are made after the edit has been filled at the start, so that setting its
    // text does not trigger setFileName and reopen the reader.
    connect(m_fileName, &QLineEdit::textChanged, this, &TdlgTxtDataImpSetup::setFileName);
    connect(browse, &QPushButton::clicked, this, &TdlgTxtDataImpSetup::chooseFile);
    connect(format, &QPushButton::clicked, this, &TdlgTxtDataImpSetup::editFormat);
    connect(link, &QPushButton::clicked, this, &TdlgTxtDataImpSetup::linkSelected);
    connect(unlink, &QPushButton::clicked, this, &TdlgTxtDataImpSetup::unlinkCurrent);
    connect(m_mappingSource, &QListWidget::itemDoubleClicked, this, &TdlgTxtDataImpSetup::linkSelected);
    connect(m_previous, &QPushButton::clicked, this, &TdlgTxtDataImpSetup::previousPage);
    connect(m_next, &QPushButton::clicked, this, &TdlgTxtDataImpSetup::nextPage);
    connect(m_finish, &QPushButton::clicked, this, &TdlgTxtDataImpSetup::accept);
    connect(cancel, &QPushButton::clicked, this, &TdlgTxtDataImpSetup::reject);

    resize(820, 560);
}

TdlgTxtDataImpSetup::~TdlgTxtDataImpSetup() = default;

int TdlgTxtDataImpSetup::currentPage() const
{
    return m_pages->currentIndex();
}

// A one-based number and the name: column 2 named "Nimi" shows as "3 - Nimi". A negative column
// gives an empty text, and a column beyond the reader's names gives "n - " with no name.
QString TdlgTxtDataImpSetup::sourceText(int column) const
{
    if (column < 0)
        return QString();
    return QStringLiteral("%1 - %2").arg(column + 1).arg(m_reader.columnNames().value(column));
}

// Reached both from the edit's textChanged and from chooseFile. A name that differs from the edit
// is put into the edit, whose signal calls this function again with matching text; only that
// second call does the work, so it is not done twice.
void TdlgTxtDataImpSetup::setFileName(const QString &name)
{
    if (m_fileName->text() != name) {
        // The edit's own change comes back here once.
        m_fileName->setText(name);
        return;
    }
    // The reader is closed and renamed before openFile; an empty name leaves it closed.
    m_preview->clear();
    m_preview->setRowCount(0);
    m_preview->setColumnCount(0);
    m_reader.close();
    m_reader.setFileName(name);
    openFile();
}

// Opens only when there is a name. Mapping entries at or beyond the column count become -1; with 3
// columns, an entry of 4 is cleared. The mapping is left alone when opening fails.
void TdlgTxtDataImpSetup::openFile()
{
    if (!m_reader.fileName().isEmpty())
        m_reader.open();
    if (m_reader.isOpen()) {
        // Mappings to columns the file does not have would fill nothing.
        for (int &source : m_mapping)
            if (source >= m_reader.columnCount())
                source = -1;
    }
    fillSource();
    fillMapping();
}

// The error is shown only when there is a name and the reader is closed; an empty name shows
// neither an error nor a preview. The vertical header shows each record's line number in the file
// rather than the row's position in the grid.
void TdlgTxtDataImpSetup::fillSource()
{
    m_preview->clear();
    m_sourceColumns->clear();
    m_mappingSource->clear();
    const bool failed = !m_reader.isOpen() && !m_reader.fileName().isEmpty();
    m_error->setText(failed ? m_reader.errorString() : QString());
    m_error->setVisible(failed);
    if (!m_reader.isOpen()) {
        m_preview->setRowCount(0);
        m_preview->setColumnCount(0);
        return;
    }

    const QStringList names = m_reader.columnNames();
    for (int column = 0; column < names.size(); ++column) {
        m_sourceColumns->addItem(sourceText(column));
        m_mappingSource->addItem(sourceText(column));
    }
    const QList<TEHTextFileImp::Record> records = m_reader.preview(20);
    m_preview->setColumnCount(static_cast<int>(names.size()));
    m_preview->setHorizontalHeaderLabels(names);
    m_preview->setRowCount(static_cast<int>(records.size()));
    QStringList lineNumbers;
    for (int row = 0; row < records.size(); ++row) {
        const QStringList &fields = records[row].fields;
        // Fields beyond the header's names are not shown; a shorter record leaves its trailing
        // cells empty.
        for (int column = 0; column < fields.size() && column < names.size(); ++column)
            m_preview->setItem(row, column, new QTableWidgetItem(fields[column]));
        lineNumbers << QString::number(records[row].lineNumber);
    }
    m_preview->setVerticalHeaderLabels(lineNumbers);
    const QFontMetrics cells(m_preview->font());
    const QFontMetrics header(m_preview->horizontalHeader()->font());
    // The padding is twice the header margin plus 12 pixels.
    const int padding = 2 * m_preview->style()->pixelMetric(QStyle::PM_HeaderMargin) + 12;
    for (int column = 0; column < names.size(); ++column) {
        const int nameWidth = header.horizontalAdvance(names[column]);
        // The widest text shown decides, as far as a reasonable column goes: an average letter is
        // narrower than digits and capitals, and the texts shown must not be cut.
        int dataWidth = cells.averageCharWidth() * m_reader.columnWidth(column);
        for (const TEHTextFileImp::Record &record : records)
            dataWidth = qMax(dataWidth, cells.horizontalAdvance(record.fields.value(column)));
        m_preview->setColumnWidth(column, qMin(qMax(nameWidth, dataWidth) + padding, 480));
    }
    // The first source column is selected so Link works without a click.
    if (m_mappingSource->count() > 0)
        m_mappingSource->setCurrentRow(0);
}

// Rewrites both cells of every row. A row past the end of the mapping counts as -1, which shows as
// empty text.
void TdlgTxtDataImpSetup::fillMapping()
{
    for (int row = 0; row < m_mappingGrid->rowCount(); ++row) {
        m_mappingGrid->setItem(row, 0, new QTableWidgetItem(sourceText(m_mapping.value(row, -1))));
        m_mappingGrid->setItem(row, 1, new QTableWidgetItem(m_settings.targets.value(row)));
    }
}

// An empty answer means the choice was cancelled, and the current file stays.
void TdlgTxtDataImpSetup::chooseFile()
{
    const QString name = m_chooseFile(this, m_fileName->text());
    if (!name.isEmpty())
        setFileName(name);
}

// Without a file, the person is asked for one first; the editor still runs if that choice was
// cancelled. When the change is accepted, openFile rereads the file in the new format and clears
// mappings that now point past the last column.
void TdlgTxtDataImpSetup::editFormat()
{
    if (m_reader.fileName().isEmpty())
        chooseFile();
    if (!m_reader.isOpen() && !m_reader.fileName().isEmpty())
        m_reader.open();
    if (m_editFormat(m_reader, this))
        openFile();
}

// The heading comes from the page's window title. Previous is off on the first page and Next is
// off on the last.
void TdlgTxtDataImpSetup::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    m_pageTitle->setText(withoutMnemonic(m_pages->currentWidget()->windowTitle()));
    m_previous->setEnabled(page > SourcePage);
    m_next->setEnabled(page < CheckPage);
}

void TdlgTxtDataImpSetup::nextPage()
{
    if (currentPage() < CheckPage)
        showPage(currentPage() + 1);
}

void TdlgTxtDataImpSetup::previousPage()
{
    if (currentPage() > SourcePage)
        showPage(currentPage() - 1);
}

// Does nothing without a current target row or a selected source column. An existing link is
// overwritten, and nothing stops one source column from filling several targets. After linking,
// the cursor moves down one row in the same column; on the last row it stays.
void TdlgTxtDataImpSetup::linkSelected()
{
    const int row = m_mappingGrid->currentRow();
    const int source = m_mappingSource->currentRow();
    if (row < 0 || row >= m_mapping.size() || source < 0)
        return;
    m_mapping[row] = source;
    fillMapping();
    if (row + 1 < m_mappingGrid->rowCount())
        m_mappingGrid->setCurrentCell(row + 1, m_mappingGrid->currentColumn());
}

// Sets the current target to -1 (no source); the current row stays where it is.
void TdlgTxtDataImpSetup::unlinkCurrent()
{
    const int row = m_mappingGrid->currentRow();
    if (row < 0 || row >= m_mapping.size())
        return;
    m_mapping[row] = -1;
    fillMapping();
}

// The only place the settings are written; the whole mapping list replaces the settings' mapping.
void TdlgTxtDataImpSetup::accept()
{
    m_settings.warnIfExists = m_warn->isChecked();
    m_settings.overwriteExisting = m_overwrite->isChecked();
    m_settings.check = m_checkCode->isChecked() ? ImportWizardSettings::Check::Code : ImportWizardSettings::Check::Name;
    m_settings.mapping = m_mapping;
    QDialog::accept();
}

// The reader gets its earlier file name and format back, and is reopened only if it was open when
// the dialog started. The settings need no restoring, because only accept writes them.
void TdlgTxtDataImpSetup::reject()
{
    m_reader.close();
    m_reader.setFileName(m_originalFile);
    m_reader.setFormat(m_originalFormat);
    if (m_originallyOpen)
        m_reader.open();
    QDialog::reject();
}
