/*
 * Maps a database column name to the caption and character width it is shown under. The name is
 * looked up case-insensitively in a fixed table of rows grouped by subject. On first use, the
 * table is loaded into a hash keyed by the upper-case column name. Each lookup passes the stored
 * caption through Translate. A name the table does not hold gives an empty entry, and the caller
 * keeps whatever label and width it had.
 */
#include "FieldLabels.h"

#include <QHash>

#include "Translate.h"

namespace data {

namespace {

// One row of the fixed caption table. It is kept as plain C strings and an int so the array needs
// no construction at startup.
struct Row
{
    // The column name in upper case, ASCII only. It is turned into a hash key with fromLatin1.
    const char *name;
    // It may hold non-ASCII letters, which is why it is decoded with fromUtf8 rather than
    // fromLatin1.
    const char *label; // UTF-8
    // A suggested display width in characters for grids and printed lists. Each row in the table
    // gives a positive number.
    int width;
};

// Grid captions as the windows name them; widths in characters.
const Row Rows[] = {
    // Agents and users
    {"AGENTKOOD", "Agent", 8},
    {"AGENTNIMI", "Agent", 20},
    {"AGKOGUNIMI", "Agendi nimi", 24},
    {"AGEESNIMI", "Eesnimi", 15},
    {"AGPERENIMI", "Perenimi", 18},
    {"AGAADRESS", "Aadress", 30},
    {"AGEMAIL", "E-mail", 24},
    {"AGFAX", "Fax", 14},
    {"AGTEL", "Telefon", 14},
    {"AGISIKUKOOD", "Isikukood", 12},
    {"AGENTAKTIIVNE", "Aktiivne", 8},
    {"AGENTTUTVUNUD", "Agent tutvunud", 8},
    {"AGENTVASTUTAV", "Vastutav", 8},
    {"REGAGENTKOOD", "Registreerija", 8},
    {"REGAGENTNIMI", "Registreerija", 20},
    {"PALGUSKUUP", "AlatesKuupäevast", 11},
    {"POHIPALK", "Põhipalk", 10},
    {"PERALGUS", "Perioodialgus", 11},
    {"PERLOPP", "Perioodilõpp", 11},
    {"MYYGIKAIVE", "Müügikäive", 12},
    {"MALGUSKUUP", "Alates_kuupäevast", 11},
    {"MINUTID", "Minutid", 8},
    {"MAXMYYK", "Max_müük", 10},
    {"KASKOOD", "Kasutaja", 12},
    {"KASNIMI", "Eesnimi", 15},
    {"KASPERE", "Perenimi", 18},
    {"KASPW", "Parool", 10},
    {"NIVOO", "Nivoo", 6},
    {"OSAKOND", "Osakond", 15},
    {"PROJEKTIVALIKLUBATUD", "Projekti valik lubatud", 8},
    {"VAIKIMPROJID", "Vaikimisi projekt", 8},
    // Clients
    {"KLIKOOD", "KliendiKood", 8},
    {"KLINIMI", "Klient", 30},
    {"KLIENDINIMI", "Kliendi nimi", 34},
    {"KLIOMVORM", "OmandiVorm", 8},
    {"KLIAADRESS", "Aadress", 30},
    {"AADRESS", "Aadress", 30},
    {"TELEFON", "Telefon", 14},
    {"FAX", "Fax", 14},
    {"EMAIL", "EMail", 24},
    {"KLIAADRESS2", "Aadress 2", 30},
    {"KLIPOSTIINDEX", "PostiIndeks", 8},
    {"KLIPOSTIINDEX2", "PostiIndeks 2", 8},
    {"KLITEL", "Telefon", 14},
    {"KLITEL2", "Telefon2", 14},
    {"KLITELTRIM", "Telefon (numbrid)", 12},
    {"KLITEL2TRIM", "Telefon2 (numbrid)", 12},
    {"KLIFAX", "Fax", 14},
    {"KLIEMAIL", "E-mail", 24},
    {"KLIKOMMENT", "Kommentaarid", 30},
    {"KLILEPINGUNR", "LepinguNr", 10},
    {"KLIALE", "Allahindlus", 8},
    {"KLIMAKSEAEG", "Maksetähtaeg", 8},
    {"KLIBOONUS", "Boonus", 6},
    {"KLIKVALITEET", "Hinnang", 8},
    {"KLIPYSI", "Püsiklient", 8},
    {"KLILISAMKUUP", "Lisatud", 11},
    {"KLIENTAKTIIVNE", "Klient aktiivne", 8},
    {"KLIKOODLAOS", "KoodLaos", 10},
    {"KLIREGNR", "RegistriNr", 11},
    {"KLIKAIVE", "Käive", 12},
    {"KLIMPAKKUMOK", "Soovib masspakkumisi", 8},
    {"KLISUHTETYYP", "Suhte tüüp", 8},
    {"TOOTAJATEARV", "Töötajate_arv", 8},
    {"EMAFIRMAKOOD", "Emafirma kood", 8},
    {"EMAFIRMANIMI", "Emafirma", 30},
    {"LINNVALDKOOD", "Linna/valla kood", 8},
    {"LINNVALDNIMI", "LinnVald", 20},
    {"LINNVALDKOOD2", "LinnValdKood 2", 8},
    {"LINNVALDNIMI2", "LinnVald 2", 20},
    {"RIIKID", "Riigi ID", 6},
    {"RIIGINIMI", "Riik", 16},
    {"OMANDIVORM", "Omandivorm", 8},
    {"OMANDIVORMNIMI", "Kirjeldus", 30},
    // Contact persons
    {"KLIKISIKKOOD", "Kontaktisiku kood", 8},
    {"KONTAKTISIKNIMI", "Kontaktisik", 26},
    {"KONTAKTISIKTEL", "Telefon", 14},
    {"KONTAKTISIKTEL2", "Telefon2", 14},
    {"KONTAKTISIKFAX", "Fax", 14},
    {"KONTAKTISIKEMAIL", "E-mail", 24},
    {"KONTAKTISIKKOMMENT", "Kommentaarid", 30},
    {"KONTAKTISIKAMET", "Amet", 18},
    {"KONTAKTISIKAKTIIVNE", "Aktiivne", 8},
    {"KISIKUKOOD", "IsikuKood", 12},
    {"KISIKPAKKUMOK", "SoovibMassPakkumisi", 8},
    {"KISIKTELTRIM", "Telefon (numbrid)", 12},
    {"KISIKTEL2TRIM", "Telefon2 (numbrid)", 12},
    {"AMETID", "AmetiID", 6},
    {"AMET", "Amet", 24},
    // Contacts
    {"KONTAKTID", "ID", 8},
    {"KONTAKTIDGRUPP", "PakkumiseID", 8},
    {"KONTAKTKUUP", "Kuupäev", 11},
    {"KONTAKTKELL", "Kell", 6},
    {"KONTAKTKUUPKUNI", "Kuupäev_kuni", 11},
    {"KONTAKTKELLKUNI", "Kuni", 6},
    {"KONTAKTLIIK", "KontaktiLiik", 10},
    {"KONTAKTLIIKNIMI", "KontaktiLiik", 18},
    {"KONTAKTTEEMA", "Teema", 30},
    {"KONTAKTKOMMENT", "Kommentaarid", 30},
    {"KONTAKTTOIMUS", "Kontakt toimus", 8},
    {"KONTAKTYHIKUID", "Ühikuid", 8},
    {"KPLANKUUP", "Planeeritud", 11},
    {"PLAANMINUTEID", "PlaanÜhikuid", 8},
    // Planned contacts
    {"JKONTAKTID", "ID", 8},
    {"JKONTAKTKUUP", "Kuupäev", 11},
    {"JKONTAKTKELL", "Kell", 6},
    {"JKONTAKTKUUPKUNI", "Kuupäev_kuni", 11},
    {"JKONTAKTKELLKUNI", "Kuni", 6},
    {"JKONTAKTLIIK", "KontaktiLiik", 10},
    {"JKONTAKTLIIKNIMI", "KontaktiLiik", 18},
    {"JKONTAKTKOKKULEPE", "Kokkulepe", 6},
    {"JKONTAKTTEEMA", "Teema", 30},
    {"JKONTAKTKOMMENT", "Kommentaarid", 30},
    {"JKONTTAHTAEG", "Tähtaeg", 11},
    // Contact types
    {"KONTAKTLIIKKOOD", "Kood", 8},
    {"KONTAKTLIIKAKTIIVNE", "Aktiivne", 8},
    {"MASSKONTAKT", "Masskontakt", 8},
    // Projects
    {"PROJID", "ProjektiID", 6},
    {"PROJNIMI", "Projekt", 24},
    {"PROJKOMMENT", "Kommentaarid", 30},
    {"PROJURL", "URL", 30},
    {"PROJAKTIIVNE", "Aktiivne", 8},
    // Products
    {"TOOTEGRID", "TooteGrupp", 6},
    {"TOOTEGRNIMI", "TooteGrupp", 20},
    {"TOOTEGRKOMMENT", "Kommentaarid", 30},
    {"TOOTEID", "TooteKood", 6},
    {"TOOTENIMI", "Toode", 24},
    {"TOOTEKOMMENT", "Kommentaarid", 30},
    {"TOOTEKOODLAOS", "KoodLaos", 10},
    {"TOOTEHINDKMTA", "Hind KM-ta", 10},
    {"TOOTEHINDKMGA", "Hind KM-ga", 10},
    {"TOOTEKMPROC", "KM %", 6},
    {"TOOTEKOGUS", "Kogus", 8},
    {"TOOTEKULUMAT", "Kulumaterjal", 8},
    {"TOOTETOOTJA", "Tootja", 20},
    {"TOOTEYHIK", "Ühik", 6},
    {"TOODEAKTIIVNE", "Aktiivne", 8},
    {"TOOTELISAID", "Täpsustuse ID", 6},
    {"TOOTELISANIMI", "Täpsustus", 24},
    {"TOOTELISATIITEL", "Täpsustus", 16},
    {"TOOTEUUDISEDOK", "SoovibTooteUudiseid", 8},
    {"KLITOODEID", "ID", 6},
    {"KLITOODEALATESKUUP", "AlatesKuup", 11},
    {"KLITOODEKUNIKUUP", "KuniKuup", 11},
    {"KLITOODEKOGUS", "Kogus", 8},
    {"KLITOODEKOMMENT", "Kommentaarid", 30},
    // Classifiers
    {"KL1GRID", "Grupi ID", 6},
    {"KL1GRNIMI", "Liigituse grupp", 20},
    {"KL1GRKOMMENT", "Kommentaarid", 30},
    {"KL1ID", "Liigituse ID", 6},
    {"KL1KOOD", "Kood", 8},
    {"KL1NIMI", "Liigitus", 24},
    {"KL1KOMMENT", "Kommentaarid", 30},
    {"KL1KLIKOMMENT", "Kommentaarid", 30},
    // Documents
    {"KLIDOKID", "ID", 6},
    {"KLIDOKTYYP", "Tüüp", 10},
    {"KLIDOKFILENAME", "Fail", 30},
    {"KLIDOKASUKOHT", "Asukoht", 30},
    {"KLIDOKKOMMENT", "Kommentaarid", 30},
    // Own company
    {"FIRNIMI", "Nimi", 30},
    {"FIROMVORM", "OmandiVorm", 8},
    {"FIRAADRESS", "Aadress", 30},
    {"FIRPOSTIINDEX", "PostiIndeks", 8},
    {"FIRTEL", "Telefon", 14},
    {"FIRFAX", "Fax", 14},
    {"FIREMAIL", "E-mail", 24},
    {"FIRWWW", "Koduleht", 24},
    {"FIRREGNR", "RegistriNr", 11},
    {"FIRJUHTEESNIMI", "Juhi eesnimi", 15},
    {"FIRJUHTPERENIMI", "Juhi perenimi", 18},
    // Holidays, parameters, lines
    {"KUUPAEV", "Kuupäev", 11},
    {"PYHANIMI", "Pühanimetus", 24},
    {"PARAMEETER", "Parameeter", 20},
    {"TEKSTVAARTUS", "Tekst", 24},
    {"BOOLVAARTUS", "Jah/Ei", 6},
    {"SELGITUS", "Selgitus", 30},
    {"MEIELIIN1", "Väljuv liin 1", 10},
    {"MEIELIIN2", "Väljuv liin 2", 10},
    {"VALISLIIN1", "Välisliin 1", 10},
    {"VALISLIIN2", "Välisliin 2", 10},
    {"PARITOLU", "Päritolu", 16},
    {"TEHINGUTE_ARV", "Tehingute arv", 8},
    {"PERMYYKID", "ID", 6},
    {"PERMYYKSUMMA", "Summa", 12},
    {"PERMYYKKOMMENT", "Kommentaarid", 30},
    // Surveys
    {"KYSITLUSID", "Küsitluse ID", 6},
    {"KYSITLUSNIMI", "Küsitlus", 24},
    {"KYSITLUSKOMMENT", "Kommentaarid", 30},
    {"KYSITLUSTEHTUD", "Tehtud", 8},
    {"KYSIMUSID", "Küsimuse ID", 6},
    {"KYSIMUSNIMI", "Küsimus", 24},
    {"KYSIMUS", "Küsimus", 30},
    {"KVASTUSTYYP", "Vastuse tüüp", 8},
    {"KVASTUSVARID", "Variandi ID", 6},
    {"KVASTUSVARIANT", "Vastusevariant", 24},
    {"VASTUSKUUP", "Vastuse kuupäev", 11},
    {"VASTUSSELGITUS", "Selgitus", 30},
    {"TEXTVASTUS", "Tekstvastus", 24},
    {"INTEGERVASTUS", "Täisarv", 8},
    {"FLOATVASTUS", "Arv", 10},
    {"KUUPVASTUS", "Kuupäev", 11},
    {"JAHEIVASTUS", "Jah/Ei", 6},
    {"KUSTUTA_VASTUS", "Kustuta", 6},
};

} // namespace

// Hash lookup on the upper-cased name. For example, "kliNimi" and "KLINIMI" find the same row, and
// an unknown name returns a default Entry with an empty label and width 0.
FieldLabels::Entry FieldLabels::find(const QString &fieldName)
{
    // The hash is built once, on the first call, by a lambda that runs during static
    // initialisation of this local. Later calls only read it. Because C++ guards the
    // initialisation of local statics, concurrent first calls build it only once.
    static const QHash<QString, Row> table = [] {
        QHash<QString, Row> t;
        for (const Row &r : Rows)
            t.insert(QString::fromLatin1(r.name), r);
        return t;
    }();
    // The keys are stored exactly as written in the table, all upper case, so the argument is
    // upper-cased to match.
    const auto it = table.constFind(fieldName.toUpper());
    // The empty Entry tells Field to keep a blank label and let the width come from the column's
    // own size.
    if (it == table.constEnd())
        return {};
    // Translation runs on every lookup, not when the hash is built. The hash keeps only the source
    // text.
    return {Translate(QString::fromUtf8(it->label)), it->width};
}

} // namespace data
