/*
 * Edit model for one planned contact, a KLIJKONT row, with pick lists of the client's agents and
 * contact persons. OpenPlan or OpenNew loads or starts a row and reopens the two lists for its
 * client; member fields set there feed the new-record handler. Handlers on the data set check
 * session rights before edit, delete and post, fill the end time and the seen flag on post, and
 * after a save or delete notify the main module and refresh open client cards. captionChanged is
 * emitted whenever the caption may have changed.
 */
#include "TdmJKontaktEdit.h"

#include <QSignalBlocker>

#include "ContactTimes.h"
#include "clients/TdmKlientEdit1.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/DataSetCaptions.h"
#include "data/DataSource.h"
#include "data/FieldTextRules.h"
#include "data/MainServices.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"

using data::DataSet;
using data::Field;

namespace {

// Only ever incremented, so each instance gets its own data set name prefix for as long as the
// program runs.
int s_instances = 0;

// Only these columns are written back to KLIJKONT.
const QStringList PlanColumns = {"KLIKOOD",           "AGENTKOOD",        "JKONTAKTID",       "JKONTAKTKUUP",
                                 "JKONTAKTKELL",      "JKONTAKTKUUPKUNI", "JKONTAKTKELLKUNI", "JKONTAKTLIIK",
                                 "JKONTAKTKOKKULEPE", "JKONTAKTKOMMENT",  "KLIKISIKKOOD",     "JKONTTAHTAEG",
                                 "REGAGENTKOOD",      "AGENTTUTVUNUD",    "PROJID",           "TOOTEGRID",
                                 "TOOTEID",           "JKONTAKTTEEMA"};
// Names the database puts beside the codes; never written, back with the row after each save.
const QStringList NameColumns = {"AGENTNIMI", "REGAGENTNIMI", "JKONTAKTLIIKNIMI", "KONTAKTISIKNIMI",
                                 "KLINIMI",   "PROJNIMI",     "TOOTEGRNIMI",      "TOOTENIMI"};


} // namespace

