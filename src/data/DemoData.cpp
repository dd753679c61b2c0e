/*
 * Fills an empty database with a demo register and can add large numbers of clients to one. fill
 * draws every value from one seeded generator and writes through BulkInsert helpers sharing one
 * transaction, which is committed retaining after the clients and after the contacts and fully at
 * the end. Keys are numbered in the program from 1, and each sequence is then restarted at the
 * last key used. Later sections reuse ids kept from earlier ones (product and group pairs, each
 * client's responsible agent and contact-person range), so the sections depend on their order.
 * addClients instead generates rows on the server in execute blocks of up to 50000 clients, with
 * the search indexes switched off meanwhile. Both end by measuring the index statistics again.
 */
#include "DemoData.h"

#include <cstdint>

#include <QStringList>

#include "PhoneDigits.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace data {

namespace {

// A small deterministic generator (SplitMix64): the same seed gives the same demo on every machine.
class Random
{
public:
    // The seed becomes the state directly, so one seed always yields one sequence of draws.
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        // Each call advances the state by a fixed step and mixes the new state into the returned
        // value; the state itself is never mixed back.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Reduces a draw by modulo to 0..n-1; for n of zero or less it returns 0 without drawing, so
    // the stream does not advance.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<quint64>(n)); }
    // Both ends are included: between(8, 16) is 8 + below(9), giving 8 to 16.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // True for draws 0..percent-1 out of 100, so chance(30) holds for 30 of the 100 possible
    // values.
    bool chance(int percent) { return below(100) < percent; }
    // One draw per pick. An element listed several times is picked that many times more often,
    // which is how ClientForms weights its forms.
    template<typename T>
    const T &pick(const QList<T> &list) { return list.at(below(static_cast<int>(list.size()))); }

private:
    quint64 m_state;
};

// The position plus one becomes RIIKID, so Eesti is country 1.
const QStringList Countries = {"Eesti", "Läti", "Leedu", "Soome", "Rootsi", "Saksamaa", "Norra", "Taani", "Poola", "Venemaa"};

// (place, country index)
const QList<QPair<QString, int>> Places = {
    {"Tallinn", 0}, {"Tartu", 0}, {"Narva", 0}, {"Pärnu", 0}, {"Kohtla-Järve", 0}, {"Viljandi", 0},
    {"Maardu", 0}, {"Rakvere", 0}, {"Kuressaare", 0}, {"Sillamäe", 0}, {"Valga", 0}, {"Võru", 0},
    {"Jõhvi", 0}, {"Haapsalu", 0}, {"Keila", 0}, {"Paide", 0}, {"Saue", 0}, {"Elva", 0}, {"Tapa", 0},
    {"Põlva", 0}, {"Türi", 0}, {"Rapla", 0}, {"Jõgeva", 0}, {"Kärdla", 0}, {"Otepää", 0},
    {"Harku vald", 0}, {"Viimsi vald", 0}, {"Rae vald", 0}, {"Saku vald", 0}, {"Kiili vald", 0},
    {"Jõelähtme vald", 0}, {"Kose vald", 0}, {"Saaremaa vald", 0}, {"Lääne-Harju vald", 0}, {"Anija vald", 0},
    {"Riia", 1}, {"Vilnius", 2}, {"Helsingi", 3}, {"Stockholm", 4}, {"Berliin", 5},
};

// The short form is the key stored in OMVORM and in each client's KLIOMVORM.
const QList<QPair<QString, QString>> LegalForms = {
    {"AS", "Aktsiaselts"}, {"OÜ", "Osaühing"}, {"MTÜ", "Mittetulundusühing"},
    {"FIE", "Füüsilisest isikust ettevõtja"}, {"TÜ", "Täisühing"}, {"UÜ", "Usaldusühing"},
    {"SA", "Sihtasutus"}, {"KÜ", "Korteriühistu"}, {"TÜH", "Tulundusühistu"},
};
// Legal form of a client, weighted towards the common ones.
const QStringList ClientForms = {"OÜ", "OÜ", "OÜ", "OÜ", "AS", "AS", "OÜ", "FIE", "MTÜ", "AS", "SA", "TÜH", "OÜ", "KÜ"};

// Ids are positions plus one; id 1 is given to every client's first contact person.
const QStringList Positions = {"Juhataja", "Tegevjuht", "Finantsjuht", "Raamatupidaja", "Ostujuht", "Müügijuht",
                               "IT-juht", "Sekretär", "Tootmisjuht", "Laojuhataja", "Personalijuht", "Omanik"};

// Thirty names. Agents take theirs by position (a * 7) modulo 30, and contact persons take theirs
// at random.
const QStringList FirstNames = {"Mari", "Jaan", "Kati", "Peeter", "Tiiu", "Andres", "Liis", "Tõnu", "Kadri", "Märt",
                                "Ülle", "Priit", "Eha", "Rein", "Õie", "Urmas", "Siiri", "Toomas", "Küllike", "Jüri",
                                "Aino", "Meelis", "Helle", "Lauri", "Merike", "Ants", "Pille", "Sander", "Triin", "Margus"};
// Thirty names, taken by (a * 11) modulo 30 for agents and users alike, so user n has the same
// family name as agent n.
const QStringList FamilyNames = {"Tamm", "Saar", "Sepp", "Mägi", "Kask", "Kukk", "Rebane", "Ilves", "Pärn", "Koppel",
                                 "Lepik", "Kuusk", "Karu", "Mets", "Vaher", "Org", "Lill", "Kallas", "Raudsepp", "Jõgi",
                                 "Männik", "Põder", "Kõiv", "Sööt", "Õunapuu", "Härm", "Luik", "Teder", "Ots", "Rätsep"};

// 20 prefixes × 30 cores × 9 suffixes give the 5400 name combinations the client loop walks
// through.
const QStringList NamePrefixes = {"Balti", "Eesti", "Nordic", "Tallinna", "Tartu", "Põhja", "Lõuna", "Lääne", "Ida",
                                  "Kesk", "Saare", "Viru", "Pärnu", "Harju", "Meie", "Uus", "Vana", "Suur", "Hea", "Kiire"};
const QStringList NameCores = {"Ehitus", "Puit", "Metall", "Kaubandus", "Transport", "Logistika", "Tarkvara", "Arvuti",
                               "Kinnisvara", "Toit", "Pagar", "Aken", "Uks", "Mööbel", "Kivi", "Energia", "Elekter",
                               "Auto", "Reklaam", "Trükk", "Konsult", "Turva", "Puhastus", "Kala", "Piim", "Lill",
                               "Aed", "Tehnika", "Plast", "Klaas"};
// The suffix is joined to the core without a space, and the first suffix is empty, so a name is
// either "Prefix Core" or "Prefix Coresuffix".
const QStringList NameSuffixes = {"", "keskus", "teenused", "grupp", "partner", "maailm", "tehas", "koda", "ait"};

const QStringList Streets = {"Pärnu mnt", "Narva mnt", "Tartu mnt", "Liivalaia", "Pikk", "Lai", "Vabaduse pst",
                             "Rüütli", "Sõpruse pst", "Mustamäe tee", "Peterburi tee", "Riia", "Jaama", "Kesk",
                             "Aia", "Posti", "Kooli", "Tööstuse", "Lõõtsa", "Männi"};

const QStringList Subjects = {"Hinnapäring", "Uus pakkumine", "Lepingu pikendamine", "Toote tutvustus",
                              "Arve küsimus", "Tarne kokkulepe", "Hoolduse aeg", "Kaebus", "Tagasiside",
                              "Aastaleping", "Koolituse pakkumine", "Kohtumise kokkulepe"};
// One entry holds a line break, so the demo includes a comment of more than one line.
const QStringList Comments = {"Klient soovib pakkumist e-postiga.", "Helistada tagasi järgmisel nädalal.",
                              "Otsustaja on puhkusel.", "Huvi olemas, eelarve veel kinnitamata.",
                              "Tellimus tuleb kuu lõpus.", "Vaja saata näidised.",
                              "Rahul senise teenusega.\nSoovib hinnaalandust."};

// (contact type, planned minutes, mass contact)
struct ContactType
{
    // Stored as the contact type's name, KONTAKTLIIKNIMI.
    const char *name;
    // Stored as PLAANMINUTEID and also used as the length of each generated contact of this type.
    int minutes;
    // Stored as 'Y' or 'N' in MASSKONTAKT.
    bool mass;
};
// A type's id is its position plus one: ids 1 to 8 are personal contacts and ids 9 and 10 are mass
// contacts.
const ContactType ContactTypes[] = {
    {"Telefonikõne", 5, false}, {"Külastus", 60, false},        {"Kiri", 10, false},
    {"E-kiri", 5, false},       {"Faks", 3, false},             {"Pakkumine", 15, false},
    {"Koosolek", 90, false},    {"Esitlus", 45, false},         {"Massiline e-kiri", 1, true},
    {"Massiline kiri", 1, true},
};
// The id of "Massiline e-kiri", the ninth entry of ContactTypes.
constexpr int MassEmailType = 9;

// A plan's agreement with the client: agreed (+), refused (-) or open (?).
template <typename Random> QString agreement(Random &rnd)
{
    // Draws 0..49 give "+", 50..84 give "?" and 85..99 give "-": 50, 35 and 15 percent.
    const int n = rnd.below(100);
    return QString(n < 50 ? "+" : n < 85 ? "?" : "-");
}

struct ProductGroup
{
    // Stored as the group's name, TOOTEGRNIMI.
    const char *name;
    // Stored as TOOTELISATIITEL, the heading under which the group's refinements are listed.
    const char *specCaption;
    // Each entry becomes one TOOTELISA row of this group.
    QStringList specs;
    // (name, maker, price without tax in thousandths, unit)
    QList<std::tuple<const char *, const char *, qint64, const char *>> products;
};

const QList<ProductGroup> &productGroups()
{
    // Built on the first call and kept. Prices are in thousandths, so 4500 means 4.500 and 1150000
    // means 1150.000.
    static const QList<ProductGroup> groups = {
        {"Kontoritarbed", "Värv", {"Valge", "Must", "Sinine"},
         {{"Paber A4 500 lehte", "Paberivabrik", 4500, "pk"}, {"Kaustik A5", "Paberivabrik", 1200, "tk"},
          {"Pastapliiats", "Kirjatarbed", 350, "tk"}, {"Kiirköitja", "Kirjatarbed", 800, "tk"}}},
        {"Arvutid", "Mudel", {"Sülearvuti 14\"", "Sülearvuti 16\"", "Lauaarvuti"},
         {{"Tööjaam Pro", "Arvutitehas", 1150000, "tk"}, {"Kontoriarvuti", "Arvutitehas", 640000, "tk"},
          {"Monitor 27\"", "Kuvar", 219900, "tk"}}},
        {"Tarkvara", "Versioon", {"Standard", "Professional", "Enterprise"},
         {{"Raamatupidamine", "Tarkvaramaja", 49000, "litsents"}, {"Laoarvestus", "Tarkvaramaja", 39000, "litsents"},
          {"Kliendihaldus", "Tarkvaramaja", 29000, "litsents"}}},
        {"Printerid", "Tüüp", {"Laser", "Tint", "Multifunktsionaalne"},
         {{"Printer A4", "Trükiseade", 189000, "tk"}, {"Toonerikassett", "Trükiseade", 59900, "tk"}}},
        {"Hooldusteenused", "Tase", {"Põhi", "Laiendatud", "Täis"},
         {{"Arvutihooldus", "Lumora", 35000, "h"}, {"Võrguhooldus", "Lumora", 42000, "h"},
          {"Kaugtugi", "Lumora", 25000, "kuu"}}},
        {"Mööbel", "Materjal", {"Kask", "Tamm", "Metall"},
         {{"Kirjutuslaud", "Mööblitehas", 249000, "tk"}, {"Kontoritool", "Mööblitehas", 129000, "tk"}}},
    };
    return groups;
}

// (group, caption, classifiers)
const QList<QPair<QString, QStringList>> Classifiers = {
    {"Tegevusala", {"Ehitus", "Kaubandus", "Tootmine", "Transport", "IT", "Haridus", "Tervishoid", "Põllumajandus"}},
    {"Suurus", {"Mikro", "Väike", "Keskmine", "Suur"}},
    {"Huvi", {"Kõrge", "Keskmine", "Madal"}},
};

const QStringList Projects = {"Põhitegevus", "Kevadkampaania", "Ehitusmess", "Sügiskampaania"};

// Computes the Gregorian Easter Sunday from the year alone. The last step turns one sum into month
// and day: a sum of 123 gives month 123 / 31 = 3 and day 123 % 31 + 1 = 31.
QDate easterSunday(int year)
{
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = ((h + l - 7 * m + 114) % 31) + 1;
    return QDate(year, month, day);
}

// Twelve holidays a year: the fixed dates plus Good Friday (Easter − 2) and Pentecost (Easter +
// 49).
QList<QPair<QDate, QString>> estonianHolidays(int year)
{
    const QDate easter = easterSunday(year);
    return {
        {QDate(year, 1, 1), "Uusaasta"},
        {QDate(year, 2, 24), "Iseseisvuspäev, Eesti Vabariigi aastapäev"},
        {easter.addDays(-2), "Suur reede"},
        {easter, "Ülestõusmispühade 1. püha"},
        {QDate(year, 5, 1), "Kevadpüha"},
        {easter.addDays(49), "Nelipühade 1. püha"},
        {QDate(year, 6, 23), "Võidupüha"},
        {QDate(year, 6, 24), "Jaanipäev"},
        {QDate(year, 8, 20), "Taasiseseisvumispäev"},
        {QDate(year, 12, 24), "Jõululaupäev"},
        {QDate(year, 12, 25), "Esimene jõulupüha"},
        {QDate(year, 12, 26), "Teine jõulupüha"},
    };
}

// Lowercases the text, folds the Estonian letters to plain ones and drops everything else, spaces
// included: "Tallinna Puit" becomes "tallinnapuit". It is used in e-mail addresses and links.
QString asciiSlug(const QString &text)
{
    QString out;
    for (QChar c : text.toLower()) {
        switch (c.unicode()) {
        case u'õ': case u'ö': out += QLatin1Char('o'); break;
        case u'ä': out += QLatin1Char('a'); break;
        case u'ü': out += QLatin1Char('u'); break;
        case u'š': out += QLatin1Char('s'); break;
        case u'ž': out += QLatin1Char('z'); break;
        default:
            if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c.isDigit())
                out += c;
        }
    }
    return out;
}

