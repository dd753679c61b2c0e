#pragma once

#include <QString>

// The external company register on a synthetic register: opening and filtering its companies,
// moving from one to the next, and copying one into the client register, against the same
// statements run through the bare client layer.
void benchExtDb(const QString &path, const QString &folder, bool quick);
