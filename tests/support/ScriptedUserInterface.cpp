/*
 * Implements the scripted interface: every expect call appends a Step to a queue, and every dialog
 * call from the code under test takes the front Step through take, which checks its kind, text and
 * caption with gtest and returns it for the caller to answer from. Steps are met strictly in the
 * order they were queued, one per dialog call. The dataset dialogs also fill the test's lists with
 * the rows they would show and move the dataset to the chosen row. Steps still queued when the
 * object is destroyed fail the test.
 */
#include "ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include "data/DataSet.h"
#include "data/FilterBuilder.h"

namespace {

const char *kindName(int k)
{
    // Indexed by the position of a Kind value, so the order here must follow the order of the Kind
    // enumeration; there is no bounds check.
    static const char *names[] = {"message",    "question",    "input box",   "selection list", "selection dialog",
                                  "row choice", "save dialog", "open dialog", "password box"};
    return names[k];
}

} // namespace

ScriptedUserInterface::~ScriptedUserInterface()
{
    // Each step left in the queue was announced but never asked for, and each one is reported as
    // its own failure.
    for (const Step &s : m_expected)
        ADD_FAILURE() << "expected " << kindName(static_cast<int>(s.kind)) << " never came: " << s.caption.toStdString()
                      << ": " << s.text.toStdString();
}

void ScriptedUserInterface::expectMessage(const QString &text, const QString &caption)
{
    Step s;
    s.kind = Kind::Message;
    s.text = text;
    s.caption = caption;
    m_expected.push_back(s);
}

void ScriptedUserInterface::expectMessageText(const QString &caption, QString *text)
{
    // The text stays empty here; take sees the captured pointer and stores the shown text instead
    // of comparing it.
    Step s;
    s.kind = Kind::Message;
    s.caption = caption;
    s.captured = text;
    m_expected.push_back(s);
}

void ScriptedUserInterface::expectQuestion(const QString &text, const QString &caption, Answer answer)
{
    Step s;
    s.kind = Kind::Question;
    s.text = text;
    s.caption = caption;
    s.answer = answer;
    m_expected.push_back(s);
}

void ScriptedUserInterface::expectInput(const QString &caption, const QString &prompt, bool ok, const QString &value)
{
    Step s;
    s.kind = Kind::Input;
    s.text = prompt;
    s.caption = caption;
    s.ok = ok;
    s.value = value;
    m_expected.push_back(s);
}

void ScriptedUserInterface::expectPassword(const QString &caption, const QString &prompt, bool ok, const QString &value)
{
    Step s;
    s.kind = Kind::Password;
    s.text = prompt;
    s.caption = caption;
    s.ok = ok;
    s.value = value;
    m_expected.push_back(s);
}

void ScriptedUserInterface::expectSelection(const QString &caption, bool ok, int index, QStringList *shownItems)
{
    Step s;
    s.kind = Kind::Selection;
    s.caption = caption;
    s.ok = ok;
    s.index = index;
    s.items = shownItems;
    m_expected.push_back(s);
}

// Checks one dialog call against the next expected step and hands that step back; the callers read
// answer, ok, value and index from it.
ScriptedUserInterface::Step ScriptedUserInterface::take(Kind kind, const QString &text, const QString &caption)
{
    // Every call is recorded, expected or not and of any kind, so shown() holds the questions and
    // selections too.
    m_shown << caption + QStringLiteral(": ") + text;
    // With nothing queued the call fails the test and is answered as cancelled (Answer::Cancel, ok
    // false), so the code under test takes its cancel path instead of using empty values.
    if (m_expected.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(static_cast<int>(kind)) << ": " << caption.toStdString() << ": "
                      << text.toStdString();
        Step none;
        none.kind = kind;
        none.answer = Answer::Cancel;
        none.ok = false;
        return none;
    }
    // The step is removed before the checks, so a wrong kind still uses up exactly one step and
    // later steps keep their order.
    Step s = m_expected.front();
    m_expected.pop_front();
    EXPECT_EQ(static_cast<int>(s.kind), static_cast<int>(kind))
        << "expected a " << kindName(static_cast<int>(s.kind)) << ", got a " << kindName(static_cast<int>(kind)) << ": "
        << text.toStdString();
    // A captured pointer replaces the text check: the message text, the proposed save name or the
    // open dialog's start path goes to the test.
    if (s.captured) {
        *s.captured = text;
    } else if (kind != Kind::Selection && kind != Kind::RecordSelection && kind != Kind::SaveFile &&
               kind != Kind::OpenFile) {
        // The selection kinds pass an empty text, and the file dialogs pass a file name or path,
        // so only the remaining kinds have their text compared.
        EXPECT_EQ(s.text.toStdString(), text.toStdString());
    }
    // The caption is compared for every kind, including the captured ones.
    EXPECT_EQ(s.caption.toStdString(), caption.toStdString());
    return s;
}

