#pragma once

#include <QDialog>

#include "data/TLangModule1.h"

class QListWidget;

// "Keele valik": the languages the program can show, the current one checked; only one can be.
class TdlgSelectLanguage : public QDialog
{
    Q_OBJECT

public:
    TdlgSelectLanguage(const QList<TLangModule1::Entry> &languages, const QString &currentFile,
                       QWidget *parent = nullptr);

    // The checked language's file name (empty for Estonian).
    QString chosenFile() const;
    QListWidget *list() const { return m_list; }

    // Shows the dialog; on OK `file` holds the chosen file name and true is returned.
    static bool Choose(const TLangModule1 &language, const QString &currentFile, QWidget *parent, QString &file);

private:
    QList<TLangModule1::Entry> m_languages;
    QListWidget *m_list;
};
