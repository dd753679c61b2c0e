/*
 * Prints the planned contacts list as one band per plan. layout() opens the plans dataset if
 * needed, reads all of it and adds a band of two or three lines for each row. addPageHeader prints
 * the subtitle and three caption lines at the top of each page. The Column constants place both
 * the captions and the values, so each caption stands over its text, and every plan's band ends
 * with its own rule.
 */
#include "TfqrPlaneeritudKontaktid.h"

#include <algorithm>

#include "data/DataSet.h"
#include "data/Translate.h"
#include "reports/ReportTexts.h"

using data::DataSet;

namespace {

// The columns of the first two lines of a plan; the comment has the third line to itself.
struct Column
{
    int x;
    int width;
};
// The columns pair up across the two lines: Client and Due both span 0..235, Address shares
// 240..416 with Type and Agreement, Phone and Fax share 420..610 with Person, and EMail and Agent
// run from 615 to the page width.
constexpr Column Client{0, 235};
constexpr Column Address{240, 175};
constexpr Column Phone{420, 95};
constexpr Column Fax{520, 90};
constexpr Column EMail{615, BandedReport::Width - 615};
// Wide enough for a plan over two days: "12.05.2004 10:00 - 13.05.2004 12:00".
constexpr Column Due{0, 235};
// DueTime starts 72 into Due and ends with it (72 + 163 = 235). Only the header uses it, to split
// the date caption from the time caption; a plan's due text fills the whole 235.
constexpr Column DueTime{72, 163};
constexpr Column Type{240, 98};
constexpr Column Agreement{342, 74};
constexpr Column Person{420, 190};
constexpr Column Agent{615, BandedReport::Width - 615};
constexpr int RowGap = 3;

QString word(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

} // namespace

TfqrPlaneeritudKontaktid::TfqrPlaneeritudKontaktid(data::DataSet &plans, const QString &subtitle)
    : BandedReport(Translate(QStringLiteral("Planeeritud kontaktid")))
    , m_plans(plans)
    , m_subtitle(subtitle)
{
}

void TfqrPlaneeritudKontaktid::addPageHeader(Band &header, int top)
{
    int y = top;
    // A blank subtitle adds neither a line nor the 6-unit gap, so the captions then start at top.
    if (!m_subtitle.trimmed().isEmpty())
        y += header.text(0, y, Width, m_subtitle, Style::Bold) + 6;
    using S = Style;
    // Each caption line moves y down by one SmallBold line height, three lines in all, and the
    // rule goes 2 below the last one.
    const int line = lineHeight(S::SmallBold);
    header.text(Client.x, y, Client.width, word("Klient"), S::SmallBold);
    header.text(Address.x, y, Address.width, word("Aadress"), S::SmallBold);
    header.text(Phone.x, y, Phone.width, word("Telefon"), S::SmallBold);
    header.text(Fax.x, y, Fax.width, word("Fax"), S::SmallBold);
    header.text(EMail.x, y, EMail.width, word("EMail"), S::SmallBold);
    y += line;
    // The date caption is cut off at DueTime.x, 72 wide, so it does not run into "Kell".
    header.text(Due.x, y, DueTime.x - Due.x, word("Kuupäev"), S::SmallBold);
    header.text(DueTime.x, y, DueTime.width, word("Kell"), S::SmallBold);
    header.text(Type.x, y, Type.width, word("KontaktiLiik"), S::SmallBold);
    header.text(Agreement.x, y, Agreement.width, word("Kokkulepe"), S::SmallBold);
    header.text(Person.x, y, Person.width, word("Kontaktisik"), S::SmallBold);
    header.text(Agent.x, y, Agent.width, word("Agent"), S::SmallBold);
    y += line;
    header.text(0, y, Width, word("Kommentaarid"), S::SmallBold);
    y += line;
    header.line(0, Width, y + 2);
}

void TfqrPlaneeritudKontaktid::layout()
{
    DataSet &ds = m_plans;
    // The dataset is opened only when it is closed, so a list already open prints as it stands.
    if (!ds.isActive())
        ds.open();
    // Fetching all rows makes fetchedCount in the loop cover every plan.
    ds.fetchAll();
    // Field indexes are looked up once, by name, before the loop.
    auto index = [&ds](const char *field) { return ds.field(QString::fromLatin1(field)).index(); };
    const int client = index("KLIENDINIMI"), address = index("AADRESS"), phone = index("TELEFON"), fax = index("FAX"),
              email = index("EMAIL"), date = index("JKONTAKTKUUP"), time = index("JKONTAKTKELL"),
              endDate = index("JKONTAKTKUUPKUNI"), endTime = index("JKONTAKTKELLKUNI"),
              type = index("JKONTAKTLIIKNIMI"), agreement = index("JKONTAKTKOKKULEPE"),
              person = index("KONTAKTISIKNIMI"), comment = index("JKONTAKTKOMMENT"), agent = index("AGENTNIMI");
    for (int r = 0; r < ds.fetchedCount(); ++r) {
        using S = Style;
        Band band;
        // Each plan starts 3 below the band's top, and the first line's height is that of the
        // tallest of its five cells.
        int y = 3;
        int h = band.text(Client.x, y, Client.width, ds.shownAt(r, client), S::SmallBold);
        h = std::max(h, band.text(Address.x, y, Address.width, ds.shownAt(r, address), S::Small));
        h = std::max(h, band.text(Phone.x, y, Phone.width, ds.shownAt(r, phone), S::Small));
        h = std::max(h, band.text(Fax.x, y, Fax.width, ds.shownAt(r, fax), S::Small));
        h = std::max(h, band.text(EMail.x, y, EMail.width, ds.shownAt(r, email), S::Small));
        y += h;
        // The due text is built by ReportTexts::PlannedTime from the raw start and end dates and
        // times, not from their shown text.
        const QString due = ReportTexts::PlannedTime(ds.valueAt(r, date).toDate(), ds.valueAt(r, time).toTime(),
                                                     ds.valueAt(r, endDate).toDate(), ds.valueAt(r, endTime).toTime());
        h = band.text(Due.x, y, Due.width, due, S::SmallBold);
        h = std::max(h, band.text(Type.x, y, Type.width, ds.shownAt(r, type), S::Small));
        h = std::max(h, band.text(Agreement.x, y, Agreement.width, ds.shownAt(r, agreement), S::Small));
        h = std::max(h, band.text(Person.x, y, Person.width, ds.shownAt(r, person), S::Small));
        h = std::max(h, band.text(Agent.x, y, Agent.width, ds.shownAt(r, agent), S::Small));
        y += h;
        const QString remark = ds.textAt(r, comment, false);
        // The comment line is added only when it has non-blank text, so a plan without a comment
        // takes two lines.
        if (!remark.trimmed().isEmpty())
            y += band.text(0, y, Width, remark, S::SmallItalic);
        // The rule sits RowGap below the last line, and the minimum height is one more than that,
        // so the rule falls inside the band. Lines ending at y = 40, for example, put the rule at
        // 43 and make the band at least 44 high.
        band.line(0, Width, y + RowGap);
        band.setMinimumHeight(y + RowGap + 1);
        addBand(band);
    }
}
