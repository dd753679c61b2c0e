/*
 * Lets the user pick one language from the module's list. Each entry becomes a checkable item,
 * handlers keep at most one item checked, and Choose reports the checked entry's file once the
 * dialog is accepted.
 */
#include "TdlgSelectLanguage.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/Translate.h"

TdlgSelectLanguage::TdlgSelectLanguage(const QList<TLangModule1::Entry> &languages, const QString &currentFile,
                                       QWidget *parent)
    : QDialog(parent)
    , m_languages(languages)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("dlgSelectLanguage"));
    setWindowTitle(QApplication::applicationDisplayName());
    m_list->setObjectName(QStringLiteral("lbKeeled"));
    // The original language's stored name is turned into an empty string before matching, so it
    // checks an entry whose file is empty.
    const QString current = currentFile == QLatin1String(TLangModule1::OriginalLanguage) ? QString() : currentFile;
    for (const TLangModule1::Entry &e : languages) {
        auto *item = new QListWidgetItem(e.name, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Files are matched case-insensitively. If several entries match, each is checked and the
        // last becomes current.
        item->setCheckState(e.file.compare(current, Qt::CaseInsensitive) == 0 ? Qt::Checked : Qt::Unchecked);
        if (item->checkState() == Qt::Checked)
            m_list->setCurrentItem(item);
    }
    // One checked at a time: checking one takes the mark from the others; a click on a name checks it.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *changed) {
        if (changed->checkState() != Qt::Checked)
            return;
        // Blocking the list's signals keeps the unchecking from re-entering this handler.
        const QSignalBlocker block(m_list);
        for (int i = 0; i < m_list->count(); ++i)
            if (m_list->item(i) != changed)
                m_list->item(i)->setCheckState(Qt::Unchecked);
    });
    connect(m_list, &QListWidget::itemClicked, this, [](QListWidgetItem *item) { item->setCheckState(Qt::Checked); });
    // A double click checks the item and accepts the dialog at once.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        item->setCheckState(Qt::Checked);
        accept();
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Translate(QStringLiteral("&Ok")));
    buttons->button(QDialogButtonBox::Cancel)->setText(Translate(QStringLiteral("&Loobu")));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(320, 260);
}

QString TdlgSelectLanguage::chosenFile() const
{
    // Items and entries correspond by index. The first checked item wins, and an empty string
    // comes back when none is checked.
    for (int i = 0; i < m_list->count() && i < m_languages.size(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            return m_languages[i].file;
    return QString();
}

bool TdlgSelectLanguage::Choose(const TLangModule1 &language, const QString &currentFile, QWidget *parent,
                                QString &file)
{
    TdlgSelectLanguage dlg(language.Languages(), currentFile, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // file may be empty when nothing was checked, yet Choose still returns true.
    file = dlg.chosenFile();
    return true;
}
