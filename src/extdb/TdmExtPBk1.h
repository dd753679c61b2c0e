#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QObject>
#include <QString>

#include "fb/Attachment.h"

namespace fb {
class Transaction;
}

namespace data {
class DataSet;
class DataSource;
class TData1;
class UserInterface;
} // namespace data

namespace extdb {

// The external company register: a second, read-only connection opened when it is first needed,
// the companies with their telephones, faxes and fields of activity, the filters of the register's
// window, and the copy of a company into the own client register.
class TdmExtPBk1 : public QObject
{
    Q_OBJECT

public:
    // The section of the configuration file that may name the register and how to reach it.
    static constexpr const char *Section = "External PhoneBook 1";
    static constexpr const char *DefaultDatabase = "EXTPHONEBK1.GDB";
    // How long a server that does not answer is waited for.
    static constexpr int ConnectTimeoutSeconds = 10;

    explicit TdmExtPBk1(data::TData1 &data, QObject *parent = nullptr);
    ~TdmExtPBk1() override;

    // The connection: the defaults, each replaced by its key of the section when the file has it.
    static fb::ConnectParams Settings(const QString &iniPath);
    void setIniPath(const QString &path) { m_iniPath = path; }
    // Where the reasons of a failed opening go (the program's error log).
    void setErrorLog(std::function<void(const std::exception &)> log) { m_log = std::move(log); }

    // Connects on first need and opens the companies (and with them their details). On failure
    // "Väline kliendibaas installeerimata" is shown, the reason logged, and false returned; the rest
    // of the program goes on as before.
    bool OpenCompanies();
    bool IsConnected() const;
    void Disconnect();

    data::DataSet *taRegBaas() const { return m_companies.get(); }
    data::DataSet *taFaks() const { return m_faxes.get(); }
    data::DataSet *taTegAlad() const { return m_activities.get(); }
    data::DataSet *qTelefonid() const { return m_phones.get(); }
    // The legal forms (by abbreviation) and the regions (by name), for the filter panel.
    data::DataSet *taEttVormid() const { return m_forms.get(); }
    data::DataSet *taPiirkonnad() const { return m_regions.get(); }
    data::DataSource *dsRegBaas() const { return m_dsCompanies.get(); }

    // The filter panel's values; applied together and kept for the session (the panel shows them
    // again when the window opens again).
    struct Filter
    {
        QString name;
        QString address;
        int legalForm = 0;
        int region = 0;
        bool operator==(const Filter &) const = default;
    };
    bool ApplyFilter(const Filter &filter);
    Filter CurrentFilter() const;

    // A number for the own register: a short one (under 7 characters) takes "05" when mobile, or the
    // area code in parentheses when fixed and there is an area code.
    static QString ClientPhone(const QString &number, const QString &areaCode, bool mobile);

    struct CopyOptions
    {
        QList<int> selectedPhones; // rows of the telephone list
        int faxRow = -1;           // the fax list's current row, -1 for none
        bool addManager = false;
        bool copyNotes = false;
    };
    // Copies the current company into the own client register and opens the new client's card.
    // Returns the new client's code; 0 when nothing was copied (asked, refused or failed, and said).
    int CopyToClients(const CopyOptions &options);
    static QString Caption();

private:
    void createDataSets();
    void checkCharset();
    void logFailure(const std::exception &e);
    data::UserInterface *ui() const;
    // The company's value that goes into a column of the own register, refused when it is longer
    // than the column.
    QString fitting(const QString &value, const QString &what, int limit) const;

    data::TData1 &m_data;
    QString m_iniPath;
    std::function<void(const std::exception &)> m_log;
    fb::Attachment m_att;
    std::unique_ptr<fb::Transaction> m_tr;
    std::unique_ptr<data::DataSet> m_companies;
    std::unique_ptr<data::DataSource> m_dsCompanies;
    std::unique_ptr<data::DataSet> m_faxes;
    std::unique_ptr<data::DataSet> m_activities;
    std::unique_ptr<data::DataSet> m_phones;
    std::unique_ptr<data::DataSet> m_forms;
    std::unique_ptr<data::DataSet> m_regions;
    std::unique_ptr<data::DataSet> m_managers;
    std::unique_ptr<data::DataSet> m_activityNames;
    bool m_passwordWarned = false;
};

} // namespace extdb
