// The answers list and the answer summary as windows offscreen, opened from the main menu, driven
// through their controls and commands.

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "AnswersFixture.h"
#include "RecordingMain.h"
#include "WindowDriver.h"
#include "app/TfMain.h"
#include "app/WindowCatalog.h"
#include "data/TdmUserSettings1.h"
#include "surveys/TfKysVastusKoond.h"
#include "surveys/TfKysitlusteVastused.h"
#include "ui/TDynFilterDBCombo.h"

namespace {

// With VELKORA1_SCREENSHOTS naming a folder, the window is saved there as a picture to look at.
void screenshot(QWidget &w, const char *name)
{
    // An unset or empty variable leaves the test without pictures; mkpath also makes missing
    // parent folders and returns false when it cannot, and then nothing is saved and the test goes
    // on.
    const QString folder = qEnvironmentVariable("VELKORA1_SCREENSHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        w.grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
}

// Window tests on top of AnswersFixture: start() builds a real main window over the fixture's
// module, open() runs a menu command and returns the window it activated, and the two choose
// helpers set drop-downs the way a user would. Tests set session fields such as Level or
// DefaultAgentFilter before start(), because connect() applies the session's filters when the
// module is made.
class AnswerWindowsTest : public AnswersFixture
{
protected:
    void start()
    {
        // connect() must run first: the module it creates is passed to the main window, to
        // setMainServices and to every window the factory builds.
        connect();
        // All three settings paths lie in the temporary folder, so each test starts without stored
        // settings and leaves none behind.
        settings =
            std::make_unique<TdmUserSettings1>(dir.filePath("velkora1IB"), dir.path(), dir.filePath("registry.ini"));
        settings->load(QString());
        main = std::make_unique<TfMain>(module.get(), &session, &ui);
        module->setMainServices(main.get());
        main->setUserSettings(settings.get());
        // Each window command goes through this factory, which builds the window named c from
        // WindowCatalog on the test's module and scripted ui, so windows query the answers
        // database and their messages meet the test's expectations.
        main->windowFactory = [this](const QString &c) {
            return WindowCatalog::create(c, WindowContext{module.get(), &ui});
        };
        // A fixed size, so the windows lay out at a known size for the saved pictures.
        main->resize(1300, 900);
        main->show();
    }
    void TearDown() override
    {
        // The main window is destroyed before the base tears down, because it holds the raw module
        // pointer that AnswersFixture::TearDown resets.
        if (main) {
            main->confirmClose = false;
            main.reset();
        }
        AnswersFixture::TearDown();
    }
    // Triggers the menu command by its handler name and processes events so the new subwindow is
    // created and activated; the result is nullptr when no subwindow is active or its widget is
    // not a T, which each test asserts against.
    template <typename T> T *open(const char *handler)
    {
        main->command(QString::fromLatin1(handler))->trigger();
        QApplication::processEvents();
        return qobject_cast<T *>(main->mdiArea()->activeSubWindow() ? main->mdiArea()->activeSubWindow()->widget()
                                                                    : nullptr);
    }
    static void chooseText(QComboBox *box, const QString &text)
    {
        const int i = box->findText(text);
        // An ASSERT in a void helper only returns from the helper, but the failure still marks the
        // test, with the missing text in the message; -1 is findText's not-found value.
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        QApplication::processEvents();
    }

    // A question chosen in its drop-down as the user picks it: by its row of the list.
    static void choose(TDynFilterDBCombo *box, int question)
    {
        // Sets the drop-down by key as if the question's row were picked; reading the key back
        // fails here when the box did not take it, rather than in a later count.
        box->setKeyValue(QString::number(question));
        ASSERT_EQ(box->keyValue(), QString::number(question));
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order, so even without TearDown the main window would go
    // before the settings it points to and before the folder holding their files.
    QTemporaryDir dir;
    std::unique_ptr<TdmUserSettings1> settings;
    std::unique_ptr<TfMain> main;
};

// Question 5 has seven stored answers, 51 three times, 52 three times and 53 once, so the count
// mode gives three rows with a total of 7, drawn as a chart whose single series is not a pie.
TEST_F(AnswerWindowsTest, SummaryCountsAndClientsWithChart)
{
    session.Level = 2;
    start();
    auto *w = open<TfKysVastusKoond>("Vastustekoondaruanne1Click");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Küsitluste vastuste koond"));
    EXPECT_TRUE(w->rbVastusteArv()->isChecked());
    // In the count mode only the first question counts: the rest are off.
    EXPECT_FALSE(w->dfcbKysimus(1)->isEnabled());
    EXPECT_FALSE(w->dfcbKysVastus(0)->isEnabled());

    choose(w->dfcbKysimus(0), 5);
    w->runAction()->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w->lblKokku()->text(), QStringLiteral("Vastuste koguarv: 7"));
    ASSERT_TRUE(w->qKoondAru()->isActive());
    EXPECT_EQ(w->qKoondAru()->fetchedCount(), 3);
    EXPECT_EQ(w->qKoondAru()->field(QStringLiteral("VASTUSTEARV")).displayLabel(), QStringLiteral("Vastuste arv"));
    EXPECT_EQ(w->qKoondAru()->field(QStringLiteral("TEXTVASTUS")).displayLabel(), QStringLiteral("Vastus"));
    auto *view = w->pages()->findChild<QChartView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->chart()->series().size(), 1);
    EXPECT_EQ(qobject_cast<QPieSeries *>(view->chart()->series().first()), nullptr);
    // The last tab holds the chart; it is brought to front before the picture is taken.
    w->pages()->setCurrentIndex(w->pages()->count() - 1);
    QApplication::processEvents();
    screenshot(*w->parentWidget(), "answer-summary-chart.png");

    // A yes/no question as a pie of its two answers.
    choose(w->dfcbKysimus(0), 1);
    // Question 1 is yes/no: yes from clients 1, 3 and 4 in Kevad and 2 and 3 in Sügis, no from
    // client 2 in Kevad and client 1 in Sügis, so the pie has two slices summing to 7.
    w->runAction()->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w->lblKokku()->text(), QStringLiteral("Vastuste koguarv: 7"));
    view = w->pages()->findChild<QChartView *>();
    ASSERT_NE(view, nullptr);
    auto *pie = qobject_cast<QPieSeries *>(view->chart()->series().first());
    ASSERT_NE(pie, nullptr);
    EXPECT_EQ(pie->count(), 2);
    EXPECT_DOUBLE_EQ(pie->sum(), 7.0);
    screenshot(*w->parentWidget(), "answer-summary-pie.png");

