/*
 * Maps each code page to the name Qt's converters know it by, and converts whole byte arrays to
 * text and back with a fresh converter on each call.
 */
#include "CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray CodePage::name(Id id)
{
    switch (id) {
    case Ansi:
        return QByteArrayLiteral("windows-1252");
    case Oem850:
        return QByteArrayLiteral("IBM850");
    case Oem775:
        return QByteArrayLiteral("IBM775");
    case Utf8:
        // Utf8 and any value outside the enumeration fall through to UTF-8.
        break;
    }
    return QByteArrayLiteral("UTF-8");
}

QString CodePage::decode(Id id, const QByteArray &bytes)
{
    QStringDecoder decoder(name(id).constData());
    return decoder.decode(bytes);
}

QByteArray CodePage::encode(Id id, const QString &text)
{
    QStringEncoder encoder(name(id).constData());
    return encoder.encode(text);
}
