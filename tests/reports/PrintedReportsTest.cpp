// The client card and the planned contacts as pages and as PDF files read back with poppler's tools:
// every part of a full card, the sections a bare card leaves out, plans due within a day and over
// two, the pages of a long report numbered of their count, and the Estonian letters in the file.

#include <algorithm>

#include "PrintReportsFixture.h"
#include "data/DataSet.h"
#include "reports/TfqrFirmaKaart.h"
#include "reports/TfqrPlaneeritudKontaktid.h"

namespace {

// Fixed print time for the tests that call setPrintedAt, so the stamp can be matched exactly: it
// prints day first and with seconds, as "Trükitud 12.05.2004 09:05:07". The plans printed against
// it fall on 11, 12 and 13 May 2004.
const QDateTime PrintedAt(QDate(2004, 5, 12), QTime(9, 5, 7));

class PrintedReports : public PrintReportsFixture
{
protected:
    // The report written as PDF and read back page by page, the runs of blanks made one.
    QStringList writtenPages(const BandedReport &report, const QString &name)
    {
        const QString pdf = dir.filePath(name);
        // EXPECT rather than ASSERT: a failed write, or a page count that differs from
        // report.pageCount(), is reported while the pages are still read, so the text checks show
        // what came out.
        EXPECT_TRUE(report.writePdf(pdf));
        EXPECT_EQ(pdfPages(pdf), report.pageCount());
        QStringList pages;
        // Poppler numbers pages from 1, so page i lands at index i - 1 of the list. Each page is
        // one string of its lines joined by newlines, so an expected text must lie within one line
        // to be found.
        for (int i = 1; i <= report.pageCount(); ++i)
            pages << lines(pdfText(pdf, i)).join(QLatin1Char('\n'));
        return pages;
    }
    // Occurrences of text summed over all pages, for lines that must appear exactly once in the
    // whole report. A row lost at a page break counts 0, and one repeated on the next page counts
    // 2.
    static int countOf(const QStringList &pages, const QString &text)
    {
        int n = 0;
        for (const QString &page : pages)
            n += static_cast<int>(page.count(text));
        return n;
    }
};

// Card 1 has every field and every section filled. Built at the fixed time, it must fit one page,
// and every label with its value, every section caption, column caption and row must appear in the
// PDF text.
TEST_F(PrintedReports, FullCardPrintsTheClientAndEverySectionInOrder)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    TfqrFirmaKaart report(*openCard(1));
    report.setPrintedAt(PrintedAt);
    report.build();
    // ASSERT, since the checks below read only the first page.
    ASSERT_EQ(report.pageCount(), 1);
    const QStringList pages = writtenPages(report, QStringLiteral("kaart.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QString &page = pages.first();
    for (const char *text :
         {"Kliendi kaart", "Leht 1/1", "Trükitud 12.05.2004 09:05:07", "Kood: 1", "Nimi: Õunapuu ja Šokolaad OÜ",
          "KoodLaos: L-17", "RegistriNr: 10203040", "Aadress: Pikk 1, Tallinn", "PostiIndeks: 10123", "Riik: Eesti",
          "Aadress2: Küla tee 5", "PostiIndeks2: 63301", "Telefon: 600 1111", "Telefon2: 600 1113", "Fax: 600 1112",
          "Email: info@ounapuu.ee", "LepinguNr: LP-5", "Püsiklient: Jah", "Boonus: Ei", "Soodustus: 5.00 %",
          "MakseAeg: 14", "Hinnang: Hea", "TöötajateArv: 25", "SuhteTüüp: Partner",
          "Kommentaarid: Žürii ütles: väga hää",
          // The sections with their captions and rows.
          "Kontaktisikud:", "Nimi/Amet Tel Fax Aktiivne EMail", "Mari Maasikas 5111 1111 600 1119 Jah mari@ounapuu.ee",
          "Juhataja helistada hommikul", "Vana Isik",
          "Kasutatavad tooted:", "TooteKood/TooteNimi TooteGrupp Kogus AlatesKuup KuniKuup",
          "12 Sülearvuti Arvutid 3 01.02.2024 31.12.2024", "kolmeaastane garantii",
          "Täiendav liigitus:", "Klassifikaator Kommentaarid Grupp", "Keskmine ettevõte hinnatud 2024 Suurus",
          "Senised kontaktid:", "Kuupäev Agent KontaktiLiik Kommentaarid KontaktIsik",
          "01.02.2024 Jaan Juurikas Telefonikõne Rääkisime hinnast Mari Maasikas"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
    // The second address has no place: nothing follows it.
    EXPECT_FALSE(page.contains(QStringLiteral("Küla tee 5,")));
    // Order is checked on the report's own text items of page 0, not on the PDF. indexOf gives -1
    // for a missing item, which is below any found index, so the first comparison would pass with
    // no contact section at all; the last check rules that out. A missing later section puts -1 on
    // the right and fails its comparison.
    const QStringList texts = report.pageTexts(0);
    const auto at = [&texts](const char *t) { return texts.indexOf(QString::fromUtf8(t)); };
    EXPECT_LT(at("Kontaktisikud:"), at("Kasutatavad tooted:"));
    EXPECT_LT(at("Kasutatavad tooted:"), at("Täiendav liigitus:"));
    EXPECT_LT(at("Täiendav liigitus:"), at("Senised kontaktid:"));
    EXPECT_GE(at("Kontaktisikud:"), 0);
}

// Card 2 has no contact persons, products, classification or past contacts. The contact persons
// caption and its column captions print anyway, the other three sections are left out, and the
// address without a place prints with no comma after it.
TEST_F(PrintedReports, BareCardKeepsTheContactPersonsHeaderAndPrintsTheAddressAlone)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    TfqrFirmaKaart report(*openCard(2));
    report.build();
    // QStringList::contains matches whole items, so "Lai 3" must be an item of its own on the
    // page, not only part of a longer one.
    const QStringList texts = report.pageTexts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Kontaktisikud:")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Nimi/Amet")));
    for (const char *left : {"Kasutatavad tooted:", "Täiendav liigitus:", "Senised kontaktid:"})
        EXPECT_FALSE(texts.contains(QString::fromUtf8(left))) << left;
    EXPECT_TRUE(texts.contains(QStringLiteral("Lai 3")));

