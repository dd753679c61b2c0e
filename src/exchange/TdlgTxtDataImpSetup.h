#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

#include "ImportWizard.h"
#include "TEHTextFileImp.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

// The import wizard: the source file and its format, which column of the file fills which target
// column, and how records already in the database are recognised. It works on the caller's reader,
// which on Finish holds the chosen file and format; Cancel puts the reader and the settings back as
// they came.
class TdlgTxtDataImpSetup : public QDialog
{
    Q_OBJECT

public:
    // Asks for the file to read; an empty answer keeps the current one.
    using FileChooser = std::function<QString(QWidget *parent, const QString &current)>;
    // Edits the reader's format; true when the person took the change.
    using FormatEditor = std::function<bool(TEHTextFileImp &reader, QWidget *parent)>;

    enum Page { SourcePage, MappingPage, CheckPage };

    TdlgTxtDataImpSetup(TEHTextFileImp &reader, ImportWizardSettings &settings, QWidget *parent = nullptr);
    ~TdlgTxtDataImpSetup() override;

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setFormatEditor(FormatEditor editor) { m_editFormat = std::move(editor); }

    int currentPage() const;
    // The mapping as shown: per target the zero-based source column, -1 for none.
    const QList<int> &mapping() const { return m_mapping; }
    // The text a source column is shown by in the lists and in the mapping grid.
    QString sourceText(int column) const;

public slots:
    void setFileName(const QString &name);
    void chooseFile();
    void editFormat();
    void nextPage();
    void previousPage();
    // The source column selected in the list goes into the current row, and the next row becomes
    // current.
    void linkSelected();
    void unlinkCurrent();
    void accept() override;
    void reject() override;

private:
    void openFile();
    void fillSource();
    void fillMapping();
    void showPage(int page);

    TEHTextFileImp &m_reader;
    ImportWizardSettings &m_settings;
    QList<int> m_mapping;
    FileChooser m_chooseFile;
    FormatEditor m_editFormat;
    QString m_originalFile;
    TEHTextFileImp::Format m_originalFormat;
    bool m_originallyOpen;

    QStackedWidget *m_pages;
    QLabel *m_pageTitle;
    QLineEdit *m_fileName;
    QTableWidget *m_preview;
    QLabel *m_error;
    QListWidget *m_sourceColumns;
    QListWidget *m_mappingSource;
    QTableWidget *m_mappingGrid;
    QCheckBox *m_warn;
    QCheckBox *m_overwrite;
    QRadioButton *m_checkCode;
    QRadioButton *m_checkName;
    QPushButton *m_previous;
    QPushButton *m_next;
    QPushButton *m_finish;
};
