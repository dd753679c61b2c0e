#pragma once

#include <memory>

#include "ui/TfLk2FilterVorm1.h"

class QAction;
class QComboBox;
class QMenu;
class TDBGrid;
class TDynFilterComboBox;
class TDynFilterDBCombo;
class TEditBtn;
class THDBNavigator;

namespace offers {
class TdmPakkumised;
}

// "Masspakkumised": the offers with their lines (one per client), adding clients from the client
// list, confirming lines, and sending the offer by e-mail.
class TfMassPakkumised : public TfLk2FilterVorm1
{
    Q_OBJECT

public:
    explicit TfMassPakkumised(const WindowContext &context, QWidget *parent = nullptr);
    ~TfMassPakkumised() override;

    offers::TdmPakkumised *module() const { return m_module.get(); }
    QString ApplyFilter() override;

    // Stands on an offer (one outside the filter is shown on its own).
    void ShowOffer(int offerId);

    // The commands.
    void AddFromClientList();
    void AddOneClient();
    void DeleteLine();
    void ShowClient();
    void PickContactPerson();
    void SendEMail(int method); // 0 the user's mail program, 1 straight to the SMTP server
    int sendMethod() const;

    TDBGrid *DetailidDBGrid() const { return m_linesGrid; }
    QComboBox *cbKliendidKinnitatudFilter() const { return m_linesFilter; }
    THDBNavigator *HDBNavigator1() const { return m_linesNavigator; }
    TDynFilterDBCombo *dfdbcAgentKood() const { return m_agent; }
    TDynFilterComboBox *dbcbKontaktToimus() const { return m_confirmed; }
    TEditBtn *dfeKontaktKuupA() const { return m_from; }
    TEditBtn *dfeKontaktKuupL() const { return m_to; }
    QWidget *control(const QString &fieldName) const;

    // The add dialog's choices, remembered while the window is open.
    int addChoice = 0;
    bool addActiveOnly = true;
    bool addEmailOnly = false;
    bool addMassOffersOnly = true;

private:
    void buildRecord();
    void buildLines(QWidget *parent);
    void restoreFilter();

    std::unique_ptr<offers::TdmPakkumised> m_module;
    TDynFilterDBCombo *m_agent = nullptr;
    TDynFilterComboBox *m_confirmed = nullptr;
    TEditBtn *m_from = nullptr;
    TEditBtn *m_to = nullptr;
    TDBGrid *m_linesGrid = nullptr;
    QComboBox *m_linesFilter = nullptr;
    THDBNavigator *m_linesNavigator = nullptr;
    QMenu *m_sendMenu = nullptr;
    QAction *m_mapiItem = nullptr;
    QAction *m_smtpItem = nullptr;
    QMap<QString, QWidget *> m_controls;
};