    // The same card written out must show the same text in the PDF, and a missing rating prints as
    // "Puudub".
    const QStringList pages = writtenPages(report, QStringLiteral("tyhi.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Leht 1/1")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Kontaktisikud:")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Aadress: Lai 3")));
    EXPECT_FALSE(pages.first().contains(QStringLiteral("Lai 3,")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Hinnang: Puudub")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Nimi: Lai Pood AS")));
}

TEST_F(PrintedReports, UnsavedEstonianLettersReachThePdfText)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    // Card 2 is Lai Pood AS. Only the name is edited, and the ownership form is still appended to
    // it, as the name check at the end expects.
    TdmKlientEdit1 *card = openCard(2);
    // What the card shows is printed, saved or not.
    card->taKlient()->edit();
    card->taKlient()->field(QStringLiteral("KLIKOMMENT")).setValue(QStringLiteral("õäöüšž ÕÄÖÜŠŽ"));
    card->taKlient()->field(QStringLiteral("KLINIMI")).setValue(QStringLiteral("Žõkk Šäär"));
    TfqrFirmaKaart report(*card);
    report.build();
    // The edit is cancelled before the PDF is written, yet the edited text is expected in it, so
    // the text taken by build() is what gets written.
    card->taKlient()->cancel();
    const QStringList pages = writtenPages(report, QStringLiteral("tähed.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Kommentaarid: õäöüšž ÕÄÖÜŠŽ"))) << pages.first().toStdString();
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Nimi: Žõkk Šäär AS")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Kliendi kaart")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Trükitud ")));
}

// Card 3 has ManyPersons contact persons, enough for two or more pages. Each page must carry its
// number out of the count, the client's name and the column captions, while the section caption
// prints only once.
TEST_F(PrintedReports, CardWithManyPersonsGoesOnWithTheirCaptionsOnEveryPage)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    TfqrFirmaKaart report(*openCard(3));
    report.build();
    ASSERT_GE(report.pageCount(), 2);
    const QStringList pages = writtenPages(report, QStringLiteral("isikud.pdf"));
    ASSERT_EQ(pages.size(), report.pageCount());
    for (int i = 0; i < pages.size(); ++i) {
        // For a two-page report, the second page must show "Leht 2/2".
        const QString number = QStringLiteral("Leht %1/%2").arg(i + 1).arg(pages.size());
        EXPECT_TRUE(pages[i].contains(number)) << number.toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Nimi: Suur Firma")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Nimi/Amet Tel Fax Aktiivne EMail")));
    }
    EXPECT_EQ(countOf(pages, QStringLiteral("Kontaktisikud:")), 1);
    // Every person once, none lost or printed twice where the page turns.
    for (int i = 1; i <= ManyPersons; ++i) {
        // Each person's line is built with zero padding, the first number to two digits and the
        // second to four: i = 7 gives "Isik 07 5000 0007".
        const QString person =
            QStringLiteral("Isik %1 5000 %2").arg(i, 2, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0'));
        EXPECT_EQ(countOf(pages, person), 1) << person.toStdString();
    }
}

