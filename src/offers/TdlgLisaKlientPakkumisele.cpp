/*
 * Builds a modal choice of which clients to take and which filters to apply, bound to four
 * caller-owned variables held by reference. The constructor shows their current values, accept
 * copies the widgets back into them, and cancelling leaves them unchanged. The caller's variables
 * must therefore outlive the dialog.
 */
#include "TdlgLisaKlientPakkumisele.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/Translate.h"

// The references are stored before any widget exists. They are read here for the initial state and
// written only in accept, so a rejected dialog changes nothing.
TdlgLisaKlientPakkumisele::TdlgLisaKlientPakkumisele(int &choice, bool &activeOnly, bool &emailOnly,
                                                     bool &massOffersOnly, QWidget *parent)
    : QDialog(parent)
    , m_choiceValue(choice)
    , m_activeValue(activeOnly)
    , m_emailValue(emailOnly)
    , m_massOffersValue(massOffersOnly)
    , m_choice(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("dlgLisaKlientPakkumisele"));
    setWindowTitle(Translate(QStringLiteral("Klientide valik")));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(Translate(QStringLiteral("Valik")), this);
    box->setObjectName(QStringLiteral("rgValik"));
    auto *boxLayout = new QVBoxLayout(box);
    // Button ids follow this order, 0 to 3, and are the numbers kept in the caller's choice.
    // Reordering these texts changes what a remembered number means.
    const char *choices[] = {"Aktiivne klient klientide nimekirjast", "Kõik oma kliendid",
                             "Valitud kliendid klientide nimekirjast", "Kõik klientide nimekirjas nähtavad"};
    int id = 0;
    for (const char *text : choices) {
        auto *radio = new QRadioButton(Translate(QString::fromUtf8(text)), box);
        m_choice->addButton(radio, id++);
        boxLayout->addWidget(radio);
    }
    layout->addWidget(box);
    m_active = new QCheckBox(Translate(QStringLiteral("Ainult aktiivsed kliendid")), this);
    m_email = new QCheckBox(Translate(QStringLiteral("Ainult kliendid, kellel e-mail")), this);
    m_massOffers = new QCheckBox(Translate(QStringLiteral("Ainult kliendid, kes soovivad masspakkumisi")), this);
    m_active->setObjectName(QStringLiteral("cbAktiivsed"));
    m_email->setObjectName(QStringLiteral("cbEMail"));
    m_massOffers->setObjectName(QStringLiteral("cbMassPakkumised"));
    layout->addWidget(m_active);
    layout->addWidget(m_email);
    layout->addWidget(m_massOffers);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // A remembered choice that is not in the list leaves the first one.
    QAbstractButton *chosen = m_choice->button(choice);
    (chosen ? chosen : m_choice->button(0))->setChecked(true);
    m_active->setChecked(activeOnly);
    m_email->setChecked(emailOnly);
    m_massOffers->setChecked(massOffersOnly);
}

void TdlgLisaKlientPakkumisele::accept()
{
    // From the constructor on, one radio button is checked and the group is exclusive by default,
    // so the id stored is one of 0 to 3.
    m_choiceValue = m_choice->checkedId();
    m_activeValue = m_active->isChecked();
    m_emailValue = m_email->isChecked();
    m_massOffersValue = m_massOffers->isChecked();
    QDialog::accept();
}

// Only a change into the minimised state acts, and only when there is a parent. The base handler
// still runs afterwards.
void TdlgLisaKlientPakkumisele::changeEvent(QEvent *event)
{
    // Minimising the dialog minimises the program.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        if (QWidget *top = parentWidget() ? parentWidget()->window() : nullptr)
            top->showMinimized();
    QDialog::changeEvent(event);
}
