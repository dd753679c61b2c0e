/*
 * Gives each answers test a fresh data module logged in on the shared answers database, with a
 * scripted user interface whose expected messages must all be seen by the end. SetUp only resets
 * the session; tests may change session fields and then call connect().
 */
#pragma once

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include <QList>

#include "AnswersDatabase.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/Session.h"
#include "data/TData1.h"

// The main data module logged in on the answers database, the session's filters set.
class AnswersFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The filter registry is global, so it is cleared at both ends to keep one test's filters
        // out of the next.
        data::ClearFilterRegistry();
        session.Level = 5;
        session.AgentCode = 7;
        session.AgentName = QStringLiteral("Jaan Juurikas");
        session.DefaultAgentFilter = false;
    }
    void connect()
    {
        module = std::make_unique<data::TData1>(&ui, nullptr, &session);
        module->Database1Params() = answersDatabase().params();
        module->Connect();
        data::SetFilterUserInterface(&ui);
        module->SetSessionFilters();
    }
    void TearDown() override
    {
        data::SetFilterUserInterface(nullptr);
        module.reset();
        data::ClearFilterRegistry();
        // allSeen fails the test when an expected message was never shown.
        EXPECT_TRUE(ui.allSeen());
    }
    // The values of a field over every row, sorted.
    static QList<int> column(data::DataSet &ds, const char *field)
    {
        ds.fetchAll();
        QList<int> values;
        const int f = ds.field(QString::fromLatin1(field)).index();
        for (int row = 0; row < ds.fetchedCount(); ++row)
            values << ds.valueAt(row, f).toInt();
        std::sort(values.begin(), values.end());
        return values;
    }

    ScriptedUserInterface ui;
    data::Session session;
    std::unique_ptr<data::TData1> module;
};
