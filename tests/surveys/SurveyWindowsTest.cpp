// The questions and surveys windows offscreen: the answer types offered, adding and swapping a
// survey's questions through the question choice, adding one client, the refusals below level 3
// and captions instead of column names in the grids.

#include <QApplication>
#include <QHeaderView>
#include <QTabWidget>

#include "SurveyDesignFixture.h"
#include "data/DataSet.h"
#include "surveys/TfKysimused.h"
#include "surveys/TfKysitlused.h"
#include "ui/TDBGrid.h"
#include "ui/TDBValComboBox.h"
#include "ui/THDBNavigator.h"

namespace {

// Returns the captions of the visible columns in the order the header shows them, so the tests
// compare what the user sees rather than the model's column list.
QStringList headers(TDBGrid *grid)
{
    QStringList out;
    const QHeaderView *header = grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        if (const int c = header->logicalIndex(visual); !header->isSectionHidden(c))
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

} // namespace

TEST_F(SurveyDesignFixture, TheQuestionsWindowOffersTheSixTypesAndListsTheOptionsByText)
{
    // The expected values below depend on the fixture's question 6, which has the type in item 5
    // and three options.
    TfKysimused window(WindowContext{module.get(), &ui});
    window.show();
    ASSERT_TRUE(window.module()->LocateQuestion(6));
    window.APageControl1()->setCurrentIndex(1);
    // Events are processed after the page switch so the page's controls have filled before they
    // are read.
    QApplication::processEvents();
    ASSERT_EQ(window.dbcbVastuseTyyp()->count(), 6);
    EXPECT_EQ(window.dbcbVastuseTyyp()->itemText(5), QStringLiteral("Üks variant valikust"));
    // currentText matching item 5 shows that question 6's stored type selects the sixth entry.
    EXPECT_EQ(window.dbcbVastuseTyyp()->currentText(), QStringLiteral("Üks variant valikust"));
    EXPECT_EQ(headers(window.VariandidDBGrid()), QStringList{QStringLiteral("VastuseVariant")});
    auto *model = window.VariandidDBGrid()->model();
    // rowCount counts only fetched rows, so fetching runs until the model has nothing more to
    // fetch.
    while (model->canFetchMore({}))
        model->fetchMore({});
    QStringList shown;
    for (int r = 0; r < model->rowCount(); ++r)
        shown << model->index(r, 0).data().toString();
    // The options are expected in alphabetical order of their text.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Punane"), QStringLiteral("Sinine"), QStringLiteral("Valge")}));
}

TEST_F(SurveyDesignFixture, TheSurveysWindowAddsAndSwapsQuestionsAndAddsAClient)
{
    // The counts below assume survey 10 starts with question 5 as its only question.
    survey(10, {5}, {});
    TfKysitlused window(WindowContext{module.get(), &ui});
    window.show();
    ASSERT_TRUE(window.module()->LocateSurvey(10));
    window.APageControl1()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(headers(window.KysimusedDBGrid()), (QStringList{QStringLiteral("KüsimusID"), QStringLiteral("Küsimus")}));

    // The look-up of questions goes by id: row 1 is question 2.
    ui.expectRecordSelection(QStringLiteral("Küsimuse valik"), true, 1);
    // Insert opens the question choice scripted just above and links the chosen question, so the
    // survey then has two questions.
    window.HDBNavigator1()->click(THDBNavigator::Insert);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSIKYSI where KYSITLUSID = 10")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSIKYSI where KYSITLUSID = 10 and KYSIMUSID = 2")), 1);

    // "..." swaps the current question for the one chosen (row 2 is question 3).
    ASSERT_TRUE(window.module()->taKysitlusKysimus()->locate(QStringLiteral("KYSIMUSID"), 5));
    ui.expectRecordSelection(QStringLiteral("Küsimuse valik"), true, 2);
    // The current question is 5, located just above, and it is removed in favour of question 3.
    window.ReplaceQuestion();
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSIKYSI where KYSITLUSID = 10 and KYSIMUSID = 5")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSIKYSI where KYSITLUSID = 10 and KYSIMUSID = 3")), 1);

    window.APageControl1()->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(headers(window.KliendidDBGrid()),
              (QStringList{QStringLiteral("KliKood"), QStringLiteral("KliendiNimi"), QStringLiteral("PlaneertudKuup"),
                           QStringLiteral("KüsitlusTehtud")}));
    // The clients look-up goes by name: row 0 is "Klient 1".
    ui.expectRecordSelection(QStringLiteral("Kliendi valik"), true, 0);
    // The confirmation is scripted before the click because the window shows it during the insert.
    ui.expectMessage(QStringLiteral("Küsitlused: lisatud 1 klient(i)"), QStringLiteral("Küsitlused"));
    window.HDBNavigator2()->click(THDBNavigator::Insert);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSITLKL where KYSITLUSID = 10 and KLIKOOD = 1")), 1);
    window.ShowClient();
    // ShowClient opens one card, and the first member of the recorded pair is client 1, the one
    // just added.
    ASSERT_EQ(mainWindow.openedCards.size(), 1);
    EXPECT_EQ(mainWindow.openedCards.first().first, 1);
}

// The choice is accepted, then the level text is shown, and the count of 1 proves the chosen
// question was not linked.
TEST_F(SurveyDesignFixture, BelowLevelThreeTheSurveysWindowRefusesAddingAQuestion)
{
    session.Level = 2;
    survey(10, {5}, {});
    TfKysitlused window(WindowContext{module.get(), &ui});
    window.show();
    ASSERT_TRUE(window.module()->LocateSurvey(10));
    ui.expectRecordSelection(QStringLiteral("Küsimuse valik"), true, 1);
    ui.expectMessage(QStringLiteral("Kasutajanivoo liiga madal !"), QStringLiteral("Küsimused"));
    window.HDBNavigator1()->click(THDBNavigator::Insert);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSIKYSI where KYSITLUSID = 10")), 1);
}