void ScriptedUserInterface::showMessage(const QString &text, const QString &caption)
{
    take(Kind::Message, text, caption);
}

ScriptedUserInterface::Answer ScriptedUserInterface::ask(const QString &text, const QString &caption, Buttons, Icon)
{
    return take(Kind::Question, text, caption).answer;
}

bool ScriptedUserInterface::inputBox(const QString &caption, const QString &prompt, QString &value)
{
    const Step s = take(Kind::Input, prompt, caption);
    // On cancel the caller's value is left as it was.
    if (s.ok)
        value = s.value;
    return s.ok;
}

bool ScriptedUserInterface::passwordBox(const QString &caption, const QString &prompt, QString &value)
{
    const Step s = take(Kind::Password, prompt, caption);
    if (s.ok)
        value = s.value;
    return s.ok;
}

bool ScriptedUserInterface::selectFromList(const QString &caption, const QStringList &items, int &index)
{
    // A list selection has no text of its own; the items reach the test only through the items
    // pointer.
    const Step s = take(Kind::Selection, QString(), caption);
    if (s.items)
        *s.items = items;
    if (s.ok)
        index = s.index;
    return s.ok;
}

void ScriptedUserInterface::expectRecordSelection(const QString &caption, bool ok, int index, QStringList *shownRows,
                                                  const QString &shownField)
{
    Step s;
    s.kind = Kind::RecordSelection;
    s.caption = caption;
    s.ok = ok;
    s.index = index;
    s.items = shownRows;
    s.value = shownField;
    m_expected.push_back(s);
}

bool ScriptedUserInterface::selectRecord(const data::RecordChoice &choice, QString &key)
{
    m_lastChoice = choice;
    // The copy keeps no dataset pointer, since the dataset it names may be gone by the time the
    // test reads lastRecordChoice().
    m_lastChoice.dataSet = nullptr;
    // The step is taken before the dataset is touched, so a missing or wrong step is reported even
    // if reading the dataset fails afterwards.
    const Step s = take(Kind::RecordSelection, QString(), choice.caption);
    data::DataSet &list = *choice.dataSet;
    // As the dialog does: both conditions while showing, only the base one after closing.
    if (choice.filterMode) {
        // With base "A=1" and extra "B=2" the condition becomes "A=1 AND B=2"; with an empty base
        // it is just "B=2", and an empty extra leaves the base alone.
        QString condition = choice.baseCondition;
        if (!choice.extraCondition.isEmpty())
            condition += (condition.isEmpty() ? QString() : QStringLiteral(" AND ")) + choice.extraCondition;
        data::ApplyWhere(list, condition);
    }
    // All rows are fetched so that fetchedCount() and valueAt() cover every row the dialog would
    // show.
    if (!list.isActive())
        list.open();
    list.fetchAll();
    const int keyIndex = list.field(choice.keyField).index();
    // The shown text comes from the step's field when one was given, otherwise from the key field.
    const int shownIndex = list.field(s.value.isEmpty() ? choice.keyField : s.value).index();
    if (s.items) {
        s.items->clear();
        for (int r = 0; r < list.fetchedCount(); ++r)
            *s.items << list.valueAt(r, shownIndex).toString();
    }
    bool taken = false;
    // A row is taken only when OK was scripted, the index is inside the fetched rows and that
    // row's key is not empty; otherwise key is left unchanged.
    if (s.ok && s.index >= 0 && s.index < list.fetchedCount() && !list.valueAt(s.index, keyIndex).toString().isEmpty()) {
        list.moveTo(s.index);
        key = list.field(choice.keyField).text();
        taken = true;
    } else if (s.ok) {
        // OK was scripted but there is no usable row at that index, which is a fault of the test
        // script.
        ADD_FAILURE() << "the selection dialog has no row " << s.index << " to take";
    }
    // Restores the base condition, which drops the extra one that applied while the dialog was
    // showing.
    if (choice.filterMode)
        data::ApplyWhere(list, choice.baseCondition);
    // After the condition changes, the dataset is positioned on the chosen key again, so the
    // caller finds the taken row current.
    if (taken)
        list.locate(choice.keyField, key);
    return taken;
}

