// A whole interview by keyboard alone: the list, a client taken with Enter, every question type
// answered with Enter, and the interview ended with F9.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "SurveysFixture.h"
#include "WindowDriver.h"
#include "data/DataSet.h"
#include "surveys/TdmKysitlemine.h"
#include "surveys/TfKysitlemised.h"
#include "ui/TDBGrid.h"
#include "ui/TDynFilterComboBox.h"
#include "ui/TEditBtn.h"

namespace {

// A key to whatever has the focus now, as the keyboard sends it.
void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The key goes to the widget that has the focus now. processEvents lets the widget's reaction
    // finish before the next step.
    QTest::keyClick(focused, k, mods);
    QApplication::processEvents();
}

void type(const QString &text)
{
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // Text is typed into the focused widget, just as key sends keys.
    typeText(focused, text);
}

} // namespace

TEST_F(SurveysFixture, AWholeInterviewByKeyboardAlone)
{
    TfKysitlemised w(WindowContext{module.get(), &ui});
    w.resize(1000, 700);
    w.show();
    // Offscreen, the window is made active so that the grid's setFocus takes effect and
    // focusWidget finds it.
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    data::DataSet &list = *w.module()->taKlientKysimine();
    // Three clients are on the list before any filter is set.
    EXPECT_EQ(list.recordCount(), 3);
    ASSERT_TRUE(list.locate(QStringLiteral("KLIKOOD"), 1));
    w.DBGrid2()->setFocus();
    // Enter on the grid takes the current client and turns to the second page, whose label shows
    // the client's name and phone.
    key(Qt::Key_Return);
    EXPECT_EQ(w.APageControl1()->currentIndex(), 1);
    EXPECT_TRUE(w.lblKlient()->text().contains(QStringLiteral("Aasa OÜ"))) << w.lblKlient()->text().toStdString();
    EXPECT_TRUE(w.lblKlient()->text().contains(QStringLiteral("5551111")));

    EXPECT_EQ(w.lblKysimus()->text(), QStringLiteral("Mida soovite lisada?"));
    type(QStringLiteral("Tahab kataloogi"));
    // Enter saves the typed text and moves to the next question.
    key(Qt::Key_Return);
    EXPECT_EQ(w.lblKysimus()->text(), QStringLiteral("Kas olete rahul?"));
    // The yes/no question is answered in the combo box, so the combo box needs the focus for Down
    // to pick.
    ASSERT_EQ(QApplication::focusWidget(), w.cbKysVastus());
    key(Qt::Key_Down); // "Jah"
    key(Qt::Key_Return);
    // The whole, number and date questions come in turn. "1,5" is stored as 1.5, and the date is
    // read day first.
    type(QStringLiteral("12"));
    key(Qt::Key_Return);
    type(QStringLiteral("1,5"));
    key(Qt::Key_Return);
    type(QStringLiteral("1/2/2024"));
    key(Qt::Key_Return);
    EXPECT_EQ(w.lblKysimus()->text(), QStringLiteral("Teenindus oli"));
    // Two Downs reach the second option, which is stored as id 151.
    key(Qt::Key_Down); // Halb
    key(Qt::Key_Down); // Hea
    key(Qt::Key_Return);
    // On the several-options question, one Down picks the first option, stored as 161.
    key(Qt::Key_Down); // E-post
    key(Qt::Key_Return);
    // A screenshot is saved only when the variable names a folder.
    if (const QString folder = qEnvironmentVariable("VELKORA1_SCREENSHOTS"); !folder.isEmpty())
        w.grab().save(QDir(folder).filePath(QStringLiteral("interview.png")));
    // F9 ends the interview, and processEvents lets that finish before the checks.
    pressKey(Qt::Key_F9, Qt::NoModifier);
    QApplication::processEvents();

    auto value = [this](const QString &sql) { return one(sql).toString(); };
    EXPECT_EQ(value("select TEXTVASTUS from KVASTUS where KLIKOOD = 1 and KYSIMUSID = 10"),
              QStringLiteral("Tahab kataloogi"));
    EXPECT_EQ(value("select JAHEIVASTUS from KVASTUS where KLIKOOD = 1 and KYSIMUSID = 11"), QStringLiteral("1"));
    EXPECT_EQ(value("select INTEGERVASTUS from KVASTUS where KLIKOOD = 1 and KYSIMUSID = 12"), QStringLiteral("12"));
    // The stored 1.5 times 10, cast to an integer, reads "15".
    EXPECT_EQ(value("select CAST(FLOATVASTUS * 10 AS INTEGER) from KVASTUS where KLIKOOD = 1 and KYSIMUSID = 13"),
              QStringLiteral("15"));
    EXPECT_EQ(one("select KUUPVASTUS from KVASTUS where KLIKOOD = 1 and KYSIMUSID = 14").toDate(), QDate(2024, 2, 1));
    EXPECT_EQ(value("select KVASTUSVARID from KVASTUS where KLIKOOD = 1 and KYSIMUSID = 15"), QStringLiteral("151"));
    EXPECT_EQ(value("select KVASTUSVARID from KVASTUS where KLIKOOD = 1 and KYSIMUSID = 16"), QStringLiteral("161"));
    // The interview is done, with the session's agent 1.
    EXPECT_EQ(value("select KYSITLUSTEHTUD || AGENTKOOD from KYSITLKL where KLIKOOD = 1"), QStringLiteral("Y1"));
}

