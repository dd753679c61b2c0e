/*
 * Completes the mass e-mail window for handing messages to a mail program. The first page holds a
 * plain-text body; a settings page chooses one message per recipient or blind-copy batches,
 * whether the program's compose window shows, and the address type. SendMessages runs the batch
 * through THSimpleMapi over the set or desktop MailProgram before it returns, then reports the
 * handed lines and ends the run.
 */
#include "TdlgMassEMailMAPI.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/DataError.h"
#include "data/Translate.h"
#include "data/UserInterface.h"
#include "offers/MapiMassSender.h"
#include "offers/THSimpleMapi.h"
#include "offers/XdgMailProgram.h"

namespace {

QString tr8(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

// Builds a titled group of radio buttons numbered from 0 in list order and checks the one whose id
// is checked, which must be one of them.
QButtonGroup *radioGroup(QWidget *parent, const char *title, const char *name,
                         std::initializer_list<const char *> items, int checked, QVBoxLayout *into)
{
    auto *box = new QGroupBox(tr8(title), parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(parent);
    int id = 0;
    for (const char *item : items) {
        auto *radio = new QRadioButton(tr8(item), box);
        group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    group->button(checked)->setChecked(true);
    into->addWidget(box);
    return group;
}

} // namespace

// Passes 1 column to the base, so the attachment grid has no InLine column.
TdlgMassEMailMAPI::TdlgMassEMailMAPI(const MassEMailInputs &inputs, const QString &messageType, QWidget *parent)
    : TdlgMassEMail(inputs, 1, parent)
    , m_body(new QPlainTextEdit())
{
    setObjectName(QStringLiteral("dlgMassEMailMAPI"));
    setWindowTitle(tr8("Masspakkumise saatmine e-mailiga (MAPI)"));
    auto *label = new QLabel(tr8("Kirja sisu:"));
    label->setBuddy(m_body);
    m_body->setObjectName(QStringLiteral("memMsgBody"));
    m_body->setPlainText(inputs.body);
    contentLayout()->addWidget(label);
    contentLayout()->addWidget(m_body, 1);

    auto *settings = new QWidget();
    settings->setObjectName(QStringLiteral("tsSeadistused"));
    auto *layout = new QVBoxLayout(settings);
    // The blind-copy batch is preselected as id 1, and the compose window below defaults to id 2.
    m_how = radioGroup(settings, "Kuidas saata", "rgrSendHow", {"Igale eraldi", "Korraga mitmele pimekoopiana (BCC)"},
                       1, layout);
    auto *form = new QFormLayout();
    m_max = new QLineEdit(QStringLiteral("100"), settings);
    m_max->setObjectName(QStringLiteral("edMaxRecipCount"));
    form->addRow(tr8("Max aadresse ühes kirjas (BCC):"), m_max);
    layout->addLayout(form);
    m_show = radioGroup(settings, "Näita e-maili koostamise dialoogi", "rgrShowDialog",
                        {"Ei", "Ainult esimene kiri", "Alati"}, 2, layout);
    auto *typeForm = new QFormLayout();
    m_type = new QComboBox(settings);
    m_type->setObjectName(QStringLiteral("cbToType"));
    m_type->setEditable(true);
    m_type->addItems({QString(), QStringLiteral("SMTP"), QStringLiteral("FAX")});
    m_type->setEditText(messageType);
    typeForm->addRow(tr8("Sõnumi tüüp:"), m_type);
    layout->addLayout(typeForm);
    layout->addStretch(1);
    pages()->addTab(settings, tr8("Seadistused"));
}

TdlgMassEMailMAPI::~TdlgMassEMailMAPI() = default;

void TdlgMassEMailMAPI::SendMessages(const QList<offers::MailRecipient> &recipients)
{
    offers::MapiMassSender::Options options;
    // Id 0 sends one recipient per message. Otherwise the count comes from the field: '250' gives
    // 250, '0' or '-5' give 1, and text that is not a whole number throws a DataError.
    if (m_how->checkedId() == 0) {
        options.batchSize = 1;
    } else {
        bool ok = false;
        options.batchSize = m_max->text().trimmed().toInt(&ok);
        if (!ok)
            throw data::DataError(tr8("'%1' ei ole lubatud täisarv").arg(m_max->text()));
        // Fewer than one address in a message is one.
        options.batchSize = std::max(1, options.batchSize);
    }
    options.showDialog = m_show->checkedId() == 0   ? offers::MapiMassSender::ShowDialog::Never
                         : m_show->checkedId() == 1 ? offers::MapiMassSender::ShowDialog::FirstOnly
                                                    : offers::MapiMassSender::ShowDialog::Always;
    options.addressType = m_type->currentText().trimmed();
    options.subject = SubjectEdit()->text();
    options.body = m_body->toPlainText();
    options.attachments = Attachments();
    // Without a program given through setMailProgram, a desktop one is created once and kept for
    // later runs.
    if (!m_program) {
        if (!m_desktop)
            m_desktop = std::make_unique<offers::XdgMailProgram>();
        m_program = m_desktop.get();
    }
    offers::THSimpleMapi mapi(*m_program);
    const QString caption = windowTitle();
    // The continue callback asks the user Yes/No and answers no when there is no ui. The progress
    // callback does nothing, so the bar moves only when lines are reported afterwards.
    const offers::MapiMassSender::Result result = offers::MapiMassSender::Run(
        mapi, recipients, options,
        [this, caption] {
            return ui() && ui()->ask(tr8("Kas jätkame ?"), caption, data::UserInterface::Buttons::YesNo) ==
                               data::UserInterface::Answer::Yes;
        },
        [](int, int) {});
    // Only handed lines are reported and none are refused here. runEnded follows with Run's error
    // text.
    for (int id : result.handed)
        lineSent(id);
    runEnded(result.error);
}

QString TdlgMassEMailMAPI::bodyText() const
{
    return m_body->toPlainText();
}
