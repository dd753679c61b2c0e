/*
 * Commands for the contact and plan lists, each acting on the list's current row through the
 * module's main services. Every command first checks that main services exist and that the list is
 * open, not empty and has a current row; otherwise it does nothing. Row values are read by column
 * name and passed on as whole numbers or text.
 */
#include "ContactListCommands.h"

#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/MainServices.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"

namespace contacts {

namespace {

// The row the list stands on, when there is one.
bool onRow(const data::DataSet &list)
{
    // A row counts only when all three hold, so a closed list, or an open list with no rows, never
    // reaches the field reads.
    return list.isActive() && !list.isEmpty() && list.currentRow() >= 0;
}

// The field is looked up by its Latin-1 column name and read as a string, so a null field gives
// whatever asString gives for null.
QString textOf(const data::DataSet &list, const char *field)
{
    return list.field(QString::fromLatin1(field)).asString();
}

} // namespace

// Column list in the form data::ApplyOrder takes, separated by ';': plan date first, then plan
// time within the same date.
const QString ContactListCommands::PrintOrder = QStringLiteral("JKONTAKTKUUP;JKONTAKTKELL");

// The plan is opened by its JKONTAKTID; missing main services or no current row leaves nothing to
// open.
void ContactListCommands::OpenPlan(data::TData1 &module, const data::DataSet &plans)
{
    if (data::MainServices *main = module.mainServices(); main && onRow(plans))
        main->OpenNextContact(data::IntOf(plans, "JKONTAKTID"));
}

// Passes the plan's client, agent, names, plan id and contact person to main services so a contact
// can be registered from the plan.
void ContactListCommands::RegisterContact(data::TData1 &module, const data::DataSet &plans)
{
    data::MainServices *main = module.mainServices();
    // A row without a positive KLIKOOD has no client to register the contact for, so the command
    // stops here.
    if (!main || !onRow(plans) || data::IntOf(plans, "KLIKOOD") <= 0)
        return;
    main->RegisterContact(data::IntOf(plans, "KLIKOOD"), data::IntOf(plans, "AGENTKOOD"), textOf(plans, "AGENTNIMI"),
                          textOf(plans, "KONTAKTISIKNIMI"), textOf(plans, "KLINIMI"), data::IntOf(plans, "JKONTAKTID"),
                          data::IntOf(plans, "KLIKISIKKOOD"));
}

// Opens the client card of the row's KLIKOOD with 0 as the second argument; rows without a
// positive client code are skipped.
void ContactListCommands::ShowClient(data::TData1 &module, const data::DataSet &list)
{
    if (data::MainServices *main = module.mainServices(); main && onRow(list) && data::IntOf(list, "KLIKOOD") > 0)
        main->OpenClientCard(data::IntOf(list, "KLIKOOD"), 0);
}

// Chooses the window by the row's shape, in this order: a row in a group opens the group's mass
// offer, a row without a client is itself the mass offer, any other row is an ordinary contact.
void ContactListCommands::OpenContact(data::TData1 &module, const data::DataSet &contacts, data::UserInterface *ui)
{
    (void)ui;
    data::MainServices *main = module.mainServices();
    // A null KONTAKTID means there is no stored contact to open.
    if (!main || !onRow(contacts) || contacts.field(QStringLiteral("KONTAKTID")).isNull())
        return;
    // A mass offer's line, or the offer itself, opens in the offers window.
    if (data::IntOf(contacts, "KONTAKTIDGRUPP") > 0) {
        main->OpenMassOffer(data::IntOf(contacts, "KONTAKTIDGRUPP"));
        return;
    }
    // Checked only after the group test, so a grouped row without a client still opens its group
    // rather than itself.
    if (contacts.field(QStringLiteral("KLIKOOD")).isNull()) {
        main->OpenMassOffer(data::IntOf(contacts, "KONTAKTID"));
        return;
    }
    main->OpenContact(data::IntOf(contacts, "KONTAKTID"));
}

// Reorders the plans by PrintOrder in place, so the caller's data set is changed.
void ContactListCommands::SortForPrint(data::DataSet &plans)
{
    data::ApplyOrder(plans, PrintOrder);
}

} // namespace contacts
