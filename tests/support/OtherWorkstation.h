#pragma once

#include <memory>

#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "data/Session.h"
#include "data/TData1.h"
#include "fb/Attachment.h"

// Another workstation on the same database: a session of its own (level and agent), its own
// scripted person at the screen, main window and connection.
struct OtherWorkstation
{
    data::Session session;
    ScriptedUserInterface ui;
    RecordingMain mainWindow;
    std::unique_ptr<data::TData1> module;

    OtherWorkstation(const fb::ConnectParams &params, int level, int agentCode, const QString &agentName = QString())
    {
        session.Level = level;
        session.AgentCode = agentCode;
        session.AgentName = agentName;
        module = std::make_unique<data::TData1>(&ui, &mainWindow, &session);
        module->Database1Params() = params;
        module->Connect();
    }
};
