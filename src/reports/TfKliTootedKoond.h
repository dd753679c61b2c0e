#pragma once

#include "reports/ClientProductFilter.h"
#include "ui/TfDataListForm1.h"

class QComboBox;
class QToolButton;
class TDynFilterDBCombo;
class TDynFilterEdit;
class TEditBtn;

// "Tooted klientidel koond": the products clients use, one row per client product, narrowed by agent,
// client, product group, product, refinement, period of use and quantity. Shows the client or the
// product of a row and prints the list.
class TfKliTootedKoond : public TfDataListForm1
{
    Q_OBJECT

public:
    explicit TfKliTootedKoond(const WindowContext &context, QWidget *parent = nullptr);

    QString ApplyFilter() override;
    QString FilterDescription() override;
    void SetDateRange(const QDate &from, const QDate &to) override;
    reports::ClientProductFilterValues panelValues() const;

    // The commands of the window.
    void ShowClient();
    void ShowProduct();
    // "..." beside the client, the product and the refinement.
    void SelectClient();
    void SelectProduct();
    void SelectRefinement();

    TDynFilterDBCombo *dfdbcAgentKood() const { return m_agent; }
    TDynFilterDBCombo *dfdbcKliKood() const { return m_client; }
    QToolButton *bSelClient() const { return m_selectClient; }
    TDynFilterDBCombo *dfdbcTooteGrFilter() const { return m_group; }
    TEditBtn *edbTooteFilter() const { return m_product; }
    TEditBtn *edbTooteLisaFilter() const { return m_refinement; }
    TEditBtn *dfeKliToodeKuupA() const { return m_from; }
    TEditBtn *dfeKliToodeKuupL() const { return m_to; }
    QComboBox *cbKogusVordlus() const { return m_quantityOp; }
    TDynFilterEdit *dfeKogus() const { return m_quantity; }

private:
    void restorePanel(data::DataSet &products);
    // The picker's list narrowed to the chosen group; the chosen row lands in `picker` and, when it
    // belongs to another group, the group follows it and `other` is cleared.
    void pickOfGroup(TEditBtn *picker, TEditBtn *other, const QString &listName, const QString &keyField,
                     const QString &nameField, const QString &caption);
    static int pickedId(const TEditBtn *picker);
    static void setPicked(TEditBtn *picker, int id, const QString &text, const QString &group);
    // The current row's value of a key field; 0 on an empty list or a row without it.
    int currentKey(const char *field) const;

    TDynFilterDBCombo *m_agent;
    TDynFilterDBCombo *m_client;
    QToolButton *m_selectClient;
    TDynFilterDBCombo *m_group;
    TEditBtn *m_product;
    TEditBtn *m_refinement;
    TEditBtn *m_from;
    TEditBtn *m_to;
    QComboBox *m_quantityOp;
    TDynFilterEdit *m_quantity;
};
