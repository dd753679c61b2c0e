#pragma once

#include <QDialog>
#include <QList>
#include <QPoint>

#include "TEHTextFileImp.h"

class QAbstractScrollArea;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

// "Import From": how a text file is read. The dialog edits a reader of its own on the same file, so
// that every change shows at once in the preview of the file's top lines while the caller's reader
// stays as it was until OK. Fixed-width files are cut with markers dragged above the preview.
class TEHTextImpSetupDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TEHTextImpSetupDlg(TEHTextFileImp &reader, QWidget *parent = nullptr);
    ~TEHTextImpSetupDlg() override;

    // Shows the dialog modally; true when the reader took the edited format.
    static bool Execute(TEHTextFileImp &reader, QWidget *parent = nullptr);

    // The reader the dialog works on, with the format as edited so far.
    const TEHTextFileImp &workReader() const { return m_work; }

    // The fixed-width boundaries, at character positions from the start of the record. A boundary
    // stays inside the record and does not pass its neighbours; each change cuts the columns again.
    // The functions return the position the boundary got, or -1 when there is none to place (a file
    // with a field separator, or no record).
    QList<int> boundaries() const;
    int addBoundary(int position);
    int moveBoundary(int from, int to);
    bool removeBoundary(int position);

    // The painted preview, and where a character position lies in its marker strip (viewport
    // coordinates), for driving it with the mouse.
    QAbstractScrollArea *preview() const;
    QPoint markerPoint(int position) const;

    void accept() override;

private:
    void fillControls();
    void applyFormat(const TEHTextFileImp::Format &format);
    void refresh();
    void setCodePage(CodePage::Id id);
    int clampToRecord(int position) const;

    TEHTextFileImp &m_reader;
    TEHTextFileImp m_work;
    bool m_filling = false;

    QComboBox *m_lineEnd;
    QSpinBox *m_lineWidth;
    QComboBox *m_fieldSeparator;
    QComboBox *m_stringSeparator;
    QSpinBox *m_startRow;
    QCheckBox *m_hasHeaderRow;
    QCheckBox *m_oemToAnsi;
    QComboBox *m_codePage;
    QListWidget *m_columnNames;
    QLineEdit *m_decimalSeparator;
    QLineEdit *m_thousandsSeparator;
    QLineEdit *m_dateSeparator;
    QLineEdit *m_timeSeparator;
    QSpinBox *m_centuryLimit;
    QComboBox *m_dateOrder;
    QComboBox *m_trueText;
    QComboBox *m_falseText;
    QCheckBox *m_checkFalse;
    QLabel *m_error;
    class Preview;
    Preview *m_preview;
};
