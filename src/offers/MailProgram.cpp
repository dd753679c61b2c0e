/*
 * Turns an entry into the address the mail program receives: bare for an empty or SMTP type, else
 * "TYPE:address".
 */
#include "MailProgram.h"

namespace offers {

QString MailProgramMessage::QualifiedAddress(const Entry &entry) const
{
    if (addressType.isEmpty() || addressType.compare(QLatin1String("SMTP"), Qt::CaseInsensitive) == 0)
        return entry.address;
    return addressType + QLatin1Char(':') + entry.address;
}

MailProgram::~MailProgram() = default;

} // namespace offers
