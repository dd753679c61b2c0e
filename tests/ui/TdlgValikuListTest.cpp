// The selection dialog's grid driven with the keyboard, offscreen: the quick search that a typed
// character opens, and sorting by the selected column.

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QApplication>
#include <QHeaderView>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "TempDatabase.h"
#include "WindowDriver.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "fb/Transaction.h"
#include "ui/DataSetModel.h"
#include "ui/TdlgPlaneeringuValik1.h"
#include "ui/TdlgValikuList.h"
#include "ui/TfQuickSearch.h"

namespace {

// One temporary database is shared by all tests of the suite; each test gets its own connection,
// transaction and dataset, and a selection dialog already shown on that dataset.
class SelectionDialogKeysTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Created once per suite because filling it is slow, and deleted in TearDownTestSuite.
        s_db = new TempDatabase(QStringLiteral("selection.fdb"));
        // Codes 1 to 1000 get names "Klient n", dates from 2020-01-02 onward and a discount of n +
        // 0.25. The pairs 1003/1004 and 1005/1006 put a name that a wildcard would match before
        // the name holding that character literally.
        s_db->execute({"execute block as declare i integer = 1; begin while (i <= 1000) do begin "
                       "insert into KLIENTK (KLIKOOD, KLINIMI, KLILISAMKUUP, KLIALE) values "
                       "(:i, 'Klient ' || :i, dateadd(:i day to date '2020-01-01'), :i + 0.25); i = i + 1; end end",
                       // Beyond the rows that the grid has fetched when the dialog opens.
                       "insert into KLIENTK (KLIKOOD, KLINIMI) values (1001, 'Abakus')",
                       "insert into KLIENTK (KLIKOOD, KLINIMI) values (1002, 'abieluring')",
                       "insert into KLIENTK (KLIKOOD, KLINIMI) values (1003, 'Zeta1Firma')",
                       "insert into KLIENTK (KLIKOOD, KLINIMI) values (1004, 'Zeta%Firma')",
                       "insert into KLIENTK (KLIKOOD, KLINIMI) values (1005, 'ZetaXb')",
                       "insert into KLIENTK (KLIKOOD, KLINIMI) values (1006, 'Zeta_b')",
                       "insert into KLIENTK (KLIKOOD, KLINIMI) values (1500, 'Õunapuu')"});
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    void SetUp() override
    {
        // Clears the filter registry before each test so that nothing one test left there reaches
        // the next.
        data::ClearFilterRegistry();
        att = s_db->connect();
        tr = std::make_unique<fb::Transaction>(att);
        clients = std::make_unique<data::DataSet>(*tr, QStringLiteral("taKliendidValik"));
        clients->setSelectSql("select KLIKOOD, KLINIMI, KLILISAMKUUP, KLIALE from KLIENTK order by KLIKOOD");
        clients->defineField("KLINIMI").setDisplayLabel(QStringLiteral("Nimi"));
        clients->defineField("KLILISAMKUUP").setDisplayLabel(QStringLiteral("Lisatud"));
        clients->defineField("KLIALE").setDisplayLabel(QStringLiteral("Allahindlus"));
        // The dialog gets the dataset, the code field and a pointer to result; result must still
        // be empty after the searches that only move the row.
        dlg = std::make_unique<TdlgValikuList>(nullptr, &result, nullptr, "KLIKOOD", clients.get(), "Kliendi valik");
        dlg->show();
        // Processing events lets the shown dialog lay out and fetch its first rows before a test
        // starts typing.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Torn down in reverse order of creation: the dialog uses the dataset, and the dataset
        // uses the transaction.
        dlg.reset();
        clients.reset();
        tr.reset();
    }

