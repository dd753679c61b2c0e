#pragma once

#include <vector>

#include <QString>

#include "reports/BandedReport.h"

class TdmKlientEdit1;

namespace data {
class DataSet;
}

// "Kliendi kaart": one client as its card holds it, with the client's contact persons (their
// header printed even when there are none), products, classifiers and past contacts (each section
// only when there are rows). Printed from the card's own datasets, so that what is printed is what
// the card shows, including changes not yet saved.
class TfqrFirmaKaart : public BandedReport
{
public:
    explicit TfqrFirmaKaart(TdmKlientEdit1 &card);

protected:
    void addPageHeader(Band &header, int top) override;
    void layout() override;

private:
    struct Column
    {
        int x;
        int width;
        QString caption;
        Qt::Alignment align = Qt::AlignLeft;
    };

    // The client's field as the card shows it; empty without a client row.
    QString client(const char *field) const;
    void addClient();
    // The section's bold title and column captions, printed again on each page the rows go on to.
    void beginSection(const QString &title, const std::vector<Column> &columns, int firstRowHeight);
    void addPersons();
    void addProducts();
    void addClassifiers();
    void addContacts();

    TdmKlientEdit1 &m_card;
};
