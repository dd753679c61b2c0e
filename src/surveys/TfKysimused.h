#pragma once

#include <memory>

#include "ui/TfLk2Vorm01.h"

class TDBEdit;
class TDBGrid;
class TDBValComboBox;
class THDBNavigator;

namespace surveys {
class TdmKysitlused;
}

// "Küsimused": the questions with their answer types and, on the record tab, the answer options of
// the current question.
class TfKysimused : public TfLk2Vorm01
{
    Q_OBJECT

public:
    explicit TfKysimused(const WindowContext &context, QWidget *parent = nullptr);
    ~TfKysimused() override;

    surveys::TdmKysitlused *module() const { return m_module.get(); }
    TDBEdit *edKysimus() const { return m_question; }
    TDBValComboBox *dbcbVastuseTyyp() const { return m_type; }
    TDBGrid *VariandidDBGrid() const { return m_optionsGrid; }
    THDBNavigator *HDBNavigator1() const { return m_optionsNavigator; }

private:
    std::unique_ptr<surveys::TdmKysitlused> m_module;
    TDBEdit *m_question = nullptr;
    TDBValComboBox *m_type = nullptr;
    TDBGrid *m_optionsGrid = nullptr;
    THDBNavigator *m_optionsNavigator = nullptr;
};