// A mobile number is "5" plus three digits, a space and four digits (for example "5123 4567"); a
// landline is "6" plus two digits, a space and four digits.
QString phoneNumber(Random &rnd, bool mobile)
{
    if (mobile)
        return QStringLiteral("5%1 %2").arg(rnd.between(100, 999)).arg(rnd.between(1000, 9999));
    return QStringLiteral("6%1 %2").arg(rnd.between(10, 99)).arg(rnd.between(1000, 9999));
}

// Picks a day in from .. from + days − 1 and moves a Saturday or Sunday back to the Friday before.
QDate workday(Random &rnd, const QDate &from, int days)
{
    QDate d = from.addDays(rnd.below(days));
    while (d.dayOfWeek() > 5)
        d = d.addDays(-1);
    return d;
}

// Runs one statement over many rows in one transaction, committing in large batches.
class BulkInsert
{
public:
    // The statement is prepared once and executed once per row. The transaction is shared with
    // every other BulkInsert, so a retaining commit made here also commits their rows.
    BulkInsert(fb::Transaction &tr, const QString &sql) : m_tr(tr), m_stmt(tr, sql) {}
    template<typename... Args>
    void row(const Args &...args)
    {
        // The fold assigns the arguments to parameters 0, 1, 2… in the order they are written,
        // each wrapped in a QVariant.
        int i = 0;
        (m_stmt.setValue(i++, QVariant(args)), ...);
        m_stmt.execute();
        // The count belongs to this instance, so a retaining commit happens after every 20000 rows
        // of this one statement, whatever the others have done.
        if (++m_count % 20000 == 0)
            m_tr.commitRetaining();
    }
    fb::Statement &statement() { return m_stmt; }

private:
    fb::Transaction &m_tr;
    fb::Statement m_stmt;
    int m_count = 0;
};

