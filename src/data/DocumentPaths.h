#pragma once

#include <QString>
#include <QStringList>

namespace data {

// Where a client's documents are: a file's name is stored relative to the documents' root folder
// when it lies under it, else in the form other workstations reach it by; a web address as typed.
class DocumentPaths
{
public:
    // The document types: "file" and "web".
    static const QStringList &Types();
    static bool IsFullPath(const QString &name);
    // Root and name with exactly one separator between them, of the root's own kind.
    static QString Join(const QString &root, const QString &name);
    // The name as it is stored for a document of the type.
    static QString Store(const QString &name, const QString &type, const QString &documentsRoot);
    // The full name of a stored document, for opening it.
    static QString Resolve(const QString &name, const QString &type, const QString &documentsRoot);
};

} // namespace data
