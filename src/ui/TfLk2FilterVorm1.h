#pragma once

#include "TfLk2Vorm01.h"

class QCheckBox;
class ListFilterPanel;

// A register window with a filter panel above the list: the filter switch, Enter applying it, and
// the window's own conditions in ApplyFilter.
class TfLk2FilterVorm1 : public TfLk2Vorm01
{
    Q_OBJECT

public:
    explicit TfLk2FilterVorm1(const WindowContext &context, QWidget *parent = nullptr);

    QWidget *panFilter() const;
    QCheckBox *cbUseFilter() const;

    void DisableFilter();
    virtual QString ApplyFilter() { return QString(); }
    // The list with the filter switch off; see TfDataListForm1::ApplyWithoutFilter.
    virtual void ApplyWithoutFilter();
    void UpdateFilter();

protected:
    void addFilterControl(QWidget *control, const QString &label = QString());

private:
    ListFilterPanel *m_filter;
};
