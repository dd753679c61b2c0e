// The client card as a window under the real main window, offscreen: opening, the pages, typing and
// saving with the keyboard, new clients and the cards found again by their code.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QHeaderView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "ClientCardFixture.h"
#include "WindowDriver.h"
#include "app/TfMain.h"
#include "clients/TdmKlientEdit1.h"
#include "clients/TfKlientEdit.h"
#include "data/DataSet.h"
#include "data/ProgramParameters.h"
#include "reference/TfTooted.h"
#include "ui/DataSetModel.h"
#include "ui/TDBEdit.h"
#include "ui/TDBGrid.h"
#include "ui/TDBValComboBox.h"
#include "ui/THDBNavigator.h"

using Answer = data::UserInterface::Answer;

namespace {

// Each test gets a real TfMain on screen over the fixture's module, session and ui. Client cards
// are then driven as MDI children through buttons, keys and actions, the way a user would.
class ClientCardWindow : public ClientCardFixture
{
protected:
    // Set up in order: the base fixture first, because the main window is built from its module,
    // session and ui.
    void SetUp() override
    {
        ClientCardFixture::SetUp();
        main = std::make_unique<TfMain>(module.get(), &session, &ui);
        // The module is pointed at this main window. Later tests swap in the fixture's mainWindow
        // recorder with the same call to capture what a button asked to open.
        module->setMainServices(main.get());
        // Each card is built from the same module and ui with the asked client code and start
        // page.
        main->clientCardFactory = [this](int code, int page) {
            return new TfKlientEdit(WindowContext{module.get(), &ui}, code, page);
        };
        main->resize(1200, 900);
        main->show();
        // Making main the active window lets activeSubWindow and key clicks aimed at focused
        // widgets behave as they do in a focused application.
        QApplication::setActiveWindow(main.get());
    }
    void TearDown() override
    {
        // Turned off before teardown, so destroying main with cards still open is not held up by a
        // close question.
        main->confirmClose = false;
        // Pending edits of every button-bar child are cancelled first. This way nothing typed by a
        // test is left to ask about or write while main is destroyed.
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (auto *child = qobject_cast<TfChildBtnBarForm01 *>(sub->widget()))
                child->CancelAll();
        // The window goes before the fixture's TearDown, because it still refers to the module,
        // session and ui.
        main.reset();
        ClientCardFixture::TearDown();
    }
    // Null when no sub-window is active or when the active one holds something other than a client
    // card.
    TfKlientEdit *activeCard() const
    {
        QMdiSubWindow *sub = main->mdiArea()->activeSubWindow();
        return sub ? qobject_cast<TfKlientEdit *>(sub->widget()) : nullptr;
    }
    // Closes the card's sub-window, then flushes deferred deletes. The card is gone at once, so
    // main->clientCard for its code returns null straight after.
    static void closeCard(TfKlientEdit *card)
    {
        card->parentWidget()->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The grid's cursor on a field of its current row; false when the grid shows no such column.
    static bool selectCell(TDBGrid *grid, const char *fieldName)
    {
        // Negative when the field has no column in the grid's data model.
        const int column = grid->dataModel()->columnOfField(QString::fromLatin1(fieldName));
        // Clamped to 0, so a data set reporting a negative current row still gets its first row
        // targeted.
        const int row = std::max(grid->dataSet()->currentRow(), 0);
        if (column < 0)
            return false;
        // Focus goes to the grid first, so the index change and any key click that follows reach
        // this grid.
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
        QApplication::processEvents();
        return true;
    }
    static void clickCellButton(TDBGrid *grid)
    {
        // A hidden button would take the click and do nothing; asserting here stops the test at
        // the real cause.
        ASSERT_TRUE(grid->cellButton()->isVisible());
        QTest::mouseClick(grid->cellButton(), Qt::LeftButton);
        QApplication::processEvents();
    }

    // Owned here: created in SetUp and reset in TearDown, before the fixture's own teardown.
    std::unique_ptr<TfMain> main;
};

// Opens client 1 on page 1, walks all eight pages, then saves a typed fax and a relation change
// with Alt+S and reopens the same client. Each save is checked as a committed row in KLIENTK.
TEST_F(ClientCardWindow, PagesShowAndATypedChangeIsSavedWithAltS)
{
    // Page 1 is asked, so the pages widget must stand on index 1 right after opening.
    main->OpenClientCard(1, 1);
    TfKlientEdit *card = activeCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Klient - Oma Klient AS"));
    EXPECT_EQ(card->pages()->currentIndex(), 1);
    EXPECT_EQ(card->pages()->count(), 8);
    // The ampersands mark the tabs' keyboard mnemonics; the last two captions have none.
    const QStringList captions = {"Põhiandm&ed",
                                  "Pla&neeritud kontaktid",
                                  "Senised kon&taktid",
                                  "Kasutatava&d tooted",
                                  "Täiendav &liigitus",
                                  "Dokumend&id",
                                  "Müük",
                                  "Agendid"};
    for (int page = 0; page < card->pages()->count(); ++page) {
        EXPECT_EQ(card->pages()->tabText(page), captions.at(page));
        // Each page is made current before its grid is checked, because the test expects the
        // grid's data set to be open while its page is shown.
        card->ShowPage(page);
        QApplication::processEvents();
        TDBGrid *grid = card->grid(page);
        ASSERT_NE(grid, nullptr) << page;
        EXPECT_TRUE(grid->dataSet()->isActive()) << page;
        // Sales is the one page allowed to be empty for client 1.
        if (page != TdmKlientEdit1::Sales) {
            EXPECT_GT(grid->model()->rowCount(), 0) << page;
        }
    }
    // The past contacts are closed again once their page is left.
    EXPECT_FALSE(card->module()->taKontaktidKliendil()->isActive());
    TDBGrid *persons = card->grid(TdmKlientEdit1::Main);
    EXPECT_EQ(persons->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nimi"));

    // Back to the first page, where the relation combo and the fax edit live.
    card->ShowPage(0);
    // The relation type shows its name and stores its number.
    auto *relation = card->findChild<TDBValComboBox *>("dbcbSuhteTyyp");
    ASSERT_NE(relation, nullptr);
    EXPECT_EQ(relation->currentText(), QStringLiteral("Klient"));
    // Its empty entry is a choice too: the relation is saved as none.
    relation->setCurrentIndex(0);
    // setCurrentIndex alone does not emit activated, which Qt sends only on a user's choice. The
    // signal is emitted by hand to stand for that choice.
    emit relation->activated(0);
    // The choice is written to the field at once, before any save.
    EXPECT_TRUE(card->module()->taKlient()->field("KLISUHTETYYP").isNull());
    TDBEdit *fax = card->edit("KLIFAX");
    ASSERT_NE(fax, nullptr);
    windowdriver::replaceText(fax, "6 111 222");
    // Alt+S sent to the focused fax edit saves the whole card. The fax and the cleared relation
    // are written in one go, as the two counts below show.
    QTest::keyClick(fax, Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(committedCount("select count(*) from KLIENTK where KLIKOOD = 1 and KLIFAX = '6 111 222'"), 1);
    EXPECT_EQ(committedCount("select count(*) from KLIENTK where KLIKOOD = 1 and KLISUHTETYYP is null"), 1);
    // After the save the combo still stands on its empty entry.
    EXPECT_EQ(relation->currentIndex(), 0);
    // And back to what it was, for the cases that follow.
    relation->setCurrentIndex(1);
    emit relation->activated(1);
    QTest::keyClick(fax, Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(committedCount("select count(*) from KLIENTK where KLIKOOD = 1 and KLISUHTETYYP = 1"), 1);
    // After the second save the client set is back in browse, with nothing pending.
    EXPECT_EQ(card->module()->taKlient()->state(), data::DataSet::State::Browse);

    // The same client again: the open card comes forward on the asked page.
    main->OpenClientCard(1, 4);
    EXPECT_EQ(activeCard(), card);
    EXPECT_EQ(card->pages()->currentIndex(), 4);
    // Still one sub-window: no second card was made for the same client.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
}

// A printable key on an editable cell of the persons grid must open that cell's editor holding the
// key.
TEST_F(ClientCardWindow, TypingIntoAnEditableGridCellEditsIt)
{
    main->OpenClientCard(1, 0);
    TfKlientEdit *card = activeCard();
    ASSERT_NE(card, nullptr);
    card->ShowPage(0);
    TDBGrid *persons = card->grid(TdmKlientEdit1::Main);
    ASSERT_NE(persons, nullptr);
    ASSERT_GT(persons->model()->rowCount(), 0);
    // The occupation column must be shown in the persons grid, or the test stops here.
    ASSERT_TRUE(selectCell(persons, "KONTAKTISIKAMET"));
    // The key opens the cell's editor with what was typed, instead of a search nobody listens to.
    QTest::keyClick(persons, Qt::Key_J);
    QApplication::processEvents();
    // The open editor takes focus, so it is found through the application's focus widget.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(persons->isAncestorOf(editor));
    // Lower case, since the key was sent without Shift.
    EXPECT_EQ(editor->text(), QStringLiteral("j"));
    QTest::keyClick(editor, Qt::Key_Escape);
    // Escape closes the editor; CancelAll then drops any edit the row entered, so the persons set
    // is not left in edit.
    card->CancelAll();
}

TEST_F(ClientCardWindow, NewClientCardSavesOneAgentRowAndIsFoundAgainByItsCode)
{
    // A new client card: typing a name and pressing Alt+S saves the client and exactly one agent
    // row. The card is then known under its new code.
    main->NewClientCard();
    TfKlientEdit *card = activeCard();
    ASSERT_NE(card, nullptr);
    // With no name yet, the title ends in the separator followed by two spaces. Once saved, the
    // name is followed by one space.
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Uus klient -  "));
    TDBEdit *name = card->edit("KLINIMI");
    windowdriver::replaceText(name, "Akna Firma");
    QTest::keyClick(name, Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
    const int code = card->ClientCode();
    // The code is only known after the save has written the client.
    ASSERT_GT(code, 0);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Klient - Akna Firma "));
    EXPECT_EQ(committedCount(QStringLiteral("select count(*) from KLIAGENT where KLIKOOD = %1").arg(code)), 1);
    // The card is registered under its new code, so opening that code finds it instead of making a
    // second window.
    EXPECT_EQ(main->clientCard(code), card);
    main->OpenClientCard(code, 0);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
}

TEST_F(ClientCardWindow, UnknownCodeOpensNothingAndADeleteTheDatabaseRefusesKeepsTheCard)
{
    // The pool size is taken first, to show that a failed open takes no module from it.
    const size_t pool = module->ClientCardModules().size();
    // The expected message and caption are set up before the call that shows them.
    ui.expectMessage("Ei leia klienti '4711' !", "Viga");
    main->OpenClientCard(4711, 0);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    // An unknown code leaves no window and no module behind.
    EXPECT_EQ(module->ClientCardModules().size(), pool);

    // Level 3 lets the delete action run; the level-1 check below shows the other side.
    session.Level = 3;
    main->OpenClientCard(3, 0);
    TfKlientEdit *card = activeCard();
    ASSERT_NE(card, nullptr);
    // Answering Yes lets the delete go on to the database, which then refuses it.
    ui.expectQuestion("Kustutame aktiivse kliendi ?", "Kliendid", Answer::Yes);
    QString error;
    // The message's text is captured into error; the argument given here is its caption, the
    // card's title.
    ui.expectMessageText("Klient - Kontaktidega ", &error);
    card->findChild<QAction *>("Kustuta1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(error, QStringLiteral("Klienti ei saa kustutada: tal on kontakte."));
    // The refused delete leaves the card open and registered, and the client row in place.
    EXPECT_EQ(main->clientCard(3), card);
    EXPECT_EQ(committedCount("select count(*) from KLIENTK where KLIKOOD = 3"), 1);

    // A level-1 user gets no delete button at all.
    session.Level = 1;
    card->module()->taKlient()->refresh();
    // Asked again at level 1 after the refresh, the card allows no delete.
    EXPECT_FALSE(card->CanDelete(true));
    // Closing the card removes it from main's registry at once, thanks to the flushed deferred
    // deletes.
    closeCard(card);
    EXPECT_EQ(main->clientCard(3), nullptr);
}

// A closed card's module is handed to the next card opened. The active-persons filter comes with
// it.
TEST_F(ClientCardWindow, ClosedCardsModuleServesTheNextCard)
{
    main->OpenClientCard(1, 0);
    TfKlientEdit *first = activeCard();
    ASSERT_NE(first, nullptr);
    TdmKlientEdit1 *module1 = first->module();
    // With only active persons shown, client 1's persons grid drops to one row.
    first->cbAktiivsed()->setChecked(true);
    EXPECT_EQ(first->grid(0)->model()->rowCount(), 1);
    closeCard(first);
    main->OpenClientCard(2, 0);
    TfKlientEdit *second = activeCard();
    ASSERT_NE(second, nullptr);
    // Same module pointer: the module freed by closing the first card serves the second.
    EXPECT_EQ(second->module(), module1);
    EXPECT_TRUE(second->cbAktiivsed()->isChecked());
    EXPECT_EQ(second->grid(0)->model()->index(0, 0).data().toString(), QStringLiteral("Jaan Saar"));
    // Unchecked again, so the reused module is not left filtered.
    second->cbAktiivsed()->setChecked(false);
}

// Checks the first columns of two page grids, in the order the user sees them.
TEST_F(ClientCardWindow, PageGridsShowTheirColumnsInTheListedOrder)
{
    main->OpenClientCard(1, TdmKlientEdit1::Products);
    TfKlientEdit *card = activeCard();
    ASSERT_NE(card, nullptr);
    auto firstShown = [](TDBGrid *grid, int count) {
        QStringList names;
        auto *model = grid->dataModel();
        for (int visual = 0; visual < count; ++visual) {
            // logicalIndex maps a visual position to the model column. The names therefore follow
            // the header's shown order, even if sections were moved.
            const int column = grid->horizontalHeader()->logicalIndex(visual);
            names << model->headerData(column, Qt::Horizontal).toString();
        }
        return names;
    };
    EXPECT_EQ(firstShown(card->grid(TdmKlientEdit1::Products), 3),
              (QStringList{"TooteGrupp", "TooteKood", "TooteNimi"}));
    EXPECT_EQ(firstShown(card->grid(0), 3), (QStringList{"Nimi", "Amet", "Tel"}));
}

// Name columns open a selection list whose chosen row fills both the key and the name fields.
// Other columns carry no button.
TEST_F(ClientCardWindow, GridNameButtonsPickTheKeyAndNameFromTheirLists)
{
    main->OpenClientCard(1, TdmKlientEdit1::Products);
    TfKlientEdit *card = activeCard();
    ASSERT_NE(card, nullptr);
    TDBGrid *products = card->grid(TdmKlientEdit1::Products);
    data::DataSet &rows = *products->dataSet();
    // At least one product row is needed to stand on.
    ASSERT_FALSE(rows.isEmpty());

    // Only the name columns carry the button; the refinement's title is drawn as not typed into.
    ASSERT_TRUE(selectCell(products, "KLITOODEKOGUS"));
    EXPECT_FALSE(products->cellButton()->isVisible());
    ASSERT_TRUE(selectCell(products, "TOOTELISATIITEL"));
    EXPECT_FALSE(products->cellButton()->isVisible());
    // The title column is painted in the palette's button colour and its cells carry no editable
    // flag.
    EXPECT_EQ(products->currentIndex().data(Qt::BackgroundRole).value<QBrush>().color(),
              card->palette().color(QPalette::Button));
    EXPECT_FALSE(products->model()->flags(products->currentIndex()) & Qt::ItemIsEditable);

    // Another group: its key and name land in the row, and the product of the old group goes.
    ASSERT_TRUE(selectCell(products, "TOOTEGRNIMI"));
    QStringList groups;
    // The list is accepted on its row 1. With the groups listed as Arvutid and Mööbel, that row is
    // Mööbel, whose key is 2, as checked below.
    ui.expectRecordSelection("Tootegrupid", true, 1, &groups, "TOOTEGRNIMI");
    clickCellButton(products);
    EXPECT_EQ(groups, (QStringList{"Arvutid", "Mööbel"}));
    EXPECT_EQ(rows.state(), data::DataSet::State::Edit);
    EXPECT_EQ(rows.field("TOOTEGRID").asInt(), 2);
    EXPECT_EQ(rows.field("TOOTEGRNIMI").asString(), QStringLiteral("Mööbel"));
    // Changing the group clears the product, which belonged to group 1.
    EXPECT_TRUE(rows.field("TOOTEID").isNull());
    // The products offered are those of the row's group.
    ASSERT_TRUE(selectCell(products, "TOOTENIMI"));
    QStringList shown;
    ui.expectRecordSelection("Tooted", true, 0, &shown, "TOOTENIMI");
    // Ctrl+Return on the cell opens the same list as its button.
    QTest::keyClick(products, Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
    // Group 2 offers only Kirjutuslaud, so accepting row 0 gives product key 2.
    EXPECT_EQ(shown, QStringList{"Kirjutuslaud"});
    EXPECT_EQ(rows.field("TOOTEID").asInt(), 2);
    EXPECT_EQ(rows.field("TOOTENIMI").asString(), QStringLiteral("Kirjutuslaud"));
    // The pending edit is dropped, returning the row to group 1 in browse.
    rows.cancel();

    // Cancelling the list leaves a row in browse as it was.
    ASSERT_TRUE(selectCell(products, "TOOTEGRNIMI"));
    // The list is cancelled: no row is taken.
    ui.expectRecordSelection("Tootegrupid", false, 0);
    clickCellButton(products);
    EXPECT_EQ(rows.state(), data::DataSet::State::Browse);
    EXPECT_EQ(rows.field("TOOTEGRID").asInt(), 1);

    // Classifiers of the row's group only.
    card->ShowPage(TdmKlientEdit1::Classifiers);
    TDBGrid *classifiers = card->grid(TdmKlientEdit1::Classifiers);
    // Standing on the first classifier row fixes the group whose classifiers are offered.
    classifiers->dataSet()->first();
    ASSERT_TRUE(selectCell(classifiers, "KL1NIMI"));
    QStringList shownClassifiers;
    // Cancelled on purpose: only the offered names matter here.
    ui.expectRecordSelection("Klassifikaatorid", false, 0, &shownClassifiers, "KL1NIMI");
    clickCellButton(classifiers);
    EXPECT_EQ(shownClassifiers, QStringList{"Suur"});

    // A contact person's occupation.
    exec("update or insert into KAMETID (AMETID, AMET) values (1, 'Juhataja') matching (AMETID)");
    card->ShowPage(TdmKlientEdit1::Main);
    TDBGrid *persons = card->grid(TdmKlientEdit1::Main);
    ASSERT_TRUE(selectCell(persons, "KONTAKTISIKAMET"));
    // Accepted on row 0, expected to be the occupation just ensured, so key 1 and its name land in
    // the person's row.
    ui.expectRecordSelection("Ametid", true, 0);
    clickCellButton(persons);
    EXPECT_EQ(persons->dataSet()->field("AMETID").asInt(), 1);
    EXPECT_EQ(persons->dataSet()->field("KONTAKTISIKAMET").asString(), QStringLiteral("Juhataja"));
    persons->dataSet()->cancel();

    // Sales and agents have their buttons as well.
    card->ShowPage(TdmKlientEdit1::Sales);
    // Sales and agents are checked for buttons only, without opening their lists.
    for (const char *field : {"AGENTNIMI", "TOOTEGRNIMI", "TOOTENIMI", "PROJNIMI"})
        EXPECT_TRUE(card->grid(TdmKlientEdit1::Sales)->hasButton(field)) << field;
    EXPECT_TRUE(card->grid(TdmKlientEdit1::Agents)->hasButton("AGENTNIMI"));
}

// On client 2, whose agent row holds agent 3, the name button answers with a message and never
// opens the list.
TEST_F(ClientCardWindow, GridNameButtonOnAnotherAgentsClientIsRefusedBeforeTheList)
{
    main->OpenClientCard(2, TdmKlientEdit1::Agents);
    TfKlientEdit *card = activeCard();
    ASSERT_NE(card, nullptr);
    TDBGrid *agents = card->grid(TdmKlientEdit1::Agents);
    ASSERT_FALSE(agents->dataSet()->isEmpty());
    ASSERT_TRUE(selectCell(agents, "AGENTNIMI"));
    ui.expectMessage("Agendil lubatud muuta vaid oma kliente !", "Kliendid");
    clickCellButton(agents);
    // Refused before any change: no edit is started and agent 3 is kept.
    EXPECT_EQ(agents->dataSet()->state(), data::DataSet::State::Browse);
    EXPECT_EQ(agents->dataSet()->field("AGENTKOOD").asInt(), 3);
}

// New documents are picked from files under the documents root, stored by their path relative to
// it. The file button changes a row's file the same way.
TEST_F(ClientCardWindow, DocumentsAreChosenFromTheFilesOnInsertAndWithTheFileButton)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/docs";
    // Creates docs/a under the temporary directory; the two empty files below are enough for the
    // dialog to return their paths.
    ASSERT_TRUE(QDir(dir.path()).mkpath("docs/a"));
    for (const QString &f : {root + "/a/b.pdf", root + "/c.pdf"}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString rootParameter = QString::fromLatin1(ProgramParameters::DocumentsRootDirectory);
    // The root parameter is set before the card opens.
    ASSERT_TRUE(module->SetParameter(rootParameter, root));

    main->OpenClientCard(1, TdmKlientEdit1::Documents);
    TfKlientEdit *card = activeCard();
    ASSERT_NE(card, nullptr);
    data::DataSet &docs = *card->module()->taKliendiDokum();
    THDBNavigator *navigator = card->navigator(TdmKlientEdit1::Documents);
    const int before = docs.recordCount();

    // A chosen file becomes a new row holding its name under the root.
    ui.expectOpenFileName("Select File", true, root + "/a/b.pdf");
    QTest::mouseClick(navigator->button(THDBNavigator::Insert), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(docs.state(), data::DataSet::State::Insert);
    EXPECT_EQ(docs.field("KLIDOKFILENAME").asString(), QStringLiteral("a/b.pdf"));
    EXPECT_EQ(docs.field("KLIDOKTYYP").asString(), QStringLiteral("file"));
    QTest::mouseClick(navigator->button(THDBNavigator::Post), Qt::LeftButton);
    // Post writes the new row, so the committed count finds it.
    EXPECT_EQ(committedCount("select count(*) from KLIDOKUM where KLIKOOD = 1 and KLIDOKFILENAME = 'a/b.pdf'"), 1);

    // The dialog starts at the current document; Cancel adds nothing.
    QString start;
    // Cancelled; start captures the folder or file the dialog was opened on.
    ui.expectOpenFileName("Select File", false, QString(), &start);
    QTest::mouseClick(navigator->button(THDBNavigator::Insert), Qt::LeftButton);
    QApplication::processEvents();
    // The start is the current document's full path, root plus a/b.pdf. cleanPath evens out any
    // doubled separators.
    EXPECT_EQ(QDir::cleanPath(start), QDir::cleanPath(root + "/a/b.pdf"));
    EXPECT_EQ(docs.state(), data::DataSet::State::Browse);
    // The cancelled insert left the row count at one more than before, from the first insert only.
    EXPECT_EQ(docs.recordCount(), before + 1);

    // The file column's button changes the current row's file.
    TDBGrid *grid = card->grid(TdmKlientEdit1::Documents);
    ASSERT_TRUE(selectCell(grid, "KLIDOKFILENAME"));
    start.clear();
    // Accepted with root/c.pdf, which sits directly under the root and is stored as c.pdf.
    ui.expectOpenFileName("Select File", true, root + "/c.pdf", &start);
    clickCellButton(grid);
    EXPECT_EQ(QDir::cleanPath(start), QDir::cleanPath(root + "/a/b.pdf"));
    EXPECT_EQ(docs.state(), data::DataSet::State::Edit);
    EXPECT_EQ(docs.field("KLIDOKFILENAME").asString(), QStringLiteral("c.pdf"));
    // Cancel on that dialog leaves the row alone.
    docs.cancel();
    ui.expectOpenFileName("Select File", false, QString());
    clickCellButton(grid);
    EXPECT_EQ(docs.state(), data::DataSet::State::Browse);
    // The cancelled dialog leaves the stored name a/b.pdf untouched.
    EXPECT_EQ(docs.field("KLIDOKFILENAME").asString(), QStringLiteral("a/b.pdf"));

    // Another agent's client gets no dialog.
    main->OpenClientCard(2, TdmKlientEdit1::Documents);
    TfKlientEdit *other = activeCard();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, card);
    // The message caption is the other card's title, built from client 2's name.
    ui.expectMessage("Agendile lubatud vaid omad kliendid !", "Klient - Võõras Klient ");
    QTest::mouseClick(other->navigator(TdmKlientEdit1::Documents)->button(THDBNavigator::Insert), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(other->module()->taKliendiDokum()->state(), data::DataSet::State::Browse);

    // The added document row and the root parameter are removed, so later tests start without
    // them.
    exec("delete from KLIDOKUM where KLIKOOD = 1 and KLIDOKFILENAME = 'a/b.pdf'");
    module->SetParameter(rootParameter, QString());
}

TEST_F(ClientCardWindow, PageButtonsAndDoubleClicksOpenTheRowsInTheirWindows)
{
    // Contact 21 for client 3 belongs to mass offer 20. Client 4 gets mother company 5 for the
    // button checks below.
    exec("insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTTEEMA, KONTAKTIDGRUPP) "
         "values (21, 7, 3, '04.11.2026', 1, 'Pakkumine', 20)");
    exec("update KLIENTK set EMAFIRMAKOOD = 5 where KLIKOOD = 4");
    // A single click first makes the row current; the double-click then acts on it.
    auto doubleClickRow = [](TDBGrid *grid, int row, const char *field) {
        // ASSERT inside the lambda returns from the lambda only, so the caller goes on after a
        // failed row check.
        ASSERT_LT(row, grid->dataSet()->recordCount());
        const QRect cell =
            grid->visualRect(grid->model()->index(row, grid->dataModel()->columnOfField(QString::fromLatin1(field))));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    };

    main->OpenClientCard(1, TdmKlientEdit1::Plans);
    TfKlientEdit *card = activeCard();
    ASSERT_NE(card, nullptr);
    // Plans, contacts and mass offers have no windows under this test: what was asked is recorded.
    module->setMainServices(&mainWindow);
    auto *openPlan = card->findChild<QPushButton *>("bAvaPlaneering");
    ASSERT_NE(openPlan, nullptr);
    EXPECT_EQ(openPlan->text(), QStringLiteral("A&va planeering"));
    EXPECT_EQ(openPlan->toolTip(), QStringLiteral("Ava valitud planeering"));
    QTest::mouseClick(openPlan, Qt::LeftButton);
    doubleClickRow(card->grid(TdmKlientEdit1::Plans), 1, "JKONTAKTTEEMA");
    // The button opens the current plan and the double-click the second row's, so the recorder
    // holds 1 then 2.
    EXPECT_EQ(mainWindow.openedNextContacts, (QList<int>{1, 2}));

    // The real window is put back while the next card is opened, then the recorder again for its
    // buttons.
    module->setMainServices(main.get());
    main->OpenClientCard(3, TdmKlientEdit1::Contacts);
    TfKlientEdit *contacts = activeCard();
    ASSERT_NE(contacts, card);
    module->setMainServices(&mainWindow);
    // The newest first: the mass offer's line opens the offer, the plain contact itself.
    auto *openContact = contacts->findChild<QPushButton *>("bAvaKontakt");
    ASSERT_NE(openContact, nullptr);
    EXPECT_EQ(openContact->text(), QStringLiteral("A&va kontakt"));
    QTest::mouseClick(openContact, Qt::LeftButton);
    doubleClickRow(contacts->grid(TdmKlientEdit1::Contacts), 1, "KONTAKTTEEMA");
    // Row 0 is the newest, the inserted contact 21, so the button opens its mass offer 20. The
    // double-click on row 1 opens contact 3 itself.
    EXPECT_EQ(mainWindow.openedMassOffers, QList<int>{20});
    EXPECT_EQ(mainWindow.openedContacts, QList<int>{3});

    // The mother company's card, on its first page; none without one.
    module->setMainServices(main.get());
    main->OpenClientCard(4, TdmKlientEdit1::Classifiers);
    TfKlientEdit *daughter = activeCard();
    module->setMainServices(&mainWindow);
    QTest::mouseClick(daughter->findChild<QPushButton *>("bAvaEmafirma"), Qt::LeftButton);
    card->ShowPage(TdmKlientEdit1::Classifiers);
    QTest::mouseClick(card->findChild<QPushButton *>("bAvaEmafirma"), Qt::LeftButton);
    // Only client 4's mother company, 5, is recorded, on page 0. Client 1 has none, so its button
    // records nothing.
    EXPECT_EQ(mainWindow.openedCards, (QList<QPair<int, int>>{{5, 0}}));

    // The product opens in the products window, standing on it.
    module->setMainServices(main.get());
    // Builds the products window when asked for it by class name; any other class gives null.
    main->windowFactory = [this](const QString &className) -> QWidget * {
        return className == QLatin1String("TfTooted") ? new TfTooted(WindowContext{module.get(), &ui}) : nullptr;
    };
    card->ShowPage(TdmKlientEdit1::Products);
    TDBGrid *products = card->grid(TdmKlientEdit1::Products);
    ASSERT_FALSE(products->dataSet()->isEmpty());
    auto *openProduct = card->findChild<QPushButton *>("bAvaToode");
    ASSERT_NE(openProduct, nullptr);
    EXPECT_EQ(openProduct->text(), QStringLiteral("A&va toode"));
    QTest::mouseClick(openProduct, Qt::LeftButton);
    auto *productList = qobject_cast<TfTooted *>(main->openWindow("TfTooted"));
    ASSERT_NE(productList, nullptr);
    ASSERT_TRUE(productList->dataSet()->isActive());
    // The products window stands on the product of the card's current row, key 1.
    EXPECT_EQ(productList->dataSet()->field("TOOTEID").asInt(), 1);
    // Standing elsewhere, a double-click on the card's row brings it back to the product.
    productList->dataSet()->locate("TOOTEID", 2);
    ASSERT_NE(productList->dataSet()->field("TOOTEID").asInt(), 1);
    main->OpenClientCard(1, TdmKlientEdit1::Products);
    doubleClickRow(products, 0, "KLITOODEKOMMENT");
    // The double-click on the comment cell does not put the card's row into edit.
    EXPECT_EQ(products->dataSet()->state(), data::DataSet::State::Browse);
    EXPECT_EQ(productList->dataSet()->field("TOOTEID").asInt(), 1);

    // The inserted contact and the mother company are removed again.
    exec("delete from KONTAKT where KONTAKTID = 21");
    exec("update KLIENTK set EMAFIRMAKOOD = null where KLIKOOD = 4");
}

// For each command, the save question about a typed, unsaved fax comes first. Cancel stops the
// command, Yes saves and runs it, No drops the typing and runs it.
TEST_F(ClientCardWindow, SaveQuestionComesBeforePlanningMailingAndCalling)
{
    main->OpenClientCard(1, TdmKlientEdit1::Main);
    TfKlientEdit *card = activeCard();
    ASSERT_NE(card, nullptr);
    module->setMainServices(&mainWindow);
    data::DataSet &client = *card->module()->taKlient();

    // name labels the trace; run performs the command; done returns a count that grows by one when
    // the command went through.
    struct Command
    {
        const char *name;
        std::function<void()> run;
        std::function<qsizetype()> done;
    };
    // The action is looked up by its object name each time the command runs.
    auto trigger = [card](const char *action) {
        return [card, action] { card->findChild<QAction *>(action)->trigger(); };
    };
    const std::vector<Command> commands = {
        {"Planeeri kontakt", trigger("Planeerikontakt1"), [this] { return mainWindow.plannedContacts.size(); }},
        {"&Uus",
         [card] {
             card->ShowPage(TdmKlientEdit1::Plans);
             QTest::mouseClick(card->findChild<QPushButton *>("bUusPlaan"), Qt::LeftButton);
         },
         [this] { return mainWindow.plannedContacts.size(); }},
        {"Saada e-mail", trigger("Saadaemail1"), [this] { return ui.composedMails().size(); }},
        {"Helista", trigger("Helista1"), [this] { return ui.dialled().size(); }},
    };
    // Counts every round, so each of the twelve rounds types a fax of its own, such as 7 000 1 and
    // then 7 000 2. The saved query only matches that round's value.
    int typed = 0;
    for (const Command &command : commands) {
        for (Answer answer : {Answer::Cancel, Answer::Yes, Answer::No}) {
            SCOPED_TRACE(std::string(command.name) + " answered " + std::to_string(static_cast<int>(answer)));
            card->ShowPage(TdmKlientEdit1::Main);
            const QString fax = QStringLiteral("7 000 %1").arg(++typed);
            // Typed and still in the edit, as when the tool bar's button is clicked.
            windowdriver::replaceText(card->edit("KLIFAX"), fax);
            // Counted before the command, so each case can compare against it.
            const qsizetype before = command.done();
            // The question's caption is the card's title.
            ui.expectQuestion("Andmeid on muudetud!\nKas salvestada ?", card->windowTitle(), answer);
            command.run();
            QApplication::processEvents();
            const QString saved =
                QStringLiteral("select count(*) from KLIENTK where KLIKOOD = 1 and KLIFAX = '%1'").arg(fax);
            switch (answer) {
            case Answer::Cancel:
                EXPECT_EQ(command.done(), before);
                EXPECT_EQ(client.state(), data::DataSet::State::Edit);
                EXPECT_EQ(client.field("KLIFAX").asString(), fax);
                EXPECT_EQ(committedCount(saved), 0);
                // The kept edit is cancelled so the next round starts from browse.
                client.cancel();
                break;
            case Answer::Yes:
                EXPECT_EQ(command.done(), before + 1);
                EXPECT_EQ(client.state(), data::DataSet::State::Browse);
                EXPECT_EQ(committedCount(saved), 1);
                break;
            default:
                EXPECT_EQ(command.done(), before + 1);
                EXPECT_EQ(client.state(), data::DataSet::State::Browse);
                // With No, the typed fax is discarded from the field and never committed, yet the
                // command still runs.
                EXPECT_NE(client.field("KLIFAX").asString(), fax);
                EXPECT_EQ(committedCount(saved), 0);
                break;
            }
        }
    }
}

// Discount and turnover are shown formatted when not focused and as plain numbers while typed
// into. Both save as numbers.
TEST_F(ClientCardWindow, DiscountAndTurnoverShowInTheirPicturesAndAreTypedPlain)
{
    exec("update KLIENTK set KLIALE = 12.5, KLIKAIVE = 1234567 where KLIKOOD = 4");
    main->OpenClientCard(4, TdmKlientEdit1::Main);
    TfKlientEdit *card = activeCard();
    ASSERT_NE(card, nullptr);
    TDBEdit *discount = card->edit("KLIALE");
    TDBEdit *turnover = card->edit("KLIKAIVE");
    // Focus on the name edit, so both number edits show their formatted text.
    card->edit("KLINIMI")->setFocus();
    // 12.5 is shown with two decimals and a percent sign; 1234567 with spaces between the
    // thousands.
    EXPECT_EQ(discount->text(), QStringLiteral("12.50 %"));
    EXPECT_EQ(turnover->text(), QStringLiteral("1 234 567"));

    // In the edit the plain number is typed over; left, the picture shows again.
    discount->setFocus();
    EXPECT_EQ(discount->text(), QStringLiteral("12.5"));
    windowdriver::replaceText(discount, "7.25");
    windowdriver::replaceText(turnover, "2500000");
    // Once typing moved on to the turnover edit, the discount edit shows its formatted text again.
    EXPECT_EQ(discount->text(), QStringLiteral("7.25 %"));
    card->edit("KLINIMI")->setFocus();
    EXPECT_EQ(turnover->text(), QStringLiteral("2 500 000"));
    card->findChild<QAction *>("Salvesta1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(committedCount("select count(*) from KLIENTK where KLIKOOD = 4 and KLIALE = 7.25 and KLIKAIVE = 2500000"),
              1);
    EXPECT_EQ(discount->text(), QStringLiteral("7.25 %"));
    EXPECT_EQ(turnover->text(), QStringLiteral("2 500 000"));
    // The grids' model shows the same pictures.
    data::DataSet &client = *card->module()->taKlient();
    // The field index is found by name. The loop stops at fieldCount if KLIALE is missing.
    int discountIndex = 0;
    while (discountIndex < client.fieldCount() && client.fieldAt(discountIndex).fieldName() != QLatin1String("KLIALE"))
        ++discountIndex;
    // textAt's last argument picks the formatted text when true and the plain number when false.
    EXPECT_EQ(client.textAt(client.currentRow(), discountIndex, true), QStringLiteral("7.25 %"));
    EXPECT_EQ(client.textAt(client.currentRow(), discountIndex, false), QStringLiteral("7.25"));
    // The two columns are cleared, so later tests see client 4 as before.
    exec("update KLIENTK set KLIALE = null, KLIKAIVE = null where KLIKOOD = 4");
}

// A new client whose agent row fails is not saved at all. The card stays in insert with what was
// typed, and saves once the agent is known.
TEST_F(ClientCardWindow, NewClientWhoseAgentRowFailsStaysBeingInsertedWithWhatWasTyped)
{
    // The session's agent is unknown to the database: the client's agent row cannot be written.
    session.AgentCode = 99;
    main->NewClientCard();
    TfKlientEdit *card = activeCard();
    ASSERT_NE(card, nullptr);
    data::DataSet &client = *card->module()->taKlient();
    windowdriver::replaceText(card->edit("KLINIMI"), "Orb Aknast");
    windowdriver::replaceText(card->edit("KLIFAX"), "6 999 000");
    // Focus is moved off the fax edit before saving, as when the user tabs on.
    card->edit("KLIEMAIL")->setFocus();
    QString error;
    // The caption is the title taken before the save, which is still the new-client title.
    ui.expectMessageText(card->windowTitle(), &error);
    card->findChild<QAction *>("Salvesta1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(error, QStringLiteral("Kliendi agenti ei saa salvestada: sellist agenti ei ole."));
    EXPECT_EQ(committedCount("select count(*) from KLIENTK where KLINIMI = 'Orb Aknast'"), 0);
    // Neither count finds the client: the failed agent row leaves no client row behind.
    EXPECT_EQ(count("select count(*) from KLIENTK where KLINIMI = 'Orb Aknast'"), 0);
    // Everything typed is still there, and the module still counts the client as new.
    EXPECT_EQ(client.state(), data::DataSet::State::Insert);
    EXPECT_EQ(client.field("KLINIMI").asString(), QStringLiteral("Orb Aknast"));
    EXPECT_EQ(client.field("KLIFAX").asString(), QStringLiteral("6 999 000"));
    EXPECT_TRUE(card->module()->IsNew());
    EXPECT_TRUE(card->windowTitle().startsWith(QStringLiteral("Uus klient")));

    // With an agent the database knows, the same typed client is saved.
    session.AgentCode = 7;
    card->findChild<QAction *>("Salvesta1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(client.state(), data::DataSet::State::Browse);
    // The join shows the client saved together with its agent row for agent 7.
    EXPECT_EQ(committedCount("select count(*) from KLIENTK K join KLIAGENT A on A.KLIKOOD = K.KLIKOOD "
                             "where K.KLINIMI = 'Orb Aknast' and A.AGENTKOOD = 7"),
              1);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Klient - Orb Aknast "));
}

} // namespace