TEST_F(PrintedReports, PlansPrintWhenTheyAreDueAndWhatTheAgentNeeds)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    // Agent 7's plans, with the filter description printed as given. A plan within one day prints
    // its date once with a time span (10:00-11:30), one running into the next day prints both
    // dates with their times, and one with no time prints its date alone.
    TfqrPlaneeritudKontaktid report(plans(QStringLiteral("KLIJKONT.AGENTKOOD = 7")),
                                    QStringLiteral("Agent: 'Jaan Juurikas'"));
    report.setPrintedAt(PrintedAt);
    report.build();
    ASSERT_EQ(report.pageCount(), 1);
    const QStringList pages = writtenPages(report, QStringLiteral("plaanid.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QString &page = pages.first();
    for (const char *text :
         {"Planeeritud kontaktid", "Leht 1/1", "Trükitud 12.05.2004 09:05:07", "Agent: 'Jaan Juurikas'",
          "Klient Aadress Telefon Fax EMail", "Kuupäev Kell KontaktiLiik Kokkulepe Kontaktisik Agent", "Kommentaarid",
          // The person's own numbers where the plan names a person who has them.
          "Õunapuu ja Šokolaad OÜ Pikk 1, Tallinn 5111 1111 600 1119 mari@ounapuu.ee",
          "12.05.2004 10:00-11:30 Telefonikõne + Mari Maasikas Jaan Juurikas", "Tuua näidised",
          "Lai Pood AS Lai 3 733 3333", "12.05.2004 10:00 - 13.05.2004 12:00 Visiit ? Jaan Juurikas",
          "11.05.2004 Telefonikõne ? Jaan Juurikas"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
    // The address without a place has no trailing comma.
    EXPECT_FALSE(page.contains(QStringLiteral("Lai 3,")));
    // In the order of the list: by date and time.
    EXPECT_LT(page.indexOf(QStringLiteral("11.05.2004")), page.indexOf(QStringLiteral("12.05.2004 10:00")));
}

// Agent 3 has ManyPlans plans, one a day from 1 March 2030 at 09:00. They must fill exactly three
// pages, each with its number out of three, the title and the column captions.
TEST_F(PrintedReports, LongPlanListIsNumberedPageOfPages)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    TfqrPlaneeritudKontaktid report(plans(QStringLiteral("KLIJKONT.AGENTKOOD = 3")), QString());
    report.build();
    ASSERT_EQ(report.pageCount(), 3);
    const QStringList pages = writtenPages(report, QStringLiteral("palju.pdf"));
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Leht %1/3").arg(i + 1))) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Planeeritud kontaktid"))) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Klient Aadress Telefon Fax EMail"))) << i;
    }
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Leht 2/3")));
    // Every plan once, in date order across the pages.
    const QString all = pages.join(QLatin1Char('\n'));
    // last starts at -1, so the first date only has to be found. Each later date must appear once
    // and after the one before, which holds the order across page breaks: i = 31 gives "01.04.2030
    // 09:00", which must follow "31.03.2030 09:00".
    int last = -1;
    for (int i = 0; i < ManyPlans; ++i) {
        const QString due =
            QDate(2030, 3, 1).addDays(i).toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" 09:00");
        EXPECT_EQ(all.count(due), 1) << due.toStdString();
        EXPECT_GT(all.indexOf(due), last) << due.toStdString();
        last = all.indexOf(due);
    }
}

// The condition 1 = 0 selects no plan, yet one page is printed with its number, the filter
// description and the column captions.
TEST_F(PrintedReports, EmptyPlanListStillPrintsItsPage)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    TfqrPlaneeritudKontaktid report(plans(QStringLiteral("1 = 0")), QStringLiteral("Kokkulepe: Jah"));
    report.build();
    ASSERT_EQ(report.pageCount(), 1);
    const QStringList pages = writtenPages(report, QStringLiteral("tühi.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Leht 1/1")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Kokkulepe: Jah")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Kontaktisik")));
}

} // namespace
