#pragma once

#include <map>
#include <utility>

#include <QList>
#include <QString>

#include "offers/MailProgram.h"

namespace offers {

// A mail program that only remembers: for tests, and for anyone who wants to see what would have
// gone out without opening the user's composer.
class RecordingMailProgram : public MailProgram
{
public:
    // Takes the message into `messages`, unless this call was told to fail: then it throws
    // MapiError and takes nothing, as a real mail program that refused would have nothing to show.
    void send(const MailProgramMessage &m) override;

    // Call number `callNumber`, counted from 1 since the program was made, throws
    // MapiError(code, detail).
    void FailOnCall(int callNumber, int code, const QString &detail = QString());

    // All calls made, the failed ones included.
    int calls() const noexcept { return m_calls; }

    // The messages taken, in the order given.
    QList<MailProgramMessage> messages;

private:
    int m_calls = 0;
    std::map<int, std::pair<int, QString>> m_failures;
};

} // namespace offers
