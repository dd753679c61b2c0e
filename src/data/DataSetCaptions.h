#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace data {

class DataSet;

// The captions of one dataset's fields in the interface language. Each field is known by its data
// module, its dataset and its own name ("TdmKasutajad.taKasutajadKASKOOD.DisplayLabel"), and its
// caption is kept as the program wrote it, so that every language starts from the original. The
// captions follow the language while the dataset lives, also for fields made when it opens.
class DataSetCaptions : public QObject
{
public:
    static void Follow(DataSet &dataSet, const QString &moduleClass);

    DataSetCaptions(DataSet &dataSet, const QString &moduleClass);
    ~DataSetCaptions() override;

    void Apply();

private:
    DataSet &m_dataSet;
    QString m_prefix;
    int m_listener = 0;
    // By field name: the caption as the program wrote it, and as last shown.
    QHash<QString, std::pair<QString, QString>> m_labels;
};

} // namespace data
