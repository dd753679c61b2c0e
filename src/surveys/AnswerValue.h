#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace surveys {

// An answer as the person types it and as the database holds it: the answer types, the column of
// each, and the one reading of typed text that the interview, the answers list and the summary
// share, so that "1,5" and "1/2/2024" mean the same everywhere and in every locale.
class AnswerValue
{
public:
    enum Type { Text = 0, YesNo = 1, Whole = 2, Number = 3, Date = 4, OneOption = 5, ManyOptions = 6 };

    // "Sõnaline", "Jah/Ei", ... translated; "(tundmatu)" for another value.
    static QString TypeText(int type);
    // The KVASTUS column of an answer of the type; empty for an unknown type.
    static QString Column(int type);
    // Types answered by choosing from a list.
    static bool IsChoice(int type) { return type == YesNo || type == OneOption || type == ManyOptions; }

    // Typed text read as the value to store (or compare with): an invalid variant and a message in
    // `error` when the text does not read as the type asks. Empty text gives a null value.
    //  - yes/no: empty is null; a first character T, J, Y or 1 (after trimming, in any case) is 1,
    //    anything else 0;
    //  - whole numbers: digits with an optional sign and blanks between groups; no decimals;
    //  - numbers: "," or "." as the decimal separator, blanks between groups ("1 000,25"), exact to
    //    four decimals (NUMERIC(9,4)), as fb::Numeric;
    //  - dates: day, month and year separated by any of ". , / - :" (always day first); a day that
    //    does not exist is refused;
    //  - text and option ids as they stand.
    static QVariant Read(int type, const QString &typed, QString *error = nullptr);

    // The comparison operators the lists and the summary offer, and their SQL; nothing else is ever
    // written into a statement.
    static const QStringList &Operators();
    static std::optional<QString> SqlOperator(const QString &shown);
};

} // namespace surveys
