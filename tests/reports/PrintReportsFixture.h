/*
 * Builds one seeded database for the whole run and, for each test, connects a fresh main data
 * module to it as agent 7 at level 2. Tests open client cards through openCard, and TearDown
 * releases those cards before the module is reset. plans() puts a condition and an order on the
 * module's planned-contacts dataset and opens it if needed. The static helpers run poppler's
 * command-line tools on the written PDFs. A failed run gives marker text, or -1 for the page
 * count, rather than an exception.
 */
#pragma once

// What the printed reports' tests share: one database with a client that has everything a card can
// print (and Estonian letters in it), a client that has nothing but an address without a place, a
// client with eighty contact persons, another agent's client, a few plans and seventy more of another
// agent; the main data module on it with a scripted user
// interface; and poppler's tools to read the written PDF files back.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "QtPrinters.h"
#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "clients/TdmKlientEdit1.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/Session.h"
#include "data/TData1.h"

// Plans of agent 3: one a day from 1 March 2030, all for "Lai Pood" (the seed's block makes them).
constexpr int ManyPlans = 70;
// Contact persons of client 3, "Isik 01" to "Isik 80".
constexpr int ManyPersons = 80;

// The lambda runs once, on the first call, and this code never deletes the object, so it lasts for
// the whole run. Every test sees the same rows, so a test that writes to the database changes what
// later tests read.
inline TempDatabase &printReportsDatabase()
{
    static TempDatabase *db = [] {
        auto *d = new TempDatabase(QStringLiteral("printreports.fdb"));
        // The loop bounds 80 and 70 are written into the SQL, so ManyPersons and ManyPlans must be
        // changed together with them. In the first block, i = 5 gives person 105, 'Isik 05', phone
        // '5000 0005'. In the second, i = 0 gives plan 100 on 1 March 2030 and i = 69 gives plan
        // 169 on 9 May 2030, all for client 2 under agent 3.
        d->execute({
            "insert into RIIK (RIIKID, RIIGINIMI) values (1, 'Eesti')",
            "insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (1, 'Tallinn', 1)",
            "insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (2, 'Põlva', 1)",
            "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values ('OÜ', 'Osaühing')",
            "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values ('AS', 'Aktsiaselts')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (3, 'Kati', 'Karu')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (7, 'Jaan', 'Juurikas')",
            "insert into KONTLIIK (KONTAKTLIIKKOOD, KONTAKTLIIKNIMI, MASSKONTAKT) values (1, 'Telefonikõne', 'N')",
            "insert into KONTLIIK (KONTAKTLIIKKOOD, KONTAKTLIIKNIMI, MASSKONTAKT) values (2, 'Visiit', 'N')",
            "insert into KAMETID (AMETID, AMET) values (1, 'Juhataja')",
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLIOMVORM, KLIKOODLAOS, KLIREGNR, KLIAADRESS, LINNVALDKOOD, "
            "KLIPOSTIINDEX, RIIKID, KLIAADRESS2, KLIPOSTIINDEX2, KLITEL, KLITEL2, KLIFAX, KLIEMAIL, KLIKOMMENT, "
            "KLILEPINGUNR, KLIPYSI, KLIBOONUS, KLIALE, KLIMAKSEAEG, KLIKVALITEET, TOOTAJATEARV, KLISUHTETYYP) values "
            "(1, 'Õunapuu ja Šokolaad', 'OÜ', 'L-17', '10203040', 'Pikk 1', 1, '10123', 1, 'Küla tee 5', '63301', "
            "'600 1111', '600 1113', '600 1112', 'info@ounapuu.ee', 'Žürii ütles: väga hää', 'LP-5', 'Y', 'N', 5, "
            "14, 1, 25, 11)",
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLIOMVORM, KLIAADRESS, KLITEL) "
            "values (2, 'Lai Pood', 'AS', 'Lai 3', '733 3333')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (1, 7, 'Y')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (3, 'Suur Firma')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (4, 'Võõras Klient')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (2, 7, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (3, 7, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (4, 3, 'Y')",
            "execute block as declare i integer = 1; begin while (i <= 80) do begin "
            "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, KONTAKTISIKTEL) values "
            "(100 + :i, 3, 'Isik ' || lpad(:i, 2, '0'), '5000 ' || lpad(:i, 4, '0')); i = i + 1; end end",
            "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, AMETID, KONTAKTISIKTEL, KONTAKTISIKFAX, "
            "KONTAKTISIKEMAIL, KONTAKTISIKKOMMENT, KONTAKTISIKAKTIIVNE) values "
            "(1, 1, 'Mari Maasikas', 1, '5111 1111', '600 1119', 'mari@ounapuu.ee', 'helistada hommikul', 'Y')",
            "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, KONTAKTISIKAKTIIVNE) "
            "values (2, 1, 'Vana Isik', 'N')",
            "insert into TOOTEGR (TOOTEGRID, TOOTEGRNIMI) values (1, 'Arvutid')",
            "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (12, 1, 'Sülearvuti')",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID, KLITOODEALATESKUUP, KLITOODEKUNIKUUP, "
            "KLITOODEKOGUS, KLITOODEKOMMENT) values (1, 1, 1, 12, '01.02.2024', '31.12.2024', 3, 'kolmeaastane "
            "garantii')",
            "insert into KL1GR (KL1GRID, KL1GRNIMI) values (1, 'Suurus')",
            "insert into KLASSIF1 (KL1ID, KL1GRID, KL1NIMI) values (1, 1, 'Keskmine ettevõte')",
            "insert into KL1KLI (KLIKOOD, KL1GRID, KL1ID, KL1KLIKOMMENT) values (1, 1, 1, 'hinnatud 2024')",
            "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, KONTAKTLIIK, KONTAKTTOIMUS, "
            "KONTAKTTEEMA, KONTAKTKOMMENT, KONTAKTIDGRUPP, KLIKISIKKOOD, REGAGENTKOOD) values "
            "(1, 7, 1, '01.02.2024', '10:00', 1, 'Y', 'Hind', 'Rääkisime hinnast', 0, 1, 7)",
            "insert into KLIJKONT (JKONTAKTID, KLIKOOD, AGENTKOOD, JKONTAKTKUUP, JKONTAKTKELL, JKONTAKTKUUPKUNI, "
            "JKONTAKTKELLKUNI, JKONTAKTLIIK, JKONTAKTKOKKULEPE, JKONTAKTKOMMENT, KLIKISIKKOOD, REGAGENTKOOD) values "
            "(1, 1, 7, '12.05.2004', '10:00', '12.05.2004', '11:30', 1, '+', 'Tuua näidised', 1, 7)",
            "insert into KLIJKONT (JKONTAKTID, KLIKOOD, AGENTKOOD, JKONTAKTKUUP, JKONTAKTKELL, JKONTAKTKUUPKUNI, "
            "JKONTAKTKELLKUNI, JKONTAKTLIIK, JKONTAKTKOKKULEPE, REGAGENTKOOD) values "
            "(2, 2, 7, '12.05.2004', '10:00', '13.05.2004', '12:00', 2, '?', 7)",
            "insert into KLIJKONT (JKONTAKTID, KLIKOOD, AGENTKOOD, JKONTAKTKUUP, JKONTAKTLIIK, REGAGENTKOOD) values "
            "(3, 2, 7, '11.05.2004', 1, 7)",
            "execute block as declare i integer = 0; begin while (i < 70) do begin "
            "insert into KLIJKONT (JKONTAKTID, KLIKOOD, AGENTKOOD, JKONTAKTKUUP, JKONTAKTKELL, JKONTAKTLIIK, "
            "REGAGENTKOOD) values (100 + :i, 2, 3, dateadd(:i day to date '2030-03-01'), '09:00', 1, 3); "
            "i = i + 1; end end",
        });
        return d;
    }();
    return *db;
}

class PrintReportsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Emptied first so that a filter set in an earlier test does not reach this one's
        // datasets.
        data::ClearFilterRegistry();
        session.Level = 2;
        // Clients 1 to 3 are agent 7's; client 4 and the seventy plans belong to agent 3, which
        // lets tests check what this agent may see.
        session.AgentCode = 7;
        session.AgentName = QStringLiteral("Jaan Juurikas");
        // The module keeps pointers to ui, mainWindow and session, which are declared before it
        // and so are destroyed after it.
        module = std::make_unique<data::TData1>(&ui, &mainWindow, &session);
        module->Database1Params() = printReportsDatabase().params();
        module->Connect();
        // An ASSERT here ends the test before its body runs, so no test writes files without a
        // usable folder.
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // The cards came from the module, so they are released while it still exists; resetting
        // the module first would break this order.
        for (TdmKlientEdit1 *card : cards)
            card->Release();
        cards.clear();
        module.reset();
        // Fails the test if any scripted answer was left unused.
        EXPECT_TRUE(ui.allSeen());
    }

    // A client's card as the card window has it when its print command has run.
    TdmKlientEdit1 *openCard(int clientCode)
    {
        // The card is stored before OpenClient is checked, so TearDown releases it even when
        // opening fails.
        TdmKlientEdit1 *card = TdmKlientEdit1::Acquire(*module, &cardOwner);
        cards.push_back(card);
        EXPECT_TRUE(card->OpenClient(clientCode));
        card->PrintCard();
        return card;
    }
    // The planned contacts under a condition, in the order they are printed.
    data::DataSet &plans(const QString &where)
    {
        // Every call returns the same dataset object, so a later call's condition and order
        // replace the earlier ones.
        data::DataSet &ds = *module->dataSet(QStringLiteral("taTanasedKliKontaktid"));
        data::ApplyWhere(ds, where);
        // Date first and time second, the order in which the plans are printed.
        data::ApplyOrder(ds, QStringLiteral("JKONTAKTKUUP;JKONTAKTKELL"));
        // It is opened only when inactive; an already open dataset depends on the two calls above
        // to take the new condition and order.
        if (!ds.isActive())
            ds.open();
        return ds;
    }

    static bool havePoppler()
    {
        // Both tools must be on the path, since pdfText and pdfPages each need one of them.
        return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
    }
    static QString run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        // A run that lasts over 60 seconds or exits non-zero gives text such as "<pdftotext
        // failed: ...>". That text matches no expected page, so the test fails on comparison
        // instead of hanging or throwing.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The text of one page (from 1) of a PDF file, laid out as on the paper.
    static QString pdfText(const QString &pdf, int page)
    {
        const QString n = QString::number(page);
        // The same number for -f and -l gives one page, -layout keeps the columns side by side,
        // and "-" writes the text to standard output.
        return run(QStringLiteral("pdftotext"), {"-f", n, "-l", n, "-layout", pdf, "-"});
    }
    static int pdfPages(const QString &pdf)
    {
        // Finds the line "Pages:   3" in pdfinfo's output and captures 3. If pdfinfo failed, the
        // marker text has no such line and -1 is returned.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                .match(run(QStringLiteral("pdfinfo"), {pdf}));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // The lines of a text with their runs of blanks made one, so that columns read as words.
    static QStringList lines(const QString &text)
    {
        QStringList out;
        for (QString line : text.split(QLatin1Char('\n'))) {
            // simplified() trims the line and turns runs of blanks into one, so "  Isik 01
            // 5000 0001 " becomes "Isik 01 5000 0001". Lines that are blank after this are
            // dropped.
            line = line.simplified();
            if (!line.isEmpty())
                out << line;
        }
        return out;
    }

    ScriptedUserInterface ui;
    // Passed to the module as its main window, so what the reports send to it can be checked.
    RecordingMain mainWindow;
    data::Session session;
    std::unique_ptr<data::TData1> module;
    // Owner given to each acquired card.
    QObject cardOwner;
    // Pointers only; the cards are ended by Release in TearDown, not by this vector.
    std::vector<TdmKlientEdit1 *> cards;
    // The folder for the tests' PDF files; it is removed with its contents when the fixture is
    // destroyed.
    QTemporaryDir dir;
};
