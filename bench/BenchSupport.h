#pragma once

#include <algorithm>

#include <QElapsedTimer>
#include <QString>

#include "data/DataSet.h"
#include "exchange/THDataTxtExport.h"
#include "fb/Attachment.h"

// What every group of the benchmark measures with.
namespace bench {

// The bench databases are opened embedded, as the database's owner.
inline fb::ConnectParams paramsFor(const QString &path)
{
    fb::ConnectParams p;
    p.database = path;
    p.user = QStringLiteral("SYSDBA");
    return p;
}

inline double elapsedMs(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The best of several runs: the least disturbed by whatever else the machine did.
template <typename F> double bestOf(int runs, F &&f)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, elapsedMs(t));
    }
    return best;
}

// The client export as the program runs it: every row of `select` into a text file; the rows written.
inline qint64 exportToText(fb::Transaction &tr, const QString &select, const QString &file)
{
    data::DataSet ds(tr, QStringLiteral("taKliendid"));
    ds.setSelectSql(select);
    THDataTxtExport exporter;
    exporter.useProgramSettings();
    exporter.setSource(&ds);
    exporter.setDestFileName(file);
    exporter.Execute();
    return ds.fetchedCount();
}

} // namespace bench