    // The clients who said yes and named a staff count.
    w->rbKliendid()->setChecked(true);
    // Switching to the clients mode enables the first row's answer box. Yes to question 1 in any
    // survey covers clients 1 to 4, and only 1, 2 and 3 answered question 2, so three clients
    // remain and showing a client becomes possible.
    QApplication::processEvents();
    ASSERT_TRUE(w->dfcbKysVastus(0)->isEnabled());
    chooseText(w->dfcbKysVastus(0), QStringLiteral("Jah"));
    choose(w->dfcbKysimus(1), 2);
    w->runAction()->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w->lblKokku()->text(), QStringLiteral("Klientide arv: 3"));
    EXPECT_TRUE(w->showClientAction()->isEnabled());
    w->pages()->setCurrentIndex(0);
    screenshot(*w->parentWidget(), "answer-summary-clients.png");

    // An operator typed into the box is refused with a message and leaves no result.
    w->cbVastusVordlusTehe(0)->setEditText(QStringLiteral("= 1 OR 1=1 --"));
    // The expectation is registered before the run so the refusal message is captured into
    // refused; the refusal also closes qKoondAru and clears the total label.
    QString refused;
    ui.expectMessageText(w->windowTitle(), &refused);
    w->runAction()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(refused.contains(QStringLiteral("= 1 OR 1=1 --"))) << refused.toStdString();
    EXPECT_FALSE(w->qKoondAru()->isActive());
    EXPECT_TRUE(w->lblKokku()->text().isEmpty());

    // Level 2 may look but not take the answers out of the program.
    w->cbVastusVordlusTehe(0)->setEditText(QStringLiteral("="));
    // Back to "=" and run again, so that a result is open when saving is tried; at Level 2 the
    // save only brings the level message with caption Eksport.
    w->runAction()->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(w->qKoondAru()->isActive());
    ui.expectMessage(QStringLiteral("Antud toimingu jaoks kasutajanivoo liiga madal !"), QStringLiteral("Eksport"));
    w->saveAction()->trigger();
    QApplication::processEvents();
}

