#pragma once

#include <QComboBox>
#include <QVariant>

class DataSetModel;

namespace data {
class DataSet;
class UserInterface;
} // namespace data

// A filter drop-down over a reference dataset: shows one field of its rows and gives the chosen row's
// key. Choosing, and clearing with Backspace or Delete, report a change.
class TDynFilterDBCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit TDynFilterDBCombo(QWidget *parent = nullptr);

    // The list is read when first wanted: the drop-down opened, a key set or pressed.
    void setList(data::DataSet *list, const QString &keyField, const QString &listField);
    // The chosen row's key as text; empty with none.
    QString keyValue() const;
    // The choice as a filter condition counts it: the key and the name shown, both empty when the
    // control shows no name.
    void chosen(QString &key, QString &name) const;
    void setKeyValue(const QString &key);
    void clearValue();
    // The "..." beside the control: the row chosen in the selection list of the control's own list,
    // which starts on the row chosen now. False when the user cancelled.
    bool chooseFromList(data::UserInterface *ui, const QString &caption);

    // Reads the list first, when it has not been read yet.
    void showPopup() override;

signals:
    void OnFilterChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Reads the list when it has not been read yet.
    void readList();

    data::DataSet *m_list = nullptr;
    DataSetModel *m_model = nullptr;
    QString m_keyField;
    QString m_listField;
    QString m_keptKey;
};
