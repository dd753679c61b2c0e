#pragma once

#include <QString>

// The text file import: the reader against a plain read of the same file.
void benchImportReader(const QString &folder);
// A client import into the register against prepared inserts of the same rows.
void benchImportClients(const QString &path, const QString &folder, bool quick);
