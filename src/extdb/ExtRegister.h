#pragma once

#include <functional>

#include <QString>

#include "fb/Attachment.h"

namespace extdb {

// The company register the program reads as its external client database: its tables as a script,
// and a synthetic register of that shape for the tests and the benchmarks.
class ExtRegister
{
public:
    static QString script();

    struct Counts
    {
        int companies = 0;
        int telephones = 0;
        int faxes = 0;
    };

    // Creates a register at `params` and fills it with `companies` companies: 20 regions with their
    // area codes, 8 legal forms, 6 kinds of manager, 40 fields of activity; about one and a half
    // telephones per company (every company a fixed one, every second a mobile one, a few of them
    // short numbers that take a prefix), a fax for every third, one or two fields of activity each.
    // `defaultCharset` is the register's character set (NONE makes a register of the kind the
    // program refuses to read).
    static Counts create(const fb::ConnectParams &params, int companies,
                         const std::function<void(const QString &)> &progress = {},
                         const QString &defaultCharset = QStringLiteral("ISO8859_1"));
};

} // namespace extdb
