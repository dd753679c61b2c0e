#include "MailAddress.h"

#include <algorithm>

namespace offers {

namespace {

// The longest forward path SMTP allows (RFC 5321 4.5.3.1.3, less the angle brackets).
constexpr qsizetype MaxAddressLength = 254;

bool isSeparator(char16_t c)
{
    switch (c) {
    case u'<':
    case u'>':
    case u',':
    case u';':
    case u':':
    case u'"':
    case u'(':
    case u')':
    case u'[':
    case u']':
    case u'\\':
        return true;
    default:
        return false;
    }
}

bool isDomainCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
}

} // namespace

bool MailAddress::IsValid(const QString &address)
{
    if (address.isEmpty() || address.size() > MaxAddressLength)
        return false;
    qsizetype at = -1;
    for (qsizetype i = 0; i < address.size(); ++i) {
        const char16_t c = address.at(i).unicode();
        // Printable ASCII only: no blanks, no control characters, nothing that needs SMTPUTF8.
        if (c <= 0x20 || c >= 0x7f || isSeparator(c))
            return false;
        if (c == u'@') {
            if (at >= 0)
                return false;
            at = i;
        }
    }
    if (at <= 0 || at == address.size() - 1)
        return false;
    // The domain: labels of letters, digits and hyphens, none of them empty.
    qsizetype labelLength = 0;
    for (qsizetype i = at + 1; i < address.size(); ++i) {
        const char16_t c = address.at(i).unicode();
        if (c == u'.') {
            if (labelLength == 0)
                return false;
            labelLength = 0;
        } else if (isDomainCharacter(c)) {
            ++labelLength;
        } else {
            return false;
        }
    }
    return labelLength > 0;
}

QString MailAddress::ContentType(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype separator =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const QString extension = dot > separator ? fileName.mid(dot).toLower() : QString();
    if (extension.startsWith(QLatin1String(".htm")))
        return QStringLiteral("text/html");
    if (extension == QLatin1String(".txt"))
        return QStringLiteral("text/plain");
    if (extension == QLatin1String(".rtf"))
        return QStringLiteral("text/rtf");
    if (extension == QLatin1String(".gif"))
        return QStringLiteral("image/gif");
    // Not image/jpeg: the type the program has always sent, which the clients' readers show inline.
    if (extension == QLatin1String(".jpg"))
        return QStringLiteral("image/jpg");
    if (extension == QLatin1String(".png"))
        return QStringLiteral("image/png");
    if (extension == QLatin1String(".bmp"))
        return QStringLiteral("image/bmp");
    return QStringLiteral("application/octet-stream");
}

} // namespace offers
