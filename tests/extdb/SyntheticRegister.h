#pragma once

// A synthetic company register for the tests of the external register: made by the program's own
// script in a folder of its own, with the statements a test adds to it.

#include <initializer_list>

#include <QTemporaryDir>

#include "extdb/ExtRegister.h"
#include "fb/Attachment.h"
#include "fb/Transaction.h"

class SyntheticRegister
{
public:
    SyntheticRegister(int companies, std::initializer_list<const char *> statements)
    {
        m_path = m_dir.filePath(QStringLiteral("EXTPHONEBK1.FDB"));
        fb::ConnectParams p;
        p.database = m_path;
        p.user = QStringLiteral("SYSDBA");
        extdb::ExtRegister::create(p, companies);
        fb::Attachment att = fb::Attachment::attach(p);
        fb::Transaction tr(att);
        tr.start();
        for (const char *sql : statements)
            att.executeImmediate(tr, QString::fromUtf8(sql));
        tr.commit();
        att.detach();
    }
    const QString &path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};