void ScriptedUserInterface::expectRowChoice(const QString &caption, const QString &text, Answer answer, int index,
                                            QStringList *shownRows, const QString &shownField)
{
    Step s;
    s.kind = Kind::RowChoice;
    s.caption = caption;
    s.text = text;
    s.answer = answer;
    s.index = index;
    s.items = shownRows;
    s.value = shownField;
    m_expected.push_back(s);
}

data::UserInterface::Answer ScriptedUserInterface::chooseRow(const QString &caption, const QString &text,
                                                             data::DataSet &rows)
{
    const Step s = take(Kind::RowChoice, text, caption);
    if (!rows.isActive())
        rows.open();
    rows.fetchAll();
    if (s.items) {
        s.items->clear();
        // The rows are read by the step's shownField; chooseRow has no key field to fall back on.
        const int shown = rows.field(s.value).index();
        for (int r = 0; r < rows.fetchedCount(); ++r)
            *s.items << rows.valueAt(r, shown).toString();
    }
    // Only Yes moves the dataset; No and Cancel leave its current row where it was.
    if (s.answer == Answer::Yes) {
        if (s.index < 0 || s.index >= rows.fetchedCount()) {
            ADD_FAILURE() << "the row choice has no row " << s.index << " to take";
            // A Yes with an index outside the fetched rows fails the test and is answered as
            // Cancel, so the code under test does not act on a row that was never chosen.
            return Answer::Cancel;
        }
        rows.moveTo(s.index);
    }
    return s.answer;
}

void ScriptedUserInterface::expectSaveFileName(const QString &caption, bool ok, const QString &fileName,
                                               QString *proposed)
{
    Step s;
    s.kind = Kind::SaveFile;
    s.caption = caption;
    s.ok = ok;
    s.value = fileName;
    s.captured = proposed;
    m_expected.push_back(s);
}

bool ScriptedUserInterface::askSaveFileName(const QString &caption, const QString &filter, const QString &,
                                            QString &fileName)
{
    // The filter is kept before take, so lastSaveFileTypes() holds it even when the step does not
    // match.
    m_saveFileTypes = filter;
    // The proposed name is passed as the text, which take stores in the step's captured pointer
    // when the test asked for it; the default suffix is not used.
    const Step s = take(Kind::SaveFile, fileName, caption);
    if (s.ok)
        fileName = s.value;
    return s.ok;
}

void ScriptedUserInterface::expectOpenFileName(const QString &caption, bool ok, const QString &fileName,
                                               QString *startPath)
{
    Step s;
    s.kind = Kind::OpenFile;
    s.caption = caption;
    s.ok = ok;
    s.value = fileName;
    s.captured = startPath;
    m_expected.push_back(s);
}

QString ScriptedUserInterface::askOpenFileName(const QString &caption, const QString &startPath)
{
    const Step s = take(Kind::OpenFile, startPath, caption);
    // On cancel the result is an empty string, with no separate flag.
    return s.ok ? s.value : QString();
}
