#pragma once

#include <QString>

class QComboBox;

namespace surveys {
struct AnswerChoiceList;
}

// The answer box beside a question: a drop-down of the shown texts with the stored values behind
// them for the types answered from a list, a free-text box for the others, disabled without a
// question. Both answer windows fill theirs the same way.
class AnswerBox
{
public:
    // Fills the box for the question's choices (none: empties and disables it); a list type puts
    // its operator box on "=".
    static void fill(QComboBox *box, QComboBox *op, const surveys::AnswerChoiceList *choices);
    // The typed text, or the value behind the chosen item.
    static QString value(const QComboBox *box);
    // Shows the value: the item with the value, or the text typed.
    static void setValue(QComboBox *box, const QString &value);
};
