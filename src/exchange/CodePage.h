#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit code pages of the text files the program writes and reads, by the names Qt's
// converters know them. The export and the import name them here so that a file written by one
// reads back through the other.
class CodePage
{
public:
    enum Id {
        Ansi,   // Windows-1252, the program's own code page
        Oem850, // the OEM code page of Western European DOS programs
        Oem775, // the Baltic OEM code page
        Utf8,
    };

    static QByteArray name(Id id);

    // Text of the bytes in the code page; bytes that cannot be read become U+FFFD.
    static QString decode(Id id, const QByteArray &bytes);
    // Bytes of the text in the code page; what it cannot hold becomes "?".
    static QByteArray encode(Id id, const QString &text);
};