// The value is computed even when it is left out, so the random draws it takes happen either way
// and later values do not depend on which optional fields stayed empty.
QVariant nullable(bool present, const QVariant &value)
{
    return present ? value : QVariant();
}

// The client card's ratings: none (null), good (1), average (0), poor (-1); average is the most
// common.
QVariant rating(int draw)
{
    // Meant for a draw of 1 to 5: 1 gives null, 2 gives 1, 5 gives −1, and 3 and 4 give 0, so
    // average is two draws in five.
    switch (draw) {
    case 1:
        return QVariant();
    case 2:
        return 1;
    case 5:
        return -1;
    default:
        return 0;
    }
}

// The optimizer weighs indexes by their selectivity, which the engine records when an index is built
// or restored, not while rows arrive: after loading a register every index would count as useless
// and a list filtered by agent and date would walk the date index alone. Measured again as a restore
// would leave them.
void refreshIndexStatistics(fb::Attachment &attachment)
{
    // Runs in a transaction of its own after the caller has committed its rows.
    fb::Transaction tr(attachment);
    tr.start();
    QStringList indexes;
    {
        // Only user indexes, those with a system flag of 0 or null. The names come back
        // space-padded, hence the trim before they are put into the statement text.
        fb::Statement st(tr, QStringLiteral("select RDB$INDEX_NAME from RDB$INDICES where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
        st.execute();
        while (st.fetch())
            indexes << st.value(0).toString().trimmed();
    }
    for (const QString &index : indexes)
        attachment.executeImmediate(tr, QStringLiteral("SET STATISTICS INDEX %1").arg(index));
    tr.commit();
}

} // namespace

// A user's position in this list, counted from 1, becomes the agent code fill gives that user; the
// number is the user's NIVOO level.
QList<QPair<QString, int>> DemoData::demoUsers()
{
    return {{"ALGAJA", 0}, {"MARI", 1}, {"JAAN", 2}, {"TIIU", 3}, {"PEETER", 4}, {"JUHT", 5}};
}

DemoData::Counts DemoData::fill(fb::Attachment &attachment, const Options &options)
{
    // A scale below 1 is raised to 1.
    const int scale = std::max(1, options.scale);
    // A valid reference date fixes "today", so every date in the demo is relative to it.
    const QDate today = options.referenceDate.isValid() ? options.referenceDate : QDate::currentDate();
    auto say = [&](const QString &what) {
        if (options.progress)
            options.progress(what);
    };
    // The fixed seed makes every run with the same scale and day draw the same sequence of values.
    Random rnd(0x5EED0001);
    Counts counts;

    // Every section writes in this one transaction; each section's statement helpers are freed
    // when its block ends.
    fb::Transaction tr(attachment);
    tr.start();
    auto exec = [&](const QString &sql) { attachment.executeImmediate(tr, sql); };

    say(QStringLiteral("reference data"));
    {
        // Reference rows get keys 1..n in list order, and later sections refer to them by those
        // numbers.
        BulkInsert ins(tr, "insert into RIIK (RIIKID, RIIGINIMI) values (?, ?)");
        for (int i = 0; i < Countries.size(); ++i)
            ins.row(i + 1, Countries[i]);
    }
    {
        BulkInsert ins(tr, "insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (?, ?, ?)");
        // Places[i].second is an index into Countries, so adding 1 gives the country's key.
        for (int i = 0; i < Places.size(); ++i)
            ins.row(i + 1, Places[i].first, Places[i].second + 1);
    }
    {
        BulkInsert ins(tr, "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values (?, ?)");
        for (const auto &f : LegalForms)
            ins.row(f.first, f.second);
    }
    {
        BulkInsert ins(tr, "insert into KAMETID (AMETID, AMET) values (?, ?)");
        for (int i = 0; i < Positions.size(); ++i)
            ins.row(i + 1, Positions[i]);
    }
    {
        BulkInsert ins(tr, "insert into KONTLIIK (KONTAKTLIIKKOOD, KONTAKTLIIKNIMI, PLAANMINUTEID, MASSKONTAKT, "
                           "KONTAKTLIIKAKTIIVNE) values (?, ?, ?, ?, 'Y')");
        int i = 0;
        for (const ContactType &t : ContactTypes) {
            ++i;
            ins.row(i, QString::fromUtf8(t.name), t.minutes, QString(t.mass ? "Y" : "N"));
        }
    }
    {
        BulkInsert ins(tr, "insert into PYHAD (KUUPAEV, PYHANIMI) values (?, ?)");
        // Four calendar years of holidays: two before the reference year, that year and the next,
        // 48 rows in all.
        for (int year = today.year() - 2; year <= today.year() + 1; ++year)
            for (const auto &h : estonianHolidays(year))
                ins.row(h.first, h.second);
    }
    {
        BulkInsert ins(tr, "insert into PROJEKT (PROJID, PROJNIMI, PROJKOMMENT, PROJURL, PROJAKTIIVNE) "
                           "values (?, ?, ?, ?, ?)");
        // Only the first three projects are active; the fourth is inserted as inactive.
        for (int i = 0; i < Projects.size(); ++i)
            ins.row(i + 1, Projects[i], QStringLiteral("Projekt: %1").arg(Projects[i]),
                    QStringLiteral("https://lumora.ee/%1").arg(asciiSlug(Projects[i])), QString(i < 3 ? "Y" : "N"));
    }

    // Products: groups, refinements, products with prices (value added tax 22 %).
    say(QStringLiteral("products"));
    // Lets later sections name a product together with the group it belongs to, as the tables
    // require.
    QList<QPair<int, int>> productIds; // (product, group)
    // All refinement ids of each group, used when a client's product is given a refinement.
    QMultiHash<int, int> specsOfGroup;
    {
        BulkInsert grp(tr, "insert into TOOTEGR (TOOTEGRID, TOOTEGRNIMI, TOOTELISATIITEL) values (?, ?, ?)");
        BulkInsert spec(tr, "insert into TOOTELISA (TOOTELISAID, TOOTEGRID, TOOTELISANIMI) values (?, ?, ?)");
        BulkInsert prod(tr, "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI, TOOTETOOTJA, TOOTEKOODLAOS, "
                            "TOODEAKTIIVNE, TOOTEHINDKMTA, TOOTEKMPROC, TOOTEHINDKMGA, TOOTEYHIK) "
                            "values (?, ?, ?, ?, ?, 'Y', ?, ?, ?, ?)");
        int groupId = 0, specId = 0, productId = 0;
        for (const ProductGroup &g : productGroups()) {
            ++groupId;
            grp.row(groupId, QString::fromUtf8(g.name), QString::fromUtf8(g.specCaption));
            for (const QString &s : g.specs) {
                spec.row(++specId, groupId, s);
                specsOfGroup.insert(groupId, specId);
            }
            for (const auto &[name, maker, price, unit] : g.products) {
                ++productId;
                const fb::Numeric net{price, 3};
                // The price times 122 read at scale 5 is the price plus 22 percent, brought back
                // to thousandths. For example 4500 becomes 549000 at scale 5, which is 5.49000,
                // and 5490 at scale 3. All the listed prices are multiples of 50, so the rescale
                // drops only zeros.
                const fb::Numeric gross = fb::Numeric{price * 122, 5}.rescaled(3);
                // The stock code is "T" and the product id zero-padded to five digits, so product
                // 7 gets "T00007". The tax rate is 22.00.
                prod.row(productId, groupId, QString::fromUtf8(name), QString::fromUtf8(maker),
                         QStringLiteral("T%1").arg(productId, 5, 10, QLatin1Char('0')), QVariant::fromValue(net),
                         QVariant::fromValue(fb::Numeric{2200, 2}), QVariant::fromValue(gross), QString::fromUtf8(unit));
                productIds.append({productId, groupId});
            }
        }
    }

    say(QStringLiteral("classifiers"));
    QList<QPair<int, int>> classifierIds; // (classifier, group)
    {
        BulkInsert grp(tr, "insert into KL1GR (KL1GRID, KL1GRNIMI, KL1GRKOMMENT) values (?, ?, ?)");
        BulkInsert cls(tr, "insert into KLASSIF1 (KL1ID, KL1GRID, KL1NIMI, KL1KOOD) values (?, ?, ?, ?)");
        int gid = 0, cid = 0;
        for (const auto &g : Classifiers) {
            grp.row(++gid, g.first, QStringLiteral("Klientide jaotus: %1").arg(g.first.toLower()));
            for (const QString &c : g.second) {
                ++cid;
                // The code is group id and classifier id: the first classifier of the second group
                // is number 9, so its code is "2.9".
                cls.row(cid, gid, c, QStringLiteral("%1.%2").arg(gid).arg(cid));
                classifierIds.append({cid, gid});
            }
        }
    }

    // Agents, their pay history and the users who work as them.
    say(QStringLiteral("agents and users"));
    // One agent more for every five units of scale, with at most 60: scale 1 gives 12 agents and
    // scale 100 gives 32.
    const int agentCount = std::min(12 + scale / 5, 60);
    {
        BulkInsert ins(tr, "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGTEL, AGEMAIL, AGENTAKTIIVNE, "
                           "MEIELIIN1, AGAADRESS, LINNVALDKOOD, OSAKOND, RIIKID) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
        BulkInsert pay(tr, "insert into AGPPALK (AGENTKOOD, PALGUSKUUP, POHIPALK) values (?, ?, ?)");
        BulkInsert turnover(tr, "insert into AGMYKAIV (AGENTKOOD, PERALGUS, PERLOPP, MYYGIKAIVE) values (?, ?, ?, ?)");
        const QStringList departments = {"Müük", "Müük", "Võtmekliendid", "Telemarketing"};
        for (int a = 1; a <= agentCount; ++a) {
            // The agent's names depend only on the agent number, not on the generator.
            const QString first = FirstNames[(a * 7) % FirstNames.size()];
            const QString family = FamilyNames[(a * 11) % FamilyNames.size()];
            // Every tenth agent is inactive. LINNVALDKOOD is drawn from places 1..10, all
            // Estonian, matching the fixed country 1.
            ins.row(a, first, family, phoneNumber(rnd, true),
                    QStringLiteral("%1.%2@lumora.ee").arg(asciiSlug(first), asciiSlug(family)),
                    QString(a % 10 == 0 ? "N" : "Y"), QStringLiteral("6 60%1 %2").arg(a % 10).arg(1000 + a),
                    QStringLiteral("%1 %2").arg(rnd.pick(Streets)).arg(rnd.between(1, 120)), rnd.between(1, 10),
                    departments[a % departments.size()]);
            // Two base pay rows per agent, from 1 January of last year and of this year, both
            // depending on a % 8.
            pay.row(a, QDate(today.year() - 1, 1, 1), 900.0 + 50 * (a % 8));
            pay.row(a, QDate(today.year(), 1, 1), 1000.0 + 50 * (a % 8));
            // Twenty-four monthly turnover rows, for each of the 24 months before the reference
            // month, each running from the first to the last day of its month.
            for (int m = 24; m >= 1; --m) {
                const QDate start = QDate(today.year(), today.month(), 1).addMonths(-m);
                turnover.row(a, start, start.addMonths(1).addDays(-1), 5000.0 + rnd.below(20000));
            }
        }
        counts.agents = agentCount;
    }
    {
        BulkInsert ins(tr, "insert into USERSK (KASKOOD, KASNIMI, KASPERE, NIVOO, KASPW, AGENTKOOD, VAIKIMPROJID, "
                           "PROJEKTIVALIKLUBATUD) values (?, ?, ?, ?, null, ?, ?, ?)");
        int agent = 0;
        // The user number is also the user's agent code; agents 1..6 always exist because there
        // are at least 12.
        for (const auto &[name, level] : demoUsers()) {
            ++agent;
            // "MARI" becomes "Mari".
            const QString first = name.left(1) + name.mid(1).toLower();
            // Users of level 3 and up get project 1 as their default and may choose a project; the
            // others get neither.
            ins.row(name, first, FamilyNames[(agent * 11) % FamilyNames.size()], level, agent, level >= 3 ? 1 : 0,
                    QString(level >= 3 ? "Y" : "N"));
            // Grants each demo user the same role the database settings use by default.
            exec(QStringLiteral("GRANT VELKORA1USERS TO %1").arg(name));
            ++counts.users;
        }
    }
    {
        BulkInsert ins(tr, "insert into MINMAXM (MALGUSKUUP, MINUTID, MAXMYYK) values (?, ?, ?)");
        ins.row(QDate(today.year() - 1, 1, 1), 6000, 40000.0);
        ins.row(QDate(today.year(), 1, 1), 6600, 45000.0);
    }

    // Clients with their contact persons, agents, classifiers and products.
    say(QStringLiteral("clients"));
    // The three lists are indexed by client key, which starts at 1, so index 0 stays unused.
    const int clientCount = ClientsPerScale * scale;
    QList<int> responsibleAgent(clientCount + 1, 0);
    QList<int> firstPerson(clientCount + 1, 0);
    QList<int> personCount(clientCount + 1, 0);
    {
        BulkInsert cli(tr, "insert into KLIENTK (KLIKOOD, KLINIMI, KLIOMVORM, KLIKOODLAOS, KLIAADRESS, LINNVALDKOOD, "
                           "KLIPOSTIINDEX, RIIKID, KLITEL, KLITEL2, KLIFAX, KLIEMAIL, KLIKOMMENT, KLILEPINGUNR, "
                           "KLIALE, KLIMAKSEAEG, KLIBOONUS, KLIKVALITEET, KLIPYSI, KLILISAMKUUP, KLIENTAKTIIVNE, "
                           "TOOTAJATEARV, KLITELTRIM, KLITEL2TRIM, KLIREGNR, KLIKAIVE, KLIMPAKKUMOK, KLISUHTETYYP) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        BulkInsert person(tr, "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, KONTAKTISIKTEL, "
                              "KONTAKTISIKTEL2, KONTAKTISIKEMAIL, AMETID, KONTAKTISIKAKTIIVNE, KISIKTELTRIM, "
                              "KISIKTEL2TRIM, KISIKPAKKUMOK) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        BulkInsert agentOf(tr, "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (?, ?, ?)");
        BulkInsert cls(tr, "insert into KL1KLI (KLIKOOD, KL1GRID, KL1ID) values (?, ?, ?)");
        BulkInsert prod(tr, "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID, TOOTELISAID, "
                            "KLITOODEALATESKUUP, KLITOODEKOGUS, TOOTEUUDISEDOK) values (?, ?, ?, ?, ?, ?, ?, ?)");
        int personId = 0, productRow = 0;
        // 20 × 30 × 9 = 5400 distinct names.
        const int combos = static_cast<int>(NamePrefixes.size() * NameCores.size() * NameSuffixes.size());
        for (int k = 1; k <= clientCount; ++k) {
            // Names are unique: the combination walks a fixed permutation, a number separates repeats.
            const int c = static_cast<int>((static_cast<qint64>(k - 1) * 7919) % combos);
            QString name = NamePrefixes[c % NamePrefixes.size()] + QLatin1Char(' ')
                           + NameCores[(c / NamePrefixes.size()) % NameCores.size()]
                           + NameSuffixes[c / (NamePrefixes.size() * NameCores.size())];
            // From client 5401 on, the combinations repeat with a number: client 5401 is "Balti
            // Ehitus 2".
            if (k > combos)
                name += QStringLiteral(" %1").arg((k - 1) / combos + 1);
            // 85 percent of clients get one of the 35 Estonian places at the start of Places; the
            // rest may get any of the 40.
            const int place = rnd.below(100) < 85 ? rnd.between(1, 35) : rnd.between(1, static_cast<int>(Places.size()));
            const int country = Places[place - 1].second + 1;
            const QString tel = phoneNumber(rnd, false);
            const bool hasTel2 = rnd.chance(40);
            const QString tel2 = hasTel2 ? phoneNumber(rnd, true) : QString();
            const QString slug = asciiSlug(name);
            const bool active = !rnd.chance(8);
            // The stored search forms of the numbers (KLITELTRIM, KLITEL2TRIM) come from
            // PhoneDigits of the same numbers shown. The registry number is 10000000 + k, and
            // KLISUHTETYYP is 11 for about 5 percent of clients and 1 otherwise.
            cli.row(k, name, rnd.pick(ClientForms), QStringLiteral("L%1").arg(k, 6, 10, QLatin1Char('0')),
                    QStringLiteral("%1 %2").arg(rnd.pick(Streets)).arg(rnd.between(1, 150)), place,
                    QStringLiteral("%1").arg(rnd.between(10000, 99999)), country, tel, nullable(hasTel2, tel2),
                    nullable(rnd.chance(20), phoneNumber(rnd, false)), QStringLiteral("info@%1.ee").arg(slug),
                    nullable(rnd.chance(15), rnd.pick(Comments)),
                    nullable(rnd.chance(30), QStringLiteral("L-%1/%2").arg(today.year() - rnd.below(5)).arg(k)),
                    nullable(rnd.chance(25), double(rnd.below(4) * 5)), rnd.pick(QList<int>{7, 14, 14, 21, 30}),
                    QString(rnd.chance(10) ? "Y" : "N"), rating(rnd.between(1, 5)), QString(rnd.chance(30) ? "Y" : "N"),
                    today.addDays(-rnd.between(30, 3650)), QString(active ? "Y" : "N"), rnd.between(1, 250),
                    PhoneDigits(tel), nullable(hasTel2, PhoneDigits(tel2)), QStringLiteral("%1").arg(10000000 + k),
                    rnd.between(10, 5000) * 1000, QString(rnd.chance(90) ? "Y" : "N"), rnd.chance(5) ? 11 : 1);

            // One or two agents, the first one responsible.
            const int a1 = rnd.between(1, agentCount);
            // Kept for the contacts, plans, sales and survey rows of this client.
            responsibleAgent[k] = a1;
            agentOf.row(k, a1, QString("Y"));
            if (rnd.chance(25)) {
                // The next agent, wrapping from the last to the first, so it always differs from
                // a1 and the pair of client and agent stays unique.
                const int a2 = a1 % agentCount + 1;
                agentOf.row(k, a2, QString("N"));
            }

            // The number of contact persons repeats 3, 2, 2, 1 over client keys 1, 2, 3, 4: eight
            // for every four clients.
            const int persons = k % 4 == 0 ? 1 : (k % 4 == 1 ? 3 : 2); // averages two per client
            // Contact person keys are consecutive per client, so firstPerson and personCount
            // describe the client's persons without a lookup.
            firstPerson[k] = personId + 1;
            personCount[k] = persons;
            for (int p = 0; p < persons; ++p) {
                ++personId;
                const QString first = rnd.pick(FirstNames), family = rnd.pick(FamilyNames);
                const QString ptel = phoneNumber(rnd, true);
                const bool hasPtel2 = rnd.chance(20);
                const QString ptel2 = hasPtel2 ? phoneNumber(rnd, false) : QString();
                // The first person of each client gets position 1; the e-mail domain is the
                // client's slug cut to 30 characters.
                person.row(personId, k, first + QLatin1Char(' ') + family, ptel, nullable(hasPtel2, ptel2),
                           QStringLiteral("%1.%2@%3.ee").arg(asciiSlug(first), asciiSlug(family), slug.left(30)),
                           p == 0 ? 1 : rnd.between(2, static_cast<int>(Positions.size())),
                           QString(rnd.chance(95) ? "Y" : "N"), PhoneDigits(ptel), PhoneDigits(ptel2), QString(rnd.chance(90) ? "Y" : "N"));
            }

            // Classifiers: one per group for most clients.
            for (int g = 1; g <= Classifiers.size(); ++g) {
                // Each classifier group is considered separately, so a client gets zero to three
                // classifiers, at most one per group.
                if (!rnd.chance(70))
                    continue;
                QList<int> inGroup;
                for (const auto &ci : classifierIds)
                    if (ci.second == g)
                        inGroup.append(ci.first);
                // Picks among the classifiers of group g only, so the group and classifier stored
                // together always belong to each other.
                cls.row(k, g, rnd.pick(inGroup));
            }

            if (rnd.chance(60)) {
                // A client gets at most one product. Its refinement, when given (half the time),
                // is drawn from the product's own group.
                const auto &[productId, groupId] = rnd.pick(productIds);
                const QList<int> specs = specsOfGroup.values(groupId);
                prod.row(++productRow, k, groupId, productId, nullable(rnd.chance(50), rnd.pick(specs)),
                         today.addDays(-rnd.between(30, 1500)), rnd.between(1, 20), QString(rnd.chance(80) ? "Y" : "N"));
            }
        }
        counts.clients = clientCount;
        counts.contactPersons = personId;
        // The sequences are restarted at the last key the program used.
        exec(QStringLiteral("ALTER SEQUENCE KLIENTK_KLIKOOD_GEN RESTART WITH %1").arg(clientCount));
        exec(QStringLiteral("ALTER SEQUENCE KLIKISIK_KLIKISIKKOOD_GEN RESTART WITH %1").arg(personId));
        exec(QStringLiteral("ALTER SEQUENCE KLITOODE_KLITOODEID_GEN RESTART WITH %1").arg(productRow));
    }
    // Commits the reference data and clients but keeps the transaction, so the large contact
    // section starts on committed rows.
    tr.commitRetaining();

    // Two years of contacts, mostly by the client's responsible agent.
    say(QStringLiteral("contacts"));
    const QDate contactsFrom = today.addYears(-2);
    // The contact days fall in the two years before the reference day, and workday keeps them on
    // weekdays.
    const int span = static_cast<int>(contactsFrom.daysTo(today));
    int contactId = 0;
    {
        BulkInsert ins(tr, "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, "
                           "KONTAKTKUUPKUNI, KONTAKTKELLKUNI, KONTAKTLIIK, KONTAKTYHIKUID, KONTAKTTOIMUS, "
                           "KONTAKTTEEMA, KONTAKTKOMMENT, KONTAKTIDGRUPP, KLIKISIKKOOD, PROJID, REGAGENTKOOD, "
                           "TOOTEGRID, TOOTEID) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)");
        const int perClient = ContactsPerClient;
        for (int k = 1; k <= clientCount; ++k) {
            for (int n = 0; n < perClient; ++n) {
                ++contactId;
                // 85 percent of contacts are by the client's responsible agent, the rest by any
                // agent. The same agent is stored as the one who registered the contact.
                const int agent = rnd.chance(85) ? responsibleAgent[k] : rnd.between(1, agentCount);
                const QDate day = workday(rnd, contactsFrom, span);
                // 60 percent are type 1 and the rest types 2 to 8, so the generated contacts never
                // use the mass types 9 and 10.
                const int type = rnd.chance(60) ? 1 : rnd.between(2, 8);
                // Starts between 8:00 and 16:45 on a quarter hour; the end is the start plus the
                // type's minutes, on the same day.
                const QTime start(rnd.between(8, 16), rnd.below(4) * 15);
                const int minutes = ContactTypes[type - 1].minutes;
                const bool withProduct = rnd.chance(20);
                // A product is drawn for every contact, so the generator advances the same way
                // whether or not the contact carries it.
                const auto &product = productIds[rnd.below(static_cast<int>(productIds.size()))];
                // Contacts older than 14 days are done; newer ones are done 70 percent of the
                // time. The contact person is one of the client's own persons (80 percent), and
                // the project is one of the three active ones (30 percent).
                ins.row(contactId, agent, k, day, start, day, start.addSecs(60 * minutes), type, minutes,
                        QString(day.daysTo(today) > 14 || rnd.chance(70) ? "Y" : "N"), rnd.pick(Subjects),
                        nullable(rnd.chance(10), rnd.pick(Comments)),
                        nullable(rnd.chance(80), firstPerson[k] + rnd.below(personCount[k])),
                        nullable(rnd.chance(30), rnd.between(1, 3)), agent,
                        nullable(withProduct, product.second), nullable(withProduct, product.first));
            }
            // Progress is reported every 10000 clients.
            if (k % 10000 == 0)
                say(QStringLiteral("contacts: %1 clients").arg(k));
        }
        counts.contacts = contactId;
    }
    tr.commitRetaining();

    // Open plans: about one client in five has a next contact, some of them overdue.
    say(QStringLiteral("plans"));
    {
        BulkInsert ins(tr, "insert into KLIJKONT (JKONTAKTID, KLIKOOD, AGENTKOOD, JKONTAKTKUUP, JKONTAKTKELL, "
                           "JKONTAKTLIIK, JKONTAKTKOKKULEPE, JKONTAKTTEEMA, KLIKISIKKOOD, JKONTTAHTAEG, "
                           "REGAGENTKOOD, AGENTTUTVUNUD, PROJID) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        int planId = 0;
        for (int k = 1; k <= clientCount; ++k) {
            // Only every fifth client key gets a plan, so there are clientCount / 5 plans and plan
            // keys run 1..planId.
            if (k % 5 != 0)
                continue;
            ++planId;
            // Days run from a week before the reference day to about five weeks after, so some
            // plans are already overdue.
            const QDate day = workday(rnd, today.addDays(-7), 45);
            const int agent = responsibleAgent[k];
            // The plan is for the client's first contact person. A deadline a week after the
            // planned day is set 30 percent of the time, and the registering agent is the
            // responsible one 80 percent of the time.
            ins.row(planId, k, agent, day, QTime(rnd.between(9, 16), 0), rnd.chance(70) ? 1 : 2,
                    agreement(rnd), rnd.pick(Subjects), firstPerson[k],
                    nullable(rnd.chance(30), day.addDays(7)), rnd.chance(80) ? agent : rnd.between(1, agentCount),
                    QString(rnd.chance(60) ? "Y" : "N"), nullable(rnd.chance(30), rnd.between(1, 3)));
        }
        counts.plans = planId;
        exec(QStringLiteral("ALTER SEQUENCE KLIJKONT_JKONTAKTID_GEN RESTART WITH %1").arg(planId));
    }

    // Sales per quarter for a share of the clients.
    say(QStringLiteral("sales"));
    {
        BulkInsert ins(tr, "insert into PERMYYK (PERMYYKID, PERALGUS, PERLOPP, KLIKOOD, AGENTKOOD, PERMYYKSUMMA, "
                           "TEHINGUTE_ARV, TOOTEGRID, TOOTEID, TOOTEKOGUS, PROJID, PARITOLU) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
        int saleId = 0;
        // The first day of the reference day's quarter: month 8 gives ((8 − 1) / 3) × 3 + 1 = 7.
        const QDate thisQuarter(today.year(), ((today.month() - 1) / 3) * 3 + 1, 1);
        for (int k = 1; k <= clientCount; ++k) {
            if (!rnd.chance(30))
                continue;
            for (int q = 1; q <= 4; ++q) {
                // Four rows per chosen client, one for each of the four full quarters before the
                // current one.
                const QDate start = thisQuarter.addMonths(-3 * q);
                const auto &product = productIds[rnd.below(static_cast<int>(productIds.size()))];
                // The sum has scale 2, so it lies between 100.00 and 50000.00.
                ins.row(++saleId, start, start.addMonths(3).addDays(-1), k, responsibleAgent[k],
                        QVariant::fromValue(fb::Numeric{rnd.between(10000, 5000000), 2}), rnd.between(1, 12),
                        product.second, product.first, rnd.between(1, 50), nullable(rnd.chance(20), 1));
            }
        }
        counts.sales = saleId;
        exec(QStringLiteral("ALTER SEQUENCE GEN_PERMYYK_ID RESTART WITH %1").arg(saleId));
    }

    // A mass offer: the offer row has no client, its lines carry its id in KONTAKTIDGRUPP. The lines
    // are inserted without KONTAKTID, as the offer window does, so the database numbers them.
    say(QStringLiteral("mass offer"));
    {
        // The offer takes the key right after the last contact.
        const int offerId = ++contactId;
        BulkInsert offer(tr, "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, "
                             "KONTAKTLIIK, KONTAKTYHIKUID, KONTAKTTOIMUS, KONTAKTTEEMA, KONTAKTKOMMENT, "
                             "KONTAKTIDGRUPP, REGAGENTKOOD, PROJID) values (?, 4, null, ?, ?, ?, 1, 'Y', ?, ?, 0, 4, 2)");
        offer.row(offerId, today.addDays(-10), QTime(10, 0), MassEmailType, QStringLiteral("Kevadkampaania pakkumine"),
                  QStringLiteral("Kontoritarvete kevadpakkumine: -15% kõigilt paberitoodetelt."));
        // Restarting the sequence at the offer's key before the insert-select makes the numbered
        // lines follow it.
        exec(QStringLiteral("ALTER SEQUENCE KONTAKT_KONTAKTID_GEN RESTART WITH %1").arg(contactId));
        // At most 100 lines per unit of scale, and never beyond the existing clients. Only active
        // clients who accept offers among the first `lines` client keys are included, so there may
        // be fewer.
        const int lines = std::min(100 * scale, clientCount);
        exec(QStringLiteral("insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, KONTAKTLIIK, "
                            "KONTAKTYHIKUID, KONTAKTTOIMUS, KONTAKTTEEMA, KONTAKTIDGRUPP, REGAGENTKOOD, PROJID) "
                            "select 4, KLIKOOD, '%1', '10:00', %2, 1, 'Y', 'Kevadkampaania pakkumine', %3, 4, 2 "
                            "from KLIENTK where KLIMPAKKUMOK = 'Y' and KLIENTAKTIIVNE = 'Y' and KLIKOOD <= %4")
                 .arg(today.addDays(-10).toString(QStringLiteral("dd.MM.yyyy")))
                 .arg(MassEmailType)
                 .arg(offerId)
                 .arg(lines));
    }

    // A telephone survey with its questions, options, clients and some answers.
    say(QStringLiteral("survey"));
    {
        // Five questions, each with its answer type; question 3 is the one given options below.
        BulkInsert q(tr, "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (?, ?, ?)");
        q.row(1, QStringLiteral("Kas olete meie teenusega rahul?"), 1);
        q.row(2, QStringLiteral("Mitu töötajat kasutab arvutit?"), 2);
        q.row(3, QStringLiteral("Milline on teie peamine tarnija?"), 5);
        q.row(4, QStringLiteral("Millal plaanite järgmist hanget?"), 4);
        q.row(5, QStringLiteral("Ettepanekud ja kommentaarid"), 0);
        BulkInsert v(tr, "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (3, ?, ?)");
        // Option ids 1..4 in this order; the survey answers refer to them as 1 + k % 4.
        const QStringList options = {"Lumora", "Mõni teine kohalik firma", "Välismaine tarnija", "Ei oska öelda"};
        for (int i = 0; i < options.size(); ++i)
            v.row(i + 1, options[i]);
        exec("insert into KYSITLUS (KYSITLUSID, KYSITLUSNIMI, KYSITLUSKOMMENT) values "
             "(1, 'Kliendirahulolu küsitlus', 'Iga-aastane telefoniküsitlus püsiklientidele')");
        for (int i = 1; i <= 5; ++i)
            exec(QStringLiteral("insert into KYSIKYSI (KYSITLUSID, KYSIMUSID) values (1, %1)").arg(i));
        BulkInsert kl(tr, "insert into KYSITLKL (KYSITLUSID, KLIKOOD, KPLANKUUP, KYSITLUSTEHTUD, AGENTKOOD) "
                          "values (1, ?, ?, ?, ?)");
        // Twelve bound parameters; the thirteenth is the literal 0.
        fb::Statement answer(tr, "execute procedure KVASTUS_APPENDUPDATE (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
        // Up to 50 clients are surveyed: client k × 3 while that key exists, client k otherwise.
        // The first 20 are done k days before the reference day, and the rest are planned k days
        // after it.
        const int surveyed = std::min(50, clientCount);
        for (int k = 1; k <= surveyed; ++k) {
            const bool done = k <= 20;
            kl.row(k * 3 > clientCount ? k : k * 3, today.addDays(done ? -k : k), QString(done ? "Y" : "N"),
                   responsibleAgent[k * 3 > clientCount ? k : k * 3]);
            if (!done)
                continue;
            const int client = k * 3 > clientCount ? k : k * 3;
            // One row per answered question 1 to 4, each with exactly twelve values in the
            // procedure's parameter order.
            const QList<QVariantList> answers = {
                {1, 1, client, 0, today.addDays(-k), 1, QVariant(), k % 4 ? 1 : 0, QVariant(), QVariant(), QVariant(), QVariant()},
                {1, 2, client, 0, today.addDays(-k), 2, QVariant(), QVariant(), 5 + k, QVariant(), QVariant(), QVariant()},
                {1, 3, client, 1 + k % 4, today.addDays(-k), 5, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                {1, 4, client, 0, today.addDays(-k), 4, QVariant(), QVariant(), QVariant(), QVariant(), today.addMonths(k % 6 + 1), QVariant()},
            };
            for (const QVariantList &row : answers) {
                for (int i = 0; i < row.size(); ++i)
                    answer.setValue(i, row[i]);
                answer.execute();
            }
        }
        // The survey sequences are restarted at the last ids used above: five questions, four
        // options, one survey.
        exec("ALTER SEQUENCE KYSIMUS_KYSIMUSID_GEN RESTART WITH 5");
        exec("ALTER SEQUENCE KYSVVAR_KVASTUSVARID_GEN RESTART WITH 4");
        exec("ALTER SEQUENCE KYSITLUS_KYSITLUSID_GEN RESTART WITH 1");
    }

    say(QStringLiteral("parameters"));
    {
        BulkInsert p(tr, "insert into KPARAMS (PARAMEETER, TEKSTVAARTUS) values (?, ?)");
        p.row(QStringLiteral("DocumentsRootDirectory"), QStringLiteral("Dokumendid"));
        p.row(QStringLiteral("DialerOutsideLineAccess"), QString());
        p.row(QStringLiteral("DefaultMailMsgType"), QStringLiteral("SMTP"));
        p.row(QStringLiteral("EMailMethodIndex"), QStringLiteral("1"));
        p.row(QStringLiteral("SMTPServerHost"), QStringLiteral("localhost"));
        exec("insert into OMAFIRMA (FIRNIMI, FIROMVORM, FIRAADRESS, FIRPOSTIINDEX, FIRTEL, FIRFAX, FIREMAIL, FIRWWW, "
             "FIRJUHTEESNIMI, FIRJUHTPERENIMI, FIRREGNR) values ('Lumora Müük', 'OÜ', 'Pärnu mnt 10', '10148', "
             "'6 600 100', '6 600 101', 'info@lumora.ee', 'https://lumora.ee', 'Kaarel', 'Kõiv', '12345678')");
    }

    // Keys of the reference tables continue after the demo rows.
    const QList<QPair<const char *, int>> generators = {
        {"AGENTK_AGENTKOOD_GEN", agentCount},
        {"KONTLIIK_KONTAKTLIIKKOOD_GEN", static_cast<int>(std::size(ContactTypes))},
        {"TOOTEGR_TOOTEGRID_GEN", static_cast<int>(productGroups().size())},
        {"TOOTED_TOOTEID_GEN", static_cast<int>(productIds.size())},
        {"GEN_TOOTELISA_ID", static_cast<int>(specsOfGroup.size())},
        {"LINNVALD_LINNVALDKOOD_GEN", static_cast<int>(Places.size())},
        {"GEN_RIIK_RIIKID", static_cast<int>(Countries.size())},
        {"GEN_KAMETID_AMETID", static_cast<int>(Positions.size())},
        {"KL1GR_KL1GRID_GEN", static_cast<int>(Classifiers.size())},
        {"KLASSIF1_KL1ID_GEN", static_cast<int>(classifierIds.size())},
        {"PROJEKT_PROJID_GEN", static_cast<int>(Projects.size())},
    };
    // Each key numbered 1..n in this run gets its sequence restarted at n, the last key used.
    for (const auto &[name, value] : generators)
        exec(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2").arg(QLatin1String(name)).arg(value));

    // Everything is committed before the statistics are measured, since that step opens its own
    // transaction.
    tr.commit();
    say(QStringLiteral("index statistics"));
    refreshIndexStatistics(attachment);
    say(QStringLiteral("done"));
    return counts;
}

// Adds clients after the existing ones, with `persons` contact persons shared evenly among them
// and some agents, classifiers and products. Keys continue from the current maxima, not from the
// sequences.
DemoData::Counts DemoData::addClients(fb::Attachment &attachment, int clients, int persons,
                                      const std::function<void(const QString &)> &progress)
{
    Counts counts;
    fb::Transaction tr(attachment);
    tr.start();
    auto scalar = [&](const char *sql) {
        fb::Statement st(tr, QString::fromLatin1(sql));
        st.execute();
        return st.fetch() ? st.value(0).toLongLong() : 0;
    };
    // The key after the current maximum, or 1 when the table is empty.
    const qint64 firstClient = scalar("select coalesce(max(KLIKOOD), 0) + 1 from KLIENTK");
    const qint64 firstPerson = scalar("select coalesce(max(KLIKISIKKOOD), 0) + 1 from KLIKISIK");
    const qint64 firstProduct = scalar("select coalesce(max(KLITOODEID), 0) + 1 from KLITOODE");
    // The counts are raised to at least 1 because the block divides by them with mod().
    const qint64 agents = std::max<qint64>(1, scalar("select count(*) from AGENTK"));
    const qint64 places = std::max<qint64>(1, scalar("select count(*) from LINNVALD"));
    // One classifier and one product to give a share of the clients, when the demo has them.
    const qint64 classifier = scalar("select first 1 KL1ID from KLASSIF1 order by KL1ID");
    // scalar gives 0 when the table has no row; the block's checks for a value above 0 then skip
    // the classifier and product rows.
    const qint64 classifierGroup = scalar("select first 1 KL1GRID from KLASSIF1 order by KL1ID");
    const qint64 product = scalar("select first 1 TOOTEID from TOOTED order by TOOTEID");
    const qint64 productGroup = scalar("select first 1 TOOTEGRID from TOOTED order by TOOTEID");
    // The search indexes are built once at the end, from sorted keys, rather than row by row.
    QStringList searchIndexes;
    {
        // Only the IX_ indexes of the five tables this function writes to.
        fb::Statement st(
            tr, QStringLiteral("select trim(RDB$INDEX_NAME) from RDB$INDICES where RDB$INDEX_NAME starting with 'IX_' "
                               "and RDB$RELATION_NAME in ('KLIENTK', 'KLIKISIK', 'KLIAGENT', 'KL1KLI', 'KLITOODE')"));
        st.execute();
        while (st.fetch())
            searchIndexes << st.value(0).toString();
    }
    // The list is read and committed first, and the indexes are switched off in a transaction of
    // their own.
    tr.commit();
    tr.start();
    for (const QString &index : searchIndexes)
        attachment.executeImmediate(tr, QStringLiteral("ALTER INDEX %1 INACTIVE").arg(index));
    tr.commit();

    const qint64 chunk = 50000;
    qint64 productRow = firstProduct;
    // Each chunk of up to 50000 clients is one execute block in one transaction, committed before
    // the next chunk starts.
    for (qint64 done = 0; done < clients; done += chunk) {
        // The final chunk may be shorter: 120000 clients run as 50000, 50000 and 20000.
        const qint64 n = std::min<qint64>(chunk, clients - done);
        tr.start();
        // Persons of client number i (counted from 0 over the whole register): an even share, so
        // that the total comes to `persons` whatever the ratio.
        const QString block =
            QStringLiteral(
                "execute block as\n"
                "declare i bigint = %1; declare upto bigint = %2; declare everyone bigint = %3; declare np bigint = "
                "%4;\n"
                "declare k integer; declare p bigint; declare p_to bigint; declare pr bigint = %5;\n"
                "begin\n"
                "  while (i < upto) do begin\n"
                "    k = %6 + i;\n"
                "    insert into KLIENTK (KLIKOOD, KLINIMI, KLIAADRESS, LINNVALDKOOD, KLIPOSTIINDEX, KLITEL, "
                "KLITELTRIM, "
                "KLIEMAIL, KLILISAMKUUP, KLIENTAKTIIVNE, TOOTAJATEARV, KLIKAIVE, KLIKVALITEET, KLIPYSI, KLISUHTETYYP, "
                "KLIREGNR, KLIMPAKKUMOK)\n"
                "    values (:k, decode(mod(:i, 8), 0, 'Alfa', 1, 'Balti', 2, 'Nord', 3, 'Tamme', 4, 'Kivi', 5, "
                "'Mere', "
                "6, 'Vilja', 'Põhja') || ' ' || decode(mod(:i / 8, 5), 0, 'Puit', 1, 'Ehitus', 2, 'Kaubandus', 3, "
                "'Grupp', "
                "'Tehnika') || ' ' || :k, 'Pikk ' || mod(:i, 150), mod(:i, %7) + 1, 10000 + mod(:i, 89999), "
                "'6 ' || (1000000 + mod(:i * 7, 8999999)), '6' || (1000000 + mod(:i * 7, 8999999)), 'info' || :k || "
                "'@demo.ee', "
                "dateadd(-mod(:i * 7, 3650) day to date '2026-12-01'), iif(mod(:i * 7, 100) < 8, 'N', 'Y'), mod(:i * "
                "13, 250) + 1, "
                "mod(:i * 31, 5000) * 1000, mod(:i, 3) - 1, iif(mod(:i, 10) = 0, 'Y', 'N'), iif(mod(:i, 20) = 0, 11, "
                "1), "
                "20000000 + :k, 'Y');\n"
                "    if (mod(i, 50) <> 0) then\n"
                "      insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (:k, mod(:i, %8) + 1, 'Y');\n"
                "    if (mod(i, 4) = 1) then\n"
                "      insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (:k, mod(:i + 1, %8) + 1, "
                "'N');\n"
                "    if (%9 > 0 and mod(i, 3) = 0) then\n"
                "      insert into KL1KLI (KLIKOOD, KL1GRID, KL1ID) values (:k, %10, %9);\n"
                "    if (%11 > 0 and mod(i, 5) = 0) then begin\n"
                "      insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID, KLITOODEKOGUS) values (:pr, :k, "
                "%12, %11, 1);\n"
                "      pr = pr + 1;\n"
                "    end\n"
                "    p = (i * np) / everyone; p_to = ((i + 1) * np) / everyone;\n"
                "    while (p < p_to) do begin\n"
                "      insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, KONTAKTISIKTEL, KISIKTELTRIM, "
                "AMETID, "
                "KONTAKTISIKAKTIIVNE, KISIKPAKKUMOK)\n"
                "      values (%13 + :p, :k, decode(mod(:p, 6), 0, 'Mari', 1, 'Jaan', 2, 'Kati', 3, 'Peeter', 4, "
                "'Tiiu', 'Andres') "
                "|| ' ' || decode(mod(:p / 6, 5), 0, 'Tamm', 1, 'Saar', 2, 'Kask', 3, 'Mets', 'Rebane') || ' ' || :p, "
                "'5 ' || (100000 + mod(:p, 899999)), '5' || (100000 + mod(:p, 899999)), null, iif(mod(:p, 20) = 0, "
                "'N', 'Y'), 'Y');\n"
                "      p = p + 1;\n"
                "    end\n"
                "    i = i + 1;\n"
                "  end\n"
                "end")
                .arg(done)
                .arg(done + n)
                .arg(clients)
                .arg(persons)
                .arg(productRow)
                .arg(firstClient)
                .arg(places)
                .arg(agents)
                .arg(classifier)
                .arg(classifierGroup)
                .arg(product)
                .arg(productGroup)
                .arg(firstPerson);
        // Every repeated marker in the block (%8, %9, %11) gets the same value, because arg
        // replaces every occurrence of the lowest marker left. The block's person loop gives
        // client i the persons from (i × np) / everyone up to ((i + 1) × np) / everyone, so the
        // shares add up to exactly np: 4 clients and 6 persons give 1, 2, 1 and 2.
        attachment.executeImmediate(tr, block);
        tr.commit();
        // The block adds a product row for each i in done..done + n − 1 with i % 5 = 0, and that
        // is how many keys the count skips: for done 0 and n 50000 it is 10000 − 0 = 10000.
        // Nothing is added when there is no product, since the block writes no product rows then.
        if (product > 0)
            productRow += (done + n + 4) / 5 - (done + 4) / 5;
        if (progress)
            progress(QStringLiteral("%1 clients").arg(done + n));
    }
    if (progress)
        progress(QStringLiteral("search indexes"));
    // Switching the indexes back on rebuilds them over all the new rows at once.
    tr.start();
    for (const QString &index : searchIndexes)
        attachment.executeImmediate(tr, QStringLiteral("ALTER INDEX %1 ACTIVE").arg(index));
    tr.commit();
    tr.start();
    // Each sequence is restarted at the last key written: first key + count − 1, and productRow −
    // 1 for product rows.
    attachment.executeImmediate(
        tr, QStringLiteral("ALTER SEQUENCE KLIENTK_KLIKOOD_GEN RESTART WITH %1").arg(firstClient + clients - 1));
    attachment.executeImmediate(
        tr, QStringLiteral("ALTER SEQUENCE KLIKISIK_KLIKISIKKOOD_GEN RESTART WITH %1").arg(firstPerson + persons - 1));
    attachment.executeImmediate(
        tr, QStringLiteral("ALTER SEQUENCE KLITOODE_KLITOODEID_GEN RESTART WITH %1").arg(productRow - 1));
    tr.commit();
    refreshIndexStatistics(attachment);
    counts.clients = clients;
    counts.contactPersons = persons;
    return counts;
}

} // namespace data
