#pragma once

#include "extdb/TdmExtPBk1.h"
#include "ui/TfDataListForm1.h"

class QCheckBox;
class TDBGrid;
class TDBMemo;
class TDynFilterDBCombo;
class TDynFilterEdit;

namespace data {
class DataSource;
}

// "Väline kliendibaas": the companies of the external register narrowed by name, address, legal
// form and region, with a company's telephones, faxes, fields of activity and notes beside them,
// from where a company is taken into the own client register.
class TfExtPhoneBK1 : public TfDataListForm1
{
    Q_OBJECT

public:
    TfExtPhoneBK1(const WindowContext &context, extdb::TdmExtPBk1 &module, QWidget *parent = nullptr);
    ~TfExtPhoneBK1() override;

    QString ApplyFilter() override;
    void ApplyWithoutFilter() override;
    // What the panel holds now.
    extdb::TdmExtPBk1::Filter panelValues() const;
    // The choices of the detail panel as the copy takes them.
    extdb::TdmExtPBk1::CopyOptions copyOptions() const;

    // The command of the window: the current company into the client register.
    void AddToClients();

    TDynFilterEdit *dfeFirmaNimi() const { return m_name; }
    TDynFilterEdit *dfeFirmaAadress() const { return m_address; }
    TDynFilterDBCombo *dfdbcEttVorm() const { return m_legalForm; }
    TDynFilterDBCombo *dfdbcPiirkond() const { return m_region; }
    TDBGrid *dbgTelefonid() const { return m_phones; }
    TDBGrid *dbgFaksid() const { return m_faxes; }
    TDBGrid *dbgTegAlad() const { return m_activities; }
    TDBMemo *dbmMarkus() const { return m_notes; }
    QCheckBox *cbLisaJuht() const { return m_addManager; }
    QCheckBox *cbMarkused() const { return m_copyNotes; }

private:
    QWidget *buildDetails();
    void restorePanel();

    extdb::TdmExtPBk1 &m_module;
    TDynFilterEdit *m_name;
    TDynFilterEdit *m_address;
    TDynFilterDBCombo *m_legalForm;
    TDynFilterDBCombo *m_region;
    data::DataSource *m_phoneSource;
    data::DataSource *m_faxSource;
    data::DataSource *m_activitySource;
    TDBGrid *m_phones = nullptr;
    TDBGrid *m_faxes = nullptr;
    TDBGrid *m_activities = nullptr;
    TDBMemo *m_notes = nullptr;
    QCheckBox *m_addManager = nullptr;
    QCheckBox *m_copyNotes = nullptr;
};
