// The window implementation of the user-interface port, driven offscreen: the boxes carry the
// program's own button captions and hand back what the person did.

#include <gtest/gtest.h>

#include <QTest>

#include <QFile>

#include <QTemporaryDir>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "QtPrinters.h"
#include "WindowDriver.h"
#include "ui/QtUserInterface.h"

namespace {

using Answer = data::UserInterface::Answer;
using Buttons = data::UserInterface::Buttons;

// Collects every button caption of the box and sorts them, so the test compares the set of
// captions regardless of the order in which the box lays the buttons out.
QStringList buttonTexts(QMessageBox *box)
{
    QStringList texts;
    for (QAbstractButton *b : box->buttons())
        texts << b->text();
    texts.sort();
    return texts;
}

TEST(QtUserInterfaceTest, QuestionsHaveEstonianButtonsAndReportThePressedOne)
{
    QtUserInterface ui;
    QStringList seen;
    QString title, text;
    // The handler is given before ask is called, because ask returns only after the box is closed;
    // it records the captions, title and text it sees, then presses No, which ask must report as
    // Answer::No.
    whenModal<QMessageBox>([&](QMessageBox *box) {
        seen = buttonTexts(box);
        title = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ui.ask("Kas soovite väljuda ?", "Lumora-Contact", Buttons::YesNo), Answer::No);
    // Sorted, so "&Ei" comes before "&Jah"; the ampersand marks the shortcut letter of each
    // button.
    EXPECT_EQ(seen, (QStringList{"&Ei", "&Jah"}));
    EXPECT_EQ(title, QStringLiteral("Lumora-Contact"));
    EXPECT_EQ(text, QStringLiteral("Kas soovite väljuda ?"));

    // With YesNoCancel a third caption "&Loobu" must appear, and pressing Yes must come back as
    // Answer::Yes.
    whenModal<QMessageBox>([&](QMessageBox *box) {
        seen = buttonTexts(box);
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(ui.ask("Jätame veeru 'Toode' tühjaks ?", "Kinnita", Buttons::YesNoCancel), Answer::Yes);
    EXPECT_EQ(seen, (QStringList{"&Ei", "&Jah", "&Loobu"}));

    // Closing the box is cancelling it.
    whenModal<QMessageBox>([](QMessageBox *box) { box->reject(); });
    EXPECT_EQ(ui.ask("Kas jätkame ?", "Kinnita", Buttons::YesNoCancel), Answer::Cancel);
}

TEST(QtUserInterfaceTest, InputBoxAndSelectionListHandBackTheChoice)
{
    QtUserInterface ui;
    QString prompt;
    // The box must open showing the caller's current value "12"; the handler replaces it with
    // "4711" and accepts, and inputBox writes that text back into value.
    whenModal<QInputDialog>([&](QInputDialog *dlg) {
        prompt = dlg->labelText();
        EXPECT_EQ(dlg->textValue(), QStringLiteral("12"));
        dlg->setTextValue(QStringLiteral("4711"));
        dlg->accept();
    });
    QString value = QStringLiteral("12");
    EXPECT_TRUE(ui.inputBox("Ava klient", "Sisestage kliendi kood:", value));
    EXPECT_EQ(prompt, QStringLiteral("Sisestage kliendi kood:"));
    EXPECT_EQ(value, QStringLiteral("4711"));

    // On reject inputBox returns false and the typed "ei loe" must not reach the caller, so value
    // keeps "4711" from the accepted box above.
    whenModal<QInputDialog>([](QInputDialog *dlg) {
        dlg->setTextValue(QStringLiteral("ei loe"));
        dlg->reject();
    });
    EXPECT_FALSE(ui.inputBox("Ava klient", "Sisestage kliendi kood:", value));
    EXPECT_EQ(value, QStringLiteral("4711"));

    // The list opens on the given entry; the chosen entry's index comes back.
    QString opened;
    // Index 1 opens the list on "Teine"; choosing "Kolmas" by its text must give back its position
    // in the list, 2.
    whenModal<QInputDialog>([&](QInputDialog *dlg) {
        opened = dlg->textValue();
        dlg->setTextValue(QStringLiteral("Kolmas"));
        dlg->accept();
    });
    int index = 1;
    EXPECT_TRUE(ui.selectFromList("Vali", {"Esimene", "Teine", "Kolmas"}, index));
    EXPECT_EQ(opened, QStringLiteral("Teine"));
    EXPECT_EQ(index, 2);
}

// A password is typed into a box that hides it, and is never proposed from an earlier value.
TEST(QtUserInterfaceTest, PasswordBoxHidesWhatIsTyped)
{
    QtUserInterface ui;
    QString caption, prompt, shown;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    // The handler records what the box shows before anything is typed: the echo mode must be
    // Password and the field must start empty, although value holds "vana".
    whenModal<QInputDialog>([&](QInputDialog *dlg) {
        caption = dlg->windowTitle();
        prompt = dlg->labelText();
        echo = dlg->textEchoMode();
        shown = dlg->textValue();
        dlg->setTextValue(QStringLiteral("salajane"));
        dlg->accept();
    });
    QString value = QStringLiteral("vana");
    EXPECT_TRUE(ui.passwordBox("Kasutaja kontroll", "Sisestage kasutaja 'MARI' parool", value));
    EXPECT_EQ(caption, QStringLiteral("Kasutaja kontroll"));
    EXPECT_EQ(prompt, QStringLiteral("Sisestage kasutaja 'MARI' parool"));
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(value, QStringLiteral("salajane"));

    // A rejected box returns false and leaves the password accepted just before in value.
    whenModal<QInputDialog>([](QInputDialog *dlg) {
        dlg->setTextValue(QStringLiteral("ei loe"));
        dlg->reject();
    });
    EXPECT_FALSE(ui.passwordBox("Kasutaja kontroll", "Sisestage kasutaja 'MARI' parool", value));
    EXPECT_EQ(value, QStringLiteral("salajane"));
}

// A name typed without an ending takes the ending of the file type chosen in the dialog, so that
// choosing the spreadsheet type gives a spreadsheet; the other types keep the caller's ending.
TEST(QtUserInterfaceTest, TheSaveDialogEndsAPlainNameWithTheChosenType)
{
    QTemporaryDir dir;
    QtUserInterface ui;
    // Three types in one filter string, separated by ";;"; the last matches any name and so has no
    // ending of its own, which leaves the caller's default "txt" in force.
    const QString types = QStringLiteral("Tekstifail (*.txt);;Excel (*.xlsx);;Kõik failid (*)");
    // Each pair is the type picked and the full name expected: the spreadsheet type gives
    // "nimekiri.xlsx", the text type and the catch-all both give "nimekiri.txt".
    for (const auto &[type, expected] : {std::pair<const char *, const char *>{"Excel (*.xlsx)", "nimekiri.xlsx"},
                                         {"Tekstifail (*.txt)", "nimekiri.txt"},
                                         {"Kõik failid (*)", "nimekiri.txt"}}) {
        // As a person does it: the type picked from the list, the name typed, then Save.
        whenModal<QFileDialog>([type = QString::fromUtf8(type)](QFileDialog *dlg) {
            // The type list and the name field are found by object name; the ASSERT returns from
            // the handler if either is absent.
            auto *types = dlg->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            auto *name = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(types && name);
            const int i = types->findText(type);
            types->setCurrentIndex(i);
            // setCurrentIndex alone does not emit the activated signals, which a combo box sends
            // only on a person's pick, so both are emitted by hand for the dialog to react as it
            // would to a real choice.
            emit types->activated(i);
            emit types->textActivated(types->itemText(i));
            name->setText(QStringLiteral("nimekiri"));
            static_cast<QDialog *>(dlg)->accept();
        });
        // The starting name lies in the temporary folder; only the file part is replaced by the
        // typed name, so the folder carries into the expected result.
        QString name = dir.filePath(QStringLiteral("velkora1export.txt"));
        // Streaming the type into the assertion labels a failure with the type being tried.
        ASSERT_TRUE(ui.askSaveFileName(QStringLiteral("Salvesta"), types, QStringLiteral("txt"), name)) << type;
        EXPECT_EQ(name, dir.filePath(QString::fromLatin1(expected))) << type;
    }
}

TEST(QtUserInterfaceDialTest, DiallerGetsTheNumberAndNameAsArgumentsNeverThroughAShell)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("dialled.txt");
    const QString marker = dir.filePath("should-not-exist");
    QFile script(dir.filePath("dialler.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes each argument on its own line to a temporary file and renames it to its
    // first argument, so the file appears only when complete and the wait below never reads half
    // of it.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$1.part\" && mv \"$1.part\" \"$1\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QtUserInterface ui;
    // The placeholders stand as separate arguments after the output path; dial puts the number and
    // name in their places.
    ui.setDialer(script.fileName(), {out, "%number%", "%name%"});
    // The number carries a command separator and a second command; had it gone through a shell,
    // the marker file would be created.
    const QString number = QStringLiteral("5123; touch ") + marker;
    ui.dial(number, QStringLiteral("Mari 'Tamm' $(id)"));
    QFile result(out);
    // Dialling runs apart from this thread, so the test polls up to 200 times 25 ms, five seconds,
    // for the output file to appear.
    for (int i = 0; i < 200 && !result.exists(); ++i)
        QTest::qWait(25);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    // One line per argument: the output path, the number unchanged with its separator, and the
    // name with its quotes and $(id) untouched.
    EXPECT_EQ(QString::fromUtf8(result.readAll()), out + QStringLiteral("\n") + number + QStringLiteral("\nMari 'Tamm' $(id)\n"));
    EXPECT_FALSE(QFile::exists(marker));

    // Set up from one command line, as the user's settings keep it: quoted words stay whole.
    QFile::remove(out);
    // %1 is the script path in quotes and %2 the output path; the quoted "%name%" must stay one
    // argument although the name holds a space.
    ui.setDialerCommand(QStringLiteral("\"%1\" %2 --call %number% \"%name%\"").arg(script.fileName(), out));
    ui.dial(number, QStringLiteral("Jaan Saar"));
    for (int i = 0; i < 200 && !result.exists(); ++i)
        QTest::qWait(25);
    // The file object is still open from the first read and must be closed before it can read the
    // newly written file.
    result.close();
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()),
              out + QStringLiteral("\n--call\n") + number + QStringLiteral("\nJaan Saar\n"));
    EXPECT_FALSE(QFile::exists(marker));
}

} // namespace

int main(int argc, char **argv)
{
    // Called before QApplication is created, and the application object lives for the whole run
    // since every test opens widgets.
    useOffscreenWindows();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
