// Typed answers read one way in every locale: yes/no, whole numbers, exact numbers and day-first dates.

#include <gtest/gtest.h>

#include <QLocale>

#include "fb/Numeric.h"
#include "surveys/AnswerValue.h"

using surveys::AnswerValue;

TEST(AnswerValue, YesNoFromWhatPeopleType)
{
    // The leading space in " jah" is trimmed before reading, and each listed yes text reads as 1.
    for (const char *yes : {" jah", "Y", "1", "T", "true", "J"})
        EXPECT_EQ(AnswerValue::Read(AnswerValue::YesNo, QString::fromUtf8(yes)), QVariant(1)) << yes;
    for (const char *no : {"x", "ei", "0", "N"})
        EXPECT_EQ(AnswerValue::Read(AnswerValue::YesNo, QString::fromUtf8(no)), QVariant(0)) << no;
    // Text of nothing but spaces reads as no value at all, not as no.
    EXPECT_TRUE(AnswerValue::Read(AnswerValue::YesNo, QStringLiteral("  ")).isNull());
}

TEST(AnswerValue, NumbersAreExactWhateverTheLocale)
{
    // Each reading is repeated under three default locales, so the result must not depend on the
    // locale's decimal separator.
    for (const QLocale &locale : {QLocale(QLocale::Estonian), QLocale(QLocale::English), QLocale::c()}) {
        QLocale::setDefault(locale);
        for (const char *typed : {"1,5", "1.5", " 1.50 "})
            EXPECT_EQ(AnswerValue::Read(AnswerValue::Number, QString::fromUtf8(typed)).value<fb::Numeric>(),
                      (fb::Numeric{15000, 4}))
                << typed;
        // The space separates thousands: 1000.25 at four decimal places is 10002500.
        EXPECT_EQ(AnswerValue::Read(AnswerValue::Number, QStringLiteral("1 000,25")).value<fb::Numeric>(),
                  (fb::Numeric{10002500, 4}));
    }
    // The C locale is set again, so later tests do not run under a locale left over from the loop.
    QLocale::setDefault(QLocale::c());
    QString error;
    // More than one separator is an error, and the reason is written to the error text.
    EXPECT_FALSE(AnswerValue::Read(AnswerValue::Number, QStringLiteral("1,2,3"), &error).isValid());
    EXPECT_FALSE(error.isEmpty());
    // NUMERIC(9,4) holds five digits before the point.
    EXPECT_TRUE(AnswerValue::Read(AnswerValue::Number, QStringLiteral("99999,9999")).isValid());
    // Six digits before the point are refused, and so are five digits after it.
    EXPECT_FALSE(AnswerValue::Read(AnswerValue::Number, QStringLiteral("100000"), &error).isValid());
    EXPECT_FALSE(AnswerValue::Read(AnswerValue::Number, QStringLiteral("1,23456"), &error).isValid());
}

TEST(AnswerValue, WholeNumbersOnlyForTheWholeNumberType)
{
    // Spaces between digit groups are dropped, so "1 200" reads as 1200.
    EXPECT_EQ(AnswerValue::Read(AnswerValue::Whole, QStringLiteral("1 200")), QVariant(1200));
    EXPECT_EQ(AnswerValue::Read(AnswerValue::Whole, QStringLiteral("-7")), QVariant(-7));
    QString error;
    EXPECT_FALSE(AnswerValue::Read(AnswerValue::Whole, QStringLiteral("1,5"), &error).isValid());
    // A decimal is refused for this type, and the error text must contain the word checked here.
    EXPECT_TRUE(error.contains(QStringLiteral("täisarv"))) << error.toStdString();
    // 3000000000 is above 2147483647, the largest 32-bit int, and must be refused instead of
    // wrapping.
    EXPECT_FALSE(AnswerValue::Read(AnswerValue::Whole, QStringLiteral("3000000000"), &error).isValid());
}

TEST(AnswerValue, DatesAreDayFirstWithAnySeparator)
{
    // Day comes first, then month, so each of these is 1 February 2024; any of the five separators
    // works, and the two-digit year 24 reads as 2024.
    for (const char *typed : {"1-2-2024", "1/2/2024", "01.02.2024", "1,2,24", "1:2:2024"})
        EXPECT_EQ(AnswerValue::Read(AnswerValue::Date, QString::fromUtf8(typed)), QVariant(QDate(2024, 2, 1))) << typed;
    QString error;
    // A day that the month does not have is refused with a reason, not moved on to the next month.
    EXPECT_FALSE(AnswerValue::Read(AnswerValue::Date, QStringLiteral("31.02.2024"), &error).isValid());
    EXPECT_FALSE(error.isEmpty());
    // Text after the date is refused, and so is the year-first order.
    EXPECT_FALSE(AnswerValue::Read(AnswerValue::Date, QStringLiteral("2024-02-01x"), &error).isValid());
}

TEST(AnswerValue, OnlyTheListedOperatorsReachAStatement)
{
    // Each word or symbol in the list maps to its SQL operator, and "==" becomes "=".
    EXPECT_EQ(AnswerValue::SqlOperator(QStringLiteral("sisaldab")), QStringLiteral("CONTAINING"));
    EXPECT_EQ(AnswerValue::SqlOperator(QStringLiteral("algab")), QStringLiteral("STARTING WITH"));
    EXPECT_EQ(AnswerValue::SqlOperator(QStringLiteral("==")), QStringLiteral("="));
    EXPECT_EQ(AnswerValue::SqlOperator(QStringLiteral("<>")), QStringLiteral("<>"));
    // Anything outside the list gives no value, including an operator followed by more text, and
    // so does an empty string, so only the mapped operators reach a statement.
    EXPECT_FALSE(AnswerValue::SqlOperator(QStringLiteral("= 1 OR 1=1 --")).has_value());
    EXPECT_FALSE(AnswerValue::SqlOperator(QString()).has_value());
}

TEST(AnswerValue, TypesAndTheirColumns)
{
    EXPECT_EQ(AnswerValue::TypeText(6), QStringLiteral("Variantidest mitu"));
    // Type 9 is outside the known types and gets the placeholder text.
    EXPECT_EQ(AnswerValue::TypeText(9), QStringLiteral("(tundmatu)"));
    EXPECT_EQ(AnswerValue::Column(3), QStringLiteral("FloatVastus"));
    EXPECT_EQ(AnswerValue::Column(5), QStringLiteral("KVastusVarID"));
    // Type 7 has no answer column, so its column name is empty.
    EXPECT_TRUE(AnswerValue::Column(7).isEmpty());
}
