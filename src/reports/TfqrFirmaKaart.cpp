/*
 * Lays out the client card report from the datasets of a TdmKlientEdit1 card. The page header
 * repeats the client's KLIKOOD, name with legal form, KLIKOODLAOS and KLIREGNR on every page.
 * layout() then adds the client's own fields, followed by the contact person, product, classifier
 * and past contact sections in that order. Each section reads every row of its detail and builds
 * one band per row before calling beginSection, because the heading must know the first row's
 * height to stay with it. beginSection leaves the section's captions as the repeated band, and
 * each section clears it again after its last row, so captions do not carry over into the next
 * section.
 */
#include "TfqrFirmaKaart.h"

#include <algorithm>

#include "clients/TdmKlientEdit1.h"
#include "data/DataSet.h"
#include "data/Translate.h"
#include "reports/ReportTexts.h"

using data::DataSet;

namespace {

// The left column runs from 0 to 350 and the right one from 365 to Width, which leaves a gap of 15
// units between them.
constexpr int RightHalf = 365;
constexpr int HalfWidth = 350;
constexpr int CaptionRoom = 92; // the longest caption of the client's fields and its colon fit in it
// SectionGap is the free space above every section title; RowGap is added under every detail row.
constexpr int SectionGap = 8;
constexpr int RowGap = 3;

// Captions contain letters such as "ü", so they are read as UTF-8 before translation, while the
// ASCII field names in shown() are read as Latin-1.
QString word(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

// A field of a detail row as its grid shows it: flags as "Jah" and "Ei", dates in the short format.
QString shown(DataSet &ds, int row, const char *field)
{
    return ds.shownAt(row, ds.field(QString::fromLatin1(field)).index());
}

// The rows of a detail that the card has open; none when it has not.
int rowsOf(DataSet *ds)
{
    // A missing or closed detail gives zero rows. addProducts, addClassifiers and addContacts then
    // print nothing, and addPersons prints only its heading.
    if (!ds || !ds->isActive())
        return 0;
    // Fetching everything first makes fetchedCount the full row count, so the loops see every row
    // and not only those read so far.
    ds->fetchAll();
    return ds->fetchedCount();
}

} // namespace

TfqrFirmaKaart::TfqrFirmaKaart(TdmKlientEdit1 &card)
    : BandedReport(Translate(QStringLiteral("Kliendi kaart")))
    , m_card(card)
{
}

QString TfqrFirmaKaart::client(const char *field) const
{
    // The fields come from the card's current client row, so the report follows the row the card
    // is on. A current row outside 0..fetchedCount-1 counts as no client.
    DataSet *ds = m_card.taKlient();
    if (!ds || !ds->isActive() || ds->currentRow() < 0 || ds->currentRow() >= ds->fetchedCount())
        return QString();
    return shown(*ds, ds->currentRow(), field);
}

void TfqrFirmaKaart::addPageHeader(Band &header, int top)
{
    // Each field call gives back its height, and the tallest of the four decides where the rule
    // goes, 3 below it. A name that wraps to two lines therefore pushes the rule down under all
    // four fields.
    const int h =
        std::max({header.field(0, top, 90, word("Kood"), client("KLIKOOD"), Style::Bold),
                  header.field(95, top, 320, word("Nimi"),
                               ReportTexts::NameWithForm(client("KLINIMI"), client("KLIOMVORM")), Style::Bold),
                  header.field(420, top, 135, word("KoodLaos"), client("KLIKOODLAOS"), Style::Bold),
                  header.field(560, top, Width - 560, word("RegistriNr"), client("KLIREGNR"), Style::Bold)});
    header.line(0, Width, top + h + 3);
}

void TfqrFirmaKaart::layout()
{
    addClient();
    addPersons();
    addProducts();
    addClassifiers();
    addContacts();
}

void TfqrFirmaKaart::addClient()
{
    DataSet *ds = m_card.taKlient();
    // row is false when the card has no client open or no current row; the rating then stays
    // empty, like every value that client() gives back.
    const bool row = ds && ds->isActive() && ds->currentRow() >= 0 && ds->currentRow() < ds->fetchedCount();
    // The rating is formatted by ReportTexts::Rating from the stored value, not from the grid's
    // text.
    const QString rating =
        row ? ReportTexts::Rating(ds->valueAt(ds->currentRow(), ds->field("KLIKVALITEET").index())) : QString();
    // The left and right lists are laid out independently, each starting from y = 4, with every
    // field adding its height plus 1, so the two columns can end at different heights.
    const std::pair<const char *, QString> left[] = {
        {"Aadress", ReportTexts::AddressWithPlace(client("KLIAADRESS"), client("LINNVALDNIMI"))},
        {"PostiIndeks", client("KLIPOSTIINDEX")},
        {"Riik", client("RIIGINIMI")},
        {"Aadress2", ReportTexts::AddressWithPlace(client("KLIAADRESS2"), client("LINNVALDNIMI2"))},
        {"PostiIndeks2", client("KLIPOSTIINDEX2")},
        {"Telefon", client("KLITEL")},
        {"Telefon2", client("KLITEL2")},
        {"Fax", client("KLIFAX")},
        {"Email", client("KLIEMAIL")},
    };
    // The relation type is the shown text passed once more through Translate, so the printed word
    // follows the program's language.
    const std::pair<const char *, QString> right[] = {
        {"LepinguNr", client("KLILEPINGUNR")},    {"Püsiklient", client("KLIPYSI")},
        {"Boonus", client("KLIBOONUS")},          {"Soodustus", client("KLIALE")},
        {"MakseAeg", client("KLIMAKSEAEG")},      {"Hinnang", rating},
        {"TöötajateArv", client("TOOTAJATEARV")}, {"SuhteTüüp", Translate(client("KLISUHTETYYP"))},
    };
    Band band;
    int y = 4;
    for (const auto &[caption, value] : left)
        y += band.field(0, y, HalfWidth, word(caption), value, Style::Normal, CaptionRoom) + 1;
    int yRight = 4;
    for (const auto &[caption, value] : right)
        yRight +=
            band.field(RightHalf, yRight, Width - RightHalf, word(caption), value, Style::Normal, CaptionRoom) + 1;
    // The comments line starts 3 below whichever column ended lower; for example, a left column
    // ending at 150 and a right one at 120 put it at 153.
    y = std::max(y, yRight) + 3;
    band.text(0, y, Width, word("Kommentaarid") + QStringLiteral(": ") + client("KLIKOMMENT"), Style::Italic);
    addBand(band);
}

void TfqrFirmaKaart::beginSection(const QString &title, const std::vector<Column> &columns, int firstRowHeight)
{
    Band captions;
    // The caption band's height comes from the tallest caption, since a caption can wrap in a
    // narrow column. The rule sits 2 below it, and the band is made 4 taller than the captions.
    int h = 0;
    for (const Column &c : columns)
        h = std::max(h, captions.text(c.x, 0, c.width, c.caption, Style::SmallBold, c.align));
    captions.line(0, Width, h + 2);
    captions.setMinimumHeight(h + 4);

    Band heading;
    // A minimum height of SectionGap and the title placed at y = SectionGap leave 8 free above
    // every section title.
    heading.setMinimumHeight(SectionGap);
    heading.text(0, SectionGap, Width, title, Style::Bold);
    // The repeated band is emptied before the heading so that no earlier captions come with it.
    // The captions become the repeated band only after they have been added once, so the page they
    // start on does not show them twice.
    setRepeatedBand(Band());
    // The title and the captions never end a page without the first row below them.
    addBand(heading, captions.height() + firstRowHeight);
    addBand(captions, firstRowHeight);
    setRepeatedBand(captions);
}

void TfqrFirmaKaart::addPersons()
{
    DataSet *ds = m_card.taKliKontaktIsikud();
    const int rows = rowsOf(ds);
    const std::vector<Column> columns = {
        {0, 225, word("Nimi") + QLatin1Char('/') + word("Amet")},
        {230, 110, word("Tel")},
        {345, 110, word("Fax")},
        {460, 60, word("Aktiivne")},
        {530, Width - 530, word("EMail")},
    };
    std::vector<Band> bands;
    for (int r = 0; r < rows; ++r) {
        Band band;
        // The first line holds name, phone, fax, active flag and e-mail. y1 ends as the height of
        // the tallest of these cells, and the second line starts there.
        int y1 = band.text(0, 0, 225, shown(*ds, r, "KONTAKTISIKNIMI"), Style::Small);
        y1 = std::max(y1, band.text(230, 0, 110, shown(*ds, r, "KONTAKTISIKTEL"), Style::Small));
        y1 = std::max(y1, band.text(345, 0, 110, shown(*ds, r, "KONTAKTISIKFAX"), Style::Small));
        y1 = std::max(y1, band.text(460, 0, 60, shown(*ds, r, "KONTAKTISIKAKTIIVNE"), Style::Small));
        y1 = std::max(y1, band.text(530, 0, Width - 530, shown(*ds, r, "KONTAKTISIKEMAIL"), Style::Small));
        const QString position = shown(*ds, r, "KONTAKTISIKAMET");
        const QString comment = shown(*ds, r, "KONTAKTISIKKOMMENT");
        // The position goes under the name and the comment runs from 230 to the right edge. Both
        // are added only when one of them has text, so a person without either takes a single
        // line.
        if (!position.isEmpty() || !comment.isEmpty()) {
            band.text(0, y1, 225, position, Style::Small);
            band.text(230, y1, Width - 230, comment, Style::SmallItalic);
        }
        // Raising the minimum height to the band's own height plus RowGap leaves 3 free under each
        // row.
        band.setMinimumHeight(band.height() + RowGap);
        bands.push_back(std::move(band));
    }
    // Without persons the heading and captions are still added, with 0 as the first row's height.
    beginSection(word("Kontaktisikud:"), columns, bands.empty() ? 0 : bands.front().height());
    for (const Band &b : bands)
        addBand(b);
    // Clearing the repeated band keeps these captions off the pages where later sections go on.
    setRepeatedBand(Band());
}

void TfqrFirmaKaart::addProducts()
{
    DataSet *ds = m_card.taTootedKliendil();
    const int rows = rowsOf(ds);
    // The method returns before any heading is added, so a client without products gets no product
    // section at all.
    if (rows == 0)
        return;
    const std::vector<Column> columns = {
        {0, 280, word("TooteKood") + QLatin1Char('/') + word("TooteNimi")},
        {285, 170, word("TooteGrupp")},
        {460, 60, word("Kogus"), Qt::AlignRight},
        {530, 90, word("AlatesKuup")},
        {625, Width - 625, word("KuniKuup")},
    };
    std::vector<Band> bands;
    for (int r = 0; r < rows; ++r) {
        Band band;
        // Code and name share the first caption: the code takes 0..45 and the name 50..280.
        int y1 = band.text(0, 0, 45, shown(*ds, r, "TOOTEID"), Style::Small);
        y1 = std::max(y1, band.text(50, 0, 230, shown(*ds, r, "TOOTENIMI"), Style::Small));
        y1 = std::max(y1, band.text(285, 0, 170, shown(*ds, r, "TOOTEGRNIMI"), Style::Small));
        y1 = std::max(y1, band.text(530, 0, 90, shown(*ds, r, "KLITOODEALATESKUUP"), Style::Small));
        y1 = std::max(y1, band.text(460, 0, 60, shown(*ds, r, "KLITOODEKOGUS"), Style::Small, Qt::AlignRight));
        y1 = std::max(y1, band.text(625, 0, Width - 625, shown(*ds, r, "KLITOODEKUNIKUUP"), Style::Small));
        // The comment goes under the name, from 50 to the right edge at y1, and is added without
        // checking for text, unlike the persons' second line.
        band.text(50, y1, Width - 50, shown(*ds, r, "KLITOODEKOMMENT"), Style::SmallItalic);
        band.setMinimumHeight(band.height() + RowGap);
        bands.push_back(std::move(band));
    }
    // rows is above zero here, so bands holds at least one band for front().
    beginSection(word("Kasutatavad tooted:"), columns, bands.front().height());
    for (const Band &b : bands)
        addBand(b);
    setRepeatedBand(Band());
}

void TfqrFirmaKaart::addClassifiers()
{
    DataSet *ds = m_card.taKlassif1Kli();
    const int rows = rowsOf(ds);
    if (rows == 0)
        return;
    const std::vector<Column> columns = {
        {0, 220, word("Klassifikaator")},
        {225, 300, word("Kommentaarid")},
        {530, Width - 530, word("Grupp")},
    };
    std::vector<Band> bands;
    for (int r = 0; r < rows; ++r) {
        Band band;
        // Every row is one line of three cells, and the band's height after the three texts is
        // what the RowGap is added to.
        band.text(0, 0, 220, shown(*ds, r, "KL1NIMI"), Style::Small);
        band.text(225, 0, 300, shown(*ds, r, "KL1KLIKOMMENT"), Style::Small);
        band.text(530, 0, Width - 530, shown(*ds, r, "KL1GRNIMI"), Style::Small);
        band.setMinimumHeight(band.height() + RowGap);
        bands.push_back(std::move(band));
    }
    // As with products, the early return guarantees a first band here.
    beginSection(word("Täiendav liigitus:"), columns, bands.front().height());
    for (const Band &b : bands)
        addBand(b);
    setRepeatedBand(Band());
}

void TfqrFirmaKaart::addContacts()
{
    DataSet *ds = m_card.taKontaktidKliendil();
    const int rows = rowsOf(ds);
    if (rows == 0)
        return;
    const std::vector<Column> columns = {
        {0, 70, word("Kuupäev")},
        {75, 130, word("Agent")},
        {210, 110, word("KontaktiLiik")},
        {325, 255, word("Kommentaarid")},
        {585, Width - 585, word("KontaktIsik")},
    };
    std::vector<Band> bands;
    for (int r = 0; r < rows; ++r) {
        Band band;
        // Each contact is a single line of date, agent, type, comment and person, in the five
        // caption columns.
        band.text(0, 0, 70, shown(*ds, r, "KONTAKTKUUP"), Style::Small);
        band.text(75, 0, 130, shown(*ds, r, "AGENTNIMI"), Style::Small);
        band.text(210, 0, 110, shown(*ds, r, "KONTAKTLIIKNIMI"), Style::Small);
        band.text(325, 0, 255, shown(*ds, r, "KONTAKTKOMMENT"), Style::Small);
        band.text(585, 0, Width - 585, shown(*ds, r, "KONTAKTISIKNIMI"), Style::Small);
        band.setMinimumHeight(band.height() + RowGap);
        bands.push_back(std::move(band));
    }
    beginSection(word("Senised kontaktid:"), columns, bands.front().height());
    for (const Band &b : bands)
        addBand(b);
    // Clearing the repeated band after the last section keeps its captions off any page the report
    // goes on to.
    setRepeatedBand(Band());
}
