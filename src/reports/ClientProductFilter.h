#pragma once

#include <QString>
#include <QStringList>

namespace data {
class DataSet;
struct TMySQLDataSetFilter;
} // namespace data

namespace reports {

// What the products-on-clients summary's filter panel holds: chosen keys with the names shown for
// them, typed dates, the chosen comparison and the typed quantity. Empty means "not used".
struct ClientProductFilterValues
{
    QString agentCode;
    QString agentName;
    QString clientCode;
    QString clientName;
    QString groupId;
    QString groupName;
    QString productId;
    QString productName;
    QString refinementId;
    QString refinementName;
    QString dateFrom;
    QString dateTo;
    QString quantityOperator = QStringLiteral("=");
    QString quantity;
};

struct ClientProductFilterResult
{
    bool applied = false;
    QString where;
};

// The products-on-clients summary's conditions on KLITOODE, built without a window. Keys reach the
// statement only as whole numbers, dates only after parsing, the quantity only as a number the
// program writes itself and its comparison only from the fixed list.
class ClientProductFilter
{
public:
    // The comparisons offered beside the quantity.
    static const QStringList &QuantityOperators();
    // The typed quantity as SQL text: blanks dropped, "," or "." as the decimal point ("1,5" is one
    // and a half). Throws DataError naming the quantity for anything else.
    static QString QuantityNumber(const QString &text);
    // The chosen comparison: empty means "=", anything not offered throws DataError.
    static QString QuantityOperator(const QString &op);

    // Registers the conditions as the filter of `products` and applies them. A value that does not
    // parse throws DataError before anything changes; a statement the server refuses leaves the
    // previous one in force and returns applied = false.
    static ClientProductFilterResult Apply(data::DataSet &products, const ClientProductFilterValues &values);
    // The panel as the applied conditions of the filter left it.
    static ClientProductFilterValues Restore(const data::TMySQLDataSetFilter &entry);
    // The filter in words, the subtitle of the printed list.
    static QString Description(const ClientProductFilterValues &values);
};

} // namespace reports