// The prefix, for example dmJKontaktEdit3., keeps this instance's data set names apart from those
// of other open editors.
TdmJKontaktEdit::TdmJKontaktEdit(data::TData1 &data, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_prefix(QStringLiteral("dmJKontaktEdit%1.").arg(++s_instances))
{
    // The plan must exist first: setUpLists attaches its lists to the plan's name fields.
    setUpPlan();
    setUpLists();
}

TdmJKontaktEdit::~TdmJKontaktEdit()
{
    // An edit left open is cancelled so no half-made row stays behind; a destructor must not
    // throw, so any failure is swallowed.
    if (m_plan && m_plan->isEditing()) {
        // The window that showed the plan may be going already: it hears nothing more.
        const QSignalBlocker quiet(m_plan.get());
        try {
            m_plan->cancel();
        } catch (...) {
            // the window is going; an unsaved plan goes with it
        }
    }
    // The data source holds a raw pointer to the plan, so it is released first; the plan, whose
    // name fields were given the two lists, goes before them.
    m_source.reset();
    m_plan.reset();
    m_agents.reset();
    m_persons.reset();
}

void TdmJKontaktEdit::setUpPlan()
{
    m_plan = std::make_unique<DataSet>(m_data.IBTransaction1(), m_prefix + QStringLiteral("taKliJargmKontakt"));
    data::DataSetCaptions::Follow(*m_plan, QStringLiteral("TdmJKontaktEdit"));
    DataSet &plan = *m_plan;
    plan.setSelectSql(QStringLiteral("select * from KLIJKONT\nwhere JKONTAKTID=:JKONTAKTID\n"));
    // JKONTAKTID is the key and gets its value from the named generator on insert.
    data::TData1::MakeEditable(plan, QStringLiteral("KLIJKONT"), PlanColumns, {QStringLiteral("JKONTAKTID")},
                               QStringLiteral("KLIJKONT_JKONTAKTID_GEN"));
    data::AttachTextRulesByType(plan);
    for (const QString &name : NameColumns)
        plan.defineField(name, fb::FieldKind::Text, Field::Kind::Computed);
    for (const char *name : {"KLIKOOD", "AGENTKOOD", "JKONTAKTKUUP", "JKONTAKTLIIK"})
        plan.defineField(QString::fromLatin1(name)).setRequired(true);
    plan.defineField(QStringLiteral("JKONTAKTKOKKULEPE")).setDefaultValue(QStringLiteral("?"));
    m_source = std::make_unique<data::DataSource>(m_plan.get());

    // KLINIMI is not in this list, so the client name takes no typed text.
    data::AttachTextRule(
        plan,
        {"AGENTNIMI", "REGAGENTNIMI", "JKONTAKTLIIKNIMI", "KONTAKTISIKNIMI", "PROJNIMI", "TOOTEGRNIMI", "TOOTENIMI"},
        [this](Field &f, const QString &text) {
            // A name the session may not change takes no typed text.
            if (!nameEditable(f.fieldName()))
                throw data::Abort();
            // The text is handed to the shared code-name pair handler, which is expected to set
            // the matching code.
            m_data.OnKoodNimiPaarSetText(f, text);
        });

    // The agreement is one of three signs; nothing typed means undecided, anything else is not taken.
    plan.field(QStringLiteral("JKONTAKTKOKKULEPE")).onSetText = [](Field &f, const QString &text) {
        // Text that is neither empty nor one of the three signs is ignored, and the field keeps
        // its value.
        const QString sign = text.trimmed();
        if (sign.isEmpty())
            f.setValue(QStringLiteral("?"));
        else if (AgreementValues().contains(sign))
            f.setValue(sign);
    };
    // Another product group: the product of the old one no longer fits.
    plan.defineField(QStringLiteral("TOOTEGRID")).onValidate = [](Field &f, const QVariant &value) {
        // Setting the same group again keeps the product.
        if (data::SameFieldValue(f.value(), value))
            return;
        DataSet &d = f.dataSet();
        for (const char *name : {"TOOTEID", "TOOTENIMI"})
            if (Field *product = d.findField(QString::fromLatin1(name)); product && !product->isNull())
                product->setValue(QVariant());
    };

    // Runs on append, so OpenNew must set the client and person members before appending.
    plan.onNewRecord.push_back([this](DataSet &d) {
        const data::Session &s = m_data.session();
        // KLINIMI is filled here because it takes no typed text.
        d.field(QStringLiteral("KLIKOOD")).setValue(m_clientCode);
        d.field(QStringLiteral("KLINIMI")).setValue(m_clientName);
        if (m_personCode > 0) {
            d.field(QStringLiteral("KLIKISIKKOOD")).setValue(m_personCode);
            d.field(QStringLiteral("KONTAKTISIKNIMI")).setValue(m_personName);
        }
        if (s.AgentCode > 0) {
            // Only an own client's plan is the session's agent's by default: for another client the
            // agent is chosen among the client's agents.
            if (m_data.IsOwnClient(m_clientCode)) {
                d.field(QStringLiteral("AGENTKOOD")).setValue(s.AgentCode);
                d.field(QStringLiteral("AGENTNIMI")).setValue(s.AgentName);
            }
            // The registering agent is always the session's agent when the session has one,
            // whoever the plan is for.
            d.field(QStringLiteral("REGAGENTKOOD")).setValue(s.AgentCode);
            d.field(QStringLiteral("REGAGENTNIMI")).setValue(s.AgentName);
        }
        if (s.ActiveProjectId > 0) {
            d.field(QStringLiteral("PROJID")).setValue(s.ActiveProjectId);
            d.field(QStringLiteral("PROJNIMI")).setValue(s.ActiveProjectName);
        }
    });
    plan.beforeEdit.push_back([this](DataSet &d) { checkMayChange(d); });
    // Without a user interface to ask, deletion is always refused.
    plan.beforeDelete.push_back([this](DataSet &d) {
        checkMayChange(d);
        data::UserInterface *ui = m_data.ui();
        if (!ui || ui->ask(Translate(QStringLiteral("Tühistame kontakti planeeringu ?")), Caption(),
                           data::UserInterface::Buttons::YesNo) != data::UserInterface::Answer::Yes)
            throw data::Abort();
        // Kept because the row is gone by afterDelete, where planDeleted needs the client to
        // refresh its cards.
        m_clientCode = static_cast<int>(d.field(QStringLiteral("KLIKOOD")).asInt());
    });
    plan.beforePost.push_back([this](DataSet &d) { beforePost(d); });
    plan.afterPost.push_back([this](DataSet &d) { planSaved(d); });
    plan.afterDelete.push_back([this](DataSet &) { planDeleted(); });
    // A cancelled insert changes the caption back from the new-plan text.
    plan.afterCancel.push_back([this](DataSet &) { emit captionChanged(); });
}

void TdmJKontaktEdit::setUpLists()
{
    // Derived from the join so that a look-up's conditions name the columns without a table.
    m_agents = std::make_unique<DataSet>(m_data.IBTransaction1(), m_prefix + QStringLiteral("taKliendiAgendidL"));
    data::DataSetCaptions::Follow(*m_agents, QStringLiteral("TdmJKontaktEdit"));
    // Both lists are bound to :KLIKOOD, so they hold nothing useful until openLists gives them a
    // client.
    m_agents->setSelectSql(QStringLiteral(
        "select * from (select AGENTK.AGENTKOOD, AGENTK.AGEESNIMI, AGENTK.AGPERENIMI, AGENTK.AGENTAKTIIVNE, "
        "KLIAGENT.KLIKOOD, KLIAGENT.AGENTVASTUTAV from KLIAGENT join AGENTK on AGENTK.AGENTKOOD = KLIAGENT.AGENTKOOD "
        "and KLIAGENT.KLIKOOD = :KLIKOOD) A\norder by AGEESNIMI, AGPERENIMI\n"));
    m_persons = std::make_unique<DataSet>(m_data.IBTransaction1(), m_prefix + QStringLiteral("taKliKontaktIsikudL"));
    data::DataSetCaptions::Follow(*m_persons, QStringLiteral("TdmJKontaktEdit"));
    m_persons->setSelectSql(QStringLiteral("select KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, KONTAKTISIKAKTIIVNE "
                                           "from KLIKISIK\nwhere KLIKOOD = :KLIKOOD\norder by KONTAKTISIKNIMI\n"));
    m_data.SetLookupList(*m_plan, QStringLiteral("AGENTNIMI"), *m_agents);
    m_data.SetLookupList(*m_plan, QStringLiteral("KONTAKTISIKNIMI"), *m_persons);
}

void TdmJKontaktEdit::openLists(int clientCode)
{
    // Close, set the parameter, open: a new parameter value takes effect when the list is opened
    // again.
    for (DataSet *list : {m_agents.get(), m_persons.get()}) {
        list->close();
        list->setParam(QStringLiteral("KLIKOOD"), clientCode);
        list->open();
    }
}

bool TdmJKontaktEdit::OpenPlan(int planId)
{
    // The plan set is reopened for the requested JKONTAKTID only.
    m_plan->close();
    m_plan->setParam(QStringLiteral("JKONTAKTID"), planId);
    m_plan->open();
    // No row for this id: the set is closed again and the editor's remembered plan, client and
    // lists are left as they were.
    if (m_plan->isEmpty()) {
        m_plan->close();
        return false;
    }
    m_planId = planId;
    m_clientCode = static_cast<int>(m_plan->field(QStringLiteral("KLIKOOD")).asInt());
    m_clientName = m_plan->field(QStringLiteral("KLINIMI")).asString();
    openLists(m_clientCode);
    emit captionChanged();
    return true;
}

void TdmJKontaktEdit::OpenNew(int clientCode, const QString &clientName, int personCode, const QString &personName)
{
    m_clientCode = clientCode;
    m_clientName = clientName;
    m_personCode = personCode;
    m_personName = personName;
    // 0 marks a plan not yet saved; planSaved replaces it with the stored id.
    m_planId = 0;
    m_plan->close();
    // The set must be open before append; -1 is given as the key parameter for that.
    m_plan->setParam(QStringLiteral("JKONTAKTID"), -1);
    m_plan->open();
    openLists(clientCode);
    // Appending runs the new-record handler, which reads the members set above.
    m_plan->append();
    emit captionChanged();
}

void TdmJKontaktEdit::CopyFromSource(const DataSet &source)
{
    // An empty source still counts while it is being edited, since the values are then in its edit
    // buffer.
    if (!source.isActive() || (source.isEmpty() && !source.isEditing()))
        return;
    if (!m_plan->isEditing())
        m_plan->edit();
    auto copy = [&](const char *from, const char *to) {
        const Field *f = source.findField(QString::fromLatin1(from));
        // Null source values are skipped, so they never clear what the plan already has.
        if (f && !f->isNull())
            m_plan->field(QString::fromLatin1(to)).setValue(f->value());
    };
    copy("KONTAKTTEEMA", "JKONTAKTTEEMA");
    copy("KONTAKTKOMMENT", "JKONTAKTKOMMENT");
    // The group before the product: a new group clears the product.
    copy("TOOTEGRID", "TOOTEGRID");
    // Copying TOOTEGRID first fires its validate handler, which clears the product; the product
    // copied after it then stays.
    copy("TOOTEGRNIMI", "TOOTEGRNIMI");
    copy("TOOTEID", "TOOTEID");
    copy("TOOTENIMI", "TOOTENIMI");
}

int TdmJKontaktEdit::PlanId() const
{
    return m_planId;
}

int TdmJKontaktEdit::ClientCode() const
{
    return m_clientCode;
}

QString TdmJKontaktEdit::ClientName() const
{
    // During an insert the set is still empty, so the editing state is checked too; an empty name
    // falls back to the remembered one.
    if (m_plan->isActive() && (!m_plan->isEmpty() || m_plan->isEditing())) {
        const QString name = m_plan->field(QStringLiteral("KLINIMI")).asString();
        if (!name.isEmpty())
            return name;
    }
    return m_clientName;
}

bool TdmJKontaktEdit::IsInserting() const
{
    return m_plan->state() == DataSet::State::Insert;
}

QString TdmJKontaktEdit::Caption() const
{
    return Translate(IsInserting() ? QStringLiteral("Uus planeering") : QStringLiteral("Planeeritud kontakt")) +
           QStringLiteral(" - ") + ClientName();
}

bool TdmJKontaktEdit::PlannerEditable() const
{
    // Level 3 and above may change the registering agent.
    return m_data.session().Level >= 3;
}

bool TdmJKontaktEdit::ProjectEditable() const
{
    return m_data.session().ProjectChoiceAllowed;
}

// Compared without case. REGAGENTNIMI follows the level, PROJNIMI the session's project setting,
// KLINIMI never, and every other name is editable.
bool TdmJKontaktEdit::nameEditable(const QString &nameField) const
{
    if (nameField.compare(QLatin1String("REGAGENTNIMI"), Qt::CaseInsensitive) == 0)
        return PlannerEditable();
    if (nameField.compare(QLatin1String("PROJNIMI"), Qt::CaseInsensitive) == 0)
        return ProjectEditable();
    return nameField.compare(QLatin1String("KLINIMI"), Qt::CaseInsensitive) != 0;
}

bool TdmJKontaktEdit::PickName(const QString &nameField)
{
    // Returns false without a picker when the set is closed, the name is locked or the field is
    // missing.
    if (!m_plan->isActive() || !nameEditable(nameField))
        return false;
    Field *field = m_plan->findField(nameField);
    return field && m_data.PickByFieldName(*field);
}

// Same order as AgreementValues, so an index in one matches the other.
QStringList TdmJKontaktEdit::AgreementTexts()
{
    return {Translate(QStringLiteral("Jah (+)")), Translate(QStringLiteral("Ei  (-)")),
            Translate(QStringLiteral("Määramata (?)"))};
}

QStringList TdmJKontaktEdit::AgreementValues()
{
    return {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("?")};
}

void TdmJKontaktEdit::checkMayChange(DataSet &plan)
{
    const data::Session &s = m_data.session();
    // Levels above 2 may change any plan.
    if (s.Level > 2)
        return;
    // A session without an agent code never has an own plan or own planning, so its changes are
    // always refused.
    const bool ownPlan = s.AgentCode > 0 && plan.field(QStringLiteral("AGENTKOOD")).asInt() == s.AgentCode;
    // The planner may still change a plan its agent has not seen yet.
    const bool unseenOwnPlanning = s.AgentCode > 0 &&
                                   plan.field(QStringLiteral("REGAGENTKOOD")).asInt() == s.AgentCode &&
                                   plan.field(QStringLiteral("AGENTTUTVUNUD")).asString() != QLatin1String("Y");
    // Example: a plan for another agent, registered by this session's agent and with AGENTTUTVUNUD
    // not Y, may still be changed.
    if (!ownPlan && !unseenOwnPlanning)
        m_data.Refuse(Translate(QStringLiteral("Agendil lubatud muuta vaid oma kontaktiplaneeringuid !")),
               Translate(QStringLiteral("Kliendid")));
}

void TdmJKontaktEdit::beforePost(DataSet &plan)
{
    const data::Session &s = m_data.session();
    Field &agent = plan.field(QStringLiteral("AGENTKOOD"));
    // Below level 3 a plan is for the session's own agent or for one of the client's agents (the
    // pick list), however the agent was filled in.
    const bool agentSet = plan.state() == DataSet::State::Insert || !data::SameFieldValue(agent.value(), agent.oldValue());
    if (s.Level <= 2 && agentSet && !agent.isNull() && agent.asInt() != s.AgentCode &&
        !m_data.IsClientAgent(static_cast<int>(plan.field(QStringLiteral("KLIKOOD")).asInt()), static_cast<int>(agent.asInt())))
        m_data.Refuse(Translate(QStringLiteral("Agendil lubatud planeerida vaid enda või kliendi agentide kontakte !")),
               Translate(QStringLiteral("Kliendid")));
    // CheckClientPerson runs on every post, whatever the agent.
    m_data.CheckClientPerson(plan, Translate(QStringLiteral("Kliendid")));
    // Recomputed on each save: the plan counts as seen only when the session's own agent saves it.
    const bool seen = s.AgentCode > 0 && !agent.isNull() && agent.asInt() == s.AgentCode;
    plan.field(QStringLiteral("AGENTTUTVUNUD"))
        .setValue(QString::fromLatin1(seen ? data::TData1::Yes : data::TData1::No));

    Field &date = plan.field(QStringLiteral("JKONTAKTKUUP"));
    // Without a type there is no planned length: the end time stays open.
    const Field &type = plan.field(QStringLiteral("JKONTAKTLIIK"));
    // -1 makes FillEnd leave the end time open.
    const int minutes = type.isNull() ? -1 : contacts::ContactTimes::PlannedMinutes(m_data, static_cast<int>(type.asInt()));
    contacts::ContactTimes::FillEnd(date, plan.field(QStringLiteral("JKONTAKTKELL")), plan.field(QStringLiteral("JKONTAKTKUUPKUNI")),
                                    plan.field(QStringLiteral("JKONTAKTKELLKUNI")), minutes);
}

void TdmJKontaktEdit::planSaved(DataSet &plan)
{
    // Read after the post, so a new row's generated id is known here.
    m_planId = static_cast<int>(plan.field(QStringLiteral("JKONTAKTID")).asInt());
    m_clientCode = static_cast<int>(plan.field(QStringLiteral("KLIKOOD")).asInt());
    // Changes are saved before the main module and the open client cards are told, so they read
    // the stored row.
    m_data.SaveChangesAfterPost(plan);
    m_data.PlanSaved(m_planId);
    TdmKlientEdit1::RefreshOpenCards(m_data, m_clientCode, m_planId, 0);
    emit captionChanged();
}

void TdmJKontaktEdit::planDeleted()
{
    // m_clientCode was set in beforeDelete, since the deleted row can no longer be read.
    m_data.SaveChangesAfterPost(*m_plan);
    m_data.PlansChanged();
    TdmKlientEdit1::RefreshOpenCards(m_data, m_clientCode, 0, 0);
    m_planId = 0;
}

bool TdmJKontaktEdit::RegisterContact()
{
    data::MainServices *main = m_data.mainServices();
    const DataSet &plan = *m_plan;
    // Nothing is registered from an unsaved edit, or when there is no row or no main services.
    if (!main || !plan.isActive() || plan.isEmpty() || plan.isEditing())
        return false;
    // ClientName is used rather than the raw field, so the remembered name serves when KLINIMI is
    // empty.
    return main->RegisterContact(static_cast<int>(plan.field(QStringLiteral("KLIKOOD")).asInt()),
                                 static_cast<int>(plan.field(QStringLiteral("AGENTKOOD")).asInt()),
                                 plan.field(QStringLiteral("AGENTNIMI")).asString(),
                                 plan.field(QStringLiteral("KONTAKTISIKNIMI")).asString(), ClientName(),
                                 static_cast<int>(plan.field(QStringLiteral("JKONTAKTID")).asInt()),
                                 static_cast<int>(plan.field(QStringLiteral("KLIKISIKKOOD")).asInt()));
}
