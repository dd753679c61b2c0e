/*
 * Maps answer types to their captions and KVASTUS columns, reads typed answers into the values
 * that are stored or compared, and turns the shown comparison operators into SQL. Read() is the
 * one parser: it trims the text, gives back a typed null for empty text and otherwise switches on
 * the type. A failure comes back as an invalid QVariant, with the message in error.
 */
#include "AnswerValue.h"

#include <QRegularExpression>

#include "data/Translate.h"
#include "fb/Numeric.h"

namespace surveys {

namespace {

constexpr int NumberScale = 4; // the answer column is NUMERIC(9,4)

} // namespace

QString AnswerValue::TypeText(int type)
{
    switch (type) {
    case Text:
        return Translate(QStringLiteral("Sõnaline"));
    case YesNo:
        return Translate(QStringLiteral("Jah/Ei"));
    case Whole:
        return Translate(QStringLiteral("Täisarv"));
    case Number:
        return Translate(QStringLiteral("Numbriline"));
    case Date:
        return Translate(QStringLiteral("Kuupäev"));
    case OneOption:
        return Translate(QStringLiteral("Variantidest üks"));
    case ManyOptions:
        return Translate(QStringLiteral("Variantidest mitu"));
    default:
        return Translate(QStringLiteral("(tundmatu)"));
    }
}

QString AnswerValue::Column(int type)
{
    switch (type) {
    case Text:
        return QStringLiteral("TextVastus");
    case YesNo:
        return QStringLiteral("JahEiVastus");
    case Whole:
        return QStringLiteral("IntegerVastus");
    case Number:
        return QStringLiteral("FloatVastus");
    case Date:
        return QStringLiteral("KuupVastus");
    case OneOption:
    // Both option types store the id of a chosen option, so they share one column.
    case ManyOptions:
        return QStringLiteral("KVastusVarID");
    default:
        return QString();
    }
}

QVariant AnswerValue::Read(int type, const QString &typed, QString *error)
{
    // fail() writes the message only when the caller passed an error string, and always gives back
    // an invalid QVariant.
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return QVariant();
    };
    const QString t = typed.trimmed();
    // The empty value is typed Int for yes/no, whole and option types, and QString for the others,
    // dates and numbers included. A typed variant keeps isValid() true, so a caller that tests
    // isValid() takes it as read and not as a failure.
    if (t.isEmpty())
        return QVariant(QMetaType(type == YesNo || type == Whole || type == OneOption || type == ManyOptions
                                      ? QMetaType::Int
                                      : QMetaType::QString));
    switch (type) {
    case YesNo: {
        // Only the first character counts: "jah", "Yes" and "true" give 1, while "ei", "no" and
        // "x" give 0.
        const QChar c = t.at(0).toUpper();
        return c == QLatin1Char('T') || c == QLatin1Char('J') || c == QLatin1Char('Y') || c == QLatin1Char('1') ? 1 : 0;
    }
    case Whole: {
        // Blanks between groups of digits are the way people write thousands.
        QString digits = t;
        digits.remove(QLatin1Char(' ')).remove(QChar(0x00A0));
        static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
        bool ok = false;
        // The pattern rules out decimals and letters before conversion. A digit string too long
        // for 64 bits makes toLongLong fail, which reports "not a whole number" rather than "too
        // big".
        const qint64 v = whole.match(digits).hasMatch() ? digits.toLongLong(&ok) : 0;
        if (!ok)
            return fail(Translate(QStringLiteral("'%1' ei ole täisarv")).arg(typed));
        // The range is that of a 32-bit int: "3 000 000 000" reads as 3000000000 and is refused as
        // too big.
        if (v > 2147483647LL || v < -2147483648LL)
            return fail(Translate(QStringLiteral("'%1' on liiga suur")).arg(typed));
        return static_cast<int>(v);
    }
    case Number: {
        QString n = t;
        n.remove(QLatin1Char(' ')).remove(QChar(0x00A0));
        // Once the comma becomes a point, "1 000,25" is "1000.25". The pattern accepts "5." and
        // ".5" but not a second point.
        n.replace(QLatin1Char(','), QLatin1Char('.'));
        static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
        if (!number.match(n).hasMatch())
            return fail(Translate(QStringLiteral("'%1' ei ole arv")).arg(typed));
        const qsizetype point = n.indexOf(QLatin1Char('.'));
        // Digits after the point are counted before conversion: "1,23456" has five and is refused.
        if (point >= 0 && n.size() - point - 1 > NumberScale)
            return fail(Translate(QStringLiteral("'%1': arvul võib olla kuni %2 kohta pärast koma"))
                            .arg(typed)
                            .arg(NumberScale));
        bool ok = false;
        const fb::Numeric v = fb::Numeric::fromString(n, NumberScale, &ok);
        // NUMERIC(9,4): at most nine digits, five of them before the point.
        if (!ok || v.scaled > 999999999LL || v.scaled < -999999999LL)
            return fail(Translate(QStringLiteral("'%1' on liiga suur")).arg(typed));
        return QVariant::fromValue(v);
    }
    case Date: {
        static const QRegularExpression date(QStringLiteral("^(\\d{1,2})[.,/:-](\\d{1,2})[.,/:-](\\d{2}|\\d{4})$"));
        const QRegularExpressionMatch m = date.match(t);
        if (!m.hasMatch())
            return fail(Translate(QStringLiteral("'%1' ei ole kuupäev")).arg(typed));
        int year = m.captured(3).toInt();
        // A two-digit year falls in 2000..2099, and the day comes first: "1/2/24" reads as 1
        // February 2024.
        if (m.captured(3).size() == 2)
            year += 2000;
        const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
        // QDate rejects a day that the month lacks, so "31.04.2024" is refused, as is month 13.
        if (!d.isValid())
            return fail(Translate(QStringLiteral("'%1' ei ole kuupäev")).arg(typed));
        return d;
    }
    case OneOption:
    case ManyOptions: {
        bool ok = false;
        const int id = t.toInt(&ok);
        // The id only has to parse as an int; it is not matched against the question's options
        // here.
        return ok ? QVariant(id) : fail(Translate(QStringLiteral("'%1' ei ole vastusevariant")).arg(typed));
    }
    default:
        // Text comes back trimmed.
        return t;
    }
}

const QStringList &AnswerValue::Operators()
{
    static const QStringList list = {QStringLiteral("<="), QStringLiteral("="),     QStringLiteral(">="),
                                     QStringLiteral("<"),  QStringLiteral(">"),     QStringLiteral("<>"),
                                     QStringLiteral("=="), QStringLiteral("algab"), QStringLiteral("sisaldab")};
    return list;
}

std::optional<QString> AnswerValue::SqlOperator(const QString &shown)
{
    const QString s = shown.trimmed();
    // Shown operators whose SQL is spelled differently are mapped first: "==" becomes "=", "algab"
    // becomes STARTING WITH and "sisaldab" becomes CONTAINING.
    if (s == QLatin1String("=="))
        return QStringLiteral("=");
    if (s == QLatin1String("algab"))
        return QStringLiteral("STARTING WITH");
    if (s == QLatin1String("sisaldab"))
        return QStringLiteral("CONTAINING");
    // Any other operator passes only when, after trimming, it is in Operators() exactly; anything
    // else, such as "!=", gives nullopt.
    if (Operators().contains(s))
        return s;
    return std::nullopt;
}

} // namespace surveys
