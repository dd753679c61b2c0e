#pragma once

#include <stdexcept>

#include <QString>

namespace offers {

// A message that cannot be composed or a server that cannot be reached. The text is in Estonian and
// is shown to the user as it is.
class MailError : public std::runtime_error
{
public:
    explicit MailError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace offers
