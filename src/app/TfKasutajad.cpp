/*
 * Edits the program's user rows and runs commands on the current user's account on the server. The
 * constructor builds a TdmKasutajad over either the TdmUsersAdmin1 it is given or one it builds
 * itself. It binds a form of editors to that module's users dataset and puts a separate group of
 * server buttons under both tabs. Each server button goes through serverCommand, which stores
 * pending edits with saveFirst and only then calls the module. fillAccounts refills the code combo
 * from the module's account list, and showActive shows the current code's yes/no state; both run
 * again when the accounts change or the data source moves or changes.
 */
#include "TfKasutajad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "TdlgChangePassw.h"
#include "TdlgLogin.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/Field.h"
#include "data/Session.h"
#include "data/TData1.h"
#include "data/TdmKasutajad.h"
#include "data/Translate.h"
#include "reference/AddRecordRow.h"
#include "ui/TDBCheckBox.h"
#include "ui/TDBEdit.h"
#include "ui/TDBLookupComboBox.h"
#include "ui/TDBValComboBox.h"
#include "ui/THDBNavigator.h"

TfKasutajad::TfKasutajad(const WindowContext &context, TdmUsersAdmin1 *usersAdmin, QWidget *parent)
    : TfLk2Vorm01(context, parent)
{
    setObjectName(QStringLiteral("fKasutajad"));
    setWindowTitle(Translate(QStringLiteral("Kasutajad")));
    // Without data the window gets no dataset and builds no widgets. Every widget pointer then
    // stays null, which is why fillAccounts and showActive test for null before touching anything.
    if (!context.data) {
        setDataSet(nullptr);
        return;
    }
    data::TData1 &dm = *context.data;
    // The members are declared prompt, admin, module. They are therefore destroyed module first,
    // then the admin, then the prompt the admin was given, so each one outlives the object that
    // holds a pointer to it.
    if (!usersAdmin) {
        m_ownPrompt = std::make_unique<DialogCredentialsPrompt>(this);
        m_ownAdmin = std::make_unique<TdmUsersAdmin1>(dm, dm.session(), context.ui, m_ownPrompt.get());
        usersAdmin = m_ownAdmin.get();
    }
    m_module = std::make_unique<TdmKasutajad>(dm, *usersAdmin);
    // With textsOnly set, the module is told to leave the server accounts unread.
    if (context.textsOnly)
        m_module->LeaveAccountsUnread();
    // The default password dialog returns false on Cancel and leaves `current` and `fresh` as they
    // were. Only on OK are both filled from the dialog.
    PasswordDialog = [this](const QString &user, QString &current, QString &fresh) {
        TdlgChangePassw dlg(user, ui(), this);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        current = dlg.currentPassword();
        fresh = dlg.newPassword();
        return true;
    };
    // Each lookup list that the data module has but that is not open is opened through runCommand,
    // one call per list. A list the data module lacks is skipped.
    for (const char *list : {"taAgendidL", "taProjektidL"})
        if (data::DataSet *l = dm.dataSet(QString::fromLatin1(list)); l && !l->isActive())
            runCommand([l] { l->open(); });
    // When the dataset cannot be set, the constructor stops before any editor exists, so the later
    // null checks hold.
    if (!setDataSet(&m_module->taKasutajad()))
        return;
    // Users are few, and a copy would carry another's code.
    bKoopia()->hide();
    data::DataSource *src = DataSource1();

    auto *form = new QFormLayout(Panel2());
    // The code: typed, or one of the server's accounts picked.
    m_code = new QComboBox(Panel2());
    m_code->setObjectName(QStringLiteral("cbKasutajaTunnus"));
    m_code->setEditable(true);
    m_code->setInsertPolicy(QComboBox::NoInsert);
    // The combo's line edit is a data-bound TDBEdit, so a typed code goes straight into KASKOOD
    // while the drop-down only offers the server's accounts.
    m_codeEdit = new TDBEdit(m_code);
    m_codeEdit->setObjectName(QStringLiteral("edKasutajaTunnus"));
    m_code->setLineEdit(m_codeEdit);
    m_codeEdit->bind(src, QStringLiteral("KASKOOD"), context.ui);
    // A picked account is written through the field link. When the link cannot start editing or
    // refuses the text, its changed signal is emitted instead.
    connect(m_code, &QComboBox::activated, this, [this](int index) {
        const QString picked = m_code->itemText(index);
        if (!m_codeEdit->link().edit() || !m_codeEdit->link().setText(picked))
            emit m_codeEdit->link().changed();
    });
    AddRecordRow(form, src, "KASKOOD", m_code);

    // Builds one bound editor with a length cap and adds its labelled row. Both name fields use it
    // with a cap of 50.
    auto edit = [&](const char *field, const char *name, int length) {
        auto *e = new TDBEdit(Panel2());
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(length);
        e->bind(src, QString::fromLatin1(field), context.ui);
        AddRecordRow(form, src, field, e);
        return e;
    };
    m_firstName = edit("KASNIMI", "edEesNimi", 50);
    m_lastName = edit("KASPERE", "edPereNimi", 50);

    m_level = new TDBValComboBox(Panel2());
    m_level->setObjectName(QStringLiteral("cbNivoo"));
    QStringList levels, values;
    // Six levels, 0 to 5, each shown by its caption and stored as its number as text. For example,
    // level 3 stores "3".
    for (int level = 0; level <= 5; ++level) {
        levels << data::LevelCaption(level);
        values << QString::number(level);
    }
    m_level->setItemsAndValues(levels, values);
    m_level->bind(src, QStringLiteral("NIVOO"), context.ui);
    AddRecordRow(form, src, "NIVOO", m_level);

    m_agent = new TDBLookupComboBox(Panel2());
    m_agent->setObjectName(QStringLiteral("cbAgent"));
    m_agent->setList(dm.dataSet(QStringLiteral("taAgendidL")), QStringLiteral("AGENTKOOD"),
                     QStringLiteral("AGKOGUNIMI"));
    m_agent->bind(src, QStringLiteral("AGENTKOOD"), context.ui);
    attachLookupClearing(m_agent);
    // The row takes its label from AGENTNIMI while the combo itself binds the code field
    // AGENTKOOD. The project row below does the same with VAIKIMPROJNIMI and VAIKIMPROJID.
    AddRecordRow(form, src, "AGENTNIMI", m_agent);

    m_project = new TDBLookupComboBox(Panel2());
    m_project->setObjectName(QStringLiteral("cbVaikimisiProjekt"));
    m_project->setList(dm.dataSet(QStringLiteral("taProjektidL")), QStringLiteral("PROJID"),
                       QStringLiteral("PROJNIMI"));
    m_project->bind(src, QStringLiteral("VAIKIMPROJID"), context.ui);
    attachLookupClearing(m_project);
    AddRecordRow(form, src, "VAIKIMPROJNIMI", m_project);

    m_projectChoice = new TDBCheckBox(Translate(QStringLiteral("Projekti valik lubatud")), Panel2());
    m_projectChoice->setObjectName(QStringLiteral("cbProjektiValik"));
    m_projectChoice->bind(src, QStringLiteral("PROJEKTIVALIKLUBATUD"), context.ui);
    form->addRow(QString(), m_projectChoice);

    // Not bound to a field: showActive writes its text.
    m_active = new QLabel(Panel2());
    m_active->setObjectName(QStringLiteral("lbAktiivne"));
    AddRecordRow(form, src, "AKTIIVNE", m_active);

    // The account on the server, below both tabs: what the buttons change is the row in view.
    m_server = new QGroupBox(Translate(QStringLiteral("Kasutaja serveris:")), this);
    m_server->setObjectName(QStringLiteral("gbServer"));
    auto *row = new QHBoxLayout(m_server);
    // With autoDefault off, none of the server buttons becomes the default button that Enter in
    // the form would press.
    auto button = [&](const char *name, const char *caption) {
        auto *b = new QPushButton(Translate(QString::fromUtf8(caption)), m_server);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    m_activate = button("bAktiveeri", "Aktiveeri");
    m_deactivate = button("bDeaktiveeri", "Deaktiveeri");
    m_deleteAccount = new QCheckBox(Translate(QStringLiteral("Kustuta serverist")), m_server);
    m_deleteAccount->setObjectName(QStringLiteral("cbKustutaServerist"));
    row->addWidget(m_deleteAccount);
    row->addSpacing(12);
    m_password = button("bParool", "Muuda parooli...");
    m_check = button("bKontrolli", "Kontrolli");
    row->addStretch(1);
    mainLayout()->addWidget(m_server);

    // Activation is asked of the module only when the current code is not already active on the
    // server.
    connect(m_activate, &QPushButton::clicked, this, [this] {
        serverCommand([this] {
            if (!m_module->IsActive(m_module->CurrentCode()))
                m_module->Activate();
        });
    });
    // Deactivation passes the checkbox's state, so the module is told at click time whether to
    // delete the account as well.
    connect(m_deactivate, &QPushButton::clicked, this,
            [this] { serverCommand([this] { m_module->Deactivate(m_deleteAccount->isChecked()); }); });
    connect(m_password, &QPushButton::clicked, this,
            [this] { serverCommand([this] { m_module->ChangePassword(PasswordDialog); }); });
    connect(m_check, &QPushButton::clicked, this, [this] { serverCommand([this] { m_module->Check(); }); });

    // The own row is refused before the delete question is asked.
    HDBNavigator0()->BeforeClickAction = [this](THDBNavigator &, int button, bool &proceed) {
        // Only the Delete button is checked, and only while the click is still going ahead.
        // CheckDelete can then stop it.
        if (button == THDBNavigator::Delete && proceed)
            proceed = m_module->CheckDelete();
    };
    // A change in the server's accounts refills the drop-down and refreshes the active label
    // together.
    connect(m_module.get(), &TdmKasutajad::accountsChanged, this, [this] {
        fillAccounts();
        showActive();
    });
    connect(src, &data::DataSource::currentChanged, this, &TfKasutajad::showActive);
    connect(src, &data::DataSource::dataChanged, this, &TfKasutajad::showActive);
    fillAccounts();
    showActive();
}

TfKasutajad::~TfKasutajad() = default;

// Rebuilds the drop-down and keeps the text in the edit. Signals are blocked so that clearing the
// list and moving the index to -1 are not taken as a pick or an edit of the bound field; the
// earlier blocking state is put back afterwards.
void TfKasutajad::fillAccounts()
{
    if (!m_code)
        return;
    const QString shown = m_codeEdit->text();
    const bool blocked = m_code->blockSignals(true);
    m_code->clear();
    m_code->addItems(m_module->Accounts());
    m_code->setCurrentIndex(-1);
    m_codeEdit->setText(shown);
    m_code->blockSignals(blocked);
}

// An empty code shows nothing. Otherwise the data module's yes or no text is shown, depending on
// whether the module reports that code as active.
void TfKasutajad::showActive()
{
    if (!m_active || !context().data)
        return;
    const QString code = m_module->CurrentCode();
    m_active->setText(code.isEmpty() ? QString()
                                     : (m_module->IsActive(code) ? context().data->JahText : context().data->EiText));
}

bool TfKasutajad::saveFirst()
{
    // The focused editor posts its value first, so an edit still being typed counts as a change.
    // The result is read again after SaveAll, so a refused save returns false.
    UpdateFocusedControl();
    if (!IsUnchanged())
        SaveAll();
    return IsUnchanged();
}

void TfKasutajad::serverCommand(const std::function<void()> &command)
{
    // The command runs inside runCommand, and only after saveFirst reports that nothing is left
    // unsaved.
    runCommand([&] {
        if (saveFirst())
            command();
    });
}
