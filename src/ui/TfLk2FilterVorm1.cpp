#include "TfLk2FilterVorm1.h"

#include "TjanLanguage.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ListFilterPanel.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/Translate.h"

TfLk2FilterVorm1::TfLk2FilterVorm1(const WindowContext &context, QWidget *parent)
    : TfLk2Vorm01(context, parent),
      m_filter(new ListFilterPanel(this, {[this] { return AskSave() != SaveAnswer::Cancel; }, [this] { ApplyFilter(); },
                                          [this] { ApplyWithoutFilter(); }, [](QWidget *c) { ClearControl(c); },
                                          [this](const std::function<void()> &c) { runCommand(c); }}))
{
    // The panel stands on the list tab, above the grid.
    static_cast<QVBoxLayout *>(APageControl1()->widget(0)->layout())->insertWidget(0, m_filter->panel());

    // Both come before the separator that precedes "Sulge".
    const QList<QAction *> actions = windowMenu()->actions();
    QAction *before = actions.size() >= 2 ? actions.at(actions.size() - 2) : nullptr;
    addCommand(m_filter->applyAction(), QString(), before);
    addCommand(m_filter->enabledAction(), QString(), before);
    updateFilterButton()->setDefaultAction(m_filter->applyAction());
    // The button shows the caption; the key that does the same is in its hint.
    updateFilterButton()->setText(Translate(QStringLiteral("Kehtesta filtritingimused")));
    updateFilterButton()->setToolTip(m_filter->applyAction()->text().simplified());
    updateFilterButton()->setToolButtonStyle(Qt::ToolButtonTextOnly);
    updateFilterButton()->setAutoRaise(true);
    updateFilterButton()->show();
    // What this base made is known by its name in the language files, in every window made on it.
    TjanLanguage::MarkDeclared(this, "TfLk2FilterVorm1");
}

QWidget *TfLk2FilterVorm1::panFilter() const
{
    return m_filter->panel();
}

QCheckBox *TfLk2FilterVorm1::cbUseFilter() const
{
    return m_filter->useFilter();
}

void TfLk2FilterVorm1::DisableFilter()
{
    m_filter->disable();
}

void TfLk2FilterVorm1::UpdateFilter()
{
    m_filter->update();
}

void TfLk2FilterVorm1::ApplyWithoutFilter()
{
    if (data::DataSet *ds = dataSet())
        data::ApplyWhere(*ds, QString());
}

void TfLk2FilterVorm1::addFilterControl(QWidget *control, const QString &label)
{
    QHBoxLayout *layout = m_filter->layout();
    if (!label.isEmpty()) {
        auto *l = new QLabel(label, m_filter->panel());
        l->setBuddy(control);
        layout->insertWidget(layout->count() - 1, l);
    }
    control->setParent(m_filter->panel());
    layout->insertWidget(layout->count() - 1, control);
    m_filter->watch(control);
}
