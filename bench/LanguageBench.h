#pragma once

#include <QString>

// The interface language: a language file of 5,000 keys loaded and applied to 20 open windows.
void benchLanguage(const QString &path, const QString &folder);
