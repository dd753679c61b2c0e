#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;

// "Klientide valik": which clients to add (the client list's current client, all own clients, the
// selected clients, all the list shows) and which of them (active ones, ones with an e-mail, ones
// who want mass offers). Shows the caller's remembered choices and writes them back on OK only.
class TdlgLisaKlientPakkumisele : public QDialog
{
    Q_OBJECT

public:
    TdlgLisaKlientPakkumisele(int &choice, bool &activeOnly, bool &emailOnly, bool &massOffersOnly,
                              QWidget *parent = nullptr);

    QButtonGroup *Valik() const { return m_choice; }
    QCheckBox *cbAktiivsed() const { return m_active; }
    QCheckBox *cbEMail() const { return m_email; }
    QCheckBox *cbMassPakkumised() const { return m_massOffers; }

    void accept() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    int &m_choiceValue;
    bool &m_activeValue;
    bool &m_emailValue;
    bool &m_massOffersValue;
    QButtonGroup *m_choice;
    QCheckBox *m_active;
    QCheckBox *m_email;
    QCheckBox *m_massOffers;
};
