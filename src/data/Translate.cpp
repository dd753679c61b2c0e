/*
 * Keeps the interface language in one process-wide record: the message table, the window-text
 * table, the two recorders and the change listeners. Translate and TranslateText first tell their
 * recorder about the text, then look it up and fall back to the text given. Message keys and
 * values pass through LanguageFile::Key and LanguageFile::Text. Loading message translations tells
 * every listener in order of its id.
 */
#include "Translate.h"

#include "LanguageFile.h"

#include <map>

namespace {

struct Language
{
    QHash<QString, QString> messages;
    std::function<void(const QString &)> recorder;
    QHash<QString, QString> texts;
    std::function<void(const QString &, const QString &)> textRecorder;
    std::map<int, std::function<void()>> listeners;
    int nextId = 1;
};

// Built on first use and shared by every function here, so a recorder or table set before any text
// is translated still applies.
Language &language()
{
    static Language l;
    return l;
}

} // namespace

QString Translate(const QString &text)
{
    const Language &l = language();
    if (l.recorder)
        l.recorder(text);
    // The recorder has already heard the text, so recording a template works with no language
    // loaded.
    if (l.messages.isEmpty())
        return text;
    // Language files keep a line break as "~~" in their keys and values.
    const auto it = l.messages.constFind(data::LanguageFile::Key(text));
    if (it == l.messages.constEnd())
        return text;
    return data::LanguageFile::Text(*it);
}

void SetMessageTranslations(const QHash<QString, QString> &messages)
{
    Language &l = language();
    l.messages = messages;
    // A listener may remove itself or others while being told: tell a copy.
    const auto listeners = l.listeners;
    for (const auto &[id, listener] : listeners)
        if (l.listeners.count(id))
            listener();
}

QString TranslateText(const QString &key, const QString &original)
{
    const Language &l = language();
    if (l.textRecorder)
        l.textRecorder(key, original);
    const auto it = l.texts.constFind(key);
    return it == l.texts.constEnd() ? original : data::LanguageFile::Text(*it);
}

void SetTextTranslations(const QHash<QString, QString> &texts)
{
    language().texts = texts;
}

void SetTextRecorder(std::function<void(const QString &key, const QString &text)> recorder)
{
    language().textRecorder = std::move(recorder);
}

void SetMessageRecorder(std::function<void(const QString &text)> recorder)
{
    language().recorder = std::move(recorder);
}

int AddLanguageListener(std::function<void()> listener)
{
    Language &l = language();
    // Ids start at 1 and are never reused, so removing a stale id can never drop a later listener.
    const int id = l.nextId++;
    l.listeners[id] = std::move(listener);
    return id;
}

void RemoveLanguageListener(int id)
{
    // An id that is not registered is ignored.
    language().listeners.erase(id);
}
