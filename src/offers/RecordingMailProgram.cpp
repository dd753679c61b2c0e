/*
 * Records each message sent, except on calls set with FailOnCall, which throw MapiError instead;
 * failed calls still advance the count.
 */
#include "RecordingMailProgram.h"

#include "offers/MapiError.h"

namespace offers {

void RecordingMailProgram::send(const MailProgramMessage &m)
{
    ++m_calls;
    if (const auto failure = m_failures.find(m_calls); failure != m_failures.end())
        throw MapiError(failure->second.first, failure->second.second);
    messages.append(m);
}

void RecordingMailProgram::FailOnCall(int callNumber, int code, const QString &detail)
{
    // A second failure set for the same call number replaces the first.
    m_failures[callNumber] = {code, detail};
}

} // namespace offers