TEST_F(SurveysFixture, AnAnswerTypedAndNotSavedIsAskedAbout)
{
    TfKysitlemised w(WindowContext{module.get(), &ui});
    w.show();
    ASSERT_TRUE(w.module()->taKlientKysimine()->locate(QStringLiteral("KLIKOOD"), 2));
    // The question page is shown directly, without Enter on the list.
    w.APageControl1()->setCurrentIndex(1);
    w.edKysVastus()->setFocus();
    typeText(w.edKysVastus(), QStringLiteral("pooleli"));
    // With Cancel the question stays and nothing is saved.
    ui.expectQuestion(QStringLiteral("Vastus on salvestamata. Salvestame ?"), QStringLiteral("Küsitlemised"),
                      data::UserInterface::Answer::Cancel);
    w.NextQuestion();
    EXPECT_EQ(w.lblKysimus()->text(), QStringLiteral("Mida soovite lisada?"));
    // With Yes the typed text is saved for question 10 and the next question is shown.
    ui.expectQuestion(QStringLiteral("Vastus on salvestamata. Salvestame ?"), QStringLiteral("Küsitlemised"),
                      data::UserInterface::Answer::Yes);
    w.NextQuestion();
    EXPECT_EQ(w.lblKysimus()->text(), QStringLiteral("Kas olete rahul?"));
    EXPECT_EQ(one("select TEXTVASTUS from KVASTUS where KLIKOOD = 2 and KYSIMUSID = 10").toString(),
              QStringLiteral("pooleli"));
}

TEST_F(SurveysFixture, TheListFiltersByDoneAndByAPlannedDateWithUndatedOnesDue)
{
    // Client 2 gets a planned date after the one entered below, and client 3 is marked done.
    run(QStringLiteral("update KYSITLKL set KPLANKUUP = '2026-12-20' where KLIKOOD = 2"));
    run(QStringLiteral("update KYSITLKL set KYSITLUSTEHTUD = 'Y' where KLIKOOD = 3"));
    TfKysitlemised w(WindowContext{module.get(), &ui});
    data::DataSet &list = *w.module()->taKlientKysimine();
    // "N" keeps only the clients whose interview is not done.
    w.dfcbKysitlusTehtud()->setValue(QStringLiteral("N"));
    w.dfeJKontaktKuup()->setText(QStringLiteral("10.12.2026"));
    w.cbKuupVordlusTehe()->setCurrentIndex(0); // <=
    w.UpdateFilter();
    // Client 2's date is later and client 3 is done. Client 1 has no planned date, so it counts as
    // due.
    EXPECT_EQ(list.recordCount(), 1);          // client 1, no planned date
    w.cbKuupVordlusTehe()->setCurrentIndex(2); // >=
    w.UpdateFilter();
    // ">=" keeps client 2 and drops the undated client 1.
    EXPECT_EQ(list.recordCount(), 1); // client 2
    EXPECT_EQ(list.field(QStringLiteral("KLIKOOD")).asInt(), 2);
    w.dfeJKontaktKuup()->setText(QString());
    w.dfcbKysitlusTehtud()->setValue(QString());
    w.UpdateFilter();
    // With both filters cleared, all three clients show.
    EXPECT_EQ(list.recordCount(), 3);
}
