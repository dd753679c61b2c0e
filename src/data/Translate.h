#pragma once

#include <functional>

#include <QHash>
#include <QString>

// The interface language of every text the program shows. Composed messages go through it piece by
// piece, so that each piece is found in a language file on its own. With no language loaded the text
// comes back as it was written.
QString Translate(const QString &text);

// The message translations of the loaded language (untranslated text -> its translation); an empty
// table returns to the program's own texts. Everyone listening is told afterwards.
void SetMessageTranslations(const QHash<QString, QString> &messages);

// The window texts of the loaded language ("<class>.<component>.<property>" -> text); `original`
// where it has none.
QString TranslateText(const QString &key, const QString &original);
void SetTextTranslations(const QHash<QString, QString> &texts);
// Hears every window text offered for translation with its key (the template of a language file).
void SetTextRecorder(std::function<void(const QString &key, const QString &text)> recorder);

// Hears every message text asked for (the template of a language file is made of them); an empty
// function stops it.
void SetMessageRecorder(std::function<void(const QString &text)> recorder);

// Texts kept translated (captions, the words of yes/no columns) are renewed by their holders when
// the language changes. The returned id removes the listener again.
int AddLanguageListener(std::function<void()> listener);
void RemoveLanguageListener(int id);
