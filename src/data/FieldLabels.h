#pragma once

#include <QString>

namespace data {

// The label and width a column of the database has wherever a person sees it (grid headers,
// selection lists, messages about the field), by column name. A dataset gives every field it creates
// these properties; a dataset that shows a column under another caption sets its own afterwards.
class FieldLabels
{
public:
    struct Entry
    {
        QString label; // empty: the column has no label of its own
        int width = 0; // characters; 0: from the label and the column's size
    };
    // The entry for a column name (any case); an empty entry for a name the table does not know.
    static Entry find(const QString &fieldName);
};

} // namespace data
