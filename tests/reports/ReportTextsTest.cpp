// The texts the printed reports compose: when a plan is due, an address with its place, a name with
// its legal form, the rating, the page number and the time of printing.

#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "reports/ReportTexts.h"

namespace {

// The shared dates are on adjacent days, so the cases below can cross midnight.
const QDate May12(2004, 5, 12);
const QDate May13(2004, 5, 13);

TEST(ReportTexts, PlannedTimeJoinsTheStartAndTheEndAsTheAgentReadsThem)
{
    // A missing end date counts as the start date. On one day, the two times are joined by a
    // hyphen. Across days, both full dates are shown with " - " between them, and each missing
    // time is dropped.
    EXPECT_EQ(ReportTexts::PlannedTime(May12, QTime(10, 0), May12, QTime(11, 30)), "12.05.2004 10:00-11:30");
    EXPECT_EQ(ReportTexts::PlannedTime(May12, QTime(10, 0), QDate(), QTime(11, 30)), "12.05.2004 10:00-11:30");
    EXPECT_EQ(ReportTexts::PlannedTime(May12, QTime(10, 0), May13, QTime(12, 0)),
              "12.05.2004 10:00 - 13.05.2004 12:00");
    EXPECT_EQ(ReportTexts::PlannedTime(May12, QTime(10, 0), May13, QTime()), "12.05.2004 10:00 - 13.05.2004");
    EXPECT_EQ(ReportTexts::PlannedTime(May12, QTime(), May13, QTime(12, 0)), "12.05.2004 - 13.05.2004 12:00");
    // An end on the same day without a time gives only the start.
    EXPECT_EQ(ReportTexts::PlannedTime(May12, QTime(10, 0), May12, QTime()), "12.05.2004 10:00");
    EXPECT_EQ(ReportTexts::PlannedTime(May12, QTime(), QDate(), QTime()), "12.05.2004");
    // With no start time and no end date, the end time follows the date after a hyphen, with no
    // spaces.
    EXPECT_EQ(ReportTexts::PlannedTime(May12, QTime(), QDate(), QTime(9, 5)), "12.05.2004-09:05");
}

TEST(ReportTexts, AddressAndPlaceAreSeparatedOnlyWhenBothAreThere)
{
    // A comma and space are inserted only when both parts are non-empty, so an empty part leaves
    // the other unchanged.
    EXPECT_EQ(ReportTexts::AddressWithPlace("Pikk 1", "Tallinn"), "Pikk 1, Tallinn");
    EXPECT_EQ(ReportTexts::AddressWithPlace("Lai 3", ""), "Lai 3");
    EXPECT_EQ(ReportTexts::AddressWithPlace("", "Põlva"), "Põlva");
    EXPECT_EQ(ReportTexts::AddressWithPlace("", ""), "");
    // The legal form follows the name after a space. An empty form adds nothing.
    EXPECT_EQ(ReportTexts::NameWithForm("Lai Pood", "AS"), "Lai Pood AS");
    EXPECT_EQ(ReportTexts::NameWithForm("Lai Pood", ""), "Lai Pood");
}

TEST(ReportTexts, RatingPageNumberAndPrintingTime)
{
    // The ratings 1, 0 and -1 map to words, a null value to "Puudub", and any other number is
    // printed as it is.
    EXPECT_EQ(ReportTexts::Rating(QVariant(1)), "Hea");
    EXPECT_EQ(ReportTexts::Rating(QVariant(0)), "Keskmine");
    EXPECT_EQ(ReportTexts::Rating(QVariant(-1)), "Halb");
    EXPECT_EQ(ReportTexts::Rating(QVariant()), "Puudub");
    EXPECT_EQ(ReportTexts::Rating(QVariant(5)), "5");
    EXPECT_EQ(ReportTexts::PageNumber(2, 3), "Leht 2/3");
    // The printing time includes seconds, with two-digit hours.
    EXPECT_EQ(ReportTexts::PrintedAt(QDateTime(May12, QTime(9, 5, 7))), "Trükitud 12.05.2004 09:05:07");
}

} // namespace
