#pragma once

#include <QString>

class QWidget;
class TLangModule1;
struct WindowContext;

// The template of a language file ("-savelang"): every text of the main window and of every window
// the program makes, the client card included, in the program's own language whatever language is
// set. The windows are made only for their texts and closed again.
class LanguageTemplate
{
public:
    // Starts the template at `path` and collects the windows' texts into it; the messages asked for
    // later go in when the template is written again.
    static bool Write(TLangModule1 &language, const QString &path, QWidget *mainWindow, const WindowContext &context);
};
