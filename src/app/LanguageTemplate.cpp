/*
 * Builds a language template: the language module starts it at the given path, a TjanLanguage is
 * attached to the main window, to each catalogue window made in a texts-only context and to a new
 * client card, and the module then writes the template.
 */
#include "LanguageTemplate.h"

#include <memory>

#include <QWidget>

#include "WindowCatalog.h"
#include "clients/TfKlientEdit.h"
#include "data/TLangModule1.h"
#include "ui/TfChildBtnBarForm01.h"
#include "ui/TjanLanguage.h"

bool LanguageTemplate::Write(TLangModule1 &language, const QString &path, QWidget *mainWindow,
                             const WindowContext &context)
{
    language.StartTemplate(path);
    WindowContext textsOnly = context;
    textsOnly.textsOnly = true;
    if (mainWindow)
        new TjanLanguage(mainWindow, language);
    for (const QString &className : WindowCatalog::classNames()) {
        // Each catalogue window lives only for its own iteration: the unique_ptr deletes it once
        // its TjanLanguage has been attached.
        std::unique_ptr<QWidget> window(WindowCatalog::create(className, textsOnly));
        if (window)
            new TjanLanguage(window.get(), language);
    }
    {
        // The client card, which the main window makes by itself: a new client's, which writes nothing.
        TfKlientEdit card(textsOnly, 0, 0);
        new TjanLanguage(&card, language);
    }
    return language.WriteTemplate();
}
