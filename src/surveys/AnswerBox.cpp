/*
 * Drives a QComboBox either as a fixed list of texts with the stored values as item data, or as an
 * editable free-text box. value() and setValue() read or set the item data or the text, according
 * to which of the two fill() made the box.
 */
#include "AnswerBox.h"

#include <QComboBox>
#include <QLineEdit>

#include "surveys/TdmVastused.h"

void AnswerBox::fill(QComboBox *box, QComboBox *op, const surveys::AnswerChoiceList *choices)
{
    box->clear();
    box->setEnabled(choices != nullptr);
    if (op)
        op->setEnabled(choices != nullptr);
    if (!choices)
        return;
    box->setEditable(!choices->fromList);
    if (choices->fromList) {
        for (qsizetype i = 0; i < choices->texts.size(); ++i)
            box->addItem(choices->texts.at(i), choices->values.at(i));
        // No item is chosen after filling, so value() gives empty text until the user picks one.
        box->setCurrentIndex(-1);
        if (op)
            op->setCurrentText(QStringLiteral("="));
    } else {
        box->setEditText(QString());
    }
}

QString AnswerBox::value(const QComboBox *box)
{
    if (!box->isEnabled())
        return QString();
    if (box->isEditable())
        return box->currentText().trimmed();
    return box->currentIndex() >= 0 ? box->currentData().toString() : QString();
}

void AnswerBox::setValue(QComboBox *box, const QString &value)
{
    if (box->isEditable()) {
        box->setEditText(value);
        return;
    }
    // findData gives -1 for a value that is not in the list, which leaves no item chosen.
    box->setCurrentIndex(box->findData(value));
}