TEST_F(AnswerWindowsTest, SummaryExportAtLevelThree)
{
    session.Level = 3;
    start();
    auto *w = open<TfKysVastusKoond>("Vastustekoondaruanne1Click");
    ASSERT_NE(w, nullptr);
    choose(w->dfcbKysimus(0), 5);
    w->runAction()->trigger();
    QApplication::processEvents();
    // With the save dialog scripted to return this file, the export writes the count-mode rows as
    // text, among them Beeta with its count 3 after a tab.
    const QString file = dir.filePath(QStringLiteral("koond.txt"));
    ui.expectSaveFileName(QStringLiteral("Salvesta"), true, file);
    w->saveAction()->trigger();
    QApplication::processEvents();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Beeta\t3"))) << text.toStdString();
}

TEST_F(AnswerWindowsTest, AnswersListThroughItsControls)
{
    session.DefaultAgentFilter = true;
    start();
    auto *w = open<TfKysitlusteVastused>("Vastused1Click");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Küsitluste vastused"));
    // The own agent's preset at log-in shows in the panel and narrows the list.
    EXPECT_EQ(w->dfdbcAgentKood()->keyValue(), QStringLiteral("7"));
    data::DataSet &list = *w->dataSet();
    EXPECT_EQ(column(list, "KLIKOOD").size(), 19);

    // With the agent cleared, the only question 7 answer containing O'Brien is client 1's note;
    // the apostrophe is matched as text.
    w->dfdbcAgentKood()->clearValue();
    choose(w->dfcbKysimus1(), 7);
    ASSERT_TRUE(w->dfcbKysVastus1()->isEnabled());
    w->cbVastusVordlusTehe1()->setCurrentText(QStringLiteral("sisaldab"));
    w->dfcbKysVastus1()->setEditText(QStringLiteral("O'Brien"));
    w->ApplyFilter();
    EXPECT_EQ(column(list, "KLIKOOD"), (QList<int>{1}));
    EXPECT_EQ(w->FilterDescription(), QStringLiteral("Küsimus: 'Märkused' & Vastus sisaldab 'O'Brien'"));

    // An option question offers its options by text, the value behind them is the option.
    choose(w->dfcbKysimus1(), 5);
    // Question 5 is an option question, so its answer box is a fixed list; Beeta is option 52,
    // answered by client 2 in Kevad and clients 1 and 2 in Sügis.
    EXPECT_FALSE(w->dfcbKysVastus1()->isEditable());
    chooseText(w->dfcbKysVastus1(), QStringLiteral("Beeta"));
    w->ApplyFilter();
    EXPECT_EQ(column(list, "KLIKOOD"), (QList<int>{1, 2, 2}));

    QString refused;
    // An operator outside the accepted ones, applied through the Kehtestafilter1 action with the
    // filter box checked, brings a message and leaves the list as the last good filter made it.
    w->cbVastusVordlusTehe1()->setEditText(QStringLiteral("= 1 OR 1=1 --"));
    ui.expectMessageText(w->windowTitle(), &refused);
    w->cbUseFilter()->setChecked(true);
    QAction *apply = w->findChild<QAction *>(QStringLiteral("Kehtestafilter1"));
    ASSERT_NE(apply, nullptr);
    apply->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_EQ(column(list, "KLIKOOD"), (QList<int>{1, 2, 2}));

    // Level below 3: no export.
    session.Level = 2;
    // Level is read when the export runs, so lowering it after start() is enough to get the level
    // message.
    ui.expectMessage(QStringLiteral("Antud toimingu jaoks kasutajanivoo liiga madal !"),
                     QStringLiteral("Küsitluste vastused: eksport tekstifaili"));
    w->ExportList();
}

} // namespace
