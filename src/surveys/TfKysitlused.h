#pragma once

#include <memory>

#include "ui/TfLk2Vorm01.h"

class TDBEdit;
class TDBGrid;
class THDBNavigator;
class QPushButton;

namespace surveys {
class TdmKysitlused;
}

// "Küsitlused": the surveys with their questions on the record tab and the clients to be
// interviewed on "Määratud kliendid".
class TfKysitlused : public TfLk2Vorm01
{
    Q_OBJECT

public:
    explicit TfKysitlused(const WindowContext &context, QWidget *parent = nullptr);
    ~TfKysitlused() override;

    surveys::TdmKysitlused *module() const { return m_module.get(); }
    TDBGrid *KysimusedDBGrid() const { return m_questionsGrid; }
    THDBNavigator *HDBNavigator1() const { return m_questionsNavigator; }
    TDBGrid *KliendidDBGrid() const { return m_clientsGrid; }
    THDBNavigator *HDBNavigator2() const { return m_clientsNavigator; }

    // The commands.
    void AddQuestion();
    void ReplaceQuestion();
    void AddOneClient();
    void AddFromClientList();
    void ShowClient();

    // The add dialog's choices, remembered while the window is open.
    int addChoice = 0;
    bool addActiveOnly = true;
    bool addEmailOnly = false;
    bool addMassOffersOnly = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRecord();
    void buildClients();
    bool pickQuestion(const QString &caption, QString &key);

    std::unique_ptr<surveys::TdmKysitlused> m_module;
    TDBGrid *m_questionsGrid = nullptr;
    THDBNavigator *m_questionsNavigator = nullptr;
    TDBGrid *m_clientsGrid = nullptr;
    THDBNavigator *m_clientsNavigator = nullptr;
};
