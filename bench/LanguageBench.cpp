/*
 * Measures loading an interface language. Up to 20 catalog windows are opened with a TjanLanguage
 * attached while a template records their translation keys. A bench.lng file is then written with
 * every recorded key translated, filled up to 5,000 keys with generated messages, and the time to
 * unload and load it is taken as the best of five.
 */
#include "LanguageBench.h"

#include <memory>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

#include "BenchReport.h"
#include "BenchSupport.h"
#include "app/WindowCatalog.h"
#include "data/Session.h"
#include "data/TData1.h"
#include "data/TLangModule1.h"
#include "data/Translate.h"
#include "ui/TfChildBtnBarForm01.h"
#include "ui/TjanLanguage.h"

void benchLanguage(const QString &path, const QString &folder)
{
    data::Session session;
    session.Level = 5;
    data::TData1 module(nullptr, nullptr, &session);
    module.Database1Params() = bench::paramsFor(path);
    module.Connect();
    const QString dir = QDir(folder).filePath(QStringLiteral("lang"));
    QDir().mkpath(dir);
    TLangModule1 lang({dir});

    // 20 windows open, each with its translation; the template gives their real keys.
    std::vector<std::unique_ptr<QWidget>> windows;
    // The template must be running before the windows are made, so that their keys are recorded.
    lang.StartTemplate(QDir(dir).filePath(QStringLiteral("language.lng")));
    for (const QString &className : WindowCatalog::classNames()) {
        if (windows.size() == 20)
            break;
        std::unique_ptr<QWidget> w(WindowCatalog::create(className, WindowContext{&module, nullptr}));
        if (!w)
            continue;
        // The language object is created with the window as its parent, and the window holds it.
        new TjanLanguage(w.get(), lang);
        windows.push_back(std::move(w));
    }
    QByteArray bytes = "[Language]\r\nName=Bench\r\n[Translations]\r\n";
    int keys = 0;
    // keys counts the template entries. Each value gets " (en)" appended, so loading changes every
    // text.
    for (auto it = lang.TemplateTranslations().cbegin(); it != lang.TemplateTranslations().cend(); ++it, ++keys)
        bytes += (it.key() + QStringLiteral("=") + it.value() + QStringLiteral(" (en)")).toUtf8() + "\r\n";
    bytes += "[Messages]\r\n";
    // Filler messages fill the count up to 5,000; if the template already holds that many keys,
    // none are added.
    for (; keys < 5000; ++keys)
        bytes += QStringLiteral("Teade number %1=Message number %1\r\n").arg(keys).toUtf8();
    lang.LoadLanguage(QString()); // ends the template; the file below is the language
    SetMessageRecorder({});
    QFile f(QDir(dir).filePath(QStringLiteral("bench.lng")));
    f.open(QIODevice::WriteOnly);
    f.write("\xEF\xBB\xBF" + bytes);
    f.close();

    // Each run first unloads the language, so every timed load applies all translations again.
    const double ms = bench::bestOf(5, [&] {
        lang.LoadLanguage(QString());
        lang.LoadLanguage(QStringLiteral("bench.lng"));
    });
    BenchReport::value(QStringLiteral("language_load_5000_keys_apply_20_windows"), ms);
    lang.LoadLanguage(QString());
    // The windows are destroyed before the database connection is closed.
    windows.clear();
    module.Disconnect();
}
