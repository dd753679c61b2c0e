/*
 * Opens the program's child windows by class name. A function-local static map pairs each name
 * with a lambda that builds the window from a WindowContext. create looks a name up and runs its
 * lambda, and classNames lists the map's keys. The users window alone has a second path that hands
 * it a shared TdmUsersAdmin1 object.
 */
#include "WindowCatalog.h"

#include "TfKasutajad.h"

#include <functional>
#include <map>

#include "clients/TfKliendidList.h"
#include "clients/TfKontaktIsikudKoond.h"
#include "contacts/TfKontaktidKoond.h"
#include "contacts/TfPlaneeritudKontaktid.h"
#include "reference/TfAgMinutMaxMyyk.h"
#include "reference/TfAgendid.h"
#include "reference/TfAmetid.h"
#include "reference/TfKontaktiLiigid.h"
#include "reference/TfLinnadVallad.h"
#include "reference/TfOmandiVormid.h"
#include "reference/TfProjektid.h"
#include "reference/TfPyhad.h"
#include "reference/TfRiigid.h"
#include "reference/TfKlassif1.h"
#include "offers/TfMassPakkumised.h"
#include "reports/TfAgPalgKoefAru.h"
#include "surveys/TfKysitlemised.h"
#include "reports/TfKontaktidKoond1.h"
#include "reference/TfKlassif1Gr.h"
#include "reference/TfOtsiKliTelefon.h"
#include "reference/TfTooteGrupid.h"
#include "reference/TfTooted.h"
#include "surveys/TfKysVastusKoond.h"
#include "surveys/TfKysitlusteVastused.h"
#include "reports/TfKliTootedKoond.h"
#include "surveys/TfKysimused.h"
#include "surveys/TfKysitlused.h"
#include "ui/TfChildBtnBarForm01.h"

namespace {

using Factory = std::function<QWidget *(const WindowContext &)>;

// Built once, on the first call, and shared by create and classNames. A new window class needs its
// header included above and one entry here, keyed by the same name callers pass to create.
const std::map<QString, Factory> &factories()
{
    static const std::map<QString, Factory> windows = {
        {QStringLiteral("TfKliendidList"), [](const WindowContext &c) { return new TfKliendidList(c); }},
        {QStringLiteral("TfKontaktIsikudKoond"), [](const WindowContext &c) { return new TfKontaktIsikudKoond(c); }},
        {QStringLiteral("TfPlaneeritudKontaktid"),
         [](const WindowContext &c) { return new TfPlaneeritudKontaktid(c); }},
        {QStringLiteral("TfKontaktidKoond"), [](const WindowContext &c) { return new TfKontaktidKoond(c); }},
        {QStringLiteral("TfMassPakkumised"), [](const WindowContext &c) { return new TfMassPakkumised(c); }},
        {QStringLiteral("TfKontaktidKoond1"), [](const WindowContext &c) { return new TfKontaktidKoond1(c); }},
        {QStringLiteral("TfAgPalgKoefAru"), [](const WindowContext &c) { return new TfAgPalgKoefAru(c); }},
        {QStringLiteral("TfKysitlemised"), [](const WindowContext &c) { return new TfKysitlemised(c); }},
        {QStringLiteral("TfAmetid"), [](const WindowContext &c) { return new TfAmetid(c); }},
        {QStringLiteral("TfKlassif1"), [](const WindowContext &c) { return new TfKlassif1(c); }},
        {QStringLiteral("TfKlassif1Gr"), [](const WindowContext &c) { return new TfKlassif1Gr(c); }},
        {QStringLiteral("TfOtsiKliTelefon"), [](const WindowContext &c) { return new TfOtsiKliTelefon(c); }},
        {QStringLiteral("TfPyhad"), [](const WindowContext &c) { return new TfPyhad(c); }},
        {QStringLiteral("TfAgendid"), [](const WindowContext &c) { return new TfAgendid(c); }},
        {QStringLiteral("TfKontaktiLiigid"), [](const WindowContext &c) { return new TfKontaktiLiigid(c); }},
        {QStringLiteral("TfAgMinutMaxMyyk"), [](const WindowContext &c) { return new TfAgMinutMaxMyyk(c); }},
        {QStringLiteral("TfProjektid"), [](const WindowContext &c) { return new TfProjektid(c); }},
        {QStringLiteral("TfOmandiVormid"), [](const WindowContext &c) { return new TfOmandiVormid(c); }},
        {QStringLiteral("TfRiigid"), [](const WindowContext &c) { return new TfRiigid(c); }},
        {QStringLiteral("TfLinnadVallad"), [](const WindowContext &c) { return new TfLinnadVallad(c); }},
        {QStringLiteral("TfTooteGrupid"), [](const WindowContext &c) { return new TfTooteGrupid(c); }},
        {QStringLiteral("TfTooted"), [](const WindowContext &c) { return new TfTooted(c); }},
        {QStringLiteral("TfKysitlusteVastused"), [](const WindowContext &c) { return new TfKysitlusteVastused(c); }},
        {QStringLiteral("TfKysVastusKoond"), [](const WindowContext &c) { return new TfKysVastusKoond(c); }},
        {QStringLiteral("TfKliTootedKoond"), [](const WindowContext &c) { return new TfKliTootedKoond(c); }},
        {QStringLiteral("TfKysimused"), [](const WindowContext &c) { return new TfKysimused(c); }},
        {QStringLiteral("TfKysitlused"), [](const WindowContext &c) { return new TfKysitlused(c); }},
        {QStringLiteral("TfKasutajad"), [](const WindowContext &c) { return new TfKasutajad(c); }},
    };
    return windows;
}

} // namespace

// Each call builds a new window; nothing is cached, so two calls with one name make two windows.
QWidget *WindowCatalog::create(const QString &className, const WindowContext &context, TdmUsersAdmin1 *usersAdmin)
{
    // Only a non-null usersAdmin gives the users window the two-argument constructor. Without one,
    // the name falls through to the map entry below, which builds the window from the context
    // alone.
    if (usersAdmin && className == QLatin1String("TfKasutajad"))
        return new TfKasutajad(context, usersAdmin);
    // Both calls to factories() return the same static map, so comparing with its end() is valid.
    // The lookup is exact and case-sensitive, so "tfkasutajad" finds nothing.
    const auto it = factories().find(className);
    // An unknown name yields nullptr rather than throwing, so callers must check it.
    return it == factories().end() ? nullptr : it->second(context);
}

// Names come out in the map's key order, sorted by QString comparison, not in the order they are
// listed above.
QStringList WindowCatalog::classNames()
{
    QStringList names;
    for (const auto &[name, factory] : factories())
        names << name;
    return names;
}