    // Selects a column of the grid (the row stays) and types into the grid.
    void selectColumn(const QString &field)
    {
        auto *model = static_cast<DataSetModel *>(dlg->grid()->model());
        // The row is the dataset's current one, or 0 while it has none; only the column changes to
        // the named field's.
        dlg->grid()->setCurrentIndex(model->index(std::max(clients->currentRow(), 0), model->columnOfField(field)));
    }
    // The quick search window on the screen (a closed one is gone at the next turn of the event loop).
    QWidget *quickSearch() const
    {
        // A closed search window may still exist until deferred deletion, so only the visible one
        // counts.
        for (QWidget *w : dlg->findChildren<QWidget *>(QStringLiteral("fQuickSearch")))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    QLineEdit *searchEdit() const { return quickSearch() ? quickSearch()->findChild<QLineEdit *>() : nullptr; }
    // The code of the dataset's current record, which the search moves.
    int currentCode() const { return static_cast<int>(clients->field("KLIKOOD").asInt()); }
    int gridRow() const { return dlg->grid()->currentIndex().row(); }

    static TempDatabase *s_db;
    fb::Attachment att;
    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<data::DataSet> clients;
    QString result;
    std::unique_ptr<TdlgValikuList> dlg;
};
TempDatabase *SelectionDialogKeysTest::s_db = nullptr;

TEST_F(SelectionDialogKeysTest, TypedCharacterOpensTheQuickSearchOnTheSelectedColumn)
{
    // The dialog must not have fetched all rows yet, so finding 1001 below proves the search looks
    // past the rows the grid holds.
    ASSERT_LT(clients->fetchedCount(), 1000);
    selectColumn("KLINIMI");
    QTest::keyClick(dlg->grid(), 'a');
    ASSERT_NE(quickSearch(), nullptr);
    ASSERT_NE(searchEdit(), nullptr);
    EXPECT_EQ(quickSearch()->windowTitle(), QStringLiteral("Nimi"));
    EXPECT_EQ(searchEdit()->text(), QStringLiteral("a"));
    // The typed key becomes the search text with the cursor after it, so further typing appends.
    EXPECT_EQ(searchEdit()->cursorPosition(), 1);
    // The first name that starts with the text, whatever the letter case, in rows not fetched before.
    EXPECT_EQ(currentCode(), 1001);
    EXPECT_EQ(gridRow(), clients->currentRow());
    // "aBI" matches "abieluring" (1002) despite the letter case, while "Abakus" no longer matches.
    typeText(searchEdit(), "BI");
    EXPECT_EQ(currentCode(), 1002);
    EXPECT_EQ(gridRow(), clients->currentRow());
    typeText(searchEdit(), "q");
    EXPECT_EQ(currentCode(), 1002); // nothing starts so: the row stays
    // Two Backspaces leave "a" again, and the search returns to the first match, 1001.
    QTest::keyClick(searchEdit(), Qt::Key_Backspace);
    QTest::keyClick(searchEdit(), Qt::Key_Backspace);
    EXPECT_EQ(currentCode(), 1001);

    // Enter closes the window; the grid keeps the row found.
    QPointer<QWidget> window = quickSearch();
    QTest::keyClick(searchEdit(), Qt::Key_Return);
    // Flushing deferred deletes destroys the closed window now, so the QPointer turns null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(currentCode(), 1001);
    EXPECT_TRUE(dlg->isVisible());

    // Letters outside ASCII, and Esc.
    typeText(dlg->grid(), QStringLiteral("õu"));
    ASSERT_NE(searchEdit(), nullptr);
    EXPECT_EQ(searchEdit()->text(), QStringLiteral("õu"));
    // "õu" finds "Õunapuu" (1500) only if letter case is ignored for letters outside ASCII too.
    EXPECT_EQ(currentCode(), 1500);
    window = quickSearch();
    QTest::keyClick(searchEdit(), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(dlg->isVisible());

    // Wildcards of SQL are letters like any other.
    typeText(dlg->grid(), QStringLiteral("zeta%"));
    // Were % a wildcard, "Zeta1Firma" (1003) would match first by code; landing on 1004 shows the
    // % is taken literally.
    EXPECT_EQ(currentCode(), 1004);
    QTest::keyClick(searchEdit(), Qt::Key_Escape);
    typeText(dlg->grid(), QStringLiteral("zeta_"));
    // Were _ a wildcard, "ZetaXb" (1005) would match first; 1006 shows it is taken literally.
    EXPECT_EQ(currentCode(), 1006);
    QTest::keyClick(searchEdit(), Qt::Key_Escape);
    // Enter and Esc in the search only close it, so the dialog chose nothing and result stays
    // empty.
    EXPECT_EQ(result, QString());
}

TEST_F(SelectionDialogKeysTest, DateAndNumberColumnsTakeTheirSeparators)
{
    selectColumn("KLILISAMKUUP");
    // In a date column the typed comma becomes a period; "15.03" finds 2020-03-15, which is 74
    // days after 2020-01-01 (31 in January, 29 in February, 14 more), the row with code 74.
    typeText(dlg->grid(), QStringLiteral("15,03"));
    ASSERT_NE(searchEdit(), nullptr);
    EXPECT_EQ(quickSearch()->windowTitle(), QStringLiteral("Lisatud"));
    EXPECT_EQ(searchEdit()->text(), QStringLiteral("15.03"));
    EXPECT_EQ(clients->field("KLILISAMKUUP").asDate(), QDate(2020, 3, 15));
    QTest::keyClick(searchEdit(), Qt::Key_Escape);

    selectColumn("KLIALE");
    // In the number column "12,2" also becomes "12.2"; only row 12 has a value, 12.25, that starts
    // so.
    typeText(dlg->grid(), QStringLiteral("12,2"));
    ASSERT_NE(searchEdit(), nullptr);
    EXPECT_EQ(searchEdit()->text(), QStringLiteral("12.2"));
    EXPECT_EQ(currentCode(), 12);
    QTest::keyClick(searchEdit(), Qt::Key_Escape);

    // A text column takes the characters as they are typed.
    selectColumn("KLINIMI");
    // A text column keeps the comma as typed.
    typeText(dlg->grid(), QStringLiteral("klient 1,"));
    ASSERT_NE(searchEdit(), nullptr);
    EXPECT_EQ(searchEdit()->text(), QStringLiteral("klient 1,"));
    QTest::keyClick(searchEdit(), Qt::Key_Escape);
}

TEST_F(SelectionDialogKeysTest, CtrlSSortsBySelectedColumnUnderTheConditions)
{
    // The dialog is rebuilt on a closed dataset so the filter mode and extra condition apply when
    // it opens.
    dlg.reset();
    clients->close();
    dlg = std::make_unique<TdlgValikuList>(nullptr, &result, nullptr, "KLIKOOD", clients.get(), "Kliendi valik");
    dlg->setFilterMode(true);
    dlg->setExtraCondition(QStringLiteral("KLIENTK.KLIKOOD > 990"));
    dlg->show();
    QApplication::processEvents();
    // Codes 991 to 1000 give 10 rows and the added codes above 1000 give 7 more: 17.
    ASSERT_EQ(clients->recordCount(), 17);
    // Positioned on 995 to check that the current record survives the re-sort.
    clients->locate("KLIKOOD", 995);
    selectColumn("KLINIMI");
    QTest::keyClick(dlg->grid(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(clients->recordCount(), 17); // the condition stays in force
    QStringList names;
    for (int row = 0; row < clients->fetchedCount(); ++row)
        names << clients->valueAt(row, clients->field("KLINIMI").index()).toString();
    QStringList sorted = names;
    // Compared by Latin-1 bytes, so capitals come before small letters and "Õ" after both:
    // "Abakus" first, "abieluring" after every name starting with a capital.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.toLatin1() < b.toLatin1(); });
    EXPECT_EQ(names.first(), QStringLiteral("Abakus"));
    EXPECT_EQ(names, sorted);
    // The row the person was on stays current, and the grid shows it.
    EXPECT_EQ(currentCode(), 995);
    EXPECT_EQ(gridRow(), clients->currentRow());
    EXPECT_EQ(quickSearch(), nullptr);

    // Relaxing the condition keeps the order.
    dlg->filterOff()->click();
    EXPECT_EQ(clients->recordCount(), 1007);
    EXPECT_EQ(clients->valueAt(0, clients->field("KLINIMI").index()).toString(), QStringLiteral("Abakus"));
}

TEST_F(SelectionDialogKeysTest, QuickSearchServesAnyGridOverADataSet)
{
    // Without the dialog: a plain QTableView over DataSetModel shows the quick search serves any
    // such grid.
    dlg.reset();
    QWidget list;
    auto *grid = new QTableView(&list);
    DataSetModel model(clients.get());
    grid->setModel(&model);
    list.show();
    grid->setCurrentIndex(model.index(0, model.columnOfField("KLINIMI")));

    // Three key presses check which keys open a search: a printable letter does, Ctrl+S and Return
    // do not.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
    QKeyEvent save(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_TRUE(TfQuickSearch::opensSearch(&letter));
    EXPECT_FALSE(TfQuickSearch::opensSearch(&save));
    EXPECT_FALSE(TfQuickSearch::opensSearch(&enter));

    // The window opens with the first typed text, takes the grid's parent widget as its own
    // parent, and is titled with the column's label.
    QPointer<TfQuickSearch> search = TfQuickSearch::open(grid, QStringLiteral("k"));
    ASSERT_FALSE(search.isNull());
    EXPECT_EQ(search->parentWidget(), &list);
    EXPECT_EQ(search->windowTitle(), QStringLiteral("Nimi"));
    // With "k", the text "klient 5" matches "Klient 5" first in code order, ahead of "Klient 50",
    // and the grid's cell follows in the same column.
    typeText(search->edit(), QStringLiteral("lient 5"));
    EXPECT_EQ(currentCode(), 5);
    EXPECT_EQ(grid->currentIndex().row(), clients->currentRow());
    EXPECT_EQ(grid->currentIndex().column(), model.columnOfField("KLINIMI"));
    QTest::keyClick(search->edit(), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(search.isNull());
}

} // namespace

// Tests defined after main still run, since TEST_F registers each test during static
// initialization.
int main(int argc, char **argv)
{
    useOffscreenWindows();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The selection list shows its columns under their labels, the code too, whoever defined the dataset.
TEST_F(SelectionDialogKeysTest, ColumnsShowTheirLabelsNeverTheirNames)
{
    // The dialog's grid found among its child widgets, as the first QTableView.
    auto *grid = dlg->findChild<QTableView *>();
    ASSERT_NE(grid, nullptr);
    QStringList headers;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        headers << grid->model()->headerData(c, Qt::Horizontal).toString();
    // KLIKOOD gets no label in SetUp, yet its header must read "KliendiKood" rather than the field
    // name.
    EXPECT_EQ(headers, (QStringList{QStringLiteral("KliendiKood"), QStringLiteral("Nimi"), QStringLiteral("Lisatud"),
                                    QStringLiteral("Allahindlus")}));
    // Shown: every column as wide as its header and the rows on screen, each row one line.
    dlg->show();
    QApplication::processEvents();
    EXPECT_FALSE(grid->wordWrap());
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
    dlg->reject();
}

// The plan choice asks like every other question: Jah, Ei, Loobu.
TEST_F(SelectionDialogKeysTest, PlanChoiceButtonsReadLikeEveryQuestion)
{
    // Built on the test's dataset; the three buttons are looked up by their object names.
    TdlgPlaneeringuValik1 choice(QStringLiteral("Kontaktid"), QStringLiteral("Vali plaan"), *clients);
    QStringList texts;
    for (const char *name : {"bYes", "bNo", "bCancel"}) {
        auto *b = choice.findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        texts << b->text();
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("&Jah"), QStringLiteral("&Ei"), QStringLiteral("&Loobu")}));
}
