#include "DataSetCaptions.h"

#include "DataSet.h"
#include "Translate.h"

namespace data {

void DataSetCaptions::Follow(DataSet &dataSet, const QString &moduleClass)
{
    if (!dataSet.findChild<DataSetCaptions *>(QString(), Qt::FindDirectChildrenOnly))
        new DataSetCaptions(dataSet, moduleClass);
}

DataSetCaptions::DataSetCaptions(DataSet &dataSet, const QString &moduleClass)
    : QObject(&dataSet)
    , m_dataSet(dataSet)
    // A module made once per window names its datasets "<instance>.<dataset>": the key is the
    // dataset's own name, the same for every instance.
    , m_prefix(moduleClass + QLatin1Char('.') + dataSet.name().section(QLatin1Char('.'), -1))
{
    m_listener = AddLanguageListener([this] { Apply(); });
    dataSet.afterOpen.push_back([this](DataSet &) { Apply(); });
    Apply();
}

DataSetCaptions::~DataSetCaptions()
{
    RemoveLanguageListener(m_listener);
}

void DataSetCaptions::Apply()
{
    for (int i = 0; i < m_dataSet.fieldCount(); ++i) {
        Field &f = m_dataSet.fieldAt(i);
        const QString current = f.displayLabel();
        auto known = m_labels.find(f.fieldName());
        // A caption the program set since the last time is its own new original.
        if (known == m_labels.end() || current != known->second)
            known = m_labels.insert(f.fieldName(), {current, current});
        const QString label = TranslateText(m_prefix + f.fieldName() + QStringLiteral(".DisplayLabel"), known->first);
        if (label != current)
            f.setDisplayLabel(label);
        known->second = label;
    }
}

} // namespace data
